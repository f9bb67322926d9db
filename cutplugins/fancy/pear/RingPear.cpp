/*
 * Turns a parameter block into the points and facet table of a pear whose girdle ring has 64 or 32
 * points. buildRingPearModel gets the points by scaling outline points and tangent corners towards
 * a crown apex A and a pavilion apex H, with the crown at negative z. The vertex writer copies
 * them out, and the correctness check judges the same model with its girdle left unthinned. The
 * facet tables are built at compile time and rely on the order in which the writer puts the
 * points.
 */
#include "cutplugins/fancy/pear/RingPear.h"

#include "cutplugins/fancy/DropCurve.h"
#include "cutplugins/skeleton/FacetTableWriter.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

namespace ringpear {

// Slot 0 is the integer 1 stored as raw bits, which isRingPearCorrect reads back with memcpy; a
// plain 1.0 would have other bits.
const double kDefaultBlock[kPearSlots] = {std::bit_cast<double>(uint64_t{1}),
                                          6.0,
                                          0.0375,
                                          0.71558499331754,
                                          0.6108652381979,
                                          0.6,
                                          0.18,
                                          1.5,
                                          0.34,
                                          0,
                                          0,
                                          0,
                                          1e-5,
                                          0,
                                          0,
                                          0};

namespace {

constexpr double kHalfPi = 1.5707963267948966;

template <int N>
constexpr int tableEntries()
{
    constexpr int m = N / 16;
    // A loop of c corners takes c + 1 entries and the table one more at its end: 676 for N = 64
    // and 452 for N = 32. The static_assert below holds makeFacets to this sum.
    return 9 + 8 * 4 + 8 * 5 + 16 * (m + 3) + N * 5 + 16 * (m + 3) + 7 * 6 + 8 + 1;
}

template <int N>
constexpr FacetTableWriter<tableEntries<N>()> makeFacets()
{
    constexpr int m = N / 16;
    FacetTableWriter<tableEntries<N>()> t;
    const auto G = [](int i) { return 16 + (i % N); };
    const auto Gp = [](int i) { return 16 + N + (i % N); };
    const auto R = [](int k) { return 16 + 2 * N + k % 7; };
    const auto C = [](int k) { return 16 + 2 * N + 7 + k % 7; };
    t.loop({0, 1, 2, 3, 4, 5, 6, 7});
    for (int k = 0; k < 8; ++k) {
        t.loop({k, 8 + k, (k + 1) % 8});
    }
    for (int k = 0; k < 8; ++k) {
        t.loop({k, 8 + (k + 7) % 8, G(k * N / 8), 8 + k});
    }
    int loop[8] = {};
    for (int j = 0; j < 16; ++j) {
        loop[0] = 8 + j / 2;
        for (int i = 0; i <= m; ++i) {
            loop[1 + i] = G(j * m + i);
        }
        t.loop(loop, m + 2);
    }
    for (int i = 0; i < N; ++i) {
        t.loop({G(i), Gp(i), Gp(i + 1), G(i + 1)});
    }
    for (int j = 0; j < 16; ++j) {
        // The pavilion has seven ring corners against eight star points, so sectors 14, 15, 0 and
        // 1 share R(0). The girdle points run backwards to keep the winding for facets on the
        // other side of the stone.
        loop[0] = R(j <= 13 ? j / 2 : 0);
        for (int i = 0; i <= m; ++i) {
            loop[1 + i] = Gp(j * m + m - i);
        }
        t.loop(loop, m + 2);
    }
    for (int k = 0; k < 7; ++k) {
        t.loop({Gp((k + 1) * N / 8), R(k), C(k), C(k + 1), R(k + 1)});
    }
    t.loop({C(6), C(5), C(4), C(3), C(2), C(1), C(0)});
    t.end();
    return t;
}

constexpr auto kFacets64 = makeFacets<64>();
constexpr auto kFacets32 = makeFacets<32>();
static_assert(kFacets64.loops == 121 && kFacets32.loops == 89);
static_assert(kFacets64.size == tableEntries<64>() && kFacets32.size == tableEntries<32>());

DEVORU2 flat(const DEVORU& p) { return DEVORU2(p.x, p.y); }
double distance(const DEVORU& p, const DEVORU& q) { return std::hypot(p.x - q.x, p.y - q.y); }

double starFactor(double t, double s)
{
    // The factor is a at s = 0, 1 at s = 1 and 1 - t at s = -1: with t = 0.6 these are 0.724, 1
    // and 0.4. isRingPearCorrect refuses a factor not above t.
    const double a = 1.2071067811865475 * t;
    return s > 0 ? a + s * (1 - a) : a + s * (t + a - 1);
}

int pearShape(const double* s, fancy::OutlinePoint* points)
{
    const double L = s[kRatio];
    return fancy::pearOutline(points, L, s[kPointAngleOffset], L * s[kRoundShare] - 0.5, s[kSquareness]);
}

// Tangent k of the ring: through G[k n/8] along the chord of its
// neighbours, normal (-d.y, d.x) at unit length.
LINE2 tangent(const RingPearModel& m, int n, int k)
{
    const int at = k * n / 8;
    const DEVORU2 d = flat(m.G[(at + 1) % n]) - flat(m.G[(at + n - 1) % n]);
    const DEVORU2 normal = DEVORU2(-d.y, d.x).fix(1);
    return LINE2(normal, -(normal | flat(m.G[at])));
}

}  // namespace

// 0 stands for an unknown cutting, and the exports refuse on it.
int ringSize(int32_t cuttingId) { return cuttingId == 1 ? 64 : cuttingId == 2 ? 32 : 0; }
int vertexCount(int n) { return 16 + 2 * n + 14; }
const CuttingFacetTable* facetTable(int n) { return n == 64 ? kFacets64.entries.data() : kFacets32.entries.data(); }

void buildRingPearModel(const double* s, int n, RingPearModel& m, bool thinColumns)
{
    const double D = s[kDiameter], w = D / 2, e = s[kGirdle] * w, t = s[kTable];
    // A refused pear leaves every point on the axis.
    fancy::OutlinePoint Q[64];
    pearShape(s, Q);
    const int so = 64 / n;
    for (int i = 0; i < n; ++i) {
        // The ring starts half-way round the outline with both coordinates negated. A 32-point
        // ring takes every second outline point: i = 20 reads Q[(40 + 32) % 64], which is Q[8].
        const fancy::OutlinePoint& q = Q[(so * i + 32) % 64];
        m.G[i] = DEVORU(-w * q.x, -w * q.y, -e);
        m.Gp[i] = DEVORU(-w * q.x, -w * q.y, e);
    }
    const double yA = (s[kRatio] * s[kRoundShare] + s[kApexShift] - 0.5) * D;
    const DEVORU A(0, yA, -e - w * std::tan(s[kCrownAngle]));
    LINE2 tangents[8];
    for (int k = 0; k < 8; ++k) {
        // All G share one z, so scaling them towards A by the same t gives a level table.
        m.T[k] = A + t * (m.G[k * n / 8] - A);
        tangents[k] = tangent(m, n, k);
    }
    const double F = starFactor(t, s[kSquareTable]);
    DEVORU2 P[7];
    for (int k = 0; k < 8; ++k) {
        const DEVORU2 K = lines_intersect(tangents[k], tangents[(k + 1) % 8]);
        // The star point lies on the line from A to the corner of two tangents, and so on both
        // neighbouring main facets.
        m.S[k] = A + F * (DEVORU(K.x, K.y, -e) - A);
        if (k >= 1 && k <= 6) {
            P[k] = K;
        }
    }
    // Tangent 0 is left out on the pavilion and its neighbours meet directly, which is why there
    // are seven corners and not eight.
    P[0] = lines_intersect(tangents[7], tangents[1]);
    m.H = DEVORU(s[kCuletX] * D, yA + s[kCuletY] * D, e + w * std::tan(s[kPavilionAngle]));
    int anchor[7] = {0};
    for (int j = 1; j < 7; ++j) {
        anchor[j] = j * n / 8 + n / 16;
    }
    const DEVORU P4(P[4].x, P[4].y, e);
    const double toAnchor4 = distance(m.Gp[anchor[4]], m.H);
    // Corner 4 sets the scale: with this r, O[4] comes out as the lower depth slot itself, while
    // the other corners get the same share r of their own distance from H to the girdle anchor.
    m.r = toAnchor4 > 1e-6 ? s[kLowerDepth] * distance(P4, m.H) / toAnchor4 : s[kLowerDepth];
    for (int j = 0; j < 7; ++j) {
        const DEVORU corner(P[j].x, P[j].y, e);
        const double d = distance(corner, m.H);
        // A corner that falls on H gets a factor of at most 1e-6, below any culet size
        // isRingPearCorrect accepts, so such a block is refused.
        m.O[j] = d > 1e-6 ? m.r * distance(m.Gp[anchor[j]], m.H) / d : d;
        m.C[j] = m.H + s[kCuletSize] * (corner - m.H);
        m.R[j] = m.H + m.O[j] * (corner - m.H);
    }
    if (!thinColumns) {
        return;
    }
    const int per = n / 16;
    for (int j = 0; j < 16; ++j) {
        const int a = j * per, b = (j * per + per) % n;
        const DEVORU& R = m.R[j <= 13 ? j / 2 : 0];
        // The sector ends stay because neighbouring facets share them; S and R are picked by the
        // same rule as in makeFacets.
        for (int i = 1; i < per; ++i) {
            thinGirdleColumn(m.S[j / 2], m.G[a], m.G[b], R, m.Gp[a], m.Gp[b], m.G[a + i], m.Gp[a + i]);
        }
    }
}

int thinGirdleColumn(const DEVORU& S, const DEVORU& A, const DEVORU& B, const DEVORU& R, const DEVORU& A2,
                     const DEVORU& B2, DEVORU& G, DEVORU& Gp)
{
    const DEVORU n1 = (A - S) & (B - S);
    const double L1 = -(n1 | S);
    const DEVORU n2 = (B2 - R) & (A2 - R);
    const double o2 = n2 | R;
    const double x = Gp.x, y = Gp.y;
    const double K = n1.z * (n2.x * x + n2.y * y) - n2.z * (n1.x * x + n1.y * y);
    const double lambda = n2.z * L1 + o2 * n1.z;
    // Scaled by N0 about the axis, the column reaches the line where its crown and pavilion facet
    // planes meet and the girdle has no thickness; N keeps 1e-6 away from that. For example,
    // lambda = 1.8 and K = 2 give N0 = 0.9 and N = 0.900001, while lambda = 2.1 gives 1.05 and the
    // column is left alone. With K near zero N0 is not used.
    const double N0 = lambda / K;
    double N = 1;
    if (std::fabs(K) >= 1e-6 && K > 0) {
        if (N0 > 0.999999) {
            return 0;
        }
        N = lambda > 0 ? N0 + 1e-6 : 1;
    } else if (std::fabs(K) >= 1e-6) {
        if (N0 < 1e-6) {
            return 0;
        }
        N = K < lambda ? N0 - 1e-6 : 1;
    } else if (lambda >= 0) {
        return 0;
    }
    Gp = N * Gp;
    G = N * G;
    // Scaling changed z too, so each point is set back onto its facet plane; for an almost upright
    // plane the division is skipped and the scaled z stays.
    if (std::fabs(n2.z) > 1e-8) {
        Gp.z = (o2 - n2.x * Gp.x - n2.y * Gp.y) / n2.z;
    }
    if (std::fabs(n1.z) > 1e-8) {
        G.z = (-L1 - n1.x * G.x - n1.y * G.y) / n1.z;
    }
    return 1;
}

int buildRingPearVertices(const CuttingInstance& instance, int n)
{
    RingPearModel m;
    buildRingPearModel(BlockSlots(instance), n, m);
    // Built aside and copied out only when every coordinate is finite.
    std::vector<double> v;
    int at = 0;
    const auto put = [&](const DEVORU& p) {
        v.push_back(p.x);
        v.push_back(p.y);
        v.push_back(p.z);
        at += 3;
    };
    // This order is the vertex numbering of makeFacets: 0-7 table, 8-15 star points, both girdle
    // rings, seven R, seven C.
    for (const DEVORU& p : m.T) put(p);
    for (const DEVORU& p : m.S) put(p);
    for (int i = 0; i < n; ++i) put(m.G[i]);
    for (int i = 0; i < n; ++i) put(m.Gp[i]);
    for (const DEVORU& p : m.R) put(p);
    for (const DEVORU& p : m.C) put(p);
    for (double x : v) {
        if (!std::isfinite(x)) {
            return 0;
        }
    }
    // The target needs room for 3 * vertexCount(n) doubles: 474 for 64 points, 282 for 32.
    std::memcpy(instance.vertices, v.data(), sizeof(double) * static_cast<size_t>(at));
    return 1;
}

int isRingPearCorrect(const double* s, int n)
{
    for (int slot = 1; slot < kPearSlots; ++slot) {
        if (!std::isfinite(s[slot])) {
            return 0;
        }
    }
    int32_t version;
    std::memcpy(&version, s, sizeof version);
    const double t = s[kTable];
    const auto open = [](double v, double hi) { return v > 0 && v < hi; };
    if (!(s[kDiameter] > 0) || version > 1 || !open(s[kPavilionAngle], kHalfPi) || !open(s[kCrownAngle], kHalfPi) ||
        !open(t, 1) || !(s[kLowerDepth] < 0.999999) || !(s[kGirdle] > 5e-6) || !(s[kRatio] > 1e-6) ||
        !(s[kCuletSize] > 1e-6) || !(starFactor(t, s[kSquareTable]) > t) || pearShape(s, nullptr) != 0) {
        return 0;
    }
    RingPearModel m;
    // Thinning is skipped because it moves none of the points tested here.
    buildRingPearModel(s, n, m, false);
    for (int k = 0; k < 8; ++k) {
        const LINE2 chord(flat(m.G[k * n / 8]), flat(m.G[((k + 1) * n / 8) % n]));
        // H is held against all eight chords and so has to lie within the octagon of main girdle
        // points or on its edge; each S is held against its own chord alone.
        if (!((chord.normal | flat(m.S[k])) + chord.c >= 0) || !((chord.normal | flat(m.H)) + chord.c >= 0)) {
            return 0;
        }
    }
    if (!(m.r <= 0.99)) {
        return 0;
    }
    for (int j = 0; j < 7; ++j) {
        // A smaller factor would put R nearer to H than C; equality passes.
        if (!(m.O[j] >= s[kCuletSize])) {
            return 0;
        }
    }
    return 1;
}

namespace {

int plainSlot(int32_t id)
{
    switch (id) {
    case 1: return kDiameter;
    case 4: return kPavilionAngle;
    case 7: return kTable;
    case 10: return kRatio;
    case 18: return kLowerDepth;
    case 37: return kGirdle;
    case 40: return kCuletSize;
    case 56: return kCuletX;
    case 57: return kCuletY;
    case 4106: return kRoundShare;
    case 4107: return kApexShift;
    case 4108: return kSquareness;
    case 4109: return kSquareTable;
    case 4116: return kPointAngleOffset;
    }
    return -1;
}

}  // namespace

int getPearParameter(double* out, int32_t id, const double* s)
{
    const double kappa = s[kCuletSize];
    switch (id) {
    case 3:
    case 43: *out = s[kCrownAngle]; return 1;
    // Heights are shares of the diameter: 35° and a table of 0.6 give 0.7002 * 0.4 / 2 = 0.140.
    case 38: *out = std::tan(s[kCrownAngle]) * (1 - s[kTable]) / 2; return 1;
    case 48: *out = std::tan(s[kPavilionAngle]) * (1 - kappa) / 2; return 1;
    case 19:
        *out = (std::tan(s[kPavilionAngle]) * (1 - kappa) + std::tan(s[kCrownAngle]) * (1 - s[kTable])) / 2 +
               s[kGirdle];
        return 1;
    }
    if (const int slot = plainSlot(id); slot >= 0) {
        *out = s[slot];
        return 1;
    }
    return 0;
}

int setPearParameter(double v, int32_t id, double* s)
{
    switch (id) {
    case 3: s[kCrownAngle] = v; return 1;
    case 43:
        // The crown height stays, the table moves; refused for a flat angle.
        if (!(v > 1e-6)) {
            return 0;
        }
        // The table is worked out before the angle is overwritten, as it needs the old one. Going
        // from 35° to 40° with a table of 0.6 gives 1 - 0.4 * 0.7002 / 0.8391 = 0.666.
        s[kTable] = 1 - (1 - s[kTable]) * std::tan(s[kCrownAngle]) / std::tan(v);
        s[kCrownAngle] = v;
        return 1;
    case 38: {
        const double slope = std::tan(s[kCrownAngle]);
        if (!(slope > 1e-6)) {
            return 0;
        }
        // A height above slope / 2 gives a negative table, which is stored here and refused only
        // by isRingPearCorrect.
        s[kTable] = 1 - 2 * v / slope;
        return 1;
    }
    case 48: s[kPavilionAngle] = std::atan2(v, (1 - s[kCuletSize]) / 2); return 1;
    // The total height is a sum over several slots, so it can be read but not set.
    case 19: return 0;
    }
    if (const int slot = plainSlot(id); slot >= 0) {
        s[slot] = v;
        return 1;
    }
    return 0;
}

}  // namespace ringpear
