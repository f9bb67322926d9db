/*
 * Derives a turning angle and a pixel-to-plane map from the placement linked to a photo contour,
 * and builds ordered lists and an outlier check on them. ContourPlacement feeds both the angle and
 * the map. SortedContourAngleList orders the contours around the turn, and ContourViewList then
 * makes projected polygons of the entries that still hold a contour. DisableOutlierContours clears
 * the status that SortedContourAngleList tests, so it has to run before that list is built for its
 * rejections to count.
 */
#include "scan/ContourPlacement.h"

#include "document/Contour.h"
#include "document/FullBasis.h"
#include "mainlib/LinkList.h"
#include "scan/ContourPolyline.h"
#include "scan/ContourPrism.h"
#include "scan/ContourStretch.h"
#include "Geometry/base/Arrays.h"
#include "Device/StationState.h"
#include "mainlib/StationState.h"
#include "Photo/PhotoFrameSettings.h"
#include "Geometry/base/PolygonMeasures.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

// The scale is divided by 256 here, so code that needs the stored scale must multiply it back, as
// DisableOutlierContours does. Without a linked basis the result is a default placement with scale
// 1/256.
BASIS& ContourPlacement(BASIS& out, const OBJECT* contour)
{
    const FULL_BASIS* basis = contour ? FindLinkedFullBasis(contour) : nullptr;
    if (basis) {
        out = basis->placement;
        out.scale = basis->placement.scale / 256;
    } else {
        out = BASIS();
        out.scale = 1.0 / 256;
    }
    return out;
}

// Built from the basis's getTransform rather than its placement, with the same division by 256.
// Spin, shift and scale are copied one by one and flags end as 0 in both cases.
BASIS& ContourInverseTransform(BASIS& out, const OBJECT* contour)
{
    const FULL_BASIS* basis = contour ? FindLinkedFullBasis(contour) : nullptr;
    out = BASIS();
    if (basis) {
        BASIS t;
        basis->getTransform(&t);
        out.spin = t.spin;
        out.shift = t.shift;
        out.scale = t.scale / 256;
    } else {
        out.scale = 1.0 / 256;
    }
    out.flags = 0;
    return out;
}

// Answers radians. The rotation that stands the collected z components up on the z axis is
// combined with the inverse spin, and the angle of what remains is read. That angle carries no
// direction, so the sign of the axis's z supplies it: 0.5 stays 0.5 for a negative z and becomes
// 5.783 otherwise. A zero turn can therefore come back as a full 2 pi.
double ContourAngle(const OBJECT* contour)
{
    BASIS placement;
    ContourPlacement(placement, contour);
    const SPIN inverse = placement.spin.inverted();
    DEVORU r0, r1, r2;
    inverse.getAxes(r0, r1, r2);
    SPIN upright;
    upright.setRotation(DEVORU(r0.z, r1.z, r2.z), DEVORU(0, 0, 1));
    const SPIN turn = upright * inverse;
    const double angle = turn.angle();
    return turn.axis().z < 0 ? angle : 2 * std::numbers::pi - angle;
}

// Rotates, then scales, then shifts. The sine is kept negated: with cosine 0, minusSine 1, scale 1
// and no shift, (1, 0) goes to (0, -1).
DEVORU2 CONTOUR_PLANE_TRANSFORM::operator()(const DEVORU2& p) const
{
    const double s = -minusSine;
    return DEVORU2(scale * (p.x * cosine - p.y * s) + shiftX, scale * (p.x * s + p.y * cosine) + shiftY);
}

CONTOUR_PLANE_TRANSFORM& ContourPlaneTransform(CONTOUR_PLANE_TRANSFORM& out, const OBJECT* contour)
{
    BASIS placement;
    ContourPlacement(placement, contour);
    DEVORU r0, r1, r2;
    placement.spin.inverted().getAxes(r0, r1, r2);
    DEVORU2 direction;
    direction.setAngle(std::atan2(r1.z, r2.z), false);
    out = {placement.scale, direction.x, direction.y, r1 | placement.shift, r2 | placement.shift};
    return out;
}

namespace {

// 000.00: two decimals, at least three digits before the point.
std::string AngleText(double v)
{
    // to_chars ignores the locale, so the decimal sign is a point everywhere. 5.25 gives "005.25"
    // and 45 gives "045.00"; v must not be negative.
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 2).ptr;
    std::string text(buffer, end);
    return (v >= 100 ? "" : v >= 10 ? "0" : "00") + text;
}

class BY_CONTOUR_ANGLE final : public ITEM_ORDER {
public:
    bool inOrder(const LIST_ITEM* a, const LIST_ITEM* b) const override
    {
        return !(static_cast<const CONTOUR_ANGLE_ITEM*>(a)->angle > static_cast<const CONTOUR_ANGLE_ITEM*>(b)->angle);
    }
};

// Compares in storage order, so the same outline starting at another point counts as different.
bool SamePackedPoints(const CONTOUR& a, const CONTOUR& b)
{
    return a.points.size() == b.points.size() &&
        std::equal(a.points.begin(), a.points.end(), b.points.begin(),
                   [](const PIXEL_POINT& p, const PIXEL_POINT& q) { return p.x == q.x && p.y == q.y; });
}

}  // namespace

// Appends three angles in degrees to the old name: a, then c opposite b, then b = 90 - a, with b
// and c brought into 0..360. For a = 100, b is -10 and becomes 350, and c is 530 and becomes 170.
// A second call appends three more.
void NameContourByAngle(CONTOUR* contour)
{
    if (!contour)
        return;
    double a = ContourAngle(contour) * 57.29577951308232;
    // ContourAngle may answer a full turn for no turn; both have to read 000.00.
    if (std::fabs(a - 360) < 1e-9)
        a = 0;
    double b = 90 - a;
    if (b < 0)
        b += 360;
    double c = b + 180;
    if (c >= 360)
        c -= 360;
    const char* old = contour->getName();
    const std::string name =
        std::string(old ? old : "") + " " + AngleText(a) + "  " + AngleText(c) + "  " + AngleText(b);
    contour->setName(name.c_str());
}

// Takes contours of status 1. The item with the least name leads and the others follow by rising
// angle, wrapping round: C at 10, A at 50 and B at 200 come out as A, B, C. Among equal names the
// later input leads, since the walk runs backwards.
void SortedContourAngleList(LIST& list, const LinkList& contours)
{
    list.deleteAll();
    const LIST_ITEM* first = nullptr;
    const char* firstName = nullptr;
    for (int i = contours.getCount() - 1; i >= 0; --i) {
        OBJECT* o = contours.get(i);
        if (!IsContour(o) || static_cast<CONTOUR*>(o)->status != 1)
            continue;
        CONTOUR* c = static_cast<CONTOUR*>(o);
        auto* item = new CONTOUR_ANGLE_ITEM(c, ContourAngle(c));
        list.addLast(item);
        const char* name = c->getName() ? c->getName() : "";
        if (!first || std::strcmp(name, firstName) < 0) {
            first = item;
            firstName = name;
        }
    }
    list.sortBy(BY_CONTOUR_ANGLE());
    // Moving items from front to back keeps their cyclic order, and it ends because first is
    // itself in the list.
    while (first && list.fPtr != first)
        list.addLast(list.removeFirst());
    // Each item is compared with the contour of the item before it, also
    // when that one lost its contour to its own predecessor.
    const CONTOUR* previous = nullptr;
    for (LIST_ITEM* it = list.fPtr; it; it = it->nextPtr) {
        auto* item = static_cast<CONTOUR_ANGLE_ITEM*>(it);
        const CONTOUR* own = item->contour;
        // A duplicate keeps its item and angle but loses its contour, so readers of the list must
        // expect null.
        if (previous && SamePackedPoints(*previous, *own))
            item->contour = nullptr;
        previous = own;
    }
}

// Null for fewer than 50 points or a polygon of 3 corners or fewer; otherwise the corners are
// mapped in place into the contour's plane.
std::unique_ptr<CONTOUR_POLYGON> ProjectedContourPolygon(const CONTOUR& contour, const CONTOUR_BODY_PARAMS& params)
{
    if (contour.points.size() < 50)
        return nullptr;
    std::unique_ptr<CONTOUR_POLYGON> polygon = MakeContourPolygon(contour, params);
    if (polygon->count <= 3)
        return nullptr;
    CONTOUR_PLANE_TRANSFORM map;
    ContourPlaneTransform(map, &contour);
    for (DEVORU2& p : polygon->points)
        p = map(p);
    return polygon;
}

CONTOUR_VIEW::~CONTOUR_VIEW() = default;

// views is emptied before entries is read, so the two must be different lists. Entries without a
// contour or a usable polygon get no view, so positions in the two lists need not match.
void ContourViewList(LIST& views, const CONTOUR_BODY_PARAMS& params, const LIST& entries)
{
    views.deleteAll();
    for (LIST_ITEM* it = entries.fPtr; it; it = it->nextPtr) {
        const auto* entry = static_cast<const CONTOUR_ANGLE_ITEM*>(it);
        if (!entry->contour)
            continue;
        std::unique_ptr<CONTOUR_POLYGON> polygon = ProjectedContourPolygon(*entry->contour, params);
        if (!polygon)
            continue;
        auto* view = new CONTOUR_VIEW;
        view->polygon = std::move(polygon);
        view->contour = entry->contour;
        view->angle = entry->angle;
        view->sine = std::sin(entry->angle);
        view->cosine = std::cos(entry->angle);
        views.addLast(view);
    }
}

const char* ContourName(const OBJECT* contour) { return contour ? contour->getName() : nullptr; }

// For a null contour width and height stay untouched.
bool ContourFrameSize(const CONTOUR* contour, int& width, int& height)
{
    if (!contour)
        return false;
    width = contour->frame[2] - contour->frame[0];
    height = contour->frame[3] - contour->frame[1];
    return true;
}

double ContourCoordinateSum(const CONTOUR* contour)
{
    if (!contour)
        return 0;
    const PIXEL_CONTOUR view = contour->view();
    double sum = 0;
    for (int i = 0; i < view.count; ++i) {
        double x, y;
        if (PIXEL_CONTOUR::point(&view, i, x, y))
            sum += x + y;
    }
    return sum;
}

double ContourListCoordinateSum(const LinkList& contours)
{
    double sum = 0;
    for (int i = 0; i < contours.getCount(); ++i)
        if (IsContour(contours.get(i)))
            sum += ContourCoordinateSum(static_cast<const CONTOUR*>(contours.get(i)));
    return sum;
}

int ContourListPointCount(const LinkList& contours)
{
    int count = 0;
    for (int i = 0; i < contours.getCount(); ++i)
        if (IsContour(contours.get(i)))
            count += static_cast<int>(static_cast<const CONTOUR*>(contours.get(i))->points.size());
    return count;
}

namespace {

// 100 area / perimeter^2 of the contour's stretch beyond the plane; 0 when
// the section fails.
double SectionRoundness(const CONTOUR& contour, const PLANE& plane)
{
    // The measure does not depend on size or orientation: a circle gives about 7.96, a square
    // 6.25.
    DEVORU2_ARRAY points;
    int first = 0, last = 0, start = 0;
    if (!contourStretchBeyondPlaneMapped(contour, plane, points, first, last, start) || first >= last)
        return 0;
    const DEVORU2* p = points.data + first;
    const int n = last - first + 1;
    const double perimeter = PolygonPerimeter2D(p, n);
    return perimeter > 0 ? 100 * std::fabs(PolygonArea2D(p, n)) / (perimeter * perimeter) : 0;
}

}  // namespace

// Sets status 0 on contours whose section is clearly less round than that of their neighbours by
// angle. Candidates are first marked against adjacent values, then confirmed against a value
// interpolated between unmarked contours. With 98 usable contours or fewer nothing changes.
void DisableOutlierContours(const LinkList& objects)
{
    struct ENTRY {
        CONTOUR* contour;
        double angle, value;
        bool rejected;
    };
    std::vector<ENTRY> e;
    double angleSum = 0;
    for (int i = 0; i < objects.getCount(); ++i) {
        OBJECT* o = objects.get(i);
        if (IsContour(o) && static_cast<CONTOUR*>(o)->status != 0) {
            e.push_back({static_cast<CONTOUR*>(o), ContourAngle(o), 0, false});
            angleSum += e.back().angle;
        }
    }
    const int count = static_cast<int>(e.size());
    if (count <= 98)
        return;
    std::stable_sort(e.begin(), e.end(), [](const ENTRY& a, const ENTRY& b) { return a.angle < b.angle; });
    // A scan of about half a turn counts half its contours.
    int m = count;
    // The factor is 3 pi / 4, between the mean angle of an even full turn (pi) and of a half turn
    // (pi / 2). 400 contours over half a turn sum to about 628, below 942, so m is 200 and t is
    // 0.93 instead of 0.95.
    if (m * 2.356194490192345 > angleSum)
        m /= 2;
    const double t = m < 300 ? 0.93 : m < 600 ? 0.95 : 0.97;
    PLANE plane;
    GetHolderPlane(&plane);
    plane.d += 0.2;
    // Not below the bottom of the third photo frame, seen through the first
    // contour's placement.
    PhotoFrameSettingsRef frames;
    double pixel = 0;
    GetCameraPixelSize(&pixel, nullptr);
    if (frames.attach() && pixel > 0) {
        BASIS first;
        ContourPlacement(first, e.front().contour);
        const double f = frames.getFrame3().bottom;
        // The 256 undoes the division made in ContourPlacement.
        plane.d = std::max(plane.d, (1 - 2 * f) * first.scale * 256 / pixel + first.shift.z);
    }
    int best = 0;
    for (int i = 0; i < count; ++i) {
        e[static_cast<size_t>(i)].value = SectionRoundness(*e[static_cast<size_t>(i)].contour, plane);
        if (e[static_cast<size_t>(i)].value > e[static_cast<size_t>(best)].value)
            best = i;
    }
    // Indices wrap, so the last contour by angle neighbours the first.
    auto at = [&](int i) -> ENTRY& { return e[static_cast<size_t>(((i % count) + count) % count)]; };
    std::vector<double> working(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        working[static_cast<size_t>(i)] = e[static_cast<size_t>(i)].value;
    auto work = [&](int i) -> double& { return working[static_cast<size_t>(((i % count) + count) % count)]; };
    int rejected = 0;
    // Starts after the roundest contour and ends on it. Working values never exceed its value and
    // t is below 1, so it is never marked and the later searches find an unmarked contour.
    for (int step = 1; step <= count; ++step) {
        const int i = best + step;
        const double neighbour = std::max(work(i - 1), work(i + 1));
        if (work(i) < t * neighbour) {
            at(i).rejected = true;
            // Raising the working value lets a whole run be marked: in 6, 5, 5, 5, 6 the middle 5
            // would otherwise be compared with its equals and pass.
            work(i) = neighbour;
            ++rejected;
        }
    }
    // More than a quarter marked leaves every status as it was: of 100 contours, 25 go on and 26
    // stop here.
    if (4 * rejected > count)
        return;
    for (int i = 0; i < count; ++i) {
        if (!at(i).rejected)
            continue;
        int k = 1, p = 1;
        while (k < count && at(i - k).rejected)
            ++k;
        while (p < count && at(i + p).rejected)
            ++p;
        // The nearer unmarked contour weighs more: k = 1 with value 6 and p = 3 with value 5 give
        // (5 * 1 + 6 * 3) / 4 = 5.75. Original values are used, not the raised ones.
        const double expected = (at(i + p).value * k + at(i - k).value * p) / (k + p);
        if (t * expected > at(i).value)
            at(i).contour->status = 0;
        else
            at(i).rejected = false;
    }
}
