/*
 * Checks how a polyhedron derives its edges, side planes and volume, how it is written to and read
 * from an archive, and in what order a Body destroys its parts. The archive tests lean on the
 * exact byte layout: three 16-bit counts, the vertices, the bones, a tag and the side loops, or
 * the older form without the tag. Reading has to check a whole record before it changes the
 * target, which the damaged records prove on a cube that must survive them.
 */
#include "gemrender/Archive.h"
#include "gemrender/geometry/Body.h"
#include "gemrender/Polyhedron.h"

#include "RenderTestUtil.h"
#include "Stones.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace gemrender;

TEST(PolyhedronTest, CubeBonesPlanesAndVolume)
{
    const POLYHEDRON c = stones::cube(1);
    EXPECT_EQ(c.VertexCount(), 8);
    EXPECT_EQ(c.SideCount(), 6);
    // Six sides of four edges make 24, and two sides share each edge, hence 12 bones between two
    // different sides.
    ASSERT_EQ(c.BoneCount(), 12);
    for (const PolyBone& b : c.bones)
        EXPECT_NE(b.firstSide, b.secondSide);
    expectNear(c.sides[0].plane.normal, DEVORU(0, 0, 1));
    // A plane holds where normal | p + d = 0, so z = 1 has d = -1.
    EXPECT_NEAR(c.sides[0].plane.d, -1, 1e-15);
    EXPECT_NEAR(c.volume(), 8, 1e-12);
    EXPECT_EQ(POLYHEDRON().volume(), 0.0);

    // Too small a bone array answers -1 and keeps the bones.
    POLYHEDRON small(0, 0, 0);
    c.copyTo(small);
    small.bones.resize(11);
    EXPECT_EQ(small.makeBones(), -1);
    EXPECT_EQ(small.BoneCount(), 11);
    // Room to spare is fine: the answer is the number made, 12, and not the size of the array.
    small.bones.resize(20);
    EXPECT_EQ(small.makeBones(), 12);
}

TEST(PolyhedronTest, SidePlanesOfDegenerateLoops)
{
    // The first three vertices collinear: the area sum still finds the
    // normal.
    const std::vector<DEVORU> v = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}};
    const uint16_t loop[] = {0, 1, 2, 3, 4};
    // The cross product of the first two edges is zero here, so a normal taken from them alone
    // would fail.
    const PLANE p = ComputeSidePlane(v, loop, 5);
    expectNear(p.normal, DEVORU(0, 0, 1));
    // No area: across the first edge, through the centroid.
    const uint16_t flat[] = {0, 1, 2};
    const PLANE q = ComputeSidePlane(v, flat, 3);
    expectNear(q.normal, DEVORU(0, 1, 0));
    // The flat loop's own vertices average to (1, 0, 0), which gives d = 0; the mean of all five
    // would have y = 0.4.
    EXPECT_NEAR(q.d, 0, 1e-15);
}

TEST(PolyhedronTest, RecordRoundTripAndOlderForm)
{
    const POLYHEDRON stone = stones::roundStone();
    Archive out = Archive::Storing();
    stone.write(out);
    Archive in = Archive::Loading(out.Bytes());
    POLYHEDRON back;
    std::string error;
    ASSERT_TRUE(back.read(in, error)) << error;
    ASSERT_EQ(back.VertexCount(), stone.VertexCount());
    EXPECT_EQ(0, std::memcmp(back.vertices.data(), stone.vertices.data(), sizeof(DEVORU) * stone.vertices.size()));
    ASSERT_EQ(back.BoneCount(), stone.BoneCount());
    for (int i = 0; i < stone.SideCount(); ++i) {
        EXPECT_EQ(back.sides[i].loop, stone.sides[i].loop);
        // Tolerance 0: the tagged form stores no planes, and computing them again from identical
        // vertices and loops must give identical numbers.
        expectNear(back.sides[i].plane.normal, stone.sides[i].plane.normal, 0);
    }
    EXPECT_NEAR(back.volume(), stone.volume(), 1e-15);

    Archive empty = Archive::Storing();
    POLYHEDRON().write(empty);
    // The length of 10 is needed because the text starts with zero bytes, where a plain C string
    // would end.
    EXPECT_EQ(empty.Bytes(), std::string("\0\0\0\0\0\0POL1", 10));

    // The older form: raw side records with stored planes, then loops with
    // 32-bit lengths and no tag.
    std::string old;
    auto u16 = [&old](uint16_t x) { old.append(reinterpret_cast<const char*>(&x), 2); };
    auto u32 = [&old](uint32_t x) { old.append(reinterpret_cast<const char*>(&x), 4); };
    auto f64 = [&old](double x) { old.append(reinterpret_cast<const char*>(&x), 8); };
    // Three vertices, no bones, one side.
    u16(3), u16(0), u16(1);
    for (double c : {0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0})
        f64(c);
    // One raw side record: a 32-bit number, then the plane's normal and d. The normal has length 5
    // on purpose, so that a recomputed unit normal would show.
    u32(77);
    for (double c : {0.0, 0.0, 5.0, -1.0})
        f64(c);
    // The loop names its first vertex again at the end, and the reader keeps it that way.
    u32(4), u16(0), u16(1), u16(2), u16(0);
    Archive olderIn = Archive::Loading(old);
    ASSERT_TRUE(back.read(olderIn, error)) << error;
    EXPECT_EQ(back.sides[0].plane.normal.z, 5.0);  // stored, not recomputed
    EXPECT_EQ(back.sides[0].loop, (std::vector<uint16_t>{0, 1, 2, 0}));
}

TEST(PolyhedronTest, DamagedRecordsLeaveThePolyhedronAlone)
{
    const POLYHEDRON stone = stones::roundStone();
    Archive out = Archive::Storing();
    stone.write(out);
    const std::string good = out.Bytes();

    std::vector<std::string> bad;
    // The cuts fall before the counts, inside them, among the vertices and near the end of the
    // last loop.
    for (size_t len : {size_t(0), size_t(5), size_t(100), good.size() - 5, good.size() - 1})
        bad.push_back(good.substr(0, len));
    std::string hugeCounts = good;
    // The vertex count becomes 65535, which would need 1572840 bytes of vertices, far more than
    // the record holds.
    hugeCounts[0] = hugeCounts[1] = char(0xFF);
    bad.push_back(hugeCounts);
    std::string badIndex = good;
    // Skips the counts, 17 vertices of three doubles, the bones of 8 bytes, the 4-byte tag and the
    // 16-bit length of the first loop. The index found there becomes at least 255, with only 17
    // vertices.
    const size_t firstLoop = 6 + 17 * 24 + stone.BoneCount() * 8 + 4 + 2;
    badIndex[firstLoop] = char(0xFF);
    bad.push_back(badIndex);
    std::string badBone = good;
    badBone[6 + 17 * 24] = 100;
    bad.push_back(badBone);

    for (const std::string& bytes : bad) {
        POLYHEDRON target = stones::cube();
        Archive in = Archive::Loading(bytes);
        std::string error;
        EXPECT_FALSE(target.read(in, error)) << bytes.size();
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(target.VertexCount(), 8);
        EXPECT_NEAR(target.volume(), 8, 1e-12);
    }
}

TEST(BodyTest, SidesGoBeforeTheBonesTheyReferTo)
{
    // Sides whose loops still hold entries of bones check, as they go, that
    // those bones are alive.
    static int liveBones = 0;
    struct CountedBone : Bone {
        CountedBone(Vert* a, Vert* b, Side* s, Side* t) : Bone(a, b, s, t) { ++liveBones; }
        ~CountedBone() override { --liveBones; }
    };
    struct CheckedSide : Side {
        using Side::Side;
        ~CheckedSide() override { EXPECT_GT(liveBones, 0); }
    };
    {
        // The inner scope ends the Body, which deletes all that was appended to it; the counter is
        // then checked outside.
        Body body;
        Vert* a = new Vert(DEVORU(0, 0, 0));
        Vert* b = new Vert(DEVORU(1, 0, 0));
        body.vertices.Append(a);
        body.vertices.Append(b);
        auto* s = new CheckedSide(DEVORU(0, 0, 1), 0, -1);
        auto* t = new CheckedSide(DEVORU(0, 0, -1), 0, -1);
        body.sides.Append(s);
        body.sides.Append(t);
        auto* bone = new CountedBone(a, b, s, t);
        body.bones.Append(bone);
        // The entries live inside the bone itself, one for each side's loop, so freeing the bone
        // first would leave both loops pointing into freed memory.
        s->Append(&bone->ptr[0]);
        t->Append(&bone->ptr[1]);
        EXPECT_EQ(liveBones, 1);
    }
    EXPECT_EQ(liveBones, 0);
}
