// The cuttings folder walk, the words of the module-loading commands and
// the appraiser selection commands.

#include "../api/StartupTestSupport.h"

#include "../LoopTestSupport.h"
#include "Diamond/DiamondTestSupport.h"

#include "mainlib/Console.h"
#include "mainlib/ModuleCommands.h"
#include "mainlib/FolderObjects.h"
#include "mainlib/Workspace.h"
#include "Diamond/AlgorithmList.h"
#include "scan/ScanCommands.h"
#include "mainlib/ValueLists.h"
#include "mainlib/Events.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using startup_test::ProgramFolder;
using startup_test::TempFolder;

namespace {

using Texts = std::vector<std::string>;

// ---- LoadCuttingFolder ---------------------------------------------------------------------

Texts& Loaded()
{
    // The loaders are plain function pointers without a context argument, so they share this one
    // list, which the fixture empties before and after each test.
    static Texts loaded;
    return loaded;
}

void LoadPlugin(const char* path)
{
    Loaded().push_back(std::string("plugin ") + path);
}

void LoadIni(const char* path)
{
    Loaded().push_back(std::string("ini ") + path);
}

class CuttingFolderTest : public ::testing::Test {
protected:
    void SetUp() override { Loaded().clear(); }
    void TearDown() override { Loaded().clear(); }
};

// The listing gives names in order, so "a.ini" comes before "b.so": the
// plug-ins are loaded first all the same.
TEST_F(CuttingFolderTest, PlugInsComeBeforeIniCuttings)
{
    TempFolder dir;
    dir.write("Cuts/a.ini", "");
    dir.write("Cuts/b.so", "");
    dir.write("Cuts/c.SO", "");
    dir.write("Cuts/d.Ini", "");
    dir.write("Cuts/e.dll", "");
    dir.write("Cuts/f.so.txt", "");
    dir.write("Cuts/folder.so/inner.so", "");
    const std::string folder = dir.file("Cuts");
    // Four of the entries count: b.so, c.SO, a.ini and d.Ini. The extension is compared without
    // regard to case and must come last, so f.so.txt is left out, as is e.dll; a directory called
    // folder.so is neither loaded nor entered.
    EXPECT_EQ(LoadCuttingFolder(folder.c_str(), &LoadPlugin, &LoadIni), 4);
    // Full names with the system's separator throughout: they are shown.
    EXPECT_EQ(Loaded(), (Texts{"plugin " + folder + "/b.so", "plugin " + folder + "/c.SO",
                               "ini " + folder + "/a.ini", "ini " + folder + "/d.Ini"}));
}

TEST_F(CuttingFolderTest, AMissingOrEmptyFolderLoadsNothing)
{
    TempFolder dir;
    dir.write("Empty/.keep", "");
    // An empty name must load nothing too, rather than stand for the current folder or the root.
    for (const std::string& folder : {dir.file("Missing"), dir.file("Empty"), std::string()}) {
        SCOPED_TRACE(folder);
        EXPECT_EQ(LoadCuttingFolder(folder.c_str(), &LoadPlugin, &LoadIni), 0);
    }
    EXPECT_TRUE(Loaded().empty());
}

TEST_F(CuttingFolderTest, AKindWithoutALoaderIsSkipped)
{
    TempFolder dir;
    dir.write("a.ini", "");
    dir.write("b.so", "");
    // With no plug-in loader b.so is neither loaded nor counted, so the result is 1 although two
    // files have known extensions.
    EXPECT_EQ(LoadCuttingFolder(dir.path().c_str(), nullptr, &LoadIni), 1);
    EXPECT_EQ(Loaded(), (Texts{"ini " + dir.path() + "/a.ini"}));
}

// A folder given in the stored form, found in any case.
TEST_F(CuttingFolderTest, TheFolderIsAStoredName)
{
    TempFolder dir;
    dir.write("Plug/Ins/x.so", "");
    const std::string stored = dir.path() + "\\plug\\INS";
    EXPECT_EQ(LoadCuttingFolder(stored.c_str(), &LoadPlugin, &LoadIni), 1);
    // The reported path has the separators turned but keeps the spelling that was asked for:
    // plug/INS, not the Plug/Ins on disk.
    EXPECT_EQ(Loaded(), (Texts{"plugin " + dir.path() + "/plug/INS/x.so"}));
}

// ---- The words of the commands ----------------------------------------------------------

// argv of a command line: the command name, then the words.
class Words {
public:
    // All texts are stored before any pointer is taken. A growing vector moves its strings, and a
    // short string keeps its characters inside itself, so earlier pointers would dangle. For the
    // same reason texts_ must not change afterwards.
    Words(std::initializer_list<const char*> words)
    {
        texts_.emplace_back("command");
        for (const char* w : words)
            texts_.emplace_back(w);
        for (std::string& t : texts_)
            pointers_.push_back(t.data());
    }
    int argc() const { return static_cast<int>(pointers_.size()); }
    char** argv() { return pointers_.data(); }

private:
    std::vector<std::string> texts_;
    std::vector<char*> pointers_;
};

Texts AsTexts(const std::vector<const char*>& list)
{
    // Turns the pointers into strings, so that the comparisons look at the characters and not at
    // the addresses.
    return Texts(list.begin(), list.end());
}

struct SourcesCase {
    std::initializer_list<const char*> words;
    Texts files;
    Texts folders;
    bool update;
};

const char* const kDefault = "Appraisers and Price lists";

TEST(ModuleSources, WordsAreReadLeftToRight)
{
    // The default folder stands in only when neither a file nor a folder was named: "/update"
    // alone keeps it, while one "/file a.so" leaves the folder list empty. A trailing "/file" or
    // "/folder" with no word after it adds nothing, and stray words are passed over.
    const SourcesCase cases[] = {
        {{}, {}, {kDefault}, false},
        {{"/update"}, {}, {kDefault}, true},
        {{"/UpDate"}, {}, {kDefault}, true},
        {{"/file"}, {}, {kDefault}, false},
        {{"/update", "/folder"}, {}, {kDefault}, true},
        {{"stray", "words"}, {}, {kDefault}, false},
        {{"/file", "a.so"}, {"a.so"}, {}, false},
        {{"/FOLDER", "Lists", "/File", "b.so", "/update"}, {"b.so"}, {"Lists"}, true},
        {{"/file", "a.so", "/file", "c.so", "/folder", "X", "/folder", "Y"}, {"a.so", "c.so"}, {"X", "Y"}, false},
        // The word after "/file" is a file, whatever it looks like.
        {{"/file", "/update"}, {"/update"}, {}, false},
        {{"/folder", "/file", "b.so"}, {}, {"/file"}, false},
    };
    for (const SourcesCase& c : cases) {
        Words w(c.words);
        // The words must outlive the result, because the lists in it hold plain character
        // pointers.
        SCOPED_TRACE(w.argc());
        const MODULE_SOURCES s = ReadModuleSources(w.argc(), w.argv());
        EXPECT_EQ(AsTexts(s.files), c.files);
        EXPECT_EQ(AsTexts(s.folders), c.folders);
        EXPECT_EQ(s.update, c.update);
    }
}

class ModuleWordsTest : public loop_test::EngineTest {
protected:
    void SetUp() override
    {
        loop_test::EngineTest::SetUp();
        const char* oval[] = {"Oval", "Pear"};
        // Two entries, so that the cases can show that "-p Shape" takes the first one, "Oval".
        SetValueList("Shape", 2, oval);
        const char* ids[] = {"12"};
        SetValueList("Id", 1, ids);
        // A list that exists but has no entries, to be told apart from "Missing", which is never
        // set.
        SetValueList("None", 0, nullptr);
    }
};

struct DiamondCase {
    std::initializer_list<const char*> words;
    bool named;
    const char* name;
    int id;
};

TEST_F(ModuleWordsTest, DefaultDiamondNameAndId)
{
    // A name is required and the id falls back to 1. "Round seven" gives 1 because the word is no
    // number, and "Round -p None" gives 1 because the list is empty. "-p None 5" finds no name, so
    // it fails as a whole and the 5 is not used.
    const DiamondCase cases[] = {
        {{"Round"}, true, "Round", 1},
        {{"Round", "7"}, true, "Round", 7},
        {{"Round", "-3"}, true, "Round", -3},
        {{"Round", "seven"}, true, "Round", 1},
        {{"-p", "Shape"}, true, "Oval", 1},
        {{"-P", "Shape", "4"}, true, "Oval", 4},
        {{"Round", "-p", "Id"}, true, "Round", 12},
        {{"-p", "Shape", "-p", "Id"}, true, "Oval", 12},
        {{"Round", "-p", "None"}, true, "Round", 1},
        {{"-p", "None", "5"}, false, nullptr, 0},
        {{"-p", "Missing"}, false, nullptr, 0},
        {{}, false, nullptr, 0},
    };
    for (const DiamondCase& c : cases) {
        Words w(c.words);
        SCOPED_TRACE(w.argc());
        // These starting values double as the expected result of a failed read, which must leave
        // both outputs untouched.
        const char* name = nullptr;
        int id = 0;
        EXPECT_EQ(ReadDefaultDiamondArguments(w.argc(), w.argv(), &name, &id), c.named);
        if (c.named) {
            EXPECT_STREQ(name, c.name);
            EXPECT_EQ(id, c.id);
        } else {
            EXPECT_EQ(name, nullptr);
            EXPECT_EQ(id, 0);
        }
    }
}

// Relative names resolve against the innermost running script, or the
// program's folder outside scripts.
TEST_F(ModuleWordsTest, ModuleFileNamesResolveAgainstTheScriptPath)
{
    ProgramFolder program;
    char path[1024];
    Words plain({"Cut.so"});
    // The later checks read the buffer, so a failure here ends the test before unset characters
    // are compared.
    ASSERT_TRUE(ReadModuleFileArgument(plain.argc(), plain.argv(), path, sizeof path));
    EXPECT_STREQ(path, program.beside("Cut.so").c_str());

    // The file name of the script is dropped and its folder kept: Cut.so becomes
    // /data/scripts/Cut.so.
    PushScriptPath("/data/scripts/start.bat");
    EXPECT_TRUE(ReadModuleFileArgument(plain.argc(), plain.argv(), path, sizeof path));
    EXPECT_STREQ(path, "/data/scripts/Cut.so");
    Words absolute({"/opt/Cut.so"});
    EXPECT_TRUE(ReadModuleFileArgument(absolute.argc(), absolute.argv(), path, sizeof path));
    EXPECT_STREQ(path, "/opt/Cut.so");
    // The full name takes 20 characters and a terminator, so a buffer of 10 must be refused rather
    // than filled with a shortened path.
    EXPECT_FALSE(ReadModuleFileArgument(plain.argc(), plain.argv(), path, 10));
    // The script path is kept outside the fixture, so the push is undone here and later relative
    // names resolve against the program's folder again.
    PopScriptPath();

    Words none({});
    EXPECT_FALSE(ReadModuleFileArgument(none.argc(), none.argv(), path, sizeof path));
}

// The working folder for a scope, put back after.
class WorkingFolder {
public:
    // The old folder is read in the initialiser, before the body changes it. The working folder
    // belongs to the whole process, so it affects every thread while this object lives.
    explicit WorkingFolder(const std::string& folder) : old_(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~WorkingFolder() { std::filesystem::current_path(old_); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    std::filesystem::path old_;
};

// A relative module name is looked for in the working folder first; one
// found nowhere is answered beside the script or the program, and the
// commands name every folder they tried.
TEST_F(ModuleWordsTest, RelativeModuleNamesLookInTheWorkingFolderFirst)
{
    ProgramFolder program;
    TempFolder work;
    const std::string here = work.write("SRB.ini", "[x]\n");
    program.write("Beside.so", "");
    // Declared after both temporary folders and so destroyed first: the process has left the work
    // folder by the time that folder's own object goes.
    WorkingFolder in(work.path());
    // Starts with text in it, so that the next check proves a successful search clears the list.
    std::string tried = "stale";
    EXPECT_EQ(FindModuleFile("./SRB.ini", nullptr, &tried), work.path() + "/SRB.ini");
    EXPECT_EQ(tried, "");
    EXPECT_EQ(FindModuleFile("Beside.so", nullptr, &tried), program.beside("Beside.so"));
    EXPECT_EQ(tried, "");
    // Found in neither place, the name is still answered as a path beside the program, and only
    // the filled list of tried folders tells the caller that the search failed.
    EXPECT_EQ(FindModuleFile("none.so", nullptr, &tried), program.beside("none.so"));
    EXPECT_EQ(tried, "'" + work.path() + "', '" + program.path() + "'");
    // An absolute name is given back unchanged with no folders listed, although no such file was
    // made here.
    EXPECT_EQ(FindModuleFile("/opt/x.so", nullptr, &tried), "/opt/x.so");
    EXPECT_EQ(tried, "");

    char path[1024];
    Words relative({"./SRB.ini"});
    ASSERT_TRUE(ReadModuleFileArgument(relative.argc(), relative.argv(), path, sizeof path));
    EXPECT_EQ(std::string(path), work.path() + "/SRB.ini");

    // Each command's line names both folders for a name found in neither.
    for (const char* line : {"LoadCutting nosuch.so", "LoadINICutting ./nosuch.ini",
                             "LoadExternalPriceList /file nosuch.so", "LoadExternalPriceList /folder NoSuchFolder"}) {
        SCOPED_TRACE(line);
        // The terminal texts pile up over the whole test, so the count from before the command
        // marks where its own output begins.
        const size_t before = loop_test::TerminalTexts().size();
        RunCommandLine(line, 0);
        std::vector<std::string> texts = loop_test::TerminalTexts();
        texts.erase(texts.begin(), texts.begin() + static_cast<long>(before));
        // Checked with an assertion because the next line reads texts[0], which does not exist if
        // the command said nothing.
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_NE(texts[0].find("(folders tried: '" + work.path() + "', '" + program.path() + "')"),
                  std::string::npos)
            << texts[0];
    }
}

// Commands that cannot do what they are asked each say why in one line,
// and leave what they would change as it was.
TEST_F(ModuleWordsTest, CommandsThatCannotDoTheirWorkSayWhy)
{
    TempFolder work;
    // Only names the file; it is written at the end of the test, so WaitForFile finds it absent at
    // first.
    const std::string later = work.file("later.txt");
    // These values are taken before any command runs, so the comparison after the loop shows that
    // the failed commands changed none of them.
    const double index = GetRefractiveIndex();
    const int samples = GetSampleDiamondCount();
    const int algorithm = CurrentAlgorithmList().activeIndex();
    struct Case {
        std::string line;
        std::string said;
    };
    // 1e400 is well formed but lies beyond the range of a double, which ends near 1.8e308, so it
    // tests overflow. 1.5x starts with a valid number and tests that trailing characters refuse
    // the whole word.
    const Case cases[] = {
        {"SetLanguage Klingon", "SetLanguage: there are no Klingon messages; the Russian ones are used."},
        {"setdisk Q:", "setdisk: Q: is a drive name, which this system has not; passed over."},
        {"CreateSampleDiamond x NoSuchCut", "CreateSampleDiamond: there is no cutting named NoSuchCut."},
        {"WaitForFile " + later + " \"echo done\"",
         "WaitForFile: " + later + " is not there yet; echo done runs once it is."},
        {"ReservedMemory 1e400", "ReservedMemory: 1e400 is no number of megabytes."},
        {"MPAlgorithm NoSuch", "MPAlgorithm: there is no algorithm named NoSuch."},
        {"refract 1e400", "Could not set 1e400 refract value."},
        {"refract 1.5x", "Could not set 1.5x refract value."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const size_t before = loop_test::TerminalTexts().size();
        RunCommandLine(c.line.c_str(), 0);
        std::vector<std::string> texts = loop_test::TerminalTexts();
        texts.erase(texts.begin(), texts.begin() + static_cast<long>(before));
        EXPECT_EQ(texts, std::vector<std::string>{c.said});
    }
    EXPECT_EQ(GetRefractiveIndex(), index);
    EXPECT_EQ(GetSampleDiamondCount(), samples);
    EXPECT_EQ(CurrentAlgorithmList().activeIndex(), algorithm);
    // The list ends with a null pointer and may itself be null, so both are tested before a name
    // is read.
    for (char* const* p = GetDiskList(); p && *p; ++p)
        EXPECT_STRNE(*p, "Q:");
    // The waiting thread ends once its file is there.
    work.write("later.txt", "");
    // The Klingon case left the Russian messages selected, so English is chosen again for whatever
    // runs next.
    RunCommandLine("SetLanguage English", 0);
}

// ---- Appraiser selection -------------------------------------------------------------------

class AppraiserSelectionTest : public loop_test::EngineTest {
protected:
    void SetUp() override
    {
        loop_test::EngineTest::SetUp();
        // Appraisers left from elsewhere could match a name or be the current one, so both lists
        // are emptied first, and before the listener is added so that this clearing is not
        // counted.
        DestroyAllDiamondAppraisers();
        DestroyAllParameterAppraisers();
        events_ = 0;
        AddEventListener(EVENT_APPRAISER_CHANGED, this, &Count);
    }

    void TearDown() override
    {
        // The listener goes first: its key is this fixture, and emptying the lists below should no
        // longer reach it.
        RemoveEventListener(EVENT_APPRAISER_CHANGED, this);
        // Emptying the engine's list comes before gradings_ is cleared, since the fixture owns
        // those objects and the list must not be left pointing at freed ones.
        DestroyAllParameterAppraisers();
        DestroyAllDiamondAppraisers();
        gradings_.clear();
        loop_test::EngineTest::TearDown();
    }

    // The listener key is the fixture itself, which is how a static function reaches the counter.
    static void Count(void* key, void*) { ++static_cast<AppraiserSelectionTest*>(key)->events_; }

    // The returned pointer stays good when more gradings are added: the vector may move its
    // unique_ptrs, but not the objects they own.
    GradingObject* addGrading(const char* title)
    {
        gradings_.push_back(std::make_unique<dtest::TestGrading>(title));
        AddParameterAppraiser(gradings_.back().get(), nullptr, nullptr);
        return gradings_.back().get();
    }

    static void Run(const std::string& line) { RunCommandLine(line.c_str(), 0); }

    int events_ = 0;
    std::vector<std::unique_ptr<dtest::TestGrading>> gradings_;
};

TEST_F(AppraiserSelectionTest, SetPriceListSelectsTheMatchingDiamondAppraiser)
{
    // Constructing an appraiser is enough to register it, and the newest becomes the current one,
    // which is why local is expected below. TearDown empties the list again.
    auto* rapa = new dtest::TestAppraiser("Rapa 2024");
    auto* local = new dtest::TestAppraiser("Local");
    ASSERT_EQ(CurrentDiamondAppraiser(), local);

    Run("SetPriceList Nothing");
    EXPECT_EQ(CurrentDiamondAppraiser(), local);
    EXPECT_EQ(events_, 0);

    // Part of the title is enough: "Rapa" selects "Rapa 2024". The change raises one event, while
    // the unmatched name before it raised none.
    Run("SetPriceList Rapa");
    EXPECT_EQ(CurrentDiamondAppraiser(), rapa);
    EXPECT_EQ(events_, 1);

    const char* name[] = {"Local"};
    SetValueList("Price", 1, name);
    Run("SetPriceList -p Price");
    EXPECT_EQ(CurrentDiamondAppraiser(), local);
    EXPECT_EQ(events_, 2);

    // A list that does not exist yields no name at all, so the message differs from the one for a
    // name that matches nothing; selection and event count stay as they were.
    Run("SetPriceList -p NoSuchList");
    EXPECT_EQ(CurrentDiamondAppraiser(), local);
    EXPECT_EQ(events_, 2);
    EXPECT_EQ(loop_test::TerminalTexts(), (std::vector<std::string>{"SetPriceList: there is no price list named Nothing",
                                                                    "SetPriceList: no price list is named"}));
}

TEST_F(AppraiserSelectionTest, ParameterAndOptimisationAppraisers)
{
    GradingObject* first = addGrading("First");
    GradingObject* second = addGrading("Second");
    // Unlike the diamond appraisers above, the first one added stays current when a second
    // follows, and it serves for optimisation too.
    ASSERT_EQ(CurrentParameterAppraiser(), first);
    ASSERT_EQ(OptimizationAppraiser(), first);

    // Moves the optimisation choice alone; the current parameter appraiser stays at first, and one
    // event is raised.
    Run("SetOptimizationAppraiser Sec");
    EXPECT_EQ(CurrentParameterAppraiser(), first);
    EXPECT_EQ(OptimizationAppraiser(), second);
    EXPECT_EQ(events_, 1);

    // The parameter appraiser is already first, yet the command still has an effect: it also
    // brings the optimisation choice back from second to first, with a single event for both.
    Run("SetParsAppraiser Fir");
    EXPECT_EQ(CurrentParameterAppraiser(), first);
    EXPECT_EQ(OptimizationAppraiser(), first);
    EXPECT_EQ(events_, 2);

    // An unmatched name leaves both choices alone and raises no event, so the count stays at 2
    // after both commands.
    Run("SetParsAppraiser Third");
    Run("SetOptimizationAppraiser Third");
    EXPECT_EQ(CurrentParameterAppraiser(), first);
    EXPECT_EQ(OptimizationAppraiser(), first);
    EXPECT_EQ(events_, 2);
    EXPECT_EQ(loop_test::TerminalTexts(),
              (std::vector<std::string>{"SetParsAppraiser: there is no parameter appraiser named Third",
                                        "SetOptimizationAppraiser: there is no parameter appraiser named Third"}));
}

}  // namespace
