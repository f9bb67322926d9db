// The start-up settings from "System\Project.ini" and the start-up steps'
// error reports.

#include "StartupTestSupport.h"

#include "../LoopTestSupport.h"

#include "mainlib/StationSettings.h"
#include "document/SystemRegistry.h"
#include "mainlib/EngineError.h"
#include "api/EngineStart.h"
#include "ui/desktop/FileCommands.h"
#include "glue_vc/Print.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using startup_test::ProgramFolder;

namespace {

// The full name the engine keeps: absolute names as they are, others
// beside the program.
std::string Full(const ProgramFolder& program, const std::string& name)
{
    // An empty name is also taken as beside the program: name[0] of an empty std::string is the
    // terminator, not a slash. "Cuts" becomes program.beside("Cuts"), while "/opt/cuts" comes back
    // unchanged.
    return name[0] == '/' ? name : program.beside(name);
}

// The two names that have a default are already full ones, so a start without an ini file needs no
// further path work. The settings file and the project list have no default and stay empty.
TEST(StartupSettings, DefaultsLieBesideTheProgram)
{
    ProgramFolder program;
    const STARTUP_SETTINGS s = DefaultStartupSettings();
    EXPECT_EQ(s.startBatch, program.beside("WinVitrel.bat"));
    EXPECT_EQ(s.cuttingFolder, program.beside("Cuttings"));
    EXPECT_TRUE(s.internalCuttings);
    EXPECT_FALSE(s.mainBarAtBottom);
    EXPECT_EQ(s.processorSpeed, 167);
    EXPECT_EQ(s.systemSettingsFile, "");
    EXPECT_EQ(s.projectListFile, "");
}

// The answer 0 comes with the settings as they were before the call, so a caller can fill in the
// defaults first and read the file over them without looking at the answer.
TEST(StartupSettings, AMissingFileChangesNothing)
{
    ProgramFolder program;
    STARTUP_SETTINGS s = DefaultStartupSettings();
    EXPECT_EQ(ReadProjectIni(program.beside("System\\Project.ini").c_str(), &s), 0);
    EXPECT_EQ(s.startBatch, program.beside("WinVitrel.bat"));
    EXPECT_EQ(s.cuttingFolder, program.beside("Cuttings"));
}

// One ini text and the complete settings expected after it. The names are written short, as in the
// ini text, and go through Full() before the comparison, since the folder of a case is not known
// until the case runs.
struct IniCase {
    const char* title;
    const char* text;
    // 1 means that the block was read whole, even when no key in it changed a setting, as with
    // "CPU= 0". 0 means that the block did not open or close properly; then the defaults must
    // stand, so the CPU= 300 of the case without EndData still gives 167.
    int read;  // ReadProjectIni's answer
    const char* batch;
    const char* cuttings;
    bool internal;
    bool bottom;
    int cpu;
};

// Files that change nothing read as the defaults.
const IniCase kIniCases[] = {
    {"every key",
     "BeginData\n"
     "  VitrelStart= Start.bat\n"
     "  CPU= 2400\n"
     "  StatusBar= Bottom\n"
     "  CuttingFolder= Cuts\n"
     "  InternalCuttings= 0\n"
     "EndData\n",
     1, "Start.bat", "Cuts", false, true, 2400},
    {"keys and block words in any case",
     "begindata\nvitrelstart= a.bat\nSTATUSBAR= bottom\ncuttingfolder= x\nENDDATA\n", 1, "a.bat", "x", true, true,
     167},
    {"InternalCuttings= 2 keeps them on", "BeginData\nInternalCuttings= 2\nEndData\n", 1, "WinVitrel.bat",
     "Cuttings", true, false, 167},
    {"a word without digits keeps them on", "BeginData\nInternalCuttings= no\nEndData\n", 1, "WinVitrel.bat",
     "Cuttings", true, false, 167},
    {"CPU= 0 keeps 167", "BeginData\nCPU= 0\nEndData\n", 1, "WinVitrel.bat", "Cuttings", true, false, 167},
    {"a negative CPU= keeps 167", "BeginData\nCPU= -5\nEndData\n", 1, "WinVitrel.bat", "Cuttings", true, false, 167},
    {"StatusBar= of another word keeps the top", "BeginData\nStatusBar= Top\nEndData\n", 1, "WinVitrel.bat",
     "Cuttings", true, false, 167},
    {"StatusBar= of a longer word keeps the top", "BeginData\nStatusBar= Bottomless\nEndData\n", 1,
     "WinVitrel.bat", "Cuttings", true, false, 167},
    {"comments and blank lines before BeginData",
     "; start-up of the station\n\n   \t\n;BeginData\nBeginData\nCPU= 300\n; a comment inside\nEndData\n", 1,
     "WinVitrel.bat", "Cuttings", true, false, 300},
    {"a first line other than BeginData", "CPU= 300\nBeginData\nCPU= 400\nEndData\n", 0, "WinVitrel.bat",
     "Cuttings", true, false, 167},
    {"no EndData", "BeginData\nCPU= 300\nCuttingFolder= Cuts\n", 0, "WinVitrel.bat", "Cuttings", true, false, 167},
    {"a folder joined to its key is another key", "BeginData\nCuttingFolder=Cuts\nEndData\n", 1, "WinVitrel.bat",
     "Cuttings", true, false, 167},
    {"a key without a value", "BeginData\nCPU=\nVitrelStart=\nEndData\n", 1, "WinVitrel.bat", "Cuttings", true,
     false, 167},
    {"a quoted name with blanks", "BeginData\nVitrelStart= \"My Start.bat\" ignored\nEndData\n", 1,
     "My Start.bat", "Cuttings", true, false, 167},
    {"an absolute name is taken as it is", "BeginData\nCuttingFolder= /opt/cuts\nEndData\n", 1, "WinVitrel.bat",
     "/opt/cuts", true, false, 167},
    {"CRLF line ends", "BeginData\r\nCuttingFolder= Cuts\r\nCPU= 500\r\nEndData\r\n", 1, "WinVitrel.bat", "Cuts",
     true, false, 500},
};

// Each case compares all five settings, not just the one it is about, so a key that spills into
// another setting shows up too.
TEST(StartupSettings, KeysOfTheIniFile)
{
    for (const IniCase& c : kIniCases) {
        SCOPED_TRACE(c.title);
        // The folder is made anew for each case, so the full names have to be worked out inside
        // the loop, from the program folder that was current when the file was read.
        ProgramFolder program;
        const std::string ini = program.write("System/Project.ini", c.text);
        STARTUP_SETTINGS s = DefaultStartupSettings();
        EXPECT_EQ(ReadProjectIni(ini.c_str(), &s), c.read);
        EXPECT_EQ(s.startBatch, Full(program, c.batch));
        EXPECT_EQ(s.cuttingFolder, Full(program, c.cuttings));
        EXPECT_EQ(s.internalCuttings, c.internal);
        EXPECT_EQ(s.mainBarAtBottom, c.bottom);
        EXPECT_EQ(s.processorSpeed, c.cpu);
    }
}

// Folder and file both differ in case from the name asked for, which also has a backslash where
// the file was written with a slash. 900 differs from the default 167, so it can only have come
// from the file.
TEST(StartupSettings, TheIniFileIsFoundInAnyCase)
{
    ProgramFolder program;
    program.write("system/PROJECT.INI", "BeginData\nCPU= 900\nEndData\n");
    STARTUP_SETTINGS s = DefaultStartupSettings();
    EXPECT_EQ(ReadProjectIni(program.beside("System\\Project.ini").c_str(), &s), 1);
    EXPECT_EQ(s.processorSpeed, 900);
}

// The scan buffer holds 320 bytes with the terminator.
TEST(StartupSettings, AValueLongerThanTheScanBufferLeavesTheDefault)
{
    // 319 characters and the terminator fill the 320 bytes exactly and are taken. 320 characters
    // would need 321 bytes, so the value is dropped whole, not cut short. 2000 characters run over
    // the buffer several times.
    for (const auto& [length, taken] : {std::pair{319, true}, std::pair{320, false}, std::pair{2000, false}}) {
        SCOPED_TRACE(length);
        ProgramFolder program;
        const std::string name(static_cast<size_t>(length), 'a');
        // Two keys carry the long name, and CPU= follows them. Its 700 shows that the reader finds
        // the next key again after a value that was too long, and the answer stays 1.
        const std::string ini = program.write("Project.ini", "BeginData\nVitrelStart= " + name +
                                                                 "\nCuttingFolder= " + name + "\nCPU= 700\nEndData\n");
        STARTUP_SETTINGS s = DefaultStartupSettings();
        EXPECT_EQ(ReadProjectIni(ini.c_str(), &s), 1);
        EXPECT_EQ(s.startBatch, taken ? program.beside(name) : program.beside("WinVitrel.bat"));
        EXPECT_EQ(s.cuttingFolder, taken ? program.beside(name) : program.beside("Cuttings"));
        EXPECT_EQ(s.processorSpeed, 700);
    }
}

// A name that cannot be made full within 1024 bytes is kept as none.
TEST(StartupSettings, ANameThatDoesNotFitIsNone)
{
    ProgramFolder program;
    // 310 characters fit the scan buffer of 320 bytes, so it is the length of the full name that
    // fails here and not the reading of the value.
    const std::string name(310, 'b');
    // The folder has 3 x 301 = 903 characters. With a separator and the 310 of the name the full
    // name comes to 1214, over the 1024 bytes.
    const std::string deep = "/" + std::string(300, 'd') + "/" + std::string(300, 'e') + "/" + std::string(300, 'f');
    ::setenv("VT_PROGRAM_DIR", deep.c_str(), 1);
    STARTUP_SETTINGS s;
    const std::string ini = program.write("Project.ini", "BeginData\nVitrelStart= " + name + "\nEndData\n");
    EXPECT_EQ(ReadProjectIni(ini.c_str(), &s), 1);
    EXPECT_EQ(s.startBatch, "");
}

// No call between ReadProjectIni and GetProjectList loads the list: reading the key has to do it.
TEST(StartupSettings, TheProjectListIsLoadedWhileTheFileIsRead)
{
    ProgramFolder program;
    program.write("Lists/projects.txt", "first.mmd First\n; a comment\nsecond.mmd Second extra\nalone\n");
    const std::string ini = program.write("System/Project.ini",
                                          "BeginData\n"
                                          "ProjectList= Lists\\projects.txt\n"
                                          "SystemSettings= System\\Station.ini\n"
                                          "EndData\n");
    STARTUP_SETTINGS s = DefaultStartupSettings();
    ASSERT_EQ(ReadProjectIni(ini.c_str(), &s), 1);
    // The kept names still have the backslashes of the ini text, though the list was written under
    // "Lists/projects.txt" and is found there.
    EXPECT_EQ(s.projectListFile, program.beside("Lists\\projects.txt"));
    // This test writes no Station.ini, yet the name is kept and the answer is still 1.
    EXPECT_EQ(s.systemSettingsFile, program.beside("System\\Station.ini"));
    std::vector<std::pair<std::string, std::string>> pairs;
    // The list may be null, and it ends at an entry whose first is null, so both are tested before
    // an entry is read.
    for (const PROJECT_LIST_PAIR* p = GetProjectList(); p && p->first; ++p)
        pairs.emplace_back(p->first, p->second);
    // A line gives a pair from its first two words: "extra" is dropped, and "alone", which has no
    // second word, gives no pair. The comment line gives none either.
    EXPECT_EQ(pairs, (std::vector<std::pair<std::string, std::string>>{{"first.mmd", "First"},
                                                                       {"second.mmd", "Second"}}));
}

TEST(StartupSettings, TheSystemSettingsFileIsLoadedWhileTheFileIsRead)
{
    ProgramFolder program;
    // RegistryProcessors is shared by the whole program, so its value is kept here and put back at
    // the end for the tests that follow.
    const int32_t saved = RegistryProcessors;
    const std::string ini =
        program.write("System/Project.ini", "BeginData\nSystemSettings= System\\Station.sys\nEndData\n");
    // The order matters: 7 must be in the registry when the file is saved, and 0 must replace it
    // before the ini file is read. Otherwise the 7 found at the end would not show that the file
    // was loaded.
    RegistryProcessors = 7;
    ASSERT_EQ(SaveSettingsFile((program.path() + "/System/Station.sys").c_str()), 1);
    RegistryProcessors = 0;
    STARTUP_SETTINGS s = DefaultStartupSettings();
    ASSERT_EQ(ReadProjectIni(ini.c_str(), &s), 1);
    EXPECT_EQ(RegistryProcessors, 7);
    RegistryProcessors = saved;
}

// ---- Errors of the steps ---------------------------------------------------------------

class StartupStepTest : public loop_test::EngineTest {};

void ThrowOperatorFree(STARTUP_SETTINGS&)
{
    // An engine error with a text of its own, which is reported without the "Engine start-up:"
    // prefix.
    throw _ErrorState(ERROR_OPERATOR_FREE);
}

void ThrowStreamError(STARTUP_SETTINGS&)
{
    // This engine error is reported by its number, as "error code 0x100300".
    throw _ErrorState(ERROR_STREAM);
}

void ThrowOutOfRange(STARTUP_SETTINGS&)
{
    // A standard exception is reported with its what() text.
    throw std::out_of_range("no such slot");
}

void ThrowAnything(STARTUP_SETTINGS&)
{
    // An int has no what() and no common base class with the other errors, so only a catch of
    // everything stops it.
    throw 3;
}

// The step that succeeds. It changes the settings to show that RunStartupStep hands on the
// caller's own object and not a copy.
void SetBottom(STARTUP_SETTINGS& s)
{
    s.mainBarAtBottom = true;
}

// Before start-up installs the terminal printer, the print routine prints
// nothing; a step's error is reported on the terminal all the same.
TEST_F(StartupStepTest, AnEngineErrorIsReportedOnTheTerminalAndTheStepEnds)
{
    // Setting null does not leave a null pointer behind: GetPrintFunction gives &PrintNothing
    // afterwards, as checked below.
    SetPrintFunction(nullptr);
    STARTUP_SETTINGS s;
    EXPECT_FALSE(RunStartupStep(&ThrowOperatorFree, s));
    EXPECT_FALSE(RunStartupStep(&ThrowStreamError, s));
    // Other exceptions too: the start goes on with the next step.
    EXPECT_FALSE(RunStartupStep(&ThrowOutOfRange, s));
    EXPECT_FALSE(RunStartupStep(&ThrowAnything, s));
    // A good step after four failed ones still runs and answers true, so a failure leaves nothing
    // behind that blocks later steps.
    EXPECT_TRUE(RunStartupStep(&SetBottom, s));
    EXPECT_TRUE(s.mainBarAtBottom);
    EXPECT_EQ(GetPrintFunction(), &PrintNothing);
    // One text for each failed step, in the order they ran. The good step adds none.
    EXPECT_EQ(loop_test::TerminalTexts(),
              (std::vector<std::string>{"Unspecified operator free.", "Engine start-up: error code 0x100300",
                                        "Engine start-up: no such slot", "Engine start-up: unknown exception"}));
}

}  // namespace
