/*
 * Builds and serves a tabbed panel that gathers motor positions, photos and thresholds and passes
 * them to RunOldDefectProcess. build() creates the controls page by page, and their callbacks get
 * the panel back as an untyped argument. Work that happens later or starts on another thread is
 * posted with an OBJECT_REF, which is tested before the panel is used. run() collects the selected
 * rows as inputs and settings() copies the controls into a struct. Preview copies handed to the
 * panel belong to it until they are removed or its destructor deletes them.
 */
#include "Marking/programs/OldDefectPanel.h"

#include "Device/EngineDevice.h"
#include "Device/PanelPositions.h"
#include "Photo/ScenePanels.h"
#include "document/Contour.h"
#include "document/DeleteObjects.h"
#include "document/Figures.h"
#include "glue_vc/Print.h"
#include "mainlib/Console.h"
#include "mainlib/Desktop.h"
#include "mainlib/FolderObjects.h"
#include "mainlib/MainLoop.h"
#include "glue_vc/PtrArray.h"
#include "mainlib/StationState.h"
#include "scan/defects/ContourModel.h"
#include "scan/defects/ImageAreas.h"
#include "scan/defects/PolyhedronDump.h"
#include "ui/contours/ContourList.h"
#include "ui/defects/DefectFinderPanels.h"
#include "ui/defects/LocatePanel.h"
#include "ui/desktop/FileBrowser.h"
#include "ui/settings/SystemSettings.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/toolkit/ObjectView.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/Widgets.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

std::vector<std::string>& DefectPhotoNames()
{
    // A function-local static is built at its first use, so the list is ready whatever the order
    // in which other globals are initialised.
    static std::vector<std::string> names;
    return names;
}

int AddDefectCommand(int argc, char** argv)
{
    // Starts at 1, so argv[0] is not stored: with argc 3, argv[1] and argv[2] are added. The
    // panel's constructor reads the list, so a panel that is already open does not gain these
    // names.
    for (int i = 1; i < argc; ++i)
        if (argv[i])
            DefectPhotoNames().emplace_back(argv[i]);
    return 0;
}

namespace {

CommandBinding gOldDefectPanelBinding("addDefect", &AddDefectCommand);

// A deferred action on the panel while it exists.
struct OLD_PANEL_CALL : OBJECT_REF {
    OLD_PANEL_CALL(DEFECT_PROCESS_PANEL* panel, void (*run)(DEFECT_PROCESS_PANEL*)) : OBJECT_REF(panel), run(run) {}
    void (*run)(DEFECT_PROCESS_PANEL*);
};

void RunOldPanelCall(void* data)
{
    auto* call = static_cast<OLD_PANEL_CALL*>(data);
    // get() is tested when the call runs, not when it was posted; a panel closed in between turns
    // the action into nothing.
    if (OBJECT* panel = call->get())
        call->run(static_cast<DEFECT_PROCESS_PANEL*>(panel));
}

// Answers 1 at once, before the action has run, so a button callback can return this result
// directly.
int PostOldPanelCall(void* panel, void (*run)(DEFECT_PROCESS_PANEL*))
{
    PostCall(&RunOldPanelCall, nullptr, new OLD_PANEL_CALL(static_cast<DEFECT_PROCESS_PANEL*>(panel), run));
    return 1;
}

DEFECT_PROCESS_PANEL* OldPanel(void* argument)
{
    return static_cast<DEFECT_PROCESS_PANEL*>(argument);
}

// A motor move seen on another thread reaches the panel on the main loop.
struct OLD_PANEL_MOVE : OBJECT_REF {
    // The records are copied because the post is handled after the listener has returned, when the
    // caller's array may be gone.
    OLD_PANEL_MOVE(DEFECT_PROCESS_PANEL* panel, const MotorTarget* records, int count)
            : OBJECT_REF(panel), records(records, records + count)
    {
    }
    std::vector<MotorTarget> records;
};

void OldPanelMoveOnMain(void* data)
{
    auto* move = static_cast<OLD_PANEL_MOVE*>(data);
    if (OBJECT* panel = move->get())
        static_cast<DEFECT_PROCESS_PANEL*>(panel)->addMotorPositions(move->records.data(),
                                                                      static_cast<int>(move->records.size()));
}

// Registered with the bare panel pointer as data. On the main thread a move is added at once when
// TRACE is set; from another thread it is posted in either case and the flag is tested on arrival.
// A move seen while Trace is on is therefore dropped if Trace is switched off before the post is
// handled.
void OldPanelMotorMoved(const ENGINE_ITEM* targets, int count, void* data)
{
    auto* panel = static_cast<DEFECT_PROCESS_PANEL*>(data);
    if (count <= 0)
        return;
    if (IsMainThread()) {
        if (panel->flags & DEFECT_PROCESS_PANEL::TRACE)
            panel->addMotorPositions(targets, count);
        return;
    }
    // The flag is read on the main thread, where it changes.
    PostCall(
        [](void* d) {
            auto* move = static_cast<OLD_PANEL_MOVE*>(d);
            auto* p = static_cast<DEFECT_PROCESS_PANEL*>(move->get());
            if (p && (p->flags & DEFECT_PROCESS_PANEL::TRACE))
                OldPanelMoveOnMain(d);
        },
        nullptr, new OLD_PANEL_MOVE(panel, targets, count));
}

// The value is a fraction: 0.7 with one decimal becomes "70.0 %". The buffer must hold at least 32
// characters; longer text is cut.
void OldPanelPercent(char* out, double value, int decimals)
{
    std::snprintf(out, 32, "%.*f %%", decimals, value * 100.0);
}

// Inverse of OldPanelPercent. strtod stops at the first character that is not part of the number,
// so "70.0 %" reads as 70 and gives 0.7, and the sign may be left out. Text without a leading
// number answers 0 and leaves *out unchanged.
int OldPanelParsePercent(double* out, const char* text)
{
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text)
        return 0;
    *out = value * 0.01;
    return 1;
}

// A null box counts as unchecked.
int OldPanelChecked(const TOGGLE_BUTTON* box)
{
    return box && box->isChecked() ? 1 : 0;
}

int OldPanelFigureFilter(const OBJECT* object)
{
    return IsFigure(object);
}

int OldPanelAreaSetFilter(const OBJECT* object)
{
    return IsAreaSet(object);
}

int OldPanelAreaLinkFilter(const OBJECT* object)
{
    return IsAreaLink(object);
}

int OldPanelContourFilter(const OBJECT* object)
{
    return IsContour(object);
}

// The photo files the browser adds to the panel's list.
class OLD_PANEL_LOAD : public FILE_DIALOG_CLIENT {
public:
    // The panel is held through an OBJECT_REF because it can be closed while the file dialog is
    // still open.
    explicit OLD_PANEL_LOAD(DEFECT_PROCESS_PANEL* panel) : panel_(panel) {}
    void setSite(FILE_DIALOG_SITE* site) override { site_ = site; }
    void describe() override
    {
        site_->setTitle("Add image to photo source list");
        char text[64];
        std::snprintf(text, sizeof text, "Bitmap 8-bit (*.bmp)\n*.bmp\nBmp\n%i\n", 3);
        site_->addFileType(text);
        std::snprintf(text, sizeof text, "All files\n*.*\n\n%i\n", 0);
        site_->addFileType(text);
        site_->setButtonText("Add");
        site_->setMustExist(true);
    }
    void run() override
    {
        std::string path;
        std::string name;
        // A missing or empty path or name refuses the choice, and the photo list stays as it was.
        if (!site_->getPath(path) || !site_->getFileName(name) || path.empty() || name.empty()) {
            site_->refuse();
            return;
        }
        // With the panel gone the chosen file is ignored.
        if (auto* panel = static_cast<DEFECT_PROCESS_PANEL*>(panel_.get()))
            panel->addPhoto(path.c_str(), name.c_str());
    }
    // The client deletes itself here, so it must be created with new and openLoad() keeps no
    // pointer to it.
    void destroy() override { delete this; }
    void cancel() override {}
    void listFilled() override {}
    void selectionChanged() override {}
    void objectClicked() override {}

private:
    OBJECT_REF panel_;
    FILE_DIALOG_SITE* site_ = nullptr;
};

}  // namespace

DEFECT_PROCESS_PANEL::DEFECT_PROCESS_PANEL(int x, int y)
{
    setRect(x, y, 256, 256);
    setTitle("Defect");
    // build() has to come first: addPhoto() needs photoList, and a motor move needs motorList,
    // which is why the listener is added last.
    build();
    for (const std::string& name : DefectPhotoNames())
        addPhoto(name.c_str(), name.c_str());
    AddMotorMoveListener(&OldPanelMotorMoved, this);
}

DEFECT_PROCESS_PANEL::~DEFECT_PROCESS_PANEL()
{
    // The listener holds a bare pointer to this panel, so it is taken off before anything else is
    // torn down.
    RemoveMotorMoveListener(&OldPanelMotorMoved, this);
    // These are the previews still owned. removeAreas() and removeLinks() erase a preview from its
    // vector before deleting it, so none is deleted twice.
    for (AREA_SET* set : setPreviews)
        delete set;
    for (AREA_LINK* link : linkPreviews)
        delete link;
}

namespace {

BUTTON* OldPanelButton(NAMED_PANEL* panel, int x, int y, int width, const char* text, const char* name,
                       WIDGET_CALLBACK click)
{
    // The panel is passed as the callback argument; OldPanel() casts it back in the click
    // handlers.
    auto* b = new BUTTON(panel->getWindow(), x, y, width, 20, nullptr, click, panel);
    b->setText(text);
    b->attach();
    panel->addControl(b, name);
    return b;
}

CHECK_BOX* OldPanelCheck(NAMED_PANEL* panel, int x, int y, const char* text, const char* name, bool checked)
{
    auto* box = new CHECK_BOX(panel->getWindow(), x, y, nullptr, nullptr, nullptr, text);
    // The starting state is set as a flag before the box is attached; settings() later reads it
    // back with isChecked().
    if (checked)
        box->flags |= WIDGET_PRESSED;
    box->attach();
    panel->addControl(box, name);
    return box;
}

void OldPanelLabel(NAMED_PANEL* panel, int x, int y, const char* text, const char* name)
{
    auto* l = new TEXT_LABEL2(panel->getWindow(), x, y, text);
    l->attach();
    panel->addControl(l, name);
}

INT_SLIDER* OldPanelSlider(NAMED_PANEL* panel, int x, int y, int width, int low, int high, int value,
                           const char* name)
{
    auto* s = new INT_SLIDER(panel, x, y, width, 0);
    s->setStandardHeight();
    s->setRange(low, high);
    s->setValue(value);
    s->attach();
    panel->addValueField(s, name);
    return s;
}

NUMBER_EDIT* OldPanelNumber(NAMED_PANEL* panel, int x, int y, int width, int decimals, double value,
                            const char* name, NUMBER_FORMATTER format = nullptr, NUMBER_PARSER parse = nullptr)
{
    auto* e = new NUMBER_EDIT(panel, x, y, width);
    if (format)
        e->setFormatter(format);
    if (parse)
        e->setParser(parse);
    e->setDecimals(decimals);
    e->setHeight(20);
    e->setValue(value);
    e->attach();
    panel->addValueField(e, name);
    return e;
}

OBJECT_COMBO* OldPanelCombo(NAMED_PANEL* panel, int x, int y, const char* name, OBJECT_COMBO::FILTER filter)
{
    // A null filter leaves the combo without one, as for the program and photo name combos.
    auto* c = new OBJECT_COMBO(panel, x, y, 118);
    if (filter)
        c->addFilter(filter);
    c->attach();
    panel->addValueField(c, name);
    return c;
}

// A framed list with its "Remove" and select-all buttons.
OBJECT_VIEW* OldPanelList(NAMED_PANEL* panel, const std::string& name, const std::string& subject,
                          WIDGET_CALLBACK remove)
{
    // The frame leaves a border of 2 around the list: the view starts at 130 + 2 = 132 and is 118
    // - 4 = 114 wide and 144 - 4 = 140 high.
    auto* frame = new FRAME_BOX(panel->getWindow(), 130, 50, 118, 144);
    frame->attach();
    panel->addControl(frame, ("f_" + name).c_str());
    auto* view = new OBJECT_VIEW(panel->getWindow(), 132, 52, 114, 140);
    view->setFlags(OBJECT_VIEW_MULTIPLE);
    view->attach();
    panel->addControl(view, name.c_str());
    // Control names are put together from the arguments: name "motorList" and subject "Motor" give
    // "f_motorList", "remMotor" and "selectAllMotor". Each page needs its own subject to keep them
    // distinct.
    OldPanelButton(panel, 172, 196, 58, "Remove", ("rem" + subject).c_str(), remove);
    auto* all = new TOGGLE_BUTTON(
        panel->getWindow(), 0, 230, 196, 16, 20,
        [](void* a) {
            // The argument here is the list view, not the panel as in the other buttons, so
            // OldPanel() must not be used on it.
            static_cast<OBJECT_VIEW*>(a)->selectAll();
            return 1;
        },
        [](void* a) {
            static_cast<OBJECT_VIEW*>(a)->deselectAll();
            return 1;
        },
        view);
    all->attach();
    panel->addControl(all, ("selectAll" + subject).c_str());
    return view;
}

}  // namespace

void DEFECT_PROCESS_PANEL::build()
{
    createTabBar(8, 228, 240);
    const int motorPage = addPage("Motor");
    // The pages reuse the same coordinates, such as the combo at 130, 28, so the controls of a
    // page have to be created after its own selectPage() call.
    selectPage(motorPage);
    OldPanelCombo(this, 130, 28, "motorProgram", nullptr);
    motorList = OldPanelList(this, "motorList", "Motor", [](void* a) {
        removeSelected(OldPanel(a)->motorList);
        return 1;
    });
    OldPanelButton(this, 8, 28, 76, "Current", "curMotor", [](void* a) {
        OldPanel(a)->addCurrent();
        return 1;
    });
    traceMotor = new TOGGLE_BUTTON(
        getWindow(), 0, 84, 28, 42, 20,
        [](void* a) {
            // This bit is what OldPanelMotorMoved tests. Switching it off stops new rows and
            // leaves those already listed.
            OldPanel(a)->flags |= TRACE;
            return 1;
        },
        [](void* a) {
            OldPanel(a)->flags &= ~TRACE;
            return 1;
        },
        this);
    traceMotor->setText("Trace");
    traceMotor->attach();
    addControl(traceMotor, "traceMotor");
    savePhoto = OldPanelCheck(this, 8, 50, "Save photo", "savePhoto", false);
    OldPanelCombo(this, 8, 68, "savePhotoName", nullptr);
    static const char* const kConversions[] = {"None", "Sobel", "Sobel 5", "Sobel + Mono"};
    convertPhoto = new LIST_SLIDER(this, 8, 88, 102, 0);
    convertPhoto->setStandardHeight();
    // Indexes 0 to 3 cover the four names, and value 1 starts on "Sobel". settings() passes on the
    // index and not the text, so reordering the names changes what a run receives.
    convertPhoto->setItems(kConversions, 0, 3);
    convertPhoto->setValue(1);
    convertPhoto->attach();
    addValueField(convertPhoto, "convertPhoto");
    makeDefect = OldPanelCheck(this, 8, 110, "Make defect", "makeDefect", true);
    // Posted instead of called directly, so the dump is not done inside the button's own click
    // handler; the Contour button does the same.
    auto* dump = new BUTTON(getWindow(), 8, 136, 118, 20, nullptr,
                            [](void* a) { return PostOldPanelCall(a, [](DEFECT_PROCESS_PANEL* p) { p->dumpModel(); }); },
                            this);
    dump->setText("Cvt basis");
    dump->attach();
    addControl(dump, "runBasisModel");
    OldPanelButton(this, 8, 156, 118, "Contour", "runContourModel", [](void* a) {
        return PostOldPanelCall(a, [](DEFECT_PROCESS_PANEL* p) { p->contourModel(); });
    });
    mainModel = OldPanelCombo(this, 8, 176, "mainModel", &OldPanelFigureFilter);
    // A figure named "Model2" is preselected when there is one; another kind of object with that
    // name is passed over.
    if (OBJECT* model = FindNamedObject("Model2"); IsFigure(model))
        mainModel->select(model, false, false);
    OldPanelButton(this, 8, 196, 118, "Run", "runMotorProcess", [](void* a) {
        OldPanel(a)->run();
        return 1;
    });

    selectPage(addPage("Photo"));
    OldPanelCombo(this, 130, 28, "photoProgram", nullptr);
    photoList = OldPanelList(this, "photoList", "Photo", [](void* a) {
        removeSelected(OldPanel(a)->photoList);
        return 1;
    });
    OldPanelButton(this, 130, 196, 42, "Load", "addPhoto", [](void* a) {
        OldPanel(a)->openLoad();
        return 1;
    });
    // The field holds a fraction and shows a percentage: 0.5 appears as "50.0 %", and settings()
    // passes on 0.5.
    squareEqual = OldPanelNumber(this, 36, 28, 45, 1, 0.5, "squareEqual", &OldPanelPercent, &OldPanelParsePercent);
    linearEqual = OldPanelNumber(this, 81, 28, 45, 1, 0.7, "linearEqual", &OldPanelPercent, &OldPanelParsePercent);
    OldPanelLabel(this, 8, 48, "Level:", "s_level");
    levelFrom = OldPanelSlider(this, 38, 64, 28, -1, 1000, 70, "levelFrom");
    objectFrom = OldPanelSlider(this, 82, 64, 28, -1, 1000, 70, "objectFrom");
    OldPanelLabel(this, 36, 66, "from", "s_levelFrom");
    levelTo = OldPanelSlider(this, 38, 84, 28, -1, 1000, -1, "levelTo");
    objectTo = OldPanelSlider(this, 82, 84, 28, -1, 1000, -1, "objectTo");
    OldPanelLabel(this, 36, 86, "to", "s_levelTo");
    OldPanelLabel(this, 8, 104, "Square:", "s_square");
    squareFrom = OldPanelSlider(this, 60, 120, 50, -1, 10000, -1, "squareFrom");
    OldPanelLabel(this, 58, 122, "from", "s_squareFrom");
    squareTo = OldPanelSlider(this, 60, 140, 50, -1, 10000, 400, "squareTo");
    // Kept under its own name: a second "s_levelTo" would hide the first.
    OldPanelLabel(this, 58, 142, "to", "s_squareTo");
    OldPanelLabel(this, 8, 160, "Offset:", "s_offset");
    offsetX = OldPanelSlider(this, 60, 176, 50, 0, 10000, 5, "offsetX");
    OldPanelLabel(this, 58, 178, "X", "s_offsetX");
    offsetY = OldPanelSlider(this, 60, 196, 50, 0, 10000, 5, "offsetY");
    OldPanelLabel(this, 58, 198, "Y", "s_offsetY");

    selectPage(addPage("Image"));
    areaSet = OldPanelCombo(this, 130, 28, "areaSet", &OldPanelAreaSetFilter);
    // The chosen object is not taken from the callback; areaSetChosen() reads it from the combo
    // again, so the list follows what the combo really holds.
    areaSet->setSelectCallback([](void* a, OBJECT*) { OldPanel(a)->areaSetChosen(); }, this);
    // Remove on this page deletes the set chosen in the combo, whichever rows are selected, unlike
    // the Motor and Photo pages, where the selected rows go.
    areaList = OldPanelList(this, "areaList", "Area", [](void* a) {
        OldPanel(a)->removeAreas();
        return 1;
    });
    areaList->setCallback(
        [](OBJECT_VIEW_ITEM* item, void* a) {
            // A row whose object is not an IMAGE_AREA casts to null, and showArea() accepts null.
            if (item)
                OldPanel(a)->showArea(dynamic_cast<IMAGE_AREA*>(item->get()));
        },
        this);
    areaContour = OldPanelCombo(this, 8, 28, "areaContour", &OldPanelContourFilter);
    previewImage = OldPanelCheck(this, 8, 50, "Preview", "previewImage", false);
    makeOldLink = OldPanelCheck(this, 8, 70, "Old link (photo)", "makeOldLink", false);
    makeNewLink = OldPanelCheck(this, 8, 90, "New link (model)", "makeNewLink", true);

    selectPage(addPage("Link"));
    linkSet = OldPanelCombo(this, 130, 28, "linkSet", &OldPanelAreaLinkFilter);
    linkSet->setSelectCallback([](void* a, OBJECT*) { OldPanel(a)->linkChosen(); }, this);
    linkList = OldPanelList(this, "linkList", "Link", [](void* a) {
        OldPanel(a)->removeLinks();
        return 1;
    });
    linkList->setCallback(
        [](OBJECT_VIEW_ITEM* item, void* a) {
            if (!item)
                return;
            // A row of this list stands for a whole area set, and its first area is the one shown.
            // An empty set or another kind of object gives null.
            auto* set = dynamic_cast<AREA_SET*>(item->get());
            OldPanel(a)->showArea(set && set->areaCount() > 0 ? set->area(0) : nullptr);
        },
        this);
    previewLink = OldPanelCheck(this, 8, 50, "Preview", "previewLink", false);

    selectPage(addPage("Defect"));
    polygonMagn = OldPanelNumber(this, 60, 28, 66, 1, 1.0, "polygonMagn", &OldPanelPercent, &OldPanelParsePercent);
    OldPanelLabel(this, 58, 30, "Magn", "s_polygonMagn");
    polygonOffset =
        OldPanelNumber(this, 60, 48, 66, 1, 1.0, "polygonOffset", &OldPanelPercent, &OldPanelParsePercent);
    OldPanelLabel(this, 58, 50, "C.mass", "s_polygonOffset");
    useSinus = OldPanelCheck(this, 8, 70, nullptr, "useSinus", false);
    OldPanelLabel(this, 58, 70, "Sinus", "s_useSinus");
    sinusPower = OldPanelNumber(this, 60, 68, 66, 3, 1.0, "sinusPower");
    rayAngle = OldPanelNumber(this, 60, 88, 66, 1, 70.0, "rayAngle", &FinderFormatDegrees, &FinderParseDegrees);
    OldPanelLabel(this, 58, 90, "Angle", "s_rayAngle");
    polygonDelta = OldPanelNumber(this, 60, 108, 66, 3, 1.0, "polygonDelta");
    OldPanelLabel(this, 58, 110, "Eps", "s_polygonDelta");
    sideSquare = OldPanelNumber(this, 60, 128, 66, 3, 1.0, "sideSquare");
    OldPanelLabel(this, 58, 130, "Side.Sq", "s_sideSquare");
    sideEpsilon = OldPanelNumber(this, 60, 148, 66, 3, 0.01, "sideEpsilon");
    OldPanelLabel(this, 58, 150, "Side.Eps", "s_sideEpsilon");
    OldPanelButton(this, 8, 196, 118, "Locate...", "openLocate", [](void*) {
        OpenLocatePanel();
        return 1;
    });
    // The Defect page was selected last while building, so the Motor page is brought back to the
    // front for the user.
    showPage(motorPage);
}

bool DEFECT_PROCESS_PANEL::previewsSets()
{
    return previewImage->isChecked();
}

bool DEFECT_PROCESS_PANEL::previewsLinks()
{
    return previewLink->isChecked();
}

void DEFECT_PROCESS_PANEL::addSetPreview(AREA_SET* copy)
{
    // The panel owns the copy from here on: removeAreas() deletes it if it is the chosen set,
    // otherwise the destructor does. The caller must not delete it.
    setPreviews.push_back(copy);
    areaSet->select(copy, false, true);
}

void DEFECT_PROCESS_PANEL::addLinkPreview(AREA_LINK* copy)
{
    // Ownership passes to the panel as in addSetPreview(), with removeLinks() or the destructor
    // deleting the copy.
    linkPreviews.push_back(copy);
    linkSet->select(copy, false, true);
}

namespace {

void OldPanelRedraw(OBJECT_VIEW* view)
{
    view->layout();
    view->redraw();
}

void OldPanelAddSelected(OBJECT_VIEW* view, OBJECT* object)
{
    // The true marks an object made for this row, which goes when the row is deleted; OldPanelFill
    // passes false because its objects belong to a set or link. The new row starts selected, so
    // run() picks it up without a click.
    OBJECT_VIEW_ITEM* item = view->addItem(object, true);
    item->itemFlags |= OBJECT_ITEM_SELECTED;
    OldPanelRedraw(view);
}

// The view emptied, then a row per object (not selected).
void OldPanelFill(OBJECT_VIEW* view, const PtrArray* objects)
{
    view->clear();
    // A null list is allowed and leaves the view empty, which is how a cleared combo empties its
    // list.
    for (int i = 0; objects && i < objects->getCount(); ++i)
        view->addItem(static_cast<OBJECT*>(objects->get(i)), false);
    OldPanelRedraw(view);
}

// The object and what depends on it, through a set linked to it.
void OldPanelDelete(OBJECT* object)
{
    // Nothing was chosen in the combo, so there is nothing to delete.
    if (!object)
        return;
    OBJECT set;
    LinkObjects(&set, object);
    DeleteObject(&set);
}

}  // namespace

void DEFECT_PROCESS_PANEL::addMotorPositions(const MotorTarget* records, int count)
{
    auto* positions = new MOTOR_POSITIONS(records, count);
    positions->updateName();
    OldPanelAddSelected(motorList, positions);
}

void DEFECT_PROCESS_PANEL::addCurrent()
{
    double at[3] = {0, 0, 0};
    // When the engine gives no positions no row is added, so a row of zeros cannot be mistaken for
    // a real position.
    if (!EngineGetPositions(at, 3))
        return;
    // Motor numbers start at 1 and the array at 0: motor 1 takes at[0] and motor 3 takes at[2].
    const MotorTarget records[3] = {{1, at[0]}, {2, at[1]}, {3, at[2]}};
    addMotorPositions(records, 3);
}

void DEFECT_PROCESS_PANEL::removeSelected(OBJECT_VIEW* view)
{
    // Runs from the last row down, because removing a row shifts those after it. With rows 1 and 2
    // of four selected, removing 2 first leaves 1 where it was; counting up, the old row 2 would
    // slip into place 1 and be missed.
    for (int i = view->itemCount() - 1; i >= 0; --i) {
        OBJECT_VIEW_ITEM* item = view->itemAt(i);
        if (item && item->isSelected()) {
            view->removeItem(item);
            // The entry goes; an object the panel made for it goes with it.
            delete item;
        }
    }
    OldPanelRedraw(view);
}

void DEFECT_PROCESS_PANEL::removeAreas()
{
    // The object is fetched before the combo is cleared, since afterwards getObject() would no
    // longer give it.
    OBJECT* shown = areaSet->getObject();
    // The rows refer to areas inside the set, so they are dropped before the set is deleted.
    areaList->clear();
    areaSet->select(nullptr, true, false);
    // Erased before the delete, or the destructor would delete the same set again. A set that is
    // not one of the panel's previews matches nothing here, yet it is still deleted below.
    std::erase(setPreviews, shown);
    OldPanelDelete(shown);
    removeSelected(areaList);
}

void DEFECT_PROCESS_PANEL::removeLinks()
{
    OBJECT* shown = linkSet->getObject();
    // Same order as in removeAreas(): rows, combo, ownership record, then the link itself.
    // Changing it would leave rows or linkPreviews pointing at a deleted link.
    linkList->clear();
    linkSet->select(nullptr, true, false);
    std::erase(linkPreviews, shown);
    OldPanelDelete(shown);
    removeSelected(linkList);
}

void DEFECT_PROCESS_PANEL::addPhoto(const char* path, const char* name)
{
    // The row owns this entry. Names from the addDefect command serve as both path and name, while
    // the file dialog gives the two separately.
    auto* entry = new Directory;
    entry->setPath(path);
    entry->setName(name);
    OldPanelAddSelected(photoList, entry);
}

void DEFECT_PROCESS_PANEL::openLoad()
{
    OpenFileDialogForObject(new OLD_PANEL_LOAD(this));
}

void DEFECT_PROCESS_PANEL::areaSetChosen()
{
    OBJECT* object = areaSet->getObject();
    // The rows point into the set's own array and are not copies. Anything other than an area set
    // gives null and so empties the list.
    OldPanelFill(areaList, IsAreaSet(object) ? &static_cast<AREA_SET*>(object)->areas : nullptr);
}

void DEFECT_PROCESS_PANEL::linkChosen()
{
    OBJECT* object = linkSet->getObject();
    OldPanelFill(linkList, IsAreaLink(object) ? &static_cast<AREA_LINK*>(object)->sets : nullptr);
}

void DEFECT_PROCESS_PANEL::showArea(const IMAGE_AREA* area)
{
    // Draws the area's pixels as the points of a contour. The one held by the areaContour combo is
    // reused, so stepping through areas rewrites a single contour; a new one is made when the
    // combo holds none. A null area changes no points but still makes and selects a contour.
    OBJECT* held = areaContour->getObject();
    SCENE_PANEL* scene = AsScenePanel(GetCurrentObject());
    CONTOUR* contour = nullptr;
    if (IsContour(held)) {
        contour = static_cast<CONTOUR*>(held);
    } else {
        contour = new CONTOUR;
        contour->setName("Image");
        AddContourToControl(contour);
        // A new contour goes into the current scene if there is one; without a scene its creation
        // is announced instead.
        if (scene) {
            scene->addObject(contour);
            scene->refresh();
        } else {
            RaiseObjectCreated(contour);
        }
    }
    if (area) {
        std::vector<PIXEL_POINT> points;
        // A negative pixel count becomes 0 before the cast, which would otherwise turn it into a
        // huge unsigned limit.
        const auto limit = static_cast<size_t>(area->pixels > 0 ? area->pixels : 0);
        // Walks the boxes column by column, edges included, and stops at the area's pixel count. A
        // box from 0 to 9 both ways holds 100 positions; with pixels at 40 the points are columns
        // 0 to 3, ten each. The points are therefore taken from the boxes, not from a per-pixel
        // mask.
        for (int b = 0; b < area->boxCount() && points.size() < limit; ++b) {
            const Gr_box* box = area->box(b);
            for (int x = box->left; x <= box->right && points.size() < limit; ++x)
                for (int y = box->top; y <= box->bottom && points.size() < limit; ++y)
                    points.push_back(PIXEL_POINT{static_cast<int16_t>(x), static_cast<int16_t>(y)});
        }
        // Points past the limit are dropped from the end, so a large area shows its first boxes
        // and columns.
        if (points.size() > static_cast<size_t>(CONTOUR_POINT_LIMIT))
            points.resize(CONTOUR_POINT_LIMIT);
        contour->points = std::move(points);
        // The size and zoom are read anew for each area shown, so a reused contour does not keep
        // those of an earlier call.
        GetCameraPixelSize(&contour->halfSize, &contour->zoom);
        if (scene)
            scene->refresh();
    }
    // Keeps the contour in the combo, where the next call finds and reuses it.
    areaContour->select(contour, false, false);
}

OLD_DEFECT_SETTINGS DEFECT_PROCESS_PANEL::settings() const
{
    // A snapshot by value: later changes to the controls do not alter it. A control added to
    // build() has no effect on a run until it is copied here as well.
    OLD_DEFECT_SETTINGS s;
    s.levelFrom = levelFrom->getValue();
    s.levelTo = levelTo->getValue();
    s.objectFrom = objectFrom->getValue();
    s.objectTo = objectTo->getValue();
    s.convertPhoto = convertPhoto->getValue();
    s.savePhoto = OldPanelChecked(savePhoto);
    s.makeDefect = OldPanelChecked(makeDefect);
    s.makeOldLink = OldPanelChecked(makeOldLink);
    s.makeNewLink = OldPanelChecked(makeNewLink);
    s.squareFrom = squareFrom->getValue();
    s.squareTo = squareTo->getValue();
    s.offsetX = offsetX->getValue();
    s.offsetY = offsetY->getValue();
    s.squareEqual = squareEqual->getValue();
    s.linearEqual = linearEqual->getValue();
    s.polygonMagn = polygonMagn->getValue();
    s.polygonOffset = polygonOffset->getValue();
    s.sinusPower = sinusPower->getValue();
    s.rayAngle = rayAngle->getValue();
    s.polygonDelta = polygonDelta->getValue();
    s.sideEpsilon = sideEpsilon->getValue();
    s.sideSquare = sideSquare->getValue();
    s.useSinus = OldPanelChecked(useSinus);
    return s;
}

void DEFECT_PROCESS_PANEL::run()
{
    PtrArray inputs;
    // Motor rows take precedence: photos are looked at when no motor row is selected. With two
    // motor rows and three photos selected, inputs holds the two motor positions. With nothing
    // selected the run is still started, with an empty list.
    for (OBJECT_VIEW* view : {motorList, photoList}) {
        for (int i = 0; i < view->itemCount(); ++i) {
            OBJECT_VIEW_ITEM* item = view->itemAt(i);
            if (item && item->isSelected() && item->get())
                inputs.add(item->get());
        }
        if (inputs.getCount() > 0)
            break;
    }
    OBJECT* model = mainModel->getObject();
    // The array is local, so the pointer to it is good for the duration of this call. A model that
    // is not a figure is passed as null.
    RunOldDefectProcess(this, settings(), IsFigure(model) ? model : nullptr, &inputs);
}

void DEFECT_PROCESS_PANEL::dumpModel()
{
    DumpFigurePolyhedron(mainModel->getObject());
}

void DEFECT_PROCESS_PANEL::contourModel()
{
    OBJECT* scene = GetCurrentObject();
    CONTOUR* contour = MakeModelContour(mainModel->getObject(), scene);
    // No contour could be made from the model and the current object, so the scene is left alone.
    if (!contour)
        return;
    AddContourToControl(contour);
    SCENE_PANEL* view = AsScenePanel(scene);
    view->addObject(contour);
    view->refresh();
}

DEFECT_PROCESS_PANEL* OpenOldDefectPanel()
{
    int x = 0;
    int y = 0;
    GetPanelPosition(&x, &y, 0);
    // The panel is 256 wide, so subtracting 128 centres it on the position: x 500 gives a left
    // edge of 372 and a right edge of 628. The 8 moves its top a little above that point.
    auto* panel = new DEFECT_PROCESS_PANEL(x - 128, y - 8);
    RepaintDesktop();
    panel->show(1);
    return panel;
}
