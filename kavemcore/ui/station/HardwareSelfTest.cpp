/*
 * Photographs the holder on a worker thread, compares the height of its edge with stored reference
 * contours and, depending on the size of the difference, writes an offset to the zoom system. The
 * panel's start() hands a site object to the thread, which runs TestHolderHeight and sends its
 * lines back through that site. Zoom values, object deletion and panel widgets are reached through
 * TestOnMain, whose callers use the results at once, so the engine thread must keep serving calls
 * while a test runs. The menu entry and the console command open the same panel, which starts its
 * first run by itself.
 */
#include "ui/station/HardwareSelfTest.h"

#include "C/Thread/Thread.h"
#include "Device/EngineDevice.h"
#include "Device/PanelPositions.h"
#include "Device/StationState.h"
#include "Geometry/numeric/fits/StationFits.h"
#include "Photo/ZoomSystem.h"
#include "devoru/Devoru.h"
#include "document/Contour.h"
#include "document/DeleteObjects.h"
#include "document/FullBasis.h"
#include "document/PropertySet.h"
#include "glue_vc/Print.h"
#include "mainlib/Console.h"
#include "mainlib/Desktop.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/NamedGroup.h"
#include "mainlib/Object.h"
#include "mainlib/StationState.h"
#include "scan/ContourStation.h"
#include "scan/HolderControl.h"
#include "scan/HolderHeight.h"
#include "ui/toolkit/WorkspaceActions.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/MessageBox.h"
#include "ui/toolkit/ObjectView.h"
#include "ui/toolkit/Widgets.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <strings.h>
#include <vector>

namespace {

// The first four numbers select values of the zoom system in getValue and setValue.
// LEAST_EDGE_POINTS is an exclusive limit: a contour with 50 edge points is left out of the means,
// one with 51 counts.
enum : int {
    AUTOMATIC_DIST = 66,
    SET_CRITICAL_ALLOWED = 67,
    PLANE_Z = 58,
    RESET_HOLDER_PLANE = 85,
    LEAST_EDGE_POINTS = 50,
    TEST_PHOTOS = 5,
};

constexpr const char* kTestRowIcon = "System\\DefText.bmp";
constexpr const char* kTestBoxTitle = "Warning (Norvet Hardware Test) !";

void TestRunCall(void* argument)
{
    (*static_cast<std::function<void()>*>(argument))();
}

// The work on the engine thread (at once when already there).
void TestOnMain(std::function<void()> work)
{
    // The work lives in this frame and the callers' lambdas capture locals by reference, so the
    // call must not return before the work has run.
    RunOnMainThread(&TestRunCall, &work);
}

// A mean of added values; 0 when empty.
struct TEST_MEAN {
    double sum = 0;
    int count = 0;
    void add(double v)
    {
        sum += v;
        ++count;
    }
    double mean() const { return count ? sum / count : 0; }
};

}  // namespace

// ---- The holder step -------------------------------------------------------------------------

int HARDWARE_TEST_SITE::ask(const char* title, const char* text, int count, const char* const* buttons)
{
    return ShowMessageBoxAndWait(title, text, count, buttons, nullptr, nullptr);
}

CONTOUR_STATION* HARDWARE_TEST_SITE::makeStation()
{
    CONTOUR_STATION* station = nullptr;
    TestOnMain([&] { station = MakeContourStation(0); });
    return station;
}

bool MeasureHolderEdgeHeight(double* height, int* pointCount, const CONTOUR* contour, const PLANE& plane)
{
    const FULL_BASIS* basis = contour ? contour->basis() : nullptr;
    // Later steps divide by halfSize and zoom and invert the placement, so values near zero end
    // the measurement here. The negated comparisons also turn away NaN, which a plain "<=" test
    // would let through.
    if (!basis || !(std::fabs(basis->placement.scale) > 1e-12) || !(std::fabs(contour->zoom) > 1e-12) ||
        !(std::fabs(contour->halfSize) > 1e-12))
        return false;
    const CONFORM& placement = basis->placement;
    // The point where the plane crosses the Z axis, from normal.z * z + d = 0: normal.z = 1 and d
    // = -2 give z = 2. A plane nearly parallel to the axis has no usable crossing, so the origin
    // is taken.
    const DEVORU p = std::fabs(plane.normal.z) > 1e-6 ? DEVORU(0, 0, -plane.d / plane.normal.z) : DEVORU(0, 0, 0);
    const DEVORU q = (~placement)(p);
    const double c = contour->halfSize, f = contour->zoom;
    // The pixel row where that point should show. With c = 256, f = 1 and q.z = 0.25 the row is
    // 192, and the loop below keeps contour points on rows 182 to 202; points farther off would
    // pull the fitted line away from the edge.
    const double expected = c * (1 - q.z * f);
    const PIXEL_CONTOUR view = contour->view();
    std::vector<DEVORU2> points;
    for (int i = 0; i < view.count; ++i) {
        const int row = view.points[i].y;
        if (row < expected - 10 || row > expected + 10)
            continue;
        double x = 0, y = 0;
        if (PIXEL_CONTOUR::point(&view, i, x, y))
            points.emplace_back(x, y);
    }
    DEVORU2 first, last;
    if (points.size() < 2 || !LineFitSegment2(first, last, points.data(), static_cast<int>(points.size())))
        return false;
    // Averaging the two end rows gives the row at the middle of the fitted segment, so a slight
    // tilt does not matter. The next line inverts the formula of the expected row: edge 192 with c
    // = 256 and f = 1 gives z = 0.25, which the placement then turns into a height.
    const double edge = (first.y + last.y) / 2;
    const double z = (1 - edge / c) / f;
    // Both outputs are optional and are written only on success, so a caller's start values
    // survive a false result.
    if (height)
        *height = placement(DEVORU(0, 0, z)).z;
    if (pointCount)
        *pointCount = static_cast<int>(points.size());
    return true;
}

namespace {

void DeleteTestContours(std::vector<CONTOUR*>& contours)
{
    if (contours.empty())
        return;
    TestOnMain([&] {
        // The contours are linked to one local set so that a single deletion covers them. The
        // vector is cleared afterwards because its pointers are dead by then.
        OBJECT set;
        for (CONTOUR* c : contours)
            LinkObjects(&set, c);
        DeleteObject(&set);
    });
    contours.clear();
}

}  // namespace

int TestHolderHeight(HARDWARE_TEST_SITE& site)
{
    COUNTED_CALLBACK_LIST* zoom = nullptr;
    double automatic = 0;
    bool haveAutomatic = false;
    TestOnMain([&] {
        zoom = AcquireZoomSystem();
        // What counts is whether the value can be read: a failed read is taken as no active
        // holder. The number itself plays no part in the comparison below.
        haveAutomatic = zoom && zoom->getValue(AUTOMATIC_DIST, PROPERTY_DOUBLE, &automatic) == 0;
    });
    // Gives the zoom system back on the engine thread at whichever return or exception ends the
    // function. The later lambdas use the plain pointer, so this holder has to outlive them.
    std::unique_ptr<COUNTED_CALLBACK_LIST, void (*)(COUNTED_CALLBACK_LIST*)> held(zoom, [](COUNTED_CALLBACK_LIST* z) {
        if (z)
            TestOnMain([z] { z->release(); });
    });
    if (!haveAutomatic) {
        site.line("    - Could not find active holder. Select holder and try again.");
        return HARDWARE_TEST_NO_HOLDER;
    }

    double position = 0;
    // Remembered before the photos are requested with their own motor target, so that the motor
    // can be sent back afterwards. If the position cannot be read, the motor is left where the
    // photos put it.
    const bool havePosition = EngineGetPositions(&position, 1);
    std::vector<CONTOUR*> fresh;
    double pixelSize = 0, pixelRatio = 1;
    TestOnMain([&] { GetCameraPixelSize(&pixelSize, &pixelRatio); });
    const MotorTarget home{1, 0};
    // A station that cannot be made or a photo that fails is passed over, and the means are built
    // from what is left. Only a run without a single photo ends in HARDWARE_TEST_NO_NEW_CONTOURS.
    for (int i = 0; i < TEST_PHOTOS; ++i) {
        CONTOUR_STATION* station = site.makeStation();
        if (!station)
            continue;
        if (station->request(&home, 1, 1) && station->wait(-1))
            if (CONTOUR* c = station->result()) {
                // The camera's pixel size and ratio as the photo was taken.
                c->halfSize = pixelSize;
                c->zoom = pixelRatio;
                fresh.push_back(c);
            }
        TestOnMain([station] { station->stopAndRelease(); });
    }
    if (havePosition) {
        const ENGINE_ITEM back{1, position};
        EngineMove(&back, 1, false, nullptr, nullptr, nullptr);
    }

    // The set is deleted at the end of the function, and the pointers in reference must not be
    // used after that. The failures below only set the result instead of returning, so that the
    // cleanup is reached.
    OBJECT loadedSet;
    std::vector<CONTOUR*> reference;
    LoadHolderContours(site.referenceFile, &loadedSet, reference);
    int result = HARDWARE_TEST_PASSED;
    if (fresh.empty()) {
        site.line("    - Cannot create new contours.");
        result = HARDWARE_TEST_NO_NEW_CONTOURS;
    } else if (reference.empty()) {
        site.line("    - Cannot load contours.");
        result = HARDWARE_TEST_NO_REFERENCE;
    }

    TEST_MEAN newHeights, newPoints, refHeights, refPoints;
    if (result == HARDWARE_TEST_PASSED) {
        PLANE plane;
        TestOnMain([&] { GetHolderPlane(&plane); });
        // Fresh and reference contours go through the same measurement with the same plane, so an
        // error common to both drops out of the difference of their means.
        const auto measure = [&plane](const std::vector<CONTOUR*>& contours, TEST_MEAN& heights, TEST_MEAN& points) {
            for (const CONTOUR* c : contours) {
                double h = 0;
                int n = 0;
                if (MeasureHolderEdgeHeight(&h, &n, c, plane) && n > LEAST_EDGE_POINTS) {
                    heights.add(h);
                    points.add(n);
                }
            }
        };
        measure(fresh, newHeights, newPoints);
        measure(reference, refHeights, refPoints);
        // The fresh edge must show more than half the points of the reference edge. With a
        // reference mean of 200, a fresh mean of 100 is refused and 101 is accepted. Two empty
        // means, 0 against 0, are refused as well.
        if (refPoints.mean() * 0.5 >= newPoints.mean()) {
            site.line("    - System could not found holder.");
            site.line("    Remove diamond (or other thing) from holder ant try again.");
            result = HARDWARE_TEST_HOLDER_NOT_FOUND;
        } else {
            // The sign of this value sets the direction in which the offset counts. When it cannot
            // be read it stays 1 and the offset keeps its sign.
            double planeZ = 1;
            TestOnMain([&] {
                if (zoom->getValue(PLANE_Z, PROPERTY_DOUBLE, &planeZ) != 0)
                    planeZ = 1;
            });
            // Reference minus fresh: 1.500 against 1.494 gives 0.006, or -0.006 when planeZ is
            // negative. The limits below look at the size alone, while the signed value is what
            // gets stored.
            double offset = refHeights.mean() - newHeights.mean();
            if (planeZ < 0)
                offset = -offset;
            const double s = ContourScale(fresh.front());
            const double w = std::fabs(offset);
            // The distance is written before the reset of the holder plane, both within one
            // engine-thread call, so no other work of that thread comes between them.
            const auto store = [&](double distance) {
                TestOnMain([&] {
                    const int recompute = 0;
                    zoom->setValue(AUTOMATIC_DIST, PROPERTY_DOUBLE, &distance);
                    zoom->setValue(RESET_HOLDER_PLANE, PROPERTY_INT, &recompute);
                });
            };
            const double current = newHeights.mean();
            char text[400];
            // Both limits grow with the contour scale. For s = 0.01 they are 0.002 and 0.010: an
            // offset of 0.001 counts as none and stores 0, 0.006 is stored as a small one, and
            // 0.02 is critical.
            if (w <= 0.1 * s + 0.001) {
                LogHolderStatus("Ignored offset", current, offset, 0);
                site.line("    + Passed.");
                store(0);
            } else if (w <= 0.5 * s + 0.005) {
                LogHolderStatus("Set small offset", current, offset, 0);
                std::snprintf(text, sizeof text, "    + Passed. Small holder offset (%.3f mm)", w);
                site.line(text);
                result = HARDWARE_TEST_SMALL_OFFSET;
                store(offset);
            } else {
                std::snprintf(text, sizeof text, "    - Critical holder offset (%.3f mm).", w);
                site.line(text);
                site.line("    Warm-up system during 1-2 hours.");
                site.line("    If this does not help, please contact to dealer.");
                result = HARDWARE_TEST_CRITICAL;
                int allowed = 0;
                TestOnMain([&] {
                    if (zoom->getValue(SET_CRITICAL_ALLOWED, PROPERTY_INT, &allowed) != 0)
                        allowed = 0;
                });
                // A critical offset is stored only if the zoom system allows it and the operator
                // presses the first button. Closing the box gives -1 and so counts as a refusal.
                // The result stays critical in either case.
                bool set = false;
                if (allowed == 1) {
                    std::snprintf(text, sizeof text,
                                  "Critical holder offset %.3fmm\nWarm-up system during 1-2 hours.\nIf this does not "
                                  "help, please contact to dealer.\nPress OK if you want set current holder offset (on "
                                  "your own risk).",
                                  w);
                    const char* const buttons[] = {"OK", "Cancel"};
                    set = site.ask(kTestBoxTitle, text, 2, buttons) == 0;
                }
                if (set) {
                    store(offset);
                    LogHolderStatus("Set critical offset", current, offset, 0);
                } else {
                    LogHolderStatus("Ignored critical offset", current, offset, 0);
                }
            }
        }
    }
    // Printed on the failure paths too, where means that were not filled show as 0.
    GetPrintFunction()("Current height %.3f (standard %.3f) calculated on %.1f points (%.1f).\n", newHeights.mean(),
                       refHeights.mean(), newPoints.mean(), refPoints.mean());
    DeleteTestContours(fresh);
    TestOnMain([&] { DeleteObject(&loadedSet); });
    return result;
}

// ---- The panel -------------------------------------------------------------------------------

namespace {

const char* TestRowIcon(OBJECT_VIEW_ITEM*, void*)
{
    return kTestRowIcon;
}

// What the test thread holds of its panel: a reference, read on the
// engine thread only.
class TEST_PANEL_SITE : public HARDWARE_TEST_SITE {
public:
    explicit TEST_PANEL_SITE(HARDWARE_SELFTEST_PANEL* panel) : ref_(panel) {}
    ~TEST_PANEL_SITE() override = default;

    void line(const char* text) override
    {
        // Null text becomes an empty row. The panel is looked up inside the call, so the lookup
        // and the use happen in one piece on the engine thread.
        const std::string copy = text ? text : "";
        TestOnMain([&] {
            if (HARDWARE_SELFTEST_PANEL* p = panel())
                p->addLine(copy.c_str());
        });
    }
    void enable(bool on)
    {
        TestOnMain([&] {
            if (HARDWARE_SELFTEST_PANEL* p = panel())
                p->enableButtons(on);
        });
    }
    // Engine thread.
    HARDWARE_SELFTEST_PANEL* panel() { return dynamic_cast<HARDWARE_SELFTEST_PANEL*>(ref_.get()); }

    // The number of this run on its panel, counted from 1; the heading shows it from the second
    // run on.
    int run = 0;

private:
    OBJECT_REF ref_;
};

// Test threads not yet past their last call to the engine thread.
std::atomic<int> gRunningTests{0};

void DeleteTestSiteOnMain(void* site)
{
    delete static_cast<TEST_PANEL_SITE*>(site);
}

int HardwareTestThread(void* argument)
{
    auto* site = static_cast<TEST_PANEL_SITE*>(argument);
    // Start is disabled before the first line is written, so the button cannot launch a second run
    // into the same list. It comes back once the closing line is out.
    site->enable(false);
    char text[64];
    if (site->run <= 1)
        std::snprintf(text, sizeof text, "Start hardware test.");
    else
        std::snprintf(text, sizeof text, "Start hardware test #%i.", site->run);
    site->line(text);
    site->line("-----------------------");
    site->line("1. Holder height:");
    // This value stands if the step throws, so the closing line then reports a test that was not
    // passed.
    int result = HARDWARE_TEST_NO_NEW_CONTOURS;
    try {
        result = TestHolderHeight(*site);
    } catch (...) {
        site->line("    - The test stopped on an error.");
    }
    site->line("=======================");
    // Failures are positive numbers. The small offset is -1 and therefore ends as a success, like
    // 0.
    site->line(result > 0 ? "Hardware test was not passed. See list of problems above."
                          : "Hardware tests finished successfully.");
    site->enable(true);
    // The reference is the engine thread's.
    RunOnMainThread(&DeleteTestSiteOnMain, site);
    // The site is deleted by now and must not be touched from here on.
    --gRunningTests;
    return 0;
}

int TestStartClicked(void* panel)
{
    static_cast<HARDWARE_SELFTEST_PANEL*>(panel)->start();
    return 1;
}

int TestCloseClicked(void* panel)
{
    PANEL::close(static_cast<HARDWARE_SELFTEST_PANEL*>(panel));
    return 1;
}

BUTTON* TestButton(HARDWARE_SELFTEST_PANEL* panel, int x, const char* text, WIDGET_CALLBACK click)
{
    auto* b = new BUTTON(panel->getWindow(), x, 228, 68, 20, nullptr, click, panel);
    b->setText(text);
    b->attach();
    return b;
}

void TestToggleItem(void*)
{
    ToggleHolderControl();
}

void TestPostponeItem(void*)
{
    PostponeHolderControl(1800);
}

}  // namespace

bool IsHardwareTestRunning()
{
    return gRunningTests.load() > 0;
}

HARDWARE_SELFTEST_PANEL::HARDWARE_SELFTEST_PANEL()
{
    // The frame lies one pixel outside the list on each side: 8, 28, 368 by 196 around 9, 29, 366
    // by 194. The two buttons, 68 wide with a gap of 2, span 123 to 261 and so leave 123 free on
    // both sides of the 384 wide panel.
    setRect(0, 0, HARDWARE_TEST_WIDTH, HARDWARE_TEST_HEIGHT);
    list = new OBJECT_VIEW(getWindow(), 9, 29, 366, 194);
    list->setIconCallback(&TestRowIcon, nullptr);
    list->attach();
    frame = new FRAME_BOX(getWindow(), 8, 28, 368, 196);
    frame->attach();
    startButton = TestButton(this, 123, "Start", &TestStartClicked);
    closeButton = TestButton(this, 193, "Close", &TestCloseClicked);
}

HARDWARE_SELFTEST_PANEL::~HARDWARE_SELFTEST_PANEL()
{
    delete startButton;
    delete closeButton;
    delete frame;
    delete list;
}

void HARDWARE_SELFTEST_PANEL::fillSystemMenu(MENU* menu)
{
    // Read each time the menu is filled, so the check mark and the state of the postpone entry
    // follow the control. Postponing passes 1800, the 30 minutes of the entry's text in seconds.
    const bool running = IsHolderControlRunning();
    menu->addCheckItem(&TestToggleItem, nullptr, "Continious Holder Control", running ? 1 : 0);
    menu->addItem(&TestPostponeItem, nullptr, "Block Continious Holder Control on 30 minutes",
                  running ? 0 : MENU_ITEM_DISABLED);
    menu->addSeparator();
    NAMED_PANEL::fillSystemMenu(menu);
}

void HARDWARE_SELFTEST_PANEL::start()
{
    // Rows of the previous run are removed before the new thread exists, so they cannot mix with
    // its lines.
    list->clear();
    list->layout();
    list->redraw();
    // The thread takes over the site and has it deleted at its end; nothing here may use it once
    // the thread has started.
    auto* site = new TEST_PANEL_SITE(this);
    site->run = ++runCount;
    Thread thread("Norvet hardware test");
    thread.setTask(&HardwareTestThread, site);
    // Raised before the start: a short test could otherwise lower the count first, and
    // IsHardwareTestRunning would miss it.
    ++gRunningTests;
    thread.start();
}

void HARDWARE_SELFTEST_PANEL::addLine(const char* text)
{
    // The row dies with its item's link.
    list->addItem(new NAMED_GROUP(text), false);
    list->layout();
    list->redraw();
}

void HARDWARE_SELFTEST_PANEL::enableButtons(bool on)
{
    // The protection bit is set and cleared by mask, so other protection bits of the panel stay as
    // they are.
    startButton->enable(on);
    closeButton->enable(on);
    if (on)
        protection &= ~PANEL_UNSAVED_ASK;
    else
        protection |= PANEL_UNSAVED_ASK;
}

HARDWARE_SELFTEST_PANEL* OpenHardwareSelfTest()
{
    auto* panel = new HARDWARE_SELFTEST_PANEL();
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, -1);
    panel->setRect(x - HARDWARE_TEST_WIDTH / 2, y - 8, HARDWARE_TEST_WIDTH, HARDWARE_TEST_HEIGHT);
    panel->setTitle("Norvet Hardware Test");
    RepaintDesktop();
    panel->show(1);
    panel->start();
    return panel;
}

namespace {

void OpenTestAfterMoves(void*)
{
    // A move's completion may run on the device's thread.
    if (IsMainThread())
        OpenHardwareSelfTest();
    else
        PostCallEx([](void*) { OpenHardwareSelfTest(); }, nullptr, nullptr, 0);
}

}  // namespace

int CheckMotorPositionCommand(int argc, char** argv)
{
    // Argument 0 is the command's own name. Switches are compared without regard to case and
    // unknown ones are ignored. The moves carry no items and serve only for their completion call,
    // which opens the test or starts the holder control.
    for (int i = 1; i < argc; ++i) {
        if (::strcasecmp(argv[i], "/NorvetHardWareTest") == 0)
            EngineMove(nullptr, 0, false, nullptr, &OpenTestAfterMoves, nullptr);
        else if (::strcasecmp(argv[i], "/NorvetPolishHolder") == 0)
            EngineMove(nullptr, 0, false, nullptr, &StartHolderControlAfterMoves, nullptr);
    }
    return 0;
}

void InstallHardwareSelfTest()
{
    BindCommandHandler("CheckMotorPosition", &CheckMotorPositionCommand);
    SetWorkspaceAction(
        "Norvet Hardware Test...", [] { OpenHardwareSelfTest(); },
        "Test the holder height against the reference contours");
    SetWorkspaceAction(
        "Check vertical holder offset", [] { RequestHolderCheck(); },
        "Check the holder height at the next round of the holder control", [] { return IsHolderControlRunning(); });
}
