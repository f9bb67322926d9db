/*
 * Moves numbers between the wizard's records and their stores. The zoom-backed records read and
 * write through a ZOOM_REFERENCE at each call and keep no copy, while the frame and holder-line
 * records take a snapshot of the photo frame settings at construction and are plain memory
 * afterwards. A failed zoom read turns into a fixed default, so callers of get cannot tell it from
 * a stored value.
 */
#include "ui/station/TuneRecords.h"

#include "Photo/PhotoFrameSettings.h"
#include "Photo/ZoomSystem.h"
#include "document/PropertySet.h"

namespace {

enum : int {
    GREEN_LEFT = 24,
    GREEN_RIGHT = 25,
    GREEN_TOP = 26,
    GREEN_BOTTOM = 27,
};

constexpr double kUnreadInset = 5.0;  // pixels

}  // namespace

ZOOM_REFERENCE::ZOOM_REFERENCE() : zoom(AcquireZoomSystem()) {}

ZOOM_REFERENCE::~ZOOM_REFERENCE()
{
    if (zoom)
        zoom->release();
}

void ZOOM_REFERENCE::bind(COUNTED_CALLBACK_LIST* z)
{
    // The new reference is taken before the old one is given back: when z is the system already
    // held, releasing first could drop its last reference.
    if (z)
        z->addRef();
    if (zoom)
        zoom->release();
    zoom = z;
}

int ZOOM_REFERENCE::read(int id, int type, void* out) const
{
    return zoom ? zoom->getValue(id, type, out) : 1;
}

int ZOOM_REFERENCE::write(int id, int type, const void* in) const
{
    return zoom ? zoom->setValue(id, type, in) : 1;
}

void GREEN_FRAME_RECORD::set(double left, double top, double right, double bottom)
{
    // Right and bottom are stored as distances from the far edge: left 0.1 and right 0.9 both
    // become 51.2 pixels. The ids travel as doubles, which hold such small integers exactly.
    const double values[4][2] = {
        {GREEN_LEFT, left * 512}, {GREEN_TOP, top * 512}, {GREEN_RIGHT, (1 - right) * 512}, {GREEN_BOTTOM, (1 - bottom) * 512}};
    for (const auto& v : values)
        zoom.write(static_cast<int>(v[0]), PROPERTY_DOUBLE, &v[1]);
}

void GREEN_FRAME_RECORD::get(double* left, double* top, double* right, double* bottom)
{
    const auto inset = [this](int id) {
        double v = kUnreadInset;
        // The default is set again because a refused read may have touched v. It makes left 5 /
        // 512, about 0.0098, and right about 0.9902.
        if (zoom.read(id, PROPERTY_DOUBLE, &v) != 0)
            v = kUnreadInset;
        return v / 512;
    };
    *left = inset(GREEN_LEFT);
    *top = inset(GREEN_TOP);
    *right = 1 - inset(GREEN_RIGHT);
    *bottom = 1 - inset(GREEN_BOTTOM);
}

HOLDER_LINE_RECORD::HOLDER_LINE_RECORD() : value(0.95)
{
    PhotoFrameSettingsRef settings;
    if (settings.attach())
        value = settings.getFrame3().bottom;
}

FRAME_RECORD::FRAME_RECORD(int kind) : left(0.45), top(0.45), right(0.55), bottom(0.55)
{
    // Within a constructor this calls FRAME_RECORD's own set, even when a derived class overrides
    // it.
    if (kind == FRAME_RECORD_WIDE) {
        set(0.01, 0.1, 0.99, 0.99);
        return;
    }
    PhotoFrameSettingsRef settings;
    if (settings.attach()) {
        const PHOTO_FRAME& f = settings.getFrame2();
        set(f.left, f.top, f.right, f.bottom);
    }
}

void FRAME_RECORD::set(double l, double t, double r, double b)
{
    left = l;
    top = t;
    right = r;
    bottom = b;
}

void FRAME_RECORD::get(double* l, double* t, double* r, double* b)
{
    *l = left;
    *t = top;
    *r = right;
    *b = bottom;
}

void ZOOM_DOUBLE_VALUE::set(double value)
{
    zoom.write(id, PROPERTY_DOUBLE, &value);
}

double ZOOM_DOUBLE_VALUE::get()
{
    double v = 0;
    return zoom.read(id, PROPERTY_DOUBLE, &v) == 0 ? v : 0;
}

void ZOOM_DOUBLE_VALUE::bind(COUNTED_CALLBACK_LIST* zoomSystem, int valueId)
{
    zoom.bind(zoomSystem);
    id = valueId;
}

void ZOOM_INT_VALUE::set(int value)
{
    zoom.write(id, PROPERTY_INT, &value);
}

int ZOOM_INT_VALUE::get()
{
    int v = 0;
    return zoom.read(id, PROPERTY_INT, &v) == 0 ? v : 0;
}

void ZOOM_INT_VALUE::bind(COUNTED_CALLBACK_LIST* zoomSystem, int valueId)
{
    zoom.bind(zoomSystem);
    id = valueId;
}

void PLANE_RESULT_RECORD::setPlane(const double n[3], double d)
{
    for (int i = 0; i < 3; ++i)
        normal[i] = n[i];
    distance = d;
    update(PLANE_NORMAL_SET | PLANE_DISTANCE_SET, 0);
}

void PLANE_RESULT_RECORD::setNormal(const double n[3])
{
    for (int i = 0; i < 3; ++i)
        normal[i] = n[i];
    update(PLANE_NORMAL_SET, 0);
}

void PLANE_RESULT_RECORD::setDistance(double d)
{
    distance = d;
    update(PLANE_DISTANCE_SET, 0);
}

void PLANE_RESULT_RECORD::getPlane(double n[3], double* d) const
{
    for (int i = 0; i < 3; ++i)
        n[i] = normal[i];
    *d = distance;
}

int PLANE_RESULT_RECORD::update(int set, int clear)
{
    // Clearing comes last, so a bit in both masks ends up cleared: flags 1 with set 2 and clear 1
    // gives 2.
    flags = (flags | set) & ~clear;
    return flags;
}
