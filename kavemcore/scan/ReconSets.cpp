/*
 * Turns the contours of a scan into half profiles by view angle and gathers them into sets for the
 * reconstruction. A projection set answers by index: it hands the trimmed polygon to a receiver,
 * or the untrimmed stretch beyond the frame plane to a record. One kind of set keeps contour
 * pointers and computes the points at each request, the other copies the points when it is filled.
 * A reconstruction set passes its own contours as receivers, so building it pulls every projection
 * once; it can then pair or merge the views with those from the opposite side.
 */
#include "scan/ReconSets.h"

#include "document/Contour.h"
#include "mainlib/LinkList.h"
#include "scan/ContourPlacement.h"
#include "scan/ContourPolyline.h"
#include "scan/ContourStretch.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {
const double kPi = 3.14159265358979323846;

// With n = 0 the source may be null, since the copy is skipped; otherwise it must hold n points.
void copyPoints(DEVORU2_ARRAY& to, int n, const DEVORU2* from)
{
    if (to.count != n)
        to.resize(n);
    if (n > 0)
        std::memcpy(static_cast<void*>(to.data), from, sizeof(DEVORU2) * static_cast<size_t>(n));
}

// Trims a copy of the points and hands it on.
void deliverTrimmed(PROJECTION_RECEIVER& receiver, double angle, int mode, double level, const DEVORU2* points, int n,
                    const char* tag, const CONTOUR* contour)
{
    const double a = mode == 1 ? OppositeViewAngle(angle) : angle;
    // An empty profile is still delivered, with its angle and a count of 0, so the receiver drops
    // what it held before.
    if (n < 1 || !points) {
        receiver.receive(a, 0, nullptr, tag, nullptr, contour);
        return;
    }
    // The trimming works in place, so it gets a copy and the caller's points stay as they are. The
    // copy dies on return: a receiver must take the points during the call.
    std::vector<DEVORU2> copy(points, points + n);
    trimHalfProfile(n, copy.data(), nullptr, level, mode == 1);
    receiver.receive(a, n, copy.data(), tag, nullptr, contour);
}
}  // namespace

// For an angle in [0, 2 pi) the result is in that range too: pi/2 becomes -pi/2 and wraps to 3
// pi/2. There is a single wrap, so angles below -pi stay negative.
double OppositeViewAngle(double a)
{
    a -= kPi;
    return a < 0 ? a + 2 * kPi : a;
}

// Refills the list from scratch; a null scan leaves it empty. Objects that are no contours, and
// contours whose status is not 1, are skipped, so list positions need not match scan positions.
void ScanContourList(LIST& list, const LinkList* scan)
{
    list.deleteAll();
    if (!scan)
        return;
    for (int i = 0; i < scan->getCount(); ++i) {
        OBJECT* o = scan->get(i);
        if (!IsContour(o) || static_cast<CONTOUR*>(o)->status != 1)
            continue;
        list.addLast(new CONTOUR_ANGLE_ITEM(static_cast<CONTOUR*>(o), ContourAngle(o)));
    }
}

// Converts the contour to a polyline, then maps each point in place through the contour's plane
// transform. False means no points came out, and the array is then empty.
bool ScanContourPolygon(DEVORU2_ARRAY& points, const CONTOUR& contour, int flags, int simplify, int refined)
{
    CONTOUR_BODY_PARAMS params;
    params.flags = static_cast<uint32_t>(flags);
    params.simplifyVersion = simplify;
    params.refined = static_cast<uint8_t>(refined != 0);
    ContourToPolyline(points, contour, params);
    if (points.count < 1) {
        points.resize(0);
        return false;
    }
    CONTOUR_PLANE_TRANSFORM map;
    ContourPlaneTransform(map, &contour);
    for (int i = 0; i < points.count; ++i)
        points.data[i] = map(points.data[i]);
    return true;
}

// Scan projections.

SCAN_PROJECTION_SET::SCAN_PROJECTION_SET(const LinkList* scan, double trimLevel, const PLANE& frame, int option1,
                                         int option2, int option3)
        : frame_(frame), trimLevel_(trimLevel), options_{option1, option2, option3}
{
    LIST list;
    ScanContourList(list, scan);
    n_ = static_cast<int>(list.listSize);
    if (n_ < 1)
        return;
    contours.resize(n_);
    angles.resize(n_);
    // Walks the list from its last item while filling from the last index down, so the arrays end
    // up in list order.
    int i = n_;
    for (LIST_ITEM* it = list.lPtr; it; it = it->prevPtr) {
        auto* item = static_cast<CONTOUR_ANGLE_ITEM*>(it);
        --i;
        contours.data[i] = item->contour;
        angles.data[i] = item->angle;
    }
}

PLANE& SCAN_PROJECTION_SET::getFrame(PLANE& dst) const { return dst = frame_; }

bool SCAN_PROJECTION_SET::angle(int i, double& out) const
{
    if (i < 0 || i >= n_)
        return false;
    out = angles.data[i];
    return true;
}

bool SCAN_PROJECTION_SET::polygon(int i, PROJECTION_RECEIVER& receiver, int mode) const
{
    if (i < 0 || i >= n_)
        return false;
    // The polygon is computed anew from the contour at each call, so the contours must outlive
    // this set. A contour that yields no points is delivered empty and still answers true; false
    // means a bad index.
    const CONTOUR* c = contours.data[i];
    DEVORU2_ARRAY points;
    if (c)
        ScanContourPolygon(points, *c, options_[0], options_[1], options_[2]);
    deliverTrimmed(receiver, angles.data[i], mode, trimLevel_, points.data, points.count, ContourName(c), c);
    return true;
}

bool SCAN_PROJECTION_SET::rawPoints(int i, CONTOUR_RECORD& record) const
{
    if (i < 0 || i >= n_)
        return false;
    const CONTOUR* c = contours.data[i];
    DEVORU2_ARRAY points;
    int first = 0, last = -1, start = 0;
    const int tag = c ? c->status : 0;
    // The bounds are inclusive and a stretch needs two points at least: first = 3, last = 7
    // records 5 points starting at index 3.
    if (c && contourStretchBeyondPlaneWithTransform(*c, frame_, points, first, last, start) && first < last)
        record.receive(angles.data[i], last - first + 1, points.data + first, tag, ContourName(c), c);
    else
        record.receive(angles.data[i], 0, nullptr, tag, ContourName(c), c);
    return true;
}

// Stored projections.

STORED_PROJECTION_SET::STORED_PROJECTION_SET(const LinkList* scan, const PLANE& frame) : frame_(frame)
{
    LIST list;
    ScanContourList(list, scan);
    const int n = static_cast<int>(list.listSize);
    if (n < 1)
        return;
    entries.resize(n);
    int i = 0;
    for (LIST_ITEM* it = list.fPtr; it; it = it->nextPtr, ++i) {
        auto* item = static_cast<CONTOUR_ANGLE_ITEM*>(it);
        // The angle, status and points are taken over here, so later requests do not compute them
        // from the contour again. An entry without a usable stretch keeps its angle but has no
        // points.
        PROJECTION_ENTRY& e = entries.data[i];
        e.angle = item->angle;
        e.contour = item->contour;
        e.tag = item->contour->status;
        DEVORU2_ARRAY points;
        int first = 0, last = -1, start = 0;
        if (contourStretchBeyondPlaneWithTransform(*item->contour, frame_, points, first, last, start) && first < last)
            copyPoints(e.points, last - first + 1, points.data + first);
    }
}

STORED_PROJECTION_SET::STORED_PROJECTION_SET(int n, const PLANE& frame) : frame_(frame)
{
    if (n > 0)
        entries.resize(n);
}

// Arguments are checked before anything is written, so a refused call leaves the entry unchanged.
// n = 0 with null points is allowed and empties the entry; its tag and contour are not touched.
bool STORED_PROJECTION_SET::setEntry(int i, double angle, int n, const DEVORU2* points)
{
    if (i < 0 || i >= entries.count || n < 0 || (n > 0 && !points))
        return false;
    entries.data[i].angle = angle;
    copyPoints(entries.data[i].points, n, points);
    return true;
}

PLANE& STORED_PROJECTION_SET::getFrame(PLANE& dst) const { return dst = frame_; }

bool STORED_PROJECTION_SET::angle(int i, double& out) const
{
    if (i < 0 || i >= entries.count)
        return false;
    out = entries.data[i].angle;
    return true;
}

bool STORED_PROJECTION_SET::polygon(int i, PROJECTION_RECEIVER& receiver, int mode) const
{
    if (i < 0 || i >= entries.count)
        return false;
    const PROJECTION_ENTRY& e = entries.data[i];
    // The trim level is the frame plane's own d, and no name or contour is passed on.
    deliverTrimmed(receiver, e.angle, mode, frame_.d, e.points.data, e.points.count, nullptr, nullptr);
    return true;
}

bool STORED_PROJECTION_SET::rawPoints(int i, CONTOUR_RECORD& record) const
{
    if (i < 0 || i >= entries.count)
        return false;
    const PROJECTION_ENTRY& e = entries.data[i];
    record.receive(e.angle, e.points.count, e.points.data, e.tag, ContourName(e.contour), e.contour);
    return true;
}

// Reconstruction sets.

void RECON_CONTOUR::receive(double a, int n, const DEVORU2* pts, const char* t, const double* w, const CONTOUR* c)
{
    angle = a;
    // Kept with the angle so that nearestDirection can compare directions by dot products alone.
    sine = std::sin(a);
    cosine = std::cos(a);
    tag = t;
    contour = c;
    link = nullptr;
    excluded.setCount(0);
    if (n < 1 || !pts) {
        size = 0;
        points.resize(0);
        weights.resize(0);
        return;
    }
    copyPoints(points, n, pts);
    weights.resize(n);
    // Without weights from the sender each point gets 0, so both arrays have the same length.
    for (int i = 0; i < n; ++i)
        weights.data[i] = w ? w[i] : 0.0;
    size = n;
}

// Takes the point buffers by swapping instead of copying and leaves the other contour empty. The
// link is carried over as it is, so a caller that parts the contour from its link's set must clear
// it.
void RECON_CONTOUR::moveFrom(RECON_CONTOUR& other)
{
    SwapArrays(points, other.points);
    SwapArrays(weights, other.weights);
    std::swap(excluded.data, other.excluded.data);
    std::swap(excluded.count, other.excluded.count);
    std::swap(excluded.capacity, other.excluded.capacity);
    angle = other.angle;
    sine = other.sine;
    cosine = other.cosine;
    size = other.size;
    tag = other.tag;
    contour = other.contour;
    link = other.link;
    other.size = 0;
    other.points.resize(0);
    other.weights.resize(0);
}

RECON_SET::RECON_SET(int n, const PLANE& f) : nProj(n > 0 ? n : 0), frame(f)
{
    if (nProj > 0)
        contours.resize(nProj);
}

// Kind 1 takes the opposite views, 2 the own views linked to a companion set of opposite ones, 3
// both merged by angle; other values take the own views alone.
RECON_SET::RECON_SET(const PROJECTION_SET& projections, const PLANE& f, int kind) : frame(f)
{
    if (kind == 3) {
        RECON_SET opposite(projections, f, 1);
        RECON_SET both(0, f);
        RECON_SET own(projections, f, 0);
        mergeByAngle(own, opposite, both);
        swapSets(*this, both);
        return;
    }
    nProj = std::max(projections.count(), 0);
    if (nProj > 0)
        contours.resize(nProj);
    for (int i = 0; i < nProj; ++i)
        projections.polygon(i, contours.data[i], kind == 1 ? 1 : 0);
    if (kind != 2)
        return;
    // Built with kind 1, so it gets no companion itself. The links set below point into its
    // contour array, which must not be resized while they are in use.
    companion = std::make_unique<RECON_SET>(projections, f, 1);
    for (int i = nProj - 1; i >= 0; --i) {
        RECON_CONTOUR& c = contours.data[i];
        const int k = companion->nearestDirection(c.sine, c.cosine);
        if (k < 0)
            continue;
        RECON_CONTOUR& other = companion->contours.data[k];
        // The remainder folds the difference across the full turn: 0.0005 and 6.2827 differ by
        // about 0.001, not 6.28, and are linked.
        double d = std::fabs(std::remainder(c.angle - other.angle, 2 * kPi));
        if (d <= 0.0017)
            c.link = &other;
    }
}

// The dot product is the cosine of the angle between the directions. As the best starts at 0,
// contours 90 degrees or more away never match, and -1 is answered when none is nearer. Empty
// contours are passed over; on a tie the lower index wins.
int RECON_SET::nearestDirection(double sine, double cosine) const
{
    int best = -1;
    double bestDot = 0;
    for (int i = 0; i < nProj; ++i) {
        const RECON_CONTOUR& c = contours.data[i];
        if (c.size < 1)
            continue;
        const double dot = c.sine * sine + c.cosine * cosine;
        if (dot > bestDot) {
            bestDot = dot;
            best = i;
        }
    }
    return best;
}

// The companion goes along with the contours because their links point into it.
void swapSets(RECON_SET& a, RECON_SET& b)
{
    SwapArrays(a.contours, b.contours);
    std::swap(a.companion, b.companion);
    std::swap(a.nProj, b.nProj);
    std::swap(a.frame, b.frame);
}

// Moves the kept contours out of a and b, which are left with emptied ones. The target must be
// neither of them, as it is resized while the pointers into both are in use; its frame is left
// alone.
void mergeByAngle(RECON_SET& a, RECON_SET& b, RECON_SET& target)
{
    std::vector<RECON_CONTOUR*> all;
    for (RECON_SET* s : {&a, &b})
        for (int i = 0; i < s->nProj; ++i)
            all.push_back(&s->contours.data[i]);
    // The sort is stable, so at exactly equal angles the contour of a comes first and is the one
    // kept.
    std::stable_sort(all.begin(), all.end(),
                     [](const RECON_CONTOUR* p, const RECON_CONTOUR* q) { return p->angle < q->angle; });
    std::vector<RECON_CONTOUR*> kept;
    // Compared with the last kept angle, not the last one seen: of 1.00000, 1.00006 and 1.00012
    // the second is dropped and the third stays.
    for (RECON_CONTOUR* c : all)
        if (kept.empty() || c->angle - kept.back()->angle >= 0.0001)
            kept.push_back(c);
    // The same test across the full turn: with 0.00002 in front and 6.28316 at the back the gap is
    // about 0.000045, so the front one goes.
    if (kept.size() > 1 && kept.back()->angle - (kept.front()->angle + 2 * kPi) > -0.0001)
        kept.erase(kept.begin());
    const int n = static_cast<int>(kept.size());
    target.contours.resize(n);
    target.nProj = n;
    for (int i = 0; i < n; ++i) {
        target.contours.data[i].moveFrom(*kept[static_cast<size_t>(i)]);
        // The links lead into a companion that is not taken over by the target.
        target.contours.data[i].link = nullptr;
    }
}
