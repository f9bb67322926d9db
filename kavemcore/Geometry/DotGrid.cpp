#include "Geometry/DotGrid.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

namespace {

double Dot(const DEVORU2& a, const DEVORU2& b)
{
    return a.x * b.x + a.y * b.y;
}

DEVORU2 Sub(const DEVORU2& a, const DEVORU2& b)
{
    return DEVORU2(a.x - b.x, a.y - b.y);
}

DEVORU2 Add(const DEVORU2& a, const DEVORU2& b)
{
    return DEVORU2(a.x + b.x, a.y + b.y);
}

DEVORU2 Scale(const DEVORU2& a, double s)
{
    return DEVORU2(a.x * s, a.y * s);
}

int Round(double x)
{
    const double r = std::floor(x + 0.5);
    return r >= 2147483647.0 ? 2147483647 : (r <= -2147483648.0 ? -2147483647 - 1 : static_cast<int>(r));
}

// The class of a coordinate against the centre: -2 far before, -1 before,
// 0 within half a spacing, 1 after, 2 far after (bounds as the 5 x 5 rule).
int Band(double value, double centre, double s)
{
    const double d = value - centre;
    if (d < -1.5 * s)
        return -2;
    if (d < -0.5 * s)
        return -1;
    if (d <= 0.5 * s)
        return 0;
    if (d <= 1.5 * s)
        return 1;
    return 2;
}

struct NEAR_DOT {
    int index;
    double distance2;
};

}  // namespace

bool GridDualBasis(const DEVORU2& u, const DEVORU2& v, DEVORU2& uStar, DEVORU2& vStar)
{
    const double uu = Dot(u, u), vv = Dot(v, v), uv = Dot(u, v);
    const double h = uu * vv - uv * uv;
    if (h == 0.0)
        return false;
    uStar = Scale(Sub(Scale(u, vv), Scale(v, uv)), 1.0 / h);
    vStar = Scale(Sub(Scale(v, uu), Scale(u, uv)), 1.0 / h);
    return true;
}

bool EstimateGrid3x3(double s, int count, const DEVORU2* points, int k, DEVORU2& centre, DEVORU2& u, DEVORU2& v)
{
    const DEVORU2 c = centre;
    int left = 0, right = 0, top = 0, bottom = 0;
    DEVORU2 sumLeft(0, 0), sumRight(0, 0), sumTop(0, 0), sumBottom(0, 0), sumAll(0, 0);
    for (int i = 0; i < count; ++i) {
        const DEVORU2& p = points[i];
        if (std::fabs(p.x - c.x) > 1.5 * s || std::fabs(p.y - c.y) > 1.5 * s)
            continue;
        sumAll = Add(sumAll, p);
        if (i == k)
            continue;
        if (p.x < c.x - 0.5 * s) {
            ++left;
            sumLeft = Add(sumLeft, p);
        } else if (p.x > c.x + 0.5 * s) {
            ++right;
            sumRight = Add(sumRight, p);
        }
        if (p.y < c.y - 0.5 * s) {
            ++top;
            sumTop = Add(sumTop, p);
        } else if (p.y > c.y + 0.5 * s) {
            ++bottom;
            sumBottom = Add(sumBottom, p);
        }
    }
    if (left != 3 || right != 3 || top != 3 || bottom != 3)
        return false;
    u = Scale(Sub(sumRight, sumLeft), 1.0 / 6.0);
    v = Scale(Sub(sumBottom, sumTop), 1.0 / 6.0);
    centre = Scale(sumAll, 1.0 / 9.0);
    return true;
}

bool EstimateGrid5x5(double s, int count, const DEVORU2* points, int k, DEVORU2& centre, DEVORU2& u, DEVORU2& v)
{
    const DEVORU2 c = centre;
    int nx[5] = {0, 0, 0, 0, 0}, ny[5] = {0, 0, 0, 0, 0};
    DEVORU2 sx[5], sy[5];
    for (int b = 0; b < 5; ++b)
        sx[b] = sy[b] = DEVORU2(0, 0);
    DEVORU2 sumAll(0, 0);
    for (int i = 0; i < count; ++i) {
        const DEVORU2& p = points[i];
        if (std::fabs(p.x - c.x) > 2.5 * s || std::fabs(p.y - c.y) > 2.5 * s)
            continue;
        sumAll = Add(sumAll, p);
        if (i == k)
            continue;
        const int bx = Band(p.x, c.x, s) + 2, by = Band(p.y, c.y, s) + 2;
        ++nx[bx];
        sx[bx] = Add(sx[bx], p);
        ++ny[by];
        sy[by] = Add(sy[by], p);
    }
    for (int b : {0, 1, 3, 4})
        if (nx[b] != 5 || ny[b] != 5)
            return false;
    u = Scale(Sub(Add(Scale(sx[4], 2.0), sx[3]), Add(sx[1], Scale(sx[0], 2.0))), 1.0 / 50.0);
    v = Scale(Sub(Add(Scale(sy[4], 2.0), sy[3]), Add(sy[1], Scale(sy[0], 2.0))), 1.0 / 50.0);
    centre = Scale(sumAll, 1.0 / 25.0);
    return true;
}

double GridSymmetryScore(double s, int count, const DEVORU2* points, int i, DEVORU2& centre)
{
    // The working list of each thread, kept between calls.
    thread_local std::vector<NEAR_DOT> nodes;
    nodes.clear();
    if (i < 0 || i >= count)
        return 1e300;
    const DEVORU2 pi = points[i];
    for (int j = 0; j < count; ++j)
        if (j != i) {
            const DEVORU2 d = Sub(points[j], pi);
            nodes.push_back({j, Dot(d, d)});
        }
    std::stable_sort(nodes.begin(), nodes.end(),
                     [](const NEAR_DOT& a, const NEAR_DOT& b) { return a.distance2 < b.distance2; });
    const double limit = s * s / 4.0;
    double sum = 0.0;
    DEVORU2 centreSum = pi;
    int pairs = 0;
    size_t head = 0;
    std::vector<char> removed(nodes.size(), 0);
    size_t remaining = nodes.size();
    while (remaining >= 2) {
        while (removed[head])
            ++head;
        const DEVORU2 p = points[nodes[head].index];
        for (size_t q = head + 1; q < nodes.size(); ++q) {
            if (removed[q])
                continue;
            const DEVORU2 m = Sub(Add(p, points[nodes[q].index]), Scale(pi, 2.0));
            const double mismatch = Dot(m, m);
            if (mismatch < limit) {
                sum += mismatch;
                centreSum = Add(centreSum, Add(p, points[nodes[q].index]));
                removed[q] = 1;
                --remaining;
                ++pairs;
                break;
            }
        }
        removed[head] = 1;
        --remaining;
    }
    if (pairs < 4)
        return 1e300;
    centre = Scale(centreSum, 1.0 / (2 * pairs + 1));
    return sum / (2.0 * pairs);
}

bool FindGridCentre(double s, int count, const DEVORU2* points, int k, DEVORU2& centre, DEVORU2& u, DEVORU2& v)
{
    if (k < 0 || k >= count)
        return false;
    const DEVORU2 given = centre;
    if (!EstimateGrid5x5(s, count, points, k, centre, u, v)) {
        centre = given;
        if (!EstimateGrid3x3(s, count, points, k, centre, u, v))
            return false;
    }
    DEVORU2 us, vs;
    if (!GridDualBasis(u, v, us, vs))
        return false;

    double best = 1e100;
    for (int i = 0; i < count; ++i) {
        const DEVORU2 d = Sub(points[i], points[k]);
        const double a = Dot(d, us), b = Dot(d, vs);
        if (a * a + b * b > 15.0)
            continue;
        DEVORU2 c;
        const double score = GridSymmetryScore(s, count, points, i, c);
        if (score < best) {
            best = score;
            centre = c;
        }
    }

    int near = 0;
    DEVORU2 nearSum(0, 0);
    for (int i = 0; i < count; ++i) {
        const DEVORU2 d = Sub(points[i], centre);
        if (std::fabs(Dot(d, us)) < 2.5 && std::fabs(Dot(d, vs)) < 2.5) {
            ++near;
            nearSum = Add(nearSum, points[i]);
        }
    }
    if (near == 25)
        centre = Scale(nearSum, 1.0 / 25.0);

    int rowCount = 0, columnCount = 0;
    DEVORU2 rowSum(0, 0), columnSum(0, 0);
    for (int i = 0; i < count; ++i) {
        const DEVORU2 d = Sub(points[i], centre);
        const double a = Dot(d, us), b = Dot(d, vs);
        if (std::fabs(a) < 0.5 && std::fabs(b) > 0.5) {
            ++columnCount;
            columnSum = Add(columnSum, Scale(d, 1.0 / b));
        } else if (std::fabs(b) < 0.5 && std::fabs(a) > 0.5) {
            ++rowCount;
            rowSum = Add(rowSum, Scale(d, 1.0 / a));
        }
    }
    if (rowCount > 3)
        u = Scale(rowSum, 1.0 / rowCount);
    if (columnCount > 3)
        v = Scale(columnSum, 1.0 / columnCount);
    return true;
}

std::vector<DEVORU2> AssignGridByRings(const DEVORU2& centre, int count, const DEVORU2* points, const DEVORU2& u,
                                       const DEVORU2& v, double a, double b, TEXT_STREAM& out)
{
    const int n = std::max(count, 0);
    std::vector<DEVORU2> ideal(points, points + n);
    const DEVORU2 stepU = Scale(u, a), stepV = Scale(v, b);
    DEVORU2 us, vs;
    if (!GridDualBasis(u, v, us, vs))
        return ideal;
    std::vector<int> pending;
    for (int i = 0; i < n; ++i) {
        const DEVORU2 d = Sub(points[i], centre);
        if (std::fabs(Dot(d, us)) < 0.5 && std::fabs(Dot(d, vs)) < 0.5)
            ideal[i] = centre;
        else
            pending.push_back(i);
    }
    DEVORU2 wu = u, wv = v;
    for (int j = 1; !pending.empty(); ++j) {
        if (!GridDualBasis(wu, wv, us, vs))
            break;
        std::vector<int> still;
        std::vector<std::pair<int, int>> rounded(pending.size());
        double sumU = 0.0, sumV = 0.0;
        int countU = 0, countV = 0;
        for (size_t p = 0; p < pending.size(); ++p) {
            const DEVORU2 d = Sub(points[pending[p]], centre);
            const double cu = Dot(d, us), cv = Dot(d, vs);
            const int i = Round(cu), k = Round(cv);
            rounded[p] = {i, k};
            if (std::max(std::abs(static_cast<long long>(i)), std::abs(static_cast<long long>(k))) == j) {
                ideal[pending[p]] = Add(centre, Add(Scale(stepU, i), Scale(stepV, k)));
                if (std::abs(i) == j) {
                    sumU += std::fabs(cu);
                    ++countU;
                }
                if (std::abs(k) == j) {
                    sumV += std::fabs(cv);
                    ++countV;
                }
            } else {
                still.push_back(pending[p]);
            }
        }
        if (still.size() == pending.size()) {
            for (size_t p = 0; p < pending.size(); ++p)
                ideal[pending[p]] = Add(centre, Add(Scale(stepU, rounded[p].first), Scale(stepV, rounded[p].second)));
            break;
        }
        if (countU > 0)
            wu = Scale(wu, sumU / (static_cast<double>(j) * countU));
        if (countV > 0)
            wv = Scale(wv, sumV / (static_cast<double>(j) * countV));
        pending.swap(still);
    }
    CheckRectangularGrid(centre, n, ideal.data(), stepU, stepV, out);
    return ideal;
}

std::vector<DEVORU2> AssignGridByNeighbours(const DEVORU2& centre, int count, const DEVORU2* points,
                                            const DEVORU2& u, const DEVORU2& v, double a, double b,
                                            TEXT_STREAM& out)
{
    const int n = std::max(count, 0);
    std::vector<DEVORU2> ideal(points, points + n);
    const DEVORU2 stepU = Scale(u, a), stepV = Scale(v, b);
    DEVORU2 us, vs;
    if (n == 0 || !GridDualBasis(u, v, us, vs))
        return ideal;
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int l, int r) {
        const DEVORU2 dl = Sub(points[l], centre), dr = Sub(points[r], centre);
        return Dot(dl, dl) < Dot(dr, dr);
    });
    std::vector<char> placed(static_cast<size_t>(n), 0);
    placed[order[0]] = 1;
    ideal[order[0]] = centre;
    std::vector<int> previous{order[0]};
    for (int round = 1; !previous.empty(); ++round) {
        const size_t cap = static_cast<size_t>(8) * round;
        std::vector<int> now;
        for (int candidate : order) {
            if (now.size() >= cap)
                break;
            if (placed[candidate])
                continue;
            for (int q : previous) {
                const DEVORU2 d = Sub(points[candidate], points[q]);
                const int i = Round(Dot(d, us)), k = Round(Dot(d, vs));
                if (std::abs(i) <= 1 && std::abs(k) <= 1) {
                    ideal[candidate] = Add(ideal[q], Add(Scale(stepU, i), Scale(stepV, k)));
                    placed[candidate] = 1;
                    now.push_back(candidate);
                    break;
                }
            }
        }
        previous.swap(now);
    }
    CheckRectangularGrid(centre, n, ideal.data(), stepU, stepV, out);
    return ideal;
}

void CheckRectangularGrid(const DEVORU2& centre, int count, const DEVORU2* ideal, const DEVORU2& stepU,
                          const DEVORU2& stepV, TEXT_STREAM& out)
{
    DEVORU2 us, vs;
    if (count <= 0 || !GridDualBasis(stepU, stepV, us, vs))
        return;
    long long minI = 0, maxI = 0, minK = 0, maxK = 0;
    for (int p = 0; p < count; ++p) {
        const DEVORU2 d = Sub(ideal[p], centre);
        const long long i = Round(Dot(d, us)), k = Round(Dot(d, vs));
        if (p == 0 || i < minI)
            minI = i;
        if (p == 0 || i > maxI)
            maxI = i;
        if (p == 0 || k < minK)
            minK = k;
        if (p == 0 || k > maxK)
            maxK = k;
    }
    if (static_cast<long long>(count) != (maxI - minI + 1) * (maxK - minK + 1)) {
        static const char text[] = "Not rectangular grid";
        if (out.sink)
            out.sink->write(text, 1, static_cast<uint32_t>(std::strlen(text)));
        out.endl();
    }
}
