// The extended-data container and the placement object that photos carry.

#include "document/MemoryStream.h"
#include "document/ExtendedData.h"
#include "document/FullBasis.h"
#include "Geometry/numeric/streams/RecordBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Serializing takes two calls: with a null buffer the call only stores the needed size, and the
// second call fills a buffer of that size.
std::vector<unsigned char> Serialized(EXTENDED_DATA* data)
{
    uint32_t size = 0;
    EXPECT_TRUE(data->serialize(nullptr, &size));
    std::vector<unsigned char> block(size);
    EXPECT_TRUE(data->serialize(block.data(), &size));
    return block;
}

// Holds the one reference a new container starts with and gives it back at the end of the test. Do
// not copy a Container: both copies would release the same reference.
struct Container {
    EXTENDED_DATA* data = MakeExtendedData();
    ~Container() { data->release(); }
    EXTENDED_DATA* operator->() const { return data; }
};

TEST(ExtendedDataTest, EmptyBlockRoundTrips)
{
    Container c;
    // The bare 16-byte header, little-endian: total size 16, the magic, entry count 0 and a last
    // word of 1. The bytes must come back unchanged.
    unsigned char empty[16] = {16, 0, 0, 0, 'e', 'x', 'd', '1', 0, 0, 0, 0, 1, 0, 0, 0};
    ASSERT_TRUE(c->parse(empty, 16));
    EXPECT_EQ(c->count(), 0);
    const std::vector<unsigned char> again = Serialized(c.data);
    ASSERT_EQ(again.size(), 16u);
    EXPECT_EQ(std::memcmp(again.data(), empty, 16), 0);
    EXPECT_EQ(c->version(), 3);
}

TEST(ExtendedDataTest, LayoutOfTypedEntries)
{
    Container c;
    // The keys are set out of order on purpose, so that the ascending order in the block must come
    // from serializing.
    EXPECT_TRUE(c->setText(0x10002, "abc"));
    EXPECT_TRUE(c->setInt(1, 2));
    EXPECT_TRUE(c->setDouble(0x10005, 1.5));
    const std::vector<unsigned char> block = Serialized(c.data);
    // Header and three entry records take 4 * 16 = 64 bytes. The values follow: the int (4) at 64,
    // the text with its terminator (4) at 68, the double (8) at 72, which makes 80 in all.
    ASSERT_EQ(block.size(), 16u * 4 + 4 + 4 + 8);
    EXPECT_EQ(LoadLE32(block.data()), block.size());
    EXPECT_EQ(std::memcmp(block.data() + 4, "exd1", 4), 0);
    EXPECT_EQ(LoadLE32(block.data() + 8), 3u);
    // Entries by ascending key: 1, 0x10002, 0x10005.
    const unsigned char* e = block.data() + 16;
    // An entry record holds the key at 0, the kind at 4, the value size at 8 and the value's
    // offset at 12. Offsets count from the start of the block, not from the record.
    EXPECT_EQ(LoadLE32(e), 1u);
    EXPECT_EQ(LoadLE32(e + 4), uint32_t{EXTENDED_INT});
    EXPECT_EQ(LoadLE32(e + 12), 64u);
    EXPECT_EQ(LoadLE32(e + 16), 0x10002u);
    EXPECT_EQ(LoadLE32(e + 16 + 8), 4u);  // the text with its terminator
    EXPECT_EQ(LoadLE32(e + 16 + 12), 68u);
    // Four bytes are compared so that the terminator is covered. getText relies on it, since it
    // hands out a pointer into the block.
    EXPECT_EQ(std::memcmp(block.data() + 68, "abc", 4), 0);
    EXPECT_EQ(LoadLEDouble(block.data() + 72), 1.5);

    Container back;
    ASSERT_TRUE(back->parse(block.data(), static_cast<uint32_t>(block.size())));
    // parse does not copy the values but refers to the caller's block, so that block must outlive
    // the container or makeOwnCopy must be called.
    EXPECT_EQ(back->isBorrowed(), 1);
    const char* text = nullptr;
    EXPECT_TRUE(back->getText(0x10002, &text));
    EXPECT_STREQ(text, "abc");
    EXPECT_EQ(text, reinterpret_cast<const char*>(block.data() + 68));  // borrowed
    double d = 0;
    EXPECT_TRUE(back->getDouble(0x10005, &d));
    EXPECT_EQ(d, 1.5);
    int32_t i = 0;
    EXPECT_FALSE(back->getDouble(1, &d));  // the right key, another kind
    EXPECT_TRUE(back->getInt(1, &i));
    EXPECT_EQ(i, 2);
    EXPECT_EQ(back->keyAt(2), 0x10005u);
    EXPECT_EQ(back->kindAt(1), uint32_t{EXTENDED_TEXT});
    // An index past the last entry answers key 0 instead of failing.
    EXPECT_EQ(back->keyAt(3), 0u);
}

TEST(ExtendedDataTest, SettingAParsedKeyMovesItAmongTheAddedEntries)
{
    Container source;
    source->setInt(5, 1);
    source->setInt(9, 2);
    const std::vector<unsigned char> block = Serialized(source.data);
    Container c;
    ASSERT_TRUE(c->parse(block.data(), static_cast<uint32_t>(block.size())));
    // The key already exists among the parsed entries. The new value takes its place in the count,
    // which stays 2, but not its position: 5 moves behind 9.
    c->setInt(5, 42);
    int32_t v = 0;
    EXPECT_TRUE(c->getInt(5, &v));
    EXPECT_EQ(v, 42);
    EXPECT_EQ(c->count(), 2);
    EXPECT_EQ(c->keyAt(0), 9u);  // parsed first, then added
    EXPECT_EQ(c->keyAt(1), 5u);
    const std::vector<unsigned char> again = Serialized(c.data);
    EXPECT_EQ(LoadLE32(again.data() + 8), 2u);
    // The block follows the same order, so its keys run 9, 5. Readers cannot count on ascending
    // keys across a whole block. The second record starts at 16 + 16 = 32.
    EXPECT_EQ(LoadLE32(again.data() + 16), 9u);
    EXPECT_EQ(LoadLE32(again.data() + 32), 5u);
}

TEST(ExtendedDataTest, InvalidBlocksChangeNothing)
{
    Container source;
    source->setBytes(7, "xyz", 3);
    std::vector<unsigned char> block = Serialized(source.data);
    Container c;
    // An entry of its own, so that a rejected parse which cleared or replaced the contents would
    // change the count.
    c->setInt(1, 1);
    std::vector<std::vector<unsigned char>> bad;
    {
        auto b = block;  // the last entry ends one byte beyond the block
        // The value starts at 16 + 16 = 32 and the block is 35 bytes long. A size of 4 instead of
        // 3 would end at 36.
        StoreLE32(b.data() + 16 + 8, 4);
        bad.push_back(b);
    }
    {
        auto b = block;  // wrong magic
        b[4] = 'E';
        bad.push_back(b);
    }
    {
        auto b = block;  // size field disagrees
        StoreLE32(b.data(), static_cast<uint32_t>(b.size() + 1));
        bad.push_back(b);
    }
    {
        auto b = block;  // more entries than fit
        // A thousand records would need 16000 bytes, so the count has to be checked against the
        // block size before any record is read.
        StoreLE32(b.data() + 8, 1000);
        bad.push_back(b);
    }
    {
        auto b = block;  // an empty entry
        StoreLE32(b.data() + 16 + 8, 0);
        bad.push_back(b);
    }
    // Twelve bytes are less than the header, so not even the fixed fields can all be read.
    bad.push_back(std::vector<unsigned char>(block.begin(), block.begin() + 12));
    for (const auto& b : bad) {
        EXPECT_FALSE(c->parse(b.data(), static_cast<uint32_t>(b.size())));
        // A refused block leaves the earlier entry in place, and the container has not started to
        // borrow.
        EXPECT_EQ(c->count(), 1);
        EXPECT_EQ(c->isBorrowed(), 0);
    }
    EXPECT_FALSE(c->parse(nullptr, 16));
}

TEST(ExtendedDataTest, OwnCopyOutlivesTheCallersBlock)
{
    Container source;
    unsigned char placement[64];
    for (int i = 0; i < 64; ++i)
        placement[i] = static_cast<unsigned char>(i);
    source->set64(0x10001, placement);
    // Kept on the heap so the test can end the block's life while the container is still in use.
    auto block = std::make_unique<std::vector<unsigned char>>(Serialized(source.data));
    Container c;
    // With nothing borrowed there is nothing to copy, and the call answers false.
    EXPECT_FALSE(c->makeOwnCopy());
    ASSERT_TRUE(c->parse(block->data(), static_cast<uint32_t>(block->size())));
    EXPECT_TRUE(c->makeOwnCopy());
    EXPECT_EQ(c->isBorrowed(), 0);
    // Overwritten before it is freed: values still read from the caller's block would then show up
    // as zeros in the comparison below.
    std::fill(block->begin(), block->end(), 0);
    block.reset();
    unsigned char out[64] = {};
    EXPECT_TRUE(c->get64(0x10001, out));
    EXPECT_EQ(std::memcmp(out, placement, 64), 0);
    // The block needs 16 + 16 + 64 = 96 bytes, so a buffer of 10 must be refused.
    uint32_t small = 10;
    unsigned char buffer[10];
    EXPECT_FALSE(c->serialize(buffer, &small));
    c->clear();
    EXPECT_EQ(c->count(), 0);
    EXPECT_FALSE(c->contains(0x10001));
}

TEST(ExtendedDataTest, NullOrEmptyValuesAreRefused)
{
    Container c;
    // A refused value must leave no entry behind, hence the count of 0 after the three attempts.
    EXPECT_FALSE(c->set(1, EXTENDED_RAW, nullptr, 4));
    EXPECT_FALSE(c->setBytes(1, "a", 0));
    EXPECT_FALSE(c->setText(1, nullptr));
    EXPECT_EQ(c->count(), 0);
    // Both calls answer the resulting number of references. The creator's own one is still there
    // afterwards, for the Container's destructor.
    EXPECT_EQ(c->addRef(), 2);
    EXPECT_EQ(c->release(), 1);
}

// ---- FULL_BASIS ---------------------------------------------------------------------

BASIS Placement()
{
    // The identity turn, so only the shift and the scale influence the transforms worked out in
    // the tests below.
    SPIN s;
    s.w = 1;
    s.x = s.y = s.z = 0;
    return BASIS(s, DEVORU(1, 2, 3), 2.0, 7);
}

TEST(FullBasisTest, RecordRoundTrips)
{
    FULL_BASIS basis(Placement());
    basis.setMode(0x7, 0.5, 1.0);
    // Only the two low bits of the requested 0x7 are kept here: 7 & 3 = 3.
    EXPECT_EQ(basis.mode, 3);
    MEMORY_STREAM stream(64);
    // The size announced before writing must match the bytes written. At 100 it also exceeds the
    // 64 given to the stream, which therefore is no upper limit.
    EXPECT_EQ(basis.getSize(stream), 100);
    basis.write(stream);
    EXPECT_EQ(stream.size(), 100u);
    EXPECT_EQ(std::memcmp(stream.data(), "FB02", 4), 0);
    // Starts from a default basis, so the values checked below can only come from the record.
    FULL_BASIS back{BASIS()};
    back.read(stream);
    EXPECT_EQ(back.placement.shift.z, 3.0);
    EXPECT_EQ(back.placement.flags, 7);
    EXPECT_EQ(back.mode, 3);
    EXPECT_EQ(back.offset1, 0.5);
    EXPECT_EQ(back.offset2, 1.0);
    EXPECT_EQ(back.getType(), 0x1160);
    EXPECT_STREQ(back.getTypeName(), "FULL_BASIS");
    // The flag means that a FULL_BASIS is deleted along with its last link, which the image test
    // further down relies on.
    EXPECT_TRUE(back.flags & OBJECT_DELETE_UNLINKED);
}

TEST(FullBasisTest, OlderRecordCarriesThePlacementOnly)
{
    MEMORY_STREAM stream(64);
    // This tag is followed by the basis record alone. The reader must leave mode and offsets at
    // zero and not look for more bytes.
    stream.write("FB01", 4);
    unsigned char record[BASIS_RECORD_SIZE];
    StoreBasisRecord(record, Placement());
    stream.write(record, BASIS_RECORD_SIZE);
    FULL_BASIS back{BASIS()};
    back.read(stream);
    EXPECT_EQ(back.placement.scale, 2.0);
    EXPECT_EQ(back.mode, 0);
    EXPECT_EQ(back.offset1, 0.0);
    // Everything was consumed and nothing beyond it, so a record following in the same stream
    // would be read from its proper start.
    EXPECT_EQ(stream.readPosition(), stream.size());
}

TEST(FullBasisTest, TransformAppliesTheOffsetsOnlyInAMode)
{
    FULL_BASIS basis(Placement());
    // The offsets are written directly, without setMode, so they are present while the mode is
    // still 0 and must have no effect.
    basis.offset1 = 0.5;
    basis.offset2 = 1.0;
    BASIS out;
    EXPECT_EQ(basis.getTransform(&out), 0);
    EXPECT_EQ(out.shift.y, 2.0);
    EXPECT_EQ(out.flags, 7);
    EXPECT_EQ(basis.setMode(1, 0.5, 1.0), 1.0);
    // A null target is accepted. The answer then just tells whether a mode is active.
    EXPECT_EQ(basis.getTransform(nullptr), 1);
    EXPECT_EQ(basis.getTransform(&out), 1);
    // Inverse: shift (-0.5, -1, -1.5), scale 0.5; lowered by the offsets
    // to (-0.5, -1.5, -2.5); inverted back: (1, 3, 5), scale 2.
    EXPECT_DOUBLE_EQ(out.shift.x, 1.0);
    EXPECT_DOUBLE_EQ(out.shift.y, 3.0);
    EXPECT_DOUBLE_EQ(out.shift.z, 5.0);
    EXPECT_DOUBLE_EQ(out.scale, 2.0);
    // The recomputed basis comes out with flags 0, whereas without a mode the placement's 7 was
    // passed through.
    EXPECT_EQ(out.flags, 0);
}

TEST(FullBasisTest, ImagesKeepAtMostOne)
{
    OBJECT image;
    EXPECT_EQ(FindLinkedFullBasis(&image), nullptr);
    // Neither object is deleted by hand: they live by their links to the image.
    auto* first = new FULL_BASIS(Placement());
    auto* second = new FULL_BASIS(Placement());
    LinkObjects(&image, first);
    // LinkObjects itself does not replace the first one. Both stay linked, the lookup prefers the
    // newer, and UnlinkFullBases has to remove them all.
    LinkObjects(&image, second);
    EXPECT_EQ(FindLinkedFullBasis(&image), second);  // the newest
    UnlinkFullBases(&image);  // both go with their last link
    EXPECT_EQ(image.firstLink(), nullptr);
}

}  // namespace
