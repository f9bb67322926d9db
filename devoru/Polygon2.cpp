// Plane polygons: signed area, convexity and ear-clipping triangulation.
#include "devoru/Devoru.h"

#include <vector>

namespace {

// d turned clockwise by a right angle: the outward normal of an edge of a
// counter-clockwise polygon.
DEVORU2 perp(const DEVORU2& d) { return DEVORU2(d.y, -d.x); }

// A candidate ear at vertex i of P: the outward unit normals of its edges
// i -> next (a), next -> prev (b, the diagonal) and prev -> i (c), with the
// values of the three lines at their own points.
struct Corner {
    DEVORU2 a, b, c;
    double da, db, dc;
    double h;  // value on line a of prev: minus its height over i -> next
};

bool blocked(const Corner& k, const std::vector<DEVORU2>& P, int i, int next, int prev)
{
    const int m = static_cast<int>(P.size());
    for (int j = 0; j < m; ++j) {
        if (j == i || j == next || j == prev)
            continue;
        const DEVORU2& pj = P[j];
        // A vertex inside the triangle or on one of its polygon edges.
        if ((k.b | pj) < k.db && (k.a | pj) <= k.da && (k.c | pj) <= k.dc)
            return true;
        // An edge crossing the diagonal, reaching into the triangle.
        const int kk = (j + 1) % m;
        if (kk == prev)
            continue;
        const DEVORU2& pk = P[kk];
        const double uj = (k.b | pj) - k.db;
        const double uk = (k.b | pk) - k.db;
        if (uj * uk > 0 || (uj == 0 && uk == 0))
            continue;
        const DEVORU2 x = pj + (pk - pj) * (uj / (uj - uk));
        const double along = (k.a | x) - k.da;
        if (!(k.h <= along && along <= 0))
            continue;
        const DEVORU2 y = (x + (uj < 0 ? pj : pk)) * 0.5;
        if ((k.b | y) < k.db && (k.a | y) < k.da && (k.c | y) < k.dc)
            return true;
    }
    return false;
}

// Drops one repeated closing vertex, zero-length edge or straight (or
// reversing) corner; false when there is none.
bool removeOneDegenerate(std::vector<DEVORU2>& P)
{
    const int m = static_cast<int>(P.size());
    if (abs(P[0] - P[m - 1]) < 1e-12) {
        P.pop_back();
        return true;
    }
    DEVORU2 d0 = (P[0] - P[m - 1]).fix(1.0);
    for (int i = 0; i < m; ++i) {
        DEVORU2 d = P[(i + 1) % m] - P[i];
        if (abs(d) < 1e-12) {
            P.erase(P.begin() + i);
            return true;
        }
        d = d.fix(1.0);
        if (std::fabs(d0 & d) < 1e-8) {
            P.erase(P.begin() + i);
            return true;
        }
        d0 = d;
    }
    return false;
}

}  // namespace

double polygonArea(const DEVORU2* v, int n)
{
    if (n <= 2)
        return 0;
    double sum = 0;
    for (int i = 1; i <= n - 2; ++i)
        sum += (v[i] - v[0]) & (v[i + 1] - v[i]);
    return 0.5 * sum;
}

int is_convex(const POLYGON2& p)
{
    const int n = p.vertexCount;
    for (int k = 0; k < n; ++k) {
        const int prev = (k + n - 1) % n;
        // Written so that a NaN cross product fails the test.
        if (!((p.edges[prev].normal & p.edges[k].normal) >= 0))
            return 0;
    }
    return 1;
}

int threeangulation(TRIANGLE2* out, const DEVORU2* v, int n)
{
    if (n < 3)
        return 0;
    std::vector<DEVORU2> P(v, v + n);
    int count = 0;
    // Every triangle removes at least one vertex, so at most n - 2 are cut.
    while (P.size() >= 3 && count < n - 2) {
        const int m = static_cast<int>(P.size());
        int ear = -1;
        Corner k{};
        for (int i = 0; i < m && ear < 0; ++i) {
            const int prev = (i + m - 1) % m;
            const int next = (i + 1) % m;
            k.a = perp(P[next] - P[i]).fix(1.0);
            k.b = perp(P[prev] - P[next]).fix(1.0);
            k.c = perp(P[i] - P[prev]).fix(1.0);
            // Convex corner only; straight, reflex and zero-length (NaN)
            // corners fail here.
            if (!((k.c & k.a) > 0))
                continue;
            k.da = k.a | P[i];
            k.db = k.b | P[next];
            k.dc = k.c | P[prev];
            k.h = (k.a | P[prev]) - k.da;
            if (!blocked(k, P, i, next, prev))
                ear = i;
        }
        if (ear < 0)
            break;

        TRIANGLE2& t = out[count++];
        t.edges[0] = LINE2(k.a, -k.da);
        t.edges[1] = LINE2(k.b, -k.db);
        t.edges[2] = LINE2(k.c, -k.dc);

        P.erase(P.begin() + ear);
        while (P.size() > 2 && removeOneDegenerate(P)) {
        }
    }
    return count;
}
