// The optimiser parameter tables over a parameter source, the export's
// source over the marking settings, and GA_PARAMETER.

#include "document/MeasuredArray.h"
#include "document/MemoryStream.h"
#include "document/OptimiserExchange.h"
#include "document/OptimiserParameterTables.h"
#include "document/PropertySet.h"
#include "document/RecordScrambler.h"
#include "glue_vc/Print.h"
#include "mainlib/EngineError.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace parameter_tables_test {

using Bytes = std::vector<unsigned char>;

// Checks the sectioned record that carries optimiser parameters between a parameter source and a
// stream. The first word holds the section count in its upper half and a tag in its lower half;
// the section sizes and then the section data follow, newest section first and section 1 last.
// Written and Read take a source to bytes and back, while WithSections and SectionOne build older,
// newer or damaged records from them. MapSource is the plain source that remembers what it is
// given; the later tests use the source that gathers its values from the marking settings, wrapped
// in GA_PARAMETER.
uint32_t U32(const Bytes& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

void PutU32(Bytes& b, uint32_t v)
{
    // Low byte first, matching U32, whatever the byte order of the host.
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

void PutF64(Bytes& b, double v)
{
    uint64_t u = 0;
    std::memcpy(&u, &v, 8);
    // The low word goes first, so the eight bytes together are little-endian as well.
    PutU32(b, static_cast<uint32_t>(u));
    PutU32(b, static_cast<uint32_t>(u >> 32));
}

// A parameter set that keeps what it is given and counts the handing-on.
class MapSource : public PARAMETER_SOURCE {
public:
    std::map<int, double> doubles;
    std::map<int, int32_t> ints;
    std::map<int, std::string> strings;
    std::map<int, std::vector<double>> doubleArrays;
    std::map<int, std::vector<int32_t>> intArrays;
    std::map<int, int> doubleSets;  // setDouble calls per id

    // The pointer handed out points into the map's own vector, so it holds only until that array
    // is set again or removed.
    bool getDoubleArray(int id, int* count, const double** values) override
    {
        auto it = doubleArrays.find(id);
        if (it == doubleArrays.end())
            return false;
        *count = static_cast<int>(it->second.size());
        *values = it->second.data();
        return true;
    }
    bool getIntArray(int id, int* count, const int32_t** values) override
    {
        auto it = intArrays.find(id);
        if (it == intArrays.end())
            return false;
        *count = static_cast<int>(it->second.size());
        *values = it->second.data();
        return true;
    }
    bool getString(int id, const char** text) override
    {
        auto it = strings.find(id);
        if (it == strings.end())
            return false;
        *text = it->second.c_str();
        return true;
    }
    bool getDouble(int id, double* value) override
    {
        auto it = doubles.find(id);
        if (it == doubles.end())
            return false;
        *value = it->second;
        return true;
    }
    bool getInt(int id, int32_t* value) override
    {
        auto it = ints.find(id);
        if (it == ints.end())
            return false;
        *value = it->second;
        return true;
    }
    // Assigning copies the n values, so the reader may reuse its buffer; n of 0 leaves an entry
    // that is present but empty.
    void setDoubleArray(int id, const double* v, int n) override { doubleArrays[id].assign(v, v + n); }
    void setIntArray(int id, const int32_t* v, int n) override { intArrays[id].assign(v, v + n); }
    // The text must not be null, since it is assigned to a std::string.
    void setString(int id, const char* text) override { strings[id] = text; }
    void setDouble(int id, double v) override
    {
        doubles[id] = v;
        // The map alone cannot show that an id was set twice with the same value; this count can.
        ++doubleSets[id];
    }
    void setInt(int id, int32_t v) override { ints[id] = v; }

    bool operator==(const MapSource& o) const
    {
        // doubleSets is left out on purpose: a set filled directly has no counts, while one that
        // was read back does.
        return doubles == o.doubles && ints == o.ints && strings == o.strings && doubleArrays == o.doubleArrays &&
               intArrays == o.intArrays;
    }
};

Bytes Written(PARAMETER_SOURCE& source)
{
    // The 64 is only a starting size; even the empty record is 1016 bytes long.
    MEMORY_STREAM out(64);
    OptimiserParameterTables::write(source, out);
    return Bytes(out.data(), out.data() + out.size());
}

void Read(PARAMETER_SOURCE& target, const Bytes& bytes)
{
    // Each call gets a fresh stream, so reading starts at the first byte.
    MEMORY_STREAM in(bytes.size() + 1);
    in.write(bytes.data(), static_cast<int>(bytes.size()));
    OptimiserParameterTables::read(target, in);
}

// A set with values of every kind and group, the ids taken from the
// lists: first and last positions, a range id and the ids of the two
// overlapping ranges.
MapSource Filled()
{
    MapSource s;
    s.doubles = {{5, 0.5},       {4089, 1.25},  {4094, -2},   {556, 3},     {4125, 4},   {4167, 5},
                 {22, 6},        {25, 7},       {1035, 8},    {813, 9},     {1, 10},     {4544, 11},
                 {4168, 12},     {909, 13},     {1195, 14},   {2447, 15},   {937, 16},   {2471, 17},
                 {4270, 18},     {4294, 19},    {26, 20},     {4507, 21}};
    s.ints = {{4527, -1}, {4536, 77}};
    // The empty text of 4699 counts as a present value and has to come back as one.
    s.strings = {{4699, ""}, {4704, std::string(200, 'x')}, {4701, "stone"}};
    s.doubleArrays = {{4562, {1, 2, 3}}, {4597, {4}}, {4652, {5, 6}}, {4668, {7}}};
    s.intArrays = {{4671, {1, -2}}, {4697, {3}}};
    return s;
}

// The record cut down to n sections (n <= stored) or grown by newer ones.
Bytes WithSections(const Bytes& record, int n, const Bytes& newer = {})
{
    // A first word of 0x000D3256 means 13 stored sections.
    const int stored = static_cast<int>(U32(record, 0) >> 16);
    std::vector<uint32_t> sizes;  // newest first
    for (int i = 0; i < stored; ++i)
        sizes.push_back(U32(record, 4 + 4 * i));
    // Offset of the first data byte, after the first word and one size word per section.
    size_t data = 4 + 4 * static_cast<size_t>(stored);
    Bytes out;
    PutU32(out, (static_cast<uint32_t>(n) << 16) | 0x3256);
    // Above zero only when n exceeds the stored count; the steps below then put that many extra
    // sections in front and keep every old one.
    const int grown = n > stored ? n - stored : 0;
    for (int i = 0; i < grown; ++i)
        PutU32(out, static_cast<uint32_t>(newer.size()));
    // Sizes are newest first, so cutting 13 sections to 5 skips entries 0 to 7 and keeps 8 to 12,
    // which are sections 5 to 1.
    for (int i = grown ? 0 : stored - n; i < stored; ++i)
        PutU32(out, sizes[i]);
    for (int i = 0; i < grown; ++i)
        out.insert(out.end(), newer.begin(), newer.end());
    // The data of the dropped sections stands first, so the start moves on by their sizes and the
    // kept data is copied in one piece.
    for (int i = 0; i < stored - n && !grown; ++i)
        data += sizes[i];
    out.insert(out.end(), record.begin() + static_cast<long>(data), record.end());
    return out;
}

TEST(ParameterTables, EmptySetWritesMasksOnlyAndSizeAgrees)
{
    MapSource empty;
    const Bytes record = Written(empty);
    // Header 56; 13 plain groups of a lone mask; 8 range groups with their
    // full range mask and a zero id mask per range (219 ranges).
    EXPECT_EQ(record.size(), 56u + 13 * 4 + 8 * 4 + 219 * 4);
    EXPECT_EQ(OptimiserParameterTables::size(empty), static_cast<int>(record.size()));
    EXPECT_EQ(U32(record, 0), (13u << 16) + 0x3256);
    // The size word of section s lies at 4 + 4 * (13 - s): section 13 at 4, section 11 at 12 and
    // section 1 at 52.
    EXPECT_EQ(U32(record, 4), 4u);             // section 13: one mask
    EXPECT_EQ(U32(record, 12), 4u + 8 * 4);    // section 11: 8 ranges
    // Section 11 begins after the 56 header bytes and the lone masks of sections 13 and 12. Its
    // range mask is full although no id is set.
    EXPECT_EQ(U32(record, 56 + 4 + 4), 0xFFu);  // its range mask
    // Four plain masks, two range groups of 31 ranges each and one array mask make 16 + 256 + 4 =
    // 276 bytes.
    EXPECT_EQ(U32(record, 52), 4u * 4 + 2 * (4 + 31 * 4) + 4);  // section 1
}

TEST(ParameterTables, EveryKindReadsBackAndSizeAgrees)
{
    MapSource source = Filled();
    source.doubles[99999] = 1;  // in no list: not stored
    const Bytes record = Written(source);
    EXPECT_EQ(OptimiserParameterTables::size(source), static_cast<int>(record.size()));
    MapSource back;
    Read(back, record);
    // The unlisted id was never stored, so it must leave the source before the two sets can
    // compare equal.
    source.doubles.erase(99999);
    EXPECT_TRUE(back == source);
    EXPECT_EQ(back.strings[4699], "");
    EXPECT_EQ(back.strings[4704].size(), 200u);
    // 4265..4285 lie in two ranges: set twice; 4294 only in the first.
    EXPECT_EQ(back.doubleSets[4270], 2);
    EXPECT_EQ(back.doubleSets[4294], 1);
}

TEST(ParameterTables, OlderRecordsRestoreTheirSectionsAndNewerOnesSkipTheRest)
{
    MapSource filled = Filled();
    const Bytes record = Written(filled);
    MapSource five;
    // Set beforehand to show that reading leaves ids of absent sections as they are and does not
    // reset them.
    five.doubles[909] = -5;  // section 6: untouched by a 5-section record
    Read(five, WithSections(record, 5));
    EXPECT_EQ(five.doubles[909], -5);
    EXPECT_EQ(five.doubles.count(1), 0u);      // section 10
    EXPECT_EQ(five.doubleArrays.count(4652), 0u);  // section 12
    EXPECT_EQ(five.doubles[4168], 12);         // section 5
    EXPECT_EQ(five.strings[4701], "stone");    // section 3
    EXPECT_EQ(five.doubles[22], 6);            // section 1

    MapSource fifteen;
    const Bytes junk = {1, 2, 3, 4, 5, 6, 7};
    // Sections 14 and 15 each hold these seven bytes. Seven is no multiple of a word, so the
    // reader has to step over them by their stored size.
    Read(fifteen, WithSections(record, 15, junk));
    EXPECT_TRUE(fifteen == Filled());
}

// Section 1 alone, written by hand: T1a with the given mask and values,
// T1b-T1d empty, R1 with its first range's id mask and values, R2 and DA1
// empty.
Bytes SectionOne(int sections, uint32_t t1aMask, const std::vector<double>& t1a, uint32_t firstRangeIds,
                 const std::vector<double>& firstRange)
{
    Bytes data;
    PutU32(data, t1aMask);
    for (double v : t1a)
        PutF64(data, v);
    for (int i = 0; i < 3; ++i)
        PutU32(data, 0);
    // Bit 0 alone is set, so just one id mask follows; ranges whose bit is clear have no mask of
    // their own in the data.
    PutU32(data, 1);  // R1: only the first range
    PutU32(data, firstRangeIds);
    for (double v : firstRange)
        PutF64(data, v);
    PutU32(data, 0);  // R2
    PutU32(data, 0);  // DA1
    Bytes out;
    PutU32(out, (static_cast<uint32_t>(sections) << 16) | 0x3256);
    // Sections above 1 get size 0, and their sizes stand before that of section 1 to keep the
    // newest-first order.
    for (int i = sections; i >= 2; --i)
        PutU32(out, 0);
    PutU32(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

TEST(ParameterTables, RetiredAndUnknownPositionsAreReadAndDropped)
{
    // T1a bit 8 is a retired position, bit 10 id 129, bit 31 past the list.
    MapSource s;
    // The three values go to bits 8, 10 and 31 in turn. Had the reader not consumed 8.5 for the
    // retired position, id 129 would get it instead of 10.5.
    Read(s, SectionOne(1, (1u << 8) | (1u << 10) | (1u << 31), {8.5, 10.5, 31.5}, 0, {}));
    EXPECT_EQ(s.doubles.size(), 1u);
    EXPECT_EQ(s.doubles[129], 10.5);
    // count() is used because indexing the map would insert the very id being looked for.
    EXPECT_EQ(s.doubles.count(PARAMETER_ID_RETIRED), 0u);
}

TEST(ParameterTables, OnlyTenSectionRecordsHoldEightIdsInTheirFirstRange)
{
    struct Case {
        int sections;
        size_t restored;  // of ids 22..29
    };
    // Sections 2 and up are empty: their groups would be short, so a
    // record of more sections than 1 is built from the empty record.
    for (const Case& c : {Case{1, 4}, Case{9, 4}, Case{10, 8}, Case{11, 4}}) {
        // Section counts 9 and 11 stand on either side of 10, so the wider first range has to
        // depend on exactly 10 and not on a limit.
        Bytes record;
        if (c.sections == 1) {
            record = SectionOne(1, 0, {}, 0xFF, {22, 23, 24, 25, 26, 27, 28, 29});
        } else {
            MapSource empty;
            const Bytes full = WithSections(Written(empty), c.sections);
            const Bytes one = SectionOne(1, 0, {}, 0xFF, {22, 23, 24, 25, 26, 27, 28, 29});
            // Section 1's size is the last size word: with 10 sections it lies at 4 + 36 = 40.
            const uint32_t oneSize = U32(full, 4 + 4 * (c.sections - 1));
            // Replace section 1's data (the tail) and its size word.
            record.assign(full.begin(), full.end() - oneSize);
            // The first 8 bytes of one are its own header, the first word and a single size word;
            // only the 96 data bytes after them are wanted.
            record.insert(record.end(), one.begin() + 8, one.end());
            const uint32_t newSize = static_cast<uint32_t>(one.size() - 8);
            for (int i = 0; i < 4; ++i)
                record[4 + 4 * (c.sections - 1) + i] = static_cast<unsigned char>(newSize >> (8 * i));
        }
        MapSource s;
        Read(s, record);
        size_t restored = 0;
        for (int id = 22; id <= 29; ++id) {
            if (s.doubles.count(id)) {
                // Each value equals its id, so a value that landed under the wrong id would show.
                EXPECT_EQ(s.doubles[id], id) << c.sections;
                ++restored;
            }
        }
        EXPECT_EQ(restored, c.restored) << c.sections;
    }
}

TEST(ParameterTables, BadTagReadsNothingAndShortInputThrows)
{
    MapSource s;
    s.doubles[5] = 1;
    MapSource filled = Filled();
    const Bytes record = Written(filled);
    Bytes wrong = record;
    // Changes the lowest byte of the tag from 0x56 to 0x57. The section count stays right, so the
    // tag alone makes the reader turn the record down, without throwing.
    wrong[0] ^= 0x01;
    Read(s, wrong);
    EXPECT_EQ(s.doubles.size(), 1u);
    EXPECT_EQ(s.doubles[5], 1);

    const Bytes cut(record.begin(), record.end() - 3);
    MapSource t;
    EXPECT_THROW(Read(t, cut), _ErrorState);

    // A huge array count fails at the end of the data, not in allocating.
    Bytes huge;
    PutU32(huge, (1u << 16) | 0x3256);
    PutU32(huge, 36);
    for (int i = 0; i < 6; ++i)
        PutU32(huge, 0);  // T1a-T1d, R1, R2
    PutU32(huge, 1);      // DA1: its first id
    // The count promises far more doubles than the single one that follows.
    PutU32(huge, 0x7FFFFFFF);
    PutF64(huge, 1.0);
    MapSource u;
    EXPECT_THROW(Read(u, huge), _ErrorState);
    // The throw comes before the array is handed to the source, so no partly filled entry remains.
    EXPECT_TRUE(u.doubleArrays.empty());
}

// ---------------------------------------------------------------------------
// The export's source and GA_PARAMETER.

std::string gPrinted;
int CapturePrint(const char* format, ...)
{
    char line[256];
    va_list args;
    va_start(args, format);
    // A line over 255 characters is cut in the buffer, yet n is still its full length, as printf
    // would return.
    const int n = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    gPrinted += line;
    return n;
}

// The second settings object: typed values of a property set, and the
// measured arrays.
class ScanValues : public PROPERTY_SET {
public:
    std::vector<double> profile{1.5, 2.5};
    std::vector<int32_t> codes{7, 8, 9};
    // Answers array requests from the member vectors and leaves everything else to the property
    // set. The request carries the array id in and the pointer and count out; the pointers hold
    // while the vectors are unchanged.
    int getValue(int id, int type, void* out) override
    {
        if (id == MEASURED_ARRAY_REQUEST && type == MEASURED_ARRAY_TYPE) {
            auto* request = static_cast<MEASURED_ARRAY*>(out);
            if (request->arrayId == 4562) {
                request->elements = profile.data();
                request->count = static_cast<int32_t>(profile.size());
                return 0;
            }
            if (request->arrayId == 4678) {
                request->elements = codes.data();
                request->count = static_cast<int32_t>(codes.size());
                return 0;
            }
            // An unknown array id ends here with 1, the answer for no value, and is not passed on
            // to the property set.
            return 1;
        }
        return PROPERTY_SET::getValue(id, type, out);
    }
};

class MarkingSource : public ::testing::Test {
protected:
    void SetUp() override
    {
        scan_.addDouble(9, "d", 3, 2.75);
        scan_.addInt(4527, "i", 41);
        // The cast selects the CALLBACK_LIST base, so whoever takes the pointer out again has to
        // treat it as that type.
        settings_.addPointer(15, "second", static_cast<CALLBACK_LIST*>(&scan_));
        settings_.addText(29, "t1", "first");
        settings_.addText(31, "t3", "third");
        // The text is global and would otherwise still hold the output of an earlier test.
        gPrinted.clear();
        SetPrintFunction(&CapturePrint);
    }
    void TearDown() override { SetPrintFunction(nullptr); }

    // Declared before settings_ and so destroyed after it, because settings_ holds a pointer to
    // this object.
    ScanValues scan_;
    PROPERTY_SET settings_;
};

TEST_F(MarkingSource, GathersFromBothSettingsAndTheExport)
{
    GA_PARAMETER parameter(std::make_unique<MARKING_PARAMETER_SOURCE>(&settings_, "Stone 7", "ID-12"));
    EXPECT_EQ(parameter.getType(), GA_PARAMETER_TYPE);
    MEMORY_STREAM out(64);
    parameter.write(out);
    EXPECT_EQ(parameter.getSize(out), static_cast<int>(out.size()));
    MapSource back;
    // The plain parameter adds nothing around the record, so the table reader can take its output
    // directly.
    OptimiserParameterTables::read(back, out);
    EXPECT_EQ(back.doubles, (std::map<int, double>{{9, 2.75}}));
    EXPECT_EQ(back.ints, (std::map<int, int32_t>{{4527, 41}}));
    // Texts 29 and 31 of the settings come out as 4699 and 4701; the two constructor texts become
    // 4702 and 4703.
    EXPECT_EQ(back.strings, (std::map<int, std::string>{
                                {4699, "first"}, {4701, "third"}, {4702, "Stone 7"}, {4703, "ID-12"}}));
    EXPECT_EQ(back.doubleArrays, (std::map<int, std::vector<double>>{{4562, {1.5, 2.5}}}));
    EXPECT_EQ(back.intArrays, (std::map<int, std::vector<int32_t>>{{4678, {7, 8, 9}}}));

    // Reading into the export's source keeps nothing and prints traces.
    MEMORY_STREAM again(out.size() + 1);
    again.write(out.data(), static_cast<int>(out.size()));
    parameter.read(again);
    EXPECT_NE(gPrinted.find("Set double value 9: 2.750\n"), std::string::npos);
    EXPECT_NE(gPrinted.find("Set integer value 4527: 41\n"), std::string::npos);
    EXPECT_NE(gPrinted.find("Set double array value 4562 (2 pieces)\n"), std::string::npos);
    EXPECT_NE(gPrinted.find("Set integer array value 4678 (3 pieces)\n"), std::string::npos);
}

TEST_F(MarkingSource, WithoutSecondSettingsOnlyTheTextsAreGiven)
{
    PROPERTY_SET plain;
    MARKING_PARAMETER_SOURCE source(&plain, nullptr, nullptr);
    double d = 0;
    int32_t i = 0;
    int count = 0;
    const double* values = nullptr;
    // Starts as a real text so that the null found at the end is known to have been written by
    // getString.
    const char* text = "unset";
    EXPECT_FALSE(source.getDouble(9, &d));
    EXPECT_FALSE(source.getInt(4527, &i));
    EXPECT_FALSE(source.getDoubleArray(4562, &count, &values));
    EXPECT_FALSE(source.getString(4699, &text));
    EXPECT_FALSE(source.getString(4704, &text));
    ASSERT_TRUE(source.getString(4703, &text));
    EXPECT_EQ(text, nullptr);  // no stone id: stored as length 0
}

TEST_F(MarkingSource, EncodedParameterKeepsTheLengthAndUnscramblesToThePlainRecord)
{
    GA_PARAMETER plain(std::make_unique<MARKING_PARAMETER_SOURCE>(&settings_, "S", "I"));
    GA_PARAMETER encoded(std::make_unique<MARKING_PARAMETER_SOURCE>(&settings_, "S", "I"), true);
    MEMORY_STREAM a(64);
    MEMORY_STREAM b(64);
    plain.write(a);
    encoded.write(b);
    ASSERT_EQ(a.size(), b.size());
    // Scrambling changes bytes but not their number, so one size calculation serves both forms.
    EXPECT_EQ(encoded.getSize(b), static_cast<int>(b.size()));
    const Bytes plainBytes(a.data(), a.data() + a.size());
    EXPECT_NE(Bytes(b.data(), b.data() + b.size()), plainBytes);
    Bytes unscrambled(b.size());
    // The scrambler is told how long the record is, then reads the whole of it back in plain form.
    RecordScrambler reader(b, static_cast<int64_t>(b.size()));
    reader.read(unscrambled.data(), static_cast<int>(unscrambled.size()));
    EXPECT_EQ(unscrambled, plainBytes);

    // Without a source nothing is stored.
    GA_PARAMETER none;
    MEMORY_STREAM c(8);
    none.write(c);
    EXPECT_EQ(none.getSize(c), 0);
    EXPECT_EQ(c.size(), 0u);
}

}  // namespace parameter_tables_test
