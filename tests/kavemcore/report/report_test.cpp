#include "platform/Paths.h"
#include "mainlib/EngineServices.h"
#include "mainlib/Registry.h"
#include "platform/Registry.h"
#include "report/MachineRegistry.h"
#include "../glue_vc/GlueTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

TEST(IsAbsolutePath, NetworkDriveAndLinuxNames)
{
    EXPECT_TRUE(IsAbsolutePath("\\\\srv\\share\\a.ini"));
    EXPECT_TRUE(IsAbsolutePath("C:\\x\\a.ini"));
    EXPECT_TRUE(IsAbsolutePath("c:a.ini"));
    EXPECT_TRUE(IsAbsolutePath("/home/a.ini"));
    EXPECT_FALSE(IsAbsolutePath("\\a.ini"));
    EXPECT_FALSE(IsAbsolutePath("a.ini"));
    EXPECT_FALSE(IsAbsolutePath("System\\a.ini"));
    EXPECT_FALSE(IsAbsolutePath(""));
    EXPECT_FALSE(IsAbsolutePath(nullptr));
}

std::string Relative(const char* reference, const char* name, int capacity = 1024)
{
    char out[1024];
    std::strcpy(out, "untouched");
    if (!MakeModuleRelativePath(out, reference, name, capacity)) {
        EXPECT_STREQ(out, "untouched");
        return "(false)";
    }
    return out;
}

TEST(MakeModuleRelativePath, PlacesNamesBesideTheProgramOrTheReference)
{
    const std::string program = platform::programDir();
    EXPECT_EQ(Relative(nullptr, "C:\\x\\a.ini"), "C:\\x\\a.ini");
    EXPECT_EQ(Relative(nullptr, "\\\\srv\\a.ini"), "\\\\srv\\a.ini");
    EXPECT_EQ(Relative(nullptr, "/etc/a.ini"), "/etc/a.ini");
    // Joined with a slash, a folder with a drive with a backslash.
    EXPECT_EQ(Relative(nullptr, "a.ini"), program + "/a.ini");
    // A single backslash is not absolute.
    EXPECT_EQ(Relative(nullptr, "\\a.ini"), program + "/\\a.ini");
    EXPECT_EQ(Relative("Sub\\b.ini", "a.ini"), program + "/Sub/a.ini");
    EXPECT_EQ(Relative("C:\\R\\def.ini", "T\\a.rtf"), "C:\\R\\T\\a.rtf");
    EXPECT_EQ(Relative("/data/defs/r.ini", "a.rtf"), "/data/defs/a.rtf");
    EXPECT_EQ(Relative(nullptr, nullptr), "(false)");
    EXPECT_EQ(Relative("C:b.ini", "a.ini"), "(false)");  // no folder to take
}

TEST(MakeModuleRelativePath, FailsWhenOneCharacterTooLong)
{
    const std::string program = platform::programDir();
    const std::string expected = program + "/a.ini";
    const int fits = static_cast<int>(expected.size()) + 1;
    EXPECT_EQ(Relative(nullptr, "a.ini", fits), expected);
    EXPECT_EQ(Relative(nullptr, "a.ini", fits - 1), "(false)");
    EXPECT_EQ(Relative(nullptr, "C:\\ab", 6), "C:\\ab");
    EXPECT_EQ(Relative(nullptr, "C:\\ab", 5), "(false)");
    EXPECT_EQ(Relative(nullptr, "C:\\ab", 0), "(false)");
}

std::string ExeRelative(const char* name, int capacity, int* length)
{
    char out[64];
    std::memset(out, 'x', sizeof out);
    *length = MakeExeRelativePath(out, capacity, name);
    EXPECT_NE(std::memchr(out, '\0', static_cast<size_t>(capacity)), nullptr) << "unterminated";
    return out;
}

TEST(MakeExeRelativePath, CopiesRootedNamesAndTellsWhenTooLong)
{
    int length = 0;
    EXPECT_EQ(ExeRelative("\\a.ini", 32, &length), "\\a.ini");
    EXPECT_EQ(length, 6);
    EXPECT_EQ(ExeRelative("C:\\ab", 6, &length), "C:\\ab");
    EXPECT_EQ(length, 5);
    // One character too long: the capacity, and still a terminated text.
    EXPECT_EQ(ExeRelative("C:\\ab", 5, &length), "C:\\a");
    EXPECT_EQ(length, 5);

    const std::string program = platform::programDir();
    char out[1024];
    EXPECT_EQ(MakeExeRelativePath(out, sizeof out, "Defs\\r.ini"), static_cast<int>(program.size() + 11));
    EXPECT_EQ(std::string(out), program + "/Defs\\r.ini");
    char folder[1024];
    EXPECT_EQ(GetExeFolder(folder, sizeof folder), static_cast<int>(program.size()));
    EXPECT_EQ(std::string(folder), program);
    EXPECT_EQ(GetExeFolder(folder, static_cast<int>(program.size())), static_cast<int>(program.size()));
}

std::string Beside(std::string path, const char* reference)
{
    ResolvePathBeside(path, reference);
    return path;
}

std::string ReportPath(std::string path, const char* definition)
{
    ResolveReportPath(path, definition);
    return path;
}

TEST(ResolvePathBeside, TakesTheReferencesDriveAndFolder)
{
    EXPECT_EQ(Beside("a.rtf", "C:\\R\\def.ini"), "C:\\R\\a.rtf");
    EXPECT_EQ(Beside("T\\a.rtf", "C:\\R\\def.ini"), "C:\\R\\T\\a.rtf");
    EXPECT_EQ(Beside("T/a.rtf", "/data/defs/def.ini"), "/data/defs/T/a.rtf");
    EXPECT_EQ(Beside("D:x.rtf", "C:\\R\\def.ini"), "D:x.rtf");
    EXPECT_EQ(Beside("\\\\srv\\a.rtf", "C:\\R\\def.ini"), "\\\\srv\\a.rtf");
    EXPECT_EQ(Beside("/\\srv\\a.rtf", "C:\\R\\def.ini"), "/\\srv\\a.rtf");
    EXPECT_EQ(Beside("/etc/a.rtf", "C:\\R\\def.ini"), "/etc/a.rtf");
    EXPECT_EQ(Beside("", "C:\\R\\def.ini"), "");
    EXPECT_EQ(Beside("a.rtf", "def.ini"), "a.rtf");
}

TEST(ResolveReportPath, ProgramReportFolderOrBesideTheDefinition)
{
    const std::string program = platform::programDir();
    EXPECT_EQ(ReportPath("Report\\Tmpl\\a.rtf", "/x/Defs/r.ini"), program + "/REPORT\\TMPL\\A.RTF");
    EXPECT_EQ(ReportPath("a.rtf", "/data/My\\Defs\\r.ini"), "/data/My\\Defs\\A.RTF");
    EXPECT_EQ(ReportPath("\\\\srv\\s\\a.rtf", "/data/Defs/r.ini"), "\\\\SRV\\S\\A.RTF");
    // "Reports\\" is no report folder.
    EXPECT_EQ(ReportPath("Reports\\a.rtf", "/d/r.ini"), "/d/REPORTS\\A.RTF");
}

TEST(DeletePath, RemovesFilesOnly)
{
    TempDir dir;
    const std::string file = dir.write("old.txt", "x");
    std::filesystem::create_directory(dir.path() + "/sub");
    EXPECT_TRUE(DeletePath(file.c_str()));
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(DeletePath(file.c_str()));
    EXPECT_FALSE(DeletePath((dir.path() + "/sub").c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "/sub"));
    EXPECT_FALSE(DeletePath("C:\\old.txt"));
    EXPECT_FALSE(DeletePath(nullptr));
}

TEST(SystemAnswers, NoOleNoDrivesNoOldWindows)
{
    EXPECT_EQ(StartOle(), 0);
    EXPECT_EQ(StopOle(), 0);
    EXPECT_EQ(GetDriveMask(), 0u);
    EXPECT_FALSE(IsWindows9x());
}

// Machine values below a key of this test's own, removed at the end.
class MachineValues : public ::testing::Test {
protected:
    static constexpr const char* kKey = "Software\\GlueTests\\MachineValues";
    void TearDown() override
    {
        RegKey root;
        root.open(RegRootKey(1), "Software\\GlueTests", REG_RIGHT_ALL);
        root.deleteTree("MachineValues");
        root.close();
    }
};

TEST_F(MachineValues, RoundTripExactNameAndShortData)
{
    ASSERT_TRUE(WriteMachineRegistryValue(kKey, "x", 7));
    ASSERT_TRUE(WriteMachineRegistryValue(kKey, "SyncMessageShown", 0xA1B2C3D4));
    uint32_t value = 99;
    ASSERT_TRUE(ReadMachineRegistryValue(kKey, "SyncMessageShown", &value));
    EXPECT_EQ(value, 0xA1B2C3D4u);
    // The store keeps it: a fresh reader of its file finds it.
    platform::RegistryStore copy(platform::RegistryStore::get(platform::RegRoot::LocalMachine).fileName());
    ASSERT_TRUE(copy.load());
    EXPECT_EQ(copy.getValue(kKey, "SyncMessageShown")->dword, 0xA1B2C3D4u);

    value = 99;
    EXPECT_FALSE(ReadMachineRegistryValue(kKey, "syncmessageshown", &value));
    EXPECT_FALSE(ReadMachineRegistryValue(kKey, "Missing", &value));
    EXPECT_FALSE(ReadMachineRegistryValue("Software\\GlueTests\\NoSuchKey", "x", &value));
    EXPECT_EQ(value, 99u);

    // Two bytes read zero-extended; five bytes do not fit and are skipped.
    auto& store = platform::RegistryStore::get(platform::RegRoot::LocalMachine);
    ASSERT_TRUE(store.setBinary(kKey, "Short", {0x34, 0x12}));
    ASSERT_TRUE(store.setBinary(kKey, "Long", {1, 2, 3, 4, 5}));
    value = 0xFFFFFFFF;
    ASSERT_TRUE(ReadMachineRegistryValue(kKey, "Short", &value));
    EXPECT_EQ(value, 0x1234u);
    EXPECT_FALSE(ReadMachineRegistryValue(kKey, "Long", &value));
}

}  // namespace
