#pragma once
// The tuning run's photo-series tasks: each turns a motor through a list of
// angles with a photo taker, keeps the photo contours, evaluates them and
// writes its results through the pointers given at construction; and the
// zoom formulas, the line fit and the window search they share.
//
// A task is stepped by the run's task queue (one thread at a time); the run
// owns it and deletes it once it answered done. The run's options outlive
// its tasks.

#include "KavemApi.h"
#include "mainlib/Task.h"
#include "ui/station/TunePhotos.h"

#include <vector>

class CALLBACK_LIST;
class CONTOUR;
class CONTOUR_MODEL_BUILDER;
class POLYHEDRON;

// ---- Calculations -----------------------------------------------------------------------------

// Zoom values 32, 33 and 34 ("Vert Gauge 1" to "Vert Gauge 3", mm) of the
// panel's zoom system; false without it or when a value is missing.
KAVEM_API bool ReadGaugeWidths(CALLBACK_LIST* panelZoom, double widths[3]);
// Pixels per millimetre a and offset b from the pixel widths right - left
// of the three gauges: "Old", a three-gauge (or, with the second gauge 0,
// two-gauge) fit, printed; "New", the means over the gauges of at least
// 1e-6 mm of D / d and D - a d (0 and 0 when none is). False unless n is 3
// and the gauge widths can be read.
KAVEM_API bool DistForZoom(double* a, double* b, CALLBACK_LIST* panelZoom, const double left[3],
                           const double right[3], int n);
KAVEM_API bool ZoomFromGaugesAverage(double* a, double* b, CALLBACK_LIST* panelZoom, const double left[3],
                                     const double right[3], int n);
// Least squares y = slope x + offset; with |n sum x^2 - (sum x)^2| < 1e-6
// the offset is 0 and the slope sum y / sum x (0 when |sum x| <= 1e-6).
// False only for n <= 0.
KAVEM_API bool FitLine(double* slope, double* offset, const double* x, const double* y, int n);
// Records of six doubles, an angle and five values: the angle of the record
// whose sum of values, with both neighbours' (the ends repeated), is the
// largest, a later record winning a tie; 0 for no records.
KAVEM_API double BestWindowAngle(const double* records, int n);

// ---- Edge lines -------------------------------------------------------------------------------

// A photo contour's capture size (512 when its resolution is unknown) and
// resolution scale (1.0 when unknown).
KAVEM_API void TunePhotoSize(const CONTOUR* photo, int* size, double* scale);
// The yellow frame's first and last line of a photo of that size and
// scale: rows from its top and bottom, or with columns from its left and
// right (the inset times the scale, the last from size - 1), truncated.
KAVEM_API void TuneFrameLines(const TUNE_RUN_OPTIONS& run, bool columns, int size, double scale, int* first,
                              int* last);

// Three bands of lines two pixels apart (five with only5, else nine)
// centred on the first line, the middle and the last line.
struct KAVEM_API TUNE_BANDS {
    TUNE_BANDS(int first, int last, bool only5);
    int line(int band, int k) const { return start[band] + 2 * k; }
    int centre(int band) const { return start[band] + lines - 1; }

    int lines;
    int start[3];
};

// ---- Tasks -------------------------------------------------------------------------------------

// The common part: the state (1 at start), the run's options and the
// photos.
class KAVEM_API TUNE_SERIES_TASK : public TASK {
public:
    explicit TUNE_SERIES_TASK(const TUNE_RUN_OPTIONS* run);
    // Releases a taker still held.
    ~TUNE_SERIES_TASK() override;

    // The photos, in the order taken (a task's own rule says which).
    const std::vector<CONTOUR*>& photos() const { return photos_; }
    int state = 1;

protected:
    // One step of the series of angles_ (radians): an ask, or an answer
    // handed to onPhoto (index, status, photo: null unless taken or
    // existing). True once every angle was answered.
    bool takeSeries();
    virtual void onPhoto(int index, int status, CONTOUR* photo) = 0;
    // The taker of photo index: the task's own.
    virtual TUNE_PHOTO_TAKER* takerFor(int index) { return (void)index, taker_; }
    // Deletes every photo kept (with their dependants, on the main thread)
    // and empties the list.
    void deletePhotos();
    // The same when the run removes its series' photos.
    void finishPhotos();
    static void release(TUNE_PHOTO_TAKER*& taker);

    const TUNE_RUN_OPTIONS* run_;
    std::vector<CONTOUR*> photos_;
    TUNE_PHOTO_TAKER* taker_ = nullptr;
    std::vector<double> angles_;
    int next_ = 0;

private:
    bool waiting_ = false;  // an ask is out
    bool refused_ = false;  // the last ask was refused
};

// Photos at start + i x step degrees (i = 0 .. count - 1) from the motor's
// position at construction; one entry per index, null where the photo
// failed. Then the motor goes back to that position (queued). Deleting the
// task deletes its photos.
class KAVEM_API ANGLE_SERIES_TASK : public TUNE_SERIES_TASK {
public:
    // kind: the motor, 1 or 2.
    ANGLE_SERIES_TASK(const TUNE_RUN_OPTIONS* run, int kind, double start, double step, int count);
    ~ANGLE_SERIES_TASK() override;

    int step() override;
    const char* name() override { return "Angle series"; }

    // The angle of index i, degrees.
    double angleOf(int i) const { return start_ + i * step_; }
    int count() const { return count_; }

private:
    void onPhoto(int index, int status, CONTOUR* photo) override;

    int motor_;
    double start_, step_;
    int count_;
    double saved_ = 0;
    bool savedKnown_ = false;
};

// The zoom factor and offset at a level from the gauge widths: photos on
// motor 1 at i x 360 / imagesNumber degrees and once more at 0; the left
// and right edges of three bands of rows of the yellow frame; method 0
// "Old" (DistForZoom) or 1 "New" (ZoomFromGaugesAverage). outZoom = a /
// (scale x 2.56), or -1 when the formula fails; outOffset = b. The last
// four outputs (band centre rows, mean left and right edges of the three
// bands, the resolution scale) may be null.
class KAVEM_API ZOOM_LEVEL_TASK : public TUNE_SERIES_TASK {
public:
    ZOOM_LEVEL_TASK(int method, double* outZoom, double* outOffset, const TUNE_RUN_OPTIONS* run, int level,
                    int* outRows = nullptr, double* outLeft = nullptr, double* outRight = nullptr,
                    double* outScale = nullptr);
    ~ZOOM_LEVEL_TASK() override;

    int step() override;
    const char* name() override { return "Zoom level"; }

private:
    void onPhoto(int index, int status, CONTOUR* photo) override;
    void evaluate();

    int method_;
    double* outZoom_;
    double* outOffset_;
    int level_;
    int* outRows_;
    double* outLeft_;
    double* outRight_;
    double* outScale_;
    CONTOUR* last_ = nullptr;  // the final photo
};

// The horizontal flip error and magnifier: two half-series of motor 2 ten
// degrees wide, from 180 (or -180, within the motor's range) and from 0,
// and a final photo at 0; the top and bottom edges of three bands of
// columns. outError = scale x 255.5 - the mean edge row; bit 0 of
// outNotFound when no edge was found; outMagnifier = a / (scale x 2.56) of
// ZoomFromGaugesAverage over the band heights, else 0.
class KAVEM_API HORIZONTAL_FLIP_TASK : public TUNE_SERIES_TASK {
public:
    HORIZONTAL_FLIP_TASK(double* outError, double* outMagnifier, const TUNE_RUN_OPTIONS* run, int* outNotFound);
    ~HORIZONTAL_FLIP_TASK() override;

    int step() override;
    const char* name() override { return "Horizontal flip"; }

    // The first half-series' start, degrees.
    double firstStart() const { return firstStart_; }

private:
    TUNE_PHOTO_TAKER* takerFor(int index) override;
    void onPhoto(int index, int status, CONTOUR* photo) override;
    void evaluate();

    double* outError_;
    double* outMagnifier_;
    int* outNotFound_;
    TUNE_PHOTO_TAKER* second_ = nullptr;
    double firstStart_ = 180;
    int n_ = 1;
    double step_ = 10;
    CONTOUR* last_ = nullptr;  // the final photo
    int lastStatus_ = TUNE_PHOTO_FAILED;
};

// A model of the holder from a series on motor 1 from 190 degrees down to
// 0 (the panel's imagesNumber, 20 without, x 1.05, at least 2 photos),
// built from the photos by the contour model builder; each model it
// reports replaces the one in outModel (outModel's earlier model is the
// caller's; those this task stored before are deleted).
class KAVEM_API HOLDER_IMAGES_TASK : public TUNE_SERIES_TASK {
public:
    HOLDER_IMAGES_TASK(POLYHEDRON** outModel, const TUNE_RUN_OPTIONS* run);
    ~HOLDER_IMAGES_TASK() override;

    int step() override;
    const char* name() override { return "Holder images"; }

    int count() const { return n_; }
    double angleStep() const { return step_; }

private:
    void onPhoto(int index, int status, CONTOUR* photo) override;
    static int Deliver(void* context, POLYHEDRON* model, int index);

    POLYHEDRON** outModel_;
    POLYHEDRON* stored_ = nullptr;
    CONTOUR_MODEL_BUILDER* builder_ = nullptr;
    int n_ = 2;
    double step_ = 190;
    double eps_ = 0.5;
};
