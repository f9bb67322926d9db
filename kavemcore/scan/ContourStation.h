#pragma once
// The contour station: a worker thread that, asked with a list of motor
// targets, moves the motors there, takes a photo, traces the stone's
// contour inside the photo frame and links it to its camera placement.
// Also the comparison of two contours of the stone on the holder.

#include "KavemApi.h"
#include "Device/MotorTargets.h"
#include "devoru/Devoru.h"

class CONTOUR;
class OBJECT;
class PhotoDevice;

enum : int {
    CONTOUR_STATION_IDLE = 0,       // nothing asked yet, or the result taken
    CONTOUR_STATION_BUSY = 1,       // a request is being served
    CONTOUR_STATION_DELIVERED = 2,  // the last request's answer is there
    CONTOUR_STATION_STOPPED = 3,
};

class KAVEM_API CONTOUR_STATION {
public:
    // Queues the request (the targets are copied; option is kept with it);
    // false while one is being served or after the stop.
    virtual bool request(const MotorTarget* targets, int count, int option) = 0;
    virtual int state() = 0;
    // Waits up to milliseconds of the engine clock (-1: without limit) for
    // the request being served; true when nothing is being served.
    virtual bool wait(int milliseconds) = 0;
    // The last request's contour, handed to the caller, or null (none yet,
    // already taken, or the move, the photo or the trace failed).
    virtual CONTOUR* result() = 0;
    // Ends the thread once the request being served is done and deletes
    // the station with any contour not taken.
    virtual void stopAndRelease() = 0;

protected:
    virtual ~CONTOUR_STATION() = default;
};

// The camera a station takes its photos with: the photo device (null: the
// current one) and the contour level.
struct STATION_CAMERA {
    PhotoDevice* device = nullptr;
    int level = 100;
};
// Answers the marking panel's camera; false without a marking panel. Main
// thread. Installed by the marking panel's area.
typedef bool (*STATION_CAMERA_HOOK)(STATION_CAMERA* camera);
// Installs the hook (null: none); answers the previous one.
KAVEM_API STATION_CAMERA_HOOK SetStationCameraHook(STATION_CAMERA_HOOK hook);
// The hook's answer; false without the hook. Main thread.
KAVEM_API bool GetStationCamera(STATION_CAMERA* camera);

// A started station for the marking panel's camera; null without a
// marking panel. mode is kept for the requests. Main thread: the camera
// placement, zoom factor and photo frame are read here.
KAVEM_API CONTOUR_STATION* MakeContourStation(unsigned char mode);
// A started station of its own over the photo device (null: the current
// one).
KAVEM_API CONTOUR_STATION* MakeIndependentContourStation(int level = 100, PhotoDevice* device = nullptr);

class PHOTO_IMAGE;

// A photo station over a list of requests (motor targets per photo) that
// keeps what it delivers: photo i is taken (the motors moved, a photo
// taken) the first time it is asked for, and the kept photo is answered
// afterwards. Any one thread at a time.
class KAVEM_API CACHED_PHOTO_STATION {
public:
    virtual ~CACHED_PHOTO_STATION() = default;
    virtual int count() const = 0;
    // Photo i, owned by the station; null outside the list or when the
    // move or the photo failed (asked again next time).
    virtual const PHOTO_IMAGE* photo(int index) = 0;
    // How many photos the camera took for the list.
    virtual int taken() const = 0;
};
// The station over the requests (copied), taking its photos with the
// photo device (null: the current one).
KAVEM_API CACHED_PHOTO_STATION* MakeCachedPhotoStation(const MotorTargetList* requests, int count,
                                                       PhotoDevice* device = nullptr);

class DISTORTION_MAP;
// The correction of the columns found: offsetX added, then (x, row)
// through the map when there is one.
struct BAND_EDGE_CORRECTION {
    double offsetX = 0;
    DISTORTION_MAP* map = nullptr;
};

// The width of the stone across photo rows: for a row, the 21 rows
// round(row) - 10 ... round(row) + 10 on which the contour has points give
// their leftmost and rightmost columns (refined points, rows rounded;
// corrected when a correction is given); the 70 % of them whose widths lie
// nearest the mean width are kept. Answers the kept mean left and right
// columns and the kept count (0, 0, 0 for a row without points). With
// axisCos, the cosine of the stone's incline from the photo's vertical
// there: |y| of the direction of the line through the kept rows' middles
// (1 when no line fits them).
KAVEM_API int ContourBandEdges(const CONTOUR* contour, double row, double* left, double* right,
                               const BAND_EDGE_CORRECTION* correction = nullptr, double* axisCos = nullptr);

// The photo station's width measurer over a cached photo station (it owns
// it) and the photo frame. The photos are traced at the level plus the
// level correction; each traced photo and its contour go to the display
// (may be null) with its owner.
class CONTOUR_CAPTURE;
typedef void (*WIDTH_MEASURER_DISPLAY)(void* owner, const PHOTO_IMAGE* photo, const CONTOUR* contour);
class KAVEM_API PHOTO_WIDTH_MEASURER {
public:
    PHOTO_WIDTH_MEASURER(CACHED_PHOTO_STATION* cache, int level, WIDTH_MEASURER_DISPLAY display = nullptr,
                         void* owner = nullptr);
    ~PHOTO_WIDTH_MEASURER();
    PHOTO_WIDTH_MEASURER(const PHOTO_WIDTH_MEASURER&) = delete;
    PHOTO_WIDTH_MEASURER& operator=(const PHOTO_WIDTH_MEASURER&) = delete;

    // Kept for the following measurements.
    void setLevelCorrection(int correction);
    // For each of the count rows of photo index, out[2k] the mean width
    // and out[2k + 1] its weight (the kept count, 0 for a row without
    // contour); non-zero on success, 0 for an index outside the list or a
    // photo that could not be taken or traced. With incline non-zero each
    // width is taken across the stone's axis where it leans: the width
    // along the row times the cosine of the incline (ContourBandEdges).
    // The last argument is 0.
    int measure(double* out, const double* rows, int count, int index, int incline, int);
    // Deletes the measurer with its cache.
    void destroy() { delete this; }

private:
    // The measurement is the contour capture's, uncorrected.
    CONTOUR_CAPTURE* capture_;
};

// The camera placement of a photo taken with the motors at the targets
// (missing motors read from the engine): camera ∘ stone⁻¹ ∘ camera⁻¹,
// flags with bit 0, its scale 1 / zoom (1 for a zoom that is not positive).
KAVEM_API BASIS ContourStationPlacement(const BASIS& camera, const MotorTarget* targets, int count, double zoom);

// A contour of the stone on the holder as the motors stand, taken through
// the marking panel's camera; null without a panel, or when no contour
// could be made within a minute of the engine clock.
KAVEM_API CONTOUR* StoneOffsetContourTool(OBJECT* markingPanel);
// The tool's contour with a station made for it (on the main thread): a
// contour as the motors stand, within a minute of the engine clock; the
// station is stopped and released. Null for a null station. Any thread.
KAVEM_API CONTOUR* TakeStationContour(CONTOUR_STATION* station);

// The shift of the stone between two contours of the same view (out, mm,
// may be null): 1 acceptable, 2 small (beyond 0.25 x scale + 0.0015 mm
// with the default stone offset limits), 3 large (beyond 0.5 x scale +
// 0.005 mm), 0 when a contour is missing or has no area.
KAVEM_API int CompareContours(double* shift, const CONTOUR* before, const CONTOUR* after);
