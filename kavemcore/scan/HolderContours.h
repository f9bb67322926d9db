#pragma once
// What the photo step asks of the scan after its sweeps: the contour
// request of the contour filter, the filter that splits a scan's contours
// by the holder plane, and the offset of the stone between two contours
// of the same view.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "scan/ContourRing.h"

class CONTOUR;
class OBJECT;
class OBJECT_REF;
class PtrArray;

// Where the contour filter puts the images it keeps aside.
class KAVEM_API CONTOUR_IMAGE_SINK {
public:
    virtual ~CONTOUR_IMAGE_SINK() = default;
    virtual void addImage(CONTOUR* contour, OBJECT* frame) = 0;
};

// The scan's settings for the contour filter; deleted by its owner.
struct KAVEM_API CONTOUR_REQUEST {
    OBJECT* background = nullptr;  // the background image, not owned
    int contourLevel = 0;
    CONTOUR_IMAGE_SINK* images = nullptr;  // not owned; may be null
    double scale = 1.0;
};

// A request over the background image (may be null), the contour level
// and the image sink; null for a contour level outside 0..255.
KAVEM_API CONTOUR_REQUEST* MakeContourRequest(OBJECT* background, int contourLevel, CONTOUR_IMAGE_SINK* images,
                                              double scale);

// The contour filter: with the station's filter on and at least 50
// contours it would split the contours by the holder plane; it is off
// here, so every contour of in goes to first in order and none to second.
// fraction and option are the filter's (0.3, and bit 12 of the photo
// flags). False for a null list or request.
KAVEM_API bool FilterHolderContours(const PtrArray* in, CONTOUR_REQUEST* request, double fraction, int option,
                                    PtrArray* first, PtrArray* second);

// The shift of the stone between two contours of the same view, in the
// holder plane: the distance of the contours' centroids along the holder
// plane's trace in the photo (the plane's normal (nx, ny, nz) shows as
// (nx, -nz) in photo x and y), in mm (pixels times the finish contour's
// millimetres per pixel, ContourScale times 256 over its half size and
// zoom). False, offset untouched, when either contour has no area.
KAVEM_API bool MeasureStoneOffset(const CONTOUR* start, const CONTOUR* finish, const PLANE& holderPlane,
                                  double* offset);

// The stone offset check of d (mm) against the "Stone offset" limits at
// scale s: 0 "stoneOffset", 1 "stoneOffsetWarning", 2 "stoneOffsetError".
KAVEM_API int ClassifyStoneOffset(double d, double s, const double limits[4]);

// The station's contour request bound to a panel: asked for a view angle
// (radians), it turns the holder there (motor 1, waiting for the move),
// takes a photo with the current camera and has the panel trace the
// photo's silhouette (the tracer the panel's area installs). The contour
// is null once the panel is gone, without a tracer, or when the turn or
// the photo fails; done is set in every case. Any thread: the work runs
// on the main thread. Deleted by its owner on the main thread.
class KAVEM_API PANEL_CONTOUR_REQUEST : public CONTOUR_REQUESTER {
public:
    PANEL_CONTOUR_REQUEST(OBJECT* panel, int first, int second);
    ~PANEL_CONTOUR_REQUEST() override;
    PANEL_CONTOUR_REQUEST(const PANEL_CONTOUR_REQUEST&) = delete;
    PANEL_CONTOUR_REQUEST& operator=(const PANEL_CONTOUR_REQUEST&) = delete;

    void request(CONTOUR** result, int* done, double angle) override;
    // Main thread: the panel, or null once it is gone.
    OBJECT* panel() const;
    // The two numbers the request was made with, kept as given.
    int first;
    int second;

private:
    OBJECT_REF* panel_;
};

// Traces the photo (a PHOTO_IMAGE) as the panel's contour settings say;
// null when it cannot. Main thread.
typedef CONTOUR* (*PANEL_CONTOUR_TRACER)(OBJECT* panel, OBJECT* photo);
// Installs the tracer (null: none); answers the previous one.
KAVEM_API PANEL_CONTOUR_TRACER SetPanelContourTracer(PANEL_CONTOUR_TRACER tracer);
