#pragma once
// The translator angles panel: near and far end positions of the three
// translators and down and up positions of the two rotary axes, with the
// read-outs of where the camera picture saw them. The records live as long
// as the panel; nothing is stored.
//
// Main thread only.

#include "KavemApi.h"
#include "ui/station/TunePanels.h"

#include <string>

class CHECK_BOX;
class CONTOUR;
class OBJECT_REF;
class INT_SLIDER;
class LIST_SLIDER;
class TOGGLE_BUTTON;

enum : int {
    TRANSLATOR_FRAME_FIXED = 1,  // record flags: the stored frame is applied at this end
    TRANSLATOR_AXES = 3,         // Ox, Oy, Oz
    ROTATE_AXES = 2,             // Rx, Ry
};

// One end position with its last measurement.
struct KAVEM_API TRANSLATOR_TUNE_RECORD {
    double X = 0, Y = 0;    // measured plainly
    double tX = 0, tY = 0;  // through the photo transformation
    double frame[4] = {};   // a first photo frame: left, top, right, bottom
    double position = 0;    // the motor position of this end
    int count = 0;          // grid contours, or (down records) sweep positions
    int flags = 0;          // TRANSLATOR_FRAME_FIXED
};

// An angle in degrees brought into (-90, 90) by steps of 90.
KAVEM_API double AngleIntoQuarter(double degrees);
// The screen angle of the move from (nx, ny) to (fx, fy), degrees.
KAVEM_API double ScreenAngle(double dx, double dy);
// The direction text of the translator axis for the screen angle: "n/a"
// for axis 0, else "%.4f (%+.4f)" against basis 3 (axis 1) or basis 2.
KAVEM_API std::string TranslatorDirectionText(int axis, double angle);

class KAVEM_API TRANSLATOR_ANGLES_PANEL : public TUNE_PANEL {
public:
    TRANSLATOR_ANGLES_PANEL();
    ~TRANSLATOR_ANGLES_PANEL() override;

    // Both pages' read-outs.
    void refresh();
    void refreshRotate();
    // The axis indices the pages' sliders show (0 without them).
    int translatorAxis() const;
    int rotateAxis() const;
    // The motor of a translator axis: 6, 5, else 4.
    static int TranslatorMotor(int axis);

    // The toggle's record takes the current first frame (on) or lets it go.
    void fixRecordFrame(const char* toggle, TRANSLATOR_TUNE_RECORD& record);
    // Moves the motor (0: the shown translator's) to the record's
    // position, applying its fixed frame once: "Near" and "Far", and the
    // rotary axis's "Up" and "Down".
    void goToPosition(TRANSLATOR_TUNE_RECORD& record, int motor = 0);

    TRANSLATOR_TUNE_RECORD nearRecords[TRANSLATOR_AXES];
    TRANSLATOR_TUNE_RECORD farRecords[TRANSLATOR_AXES];
    TRANSLATOR_TUNE_RECORD downRecords[ROTATE_AXES];
    TRANSLATOR_TUNE_RECORD upRecords[ROTATE_AXES];
    int nearColour[4] = {255, 0, 255, 0};  // blue, green, red, 0
    int farColour[4] = {255, 0, 0, 0};

    // "Test grid": the grid measured where the object stands, printed.
    void onTestGrid();
    // "Tune" and "Test" of the Translator page: the translator to its near
    // and far ends, the grid measured at each, the motors back; "Test"
    // moves between the ends along the station's own axis.
    void onTune();
    void onTest();
    // The Rotate page's "Tune": checks the axis and starts the sweep.
    void onRotateTune();
    // The three task buttons.
    void enableTasks(bool on);

    TRANSLATOR_TUNE_RECORD& nearRecord() { return nearRecords[translatorAxis()]; }
    TRANSLATOR_TUNE_RECORD& farRecord() { return farRecords[translatorAxis()]; }
    TRANSLATOR_TUNE_RECORD& downRecord() { return downRecords[rotateAxis()]; }
    TRANSLATOR_TUNE_RECORD& upRecord() { return upRecords[rotateAxis()]; }

    // The last near and far grid contours (the tasks replace them).
    OBJECT_REF* nearContour;
    OBJECT_REF* farContour;

private:
    void startTranslatorTask(bool alongStation);
    void setNumber(const char* name, double value);
    void setToggle(const char* name, bool on);
    bool checked(const char* name) const;
};

// The turned range of the motor between the two positions and the second
// series' shift (-180 or 180), both inside the motor's limits; false when
// no range fits.
KAVEM_API bool ComputeRotateWorkArea(double lo, double hi, double a, double b, double* workLow, double* workHigh,
                                     double* offset);

// The grid at the current position measured into the record (count, X, Y,
// tX, tY: the mean centroid offsets of the grid's marks against the
// combined contour's halfSize, y upwards, plainly and through the photo
// transformation) after applying its fixed frame; the combined contour,
// given the colour (blue, green, red, 0; null: its own) and shown in the
// current scene, or null. Without a current scene nothing is measured.
KAVEM_API CONTOUR* MeasureGridOffsets(TRANSLATOR_TUNE_RECORD& record, const int* colour);

// When the record's frame is fixed: the first photo frame becomes it.
KAVEM_API void ApplyRecordFrame(const TRANSLATOR_TUNE_RECORD& record);
// The first photo frame into the record, fixed; false without settings.
KAVEM_API bool SaveCurrentFrame(TRANSLATOR_TUNE_RECORD& record);

// "Tune translator angles..." of the "Main" submenu: opens the panel and
// refreshes it.
KAVEM_API int OpenTranslatorAnglesPanel();
// Start-up: the "Main" submenu's translator entries get their actions.
KAVEM_API void InstallTranslatorPanels();
