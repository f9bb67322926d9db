#pragma once
// Signed squared distance from a point to the surface of a polyhedron (or of
// a body) and the kind of surface feature nearest to it, negative inside
// (below the nearest side's plane), positive outside; the volume and
// centroid of a polyhedron from its sides fanned into triangles.

#include "KavemApi.h"
#include "devoru/Devoru.h"

#include <cstdint>

class BODY;
class POLYHEDRON;

// Kinds of the nearest feature.
enum : int {
    FEATURE_NONE = 0,
    FEATURE_VERTEX = 1,
    FEATURE_BONE = 2,
    FEATURE_SIDE = 3,
};

// Triangles of three vertex indices in up to PAGE_COUNT pages of PAGE_SIZE:
// triangle t lies in page t / PAGE_SIZE at slot t % PAGE_SIZE. The table
// owns its pages and frees them when it goes.
struct KAVEM_API TRIANGLE_PAGES {
    static constexpr int PAGE_COUNT = 1024;
    static constexpr int PAGE_SIZE = 1024;
    typedef uint32_t TRIANGLE[3];

    TRIANGLE* pages[PAGE_COUNT] = {};

    TRIANGLE_PAGES() = default;
    TRIANGLE_PAGES(const TRIANGLE_PAGES&) = delete;
    TRIANGLE_PAGES& operator=(const TRIANGLE_PAGES&) = delete;
    ~TRIANGLE_PAGES() { clear(); }

    const uint32_t* triangle(int t) const { return pages[t / PAGE_SIZE][t % PAGE_SIZE]; }
    // Stores triangle t, making its page when needed; false beyond the last
    // page.
    bool set(int t, uint32_t a, uint32_t b, uint32_t c);
    // Frees every page.
    void clear();
};

// Fills pages with the triangles of the polyhedron's sides and answers their
// number, or -1 when they do not fit. The scan area installs its fan
// triangulation here; without one every call answers -1.
typedef int (*POLYHEDRON_TRIANGULATOR)(const POLYHEDRON& polyhedron, TRIANGLE_PAGES& pages);
KAVEM_API void SetPolyhedronTriangulator(POLYHEDRON_TRIANGULATOR triangulator);
KAVEM_API int TriangulateToPages(const POLYHEDRON& polyhedron, TRIANGLE_PAGES& pages);

// The signed volume enclosed by the first count triangles (each with the
// origin a tetrahedron of volume (p0 x p1) | p2 / 6) and its centroid.
// Triangles naming a vertex at or beyond vertexCount are left out. A zero
// volume answers 0 with the mean of the vertices as centroid (the origin
// without vertices).
KAVEM_API double VolumeAndCentroid(int count, const TRIANGLE_PAGES& pages, const DEVORU* vertices, int vertexCount,
                                   DEVORU& centroid);
// The centroid of the polyhedron's volume; the vertex mean when the volume
// is 0 or the sides cannot be triangulated.
KAVEM_API void PolyhedronCentroid(const POLYHEDRON& polyhedron, DEVORU& centroid);

// Stores the signed squared distance and the index of the nearest vertex,
// bone or side; answers the feature kind (0, nothing stored, when the
// polyhedron is null, has no bones or only degenerate ones).
KAVEM_API int NearestPolyhedronFeature(const POLYHEDRON* polyhedron, const DEVORU& point, double* distance,
                                       int* index);
// The entry the other areas call; forwards to NearestPolyhedronFeature.
KAVEM_API int PointPolyhedronDistance(const POLYHEDRON* polyhedron, const DEVORU& point, double* distance,
                                      int* index);
// The signed squared distance; 0 for a null polyhedron or one without bones.
KAVEM_API double PointDistanceToPolyhedron(const POLYHEDRON* polyhedron, const DEVORU& point);

// NearestPolyhedronFeature over the bone and side lists of a body, with the
// same order of search and the same ties: a body made from a polyhedron
// gives the same kind and value. A bone whose side references are missing
// gives the unsigned value.
KAVEM_API int NearestBodyFeature(const BODY& body, const DEVORU& point, double* distance);
