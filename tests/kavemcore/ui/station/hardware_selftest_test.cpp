// The hardware self-test: the holder step on hand-made holder edges at a
// contour scale of 0.01 mm against reference contours of our own file,
// and the panel on sysdeck's screen in memory.
#include "DesktopTestSupport.h"
#include "LoopTestSupport.h"

#include "Device/DriversFile.h"
#include "Device/PanelPositions.h"
#include "Device/EngineDevice.h"
#include "Device/MotorSystem.h"
#include "Device/StationDriver.h"
#include "Device/StationOutputs.h"
#include "Device/StationPose.h"
#include "Device/StationState.h"
#include "Device/StationTables.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "Photo/ZoomSystem.h"
#include "devoru/Devoru.h"
#include "document/Contour.h"
#include "document/DeleteObjects.h"
#include "document/FullBasis.h"
#include "document/Project.h"
#include "document/PropertySet.h"
#include "document/TypeRegistry.h"
#include "Device/EngineDevice.h"
#include "glue_vc/Print.h"
#include "mainlib/Console.h"
#include "mainlib/EngineFonts.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/NamedGroup.h"
#include "mainlib/StationSettings.h"
#include "mainlib/StationState.h"
#include "scan/ContourStation.h"
#include "scan/HolderControl.h"
#include "scan/HolderHeight.h"
#include "ui/desktop/WorkspaceBar.h"
#include "ui/toolkit/WorkspaceActions.h"
#include "ui/station/HardwareSelfTest.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/ObjectView.h"
#include "ui/toolkit/Widgets.h"

#include "ScopedProgramDir.h"
#include "ScopedEnv.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace hardware_selftest_test {
namespace {

std::mutex gPrintedLock;
std::string gPrinted;
// Takes the place of the print function and gathers the text. Formatting goes to a local buffer
// and the lock covers the append, since the self-test's thread can print too. Text beyond 1999
// characters is cut, while the returned count is that of the full text.
int Capture(const char* format, ...)
{
    char buffer[2000];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    std::lock_guard<std::mutex> hold(gPrintedLock);
    gPrinted += buffer;
    return n;
}

// The factory HolderStep registers for FULL_BASIS_TYPE, through which the type registry makes the
// placements when a contour file is loaded.
OBJECT* NewBasis()
{
    return new FULL_BASIS(BASIS());
}

// A holder edge on row 256 over the columns, the rest of the outline far
// below; placed at scale 2.56 (0.01 mm a pixel) and raised by shift mm.
CONTOUR* Edge(double shift, int from = 100, int to = 200)
{
    // Both end columns belong to the edge, so the default 100 to 200 gives 101 points, the number
    // the printed line must show.
    auto* c = new CONTOUR();
    c->halfSize = 256;
    c->zoom = 1;
    for (int x = from; x <= to; ++x)
        c->points.push_back({static_cast<int16_t>(x), 256});
    // The two lower corners close the outline 194 rows under the edge, too far away to be taken
    // for it.
    c->points.push_back({static_cast<int16_t>(to), 450});
    c->points.push_back({static_cast<int16_t>(from), 450});
    BASIS b;
    // With a half size of 256 pixels, 2.56 / 256 gives 0.01 mm a pixel. Row 256 is the middle and
    // lands at height 0, so the edge's height is just shift.z.
    b.scale = 2.56;
    b.shift.z = shift;
    // The placement is an object of its own linked to the contour; c->basis() finds it there, and
    // code that saves or deletes the contour by hand has to deal with it as well.
    LinkObjects(c, new FULL_BASIS(b));
    return c;
}

// Answers every request with an edge of the site's.
class EdgeStation : public CONTOUR_STATION {
public:
    explicit EdgeStation(std::function<CONTOUR*()> make) : make_(std::move(make)) {}
    // The motor targets are ignored and the station counts as idle at once, so the step goes
    // straight from request to result without waiting.
    bool request(const MotorTarget*, int, int) override { return true; }
    int state() override { return CONTOUR_STATION_IDLE; }
    bool wait(int) override { return true; }
    // Builds a new contour for each call and hands it over to the caller; with no function set it
    // answers null.
    CONTOUR* result() override { return make_ ? make_() : nullptr; }
    // The station ends its own life here, so it must come from new, as in
    // ScriptedSite::makeStation, and must not be touched after the call.
    void stopAndRelease() override { delete this; }

private:
    std::function<CONTOUR*()> make_;
};

// A site without operator or hardware: it records the lines and questions of the step and answers
// each question with the preset number, where 0 is OK and 1 is Cancel.
class ScriptedSite : public HARDWARE_TEST_SITE {
public:
    void line(const char* text) override { lines.push_back(text); }
    int ask(const char* title, const char* text, int, const char* const*) override
    {
        // Title and text are joined with a bar so that one comparison covers both.
        asked.push_back(std::string(title) + "|" + text);
        return answer;
    }
    // An empty make means no station at all, which is how a test brings about the case without new
    // contours.
    CONTOUR_STATION* makeStation() override { return make ? new EdgeStation(make) : nullptr; }

    std::function<CONTOUR*()> make;
    std::vector<std::string> lines;
    std::vector<std::string> asked;
    int answer = 0;
};

// Gives each test a zoom system with one holder, a file of reference edges at height 0 and a
// working folder of its own. A test then sets site_.make to the edge the station should see and
// calls TestHolderHeight.
class HolderStep : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetEngineMainThread();
        RegisterRunOnMainThreadHandler();
        // SetUp runs for each test while nothing takes the types out again, so they are registered
        // just when they are not there yet.
        if (!IsWritableType(CONTOUR_TYPE))
            RegisterContourType();
        if (!IsWritableType(FULL_BASIS_TYPE))
            RegisterObjectType(&NewBasis, FULL_BASIS_TYPE, "Basis", 0);
        CreateZoomSystem();
        // The fixture holds a reference of its own, which TearDown gives back; a test that
        // releases it earlier must set zoom_ to null.
        zoom_ = AcquireZoomSystem();
        ASSERT_NE(zoom_, nullptr);
        // The holder the step works on. TearDown removes the last entry of the table, so a test
        // has to leave the table as long as it found it.
        GetStationTables().holders.push_back(std::make_unique<HOLDER_ENTRY>());
        setD(58, 1);
        // The step writes the offset it applies into value 66. Starting from 0.5 tells a value
        // left alone (0.5) from one set to 0.
        setD(66, 0.5);
        previous_ = GetPrintFunction();
        SetPrintFunction(&Capture);
        gPrinted.clear();
        // Kept before the change of folder, because relative paths of the step lead into the
        // temporary folder from here on.
        oldDir_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_.path());
        // Five reference edges at height 0.
        OBJECT written;
        // Links each contour and then its placement to one root object, whose links are what gets
        // saved. Without the placements the edges would have no height to compare with.
        for (int i = 0; i < 5; ++i) {
            CONTOUR* c = Edge(0);
            LinkObjects(&written, c);
            LinkObjects(&written, c->basis());
        }
        reference_ = folder_.file("HolderContours.mmd");
        ASSERT_TRUE(SaveProjectObjects(&written, reference_.c_str(), 1, 1));
        DeleteObject(&written);
        site_.referenceFile = reference_.c_str();
    }
    void TearDown() override
    {
        // Leaves the temporary folder before it goes away: folder_ is a member and is destroyed
        // after TearDown.
        std::filesystem::current_path(oldDir_);
        SetPrintFunction(previous_);
        GetStationTables().holders.pop_back();
        // Null after the test that drops the zoom system itself, so the reference is not released
        // twice.
        if (zoom_)
            zoom_->release();
        SetZoomSystem(nullptr);
    }
    void setD(int id, double v) { ASSERT_EQ(zoom_->setValue(id, PROPERTY_DOUBLE, &v), 0) << id; }
    void setI(int id, int v) { ASSERT_EQ(zoom_->setValue(id, PROPERTY_INT, &v), 0) << id; }
    // The start value of -99 lies outside what the tests expect, so a failed read cannot pass for
    // a good one.
    double getD(int id)
    {
        double v = -99;
        EXPECT_EQ(zoom_->getValue(id, PROPERTY_DOUBLE, &v), 0) << id;
        return v;
    }

    COUNTED_CALLBACK_LIST* zoom_ = nullptr;
    ScriptedSite site_;
    vt_test::TempFolder folder_;
    // Must stand after folder_: members are built in the order of their declaration, and this one
    // needs the folder's path.
    vt_test::ScopedEnv dataHome_{"VT_DATA_HOME", folder_.path()};  // where HolderHeight.log goes
    std::string reference_;
    std::filesystem::path oldDir_;
    PRINT_FUNCTION previous_ = nullptr;
};

TEST_F(HolderStep, AtAContourScaleOfAHundredthTheOffsetIsIgnoredSetOrCritical)
{
    // One offset with what it must lead to: the raise of the edge in mm, the result code, the
    // lines shown to the operator, and what value 66 holds afterwards.
    struct Case {
        double shift;
        int result;
        std::vector<std::string> lines;
        double automatic;
    };
    // Value 66 gets the correction, so its sign is opposite to the offset: 0.0015 mm is ignored
    // and gives 0, 0.005 mm gives -0.005, and 0.011 mm is critical and leaves the 0.5 in place.
    const Case cases[] = {
        {0.0015, HARDWARE_TEST_PASSED, {"    + Passed."}, 0},
        {0.005, HARDWARE_TEST_SMALL_OFFSET, {"    + Passed. Small holder offset (0.005 mm)"}, -0.005},
        {0.011, HARDWARE_TEST_CRITICAL,
         {"    - Critical holder offset (0.011 mm).", "    Warm-up system during 1-2 hours.",
          "    If this does not help, please contact to dealer."},
         0.5},
    };
    for (const Case& k : cases) {
        // Put back for each case, since the case before has written its own offset here.
        setD(66, 0.5);
        site_.lines.clear();
        gPrinted.clear();
        const double shift = k.shift;
        site_.make = [shift] { return Edge(shift); };
        EXPECT_EQ(TestHolderHeight(site_), k.result) << k.shift;
        EXPECT_EQ(site_.lines, k.lines) << k.shift;
        EXPECT_NEAR(getD(66), k.automatic, 1e-9) << k.shift;
        EXPECT_TRUE(site_.asked.empty());  // option 67 is off
        char line[200];
        // The print text was cleared for this case, so comparing it whole also shows that nothing
        // else was printed. The 101.0 points are the columns 100 to 200 of each edge.
        std::snprintf(line, sizeof line, "Current height %.3f (standard 0.000) calculated on 101.0 points (101.0).\n",
                      k.shift);
        EXPECT_EQ(gPrinted, line) << k.shift;
    }
    // With option 67 the operator's OK sets the critical offset.
    setI(67, 1);
    setD(66, 0.5);
    site_.make = [] { return Edge(0.011); };
    // The result stays critical although the operator agrees; the answer decides just whether
    // -0.011 goes into value 66.
    EXPECT_EQ(TestHolderHeight(site_), HARDWARE_TEST_CRITICAL);
    ASSERT_EQ(site_.asked.size(), 1u);
    EXPECT_EQ(site_.asked[0].rfind("Warning (Norvet Hardware Test) !|Critical holder offset 0.011mm\n", 0), 0u);
    EXPECT_NEAR(getD(66), -0.011, 1e-9);
    site_.answer = 1;  // Cancel leaves it
    // The accepted answer has changed the value, so the start value is needed again to see that
    // Cancel writes nothing.
    setD(66, 0.5);
    EXPECT_EQ(TestHolderHeight(site_), HARDWARE_TEST_CRITICAL);
    EXPECT_NEAR(getD(66), 0.5, 1e-9);
    // The holder log has the outcomes.
    std::FILE* f = std::fopen(folder_.file("HolderHeight.log").c_str(), "r");
    ASSERT_NE(f, nullptr);
    std::string log;
    char buffer[500];
    while (std::fgets(buffer, sizeof buffer, f))
        log += buffer;
    std::fclose(f);
    // The log has grown over all the runs above: the ignored and the small offset come from the
    // table, the set critical offset from the operator's OK, and the ignored critical one from
    // runs where it was not accepted.
    for (const char* text : {"Ignored offset", "Set small offset", "Set critical offset", "Ignored critical offset"})
        EXPECT_NE(log.find(std::string("Check Holder Status: ") + text + " Current position"), std::string::npos)
            << text;
}

TEST_F(HolderStep, AStoneNoContoursNoReferenceOrNoHolderEachEndTheStep)
{
    // A stone hides most of the edge.
    site_.make = [] { return Edge(0, 100, 130); };
    // Columns 100 to 130 leave 31 of the reference's 101 points, too few for the step to accept it
    // as the holder.
    EXPECT_EQ(TestHolderHeight(site_), HARDWARE_TEST_HOLDER_NOT_FOUND);
    EXPECT_EQ(site_.lines, (std::vector<std::string>{"    - System could not found holder.",
                                                     "    Remove diamond (or other thing) from holder ant try again."}));
    // No station, no contours.
    site_.lines.clear();
    site_.make = nullptr;
    EXPECT_EQ(TestHolderHeight(site_), HARDWARE_TEST_NO_NEW_CONTOURS);
    EXPECT_EQ(site_.lines, std::vector<std::string>{"    - Cannot create new contours."});
    // No reference file.
    site_.lines.clear();
    // Edges are to be had again, so the missing reference file alone ends the step.
    site_.make = [] { return Edge(0); };
    std::filesystem::remove(reference_);
    EXPECT_EQ(TestHolderHeight(site_), HARDWARE_TEST_NO_REFERENCE);
    EXPECT_EQ(site_.lines, std::vector<std::string>{"    - Cannot load contours."});
    // No zoom system: no photos at all.
    site_.lines.clear();
    // Counts the calls for a contour; staying at 0 shows that the check for a holder comes before
    // the first photo.
    int photos = 0;
    site_.make = [&photos] {
        ++photos;
        return Edge(0);
    };
    zoom_->release();
    // Tells TearDown that the reference is already given back.
    zoom_ = nullptr;
    SetZoomSystem(nullptr);
    EXPECT_EQ(TestHolderHeight(site_), HARDWARE_TEST_NO_HOLDER);
    EXPECT_EQ(site_.lines,
              std::vector<std::string>{"    - Could not find active holder. Select holder and try again."});
    EXPECT_EQ(photos, 0);
}

// The real station's contours: the simulated camera's empty holder, 5 mm
// high at zoom 16, photographed for the reference file and again by the
// test.
class SimulatedSite : public ScriptedSite {
public:
    // The qualified call goes past ScriptedSite's edges to the site's own station, while the lines
    // and questions are still recorded.
    CONTOUR_STATION* makeStation() override { return HARDWARE_TEST_SITE::makeStation(); }
};

// The marking panel's camera, as its area answers it: the current device.
bool CurrentCamera(STATION_CAMERA* camera)
{
    camera->device = nullptr;
    camera->level = 110;
    return true;
}

// Runs in a fixed order: the simulated devices are loaded and brought to zero, five photos become
// the reference, the holder plane is laid through the photographed top, and then the step runs.
// The zoom factor, camera placement, hook, plane and devices belong to the whole program, so they
// are put back at the end.
TEST_F(HolderStep, OnTheSimulatedStationTheEmptyHolderPasses)
{
    // The station with its empty holder the given height (mm) high.
    const auto load = [this](const char* height) {
        const std::string path = folder_.write(
            "System/Drivers.ini",
            "Device= Engine Sim\nBeginData\nModule= SimStation.dll\n"
            "Rx.Converter= 0 0.0001 0\nRx.WorkArea= -1000 1000\nOx.Converter= 0 0.0001 0\n"
            "Ox.WorkArea= -10 10\nOy.Converter= 0 0.0001 0\nOy.WorkArea= -10 10\nRy.Converter= 0 0.0001 "
            "0\nRy.WorkArea= -90 90\nOz.Converter= 0 0.0001 0\nOz.WorkArea= -10 10\nEndData\nEndDevice\n"
            "Device= Photo Sim\nBeginData\nVersion= Module\nModule= SimStation.dll\n"
            "Empty= 1\nHolder= " + std::string(height) + " 1 0\nZoom= 16\nEndData\nEndDevice\n");
        // Changes the program folder for the load alone; the object puts it back when the lambda
        // returns.
        vt_test::ScopedProgramDir bin(VT_BIN_DIR);
        // The command takes its arguments as writable char pointers, so the path is copied into a
        // string that data() can give out.
        std::string file = path;
        char* argv[] = {const_cast<char*>("LoadDevice"), const_cast<char*>("-f"), file.data()};
        LoadDeviceCommand(3, argv);
    };
    InitPhotoDevices();
    InstallStationDrivers();
    // Read before the devices are loaded and restored in the last lines, as is the camera's
    // placement.
    double zoomFactor = 1;
    GetZoomFactor(&zoomFactor);
    const BASIS camera = CameraBasis();
    load("5");
    ASSERT_NE(GetEngineSystem(), nullptr);
    ASSERT_NE(GetPhotoDevice(), nullptr);
    // Pairs of axis and position: all five start at 0, so that the reference photos and those of
    // the test show the holder in the same place.
    const ENGINE_ITEM home[5] = {{1, 0}, {2, 0}, {4, 0}, {5, 0}, {6, 0}};
    ASSERT_TRUE(EngineMove(home, 5, true, nullptr, nullptr, nullptr));
    SetZoomFactor(0.16);
    CameraBasis() = BASIS();

    const STATION_CAMERA_HOOK previousCamera = SetStationCameraHook(&CurrentCamera);
    // The reference: five photos of the holder as it stands.
    SimulatedSite site;
    site.referenceFile = reference_.c_str();
    OBJECT written;
    const MotorTarget at0{1, 0};
    for (int i = 0; i < 5; ++i) {
        // Each photo has a station of its own, released as soon as the contour is taken. The
        // release stands before the null check, so a failed photo does not leave the station
        // behind; the contour outlives it.
        CONTOUR_STATION* station = site.makeStation();
        ASSERT_NE(station, nullptr);
        ASSERT_TRUE(station->request(&at0, 1, 1));
        ASSERT_TRUE(station->wait(-1));
        CONTOUR* c = station->result();
        station->stopAndRelease();
        ASSERT_NE(c, nullptr);
        ASSERT_NE(c->basis(), nullptr);
        // As tuning records them: with the camera's pixel size and ratio.
        double pixelSize = 0, pixelRatio = 1;
        GetCameraPixelSize(&pixelSize, &pixelRatio);
        c->halfSize = pixelSize;
        c->zoom = pixelRatio;
        LinkObjects(&written, c);
        LinkObjects(&written, c->basis());
    }
    ASSERT_TRUE(SaveProjectObjects(&written, reference_.c_str(), 1, 1));
    // The holder plane through the holder's top, as tuning leaves it: its
    // point shows on the edge.
    double top = 0;
    // Which line of the outline is measured depends on where the plane's point shows. The first
    // pass measures with the plane as it is and moves it to the height found; the second measures
    // again with the point on the edge itself.
    for (int pass = 0; pass < 2; ++pass) {
        PLANE plane;
        GetHolderPlane(&plane);
        int n = 0;
        const CONTOUR* first = nullptr;
        // The root's links hold contours and placements in turn, so the type is checked and the
        // loop ends at the first contour.
        for (OBJECT_LINK* l = written.firstLink(); l && !first; l = l->next())
            if (IsContour(l->target()))
                first = static_cast<const CONTOUR*>(l->target());
        ASSERT_TRUE(MeasureHolderEdgeHeight(&top, &n, first, plane));
        // A normal and a distance: -z + top = 0 is the level plane at z = top. The edge test below
        // writes its plane the other way up, with normal (0, 0, 1) and -0.25 for z = 0.25.
        const double value[4] = {0, 0, -1, top};
        SetHolderPlane(value);
    }
    DeleteObject(&written);

    EXPECT_EQ(TestHolderHeight(site), HARDWARE_TEST_PASSED);
    EXPECT_EQ(site.lines, std::vector<std::string>{"    + Passed."});
    // Just the start of the number is compared, so a count such as 140.0 or 145.0 fits and the
    // exact width of the simulated edge stays open.
    EXPECT_NE(gPrinted.find("calculated on 14"), std::string::npos) << gPrinted;  // the edge's points
    EXPECT_NEAR(getD(66), 0, 1e-12);
    const double flat[4] = {0, 0, 0, 0};
    SetHolderPlane(flat);
    SetStationCameraHook(previousCamera);
    SetZoomFactor(zoomFactor);
    CameraBasis() = camera;
    SetEngineSystem(nullptr);
    SetEngineOutputs(nullptr);
    SetLineDevice(nullptr);
    FreePhotoDevices();
}

TEST(HolderEdge, TheEdgeHeightIsThePlacedRowOfTheLineNearThePlanesPoint)
{
    // The plane through the raised holder: its point shows on row 256.
    PLANE plane(DEVORU(0, 0, 1), -0.25);
    // The contour is owned here, but its linked placement is not part of it and is deleted by hand
    // further down.
    std::unique_ptr<CONTOUR> c(Edge(0.25));
    double height = 0;
    int points = 0;
    ASSERT_TRUE(MeasureHolderEdgeHeight(&height, &points, c.get(), plane));
    // Row 256 is the middle row and adds nothing, so the result is the shift alone: (256 - 256) *
    // 0.01 + 0.25 = 0.25 mm.
    EXPECT_NEAR(height, 0.25, 1e-9);
    EXPECT_EQ(points, 101);
    // Without a placement nothing is measured.
    delete c->basis();
    EXPECT_FALSE(MeasureHolderEdgeHeight(&height, &points, c.get(), plane));
}

// ---- The panel -------------------------------------------------------------------------------

class HardwareTestPanel : public desktop_test::DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        CreateEngineFonts();
        SetEngineMainThread();
        RegisterRunOnMainThreadHandler();
        previous_ = GetPrintFunction();
        SetPrintFunction(&Capture);
        // Without a zoom system the holder step finds no holder and ends before any photo. Each
        // run in these tests thus gives the same six rows and needs no station.
        SetZoomSystem(nullptr);
    }
    void TearDown() override
    {
        // A test thread ends with a call to this thread: serve it first.
        EXPECT_TRUE(waitFor([] { return !IsHardwareTestRunning(); }));
        // Panels go while the screen and the print capture still exist; the base class takes the
        // screen down after that.
        for (HARDWARE_SELFTEST_PANEL* p : desktop_test::OpenPanels<HARDWARE_SELFTEST_PANEL>())
            PANEL::destroy(p);
        SetPrintFunction(previous_);
        DesktopTest::TearDown();
    }
    // Keeps this thread working until done is true and gives up with false after 20 seconds. Tests
    // must wait through it and not by sleeping, because the self-test's thread calls back into
    // this one.
    static bool waitFor(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        loop_test::TurnRunner runner;
        while (!done()) {
            if (std::chrono::steady_clock::now() >= end)
                return false;
            runner.run(10);
            // Serves a call the self-test's thread has handed to this thread; left out, that
            // thread would go on waiting and its lines would not reach the list.
            RunMarshalledCall();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // One more round for work the last call left in the queue; the condition is not looked at
        // again.
        runner.run(10);
        return true;
    }
    static std::vector<std::string> rows(HARDWARE_SELFTEST_PANEL* p)
    {
        std::vector<std::string> out;
        for (int i = 0; i < p->list->itemCount(); ++i)
            out.push_back(p->list->itemAt(i)->get()->getName());
        return out;
    }
    PRINT_FUNCTION previous_ = nullptr;
};

TEST_F(HardwareTestPanel, TheMenuItemOpensThePanelAndListsAFinishedTest)
{
    InstallHardwareSelfTest();
    WORKSPACE_ACTION action = FindWorkspaceAction("Norvet Hardware Test...");
    ASSERT_NE(action, nullptr);
    action();
    auto panels = desktop_test::OpenPanels<HARDWARE_SELFTEST_PANEL>();
    ASSERT_EQ(panels.size(), 1u);
    HARDWARE_SELFTEST_PANEL* p = panels[0];
    EXPECT_STREQ(p->getTitle(), "Norvet Hardware Test");
    const DesktopWindow* w = p->getWindow();
    // Window edges are inclusive, hence the + 1: a panel 384 wide runs from left to left + 383.
    EXPECT_EQ(w->right - w->left + 1, 384);
    EXPECT_EQ(w->bottom - w->top + 1, 256);
    int cx = 0, cy = 0;
    GetPanelPosition(&cx, &cy, -1);
    // 192 is half the width, so the panel is centred sideways on the given point, which lies 8
    // pixels below its top.
    EXPECT_EQ(w->left, cx - 192);
    EXPECT_EQ(w->top, cy - 8);
    int l = 0, t = 0, r = 0, b = 0;
    p->startButton->getBox(&l, &t, &r, &b);
    // Both buttons are 68 pixels wide, 123 to 190 and 193 to 260, with two pixels between them.
    // That leaves 123 pixels on either side of the pair in a panel of 384.
    EXPECT_EQ(std::vector<int>({l, t, r, b}), std::vector<int>({123, 228, 190, 247}));
    p->closeButton->getBox(&l, &t, &r, &b);
    EXPECT_EQ(std::vector<int>({l, t, r, b}), std::vector<int>({193, 228, 260, 247}));
    const std::vector<std::string> expected = {
        "Start hardware test.", "-----------------------", "1. Holder height:",
        "    - Could not find active holder. Select holder and try again.", "=======================",
        "Hardware test was not passed. See list of problems above."};
    // Six rows alone do not mean the run is over; the start button comes back on at its end, so
    // both are waited for.
    ASSERT_TRUE(waitFor([&] { return p->list->itemCount() == 6 && p->startButton->isEnabled(); }));
    EXPECT_EQ(rows(p), expected);
    EXPECT_STREQ(p->list->iconCallback(p->list->itemAt(0), p->list->iconArg), "System\\DefText.bmp");
    p->frame->getBox(&l, &t, &r, &b);
    EXPECT_EQ(std::vector<int>({l, t, r, b}), std::vector<int>({8, 28, 375, 223}));
    // Each row starts with the text icon: its sheet's lines of text.
    p->show(1);
    // The icon's pixels: those unlike the list's ground at the row's far
    // end (the palette index of the sheet's lines depends on the palette
    // the station set last).
    int ink = 0;
    // Six rows of 20 pixels, each searched over the 24 columns at its left. The ground is read
    // anew for each line of pixels, so its colour does not have to be known.
    for (int y = w->top + 29; y < w->top + 29 + 6 * 20; ++y) {
        const int ground = Pixel(w->left + 370, y);
        for (int x = w->left + 9; x < w->left + 9 + 24; ++x)
            ink += Pixel(x, y) != ground;
    }
    // At least 16 differing pixels a row on average, 96 in all; a list drawn without icons stays
    // below that.
    EXPECT_GE(ink, 6 * 16);
    EXPECT_TRUE(p->closeButton->isEnabled());
    EXPECT_EQ(p->protection & PANEL_UNSAVED_ASK, 0u);
    // A second run numbers itself.
    p->startButton->click();
    // The list of the first run already has six rows and an enabled button, so runCount is what
    // shows that the second run has started.
    ASSERT_TRUE(waitFor([&] { return p->list->itemCount() == 6 && p->runCount == 2 && p->startButton->isEnabled(); }));
    EXPECT_EQ(rows(p)[0], "Start hardware test #2.");
    // The system menu: the control is off, so the block item is disabled.
    MENU menu(0, 0);
    // Filling a menu directly shows the items and their flags without opening it on the screen.
    p->fillSystemMenu(&menu);
    MENU_ITEM* toggle = menu.findItem("Continious Holder Control");
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->itemFlags & MENU_ITEM_EMPHASISED);
    MENU_ITEM* block = menu.findItem("Block Continious Holder Control on 30 minutes");
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(block->itemFlags & MENU_ITEM_DISABLED);
    EXPECT_NE(menu.findItem("Close"), nullptr);
    EXPECT_NE(menu.findItem("Minimize"), nullptr);
}

TEST_F(HardwareTestPanel, TheHolderCheckItemIsEnabledWhileAControlRunsAndSaysWhenScanningIsBlocked)
{
    InstallHardwareSelfTest();
    // Builds the submenu anew for each question, since its texts and flags are settled when it is
    // filled. The flags are copied before the menu is deleted; -1 means that no item has the text.
    const auto item = [](const char* text) {
        auto* menu = new MENU(0, 0);
        FillMainSubmenu(menu, nullptr);
        MENU_ITEM* found = menu->findItem(text);
        const int flags = found ? found->itemFlags : -1;
        delete menu;
        return flags;
    };
    EXPECT_TRUE(item("Check vertical holder offset") & MENU_ITEM_DISABLED);
    vt_test::TempFolder folder;
    // The holder log goes to the working folder.
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    // The name of a file that is not written, so the control starts without reference contours.
    std::string source = folder.file("none.mmd");
    char name[] = "NorvetPolishHardwareControl", nolight[] = "/nolight", key[] = "/source";
    char* argv[] = {name, nolight, key, source.data()};
    NorvetPolishHardwareControl(4, argv);
    ASSERT_TRUE(IsHolderControlRunning());
    // A plain 0 says that the item is neither disabled nor emphasised, which a test of a single
    // bit would not show.
    EXPECT_EQ(item("Check vertical holder offset"), 0);
    SetHolderRealignFlag(1);
    // The flag changes the item's text as well as its look, so it has to be looked up under the
    // longer name.
    EXPECT_EQ(item("Check vertical holder offset (scanning blocked)"), MENU_ITEM_EMPHASISED);
    SetHolderRealignFlag(0);
    // The system menu shows the control on.
    HARDWARE_SELFTEST_PANEL panel;
    MENU menu(0, 0);
    panel.fillSystemMenu(&menu);
    EXPECT_TRUE(menu.findItem("Continious Holder Control")->itemFlags & MENU_ITEM_EMPHASISED);
    EXPECT_FALSE(menu.findItem("Block Continious Holder Control on 30 minutes")->itemFlags & MENU_ITEM_DISABLED);
    // The toggle stops it.
    menu.findItem("Continious Holder Control")->click();
    // Checked straight after the click without waiting: the control has ended by the time the
    // click returns.
    EXPECT_FALSE(IsHolderControlRunning());
    EXPECT_TRUE(item("Check vertical holder offset") & MENU_ITEM_DISABLED);
    // Put back before the function ends, because folder is destroyed then and must not be the
    // working folder any more.
    std::filesystem::current_path(old);
}

TEST_F(HardwareTestPanel, CheckMotorPositionsSwitchesOpenTheTestAndStartTheControlAfterTheMoves)
{
    InstallHardwareSelfTest();
    SetEngineSystem(nullptr);  // no pending moves: the completions run at once
    ASSERT_FALSE(IsHolderControlRunning());
    vt_test::TempFolder folder;
    const auto old = std::filesystem::current_path();
    // No "System\HolderContours.mmd" here, nor beside the program.
    std::filesystem::current_path(folder.path());
    vt_test::ScopedProgramDir bin(folder.path());
    char name[] = "CheckMotorPosition", test[] = "/NorvetHardWareTest", holder[] = "/norvetpolishholder";
    char* argv[] = {name, test, holder};
    // The two switches act apart from each other: one opens the panel and runs the test, the other
    // starts the control. Both effects are checked below.
    DispatchCommand(3, argv);
    auto panels = desktop_test::OpenPanels<HARDWARE_SELFTEST_PANEL>();
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_TRUE(waitFor([&] { return panels[0]->list->itemCount() == 6 && panels[0]->startButton->isEnabled(); }));
    ASSERT_TRUE(IsHolderControlRunning());
    EXPECT_TRUE(RunningHolderControl()->noReferenceContours);
    // Stops the control inside the test, while the working folder it was started in still exists.
    ToggleHolderControl();
    EXPECT_FALSE(IsHolderControlRunning());
    std::filesystem::current_path(old);
}

TEST_F(HardwareTestPanel, AStartedTestOutlivesItsClosedPanel)
{
    // Opening the panel starts the test by itself, so its thread is already under way when the
    // panel is destroyed.
    HARDWARE_SELFTEST_PANEL* p = OpenHardwareSelfTest();
    ASSERT_NE(p, nullptr);
    PANEL::destroy(p);
    // The thread's lines find the panel gone and are dropped.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    // Used as a timed loop: the condition turns true after 300 ms, and until then calls from the
    // thread are served with no panel to take them. TearDown then waits for the thread itself.
    waitFor([end] { return std::chrono::steady_clock::now() >= end; });
    EXPECT_TRUE(desktop_test::OpenPanels<HARDWARE_SELFTEST_PANEL>().empty());
}

}  // namespace
}  // namespace hardware_selftest_test
