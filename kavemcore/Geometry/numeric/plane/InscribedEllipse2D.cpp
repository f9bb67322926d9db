/*
 * Finds the largest ellipse inside a convex polygon by working on its edge lines instead of its
 * vertices. MaxInscribedEllipse2D turns the edges into linked records;
 * MaxInscribedEllipseOfLines2D prunes that ring with a heap to three or four lines and builds a
 * start ellipse. It then repeatedly takes the line crossed worst and lets InscribedCandidate find
 * a smaller ellipse tangent to it and to some of the old support. Record indices must run in ring
 * order, since LinesFormClosedChain2D sorts by index to put the lines in sequence. Failure travels
 * as a form whose valid is 0.
 */
#include "Geometry/numeric/plane/InscribedEllipse2D.h"

#include "Geometry/base/PolygonMeasures.h"
#include "Geometry/numeric/plane/InscribedCircle2D.h"

#include <algorithm>
#include <initializer_list>
#include <cmath>
#include <numbers>

namespace {

// A tangent line has ratio 1 up to rounding, so this margin keeps the lines an ellipse was built
// to touch from counting as crossed.
constexpr double kInscribedClears = 0.99999999999999;
constexpr double kInscribedAccepted = 1 - 1e-9;

EDGE_LINE_RECORD* EdgeOwner(const KEY_HEAP& heap, uint32_t place)
{
    return static_cast<EDGE_LINE_RECORD*>(heap.entries[place].owner);
}

}  // namespace

// The records must follow their entries, because pruning reaches a neighbour's key through its
// place.
void EdgeHeapSwap(KEY_HEAP& heap, uint32_t i, uint32_t j)
{
    std::swap(heap.entries[i], heap.entries[j]);
    EdgeOwner(heap, i)->place = static_cast<int>(i);
    EdgeOwner(heap, j)->place = static_cast<int>(j);
}

// Repairs the heap after the key at place has grown; the children of entry k are 2k and 2k + 1.
void EdgeHeapSiftDown(KEY_HEAP& heap, uint32_t place)
{
    for (;;) {
        uint32_t child = 2 * place;
        if (child > heap.count)
            return;
        if (child + 1 <= heap.count && heap.entries[child].key > heap.entries[child + 1].key)
            ++child;
        if (!(heap.entries[place].key > heap.entries[child].key))
            return;
        EdgeHeapSwap(heap, place, child);
        place = child;
    }
}

void EdgeHeapSiftUp(KEY_HEAP& heap, uint32_t place)
{
    while (place > 1 && heap.entries[place / 2].key > heap.entries[place].key) {
        EdgeHeapSwap(heap, place / 2, place);
        place /= 2;
    }
}

// Grows with the angle without an arc tangent. For unit normals 90 degrees gives 2 - 1 = 1, 120
// gives 2 - 0.866 = 1.134, 180 gives 2 and 270 gives 3, so a key under 2 means less than a half
// turn.
double TurnKey2D(const DEVORU2& a, const DEVORU2& b)
{
    const double cross = a & b, dot = a | b;
    if (dot > 0)
        return cross < 0 ? cross + 4 : cross;
    return 2 - cross;
}

bool LinesFormClosedChain2D(const EDGE_LINE_RECORD* records, int* indices, int k)
{
    ARRAY_VIEW<int> sorted;
    SortIndicesAscending(sorted, indices, k);
    for (int i = 0; i < k; ++i) {
        const DEVORU2& a = records[indices[i]].line.normal;
        const DEVORU2& b = records[indices[(i + 1) % k]].line.normal;
        const double cross = a & b;
        // Nearly opposite normals need a sine of at least 1e-6, as their lines would cross far
        // away or not at all. Equal directions pass, and the negated test also rejects NaN.
        if (!(cross >= ((a | b) < 0 ? 1e-6 : 0)))
            return false;
    }
    return k >= 3;
}

double ClearanceRatio2D(const ELLIPSE_FORM2& form, const LINE2& line)
{
    const double s = LineValue2D(line, form.centre);
    const DEVORU2& n = line.normal;
    const double h = form.C * n.x * n.x - 2 * form.B * n.x * n.y + form.A * n.y * n.y;
    const double ratio = s * s * form.determinant() / h;
    return s < 0 ? ratio : -ratio;
}

ELLIPSE_FORM2 SteinerInellipseOfThreeLines2D(const LINE2& l1, const LINE2& l2, const LINE2& l3)
{
    ELLIPSE_FORM2 invalid;
    const LINE2* lines[3] = {&l1, &l2, &l3};
    DEVORU2 corner[3];
    for (int i = 0; i < 3; ++i) {
        const LINE2& p = *lines[i];
        const LINE2& q = *lines[(i + 1) % 3];
        const double det = p.normal & q.normal;
        if (det == 0 || !std::isfinite(det))
            return invalid;
        corner[i] = DEVORU2((-p.c * q.normal.y + q.c * p.normal.y) / det, (-q.c * p.normal.x + p.c * q.normal.x) / det);
    }
    ELLIPSE_FORM2 form = SteinerEllipseOfThreePoints2D(corner[0], corner[1], corner[2]);
    // The inellipse is the circumscribed one halved about the centroid.
    form.A *= 4;
    form.B *= 4;
    form.C *= 4;
    return form;
}

namespace {

// A line as a homogeneous point of the dual plane.
void DualPoint(const LINE2& l, double* p)
{
    p[0] = l.normal.x;
    p[1] = l.normal.y;
    p[2] = l.c;
}

// Two lines give their crossing; for parallel lines w[2] is 0, a point at infinity, so nothing is
// divided here.
void HomogeneousCross(const double* u, const double* v, double* w)
{
    w[0] = u[1] * v[2] - u[2] * v[1];
    w[1] = u[2] * v[0] - u[0] * v[2];
    w[2] = u[0] * v[1] - u[1] * v[0];
}

// The dual conic of the point pair where p meets q and r meets s.
CONIC3 CornerPair(const LINE2& p, const LINE2& q, const LINE2& r, const LINE2& s)
{
    double a[3], b[3], c[3], d[3], x[3], y[3];
    DualPoint(p, a);
    DualPoint(q, b);
    DualPoint(r, c);
    DualPoint(s, d);
    HomogeneousCross(a, b, x);
    HomogeneousCross(c, d, y);
    return SymmetricConic3(x, y);
}

}  // namespace

// Each of the four lines passes through one corner of either pair, so any mix of the two dual
// conics stays tangent to all four, and one angle t is left to choose.
ELLIPSE_FORM2 EllipseTangentToFourLines2D(const LINE2& l1, const LINE2& l2, const LINE2& l3, const LINE2& l4)
{
    // The pencil of dual conics between the two diagonals (as point pairs
    // of opposite corners): its ellipses fill one quarter turn of t.
    const CONIC3 first = CornerPair(l1, l2, l3, l4), second = CornerPair(l2, l3, l4, l1);
    const double quarter = std::numbers::pi / 2;
    // The ends are left out because there the conic shrinks to a point pair. The signs of the
    // homogeneous corners decide which quarter turn holds the ellipses, so the middle of each is
    // probed.
    double lo = 1e-9, hi = quarter - 1e-9;
    if (!EllipseOfLineConic2D(first.combined(std::cos(quarter / 2), second, std::sin(quarter / 2))).valid) {
        lo += quarter;
        hi += quarter;
        if (!EllipseOfLineConic2D(first.combined(std::cos(1.5 * quarter), second, std::sin(1.5 * quarter))).valid)
            return ELLIPSE_FORM2();
    }
    double t;
    if (!PencilExtremum(PencilAreaSlopeB(first, second), lo, hi, t))
        return ELLIPSE_FORM2();
    return EllipseOfLineConic2D(first.combined(std::cos(t), second, std::sin(t)));
}

ELLIPSE_FORM2 EllipseTangentToFiveLines2D(const LINE2& l1, const LINE2& l2, const LINE2& l3, const LINE2& l4,
                                          const LINE2& l5)
{
    const LINE2* lines[5] = {&l1, &l2, &l3, &l4, &l5};
    double rows[5][6];
    for (int i = 0; i < 5; ++i) {
        const double x = lines[i]->normal.x, y = lines[i]->normal.y, w = lines[i]->c;
        // One row says that the line satisfies the dual conic, with the mixed terms doubled by
        // symmetry. Five rows fix six coefficients up to a common factor.
        const double row[6] = {x * x, 2 * x * y, y * y, 2 * x * w, 2 * y * w, w * w};
        std::copy(row, row + 6, rows[i]);
    }
    CONIC3 conic;
    if (!ConicThroughFiveRows(rows, conic))
        return ELLIPSE_FORM2();
    return EllipseOfLineConic2D(conic);
}

namespace {

struct INSCRIBED_CANDIDATE {
    ELLIPSE_FORM2 form;
    int support[5];
    int count = 0;

    // An invalid form clears nothing, which forces the search to build a set at the next line it
    // meets.
    bool clears(const EDGE_LINE_RECORD* r, int line) const
    {
        return form.valid && ClearanceRatio2D(form, r[line].line) > kInscribedClears;
    }
};

// The ellipse tangent to the lines of the set (sorted here); false when a
// set that closes a chain gives no proper ellipse. A set that closes no
// chain leaves the candidate invalid.
bool BuildInscribed(const EDGE_LINE_RECORD* r, std::initializer_list<int> set, INSCRIBED_CANDIDATE& cand)
{
    cand.count = static_cast<int>(set.size());
    std::copy(set.begin(), set.end(), cand.support);
    cand.form = ELLIPSE_FORM2();
    int* s = cand.support;
    // This check also sorts s, and the builders below need that ring order.
    if (!LinesFormClosedChain2D(r, s, cand.count))
        return true;
    if (cand.count == 3)
        cand.form = SteinerInellipseOfThreeLines2D(r[s[0]].line, r[s[1]].line, r[s[2]].line);
    else if (cand.count == 4)
        cand.form = EllipseTangentToFourLines2D(r[s[0]].line, r[s[1]].line, r[s[2]].line, r[s[3]].line);
    else
        cand.form = EllipseTangentToFiveLines2D(r[s[0]].line, r[s[1]].line, r[s[2]].line, r[s[3]].line, r[s[4]].line);
    return cand.form.valid && cand.form.determinant() > 0;
}

// Looks for an ellipse tangent to m that clears the old support. When the form fails to clear a
// line, that line must be touched too, and the lines before it are gone through again with one
// more tangent fixed. Five tangents determine the conic, so the nesting ends there. The answer can
// be true with an invalid form, when the last set tried closes no chain.
bool InscribedCandidate(const EDGE_LINE_RECORD* r, const INDEX_LIST& support, int m, INSCRIBED_CANDIDATE& cand)
{
    const int* s = support.data;
    cand.form = ELLIPSE_FORM2();
    for (int j = 1; j < support.count; ++j) {
        if (cand.clears(r, s[j]))
            continue;
        cand.form = ELLIPSE_FORM2();
        for (int i = 0; i < j; ++i) {
            if (cand.clears(r, s[i]))
                continue;
            if (!BuildInscribed(r, {m, s[j], s[i]}, cand))
                return false;
            for (int k = 0; k < i; ++k) {
                if (cand.clears(r, s[k]))
                    continue;
                if (!BuildInscribed(r, {m, s[j], s[i], s[k]}, cand))
                    return false;
                for (int l = 0; l < k; ++l) {
                    if (cand.clears(r, s[l]))
                        continue;
                    if (!BuildInscribed(r, {m, s[j], s[i], s[k], s[l]}, cand))
                        return false;
                }
            }
        }
    }
    return true;
}

}  // namespace

ELLIPSE_FORM2 MaxInscribedEllipseOfLines2D(EDGE_LINE_RECORD* r, int n)
{
    ELLIPSE_FORM2 invalid;
    if (!r || n < 3)
        return invalid;
    // Pruning: drop the line of the smallest turn while that keeps the
    // remaining lines closed.
    KEY_HEAP heap(static_cast<uint32_t>(n));
    heap.count = static_cast<uint32_t>(n);
    // Entry i + 1 holds line i. Its key is the turn left between its neighbours once it is
    // dropped; below a half turn they still meet and the ring stays closed.
    for (int i = 0; i < n; ++i) {
        heap.entries[i + 1] = KEY_HEAP_ENTRY{TurnKey2D(r[r[i].previous].line.normal, r[r[i].next].line.normal), &r[i]};
        r[i].place = i + 1;
    }
    for (uint32_t k = heap.count / 2; k >= 1; --k)
        EdgeHeapSiftDown(heap, k);
    // In a ring of k lines that turns once, these turns average 720 / k degrees: 144 for five
    // lines, so pruning goes on, but 180 for four and 240 for three. A square has four keys of 2
    // and stays whole.
    while (heap.entries[1].key < 1.999999) {
        if (heap.count < 4)
            return invalid;
        EDGE_LINE_RECORD* gone = EdgeOwner(heap, 1);
        EdgeHeapSwap(heap, 1, heap.count);
        --heap.count;
        EdgeHeapSiftDown(heap, 1);
        EDGE_LINE_RECORD& before = r[gone->previous];
        EDGE_LINE_RECORD& after = r[gone->next];
        before.next = gone->next;
        after.previous = gone->previous;
        // Dropping a line widens the turn across both neighbours, so their keys grow and sifting
        // down is enough.
        for (EDGE_LINE_RECORD* q : {&before, &after}) {
            heap.entries[q->place].key = TurnKey2D(r[q->previous].line.normal, r[q->next].line.normal);
            EdgeHeapSiftDown(heap, static_cast<uint32_t>(q->place));
        }
    }
    INDEX_LIST support(static_cast<int>(heap.count));
    for (uint32_t k = 1; k <= heap.count; ++k)
        support.data[k - 1] = static_cast<int>(EdgeOwner(heap, k) - r);
    INSCRIBED_CANDIDATE start;
    if (support.count > 4)
        return invalid;
    if (support.count == 3 &&
        !BuildInscribed(r, {support.data[0], support.data[1], support.data[2]}, start))
        return invalid;
    if (support.count == 4 &&
        !BuildInscribed(r, {support.data[0], support.data[1], support.data[2], support.data[3]}, start))
        return invalid;
    // BuildInscribed also answers true for lines that close no chain, so the form itself has to be
    // tested.
    if (!start.form.valid)
        return invalid;
    ELLIPSE_FORM2 current = start.form;
    for (int i = 0; i < start.count; ++i)
        support.data[i] = start.support[i];

    for (int round = 0; round < 4 * n + 100; ++round) {
        int m = 0;
        double worst = ClearanceRatio2D(current, r[0].line);
        for (int i = 1; i < n; ++i) {
            const double v = ClearanceRatio2D(current, r[i].line);
            if (v < worst) {
                worst = v;
                m = i;
            }
        }
        if (worst > kInscribedClears)
            break;
        // A support line that is still the worst is off by rounding, and adding it again would
        // gain nothing.
        if (std::find(support.data, support.data + support.count, m) != support.data + support.count)
            break;
        INSCRIBED_CANDIDATE cand;
        if (!InscribedCandidate(r, support, m, cand))
            return invalid;
        // The area is pi / sqrt(determinant), so a larger determinant means a smaller ellipse.
        // Demanding strict growth keeps the search from returning to an earlier support set.
        if (!cand.form.valid || !(cand.form.determinant() > current.determinant()))
            break;
        current = cand.form;
        support.resize(cand.count);
        std::copy(cand.support, cand.support + cand.count, support.data);
        ARRAY_VIEW<int> sorted;
        SortIndicesAscending(sorted, support.data, support.count);
    }
    // Each break and the round limit lead here, so a search that stopped without clearing all
    // lines gives an invalid form; the negated comparison catches NaN too.
    for (int i = 0; i < n; ++i)
        if (!(ClearanceRatio2D(current, r[i].line) >= kInscribedAccepted))
            current.valid = 0;
    return current;
}

ELLIPSE2_RESULT MaxInscribedEllipse2D(const DEVORU2* points, int n)
{
    LINE2_ARRAY lines;
    if (!points || n < 3 || !(PolygonArea2D(points, n) > 0) || !PolygonEdgeLines2D(points, n, lines))
        return ELLIPSE2_RESULT();
    EDGE_LINE_ARRAY records(n);
    // Neighbours wrap round the ring: with n = 4, record 0 has previous 3 and next 1.
    for (int i = 0; i < n; ++i)
        records.data[i] = EDGE_LINE_RECORD{lines.data[i], (i + n - 1) % n, (i + 1) % n, i};
    const ELLIPSE_FORM2 form = MaxInscribedEllipseOfLines2D(records.data, n);
    if (!form.valid)
        return ELLIPSE2_RESULT();
    return EllipseOfForm2D(form);
}
