/*
 * Each photo area becomes a prism in the stone, and a defect's body is built from what those
 * prisms share. ComputeAreaPrism does one area: trace the boxes, reduce the outline, refract the
 * centre ray, sweep the ring and store the body with its ray. DF_REFRESH_TASK drives this through
 * step(), whose state only moves forward: prisms first, then the centre from the rays, then
 * shifted copies, then pairwise intersection, then finish(). Flag bit 0 on areas and defects means
 * computed and lets later runs skip the work. Rays and centre stay in model coordinates while
 * polyhedra are in world coordinates, so mixing them needs the model placement.
 */
#include "scan/defects/DefectRefresh.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/SidePolygons.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "crystal/StoneRays.h"
#include "document/Figures.h"
#include "document/PolyhedronTools.h"
#include "document/PropertySet.h"
#include "mainlib/Desktop.h"
#include "mainlib/TerminalOutput.h"
#include "mainlib/Workspace.h"
#include "scan/ContourPolyline.h"
#include "scan/defects/ContourTracer.h"
#include "scan/defects/DefectFinderObjects.h"
#include "scan/defects/DefectFinderParameters.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The first four are parameter ids, read with defaults of 1.0, 1.0, 0.0 and 0.1. The last limits
// the outline to 21845 points: 3 * 21845 = 65535 bones still fit 16 bits.
enum : int {
    kRefreshLinearize = 14,
    kRefreshMagn = 15,
    kRefreshOffsetRay = 18,
    kRefreshDefectOffset = 31,
    // 2m vertices and 3m bones in 16-bit counts.
    kRefreshMaxOutline = 65535 / 3,
};

// The traced area: its boxes (Gr_box, inclusive) and the edges found.
struct BoxTrace {
    const PtrArray* boxes;
    std::vector<AREA_EDGE>* edges;
};

const Gr_box& TraceBox(const PtrArray& boxes, int i) { return *static_cast<const Gr_box*>(boxes.get(i)); }

int AreaContainsPixel(int x, int y, void* data)
{
    const PtrArray& boxes = *static_cast<BoxTrace*>(data)->boxes;
    for (int i = 0; i < boxes.getCount(); ++i) {
        const Gr_box& r = TraceBox(boxes, i);
        // Both ends are inclusive: a box with left 3 and right 5 covers three columns.
        if (r.left <= x && x <= r.right && r.top <= y && y <= r.bottom)
            return 1;
    }
    return 0;
}

int AreaStartPixel(int* x, int* y, int* outsideX, int* outsideY, void* data)
{
    const PtrArray& boxes = *static_cast<BoxTrace*>(data)->boxes;
    int best = 0;
    // The strict comparison keeps the first of several boxes sharing the smallest left. As no box
    // reaches further left, the pixel at left - 1 is sure to be outside the area.
    for (int i = 1; i < boxes.getCount(); ++i)
        if (TraceBox(boxes, i).left < TraceBox(boxes, best).left)
            best = i;
    *x = TraceBox(boxes, best).left;
    *y = TraceBox(boxes, best).bottom;
    *outsideX = *x - 1;
    *outsideY = *y;
    return 1;
}

void AddContourEdge(int x, int y, int outsideX, int outsideY, void* data)
{
    static_cast<BoxTrace*>(data)->edges->push_back({x, y, outsideX, outsideY});
}

const Gr_box& RefreshRect(const DF_AREA& area, int i) { return TraceBox(area.rectangles, i); }

// Builds the area's prism and ray; false when there is none.
bool RefreshBuildPrism(DF_AREA& area, const DF_PHOTO& photo, COUNTED_CALLBACK_LIST* parameters, FIGURE_ENTRY& model)
{
    POLYHEDRON* stone = model.placed ? model.placed->polyhedron : nullptr;
    if (!stone || stone->sideCount == 0 || area.rectangles.getCount() == 0)
        return false;
    const int size = DefectPhotoPixels(photo);
    // Pixel centres map onto -1..1: for 512 pixels c is 255.5, so pixel 0 gives -1 and pixel 511
    // gives 1.
    const double c = (size - 1) / 2.0;
    // An area lies on its photo: that bounds the trace.
    int64_t left = RefreshRect(area, 0).left, top = RefreshRect(area, 0).top, right = left, bottom = top;
    bool ordered = true;
    for (int i = 0; i < area.rectangles.getCount(); ++i) {
        const Gr_box& r = RefreshRect(area, i);
        // One inverted box rejects the whole area. The 64-bit bounds keep the later differences
        // from overflowing on extreme coordinates.
        ordered = ordered && r.left <= r.right && r.top <= r.bottom;
        left = std::min<int64_t>(left, r.left);
        top = std::min<int64_t>(top, r.top);
        right = std::max<int64_t>(right, r.right);
        bottom = std::max<int64_t>(bottom, r.bottom);
    }
    // The bounds are inclusive, so on a 512 pixel photo a difference of 511 is the widest accepted
    // area.
    if (!ordered || right - left >= size || bottom - top >= size) {
        error_printf("Area of %lld x %lld pixels does not fit its photo\n", static_cast<long long>(right - left + 1),
                     static_cast<long long>(bottom - top + 1));
        return false;
    }
    std::vector<DEVORU2> outline =
        AreaOutlinePolygon(TraceAreaEdges(area), DefectParameterDouble(parameters, kRefreshLinearize, 1.0));
    const int m = static_cast<int>(outline.size());
    if (m <= 2)
        return false;
    if (m > kRefreshMaxOutline) {
        error_printf("Area outline of %i points is too long for a prism\n", m);
        return false;
    }

    // The camera in model coordinates.
    const BASIS placement = DefectModelPlacement(&model);
    const CONFORM& world = placement;
    // The placement is inverted below, so its scale must be positive and finite. The negated
    // comparisons reject NaN as well.
    if (!(world.scale > 0) || !(photo.camera.scale > 0) || !std::isfinite(world.scale))
        return false;
    const CONFORM camera = ~world >> static_cast<const CONFORM&>(photo.camera);
    DEVORU G = camera.spin(DEVORU(1, 0, 0));
    G = G / std::sqrt(G | G);
    // The picture is the plane x = 0 of the camera, which looks along its x axis. Rows count
    // downwards, hence c - py for the upward axis.
    auto imagePoint = [&](double px, double py) { return camera(DEVORU(0, (px - c) / c, (c - py) / c)); };

    // The facet the centre ray enters (facing the camera).
    const DEVORU J = imagePoint(area.centreX, area.centreY);
    int side = -1;
    double t = 0;
    for (int i = 0; i < stone->sideCount && side < 0; ++i)
        if (IntersectRayWithSide(&t, stone, i, G, J))
            side = i;
    if (side < 0)
        return false;
    const PLANE plane = stone->sides[side].plane;
    const DEVORU E = J + t * G;
    DEVORU N;
    if (!RefractDirection(N, G, plane.normal, GetRefractiveIndex()))
        return false;
    // With unit length, the factors applied to N below are distances along the refracted ray.
    N = N / std::sqrt(N | N);

    // The chord through the stone: to the side the refracted ray leaves by.
    DEVORU chord = -28.0 * N;
    for (int i = 0; i < stone->sideCount; ++i) {
        double s = 0;
        if (IntersectRayForward(&s, stone, i, -N, E)) {
            chord = s * -N;
            break;
        }
    }

    // The outline along G onto the facet, enlarged about E.
    const double k = DefectParameterDouble(parameters, kRefreshMagn, 1.0);
    // Moving D along G by (n * D + d) / (n * G) puts it on the plane n * x + d = 0, so the outline
    // follows the camera's direction and not the facet normal.
    const double nG = plane.normal | G;
    std::vector<DEVORU> near(static_cast<size_t>(m));
    for (int j = 0; j < m; ++j) {
        // Outline points are in half pixels: the edge between pixels 9 and 10 is stored as 19 and
        // halves to 9.5.
        const DEVORU D = imagePoint(outline[j].x / 2, outline[j].y / 2);
        const DEVORU onFacet = D - (((plane.normal | D) + plane.d) / nG) * G;
        // A factor of 1 leaves the outline as projected; 1.1 puts each point 10% further from E.
        near[j] = E + k * (onFacet - E);
    }
    std::unique_ptr<POLYHEDRON> prism(MakeRingPrism(near, chord));
    if (!prism)
        return false;
    // The ring was built in model coordinates. Moving the vertices to the world makes the side
    // planes stale, so they are computed again afterwards.
    for (int j = 0; j < prism->vertexCount; ++j)
        prism->vertices[j] = world(prism->vertices[j]);
    prism->computeSidePlanes();

    auto* body = new DF_BODY;
    // This reference belongs to the area; ComputeAreaPrism releases it before the next
    // computation. The area is written only from here on, so an earlier failure leaves the reset
    // values in place.
    body->addRef();
    body->set(prism.release(), world(E), BASIS(), true);
    area.body = body;
    area.direction = N;
    area.surfacePoint = E;
    area.facetNormal = plane.normal;
    return true;
}

}  // namespace

int DefectResolutionPixels(int resolution)
{
    int size = 512;
    // A size of 1 would make the half width c zero, and image points are divided by it.
    if (!GetPhotoResolutionSize(size, resolution) || size < 2)
        size = 512;
    return size;
}

int DefectPhotoPixels(const DF_PHOTO& photo)
{
    return DefectResolutionPixels(photo.resolution);
}

BASIS DefectModelPlacement(const FIGURE_ENTRY* model)
{
    BASIS placement;
    if (model)
        model->getBasis(placement);
    return placement;
}

std::vector<AREA_EDGE> TraceBoxEdges(const PtrArray& boxes)
{
    std::vector<AREA_EDGE> edges;
    const int count = boxes.getCount();
    // Without this the bounds below would be read from a box that does not exist.
    if (count == 0)
        return edges;
    BoxTrace data{&boxes, &edges};
    CONTOUR_TRACE trace{&AreaContainsPixel, &AreaStartPixel, &AddContourEdge, 0, 0, 0, 0, &data};
    trace.xmin = trace.xmax = TraceBox(boxes, 0).left;
    trace.ymin = trace.ymax = TraceBox(boxes, 0).top;
    for (int i = 0; i < count; ++i) {
        const Gr_box& r = TraceBox(boxes, i);
        trace.xmin = std::min(trace.xmin, r.left);
        trace.ymin = std::min(trace.ymin, r.top);
        trace.xmax = std::max(trace.xmax, r.right);
        trace.ymax = std::max(trace.ymax, r.bottom);
    }
    // A failed trace may have delivered some edges already; a partial outline must not reach the
    // prism.
    if (!TraceContour(trace))
        edges.clear();
    return edges;
}

std::vector<AREA_EDGE> TraceAreaEdges(const DF_AREA& area)
{
    return TraceBoxEdges(area.rectangles);
}

POLYHEDRON* MakeRingPrism(const std::vector<DEVORU>& ring, const DEVORU& offset)
{
    const int m = static_cast<int>(ring.size());
    if (m < 3 || m > kRefreshMaxOutline)
        return nullptr;
    // The near cap runs against its outward normal, which faces away from
    // the offset.
    std::vector<DEVORU> near = ring;
    // Summing the cross products of a fan about the first point gives a vector along the ring's
    // normal, also for concave rings. The unit square (0,0), (1,0), (1,1), (0,1) gives (0,0,2); an
    // offset of (0,0,1) then has a positive dot product and the order stays.
    DEVORU areaVector(0, 0, 0);
    for (int j = 0; j < m; ++j)
        areaVector = areaVector + ((near[j] - near[0]) & (near[(j + 1) % m] - near[0]));
    if ((areaVector | offset) < 0)
        std::reverse(near.begin(), near.end());
    // Each loop repeats its first vertex to close, and 0xFFFF ends the list. The highest index, 2m
    // - 1, is at most 43689, so no vertex can be taken for the terminator.
    std::vector<uint16_t> loops;
    loops.reserve(static_cast<size_t>(8 * m + 3));
    for (int j = 0; j < m; ++j) {
        // The last side wraps to the start: for m = 4 and j = 3 the loop is 3, 0, 4, 7, 3.
        const int n = (j + 1) % m;
        for (int v : {j, n, m + n, m + j, j})
            loops.push_back(static_cast<uint16_t>(v));
    }
    // The near cap runs backwards and the far cap forwards, so the two face opposite ways. For m =
    // 4 they are 3, 2, 1, 0, 3 and 4, 5, 6, 7, 4.
    for (int j = m - 1; j >= 0; --j)
        loops.push_back(static_cast<uint16_t>(j));
    loops.push_back(static_cast<uint16_t>(m - 1));
    for (int j = 0; j < m; ++j)
        loops.push_back(static_cast<uint16_t>(m + j));
    loops.push_back(static_cast<uint16_t>(m));
    loops.push_back(0xFFFF);
    // There are m edges round each cap and m between them. A ring of 4 gives 8 vertices, 12 bones
    // and 6 sides, as a box has.
    auto prism = std::make_unique<POLYHEDRON>(loops.data(), 2 * m, 3 * m, m + 2);
    // Vertices are written by index next, so a polyhedron with other counts is discarded first.
    if (prism->vertexCount != 2 * m || prism->boneCount != 3 * m || prism->sideCount != m + 2)
        return nullptr;
    for (int j = 0; j < m; ++j) {
        prism->vertices[j] = near[j];
        prism->vertices[m + j] = near[j] + offset;
    }
    prism->computeSidePlanes();
    return prism.release();
}

std::vector<DEVORU2> AreaOutlinePolygon(const std::vector<AREA_EDGE>& edges, double tolerance)
{
    std::vector<DEVORU2> points;
    // The last edge repeats the start edge and is left out. Writing j + 1 < size also keeps an
    // empty list from wrapping the unsigned count.
    for (size_t j = 0; j + 1 < edges.size(); ++j)
        points.push_back(DEVORU2(edges[j].x + edges[j].outsideX, edges[j].y + edges[j].outsideY));
    while (points.size() > 2 && points.back() == points[points.size() - 2])
        points.pop_back();
    if (points.size() < 2)
        return {};
    return SimplifyContourPoints(points, tolerance);
}

uint32_t ComputeAreaPrism(DF_AREA* area, DF_PHOTO* photo, COUNTED_CALLBACK_LIST* parameters, FIGURE_ENTRY* model)
{
    if (!area)
        return 0;
    // The old body and ray go before anything can fail, so a failed computation cannot leave a
    // prism of earlier input behind.
    if (area->body)
        area->body->release();
    area->body = nullptr;
    area->direction = DEVORU(0, 0, 1);
    area->surfacePoint = DEVORU(0, 0, 0);
    area->facetNormal = DEVORU(0, 0, 1);
    if (photo && model)
        RefreshBuildPrism(*area, *photo, parameters, *model);
    // Set on failure too: step() tests this bit and would otherwise try a hopeless area again on
    // each refresh.
    area->flags |= 1u;
    return area->flags;
}

DF_REFRESH_TASK::DF_REFRESH_TASK(DF_DEFECT* defect_, FIGURE_ENTRY* model_, PROPERTY_SET* parameters_)
        : defect(defect_), model(model_), parameters(parameters_)
{
    if (defect)
        defect->addRef();
    if (parameters)
        parameters->addRef();
    // Read once here, so a change of this parameter during the task has no effect; the ray offset
    // is read anew for each prism.
    maxDistance = DefectParameterDouble(parameters, kRefreshDefectOffset, 0.1);
}

DF_REFRESH_TASK::~DF_REFRESH_TASK()
{
    if (parameters)
        parameters->release();
    if (defect)
        defect->release();
    // Prisms remain here only when the task ends early. The kept list holds no references and
    // needs no release.
    for (int i = 0; i < prisms.getCount(); ++i)
        delete static_cast<POLYHEDRON*>(prisms.get(i));
}

DF_REFRESH_TASK* MakeDefectRefreshTask(DF_DEFECT* defect, FIGURE_ENTRY* model, PROPERTY_SET* parameters)
{
    return new DF_REFRESH_TASK(defect, model, parameters);
}

namespace {

DF_AREA* RefreshArea(const PtrArray& list, int i) { return static_cast<DF_AREA*>(list.get(i)); }

// The length of the perpendicular from x to the area's ray.
double RefreshRayDistance(const DF_AREA& area, const DEVORU& x)
{
    const DEVORU& d = area.direction;
    const DEVORU r = x - area.surfacePoint;
    // Dividing by d * d makes the length of d irrelevant. With the surface point at the origin, d
    // = (0,0,2) and x = (3,4,10), t is 5 and the perpendicular (-3,-4,0) has length 5.
    const double t = (r | d) / (d | d);
    const DEVORU perpendicular = t * d - r;
    return std::sqrt(perpendicular | perpendicular);
}

// The least-squares point of the kept areas' rays; false, centre kept,
// without a solution (fewer than two rays or parallel ones).
bool RefreshFit(const PtrArray& kept, DEVORU& centre)
{
    std::vector<RAY_LINE> lines;
    for (int i = 0; i < kept.getCount(); ++i)
        lines.push_back({RefreshArea(kept, i)->surfacePoint, RefreshArea(kept, i)->direction});
    return !lines.empty() && NearestPointToLines(centre, lines.data(), static_cast<int>(lines.size())) != 0;
}

}  // namespace

// Fits the centre twice: from all rays, then without the rays further from it than maxDistance. If
// the second fit has no solution, the first centre stands. Distances are not checked again after
// the second fit.
void DF_REFRESH_TASK::locateCentre()
{
    // Areas without a prism have no ray and take no part.
    for (int i = 0; i < defect->areas.getCount(); ++i) {
        DF_AREA* area = RefreshArea(defect->areas, i);
        if (area && area->body && area->body->polyhedron)
            kept.add(area);
    }
    // Without a located centre there is nothing to measure the rays by.
    if (!RefreshFit(kept, centre))
        return;
    bool dropped = false;
    // The index stays put after a removal because the next area moves into the freed place.
    for (int i = 0; i < kept.getCount();) {
        if (RefreshRayDistance(*RefreshArea(kept, i), centre) > maxDistance) {
            kept.removeAt(i);
            dropped = true;
        } else {
            ++i;
        }
    }
    if (dropped)
        RefreshFit(kept, centre);
}

void DF_REFRESH_TASK::moveKeptPrism()
{
    const DF_AREA& area = *RefreshArea(kept, index);
    // The shift is applied to a copy, so the area's own prism stays as computed and can serve a
    // later refresh.
    auto* copy = new POLYHEDRON;
    area.body->polyhedron->copyTo(*copy);
    const DEVORU& s = area.surfacePoint;
    const DEVORU& d = area.direction;
    const double f = DefectParameterDouble(parameters, kRefreshOffsetRay, 0.0);
    const double t = ((centre - s) | d) / (d | d);
    // The bracket is the perpendicular from the ray to the centre. A factor of 0 leaves the prism
    // in place, 1 makes its ray pass through the centre, and 0.5 goes half way.
    const DEVORU offset = f * (centre - s - t * d);
    if (std::sqrt(offset | offset) > 1e-6) {
        const CONFORM& world = DefectModelPlacement(model);
        // The offset is a difference of points, so only the placement's scale and rotation apply
        // to it; adding the translation would throw the prism off.
        const DEVORU shift = world.scale * world.spin(offset);
        for (int i = 0; i < copy->vertexCount; ++i)
            copy->vertices[i] = copy->vertices[i] + shift;
        copy->computeSidePlanes();
    }
    prisms.add(copy);
}

void DF_REFRESH_TASK::finish()
{
    // With no prism left, or after an empty intersection, the result keeps the empty body that
    // step() gave it.
    if (prisms.getCount() == 1 && !emptied) {
        // Taken out of the list before it is handed over, so the destructor does not delete it as
        // well.
        auto* body = static_cast<POLYHEDRON*>(prisms.removeAt(0));
        defect->result->set(body, DefectModelPlacement(model)(centre), BASIS(), true);
    }
    // Bit 0 set with bit 1 clear is the state in which step() returns at once.
    defect->flags = (defect->flags | 1u) & ~2u;
    // Areas far from the centre go, each with its photo.
    for (int i = 0; i < defect->areas.getCount();) {
        DF_AREA* area = RefreshArea(defect->areas, i);
        // Areas are matched by pointer. Those without a prism never entered the kept list, so they
        // are removed here too.
        int at = -1;
        for (int k = 0; k < kept.getCount() && at < 0; ++k)
            if (kept.get(k) == area)
                at = k;
        if (at >= 0) {
            kept.removeAt(at);
            ++i;
            continue;
        }
        defect->areas.removeAt(i);
        if (area)
            area->release();
        // Areas and photos pair up by index. Removing both at i keeps the rest paired, and the
        // photo list may be the shorter one.
        if (i < defect->photos.getCount())
            if (auto* photo = static_cast<DF_PHOTO*>(defect->photos.removeAt(i)))
                photo->release();
    }
}

// The state blocks fall through: the call after the last area locates the centre and moves the
// first prism, and the call that moves the last prism also makes the first intersection.
int DF_REFRESH_TASK::step()
{
    if (!defect)
        return 1;
    if (state == 1) {
        if ((defect->flags & 1u) && !(defect->flags & 2u))
            return 1;
        if (defect->result)
            defect->result->release();
        defect->result = new DF_BODY;
        defect->result->addRef();
        // Cleared while the work runs, so a refresh that is cut short counts as not computed.
        defect->flags &= ~1u;
        state = 2;
        index = 0;
    }
    if (state == 2) {
        if (index < defect->areas.getCount()) {
            DF_AREA* area = RefreshArea(defect->areas, index);
            auto* photo =
                static_cast<DF_PHOTO*>(index < defect->photos.getCount() ? defect->photos.get(index) : nullptr);
            ++index;
            if (area && !(area->flags & 1u))
                ComputeAreaPrism(area, photo, parameters, model);
            return 0;
        }
        locateCentre();
        state = 3;
        index = 0;
    }
    if (state == 3) {
        if (index < kept.getCount()) {
            moveKeptPrism();
            if (++index < kept.getCount())
                return 0;
        }
        state = 4;
    }
    if (prisms.getCount() >= 2) {
        // Two prisms leave the front and their common part joins the back: A, B, C, D becomes C,
        // D, AB, then AB, CD, then one. So n prisms take n - 1 intersections, and a further call
        // finishes.
        std::unique_ptr<POLYHEDRON> a(static_cast<POLYHEDRON*>(prisms.removeAt(0)));
        std::unique_ptr<POLYHEDRON> b(static_cast<POLYHEDRON*>(prisms.removeAt(0)));
        POLYHEDRON* common = IntersectPolyhedra(*a, *b);
        if (common && common->vertexCount > 0 && common->sideCount > 0) {
            prisms.add(common);
        } else {
            // Nothing is common to all the prisms: the body stays empty.
            delete common;
            emptied = true;
            for (int i = 0; i < prisms.getCount(); ++i)
                delete static_cast<POLYHEDRON*>(prisms.get(i));
            // The pointers were just deleted; clearing the list keeps the destructor from deleting
            // them again and sends the next call to finish().
            prisms.clear();
        }
        return 0;
    }
    finish();
    return 1;
}
