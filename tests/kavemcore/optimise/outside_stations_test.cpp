// The binder of the outside optimiser modules: one station per module and
// process, from the program folder only, under one lock.

#include "../../common/ScopedProgramDir.h"
#include "../../common/TempFolder.h"
#include "../LoopTestSupport.h"
#include "modules/standin_pomarel.h"
#include "optimise/OptimizerLibraries.h"
#include "optimise/PomarelInterfaces.h"
#include "platform/Library.h"

#include "FreshProcess.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace outside_stations_test {

namespace fs = std::filesystem;

StandInCounters* CountersOf(IPomarelStation* station)
{
    void* out = nullptr;
    return station && station->Query(IID_StandInCounters, &out) ? static_cast<StandInCounters*>(out) : nullptr;
}

int Count(const std::vector<std::string>& lines, const std::string& text)
{
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.find(text) != std::string::npos;
    }));
}

class OutsideStations : public loop_test::EngineTest {};

TEST_F(OutsideStations, TheProgramFolderModuleIsBoundOnceAndGivesAnIPomarel)
{
    vt_test::ScopedProgramDir programDir(POMAREL_PROGRAM_DIR);
    IPomarelStation* station = PomarelStation();
    ASSERT_NE(station, nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(PomarelStation(), station);
    ASSERT_NE(CountersOf(station), nullptr);
    EXPECT_EQ(CountersOf(station)->stations, 1);

    void* out = nullptr;
    ASSERT_TRUE(station->Query(IID_IPomarel, &out));
    auto* pomarel = static_cast<IPomarel*>(out);
    EXPECT_EQ(pomarel->GetInterfaceVersion(), STANDIN_IPOMAREL_VERSION);
    double factor = 0;
    EXPECT_TRUE(pomarel->Pomarel(&factor, nullptr, 10.0));
    EXPECT_EQ(factor, STANDIN_FACTOR);
    pomarel->Free();
}

// A module lying in the current folder and on LD_LIBRARY_PATH, but not in
// the program folder, is not found; the surface request reports it once
// per run and the caller goes on with its own.
// In a fresh process: a surface library an earlier test bound stays bound
// for the run.
TEST_F(OutsideStations, CopiesOutsideTheProgramFolderAreNeverLoaded)
{
    VT_EXPECT_IN_FRESH_PROCESS({
        vt_test::TempFolder program, stray;
        const fs::path standIn = fs::path(POMAREL_PROGRAM_DIR) / "Pomarel.so";
        fs::copy_file(standIn, fs::path(stray.path()) / SURFACE_LIBRARY);
        const fs::path before = fs::current_path();
        fs::current_path(stray.path());
        const char* oldPath = std::getenv("LD_LIBRARY_PATH");
        const std::string keptPath = oldPath ? oldPath : "";
        setenv("LD_LIBRARY_PATH", stray.path().c_str(), 1);
        {
            vt_test::ScopedProgramDir programDir(program.path());
            OptimizerNoticeFlags = 0;
            EXPECT_EQ(LoadOptimizerStation(SURFACE_LIBRARY), nullptr);
            // The loader looked in the program folder, by full path.
            EXPECT_NE(platform::lastLibraryError().find((fs::path(program.path()) / SURFACE_LIBRARY).string()),
                      std::string::npos)
                << platform::lastLibraryError();

            const std::string line = "File <Soventa.so> for optimization algorithms could not found. Please contact "
                                     "to your distributor.";
            EXPECT_EQ(SurfaceStationOrNotice(), nullptr);
            EXPECT_EQ(SurfaceStationOrNotice(), nullptr);
            EXPECT_EQ(Count(loop_test::TerminalTexts(), line), 1);
            EXPECT_EQ(OptimizerNoticeFlags.load() & NOTICE_SURFACE_LIBRARY_MISSING,
                      static_cast<uint32_t>(NOTICE_SURFACE_LIBRARY_MISSING));
            OptimizerNoticeFlags = 0;  // a new run
            EXPECT_EQ(SurfaceStationOrNotice(), nullptr);
            EXPECT_EQ(Count(loop_test::TerminalTexts(), line), 2);
            OptimizerNoticeFlags = 0;
        }
        if (oldPath)
            setenv("LD_LIBRARY_PATH", keptPath.c_str(), 1);
        else
            unsetenv("LD_LIBRARY_PATH");
        fs::current_path(before);
    });
}

TEST_F(OutsideStations, EightThreadsAskingAtOnceMakeOneStation)
{
    vt_test::TempFolder program;
    fs::copy_file(fs::path(POMAREL_PROGRAM_DIR) / "Pomarel.so", fs::path(program.path()) / POMAREL3_LIBRARY);
    vt_test::ScopedProgramDir programDir(program.path());
    std::vector<void*> stations(8, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&stations, i] { stations[i] = LoadOptimizerStation(POMAREL3_LIBRARY); });
    for (std::thread& t : threads)
        t.join();
    ASSERT_NE(stations[0], nullptr);
    for (void* s : stations)
        EXPECT_EQ(s, stations[0]);
    auto* station = static_cast<IPomarelStation*>(stations[0]);
    ASSERT_NE(CountersOf(station), nullptr);
    EXPECT_EQ(CountersOf(station)->stations, 1);
    // Its own copy: the program folder's Pomarel.so keeps its own cell.
    EXPECT_NE(static_cast<void*>(station), LoadOptimizerStation(POMAREL_LIBRARY));
}

}  // namespace outside_stations_test
