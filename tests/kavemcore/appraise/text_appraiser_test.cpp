/*
 * Checks appraisers that price diamonds from a tab-separated text description: the built-in
 * placeholder and the ones read from text. The tests share one registry, where making the built-in
 * appraiser also makes it current and a successful read takes its place, so the order of those two
 * calls matters. Text comes in as a string through ReadTextAppraisers or as a file through
 * LoadTextAppraisers, and goes out through text() and the saveApp command. Colour and clarity are
 * set on a diamond through the appraiser before a price from a table is asked. Messages are caught
 * by a PrintCapture, which must exist before the call whose output is compared.
 */
#include "GradingTestSupport.h"

#include "GeometryModels/GradeTables.h"
#include "TempFolder.h"
#include "appraise/GradeRecords.h"
#include "appraise/TextAppraiser.h"
#include "mainlib/Console.h"
#include "mainlib/Events.h"

#include <string>

using gtest_grading::GradedModel;

namespace {

// One group, one 1 x 1 block holding 10, two levels, no cut entries.
const char* const kOneBlock =
    "; a small appraiser\n"
    "Title:\tSmall\n"
    "SerialNumber:\t5\n"
    "\n"
    "GroupMass:\t1\n"
    "Mass:\t0.000000,\t100.000000\n"
    "Color:\t2\n"
    "D\tE\t\n"
    "Clarity:\t1\n"
    "IF\t\n"
    "Price:\t1\n"
    "Mass:\t0.000000,\t10.000000\t1\t1\n"
    "Magnify:\t1.000000\n"
    "\t10\n"
    "Quality:\t2\n"
    "\tUn\t60\n"
    "\tGood\t5\n"
    "Diamond:\t0\n";

class TextAppraiserTest : public dtest::RegistryTest {};

TEST_F(TextAppraiserTest, BuiltInAppraiserIsAPlaceholderAt10000PerCarat)
{
    TextAppraiser* builtIn = MakeBuiltInAppraiser();
    EXPECT_EQ(CurrentDiamondAppraiser(), builtIn);
    EXPECT_EQ(FindDiamondAppraiser("Rus"), builtIn);
    int flag = 0;
    // The placeholder flag belongs to the appraiser and not to a stone, so it is asked with a null
    // diamond. The return value says whether the question was answered; the answer itself comes
    // back in flag.
    ASSERT_EQ(builtIn->gradeValue(flag, GRADE_PLACEHOLDER, nullptr), 1);
    EXPECT_EQ(flag, 1);
    for (const double mass : {0.5, 0.2, 3.0}) {
        GradedModel d("Brilliant", mass);
        EXPECT_DOUBLE_EQ(builtIn->pricePerCarat(&d), 10000.0) << mass;
    }
    GradedModel half("Anything", 0.5);
    // The price is the rate times the mass: 10000 x 0.5 = 5000. The shape name has no entry of its
    // own, and the placeholder prices it all the same.
    EXPECT_DOUBLE_EQ(builtIn->price(&half), 5000.0);
    // Levels and grade names.
    EXPECT_STREQ(builtIn->qualityName(1), "К");
    EXPECT_DOUBLE_EQ(builtIn->qualityValue(4), 15.0);
    EXPECT_STREQ(builtIn->qualityName(7), "Un");
    const char* text = nullptr;
    ASSERT_EQ(builtIn->optionText(text, GRADE_CLARITY, 1.0, 8), 1);
    EXPECT_STREQ(text, "7a");
    int count = 0;
    GradedModel small("Brilliant", 0.1);
    ASSERT_EQ(builtIn->optionCount(count, GRADE_COLOUR, &small), 1);
    EXPECT_EQ(count, 7);
    // Every shape has its entry; others use the default entry.
    EXPECT_NE(builtIn->cutEntry("Marquise"), nullptr);
    // Neither Heart nor the made-up shape of the half-carat stone has an entry, so both must yield
    // the very table object of the default entry; the addresses are compared, not the contents.
    GradedModel odd("Heart", 1.0);
    EXPECT_EQ(builtIn->gradeTable(&odd), builtIn->defaultEntry().table.get());
    EXPECT_EQ(builtIn->gradeTable(&half), builtIn->defaultEntry().table.get());
    GradedModel round("Brilliant", 1.0);
    EXPECT_EQ(builtIn->gradeTable(&round)->qualityCount, 4);
}

TEST_F(TextAppraiserTest, GradeRecordAndCutQualityTexts)
{
    TextAppraiser* builtIn = MakeBuiltInAppraiser();
    GradedModel d("Brilliant", 1.0);
    int value = 0;
    // A fresh record: colour 4, defect 4, cut quality 2.
    EXPECT_EQ(builtIn->gradeValue(value, GRADE_CUT_QUALITY, &d), 3);
    EXPECT_EQ(value, 2);
    const QUALITY_CODES* record = d.findValue(1);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->typeCode(), GRADE_RECORD_TEXT);
    EXPECT_EQ(record->values()[0], 4);
    const char* text = nullptr;
    ASSERT_EQ(builtIn->gradeText(text, GRADE_CUT_QUALITY, &d), 1);
    EXPECT_STREQ(text, "К");
    struct Case {
        int value;
        int result;
        const char* text;
    };
    // Grades 0 and 1 are the special answers None and Auto, so real levels begin at grade 2. The
    // Brilliant table has four levels, which makes 5 the last grade it covers (level 4); 6 is past
    // the end, reads as Un and lowers the result to 1. Setting 6 still succeeds: the range shows
    // up on reading, not on writing.
    for (const Case& c : {Case{0, 3, "None"}, Case{1, 3, "Auto"}, Case{5, 3, "В"}, Case{6, 1, "Un"}}) {
        ASSERT_EQ(builtIn->setGradeValue(c.value, GRADE_CUT_QUALITY, &d), 1);
        EXPECT_EQ(builtIn->gradeValue(value, GRADE_CUT_QUALITY, &d), c.result) << c.value;
        ASSERT_EQ(builtIn->gradeText(text, GRADE_CUT_QUALITY, &d), 1);
        EXPECT_STREQ(text, c.text) << c.value;
    }
    GradedModel odd("Heart", 1.0);
    builtIn->setGradeValue(3, GRADE_CUT_QUALITY, &odd);
    // Grade 3 would give result 3 on a Brilliant; on a Heart, which has only the default entry,
    // the same grade gives 1.
    EXPECT_EQ(builtIn->gradeValue(value, GRADE_CUT_QUALITY, &odd), 1);
    EXPECT_EQ(builtIn->setGradeByText("1", GRADE_COLOUR, &d), 0);
}

TEST_F(TextAppraiserTest, LoadedAppraiserReplacesThePlaceholder)
{
    MakeBuiltInAppraiser();
    int loaded = 0;
    // The lambda captures nothing, so the counter travels as the listener's key and is cast back
    // inside. The key points at a local variable, which is why the listener is removed before the
    // test ends.
    AddEventListener(7946, &loaded, [](void* key, void*) { ++*static_cast<int*>(key); });
    EXPECT_EQ(ReadTextAppraisers(kOneBlock), 1);
    RemoveEventListener(7946, &loaded);
    EXPECT_EQ(loaded, 1);
    ASSERT_EQ(DiamondAppraiserCount(), 1);
    DiamondAppraiser* current = CurrentDiamondAppraiser();
    ASSERT_NE(current, nullptr);
    EXPECT_STREQ(current->name(), "Small");
    EXPECT_EQ(current->id(), 5);
    // Starts at 1, the placeholder's answer, so that the 0 below proves the loaded appraiser wrote
    // it.
    int flag = 1;
    ASSERT_EQ(current->gradeValue(flag, GRADE_PLACEHOLDER, nullptr), 1);
    EXPECT_EQ(flag, 0);
    // 10 x (100 - 0) per carat; the rounded mass makes the price.
    GradedModel d("Cube", 0.9985);
    current->setGradeValue(1, GRADE_COLOUR, &d);
    current->setGradeValue(1, GRADE_CLARITY, &d);
    EXPECT_DOUBLE_EQ(current->pricePerCarat(&d), 1000.0);
    EXPECT_DOUBLE_EQ(current->price(&d), 1000.0);
    d.setMass(0.996);
    EXPECT_DOUBLE_EQ(current->price(&d), 990.0);
    // Grades beyond the table use its last column and row.
    current->setGradeValue(2, GRADE_COLOUR, &d);
    EXPECT_DOUBLE_EQ(current->pricePerCarat(&d), 1000.0);
    // Only grades that are too high are brought back into the table. Grade 0 has no column, and
    // the price is 0 instead of that of the first cell.
    current->setGradeValue(0, GRADE_COLOUR, &d);
    EXPECT_DOUBLE_EQ(current->pricePerCarat(&d), 0.0);
}

TEST_F(TextAppraiserTest, PriceRoundsMagnifyTimesCellAndAppliesDiscounts)
{
    TextAppraiser* a = MakeBuiltInAppraiser();
    auto* prices = new GRADE_TABLE_SET;
    // Two colours by one clarity, in the order of the two counts passed to AddGradeTable; colour 2
    // with clarity 1 therefore picks the 20.
    const int cells[] = {10, 20};
    AddGradeTable(*prices, 0.0, 10.0, 1.26, 2, 1, cells);
    a->setPriceTable(prices);
    // Ranges and discounts are separate lists matched by position, so one must not be changed
    // without the other. The mass of 1.0 lies in the range 0.5 to 1.5 and gets the 10.
    a->cutEntry("Oval")->discountRanges = {{0.5, 1.5}};
    a->cutEntry("Oval")->discounts = {10};
    GradedModel d("Oval", 1.0);
    a->setGradeValue(2, GRADE_COLOUR, &d);
    a->setGradeValue(1, GRADE_CLARITY, &d);
    // round(1.26 x 20) = 25; (100 - 10) per cent of the cut; own discount 5.
    d.setPriceGroup(5);
    EXPECT_EQ(a->cutDiscount(&d), 10);
    // 25 x 90 = 2250, less 5 per cent = 2137.5. Without rounding the cell first it would be 25.2 x
    // 90 x 0.95 = 2154.6, so the test tells the two orders apart.
    EXPECT_DOUBLE_EQ(a->pricePerCarat(&d), (1 - 5 * 0.01) * 25 * 90);
    // A null price table is allowed and makes the rate 0; the placeholder's 10000 does not come
    // back.
    a->setPriceTable(nullptr);
    EXPECT_DOUBLE_EQ(a->pricePerCarat(&d), 0.0);
}

TEST_F(TextAppraiserTest, SaveAndLoadReproduceTheAppraiser)
{
    TextAppraiser* builtIn = MakeBuiltInAppraiser();
    // The ends lie a millionth outside 0.5 and 2.0, so a stone of exactly either mass is strictly
    // inside the range.
    builtIn->cutEntry("Pear")->discountRanges = {{0.5 - 1e-6, 2.0 + 1e-6}};
    builtIn->cutEntry("Pear")->discounts = {7};
    // Copied before anything is loaded: the load takes the placeholder out of the registry, so
    // from then on the test compares with this string and leaves builtIn alone.
    const std::string original = builtIn->text();
    dtest::PrintCapture capture;
    // The command takes a main-style argv of writable char pointers, so the words are arrays and
    // not string literals. The first word is the command's own name.
    char name[] = "saveApp";
    char title[] = "Russian";
    char* argv[] = {name, title};
    SaveAppCommand(2, argv);
    const std::string printed = capture.text();
    EXPECT_EQ(printed, original);
    // rfind with start 0 can match only at the beginning, so this asks whether the output starts
    // with the header line.
    EXPECT_EQ(printed.rfind("; Оценщик Russian в текстовом формате.\n", 0), 0u);

    vt_test::TempFolder folder;
    const std::string path = folder.write("app.txt", printed);
    // text() gives access to the capture's own buffer. Emptying it leaves only what the load
    // prints, while printed keeps its copy.
    capture.text().clear();
    EXPECT_EQ(LoadTextAppraisers(path.c_str()), 1);
    EXPECT_EQ(capture.text(), "");
    ASSERT_EQ(DiamondAppraiserCount(), 1);  // the placeholder went
    auto* loaded = dynamic_cast<TextAppraiser*>(CurrentDiamondAppraiser());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->text(), original);
    // The bounds came back in internal units.
    GradedModel round("Brilliant", 1.0);
    double min = 0;
    double max = 0;
    // The angles are compared in radians: 33 degrees is about 0.57596 and 35.5 about 0.61959. The
    // tolerance leaves room for the digits lost in the text form.
    getBoundInGroupFor(min, max, 1, 0, 3, *loaded->gradeTable(&round));
    EXPECT_NEAR(min, 33.0 * M_PI / 180, 1e-7);
    EXPECT_NEAR(max, 35.5 * M_PI / 180, 1e-7);
    GradedModel pear("Pear", 1.0);
    EXPECT_EQ(loaded->cutDiscount(&pear), 7);
}

TEST_F(TextAppraiserTest, SaveAppOfAnUnknownNameAndOfOtherKinds)
{
    dtest::PrintCapture capture;
    char name[] = "saveApp";
    char nope[] = "Nope";
    char* argv[] = {name, nope};
    SaveAppCommand(2, argv);
    EXPECT_EQ(capture.text(), "App Nope not found\n");
    capture.text().clear();
    // Creating this appraiser is enough for the name to be found, as the same command no longer
    // reports it missing. It has no text form, so nothing is printed at all.
    dtest::TestAppraiser other("Nope");
    SaveAppCommand(2, argv);
    EXPECT_EQ(capture.text(), "");
}

TEST_F(TextAppraiserTest, CommandsAreBound)
{
    const CONSOLE_COMMAND* save = FindConsoleCommand("saveApp");
    const CONSOLE_COMMAND* load = FindConsoleCommand("loadAppraiser");
    ASSERT_NE(save, nullptr);
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(save->handler, &SaveAppCommand);
    EXPECT_EQ(load->handler, &LoadAppraiserCommand);
}

TEST_F(TextAppraiserTest, ReadingErrorsStopWhereTheyHappen)
{
    struct Case {
        const char* what;
        std::string text;
        std::string printed;
        int appraisers;  // left in the registry: a half-read one goes
    };
    // A valid beginning with one mass group, one colour and one clarity, so that the cases built
    // on it fail in the part they append.
    const std::string head =
        "Title:\tT\nSerialNumber:\t3\nGroupMass:\t1\nMass:\t0,\t1\nColor:\t1\nD\nClarity:\t1\nIF\n";
    // A wrong key is reported with the key that was expected; the other errors quote one line. A
    // block cut short is blamed on its Price count, an oversized one on its own Mass line. Size is
    // refused even where the number fits a 32-bit int, as 2000000000 groups and 100000000 columns
    // do; a million by a million cells would overflow one.
    const Case cases[] = {
        {"wrong key", "Title:\tT\nSerial:\t3\n",
         "Error: not found SerialNumber: in 'Serial:\t3'\n", 0},
        {"bad number", "Title:\tT\nSerialNumber:\tx\n", "Error in line SerialNumber:\tx\n", 0},
        {"hostile count", "Title:\tT\nSerialNumber:\t3\nGroupMass:\t2000000000\n",
         "Error in line GroupMass:\t2000000000\n", 0},
        {"too few names", "Title:\tT\nSerialNumber:\t3\nGroupMass:\t1\nMass:\t0,\t1\nColor:\t3\nD E\nClarity:\t1\nIF\n",
         "Error in line D E\n", 0},
        {"truncated after the groups", head + "Price:\t1\nMass:\t0,\t1\t1\t1\n", "Error in line Price:\t1\n",0},
        {"huge block", head + "Price:\t1\nMass:\t0,\t1\t1000000\t1000000\nMagnify:\t1\n",
         "Error in line Mass:\t0,\t1\t1000000\t1000000\n",0},
        {"wide block", head + "Price:\t1\nMass:\t0,\t1\t100000000\t1\nMagnify:\t1\n\t1\n",
         "Error in line Mass:\t0,\t1\t100000000\t1\n",0},
        {"unknown parameter",
         head + "Price:\t0\nQuality:\t0\nDiamond:\t1\nCut:\tX\nQuality:\t1\n\t1\tname\nParameters:\t1\n\tNoSuch\t(.)\n",
         "Error in line \tNoSuch\t(.)\n",0},
    };
    for (const Case& c : cases) {
        Clear();
        dtest::PrintCapture capture;
        EXPECT_EQ(ReadTextAppraisers(c.text), 0) << c.what;
        EXPECT_EQ(capture.text(), c.printed) << c.what;
        EXPECT_EQ(DiamondAppraiserCount(), c.appraisers) << c.what;
    }
}

// A cell reads as the number it is in any notation; one that is no whole
// number, or has more after its number, is refused with its line and no
// appraiser is made.
TEST_F(TextAppraiserTest, CellsReadAsTheNumbersTheyAre)
{
    const std::string text = kOneBlock;
    // The line end is part of the pattern: it keeps the search from stopping at 10.000000 or
    // 100.000000, which begin with the same digits.
    const std::string cell = "\t10\n";
    // Without a match, replace below would be given npos and throw.
    ASSERT_NE(text.find(cell), std::string::npos);
    struct Case {
        const char* cell;
        double perCarat;  // 0: refused
    };
    // The rate is the cell times 100, as Magnify is 1 and there is no discount: 12.5e2 is 1250 and
    // gives 125000. 3e10 is a whole number but too large for a 32-bit int.
    const Case cases[] = {{"12.5e2", 125000}, {"1250.0", 125000}, {"+7", 700},
                          {"57061.153", 0}, {"12abc", 0}, {"3e10", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        Clear();
        MakeBuiltInAppraiser();
        std::string changed = text;
        changed.replace(changed.find(cell), cell.size(), std::string("\t") + c.cell + "\n");
        dtest::PrintCapture capture;
        EXPECT_EQ(ReadTextAppraisers(changed), c.perCarat > 0 ? 1 : 0);
        if (c.perCarat == 0) {
            EXPECT_EQ(capture.text(), std::string("Error in line \t") + c.cell + "\n");
            EXPECT_STREQ(CurrentDiamondAppraiser()->name(), MakeBuiltInAppraiser()->name());
            continue;
        }
        EXPECT_EQ(capture.text(), "");
        GradedModel d("Cube", 1.0);
        CurrentDiamondAppraiser()->setGradeValue(1, GRADE_COLOUR, &d);
        CurrentDiamondAppraiser()->setGradeValue(1, GRADE_CLARITY, &d);
        EXPECT_DOUBLE_EQ(CurrentDiamondAppraiser()->pricePerCarat(&d), c.perCarat);
    }
}

TEST_F(TextAppraiserTest, HalfReadAppraiserIsDroppedAndTheWholeOnesStay)
{
    MakeBuiltInAppraiser();
    dtest::PrintCapture capture;
    // One complete appraiser followed by a second that ends right after announcing a price block.
    // The reader keeps what it finished, so the result is 1, and the placeholder gives way even
    // though the text as a whole had an error.
    const std::string text = std::string(kOneBlock) + "Title:\tSecond\nSerialNumber:\t6\nGroupMass:\t1\nMass:\t0,\t1\n"
                                                      "Color:\t1\nD\nClarity:\t1\nIF\nPrice:\t1\n";
    EXPECT_EQ(ReadTextAppraisers(text), 1);
    ASSERT_EQ(DiamondAppraiserCount(), 1);
    ASSERT_NE(CurrentDiamondAppraiser(), nullptr);
    EXPECT_STRNE(CurrentDiamondAppraiser()->name(), "Second");
    EXPECT_NE(capture.text().find("Error in line Price:\t1\n"), std::string::npos);
}

TEST_F(TextAppraiserTest, CodePage866FileIsConverted)
{
    vt_test::TempFolder folder;
    // "Оценщик" and the level "К" in code page 866.
    const std::string text = std::string("; \x8E\xE6\xA5\xAD\xE9\xA8\xAA\n") + "Title:\tT\nSerialNumber:\t3\n"
                             "GroupMass:\t0\nPrice:\t0\nQuality:\t2\n\tUn\t60\n\t\x8A\t-5\nDiamond:\t0\n";
    const std::string path = folder.write("app866.txt", text);
    EXPECT_EQ(LoadTextAppraisers(path.c_str()), 1);
    auto* loaded = dynamic_cast<TextAppraiser*>(CurrentDiamondAppraiser());
    ASSERT_NE(loaded, nullptr);
    EXPECT_STREQ(loaded->qualityName(1), "К");
    // A file that cannot be opened gives -1, which keeps it apart from 0, a text that yielded no
    // appraiser.
    EXPECT_EQ(LoadTextAppraisers(folder.file("missing.txt").c_str()), -1);
}

}  // namespace
