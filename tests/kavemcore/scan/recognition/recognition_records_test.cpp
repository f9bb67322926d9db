// Recognition records from a stone: side counts and planes by facet class,
// the report words, profiles and finish letters, the settings written back
// into a stone bag, and refreshes of a record base through the stand-in library.
#include "../modules/QuellarSetup.h"
#include "ScopedProgramDir.h"
#include "TempFolder.h"
#include "TerminalText.h"

#include "Geometry/Body.h"
#include "Geometry/numeric/streams/StdioStream.h"
#include "document/ParameterBag.h"
#include "platform/Library.h"
#include "scan/recognition/QuellarBinding.h"
#include "scan/recognition/QuellarCall.h"
#include "scan/recognition/RecognitionRecords.h"
#include "scan/recognition/RecordBaseFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <iterator>
#include <string>
#include <vector>

namespace recognition_records_test {

// A body of sides only: one per class given, each with its own offset.
void AddSides(BODY& body, int facetClass, int n)
{
    for (int i = 0; i < n; ++i) {
        auto* side = new BODY_SIDE;
        // The class sits in the low byte, so the counts are right only if the sub-key is masked
        // off.
        side->key = facetClass | 0x100;  // a sub-key in the second byte
        // The offset names the side: the first of class 13 has d = -1300, and Offsets turns the
        // sign so that tests read 1300. All sides share one normal, so the offset is the only
        // thing that tells them apart.
        side->plane = PLANE(DEVORU(0, 0, 1), -(facetClass * 100 + i));
        body.sides.addLast(side);
    }
}

// The offsets in the order the record holds its planes, which makes both the choice and the order
// of planes visible.
std::vector<double> Offsets(const POLISHED_SUMMARY& record)
{
    std::vector<double> d;
    for (const PLANE& p : record.planes)
        d.push_back(-p.d);
    return d;
}

TEST(RecognitionRecords, PlanesGoByClassAndALargeGirdleIsLeftOut)
{
    // One girdle count on each side of the limit: 19 sides are written as planes, 25 are not.
    for (const int girdle : {25, 19}) {
        BODY body;
        // The classes are added out of order on purpose, so the order of the planes cannot come
        // from the list.
        AddSides(body, 8, girdle);
        AddSides(body, 6, 1);
        AddSides(body, 1, 2);
        AddSides(body, 7, 1);  // a culet: counted, no plane
        AddSides(body, 13, 1);
        AddSides(body, 3, 1);
        RecognitionBagPair bags;
        POLISHED_SUMMARY record;
        FillRecordFromStone(body, bags.stone, record);
        // Classes ascend, except that the girdle, class 8, comes after class 13. There is no 700,
        // as a culet gets no plane.
        std::vector<double> expected = {100, 101, 300, 600, 1300};
        if (girdle < 20)
            for (int i = 0; i < girdle; ++i)
                expected.push_back(800 + i);
        EXPECT_EQ(Offsets(record), expected) << girdle;
        // The count is complete even when the girdle's planes are left out.
        EXPECT_EQ(record.values[12].i, girdle);
        EXPECT_EQ(record.values[4].i, 2);
        EXPECT_EQ(record.values[5].i, 1);
        EXPECT_EQ(record.values[10].i, 1);
        EXPECT_EQ(record.values[11].i, 1);
        EXPECT_EQ(record.values[25].i, 1);
        // Word 15 counts the sides of class 0, of which this body has none; the next test gives it
        // two.
        EXPECT_EQ(record.values[15].i, 0);
    }
}

TEST(RecognitionRecords, WithoutAReportOnlyTheStoneWordsAreFilled)
{
    BODY body;
    AddSides(body, 0, 2);
    AddSides(body, 5, 3);
    PARAMETER_BAG stone;
    const int shape = 4, option = 3;
    stone.setValue(0, PROPERTY_INT, &shape);
    stone.setValue(21, PROPERTY_INT, &option);
    SetTolerance(stone, 1, 0.125);
    POLISHED_SUMMARY record;
    // The record is filled with old content first, to show that filling replaces it rather than
    // adding to it.
    record.values[16].f = 9;  // stale report words are cleared
    record.arrays[3] = {1, 2};
    record.facetClasses = {'C'};
    FillRecordFromStone(body, stone, record);
    EXPECT_EQ(record.valueCount, 42);
    EXPECT_EQ(record.values[0].i, 4);
    EXPECT_EQ(record.values[1].f, 0.125f);
    // The words are 32-bit floats, so the expected values must be float literals; the double 1e-6
    // would not compare equal.
    EXPECT_EQ(record.values[2].f, 1e-6f);  // the defaults of 26 and 25
    EXPECT_EQ(record.values[3].f, 0.01f);
    EXPECT_EQ(record.values[32].i, 3);
    EXPECT_EQ(record.values[23].i, RecognitionVariant(stone));
    EXPECT_EQ(record.values[15].i, 2);
    EXPECT_EQ(record.values[8].i, 3);
    // Compared as raw bits, which checks integer and float words alike.
    for (const int k : {16, 17, 18, 19, 21, 26, 27, 28, 29, 30, 31, 33})
        EXPECT_EQ(record.values[k].bits, 0u) << k;
    for (const std::vector<double>& a : record.arrays)
        EXPECT_TRUE(a.empty());
    EXPECT_TRUE(record.facetClasses.empty());
    // The stone bag holds no sample address, so the record has no model.
    EXPECT_EQ(record.model, nullptr);
}

// The value goes in by address, so its C++ type has to agree with the PROPERTY_ tag; the same
// holds for SetInt.
void SetDouble(PARAMETER_BAG& bag, int id, double v) { bag.setValue(id, PROPERTY_DOUBLE, &v); }
void SetInt(PARAMETER_BAG& bag, int id, int v) { bag.setValue(id, PROPERTY_INT, &v); }

void SetList(PARAMETER_BAG& bag, int id, std::vector<int32_t> codes)
{
    PARAMETER_ARRAY list;
    list.id = id;
    list.data = codes.data();
    list.count = static_cast<int32_t>(codes.size());
    // Lists are stored through one common redirect id; the parameter they are meant for travels in
    // list.id.
    ASSERT_EQ(bag.setValue(ARRAY_REDIRECT_ID, PROPERTY_POINTER, &list), 0);
}

TEST(RecognitionRecords, ReportFillsWordsLettersAndProfilesOfItsShapes)
{
    // Both shapes get the same report; only for shape 1 are the profile arrays filled.
    for (const int shape : {2, 1}) {
        // The report values go into one bag of the pair and the fill is given the other, so the
        // pair is what links them. A lone stone bag, as in the test before, has no report.
        RecognitionBagPair bags;
        SetInt(bags.report, 4531, shape);
        SetDouble(bags.report, 4088, 1.5);   // w16
        SetDouble(bags.report, 131, 0.25);   // w26
        SetDouble(bags.report, 4326, 0.75);  // w37
        SetInt(bags.report, 4540, 3);        // w38
        SetDouble(bags.report, 458, 2.5);    // array 1, element 1
        SetDouble(bags.report, 1136, -1);    // array 14, element 15
        // The letters of 4680 come first and those of 4679 follow: 1, 2, 0, 6, 7 gives C, W and
        // three zeros, then 5, 3, 4 gives S, P, H.
        SetList(bags.report, 4680, {1, 2, 0, 6, 7});
        SetList(bags.report, 4679, {5, 3, 4});
        BODY body;
        POLISHED_SUMMARY record;
        FillRecordFromStone(body, bags.stone, record);
        EXPECT_EQ(record.values[21].i, shape);
        EXPECT_EQ(record.values[16].f, 1.5f);
        EXPECT_EQ(record.values[26].f, 0.25f);
        EXPECT_EQ(record.values[37].f, 0.75f);
        EXPECT_EQ(record.values[38].i, 3);
        EXPECT_EQ(record.values[17].f, 0.0f);  // missing: 0
        // Codes 0, 6 and 7 give zero bytes that still count.
        EXPECT_EQ(record.facetClasses, (std::vector<uint8_t>{'C', 'W', 0, 0, 0, 'S', 'P', 'H'}));
        if (shape == 2) {
            for (const std::vector<double>& a : record.arrays)
                EXPECT_TRUE(a.empty());
            continue;
        }
        // Only element 1 was reported; the array still has its full length of 8, with zeros for
        // the missing values.
        const std::vector<double> first = {0, 2.5, 0, 0, 0, 0, 0, 0};
        EXPECT_EQ(record.arrays[0], first);
        // An ASSERT, because the next line indexes element 15.
        ASSERT_EQ(record.arrays[13].size(), 16u);
        EXPECT_EQ(record.arrays[13][15], -1);
        EXPECT_EQ(record.arrays[10].size(), 16u);
        EXPECT_EQ(record.arrays[9].size(), 8u);
    }
}

TEST(RecognitionRecords, RefillWritesWhatTheRecordHolds)
{
    POLISHED_SUMMARY record;
    record.values[0].i = 6;
    record.values[1].f = 0.25f;
    record.values[2].f = 0.5f;
    record.values[3].f = 0.75f;
    record.values[22].f = 0.125f;
    record.values[23].i = 3;
    record.values[32].i = 7;
    record.values[37].f = 0.0625f;
    int marker = 0;
    // The marker stands in for a model. Its address is only compared and must not be followed.
    record.model = reinterpret_cast<POLYHEDRON*>(&marker);

    // An old record of 20 words: three tolerances, variant 2, option 0.
    record.valueCount = 20;
    PARAMETER_BAG old;
    RefillStoneFromRecord(record, old);
    // Words 2 and 3 change places on the way: word 2 is tolerance kind 3 and word 3 is kind 2.
    EXPECT_EQ(GetTolerance(old, 1), 0.25);
    EXPECT_EQ(GetTolerance(old, 3), 0.5);
    EXPECT_EQ(GetTolerance(old, 2), 0.75);
    double unset = 0;
    // Parameters 23 and 36 come from words 22 and 37, which lie beyond the 20 words, so they stay
    // unset even though the record's fields hold numbers.
    EXPECT_FALSE(old.getDouble(23, &unset));
    EXPECT_FALSE(old.getDouble(36, &unset));
    int v = -1;
    ASSERT_TRUE(old.getInt(4, &v));
    // Word 23 holds 3, but it is outside a record of 20 words, so the fixed variant 2 is used; in
    // the same way option 0 is used instead of the 7 in word 32.
    EXPECT_EQ(v, 2);
    ASSERT_TRUE(old.getInt(21, &v));
    EXPECT_EQ(v, 0);
    ASSERT_TRUE(old.getInt(0, &v));
    EXPECT_EQ(v, 6);
    void* model = nullptr;
    ASSERT_TRUE(old.getAddress(PARAMETER_SAMPLE_MODEL, &model));
    EXPECT_EQ(model, &marker);

    // The same record with its full length: now the later words count.
    record.valueCount = 42;
    PARAMETER_BAG full;
    RefillStoneFromRecord(record, full);
    EXPECT_EQ(GetTolerance(full, 0), 0.125);
    EXPECT_EQ(GetTolerance(full, 5), 0.0625);
    ASSERT_TRUE(full.getInt(4, &v));
    EXPECT_EQ(v, 3);
    ASSERT_TRUE(full.getInt(21, &v));
    EXPECT_EQ(v, 7);
    record.values[23].i = 9;
    RefillStoneFromRecord(record, full);
    ASSERT_TRUE(full.getInt(4, &v));
    // The variant 9 is not accepted and becomes 0, replacing the 3 that the bag held from the call
    // before.
    EXPECT_EQ(v, 0);
}

// Read in binary mode, so the comparison is byte for byte; a file that cannot be opened gives an
// empty string.
std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Refreshes through the stand-in recognition library, which recognises a
// cube from any contours (or, set so, fails).
class RecognitionRecordRefresh : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearQuellarEntries();
        // Must follow the clearing, which would otherwise remove the entries again.
        RegisterQuellarExports();
        setup = LoadQuellarSetup();
        ASSERT_NE(setup, nullptr);
    }
    void TearDown() override
    {
        // The settings outlive the fixture, so a failing mode set by one test would also hit the
        // next.
        if (setup)
            *setup = QUELLAR_SETUP();
        ClearQuellarEntries();
        vt_test::TakeTerminalText();
    }
    // A member, so the program folder is already switched when SetUp loads the library.
    vt_test::ScopedProgramDir program{std::string(QUELLAR_TEST_ROOT) + "/quellar-program"};
    QUELLAR_SETUP* setup = nullptr;
    vt_test::TempFolder dir;
};

TEST_F(RecognitionRecordRefresh, FailedRefreshLeavesTheFile)
{
    const std::string path = dir.file("stone.rbs");
    STORED_PROJECTION_SET contours(1, PLANE(DEVORU(0, 0, 1), 0));
    const DEVORU2 points[3] = {DEVORU2(0, 0), DEVORU2(1, 1), DEVORU2(2, 0)};
    contours.setEntry(0, 0, 3, points);
    POLISHED_SUMMARY record;
    record.valueCount = 42;
    record.values[0].i = 1;
    ASSERT_TRUE(WriteRecordBase(path, &contours, record));
    const std::string before = FileBytes(path);
    setup->mode = QUELLAR_MODE_EMPTY;  // recognises nothing
    PARAMETER_BAG settings;
    EXPECT_FALSE(RefreshRecordBase(path, settings));
    // One call shows that the failure came from the recognition itself and not from reading the
    // file.
    EXPECT_EQ(setup->calls, 1);
    EXPECT_EQ(FileBytes(path), before);
    // Starts as a non-null address; what counts is the false below, which shows that the failed
    // refresh left no sample in the caller's bag.
    void* model = &settings;
    EXPECT_FALSE(settings.getAddress(PARAMETER_SAMPLE_MODEL, &model));
    // Without contours there is nothing to recompute.
    ASSERT_TRUE(WriteRecordBase(path, nullptr, record));
    const std::string bare = FileBytes(path);
    EXPECT_FALSE(RefreshRecordBase(path, settings));
    // Still one call: without contours the refresh stops before it reaches the library.
    EXPECT_EQ(setup->calls, 1);
    EXPECT_EQ(FileBytes(path), bare);
    EXPECT_FALSE(RefreshRecordBase(dir.file("missing.rbs"), settings));
}

TEST_F(RecognitionRecordRefresh, RecomputesTheRecordAndKeepsTheContours)
{
    const std::string path = dir.file("stone.rbs");
    STORED_PROJECTION_SET contours(4, PLANE(DEVORU(0, 0, 1), 0.5));
    const DEVORU2 arch[4] = {DEVORU2(-1, -0.5), DEVORU2(-1, 1), DEVORU2(1, 1), DEVORU2(1, -0.5)};
    for (int i = 0; i < 4; ++i)
        contours.setEntry(i, 0.75 * i, 4, arch);
    // One tag differs from the rest, so that lost or reordered tags would be noticed.
    contours.entries.data[2].tag = 4;
    POLISHED_SUMMARY stored;
    // 24 words include the variant in word 23 but end before the option in word 32.
    stored.valueCount = 24;
    stored.values[0].i = 1;
    stored.values[1].f = 0.02f;
    stored.values[23].i = 3;
    stored.planes = {PLANE(DEVORU(1, 0, 0), -7)};
    ASSERT_TRUE(WriteRecordBase(path, &contours, stored));
    RECORD_BASE_LAYOUT before;
    {
        // The inner braces close the file before the refresh rewrites it.
        STDIO_STREAM in(path.c_str(), "rb");
        ASSERT_TRUE(ReadRecordSet(in, before));
    }

    RecognitionBagPair bags;
    int marker = 0;
    // The caller's own sample address, which the refresh has to set aside and restore. It points
    // to an int, so it must not be used as a model.
    bags.stone.setAddress(PARAMETER_SAMPLE_MODEL, &marker);
    ASSERT_TRUE(RefreshRecordBase(path, bags.stone));
    EXPECT_EQ(setup->calls, 1);
    // The word was a float, so the tolerance is 0.02f widened to double, which is not the same
    // number as 0.02.
    EXPECT_EQ(GetTolerance(bags.stone, 1), static_cast<double>(0.02f));
    void* model = nullptr;
    ASSERT_TRUE(bags.stone.getAddress(PARAMETER_SAMPLE_MODEL, &model));
    EXPECT_EQ(model, &marker);  // put back as it was

    RecordBaseEntry entry;
    ASSERT_TRUE(ReadRecordBase(path, entry));
    const POLISHED_SUMMARY& fresh = *entry.record;
    // Stored with 24 words and rewritten at the full length of 42.
    EXPECT_EQ(fresh.valueCount, 42);
    EXPECT_EQ(fresh.values[0].i, 1);
    EXPECT_EQ(fresh.values[1].f, 0.02f);
    int sides = 0;
    // These are the count words of all classes. Their sum is checked, so the test does not depend
    // on which class the library gives each side.
    for (const int w : {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 24, 25})
        sides += fresh.values[w].i;
    EXPECT_EQ(sides, 6);  // the cube's sides, by class
    RECORD_BASE_LAYOUT after;
    {
        STDIO_STREAM in(path.c_str(), "rb");
        ASSERT_TRUE(ReadRecordSet(in, after));
    }
    // Compared in the stored layout, so the contours must come through unchanged and not just
    // nearly equal.
    EXPECT_EQ(after.contours, before.contours);
    EXPECT_EQ(after.tags, before.tags);
    EXPECT_EQ(entry.model, nullptr);  // the stored record had no model
}

}  // namespace recognition_records_test
