/*
 * Divides the box around a polyhedron into cubic cells, lists in each cell the sides that may pass
 * through it, and walks rays through the cells to find the non-empty ones. Building sizes the
 * cells, marks sides by testing cell corners against their planes, then copies the lists into
 * closed arrays; a null entry means an empty cell, which the ray walk skips. A static service
 * object registers itself as the grid provider, and its address, stored in the grids it makes, is
 * how they are recognised later. The list allocator is shared by all builds and can be swapped
 * atomically.
 */
#include "optimise/SideGrid.h"

#include "glue_vc/Print.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <new>
#include <vector>

// Added on both sides of a box, so a flat body still gets a thickness of 2e-4. Building relies on
// this: a box without volume would make the cell edge 0, and the edge is divided by.
double SideGridBoxMargins[3] = {1e-4, 1e-4, 1e-4};

namespace {

// Steps and positions closer to 0 than these count as 0.
constexpr double kStepLimit = 1e-5;
constexpr double kOnGrid = 1e-8;
// The parameter of an axis the ray does not move along.
constexpr double kNever = 1e6;
// A very flat or thin body would get far more cells than asked for (a
// 1e6-wide plate hundreds of millions): the cells grow until at most this
// many per cell asked for, and never more than kMostCells, are made.
constexpr long long kCellsPerTarget = 1024;
// This cap takes over once more than 16384 cells are asked for, as 16384 * 1024 is 1 << 24.
constexpr long long kMostCells = 1LL << 24;

uint16_t* NewCellList(size_t count)
{
    return new (std::nothrow) uint16_t[count];
}

// The lists are freed with delete[] in SideGrid::clear, so a replacement must return memory from
// new uint16_t[]. A null return is taken as out of memory.
std::atomic<SIDE_GRID_ALLOCATOR> gAllocator{&NewCellList};

double& Axis(DEVORU& v, int a)
{
    return a == 0 ? v.x : a == 1 ? v.y : v.z;
}

double Axis(const DEVORU& v, int a)
{
    return a == 0 ? v.x : a == 1 ? v.y : v.z;
}

void Widen(DEVORU& min, DEVORU& max)
{
    for (int a = 0; a < 3; ++a) {
        Axis(min, a) -= SideGridBoxMargins[a];
        Axis(max, a) += SideGridBoxMargins[a];
    }
}

int StepSign(double component)
{
    return component > kStepLimit ? 1 : component < -kStepLimit ? -1 : 0;
}

// Ownership passes out through make as a void* and comes back through release, which casts it
// straight to SideGrid; it must therefore be a pointer that make returned.
class Service : public SIDE_GRID_PROVIDER {
public:
    void* make(POLYHEDRON* polyhedron) override
    {
        auto* grid = new SideGrid;
        // PolyhedronSideGrid checks this mark.
        grid->maker = this;
        if (grid->build(polyhedron, SIDE_GRID_TARGET_CELLS))
            return grid;
        delete grid;
        return nullptr;
    }
    void release(void* grid) override { delete static_cast<SideGrid*>(grid); }
};

Service gService;

struct ServiceInstaller {
    ServiceInstaller() { SetSideGridProvider(&gService); }
    ~ServiceInstaller() { SetSideGridProvider(nullptr); }
};
// Declared after gService, so it is destroyed first: the provider is unset while the service still
// exists.
const ServiceInstaller gServiceInstaller;

}  // namespace

void VertexBoundingBox(DEVORU& min, DEVORU& max, const DEVORU vertices[], int n)
{
    if (n <= 0) {
        // No vertices give a point at the origin, which the margins turn into a small cube.
        min = max = DEVORU(0, 0, 0);
    } else {
        min = max = vertices[0];
        for (int i = 1; i < n; ++i) {
            for (int a = 0; a < 3; ++a) {
                Axis(min, a) = std::min(Axis(min, a), Axis(vertices[i], a));
                Axis(max, a) = std::max(Axis(max, a), Axis(vertices[i], a));
            }
        }
    }
    Widen(min, max);
}

void LoopBoundingBox(DEVORU& min, DEVORU& max, const DEVORU vertices[], const uint16_t loop[])
{
    // The closing entry is left out: a four-cornered side has five loop entries and n is 4.
    const int n = SideLoopLength(loop) - 1;
    if (n <= 0) {
        VertexBoundingBox(min, max, vertices, 0);
        return;
    }
    min = max = vertices[loop[0]];
    for (int i = 1; i < n; ++i) {
        const DEVORU& v = vertices[loop[i]];
        for (int a = 0; a < 3; ++a) {
            Axis(min, a) = std::min(Axis(min, a), Axis(v, a));
            Axis(max, a) = std::max(Axis(max, a), Axis(v, a));
        }
    }
    Widen(min, max);
}

void SideGrid::clear()
{
    // The test of cells matters when a build fails early, since cellCount is set before the array
    // exists. Entries that are still null are harmless to delete[].
    for (int i = 0; cells && i < cellCount; ++i)
        delete[] cells[i];
    delete[] cells;
    cells = nullptr;
    // With zero dimensions, traverse finds no cell to enter and returns 0.
    cellCount = nx = ny = nz = 0;
}

bool SideGrid::build(const POLYHEDRON* polyhedron, int targetCells)
{
    clear();
    if (!polyhedron)
        return false;
    const POLYHEDRON& p = *polyhedron;
    const int target = std::max(targetCells, 1);
    DEVORU min;
    DEVORU max;
    VertexBoundingBox(min, max, p.vertices, p.vertexCount);
    const DEVORU d = max - min;
    // The edge of a cube holding 1/target of the box volume. A box of 8 by 4 by 2 with target 64
    // gives w = 1 and 8 * 4 * 2 cells.
    double w = std::cbrt(d.x * d.y * d.z / target);
    int n[3];
    long long count = 1;
    const long long limit = std::min(static_cast<long long>(target) * kCellsPerTarget, kMostCells);
    // Each pass over the limit enlarges w by at least a quarter. At four times the limit the
    // factor is 2, which brings a plate's count down to about a quarter.
    for (int widen = 0; widen < 64; ++widen) {
        double total = 1;
        for (int a = 0; a < 3; ++a) {
            const double cells = std::ceil(Axis(d, a) / w);
            // Bounded before the cast, as the quotient may exceed an int; the product is kept in a
            // double for the same reason.
            n[a] = cells >= 1 ? static_cast<int>(std::min(cells, static_cast<double>(INT_MAX))) : 1;
            total *= n[a];
        }
        count = total <= static_cast<double>(limit) ? static_cast<long long>(total) : limit + 1;
        if (count <= limit)
            break;
        // A plate's count falls with the square of the cell edge, a
        // needle's with the edge.
        w *= std::max(std::sqrt(total / static_cast<double>(limit)), 1.25);
    }
    std::vector<std::vector<uint16_t>> lists;
    // Still too many cells after the last pass is treated like a failed allocation.
    bool failed = !(count <= limit);
    try {
        if (!failed)
            lists.resize(static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
        failed = true;
    }
    if (!failed) {
        nx = n[0];
        ny = n[1];
        nz = n[2];
        cellCount = static_cast<int>(count);
        cellSize = DEVORU(w, w, w);
        // The cells overhang the box because of the rounding up, and the excess is split evenly.
        // With a width of 7.5, w = 1 and 8 cells, the origin lies 0.25 below the minimum.
        for (int a = 0; a < 3; ++a)
            Axis(origin, a) = Axis(min, a) - (n[a] * w - Axis(d, a)) / 2;
    }
    // Marks each cell of the side's range that its plane crosses.
    std::vector<uint8_t> corners;
    for (int s = 0; s < p.sideCount && !failed; ++s) {
        const uint16_t* loop = p.sides[s].loop;
        if (!loop)
            continue;
        DEVORU lo;
        DEVORU hi;
        LoopBoundingBox(lo, hi, p.vertices, loop);
        int from[3];
        int to[3];
        for (int a = 0; a < 3; ++a) {
            // A coordinate on the far face would floor to n, one past the last cell, so the range
            // is clamped.
            from[a] = std::clamp(static_cast<int>(std::floor((Axis(lo, a) - Axis(origin, a)) / w)), 0, n[a] - 1);
            to[a] = std::clamp(static_cast<int>(std::floor((Axis(hi, a) - Axis(origin, a)) / w)), 0, n[a] - 1);
        }
        try {
            // A side whose box fits in one cell needs no plane test.
            if (from[0] == to[0] && from[1] == to[1] && from[2] == to[2]) {
                lists[cellIndex(from[0], from[1], from[2])].push_back(static_cast<uint16_t>(s));
                continue;
            }
            // One more corner than cells along an axis: cells 3 to 5 are three cells with four
            // corners.
            const int cx = to[0] - from[0] + 2;
            const int cy = to[1] - from[1] + 2;
            const int cz = to[2] - from[2] + 2;
            corners.assign(static_cast<size_t>(cx) * cy * cz, 0);
            const PLANE& plane = p.sides[s].plane;
            for (int i = 0; i < cx; ++i)
                for (int j = 0; j < cy; ++j)
                    for (int k = 0; k < cz; ++k) {
                        const DEVORU corner(origin.x + (from[0] + i) * w, origin.y + (from[1] + j) * w,
                                            origin.z + (from[2] + k) * w);
                        // Bit 1 marks a corner in front of the plane, bit 2 one behind or exactly
                        // on it.
                        corners[(static_cast<size_t>(i) * cy + j) * cz + k] =
                            (plane.normal | corner) + plane.d > 0 ? 1 : 2;
                    }
            for (int i = 0; i + 1 < cx; ++i)
                for (int j = 0; j + 1 < cy; ++j)
                    for (int k = 0; k + 1 < cz; ++k) {
                        // The bits of c pick the cell's corners: c = 5 is i + 1, j, k + 1. Corners
                        // on both sides combine to 1 | 2 = 3. This tests the plane, not the side's
                        // outline, so a cell in the range may list a side that does not reach it.
                        uint8_t classes = 0;
                        for (int c = 0; c < 8; ++c)
                            classes |= corners[(static_cast<size_t>(i + (c & 1)) * cy + j + ((c >> 1) & 1)) * cz + k +
                                               ((c >> 2) & 1)];
                        if (classes == 3)
                            lists[cellIndex(from[0] + i, from[1] + j, from[2] + k)].push_back(
                                static_cast<uint16_t>(s));
                    }
        } catch (const std::bad_alloc&) {
            failed = true;
        }
    }
    // The closed lists.
    if (!failed) {
        // The trailing () zeroes the entries, which marks empty cells and lets clear run on a
        // half-filled array.
        cells = new (std::nothrow) uint16_t*[static_cast<size_t>(cellCount)]();
        failed = !cells;
        // Read once, so a swap during the build does not mix allocators within a grid.
        const SIDE_GRID_ALLOCATOR allocate = gAllocator.load();
        for (int c = 0; c < cellCount && !failed; ++c) {
            const std::vector<uint16_t>& sides = lists[c];
            if (sides.empty())
                continue;
            uint16_t* list = allocate(sides.size() + 1);
            if (!list) {
                failed = true;
                break;
            }
            std::copy(sides.begin(), sides.end(), list);
            // Sides 4 and 9 are stored as 4, 9, 4. A side enters a cell's list at most once, so
            // the first number coming back marks the end.
            list[sides.size()] = sides[0];
            cells[c] = list;
        }
    }
    if (failed) {
        // Frees whatever was made so far, leaving an empty grid that can be built again.
        clear();
        GetPrintFunction()("Out of memory. System halt!\n");
        return false;
    }
    return true;
}

// Works in grid units, with the origin at 0 and a cell edge of 1, so start and dir must already be
// converted. Cells are written in the order the ray meets them. A result equal to capacity may
// mean that the walk was cut short.
int SideGrid::traverse(uint32_t cellsOut[], int capacity, DEVORU start, DEVORU dir) const
{
    const int sign[3] = {StepSign(dir.x), StepSign(dir.y), StepSign(dir.z)};
    if (!sign[0] && !sign[1] && !sign[2])
        return 0;
    const int n[3] = {nx, ny, nz};
    DEVORU at = start;
    // Onto the grid along the ray, axis by axis.
    for (int a = 0; a < 3; ++a) {
        // Entry from below lands on 0; from above it lands just inside, since n itself would floor
        // to a cell past the end: for n = 8, 7.99999 gives cell 7. A point outside that does not
        // move towards the grid stays put and fails the loop test.
        double target;
        if (Axis(at, a) < -kOnGrid && sign[a] > 0)
            target = 0;
        else if (Axis(at, a) > n[a] + kOnGrid && sign[a] < 0)
            target = n[a] - kStepLimit;
        else
            continue;
        at = at + dir * ((target - Axis(at, a)) / Axis(dir, a));
        Axis(at, a) = target;  // on the face, whatever the rounding
    }
    int written = 0;
    int cell[3] = {static_cast<int>(std::floor(at.x)), static_cast<int>(std::floor(at.y)),
                   static_cast<int>(std::floor(at.z))};
    while (cell[0] >= 0 && cell[0] < nx && cell[1] >= 0 && cell[1] < ny && cell[2] >= 0 && cell[2] < nz) {
        const int index = cellIndex(cell[0], cell[1], cell[2]);
        if (cells[index]) {
            if (written >= capacity)
                break;
            cellsOut[written++] = static_cast<uint32_t>(index);
        }
        // The smallest step to the next face over the moving axes. In cell 2 at 2.25, a component
        // of 0.5 gives (3 - 2.25) / 0.5 = 1.5, and -0.5 gives (2 - 2.25) / -0.5 = 0.5.
        double step = kNever;
        for (int a = 0; a < 3; ++a)
            if (sign[a])
                step = std::min(step, ((sign[a] > 0 ? 1 : 0) + cell[a] - Axis(at, a)) / Axis(dir, a));
        // The extra bit carries the point past the face. Without it, a ray going down could stop
        // exactly on 2.0, floor to cell 2 again and make no progress.
        at = at + dir * (step + kStepLimit);
        for (int a = 0; a < 3; ++a)
            cell[a] = static_cast<int>(std::floor(Axis(at, a)));
    }
    return written;
}

SIDE_GRID_PROVIDER* SideGridService()
{
    return &gService;
}

SideGrid* PolyhedronSideGrid(POLYHEDRON* polyhedron)
{
    if (!polyhedron)
        return nullptr;
    void* grid = polyhedron->sideGrid();
    auto* made = static_cast<SideGrid*>(grid);
    // A grid that came from another provider is answered with null.
    return made && made->maker == static_cast<const SIDE_GRID_PROVIDER*>(&gService) ? made : nullptr;
}

SIDE_GRID_ALLOCATOR SetSideGridAllocator(SIDE_GRID_ALLOCATOR allocator)
{
    // Returns the previous allocator so that the caller can put it back; null selects the default.
    return gAllocator.exchange(allocator ? allocator : &NewCellList);
}
