// Standard methods files: their year search, their algorithm list record,
// and loading one into the marking panel's program selectors from the
// console and through the panel's remote.

#include "FigurePanelsSupport.h"
#include "TempFolder.h"
#include "optimise/TerminalCapture.h"

#include "Marking/programs/FullOptimizationMethod.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "Marking/panel/MarkingPanelServices.h"
#include "Marking/programs/MethodFiles.h"
#include "Marking/process/ProcessRun.h"
#include "Marking/panel/StandardMethods.h"
#include "document/DeleteObjects.h"
#include "document/Project.h"
#include "document/ProjectMemoryStream.h"
#include "mainlib/Console.h"
#include "mainlib/MainThreadCalls.h"
#include "ui/toolkit/ObjectCombo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace standard_methods_test {

using Bytes = std::vector<unsigned char>;

// Also checks that getSize agrees with the number of bytes write put out, so a test that
// serialises through here covers both methods.
Bytes Written(MARKING_ALGORITHM_LIST& list)
{
    PROJECT_MEMORY_STREAM stream(64);
    list.write(stream);
    EXPECT_EQ(static_cast<int>(stream.size()), list.getSize(stream));
    return Bytes(stream.data(), stream.data() + stream.size());
}

// Reads straight after the write on the same stream, with no rewind between. An exception from
// read passes through to the caller, which the tests of damaged records rely on.
void ReadInto(MARKING_ALGORITHM_LIST& list, const Bytes& bytes)
{
    PROJECT_MEMORY_STREAM stream(bytes.size());
    stream.write(bytes.data(), static_cast<int>(bytes.size()));
    list.read(stream);
}

// The names of a selector's history, most recent first.
std::vector<std::string> History(OBJECT_COMBO* combo)
{
    // A null combo gives an empty history, while a null or unnamed entry gives an empty string, so
    // the positions of the other names stay right.
    std::vector<std::string> names;
    if (combo)
        for (OBJECT* o : combo->history())
            names.push_back(o && o->getName() ? o->getName() : "");
    return names;
}

// Gives an empty string for a missing combo, an empty selection and an unnamed object alike.
std::string CurrentName(OBJECT_COMBO* combo)
{
    OBJECT* o = combo ? combo->getObject() : nullptr;
    return o && o->getName() ? o->getName() : "";
}

// The names come in link order, so tests that do not care about order sort them first. Links
// without a target are skipped.
std::vector<std::string> RegisteredNames()
{
    std::vector<std::string> names;
    for (OBJECT_LINK* l = ProgramList().firstLink(); l; l = l->next())
        if (OBJECT* t = l->target())
            names.push_back(t->getName() ? t->getName() : "");
    return names;
}

// The search goes on one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST(MarkingAlgorithmList, EmptyListsAreThirtySixBytesAndFilledOnesRoundTrip)
{
    MARKING_ALGORITHM_LIST empty;
    // The last four header bytes hold 0x1C, little-endian 28, which is what follows the 8 header
    // bytes: 8 + 28 = 36. All 28 are zero for empty lists.
    Bytes expected{0x56, 0x32, 0x01, 0x00, 0x1C, 0x00, 0x00, 0x00};
    expected.resize(36, 0);
    EXPECT_EQ(Written(empty), expected);
    EXPECT_STREQ(empty.getName(), "Algorithm list");
    // The name is fixed: setName must not change what getName returns.
    empty.setName("other");
    EXPECT_STREQ(empty.getName(), "Algorithm list");
    EXPECT_EQ(empty.getType(), 1286);

    MARKING_ALGORITHM_LIST filled;
    FillBuiltinMethodLists(filled);
    // An emptied list between filled ones shows that a list of no names keeps its place in the
    // record.
    filled.lists[2].clear();
    // The explicit length is 6 characters of "bytes " plus the two escaped ones, 8 in all. Such
    // bytes must come back unchanged.
    filled.lists[3].push_back(std::string("bytes \xE9\x01", 8));
    const Bytes bytes = Written(filled);
    MARKING_ALGORITHM_LIST back;
    // List 2 is empty in the record, so reading must replace the old content and not add to it.
    back.lists[2] = {"stale"};
    ReadInto(back, bytes);
    for (int i = 0; i < MARKING_ALGORITHM_LISTS; ++i)
        EXPECT_EQ(back.lists[i], filled.lists[i]) << i;
    EXPECT_EQ(Written(back), bytes);
}

TEST(MarkingAlgorithmList, AHeaderOfNoSectionReadsEmptyListsAndAShortRecordChangesNothing)
{
    MARKING_ALGORITHM_LIST list;
    FillBuiltinMethodLists(list);
    // Only the third byte differs from the start of a full record: 0 in place of 1. This is a
    // valid record, so the lists filled above are emptied and nothing is thrown.
    ReadInto(list, Bytes{0x56, 0x32, 0x00, 0x00});
    for (const auto& l : list.lists)
        EXPECT_TRUE(l.empty());

    MARKING_ALGORITHM_LIST filled;
    FillBuiltinMethodLists(filled);
    const Bytes whole = Written(filled);
    // The cuts fall inside the 8-byte header, four bytes after it, and one byte before the end.
    // Even the last, where nearly everything could be read, must leave the target alone, so read
    // may change the lists only once the whole record has been taken in.
    for (size_t cut : {size_t(6), size_t(12), whole.size() - 1}) {
        SCOPED_TRACE(cut);
        MARKING_ALGORITHM_LIST target;
        target.lists[0] = {"kept"};
        EXPECT_ANY_THROW(ReadInto(target, Bytes(whole.begin(), whole.begin() + static_cast<long>(cut))));
        EXPECT_EQ(target.lists[0], std::vector<std::string>{"kept"});
    }
    // A huge count fails at the end of the data.
    Bytes huge = whole;
    // Bytes 8 to 11 follow the header and become 0x7FFFFFFF in little-endian order, the largest
    // signed 32-bit value. The reader must throw when the data runs out.
    huge[8] = huge[9] = huge[10] = 0xFF;
    huge[11] = 0x7F;
    MARKING_ALGORITHM_LIST target;
    EXPECT_ANY_THROW(ReadInto(target, huge));
}

// Gives each test its own data and program folders, named through environment variables, and a
// marking panel linked into PanelList, where the load command finds it.
class StandardMethods : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        for (int i = 0; i < 2; ++i) {
            // The value is copied at once because the setenv calls below may invalidate the
            // pointer from getenv. had_ keeps an unset variable apart from an empty one.
            const char* v = std::getenv(kEnv[i]);
            had_[i] = v != nullptr;
            saved_[i] = v ? v : "";
        }
        // The folders exist and the variables point to them before the panel is created, so
        // nothing done from there on sees the user's own folders.
        std::filesystem::create_directories(data.path() + "/data");
        std::filesystem::create_directories(data.path() + "/program");
        ::setenv(kEnv[0], dataFile("").c_str(), 1);
        ::setenv(kEnv[1], (data.path() + "/program").c_str(), 1);
        RegisterRunOnMainThreadHandler();  // the remote's requests run through it
        RegisterMethodTypes();
        RegisterMarkingPanelType();
        InstallMarkingPanelHooks();
        panel = CreateMarkingPanel();
        LinkObjects(&PanelList, panel);
    }
    void TearDown() override
    {
        // Collects the programs a test left registered, so that the next test starts with an empty
        // registry. RegisteredNames has copied the names by then, so unregistering does not
        // disturb the list being walked.
        auto programs = std::make_unique<OBJECT>();
        for (const std::string& name : RegisteredNames())
            if (OBJECT* p = FindMethodByName(name.c_str())) {
                RegisterProgram(static_cast<OPTIMIZATION_METHOD*>(p), false);
                LinkObjects(programs.get(), p);
            }
        DeleteObject(programs.get());
        // A variable that was not set before is removed again, not left as an empty string.
        for (int i = 0; i < 2; ++i)
            if (had_[i])
                ::setenv(kEnv[i], saved_[i].c_str(), 1);
            else
                ::unsetenv(kEnv[i]);
        PanelTest::TearDown();
    }
    // With an empty name this is the data folder itself with a closing slash, the form SetUp puts
    // in the environment.
    std::string dataFile(const std::string& name) const { return data.path() + "/data/" + name; }
    // A project file of programs of those names and, when given, the list.
    static void WriteMethods(const std::string& path, const std::vector<std::string>& names,
                             MARKING_ALGORITHM_LIST* list)
    {
        // Declared before the programs, so it is destroyed after them.
        OBJECT written;
        std::vector<std::unique_ptr<FULL_OPTIMIZATION_METHOD>> programs;
        for (const std::string& name : names) {
            programs.push_back(std::make_unique<FULL_OPTIMIZATION_METHOD>());
            programs.back()->setName(name.c_str());
            LinkObjects(&written, programs.back().get());
        }
        // The list belongs to the caller. It is linked only for the save and unlinked again before
        // the temporary root goes away.
        if (list)
            LinkObjects(&written, list);
        // A failed assertion returns from this helper only, and the calling test runs on.
        ASSERT_TRUE(SaveProjectObjectsAs(&written, path.c_str(), 0));
        if (list)
            UnlinkObjects(&written, list);
    }
    static std::vector<std::string> BuiltinNames()
    {
        // Keeps the first place of each name and drops repeats, so a name that stands in two
        // lists, such as "02. Pomarel", is written to a file once.
        MARKING_ALGORITHM_LIST list;
        FillBuiltinMethodLists(list);
        std::vector<std::string> names;
        for (const auto& l : list.lists)
            for (const std::string& n : l)
                if (std::find(names.begin(), names.end(), n) == names.end())
                    names.push_back(n);
        return names;
    }
    void registerProgram(const char* name)
    {
        // No pointer is kept here: tests find the program again by name, and TearDown collects it
        // if it is still registered.
        auto* p = new FULL_OPTIMIZATION_METHOD;
        p->setName(name);
        RegisterProgram(p, true);
    }
    // A selector that is not found shows up as an empty name or history, since History and
    // CurrentName accept null.
    OBJECT_COMBO* row(int i) const { return panel->programSelector(i); }
    OBJECT_COMBO* program() const { return panel->fieldCombo("optimizeProgram"); }

    // The index ties each variable to its entries in had_ and saved_: 0 is the data folder, 1 the
    // program folder.
    static constexpr const char* kEnv[2] = {"VT_DATA_HOME", "VT_PROGRAM_DIR"};
    vt_test::TempFolder data;
    MarkingOutPanel* panel = nullptr;
    bool had_[2] = {};
    std::string saved_[2];
};

TEST_F(StandardMethods, YearFilesAreListedNewestFirstThenTheFixedName)
{
    char found[260];
    EXPECT_FALSE(FindStandardMethodsFile(found, sizeof found, 2012));
    // The content is no project at all, so the search has to go by file names alone.
    for (const char* name : {"Method2011.mmd", "Method2009.mmd", "Methods.mmd", "Method2013.mmd"})
        data.write(std::string("data/") + name, "x");
    std::vector<std::string> list;
    // The year 2012 is the upper limit: Method2013.mmd is left out, and 2011, 2009 and the fixed
    // name make three.
    EXPECT_EQ(ListStandardMethodsFiles(list, false, 2012), 3);
    EXPECT_EQ(
        list,
        (std::vector<std::string>{dataFile("Method2011.mmd"), dataFile("Method2009.mmd"), dataFile("Methods.mmd")}));
    list.clear();
    // With true the search stops at the first hit, so the newest year file hides the others.
    EXPECT_EQ(ListStandardMethodsFiles(list, true, 2012), 1);
    EXPECT_EQ(list, std::vector<std::string>{dataFile("Method2011.mmd")});
    ASSERT_TRUE(FindStandardMethodsFile(found, sizeof found, 2012));
    EXPECT_EQ(std::string(found), dataFile("Method2011.mmd"));
    // The buffer must also hold the closing null: a size equal to the path length fails, and one
    // more is just enough.
    const int length = static_cast<int>(dataFile("Method2011.mmd").size());
    EXPECT_FALSE(FindStandardMethodsFile(found, length, 2012));
    EXPECT_TRUE(FindStandardMethodsFile(found, length + 1, 2012));
    // Only the fixed name: it is the one, with or without stopping.
    for (const char* name : {"Method2011.mmd", "Method2009.mmd", "Method2013.mmd"})
        std::filesystem::remove(dataFile(name));
    list.clear();
    EXPECT_EQ(ListStandardMethodsFiles(list, true, 2012), 1);
    EXPECT_EQ(list, std::vector<std::string>{dataFile("Methods.mmd")});
}

TEST_F(StandardMethods, WithoutAPanelOrAFileNothingIsLoadedAndTheCommandSaysWhy)
{
    registerProgram("Keep");
    // The panel still exists but can no longer be found through PanelList, which is what the
    // command reports as absent.
    UnlinkObjects(&PanelList, panel);
    {
        polytest::TerminalCapture terminal;
        RunCommandLine("LoadStandardMethods", 0);
        EXPECT_EQ(terminal.received, "Standard methods could not be loaded: Marking panel is absent.\n");
    }
    LinkObjects(&PanelList, panel);
    data.write("data/Text.mmd", "not a project");
    // The first line finds no candidate, as Text.mmd fits neither the year names nor the fixed
    // name, and its message names Method2002.mmd. The second names a file that exists but cannot
    // be read as a project.
    const std::string lines[] = {"LoadStandardMethods", "LoadStandardMethods /file " + dataFile("Text.mmd")};
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        polytest::TerminalCapture terminal;
        RunCommandLine(line.c_str(), 0);
        EXPECT_NE(terminal.received.find("Standard methods could not be loaded: '"), std::string::npos)
            << terminal.received;
        EXPECT_NE(terminal.received.find(line == "LoadStandardMethods" ? "Method2002.mmd" : "Text.mmd"),
                  std::string::npos);
        // A failed load must not have unregistered the old programs, so the file has to prove
        // readable before they are given up.
        EXPECT_EQ(RegisteredNames(), std::vector<std::string>{"Keep"});
    }
    // While a run holds the programs they stay, whatever the file.
    WriteMethods(dataFile("Methods.mmd"), {"New"}, nullptr);
    // The address of this int only makes the process pointer non-null. No TASK stands behind it,
    // so the pointer is cleared again before the test ends.
    int running = 0;
    PanelRun(panel)->process = reinterpret_cast<TASK*>(&running);
    {
        polytest::TerminalCapture terminal;
        RunCommandLine("LoadStandardMethods", 0);
        EXPECT_EQ(terminal.received,
                  "Standard methods could not be loaded: a run of the marking panel is in progress.\n");
    }
    PanelRun(panel)->process = nullptr;
    EXPECT_EQ(RegisteredNames(), std::vector<std::string>{"Keep"});
}

TEST_F(StandardMethods, AFileWithoutAListFillsEveryRowFromTheBuiltinLists)
{
    registerProgram("Old");
    // Both files can be loaded, so the absence of "Other" below shows that the year file was taken
    // before the fixed name.
    WriteMethods(dataFile("Method2011.mmd"), BuiltinNames(), nullptr);
    WriteMethods(dataFile("Methods.mmd"), {"Other"}, nullptr);
    // "/file" as the only word is no word: the newest year file.
    RunCommandLine("LoadStandardMethods /file", 0);
    // Also shows that "Old" is gone: a successful load replaces the registered programs and does
    // not add to them.
    std::vector<std::string> registered = RegisteredNames();
    std::sort(registered.begin(), registered.end());
    std::vector<std::string> builtin = BuiltinNames();
    std::sort(builtin.begin(), builtin.end());
    EXPECT_EQ(registered, builtin);
    // Histories run from the most recent choice back, so the first name of each row is the one
    // chosen last.
    const struct {
        int row;
        std::vector<std::string> history;
    } rows[] = {
        {0, {"02. Vorn", "02. Bound Vorn", "02. Vorn pars free", "02. Bound Vorn pars free", "02. Pomarel"}},
        {3, {"02. Bound Vorn", "02. Vorn", "02. Bound Vorn pars free", "02. Vorn pars free", "02. Pomarel"}},
        {1, {"02. Plane"}},
        {4, {"02. Plane"}},
        {2, {"02. L+D2(Circ+H)", "02. L+D2(Full+H)"}},
        {6, {"02. D1(Full+H)", "02. D1(Full)", "02. D1(Circ+H)"}},
        {7, {"02. D1(Full+H)", "02. D1(Full)", "02. D1(Circ+H)"}},
        {5, {"02. SL (Full+H)", "02. SL (Circ+H) symm", "02. SL (Full+H) symm", "02. SL (Circ)", "02. SL (Circ+H)"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(History(row(r.row)), r.history);
    }
    EXPECT_EQ(History(program()), (std::vector<std::string>{"02. Adaptive", "02. Complex 1", "02. Complex"}));
    // A name of two lists is one program, chosen in both groups.
    EXPECT_EQ(std::count(registered.begin(), registered.end(), "02. Pomarel"), 1);
    // These compare object pointers, not names, so two programs with equal names would fail here.
    EXPECT_EQ(row(0)->history().back(), row(3)->history().back());
    EXPECT_EQ(row(1)->getObject(), row(4)->getObject());
}

TEST_F(StandardMethods, ListedNamesLoadFromTheFileAndAMissingOneIsReportedInEachList)
{
    MARKING_ALGORITHM_LIST list;
    // "Gone" is in two lists but not in the file, which gives two messages, while the names beside
    // it still load. "A" is in both lists and is registered once. "Unlisted" is in the file but in
    // no list, so it is not loaded.
    list.lists[0] = {"A", "Gone"};
    list.lists[6] = {"Gone", "B", "A"};
    const std::string file = dataFile("Methods.mmd");
    WriteMethods(file, {"A", "B", "Unlisted"}, &list);
    polytest::TerminalCapture terminal;
    RunCommandLine(("LoadStandardMethods /ignorecurrent /file " + file).c_str(), 0);
    EXPECT_EQ(Count(terminal.received, "Methods 'Gone' could not read from file '" + file + "'.\n"), 2u)
        << terminal.received;
    std::vector<std::string> registered = RegisteredNames();
    std::sort(registered.begin(), registered.end());
    EXPECT_EQ(registered, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(History(row(0)), std::vector<std::string>{"A"});
    EXPECT_EQ(History(row(3)), std::vector<std::string>{});
    // "A" is the last name of list 6, and the last one chosen stays current.
    EXPECT_EQ(CurrentName(program()), "A");
}

TEST_F(StandardMethods, KeepCurrentChoosesThePreviousProgramAgainByName)
{
    MARKING_ALGORITHM_LIST list;
    // The names are chosen in list order, so a load that keeps nothing ends on "Second". "First"
    // can be current afterwards only if it was chosen again.
    list.lists[6] = {"First", "Second"};
    const std::string file = dataFile("Methods.mmd");
    WriteMethods(file, {"First", "Second"}, &list);
    const struct {
        const char* options;
        const char* chosen;
    } cases[] = {
        {"", "First"},
        {"/savecurrent", "First"},
        {"/ignorecurrent", "Second"},
        {"/ignorecurrent /savecurrent", "First"},
        {"/savecurrent /ignorecurrent", "Second"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        RunCommandLine(("LoadStandardMethods /file " + file).c_str(), 0);
        // Looked up after the load, because loading replaces the program objects and an earlier
        // pointer would not do.
        program()->selectByUser(FindMethodByName("First"));
        RunCommandLine((std::string("LoadStandardMethods ") + c.options + " /file " + file).c_str(), 0);
        EXPECT_EQ(CurrentName(program()), c.chosen);
    }
}

TEST_F(StandardMethods, TheRemoteLoadsTheNewestFileWithoutKeepingTheCurrentProgram)
{
    MARKING_ALGORITHM_LIST list;
    list.lists[6] = {"First", "Second"};
    WriteMethods(dataFile("Methods.mmd"), {"First", "Second"}, &list);
    // A program of the same name is registered beforehand. The final count of 2, not 3, shows that
    // the load replaced it.
    registerProgram("First");
    program()->selectByUser(FindMethodByName("First"));
    MARKING_PANEL_REMOTE* remote = MakeMarkingPanelRemote(nullptr);
    ASSERT_NE(remote, nullptr);
    // Has the same outcome as the command with /ignorecurrent: the choice of "First" is lost and
    // the last listed name is current.
    remote->request(11, nullptr);
    remote->destroy();
    EXPECT_EQ(CurrentName(program()), "Second");
    EXPECT_EQ(RegisteredNames().size(), 2u);
}

}  // namespace standard_methods_test
