#pragma once
// A uniform grid over a polyhedron's bounding box whose cells list the
// sides whose planes cross them, so that a long ray is tested only against
// the sides of the cells it passes. The grid service installed while the
// engine is loaded makes one per polyhedron (about 1000 cells) for its
// side-grid cache.

#include "KavemApi.h"
#include "Geometry/polyhedron/Polyhedron.h"

#include <cstddef>
#include <cstdint>

// Widening of every bounding box of the grid per axis (1e-4 each).
KAVEM_API extern double SideGridBoxMargins[3];

// The extent of the vertices widened by the margins; n <= 0: a zero box,
// widened.
KAVEM_API void VertexBoundingBox(DEVORU& min, DEVORU& max, const DEVORU vertices[], int n);
// The extent of a closed loop's vertices (the closing index left out),
// widened by the margins.
KAVEM_API void LoopBoundingBox(DEVORU& min, DEVORU& max, const DEVORU vertices[], const uint16_t loop[]);

class KAVEM_API SideGrid {
public:
    SideGrid() = default;
    SideGrid(const SideGrid&) = delete;
    SideGrid& operator=(const SideGrid&) = delete;
    ~SideGrid() { clear(); }

    // Builds the grid for about targetCells cubic cells, replacing the
    // former one. A flat or thin body gets larger cells, so that there are
    // at most 1024 times targetCells of them (and never over 2^24). When
    // memory runs out it prints "Out of memory. System halt!\n" through the
    // engine's print routine, keeps no grid and answers false; callers then
    // test every side.
    bool build(const POLYHEDRON* polyhedron, int targetCells);
    void clear();

    // The indices of the non-empty cells a ray crosses, in ray order, at
    // most capacity of them (nx + ny + nz + 3 is always enough); answers
    // the number written. start and dir are in cell units: (position -
    // origin) / cellSize per axis. A direction with every component within
    // 1e-5 of 0 gives 0.
    int traverse(uint32_t cellsOut[], int capacity, DEVORU start, DEVORU dir) const;

    // The cell (i, j, k) is k + (i * ny + j) * nz.
    int cellIndex(int i, int j, int k) const { return k + (i * ny + j) * nz; }
    // A cell's closed list of sides (ascending, the first repeated at the
    // end), or null for a cell no side crosses.
    const uint16_t* cell(int index) const
    {
        return cells && index >= 0 && index < cellCount ? cells[index] : nullptr;
    }
    int traverseCapacity() const { return nx + ny + nz + 3; }

    // The service that made the grid for a polyhedron's cache, else null.
    const void* maker = nullptr;
    uint16_t** cells = nullptr;
    DEVORU origin{0, 0, 0};
    DEVORU cellSize{0, 0, 0};
    int cellCount = 0;
    int nx = 0;
    int ny = 0;
    int nz = 0;
};

// Cells of the grids the service makes.
constexpr int SIDE_GRID_TARGET_CELLS = 1000;

// The service behind every polyhedron's side-grid cache.
KAVEM_API SIDE_GRID_PROVIDER* SideGridService();
// The polyhedron's grid, made on first need; null when the build failed,
// none is installed or another provider's grid is held (a grid of another
// provider must begin with a pointer-sized field).
KAVEM_API SideGrid* PolyhedronSideGrid(POLYHEDRON* polyhedron);

// Where the grid builder takes its cell lists from (new[] by default);
// tests put in one that fails. Answers the one replaced.
typedef uint16_t* (*SIDE_GRID_ALLOCATOR)(size_t count);
KAVEM_API SIDE_GRID_ALLOCATOR SetSideGridAllocator(SIDE_GRID_ALLOCATOR allocator);
