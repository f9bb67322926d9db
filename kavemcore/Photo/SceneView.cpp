/*
 * Keeps the sizes, rectangles and zoom of a scene's view and checks a new set before it is used. A
 * VIEW_TRANSFORM stores whatever it is given; SCENE_VIEW::setViewTransform is where unusable sizes
 * and zooms are put back to the old values. The zoom of GetViewZoom and SetViewZoom is a separate
 * one, made from the view's scale and its lens.
 */
#include "Photo/SceneView.h"

#include <cmath>

VIEW_TRANSFORM::VIEW_TRANSFORM(const VIEW_TRANSFORM& other)
{
    copyFrom(other);
}

VIEW_TRANSFORM& VIEW_TRANSFORM::operator=(const VIEW_TRANSFORM& other)
{
    if (this != &other)
        copyFrom(other);
    return *this;
}

void VIEW_TRANSFORM::getSize(int* width, int* height) const
{
    *width = size_[0];
    *height = size_[1];
}

void VIEW_TRANSFORM::getPictureRect(int* x, int* y, int* width, int* height) const
{
    *x = picture_[0];
    *y = picture_[1];
    *width = picture_[2];
    *height = picture_[3];
}

void VIEW_TRANSFORM::getPictureSize(int* width, int* height) const
{
    *width = picture_[2];
    *height = picture_[3];
}

void VIEW_TRANSFORM::getCapture(int* x, int* y, int* width, int* height, int* mode) const
{
    *x = capture_[0];
    *y = capture_[1];
    *width = capture_[2];
    *height = capture_[3];
    *mode = capture_[4];
}

void VIEW_TRANSFORM::getCaptureSize(int* width, int* height) const
{
    *width = capture_[2];
    *height = capture_[3];
}

void VIEW_TRANSFORM::getZoom(double* zoom) const
{
    *zoom = zoom_;
}

void VIEW_TRANSFORM::setSize(int width, int height)
{
    size_[0] = width;
    size_[1] = height;
}

void VIEW_TRANSFORM::setPictureRect(int x, int y, int width, int height)
{
    picture_[0] = x;
    picture_[1] = y;
    picture_[2] = width;
    picture_[3] = height;
}

// Leaves the rectangle's position alone, so setViewTransform can restore a size and keep the new x
// and y.
void VIEW_TRANSFORM::setPictureSize(int width, int height)
{
    picture_[2] = width;
    picture_[3] = height;
}

void VIEW_TRANSFORM::setCapture(int x, int y, int width, int height, int mode)
{
    capture_[0] = x;
    capture_[1] = y;
    capture_[2] = width;
    capture_[3] = height;
    capture_[4] = mode;
}

void VIEW_TRANSFORM::setCaptureSize(int width, int height)
{
    capture_[2] = width;
    capture_[3] = height;
}

void VIEW_TRANSFORM::setZoom(double zoom)
{
    zoom_ = zoom;
}

// Copies group by group through the getters and setters; a field added to the class must be added
// here too, since the copy constructor and assignment both rely on it.
void VIEW_TRANSFORM::copyFrom(const VIEW_TRANSFORM& other)
{
    int a, b, c, d, e;
    other.getSize(&a, &b);
    setSize(a, b);
    other.getPictureRect(&a, &b, &c, &d);
    setPictureRect(a, b, c, d);
    other.getCapture(&a, &b, &c, &d, &e);
    setCapture(a, b, c, d, e);
    double z = 0;
    other.getZoom(&z);
    setZoom(z);
}

// Starts with a zoom and picture size that setViewTransform would accept, so there are valid
// values to fall back on.
SCENE_VIEW::SCENE_VIEW()
{
    transform.setZoom(1.0);
    transform.setPictureSize(1, 1);
}

// Copies everything first and then repairs. A negative capture size is undone by itself, while a
// bad picture size or zoom undoes both of these; the other new values stay. A result of 0
// therefore means no change of picture size or zoom, not that nothing was stored.
int SCENE_VIEW::setViewTransform(const VIEW_TRANSFORM& t)
{
    int oldCaptureW, oldCaptureH, oldW, oldH;
    double oldZoom;
    transform.getCaptureSize(&oldCaptureW, &oldCaptureH);
    transform.getPictureSize(&oldW, &oldH);
    transform.getZoom(&oldZoom);
    transform.copyFrom(t);
    int captureW, captureH, w, h;
    double zoom;
    transform.getCaptureSize(&captureW, &captureH);
    transform.getPictureSize(&w, &h);
    transform.getZoom(&zoom);
    if (captureW < 0 || captureH < 0)
        transform.setCaptureSize(oldCaptureW, oldCaptureH);
    // Written as a negation so that a zoom that is not a number is refused along with zero and
    // negative ones.
    if (w < 0 || h < 0 || !(zoom > 0)) {
        transform.setPictureSize(oldW, oldH);
        transform.setZoom(oldZoom);
        return 0;
    }
    return w != oldW || h != oldH || std::fabs(zoom - oldZoom) > 1e-6;
}

namespace {

// An index outside 0 to 6 uses the first lens. A table entry of 256 would give the factor 2.
double LensFactor(const SCENE_VIEW* view)
{
    const int i = view->lensIndex >= 0 && view->lensIndex < 7 ? view->lensIndex : 0;
    return 512.0 / SCENE_LENS_ZOOM[i];
}

}  // namespace

double GetViewZoom(const SCENE_VIEW* view)
{
    return view ? LensFactor(view) * view->scale : 0.0;
}

// The inverse of GetViewZoom for the same lens: with a factor of 2, a zoom of 3 is stored as scale
// 1.5. A later change of lensIndex changes the zoom, because only the scale is kept.
void SetViewZoom(SCENE_VIEW* view, double zoom)
{
    if (view)
        view->scale = zoom / LensFactor(view);
}
