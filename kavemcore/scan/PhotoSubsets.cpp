/*
 * Chooses a limited number of photos from a rotation series by moving list items from photos to
 * chosen, so an item sits in one list at a time. SelectPhotoSubset runs the whole path: fold the
 * angles, measure the silhouettes, choose, then hand out the contours. The choice goes in stages
 * that share the two lists: sharp area minima first, then the smallest silhouette, then an even
 * grid of angles, and a farthest-first fill when the grid does not work out. The area profile is
 * read as a curve with a period of pi, so the photos must arrive sorted by folded angle.
 */
#include "scan/PhotoSubsets.h"

#include "Geometry/base/PolygonMeasures.h"
#include "document/Contour.h"
#include "mainlib/LinkList.h"
#include "scan/ContourPlacement.h"
#include "scan/ContourPolyline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double PI = std::numbers::pi;

using ITEM = CONTOUR_ANGLE_ITEM;

// Empties the list first, so the caller can delete or reorder the items without walking a list
// that changes under it. The caller then owns them.
std::vector<ITEM*> TakeAll(LIST& list)
{
    std::vector<ITEM*> items;
    while (list.fPtr)
        items.push_back(static_cast<ITEM*>(list.removeFirst()));
    return items;
}

// Moves item out of photos to the end of chosen.
void Choose(LIST& photos, LIST& chosen, LIST_ITEM* item)
{
    photos.cPtr = item;
    photos.moveCurrentToEnd(chosen);
}

bool Holds(const LIST& list, const LIST_ITEM* item) { return list.contains(item); }

// The folded distance from angle to the closest chosen photo; 1e300 when nothing is chosen yet,
// which compares as farther than any real distance.
double NearestChosen(const LIST& chosen, double angle)
{
    double best = 1e300;
    for (const LIST_ITEM* c = chosen.fPtr; c; c = c->nextPtr)
        best = std::min(best, FoldedAngleDistance(static_cast<const ITEM*>(c)->angle, angle));
    return best;
}

// One photo with a usable area. The photo pointer stays in use while items move between lists, so
// an entry may name a photo that has already been chosen.
struct PROFILE_ENTRY {
    double angle;
    double area;
    ITEM* photo;
};

// Sharp minima of the area profile (count / 2 at most), chosen.
void ChooseMinima(LIST& photos, LIST& chosen, const std::vector<PROFILE_ENTRY>& profile, double largest, unsigned count,
                  double minimumDepth)
{
    const int n = static_cast<int>(profile.size());
    // Too few points for slopes that mean anything. It also keeps out the short series that
    // FoldPhotoAngles leaves unfolded, for which a period of pi would not hold.
    if (n < 10)
        return;
    std::vector<double> s(n);
    auto th = [&](int k) { return profile[k].angle; };
    auto A = [&](int k) { return profile[k].area; };
    // Central differences around the ring. The neighbour across the seam lies half a turn away,
    // hence + PI: angles 0.1 and 3.04 give 0.1 - 3.04 + 3.1416 = 0.20, not -2.94.
    s[0] = (A(1) - A(n - 1)) / (th(1) - th(n - 1) + PI);
    for (int k = 1; k + 1 < n; ++k)
        s[k] = (A(k + 1) - A(k - 1)) / (th(k + 1) - th(k - 1));
    s[n - 1] = (A(0) - A(n - 2)) / (th(0) - th(n - 2) + PI);
    // Sharpness is the jump in slope, area per radian, so the limit grows with the largest area:
    // 50 with a minimumDepth of 0.4 asks for a jump of 20.
    const double threshold = largest * minimumDepth;
    struct CANDIDATE {
        int k;
        double sharpness;
    };
    std::vector<CANDIDATE> found;
    for (int k = 0; k < n; ++k) {
        // The minimum is sought between k and k + 1. The slopes are taken one photo further out on
        // both sides, because the central differences at k and k + 1 reach across the corner and
        // blur it.
        const double before = s[(k - 1 + n) % n], after = s[(k + 2) % n];
        if (!(before < 0 && after > 0))
            continue;
        const double u = after - before;
        if (!(u >= threshold))
            continue;
        if (found.empty()) {
            found.push_back({k, u});
        } else if (k > found.back().k + 3) {
            // Beyond the last candidate, but perhaps close to the first one across the seam: with
            // n = 200, a first k of 1 and a new k of 199 are 1 + 200 - 199 = 2 steps apart, so
            // they count as one minimum and the sharper stays.
            if (found.front().k + n - k > 3)
                found.push_back({k, u});
            else if (u > found.front().sharpness)
                found.front() = {k, u};
        } else if (u > found.back().sharpness) {
            // Within three photos of the last candidate it is the same minimum; only the sharper
            // of the two is kept.
            found.back() = {k, u};
        }
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const CANDIDATE& a, const CANDIDATE& b) { return a.sharpness < b.sharpness; });
    const size_t keep = count / 2;
    // The sort is ascending, so the blunt candidates are dropped from the front. A count of 1
    // keeps none.
    if (found.size() > keep)
        found.erase(found.begin(), found.end() - static_cast<std::ptrdiff_t>(keep));
    for (const CANDIDATE& c : found) {
        const int k = c.k, next = (k + 1) % n;
        const double sk = s[(k - 1 + n) % n], sn = s[(k + 2) % n];
        const double thNext = th(next) + (next == 0 ? PI : 0);
        // Where the falling line through photo k meets the rising line through the next photo.
        // With angles 0 and 0.1, equal areas and slopes -2 and 1 they meet at 0.1 / 3 = 0.033, so
        // photo k is the nearer and is taken; a tie goes to the next photo.
        const double meet = (thNext * sn - th(k) * sk + A(k) - A(next)) / (sn - sk);
        ITEM* photo = std::fabs(thNext - meet) <= std::fabs(th(k) - meet) ? profile[next].photo : profile[k].photo;
        // Two neighbouring candidates can settle on the same photo; the second must not move it
        // again.
        if (Holds(photos, photo))
            Choose(photos, chosen, photo);
    }
}

// The even spread from the smallest silhouette's angle; false when it
// chose nothing.
bool ChooseEvenSpread(LIST& photos, LIST& chosen, unsigned count, double start)
{
    const double step = PI / count;
    // Collects the grid photos apart from chosen, so that a failed attempt can be undone by moving
    // them back.
    LIST trial;
    for (unsigned i = 0; i < count; ++i) {
        double target = i * step + start;
        // start lies below pi and i * step does too, so one subtraction is enough.
        if (target >= PI)
            target -= PI;
        // A photo chosen earlier already covers this grid angle. The start itself is normally such
        // a case, as the smallest silhouette has been chosen by then.
        if (NearestChosen(chosen, target) <= 1e-5)
            continue;
        ITEM* nearest = nullptr;
        double best = 1e300;
        for (LIST_ITEM* p = photos.fPtr; p; p = p->nextPtr) {
            const double d = FoldedAngleDistance(static_cast<ITEM*>(p)->angle, target);
            if (d < best)
                best = d, nearest = static_cast<ITEM*>(p);
        }
        // The grid counts only if a photo sits on each open target. One miss returns the collected
        // photos, at the end of the list, and leaves trial empty, which the test below the loop
        // answers with false.
        if (!nearest || best > 1e-5) {
            trial.moveAllToEnd(photos);
            break;
        }
        Choose(photos, trial, nearest);
    }
    if (!trial.fPtr)
        return false;
    const unsigned total = chosen.listSize + trial.listSize;
    // One photo too many: a count of 4 with the smallest silhouette and one minimum off the grid
    // gives 2 + 3 = 5. The grid photo closest to a chosen one adds least and goes back. With two
    // minima off the grid it would be 3 + 3 = 6, and the spread is abandoned.
    if (total == count + 1 && chosen.fPtr) {
        LIST_ITEM* back = nullptr;
        double best = 1e300;
        for (LIST_ITEM* t = trial.fPtr; t; t = t->nextPtr) {
            const double d = NearestChosen(chosen, static_cast<ITEM*>(t)->angle);
            if (d < best)
                best = d, back = t;
        }
        Choose(trial, photos, back);
    } else if (total != count) {
        trial.moveAllToEnd(photos);
        return false;
    }
    trial.moveAllToEnd(chosen);
    return true;
}

void ChooseFarthest(LIST& photos, LIST& chosen, unsigned count)
{
    // Keeps each remaining photo's distance to its closest chosen one, so a round needs only a
    // comparison with the newest choice. With 0 chosen and 0.5, 1.0 and 1.5 left, 1.5 goes first;
    // then 0.5 and 1.0 both stand at 0.5 and the earlier one wins.
    std::vector<std::pair<ITEM*, double>> left;
    for (LIST_ITEM* p = photos.fPtr; p; p = p->nextPtr)
        left.emplace_back(static_cast<ITEM*>(p), NearestChosen(chosen, static_cast<ITEM*>(p)->angle));
    while (chosen.listSize < count && !left.empty()) {
        size_t best = 0;
        for (size_t i = 1; i < left.size(); ++i)
            if (left[i].second > left[best].second)
                best = i;
        ITEM* photo = left[best].first;
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(best));
        Choose(photos, chosen, photo);
        for (auto& [p, d] : left)
            d = std::min(d, FoldedAngleDistance(p->angle, photo->angle));
    }
}

}  // namespace

double FoldedAngleDistance(double a, double b)
{
    // Views half a turn apart count as equal, so the distance is at most pi / 2: 0.1 and 3.0
    // differ by 2.9, which folds to 0.24.
    const double d = std::fabs(a - b);
    return d > PI / 2 ? PI - d : d;
}

void FoldPhotoAngles(LIST& photos, const LinkList& contours)
{
    SortedContourAngleList(photos, contours);
    std::vector<ITEM*> items;
    for (ITEM* item : TakeAll(photos))
        if (item->contour)
            items.push_back(item);
        else
            delete item;
    if (items.size() > 8) {
        std::stable_sort(items.begin(), items.end(), [](const ITEM* a, const ITEM* b) { return a->angle < b->angle; });
        // An angle a rounding error short of the full turn is the start of the turn; it becomes 0
        // and moves to the front to keep the order.
        if (items.back()->angle > 2 * PI - 1e-9) {
            items.back()->angle = 0;
            std::rotate(items.begin(), items.end() - 1, items.end());
        }
        std::vector<ITEM*> folded;
        while (!items.empty() && items.back()->angle > PI - 1e-9) {
            items.back()->angle -= PI;
            // Taken from the back and put in at the front, so folded stays ascending.
            folded.insert(folded.begin(), items.back());
            items.pop_back();
        }
        for (ITEM* f : folded) {
            // The photo of the first half turn wins over its mirror view: 3.6416 folds to 0.5 and
            // is deleted when 0.5 is there already.
            const bool twin = std::any_of(items.begin(), items.end(),
                                          [&](const ITEM* i) { return std::fabs(i->angle - f->angle) <= 1e-5; });
            if (twin) {
                delete f;
                continue;
            }
            items.insert(std::upper_bound(items.begin(), items.end(), f,
                                          [](const ITEM* a, const ITEM* b) { return a->angle < b->angle; }),
                         f);
        }
    }
    for (ITEM* item : items)
        photos.addLast(item);
}

LIST_ITEM* PhotoToGiveBack(const LIST& chosen, double smallestAngle)
{
    LIST_ITEM* found = nullptr;
    double best = 9.0;
    for (LIST_ITEM* c = chosen.fPtr; c; c = c->nextPtr) {
        const double d = FoldedAngleDistance(static_cast<ITEM*>(c)->angle, smallestAngle);
        if (d > best)
            best = d, found = c;
    }
    return found;
}

void SelectPhotosByArea(LIST& photos, const std::vector<double>& areas, unsigned count, double minimumDepth,
                        LIST& chosen)
{
    chosen.deleteAll();
    if (count == 0)
        return;
    if (count >= photos.listSize) {
        photos.moveAllToEnd(chosen);
        return;
    }
    std::vector<PROFILE_ENTRY> profile;
    double largest = 0, smallestArea = 1e300;
    ITEM* smallest = nullptr;
    size_t i = 0;
    for (LIST_ITEM* p = photos.fPtr; p; p = p->nextPtr, ++i) {
        // A list of areas shorter than the photos counts as NaN for the rest, so those photos stay
        // selectable by angle alone.
        const double area = i < areas.size() ? areas[i] : NAN;
        if (std::isnan(area))
            continue;
        ITEM* photo = static_cast<ITEM*>(p);
        profile.push_back({photo->angle, area, photo});
        largest = std::max(largest, area);
        if (area < smallestArea)
            smallestArea = area, smallest = photo;
    }
    ChooseMinima(photos, chosen, profile, largest, count, minimumDepth);
    // The smallest silhouette may itself have been one of the sharp minima and then has left
    // photos already.
    if (smallest && Holds(photos, smallest)) {
        if (chosen.listSize < count) {
            Choose(photos, chosen, smallest);
        } else if (LIST_ITEM* back = PhotoToGiveBack(chosen, smallest->angle)) {
            Choose(chosen, photos, back);
            Choose(photos, chosen, smallest);
        }
    }
    if (chosen.listSize < count && ChooseEvenSpread(photos, chosen, count, smallest ? smallest->angle : 0))
        return;
    ChooseFarthest(photos, chosen, count);
}

void SelectPhotos(LIST& photos, unsigned count, double minimumDepth, LIST& chosen, const PLANE* holderPlane)
{
    std::vector<double> areas;
    // Building polygons is the costly part, so it is skipped when nothing or everything will be
    // taken. Each item needs a contour here; FoldPhotoAngles has removed those without one.
    if (count > 0 && count < photos.listSize) {
        CONTOUR_BODY_PARAMS params;
        params.tolerance = 0.01;
        params.endTolerance = 0.1;
        params.windowBottom = KEY_UNSET;  // the contour's own
        params.holderPlane = holderPlane;
        for (LIST_ITEM* p = photos.fPtr; p; p = p->nextPtr) {
            CONTOUR_POLYGON polygon;
            BuildContourPolygon(polygon, *static_cast<ITEM*>(p)->contour, params);
            // The silhouette's size whichever way the contour runs.
            areas.push_back(polygon.count > 2 ? std::fabs(PolygonArea2D(polygon.points.data(), polygon.count)) : NAN);
        }
    }
    SelectPhotosByArea(photos, areas, count, minimumDepth, chosen);
}

void SelectPhotoSubset(const LinkList& contours, int count, double minimumDepth, LinkList& chosen,
                       const PLANE* holderPlane)
{
    LIST photos, picked;
    FoldPhotoAngles(photos, contours);
    // A negative count becomes 0 and chooses nothing, instead of wrapping to a huge unsigned
    // number that would take all photos.
    SelectPhotos(photos, count > 0 ? static_cast<unsigned>(count) : 0u, minimumDepth, picked, holderPlane);
    chosen.clear();
    for (LIST_ITEM* p = picked.fPtr; p; p = p->nextPtr)
        chosen.add(static_cast<ITEM*>(p)->contour);
}
