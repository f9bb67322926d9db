// The extended-data store: its "exd1" blob, typed values and the refusal
// of malformed blobs.

#include "viewer/gem/ExData.h"
#include "document/ExtendedData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace exdata_test {

namespace {

// Checks the extended-data store through its interface and through the bytes it saves. Values are
// set in one store, saved to a blob and loaded into another, or a blob is put together by hand to
// give the store entries it would not write itself. A blob is its total size, the letters "exd1",
// the entry count, a word of 1, a table of 16-byte entries and then the data. A loaded store goes
// on reading from the caller's buffer until MakeOwnCopy, so the blob has to outlive that use.
struct StoreRelease {
    // A store is given back through Release, never with delete; the smart pointer takes care of it
    // even when an ASSERT leaves the test early.
    void operator()(IExDataSerializer* s) const { s->Release(); }
};
using Store = std::unique_ptr<IExDataSerializer, StoreRelease>;

Store NewStore()
{
    return Store(CreateExData());
}

// Builds the word by shifting, so the bytes are little-endian on any machine.
std::string Word(uint32_t v)
{
    std::string b;
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return b;
}

uint32_t WordAt(const std::string& b, size_t at)
{
    uint32_t v = 0;
    // Takes the highest byte first: the bytes 01 02 00 00 give 0x0201, or 513. A position outside
    // the blob makes at() throw.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b.at(at + i));
    return v;
}

std::string Saved(IExDataSerializer& s)
{
    int size = 0;
    // The first call has no buffer and only reports the size needed. The second takes that size as
    // its room and must report the same number as written.
    EXPECT_TRUE(s.Save(nullptr, &size));
    std::string out(static_cast<size_t>(size), '\0');
    EXPECT_TRUE(s.Save(out.data(), &size));
    EXPECT_EQ(static_cast<size_t>(size), out.size());
    return out;
}

// A blob written by hand: entries {id, type, size, offset} and the data.
struct Entry {
    uint32_t id, type, size, offset;
};
// The count word normally matches the entries; passing a count makes it lie, for the malformed
// cases. Offsets are stored as given and run from the start of the blob, so the data begins at 16
// + 16 × entries: 32 for one entry, 80 for four.
std::string Blob(const std::vector<Entry>& entries, const std::string& data, uint32_t count = UINT32_MAX)
{
    std::string table;
    for (const Entry& e : entries)
        table += Word(e.id) + Word(e.type) + Word(e.size) + Word(e.offset);
    const uint32_t n = count == UINT32_MAX ? static_cast<uint32_t>(entries.size()) : count;
    const std::string rest = Word(n) + Word(1) + table + data;
    // The size word counts itself and the magic, hence the 8. One entry with 4 bytes of data makes
    // 8 + 8 + 16 + 4 = 36.
    return Word(static_cast<uint32_t>(8 + rest.size())) + "exd1" + rest;
}

// The ids of a saved blob's entry table, in order.
std::vector<int> TableIds(const std::string& blob)
{
    std::vector<int> ids;
    // Entries start at byte 16, and the id is the first word of each.
    for (uint32_t i = 0; i < WordAt(blob, 8); ++i)
        ids.push_back(static_cast<int>(WordAt(blob, 16 + 16 * i)));
    return ids;
}

// A global, because the factories take no arguments through which a counter could reach them.
int gMade = 0;

EXTENDED_DATA* CountingContainer()
{
    ++gMade;
    return MakeExtendedData();
}

EXTENDED_DATA* NoContainer()
{
    // Counted although nothing is made, so the test can see that the factory was asked.
    ++gMade;
    return nullptr;
}

TEST(ExData, StoresTakeTheirContainerFromTheEngineFactory)
{
    gMade = 0;
    SetExtendedDataFactory(&CountingContainer);
    {
        Store s = NewStore();
        // The container is fetched when the store is created, not when the first value is set.
        EXPECT_EQ(gMade, 1);
        EXPECT_TRUE(s->SetWord1(1, 5));
    }
    // A factory that makes none leaves the store the built-in container.
    SetExtendedDataFactory(&NoContainer);
    {
        Store s = NewStore();
        EXPECT_EQ(gMade, 2);
        EXPECT_TRUE(s->SetWord1(1, 5));
        // Header, one entry and one word of data: the built-in container saves as usual.
        EXPECT_EQ(Saved(*s).size(), 16u + 16u + 4u);
    }
    // The factory is global state that outlasts the test, so it is taken out again.
    SetExtendedDataFactory(nullptr);
}

}  // namespace

TEST(ExData, EmptyStoreSavesTheBareHeader)
{
    Store s = NewStore();
    EXPECT_EQ(s->GetVersion(), 3);
    const std::string blob = Saved(*s);
    EXPECT_EQ(blob, Word(16) + "exd1" + Word(0) + Word(1));
    // One byte less than the bare header needs. A missing size is refused as well, even with a
    // buffer.
    char small[15];
    int size = 15;
    EXPECT_FALSE(s->Save(small, &size));
    EXPECT_FALSE(s->Save(small, nullptr));

    Store t = NewStore();
    EXPECT_TRUE(t->Load(blob.data(), static_cast<int>(blob.size())));
    EXPECT_EQ(t->GetCount(), 0);
}

TEST(ExData, EveryTypeRoundTripsThroughABlob)
{
    const unsigned char guid[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    SPIN spin;
    spin.w = 0.5;
    spin.x = -0.5;
    spin.y = 0.25;
    // Too small for a float, so it survives only if the full double is stored. That is also why
    // the doubles below are compared exactly.
    spin.z = 1e-300;
    const CONFORM conform(spin, DEVORU(1.5, -2.5, 3.25), 0.125);
    const unsigned char blob[3] = {0, 0xFF, 7};

    Store s = NewStore();
    // The ids are set in falling order, to show that the saved order does not follow the order of
    // the calls.
    EXPECT_TRUE(s->SetGuid(9, guid));
    EXPECT_TRUE(s->SetConform(8, conform));
    EXPECT_TRUE(s->SetDevoru(7, DEVORU(-1, 0.1, 1e20)));
    EXPECT_TRUE(s->SetText(6, "kavem"));
    EXPECT_TRUE(s->SetDouble(5, -0.3));
    EXPECT_TRUE(s->SetWord3(4, -7));
    EXPECT_TRUE(s->SetWord2(3, INT32_MIN));
    EXPECT_TRUE(s->SetWord1(2, 123456));
    EXPECT_TRUE(s->SetBlob(-1, blob, 3));
    const std::string saved = Saved(*s);
    EXPECT_EQ(WordAt(saved, 0), saved.size());
    EXPECT_EQ(WordAt(saved, 8), 9u);
    // Entry widths: the table's size words.
    std::vector<uint32_t> sizes;
    for (int i = 0; i < 9; ++i)
        sizes.push_back(WordAt(saved, 16 + 16 * i + 8));
    // These are the sizes for ids 2 to 9 and then -1, which comes last, where its unsigned value
    // would put it. The text counts its terminating zero (5 + 1), and the conform holds eight
    // doubles: four for the spin, three for the shift and one for the scale.
    EXPECT_EQ(sizes, (std::vector<uint32_t>{4, 4, 4, 8, 6, 24, 64, 16, 3}));

    Store t = NewStore();
    ASSERT_TRUE(t->Load(saved.data(), static_cast<int>(saved.size())));
    unsigned char g[16] = {};
    EXPECT_TRUE(t->GetGuid(9, g));
    EXPECT_EQ(std::memcmp(g, guid, 16), 0);
    CONFORM c(SPIN(), DEVORU(0, 0, 0), 0);
    EXPECT_TRUE(t->GetConform(8, c));
    EXPECT_EQ(c.spin.w, 0.5);
    EXPECT_EQ(c.spin.z, 1e-300);
    EXPECT_EQ(c.shift.y, -2.5);
    EXPECT_EQ(c.scale, 0.125);
    DEVORU v(0, 0, 0);
    EXPECT_TRUE(t->GetDevoru(7, v));
    EXPECT_EQ(v.z, 1e20);
    const char* text = nullptr;
    EXPECT_TRUE(t->GetText(6, &text));
    EXPECT_STREQ(text, "kavem");
    double d = 0;
    EXPECT_TRUE(t->GetDouble(5, d));
    EXPECT_EQ(d, -0.3);
    int w = 0;
    EXPECT_TRUE(t->GetWord3(4, w));
    EXPECT_EQ(w, -7);
    EXPECT_TRUE(t->GetWord2(3, w));
    EXPECT_EQ(w, INT32_MIN);
    EXPECT_TRUE(t->GetWord1(2, w));
    EXPECT_EQ(w, 123456);
    const void* data = nullptr;
    int size = 0;
    EXPECT_TRUE(t->GetBlob(-1, &data, &size));
    ASSERT_EQ(size, 3);
    EXPECT_EQ(std::memcmp(data, blob, 3), 0);
    // The argument is a position, not an id: position 0 holds id 2 and position 7 holds id 9.
    EXPECT_EQ(t->GetTypeAt(0), EXDATA_WORD1);
    EXPECT_EQ(t->GetTypeAt(7), EXDATA_GUID);
}

TEST(ExData, GettersAnswerOnlyTheTypeThatWasStored)
{
    Store s = NewStore();
    ASSERT_TRUE(s->SetWord1(259, 5));
    int w = -1;
    // The three word types have the same width, so only the stored type can tell them apart. Has
    // looks at the id alone.
    EXPECT_FALSE(s->GetWord2(259, w));
    EXPECT_FALSE(s->GetWord3(259, w));
    EXPECT_EQ(w, -1);  // the caller's default stays
    EXPECT_TRUE(s->GetWord1(259, w));
    EXPECT_EQ(w, 5);
    EXPECT_FALSE(s->GetWord1(260, w));
    EXPECT_TRUE(s->Has(259));
    EXPECT_FALSE(s->Has(260));

    // A text keeps its terminating zero.
    ASSERT_TRUE(s->SetText(5, "ab"));
    const void* raw = nullptr;
    int size = 0;
    EXPECT_TRUE(s->GetRaw(5, EXDATA_TEXT, &raw, &size));
    EXPECT_EQ(size, 3);
    const char* text = nullptr;
    EXPECT_TRUE(s->GetText(5, &text));
    EXPECT_STREQ(text, "ab");

    // Nothing to store is refused.
    const char byte = 1;
    EXPECT_FALSE(s->SetText(6, nullptr));
    EXPECT_FALSE(s->SetBlob(6, nullptr, 4));
    EXPECT_FALSE(s->SetBlob(6, &byte, 0));
    EXPECT_FALSE(s->SetRaw(6, 12, &byte, -1));
    EXPECT_FALSE(s->Has(6));
    // Two ids are stored, 259 and 5, so position 2 is the first one past the end.
    EXPECT_EQ(s->GetIdAt(2), 0);  // outside the range
}

TEST(ExData, MalformedBlobsAreRefusedAndTheStoreKeepsItsEntries)
{
    // One word of 11 at offset 32, 36 bytes in all.
    const std::string good = Blob({{1, 1, 4, 32}}, Word(11));
    std::string wrongSize = good;
    wrongSize[0] = static_cast<char>(wrongSize[0] + 1);
    std::string wrongMagic = good;
    // Byte 7 is the last character of the magic.
    wrongMagic[7] = '2';
    // Some cases aim at arithmetic that would wrap in 32 bits. A count of 0x10000000 times 16
    // gives 0, and the offset 0xFFFFFFF0 plus 0x20 gives 0x10; both would look harmless if the sum
    // were not made wider. Two entries need 16 + 32 = 48 bytes, more than the 40 given.
    const struct {
        const char* what;
        std::string blob;
    } cases[] = {
        {"size word differs", wrongSize},
        {"other magic", wrongMagic},
        {"2 entries in 40 bytes", Word(40) + "exd1" + Word(2) + Word(1) + Word(1) + Word(1) + Word(4) + Word(36) + Word(5) + Word(0)},
        {"count whose table passes 32 bits", Blob({}, std::string(16, '\0'), 0x10000000)},
        {"entry of size 0", Blob({{1, 1, 0, 32}}, Word(5))},
        {"entry beyond the blob", Blob({{1, 1, 8, 32}}, Word(5))},
        {"offset + size passing 32 bits", Blob({{1, 1, 0x20, 0xFFFFFFF0u}}, Word(5))},
        {"shorter than a header", good.substr(0, 12)},
    };
    for (const auto& c : cases) {
        Store s = NewStore();
        ASSERT_TRUE(s->Load(good.data(), static_cast<int>(good.size())));
        // The store then holds one loaded entry and one of its own, and a refused load must leave
        // both as they were.
        ASSERT_TRUE(s->SetWord1(2, 22));
        EXPECT_FALSE(s->Load(c.blob.data(), static_cast<int>(c.blob.size()))) << c.what;
        int w = 0;
        EXPECT_TRUE(s->GetWord1(1, w)) << c.what;
        EXPECT_EQ(w, 11) << c.what;
        EXPECT_TRUE(s->GetWord1(2, w)) << c.what;
        EXPECT_EQ(w, 22) << c.what;
        EXPECT_EQ(s->GetCount(), 2) << c.what;
    }
    Store s = NewStore();
    EXPECT_FALSE(s->Load(nullptr, 16));
    EXPECT_FALSE(s->Load(good.data(), -1));
}

TEST(ExData, EntriesOfTheWrongWidthAreNotRead)
{
    // Entries written by another writer: a double of 4 bytes, a GUID of 15,
    // a text without its zero, a word of 8 bytes.
    const std::string blob =
        Blob({{1, EXDATA_DOUBLE, 4, 80}, {2, EXDATA_GUID, 15, 80}, {3, EXDATA_TEXT, 3, 80}, {4, EXDATA_WORD1, 8, 80}},
             "abcdefghijklmnop");
    // All four entries point at the same 16 bytes from offset 80. Load accepts this, since it
    // checks that the entries lie inside the blob; the width is checked by the typed getters.
    Store s = NewStore();
    ASSERT_TRUE(s->Load(blob.data(), static_cast<int>(blob.size())));
    double d = 7;
    EXPECT_FALSE(s->GetDouble(1, d));
    EXPECT_EQ(d, 7);
    unsigned char g[16] = {};
    EXPECT_FALSE(s->GetGuid(2, g));
    const char* text = nullptr;
    EXPECT_FALSE(s->GetText(3, &text));
    // A refused getter leaves the caller's pointer as it was.
    EXPECT_EQ(text, nullptr);
    int w = 0;
    EXPECT_FALSE(s->GetWord1(4, w));
    // The generic getter still hands the bytes out with their size.
    const void* raw = nullptr;
    int size = 0;
    EXPECT_TRUE(s->GetRaw(4, EXDATA_WORD1, &raw, &size));
    EXPECT_EQ(size, 8);
}

TEST(ExData, LoadedAndOwnEntries)
{
    // Two loaded entries with one id: the later in the table wins.
    const std::string blob =
        Blob({{7, 1, 4, 80}, {3, 1, 4, 84}, {7, 1, 4, 88}, {9, 1, 4, 92}}, Word(1) + Word(3) + Word(2) + Word(9));
    Store s = NewStore();
    ASSERT_TRUE(s->SetWord1(3, 30));  // an own entry that the load replaces
    ASSERT_TRUE(s->SetWord1(100, 1));
    ASSERT_TRUE(s->Load(blob.data(), static_cast<int>(blob.size())));
    // Ids 7, 3 and 9 from the blob and the store's own 100. The repeated 7 counts once, and the
    // own entry for 3 has given way to the loaded one.
    EXPECT_EQ(s->GetCount(), 4);
    int w = 0;
    EXPECT_TRUE(s->GetWord1(7, w));
    // Id 7 points first at offset 80, which holds 1, and then at 88, which holds 2.
    EXPECT_EQ(w, 2);
    EXPECT_TRUE(s->GetWord1(3, w));
    EXPECT_EQ(w, 3);
    EXPECT_TRUE(s->UsesOutsideBuffer());

    // A loaded id set again moves to the own entries, saved after the
    // loaded ones; numbering follows the same order.
    ASSERT_TRUE(s->SetWord1(3, 33));
    const std::string saved = Saved(*s);
    // The loaded 7 and 9 come first, then the own entries 3 and 100.
    EXPECT_EQ(TableIds(saved), (std::vector<int>{7, 9, 3, 100}));
    EXPECT_EQ(s->GetIdAt(0), 7);
    EXPECT_EQ(s->GetIdAt(2), 3);
    EXPECT_EQ(s->GetIdAt(3), 100);
    // Four entries fill positions 0 to 3; past them the type is 0.
    EXPECT_EQ(s->GetTypeAt(4), 0);
    Store t = NewStore();
    ASSERT_TRUE(t->Load(saved.data(), static_cast<int>(saved.size())));
    EXPECT_TRUE(t->GetWord1(3, w));
    EXPECT_EQ(w, 33);
}

TEST(ExData, OwnCopyOutlivesTheCallersBuffer)
{
    Store s = NewStore();
    EXPECT_FALSE(s->MakeOwnCopy());  // nothing loaded
    // The explicit length 4 takes the terminating zero along; without it GetText would refuse the
    // entry.
    std::string blob = Blob({{1, EXDATA_TEXT, 4, 32}}, std::string("abc", 4));
    ASSERT_TRUE(s->Load(blob.data(), static_cast<int>(blob.size())));
    EXPECT_TRUE(s->UsesOutsideBuffer());
    EXPECT_TRUE(s->MakeOwnCopy());
    EXPECT_FALSE(s->UsesOutsideBuffer());
    // Overwritten first and then freed, so a store that still pointed into the buffer would not
    // find "abc" there.
    blob.assign(blob.size(), 'x');
    blob.clear();
    blob.shrink_to_fit();
    const char* text = nullptr;
    EXPECT_TRUE(s->GetText(1, &text));
    EXPECT_STREQ(text, "abc");

    s->Clear();
    EXPECT_EQ(s->GetCount(), 0);
    EXPECT_FALSE(s->Has(1));
    // Clear drops the loaded entries too, so there is again nothing to copy.
    EXPECT_FALSE(s->MakeOwnCopy());
    EXPECT_EQ(Saved(*s).size(), 16u);
}

}  // namespace exdata_test
