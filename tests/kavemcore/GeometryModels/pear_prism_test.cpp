/*
 * Checks the prism model in two ways: by the geometry it builds from a ring count and six
 * parameters, and by the binary record it writes and reads. Models come from Built, which sets the
 * size before recalculating. The record tests go through CutBytes and ReadInto, so two models
 * count as equal when their records match byte for byte. Records with a bad head are put together
 * by hand in RecordHead, since a valid model would not write them. Refused records must throw and
 * leave the model as it was.
 */
#include "GeometryModels/BrilliantCut.h"
#include "GeometryModels/PearPrism.h"
#include "Geometry/numeric/streams/RecordBytes.h"
#include "document/Figures.h"
#include "document/MemoryStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace pear_prism_test {

// The last value is the height of the prism along its axis. The volume test multiplies the ring's
// area by it, without the size.
constexpr double kDefaults[6] = {1.5, 0.34, 0, 0, 0, 0.0001};

std::unique_ptr<PEAR_PRISM> Built(const double* parameters = kDefaults, int rings = 32, double size = 1)
{
    // The size has to be set before recalculate, which builds the vertices from the ring count,
    // the parameters and the size.
    auto model = std::make_unique<PEAR_PRISM>(rings, parameters);
    model->setValue(DIAMOND_PARAMETER_SIZE, &size);
    model->recalculate();
    return model;
}

std::vector<unsigned char> CutBytes(PEAR_PRISM& model)
{
    MEMORY_STREAM stream(0);
    model.writeCut(stream);
    return {stream.data(), stream.data() + stream.size()};
}

// The fixed part of a record: tag, ring count, parameters, size.
std::vector<unsigned char> RecordHead(const char* tag, uint32_t rings, const double* parameters, double size)
{
    std::vector<unsigned char> bytes(64);
    std::memcpy(bytes.data(), tag, 4);
    StoreLE32(bytes.data() + 4, rings);
    for (int i = 0; i < 6; ++i) {
        // Six doubles from offset 8 end at 8 + 48 = 56, where the size starts; with its 8 bytes
        // the head is 64 long.
        StoreLEDouble(bytes.data() + 8 + 8 * i, parameters[i]);
    }
    StoreLEDouble(bytes.data() + 56, size);
    return bytes;
}

void ReadInto(PEAR_PRISM& model, const std::vector<unsigned char>& bytes, size_t* consumed = nullptr)
{
    MEMORY_STREAM stream(0);
    stream.write(bytes.data(), static_cast<int>(bytes.size()));
    model.readCut(stream);
    // Reached only when readCut returns. If it throws, the caller's variable keeps its old value.
    if (consumed) {
        *consumed = stream.readPosition();
    }
}

TEST(PearPrism, TopologyAndVolumeFollowTheOutline)
{
    const double tall[6] = {1.5, 0.34, 0, 0, 0, 0.2};
    auto model = Built(tall, 32, 2);
    // For n = 32 outline points there are 2n = 64 vertices, 3n = 96 bones and n + 2 = 34 sides,
    // and 64 - 96 + 34 = 2 as Euler's formula demands.
    EXPECT_EQ(model->vertexCount, 64);
    EXPECT_EQ(model->boneCount, 96);
    EXPECT_EQ(model->sideCount, 34);
    EXPECT_EQ(model->cutKind(), 279);
    double area2 = 0;
    ASSERT_EQ(model->getValue(PEAR_PRISM_ID_RING_AREA, &area2), 1);
    EXPECT_GT(area2, 0);
    // Sides face out: the volume from the side planes is the prism's.
    EXPECT_NEAR(model->volume(), area2 / 2 * 0.2, 1e-9);
    double width = 0;
    for (int i = 0; i < model->vertexCount; ++i) {
        width = std::max(width, std::fabs(model->vertices[i].x));
    }
    // The size is the full width in x, so the largest |x| is half of it.
    EXPECT_NEAR(2 * width, 2, 1e-12);
    // Bone 0 joins the two faces at point 0 between sides 0 and n - 1.
    EXPECT_EQ(model->bones[0].first, 0);
    EXPECT_EQ(model->bones[0].second, 1);
    EXPECT_EQ(model->bones[0].secondSide, 31);
    EXPECT_EQ(model->viewFormatCount(), 2);
    EXPECT_STREQ(model->viewFormatName(2), "PEAR_PRISM");
}

TEST(PearPrism, RingAreaTurnsNegativeForTheCircleFallback)
{
    // The fifth parameter at 2.0 brings on the fallback. The ring then runs the other way round,
    // hence the negative area, while the volume must stay positive.
    double parameters[6] = {1.5, 0.34, 0, 0, 2.0, 0.1};
    auto model = Built(parameters);
    double area2 = 0;
    ASSERT_EQ(model->getValue(PEAR_PRISM_ID_RING_AREA, &area2), 1);
    EXPECT_LT(area2, 0);
    EXPECT_GT(model->volume(), 0);
    PEAR_PRISM empty;
    // A start value other than 0 shows that getValue really writes the result for a model without
    // a ring.
    area2 = 5;
    ASSERT_EQ(empty.getValue(PEAR_PRISM_ID_RING_AREA, &area2), 1);
    EXPECT_EQ(area2, 0);
}

TEST(PearPrism, ParametersByIdAndClones)
{
    auto model = Built();
    // The k-th id belongs to the k-th parameter, though the ids are not in ascending order. The
    // values 0.01 to 0.06 all differ, so two swapped ids would be noticed.
    const int ids[6] = {10, 7, 5, 2, 4, 3};
    for (int k = 0; k < 6; ++k) {
        const double v = 0.01 * (k + 1);
        ASSERT_EQ(model->setValue(ids[k], &v), 1);
        double back = -1;
        ASSERT_EQ(model->getValue(ids[k], &back), 1);
        EXPECT_EQ(back, v);
        EXPECT_EQ(model->parameters()[k], v);
    }
    std::unique_ptr<DIAMOND_PRICE> clone(model->cloneCutting());
    // A clone carries the parameters but no built polyhedron; it needs a recalculate before its
    // geometry can be used.
    EXPECT_EQ(clone->vertexCount, 0);
    EXPECT_EQ(CutBytes(*static_cast<PEAR_PRISM*>(clone.get())), CutBytes(*model));
    BRILLIANT_CUT other;
    EXPECT_EQ(model->copyCutting(&other), 0);
}

TEST(PearPrism, Cut2RewritesByteIdentical)
{
    const double parameters[6] = {1.7, 0.3, 0.01, 0.02, 0.03, 0.4};
    auto model = Built(parameters, 48, 3.5);
    const auto bytes = CutBytes(*model);
    EXPECT_EQ(static_cast<int>(bytes.size()), model->getCutSize(*std::make_unique<MEMORY_STREAM>(0)));
    PEAR_PRISM read;
    size_t consumed = 0;
    ReadInto(read, bytes, &consumed);
    EXPECT_EQ(consumed, bytes.size());
    EXPECT_EQ(read.ringCount(), 48);
    // readCut builds the geometry itself: 2 * 48 vertices are there before recalculate is called.
    EXPECT_EQ(read.vertexCount, 96);
    EXPECT_EQ(CutBytes(read), bytes);
    read.recalculate();
    EXPECT_NEAR(read.volume(), model->volume(), 1e-12);
}

TEST(PearPrism, Cut1HasNoValueTableAndCut2Needs_It)
{
    const double parameters[6] = {1.6, 0.3, 0, 0, 0, 0.2};
    auto head = RecordHead("CUT1", 32, parameters, 2.5);
    head.push_back(0xAB);  // what follows the record
    PEAR_PRISM model;
    size_t consumed = 0;
    ReadInto(model, head, &consumed);
    // The record ends after 64 bytes and the 65th stays unread, so whatever follows in the stream
    // can be read from there.
    EXPECT_EQ(consumed, 64u);
    EXPECT_EQ(model.size(), 2.5);
    EXPECT_EQ(model.parameters()[0], 1.6);

    PEAR_PRISM strict;
    const auto cut2 = RecordHead("CUT2", 32, parameters, 2.5);
    EXPECT_ANY_THROW(ReadInto(strict, cut2));
    // 1.5 is the default of a new model; the 1.6 in the refused record must not get through.
    EXPECT_EQ(strict.parameters()[0], 1.5);
}

TEST(PearPrism, BadRingCountsAreRefusedWithTheModelUnchanged)
{
    const double parameters[6] = {1.6, 0.3, 0, 0, 0, 0.2};
    // 6 and 30 are not multiples of 4, unlike the accepted 32 and 48. The last two are multiples
    // of 4 but negative when taken as signed (0xFFFFFFFC is -4), so an upper limit on a signed
    // count would not stop them.
    const uint32_t counts[] = {0, 6, 30, PEAR_PRISM_MAX_RINGS + 4, 0x80000000u, 0xFFFFFFFCu};
    for (uint32_t n : counts) {
        auto model = Built();
        const auto before = CutBytes(*model);
        EXPECT_ANY_THROW(ReadInto(*model, RecordHead("CUT1", n, parameters, 2))) << n;
        EXPECT_EQ(CutBytes(*model), before);
        EXPECT_EQ(model->vertexCount, 64);
    }
    auto model = Built();
    auto shortRecord = RecordHead("CUT1", 32, parameters, 2);
    // 40 bytes hold the tag, the count and four of the six parameters. The first parameter is
    // readable, yet it must not reach the model when the rest is missing.
    shortRecord.resize(40);
    EXPECT_ANY_THROW(ReadInto(*model, shortRecord));
    EXPECT_EQ(model->parameters()[0], 1.5);
}

TEST(PearPrism, EntryFilterTakesOnlyDiamondsOfThePrismKind)
{
    DIAMOND_ENTRY prism(new PEAR_PRISM(32, kDefaults));
    DIAMOND_ENTRY brilliant(new BRILLIANT_CUT());
    // An entry without a cut and a null pointer are both answered with false, so callers need not
    // test for them first.
    DIAMOND_ENTRY empty;
    EXPECT_TRUE(IsPearPrismEntry(&prism));
    EXPECT_FALSE(IsPearPrismEntry(&brilliant));
    EXPECT_FALSE(IsPearPrismEntry(&empty));
    EXPECT_FALSE(IsPearPrismEntry(nullptr));
}

}  // namespace pear_prism_test
