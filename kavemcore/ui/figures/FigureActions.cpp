/*
 * Builds, copies and edits figures for menus and planning code. A fragment edit makes a new
 * polyhedron, swaps it in through InstallGeometry, which keeps the replaced geometry in the
 * fragment's pull record, and ends in FragmentChanged; AdjustSidePull instead rewrites the pulled
 * vertices in place, and CancelSidePull puts the kept geometry back. The record holds one step, so
 * a further edit discards what it held. Other functions measure a figure against a direction or
 * plane, and the two undoable changes at the end are steps whose apply returns their own inverse.
 */
#include "ui/figures/FigureActions.h"

#include "document/CurrentProject.h"
#include "document/DiamondPrice.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "document/Octahedron.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "document/Layer.h"
#include "document/ObjectNames.h"
#include "document/PolyhedronTools.h"
#include "mainlib/Events.h"
#include "mainlib/MainLoop.h"
#include "mainlib/Workspace.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/figures/ColorPanels.h"
#include "ui/figures/StateUpdates.h"
#include "ui/desktop/UndoHistories.h"
#include "glue_vc/HookTable.h"
#include "glue_vc/Print.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

FRAGMENT_PANELS_REFRESH gFragmentPanelsRefresh = nullptr;

}  // namespace

void SetFragmentPanelsRefresh(FRAGMENT_PANELS_REFRESH refresh)
{
    gFragmentPanelsRefresh = refresh;
}

const HookEntry kHookFragmentPanelsRefresh("FragmentPanelsRefresh", [] { return gFragmentPanelsRefresh != nullptr; });

namespace {

// The caller owns the copy. Its side planes are computed here because the pull and facing code
// reads normals and distances from the sides.
POLYHEDRON* CopyOf(const POLYHEDRON& polyhedron)
{
    auto* copy = new POLYHEDRON();
    polyhedron.copyTo(*copy);
    copy->computeSidePlanes();
    return copy;
}

void CopyFigureChildren(FIGURE_ENTRY& source, FIGURE_ENTRY& copy)
{
    std::vector<OBJECT*> children = Dependants(&source);
    // Oldest first, so that the copies keep the order of the originals.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (IsLayer(*it))
            static_cast<OBJECT_LAYER*>(*it)->cloneForOwner(&copy);
        else if (IsGroupDefect(*it))
            static_cast<GROUP_DEFECT*>(*it)->clone(&copy);
    }
}

// Copies the model as well as the placement, so the duplicate shares no polyhedron with its
// source. An octahedron is rebuilt from its face distances instead of its vertices. A figure
// without a model, or of a type not listed, gives null.
FIGURE_ENTRY* CopyGeometry(FIGURE_ENTRY& figure)
{
    const BASIS& placement = figure.placed->placement;
    switch (figure.getType()) {
    case DIAMOND_ENTRY_TYPE: {
        auto& diamond = static_cast<DIAMOND_ENTRY&>(figure);
        if (!diamond.model)
            return nullptr;
        DIAMOND_PRICE* model = diamond.model->cloneSelf();
        return new DIAMOND_ENTRY(model, new PLACED_POLYHEDRON(model, placement));
    }
    case OCTAHEDRON_ENTRY_TYPE: {
        auto& crystal = static_cast<OCTAHEDRON_ENTRY&>(figure);
        if (!crystal.model)
            return nullptr;
        auto* copy = new OCTAHEDRON_ENTRY(new OCTAHEDRON(crystal.model->faceDistances()));
        copy->placed->placement = placement;
        return copy;
    }
    case POLYHEDRON_ENTRY_TYPE: {
        auto& fragment = static_cast<POLYHEDRON_ENTRY&>(figure);
        if (!fragment.model)
            return nullptr;
        POLYHEDRON* polyhedron = CopyOf(*fragment.model);
        auto* copy = new POLYHEDRON_ENTRY(polyhedron);
        // The entry already has a placed polyhedron from its construction; it is replaced by one
        // carrying the source's placement.
        delete copy->placed;
        copy->placed = new PLACED_POLYHEDRON(polyhedron, placement);
        return copy;
    }
    default:
        return nullptr;
    }
}

// Where the pull parameters put the k new vertices of side d.
void SidePullVertices(DEVORU* out, const POLYHEDRON& polyhedron, int d, const double p[4])
{
    const POLY_SIDE& side = polyhedron.sides[d];
    // A side's points satisfy normal | x + d = 0, so for a unit normal d is minus the side's
    // distance from the origin and p[3] is the distance the pulled side should reach. With d = -3
    // and p[3] = 5 the lift is 2; p[3] = 3 or less gives the floor of 0.001, so a side is never
    // pushed inwards or left flat on its base.
    const DEVORU h = side.plane.normal * std::max(side.plane.d + p[3], 0.001);
    PlaceSideTop(out, polyhedron, d, h, p[0], p[1], std::max(p[2], 0.001));
}

// After every fragment edit.
void FragmentChanged(POLYHEDRON_ENTRY& fragment)
{
    // A new geometry may have a different number of sides, so the colours of single sides are
    // dropped for the default. The layers are brought up to date before listeners and panels are
    // told.
    fragment.placed->resetColours(fragment.placed->defaultColour);
    fragment.updateLayers();
    RaiseObjectChanged(&fragment);
    if (gFragmentPanelsRefresh)
        gFragmentPanelsRefresh(&fragment);
}

// Installs a new geometry, the old one kept in the pull record.
void InstallGeometry(POLYHEDRON_ENTRY& fragment, POLYHEDRON* polyhedron)
{
    if (!fragment.pull)
        fragment.pull = new FRAGMENT_PULL();
    FRAGMENT_PULL& pull = *fragment.pull;
    delete pull.savedPlaced;
    delete pull.savedPolyhedron;
    // The old pair moves into the record as it is, not copied, so references to the old model stay
    // valid until the next edit or a cancel.
    pull.savedPlaced = fragment.placed;
    pull.savedPolyhedron = fragment.model;
    const BASIS placement = fragment.placed ? fragment.placed->placement : BASIS();
    const int colour = fragment.placed ? fragment.placed->defaultColour : 0;
    fragment.model = polyhedron;
    fragment.placed = new PLACED_POLYHEDRON(polyhedron, placement);
    fragment.placed->defaultColour = colour;
}

}  // namespace

// Writes k points to out, k being the number of distinct loop vertices; out must have room for
// them.
void PlaceSideTop(DEVORU* out, const POLYHEDRON& polyhedron, int d, const DEVORU& h, double posX, double posY,
                  double width)
{
    const POLY_SIDE& side = polyhedron.sides[d];
    // A loop repeats its first vertex at the end, so its length is one more than its number of
    // corners.
    const int k = SideLoopLength(side.loop) - 1;
    DEVORU c(0, 0, 0);
    for (int i = 0; i < k; ++i)
        c = c + polyhedron.vertices[side.loop[i]];
    c = c * (1.0 / k);
    const double a[3] = {std::fabs(h.x), std::fabs(h.y), std::fabs(h.z)};
    // Picks the axis of h's largest component, the lower axis on a tie: (1, 1, 0) gives 0 and (0,
    // 1, 1) gives 1. The helper s lies along the following axis, so it is not parallel to h unless
    // h is zero, and the cross product below has a usable length.
    const int e = a[1] > a[0] ? (a[2] > a[1] ? 2 : 1) : (a[2] > a[0] ? 2 : 0);
    const double sign = (e == 0 ? h.x : e == 1 ? h.y : h.z) < 0 ? -1.0 : 1.0;
    const int next = (e + 1) % 3;
    const DEVORU s(next == 0 ? sign : 0, next == 1 ? sign : 0, next == 2 ? sign : 0);
    DEVORU u = h & s;
    const double length = std::sqrt(u | u);
    u = length > 0 ? u * (1.0 / length) : u;
    // Only u has unit length; v is as long as h, so posY counts in lifts. For h = (0, 0, 2), s is
    // (1, 0, 0), u is (0, 1, 0) and v is (-2, 0, 0), so posY = 0.5 shifts the centre by -1 in x.
    const DEVORU v = h & u;
    const DEVORU centre = c + v * posY + u * posX;
    // The shifted centre is the fixed point of the scaling, so the top moves sideways by (1 -
    // width) times the shift. At width 0.5 a shift of 2 moves it by 1; at width 1 the shift has no
    // effect and the top is the side lifted by h.
    for (int i = 0; i < k; ++i)
        out[i] = centre + (polyhedron.vertices[side.loop[i]] - centre) * width + h;
}

POLYHEDRON_ENTRY* MakeFragmentFromFigure(FIGURE_ENTRY* figure)
{
    if (!figure || !figure->placed || !figure->placed->polyhedron)
        return nullptr;
    auto* fragment = new POLYHEDRON_ENTRY(CopyOf(*figure->placed->polyhedron));
    delete fragment->placed;
    fragment->placed = new PLACED_POLYHEDRON(fragment->model, figure->placed->placement);
    fragment->placed->defaultColour = figure->placed->defaultColour;
    return fragment;
}

POLYHEDRON_ENTRY* ReplaceFragmentGeometry(OBJECT* target, FIGURE_ENTRY* figure)
{
    if (!figure || !figure->placed || !figure->placed->polyhedron)
        return nullptr;
    if (!IsPolyhedronEntry(target))
        return MakeFragmentFromFigure(figure);
    auto* fragment = static_cast<POLYHEDRON_ENTRY*>(target);
    // The copy is made before the swap, so the figure's polyhedron is read while the fragment's
    // old geometry is still in place.
    InstallGeometry(*fragment, CopyOf(*figure->placed->polyhedron));
    // Must follow the swap, which carries over the fragment's former placement. The mass depends
    // on the scale, so it is taken again after this.
    fragment->placed->placement = figure->placed->placement;
    fragment->placed->mass = CaratsFromVolume(fragment->model->volume(), fragment->placed->placement.scale);
    // No side is pending after a replacement: AdjustSidePull refuses a negative side, while
    // CancelSidePull can still restore the old geometry.
    fragment->pull->side = -1;
    FragmentChanged(*fragment);
    return fragment;
}

int CutFragmentByLayer(POLYHEDRON_ENTRY* fragment, OBJECT_LAYER* layer, int second)
{
    if (!fragment || !fragment->placed || !fragment->model || !layer)
        return 0;
    // The plane is a local copy and the layer stays as it is. It goes from the owner figure's
    // frame to world coordinates, then by the inverse placement into the fragment's frame, where
    // the vertices are. A layer without an owner figure is taken to be in world coordinates
    // already.
    PLANE plane = second ? layer->plane2 : layer->plane1;
    OBJECT* owner = FindOwnerFigure(layer);
    auto* figure = static_cast<FIGURE_ENTRY*>(owner);
    if (figure && figure->placed)
        plane = static_cast<const CONFORM&>(figure->placed->placement)(plane);
    plane = (~static_cast<const CONFORM&>(fragment->placed->placement))(plane);
    POLYHEDRON* cut = IntersectPolyhedronWithPlanesRepaired(*fragment->model, plane);
    if (!cut)
        return 0;
    cut->computeSidePlanes();
    InstallGeometry(*fragment, cut);
    FragmentChanged(*fragment);
    return 1;
}

FIGURE_ENTRY* DuplicateFigure(FIGURE_ENTRY* figure)
{
    if (!figure || !figure->placed)
        return nullptr;
    FIGURE_ENTRY* copy = CopyGeometry(*figure);
    if (!copy)
        return nullptr;
    SetObjectName(copy, figure->getName());
    CopyFigureChildren(*figure, *copy);
    return copy;
}

void ResetFigureBasis(FIGURE_ENTRY* figure)
{
    if (!figure || !figure->placed)
        return;
    // Moving by the inverse of the present placement cancels it: a figure shifted by (5, 0, 0) is
    // moved by (-5, 0, 0).
    figure->move(BASIS(~static_cast<const CONFORM&>(figure->placed->placement), 0));
    PostCallEx(nullptr, nullptr, nullptr, 0);
}

FIGURE_ENTRY* MakeCrystal8()
{
    const double distances[8] = {3.0, 3.0, 3.0, 3.0, 3.0, 3.0, 3.0, 3.0};
    auto* crystal = new OCTAHEDRON_ENTRY(new OCTAHEDRON(distances));
    SPIN turn;
    // A quaternion holds half the angle of its turn, so 45 degrees about z needs 22.5 here: w is
    // about 0.924 and z about 0.383.
    turn.w = std::cos(M_PI / 8);
    turn.x = turn.y = 0;
    turn.z = std::sin(M_PI / 8);
    crystal->placed->placement.spin = turn;
    return crystal;
}

FIGURE_ENTRY* CreateOctahedronFigure()
{
    FIGURE_ENTRY* crystal = MakeCrystal8();
    SetProjectModified(1);
    RaiseObjectCreated(crystal);
    NotifyColorPanels(crystal);
    return crystal;
}

// Old vertices and sides keep their indices; the k new vertices and the k walls are appended after
// them. Pulling one side of a cube (k = 4) takes 8 vertices, 12 edges and 6 sides to 12, 20 and
// 10. The side planes of the input must be current, because the lift is computed from them.
POLYHEDRON* PulledPolyhedron(const POLYHEDRON& polyhedron, int d, const double p[4])
{
    if (d < 0 || d >= polyhedron.sideCount || !polyhedron.sides[d].loop)
        return nullptr;
    const uint16_t* loop = polyhedron.sides[d].loop;
    const int k = SideLoopLength(loop) - 1;
    const int vertices = polyhedron.vertexCount + k;
    const int bones = polyhedron.boneCount + 2 * k;
    const int sides = polyhedron.sideCount + k;
    // Indices are 16 bits wide and 0xFFFF ends the loop list, so with at most 65535 vertices the
    // largest index is 65534 and cannot be mistaken for the end. A loop of fewer than three
    // corners is refused too.
    if (k < 3 || vertices > POLYHEDRON_COUNT_LIMIT || bones > POLYHEDRON_COUNT_LIMIT || sides > POLYHEDRON_COUNT_LIMIT)
        return nullptr;
    std::vector<uint16_t> loops;
    auto close = [&loops](size_t start) { loops.push_back(loops[start]); };
    for (int j = 0; j < polyhedron.sideCount; ++j) {
        const size_t start = loops.size();
        if (j == d) {
            for (int i = 0; i < k; ++i)
                loops.push_back(static_cast<uint16_t>(polyhedron.vertexCount + i));
        } else {
            const uint16_t* other = polyhedron.sides[j].loop;
            const int n = SideLoopLength(other) - 1;
            for (int i = 0; i < n; ++i)
                loops.push_back(other[i]);
        }
        close(start);
    }
    for (int i = 0; i < k; ++i) {
        // Each wall runs along the old edge in the direction side d had and along the new edge
        // against the top's direction. If the input ran each edge once each way, the result does
        // too, and the walls' normals stay consistent with the rest.
        const size_t start = loops.size();
        const int next = (i + 1) % k;
        loops.push_back(static_cast<uint16_t>(polyhedron.vertexCount + i));
        loops.push_back(loop[i]);
        loops.push_back(loop[next]);
        loops.push_back(static_cast<uint16_t>(polyhedron.vertexCount + next));
        close(start);
    }
    loops.push_back(0xFFFF);
    auto pulled = std::make_unique<POLYHEDRON>(loops.data(), vertices, bones, sides);
    for (int i = 0; i < polyhedron.vertexCount; ++i)
        pulled->vertices[i] = polyhedron.vertices[i];
    // The new vertices have to be placed before the planes are computed, since the top and the
    // walls are made of them.
    SidePullVertices(pulled->vertices + polyhedron.vertexCount, polyhedron, d, p);
    pulled->computeSidePlanes();
    return pulled.release();
}

int PullFragmentSide(POLYHEDRON_ENTRY* fragment, double p1, double p2, double p3, double p4, int d)
{
    if (!fragment || !fragment->model || fragment->model->sideCount == 0)
        return 0;
    POLYHEDRON& current = *fragment->model;
    // The check for zero sides above keeps the upper bound from falling below 0. With 6 sides, -2
    // becomes 0 and 9 becomes 5.
    const int side = std::min(std::max(d, 0), current.sideCount - 1);
    const double p[4] = {p1, p2, p3, p4};
    current.computeSidePlanes();
    POLYHEDRON* pulled = PulledPolyhedron(current, side, p);
    if (!pulled) {
        GetPrintFunction()("Side %i cannot be pulled: the fragment would pass %i vertices, bones or sides\n", side,
                           static_cast<int>(POLYHEDRON_COUNT_LIMIT));
        return 0;
    }
    InstallGeometry(*fragment, pulled);
    FRAGMENT_PULL& pull = *fragment->pull;
    pull.side = side;
    pull.p1 = p1;
    pull.p2 = p2;
    pull.p3 = p3;
    pull.p4 = p4;
    FragmentChanged(*fragment);
    return 1;
}

// Computes the new vertices from the saved polyhedron, not from the last result, so repeated
// adjustments do not add up. The loops stay as the pull made them.
int AdjustSidePull(POLYHEDRON_ENTRY* fragment, double p1, double p2, double p3, double p4)
{
    if (!fragment || !fragment->pull || fragment->pull->side < 0 || !fragment->pull->savedPolyhedron || !fragment->model)
        return 0;
    FRAGMENT_PULL& pull = *fragment->pull;
    const POLYHEDRON& saved = *pull.savedPolyhedron;
    POLYHEDRON& model = *fragment->model;
    // The model must still be the saved one plus one vertex for each corner of the pulled side, as
    // 8 + 4 = 12 for a cube; otherwise the write below could miss the pulled vertices or run past
    // the array.
    if (pull.side >= saved.sideCount || !saved.sides[pull.side].loop ||
        model.vertexCount != saved.vertexCount + SideLoopLength(saved.sides[pull.side].loop) - 1)
        return 0;
    pull.p1 = p1;
    pull.p2 = p2;
    pull.p3 = p3;
    pull.p4 = p4;
    const double p[4] = {p1, p2, p3, p4};
    SidePullVertices(model.vertices + saved.vertexCount, saved, pull.side, p);
    model.computeSidePlanes();
    // The vertices were changed in place, so cached geometry no longer fits them and is dropped
    // before the volume is taken.
    model.dropGeometryCaches();
    fragment->placed->mass = CaratsFromVolume(model.volume(), fragment->placed->placement.scale);
    FragmentChanged(*fragment);
    return 1;
}

int CancelSidePull(POLYHEDRON_ENTRY* fragment)
{
    if (!fragment || !fragment->pull || !fragment->pull->savedPlaced)
        return 0;
    FRAGMENT_PULL* pull = fragment->pull;
    // The record is detached first and its pointers are cleared before it is deleted, because the
    // fragment owns the saved pair again. With no record left, a second cancel or an adjustment
    // returns 0.
    fragment->pull = nullptr;
    delete fragment->placed;
    delete fragment->model;
    fragment->placed = pull->savedPlaced;
    fragment->model = pull->savedPolyhedron;
    pull->savedPlaced = nullptr;
    pull->savedPolyhedron = nullptr;
    delete pull;
    FragmentChanged(*fragment);
    return 1;
}

int FacingSideIndex(FIGURE_ENTRY* figure)
{
    if (!figure || !figure->placed || !figure->placed->polyhedron)
        return -1;
    POLYHEDRON& polyhedron = *figure->placed->polyhedron;
    polyhedron.computeSidePlanes();
    // Turning the direction into the figure's frame once saves turning every normal. A limit of
    // 0.98 admits sides tilted by up to about 11.5 degrees.
    const DEVORU down = (~figure->placed->placement.spin)(DEVORU(0, 0, -1));
    int best = -1;
    double bestArea = 0;
    for (int j = 0; j < polyhedron.sideCount; ++j) {
        const POLY_SIDE& side = polyhedron.sides[j];
        if (!side.loop || !((side.plane.normal | down) > 0.98))
            continue;
        const int n = SideLoopLength(side.loop) - 1;
        DEVORU area(0, 0, 0);
        // The cross products add up to a vector twice as long as the side's area: a unit square
        // gives length 2, squared 4. Comparing squares keeps the order without a root, and on a
        // tie the earlier side stays.
        for (int i = 0; i < n; ++i)
            area = area + (polyhedron.vertices[side.loop[i]] & polyhedron.vertices[side.loop[i + 1]]);
        const double squared = area | area;
        if (best < 0 || squared > bestArea) {
            best = j;
            bestArea = squared;
        }
    }
    return best;
}

// Takes the plane into the figure's frame instead of every vertex into the world, then divides by
// the inverse scale to return a world distance. A negative result means that no vertex reaches the
// plane.
double FigureDepthBelowPlane(FIGURE_ENTRY* figure, const PLANE& plane)
{
    if (!figure || !figure->placed || !figure->placed->polyhedron || figure->placed->placement.scale == 0)
        return 0;
    const POLYHEDRON& polyhedron = *figure->placed->polyhedron;
    const CONFORM inverse = ~static_cast<const CONFORM&>(figure->placed->placement);
    const double k = inverse.scale;
    const DEVORU normal = inverse.spin(plane.normal);
    double deepest = -HUGE_VAL;
    for (int i = 0; i < polyhedron.vertexCount; ++i)
        deepest = std::max(deepest, normal | polyhedron.vertices[i]);
    // For a figure of scale 2 without turn or shift, k is 0.5. With normal +z, d = -3 and a
    // highest vertex at z = 2 this gives (-1.5 + 2) / 0.5 = 1, matching the world height 4 against
    // a plane at 3.
    return (k * plane.d - (normal | inverse.shift) + deepest) / k;
}

int SupportPlaneUnderFragment(PLANE& plane, FIGURE_ENTRY* fragment, double tolerance)
{
    if (!fragment || !fragment->placed || !fragment->placed->polyhedron)
        return 0;
    POLYHEDRON& polyhedron = *fragment->placed->polyhedron;
    polyhedron.computeSidePlanes();
    const DEVORU down = (~fragment->placed->placement.spin)(DEVORU(0, 0, -1));
    // Heights here are measured along down, so a larger number is lower and the lowest point is
    // the maximum.
    double lowest = -HUGE_VAL;
    for (int i = 0; i < polyhedron.vertexCount; ++i)
        lowest = std::max(lowest, down | polyhedron.vertices[i]);
    double rest = HUGE_VAL;
    int found = 0;
    for (int j = 0; j < polyhedron.sideCount; ++j) {
        const POLY_SIDE& side = polyhedron.sides[j];
        if (!side.loop || !((side.plane.normal | down) > 0.98))
            continue;
        const int n = SideLoopLength(side.loop) - 1;
        double least = HUGE_VAL;
        for (int i = 0; i < n; ++i)
            least = std::min(least, down | polyhedron.vertices[side.loop[i]]);
        // A side counts only if even its highest corner is within the tolerance of the lowest
        // point. An empty loop would leave least infinite and pass, hence the test of n.
        if (n > 0 && least >= lowest - tolerance) {
            rest = std::min(rest, least);
            found = 1;
        }
    }
    // The plane is in the fragment's frame and 0.001 short of the chosen level: at rest = 3 it
    // lies at depth 2.999, so the corners of the sides counted are at least 0.001 past it. Without
    // such a side the lowest point sets the level.
    plane = PLANE(down, 0.001 - (found ? rest : lowest));
    return found;
}

// Tests against the side planes as stored and does not recompute them. A vertex is tested once for
// each side it belongs to, so it can be printed and counted several times.
int CheckSidePlanarity(FIGURE_ENTRY* figure)
{
    if (!figure || !figure->placed || !figure->placed->polyhedron)
        return 0;
    const POLYHEDRON& polyhedron = *figure->placed->polyhedron;
    int printed = 0;
    for (int j = 0; j < polyhedron.sideCount; ++j) {
        const POLY_SIDE& side = polyhedron.sides[j];
        const int n = SideLoopLength(side.loop) - 1;
        for (int i = 0; i < n; ++i) {
            const int v = side.loop[i];
            if (std::fabs((side.plane.normal | polyhedron.vertices[v]) + side.plane.d) > 1e-10) {
                GetPrintFunction()("%i'th point in side %i\n", v, j);
                ++printed;
            }
        }
    }
    return printed;
}

namespace {

// Applying the step returns the step that reverses it, or null when nothing was changed. Changing
// a side from colour 5 to 9 returns a step holding 5. The figure and the side are checked at each
// apply, since the geometry may have changed in between.
struct SIDE_COLOUR_CHANGE {
    static constexpr const char* TEXT = "Change figure side color";

    SIDE_COLOUR_CHANGE(FIGURE_ENTRY* figure, int side, int colour) : figure(figure), side(side), colour(colour) {}

    SIDE_COLOUR_CHANGE* apply()
    {
        OBJECT* target = figure.get();
        if (!IsFigure(target))
            return nullptr;
        auto* live = static_cast<FIGURE_ENTRY*>(target);
        if (!live->placed || side < 0 || side >= live->placed->sideCount())
            return nullptr;
        // The present colour has to be read before it is overwritten.
        auto* saved = new SIDE_COLOUR_CHANGE(live, side, live->placed->sideColour(side));
        live->placed->setSideColour(side, colour);
        QueueObjectStateUpdate(live);
        return saved;
    }

    OBJECT_REF figure;
    int side;
    int colour;
};

// Holds a relative motion, not a position, so undoing means moving by the inverse: a shift of (2,
// 0, 0) returns one of (-2, 0, 0) with the same flags. Scale 0 has no inverse and is refused
// before the figure moves.
struct FIGURE_MOTION {
    static constexpr const char* TEXT = "Figure position";

    FIGURE_MOTION(FIGURE_ENTRY* figure, const BASIS& motion) : figure(figure), motion(motion) {}

    FIGURE_MOTION* apply()
    {
        OBJECT* target = figure.get();
        if (!IsFigure(target) || motion.scale == 0)
            return nullptr;
        auto* live = static_cast<FIGURE_ENTRY*>(target);
        live->move(motion);
        QueueObjectStateUpdate(live);
        return new FIGURE_MOTION(live, BASIS(~static_cast<const CONFORM&>(motion), motion.flags));
    }

    OBJECT_REF figure;
    BASIS motion;
};

}  // namespace

int SetFigureSideColourUndoable(FIGURE_ENTRY* figure, int side, int colour)
{
    if (!figure)
        return 0;
    SIDE_COLOUR_CHANGE change(figure, side, colour);
    return SWAP_STEPS<SIDE_COLOUR_CHANGE>::record(change);
}

int SetFigurePositionUndoable(FIGURE_ENTRY* figure, const BASIS& motion)
{
    if (!figure)
        return 0;
    FIGURE_MOTION change(figure, motion);
    return SWAP_STEPS<FIGURE_MOTION>::record(change);
}
