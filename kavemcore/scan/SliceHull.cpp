/*
 * Narrows convex polygons, one per picture row, by the sight lines that touch the stone's
 * contours, and uses them to choose which views are worth having. SliceHullProcess::step drives
 * it: two views a quarter turn apart come first, then findWidestGap names the corner that sticks
 * out most, ViewAngleForLine gives the angle that looks along its chord, and the contour received
 * there clips every slice. It stops when no corner exceeds the threshold. The widest corner is
 * remembered as pointers into the edge lists, so whatever changes the edges has to clear them.
 */
#include "scan/SliceHull.h"

#include "Geometry/numeric/streams/TextStream.h"
#include "document/Contour.h"
#include "mainlib/LinkList.h"
#include "mainlib/StationSettings.h"
#include "scan/ContourPlacement.h"
#include "scan/ContourStretch.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>

namespace {

// Half side of the square each slice starts from; it has to be far larger than any stone.
constexpr double kSliceHalfSide = 1e6;
constexpr double kSliceTurn = 2 * std::numbers::pi;

// Signed distance from the line when its normal has unit length. ClipSlice removes the positive
// side.
double SliceLineValue(const LINE2& line, const DEVORU2& p)
{
    return line.normal.x * p.x + line.normal.y * p.y + line.c;
}

// The direction of the normal in steps of 2^-20 radian. A full turn is about 6.59 million, well
// within int; normal (0, 1) gives 1647099.
int SliceEdgeKey(const LINE2& line) { return static_cast<int>(PolarAngle(line.normal.x, line.normal.y) * 1048576.0); }

// theta shifted by whole turns into [reference, reference + 2 pi).
double SliceTurnFrom(double theta, double reference)
{
    double t = std::fmod(theta - reference, kSliceTurn);
    // fmod keeps the sign of its first argument: theta = 1 with reference = 2 leaves -1, which
    // becomes 5.283 and so 7.283 in the end.
    if (t < 0)
        t += kSliceTurn;
    return reference + t;
}

void SliceContourAbsent() { TerminalTextOut << "Contour is absent" << endl; }

}  // namespace

// Expects a unit vector. It uses whichever of acos and asin has the smaller argument, because both
// lose precision near 1 and -1. For (-0.8, -0.6) asin gives -0.644, and pi minus that is 3.785.
// The clamps absorb rounding just past 1.
double PolarAngle(double x, double y)
{
    x = std::clamp(x, -1.0, 1.0);
    y = std::clamp(y, -1.0, 1.0);
    if (std::fabs(y) >= std::fabs(x)) {
        const double a = std::acos(x);
        return y < 0 ? kSliceTurn - a : a;
    }
    double a = std::asin(y);
    if (x < 0)
        a = std::numbers::pi - a;
    else if (a < 0)
        a += kSliceTurn;
    return a;
}

// Finds where the line meets the circle of radius R on which the camera moves: from there it is
// seen end on. The view angle runs against the polar angle, as in requestContour, and the first
// one at or after reference is returned. With normal (1, 0), c = -3 and R = 5 the points are (3,
// 4) and (3, -4), and reference 0 gives 0.927.
double ViewAngleForLine(const LINE2& line, double R, double reference)
{
    const double a = line.normal.x, b = line.normal.y, c = line.c;
    const double D = R * R - c * c;
    // A line that misses the circle, or input that is not finite, gives back reference.
    if (!(D >= 0) || !std::isfinite(D) || !std::isfinite(reference))
        return reference;
    const double s = std::sqrt(D);
    DEVORU2 P[2] = {DEVORU2(-c * a - s * b, s * a - c * b), DEVORU2(-c * a + s * b, -c * b - s * a)};
    double best = 0;
    for (int i = 0; i < 2; ++i) {
        const double length = abs(P[i]);
        if (!(length > 0))
            return reference;
        const double theta = SliceTurnFrom(kSliceTurn - PolarAngle(P[i].x / length, P[i].y / length), reference);
        best = i == 0 ? theta : std::min(best, theta);
    }
    return best;
}

HullSlice::HullSlice(int r) : row(r)
{
    // The edges run counterclockwise. Their key -1 sorts before the key of any clipping line and
    // marks them as belonging to the start square.
    const double h = kSliceHalfSide;
    edges.addLast(new HullEdge(DEVORU2(h, h), DEVORU2(-h, h), -1));
    edges.addLast(new HullEdge(DEVORU2(-h, h), DEVORU2(-h, -h), -1));
    edges.addLast(new HullEdge(DEVORU2(-h, -h), DEVORU2(h, -h), -1));
    edges.addLast(new HullEdge(DEVORU2(h, -h), DEVORU2(h, h), -1));
}

// Keeps the part of the convex polygon where the line's value is not positive. Edges outside
// shrink to a point, edges that cross are shortened, and a new edge N along the line closes the
// opening. The list stays sorted by key, which is also the order round the polygon.
void ClipSlice(HullSlice& slice, const LINE2& line)
{
    const double a = line.normal.x, b = line.normal.y;
    HullEdge* N = nullptr;
    for (LIST_ITEM* item = slice.edges.fPtr; item; item = item->nextPtr) {
        auto* E = static_cast<HullEdge*>(item);
        if (E->degenerate())
            continue;
        const double m = SliceLineValue(line, E->start), o = SliceLineValue(line, E->end);
        if (m <= 0 && o <= 0)
            continue;
        if (m >= 0 && o >= 0) {
            // Collapsed, not deleted: the edge keeps its place in the list, and later clips pass
            // over it.
            E->start = E->end;
            continue;
        }
        // Weights come from the opposite ends: m = 2 and o = -6 give 0.75 of start and 0.25 of
        // end.
        const DEVORU2 P = E->start * (o / (o - m)) + E->end * (m / (m - o));
        if (m > o)
            E->start = P;
        else
            E->end = P;
        if (!N) {
            // The first crossing makes N a point and the next one stretches it. The tests order
            // the two along (-b, a), so N runs counterclockwise like its neighbours.
            N = new HullEdge(P, P, 0);
        } else if ((N->start.x - P.x) * b - (N->start.y - P.y) * a < 0) {
            N->start = P;
        } else if (b * (N->end.x - P.x) - a * (N->end.y - P.y) > 0) {
            N->end = P;
        }
    }
    // A line that cuts nothing still leaves a zero-length edge under its key.
    if (!N)
        N = new HullEdge(DEVORU2(0, 0), DEVORU2(0, 0), 0);
    N->key = SliceEdgeKey(line);
    LIST_ITEM* after = slice.edges.fPtr;
    // Equal keys are passed, so the newer of two parallel edges comes second.
    while (after && after->key <= N->key)
        after = after->nextPtr;
    if (after) {
        slice.edges.cPtr = after;
        slice.edges.insertBefore(N);
    } else {
        slice.edges.addLast(N);
    }
}

bool ContourRowExtent(const CONTOUR& contour, int row, double& xMin, double& xMax)
{
    const PIXEL_CONTOUR view = contour.view();
    bool found = false;
    for (int i = 0; i < view.count; ++i) {
        if (view.points[i].y != row)
            continue;
        double x, y;
        PIXEL_CONTOUR::point(&view, i, x, y);
        // The point read back may have left the pixel's row; such points do not count. On false
        // xMin and xMax are not set.
        if (y != row)
            continue;
        if (!found) {
            xMin = xMax = x;
            found = true;
        } else {
            xMin = std::min(xMin, x);
            xMax = std::max(xMax, x);
        }
    }
    return found;
}

bool ContourColumnExtent(const CONTOUR& contour, int column, double& yMin, double& yMax)
{
    const PIXEL_CONTOUR view = contour.view();
    bool found = false;
    for (int i = 0; i < view.count; ++i) {
        if (view.points[i].x != column)
            continue;
        double x, y;
        PIXEL_CONTOUR::point(&view, i, x, y);
        // The first point found sets both ends; without one the outputs stay as they were.
        yMin = found ? std::min(yMin, y) : y;
        yMax = found ? std::max(yMax, y) : y;
        found = true;
    }
    return found;
}

// Builds the two sight lines from the camera through the leftmost and rightmost contour points of
// the row, in the plane of the slice. Their normals point away from each other, so clipping by
// both keeps the wedge between them.
bool ContourRowLines(const CONTOUR& contour, int row, LINE2& first, LINE2& second)
{
    PHOTO_MAPPER mapper;
    BASIS view;
    ContourPlacement(view, &contour);
    if (!makePhotoMapper(mapper, contour) || !(view.scale != 0) || !std::isfinite(view.scale))
        return false;
    double xMin = 0, xMax = 0;
    if (!ContourRowExtent(contour, row, xMin, xMax)) {
        // The contour does not reach this row, so there is no stone here: x <= 0 and -x <= 0
        // together squeeze the slice to zero width.
        first = LINE2(DEVORU2(1, 0), 0);
        second = LINE2(DEVORU2(-1, 0), 0);
        return true;
    }
    CAMERA_FRAME frame;
    InitCameraFrame(frame);
    const CONTOUR_CORRECTION correction = GetContourCorrection();
    const double s = view.scale;
    const DEVORU o = frame.origin;
    // Picture positions are divided by s because the view multiplies by its scale.
    auto picture = [&](double x) {
        return DEVORU(o.x / s, (x - mapper.cx) * mapper.kx + correction.shiftX + o.y / s,
                      (mapper.cx - row) * mapper.ky + correction.shiftY + o.z / s);
    };
    const DEVORU A = view(picture(xMin)), B = view(picture(xMax));
    const DEVORU F = view((o + frame.axis * frame.distance) * (1 / s));
    DEVORU2 m(A.x - F.x, A.y - F.y), n(B.x - F.x, B.y - F.y);
    const double lm = abs(m), ln = abs(n);
    // A camera that coincides with a contour point in this plane gives no direction.
    if (!(lm > 0) || !(ln > 0) || !std::isfinite(lm) || !std::isfinite(ln))
        return false;
    m = m * (1 / lm);
    n = n * (1 / ln);
    first = LINE2(DEVORU2(-m.y, m.x), -(-m.y * A.x + m.x * A.y));
    second = LINE2(DEVORU2(n.y, -n.x), -(n.y * B.x - n.x * B.y));
    return true;
}

SliceHull::SliceHull(int count, const int* rows)
{
    for (int i = 0; rows && i < count; ++i)
        slices.addLast(new HullSlice(rows[i]));
}

SliceHull* MakeSliceHull(int count, const int* rows) { return new (std::nothrow) SliceHull(count, rows); }

bool SliceHull::findWidestGap(LINE2& chord, double& gap)
{
    // gap is input as well as output: a corner has to beat the value passed in, and without one
    // both chord and gap stay unchanged.
    widestSlice_ = nullptr;
    widestPrev_ = widestEdge_ = nullptr;
    for (LIST_ITEM* s = slices.fPtr; s; s = s->nextPtr) {
        auto* slice = static_cast<HullSlice*>(s);
        // Starting from the last edge closes the ring, so the corner at the list's front is
        // examined too.
        auto* prev = static_cast<HullEdge*>(slice->edges.lPtr);
        for (LIST_ITEM* item = slice->edges.fPtr; item; item = item->nextPtr) {
            auto* cur = static_cast<HullEdge*>(item);
            // A zero-length edge between two real ones keeps their corner out of the search;
            // hideWidestVertex relies on this.
            if (!prev->degenerate() && !cur->degenerate() && prev != cur) {
                DEVORU2 d = cur->end - prev->start;
                const double length = abs(d);
                if (length > 0) {
                    d = d * (1 / length);
                    // Distance of the corner from the chord that would cut it off. Edges (0,
                    // 0)-(4, 0) and (4, 0)-(4, 3) give d = (0.8, 0.6) and g = 2.4.
                    const double g = (cur->start.x - cur->end.x) * d.y - (cur->start.y - cur->end.y) * d.x;
                    if (g > gap) {
                        gap = g;
                        chord = LINE2(DEVORU2(d.y, -d.x), d.x * cur->end.y - d.y * cur->end.x);
                        widestSlice_ = slice;
                        widestPrev_ = prev;
                        widestEdge_ = cur;
                    }
                }
            }
            prev = cur;
        }
    }
    return widestEdge_ != nullptr;
}

bool SliceHull::widestVertex(DEVORU2& vertex) const
{
    // Valid between a successful findWidestGap and the next change to the slices.
    if (!widestEdge_)
        return false;
    vertex = widestEdge_->start;
    return true;
}

bool SliceHull::hideWidestVertex()
{
    if (!widestEdge_)
        return false;
    LIST& edges = widestSlice_->edges;
    // A point edge at the corner makes findWidestGap pass it by. It takes the key of the edge
    // before it, so the list stays sorted; if the corner is at the list's front, that edge is the
    // last one and the new one goes to the end.
    auto* hide = new HullEdge(widestEdge_->start, widestEdge_->start, widestPrev_->key);
    if (widestEdge_ == edges.fPtr) {
        edges.addLast(hide);
    } else {
        edges.cPtr = widestEdge_;
        edges.insertBefore(hide);
    }
    widestSlice_ = nullptr;
    widestPrev_ = widestEdge_ = nullptr;
    return true;
}

void SliceHull::addContour(const CONTOUR& contour)
{
    widestSlice_ = nullptr;
    widestPrev_ = widestEdge_ = nullptr;
    for (LIST_ITEM* s = slices.fPtr; s; s = s->nextPtr) {
        auto* slice = static_cast<HullSlice*>(s);
        LINE2 first, second;
        if (!ContourRowLines(contour, slice->row, first, second))
            continue;
        ClipSlice(*slice, first);
        ClipSlice(*slice, second);
        // Drops at most one collapsed edge of the start square per contour. Left in the ring, it
        // would hide the corner between its neighbours.
        auto* front = static_cast<HullEdge*>(slice->edges.fPtr);
        if (front && front->key < 0 && front->degenerate())
            slice->edges.deleteItem(front);
    }
}

void SliceHull::clipAll(const LINE2& line)
{
    widestSlice_ = nullptr;
    widestPrev_ = widestEdge_ = nullptr;
    for (LIST_ITEM* s = slices.fPtr; s; s = s->nextPtr)
        ClipSlice(*static_cast<HullSlice*>(s), line);
}

StoredContourSource::StoredContourSource(const LinkList* contours) : contourSet(contours)
{
    InitCameraFrame(cameraFrame);
}

void StoredContourSource::requestContour(CONTOUR** result, int* status, double angle)
{
    CONTOUR* best = nullptr;
    // Starting at 0 rules out cameras on the far side, so there may be no answer at all.
    double bestW = 0;
    const double c = std::cos(angle), s = std::sin(angle);
    const int n = contourSet ? contourSet->getCount() : 0;
    for (int i = 0; i < n; ++i) {
        OBJECT* object = contourSet->get(i);
        if (!IsContour(object))
            continue;
        auto* contour = static_cast<CONTOUR*>(object);
        if (contour->status != 1)
            continue;
        BASIS view;
        ContourPlacement(view, contour);
        if (!(view.scale != 0))
            continue;
        const DEVORU P = view((cameraFrame.origin + cameraFrame.axis * cameraFrame.distance) * (1 / view.scale));
        // How far the camera reaches along the direction (cos, -sin) of the wanted angle; the
        // largest value is the closest view when the cameras are equally far away.
        const double w = P.x * c - P.y * s;
        if (w > bestW) {
            bestW = w;
            best = contour;
        }
    }
    *result = best;
    // Status 2 tells the caller that this answer was given before, 1 that it is new.
    for (const LIST_ITEM* item = used.fPtr; item; item = item->nextPtr)
        if (static_cast<const LIST_POINTER_ITEM*>(item)->pointer == best) {
            *status = 2;
            return;
        }
    used.addLast(new LIST_POINTER_ITEM(best));
    *status = 1;
}

SliceHullProcess::~SliceHullProcess() = default;

// The first call places the request, later ones wait while status is 0 and ignore their angle. The
// source writes into the members result and status, possibly after requestContour has returned, so
// the process has to outlive a pending request.
bool SliceHullProcess::requested(double angle)
{
    if (!pending) {
        result = nullptr;
        status = 0;
        pending = 1;
        source->requestContour(&result, &status, angle);
    }
    if (status == 0)
        return false;
    pending = 0;
    return true;
}

// Needs a result that is not null. The contour clips the slices even if accepted already holds it.
void SliceHullProcess::takeContour()
{
    slices->addContour(*result);
    for (int i = 0; i < accepted->getCount(); ++i)
        if (accepted->get(i) == result)
            return;
    accepted->add(result);
}

// Does one piece of work and returns 1 once finished, else 0. States 1 and 2 fetch the two opening
// views, the next one refines corner by corner, and 4 ends the run.
int SliceHullProcess::step()
{
    if (stopRequested || state == 4) {
        closeOutput();
        return 1;
    }
    if (state == 1 || state == 2) {
        if (!requested(state == 1 ? startAngle : startAngle + std::numbers::pi / 2))
            return 0;
        if (result)
            takeContour();
        else
            SliceContourAbsent();
        // Moves on even when no contour came, so a missing view does not stall the process.
        state += 1;
        return 0;
    }
    // Skipped while a request is pending, so the answer is applied to the corner it was asked for.
    if (!pending) {
        gap = 0;
        if (!slices->findWidestGap(chord, gap) || gap <= threshold) {
            state = 4;
            return 0;
        }
        nextAngle = ViewAngleForLine(chord, cameraFrame.distance, startAngle);
    }
    if (!requested(nextAngle))
        return 0;
    if (!result)
        SliceContourAbsent();
    // A missing or repeated contour cannot improve this corner. Hiding it lets the search go on to
    // the next one instead of asking for the same view again.
    if (result && status != 2)
        takeContour();
    else
        slices->hideWidestVertex();
    return 0;
}

SliceHullProcess* MakeSliceHullProcess(int rowCount, const int* rows, ContourSource* source, double startAngle,
                                       double threshold, LinkList* accepted)
{
    if (!source || !accepted || !std::isfinite(startAngle) || !std::isfinite(threshold))
        return nullptr;
    auto* process = new (std::nothrow) SliceHullProcess;
    if (!process)
        return nullptr;
    process->slices.reset(MakeSliceHull(rowCount, rows));
    if (!process->slices) {
        delete process;
        return nullptr;
    }
    process->threshold = threshold;
    process->startAngle = startAngle;
    InitCameraFrame(process->cameraFrame);
    // source and accepted are borrowed and have to outlive the process; the slices belong to it.
    process->source = source;
    process->accepted = accepted;
    return process;
}

std::vector<int> ContourLevelRows(const CONTOUR& contour, int levelCount, const double* levels)
{
    std::vector<int> rows;
    if (contour.points.empty())
        return rows;
    int yMin = contour.points[0].y, yMax = yMin;
    for (const PIXEL_POINT& p : contour.points) {
        yMin = std::min(yMin, static_cast<int>(p.y));
        yMax = std::max(yMax, static_cast<int>(p.y));
    }
    for (int i = 0; levels && i < levelCount; ++i) {
        const double v = levels[i];
        // Level 0 is the largest y, level 1 the smallest: rows 100 to 300 at level 0.25 give 250.
        // The negated test below also turns NaN into yMin before the cast to int.
        double r = std::trunc(yMax * (1 - v) + yMin * v);
        if (!(r > yMin))
            r = yMin;
        if (r > yMax)
            r = yMax;
        rows.push_back(static_cast<int>(r));
    }
    return rows;
}

// The rows come from the first contour, which therefore has to exist and have points. The slices
// are discarded at the end; what the caller gets is the list of accepted contours.
bool BuildSliceHullFromContours(const LinkList* contours, double threshold, int levelCount, const double* levels,
                                LinkList& accepted)
{
    OBJECT* object = contours && contours->getCount() > 0 ? contours->get(0) : nullptr;
    if (!IsContour(object) || static_cast<const CONTOUR*>(object)->points.empty())
        return false;
    const std::vector<int> rows = ContourLevelRows(*static_cast<const CONTOUR*>(object), levelCount, levels);
    StoredContourSource source(contours);
    SliceHullProcess* process =
        MakeSliceHullProcess(static_cast<int>(rows.size()), rows.data(), &source, 0.0, threshold, &accepted);
    if (!process)
        return false;
    // Spinning without a pause works because StoredContourSource sets a status before it returns.
    while (process->step() != 1) {
    }
    delete process;
    return true;
}
