/*
 * Finds the 8-connected areas of marked pixels in an image or mask and follows them from one image
 * to the next. Finding halves a rectangle until each piece is all marked or all clear, then joins
 * the areas of the two halves across each seam, so an area ends up as a list of rectangles.
 * Matching pairs the areas of two lists by centroid shift and overlap of shape. The tracker chains
 * such matches into tracks and owns the latest list, because the next match and the track ends
 * point into it.
 */
#include "Geometry/AreaLists.h"

#include "Geometry/numeric/streams/StdioStream.h"
#include "Geometry/numeric/streams/TextStream.h"

#include <algorithm>
#include <vector>

namespace {

// ---- Finding ------------------------------------------------------------------------------

int Start(const AREA_RECT& r, int axis)
{
    return axis == 1 ? r.start1 : r.start2;
}

int Length(const AREA_RECT& r, int axis)
{
    return axis == 1 ? r.length1 : r.length2;
}

AREA_RECT* Rect(LIST_ITEM* item)
{
    return static_cast<AREA_RECT*>(item);
}

AREA* Area(LIST_ITEM* item)
{
    return static_cast<AREA*>(item);
}

// An area taking part in a join, with its rectangles that end just before
// the seam and those that start at it: only these can touch across it.
struct JOIN_AREA {
    // Null once the area has been merged into another or handed to the result; such entries are
    // skipped.
    AREA* area;
    std::vector<AREA_RECT*> ends;
    std::vector<AREA_RECT*> starts;
};

JOIN_AREA MakeJoinArea(AREA* area, int seam, int axis)
{
    JOIN_AREA j{area, {}, {}};
    for (LIST_ITEM* it = area->fPtr; it; it = it->nextPtr) {
        AREA_RECT* r = Rect(it);
        if (Start(*r, axis) + Length(*r, axis) == seam)
            j.ends.push_back(r);
        else if (Start(*r, axis) == seam)
            j.starts.push_back(r);
    }
    return j;
}

// A rectangle of a ending at the seam and one of b starting at it that
// overlap or meet corner to corner along the other axis, so that areas
// are 8-connected; the first such pair.
bool Touch(int axis, const JOIN_AREA& a, const JOIN_AREA& b, AREA_RECT*& ra, AREA_RECT*& rb)
{
    // Maps axis 1 to 2 and 2 to 1.
    const int other = 3 - axis;
    // The >= lets corners count: a span at 0 with length 3 touches one starting at 3 (0 + 3 >= 3),
    // but not one starting at 4.
    for (AREA_RECT* x : a.ends)
        for (AREA_RECT* y : b.starts)
            if (Start(*x, other) + Length(*x, other) >= Start(*y, other) &&
                Start(*y, other) + Length(*y, other) >= Start(*x, other)) {
                ra = x;
                rb = y;
                return true;
            }
    return false;
}

// b joins a and is deleted; touching rectangles of the same span along the
// other axis become one, which then crosses the seam.
void Merge(int axis, JOIN_AREA& a, JOIN_AREA& b, AREA_RECT* ra, AREA_RECT* rb)
{
    a.area->sum1 += b.area->sum1;
    a.area->sum2 += b.area->sum2;
    a.area->pixels += b.area->pixels;
    const int other = 3 - axis;
    // The joined rectangle no longer ends at the seam and rb goes away, so both leave the seam
    // lists. No contact is lost: the two cover the same span, so another rectangle touching one of
    // them across the seam adjoins the other on its own side and is already in the same area.
    if (Start(*ra, other) == Start(*rb, other) && Length(*ra, other) == Length(*rb, other)) {
        (axis == 1 ? ra->length1 : ra->length2) += Length(*rb, axis);
        std::erase(a.ends, ra);
        std::erase(b.starts, rb);
        b.area->deleteItem(rb);
    }
    a.ends.insert(a.ends.end(), b.ends.begin(), b.ends.end());
    a.starts.insert(a.starts.end(), b.starts.begin(), b.starts.end());
    // The rectangles must move out before the delete, so that a takes them over and only the
    // emptied area goes.
    b.area->moveAllToEnd(*a.area);
    delete b.area;
    b.area = nullptr;
}

// x joins the first live candidate (by index, from the list `touchable`
// of those with rectangles at the seam, in list order) after `after` that
// touches it; otherwise it goes into the result.
void JoinOrInsert(JOIN_AREA& x, std::vector<JOIN_AREA>& candidates, const std::vector<std::size_t>& touchable,
                  std::size_t after, std::vector<AREA*>& result, int axis)
{
    AREA_RECT* ra = nullptr;
    AREA_RECT* rb = nullptr;
    // A join needs a rectangle of x that starts at the seam; without one, x is complete as far as
    // this seam goes.
    if (!x.starts.empty())
        for (std::size_t i : touchable) {
            JOIN_AREA& c = candidates[i];
            if (i >= after && c.area && Touch(axis, c, x, ra, rb)) {
                Merge(axis, c, x, ra, rb);
                return;
            }
        }
    result.push_back(x.area);
    x.area = nullptr;
}

// The areas of two halves split at the seam, joined into one list; both
// lists are used up. The list is ordered as if each area had been inserted
// in turn before the first one of a count not smaller.
AREA_LIST* Join(AREA_LIST* first, AREA_LIST* second, int seam, int axis)
{
    std::vector<JOIN_AREA> firsts;
    firsts.reserve(first->listSize);
    std::vector<std::size_t> touchable;
    // Taking the areas out one by one leaves the list empty, so deleting it below does not touch
    // them.
    while (first->listSize) {
        firsts.push_back(MakeJoinArea(Area(first->removeFirst()), seam, axis));
        if (!firsts.back().ends.empty())
            touchable.push_back(firsts.size() - 1);
    }
    std::vector<AREA*> inserted;
    // Each second-half area joins the lowest-indexed first-half area it touches, so others it
    // touches have a higher index and the second pass need only look from i + 1. For a U whose
    // base lies in the second half, the base joins arm 0; arm 0, now holding the base's starts,
    // then joins arm 1, which goes into the result.
    while (second->listSize) {
        JOIN_AREA b = MakeJoinArea(Area(second->removeFirst()), seam, axis);
        JoinOrInsert(b, firsts, touchable, 0, inserted, axis);
    }
    // First-half areas joined through a second-half area absorbed above.
    for (std::size_t i = 0; i < firsts.size(); ++i)
        if (firsts[i].area)
            JoinOrInsert(firsts[i], firsts, touchable, i + 1, inserted, axis);
    delete first;
    delete second;
    // Later insertions go before earlier ones of the same count.
    std::reverse(inserted.begin(), inserted.end());
    // The sort must be stable to keep the reversed order among equal counts: A(5), B(3), C(5)
    // reversed is C, B, A and sorts to B, C, A.
    std::stable_sort(inserted.begin(), inserted.end(), [](const AREA* a, const AREA* b) { return a->pixels < b->pixels; });
    auto* result = new AREA_LIST;
    for (AREA* area : inserted)
        result->addLast(area);
    return result;
}

// The areas of the marked pixels of the rectangle, which the call takes
// over. marked(a1, a2) tells a pixel by its axis-1 and axis-2 coordinates.
template <class Marked>
AREA_LIST* FindIn(const Marked& marked, AREA_RECT* r)
{
    // The scan stops as soon as both kinds are seen, since the rectangle must then be split. An
    // empty rectangle shows neither kind and gives null like a clear one.
    bool seenMarked = false;
    bool seenClear = false;
    for (int a1 = r->start1; a1 < r->start1 + r->length1 && !(seenMarked && seenClear); ++a1)
        for (int a2 = r->start2; a2 < r->start2 + r->length2; ++a2) {
            (marked(a1, a2) ? seenMarked : seenClear) = true;
            if (seenMarked && seenClear)
                break;
        }
    if (!seenMarked) {
        delete r;
        return nullptr;
    }
    if (!seenClear) {
        // Sums over a full rectangle have a closed form. With start1 10, length1 4 and length2 3,
        // n is 12 and sum1 is 120 + 12 * 3 / 2 = 138, which equals 3 * (10 + 11 + 12 + 13). The
        // halving is exact because length1 * (length1 - 1) is even.
        const int64_t n = static_cast<int64_t>(r->length1) * r->length2;
        auto* area = new AREA;
        area->sum1 = n * r->start1 + n * (r->length1 - 1) / 2;
        area->sum2 = n * r->start2 + n * (r->length2 - 1) / 2;
        area->pixels = static_cast<int>(n);
        area->addLast(r);
        auto* list = new AREA_LIST;
        list->addLast(area);
        return list;
    }
    AREA_RECT* r1;
    AREA_RECT* r2;
    int seam;
    int axis;
    // The longer side is halved, axis 2 on a tie. A single pixel is never mixed, so the longer
    // side is at least 2 here and both halves are non-empty: length 5 gives 2 and 3.
    if (r->length2 < r->length1) {
        const int h = r->length1 / 2;
        r1 = new AREA_RECT(r->start1, r->start2, h, r->length2);
        r2 = new AREA_RECT(r->start1 + h, r->start2, r->length1 - h, r->length2);
        seam = r->start1 + h;
        axis = 1;
    } else {
        const int h = r->length2 / 2;
        r1 = new AREA_RECT(r->start1, r->start2, r->length1, h);
        r2 = new AREA_RECT(r->start1, r->start2 + h, r->length1, r->length2 - h);
        seam = r->start2 + h;
        axis = 2;
    }
    delete r;
    AREA_LIST* a = FindIn(marked, r1);
    AREA_LIST* b = FindIn(marked, r2);
    // A half without areas needs no join; the other's list is passed on as it is, null included.
    if (!a)
        return b;
    if (!b)
        return a;
    return Join(a, b, seam, axis);
}

void DefaultMargins(int* left, int* top, int* right, int* bottom)
{
    *left = *top = *right = *bottom = 5;
}

FRAME_MARGIN_SOURCE gMarginSource = &DefaultMargins;

}  // namespace

AREA_LIST* FindAreas(const uint8_t* image, AREA_RECT* rect)
{
    if (!rect)
        return nullptr;
    return FindIn([image](int row, int column) { return image[row * AREA_IMAGE_SIDE + column] == 0; }, rect);
}

AREA_LIST* FindMaskAreas(const uint32_t* mask, const AREA_RECT& rect, int stride)
{
    // FindIn deletes or keeps the rectangle it gets, so the caller's one is copied.
    auto* copy = new AREA_RECT(rect.start1, rect.start2, rect.length1, rect.length2);
    // Here axis 1 is x, while in FindAreas axis 1 is the row. The index is widened to 64 bits
    // before multiplying.
    return FindIn([mask, stride](int x, int y) { return mask[static_cast<int64_t>(y) * stride + x] != 0; }, copy);
}

void SetFrameMarginSource(FRAME_MARGIN_SOURCE source)
{
    // A null source restores the default margins. The setting is shared by all later
    // FindImageAreas calls.
    gMarginSource = source ? source : &DefaultMargins;
}

AREA_LIST* FindImageAreas(uint8_t* image, int threshold)
{
    int left, top, right, bottom;
    gMarginSource(&left, &top, &right, &bottom);
    const auto clamp = [](int m) { return std::clamp(m, 0, AREA_IMAGE_SIDE); };
    left = clamp(left);
    top = clamp(top);
    right = clamp(right);
    bottom = clamp(bottom);
    const int rows = AREA_IMAGE_SIDE - top - bottom;
    const int columns = AREA_IMAGE_SIDE - left - right;
    // Each margin is clamped by itself, but two opposite ones can still add up to the whole side
    // or more, which leaves nothing to search.
    if (rows <= 0 || columns <= 0)
        return nullptr;
    for (int r = top; r < top + rows; ++r)
        for (int c = left; c < left + columns; ++c) {
            uint8_t& p = image[r * AREA_IMAGE_SIDE + c];
            // Overwrites the image inside the margins. FindAreas takes 0 as marked, so with
            // threshold 50 a pixel of 50 becomes 0 and counts, while 49 becomes 1 and does not.
            p = p < threshold ? 1 : 0;
        }
    AREA_LIST* list = FindAreas(image, new AREA_RECT(top, left, rows, columns));
    if (!list)
        return nullptr;
    for (LIST_ITEM* it = list->fPtr; it; it = it->nextPtr) {
        AREA* a = Area(it);
        // The exact centroids must be taken before the sums are divided. From here on sum1 and
        // sum2 hold whole-pixel centroids, which is what matching compares. An area has at least
        // one pixel, so the division is defined.
        a->centroid1 = static_cast<double>(a->sum1) / a->pixels;
        a->centroid2 = static_cast<double>(a->sum2) / a->pixels;
        a->sum1 /= a->pixels;
        a->sum2 /= a->pixels;
    }
    return list;
}

AREA_LIST* FindMaskAreaList(const uint32_t* mask, int x0, int y0, int width, int height, int offsetX, int offsetY,
                            int stride)
{
    AREA_LIST* list = FindMaskAreas(mask, AREA_RECT(x0, y0, width, height), stride);
    if (!list)
        return nullptr;
    for (LIST_ITEM* it = list->fPtr; it; it = it->nextPtr) {
        AREA* a = Area(it);
        a->centroid1 = offsetX + static_cast<double>(a->sum1) / a->pixels;
        a->centroid2 = offsetY + static_cast<double>(a->sum2) / a->pixels;
        // Drops the fraction: with offsetX 100, sum1 138 and 12 pixels, centroid1 is 111.5 and
        // sum1 becomes 111.
        a->sum1 = static_cast<int64_t>(a->centroid1);
        a->sum2 = static_cast<int64_t>(a->centroid2);
        if (offsetX != 0 || offsetY != 0)
            for (LIST_ITEM* r = a->fPtr; r; r = r->nextPtr) {
                Rect(r)->start1 += offsetX;
                Rect(r)->start2 += offsetY;
            }
    }
    return list;
}

AREA_LIST* CopyAreaList(const AREA_LIST* list)
{
    if (!list)
        return nullptr;
    // A deep copy: areas and rectangles are new, so either list can be deleted without harming the
    // other.
    auto* copy = new AREA_LIST;
    for (LIST_ITEM* it = list->fPtr; it; it = it->nextPtr) {
        const AREA* a = Area(it);
        auto* b = new AREA;
        b->sum1 = a->sum1;
        b->sum2 = a->sum2;
        b->pixels = a->pixels;
        b->centroid1 = a->centroid1;
        b->centroid2 = a->centroid2;
        for (LIST_ITEM* r = a->fPtr; r; r = r->nextPtr) {
            const AREA_RECT* x = Rect(r);
            b->addLast(new AREA_RECT(x->start1, x->start2, x->length1, x->length2));
        }
        copy->addLast(b);
    }
    return copy;
}

void DeleteAreaList(AREA_LIST* list)
{
    delete list;
}

double AreaShapeDistance(const AREA& a, const AREA& b)
{
    // Expects sum1 and sum2 to hold centroids already, not raw sums. b is shifted by the
    // difference so that both centroids coincide and only shape and size are compared.
    const int64_t d1 = a.sum1 - b.sum1;
    const int64_t d2 = a.sum2 - b.sum2;
    int64_t overlap = 0;
    for (LIST_ITEM* i = a.fPtr; i; i = i->nextPtr) {
        const AREA_RECT* x = Rect(i);
        for (LIST_ITEM* j = b.fPtr; j; j = j->nextPtr) {
            const AREA_RECT* y = Rect(j);
            const int64_t o1 = std::min<int64_t>(x->start1 + x->length1, y->start1 + d1 + y->length1) -
                               std::max<int64_t>(x->start1, y->start1 + d1);
            const int64_t o2 = std::min<int64_t>(x->start2 + x->length2, y->start2 + d2 + y->length2) -
                               std::max<int64_t>(x->start2, y->start2 + d2);
            // Both sides must be checked, as two negative gaps would multiply to a positive
            // overlap.
            if (o1 > 0 && o2 > 0)
                overlap += o1 * o2;
        }
    }
    const double total = static_cast<double>(a.pixels) + b.pixels;
    if (total <= 0)
        return 1;
    // The share of pixels not covered by the other area: 0 for equal shapes, 1 for no overlap. Two
    // areas of 10 pixels overlapping in 8 give (20 - 16) / 20 = 0.2.
    return (total - 2.0 * static_cast<double>(overlap)) / total;
}

LIST* MatchAreas(const AREA_LIST* earlier, const AREA_LIST* later, int maxShift1, int maxShift2, int maxPixels,
                 double maxDistance)
{
    if (!earlier || !later || earlier->listSize == 0 || later->listSize == 0)
        return nullptr;
    // Each earlier area picks its closest later one independently, so two may pick the same. When
    // none fits, the answer is an empty list, not null.
    auto* matches = new LIST;
    int number = 0;
    for (LIST_ITEM* i = earlier->fPtr; i; i = i->nextPtr) {
        AREA* a = Area(i);
        if (a->pixels > maxPixels)
            continue;
        AREA* found = nullptr;
        double best = 0;
        for (LIST_ITEM* j = later->fPtr; j; j = j->nextPtr) {
            AREA* b = Area(j);
            if (b->pixels > maxPixels)
                continue;
            if (std::llabs(a->sum1 - b->sum1) > maxShift1 || std::llabs(a->sum2 - b->sum2) > maxShift2)
                continue;
            const double d = AreaShapeDistance(*a, *b);
            // The test d < 1 demands some overlap even if maxDistance is 1 or more. On equal
            // distances the first later area stays.
            if (d <= maxDistance && d < 1 && (!found || d < best)) {
                found = b;
                best = d;
            }
        }
        if (found)
            matches->addLast(new AREA_MATCH(++number, a, found));
    }
    return matches;
}

// ---- Tracking -----------------------------------------------------------------------------

class AREA_TRACKER::SNAPSHOT : public LIST_ITEM {
public:
    // Copies the geometry because a track outlives the lists its areas came from.
    explicit SNAPSHOT(AREA* source) : area(source), pixels(source->pixels)
    {
        centroid1 = source->centroid1;
        centroid2 = source->centroid2;
        rects.reserve(source->listSize);
        for (LIST_ITEM* r = source->fPtr; r; r = r->nextPtr) {
            const AREA_RECT* x = Rect(r);
            rects.push_back({x->start1, x->start2, x->length1, x->length2});
        }
    }
    AREA* area;  // the area it was taken from while that is the last list's; else null
    std::vector<AREA_RECT_RECORD> rects;
    double centroid1 = 0;
    double centroid2 = 0;
    int pixels;
};

class AREA_TRACKER::TRACK : public LIST {
public:
    SNAPSHOT* last() const { return static_cast<SNAPSHOT*>(lPtr); }
    void append(AREA* area)
    {
        // The older snapshot lets go of its area, whose list is soon deleted by add(); only the
        // newest snapshot keeps a pointer.
        if (last())
            last()->area = nullptr;
        addLast(new SNAPSHOT(area));
    }
    int number = 0;
};

AREA_TRACKER::~AREA_TRACKER()
{
    DeleteAreaList(previous_);
}

void AREA_TRACKER::reset()
{
    DeleteAreaList(previous_);
    previous_ = nullptr;
    started_ = false;
    tracks_.deleteAll();
}

bool AREA_TRACKER::add(AREA_LIST* list, double maxDistance, int maxShift1, int maxShift2, int maxPixels)
{
    // The first list is only stored, since a match needs two. The tracker takes over every list it
    // is given.
    if (!started_) {
        started_ = true;
        previous_ = list;
        return list != nullptr;
    }
    if (!list)
        return false;
    // The matches point into both lists, so they must be used up before the previous list is
    // deleted below.
    LIST* matches = MatchAreas(previous_, list, maxShift1, maxShift2, maxPixels, maxDistance);
    // Tracks begin only with the second list. If none are left after an add, prune has left the
    // stored list empty, and an empty earlier list yields no matches until reset().
    if (tracks_.listSize == 0) {
        if (matches)
            for (LIST_ITEM* it = matches->fPtr; it; it = it->nextPtr) {
                auto* m = static_cast<AREA_MATCH*>(it);
                auto* track = new TRACK;
                track->append(m->earlier);
                track->append(m->later);
                track->number = static_cast<int>(tracks_.listSize) + 1;
                tracks_.addLast(track);
            }
    } else {
        extend(matches);
    }
    delete matches;
    prune(list);
    DeleteAreaList(previous_);
    previous_ = list;
    return true;
}

void AREA_TRACKER::extend(LIST* matches)
{
    // No match at all ends every track.
    if (!matches || matches->listSize == 0) {
        tracks_.deleteAll();
        return;
    }
    int number = 0;
    for (LIST_ITEM* it = tracks_.fPtr; it;) {
        auto* track = static_cast<TRACK*>(it);
        // Step on first, as the track may be deleted below.
        it = it->nextPtr;
        // Found by pointer, which works because the newest snapshot refers to an area in the list
        // that was matched as the earlier one.
        const AREA* area = track->last()->area;
        AREA_MATCH* found = nullptr;
        for (LIST_ITEM* m = matches->fPtr; m && !found; m = m->nextPtr)
            if (static_cast<AREA_MATCH*>(m)->earlier == area)
                found = static_cast<AREA_MATCH*>(m);
        if (found) {
            track->append(found->later);
            // Surviving tracks are renumbered without gaps: if the second of three ends, the third
            // becomes 2.
            track->number = ++number;
        } else {
            tracks_.deleteItem(track);
        }
    }
}

void AREA_TRACKER::prune(AREA_LIST* current)
{
    if (current->listSize == 0)
        return;
    // Areas that no track ends in are dropped, so the next match starts only from tracked ones.
    // This has to run after the tracks were extended, when their newest snapshots point into the
    // current list.
    if (tracks_.listSize == 0) {
        current->deleteAll();
        return;
    }
    for (LIST_ITEM* it = current->fPtr; it;) {
        LIST_ITEM* area = it;
        it = it->nextPtr;
        bool tracked = false;
        for (LIST_ITEM* t = tracks_.fPtr; t && !tracked; t = t->nextPtr)
            tracked = static_cast<TRACK*>(t)->last()->area == area;
        if (!tracked)
            current->deleteItem(area);
    }
}

int AREA_TRACKER::exportTracks(std::vector<AREA_TRACK_OUT>& out)
{
    out.clear();
    for (LIST_ITEM* t = tracks_.fPtr; t; t = t->nextPtr) {
        auto* track = static_cast<TRACK*>(t);
        AREA_TRACK_OUT records;
        records.reserve(track->listSize);
        for (LIST_ITEM* s = track->fPtr; s; s = s->nextPtr) {
            auto* snapshot = static_cast<SNAPSHOT*>(s);
            // The rectangles are moved out, not copied, so a second export would give the same
            // centroids and pixel counts with empty rectangle lists.
            records.push_back({std::move(snapshot->rects), snapshot->centroid1, snapshot->centroid2, snapshot->pixels});
            snapshot->rects.clear();
        }
        out.push_back(std::move(records));
    }
    return static_cast<int>(out.size());
}

bool AREA_SERIES::first(int threshold)
{
    ++images_;
    tracker_.reset();
    // The limits are zero because the first list after a reset is not matched against anything.
    return tracker_.add(FindImageAreas(buffer_.data(), threshold), 0, 0, 0, 0);
}

bool AREA_SERIES::next(int threshold, double maxDistance, int maxShift2, int maxShift1, int maxPixels)
{
    ++images_;
    AREA_LIST* current = FindImageAreas(buffer_.data(), threshold);
    // An image without areas leaves the tracker as it was, so the tracks up to the image before
    // can still be exported.
    if (!current)
        return false;
    // The two shifts change places: this method takes maxShift2 first, add() takes maxShift1
    // first.
    return tracker_.add(current, maxDistance, maxShift1, maxShift2, maxPixels);
}

int TrackAreasFromSource(std::vector<AREA_TRACK_OUT>& out, const AREA_TRACK_PARAMS& params, AREA_IMAGE_SOURCE fill,
                         void* context)
{
    out.clear();
    AREA_SERIES series;
    if (!fill(series.buffer(), context, 0))
        return 0;
    // The series ends when the source has no more images or one shows no areas; what was tracked
    // until then is exported. A single image gives no track.
    if (series.first(params.threshold))
        for (int index = 1; fill(series.buffer(), context, index); ++index)
            if (!series.next(params.threshold, params.maxDistance, params.maxShift2, params.maxShift1,
                             params.maxPixels))
                break;
    return series.exportTracks(out);
}

namespace {

struct FILE_SERIES {
    int argc;
    const char* const* argv;
};

int FillFromFile(uint8_t* buffer, void* context, int index)
{
    const auto* files = static_cast<const FILE_SERIES*>(context);
    // Only every second argument is a path: index 0, 1, 2 reads argv 0, 2, 4. The doubling is done
    // in 64 bits so that it cannot overflow.
    const int64_t entry = 2 * static_cast<int64_t>(index);
    if (entry >= files->argc || !files->argv[entry])
        return 0;
    const char* path = files->argv[entry];
    STDIO_STREAM file(path, "rb");
    // A file shorter than a full image counts as unreadable and ends the series.
    if (!file.isOpen() || file.read(buffer, 1, AREA_IMAGE_BYTES) != static_cast<uint32_t>(AREA_IMAGE_BYTES)) {
        TerminalTextOut << "Cannot read the image file " << path << endl;
        return 0;
    }
    return 1;
}

}  // namespace

int TrackAreasFromFiles(std::vector<AREA_TRACK_OUT>& out, int threshold, double maxDistance, int maxShift2,
                        int maxShift1, int maxPixels, int argc, const char* const* argv)
{
    // With a null argv the count becomes 0, so the first fill already answers 0 and no tracks
    // result.
    FILE_SERIES files{argv ? argc : 0, argv};
    return TrackAreasFromSource(out, {threshold, maxDistance, maxShift2, maxShift1, maxPixels}, &FillFromFile, &files);
}
