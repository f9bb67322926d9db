// The "APD1" record of attached values and its tagless form.

#include "../Diamond/DiamondTestSupport.h"

#include "document/MemoryStream.h"
#include "Geometry/QualityCodes.h"
#include "appraise/GradeRecords.h"
#include "mainlib/EngineError.h"
#include "mainlib/HashTable.h"

#include <memory>
#include <vector>

namespace value_table_test {

using namespace dtest;

namespace {

// Little-endian bytes written by hand.
class Bytes {
public:
    // Copies exactly four characters without a terminator, so t must point to at least four.
    Bytes& tag(const char* t)
    {
        bytes_.insert(bytes_.end(), t, t + 4);
        return *this;
    }
    // Lowest byte first: 0x12345678 is stored as 78 56 34 12.
    Bytes& u32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i) {
            bytes_.push_back(static_cast<unsigned char>(v >> (8 * i)));
        }
        return *this;
    }
    Bytes& fill(size_t n, unsigned char b)
    {
        bytes_.insert(bytes_.end(), n, b);
        return *this;
    }
    // A stream holding the bytes.
    std::unique_ptr<MEMORY_STREAM> stream() const
    {
        // Each call builds a new stream, so reading starts at the first byte. With no bytes the
        // write is left out.
        auto s = std::make_unique<MEMORY_STREAM>(0);
        if (!bytes_.empty()) {
            s->write(bytes_.data(), static_cast<int>(bytes_.size()));
        }
        return s;
    }

private:
    std::vector<unsigned char> bytes_;
};

// setValues gets a bare pointer and no length, so the list must hold as many values as the type
// has: five for CCF, two for cut.
QUALITY_CODES* Record(int type, std::initializer_list<int32_t> values)
{
    QUALITY_CODES* r = MakeGradeRecord(type);
    r->setValues(values.begin());
    return r;
}

// A null record or one without values gives an empty vector, so a failed lookup shows as a
// mismatch instead of a null dereference.
std::vector<int32_t> ValuesOf(const QUALITY_CODES* r)
{
    return r && r->values() ? std::vector<int32_t>(r->values(), r->values() + r->count()) : std::vector<int32_t>{};
}

class ValueTableTest : public RegistryTest {
protected:
    // A model holding a CCF record keyed 11 and a cut record keyed 12.
    void fill(DIAMOND_PRICE& m)
    {
        // The key is one of the record's own values: the fifth for CCF, the second for cut.
        m.attachValue(Record(GRADE_RECORD_CCF, {4, 5, 6, 7, 11}));
        m.attachValue(Record(GRADE_RECORD_CUT, {3, 12}));
    }
    // A model with one value that a failed read must leave alone.
    void expectUnchanged(const CubeModel& m)
    {
        ASSERT_NE(m.valueTable(), nullptr);
        EXPECT_EQ(m.valueTable()->getCount(), 1);
        EXPECT_EQ(ValuesOf(m.findValue(99)), (std::vector<int32_t>{1, 99}));
    }
};

}  // namespace

TEST_F(ValueTableTest, RoundTripAndSize)
{
    CubeModel a;
    // An empty table still takes the four-byte tag and a four-byte count.
    EXPECT_EQ(a.valueTableSize(), 8);
    MEMORY_STREAM empty(0);
    a.writeValueTable(empty);
    ASSERT_EQ(empty.size(), 8u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(empty.data()), 4), "APD1");

    fill(a);
    // Each entry adds a type and a size, 8 bytes, and then 4 bytes per value: 20 for the five of
    // CCF, 8 for the two of cut, 52 in all.
    EXPECT_EQ(a.valueTableSize(), 8 + (8 + 20) + (8 + 8));
    MEMORY_STREAM s(0);
    a.writeValueTable(s);
    EXPECT_EQ(s.size(), static_cast<size_t>(a.valueTableSize()));

    CubeModel b;
    b.readValueTable(s);
    EXPECT_EQ(s.readPosition(), s.size());
    ASSERT_NE(b.valueTable(), nullptr);
    EXPECT_EQ(b.valueTable()->getCount(), 2);
    EXPECT_TRUE(b.findValue(11)->isType(GRADE_RECORD_CCF));
    EXPECT_EQ(ValuesOf(b.findValue(11)), (std::vector<int32_t>{4, 5, 6, 7, 11}));
    EXPECT_TRUE(b.findValue(12)->isType(GRADE_RECORD_CUT));
    EXPECT_EQ(ValuesOf(b.findValue(12)), (std::vector<int32_t>{3, 12}));
}

TEST_F(ValueTableTest, EveryRecordTypeRoundTrips)
{
    CubeModel a;
    // The key's place depends on the type: third value for text, fourth for linked, fifth for CCF,
    // second for cut. The linked key 0x10016 needs more than 16 bits and must come back whole.
    a.attachValue(Record(GRADE_RECORD_TEXT, {4, 4, 21, 2}));
    a.attachValue(Record(GRADE_RECORD_LINKED, {9, 9, 9, 0x10016}));
    a.attachValue(Record(GRADE_RECORD_CCF, {1, 2, 3, 4, 23}));
    a.attachValue(Record(GRADE_RECORD_CUT, {5, 24}));
    MEMORY_STREAM s(0);
    a.writeValueTable(s);
    CubeModel b;
    b.readValueTable(s);
    EXPECT_EQ(ValuesOf(b.findValue(21)), (std::vector<int32_t>{4, 4, 21, 2}));
    EXPECT_EQ(ValuesOf(b.findValue(0x10016)), (std::vector<int32_t>{9, 9, 9, 0x10016}));
    EXPECT_EQ(ValuesOf(b.findValue(23)), (std::vector<int32_t>{1, 2, 3, 4, 23}));
    EXPECT_EQ(ValuesOf(b.findValue(24)), (std::vector<int32_t>{5, 24}));
}

TEST_F(ValueTableTest, EntriesAreReadWithinTheirSize)
{
    // An unknown kind is passed over by its size; a value that needs less
    // than its size leaves the rest; the next entry is read all the same.
    auto s = Bytes()
                 .tag("APD1")
                 .u32(4)
                 .u32(9).u32(6).fill(6, 0xEE)
                 .u32(GRADE_RECORD_CUT).u32(12).u32(2).u32(31).u32(0xDDDDDDDD)
                 .u32(4).u32(0)
                 .u32(GRADE_RECORD_CUT).u32(8).u32(3).u32(32)
                 .u32(0x12345678)
                 .stream();
    CubeModel m;
    m.readValueTable(*s);
    // Of the four entries, kind 9 is skipped by its 6 bytes, the first cut uses 8 of its 12, kind
    // 4 with size 0 gives no value, and the last cut fits exactly. That leaves two values and the
    // four trailing bytes unread.
    EXPECT_EQ(s->readPosition(), s->size() - 4) << "what follows the record stays";
    ASSERT_NE(m.valueTable(), nullptr);
    EXPECT_EQ(m.valueTable()->getCount(), 2);
    EXPECT_EQ(ValuesOf(m.findValue(31)), (std::vector<int32_t>{2, 31}));
    EXPECT_EQ(ValuesOf(m.findValue(32)), (std::vector<int32_t>{3, 32}));
}

TEST_F(ValueTableTest, BadInputFailsAndLeavesTheValues)
{
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // Sizes are checked against both the data left and the type's need: a CCF value needs 20
    // bytes, so a size of 8 fails. An unknown kind must have its bytes too: kind 77 claims 10
    // where only 4 follow.
    const Case cases[] = {
        {"wrong tag", Bytes().tag("APD2").u32(0)},
        {"no count", Bytes().tag("APD1")},
        {"count beyond the entries", Bytes().tag("APD1").u32(2).u32(GRADE_RECORD_CUT).u32(8).u32(1).u32(2)},
        {"huge count", Bytes().tag("APD1").u32(0xFFFFFFFF)},
        {"size beyond the data", Bytes().tag("APD1").u32(1).u32(GRADE_RECORD_CUT).u32(0x7FFFFFF0).u32(1)},
        {"size above the int range", Bytes().tag("APD1").u32(1).u32(GRADE_RECORD_CUT).u32(0x80000000)},
        {"value longer than its size", Bytes().tag("APD1").u32(1).u32(GRADE_RECORD_CCF).u32(8).u32(1).u32(2)},
        {"short value of unknown kind", Bytes().tag("APD1").u32(1).u32(77).u32(10).u32(1)},
    };
    for (const Case& c : cases) {
        CubeModel m;
        // This value exposes a partial read. In the case with count 2, the first entry is complete
        // and keyed 2; attaching it before the second entry fails would raise the count to 2.
        m.attachValue(Record(GRADE_RECORD_CUT, {1, 99}));
        auto s = c.bytes.stream();
        EXPECT_THROW(m.readValueTable(*s), _ErrorState) << c.what;
        expectUnchanged(m);
    }
}

TEST_F(ValueTableTest, WithoutServicesNothingIsMadeButTheEntriesArePassed)
{
    CubeModel a;
    fill(a);
    MEMORY_STREAM s(0);
    a.writeValueTable(s);
    // A marker after the record: reading it back proves that the entries were passed over by their
    // exact sizes.
    WriteU32(s, 0xABCD);

    // Kept so that the services can be put back before the test ends.
    DIAMOND_SERVICES* services = InstalledDiamondServices();
    InstallDiamondServices(nullptr);
    CubeModel b;
    b.readValueTable(s);
    EXPECT_EQ(b.valueTable(), nullptr);
    EXPECT_EQ(ReadU32(s), 0xABCDu);
    b.attachValue(Record(GRADE_RECORD_CUT, {1, 5}));
    b.attachValue(Record(GRADE_RECORD_CUT, {2, 5}));  // replaced and freed without services
    InstallDiamondServices(services);
    EXPECT_EQ(ValuesOf(b.findValue(5)), (std::vector<int32_t>{2, 5}));
}

TEST_F(ValueTableTest, TaglessFormOverAnyTable)
{
    // Without the tag only the count remains, and a null table is sized as an empty one.
    EXPECT_EQ(ValueTableSize(nullptr), 4);
    CubeModel a;
    fill(a);
    EXPECT_EQ(ValueTableSize(a.valueTable()), 4 + 28 + 16);
    MEMORY_STREAM s(0);
    WriteValueTable(a.valueTable(), s);
    EXPECT_EQ(s.size(), 48u);

    // A value of the same key already in the table is replaced.
    HashTable* table = nullptr;
    // The table pointer starts null and is passed by address, so the table can be created on the
    // way. The value keyed 12 is put there to be replaced by the one from the stream.
    AttachValueToTable(Record(GRADE_RECORD_CUT, {8, 12}), &table);
    ReadValueTable(s, AttachValueToTable, &table);
    ASSERT_NE(table, nullptr);
    // Keys 11 and 12: the earlier {8, 12} gives way to {3, 12} instead of adding a third entry.
    EXPECT_EQ(table->getCount(), 2);
    EXPECT_EQ(ValuesOf(reinterpret_cast<QUALITY_CODES*>(table->lookup(12))), (std::vector<int32_t>{3, 12}));
    // The table holds the records as plain integers, so they are deleted one by one before the
    // table itself.
    table->forEach([](uintptr_t, uintptr_t value, void*) { delete reinterpret_cast<QUALITY_CODES*>(value); }, nullptr);
    delete table;

    // Nothing reaches the receiver from a broken list.
    auto broken = Bytes().u32(2).u32(GRADE_RECORD_CUT).u32(8).u32(1).u32(2).stream();
    int received = 0;
    EXPECT_THROW(ReadValueTable(
                     *broken, [](QUALITY_CODES* v, void* n) { ++*static_cast<int*>(n), delete v; }, &received),
                 _ErrorState);
    EXPECT_EQ(received, 0);
}

}  // namespace value_table_test
