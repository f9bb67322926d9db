#include "ui/scene/WindowControl.h"

#include "ui/scene/OldProjectPanels.h"
#include "ui/scene/PhotoListPanel.h"
#include "ui/scene/SceneHostPanel.h"

#include "document/Lens.h"
#include "document/OldProjectFile.h"
#include "document/Project.h"
#include "mainlib/Stream.h"
#include "document/TypeRegistry.h"
#include "glue_vc/Print.h"
#include "mainlib/Desktop.h"
#include "mainlib/MainLoop.h"
#include "Photo/PhotoSeries.h"
#include "sysdeck/Input.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/ClipArea.h"
#include "ui/desktop/MinimisedIcons.h"
#include "ui/toolkit/ScrollView.h"
#include "ui/painters/ContourPainters.h"
#include "ui/scene/WindowRows.h"
#include "ui/toolkit/WorkspaceActions.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

namespace {

constexpr char kWindowControlTag[4] = {'W', 'C', '0', '1'};
constexpr int kListTop = 64;

struct RowFactory {
    WINDOW_ROW_FACTORY factory;
    WINDOW_ROW_TEST test;
};

std::vector<RowFactory>& Factories()
{
    static std::vector<RowFactory> factories;
    return factories;
}

// The rows of a stored window height, at least 1 and at most 4096.
int RowsForHeight(int height)
{
    return std::clamp((height - 72) / WINDOW_ROW_HEIGHT, 1, 4096);
}

int SwitchPressed(void* argument)
{
    auto* c = static_cast<WINDOW_CONTROL*>(argument);
    c->active = 1;
    SetCurrentObject(c->scenePanel.get());
    return 0;
}

int SwitchReleased(void* argument)
{
    auto* c = static_cast<WINDOW_CONTROL*>(argument);
    c->active = 0;
    SetCurrentObject(nullptr);
    return 0;
}

int GridOn(void* argument)
{
    auto* c = static_cast<WINDOW_CONTROL*>(argument);
    if (c->view) {
        c->view->flags |= SCENE_VIEW_GRID;
        c->view->updateFlags = 16;
    }
    PostCallEx(nullptr, nullptr, nullptr, 0);
    return 0;
}

int GridOff(void* argument)
{
    auto* c = static_cast<WINDOW_CONTROL*>(argument);
    if (c->view) {
        c->view->flags &= ~SCENE_VIEW_GRID;
        c->view->updateFlags = 16;
    }
    PostCallEx(nullptr, nullptr, nullptr, 0);
    return 0;
}

// Shown rows (on) or hidden rows (off) get clickShow; with Alt every row.
void ClickRows(WINDOW_CONTROL* c, bool shown)
{
    const bool all = (getkeyflags() & 0x20) != 0;
    const std::vector<WINDOW_ROW*> rows = c->getRows();
    for (WINDOW_ROW* r : rows)
        if (all || (r->isShown() != 0) == shown)
            r->clickShow();
}

int ShowAllOn(void* argument)
{
    ClickRows(static_cast<WINDOW_CONTROL*>(argument), false);
    return 0;
}

int ShowAllOff(void* argument)
{
    ClickRows(static_cast<WINDOW_CONTROL*>(argument), true);
    return 0;
}

int ScrollUp(void* argument)
{
    static_cast<WINDOW_CONTROL*>(argument)->scrollBy(-WINDOW_ROW_HEIGHT);
    return 0;
}

int ScrollDown(void* argument)
{
    static_cast<WINDOW_CONTROL*>(argument)->scrollBy(WINDOW_ROW_HEIGHT);
    return 0;
}

void ScrollDragged(void* argument, int*, int* moveY)
{
    static_cast<WINDOW_CONTROL*>(argument)->scrollDragged(moveY);
}

struct LensChoice {
    const char* text;
    double magnification;
};
constexpr LensChoice kLenses[] = {{"Lens (1)", 1.0}, {"Lens (1/3)", 1.0 / 3}, {"Lens (1/4)", 0.25}, {"Lens (1/8)", 0.125}};

void AddLens(void* argument, int index)
{
    static_cast<WINDOW_CONTROL*>(argument)->addLens(kLenses[index].magnification);
}

// The movement panel lives with the station's: the button runs the action
// installed under its caption.
int OpenMovement(void*)
{
    if (WORKSPACE_ACTION open = FindWorkspaceAction("Movement..."))
        open();
    return 0;
}

void LoadPhotoSeriesItem(void*)
{
    RunPhotoSeriesCommand();
}

void FillMovementMenu(MENU* menu, void* argument)
{
    for (int i = 0; i < 4; ++i)
        menu->addValueItem(&AddLens, argument, i, kLenses[i].text, 0);
}

OBJECT* NewWindowControl()
{
    return new WINDOW_CONTROL;
}

void OpenSceneWindowItem(void*)
{
    auto* window = new SCENE_WINDOW(320, 120, 400, 300, "SCENE: View");
    window->openControl();
}

OBJECT* BuildOldActionWindow(const OLD_ACTION& action)
{
    const int* r = action.rectangle;
    auto* window = new SCENE_WINDOW(r[0], r[1], std::max(r[2] - r[0] + 1, 1), std::max(r[3] - r[1] + 1, 1),
                                    action.title.c_str());
    window->placement = action.placement;
    window->kind = static_cast<int>(action.kind);
    window->sizes[0] = static_cast<int>(action.sizes[0]);
    window->sizes[1] = static_cast<int>(action.sizes[1]);
    if (!action.name.empty())
        window->title = action.name;
    return window;
}

OBJECT* BuildOldActionControl(OBJECT* window, const OLD_PANEL& record, const std::vector<OBJECT*>& objects)
{
    if (!window || window->getType() != SCENE_WINDOW_TYPE)
        return nullptr;
    const int* w = record.words;
    auto* control = new WINDOW_CONTROL(static_cast<SCENE_WINDOW*>(window), w[0] + 160, w[1] + 8, (w[3] - 72) / 24);
    for (OBJECT* o : objects)
        control->addEntry(o);
    return control;
}

}  // namespace

void RegisterWindowRowFactory(WINDOW_ROW_FACTORY factory, WINDOW_ROW_TEST test)
{
    Factories().push_back({factory, test});
}

std::string WindowControlTitle(const char* sceneTitle)
{
    if (!sceneTitle || std::strlen(sceneTitle) < 7)
        return std::string();
    return std::string(sceneTitle + 7);
}

RADIO_GROUP* WindowControlGroup()
{
    static RADIO_GROUP group(1);
    return &group;
}

std::vector<WINDOW_CONTROL*> OpenWindowControls()
{
    std::vector<WINDOW_CONTROL*> out;
    LINK_LOCK lock;
    for (OBJECT_LINK* l = WindowControlList.findLinkOfType(WINDOW_CONTROL_TYPE); l;
         l = WindowControlList.findNextLinkOfType(WINDOW_CONTROL_TYPE, l))
        if (auto* c = dynamic_cast<WINDOW_CONTROL*>(l->target()); c && std::find(out.begin(), out.end(), c) == out.end())
            out.push_back(c);
    std::reverse(out.begin(), out.end());
    return out;
}

// ---- WINDOW_CONTROL_SCENE ---------------------------------------------------------------------

WINDOW_CONTROL_SCENE::WINDOW_CONTROL_SCENE(WINDOW_CONTROL* c) : control(c) {}

OBJECT* WINDOW_CONTROL_SCENE::getPanel()
{
    return control;
}

OBJECT* WINDOW_CONTROL_SCENE::getPicture()
{
    return control->view ? control->view->photoSource : nullptr;
}

double WINDOW_CONTROL_SCENE::getScale()
{
    return GetViewZoom(control->view);
}

double WINDOW_CONTROL_SCENE::setScale(double scale)
{
    SetViewZoom(control->view, scale);
    return GetViewZoom(control->view);
}

void WINDOW_CONTROL_SCENE::refresh()
{
    if (control->view)
        control->view->updateFlags |= 4;
}

SCENE_OBJECT* WINDOW_CONTROL_SCENE::addObject(OBJECT* object)
{
    control->addEntry(object);
    if (WINDOW_ROW* r = control->findOrAddEntry(object))
        r->show();
    if (SCENE_WINDOW* w = control->getSceneWindow())
        w->redrawScene();
    return nullptr;
}

void WINDOW_CONTROL_SCENE::addRow(OBJECT* object)
{
    control->addEntry(object);
}

void WINDOW_CONTROL_SCENE::removeRows(OBJECT* object)
{
    control->removeEntries(object);
}

void WINDOW_CONTROL_SCENE::removeCommand()
{
    GetPrintFunction()("Remove SAC not yet implemented\n");
}

int WINDOW_CONTROL_SCENE::getProperty(int id) const
{
    const SCENE_VIEW* v = control->view;
    if (id == 1)
        return v && (v->flags & SCENE_VIEW_FLAG3) ? 1 : 0;
    if (id == 38 || id == 39)
        return v ? v->settings[id - 38] : 256;
    return 0;
}

void WINDOW_CONTROL_SCENE::setProperty(int id, int value)
{
    SCENE_VIEW* v = control->view;
    if (!v)
        return;
    if (id == 1)
        v->flags = value ? (v->flags | SCENE_VIEW_FLAG3) : (v->flags & ~SCENE_VIEW_FLAG3);
    else if (id == 38 || id == 39)
        v->settings[id - 38] = value;
}

// ---- WINDOW_CONTROL ---------------------------------------------------------------------------

WINDOW_CONTROL::WINDOW_CONTROL(SCENE_WINDOW* sceneWindow, int x, int y, int rowCount)
    : EDIT_PANEL(&WindowControlList, x - 160, y - 8, WINDOW_CONTROL_WIDTH,
                 std::max(rowCount, 1) * WINDOW_ROW_HEIGHT + 72,
                 WindowControlTitle(sceneWindow ? sceneWindow->title.c_str() : nullptr).c_str()),
      rowGroup(std::make_unique<RADIO_GROUP>(1)),
      scenePanel(std::make_unique<WINDOW_CONTROL_SCENE>(this))
{
    buildControls();
    buildRowArea(std::max(rowCount, 1));
    attachScene(sceneWindow);
    updateScrollBar();
    panelsSwitch->click();
}

WINDOW_CONTROL::WINDOW_CONTROL()
    : EDIT_PANEL(), rowGroup(std::make_unique<RADIO_GROUP>(1)), scenePanel(std::make_unique<WINDOW_CONTROL_SCENE>(this))
{
    LinkParentChild(&WindowControlList, this);
    buildControls();
}

WINDOW_CONTROL::~WINDOW_CONTROL()
{
    scenePanel.reset();
    while (!rows.empty()) {
        WINDOW_ROW* r = rows.back();
        rows.pop_back();
        delete r;
    }
    rowGroup.reset();
    rowContainer.reset();
    if (view)
        view->updateFlags = 31;
    PostCallEx(nullptr, nullptr, nullptr, 0);
}

void WINDOW_CONTROL::buildControls()
{
    panelsSwitch = new GROUP_BUTTON(window, WindowControlGroup(), nullptr, 8, 32, 32, 32, &SwitchPressed,
                                    &SwitchReleased, &SwitchReleased, this);
    panelsSwitch->tipText = "Make this scene the active one";
    movement = new WIDGET(window, MovementIconPicture(), 40, 32, 32, 32, &OpenMovement, this,
                          "Movement panel; right click: lenses");
    movement->flags |= WIDGET_SINGLE_IMAGE;
    movement->setContextMenu(&FillMovementMenu);
    movement->argument = this;
    grid = new TOGGLE_BUTTON(window, 0, 72, 32, 32, 32, &GridOn, &GridOff, this);
    grid->setText("#");
    grid->tipText = "Photograph the live area only";
    showAll = new TOGGLE_BUTTON(window, 0x10, 104, 32, 32, 32, &ShowAllOn, &ShowAllOff, this);
    showAll->tipText = "Show or hide every row (Alt: all rows)";
}

void WINDOW_CONTROL::buildRowArea(int rowCount)
{
    const int h = rowCount * WINDOW_ROW_HEIGHT;
    rowContainer = std::make_unique<CLIP_AREA>(window, 8, kListTop, 256, h);
    up = new IMAGE_BUTTON(window, SquareArrowImage(false), 266, 63, 16, 16, &ScrollUp, nullptr, &ScrollUp, this);
    up->tipText = "Scroll the rows up";
    down = new IMAGE_BUTTON(window, SquareArrowImage(true), 266, h + 49, 16, 16, &ScrollDown, nullptr, &ScrollDown,
                            this);
    down->tipText = "Scroll the rows down";
    scrollBar = new SCROLL_BAR(window, 266, 79, 16, std::max(h - 30, 16));
    scrollBar->setCallback(&ScrollDragged, this);
    scrollBar->attach();
}

void WINDOW_CONTROL::attachScene(SCENE_WINDOW* w)
{
    sceneWindow = w;
    if (!w)
        return;
    LinkParentChild(w, this);
    view = &w->view;
    for (int i = 0; i < 2; ++i) {
        auto* r = new AXIS_ROW(this, SceneAxisObject(i));
        rows.push_back(r);
        listBottom += WINDOW_ROW_HEIGHT;
    }
}

int WINDOW_CONTROL::getType() const
{
    return WINDOW_CONTROL_TYPE;
}

const char* WINDOW_CONTROL::getTypeName() const
{
    return "WINDOW_CONTROL";
}

int WINDOW_CONTROL::containerTop() const
{
    return rowContainer ? rowContainer->box.top : kListTop;
}

int WINDOW_CONTROL::containerBottom() const
{
    return rowContainer ? rowContainer->box.bottom + 1 : kListTop;
}

WINDOW_ROW* WINDOW_CONTROL::findOrAddEntry(OBJECT* object, bool* made)
{
    if (made)
        *made = false;
    if (object && object->getType() == 1)
        if (auto* ref = dynamic_cast<OBJECT_REF*>(object))
            object = ref->get();
    if (!object || !rowContainer)
        return nullptr;
    for (WINDOW_ROW* r : rows)
        if (r->object == object)
            return r;
    for (const RowFactory& f : Factories()) {
        if (!f.test(object))
            continue;
        WINDOW_ROW* r = f.factory(this, object);
        if (!r)
            return nullptr;
        rows.push_back(r);
        LinkObjects(this, object);
        listBottom += WINDOW_ROW_HEIGHT;
        if (listBottom > containerBottom())
            scrollBy(containerBottom() - listBottom);
        if (made)
            *made = true;
        return r;
    }
    return nullptr;
}

int WINDOW_CONTROL::hasRow(OBJECT* object) const
{
    return std::any_of(rows.begin(), rows.end(), [&](const WINDOW_ROW* r) { return r->object == object; });
}

void WINDOW_CONTROL::addEntry(OBJECT* object)
{
    bool made = false;
    WINDOW_ROW* r = findOrAddEntry(object, &made);
    if (r && made)
        r->show();
    updateScrollBar();
    if (scrollBar)
        scrollBar->redraw();
}

void WINDOW_CONTROL::deleteRow(WINDOW_ROW* row)
{
    rows.erase(std::remove(rows.begin(), rows.end(), row), rows.end());
    if (row->object)
        UnlinkObjects(this, row->object);
    delete row;
}

void WINDOW_CONTROL::removeEntries(OBJECT* object)
{
    bool any = false;
    for (size_t i = 0; i < rows.size();) {
        WINDOW_ROW* r = rows[i];
        if (r->object != object) {
            ++i;
            continue;
        }
        for (size_t j = i + 1; j < rows.size(); ++j)
            rows[j]->setY(rows[j]->getY() - WINDOW_ROW_HEIGHT);
        deleteRow(r);
        listBottom -= WINDOW_ROW_HEIGHT;
        if (view)
            view->updateFlags |= 0x10;
        any = true;
    }
    if (!any)
        return;
    if (rowContainer)
        rowContainer->redrawWindow();
    updateScrollBar();
    if (sceneWindow)
        sceneWindow->redrawScene();
}

void WINDOW_CONTROL::refreshEntries(OBJECT* object)
{
    for (WINDOW_ROW* r : rows) {
        if (r->object != object)
            continue;
        r->awake();
        if (r->isShown()) {
            r->toggleView();
            r->toggleView();
        }
        if (r->highlighted) {
            r->highlightOff();
            r->highlightOn();
        }
        if (view)
            view->updateFlags |= 0x1F;
    }
    if (sceneWindow)
        sceneWindow->redrawScene();
}

int WINDOW_CONTROL::scrollBy(int dy)
{
    if (!rowContainer)
        return 0;
    if (int64_t(listTop) + dy > containerTop())
        return 0;
    if (dy < 0 && int64_t(listBottom) + dy < containerBottom())
        return 0;
    listTop += dy;
    listBottom += dy;
    for (WINDOW_ROW* r : rows)
        r->setY(r->getY() + dy);
    rowContainer->redrawWindow();
    updateScrollBar();
    return 1;
}

void WINDOW_CONTROL::updateScrollBar()
{
    if (!scrollBar)
        return;
    const int above = std::max(containerTop() - listTop, 0);
    const int below = std::max(listBottom - containerBottom() - 1, 0);
    if (rows.empty() || listBottom == listTop) {
        scrollBar->placeThumb(1, 0);
        return;
    }
    const double p = above == 0 ? 0.0 : below == 0 ? 1.0 : double(above) / (above + below);
    scrollBar->placeThumb(double(containerBottom() - containerTop()) / (listBottom - listTop), 1.0 - p);
}

void WINDOW_CONTROL::scrollDragged(int* delta)
{
    const int n = (listBottom - listTop) / WINDOW_ROW_HEIGHT;
    if (n < 5)
        return;
    const int step = std::max(96 / n, 1);
    const int d = *delta;
    const int count = d > 0 ? (d + step / 2 - 1) / step : (d - step / 2 + 1) / step;
    if (count == 0)
        return;
    scrollBy(WINDOW_ROW_HEIGHT * count);
    *delta -= step * count;
}

void WINDOW_CONTROL::addLens(double m)
{
    auto* lens = new OBJECT_LENS;
    lens->magnification = m;
    addEntry(lens);
    if (rowContainer)
        rowContainer->redrawWindow();
}

void WINDOW_CONTROL::applyTransform(const CONFORM& conform)
{
    for (WINDOW_ROW* r : rows) {
        if (!r->highlighted)
            continue;
        BASIS b;
        r->getBasis(b);
        const SPIN c = view ? view->camera.spin : SPIN().setIdentity();
        const SPIN spin = c * conform.spin * ~c;
        const DEVORU shift = c(conform.shift) * conform.scale;
        const CONFORM request(spin, shift, conform.scale);
        r->setBasis(BASIS(request >> static_cast<const CONFORM&>(b), b.flags));
        if (sceneWindow)
            sceneWindow->redrawScene();
        return;
    }
    if (view)
        view->camera = BASIS(conform >> static_cast<const CONFORM&>(view->camera), view->camera.flags);
    if (sceneWindow)
        sceneWindow->redrawScene();
}

void WINDOW_CONTROL::finishTransform()
{
    for (WINDOW_ROW* r : rows)
        if (r->highlighted) {
            r->setBasisFlags(0);
            return;
        }
    if (view)
        view->updateFlags = 0;
}

// ---- Record ---------------------------------------------------------------------------------

int WINDOW_CONTROL::getSize(STREAM& stream)
{
    int size = EDIT_PANEL::getSize(stream) + 16 + 8 * static_cast<int>(rows.size()) +
               stream.sizeofObjectRef(sceneWindow);
    for (WINDOW_ROW* r : rows) {
        OBJECT* pair = nullptr;
        int state = 0;
        r->getState(&pair, &state);
        size += stream.sizeofObjectRef(r->object) + stream.sizeofObjectRef(pair);
    }
    return size;
}

void WINDOW_CONTROL::write(STREAM& stream)
{
    EDIT_PANEL::write(stream);
    stream.write(kWindowControlTag, 4);
    stream.writeObjectRef(sceneWindow);
    WriteI32(stream, active);
    WriteI32(stream, static_cast<int32_t>(rows.size()));
    for (WINDOW_ROW* r : rows) {
        OBJECT* pair = nullptr;
        int state = 0;
        r->getState(&pair, &state);
        WriteI32(stream, (r->isShown() ? 1 : 0) | (r->highlighted ? 2 : 0));
        stream.writeObjectRef(r->object);
        stream.writeObjectRef(pair);
        WriteI32(stream, state);
    }
    WriteI32(stream, listBottom);
}

void WINDOW_CONTROL::read(STREAM& stream)
{
    EDIT_PANEL::read(stream);
    struct ROW_RECORD {
        int flags;
        OBJECT* object;
        OBJECT* pair;
        int state;
    };
    char tag[4];
    stream.read(tag, 4);
    OBJECT* scene = nullptr;
    stream.readObjectRef(scene);
    const int storedActiveFlag = ReadI32(stream);
    const int n = ReadI32(stream);
    if (n < 0 || n > 100000)
        ThrowStreamError();
    std::vector<ROW_RECORD> records;
    for (int i = 0; i < n; ++i) {
        ROW_RECORD r{};
        r.flags = ReadI32(stream);
        stream.readObjectRef(r.object);
        stream.readObjectRef(r.pair);
        r.state = ReadI32(stream);
        records.push_back(r);
    }
    const int storedBottom = ReadI32(stream);
    // The whole record is in: lay the panel out and restore the rows.
    if (!rowContainer)
        buildRowArea(RowsForHeight(window->bottom - window->top + 1));
    if (!sceneWindow && scene && scene->getType() == SCENE_WINDOW_TYPE)
        attachScene(static_cast<SCENE_WINDOW*>(scene));
    storedActive = storedActiveFlag;
    for (const ROW_RECORD& r : records) {
        bool made = false;
        WINDOW_ROW* row = findOrAddEntry(r.object, &made);
        if (!row || !made)
            continue;
        if (r.flags & 1)
            row->show();
        if (r.flags & 2)
            row->activeButton->click();
        row->setState(r.pair, r.state);
    }
    // A stored bottom no scroll reaches (INT_MIN, say) leaves the rows as laid out.
    const int64_t shift = int64_t(storedBottom) - listBottom;
    if (shift >= std::numeric_limits<int>::min() && shift <= std::numeric_limits<int>::max())
        scrollBy(static_cast<int>(shift));
}

void WINDOW_CONTROL::awake()
{
    for (WINDOW_ROW* r : rows)
        r->awake();
    updateScrollBar();
    EDIT_PANEL::awake();
    if (storedActive && !panelsSwitch->isChecked())
        panelsSwitch->click();
}

void WINDOW_CONTROL::fillSystemMenu(MENU* menu)
{
    menu->addItem(&LoadPhotoSeriesItem, this, "Load Photo Series", 0);
    menu->addSeparator();
    EDIT_PANEL::fillSystemMenu(menu);
}

void InstallWindowControls()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterObjectType(&NewWindowControl, WINDOW_CONTROL_TYPE, "Window Control", 0);
    RegisterWindowRowFactories();
    OLD_ACTION_BUILDERS builders;
    builders.window = &BuildOldActionWindow;
    builders.control = &BuildOldActionControl;
    SetOldActionBuilders(builders);
    InstallOldProjectPanels();
    AddDesktopOpenItem("Scene window", "A 3-D scene window with its window control", &OpenSceneWindowItem);
    InstallLiveVideoWindows();
    RegisterScenePanelType();
    InstallPhotoListPanel();
}
