/*
 * Lets the user lay the model of an earlier project onto the current one and bring its work over,
 * through a project dialog and two kinds of panel. The dialog lists the models of a project file;
 * the chosen entry is loaded as the import figure and attached to a panel, which keeps its first
 * placement. Run starts a task or compare whose results come back through addResult and
 * addIntermediate, and choosing a result moves the import. OK hands the motion from the first
 * placement to the present one to the import functions and closes the panel, so attachImport has
 * to come before anything that moves the figure. Everything adopted by a panel hangs on its anchor
 * object and goes with it.
 */
#include "Marking/recognition/RecognitionPanels.h"

#include "Marking/programs/FindDiamond.h"
#include "Marking/programs/MethodFiles.h"
#include "Marking/recognition/RecognitionImport.h"
#include "Marking/recognition/ResemblancePanels.h"
#include "Photo/ObjectDrag.h"
#include "Photo/ScenePanels.h"
#include "document/DeleteObjects.h"
#include "document/Figures.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/BusyCursor.h"
#include "mainlib/Desktop.h"
#include "mainlib/FolderObjects.h"
#include "mainlib/MainLoop.h"
#include "mainlib/ScreenOutput.h"
#include "mainlib/StationSettings.h"
#include "scan/RecognitionParameters.h"
#include "scan/SideMatching.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/ListControl.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/ObjectView.h"
#include "ui/toolkit/SplitView.h"
#include "ui/figures/StateUpdates.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/ValuesPanel.h"
#include "ui/settings/SystemSettings.h"
#include "ui/toolkit/WorkspaceActions.h"
#include "ui/station/TimeoutTask.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace recognition_panels {

const char* const kBusyText = "Recognition process in progress. Panel can not be deleting.";
const int kModelsDataIds[] = {24, 25, 31, 22, 23, 21, 26, 7, 8, 3, 4, 5, 18, 20, 16, 19, 17, 30, 27, 28, 29};

// Resolves the reference that a posted call carries. A dynamic_cast of null gives null, so a
// reference that holds no object and a panel of another class both make the posted action do
// nothing.
template <class P>
P* PanelOf(void* data)
{
    return dynamic_cast<P*>(static_cast<OBJECT_REF*>(data)->get());
}

// ---- shared actions ----

int StopTaskPressed(void* panel)
{
    StopRecognitionProcess(static_cast<RECOGNITION_PANEL_BASE*>(panel)->process);
    return 1;
}

int StopComparePressed(void* panel)
{
    StopRecognitionCompare(static_cast<RECOGNITION_PANEL_BASE*>(panel));
    return 1;
}

void ShowImportTypesItem(void* panel)
{
    OpenImportTypesPanel(static_cast<RECOGNITION_PANEL_BASE*>(panel)->parameters());
}

void SaveDefaultsItem(void* panel)
{
    if (PROPERTY_SET* set = static_cast<RECOGNITION_PANEL_BASE*>(panel)->parameters())
        WriteBackRecognitionProperties(*set);
}

void WholeSetItem(void* panel)
{
    OpenValuesPanel(static_cast<RECOGNITION_PANEL_BASE*>(panel)->parameters(), "Recognition models data", 500, 500, 1);
}

void ModelsDataItem(void* panel)
{
    // Unlike WholeSetItem, this shows the set through a MODELS_DATA_VIEW, which lists just the ids
    // of kModelsDataIds. The handler releases the view once the panel was opened with it and keeps
    // no pointer to it.
    auto* view = new MODELS_DATA_VIEW(static_cast<RECOGNITION_PANEL_BASE*>(panel)->parameters());
    OpenValuesPanel(view, "Recognition models data", 500, 500, 1);
    view->release();
}

void VornDataItem(void* panel) { OpenMethodPanel(static_cast<RECOGNITION_PANEL_BASE*>(panel)->vornMethod); }

// ---- classic form ----

int TaskRunPressed(void* panel)
{
    StartRecognitionProcess(static_cast<RECOGNITION_PANEL*>(panel));
    return 1;
}

void ImportObjectsLater(void* data)
{
    if (auto* panel = PanelOf<RECOGNITION_PANEL>(data))
        panel->importObjects();
}

int TaskOkPressed(void* panel)
{
    // The import is posted, not run here, because importObjects ends by closing the panel that
    // owns the pressed button.
    PostForPanel(&ImportObjectsLater, static_cast<PANEL*>(panel));
    return 1;
}

void ApplySelectedLater(void* data)
{
    if (auto* panel = PanelOf<RECOGNITION_PANEL>(data))
        panel->applySelectedResult();
}

void ResultSelected(void* panel) { PostForPanel(&ApplySelectedLater, static_cast<PANEL*>(panel)); }

int DragResults(void* model) { return StartObjectDrag(static_cast<OBJECT*>(model), nullptr, nullptr); }

// ---- colour-labelling form ----

int CompareRunPressed(void* panel)
{
    auto* p = static_cast<RECOGNITION_COMPARE_PANEL*>(panel);
    // While run is set the indexed figures stay as they are. Otherwise the figures chosen in the
    // two rows at this moment are indexed first, which matters when the user picked others since
    // the panel opened or since the last run.
    if (!p->run)
        p->indexFigures(p->sourceFigure(), p->importFigure());
    StartRecognitionCompare(p);
    return 1;
}

void AcceptLater(void* data)
{
    if (auto* panel = PanelOf<RECOGNITION_COMPARE_PANEL>(data))
        panel->accept();
}

int CompareOkPressed(void* panel)
{
    PostForPanel(&AcceptLater, static_cast<PANEL*>(panel));
    return 1;
}

int BackPressed(void* panel)
{
    static_cast<RECOGNITION_COMPARE_PANEL*>(panel)->restoreImportPlacement();
    return 1;
}

int MorePressed(void* panel)
{
    static_cast<RECOGNITION_COMPARE_PANEL*>(panel)->toggleColourControls(true);
    return 1;
}

int LessPressed(void* panel)
{
    static_cast<RECOGNITION_COMPARE_PANEL*>(panel)->toggleColourControls(false);
    return 1;
}

void ConformItem(void* panel) { static_cast<RECOGNITION_COMPARE_PANEL*>(panel)->applyConformToSource(); }

void ViewSelected(OBJECT_VIEW_ITEM* item, void* panel)
{
    if (auto* result = item ? dynamic_cast<RECOGNITION_RESULT*>(item->get()) : nullptr)
        static_cast<RECOGNITION_COMPARE_PANEL*>(panel)->showResult(result);
}

void ParametersChanged(void* panel, int, int)
{
    // The changed id is ignored and both boxes are read again. The update only sets flags and
    // redraws and never writes to the set, so a change that came from a check box cannot feed back
    // into another one.
    static_cast<RECOGNITION_COMPARE_PANEL*>(panel)->updateColourCheckBoxes();
}

int SetParameterFlag(RECOGNITION_COMPARE_PANEL* panel, int id, int value)
{
    if (PROPERTY_SET* set = panel->parameters())
        set->setValue(id, PROPERTY_INT, &value);
    return 1;
}

int UseWhiteOn(void* p) { return SetParameterFlag(static_cast<RECOGNITION_COMPARE_PANEL*>(p), 28, 1); }
int UseWhiteOff(void* p) { return SetParameterFlag(static_cast<RECOGNITION_COMPARE_PANEL*>(p), 28, 0); }
int UseBlackOn(void* p) { return SetParameterFlag(static_cast<RECOGNITION_COMPARE_PANEL*>(p), 29, 1); }
int UseBlackOff(void* p) { return SetParameterFlag(static_cast<RECOGNITION_COMPARE_PANEL*>(p), 29, 0); }

int PaintWhite(void*) { return PaintScenesWith(255, 255, 255), 1; }
int PaintBlack(void*) { return PaintScenesWith(0, 0, 0), 1; }
int PaintUnlabelled(void*)
{
    // Takes the packed palette colour apart with red in bits 16 to 23, green in 8 to 15 and blue
    // in 0 to 7, the layout PaintScenesWith packs again. A colour 0x123456 is passed on as 18, 52,
    // 86.
    const int c = PaletteColor(195);
    PaintScenesWith((c >> 16) & 255, (c >> 8) & 255, c & 255);
    return 1;
}
int Unchecked(void*) { return 1; }

// A result view with its context menu: "Remove selected", "Empty".
class RESULT_VIEW : public OBJECT_VIEW {
public:
    RESULT_VIEW(DesktopWindow* w, int x, int y) : OBJECT_VIEW(w, x, y, 116, 152) {}
    int showContextMenu(void*) override
    {
        ShowPopupMenuAtMouse(&Fill, this);
        return 1;
    }
    // Takes the items out (all, or the selected ones) and deletes their
    // results.
    void removeItems(bool selectedOnly)
    {
        // The items are collected first because removeItem changes the list being walked. For each
        // one the result is fetched before the item is deleted, since afterwards the item can no
        // longer be asked for it.
        std::vector<OBJECT_VIEW_ITEM*> gone;
        for (OBJECT_VIEW_ITEM* item : items)
            if (!selectedOnly || item->isSelected())
                gone.push_back(item);
        for (OBJECT_VIEW_ITEM* item : gone) {
            OBJECT* result = item->get();
            removeItem(item);
            delete item;
            delete result;
        }
        layout();
        redraw();
    }

private:
    static void RemoveSelected(void* view) { static_cast<RESULT_VIEW*>(view)->removeItems(true); }
    static void Empty(void* view) { static_cast<RESULT_VIEW*>(view)->removeItems(false); }
    static void Fill(MENU* menu, void* argument)
    {
        auto* view = static_cast<RESULT_VIEW*>(argument);
        int index = 0;
        // Only whether an item was found counts here; the index is not used. With no such item the
        // entry is left out, and with an empty view neither entry is added.
        if (view->findItem(&index, true))
            menu->addItem(&RemoveSelected, view, "Remove selected", 0)->tipText = "Delete the selected results";
        if (view->itemCount() > 0)
            menu->addItem(&Empty, view, "Empty", 0)->tipText = "Delete every result of the list";
    }
};

// ---- the dialog ----

struct RECOGNITION_DIALOG {
    // Owns the entries the browser's object list points at. The list therefore has to be cleared
    // before this holder is replaced or deleted.
    std::unique_ptr<PROJECT_ENTRY_LIST> entries;
};

const char* EntryIcon(OBJECT_VIEW_ITEM* item, void*)
{
    OBJECT* object = item ? item->get() : nullptr;
    if (!object)
        return RecognitionObjectIcon(0);
    // A project entry only stands for an object in the file, so its icon follows the recorded
    // typeCode. Other objects are asked for their own type.
    if (auto* entry = dynamic_cast<PROJECT_ENTRY*>(object))
        return RecognitionObjectIcon(entry->typeCode);
    return RecognitionObjectIcon(object->getType());
}

}  // namespace recognition_panels

using namespace recognition_panels;

// ---- views ---------------------------------------------------------------------------------

int MODELS_DATA_VIEW::listIds(int* ids, int* count)
{
    // On entry count is the room in ids, on return the number written. Room for 5 gives 24, 25,
    // 31, 22, 23 and a count of 5; room for 30 gives the 21 ids there are. A null or negative
    // count copies nothing.
    const int n = std::min(count ? std::max(*count, 0) : 0, static_cast<int>(std::size(kModelsDataIds)));
    std::copy(kModelsDataIds, kModelsDataIds + n, ids);
    if (count)
        *count = n;
    return 0;
}

// ---- shared part ---------------------------------------------------------------------------

RECOGNITION_PANEL_BASE::RECOGNITION_PANEL_BASE(int x, int y, const char* title, int importWidth)
        : anchor(new OBJECT), vornMethod(MakeDefaultFindDiamondMethod())
{
    setRect(x, y, 256, 256);
    setTitle(title);
    AddModelRows(this, source, import, importWidth);
    // The set is filled and installed here so that the derived constructors already find it; the
    // colour-labelling form registers for its changes at the end of its own constructor.
    auto* set = new PROPERTY_SET;
    FillRecognitionProperties(*set);
    setParameters(set);
}

RECOGNITION_PANEL_BASE::~RECOGNITION_PANEL_BASE()
{
    // The compare run is ended and the index emptied before the anchor goes, because both work on
    // figures that may hang on it. RECOGNITION_COMPARE_PANEL has already called endCompareRun in
    // its own destructor, so the call has to bear being repeated.
    endCompareRun();
    indexFigures(nullptr, nullptr);
    if (process) {
        // The task still reads the figures: they go when it ends.
        KeepUntilTaskEnds(process, anchor);
    } else {
        DeleteObject(anchor);
        delete anchor;
    }
    PostCallEx(nullptr, nullptr, nullptr, 0);
    delete vornMethod;
}

void RECOGNITION_PANEL_BASE::indexFigures(FIGURE_ENTRY* s, FIGURE_ENTRY* i)
{
    FIGURE_ENTRY* figures[2] = {s, i};
    for (int k = 0; k < 2; ++k) {
        // A slot that reads null has its figure forgotten by the index before the new one is
        // stored, because after set() the slot no longer shows that the former figure is gone.
        // This also happens on the first call. Slot 0 is the source, slot 1 the import, the number
        // showResult uses for getGroups.
        if (!indexed[k].get())
            matchIndex().forgetFigure(k);
        indexed[k].set(figures[k]);
    }
    matchIndex().setSource(s);
    matchIndex().setImport(i);
}

char* RECOGNITION_PANEL_BASE::getUnsavedMessage()
{
    // Returns a fresh new[] copy with room for the closing zero. The panel keeps no pointer to it,
    // so it is the caller's to free.
    char* text = new char[std::strlen(kBusyText) + 1];
    std::strcpy(text, kBusyText);
    return text;
}

FIGURE_ENTRY* RECOGNITION_PANEL_BASE::sourceFigure() { return ComboFigure(source); }
FIGURE_ENTRY* RECOGNITION_PANEL_BASE::importFigure() { return ComboFigure(import); }
// The pointer leads into vornMethod, which the destructor deletes, so it must not be kept longer
// than the panel.
const VornSettings* RECOGNITION_PANEL_BASE::vornOptions() { return vornMethod ? &vornMethod->settings : nullptr; }
void RECOGNITION_PANEL_BASE::figureMoved(FIGURE_ENTRY* figure) { QueueObjectStateUpdate(figure); }

TASK* RECOGNITION_PANEL_BASE::makeMessageBox(const char* title, const char* text, int count,
                                             const RECOGNITION_CHOICE* buttons, std::atomic<int>* answer)
{
    return MakeRecognitionMessageBox(title, text, count, buttons, answer);
}

void RECOGNITION_PANEL_BASE::adopt(OBJECT* object)
{
    if (object)
        LinkObjects(anchor, object);
}

void RECOGNITION_PANEL_BASE::attachImport(FIGURE_ENTRY* figure, const char* path)
{
    LinkObjects(anchor, figure);
    // The placement must be taken before any result is applied. importMotion measures from it, and
    // the Back button and applyConformToSource return the import to it.
    initialPlacement = PlacementOf(figure);
    projectPath = path ? path : "";
    SelectModelRows(source, import, figure);
}

void RECOGNITION_PANEL_BASE::placeImport(const BASIS& placement)
{
    FIGURE_ENTRY* figure = importFigure();
    if (!figure)
        return;
    const BASIS now = PlacementOf(figure);
    // Moves the figure by the difference between the wanted and the present placement, not by the
    // placement itself, so results can be tried one after another without adding up. For a plain
    // shift, a figure now at x = 3 and wanted at x = 10 moves by 7; choosing the same result again
    // moves it by nothing.
    figure->move(BASIS(static_cast<const CONFORM&>(placement) >> ~static_cast<const CONFORM&>(now), 3));
    QueueObjectStateUpdate(figure);
}

BASIS RECOGNITION_PANEL_BASE::importMotion() { return ImportMotion(importFigure(), initialPlacement); }

void RECOGNITION_PANEL_BASE::setBusy(bool busy, WIDGET_CALLBACK run)
{
    // The flag that makes closing the panel ask first is set just for the time of a run; the other
    // protection bits are kept. runButton and okButton are made by the derived constructors, so
    // this must not be called from the base constructor.
    if (busy)
        protection |= PANEL_UNSAVED_ASK;
    else
        protection &= ~static_cast<uint32_t>(PANEL_UNSAVED_ASK);
    runButton->setText(busy ? "Stop" : "Run");
    runButton->tipText = busy ? "Stop the recognition" : "Lay the import onto the source";
    // One button serves for both Run and Stop. Text, tip and callback change together, so the next
    // press does what the button shows.
    runButton->setClickCallback(run, this);
    // OK is barred during a run, so the import cannot be started and the panel closed by it while
    // placements are still being worked out.
    okButton->enable(!busy);
    runButton->redraw();
}

void RECOGNITION_PANEL_BASE::fillCommonMenu(MENU* menu, bool withModelsView)
{
    menu->addItem(&ShowImportTypesItem, this, "List of import types", 0)->tipText =
        "Choose what the import brings over";
    menu->addSeparator();
    menu->addItem(&SaveDefaultsItem, this, "Save current data to Registry", 0)->tipText =
        "Keep these values for the recognition panels opened later";
    // The colour-labelling form passes true and gets the chosen ids in their own order; the
    // classic form passes false and gets the whole set. The menu text is the same for both.
    menu->addItem(withModelsView ? &ModelsDataItem : &WholeSetItem, this, "Recognition models data", 0)->tipText =
        "The recognition's parameters";
    menu->addItem(&VornDataItem, this, "Vorn models data", 0)->tipText = "The options of the refining vorn method";
    menu->addSeparator();
}

// ---- classic form --------------------------------------------------------------------------

RECOGNITION_PANEL::RECOGNITION_PANEL(int x, int y, const char* title) : RECOGNITION_PANEL_BASE(x, y, title, 184)
{
    DesktopWindow* w = getWindow();
    // The model is made first because the list control and, further down, the drag button are
    // given it.
    resultModel = new LIST_MODEL();
    resultList = new LIST_CONTROL(this, 10, 70, 238, 8, nullptr);
    resultList->setModel(resultModel);
    resultList->setCallback(&ResultSelected, this);
    statusLabel = new TEXT_LABEL(w, 74, 230, "");
    statusLabel->setBounds(74, 230, 108, 18);
    runButton = PanelButton(w, 8, 228, 64, "Run", &TaskRunPressed, this, "Lay the import onto the source");
    okButton = PanelButton(w, 184, 228, 64, "OK", &TaskOkPressed, this, "Import the earlier project's objects");
    addControl(runButton, "runBtn");
    addControl(okButton, "okBtn");
    auto* drag = new IMAGE_BUTTON(w, nullptr, 8, 200, 222, 20, &DragResults, nullptr, nullptr, resultModel);
    drag->tipText = "Drag the selected results";
    addControl(drag, "xferbtn");
    auto* select = new TOGGLE_BUTTON(w, 0, 230, 200, 16, 20, &PressSelectAll, &PressSelectNone, resultList);
    select->tipText = "Select all results or none";
    addControl(select, "selectbtn");
}

RECOGNITION_PANEL::~RECOGNITION_PANEL()
{
    // The list control goes before the model it shows, so it never holds a pointer to a deleted
    // model.
    delete resultList;
    delete resultModel;
}

void RECOGNITION_PANEL::fillSystemMenu(MENU* menu)
{
    fillCommonMenu(menu, false);
    NAMED_PANEL::fillSystemMenu(menu);
}

void RECOGNITION_PANEL::addIntermediate(RECOGNITION_RESULT* result) { appendResult(result); }
void RECOGNITION_PANEL::addResult(RECOGNITION_RESULT* result) { appendResult(result); }

bool RECOGNITION_PANEL::setProcess(RECOGNITION_TASK* task)
{
    // A second task is refused while one is held, with nothing changed, so the caller must look at
    // the answer. Null is always taken: it clears the task and turns the button back to Run.
    if (task && process)
        return false;
    process = task;
    setBusy(task != nullptr, task ? &StopTaskPressed : &TaskRunPressed);
    return true;
}

void RECOGNITION_PANEL::setLabel(const char* text)
{
    statusLabel->setText(text ? text : "");
    statusLabel->redraw();
}

void RECOGNITION_PANEL::appendResult(RECOGNITION_RESULT* result)
{
    // The result is linked to the anchor before it is listed. Intermediate and final results share
    // this one list; the colour-labelling form keeps them in separate views.
    adopt(result);
    resultModel->add(result);
}

void RECOGNITION_PANEL::refreshResults() { resultList->refresh(); }

void RECOGNITION_PANEL::applySelectedResult()
{
    // With several results selected only the first is applied. No selection, or a node holding
    // some other object, leaves the import where it is.
    LIST_NODE* node = resultModel->firstSelected();
    if (auto* result = node ? dynamic_cast<RECOGNITION_RESULT*>(node->getObject()) : nullptr)
        placeImport(result->placement);
}

void RECOGNITION_PANEL::importObjects()
{
    FIGURE_ENTRY* i = importFigure();
    const BASIS T = i ? importMotion() : BASIS();
    // The import comes before the close because it still reads the path, the options and the
    // source from the panel. If it throws, the close is not reached and the panel stays open.
    ImportRecognisedObjects(projectPath.c_str(), T, parameters(), sourceFigure());
    PANEL::close(this);
}

// ---- colour-labelling form -----------------------------------------------------------------

RECOGNITION_COMPARE_PANEL::RECOGNITION_COMPARE_PANEL(int x, int y, const char* title)
        : RECOGNITION_PANEL_BASE(x, y, title, 136), colourGroup(new RADIO_GROUP(1))
{
    DesktopWindow* w = getWindow();
    for (OBJECT_COMBO* combo : {source, import})
        if (combo->textBox)
            combo->textBox->setAnchor(4);
    auto* frame = new FRAME_BOX(w, 8, 70, 242, 156);
    frame->setAnchor(12);
    resultView = new RESULT_VIEW(w, 10, 34);
    intermediateView = new RESULT_VIEW(w, 132, 34);
    for (OBJECT_VIEW* view : {resultView, intermediateView}) {
        view->setFlags(OBJECT_VIEW_MULTIPLE);
        view->setCallback(&ViewSelected, this);
    }
    auto* splitter = new SPLITTER(w, 10, 72, 238, 152);
    splitter->activate();
    splitter->setPane(1, resultView);
    splitter->setPane(2, intermediateView);
    splitter->flags |= SPLITTER_PANE1_SHOWN | SPLITTER_PANE2_SHOWN;
    // Puts the dividing point in the middle of the 238 by 152 area: x = 10 + 119 = 129, y = 72 +
    // 76 = 148.
    splitter->place(10 + 238 / 2, 72 + 152 / 2);
    splitter->setAnchor(12);
    splitter->attach();
    addControl(splitter, "splitter");
    addControl(frame, "frame");
    addControl(resultView, "resultView");
    addControl(intermediateView, "intermediateView");
    auto* back = PanelButton(w, 200, 48, 48, "Back", &BackPressed, this, "Put the import back where it was");
    back->setAnchor(5);
    addControl(back, "backBtn");
    runButton = PanelButton(w, 8, 228, 64, "Run", &CompareRunPressed, this, "Lay the import onto the source");
    okButton = PanelButton(w, 72, 228, 64, "OK", &CompareOkPressed, this, "Import the earlier project's work");
    moreButton = PanelButton(w, 136, 228, 64, "More >>", &MorePressed, this, "Show the side labelling colours");
    addControl(runButton, "runBtn");
    addControl(okButton, "okBtn");
    addControl(moreButton, "moreButton");
    for (Control* c :
         {static_cast<Control*>(runButton), static_cast<Control*>(okButton), static_cast<Control*>(moreButton)})
        c->setAnchor(10);
    w->style = (w->style & ~0x8) | 0x4 | 0xF0;
    w->minWidth = 208;
    w->minHeight = 128;
    // The destructor takes this registration back with the same function and argument; both must
    // stay the same in the two places.
    if (PROPERTY_SET* set = parameters())
        set->advise(&ParametersChanged, this);
}

RECOGNITION_COMPARE_PANEL::~RECOGNITION_COMPARE_PANEL()
{
    endCompareRun();
    // The registration ends before the check boxes are deleted, as ParametersChanged would touch
    // them. The views are emptied while the results still live, since those go later with the
    // anchor in the base destructor. The colour buttons go before colourGroup, which they were
    // made with.
    if (PROPERTY_SET* set = parameters())
        set->unadvise(&ParametersChanged, this);
    for (OBJECT_VIEW* view : {resultView, intermediateView})
        view->clear();
    dropColourControls();
    delete colourGroup;
}

void RECOGNITION_COMPARE_PANEL::fillSystemMenu(MENU* menu)
{
    fillCommonMenu(menu, true);
    menu->addItem(&ConformItem, this, "Apply conform to source model", 0)->tipText =
        "Move the source by what brings the import back";
    menu->addSeparator();
    NAMED_PANEL::fillSystemMenu(menu);
}

bool RECOGNITION_COMPARE_PANEL::setRunState(bool running)
{
    // Only a start is refused while a run is held; false is always accepted and just resets the
    // buttons. This function does not set or clear run itself.
    if (running && run)
        return false;
    setBusy(running, running ? &StopComparePressed : &CompareRunPressed);
    return true;
}

void RECOGNITION_COMPARE_PANEL::addToView(OBJECT_VIEW* view, RECOGNITION_RESULT* result)
{
    adopt(result);
    view->addItem(result, false);
    view->layout();
    view->redraw();
}

void RECOGNITION_COMPARE_PANEL::addIntermediate(RECOGNITION_RESULT* result) { addToView(intermediateView, result); }
void RECOGNITION_COMPARE_PANEL::addResult(RECOGNITION_RESULT* result) { addToView(resultView, result); }
void RECOGNITION_COMPARE_PANEL::appendResult(RECOGNITION_RESULT* result) { addToView(resultView, result); }
void RECOGNITION_COMPARE_PANEL::refreshResults() { resultView->redraw(); }

void RECOGNITION_COMPARE_PANEL::showResult(RECOGNITION_RESULT* result)
{
    FIGURE_ENTRY* figure = importFigure();
    if (!figure || !result)
        return;
    // Colours change only when the import has been indexed and has a placed polyhedron; without
    // them the result is still placed below.
    if (SIDE_GROUP_LIST* groups = matchIndex().getGroups(1); groups && figure->placed) {
        PLACED_POLYHEDRON* placed = figure->placed;
        // Every side goes back to the default colour first, otherwise the yellow sides of the
        // result shown before would stay.
        placed->resetColours(placed->defaultColour);
        const int yellow = NearestPaletteIndex(255, 255, 0);
        for (int g : result->importGroup) {
            // The group numbers were stored with the result and are checked against the present
            // index. With a count of 12 the numbers 0 to 11 are usable, while 12 or -1 is skipped
            // and the other groups are still coloured.
            if (g < 0 || g >= groups->count || !groups->sides || !groups->sides[g])
                continue;
            for (int k = 0; k < groups->sideCount[g]; ++k)
                placed->setSideColour(groups->sides[g][k], yellow);
        }
    }
    placeImport(result->placement);
}

void RECOGNITION_COMPARE_PANEL::restoreImportPlacement() { placeImport(initialPlacement); }

void RECOGNITION_COMPARE_PANEL::applyConformToSource()
{
    FIGURE_ENTRY* s = sourceFigure();
    FIGURE_ENTRY* i = importFigure();
    if (!s || !i)
        return;
    // The motion that takes the import from where it is now back to its first placement, worked
    // out before the loop because the loop moves the import. Both figures get it, so their fit is
    // kept. As a plain shift: import opened at 0 and now at 5, source at 20, gives -5, and they
    // end at 0 and 15.
    const BASIS X(static_cast<const CONFORM&>(initialPlacement) >> ~static_cast<const CONFORM&>(PlacementOf(i)), 3);
    for (FIGURE_ENTRY* f : {s, i}) {
        f->move(X);
        QueueObjectStateUpdate(f);
    }
}

void RECOGNITION_COMPARE_PANEL::accept()
{
    FIGURE_ENTRY* i = importFigure();
    const BASIS T = i ? importMotion() : BASIS();
    // Uses the fuller import, which also reads the marking panel's record, where the classic form
    // calls ImportRecognisedObjects. Without an import figure a default BASIS is passed.
    ImportRecognisedProject(projectPath.c_str(), T, parameters(), sourceFigure());
    PANEL::close(this);
}

void RECOGNITION_COMPARE_PANEL::toggleColourControls(bool expand)
{
    DesktopWindow* w = getWindow();
    if (expand == expanded())
        return;
    const int width = w->width;
    const int height = w->height;
    // From 256 by 256, More works out 384 by 274. Less then works out 208 by 256: the height comes
    // back, the earlier width does not.
    const int newWidth = expand ? std::max(width, 384) : std::min(width, 208);
    const int newHeight = height + (expand ? 18 : -18);
    moreButton->setText(expand ? "<< Less" : "More >>");
    moreButton->tipText = expand ? "Hide the side labelling colours" : "Show the side labelling colours";
    moreButton->setClickCallback(expand ? &LessPressed : &MorePressed, this);
    w->minWidth = expand ? 400 : 208;
    w->minHeight = expand ? 144 : 128;
    // The colour controls go before the window shrinks, so the shift of the anchored controls
    // below does not touch them. When expanding they are made after that shift, at places already
    // counted from the new height.
    if (!expand)
        dropColourControls();
    // The right and bottom edges are inclusive, hence the -1: left 100 and width 384 give a right
    // edge of 483.
    w->setBounds(w->left, w->top, w->left + newWidth - 1, w->top + newHeight - 1);
    w->moveAnchoredControls(newWidth - width, newHeight - height);
    relayout();
    if (expand) {
        const int y = newHeight - 22;
        // The pair's second colour is the face, the first the pressed one.
        auto colourButton = [&](int x, int pressed, int face, WIDGET_CALLBACK paint, const char* tip) {
            auto* b = new GROUP_BUTTON(w, colourGroup, nullptr, x, y, 16, 16, paint, &Unchecked, nullptr, this);
            b->setColors(face, pressed);
            b->tipText = tip;
            b->setAnchor(10);
            b->attach();
            return b;
        };
        auto label = [&](int x, const char* text) {
            auto* l = new TEXT_LABEL(w, x, y, text);
            l->setAnchor(10);
            return l;
        };
        whiteColor = colourButton(8, NearestPaletteIndex(192, 192, 192), NearestPaletteIndex(255, 255, 255),
                                  &PaintWhite, "Label sides white in the scenes");
        colourLabels[0] = label(26, "White");
        blackColor = colourButton(72, NearestPaletteIndex(31, 31, 31), NearestPaletteIndex(0, 0, 0), &PaintBlack,
                                  "Label sides black in the scenes");
        colourLabels[1] = label(90, "Black");
        const int grey = NearestPaletteIndex(127, 127, 127);
        unlabelledColor = colourButton(136, grey, grey, &PaintUnlabelled, "Take the labels off sides in the scenes");
        colourLabels[2] = label(154, "Unlabelled");
        useWhite = new CHECK_BOX(w, 224, newHeight - 40, &UseWhiteOn, &UseWhiteOff, this, "Use only white sides");
        useBlack = new CHECK_BOX(w, 224, y, &UseBlackOn, &UseBlackOff, this, "Don not use black sides");
        for (CHECK_BOX* box : {useWhite, useBlack}) {
            box->setAnchor(10);
            box->attach();
        }
        // dropColourControls finds the controls by these names, so a control added here needs its
        // name in that list too. The labels are not registered and are kept in colourLabels
        // instead.
        addControl(whiteColor, "whiteColor");
        addControl(blackColor, "blackColor");
        addControl(unlabelledColor, "unlabelledColor");
        addControl(useWhite, "useWhite");
        addControl(useBlack, "useBlack");
        // Brings the new boxes in line with the values the set already holds, which may have been
        // changed while the boxes did not exist.
        updateColourCheckBoxes();
    }
    RepaintDesktop();
    show(1);
}

void RECOGNITION_COMPARE_PANEL::dropColourControls()
{
    // Also runs from the destructor, when the colours may never have been shown; deleting a null
    // pointer does nothing. The members are set to null afterwards, which makes
    // updateColourCheckBoxes pass over the boxes.
    for (const char* name : {"whiteColor", "blackColor", "unlabelledColor", "useWhite", "useBlack"})
        delete removeControl(name);
    for (Control*& label : colourLabels) {
        delete label;
        label = nullptr;
    }
    whiteColor = blackColor = unlabelledColor = nullptr;
    useWhite = useBlack = nullptr;
}

void RECOGNITION_COMPARE_PANEL::updateColourCheckBoxes()
{
    PROPERTY_SET* set = parameters();
    const std::pair<CHECK_BOX*, int> boxes[] = {{useWhite, 28}, {useBlack, 29}};
    for (const auto& [box, id] : boxes) {
        if (!box)
            continue;
        int value = 0;
        // A missing set or a failed read counts as 0 and leaves the box unticked. Any other value
        // than 0 ticks it.
        if (!set || set->getValue(id, PROPERTY_INT, &value) != 0)
            value = 0;
        if (value)
            box->flags |= WIDGET_PRESSED;
        else
            box->flags &= ~WIDGET_PRESSED;
        box->redraw();
    }
}

int PaintScenesWith(int r, int g, int b)
{
    // Packs red, green and blue into one number: 255, 255, 0 gives 16776960 (0xFFFF00). Each part
    // is cut to 8 bits, so 256 becomes 0.
    int packed = (r & 255) * 65536 + (g & 255) * 256 + (b & 255);
    SendValueToScenePanels(31, PROPERTY_INT, &packed);
    return packed;
}

// ---- openers -------------------------------------------------------------------------------

bool OpenRecognitionPanel(OBJECT* entry)
{
    std::string title, path;
    int x = 0, y = 0;
    FIGURE_ENTRY* figure = LoadEntryFigure(entry, &title, &path, &x, &y);
    // Without a figure no panel is made, and the false lets the dialog refuse the choice.
    if (!figure)
        return false;
    auto* panel = new RECOGNITION_PANEL(x, y, title.c_str());
    RepaintDesktop();
    panel->show(1);
    panel->attachImport(figure, path.c_str());
    return true;
}

bool OpenRecognitionComparePanel(OBJECT* entry)
{
    std::string title, path;
    int x = 0, y = 0;
    FIGURE_ENTRY* figure = LoadEntryFigure(entry, &title, &path, &x, &y);
    if (!figure)
        return false;
    // The cursor is changed only after the last early return, so each way out leaves the user's
    // cursor as it was, unless something throws in between.
    const MOUSE_CURSOR* cursor = GetMouseCursor();
    SetMouseCursor(GetCursorShape(BUSY_CURSOR_BUSY));
    auto* panel = new RECOGNITION_COMPARE_PANEL(x, y, title.c_str());
    RepaintDesktop();
    panel->show(1);
    panel->attachImport(figure, path.c_str());
    OBJECT* model2 = FindNamedObject("Model2");
    // Indexes the object named Model2 as source when it is a figure; the check is what makes the
    // static_cast valid. Pressing Run indexes again with the figures then chosen in the rows.
    panel->indexFigures(IsFigure(model2) ? static_cast<FIGURE_ENTRY*>(model2) : nullptr, figure);
    panel->setRunState(false);
    SetMouseCursor(cursor);
    return true;
}

bool OpenRecognitionForm(OBJECT* entry)
{
    const auto* row = static_cast<const int32_t*>(RegistryValueByName("Old Recognition"));
    // A missing registry value counts as 0 and opens the resemblance test. 1 opens the
    // colour-labelling form, and any other number, such as 2 or -1, the classic one.
    switch (row ? *row : 0) {
    case 0:
        return OpenResemblanceTest(entry);
    case 1:
        return OpenRecognitionComparePanel(entry);
    default:
        return OpenRecognitionPanel(entry);
    }
}

// ---- the dialog ----------------------------------------------------------------------------

const char* RecognitionObjectIcon(int typeCode)
{
    // The model icons of the project dialogs; any other type the plain one.
    const bool model = typeCode == 0x0A01 || typeCode == 0x0A02 || typeCode == 0x0A03;
    return ProjectObjectIcon(model ? typeCode : 0);
}

int RecognitionProjectDialog(int kind, void* data, FILE_BROWSER_REQUEST request, FILE_BROWSER* browser)
{
    auto* dialog = static_cast<RECOGNITION_DIALOG*>(data);
    FILE_DIALOG_SITE site(request, browser);
    switch (kind) {
    case BROWSER_DESCRIBE: {
        // The common project dialog handles the event first; the title and the icon callback are
        // set after it so that these are the ones that stay.
        OpenProjectDialogCallback(kind, nullptr, request, browser);
        request(BROWSER_OBJECT_LIST, browser, nullptr, BROWSER_NONE);
        site.setTitle("Recognition project");
        FILE_BROWSER_VALUE icons;
        icons.pointer = reinterpret_cast<void*>(&EntryIcon);
        request(BROWSER_OBJECT_ICONS, browser, &icons, BROWSER_POINTER);
        break;
    }
    case BROWSER_SELECTED: {
        OpenProjectDialogCallback(kind, nullptr, request, browser);
        // The shown objects belong to the old holder, so the list is emptied before the assignment
        // below deletes that holder. With no path the new holder stays empty and so does the list.
        site.clearObjectList();
        dialog->entries = std::make_unique<PROJECT_ENTRY_LIST>();
        std::string path;
        if (site.getPath(path)) {
            ProjectTypeList models{0x0A02, 0x0A03};
            dialog->entries->read(path.c_str(), models);
            for (OBJECT* entry : dialog->entries->list)
                site.addObject(entry);
        }
        site.layoutObjectList();
        break;
    }
    case BROWSER_RUN: {
        FILE_BROWSER_VALUE chosen;
        // Both an answer of 0 and a pointer that is not null are needed. Nothing chosen, or an
        // entry that no panel could be opened for, refuses the Run.
        const bool found = request(BROWSER_FIRST_OBJECT, browser, &chosen, BROWSER_POINTER) == 0 && chosen.pointer;
        if (!found || !OpenRecognitionForm(static_cast<OBJECT*>(chosen.pointer)))
            site.refuse();
        break;
    }
    case BROWSER_DESTROY:
        // The same order as on a new selection: the list first, then the dialog data, whose
        // deletion also frees the entries.
        site.clearObjectList();
        delete dialog;
        break;
    default:
        break;
    }
    return 0;
}

FILE_BROWSER* OpenRecognitionProjectDialog()
{
    // The callback owns this data and deletes it when it gets BROWSER_DESTROY.
    return OpenFileDialog(&RecognitionProjectDialog, new RECOGNITION_DIALOG);
}

void InstallRecognitionPanels()
{
    SetWorkspaceAction(
        "Recognition project...", [] { OpenRecognitionProjectDialog(); },
        "Lay the model of an earlier project onto the current one and bring its work over");
}
