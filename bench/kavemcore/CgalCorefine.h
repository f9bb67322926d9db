#pragma once
// CGAL's corefinement as the peer of the mesh intersection, kept in a
// source of its own (CGAL's headers compile slowly) behind plain arrays.

#include <cstddef>
#include <vector>

namespace bench {

// A closed triangle mesh: three coordinates per point, three point
// indices per triangle, each turning outward.
struct TriangleMesh {
    std::vector<double> points;
    std::vector<int> triangles;
};

// The intersection of the two meshes by CGAL's corefinement; this
// thread's CPU seconds of the corefinement alone (the meshes are built
// before the clock starts), -1 when CGAL is not there or fails. faces gets
// the result's face count.
double CgalIntersectionSeconds(const TriangleMesh& a, const TriangleMesh& b, std::size_t& faces);

}  // namespace bench
