/*
 * Builds the line sets to burn for a marking, with one name per set. CollectMarkingLines walks the
 * diamonds, the layers and the layers of a bag environment, gathers each target's sets in a local
 * list and moves them into a common one. The lines come either from form flags or from template
 * lines, as options.source says, and bounds use template lines alone. The common list then goes
 * through the obstacle pass, one of two reach passes and the final flag pass before the caller
 * receives it. Sets change owner by moving pointers, so each source array is cleared after its
 * sets are handed over.
 */
#include "Marking/lines/MarkingLines.h"

#include "Device/DrawLineTemplate.h"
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
#include "document/PropertySet.h"
#include "glue_vc/PtrArray.h"
#include "mainlib/TerminalOutput.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

// Indexed by the bit number of the mask from ReadDiamondFormFlags, so the order must stay in step
// with those bits.
const char* const kFormNames[8] = {"Culet form",          "Culet plane",           "Girdle form (crown)",
                                   "Table plane",         "Girdle form (pavilion)", "Girdle plane (pavilion)",
                                   "Girdle plane (medium)", "Girdle plane (crown)"};
// Index i also goes to LayerPlaneLines as the plane flag 1 << i, so this order must match the
// plane flags.
const char* const kLayerNames[3] = {"Medium", "Top", "Bottom"};
constexpr int kDoubleDistance = 43;
constexpr int kStoneLift = 36;

// colouredOnly is a separate argument because diamond lines pass 0 whatever the options say, while
// layers and bounds pass the option on.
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
        // The sets now belong to the other list. Without this the destructor of local would free
        // them a second time.
        local.sets.clear();
        return;
    }
    // The merged set has style index -1; the style indices of the sets it replaces are not carried
    // over.
    auto* all = new LINE_SET;
    for (int i = 0; i < local.count(); ++i) {
        PtrArray& lines = local.set(i)->lines;
        for (int k = 0; k < lines.getCount(); ++k)
            all->lines.add(lines.get(k));
        // Emptied so that freeAll below deletes the old sets without the lines just moved.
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

// A new set that make(set) fills: kept, named name, when it answers true,
// else freed. 1 when kept.
template <class MAKE>
int AddLineSet(LINE_SET_LIST& sets, StringArray& names, const char* name, MAKE&& make)
{
    auto set = std::make_unique<LINE_SET>();
    if (!make(*set)) {
        // A set does not free its lines, so any that make added before it answered false must be
        // freed here; the set itself goes with the unique_ptr.
        FreeLines(set->lines);
        return 0;
    }
    sets.add(set.release());
    names.addCopy(name);
    return 1;
}

// For each bit i of mask below count: a set that make(set, i) fills, named
// formNames[i]. 1 when one was kept.
template <class MAKE>
int AddFormSets(LINE_SET_LIST& sets, StringArray& names, int mask, const char* const* formNames, int count,
                MAKE&& make)
{
    // A mask of 5 with the diamond names tries i = 0 and i = 2, "Culet form" and "Girdle form
    // (crown)".
    int added = 0;
    for (int i = 0; i < count; ++i)
        if (mask & (1 << i))
            added |= AddLineSet(sets, names, formNames[i], [&](LINE_SET& set) { return make(set, i); });
    return added;
}

// Per template line that applies to the target of that kind (0 diamond, 1
// layer, 2 bound) and 1-based number, in list order: a set that
// make(set, line) fills, named by the line. 1 when one was kept.
template <class MAKE>
int AddTemplateLineSets(LINE_SET_LIST& sets, StringArray& names, CALLBACK_LIST& values, int targetKind, int number,
                        MAKE&& make)
{
    int count = 0;
    // A non-zero answer means the value could not be had, and the target then gets no template
    // lines.
    if (values.getValue(82, PROPERTY_INT, &count) != 0)
        return 0;
    int added = 0;
    for (int j = 0; j < count; ++j) {
        TEMPLATE_LINE line;
        // Size and number are filled in before the request, as they tell the provider which line
        // is wanted and how large the structure is.
        line.size = sizeof line;
        line.number = j;
        if (values.getValue(83, PROPERTY_POINTER, &line) != 0 || !line.enabled || line.targetKind != targetKind)
            continue;
        // targetNumber counts from 0 and number from 1. A targetNumber of 1 gives first = 2: it
        // fits target 2 alone, or 2, 3, 4 and so on with andFollowing. The wider type keeps the +
        // 1 from overflowing.
        const int64_t first = int64_t(line.targetNumber) + 1;
        if (first != number && !(first < number && line.andFollowing))
            continue;
        // Ends the text inside the buffer before it is read as a string.
        line.name[sizeof line.name - 1] = 0;
        added |= AddLineSet(sets, names, line.name, [&](LINE_SET& set) { return make(set, line); });
    }
    return added;
}

// The form lines' mask bit a diamond line kind asks; -1 for none.
int DiamondKindBit(int kind)
{
    // Not a plain offset: kinds 94 and 95 give bits 4 and 3, and kinds 99 and 100 give 9 and 8.
    static const int kBits[] = {0, 1, 2, 4, 3, 5, 6, 7, 9, 8, 10, 11, 12, 13, 14, 15, 16};  // kinds 91-107
    return kind >= 91 && kind <= 107 ? kBits[kind - 91] : -1;
}

// The plane flags of a layer (bound: 2) line kind; 0 for none.
int LayerKindFlags(int targetKind, int kind)
{
    // Kind 112 counts for bounds alone and 108 to 111 for layers alone. In any other pairing the 0
    // makes the caller drop the line.
    if (targetKind == 2)
        return kind == 112 ? LAYER_PLANE_MIDDLE : 0;
    switch (kind) {
    case 108: return LAYER_PLANE_MIDDLE;
    case 109: return LAYER_PLANE_UPPER | LAYER_PLANE_LOWER;
    case 110: return LAYER_PLANE_UPPER;
    case 111: return LAYER_PLANE_LOWER;
    default: return 0;
    }
}

// The template's lines for a layer or a bound (targetKind 1 or 2).
int CollectPlaneTargetLines(LINE_SET_LIST& sets, StringArray& names, OBJECT_LAYER& layer, int targetKind, int number,
                            FIGURE_ENTRY& rough, CALLBACK_LIST& values, const MARKING_LINE_OPTIONS& options)
{
    return AddTemplateLineSets(sets, names, values, targetKind, number, [&](LINE_SET& set, const TEMPLATE_LINE& line) {
        const int flags = LayerKindFlags(targetKind, line.kind);
        // Zero flags end the expression before LayerPlaneLines is called, so the set is freed and
        // no name is added.
        return flags && LayerPlaneLines(set, layer, rough, flags, PlaneOptions(options, line.style, options.colouredOnly),
                                        line.offset) != 0;
    });
}

}  // namespace

int CollectDiamondLines(LINE_SET_LIST& sets, StringArray& names, DIAMOND_STORAGE& diamond, int number,
                        FIGURE_ENTRY& rough, CALLBACK_LIST& values, const MARKING_LINE_OPTIONS& options)
{
    // The template route takes style and offset from the line; the form-flag route takes the style
    // stored for the bit and offset 0. Either way a set that stays without lines is dropped.
    if (options.source != 1)
        return AddTemplateLineSets(sets, names, values, 0, number, [&](LINE_SET& set, const TEMPLATE_LINE& line) {
            const int bit = DiamondKindBit(line.kind);
            return bit >= 0 &&
                   MakeFormLines(set, diamond, rough, 1 << bit, PlaneOptions(options, line.style, 0), line.offset) &&
                   set.lines.getCount() > 0;
        });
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
        return CollectPlaneTargetLines(sets, names, layer, 1, number, rough, values, options);
    int styles[3];
    const int mask = ReadLayerFormFlags(styles, number, values);
    return AddFormSets(sets, names, mask, kLayerNames, 3, [&](LINE_SET& set, int i) {
        return LayerPlaneLines(set, layer, rough, 1 << i, PlaneOptions(options, styles[i], options.colouredOnly), 0) !=
               0;
    });
}

int CollectBoundLines(LINE_SET_LIST& sets, StringArray& names, OBJECT_LAYER& bound, int number, FIGURE_ENTRY& rough,
                      CALLBACK_LIST& values, const MARKING_LINE_OPTIONS& options)
{
    return CollectPlaneTargetLines(sets, names, bound, 2, number, rough, values, options);
}

int CollectMarkingLines(LINE_SET_LIST& sets, StringArray& names, const MARKING& marking, OBJECT* environment,
                        FIGURE_ENTRY& rough, CALLBACK_LIST& values, const MARKING_LINE_OPTIONS& options)
{
    // The passes below run on this separate list, so sets already in the caller's list are not
    // processed again.
    LINE_SET_LIST collected;
    StringArray collectedNames;
    int any = 0;
    for (int n = 1; n <= marking.diamondCount(); ++n) {
        // Made anew for each target, so whatever is left in it is freed at the end of the turn.
        LINE_SET_LIST local;
        StringArray localNames;
        // A missing diamond is skipped but keeps its number, so the template's target numbers
        // still fit the ones after it.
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
    if (IsBag(environment)) {
        const BAG& bag = *static_cast<const BAG*>(environment);
        // Counts layers only: in a bag of layer, other object, layer, the two layers are bounds 1
        // and 2.
        int n = 0;
        for (int i = 0; i < bag.count(); ++i) {
            if (!IsLayer(bag.object(i)))
                continue;
            ++n;
            LINE_SET_LIST local;
            StringArray localNames;
            if (CollectBoundLines(local, localNames, *static_cast<OBJECT_LAYER*>(bag.object(i)), n, rough, values,
                                  options)) {
                AppendTarget(collected, collectedNames, local, localNames, Numbered("Bound", n), options.separateSets);
                any = 1;
            }
        }
    }

    if (marking.diamondCount() > 0 || IsBag(environment)) {
        // Deleting the composite at the end of this block also deletes its members, so the
        // obstacles live just for the pass.
        std::unique_ptr<COMPOSITE_OBSTACLE> obstacles(MakeMarkingObstacles(marking, environment));
        ObstaclePass(collected, *obstacles);
    }
    if (options.useExternalHead) {
        ExternalHeadReachPass(collected, &rough);
    } else {
        // A local copy of the working frame, lowered in z by the option for the reach pass alone.
        BASIS stone = LineSystemWorkingFrame();
        stone.shift.z -= MarkingOption(kStoneLift);
        StandardHeadReachPass(collected, stone);
    }
    // Runs after the obstacle and reach passes, on the list as they leave it; its result is the
    // length printed below.
    const double length = FinishBurnFlags(collected);
    message_printf("Burned %i diamonds and %i layers. Length %.3fmm.\n", marking.diamondCount(),
                   marking.layerCount(), length);
    // Sets and names are appended in pairs, which keeps equal positions in the two lists belonging
    // together, provided they matched on entry.
    for (int i = 0; i < collected.count(); ++i) {
        sets.add(collected.set(i));
        names.addCopy(collectedNames.getString(i));
    }
    // The caller owns the sets from here on; clearing the array keeps the destructor of collected
    // from freeing them.
    collected.sets.clear();
    return any;
}
