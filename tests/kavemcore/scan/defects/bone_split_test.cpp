// The bones of a drawn model split at the surface of a second body: the
// crossings at a bone's ends, and the brilliant's shortcut against the
// general rule.
#include "scan/defects/BoneSplit.h"

#include "GeometryModels/BrilliantCut.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "document/DiamondPrice.h"
#include "document/Figures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace bone_split_test {

struct Piece {
    DEVORU start, end;
    int flag;
    bool operator==(const Piece& o) const
    {
        return start.x == o.start.x && start.y == o.start.y && start.z == o.start.z && end.x == o.end.x &&
            end.y == o.end.y && end.z == o.end.z && flag == o.flag;
    }
};

std::vector<std::vector<Piece>> Pieces(const BONE_SPLIT_TABLE& table, int bones)
{
    std::vector<std::vector<Piece>> out(static_cast<size_t>(bones));
    BONE_SEGMENT_ITERATOR it(table);
    for (int bone = 0; bone < bones; ++bone)
        for (bool more = it.startBone(bone); more; more = it.next()) {
            Piece p{};
            it.get(p.start, p.end, p.flag);
            out[static_cast<size_t>(bone)].push_back(p);
        }
    return out;
}

TEST(BoneSplit, ACrossingAtABonesVertexAddsNoSplit)
{
    // The cube [-1, 1]^3 in a body whose side x = -1 holds the cube's left
    // face: bones along x end on it and run inside.
    std::unique_ptr<POLYHEDRON> cube(MakeBoxPolyhedron(DEVORU(-1, -1, -1), DEVORU(1, 1, 1)));
    std::unique_ptr<POLYHEDRON> box(MakeBoxPolyhedron(DEVORU(-1, -3, -3), DEVORU(3, 3, 3)));
    PLACED_POLYHEDRON model(cube.get(), BASIS()), body(box.get(), BASIS());
    BONE_SPLIT_TABLE table(cube.get());
    SplitBonesByBody(table, model, &body);
    const auto pieces = Pieces(table, cube->boneCount);
    int along = 0;
    for (int bone = 0; bone < cube->boneCount; ++bone) {
        ASSERT_EQ(pieces[static_cast<size_t>(bone)].size(), 1u) << bone;
        const Piece& p = pieces[static_cast<size_t>(bone)][0];
        if (p.start.x != p.end.x) {
            ++along;
            EXPECT_EQ(p.flag, 0) << bone;
        }
    }
    EXPECT_EQ(along, 4);
}

TEST(BoneSplit, TheStandardBrilliantSplitsAlikeByTheShortcutAndByTheGeneralRule)
{
    BRILLIANT_CUT prototype;
    std::unique_ptr<DIAMOND_PRICE> brilliant(prototype.cloneSelf());
    ASSERT_NE(brilliant, nullptr);
    ASSERT_EQ(brilliant->vertexCount, 89);
    ASSERT_EQ(brilliant->boneCount, 176);
    DEVORU low(1e9, 1e9, 1e9), high(-1e9, -1e9, -1e9);
    for (int v = 0; v < brilliant->vertexCount; ++v) {
        const DEVORU& p = brilliant->vertices[v];
        low = DEVORU(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high = DEVORU(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    }
    const DEVORU size = high - low, centre = (low + high) * 0.5;
    // Convex roughs about the stone: one holding it, ones cutting off its
    // girdle, its table side or its culet side, and a turned one.
    struct Rough {
        DEVORU half;
        DEVORU shift;
        double turn;
    } roughs[] = {
        {size * 0.6, {0, 0, 0}, 0},
        {DEVORU(size.x * 0.45, size.y * 0.45, size.z), {0, 0, 0}, 0},
        {DEVORU(size.x, size.y, size.z * 0.4), DEVORU(0, 0, size.z * 0.25), 0},
        {DEVORU(size.x, size.y, size.z * 0.4), DEVORU(0, 0, -size.z * 0.25), 0},
        {DEVORU(size.x * 0.48, size.y * 0.48, size.z * 0.45), DEVORU(size.x * 0.03, 0, 0), 0.3},
    };
    int split = 0, outside = 0;
    PLACED_POLYHEDRON model(brilliant.get(), BASIS());
    for (const Rough& r : roughs) {
        std::unique_ptr<POLYHEDRON> box(MakeBoxPolyhedron(r.half * -1, r.half));
        PLACED_POLYHEDRON body(box.get(), BASIS());
        body.placement.spin.setAxisAngle(DEVORU(0.2, 1, 0.4), r.turn);
        body.placement.shift = centre + r.shift;
        BONE_SPLIT_TABLE byShape(brilliant.get()), general(brilliant.get());
        SplitBonesByBody(byShape, model, &body);
        SplitBonesByBody(general, model, &body, BONE_SPLIT_GENERAL);
        EXPECT_GT(byShape.processed + byShape.ignored, 0);
        EXPECT_EQ(general.processed + general.ignored, 0);
        const auto a = Pieces(byShape, 176), b = Pieces(general, 176);
        for (size_t bone = 0; bone < 176; ++bone) {
            EXPECT_EQ(a[bone], b[bone]) << bone << " in rough " << (&r - roughs);
            split += a[bone].size() > 1;
            for (const Piece& p : a[bone])
                outside += p.flag;
        }
    }
    // The roughs cut bones and leave pieces outside.
    EXPECT_GT(split, 50);
    EXPECT_GT(outside, 50);
}

}  // namespace bone_split_test
