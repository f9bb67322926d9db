// Parameter appraiser files read by the loadParsAppraiser command.

#include "GradingTestSupport.h"
#include "TempFolder.h"

#include "Diamond/BrilliantCut2.h"
#include "Diamond/CalculatorRecords.h"
#include "Diamond/CuttingRegistry.h"
#include "Geometry/numeric/streams/RecordBytes.h"
#include "appraise/CuttingPresets.h"
#include "Diamond/RecordBufferArray.h"
#include "appraise/QualityBoundsTable.h"
#include "appraise/AppraiserRegistry.h"
#include "appraise/ParameterAppraiser.h"
#include "appraise/ParsAppraiserFile.h"
#include "mainlib/TerminalOutput.h"
#include "mainlib/Events.h"
#include "glue_vc/Print.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace gtest_grading;

namespace pars_appraiser_file_test {

// Event number the fixture listens to. The tests expect one event per command whose file could be
// opened, even if no appraiser came out of it, and none when the file is missing.
constexpr int kAppraisersChanged = 7947;

// Runs the command on files written to a temporary folder and watches three results: the appraiser
// registries, the printed text and the number of events. The registries outlive a single test, so
// they are emptied both before and after each one.
class ParsFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clear();
        // Takes away text left by earlier tests, because the tests compare the printed text
        // exactly.
        printed();
        // The old print function has to be saved before it is replaced; TearDown puts it back.
        previous_ = GetPrintFunction();
        SetPrintFunction(&terminal_printf);
        // The lambda captures nothing, so it reaches the counter through the listener key, which
        // is the address of events_. The same address identifies the listener when it is removed.
        AddEventListener(kAppraisersChanged, &events_, [](void* key, void*) { ++*static_cast<int*>(key); });
    }
    void TearDown() override
    {
        // The key points into this fixture, so the listener must go before the fixture does; a
        // later event would otherwise write to a dead counter.
        RemoveEventListener(kAppraisersChanged, &events_);
        SetPrintFunction(previous_);
        Clear();
    }
    // Empties the appraiser and cutting registries. Tests that load several files in a loop also
    // call it between rounds; it takes registered cuttings along, so a test that still needs them
    // must not use it.
    static void Clear()
    {
        DestroyAllParameterAppraisers();
        DestroyAllSymmetryAppraisers();
        DestroyAllCuttings();
    }
    // Writes the text as the file and runs the command with the options.
    void Load(const std::string& text, std::vector<std::string> options = {}, const std::string& name = "pars.txt")
    {
        // The stream is a temporary and closes at the end of this statement, so the text is on
        // disk before the command opens the file. A second Load under the same name overwrites the
        // first file.
        std::ofstream(folder_.file(name)) << text;
        // Word 0 is the command name, as in the argv of a program, then come the path and the
        // options.
        std::vector<std::string> words{"loadParsAppraiser", folder_.file(name)};
        words.insert(words.end(), options.begin(), options.end());
        // The pointers lead into the strings of words, so words must be complete before this loop
        // and stay unchanged until the command returns.
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back(w.data());
        LoadParsAppraiserCommand(static_cast<int>(argv.size()), argv.data());
    }
    std::string printed() { return TakePrinted(); }
    // The index is passed on as it is, so tests check the count with ASSERT before they ask for a
    // title.
    static std::string Title(int i) { return ParameterAppraiserAt(i)->title(); }

    vt_test::TempFolder folder_;
    int events_ = 0;

private:
    void drain() { printed(); }
    PRINT_FUNCTION previous_ = nullptr;
};

// Gives the four opening lines of an appraiser and leaves its section open: the caller adds the
// inner sections and the closing "[end]". Title has to come before SerialNumber, since the reader
// rejects the other order.
std::string Header(int version, const std::string& title, int serial)
{
    return "[Appraiser]\nVersion: " + std::to_string(version) + "\nTitle: \"" + title +
           "\"\nSerialNumber: " + std::to_string(serial) + "\n";
}

// A closed quality section; its "[end]" does not close the appraiser around it. The reader puts an
// unknown quality at index 0, so Ex, Vg and Gd get the codes 1, 2 and 3 that the tables in these
// tests refer to.
const char* const kQualities = "[quality]\nEx 1.0\nVg 2.0 RGB 255 0 0\nGd 3.0\n[end]\n";

// Loads two appraisers from one file. The option is in capitals here and in small letters in other
// tests, so its case must not matter.
TEST_F(ParsFileTest, TwoAppraisersRegisterAndTheActiveOptionTakesTheLast)
{
    const std::string text = "; comment\n" + Header(3, "First", 1) + kQualities + "[end]\n" + Header(3, "Second", 2) +
                             kQualities + "[other]\nAssociatedAppraiser: First\n[end]\n[end]\n";
    Load(text, {"/ACTIVE"});
    ASSERT_EQ(ParameterAppraiserCount(), 2);
    EXPECT_EQ(Title(0), "First");
    EXPECT_EQ(Title(1), "Second");
    // The id is the serial number with bit 0x20000 set: serial 2 gives 0x20002.
    EXPECT_EQ(ParameterAppraiserAt(1)->id(), 2 | 0x20000);
    EXPECT_EQ(CurrentParameterAppraiser(), ParameterAppraiserAt(1));
    // The current and the optimization appraiser differ here because the second one names "First"
    // as its associated appraiser. Without that line both would be the same object, as the
    // MainAppraiser test shows.
    EXPECT_EQ(OptimizationAppraiser(), ParameterAppraiserAt(0));
    // One event for the whole command, not one per appraiser.
    EXPECT_EQ(events_, 1);
    EXPECT_EQ(printed(), "");

    // The qualities: "--" first, worth the last one + 10.0.
    auto* second = static_cast<ParameterAppraiser*>(ParameterAppraiserAt(1));
    // Three qualities from the file and the one added in front.
    ASSERT_EQ(second->qualityCount(), 4);
    EXPECT_STREQ(second->qualityName(0), "--");
    EXPECT_STREQ(second->qualityName(2), "Vg");
    EXPECT_DOUBLE_EQ(second->qualityValue(0), 13.0);
    EXPECT_DOUBLE_EQ(second->qualityValue(2), 2.0);
}

// Shows how far the reader gets with each kind of bad header. What was registered before the stop
// stays, while the appraiser being read at that moment is dropped.
TEST_F(ParsFileTest, HeadersThatStopTheFile)
{
    struct Case {
        const char* what;
        std::string text;
        int registered;
        std::string printed;
    };
    const std::vector<Case> cases = {
        {"version 6", Header(3, "A", 1) + "[end]\n" + Header(6, "B", 2) + "[end]\n" + Header(3, "C", 3) + "[end]\n", 1,
         ""},
        {"swapped title", "[Appraiser]\nVersion: 3\nSerialNumber: 4\nTitle: \"T\"\n[end]\n", 0,
         "Error in line SerialNumber: 4\n"},
        {"unknown section", Header(3, "A", 1) + "[nonsense]\n[end]\n" + Header(3, "C", 3) + "[end]\n", 0,
         "Error in line [nonsense]\n"},
        {"quality section cut short", Header(3, "A", 1) + "[quality]\nEx 1\n", 0,
         "Error in line 7 of " + folder_.file("pars.txt") + ": the file ends too early\n"},
        {"lines outside appraisers", "junk line\n" + Header(3, "A", 1) + "[end]\nmore junk\n", 1, ""},
    };
    for (const Case& c : cases) {
        // Each round needs empty registries, because a load adds to what is already there. The
        // printed text needs no reset: the check below takes it away.
        Clear();
        events_ = 0;
        Load(c.text);
        EXPECT_EQ(ParameterAppraiserCount(), c.registered) << c.what;
        EXPECT_EQ(printed(), c.printed) << c.what;
        // The event comes even for the cases that registered nothing.
        EXPECT_EQ(events_, 1) << c.what;
    }
}

TEST_F(ParsFileTest, MissingFileSaysSoAndRaisesNothing)
{
    // Builds the arguments by hand, since Load would create the file that has to be missing.
    std::vector<std::string> words{"loadParsAppraiser", folder_.file("none.txt")};
    std::vector<char*> argv{words[0].data(), words[1].data()};
    LoadParsAppraiserCommand(2, argv.data());
    EXPECT_EQ(printed(), "loadParsAppraiser: cannot open " + words[1] + ": there is no such file\n");
    EXPECT_EQ(events_, 0);
    EXPECT_EQ(ParameterAppraiserCount(), 0);
}

TEST_F(ParsFileTest, UpdateRemovesEveryAppraiserOfTheTitleInAnyCase)
{
    // Without the update option equal titles may stand side by side, so three appraisers are
    // registered although two titles differ only in case.
    Load(Header(3, "Shared", 1) + "[end]\n" + Header(3, "SHARED", 2) + "[end]\n" + Header(3, "Other", 3) + "[end]\n");
    ASSERT_EQ(ParameterAppraiserCount(), 3);
    // The new title is in small letters and still matches both "Shared" and "SHARED". Both go, the
    // new one is added at the end, and "Other" moves up to index 0.
    Load(Header(3, "shared", 9) + "[end]\n", {"/update"}, "update.txt");
    ASSERT_EQ(ParameterAppraiserCount(), 2);
    EXPECT_EQ(Title(0), "Other");
    // The serial number 9 in the id proves that this is the new appraiser and not one of the two
    // old ones.
    EXPECT_EQ(ParameterAppraiserAt(1)->id(), 9 | 0x20000);
}

// An update may remove the appraisers of its title only once the new one has been read completely.
// Removing them at the header would lose the good "Kept" when its replacement fails.
TEST_F(ParsFileTest, UpdateByAnAppraiserThatFailsRemovesNothing)
{
    // The second "Kept" fails: the first one stays, and is the active one.
    Load(Header(3, "First", 1) + "[end]\n" + Header(3, "Kept", 2) + "[end]\n" + Header(3, "Kept", 3) +
             "[nonsense]\n[end]\n",
         {"/update", "/active"});
    ASSERT_EQ(ParameterAppraiserCount(), 2);
    EXPECT_EQ(Title(0), "First");
    EXPECT_EQ(Title(1), "Kept");
    // The active option takes the last appraiser that was registered, not the last one in the
    // file.
    EXPECT_EQ(CurrentParameterAppraiser(), ParameterAppraiserAt(1));
    EXPECT_EQ(OptimizationAppraiser(), ParameterAppraiserAt(1));
    EXPECT_EQ(printed(), "Error in line [nonsense]\n");
}

TEST_F(ParsFileTest, AppraisersCutShortOrWithAWordForANumberAreRefused)
{
    // The printed field holds just a part of the message, because the full text also names the
    // file or line. "Cut" closes its quality section but not itself; "Nan" gives a word that
    // number parsers such as strtod would accept.
    const struct {
        const char* what;
        std::string text;
        std::string printed;
    } cases[] = {
        {"cut short", Header(3, "Cut", 1) + kQualities, "ends too early\n"},
        {"nan", Header(3, "Nan", 1) + "[quality]\nEx nan\n[end]\n[end]\n", ": nan is not a number\n"},
    };
    for (const auto& c : cases) {
        printed();
        // The registries are not cleared between rounds. The update option replaces the "Whole" of
        // the round before, so the count stays at 1 in both.
        Load(Header(3, "Whole", 1) + "[end]\n" + c.text, {"/update"});
        ASSERT_EQ(ParameterAppraiserCount(), 1) << c.what;
        EXPECT_EQ(Title(0), "Whole") << c.what;
        const std::string said = printed();
        // Exactly one line end: a refused appraiser gives one message and no further ones from the
        // lines after it.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << c.what << said;
        EXPECT_NE(said.find(c.printed), std::string::npos) << c.what << said;
    }
}

// The version decides the registry: 3 goes to the parameter appraisers, 5 to the symmetry
// appraisers. The "MainAppraiser" line makes B current without any option on the command.
TEST_F(ParsFileTest, VersionFiveIsASymmetryAppraiserAndMainAppraiserIsMadeCurrent)
{
    Load(Header(3, "A", 1) + "[end]\n" + Header(3, "B", 2) + "MainAppraiser\n[end]\n" + Header(5, "Sym", 3) +
         kQualities + "[end]\n");
    // "Sym" is not counted here, and being last in the file does not make it current.
    ASSERT_EQ(ParameterAppraiserCount(), 2);
    EXPECT_EQ(CurrentParameterAppraiser(), ParameterAppraiserAt(1));
    EXPECT_EQ(OptimizationAppraiser(), ParameterAppraiserAt(1));
    ASSERT_EQ(SymmetryAppraiserCount(), 1);
    EXPECT_STREQ(SymmetryAppraiserAt(0)->title(), "Sym");
}

TEST_F(ParsFileTest, CutSectionBuildsTablesWithMissingCellsFilled)
{
    // Two rows, two columns; the second mass line stops after the first
    // row's first column low value.
    Load(Header(3, "A", 1) + kQualities +
         "[cut]\nName: Round Oval\nQuality: Ex Nope Gd\nParameters: Table UpAngle\n"
         "Mass: 0.1 1.0  50 55 30 35  0 0 0 0  56 60 36 40\n"
         "Mass: 1.0 2.0  51\n"
         "Optimize: Table UpAngle DownAngle\n[end]\n[end]\n");
    ASSERT_EQ(ParameterAppraiserCount(), 1);
    // Neither an unknown quality name nor a mass line that ends early counts as an error.
    EXPECT_EQ(printed(), "");
    auto* appraiser = static_cast<ParameterAppraiser*>(ParameterAppraiserAt(0));
    // Each cutting listed under Name gets the table, so both must give the same cells.
    for (const char* cutting : {"Round", "Oval"}) {
        GradedModel model(cutting, 0.5);
        QUALITY_BOUNDS_TABLE* table = appraiser->entryFor(&model);
        ASSERT_NE(table, nullptr) << cutting;
        ASSERT_EQ(table->qualityCount, 2);      // the row of "Nope" is dropped
        ASSERT_EQ(table->parameterCount, 2);
        // The cells are addressed by mass group, quality row and column, each counted from 0.
        EXPECT_NEAR(table->cell(0, 0, 0).min, 50, 1e-5);
        EXPECT_NEAR(table->cell(0, 0, 1).max, 35, 1e-5);
        EXPECT_NEAR(table->cell(0, 1, 0).min, 56, 1e-5);  // the third row keeps its place
        EXPECT_NEAR(table->cell(0, 1, 1).max, 40, 1e-5);
        EXPECT_NEAR(table->cell(1, 0, 0).min, 51, 1e-5);
        EXPECT_NEAR(table->cell(1, 0, 0).max, 52, 1e-5);  // a missing high is low + 1.0
        EXPECT_NEAR(table->cell(1, 0, 1).min, 0, 1e-5);   // a missing low is 0.0
        EXPECT_NEAR(table->cell(1, 0, 1).max, 1, 1e-5);
    }
    // A cutting that the section does not name has no table, and the lookup answers null.
    GradedModel other("Heart", 0.5);
    EXPECT_EQ(appraiser->entryFor(&other), nullptr);
}

// 3000 quality rows times 3000 columns make nine million cells for a single mass group. The size
// is known once the section closes, so the message names its "[end]" line, and the appraiser is
// dropped as a whole.
TEST_F(ParsFileTest, TableOfTooManyCellsIsRefused)
{
    std::string rows, columns;
    for (int i = 0; i < 3000; ++i) {
        rows += " Ex";
        columns += " Table";
    }
    Load(Header(3, "A", 1) + kQualities + "[cut]\nName: Round\nQuality:" + rows + "\nParameters:" + columns +
         "\nMass: 0 1\n[end]\n[end]\n");
    EXPECT_EQ(ParameterAppraiserCount(), 0);
    EXPECT_EQ(printed(), "Error in line [end]\n");
}

// A cut section without a Name line is passed over silently, unlike the errors above: the
// appraiser is still registered and nothing is printed.
TEST_F(ParsFileTest, CutSectionWithoutNameBuildsNothing)
{
    Load(Header(3, "A", 1) + kQualities + "[cut]\nParameters: Table\nMass: 0 1 50 60\n[end]\n[end]\n");
    ASSERT_EQ(ParameterAppraiserCount(), 1);
    EXPECT_EQ(printed(), "");
}

// A start diamond that cannot be read is a critical error: it costs the appraiser and ends the
// reading, so "Later" is not registered although it is well formed.
TEST_F(ParsFileTest, StartDiamondFileThatCannotBeReadFailsTheAppraiser)
{
    // Forty options make the source line over 600 characters long, far beyond what the message
    // quotes of it.
    std::string longWords;
    for (int i = 0; i < 40; ++i)
        longWords += " /par Table 0." + std::to_string(i);
    Load(Header(3, "T", 1) + kQualities + "[cut]\nName: Round\nDiamondStart: /file missing.tsm" + longWords +
         "\n[end]\n[end]\n" + Header(3, "Later", 2) + "[end]\n");
    EXPECT_EQ(ParameterAppraiserCount(), 0);
    const std::string text = printed();
    // Only the beginning is compared word for word; the quoted source line is shortened further
    // on.
    const std::string head = "Appraiser <T> form file <" + folder_.file("pars.txt") +
                             "> could not be load due to critical errors:\n"
                             "    Error in [cut]:DiamondStart string for <Round> cutting. Wrong file name or "
                             "diamond.\n    Source string: DiamondStart: /file missing.tsm /par Table 0.0";
    EXPECT_EQ(text.substr(0, head.size()), head);
    const size_t source = text.find("Source string: ");
    // Finds the last dot before the line end. The shortened text ends in "..." and the message
    // adds its own dot, so the three dots stay within the quoted part.
    const size_t end = text.find(".\n", source);
    ASSERT_NE(end, std::string::npos);
    // 15 is the length of "Source string: ".
    const std::string joined = text.substr(source + 15, end - source - 15);
    // Fewer than 200 characters of the line, plus the three dots.
    EXPECT_LT(joined.size(), 200u + 3);
    EXPECT_EQ(joined.substr(joined.size() - 3), "...");
    EXPECT_EQ(text.substr(end + 2), "Error in line [end]\n");
}

// A StringValue entry is a label with low and high and, in brackets, an optional middle value.
// "(%)" after the parameter divides the numbers by 100, so "Big 55 60 (58)" becomes 0.55, 0.60 and
// 0.58.
TEST_F(ParsFileTest, OtherSectionGridsQualityZeroAndDefaults)
{
    Load(Header(3, "A", 1) + kQualities +
         "[other]\nStringValue: Table (%) Small 50 55 Big 55 60 (58)\nUnknownQuality: Unknown 99 RGB 0 0 0\n"
         "DefaultCutting: Round\n[end]\n[end]\n");
    ASSERT_EQ(ParameterAppraiserCount(), 1);
    auto* appraiser = static_cast<ParameterAppraiser*>(ParameterAppraiserAt(0));
    const ValueGrid* grid = appraiser->grid(7);
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->labels, (std::vector<std::string>{"Small", "Big"}));
    ValueGrid::Triple big{};
    // The label index counts from 1 here, so 2 means "Big", while the labels vector above counts
    // from 0.
    ASSERT_TRUE(appraiser->gridLabelValues(big, 7, "*", 2));
    EXPECT_NEAR(big.low, 0.55, 1e-6);
    EXPECT_NEAR(big.high, 0.60, 1e-6);
    EXPECT_NEAR(big.middle, 0.58, 1e-12);
    // UnknownQuality replaces the name and value of entry 0, which would otherwise be "--" with
    // 13.0.
    EXPECT_STREQ(appraiser->qualityName(0), "Unknown");
    EXPECT_DOUBLE_EQ(appraiser->qualityValue(0), 99.0);
}

// The long line has 3 << 20, or 3145728, characters. It ends the reading as an error would: A is
// already registered and stays, B is not reached, something is printed and the event still comes.
TEST_F(ParsFileTest, OverlongLineEndsTheFileKeepingWhatWasRead)
{
    Load(Header(3, "A", 1) + "[end]\n" + std::string(3 << 20, 'x') + "\n" + Header(3, "B", 2) + "[end]\n");
    ASSERT_EQ(ParameterAppraiserCount(), 1);
    EXPECT_EQ(Title(0), "A");
    EXPECT_NE(printed(), "");
    EXPECT_EQ(events_, 1);
}

// /dev/zero opens without an error but delivers bytes without end, so a reader waiting for the end
// of the file would hang. It has to be refused just like a missing file.
TEST_F(ParsFileTest, StartDiamondFromADeviceIsNotRead)
{
    Load(Header(3, "T", 1) + kQualities + "[cut]\nName: Round\nDiamondStart: /file /dev/zero\n[end]\n[end]\n");
    EXPECT_EQ(ParameterAppraiserCount(), 0);
    EXPECT_NE(printed().find("Wrong file name or diamond."), std::string::npos);
}

// ---- Fixed cuts, overall rules and symmetry ---------------------------------------

class SectionsTest : public ParsFileTest {
protected:
    void SetUp() override
    {
        ParsFileTest::SetUp();
        // Must follow the base SetUp, which destroys all cuttings. The sections tested here build
        // real models, for which a bare cutting name is not enough.
        ASSERT_NE(RegisterBuiltinCutting(new BRILLIANT_CUT2()), nullptr);
    }
    ParameterAppraiser* First() { return static_cast<ParameterAppraiser*>(ParameterAppraiserAt(0)); }
    static double Table(DIAMOND_PRICE& model)
    {
        double t = 0;
        model.getValueById(7, &t);
        return t;
    }
    // A "TITLE 02" image of the identifier record of each Brilliant table.
    void WriteImage(const std::string& name, const std::vector<double>& tables)
    {
        // Collects the records of all models first, because the directory in front of the data
        // needs their number. Each model is gone after its pass, so the code below relies on the
        // records outliving it.
        RECORD_BUFFER_ARRAY records;
        for (double t : tables) {
            std::unique_ptr<DIAMOND_PRICE> model(FindCuttingByName("Brilliant"));
            model->setValueById(7, &t);
            model->recalculate();
            FindObjectsByFamily(&records, 2, model.get());
        }
        // A 16-byte head and one 16-byte entry per record, all zero at first. With two records
        // this makes 48 bytes, and the data of the first record starts at offset 48.
        std::vector<unsigned char> image(16 * static_cast<size_t>(records.count() + 1));
        std::memcpy(image.data(), "TITLE 02", 8);
        StoreLE32(image.data() + 8, static_cast<uint32_t>(records.count()));
        for (int i = 0; i < records.count(); ++i) {
            // Computed anew in each pass, since the insert below may move the vector's memory.
            unsigned char* entry = image.data() + 16 * (i + 1);
            // The present size is the offset at which this record's data is about to be appended,
            // so it has to be stored before the insert.
            StoreLE32(entry, static_cast<uint32_t>(image.size()));
            StoreLE32(entry + 8, static_cast<uint32_t>(records.record(i)->kind()));
            StoreLE32(entry + 12, static_cast<uint32_t>(records.record(i)->length()));
            const auto* p = static_cast<const unsigned char*>(records.record(i)->data());
            image.insert(image.end(), p, p + records.record(i)->length());
        }
        // Binary mode keeps bytes that look like line ends unchanged.
        std::ofstream(folder_.file(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    }
};

// Uses the kinds of lines of a fixed-cut section together. The sets named Vorn, Corvane1 and
// Corvane2 fill the lists 0, 1 and 2. The TSM line for "Other" names a missing file and still
// causes neither an error nor an entry, because that set is unknown.
TEST_F(SectionsTest, FixedCutListsStartModelsAndPresets)
{
    WriteImage("two.tsmx", {0.55, 0.6});
    WriteImage("one.tsm", {0.57});
    Load(Header(3, "A", 1) + kQualities +
         "[fixedcut]\nName: Brilliant\nParameters: Table (%)\nOptimizationQuality: vg\n"
         "Start: [cutname] 58\nValue: Wide 61\nOptimization: Ex 56\nOptimizationSet2: Best 57\n"
         "TSM: Vg Set1 /par Table 0.59\nTSM: Gd Corvane2 /file one.tsm\nTSM: Gd Other /file none.tsm\n"
         "TSMFiles: Ex Vorn two.tsmx one.tsm\n[end]\n[end]\n");
    ASSERT_EQ(ParameterAppraiserCount(), 1);
    ParameterAppraiser* appraiser = First();
    EXPECT_EQ(TakePrinted(), "Set1 is obsolette identifier for TSM or STMFiles section. Use Corvane1 instead\n");
    // Optimization Ex, then the three models of the files.
    EXPECT_EQ(appraiser->fixedCutList(0)->count(), 4);
    // The model given under the old name "Set1": it is accepted with the message above and lands
    // in the list of Corvane1.
    EXPECT_EQ(appraiser->fixedCutList(1)->count(), 1);
    EXPECT_EQ(appraiser->fixedCutList(2)->count(), 1);  // "Best" is no quality
    // The start model replaces the cutting for this appraiser, with the
    // cut-quality selection of "vg" (2 + 1).
    SetCurrentParameterAppraiser(appraiser);
    // The appraiser has to be current before this call, since the cutting is replaced by its start
    // model for that appraiser alone.
    std::unique_ptr<DIAMOND_PRICE> start(FindCuttingByName("Brilliant"));
    ASSERT_NE(start, nullptr);
    EXPECT_NEAR(Table(*start), 0.58, 1e-12);
    // A start value that no selection has, so the 3 below must come from the query.
    int selection = -1;
    EXPECT_NE(appraiser->query(selection, KIND_CUT_SELECTION, start.get()), 0);
    EXPECT_EQ(selection, 3);
}

// The same missing file that is ignored for an unknown set is a critical error for a known one,
// and the whole appraiser is dropped.
TEST_F(SectionsTest, StoredModelsThatCannotBeReadFailTheAppraiser)
{
    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"TSM: Ex Vorn /file none.tsm", "    Error in [fixedcut]:TSM string for <Brilliant> cutting. Wrong file or "
                                        "parameter list.\n    Source string: TSM: Ex Vorn /file none.tsm.\n"},
        {"TSMFiles: Ex Vorn none.tsmx", "    Error in [fixedcut]:TSMFiles string for <Brilliant> cutting. Wrong file "
                                        "<none.tsmx>.\n    Source string: TSMFiles: Ex Vorn none.tsmx.\n"},
    };
    for (const Case& c : cases) {
        // Removes just the parameter appraisers. Clear would also destroy the Brilliant cutting
        // that the next round needs.
        DestroyAllParameterAppraisers();
        Load(Header(3, "A", 1) + kQualities + "[fixedcut]\nName: Brilliant\n" + c.line + "\n[end]\n[end]\n");
        EXPECT_EQ(ParameterAppraiserCount(), 0) << c.line;
        const std::string text = TakePrinted();
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
        EXPECT_NE(text.find("Error in line [end]\n"), std::string::npos) << text;
    }
}

// A section makes one rule for each name under Cut, so "Round *" and "Oval" give three rules. The
// Quality line lists the target, two limits and a count: the unknown "Nope" leaves the third code
// at 0 and the number 2 becomes maxCount.
TEST_F(SectionsTest, OverallRulesWithAndWithoutValues)
{
    Load(Header(3, "A", 1) + kQualities +
         "[overall]\nCut: Round *\nQuality: Ex Vg Nope 2\nParameters: Table (%) Bogus UpAngle\n[end]\n"
         "[overall]\nCut: Oval\nQuality: Vg\nParameters: Table (%) UpAngle\nValues: 50 60 30 35\n[end]\n[end]\n");
    ASSERT_EQ(ParameterAppraiserCount(), 1);
    const std::vector<OverallRule>& rules = First()->overallRules();
    ASSERT_EQ(rules.size(), 3u);
    EXPECT_EQ(rules[0].cutting, "Round");
    EXPECT_EQ(rules[1].cutting, "*");
    EXPECT_EQ(rules[0].target, 1);
    EXPECT_EQ(rules[0].limit2, 2);
    EXPECT_EQ(rules[0].limit3, 0);
    EXPECT_EQ(rules[0].maxCount, 2);
    EXPECT_EQ(rules[0].params, (std::vector<int>{7, 3}));  // the unknown column is left out
    // Without a Values line the tolerances are zero pairs.
    for (const auto& t : rules[0].tolerances)
        EXPECT_EQ(t, (std::pair<double, double>{0.0, 0.0}));
    ASSERT_EQ(rules[2].tolerances.size(), 2u);
    // Low and high are read in pairs, one pair per column. 50 and 60 are divided by 100 for "(%)",
    // while 30 and 35 of UpAngle are kept as written.
    EXPECT_NEAR(rules[2].tolerances[0].first, 0.5, 1e-12);
    EXPECT_NEAR(rules[2].tolerances[0].second, 0.6, 1e-12);
    EXPECT_NEAR(rules[2].tolerances[1].second, 35, 1e-12);
}

TEST_F(SectionsTest, SymmetryCellsAreUpperBoundsAndTakeTheQualitiesOfTheirTime)
{
    // Uses the same section before and after "[quality]" to show that the order in the file
    // matters. The mass line has one number per row: 20 for Ex, 99 for Un and 40 for Vg.
    const std::string symmetry =
        "[symmetry]\nName: Round Oval\nQuality: Ex Un Vg\nParameters: Table (%)\nMass: 0 1 20 99 40\n[end]\n";
    Load(Header(3, "A", 1) + kQualities + symmetry + "[end]\n" + Header(3, "B", 2) + symmetry + kQualities +
         "[end]\n" + Header(5, "S", 3) + kQualities + symmetry + "[end]\n");
    ASSERT_EQ(ParameterAppraiserCount(), 2);
    ASSERT_EQ(SymmetryAppraiserCount(), 3);  // two sub-appraisers and the version-5 one
    GradedModel oval("Oval", 0.5);
    for (GradingObject* owner : {ParameterAppraiserAt(0), SymmetryAppraiserAt(2)}) {
        auto* appraiser = static_cast<ParameterAppraiser*>(owner);
        // The version-5 appraiser holds the table itself; a version-3 one keeps it in a
        // sub-appraiser that has to be asked for.
        ParameterAppraiser* symmetric = owner == SymmetryAppraiserAt(2) ? appraiser : appraiser->symmetryAppraiser(false);
        ASSERT_NE(symmetric, nullptr);
        QUALITY_BOUNDS_TABLE* table = symmetric->entryFor(&oval);
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(table->qualityCount, 2);  // "Un" is no quality of the list: its row is dropped
        EXPECT_EQ(table->qualityCodes[1], 2);
        // One token per cell, an upper bound; rows keep their place.
        EXPECT_NEAR(table->cell(0, 0, 0).min, -1e-8, 1e-12);
        EXPECT_NEAR(table->cell(0, 0, 0).max, 0.2 + 1e-8, 1e-12);
        EXPECT_NEAR(table->cell(0, 1, 0).max, 0.4 + 1e-8, 1e-12);
    }
    // Made before "[quality]": the default list, on which no row is known.
    ParameterAppraiser* early = static_cast<ParameterAppraiser*>(ParameterAppraiserAt(1))->symmetryAppraiser(false);
    ASSERT_NE(early, nullptr);
    ASSERT_EQ(early->qualityCount(), 1);
    EXPECT_STREQ(early->qualityName(0), "Un");
    // With no row left there is no table at all, rather than an empty one.
    EXPECT_EQ(early->entryFor(&oval), nullptr);
}

}  // namespace
