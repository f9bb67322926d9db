/*
 * Builds inclusion records byte by byte, feeds them to the serializer and checks both the items
 * that arrive and the messages the user is told. A record is a 16-byte header, a run of blocks and
 * a 4-byte end marker; a block is a 20-byte header followed by an item section. The fixture
 * collects messages through a global notification hook, so it has to be set before a read and
 * removed afterwards. Written records are also compared byte for byte, which fixes the layout as
 * well as the round trip.
 */
#include "gemrender/GraphicInterface.h"
#include "rendering/InclusionsSerializer.h"
#include "viewer/gem/VitrelStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using rendering::CInclusionsSerializer;

namespace {

// Lowest byte first, whatever the byte order of the machine: 300 becomes 2C 01 00 00.
void putU32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += char(v >> (8 * i) & 0xFF);
}

// Each write also checks that GetSize, asked beforehand, foretells exactly the number of bytes
// that Write produces.
std::string written(CInclusionsSerializer& s)
{
    CMemFile file;
    CVitrelStream stream(file, CVitrelStream::STATE_WRITE);
    const int size = s.GetSize(&stream);
    s.Write(&stream);
    EXPECT_EQ(size, int(file.bytes().size()));
    return file.text();
}

// Collects what the record tells the user.
class Messages : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The hook captures this fixture, so TearDown must remove it before the fixture is
        // destroyed.
        gemrender::SetNotificationHook([this](const std::string& text) { told.push_back(text); });
    }
    void TearDown() override { gemrender::SetNotificationHook(nullptr); }

    void read(CInclusionsSerializer& s, const std::string& bytes)
    {
        CMemFile file(bytes);
        CVitrelStream stream(file, 0);
        s.Read(&stream);
    }

    std::vector<std::string> told;
};

// Sixteen bytes; the third number is how many blocks follow.
std::string header(uint32_t version, uint32_t blocks)
{
    std::string r;
    for (uint32_t v : {version, 0u, blocks, 0u})
        putU32(r, v);
    return r;
}

// Twenty bytes. The size is that of the data behind this header, which lets a reader step over a
// block it does not know.
std::string blockHeader(uint32_t kind, uint32_t version, uint32_t size, uint32_t items = 1)
{
    std::string r;
    for (uint32_t v : {kind, version, size, items, 0u})
        putU32(r, v);
    return r;
}

// An item section with no blocks.
std::string emptySection(const char* tag)
{
    // The length makes this exactly four characters without a terminator. The section is 16 bytes:
    // item tag, a number, the directory tag at offset 8, and the count of inner blocks.
    std::string r(tag, 4);
    putU32(r, 0);
    r += "00CV";
    putU32(r, 0);
    return r;
}

// The explicit length keeps the zero byte, at which a plain C string would end after three
// characters.
const std::string kEnd("IOE\0", 4);

}  // namespace

TEST_F(Messages, EmptyRecordIsTwentyBytesAndReadsBackEmpty)
{
    CInclusionsSerializer s;
    EXPECT_EQ(s.GetType(), 10005);
    const std::string bytes = written(s);
    EXPECT_EQ(bytes, header(2, 0) + kEnd);
    CInclusionsSerializer back;
    // An item put in beforehand shows that reading replaces the old contents instead of adding to
    // them.
    back.AddGeometryItem();
    read(back, bytes);
    EXPECT_EQ(back.GeometryItemCount(), 0);
    EXPECT_TRUE(told.empty());
}

TEST_F(Messages, ItemsOfEveryKindRoundTripInOrder)
{
    CInclusionsSerializer s;
    s.AddGeometryItem();
    s.AddGeometryItem();
    s.AddRegionItem();
    s.AddTextureItem();
    s.AddTextureRegionLink();
    s.AddTextureRegionLink();
    const std::string bytes = written(s);
    // Header and end marker take 16 + 4 bytes, and each of the six items has a block of its own
    // with a 20-byte header and a 16-byte section, 236 in all.
    EXPECT_EQ(bytes.size(), 20u + 6u * (20u + 16u));
    EXPECT_EQ(bytes.substr(16, 20), blockHeader(1, 1, 16));
    EXPECT_EQ(bytes.substr(36, 4), "0IGI");
    CInclusionsSerializer back;
    read(back, bytes);
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(back.GeometryItemCount(), 2);
    EXPECT_EQ(back.RegionItemCount(), 1);
    EXPECT_EQ(back.TextureItemCount(), 1);
    EXPECT_EQ(back.TextureRegionLinkCount(), 2);
    // Writing the read items again must give the same bytes, so neither order nor content was
    // lost.
    EXPECT_EQ(written(back), bytes);
}

TEST_F(Messages, RecordVersionsOtherThanTwoAreRefused)
{
    struct Case {
        uint32_t version;
        const char* message;
    };
    const Case cases[] = {
        {0, "The file contains an obsolete inclusions data record which can not be read."},
        {1, "The file contains an obsolete inclusions data record which can not be read."},
        {3, "The file contains an unknown (newer) version of inclusions data record which can not be read."},
    };
    for (const Case& c : cases) {
        told.clear();
        CInclusionsSerializer s;
        // The block behind the header is well formed; no item may come of it, because the version
        // alone decides.
        read(s, header(c.version, 1) + blockHeader(1, 1, 16) + emptySection("0IGI") + kEnd);
        EXPECT_EQ(told, std::vector<std::string>{c.message}) << c.version;
        EXPECT_EQ(s.GeometryItemCount(), 0);
    }
}

TEST_F(Messages, UnknownKindsAndVersionsAreSkipped)
{
    // Kind 9 is passed over silently. The two blocks of kind 1, version 0, give a single obsolete
    // message between them, and kind 3, version 2, gives the newer one. The region block at the
    // end is found only if each skip moved by exactly the size in the block header.
    const std::string bytes = header(2, 5) + blockHeader(9, 1, 12) + std::string(12, 'x') +
                              blockHeader(1, 0, 16) + emptySection("0IGI") + blockHeader(1, 0, 16) +
                              emptySection("0IGI") + blockHeader(3, 2, 4) + "abcd" + blockHeader(2, 1, 16) +
                              emptySection("0IRI") + kEnd;
    CInclusionsSerializer s;
    read(s, bytes);
    EXPECT_EQ(told, (std::vector<std::string>{
                        "The file contains an obsolete inclusion-related record which can not be read.",
                        "The file contains an unknown (newer) inclusion-related record which can not be read."}));
    EXPECT_EQ(s.GeometryItemCount(), 0);
    EXPECT_EQ(s.TextureItemCount(), 0);
    EXPECT_EQ(s.RegionItemCount(), 1);
}

TEST_F(Messages, ZeroItemsAndABadEndMarker)
{
    CInclusionsSerializer s;
    // A block promising zero items adds none, and the next block is still read. A wrong end marker
    // costs a message but not the items.
    read(s, header(2, 2) + blockHeader(1, 1, 0, 0) + blockHeader(4, 1, 16) + emptySection("0IXI") + "IOF!");
    EXPECT_EQ(s.GeometryItemCount(), 0);
    EXPECT_EQ(s.TextureRegionLinkCount(), 1);
    EXPECT_EQ(told, std::vector<std::string>{
                        "Inclusions data record may have not been read properly (record boundaries check failed)."});
}

TEST_F(Messages, DamagedBlocksFailTheRecordAndKeepWhatWasRead)
{
    std::string badDirectory = emptySection("0ITI");
    // Byte 8 is the first of the directory tag, so the item tag before it still matches.
    badDirectory[8] = 'X';
    struct Case {
        std::string bytes;
        std::vector<std::string> messages;
    };
    const std::string failed = "An error occurred while reading inclusions data record.";
    // A failing item gives its own message and then the one for the record; a failure outside an
    // item gives only the latter. With 4000000000 items promised, one item message shows that the
    // loop stops at the first failure.
    const Case cases[] = {
        // The block header is cut short.
        {header(2, 1) + blockHeader(1, 1, 16).substr(0, 10), {failed}},
        // A skipped block reaches past the end.
        {header(2, 1) + blockHeader(7, 1, 5000), {failed}},
        // An item's directory tag is wrong.
        {header(2, 2) + blockHeader(2, 1, 16) + emptySection("0IRI") + blockHeader(3, 1, 16) + badDirectory + kEnd,
         {"An error occurred while reading an object from the inclusions record, code T2.", failed}},
        // Many items promised, none there.
        {header(2, 1) + blockHeader(4, 1, 16, 4000000000u), {"An error occurred while reading an object from the "
                                                             "inclusions record, code X1.",
                                                             failed}},
    };
    for (const Case& c : cases) {
        told.clear();
        CInclusionsSerializer s;
        read(s, c.bytes);
        EXPECT_EQ(told, c.messages);
    }
    // In the third case the region block precedes the damaged texture block, and its item stays.
    CInclusionsSerializer s;
    read(s, cases[2].bytes);
    EXPECT_EQ(s.RegionItemCount(), 1);
}

// Unlike a wrong directory tag, a wrong item tag is not turned into a message: the exception
// passes through Read to the caller.
TEST_F(Messages, ASectionWithAnotherTagLeavesTheRead)
{
    CInclusionsSerializer s;
    EXPECT_THROW(read(s, header(2, 1) + blockHeader(1, 1, 16) + emptySection("0IRI") + kEnd),
                 rendering::SectionTagMismatch);
}

TEST_F(Messages, UnknownBlockTypesInsideASectionAreSkipped)
{
    std::string section = "0IGI";
    putU32(section, 3);
    section += "00CV";
    // The directory lists two blocks as pairs of type and size, 77 with 6 bytes and 78 with none;
    // their data follows after the whole directory.
    putU32(section, 2);
    putU32(section, 77);
    putU32(section, 6);
    putU32(section, 78);
    putU32(section, 0);
    section += "abcdef";
    CInclusionsSerializer s;
    read(s, header(2, 1) + blockHeader(1, 1, uint32_t(section.size())) + section + kEnd);
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(s.GeometryItemCount(), 1);
}

TEST(InclusionsSerializerTest, ListsHoldOneReferenceEach)
{
    CInclusionsSerializer s;
    auto* region = new rendering::CInclusionExpRegionItem();
    // The test's own reference keeps the region alive after the list lets go, so its count can
    // still be read: 1 here, 2 in the list, 1 after clearing, 0 after Release.
    region->AddRef();
    s.AppendRegionItem(region);
    // Null is ignored and does not take up a place.
    s.AppendRegionItem(nullptr);
    EXPECT_EQ(s.RegionItemCount(), 1);
    EXPECT_EQ(region->RefCount(), 2);
    EXPECT_EQ(s.GetRegionItem(0), region);
    EXPECT_EQ(s.GetRegionItem(1), nullptr);
    EXPECT_EQ(s.GetRegionItem(-1), nullptr);
    s.ClearRegionItems();
    EXPECT_EQ(region->RefCount(), 1);
    EXPECT_EQ(region->Release(), 0);
    // A fresh item made by the list is held by the list alone.
    EXPECT_EQ(s.AddTextureItem()->RefCount(), 1);
}
