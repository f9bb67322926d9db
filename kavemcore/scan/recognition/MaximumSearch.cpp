/*
 * Samples a function on an interval, keeps the most promising pieces and splits them again until
 * they are narrower than the tolerance. The constructor takes the first samples and fills two
 * lists ordered from best to worst, one of evaluated points and one of pieces. Each step empties
 * the piece list, cuts its pieces into equal parts and puts the best parts back, so the pieces
 * share one width, rounding aside. A split drops one stored point for each point it adds, which
 * keeps the point count fixed after construction. Callers repeat step until it returns 1 and then
 * read the result with copyPoints.
 */
#include "scan/recognition/MaximumSearch.h"

#include "Geometry/base/Search.h"
#include "scan/NaturalCubicSpline.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace {

// The integer part of width / tolerance, clamped to [0, INT_MAX]; 0 for a
// tolerance that is not a positive finite number or a NaN quotient.
int WholeWidthSteps(double width, double tolerance)
{
    // The negated comparisons send NaN to 0 as well. Width 1 with tolerance 0.3 gives 3.
    if (!(tolerance > 0) || !std::isfinite(tolerance))
        return 0;
    const double q = width / tolerance;
    if (!(q >= 1))
        return 0;
    // Converting a double beyond the int range is undefined in C++, so large quotients stop here.
    if (q >= static_cast<double>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(q);
}

// Before the first item whose key is not larger.
template <class Item>
void InsertBySearchKey(LIST& list, Item* item, double Item::*key)
{
    for (LIST_ITEM* p = list.fPtr; p; p = p->nextPtr)
        if (!(static_cast<Item*>(p)->*key > item->*key)) {
            // insertBefore works at the list's cursor, so the cursor has to be set first.
            list.cPtr = p;
            list.insertBefore(item);
            return;
        }
    list.addLast(item);
}

void AddSearchPiece(LIST& list, double left, double right, double leftValue, double rightValue, double bound)
{
    SEARCH_PIECE* piece = new SEARCH_PIECE;
    piece->left = left;
    piece->right = right;
    piece->leftValue = leftValue;
    piece->rightValue = rightValue;
    piece->bound = bound;
    InsertBySearchKey(list, piece, &SEARCH_PIECE::bound);
}

}  // namespace

MAXIMUM_SEARCH_TASK::MAXIMUM_SEARCH_TASK(REAL_FUNCTION& f, double a, double b, double tolerance, double fraction, int n,
                                         int k, int s, bool spline)
        : keep(std::max(k, 1)), subdivisions(std::max(s, 2)), widthTolerance(std::fabs(tolerance)),
          valueFraction(std::fabs(fraction)), function(f), spline_(spline)
{
    const double lo = std::min(a, b), hi = std::max(a, b);
    const int t = WholeWidthSteps(hi - lo, widthTolerance);
    // An interval shorter than the tolerance, or a zero tolerance, leaves one point at the middle
    // and no pieces, so the first step already returns 1.
    if (t == 0) {
        const double m = (lo + hi) / 2;
        addPoint(function.value(m), m);
        return;
    }
    // No first piece is narrower than the tolerance: an interval of 1 with tolerance 0.3 gets at
    // most 3 pieces, however large n is.
    n = std::max(std::min(n, t), 1);
    if (spline_) {
        std::vector<double> x(static_cast<size_t>(n) + 1), y(x.size());
        for (int i = 0; i <= n; ++i) {
            x[i] = lo + i * (hi - lo) / n;
            y[i] = function.value(x[i]);
            addPoint(y[i], x[i]);
        }
        addSplinePieces(n + 1, x.data(), y.data(), pieces);
    } else {
        double x = lo, v = function.value(lo);
        addPoint(v, x);
        const double u = (hi - lo) / n;
        for (int i = 0; i < n; ++i) {
            const double xn = x + u, vn = function.value(xn);
            addPoint(vn, xn);
            AddSearchPiece(pieces, x, xn, v, vn, std::max(v, vn));
            x = xn;
            v = vn;
        }
    }
    // At this point there are n pieces and n + 1 points. With n = 10 and keep = 4 this leaves 4
    // pieces and 5 points. At least two points remain, so dropping the lowest one later cannot
    // lose the best.
    for (int i = keep; i < n; ++i) {
        delete pieces.removeLast();
        delete points.removeLast();
    }
}

void MAXIMUM_SEARCH_TASK::addPoint(double value, double x)
{
    SEARCH_POINT* point = new SEARCH_POINT;
    point->value = value;
    point->x = x;
    InsertBySearchKey(points, point, &SEARCH_POINT::value);
}

void MAXIMUM_SEARCH_TASK::dropLowestPoint() { delete points.removeLast(); }

void MAXIMUM_SEARCH_TASK::addSplinePieces(int count, const double* x, const double* y, LIST& list)
{
    const NaturalCubicSpline spline(count, x, y);
    const double* bounds = nullptr;
    spline.maxima(&bounds, nullptr);
    for (int i = 0; i + 1 < count; ++i)
        AddSearchPiece(list, x[i], x[i + 1], y[i], y[i + 1], bounds ? bounds[i] : std::max(y[i], y[i + 1]));
}

void MAXIMUM_SEARCH_TASK::splitOnGrid(const SEARCH_PIECE& piece, double width, LIST& parts)
{
    double x = piece.left, v = piece.leftValue;
    for (int i = 1; i < subdivisions; ++i) {
        const double xn = x + width, vn = function.value(xn);
        dropLowestPoint();
        addPoint(vn, xn);
        AddSearchPiece(parts, x, xn, v, vn, std::max(v, vn));
        x = xn;
        v = vn;
    }
    AddSearchPiece(parts, x, piece.right, v, piece.rightValue, std::max(v, piece.rightValue));
}

void MAXIMUM_SEARCH_TASK::splitWithSpline(const SEARCH_PIECE& piece, double width, LIST& parts)
{
    std::vector<double> x(static_cast<size_t>(subdivisions) + 1), y(x.size());
    x[0] = piece.left;
    y[0] = piece.leftValue;
    for (int i = 1; i < subdivisions; ++i) {
        x[i] = piece.left + i * width;
        y[i] = function.value(x[i]);
        // The new point enters before the lowest is dropped, so a sample below all stored ones
        // leaves again at once.
        addPoint(y[i], x[i]);
        dropLowestPoint();
    }
    x[subdivisions] = piece.right;
    y[subdivisions] = piece.rightValue;
    addSplinePieces(subdivisions + 1, x.data(), y.data(), parts);
}

int MAXIMUM_SEARCH_TASK::step()
{
    if (!pieces.fPtr)
        return 1;
    const SEARCH_PIECE* first = static_cast<const SEARCH_PIECE*>(pieces.fPtr);
    // The first piece can stand for all of them because they have equal widths.
    const int a = WholeWidthSteps(first->right - first->left, widthTolerance);
    if (a <= 0)
        return 1;
    // Keeps the parts from becoming much narrower than the tolerance. Width 0.35 with tolerance
    // 0.1 gives a = 3, so at most 4 parts of 0.0875, and the next step ends the search. Since a is
    // at least 1, subdivisions stays at least 2.
    if (a < INT_MAX && a + 1 < subdivisions)
        subdivisions = a + 1;

    LIST parts;
    while (SEARCH_PIECE* piece = static_cast<SEARCH_PIECE*>(pieces.removeFirst())) {
        const double width = (piece->right - piece->left) / subdivisions;
        if (spline_)
            splitWithSpline(*piece, width, parts);
        else
            splitOnGrid(*piece, width, parts);
        delete piece;
    }
    // The list holds the best bound first, so this is a share of the best bound: with 10 and a
    // fraction of 0.9, parts below 9 are dropped even if fewer than keep remain.
    const double threshold = static_cast<const SEARCH_PIECE*>(parts.fPtr)->bound * valueFraction;
    parts.moveFirstItems(static_cast<uint32_t>(keep), pieces);
    while (pieces.lPtr && static_cast<const SEARCH_PIECE*>(pieces.lPtr)->bound < threshold)
        delete pieces.removeLast();
    return 0;
}

void MAXIMUM_SEARCH_TASK::copyPoints(double* values, double* abscissas) const
{
    // Both arrays need room for pointCount() entries.
    int i = 0;
    for (const LIST_ITEM* p = points.fPtr; p; p = p->nextPtr, ++i) {
        values[i] = static_cast<const SEARCH_POINT*>(p)->value;
        abscissas[i] = static_cast<const SEARCH_POINT*>(p)->x;
    }
}
