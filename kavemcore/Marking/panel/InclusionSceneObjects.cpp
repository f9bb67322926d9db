/*
 * Puts 3D inclusions and sandwich previews into the scene: factories create their scene objects,
 * which draw themselves through a view painter, and pointer handlers let the user pick them.
 * Drawing walks the inclusion's geometry tree, composing the view's placement with the inclusion's
 * own. Picking goes the other way, taking the ray back into the inclusion's coordinates and
 * testing the polyhedra there. Menu commands receive the scene object as a bare argument and check
 * that it shows a 3D inclusion before they act. RegisterInclusionSceneObjects has to run before
 * the factories can be used.
 */
#include "Marking/panel/InclusionSceneObjects.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "Marking/panel/InclusionMenus.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "crystal/LineCrossings.h"
#include "Marking/sandwich/SandwichPanel.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "document/Inclusion3D.h"
#include "scan/SandwichPreview.h"
#include "mainlib/Bitmap8.h"
#include "document/Inclusion.h"
#include "ui/figures/ColorPanels.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/desktop/ProjectState.h"
#include "ui/figures/StateUpdates.h"
#include "ui/toolkit/Widgets.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

// The view direction in model coordinates of a placement's spin.
DEVORU SceneViewDirection(const SPIN& s)
{
    // The first row of the spin's rotation matrix, for a unit spin. Identity gives (1, 0, 0); a
    // quarter turn about z (w = z = 0.707) gives (0, -1, 0).
    return DEVORU(s.w * s.w + s.x * s.x - s.y * s.y - s.z * s.z, 2 * (s.x * s.y - s.w * s.z),
                  2 * (s.x * s.z + s.w * s.y));
}

}  // namespace

// Classifies the sides once, then draws each bone by the two sides it joins: line() for visible
// bones, secondLine() for hidden ones. The colour is whatever the caller has set.
void DrawPolyhedronEdges(SCENE_VIEW_PAINTER& view, const BASIS& placement, const POLYHEDRON& p)
{
    const DEVORU d = SceneViewDirection(placement.spin);
    // Each side faces the viewer (1), away (-1) or is seen edge-on (0).
    std::vector<signed char> facing(p.sideCount);
    for (int s = 0; s < p.sideCount; ++s) {
        const DEVORU& n = p.sides[s].plane.normal;
        const double dot = n | d;
        // Scaled by both lengths, so the edge-on test depends on the angle alone and not on the
        // size of the normals.
        const double edgeOn = 1e-12 * abs(n) * abs(d);
        facing[static_cast<size_t>(s)] = dot > edgeOn ? 1 : (dot < -edgeOn ? -1 : 0);
    }
    // A side number past the end counts as facing away, so a bone with one real side is solid only
    // if that side faces the viewer.
    auto facingOf = [&](int side) { return side < p.sideCount ? facing[static_cast<size_t>(side)] : -1; };
    for (int b = 0; b < p.boneCount; ++b) {
        const POLY_BONE& bone = p.bones[b];
        if (bone.first >= p.vertexCount || bone.second >= p.vertexCount)
            continue;
        double x0, y0, x1, y1;
        view.project(placement, p.vertices[bone.first], &x0, &y0);
        view.project(placement, p.vertices[bone.second], &x1, &y1);
        // Solid when a side faces the viewer or both are edge-on; a bone
        // between an edge-on side and one facing away lies behind the
        // outline (a box seen along a side's normal: its back edges).
        const int a = facingOf(bone.firstSide);
        const int c = facingOf(bone.secondSide);
        const bool shown = a > 0 || c > 0 || (a == 0 && c == 0);
        if (shown)
            view.line(x0, y0, x1, y1);
        else
            view.secondLine(x0, y0, x1, y1);
    }
}

namespace {

// Ray (origin, direction) against a polyhedron: a crossing at or ahead of
// the origin.
bool SceneRayHits(POLYHEDRON* p, const DEVORU& origin, const DEVORU& direction)
{
    // The crossings are parameters along the whole line, so negative ones lie behind the origin.
    // An origin inside the body still hits, through the crossing ahead of it.
    std::vector<double> t;
    IntersectLineWithPolyhedron(t, p, origin, direction);
    for (double v : t)
        if (v >= 0)
            return true;
    return false;
}

// Carries the ray in the inclusion's coordinates through the geometry walk and brings the answer
// back: InclusionHitTest reads hit, not the walk's return value.
struct SceneHitWalk {
    DEVORU origin;
    DEVORU direction;
    double tolerance;
    bool hit = false;
};

// Tests one node from cheap to costly: bounding sphere, nearness to the centre, box, then the
// polyhedron itself. Nodes that yield no polyhedron with bones and vertices are passed over.
bool SceneHitNode(IInclusion* node, void* context)
{
    auto* walk = static_cast<SceneHitWalk*>(context);
    PolyhedronInclusion* body = AsPolyhedronInclusion(node);
    POLYHEDRON* p = nullptr;
    if (!body || !body->getPolyhedron(&p) || !p || p->boneCount == 0 || p->vertexCount == 0)
        return false;
    // The first vertex seeds the box, which is why a polyhedron without vertices has to be turned
    // away above.
    DEVORU lo = p->vertices[0], hi = p->vertices[0];
    ExtendBox(lo, hi, *p);
    const DEVORU centre = 0.5 * (lo + hi);
    const double radius = 0.5 * abs(hi - lo);
    const DEVORU dir = walk->direction / abs(walk->direction);
    const DEVORU rel = centre - walk->origin;
    // Distance of the box centre from the ray's line: rel less its part along dir. For dir (1, 0,
    // 0) and rel (5, 3, 4) it is 5, so a 2 x 2 x 2 box, with radius 1.73, is rejected at a small
    // tolerance.
    const double distance = abs(rel - (rel | dir) * dir);
    if (distance > radius + walk->tolerance)
        return false;
    // A line passing this close to the centre hits without any crossing, which keeps bodies
    // smaller than the tolerance pickable.
    if (distance < walk->tolerance) {
        walk->hit = true;
        return true;
    }
    std::unique_ptr<POLYHEDRON> box(MakeBoxPolyhedron(lo, hi));
    if (box && SceneRayHits(box.get(), walk->origin, dir)) {
        // The intersection takes a non-const polyhedron, so it is given a copy rather than the
        // inclusion's own. The box test before it spares most misses that copy.
        POLYHEDRON copy;
        p->copyTo(copy);
        if (SceneRayHits(&copy, walk->origin, dir)) {
            walk->hit = true;
            return true;
        }
    }
    return false;
}

SCENE_OBJECT* NewInclusionSceneObject()
{
    return new InclusionSceneObject;
}

SCENE_OBJECT* NewSandwichPreviewSceneObject()
{
    return new SandwichPreviewSceneObject;
}

int IsSandwichPreviewObject(const OBJECT* object)
{
    return IsSandwichPreview(object);
}

int InclusionPaletteIndex(const INCLUSION_3D& inclusion)
{
    uint32_t word1 = 0, word2 = 0;
    inclusion.colours(&word1, &word2);
    // The lowest byte of the first word comes first: 0x112233 gives 0x33, 0x22, 0x11. The top byte
    // and the second word play no part in the choice.
    const unsigned char bgr[3] = {static_cast<unsigned char>(word1 & 255), static_cast<unsigned char>((word1 >> 8) & 255),
                                  static_cast<unsigned char>((word1 >> 16) & 255)};
    return PaletteIndexOfColor(bgr);
}

// Null for a missing object or one that shows something else; the type test is what makes the cast
// valid, so the commands and handlers go through here.
INCLUSION_3D* SceneInclusion(SCENE_OBJECT* object)
{
    return object && IsInclusion3D(object->shown) ? static_cast<INCLUSION_3D*>(object->shown) : nullptr;
}

// The row's panel button of an inclusion.
class InclusionPanelButton : public BITMAP_CONTROL {
public:
    InclusionPanelButton(DesktopWindow* window, int x, int y, InclusionSceneObject* owner)
        : BITMAP_CONTROL(window, x, y, 16, 16, &InclusionPanelButton::clicked, owner)
    {
        setPictureFile("System\\PnloS0.bmp", 0, 0, 0);
        tipText = "Inclusion: right click for its menu, click for its clarity";
        setContextMenu(&FillInclusionMenu);
    }
    static int clicked(void* owner)
    {
        ShowClarityMenu(static_cast<SCENE_OBJECT*>(owner));
        return 0;
    }
};

void ChooseMakeSandwich(void* sceneObject)
{
    if (auto* object = static_cast<SCENE_OBJECT*>(sceneObject))
        MakeSandwichCommand(object->shown);
}

void ChoosePointInclusion(void* sceneObject)
{
    ConvertToPointInclusion(static_cast<SCENE_OBJECT*>(sceneObject));
}

void ChooseConvexInclusion(void* sceneObject)
{
    ConvertToConvexInclusion(static_cast<SCENE_OBJECT*>(sceneObject));
}

void FillSceneClarityMenu(MENU* menu, void* sceneObject)
{
    if (INCLUSION_3D* inclusion = SceneInclusion(static_cast<SCENE_OBJECT*>(sceneObject)))
        FillGradeChangeMenu(menu, inclusion);
}

}  // namespace

// ---- InclusionSceneObject ----------------------------------------------------------------------

InclusionSceneObject::~InclusionSceneObject() = default;

int InclusionSceneObject::getType() const
{
    return INCLUSION_SCENE_OBJECT_TYPE;
}

INCLUSION_3D* InclusionSceneObject::inclusion() const
{
    return IsInclusion3D(shown) ? static_cast<INCLUSION_3D*>(shown) : nullptr;
}

// The answer tells whether the object is marked, not whether out was written: without an inclusion
// out keeps its old content.
bool InclusionSceneObject::getPlacement(BASIS& out)
{
    if (INCLUSION_3D* inc = inclusion())
        out = inc->placement();
    return (objectFlags & SCENE_OBJECT_MARKED) != 0;
}

// A null transform only clears the applied flag and leaves the placement as it is. Otherwise the
// transform is composed with the present placement, so repeated calls add up: two shifts by 1 move
// the inclusion by 2.
void InclusionSceneObject::applyPlacement(const BASIS* transform)
{
    INCLUSION_3D* inc = inclusion();
    if (!inc)
        return;
    if (!transform) {
        inc->setPlacementApplied(false);
        return;
    }
    inc->setPlacement(*transform >> inc->placement());  // also the point cloud's copy
    inc->setPlacementApplied(true);
}

void InclusionSceneObject::drawInView(SCENE_VIEW_PAINTER& view, const BASIS& viewPlacement, double pixelScale)
{
    INCLUSION_3D* inc = inclusion();
    if (!inc || !inc->geometry())
        return;
    int colour;
    // Both bits must be set for the callback to choose the colour; with just one of them the
    // inclusion keeps its own.
    if ((stateFlags() & 0xC) == 0xC)
        colour = static_cast<int>(callBack(nullptr, 8));
    else
        colour = InclusionPaletteIndex(*inc);
    view.setColour(colour);
    const BASIS p = viewPlacement >> inc->placement();
    // Point radii do not go through project(), so they need the composed scale separately: scale 2
    // and 10 pixels per unit draw a radius of 0.05 as 1 pixel.
    DrawGeometryNode(view, p, p.scale * pixelScale, inc->geometry());
}

int InclusionSceneObject::drawState() const
{
    INCLUSION_3D* inc = inclusion();
    return inc && inc->placementApplied() ? 4 : 0;
}

// Replaces the row's button. Without a window the old button just goes, while the pointer handlers
// are still added, as picking in the scene does not depend on the button.
void InclusionSceneObject::attachRow(DesktopWindow* window, int x, int y)
{
    panelButton.reset();  // off the window before the new one goes on
    if (window)
        panelButton.reset(new InclusionPanelButton(window, x, y, this));
    addPointerHandler(SCENE_POINTER_PRESS, &OnInclusionPress);
    addPointerHandler(SCENE_POINTER_DOUBLE_CLICK, &OnInclusionDoubleClick);
    addPointerHandler(SCENE_POINTER_RELEASE, &OnInclusionRelease);
    addPointerHandler(SCENE_POINTER_PICK, &OnInclusionPick);
}

// ---- SandwichPreviewSceneObject ----------------------------------------------------------------

int SandwichPreviewSceneObject::getType() const
{
    return SANDWICH_PREVIEW_SCENE_OBJECT_TYPE;
}

void SandwichPreviewSceneObject::drawInView(SCENE_VIEW_PAINTER& view, const BASIS& viewPlacement, double pixelScale)
{
    if (shown)
        DrawSandwichPreview(view, viewPlacement, pixelScale, *shown);
}

// Reports twice through the callback: first with this object and a code for on or off, then with
// code 5 and no object.
void SandwichPreviewSceneObject::select(bool on)
{
    if (!callback)
        return;
    callBack(this, on ? 2 : 4);
    callBack(nullptr, 5);
}

void RegisterInclusionSceneObjects()
{
    // Ties each factory to its type number and to the test that recognises the objects it can
    // show.
    RegisterSceneObjectFactory(&NewInclusionSceneObject, INCLUSION_SCENE_OBJECT_TYPE, &IsInclusion3D);
    RegisterSceneObjectFactory(&NewSandwichPreviewSceneObject, SANDWICH_PREVIEW_SCENE_OBJECT_TYPE,
                               &IsSandwichPreviewObject);
}

// ---- Drawing -----------------------------------------------------------------------------------

void DrawCircle(SCENE_VIEW_PAINTER& view, double cx, double cy, double r)
{
    const int n = static_cast<int>(r);
    std::vector<double> left{cx, cy - r};
    std::vector<double> right{cx, cy - r};
    for (int i = 1 - n; i <= n - 1; ++i) {
        const double h = r * r - static_cast<double>(i) * i;
        if (h < 1e-8)
            continue;
        const double s = std::sqrt(h);
        left.insert(left.end(), {cx - s, cy + i});
        right.insert(right.end(), {cx + s, cy + i});
    }
    left.insert(left.end(), {cx, cy + r});
    right.insert(right.end(), {cx, cy + r});
    view.polyline(left.data(), static_cast<int>(left.size() / 2));
    view.polyline(right.data(), static_cast<int>(right.size() / 2));
}

// Recurses through groups with the same placement and scale, so children lie in the coordinates of
// the whole tree. Points become circles, polyhedra their edges; other kinds draw nothing.
void DrawGeometryNode(SCENE_VIEW_PAINTER& view, const BASIS& placement, double radiusScale, IInclusion* node)
{
    if (!node)
        return;
    switch (node->getKind()) {
    case INCLUSION_GROUP: {
        InclusionGroup* group = AsInclusionGroup(node);
        for (int i = 0; group && i < group->getCount(); ++i)
            DrawGeometryNode(view, placement, radiusScale, group->getChild(i));
        break;
    }
    case INCLUSION_POINT: {
        DEVORU centre;
        double radius = 0;
        if (!AsPointInclusion(node)->getPositionAndSize(&centre, &radius))
            return;
        double x, y;
        view.project(placement, centre, &x, &y);
        const double r = radius * radiusScale;
        // Up to half a pixel a circle would be too small to show, so the point marks a single
        // pixel. floor keeps negative coordinates in the right one: -0.3 goes to -1, where a plain
        // cast would give 0.
        if (r > 0.5)
            DrawCircle(view, x, y, r);
        else
            view.point(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
        break;
    }
    case INCLUSION_CONVEX:
    case INCLUSION_NON_CONVEX: {
        POLYHEDRON* p = nullptr;
        if (AsPolyhedronInclusion(node)->getPolyhedron(&p) && p)
            DrawPolyhedronEdges(view, placement, *p);
        break;
    }
    default:
        break;
    }
}

// Draws the rings across the preview's axis, then its polyhedra in the same colour, then its
// geometries in rotating colours. Objects that are not sandwich previews are ignored.
void DrawSandwichPreview(SCENE_VIEW_PAINTER& view, const BASIS& viewPlacement, double pixelScale,
                         const OBJECT& object)
{
    if (!IsSandwichPreview(&object))
        return;
    const auto& preview = static_cast<const SandwichPreview&>(object);
    const DEVORU z(0, 0, 1);
    const double n = abs(preview.normal);
    // A normal of zero length cannot be normalised, so z stands in for it.
    const DEVORU axis = n > 0 ? preview.normal / n : z;
    const double dot = z | axis;
    SPIN turn;
    // Along the z axis the cross product vanishes and gives no axis to turn about, so these cases
    // are set directly: nothing to turn, or a half turn about x.
    if (std::fabs(dot) > 0.999999999999) {
        if (dot > 0)
            turn.setIdentity();
        else
            turn.setAxisAngle(DEVORU(1, 0, 0), M_PI);
    } else {
        // The turn that takes z to the axis. For the axis (1, 0, 0) the cross product is (0, 1, 0)
        // and the dot product 0, a quarter turn about y.
        turn.setAxisAngle(z & axis, std::acos(dot));
    }
    view.setColour(184);
    // A ring needs both a position and a radius; surplus entries of the longer list are not drawn.
    const size_t rings = std::min(preview.positions.size(), preview.radii.size());
    for (size_t i = 0; i < rings; ++i) {
        const double rho = preview.radii[i];
        // The ring is computed in its own xy plane; this frame tilts that plane square to the axis
        // and moves it along the axis by the ring's position.
        const BASIS frame = viewPlacement >> BASIS(turn, preview.referencePoint + preview.positions[i] * axis, 1.0, 1);
        std::vector<double> xy;
        // 129 points, the last repeating the first to close the line. The angle comes to j * pi /
        // 64 (j = 3: 1.5 * pi / 32), and odd points sit at 0.9 of the radius, which gives the ring
        // 64 teeth.
        for (int k = 0; k <= 128; ++k) {
            const int j = k % 128;
            const double angle = (j / 2 + (j % 2 ? 0.5 : 0.0)) * M_PI / 32;
            const double radius = j % 2 ? 0.9 * rho : rho;
            double x, y;
            view.project(frame, DEVORU(radius * std::cos(angle), radius * std::sin(angle), 0), &x, &y);
            xy.insert(xy.end(), {x, y});
        }
        view.polyline(xy.data(), static_cast<int>(xy.size() / 2));
    }
    for (const auto& p : preview.polyhedra)
        if (p)
            DrawPolyhedronEdges(view, viewPlacement, *p);
    const int count = static_cast<int>(preview.geometries.size());
    static const int kColours[3] = {244, 203, 205};
    // Runs backwards, so the first geometry is drawn last. The colour counts from the end: of
    // three geometries the last takes 203, the middle 205 and the first 244.
    for (int i = count - 1; i >= 0; --i) {
        view.setColour(kColours[(count - i) % 3]);
        DrawGeometryNode(view, viewPlacement, pixelScale * viewPlacement.scale,
                         preview.geometries[static_cast<size_t>(i)]);
    }
}

// Only ever widens the box, so lo and hi must already hold a real point; a polyhedron without
// vertices changes nothing.
void ExtendBox(DEVORU& lo, DEVORU& hi, const POLYHEDRON& polyhedron)
{
    for (int i = 0; i < polyhedron.vertexCount; ++i) {
        const DEVORU& v = polyhedron.vertices[i];
        lo = DEVORU(std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z));
        hi = DEVORU(std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z));
    }
}

bool InclusionHitTest(const INCLUSION_3D& inclusion, const SCENE_PICK& pick)
{
    const BASIS& placement = inclusion.placement();
    // Written as a negated comparison so that a NaN scale is refused along with zero and negative
    // ones; the tolerance is divided by it below.
    if (!inclusion.geometry() || !(placement.scale > 0))
        return false;
    const CONFORM inverse = ~static_cast<const CONFORM&>(placement);
    SceneHitWalk walk;
    walk.origin = inverse(pick.origin);
    // A direction takes only the rotation, not the shift or the scale. SceneHitNode divides by its
    // length, which is why a zero one is refused next.
    walk.direction = inverse.spin(pick.direction);
    if (!(abs(walk.direction) > 0))
        return false;
    // Division by the scale turns the tolerance into the inclusion's own lengths: 0.01 at scale 2
    // becomes 0.06.
    walk.tolerance = pick.tolerance * 12 / placement.scale;
    VisitInclusions(inclusion.geometry(), &SceneHitNode, &walk);
    return walk.hit;
}

// ---- Menus and commands ------------------------------------------------------------------------

void FillInclusionMenu(MENU* menu, void* sceneObject)
{
    menu->addSubmenu(&FillSceneClarityMenu, sceneObject, "Change inclusion clarity", 0);
    menu->addItem(&ChooseMakeSandwich, sceneObject, "Make Sandwich...", 0);
    // Greyed according to the model present when the menu is filled. The command checks again and
    // also needs a point cloud, so an enabled entry can still do nothing.
    menu->addItem(&ChoosePointInclusion, sceneObject, "Convert to point inclusion",
                  CurrentRoughModel() ? 0 : MENU_ITEM_DISABLED);
    menu->addSeparator();
    menu->addItem(&ChooseConvexInclusion, sceneObject, "Convert to convex inclusion", 0);
}

// Opens at the row button's corner, adding the window's position to the button's: a window at 200
// with the button at 10 gives 210. Objects without a button on a window get the menu at the mouse.
void ShowClarityMenu(SCENE_OBJECT* sceneObject)
{
    auto* object = dynamic_cast<InclusionSceneObject*>(sceneObject);
    if (!SceneInclusion(sceneObject))
        return;
    Control* button = object ? object->panelButton.get() : nullptr;
    if (button && button->window)
        ShowPopupMenu(&FillSceneClarityMenu, sceneObject, button->window->left + button->box.left,
                      button->window->top + button->box.top);
    else
        ShowPopupMenuAtMouse(&FillSceneClarityMenu, sceneObject);
}

void MakeSandwichCommand(OBJECT* object)
{
    if (!IsInclusion3D(object))
        return;
    INCLUSION_3D* inclusion = static_cast<INCLUSION_3D*>(object);
    // The list of one is this local pointer, so the array itself is gone once the call returns.
    OpenSandwichPanel(&inclusion, 1);
}

OBJECT* CurrentRoughModel()
{
    MarkingOutPanel* panel = GetMarkingPanel();
    if (!panel)
        return nullptr;
    // The order sets the precedence: the first field that holds an object wins.
    for (const char* name : {"modelObject", "model3Object", "simpleObject"})
        if (OBJECT* figure = panel->getFieldObject(name))
            return figure;
    return nullptr;
}

// Adds a point defect to the rough model, cloned from the inclusion's point cloud; the inclusion
// itself is not removed. Does nothing without a point cloud or when the model is not a
// FIGURE_ENTRY.
void ConvertToPointInclusion(SCENE_OBJECT* sceneObject)
{
    INCLUSION_3D* inclusion = SceneInclusion(sceneObject);
    OBJECT* model = CurrentRoughModel();
    auto* figure = dynamic_cast<FIGURE_ENTRY*>(model);
    if (!inclusion || !inclusion->pointCloud() || !figure)
        return;
    GROUP_DEFECT* point = inclusion->pointCloud()->clone(figure);
    if (!point)
        return;
    BASIS f;
    figure->getBasis(f);
    const BASIS& i = inclusion->placement();
    // The inclusion's placement as seen from the figure, so the defect appears in the same spot.
    // With no rotation and scale 1, a figure at x = 10 and an inclusion at x = 12 give 2.
    const CONFORM relative = ~static_cast<const CONFORM&>(f) >> static_cast<const CONFORM&>(i);
    point->placement = BASIS(relative, i.flags | 1);
    // Announced only once the placement is set, so listeners do not meet the clone at its old
    // place.
    NotifyObjectCreated(point);
    RefreshColorPanels();
    point->setName(inclusion->getName());
    SetProjectModified(1);
}

// Makes a new inclusion from the first geometry alone and announces it; the one it came from is
// not removed here.
void ConvertToConvexInclusion(SCENE_OBJECT* sceneObject)
{
    INCLUSION_3D* inclusion = SceneInclusion(sceneObject);
    if (!inclusion || !inclusion->firstGeometry())
        return;
    INCLUSION_3D* made = INCLUSION_3D::copyWithGeometry(*inclusion, inclusion->firstGeometry());
    if (!made)
        return;
    NotifyColorPanels(made);
    RaiseObjectCreated(made);
}

// ---- Pointer handlers --------------------------------------------------------------------------

int OnInclusionPress(SCENE_OBJECT* object, SCENE_VIEW_HOST* view, const SCENE_PICK& pick, int)
{
    INCLUSION_3D* inclusion = SceneInclusion(object);
    // The geometry test comes last because it is the costly one. An answer of 0 means the press
    // was not taken.
    if (!inclusion || !view || view->query(SCENE_QUERY_PICKING, 2, nullptr) != 1 || !InclusionHitTest(*inclusion, pick))
        return 0;
    view->command(SCENE_COMMAND_POINTER, 5, nullptr);
    view->command(SCENE_COMMAND_REFRESH, 8, nullptr);
    return 1;
}

// Takes the release without a hit test, so it counts even when the pointer has left the inclusion
// since the press.
int OnInclusionRelease(SCENE_OBJECT*, SCENE_VIEW_HOST*, const SCENE_PICK&, int)
{
    return 1;
}

int OnInclusionPick(SCENE_OBJECT* object, SCENE_VIEW_HOST* view, const SCENE_PICK& pick, int flags)
{
    INCLUSION_3D* inclusion = SceneInclusion(object);
    if (!inclusion || !InclusionHitTest(*inclusion, pick))
        return 0;
    // Without a view the call is a plain hit test and changes nothing.
    if (!view)
        return 1;
    auto* tool = reinterpret_cast<SCENE_SELECTION_TOOL*>(view->query(SCENE_QUERY_SELECT_TOOL, 5, nullptr));
    if (!tool || !tool->accepts(inclusion))
        return 0;
    view->command(SCENE_COMMAND_REFRESH, 8, nullptr);
    // Either of the bits 1 and 4 asks for information instead of a selection: the name is shown in
    // the inclusion's colour and the tool takes nothing. The pick counts as handled even if the
    // view has no info box.
    if (flags & 5) {
        if (auto* box = reinterpret_cast<SCENE_INFO_BOX*>(view->query(SCENE_QUERY_INFO_BOX, 5, nullptr))) {
            const char* name = inclusion->getName();
            box->addLine(name ? name : "", InclusionPaletteIndex(*inclusion));
            box->finish();
        }
    } else {
        tool->take(inclusion);
    }
    return 1;
}

int OnInclusionDoubleClick(SCENE_OBJECT* object, SCENE_VIEW_HOST* view, const SCENE_PICK& pick, int)
{
    INCLUSION_3D* inclusion = SceneInclusion(object);
    if (!inclusion || !view || view->query(SCENE_QUERY_PICKING, 2, nullptr) != 1 || !InclusionHitTest(*inclusion, pick))
        return 0;
    auto* interaction = new InclusionInteraction(inclusion, view);
    // Any answer but 0 brings up the clarity popup, with the interaction as its argument.
    if (view->command(SCENE_COMMAND_INTERACT, 5, interaction) != 0)
        ShowPopupMenuAtMouse(&InclusionInteraction::fillPopup, interaction);
    // Gives up the creator's reference; whoever keeps the interaction beyond this call must hold
    // one of its own.
    interaction->release();
    return 1;
}

InclusionInteraction::InclusionInteraction(INCLUSION_3D* i, SCENE_VIEW_HOST* v) : inclusion(i), view(v)
{
    const char* name = i ? i->getName() : nullptr;
    text_ = name && *name ? name : "noname";
}

void InclusionInteraction::release()
{
    // The last release deletes the object, so nothing may touch it after that.
    if (--count_ == 0)
        delete this;
}

int InclusionInteraction::setState(int first, int second)
{
    const int previous = state_;
    // Only the two low bits change, and a negative first sets both whatever second is. From state
    // 4, (0, 2) gives 6 and (-1, 0) gives 7; each call answers the whole earlier state, 4.
    state_ = (state_ & ~3) | ((first < 0 ? 3 : second) & 3);
    return previous;
}

void InclusionInteraction::fillPopup(MENU* menu, void* argument)
{
    auto* self = static_cast<InclusionInteraction*>(argument);
    if (!self)
        return;
    // The inclusion may be gone by now, which leaves the menu without grades; the view still gets
    // both closing commands. They are sent while the menu is being filled, not after a choice.
    if (OBJECT* inc = self->inclusion.get())
        FillGradeChangeMenu(menu, inc);
    if (self->view) {
        self->view->command(SCENE_COMMAND_POPUP_DONE, 8, nullptr);
        self->view->command(SCENE_COMMAND_POPUP_END, 5, nullptr);
    }
}
