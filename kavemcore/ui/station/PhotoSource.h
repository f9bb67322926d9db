#pragma once
// The photo source of the zoom and rotation procedures: the motor targets
// of a series of photos in equal steps of a turn, the width measurer over
// them, and the preview of a photo or contour in the current scene; with
// the small routines the tuning procedures share.

#include "KavemApi.h"
#include "Device/MotorTargets.h"
#include "mainlib/Object.h"
#include "ui/station/TuneRecords.h"

#include <atomic>
#include <memory>
#include <vector>

class CONTOUR;
class PHOTO_IMAGE;
class PHOTO_WIDTH_MEASURER;

class KAVEM_API PHOTO_SOURCE {
public:
    PHOTO_SOURCE();
    // Drops the previews still posted; the measurer goes.
    virtual ~PHOTO_SOURCE();

    // The preview on the main thread when both options are on (photo)
    // or the one option is on; posted from a worker and never waited for.
    virtual void preview(const PHOTO_IMAGE* photo, const CONTOUR* contour);
    virtual void previewPhoto(const PHOTO_IMAGE* photo);
    virtual void previewContour(const CONTOUR* contour);
    // n = image count targets {motor 1, i x 360 / n}; none for n <= 0. The
    // measurer is made anew over them.
    virtual void rebuildTargets();

    // A change tells the source's owner (setOwner).
    NOTIFYING_INT_HOLDER imageCount{20};
    std::vector<MotorTarget> targets;
    PHOTO_WIDTH_MEASURER* measurer = nullptr;
    INT_VALUE* previewPhotoOption = nullptr;
    INT_VALUE* previewContourOption = nullptr;
    OBJECT_REF previewRef;

private:
    void post(const PHOTO_IMAGE* photo, const CONTOUR* contour);
    std::shared_ptr<std::atomic<bool>> alive_;
};

// n targets {motor 1, i x 360 / n} appended to targets (none for n <= 0),
// and one motor request for each.
KAVEM_API std::vector<MotorTargetList> EvenTurnRequests(int n, std::vector<MotorTarget>& targets);

// Main thread: the photo's pixels into the scene's photo, the old preview
// deleted, a clone of the contour named "Preview" shown in its place.
// Nothing without a current scene.
KAVEM_API void PhotoPreview(const PHOTO_IMAGE* photo, const CONTOUR* contour, OBJECT_REF* reference);
// A copy of the contour with a copy of its linked placement; null for null.
KAVEM_API CONTOUR* CloneContour(const CONTOUR* contour);
// The image column (times the contour's pixel size) of the rotation axis at
// the relative row of the contour's photo; 0 without a contour or placement.
KAVEM_API double AxisColumnAtRow(const CONTOUR* contour, double row);
// ForEachScenePanel's visitor that keeps the first panel in out.
KAVEM_API int FirstObjectCallback(OBJECT* panel, void* out);
