/*
 * Turns a contour into a list holding one right-hand x per picture row, and measures how far two
 * such lists differ. CompareContourProfiles drives the work: it takes each contour's fixed-point
 * pixels, maps a floating copy of them into the holder's frame, and lets ContourRowProfile gather
 * the rows. Rows are computed from the integer pixels, while heights and x values come from the
 * mapped copy, so the two arrays must stay index for index alike. The comparison walks both lists
 * in step and relies on their being sorted by row.
 */
#include "scan/ContourProfiles.h"

#include "Geometry/base/List.h"
#include "Geometry/base/GrowableArray.h"
#include "Geometry/numeric/plane/AffineImage2D.h"
#include "Geometry/base/EdgeLoops.h"
#include "document/Contour.h"
#include "scan/ContourPlacement.h"
#include "scan/ContourStretch.h"

#include <cmath>

namespace {

// Rounds toward minus infinity, where plain division rounds toward zero. With scale 64, y = -1
// gives row -1; truncation would give 0 and merge the rows on both sides of zero.
int64_t ProfileFloorDivide(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// A reused item still carries its old key and value, so the caller must set both.
VALUE_ITEM* ProfileItem(LIST& spare)
{
    LIST_ITEM* item = spare.removeLast();
    return item ? static_cast<VALUE_ITEM*>(item) : new VALUE_ITEM;
}

// The contour's profile in the holder's frame; false when it cannot be
// made.
bool ProfileOfContour(const CONTOUR& contour, const PLANE& holder, LIST& profile, LIST& spare)
{
    PHOTO_MAPPER mapper;
    int64_t scale = 1;
    std::vector<FIXED_POINT> fixed;
    if (contour.status != 1 || !makePhotoMapper(mapper, contour) || !ContourFixedPoints(contour, scale, fixed))
        return false;
    const int n = static_cast<int>(fixed.size());
    std::vector<DEVORU2> plane(fixed.size());
    for (size_t i = 0; i < fixed.size(); ++i)
        plane[i] = DEVORU2(static_cast<double>(fixed[i].x) / static_cast<double>(scale),
                           static_cast<double>(fixed[i].y) / static_cast<double>(scale));
    // Both maps work in place and their order matters: pixels go to the contour's plane first,
    // then through its placement. The height test against the holder is valid after the second
    // step.
    photoToPlane(n, plane.data(), mapper);
    TransformPoints2D(DEVORU2_ARRAY_REF{plane.data(), static_cast<uint32_t>(n)},
                      PlaneSimilarityFromPlacement(&contour));
    ContourRowProfile(n, fixed.data(), scale, plane.data(), holder, profile, spare);
    return true;
}

double ProfileValue(const LIST_ITEM* item) { return static_cast<const VALUE_ITEM*>(item)->value; }

bool SmoothProfileRow(const LIST_ITEM* item, const LIST& profile)
{
    // An end row lacks one neighbour; leaving here also keeps the null links from being followed
    // below.
    if (item == profile.fPtr || item == profile.lPtr)
        return false;
    // The two jumps are added, not tested singly: for 5.00 between 5.04 and 4.97 the sum is 0.07
    // and the row is smooth, while 5.06 and 4.95 give 0.11 and it is not.
    const double v = ProfileValue(item);
    return std::fabs(ProfileValue(item->nextPtr) - v) + std::fabs(ProfileValue(item->prevPtr) - v) < 0.1;
}

}  // namespace

bool ContourFixedPoints(const CONTOUR& contour, int64_t& scale, std::vector<FIXED_POINT>& points)
{
    const PIXEL_CONTOUR view = contour.view();
    if (view.count <= 0)
        return false;
    scale = PIXEL_CONTOUR::fixedScale(&view);
    points.resize(static_cast<size_t>(view.count));
    for (int i = 0; i < view.count; ++i)
        PIXEL_CONTOUR::fixedPoint(&view, i, points[static_cast<size_t>(i)].x, points[static_cast<size_t>(i)].y);
    return true;
}

AFFINE2 PlaneSimilarityFromPlacement(const OBJECT* contour)
{
    CONTOUR_PLANE_TRANSFORM t;
    ContourPlaneTransform(t, contour);
    const double k = t.scale, c = t.cosine, s = t.minusSine;
    return AFFINE2{k * c, k * s, -k * s, k * c, t.shiftX, t.shiftY};
}

void ContourRowProfile(int n, const FIXED_POINT* points, int64_t scale, const DEVORU2* plane, const PLANE& holder,
                       LIST& profile, LIST& spare)
{
    const double h = holder.d + 0.03;
    if (scale <= 0)
        return;
    VALUE_ITEM* last = nullptr;
    for (int i = 0; i < n; ++i) {
        // Written as a negated comparison so that a y that is not a number is skipped as well.
        if (!(plane[i].y >= h))
            continue;
        const int64_t row = ProfileFloorDivide(points[i].y, scale);
        // Neighbouring points mostly share a row, so the current item is widened in place. An
        // outline that comes back to a row later gets a second item, which the pass after the sort
        // merges.
        if (last && last->key == row) {
            last->value = std::max(last->value, plane[i].x);
            continue;
        }
        last = ProfileItem(spare);
        last->key = static_cast<int>(row);
        last->value = plane[i].x;
        profile.addLast(last);
    }
    // Sorting puts equal rows side by side, which the merge below depends on. Items already in the
    // profile on entry are sorted and merged too.
    profile.sortByKey();
    for (LIST_ITEM* item = profile.fPtr; item && item->nextPtr;) {
        LIST_ITEM* next = item->nextPtr;
        // The walk moves on when the row changes, so a longer run collapses into its first item:
        // row 4 with 1.2, 1.5 and 1.1 ends as a single 1.5.
        if (next->key != item->key) {
            item = next;
            continue;
        }
        auto* kept = static_cast<VALUE_ITEM*>(item);
        kept->value = std::max(kept->value, ProfileValue(next));
        // removeCurrent takes out the item at cPtr, so that must be set first.
        profile.cPtr = next;
        spare.addLast(profile.removeCurrent());
    }
}

bool CompareContourProfiles(const CONTOUR& a, const CONTOUR& b, const PLANE& holder, double& difference)
{
    LIST profileA, profileB, spare;
    if (!ProfileOfContour(a, holder, profileA, spare) || !ProfileOfContour(b, holder, profileB, spare))
        return false;
    if (profileA.listSize <= 8 || profileB.listSize <= 8)
        return false;
    double sum = 0;
    uint32_t g = 0;
    const LIST_ITEM* p = profileA.fPtr;
    const LIST_ITEM* q = profileB.fPtr;
    // The side with the smaller row advances, so a row found in just one profile is passed over.
    while (p && q) {
        if (p->key < q->key) {
            p = p->nextPtr;
        } else if (q->key < p->key) {
            q = q->nextPtr;
        } else {
            if (SmoothProfileRow(p, profileA) && SmoothProfileRow(q, profileB)) {
                const double d = ProfileValue(p) - ProfileValue(q);
                sum += d * d;
                ++g;
            }
            p = p->nextPtr;
            q = q->nextPtr;
        }
    }
    // Doubling g avoids a rounded half: with profiles of 20 and 31 rows, 15 common smooth rows are
    // too few and 16 are enough. The caller's difference is left untouched on failure.
    if (2 * g < profileA.listSize || 2 * g < profileB.listSize || g == 0)
        return false;
    difference = std::sqrt(sum / g);
    return true;
}
