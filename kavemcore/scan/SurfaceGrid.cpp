/*
 * Builds closed solids as index loops: a height field over a rectangular grid, and a slab with a
 * polyhedron carved out of it. In both builders the loops come first, each closed by repeating its
 * first index and the whole list ended by 0xFFFF; they and the expected counts go to the
 * POLYHEDRON constructor. Vertex positions are filled in next, and FinishPolyhedron then makes the
 * bones and planes. Neighbouring loops run along a shared edge in opposite directions, and a
 * change to one loop must keep that. The finished solid belongs to the caller.
 */
#include "scan/SurfaceGrid.h"

#include "Geometry/polyhedron/Polyhedron.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// The value 0xFFFF ends a loop list, so it cannot serve as a vertex index. With at most 65535
// vertices the highest index is 65534.
constexpr int LOOP_LIMIT = 65535;

DEVORU Unit(const DEVORU& v)
{
    // v | v is the dot product. A zero vector comes back unchanged instead of being divided by
    // zero.
    const double length = std::sqrt(v | v);
    return length > 0 ? v * (1.0 / length) : v;
}

// Bones made from the loops, then the planes; null when the bones do not fit.
POLYHEDRON* FinishPolyhedron(std::unique_ptr<POLYHEDRON> polyhedron)
{
    // On failure the unique_ptr still owns the solid and frees it on return.
    if (polyhedron->makeBones() < 0)
        return nullptr;
    // The side planes are computed from vertex positions, so the caller must have filled the
    // vertices before calling.
    polyhedron->computeSidePlanes();
    return polyhedron.release();
}

}  // namespace

void SURFACE_GRID::fillCoordinates(double* X, double* Y, double x0, double y0, double dx, double dy) const
{
    // Positions are summed step by step, so the far edge carries rounding: ten steps of 0.1 from 0
    // end at 0.9999999999999999, not 1.
    double y = y0;
    for (int i = 0; i <= rows; ++i, y += dy) {
        double x = x0;
        for (int j = 0; j <= cols; ++j, x += dx) {
            // Values are stored under the node's number, not its place in the table, so X and Y
            // stay matched to the loops even if the table is renumbered.
            const int k = vertex(i, j);
            X[k] = x;
            Y[k] = y;
        }
    }
}

void SURFACE_GRID::fillValues(double* Z, const double* X, const double* Y, SurfaceHeightFunction f) const
{
    const int n = nodeCount();
    // Reads X and Y at the same node, so fillCoordinates has to run first.
    for (int k = 0; k < n; ++k)
        Z[vertexNumbers[k]] = f(X[vertexNumbers[k]], Y[vertexNumbers[k]]);
}

// For a 1 x 1 grid numbered 0 1 / 2 3 the loop is 0, 2, 3, 1, 0. Seen from above this turns
// counterclockwise when x grows with the column and y falls with the row, as in MakeTestSurface;
// with both steps positive it turns the other way.
int SURFACE_GRID::cellFaces(uint16_t* faces) const
{
    int at = 0;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            faces[at++] = static_cast<uint16_t>(vertex(i, j));
            faces[at++] = static_cast<uint16_t>(vertex(i + 1, j));
            faces[at++] = static_cast<uint16_t>(vertex(i + 1, j + 1));
            faces[at++] = static_cast<uint16_t>(vertex(i, j + 1));
            faces[at++] = static_cast<uint16_t>(vertex(i, j));
        }
    }
    return at;
}

// Each wall follows its grid edge against the direction of the cell loops, then returns along the
// bottom against the direction of the bottom loop. On a 1 x 1 grid with first = 4 the bottom is 4
// 5 6 7 4 and the row 0 wall is 0 1 5 4 0.
int SURFACE_GRID::closingFaces(uint16_t* faces, int start, uint16_t* corners, int first) const
{
    int at = start;
    auto put = [&](int v) { faces[at++] = static_cast<uint16_t>(v); };
    // The order must match first .. first + 3, because the builder puts bottom corner c under
    // corners[c].
    corners[0] = static_cast<uint16_t>(vertex(0, 0));
    corners[1] = static_cast<uint16_t>(vertex(0, cols));
    corners[2] = static_cast<uint16_t>(vertex(rows, cols));
    corners[3] = static_cast<uint16_t>(vertex(rows, 0));
    corners[4] = corners[0];
    // Bottom.
    for (int c = 0; c < 4; ++c)
        put(first + c);
    put(first);
    // Row 0, left to right.
    for (int j = 0; j <= cols; ++j)
        put(vertex(0, j));
    put(first + 1);
    put(first);
    put(vertex(0, 0));
    // Last column, top to bottom.
    for (int i = 0; i <= rows; ++i)
        put(vertex(i, cols));
    put(first + 2);
    put(first + 1);
    put(vertex(0, cols));
    // Last row, right to left.
    for (int j = cols; j >= 0; --j)
        put(vertex(rows, j));
    put(first + 3);
    put(first + 2);
    put(vertex(rows, cols));
    // Column 0, bottom to top.
    for (int i = rows; i >= 0; --i)
        put(vertex(i, 0));
    put(first);
    put(first + 3);
    put(vertex(rows, 0));
    return at;
}

int SURFACE_GRID::faceIndexCount() const
{
    // Five indices per cell, five for the bottom, and per wall its edge nodes plus two bottom
    // corners and the closing repeat: cols + 1 + 3. A 1 x 1 grid gives 5 + 5 + 10 + 10 = 30.
    return 5 * cols * rows + 5 + 2 * (cols + 4) + 2 * (rows + 4);
}

SURFACE_GRID* MakeSurfaceGrid(int cols, int rows)
{
    if (cols < 0 || rows < 0)
        return nullptr;
    // The product is taken in 64 bits so that large counts cannot wrap before the test. The 4
    // leaves room for the bottom corners: 254 x 254 cells give 65025 nodes and pass, 255 x 255
    // give 65536 and fail.
    const long long nodes = static_cast<long long>(cols + 1) * (rows + 1);
    if (nodes + 4 > LOOP_LIMIT)
        return nullptr;
    // The structure has no destructor for its table, so a grid made here must go back through
    // FreeHeightGrid.
    auto* grid = new SURFACE_GRID();
    grid->cols = cols;
    grid->rows = rows;
    grid->vertexNumbers = new int32_t[nodes];
    for (long long k = 0; k < nodes; ++k)
        grid->vertexNumbers[k] = static_cast<int32_t>(k);
    return grid;
}

void FreeHeightGrid(SURFACE_GRID* grid)
{
    if (!grid)
        return;
    delete[] grid->vertexNumbers;
    delete grid;
}

POLYHEDRON* BuildHeightFieldPolyhedron(const SURFACE_GRID& grid, const HeightFieldParameters& parameters)
{
    const int n = grid.nodeCount();
    // A grid with zero columns or rows can exist but encloses nothing, so it is turned away here,
    // before any array is filled.
    if (grid.cols < 1 || grid.rows < 1 || !grid.vertexNumbers || !parameters.height || parameters.nodeCount != n ||
        parameters.cellCount != grid.cols * grid.rows || n + 4 > LOOP_LIMIT)
        return nullptr;
    // These arrays are indexed by node number, so the table must hold each of 0 .. n - 1 exactly
    // once.
    std::vector<double> X(n), Y(n), Z(n);
    grid.fillCoordinates(X.data(), Y.data(), parameters.x0, parameters.y0, parameters.dx, parameters.dy);
    grid.fillValues(Z.data(), X.data(), Y.data(), parameters.height);
    std::vector<DEVORU> points(n + 4);
    for (int k = 0; k < n; ++k)
        points[k] = DEVORU(X[k], Y[k], Z[k]);

    std::vector<uint16_t> cells(5 * static_cast<size_t>(parameters.cellCount));
    grid.cellFaces(cells.data());
    std::vector<uint16_t> loops;
    int sides = 0;
    for (size_t c = 0; c < cells.size(); c += 5) {
        const uint16_t a = cells[c], b = cells[c + 1], cc = cells[c + 2], d = cells[c + 3];
        const DEVORU ab = points[b] - points[a], ac = points[cc] - points[a], ad = points[d] - points[a];
        // (ab x ac) . ad is six times the volume of the tetrahedron on the four corners, zero when
        // they are coplanar. A unit cell with one corner lifted by 0.001 gives 0.001 in size and
        // is split.
        if (std::fabs((ab & ac) | ad) > 1e-12) {
            // Two triangles, a b cc and a cc d, share the diagonal a-cc and keep the cell's
            // turning direction.
            loops.insert(loops.end(), {a, b, cc, a, a, cc, d, a});
            sides += 2;
        } else {
            loops.insert(loops.end(), {a, b, cc, d, a});
            ++sides;
        }
    }
    // The buffer is sized for cells and closing faces together, more than closingFaces writes; end
    // marks the part in use.
    std::vector<uint16_t> closing(grid.faceIndexCount());
    uint16_t corners[5];
    const int end = grid.closingFaces(closing.data(), 0, corners, n);
    loops.insert(loops.end(), closing.begin(), closing.begin() + end);
    sides += 5;
    for (int c = 0; c < 4; ++c) {
        points[n + c] = points[corners[c]];
        points[n + c].z = parameters.bottom;
    }
    loops.push_back(0xFFFF);
    const int vertices = n + 4;
    // Euler's formula for a closed solid, bones = vertices + sides - 2. A flat 1 x 1 grid has 8
    // vertices and 6 sides, hence 12 bones, as a box has.
    const long long bones = static_cast<long long>(vertices) + sides - 2;
    if (sides > LOOP_LIMIT || bones > LOOP_LIMIT)
        return nullptr;
    auto polyhedron = std::make_unique<POLYHEDRON>(loops.data(), vertices, static_cast<int>(bones), sides);
    for (int k = 0; k < vertices; ++k)
        polyhedron->vertices[k] = points[k];
    return FinishPolyhedron(std::move(polyhedron));
}

POLYHEDRON* MakeTestSurface(int a, int b, SurfaceHeightFunction f)
{
    SURFACE_GRID* grid = MakeSurfaceGrid(a, b);
    if (!grid)
        return nullptr;
    HeightFieldParameters parameters;
    parameters.cellCount = a * b;
    parameters.nodeCount = grid->nodeCount();
    parameters.x0 = -1.0;
    parameters.y0 = 1.0;
    // Zero counts are kept from dividing here; the builder then returns null for them. The
    // negative dy puts row 0 at y = 1, and 4 columns give a step of 0.5.
    parameters.dx = a ? 2.0 / a : 0.0;
    parameters.dy = b ? -2.0 / b : 0.0;
    parameters.bottom = -3.0;
    parameters.height = f;
    POLYHEDRON* polyhedron = BuildHeightFieldPolyhedron(*grid, parameters);
    FreeHeightGrid(grid);
    return polyhedron;
}

// The slab keeps the body's vertex and side numbers and adds 8 box corners after them. A loop
// cannot describe a face with a hole, so the top around side s is cut into two faces by bridges
// from two opposite vertices of s to the box. That gives 6 more sides (two halves for s, four
// walls, a floor) and 14 more bones (12 of the box, 2 bridges).
POLYHEDRON* BuildSideSlab(const POLYHEDRON& p, int s, double minimumReach)
{
    if (s < 0 || s >= p.sideCount || !p.sides[s].loop)
        return nullptr;
    const int nv = p.vertexCount, ns = p.sideCount;
    if (nv + 8 > LOOP_LIMIT || ns + 6 > LOOP_LIMIT || p.boneCount + 14 > LOOP_LIMIT)
        return nullptr;
    const uint16_t* loop = p.sides[s].loop;
    const int k = SideLoopLength(loop) - 1;
    if (k < 3)
        return nullptr;
    PLANE plane;
    ComputeSidePlane(plane, p.vertices, loop);
    const DEVORU normal = Unit(plane.normal);
    // The vertices lying furthest and least far along the first edge become the bridge ends o and
    // t. They divide the loop into two chains, one for each half of the top.
    const DEVORU d = p.vertices[loop[1]] - p.vertices[loop[0]];
    int io = 0, it = 0;
    for (int i = 1; i < k; ++i) {
        const double q = p.vertices[loop[i]] | d;
        if (q > (p.vertices[loop[io]] | d))
            io = i;
        if (q < (p.vertices[loop[it]] | d))
            it = i;
    }
    const DEVORU o = p.vertices[loop[io]], t = p.vertices[loop[it]];
    const DEVORU u = Unit(o - t);
    const DEVORU middle = (o + t) * 0.5;
    // The box must hold the whole body.
    double extent = 0;
    for (int i = 0; i < nv; ++i) {
        const DEVORU r = p.vertices[i] - middle;
        extent = std::max(extent, std::sqrt(r | r));
    }
    // The top is a rhombus whose edges lie at least reach / sqrt 2 from the middle, so twice the
    // extent leaves about 1.41 extents and the body fits. An extent of 150 gives a reach of 300;
    // an extent of 60 stays at the default 200.
    const double reach = std::max(minimumReach, 2 * extent);
    // Lies in the side's plane, perpendicular to u, and gives the rhombus its other diagonal.
    const DEVORU w = (normal & u) * reach;

    std::vector<uint16_t> loops;
    auto put = [&loops](int v) { loops.push_back(static_cast<uint16_t>(v)); };
    // The loop of s reversed: reversed[i] = loop[(k - i) mod k].
    std::vector<int> reversed(k);
    // The body becomes a cavity, so its loops are turned round to face into it. For k = 4 the
    // order is loop[0], loop[3], loop[2], loop[1].
    for (int i = 0; i < k; ++i)
        reversed[i] = loop[(k - i) % k];
    const int ro = static_cast<int>(std::find(reversed.begin(), reversed.end(), loop[io]) - reversed.begin());
    const int rt = static_cast<int>(std::find(reversed.begin(), reversed.end(), loop[it]) - reversed.begin());
    // Walks the reversed loop from one position to another, both included, wrapping past the end.
    auto run = [&](int from, int to) {
        for (int i = from;; i = (i + 1) % k) {
            put(reversed[i]);
            if (i == to)
                break;
        }
    };
    for (int j = 0; j < ns; ++j) {
        const size_t start = loops.size();
        if (j == s) {
            // One half of the top takes the slot of side s, so the other sides keep their numbers:
            // chain from t to o, bridge to the box corner beyond o, then round to the corner
            // beyond t.
            run(rt, ro);
            put(nv + 1);
            put(nv);
            put(nv + 3);
        } else {
            const uint16_t* other = p.sides[j].loop;
            const int m = other ? SideLoopLength(other) - 1 : 0;
            for (int i = m; i > 0; --i)
                put(other[i % m]);
        }
        loops.push_back(loops[start]);
    }
    const int box[5][4] = {{nv, nv + 1, nv + 5, nv + 4},
                           {nv + 1, nv + 2, nv + 6, nv + 5},
                           {nv + 2, nv + 3, nv + 7, nv + 6},
                           {nv + 3, nv, nv + 4, nv + 7},
                           {nv + 4, nv + 5, nv + 6, nv + 7}};
    for (const auto& side : box) {
        for (int v : side)
            put(v);
        put(side[0]);
    }
    const size_t start = loops.size();
    // The other half runs from o back to t and crosses both bridges in the opposite direction, so
    // each bridge is shared by exactly two faces.
    run(ro, rt);
    put(nv + 3);
    put(nv + 2);
    put(nv + 1);
    loops.push_back(loops[start]);
    loops.push_back(0xFFFF);

    auto slab = std::make_unique<POLYHEDRON>(loops.data(), nv + 8, p.boneCount + 14, ns + 6);
    for (int i = 0; i < nv; ++i)
        slab->vertices[i] = p.vertices[i];
    DEVORU* top = slab->vertices + nv;
    // The order follows the loops above: top[1] must lie beyond o and top[3] beyond t, or the
    // bridges would cross the opening.
    top[0] = middle + w;
    top[1] = o + u * reach;
    top[2] = middle - w;
    top[3] = t - u * reach;
    for (int i = 0; i < 4; ++i)
        top[4 + i] = top[i] - normal * reach;
    return FinishPolyhedron(std::move(slab));
}
