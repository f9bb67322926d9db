// The consistency check of a mesh's indices and geometry.

#include "Geometry/polyhedron/FaceMesh.h"

#include "Geometry/numeric/plane/PlaneProjection.h"
#include "Geometry/polyhedron/SidePolygons.h"
#include "Geometry/polyhedron/SideTriangulation.h"
#include "glue_vc/Print.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Walks a mesh once and grades its consistency, gathering counts that are printed as single lines,
// as summaries or not at all. CheckFaceMesh builds a temporary run object, whose steps share the
// measured loop lengths, the counters, the list of directed edges and a severity that only rises.
// Loop lengths must be measured before the bone and side steps, which index them by side, and the
// side step must fill the edge list before duplicates are sought. Geometry is read for a side only
// after its loop indices have proved to lie within the vertex count. The summaries come last, when
// the counters are final.
constexpr double kMeshCheckOnPlane = 1e-9;
// Sides of more vertices skip the search for a positive triangulation
// (cubic in the vertex count); their winding is still tested.
constexpr int kMeshCheckTriangulationLimit = 400;
// Size of the array of side numbers kept for the summary. Further intersecting sides are still
// counted, and the printed list then ends with dots.
constexpr int kMeshCheckKeptIntersections = 7;

// Entries up to the return of the first index, the repeat counted; 0 when
// the loop is null or does not come back within 2 nv + 1 entries. Indices
// are not checked against nv.
int MeshCheckLoopLength(const uint16_t* loop, int nv)
{
    // The loop 5 7 9 5 meets its first index again at i = 3 and gives 4, so callers subtract one
    // to get the 3 distinct corners. A loop starting 5 5 gives 2, whatever follows.
    if (!loop)
        return 0;
    const int limit = 2 * std::max(nv, 1) + 1;
    for (int i = 1; i < limit; ++i)
        if (loop[i] == loop[0])
            return i + 1;
    return 0;
}

// Tests the edge in both directions, because the two sides of a bone run along it in opposite
// senses. The closing repeat is part of length, so the last edge needs no wrap-around. With length
// 0 the loop pointer is not touched, which makes a null loop acceptable.
bool MeshCheckLoopHasEdge(const uint16_t* loop, int length, int a, int b)
{
    for (int k = 0; k + 1 < length; ++k)
        if ((loop[k] == a && loop[k + 1] == b) || (loop[k] == b && loop[k + 1] == a))
            return true;
    return false;
}

// True when the polygon splits into triangles of positive area: the best
// quality triangulation is positive exactly then.
bool MeshCheckPositiveTriangulation(const DEVORU2* points, int n)
{
    TRIPLE_BUFFER triangles;
    TriangulatePolygonQuality(points, n, triangles);
    // A full triangulation of n corners has n - 2 triangles, so a square must give 2. Any other
    // count means the polygon could not be split completely.
    if (triangles.count != static_cast<uint32_t>(n - 2))
        return false;
    for (uint32_t t = 0; t < triangles.count; ++t) {
        const DEVORU2& a = points[triangles.data[t].index[0]];
        const DEVORU2& b = points[triangles.data[t].index[1]];
        const DEVORU2& c = points[triangles.data[t].index[2]];
        // Twice the signed area of the triangle; zero or less means it is degenerate or runs
        // clockwise in the projection.
        if ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) <= 0)
            return false;
    }
    return true;
}

// One run of CheckFaceMesh: the counts its steps gather and report.
class MeshCheckRun {
public:
    // Negative counts are clamped to zero, so the loops and the vector sizes can rely on them. The
    // print routine is fetched once and used for the whole run.
    MeshCheckRun(const FaceMesh& m, int checks, int report)
        : m_(m), checks_(checks), report_(report), print_(GetPrintFunction()),
          errorLines_(report & MESH_REPORT_ERRORS), warningLines_(report & MESH_REPORT_WARNINGS),
          nv_(std::max(m.nv, 0)), nb_(std::max(m.nb, 0)), ns_(std::max(m.ns, 0))
    {
    }

    int run()
    {
        checkEuler();
        measureLoops();
        checkBones();
        checkSides();
        checkEqualEdges();
        if (report_ & MESH_REPORT_WARNING_SUMMARY)
            printWarningSummary();
        if (report_ & MESH_REPORT_ERROR_SUMMARY)
            printErrorSummary();
        return severity_;
    }

private:
    // Severity starts at 1 and takes the values 1, 2 and 256, so keeping the maximum lets an error
    // outrank any number of warnings, in whatever order they are found.
    void raise(int s) { severity_ = std::max(severity_, s); }

    void checkEuler()
    {
        if (!(checks_ & MESH_CHECK_EULER) || !(nv_ || nb_ || ns_))
            return;
        // A cube gives 6 - 12 + 8 - 2 = 0. Any other result is only a warning, although its line
        // is printed with the error lines. An entirely empty mesh returns above, since it would
        // give -2.
        euler_ = ns_ - nb_ + nv_ - 2;
        if (euler_) {
            raise(2);
            if (errorLines_)
                print_("Euler. %d = Sides (%d) - Bones (%d) + Verts (%d) - 2\n", euler_, ns_, nb_, nv_);
        }
    }

    // Loop lengths once; an unclosed loop counts as none.
    void measureLoops()
    {
        length_.resize(static_cast<size_t>(ns_));
        for (int s = 0; s < ns_; ++s)
            length_[static_cast<size_t>(s)] = MeshCheckLoopLength(m_.sides[s].loop, nv_);
    }

    void checkBones()
    {
        if (!(checks_ & (MESH_CHECK_BONE_VERTS | MESH_CHECK_BONE_SIDES | MESH_CHECK_NEAR_SIDES | MESH_CHECK_BONE_IN_LOOPS)))
            return;
        for (int b = 0; b < nb_; ++b)
            checkBone(b);
    }

    void checkBone(int b)
    {
        const POLY_BONE& bone = m_.bones[b];
        const int v0 = bone.first, v1 = bone.second, s0 = bone.firstSide, s1 = bone.secondSide;
        // Shared by the four index tests below, which run whichever of the bone checks was asked
        // for. The format must take the bone number first and the bad value second.
        const auto error = [&](const char* format, int value, int& count) {
            ++count;
            raise(256);
            if (errorLines_)
                print_(format, b, value);
        };
        if (v0 >= nv_)
            error("!!! bone %d has v0 = %d\n", v0, badVert_);
        if (v1 >= nv_)
            error("!!! bone %d has v1 = %d\n", v1, badVert_);
        if (s0 >= ns_)
            error("!!! bone %d has s0 = %d\n", s0, badSide_);
        if (s1 >= ns_)
            error("!!! bone %d has s1 = %d\n", s1, badSide_);
        if ((checks_ & MESH_CHECK_BONE_VERTS) && v0 == v1) {
            ++equalVert_;
            raise(2);
            if (warningLines_)
                print_("bone %d has v0 = v1 = %d\n", b, v0);
        }
        if ((checks_ & MESH_CHECK_BONE_SIDES) && s0 == s1) {
            ++equalSide_;
            raise(2);
            if (warningLines_)
                print_("bone %d has s0 = s1 = %d\n", b, s0);
        } else if ((checks_ & MESH_CHECK_NEAR_SIDES) && s0 < ns_ && s1 < ns_) {
            const PLANE& p = m_.sides[s0].plane;
            const PLANE& q = m_.sides[s1].plane;
            // Finds two sides of a bone that lie back to back in one plane. The normals must
            // cancel exactly, while the offsets may differ by the tolerance: normal (0,0,1) with d
            // = -5 and normal (0,0,-1) with d = 5 match.
            if (p.normal.x + q.normal.x == 0 && p.normal.y + q.normal.y == 0 && p.normal.z + q.normal.z == 0 &&
                std::fabs(p.d + q.d) <= kMeshCheckOnPlane) {
                ++nearSides_;
                raise(2);
                if (warningLines_)
                    print_("side %d and side %d is near (bone %d v0 %d v1 %d)\n", s0, s1, b, v0, v1);
            }
        }
        if (checks_ & MESH_CHECK_BONE_IN_LOOPS) {
            for (int s : {s0, s1}) {
                // The range test must come first, because a bad side number would index past both
                // the sides and the lengths. A side whose loop is null or unclosed has length 0
                // and so counts as lacking the bone.
                if (s >= ns_ || MeshCheckLoopHasEdge(m_.sides[s].loop, length_[static_cast<size_t>(s)], v0, v1))
                    continue;
                ++conflicts_;
                raise(256);
                if (errorLines_)
                    print_("!!! side %d has not bone %d\n", s, b);
                // With the same side on both ends, the second turn would report the same conflict
                // again.
                if (s0 == s1)
                    break;
            }
        }
    }

    void checkSides()
    {
        if (!(checks_ & (MESH_CHECK_LOOP_INDICES | MESH_CHECK_ON_PLANE | MESH_CHECK_DOUBLE_VERTS |
                         MESH_CHECK_SIDE_SHAPE | MESH_CHECK_SMALL_SIDES)))
            return;
        // A bone normally borders two sides, so its edge is expected twice in the list. This is
        // only a reservation; the list may grow beyond it.
        edges_.reserve(2 * static_cast<size_t>(nb_));
        for (int s = 0; s < ns_; ++s)
            checkSide(s);
    }

    void checkSide(int s)
    {
        const POLY_SIDE& side = m_.sides[s];
        // The number of corners without the closing repeat; -1 marks a null or unclosed loop. A
        // null loop is passed over silently here, while an unclosed one is an error under any of
        // the side checks.
        const int n = length_[static_cast<size_t>(s)] - 1;
        if (n < 0) {
            // No loop, or one that does not close: a bad loop vertex.
            if (side.loop) {
                ++badLoopVert_;
                raise(256);
                if (errorLines_)
                    print_("!!! side %d has vert = %d\n", s, side.loop[0]);
            }
            return;
        }
        // Runs even when the index check was not asked for, because the plane and shape tests
        // below look up vertices through these indices.
        const bool indicesOk = checkLoopIndices(s, n);
        if ((checks_ & MESH_CHECK_ON_PLANE) && indicesOk)
            checkOnPlane(s, n);
        if (checks_ & MESH_CHECK_DOUBLE_VERTS) {
            // Runs up to n so that the closing edge is compared as well. A loop of 5 5 has n = 1
            // and reports vertex 5 once.
            for (int k = 1; k <= n; ++k) {
                if (side.loop[k] != side.loop[k - 1])
                    continue;
                ++doubles_;
                raise(2);
                if (warningLines_)
                    print_("vert %d is double in side %d\n", side.loop[k], s);
            }
        }
        if ((checks_ & MESH_CHECK_SIDE_SHAPE) && n > 2 && indicesOk)
            checkShape(s, n);
        if ((checks_ & MESH_CHECK_SMALL_SIDES) && n <= 2) {
            ++small_;
            raise(2);
            if (warningLines_)
                print_("side %d has %d verts\n", s, n);
        }
        if (n > 2) {
            for (int k = 0; k < n; ++k) {
                // Packs the directed edge above the side number. Edge 3 to 7 of side 2 has the key
                // 7 << 16 | 3 in the upper 32 bits and 2 in the lower, so sorting brings equal
                // edges together and orders them by side.
                const uint64_t key = uint64_t(side.loop[k + 1]) << 16 | side.loop[k];
                edges_.push_back(key << 32 | static_cast<uint32_t>(s));
            }
        }
    }

    // False when a loop entry is no vertex (counted when checked).
    bool checkLoopIndices(int s, int n)
    {
        const POLY_SIDE& side = m_.sides[s];
        bool indicesOk = true;
        // The closing entry equals the first one, so testing n entries covers the whole loop.
        for (int k = 0; k < n; ++k) {
            if (side.loop[k] < nv_)
                continue;
            indicesOk = false;
            if (checks_ & MESH_CHECK_LOOP_INDICES) {
                ++badLoopVert_;
                raise(256);
                if (errorLines_)
                    print_("!!! side %d has vert = %d\n", s, side.loop[k]);
            }
        }
        return indicesOk;
    }

    void checkOnPlane(int s, int n)
    {
        const POLY_SIDE& side = m_.sides[s];
        for (int k = 0; k < n; ++k) {
            const int v = side.loop[k];
            const double dist = std::fabs((side.plane.normal | m_.vertices[v]) + side.plane.d);
            // The farthest vertex is tracked even within the tolerance, but the summary prints it
            // only when some vertex exceeded it.
            if (dist > farMax_) {
                farMax_ = dist;
                farVert_ = v;
                farSide_ = s;
            }
            if (dist > kMeshCheckOnPlane) {
                ++far_;
                raise(2);
                if (warningLines_)
                    print_(k == 0 ? "vert %d plane %d dist %e\n" : "vert %d side %d dist %e\n", v, s, dist);
            }
        }
    }

    void checkShape(int s, int n)
    {
        const POLY_SIDE& side = m_.sides[s];
        points_.resize(static_cast<size_t>(n));
        // Works in two dimensions, with the projection chosen from the side's stored plane normal,
        // so the sign of the area depends on that normal as well as on the loop.
        const PLANE_PROJECTION project = SelectPlaneProjection(side.plane.normal);
        double area = 0;
        for (int k = 0; k < n; ++k)
            points_[static_cast<size_t>(k)] = project(m_.vertices[side.loop[k]]);
        for (int k = 0; k < n; ++k) {
            const DEVORU2& a = points_[static_cast<size_t>(k)];
            const DEVORU2& b = points_[static_cast<size_t>((k + 1) % n)];
            // Sums to twice the signed area; only the sign matters here.
            area += a.x * b.y - a.y * b.x;
        }
        if (area <= 0) {
            ++badArea_;
            // A triangle of positive area cannot cross itself, so only four or more corners are
            // tested further. The cheap winding test comes first and spares the cubic
            // triangulation when it already fails. A non-positive area is counted without a line
            // of its own and shows up only in the summary.
            raise(2);
        } else if (n > 3 && (PolygonWindingNumber(n, points_.data()) != 1 ||
                             (n <= kMeshCheckTriangulationLimit &&
                              !MeshCheckPositiveTriangulation(points_.data(), n)))) {
            if (intersect_ < kMeshCheckKeptIntersections)
                kept_[intersect_] = s;
            ++intersect_;
            raise(2);
            if (warningLines_)
                print_("side %d intersect\n", s);
        }
    }

    void checkEqualEdges()
    {
        std::sort(edges_.begin(), edges_.end());
        for (size_t i = 1; i < edges_.size(); ++i) {
            const uint64_t key = edges_[i] >> 32;
            // Compares direction as well as ends: neighbours that run 3 to 7 and 7 to 3 have
            // different keys and pass. An edge present three times is counted twice.
            if (key != edges_[i - 1] >> 32)
                continue;
            ++equalEdges_;
            raise(2);
            if (warningLines_)
                print_("equal edge %d %d\n", static_cast<int>(key & 0xFFFF), static_cast<int>(key >> 16));
        }
    }

    void printWarningSummary() const
    {
        const PRINT_FUNCTION print = print_;
        const auto line = [print](const char* format, int count) {
            if (count)
                print(format, count);
        };
        line("%d err: equal vert in bone\n", equalVert_);
        line("%d err: equal side in bone\n", equalSide_);
        line("%d err: sides is near\n", nearSides_);
        line("%d err: double vert in side\n", doubles_);
        if (intersect_) {
            print("%d err: side intersect (", intersect_);
            for (int i = 0; i < std::min(intersect_, kMeshCheckKeptIntersections); ++i)
                print(i ? ", %d" : " %d", kept_[i]);
            print("%s )\n", intersect_ > kMeshCheckKeptIntersections ? ", ..." : "");
        }
        if (far_)
            print("%d err: verts is far (%e is max value for vert %d side %d)\n", far_, farMax_, farVert_, farSide_);
        // Printed here only if the error lines were off, since checkEuler has already printed it
        // otherwise.
        if (euler_ && !errorLines_)
            print("Euler. %d = Sides (%d) - Bones (%d) + Verts (%d) - 2\n", euler_, ns_, nb_, nv_);
        line("%d err: side has < 3 verts\n", small_);
        line("%d err: equal edge\n", equalEdges_);
        line("%d err: side area <= 0\n", badArea_);
        if (!badVert_ && !badSide_ && !badLoopVert_) {
            const double volume = m_.volume();
            // A negative volume is only printed; it does not change the severity that run returns.
            if (volume < 0)
                print("volume = %f\n", volume);
        }
    }

    void printErrorSummary() const
    {
        if (badVert_)
            print_("!!! %d err: bone has bad vert\n", badVert_);
        if (badSide_)
            print_("!!! %d err: bone has bad side\n", badSide_);
        if (badLoopVert_)
            print_("!!! %d err: side has bad vert\n", badLoopVert_);
        if (conflicts_)
            print_("!!! %d err: bone and side conflict\n", conflicts_);
    }

    const FaceMesh& m_;
    const int checks_;
    const int report_;
    const PRINT_FUNCTION print_;
    const bool errorLines_;
    const bool warningLines_;
    const int nv_, nb_, ns_;
    int severity_ = 1;
    int euler_ = 0;
    // Entries per side including the closing repeat, indexed by side number; 0 for no usable loop.
    std::vector<int> length_;
    int badVert_ = 0, badSide_ = 0, conflicts_ = 0, equalVert_ = 0, equalSide_ = 0, nearSides_ = 0;
    int badLoopVert_ = 0, far_ = 0, doubles_ = 0, intersect_ = 0, small_ = 0, badArea_ = 0, equalEdges_ = 0;
    double farMax_ = 0;
    int farVert_ = 0, farSide_ = 0;
    int kept_[kMeshCheckKeptIntersections] = {};
    std::vector<uint64_t> edges_;  // (to << 16 | from) << 32 | side
    // Scratch for the projected corners, kept between sides to reuse its memory.
    std::vector<DEVORU2> points_;
};

}  // namespace

// The run object lives for this call only, so counters never carry over from one mesh to the next.
int CheckFaceMesh(const FaceMesh& m, int checks, int report)
{
    return MeshCheckRun(m, checks, report).run();
}
