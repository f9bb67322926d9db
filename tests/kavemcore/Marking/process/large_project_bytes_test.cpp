// The stored bytes of the samples and of large projects made from the
// planning sample stay those the writer gave before the load and save
// paths were made to scale: each file's size and FNV-1a hash (with the
// build date the hashes were taken with) is compared with the one taken
// then, and a load followed by a save gives the same bytes again.

#include "FreshProcess.h"
#include "LargeProjects.h"
#include "RichProject.h"

#include "api/EngineRegistries.h"
#include "appraise/TextAppraiser.h"
#include "document/Project.h"
#include "glue_vc/VersionText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace large_project_bytes_test {

uint64_t Fnv1a(const std::string& bytes)
{
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

struct Stored {
    size_t size;
    uint64_t hash;
};

// Loads the file as the whole project and saves it beside: the bytes saved.
std::string LoadedAndSaved(const std::string& from, const std::string& to)
{
    ClearProject();
    if (!LoadProjectFile(from.c_str()) || !SaveProject(to.c_str(), 0, 0))
        return {};
    ClearProject();
    return rich_project::ReadFile(to);
}

// The stored version text names the program's build date; the hashes were
// taken with a program built on this day.
constexpr char kHashedBuildDate[] = "Dec 31 2026";

// The bytes with the build date of the hashes in this program's version text.
std::string WithHashedBuildDate(std::string bytes)
{
    const std::string version = KavemVersionText();
    std::string hashed = version;
    const std::string date = KavemBuildDate();
    const size_t at = hashed.find(date);
    if (at == std::string::npos)
        return bytes;
    hashed.replace(at, date.size(), kHashedBuildDate);
    for (size_t found = bytes.find(version); found != std::string::npos; found = bytes.find(version, found + 1))
        bytes.replace(found, version.size(), hashed);
    return bytes;
}

void ExpectStored(const std::string& bytes, const Stored& expected, const std::string& what)
{
    EXPECT_EQ(bytes.size(), expected.size) << what;
    EXPECT_EQ(Fnv1a(WithHashedBuildDate(bytes)), expected.hash) << what;
}

void RegisterWriters()
{
    RegisterEngineLoaders();
    MakeBuiltInAppraiser();
    RegisterCutting(MakeDefaultBrilliantModel(), "Brilliant", "Brilliant", "Kavem.exe", 0);
}


// The sizes and hashes the writer gave for these projects before the change
// (the planning sample's panels with their optimisation step checked).
TEST(LargeProjectBytes, ProjectsOfManyRoughsOrSolutionsKeepTheirBytes)
{
    VT_EXPECT_IN_FRESH_PROCESS({
        RegisterWriters();
        struct Case {
            bool roughs;
            int n;
            Stored stored;
            bool oneByOne = false;
        };
        const Case cases[] = {
            {true, 1, {20902, 0xf68d13c1fd36d1e3ull}},     {true, 3, {31546, 0x246d543168f5aaf0ull}},
            {true, 40, {228770, 0xb74d0d1372690309ull}},   {false, 1, {28355, 0xe05e7ef5e605274full}},
            {false, 7, {77045, 0xd8d95c503fc0dea4ull}},    {false, 120, {994040, 0x7169a6be931a5401ull}},
            {false, 7, {77045, 0xd8d95c503fc0dea4ull}, true},
        };
        const std::string dir = ::testing::TempDir();
        for (const Case& c : cases) {
            const std::string what =
                std::to_string(c.n) + (c.roughs ? " roughs" : c.oneByOne ? " solutions one by one" : " solutions");
            const std::string path = dir + "large_" + (c.roughs ? "roughs" : "solutions") + std::to_string(c.n);
            ClearProject();
            ASSERT_TRUE(c.roughs ? large_projects::BuildRoughCopies(c.n) : large_projects::BuildSolutions(c.n, c.oneByOne))
                << what;
            ASSERT_TRUE(SaveProject((path + ".mmd").c_str(), 0, 0)) << what;
            const std::string written = rich_project::ReadFile(path + ".mmd");
            ExpectStored(written, c.stored, what);
            EXPECT_TRUE(LoadedAndSaved(path + ".mmd", path + "-again.mmd") == written) << what << " after a load";
        }
    });
}

#if defined(VT_PLANNING_SAMPLE) && defined(VT_STONE_SAMPLE)
TEST(LargeProjectBytes, TheSamplesKeepTheirBytes)
{
    VT_EXPECT_IN_FRESH_PROCESS({
        RegisterWriters();
        const std::string dir = ::testing::TempDir();
        const struct {
            const char* path;
            Stored stored;
        } samples[] = {{VT_STONE_SAMPLE, {25859, 0x71e24d1644116577ull}},
                       {VT_PLANNING_SAMPLE, {22489, 0xecc12517212cef52ull}}};
        for (const auto& s : samples) {
            const std::string bytes = rich_project::ReadFile(s.path);
            ExpectStored(bytes, s.stored, s.path);
            EXPECT_TRUE(LoadedAndSaved(s.path, dir + "sample_again.mmd") == bytes) << s.path << " after a load";
        }
    });
}
#endif

}  // namespace large_project_bytes_test
