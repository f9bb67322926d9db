#pragma once
// The scan photo series panel ("Scan photo series panel"): a single photo
// of the active scene, or a series of photos while motor 1 turns through
// a range, saved as numbered files and optionally checked afterwards. The
// settings live in the zoom system: 163-165 the count (choice, in effect,
// typed), 166-168 the range, 169 the folder, 170 the mask, 171 the name,
// 172 the counter, 173 the format (2 BMP, 3 JPEG), 174 the check after
// scan, 98 turbo. The live sliders and the light modes are those of the
// light panel.
//
// The panel lives on the main thread; a series runs on the worker "Scan
// photo series" and changes the panel only through the main thread.

#include "KavemApi.h"
#include "ui/station/LightStrip.h"
#include "ui/toolkit/NamedPanel.h"

#include <memory>
#include <string>
#include <vector>

class BITMAP_CONTROL;
class CHECK_BOX;
class COUNTED_CALLBACK_LIST;
class EDIT;
class MENU;
class NUMBER_EDIT;
class PHOTO_CONTEXT;
class PROGRESS_BAR;
class Thread;

enum : int {
    PHOTO_SERIES_PANEL_TYPE = 1135,
    PHOTO_SERIES_PANEL_WIDTH = 552,
    PHOTO_SERIES_PANEL_HEIGHT = 256,
    PHOTO_SERIES_FIELD_MAX = 1024,  // characters of the folder, mask and name fields
};

// What a series reads from the zoom system, with the panel's defaults.
struct PHOTO_SERIES_SETTINGS {
    int count = 1;
    double range = 360;
    int format = 2;
    bool check = false;
    int counter = 0;
    std::string folder = ".";
    std::string mask = "Photo";
    bool turbo = true;
};
// The settings from the zoom system (null: the defaults).
KAVEM_API PHOTO_SERIES_SETTINGS ReadPhotoSeriesSettings(COUNTED_CALLBACK_LIST* zoom);

// The positions of motor 1: for a range other than 360 the start is the
// current position less half the range (only with a count of 2 or more);
// for a full turn 0. Step = range / count.
KAVEM_API std::vector<double> PhotoSeriesPositions(int count, double range, double current);
// Checks the saved photos counter .. counter + count - 1 (errors printed
// through the error line, the first ten); answers the number of errors.
KAVEM_API int CheckSavedPhotos(PHOTO_CONTEXT* pool, const PHOTO_SERIES_SETTINGS& s);
// The series on the calling thread (not the main thread): the photos
// taken and saved, checked when asked, the counter raised by the count.
// progress (fraction, argument) after each saved frame; null: none.
KAVEM_API void RunPhotoSeries(const PHOTO_SERIES_SETTINGS& s, void (*progress)(double fraction, void* argument),
                              void* argument);

struct PHOTO_SERIES_LINK;

class KAVEM_API PHOTO_SERIES_PANEL : public NAMED_PANEL, public LIGHT_STRIP_OWNER {
public:
    PHOTO_SERIES_PANEL();
    ~PHOTO_SERIES_PANEL() override;

    int getType() const override { return PHOTO_SERIES_PANEL_TYPE; }
    // "Reset photo counter", a separator, then the entries of every panel.
    void fillSystemMenu(MENU* menu) override;
    // A slider moved: value 150 becomes 3.
    void stripChanged() override;

    // "Photo": the active scene's photo saved under the counter.
    void takeSingle();
    // "Start": the series on its worker (turbo as value 98 says), or the
    // "Warning !" box when turbo has no exposure from the camera.
    void startSeries();
    // The series with turbo as given, on the worker "Scan photo series".
    void runSeries(bool turbo);
    bool running() const { return running_; }

    // The zoom system's observer.
    static void onZoomChange(void* panel, int id, int kind);
    // Shows value id in its control.
    void showValue(int id);
    // Writes an int or the text of a field to the zoom system; a refused
    // write redraws the control from the value.
    void writeInt(int id, int value);
    void writeDouble(int id, double value);
    void writeText(int id, EDIT* field);

    // Called on the main thread by the series.
    void seriesBegins();
    void seriesEnds();
    void showProgress(double fraction);

    IMAGE_LIGHT_STRIP* strip;
    CHECK_BOX* modes[3];
    NUMBER_EDIT* countField;
    CHECK_BOX* countBoxes[5];
    NUMBER_EDIT* rangeField;
    CHECK_BOX* rangeBoxes[4];
    CHECK_BOX* formatBoxes[2];  // "JPEG", "BMP"
    EDIT* folderField;
    EDIT* maskField;
    EDIT* nameField;
    PROGRESS_BAR* progress;
    CHECK_BOX* checkBox;
    BITMAP_CONTROL* photoButton;
    BITMAP_CONTROL* startButton;
    PHOTO_CAMERA* camera;         // a reference held; null: none
    void* engine;                 // the engine system held; null: none
    COUNTED_CALLBACK_LIST* zoom;  // held; null: none

private:
    void enableControls(bool on);

    bool running_ = false;
    std::shared_ptr<PHOTO_SERIES_LINK> link_;  // what the worker holds: cleared when the panel goes
    Thread* worker_ = nullptr;
};

// How many series workers have not yet ended (a panel may be gone).
KAVEM_API int PhotoSeriesWorkersRunning();
// "Scan photo series panel...": a new panel 552 x 256, its left edge 276
// left of and its top 8 above the stored position of panel id 0, shown.
KAVEM_API PHOTO_SERIES_PANEL* OpenPhotoSeriesPanel();
// "Test camera HW trigger": the trigger test on the worker "motor", its
// count from the keyboard modifiers now. False while one still runs.
KAVEM_API bool StartCameraTriggerTest();
// Waits for a trigger test still running (tests, shut-down).
KAVEM_API void WaitCameraTriggerTest();
// The two main-menu entries.
KAVEM_API void InstallPhotoSeriesPanel();
