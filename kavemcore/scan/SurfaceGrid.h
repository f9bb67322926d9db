#pragma once
// A rectangular grid of surface nodes and the face loops of the solid over
// it: the cells on top, four walls and a flat bottom.

#include "KavemApi.h"

#include <cstdint>

class POLYHEDRON;

using SurfaceHeightFunction = double (*)(double x, double y);

struct KAVEM_API SURFACE_GRID {
    int32_t cols = 0;
    int32_t rows = 0;
    // (cols + 1) x (rows + 1) node numbers in row order.
    int32_t* vertexNumbers = nullptr;

    int nodeCount() const { return (cols + 1) * (rows + 1); }
    int vertex(int row, int col) const { return vertexNumbers[row * (cols + 1) + col]; }

    // X[k] = x0 + j dx, Y[k] = y0 + i dy for node k = v(i, j).
    void fillCoordinates(double* X, double* Y, double x0, double y0, double dx, double dy) const;
    // Z[k] = f(X[k], Y[k]).
    void fillValues(double* Z, const double* X, const double* Y, SurfaceHeightFunction f) const;
    // Appends one closed loop (v(i, j), v(i + 1, j), v(i + 1, j + 1),
    // v(i, j + 1), v(i, j)) per cell; answers the number of indices written.
    int cellFaces(uint16_t* faces) const;
    // From faces[start]: the bottom (first .. first + 3) and the four walls,
    // first .. first + 3 being the bottom corners under the grid's corners
    // top-left, top-right, bottom-right, bottom-left. corners receives
    // those grid corners as a closed loop (5 entries). Answers the index
    // after the last one written.
    int closingFaces(uint16_t* faces, int start, uint16_t* corners, int first) const;
    // Indices that cellFaces and closingFaces write together.
    int faceIndexCount() const;
};

// A grid of cols x rows cells, nodes numbered 0, 1, 2, ... in row order.
// Null for a negative count or one whose nodes would not fit 16-bit loops.
KAVEM_API SURFACE_GRID* MakeSurfaceGrid(int cols, int rows);
// Frees the node table and the grid; null does nothing.
KAVEM_API void FreeHeightGrid(SURFACE_GRID* grid);

using HeightGrid = SURFACE_GRID;

// What the solid over a grid is built from.
struct HeightFieldParameters {
    int cellCount = 0;
    int nodeCount = 0;
    double x0 = 0, y0 = 0;
    double dx = 0, dy = 0;
    double bottom = 0;
    SurfaceHeightFunction height = nullptr;
};

// The closed solid over the grid: node heights from the function, a cell
// whose corners are not coplanar (triple product above 1e-12) split into
// two triangles, then the walls and the bottom. Null when the parameters do
// not match the grid or the counts pass the 16-bit limit.
KAVEM_API POLYHEDRON* BuildHeightFieldPolyhedron(const SURFACE_GRID& grid, const HeightFieldParameters& parameters);

// The test solid over [-1, 1] x [-1, 1]: a columns, b rows, bottom at -3.
KAVEM_API POLYHEDRON* MakeTestSurface(int a, int b, SurfaceHeightFunction f);

// The slab under side `side` of the polyhedron: a box standing on that
// side's plane, reaching at least minimumReach units (twice the body's extent
// when larger) from the side, with the polyhedron carved out of it. Null
// for a side without a loop or counts past the 16-bit limit.
KAVEM_API POLYHEDRON* BuildSideSlab(const POLYHEDRON& polyhedron, int side, double minimumReach = 200.0);
