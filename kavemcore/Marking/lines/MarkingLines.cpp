#include "Marking/lines/MarkingLines.h"

#include "Device/LineSystem.h"
#include "Marking/lines/BurnLine.h"
#include "Marking/lines/FacetTracing.h"
#include "Marking/lines/FormFlags.h"
#include "Marking/lines/FormLines.h"
#include "Marking/lines/LineRestrictions.h"
#include "Marking/lines/LineSets.h"
#include "Marking/lines/MarkingOptions.h"
#include "Marking/lines/PlaneLines.h"
#include "Marking/lines/ReachPasses.h"
#include "Marking/solution/Marking.h"
#include "document/Bag.h"
#include "document/Layer.h"
#include "glue_vc/PtrArray.h"
#include "mainlib/TerminalOutput.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

const char* const kFormNames[8] = {"Culet form",          "Culet plane",           "Girdle form (crown)",
                                   "Table plane",         "Girdle form (pavilion)", "Girdle plane (pavilion)",
                                   "Girdle plane (medium)", "Girdle plane (crown)"};
const char* const kLayerNames[3] = {"Medium", "Top", "Bottom"};
constexpr int kDoubleDistance = 43;
constexpr int kStoneLift = 36;

PLANE_LINE_OPTIONS PlaneOptions(const MARKING_LINE_OPTIONS& options, int style, int colouredOnly)
{
    PLANE_LINE_OPTIONS plane;
    plane.style = style;
    plane.spacing = MarkingOption(kDoubleDistance);
    plane.tolerance = options.tolerance;
    plane.strokeAngle = options.strokeAngle;
    plane.colouredOnly = colouredOnly;
    plane.chain = options.chain;
    return plane;
}

// The target's local sets into sets: each named prefix + " - " + its name,
// or all lines moved into one set named prefix.
void AppendTarget(LINE_SET_LIST& sets, StringArray& names, LINE_SET_LIST& local, StringArray& localNames,
                  const std::string& prefix, int separate)
{
    if (separate) {
        for (int i = 0; i < local.count(); ++i) {
            sets.add(local.set(i));
            const char* name = localNames.getString(i);
            names.addCopy((prefix + " - " + (name ? name : "")).c_str());
        }
        local.sets.clear();
        return;
    }
    auto* all = new LINE_SET;
    for (int i = 0; i < local.count(); ++i) {
        PtrArray& lines = local.set(i)->lines;
        for (int k = 0; k < lines.getCount(); ++k)
            all->lines.add(lines.get(k));
        lines.clear();
    }
    local.freeAll();
    sets.add(all);
    names.addCopy(prefix.c_str());
}

std::string Numbered(const char* kind, int n)
{
    char text[32];
    std::snprintf(text, sizeof text, "%s %i", kind, n);
    return text;
}

// For each bit i of mask below count: a new set that make(set, i) fills;
// kept, named formNames[i], when it answers true, else freed. 1 when one was
// kept.
template <class MAKE>
int AddFormSets(LINE_SET_LIST& sets, StringArray& names, int mask, const char* const* formNames, int count,
                MAKE&& make)
{
    int added = 0;
    for (int i = 0; i < count; ++i) {
        if (!(mask & (1 << i)))
            continue;
        auto set = std::make_unique<LINE_SET>();
        if (make(*set, i)) {
            sets.add(set.release());
            names.addCopy(formNames[i]);
            added = 1;
        } else {
            FreeLines(set->lines);
        }
    }
    return added;
}

}  // namespace

int CollectDiamondLines(LINE_SET_LIST& sets, StringArray& names, DIAMOND_STORAGE& diamond, int number,
                        FIGURE_ENTRY& rough, CALLBACK_LIST& values, const MARKING_LINE_OPTIONS& options)
{
    if (options.source != 1)
        return 0;
    int styles[8];
    const int mask = ReadDiamondFormFlags(styles, number, values);
    return AddFormSets(sets, names, mask, kFormNames, 8, [&](LINE_SET& set, int i) {
        return MakeFormLines(set, diamond, rough, 1 << i, PlaneOptions(options, styles[i], 0), 0) &&
               set.lines.getCount() > 0;
    });
}

int CollectLayerLines(LINE_SET_LIST& sets, StringArray& names, OBJECT_LAYER& layer, int number,
                      FIGURE_ENTRY& rough, CALLBACK_LIST& values, const MARKING_LINE_OPTIONS& options)
{
    if (options.source != 1)
        return 0;
    int styles[3];
    const int mask = ReadLayerFormFlags(styles, number, values);
    return AddFormSets(sets, names, mask, kLayerNames, 3, [&](LINE_SET& set, int i) {
        return LayerPlaneLines(set, layer, rough, 1 << i, PlaneOptions(options, styles[i], options.colouredOnly), 0) !=
               0;
    });
}

int CollectMarkingLines(LINE_SET_LIST& sets, StringArray& names, const MARKING& marking, OBJECT* environment,
                        FIGURE_ENTRY& rough, CALLBACK_LIST& values, const MARKING_LINE_OPTIONS& options)
{
    LINE_SET_LIST collected;
    StringArray collectedNames;
    int any = 0;
    for (int n = 1; n <= marking.diamondCount(); ++n) {
        LINE_SET_LIST local;
        StringArray localNames;
        if (DIAMOND_STORAGE* diamond = marking.getDiamond(n - 1);
            diamond && CollectDiamondLines(local, localNames, *diamond, n, rough, values, options)) {
            AppendTarget(collected, collectedNames, local, localNames, Numbered("Diamond", n), options.separateSets);
            any = 1;
        }
    }
    for (int n = 1; n <= marking.layerCount(); ++n) {
        LINE_SET_LIST local;
        StringArray localNames;
        if (OBJECT_LAYER* layer = marking.getLayer(n - 1);
            layer && CollectLayerLines(local, localNames, *layer, n, rough, values, options)) {
            AppendTarget(collected, collectedNames, local, localNames, Numbered("Layer", n), options.separateSets);
            any = 1;
        }
    }
    // Bounds are asked by template lines only, which this source has none of.

    if (marking.diamondCount() > 0 || IsBag(environment)) {
        std::unique_ptr<COMPOSITE_OBSTACLE> obstacles(MakeMarkingObstacles(marking, environment));
        ObstaclePass(collected, *obstacles);
    }
    if (options.useExternalHead) {
        ExternalHeadReachPass(collected, &rough);
    } else {
        BASIS stone = LineSystemWorkingFrame();
        stone.shift.z -= MarkingOption(kStoneLift);
        StandardHeadReachPass(collected, stone);
    }
    const double length = FinishBurnFlags(collected);
    message_printf("Burned %i diamonds and %i layers. Length %.3fmm.\n", marking.diamondCount(),
                   marking.layerCount(), length);
    for (int i = 0; i < collected.count(); ++i) {
        sets.add(collected.set(i));
        names.addCopy(collectedNames.getString(i));
    }
    collected.sets.clear();
    return any;
}
