/*
 * Checks the common behaviour of a diamond model through a cube: values by id, mass, price,
 * grades, attached records, saving and commands. A size goes in through setValue, and recalculate
 * then derives volume, mass, rounded mass and price; where a test sets the mass by hand,
 * invalidate does the last two steps. Price and grades come from the model's own price source or,
 * without one, from the current appraiser. A TestAppraiser registers itself when constructed, so
 * the place of its declaration decides which calls can see it.
 */
#include "../Diamond/DiamondTestSupport.h"

#include "document/MemoryStream.h"
#include "Geometry/QualityCodes.h"
#include "appraise/GradeRecords.h"
#include "mainlib/HashTable.h"
#include "mainlib/Workspace.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace diamond_price_test {

using namespace dtest;

namespace {

class DiamondPriceTest : public RegistryTest {};

std::unique_ptr<QUALITY_CODES> Record(int type, std::initializer_list<int32_t> values)
{
    std::unique_ptr<QUALITY_CODES> r(MakeGradeRecord(type));
    // setValues gets a bare pointer and no count, so the list must hold as many values as the
    // record type reads. The tests pass five for GRADE_RECORD_CCF and two for GRADE_RECORD_CUT,
    // with the key last.
    r->setValues(values.begin());
    return r;
}

}  // namespace

TEST_F(DiamondPriceTest, FreshModelHasTheDefaults)
{
    CubeModel m;
    EXPECT_EQ(m.size(), 6.0);
    EXPECT_EQ(m.firstGrade(), 3);
    EXPECT_EQ(m.secondGrade(), 3);
    EXPECT_EQ(m.priceGroup(), 0);
    EXPECT_EQ(m.mass(), 0.0);
    EXPECT_EQ(m.roundedMass(), 0.0);
    EXPECT_EQ(m.price(), 0.0);
    EXPECT_EQ(m.cuttingName(), nullptr);
    EXPECT_EQ(*m.cuttingGuid(), GUID{});
    EXPECT_EQ(*m.originalCuttingGuid(), GUID{});
    EXPECT_EQ(m.valueTable(), nullptr);

    // View formats are numbered from 1. That leaves 0 free for findViewFormat to mean "not found",
    // and the name lookup gives null for 0 and for numbers past the count.
    EXPECT_EQ(m.viewFormatCount(), 2);
    EXPECT_STREQ(m.viewFormatName(1), "Standard");
    EXPECT_STREQ(m.viewFormatName(2), "Full");
    EXPECT_EQ(m.viewFormatName(0), nullptr);
    EXPECT_EQ(m.viewFormatName(3), nullptr);
    int w = 0;
    int h = 0;
    EXPECT_EQ(m.viewFormatSize(&w, &h, 1), 1);
    EXPECT_EQ(w, 288);
    EXPECT_EQ(h, 256);
    EXPECT_EQ(m.viewFormatSize(&w, &h, 2), 1);
    EXPECT_EQ(w, 320);
    // An unknown format returns 0 and leaves the outputs alone, so w still holds 320 from the call
    // before.
    EXPECT_EQ(m.viewFormatSize(&w, &h, 3), 0);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(m.findViewFormat("Full"), 2);
    EXPECT_EQ(m.findViewFormat("full"), 0);
    EXPECT_EQ(m.findViewFormat(nullptr), 0);
}

TEST_F(DiamondPriceTest, OwnViewFormats)
{
    static const VIEW_FORMAT formats[] = {{"Top", 100, 50}, {"Side", 60, 40}, {"Pav", 10, 20}};
    CubeModel m;
    // The model's own table replaces the two default formats and is not added to them; "Pav" is
    // therefore number 3.
    m.setViewFormats(formats, 3);
    EXPECT_EQ(m.viewFormatCount(), 3);
    EXPECT_EQ(m.findViewFormat("Pav"), 3);
    EXPECT_STREQ(m.viewFormatName(3), "Pav");
    EXPECT_EQ(m.viewFormatName(4), nullptr);
}

TEST_F(DiamondPriceTest, RoundedMassAndInvalidation)
{
    // The mass is cut to hundredths, but the last 0.0015 below a hundredth counts as reaching it:
    // 0.9985 gives 1.00, while 0.9984 and 0.996 give 0.99.
    struct Case {
        double mass;
        double rounded;
    };
    // Below 0.0085 ct no hundredth is reached: the exact mass is kept.
    const Case cases[] = {{0.9984, 0.99}, {0.9986, 1.00}, {0.9985, 1.00}, {0.996, 0.99}, {1.5, 1.5},
                          {0, 0},         {0.0085, 0.01}, {0.0084, 0.0084}, {0.003, 0.003}};
    for (const Case& c : cases) {
        CubeModel m;
        m.setMassForTest(c.mass);
        m.invalidate("all");
        EXPECT_EQ(m.roundedMass(), 0.0) << "lower-case text changes nothing";
        // "Price" does not refresh the rounded mass; that takes "Mass" or "All".
        m.invalidate("Price");
        EXPECT_EQ(m.roundedMass(), 0.0);
        m.invalidate("Mass");
        EXPECT_DOUBLE_EQ(m.roundedMass(), c.rounded) << c.mass;
        // Null is accepted and leaves the rounded mass as it is.
        m.invalidate(nullptr);
        EXPECT_DOUBLE_EQ(m.roundedMass(), c.rounded);
    }
}

TEST_F(DiamondPriceTest, InvalidatePricesThroughThePriceSource)
{
    CubeModel m;
    m.setMassForTest(0.9985);
    m.invalidate("Mass");
    m.invalidate("Price");
    EXPECT_EQ(m.price(), 0.0) << "no appraiser: no price update";

    // The price uses the rounded mass: 0.9985 ct counts as 1.00 at 1000 per carat, giving 1000 and
    // not 998.5. Likewise 0.996 ct below is priced as 0.99.
    TestAppraiser appraiser("Test");
    m.invalidate("Price");
    EXPECT_DOUBLE_EQ(m.price(), 1000.0);
    m.setMassForTest(0.996);
    m.invalidate("All");
    EXPECT_DOUBLE_EQ(m.roundedMass(), 0.99);
    EXPECT_DOUBLE_EQ(m.price(), 990.0);
    // A stone lighter than the first hundredth is priced by its weight.
    m.setMassForTest(0.005);
    m.invalidate("All");
    EXPECT_GT(m.price(), 0.0);
}

TEST_F(DiamondPriceTest, RecalculatedCubeIsWeighedAndPricedByTheCurrentAppraiser)
{
    ASSERT_NE(InstalledDiamondServices(), nullptr);
    TestAppraiser first("First", 100.0);
    TestAppraiser current("Current", 2000.0);
    // The appraiser constructed last is the current one.
    ASSERT_EQ(CurrentDiamondAppraiser(), &current);

    CubeModel m;
    const double size = 10.0;
    ASSERT_EQ(m.setValue(1, &size), 1);
    m.recalculate();
    EXPECT_EQ(m.initVertexCalls, 1);
    EXPECT_NEAR(m.volume(), 1000.0, 1e-9);
    // A cube of side 10 has 1000 cubic mm, or 17.5762 ct at the default density. That is cut to
    // 17.57, and 17.57 * 2000 = 35140; the other appraiser's 100 per carat gives 1757 further
    // down.
    EXPECT_NEAR(m.mass(), 17.5762, 1e-9);
    EXPECT_DOUBLE_EQ(m.roundedMass(), 17.57);
    EXPECT_DOUBLE_EQ(m.price(), 35140.0);
    EXPECT_EQ(m.priceSource(), &current);

    // The model's own source wins over the default one.
    m.setPriceSource(&first);
    m.invalidate("Price");
    EXPECT_DOUBLE_EQ(m.price(), 1757.0);
}

TEST_F(DiamondPriceTest, DensityComesFromTheSettings)
{
    const double density = 2.0;
    // The setting is held as a pointer to a local variable, so it must be reset before the test
    // ends. The reset stands before the check, so a failing check cannot skip it.
    SetDensitySource(&density);
    CubeModel m;
    const double size = 10.0;
    m.setValue(1, &size);
    m.recalculate();
    SetDensitySource(nullptr);
    // One cubic cm at density 2.0 weighs 2 g, which is 10 ct.
    EXPECT_NEAR(m.mass(), 10.0, 1e-9);
}

TEST_F(DiamondPriceTest, ScaleGoesThroughTheSizeParameter)
{
    CubeModel m;
    // scale() also recalculates, exactly once: size 6 becomes 3 and the volume 27 without a call
    // to recalculate().
    m.scale(0.5);
    EXPECT_DOUBLE_EQ(m.size(), 3.0);
    EXPECT_NEAR(m.volume(), 27.0, 1e-9);
    EXPECT_EQ(m.initVertexCalls, 1);
}

TEST_F(DiamondPriceTest, SetPriceSourceTakesTheGradesLessOne)
{
    TestAppraiser current("Current");
    current.colour = 5;
    current.clarity = 7;
    CubeModel m;
    // With null the grades are taken from the current appraiser, each less one: 5 gives 4 and 7
    // gives 6.
    EXPECT_EQ(m.setPriceSource(nullptr), 1);
    EXPECT_EQ(m.firstGrade(), 4);
    EXPECT_EQ(m.secondGrade(), 6);

    TestAppraiser own("Own");
    own.colour = 2;
    own.clarityAnswered = 0;
    // The return value reflects only the clarity query. Even with 0 the new source is stored and
    // the colour grade, 2 less one, is taken over.
    EXPECT_EQ(m.setPriceSource(&own), 0) << "the second query's result";
    EXPECT_EQ(m.firstGrade(), 1);
    EXPECT_EQ(m.secondGrade(), 6) << "unanswered axis keeps its grade";
    EXPECT_EQ(m.priceSource(), &own);
}

TEST_F(DiamondPriceTest, SetPriceSourceWithoutAnyAppraiserChangesNoGrade)
{
    CubeModel m;
    EXPECT_EQ(m.setPriceSource(nullptr), 0);
    EXPECT_EQ(m.firstGrade(), 3);
    EXPECT_EQ(m.secondGrade(), 3);
    EXPECT_EQ(m.priceSource(), nullptr);
}

TEST_F(DiamondPriceTest, AppraisalValueIsTheGradeTable)
{
    CubeModel m;
    EXPECT_EQ(m.appraisalValue(), nullptr);
    TestAppraiser diamond("Diamond");
    EXPECT_EQ(m.appraisalValue(), diamond.Table());
    TestGrading grading("Pars");
    // The grading added here takes over from the diamond appraiser, whose table was returned
    // before.
    AddParameterAppraiser(&grading, nullptr, nullptr);
    EXPECT_EQ(m.appraisalValue(), grading.Table());
}

TEST_F(DiamondPriceTest, BaseValueSlots)
{
    CubeModel m;
    double v = -1;
    EXPECT_EQ(m.getValue(0x11000, &v), 1);
    EXPECT_EQ(v, 360.0);
    EXPECT_EQ(m.getValue(1, &v), 1);
    EXPECT_EQ(v, 6.0);
    v = -1;
    EXPECT_EQ(m.getValue(999, &v), 0);
    EXPECT_EQ(v, -1) << "unknown id leaves the output";
    // The id is known, but it depends on a parameter the model does not have yet, so the call
    // fails like an unknown id and leaves v alone.
    EXPECT_EQ(m.getValue(52, &v), 0) << "no culet parameter";
    EXPECT_EQ(v, -1);
    EXPECT_EQ(m.setValue(999, &v), 0);
    EXPECT_EQ(m.isCorrect(), 1);

    // Culet and girdle in mm go through their fractions.
    m.parameters[40] = 0.02;
    m.parameters[37] = 0.03;
    // Ids 52 and 53 are the stored fraction times the size: 0.02 * 6 = 0.12 and 0.03 * 6 = 0.18.
    // Writing goes the other way, so 0.3 is stored as 0.3 / 6 = 0.05.
    EXPECT_EQ(m.getValue(52, &v), 1);
    EXPECT_DOUBLE_EQ(v, 0.12);
    EXPECT_EQ(m.getValue(53, &v), 1);
    EXPECT_DOUBLE_EQ(v, 0.18);
    const double mm = 0.3;
    EXPECT_EQ(m.setValue(53, &mm), 1);
    EXPECT_DOUBLE_EQ(m.parameters[37], 0.05);

    DIAMOND_VALUE_RECORD record{1, 8, 0};
    EXPECT_EQ(m.getValueRecord(&record), 1);
    EXPECT_EQ(record.data, 6.0);
    // The record announces 4 bytes while a double needs 8, so the 9.0 must not reach the model
    // until byteSize is corrected below.
    record = {1, 4, 9.0};
    EXPECT_EQ(m.setValueRecord(&record), 0) << "fewer than 8 data bytes";
    EXPECT_EQ(m.size(), 6.0);
    record.byteSize = 8;
    EXPECT_EQ(m.setValueRecord(&record), 1);
    EXPECT_EQ(m.size(), 9.0);

    // setValue stores even a size this small; it is isCorrect() that reports it.
    const double tiny = 1e-7;
    m.setValue(1, &tiny);
    EXPECT_EQ(m.isCorrect(), 0);
}

TEST_F(DiamondPriceTest, ThrowingValueSlotsArePrintedAndFail)
{
    CubeModel m;
    m.setCutting(GUID{}, "Cube");
    // Makes the cube throw for these ids. The exception must not leave getValue or setValue: they
    // print a line, return 0 and leave the output unchanged. Id 3 has a name to print, 777 is
    // printed as a number, and the value is shown with three decimals, 1.23456 as 1.235.
    m.throwing = {3, 777};
    PrintCapture capture;

    double v = -1;
    EXPECT_EQ(m.getValue(3, &v), 0);
    EXPECT_EQ(v, -1);
    EXPECT_EQ(m.getValue(777, &v), 0);
    const double in = 1.23456;
    EXPECT_EQ(m.setValue(3, &in), 0);
    EXPECT_EQ(capture.text(),
              "Error in Cube::getValue. Parameter: UpAngle\n"
              "Error in Cube::getValue. Parameter: 777\n"
              "Error in Cube::setValue. Parameter UpAngle (1.235)\n");
}

TEST_F(DiamondPriceTest, SetCuttingKeepsItsOwnCopy)
{
    CubeModel m;
    char name[] = "Cushion";
    const GUID guid{0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};
    m.setCutting(guid, name);
    // Changing the caller's buffer must not change the model's name.
    name[0] = 'X';
    EXPECT_STREQ(m.cuttingName(), "Cushion");
    EXPECT_EQ(*m.cuttingGuid(), guid);
    // The argument is the model's own string, so it has to be copied before the old name is freed.
    m.setCutting(guid, m.cuttingName());
    EXPECT_STREQ(m.cuttingName(), "Cushion");
    m.setCutting(GUID{}, nullptr);
    EXPECT_EQ(m.cuttingName(), nullptr);
}

TEST_F(DiamondPriceTest, AttachedValuesAreKeyedAndReplaced)
{
    CubeModel m;
    m.attachValue(nullptr);
    EXPECT_EQ(m.valueTable(), nullptr);
    auto a = Record(GRADE_RECORD_CCF, {1, 2, 3, 4, 11});
    // Kept for comparison, because the unique_ptr gives up the record when it is attached.
    QUALITY_CODES* first = a.get();
    m.attachValue(a.release());
    // Attaching the same pointer must not count as a replacement, which would free the record
    // still in the table.
    m.attachValue(first);  // the same value again stays
    EXPECT_EQ(m.findValue(11), first);
    m.attachValue(Record(GRADE_RECORD_CUT, {2, 12}).release());
    // Has key 11 like the first record, though its type differs: the key alone decides what is
    // replaced. The table ends with two entries, 11 and 12, and first must not be used from here
    // on.
    auto replacement = Record(GRADE_RECORD_CUT, {5, 11});
    QUALITY_CODES* second = replacement.get();
    m.attachValue(replacement.release());
    EXPECT_EQ(m.findValue(11), second);
    EXPECT_EQ(m.valueTable()->getCount(), 2);
    EXPECT_EQ(m.findValue(13), nullptr);
    m.releaseValues();
    // Releasing drops the table itself and not only its entries, so the model is back to its fresh
    // state.
    EXPECT_EQ(m.valueTable(), nullptr);
    EXPECT_EQ(m.findValue(11), nullptr);
}

TEST_F(DiamondPriceTest, CopyValuesCopiesValuesNotGeometry)
{
    TestAppraiser source("Source");
    CubeModel a;
    a.setCutting(GUID{7, 0, 0, {}}, "Cube");
    const double size = 10.0;
    a.setValue(1, &size);
    a.recalculate();
    a.setFirstGrade(1);
    a.setSecondGrade(2);
    a.setPriceGroup(9);
    a.setPriceSource(&source);
    // Set again because setPriceSource has just overwritten the grades with the appraiser's.
    a.setFirstGrade(1);
    a.attachValue(Record(GRADE_RECORD_CUT, {3, 40}).release());

    CubeModel b;
    // Gives the target a record of its own, to show that copying replaces its table and does not
    // merge the two.
    b.attachValue(Record(GRADE_RECORD_CUT, {4, 41}).release());
    DIAMOND_PRICE::copyValues(b, a);
    EXPECT_STREQ(b.cuttingName(), "Cube");
    EXPECT_NE(b.cuttingName(), a.cuttingName());
    EXPECT_EQ(b.cuttingGuid()->data1, 7u);
    EXPECT_EQ(b.size(), 10.0);
    EXPECT_EQ(b.mass(), a.mass());
    EXPECT_EQ(b.roundedMass(), a.roundedMass());
    EXPECT_EQ(b.price(), a.price());
    EXPECT_EQ(b.firstGrade(), 1);
    EXPECT_EQ(b.priceGroup(), 9);
    EXPECT_EQ(b.priceSource(), &source);
    EXPECT_EQ(b.findValue(41), nullptr);
    ASSERT_NE(b.findValue(40), nullptr);
    // The record is duplicated, since each model releases its own.
    EXPECT_NE(b.findValue(40), a.findValue(40));
    EXPECT_EQ(b.findValue(40)->values()[0], 3);
    EXPECT_EQ(b.volume(), 0.0) << "geometry stays";

    // Copying onto itself must not clear the name and records before reading them.
    DIAMOND_PRICE::copyValues(a, a);
    EXPECT_STREQ(a.cuttingName(), "Cube");
    EXPECT_NE(a.findValue(40), nullptr);
}

TEST_F(DiamondPriceTest, CommandAndSectionSlots)
{
    CubeModel m;
    MEMORY_STREAM s(0);
    m.writeSections(s);
    // The size announced beforehand has to match what is written, byte for byte in number.
    EXPECT_EQ(s.size(), static_cast<size_t>(m.sectionsSize(s)));
    // A command returns the model when it succeeds and null when it does not.
    EXPECT_EQ(m.command(2, &s, 4), &m);
    EXPECT_EQ(s.readPosition(), 4u);

    m.attachValue(Record(GRADE_RECORD_CUT, {3, 40}).release());
    MEMORY_STREAM cut(0);
    EXPECT_EQ(m.writeCut(cut), 1);
    EXPECT_EQ(cut.size(), static_cast<size_t>(m.getCutSize(cut)));
    CubeModel other;
    // Command 1 reads the written cut back, so the record with key 40 appears in a model that had
    // none.
    EXPECT_EQ(other.command(1, &cut, 0), &other);
    EXPECT_NE(other.findValue(40), nullptr);

    for (int kind : {8, 9, 10}) {
        EXPECT_EQ(m.command(kind, nullptr, 0), nullptr);
    }
    EXPECT_EQ(m.command(3, nullptr, 0), &m);
    // An invalid file handle is answered with 0.
    EXPECT_EQ(m.writeCutFile(-1), 0);
    EXPECT_EQ(m.readCutFile(-1), 0);
    EXPECT_EQ(m.getCutFileSize(), 0);
}

TEST_F(DiamondPriceTest, QueriesOfTheBase)
{
    CubeModel m;
    int symmetry = -1;
    // The result runs opposite to getValue: here 0 means answered. Without a symmetry the output
    // stays -1.
    EXPECT_NE(m.query(&symmetry, DIAMOND_QUERY_SYMMETRY), 0);
    EXPECT_EQ(symmetry, -1);
    m.symmetry = 8;
    EXPECT_EQ(m.query(&symmetry, DIAMOND_QUERY_SYMMETRY), 0);
    EXPECT_EQ(symmetry, 8);
    EXPECT_NE(m.query(&symmetry, 5), 0);
}

TEST_F(DiamondPriceTest, CallStatisticsCountEachOperation)
{
    CubeModel m;
    m.setCutting(GUID{}, "Cube");
    PrintCapture capture;
    PrintDiamondCallStatistics(m, 0.002);
    // The counts depend on the machine's speed, so only the labels, their lead-in and a number
    // above zero are checked.
    const std::string& text = capture.text();
    EXPECT_EQ(text.rfind("During 1 second diamond Cube called\n\tInitvertex ", 0), 0u) << text;
    for (const char* label : {"\n\tGenerate ", "\n\tcloneSelf ", "\n\tclonecutting "}) {
        const size_t at = text.find(label);
        ASSERT_NE(at, std::string::npos) << label;
        EXPECT_GT(std::atoi(text.c_str() + at + std::strlen(label)), 0) << label;
    }
}

namespace {

// Only records the arguments, to show that they arrive unchanged.
struct RecordingHook : DIAMOND_HOOK {
    void fill(DIAMOND_PRICE* model, GENERAL_DIAMOND_PANEL* panel, int view) override
    {
        lastModel = model;
        lastPanel = panel;
        lastView = view;
    }
    DIAMOND_PRICE* lastModel = nullptr;
    GENERAL_DIAMOND_PANEL* lastPanel = nullptr;
    int lastView = 0;
};

}  // namespace

TEST_F(DiamondPriceTest, FillParameterPanelGoesToTheHook)
{
    CubeModel m;
    // Any address will do as the panel here: the hook stores and compares the pointer and never
    // dereferences it.
    auto* panel = reinterpret_cast<GENERAL_DIAMOND_PANEL*>(&m);
    m.fillParameterPanel(panel, 2);  // without a hook: nothing
    RecordingHook hook;
    InstallDiamondHook(&hook);
    m.fillParameterPanel(panel, 3);
    // The hook is a local object, so it is taken out before it goes out of scope.
    InstallDiamondHook(nullptr);
    EXPECT_EQ(hook.lastModel, &m);
    EXPECT_EQ(hook.lastPanel, panel);
    EXPECT_EQ(hook.lastView, 3);
}

}  // namespace diamond_price_test
