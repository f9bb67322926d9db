#pragma once
// The zoom factor of the current zoom from gauges or cylinders of known
// diameter: their widths in pixels are fitted against their diameters,
// and the pixel offset (zoom value 96) is refined until the line passes
// through the origin. Also the photo cache of the zoom chains, the frame
// rate of the calculation's progress line, the calibration report and the
// pages: the gauge page and the cylinder result page with their set step.
//
// The pages belong to the main thread; their procedures run on the tuning
// worker.

#include "KavemApi.h"
#include "scan/ContourStation.h"
#include "ui/station/PhotoSource.h"
#include "ui/station/TuneRecords.h"
#include "ui/station/WizardPage.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class CHECK_BOX;
class PHOTO_IMAGE;

enum : int {
    ZOOM_VALUE_MAGNIFIER = 0,
    ZOOM_VALUE_LEVEL = 7,
    ZOOM_VALUE_GAUGE_FIRST = 32,  // 32-34 the diameters, 35-37 the use checks
    ZOOM_VALUE_GAUGE_USE_FIRST = 35,
    ZOOM_VALUE_PIXEL_SHIFT = 96,
    ZOOM_GAUGE_COUNT = 3,
    ZOOM_ROUNDS = 10,
};

// mm per pixel at zoom factor 1.
constexpr double kZoomPixelAtOne = 0.390625;

// Writes the pixel offset into zoom value 96 and measures the widths
// (pixels, one per diameter); false when the measurement failed or was
// stopped.
typedef bool (*ZOOM_MEASURE_FN)(double pixelOffset, double* widths, void* data);

struct ZOOM_ROUNDS_SETUP {
    const double* diameters = nullptr;  // mm
    int count = 0;
    double start = 0;        // the pixel offset of the first measurement
    double minSlope = 1e-6;  // a smaller slope ends the rounds
    int rounds = ZOOM_ROUNDS;
    // Widths already measured at start (null: measured here).
    const double* startWidths = nullptr;
};

struct ZOOM_ROUNDS_RESULT {
    bool found = false;
    double slope = 0;   // mm per pixel
    double zoom = 0;    // kZoomPixelAtOne / slope
    double offset = 0;  // the pixel offset of the best round
    double error = 0;   // the largest deviation of the best round, micrometres
    std::vector<double> widths;  // the best round's
    int rounds = 0;     // rounds measured
};

// Up to setup.rounds rounds: d = f w + o over the widths (at least two),
// the offset moved by o / f / 2 and the widths measured again; the round
// with the smallest largest deviation |f w - d| wins, and one under 0.1
// micrometre ends the rounds. roundDone (may be null) is told each better
// result. False without a result.
typedef void (*ZOOM_ROUND_FN)(const ZOOM_ROUNDS_RESULT& best, const double* diameters, int count, void* data);
KAVEM_API bool RunZoomRounds(const ZOOM_ROUNDS_SETUP& setup, ZOOM_MEASURE_FN measure, void* data,
                             ZOOM_ROUNDS_RESULT& result, ZOOM_ROUND_FN roundDone = nullptr);

// The fit through the origin at a fixed pixel offset: f = sum w d / sum w^2;
// false when the widths are all 0.
KAVEM_API bool FitZoomThroughOrigin(const double* diameters, const double* widths, int count,
                                    ZOOM_ROUNDS_RESULT& result);

// Frames per second over the last 48 time stamps (seconds).
class KAVEM_API ZOOM_FRAME_RATE {
public:
    void stamp(double now);
    double rate(double now) const;

private:
    double ring_[48] = {};
    int count_ = 0;
};

// A photo source's photos as the zoom pages take them: photo i the first
// time from the station, then counted; a fixed entry (the scene's own
// photo) is never given back.
class KAVEM_API ZOOM_PHOTO_STATION {
public:
    virtual ~ZOOM_PHOTO_STATION() = default;
    virtual int count() const = 0;
    // Photo i (owned by the station) or null.
    virtual PHOTO_IMAGE* take(int index) = 0;
    virtual void giveBack(int index, PHOTO_IMAGE* photo) = 0;
};

class KAVEM_API ZOOM_PHOTO_CACHE {
public:
    // Takes the station (may be null: fixed entries only).
    explicit ZOOM_PHOTO_CACHE(ZOOM_PHOTO_STATION* station = nullptr);
    ~ZOOM_PHOTO_CACHE();
    ZOOM_PHOTO_CACHE(const ZOOM_PHOTO_CACHE&) = delete;
    ZOOM_PHOTO_CACHE& operator=(const ZOOM_PHOTO_CACHE&) = delete;

    // Entries for every photo of the station.
    void reset();
    // A fixed entry (not owned) appended; answers its index.
    int addFixed(PHOTO_IMAGE* photo);
    // Photo index with its use count raised; false outside the list, when
    // the station could not take it or for an emptied fixed entry.
    bool take(int index, PHOTO_IMAGE*& photo);
    // The count lowered; at 0 a station photo goes back. False for a photo
    // that is not lent out.
    bool release(int index);
    int count() const { return static_cast<int>(entries_.size()); }
    int uses(int index) const;

private:
    struct ENTRY {
        bool fixed = false;
        PHOTO_IMAGE* photo = nullptr;
        int uses = 0;
    };
    ZOOM_PHOTO_STATION* station_;
    std::vector<ENTRY> entries_;
};

// The cache's photos as the width measurer reads them: photo i taken
// from the cache, the one lent before released first. The cache is owned
// when said so.
class KAVEM_API ZOOM_CACHE_PHOTOS : public CACHED_PHOTO_STATION {
public:
    ZOOM_CACHE_PHOTOS(ZOOM_PHOTO_CACHE* cache, bool owned);
    ~ZOOM_CACHE_PHOTOS() override;
    int count() const override;
    const PHOTO_IMAGE* photo(int index) override;
    int taken() const override;
    // The photo lent last released.
    void giveBack();

private:
    ZOOM_PHOTO_CACHE* cache_;
    bool owned_;
    int lent_ = -1;
};

// The photo source of the zoom chains: its targets are one fixed entry
// over the source's own photo when the current-photo option is set, else
// image count motor targets (motor 1 at i x 360 / n degrees) whose photos
// the station takes when first asked; the width measurer reads them
// through the photo cache.
class KAVEM_API ZOOM_PHOTO_SOURCE : public PHOTO_SOURCE {
public:
    ~ZOOM_PHOTO_SOURCE() override;
    void rebuildTargets() override;
    // The measurer and the cache dropped, their photos with them.
    void dropPhotos();
    // Null before the first rebuild.
    ZOOM_PHOTO_CACHE* cache() { return cache_.get(); }

    INT_HOLDER useCurrentPhoto{0};
    PHOTO_IMAGE* currentPhoto = nullptr;  // the source's own photo (not owned)

private:
    std::unique_ptr<ZOOM_PHOTO_CACHE> cache_;
};

// One cylinder's line of the report.
struct ZOOM_REPORT_CYLINDER {
    double diameter = 0;
    bool used = false;
    double widthAtZero = 0;  // pixels at pixel offset 0
    double width = 0;        // pixels in the best round
};

struct ZOOM_REPORT {
    int used = 0;  // cylinders taking part
    int hour = 0, minute = 0, year = 0, month = 0, day = 0;
    bool found = false;
    double zoom = 0;
    double offset = 0;  // P0 + the change
    std::vector<ZOOM_REPORT_CYLINDER> cylinders;
};

// Appends the report's lines; false when a write failed.
KAVEM_API bool WriteZoomReport(FILE* file, const ZOOM_REPORT& report);
// The report file under the data folder: "ZoomCalibration.csv".
KAVEM_API std::string ZoomReportPath();

// The shared set step: with a result writes zoom value 0 = zoom, 7 = 0,
// 96 = its value (0 when unreadable) + the change, then applies the zoom
// settings. False without a zoom system.
KAVEM_API bool SetZoomResult(double zoom, double offsetChange);

// The zoom factor by gauges: up to three gauges (diameters 32-34, use
// checks in the page's own flags) at the rows of the frame record, the
// photo source's images measured. Leaving it forward with a result and
// the box checked sets the zoom. A change of the source's image count
// drops the series taken for the old count and refreshes the buttons.
class KAVEM_API ZOOM_GAUGE_PAGE : public WIZARD_PAGE {
public:
    explicit ZOOM_GAUGE_PAGE(TUNE_TASK_ITEM* taskEntry = nullptr);
    ~ZOOM_GAUGE_PAGE() override;

    void create(EDIT_PANEL* frame) override;
    const char* nextText() override;
    WIZARD_STEP* runStep() override;
    // A new run brings back the checked box that a run without a result
    // took away.
    int RunProcess() override;
    void run() override;
    // Without a result nothing is to be set: the box goes (it stood on the
    // failure row) and the button reads "Skip".
    void runEnded() override;
    bool boxChecked() const;

    // Measures the k rows of image index into out (value, weight pairs);
    // default: the photo source's measurer. For tests and other sources.
    typedef bool (*IMAGE_MEASURE_FN)(double* out, const double* rows, int count, int index, int level,
                                     void* data);
    IMAGE_MEASURE_FN measureImage = nullptr;
    void* measureData = nullptr;

    ZOOM_PHOTO_SOURCE source;
    // The scene-line steps' green frame and the yellow frame, whose rows
    // are the gauges' image rows.
    GREEN_FRAME_RECORD green;
    FRAME_RECORD frame;
    ZOOM_DOUBLE_VALUE diameters[ZOOM_GAUGE_COUNT];
    INT_HOLDER use[ZOOM_GAUGE_COUNT];
    std::atomic<int> found{0};
    double zoom = 0;
    double offsetChange = 0;
    int level = 0;
    double bestError = 0;
    int rounds = 0;
    CHECK_BOX* box = nullptr;

    // The gauges' mean widths over the images at the given rows with the
    // level correction; false when an image could not be measured for
    // every gauge or the run stopped.
    bool measureGauges(const double* rows, int count, int imageCount, int levelCorrection, double* widths);
};

// One cylinder of the cylinder calculation: its use flag and diameter,
// its row (pixels) and how its photos are measured.
struct ZOOM_CYLINDER {
    bool used = false;
    double diameter = 0;
    double row = 256;
    int photos = 0;
    bool incline = false;
};

// Measures the width of photo j of cylinder k at the row into value and
// weight; false when it could not.
typedef bool (*ZOOM_PHOTO_WIDTH_FN)(int cylinder, int photo, double row, bool incline, double* value,
                                    double* weight, void* data);

struct ZOOM_CYLINDER_SETUP {
    std::vector<ZOOM_CYLINDER> cylinders;
    bool byHandle = false;   // "Define pixel by handle"
    double handleOffset = 0;
    bool incline = false;    // "Consider cylinder incline"
    ZOOM_PHOTO_WIDTH_FN width = nullptr;
    void* data = nullptr;
    // The progress row (line 0) and the stop request.
    WIZARD_PAGE* page = nullptr;
    double (*clock)() = nullptr;  // seconds; null: the engine clock
};

struct ZOOM_CYLINDER_RESULT {
    int used = 0;
    bool found = false;
    double zoom = 0;
    double offsetChange = 0;
    double handleOffset = 0;  // the automatic calculation's P
    ZOOM_REPORT report;
};

// The cylinder calculation: the widths at the rows, the fit (through the
// origin at the handle's offset, else the rounds from offset 0), the
// report appended to reportFile (null: not written) and zoom value 96
// given back its value on every exit.
KAVEM_API bool CalculateZoomByCylinders(const ZOOM_CYLINDER_SETUP& setup, ZOOM_CYLINDER_RESULT& result,
                                        const char* reportFile);

// "Zoom calibration per %i (from %i) cylinder%s ..." and the other rows of
// the page: row 0 of the result.
KAVEM_API std::string ZoomCylinderResultRow(const ZOOM_CYLINDER_RESULT& result);

// The photo name of the kept calibration photos: folder + "/C%i/Photo_%04i.%s".
KAVEM_API std::string ZoomPhotoName(const std::string& folder, int cylinder, int number, bool bitmap);
// "Calibration/Zoom/%04i_%02i_%02i___%02i_%02i" for the local time t.
KAVEM_API std::string ZoomCalibrationFolder(long long t);
