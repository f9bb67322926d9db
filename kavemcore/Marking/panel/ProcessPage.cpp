/*
 * Builds the Process page of the marking panel and keeps its controls, the process values and the
 * saved record in step. ProcessPageOf creates the page state on first use; BuildProcessPage then
 * fills five step pages, of which ShowStepPage shows one. Controls write numbered values into the
 * panel's PROCESS_VALUES, and OnProcessParameterChanged carries changes back to the controls. The
 * photo and contour functions trace contours from the current view, against a stored background if
 * wanted, and list them as rows. Records are read into a PROCESS_RECORD first and applied
 * afterwards; RemoveParameterListener undoes the registrations made while building.
 */
#include "Marking/panel/ProcessPage.h"
#include "Marking/panel/DrawLinePage.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "Marking/process/ProcessRun.h"
#include "Marking/process/RunChecks.h"
#include "Marking/process/ProcessValues.h"
#include "Marking/programs/StepMethods.h"

#include "Photo/PhotoImage.h"
#include "Photo/ScenePanels.h"
#include "ui/toolkit/ObjectEvents.h"
#include "Photo/PHOTO/PhotoFiles.h"
#include "Photo/ZoomSystem.h"
#include "Photo/PhotoFrameSettings.h"
#include "document/Contour.h"
#include "document/FullBasis.h"
#include "document/DeleteObjects.h"
#include "scan/ImageContours.h"
#include "ui/contours/ContourList.h"
#include "ui/toolkit/Menu.h"
#include "document/RecordInput.h"
#include "glue_vc/Print.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/MainLoop.h"
#include "mainlib/StationState.h"
#include "mainlib/Stream.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/PanelPages.h"
#include "ui/toolkit/TabBar.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/ValueFields.h"
#include "Marking/programs/MethodFiles.h"
#include "Photo/PhotoName.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/ObjectNames.h"
#include "document/OptimizationMethod.h"
#include "Geometry/ImageTracer.h"
#include "mainlib/Events.h"
#include "ui/photo/CameraPanel.h"
#include "ui/toolkit/DisplayControls.h"
#include "ui/toolkit/ObjectCombo.h"
#include "Photo/ObjectDrag.h"
#include "mainlib/MouseChain.h"
#include "mainlib/ScreenOutput.h"
#include "ui/toolkit/DragMouse.h"
#include "ui/toolkit/ListControl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

// The order is the order in the saved record, and ApplyProcessRecord relies on index 7 being
// "modelIntersectType". The record functions also write and size for exactly 11 names, so a change
// here must be made there too. The null ends the loops.
const char* const PROCESS_INT_FIELDS[12] = {
    "photoCount",   "photoRepeat",        "contourCount", "marginLeft",     "marginRight",     "marginTop",
    "marginBottom", "modelIntersectType", "contourLevel", "modelCorrector", "modelSimpleSize", nullptr,
};
// Seven names in record order, closed by a null; the record's tail is written and sized for
// exactly seven.
const char* const PROCESS_REAL_FIELDS[8] = {
    "modelEps", "contourEps", "areaEps", "modelHeight", "modelWidth", "modelPosX", "modelPosY", nullptr,
};

namespace {

constexpr uint32_t kProcessPageDir0 = 0x30726944;  // "Dir0"
// The tags are compared as plain numbers. They differ in the top byte, 0x32, 0x34 and 0x36, so a
// later layout has the greater tag and the reader can select by <= and >=.
constexpr uint32_t kProcessPageMPP2 = 0x3250504D;
constexpr uint32_t kProcessPageMPP4 = 0x3450504D;
constexpr uint32_t kProcessPageMPP6 = 0x3650504D;
constexpr int kProcessPagePart0 = 128;

TOGGLE_BUTTON* ProcessPageBox(MarkingOutPanel* panel, const char* name)
{
    return dynamic_cast<TOGGLE_BUTTON*>(panel->findControl(name));
}

void ProcessPageSetBox(MarkingOutPanel* panel, const char* name, bool on)
{
    if (TOGGLE_BUTTON* b = ProcessPageBox(panel, name)) {
        b->setState(on ? 1 : 0);
        b->redraw();
    }
}

int ProcessPageZoomGet(int id, int* out)
{
    // Returns 0 on success like getValue itself, and 1 without a zoom system, in which case out
    // keeps what the caller put there. The acquired reference is released on the way out.
    COUNTED_CALLBACK_LIST* zoom = AcquireZoomSystem();
    if (!zoom)
        return 1;
    const int r = zoom->getValue(id, PROPERTY_INT, out);
    zoom->release();
    return r;
}

void ProcessPageZoomSet(int id, int v)
{
    // Without a zoom system the value is dropped silently.
    if (COUNTED_CALLBACK_LIST* zoom = AcquireZoomSystem()) {
        zoom->setValue(id, PROPERTY_INT, &v);
        zoom->release();
    }
}

void ProcessPageSetInt(MarkingOutPanel* panel, int id, int v)
{
    panel->processValues()->setValue(id, PROPERTY_INT, &v);
}

void ProcessPageWake()
{
    WAKEUP_EVENTS[WAKE_INPUT].SetEvent();
}

using PROCESS_PAGE_BOX_VALUE = MARKING_PROCESS_PAGE::BOX_VALUE;

// The boxes' value ids: "useProcessPCM" 108, "useProcessModel" 109,
// "useProcessOptimize" 110, "useProcessLine" 111, "useCurrentPhoto" 106,
// "useSuperAlgorithm" 129.
const struct {
    // The order matters: entries 0 to 3 are the step boxes of the top row, 4 is the photo step's
    // box and 5 the optimize step's. The builders address them by index, and ApplyProcessRecord
    // walks the first five.
    const char* name;
    int id;
} kProcessPageBoxValues[6] = {{"useProcessPCM", 108},      {"useProcessModel", 109}, {"useProcessOptimize", 110},
                              {"useProcessLine", 111},     {"useCurrentPhoto", 106}, {"useSuperAlgorithm", 129}};

int ProcessPageBoxOn(void* p)
{
    // The argument points into the page's boxes array, so the page state must live as long as the
    // check boxes do.
    auto* v = static_cast<PROCESS_PAGE_BOX_VALUE*>(p);
    ProcessPageSetInt(v->panel, v->id, 1);
    return 0;
}

int ProcessPageBoxOff(void* p)
{
    auto* v = static_cast<PROCESS_PAGE_BOX_VALUE*>(p);
    ProcessPageSetInt(v->panel, v->id, 0);
    return 0;
}


int ProcessPageRunPressed(void* p)
{
    auto* panel = static_cast<MarkingOutPanel*>(p);
    // One button does both: it stops a run that is going on and starts one otherwise.
    if (ProcessRunning(panel))
        StopProcessRun(panel);
    else
        StartProcessRun(panel);
    return 0;
}

int ProcessPageStopPressed(void* p)
{
    StopProcessRun(static_cast<MarkingOutPanel*>(p));
    return 0;
}

int ProcessPagePauseToggled(void* p)
{
    ToggleProcessPause(static_cast<MarkingOutPanel*>(p));
    return 0;
}

void ProcessPagePhotoRepeatChanged(void* p)
{
    auto* panel = static_cast<MarkingOutPanel*>(p);
    auto* field = dynamic_cast<INT_SLIDER*>(panel->findValueField("photoRepeat"));
    if (!field)
        return;
    int v = field->getValue();
    // A non-zero result means the value was refused. The value still in force is then read back
    // into the field, so the field does not go on showing a number that the run would not use.
    if (panel->processValues()->setValue(114, PROPERTY_INT, &v) != 0 &&
        panel->processValues()->getValue(114, PROPERTY_INT, &v) == 0)
        field->setValue(v);
}

void ProcessPageModelEpsChanged(void* p)
{
    ApplyRealField(static_cast<MarkingOutPanel*>(p), "modelEps", 61);
}

int ProcessPageGetBackground(void* p);
void ProcessPageHolderMenu(MENU* menu, void* p);
int ProcessPageTestPressed(void* p);
int ProcessPageRidPressed(void* p);
int ProcessPageSaveBackground(void* p);
int ProcessPageShowBackground(void* p);
int ProcessPageClearBackground(void* p);

void ProcessPageStepTab(void* p)
{
    auto* panel = static_cast<MarkingOutPanel*>(p);
    MARKING_PROCESS_PAGE* page = ProcessPageOf(panel);
    // Tab indexes count from 1, as ShowStepPage expects.
    ShowStepPage(panel, page->stepBar ? page->stepBar->currentIndex() : 1);
}

// The listener on the process values: (id, 2) after a change.
void OnProcessParameterChanged(void* p, int id, int type)
{
    // Other kinds of notification are ignored; a control is touched only for type 2.
    if (type != 2)
        return;
    auto* panel = static_cast<MarkingOutPanel*>(p);
    PROCESS_VALUES* values = panel->processValues();
    double d = 0;
    int v = 0;
    switch (id) {
    case 59:
    case 61:
        // Every case reads the value back from the store instead of trusting the notification, and
        // a failed read leaves the control as it was.
        if (values->getValue(id, PROPERTY_DOUBLE, &d) == 0)
            if (auto* f = dynamic_cast<NUMBER_EDIT*>(panel->findValueField(id == 59 ? "model2Eps" : "modelEps")))
                f->setValue(d);
        break;
    case 106: case 108: case 109: case 110: case 111:
        // The ids are matched against the table, so a box added there also needs its id among the
        // case labels to follow changes.
        if (values->getValue(id, PROPERTY_INT, &v) == 0)
            for (const auto& b : kProcessPageBoxValues)
                if (b.id == id)
                    ProcessPageSetBox(panel, b.name, v != 0);
        break;
    case 114:
        if (values->getValue(id, PROPERTY_INT, &v) == 0)
            if (auto* f = dynamic_cast<INT_SLIDER*>(panel->findValueField("photoRepeat")))
                f->setValue(v);
        break;
    case 121: {
        const char* text = nullptr;
        if (values->getValue(id, PROPERTY_TEXT, &text) == 0 && text)
            panel->setFieldText("photoObject", text);
        break;
    }
    case 123:
        // One value drives two boxes: 2 checks "usePhotoLoad", 1 checks "usePhotoSave" and
        // anything else clears both, so this path never leaves both checked.
        if (values->getValue(id, PROPERTY_INT, &v) == 0) {
            ProcessPageSetBox(panel, "usePhotoLoad", v == 2);
            ProcessPageSetBox(panel, "usePhotoSave", v == 1);
        }
        break;
    default:
        break;
    }
}

BUTTON* ProcessPageButton(MarkingOutPanel* panel, int x, int y, int w, int h, const char* text, WIDGET_CALLBACK action)
{
    auto* b = new BUTTON(panel->getWindow(), x, y, w, h, nullptr, action, panel);
    if (text)
        b->setText(text);
    // A button made without an action starts disabled; ProcessPageWaiting builds on this.
    if (!action)
        b->enable(false);
    return b;
}

INT_SLIDER* ProcessPageInt(MarkingOutPanel* panel, int x, int y, int width, int low, int high, int value)
{
    auto* f = new INT_SLIDER(panel, x, y, width, 0);
    f->setStandardHeight();
    f->setRange(low, high);
    f->setValue(value);
    return f;
}

NUMBER_EDIT* ProcessPageReal(MarkingOutPanel* panel, int x, int y, int width, double value)
{
    auto* f = new NUMBER_EDIT(panel, x, y, width);
    f->setValueText(value);
    return f;
}

// Registers the object on the step page's list (it was added to the
// Process page by the panel).
void ProcessPageOnStep(MarkingOutPanel* panel, PAGE_CONTROLS* step, Control* c, const char* name)
{
    // addControl registers the name with the panel and puts the control on the page list current
    // at that time. It has to leave that list again, or showing the Process page would show it
    // whatever step is chosen. The name stays known to findControl.
    panel->addControl(c, name);
    if (PAGE_CONTROLS* list = panel->currentPageControls())
        list->remove(c);
    step->addControl(c);
}

void ProcessPageFieldOnStep(MarkingOutPanel* panel, PAGE_CONTROLS* step, EDIT* f, const char* name)
{
    // The same move as in ProcessPageOnStep, for input fields: the name is registered with the
    // panel, while showing and hiding is left to the step's list.
    panel->addValueField(f, name);
    if (PAGE_CONTROLS* list = panel->currentPageControls())
        list->remove(f);
    step->addEdit(f);
}

void ProcessPageLabel(MarkingOutPanel* panel, PAGE_CONTROLS* step, int x, int y, const char* text, const char* name)
{
    ProcessPageOnStep(panel, step, new TEXT_LABEL(panel->getWindow(), x, y, text), name);
}

OBJECT_COMBO* ProcessPageCombo(MarkingOutPanel* panel, PAGE_CONTROLS* step, int x, int y, int width,
                               const char* name, const char* text, OBJECT_COMBO::FILTER filter)
{
    auto* c = new OBJECT_COMBO(panel, x, y, width);
    c->addFilter(filter);
    ProcessPageFieldOnStep(panel, step, c, name);
    // The default text is set only when the field has neither an object nor a text yet, so
    // contents that were there before the page was built are kept.
    if (text && !panel->getFieldObject(name) && panel->fieldText(name).empty())
        panel->setFieldText(name, text);
    panel->bindFieldCombo(name, c);
    return c;
}

// A field's typed text is its text while it holds no object.
using PROCESS_PAGE_TYPED = MARKING_PROCESS_PAGE::TYPED;

void ProcessPageTextTyped(void* p)
{
    auto* t = static_cast<PROCESS_PAGE_TYPED*>(p);
    // The combo is looked up by name at each change. While it holds an object, the text shown is
    // not stored as typed text.
    OBJECT_COMBO* c = t->panel->fieldCombo(t->name);
    if (c && !c->getObject())
        t->panel->setFieldText(t->name, c->getValue().c_str());
}

int ProcessPageCommand(int code)
{
    PostPhotoCommand(code);
    return 0;
}
int ProcessPagePhotoTake(void*) { return ProcessPageCommand(PHOTO_COMMAND_TAKE); }
int ProcessPagePhotoClear(void*) { return ProcessPageCommand(PHOTO_COMMAND_CLEAR); }
int ProcessPagePhotoLoad(void*) { return ProcessPageCommand(PHOTO_COMMAND_LOAD); }
int ProcessPagePhotoSave(void*)
{
    SavePhotoWithPrompt();
    return 0;
}

int ProcessPageEditProgram(void* p)
{
    if (OBJECT_COMBO* c = static_cast<MarkingOutPanel*>(p)->fieldCombo("optimizeProgram"))
        OpenMethodOptions(c);
    return 0;
}

void ProcessPagePhotoEvent(void* key, void*)
{
    // The page, not the panel, is the listener's key. RemoveParameterListener sets page->panel to
    // null, so an event that still comes through then does nothing.
    if (auto* page = static_cast<MARKING_PROCESS_PAGE*>(key); page->panel)
        RefreshPhotoControls(page->panel);
}

int ProcessPageContourSelectOn(void* p)
{
    SelectContourRows(static_cast<MarkingOutPanel*>(p), true);
    return 0;
}

int ProcessPageContourSelectOff(void* p)
{
    SelectContourRows(static_cast<MarkingOutPanel*>(p), false);
    return 0;
}

void ProcessPageUpdateBag(MarkingOutPanel* panel)
{
    auto* bag = dynamic_cast<BUTTON*>(panel->findControl("contourBag"));
    if (!bag)
        return;
    int marked = 0, alive = 0;
    // Rows whose object has gone are not counted but stay in the list, so the indexes of the other
    // rows do not shift. Three rows with one gone and one of the rest marked give "Contours 1/2".
    for (const auto& r : ProcessPageOf(panel)->contours)
        if (r.ref->get()) {
            ++alive;
            marked += r.state & 1;
        }
    char text[48];
    std::snprintf(text, sizeof text, "Contours %i/%i", marked, alive);
    bag->setText(text);
    bag->redraw();
}

}  // namespace

// The contour list as the basis list: a single marked row showing a
// contour replaces the contour chosen before on the current view; when the
// contour has a camera placement, the view is placed by its inverse.
void ChooseBasisContour(MarkingOutPanel* panel)
{
    // Works on the marks as they are now, so every caller changes the rows first. Nothing happens
    // unless exactly one living row is marked and its object is a contour; a marked figure is not
    // enough.
    MARKING_PROCESS_PAGE* page = ProcessPageOf(panel);
    OBJECT* contour = nullptr;
    int marked = 0;
    for (const auto& r : page->contours)
        if (OBJECT* o = r.ref->get(); o && (r.state & 1)) {
            ++marked;
            contour = o;
        }
    if (marked != 1 || !IsContour(contour))
        return;
    SCENE_PANEL* view = AsScenePanel(GetCurrentObject());
    bool changed = false;
    if (view) {
        // The contour chosen before is taken off first, so that repeated choices do not pile up in
        // the view.
        if (OBJECT* previous = page->previousContour->get())
            changed = view->removeObject(previous) != 0;
        if (view->addObject(contour))
            changed = true;
    }
    // Remembered through a reference, so the next choice can remove it if it still exists.
    page->previousContour->set(contour);
    const FULL_BASIS* camera = FindLinkedFullBasis(contour);
    // A zero scale has no inverse and would divide by zero, so such a placement is ignored and the
    // view stays where it is.
    if (BASIS* placement = view ? view->getBasis() : nullptr; camera && placement && camera->placement.scale != 0) {
        const BASIS& c = camera->placement;
        // The inverse has the opposite spin, the reciprocal scale and the shift turned back,
        // scaled and negated. With no rotation, scale 2 and shift (4, 0, 0) the view gets scale
        // 0.5 and shift (-2, 0, 0). The view's own flags are kept.
        const SPIN back = ~c.spin;
        const double scale = 1 / c.scale;
        *placement = BASIS(back, -scale * back(c.shift), scale, placement->flags);
        changed = true;
    }
    // changed can be true only with a view, so the pointer needs no second check.
    if (changed) {
        view->refresh();
        view->updateLayout();
        PostCall(nullptr, nullptr, nullptr);
    }
}

namespace {

void ProcessPageBagToggle(void* p, int index)
{
    auto* panel = static_cast<MarkingOutPanel*>(p);
    auto& rows = ProcessPageOf(panel)->contours;
    // The menu was filled earlier, so the index is checked against the rows of now. The
    // exclusive-or flips the mark in bit 0 and leaves the other state bits, which are saved with
    // the record.
    if (index >= 0 && index < static_cast<int>(rows.size()))
        rows[static_cast<size_t>(index)].state ^= 1;
    ProcessPageUpdateBag(panel);
    ChooseBasisContour(panel);
}

// The list button's list: a row per contour still there, checked when
// marked; a choice flips the mark.
void ProcessPageBagMenu(MENU* menu, void* p)
{
    auto* panel = static_cast<MarkingOutPanel*>(p);
    const auto& rows = ProcessPageOf(panel)->contours;
    // The item's value is the index in the whole list, not its place in the menu. With rows 0, 1
    // and 2 and the object of row 1 gone, the second item carries 2.
    for (size_t i = 0; i < rows.size(); ++i)
        if (OBJECT* o = rows[i].ref->get()) {
            const char* name = GetObjectName(o);
            menu->addCheckValueItem(&ProcessPageBagToggle, p, static_cast<int>(i), name ? name : "",
                                    rows[i].state & 1);
        }
}

int ProcessPageBagPressed(void* p)
{
    ShowPopupMenuAtMouse(&ProcessPageBagMenu, p);
    return 0;
}

// The list button takes the contours and figures of a dragged list.
class PROCESS_PAGE_BAG_BUTTON : public BUTTON {
public:
    PROCESS_PAGE_BAG_BUTTON(MarkingOutPanel* panel, int x, int y, int w, int h)
        : BUTTON(panel->getWindow(), x, y, w, h, nullptr, &ProcessPageBagPressed, panel), panel_(panel)
    {
    }
    int onDrop(WINDOW_MOUSE_EVENT* event) override
    {
        // Only a dragged list is taken; any other object is declined with 0.
        OBJECT* dragged = GetDraggedObject();
        if (!dragged || dragged->getType() != LIST_MODEL_TYPE)
            return 0;
        // The same event serves hovering and dropping. While a button is still down the entries
        // are merely counted to choose the cursor, one for a single object and another for
        // several; with all buttons up the rows are added.
        const bool released = (event->buttons & MOUSE_ANY_DOWN) == 0;
        const int taken = DropOnContourList(panel_, static_cast<LIST_MODEL*>(dragged), released);
        if (!released && taken)
            SetMouseCursor(GetDropCursor(taken > 1 ? 1 : 0));
        return taken ? 1 : 0;
    }

private:
    MarkingOutPanel* panel_;
};

// A button whose action waits for a part the system does not have yet.
BUTTON* ProcessPageWaiting(MarkingOutPanel* panel, int x, int y, int w, int h, const char* text, const char* tip)
{
    // A null action leaves the button disabled. ConnectSpecialRunButtons later gives "runSpecial",
    // "runAppraiser" and "optimizeProgramLoad" their actions.
    BUTTON* b = ProcessPageButton(panel, x, y, w, h, text, nullptr);
    b->tipText = tip;
    return b;
}

// The indicator: a plain 16 x 16 control of one colour.
class PROCESS_PAGE_INDICATOR : public BITMAP_CONTROL {
public:
    PROCESS_PAGE_INDICATOR(DesktopWindow* w, int x, int y) : BITMAP_CONTROL(w, x, y, 16, 16) { setLook(nullptr); }
};

// The run's status: a label as wide as its place (x 100 to 247) whatever
// its text and no lower than the row's buttons (y 285), so that a redraw
// paints over a longer text before it and a long text is cut before the
// panel's frame.
class PROCESS_STATUS_LABEL : public TEXT_LABEL {
public:
    explicit PROCESS_STATUS_LABEL(DesktopWindow* w) : TEXT_LABEL(w, 100, 270, "") { measure(); }
    // The width and height asked for are ignored and worked out from the fixed right and bottom
    // edges. At x 100 and y 270 this gives 148 by 16, edges included.
    void setBounds(int x, int y, int, int) override { TEXT_LABEL::setBounds(x, y, kRight + 1 - x, kBottom + 1 - y); }

private:
    static constexpr int kRight = 247, kBottom = 285;
};

}  // namespace

void SetProcessStatus(MarkingOutPanel* panel, const char* text)
{
    if (auto* label = dynamic_cast<TEXT_LABEL*>(panel->findControl("processStatus"))) {
        // A null text clears the status, and anything beyond 400 characters is cut off.
        std::string t = text ? text : "";
        if (t.size() > 400)
            t.resize(400);
        label->setText(t.c_str());
        label->redraw();
    }
}

// The three references exist from the start and are merely empty, so the rest of the code tests
// what get returns and not the pointers.
MARKING_PROCESS_PAGE::MARKING_PROCESS_PAGE()
        : background(std::make_unique<PHOTO_IMAGE>()), previousContour(new OBJECT_REF(nullptr)),
          lastTestContour(new OBJECT_REF(nullptr)), baseContour(new OBJECT_REF(nullptr))
{
}

MARKING_PROCESS_PAGE::~MARKING_PROCESS_PAGE()
{
    // The step lists are still null if the page was never built; deleting null does nothing.
    for (PAGE_CONTROLS* s : steps)
        delete s;
    delete unplaced;
    DeleteDrawLinePage(drawLine);
    background.reset();  // before the contour references
    for (ROW& r : contours)
        delete r.ref;
    delete previousContour;
    delete lastTestContour;
    delete baseContour;
}

MARKING_PROCESS_PAGE* ProcessPageOf(MarkingOutPanel* panel)
{
    // Created on first use, so callers get a page even before BuildProcessPage has run.
    // RefreshStepPages and RemoveParameterListener read panel->processPage directly instead, so
    // that they do not create one.
    if (!panel->processPage)
        panel->processPage = std::make_unique<MARKING_PROCESS_PAGE>();
    return panel->processPage.get();
}

namespace {

// The top row: step boxes, status, holder and run.
void ProcessPageBuildTopRow(MarkingOutPanel* panel, MARKING_PROCESS_PAGE* page, DesktopWindow* w, int pageIndex)
{
    const int topY[4] = {46, 76, 97, 118};
    static const char* const kStepTips[4] = {"Run the photo and contour step", "Run the model-building step",
                                             "Run the optimization-program step", "Run the laser-line step"};
    // The first four entries of the value table belong here; each box hands its own boxes entry to
    // the on and off callbacks.
    for (int i = 0; i < 4; ++i) {
        auto* box = new SMALL_CHECK_BOX(w, 8, topY[i], &ProcessPageBoxOn, &ProcessPageBoxOff, &page->boxes[i]);
        box->tipText = kStepTips[i];
        panel->addControl(box, kProcessPageBoxValues[i].name);
    }
    panel->selectPage(0);  // the run controls belong to no page
    auto* status = new PROCESS_STATUS_LABEL(w);
    panel->addControl(status, "processStatus");
    auto* holder = ProcessPageButton(panel, 74, 266, 24, 20, nullptr, nullptr);
    holder->setPictureFile("System\\HolderCtrl.bmp", 0, 0, 0);
    holder->tipText = "Holder (right button: holder menu)";
    holder->setContextMenu(&ProcessPageHolderMenu);
    panel->addControl(holder, "holderControl");
    auto* run = ProcessPageButton(panel, 8, 266, 64, 20, "Run", &ProcessPageRunPressed);
    run->tipText = "Run the checked steps of the process";
    panel->addControl(run, "processRun");
    // Back to the Process page, so that the controls created after this are listed on it again.
    panel->selectPage(pageIndex);
}

// The step tab bar and its pages.
void ProcessPageBuildStepBar(MarkingOutPanel* panel, MARKING_PROCESS_PAGE* page, DesktopWindow* w)
{
    page->stepBar = new TAB_BAR(w, 8, 222, 240, 20);
    static const char* const kSteps[5] = {"Photo", "Contour", "Line", "Model", "Optimize"};
    for (const char* s : kSteps)
        page->stepBar->addTab(s, &ProcessPageStepTab, panel);
    page->stepBar->minTabWidth = 0;
    page->stepBar->layout(true);
    panel->addControl(page->stepBar, "#stepTabs");
    // Each step list is nested in the Process page's list, so it follows the page when that is
    // shown or hidden. The pointers are taken by reference to fill the array; MARKING_PROCESS_PAGE
    // deletes the lists.
    for (PAGE_CONTROLS*& s : page->steps) {
        s = new PAGE_CONTROLS;
        if (PAGE_CONTROLS* list = panel->currentPageControls())
            list->addNested(s);
    }
    // Holds boxes that must be findable by name but are never to be seen; RefreshStepPages hides
    // it each time.
    page->unplaced = new PAGE_CONTROLS;
    if (PAGE_CONTROLS* list = panel->currentPageControls())
        list->addNested(page->unplaced);
}

// The photo step.
void ProcessPageBuildPhotoStep(MarkingOutPanel* panel, MARKING_PROCESS_PAGE* page, DesktopWindow* w)
{
    PAGE_CONTROLS* photo = page->steps[0];
    ProcessPageCombo(panel, photo, 106, 32, 96, "photoObject", "Ph%03i.mmd", nullptr);
    ProcessPageFieldOnStep(panel, photo, ProcessPageInt(panel, 204, 32, 28, 1, 18000, 1), "photoCount");
    ProcessPageOnStep(panel, photo, new CHECK_BOX(w, 106, 55, nullptr, nullptr, panel, "Read"), "usePhotoLoad");
    ProcessPageOnStep(panel, photo, new CHECK_BOX(w, 106, 75, nullptr, nullptr, panel, "Write"), "usePhotoSave");
    INT_SLIDER* repeat = ProcessPageInt(panel, 106, 118, 48, 1, 18000, 32);
    // The callback is connected after ProcessPageInt has set the starting value, so building the
    // field does not run it.
    repeat->setCallback(&ProcessPagePhotoRepeatChanged, panel);
    ProcessPageFieldOnStep(panel, photo, repeat, "photoRepeat");
    ProcessPageLabel(panel, photo, 106, 98, "Repeat", "s_PhotoRepeat");
    ProcessPageOnStep(panel, photo, new IMAGE_VIEW(w, 180, 53, 7), "currentPicture");
    ProcessPageOnStep(panel, photo,
                      new CHECK_BOX(w, 180, 122, &ProcessPageBoxOn, &ProcessPageBoxOff, &page->boxes[4], "View"),
                      "useCurrentPhoto");
    const struct {
        const char* name;
        int y;
        const char* text;
        const char* picture;
    } toggles[3] = {{"cameraState", 140, "Camera", "System\\Camera.bmp"},
                    {"rearLight", 160, "Rear", "System\\Rear.bmp"},
                    {"frontLight", 180, "Front", "System\\Front.bmp"}};
    for (const auto& t : toggles) {
        // The row's y position tells the camera button from the two light buttons, so moving that
        // row means changing this number as well.
        const bool camera = t.y == 140;
        // The same callback serves both directions because it toggles. The button starts in the
        // state the camera switch has now.
        auto* b = new TOGGLE_BUTTON(w, camera && CameraSwitch() ? 1 : 0, 8, t.y, 96, 20,
                                    camera ? &ToggleCameraOverlay : nullptr, camera ? &ToggleCameraOverlay : nullptr,
                                    panel);
        b->setPictureFile(t.picture, 0, 0, 0);
        b->setText(t.text);
        if (!camera) {
            // The station has no light state to set yet.
            b->enable(false);
            b->tipText = "Station lights: not available";
        }
        ProcessPageOnStep(panel, photo, b, t.name);
    }
    // This field has no default text; RefreshPhotoControls fills it with the name object linked to
    // the current photo.
    auto* photoName = new OBJECT_COMBO(panel, 106, 140, 142);
    ProcessPageFieldOnStep(panel, photo, photoName, "photoNameObject");
    const struct {
        const char* name;
        int x, y;
        const char* text;
        const char* picture;
        WIDGET_CALLBACK action;
    } camera[4] = {{"photoSnapshot", 106, 160, "Photo", "System\\Photo.bmp", &ProcessPagePhotoTake},
                   {"clearPhoto", 106, 180, "Clear", "System\\Clear.bmp", &ProcessPagePhotoClear},
                   {"photoSave", 177, 160, "Save", "System\\Disksave.bmp", &ProcessPagePhotoSave},
                   {"photoLoad", 177, 180, "Load", "System\\Diskload.bmp", &ProcessPagePhotoLoad}};
    for (const auto& c : camera) {
        BUTTON* b = ProcessPageButton(panel, c.x, c.y, 71, 20, nullptr, c.action);
        b->setPictureFile(c.picture, 0, 0, 0);
        b->setText(c.text);
        ProcessPageOnStep(panel, photo, b, c.name);
    }
}

// The contour step.
void ProcessPageBuildContourStep(MarkingOutPanel* panel, MARKING_PROCESS_PAGE* page, DesktopWindow* w)
{
    PAGE_CONTROLS* contour = page->steps[1];
    ProcessPageCombo(panel, contour, 106, 32, 96, "contourObject", "Contour.%03i", nullptr);
    ProcessPageFieldOnStep(panel, contour, ProcessPageInt(panel, 204, 32, 28, 1, 999, 1), "contourCount");
    ProcessPageOnStep(panel, contour, new PROCESS_PAGE_INDICATOR(w, 8, 162), "backgroundIndicator");
    ProcessPageOnStep(panel, contour, ProcessPageButton(panel, 26, 160, 76, 20, "Get bkg", &ProcessPageGetBackground),
                      "GetBackGround");
    ProcessPageOnStep(panel, contour, ProcessPageButton(panel, 8, 180, 94, 20, "Save bkg", &ProcessPageSaveBackground),
                      "SaveBackGround");
    ProcessPageOnStep(panel, contour, ProcessPageButton(panel, 106, 160, 96, 20, "Show bkg", &ProcessPageShowBackground),
                      "SetBackGround");
    ProcessPageOnStep(panel, contour,
                      ProcessPageButton(panel, 106, 180, 96, 20, "Clear bkg", &ProcessPageClearBackground),
                      "ClearBackGround");
    // The level starts at 150; ProcessPageThreshold reads this field when a contour is traced.
    ProcessPageFieldOnStep(panel, contour, ProcessPageInt(panel, 56, 139, 30, 1, 1000, 150), "contourLevel");
    ProcessPageLabel(panel, contour, 8, 141, "Level", "s_contourLevel");
    BUTTON* bag = new PROCESS_PAGE_BAG_BUTTON(panel, 106, 139, 124, 20);
    bag->setText("Contours 0/0");
    bag->tipText = "The page's contours: a choice marks or unmarks one";
    ProcessPageOnStep(panel, contour, bag, "contourBag");
    auto* select = new TOGGLE_BUTTON(w, 0, 230, 139, 18, 20, &ProcessPageContourSelectOn,
                                     &ProcessPageContourSelectOff, panel);
    select->tipText = "Mark all contours / none";
    ProcessPageOnStep(panel, contour, select, "contourSelect");
    ProcessPageOnStep(panel, contour, ProcessPageButton(panel, 204, 160, 44, 20, "Test", &ProcessPageTestPressed),
                      "contourTest");
    ProcessPageOnStep(panel, contour, ProcessPageButton(panel, 204, 180, 44, 20, "Rid", &ProcessPageRidPressed),
                      "contourRid");
}

// The model step.
void ProcessPageBuildModelStep(MarkingOutPanel* panel, MARKING_PROCESS_PAGE* page, DesktopWindow* w)
{
    PAGE_CONTROLS* model = page->steps[3];
    ProcessPageCombo(panel, model, 158, 32, 90, "simpleObject", "Simple", &IsFigure);
    ProcessPageCombo(panel, model, 158, 53, 90, "modelObject", "Fragment", &IsFigure);
    ProcessPageCombo(panel, model, 158, 74, 90, "model3Object", nullptr, &IsFigure);
    ProcessPageLabel(panel, model, 106, 34, "Model 1", "s_simpleModel");
    ProcessPageLabel(panel, model, 106, 55, "Model 2", "s_modelObject");
    ProcessPageLabel(panel, model, 106, 76, "Model 3", "s_model3Object");
    NUMBER_EDIT* eps = ProcessPageReal(panel, 204, 95, 44, 4.0);
    // Connected after the starting value is in, so the field does not report it. BuildProcessPage
    // brings field and value 61 together later with ApplyRealField.
    eps->setChangeCallback(&ProcessPageModelEpsChanged, panel);
    ProcessPageFieldOnStep(panel, model, eps, "modelEps");
    ProcessPageLabel(panel, model, 106, 97, "Precision", "s_modelEps");
    ProcessPageOnStep(panel, model, new CHECK_BOX(w, 106, 118, nullptr, nullptr, panel, "Convex model"),
                      "useConvexMethods");
    ProcessPageFieldOnStep(panel, model, ProcessPageInt(panel, 204, 140, 28, 2, 18000, 2), "modelSimpleSize");
    ProcessPageLabel(panel, model, 106, 142, "Simple", "s_modelSimpleSize");
    auto* corrector = new LIST_SLIDER(panel, 158, 160, 74, 0);
    static const char* const kCorrectors[4] = {"None", "Automatic", "Handle", "Holder"};
    corrector->setItems(kCorrectors, 0, 3);
    corrector->setValue(0);
    ProcessPageFieldOnStep(panel, model, corrector, "modelCorrector");
    ProcessPageLabel(panel, model, 106, 162, "Correct", "s_correct");
    ProcessPageOnStep(panel, model, new CHECK_BOX(w, 106, 182, nullptr, nullptr, panel, "Large model"),
                      "useLargeModel");
    ProcessPageOnStep(panel, model,
                      ProcessPageWaiting(panel, 204, 180, 44, 20, "...", "Large-object scanning settings: not available"),
                      "largeModelUI");
    const struct {
        const char* name;
        int x, y;
        double value;
    } reals[4] = {{"modelHeight", 56, 138, 3.0}, {"modelWidth", 56, 160, 0.5}, {"modelPosX", 8, 182, 0},
                  {"modelPosY", 56, 182, 0}};
    for (const auto& r : reals)
        ProcessPageFieldOnStep(panel, model, ProcessPageReal(panel, r.x, r.y, 44, r.value), r.name);
    ProcessPageLabel(panel, model, 8, 140, "Height", "s_modelHeight");
    ProcessPageLabel(panel, model, 8, 162, "Width", "s_modelWidth");
}

// The optimize step.
void ProcessPageBuildOptimizeStep(MarkingOutPanel* panel, MARKING_PROCESS_PAGE* page, DesktopWindow* w)
{
    PAGE_CONTROLS* optimize = page->steps[4];
    ProcessPageCombo(panel, optimize, 184, 32, 64, "optimizeDiamond1", "Diam 1", &IsDiamondStorage);
    ProcessPageCombo(panel, optimize, 184, 53, 64, "optimizeDiamond2", "Diam 2", &IsDiamondStorage);
    ProcessPageCombo(panel, optimize, 106, 94, 120, "optimizeProgram", "Program", &IsFullOptimizationMethod);
    BUTTON* edit = ProcessPageButton(panel, 228, 94, 20, 20, "...", &ProcessPageEditProgram);
    edit->tipText = "The program's options";
    ProcessPageOnStep(panel, optimize, edit, "optimizeProgramPanel");
    ProcessPageOnStep(panel, optimize,
                      ProcessPageWaiting(panel, 184, 74, 64, 20, "Load", "Loading a program: not available"),
                      "optimizeProgramLoad");
    ProcessPageOnStep(panel, optimize,
                      ProcessPageWaiting(panel, 74, 160, 64, 20, "Special", "Special runs: not available"),
                      "runSpecial");
    ProcessPageOnStep(panel, optimize,
                      ProcessPageWaiting(panel, 74, 180, 64, 20, "Appraise", "Appraisal runs: not available"),
                      "runAppraiser");
    for (const auto& [name, y] : {std::pair<const char*, int>{"specialProgram", 160}, {"appraiserProgram", 180}}) {
        // These two combos are registered as value fields but not bound as object fields, unlike
        // those of ProcessPageCombo. RunSpecialProgram accordingly finds "specialProgram" through
        // findValueField.
        auto* c = new OBJECT_COMBO(panel, 140, y, 108);
        c->addFilter(&IsOptimizationMethod);
        ProcessPageFieldOnStep(panel, optimize, c, name);
    }
    ProcessPageLabel(panel, optimize, 106, 34, "Diamond 1", "s_optimizeDiamond1");
    ProcessPageLabel(panel, optimize, 106, 55, "Diamond 2", "s_optimizeDiamond2");
    ProcessPageLabel(panel, optimize, 106, 76, "Program", "s_optimizeProgram");
    ProcessPageOnStep(panel, optimize,
                      new CHECK_BOX(w, 106, 116, &ProcessPageBoxOn, &ProcessPageBoxOff, &page->boxes[5], "Algorithm"),
                      "useSuperAlgorithm");
    auto* pause = new TOGGLE_BUTTON(w, 0, 8, 160, 64, 20, &ProcessPagePauseToggled, &ProcessPagePauseToggled, panel);
    pause->setText("Pause");
    pause->enable(false);
    ProcessPageOnStep(panel, optimize, pause, "processPause");
    BUTTON* stop = ProcessPageButton(panel, 8, 180, 64, 20, "Stop", &ProcessPageStopPressed);
    stop->enable(false);
    ProcessPageOnStep(panel, optimize, stop, "processStop");
}

}  // namespace
void BuildProcessPage(MarkingOutPanel* panel, int pageIndex)
{
    MARKING_PROCESS_PAGE* page = ProcessPageOf(panel);
    DesktopWindow* w = panel->getWindow();
    // Filled before any control is made, as the check boxes are given the addresses of these
    // entries.
    for (int i = 0; i < 6; ++i)
        page->boxes[i] = {panel, kProcessPageBoxValues[i].id};
    ProcessPageBuildTopRow(panel, page, w, pageIndex);
    ProcessPageBuildStepBar(panel, page, w);
    ProcessPageBuildPhotoStep(panel, page, w);
    ProcessPageBuildContourStep(panel, page, w);
    // Line: the line step's settings are the line device's; the page holds
    // its step box.
    PAGE_CONTROLS* line = page->steps[2];
    ProcessPageLabel(panel, line, 106, 34, "Lines", "s_lineStep");
    // The line page adds its controls to the same step list; what it returns is kept for
    // DeleteDrawLinePage.
    page->drawLine = BuildDrawLinePage(panel, line);
    ProcessPageBuildModelStep(panel, page, w);
    ProcessPageBuildOptimizeStep(panel, page, w);

    // Step boxes that no page shows (scripts and the run read them).
    for (int i = 0; STEP_BOX_NAMES[i]; ++i)
        if (!panel->findControl(STEP_BOX_NAMES[i]))
            ProcessPageOnStep(panel, page->unplaced, new SMALL_CHECK_BOX(w, 8, 200, nullptr, nullptr, panel),
                              STEP_BOX_NAMES[i]);
    // Adding a control does not hide it, so the list is hidden as a whole once it is filled.
    page->unplaced->hideAll();

    // Typed texts of the object fields.
    for (int i = 0; i < MarkingOutPanel::kObjectFieldCount; ++i)
        if (OBJECT_COMBO* c = panel->fieldCombo(MarkingOutPanel::kObjectFieldNames[i])) {
            // The callback keeps the address of this entry, which is why the typed records are
            // stored in the page and not on the stack.
            page->typed[i] = {panel, MarkingOutPanel::kObjectFieldNames[i]};
            c->setCallback(&ProcessPageTextTyped, &page->typed[i]);
        }
    // Set together with the three event listeners: a non-null panel tells RemoveParameterListener
    // that they have to be taken off.
    page->panel = panel;
    AddEventListener(EVENT_CURRENT_OBJECT, page, &ProcessPagePhotoEvent);
    AddEventListener(0x1F02, page, &ProcessPagePhotoEvent);
    AddEventListener(EVENT_CAMERA_SWITCHED, page, &ProcessPagePhotoEvent);

    // The precision field and its value agree from the start (a load sets
    // the value from the field).
    ApplyRealField(panel, "modelEps", 61);
    // The holder kind's derived settings as a load leaves them.
    int kind = 0;
    if (panel->processValues()->getValue(100, PROPERTY_INT, &kind) == 0)
        panel->processValues()->setValue(100, PROPERTY_INT, &kind);
    // The listener joins after the starting values have been written, so those writes do not pass
    // through it. The listening flag records that it must be removed.
    panel->processValues()->advise(&OnProcessParameterChanged, panel);
    page->listening = true;
    UpdateBackgroundIndicator(panel, false);
    ShowStepPage(panel, 1);
    ApplyDrawLineMode(panel);
    LoadDrawLineTemplates(panel);
}

void ShowStepPage(MarkingOutPanel* panel, int k)
{
    MARKING_PROCESS_PAGE* page = ProcessPageOf(panel);
    // Steps count from 1 to 5. Any other number, such as a 0 or 6 from a record, falls back to the
    // first step.
    page->stepPage = k >= 1 && k <= 5 ? k : 1;
    // stepPage is already set at this point, so if selecting the tab leads back here through
    // ProcessPageStepTab, the indexes agree and the call goes no deeper.
    if (page->stepBar && page->stepBar->currentIndex() != page->stepPage)
        page->stepBar->selectIndex(page->stepPage);
    RefreshStepPages(panel);
}

void RefreshStepPages(MarkingOutPanel* panel)
{
    // Does nothing before the page is built: without a first step list there is nothing to show or
    // hide.
    MARKING_PROCESS_PAGE* page = panel->processPage.get();
    if (!page || !page->steps[0])
        return;
    // The other steps are hidden before the chosen one is shown, because their controls occupy the
    // same area of the panel. The array counts from 0 and stepPage from 1.
    for (int i = 0; i < 5; ++i)
        if (i + 1 != page->stepPage)
            page->steps[i]->hideAll();
    page->unplaced->hideAll();
    page->steps[page->stepPage - 1]->showAll();
}

void RemoveParameterListener(MarkingOutPanel* panel)
{
    MARKING_PROCESS_PAGE* page = panel->processPage.get();
    StopDrawLinePage(panel);
    // The flag and the panel pointer are cleared as the listeners go, so a second call finds
    // nothing to remove. It has to run while the panel's process values still exist.
    if (page && page->listening) {
        panel->processValues()->unadvise(&OnProcessParameterChanged, panel);
        page->listening = false;
    }
    if (page && page->panel) {
        RemoveEventListener(EVENT_CURRENT_OBJECT, page);
        RemoveEventListener(0x1F02, page);
        RemoveEventListener(EVENT_CAMERA_SWITCHED, page);
        page->panel = nullptr;
    }
}

void ApplyRealField(MarkingOutPanel* panel, const char* name, int id)
{
    auto* f = dynamic_cast<NUMBER_EDIT*>(panel->findValueField(name));
    if (!f)
        return;
    double v = f->getValue();
    // Works in both directions: the field's number is offered to the value, and if it is refused
    // the number in force goes back into the field. A failed read leaves the field alone.
    if (panel->processValues()->setValue(id, PROPERTY_DOUBLE, &v) != 0 &&
        panel->processValues()->getValue(id, PROPERTY_DOUBLE, &v) == 0)
        f->setValue(v);
}

void UpdateBackgroundIndicator(MarkingOutPanel* panel, bool redraw)
{
    auto* c = dynamic_cast<BITMAP_CONTROL*>(panel->findControl("backgroundIndicator"));
    if (!c)
        return;
    const PHOTO_IMAGE* b = ProcessPageOf(panel)->background.get();
    // Red while the background has no pixels, green once it has some. Both colours are set alike,
    // so the square is plain.
    const int index = b->width * b->height <= 0 ? NearestPaletteIndex(255, 0, 0) : NearestPaletteIndex(0, 255, 0);
    c->setColors(index, index);
    if (redraw)
        c->redraw();
}

namespace {

SCENE_PANEL* ProcessPageView()
{
    return AsScenePanel(GetCurrentObject());
}

PHOTO_IMAGE* ProcessPageViewImage()
{
    SCENE_PANEL* view = ProcessPageView();
    OBJECT* image = view ? view->getPicture() : nullptr;
    // A view may show another kind of picture; only a photo image is returned, so callers can copy
    // pixels without a further check.
    return image && image->getType() == PHOTO_IMAGE_TYPE ? static_cast<PHOTO_IMAGE*>(image) : nullptr;
}

int ProcessPageGetBackground(void* p)
{
    auto* panel = static_cast<MarkingOutPanel*>(p);
    if (PHOTO_IMAGE* image = ProcessPageViewImage()) {
        // Value 80 is set along with the copy, since ProcessPageThreshold uses the background only
        // while it is on. Without a photo in view the earlier background and the value stay
        // unchanged.
        CopyPhotoImage(ProcessPageOf(panel)->background.get(), image);
        ProcessPageSetInt(panel, 80, 1);
    }
    UpdateBackgroundIndicator(panel, true);
    return 0;
}

// The name of the zoom system's value 12 (the background file), or empty.
std::string ProcessPageBackgroundFile()
{
    COUNTED_CALLBACK_LIST* zoom = AcquireZoomSystem();
    if (!zoom)
        return {};
    const char* text = nullptr;
    std::string name;
    // The text is copied while the zoom system is still held; the pointer is not used after
    // release.
    if (zoom->getValue(12, PROPERTY_TEXT, &text) == 0 && text)
        name = text;
    zoom->release();
    return name;
}

int ProcessPageSaveBackground(void* p)
{
    auto* panel = static_cast<MarkingOutPanel*>(p);
    const std::string name = ProcessPageBackgroundFile();
    // No file name and a failed write give the same message, and the background in memory is kept
    // in both cases.
    if (name.empty() || !WritePhotoBitmap(name.c_str(), ProcessPageOf(panel)->background.get()))
        GetPrintFunction()("Can not save photo.\n");
    UpdateBackgroundIndicator(panel, true);
    return 0;
}

int ProcessPageShowBackground(void* p)
{
    auto* panel = static_cast<MarkingOutPanel*>(p);
    if (PHOTO_IMAGE* image = ProcessPageViewImage()) {
        // The background is written into the view's own image, so it takes the place of the photo
        // shown there instead of lying over it.
        CopyPhotoImage(image, ProcessPageOf(panel)->background.get());
        ProcessPageView()->refresh();
    }
    ProcessPageWake();
    return 0;
}

int ProcessPageClearBackground(void* p)
{
    auto* panel = static_cast<MarkingOutPanel*>(p);
    // Value 80 is left as it is. An image of 0 by 0 no longer has the size of a real photo, so
    // ProcessPageThreshold goes back to the constant level by itself.
    ProcessPageOf(panel)->background->resize(0, 0);
    UpdateBackgroundIndicator(panel, true);
    return 0;
}

// ---- Holder menu ----

void ProcessPageSelectHolder(void* p, int index)
{
    SelectHolderPosition(static_cast<MarkingOutPanel*>(p), index);
}

void ProcessPageHolderKind(void* p, int kind)
{
    SetHolderKind(static_cast<MarkingOutPanel*>(p), kind);
}

void ProcessPageHolderList(MENU* menu, void* p)
{
    // -1 stands for out of the holder. The position is asked for only when value 63 says the
    // holder is in use, and a failed read counts as -1, so one of the items can still be checked.
    int inUse = 0, current = -1;
    if (ProcessPageZoomGet(63, &inUse) == 0 && inUse != 0 && ProcessPageZoomGet(52, &current) != 0)
        current = -1;
    if (inUse == 0)
        current = -1;
    menu->addCheckValueItem(&ProcessPageSelectHolder, p, -1, "Out of holder", current == -1 ? 1 : 0);
    menu->addSeparator();
    COUNTED_CALLBACK_LIST* zoom = AcquireZoomSystem();
    if (!zoom)
        return;
    // The number of positions is not known beforehand: records are asked for by index until one is
    // refused, with 1000 as the upper bound. Each record states its own size and index going in
    // and carries the name coming out.
    for (int i = 0; i < 1000; ++i) {
        HOLDER_INDEX_RECORD record{static_cast<int32_t>(sizeof(HOLDER_INDEX_RECORD)), i, nullptr, nullptr};
        if (zoom->getValue(86, PROPERTY_POINTER, &record) != 0)
            break;
        menu->addCheckValueItem(&ProcessPageSelectHolder, p, i, record.name ? record.name : "", current == i ? 1 : 0);
    }
    zoom->release();
}

void ProcessPageHolderMenu(MENU* menu, void* p)
{
    auto* panel = static_cast<MarkingOutPanel*>(p);
    menu->addSubmenu(&ProcessPageHolderList, p, "Select holder", 0);
    menu->addSeparator();
    // The -2 is no position but a request that SelectHolderPosition handles apart from the others.
    menu->addValueItem(&ProcessPageSelectHolder, p, -2, "Update green frame", 0);
    menu->addSeparator();
    int kind = -1;
    // If the kind cannot be read, -1 leaves both kinds unchecked.
    if (panel->processValues()->getValue(100, PROPERTY_INT, &kind) != 0)
        kind = -1;
    menu->addCheckValueItem(&ProcessPageHolderKind, p, 0, "Rough Diamond", kind == 0 ? 1 : 0);
    menu->addCheckValueItem(&ProcessPageHolderKind, p, 1, "Semipolished Diamond", kind == 1 ? 1 : 0);
    menu->addItem(nullptr, nullptr, "(n/a) Polished Diamond", MENU_ITEM_DISABLED);
}

// ---- Contour test ----

int gProcessPageTestNumber = 0;  // counts for the program's lifetime

void ProcessPageTestOnView(void* data)
{
    auto* ref = static_cast<OBJECT_REF*>(data);
    // This runs as a posted call, so the panel is looked up again through its reference and may
    // have gone by then.
    OBJECT* p = ref->get();
    if (!IsMarkingPanel(p))
        return;
    SCENE_PANEL* view = ProcessPageView();
    if (CONTOUR* contour = BuildContourFromPhoto(static_cast<MarkingOutPanel*>(p), view, true); contour && view) {
        view->addObject(contour);
        view->refresh();
    }
}

int ProcessPageTestPressed(void* p)
{
    // The work is posted instead of done in the click, and the panel travels as a reference, not
    // as a plain pointer.
    PostCallEx(&ProcessPageTestOnView, nullptr, new OBJECT_REF(static_cast<MarkingOutPanel*>(p)), 1);
    return 0;
}

void ProcessPageRidOne(void* data)
{
    // The contour may have been deleted between the press and this posted call; the reference is
    // then empty and nothing is done.
    if (OBJECT* contour = static_cast<OBJECT_REF*>(data)->get()) {
        OBJECT link;  // deleted through a temporary link
        LinkObjects(&link, contour);
        DeleteObject(&link);
    }
}

int ProcessPageRidPressed(void* p)
{
    // Only the test contour made last is meant; without one the press has no effect.
    if (OBJECT* contour = ProcessPageOf(static_cast<MarkingOutPanel*>(p))->lastTestContour->get())
        PostCallEx(&ProcessPageRidOne, nullptr, new OBJECT_REF(contour), 1);
    return 0;
}

}  // namespace

namespace {

// The level against the photo with the background taken off: a pixel p
// over background b counts as 255 - (b - p), so the threshold on p is
// level + b - 255.
class PROCESS_PAGE_BACKGROUND_THRESHOLD final : public CONTOUR_THRESHOLD {
public:
    PROCESS_PAGE_BACKGROUND_THRESHOLD(const PHOTO_IMAGE& background, int level)
        : background_(background), level_(level)
    {
    }
    // With level 200 and a background of 220 the threshold is 200 + 220 - 255 = 165. A pixel of
    // 165 counts as 255 - (220 - 165) = 200, which is exactly the level. Over a white background
    // of 255 the threshold is the level itself.
    int threshold(int x, int y) override { return level_ + background_.getPixel(x, y) - 255; }
    int threshold2(int x, int y) override { return 2 * threshold(x, y); }
    double gradientWeight() override { return 0.0; }
    void correct(const OBJECT*) override {}

private:
    // A reference, not a copy: the page's background must stay alive and unchanged in size while
    // the threshold is used. The tracing functions keep the threshold as a local and drop it on
    // return.
    const PHOTO_IMAGE& background_;
    int level_;
};

// The traced data moves into the target; the new contour goes.
CONTOUR* ProcessPageIntoTarget(CONTOUR* made, CONTOUR* target)
{
    // The target object itself stays, with its identity and name, so whatever refers to it sees
    // the new outline. The large members are moved, which leaves made without them; it is used for
    // little more than its basis afterwards.
    target->halfSize = made->halfSize;
    target->zoom = made->zoom;
    target->status = made->status;
    target->contourFlags = made->contourFlags;
    target->points = std::move(made->points);
    target->sourceFactor = made->sourceFactor;
    std::copy(made->frame, made->frame + 4, target->frame);
    target->subpixel = std::move(made->subpixel);
    target->edgeValue = made->edgeValue;
    target->edgeFactor = made->edgeFactor;
    target->edgeOffset = made->edgeOffset;
    // The old bases are unlinked first, so the target ends up with the new one alone. The link
    // must be made before made is deleted, so that the basis is held by the target when its first
    // holder goes. Without a new basis the old link stays.
    if (FULL_BASIS* basis = made->basis()) {
        UnlinkFullBases(target);
        LinkObjects(target, basis);
    }
    delete made;
    return target;
}

}  // namespace

CONTOUR* BuildContourFromPhoto(MarkingOutPanel* panel, SCENE_PANEL* view, bool named, CONTOUR* target)
{
    // No view given means the current scene panel. If there is none either, a null picture goes on
    // and the result is null.
    if (!view)
        view = ProcessPageView();
    return BuildContourFromImage(panel, view ? view->getPicture() : nullptr, named, target);
}

namespace {

// The photo image of the picture, or null.
PHOTO_IMAGE* ProcessPagePhoto(OBJECT* picture)
{
    return picture && picture->getType() == PHOTO_IMAGE_TYPE ? static_cast<PHOTO_IMAGE*>(picture) : nullptr;
}

// The page's threshold for the image: the "contourLevel" (100 without the
// field), against the background image when process value 80 is set and
// the background has the photo's size.
std::unique_ptr<CONTOUR_THRESHOLD> ProcessPageThreshold(MarkingOutPanel* panel, const PHOTO_IMAGE& image)
{
    INT_SLIDER* level = dynamic_cast<INT_SLIDER*>(panel->findValueField("contourLevel"));
    const int threshold = level ? level->getValue() : 100;
    const PHOTO_IMAGE* background = ProcessPageOf(panel)->background.get();
    int subtract = 0;
    if (panel->processValues()->getValue(80, PROPERTY_INT, &subtract) != 0)
        subtract = 0;
    // The threshold is asked for pixel by pixel at the photo's coordinates, so a background of
    // another size would be read at the wrong places or outside its data. In that case the
    // constant level is used.
    if (subtract && background && background->width == image.width && background->height == image.height &&
        background->getPixels())
        return std::make_unique<PROCESS_PAGE_BACKGROUND_THRESHOLD>(*background, threshold);
    return std::make_unique<CONSTANT_THRESHOLD>(threshold);
}

// A test contour: "Test." and the "contourObject" format (one integer
// conversion, else the default) with the running test number, listed in
// the contour list and the page's rows, the last test contour.
void ProcessPageNameTestContour(MarkingOutPanel* panel, CONTOUR* contour)
{
    std::string format = panel->fieldText("contourObject");
    // The text can be typed by the user and is handed to snprintf as the format, so it must hold
    // exactly the one integer conversion that matches the argument. Anything else is replaced by
    // the default.
    if (format.empty() || !IsCounterFormat(format.c_str()))
        format = "Contour.%03i";
    char name[512];
    // The number is raised before use, so the first test gets 1. With the default format the
    // seventh is called "Test.Contour.007". Longer names are cut to the buffer.
    std::snprintf(name, sizeof name, format.c_str(), ++gProcessPageTestNumber);
    contour->setName((std::string("Test.") + name).c_str());
    AddContourToControl(contour);
    // State 1 lists the contour as marked.
    AddContourRow(panel, contour, 1);
    ProcessPageOf(panel)->lastTestContour->set(contour);
}

class PROCESS_PAGE_LOOPS final : public CONTOUR_RECEIVER {
public:
    // Refers to the caller's list, which must outlive the tracing. Each loop handed over is
    // appended and remains for the caller to deal with.
    explicit PROCESS_PAGE_LOOPS(std::vector<CONTOUR*>& list) : list_(list) {}
    void receive(CONTOUR* contour) override { list_.push_back(contour); }

private:
    std::vector<CONTOUR*>& list_;
};

}  // namespace

CONTOUR* BuildContourFromImage(MarkingOutPanel* panel, OBJECT* picture, bool named, CONTOUR* target)
{
    PHOTO_IMAGE* image = ProcessPagePhoto(picture);
    // Anything but a photo image ends here with null, before any test number is used up.
    if (!panel || !image)
        return nullptr;
    int left = 0, top = 0, right = 0, bottom = 0;
    GetPhotoFrameRect(&left, &top, &right, &bottom, image);
    std::unique_ptr<CONTOUR_THRESHOLD> threshold = ProcessPageThreshold(panel, *image);
    // Note the argument order: GetPhotoFrameRect gives left, top, right, bottom, while the tracer
    // takes left, right, top, bottom.
    CONTOUR* contour = MakeImageContourWithMargins(image, left, right, top, bottom, *threshold, 0, 0);
    // The target is touched only when a contour was found; after a failed trace it still holds its
    // old outline. From here on contour is the target itself, so naming and listing apply to it.
    if (contour && target)
        contour = ProcessPageIntoTarget(contour, target);
    if (contour && named)
        ProcessPageNameTestContour(panel, contour);
    return contour;
}

CONTOUR* BuildGridContoursFromPhoto(MarkingOutPanel* panel, SCENE_PANEL* view, std::vector<CONTOUR*>& list)
{
    if (!view)
        view = ProcessPageView();
    PHOTO_IMAGE* image = ProcessPagePhoto(view ? view->getPicture() : nullptr);
    if (!panel || !image)
        return nullptr;
    int left = 0, top = 0, right = 0, bottom = 0;
    GetPhotoFrameRect(&left, &top, &right, &bottom, image);
    std::unique_ptr<CONTOUR_THRESHOLD> threshold = ProcessPageThreshold(panel, *image);
    // The single loops are appended to list, which is not cleared here, while the returned contour
    // combines them. Only the combined one is named and listed as a test contour.
    PROCESS_PAGE_LOOPS loops(list);
    CONTOUR* combined = ContourFromLoops(loops, image, left, right, top, bottom, *threshold, 0, 0);
    if (!combined)
        return nullptr;
    // The starting values hold if the camera query leaves them alone. The combined contour gets
    // its size from the camera here, unlike the one of BuildContourFromImage, which keeps what the
    // tracer gave it.
    double size = 0, ratio = 1;
    GetCameraPixelSize(&size, &ratio);
    combined->halfSize = size;
    ProcessPageNameTestContour(panel, combined);
    return combined;
}

void SelectHolderPosition(MarkingOutPanel* panel, int index)
{
    // Zoom value 63 says whether the holder is in use and 52 which position. Values 99 and 98 of
    // the panel follow the first of these. Going out of the holder leaves 52 as it was, which is
    // why ProcessPageHolderList asks for 63 first.
    if (index >= 0) {
        ProcessPageZoomSet(63, 1);
        ProcessPageZoomSet(52, index);
        ProcessPageSetInt(panel, 99, 1);
        ProcessPageSetInt(panel, 98, 1);
    } else if (index == -1) {
        ProcessPageZoomSet(63, 0);
        ProcessPageSetInt(panel, 99, 0);
        ProcessPageSetInt(panel, 98, 0);
    } else if (index == -2) {
        // Changes no position: it switches on two values of the current view and redraws it.
        // Without a view it goes on to the common steps below.
        if (SCENE_PANEL* view = ProcessPageView()) {
            int on = 1;
            view->setValue(10, PROPERTY_INT, &on);
            view->setValue(27, PROPERTY_INT, &on);
            view->refresh();
        }
    }
    // Done for every index, whichever branch was taken.
    ProcessPageZoomSet(85, 0);
    ProcessPageWake();
}

void SetHolderKind(MarkingOutPanel* panel, int kind)
{
    ProcessPageSetInt(panel, 100, kind);
}

void AddContourRow(MarkingOutPanel* panel, OBJECT* contour, uint32_t state)
{
    // The row owns the new reference through a plain pointer; ClearContourRows and the page's
    // destructor delete it. A null contour adds nothing but still brings the button's count up to
    // date.
    if (contour)
        ProcessPageOf(panel)->contours.push_back({new OBJECT_REF(contour), state});
    ProcessPageUpdateBag(panel);
}

void ClearContourRows(MarkingOutPanel* panel)
{
    MARKING_PROCESS_PAGE* page = ProcessPageOf(panel);
    // Clearing the vector would not free the references, as a row holds a plain pointer. They are
    // deleted first; the contours are not deleted here.
    for (auto& r : page->contours)
        delete r.ref;
    page->contours.clear();
    ProcessPageUpdateBag(panel);
}

int DropOnContourList(MarkingOutPanel* panel, LIST_MODEL* dragged, bool perform)
{
    int taken = 0;
    // Counts the selected contours and figures and skips other objects. With perform false nothing
    // changes, which the drag uses for its cursor. There is no check for duplicates: an object
    // dropped twice gets two rows.
    for (LIST_NODE* n = dragged ? dragged->firstSelected() : nullptr; n; n = dragged->nextSelected(n))
        if (OBJECT* o = n->getObject(); o && (IsContour(o) || IsFigure(o))) {
            ++taken;
            if (perform)
                AddContourRow(panel, o, 1);
        }
    return taken;
}

void SelectContourRows(MarkingOutPanel* panel, bool all)
{
    for (auto& r : ProcessPageOf(panel)->contours)
        r.state = all ? r.state | 1 : r.state & ~1u;
    ProcessPageUpdateBag(panel);
    // Marking all changes the view only when a single contour is listed, since ChooseBasisContour
    // wants exactly one mark.
    ChooseBasisContour(panel);
}

void ChooseFieldObject(MarkingOutPanel* panel, const char* name, OBJECT* object)
{
    // With a combo the object is chosen as if by the user; before the combo exists, it is stored
    // in the panel's field directly.
    if (OBJECT_COMBO* c = panel->fieldCombo(name))
        c->selectByUser(object, 0);
    else
        panel->setFieldObject(name, object);
}

void RefreshPhotoControls(MarkingOutPanel* panel)
{
    OBJECT* current = GetCurrentObject();
    SCENE_PANEL* view = AsScenePanel(current);
    // Without a scene view the current object itself is taken for the photo.
    OBJECT* photo = view ? view->getPicture() : current;
    OBJECT* name = nullptr;
    // The picture is asked before the object that shows it, and the first name found stays. For a
    // view whose picture has no name object the view's own is used. If neither has one, the field
    // is cleared below.
    for (OBJECT* o : {photo, current})
        if (const OBJECT_LINK* link = o ? o->findLinkOfType(PHOTO_NAME_TYPE) : nullptr; link && !name)
            name = link->target();
    if (auto* field = dynamic_cast<OBJECT_COMBO*>(panel->findValueField("photoNameObject"))) {
        field->setObject(name);
        field->updateText();
    }
    if (auto* picture = dynamic_cast<IMAGE_VIEW*>(panel->findControl("currentPicture"))) {
        picture->showObject(photo);
        picture->redraw();
    }
    // Set only when the button differs from the switch, which avoids a needless redraw on each
    // event.
    if (TOGGLE_BUTTON* camera = ProcessPageBox(panel, "cameraState"); camera && camera->isChecked() != (CameraSwitch() != 0)) {
        camera->setState(CameraSwitch() ? 1 : 0);
        camera->redraw();
    }
}

// ---- The record ---------------------------------------------------------------------------

namespace {

int ProcessPageIntField(MarkingOutPanel* panel, const char* name)
{
    auto* f = dynamic_cast<INT_SLIDER*>(panel->findValueField(name));
    // A field the panel does not have counts as 0, so the record keeps its full number of entries.
    // ProcessPageRealField does the same.
    return f ? f->getValue() : 0;
}

double ProcessPageRealField(MarkingOutPanel* panel, const char* name)
{
    auto* f = dynamic_cast<NUMBER_EDIT*>(panel->findValueField(name));
    return f ? f->getValue() : 0.0;
}

std::vector<std::pair<OBJECT*, uint32_t>> ProcessPageRows(MarkingOutPanel* panel)
{
    std::vector<std::pair<OBJECT*, uint32_t>> rows;
    // Rows whose object has gone are left out. Both the size and the writing of the record go
    // through this function, so their row counts agree.
    for (const auto& r : ProcessPageOf(panel)->contours)
        if (OBJECT* o = r.ref->get())
            rows.push_back({o, r.state});
    return rows;
}

}  // namespace

int ProcessRecordHeadSize()
{
    // The tag, the step page, the count and 11 integers: 56 bytes, exactly what
    // WriteProcessRecordHead writes.
    return 4 + 4 + 4 + 4 * 11;
}

int ProcessRecordTailSize(MarkingOutPanel* panel, STREAM& stream)
{
    const int ref = stream.sizeofObjectRef(nullptr);
    // The step mask, the count, seven reals, an empty selection and the header of the contour rows
    // make 80 bytes without rows. Each row adds a reference and its state. This must match
    // WriteProcessRecordTail term by term, or the size announced for the record is wrong.
    int size = 4 + 4 + 8 * 7 + 8 + 8 + static_cast<int>(ProcessPageRows(panel).size()) * (ref + 4);
    size += panel->processValues()->recordSize(stream, 0);
    // The second group of values has a section size before it, which the first group does not
    // have; the length of that size is counted too.
    size += STREAM::sectionSizesLength(1) + panel->processValues()->recordSize(stream, 1);
    return size;
}

void WriteProcessRecordHead(MarkingOutPanel* panel, STREAM& stream)
{
    // The newest layout is always written. The reader gets this tag from its caller, which has
    // already read it when ReadProcessRecordHead starts.
    WriteU32(stream, kProcessPageMPP6);
    WriteI32(stream, ProcessPageOf(panel)->stepPage);
    WriteU32(stream, 11);
    for (int i = 0; PROCESS_INT_FIELDS[i]; ++i)
        WriteI32(stream, ProcessPageIntField(panel, PROCESS_INT_FIELDS[i]));
}

void WriteProcessRecordTail(MarkingOutPanel* panel, STREAM& stream)
{
    WriteU32(stream, ProcessStepMask(panel));
    WriteU32(stream, 7);
    for (int i = 0; PROCESS_REAL_FIELDS[i]; ++i)
        WriteF64(stream, ProcessPageRealField(panel, PROCESS_REAL_FIELDS[i]));
    // An empty first selection: the reader expects two selections in this layout and drops the
    // first.
    WriteU32(stream, kProcessPageDir0);
    WriteU32(stream, 0);
    const auto rows = ProcessPageRows(panel);
    WriteU32(stream, kProcessPageDir0);
    WriteU32(stream, static_cast<uint32_t>(rows.size()));
    for (const auto& r : rows) {
        stream.writeObjectRef(r.first);
        WriteU32(stream, r.second);
    }
    PROCESS_VALUES* values = panel->processValues();
    values->writeRecord(stream, 0);
    // The size goes out before the values, so it has to be computed beforehand. It lets the reader
    // skip whatever it does not know in that section.
    const int sections[1] = {values->recordSize(stream, 1)};
    stream.writeSectionSizes(1, sections);
    values->writeRecord(stream, 1);
}

void ReadProcessRecordHead(RECORD_INPUT& in, uint32_t tag, PROCESS_RECORD& out)
{
    out.tag = tag;
    out.stepPage = in.i32();
    const uint32_t n1 = in.count(4);
    out.ints.clear();
    // All stored integers are read, but only the first 11 are kept: a count of 13 still moves the
    // input past 13 numbers. The limit also keeps ApplyProcessRecord within PROCESS_INT_FIELDS. A
    // shorter list is accepted, and the fields without a number stay as they are.
    for (uint32_t i = 0; i < n1; ++i) {
        const int32_t v = in.i32();
        if (i < 11)
            out.ints.push_back(v);
    }
}

void ReadProcessRecordTail(MarkingOutPanel* panel, RECORD_INPUT& in, PROCESS_RECORD& out)
{
    out.stepMask = in.u32();
    const uint32_t n3 = in.count(8);
    out.reals.clear();
    // The same rule with seven reals: surplus numbers are read and dropped.
    for (uint32_t i = 0; i < n3; ++i) {
        const double v = in.f64();
        if (i < 7)
            out.reals.push_back(v);
    }
    // Reads one selection: a leading word that is not checked, the count, then a reference and a
    // state per row. A selection that is not wanted is still read to its end, so that the input
    // stands at the right place for what follows.
    auto selection = [&](bool keep) {
        in.u32();
        const uint32_t m = in.count(8);
        for (uint32_t i = 0; i < m; ++i) {
            OBJECT* object = nullptr;
            in.readObjectRef(object);
            const uint32_t state = in.u32();
            if (keep)
                out.contourRows.push_back({object, state});
        }
    };
    out.contourRows.clear();
    // The oldest layout has a plain list of references and one selection, neither of which is
    // kept. Later ones have two selections, and the second holds the contour rows.
    if (out.tag <= kProcessPageMPP2) {
        const uint32_t n = in.count(4);
        for (uint32_t i = 0; i < n; ++i) {
            OBJECT* dropped = nullptr;
            in.readObjectRef(dropped);
        }
        selection(false);
    } else {
        selection(false);
        selection(true);
    }
    if (out.tag >= kProcessPageMPP4) {
        // The first group of values is stored without a size, so the reader gives it a fixed
        // window of 128 bytes. skipRest then moves to the end of that window even if fewer bytes
        // were used.
        RECORD_INPUT part0(in, kProcessPagePart0);
        panel->processValues()->readRecord(part0, 0);
        part0.skipRest();
    }
    // The second group comes with its size, and its window is exactly that long, so a longer
    // section is skipped to its end.
    if (out.tag >= kProcessPageMPP6) {
        const std::vector<uint32_t> sizes = ReadSectionHeader(in, 1);
        if (!sizes.empty()) {
            RECORD_INPUT part1(in, sizes[0]);
            panel->processValues()->readRecord(part1, 1);
            part1.skipRest();
        }
    }
}

void ApplyProcessRecord(MarkingOutPanel* panel, const PROCESS_RECORD& r)
{
    int intersectType = 0;
    for (size_t i = 0; i < r.ints.size(); ++i) {
        // A name without such a field on the panel is skipped. The intersect type is noted apart
        // from this, so the conversion further down works even when no field shows it.
        if (auto* f = dynamic_cast<INT_SLIDER*>(panel->findValueField(PROCESS_INT_FIELDS[i])))
            f->setValue(r.ints[i]);
        if (i == 7)
            intersectType = r.ints[i];
    }
    // Bit i belongs to the box STEP_BOX_NAMES[i]: a mask of 5 checks boxes 0 and 2 and clears the
    // rest.
    for (int i = 0; STEP_BOX_NAMES[i]; ++i)
        ProcessPageSetBox(panel, STEP_BOX_NAMES[i], (r.stepMask >> i) & 1);
    for (size_t i = 0; i < r.reals.size(); ++i)
        if (auto* f = dynamic_cast<NUMBER_EDIT*>(panel->findValueField(PROCESS_REAL_FIELDS[i])))
            f->setValue(r.reals[i]);
    // The oldest layout kept no rows when it was read, so the panel's present rows are left alone
    // instead of being emptied.
    if (r.tag > kProcessPageMPP2) {
        ClearContourRows(panel);
        for (const auto& row : r.contourRows)
            AddContourRow(panel, row.first, row.second);
    }
    PROCESS_VALUES* values = panel->processValues();
    // Taken from the field, not from the record, so it also holds when the record had no reals.
    double eps = ProcessPageRealField(panel, "modelEps");
    values->setValue(61, PROPERTY_DOUBLE, &eps);
    if (r.tag <= kProcessPageMPP4) {
        // Earlier layouts have one number where two switches are used now: 2 sets value 74, 3 sets
        // value 75, 4 sets both and any other number clears both.
        const int a = intersectType == 2 || intersectType == 4, b = intersectType == 3 || intersectType == 4;
        values->setValue(74, PROPERTY_BOOL, &a);
        values->setValue(75, PROPERTY_BOOL, &b);
    }
    // In this layout the controls just filled are pushed into the values, so the two agree. The
    // loop covers the first five boxes of the table; a box that is not there counts as off.
    if (r.tag >= kProcessPageMPP6) {
        ProcessPageSetInt(panel, 114, ProcessPageIntField(panel, "photoRepeat"));
        for (int i = 0; i < 5; ++i) {
            TOGGLE_BUTTON* b = ProcessPageBox(panel, kProcessPageBoxValues[i].name);
            ProcessPageSetInt(panel, kProcessPageBoxValues[i].id, b && b->isChecked() ? 1 : 0);
        }
        const std::string text = panel->fieldText("photoObject");
        const char* t = text.c_str();
        values->setValue(121, PROPERTY_TEXT, &t);
        // Called directly, as value 123 is not written here: the boxes "usePhotoLoad" and
        // "usePhotoSave" take their state from the value, over what the step mask set above.
        OnProcessParameterChanged(panel, 123, 2);
    }
    ShowStepPage(panel, r.stepPage);
}

void AwakeProcessPage(MarkingOutPanel* panel)
{
    PROCESS_VALUES* values = panel->processValues();
    int kind = 0;
    // The kind is written back unchanged so that the settings derived from it are worked out
    // again, as in BuildProcessPage.
    if (values->getValue(100, PROPERTY_INT, &kind) == 0)
        values->setValue(100, PROPERTY_INT, &kind);
    int inHolder = 0;
    // The zoom system decides whether the holder is in use. Without it, or if the read fails,
    // values 99 and 98 keep what was loaded.
    if (ProcessPageZoomGet(63, &inHolder) == 0) {
        ProcessPageSetInt(panel, 99, inHolder);
        ProcessPageSetInt(panel, 98, inHolder);
    }
    SetProcessStatus(panel, "Loading background...");
    MARKING_PROCESS_PAGE* page = ProcessPageOf(panel);
    const std::string name = ProcessPageBackgroundFile();
    // No file name and an unreadable file both end with an empty background, so one from before
    // the load is not used by mistake. The indicator then turns red.
    if (name.empty() || !ReadPhotoBitmap(name.c_str(), page->background.get()))
        page->background->resize(0, 0);
    UpdateBackgroundIndicator(panel, true);
    SetProcessStatus(panel, "");
    // The step boxes keep the choice the project was saved with.
    values->notify(61, 2);
    values->notify(59, 2);
    values->notify(129, 2);
    values->refresh();
    RefreshDrawLineOptions(panel);
    LoadDrawLineTemplates(panel);
}
