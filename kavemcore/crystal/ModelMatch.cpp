/*
 * Finds the rotation and shift that lay an imported polyhedron onto a source polyhedron.
 * MatchPrepare copies and centres both models, measures their sides and probes the source with
 * rays from its centroid. MatchRun then reduces the sides to a few large plane features, pairs
 * them up to get candidate placements, and ranks the candidates by comparing ray distances. Both
 * work on one MatchState, so a successful MatchPrepare must come before MatchRun, and MatchRelease
 * frees the tables. The small geometry helpers at the end serve these steps.
 */
#include "crystal/ModelMatch.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

double gEps = 1e-8;
double gInvEps = 1e8;
// A probe value at or above this limit means no hit. It lies a little below gInvEps, so the test
// needs no exact equality.
double gNoValue = 0.9999 * 1e8;

constexpr int kMaxFeatures = 30;
constexpr int kMaxMatched = 20;
constexpr double kPi = 3.141592653589793;

// A relative test that treats a and b alike: 10 and 12 agree at tau 0.1, since 2 <= 2.2.
// SearchStage also uses it for squared distances.
bool AreasAgree(double a, double b, double tau) { return std::fabs(a - b) <= tau * (a + b); }

DEVORU Apply(const MATRIX& r, const DEVORU& v) { return r | v; }

// Loops are closed: the last entry ends the last edge, so there is one edge fewer than there are
// entries and loop[k + 1] stays valid for every edge k.
int LoopEdges(const POLYHEDRON& p, int side) { return SideLoopLength(p.sides[side].loop) - 1; }

// The feature tables of one model (kind 2: every side a candidate).
bool BuildFeatures(MatchModel& m, double planeTolerance, int mode)
{
    const POLYHEDRON& p = *m.polyhedron;
    m.features.clear();
    m.order.clear();
    // Guided mode takes exactly the two sides that ChooseGuidedSides stored, in that order, so
    // that call has to come first.
    if (mode == 1) {
        for (int side : m.guided) {
            if (side < 0 || side >= p.sideCount)
                return false;
            m.features.push_back({m.sideAreas[side], m.sideCentres[side], p.sides[side].plane, side});
        }
        m.order = {0, 1};
        m.candidates = 2;
        return true;
    }
    std::vector<int> sides;
    bool anyForced = false;
    for (int i = 0; i < p.sideCount; ++i) {
        // Bit 1 of a side's flags excludes it. Bit 0 marks it as forced, and once a side is
        // forced, only forced sides may start a feature. PrepareModel sets all flags to 0.
        if (m.sideFlags[i] & 2)
            continue;
        if (m.sideFlags[i] & 1)
            anyForced = true;
        if (m.sideAreas[i] >= 0.0001)
            sides.push_back(i);
    }
    if (anyForced)
        sides.erase(std::remove_if(sides.begin(), sides.end(),
                                   [&](int i) { return !(m.sideFlags[i] & 1); }),
                    sides.end());
    // Largest first, so that a group of alike planes is represented by its largest side. The
    // stable sort keeps equal areas in index order.
    std::stable_sort(sides.begin(), sides.end(),
                     [&](int a, int b) { return m.sideAreas[a] > m.sideAreas[b]; });
    for (int side : sides) {
        if (int(m.features.size()) >= kMaxFeatures)
            break;
        const PLANE& plane = p.sides[side].plane;
        bool taken = false;
        for (const MatchFeature& f : m.features)
            taken = taken || PlanesAlike(f.plane, plane, planeTolerance);
        if (!taken)
            m.features.push_back({m.sideAreas[side], m.sideCentres[side], plane, side});
    }
    // Each feature absorbs the sides whose planes are alike to its own.
    for (MatchFeature& f : m.features) {
        const PLANE own = f.plane;
        double area = 0, largest = -1;
        DEVORU centre{0, 0, 0}, normal{0, 0, 0};
        double offset = 0;
        // Sides too small to start a feature are still absorbed here; only excluded ones stay out.
        // Centre, normal and offset are summed with the area as weight.
        for (int i = 0; i < p.sideCount; ++i) {
            if ((m.sideFlags[i] & 2) || !PlanesAlike(own, p.sides[i].plane, planeTolerance))
                continue;
            const double a = m.sideAreas[i];
            area += a;
            centre = centre + a * m.sideCentres[i];
            normal = normal + a * p.sides[i].plane.normal;
            offset += a * p.sides[i].plane.d;
            if (a > largest) {
                largest = a;
                f.largestSide = i;
            }
        }
        if (area <= gEps)
            continue;
        const double len = abs(normal);
        f.area = area;
        f.centre = centre / area;
        // Normal and offset are divided by the same length, which makes the normal a unit vector
        // again without moving the plane.
        if (len > gEps)
            f.plane = PLANE(normal / len, offset / len);
    }
    // Merge features that became alike, keeping the larger.
    for (size_t i = 0; i < m.features.size(); ++i)
        for (size_t j = i + 1; j < m.features.size();) {
            // Averaging moves the planes, so two features that were distinct before can now be
            // alike and would otherwise be matched twice.
            if (PlanesAlike(m.features[i].plane, m.features[j].plane, planeTolerance)) {
                if (m.features[j].area > m.features[i].area)
                    m.features[i] = m.features[j];
                m.features.erase(m.features.begin() + long(j));
            } else {
                ++j;
            }
        }
    if (m.features.size() < 2)
        return false;
    std::stable_sort(m.features.begin(), m.features.end(),
                     [](const MatchFeature& a, const MatchFeature& b) { return a.area > b.area; });
    // The third largest area is the yardstick, or the second when there are only two features.
    // With areas 50, 30, 20 and 1 the limit is 0.07 * 20 = 1.4, so the last feature goes.
    const double reference = m.features[m.features.size() >= 3 ? 2 : 1].area;
    m.features.erase(std::remove_if(m.features.begin(), m.features.end(),
                                    [&](const MatchFeature& f) { return f.area < 0.07 * reference; }),
                     m.features.end());
    if (m.features.size() < 2)
        return false;
    for (int i = 0; i < int(m.features.size()); ++i)
        m.order.push_back(i);
    m.candidates = int(m.features.size());
    return true;
}

// Distance from origin o to the surface along unit d, remembering the side;
// gInvEps without a hit.
double ProbeValue(const POLYHEDRON& p, const DEVORU& o, const DEVORU& d, int& last, double size)
{
    // Both tolerances scale with the model. A surface slightly behind the origin still counts as
    // hit, and a ray through an edge is not lost between two neighbouring sides.
    const double behind = -0.0001 * size, inside = 0.0001 * size;
    double best = gInvEps;
    int bestSide = -1;
    auto trySide = [&](int s) {
        const PLANE& pl = p.sides[s].plane;
        const double nd = pl.normal | d;
        if (std::fabs(nd) <= gEps)
            return;
        const double t = -(pl.d + (pl.normal | o)) / nd;
        // Only a hit nearer than the best so far goes on to the costlier polygon test.
        if (t <= behind || t >= best)
            return;
        const DEVORU x = o + t * d;
        const uint16_t* loop = p.sides[s].loop;
        const int n = LoopEdges(p, s);
        for (int k = 0; k < n; ++k) {
            const DEVORU a = p.vertices[loop[k]], b = p.vertices[loop[k + 1]];
            const DEVORU edge = b - a;
            const double len = abs(edge);
            if (len <= gEps)
                continue;
            // The triple product divided by len is the distance of x from the edge, positive on
            // the inner side for a loop that runs counterclockwise about the normal. A point must
            // pass for every edge, which describes a convex side.
            if ((pl.normal | (edge & (x - a))) < -inside * len)
                return;
        }
        best = t;
        bestSide = s;
    };
    // The side hit last time is tried first. Its distance lets most farther sides be rejected by
    // the t test alone; the result is still the nearest hit.
    if (last >= 0 && last < p.sideCount)
        trySide(last);
    // The first pass takes sides facing along the ray (cosine above 0.8), the likeliest hits, and
    // the second pass takes the rest.
    for (int pass = 0; pass < 2; ++pass)
        for (int s = 0; s < p.sideCount; ++s)
            if (((p.sides[s].plane.normal | d) > 0.8) == (pass == 0) && s != last)
                trySide(s);
    if (bestSide >= 0)
        last = bestSide;
    return best;
}

void ProbeAll(MatchModel& m, int n, const DEVORU* dirs, const DEVORU& origin, double size,
              std::vector<double>& out)
{
    // Each direction keeps its own remembered side in lastHit, so out and lastHit both need at
    // least n entries.
    for (int i = 0; i < n; ++i)
        out[size_t(i)] = ProbeValue(*m.polyhedron, origin, dirs[i], m.lastHit[size_t(i)], size);
}

struct Candidate {
    MATRIX rotation;  // imported (centred) -> source (centred): R p + shift
    DEVORU shift;
    // First the feature score from Evaluate, later replaced by the ray score from ScoreCandidate.
    // Lower is better in both, but the two are not comparable.
    double score;
};

MATRIX Identity() { return MATRIX(1, 0, 0, 0, 1, 0, 0, 0, 1); }

// The rotation that turns unit a onto unit b.
MATRIX TurnOnto(const DEVORU& a, const DEVORU& b)
{
    const double c = a | b;
    DEVORU axis = a & b;
    const double s = abs(axis);
    MATRIX r;
    // The cross product vanishes for parallel vectors and gives no axis. Equal directions need no
    // turn; opposite ones take a half turn about an axis perpendicular to a. For a = (0,0,1) that
    // axis is (1,0,0), and a goes to (0,0,-1).
    if (s <= gEps) {
        if (c > 0)
            return Identity();
        DEVORU u, v;
        PlaneAxes(a, u, v);
        AxisRotation(u, -1, 0, r);
        return r;
    }
    AxisRotation(axis / s, c, s, r);
    return r;
}

// Greedy feature matching of a candidate: its weighted score, or < 0 when
// it does not count.
double Evaluate(const MatchModel& src, const MatchModel& imp, const MATRIX& r, const DEVORU& t,
                double sizeTolerance, double size)
{
    const int ns = int(src.features.size()), ni = int(imp.features.size());
    const int count = std::min(std::min(ns, ni), kMaxMatched);
    // A source centre farther away than this is no partner for an imported feature.
    const double reach = sizeTolerance * size;
    std::vector<uint8_t> used(size_t(ns), 0);
    double sum = 0, weights = 0;
    int matches = 0;
    for (int i = 0; i < std::min(ni, kMaxMatched); ++i) {
        const MatchFeature& f = imp.features[size_t(i)];
        const DEVORU c = Apply(r, f.centre) + t;
        const DEVORU n = Apply(r, f.plane.normal);
        // The plane offset after the move: a point p on the plane goes to r p + t, so n . (r p +
        // t) + d stays 0 only when n . t is taken off.
        const double d = f.plane.d - (n | t);
        int best = -1;
        double bestDist = reach;
        for (int k = 0; k < ns; ++k) {
            if (used[size_t(k)])
                continue;
            const double dist = abs(src.features[size_t(k)].centre - c);
            if (dist <= bestDist) {
                bestDist = dist;
                best = k;
            }
        }
        if (best < 0)
            continue;
        // Each source feature can be matched once. Imported features come in order of falling
        // area, so the large ones choose first.
        used[size_t(best)] = 1;
        const MatchFeature& g = src.features[size_t(best)];
        const DEVORU dn = g.plane.normal - n;
        const double sumD = std::fabs(g.plane.d + d);
        const double q = sumD < gEps ? 0 : (g.plane.d - d) / sumD;
        const double w = (f.area + g.area) / 2;
        // The penalty adds the squared differences of normal, relative offset and centre distance
        // over size, weighted by the mean area of the pair. An exact fit gives 0.
        sum += w * ((dn | dn) + q * q + bestDist * bestDist / (size * size)) / 2;
        weights += w;
        ++matches;
    }
    // Too few pairs prove nothing. With 9 source and 12 imported features count is 9, so at least
    // 6 pairs are needed; with 3 and 3 two are enough.
    const int total = std::max(ns, ni) > 3 ? 2 : 1;
    if (matches <= total || 3 * matches < 2 * count || weights <= 0)
        return -1;
    return sum / weights;
}

// Search the candidates of one stage; false when none was found.
bool SearchStage(MatchState& state, const MatchParameters& par, int e, Candidate& best,
                 bool single, bool& stopped)
{
    const MatchModel& src = state.models[0];
    const MatchModel& imp = state.models[1];
    // Refinement rebuilds the features with other tolerances, so a stage that existed before may
    // now lie past the end of the list.
    if (e < 0 || e >= int(imp.features.size()))
        return false;
    const double size = src.size;
    const MatchFeature& fe = imp.features[size_t(e)];
    bool found = false;
    double tau = par.sizeTolerance / 2;
    // The area tolerance widens from 0.5 to 1 to 1.5 times sizeTolerance, and a wider round runs
    // only when the stricter ones found nothing.
    for (int round = 0; round < 3 && !found; ++round, tau += par.sizeTolerance / 2) {
        for (size_t h = 0; h < src.features.size(); ++h) {
            const MatchFeature& fh = src.features[h];
            if (!AreasAgree(fe.area, fh.area, tau))
                continue;
            // The first half of the rotation brings the normals of e and h together. What remains
            // free is a turn about that common normal.
            const MATRIX r1 = TurnOnto(fe.plane.normal, fh.plane.normal);
            // Later features only: the pairs of e with earlier ones belong to earlier stages.
            for (size_t j = size_t(e) + 1; j < imp.features.size(); ++j) {
                if (single && state.progress &&
                    state.progress(int(imp.features.size() - j), state.progressValue) < 0) {
                    stopped = true;
                    return false;
                }
                const MatchFeature& fj = imp.features[j];
                const DEVORU ej = fj.centre - fe.centre;
                const double dotJ = fj.plane.normal | fe.plane.normal;
                const double distJ = ej | ej;
                for (size_t k = 0; k < src.features.size(); ++k) {
                    if (k == h)
                        continue;
                    const MatchFeature& fk = src.features[k];
                    const DEVORU hk = fk.centre - fh.centre;
                    // Cheap tests before any placement is built: areas, the angle between the two
                    // normals and the squared distance between the two centres do not change under
                    // a rigid move, so they must agree.
                    if (!AreasAgree(fj.area, fk.area, tau) ||
                        std::fabs((fk.plane.normal | fh.plane.normal) - dotJ) > 0.05 ||
                        !AreasAgree(distJ, hk | hk, tau))
                        continue;
                    double c, s;
                    const DEVORU turnedJ = Apply(r1, ej);
                    TurnAbout(fh.plane.normal, turnedJ, hk, c, s);
                    // TurnAbout gives exactly 1 and 0 when the centres lie one above the other
                    // along the normal and fix no turn. The normals of j and k then decide it.
                    if (c == 1 && s == 0)
                        TurnAbout(fh.plane.normal, Apply(r1, fj.plane.normal), fk.plane.normal, c, s);
                    MATRIX r2;
                    AxisRotation(fh.plane.normal, c, s, r2);
                    // r1 acts first, then the turn about h's normal, which leaves the aligned
                    // normals in place. The shift puts e's centre exactly onto h's.
                    const MATRIX r = r2 | r1;
                    const DEVORU t = fh.centre - Apply(r, fe.centre);
                    const double score = Evaluate(src, imp, r, t, par.sizeTolerance, size);
                    if (score < 0)
                        continue;
                    // A later candidate must be better by more than 0.001, so near ties keep the
                    // first one found.
                    if (!found || score < best.score - 0.001) {
                        best = {r, t, score};
                        found = true;
                    }
                }
            }
        }
    }
    return found;
}

// Probe values of the imported model under a candidate and its score.
double ScoreCandidate(MatchState& state, const MatchParameters& par, const Candidate& cand,
                      MatchScoreFunction scoreFn)
{
    MatchModel& src = state.models[0];
    MatchModel& imp = state.models[1];
    const int n = par.directionCount;
    // The model stays put and the rays move instead. The transpose undoes the rotation, so the
    // source's origin and directions are carried into the imported model's frame and its
    // polyhedron need not be changed. The tables were sized in MatchPrepare, so directionCount
    // must not grow afterwards.
    const MATRIX rt = TransposeMatrix(cand.rotation);
    const DEVORU origin = rt | (-cand.shift);
    for (int i = 0; i < n; ++i)
        state.turned[size_t(i)] = rt | par.directions[i];
    ProbeAll(imp, n, state.turned.data(), origin, src.size, imp.probe);
    for (int i = 0; i < n; ++i) {
        double& v = imp.probe[size_t(i)];
        const double s = src.probe[size_t(i)];
        // Caps how far an imported distance may exceed the source's, so one long ray cannot
        // dominate the score. With size 5, source 4 and imported 9 the value becomes 5. Misses are
        // left as they are.
        if (v < gNoValue && s < gNoValue && v > s + 0.2 * src.size)
            v = s + 0.2 * src.size;
    }
    return scoreFn(n, src.probe.data(), imp.probe.data());
}

// Mode 1: the sides of each model for this stage.
bool ChooseGuidedSides(MatchState& state, const MatchParameters& par, int stage)
{
    MatchModel& src = state.models[0];
    MatchModel& imp = state.models[1];
    if (state.hitSides.empty() || state.largestSide < 0)
        return false;
    // Stage 1 takes the largest hit side, stage 2 the next. Stages beyond the list repeat the last
    // side: with 3 hit sides, stage 5 still picks index 2.
    const int pick = std::clamp(stage - 1, 0, int(state.hitSides.size()) - 1);
    const int second = state.hitSides[size_t(pick)];
    src.guided[0] = state.largestSide;
    src.guided[1] = second;
    const DEVORU first = state.largestCentre;
    const double firstLen = abs(first);
    const DEVORU towardsSecond = src.sideCentres[size_t(second)];
    if (firstLen <= gEps || abs(towardsSecond) <= gEps)
        return false;
    const DEVORU axis = first / firstLen;
    // Each stage adds 36 degrees, so stages 1 to 10 go once round the axis through the largest
    // side's centre.
    const double angle = stage * 2 * 0.3141592653589793;
    MATRIX turn;
    AxisRotation(axis, std::cos(angle), std::sin(angle), turn);
    // Two rays from the imported model's centre look for its counterparts of the source's sides.
    // The turn keeps the length, so dividing by the unturned length gives a unit vector.
    const DEVORU dirs[2] = {axis, (turn | towardsSecond) / abs(towardsSecond)};
    for (int k = 0; k < 2; ++k) {
        int last = -1;
        if (ProbeValue(*imp.polyhedron, DEVORU(0, 0, 0), dirs[k], last, src.size) >= gNoValue)
            return false;
        imp.guided[k] = last;
    }
    (void)par;
    // Both rays hitting the same side would leave the turn about its normal undetermined.
    return imp.guided[0] != imp.guided[1];
}

bool PrepareModel(MatchModel& m, POLYHEDRON* given)
{
    if (!given || given->sideCount < 1)
        return false;
    // Works on a copy, because centring moves the vertices and the provider's polyhedron must keep
    // its coordinates.
    m.polyhedron = std::make_unique<POLYHEDRON>();
    given->copyTo(*m.polyhedron);
    POLYHEDRON& p = *m.polyhedron;
    const size_t n = p.sideCount;
    m.sideCentres.assign(n, DEVORU(0, 0, 0));
    m.sideAreas.assign(n, 0.0);
    m.sideFlags.assign(n, 0);
    double total = 0;
    DEVORU weighted{0, 0, 0};
    for (int i = 0; i < int(n); ++i) {
        // The order matters: SideCentre supplies a starting point, which SideArea then moves to
        // the true centre of area while measuring.
        SideCentre(i, m.sideCentres[size_t(i)], p);
        m.sideAreas[size_t(i)] = SideArea(i, m.sideCentres[size_t(i)], p);
        total += m.sideAreas[size_t(i)];
        weighted = weighted + m.sideAreas[size_t(i)] * m.sideCentres[size_t(i)];
    }
    if (total <= gEps)
        return false;
    // The centroid of the surface, not of the volume. It is kept after centring because RunStages
    // needs it to return to the original coordinates.
    m.centroid = weighted / total;
    double sq = 0;
    for (const DEVORU& c : m.sideCentres)
        sq += (c - m.centroid) | (c - m.centroid);
    // The root mean square distance of the side centres from the centroid, each side counting the
    // same. Most length tolerances are multiples of it.
    m.size = std::sqrt(sq / double(n));
    TranslatePolyhedron(-1, m.centroid, p);
    for (DEVORU& c : m.sideCentres)
        c = c - m.centroid;
    return true;
}

int Fail(MatchState& state)
{
    MatchRelease(state);
    return -1;
}

int PrepareTables(MatchParameters& par, MatchResult& result, MatchState& state,
                  MatchModelProvider provider, void* user)
{
    const size_t n = size_t(std::max(par.directionCount, 0));
    if (par.directionCount < 1 || !par.directions || !provider)
        return -1;
    state.turned.assign(n, DEVORU(0, 0, 0));
    state.work.assign(n, 0.0);
    for (MatchModel& m : state.models) {
        m.probe.assign(n, gInvEps);
        m.lastHit.assign(n, -1);
    }
    MatchModel& src = state.models[0];
    if (!PrepareModel(src, provider(0, user)))
        return -1;
    result.sourceSize = src.size;
    if (par.mode == 1) {
        state.largestSide = int(std::max_element(src.sideAreas.begin(), src.sideAreas.end()) -
                                src.sideAreas.begin());
        state.largestCentre = src.sideCentres[size_t(state.largestSide)];
    }
    for (size_t i = 0; i < n; ++i) {
        DEVORU& d = par.directions[i];
        const double sq = d | d;
        // Written as a negation so that a NaN direction fails too. The directions are normalised
        // in the caller's own array.
        if (!(sq > gEps))
            return -1;
        d = d / std::sqrt(sq);
    }
    ProbeAll(src, int(n), par.directions, DEVORU(0, 0, 0), src.size, src.probe);
    MatchModel& imp = state.models[1];
    if (!PrepareModel(imp, provider(1, user)))
        return -1;
    // Models of clearly different size are refused early. With source size 5 and tolerance 0.1 the
    // imported size must lie within 4.5 to 5.5. The negation refuses NaN as well.
    if (!(src.size * par.sizeTolerance >= std::fabs(imp.size - src.size)))
        return -1;
    if (par.mode == 1) {
        const DEVORU ln = src.polyhedron->sides[state.largestSide].plane.normal;
        std::vector<int> hits;
        // Collects the distinct source sides that the probe rays hit and whose normals differ
        // enough from the largest side's, about 37 degrees or more from parallel, so that the two
        // sides together fix a rotation.
        for (int side : src.lastHit)
            if (side >= 0 && std::find(hits.begin(), hits.end(), side) == hits.end() &&
                std::fabs(src.polyhedron->sides[side].plane.normal | ln) <= 0.8)
                hits.push_back(side);
        std::stable_sort(hits.begin(), hits.end(),
                         [&](int a, int b) { return src.sideAreas[size_t(a)] > src.sideAreas[size_t(b)]; });
        if (hits.size() > size_t(kMaxFeatures))
            hits.resize(size_t(kMaxFeatures));
        state.hitSides = hits;
        // Tries stage 1 at once, so a pair of models that guided mode cannot start on fails here
        // and not in MatchRun.
        if (!ChooseGuidedSides(state, par, 1))
            return -1;
    }
    return 0;
}

}  // namespace

void MatchInitConstants()
{
    gEps = 1e-8;
    gInvEps = 1e8;
}

// Derived from gInvEps, so it belongs after MatchInitConstants.
void MatchInitLimit() { gNoValue = 0.9999 * gInvEps; }

int MatchPrepare(MatchParameters& parameters, MatchResult& result, MatchState& state,
                 MatchModelProvider provider, void* user)
{
    MatchRelease(state);
    // Must be false before the tables are filled; otherwise the MatchRelease inside Fail would
    // return at once and keep half-built tables.
    state.released = false;
    result = MatchResult{};
    result.rotation = Identity();
    result.shift = result.secondShift = DEVORU(0, 0, 0);
    try {
        if (PrepareTables(parameters, result, state, provider, user) != 0)
            return Fail(state);
    } catch (const std::bad_alloc&) {
        return Fail(state);
    }
    return 0;
}

void MatchRelease(MatchState& state)
{
    // Makes a second release harmless. The callbacks in the state are left as they are.
    if (state.released)
        return;
    for (MatchModel& m : state.models)
        m = MatchModel{};
    // Swapping with an empty vector gives the memory back, which clear() need not do.
    std::vector<DEVORU>().swap(state.turned);
    std::vector<double>().swap(state.work);
    std::vector<int>().swap(state.hitSides);
    state.largestSide = -1;
    state.released = true;
}

namespace {

// Answers 0 with a result, 1 when a callback asked to stop and -1 when nothing was found or an
// input does not fit. Stage 0 runs all stages and keeps the best; another number runs that stage
// alone.
int RunStages(int stage, MatchParameters& par, MatchResult& result, MatchState& state,
              MatchScoreFunction scoreFn)
{
    MatchModel& src = state.models[0];
    MatchModel& imp = state.models[1];
    const int mode = par.mode == 1 ? 1 : 0;
    auto build = [&](double tol) {
        for (int k = 0; k < 2; ++k) {
            if (!BuildFeatures(state.models[k], tol, mode))
                return false;
            if (state.notify)
                state.notify(k, 8, state.notifyValue, state.models[k].polyhedron.get(), src.size);
        }
        return true;
    };
    // Has to precede build, which reads the chosen sides in guided mode.
    if (mode == 1 && !ChooseGuidedSides(state, par, stage > 0 ? stage : 1))
        return -1;
    if (!build(par.planeTolerance))
        return -1;
    const int n = imp.candidates;
    // A stage starts from one imported feature and pairs it with later ones, so 7 candidates give
    // 6 stages. From 11 candidates on, and in guided mode, there are 10.
    const int stages = (mode == 1 || n >= 11) ? 10 : n - 1;
    if (stages < 1 || stage > stages || stage < 0)
        return -1;
    result.planeTolerance = par.planeTolerance;
    result.score = 1e8;
    bool any = false;
    Candidate best{};
    const int first = stage == 0 ? 1 : stage, last = stage == 0 ? stages : stage;
    for (int s = first; s <= last; ++s) {
        if (state.progress && state.progress(last - s + 1, state.progressValue) < 0)
            return 1;
        // The tables for the first stage were built above. A later stage that finds no usable
        // sides is skipped, not treated as a failure.
        if (mode == 1 && s != first) {
            if (!ChooseGuidedSides(state, par, s) || !build(par.planeTolerance))
                continue;
        }
        // Guided tables hold one pair only, so the search starts at feature 0 and the stage number
        // varies the sides instead.
        const int e = mode == 1 ? 0 : s - 1;
        Candidate cand{};
        bool stopped = false;
        const bool single = stage != 0;
        if (!SearchStage(state, par, e, cand, single, stopped)) {
            if (stopped)
                return 1;
            continue;
        }
        cand.score = ScoreCandidate(state, par, cand, scoreFn);
        if (cand.score < 0)
            return -1;
        double tolerance = par.planeTolerance;
        if (par.refine == 1) {
            // Searches for a better plane tolerance, upwards first. The first failure turns the
            // direction round, and each failure halves the step. From 0.3 it tries 0.5; if that
            // fails, 0.2; if that fails too, the step is 0.05 and the loop ends.
            double step = 0.2, dir = 1, bestTol = tolerance;
            bool flipped = false;
            for (int trial = 0; trial < 10 && step > 0.05005; ++trial) {
                const double tol = bestTol + dir * step;
                int outcome = -1;
                Candidate t{};
                if (tol > 0 && build(tol) && SearchStage(state, par, e, t, single, stopped)) {
                    t.score = ScoreCandidate(state, par, t, scoreFn);
                    if (t.score < 0)
                        return -1;
                    // outcome is 1 for a clear gain, 0 for a match that is no better and -1 when
                    // no match came about.
                    outcome = t.score < cand.score - 0.0001 ? 1 : 0;
                    if (outcome == 1) {
                        cand = t;
                        bestTol = tol;
                    }
                }
                if (stopped)
                    return 1;
                if (state.refineHook &&
                    state.refineHook(state.refineValue, 2, outcome, tol, t.score) == -1)
                    return 1;
                if (outcome != 1) {
                    if (!flipped) {
                        dir = -dir;
                        flipped = true;
                    }
                    step /= 2;
                }
            }
            tolerance = bestTol;
            // The trials left features of another tolerance in the tables; the next stage expects
            // those of the given one.
            if (!build(par.planeTolerance))
                return -1;
        }
        if (!any || cand.score < best.score) {
            best = cand;
            result.planeTolerance = tolerance;
            any = true;
        }
    }
    if (!any)
        return -1;
    // Lay the imported model's original coordinates onto the source's.
    result.rotation = best.rotation;
    result.score = best.score;
    result.secondShift = src.centroid;
    // The match holds between centred models: x - src.centroid = R (p - imp.centroid) + shift.
    // Solved for x, this gives the shift for original coordinates.
    result.shift = best.shift + src.centroid - (best.rotation | imp.centroid);
    return 0;
}

}  // namespace

int MatchRun(int stage, MatchParameters& parameters, MatchResult& result, MatchState& state,
             MatchModelProvider provider, MatchScoreFunction score, void* user)
{
    (void)provider;
    (void)user;
    // Both polyhedra exist only after a successful MatchPrepare. A failure in here leaves the
    // state as it is, so the caller still has to release it.
    if (state.released || !state.models[0].polyhedron || !state.models[1].polyhedron)
        return -1;
    try {
        return RunStages(stage, parameters, result, state, score ? score : DefaultMatchScore);
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

int SampleSphereDirections(DEVORU* out, int n)
{
    if (n < 2)
        return 0;
    // One row per latitude step from pole to pole, with n directions in each row between and one
    // at each pole: (n / 2 - 1) * n + 2 in all. For n = 8 that is 26, and out must have room for
    // them.
    const int h = n / 2;
    const double step = 2 * kPi / n;
    int count = 0;
    for (int k = 0; k <= h; ++k) {
        const double theta = -kPi / 2 + k * step;
        for (int j = 0; j < n; ++j) {
            if ((k == 0 || k == h) && j > 0)
                break;
            const double phi = -kPi + j * step;
            if (k == 0)
                out[count++] = DEVORU(0, 0, -1);
            else if (k == h)
                out[count++] = DEVORU(0, 0, 1);
            else
                out[count++] = DEVORU(std::cos(phi) * std::cos(theta),
                                      std::sin(phi) * std::cos(theta), std::sin(theta));
        }
    }
    return count;
}

void SideCentre(int side, DEVORU& out, const POLYHEDRON& polyhedron)
{
    const uint16_t* loop = polyhedron.sides[side].loop;
    const int n = LoopEdges(polyhedron, side);
    DEVORU sum{0, 0, 0};
    for (int k = 0; k < n; ++k)
        sum = sum + polyhedron.vertices[loop[k]];
    // The plain mean of the corners, good enough as a starting point inside a convex side. An
    // empty loop gives the origin.
    out = n > 0 ? sum / n : sum;
}

double SideArea(int side, DEVORU& centre, const POLYHEDRON& polyhedron)
{
    const uint16_t* loop = polyhedron.sides[side].loop;
    const DEVORU& normal = polyhedron.sides[side].plane.normal;
    const int n = LoopEdges(polyhedron, side);
    double total = 0;
    DEVORU moment{0, 0, 0};
    for (int k = 0; k < n; ++k) {
        const DEVORU p = polyhedron.vertices[loop[k]] - centre;
        const DEVORU q = polyhedron.vertices[loop[k + 1]] - centre;
        // Twice the signed area of the triangle from centre to this edge. Signs let parts outside
        // the side cancel, so the start need not lie inside. For a 2 by 2 square seen from its
        // middle each w is 2, the total 8 and the area 4.
        const double w = normal | (p & q);
        total += w;
        moment = moment + w * (p + q);
    }
    if (std::fabs(total) >= gEps)
        centre = centre + moment / (3 * total);
    return std::fabs(total) / 2;
}

void TranslatePolyhedron(int sign, const DEVORU& v, POLYHEDRON& polyhedron)
{
    const DEVORU shift = sign == -1 ? -v : v;
    for (int i = 0; i < polyhedron.vertexCount; ++i)
        polyhedron.vertices[i] = polyhedron.vertices[i] + shift;
    for (int i = 0; i < polyhedron.sideCount; ++i)
        polyhedron.sides[i].plane.d -= polyhedron.sides[i].plane.normal | shift;
    polyhedron.dropGeometryCaches();
}

void AxisRotation(const DEVORU& a, double c, double s, MATRIX& out)
{
    // Turns of less than about 0.0001 radians become the exact identity. The axis must be a unit
    // vector, and c and s the cosine and sine of one angle.
    if (1 - c * c <= gEps && c > 0) {
        out = Identity();
        return;
    }
    const double k = 1 - c;
    out = MATRIX(c + k * a.x * a.x, k * a.x * a.y - s * a.z, k * a.x * a.z + s * a.y,
                 k * a.y * a.x + s * a.z, c + k * a.y * a.y, k * a.y * a.z - s * a.x,
                 k * a.z * a.x - s * a.y, k * a.z * a.y + s * a.x, c + k * a.z * a.z);
}

double DefaultMatchScore(int n, const double* first, const double* last)
{
    if (n <= 0)
        return 0;
    double* work = new (std::nothrow) double[size_t(n)];
    if (!work)
        return -1;
    // A miss on either side, or on both, counts as a huge difference.
    for (int i = 0; i < n; ++i)
        work[i] = (first[i] >= gNoValue || last[i] >= gNoValue) ? gInvEps
                                                                  : std::fabs(first[i] - last[i]);
    std::sort(work, work + n, [](double a, double b) { return a > b; });
    // The largest tenth is left out, so a few stray rays do no harm. For n = 26 two values are
    // dropped and 24 averaged; misses beyond the dropped share make the score huge.
    const int drop = int(std::floor(n * 10 * 0.01));
    double sum = 0;
    for (int i = drop; i < n; ++i)
        sum += work[i];
    delete[] work;
    return n > drop ? sum / (n - drop) : 0;
}

void PlaneAxes(const DEVORU& normal, DEVORU& u, DEVORU& v)
{
    // u is horizontal and perpendicular to the normal; a vertical normal leaves that open, so the
    // x axis is used. For a unit normal u, v and normal form a right-handed set: (1,0,0) gives u =
    // (0,1,0) and v = (0,0,1).
    const double r = std::sqrt(normal.x * normal.x + normal.y * normal.y);
    if (r <= gEps)
        u = DEVORU(normal.z >= 0 ? 1 : -1, 0, 0);
    else
        u = DEVORU(-normal.y / r, normal.x / r, 0);
    v = normal & u;
}

MATRIX TransposeMatrix(const MATRIX& m)
{
    // For a rotation this is also the inverse, which is what ScoreCandidate relies on.
    return MATRIX(m.m[0][0], m.m[1][0], m.m[2][0], m.m[0][1], m.m[1][1], m.m[2][1], m.m[0][2],
                  m.m[1][2], m.m[2][2]);
}

double MatrixAxisAngle(const MATRIX& m, DEVORU& axis)
{
    SPIN q;
    q.setAxes(DEVORU(m.m[0][0], m.m[1][0], m.m[2][0]), DEVORU(m.m[0][1], m.m[1][1], m.m[2][1]),
              DEVORU(m.m[0][2], m.m[1][2], m.m[2][2]));
    axis = q.axis();
    const double angle = q.angle();
    // Folds the angle into 0 to pi by reversing the axis: 270 degrees about z becomes 90 degrees
    // about -z.
    if (angle > kPi) {
        axis = -axis;
        return 2 * kPi - angle;
    }
    return angle;
}

void TurnAbout(const DEVORU& axis, const DEVORU& a, const DEVORU& b, double& c, double& s)
{
    // Only the parts perpendicular to the unit axis matter for a turn about it. With axis z, a =
    // (1,0,5) and b = (0,2,0), they are (1,0,0) and (0,2,0), giving c = 0 and s = 1, a quarter
    // turn.
    const DEVORU pa = a - (axis | a) * axis, pb = b - (axis | b) * axis;
    const double la = abs(pa), lb = abs(pb);
    if (la <= gEps || lb <= gEps) {
        c = 1;
        s = 0;
        return;
    }
    c = (pa | pb) / (la * lb);
    s = (axis | (pa & pb)) / (la * lb);
}

bool PlanesAlike(const PLANE& a, const PLANE& b, double tolerance)
{
    const DEVORU dn = a.normal - b.normal;
    const double sum = std::fabs(a.d + b.d);
    // The offset difference is relative to the distance from the origin, so the result depends on
    // where the model is centred. With equal normals and offsets -10 and -8, q is -2 / 18 and q *
    // q about 0.012, which is alike at a tolerance of 0.05.
    const double q = sum < gEps ? 0 : (a.d - b.d) / sum;
    return (dn | dn) + q * q <= tolerance;
}
