/*
 * Edits to a diamond are made on a private clone of its model, and the panel's rows are redrawn
 * from that clone. A commit clones it again into a holder object and posts that to the deferred
 * queue, where the entry's model and placed polyhedron are later replaced together. Object links,
 * not pointers, tell whether the entry still exists, both for the panel and for a waiting holder.
 * Opening needs a fixed order: the layout creates the rows, then the entry is attached, then the
 * panel is shown and its rows are loaded.
 */
#include "ui/diamond/GeneralDiamondPanel.h"

#include "Diamond/CuttingRegistry.h"
#include "document/DiamondPrice.h"
#include "mainlib/Object.h"
#include "document/Project.h"
#include "document/ObjectNames.h"
#include "mainlib/Stream.h"
#include "document/TypeRegistry.h"
#include "mainlib/Desktop.h"
#include "mainlib/MainLoop.h"
#include "ui/toolkit/DisplayControls.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/toolkit/ObjectField.h"
#include "ui/figures/OutsidePanel.h"
#include "ui/toolkit/PanelPages.h"
#include "mainlib/ScreenOutput.h"
#include "ui/figures/StateUpdates.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/TabBar.h"
#include "ui/toolkit/ValueFields.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// First four bytes of the record. The read compares them before taking anything else from the
// stream.
constexpr char kGeneralDiamondPanelTag[4] = {'G', 'D', 'P', '1'};

// Set by an applied step, cleared by the commit; shared by every panel.
int gChanged = 0;

// The copy waiting in the deferred queue for its figure.
class PENDING_DIAMOND : public OBJECT {
public:
    PENDING_DIAMOND(DIAMOND_ENTRY* target, DIAMOND_PRICE* model) : entry(target), copy(model)
    {
        // This link is what linked() looks for later. Without it the holder would count its entry
        // as gone and drop the change.
        LinkObjects(this, target);
    }

    bool linked() const { return FindLinkTo(this, entry) != nullptr; }

    DIAMOND_ENTRY* entry;  // compared only, until the link says it lives
    // Owned by the holder and never handed to the entry, which gets a further clone.
    std::unique_ptr<DIAMOND_PRICE> copy;
};

// Runs from the deferred queue. Builds the new model and polyhedron first, carries the colours
// over, then swaps both into the entry and copies the model's grades to it before the update and
// the notices.
void ApplyPendingDiamond(void* data)
{
    auto* holder = static_cast<PENDING_DIAMOND*>(data);
    // The entry may have been deleted while the call waited, or the clone may be null. Either way
    // there is nothing to apply.
    if (!holder->linked() || !holder->copy)
        return;
    DIAMOND_ENTRY* entry = holder->entry;
    PLACED_POLYHEDRON* old = entry->placed;
    const int n0 = old ? old->sideCount() : 0;
    entry->setBasisFlags(4);
    DIAMOND_PRICE* model = holder->copy->cloneSelf();
    // Nothing has been replaced yet, so a failed clone leaves the entry with its old model and
    // polyhedron.
    if (!model)
        return;
    BASIS basis;
    entry->getBasis(basis);
    auto* placed = new PLACED_POLYHEDRON(model, basis);
    if (old) {
        placed->resetColours(old->defaultColour);
        // Cuttings can differ in side count, so colours are copied by index up to the smaller one.
        // With 57 old and 65 new sides, sides 0 to 56 are copied and 57 to 64 keep what
        // resetColours gave them.
        const int n = std::min(n0, placed->sideCount());
        for (int i = 0; i < n; ++i)
            placed->setSideColour(i, old->sideColour(i));
    }
    entry->placed = placed;
    // The old polyhedron must live until its side colours are copied. It is deleted before the old
    // model, since a polyhedron is constructed from a model pointer.
    delete old;
    delete entry->model;
    entry->model = model;
    entry->setGradeB(model->secondGrade());
    entry->setGradeA(model->firstGrade());
    entry->setGradeC(model->priceGroup());
    entry->update();
    RaiseObjectChanged(entry);
    RefreshOutsidePanels();
}

// Puts back to 0 the basis flags that ApplyPendingDiamond set to 4. The link is tested again
// because the entry may be gone by now.
void FinishPendingDiamond(void* data)
{
    auto* holder = static_cast<PENDING_DIAMOND*>(data);
    if (holder->linked())
        holder->entry->setBasisFlags(0);
}

OBJECT* NewGeneralDiamondPanel()
{
    return new GENERAL_DIAMOND_PANEL;
}

// Swatch callback registered by attachEntry. It colours the placed polyhedron directly, without
// the working copy; a later commit keeps the colour because the old polyhedron's colours are
// carried over.
void SwatchChanged(void* argument)
{
    auto* panel = static_cast<GENERAL_DIAMOND_PANEL*>(argument);
    if (!panel->entry || !panel->entry->placed || !panel->colourSwatch)
        return;
    panel->entry->placed->resetColours(panel->colourSwatch->getColor());
    QueueObjectStateUpdate(panel->entry);
}

void OpenPanelOfEntry(DIAMOND_ENTRY* entry, int x, int y, int view)
{
    if (view == 1)
        OpenCompactPanel(entry, x, y);
    else
        OpenDiamondView(entry, x, y, view);
}

class LAYOUT_SERVICE : public DIAMOND_HOOK {
public:
    void fill(DIAMOND_PRICE* model, GENERAL_DIAMOND_PANEL* panel, int view) override
    {
        FillDiamondPanelLayout(model, panel, view);
    }
    void buildPages(GENERAL_DIAMOND_PANEL* panel, ParameterQuery* query, DIAMOND_PRICE* model, int view) override
    {
        BuildParameterPages(panel, query, model, view);
    }
};

// Static, because its address is given to InstallDiamondHook and has to stay valid afterwards.
LAYOUT_SERVICE gLayoutService;

// The steps of opening shared by the views once the rows are built.
void FinishOpening(GENERAL_DIAMOND_PANEL* panel, DIAMOND_ENTRY* entry)
{
    // Attaching fills the entry field and the swatch, so the layout must have created them
    // already. It also makes the working copy that reloadRows passes to the rows.
    if (entry)
        panel->attachEntry(entry);
    panel->show(1);
    panel->reloadRows();
    if (entry) {
        panel->showSection(0);
        panel->setQualityFlags(entry->presetFlags);
        // Needs the attached entry, since the title includes its cutting name.
        panel->updateTitle(GetObjectName(entry));
    }
}

}  // namespace

int LayoutModeForWidth(int width)
{
    // 321 and wider gives 2, 289 to 320 gives 1, 288 and narrower gives 0.
    return width > 320 ? 2 : width > 288 ? 1 : 0;
}

// x is the horizontal centre and y lies 8 below the top edge: x 400, y 100 and width 168 put the
// corner at (316, 92). A null title leaves the panel without a name.
GENERAL_DIAMOND_PANEL::GENERAL_DIAMOND_PANEL(int x, int y, int width, int height, const char* title)
    : DIAMOND_PANEL_BASE(x - width / 2, y - 8, width, height, title), name(title ? title : ""), hasName_(title != nullptr)
{
}

// For the object factory; the 1 x 1 rectangle is a placeholder until read() sets the stored one.
GENERAL_DIAMOND_PANEL::GENERAL_DIAMOND_PANEL() : DIAMOND_PANEL_BASE(0, 0, 1, 1, nullptr) {}

GENERAL_DIAMOND_PANEL::~GENERAL_DIAMOND_PANEL()
{
    ClearEditFocus();
    delete pageBar;
    // Starts at 1, so pages[0] is not deleted by this loop.
    for (size_t i = 1; i < pages.size(); ++i)
        delete pages[i];
    pages.clear();
    delete pageSwitch;
    delete workingDiamond;
    workingDiamond = nullptr;
    delete entryField;
    // Ends only because deleting a row link takes it off the head of the list. A link whose
    // destructor did not unlink it would be deleted again.
    while (fieldLinks)
        delete fieldLinks;
    for (Control* control : controls)
        delete control;
    for (EDIT* field : edits)
        delete field;
    delete colourSwatch;
    // Run in the order they were added, when the rows, controls, edits and swatch are already
    // deleted, so a cleanup must not use them.
    for (auto& [fn, argument] : cleanups)
        fn(argument);
}

int GENERAL_DIAMOND_PANEL::getType() const
{
    return GENERAL_DIAMOND_PANEL_TYPE;
}

const char* GENERAL_DIAMOND_PANEL::getTypeName() const
{
    return "GENERAL_DIAMOND_PANEL";
}

int GENERAL_DIAMOND_PANEL::getSize(STREAM& stream)
{
    // Must match write() item by item: the 4 tag bytes, the panel record, the entry reference and
    // the name.
    return 4 + PANEL::getSize(stream) + stream.sizeofObjectRef(entry) + stream.sizeofString(name.c_str());
}

void GENERAL_DIAMOND_PANEL::write(STREAM& stream)
{
    stream.write(kGeneralDiamondPanelTag, 4);
    PANEL::write(stream);
    stream.writeObjectRef(entry);
    stream.writeString(name.c_str());
}

// Takes the fields of the panel record one by one instead of calling the base reader, so this
// order has to follow what PANEL::write produces. The rows are not stored; awake() builds them
// again.
void GENERAL_DIAMOND_PANEL::read(STREAM& stream)
{
    char tag[4];
    stream.read(tag, 4);
    if (std::memcmp(tag, kGeneralDiamondPanelTag, 4) != 0)
        ThrowStreamError();
    char panelTag[4];
    stream.read(panelTag, 4);
    const int l = ReadI32(stream);
    const int t = ReadI32(stream);
    const int r = ReadI32(stream);
    const int b = ReadI32(stream);
    const int windowFlags = ReadI32(stream);
    char* title = nullptr;
    stream.readString(title);
    std::unique_ptr<char[]> titleOwner(title);
    OBJECT* object = nullptr;
    stream.readObjectRef(object);
    char* text = nullptr;
    stream.readString(text);
    std::unique_ptr<char[]> textOwner(text);

    if (!(windowFlags & WINDOW_IN_RING))
        getWindow()->detach(1);
    // The right and bottom edges are inclusive, hence the + 1: edges 100 and 267 give a width of
    // 168. The 64-bit subtraction keeps extreme stored values from overflowing before they are
    // clamped.
    const int width = ClampCoordinate(static_cast<long long>(r) - l + 1);
    setRect(ClampCoordinate(l), ClampCoordinate(t), width, ClampCoordinate(static_cast<long long>(b) - t + 1));
    setTitle(title);
    // A reference to another kind of object counts as no entry. The pointer is kept aside for
    // awake(), which does the linking.
    readEntry_ = IsDiamondEntry(object) ? static_cast<DIAMOND_ENTRY*>(object) : nullptr;
    name = text ? text : "";
    hasName_ = true;
    if (width > 288)
        layoutMode = LayoutModeForWidth(width);
}

void GENERAL_DIAMOND_PANEL::awake()
{
    DIAMOND_ENTRY* e = readEntry_;
    readEntry_ = nullptr;
    // attachEntry returns at once for an entry that is already set, so this must be null for the
    // link and working copy to be made.
    entry = nullptr;
    if (e) {
        // The saved name selects the layout. View 1 is the compact one; higher views are the
        // model's own formats, numbered one lower, so view 3 is format 2.
        const int v = e->panelViewNumber(name.c_str());
        if (v > 1 && e->model)
            e->model->fillParameterPanel(this, v - 1);
        else if (v == 1)
            FillCompactLayout(this);
        attachEntry(e);
    }
    DIAMOND_PANEL_BASE::awake();
    show(1);
    reloadRows();
    if (e) {
        showSection(0);
        setQualityFlags(e->presetFlags);
    } else {
        AddToProject(this);
    }
}

// ---- Edit paths ------------------------------------------------------------------------------------

void GENERAL_DIAMOND_PANEL::beginChange()
{
    // Clones the entry's model afresh, so edits not yet committed to it are dropped.
    resetWorkingCopy();
}

int GENERAL_DIAMOND_PANEL::applyValue(FIELD_LINK* link, double value)
{
    return setRowValue(link, value);
}

int GENERAL_DIAMOND_PANEL::applyText(FIELD_LINK* link, const char* text)
{
    return setRowText(link, text);
}

int GENERAL_DIAMOND_PANEL::fieldStepped(FIELD_LINK* link, int steps, int final)
{
    return stepRow(link, steps, final);
}

DIAMOND_ENTRY* GENERAL_DIAMOND_PANEL::shownEntry()
{
    return liveEntry();
}

void GENERAL_DIAMOND_PANEL::sourceChosen(FIELD_LINK* link)
{
    link->flags |= FIELD_EDITED;
    link->update(liveEntry(), workingDiamond);
    show(1);
}

void GENERAL_DIAMOND_PANEL::refreshRow(ROW_LISTENER* listener)
{
    // The null entry makes the row update from the working copy alone; reloadRows passes the entry
    // as well.
    listener->update(nullptr, workingDiamond);
}

void GENERAL_DIAMOND_PANEL::refreshRows()
{
    for (FIELD_LINK* link = fieldLinks; link; link = link->next)
        refreshRow(link);
}

// Returns the entry, or null once its link has gone. In that case the working copy is deleted too,
// so callers test both after this call.
DIAMOND_ENTRY* GENERAL_DIAMOND_PANEL::liveEntry()
{
    if (entry && !FindLinkTo(this, entry)) {
        entry = nullptr;
        delete workingDiamond;
        workingDiamond = nullptr;
        if (entryField)
            entryField->setObject(nullptr);
    }
    return entry;
}

// Applies the steps to the working copy and limits how often they are committed. Returns 1 when
// the step was committed or the rows reloaded, 0 when there is nothing to edit or the commit is
// put off.
int GENERAL_DIAMOND_PANEL::stepRow(ROW_LISTENER* listener, int steps, int final)
{
    if (!liveEntry() || !workingDiamond)
        return 0;
    pendingSteps += steps;
    // Steps arriving during a rebuild stay in pendingSteps. Otherwise a step size of 0.1 and 3
    // steps give a delta of 0.3.
    if (pendingSteps != 0 && !rebuilding) {
        const double delta = listener->stepSize() * pendingSteps;
        listener->applyDelta(nullptr, workingDiamond, delta);
        if (workingDiamond->isCorrect())
            workingDiamond->recalculate();
        pendingSteps = 0;
        gChanged = 1;
    }
    // Row updates made by reloadRows can lead back here; refreshing then would overwrite the
    // values it is showing.
    if (!showingEntryValues)
        refreshRows();
    if (!final) {
        // While an earlier call still waits, the step is not queued and gChanged stays 1. The next
        // step that finds the queue empty, or the final one, commits the accumulated result.
        if (!IsDeferredQueueEmpty())
            return 0;
        gChanged = 0;
        commitWorkingCopy();
        return 1;
    }
    // A final call with 0 steps still commits if an earlier step was put off.
    if (gChanged) {
        gChanged = 0;
        commitWorkingCopy();
    } else {
        reloadRows();
    }
    return 1;
}

int GENERAL_DIAMOND_PANEL::setRowText(ROW_LISTENER* listener, const char* text)
{
    if (!liveEntry() || !workingDiamond)
        return 0;
    const int taken = listener->applyText(nullptr, workingDiamond, text);
    if (workingDiamond->isCorrect())
        workingDiamond->recalculate();
    refreshRows();
    commitWorkingCopy();
    return taken;
}

int GENERAL_DIAMOND_PANEL::setRowValue(ROW_LISTENER* listener, double value)
{
    if (!liveEntry() || !workingDiamond)
        return 0;
    // Rows accept differences, so the absolute value is converted: 60 typed over 57.5 becomes a
    // delta of 2.5.
    const int done = listener->applyDelta(nullptr, workingDiamond, value - listener->currentValue());
    if (workingDiamond->isCorrect())
        workingDiamond->recalculate();
    refreshRows();
    commitWorkingCopy();
    return done;
}

void GENERAL_DIAMOND_PANEL::commitWorkingCopy()
{
    if (!liveEntry())
        return;
    // An incorrect working copy is never committed; the entry's present model is queued in its
    // place.
    DIAMOND_PRICE* source = workingDiamond && workingDiamond->isCorrect() ? workingDiamond : entry->model;
    if (!source)
        return;
    auto* holder = new PENDING_DIAMOND(entry, source->cloneCutting());
    PostCall(&ApplyPendingDiamond, &FinishPendingDiamond, holder);
    TransformSelection(CONFORM());
}

int GENERAL_DIAMOND_PANEL::reloadRows()
{
    // The working copy is being replaced, so the rows must not be given it.
    if (rebuilding)
        return 0;
    liveEntry();
    showingEntryValues = 1;
    for (FIELD_LINK* link = fieldLinks; link; link = link->next)
        link->update(entry, workingDiamond);
    showingEntryValues = 0;
    return 1;
}

// ---- Entry -----------------------------------------------------------------------------------------

int GENERAL_DIAMOND_PANEL::attachEntry(DIAMOND_ENTRY* target)
{
    if (target && target == entry)
        return 1;
    if (entry) {
        UnlinkObjects(this, entry);
        delete workingDiamond;
        workingDiamond = nullptr;
        entry = nullptr;
    }
    if (!target)
        return 0;
    entry = target;
    // Must come before resetWorkingCopy, which calls liveEntry and would discard an unlinked
    // entry.
    LinkObjects(this, entry);
    if (entryField) {
        entryField->setObject(entry);
        entryField->updateText();
    }
    if (colourSwatch) {
        colourSwatch->setCallback(&SwatchChanged, this);
        if (entry->placed)
            colourSwatch->setColor(entry->placed->defaultColour);
    }
    resetWorkingCopy();
    return 1;
}

void GENERAL_DIAMOND_PANEL::resetWorkingCopy()
{
    // Clears a dead entry first, so its model is not read below.
    liveEntry();
    rebuilding = 1;
    pendingSteps = 0;
    delete workingDiamond;
    workingDiamond = entry && entry->model ? entry->model->cloneSelf() : nullptr;
    rebuilding = 0;
}

int GENERAL_DIAMOND_PANEL::showSection(int)
{
    return 0;  // the layouts make no sections
}

void GENERAL_DIAMOND_PANEL::refreshColour()
{
    if (colourRow)
        colourRow->update(entry, workingDiamond);
}

void GENERAL_DIAMOND_PANEL::refreshClarity()
{
    if (clarityRow)
        clarityRow->update(entry, workingDiamond);
}

void GENERAL_DIAMOND_PANEL::refreshAttribute(int kind)
{
    CHOICE_ROW* row = kind == 1 ? colourRow : kind == 3 ? clarityRow : kind == 7 ? fluorRow : nullptr;
    if (row)
        row->update(entry, workingDiamond);
}

void GENERAL_DIAMOND_PANEL::setQualityValue(int priceGroup)
{
    // The slider holds the negated price group, so group 3 is slider value -3. An equal value
    // skips the redraw.
    if (!qualityRow || qualityRow->slider->getValue() == -priceGroup)
        return;
    qualityRow->slider->setValue(-priceGroup);
    qualityRow->value = -priceGroup;
    qualityRow->slider->textBox->redraw();
}

void GENERAL_DIAMOND_PANEL::setQualityDisplay(int level)
{
    if (!qualityRow || qualityRow->display->getValue() == level)
        return;
    qualityRow->display->setValueText(level);
    qualityRow->display->textBox->redraw();
}

void GENERAL_DIAMOND_PANEL::setQualityFlags(int flags)
{
    if (!qualityRow)
        return;
    // Only bit 4 of the flags matters here.
    qualityRow->toggle->setState(flags & 4 ? WIDGET_PRESSED : 0);
    qualityRow->toggle->redraw();
}

void GENERAL_DIAMOND_PANEL::updateTitle(const char* entryName)
{
    const char* cutting = entry && entry->model ? entry->model->cuttingName() : nullptr;
    // Entry "A", cutting "B" and view name "C" give "A <B>: C". The stored name stays "C", by
    // which awake() finds the view again.
    const std::string title = std::string(entryName ? entryName : "") + " <" + (cutting ? cutting : "") + ">: " + name;
    SetObjectName(this, title.c_str());
}

void GENERAL_DIAMOND_PANEL::addCleanup(PANEL_CLEANUP fn, void* argument)
{
    cleanups.emplace_back(fn, argument);
}

// ---- Opening ---------------------------------------------------------------------------------------

GENERAL_DIAMOND_PANEL* OpenCompactPanel(DIAMOND_ENTRY* entry, int x, int y)
{
    const char* cutting = entry && entry->model ? entry->model->cuttingName() : nullptr;
    // Works without an entry, and only then shows the general title; an entry with no cutting name
    // gives an empty one.
    auto* panel = new GENERAL_DIAMOND_PANEL(x, y, 168, 256, entry ? (cutting ? cutting : "") : "GENERAL DIAMOND PANEL");
    FillCompactLayout(panel);
    FinishOpening(panel, entry);
    return panel;
}

GENERAL_DIAMOND_PANEL* OpenDiamondView(DIAMOND_ENTRY* entry, int x, int y, int view)
{
    if (!entry || !entry->model || view < 2)
        return nullptr;
    int width = 0;
    int height = 0;
    // Checked before the panel is created, so an unknown view returns null with nothing to undo.
    if (!entry->model->viewFormatSize(&width, &height, view - 1))
        return nullptr;
    auto* panel = new GENERAL_DIAMOND_PANEL(x, y, width, height, entry->model->viewFormatName(view - 1));
    // Set before the rows are filled, the same order as read() followed by awake().
    panel->layoutMode = LayoutModeForWidth(width);
    entry->model->fillParameterPanel(panel, view - 1);
    FinishOpening(panel, entry);
    return panel;
}

void InstallGeneralDiamondPanel()
{
    RegisterObjectType(&NewGeneralDiamondPanel, GENERAL_DIAMOND_PANEL_TYPE, "Diamond Panel", 0);
    SetDiamondPanelOpener(&OpenPanelOfEntry);
    InstallDiamondHook(&gLayoutService);
}

GENERAL_DIAMOND_PANEL* OpenFirstDiamondPanel()
{
    DIAMOND_ENTRY* found = nullptr;
    {
        // Held for the walk over the links only; the panel is opened after the lock is released.
        LINK_LOCK lock;
        for (OBJECT_LINK* link = FiguresRoot.firstLink(); link && !found; link = link->next())
            if (IsDiamondEntry(link->target()))
                found = static_cast<DIAMOND_ENTRY*>(link->target());
    }
    if (!found)
        return nullptr;
    int x = 0;
    int y = 0;
    GetMousePosition(&x, &y);
    found->openPanel(x, y, 1);
    std::vector<DIAMOND_PANEL_NOTICES*> panels = LinkedDiamondPanels(found);
    // The opener returns nothing, so the panel is looked up through the entry's links. The result
    // is null if none is linked or the first is of another class.
    return panels.empty() ? nullptr : dynamic_cast<GENERAL_DIAMOND_PANEL*>(panels.front());
}
