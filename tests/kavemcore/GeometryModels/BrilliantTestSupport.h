#pragma once
// Models and measures for the brilliant family tests.

#include "GeometryModels/BrilliantCut.h"
#include "GeometryModels/BrilliantGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace btest {

constexpr double kPi = std::numbers::pi;
constexpr double kDegree = kPi / 180;
constexpr uint16_t END = 0xFFFF;

// The face loops of a brilliant-like shape, laid out from the vertex roles:
// table, stars, bezels and upper girdle facets as in the brilliant; the
// lower girdle facets of pair k meet at tip[k]; a pavilion main runs from
// the culet over tip[k - 1], the high point 32 + k and tip[k] wherever the
// two tips differ; valley points from upperValley and lowerValley.
inline std::vector<uint16_t> FamilyLoops(const int (&tip)[8], int upperValley, int lowerValley, int culet)
{
    std::vector<uint16_t> list;
    auto loop = [&list](std::initializer_list<int> corners) {
        for (int c : corners) {
            list.push_back(static_cast<uint16_t>(c));
        }
        list.push_back(static_cast<uint16_t>(*corners.begin()));
    };
    auto next = [](int k) { return (k + 1) % 8; };
    auto previous = [](int k) { return (k + 7) % 8; };
    loop({7, 6, 5, 4, 3, 2, 1, 0});
    for (int k = 0; k < 8; ++k) {
        loop({k, next(k), 8 + k});
    }
    for (int k = 0; k < 8; ++k) {
        loop({k, 8 + k, 16 + k, 8 + previous(k)});
    }
    for (int k = 0; k < 8; ++k) {
        loop({8 + k, 24 + k, upperValley + k, 16 + k});
        loop({8 + k, 16 + next(k), upperValley + 8 + k, 24 + k});
    }
    for (int k = 0; k < 8; ++k) {
        loop({tip[k], 32 + k, lowerValley + k, 40 + k});
        loop({tip[k], 40 + k, lowerValley + 8 + k, 32 + next(k)});
    }
    for (int k = 0; k < 8; ++k) {
        if (tip[previous(k)] != tip[k]) {
            loop({culet, tip[previous(k)], 32 + k, tip[k]});
        }
    }
    for (int k = 0; k < 8; ++k) {
        loop({lowerValley + k, upperValley + k, 24 + k, 40 + k});
        loop({lowerValley + 8 + k, upperValley + 8 + k, 16 + next(k), 32 + next(k)});
    }
    for (int k = 0; k < 8; ++k) {
        loop({32 + k, 16 + k, upperValley + k, lowerValley + k});
        loop({40 + k, 24 + k, upperValley + 8 + k, lowerValley + 8 + k});
    }
    list.push_back(END);
    return list;
}

// The pear: one lower tip (48) at the point, seven mains; vertex 55 is
// placed but in no side.
inline std::vector<uint16_t> PearLoops()
{
    static const int tips[8] = {48, 49, 50, 51, 52, 53, 54, 48};
    return FamilyLoops(tips, 56, 72, 88);
}

// The marquise: lower tips 48 and 51 at the two points, six mains, valleys
// from 54 and 70, culet 86.
inline std::vector<uint16_t> MarquiseLoops()
{
    static const int tips[8] = {48, 49, 50, 51, 51, 52, 53, 48};
    return FamilyLoops(tips, 54, 70, 86);
}

inline const double* DefaultBlock()
{
    static const BRILLIANT_CUT model;
    return model.parameterBlock();
}

// A family member of any kind, shape and topology.
class FamilyCut : public BRILLIANT_BASE_CUT {
public:
    FamilyCut(int kind, BRILLIANT_SHAPE shape, const uint16_t* loops, const double* block = DefaultBlock())
        : BRILLIANT_BASE_CUT(block, loops), kind_(kind), shape_(shape)
    {
    }
    FamilyCut(int kind, BRILLIANT_SHAPE shape) : kind_(kind), shape_(shape) {}

    int initVertex() override { return BuildBrilliantVertices(*this, shape_); }
    int cutKind() override { return kind_; }
    DIAMOND_PRICE* cloneSelf() override { return nullptr; }
    DIAMOND_PRICE* cloneCutting() override { return nullptr; }

private:
    int kind_;
    BRILLIANT_SHAPE shape_;
};

inline std::unique_ptr<FamilyCut> MakeShape(BRILLIANT_SHAPE shape, double girdleRatio)
{
    double block[BRILLIANT_BLOCK_COUNT];
    std::copy(DefaultBlock(), DefaultBlock() + BRILLIANT_BLOCK_COUNT, block);
    block[BRILLIANT_GIRDLE_RATIO] = girdleRatio;
    switch (shape) {
    case BRILLIANT_SHAPE_MARQUISE:
        return std::make_unique<FamilyCut>(MARQUISE_KIND, shape, MarquiseLoops().data(), block);
    case BRILLIANT_SHAPE_PEAR:
        return std::make_unique<FamilyCut>(PEAR_KIND, shape, PearLoops().data(), block);
    default:
        return std::make_unique<FamilyCut>(OVAL_KIND, shape, BrilliantLoops(), block);
    }
}

// The largest distance of a side's corners from the plane through their
// mean with the normal of Newell's method.
inline double SideFlatness(const POLYHEDRON& p, int side)
{
    const uint16_t* loop = p.sides[side].loop;
    const int n = SideLoopLength(loop) - 1;
    DEVORU normal(0, 0, 0);
    DEVORU centre(0, 0, 0);
    for (int k = 0; k < n; ++k) {
        const DEVORU& a = p.vertices[loop[k]];
        const DEVORU& b = p.vertices[loop[k + 1]];
        normal = normal + DEVORU((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
        centre = centre + a;
    }
    centre = centre / n;
    normal = normal / abs(normal);
    double worst = 0;
    for (int k = 0; k < n; ++k) {
        worst = std::max(worst, std::fabs(normal | (p.vertices[loop[k]] - centre)));
    }
    return worst;
}

// The sides farther than tolerance from planar.
inline std::vector<int> BentSides(const POLYHEDRON& p, double tolerance)
{
    std::vector<int> bent;
    for (int j = 0; j < p.sideCount; ++j) {
        if (SideFlatness(p, j) > tolerance) {
            bent.push_back(j);
        }
    }
    return bent;
}

// The volume as a sum of tetrahedra from the vertex mean over fans of the
// side loops.
inline double TetrahedronVolume(const POLYHEDRON& p)
{
    DEVORU o(0, 0, 0);
    for (int i = 0; i < p.vertexCount; ++i) {
        o = o + p.vertices[i];
    }
    o = o / p.vertexCount;
    double sum = 0;
    for (int j = 0; j < p.sideCount; ++j) {
        const uint16_t* loop = p.sides[j].loop;
        const int n = SideLoopLength(loop) - 1;
        for (int k = 1; k + 1 < n; ++k) {
            const DEVORU a = p.vertices[loop[0]] - o;
            const DEVORU b = p.vertices[loop[k]] - o;
            const DEVORU c = p.vertices[loop[k + 1]] - o;
            sum += (a | (b & c)) / 6;
        }
    }
    return sum;
}

inline double PlanRadius(const DEVORU& p)
{
    return std::hypot(p.x, p.y);
}

}  // namespace btest
