#pragma once
// The station's hardware self-test ("Norvet Hardware Test"): one step,
// the holder height, photographs the empty holder five times, measures
// its edge against the holder plane, compares it with the reference
// contours of "System\HolderContours.mmd" and sets a small shift as the
// new automatic holder distance. The panel lists the result lines; its
// system menu switches the continuous holder control.
//
// The test runs on the thread "Norvet hardware test" and reaches the
// panel only through a reference on the engine thread: lines for a panel
// that has gone are dropped.

#include "KavemApi.h"
#include "ui/toolkit/NamedPanel.h"

class BUTTON;
class CONTOUR;
class CONTOUR_STATION;
class FRAME_BOX;
class OBJECT_VIEW;
struct PLANE;

enum : int {
    HARDWARE_TEST_PASSED = 0,
    HARDWARE_TEST_SMALL_OFFSET = -1,
    HARDWARE_TEST_NO_NEW_CONTOURS = 1,
    HARDWARE_TEST_NO_REFERENCE = 2,
    HARDWARE_TEST_CRITICAL = 3,
    HARDWARE_TEST_NO_HOLDER = 4,
    HARDWARE_TEST_HOLDER_NOT_FOUND = 5,
    HARDWARE_TEST_WIDTH = 384,
    HARDWARE_TEST_HEIGHT = 256,
};

// Where the holder step writes its lines and asks the operator; the
// station it photographs with and the file of its reference contours.
class KAVEM_API HARDWARE_TEST_SITE {
public:
    virtual ~HARDWARE_TEST_SITE() = default;
    virtual void line(const char* text) = 0;
    // A box of the buttons: the chosen index, -1 when closed.
    virtual int ask(const char* title, const char* text, int count, const char* const* buttons);
    // A contour station of mode 0 (made on the engine thread).
    virtual CONTOUR_STATION* makeStation();
    const char* referenceFile = "System\\HolderContours.mmd";
};

// The holder height step (any thread but the engine's, which it calls):
// one of the results above.
KAVEM_API int TestHolderHeight(HARDWARE_TEST_SITE& site);

// The height of the holder edge in the contour against the plane and the
// points it was found on; false without a placement or a line through the
// points near the row where the plane's point shows.
KAVEM_API bool MeasureHolderEdgeHeight(double* height, int* pointCount, const CONTOUR* contour, const PLANE& plane);

class KAVEM_API HARDWARE_SELFTEST_PANEL : public NAMED_PANEL {
public:
    HARDWARE_SELFTEST_PANEL();
    ~HARDWARE_SELFTEST_PANEL() override;

    // "Continious Holder Control", "Block Continious Holder Control on 30
    // minutes", a separator, then "Close" and "Minimize".
    void fillSystemMenu(MENU* menu) override;

    // Clears the list and runs the test on its thread.
    void start();
    // Engine thread: a row of the text, laid out and redrawn.
    void addLine(const char* text);
    // Engine thread: Start and Close; disabled, closing asks first.
    void enableButtons(bool on);

    OBJECT_VIEW* list = nullptr;
    FRAME_BOX* frame = nullptr;
    BUTTON* startButton = nullptr;
    BUTTON* closeButton = nullptr;
    int runCount = 0;
};

// True while a test thread still has calls to make on the engine thread.
KAVEM_API bool IsHardwareTestRunning();

// "Norvet Hardware Test...": the panel about the screen centre, shown,
// its test started.
KAVEM_API HARDWARE_SELFTEST_PANEL* OpenHardwareSelfTest();
// The console command CheckMotorPosition with its switches
// "/NorvetHardWareTest" and "/NorvetPolishHolder", each run once the
// pending moves have ended.
KAVEM_API int CheckMotorPositionCommand(int argc, char** argv);
// The main menu's "Norvet Hardware Test..." and "Check vertical holder
// offset", and the command.
KAVEM_API void InstallHardwareSelfTest();
