/*
 * Traces the outline between object and background pixels inside a window of an image and stores
 * it as rounded points plus one fraction byte per point. March steps an object/background pixel
 * pair along the boundary, and the crossing between the two pixels is interpolated.
 * TraceImageContour starts from the window border and falls back to joining border-to-border
 * pieces, FindSimilarLoops collects loops lying wholly inside the window, and FieldContour marches
 * over an unrounded field in 1/32 steps. The contour tracers finish in StoreTracedPoints, which
 * can clear valid but does not set it, so they set it beforehand.
 */
#include "Geometry/ImageTracer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// C++ division truncates toward zero, so a nonzero remainder with operands of opposite sign needs
// one step down: -1 / 16 gives 0 and becomes -1. Points left of or above the origin depend on this
// to round the same way as the others.
int FloorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return static_cast<int>(q);
}

// The remainder takes the sign of a, so negative coordinates are shifted up by m: -3 with m = 16
// gives 13. This matches FloorDiv, since -3 = -1 * 16 + 13.
int PositiveMod(int64_t a, int m)
{
    int r = static_cast<int>(a % m);
    return r < 0 ? r + m : r;
}

// A pair of 4-neighbours: a, object; b, background.
struct PAIR {
    int ax, ay, bx, by;
    bool operator==(const PAIR& o) const { return ax == o.ax && ay == o.ay && bx == o.bx && by == o.by; }
};

struct POINT16 {
    int32_t x, y;
    bool operator==(const POINT16& o) const { return x == o.x && y == o.y; }
};

// The result is in sixteenths of a pixel, measured from the object pixel towards its background
// neighbour. With a = (2,3), b = (3,3) and a crossing of 5 the point is (37,48). One coordinate is
// a multiple of 16 because a and b share a row or a column.
POINT16 PairPoint(const IMAGE_WINDOW& w, const PAIR& s)
{
    const int c = w.crossing(s.ax, s.ay, s.bx, s.by);
    return {16 * s.ax + c * (s.bx - s.ax), 16 * s.ay + c * (s.by - s.ay)};
}

// One marching step: the next point, and the pair moved on. R and Q are
// reported for tracers that must stay inside the window.
POINT16 March(const IMAGE_WINDOW& w, PAIR& s, bool* leftWindow = nullptr)
{
    // (vx, vy) is the a-to-b direction turned a quarter, and it is the way the march advances.
    // With b to the left of a it is (0,1), so the march goes down the image; Q is then the pixel
    // below b and R the pixel below a.
    const int dx = s.bx - s.ax, dy = s.by - s.ay;
    const int vx = dy, vy = -dx;
    const int qx = s.bx + vx, qy = s.by + vy;
    const int rx = s.ax + vx, ry = s.ay + vy;
    // The flag is raised but not cleared here, so one variable can gather the answer over a whole
    // loop. The object pixel a needs no test, as an object pixel lies in the window.
    if (leftWindow && (!w.inside(qx, qy) || !w.inside(rx, ry) || !w.inside(s.bx, s.by)))
        *leftWindow = true;
    POINT16 p;
    // Q is tested before R, so when a and Q are object but R is not, the pair moves to Q and the
    // two diagonal object pixels stay on one outline. If Q is background, the pair either moves on
    // to R and Q or pivots on a to face R.
    if (!w.isObject(qx, qy)) {
        if (!w.isObject(rx, ry)) {
            const int c = w.crossing(s.ax, s.ay, rx, ry);
            p = {16 * s.ax + c * vx, 16 * s.ay + c * vy};
            s = {s.ax, s.ay, rx, ry};
        } else {
            const int c = w.crossing(rx, ry, qx, qy);
            p = {16 * rx + c * dx, 16 * ry + c * dy};
            s = {rx, ry, qx, qy};
        }
    } else {
        // This case measures from the background pixel b, while PairPoint would measure the same
        // pair from the object side. Both round halves up, so they can differ by one: with pixel
        // minus threshold at -3 and 29, the object side gives 2 and the background side 15, which
        // is 1 from the object.
        const int c = w.crossing(s.bx, s.by, qx, qy);
        p = {16 * s.bx + c * vx, 16 * s.by + c * vy};
        s = {qx, qy, s.bx, s.by};
    }
    return p;
}

// Enough steps for any loop of the block: each pair is met once.
int64_t StepLimit(const IMAGE_WINDOW& w)
{
    // Four directions per pixel, with one extra pixel around the block for pairs reaching outside
    // it, plus some slack. A 10 by 10 window allows 4 * 12 * 12 + 16 = 592 steps. The widening to
    // 64 bits comes before the products so that large windows do not overflow.
    return 4 * (static_cast<int64_t>(w.xmax - w.xmin) + 2) * (static_cast<int64_t>(w.ymax - w.ymin) + 2) + 16;
}

// Marching steps from the pair until the point returns to the start (or
// the pair does, when the crossing rounding leaves the point a little
// off: the last edge then ends at the start). False when the step limit
// is reached.
bool MarchLoop(const IMAGE_WINDOW& w, PAIR s, CONTOUR_EDGE_LIST& edges, bool* leftWindow = nullptr)
{
    // s is a copy, so the caller's pair does not move. When the limit is hit, the edges made so
    // far remain in the list and the caller has to discard them.
    const PAIR startPair = s;
    const POINT16 start = PairPoint(w, s);
    POINT16 p0 = start;
    const int64_t limit = StepLimit(w);
    for (int64_t i = 0; i < limit; ++i) {
        POINT16 p1 = March(w, s, leftWindow);
        const bool back = s == startPair;
        if (back)
            p1 = start;
        edges.insertAfter(new CONTOUR_EDGE(p0.x, p0.y, p1.x, p1.y));
        if (p1 == start)
            return true;
        p0 = p1;
    }
    return false;
}

int64_t SquaredLength(const CONTOUR_EDGE* e)
{
    const int64_t dx = e->endX - e->startX, dy = e->endY - e->startY;
    return dx * dx + dy * dy;
}

// The comparison is strict, so the earliest of equally long edges is chosen. Squared lengths give
// the same order as lengths without a square root, and an empty list is left alone.
void LongestFirst(CONTOUR_EDGE_LIST& edges)
{
    CONTOUR_EDGE* best = edges.firstEdge();
    for (CONTOUR_EDGE* e = best; e; e = CONTOUR_EDGE_LIST::nextEdge(e))
        if (SquaredLength(e) > SquaredLength(best))
            best = e;
    if (best)
        edges.rotateToFirst(best);
}

// Writing just the end of each edge is enough for a closed loop, where the last edge ends at the
// start of the first. Coordinates are in sixteenths, hence the 4 bits passed on.
void StoreEdgeEnds(TRACED_CONTOUR& result, const CONTOUR_EDGE_LIST& edges, int offsetX, int offsetY)
{
    std::vector<int32_t> xy;
    xy.reserve(static_cast<size_t>(edges.listSize) * 2);
    for (CONTOUR_EDGE* e = edges.firstEdge(); e; e = CONTOUR_EDGE_LIST::nextEdge(e)) {
        xy.push_back(e->endX);
        xy.push_back(e->endY);
    }
    // Tested on the unsigned list size before the cast to int below, so an oversized loop becomes
    // an invalid, empty result and not a truncated one.
    if (edges.listSize > static_cast<uint32_t>(TRACED_POINT_LIMIT)) {
        result.valid = 0;
        result.points.clear();
        result.fractions.clear();
        return;
    }
    StoreTracedPoints(result, static_cast<int>(edges.listSize), xy.data(), offsetX, offsetY, 4);
}

// The border lines of the joined method, in sixteenths.
struct BORDER {
    // The lines run through the centres of the outermost pixels, not along their outer edges: xmin
    // = 0 and xmax = 10 give x0 = 0 and x1 = 144.
    int x0, x1, y0, y1;

    explicit BORDER(const IMAGE_WINDOW& w) : x0(16 * w.xmin), x1(16 * (w.xmax - 1)), y0(16 * w.ymin), y1(16 * (w.ymax - 1)) {}
    bool onLine(int x, int y) const { return x == x0 || x == x1 || y == y0 || y == y1; }
    int64_t perimeter() const { return 2 * (static_cast<int64_t>(x1 - x0) + (y1 - y0)); }
    // The place along the border: down the left side, right along the
    // bottom, up the right side, left along the top.
    int64_t place(int x, int y) const
    {
        // The point must satisfy onLine, since whatever fails the first three tests is taken to be
        // on the top. Neighbouring sides agree at their shared corner, for instance h at bottom
        // left from either formula. The top-left corner yields 0 and not the full perimeter
        // because the left side is tested first.
        const int64_t w = x1 - x0, h = y1 - y0;
        if (x == x0)
            return y - y0;
        if (y == y1)
            return h + (x - x0);
        if (x == x1)
            return h + w + (y1 - y);
        return 2 * h + w + (x1 - x);
    }
};

CONTOUR_EDGE_LIST* Piece(LIST_ITEM* item)
{
    return static_cast<CONTOUR_EDGE_LIST*>(item);
}

// Step 2 of the joined method: pieces along a flagged side that a longer
// stretch of the neighbours' ends spans are dropped.
void DropSidePieces(LIST& pieces, const BORDER& b, const CONTOUR_MARGINS& m)
{
    // The follower is read before the item may be deleted. At least two pieces are required
    // because the neighbours are looked up around the ring; with two, the previous and the next
    // piece are the same one. Neighbours are looked up afresh on each pass, so a dropped piece no
    // longer counts.
    LIST_ITEM* item = pieces.fPtr;
    while (item && pieces.listSize >= 2) {
        LIST_ITEM* following = item->nextPtr;
        CONTOUR_EDGE_LIST* piece = Piece(item);
        const CONTOUR_EDGE* first = piece->firstEdge();
        const CONTOUR_EDGE* last = piece->lastEdge();
        const CONTOUR_EDGE_LIST* prev = Piece(item->prevPtr ? item->prevPtr : pieces.lPtr);
        const CONTOUR_EDGE_LIST* next = Piece(item->nextPtr ? item->nextPtr : pieces.fPtr);
        const int sx = first->startX, sy = first->startY, ex = last->endX, ey = last->endY;
        const int px = prev->lastEdge()->endX, py = prev->lastEdge()->endY;
        const int nx = next->firstEdge()->startX, ny = next->firstEdge()->startY;
        bool drop = false;
        // A piece qualifies when it starts and ends on the flagged side and the neighbouring ends
        // touch that side too. Spans are signed along the direction of BORDER::place, which is
        // leftwards on top: start 480 and end 320 span 160, so with px = 640 and nx = 240,
        // spanning 400, the piece is dropped. Equal spans keep it.
        if (m.optionTop && sy == b.y0 && ey == b.y0)
            drop = py == b.y0 && ny == b.y0 && sx - ex < px - nx;
        else if (m.optionBottom && sy == b.y1 && ey == b.y1)
            drop = py == b.y1 && ny == b.y1 && ex - sx < nx - px;
        else if (m.optionLeft && sx == b.x0 && ex == b.x0)
            drop = px == b.x0 && nx == b.x0 && ey - sy < ny - py;
        else if (m.optionRight && sx == b.x1 && ex == b.x1)
            drop = px == b.x1 && nx == b.x1 && sy - ey < py - ny;
        if (drop)
            pieces.deleteItem(item);
        item = following;
    }
}

// Leaves no points behind with an invalid result; the frame stays as SetTracedFrame wrote it.
void Fail(TRACED_CONTOUR& result)
{
    result.valid = 0;
    result.points.clear();
    result.fractions.clear();
}

}  // namespace

// ---------------------------------------------------------------------------

IMAGE_WINDOW::IMAGE_WINDOW(const uint8_t* pixels, int w, int h, int left, int right, int top, int bottom,
                           CONTOUR_THRESHOLD* t)
    : width(w), height(h), rows(pixels), threshold(t)
{
    // Without usable pixels the constructor stops here and the bounds keep the values from their
    // declaration.
    if (!pixels || w <= 0 || h <= 0)
        return;
    // xmax and ymax are exclusive and are clamped to no less than xmin and ymin, so margins that
    // overlap give an empty window, not a reversed one: width 100, left 70, right 60 gives 70 to
    // 70. The 64-bit subtraction keeps a very negative margin from overflowing.
    xmin = std::clamp(left, 0, w);
    xmax = static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(w) - right, xmin, w));
    ymin = std::clamp(top, 0, h);
    ymax = static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(h) - bottom, ymin, h));
}

// A pixel value of -1 means there is no pixel to classify, which counts as background, and the
// threshold is then not asked. A value equal to its threshold is object.
bool IMAGE_WINDOW::isObject(int x, int y) const
{
    const int v = pixel(x, y);
    return v != -1 && threshold->threshold(x, y) >= v;
}

int IMAGE_WINDOW::crossing(int px, int py, int qx, int qy) const
{
    const int vp = pixel(px, py), vq = pixel(qx, qy);
    // With one side missing there is nothing to interpolate, so the crossing goes half way. This
    // puts the points of pairs that straddle the window border half a pixel beyond the outer pixel
    // centres.
    if (vp == -1 || vq == -1)
        return 8;
    const int64_t tp = threshold->threshold(px, py), tq = threshold->threshold(qx, qy);
    // Equal differences from the threshold would make n zero in the division below.
    if (tq - tp == vq - vp)
        return 8;
    // a is how far p lies from its threshold and n the change in that distance on the way to q, so
    // the crossing is at a / n. With differences of -10 and 30, n is -40 and (-160 - 20) / -40
    // gives 4 sixteenths.
    const int64_t a = vp - tp;
    const int64_t n = a - (vq - tq);
    const int64_t c = (16 * a + n / 2) / n;
    // Kept within 1 to 15, so a crossing does not fall on a pixel centre and exactly one
    // coordinate of the point has a fraction, which the fraction byte in StoreTracedPoints relies
    // on.
    return c >= 16 ? 15 : (c <= 0 ? 1 : static_cast<int>(c));
}

// Sums the brightness differences over the up to four 2 by 2 blocks that contain the pixel; blocks
// reaching outside the window are left out, and if none fits the term is 0. Each block adds two
// differences per axis, so j counts them and dividing by it gives averages. The result is weight *
// sqrt(gx * gx + gy * gy + 1): in a flat area it equals the weight, and on a ramp of 10 per pixel
// about 10.05 times the weight.
double ADAPTIVE_THRESHOLD::gradientTerm(int x, int y) const
{
    int64_t d = 0, e = 0, j = 0;
    for (int by = y - 1; by <= y; ++by)
        for (int bx = x - 1; bx <= x; ++bx) {
            if (!window_.inside(bx, by) || !window_.inside(bx + 1, by + 1))
                continue;
            const int p00 = window_.pixel(bx, by), p10 = window_.pixel(bx + 1, by);
            const int p01 = window_.pixel(bx, by + 1), p11 = window_.pixel(bx + 1, by + 1);
            d += (p00 + p01) - (p10 + p11);
            e += (p00 + p10) - (p01 + p11);
            j += 2;
        }
    if (j == 0)
        return 0.0;
    const double dd = static_cast<double>(d), ee = static_cast<double>(e), jj = static_cast<double>(j);
    return weight_ * std::sqrt(dd * dd + ee * ee + jj * jj) / jj;
}

// Adds the gradient term to the base threshold, so a positive weight makes more pixels object
// where the image is steep. A term of 10.05 adds 10. The clamp comes before the conversion because
// converting a double outside the integer's range is undefined.
int ADAPTIVE_THRESHOLD::threshold(int x, int y)
{
    const int base = base_.threshold(x, y);
    const double term = gradientTerm(x, y);
    if (term == 0.0)
        return base;
    // Far beyond any pixel value either way; keeps the sum an int.
    const double bounded = std::clamp(term + 0.5, -1.0e6, 1.0e6);
    return static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(base) + static_cast<int64_t>(bounded),
                                                std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Shoelace sum: twice the signed area in squared sixteenths, so one full square pixel counts 512.
// With y pointing down, a loop running clockwise on screen is positive. March leads around an
// object the other way, giving a negative sum until the loop is reversed.
int64_t EdgeLoopArea2i(const CONTOUR_EDGE_LIST& edges)
{
    int64_t sum = 0;
    for (CONTOUR_EDGE* e = edges.firstEdge(); e; e = CONTOUR_EDGE_LIST::nextEdge(e))
        sum += static_cast<int64_t>(e->startX) * e->endY - static_cast<int64_t>(e->startY) * e->endX;
    return sum;
}

// Both halves are needed: swapping the ends turns each edge around, and reversing the list makes
// each turned edge start where the one before it ends.
void ReverseEdgeLoop(CONTOUR_EDGE_LIST& edges)
{
    for (CONTOUR_EDGE* e = edges.firstEdge(); e; e = CONTOUR_EDGE_LIST::nextEdge(e)) {
        std::swap(e->startX, e->endX);
        std::swap(e->startY, e->endY);
    }
    edges.reverse();
}

void TraceClosedLoops(const IMAGE_WINDOW& w, LIST& list)
{
    const int cw = w.xmax - w.xmin, ch = w.ymax - w.ymin;
    if (cw < 2 || ch < 2)
        return;
    // One bit per pixel and direction: the pair was walked.
    std::vector<uint8_t> seen(static_cast<size_t>(cw) * ch, 0);
    // Directions 0 to 3 are up, right, down and left, the same numbering dirOf returns, so a bit
    // set during a walk is the bit tested when a start is considered.
    static const int kDx[4] = {0, 1, 0, -1};
    static const int kDy[4] = {-1, 0, 1, 0};
    auto bitOf = [&](const PAIR& s) -> uint8_t& {
        return seen[static_cast<size_t>(s.ay - w.ymin) * cw + (s.ax - w.xmin)];
    };
    auto dirOf = [](const PAIR& s) {
        const int dx = s.bx - s.ax, dy = s.by - s.ay;
        return dy < 0 ? 0 : (dx > 0 ? 1 : (dy > 0 ? 2 : 3));
    };
    // Every closed loop crosses a row between a pixel and its right or
    // left neighbour, so those pairs are the starts to try; each pixel is
    // classified once, a row at a time.
    std::vector<uint8_t> row(static_cast<size_t>(cw));
    for (int y = w.ymin; y < w.ymax; ++y) {
        for (int x = w.xmin; x < w.xmax; ++x)
            row[x - w.xmin] = w.isObject(x, y) ? 1 : 0;
        for (int x = w.xmin; x < w.xmax; ++x) {
            if (!row[x - w.xmin])
                continue;
            // Takes just right and left, where by equals y, which is why the single classified row
            // is enough to look up the neighbour.
            for (int k = 1; k < 4; k += 2) {
                const int bx = x + kDx[k], by = y + kDy[k];
                if (!w.inside(bx, by) || row[bx - w.xmin])
                    continue;
                PAIR s{x, y, bx, by};
                // The pair belongs to a loop already walked. Loops that were rejected left their
                // marks as well, so they are not walked again from another pixel.
                if (bitOf(s) & (1u << k))
                    continue;
                // Walk the loop once, marking its pairs, and keep it when
                // every cell it crossed lies in the window.
                auto* loop = new CONTOUR_EDGE_LIST;
                bool leftWindow = false;
                PAIR t = s;
                const POINT16 start = PairPoint(w, t);
                POINT16 p0 = start;
                const int64_t limit = StepLimit(w);
                bool closed = false;
                bitOf(t) |= static_cast<uint8_t>(1u << dirOf(t));
                for (int64_t i = 0; i < limit; ++i) {
                    POINT16 p1 = March(w, t, &leftWindow);
                    const bool back = t == s;
                    if (back)
                        p1 = start;
                    else if (w.inside(t.ax, t.ay))
                        bitOf(t) |= static_cast<uint8_t>(1u << dirOf(t));
                    loop->insertAfter(new CONTOUR_EDGE(p0.x, p0.y, p1.x, p1.y));
                    if (back || p1 == start) {
                        closed = back;
                        if (!back) {
                            // The point came back before the pair: walk on
                            // only to mark the rest of the pairs.
                            PAIR u = t;
                            for (int64_t m = 0; m < limit && !(u == s); ++m) {
                                March(w, u, &leftWindow);
                                if (w.inside(u.ax, u.ay))
                                    bitOf(u) |= static_cast<uint8_t>(1u << dirOf(u));
                            }
                            closed = true;
                        }
                        break;
                    }
                    p0 = p1;
                }
                // A loop that touched the outside is dropped whole, since part of its outline
                // would be the window border and not an image boundary.
                if (!closed || leftWindow) {
                    delete loop;
                    continue;
                }
                // After the reversal the outline of an object has positive area and the outline of
                // a hole negative area. The list then takes over the loop.
                ReverseEdgeLoop(*loop);
                list.addLast(loop);
            }
        }
    }
}

void FindSimilarLoops(const uint8_t* pixels, int width, int height, int left, int right, int top, int bottom,
                      CONTOUR_THRESHOLD& threshold, LIST& list)
{
    const IMAGE_WINDOW window(pixels, width, height, std::max(left, 0), std::max(right, 0), std::max(top, 0),
                              std::max(bottom, 0), &threshold);
    LIST found;
    TraceClosedLoops(window, found);
    // With fewer than nine loops the mean is not used and all of them are passed on. Absolute
    // areas are summed because holes are negative.
    if (found.listSize >= 9) {
        int64_t sum = 0;
        for (LIST_ITEM* item = found.fPtr; item; item = item->nextPtr)
            sum += std::llabs(EdgeLoopArea2i(*Piece(item)));
        const int64_t mean = sum / static_cast<int64_t>(found.listSize);
        LIST_ITEM* item = found.fPtr;
        while (item) {
            LIST_ITEM* following = item->nextPtr;
            const int64_t area = std::llabs(EdgeLoopArea2i(*Piece(item)));
            // Keeps areas strictly between half and twice the mean: for a mean of 1000, from 501
            // to 1999. Both sides are doubled areas, so the factor cancels.
            if (!(2 * area > mean && area < 2 * mean))
                found.deleteItem(item);
            item = following;
        }
    }
    // The survivors are handed to the caller's list, so found no longer holds them when it is
    // destroyed.
    found.moveAllToEnd(list);
}

// ---------------------------------------------------------------------------

void SetTracedFrame(TRACED_CONTOUR& result, int width, int height, const CONTOUR_MARGINS& m)
{
    // The corners are inclusive and come from the margins as given, not from the clamped window.
    // Width 100, left 10, right 20 and offset 5 give 15 to 84.
    result.frame[0] = m.offsetX + m.left;
    result.frame[1] = m.offsetY + m.top;
    result.frame[2] = m.offsetX + width - m.right - 1;
    result.frame[3] = m.offsetY + height - m.bottom - 1;
}

// Writes a rounded point and a fraction byte per input point, with bits as the number of fraction
// bits. Work goes into local vectors that are swapped in at the end, so a failure leaves both
// outputs empty. With n = 0 they are empty too, but valid is untouched.
void StoreTracedPoints(TRACED_CONTOUR& result, int n, const int32_t* xy, int offsetX, int offsetY, int bits)
{
    result.points.clear();
    result.fractions.clear();
    if (n < 0 || n > TRACED_POINT_LIMIT || (n > 0 && !xy)) {
        result.valid = 0;
        return;
    }
    const int unit = 1 << bits;
    std::vector<PIXEL_POINT> points(static_cast<size_t>(n));
    std::vector<uint8_t> table(static_cast<size_t>(n) + 5);
    // The table opens with its own total length, low byte first, then the number of fraction bits,
    // which makes the five extra bytes.
    const uint32_t length = static_cast<uint32_t>(n) + 5;
    for (int b = 0; b < 4; ++b)
        table[b] = static_cast<uint8_t>(length >> (8 * b));
    table[4] = static_cast<uint8_t>(bits);
    for (int i = 0; i < n; ++i) {
        const int64_t x = xy[2 * i], y = xy[2 * i + 1];
        const int64_t px = static_cast<int64_t>(FloorDiv(x + unit / 2, unit)) + offsetX;
        const int64_t py = static_cast<int64_t>(FloorDiv(y + unit / 2, unit)) + offsetY;
        // The stored points are 16-bit, so a coordinate that does not fit after adding the offset
        // fails the whole contour and does not wrap around.
        if (px < INT16_MIN || px > INT16_MAX || py < INT16_MIN || py > INT16_MAX) {
            result.valid = 0;
            return;
        }
        points[i] = {static_cast<int16_t>(px), static_cast<int16_t>(py)};
        const int fx = PositiveMod(x, unit);
        // One byte is enough because one coordinate is whole. With 4 bits, (37,48) stores point
        // (2,3) and byte 5, while (48,37) stores (3,2) and 0x85, the high bit marking a y
        // fraction. The point is rounded, so a fraction of half a unit or more belongs to the
        // pixel before it: x = 44 is stored as 3 with 12.
        table[5 + i] = static_cast<uint8_t>(fx != 0 ? fx : 0x80 + PositiveMod(y, unit));
    }
    if (n > 0) {
        result.points.swap(points);
        result.fractions.swap(table);
    }
}

// Marches from the first object pixel found on the border; if the border holds none, it takes the
// enclosed loop with the largest signed area. The outer band is then cut off and the rest stored.
void TraceByBorder(TRACED_CONTOUR& result, const IMAGE_WINDOW& w, int offsetX, int offsetY)
{
    CONTOUR_EDGE_LIST edges;
    bool found = false;
    PAIR start{};
    if (w.xmax > w.xmin && w.ymax > w.ymin) {
        for (int x = w.xmin; x < w.xmax && !found; ++x) {
            // The background half of the start pair is the neighbour just outside the window, so
            // the march begins in the band that is removed below. At each column the bottom row is
            // tried before the top one.
            if (w.isObject(x, w.ymax - 1)) {
                start = {x, w.ymax - 1, x, w.ymax};
                found = true;
            } else if (w.isObject(x, w.ymin)) {
                start = {x, w.ymin, x, w.ymin - 1};
                found = true;
            }
        }
        for (int y = w.ymin; y < w.ymax && !found; ++y) {
            if (w.isObject(w.xmax - 1, y)) {
                start = {w.xmax - 1, y, w.xmax, y};
                found = true;
            } else if (w.isObject(w.xmin, y)) {
                start = {w.xmin, y, w.xmin - 1, y};
                found = true;
            }
        }
    }
    if (found) {
        // A loop that did not close is discarded, and the empty list leads to Fail below.
        if (!MarchLoop(w, start, edges))
            edges.deleteAll();
    } else {
        LIST loops;
        TraceClosedLoops(w, loops);
        CONTOUR_EDGE_LIST* best = nullptr;
        int64_t bestArea = 0;
        for (LIST_ITEM* item = loops.fPtr; item; item = item->nextPtr) {
            const int64_t area = EdgeLoopArea2i(*Piece(item));
            if (!best || area > bestArea) {
                best = Piece(item);
                bestArea = area;
            }
        }
        if (best) {
            // TraceClosedLoops returns loops reversed, so this restores the direction of MarchLoop
            // and both branches deliver the same orientation. The edges must be moved out before
            // loops goes out of scope.
            ReverseEdgeLoop(*best);
            best->moveAllToEnd(edges);
        }
    }

    // Remove the half-pixel band around the window.
    const int x0 = 16 * w.xmin, x1 = 16 * (w.xmax - 1), y0 = 16 * w.ymin, y1 = 16 * (w.ymax - 1);
    bool carry = false;
    int32_t carryX = 0, carryY = 0;
    for (LIST_ITEM* item = edges.fPtr; item;) {
        LIST_ITEM* following = item->nextPtr;
        auto* e = static_cast<CONTOUR_EDGE*>(item);
        // The start is replaced before the edge is tested, so a run of deleted edges hands on the
        // start of its first edge. Edges P to Q, Q to R and R to S with Q and R in the band shrink
        // to the single edge P to S.
        if (carry) {
            e->startX = carryX;
            e->startY = carryY;
        }
        if (e->endX < x0 || e->endX > x1 || e->endY < y0 || e->endY > y1) {
            carry = true;
            carryX = e->startX;
            carryY = e->startY;
            edges.deleteItem(e);
        } else {
            carry = false;
        }
        item = following;
    }
    // The run can wrap past the end of the list, in which case the first remaining edge takes the
    // carried start and the loop stays closed.
    if (carry && edges.fPtr) {
        edges.firstEdge()->startX = carryX;
        edges.firstEdge()->startY = carryY;
    }
    if (edges.listSize == 0) {
        Fail(result);
        return;
    }
    result.valid = 1;
    LongestFirst(edges);
    StoreEdgeEnds(result, edges, offsetX, offsetY);
}

// Cuts the outline into pieces that run from border to border, links them along the border and
// keeps the closed contour with the most edges. It needs an object/background change on the
// border; an enclosed object yields no piece and the result fails.
void TraceByJoining(TRACED_CONTOUR& result, const IMAGE_WINDOW& w, const CONTOUR_MARGINS& margins)
{
    if (w.xmax - w.xmin < 2 || w.ymax - w.ymin < 2) {
        Fail(result);
        return;
    }
    const BORDER b(w);
    LIST pieces;

    // The border walk once around, a piece at every step into the object.
    std::vector<std::pair<int, int>> walk;
    walk.reserve(2 * static_cast<size_t>(w.xmax - w.xmin + w.ymax - w.ymin));
    // The walk goes clockwise on screen and ends on the corner it began with, so a change between
    // the last and the first pixel is seen as well. A 3 by 3 window gives 9 entries.
    walk.emplace_back(w.xmin, w.ymin);
    for (int x = w.xmin + 1; x <= w.xmax - 1; ++x)
        walk.emplace_back(x, w.ymin);
    for (int y = w.ymin + 1; y <= w.ymax - 1; ++y)
        walk.emplace_back(w.xmax - 1, y);
    for (int x = w.xmax - 2; x >= w.xmin; --x)
        walk.emplace_back(x, w.ymax - 1);
    for (int y = w.ymax - 2; y >= w.ymin; --y)
        walk.emplace_back(w.xmin, y);
    const int64_t limit = StepLimit(w);
    bool prevObject = w.isObject(walk[0].first, walk[0].second);
    for (size_t i = 1; i < walk.size(); ++i) {
        const bool object = w.isObject(walk[i].first, walk[i].second);
        // The previous walk pixel serves as background. Going clockwise, this pair makes March
        // turn inwards: on the top row b lies to the left, so the first step goes down into the
        // window. A change out of the object would head outwards, which is why it starts no piece.
        if (object && !prevObject) {
            PAIR s{walk[i].first, walk[i].second, walk[i - 1].first, walk[i - 1].second};
            auto* piece = new CONTOUR_EDGE_LIST;
            POINT16 p0 = PairPoint(w, s);
            bool ended = false;
            for (int64_t k = 0; k < limit; ++k) {
                const POINT16 p1 = March(w, s);
                piece->insertAfter(new CONTOUR_EDGE(p0.x, p0.y, p1.x, p1.y));
                if (b.onLine(p1.x, p1.y)) {
                    ended = true;
                    break;
                }
                p0 = p1;
            }
            if (ended)
                pieces.insertBefore(piece);
            else
                delete piece;
        }
        prevObject = object;
    }

    if (pieces.listSize >= 2 && margins.anyOption())
        DropSidePieces(pieces, b, margins);

    CONTOUR_EDGE_LIST best;
    bool anyClosed = false;
    const int64_t perimeter = b.perimeter();
    while (pieces.cPtr) {
        CONTOUR_EDGE_LIST* q = Piece(pieces.cPtr);
        const CONTOUR_EDGE* qEnd = q->lastEdge();
        LIST_ITEM* nextPiece = q;
        if (b.onLine(qEnd->endX, qEnd->endY)) {
            const int64_t from = b.place(qEnd->endX, qEnd->endY);
            // Looks for the piece whose start comes first when following BORDER::place onwards
            // from the end of q. q itself is a candidate, and when it is the nearest the contour
            // is complete.
            int64_t bestDistance = std::numeric_limits<int64_t>::max();
            for (LIST_ITEM* item = pieces.fPtr; item; item = item->nextPtr) {
                const CONTOUR_EDGE* first = Piece(item)->firstEdge();
                int64_t distance = 0;
                if (b.onLine(first->startX, first->startY)) {
                    distance = b.place(first->startX, first->startY) - from;
                    // The border is a ring, so a start behind the end is reached by going on
                    // around: from 560 to 20 with a perimeter of 576 is 36.
                    if (distance < 0)
                        distance += perimeter;
                }
                if (distance < bestDistance) {
                    bestDistance = distance;
                    nextPiece = item;
                }
            }
        }
        if (nextPiece != q) {
            Piece(nextPiece)->moveAllToEnd(*q);
            // q has to stay current after the emptied piece is deleted, because the next pass
            // continues from its new last edge.
            LIST_ITEM* keep = pieces.cPtr;
            pieces.deleteItem(nextPiece);
            pieces.cPtr = keep;
            continue;
        }
        // Close q.
        q->addLast(new CONTOUR_EDGE(qEnd->endX, qEnd->endY, q->firstEdge()->startX, q->firstEdge()->startY));
        // q leaves the list before it is deleted, and its edges are moved out first if it becomes
        // the best. The count of edges decides, not the area, and a tie keeps the earlier contour.
        pieces.removeCurrent();
        if (!anyClosed || q->listSize > best.listSize) {
            best.deleteAll();
            q->moveAllToEnd(best);
            anyClosed = true;
        }
        delete q;
    }
    if (!anyClosed) {
        Fail(result);
        return;
    }
    result.valid = 1;
    LongestFirst(best);
    StoreEdgeEnds(result, best, margins.offsetX, margins.offsetY);
}

// With no side option set, the border method is tried first and the joined method is the fallback;
// with one set, only the joined method runs.
void TraceImageContour(TRACED_CONTOUR& result, const uint8_t* pixels, int width, int height,
                       CONTOUR_THRESHOLD& threshold, const CONTOUR_MARGINS& margins)
{
    result = TRACED_CONTOUR();
    SetTracedFrame(result, width, height, margins);
    result.valid = 1;
    IMAGE_WINDOW window(pixels, width, height, margins.left, margins.right, margins.top, margins.bottom, &threshold);
    // The adaptive threshold takes the caller's threshold as its base, not window.threshold, so
    // redirecting the window to it does not make it call itself. Both are locals and live until
    // the tracing is done.
    const double weight = threshold.gradientWeight();
    ADAPTIVE_THRESHOLD adaptive(window, threshold, weight);
    if (weight != 0.0)
        window.threshold = &adaptive;
    if (!margins.anyOption()) {
        TraceByBorder(result, window, margins.offsetX, margins.offsetY);
        // A border contour is accepted from 400 points on. A shorter one is wiped and valid is set
        // again before the joined method starts over.
        if (result.valid && result.points.size() >= 400)
            return;
        result.points.clear();
        result.fractions.clear();
        result.valid = 1;
    }
    TraceByJoining(result, window, margins);
}

// ---------------------------------------------------------------------------

namespace {

// The scalar field of the 1/32 tracer and its marching.
struct FIELD {
    const IMAGE_WINDOW& w;
    const ADAPTIVE_THRESHOLD* gradient;

    // Outside the window the field counts as background.
    bool inside(int x, int y) const { return w.inside(x, y); }
    // Pixel minus threshold minus gradient term, kept as a double where ADAPTIVE_THRESHOLD would
    // round. w.threshold must be the plain threshold here, or the gradient would be counted twice.
    double value(int x, int y) const
    {
        double v = static_cast<double>(w.pixel(x, y)) - w.threshold->threshold(x, y);
        if (gradient)
            v -= gradient->gradientTerm(x, y);
        return v;
    }
    // The comparison is strict, so a value of exactly 0 is background, unlike
    // IMAGE_WINDOW::isObject, where equality is object.
    bool object(int x, int y) const { return inside(x, y) && value(x, y) < 0; }
    // The same interpolation as IMAGE_WINDOW::crossing but in 1/32 of a pixel, where 16 is the
    // middle. Values of -10 and 30 give 32 * -10 / -40 + 0.5 = 8.5, cut to 8, and the result stays
    // within 1 to 31.
    int crossing(int px, int py, int qx, int qy) const
    {
        if (!inside(px, py) || !inside(qx, qy))
            return 16;
        const double v = value(px, py), vq = value(qx, qy);
        if (v == vq)
            return 16;
        const double c = 32.0 * v / (v - vq) + 0.5;
        if (!(c >= 1.0))
            return 1;
        if (c >= 31.0)
            return 31;
        return static_cast<int>(c);
    }
};

}  // namespace

// Follows one outline, that of the first object pixel met on the border, and fails when the border
// has none. Points beyond the outer pixel centres are kept, unlike in TraceByBorder.
void FieldContour(TRACED_CONTOUR& result, const uint8_t* pixels, int width, int height, CONTOUR_THRESHOLD& threshold,
                  const CONTOUR_MARGINS& margins)
{
    result = TRACED_CONTOUR();
    SetTracedFrame(result, width, height, margins);
    const IMAGE_WINDOW w(pixels, width, height, margins.left, margins.right, margins.top, margins.bottom, &threshold);
    const double weight = threshold.gradientWeight();
    ADAPTIVE_THRESHOLD gradient(w, threshold, weight);
    const FIELD f{w, weight != 0.0 ? &gradient : nullptr};
    if (w.xmax <= w.xmin || w.ymax <= w.ymin) {
        Fail(result);
        return;
    }
    // Clockwise along the border from the top-left corner; the pair's
    // background is the neighbour outside the window.
    bool found = false;
    PAIR s{};
    for (int x = w.xmin; x < w.xmax && !found; ++x)
        if (f.object(x, w.ymin)) {
            s = {x, w.ymin, x, w.ymin - 1};
            found = true;
        }
    for (int y = w.ymin; y < w.ymax && !found; ++y)
        if (f.object(w.xmax - 1, y)) {
            s = {w.xmax - 1, y, w.xmax, y};
            found = true;
        }
    for (int x = w.xmax - 1; x >= w.xmin && !found; --x)
        if (f.object(x, w.ymax - 1)) {
            s = {x, w.ymax - 1, x, w.ymax};
            found = true;
        }
    for (int y = w.ymax - 1; y >= w.ymin && !found; --y)
        if (f.object(w.xmin, y)) {
            s = {w.xmin, y, w.xmin - 1, y};
            found = true;
        }
    if (!found) {
        Fail(result);
        return;
    }
    auto pointOf = [&](const PAIR& p) {
        const int c = f.crossing(p.ax, p.ay, p.bx, p.by);
        return POINT16{32 * p.ax + c * (p.bx - p.ax), 32 * p.ay + c * (p.by - p.ay)};
    };
    std::vector<int32_t> xy;
    xy.reserve(2 * 512);
    const PAIR startPair = s;
    const int64_t limit = StepLimit(w);
    bool closed = false;
    for (int64_t i = 0; i < limit; ++i) {
        const int dx = s.bx - s.ax, dy = s.by - s.ay;
        const int vx = dy, vy = -dx;
        const int qx = s.bx + vx, qy = s.by + vy;
        const int rx = s.ax + vx, ry = s.ay + vy;
        // The same choice of the next pair as in March, but decided by the field.
        if (!f.object(qx, qy)) {
            if (!f.object(rx, ry))
                s = {s.ax, s.ay, rx, ry};
            else
                s = {rx, ry, qx, qy};
        } else {
            s = {qx, qy, s.bx, s.by};
        }
        // The point is computed from the object side of the new pair in all three cases, so a pair
        // gives the same point whenever it is met. The point of the start pair is written last,
        // when the march returns to it.
        const POINT16 p = pointOf(s);
        xy.push_back(p.x);
        xy.push_back(p.y);
        if (s == startPair) {
            closed = true;
            break;
        }
        if (xy.size() / 2 > static_cast<size_t>(TRACED_POINT_LIMIT))
            break;
    }
    // The count is tested again because the loop may close on the very step that exceeds the
    // limit, before the check inside the loop is reached.
    if (!closed || xy.size() / 2 > static_cast<size_t>(TRACED_POINT_LIMIT)) {
        Fail(result);
        return;
    }
    result.valid = 1;
    StoreTracedPoints(result, static_cast<int>(xy.size() / 2), xy.data(), margins.offsetX, margins.offsetY, 5);
}
