// Parameter appraiser files read by the loadParsAppraiser command.

#include "GradingTestSupport.h"
#include "TempFolder.h"

#include "Diamond/CuttingRegistry.h"
#include "Diamond/QualityBoundsTable.h"
#include "appraise/AppraiserRegistry.h"
#include "appraise/ParameterAppraiser.h"
#include "appraise/ParsAppraiserFile.h"
#include "mainlib/TerminalOutput.h"
#include "ui/Events.h"
#include "ui/Print.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using namespace gtest_grading;

namespace {

// Has to be the event number that the command raises, or events_ would stay at 0.
constexpr int kAppraisersChanged = 7947;

// The appraiser and cutting registries are global, so the fixture empties them before and after
// each test. Output goes through terminal_printf while a test runs, which lets printed() collect
// it, and events_ counts the change events.
class ParsFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clear();
        drain();
        previous_ = GetPrintFunction();
        SetPrintFunction(&terminal_printf);
        // The key is the address of the counter, and the callback increments through it without
        // any capture. Registration comes after Clear, so events raised by the clearing are not
        // counted.
        AddEventListener(kAppraisersChanged, &events_, [](void* key, void*) { ++*static_cast<int*>(key); });
    }
    void TearDown() override
    {
        // The listener points into this fixture object, so it has to be removed before the object
        // is destroyed.
        RemoveEventListener(kAppraisersChanged, &events_);
        SetPrintFunction(previous_);
        Clear();
    }
    static void Clear()
    {
        DestroyAllParameterAppraisers();
        DestroyAllSymmetryAppraisers();
        DestroyAllCuttings();
    }
    // Writes the text as the file and runs the command with the options.
    void Load(const std::string& text, std::vector<std::string> options = {}, const std::string& name = "pars.txt")
    {
        // The temporary stream closes at the end of the statement, so the whole text is on disk
        // before the command reads it.
        std::ofstream(folder_.file(name)) << text;
        std::vector<std::string> words{"loadParsAppraiser", folder_.file(name)};
        words.insert(words.end(), options.begin(), options.end());
        // The pointers lead into the strings of words, so they are taken only after the last
        // option is added; a later insert could move the strings. As on a command line, the
        // command name comes first, then the file, then the options.
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back(w.data());
        LoadParsAppraiserCommand(static_cast<int>(argv.size()), argv.data());
    }
    // Taking the text also empties it, so each call returns only what was printed since the last
    // one.
    std::string printed() { return TakePrinted(); }
    static std::string Title(int i) { return ParameterAppraiserAt(i)->title(); }

    vt_test::TempFolder folder_;
    int events_ = 0;

private:
    void drain() { printed(); }
    PRINT_FUNCTION previous_ = nullptr;
};

std::string Header(int version, const std::string& title, int serial)
{
    // The title has to stand before the serial number, since the reverse order is an error. The
    // block stays open: the caller adds the sections and the closing "[end]".
    return "[Appraiser]\nVersion: " + std::to_string(version) + "\nTitle: \"" + title +
           "\"\nSerialNumber: " + std::to_string(serial) + "\n";
}

// Closes its own section only; the appraiser around it needs a further "[end]".
const char* const kQualities = "[quality]\nEx 1.0\nVg 2.0 RGB 255 0 0\nGd 3.0\n[end]\n";

TEST_F(ParsFileTest, TwoAppraisersRegisterAndTheActiveOptionTakesTheLast)
{
    const std::string text = "; comment\n" + Header(3, "First", 1) + kQualities + "[end]\n" + Header(3, "Second", 2) +
                             kQualities + "[other]\nAssociatedAppraiser: First\n[end]\n[end]\n";
    Load(text, {"/ACTIVE"});
    ASSERT_EQ(ParameterAppraiserCount(), 2);
    EXPECT_EQ(Title(0), "First");
    EXPECT_EQ(Title(1), "Second");
    // The id is the serial number with the bit 0x20000 set: serial 2 gives 0x20002.
    EXPECT_EQ(ParameterAppraiserAt(1)->id(), 2 | 0x20000);
    // The current and the optimization appraiser are separate settings: the option moves the first
    // to the last one read, while the other is First, which the second block names as its
    // associate.
    EXPECT_EQ(CurrentParameterAppraiser(), ParameterAppraiserAt(1));
    EXPECT_EQ(OptimizationAppraiser(), ParameterAppraiserAt(0));
    // One event is raised for the whole file, not one for each appraiser.
    EXPECT_EQ(events_, 1);
    EXPECT_EQ(printed(), "");

    // The qualities: "--" first, worth the last one + 10.0.
    auto* second = static_cast<ParameterAppraiser*>(ParameterAppraiserAt(1));
    // The three lines of the section plus the added "--" make 4, so Vg, second in the file, is at
    // index 2. The added entry is worth 3.0 + 10.0 = 13.0.
    ASSERT_EQ(second->qualityCount(), 4);
    EXPECT_STREQ(second->qualityName(0), "--");
    EXPECT_STREQ(second->qualityName(2), "Vg");
    EXPECT_DOUBLE_EQ(second->qualityValue(0), 13.0);
    EXPECT_DOUBLE_EQ(second->qualityValue(2), 2.0);
}

TEST_F(ParsFileTest, HeadersThatStopTheFile)
{
    struct Case {
        const char* what;
        std::string text;
        int registered;
        std::string printed;
    };
    // An unknown version ends the reading silently and keeps what was complete, so A stays and C
    // is not reached. An error inside an appraiser drops that appraiser, prints the offending line
    // and also ends the reading. When the text runs out within a section, the line shown is empty.
    // Lines outside any appraiser are skipped.
    const std::vector<Case> cases = {
        {"version 6", Header(3, "A", 1) + "[end]\n" + Header(6, "B", 2) + "[end]\n" + Header(3, "C", 3) + "[end]\n", 1,
         ""},
        {"swapped title", "[Appraiser]\nVersion: 3\nSerialNumber: 4\nTitle: \"T\"\n[end]\n", 0,
         "Error in line SerialNumber: 4\n"},
        {"unknown section", Header(3, "A", 1) + "[nonsense]\n[end]\n" + Header(3, "C", 3) + "[end]\n", 0,
         "Error in line [nonsense]\n"},
        {"quality section cut short", Header(3, "A", 1) + "[quality]\nEx 1\n", 0, "Error in line \n"},
        {"lines outside appraisers", "junk line\n" + Header(3, "A", 1) + "[end]\nmore junk\n", 1, ""},
    };
    for (const Case& c : cases) {
        // The cases share one fixture, so the registries and the event count start afresh for
        // each.
        Clear();
        events_ = 0;
        Load(c.text);
        EXPECT_EQ(ParameterAppraiserCount(), c.registered) << c.what;
        EXPECT_EQ(printed(), c.printed) << c.what;
        // The event comes even when nothing was registered: it follows from the file having been
        // opened and read.
        EXPECT_EQ(events_, 1) << c.what;
    }
}

TEST_F(ParsFileTest, MissingFilePrintsNothingAndRaisesNothing)
{
    // Calls the command directly, because Load would create the file.
    std::vector<std::string> words{"loadParsAppraiser", folder_.file("none.txt")};
    std::vector<char*> argv{words[0].data(), words[1].data()};
    LoadParsAppraiserCommand(2, argv.data());
    EXPECT_EQ(printed(), "");
    EXPECT_EQ(events_, 0);
    EXPECT_EQ(ParameterAppraiserCount(), 0);
}

TEST_F(ParsFileTest, UpdateRemovesEveryAppraiserOfTheTitleInAnyCase)
{
    Load(Header(3, "Shared", 1) + "[end]\n" + Header(3, "SHARED", 2) + "[end]\n" + Header(3, "Other", 3) + "[end]\n");
    // Without the update option, titles that differ only in case are registered side by side.
    ASSERT_EQ(ParameterAppraiserCount(), 3);
    Load(Header(3, "shared", 9) + "[end]\n", {"/update"}, "update.txt");
    // Both old "Shared" entries are gone and the new one is added at the end, after Other.
    ASSERT_EQ(ParameterAppraiserCount(), 2);
    EXPECT_EQ(Title(0), "Other");
    EXPECT_EQ(ParameterAppraiserAt(1)->id(), 9 | 0x20000);
}

TEST_F(ParsFileTest, VersionFiveIsASymmetryAppraiserAndMainAppraiserIsMadeCurrent)
{
    Load(Header(3, "A", 1) + "[end]\n" + Header(3, "B", 2) + "MainAppraiser\n[end]\n" + Header(5, "Sym", 3) +
         kQualities + "[end]\n");
    // Version 5 goes to the registry of symmetry appraisers and is not counted here.
    ASSERT_EQ(ParameterAppraiserCount(), 2);
    // The MainAppraiser line sets both the current and the optimization appraiser to B, without
    // any option and although B is not the first.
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
    EXPECT_EQ(printed(), "");
    auto* appraiser = static_cast<ParameterAppraiser*>(ParameterAppraiserAt(0));
    // One section may name several cuttings, and each must find the same values.
    for (const char* cutting : {"Round", "Oval"}) {
        GradedModel model(cutting, 0.5);
        QUALITY_BOUNDS_TABLE* table = appraiser->entryFor(&model);
        ASSERT_NE(table, nullptr) << cutting;
        ASSERT_EQ(table->qualityCount, 2);      // the row of "Nope" is dropped
        ASSERT_EQ(table->parameterCount, 2);
        // The indexes are mass line, quality row and parameter column.
        EXPECT_NEAR(table->cell(0, 0, 0).min, 50, 1e-5);
        EXPECT_NEAR(table->cell(0, 0, 1).max, 35, 1e-5);
        EXPECT_NEAR(table->cell(0, 1, 0).min, 56, 1e-5);  // the third row keeps its place
        EXPECT_NEAR(table->cell(0, 1, 1).max, 40, 1e-5);
        EXPECT_NEAR(table->cell(1, 0, 0).min, 51, 1e-5);
        EXPECT_NEAR(table->cell(1, 0, 0).max, 52, 1e-5);  // a missing high is low + 1.0
        EXPECT_NEAR(table->cell(1, 0, 1).min, 0, 1e-5);   // a missing low is 0.0
        EXPECT_NEAR(table->cell(1, 0, 1).max, 1, 1e-5);
    }
    GradedModel other("Heart", 0.5);
    EXPECT_EQ(appraiser->entryFor(&other), nullptr);
}

TEST_F(ParsFileTest, CutSectionWithoutNameBuildsNothing)
{
    Load(Header(3, "A", 1) + kQualities + "[cut]\nParameters: Table\nMass: 0 1 50 60\n[end]\n[end]\n");
    // The nameless section is skipped without a message, and the appraiser itself is still
    // registered.
    ASSERT_EQ(ParameterAppraiserCount(), 1);
    EXPECT_EQ(printed(), "");
}

TEST_F(ParsFileTest, StartDiamondFileThatCannotBeReadFailsTheAppraiser)
{
    std::string longWords;
    // Forty pairs make the source line much longer than the 200 characters the message may show.
    for (int i = 0; i < 40; ++i)
        longWords += " /par Table 0." + std::to_string(i);
    Load(Header(3, "T", 1) + kQualities + "[cut]\nName: Round\nDiamondStart: /file missing.tsm" + longWords +
         "\n[end]\n[end]\n" + Header(3, "Later", 2) + "[end]\n");
    // The failure also ends the reading, so Later is not registered either.
    EXPECT_EQ(ParameterAppraiserCount(), 0);
    const std::string text = printed();
    const std::string head = "Appraiser <T> form file <" + folder_.file("pars.txt") +
                             "> could not be load due to critical errors:\n"
                             "    Error in [cut]:DiamondStart string for <Round> cutting. Wrong file name or "
                             "diamond.\n    Source string: DiamondStart: /file missing.tsm /par Table 0.0";
    EXPECT_EQ(text.substr(0, head.size()), head);
    const size_t source = text.find("Source string: ");
    // A stop followed by a line break is first found at the end of the sentence, past the three
    // dots that mark the cut, so the dots remain part of joined.
    const size_t end = text.find(".\n", source);
    ASSERT_NE(end, std::string::npos);
    const std::string joined = text.substr(source + 15, end - source - 15);
    EXPECT_LT(joined.size(), 200u + 3);
    EXPECT_EQ(joined.substr(joined.size() - 3), "...");
    // The bad start diamond fails the section as a whole, so the line reported after the message
    // is its closing one.
    EXPECT_EQ(text.substr(end + 2), "Error in line [end]\n");
}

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
    // With (%) in the header the numbers are divided by 100: Big 55 60 (58) gives low 0.55, high
    // 0.60 and, from the parentheses, middle 0.58.
    ValueGrid::Triple big{};
    ASSERT_TRUE(appraiser->gridLabelValues(big, 7, "*", 2));
    EXPECT_NEAR(big.low, 0.55, 1e-6);
    EXPECT_NEAR(big.high, 0.60, 1e-6);
    EXPECT_NEAR(big.middle, 0.58, 1e-12);
    // The UnknownQuality line replaces the name and the value of entry 0, which would otherwise be
    // "--" worth 13.0.
    EXPECT_STREQ(appraiser->qualityName(0), "Unknown");
    EXPECT_DOUBLE_EQ(appraiser->qualityValue(0), 99.0);
}

TEST_F(ParsFileTest, OverlongLineEndsTheFileKeepingWhatWasRead)
{
    // The middle line is 3 * 2^20 = 3145728 characters long. A was complete before it and stays; B
    // comes after it and is not reached, but the event is still raised.
    Load(Header(3, "A", 1) + "[end]\n" + std::string(3 << 20, 'x') + "\n" + Header(3, "B", 2) + "[end]\n");
    ASSERT_EQ(ParameterAppraiserCount(), 1);
    EXPECT_EQ(Title(0), "A");
    EXPECT_NE(printed(), "");
    EXPECT_EQ(events_, 1);
}

TEST_F(ParsFileTest, StartDiamondFromADeviceIsNotRead)
{
    // The device delivers zero bytes without end, so reading it as a file would never finish. It
    // has to be refused with the same message as a wrong file name.
    Load(Header(3, "T", 1) + kQualities + "[cut]\nName: Round\nDiamondStart: /file /dev/zero\n[end]\n[end]\n");
    EXPECT_EQ(ParameterAppraiserCount(), 0);
    EXPECT_NE(printed().find("Wrong file name or diamond."), std::string::npos);
}

}  // namespace
