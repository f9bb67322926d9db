#pragma once
// The scene view record of a 3-D scene window: its photo source, lens,
// scale, flags, update flags, camera basis and the view transformation
// that lays the scene picture out.
//
// Main thread only.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "document/ObjectNames.h"

#include <cstdint>

class OBJECT;

// How a scene view lays out its picture: a size pair kept and copied, the
// picture rectangle (centre in scene coordinates, size in picture
// pixels), the capture (photo centre, size and mode) and the zoom (screen
// pixels per picture pixel). Default: every field 0.
class KAVEM_API VIEW_TRANSFORM {
public:
    VIEW_TRANSFORM() = default;
    VIEW_TRANSFORM(const VIEW_TRANSFORM& other);
    VIEW_TRANSFORM& operator=(const VIEW_TRANSFORM& other);
    virtual ~VIEW_TRANSFORM() = default;

    virtual void getSize(int* width, int* height) const;
    virtual void getPictureRect(int* x, int* y, int* width, int* height) const;
    virtual void getPictureSize(int* width, int* height) const;
    virtual void getCapture(int* x, int* y, int* width, int* height, int* mode) const;
    virtual void getCaptureSize(int* width, int* height) const;
    virtual void getZoom(double* zoom) const;
    virtual void setSize(int width, int height);
    virtual void setPictureRect(int x, int y, int width, int height);
    virtual void setPictureSize(int width, int height);
    virtual void setCapture(int x, int y, int width, int height, int mode);
    virtual void setCaptureSize(int width, int height);
    virtual void setZoom(double zoom);

    // Reads the other through its getters.
    void copyFrom(const VIEW_TRANSFORM& other);

private:
    int32_t size_[2] = {};
    int32_t picture_[4] = {};
    int32_t capture_[5] = {};
    double zoom_ = 0;
};

// A view transformation with a name (an engine object).
class KAVEM_API NAMED_VIEW_TRANSFORM : public NAMED_OBJECT, public VIEW_TRANSFORM {
public:
    NAMED_VIEW_TRANSFORM() = default;
    explicit NAMED_VIEW_TRANSFORM(const char* name) : NAMED_OBJECT(name) {}
};

enum : uint32_t {
    SCENE_VIEW_GRID = 0x1,  // the "#" button: photos of the live area only
    SCENE_VIEW_LIVE = 0x2,
    SCENE_VIEW_FLAG3 = 0x8,
};

// The lens multipliers by lens index, over 512.
inline constexpr int SCENE_LENS_ZOOM[7] = {512, 768, 256, 384, 128, 192, 1024};

struct KAVEM_API SCENE_VIEW {
    SCENE_VIEW();

    // The view's own transformation: read freely, changed through
    // setViewTransform.
    const VIEW_TRANSFORM& viewTransform() const { return transform; }
    // Takes the new transformation; a negative capture size keeps the old
    // one, a negative picture size or a zoom <= 0 keeps the old picture
    // size and zoom. Answers 1 when the picture size or the zoom changed
    // (by more than 1e-6).
    int setViewTransform(const VIEW_TRANSFORM& t);

    OBJECT* photoSource = nullptr;  // the photo the view shows; not owned
    OBJECT* corrections = nullptr;  // the photo correction set; not owned
    int lensIndex = 0;              // into SCENE_LENS_ZOOM; outside it counts as 0
    double scale = 1.0;
    uint32_t flags = 0;
    uint32_t updateFlags = 0;
    int32_t settings[2] = {256, 256};
    BASIS camera;
    int colour = 0;

private:
    VIEW_TRANSFORM transform;
};

// The lens zoom of a view: 512 / SCENE_LENS_ZOOM[lens] x scale; 0 without
// a view.
KAVEM_API double GetViewZoom(const SCENE_VIEW* view);
// Sets the scale so that the lens zoom becomes zoom; nothing without a
// view.
KAVEM_API void SetViewZoom(SCENE_VIEW* view, double zoom);
