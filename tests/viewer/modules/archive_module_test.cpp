/*
 * Exercises the loader of the archive module and the archives it creates, using real files in a
 * temporary folder. The fixture replaces the message box with a recorder, so a test can check both
 * what a call returned and how often the user would have been told. The loader finds its module
 * through the VT_PROGRAM_DIR environment variable, which tests point at a missing folder or a
 * module variant before the first call on a loader. The archive tests then check the written file
 * from outside, with minizip and raw bytes, and check that failed calls leave earlier content in
 * place.
 */
#include "viewer/automation/MessageBoxes.h"
#include "viewer/gem/ArchiveContract.h"
#include "viewer/gem/GenericDll.h"

#include <gtest/gtest.h>

#include <minizip/unzip.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string ModuleDir(const char* variant)
{
    // GEM_MODULE_DIR must be set, since a string cannot be built from a null pointer.
    return std::string(std::getenv("GEM_MODULE_DIR")) + "/" + variant;
}

// Records every box and points the program folder where asked.
class ModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetMessageBoxPresenter([this](const std::string& text, const std::string&, int) {
            boxes.push_back(text);
            // Answers as if the user had pressed OK, so no test waits for a real box.
            return IDOK;
        });
    }
    void TearDown() override
    {
        // The presenter and the variable are shared by the whole process. The presenter also
        // captures this fixture, so both are put back before the next test runs.
        SetMessageBoxPresenter(nullptr);
        ::setenv("VT_PROGRAM_DIR", VT_BIN_DIR, 1);
    }
    static void UseProgramDir(const std::string& dir) { ::setenv("VT_PROGRAM_DIR", dir.c_str(), 1); }

    std::vector<std::string> boxes;
};

std::string Temp(const std::string& name)
{
    return std::string(std::getenv("TMPDIR")) + "/" + name;
}

void WriteText(const std::string& path, const std::string& text)
{
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // file is complete when the function returns.
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Releases the archive on every way out of a test, including a failed ASSERT, and accepts null. Do
// not copy it, as each copy would release the same archive.
struct ArchiveRef {
    IVitrelArchive* p;
    ~ArchiveRef()
    {
        if (p)
            p->Release();
    }
};

}  // namespace

TEST_F(ModuleTest, LoaderAsksNothingForAnIndexPastTheList)
{
    // The folder does not exist, so any attempt to load would show a box. The empty list at the
    // end proves that 1 and -1 are refused before loading.
    UseProgramDir(Temp("no-such-folder"));
    C7zipperDll dll;
    EXPECT_EQ(nullptr, dll.GetFunction(1));
    EXPECT_EQ(nullptr, dll.GetFunction(-1));
    EXPECT_TRUE(boxes.empty());  // nothing was loaded
}

TEST_F(ModuleTest, MissingModuleIsReportedOnceAndGivesNothing)
{
    UseProgramDir(Temp("no-such-folder"));
    C7zipperDll dll;
    // Nine calls in all, three kinds in three rounds, yet one box: the failed load is remembered
    // and not tried or reported again.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(nullptr, dll.GetFunction(0));
        EXPECT_FALSE(dll.HasFunction(0));
        EXPECT_EQ(nullptr, dll.CreateObject());
    }
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("Failed to load Arcshim.so! Err code is 2", boxes[0]);
}

TEST_F(ModuleTest, ModuleWithoutFactoryIsReportedAndUnusable)
{
    UseProgramDir(ModuleDir("no-factory"));
    C7zipperDll dll;
    EXPECT_EQ(nullptr, dll.CreateArchive());
    // The module itself was found, but without its factory even index 0 gives nothing, and asking
    // again adds no second box.
    EXPECT_EQ(nullptr, dll.GetFunction(0));
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("Cannot locate function CreateZipper in Arcshim.so", boxes[0]);
}

TEST_F(ModuleTest, CompressThenOpenGivesTheSameBytes)
{
    C7zipperDll dll;
    ArchiveRef archive{dll.CreateArchive()};
    ASSERT_NE(nullptr, archive.p) << (boxes.empty() ? "" : boxes[0]);
    EXPECT_TRUE(dll.IsUsable());
    EXPECT_FALSE(archive.p->Reserved1());
    EXPECT_FALSE(archive.p->Reserved2());
    EXPECT_FALSE(archive.p->Reserved3());

    std::string image = "TITLE 02";
    // 7 and 251 share no factor, so the bytes run through all values from 0 to 250. The zeros
    // among them would cut the data short if it were treated as text.
    for (int i = 0; i < 5000; ++i)
        image.push_back(char(i * 7 % 251));
    const std::string path = Temp("stone.vtrz");
    ASSERT_TRUE(archive.p->Compress(image.data(), uint32_t(image.size()), "stone.vtr", path.c_str()));

    // One member, named by the inner name.
    unzFile zip = unzOpen64(path.c_str());
    ASSERT_NE(nullptr, zip);
    unz_global_info64 global{};
    ASSERT_EQ(UNZ_OK, unzGetGlobalInfo64(zip, &global));
    EXPECT_EQ(1u, global.number_entry);
    char name[64] = {};
    ASSERT_EQ(UNZ_OK, unzGoToFirstFile(zip));
    ASSERT_EQ(UNZ_OK, unzGetCurrentFileInfo64(zip, nullptr, name, sizeof name, nullptr, 0, nullptr, 0));
    EXPECT_STREQ("stone.vtr", name);
    unzClose(zip);

    struct stat written {};
    ASSERT_EQ(0, ::stat(path.c_str(), &written));
    // The mask can be read only by setting it, so it is set to 0 and put back at once. With a mask
    // of 022 the file must have mode 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(mode_t(0666 & ~mask), written.st_mode & 0777);  // as any new file

    // A second archive object reads the file, so the bytes must come from disk and not from what
    // the first one still holds.
    ArchiveRef reader{dll.CreateArchive()};
    ASSERT_TRUE(reader.p->Open(path.c_str()));
    ASSERT_EQ(image.size(), reader.p->Size());
    EXPECT_EQ(0, std::memcmp(image.data(), reader.p->Data(), image.size()));
    EXPECT_EQ(0, std::memcmp("TITLE 02", reader.p->Data(), 8));
}

TEST_F(ModuleTest, OpenRefusesWhatIsNoSoundArchive)
{
    C7zipperDll dll;
    ArchiveRef archive{dll.CreateArchive()};
    ASSERT_NE(nullptr, archive.p);
    const std::string good = Temp("good.vtrz");
    ASSERT_TRUE(archive.p->Compress("abc", 3, "good.vtr", good.c_str()));
    // Loads "abc" first, so that each refused Open below has earlier content to preserve.
    ASSERT_TRUE(archive.p->Open(good.c_str()));

    const std::string plain = Temp("plain.vtrz");
    WriteText(plain, "TITLE 02 not packed at all");
    // The member's header claims 2 GiB unpacked: refused before allocating.
    std::string claim = ReadText(good);
    const size_t local = claim.find("PK\3\4");
    ASSERT_NE(std::string::npos, local);
    const size_t central = claim.find("PK\1\2");
    ASSERT_NE(std::string::npos, central);
    // A zip stores the unpacked size twice, at offset 22 of the local header and 24 of the central
    // one. Both are changed, so the claim is seen whichever the reader trusts.
    for (size_t at : {local + 22, central + 24}) {
        const uint32_t huge = 0x80000000u;
        std::memcpy(&claim[at], &huge, 4);
    }
    const std::string big = Temp("big.vtrz");
    WriteText(big, claim);
    std::string damaged = ReadText(good);
    // A local header has 30 fixed bytes, followed by the 8 of the name good.vtr. With no extra
    // field, offset 38 is the first packed byte, so the headers stay intact and the damage lies in
    // the content.
    damaged[local + 30 + 8] ^= 0x55;  // inside the packed data
    const std::string bad = Temp("damaged.vtrz");
    WriteText(bad, damaged);

    for (const std::string& path : {Temp("missing.vtrz"), plain, big, bad}) {
        EXPECT_FALSE(archive.p->Open(path.c_str())) << path;
        // The last good content stays.
        ASSERT_EQ(3u, archive.p->Size());
        EXPECT_EQ(0, std::memcmp("abc", archive.p->Data(), 3));
    }
}

TEST_F(ModuleTest, FailedCompressLeavesTheOldFile)
{
    C7zipperDll dll;
    ArchiveRef archive{dll.CreateArchive()};
    ASSERT_NE(nullptr, archive.p);
    const std::string path = Temp("keep.vtrz");
    WriteText(path, "old contents");
    // An empty inner name is refused before the existing file at this path is lost.
    EXPECT_FALSE(archive.p->Compress("abc", 3, "", path.c_str()));
    // Here the names are fine but the target folder is missing, so the failure comes from writing.
    EXPECT_FALSE(archive.p->Compress("abc", 3, "keep.vtr", Temp("no-such-folder/keep.vtrz").c_str()));
    EXPECT_EQ("old contents", ReadText(path));
}
