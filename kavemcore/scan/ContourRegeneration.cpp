/*
 * Replaces the outlines of photo contours by the outline of a model as each contour's camera sees
 * it. regenerateContoursFromModel builds one view per contour and passes a polygon through three
 * steps: modelSilhouette extracts it, densifyPolygon refines it, and WriteContourPicturePoints
 * converts it to pixels and fractions. The steps depend on each other's form: the silhouette is
 * closed by repeating its first point and starts at its lowest one, and the later steps count on
 * both. The contour itself is changed in the last step, after everything that can fail.
 */
#include "scan/ContourRegeneration.h"

#include "Geometry/base/Face.h"
#include "Geometry/base/EdgeLoops.h"
#include "Geometry/polyhedron/MeshConversions.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "document/Contour.h"
#include "mainlib/LinkList.h"
#include "mainlib/StationSettings.h"
#include "mainlib/TerminalOutput.h"
#include "scan/ContourPlacement.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

bool modelSilhouette(const FACE_SET& faces, const BASIS& view, std::vector<DEVORU2>& points)
{
    points.clear();
    const int nv = faces.points.count, nf = faces.faces.count;
    std::vector<DEVORU> moved(static_cast<size_t>(std::max(nv, 0)));
    for (int i = 0; i < nv; ++i)
        moved[static_cast<size_t>(i)] = view.spin(faces.points.data[i]) * view.scale + view.shift;
    std::vector<char> facing(static_cast<size_t>(std::max(nf, 0)));
    // The normal is turned but neither scaled nor shifted, since just the sign of its x counts.
    for (int f = 0; f < nf; ++f)
        facing[static_cast<size_t>(f)] = view.spin(faces.faces.data[f].plane.normal).x > 0;
    LIST edges, loops;
    for (int f = 0; f < nf; ++f) {
        if (!facing[static_cast<size_t>(f)])
            continue;
        const FACE& face = faces.faces.data[f];
        if (!face.indices.data || face.count < 1)
            continue;
        for (int i = 0; i < face.count; ++i) {
            // Neighbour i lies across the edge from ring entry i to i + 1. An index outside the
            // face range counts as not facing, so the open border of a mesh also yields silhouette
            // edges.
            const int other = face.neighbours()[i];
            if (other >= 0 && other < nf && facing[static_cast<size_t>(other)])
                continue;
            // For the last edge this reads entry face.count, so the ring must repeat its first
            // index at the end.
            const int a = face.ring()[i], b = face.ring()[i + 1];
            if (a < 0 || a >= nv || b < 0 || b >= nv)
                continue;
            auto* e = new EDGE_ITEM;
            e->from = a;
            e->to = b;
            edges.addLast(e);
        }
    }
    ChainEdgesIntoLoops(edges, loops);
    LOOP_LIST* best = nullptr;
    // The longest loop is the one with the most edges, not the greatest length; among equals the
    // first stays.
    for (LIST_ITEM* l = loops.fPtr; l; l = l->nextPtr)
        if (!best || static_cast<LOOP_LIST*>(l)->listSize > best->listSize)
            best = static_cast<LOOP_LIST*>(l);
    if (!best || best->listSize == 0) {
        loops.deleteAll();
        return false;
    }
    std::vector<int> starts;
    // The start indices are copied out because best belongs to loops, which is emptied next.
    for (LIST_ITEM* e = best->fPtr; e; e = e->nextPtr)
        starts.push_back(static_cast<EDGE_ITEM*>(e)->from);
    loops.deleteAll();
    size_t lowest = 0;
    for (size_t k = 1; k < starts.size(); ++k)
        if (moved[static_cast<size_t>(starts[k])].z < moved[static_cast<size_t>(starts[lowest])].z)
            lowest = k;
    // The count runs one past the end to close the polygon: with four starts and the lowest at 2,
    // the order is 2, 3, 0, 1, 2.
    for (size_t k = 0; k <= starts.size(); ++k) {
        const DEVORU& v = moved[static_cast<size_t>(starts[(lowest + k) % starts.size()])];
        points.emplace_back(v.y, v.z);
    }
    return true;
}

namespace {

// Halvings an edge of squared length d2 needs for steps of at most step;
// -1 when it cannot be made (not finite or beyond limit points).
int Halvings(double d2, double step2, int limit)
{
    // The negated test turns away both infinity and a value that is not a number.
    if (!(d2 <= std::numeric_limits<double>::max()))
        return -1;
    int k = 0;
    // Halving a length quarters its square. A length of 10 with step 1 goes 100, 25, 6.25, 1.56,
    // 0.39: four halvings, 16 pieces of 0.625.
    while (d2 > step2) {
        d2 /= 4;
        // The bound on k is tested first, which keeps the shift within the range of int.
        if (++k > 20 || (1 << k) > limit)
            return -1;
    }
    return k;
}

// Emits the start of every piece but never q, so consecutive edges join without a doubled point
// and the caller adds the final one. The recursion has no depth limit of its own; densifyPolygon
// checks each edge with Halvings beforehand.
void Subdivide(const DEVORU2& p, const DEVORU2& q, double step2, std::vector<DEVORU2>& out)
{
    const double dx = p.x - q.x, dy = p.y - q.y;
    if (dx * dx + dy * dy > step2) {
        const DEVORU2 m((p.x + q.x) / 2, (p.y + q.y) / 2);
        Subdivide(p, m, step2, out);
        Subdivide(m, q, step2, out);
    } else {
        out.push_back(p);
    }
}

}  // namespace

bool densifyPolygon(std::vector<DEVORU2>& points, double step)
{
    if (!(step > 0))
        return false;
    const double step2 = step * step;
    size_t total = points.size();
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const double dx = points[i].x - points[i + 1].x, dy = points[i].y - points[i + 1].y;
        const int k = Halvings(dx * dx + dy * dy, step2, CONTOUR_POINT_LIMIT);
        if (k < 0)
            return false;
        // An edge halved k times becomes 2^k pieces and gains 2^k - 1 points. Counting everything
        // before building leaves the polygon unchanged on failure.
        total += (size_t{1} << k) - 1;
        if (total > CONTOUR_POINT_LIMIT)
            return false;
    }
    // Leaves a single point or an empty polygon as it is, and keeps back() below from being called
    // on an empty vector.
    if (points.size() < 2)
        return true;
    std::vector<DEVORU2> out;
    out.reserve(total);
    for (size_t i = 0; i + 1 < points.size(); ++i)
        Subdivide(points[i], points[i + 1], step2, out);
    out.push_back(points.back());
    points.swap(out);
    return true;
}

bool WriteContourPicturePoints(CONTOUR& contour, const std::vector<DEVORU2>& points)
{
    const size_t n = points.size();
    if (n > CONTOUR_POINT_LIMIT || contour.halfSize == 0 || contour.zoom == 0)
        return false;
    int size = 512;
    if (!GetPhotoResolutionSize(size, contour.sourceFactor))
        size = 512;
    // The picture centre, (size - 1) / 2 pixels, in 1/64 pixel: for size 512 it is 16352, or 255.5
    // pixels.
    const double c64 = 32.0 * (size - 1);
    // Plane length of 1/64 pixel. With size 512 and halfSize 256 it is 1/64, so one plane unit
    // covers one pixel.
    const double kx64 = 2048 / (size * contour.halfSize);
    const double ky64 = 2048 / (size * contour.halfSize * contour.zoom);
    std::vector<PIXEL_POINT> coarse(n);
    std::vector<uint8_t> fractions(2 * n + 5);
    const uint32_t length = static_cast<uint32_t>(2 * n + 5);
    // The table starts with its own byte length in four bytes, then the number of fraction bits,
    // then an x and a y fraction per point; hence 2n + 5 bytes.
    std::memcpy(fractions.data(), &length, 4);
    fractions[4] = 6;
    int frame[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < n; ++i) {
        const double X = std::trunc(c64 + points[i].x / kx64);
        const double Y = std::trunc(c64 - points[i].y / ky64);
        // Whole pixels must fit the 16-bit points.
        if (!(std::fabs(X) < 64.0 * 32767) || !(std::fabs(Y) < 64.0 * 32767))
            return false;
        // Floor keeps the fraction within 0 to 63 for negative positions as well: X = -10 gives
        // pixel -1 and fraction 54, and -64 + 54 is -10 again.
        const int cx = static_cast<int>(std::floor(X / 64)), cy = static_cast<int>(std::floor(Y / 64));
        coarse[i] = {static_cast<int16_t>(cx), static_cast<int16_t>(cy)};
        fractions[5 + 2 * i] = static_cast<uint8_t>(static_cast<int>(X) - 64 * cx);
        fractions[6 + 2 * i] = static_cast<uint8_t>(static_cast<int>(Y) - 64 * cy);
        if (i == 0) {
            // The last frame entry comes from the first point alone. That suits a polygon starting
            // at its lowest point, as modelSilhouette delivers it, because the least height has
            // the largest row when halfSize and zoom are positive.
            frame[0] = cx - 2, frame[1] = cy - 2, frame[2] = cx + 2, frame[3] = cy;
        } else {
            frame[0] = std::min(frame[0], cx - 2);
            frame[1] = std::min(frame[1], cy - 2);
            frame[2] = std::max(frame[2], cx + 2);
        }
    }
    // No failure is possible from here on, so the new data may replace the old. An empty polygon
    // leaves the former frame in place.
    contour.points.swap(coarse);
    contour.subpixel.swap(fractions);
    if (n > 0)
        std::memcpy(contour.frame, frame, sizeof frame);
    contour.marks.clear();
    contour.edgeOffset = 0;
    contour.edgeValue = 0;
    contour.zoom = 1.0;
    return true;
}

int regenerateContoursFromModel(LinkList& contours, const POLYHEDRON& model, const BASIS& holder)
{
    message_printf("begin\n");
    FACE_SET faces;
    PolyhedronToFaceSet(model, faces);
    int written = 0;
    for (int i = contours.getCount() - 1; i >= 0; --i) {
        OBJECT* object = contours.get(i);
        if (!IsContour(object) || static_cast<CONTOUR*>(object)->status != 1)
            continue;
        CONTOUR& contour = *static_cast<CONTOUR*>(object);
        BASIS camera;
        ContourPlacement(camera, &contour);
        const SPIN inverse = ~camera.spin;
        // A zero scale is replaced by 1 because the view below divides by it.
        const double s = camera.scale != 0 ? camera.scale : 1.0;
        SPIN r = inverse * holder.spin;
        SPIN::normalized(r, r);
        for (double* c : {&r.w, &r.x, &r.y, &r.z})
            if (std::fabs(*c) < 1e-64)
                *c = 0;
        // The view is the holder placement followed by the inverse of the camera's. A model point
        // p becomes C(H p h + t - u) / s, with C the inverse camera spin, H, h and t the holder's
        // spin, scale and shift, and u the camera's shift; this line is the part without p.
        const DEVORU shift = inverse(holder.shift) * (1 / s) - inverse(camera.shift) * (1 / s);
        const BASIS view(r, shift, holder.scale / s, holder.flags | 1);
        std::vector<DEVORU2> points;
        if (!modelSilhouette(faces, view, points) || !densifyPolygon(points, 1.0) ||
            !WriteContourPicturePoints(contour, points)) {
            message_printf("proj == 0\n");
            // Contours already visited, those later in the list, keep their new outlines; this one
            // and the earlier ones keep their old.
            break;
        }
        ++written;
    }
    SetContourCorrection(CONTOUR_CORRECTION{0, 0, 0});
    message_printf("end\n");
    return written;
}
