// Calculator-compatible records: the record array of typed values, the
// record scrambler, record framing and choice, ".tsm" images and the
// stored cutting reference.

#include "CuttingTestSupport.h"

#include "../../common/TempFolder.h"
#include "appraise/BuiltinCuttings.h"
#include "Diamond/CalculatorRecords.h"
#include "Diamond/CalculatorRecordConverter.h"
#include "Diamond/CutNotImplemented.h"
#include "document/MemoryStream.h"
#include "document/Project.h"
#include "Diamond/RecordArray.h"
#include "Diamond/UserDiamond/UserDiamond.h"
#include "Diamond/RecordBufferArray.h"
#include "Geometry/numeric/streams/RecordBytes.h"
#include "mainlib/EngineError.h"
#include "document/RecordScrambler.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace cuttest;

namespace {

using Bytes = std::vector<unsigned char>;

// Prints as 0BADC0DE-1111-2222-0102-030405060709, the uid spelled out in kGoneNotLoaded. The eight
// trailing bytes form the last two groups, so a change here must be repeated in that text.
GUID kUnknownId()
{
    return GUID{0x0BADC0DE, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 9}};
}

// ---------------------------------------------------------------------------
// Record array.

TEST(RecordArray, MapsAreIndependentAndRemovalTakesTheFirstHolder)
{
    // Id 7 is held twice, once as an int and once as a double, because each value type has its own
    // map.
    RECORD_ARRAY array;
    array.setInt(7, 1);
    array.setDouble(7, 2.5);
    int32_t i = 0;
    double d = 0;
    EXPECT_TRUE(array.getInt(7, &i));
    EXPECT_EQ(i, 1);
    EXPECT_TRUE(array.getDouble(7, &d));
    EXPECT_EQ(d, 2.5);
    // One call removes the id from one map only. The int goes first and the double survives until
    // the second call with the same id.
    array.removeIds({7});
    EXPECT_FALSE(array.getInt(7, &i));
    EXPECT_TRUE(array.getDouble(7, &d));
    array.removeIds({7});
    EXPECT_FALSE(array.getDouble(7, &d));

    array.setInt(7, 1);
    array.setDouble(7, 2.5);
    array.setString(8, "x");
    array.setDoubleArray(9, std::vector<double>{1, 2});
    // Listing 7 twice does not keep both holders. The int stays and the double is dropped, just as
    // if 7 were listed once.
    array.keepOnlyIds({7, 9, 7});
    EXPECT_TRUE(array.getInt(7, &i));
    EXPECT_FALSE(array.getDouble(7, &d));
    const char* text = nullptr;
    EXPECT_FALSE(array.getString(8, &text));
    std::vector<double> list;
    EXPECT_TRUE(array.getDoubleArray(9, list));
    EXPECT_EQ(list, (std::vector<double>{1, 2}));
    // Id 9 exists, but as a double array. The scaled read looks for a single double, so it reports
    // 0.
    EXPECT_EQ(GetScaledDouble(&array, &d, 9, 2.0), 0);
}

// An empty value still counts as stored. What a caller sees depends on the getter, so both forms
// of the array getter are checked.
TEST(RecordArray, EmptyValuesAndClear)
{
    RECORD_ARRAY array;
    array.setIntArray(4678, std::vector<int32_t>{});
    const int32_t* first = nullptr;
    int count = -1;
    // The pointer form has no element to point at and reports false for an empty array. The vector
    // form below succeeds and empties the vector it is given, dropping the 5.
    EXPECT_FALSE(array.getIntArray(4678, &first, &count));
    std::vector<int32_t> ints{5};
    EXPECT_TRUE(array.getIntArray(4678, ints));
    EXPECT_TRUE(ints.empty());
    // A negative count is refused with false instead of being taken as empty.
    EXPECT_FALSE(array.setIntArray(1, nullptr, -3));

    array.setString(3, "");
    const char* text = nullptr;
    ASSERT_TRUE(array.getString(3, &text));
    EXPECT_STREQ(text, "");
    array.setDouble(5, 1.5);
    double d = 0;
    // The stored 1.5 times the factor 2.0 gives 3.0, and the return value 1 says that the id was
    // found.
    EXPECT_EQ(GetScaledDouble(&array, &d, 5, 2.0), 1);
    EXPECT_EQ(d, 3.0);

    // One clear must empty the maps of all types, so the ids stored above are asked for again
    // through the getters of their own types.
    array.clear();
    std::string s;
    int32_t i = 0;
    std::vector<double> list;
    EXPECT_FALSE(array.getString(3, s));
    EXPECT_FALSE(array.getDouble(5, &d));
    EXPECT_FALSE(array.getInt(5, &i));
    EXPECT_FALSE(array.getIntArray(4678, ints));
    EXPECT_FALSE(array.getDoubleArray(4678, list));
    ReleaseRecordArray(nullptr);
    ReleaseRecordArray(MakeRecordArray());
}

// ---------------------------------------------------------------------------
// Scrambler.

TEST(RecordScrambler, ReadsBackWhatItWrote)
{
    // The pattern i * 7 is cut to a byte, so it wraps: i = 37 gives 259, stored as 3. With 300
    // bytes the data runs past one full cycle of 256.
    Bytes plain(300);
    for (size_t i = 0; i < plain.size(); ++i)
        plain[i] = static_cast<unsigned char>(i * 7);
    MEMORY_STREAM stream(16);
    {
        // The data goes in as 100 + 200 bytes and comes back as 1 + 299. The scrambler carries its
        // state from call to call, so the split must not affect the result.
        RecordScrambler out(stream);
        out.write(plain.data(), 100);
        out.write(plain.data() + 100, 200);
    }
    // Scrambling keeps the length: 300 bytes in, 300 bytes out, with no header or padding.
    ASSERT_EQ(stream.size(), plain.size());
    EXPECT_NE(Bytes(stream.data(), stream.data() + stream.size()), plain);

    RecordScrambler in(stream, static_cast<int64_t>(stream.size()));
    Bytes back(plain.size());
    in.read(back.data(), 1);
    in.read(back.data() + 1, 299);
    EXPECT_EQ(back, plain);

    // The chain: one changed byte changes every later scrambled byte.
    Bytes other = plain;
    // Flips the lowest bit of the first byte, 0 becoming 1, and leaves the other 299 bytes alone.
    // Differences from index 1 onward can therefore come only from the chaining.
    other[0] ^= 1;
    MEMORY_STREAM second(16);
    RecordScrambler(second).write(other.data(), static_cast<int>(other.size()));
    for (size_t i = 0; i < plain.size(); ++i)
        EXPECT_NE(second.data()[i], stream.data()[i]) << i;
}

// ---------------------------------------------------------------------------
// Records of models.

class RecordsTest : public RegistryTest {
protected:
    // The base set-up runs first, then the Brilliant is registered. Without that registration
    // FindCuttingByName would have no such cutting for the helper below.
    void SetUp() override
    {
        RegistryTest::SetUp();
        RegisterBrilliant();
    }
    // Gives the caller its own model of the registered cutting. Id 7 is the table, as a fraction
    // such as 0.58, and recalculate must follow the change so that the geometry fits the new
    // value.
    static std::unique_ptr<DIAMOND_PRICE> Brilliant(double table)
    {
        std::unique_ptr<DIAMOND_PRICE> model(FindCuttingByName("Brilliant"));
        model->setValueById(7, &table);
        model->recalculate();
        return model;
    }
    static double Table(DIAMOND_PRICE& model)
    {
        double t = 0;
        model.getValueById(7, &t);
        return t;
    }
};

// Lists the kinds in stored order, so a comparison with an expected list checks the order and the
// number of records as well as the kinds.
std::vector<int> Kinds(RECORD_BUFFER_ARRAY& records)
{
    std::vector<int> kinds;
    for (int i = 0; i < records.count(); ++i)
        kinds.push_back(records.record(i)->kind());
    return kinds;
}

TEST_F(RecordsTest, SelectionsOfTheBrilliantAndOfAUserCut)
{
    auto model = Brilliant(0.58);
    RECORD_BUFFER_ARRAY records;
    // Selection 1 writes four records, the identifier record (10001) last. That is why it is
    // fetched below as record 3.
    EXPECT_EQ(FindObjectsByFamily(&records, 1, model.get()), 4);
    EXPECT_EQ(Kinds(records), (std::vector<int>{10008, 10010, 10002, 10001}));
    // With a null writer nothing is stored and the call only counts the records it would write.
    // Selection 9 matches none and gives 0.
    EXPECT_EQ(FindObjectsByFamily(nullptr, 1, model.get()), 4);
    EXPECT_EQ(FindObjectsByFamily(nullptr, 2, model.get()), 1);
    EXPECT_EQ(FindObjectsByFamily(nullptr, 9, model.get()), 0);
    // An identifier record: the identifier, flags, the name, the payload.
    const CALCULATOR_RECORD* id = records.record(3);
    ASSERT_GE(id->length(), 28);
    const auto* bytes = static_cast<const unsigned char*>(id->data());
    EXPECT_EQ(LoadLE32(bytes), Brilliant2CuttingGuid.data1);
    // The 9 at byte 20 is the length of the name that starts at byte 24, so the name takes bytes
    // 24 to 32.
    EXPECT_EQ(LoadLE32(bytes + 20), 9u);
    EXPECT_EQ(std::string(bytes + 24, bytes + 33), "Brilliant");

    // A writer that stops after the first record: that record counts.
    struct First : ITessimorCompatibleRecordArray_Write {
        virtual ~First() = default;
        bool add(int, int, const void*) override { return false; }
    } first;
    // The same selection gives 4 with a writer that accepts everything. Here add returns false at
    // once, and the record just offered is still counted.
    EXPECT_EQ(FindObjectsByFamily(&first, 1, model.get()), 1);

    USERDIAMOND user;
    RECORD_BUFFER_ARRAY userRecords;
    // For a user cut selection 2 yields a record of kind 9985 instead of an identifier record. It
    // opens with the code 416, then the value 1, then the tag CUT1 at byte 8.
    FindObjectsByFamily(&userRecords, 2, &user);
    ASSERT_EQ(Kinds(userRecords), (std::vector<int>{9985}));
    const auto* code = static_cast<const unsigned char*>(userRecords.record(0)->data());
    EXPECT_EQ(LoadLE32(code), 416u);
    EXPECT_EQ(LoadLE32(code + 4), 1u);
    EXPECT_EQ(std::memcmp(code + 8, "CUT1", 4), 0);
}

TEST_F(RecordsTest, ScrambledAndPlainRecordsReadBackTheSameCut)
{
    auto model = Brilliant(0.58);
    // Selection 2 writes the plain record and selection 4 the scrambled one. The reader is not
    // told which it gets and must return the same cut from both.
    for (int selection : {2, 4}) {
        RECORD_BUFFER_ARRAY records;
        ASSERT_EQ(FindObjectsByFamily(&records, selection, model.get()), 1);
        std::unique_ptr<DIAMOND_PRICE> back(FindObjectOfCutTypes(&records));
        ASSERT_NE(back, nullptr) << selection;
        EXPECT_EQ(back->cutKind(), BRILLIANT2_KIND);
        EXPECT_NEAR(Table(*back), 0.58, 1e-15);
        EXPECT_TRUE(SameThreeDForm(*back, *model));
    }
    // The scrambled payload is not the plain one.
    RECORD_BUFFER_ARRAY plain;
    RECORD_BUFFER_ARRAY scrambled;
    FindObjectsByFamily(&plain, 2, model.get());
    FindObjectsByFamily(&scrambled, 4, model.get());
    // Equal lengths are required first: the scrambler keeps the size, and memcmp needs one length
    // that holds for both buffers.
    ASSERT_EQ(plain.record(0)->length(), scrambled.record(0)->length());
    EXPECT_NE(std::memcmp(plain.record(0)->data(), scrambled.record(0)->data(),
                          static_cast<size_t>(plain.record(0)->length())),
              0);
}

TEST_F(RecordsTest, IdentifierRecordIsPreferredAndBrokenRecordsAreSkipped)
{
    auto model = Brilliant(0.57);
    RECORD_BUFFER_ARRAY records;
    const unsigned char junk[] = {1, 2, 3};
    // Both junk records come before the good one, which FindObjectsByFamily appends to the same
    // array. A reader that gave up at the first unreadable record would return null here.
    records.add(9985, 3, junk);
    records.add(10001, 3, junk);  // a broken identifier record first
    FindObjectsByFamily(&records, 2, model.get());
    std::unique_ptr<DIAMOND_PRICE> back(FindObjectOfCutTypes(&records));
    ASSERT_NE(back, nullptr);
    EXPECT_NEAR(Table(*back), 0.57, 1e-15);

    RECORD_BUFFER_ARRAY none;
    none.add(10001, 3, junk);
    // A record with no data at all must be passed over like the three junk bytes, for the cut as
    // well as for the 3D form.
    none.add(10008, 0, nullptr);
    EXPECT_EQ(FindObjectOfCutTypes(&none), nullptr);
    EXPECT_EQ(ThreeDFormOfRecords(&none), nullptr);
}

TEST_F(RecordsTest, StoredThreeDFormIsRead)
{
    auto model = Brilliant(0.6);
    RECORD_BUFFER_ARRAY records;
    // Selections 6 and 7 add their 3D-form records to one array, and one polyhedron is read from
    // it, which the caller owns.
    FindObjectsByFamily(&records, 6, model.get());
    FindObjectsByFamily(&records, 7, model.get());
    std::unique_ptr<POLYHEDRON> form(ThreeDFormOfRecords(&records));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->sideCount, 122);
    EXPECT_TRUE(SameThreeDForm(*model, *form));
    auto other = Brilliant(0.55);
    // Tables of 0.55 and 0.6 are far enough apart for the comparison to fail, so the match above
    // is not just a comparison that accepts everything.
    EXPECT_FALSE(SameThreeDForm(*other, *form));
}

// A cube of edge 6 as the 3D form of a stone.
std::unique_ptr<DIAMOND_PRICE> Cube()
{
    // The placeholder class is used for its own simple shape, which has 8 vertices and 6 sides. Id
    // 1 is its size, and recalculate builds the shape at that size.
    auto cube = std::make_unique<CUT_NOT_IMPLEMENTED>();
    const double size = 6.0;
    cube->setValueById(1, &size);
    cube->recalculate();
    return cube;
}

// Turns a model into a user cut by way of its records: selection 6 writes the 3D form,
// ThreeDFormOfRecords reads it back and the converter builds a model from it. The model's
// parameters, such as the table, are not passed on.
std::unique_ptr<DIAMOND_PRICE> UserCutOf(DIAMOND_PRICE& model)
{
    RECORD_BUFFER_ARRAY forms;
    FindObjectsByFamily(&forms, 6, &model);
    CALCULATOR_RECORD_CONVERTER converter;
    return std::unique_ptr<DIAMOND_PRICE>(converter.formToModel(ThreeDFormOfRecords(&forms)));
}

// Measures a copy and not the model itself, since the stored geometry of a user cut is seen on its
// copy. Both sides of a mass comparison should go through here so that like is compared with like.
double ShownMass(DIAMOND_PRICE& model)
{
    std::unique_ptr<DIAMOND_PRICE> shown(model.cloneSelf());
    return shown->mass();
}

TEST_F(RecordsTest, ThreeDFormThatDiffersReplacesTheModelByTheUserCutOfTheForm)
{
    auto model = Brilliant(0.58);
    auto cube = Cube();
    RECORD_BUFFER_ARRAY records;
    // The identifier record describes a Brilliant while the form is a cube. The stored form wins:
    // the result belongs to the user cutting class and has the cube's 6 sides and mass.
    FindObjectsByFamily(&records, 2, model.get());
    FindObjectsByFamily(&records, 6, cube.get());
    std::unique_ptr<DIAMOND_PRICE> back(FindObjectOfCutTypes(&records));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(*back->originalCuttingGuid(), UserCuttingClassGuid);
    EXPECT_STREQ(back->cuttingName(), "Brilliant");  // the identifier record's name
    std::unique_ptr<DIAMOND_PRICE> shown(back->cloneSelf());
    EXPECT_EQ(shown->sideCount, 6);
    EXPECT_NEAR(shown->mass(), cube->mass(), 1e-9 * cube->mass());

    // Without a 3D-form kind among those wanted the form is not asked.
    RECORD_BUFFER_ARRAY formOnly;
    // A form alone is enough to build a user cut. There is no identifier record to take a name
    // from, so it is called Imported.
    FindObjectsByFamily(&formOnly, 7, cube.get());
    std::unique_ptr<DIAMOND_PRICE> fromForm(FindObjectOfCutTypes(&formOnly));
    ASSERT_NE(fromForm, nullptr);
    EXPECT_STREQ(fromForm->cuttingName(), "Imported");
}

TEST_F(RecordsTest, UserCutReadsBackFromKindCodeRecordsAndFiles)
{
    auto model = Brilliant(0.6);
    auto user = UserCutOf(*model);
    ASSERT_NE(user, nullptr);
    // The user cut is set up from the form, to within rounding.
    const double mass = ShownMass(*user);
    // Building the user cut from the form costs some rounding, hence 1e-6 here. The later round
    // trips store the user cut itself and are held to 1e-9.
    EXPECT_NEAR(mass, ShownMass(*model), 1e-6 * mass);
    for (int selection : {2, 4}) {
        RECORD_BUFFER_ARRAY records;
        ASSERT_EQ(FindObjectsByFamily(&records, selection, user.get()), 1) << selection;
        // The code 416 is readable in both selections, so the scrambled record leaves its first
        // four bytes plain.
        EXPECT_EQ(LoadLE32(static_cast<const unsigned char*>(records.record(0)->data())), 416u);
        std::unique_ptr<DIAMOND_PRICE> back(FindObjectOfCutTypes(&records));
        ASSERT_NE(back, nullptr) << selection;
        EXPECT_EQ(*back->originalCuttingGuid(), UserCuttingClassGuid);
        EXPECT_NEAR(ShownMass(*back), mass, 1e-9 * mass) << selection;
    }
    vt_test::TempFolder folder;
    const std::string path = folder.path() + "/user.tsm";
    ASSERT_TRUE(SaveDiamondObjects(user.get(), path.c_str(), nullptr));
    std::unique_ptr<DIAMOND_PRICE> loaded(LoadCutFile(path.c_str()));
    ASSERT_NE(loaded, nullptr);
    EXPECT_NEAR(ShownMass(*loaded), mass, 1e-9 * mass);

    // Another code, another tag or a cut-short polyhedron give nothing.
    RECORD_BUFFER_ARRAY records;
    FindObjectsByFamily(&records, 2, user.get());
    const auto* p = static_cast<const unsigned char*>(records.record(0)->data());
    // Copies the valid record, so that each case below starts from the same good bytes and spoils
    // one thing.
    const Bytes good(p, p + records.record(0)->length());
    struct Case {
        size_t at;
        unsigned char value;
        size_t length;
    };
    // 416 is stored as the bytes A0 01 00 00, so A1 at byte 0 makes the code 417. Byte 8 is the C
    // of CUT1. The third case writes back the A0 already there and only cuts the record to 40
    // bytes.
    for (const Case& c : {Case{0, 0xA1, good.size()}, Case{8, 'X', good.size()}, Case{0, 0xA0, 40}}) {
        Bytes bad = good;
        bad[c.at] = c.value;
        bad.resize(c.length);
        RECORD_BUFFER_ARRAY one;
        one.add(9985, static_cast<int>(bad.size()), bad.data());
        EXPECT_EQ(std::unique_ptr<DIAMOND_PRICE>(FindObjectOfCutTypes(&one)), nullptr) << c.at << " " << c.length;
    }
}

// ---------------------------------------------------------------------------
// Report parameters.

TEST_F(RecordsTest, ReportModelCarriesAReportTable)
{
    auto model = Brilliant(0.58);
    struct Case {
        int selection;
        bool imported;  // the user cut of the stored form, else a user diamond of the geometry
    };
    // Selection 1 includes the stored 3D form, so the report model is the user cut made from it.
    // Selection 2 has only the identifier record, and the geometry is put into a USERDIAMOND
    // instead.
    for (const Case& c : {Case{1, true}, Case{2, false}}) {
        RECORD_BUFFER_ARRAY records;
        FindObjectsByFamily(&records, c.selection, model.get());
        std::unique_ptr<DIAMOND_PRICE> report(ReadReportModel(&records));
        ASSERT_NE(report, nullptr) << c.selection;
        // A failed cast means the model is not a USERDIAMOND, which is the imported case. Both
        // sides of the comparison are therefore true or false together.
        EXPECT_EQ(dynamic_cast<USERDIAMOND*>(report.get()) == nullptr, c.imported) << c.selection;
        EXPECT_EQ(*report->originalCuttingGuid(), UserCuttingClassGuid);
        EXPECT_STREQ(report->cuttingName(), "Brilliant");
        // A non-null answer to this command shows that the model has an override table. The values
        // in it are not looked at here.
        EXPECT_NE(report->command(USER_COMMAND_OVERRIDES, nullptr, 0), nullptr) << c.selection;
        EXPECT_NEAR(ShownMass(*report), ShownMass(*model), 1e-6 * ShownMass(*model)) << c.selection;
    }
    RECORD_BUFFER_ARRAY none;
    EXPECT_EQ(ReadReportModel(&none), nullptr);
}

TEST_F(RecordsTest, ReportParametersWriteTheStoneBackAsAUserCut)
{
    auto model = Brilliant(0.58);
    RECORD_BUFFER_ARRAY records;
    FindObjectsByFamily(&records, 1, model.get());
    RECORD_BUFFER_ARRAY result;
    // Four records go in and a single user-cut record comes out. It must read back through the
    // usual reader with the same mass, within the rounding of the conversion.
    ASSERT_TRUE(CalculateParametersForReport(&result, &records, 0));
    ASSERT_EQ(Kinds(result), (std::vector<int>{9985}));
    EXPECT_EQ(LoadLE32(static_cast<const unsigned char*>(result.record(0)->data())), 416u);
    std::unique_ptr<DIAMOND_PRICE> back(FindObjectOfCutTypes(&result));
    ASSERT_NE(back, nullptr);
    EXPECT_NEAR(ShownMass(*back), ShownMass(*model), 1e-6 * ShownMass(*model));

    RECORD_BUFFER_ARRAY junk;
    const unsigned char bytes[] = {1, 2, 3};
    junk.add(10001, 3, bytes);
    RECORD_BUFFER_ARRAY nothing;
    // If no stone can be read, the call returns false and adds nothing to the result array.
    EXPECT_FALSE(CalculateParametersForReport(&nothing, &junk, 0));
    EXPECT_EQ(nothing.count(), 0);
}

// Measurements of ids first..last, each value.
void Measure(RECORD_ARRAY& measured, int first, int last, double value)
{
    for (int id = first; id <= last; ++id)
        measured.setDouble(id, value);
}

TEST(ReportValues, RoundedMeansOfTheMeasurementsAndNothingForMissingOnes)
{
    RECORD_ARRAY measured;
    PARAMETER_OVERRIDES table;
    // The value comes first and the id second. This entry is there so that the empty mask below
    // proves the table is cleared even when there are no measurements.
    table.set(0.5, 7);
    ReportValuesFromMeasurements(measured, table);
    EXPECT_EQ(table.mask, 0u);  // cleared, nothing set

    measured.setDouble(9, 6.0004);   // width 6.000 after rounding
    measured.setDouble(10, 6.0016);  // 6.002; w = 6.001
    // Each measurement is rounded before the mean: 3.4567 becomes 3.457, 34.46 becomes 34.5 and
    // 77.56 becomes 77.6.
    Measure(measured, 1145, 1148, 3.4567);
    Measure(measured, 545, 552, 34.46);
    Measure(measured, 121, 128, 40.84);
    Measure(measured, 789, 796, 50.04);
    Measure(measured, 437, 452, 77.56);
    Measure(measured, 1061, 1068, 0.0304);
    ReportValuesFromMeasurements(measured, table);
    constexpr double kDegree = 3.14159265358979323846 / 180.0;
    struct Case {
        int id;
        double expected;
    };
    // The table is 3.457 / 6.001, about 0.5761, and stays unrounded. Angles are kept in radians
    // and percentages as fractions, 50.04 giving 0.5. The girdle is 0.0304 / 6.001, about 0.00507,
    // and matches 0.005 this closely only because the quotient is rounded too.
    for (const Case& c : {Case{7, 4 * 3.457 / (4 * 6.001)}, Case{43, 34.5 * kDegree}, Case{4, 40.8 * kDegree},
                          Case{50, 0.5}, Case{178, 0.776}, Case{37, 0.005}}) {
        double v = 0;
        ASSERT_TRUE(table.get(&v, c.id)) << c.id;
        EXPECT_NEAR(v, c.expected, 1e-12) << c.id;
    }

    // One missing measurement drops its value only; no width drops the
    // table and the girdle.
    measured.removeIds({548, 10});
    ReportValuesFromMeasurements(measured, table);
    // A null target asks only whether the value is set.
    for (int id : {7, 43, 37})
        EXPECT_FALSE(table.get(nullptr, id)) << id;
    for (int id : {4, 50, 178})
        EXPECT_TRUE(table.get(nullptr, id)) << id;
}

// ---------------------------------------------------------------------------
// ".tsm" images.

// A "TITLE 02" image of the records, offsets moved by shift.
Bytes TitleImage(const std::vector<std::pair<int, Bytes>>& records, uint32_t shift = 0)
{
    // Reserves 16 bytes for the header and 16 for each directory entry, all zero at first. Three
    // records give 64 bytes, so the first payload starts at offset 64.
    Bytes image(16 * (records.size() + 1));
    std::memcpy(image.data(), "TITLE 02", 8);
    StoreLE32(image.data() + 8, static_cast<uint32_t>(records.size()));
    for (size_t i = 0; i < records.size(); ++i) {
        // The pointer is taken anew for each record because the insert below may move the buffer.
        // It must not be used after that insert.
        unsigned char* entry = image.data() + 16 * (i + 1);
        // The image's size before the payload is appended is the offset at which that payload will
        // start, so this line has to come before the insert.
        StoreLE32(entry, static_cast<uint32_t>(image.size()) + shift);
        StoreLE32(entry + 4, static_cast<uint32_t>(i + 1));
        StoreLE32(entry + 8, static_cast<uint32_t>(records[i].first));
        StoreLE32(entry + 12, static_cast<uint32_t>(records[i].second.size()));
        image.insert(image.end(), records[i].second.begin(), records[i].second.end());
    }
    return image;
}

TEST_F(RecordsTest, SavedFileLoadsTheSameCut)
{
    vt_test::TempFolder folder;
    const std::string path = folder.path() + "/stone.tsm";
    auto model = Brilliant(0.59);
    ASSERT_TRUE(SaveDiamondObjects(model.get(), path.c_str(), nullptr));
    std::unique_ptr<DIAMOND_PRICE> back(LoadCutFile(path.c_str()));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->cutKind(), BRILLIANT2_KIND);
    EXPECT_NEAR(Table(*back), 0.59, 1e-15);
    // A file that does not exist gives null, and a path whose folder does not exist makes the save
    // return false. Neither is reported by an exception.
    EXPECT_EQ(LoadCutFile((folder.path() + "/missing.tsm").c_str()), nullptr);
    EXPECT_FALSE(SaveDiamondObjects(model.get(), (folder.path() + "/no/such/folder/x.tsm").c_str(), nullptr));
}

TEST_F(RecordsTest, TitleImagesRebasedTruncatedOrForeign)
{
    auto model = Brilliant(0.61);
    RECORD_BUFFER_ARRAY records;
    FindObjectsByFamily(&records, 3, model.get());
    std::vector<std::pair<int, Bytes>> entries;
    for (int i = 0; i < records.count(); ++i) {
        const auto* p = static_cast<const unsigned char*>(records.record(i)->data());
        entries.emplace_back(records.record(i)->kind(), Bytes(p, p + records.record(i)->length()));
    }
    entries.emplace_back(0x0100, Bytes{});  // an empty entry does not count
    // The second round moves every offset by the same 100 bytes, while the payloads stay where
    // they are. Both records must still be found.
    for (uint32_t shift : {0u, 100u}) {
        const Bytes image = TitleImage(entries, shift);
        // The image has three directory entries, but the empty one is left out of the count, which
        // gives 2.
        EXPECT_EQ(ReadTitleRecords(nullptr, image.data(), static_cast<int64_t>(image.size())), 2) << shift;
        std::unique_ptr<DIAMOND_PRICE> back(LoadCutFromRecordBuffer(image.data(), static_cast<int64_t>(image.size())));
        ASSERT_NE(back, nullptr) << shift;
        EXPECT_NEAR(Table(*back), 0.61, 1e-15);
    }

    // A cut-short image reads nothing past its end: entries that reach
    // beyond it are left out, and with them the cut; when only the last
    // (identifier) record is cut off, the 3D form gives a user cut.
    const Bytes image = TitleImage(entries);
    // The directory ends at byte 64. The lengths stand for no data, a header one byte short, the
    // header alone, a cut in the middle of the second entry, and a full directory without payload.
    for (size_t n : {size_t(0), size_t(15), size_t(16), size_t(40), size_t(64)}) {
        std::unique_ptr<DIAMOND_PRICE> cut(LoadCutFromRecordBuffer(image.data(), static_cast<int64_t>(n)));
        EXPECT_EQ(cut, nullptr) << n;
    }
    // One byte less cuts into the identifier record, the last one with data. The 3D form before it
    // is still whole.
    std::unique_ptr<DIAMOND_PRICE> formOnly(LoadCutFromRecordBuffer(image.data(), static_cast<int64_t>(image.size() - 1)));
    ASSERT_NE(formOnly, nullptr);
    EXPECT_EQ(*formOnly->originalCuttingGuid(), UserCuttingClassGuid);
    Bytes foreign = image;
    foreign[7] = '1';
    EXPECT_EQ(ReadTitleRecords(nullptr, foreign.data(), static_cast<int64_t>(foreign.size())), 0);
    Bytes huge = image;
    // With this count, count + 1 wraps to 0 in 32 bits, so a directory size worked out in that
    // width would look tiny. The expected answer is no records.
    StoreLE32(huge.data() + 8, 0xFFFFFFFFu);
    EXPECT_EQ(ReadTitleRecords(nullptr, huge.data(), static_cast<int64_t>(huge.size())), 0);
    Bytes beyond = image;
    // Byte 16 starts the first entry and its length is at 12 within it. Offset 64 plus this length
    // is more than a signed 32-bit value can hold. Only this entry is dropped, the other record
    // still counts.
    StoreLE32(beyond.data() + 16 + 12, 0x7FFFFFF0u);  // the first entry reaches past the end
    EXPECT_EQ(ReadTitleRecords(nullptr, beyond.data(), static_cast<int64_t>(beyond.size())), 1);
}

// ---------------------------------------------------------------------------
// Stored cutting reference.

Bytes Reference(DIAMOND_PRICE& model)
{
    MEMORY_STREAM stream(256);
    WriteCutting(stream, &model);
    return Bytes(stream.data(), stream.data() + stream.size());
}

// Reads a model from stored bytes. If asked, it also reports how many bytes were left unread,
// where 0 means the reader stopped exactly at the end of the record.
std::unique_ptr<DIAMOND_PRICE> ReadReference(const Bytes& bytes, size_t* left = nullptr)
{
    MEMORY_STREAM stream(bytes.size());
    stream.write(bytes.data(), static_cast<int>(bytes.size()));
    std::unique_ptr<DIAMOND_PRICE> model(ReadCutting(stream));
    if (left)
        *left = stream.size() - stream.readPosition();
    return model;
}

TEST_F(RecordsTest, ReferenceSizeAndRoundTripWithTheCuttingRegistered)
{
    auto model = Brilliant(0.585);
    MEMORY_STREAM sizing(16);
    const Bytes bytes = Reference(*model);
    // The size announced in advance must equal the number of bytes written, or a caller that
    // stores the size ahead of the record would mislead its reader.
    EXPECT_EQ(static_cast<int>(bytes.size()), CuttingRecordSize(sizing, model.get()));
    EXPECT_EQ(LoadLE32(bytes.data()), (5u << 16) + 0x3256);
    Printed printed;
    // Starts at 1 so that the 0 expected below has to come from the read.
    size_t left = 1;
    auto back = ReadReference(bytes, &left);
    EXPECT_EQ(left, 0u);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->cutKind(), BRILLIANT2_KIND);
    EXPECT_NEAR(Table(*back), 0.585, 1e-15);
    EXPECT_EQ(printed.text(), "");
}

// In a save pass a model's record is sized as often as asked and written
// once: the sizes and the bytes are those made outside a pass, model by
// model, and a model changed after its pass writes its new record.
TEST_F(RecordsTest, ASavePassSizesAndWritesTheSameRecordsAsWithoutOne)
{
    std::vector<std::unique_ptr<DIAMOND_PRICE>> models;
    std::vector<Bytes> plain;
    for (double table : {0.53, 0.56, 0.585, 0.61}) {
        models.push_back(Brilliant(table));
        // The reference bytes are made before any pass is open, so they cannot have come from a
        // record kept by one.
        plain.push_back(Reference(*models.back()));
    }
    {
        // The pass lasts as long as this object. Its number is nonzero inside the block and back
        // to 0 after it.
        const SAVE_PASS pass;
        EXPECT_NE(CurrentSavePass(), 0u);
        MEMORY_STREAM sizing(16);
        // Two rounds over all four models make each size be asked again after the other models
        // were sized, which would show a record kept for the wrong model.
        for (int round = 0; round < 2; ++round)
            for (size_t i = 0; i < models.size(); ++i)
                EXPECT_EQ(CuttingRecordSize(sizing, models[i].get()), static_cast<int>(plain[i].size())) << i;
        for (size_t i = 0; i < models.size(); ++i)
            EXPECT_EQ(Reference(*models[i]), plain[i]) << i;
    }
    EXPECT_EQ(CurrentSavePass(), 0u);
    double wider = 0.64;
    models[0]->setValueById(7, &wider);
    const Bytes changed = Reference(*models[0]);
    EXPECT_NE(changed, plain[0]);
    // The second pass must size and write the record with table 0.64. A record left over from the
    // first pass would still hold 0.53.
    const SAVE_PASS next;
    MEMORY_STREAM sizing(16);
    EXPECT_EQ(CuttingRecordSize(sizing, models[0].get()), static_cast<int>(changed.size()));
    EXPECT_EQ(Reference(*models[0]), changed);
}

TEST_F(RecordsTest, OnlyTheOriginalClassRegistered)
{
    Run(CopyCuttingCommand, {"CopyCutting", "Brilliant", "Copy", "12345678-1234-1234-1234-123456789ABC"});
    std::unique_ptr<DIAMOND_PRICE> copy(FindCuttingByName("Copy"));
    ASSERT_NE(copy, nullptr);
    const double table = 0.6;
    copy->setValueById(7, &table);
    // The reference has to be taken while the copy is still registered. It is read only after the
    // copy is gone, when just the Brilliant it was made from can be found.
    const Bytes bytes = Reference(*copy);
    Run(RemoveCuttingCommand, {"RemoveCutting", "Copy"});
    ASSERT_EQ(FindCuttingByName("Copy"), nullptr);

    Printed printed;
    auto back = ReadReference(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->cutKind(), BRILLIANT2_KIND);
    // The class comes from the Brilliant, while the name and the identifier are still those stored
    // for the removed copy.
    EXPECT_STREQ(back->cuttingName(), "Copy");
    EXPECT_EQ(*back->cuttingGuid(), ParseCuttingId("12345678-1234-1234-1234-123456789ABC"));
    EXPECT_NEAR(Table(*back), 0.6, 1e-15);
    EXPECT_EQ(printed.text(), "");
}

// The reference with the records in place of its 3D forms.
Bytes WithForms(const Bytes& bytes, RECORD_BUFFER_ARRAY& records)
{
    Bytes forms(4);
    StoreLE32(forms.data(), static_cast<uint32_t>(records.count()));
    for (int i = 0; i < records.count(); ++i) {
        const CALCULATOR_RECORD* r = records.record(i);
        unsigned char head[8];
        StoreLE32(head, static_cast<uint32_t>(r->kind()));
        StoreLE32(head + 4, static_cast<uint32_t>(r->length()));
        forms.insert(forms.end(), head, head + 8);
        const auto* p = static_cast<const unsigned char*>(r->data());
        forms.insert(forms.end(), p, p + r->length());
    }
    // The old section's size is read from the original bytes, since it is needed to find where the
    // remaining sections begin.
    const uint32_t formBytes = LoadLE32(bytes.data() + 4);
    Bytes out(bytes.begin(), bytes.begin() + 24);
    StoreLE32(out.data() + 4, static_cast<uint32_t>(forms.size()));
    out.insert(out.end(), forms.begin(), forms.end());
    // Everything after the old forms is copied unchanged. Had the old section 500 bytes, the copy
    // would resume at byte 524.
    out.insert(out.end(), bytes.begin() + 24 + formBytes, bytes.end());
    return out;
}

// An empty forms section is not zero bytes long: its count of 0 remains, so its size becomes 4.
Bytes WithoutForms(const Bytes& bytes)
{
    RECORD_BUFFER_ARRAY none;
    return WithForms(bytes, none);
}

constexpr const char* kGoneNotLoaded =
    "Cutting 'Gone' with uid={0BADC0DE-1111-2222-0102-030405060709} and original "
    "uid={FE6BC6E6-1C29-11D4-8C66-00105A711E33} could not be loaded.\nSource module 'gone.so' required.\n";

// Prepares the reference of a cutting that is no longer registered when the tests read it. The
// model it was made from stays at hand as the standard for comparison.
class UnknownCutting : public RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        original.reset(new OtherBrilliant(kUnknownId(), "Gone"));
        const double table = 0.6;
        original->setValueById(7, &table);
        original->recalculate();
        // The registry gets an object of its own, so emptying it below leaves the fixture's model
        // alive.
        EXPECT_NE(RegisterCutting(new OtherBrilliant(kUnknownId(), "Gone"), "Gone", "Gone", "gone.so", 0), nullptr);
        // Written while the cutting is registered, since the module name gone.so is given only in
        // the registration and must reach the stored record.
        bytes = Reference(*original);
        // This removes the Brilliant as well, so a reader can fall back neither on the cutting
        // itself nor on the class it was made from.
        DestroyAllCuttings();
    }
    std::unique_ptr<DIAMOND_PRICE> original;
    Bytes bytes;
};

TEST_F(UnknownCutting, WithAThreeDFormBecomesTheUserCutOfIt)
{
    Printed printed;
    auto back = ReadReference(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(IsCutNotImplemented(back.get()));
    // The messages are compared whole and in order: first what could not be loaded, then that the
    // form is used in its place.
    EXPECT_EQ(printed.text(), std::string(kGoneNotLoaded) + "Restore cutting only per 3D-form.\n");
    EXPECT_EQ(*back->originalCuttingGuid(), UserCuttingClassGuid);
    // Only the class changes to the user cutting. The stored identifier and name are kept, so the
    // cutting can still be recognised later.
    EXPECT_EQ(*back->cuttingGuid(), kUnknownId());
    EXPECT_STREQ(back->cuttingName(), "Gone");
    // Its copy shows the stored geometry.
    std::unique_ptr<DIAMOND_PRICE> shown(back->cloneSelf());
    std::unique_ptr<DIAMOND_PRICE> stored(original->cloneSelf());
    EXPECT_NEAR(shown->mass(), stored->mass(), 1e-6 * stored->mass());
}

// Saved three times while its cutting is missing, the stand-in keeps the
// stored record; with the cutting back it is that cutting again.
TEST_F(UnknownCutting, SavesWhileMissingKeepTheRecordAndTheCuttingComesBack)
{
    for (const Bytes& record : {bytes, WithoutForms(bytes)}) {
        Bytes saved = record;
        for (int save = 0; save < 3; ++save) {
            auto back = ReadReference(saved);
            ASSERT_NE(back, nullptr);
            MEMORY_STREAM size(16);
            EXPECT_EQ(CuttingRecordSize(size, back.get()), static_cast<int>(saved.size()));
            // Through a copy, as a saved figure holds one.
            std::unique_ptr<DIAMOND_PRICE> copy(back->cloneSelf());
            const Bytes again = Reference(*copy);
            // Compared with the first record and not with the previous save, so that small changes
            // cannot build up over the three rounds.
            EXPECT_EQ(again, record) << "save " << save;
            // The last eight bytes of a GUID are a plain byte array, so they can be searched for
            // without regard to byte order. Inside this loop the name hides the fixture's model,
            // which is used again further down.
            const Bytes original(Brilliant2CuttingGuid.data4, Brilliant2CuttingGuid.data4 + 8);
            EXPECT_NE(std::search(again.begin(), again.end(), original.begin(), original.end()), again.end());
            saved = again;
        }
        ASSERT_NE(RegisterCutting(new OtherBrilliant(kUnknownId(), "Gone"), "Gone", "Gone", "gone.so", 0), nullptr);
        Printed printed;
        auto back = ReadReference(saved);
        ASSERT_NE(dynamic_cast<OtherBrilliant*>(back.get()), nullptr) << printed.text();
        EXPECT_EQ(printed.text(), "");
        std::unique_ptr<DIAMOND_PRICE> shown(back->cloneSelf());
        std::unique_ptr<DIAMOND_PRICE> stored(original->cloneSelf());
        // Without this check two empty shapes would pass the vertex loop without a single
        // comparison.
        ASSERT_GT(stored->vertexCount, 0);
        ASSERT_EQ(shown->vertexCount, stored->vertexCount);
        for (int i = 0; i < shown->vertexCount; ++i) {
            const DEVORU d = shown->vertices[i] - stored->vertices[i];
            // The operator | is the scalar product, so this is the distance between the two
            // vertices.
            EXPECT_LE(std::sqrt(d | d), 1e-12) << i;
        }
        // Once the real cutting is back the model writes itself, and no kept record may remain to
        // stand in for it.
        EXPECT_EQ(back->keptReference(), nullptr);
        // Empties the registry again, so that the second record also starts with its cutting
        // missing.
        DestroyAllCuttings();
    }
}

// A stand-in that was changed writes itself.
TEST_F(UnknownCutting, AChangedStandInWritesItself)
{
    auto back = ReadReference(bytes);
    ASSERT_NE(back, nullptr);
    // The identifier stays the same and only the name changes. That alone must stop the kept
    // record from being written.
    back->setCutting(*back->cuttingGuid(), "Renamed");
    EXPECT_NE(Reference(*back), bytes);
    auto larger = ReadReference(bytes);
    const double size = larger->size() * 1.5;
    larger->setValueById(1, &size);
    larger->recalculate();
    EXPECT_NE(Reference(*larger), bytes);
}

TEST_F(UnknownCutting, WithoutAThreeDFormBecomesThePlaceholderWithWhatWasStored)
{
    Printed printed;
    auto back = ReadReference(WithoutForms(bytes));
    ASSERT_TRUE(IsCutNotImplemented(back.get()));
    // The cast relies on the assertion just before it, which ends the test if the model is of
    // another class.
    auto* placeholder = static_cast<CUT_NOT_IMPLEMENTED*>(back.get());
    EXPECT_EQ(placeholder->storedModule, "gone.so");
    EXPECT_EQ(placeholder->storedName, "Gone");
    EXPECT_EQ(placeholder->storedId, kUnknownId());
    EXPECT_EQ(placeholder->storedOriginalId, Brilliant2CuttingGuid);
    // These are the corners of the placeholder's own cube, since no geometry was stored that could
    // be shown.
    EXPECT_EQ(placeholder->vertexCount, 8);
    EXPECT_EQ(printed.text(), kGoneNotLoaded);
}

TEST_F(RecordsTest, TwoSectionReferenceResolvesByIdentifierAlone)
{
    auto model = Brilliant(0.62);
    MEMORY_STREAM stream(256);
    // Each part is preceded by a 16-byte GUID and a 4-byte length, which makes the 20 bytes added
    // to both sizes.
    const int sizes[2] = {model->getCutSize(stream) + 20, model->sectionsSize(stream) + 20};
    stream.writeSectionSizes(2, sizes);
    // The parts follow in the reverse order of the array: first the one sized by sizes[1], then
    // the cut sized by sizes[0]. Neither GUID block carries a name or a module, so the identifier
    // has to suffice.
    WriteCuttingGuid(stream, Brilliant2CuttingGuid);
    WriteU32(stream, static_cast<uint32_t>(sizes[1] - 20));
    model->writeSections(stream);
    WriteCuttingGuid(stream, Brilliant2CuttingGuid);
    WriteU32(stream, static_cast<uint32_t>(sizes[0] - 20));
    model->writeCut(stream);
    Printed printed;
    std::unique_ptr<DIAMOND_PRICE> back(ReadCutting(stream));
    EXPECT_EQ(back->cutKind(), BRILLIANT2_KIND);
    EXPECT_NEAR(Table(*back), 0.62, 1e-15);
    EXPECT_EQ(printed.text(), "");
}

TEST_F(RecordsTest, CountsOrLengthsPastTheirSectionsAreTheStreamError)
{
    auto model = Brilliant(0.6);
    const Bytes bytes = Reference(*model);
    // Section 5 starts after the 24-byte header: its record count, then the
    // first record's kind and length. Its size is the header's first.
    struct Case {
        size_t at;
        uint32_t value;
        uint32_t sectionSize = 0;  // 0: as written
    };
    // The last: a length the section's size has room for, past the data.
    for (const Case& c : {Case{24, 1000000u}, Case{32, 0x7FFFFFFFu}, Case{32, 0x7FFFFF00u, 0x7FFFFFF0u}}) {
        Bytes bad = bytes;
        StoreLE32(bad.data() + c.at, c.value);
        if (c.sectionSize)
            StoreLE32(bad.data() + 4, c.sectionSize);
        // The error is caught by hand because its code is checked too. If nothing is thrown,
        // ADD_FAILURE reports the case.
        try {
            ReadReference(bad);
            ADD_FAILURE() << c.at;
        } catch (const _ErrorState& error) {
            EXPECT_EQ(error.code, 0x100300u);
        }
    }
    // Three bytes do not even fill the first 4-byte word, and 30 bytes end inside the first
    // record's kind. The other two end halfway through and one byte before the end.
    for (size_t n : {size_t(3), size_t(30), bytes.size() / 2, bytes.size() - 1}) {
        EXPECT_ANY_THROW(ReadReference(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(n)))) << n;
    }
}

TEST_F(RecordsTest, RegisteredCuttingWhoseThreeDFormDiffersGivesWayToTheStoredForm)
{
    auto model = Brilliant(0.59);
    auto cube = Cube();
    RECORD_BUFFER_ARRAY cubeForm;
    FindObjectsByFamily(&cubeForm, 7, cube.get());
    Printed printed;
    // The reference names a registered Brilliant but carries the form of a cube. The cutting is
    // found, its form does not match, and the stored form takes over.
    auto back = ReadReference(WithForms(Reference(*model), cubeForm));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(printed.text(), "Change cutting due to different 3D-form.\n");
    EXPECT_EQ(*back->originalCuttingGuid(), UserCuttingClassGuid);
    // The identifier and name stay those of the Brilliant, although class and geometry now come
    // from the stored cube.
    EXPECT_EQ(*back->cuttingGuid(), Brilliant2CuttingGuid);
    EXPECT_STREQ(back->cuttingName(), "Brilliant");
    EXPECT_NEAR(ShownMass(*back), cube->mass(), 1e-9 * cube->mass());
}

TEST_F(RecordsTest, StoredUserCutReadsBackThroughTheImportTemplate)
{
    // The import placeholder is registered before the read, and with it in place a stored user cut
    // comes back without any message.
    ASSERT_NE(RegisterImportedCuttingPlaceholder(), nullptr);
    auto model = Brilliant(0.6);
    auto user = UserCutOf(*model);
    ASSERT_NE(user, nullptr);
    const double mass = ShownMass(*user);
    Printed printed;
    auto back = ReadReference(Reference(*user));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(printed.text(), "");
    EXPECT_EQ(*back->originalCuttingGuid(), UserCuttingClassGuid);
    EXPECT_NEAR(ShownMass(*back), mass, 1e-9 * mass);
}

}  // namespace
