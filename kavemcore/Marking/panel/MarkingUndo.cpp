/*
 * Connects the marking panel with the undo history and with the manual-tools worker.
 * SetMarkingWithUndo wraps a marking in a MARKING_UNDO_ENTRY and records it; apply swaps the kept
 * marking with the panel's current one, so the same entry type serves undo and redo. A worker
 * result goes through TakeManualToolsResult into that step, after which the summary of the marking
 * now current is written into the scene of the object that posted the job. The worker reaches
 * these functions through kManualToolsMarking, once InstallManualToolsMarking has registered it.
 */
#include "Marking/panel/MarkingUndo.h"

#include "Device/ManualTools.h"
#include "Marking/panel/BurnPreviewPanel.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "Marking/solution/Marking.h"
#include "Marking/panel/MarkingPanelServices.h"
#include "Photo/SceneObjects.h"
#include "Photo/ScenePanels.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/ObjectNames.h"
#include "document/PropertySet.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/MainLoop.h"
#include "ui/desktop/UndoHistories.h"
#include "ui/toolkit/Widgets.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr const char* kStopControl = "StopTmpContext";
// The hover sink's value of a scene.
constexpr int kSceneHoverSink = 60;

std::string MarkingUndoName(const MARKING& marking)
{
    // Appending a null char pointer to a std::string is undefined, so an unnamed marking gives the
    // bare prefix.
    const char* name = GetObjectName(&marking);
    return std::string("Marking: ") + (name ? name : "");
}

MarkingOutPanel* MarkingUndoPanel(OBJECT_REF& ref)
{
    // The reference is looked up at each use, because an undo entry can outlive the panel it was
    // made for.
    OBJECT* o = ref.get();
    return IsMarkingPanel(o) ? static_cast<MarkingOutPanel*>(o) : nullptr;
}

std::string SummaryNumber(const char* format, double value)
{
    // 64 bytes cover the one use: below the 1e30 cut of AddMarkingSummary, "%.2f" needs at most a
    // sign, 31 digits and ".00", that is 35 characters.
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The busy mark: a green lamp, else the default look.
void ShowMarkingBusyMark(bool on)
{
    MarkingOutPanel* panel = GetMarkingPanel();
    auto* stop = panel ? dynamic_cast<BITMAP_CONTROL*>(panel->findControl(kStopControl)) : nullptr;
    if (!stop)
        return;
    // A null look stands for the default appearance, so switching the mark off needs no record of
    // the look before it.
    CONTROL_LOOK_3D* look = nullptr;
    if (on) {
        look = new CONTROL_LOOK_3D;
        look->grey = static_cast<uint8_t>(NearestPaletteIndex(0, 255, 0));
        look->centreX = 4.0;
        look->centreY = 4.0;
        look->radius[0] = 2.5;
        look->radius[1] = 2.5;
    }
    stop->setLook(look);
    stop->redraw();
}

double MarkingPanelStoneMass()
{
    OBJECT* model = GetMarkingPanelModel();
    if (!IsFigure(model))
        return 0;
    const PLACED_POLYHEDRON* placed = static_cast<FIGURE_ENTRY*>(model)->placed;
    return placed ? placed->mass : 0;
}

// The poster's scene shows the summary of the panel's marking in its
// hover sink.
void ShowMarkingSummaryAtPoster(OBJECT* poster)
{
    if (!poster || IsScenePanel(poster) || !IsSceneObject(poster))
        return;
    SCENE_PANEL* scene = static_cast<SCENE_OBJECT*>(poster)->getScene();
    LINE_LABEL_SINK* sink = nullptr;
    if (!scene || scene->getValue(kSceneHoverSink, PROPERTY_POINTER, &sink) != 0 || !sink)
        return;
    MarkingOutPanel* panel = GetMarkingPanel();
    // begin is called last of all the checks. Once it succeeds no path returns before end, so the
    // pair stays balanced; a new early return must not go between them.
    if (!panel || !sink->begin(10))
        return;
    sink->clear();
    // The copy belongs to this function. Without a current marking the sink is left cleared.
    std::unique_ptr<MARKING> current(panel->getCurrentMarkingCopy());
    if (current)
        AddMarkingSummary(*sink, *current, MarkingPanelStoneMass());
    sink->changed();
    sink->end();
    scene->refresh();
    PostCallEx(nullptr, nullptr, nullptr, 0);
}

void TakeManualToolsResult(OBJECT* result, OBJECT* poster)
{
    if (!IsMarking(result))
        return;
    // The marking is cloned into the undo step, so the result itself is neither kept nor deleted
    // here. The summary must follow, since it reads the panel's current marking.
    SetMarkingWithUndo(static_cast<MARKING*>(result), nullptr);
    ShowMarkingSummaryAtPoster(poster);
}

// Its address is what gets registered, so it has to have static lifetime.
const MANUAL_TOOLS_MARKING kManualToolsMarking{&ShowMarkingBusyMark, &TakeManualToolsResult};

}  // namespace

// The name is built from the member clone, which works because the header declares marking before
// name and members are initialised in that order.
MARKING_UNDO_ENTRY::MARKING_UNDO_ENTRY(MarkingOutPanel* owner, const MARKING& kept)
    : panel(owner), marking(kept.clone()), name(MarkingUndoName(*marking))
{
}

// Defined here because the header only forward-declares MARKING, and unique_ptr needs the complete
// type to delete it.
MARKING_UNDO_ENTRY::~MARKING_UNDO_ENTRY() = default;

MARKING_UNDO_ENTRY* MARKING_UNDO_ENTRY::apply()
{
    MarkingOutPanel* owner = MarkingUndoPanel(panel);
    if (!owner)
        return nullptr;
    // The current marking must be copied before setCurrentMarking replaces it, or the returned
    // entry would hold the new state. The caller owns that entry.
    std::unique_ptr<MARKING> current(owner->getCurrentMarkingCopy());
    if (!current)
        return nullptr;
    auto* replaced = new MARKING_UNDO_ENTRY(owner, *current);
    owner->setCurrentMarking(*marking);
    return replaced;
}

void SetMarkingWithUndo(const MARKING* marking, MarkingOutPanel* panel)
{
    if (!panel)
        panel = GetMarkingPanel();
    if (!marking || !panel)
        return;
    // A local entry is enough, as it holds its own clone; the caller keeps its marking.
    MARKING_UNDO_ENTRY change(panel, *marking);
    SWAP_STEPS<MARKING_UNDO_ENTRY>::record(change);
}

const PtrArray* GetMarkingPanelLineSets()
{
    CALLBACK_LIST* lines = MarkingLineObject(GetMarkingPanel());
    const PtrArray* sets = nullptr;
    if (!lines || lines->getValue(MARKING_LINE_SETS_VALUE, PROPERTY_POINTER, &sets) != 0)
        return nullptr;
    return sets;
}

void AddMarkingSummary(LINE_LABEL_SINK& sink, const MARKING& marking, double stoneMass)
{
    // A stone mass of practically zero counts as unknown, and the percentages become 0.0 instead
    // of a division by zero. With a stone of 2.00 ct and diamonds of 0.90 ct in total the yield is
    // 45.0%.
    const bool stone = stoneMass > 1e-6;
    const double total = marking.totalMass();
    const int count = marking.diamondCount();
    char line[256];
    std::snprintf(line, sizeof line, "Stone: %.2f ct (%.1f%%)", stoneMass, stone ? total / stoneMass * 100 : 0.0);
    sink.addLabel(line, NearestPaletteIndex(85, 255, 255));
    const std::string mass = std::fabs(total) > 1e30 ? std::string("***") : SummaryNumber("%.2f", total);
    std::snprintf(line, sizeof line, "%i diamond%s: %s ct", count, count > 1 ? "s" : "", mass.c_str());
    sink.addLabel(line, NearestPaletteIndex(128, 128, 128));
    for (int i = 0; i < count; ++i) {
        const DIAMOND_STORAGE* d = marking.getDiamond(i);
        if (!d)
            continue;
        const char* name = d->getCutName();
        std::snprintf(line, sizeof line, "%s: %.2f ct (%.1f%%)", name ? name : "", d->roundedMass,
                      stone ? d->roundedMass / stoneMass * 100 : 0.0);
        sink.addLabel(line, d->colour);
    }
}

void InstallManualToolsMarking()
{
    SetManualToolsMarking(&kManualToolsMarking);
}
