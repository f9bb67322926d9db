/*
 * Keeps the scene row of a group defect in step with the drawing of its inclusions. The options
 * word is the shared state: the refraction button and the drawing menu post a call holding the row
 * by reference, that call goes through setOption, and updateInclusionDrawer turns the bits into
 * the painter's refractive index and trace depth. The pointer pass reads the same word and shows
 * the clarity grade only while refraction is off. The defect is reached through defect(), which
 * answers null when the shown object is of another kind.
 */
#include "ui/scene/GroupDefectSceneObject.h"

#include "Photo/ScenePanels.h"
#include "appraise/AppraiserRegistry.h"
#include "appraise/GradeRecords.h"
#include "devoru/Devoru.h"
#include "document/DiamondAppraiser.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "document/ObjectNames.h"
#include "document/PropertySet.h"
#include "mainlib/BusyCursor.h"
#include "mainlib/Desktop.h"
#include "mainlib/MainLoop.h"
#include "mainlib/Object.h"
#include "mainlib/ScreenBitmap.h"
#include "mainlib/Workspace.h"
#include "ui/defects/DefectPanels.h"
#include "ui/painters/InclusionPainters.h"
#include "ui/scene/CameraScenePanel.h"
#include "ui/scene/PainterDrawer.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/Widgets.h"

const char* const GROUP_DEFECT_ROW_ICONS[2] = {"System\\RefrS0.bmp", "System\\RefrS1.bmp"};

namespace {

constexpr int kPointerPass = 513;
constexpr int kStatusText = 4;
constexpr int kRefractionLeft = 234;

GroupDefectSceneObject* DefectRow(void* data)
{
    return static_cast<GroupDefectSceneObject*>(data);
}

GroupDefectSceneObject* DefectRowOfRef(void* data)
{
    return dynamic_cast<GroupDefectSceneObject*>(static_cast<OBJECT_REF*>(data)->get());
}

// The posted call has one data pointer, and the reference to the row takes it, so the new state is
// part of the function itself. A reference that no longer leads to such a row makes the call do
// nothing.
template <bool ON>
void RefractionNow(void* data)
{
    if (GroupDefectSceneObject* row = DefectRowOfRef(data))
        row->setRefractionOption(ON);
}

template <bool ON>
void UnvisibleNow(void* data)
{
    if (GroupDefectSceneObject* row = DefectRowOfRef(data))
        row->setUnvisibleOption(ON);
}

void PostForDefectRow(void (*call)(void*), GroupDefectSceneObject* row)
{
    PostCallEx(call, nullptr, new OBJECT_REF(row), 1);
}

void OpenPanelOfRow(void* row)
{
    if (GROUP_DEFECT* d = DefectRow(row)->defect())
        OpenDefectPanel(d);
}

void FillDefectPanelMenu(MENU* menu, void* row)
{
    DefectRow(row)->fillPanelMenu(menu);
}

void FillDefectDrawingMenu(MENU* menu, void* row)
{
    DefectRow(row)->fillDrawingMenu(menu);
}

int OnDefectPass(int, void* argument, void* row, void*)
{
    const auto* mouse = static_cast<const SCENE_MOUSE_POINT*>(argument);
    // Without a mouse point there is nothing to test; the answer is the one showDefectClarity
    // would give, 0 with refraction on and 1 otherwise.
    if (!mouse)
        return (DefectRow(row)->options & GROUP_DEFECT_ROW_REFRACTION) ? 0 : 1;
    return DefectRow(row)->showDefectClarity(*mouse);
}

const BASIS& PlacementOfFigure(const OBJECT* figure)
{
    // The result is a reference, so the fallback has to outlive the call.
    static const BASIS identity;
    const auto* f = static_cast<const FIGURE_ENTRY*>(figure);
    return IsFigure(figure) && f->placed ? f->placed->placement : identity;
}

}  // namespace

std::string DefectClarityText(GROUP_DEFECT* defect)
{
    const char* name = GetObjectName(defect);
    std::string text = std::string(name ? name : "") + ": clarity ";
    // Stays null without an appraiser, grading values or a grade name, and the text then ends in
    // "n/a". Of the three values read, only the first is used, to look up the grade's name.
    const char* clarity = nullptr;
    if (DiamondAppraiser* appraiser = CurrentDiamondAppraiser()) {
        int a = 0, b = 0, c = 0;
        QUALITY_CODES* entry = defect ? defect->getGroupRecord(DiamondAppraiserId(*appraiser)) : nullptr;
        if (AppraiserGroupValues(appraiser, entry, a, b, c))
            clarity = AppraiserGroupName(appraiser, a);
    }
    return text + (clarity && *clarity ? clarity : "n/a");
}

GroupDefectSceneObject::~GroupDefectSceneObject()
{
    delete refraction;
}

int GroupDefectSceneObject::getType() const
{
    return GROUP_DEFECT_SCENE_OBJECT_TYPE;
}

GROUP_DEFECT* GroupDefectSceneObject::defect() const
{
    return IsGroupDefect(shown) ? static_cast<GROUP_DEFECT*>(shown) : nullptr;
}

void GroupDefectSceneObject::createControls(OBJECT* host)
{
    SCENE_CONTROL::createControls(host);
    DesktopWindow* window = SceneRowWindow(host);
    if (!window)
        return;
    if (panelButton) {
        panelButton->setClickCallback([](void* row) { return OpenPanelOfRow(row), 0; }, this);
        panelButton->setContextMenu(&FillDefectPanelMenu);
    }
    if (activeToggle)
        activeToggle->setContextMenu(&FillDefectDrawingMenu);
    refraction = new TOGGLE_BUTTON(
        window, (options & GROUP_DEFECT_ROW_REFRACTION) ? 1 : 0, stripLeft + kRefractionLeft, stripTop, 24, 20,
        [](void* row) { return PostForDefectRow(&RefractionNow<true>, DefectRow(row)), 0; },
        [](void* row) { return PostForDefectRow(&RefractionNow<false>, DefectRow(row)), 0; }, this);
    SetControlHoverIcons(refraction, GROUP_DEFECT_ROW_ICONS[0], GROUP_DEFECT_ROW_ICONS[1]);
    refraction->tipText = "Refraction";
    // The row goes into the first data slot, which OnDefectPass receives as its third parameter. A
    // row without a window returns above and gets no pointer pass.
    addHandler(kPointerPass, &OnDefectPass, this, nullptr, nullptr, nullptr);
}

void GroupDefectSceneObject::attachHost(OBJECT* host)
{
    SCENE_CONTROL::attachHost(host);
    Control* const controls[1] = {refraction};
    AttachRowControls(host, nullptr, controls, 1);
}

void GroupDefectSceneObject::forEachControlRect(SCENE_STRIP_RECT_FN fn, void* user)
{
    SCENE_CONTROL::forEachControlRect(fn, user);
    if (fn && refraction) {
        const int x = stripLeft + kRefractionLeft, y = stripTop;
        fn(refraction, Gr_box{x, y, x + 23, y + 19}, user);
    }
}

void GroupDefectSceneObject::forEachControl(SCENE_STRIP_FN fn, void* user)
{
    SCENE_CONTROL::forEachControl(fn, user);
    if (fn && refraction)
        fn(refraction, user);
}

void GroupDefectSceneObject::syncState()
{
    SCENE_CONTROL::syncState();
    if (refraction)
        refraction->setState((options & GROUP_DEFECT_ROW_REFRACTION) ? WIDGET_PRESSED : 0);
    // A drawer fresh from makeDrawer has index 1.0 and trace depth 2 whatever the options say;
    // this call brings the options into it.
    updateInclusionDrawer();
}

bool GroupDefectSceneObject::getPlacement(BASIS& out)
{
    // Without a defect, out keeps what the caller put there, and the result does not tell: it
    // reports only whether the row is current.
    if (GROUP_DEFECT* d = defect())
        out = d->placement;
    return isCurrent() != 0;
}

void GroupDefectSceneObject::applyPlacement(const BASIS* change)
{
    GROUP_DEFECT* d = defect();
    if (!d)
        return;
    if (change)
        d->applyMotion(*change);
    d->placement.flags = change ? 4 : 0;
}

SCENE_DRAWER* GroupDefectSceneObject::makeDrawer(SCENE_DRAWER* previous)
{
    if (previous)
        return previous;
    GROUP_DEFECT* d = defect();
    if (!d)
        return nullptr;
    auto* painter = new DEFECT_POINTS_PAINTER(d);
    painter->setOptics(1.0);
    painter->setTraceDepth(2);
    return new PAINTER_DRAWER(painter);
}

void GroupDefectSceneObject::setCurrent(bool on)
{
    SCENE_CONTROL::setCurrent(on);
    // This is the defect's own flag word. The bit has the same number as the row's unvisible
    // option, 0x2, but the two words are separate.
    if (GROUP_DEFECT* d = defect())
        d->flags = on ? (d->flags | GROUP_DEFECT_CURRENT) : (d->flags & ~GROUP_DEFECT_CURRENT);
}

void GroupDefectSceneObject::setRefractionOption(bool on)
{
    setOption(GROUP_DEFECT_ROW_REFRACTION, on);
}

void GroupDefectSceneObject::setUnvisibleOption(bool on)
{
    setOption(GROUP_DEFECT_ROW_UNVISIBLE, on);
}

void GroupDefectSceneObject::setOption(uint32_t bit, bool on)
{
    // Only the given bit changes: with options 0x1, switching 0x2 on gives 0x3, and switching 0x1
    // off then leaves 0x2. The drawer is updated before the owner is told, so a redraw finds the
    // new optics; an inactive row only stores the option and updates its drawer.
    options = on ? (options | bit) : (options & ~bit);
    updateInclusionDrawer();
    if (flags & SCENE_CONTROL_ACTIVE) {
        notifyOwner(nullptr, SCENE_OWNER_STATE);
        if (GROUP_DEFECT* d = defect())
            d->placement.flags = 4;
    }
}

void GroupDefectSceneObject::updateInclusionDrawer()
{
    // The casts also carry the empty case: no drawer, or one with another painter, ends here and
    // the options wait for a later syncState.
    auto* d = dynamic_cast<PAINTER_DRAWER*>(drawer);
    auto* painter = d ? dynamic_cast<DEFECT_POINTS_PAINTER*>(d->painter.get()) : nullptr;
    if (!painter)
        return;
    painter->setOptics((options & GROUP_DEFECT_ROW_REFRACTION) ? GetRefractiveIndex() : 1.0);
    painter->setTraceDepth((options & GROUP_DEFECT_ROW_UNVISIBLE) ? 1 : 2);
}

void GroupDefectSceneObject::fillPanelMenu(MENU* menu)
{
    menu->addItem(&OpenPanelOfRow, this, "Control panel", 0);
    GROUP_DEFECT* d = defect();
    menu->addItem(
        [](void* row) {
            // The point count is tested again on choosing, since the defect may have changed after
            // the menu was filled.
            if (GROUP_DEFECT* target = DefectRow(row)->defect(); target && target->pointCount() == 1)
                MakeEllipseCopy(target);
        },
        this, "Create ellips copy", d && d->pointCount() == 1 ? 0 : MENU_ITEM_DISABLED);
}

void GroupDefectSceneObject::fillDrawingMenu(MENU* menu)
{
    const bool on = (options & GROUP_DEFECT_ROW_UNVISIBLE) != 0;
    menu->addItem(on ? [](void* row) { PostForDefectRow(&UnvisibleNow<false>, DefectRow(row)); }
                     : [](void* row) { PostForDefectRow(&UnvisibleNow<true>, DefectRow(row)); },
                  this, "Draw 'unvisible' inclusions", on ? MENU_ITEM_EMPHASISED : 0);
}

int GroupDefectSceneObject::showDefectClarity(const SCENE_MOUSE_POINT& mouse)
{
    if (options & GROUP_DEFECT_ROW_REFRACTION)
        return 0;
    SCENE_PANEL* scene = getScene();
    GROUP_DEFECT* d = defect();
    OBJECT* figure = d ? d->ownerFigure() : nullptr;
    if (!scene || !figure)
        return 1;
    const CONFORM inStone = CONFORM(PlacementOfFigure(figure)) >> CONFORM(d->placement);
    const DEVORU origin(mouse.x, mouse.y, mouse.z);
    const DEVORU& u = mouse.direction;
    // Dividing by the squared length lets the direction have any nonzero length. With delta (5,
    // 0.2, 0) and u (2, 0, 0), uu is 4, the factor 2.5 and across (0, 0.2, 0): its length 0.2 is a
    // hit for a pixel of 0.1, where the limit is 0.3. A zero direction falls back to the distance
    // from the origin.
    const double uu = u | u;
    bool hit = false;
    for (const DEVORU& point : d->ringPoints()) {
        const DEVORU delta = inStone(point) - origin;
        const DEVORU across = uu > 0 ? delta - u * ((delta | u) / uu) : delta;
        if (abs(across) < 3 * mouse.pixel) {
            hit = true;
            break;
        }
    }
    if (!hit)
        return 1;
    const std::string text = DefectClarityText(d);
    const char* status = text.c_str();
    scene->setValue(kStatusText, PROPERTY_TEXT, &status);
    scene->setValue(SCENE_VALUE_CLAIM, PROPERTY_NONE, nullptr);
    void* cursor = const_cast<MOUSE_CURSOR*>(GetCursorShape(BUSY_CURSOR_ARROW));
    scene->setValue(SCENE_VALUE_CURSOR, PROPERTY_POINTER, &cursor);
    return 1;
}

SCENE_OBJECT* NewGroupDefectSceneObject()
{
    return new GroupDefectSceneObject;
}

void RegisterGroupDefectSceneObject()
{
    RegisterSceneObjectFactory(&NewGroupDefectSceneObject, GROUP_DEFECT_SCENE_OBJECT_TYPE, &IsGroupDefect);
    // The factory is registered on each call, the icons are loaded only on the first.
    static bool loaded = false;
    if (!loaded)
        for (const char* icon : GROUP_DEFECT_ROW_ICONS)
            LoadScreenBitmap(icon);  // the cache keeps its reference
    loaded = true;
}
