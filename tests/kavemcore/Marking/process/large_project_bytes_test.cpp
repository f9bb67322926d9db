// The stored bytes of the samples and of large projects made from the
// planning sample stay those the writer gave before the load and save
// paths were made to scale: each file's size and FNV-1a hash is compared
// with the one taken then, and a load followed by a save gives the same
// bytes again.

#include "FreshProcess.h"
#include "LargeProjects.h"
#include "RichProject.h"

#include "Device/StationState.h"
#include "Device/StationTables.h"
#include "Photo/ZoomSystem.h"
#include "api/EngineRegistries.h"
#include "appraise/TextAppraiser.h"
#include "devoru/Devoru.h"
#include "document/Project.h"
#include "glue_vc/VersionText.h"
#include "mainlib/StationSettings.h"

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

// The bytes with the program's build date in its version text as it was
// when the hashes were taken: a build of another day writes the same.
std::string AtPinnedBuildDate(std::string bytes)
{
    const std::string date = KavemBuildDate();
    const std::string pinned = "Dec 31 2026";
    if (date.size() == pinned.size())
        for (size_t at = bytes.find(date); at != std::string::npos; at = bytes.find(date, at + date.size()))
            bytes.replace(at, date.size(), pinned);
    return bytes;
}

void ExpectStored(const std::string& bytes, const Stored& expected, const std::string& what)
{
    EXPECT_EQ(bytes.size(), expected.size) << what;
    EXPECT_EQ(Fnv1a(AtPinnedBuildDate(bytes)), expected.hash) << what;
}

void RegisterWriters()
{
    RegisterEngineLoaders();
    MakeBuiltInAppraiser();
    RegisterCutting(MakeDefaultBrilliantModel(), "Brilliant", "Brilliant", "Kavem.exe", 0);
}


// The sizes and hashes the writer gave for these projects before the change
// (the planning sample's panels with their optimisation step checked),
// with the station settings the camera refresh at start writes.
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
            {true, 1, {20902, 0xa94df14e670be877ull}},     {true, 3, {31546, 0x3cc4a45c8d3e1784ull}},
            {true, 40, {228770, 0x7e04cd279b2ba715ull}},   {false, 1, {28355, 0x0e27149926513ecbull}},
            {false, 7, {77045, 0x22c8f10d89ca3b20ull}},    {false, 120, {994040, 0xecb7da1bb6716f99ull}},
            {false, 7, {77045, 0x22c8f10d89ca3b20ull}, true},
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

// The photo device loaded at start refreshes the camera geometry, which
// writes the zoom factor and the holder plane of the station settings. A
// project load leaves them alone (the settings record is written, never
// read), so load and save give back the bytes, also of a project that a
// station with other settings wrote once this station saves it.
TEST(LargeProjectBytes, ALoadKeepsTheStationSettingsTheCameraRefreshWrote)
{
    VT_EXPECT_IN_FRESH_PROCESS({
        RegisterWriters();
        const ZOOM_ENTRY* zoom = GetCurrentZoomEntry();
        ASSERT_NE(zoom, nullptr);
        double factor = 0;
        GetZoomFactor(&factor);
        EXPECT_DOUBLE_EQ(factor, zoom->magnification * 0.01);
        EXPECT_NE(factor, 0.1) << "the settings' own value: the refresh did not run";
        PLANE plane;
        GetHolderPlane(&plane);

        const std::string dir = ::testing::TempDir();
        ClearProject();
        ASSERT_TRUE(large_projects::BuildSolutions(1, false));
        ASSERT_TRUE(SaveProject((dir + "refreshed.mmd").c_str(), 0, 0));
        SetZoomFactor(0.1);
        ASSERT_TRUE(SaveProject((dir + "other_station.mmd").c_str(), 0, 0));
        SetZoomFactor(factor);
        const std::string written = rich_project::ReadFile(dir + "refreshed.mmd");
        ASSERT_NE(written, rich_project::ReadFile(dir + "other_station.mmd"));
        for (const char* from : {"refreshed", "other_station"}) {
            std::string path = dir + from + ".mmd";
            for (int i = 0; i < 2; ++i) {
                const std::string again = dir + from + "-again" + std::to_string(i) + ".mmd";
                EXPECT_TRUE(LoadedAndSaved(path, again) == written) << from << " " << i;
                path = again;
            }
        }
        double after = 0;
        GetZoomFactor(&after);
        EXPECT_EQ(after, factor);
        PLANE planeAfter;
        GetHolderPlane(&planeAfter);
        EXPECT_EQ(planeAfter.d, plane.d);
        EXPECT_EQ(planeAfter.normal.z, plane.normal.z);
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
        } samples[] = {{VT_STONE_SAMPLE, {25859, 0xf992aaeaeb338f07ull}},
                       // The planning sample's roughs are their panels' burn models too.
                       {VT_PLANNING_SAMPLE, {22489, 0xbe92693c60432ab0ull}}};
        for (const auto& s : samples) {
            const std::string bytes = rich_project::ReadFile(s.path);
            ExpectStored(bytes, s.stored, s.path);
            EXPECT_TRUE(LoadedAndSaved(s.path, dir + "sample_again.mmd") == bytes) << s.path << " after a load";
        }
    });
}
#endif

}  // namespace large_project_bytes_test
