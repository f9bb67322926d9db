/*
 * Measures how far a contour's centroid moved between two contours, grades such a shift, and
 * fetches a fresh contour of a panel at a given angle. PANEL_CONTOUR_REQUEST::request passes a
 * record on its own stack to HolderContoursTake on the main thread, which turns, photographs and
 * traces, and the contour comes back in that record. The tracer is one global shared by all
 * requests, so SetPanelContourTracer has to come before the first useful request.
 */
#include "scan/HolderContours.h"

#include "Device/EngineDevice.h"
#include "Photo/PHOTO/Photo.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "Photo/PhotoImage.h"
#include "document/Contour.h"
#include "glue_vc/HookTable.h"
#include "glue_vc/PtrArray.h"
#include "mainlib/MainThreadCalls.h"

#include <cmath>
#include <memory>

CONTOUR_REQUEST* MakeContourRequest(OBJECT* background, int contourLevel, CONTOUR_IMAGE_SINK* images, double scale)
{
    if (contourLevel < 0 || contourLevel > 255)
        return nullptr;
    auto* request = new CONTOUR_REQUEST;
    request->background = background;
    request->contourLevel = contourLevel;
    request->images = images;
    request->scale = scale;
    return request;
}

bool FilterHolderContours(const PtrArray* in, CONTOUR_REQUEST* request, double, int, PtrArray* first,
                          PtrArray* second)
{
    if (!in || !request || !first || !second)
        return false;
    // Only the pointers are passed on, and first keeps whatever it already held.
    for (int i = 0; i < in->getCount(); ++i)
        first->add(in->get(i));
    return true;
}

namespace {

bool HolderContoursCentre(const CONTOUR* contour, double& x, double& y)
{
    if (!contour || contour->points.size() < 3)
        return false;
    const PIXEL_CONTOUR view = contour->view();
    double area = 0;
    PIXEL_CONTOUR::areaAndCentroid(area, x, y, &view);
    // The sign of the area is ignored. With an area near zero the centroid is meaningless, so x
    // and y must not be used after false.
    return std::fabs(area) > 1e-9;
}

}  // namespace

bool MeasureStoneOffset(const CONTOUR* start, const CONTOUR* finish, const PLANE& holderPlane, double* offset)
{
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!offset || !HolderContoursCentre(start, x0, y0) || !HolderContoursCentre(finish, x1, y1))
        return false;
    // The plane's trace in the photo runs across its normal's image.
    double tx = holderPlane.normal.z, ty = holderPlane.normal.x;
    // A normal of (0, 0, 1) gives the direction (1, 0), and (1, 0, 0) gives (0, 1). With x and z
    // both near zero there is no direction to normalise, and photo x is taken instead.
    const double length = std::hypot(tx, ty);
    if (length < 1e-9) {
        tx = 1;
        ty = 0;
    } else {
        tx /= length;
        ty /= length;
    }
    const double pixels = finish->halfSize * finish->zoom;
    // With a half size of 128 and a zoom of 1 this is twice ContourScale. The test avoids a
    // division by zero.
    const double perPixel = std::fabs(pixels) > 1e-6 ? ContourScale(finish) * 256 / pixels : ContourScale(finish);
    *offset = ((x1 - x0) * tx + (y1 - y0) * ty) * perPixel;
    return true;
}

int ClassifyStoneOffset(double d, double s, const double limits[4])
{
    // The limits are pairs of a constant and a factor of s. With {0.2, 0.1, 0.1, 0.05} and s = 1
    // the bounds are 0.3 and 0.15, so d = 0.2 gives 1. A d equal to a bound stays in the lower
    // class.
    if (d > s * limits[1] + limits[0])
        return 2;
    if (d > s * limits[3] + limits[2])
        return 1;
    return 0;
}

// ---- The contour request bound to a panel ------------------------------------------------

namespace {

PANEL_CONTOUR_TRACER gHolderContoursTracer = nullptr;
const HookEntry kHookPanelContourTracer("PanelContourTracer", [] { return gHolderContoursTracer != nullptr; });

struct HOLDER_CONTOURS_CALL {
    const PANEL_CONTOUR_REQUEST* request;
    double angle;
    CONTOUR* contour;
};

void HolderContoursTake(void* argument)
{
    auto* call = static_cast<HOLDER_CONTOURS_CALL*>(argument);
    // Looked up here and not in request, because the panel may go before the main thread gets to
    // this call.
    OBJECT* panel = call->request->panel();
    if (!panel || !gHolderContoursTracer)
        return;
    const ENGINE_ITEM target{1, call->angle * 57.29577951308232};
    if (!EngineMove(&target, 1, true, nullptr, nullptr, nullptr))
        return;
    auto photo = std::make_unique<PHOTO_IMAGE>();
    if (!photo->resize(PHOTO_SIDE, PHOTO_SIDE) || TakePhoto(photo.get(), nullptr, 1) != PHOTO_TAKEN)
        return;
    call->contour = gHolderContoursTracer(panel, photo.get());
}

}  // namespace

PANEL_CONTOUR_REQUEST::PANEL_CONTOUR_REQUEST(OBJECT* panel, int first, int second)
    : first(first), second(second), panel_(new OBJECT_REF(panel))
{
}

PANEL_CONTOUR_REQUEST::~PANEL_CONTOUR_REQUEST()
{
    delete panel_;
}

OBJECT* PANEL_CONTOUR_REQUEST::panel() const
{
    return panel_->get();
}

void PANEL_CONTOUR_REQUEST::request(CONTOUR** result, int* done, double angle)
{
    HOLDER_CONTOURS_CALL call{this, angle, nullptr};
    if (std::isfinite(angle))
        RunOnMainThread(&HolderContoursTake, &call);
    // Without a result pointer nobody would own the contour, so it is deleted here.
    if (result)
        *result = call.contour;
    else
        delete call.contour;
    if (done)
        *done = 1;
}

PANEL_CONTOUR_TRACER SetPanelContourTracer(PANEL_CONTOUR_TRACER tracer)
{
    PANEL_CONTOUR_TRACER old = gHolderContoursTracer;
    gHolderContoursTracer = tracer;
    return old;
}
