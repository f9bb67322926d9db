#include "Geometry/polyhedron/PlaneSection.h"

#include "Geometry/polyhedron/Polyhedron.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace {

constexpr int32_t kNoPoint = -1;

int Sign(double x)
{
    return x > 0 ? 1 : (x < 0 ? -1 : 0);
}

// The points where the plane meets the bones: per bone either one crossing
// point or its end vertices lying exactly on the plane, each vertex once.
// vertexPoint maps a vertex to its point. Calls inPlane(a, b, bone index)
// for a bone with both ends on the plane.
template <typename InPlane>
void FindSectionPoints(std::vector<SECTION_POINT>& points, std::vector<int32_t>& vertexPoint,
                       const DEVORU* vertices, const POLY_BONE* bones, int boneCount, const double* dist,
                       InPlane inPlane)
{
    auto vertexPointOf = [&](uint16_t v) {
        if (vertexPoint[v] == kNoPoint) {
            vertexPoint[v] = static_cast<int32_t>(points.size());
            points.push_back(SECTION_POINT{SECTION_VERTEX, 0, vertices[v], v});
        }
        return static_cast<uint32_t>(vertexPoint[v]);
    };
    for (int i = 0; i < boneCount; ++i) {
        const POLY_BONE& bone = bones[i];
        const double da = dist[bone.first];
        const double db = dist[bone.second];
        const double product = da * db;
        if (product < 0) {
            const DEVORU a = vertices[bone.first];
            const DEVORU b = vertices[bone.second];
            points.push_back(SECTION_POINT{0, 0, a + (b - a) * (da / (da - db)), static_cast<uint16_t>(i)});
        } else if (product == 0) {
            const bool aOn = da == 0;
            const bool bOn = db == 0;
            const uint32_t pa = aOn ? vertexPointOf(bone.first) : 0;
            const uint32_t pb = bOn ? vertexPointOf(bone.second) : 0;
            if (aOn && bOn) {
                points[pa].flags |= SECTION_IN_PLANE;
                points[pb].flags |= SECTION_IN_PLANE;
                inPlane(pa, pb, i);
            }
        }
    }
}

// Of a side met by a bone lying in the plane: 0 when the whole side lies in
// the plane, else the side of the plane the side's other vertices lie on
// (-1 or 1); at returns one such vertex.
int SideOfPlane(const POLY_SIDE& side, const double* dist, uint16_t& at)
{
    const uint16_t* loop = side.loop;
    const int n = SideLoopLength(loop) - 1;
    for (int k = 0; k < n; ++k) {
        if (dist[loop[k]] != 0) {
            at = loop[k];
            return Sign(dist[loop[k]]);
        }
    }
    return 0;
}

// A bone lying in the plane bounds the section when the section lies on
// one side of it only: its sides lie on opposite sides of the plane, or one
// lies in the plane and the body behind it holds the other. Between two
// sides in the plane, or two on the same side of it, the bone is inside
// the section or touches the body only. A bone met by one side bounds it.
bool BoneBoundsSection(const POLY_BONE& bone, const DEVORU* vertices, const POLY_SIDE* sides, const double* dist)
{
    if (bone.firstSide == bone.secondSide) {
        return true;
    }
    uint16_t atFirst = 0;
    uint16_t atSecond = 0;
    const int first = SideOfPlane(sides[bone.firstSide], dist, atFirst);
    const int second = SideOfPlane(sides[bone.secondSide], dist, atSecond);
    if (first == 0 && second == 0) {
        return false;
    }
    if (first != 0 && second != 0) {
        return first != second;
    }
    const PLANE& flat = sides[first == 0 ? bone.firstSide : bone.secondSide].plane;
    const DEVORU& other = vertices[first == 0 ? atSecond : atFirst];
    return (flat.normal | other) + flat.d < 0;
}

int MaxVertexOfBones(const POLY_BONE* bones, int boneCount)
{
    int largest = -1;
    for (int i = 0; i < boneCount; ++i) {
        largest = std::max({largest, int(bones[i].first), int(bones[i].second)});
    }
    return largest;
}

}  // namespace

// ---------------------------------------------------------------------------
// SECTION_CONTOUR

SECTION_CONTOUR::~SECTION_CONTOUR() = default;

SECTION_CONTOUR::SECTION_CONTOUR(const POLYHEDRON& polyhedron, const PLANE& plane)
{
    std::vector<double> dist(polyhedron.vertexCount);
    for (int i = 0; i < polyhedron.vertexCount; ++i) {
        dist[i] = (plane.normal | polyhedron.vertices[i]) + plane.d;
    }
    std::vector<SECTION_POINT> found;
    std::vector<int32_t> vertexPoint(polyhedron.vertexCount, kNoPoint);
    FindSectionPoints(found, vertexPoint, polyhedron.vertices, polyhedron.bones, polyhedron.boneCount, dist.data(),
                      [](uint32_t, uint32_t, int) {});
    points_.reserve(found.size());
    for (const SECTION_POINT& p : found) {
        points_.push_back(p.position);
    }
}

void SECTION_CONTOUR::translate(const DEVORU& shift)
{
    for (DEVORU& p : points_) {
        p = p + shift;
    }
}

double SECTION_CONTOUR::area() const
{
    const size_t n = points_.size();
    DEVORU sum(0, 0, 0);
    for (size_t i = 0; i < n; ++i) {
        sum = sum + (points_[i] & points_[(i + 1) % n]);
    }
    return abs(sum) / 2;
}

DEVORU SECTION_CONTOUR::centroid() const
{
    const size_t n = points_.size();
    if (n == 0) {
        return DEVORU(0, 0, 0);
    }
    if (n <= 2) {
        return (points_[0] + points_[n - 1]) / 2;
    }
    const DEVORU p0 = points_[0];
    DEVORU reference(0, 0, 0);
    bool haveReference = false;
    DEVORU sum(0, 0, 0);
    double weights = 0;
    for (size_t k = 1; k + 1 < n; ++k) {
        const DEVORU c = (points_[k] - p0) & (points_[k + 1] - p0);
        double w = 0;
        if (haveReference) {
            w = reference | c;
        } else if (abs(c) > 1e-16) {
            reference = c / abs(c);
            haveReference = true;
            w = abs(c);
        }
        sum = sum + w * (p0 + points_[k] + points_[k + 1]);
        weights += w;
    }
    if (std::fabs(weights) <= 1e-16) {
        return sum;
    }
    return sum / (3 * weights);
}

// ---------------------------------------------------------------------------
// PLANE_SECTION

PLANE_SECTION::PLANE_SECTION(const POLYHEDRON& polyhedron, const PLANE& plane)
{
    std::vector<double> dist(polyhedron.vertexCount);
    for (int i = 0; i < polyhedron.vertexCount; ++i) {
        dist[i] = (plane.normal | polyhedron.vertices[i]) + plane.d;
    }
    std::vector<DEVORU> lines(polyhedron.sideCount);
    for (int j = 0; j < polyhedron.sideCount; ++j) {
        lines[j] = plane.normal & polyhedron.sides[j].plane.normal;
    }
    build(polyhedron.vertices, polyhedron.bones, polyhedron.boneCount, polyhedron.sides, polyhedron.sideCount,
          polyhedron.vertexCount, dist.data(), lines.data());
}

PLANE_SECTION::PLANE_SECTION(const DEVORU* vertices, const POLY_BONE* bones, int boneCount, const POLY_SIDE* sides,
                             int sideCount, const double* distances, double offset, const DEVORU* lines)
{
    // Vertices outside every bone cannot be section points, so the bones
    // bound the vertices that matter.
    const int vertexCount = MaxVertexOfBones(bones, boneCount) + 1;
    std::vector<double> dist(distances, distances + vertexCount);
    for (double& d : dist) {
        d += offset;
    }
    build(vertices, bones, boneCount, sides, sideCount, vertexCount, dist.data(), lines);
}

PLANE_SECTION::~PLANE_SECTION() = default;

void PLANE_SECTION::addSegment(uint32_t a, uint32_t b, int side)
{
    ++points_[a].uses;
    ++points_[b].uses;
    segments_.push_back(SECTION_SEGMENT{points_[a].position, points_[b].position, a, b, side});
}

// Points, then per side the stretches of its section line inside it. Along
// the line the inside status changes at every crossing bone, and at every
// run of loop vertices lying on the plane whose loop neighbours lie on
// opposite sides of it; a run's own bones lie in the plane and were dealt
// with as bones.
void PLANE_SECTION::build(const DEVORU* vertices, const POLY_BONE* bones, int boneCount, const POLY_SIDE* sides,
                          int sideCount, int vertexCount, const double* dist, const DEVORU* lines)
{
    std::vector<int32_t> vertexPoint(vertexCount, kNoPoint);
    FindSectionPoints(points_, vertexPoint, vertices, bones, boneCount, dist, [&](uint32_t a, uint32_t b, int bone) {
        if (BoneBoundsSection(bones[bone], vertices, sides, dist)) {
            addSegment(a, b, bones[bone].firstSide);
        }
    });
    points_.shrink_to_fit();
    if (points_.empty()) {
        return;
    }

    // Each side's points in point order: crossing points through their
    // bone's sides, vertex points through the loops.
    std::vector<std::vector<uint32_t>> sidePoints(sideCount);
    for (uint32_t p = 0; p < points_.size(); ++p) {
        if (!(points_[p].flags & SECTION_VERTEX)) {
            const POLY_BONE& bone = bones[points_[p].source];
            sidePoints[bone.firstSide].push_back(p);
            if (bone.secondSide != bone.firstSide) {
                sidePoints[bone.secondSide].push_back(p);
            }
        }
    }
    std::vector<int> loopSigns;
    struct Run {
        bool toggles;
        int members;
    };
    std::vector<Run> runs;
    for (int l = 0; l < sideCount; ++l) {
        const uint16_t* loop = sides[l].loop;
        const int n = SideLoopLength(loop) - 1;
        if (n < 1) {
            continue;
        }
        loopSigns.resize(n);
        bool anyOff = false;
        bool anyOn = false;
        for (int k = 0; k < n; ++k) {
            loopSigns[k] = Sign(dist[loop[k]]);
            anyOff |= loopSigns[k] != 0;
            anyOn |= loopSigns[k] == 0;
        }
        // A side lying in the plane adds nothing beyond its bones.
        if (!anyOff) {
            continue;
        }

        // The side's points in point order, each with its run of loop
        // vertices on the plane (-1: a crossing point). A run lies between
        // two loop vertices off the plane.
        std::vector<std::pair<uint32_t, int>> collected;
        for (uint32_t p : sidePoints[l]) {
            collected.emplace_back(p, -1);
        }
        runs.clear();
        if (anyOn) {
            int start = 0;
            while (loopSigns[start] == 0) {
                ++start;
            }
            for (int i = 1; i <= n; ++i) {
                const int k = (start + i) % n;
                if (loopSigns[k] != 0) {
                    continue;
                }
                const int before = loopSigns[(k + n - 1) % n];
                int end = k;
                while (loopSigns[(end + 1) % n] == 0) {
                    end = (end + 1) % n;
                }
                const int after = loopSigns[(end + 1) % n];
                const int run = static_cast<int>(runs.size());
                runs.push_back(Run{before != after, 0});
                for (int m = k;; m = (m + 1) % n) {
                    const int32_t p = loop[m] < vertexCount ? vertexPoint[loop[m]] : kNoPoint;
                    if (p != kNoPoint) {
                        collected.emplace_back(static_cast<uint32_t>(p), run);
                    }
                    if (m == end) {
                        break;
                    }
                }
                i += (end - k + n) % n;
            }
        }
        std::stable_sort(collected.begin(), collected.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        // A vertex met twice in a degenerate loop counts once.
        collected.erase(std::unique(collected.begin(), collected.end(),
                                    [](const auto& a, const auto& b) { return a.first == b.first; }),
                        collected.end());
        for (const auto& c : collected) {
            if (c.second >= 0) {
                ++runs[c.second].members;
            }
        }
        if (collected.size() < 2) {
            continue;
        }

        // Decreasing position along the line; among equal positions the
        // later-collected point first.
        const DEVORU line = lines[l];
        std::vector<std::pair<double, std::pair<uint32_t, int>>> sorted;
        sorted.reserve(collected.size());
        for (const auto& c : collected) {
            const double key = points_[c.first].position | line;
            auto at = sorted.end();
            while (at != sorted.begin() && (at - 1)->first <= key) {
                --at;
            }
            sorted.insert(at, {key, c});
        }

        bool inside = false;
        for (size_t i = 0; i + 1 < sorted.size(); ++i) {
            const auto [a, runA] = sorted[i].second;
            const auto [b, runB] = sorted[i + 1].second;
            bool alongRun = false;
            if (runA < 0) {
                inside = !inside;
            } else if (--runs[runA].members == 0) {
                if (runs[runA].toggles) {
                    inside = !inside;
                }
            } else {
                alongRun = runB == runA;
            }
            if (inside && !alongRun) {
                addSegment(a, b, l);
            }
        }
    }
}

void PLANE_SECTION::translate(const DEVORU& shift)
{
    SECTION_CONTOUR::translate(shift);
    for (SECTION_POINT& p : points_) {
        p.position = p.position + shift;
    }
    for (SECTION_SEGMENT& s : segments_) {
        s.from = s.from + shift;
        s.to = s.to + shift;
    }
}

// Adds x at one end of open chain c: closes it when x is its other end,
// else joins the open chain that ends at x (when x is not a branch point),
// else appends x.
void PLANE_SECTION::extend(size_t c, bool atBack, uint32_t x)
{
    std::deque<uint32_t>& points = chains_[c].points;
    if (x == (atBack ? points.front() : points.back())) {
        chains_[c].closed = true;
        return;
    }
    if (points_[x].uses < 3) {
        for (size_t d = 0; d < chains_.size(); ++d) {
            if (d == c || chains_[d].closed) {
                continue;
            }
            std::deque<uint32_t>& other = chains_[d].points;
            if (other.front() != x && other.back() != x) {
                continue;
            }
            // Oriented to continue this chain at its end.
            if ((other.front() == x) != atBack) {
                std::reverse(other.begin(), other.end());
            }
            if (atBack) {
                points.insert(points.end(), other.begin(), other.end());
            } else {
                points.insert(points.begin(), other.begin(), other.end());
            }
            chains_.erase(chains_.begin() + static_cast<std::ptrdiff_t>(d));
            return;
        }
    }
    if (atBack) {
        points.push_back(x);
    } else {
        points.push_front(x);
    }
}

void PLANE_SECTION::chain()
{
    chained_ = true;
    // Open chain with an end at p (back end first), or -1.
    auto findEnd = [this](uint32_t p, bool& atBack) -> std::ptrdiff_t {
        for (size_t c = 0; c < chains_.size(); ++c) {
            if (chains_[c].closed) {
                continue;
            }
            if (chains_[c].points.back() == p || chains_[c].points.front() == p) {
                atBack = chains_[c].points.back() == p;
                return static_cast<std::ptrdiff_t>(c);
            }
        }
        return -1;
    };
    for (const SECTION_SEGMENT& s : segments_) {
        bool atBack = false;
        std::ptrdiff_t c = points_[s.first].uses < 3 ? findEnd(s.first, atBack) : -1;
        if (c >= 0) {
            extend(static_cast<size_t>(c), atBack, s.second);
            continue;
        }
        c = points_[s.second].uses < 3 ? findEnd(s.second, atBack) : -1;
        if (c >= 0) {
            extend(static_cast<size_t>(c), atBack, s.first);
            continue;
        }
        chains_.push_back(Chain{{s.first, s.second}, false});
    }
}

int PLANE_SECTION::contours(SECTION_CONTOUR*& out)
{
    out = nullptr;
    if (!chained_) {
        chain();
    }
    int closed = 0;
    for (const Chain& c : chains_) {
        closed += c.closed ? 1 : 0;
    }
    if (!closed) {
        return 0;
    }
    out = new SECTION_CONTOUR[closed];
    int i = 0;
    for (const Chain& c : chains_) {
        if (c.closed) {
            for (uint32_t p : c.points) {
                out[i].addPoint(points_[p].position);
            }
            ++i;
        }
    }
    return closed;
}

SECTION_CONTOUR* PLANE_SECTION::largestContour()
{
    SECTION_CONTOUR* all = nullptr;
    const int count = contours(all);
    if (!count) {
        return nullptr;
    }
    int best = 0;
    double bestArea = all[0].area();
    for (int i = 1; i < count; ++i) {
        const double a = all[i].area();
        if (a > bestArea) {
            best = i;
            bestArea = a;
        }
    }
    auto* result = new SECTION_CONTOUR(all[best]);
    delete[] all;
    return result;
}
