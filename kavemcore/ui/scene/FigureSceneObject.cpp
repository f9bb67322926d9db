/*
 * Shows a figure as one row of a scene: draws it, turns mouse events into picks, facet marks,
 * read-outs and menus, and stores the row's settings. Most settings are bits of one 32-bit options
 * word, which the menus change, the text functions decode and the update methods copy into the
 * painters. Besides the figure's drawer there is a refraction drawer, made on first use and
 * announced to the owner while its option bit is set. Some actions are posted to run later, so
 * they hold references and check again that the row or figure is still there.
 */
#include "ui/scene/FigureSceneObject.h"
#include "mainlib/Format.h"

#include "Device/PanelPositions.h"
#include "Photo/ScenePanels.h"
#include "devoru/Devoru.h"
#include "document/Figures.h"
#include "document/ObjectNames.h"
#include "document/PolyhedronTools.h"
#include "document/PropertySet.h"
#include "Device/StationState.h"
#include "Device/MotorAlignment.h"
#include "Device/MotorSystem.h"
#include "Photo/OutlineBuilders.h"
#include "glue_vc/Print.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "mainlib/BusyCursor.h"
#include "ui/scene/CameraScenePanel.h"
#include "ui/scene/ChangeNotifiers.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/Desktop.h"
#include "mainlib/MainLoop.h"
#include "mainlib/Object.h"
#include "mainlib/ScreenBitmap.h"
#include "mainlib/StationSettings.h"
#include "mainlib/Stream.h"
#include "mainlib/Workspace.h"
#include "document/StreamFields.h"
#include "ui/crystal/CrystalPanelWindows.h"
#include "ui/figures/FiguresPanel.h"
#include "ui/figures/Correctors.h"
#include "ui/figures/FigureActions.h"
#include "ui/figures/LayerTools.h"
#include "ui/figures/OutsidePanel.h"
#include "ui/diamond/CuttingMenus.h"
#include "ui/diamond/GeneralDiamondPanel.h"
#include "ui/scene/WindowRows.h"
#include "document/GroupDefect.h"
#include "document/DiamondPrice.h"
#include "ui/painters/FigurePainter.h"
#include "ui/painters/InclusionPainters.h"
#include "ui/scene/PainterDrawer.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/Widgets.h"

#include <cmath>
#include <cstdio>
#include <cstring>

const char* const FIGURE_ROW_DEFOS_ICON = "System\\DefoS.bmp";
int FigureShow3DCoordinates()
{
    // A setting that is not in the registry counts as 0, and the read-out then leaves out the
    // coordinates.
    const auto* value = static_cast<const int32_t*>(RegistryValue("Show 3D coordinates"));
    return value ? *value : 0;
}

namespace {

int FigIsChangeNotifier(const OBJECT* object)
{
    return object && object->getType() == CHANGE_NOTIFIER_TYPE;
}

// The two objects of a link menu's item, kept by the menu.
struct FIG_LINK_PAIR : OBJECT {
    // Created with the delete-when-unlinked flag, so the menu's link is what keeps the pair alive.
    FIG_LINK_PAIR(OBJECT* parent, OBJECT* child) : OBJECT(OBJECT_DELETE_UNLINKED), parent(parent), child(child) {}
    OBJECT_REF parent;
    OBJECT_REF child;
};

// The menu owns the object: it goes when the menu drops its link.
template <class T>
T* FigKeep(MENU* menu, T* object)
{
    // FIG_LINK_PAIR hands this flag to its base constructor; objects kept through this function
    // get it here, before the menu links them.
    object->flags |= OBJECT_DELETE_UNLINKED;
    menu->addDependent(object);
    return object;
}

void FigAddLinkItem(MENU* menu, FIGURE_ENTRY* figure, OBJECT* other)
{
    const char* name = GetObjectName(other);
    // The pair is the item's data, so it is tied to the menu before the item refers to it. An
    // object whose name is null or empty is listed as "noname".
    auto* pair = new FIG_LINK_PAIR(figure, other);
    menu->addDependent(pair);
    menu->addItem(
        [](void* data) {
            auto* p = static_cast<FIG_LINK_PAIR*>(data);
            ToggleLinkedChild(p->parent.get(), p->child.get());
        },
        pair, name && *name ? name : "noname", LinkedChildFlags(figure, other));
}

constexpr int kFigDefosLeft = 234;
// The bytes that read() takes: two tags of 4, two 32-bit words and one 64-bit number, 4 + 4 + 4 +
// 4 + 8 = 24. A field added to the record changes this constant too.
constexpr int kFigRecordSize = 24;

const char* const kFigLightTexts[] = {"Off", "Front", "Background", "Light 5", "Light 9"};
const char* const kFigTraceTexts[] = {"Crystal (2)", "Brilliant (11)", "Brilliant (5)"};
const char* const kFigSelectTexts[] = {"Off", "Object", "Side", "Bone"};
const char* const kFigIndicatorTexts[] = {"Object", "Side", "Cluster"};
const int kFigRayValues[] = {0, 1, 2, 3, 4, 8, 12};

// 5 and 8 share one name, though the menu offers only 8. A value without a case of its own, 0
// included, reads "No Refraction".
const char* FigRayName(int value)
{
    switch (value) {
    case 1: return "Refraction";
    case 2: return "1st Reflection";
    case 3: return "2nd Reflection";
    case 4: return "3rd Reflection";
    case 5:
    case 8: return "7 Reflection";
    case 12: return "11 Reflection";
    default: return "No Refraction";
    }
}

int FigField(uint32_t options, int shift)
{
    // Takes the four bits that start at shift, so the result lies in 0 to 15, which can be more
    // than the texts for that field cover.
    return static_cast<int>((options >> shift) & 0xF);
}

FigureSceneObject* FigRow(void* data)
{
    // A void* can only be cast back to the type it came from, so callbacks that use this must be
    // registered with a FigureSceneObject*, not with a pointer to one of its bases.
    return static_cast<FigureSceneObject*>(data);
}

FigureSceneObject* FigRowOfRef(void* data)
{
    // Gives null when the reference is empty or holds something other than a figure row, so
    // callers need just one test.
    return dynamic_cast<FigureSceneObject*>(static_cast<OBJECT_REF*>(data)->get());
}

// A row action run later, with the row still there; a value rides along.
struct FIGURE_ROW_ACTION : OBJECT_REF {
    FIGURE_ROW_ACTION(FigureSceneObject* row, void (*run)(FigureSceneObject&, int), int value)
        : OBJECT_REF(row), run(run), value(value)
    {
    }
    void (*run)(FigureSceneObject&, int);
    int value;
};

void FigRunRowAction(void* data)
{
    auto* action = static_cast<FIGURE_ROW_ACTION*>(data);
    // The action travels as void* and is read back here as an OBJECT_REF*, so OBJECT_REF must stay
    // its first base. If the row has gone in the meantime, the action is dropped.
    if (FigureSceneObject* row = FigRowOfRef(action))
        action->run(*row, action->value);
}

void FigPost(FigureSceneObject* row, void (*run)(FigureSceneObject&, int), int value)
{
    // Runs the change from a posted call and not inside the button or menu callback that asked for
    // it. The action object carries the row and the value until then.
    PostCallEx(&FigRunRowAction, nullptr, new FIGURE_ROW_ACTION(row, run, value), 1);
}

// A refraction-menu change: the drawer follows, and the view when shown.
void FigAfterRefractionChange(FigureSceneObject& row)
{
    // The painter takes the new settings even while the refraction view is off; the owner is only
    // told when there is something on screen to change. Before the drawer is first made, the
    // update does nothing.
    row.updateRefractionDrawer();
    if (row.options & FIGURE_OPT_DEFOS)
        row.notifyOwner(nullptr, SCENE_OWNER_STATE);
}

void FigSetRefraction(FigureSceneObject& row, int on)
{
    row.options = on ? (row.options | FIGURE_OPT_REFRACTION) : (row.options & ~FIGURE_OPT_REFRACTION);
    FigAfterRefractionChange(row);
}

void FigSetReflections(FigureSceneObject& row, int n)
{
    // The old field is cleared before the new value goes in, and n is cut to four bits so that it
    // cannot spill into neighbouring options.
    row.options = (row.options & ~(0xFu << FIGURE_OPT_REFLECTIONS_SHIFT)) |
                  (static_cast<uint32_t>(n & 0xF) << FIGURE_OPT_REFLECTIONS_SHIFT);
    FigAfterRefractionChange(row);
}

void FigToggleUnvisible(FigureSceneObject& row, int)
{
    row.options ^= FIGURE_OPT_UNVISIBLE;
    FigAfterRefractionChange(row);
}

void FigShowDefos(FigureSceneObject& row, int on)
{
    row.showRefractionDrawer(on != 0);
}

void FigOpenFigurePanelOfRow(void* data)
{
    FIGURE_ENTRY* figure = FigRow(data)->figure();
    if (!figure)
        return;
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, figure->getType());
    // Only these two types open at a position looked up for them. Other figures, diamonds
    // included, get the colour panel from this button; a diamond's own panels are on the button's
    // context menu.
    if (figure->getType() == OCTAHEDRON_ENTRY_TYPE)
        OpenCrystalPanel(figure, x, y);
    else if (figure->getType() == POLYHEDRON_ENTRY_TYPE)
        OpenFragmentEntryPanel(figure, x, y);
    else
        OpenPolyhedronColorPanel(figure);
}

int FigFlag(bool on)
{
    return on ? MENU_ITEM_EMPHASISED : 0;
}

// Submenus of the view menu.
void FigFillLight(MENU* menu, void* data)
{
    FigureSceneObject* row = FigRow(data);
    const int now = FigField(row->options, FIGURE_OPT_LIGHT_SHIFT);
    for (int v = 0; v < 5; ++v)
        menu->addValueItem([](void* r, int value) { FigRow(r)->setOptionField(FIGURE_OPT_LIGHT_SHIFT, value); }, row, v,
                           kFigLightTexts[v], FigFlag(v == now));
    menu->addSeparator();
    const bool fill = (row->options >> FIGURE_OPT_FILL_SELECTED) & 1;
    // The item does the opposite of the state found while the menu is built: with the bit set, it
    // gets the callback that clears it.
    menu->addItem(fill ? [](void* r) { FigRow(r)->setOptionBit(FIGURE_OPT_FILL_SELECTED, false); }
                       : [](void* r) { FigRow(r)->setOptionBit(FIGURE_OPT_FILL_SELECTED, true); },
                  row, "Fill selected sides", FigFlag(fill));
}

void FigFillTrace(MENU* menu, void* data)
{
    FigureSceneObject* row = FigRow(data);
    const int now = FigField(row->options, FIGURE_OPT_TRACE_SHIFT);
    for (int v = 0; v < 3; ++v)
        menu->addValueItem([](void* r, int value) { FigRow(r)->setOptionField(FIGURE_OPT_TRACE_SHIFT, value); }, row, v,
                           kFigTraceTexts[v], FigFlag(v == now));
}

void FigFillRay(MENU* menu, void* data)
{
    FigureSceneObject* row = FigRow(data);
    const int now = FigField(row->options, FIGURE_OPT_RAY_SHIFT);
    for (int v : kFigRayValues)
        menu->addValueItem([](void* r, int value) { FigRow(r)->setOptionField(FIGURE_OPT_RAY_SHIFT, value); }, row, v,
                           FigRayName(v), FigFlag(v == now));
}

void FigFillSelect(MENU* menu, void* data)
{
    FigureSceneObject* row = FigRow(data);
    const int now = (row->options >> FIGURE_OPT_SELECT_SHIFT) & 3;
    for (int v = 0; v < 4; ++v)
        menu->addValueItem(
            [](void* r, int value) {
                // This setting affects how clicks are taken and not how the figure is drawn, so
                // the bits are written directly, without the painter update that setOptionField()
                // makes.
                auto* f = FigRow(r);
                f->options = (f->options & ~(3u << FIGURE_OPT_SELECT_SHIFT)) |
                             (static_cast<uint32_t>(value & 3) << FIGURE_OPT_SELECT_SHIFT);
            },
            row, v, kFigSelectTexts[v], FigFlag(v == now));
}

void FigFillIndicator(MENU* menu, void* data)
{
    FigureSceneObject* row = FigRow(data);
    // The three indicators are independent bits, unlike the fields above, so an item flips its own
    // bit and several can be marked at once.
    for (int v = 0; v < 3; ++v)
        menu->addValueItem([](void* r, int value) { FigRow(r)->options ^= 1u << (FIGURE_OPT_INDICATOR_SHIFT + value); },
                           row, v, kFigIndicatorTexts[v], FigFlag((row->options >> (FIGURE_OPT_INDICATOR_SHIFT + v)) & 1));
}

constexpr double kFigDegrees = 57.29577951308232;
constexpr int kFigStatusAppend = 54;

int FigOnFacetPass(int, void* argument, void* row, void*)
{
    const auto* mouse = static_cast<const SCENE_MOUSE_POINT*>(argument);
    // Without a mouse point the answer only says whether an indicator is on; nothing is looked up
    // or shown.
    if (!mouse)
        return (FigRow(row)->options >> FIGURE_OPT_INDICATOR_SHIFT) & 7 ? 1 : 0;
    return FigRow(row)->showFacetInfo(*mouse);
}

// The rotation that stands the holder plane level, before the placement.
CONFORM FigLevelHolder(const CONFORM& placement)
{
    PLANE holder;
    GetHolderPlane(&holder);
    DEVORU n = holder.normal;
    // The normal is made to point upwards, so the turn below is at most a right angle: (0, -0.6,
    // -0.8) is handled as (0, 0.6, 0.8).
    if (n.z < 0)
        n = -n;
    SPIN turn;
    // For a normal almost along z the axis (n.y, -n.x, 0) shrinks to nothing and gives no
    // direction, so a perpendicular axis is made separately. Otherwise, for (0, 0.6, 0.8), the
    // axis is (0.6, 0, 0) and the angle acos(0.8), about 36.87 degrees.
    if (std::fabs(n.z) > 0.999999999999) {
        DEVORU e1, e2;
        supplement_reper(n, e1, e2);
        turn.setAxisAngle(e1, n.z > 0 ? 0 : M_PI);
    } else {
        turn.setAxisAngle(DEVORU(n.y, -n.x, 0), std::acos(n.z));
    }
    return turn >> placement;
}

FIGURE_ENTRY* FigMenuFigure(void* row)
{
    return FigRow(row)->figure();
}

void FigOpenPanelItem(void*, int i)
{
    // The item carries no row; the figure comes from the shared reference that fillPanelMenu()
    // set. Its type is tested again because the cast below depends on it and the reference may
    // have changed since.
    OBJECT* target = MenuFigureRef().get();
    if (!target || target->getType() != DIAMOND_ENTRY_TYPE)
        return;
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, target->getType());
    static_cast<DIAMOND_ENTRY*>(target)->openPanel(x, y, i);
}

// An orientation to apply later to the figure, while it exists.
struct FIG_ORIENTATION : OBJECT_REF {
    FIG_ORIENTATION(OBJECT* figure, int index) : OBJECT_REF(figure), index(index) {}
    int index;
};

void FigReorient(void* data)
{
    auto* o = static_cast<FIG_ORIENTATION*>(data);
    // The call was posted, so the figure may be gone by now; the reference is tested before the
    // cast.
    if (IsFigure(o->get()))
        OrientFigureBy(static_cast<FIGURE_ENTRY*>(o->get()), o->index);
}

void FigOrient(void* row, int index)
{
    if (FIGURE_ENTRY* f = FigMenuFigure(row))
        PostCallEx(&FigReorient, nullptr, new FIG_ORIENTATION(f, index), 1);
}

// The submenu of one report kind (or two counted together).
struct FIG_REPORT_MENU {
    const char* kind;
    int a, b;
    const char* kind2;
};
const FIG_REPORT_MENU kFigPrintReports = {"POLISHRTF", 1, 0, nullptr};
const FIG_REPORT_MENU kFigOpenReports = {"POLISHRTF", 0, 0, nullptr};
const FIG_REPORT_MENU kFigExportReports = {"EXPORT", 0, 1, nullptr};
const FIG_REPORT_MENU kFigHtmlReports = {"POLISHHTML", 0, 1, nullptr};
const FIG_REPORT_MENU kFigLabelReports = {"POLISHLABEL", 1, 1, "POLISHZEBRA"};
const FIG_REPORT_MENU kFigTextReports = {"POLISHINTERNAL", 1, 1, nullptr};

int FigReportCount(OBJECT* figure, MENU* menu, const FIG_REPORT_MENU& r)
{
    // Used in two ways: with a null menu only the number is wanted, and with the opened submenu's
    // menu the same calls are made to fill it. A second kind, where there is one, adds to the sum.
    int n = ReportMenuService(figure, menu, r.kind, r.a, r.b);
    if (r.kind2)
        n += ReportMenuService(figure, menu, r.kind2, r.a, r.b);
    return n;
}

// The menu's argument: the kind and the figure, kept while the menu lives.
struct FIG_REPORT_CHOICE : OBJECT_REF {
    FIG_REPORT_CHOICE(OBJECT* figure, const FIG_REPORT_MENU* r) : OBJECT_REF(figure), reports(r) {}
    const FIG_REPORT_MENU* reports;
};

void FigFillReports(MENU* menu, void* data)
{
    auto* c = static_cast<FIG_REPORT_CHOICE*>(data);
    if (OBJECT* figure = c->get())
        FigReportCount(figure, menu, *c->reports);
}

void FigAddReports(MENU* menu, OBJECT* figure, const FIG_REPORT_MENU& r, const char* text, bool counted)
{
    // The choice keeps a reference to the figure but only the address of r, so r must outlive the
    // menu, as the constants above do.
    auto* choice = FigKeep(menu, new FIG_REPORT_CHOICE(figure, &r));
    // Submenus that are not counted stay enabled, and the service is not asked about them until
    // they open.
    const bool enabled = !counted || FigReportCount(figure, nullptr, r) > 0;
    menu->addSubmenu(&FigFillReports, choice, text, enabled ? 0 : MENU_ITEM_DISABLED);
}

void FigFillOtherReports(MENU* menu, void* data)
{
    OBJECT* figure = static_cast<OBJECT_REF*>(data)->get();
    if (!figure)
        return;
    FigAddReports(menu, figure, kFigHtmlReports, "HTML Report", true);
    FigAddReports(menu, figure, kFigLabelReports, "Print Label", true);
    FigAddReports(menu, figure, kFigTextReports, "Formatted Text Report", true);
}

void FigAddPolishReports(MENU* menu, OBJECT* figure)
{
    FigAddReports(menu, figure, kFigPrintReports, "Polish Diamond Print Report (MS Word)", false);
    FigAddReports(menu, figure, kFigOpenReports, "Polish Diamond Open Report (MS Word)", false);
    FigAddReports(menu, figure, kFigExportReports, "Polish Diamond Export Report", false);
    // These are the kinds, with the same arguments, that FigFillOtherReports() puts behind its
    // three entries; one report in any of them enables the submenu. A kind added there must be
    // added here as well.
    const int others = ReportMenuService(figure, nullptr, "POLISHZEBRA", 1, 1) +
                       ReportMenuService(figure, nullptr, "POLISHLABEL", 1, 1) +
                       ReportMenuService(figure, nullptr, "POLISHHTML", 0, 1) +
                       ReportMenuService(figure, nullptr, "POLISHINTERNAL", 1, 1);
    auto* ref = FigKeep(menu, new OBJECT_REF(figure));
    menu->addSubmenu(&FigFillOtherReports, ref, "Polish Diamond Other Reports...", others > 0 ? 0 : MENU_ITEM_DISABLED);
}

int FigOnPick(int, void* argument, void* row, void*)
{
    const auto* mouse = static_cast<const SCENE_MOUSE_POINT*>(argument);
    return mouse ? FigRow(row)->pickFacet(*mouse) : 0;
}

int FigOnHover(int, void* argument, void* row, void*)
{
    const auto* mouse = static_cast<const SCENE_MOUSE_POINT*>(argument);
    return mouse ? FigRow(row)->pickFigureForReadOut(*mouse) : 0;
}

// The facet menu's event, kept with the row while the menu is open.
struct FIG_FACET_MENU {
    FigureSceneObject* row;
    SCENE_MOUSE_POINT mouse;
};

int FigOnFacetMenu(int, void* argument, void* row, void*)
{
    const auto* mouse = static_cast<const SCENE_MOUSE_POINT*>(argument);
    if (!mouse || FigRow(row)->hitSide(*mouse) < 0)
        return 0;
    // The provider has the first say: once it takes the event, the row's own menu is not opened.
    if (FigRow(row)->offerFacetMenuProvider(*mouse))
        return 1;
    FIG_FACET_MENU event{FigRow(row), *mouse};
    // The copy drops the event record, so nothing run from the menu can read it. Filling the menu
    // needs only the point, the direction and the pixel size.
    event.mouse.record = nullptr;
    ShowPopupMenuAtMouse([](MENU* menu, void* e) {
        auto* m = static_cast<FIG_FACET_MENU*>(e);
        m->row->fillFacetMenu(menu, m->mouse);
    }, &event);
    return 1;
}

// A facet command: the row (while it exists), the side, the ray.
struct FIG_FACET_COMMAND : OBJECT_REF {
    FIG_FACET_COMMAND(FigureSceneObject* row, int side, const DEVORU& origin, const DEVORU& direction)
        : OBJECT_REF(row), side(side), origin(origin), direction(direction)
    {
    }
    const char* getName() const override { return "Set facet perpendicular to scene"; }
    int side;
    DEVORU origin, direction;
    // Read only by the motor commands, and fillFacetMenu() overwrites it before it adds their
    // items.
    DEVORU wanted{1, 0, 0};
};

FigureSceneObject* FigCommandRow(void* data)
{
    return dynamic_cast<FigureSceneObject*>(static_cast<FIG_FACET_COMMAND*>(data)->get());
}

FigureSceneObject* FigRowOfCommand(void* data)
{
    return dynamic_cast<FigureSceneObject*>(static_cast<FIG_FACET_COMMAND*>(data)->get());
}

// The side's normal under the figure's placement.
DEVORU FigSideNormal(const FIGURE_ENTRY& figure, int side)
{
    // Checks nothing: callers first make sure that the figure has a body and that side is within
    // it.
    BASIS placement;
    figure.getBasis(placement);
    return placement.spin(figure.placed->polyhedron->sides[side].plane.normal);
}

// "Perpendicular to camera" / "... microscope": the side's normal turned
// onto the camera's axis or the microscope's direction.
void FigTurnPerpendicular(void* data)
{
    auto* c = static_cast<FIG_FACET_COMMAND*>(data);
    FigureSceneObject* row = FigCommandRow(data);
    FIGURE_ENTRY* f = row ? row->figure() : nullptr;
    // The command holds just a side number, and the figure may have been changed since the menu
    // was filled, so the number is tested against the sides the body has now.
    if (!f || !f->placed || !f->placed->polyhedron || c->side >= f->placed->polyhedron->sideCount)
        return;
    MotorTargetList targets;
    // The targets are worked out afresh from the present normal, not taken from the item's text.
    // The same message covers a direction without targets and a move that fails; it counts sides
    // from 1.
    if (!MotorTargetsForDirection(targets, c->wanted, FigSideNormal(*f, c->side)) ||
        !RunMotorTargets(targets.data(), targets.count(), nullptr, nullptr))
        GetPrintFunction()("Unreachable state for side %i\n", c->side + 1);
}

void FigAlignSide(void* data)
{
    auto* c = static_cast<FIG_FACET_COMMAND*>(data);
    FigureSceneObject* row = FigCommandRow(data);
    FIGURE_ENTRY* f = row ? row->figure() : nullptr;
    if (!f || !f->placed || !f->placed->polyhedron || c->side >= f->placed->polyhedron->sideCount)
        return;
    MotorTarget target{};
    // As in FigTurnPerpendicular(), but with a single motor. The || skips the move when no target
    // was found.
    if (!SingleAxisTarget(&target, FigSideNormal(*f, c->side), c->wanted) || !RunMotorTargets(&target, 1, nullptr, nullptr))
        GetPrintFunction()("Unreachable state for side %i\n", c->side + 1);
}

// An empty deferred call: the views refresh after it.
void FigRefresh(void*) {}

int FigOnFillSides(int, void* argument, void* row, void*)
{
    // A null argument counts as "off", and the event is reported as handled either way.
    FigRow(row)->setOptionBit(FIGURE_OPT_FILL_SELECTED, argument && *static_cast<const bool*>(argument));
    return 1;
}

}  // namespace

std::string FigureLightText(uint32_t options)
{
    const int v = FigField(options, FIGURE_OPT_LIGHT_SHIFT);
    // The field can hold up to 15 but there are five texts, so anything above 4 falls back to the
    // first one, "Off".
    return std::string("Light: ") + kFigLightTexts[v <= 4 ? v : 0];
}

std::string FigureTraceText(uint32_t options)
{
    const int v = FigField(options, FIGURE_OPT_TRACE_SHIFT);
    // Values 3 to 15 have no text of their own and fall back to the first, "Crystal (2)".
    return std::string("Trace: ") + kFigTraceTexts[v <= 2 ? v : 0];
}

std::string FigureRayText(uint32_t options)
{
    return std::string("Ray: ") + FigRayName(FigField(options, FIGURE_OPT_RAY_SHIFT));
}

std::string FigureSelectText(uint32_t options)
{
    // Two bits give 0 to 3 and there are four texts, so this index needs no range test.
    return std::string("Select: ") + kFigSelectTexts[(options >> FIGURE_OPT_SELECT_SHIFT) & 3];
}

std::string FigureIndicatorText(uint32_t options)
{
    // Only a single set bit has a name of its own. 3, 5, 6 and 7 have two or more bits set and
    // read "Indicators: On".
    switch ((options >> FIGURE_OPT_INDICATOR_SHIFT) & 7) {
    case 0: return "Indicator: Off";
    case 1: return "Indicator: Object";
    case 2: return "Indicator: Side";
    case 4: return "Indicator: Cluster";
    default: return "Indicators: On";
    }
}

// Gives the angle to the horizontal without a sign: for n.z = 0.8, asin gives 53.13 and the slope
// is 90 - 53.13 = 36.87; for n.z = -0.8 it is -53.13 + 90, again 36.87.
void SlopeAndAzimuth(const DEVORU& n, double* slope, double* azimuth)
{
    double s = 0;
    // A normal straight up or down keeps slope 0. The test also keeps a z that rounding has pushed
    // past 1 away from asin, which would return NaN.
    if (n.z < 1 && n.z > -1) {
        const double a = std::asin(n.z) * kFigDegrees;
        s = a >= 0 ? 90 - a : a + 90;
    }
    double az = std::atan2(n.y, n.x) * kFigDegrees;
    // atan2 gives -180 to 180, and negative angles are moved up by a full turn, so -90 becomes
    // 270. Values from -0.001 up to 0 are taken as rounding error and left alone, as they would
    // otherwise jump to almost 360.
    if (az < -0.001)
        az += 360;
    *slope = s;
    *azimuth = az;
}

// Like SlopeAndAzimuth(), but the sign tells which way the side faces: n.z = 0.8 gives 36.87 and
// n.z = -0.8 gives -90 + 53.13 = -36.87.
void SideTiltAndAzimuth(const DEVORU& n, double* tilt, double* azimuth)
{
    double t = 0;
    if (n.z < 1 && n.z > -1) {
        const double a = std::asin(n.z) * kFigDegrees;
        t = a >= 0 ? 90 - a : -90 - a;
    }
    double az = std::atan2(n.y, n.x) * kFigDegrees;
    if (az < -0.001)
        az += 360;
    *tilt = t;
    *azimuth = az;
}

std::string FacetReadOutText(const FIGURE_ENTRY& figure, int side, const BASIS& placement, uint32_t options,
                             const DEVORU* pickPoint)
{
    const POLYHEDRON* p = figure.placed ? figure.placed->polyhedron : nullptr;
    // A figure without a body, or a side number outside it, gives an empty text.
    if (!p || side < 0 || side >= p->sideCount)
        return std::string();
    const bool nameBit = (options >> 26) & 1, sideBit = (options >> 27) & 1;
    std::string name, sidePart, coordinates, slope;
    if (nameBit)
        name = std::string(figure.getName() ? figure.getName() : "") + ": ";
    if (sideBit) {
        const PLANE& plane = p->sides[side].plane;
        double tilt = 0, azimuth = 0;
        SideTiltAndAzimuth(placement.spin(plane.normal), &tilt, &azimuth);
        // Azimuth comes first, then tilt. The added 1e-6 lifts a tiny negative rounding error such
        // as -0.0000002 above zero, so that it prints as 0.000 and not as -0.000.
        sidePart = FormatText("Side (%i), @ %.2f\xC2\xB0: %.3f\xC2\xB0", side + 1, azimuth + 1e-6, tilt + 1e-6);
        if (pickPoint) {
            BASIS own;
            figure.getBasis(own);
            const DEVORU n = own.spin(plane.normal);
            // The figure's own placement is used here, while the angles above follow the placement
            // passed in, which may include the levelling of the holder. The plane's distance is
            // scaled and then moved: with plane.d = 2, scale 1.5 and a shift of 0.5 along n, d = 2
            // * 1.5 - 0.5 = 2.5.
            const double d = plane.d * own.scale - (n | own.shift);
            coordinates = FormatText(", Coord (%.3f %.3f %.3f) plane (%.6f %.6f %.6f %.3f)", pickPoint->x, pickPoint->y,
                                    pickPoint->z, n.x, n.y, n.z, d);
        }
        if (figure.getType() == DIAMOND_ENTRY_TYPE) {
            DEVORU n = plane.normal;
            // The slope is taken in the stone's own frame. When side 0 faces up, y and z are both
            // negated, a half turn about x, so a stone stored either way up gives the same
            // reading.
            if (p->sides[0].plane.normal.z > 0) {
                n.y = -n.y;
                n.z = -n.z;
            }
            double s = 0, a = 0;
            SlopeAndAzimuth(n, &s, &a);
            slope = FormatText("Slope %.3f\xC2\xB0 @ %.2f\xC2\xB0, ", s, a);
        }
    }
    // The cluster part names the facet group of a marked side; no facet
    // group table is kept here, so it stays empty.
    return name + slope + sidePart + coordinates;
}

// A new row starts with the program's current refractive index; read() replaces it with the stored
// one.
FigureSceneObject::FigureSceneObject() : refractiveIndex(GetRefractiveIndex()) {}

FigureSceneObject::~FigureSceneObject()
{
    // Only frees what is left. Taking a shown refraction drawer away from its owner is the work of
    // release(), which also sets the pointer to null.
    delete refractionDrawer;
    delete defos;
}

int FigureSceneObject::getType() const
{
    return FIGURE_SCENE_OBJECT_TYPE;
}

FIGURE_ENTRY* FigureSceneObject::figure() const
{
    return IsFigure(shown) ? static_cast<FIGURE_ENTRY*>(shown) : nullptr;
}

int FigureSceneObject::getSize(STREAM&)
{
    return kFigRecordSize;
}

void FigureSceneObject::read(STREAM& stream)
{
    char tag[4];
    // Both tags are read only to step over them.
    stream.read(tag, 4);
    stream.read(tag, 4);
    const uint32_t control = ReadU32(stream);
    const uint32_t word = ReadU32(stream);
    const double index = ReadF64(stream);
    // The fields are set once the whole record has been read. The refraction bit may now be set
    // although no drawer exists yet; syncState() puts that right.
    flags = control;
    options = word;
    refractiveIndex = index;
}

void FigureSceneObject::write(STREAM& stream)
{
    stream.write("SCF0", 4);
    // The base class writes what stands between this tag and the options, the part that read()
    // takes itself as the second tag and the control word.
    SCENE_CONTROL::write(stream);
    WriteU32(stream, options);
    WriteF64(stream, refractiveIndex);
}

void FigureSceneObject::createControls(OBJECT* host)
{
    // The base class goes first because it makes the buttons that are tested and given menus
    // below.
    SCENE_CONTROL::createControls(host);
    DesktopWindow* window = SceneRowWindow(host);
    if (!window)
        return;
    if (panelButton) {
        panelButton->setClickCallback([](void* row) { return FigOpenFigurePanelOfRow(row), 0; }, this);
        panelButton->setContextMenu([](MENU* menu, void* row) { FigRow(row)->fillPanelMenu(menu); });
    }
    if (activeToggle)
        activeToggle->setContextMenu([](MENU* menu, void* row) { FigRow(row)->fillViewMenu(menu); });
    if (currentButton)
        currentButton->setContextMenu([](MENU* menu, void* row) { FigureLinkMenu(menu, FigRow(row)->figure()); });
    // The button starts in the state of the option bit, and its callbacks post 1 for on and 0 for
    // off. The base class does not know of it, so attachHost(), forEachControlRect() and
    // forEachControl() must each add it.
    defos = new TOGGLE_BUTTON(
        window, (options & FIGURE_OPT_DEFOS) ? 1 : 0, stripLeft + kFigDefosLeft, stripTop, 24, 20,
        [](void* row) { return FigPost(FigRow(row), &FigShowDefos, 1), 0; },
        [](void* row) { return FigPost(FigRow(row), &FigShowDefos, 0), 0; }, this);
    SetControlHoverIcons(defos, FIGURE_ROW_DEFOS_ICON, FIGURE_ROW_DEFOS_ICON);
    defos->tipText = "Refraction view";
    defos->setContextMenu([](MENU* menu, void* row) { FigRow(row)->fillRefractionMenu(menu); });
    addHandler(520, &FigOnFillSides, this, nullptr, nullptr, nullptr);
    addHandler(SCENE_POINTER_PRESS, &FigOnFacetPass, this, nullptr, nullptr, nullptr);
    addHandler(SCENE_POINTER_RELEASE, &FigOnPick, this, nullptr, nullptr, nullptr);
    addHandler(SCENE_POINTER_DOUBLE_CLICK, &FigOnFacetMenu, this, nullptr, nullptr, nullptr);
    addHandler(SCENE_POINTER_PICK, &FigOnHover, this, nullptr, nullptr, nullptr);
}

void FigureSceneObject::attachHost(OBJECT* host)
{
    SCENE_CONTROL::attachHost(host);
    Control* const controls[1] = {defos};
    AttachRowControls(host, nullptr, controls, 1);
}

void FigureSceneObject::forEachControlRect(SCENE_STRIP_RECT_FN fn, void* user)
{
    SCENE_CONTROL::forEachControlRect(fn, user);
    if (fn && defos) {
        const int x = stripLeft + kFigDefosLeft, y = stripTop;
        // The box includes its last pixel, so the 24 by 20 button ends at x + 23 and y + 19.
        fn(defos, Gr_box{x, y, x + 23, y + 19}, user);
    }
}

void FigureSceneObject::forEachControl(SCENE_STRIP_FN fn, void* user)
{
    SCENE_CONTROL::forEachControl(fn, user);
    if (fn && defos)
        fn(defos, user);
}

void FigureSceneObject::syncState()
{
    SCENE_CONTROL::syncState();
    if (options & FIGURE_OPT_DEFOS) {
        // showRefractionDrawer() returns early when the option bit already has the wanted value. A
        // bit that came from a stored record is therefore cleared first; the call then makes and
        // announces the drawer and sets the bit again.
        options &= ~FIGURE_OPT_DEFOS;
        showRefractionDrawer(true);
        if (defos)
            defos->setState(WIDGET_PRESSED);
    }
}

void FigureSceneObject::setActive(bool on)
{
    SCENE_CONTROL::setActive(on);
    // Switching the row off also ends the refraction view, and since its bit is cleared, the view
    // does not come back by itself when the row is switched on again. The button is set by hand
    // because nobody clicked it.
    if (!on && (options & FIGURE_OPT_DEFOS)) {
        showRefractionDrawer(false);
        if (defos) {
            defos->setState(0);
            defos->redraw();
        }
    }
}

void FigureSceneObject::release()
{
    if (refractionDrawer) {
        // The owner must let go of the drawer while it still exists, so the notice comes before
        // the delete.
        if (options & FIGURE_OPT_DEFOS)
            notifyOwner(refractionDrawer, SCENE_OWNER_INACTIVE);
        options &= ~FIGURE_OPT_DEFOS;
        delete refractionDrawer;
        refractionDrawer = nullptr;
    }
    SCENE_CONTROL::release();
}

void FigureSceneObject::notifyIfActive()
{
    if (drawer && (flags & SCENE_CONTROL_ACTIVE)) {
        // Replaces the drawer with a newly built one, which is how changed side colours reach the
        // painter. The owner is told before the old drawer goes, and the member is set to null
        // first because makeDrawer() keeps the member's value when it makes nothing.
        notifyOwner(drawer, SCENE_OWNER_INACTIVE);
        SCENE_DRAWER* old = drawer;
        drawer = nullptr;
        delete dropDrawer(old);
        drawer = makeDrawer(nullptr);
        if (drawer)
            notifyOwner(drawer, SCENE_OWNER_ACTIVE);
    }
    updateColour();
    if (activeToggle)
        activeToggle->redraw();
    SCENE_CONTROL::notifyIfActive();
}

int FigureSceneObject::stateFlags() const
{
    // Refraction takes two bits: 0x10 says that the state is given and 0x20 that it is on, so the
    // sum adds 16 or 48. Since this is an addition, the base flags must have both bits clear.
    int bits = SCENE_CONTROL::stateFlags() + ((options & FIGURE_OPT_DEFOS) ? 48 : 16);
    // Under the mouse tool a diamond takes left presses unchosen.
    auto* self = const_cast<FigureSceneObject*>(this);
    SCENE_PANEL* scene = self->getScene();
    int tool = 0;
    FIGURE_ENTRY* f = figure();
    if (scene && f && f->getType() == DIAMOND_ENTRY_TYPE &&
        scene->getValue(SCENE_VALUE_MOUSE_TOOL, PROPERTY_INT, &tool) == 0 && tool == 1)
        bits |= 0x40;
    return bits;
}

void FigureSceneObject::setStateFlags(int bits)
{
    setState(bits);
    // Without 0x10 the refraction view is left alone, and a state that already holds is not
    // applied again: 0x30 switches it on when it is off, 0x10 then does nothing. click() is
    // preferred because it changes the button along with the option.
    if ((bits & 0x10) && ((bits & 0x20) != 0) != ((options & FIGURE_OPT_DEFOS) != 0)) {
        if (defos)
            defos->click();
        else
            showRefractionDrawer((bits & 0x20) != 0);
    }
}

bool FigureSceneObject::getPlacement(BASIS& out)
{
    // The placement is handed out whether or not the row is current; the result tells only whether
    // it is. Without a figure, out stays as the caller left it.
    if (FIGURE_ENTRY* f = figure())
        f->getBasis(out);
    return isCurrent() != 0;
}

void FigureSceneObject::applyPlacement(const BASIS* placement)
{
    FIGURE_ENTRY* f = figure();
    if (!f || !f->placed)
        return;
    // Null leaves the stored placement alone and only resets the figure's basis flags.
    if (!placement) {
        f->setBasisFlags(0);
        return;
    }
    f->placed->placement = *placement;
    // Those watching the figure hear of it, except under the mouse tool.
    SCENE_PANEL* scene = getScene();
    int tool = 0;
    // The new placement is already stored, so a watcher that looks at the figure sees it. If the
    // tool cannot be read, the notice is sent.
    if (!(scene && scene->getValue(SCENE_VALUE_MOUSE_TOOL, PROPERTY_INT, &tool) == 0 && tool == 1))
        if (OBJECT_LINK* l = FindLinked(f, &FigIsChangeNotifier))
            NotifyChange(l->target(), nullptr, f);
    f->setBasisFlags(4);
}

SCENE_DRAWER* FigureSceneObject::makeDrawer(SCENE_DRAWER* previous)
{
    SCENE_DRAWER* made = previous;
    FIGURE_ENTRY* f = figure();
    // A drawer passed in is used as it is; a new one needs a figure with a placed body. The result
    // is null when there is neither.
    if (!made && f && f->placed) {
        auto* painter = new POLYHEDRON_PAINTER(f->placed, f->placed->defaultColour);
        // Bits 12 to 23 go to the painter as one 12-bit mode. updateFigureDrawer() repeats this
        // line and the next, and they must stay alike, or a rebuilt drawer would look different
        // from an updated one.
        painter->setMode(static_cast<int>((options >> 12) & 0xFFF));
        painter->fillFlags = static_cast<int>((options >> FIGURE_OPT_FILL_SELECTED) & 1);
        made = new PAINTER_DRAWER(painter);
    }
    drawer = made ? made : drawer;
    updateColour();
    return made;
}

void FigureSceneObject::setCurrent(bool on)
{
    SCENE_CONTROL::setCurrent(on);
    updateColour();
    if (activeToggle)
        activeToggle->redraw();
}

void FigureSceneObject::showRefractionDrawer(bool on)
{
    FIGURE_ENTRY* f = figure();
    // Made the first time the view is switched on and kept when it is switched off. The values set
    // here are only a start, as updateRefractionDrawer() replaces them before the drawer is
    // announced.
    if (on && !refractionDrawer && f) {
        auto* painter = new INCLUSION_IMAGES_PAINTER(f);
        painter->setOptics(1.0);
        painter->setTraceDepth(2);
        refractionDrawer = new PAINTER_DRAWER(painter);
    }
    // Stops when the view is already in the wanted state, and also when there is no drawer because
    // the row has no figure; the option bit then stays as it was.
    if (on == ((options & FIGURE_OPT_DEFOS) != 0) || !refractionDrawer)
        return;
    updateRefractionDrawer();
    notifyOwner(refractionDrawer, on ? SCENE_OWNER_ACTIVE : SCENE_OWNER_INACTIVE);
    options = on ? (options | FIGURE_OPT_DEFOS) : (options & ~FIGURE_OPT_DEFOS);
    notifyOwner(nullptr, SCENE_OWNER_STATE);
}

void FigureSceneObject::updateRefractionDrawer()
{
    auto* d = dynamic_cast<PAINTER_DRAWER*>(refractionDrawer);
    auto* painter = d ? dynamic_cast<INCLUSION_IMAGES_PAINTER*>(d->painter.get()) : nullptr;
    if (!painter)
        return;
    // With refraction off the painter gets index 1.0, at which light is not bent. The row keeps
    // its own index for when refraction is switched on again.
    painter->setOptics((options & FIGURE_OPT_REFRACTION) ? refractiveIndex : 1.0);
    painter->setFlag(FigField(options, FIGURE_OPT_REFLECTIONS_SHIFT));
    painter->setTraceDepth((options & FIGURE_OPT_UNVISIBLE) ? 1 : 2);
}

void FigureSceneObject::updateFigureDrawer()
{
    auto* d = dynamic_cast<PAINTER_DRAWER*>(drawer);
    auto* painter = d ? dynamic_cast<POLYHEDRON_PAINTER*>(d->painter.get()) : nullptr;
    // Changes the existing painter in place, where notifyIfActive() would build a new drawer. The
    // owner is told even if the drawer has no such painter, provided the row is active.
    if (painter) {
        painter->setMode(static_cast<int>((options >> 12) & 0xFFF));
        painter->fillFlags = static_cast<int>((options >> FIGURE_OPT_FILL_SELECTED) & 1);
    }
    if (flags & SCENE_CONTROL_ACTIVE)
        notifyOwner(nullptr, SCENE_OWNER_STATE);
}

void FigureSceneObject::updateColour()
{
    FIGURE_ENTRY* f = figure();
    if (!f || !f->placed)
        return;
    // The figure's colour is a palette index in the low byte. The row's colour box gets the
    // palette's colour with the top byte cleared, while the painter gets the index itself.
    const int index = f->placed->defaultColour & 0xFF;
    const uint32_t word = static_cast<uint32_t>(PaletteColor(index)) & 0x00FFFFFF;
    setColour(&word);
    auto* d = dynamic_cast<PAINTER_DRAWER*>(drawer);
    if (auto* painter = d ? dynamic_cast<POLYHEDRON_PAINTER*>(d->painter.get()) : nullptr)
        painter->overrideColour = index;
}

void FigureSceneObject::setOptionField(int shift, int value)
{
    // Replaces one four-bit field and keeps the rest: with shift 12 and value 3, 0x00105000 first
    // becomes 0x00100000 and then 0x00103000.
    options = (options & ~(0xFu << shift)) | (static_cast<uint32_t>(value & 0xF) << shift);
    updateFigureDrawer();
    PostCall(&FigRefresh, nullptr, nullptr);
}

void FigureSceneObject::setOptionBit(int bit, bool on)
{
    options = on ? (options | (1u << bit)) : (options & ~(1u << bit));
    updateFigureDrawer();
    PostCall(&FigRefresh, nullptr, nullptr);
}

int FigureSceneObject::showFacetInfo(const SCENE_MOUSE_POINT& mouse)
{
    SCENE_PANEL* scene = getScene();
    FIGURE_ENTRY* f = figure();
    // With all indicators off, or without a scene or figure, the event is left to others.
    if (!((options >> FIGURE_OPT_INDICATOR_SHIFT) & 7) || !scene || !f)
        return 0;
    BASIS placement;
    f->getBasis(placement);
    int level = 1;
    // The holder is levelled unless the scene answers with a plain 0; a value that cannot be read
    // counts as on. This changes only the angles in the read-out, as the hit test below uses the
    // figure itself.
    if (scene->getValue(SCENE_VALUE_DRAW_BIT0, PROPERTY_INT, &level) != 0 || level)
        placement = BASIS(FigLevelHolder(placement), placement.flags);
    const DEVORU origin(mouse.x, mouse.y, mouse.z);
    double distance = 0;
    const int side = ShootToFigure(distance, *f, origin, -mouse.direction);
    // A ray that misses the figure still returns 1, but no text is added and the scene is not
    // claimed.
    if (side < 0)
        return 1;
    const DEVORU point = origin + distance * mouse.direction;
    const std::string text =
        FacetReadOutText(*f, side, placement, options, FigureShow3DCoordinates() ? &point : nullptr);
    // setValue() takes the address of a pointer, so the text needs a variable to point from, and
    // the string must live until the call is done.
    const char* status = text.c_str();
    scene->setValue(kFigStatusAppend, PROPERTY_TEXT, &status);
    scene->setValue(SCENE_VALUE_CLAIM, PROPERTY_NONE, nullptr);
    int tool = 0;
    // The arrow cursor is left unset only when the tool is known to be 1.
    if (scene->getValue(SCENE_VALUE_MOUSE_TOOL, PROPERTY_INT, &tool) != 0 || tool != 1) {
        void* cursor = const_cast<MOUSE_CURSOR*>(GetCursorShape(BUSY_CURSOR_ARROW));
        scene->setValue(SCENE_VALUE_CURSOR, PROPERTY_POINTER, &cursor);
    }
    return 1;
}

int FigureSceneObject::hitSide(const SCENE_MOUSE_POINT& mouse)
{
    FIGURE_ENTRY* f = figure();
    if (!f)
        return -1;
    // Without a figure the result is -1, which callers treat like a miss.
    return FigureSideHit(*f, DEVORU(mouse.x, mouse.y, mouse.z), -mouse.direction);
}

int FigureSceneObject::markingColour()
{
    // Starts from the palette entry nearest to magenta and lets a callback put another in its
    // place. A result of 195 is exchanged for the figure's default colour.
    int colour = NearestPaletteIndex(255, 0, 255);
    callBack(&colour, 10);
    FIGURE_ENTRY* f = figure();
    if (colour == 195 && f && f->placed)
        colour = f->placed->defaultColour;
    return colour;
}

void FigureSceneObject::toggleFacetMark(int side)
{
    FIGURE_ENTRY* f = figure();
    if (!f || !f->placed)
        return;
    int colour = markingColour();
    // A side that already has the marking colour goes back to the default, so the same command
    // marks and unmarks.
    if (f->placed->sideColour(side) == colour)
        colour = f->placed->defaultColour;
    f->placed->setSideColour(side, colour);
    f->setBasisFlags(4);
    notifyIfActive();
}

int FigureSceneObject::pickFacet(const SCENE_MOUSE_POINT& mouse)
{
    const int c = stateFlags();
    // True when bit 4 is set and bit 8 is not: 0x14 passes and 0x1C does not. Choosing the row
    // below sets bit 8, so a second click does not choose it again.
    const bool unchosen = (c & 0xC) == 4;
    const int side = hitSide(mouse);
    SCENE_PANEL* scene = getScene();
    int tool = 0;
    const bool markingTool = scene && scene->getValue(SCENE_VALUE_MOUSE_TOOL, PROPERTY_INT, &tool) == 0 && tool == 1;
    const int buttons = mouse.record ? mouse.record->buttons & 3 : 0;
    // Under tool 1 a press on an unchosen diamond chooses the row whatever the select option says.
    // Without an event record buttons is 0, and this branch is not taken.
    if (markingTool && figure() && figure()->getType() == DIAMOND_ENTRY_TYPE && unchosen && side >= 0 && buttons) {
        setState(c | 8);
    } else {
        // The modes differ in what they take: 1 takes the event even on a miss or when the row is
        // already chosen, 2 only when a side was hit, and the rest leave it to others.
        switch ((options >> FIGURE_OPT_SELECT_SHIFT) & 3) {
        case 1:
            if (side >= 0 && unchosen)
                setState(c | 8);
            break;
        case 2:
            if (side < 0)
                return 0;
            if (FIGURE_ENTRY* f = figure()) {
                f->placed->setSideColour(side, markingColour());
                f->setBasisFlags(4);
                notifyIfActive();
            }
            break;
        default:
            return 0;
        }
        if (!scene)
            return 1;
    }
    // Reached only when the click was taken; it tells the scene not to pass the event on.
    int stop = 1;
    scene->setValue(SCENE_VALUE_STOP_DISPATCH, PROPERTY_INT, &stop);
    return 1;
}

void FigureLinkMenu(MENU* menu, FIGURE_ENTRY* figure)
{
    if (!menu || !figure)
        return;
    // The figure is left out of its own list; the other figures come first and the scene panels
    // after them.
    for (OBJECT* other : RegistryFigures())
        if (other != figure)
            FigAddLinkItem(menu, figure, other);
    struct Visit {
        MENU* menu;
        FIGURE_ENTRY* figure;
    } visit{menu, figure};
    ForEachScenePanel(
        [](OBJECT* panel, void* user) {
            auto* v = static_cast<Visit*>(user);
            FigAddLinkItem(v->menu, v->figure, panel);
            return 0;
        },
        &visit);
}

FACET_MENU_MESSAGE FacetMenuMessage(const FIGURE_ENTRY& figure, int side, const SCENE_MOUSE_POINT& mouse)
{
    FACET_MENU_MESSAGE m;
    // Other figures get a message with default contents, without a side number.
    if (figure.getType() != DIAMOND_ENTRY_TYPE)
        return m;
    m.side = side + 1;
    PLANE plane;
    double distance = 0;
    const DEVORU origin(mouse.x, mouse.y, mouse.z);
    // The edge plane is added only when the nearest silhouette edge is closer than 15 pixels,
    // measured in scene units: with mouse.pixel = 0.02 the limit is 0.3.
    if (NearestSilhouetteEdgePlane(figure, origin, -mouse.direction, &plane, &distance) >= 0 &&
        distance < 15 * mouse.pixel) {
        m.flags |= 1;
        m.plane = plane;
    }
    return m;
}

FACET_MENU_PROVIDER::FACET_MENU_PROVIDER(FIGURE_ENTRY* figure, SCENE_PANEL* scene, const FACET_MENU_MESSAGE& message)
    : message(message), figure_(figure), scene_(scene)
{
    const char* text = figure ? figure->getName() : nullptr;
    name_ = text && *text ? text : "noname";
}

FACET_MENU_PROVIDER::~FACET_MENU_PROVIDER() = default;

void FACET_MENU_PROVIDER::retain() { ++count_; }

void FACET_MENU_PROVIDER::release()
{
    if (--count_ == 0)
        delete this;
}

// The marking extension would add its items for the message here.
void FACET_MENU_PROVIDER::fillMenu(MENU*) {}

int FigureSceneObject::offerFacetMenuProvider(const SCENE_MOUSE_POINT& mouse)
{
    SCENE_PANEL* scene = getScene();
    FIGURE_ENTRY* f = figure();
    int tool = 0;
    if (!scene || !f || scene->getValue(SCENE_VALUE_MOUSE_TOOL, PROPERTY_INT, &tool) != 0 || tool != 1)
        return 0;
    const int side = hitSide(mouse);
    if (side < 0)
        return 0;
    auto* provider = new FACET_MENU_PROVIDER(f, scene, FacetMenuMessage(*f, side, mouse));
    SCENE_MENU_CONTRIBUTOR* offered = provider;
    // As with getValue(), 0 means success: the scene has then taken the provider. Otherwise the
    // row opens a popup of its own and reports it to the scene. Either way the function returns 1,
    // so the caller does not add the usual facet items.
    if (scene->setValue(SCENE_VALUE_MENU_CONTRIBUTOR, PROPERTY_POINTER, &offered) != 0) {
        MENU* shown = ShowPopupMenuAtMouse(
            [](MENU* menu, void* p) { static_cast<FACET_MENU_PROVIDER*>(p)->fillMenu(menu); }, provider);
        if (shown) {
            int stop = 1;
            scene->setValue(SCENE_VALUE_STOP_DISPATCH, PROPERTY_INT, &stop);
            void* m = shown;
            scene->setValue(SCENE_VALUE_MENU_OPENED, PROPERTY_POINTER, &m);
        }
    }
    // Gives up this function's own hold. The provider is deleted once its count reaches 0, so it
    // lives on only if someone has retained it.
    provider->release();
    return 1;
}

int FigureSceneObject::fillFacetMenu(MENU* menu, const SCENE_MOUSE_POINT& mouse)
{
    FIGURE_ENTRY* f = figure();
    const int side = hitSide(mouse);
    if (!f || side < 0)
        return 0;
    if (offerFacetMenuProvider(mouse))
        return 1;
    const DEVORU origin(mouse.x, mouse.y, mouse.z);
    // The same comparison that toggleFacetMark() makes, so the item's text says what a click would
    // do if nothing changes before it.
    const bool marked = f->placed->sideColour(side) == markingColour();
    menu->addValueItem(
        [](void* row, int s) {
            if (FigureSceneObject* r = FigRowOfCommand(row))
                r->toggleFacetMark(s);
        },
        FigKeep(menu, new FIG_FACET_COMMAND(this, side, origin, -mouse.direction)), side,
        marked ? "Unmark the facet" : "Mark the facet", 0);
    // Every item gets its own command, because the motor items below write their direction into
    // theirs. This one stores the ray as well, since setFacetPerpendicularToScene() looks for the
    // side again when it runs.
    auto* perpendicular = FigKeep(menu, new FIG_FACET_COMMAND(this, side, origin, -mouse.direction));
    menu->addItem(
        [](void* data) {
            auto* c = static_cast<FIG_FACET_COMMAND*>(data);
            if (FigureSceneObject* r = FigCommandRow(c))
                r->setFacetPerpendicularToScene(c->origin, c->direction);
        },
        perpendicular, perpendicular->getName(), 0);
    const int axes12[2] = {1, 2};
    if (MotorsExist(axes12, 2)) {
        const DEVORU n = FigSideNormal(*f, side);
        struct PERPENDICULAR {
            const char* text;
            DEVORU direction;
        } const perpendiculars[] = {{"Perpendicular to camera", DEVORU(1, 0, 0)},
                                    {"Perpendicular to microscope", MicroscopeDirection()}};
        bool first = true;
        for (const PERPENDICULAR& p : perpendiculars) {
            MotorTargetList targets;
            // Only directions that the motors can reach are listed. The separator waits for the
            // first such item, so none is left standing alone when there is no item.
            if (!MotorTargetsForDirection(targets, p.direction, n))
                continue;
            if (first)
                menu->addSeparator();
            first = false;
            auto* command = FigKeep(menu, new FIG_FACET_COMMAND(this, side, origin, -mouse.direction));
            command->wanted = p.direction;
            // The text shows the targets as they are while the menu is being filled; the command
            // works them out again when it is chosen.
            const std::string text = FigureMotorItemText(p.text, targets);
            menu->addItem(&FigTurnPerpendicular, command, text.c_str(), 0);
        }
    }
    const int axis1[1] = {1};
    if (MotorsExist(axis1, 1)) {
        const DEVORU n = FigSideNormal(*f, side);
        struct ALIGN {
            const char* text;
            DEVORU direction;
        } const aligns[] = {{"Align facet on Right", DEVORU(0, 1, 0)},
                            {"Align facet on Center", DEVORU(1, 0, 0)},
                            {"Align facet on Left", DEVORU(0, -1, 0)}};
        bool first = true;
        for (const ALIGN& a : aligns) {
            MotorTarget target{};
            // The same scheme as above for a single motor: a side that cannot be turned to a
            // direction gets no item for it.
            if (!SingleAxisTarget(&target, n, a.direction))
                continue;
            if (first)
                menu->addSeparator();
            first = false;
            auto* command = FigKeep(menu, new FIG_FACET_COMMAND(this, side, origin, -mouse.direction));
            command->wanted = a.direction;
            char text[128];
            std::snprintf(text, sizeof text, "%s: <%s %.3f>", a.text, MotorName(target.motor), target.position);
            menu->addItem(&FigAlignSide, command, text, 0);
        }
    }
    // Tells the scene about a menu that the row filled itself. When the provider was offered
    // instead, the function has already returned.
    if (SCENE_PANEL* scene = getScene()) {
        int stop = 1;
        scene->setValue(SCENE_VALUE_STOP_DISPATCH, PROPERTY_INT, &stop);
        void* m = menu;
        scene->setValue(SCENE_VALUE_MENU_OPENED, PROPERTY_POINTER, &m);
    }
    return 1;
}

void FigureSceneObject::setFacetPerpendicularToScene(const DEVORU& origin, const DEVORU& direction)
{
    SCENE_PANEL* scene = getScene();
    FIGURE_ENTRY* f = figure();
    BASIS* view = scene ? scene->getBasis() : nullptr;
    if (!view || !f)
        return;
    // The side is found again from the ray, because the figure may have moved or changed since the
    // menu was opened.
    const int side = FigureSideHit(*f, origin, direction);
    if (side < 0)
        return;
    BASIS placement;
    f->getBasis(placement);
    // The view and the figure's placement are joined, so the side's normal comes out as the scene
    // shows it.
    const CONFORM combined = static_cast<const CONFORM&>(*view) >> static_cast<const CONFORM&>(placement);
    const DEVORU n = combined.spin(f->placed->polyhedron->sides[side].plane.normal);
    SPIN turn;
    // Finds the turn that carries the normal onto the x axis. It is then added to the view, so the
    // scene turns and the figure keeps its own placement.
    getspin(turn, n, DEVORU(1, 0, 0), nullptr);
    *view = BASIS(turn >> static_cast<const CONFORM&>(*view), view->flags | 1);
    scene->refresh();
    PostCall(&FigRefresh, nullptr, nullptr);
}

int FigureSceneObject::pickFigureForReadOut(const SCENE_MOUSE_POINT& mouse)
{
    FIGURE_ENTRY* f = figure();
    if (hitSide(mouse) < 0 || !f)
        return 0;
    SCENE_PANEL* scene = getScene();
    if (!scene)
        return 1;
    // The user object is read through the scene's reference at each pass:
    // one that went is never handed anything.
    OBJECT* user = nullptr;
    if (scene->getValue(SCENE_VALUE_USER_OBJECT, PROPERTY_POINTER, &user) != 0)
        user = nullptr;
    auto* tool = dynamic_cast<SCENE_SELECTION_TOOL*>(user);
    // A figure the tool does not accept is refused before the scene is claimed, so the event stays
    // open to others.
    if (tool && !tool->accepts(f))
        return 0;
    scene->setValue(SCENE_VALUE_CLAIM, PROPERTY_NONE, nullptr);
    // The record's bits 0-1 are the Shift key (either bit), as the views
    // test it; bit 2 too.
    const int flagBits = mouse.record ? mouse.record->flags : 0;
    // With one of these bits set the figure is only outlined and labelled, and the tool does not
    // take it even if it would accept it. end() is called only after begin() has agreed.
    if (flagBits & 7) {
        LINE_LABEL_SINK* sink = nullptr;
        if (scene->getValue(SCENE_VALUE_HOVER_SINK, PROPERTY_POINTER, &sink) == 0 && sink && sink->begin(1)) {
            const BASIS* view = scene->getBasis();
            AddFigureSilhouette(*sink, *f, NearestPaletteIndex(255, 0, 0), view);
            sink->addLabel(f->getName() ? f->getName() : "", f->placed ? f->placed->defaultColour : 0);
            sink->end();
        }
    } else if (tool) {
        tool->take(f);
    }
    return 1;
}

void FigureSceneObject::fillRefractionMenu(MENU* menu)
{
    const bool refraction = (options & FIGURE_OPT_REFRACTION) != 0;
    menu->addItem([](void* r) { FigPost(FigRow(r), &FigSetRefraction, 0); }, this, "no Refraction", FigFlag(!refraction));
    menu->addItem([](void* r) { FigPost(FigRow(r), &FigSetRefraction, 1); }, this, "Refraction", FigFlag(refraction));
    menu->addSeparator();
    const int reflections = FigField(options, FIGURE_OPT_REFLECTIONS_SHIFT);
    const char* const texts[] = {"no Reflection", "1st Reflection", "2nd Reflection"};
    // The menu offers 0 to 2, though the field can hold up to 15. With a higher stored value no
    // item is marked.
    for (int v = 0; v < 3; ++v)
        menu->addValueItem([](void* r, int value) { FigPost(FigRow(r), &FigSetReflections, value); }, this, v, texts[v],
                           FigFlag(v == reflections));
    menu->addSeparator();
    menu->addItem([](void* r) { FigPost(FigRow(r), &FigToggleUnvisible, 0); }, this, "Draw 'unvisible' inclusions",
                  FigFlag((options & FIGURE_OPT_UNVISIBLE) != 0));
}

void FigureSceneObject::fillViewMenu(MENU* menu)
{
    // The titles are built from the present options, so the menu shows each setting without its
    // submenu being opened.
    menu->addSubmenu(&FigFillLight, this, FigureLightText(options).c_str(), 0);
    menu->addSubmenu(&FigFillTrace, this, FigureTraceText(options).c_str(), 0);
    menu->addSubmenu(&FigFillRay, this, FigureRayText(options).c_str(), 0);
    menu->addSubmenu(&FigFillSelect, this, FigureSelectText(options).c_str(), 0);
    menu->addSubmenu(&FigFillIndicator, this, FigureIndicatorText(options).c_str(), 0);
}

// Two targets give, for instance, "Perpendicular to camera: <A 10.000, B 20.000>", where A and B
// stand for the motors' names. A missing target leaves its part empty, and a third or later one
// shows only as " ...".
std::string FigureMotorItemText(const char* text, const MotorTargetList& targets)
{
    std::string first, second;
    if (const MotorTarget* t = targets.item(0))
        first = FormatText("%s %.3f", MotorName(t->motor), t->position);
    if (const MotorTarget* t = targets.item(1))
        second = FormatText(", %s %.3f", MotorName(t->motor), t->position);
    return FormatText("%s: <%s%s%s>", text, first.c_str(), second.c_str(), targets.count() > 2 ? " ..." : "");
}

int ReportMenuService(OBJECT*, MENU*, const char*, int, int)
{
    return 0;
}

void PolishExportImportItems(MENU* menu, OBJECT* figure)
{
    if (!menu)
        return;
    // A diamond's items are those of its panel menu: enabled where it has
    // a stone.
    if (figure && figure->getType() == DIAMOND_ENTRY_TYPE) {
        AddPolishedDiamondItems(menu, static_cast<DIAMOND_ENTRY*>(figure));
        return;
    }
    // For other figures, or none, both items are still listed but disabled and without an action.
    menu->addItem(nullptr, nullptr, "Polish Diamond Export...", MENU_ITEM_DISABLED);
    menu->addItem(nullptr, nullptr, "Polish Diamond Import...", MENU_ITEM_DISABLED);
}

OBJECT_REF& MenuFigureRef()
{
    // One reference shared by all rows, so it holds the figure of the panel menu that was filled
    // last.
    static OBJECT_REF ref;
    return ref;
}

void FigureSceneObject::fillPanelMenu(MENU* menu)
{
    FIGURE_ENTRY* f = figure();
    if (!f)
        return;
    // Must be set while the menu is filled, since the "PANEL" items pass no row and
    // FigOpenPanelItem() relies on this reference.
    MenuFigureRef().set(f);
    const int type = f->getType();
    auto* diamond = type == DIAMOND_ENTRY_TYPE ? static_cast<DIAMOND_ENTRY*>(f) : nullptr;
    if (diamond && diamond->model) {
        const char* cutting = diamond->model->cuttingName();
        // Item 1 carries the cutting's own name and item i the view format i - 1. With two
        // formats, views is 3 and the items are the cutting, format 1 and format 2.
        const int views = 1 + diamond->model->viewFormatCount();
        for (int i = 1; i <= views; ++i) {
            const char* name = i == 1 ? cutting : diamond->model->viewFormatName(i - 1);
            const std::string text = std::string("PANEL ") + (name ? name : "");
            menu->addValueItem(&FigOpenPanelItem, nullptr, i, text.c_str(), 0);
        }
    }
    menu->addSeparator();
    // The separator is added only when there is a conversion item above it.
    if (diamond && AddBrilliantConversionItem(diamond, menu))
        menu->addSeparator();
    // These items pass the row, not f, so they act on the figure the row shows at the moment of
    // the click.
    menu->addItem([](void* row) { AddLayerToFigure(FigMenuFigure(row)); }, this, "new Plane", 0);
    menu->addItem([](void* row) { AddInstrumentToFigure(FigMenuFigure(row)); }, this, "new Instrument", 0);
    menu->addItem([](void* row) { MakeGroupDefect(FigMenuFigure(row)); }, this, "new Group defect", 0);
    menu->addItem([](void* row) { MakeEllipseDefect(FigMenuFigure(row)); }, this, "new Ellips defect", 0);
    menu->addItem([](void* row) { DuplicateFigure(FigMenuFigure(row)); }, this, "Duplicate all", 0);
    if (type == OCTAHEDRON_ENTRY_TYPE) {
        static const char* const names[] = {"Orientation 1+", "Orientation 1-", "Orientation 2+",
                                            "Orientation 2-", "Orientation 3+", "Orientation 3-"};
        // The index 0 to 5 is what OrientFigureBy() receives later, so the order of the names must
        // match the order it expects.
        for (int i = 0; i < 6; ++i)
            menu->addValueItem(&FigOrient,
                this, i, names[i], 0);
    }
    if (type == POLYHEDRON_ENTRY_TYPE)
        menu->addItem([](void* row) { ResetFigureBasis(FigMenuFigure(row)); }, this, "Reset basis", 0);
    if (diamond) {
        menu->addSeparator();
        FigAddPolishReports(menu, f);
        menu->addSeparator();
        PolishExportImportItems(menu, f);
    }
    menu->addSeparator();
    menu->addItem([](void* row) { OpenOutsidePanel(FigMenuFigure(row)); }, this, "Outside", 0);
    menu->addItem([](void*) { OpenPlaneCorrector(); }, this, "Move in plane", 0);
    menu->addItem([](void* row) { OpenResizeCorrector(FigMenuFigure(row)); }, this, "Resize in object", 0);
    menu->addItem([](void* row) { OpenPolyhedronColorPanel(FigMenuFigure(row)); }, this, "Colors", 0);
}

SCENE_OBJECT* NewFigureSceneObject()
{
    return new FigureSceneObject;
}

void RegisterFigureSceneObject()
{
    // Runs on each call, while the flag below limits the loading of the icon to the first one.
    RegisterSceneObjectFactory(&NewFigureSceneObject, FIGURE_SCENE_OBJECT_TYPE, &IsFigure);
    static bool loaded = false;
    if (!loaded)
        LoadScreenBitmap(FIGURE_ROW_DEFOS_ICON);  // the cache keeps its reference
    loaded = true;
}
