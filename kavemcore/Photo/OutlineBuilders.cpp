/*
 * Turns polyhedra and bodies into lines for a sink and finds the silhouette edge nearest a ray.
 * The silhouette and body builders combine view and placement into one map, turn the viewing
 * direction back into the polyhedron's own frame and test the side normals there, so that just the
 * emitted points go through the map. A bone is on the silhouette when one of its two sides faces
 * the viewer and the other does not. The pick likewise takes the ray into the figure's frame and
 * maps its results back.
 */
#include "Photo/OutlineBuilders.h"

#include "Geometry/Body.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Photo/SceneObjects.h"
#include "devoru/Devoru.h"
#include "document/Figures.h"

#include <cmath>
#include <unordered_map>
#include <vector>

namespace {

const DEVORU kViewAxis(1, 0, 0);

// The viewing direction in the frame that map takes to the view.
DEVORU ViewDirectionIn(const CONFORM& map)
{
    // Undoing the rotation of the unit x axis leaves a unit vector; shift and scale do not matter
    // for a direction.
    return (~map.spin)(kViewAxis);
}

// u must have length 1, or the part along it is not removed exactly. With u = (1, 0, 0), v = (3,
// 4, 5) becomes (0, 4, 5).
DEVORU Flatten(const DEVORU& v, const DEVORU& u)
{
    return v - (v | u) * u;
}

CONFORM Combined(const CONFORM* view, const CONFORM* placement)
{
    const CONFORM identity;
    return (view ? *view : identity) >> (placement ? *placement : identity);
}

const POLYHEDRON* FigurePolyhedron(const FIGURE_ENTRY& figure)
{
    return figure.placed ? figure.placed->polyhedron : nullptr;
}

}  // namespace

// Every return of -1 comes before the outputs are written, so plane and distance then keep their
// old values; either pointer may be null.
int NearestSilhouetteEdgePlane(const FIGURE_ENTRY& figure, const DEVORU& origin, const DEVORU& direction,
                               PLANE* plane, double* distance)
{
    const POLYHEDRON* p = FigurePolyhedron(figure);
    if (!p)
        return -1;
    const CONFORM& placement = figure.placed->placement;
    const CONFORM inverse = ~placement;
    const DEVORU o = inverse(origin);
    DEVORU l = inverse.spin(direction) * inverse.scale;
    const double length = std::sqrt(l | l);
    // Written as a negation so that a NaN length is turned away too.
    if (!(length > 0))
        return -1;
    l = l / length;
    // Two axes across the ray.
    const double c[3] = {l.x, l.y, l.z};
    int k = 0;
    for (int i = 1; i < 3; ++i)
        if (std::fabs(c[i]) > std::fabs(c[k]))
            k = i;
    const double sign = c[k] > 0 ? 1 : c[k] < 0 ? -1 : 0;
    // e lies on the axis after the one of the ray's largest component, so the two are never
    // parallel and their cross product does not vanish. For l = (0, 0, -1): k = 2, e = (-1, 0, 0),
    // u1 = (0, 1, 0), u2 = (1, 0, 0).
    DEVORU e(0, 0, 0);
    (k == 0 ? e.y : k == 1 ? e.z : e.x) = sign;
    DEVORU u1 = l & e;
    const double u1Length = std::sqrt(u1 | u1);
    if (!(u1Length > 0))
        return -1;
    u1 = u1 / u1Length;
    const DEVORU u2 = l & u1;
    const double pu = u1 | o, pv = u2 | o;
    // A side edge-on to the ray, within 1e-6, counts as front.
    std::vector<char> back(p->sideCount);
    for (int i = 0; i < p->sideCount; ++i)
        back[i] = (p->sides[i].plane.normal | l) > 1e-6;
    int best = -1;
    double nearest = 0;
    for (int i = 0; i < p->boneCount; ++i) {
        const POLY_BONE& bone = p->bones[i];
        if (bone.firstSide >= p->sideCount || bone.secondSide >= p->sideCount || bone.first >= p->vertexCount ||
            bone.second >= p->vertexCount || back[bone.firstSide] == back[bone.secondSide])
            continue;
        const DEVORU& a = p->vertices[bone.first];
        const DEVORU& b = p->vertices[bone.second];
        const double au = u1 | a, av = u2 | a, bu = u1 | b, bv = u2 | b;
        const double du = bu - au, dv = bv - av;
        const double edge = std::sqrt(du * du + dv * dv);
        if (edge < 1e-8)
            continue;
        // The point between the ends: the two ends on opposite sides of it.
        if ((au - pu) * (bu - pu) + (av - pv) * (bv - pv) > -1e-6)
            continue;
        // The test above keeps edges seen from the point under more than a right angle, so the
        // foot of the perpendicular lies between the ends and the distance to the line is that to
        // the edge. Ends (-1, 0) and (2, 0) with the point (0, 1) give -2 + 1 = -1: kept, distance
        // 1. With the point (0, 3) they give -2 + 9 = 7: skipped.
        const double d = std::fabs(((pu - au) * dv - (pv - av) * du) / edge);
        // The strict comparison keeps the lowest bone index among equal distances.
        if (best < 0 || d < nearest) {
            best = i;
            nearest = d;
        }
    }
    if (best < 0)
        return -1;
    const POLY_BONE& bone = p->bones[best];
    const DEVORU& a = p->vertices[bone.first];
    // The cross product is normal to both edge and ray, so the plane holds the edge and runs along
    // the ray.
    DEVORU n = (p->vertices[bone.second] - a) & l;
    const double nLength = std::sqrt(n | n);
    if (nLength < 1e-6)
        return -1;
    n = n / nLength;
    PLANE through(n, -(n | a));
    if (through.d > 0)
        through = -through;
    if (plane)
        *plane = placement(through);
    // nearest is in the polyhedron's own units; the scale brings it to the ray's, so 0.5 at scale
    // 2 becomes 1.
    if (distance)
        *distance = nearest * placement.scale;
    return best;
}

void AddPolyhedronSilhouette(LINE_LABEL_SINK& sink, const POLYHEDRON& polyhedron, const CONFORM* placement,
                             int colour, const CONFORM* view)
{
    const CONFORM map = Combined(view, placement);
    const SIMILARITY t(map);
    const DEVORU u = ViewDirectionIn(map);
    std::vector<char> front(polyhedron.sideCount);
    for (int i = 0; i < polyhedron.sideCount; ++i)
        front[i] = (polyhedron.sides[i].plane.normal | u) > 0;
    for (int i = 0; i < polyhedron.boneCount; ++i) {
        const POLY_BONE& bone = polyhedron.bones[i];
        if (bone.firstSide >= polyhedron.sideCount || bone.secondSide >= polyhedron.sideCount ||
            bone.first >= polyhedron.vertexCount || bone.second >= polyhedron.vertexCount)
            continue;
        if (front[bone.firstSide] == front[bone.secondSide])
            continue;
        // Flattening moves a point along u alone, which the map turns onto the view's x axis, so
        // the drawn y and z do not change.
        sink.addLine(t(Flatten(polyhedron.vertices[bone.first], u)), t(Flatten(polyhedron.vertices[bone.second], u)),
                     colour, 0);
    }
}

void AddFigureSilhouette(LINE_LABEL_SINK& sink, const FIGURE_ENTRY& figure, int colour, const CONFORM* view)
{
    const POLYHEDRON* polyhedron = FigurePolyhedron(figure);
    if (!polyhedron)
        return;
    BASIS placement;
    figure.getBasis(placement);
    AddPolyhedronSilhouette(sink, *polyhedron, &placement, colour, view);
}

void AddSideOutline(LINE_LABEL_SINK& sink, const FIGURE_ENTRY& figure, int side, int colour)
{
    const POLYHEDRON* polyhedron = FigurePolyhedron(figure);
    if (!polyhedron || side < 0 || side >= polyhedron->sideCount || !polyhedron->sides[side].loop)
        return;
    BASIS placement;
    figure.getBasis(placement);
    const SIMILARITY t(placement);
    const uint16_t* loop = polyhedron->sides[side].loop;
    const int n = polyhedron->vertexCount;
    // A loop that never comes back ends after as many steps as there are
    // vertices.
    for (int k = 0; k < n && loop[k] < n && loop[k + 1] < n; ++k) {
        sink.addLine(t(polyhedron->vertices[loop[k]]), t(polyhedron->vertices[loop[k + 1]]), colour, 0);
        if (loop[k + 1] == loop[0])
            break;
    }
}

void AddBodyOutline(LINE_LABEL_SINK& sink, const BODY& body, int colour, const FIGURE_ENTRY& figure,
                    const CONFORM* view)
{
    if (!body.bones.fPtr)
        return;
    const POLYHEDRON* polyhedron = FigurePolyhedron(figure);
    BASIS placement;
    figure.getBasis(placement);
    const CONFORM map = Combined(view, &placement);
    const SIMILARITY t(map);
    const DEVORU u = ViewDirectionIn(map);
    // The body's sides carry no index here, so their place in the list stands for it; the list
    // must keep the order of the polyhedron's sides, or bones get the wrong flag.
    std::unordered_map<const LIST_ITEM*, int> sideIndex;
    int k = 0;
    for (const LIST_ITEM* s = body.sides.fPtr; s; s = s->nextPtr)
        sideIndex[s] = k++;
    for (const LIST_ITEM* item = body.bones.fPtr; item; item = item->nextPtr) {
        const auto* bone = static_cast<const BODY_BONE*>(item);
        if (!bone->vertex0 || !bone->vertex1)
            continue;
        // One facing side is enough to show the bone. A missing side, one outside the list or one
        // beyond sideCount does not count, and without a polyhedron every bone is marked hidden.
        bool facing = false;
        for (const BODY_SIDE* side : {bone->side0, bone->side1}) {
            const auto found = side ? sideIndex.find(side) : sideIndex.end();
            if (polyhedron && found != sideIndex.end() && found->second < polyhedron->sideCount)
                facing = facing || (polyhedron->sides[found->second].plane.normal | u) > 0;
        }
        sink.addLine(t(bone->vertex0->position), t(bone->vertex1->position), colour, facing ? 0 : 1);
    }
}

namespace {

SCENE_OBJECT* NewLineLabelOverlay()
{
    return new LINE_LABEL_OVERLAY;
}

}  // namespace

int IsLineLabelSource(const OBJECT* object)
{
    return object && object->getType() == LINE_LABEL_SOURCE_TYPE ? 1 : 0;
}

void RegisterLineLabelOverlay()
{
    RegisterSceneObjectFactory(&NewLineLabelOverlay, LINE_LABEL_OVERLAY_TYPE, &IsLineLabelSource);
}
