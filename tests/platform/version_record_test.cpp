#include "ElfImage.h"
#include "TempFolder.h"
#include "platform/Library.h"
#include "platform/Paths.h"
#include "platform/VersionRecord.h"

#include <gtest/gtest.h>

#include <fstream>

using platform::FileVersion;
using vt_test::ElfSection;
using vt_test::MakeElfImage;
using vt_test::VersionRecordBytes;

namespace {

std::vector<ElfSection> StampedSections()
{
    return {{".text", std::vector<unsigned char>(40, 0x90)},
            {".vt_versio", VersionRecordBytes(9, 9, 9, 9)},  // a name that only begins alike
            {".vt_version", VersionRecordBytes(5, 7, 471, 2)},
            {".data", {1, 2, 3}}};
}

bool Read(const std::vector<unsigned char>& image, FileVersion* version)
{
    return platform::readElfVersion(image.data(), image.size(), version);
}

TEST(VersionRecord, FoundInBothElfClasses)
{
    for (bool is64 : {true, false}) {
        FileVersion v;
        ASSERT_TRUE(Read(MakeElfImage(StampedSections(), is64), &v)) << is64;
        EXPECT_EQ(v.major, 5);
        EXPECT_EQ(v.minor, 7);
        EXPECT_EQ(v.build, 471);
        EXPECT_EQ(v.revision, 2);
    }
}

TEST(VersionRecord, ImagesWithoutASoundRecordAnswerFalse)
{
    struct Case {
        const char* what;
        std::vector<ElfSection> sections;
    };
    std::vector<unsigned char> wrongMagic = VersionRecordBytes(1, 2, 3, 4);
    wrongMagic[7] = '2';
    std::vector<unsigned char> shortRecord = VersionRecordBytes(1, 2, 3, 4);
    shortRecord.pop_back();
    const Case cases[] = {
        {"no record", {{".text", {1, 2, 3}}}},
        {"other magic", {{".vt_version", wrongMagic}}},
        {"15 bytes", {{".vt_version", shortRecord}}},
        {"no bits", {{".vt_version", VersionRecordBytes(1, 2, 3, 4), 8}}},
    };
    for (const Case& c : cases) {
        FileVersion v;
        v.major = 77;
        EXPECT_FALSE(Read(MakeElfImage(c.sections), &v)) << c.what;
        EXPECT_EQ(v.major, 77) << c.what;
    }
}

TEST(VersionRecord, DamagedHeadersAndTablesAnswerFalse)
{
    const std::vector<unsigned char> good = MakeElfImage(StampedSections());
    FileVersion v;
    // Every cut short image.
    for (size_t n = 0; n < good.size(); ++n)
        EXPECT_FALSE(platform::readElfVersion(good.data(), n, &v)) << n;

    struct Patch {
        const char* what;
        size_t at;
        uint64_t value;
        int width;
    };
    const uint64_t table = good[0x28] | good[0x29] << 8;
    const Patch patches[] = {
        {"big-endian", 5, 2, 1},
        {"class 3", 4, 3, 1},
        {"table past the end", 0x28, good.size(), 8},
        {"table offset overflows", 0x28, ~uint64_t(0) - 16, 8},
        {"small entries", 0x3A, 20, 2},
        {"no sections", 0x3C, 0, 2},
        {"name table index past the count", 0x3E, 6, 2},
        {"record past the end", table + 3 * 64 + 24, good.size() - 8, 8},
        {"record size huge", table + 3 * 64 + 32, ~uint64_t(0), 8},
        {"name table past the end", table + 5 * 64 + 24, good.size(), 8},
    };
    for (const Patch& p : patches) {
        std::vector<unsigned char> bad = good;
        vt_test::PutWord(bad, p.at, p.value, p.width);
        EXPECT_FALSE(Read(bad, &v)) << p.what;
    }
    // A section name beyond the name table is no name: the record is not found.
    std::vector<unsigned char> unnamed = good;
    vt_test::PutWord(unnamed, table + 3 * 64, 100000, 4);
    EXPECT_FALSE(Read(unnamed, &v));
}

TEST(VersionRecord, FilesAreReadInPlace)
{
    vt_test::TempFolder folder;
    const std::vector<unsigned char> image = MakeElfImage(StampedSections());
    const std::string path = folder.file("stamped.so");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), image.size());
    FileVersion v;
    ASSERT_TRUE(platform::readFileVersion(path, &v));
    EXPECT_EQ(v.build, 471);
    EXPECT_FALSE(platform::readFileVersion(folder.file("missing.so"), &v));
    EXPECT_FALSE(platform::readFileVersion(folder.path(), &v));
}

TEST(VersionRecord, LoadedModulesAreFoundByFileName)
{
    void* module = platform::loadLibraryFrom(TEST_MODULE_DIR, "platform_testmod.dll");
    ASSERT_NE(module, nullptr);
    const std::string path = platform::loadedModulePath("PLATFORM_TESTMOD.DLL");
    EXPECT_EQ(path.substr(path.rfind('/') + 1), "platform_testmod.so");
    EXPECT_EQ(platform::loadedModulePath("platform_testmod"), path);
    platform::freeLibrary(module);

    EXPECT_EQ(platform::loadedModulePath("NoSuchModule.dll"), "");
    const std::string program = platform::programPath();
    EXPECT_EQ(platform::loadedModulePath(program.substr(program.rfind('/') + 1)), program);
}

}  // namespace
