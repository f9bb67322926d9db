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

constexpr double kMeshCheckOnPlane = 1e-9;
// Sides of more vertices skip the search for a positive triangulation
// (cubic in the vertex count); their winding is still tested.
constexpr int kMeshCheckTriangulationLimit = 400;
constexpr int kMeshCheckKeptIntersections = 7;

// Entries up to the return of the first index, the repeat counted; 0 when
// the loop is null or does not come back within 2 nv + 1 entries. Indices
// are not checked against nv.
int MeshCheckLoopLength(const uint16_t* loop, int nv)
{
    if (!loop)
        return 0;
    const int limit = 2 * std::max(nv, 1) + 1;
    for (int i = 1; i < limit; ++i)
        if (loop[i] == loop[0])
            return i + 1;
    return 0;
}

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
    if (triangles.count != static_cast<uint32_t>(n - 2))
        return false;
    for (uint32_t t = 0; t < triangles.count; ++t) {
        const DEVORU2& a = points[triangles.data[t].index[0]];
        const DEVORU2& b = points[triangles.data[t].index[1]];
        const DEVORU2& c = points[triangles.data[t].index[2]];
        if ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) <= 0)
            return false;
    }
    return true;
}

}  // namespace

int CheckFaceMesh(const FaceMesh& m, int checks, int report)
{
    const PRINT_FUNCTION print = GetPrintFunction();
    const bool errorLines = report & MESH_REPORT_ERRORS;
    const bool warningLines = report & MESH_REPORT_WARNINGS;
    int severity = 1;
    const auto raise = [&severity](int s) { severity = std::max(severity, s); };
    const int nv = std::max(m.nv, 0), nb = std::max(m.nb, 0), ns = std::max(m.ns, 0);

    int euler = 0;
    if ((checks & MESH_CHECK_EULER) && (nv || nb || ns)) {
        euler = ns - nb + nv - 2;
        if (euler) {
            raise(2);
            if (errorLines)
                print("Euler. %d = Sides (%d) - Bones (%d) + Verts (%d) - 2\n", euler, ns, nb, nv);
        }
    }

    // Loop lengths once; an unclosed loop counts as none.
    std::vector<int> length(static_cast<size_t>(ns));
    for (int s = 0; s < ns; ++s)
        length[static_cast<size_t>(s)] = MeshCheckLoopLength(m.sides[s].loop, nv);

    int badVert = 0, badSide = 0, conflicts = 0, equalVert = 0, equalSide = 0, nearSides = 0;
    if (checks & (MESH_CHECK_BONE_VERTS | MESH_CHECK_BONE_SIDES | MESH_CHECK_NEAR_SIDES | MESH_CHECK_BONE_IN_LOOPS)) {
        for (int b = 0; b < nb; ++b) {
            const POLY_BONE& bone = m.bones[b];
            const int v0 = bone.first, v1 = bone.second, s0 = bone.firstSide, s1 = bone.secondSide;
            const auto error = [&](const char* format, int value, int& count) {
                ++count;
                raise(256);
                if (errorLines)
                    print(format, b, value);
            };
            if (v0 >= nv)
                error("!!! bone %d has v0 = %d\n", v0, badVert);
            if (v1 >= nv)
                error("!!! bone %d has v1 = %d\n", v1, badVert);
            if (s0 >= ns)
                error("!!! bone %d has s0 = %d\n", s0, badSide);
            if (s1 >= ns)
                error("!!! bone %d has s1 = %d\n", s1, badSide);
            if ((checks & MESH_CHECK_BONE_VERTS) && v0 == v1) {
                ++equalVert;
                raise(2);
                if (warningLines)
                    print("bone %d has v0 = v1 = %d\n", b, v0);
            }
            if ((checks & MESH_CHECK_BONE_SIDES) && s0 == s1) {
                ++equalSide;
                raise(2);
                if (warningLines)
                    print("bone %d has s0 = s1 = %d\n", b, s0);
            } else if ((checks & MESH_CHECK_NEAR_SIDES) && s0 < ns && s1 < ns) {
                const PLANE& p = m.sides[s0].plane;
                const PLANE& q = m.sides[s1].plane;
                if (p.normal.x + q.normal.x == 0 && p.normal.y + q.normal.y == 0 && p.normal.z + q.normal.z == 0 &&
                    std::fabs(p.d + q.d) <= kMeshCheckOnPlane) {
                    ++nearSides;
                    raise(2);
                    if (warningLines)
                        print("side %d and side %d is near (bone %d v0 %d v1 %d)\n", s0, s1, b, v0, v1);
                }
            }
            if (checks & MESH_CHECK_BONE_IN_LOOPS) {
                for (int s : {s0, s1}) {
                    if (s >= ns || MeshCheckLoopHasEdge(m.sides[s].loop, length[static_cast<size_t>(s)], v0, v1))
                        continue;
                    ++conflicts;
                    raise(256);
                    if (errorLines)
                        print("!!! side %d has not bone %d\n", s, b);
                    if (s0 == s1)
                        break;
                }
            }
        }
    }

    int badLoopVert = 0, far = 0, doubles = 0, intersect = 0, small = 0, badArea = 0;
    double farMax = 0;
    int farVert = 0, farSide = 0;
    int kept[kMeshCheckKeptIntersections];
    std::vector<uint64_t> edges;  // (to << 16 | from) << 32 | side
    if (checks & (MESH_CHECK_LOOP_INDICES | MESH_CHECK_ON_PLANE | MESH_CHECK_DOUBLE_VERTS | MESH_CHECK_SIDE_SHAPE |
                  MESH_CHECK_SMALL_SIDES)) {
        edges.reserve(2 * static_cast<size_t>(nb));
        std::vector<DEVORU2> points;
        for (int s = 0; s < ns; ++s) {
            const POLY_SIDE& side = m.sides[s];
            const int n = length[static_cast<size_t>(s)] - 1;
            if (n < 0) {
                // No loop, or one that does not close: a bad loop vertex.
                if (side.loop) {
                    ++badLoopVert;
                    raise(256);
                    if (errorLines)
                        print("!!! side %d has vert = %d\n", s, side.loop[0]);
                }
                continue;
            }
            bool indicesOk = true;
            for (int k = 0; k < n; ++k) {
                if (side.loop[k] < nv)
                    continue;
                indicesOk = false;
                if (checks & MESH_CHECK_LOOP_INDICES) {
                    ++badLoopVert;
                    raise(256);
                    if (errorLines)
                        print("!!! side %d has vert = %d\n", s, side.loop[k]);
                }
            }
            if ((checks & MESH_CHECK_ON_PLANE) && indicesOk) {
                for (int k = 0; k < n; ++k) {
                    const int v = side.loop[k];
                    const double dist = std::fabs((side.plane.normal | m.vertices[v]) + side.plane.d);
                    if (dist > farMax) {
                        farMax = dist;
                        farVert = v;
                        farSide = s;
                    }
                    if (dist > kMeshCheckOnPlane) {
                        ++far;
                        raise(2);
                        if (warningLines)
                            print(k == 0 ? "vert %d plane %d dist %e\n" : "vert %d side %d dist %e\n", v, s, dist);
                    }
                }
            }
            if (checks & MESH_CHECK_DOUBLE_VERTS) {
                for (int k = 1; k <= n; ++k) {
                    if (side.loop[k] != side.loop[k - 1])
                        continue;
                    ++doubles;
                    raise(2);
                    if (warningLines)
                        print("vert %d is double in side %d\n", side.loop[k], s);
                }
            }
            if ((checks & MESH_CHECK_SIDE_SHAPE) && n > 2 && indicesOk) {
                points.resize(static_cast<size_t>(n));
                const PLANE_PROJECTION project = SelectPlaneProjection(side.plane.normal);
                double area = 0;
                for (int k = 0; k < n; ++k)
                    points[static_cast<size_t>(k)] = project(m.vertices[side.loop[k]]);
                for (int k = 0; k < n; ++k) {
                    const DEVORU2& a = points[static_cast<size_t>(k)];
                    const DEVORU2& b = points[static_cast<size_t>((k + 1) % n)];
                    area += a.x * b.y - a.y * b.x;
                }
                if (area <= 0) {
                    ++badArea;
                    raise(2);
                } else if (n > 3 && (PolygonWindingNumber(n, points.data()) != 1 ||
                                     (n <= kMeshCheckTriangulationLimit &&
                                      !MeshCheckPositiveTriangulation(points.data(), n)))) {
                    if (intersect < kMeshCheckKeptIntersections)
                        kept[intersect] = s;
                    ++intersect;
                    raise(2);
                    if (warningLines)
                        print("side %d intersect\n", s);
                }
            }
            if ((checks & MESH_CHECK_SMALL_SIDES) && n <= 2) {
                ++small;
                raise(2);
                if (warningLines)
                    print("side %d has %d verts\n", s, n);
            }
            if (n > 2) {
                for (int k = 0; k < n; ++k) {
                    const uint64_t key = uint64_t(side.loop[k + 1]) << 16 | side.loop[k];
                    edges.push_back(key << 32 | static_cast<uint32_t>(s));
                }
            }
        }
    }

    std::sort(edges.begin(), edges.end());
    int equalEdges = 0;
    for (size_t i = 1; i < edges.size(); ++i) {
        const uint64_t key = edges[i] >> 32;
        if (key != edges[i - 1] >> 32)
            continue;
        ++equalEdges;
        raise(2);
        if (warningLines)
            print("equal edge %d %d\n", static_cast<int>(key & 0xFFFF), static_cast<int>(key >> 16));
    }

    if (report & MESH_REPORT_WARNING_SUMMARY) {
        const auto line = [print](const char* format, int count) {
            if (count)
                print(format, count);
        };
        line("%d err: equal vert in bone\n", equalVert);
        line("%d err: equal side in bone\n", equalSide);
        line("%d err: sides is near\n", nearSides);
        line("%d err: double vert in side\n", doubles);
        if (intersect) {
            print("%d err: side intersect (", intersect);
            for (int i = 0; i < std::min(intersect, kMeshCheckKeptIntersections); ++i)
                print(i ? ", %d" : " %d", kept[i]);
            print("%s )\n", intersect > kMeshCheckKeptIntersections ? ", ..." : "");
        }
        if (far)
            print("%d err: verts is far (%e is max value for vert %d side %d)\n", far, farMax, farVert, farSide);
        if (euler && !errorLines)
            print("Euler. %d = Sides (%d) - Bones (%d) + Verts (%d) - 2\n", euler, ns, nb, nv);
        line("%d err: side has < 3 verts\n", small);
        line("%d err: equal edge\n", equalEdges);
        line("%d err: side area <= 0\n", badArea);
        if (!badVert && !badSide && !badLoopVert) {
            const double volume = m.volume();
            if (volume < 0)
                print("volume = %f\n", volume);
        }
    }
    if (report & MESH_REPORT_ERROR_SUMMARY) {
        if (badVert)
            print("!!! %d err: bone has bad vert\n", badVert);
        if (badSide)
            print("!!! %d err: bone has bad side\n", badSide);
        if (badLoopVert)
            print("!!! %d err: side has bad vert\n", badLoopVert);
        if (conflicts)
            print("!!! %d err: bone and side conflict\n", conflicts);
    }
    return severity;
}
