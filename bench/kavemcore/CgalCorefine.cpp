/*
 * Times one mesh intersection by CGAL when KAVEM_BENCH_CGAL is defined; otherwise a stub with the
 * same signature answers -1 and no faces, so callers build either way. The plain arrays become
 * CGAL meshes before the clock is read.
 */
#include "CgalCorefine.h"

#ifdef KAVEM_BENCH_CGAL
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Surface_mesh.h>
#endif

#include <ctime>

namespace bench {

#ifdef KAVEM_BENCH_CGAL
namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Mesh = CGAL::Surface_mesh<Kernel::Point_3>;

Mesh ToMesh(const TriangleMesh& in)
{
    Mesh mesh;
    std::vector<Mesh::Vertex_index> vertices;
    // Point k, at doubles 3k to 3k + 2, becomes vertices[k], which the triangle indices rely on;
    // an incomplete last triple is ignored.
    for (std::size_t i = 0; i + 2 < in.points.size(); i += 3)
        vertices.push_back(mesh.add_vertex(Kernel::Point_3(in.points[i], in.points[i + 1], in.points[i + 2])));
    for (std::size_t i = 0; i + 2 < in.triangles.size(); i += 3)
        mesh.add_face(vertices[in.triangles[i]], vertices[in.triangles[i + 1]], vertices[in.triangles[i + 2]]);
    return mesh;
}

double ThreadClock()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

}  // namespace

double CgalIntersectionSeconds(const TriangleMesh& a, const TriangleMesh& b, std::size_t& faces)
{
    Mesh first = ToMesh(a), second = ToMesh(b), out;
    const double start = ThreadClock();
    bool done = false;
    try {
        // Corefinement cuts new edges into its input meshes, so it works on these local ones and
        // leaves a and b untouched.
        done = CGAL::Polygon_mesh_processing::corefine_and_compute_intersection(first, second, out);
    } catch (...) {
        done = false;
    }
    const double took = ThreadClock() - start;
    // Set on failure too, so only the returned -1 tells a failed run.
    faces = out.number_of_faces();
    return done ? took : -1;
}
#else
double CgalIntersectionSeconds(const TriangleMesh&, const TriangleMesh&, std::size_t& faces)
{
    faces = 0;
    return -1;
}
#endif

}  // namespace bench
