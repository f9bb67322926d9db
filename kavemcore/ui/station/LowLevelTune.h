#pragma once
// The low-level tuning run: one task on its own queue that goes through
// the calibration stages its panel's check boxes enable, in a fixed order,
// starting photo-series sub-tasks and operator dialogs on the same queue
// and writing what the operator accepts into the current zoom.
//
// The run steps on the thread that serves its queue; everything it changes
// on panels or in the zoom system runs on the main thread.

#include "KavemApi.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/Task.h"
#include "scan/HolderPlaneSearch.h"
#include "ui/station/TunePhotos.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class CONTOUR;

class FIGURE_ENTRY;
class NAMED_PANEL;
class OBJECT_REF;
class POLYHEDRON;
class PROPERTY_SET;
class TASK_SCHEDULER;
struct TIMEOUT_CHOICE;

// Option flags beyond those of TUNE_RUN_OPTIONS, by the panel control
// that sets them.
enum : uint32_t {
    TUNE_USE_TEST_FLIP = 0x1,             // useTestFlip: the photo flip test
    TUNE_RESULTS_TO_ZOOM = 0x4,           // useTuneLarge off
    TUNE_RESULTS_TO_CAMERA = 0x8,         // useTuneLarge on
    TUNE_FOUND_VERTICAL = 0x10,           // (result)
    TUNE_FOUND_HORIZONTAL = 0x20,         // (result)
    TUNE_USE_TEST_PLANE = 0x40,           // useTestPlane
    TUNE_USE_PHOTO_MAGNIFIER = 0x80,      // usePhotoMagnifier
    TUNE_FOUND_MAGNIFIER = 0x100,         // (result)
    TUNE_USE_AUTOMATIC_LEVEL = 0x200,     // useAutomaticLevel: zoom factor
    TUNE_USE_AUTOMATIC_FLIP = 0x800,      // useAutomaticFlip: vertical flip
    TUNE_USE_AUTOMATIC_HOLDER = 0x1000,   // useAutomaticHolder: holder plane
    TUNE_USE_HOLDER_POSITION = 0x8000,    // useHolderPosition
    TUNE_USE_CRAMP = 0x10000,             // useCramp
    TUNE_FIND_HORIZONTAL_PLANE = 0x80000, // findHorisontalPlane
    TUNE_FIND_ZOOM = 0x100000,            // findZoom
    TUNE_FIND_VERTICAL_SIZE = 0x200000,   // findVerticalSize: horizontal flip
    TUNE_FIND_LEFT_MAXIMUM = 0x400000,    // findLeftMaximum
    TUNE_FIND_RIGHT_MINIMUM = 0x800000,   // findRightMinimum
    TUNE_FIND_JIGSAW_DOWN = 0x8000000,    // findJigsawDown
};

// Codes of the dialog buttons.
enum : int {
    TUNE_CHOICE_CLOSED = 2,  // the panel closed: as Cancel
    TUNE_CHOICE_SET = 3,     // OK, Set, Continue on a pause
    TUNE_CHOICE_CANCEL = 4,
    TUNE_CHOICE_OTHER = 5,   // Continue, Try again, Only ver, Only flip, ...
    TUNE_CHOICE_SECOND = 6,  // Only hor, Only magn, ...
    TUNE_CHOICE_STOP = 7,    // Stop all
    TUNE_RETURN_DEPTH = 5,
};

class KAVEM_API LOW_LEVEL_TUNE_PROCESS : public TASK {
public:
    // The panel (may be null) gets its "processRun" disabled; one
    // reference on the settings is taken. Main thread.
    LOW_LEVEL_TUNE_PROCESS(NAMED_PANEL* panel, PROPERTY_SET* settings);
    // Finishes when the run did not (the tasks it started are its own).
    ~LOW_LEVEL_TUNE_PROCESS() override;

    // One state's work; 1 once finished.
    int step() override;
    const char* name() override { return "Low-level tune"; }

    uint32_t options() const { return run_.flags; }
    int state() const { return state_; }
    const TUNE_RUN_OPTIONS& run() const { return run_; }
    // The sub-task or dialog started last, until the next state deletes
    // it.
    TASK* running() const { return sub_; }
    bool finished() const { return finished_; }

    // The return stack: a push beyond its five entries prints an error and
    // ends the run (false).
    bool pushReturn(int state);
    int popReturn();
    int returnDepth() const { return depth_; }

private:
    enum Stage : int;

    // Starts a sub-task and goes on at next.
    void start(TASK* task, int next);
    // A choice dialog; without a panel the choice reads Cancel.
    void ask(int next, const char* title, const char* text, int count, const int* codes);
    // The choice of the last dialog (closing it reads as Cancel).
    int choice() const;
    void endSub();
    void finish();

    void flipTest();
    void flipTestAnswer();
    // Stage 3: one marking-panel contour per step into the row table, then
    // the report and its dialog.
    void magnifierStart();
    void magnifierContour();
    void magnifierReport();
    void magnifierAnswer();
    void zoomSetup();
    void zoomMeasure();
    void zoomResult();
    void zoomChoice();
    void flipSetup(bool vertical);
    void flipMeasure();
    void flipResult();
    void flipChoice();

    // An angle search on motor kind (1 or 2) centred on start; at its end
    // the angle found is searchStart_ and the state resume.
    void search(int kind, int direction, double start, int resume);
    void searchSeries();
    void searchEvaluate();
    // The records {angle, five values} of a series' photos with points on
    // all five columns (motor 2) or rows (motor 1) round the middle.
    std::vector<double> seriesRecords(int kind, int direction, const std::vector<CONTOUR*>& photos,
                                      double start, double step) const;
    void sideToLine();
    void sideToLineReport();
    void crampUp();
    void crampDone();
    void jigsawFound();
    void zoomValuesReport();
    // Motor 2's position as the run left it (read once: the moves it
    // queues are not waited for), and a queued move of it.
    double motor2();
    void moveMotor2(double position);

    // The holder plane test on "Model2" and the holder plane stage.
    void holderTest();
    void holderTestFound();
    void holderTestChoice();
    void holderPause();
    void holderImages();
    void holderModel();
    void holderSearch();
    void holderFound();
    void holderChoice();
    // Starts the plane search on the figure's polyhedron (main thread);
    // false when the figure is gone.
    bool searchPlane(OBJECT_REF* figure, PROPERTY_SET* settings, int next);
    // The found sides in yellow (the others first back to the default
    // colour with reset) and the figure queued for redraw; the section
    // area of the figure's polyhedron at the found plane moved by shift
    // along its normal, times the square of the figure's scale.
    double showFound(OBJECT_REF* figure, bool reset, double shift);
    // A dialog with its own labels; the others as ask.
    void askLabelled(int next, const char* title, const char* text, int count, const int* codes,
                     const char* const* labels);
    void show(int next, const char* title, const char* text, int count, const TIMEOUT_CHOICE* buttons);

    OBJECT_REF* panel_;
    PROPERTY_SET* settings_;
    TUNE_RUN_OPTIONS run_;
    int state_;
    int returns_[TUNE_RETURN_DEPTH] = {};
    int depth_ = 0;
    std::atomic<int> choice_{0};
    TASK* sub_ = nullptr;
    bool finished_ = false;

    // Flip test.
    double flips_[2] = {0, 0};
    // Photo magnifier: the marking panel's contours (not owned) and the
    // next one's index (-1 before the stage); the 27 rows of the table
    // (empty: none) with their sums of left and right edges and counts;
    // per half-turn slot the sum of edge positions and their number; the
    // lowest and highest
    // top point of a contour; the flip and magnifier found.
    std::vector<CONTOUR*> magnifierContours_;
    int magnifierIndex_ = -1, magnifierSize_ = 512;
    double magnifierScale_ = 1.0;
    std::vector<int> tableRows_;
    std::vector<double> rowLeft_, rowRight_, slotSums_;
    std::vector<int> rowCounts_, slotCounts_;
    double lowestTop_ = 0, highestTop_ = 0, magnifierFlip_ = 0, magnifierFound_ = 0, magnifierOffset_ = 0;
    // Zoom and flip loop.
    double error_ = 0, current_ = 0, original_ = 0;
    double previousLevel_ = 0, previousError_ = 0, next_ = 0;
    double zoomFactor_ = 0, magnifier_ = 0, zoomBase_ = 1;
    int method_ = 0, measurements_ = 0, repeats_ = 0;
    int bounds_[2] = {-10, 10};
    int notFound_ = 0;
    uint32_t flipNotFound_ = 0;
    bool vertical_ = true;
    // Angle searches.
    int searchKind_ = 2, direction_ = 1, pass_ = 0, jigsawCount_ = 0;
    // Zoom values stage: per band the row, the mean edges; the scale.
    int bandRows_[3] = {0, 0, 0};
    double bandLeft_[3] = {0, 0, 0}, bandRight_[3] = {0, 0, 0}, bandScale_ = 1.0;
    bool motor2Known_ = false;
    double motor2_ = 0;
    double searchStart_ = 0, searchStep_ = 1, downAngle_ = 0, motor1Angle_ = 0, motor1Start_ = 0, angleSum_ = 0;
    bool lost_ = false;  // the last measurement found nothing
    // Holder plane: "Model2" (the test), the "Holder" figure made of the
    // model the series built, the last search's finding and the plane.
    std::unique_ptr<OBJECT_REF, MainThreadDelete> testFigure_, holder_;
    // The series' model until the figure takes it (deleted with the run
    // when it ends first).
    struct HELD_MODEL {
        POLYHEDRON* model = nullptr;
        ~HELD_MODEL();
    } holderModel_;
    HOLDER_PLANE_RESULT found_;
    double holderPlane_[4] = {0, 0, 1, 0};
};

// The holder search settings from the panel's fields (defaults without
// them): double 15 "Dev (vol)" (devVol, 0.003), double 14 "Dev (max)"
// (devMax, 0.015), int 27 "Plane position" (planePosition, 0). One
// reference is the caller's.
KAVEM_API PROPERTY_SET* MakeHolderSearchSettings(NAMED_PANEL* panel);
// The "Tune" click: the run for the panel on a scheduler of its own,
// served by a worker thread "Run process in thread".
KAVEM_API void StartLowLevelTune(NAMED_PANEL* panel);
// The flips the photo flip test found and the operator kept: with
// TUNE_RESULTS_TO_CAMERA into the engine device's current camera (value 5
// becomes round(old) - v, 6 round(old) - h, 4 is set to 0; nothing
// without a camera), else into the current zoom (its flips round(old)
// minus the found ones). Main thread.
KAVEM_API void ApplyFlipTestValues(uint32_t flags, bool vertical, double v, bool horizontal, double h);
// The four pixel coordinates of a frame query (left, top, right, bottom)
// written as int zoom values with those ids. Any thread.
KAVEM_API void WriteFrameToZoom(int idLeft, int idTop, int idRight, int idBottom,
                                void (*frame)(int* left, int* top, int* right, int* bottom));
// The four int zoom values (left, top, right, bottom) given to the frame
// setter (SetGreenFramePixels, SetYellowFramePixels) when all exist; false
// otherwise. Any thread.
KAVEM_API bool ReadZoomFrame(int idLeft, int idTop, int idRight, int idBottom,
                             int (*frame)(int left, int top, int right, int bottom));
