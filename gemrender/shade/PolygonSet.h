// The result of a tracing pass: shaded polygons in the image plane, kept in
// blocks of 1024, with their measures and the merge of two sets.
#pragma once

#include "gemrender/FacetOptics.h"
#include "gemrender/Tarl.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace gemrender {

class ShadedPolygon {
public:
    // Signed area, positive counter-clockwise; 0 without points.
    double SignedArea() const;
    // The largest distance between two outline points.
    double Diameter() const;
    // Signed squared distance of (x, y), positive outside a
    // counter-clockwise outline; 0 without points.
    double SignedDistance(double x, double y) const;

    int32_t word = 0;
    int32_t vertexCount = 0;
    double colour[3] = {0, 0, 0};
    std::unique_ptr<double[]> outline;        // vertexCount (x, y) pairs
    std::unique_ptr<double[]> vertexColours;  // vertexCount colours, or none
    std::unique_ptr<PathStatistics> statistics;
    double extra = 0;
    int32_t extraA = 0, extraB = 0;
};

class BlockArray {
public:
    static constexpr int kBlock = 1024;
    // A table of that many blocks of 1024 records.
    explicit BlockArray(int tableLength) : blocks_(tableLength > 0 ? tableLength : 0) {}

    // The record at the index, its block made on first use; null, with a
    // logged error, for an index the table cannot hold.
    ShadedPolygon* At(int index);
    // The record at the index when its block was made, else null.
    const ShadedPolygon* Find(int index) const
    {
        return index >= 0 && HasBlock(index >> 10) ? &blocks_[size_t(index >> 10)][index & (kBlock - 1)] : nullptr;
    }
    bool HasBlock(int block) const { return block >= 0 && block < int(blocks_.size()) && blocks_[block]; }
    int TableLength() const { return int(blocks_.size()); }

private:
    std::vector<std::unique_ptr<ShadedPolygon[]>> blocks_;
};

struct PolygonSet {
    explicit PolygonSet(int tableLength) : blocks(tableLength) {}
    int32_t count = 0;  // records in use
    BlockArray blocks;
};

// The mean of the start points of the outline's segments and the largest
// distance between two of them.
void PolygonCentroidDiameter(const ZOList& outline, double centroid[2], double& diameter);

// Appends the overlaps of the polygons of a and b to out, coloured by rule:
// 6 the mean, 7 and 8 the greener or less green, else blended by the green
// components with the weight x.
void MergePolygonSets(PolygonSet& a, PolygonSet& b, PolygonSet& out, int rule, double x);

}  // namespace gemrender
