// The photo-series processing on the simulated station: the image pool,
// the level chain, the ordinary and the camera-triggered runs, the choice
// between them and the trigger test's count.
#include "scan/PhotoProcessing.h"

#include "../Device/sim/SimStationFixture.h"

#include "Device/MotorDriver.h"
#include "Photo/PHOTO/PhotoDriver.h"
#include "Photo/PhotoImage.h"
#include "document/FullBasis.h"

#include "../optimise/TerminalCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace photo_processing_test {

// Runs photo series on a simulated station and checks what the levels received, where the pool's
// images went and how the station was left. A fixture test builds the station from motor and photo
// texts, makes a pool and a processing, adds recording levels and positions, then runs the
// processing on a worker thread while its own thread serves the main loop. The recorded vectors
// are read only after that worker has been joined. Printed results also need the main loop served
// before they reach the captured terminal. The two position tests use no station at all.
const char kMotors[] = "Speed= 100000\nRx.Converter= 0 0.0001 0\nRx.WorkArea= -1000 1000";

// What a level saw: each frame's index, its first target, whether its
// photo carried the targets' stone basis, and the station's state then.
class Recorder : public PHOTO_PROCESSOR {
public:
    // The delay is spent inside each call, so a level with one falls behind a level without; 0
    // skips the sleep.
    explicit Recorder(int sleepMs = 0) : sleepMs_(sleepMs) {}
    void begin() override { began = true; }
    void process(PHOTO_FRAME_RECORD* frame) override
    {
        // Guards all the vectors and stays held to the end of the call, sleep included. The tests
        // read the vectors without it, once the run is over.
        std::lock_guard<std::mutex> lock(mutex);
        indices.push_back(frame->index);
        const MotorTarget* first = frame->targets.item(0);
        // -1 marks a frame without targets; no test here plans a negative position, so it can't be
        // mistaken for a real one.
        positions.push_back(first ? first->position : -1);
        // The basis is computed again from the frame's own targets and compared byte for byte, so
        // a merely close result counts as wrong. An image with no linked basis records false.
        BASIS want;
        StoneBasisOfMotors(want, frame->targets.data(), frame->targets.count());
        const FULL_BASIS* got = FindLinkedFullBasis(frame->image);
        basisOk.push_back(got && std::memcmp(&got->placement.spin, &want.spin, sizeof want.spin) == 0 &&
                          std::memcmp(&got->placement.shift, &want.shift, sizeof want.shift) == 0);
        // Read while the frame is being processed: a triggered run must show 1 here, though the
        // value is back at 0 once the run has ended.
        int value = -1;
        EngineGetValue(ENGINE_VALUE_HW_TRIGGER, &value);
        hwValues.push_back(value);
        int stream = -1;
        // Without a device or a driver the value stays -1, which the test without a camera relies
        // on. Each driver obtained is released again.
        if (PHOTO_CAMERA* camera = GetPhotoDevice() ? GetPhotoDevice()->getDriver() : nullptr) {
            camera->getValue(CAMERA_STREAM, CAMERA_VALUE_INT, &stream);
            camera->release();
        }
        streams.push_back(stream);
        if (sleepMs_)
            std::this_thread::sleep_for(std::chrono::milliseconds(sleepMs_));
    }
    void end() override { ended = true; }

    std::mutex mutex;
    std::vector<int> indices;
    std::vector<double> positions;
    std::vector<bool> basisOk;
    std::vector<int> hwValues;
    std::vector<int> streams;
    std::atomic<bool> began{false}, ended{false};

private:
    int sleepMs_;
};

// Keeps the pointer it is told, so a test can see both that the call came and that it named the
// right processing; null means it never came.
struct Finished : PHOTO_PROCESSING_LISTENER {
    void finished(PHOTO_PROCESSING* p) override { processing = p; }
    PHOTO_PROCESSING* processing = nullptr;
};

class PhotoProcessingTest : public sim_station::SimStationTest {
protected:
    // Builds the station and brings motor 1 to 0, where most of the planned ranges start. A
    // failing ASSERT leaves only this helper, so the calling test would still go on.
    void load(const std::string& photo)
    {
        station(kMotors, photo);
        const ENGINE_ITEM home{1, 0};
        ASSERT_TRUE(EngineMove(&home, 1, true, nullptr, nullptr, nullptr));
    }
    // Runs the processing on a worker, the main loop served meanwhile.
    void run(PHOTO_PROCESSING* processing, PHOTO_PROCESSING_LISTENER* listener = nullptr)
    {
        // Atomic because the worker sets it while the pumping thread polls it.
        std::atomic<bool> done{false};
        std::thread worker([&] {
            processing->run(listener);
            done = true;
        });
        const bool ended = pumpUntil([&] { return done.load(); }, 60);
        // The join comes before the ASSERT: the ASSERT returns on failure, and destroying a thread
        // that is still joinable ends the program.
        worker.join();
        ASSERT_TRUE(ended);
    }
    // The terminal's text once the line printed on the worker reached it.
    std::string printed(polytest::TerminalCapture& terminal, const char* ending = "Lost 0.\n")
    {
        // The wait's result is ignored on purpose: if the ending never arrives, the text so far is
        // returned and the caller's own check fails and shows it.
        pumpUntil([&] { return terminal.received.find(ending) != std::string::npos; }, 5);
        return terminal.received;
    }
    // Needs at least one target in every entry, since the first is read without a check.
    static std::vector<double> planned(const PHOTO_PROCESSING& p)
    {
        std::vector<double> out;
        for (const PHOTO_POSITION& entry : p.positions())
            out.push_back(entry.targets.item(0)->position);
        return out;
    }
    // Needs a station with a camera. A result of -1 means the camera left the value unset.
    static int camera(uint32_t id)
    {
        int value = -1;
        PHOTO_CAMERA* c = GetPhotoDevice()->getDriver();
        c->getValue(id, CAMERA_VALUE_INT, &value);
        c->release();
        return value;
    }
};

TEST(PhotoPositions, PlanningSpreadsTheCountOverTheRangeWithoutItsEnd)
{
    PHOTO_CONTEXT pool(0, 8, 8, 0, 0);
    PHOTO_HW_PROCESSING p(&pool);
    // The step is 180 / 50 = 3.6, so the last position is 49 * 3.6 = 176.4 and 180 itself is not
    // planned.
    p.planPositions(1, 0, 180, 50);
    const std::vector<double> got = [&] {
        std::vector<double> v;
        for (const PHOTO_POSITION& e : p.positions()) {
            EXPECT_EQ(e.targets.item(0)->motor, 1);
            v.push_back(e.targets.item(0)->position);
        }
        return v;
    }();
    ASSERT_EQ(got.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_NEAR(got[i], 3.6 * i, 1e-9);
    // A count of 1 or less still gives one position, at the start of the range (7). The size of 1
    // after the earlier 50 also shows that planning replaces the old entries.
    for (int count : {1, 0, -3}) {
        p.planPositions(2, 7, 90, count);
        ASSERT_EQ(p.positions().size(), 1u) << count;
        EXPECT_EQ(p.positions()[0].targets.item(0)->position, 7);
    }
    p.addPosition(MotorTargetList());  // the hardware processing plans its own
    EXPECT_EQ(p.positions().size(), 1u);
}

TEST(PhotoPositions, TheTriggerTestCountFollowsTheModifiers)
{
    // 0x01 or 0x02 gives 200, 0x04 or 0x08 gives 800. 0x0D holds bits of both kinds and the larger
    // count wins; 0x10 alone changes nothing.
    const struct {
        int flags, count;
    } cases[] = {{0, 50}, {0x01, 200}, {0x02, 200}, {0x04, 800}, {0x08, 800}, {0x0D, 800}, {0x10, 50}};
    for (const auto& c : cases)
        EXPECT_EQ(CameraTriggerTestCount(c.flags), c.count) << c.flags;
}

TEST_F(PhotoProcessingTest, TwoLevelsSeeEveryFrameInOrderAndReuseThePoolsImages)
{
    load("Cylinder= 6 4");
    PHOTO_CONTEXT* pool = CreatePhotoContext(4);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->made(), 4);
    EXPECT_EQ(pool->width(), 512);
    PHOTO_PROCESSING* p = CreatePhotoProcessing(pool, true);
    // The second level needs at least 2 ms a frame and so lags behind the first, yet both must see
    // 0 to 23 in order.
    Recorder first, second(2);
    p->addLevel(&first);
    p->addLevel(&second);
    const int n = 24;
    for (int i = 0; i < n; ++i) {
        MotorTargetList t;
        t.add(1, i * 15.0);
        p->addPosition(t);
    }
    Finished told;
    run(p, &told);
    EXPECT_EQ(told.processing, p);
    std::vector<int> order(n);
    for (int i = 0; i < n; ++i)
        order[i] = i;
    EXPECT_EQ(first.indices, order);
    EXPECT_EQ(second.indices, order);
    EXPECT_TRUE(first.ended && second.ended);
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(second.positions[i], i * 15.0);
        EXPECT_TRUE(second.basisOk[i]) << i;
    }
    // The images came back after each frame: far fewer made than frames.
    EXPECT_LT(pool->made(), n);
    // The pool may have grown past its first 4 images, but each one made has to be free again.
    EXPECT_EQ(pool->free(), pool->made());
    // The processing was created on the pool, so it is deleted first.
    delete p;
    FreePhotoContext(pool);
}

TEST_F(PhotoProcessingTest, ATriggeredRunCarriesEachEntrysTargetsAndReportsTheRate)
{
    load("Cylinder= 6 4\nTrigger= 1");
    PHOTO_CONTEXT* pool = CreatePhotoContext(16);
    ASSERT_NE(pool, nullptr);
    PHOTO_HW_PROCESSING p(pool);
    Recorder level;
    p.addLevel(&level);
    p.planPositions(1, 0, 180, 10);
    polytest::TerminalCapture terminal;
    run(&p);
    ASSERT_EQ(level.indices.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(level.indices[i], i);
        EXPECT_NEAR(level.positions[i], 18.0 * i, 1e-9);
        EXPECT_TRUE(level.basisOk[i]) << i;
        // During the run the trigger is on and the camera's stream off; the checks after the run
        // expect both the other way round.
        EXPECT_EQ(level.hwValues[i], 1) << i;
        EXPECT_EQ(level.streams[i], 0) << i;
    }
    int value = -1;
    ASSERT_TRUE(EngineGetValue(ENGINE_VALUE_HW_TRIGGER, &value));
    EXPECT_EQ(value, 0);
    EXPECT_EQ(camera(CAMERA_STREAM), 1);
    double at = -1;
    ASSERT_TRUE(EngineGetPosition(1, &at));
    // The motor rests at the last planned position, 9 * 18 = 162, not at the range's end of 180.
    EXPECT_NEAR(at, 162, 1e-6);
    const std::string text = printed(terminal);
    // The number in brackets depends on timing, so only its form, with three decimals, is checked.
    EXPECT_TRUE(std::regex_search(text,
                                  std::regex("10 frames \\([0-9]+\\.[0-9]{3}\\)\\. Correct frames 10\\. Lost 0\\.\n")))
        << text;
    EXPECT_EQ(pool->free(), 16);
    // Ten frames fit into 16 images, so none had to be added.
    EXPECT_EQ(pool->made(), 16);
    // Planning again gives the taken frames back.
    for (const PHOTO_POSITION& e : p.positions())
        EXPECT_TRUE(e.taken);
    p.planPositions(1, 0, 10, 2);
    for (const PHOTO_POSITION& e : p.positions())
        EXPECT_FALSE(e.taken);
    FreePhotoContext(pool);
}

// The trigger test's Shift and Ctrl counts on 16 buffers: every frame
// through the level in order, every buffer back in the pool, and the
// test itself prints the count.
TEST_F(PhotoProcessingTest, LongTriggeredRunsReuseTheSixteenBuffers)
{
    load("Trigger= 1");  // the plain stone: cheap to draw
    for (int count : {200, 800}) {
        PHOTO_CONTEXT* pool = CreatePhotoContext(16);
        ASSERT_NE(pool, nullptr);
        {
            // The inner block ends the processing before its pool is freed, and this terminal
            // capture before the next one is made.
            PHOTO_HW_PROCESSING p(pool);
            Recorder level;
            p.addLevel(&level);
            p.planPositions(1, 0, 180, count);
            polytest::TerminalCapture terminal;
            run(&p);
            ASSERT_EQ(level.indices.size(), static_cast<size_t>(count));
            // ASSERT stops at the first wrong index instead of reporting up to 800 of them.
            for (int i = 0; i < count; ++i)
                ASSERT_EQ(level.indices[i], i);
            EXPECT_NE(printed(terminal).find("Correct frames " + std::to_string(count) + ". Lost 0.\n"),
                      std::string::npos)
                << terminal.received;
            EXPECT_EQ(pool->free(), pool->made()) << count;
            // The pool may grow beyond 16, but must stay under 50 images for 200 frames and under
            // 200 for 800.
            EXPECT_LT(pool->made(), count / 4) << "buffers reused";
        }
        FreePhotoContext(pool);

        polytest::TerminalCapture terminal;
        std::atomic<bool> done{false};
        // This test takes a count and no processing, so the worker and the pumping are written out
        // here instead of going through run().
        std::thread worker([&] {
            RunCameraTriggerTest(count);
            done = true;
        });
        EXPECT_TRUE(pumpUntil([&] { return done.load(); }, 60));
        worker.join();
        EXPECT_NE(printed(terminal).find(std::to_string(count) + " frames ("), std::string::npos) << terminal.received;
    }
}

TEST_F(PhotoProcessingTest, WithoutLevelsTheFramesGoToTheFinalLevel)
{
    load("Cylinder= 6 4\nTrigger= 1");
    // Two images for five frames: the run can finish only if images come back even with no level
    // added.
    PHOTO_CONTEXT* pool = CreatePhotoContext(2);
    ASSERT_NE(pool, nullptr);
    {
        PHOTO_HW_PROCESSING p(pool);
        p.planPositions(1, 0, 90, 5);
        polytest::TerminalCapture terminal;
        run(&p);
        // The final level is not counted among the levels.
        EXPECT_EQ(p.levelCount(), 0);
        const std::string text = printed(terminal);
        EXPECT_NE(text.find("5 frames ("), std::string::npos) << text;
        EXPECT_NE(text.find("Correct frames 5. Lost 0.\n"), std::string::npos) << text;
        EXPECT_EQ(pool->made(), 2);
        EXPECT_EQ(pool->free(), 2);
    }
    FreePhotoContext(pool);
}

TEST_F(PhotoProcessingTest, WithoutACameraTheTriggeredRunStillPrints)
{
    station(kMotors);
    PHOTO_CONTEXT* pool = CreatePhotoContext(1);
    ASSERT_NE(pool, nullptr);
    {
        PHOTO_HW_PROCESSING p(pool);
        Recorder level;
        p.addLevel(&level);
        p.planPositions(1, 0, 30, 3);
        polytest::TerminalCapture terminal;
        run(&p);
        // With motors only, the frames still arrive numbered and in order; the -1 streams confirm
        // that no camera driver was there.
        EXPECT_EQ(level.indices, (std::vector<int>{0, 1, 2}));
        EXPECT_EQ(level.streams, (std::vector<int>{-1, -1, -1}));
        EXPECT_NE(printed(terminal).find("3 frames ("), std::string::npos) << terminal.received;
    }
    FreePhotoContext(pool);
}

TEST_F(PhotoProcessingTest, TheSeriesProcessingIsTheTriggeredOneOnlyWhenTheCameraOffersIt)
{
    // An empty pool is enough, because the processings are only created and inspected, never run.
    PHOTO_CONTEXT* pool = CreatePhotoContext(0);
    ASSERT_NE(pool, nullptr);
    const struct {
        const char* photo;  // null: no camera
        bool hardware;
    } cases[] = {{nullptr, false}, {"Cylinder= 6 4", false}, {"Cylinder= 6 4\nTrigger= 0", false},
                 {"Cylinder= 6 4\nTrigger= 1", true}};
    for (const auto& c : cases) {
        if (c.photo)
            load(c.photo);
        else
            station(kMotors);
        // Asks for 4 positions from 10, 5 apart. Both kinds of processing must plan the same 10,
        // 15, 20, 25.
        PHOTO_PROCESSING* p = CreatePhotoSeriesProcessing(pool, 1, 4, 10, 5);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(dynamic_cast<PHOTO_HW_PROCESSING*>(p) != nullptr, c.hardware) << (c.photo ? c.photo : "none");
        EXPECT_EQ(planned(*p), (std::vector<double>{10, 15, 20, 25}));
        delete p;
    }
    FreePhotoContext(pool);
}

}  // namespace photo_processing_test
