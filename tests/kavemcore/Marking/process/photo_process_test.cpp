// The photo step: its capture rate, dust and offset rules, and sweeps
// through the simulated station's holder motor and camera (contours, save
// mode files, dazzle and failure counts, stop, a stalled motor), and the
// step started from the marking panel's run.

#include "FigurePanelsSupport.h"
#include "PassingRunChecks.h"
#include "ScopedEnv.h"
#include "ScopedProgramDir.h"
#include "TempFolder.h"
#include "Device/DeviceLoaders.h"
#include "Device/DriversFile.h"
#include "Device/EngineDevice.h"
#include "Device/StationDriver.h"
#include "Device/StationOutputs.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "Marking/process/PhotoProcess.h"
#include "Marking/process/ScanImages.h"
#include "Photo/PhotoImage.h"
#include "Marking/process/ProcessRun.h"
#include "Marking/process/ProcessValues.h"
#include "Marking/programs/StepMethods.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "Photo/PHOTO/Photo.h"
#include "Photo/PhotoContours.h"
#include "Photo/PhotoFrameSettings.h"
#include "document/DeleteObjects.h"
#include "document/Figures.h"
#include "ui/settings/SystemSettings.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Photo/PhotoImage.h"
#include "sysdeck/DisplayPalette.h"
#include "document/Contour.h"
#include "glue_vc/Print.h"
#include "mainlib/HashTable.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/StationSettings.h"
#include "mainlib/TerminalOutput.h"
#include "platform/Paths.h"
#include "report/MoveFile.h"
#include "mainlib/Events.h"
#include "optimise/TerminalCapture.h"
#include "ui/toolkit/Buttons.h"
#include "ui/contours/ContourList.h"
#include "ListedContours.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace photo_process_test {

namespace fs = std::filesystem;

using Terminal = polytest::TerminalCapture;

// Runs the photo step on a simulated engine and camera and checks its contours, files, events and
// status. In the PhotoStep tests, station() writes and loads a drivers file, and run() drives the
// step on a thread of its own while the test thread serves its main-thread calls and then collects
// what it posted. The step finds its event owner, status and stop flag in a shared table of
// addresses. The PhotoStepRun tests take the longer way, through the marking panel's Run button
// and an observer. Devices, settings and the print routine are global, so they are set up before a
// run and released or restored after it.
std::string gPrinted;
// Appends each formatted call to gPrinted, which a test empties before it installs this routine.
// The buffer cuts a text to 1023 characters, while the result is the full length that vsnprintf
// reports.
int CapturePrint(const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    gPrinted += text;
    return n;
}

TEST(PhotoStepRules, CaptureRateDustAndStoneOffset)
{
    CaptureRate rate;
    // A single time gives no interval yet, so the rate stays 0 until the second note; then one
    // frame in 0.25 s makes 1 / 0.25 = 4.
    rate.note(10.0);
    EXPECT_EQ(rate.framesPerSecond, 0);
    rate.note(10.25);
    EXPECT_DOUBLE_EQ(rate.framesPerSecond, 4.0);
    // With the two notes above this makes 60, more than the ring holds, so the oldest times are
    // overwritten. At an even spacing the rate must stay 4 across the wrap.
    for (int i = 2; i < 60; ++i)
        rate.note(10.0 + 0.25 * i);
    EXPECT_DOUBLE_EQ(rate.framesPerSecond, 4.0) << "over the ring of 48";

    const double limits[4] = {0.005, 0.5, 0.0015, 0.25};
    // 0.2515 lies just over the limit 0.25 and still passes; 0.3 lies clearly between 0.25 and 0.5
    // and gives the warning 1; 0.6 lies above both and gives the error 2.
    EXPECT_EQ(ClassifyStoneOffset(0.2515, 1, limits), 0);
    EXPECT_EQ(ClassifyStoneOffset(0.3, 1, limits), 1);
    EXPECT_EQ(ClassifyStoneOffset(0.6, 1, limits), 2);

    const PRINT_FUNCTION previous = GetPrintFunction();
    gPrinted.clear();
    SetPrintFunction(&CapturePrint);
    HolderDustVisitor dust;
    CONTOUR c;
    c.setName("C1");
    // The visitor takes squared sizes and prints their roots: 0.04 becomes 0.200 and 0.25 becomes
    // 0.500. With 0.2 on one side the dust is reported as small and leaves no record, even with
    // 0.5 on the other.
    dust.visit(&c, 0.04, 0.25);
    SetPrintFunction(previous);
    EXPECT_NE(gPrinted.find("Controur C1 contains small dust on holder (contains dust on holder left: 0.200, right: "
                            "0.500)."),
              std::string::npos)
        << gPrinted;
    EXPECT_TRUE(dust.records.empty());
    {
        Terminal terminal;
        // The root of 0.09 is 0.3 on both sides, which is enough for the stronger message and a
        // record.
        dust.visit(&c, 0.09, 0.09);
        EXPECT_NE(terminal.received.find("may be incorrect"), std::string::npos) << terminal.received;
    }
    ASSERT_EQ(dust.records.size(), 1u);
    // The index counts visits from 0, also those without a record: this was the second visit,
    // hence 1.
    EXPECT_EQ(dust.records[0].index, 1);

    // Contour names: a format of one integer conversion, else the default.
    PhotoParameters names;
    EXPECT_STREQ(names.contourNameFormat(), "Contour-%03i");
    names.setContourName("Stone-%02i");
    EXPECT_STREQ(names.contourNameFormat(), "Stone-%02i");
    // The name is used as a print format with one integer. A "%s" would read that integer as a
    // pointer, "%i-%i" would read an argument that is not passed, and "%n" would write through
    // one.
    for (const char* unsafe : {"%s", "%i-%i", "%n"}) {
        names.setContourName(unsafe);
        EXPECT_STREQ(names.contourNameFormat(), "Contour-%03i") << unsafe;
    }

    // Moving a file: renamed, the target replaced; a missing one stays so.
    const std::string from = std::string(VT_TEST_HOME) + "/move_from.txt";
    const std::string to = std::string(VT_TEST_HOME) + "/move_to.txt";
    for (const std::string& path : {from, to})
        if (FILE* f = std::fopen(path.c_str(), "w")) {
            // Each file holds its own path as its text. The two paths differ in length, so the
            // size of the target after the move tells that it holds the source's content.
            std::fputs(path.c_str(), f);
            std::fclose(f);
        }
    ASSERT_TRUE(MoveFileTo(from.c_str(), to.c_str()));
    EXPECT_FALSE(fs::exists(from));
    EXPECT_EQ(fs::file_size(to), from.size());
    // The first move took the source away, so a second one has nothing to move and reports
    // failure.
    EXPECT_FALSE(MoveFileTo(from.c_str(), to.c_str()));
    EXPECT_FALSE(MoveFileTo("C:\\x.txt", to.c_str()));
    fs::remove(to);

    // Clusters: a window of 72 / 36 = 2; fewer than 36 calls report each.
    for (int calls : {72, 30}) {
        HolderDustVisitor v;
        // The index stands for the number of visits made, from which the window is taken: 72 / 36
        // = 2, while 30 / 36 is 0 in whole numbers.
        v.index = calls;
        v.records = {{nullptr, 0.2, 10}, {nullptr, 0.3, 11}, {nullptr, 0.1, 13}};
        std::vector<int> reported;
        for (const HolderDustRecord& r : v.clusters())
            reported.push_back(r.index);
        // With a window of 2, record 10 lies one step from 11 and is swallowed by it, as 0.3 is
        // larger than 0.2; 13 lies two steps away and stays. Without a window the three come out
        // by size, largest first: 0.3, 0.2, 0.1.
        EXPECT_EQ(reported, calls == 72 ? std::vector<int>({11, 13}) : std::vector<int>({11, 10, 13})) << calls;
    }
}

// The events of a step, as the run's owner receives them.
struct Events {
    std::vector<std::string> names;
    // Filled by the stoneOffset events alone, so its positions do not match those in names.
    std::vector<double> offsets;
    int count(const char* name) const { return static_cast<int>(std::count(names.begin(), names.end(), name)); }
};

// The key is the address of the Events object that the fixture registered. The events arrive
// through the main-thread calls that run() serves, so the lists grow on the test's own thread and
// need no lock.
void RecordEvent(void* key, const char* name, void* data)
{
    auto* events = static_cast<Events*>(key);
    events->names.push_back(name);
    // A test for the prefix: it takes "stoneOffset", "stoneOffsetWarning" and "stoneOffsetError",
    // whose data is a double. The data of other events is left unread.
    if (std::string(name).rfind("stoneOffset", 0) == 0)
        events->offsets.push_back(*static_cast<double*>(data));
}

// Runs the step without a panel. The context table holds plain addresses of members of this
// fixture, so these must stay in place until the step's thread has ended, which run() sees to by
// joining it.
class PhotoStep : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The handlers must be in place before a step starts, since it passes its events through
        // them to this thread.
        RegisterRunOnMainThreadHandler();
        RegisterMainThreadHandler(&events, &RecordEvent);
        InitPhotoDevices();
        InstallStationDrivers();
        // The dazzle level is a setting of the whole process and the tests change it, so its value
        // is kept for TearDown.
        savedDazzle = *static_cast<int32_t*>(RegistryValue("Light dazzle"));
        // Set before the first insert: the keys are string literals passed as integers, and they
        // are to be compared by their text.
        context.useStringKeys();
        context.insert(reinterpret_cast<uintptr_t>("Owner"), reinterpret_cast<uintptr_t>(&events));
        context.insert(reinterpret_cast<uintptr_t>("StoneOffsetStatus"), reinterpret_cast<uintptr_t>(&status));
        context.insert(reinterpret_cast<uintptr_t>("RunStop"), reinterpret_cast<uintptr_t>(&runStop));
    }
    void TearDown() override
    {
        *static_cast<int32_t*>(RegistryValue("Light dazzle")) = savedDazzle;
        // The handler is registered under the address of events, which ends with the fixture.
        UnregisterMainThreadHandler(&events);
        SetEngineSystem(nullptr);
        SetEngineOutputs(nullptr);
        SetLineDevice(nullptr);
        FreePhotoDevices();
        RegisterDeviceLoader("Photo", nullptr);
        // The contours the steps made.
        CONTOUR* listed[512];
        // The count is capped to the array, so the loop stays inside it even if more contours are
        // listed.
        const int n = std::min(ListedContours(listed, 512), 512);
        for (int i = 0; i < n; ++i)
            delete listed[i];
        // run() collected these references from the step's output, which leaves the fixture to
        // delete them.
        for (OBJECT* o : posted)
            delete o;
    }
    // Loads the simulated station with these engine settings.
    void station(const std::string& engine, const std::string& camera = "")
    {
        // A file of this test's own: test programs run side by side.
        const std::string file = std::string(VT_TEST_HOME) + "/PhotoStepDrivers_" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ini";
        if (FILE* f = std::fopen(file.c_str(), "w")) {
            std::fprintf(f,
                         "Device= Engine Sim\nBeginData\nModule= SimStation.dll\n%s\nEndData\nEndDevice\n"
                         "Device= Photo Sim\nBeginData\nVersion= Module\nModule= SimStation.dll\n"
                         "Stone= 120 80 100 20 0\n%s\nEndData\nEndDevice\n",
                         engine.c_str(), camera.c_str());
            std::fclose(f);
        }
        // The command takes writable arguments, so it gets a copy of the path that lasts for the
        // whole call.
        std::string path = file;
        char* argv[] = {const_cast<char*>("LoadDevice"), const_cast<char*>("-f"), path.data()};
        LoadDeviceCommand(3, argv);
        ASSERT_NE(GetEngineSystem(), nullptr);
        ASSERT_NE(GetPhotoDevice(), nullptr);
    }
    void setDazzle(int level) { *static_cast<int32_t*>(RegistryValue("Light dazzle")) = level; }
    double holderAngle()
    {
        // Stays -1 if the engine writes no position, so that a failed read cannot pass for angle
        // 0.
        double a[1] = {-1};
        EngineGetPositions(a, 1);
        return a[0];
    }
    // Runs the step to its end on a thread of its own, serving its
    // main-thread calls here; onEvent may act on the events seen so far.
    bool run(PhotoProcess& process, const std::function<void()>& onEvent = {})
    {
        in = std::make_unique<ProcessController>();
        out = std::make_unique<ProcessController>();
        process.setController(in.get());
        process.setEnvironment(&context);
        // What the step posts goes up to its parent, so out gathers the results that are read at
        // the end.
        in->setParent(out.get());
        // No earlier step feeds this one, so its input is closed from the start.
        in->closeInput();
        // A step that is not ready ends the run here, before there is a thread to join.
        if (process.isReady() != 1)
            return false;
        std::atomic<bool> done{false};
        // step() is called over and over until it reports that the work is complete; the flag is
        // atomic because the other thread polls it.
        std::thread worker([&] {
            while (!process.step()) {
            }
            done = true;
        });
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done && std::chrono::steady_clock::now() < end) {
            // The step waits for its main-thread calls to be answered, so without this loop its
            // first event would block it.
            RunMarshalledCall();
            if (onEvent)
                onEvent();
        }
        // The thread uses the local flag and the process by reference, and the output below is
        // read without a lock, so it must have ended first.
        worker.join();
        // The step's terminal lines are queued; without this the last of them would be missing
        // from the test's capture.
        DrainTerminalQueue();
        // There may be no list at all. The objects are added to those of earlier runs in the same
        // test, so posted.size() is a total.
        if (PtrArray* outbox = out->inputs())
            for (int i = 0; i < outbox->getCount(); ++i)
                posted.push_back(static_cast<OBJECT*>(outbox->get(i)));
        return done;
    }
    // Sets the three values that the tests vary and leaves the other parameters at their defaults.
    PhotoParameters sweep(int frames, double angle, uint32_t flags)
    {
        PhotoParameters p;
        p.frameCount = frames;
        p.sweepAngle = angle;
        p.flags = flags;
        return p;
    }

    // Lasts as long as the fixture, since station() names its module by a bare file name.
    vt_test::ScopedProgramDir bin{VT_BIN_DIR};
    Events events;
    // Written by the step through the context table: 0 when the stone stayed in place, 1 for the
    // offset warning, 2 for an error.
    int32_t status = 0;
    // Atomic, because the test thread sets it while the step's thread reads it.
    std::atomic<bool> runStop{false};
    HashTable context;
    std::unique_ptr<ProcessController> in, out;
    std::vector<OBJECT*> posted;
    int32_t savedDazzle = 200;
};

TEST_F(PhotoStep, ASweepBuildsOneContourPerFrameChecksTheOffsetAndTurnsBack)
{
    station("TimeScale= 50\nSpeed= 90");
    setDazzle(200);
    PhotoProcess process(sweep(6, 180, PhotoParameters::PHOTO_FINISH_CONTOUR | PhotoParameters::PHOTO_CONTOUR_FILTER));
    Terminal terminal;
    ASSERT_TRUE(run(process));
    // The finish photo, taken for the offset check, is not counted as a frame and adds no contour
    // to the list: six frames stay six.
    EXPECT_EQ(process.framesTaken(), 6);
    ASSERT_EQ(process.contours().size(), 6u) << terminal.received;
    EXPECT_STREQ(process.contours()[0]->getName(), "Contour-000");
    EXPECT_STREQ(process.contours()[5]->getName(), "Contour-005");
    EXPECT_GT(process.contours()[0]->points.size(), 20u);
    EXPECT_EQ(posted.size(), 6u) << "each contour goes on as a reference";
    EXPECT_EQ(events.count("scanProcessData"), 6);
    EXPECT_EQ(events.count("freeContoursList"), 1);
    EXPECT_EQ(events.count("freeContoursCache"), 1);
    EXPECT_EQ(events.count("dataProcessComplete"), 1);
    ASSERT_EQ(events.count("stoneOffset"), 1) << "the finish photo at the start angle matches";
    EXPECT_LT(events.offsets[0], 0.01);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(holderAngle(), 0, 1e-9) << "back at angle 0";
    ASSERT_EQ(process.photoList().entries.size(), 6u);
    for (const IMAGE_FILE_ENTRY& e : process.photoList().entries)
        EXPECT_EQ(e.name, "") << "no save mode: no files";
    // The frames wait in a fixed set of buffers, so the queue cannot grow past their number.
    EXPECT_LE(process.largestQueue(), PHOTO_FRAME_BUFFERS);
}

int gSettingsEvents = 0;
void CountSettingsEvent(void*, void*)
{
    ++gSettingsEvents;
}

TEST_F(PhotoStep, NamedContoursAndTheFlipCorrection)
{
    station("TimeScale= 50\nSpeed= 90");
    PhotoParameters p = sweep(2, 90, PhotoParameters::PHOTO_FLIP_CORRECTION);
    p.setContourName("Stone-%02i");
    // The numbering goes on from this count: the two contours get 10 and 11, so the second is
    // "Stone-11".
    p.contourCount = 10;
    PhotoProcess process(p);
    // The address of the counter is the key under which the listener is taken off again below.
    AddEventListener(0x1F11, &gSettingsEvents, &CountSettingsEvent);
    gSettingsEvents = 0;
    const PRINT_FUNCTION previous = GetPrintFunction();
    gPrinted.clear();
    SetPrintFunction(&CapturePrint);
    // The result is kept and not asserted at once, so that the print routine and the listener are
    // put back even when the run fails.
    const bool ran = run(process);
    SetPrintFunction(previous);
    RemoveEventListener(0x1F11, &gSettingsEvents);
    ASSERT_TRUE(ran);
    ASSERT_EQ(process.contours().size(), 2u);
    EXPECT_STREQ(process.contours()[1]->getName(), "Stone-11");
    // Without the holder control no flip is measured: c1 stays.
    EXPECT_NE(gPrinted.find("Average flip is 0.000. New contour correction changed from"), std::string::npos)
        << gPrinted;
    EXPECT_NE(gPrinted.find("Second correction 0.000."), std::string::npos) << gPrinted;
    EXPECT_EQ(gSettingsEvents, 2);
}

TEST_F(PhotoStep, AStoneThatSlippedRaisesTheOffsetWarningOrError)
{
    const struct {
        const char* drift;
        const char* event;
        int status;
    } cases[] = {{"Drift= 0.05", "stoneOffsetWarning", 1}, {"Drift= 0.15", "stoneOffsetError", 2}};
    // The drift adds up with each photo: 6 * 0.05 = 0.3 ends as a warning and 6 * 0.15 = 0.9 as an
    // error.
    for (const auto& c : cases) {
        station("TimeScale= 50\nSpeed= 90", c.drift);
        // The fixture keeps events and status across the cases, so both start afresh for each one.
        events = Events();
        status = 0;
        PhotoProcess process(sweep(6, 180, PhotoParameters::PHOTO_FINISH_CONTOUR));
        Terminal terminal;
        ASSERT_TRUE(run(process));
        EXPECT_EQ(events.count(c.event), 1) << c.drift << terminal.received;
        EXPECT_EQ(status, c.status) << c.drift;
        ASSERT_EQ(events.offsets.size(), 1u);
        EXPECT_NEAR(events.offsets[0], c.status == 1 ? 0.3 : 0.9, 0.1) << "six photos later";
        EXPECT_NE(terminal.received.find(c.status == 1 ? "Small difference between starting and aditional contour is"
                                                       : "Start contour do not match with contour made after scanning"),
                  std::string::npos)
            << terminal.received;
    }
}

TEST_F(PhotoStep, ACentredSecondSweepReturnsToTheFormerAngleWithoutFilterOrFinish)
{
    station("TimeScale= 50\nSpeed= 90");
    MotorTargetList to40;
    to40.add(1, 40);
    // The holder is moved to 40 first, and the call waits for it, so that the angle to return to
    // differs from the 0 at which a plain sweep ends.
    ASSERT_TRUE(EngineMove(to40.data(), to40.count(), true, nullptr, nullptr, nullptr));
    PhotoProcess process(sweep(2, 60,
                               PhotoParameters::PHOTO_CENTRED_SWEEP | PhotoParameters::PHOTO_SECOND_SWEEP |
                                   PhotoParameters::PHOTO_FINISH_CONTOUR | PhotoParameters::PHOTO_CONTOUR_FILTER));
    ASSERT_TRUE(run(process));
    // Two frames in each of the two sweeps make four.
    EXPECT_EQ(process.framesTaken(), 4);
    EXPECT_EQ(process.contours().size(), 4u);
    // The filter and finish flags are both set above, yet with this kind of sweep neither takes
    // effect, so their events stay away.
    EXPECT_EQ(events.count("freeContoursList"), 0);
    EXPECT_EQ(events.count("stoneOffset"), 0);
    EXPECT_NEAR(holderAngle(), 40, 1e-9);
}

TEST_F(PhotoStep, SaveModeWritesTheStartProjectAndNumberedPhotos)
{
    station("TimeScale= 50\nSpeed= 90");
    // A data folder of this test's own: the saving tests run side by side,
    // and each would see the other's scan folder of the same minute.
    vt_test::TempFolder data;
    // Set before the first run, so that the scan folder is made below it, and put back when the
    // test ends.
    vt_test::ScopedEnv dataHome("VT_DATA_HOME", data.path());
    PhotoProcess process(sweep(2, 90, PhotoParameters::PHOTO_SAVE_MODE));
    ASSERT_TRUE(run(process));
    // The step gives its folder in the program's own path form, which must be converted before the
    // file system calls can use it.
    const std::string folder = platform::toNativePath(process.scanFolder());
    EXPECT_NE(folder.find("/Scanned/"), std::string::npos);
    // The minute's folder; "_2" and on when another run took it this minute.
    EXPECT_TRUE(std::regex_search(folder, std::regex("/Scanned/[0-9]{4}_[0-9]{2}_[0-9]{2}___[0-9]{2}_[0-9]{2}_n(_[0-9]+)?$")))
        << folder;
    EXPECT_TRUE(fs::exists(folder + "/Start.mmd"));
    // One counter numbers both kinds of image: the compare photo takes 0001, so the two frames of
    // the sweep are 0002 and 0003.
    EXPECT_TRUE(fs::exists(folder + "/Intermediate/Compare_0001.jpg"));
    EXPECT_TRUE(fs::exists(folder + "/Images/Photo_0002.jpg"));
    EXPECT_TRUE(fs::exists(folder + "/Images/Photo_0003.jpg"));
    // No image was dropped, so the folder for dropped ones is not there either.
    EXPECT_FALSE(fs::exists(folder + "/Cancel"));
    fs::remove_all(folder);

    // Dazzled photos give no contour: their images move to "Cancel".
    setDazzle(100);
    PhotoProcess dazzled(sweep(2, 90, PhotoParameters::PHOTO_SAVE_MODE));
    Terminal terminal;
    ASSERT_TRUE(run(dazzled));
    const std::string again = platform::toNativePath(dazzled.scanFolder());
    EXPECT_TRUE(dazzled.contours().empty());
    // The images keep their numbers when they are moved, so a dropped photo can still be matched
    // to its frame.
    EXPECT_TRUE(fs::exists(again + "/Cancel/Photo_0002.jpg"));
    EXPECT_TRUE(fs::exists(again + "/Cancel/Photo_0003.jpg"));
    EXPECT_FALSE(fs::exists(again + "/Images/Photo_0002.jpg"));
    EXPECT_TRUE(fs::exists(again + "/Intermediate/Compare_0001.jpg")) << "the compare list stays";
    EXPECT_NE(terminal.received.find("Contour 'Contour-000' was removed. Photo contain light dazzle (more then 100)"),
              std::string::npos)
        << terminal.received;
    EXPECT_EQ(posted.size(), 2u) << "no contour: nothing more posted";
    // The events were not reset between the runs, so each of these totals is one from either run.
    EXPECT_EQ(events.count("freeContoursCache"), 2);
    EXPECT_EQ(events.count("dataProcessComplete"), 2);
    fs::remove_all(again);
}

TEST_F(PhotoStep, TwoScansInTheSameMinuteKeepBothPhotoSets)
{
    station("TimeScale= 50\nSpeed= 90");
    // A data folder of this test's own: the saving tests run side by side,
    // and each would see the other's scan folder of the same minute.
    vt_test::TempFolder data;
    vt_test::ScopedEnv dataHome("VT_DATA_HOME", data.path());
    PhotoProcess first(sweep(2, 90, PhotoParameters::PHOTO_SAVE_MODE));
    ASSERT_TRUE(run(first));
    PhotoProcess second(sweep(2, 90, PhotoParameters::PHOTO_SAVE_MODE));
    ASSERT_TRUE(run(second));
    const std::string one = platform::toNativePath(first.scanFolder());
    const std::string two = platform::toNativePath(second.scanFolder());
    // The names differ whether or not the minute changed in between: within one minute the second
    // folder gets a number at its end.
    EXPECT_NE(one, two);
    for (const std::string& folder : {one, two}) {
        EXPECT_TRUE(fs::exists(folder + "/Start.mmd")) << folder;
        EXPECT_TRUE(fs::exists(folder + "/Images/Photo_0002.jpg")) << folder;
        EXPECT_TRUE(fs::exists(folder + "/Images/Photo_0003.jpg")) << folder;
    }
    // Had the second scan written into the first folder, that photo would be newer than the second
    // scan's start file.
    EXPECT_EQ(fs::last_write_time(one + "/Images/Photo_0002.jpg") <= fs::last_write_time(two + "/Start.mmd"), true)
        << "the second scan left the first one's photos alone";
    fs::remove_all(one);
    fs::remove_all(two);
}

// A number whose file is there already is passed over.
TEST(ScanImages, NumberedPhotosNeverOverwriteAFile)
{
    const std::string folder = std::string(VT_TEST_HOME) + "/NumberedPhotos/";
    // Files left by an earlier run would shift the numbers expected below.
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::FILE* kept = std::fopen((folder + "Photo_0001.jpg").c_str(), "wb");
    ASSERT_NE(kept, nullptr);
    // Four bytes, so that the size checked after the save tells whether this file was left as it
    // was.
    std::fputs("kept", kept);
    std::fclose(kept);
    NumberedImageSaver saver(folder, 3);
    PHOTO_IMAGE image;
    ASSERT_TRUE(image.resize(8, 8));
    image.clear();
    // Number 1 is taken by the file above, so the first save goes to 2, and the path returned is
    // the one really used.
    EXPECT_EQ(saver.save("Photo_", &image), folder + "Photo_0002.jpg");
    EXPECT_EQ(fs::file_size(folder + "Photo_0001.jpg"), 4u);
    // The same rule for folders: a name that exists, here even that of a plain file, gets "_2"
    // added.
    EXPECT_EQ(UnusedScanFolder(folder + "Photo_0001.jpg"), folder + "Photo_0001.jpg_2");
    fs::remove_all(folder);
}

TEST_F(PhotoStep, FourFailuresInARowStopWithTheErrorFlagAndWarnWithoutIt)
{
    station("TimeScale= 50\nSpeed= 90");
    setDazzle(100);
    // At level 100 each of the 20 photos would fail, and with this flag the fourth failure in a
    // row is an error that stops the sweep.
    PhotoProcess strict(sweep(20, 180, PhotoParameters::PHOTO_BROKEN_CONTOUR_ERROR));
    ASSERT_TRUE(run(strict));
    EXPECT_EQ(events.count("scanProcessUncorrectContourError"), 1);
    EXPECT_EQ(status, 2);
    // The capture may run up to the eight buffers ahead of the worker.
    EXPECT_LE(strict.framesTaken(), 4 + PHOTO_FRAME_BUFFERS) << "stopped after the fourth failure";
    EXPECT_TRUE(strict.runFlags() & PhotoProcess::RUN_STOPPED);

    events = Events();
    status = 0;
    // Without the flag the same failures do not end the sweep. The first three pass without a
    // warning and each later one gives one: 6 - 3 = 3.
    PhotoProcess lenient(sweep(6, 180, 0));
    ASSERT_TRUE(run(lenient));
    EXPECT_EQ(lenient.framesTaken(), 6);
    EXPECT_EQ(events.count("scanProcessUncorrectContourError"), 0);
    EXPECT_EQ(events.count("scanProcessBreakContourWarning"), 3) << "frames 4, 5 and 6";
    EXPECT_EQ(status, 0);

    // A photo that cannot be taken gives no contour either.
    station("TimeScale= 50\nSpeed= 90", "Fail= 1");
    setDazzle(200);
    // Two frames stay below the four failures in a row, so this sweep runs to its end.
    PhotoProcess blind(sweep(2, 90, 0));
    {
        Terminal terminal;
        ASSERT_TRUE(run(blind));
        EXPECT_NE(terminal.received.find("Contour 'Contour-001' was removed: its photo could not be taken"),
                  std::string::npos)
            << terminal.received;
    }
    // A frame counts as taken even when its photo failed; only its contour is missing.
    EXPECT_EQ(blind.framesTaken(), 2);
    EXPECT_TRUE(blind.contours().empty());
    // Loaded again without the failing camera, as the runs below need real photos.
    station("TimeScale= 50\nSpeed= 90");

    // A level outside 0..255 skips the test.
    for (int level : {256, -1}) {
        // Were -1 used as a level, every pixel would be above it and both contours would be
        // dropped, so two contours show that the test is off.
        setDazzle(level);
        PhotoProcess plain(sweep(2, 90, 0));
        ASSERT_TRUE(run(plain));
        EXPECT_EQ(plain.contours().size(), 2u) << level;
    }
}

TEST_F(PhotoStep, TheCaptureRunsAtMostEightFramesAheadOfTheWorker)
{
    station("TimeScale= 100\nSpeed= 90");
    PhotoProcess process(sweep(24, 360, 0));
    // The worker waits for each of its events while this thread dawdles.
    ASSERT_TRUE(run(process, [] { std::this_thread::sleep_for(std::chrono::milliseconds(15)); }));
    EXPECT_EQ(process.framesTaken(), 24);
    // Waiting for a free buffer only delays the capture: none of the 24 frames is lost.
    EXPECT_EQ(process.contours().size(), 24u);
    EXPECT_GT(process.bufferWaits(), 0) << "all eight buffers were taken";
    EXPECT_GE(process.largestQueue(), PHOTO_FRAME_BUFFERS - 1);
    EXPECT_LE(process.largestQueue(), PHOTO_FRAME_BUFFERS);
}

TEST_F(PhotoStep, NoFrameTakesNoPhotoAndStillEnds)
{
    station("TimeScale= 50\nSpeed= 90");
    PhotoProcess process(sweep(0, 180, PhotoParameters::PHOTO_FINISH_CONTOUR));
    ASSERT_TRUE(run(process));
    EXPECT_EQ(process.framesTaken(), 0);
    EXPECT_TRUE(process.runFlags() & PhotoProcess::RUN_WORKER_END);
    EXPECT_TRUE(posted.empty());
    // The owner is told of the end even when there was nothing to do, so it does not wait for a
    // sweep that makes no photos.
    EXPECT_EQ(events.count("dataProcessComplete"), 1);
    EXPECT_EQ(events.count("stoneOffset"), 0) << "no start contour";
}

TEST_F(PhotoStep, StopEndsTheSweepAfterTheFrameAndAStalledMotorFailsTheStep)
{
    // The slow engine clock leaves time for the stop to arrive in the middle of the sweep, before
    // the twentieth frame.
    station("TimeScale= 1\nSpeed= 300");
    PhotoProcess process(sweep(20, 360, 0));
    ASSERT_TRUE(run(process, [this] {
        // Set while the sweep is running, after the second frame's event, as a user's stop would
        // come.
        if (events.count("scanProcessData") >= 2)
            runStop = true;
    }));
    EXPECT_GE(process.framesTaken(), 2);
    EXPECT_LT(process.framesTaken(), 20);
    // The frames already taken are still worked through after a stop, so each of them has its
    // contour.
    EXPECT_EQ(static_cast<int>(process.contours().size()), process.framesTaken());
    // A stop on request ends the step early but is not a failure.
    EXPECT_FALSE(process.failed());

    // The step reads this flag through the context table, so if it stayed set the next run would
    // stop at its start.
    runStop = false;
    events = Events();
    station("TimeScale= 600\nSpeed= 90\nStall= 1");
    PhotoProcess stalled(sweep(3, 90, 0));
    Terminal terminal;
    const auto begin = std::chrono::steady_clock::now();
    ASSERT_TRUE(run(stalled));
    // The wait for the holder is measured on the engine's clock: at a scale of 600 its 60 seconds
    // pass in 60 / 600 = 0.1 s.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(5)) << "a minute of the engine clock";
    EXPECT_TRUE(stalled.failed());
    EXPECT_EQ(stalled.framesTaken(), 0);
    EXPECT_NE(terminal.received.find("The holder did not reach 0.00 degrees in time"), std::string::npos)
        << terminal.received;
    EXPECT_EQ(events.count("message"), 1);
    // A failed step still reports its end, next to the message about the failure.
    EXPECT_EQ(events.count("dataProcessComplete"), 1);
    station("TimeScale= 50\nSpeed= 90\nStall= 0");
}

// The photo step of a program run, started by the marking panel's Run
// button, through the simulated station.
class PhotoStepRun : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        // The base class comes first, since the panel made below is linked into its desktop.
        PanelTest::SetUp();
        RegisterRunOnMainThreadHandler();
        RegisterMarkingPanelType();
        InitPhotoDevices();
        InstallStationDrivers();
        panel = CreateMarkingPanel();
        LinkObjects(&PanelList, panel);
    }
    void TearDown() override
    {
        // The threads of a run use the engine and the camera, so they must have ended before these
        // are released.
        EXPECT_TRUE(marking_test::WaitForRunWorkers());
        SetEngineSystem(nullptr);
        SetEngineOutputs(nullptr);
        SetLineDevice(nullptr);
        FreePhotoDevices();
        RegisterDeviceLoader("Photo", nullptr);
        PanelTest::TearDown();
    }
    // "Run" pressed with checks that pass, its main-thread calls served
    // until it has ended (or the deadline has passed).
    void PressRunToTheEnd()
    {
        // In scope until the function returns, so the checks stay replaced for the whole run.
        marking_test::PassingRunChecks checks;
        marking_test::PressProcessRun(panel);
        const auto end = marking_test::RunDeadline();
        // The run's threads wait for their main-thread calls to be served here. The deadline ends
        // the loop too, so the callers check ProcessRunning again before they trust any result.
        while (ProcessRunning(panel) && std::chrono::steady_clock::now() < end)
            RunMarshalledCall();
    }
    // The station of the shipped drivers file, loaded as the terminal's
    // LoadDevice loads it.
    static void LoadShippedStation()
    {
        std::string file = std::string(VT_BIN_DIR) + "/System/Drivers.ini";
        char* argv[] = {const_cast<char*>("LoadDevice"), const_cast<char*>("-f"), file.data()};
        LoadDeviceCommand(3, argv);
    }
    MarkingOutPanel* panel = nullptr;
    vt_test::ListedContoursGuard contours_;  // the contours of the run
};

// Records what the panel's run tells its observer, in the order of arrival. The panel is given its
// address, so it must outlive the run.
class RunMessages : public RUN_OBSERVER {
public:
    void runCode(int code, int) override { codes.push_back(code); }
    void runMessage(const char* name, void*) override { names.push_back(name); }
    std::vector<int> codes;
    std::vector<std::string> names;
};

// The shipped simulated camera photographs its stone so that it shows: a
// photo's levels are shown as palette entries, and a fair share of the
// picture is far from the ground's grey.
TEST_F(PhotoStepRun, TheShippedSimulatedCameraShowsItsStoneOnTheScreen)
{
    vt_test::ScopedProgramDir bin(VT_BIN_DIR);
    LoadShippedStation();
    ASSERT_NE(GetPhotoDevice(), nullptr);
    PHOTO_IMAGE image;
    ASSERT_TRUE(image.resize(PHOTO_SIDE, PHOTO_SIDE));
    ASSERT_EQ(TakePhoto(&image, GetPhotoDevice(), 0), PHOTO_TAKEN);
    int w = 0, h = 0;
    const unsigned char* p = GetPhotoBuffer(w, h, &image);
    ASSERT_NE(p, nullptr);
    ASSERT_GT(w * h, 0);
    // The photo holds palette indices, not brightness, so each is looked up first; one colour
    // channel is enough to compare greys.
    const auto grey = [](int index) { return static_cast<int>(display_palette::Rgb(index) & 0xFF); };
    std::vector<int> counts(256, 0);
    for (int i = 0; i < w * h; ++i)
        ++counts[p[i]];
    // The level that occurs most often is taken as the ground behind the stone.
    const int ground = static_cast<int>(std::max_element(counts.begin(), counts.end()) - counts.begin());
    int apart = 0;
    for (int i = 0; i < w * h; ++i)
        apart += std::abs(grey(p[i]) - grey(ground)) >= 40;
    // More than 5 percent of the pixels, written without a division: of 10000 pixels more than 500
    // must stand out.
    EXPECT_GT(apart * 100, w * h * 5) << apart << " of " << w * h << " pixels 40 grey levels from the ground "
                                      << grey(ground);
}

TEST_F(PhotoStepRun, TheRunButtonRunsThePhotoStep)
{
    vt_test::ScopedProgramDir bin(VT_BIN_DIR);
    LoadShippedStation();
    ASSERT_NE(GetEngineSystem(), nullptr);
    // The holder starts away from 0, so that the angle read at the end shows that the step really
    // turned it.
    MotorTargetList to30;
    to30.add(1, 30);
    ASSERT_TRUE(EngineMove(to30.data(), to30.count(), true, nullptr, nullptr, nullptr));
    auto* box = static_cast<TOGGLE_BUTTON*>(panel->findControl("useProcessPCM"));
    ASSERT_NE(box, nullptr);
    box->click();
    RunMessages messages;
    SetRunObserver(panel, &messages);
    PressRunToTheEnd();
    ASSERT_FALSE(ProcessRunning(panel));
    // The worker returns from its last main-thread call and ends.
    for (const auto idle = std::chrono::steady_clock::now(); std::chrono::steady_clock::now() - idle <
                                                             std::chrono::milliseconds(100);)
        RunMarshalledCall();
    // The whole list is compared, so the run gives these two codes once each, in this order.
    EXPECT_EQ(messages.codes, (std::vector<int>{3, 4}));
    for (const char* name : {"freeContoursList", "freeContoursCache", "dataProcessComplete"})
        EXPECT_NE(std::find(messages.names.begin(), messages.names.end(), name), messages.names.end()) << name;
    // A value that the holder would not have at the end, so an unwritten position cannot pass for
    // 0.
    double angle[1] = {-1};
    ASSERT_TRUE(EngineGetPositions(angle, 1));
    EXPECT_NEAR(angle[0], 0, 1e-9) << "the holder turned back";
}

}  // namespace photo_process_test

namespace photo_process_test {

// "Run" with the photo and model steps on the shipped simulated station,
// its working frame ending across the holder: each contour is placed at its
// photo's holder angle, the model step intersects their bodies and makes
// the stone's "Complex" model and its convex "Simple" one, which become the
// panel's models (published as "Model1" to "Model3").
TEST_F(PhotoStepRun, TheRunButtonScansTheStoneIntoTheComplexAndSimpleModels)
{
    vt_test::ScopedProgramDir bin(VT_BIN_DIR);
    LoadShippedStation();
    ASSERT_NE(GetEngineSystem(), nullptr);
    int frame[4] = {};
    GetFrame1Pixels(&frame[0], &frame[1], &frame[2], &frame[3]);
    // Only the fourth value is changed and the other three are passed back as read. The frame is a
    // station setting, so the old value is kept to be restored.
    SetFrame1Pixels(frame[0], frame[1], frame[2], 172);
    int base = 12;
    panel->processValues()->setValue(114, PROPERTY_INT, &base);
    for (const char* name : {"useProcessPCM", "useProcessModel"})
        static_cast<TOGGLE_BUTTON*>(panel->findControl(name))->click();
    RunMessages messages;
    SetRunObserver(panel, &messages);
    PressRunToTheEnd();
    // Restored before the first ASSERT, so that a failed check does not leave the frame changed
    // for later tests.
    SetFrame1Pixels(frame[0], frame[1], frame[2], frame[3]);
    ASSERT_FALSE(ProcessRunning(panel));
    EXPECT_NE(std::find(messages.names.begin(), messages.names.end(), "modelProcessComplete"), messages.names.end());

    CONTOUR* listed[64];
    // Capped to the array, as the number listed may be larger than the room for it.
    const int n = std::min(ListedContours(listed, 64), 64);
    ASSERT_GT(n, 10);
    EXPECT_NE(listed[0]->basis(), nullptr) << "a contour carries its photo's placement";
    // The cast gives null both when the field is empty and when it holds another kind of object,
    // so the ASSERT covers either case.
    auto* complex = dynamic_cast<FIGURE_ENTRY*>(panel->getFieldObject("model3Object"));
    auto* simple = dynamic_cast<FIGURE_ENTRY*>(panel->getFieldObject("simpleObject"));
    ASSERT_NE(complex, nullptr);
    ASSERT_NE(simple, nullptr);
    EXPECT_STREQ(complex->getName(), "Complex");
    EXPECT_STREQ(simple->getName(), "Simple");
    // The pointers are compared: the panel's current model and the published "Model3" are this
    // very object, not copies of it.
    EXPECT_EQ(panel->getFieldObject("modelObject"), complex);
    EXPECT_EQ(FindNamedObject("Model3"), complex);
    EXPECT_EQ(FindNamedObject("Model1"), simple);
    const POLYHEDRON* body = complex->placed->polyhedron;
    ASSERT_NE(body, nullptr);
    EXPECT_GE(body->sideCount, 20);
    EXPECT_GT(body->volume(), 0);
    // A convex hull encloses the body, so its volume is at least as large. The slack of 1e-9
    // allows for rounding when the body is nearly convex itself.
    EXPECT_GE(simple->placed->polyhedron->volume(), body->volume() * (1 - 1e-9)) << "the hull holds the model";
    // The two models are gathered under a local object and deleted through it, so the checks that
    // read them must come before this.
    OBJECT made;
    LinkObjects(&made, complex);
    LinkObjects(&made, simple);
    DeleteObject(&made);
}


// The model step alone, no contour row marked: it says there are no
// contours, makes no model and leaves the panel's models as they were; the
// run still ends.
TEST_F(PhotoStepRun, TheModelStepWithoutContoursSaysSoAndMakesNoModel)
{
    // Only the model step is switched on, and no station is loaded, as this step works on contours
    // and takes no photos.
    static_cast<TOGGLE_BUTTON*>(panel->findControl("useProcessModel"))->click();
    RunMessages messages;
    SetRunObserver(panel, &messages);
    Terminal terminal;
    PressRunToTheEnd();
    ASSERT_FALSE(ProcessRunning(panel));
    // The step's message is still queued when the run ends, so it is brought to the capture before
    // the text is searched.
    DrainTerminalQueue();
    // The same two codes as for a run that takes photos: having no contours does not break off the
    // run.
    EXPECT_EQ(messages.codes, (std::vector<int>{3, 4}));
    EXPECT_NE(terminal.received.find("There are no contours to build the model."), std::string::npos)
        << terminal.received;
    EXPECT_EQ(panel->getFieldObject("model3Object"), nullptr);
    EXPECT_EQ(panel->getFieldObject("simpleObject"), nullptr);
}
}  // namespace photo_process_test
