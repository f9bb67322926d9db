#pragma once
// The photo frames: three rectangles of the camera picture (the first is
// the working frame, the second and third the zoom system's), kept as
// fractions of a reference square, with the capture size, offset and mode.
// Readers take a frame in pixels as four insets of a 512-pixel square.
//
// Main thread only.

#include "KavemApi.h"

#include <cstdint>

class PHOTO_IMAGE;

// Left, top, right and bottom as fractions; right and bottom are absolute
// (a 1 % margin on each side is 0.01, 0.01, 0.99, 0.99).
struct PHOTO_FRAME {
    double left;
    double top;
    double right;
    double bottom;
};

struct PhotoFrameSettings {
    PHOTO_FRAME frame1{0.01, 0.01, 0.99, 0.99};
    PHOTO_FRAME frame2{0.01, 0.01, 0.99, 0.99};
    PHOTO_FRAME frame3{0.01, 0.01, 0.99, 0.99};
    int32_t captureWidth = 512;
    int32_t captureHeight = 512;
    int32_t captureX = 0;
    int32_t captureY = 0;
    int32_t captureMode = 4;
    int32_t referenceX = 512;  // the size in pixels the fractions refer to
    int32_t referenceY = 512;
};

// The settings, made with the values above on the first call.
KAVEM_API PhotoFrameSettings* GetPhotoFrameSettings();

// A reader's hold on the settings: attach first, then the getters.
class KAVEM_API PhotoFrameSettingsRef {
public:
    // 1 when the settings exist (they are made on demand, so always here).
    int attach();
    // Attached only.
    const PHOTO_FRAME& getFrame1() const { return settings_->frame1; }
    const PHOTO_FRAME& getFrame2() const { return settings_->frame2; }
    const PHOTO_FRAME& getFrame3() const { return settings_->frame3; }
    void getCaptureSize(int* width, int* height) const;
    int getCaptureMode() const { return settings_->captureMode; }
    void getCaptureOffset(int* x, int* y) const;
    // The reference size the frames' fractions refer to.
    void getFrameScale(int* x, int* y) const;

private:
    PhotoFrameSettings* settings_ = nullptr;
};

// A writer's hold on the settings: attach first. A broadcasting notifier
// tells the scene panels: the capture size as value 42 (width in the low
// 16 bits, height above), the mode as value 11, and a frame's change by
// redrawing the scenes that show it (values 10, 26, 27). Detached, the
// setters store nothing.
class KAVEM_API PhotoFrameNotifier {
public:
    explicit PhotoFrameNotifier(int broadcast) : broadcast_(broadcast) {}
    // 1 when the settings exist.
    int attach();
    void setCaptureSize(int width, int height);
    // Never told.
    void setCaptureOffset(int x, int y);
    void setCaptureMode(int mode);
    // Ordered, then stored.
    void setFrame1(double left, double top, double right, double bottom);
    void setFrame2(double left, double top, double right, double bottom);
    void setFrame3(double left, double top, double right, double bottom);
    // The reference size; redraws the scenes showing frames 1, 3 and 2.
    void setFrameScale(int x, int y);

private:
    void setFrame(PHOTO_FRAME PhotoFrameSettings::* frame, int shownValue, double left, double top, double right,
                  double bottom);

    int broadcast_;
    PhotoFrameSettings* settings_ = nullptr;
};

class VIEW_TRANSFORM;
// The capture of the settings (offset, size and mode) into the view
// transformation.
KAVEM_API void SetCaptureFromFrameSettings(VIEW_TRANSFORM& transform);

// Right raised to left and bottom to top where they lie before them.
KAVEM_API void OrderFrame(PHOTO_FRAME& frame);

// The first frame as insets of a 512-pixel square: left, top, right and
// bottom inset, each the fraction times 512 rounded to the nearest (the
// right and bottom insets from 1 - right and 1 - bottom).
KAVEM_API void GetFrame1Pixels(int* left, int* top, int* right, int* bottom);
// The second and third frame in the same insets.
KAVEM_API void GetFrame2Pixels(int* left, int* top, int* right, int* bottom);
KAVEM_API void GetFrame3Pixels(int* left, int* top, int* right, int* bottom);
// Stores the first frame from four insets of a 512-pixel square, ordered;
// nobody is told.
KAVEM_API void SetFrame1Pixels(int left, int top, int right, int bottom);
KAVEM_API void SetFrame2Pixels(int left, int top, int right, int bottom);
KAVEM_API void SetFrame3Pixels(int left, int top, int right, int bottom);

// The first frame in the pixels of the image (its centre offsets, the
// reference size): left, top, right inset and bottom inset, each kept
// inside the image. 1; 0 with every out 0 for a null image.
KAVEM_API int GetPhotoFrameRect(int* left, int* top, int* right, int* bottom, const PHOTO_IMAGE* image);
// The same for an image of w x h pixels with those centre offsets (a
// PHOTO: 512 x 512, offsets 0). Answers 1.
KAVEM_API int GetFrameRectOfSize(int* left, int* top, int* right, int* bottom, int w, int h, double ox, double oy);

// Makes the first frame the frame of the image area finder (start-up).
KAVEM_API void InstallFrameMarginSource();
