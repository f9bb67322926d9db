#include "Photo/PhotoFrameSettings.h"

#include "Geometry/AreaLists.h"
#include "glue_vc/Numbers.h"

namespace {

constexpr double kSquare = 512.0;

void FrameToPixels(const PHOTO_FRAME& f, int* left, int* top, int* right, int* bottom)
{
    *left = RoundNearest(f.left * kSquare);
    *top = RoundNearest(f.top * kSquare);
    *right = RoundNearest((1.0 - f.right) * kSquare);
    *bottom = RoundNearest((1.0 - f.bottom) * kSquare);
}

PHOTO_FRAME PixelsToFrame(int left, int top, int right, int bottom)
{
    return PHOTO_FRAME{left / kSquare, top / kSquare, 1.0 - right / kSquare, 1.0 - bottom / kSquare};
}

}  // namespace

PhotoFrameSettings* GetPhotoFrameSettings()
{
    static PhotoFrameSettings settings;
    return &settings;
}

void OrderFrame(PHOTO_FRAME& frame)
{
    if (frame.right < frame.left)
        frame.right = frame.left;
    if (frame.bottom < frame.top)
        frame.bottom = frame.top;
}

namespace {

void StoreFrame(PHOTO_FRAME& stored, int left, int top, int right, int bottom)
{
    PHOTO_FRAME frame = PixelsToFrame(left, top, right, bottom);
    OrderFrame(frame);
    stored = frame;
}

}  // namespace

void GetFrame1Pixels(int* left, int* top, int* right, int* bottom)
{
    FrameToPixels(GetPhotoFrameSettings()->frame1, left, top, right, bottom);
}

void InstallFrameMarginSource()
{
    SetFrameMarginSource(&GetFrame1Pixels);
}

void GetFrame2Pixels(int* left, int* top, int* right, int* bottom)
{
    FrameToPixels(GetPhotoFrameSettings()->frame2, left, top, right, bottom);
}

void GetFrame3Pixels(int* left, int* top, int* right, int* bottom)
{
    FrameToPixels(GetPhotoFrameSettings()->frame3, left, top, right, bottom);
}

void SetFrame1Pixels(int left, int top, int right, int bottom)
{
    StoreFrame(GetPhotoFrameSettings()->frame1, left, top, right, bottom);
}

void SetFrame2Pixels(int left, int top, int right, int bottom)
{
    StoreFrame(GetPhotoFrameSettings()->frame2, left, top, right, bottom);
}

void SetFrame3Pixels(int left, int top, int right, int bottom)
{
    StoreFrame(GetPhotoFrameSettings()->frame3, left, top, right, bottom);
}

int PhotoFrameSettingsRef::attach()
{
    settings_ = GetPhotoFrameSettings();
    return settings_ ? 1 : 0;
}

void PhotoFrameSettingsRef::getCaptureSize(int* width, int* height) const
{
    *width = settings_->captureWidth;
    *height = settings_->captureHeight;
}

void PhotoFrameSettingsRef::getCaptureOffset(int* x, int* y) const
{
    *x = settings_->captureX;
    *y = settings_->captureY;
}
