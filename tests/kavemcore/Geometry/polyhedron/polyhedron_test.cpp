// The compact polyhedron: topology from face loops, bones, planes, volume
// and the plain geometry queries.
#include "../PolyhedronTestSupport.h"

#include <gtest/gtest.h>

#include <set>

using namespace polytest;

namespace {

// Every bone must lie between two different sides, no vertex pair may occur twice, and the first
// side must run along the bone in its stored direction. The direction in the second side is not
// checked. Only closed surfaces pass: a pair that has two bones fails the duplicate test.
void ExpectClosedBones(const POLYHEDRON& p)
{
    // Pairs go in with the smaller index first, so a bone 3-5 and a bone 5-3 count as the same
    // entry.
    std::set<std::pair<int, int>> seen;
    for (int i = 0; i < p.boneCount; ++i) {
        const POLY_BONE& b = p.bones[i];
        EXPECT_NE(b.firstSide, b.secondSide) << "bone " << i;
        EXPECT_TRUE(seen.insert({std::min(b.first, b.second), std::max(b.first, b.second)}).second) << "bone " << i;
        // The first side's loop runs first -> second.
        const uint16_t* loop = p.sides[b.firstSide].loop;
        // The loop length includes the closing index, so one less is the number of edges. For a
        // square side the length is 5 and n is 4; the last step reads loop[3] and loop[4], still
        // inside the loop.
        const int n = SideLoopLength(loop) - 1;
        bool found = false;
        for (int k = 0; k < n; ++k) {
            found |= loop[k] == b.first && loop[k + 1] == b.second;
        }
        EXPECT_TRUE(found) << "bone " << i;
    }
}

}  // namespace

TEST(Polyhedron, CubeFromLoopsHasTwelveBonesFromEulersEstimate)
{
    // The constructor gets only a pointer and finds the vertex and side counts by walking the list
    // up to END. The expected bones follow from V + S - 2 = 8 + 6 - 2 = 12.
    POLYHEDRON cube(CubeLoops().data());
    EXPECT_EQ(cube.vertexCount, 8);
    EXPECT_EQ(cube.sideCount, 6);
    EXPECT_EQ(cube.boneCount, 12);
    ExpectClosedBones(cube);
    for (int j = 0; j < 6; ++j) {
        EXPECT_EQ(SideLoopLength(cube.sides[j].loop), 5);
    }
    // The loop list itself is copied.
    EXPECT_EQ(cube.sides[5].loop[0], 1);
    // Entry 4 repeats entry 0, which shows that the closing index is stored along with the four
    // corners.
    EXPECT_EQ(cube.sides[5].loop[4], 1);
}

TEST(Polyhedron, TetrahedronHasSixBones)
{
    auto t = Tetrahedron();
    EXPECT_EQ(t->vertexCount, 4);
    EXPECT_EQ(t->sideCount, 4);
    EXPECT_EQ(t->boneCount, 6);
    ExpectClosedBones(*t);
}

// Loop lists that need more bones than V + S - 2.
TEST(Polyhedron, BoneArrayGrowsBeyondEulersEstimate)
{
    // Two triangles sharing one edge (an open strip): estimate 4, 5 bones.
    POLYHEDRON strip(std::vector<uint16_t>{0, 1, 2, 0, 2, 1, 3, 2, END}.data());
    // Edges 0-1, 1-2, 2-0, 1-3 and 3-2 make five bones, against 4 + 2 - 2 = 4 from the estimate.
    // The vector dies with the full expression, so the polyhedron may not keep a pointer into it.
    EXPECT_EQ(strip.boneCount, 5);

    // The 26 triples of a Steiner system on 13 points use each of the 78
    // vertex pairs once: estimate 37, grown to 75, still too small; the
    // count stays at the enlarged capacity.
    std::vector<uint16_t> loops;
    // The two base triples, shifted by i modulo 13, cover every pair once because their
    // differences do: 0, 1, 4 gives 1, 3 and 4, and 0, 2, 7 gives 2, 5 and 6 (7 is -6 modulo 13).
    for (int base : {0, 1}) {
        const int b[2][3] = {{0, 1, 4}, {0, 2, 7}};
        for (int i = 0; i < 13; ++i) {
            // The first index is kept in a variable because it also closes the loop. For the first
            // triple with i = 12 the loop is 12, 0, 3, 12.
            const auto v0 = static_cast<uint16_t>((b[base][0] + i) % 13);
            loops.insert(loops.end(), {v0, static_cast<uint16_t>((b[base][1] + i) % 13),
                                       static_cast<uint16_t>((b[base][2] + i) % 13), v0});
        }
    }
    loops.push_back(END);
    POLYHEDRON steiner(loops.data());
    EXPECT_EQ(steiner.sideCount, 26);
    // The estimate is 13 + 26 - 2 = 37 and one growth gives 2 * 37 + 1 = 75, three short of the 78
    // bones needed. Asking again fails the same way and returns -1.
    EXPECT_EQ(steiner.boneCount, 2 * 37 + 1);
    EXPECT_EQ(steiner.makeBones(), -1);

    // One polygon of 40000 vertices: the estimate 39999 grows to the
    // 16-bit limit, not to 79999.
    std::vector<uint16_t> big;
    // A single side of 40000 edges needs 40000 bones, one more than 40000 + 1 - 2 = 39999, so the
    // array has to grow. Doubling would pass what a 16-bit index can reach.
    for (uint16_t i = 0; i < 40000; ++i) {
        big.push_back(i);
    }
    big.push_back(0);
    big.push_back(END);
    POLYHEDRON polygon(big.data());
    EXPECT_EQ(polygon.vertexCount, 40000);
    EXPECT_EQ(polygon.boneCount, 40000);
}

TEST(Polyhedron, LoopListWithCountsKeepsCapacityWhenBonesOverflow)
{
    const std::vector<uint16_t>& loops = CubeLoops();
    // The numbers after the list are vertices, bone capacity and sides. With room for 20 the count
    // drops to the 12 bones really made; with room for 10 it stays at 10, so a full count alone
    // does not prove that all bones were found.
    POLYHEDRON fits(loops.data(), 8, 20, 6);
    EXPECT_EQ(fits.boneCount, 12);
    POLYHEDRON tooSmall(loops.data(), 8, 10, 6);
    EXPECT_EQ(tooSmall.boneCount, 10);
    // Only the first two loops.
    POLYHEDRON twoSides(loops.data(), 8, 8, 2);
    // The side count ends the reading before END is met. The first two sides are the bottom and
    // the top, which share no edge, so they give 4 + 4 = 8 bones.
    EXPECT_EQ(twoSides.sideCount, 2);
    EXPECT_EQ(twoSides.boneCount, 8);
}

TEST(Polyhedron, NonManifoldBoneIsMadeAgainAndFoundFromTheLast)
{
    // Three triangles on one edge 0-1: the third gets a bone of its own.
    POLYHEDRON fan(std::vector<uint16_t>{0, 1, 2, 0, 1, 0, 3, 1, 0, 1, 4, 0, END}.data(), 5, 20, 3);
    int count01 = 0;
    for (int i = 0; i < fan.boneCount; ++i) {
        const POLY_BONE& b = fan.bones[i];
        if (std::min(b.first, b.second) == 0 && std::max(b.first, b.second) == 1) {
            ++count01;
        }
    }
    EXPECT_EQ(count01, 2);
    int index = -1;
    // The search ignores the order of the two vertices and runs back from the given count, so it
    // meets the newer of the two bones first.
    ASSERT_EQ(FindBone(&index, fan.bones, 1, 0, fan.boneCount), 1);
    EXPECT_EQ(fan.bones[index].firstSide, 2);
    // Passing the index just found as the count limits the search to the bones before it.
    // Repeating this step walks through all bones of one vertex pair, from the newest to the
    // oldest.
    ASSERT_EQ(FindBone(&index, fan.bones, 0, 1, index), 1);
    EXPECT_EQ(fan.bones[index].firstSide, 0);
    EXPECT_EQ(fan.bones[index].secondSide, 1);
    // Vertices 2 and 3 both belong to the fan but no triangle joins them, so the result is 0.
    EXPECT_EQ(FindBone(&index, fan.bones, 2, 3, fan.boneCount), 0);
}

TEST(Polyhedron, SideLoopLengthCountsTheClosingIndex)
{
    // The index 4 comes back at position 3, which gives length 4; the 9 behind it is not part of
    // the loop. In the second list the first index returns at once, so its length is 2.
    const uint16_t triangle[] = {4, 5, 6, 4, 9};
    const uint16_t degenerate[] = {7, 7, 1};
    EXPECT_EQ(SideLoopLength(triangle), 4);
    EXPECT_EQ(SideLoopLength(degenerate), 2);
    EXPECT_EQ(SideLoopLength(nullptr), 0);
}

TEST(Polyhedron, SidePlanes)
{
    struct Case {
        const char* name;
        std::vector<DEVORU> points;
        std::vector<uint16_t> loop;
        DEVORU normal;
        double d;
    };
    // Each d follows from normal | point + d = 0 for the points of the side. The square at z = 2
    // has normal (0, 0, 1) and so d = -2.
    const Case cases[] = {
        {"square", {{0, 0, 2}, {1, 0, 2}, {1, 1, 2}, {0, 1, 2}}, {0, 1, 2, 3, 0}, {0, 0, 1}, -2},
        // The first three vertices on one line: the area sum still decides.
        {"collinear start", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 0, 1}}, {0, 1, 2, 3, 0}, {0, -1, 0}, 0},
        // No area: across the first edge, through the centroid.
        {"zero area xy", {{0, 0, 1}, {2, 0, 1}, {4, 0, 1}}, {0, 1, 2, 0}, {0, 1, 0}, 0},
        {"zero area z", {{1, 1, 0}, {1, 1, 3}, {1, 1, 6}}, {0, 1, 2, 0}, {-1, 0, 0}, 1},
        {"single point", {{5, 6, 7}}, {0, 0}, {1, 0, 0}, -5},
        {"repeated point", {{2, 2, 2}, {2, 2, 2}, {2, 2, 2}}, {0, 1, 2, 0}, {1, 0, 0}, -2},
    };
    for (const Case& c : cases) {
        PLANE plane;
        // The last four cases have no area to give a direction, yet each must end with a unit
        // normal. With a single point or repeated ones there is no edge either, and the normal
        // falls back to the x axis: for (5, 6, 7) that makes d = -5.
        ComputeSidePlane(plane, c.points.data(), c.loop.data());
        EXPECT_TRUE(Near(plane.normal, c.normal)) << c.name << ": " << plane.normal.x << " " << plane.normal.y << " "
                                                  << plane.normal.z;
        EXPECT_NEAR(plane.d, c.d, 1e-12) << c.name;
    }
}

TEST(Polyhedron, CubePlanesVolumeAndContainment)
{
    auto cube = Cube();
    // Listed in side order, all pointing outwards. Both the containment test and the side numbers
    // used in other tests depend on this order and direction.
    const DEVORU normals[] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}};
    for (int j = 0; j < 6; ++j) {
        EXPECT_TRUE(Near(cube->sides[j].plane.normal, normals[j])) << j;
    }
    EXPECT_DOUBLE_EQ(cube->volume(), 1.0);
    // From -1 to 2 the edge is 3, so 27. The hexagon of radius 1 has the area 3 * sqrt(3) / 2, and
    // the height 2 makes it 3 * sqrt(3).
    EXPECT_DOUBLE_EQ(Cube(-1, 2)->volume(), 27.0);
    EXPECT_NEAR(Tetrahedron()->volume(), 1.0 / 6, 1e-15);
    EXPECT_NEAR(Prism(RegularPolygon(6, 1), 0, 2)->volume(), 3 * std::sqrt(3.0), 1e-12);

    EXPECT_EQ(cube->containsPoint({0.5, 0.5, 0.5}), 1);
    EXPECT_EQ(cube->containsPoint({1, 1, 1}), 1);  // on the surface
    EXPECT_EQ(cube->containsPoint({1.001, 0.5, 0.5}), 0);
    POLYHEDRON empty;
    // A point is outside when some side's plane has it in front. Without sides nothing can reject
    // it, so even a far point counts as contained.
    EXPECT_EQ(empty.containsPoint({1e9, 0, 0}), 1);
}

TEST(Polyhedron, EmptyPolyhedron)
{
    POLYHEDRON empty;
    EXPECT_EQ(empty.volume(), 0.0);
    EXPECT_TRUE(Near(empty.vertexCentre(), {0, 0, 0}));
    EXPECT_FALSE(empty.hasContent());
    EXPECT_EQ(empty.vertices, nullptr);
    EXPECT_EQ(empty.bones, nullptr);
    EXPECT_EQ(empty.sides, nullptr);
    // Negative counts must behave like zero and not reach an allocation as a huge size.
    POLYHEDRON negative(-3, 0, -1);
    EXPECT_FALSE(negative.hasContent());
    // One vertex is enough to count as content; bones and sides are not needed.
    EXPECT_TRUE(POLYHEDRON(1, 0, 0).hasContent());
}

TEST(Polyhedron, CentreAtOriginMovesTheVertexMean)
{
    auto cube = Cube(1, 3);
    EXPECT_TRUE(Near(cube->vertexCentre(), {2, 2, 2}));
    // The returned value is the centre before the move, which a caller needs to undo the shift.
    // Vertex 6 goes from (3, 3, 3) to (1, 1, 1).
    EXPECT_TRUE(Near(cube->centreAtOrigin(), {2, 2, 2}));
    EXPECT_TRUE(Near(cube->vertexCentre(), {0, 0, 0}));
    EXPECT_TRUE(Near(cube->vertices[6], {1, 1, 1}));
    // Planes follow only when recomputed.
    EXPECT_EQ(cube->containsPoint({0, 0, 0}), 0);
    cube->computeSidePlanes();
    EXPECT_DOUBLE_EQ(cube->volume(), 8.0);
    EXPECT_EQ(cube->containsPoint({0, 0, 0}), 1);
}

TEST(Polyhedron, CopyToIsDeepAndReplacesTheTarget)
{
    auto cube = Cube();
    auto target = Tetrahedron();
    // The target starts with 4 vertices, 6 bones and 4 sides, so its arrays have to be replaced
    // and not just overwritten.
    cube->copyTo(*target);
    EXPECT_EQ(target->vertexCount, 8);
    EXPECT_EQ(target->boneCount, 12);
    EXPECT_EQ(target->sideCount, 6);
    // Each side owns its loop array. A shared pointer would be left dangling in the target when
    // the source is destroyed below.
    EXPECT_NE(target->sides[0].loop, cube->sides[0].loop);
    for (int j = 0; j < 6; ++j) {
        EXPECT_EQ(std::vector<uint16_t>(target->sides[j].loop, target->sides[j].loop + 5),
                  std::vector<uint16_t>(cube->sides[j].loop, cube->sides[j].loop + 5));
        EXPECT_TRUE(Near(target->sides[j].plane.normal, cube->sides[j].plane.normal));
    }
    // Changing the source and then destroying it shows that the target depends on neither its
    // values nor its memory.
    cube->vertices[0] = DEVORU(9, 9, 9);
    cube.reset();
    EXPECT_TRUE(Near(target->vertices[0], {0, 0, 0}));
    EXPECT_DOUBLE_EQ(target->volume(), 1.0);

    // Onto itself nothing is lost.
    target->copyTo(*target);
    EXPECT_EQ(target->vertexCount, 8);

    POLYHEDRON empty;
    empty.copyTo(*target);
    EXPECT_FALSE(target->hasContent());
}

TEST(Polyhedron, ClearZeroesTheCounts)
{
    auto cube = Cube();
    cube->clear();
    EXPECT_EQ(cube->vertexCount, 0);
    EXPECT_EQ(cube->boneCount, 0);
    EXPECT_EQ(cube->sideCount, 0);
    EXPECT_FALSE(cube->hasContent());
    EXPECT_EQ(cube->volume(), 0.0);
}

TEST(Polyhedron, BoneGeometryEntries)
{
    // Five vertices, four bones and no sides: the entries need only the bones and the vertices
    // they name.
    POLYHEDRON p(5, 4, 0);
    p.vertices[0] = DEVORU(1, 0, 0);
    p.vertices[1] = DEVORU(0, 2, 0);
    p.vertices[2] = DEVORU(0, 0, 0);
    p.vertices[3] = DEVORU(0, -3, 0);
    p.vertices[4] = DEVORU(4, 0, 0);
    p.bones[0] = POLY_BONE{0, 1, 0, 0};
    p.bones[1] = POLY_BONE{0, 4, 0, 0};  // parallel: across the largest component
    p.bones[2] = POLY_BONE{2, 3, 0, 0};  // first end at the origin
    p.bones[3] = POLY_BONE{2, 2, 0, 0};  // both at the origin
    const BONE_GEOMETRY* g = p.boneGeometry();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(p.boneGeometryCount(), 4);
    EXPECT_EQ(g[0].first, 0);
    // With a = (1, 0, 0) and b = (0, 2, 0) seen as vectors from the origin, aa = 1, bb = 4 and ab
    // = 0, so gram = aa * bb - ab * ab = 4. The normal is a x b brought to length 1.
    EXPECT_EQ(g[0].second, 1);
    EXPECT_TRUE(Near(g[0].normal, {0, 0, 1}));
    EXPECT_DOUBLE_EQ(g[0].aa, 1);
    EXPECT_DOUBLE_EQ(g[0].bb, 4);
    EXPECT_DOUBLE_EQ(g[0].ab, 0);
    EXPECT_DOUBLE_EQ(g[0].gram, 4);
    EXPECT_TRUE(Near(g[1].normal, {0, 0, 1}));
    // Here a = (1, 0, 0) and b = (4, 0, 0), so gram = 1 * 16 - 4 * 4 = 0. The cross product
    // vanishes, and the normal is some unit vector across the line instead of a division by zero.
    EXPECT_DOUBLE_EQ(g[1].gram, 0);
    EXPECT_TRUE(Near(g[2].normal, {1, 0, 0}));
    EXPECT_TRUE(Near(g[3].normal, {0, 0, 1}));
    EXPECT_EQ(static_cast<int>(sizeof(BONE_GEOMETRY)), 64);

    // Kept until refreshed; a refresh follows a changed bone count.
    p.vertices[1] = DEVORU(0, 0, 5);
    // The same pointer comes back with the old normal, so moving a vertex is not noticed. Whoever
    // changes vertices has to ask for the refresh.
    EXPECT_EQ(p.boneGeometry(), g);
    EXPECT_TRUE(Near(g[0].normal, {0, 0, 1}));
    p.boneCount = 1;
    p.refreshBoneGeometry();
    EXPECT_EQ(p.boneGeometryCount(), 1);
    // The entries are fetched again because the refresh may have moved the array and g may no
    // longer be valid. With b = (0, 0, 5) the cross product is (0, -5, 0), hence the normal (0,
    // -1, 0).
    EXPECT_TRUE(Near(p.boneGeometry()[0].normal, {0, -1, 0}));
    p.boneCount = 4;
    p.dropBoneGeometry();
    EXPECT_EQ(p.boneGeometryCount(), 0);
    // A refresh only renews entries that exist; it is boneGeometry() that makes them on first use.
    // After the drop the count therefore stays 0.
    p.refreshBoneGeometry();  // nothing to refresh
    EXPECT_EQ(p.boneGeometryCount(), 0);
}
