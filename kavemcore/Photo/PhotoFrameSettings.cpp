/*
 * Holds the photo frames and capture values in one shared settings object and converts frames
 * between fractions and pixels. The two holder classes reach that object only after attach, since
 * their pointer starts null. Every frame written through the notifier passes setFrame, which
 * orders it, stores it and, when broadcasting, redraws the panels showing it; the pixel setters
 * use a silent notifier. GetFrameRectOfSize places the first frame in an image of any size.
 */
#include "Photo/PhotoFrameSettings.h"

#include "Geometry/AreaLists.h"
#include "Photo/PhotoImage.h"
#include "Photo/ScenePanels.h"
#include "Photo/SceneView.h"
#include "document/PropertySet.h"
#include "glue_vc/Numbers.h"

namespace {

constexpr double kSquare = 512.0;

// Right and bottom are stored as positions but handed out as insets, hence the subtraction from 1.
// The default frame gives 5.12 on each side, rounded to 5.
void FrameToPixels(const PHOTO_FRAME& f, int* left, int* top, int* right, int* bottom)
{
    *left = RoundNearest(f.left * kSquare);
    *top = RoundNearest(f.top * kSquare);
    *right = RoundNearest((1.0 - f.right) * kSquare);
    *bottom = RoundNearest((1.0 - f.bottom) * kSquare);
}

// A right inset of 5 becomes 1 - 5 / 512 = 0.990234375 and reads back as 5. Overlapping insets
// change when ordered: left 300 and right 300 give 0.5859 and 0.4141, right is raised to 0.5859,
// and its inset reads back as 212.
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

void GetFrame1Pixels(int* left, int* top, int* right, int* bottom)
{
    FrameToPixels(GetPhotoFrameSettings()->frame1, left, top, right, bottom);
}

void InstallFrameMarginSource()
{
    // The function is handed over, not its current values, so each call of it reads frame1 as it
    // is then.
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
    // The 0 turns broadcasting off; without the attach below, the setter would return without
    // storing.
    PhotoFrameNotifier quiet(0);
    quiet.attach();
    const PHOTO_FRAME f = PixelsToFrame(left, top, right, bottom);
    quiet.setFrame1(f.left, f.top, f.right, f.bottom);
}

void SetFrame2Pixels(int left, int top, int right, int bottom)
{
    PhotoFrameNotifier quiet(0);
    quiet.attach();
    const PHOTO_FRAME f = PixelsToFrame(left, top, right, bottom);
    quiet.setFrame2(f.left, f.top, f.right, f.bottom);
}

void SetFrame3Pixels(int left, int top, int right, int bottom)
{
    PhotoFrameNotifier quiet(0);
    quiet.attach();
    const PHOTO_FRAME f = PixelsToFrame(left, top, right, bottom);
    quiet.setFrame3(f.left, f.top, f.right, f.bottom);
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

void PhotoFrameSettingsRef::getFrameScale(int* x, int* y) const
{
    *x = settings_->referenceX;
    *y = settings_->referenceY;
}

int PhotoFrameNotifier::attach()
{
    settings_ = GetPhotoFrameSettings();
    return 1;
}

void PhotoFrameNotifier::setCaptureSize(int width, int height)
{
    if (!settings_)
        return;
    settings_->captureWidth = width;
    settings_->captureHeight = height;
    if (broadcast_) {
        // 640 x 480 becomes 480 * 65536 + 640 = 31457920. The mask keeps a negative or oversized
        // width out of the height's half, and the shift is done unsigned so that it cannot
        // overflow a signed int.
        int packed = static_cast<int>((static_cast<uint32_t>(width) & 0xFFFF) | static_cast<uint32_t>(height) << 16);
        SendValueToScenePanels(SCENE_VALUE_CAPTURE_SIZE, PROPERTY_INT, &packed);
    }
}

void PhotoFrameNotifier::setCaptureOffset(int x, int y)
{
    if (!settings_)
        return;
    settings_->captureX = x;
    settings_->captureY = y;
}

void PhotoFrameNotifier::setCaptureMode(int mode)
{
    if (!settings_)
        return;
    settings_->captureMode = mode;
    if (broadcast_)
        SendValueToScenePanels(SCENE_VALUE_CAPTURE_MODE, PROPERTY_INT, &mode);
}

void PhotoFrameNotifier::setFrame(PHOTO_FRAME PhotoFrameSettings::* frame, int shownValue, double left, double top,
                                  double right, double bottom)
{
    if (!settings_)
        return;
    PHOTO_FRAME f{left, top, right, bottom};
    // Ordered while still a local copy, so the settings do not hold it unordered in between, and
    // stored before the refresh, so the panels redraw with the new values.
    OrderFrame(f);
    settings_->*frame = f;
    if (broadcast_)
        RefreshScenePanelsShowing(shownValue);
}

void PhotoFrameNotifier::setFrame1(double left, double top, double right, double bottom)
{
    setFrame(&PhotoFrameSettings::frame1, SCENE_VALUE_FRAME1, left, top, right, bottom);
}

void PhotoFrameNotifier::setFrame2(double left, double top, double right, double bottom)
{
    setFrame(&PhotoFrameSettings::frame2, SCENE_VALUE_FRAME2, left, top, right, bottom);
}

void PhotoFrameNotifier::setFrame3(double left, double top, double right, double bottom)
{
    setFrame(&PhotoFrameSettings::frame3, SCENE_VALUE_FRAME3, left, top, right, bottom);
}

void PhotoFrameNotifier::setFrameScale(int x, int y)
{
    if (!settings_)
        return;
    settings_->referenceX = x;
    settings_->referenceY = y;
    // The fractions refer to this size, so all three frames are redrawn although none of their
    // values changed.
    if (broadcast_) {
        RefreshScenePanelsShowing(SCENE_VALUE_FRAME1);
        RefreshScenePanelsShowing(SCENE_VALUE_FRAME3);
        RefreshScenePanelsShowing(SCENE_VALUE_FRAME2);
    }
}

namespace {

// Truncated toward zero; values beyond the int range (a wild frame) are
// held at its ends first.
int FrameRectTrunc(double v)
{
    // The negated comparison also catches NaN, which becomes 0; converting NaN to int would be
    // undefined.
    if (!(v > -2e9))
        return v != v ? 0 : -2000000000;
    return v < 2e9 ? static_cast<int>(v) : 2000000000;
}

}  // namespace

int GetPhotoFrameRect(int* left, int* top, int* right, int* bottom, const PHOTO_IMAGE* image)
{
    if (!image) {
        *left = *top = *right = *bottom = 0;
        return 0;
    }
    return GetFrameRectOfSize(left, top, right, bottom, image->width, image->height, image->offsetX, image->offsetY);
}

int GetFrameRectOfSize(int* left, int* top, int* right, int* bottom, int w, int h, double ox, double oy)
{
    const PhotoFrameSettings* s = GetPhotoFrameSettings();
    const PHOTO_FRAME& f = s->frame1;
    // The frame is laid out around the image centre at the reference size, not stretched to the
    // image: with reference 512 and left 0.01, width 512 gives 256 - 250.88 = 5.12, so 5, and
    // width 1024 gives 261. A positive ox lowers the left inset and raises the right one equally,
    // shifting the frame without resizing it: ox 3 at width 512 gives 2 and, with right 0.99, 8.
    int l = FrameRectTrunc(w / 2 + s->referenceX * (f.left - 0.5) - ox);
    int r = FrameRectTrunc(w / 2 - (s->referenceX * (f.right - 0.5) - ox));
    int t = FrameRectTrunc(h / 2 + s->referenceY * (f.top - 0.5) - oy);
    int b = FrameRectTrunc(h / 2 - (s->referenceY * (f.bottom - 0.5) - oy));
    if (l < 0)
        l = 0;
    else if (l >= w - 1)
        l = w - 2;
    // Limited after left, because the bound uses the final l: in an image at least 2 wide, l + r
    // stays at most w - 2, so two columns remain. With w 512 and l 510, r can only be 0. Rows
    // follow the same rule.
    if (r < 0)
        r = 0;
    else if (r >= w - l - 1)
        r = w - l - 2;
    if (t < 0)
        t = 0;
    else if (t >= h - 1)
        t = h - 2;
    if (b < 0)
        b = 0;
    else if (b >= h - t - 1)
        b = h - t - 2;
    *left = l;
    *top = t;
    *right = r;
    *bottom = b;
    return 1;
}

void SetCaptureFromFrameSettings(VIEW_TRANSFORM& transform)
{
    PhotoFrameSettingsRef frames;
    if (!frames.attach())
        return;
    int cw = 0, ch = 0, cx = 0, cy = 0;
    frames.getCaptureSize(&cw, &ch);
    frames.getCaptureOffset(&cx, &cy);
    transform.setCapture(cx, cy, cw, ch, frames.getCaptureMode());
}
