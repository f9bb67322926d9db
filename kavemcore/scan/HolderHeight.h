#pragma once
// The holder height control of the polished-stone scanner: the control
// object and one holder check. The check lights only the holder, takes
// five contour photos of the empty holder at rotation 0, finds the rows of
// the holder's top edge in narrow column bands, compares them with the
// same bands of the reference contours recorded at tuning, and turns the
// mean row difference into the holder's height and its offset from the
// height the station uses.

#include "KavemApi.h"
#include "glue_vc/PtrArray.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

class CONTOUR;
class CONTOUR_STATION;
class COUNTED_CALLBACK_LIST;
struct PLANE;

// A column band of the holder edge: the points with columnLow <= column
// <= columnHigh (21 columns for a band 20 wide). While accumulating,
// sumRow, count and distinctColumns are the sums over the contours; in a
// reference band they are the mean edge row, the points per contour and
// the distinct columns per contour.
struct HOLDER_BAND {
    int columnLow;
    int columnHigh;
    double sumRow;
    double count;
    double distinctColumns;
};

class KAVEM_API HOLDER_HEIGHT_STATS {
public:
    HOLDER_HEIGHT_STATS() = default;
    // Gives the zoom system's reference back.
    ~HOLDER_HEIGHT_STATS();
    HOLDER_HEIGHT_STATS(const HOLDER_HEIGHT_STATS&) = delete;
    HOLDER_HEIGHT_STATS& operator=(const HOLDER_HEIGHT_STATS&) = delete;

    // Takes a reference on the zoom system (null: none) and gives back the
    // one held before.
    void setZoomSystem(COUNTED_CALLBACK_LIST* zoom);

    // The holder plane of the zoom system: with "Use holder control" (63)
    // on, the holder entry's normal (56-58), distance (59) and automatic
    // distance (66), else the station's (13-16, 17). The plane's normal is
    // -(x, y, z) normalised, its offset -distance / |(x, y, z)| ((0, 0, -1)
    // and 0 for a vector of squared length at most 1e-6); sign is -1 when
    // z > 0, else 1. False, nothing written, without a zoom system or when
    // a value is missing. Main thread.
    bool readHolderPlane(PLANE* plane, double* sign, double* automaticDist, double* planeDist) const;
    // Adds to the bands every point of the contours with rowLow <= row <=
    // rowHigh (refined column and row): in each band holding its column,
    // count + 1, sumRow + row, and distinctColumns + 1 when its stored
    // column differs from that of the contour's previous point in the
    // window (the contour's first one counts).
    static void accumulateBands(std::vector<HOLDER_BAND>& bands, const std::vector<CONTOUR*>& contours, double rowLow,
                                double rowHigh);
    // The reference bands from the reference contours (none: nothing):
    // bands 20 columns wide, 5 apart, over the contours' columns; the row
    // window the first contour's expected row of the holder plane's point
    // (0, 0, -d / n.z) -+ 10; scale its ContourScale over its perspective
    // factor; a band is kept when its distinct columns number 0.8 to 1.2 x
    // 21 x the contours. Then bandsReady. False, nothing changed, when the
    // plane cannot be read (also without a zoom system). Main thread.
    bool buildReferenceBands(const std::vector<CONTOUR*>& contours);
    // The contours against the reference bands: a band gives a sample (its
    // mean row less the reference's) when its distinct columns per contour
    // lie within 0.8 to 1.2 of the reference's; reliability = samples /
    // bands and offsetPixels the mean of the 70 % of the samples nearest
    // their mean (0 and 0 without contours, bands or samples).
    void measureOffset(double* offsetPixels, double* reliability, const std::vector<CONTOUR*>& contours) const;

    double scale = 1;  // mm of height per pixel row
    double rowLow = 0, rowHigh = 0;
    std::vector<HOLDER_BAND> referenceBands;
    unsigned char bandsReady = 0;
    COUNTED_CALLBACK_LIST* zoomSystem = nullptr;  // one reference held
};

// Bits of HOLDER_CONTROL::flags.
enum : int {
    HOLDER_CONTROL_STOP = 1,
    HOLDER_CONTROL_BLOCKED = 2,   // a scan is running
    HOLDER_CONTROL_EXTREME = 4,   // an extreme check pending
    HOLDER_CONTROL_OPERATOR = 8,  // a check asked for by the operator
    HOLDER_CONTROL_FAR = 16,      // the far intervals in force
};

// The answers of HOLDER_CONTROL::checkHeight.
enum : int {
    HOLDER_CHECK_NOT_NOW = 1,     // blocked, no engine, or the holder not at rotation 0
    HOLDER_CHECK_LIGHT_MODE = 2,  // the zoom system's light mode is not 0
    HOLDER_CHECK_UNUSABLE = 4,    // photographed, nothing measured
    HOLDER_CHECK_MEASURED = 0x20,
};

// Guards the running controller, the flags, unscheduledLeft and
// lastCheckTime of a controller; re-entrant on one thread.
KAVEM_API std::recursive_mutex& HolderControlLock();
// The holder checks in progress.
KAVEM_API extern std::atomic<int> HolderCheckCounter;

class KAVEM_API HOLDER_CONTROL {
public:
    // A controller at rest: no zoom system, station or reference bands.
    HOLDER_CONTROL() = default;
    // Stops the contour station and deletes the pending contours.
    ~HOLDER_CONTROL();
    HOLDER_CONTROL(const HOLDER_CONTROL&) = delete;
    HOLDER_CONTROL& operator=(const HOLDER_CONTROL&) = delete;

    // One holder check (kind only names the contours): HOLDER_CHECK_NOT_NOW
    // or HOLDER_CHECK_LIGHT_MODE without photographing (with force the
    // rotation is not asked for and the light mode is set to 0 first);
    // HOLDER_CHECK_MEASURED with height and offset (mm); otherwise
    // HOLDER_CHECK_UNUSABLE. The photos are taken under the holder-check
    // light state, which is restored afterwards; the contours go to
    // pendingContours. A contour wait ends with the stop bit. The control
    // thread's call: the zoom-system, photo and naming steps run on the
    // main thread (RunOnMainThread).
    int checkHeight(double* height, double* offset, int force, int kind);
    // Sets the controller up from the reference contours (the names of the
    // file they came from, for the start-failure text): the times, the
    // photo frame, a contour station, the contour scale, the reference
    // bands (with the zoom system), the start-failure text without
    // contours, and the log's start line. It never fails.
    void start(const std::vector<CONTOUR*>& reference, const char* path, double interval, double extended,
               double farTime, double farInterval, double farExtended);
    // start from the contours of the project file (a relative name in the
    // working folder first, then the program and data folders; the text
    // names it behind the program folder when it lies there), which a
    // deferred call then deletes. Main thread.
    void startFromFile(const char* path, double interval, double extended, double farTime, double farInterval,
                       double farExtended);
    // Two measurements from the control thread under the holder's light
    // state, motor 1 at 0 (moved and waited for here, not on the main
    // thread): labels 10 x base + 4 and + 5; true when both measured and
    // their offsets lie within criticalShift, with the means.
    bool measureTwice(double* position, double* offset, int base);
    // The check with its boxes (kind 1 the operator's): see the source.
    // The control thread's call.
    void check(double position, double offset, const char* name, int measured, int kind);
    // The small and the critical shift (mm), growing with contourScale.
    double smallShift() const { return 0.1 * contourScale + 0.001; }
    double criticalShift() const { return 0.5 * contourScale + 0.005; }
    // Whether any of the bits is set (under the lock).
    bool hasFlags(int bits) const;

    double interval = 0;
    double extendedInterval = 0;
    double farTime = 0;
    double farInterval = 0;
    double farExtendedInterval = 0;
    int seriesLength = 10;
    int unscheduledLeft = 0;
    double lastCheckTime = 0;
    double contourScale = 1;
    int flags = 0;
    unsigned char noReferenceContours = 0;
    std::string errorText;
    unsigned char displayLog = 0;
    int checkCount = 0;
    PtrArray pendingContours;  // CONTOUR objects, owned; under the lock
    CONTOUR_STATION* contourStation = nullptr;
    HOLDER_HEIGHT_STATS heightStats;
    // Makes the fresh station of each check with a box (null: keep the
    // old one).
    CONTOUR_STATION* (*makeStation)() = &MakeHolderContourStation;
    // The independent contour station the checks photograph the holder
    // with (also the reference contours' writer's).
    static CONTOUR_STATION* MakeHolderContourStation();

private:
    // Hands the measured contours to the contour hook on the main thread.
    void showContours();
    void deleteContours();
};

// The contours of a project file (its contour and placement records) in
// file order; false, nothing kept, when the file cannot be read whole.
// Main thread.
KAVEM_API bool LoadFileContours(const char* path, std::vector<CONTOUR*>& contours);

// A box of the holder check shown from the control thread and waited for:
// the chosen button's index, -1 when closed. The desktop installs it at
// start-up; without one the text is printed and -1 answers.
typedef int (*HOLDER_BOX_HOOK)(const char* title, const char* text, int count, const char* const* buttons);
KAVEM_API HOLDER_BOX_HOOK SetHolderBoxHook(HOLDER_BOX_HOOK hook);
// Takes a measured contour into the contour list (main thread); installed
// by the desktop. Without one the contour is deleted.
typedef void (*HOLDER_CONTOUR_HOOK)(CONTOUR* contour);
KAVEM_API HOLDER_CONTOUR_HOOK SetHolderContourHook(HOLDER_CONTOUR_HOOK hook);

// Appends "yyyy.mm.dd hh:mm. text" to "HolderHeight.log" in the data
// folder (nothing when it cannot be opened); with display also prints
// "Holder hh:mm. text".
KAVEM_API void LogHolderLine(const char* text, int display);
// "Check Holder Status: text Current position %.4f Offset %+.4f".
KAVEM_API void LogHolderStatus(const char* text, double position, double offset, int display);

// Stores a height accepted by the operator: with "Use holder control" (63)
// on, sign x height - plane distance (59) as the automatic distance (66),
// else the same with 15 and 16 as "Plane, auto" (17); sign is -1 when the
// plane's z (58 or 15) is positive, else 1. Then value 85 (0) recomputes
// the holder plane. False, nothing written, without the controller's zoom
// system or a plane value, or when the write is refused. Main thread.
KAVEM_API bool ApplyHolderHeight(HOLDER_CONTROL* control, double height);

// Start-up: a holder check in progress is the station's pending holder
// check (SetHolderHeightPending).
KAVEM_API void InstallHolderHeightCheck();
