/*
 * Builds the rows of a scene window's object list and ties each row's buttons to the object it
 * stands for. A factory chosen by a predicate on the object makes the row; the base class places
 * the common controls and derived classes add trace and panel buttons. A click goes through a
 * callback adapter into the row, which creates, changes or deletes its view, and the scene is then
 * flagged and redrawn. Menu items carry their row and object in a record owned by the menu. Figure
 * rows also register a pair object in a shared list, so that paired geometry can be refreshed for
 * all of them.
 */
#include "ui/scene/WindowRows.h"

#include "document/Contour.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "document/Layer.h"
#include "document/FullBasis.h"
#include "document/Lens.h"
#include "document/Project.h"
#include "mainlib/Workspace.h"
#include "scan/defects/Chips.h"
#include "sysdeck/Input.h"
#include "ui/toolkit/Buttons.h"
#include "ui/scene/ChangeNotifiers.h"
#include "ui/toolkit/ClipArea.h"
#include "ui/figures/ColorPanels.h"
#include "ui/painters/ContourPainters.h"
#include "ui/defects/DefectPanels.h"
#include "ui/figures/LayerPanel.h"
#include "ui/figures/Correctors.h"
#include "ui/painters/FigurePainter.h"
#include "ui/figures/FiguresPanel.h"
#include "ui/painters/FineLight.h"
#include "ui/scene/LensPanel.h"
#include "ui/scene/LightPanel.h"
#include "ui/toolkit/Menu.h"
#include "ui/figures/OutsidePanel.h"
#include "ui/toolkit/Panel.h"
#include "ui/scene/WindowControl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

// Collects the targets of the links under FiguresRoot while holding the link lock for the whole
// walk. A figure linked more than once is listed once, at the place of its first link, and the
// final reverse puts the figures in the opposite of link order. Links without a figure as target
// are skipped.
std::vector<OBJECT*> RegistryFigures()
{
    std::vector<OBJECT*> out;
    LINK_LOCK lock;
    for (OBJECT_LINK* l = FiguresRoot.firstLink(); l; l = l->next())
        if (OBJECT* t = l->target(); IsFigure(t) && std::find(out.begin(), out.end(), t) == out.end())
            out.push_back(t);
    std::reverse(out.begin(), out.end());
    return out;
}

// The unlink call is repeated until it reports nothing left, because the same parent and child may
// be joined by more than one link. Removing just one would leave the pair still linked and the
// menu entry still emphasised. A null on either side does nothing.
void ToggleLinkedChild(OBJECT* parent, OBJECT* child)
{
    if (!parent || !child)
        return;
    if (FindLinkTo(parent, child)) {
        while (UnlinkObjects(parent, child)) {
        }
    } else {
        LinkParentChild(parent, child);
    }
}

int LinkedChildFlags(OBJECT* parent, OBJECT* child)
{
    return parent && child && FindLinkTo(parent, child) ? MENU_ITEM_EMPHASISED : 0;
}

namespace {

constexpr int kButton = 20;
constexpr int kKeysSimple = 0x2A;  // Shift, Ctrl and Alt

// Border, inner ring and fill; the second state adds a white check mark.
std::vector<uint8_t> MakeRowPixels()
{
    // Both button states lie in one buffer, one after the other: 20 * 20 = 400 bytes for the
    // normal state, then 400 for the pressed one, which is why the pressed pointer starts at
    // offset 400.
    std::vector<uint8_t> p(2 * kButton * kButton);
    for (int s = 0; s < 2; ++s)
        for (int y = 0; y < kButton; ++y)
            for (int x = 0; x < kButton; ++x) {
                // Distance in pixels to the nearest side. Pixel (1, 7) gives min(1, 7, 18, 12) = 1
                // and gets the inner ring value, while (0, 7) gives 0 and belongs to the border.
                const int edge = std::min(std::min(x, y), std::min(kButton - 1 - x, kButton - 1 - y));
                p[s * kButton * kButton + y * kButton + x] = edge == 0 ? 176 : edge == 1 ? 184 : 201;
            }
    uint8_t* pressed = p.data() + kButton * kButton;
    // Each mark is two pixels high, so the strokes stay joined where they step diagonally.
    auto mark = [&](int x, int y) {
        pressed[y * kButton + x] = 255;
        pressed[(y + 1) * kButton + x] = 255;
    };
    // The short stroke runs down from (5, 9) to (8, 12); the long one then starts at (9, 12) and
    // climbs to (15, 6).
    for (int i = 0; i < 4; ++i)
        mark(5 + i, 9 + i);
    for (int i = 0; i < 7; ++i)
        mark(9 + i, 12 - i);
    return p;
}

// The row picture in place of the toggle's look.
void UseRowPicture(TOGGLE_BUTTON* button)
{
    button->setLook(nullptr);
    button->pixels = RowButtonPixels();
    // The box holds inclusive corners, hence 19 and not 20 for a picture 20 pixels wide.
    button->pixelBox = {0, 0, kButton - 1, kButton - 1};
}

std::vector<FIGURE_PAIR*>& Pairs()
{
    // The list does not own the pairs. A pair enters it in its constructor and ~FIGURE_ROW takes
    // it out before deleting it.
    static std::vector<FIGURE_PAIR*> pairs;
    return pairs;
}

// The row's scene window draws what its flags ask for.
void ShowSceneChange(WINDOW_ROW* row)
{
    // A row without a scene has nothing to redraw, and a control may have no scene window, so each
    // step is tested before the next.
    if (WINDOW_CONTROL* c = row->scene ? row->getControl() : nullptr)
        if (SCENE_WINDOW* w = c->getSceneWindow())
            w->redrawScene();
}

template <class ROW, void (ROW::*ACTION)()>
int RowAction(void* row)
{
    // The pointer comes back as void, so ROW must fit the object that was handed to the button.
    // The member pointer still dispatches to the concrete row's override, which lets the base
    // constructor name WINDOW_ROW::toggleView.
    ROW* r = static_cast<ROW*>(row);
    (r->*ACTION)();
    if (r->scene)
        r->scene->updateFlags = 32;
    // Resets the drag mode after a button action. It matters for pile rows, whose override passes
    // the 0 on to the pile's setMode.
    r->setBasisFlags(0);
    ShowSceneChange(r);
    return 0;
}

int ShowOn(void* row)
{
    auto* r = static_cast<WINDOW_ROW*>(row);
    r->toggleView();
    // The constructor leaves the active button disabled; the first time the row is shown makes it
    // usable. This is why showing has its own callback while hiding goes through RowAction.
    r->activeButton->enable(true);
    if (r->scene)
        r->scene->updateFlags = 32;
    ShowSceneChange(r);
    return 0;
}

int RemoveClicked(void* row)
{
    static_cast<WINDOW_ROW*>(row)->remove();
    return 0;
}

// ---- Menus -----------------------------------------------------------------------------

// Lives as long as the menu that holds it.
struct MenuChoice : OBJECT {
    MenuChoice(WINDOW_ROW* r, OBJECT* o, int v) : OBJECT(OBJECT_DELETE_UNLINKED), row(r), object(o), value(v) {}
    WINDOW_ROW* row;
    OBJECT* object;
    // Bit position of the mode group, read by ChooseMode. Handlers that don't need it leave it at
    // 0.
    int value;
};

// Makes the argument record for one menu item and attaches it to the menu, so the pointer given to
// the item stays valid as long as the menu does. Callers must not delete it.
MenuChoice* Choice(MENU* menu, WINDOW_ROW* row, OBJECT* object, int value = 0)
{
    auto* c = new MenuChoice(row, object, value);
    menu->addDependent(c);
    return c;
}

// Links the listed object as the row object's child, or, when linked,
// removes the links.
void ToggleChildLink(void* argument)
{
    auto* c = static_cast<MenuChoice*>(argument);
    ToggleLinkedChild(c->row->object, c->object);
}

int LinkFlags(OBJECT* parent, OBJECT* child)
{
    return LinkedChildFlags(parent, child);
}

// Other figures, window controls (their titles), and the axis object:
// answers how many figures and window controls were listed.
int FillLinkTargets(MENU* menu, WINDOW_ROW* row, bool figures, bool axis)
{
    int listed = 0;
    if (figures)
        for (OBJECT* f : RegistryFigures()) {
            if (f == row->object)
                continue;
            menu->addItem(&ToggleChildLink, Choice(menu, row, f), f->getName(), LinkFlags(row->object, f));
            ++listed;
        }
    for (WINDOW_CONTROL* c : OpenWindowControls()) {
        if (c == row->getControl())
            continue;  // the control holding the row
        menu->addItem(&ToggleChildLink, Choice(menu, row, c), c->getTitle(), LinkFlags(row->object, c));
        ++listed;
    }
    // The axis is left out of the count, so a menu offering nothing but the axis still answers 0
    // and the caller adds its line about missing targets.
    if (axis)
        menu->addItem(&ToggleChildLink, Choice(menu, row, SceneAxisObject(0)), "Axis",
                      LinkFlags(row->object, SceneAxisObject(0)));
    return listed;
}

template <class ROW, void (ROW::*FILL)(MENU*)>
void FillFrom(MENU* menu, void* row)
{
    (static_cast<ROW*>(row)->*FILL)(menu);
}

// A null object is a valid choice here: it is what the "Simple figure" item passes, and it removes
// the partner from the pair. The cast to FIGURE_ROW holds because only that class's menu uses this
// handler.
void SetPairFigure(void* argument)
{
    auto* c = static_cast<MenuChoice*>(argument);
    auto* row = static_cast<FIGURE_ROW*>(c->row);
    row->pair->setFirst(c->object);
    if (row->scene)
        row->scene->updateFlags = 16;
    ShowSceneChange(row);
}

// Replaces one four-bit field of the display mode and leaves the others alone. With displayMode
// 0x123, shift 4 and value 4, the mask leaves 0x103 and the result is 0x143.
void ChooseMode(void* argument, int value)
{
    auto* c = static_cast<MenuChoice*>(argument);
    auto* row = static_cast<FIGURE_ROW*>(c->row);
    const int shift = c->value;
    row->setDisplayMode((row->displayMode & ~(0xF << shift)) | ((value & 0xF) << shift));
    if (row->scene)
        row->scene->updateFlags = 16;
    ShowSceneChange(row);
}

// Describes one four-bit field of a figure row's display mode: where it sits, which values the
// menu offers and how they are named. A value must fit in four bits, since ChooseMode masks it
// with 0xF.
struct ModeGroup {
    int shift;
    const int* values;
    int count;
    const char* (*name)(int);
};

constexpr int kRayValues[] = {0, 1, 2, 3, 4, 8, 12};
constexpr int kLightValues[] = {0, 1, 2, 3, 4};
constexpr int kTraceValues[] = {0, 1, 2};
// The three groups use shifts 0, 4 and 8, so together they fill bits 0 to 11, which is exactly
// what setDisplayMode keeps. A fourth group would need a wider mask there and in getState and
// setState.
const ModeGroup kRay{0, kRayValues, 7, &RayModeName};
const ModeGroup kWindowRowsLight{4, kLightValues, 5, &LightModeName};
const ModeGroup kTrace{8, kTraceValues, 3, &TraceModelName};

// Lives as long as the menu that holds it.
struct ModeMenu : OBJECT {
    ModeMenu(FIGURE_ROW* r, const ModeGroup* g) : OBJECT(OBJECT_DELETE_UNLINKED), row(r), group(g) {}
    FIGURE_ROW* row;
    const ModeGroup* group;
};

void FillModeMenu(MENU* menu, void* argument)
{
    auto* m = static_cast<ModeMenu*>(argument);
    // Read when the submenu is filled, so the emphasised entry follows the row's state at that
    // moment and not at the time the parent menu was built.
    const int current = (m->row->displayMode >> m->group->shift) & 0xF;
    for (int i = 0; i < m->group->count; ++i) {
        const int v = m->group->values[i];
        menu->addValueItem(&ChooseMode, Choice(menu, m->row, nullptr, m->group->shift), v, m->group->name(v),
                           v == current ? MENU_ITEM_EMPHASISED : 0);
    }
}

// The submenu title shows the current choice, cut to 63 characters if it is longer. The group is
// kept by address, so it must outlive the menu; the constants above do. The record belongs to the
// parent menu because the submenu is filled from it later.
void AddModeSubmenu(MENU* menu, FIGURE_ROW* row, const ModeGroup& group, const char* format)
{
    char text[64];
    std::snprintf(text, sizeof text, format, group.name((row->displayMode >> group.shift) & 0xF));
    auto* m = new ModeMenu(row, &group);
    menu->addDependent(m);
    menu->addSubmenu(&FillModeMenu, m, text, 0);
}

// One handler serves two settings, told apart by sign: -1 turns refraction off by setting the
// index to 1.0, -2 takes the current refractive index, and 0 to 2 are the number of reflections.
void TraceChoice(void* argument, int value)
{
    auto* c = static_cast<MenuChoice*>(argument);
    auto* row = static_cast<FIGURE_ROW*>(c->row);
    if (value < 0)
        row->setRefraction(value == -1 ? 1.0 : GetRefractiveIndex());
    else
        row->setReflections(value);
    if (row->scene)
        row->scene->updateFlags |= 4;
    ShowSceneChange(row);
}

void OpenOutsideFor(void* argument)
{
    OpenOutsidePanel(static_cast<MenuChoice*>(argument)->row->object);
}

void OpenPlaneCorrectorFor(void*)
{
    OpenPlaneCorrector();
}

void OpenResizeCorrectorFor(void* argument)
{
    OpenResizeCorrector(static_cast<MenuChoice*>(argument)->row->object);
}

void OpenColoursFor(void* argument)
{
    OpenPolyhedronColorPanel(static_cast<FIGURE_ENTRY*>(static_cast<MenuChoice*>(argument)->row->object));
}

void OrientFigure(void* argument, int index)
{
    auto* c = static_cast<MenuChoice*>(argument);
    static_cast<FIGURE_ROW*>(c->row)->orient(index);
}

void OpenLightPanelFor(void* argument)
{
    OpenLightPanel(static_cast<MenuChoice*>(argument)->row->object);
}

int OpenLensOf(void* row)
{
    OpenLensPanel(static_cast<WINDOW_ROW*>(row)->object);
    return 0;
}

// Opens on an ordinary click the same menu that the button also has as its context menu, so both
// mouse buttons lead to it.
template <class ROW, void (ROW::*FILL)(MENU*)>
int MenuOnClick(void* row)
{
    ShowPopupMenuAtMouse(&FillFrom<ROW, FILL>, row);
    return 0;
}

void FillLinkOf(MENU* menu, void* row)
{
    static_cast<WINDOW_ROW*>(row)->fillLinkMenu(menu);
}

WINDOW_ROW* MakeFigureRow(WINDOW_CONTROL* c, OBJECT* o)
{
    return new FIGURE_ROW(c, o);
}

WINDOW_ROW* MakeLayerRow(WINDOW_CONTROL* c, OBJECT* o)
{
    return new SHAPE_ROW(c, o, VIEW_LAYER);
}

WINDOW_ROW* MakeGroupDefectRow(WINDOW_CONTROL* c, OBJECT* o)
{
    return new SHAPE_ROW(c, o, VIEW_GROUP_DEFECT);
}

void OpenLayerPanelFor(void* argument)
{
    OpenLayerPanel(static_cast<OBJECT_LAYER*>(static_cast<MenuChoice*>(argument)->row->object));
}

int OpenDefectPanelOf(void* row)
{
    OpenDefectPanel(static_cast<GROUP_DEFECT*>(static_cast<WINDOW_ROW*>(row)->object));
    return 0;
}

WINDOW_ROW* MakeContourRow(WINDOW_CONTROL* c, OBJECT* o)
{
    return new SIMPLE_ROW(c, o, VIEW_CONTOUR);
}

WINDOW_ROW* MakeLensRow(WINDOW_CONTROL* c, OBJECT* o)
{
    return new SIMPLE_ROW(c, o, VIEW_LENS);
}

// The camera record of a chip's window.
SCENE_VIEW* SceneWindowCamera(OBJECT* window)
{
    // The type is tested before the downcast; null or an object that is not a scene window yields
    // no camera.
    return window && window->getType() == SCENE_WINDOW_TYPE ? &static_cast<SCENE_WINDOW*>(window)->view : nullptr;
}

WINDOW_ROW* MakePileRow(WINDOW_CONTROL* c, OBJECT* o)
{
    return new SIMPLE_ROW(c, o, VIEW_PROGRAM);
}

WINDOW_ROW* MakeLightRow(WINDOW_CONTROL* c, OBJECT* o)
{
    return new SIMPLE_ROW(c, o, VIEW_LIGHT);
}

struct CONTOUR_SWITCH {
    const char* text;
    // Selects the option word that holds the bit: b when true, a when false.
    bool wordB;
    uint32_t bit;
};

constexpr CONTOUR_SWITCH kContourSwitches[] = {
    {"Profile marks", false, CONTOUR_PROFILE_MARKS}, {"Facet angles", false, CONTOUR_ANGLE_LABELS},
    {"Dust mask marks", false, CONTOUR_DUST_MARKS},  {"Open outline", false, CONTOUR_OPEN_OUTLINE},
    {"Zone widths", true, CONTOUR_ZONE_WIDTHS},      {"Zone heights", true, CONTOUR_ZONE_HEIGHTS},
};

// Returns a reference so that the menu can test the bit and the toggle handler can flip it in the
// same place.
uint32_t& ContourSwitchWord(const CONTOUR_SWITCH& s)
{
    CONTOUR_DISPLAY_OPTIONS& options = ContourDisplayOptions();
    return s.wordB ? options.b : options.a;
}

// Flips the option; every scene window shows the change.
void ToggleContourSwitch(void* argument, int index)
{
    auto* c = static_cast<MenuChoice*>(argument);
    // The index is the item value set by SIMPLE_ROW::fillPanelMenu, which counts over this same
    // table, so both must keep using it in the same order.
    ContourSwitchWord(kContourSwitches[index]) ^= kContourSwitches[index].bit;
    if (c->row->scene)
        c->row->scene->updateFlags = 32;
    for (WINDOW_CONTROL* control : OpenWindowControls())
        if (SCENE_WINDOW* w = control->getSceneWindow())
            w->redrawScene();
}

}  // namespace

// The picture is built on the first call and kept for the life of the program, so the buttons can
// all hold the same pointer and none may free it.
const uint8_t* RowButtonPixels()
{
    static const std::vector<uint8_t> pixels = MakeRowPixels();
    return pixels.data();
}

// From 2 upwards the name gives the value less one: 2 is the first reflection, 8 the seventh, 12
// the eleventh. Values without a name, 0 included, read as no refraction. A value added to
// kRayValues needs a case here.
const char* RayModeName(int value)
{
    switch (value) {
    case 1: return "Refraction";
    case 2: return "1st Reflection";
    case 3: return "2nd Reflection";
    case 4: return "3rd Reflection";
    case 8: return "7 Reflection";
    case 12: return "11 Reflection";
    default: return "No Refraction";
    }
}

// A value outside 0 to 4 falls back to the first name, so a stored mode with an unused number can
// still be shown.
const char* LightModeName(int value)
{
    static const char* const names[] = {"Off", "Front", "Background", "Light 5", "Light 9"};
    return names[value >= 0 && value < 5 ? value : 0];
}

const char* TraceModelName(int value)
{
    static const char* const names[] = {"Crystal (2)", "Brilliant (11)", "Brilliant (5)"};
    return names[value >= 0 && value < 3 ? value : 0];
}

// Tests the type code against the inclusive range 0x0800 to 0x08FF, so a new row class is
// recognised only if its code lies there. Null answers 0.
int IsWindowRow(const OBJECT* object)
{
    return object && object->getType() >= 0x0800 && object->getType() <= 0x08FF;
}

// ---- FIGURE_PAIR ----------------------------------------------------------------------

FIGURE_PAIR::FIGURE_PAIR(OBJECT* figure) : second(figure)
{
    LinkObjects(&GlobalObjectAnchor, this);
    // The link is what later shows whether the figure is still there: dropGone trusts the raw
    // pointer only while this link exists.
    if (figure)
        LinkObjects(this, figure);
    Pairs().push_back(this);
}

int FIGURE_PAIR::getType() const
{
    return FIGURE_PAIR_TYPE;
}

const char* FIGURE_PAIR::getTypeName() const
{
    return "FIGURE_PAIR";
}

// Forgets each figure whose link to the pair has gone, so its raw pointer is not used any more.
// Losing the second figure, the one the row stands for, also forgets the view. Losing only the
// first keeps the view but clears its pair geometry, which turns it back into a simple figure.
void FIGURE_PAIR::dropGone()
{
    if (first && !FindLinkTo(this, first))
        first = nullptr;
    if (second && !FindLinkTo(this, second))
        second = nullptr;
    if (!second)
        view = nullptr;
    else if (!first && view)
        view->setPairGeometry(nullptr);
}

// This getter and the two below run dropGone first, so a caller gets null rather than a figure
// that is no longer linked. Read the members through them, not directly.
OBJECT* FIGURE_PAIR::getFirst()
{
    dropGone();
    return first;
}

OBJECT* FIGURE_PAIR::getSecond()
{
    dropGone();
    return second;
}

FIGURE_VIEW* FIGURE_PAIR::getView()
{
    dropGone();
    return view;
}

// The pair only refers to the view and does not delete it. Whoever deletes the view must pass null
// here first.
void FIGURE_PAIR::setView(FIGURE_VIEW* v)
{
    view = v;
    if (view)
        view->setPairGeometry(getFirst());
}

void FIGURE_PAIR::setFirst(OBJECT* figure)
{
    // When both figures are the same object, a single link serves both roles. Removing it here
    // would make dropGone believe that the second figure had gone, so it is left in place, and for
    // the same reason no second link is added below.
    if (first && first != second)
        UnlinkObjects(this, first);
    first = figure;
    if (first && first != second)
        LinkObjects(this, first);
    if (view)
        view->setPairGeometry(first);
}

// Hands the first figure's geometry to each view again. Pairs lacking a view or either figure are
// passed over, and reading through the getters also clears links that have gone.
void RefreshFigurePairs()
{
    auto& pairs = Pairs();
    for (FIGURE_PAIR* p : pairs) {
        FIGURE_VIEW* v = p->getView();
        OBJECT* first = p->getFirst();
        if (v && first && p->getSecond())
            v->setPairGeometry(first);
    }
}

// ---- WINDOW_ROW ---------------------------------------------------------------------------

WINDOW_ROW::WINDOW_ROW(WINDOW_CONTROL* c, OBJECT* o, const char* activeTip)
    : scene(c->scene()), object(o), container(c->rowContainer.get()), control(c), y(c->nextRowY())
{
    // Controls stand in fixed columns 32 pixels apart: 110 show, 142 active, 174 trace, 206
    // remove, 238 panel. Columns 174 and 238 stay free here for derived rows, which must use them
    // to avoid overlap.
    DesktopWindow* window = c->getWindow();
    auto* label = new BITMAP_CONTROL(window, 8, y, 100, WINDOW_ROW_HEIGHT);
    label->setText(o ? o->getName() : "");
    place(label);
    nameLabel = label;
    // Checking runs ShowOn and unchecking runs RowAction; both end in toggleView, so the view has
    // to exist exactly while the button is checked.
    showButton = new TOGGLE_BUTTON(window, 0, 110, y + 2, kButton, kButton, &ShowOn, nullptr, this);
    showButton->setUncheckCallback(&RowAction<WINDOW_ROW, &WINDOW_ROW::toggleView>);
    UseRowPicture(showButton);
    showButton->tipText = "Show or hide the object in the scene";
    place(showButton);
    activeButton = new GROUP_BUTTON(window, c->rowGroup.get(), RowButtonPixels(), 142, y + 2, kButton, kButton,
                                    &RowAction<WINDOW_ROW, &WINDOW_ROW::highlightOn>,
                                    &RowAction<WINDOW_ROW, &WINDOW_ROW::highlightOff>, nullptr, this);
    activeButton->tipText = activeTip;
    activeButton->setContextMenu(&FillLinkOf);
    activeButton->enable(false);
    place(activeButton);
    removeButton = new WIDGET(window, RowButtonPixels(), 206, y + 2, kButton, kButton, &RemoveClicked, this,
                              "Remove the row");
    place(removeButton);
}

// Also frees the trace and panel buttons that derived constructors created, so derived classes
// must not delete them. Those a row never made are null and skipped. Each control leaves the
// container before it is deleted, or the container would keep an entry to freed memory.
WINDOW_ROW::~WINDOW_ROW()
{
    for (Control* c : {static_cast<Control*>(nameLabel), static_cast<Control*>(showButton),
                       static_cast<Control*>(activeButton), static_cast<Control*>(traceButton),
                       static_cast<Control*>(removeButton), static_cast<Control*>(panelButton)}) {
        if (!c)
            continue;
        container->remove(c);
        delete c;
    }
}

int WINDOW_ROW::getType() const
{
    return WINDOW_ROW_TYPE;
}

void WINDOW_ROW::awake()
{
    nameLabel->setText(object ? object->getName() : "");
}

void WINDOW_ROW::place(Control* c)
{
    container->add(c);
    container->moveBy(0, 0, container->find(c));
}

// Goes through a click rather than calling toggleView, so that the button state, the active button
// and the redraw stay in step with the view. A row already shown is left alone, since a second
// click would hide it.
void WINDOW_ROW::show()
{
    if (!isShown())
        showButton->click();
}

void WINDOW_ROW::clickShow()
{
    showButton->click();
}

int WINDOW_ROW::isShown() const
{
    return showButton->isChecked();
}

void WINDOW_ROW::highlightOn()
{
    highlighted = 1;
}

void WINDOW_ROW::highlightOff()
{
    highlighted = 0;
}

void WINDOW_ROW::getBasis(BASIS& out)
{
    out = BASIS();
}

void WINDOW_ROW::setBasis(const BASIS&) {}

void WINDOW_ROW::setBasisFlags(int) {}

// Shifts every control by the same distance, which keeps their offsets inside the row: going from
// y 40 to 70 adds 30 to each top and bottom. Controls that are missing or not in the container are
// skipped.
void WINDOW_ROW::setY(int newY)
{
    const int dy = newY - y;
    y = newY;
    for (Control* c : {static_cast<Control*>(nameLabel), static_cast<Control*>(showButton),
                       static_cast<Control*>(activeButton), static_cast<Control*>(traceButton),
                       static_cast<Control*>(removeButton), static_cast<Control*>(panelButton)})
        if (c)
            if (CLIP_AREA::Entry* e = container->find(c)) {
                c->box.top += dy;
                c->box.bottom += dy;
                container->moveBy(0, 0, e);
            }
}

void WINDOW_ROW::getState(OBJECT** pair, int* flags)
{
    *pair = nullptr;
    *flags = 0;
}

void WINDOW_ROW::setState(OBJECT*, int) {}

void WINDOW_ROW::fillLinkMenu(MENU*) {}

void WINDOW_ROW::remove()
{
    control->removeEntries(object);
}

// Takes the view out of its scene before deleting it, then clears the caller's pointer. The
// parameter is a reference to a VIEW_OBJECT pointer, so a member of a derived view type cannot be
// passed directly; such callers pass a copy and must null the member themselves.
void WINDOW_ROW::dropView(VIEW_OBJECT*& v)
{
    if (!v)
        return;
    if (v->scene)
        v->scene->remove(v);
    // A figure view's painters go with it.
    if (v->kind == VIEW_FIGURE)
        while (FIGURE_PAINTER* painter = static_cast<FIGURE_VIEW*>(v)->painters)
            delete painter;
    delete v;
    v = nullptr;
}

// Without a scene the view belongs to the row alone, and dropView still deletes it.
void WINDOW_ROW::addView(VIEW_OBJECT* v)
{
    if (scene)
        scene->add(v);
}

// ---- FIGURE_ROW ---------------------------------------------------------------------------

FIGURE_ROW::FIGURE_ROW(WINDOW_CONTROL* c, OBJECT* figure)
    : WINDOW_ROW(c, figure, "Activization"), pair(std::make_unique<FIGURE_PAIR>(figure))
{
    DesktopWindow* window = c->getWindow();
    traceButton = new TOGGLE_BUTTON(window, 0, 174, y + 2, kButton, kButton,
                                    &RowAction<FIGURE_ROW, &FIGURE_ROW::toggleTrace>,
                                    &RowAction<FIGURE_ROW, &FIGURE_ROW::toggleTrace>, this);
    UseRowPicture(traceButton);
    traceButton->tipText = "Trace rays through the figure";
    traceButton->setContextMenu(&FillFrom<FIGURE_ROW, &FIGURE_ROW::fillTraceMenu>);
    place(traceButton);
    showButton->setContextMenu(&FillFrom<FIGURE_ROW, &FIGURE_ROW::fillShowMenu>);
    panelButton = new WIDGET(window, RowButtonPixels(), 238, y + 2, kButton, kButton,
                             &MenuOnClick<FIGURE_ROW, &FIGURE_ROW::fillPanelMenu>, this, "Panel");
    panelButton->setContextMenu(&FillFrom<FIGURE_ROW, &FIGURE_ROW::fillPanelMenu>);
    place(panelButton);
}

// The order matters. The pair lets go of the view before the view is deleted, and it leaves the
// shared list before it is deleted itself, so that RefreshFigurePairs cannot meet a freed view or
// pair.
FIGURE_ROW::~FIGURE_ROW()
{
    pair->setView(nullptr);
    VIEW_OBJECT* v = view;
    dropView(v);
    VIEW_OBJECT* t = trace;
    dropView(t);
    auto& pairs = Pairs();
    pairs.erase(std::remove(pairs.begin(), pairs.end(), pair.get()), pairs.end());
    pair.reset();
}

int FIGURE_ROW::getType() const
{
    return FIGURE_ROW_TYPE;
}

void FIGURE_ROW::toggleView()
{
    if (view) {
        // Only a view in mode 0 was handed to the pair, so the pair is detached just when it holds
        // this very view, and before the view is deleted.
        if (pair->getView() == view)
            pair->setView(nullptr);
        VIEW_OBJECT* v = view;
        dropView(v);
        view = nullptr;
        return;
    }
    // Mode 1 is the simple view, chosen when Shift, Ctrl and Alt are all down; the comparison with
    // the whole mask rejects one or two of them. Once chosen it stays for later shows. Mode 2, set
    // by setState, asks for the same and becomes 1 here.
    viewMode = (viewMode == 1 || viewMode == 2 || (getkeyflags() & kKeysSimple) == kKeysSimple) ? 1 : 0;
    view = new FIGURE_VIEW(object, highlighted ? ROW_HIGHLIGHT_COLOUR : ROW_FIGURE_COLOUR);
    if (PLACED_POLYHEDRON* placed = static_cast<FIGURE_ENTRY*>(object)->placed) {
        auto* painter = new POLYHEDRON_PAINTER(placed, view->colour);
        painter->fillFlags |= 1;  // sides of their own colour are filled
        // The view takes the painter into its list, and dropView deletes it from there. A figure
        // without a placed polyhedron gets no painter.
        AddFigurePainter(view, painter);
    }
    // A simple view gets neither partner geometry nor a display mode, so changes made from the
    // menu are only stored for it.
    if (viewMode == 0) {
        pair->setView(view);
        view->setDisplayMode(displayMode);
    }
    addView(view);
}

void FIGURE_ROW::highlightOn()
{
    highlighted = 1;
    if (view)
        view->colourOverride = ROW_HIGHLIGHT_COLOUR;
}

void FIGURE_ROW::highlightOff()
{
    highlighted = 0;
    if (view)
        view->colourOverride = 0;
}

void FIGURE_ROW::toggleTrace()
{
    if (trace) {
        VIEW_OBJECT* t = trace;
        dropView(t);
        trace = nullptr;
        return;
    }
    // The view starts with the settings held by the row. Later changes reach it through
    // setRefraction and setReflections.
    trace = new RAY_TRACE_VIEW(object, refraction, reflections, traceColour);
    addView(trace);
}

void FIGURE_ROW::getBasis(BASIS& out)
{
    static_cast<FIGURE_ENTRY*>(object)->getBasis(out);
}

void FIGURE_ROW::setBasis(const BASIS& b)
{
    auto* figure = static_cast<FIGURE_ENTRY*>(object);
    BASIS current;
    figure->getBasis(current);
    // The motion that takes the current placement to b, as the correctors
    // leave it.
    FULL_BASIS change(BASIS(static_cast<const CONFORM&>(b) >> ~static_cast<const CONFORM&>(current), b.flags));
    // The correctors get the motion before it is applied and may change it. The figure is
    // therefore moved by change.placement, and may end somewhere other than b.
    NotifyCorrectors(&change, figure);
    figure->move(change.placement);
    // The linked notify object is told only after the move, so that whoever reacts reads the new
    // placement.
    if (OBJECT_LINK* l = FindLinked(figure, &IsNotifyObject))
        NotifyChange(l->target(), nullptr, figure);
}

void FIGURE_ROW::getState(OBJECT** pairFigure, int* flags)
{
    *pairFigure = pair->getFirst();
    // Layout of the state word: bits 0 to 3 reflections, 4 refraction, 8 trace shown, 11 simple
    // view, 12 to 23 display mode. Two reflections with refraction, a shown trace and display mode
    // 0x021 give 0x21112. setState must read the same layout.
    int f = reflections & 0xF;
    if (refraction == GetRefractiveIndex())
        f |= 1 << 4;
    if (trace)
        f |= 1 << 8;
    if (viewMode == 1)
        f |= 1 << 11;
    f |= (displayMode & 0xFFF) << 12;
    *flags = f;
}

void FIGURE_ROW::setState(OBJECT* pairFigure, int flags)
{
    pair->setFirst(IsFigure(pairFigure) ? pairFigure : nullptr);
    // Four bits could hold up to 15, but the trace menu offers 0 to 2, so larger stored numbers
    // are cut to 2.
    reflections = std::min(flags & 0xF, 2);
    refraction = (flags & (1 << 4)) ? GetRefractiveIndex() : 1.0;
    // Only noted here; the next toggleView turns it into the simple view.
    if (flags & (1 << 11))
        viewMode = 2;
    setDisplayMode((flags >> 12) & 0xFFF);
    // Comes after the refraction and reflections are set, because the trace view copies them when
    // it is created. The click also leaves the button checked. A clear bit does not close a trace
    // that is already open.
    if ((flags & (1 << 8)) && !trace)
        traceButton->click();
}

// The mode is stored even when nothing is shown or the view is a simple one, and toggleView
// applies it when a mode 0 view is next created.
void FIGURE_ROW::setDisplayMode(int mode)
{
    displayMode = mode & 0xFFF;
    if (view && viewMode == 0)
        view->setDisplayMode(displayMode);
}

// Changes only the lowest four bits: display mode 0x143 with ray 8 becomes 0x148.
void FIGURE_ROW::setRay(int ray)
{
    setDisplayMode((displayMode & ~0xF) | (ray & 0xF));
}

void FIGURE_ROW::setRefraction(double r)
{
    refraction = r;
    if (trace)
        trace->refraction = r;
}

void FIGURE_ROW::setReflections(int n)
{
    reflections = n;
    if (trace)
        trace->reflections = n;
}

void FIGURE_ROW::fillShowMenu(MENU* menu)
{
    OBJECT* first = pair->getFirst();
    for (OBJECT* f : RegistryFigures())
        if (f != object)
            menu->addItem(&SetPairFigure, Choice(menu, this, f), f->getName(), f == first ? MENU_ITEM_EMPHASISED : 0);
    menu->addItem(&SetPairFigure, Choice(menu, this, nullptr), "Simple figure", first ? 0 : MENU_ITEM_EMPHASISED);
    // The light and trace choices are offered only while the figure has no partner; the ray choice
    // below is there in both cases.
    if (!first) {
        AddModeSubmenu(menu, this, kWindowRowsLight, "Light: %s");
        AddModeSubmenu(menu, this, kTrace, "Trace: %s");
    }
    AddModeSubmenu(menu, this, kRay, "Ray: %s");
}

void FIGURE_ROW::fillTraceMenu(MENU* menu)
{
    const bool plain = refraction == 1.0;
    menu->addValueItem(&TraceChoice, Choice(menu, this, nullptr), -1, "no Refraction", plain ? MENU_ITEM_EMPHASISED : 0);
    menu->addValueItem(&TraceChoice, Choice(menu, this, nullptr), -2, "Refraction", plain ? 0 : MENU_ITEM_EMPHASISED);
    static const char* const names[] = {"no Reflection", "1st Reflection", "2nd Reflection"};
    for (int i = 0; i < 3; ++i)
        menu->addValueItem(&TraceChoice, Choice(menu, this, nullptr), i, names[i],
                           reflections == i ? MENU_ITEM_EMPHASISED : 0);
}

// Index / 2 picks one of three base rotations and an odd index adds a half turn after it: index 3
// gives qx * qA * q1. The axis has unit length (2/3 + 1/3) and is a body diagonal of the
// coordinate axes once q1 has turned them by pi / 4, so the third turns qA and qB carry those
// turned axes into one another.
SPIN OrientationRotation(int index)
{
    const double pi = std::acos(-1.0);
    const SPIN q1(DEVORU(0, 0, 1), pi / 4);
    SPIN qx;
    qx.setComponents(0, 1, 0, 0);
    const DEVORU axis(std::sqrt(2.0 / 3), 0, std::sqrt(1.0 / 3));
    const SPIN qA(axis, 2 * pi / 3);
    const SPIN qB(axis, 4 * pi / 3);
    const SPIN base[3] = {q1, qA * q1, qB * q1};
    const SPIN& chosen = base[std::clamp(index, 0, 5) / 2];
    return index % 2 ? qx * chosen : chosen;
}

// Sets an absolute orientation while keeping the figure's shift and scale. move takes a motion,
// not a placement, so the target is combined with the inverse of the current placement. Asking for
// the same index twice therefore does not turn the figure further.
void OrientFigureBy(FIGURE_ENTRY* figure, int index)
{
    if (!figure)
        return;
    BASIS current;
    figure->getBasis(current);
    const CONFORM target(OrientationRotation(index), current.shift, current.scale);
    figure->move(BASIS(target >> ~static_cast<const CONFORM&>(current), current.flags));
}

void FIGURE_ROW::orient(int index)
{
    OrientFigureBy(static_cast<FIGURE_ENTRY*>(object), index);
    if (scene)
        scene->updateFlags = 16;
    ShowSceneChange(this);
}

void FIGURE_ROW::fillPanelMenu(MENU* menu)
{
    if (object->getType() == OCTAHEDRON_ENTRY_TYPE) {
        static const char* const names[] = {"Orientation 1+", "Orientation 1-", "Orientation 2+",
                                            "Orientation 2-", "Orientation 3+", "Orientation 3-"};
        // The loop index is both the item value and the argument of OrientationRotation, so the
        // names must stay in its order: even for plus, odd for minus.
        for (int i = 0; i < 6; ++i)
            menu->addValueItem(&OrientFigure, Choice(menu, this, nullptr), i, names[i], 0);
    }
    menu->addItem(&OpenOutsideFor, Choice(menu, this, nullptr), "Outside", 0);
    menu->addItem(&OpenPlaneCorrectorFor, Choice(menu, this, nullptr), "Move in plane", 0);
    menu->addItem(&OpenResizeCorrectorFor, Choice(menu, this, nullptr), "Resize in object", 0);
    menu->addItem(&OpenColoursFor, Choice(menu, this, nullptr), "Colors", 0);
}

// The added line has no action and only explains the lack of figures and window controls; the axis
// item can still stand above it.
void FIGURE_ROW::fillLinkMenu(MENU* menu)
{
    if (FillLinkTargets(menu, this, true, true) == 0)
        menu->addItem(nullptr, nullptr, "Not figures for link", 0);
}

// ---- AXIS_ROW ------------------------------------------------------------------------------

AXIS_ROW::AXIS_ROW(WINDOW_CONTROL* c, OBJECT* axis) : WINDOW_ROW(c, axis, "Activization")
{
    DesktopWindow* window = c->getWindow();
    traceButton = new TOGGLE_BUTTON(window, 0, 174, y + 2, kButton, kButton, nullptr, nullptr, this);
    UseRowPicture(traceButton);
    place(traceButton);
}

AXIS_ROW::~AXIS_ROW()
{
    dropView(view);
}

int AXIS_ROW::getType() const
{
    return AXIS_ROW_TYPE;
}

void AXIS_ROW::toggleView()
{
    // This member is a plain VIEW_OBJECT pointer, so dropView clears it directly and no copy is
    // needed.
    if (view) {
        dropView(view);
        return;
    }
    view = new VIEW_OBJECT(VIEW_AXIS, object);
    addView(view);
}

void AXIS_ROW::getBasis(BASIS& out)
{
    out = basis;
}

// Here b is a step added to what the row has gathered so far, whereas a figure row takes it as the
// placement to reach. The spin is normalised after each product so that rounding errors do not
// build up over many steps.
void AXIS_ROW::setBasis(const BASIS& b)
{
    SPIN q = b.spin * basis.spin;
    SPIN::normalized(q, q);
    // Replaces vanishingly small components by an exact zero.
    for (double* c : {&q.w, &q.x, &q.y, &q.z})
        if (std::fabs(*c) < 1e-64)
            *c = 0;
    // The old shift is turned and scaled by the step before the step's own shift is added. With no
    // turn, scale 2, step shift (1, 0, 0) and old shift (3, 0, 0), the result is (7, 0, 0). It has
    // to be worked out before basis is overwritten below.
    const DEVORU shift = b.shift + b.spin(basis.shift) * b.scale;
    basis = BASIS(q, shift, basis.scale * b.scale, basis.flags | b.flags | 1);
}

void AXIS_ROW::fillLinkMenu(MENU* menu)
{
    if (FillLinkTargets(menu, this, true, false) == 0)
        menu->addItem(nullptr, nullptr, "Not objects for link", 0);
}

// ---- SHAPE_ROW -------------------------------------------------------------------------------

SHAPE_ROW::SHAPE_ROW(WINDOW_CONTROL* c, OBJECT* o, VIEW_OBJECT_KIND k) : WINDOW_ROW(c, o, nullptr), kind(k)
{
    DesktopWindow* window = c->getWindow();
    // Only defect rows have a trace button; for layers the base pointer stays null, which setY and
    // the destructor allow for. The panel button opens the defect panel directly but a menu for
    // layers.
    if (kind == VIEW_GROUP_DEFECT) {
        traceButton = new TOGGLE_BUTTON(window, 0, 174, y + 2, kButton, kButton,
                                        &RowAction<SHAPE_ROW, &SHAPE_ROW::toggleTrace>,
                                        &RowAction<SHAPE_ROW, &SHAPE_ROW::toggleTrace>, this);
        UseRowPicture(traceButton);
        traceButton->tipText = "Refraction of the defect";
        place(traceButton);
        panelButton = new WIDGET(window, RowButtonPixels(), 238, y + 2, kButton, kButton, &OpenDefectPanelOf, this,
                                 "Defect panel");
    } else {
        panelButton = new WIDGET(window, RowButtonPixels(), 238, y + 2, kButton, kButton,
                                 &MenuOnClick<SHAPE_ROW, &SHAPE_ROW::fillPanelMenu>, this, "Layer commands");
        panelButton->setContextMenu(&FillFrom<SHAPE_ROW, &SHAPE_ROW::fillPanelMenu>);
    }
    place(panelButton);
}

SHAPE_ROW::~SHAPE_ROW()
{
    VIEW_OBJECT* v = view;
    dropView(v);
}

int SHAPE_ROW::getType() const
{
    return kind == VIEW_LAYER ? PLANE_ROW_TYPE : GROUP_DEFECT_ROW_TYPE;
}

// Copies the row's state to the view and does nothing while the row is hidden, so toggleView calls
// it again for each new view. Layer colours are read from the layer each time. For a group defect
// the highlight changes no colour here; only the refraction is passed on.
void SHAPE_ROW::colour()
{
    if (!view)
        return;
    if (kind == VIEW_LAYER) {
        auto* layer = static_cast<OBJECT_LAYER*>(object);
        view->colour = highlighted ? ROW_HIGHLIGHT_COLOUR : layer->colour1;
        view->colour2 = highlighted ? ROW_HIGHLIGHT_COLOUR : layer->colour2;
    }
    view->refraction = refraction;
}

void SHAPE_ROW::toggleView()
{
    if (view) {
        VIEW_OBJECT* v = view;
        dropView(v);
        view = nullptr;
        return;
    }
    view = new SHADED_VIEW(kind, object, 0);
    colour();
    addView(view);
}

void SHAPE_ROW::highlightOn()
{
    highlighted = 1;
    colour();
}

void SHAPE_ROW::highlightOff()
{
    highlighted = 0;
    colour();
}

// No separate ray view is made here, unlike in a figure row. The button switches the index between
// 1.0 and the current refractive index, and the choice survives hiding the row.
void SHAPE_ROW::toggleTrace()
{
    refraction = refraction == 1.0 ? GetRefractiveIndex() : 1.0;
    colour();
}

// Only layers can be linked from here, to window controls and the axis but not to figures. For a
// group defect the menu stays empty.
void SHAPE_ROW::fillLinkMenu(MENU* menu)
{
    if (kind != VIEW_LAYER)
        return;
    if (FillLinkTargets(menu, this, false, true) == 0)
        menu->addItem(nullptr, nullptr, "Not objects for link", 0);
}

void SHAPE_ROW::fillPanelMenu(MENU* menu)
{
    menu->addItem(&OpenLayerPanelFor, Choice(menu, this, nullptr), "Control panel", 0);
}

// ---- SIMPLE_ROW ----------------------------------------------------------------------------

SIMPLE_ROW::SIMPLE_ROW(WINDOW_CONTROL* c, OBJECT* o, VIEW_OBJECT_KIND k) : WINDOW_ROW(c, o, nullptr), kind(k)
{
    // Pile rows (VIEW_PROGRAM) match none of the branches and have no panel button.
    if (kind == VIEW_LENS) {
        panelButton = new WIDGET(c->getWindow(), RowButtonPixels(), 238, y + 2, kButton, kButton, &OpenLensOf, this,
                                 "Lens panel");
        place(panelButton);
    } else if (kind == VIEW_CONTOUR) {
        panelButton = new WIDGET(c->getWindow(), RowButtonPixels(), 238, y + 2, kButton, kButton,
                                 &MenuOnClick<SIMPLE_ROW, &SIMPLE_ROW::fillPanelMenu>, this, "Contour display");
        panelButton->setContextMenu(&FillFrom<SIMPLE_ROW, &SIMPLE_ROW::fillPanelMenu>);
        place(panelButton);
    } else if (kind == VIEW_LIGHT) {
        panelButton = new WIDGET(c->getWindow(), RowButtonPixels(), 238, y + 2, kButton, kButton,
                                 &MenuOnClick<SIMPLE_ROW, &SIMPLE_ROW::fillPanelMenu>, this, "Light commands");
        panelButton->setContextMenu(&FillFrom<SIMPLE_ROW, &SIMPLE_ROW::fillPanelMenu>);
        place(panelButton);
    }
}

SIMPLE_ROW::~SIMPLE_ROW()
{
    VIEW_OBJECT* v = view;
    dropView(v);
}

int SIMPLE_ROW::getType() const
{
    switch (kind) {
    case VIEW_LENS:
        return LENS_ROW_TYPE;
    case VIEW_PROGRAM:
        return PROGRAM_ROW_TYPE;
    case VIEW_LIGHT:
        return LIGHT_ROW_TYPE;
    default:
        return CONTOUR_ROW_TYPE;
    }
}

int SIMPLE_ROW::normalColour() const
{
    // The object is checked as well as the kind, because the colour is read through a cast to
    // OBJECT_LENS.
    if (kind == VIEW_LENS && IsLens(object))
        return static_cast<OBJECT_LENS*>(object)->colour;
    return ROW_CONTOUR_COLOUR;
}

void SIMPLE_ROW::toggleView()
{
    if (view) {
        VIEW_OBJECT* v = view;
        dropView(v);
        view = nullptr;
        return;
    }
    view = new SHADED_VIEW(kind, object, 0);
    colour();
    addView(view);
}

// Like the shape row's version, this brings a live view up to date and ignores a hidden one. The
// mark is set along with the colour, so both follow the highlight.
void SIMPLE_ROW::colour()
{
    if (!view)
        return;
    view->colour = highlighted ? ROW_HIGHLIGHT_COLOUR : normalColour();
    view->mark = highlighted;
}

void SIMPLE_ROW::highlightOn()
{
    highlighted = 1;
    colour();
}

void SIMPLE_ROW::highlightOff()
{
    highlighted = 0;
    colour();
}

// Lights get a single command; otherwise the contour switches are listed with their present state.
// Those options are shared, so every contour row shows the same emphasis.
void SIMPLE_ROW::fillPanelMenu(MENU* menu)
{
    if (kind == VIEW_LIGHT) {
        menu->addItem(&OpenLightPanelFor, Choice(menu, this, nullptr), "Control panel", 0);
        return;
    }
    for (int i = 0; i < static_cast<int>(std::size(kContourSwitches)); ++i) {
        const bool on = ContourSwitchWord(kContourSwitches[i]) & kContourSwitches[i].bit;
        menu->addCheckValueItem(&ToggleContourSwitch, Choice(menu, this, nullptr), i, kContourSwitches[i].text,
                                on ? MENU_ITEM_EMPHASISED : 0);
    }
}

// The meaning of b depends on the kind. A pile uses only the shift, a fine light takes the whole
// motion, and a lens uses scale and shift. Contour rows, and rows whose object is not of the
// expected type, ignore it.
void SIMPLE_ROW::setBasis(const BASIS& b)
{
    if (kind == VIEW_PROGRAM && IsPile(object)) {
        // A drag moves the pile's selected chips on this window's photo
        // and locates the defect anew.
        auto* pile = static_cast<PILE*>(object);
        // The chips must be shifted first, since the defect is located from their new positions.
        pile->shiftChipsOnPhoto(control->view, b.shift);
        pile->setMode(4);
        pile->locateDefect();
        if (scene)
            scene->updateFlags = 32;
        return;
    }
    if (kind == VIEW_LIGHT && IsFineLight(object)) {
        auto* light = static_cast<FINE_LIGHT*>(object);
        light->moveBy(b);
        light->compute();
        if (scene)
            scene->updateFlags = 32;
        return;
    }
    if (kind != VIEW_LENS || !IsLens(object))
        return;
    auto* lens = static_cast<OBJECT_LENS*>(object);
    // The scale replaces the magnification and is not multiplied into it, while the shift below is
    // added to the old position.
    lens->magnification = b.scale;
    const SCENE_VIEW* v = control->view;
    // Turns the shift by the camera's spin and scales it to the view; without a view it is used as
    // it comes.
    const DEVORU d = v ? v->camera.spin(b.shift) * v->scale : b.shift;
    // The position is kept within 0 to 1 on both axes, and y runs against the view's direction.
    // From positionY 0.9 a d.y of -0.3 would give 1.2 and is held at 1.0.
    lens->positionX = std::clamp(lens->positionX + d.x, 0.0, 1.0);
    lens->positionY = std::clamp(lens->positionY - d.y, 0.0, 1.0);
    if (scene)
        scene->updateFlags = 32;
}

void SIMPLE_ROW::setBasisFlags(int flags)
{
    if (kind == VIEW_PROGRAM && IsPile(object))
        static_cast<PILE*>(object)->setMode(flags);
}

// The flag makes repeated calls harmless; otherwise each factory would be registered again. Each
// predicate guards the casts of the row it is paired with: FIGURE_ROW, for example, treats its
// object as a FIGURE_ENTRY without a test of its own. A new row class needs its pair added here.
void RegisterWindowRowFactories()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    SetChipCameraSource(&SceneWindowCamera);
    RegisterWindowRowFactory(&MakeFigureRow, &IsFigure);
    RegisterWindowRowFactory(&MakeLayerRow, &IsLayer);
    RegisterWindowRowFactory(&MakeGroupDefectRow, &IsGroupDefect);
    RegisterWindowRowFactory(&MakeContourRow, &IsContour);
    RegisterWindowRowFactory(&MakeLensRow, &IsLens);
    RegisterWindowRowFactory(&MakePileRow, &IsPile);
    RegisterWindowRowFactory(&MakeLightRow, &IsFineLight);
}
