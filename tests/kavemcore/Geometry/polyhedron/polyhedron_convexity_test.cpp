// Convexity flags of a polyhedron's bones.
#include "Geometry/polyhedron/PolyhedronConvexity.h"

#include "../PolyhedronTestSupport.h"

#include <gtest/gtest.h>

using namespace polytest;

namespace {

// The flags are filled with 9 beforehand, a value that is neither 0 nor 1, so a bone the call
// skips shows up in the comparison.
std::vector<uint8_t> Flags(const POLYHEDRON& p, int* all)
{
    std::vector<uint8_t> flags(p.boneCount, 9);
    *all = IsPolyhedronConvex(p, flags.data());
    return flags;
}

}  // namespace

TEST(PolyhedronConvexity, ConvexBodiesHaveEveryBoneConvex)
{
    for (auto& body : {Cube(), Tetrahedron(), Pyramid(), Prism(RegularPolygon(7, 2), -1, 1)}) {
        int all = -1;
        const auto flags = Flags(*body, &all);
        EXPECT_EQ(all, 1);
        EXPECT_EQ(flags, std::vector<uint8_t>(body->boneCount, 1));
    }
    POLYHEDRON empty;
    // With no bones there is nothing to write, so null flags are accepted and the body counts as
    // convex.
    EXPECT_EQ(IsPolyhedronConvex(empty, nullptr), 1);
}

TEST(PolyhedronConvexity, ReflexBoneOfAnLPrism)
{
    // The L outline turns inwards at its vertex 3, (1, 1).
    auto l = Prism({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 0, 1);
    int all = -1;
    const auto flags = Flags(*l, &all);
    EXPECT_EQ(all, 0);
    for (int i = 0; i < l->boneCount; ++i) {
        const POLY_BONE& b = l->bones[i];
        // The prism puts the copy of outline vertex i at i + 6, so the inward edge joins 3 and 9.
        // A bone may store its ends in either order, hence min and max.
        const bool reflex = std::min(b.first, b.second) == 3 && std::max(b.first, b.second) == 9;
        EXPECT_EQ(flags[i], reflex ? 0 : 1) << "bone " << b.first << "-" << b.second;
    }
    // The flags cached by the polyhedron must agree with those computed directly.
    const CONVEX_BONE_FLAGS* cached = l->convexBoneFlags();
    EXPECT_EQ(cached->allConvex, 0);
    EXPECT_EQ(std::vector<uint8_t>(cached->flags, cached->flags + l->boneCount), flags);
}

TEST(PolyhedronConvexity, CoplanarAndDegenerateBonesCountAsConvex)
{
    // The cube's top split into two coplanar rectangles by the bone 8-9.
    std::vector<DEVORU> points = CubePoints();
    points.push_back({0.5, 0, 1});
    points.push_back({0.5, 1, 1});
    // The two sides next to the split top also take 8 and 9 as corners. Otherwise the halves of
    // the top edges would have a side on one hand only.
    auto split = Make({0, 3, 2, 1, 0, 4, 8, 9, 7, 4, 8, 5, 6, 9, 8, 0, 1, 5, 8, 4, 0,
                       2, 3, 7, 9, 6, 2, 0, 4, 7, 3, 0, 1, 2, 6, 5, 1, END},
                      points);
    int all = -1;
    const auto flags = Flags(*split, &all);
    EXPECT_EQ(all, 1);
    // The cube's 12 bones, plus one for each of the two top edges cut in half, plus 8-9 itself.
    EXPECT_EQ(split->boneCount, 15);

    // A zero-length bone.
    auto cube = Cube();
    // The bones already exist when the vertex moves, so the one between 0 and 1 stays in the list
    // with length zero and no direction.
    cube->vertices[1] = cube->vertices[0];
    EXPECT_EQ(Flags(*cube, &all)[0], 1);
}
