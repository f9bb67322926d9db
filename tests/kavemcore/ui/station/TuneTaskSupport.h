#pragma once
// The tuning tasks' station: the simulated station loaded as the program
// loads it, its motors fast, the marking area's photo hooks installed for
// the test's time, and a task run on the test thread as its queue would.

#include "../../Device/sim/SimStationFixture.h"

#include "Marking/tuning/PhotoTaker.h"
#include "mainlib/Task.h"
#include "ui/station/TunePhotos.h"

#include <string>

namespace tune_task_test {

// Engine keys of motors 1 and 2 with these work areas.
inline std::string TuneMotors(const std::string& rxArea = "-1000 1000", const std::string& ryArea = "-90 90")
{
    return "Speed= 100000\nRx.Converter= 0 0.0001 0\nRx.WorkArea= " + rxArea +
        "\nRy.Converter= 0 0.0001 0\nRy.WorkArea= " + ryArea +
        "\nOx.Converter= 0 0.0001 0\nOx.WorkArea= -10 10\nOy.Converter= 0 0.0001 0\nOy.WorkArea= -10 10"
        "\nOz.Converter= 0 0.0001 0\nOz.WorkArea= -10 10";
}

class TuneTaskTest : public sim_station::SimStationTest {
protected:
    void SetUp() override
    {
        SimStationTest::SetUp();
        saved_ = TuneMarkingHooks();
        InstallTunePhotoHooks();
    }
    void TearDown() override
    {
        SetTuneMarkingHooks(saved_);
        SimStationTest::TearDown();
    }

    // The station loaded, its motors at 0 (the simulated engine keeps its
    // positions from an earlier load).
    void load(const std::string& engine, const std::string& photo = "")
    {
        station(engine, photo);
        const ENGINE_ITEM home[5] = {{1, 0}, {2, 0}, {4, 0}, {5, 0}, {6, 0}};
        ASSERT_TRUE(EngineMove(home, 5, true, nullptr, nullptr, nullptr));
    }
    // Steps the task, serving the main loop between steps, until it is
    // done; false when it was not within the real seconds.
    bool runTask(TASK* task, double seconds = 20)
    {
        return pumpUntil([task] { return task->step() == 1; }, seconds);
    }
    static double at(int motor)
    {
        double p = -12345;
        EngineGetPosition(motor, &p);
        return p;
    }
    // Waits for motor to stand at the position (a queued move).
    bool reaches(int motor, double position)
    {
        return pumpUntil([&] { return std::fabs(at(motor) - position) < 1e-6; });
    }

    TUNE_MARKING_HOOKS saved_;
};

}  // namespace tune_task_test
