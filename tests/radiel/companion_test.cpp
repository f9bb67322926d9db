/*
 * Checks how a GUI companion module is found, version-checked, called and shut down, first through
 * a loader object and then through the library facade. The fixture points the program folder at a
 * temporary one through environment variables, and the companion placed there logs its calls, so
 * the order of loading steps is compared as text. Facade cases run in a child process and report
 * through its exit code. The last test needs no companion and follows a message box to standard
 * error or to a host's GUI object.
 */
#include "../platform/TempDir.h"
#include "RecordingGui.h"
#include "platform/Paths.h"
#include "radiel/IRadiel.h"
#include "radiel/core/GuiLoader.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A log that was never created reads as an empty string, the same as one with no calls.
std::string logText(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A program folder of its own, with or without the test companion, and the
// companion's version and log set through the environment. A death-test
// child inherits its parent's folder.
class Companion : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const char* inherited = std::getenv("VT_COMPANION_DIR"))
            folder = inherited;
        // Exported before any death test starts, so the child's own SetUp finds the parent's
        // folder, with the companion and log in it, instead of using its new temporary one.
        setenv("VT_COMPANION_DIR", folder.c_str(), 1);
        setenv("VT_PROGRAM_DIR", folder.c_str(), 1);
        log = folder + "/calls.log";
        setenv("VT_COMPANION_LOG", log.c_str(), 1);
    }
    void TearDown() override
    {
        setenv("VT_PROGRAM_DIR", programDir.c_str(), 1);
        unsetenv("VT_COMPANION_DIR");
        unsetenv("VT_COMPANION_LOG");
        unsetenv("VT_COMPANION_VERSION");
    }
    void install(const char* version)
    {
        // Overwriting matters in the facade tests: the re-executed child runs the test body from
        // its start and copies the module over the one its parent installed.
        std::filesystem::copy_file(COMPANION_MODULE, folder + "/Radielgui.so",
                                   std::filesystem::copy_options::overwrite_existing);
        setenv("VT_COMPANION_VERSION", version, 1);
    }

    // Read while the fixture is constructed, before SetUp replaces VT_PROGRAM_DIR, so TearDown can
    // put the earlier value back.
    const std::string programDir = platform::programDir();
    TempDir dir;
    // Initialised from dir, so it must stay declared after it.
    std::string folder = dir.str();
    std::string log;
};

TEST_F(Companion, MissingCompanionShowsOneBox)
{
    radiel::RadielguiLoader loader;
    testing::internal::CaptureStderr();
    EXPECT_EQ(loader.ShowDialog(2), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Radiel: Error: Can't load required Radielgui.so\n");
    // The same loader is used again: the failed load was reported once, and later calls return
    // their failure values silently, 1 for the dialogs and SetGUI, null for GetGUI and 0 for
    // ProcessMessage.
    testing::internal::CaptureStderr();
    EXPECT_EQ(loader.ShowDialog(2), 1);
    EXPECT_EQ(loader.ShowDialogEx(2, 1), 1);
    EXPECT_EQ(loader.SetGUI(nullptr), 1);
    EXPECT_EQ(loader.GetGUI(), nullptr);
    EXPECT_EQ(loader.ProcessMessage(1, 2), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(Companion, ErrorBoxesCanBeSwitchedOff)
{
    radiel::RadielguiLoader loader;
    loader.SetShowErrors(false);
    testing::internal::CaptureStderr();
    EXPECT_EQ(loader.ShowDialog(2), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(Companion, VersionsAreChecked)
{
    struct Case { const char* version; bool usable; };
    // Usable means major 1 with minor at least 1: 1.0 fails on the minor number, 2.0 and 0.9 on
    // the major.
    const Case cases[] = {{"1.0", false}, {"2.0", false}, {"0.9", false}, {"1.1", true}, {"1.7", true}};
    for (const Case& c : cases) {
        std::filesystem::remove(folder + "/Radielgui.so");
        // The log is opened for appending, so without this each case would also see the lines of
        // the one before.
        std::filesystem::remove(log);
        install(c.version);
        {
            radiel::RadielguiLoader loader;
            testing::internal::CaptureStderr();
            EXPECT_EQ(loader.ShowDialog(3), c.usable ? 30 : 1) << c.version;
            EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.version;
            EXPECT_EQ(loader.IsUsable(), c.usable);
        }
        // Read after the inner scope has destroyed the loader, since that is when "shutdown" is
        // written. A rejected companion is asked for its version only, never initialised or shut
        // down.
        EXPECT_EQ(logText(log), c.usable ? "version\ninit\ndialog\nshutdown\n" : "version\n") << c.version;
    }
}

TEST_F(Companion, InitOnceThenEntriesThenShutdownAtEnd)
{
    install("1.1");
    {
        radiel::RadielguiLoader loader;
        EXPECT_EQ(loader.ShowDialogEx(4, 2), 42);
        EXPECT_EQ(loader.ProcessMessage(3, 4), 7);
        EXPECT_EQ(loader.PreTranslateMessage(nullptr), 0);  // not exported
        EXPECT_EQ(loader.SetGUI(nullptr), 0);
        ASSERT_NE(loader.GetGUI(), nullptr);
        char text[260] = "";
        EXPECT_TRUE(loader.GetGUI()->QueryText(text, "", 1));
        EXPECT_STREQ(text, "companion");
        // One "init" serves all the calls. PreTranslateMessage and GetGUI succeed or fall back
        // without leaving a line.
        EXPECT_EQ(logText(log), "version\ninit\ndialog-ex\nprocess\nset-gui\n");
    }
    EXPECT_EQ(logText(log), "version\ninit\ndialog-ex\nprocess\nset-gui\nshutdown\n");
}

// The facade's process-wide loader: each case in a fresh process.
class FacadeCompanion : public Companion {
protected:
    void SetUp() override
    {
        Companion::SetUp();
        // This style re-executes the test program for the child, so the process-wide loader starts
        // there with nothing loaded by earlier tests.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

TEST_F(FacadeCompanion, FacadeFallsBackWithoutCompanion)
{
    // Results inside the child can't reach the parent as variables, so they are folded into exit
    // code 0 or 1, while the error box is matched on the child's standard error.
    EXPECT_EXIT(
        {
            IRadiel* r = Radiel();
            IGUI2* own = r->GetGUI();
            const bool first = r->ShowGUIDialog(1) == 1 && r->ShowGUIDialogEx(1, 2) == 1;
            const bool rest = r->ProcessGUIMessage(1, 2) == 0 && r->PreTranslateGUIMessage(nullptr) == 0;
            std::exit(first && rest && r->GetGUI() == own ? 0 : 1);
        },
        testing::ExitedWithCode(0), "Can't load required Radielgui.so");
}

TEST_F(FacadeCompanion, FacadeUsesCompanionOnlyAfterADialog)
{
    install("1.7");
    EXPECT_EXIT(
        {
            IRadiel* r = Radiel();
            r->SetGUIErrorBoxes(0);
            // Before any dialog the library's own GUI answers.
            const bool before = r->GetGUI() == CDummyGUI::Instance();
            const bool dialog = r->ShowGUIDialog(5) == 50;
            char text[16] = "";
            const bool after = r->GetGUI() != CDummyGUI::Instance() && r->QueryGUIText(text, 16, 1) == 1 &&
                               std::string(text) == "companion" && r->SetGUI(CDummyGUI::Instance()) == 0;
            std::exit(before && dialog && after ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    // The parent reads the log once the child has ended. "shutdown" comes last because the loader
    // is torn down during std::exit, after the child's final check.
    EXPECT_EQ(logText(log), "version\ninit\ndialog\nset-gui\nshutdown\n");
}

}  // namespace

namespace {

// A host's GUI object: the boxes it was asked to show.
using HostBoxes = recording_gui::RecordingGui;

TEST(LibraryMessages, GoToTheHostsGuiAndOtherwiseToStandardError)
{
    IRadiel* library = Radiel();
    ASSERT_NE(library, nullptr);
    testing::internal::CaptureStderr();
    radiel::ShowMessageBox("Error", "Can't load environment.");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Radiel: Error: Can't load environment.\n");

    qvl::SmartPtr<HostBoxes> host(new HostBoxes());
    ASSERT_EQ(library->SetGUI(host.get()), 0);
    testing::internal::CaptureStderr();
    // The percent sign must arrive unchanged, which shows the text is not treated as a format
    // string.
    radiel::ShowMessageBox("Error", "100% out of memory");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(host->errors, (std::vector<std::string>{"Error\n100% out of memory"}));
    // The library object outlives this test, so its own GUI is put back before host goes out of
    // scope; later messages would otherwise still go to the host object.
    library->SetGUI(CDummyGUI::Instance());
}

}  // namespace
