// Algorithm lists: the record and its damaged forms, the list operations,
// the standard set, the console commands and the .acf files.

#include "Diamond/AlgorithmList.h"
#include "Marking/programs/AlgorithmPanel.h"
#include "RegisteredMethods.h"
#include "document/MemoryStream.h"
#include "document/Project.h"
#include "mainlib/Console.h"
#include "mainlib/EngineError.h"
#include "mainlib/TerminalOutput.h"
#include "glue_vc/Print.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace algorithm_list_test {

using Bytes = std::vector<unsigned char>;

// Returns the record exactly as write() produces it. The tests compare these bytes to tell whether
// two lists are equal, which takes in the active index and the state of the working copy as well
// as the algorithms.
Bytes Written(const ALGORITHM_LIST& list)
{
    MEMORY_STREAM stream(64);
    list.write(stream);
    return Bytes(stream.data(), stream.data() + stream.size());
}

void ReadInto(ALGORITHM_LIST& list, const Bytes& bytes)
{
    // One byte more than the data, so the requested size stays above zero when an empty record is
    // read.
    MEMORY_STREAM stream(bytes.size() + 1);
    if (!bytes.empty())
        stream.write(bytes.data(), static_cast<int>(bytes.size()));
    list.read(stream);
}

// Overwrites four bytes in place, lowest byte first, so 7 becomes 07 00 00 00. The vector must
// already reach at + 4, since nothing is appended.
void PutI32(Bytes& bytes, size_t at, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<unsigned char>(uint32_t(v) >> (8 * i));
}

// Flattens the steps into strings for comparison: a step named A gives "A+" when enabled and "A-"
// when not, and a disabled step without a name gives just "-".
std::vector<std::string> Names(const ALGORITHM& a)
{
    std::vector<std::string> out;
    for (const auto& m : a.methods)
        out.push_back(m->name + (m->enabled ? "+" : "-"));
    return out;
}

// Two algorithms (the second without a name, its second step off), the
// second active.
void Fill(ALGORITHM_LIST& list)
{
    auto a = std::make_unique<ALGORITHM>("Pool");
    a->addMethod("13. Single-M");
    auto b = std::make_unique<ALGORITHM>();
    b->addMethod("A");
    b->addMethod("")->enabled = 0;
    list.algorithms.push_back(std::move(a));
    list.algorithms.push_back(std::move(b));
    // Comes after both pushes because an index outside the list selects nothing. Activating also
    // makes the working copy, which setMethodEnabled then changes.
    list.setActive(1);
}

// Empties the terminal queue and returns what was in it. Calls that ignore the result are there to
// discard earlier output, so that a later call returns just the lines printed in between.
std::vector<std::string> TerminalLines()
{
    std::vector<std::string> lines;
    int colour = 0;
    std::string line;
    while (GetTerminalQueue().pop(&colour, &line))
        lines.push_back(line);
    return lines;
}

// The tests share the process-wide list from CurrentAlgorithmList() and the terminal queue, so
// both are emptied before each test, and the list again afterwards. Methods registered through
// method() are dropped in TearDown, which keeps them out of the next test's standard set.
class AlgorithmListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallAlgorithmPanel();
        CurrentAlgorithmList().assign(nullptr);
        TerminalLines();
        // The process id keeps test processes that run at the same time out of each other's files,
        // as TearDown removes the whole folder.
        folder_ = std::filesystem::temp_directory_path() / ("acf_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override
    {
        methods_.clear();
        CurrentAlgorithmList().assign(nullptr);
        std::filesystem::remove_all(folder_);
    }
    void method(const char* name, uint32_t options) { methods_.add(name, options); }
    std::string path(const char* name) const { return (folder_ / name).string(); }

    algorithm_tests::RegisteredMethods methods_;
    std::filesystem::path folder_;
};

TEST_F(AlgorithmListTest, AnEmptyListIsSeventeenBytes)
{
    ALGORITHM_LIST list;
    // The bytes are the header word, a section length of 9, a count of 0, an active index of -1
    // and a state byte of 0. The length covers what follows it: 4 + 4 + 1 = 9, and with the 8
    // bytes before that the record is 17.
    const Bytes expected{0x56, 0x32, 0x01, 0x00, 0x09, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    EXPECT_EQ(Written(list), expected);
    EXPECT_EQ(list.recordSize(), 17);
}

// Each case is written, read into a fresh list and written again. Equal bytes show that nothing
// stored was lost, and the checks after that look at the state rebuilt in memory.
TEST_F(AlgorithmListTest, RecordsReadBackAsWritten)
{
    struct Case {
        const char* what;
        bool changed;  // a flag switched in the working copy: state 1
        int active;
    };
    const Case cases[] = {{"equal working copy", false, 1}, {"changed working copy", true, 1}, {"none active", false, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ALGORITHM_LIST list;
        Fill(list);
        list.setActive(c.active);
        // Switches the flag in the working copy and leaves the stored algorithm alone, which is
        // why algorithm 1 still reads "A+" below while the working copy reads "A-".
        if (c.changed)
            list.setMethodEnabled(0, false);
        const Bytes bytes = Written(list);
        EXPECT_EQ(static_cast<int>(bytes.size()), list.recordSize());
        ALGORITHM_LIST back;
        ReadInto(back, bytes);
        EXPECT_EQ(Written(back), bytes);
        ASSERT_EQ(back.count(), 2);
        EXPECT_EQ(Names(*back.algorithm(1)), (std::vector<std::string>{"A+", "-"}));
        std::string name;
        EXPECT_FALSE(back.algorithm(1)->getName(name));
        EXPECT_EQ(back.activeIndex(), c.active);
        EXPECT_EQ(back.isModified(), c.changed);
        // An active algorithm gets a working copy on reading even when the record held no changed
        // one; with index -1 there is none.
        ASSERT_EQ(back.workingCopy() != nullptr, c.active >= 0);
        if (c.changed) {
            // The working copy's name is not stored.
            EXPECT_EQ(back.workingCopy()->name, "");
            EXPECT_EQ(Names(*back.workingCopy()), (std::vector<std::string>{"A-", "-"}));
        }
    }
}

TEST_F(AlgorithmListTest, ACopyOfAnUnnamedAlgorithmHasNoName)
{
    ALGORITHM_LIST list;
    Fill(list);
    // Fill leaves two algorithms, so the three copies land at indexes 2, 3 and 4. The prefix "Copy
    // of " is added just where the source has a name, and a null source gives a new algorithm
    // named "Algorithm". The last one added ends up active.
    list.addCopy(list.algorithm(1));
    list.addCopy(list.algorithm(0));
    list.addCopy(nullptr);
    ASSERT_EQ(list.count(), 5);
    EXPECT_EQ(list.algorithm(2)->name, "");
    EXPECT_EQ(Names(*list.algorithm(2)), (std::vector<std::string>{"A+", "-"}));
    EXPECT_EQ(list.algorithm(3)->name, "Copy of Pool");
    EXPECT_EQ(list.algorithm(4)->name, "Algorithm");
    EXPECT_EQ(list.activeIndex(), 4);
}

TEST_F(AlgorithmListTest, AFlagByteOtherThanOneReadsAsDisabled)
{
    ALGORITHM_LIST list;
    list.algorithms.push_back(std::make_unique<ALGORITHM>("X"));
    list.algorithm(0)->addMethod("M");
    Bytes bytes = Written(list);
    // header 8, N 4, index 4, name 4 + 1, M 4: the flag byte.
    const size_t flag = 8 + 4 + 4 + 5 + 4;
    // Guards the offset worked out above, 8 + 4 + 4 + 5 + 4 = 25. If the layout changed, the loop
    // would otherwise overwrite some other byte.
    ASSERT_EQ(bytes[flag], 1);
    for (unsigned char value : {2, 0, 255}) {
        bytes[flag] = value;
        ALGORITHM_LIST back;
        ReadInto(back, bytes);
        EXPECT_EQ(back.algorithm(0)->getMethod(0)->enabled, 0) << int(value);
    }
}

TEST_F(AlgorithmListTest, ActiveIndexOutsideTheList)
{
    ALGORITHM_LIST list;
    Fill(list);
    // count() is one past the last index. Asking for it returns null and also clears the previous
    // selection, so the working copy Fill made active is gone too.
    EXPECT_EQ(list.setActive(list.count()), nullptr);
    EXPECT_EQ(list.activeIndex(), -1);
    EXPECT_EQ(list.workingCopy(), nullptr);
    EXPECT_FALSE(list.isModified());

    // A changed working copy stored with an index beyond the list.
    list.setActive(0);
    list.setMethodEnabled(0, false);
    Bytes bytes = Written(list);
    // Offset 12 is the active index, after the 8 header bytes and the 4-byte count. With two
    // algorithms, 7 points at nothing, yet the changed working copy is still read.
    PutI32(bytes, 12, 7);
    ALGORITHM_LIST back;
    ReadInto(back, bytes);
    ASSERT_NE(back.workingCopy(), nullptr);
    EXPECT_EQ(back.activeAlgorithm(), nullptr);
    const Bytes before = Written(back);
    // A commit has no target when no algorithm is active, so it must change nothing. The stored
    // step stays "+" although the working copy has it switched off.
    back.commitWorkingCopy();
    EXPECT_EQ(Written(back), before);
    EXPECT_EQ(Names(*back.algorithm(0)), (std::vector<std::string>{"13. Single-M+"}));
}

// Reading has to be all or nothing: a failure throws _ErrorState, and the list keeps its former
// contents. The target starts with the standard set, so a list that was cleared or partly filled
// before the throw would write different bytes.
TEST_F(AlgorithmListTest, ADamagedRecordIsTheStreamErrorAndChangesNothing)
{
    ALGORITHM_LIST source;
    Fill(source);
    source.setMethodEnabled(0, false);
    const Bytes good = Written(source);
    std::vector<std::pair<std::string, Bytes>> bad;
    // Takes every proper prefix of a good record, from no bytes to one byte short, so a read can
    // run out inside each field.
    for (size_t n = 0; n < good.size(); ++n)
        bad.emplace_back("cut to " + std::to_string(n), Bytes(good.begin(), good.begin() + long(n)));
    Bytes b = good;
    b[0] = 0x57;
    bad.emplace_back("header word", b);
    b = good;
    PutI32(b, 8, -1);
    bad.emplace_back("negative N", b);
    b = good;
    PutI32(b, 8, 0x7FFFFFFF);
    bad.emplace_back("huge N", b);
    b = good;
    // The first algorithm starts at 16 and its name takes 4 + 4 bytes ("Pool"), which puts its
    // step count at offset 24.
    PutI32(b, 8 + 4 + 4 + 8, -2);  // the first algorithm's step count
    bad.emplace_back("negative M", b);
    b = good;
    PutI32(b, 4, 3);
    // The length field at offset 4 says 3, less than the 4 bytes of the count alone, so the data
    // runs past its own section.
    bad.emplace_back("section shorter than its data", b);

    for (const auto& [what, bytes] : bad) {
        SCOPED_TRACE(what);
        ALGORITHM_LIST list;
        list.createStandard();
        const Bytes before = Written(list);
        EXPECT_THROW(ReadInto(list, bytes), _ErrorState);
        EXPECT_EQ(Written(list), before);
    }
}

TEST_F(AlgorithmListTest, TheStandardSetIsPoolThenAllInOne)
{
    // The second number decides what enters "All-in-one". A (3) and C (0x13) both have 3 in their
    // low bits and are taken, while B (1) is left out. The set also replaces the "Old" algorithm
    // instead of being added to it.
    method("A", 3);
    method("B", 1);
    method("C", 0x13);  // kind 3 in the low bits
    ALGORITHM_LIST list;
    list.algorithms.push_back(std::make_unique<ALGORITHM>("Old"));
    list.createStandard();
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.algorithm(0)->name, "Pool 2013");
    EXPECT_EQ(Names(*list.algorithm(0)), (std::vector<std::string>{"13. Single-M+", "13. Cascade-2M+"}));
    EXPECT_EQ(list.algorithm(1)->name, "All-in-one");
    // Registry order is the program list's link order (newest first).
    EXPECT_EQ(Names(*list.algorithm(1)), (std::vector<std::string>{"C+", "A+"}));
    EXPECT_EQ(list.activeIndex(), 0);
    ASSERT_NE(list.workingCopy(), nullptr);
    EXPECT_EQ(Names(*list.workingCopy()), Names(*list.algorithm(0)));
    EXPECT_FALSE(list.isModified());
}

TEST_F(AlgorithmListTest, TheCommandActivatesByNameWithoutCaseAndTellsAnUnknownName)
{
    CurrentAlgorithmList().createStandard();
    const CONSOLE_COMMAND* command = FindConsoleCommand("MPAlgorithm");
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->handler, &MPAlgorithmCommand);
    EXPECT_EQ(command->minimumArgs, 2);
    RunCommandLine("MPAlgorithm all-in-one", 0);
    EXPECT_EQ(CurrentAlgorithmList().activeIndex(), 1);
    EXPECT_EQ(CurrentAlgorithmList().workingCopy()->name, "All-in-one");
    // Discards what the successful command may have printed, so the count of one line below is for
    // the unknown name alone.
    TerminalLines();
    RunCommandLine("MPAlgorithm Nothing", 0);
    EXPECT_EQ(CurrentAlgorithmList().activeIndex(), 1);
    const std::vector<std::string> lines = TerminalLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "MPAlgorithm: there is no algorithm named Nothing.\n");
}

TEST_F(AlgorithmListTest, NamesOfAlgorithmsAndOfTheirEnabledMethods)
{
    Fill(CurrentAlgorithmList());
    // Adds to the stored algorithm 0, which is not the active one. "Off" must be missing from the
    // enabled names and "On" must follow the first step in order.
    CurrentAlgorithmList().algorithm(0)->addMethod("Off")->enabled = 0;
    CurrentAlgorithmList().algorithm(0)->addMethod("On");
    std::vector<std::string> names;
    ListAlgorithmNames(names);
    // The second algorithm has no name, so it is left out of the list of names.
    EXPECT_EQ(names, (std::vector<std::string>{"Pool"}));
    names.clear();
    ListEnabledMethodNames(names, "POOL");
    EXPECT_EQ(names, (std::vector<std::string>{"13. Single-M", "On"}));
}

TEST_F(AlgorithmListTest, AFileExportedIsImportedWhole)
{
    Fill(CurrentAlgorithmList());
    // Makes the record carry a changed working copy, so the comparison covers the unsaved edit as
    // well as the stored algorithms.
    CurrentAlgorithmList().setMethodEnabled(0, false);
    const Bytes saved = Written(CurrentAlgorithmList());
    ASSERT_TRUE(ExportAlgorithmList(path("list.acf").c_str()));
    CurrentAlgorithmList().assign(nullptr);
    EXPECT_TRUE(ImportAlgorithmList(path("list.acf").c_str()));
    EXPECT_EQ(Written(CurrentAlgorithmList()), saved);

    // Emptied again so that the command has to load the file itself and cannot pass on what the
    // direct import left behind.
    CurrentAlgorithmList().assign(nullptr);
    RunCommandLine(("LoadStandardAlgorithms /file " + path("list.acf")).c_str(), 0);
    EXPECT_EQ(Written(CurrentAlgorithmList()), saved);
}

TEST_F(AlgorithmListTest, AMissingInvalidOrDamagedFileKeepsTheList)
{
    CurrentAlgorithmList().createStandard();
    ASSERT_TRUE(ExportAlgorithmList(path("good.acf").c_str()));
    std::string file;
    {
        std::ifstream in(path("good.acf"), std::ios::binary);
        file.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The record's algorithm count made huge: the directory still holds it.
    const size_t record = file.find(std::string("\x56\x32\x01\x00", 4));
    ASSERT_NE(record, std::string::npos);
    std::string damaged = file;
    // Record offset 8 is the count, set here to 0x7FFFFFFF. Four bytes replace four, so no later
    // offset in the file moves.
    damaged.replace(record + 8, 4, std::string("\xFF\xFF\xFF\x7F", 4));
    std::ofstream(path("damaged.acf"), std::ios::binary) << damaged;
    std::ofstream(path("text.acf"), std::ios::binary) << "not a project";
    // Ends the file right after the count, 8 + 4 = 12 bytes into the record.
    std::ofstream(path("cut.acf"), std::ios::binary) << file.substr(0, record + 12);
    CurrentAlgorithmList().assign(nullptr);
    // A single algorithm named "Algorithm" differs from the standard set in the files, so a failed
    // import that still replaced the list would show.
    CurrentAlgorithmList().addCopy(nullptr);
    const Bytes before = Written(CurrentAlgorithmList());
    TerminalLines();
    // The command's lines onto the terminal, as the engine prints them.
    const PRINT_FUNCTION print = GetPrintFunction();
    SetPrintFunction(&error_printf);
    for (const char* name : {"missing.acf", "text.acf", "cut.acf", "damaged.acf"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ImportAlgorithmList(path(name).c_str()));
        EXPECT_EQ(Written(CurrentAlgorithmList()), before);
        RunCommandLine(("LoadStandardAlgorithms /file " + path(name)).c_str(), 0);
        EXPECT_EQ(Written(CurrentAlgorithmList()), before);
        // The import says why through its caller; the command in one line.
        const std::vector<std::string> lines = TerminalLines();
        ASSERT_FALSE(lines.empty());
        // The queue may hold output of both the direct import and the command, so the last line is
        // the one checked. rfind with position 0 returns 0 just when the line starts with the
        // given text; the reason after the colon is left open.
        EXPECT_EQ(lines.back().rfind("LoadStandardAlgorithms: cannot read " + path(name) + ": ", 0), 0u)
            << lines.back();
    }
    SetPrintFunction(print);
}

// The standard file is looked for in the data folder, then beside the
// program, whatever the working folder.
TEST_F(AlgorithmListTest, TheStandardFileIsTheNewestYearFileOfTheDataFolder)
{
    const std::string data = (folder_ / "data").string();
    const std::string program = (folder_ / "program").string();
    std::filesystem::create_directories(data);
    std::filesystem::create_directories(program);
    const char* names[] = {"VT_DATA_HOME", "VT_PROGRAM_DIR"};
    // The values are copied because setenv can invalidate the pointer getenv returned. had[] tells
    // an unset variable from an empty one, so the environment shared by the process can be put
    // back as it was.
    std::string saved[2];
    bool had[2];
    for (int i = 0; i < 2; ++i) {
        const char* v = std::getenv(names[i]);
        had[i] = v != nullptr;
        saved[i] = v ? v : "";
    }
    ::setenv("VT_DATA_HOME", data.c_str(), 1);
    ::setenv("VT_PROGRAM_DIR", program.c_str(), 1);
    // With no file in either folder the answer is the bare name, without a folder.
    EXPECT_EQ(StandardAlgorithmsFile(), "Algorithms.acf");
    std::ofstream(program + "/Algorithms.acf") << "x";
    EXPECT_EQ(StandardAlgorithmsFile(), program + "/Algorithms.acf");
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const int year = local.tm_year + 1900;
    std::ofstream(data + "/Algorithm2002.acf") << "x";
    // A file with a year goes before the plain Algorithms.acf, which is still there in the program
    // folder.
    EXPECT_EQ(StandardAlgorithmsFile(), data + "/Algorithm2002.acf");
    std::ofstream(program + "/Algorithm" + std::to_string(year - 1) + ".acf") << "x";
    std::ofstream(data + "/Algorithm2001.acf") << "x";
    // The year decides before the folder does: last year's file beside the program goes before
    // 2002 and 2001 in the data folder.
    EXPECT_EQ(StandardAlgorithmsFile(), program + "/Algorithm" + std::to_string(year - 1) + ".acf");
    for (int i = 0; i < 2; ++i) {
        if (had[i])
            ::setenv(names[i], saved[i].c_str(), 1);
        else
            ::unsetenv(names[i]);
    }
}

}  // namespace algorithm_list_test
