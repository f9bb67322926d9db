// Plane sets: the obstacle built from a placed body, the stored form both
// ways, and reads of short or hostile data.

#include "../../common/CubePolyhedron.h"
#include "Geometry/numeric/streams/MemoryStreams.h"
#include "Geometry/numeric/streams/RecordBytes.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "optimise/PlaneSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// No turn and no shift, so the tests can compare plane values exactly instead of within a
// tolerance.
const CONFORM kIdentity(SPIN(DEVORU(0, 0, 1), 0.0), DEVORU(0, 0, 0), 1.0);

// The copy ends at the stream's length, not at the size of the block behind it. A null set is
// accepted.
std::string Bytes(const NonconvexSet* set)
{
    CHAR_BUFFER block;
    BUFFER_STREAM out(0, &block);
    EXPECT_TRUE(WritePlaneSet(set, out));
    return std::string(block.data, block.data + out.length());
}

// Low byte first: 2 becomes 02 00 00 00.
void PutU32(std::string& s, uint32_t v)
{
    for (int i = 0; i < 4; ++i, v >>= 8)
        s.push_back(static_cast<char>(v & 0xff));
}

void PutF64(std::string& s, double v)
{
    unsigned char b[8];
    StoreLEDouble(b, v);
    s.append(reinterpret_cast<const char*>(b), 8);
}

// The stream only views the bytes, which must stay alive during the read. The caller owns the set;
// null means the data was refused.
std::unique_ptr<PLANE_SET> Read(const std::string& bytes)
{
    VIEW_READ_STREAM in(bytes.data(), static_cast<int>(bytes.size()));
    return std::unique_ptr<PLANE_SET>(ReadPlaneSet(in));
}

}  // namespace

TEST(PlaneSet, AtTheIdentityEachSidePlaneIsNegated)
{
    std::unique_ptr<POLYHEDRON> cube(vt_test::MakeCube(2));
    PLANE_SET set(*cube, kIdentity, 0.75);
    ASSERT_EQ(set.count(), 1);
    EXPECT_EQ(set.value(0), 0.75);
    // A list of sideCount pointers closed by a null, as the check after the loop confirms.
    PLANE* const* planes = set.planes(0);
    for (int k = 0; k < cube->sideCount; ++k) {
        ASSERT_NE(planes[k], nullptr);
        const PLANE& side = cube->sides[k].plane;
        EXPECT_EQ(planes[k]->normal.x, -side.normal.x);
        EXPECT_EQ(planes[k]->normal.y, -side.normal.y);
        EXPECT_EQ(planes[k]->normal.z, -side.normal.z);
        EXPECT_EQ(planes[k]->d, -side.d);
    }
    EXPECT_EQ(planes[cube->sideCount], nullptr);
    // An index past the last body gives null.
    EXPECT_EQ(set.planes(1), nullptr);
}

TEST(PlaneSet, WrittenSetsReadBackToTheSameBytes)
{
    std::unique_ptr<POLYHEDRON> cube(vt_test::MakeCube(1));
    PLANE_SET set(*cube, CONFORM(SPIN(DEVORU(1, 2, 3) / std::sqrt(14.0), 0.7), DEVORU(0.5, -1, 2), 2.5), -3.5);
    const std::string bytes = Bytes(&set);
    // Body count, plane count, four doubles for each plane, then the body's value. Six sides give
    // 4 + 4 + 192 + 8 = 208 bytes.
    ASSERT_EQ(bytes.size(), 4 + 4 + 32u * cube->sideCount + 8);
    std::unique_ptr<PLANE_SET> read = Read(bytes);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->count(), 1);
    EXPECT_EQ(read->value(0), -3.5);
    EXPECT_EQ(read->planes(0)[0]->d, set.planes(0)[0]->d);
    EXPECT_EQ(Bytes(read.get()), bytes);
}

// Zero counts are valid data at both levels and must not be confused with a refused read.
TEST(PlaneSet, EmptyBodiesAndEmptySets)
{
    EXPECT_EQ(Bytes(nullptr), std::string(4, '\0'));
    std::unique_ptr<PLANE_SET> none = Read(std::string(4, '\0'));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->count(), 0);

    // Two bodies: one without planes (its 4 bytes only), one with a plane.
    std::string bytes;
    PutU32(bytes, 2);
    // No value follows a plane count of zero, so value(0) reads back as 0.0.
    PutU32(bytes, 0);
    PutU32(bytes, 1);
    // Normal (0, 0, 1), d = -2, then the body's value 9.
    for (double v : {0.0, 0.0, 1.0, -2.0, 9.0})
        PutF64(bytes, v);
    std::unique_ptr<PLANE_SET> set = Read(bytes);
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->count(), 2);
    // The list itself exists and holds just its closing null.
    EXPECT_EQ(set->planes(0)[0], nullptr);
    EXPECT_EQ(set->value(0), 0.0);
    EXPECT_EQ(set->planes(1)[0]->normal.z, 1.0);
    EXPECT_EQ(set->planes(1)[0]->d, -2.0);
    EXPECT_EQ(set->planes(1)[1], nullptr);
    EXPECT_EQ(set->value(1), 9.0);
    // Writing must leave out the value of the planeless body too, or the result would be 8 bytes
    // longer.
    EXPECT_EQ(Bytes(set.get()), bytes);
}

TEST(PlaneSet, ShortOrHostileDataIsRefused)
{
    std::unique_ptr<POLYHEDRON> cube(vt_test::MakeCube(1));
    PLANE_SET set(*cube, kIdentity, 1.0);
    const std::string whole = Bytes(&set);
    // 0 and 3 cut the body count, 4 and 7 the plane count, 8 leaves no planes, and the last two
    // remove all or one byte of the value.
    for (size_t cut : {size_t(0), size_t(3), size_t(4), size_t(7), size_t(8), whole.size() - 8, whole.size() - 1})
        EXPECT_EQ(Read(whole.substr(0, cut)), nullptr) << cut;

    std::string huge;
    PutU32(huge, 0xffffffffu);
    EXPECT_EQ(Read(huge), nullptr);
    std::string hugePlanes;
    PutU32(hugePlanes, 1);
    // At 32 bytes each, these planes would need nearly 64 GiB, a size that does not fit in 32
    // bits.
    PutU32(hugePlanes, 0x7fffffffu);
    EXPECT_EQ(Read(hugePlanes), nullptr);
}

TEST(PlaneSet, AFailedReadLeavesTheSetAsItWas)
{
    std::unique_ptr<POLYHEDRON> cube(vt_test::MakeCube(1));
    PLANE_SET set(*cube, kIdentity, 1.0);
    const std::string before = Bytes(&set);
    std::string bad;
    // Three bodies are announced but only one empty body follows, so the read fails after it has
    // already accepted a body. The old contents must survive that.
    PutU32(bad, 3);
    PutU32(bad, 0);
    VIEW_READ_STREAM in(bad.data(), static_cast<int>(bad.size()));
    EXPECT_FALSE(set.read(in));
    EXPECT_EQ(Bytes(&set), before);
}
