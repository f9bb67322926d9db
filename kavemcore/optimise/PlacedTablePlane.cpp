/*
 * Carries a diamond's side 0 plane through its rotation, scale and shift, and hands it out in a
 * counted object that keeps the source record.
 */
#include "optimise/PlacedTablePlane.h"

#include "document/DiamondPrice.h"

#include <atomic>
#include <new>

namespace {

std::atomic<int> gLive{0};

}  // namespace

PlaneResult::PlaneResult(std::unique_ptr<PlacedSolutionRecord> source, const DEVORU& normal, double offset)
    : normal(normal), offset(offset), source_(std::move(source))
{
    gLive.fetch_add(1, std::memory_order_relaxed);
}

PlaneResult::~PlaneResult()
{
    gLive.fetch_sub(1, std::memory_order_relaxed);
}

void PlaneResult::plane(double out[4]) const
{
    out[0] = normal.x;
    out[1] = normal.y;
    out[2] = normal.z;
    out[3] = offset;
}

int LivePlaneResults()
{
    return gLive.load(std::memory_order_relaxed);
}

PlaneResult* MakePlacedTablePlane(std::unique_ptr<PlacedSolutionRecord> record)
{
    if (!record || !record->diamond)
        return nullptr;
    PLANE table;
    if (record->diamond->sideCount > 0) {
        table = record->diamond->sides[0].plane;
    } else {
        std::unique_ptr<DIAMOND_PRICE> copy(record->diamond->cloneSelf());
        if (!copy || copy->sideCount == 0)
            return nullptr;
        // The plane is copied by value, so it outlives the temporary diamond.
        table = copy->sides[0].plane;
    }
    const DEVORU normal = record->rotation(table.normal);
    // Keeps normal | x + offset = 0 true for placed points: normal (0, 0, 1), d = -2, scale 3, no
    // rotation and shift (0, 0, 1) give -7, so z = 2 moves to z = 7.
    const double offset = table.d * record->scale - (normal | record->shift);
    return new (std::nothrow) PlaneResult(std::move(record), normal, offset);
}
