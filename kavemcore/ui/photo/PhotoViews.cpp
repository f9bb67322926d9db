/*
 * Keeps the live photo views in a global ring and paints them into the pictures of their controls.
 * Changes collect in a view's changeFlags or are reported by its overlays; RefreshPhotoViews,
 * hooked to the deferred-call queue, finds such views and repaints them through
 * PaintPhotoViewControl, which layers photo, overlays, insets and frame outline. A view and its
 * control point at each other, and setView keeps the two pointers in step. Mouse presses take
 * another path, through the list of registered photo panels, to the panel that shows the view's
 * photo.
 */
#include "ui/photo/PhotoViews.h"

#include "mainlib/GrayImage.h"
#include "glue_vc/Numbers.h"
#include "Photo/ObjectDrag.h"
#include "Photo/PHTRANSF/ScaleKernels.h"
#include "Photo/PhotoImage.h"
#include "Photo/PHOTO/Photo.h"
#include "Photo/PhotoFrameSettings.h"
#include "mainlib/Object.h"
#include "mainlib/Console.h"
#include "mainlib/MainLoop.h"
#include "glue_vc/Text.h"
#include "ui/desktop/MouseDrag.h"
#include "ui/toolkit/MouseInput.h"
#include "mainlib/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The buttons word: a button down (bit 0 right, bit 2 left) and a button
// change (bit 8 right, bit 10 left).
constexpr int kButtonsDown = 0x5;
constexpr int kButtonsChanged = 0x500;
constexpr int kLevelCount = 3;
// One value more than there are levels: the last fills the table above the highest bound.
constexpr unsigned char kLevelValues[] = {0, 16, 32, 48};

// Head of the ring of all views, null when there is none. Views enter it in their constructor and
// leave it in their destructor.
RING_NODE* gViews = nullptr;
int gMouseGuard = 0;
// Registered panels in order of registration, which decides who wins in FindPhotoPanel. The list
// does not own them.
std::vector<PhotoPanelLink*> gPhotoPanels;

// The photo scaled to a picture of w x h, drawn only inside the area
// [x0, x1) x [y0, y1), each byte through the table.
void DrawPhoto(GRAY_IMAGE* picture, const PHOTO* photo, const unsigned char* table, int x0, int y0, int x1, int y1)
{
    const int w = picture->width;
    const int h = picture->height;
    // Callers may pass an area that reaches beyond the picture. The limits also keep the divisions
    // by w and h below from running for an empty picture.
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, w);
    y1 = std::min(y1, h);
    for (int y = y0; y < y1; ++y) {
        // Nearest-sample scaling without interpolation: in a picture 256 high, row 100 reads photo
        // row 100 * 512 / 256 = 200. The product is formed in long long so that it cannot
        // overflow.
        const unsigned char* in =
            photo->pixels.get() + static_cast<size_t>(static_cast<long long>(y) * PHOTO_SIDE / h) * PHOTO_SIDE;
        unsigned char* out = picture->pixels() + static_cast<size_t>(y) * w;
        for (int x = x0; x < x1; ++x)
            out[x] = table[in[static_cast<long long>(x) * PHOTO_SIDE / w]];
    }
}

// The caller must have checked that the control and its picture exist, as RefreshPhotoViews does.
// The flags are cleared last, so the view counts as changed until the control has been updated.
void DrawView(PHOTO_VIEW* view)
{
    PHOTO_VIEW_CONTROL* control = view->control;
    GRAY_IMAGE* picture = control->getImage();
    view->changeFlags |= PHOTO_VIEW_DRAWING;
    control->repaintAll();
    IMAGE_CANVAS canvas(picture);
    control->updatePart(canvas, 0, 0, picture->width - 1, picture->height - 1, nullptr);
    view->changeFlags = 0;
}

// The photo at the view's resolution into the rectangle (x, y, w, h) of the
// picture: through the resolution's kernel when the picture has its size,
// else sampled to the picture's size; with the cropped option only the
// first frame's area.
void DrawViewPhoto(PHOTO_VIEW* view, GRAY_IMAGE* picture, int x, int y, int w, int h)
{
    const int mode = view->mode;
    // The range test comes first because mode is the index into the kernel table.
    const bool kernelSize = mode >= 0 && mode < PHOTO_SCALE_KERNEL_COUNT &&
                            PhotoScaleKernels[mode].width == picture->width &&
                            PhotoScaleKernels[mode].height == picture->height;
    if (kernelSize && !(view->options & PHOTO_VIEW_CROPPED)) {
        TranslatePhotoRect(picture, view->photo, view->xlat, mode, x, y, w, h);
        return;
    }
    int x0 = 0, y0 = 0, x1 = picture->width, y1 = picture->height;
    // The picture's width is the size for both directions, and x1 and y1 come back as the right
    // and bottom ends.
    if (view->options & PHOTO_VIEW_CROPPED)
        PhotoViewArea(x0, y0, x1, y1, picture->width);
    DrawPhoto(picture, view->photo, view->xlat, std::max(x0, x), std::max(y0, y), std::min(x1, x + w),
              std::min(y1, y + h));
}

// Every overlay of the view, in ring order, at the place.
void DrawOverlays(PHOTO_VIEW* view, IMAGE_CANVAS& canvas, const PHOTO_OVERLAY_PLACE& place)
{
    // The ring is closed, so the walk ends on coming back to the head; an empty ring has a null
    // head and is skipped.
    if (RING_NODE* node = view->overlays) {
        do {
            static_cast<PHOTO_OVERLAY*>(node)->drawAt(canvas, place);
            node = node->next;
        } while (node != view->overlays);
    }
}

// round(v) kept inside +-2^30, so that sizes and places stay far from the
// int limits (a value that is no number gives 0).
int RoundBounded(double v)
{
    // NaN is the one value unequal to itself. It is caught here because std::clamp would hand it
    // on unchanged.
    if (!(v == v))
        return 0;
    return RoundNearest(std::clamp(v, -1073741824.0, 1073741824.0));
}

// The largest inset picture painted, in pixels per side.
constexpr int kMaxInsetSide = 8192;

// Builds the inset in a picture of its own, with photo, overlays and frame, and then copies the
// part inside the rectangle a..c, b..d. W and H are the size of the whole control picture, to
// which the record's fractions refer.
void PaintInset(PHOTO_VIEW* view, const PHOTO_INSET& inset, OFFSET_CANVAS& target, int a, int b, int c, int d,
                int W, int H)
{
    const PHOTO_INSET_RECORD& r = inset.record;
    const int wI = RoundBounded(W * r.width);
    const int hI = RoundBounded(H * r.height);
    const int xc = RoundBounded(W * r.centreX);
    const int yc = RoundBounded(H * r.centreY);
    if (xc < a || xc > c || yc < b || yc > d)
        return;
    // Checked before the picture is allocated, since the record's fractions may give any size.
    if (wI <= 0 || hI <= 0 || wI > kMaxInsetSide || hI > kMaxInsetSide)
        return;
    const double m = r.magnification;
    // Where the photo's centre falls in the inset's own picture, possibly outside it. With W 512,
    // width 0.25, centreX 0.75 and magnification 2 this is (0.125 - 0.25 * 2) * 512 = -192, which
    // is 192 pixels left of the inset's edge.
    const int ox = RoundBounded((r.width * 0.5 - (r.centreX - 0.5) * m) * W);
    const int oy = RoundBounded((r.height * 0.5 - (r.centreY - 0.5) * m) * H);
    GRAY_IMAGE picture(wI, hI);
    if (!picture.pixels())
        return;
    IMAGE_CANVAS canvas(&picture);
    if (view->displayFlags & PHOTO_VIEW_BLANK)
        canvas.fill(0);
    else
        ResampleAreaToImage(&picture, view->photo->pixels.get(), PHOTO_SIDE, PHOTO_SIDE, r.centreX, r.centreY,
                            m * W / static_cast<double>(PHOTO_SIDE), view->xlat);
    // The calibration grows with the magnification so that overlays keep their scale against the
    // photo. There is no scale record here, and the inset mark makes overlays that only implement
    // draw stay out.
    const PHOTO_OVERLAY_PLACE place{view, static_cast<double>(RoundBounded(view->calibration[0] * m)),
                                    static_cast<double>(RoundBounded(view->calibration[1] * m)),
                                    static_cast<double>(ox), static_cast<double>(oy), nullptr, true};
    DrawOverlays(view, canvas, place);
    // Drawn after the overlays so that they cannot cover the frame.
    canvas.setColor(inset.frameColor, CANVAS_SET);
    canvas.frameRect(0, 0, wI - 1, hI - 1);
    const int x = xc - wI / 2;
    const int y = yc - hI / 2;
    // The source offset follows the clipping: an inset 64 wide at x -10 with a 0 becomes cx 0 and
    // cw 54, copied from column 10 of its picture.
    int cx = x, cw = wI, cy = y, ch = hI;
    ClipSpan(cx, cw, a, c);
    ClipSpan(cy, ch, b, d);
    if (cw != 0 && ch != 0)
        target.copyRect(cx, cy, canvas, cx - x, cy - y, cw, ch);
}

int CheckMouseCommand(int, char**)
{
    ClearPhotoViewMouseGuard();
    return 0;
}

CommandBinding gPhotoViewsBindings{"checkmouse", &CheckMouseCommand};

// Every batch of the deferred-call queue redraws the views it changed.
struct QueueRefreshInstaller {
    // The object exists only for this constructor, which sets the hook during static
    // initialisation.
    QueueRefreshInstaller() { SetQueueRefreshHook(&RefreshPhotoViews); }
} gQueueRefreshInstaller;

}  // namespace

// ---- Overlays and views -------------------------------------------------------------------

PHOTO_OVERLAY::~PHOTO_OVERLAY()
{
    if (auto* view = static_cast<PHOTO_VIEW*>(owner))
        view->removeOverlay(this);
}

void PHOTO_OVERLAY::draw(IMAGE_CANVAS&) {}

void PHOTO_OVERLAY::drawAt(IMAGE_CANVAS& canvas, const PHOTO_OVERLAY_PLACE& place)
{
    if (!place.inset)
        draw(canvas);
}

PHOTO_INSET::PHOTO_INSET(const PHOTO_INSET_RECORD& r) : record(r), frameColor(r.frameColor) {}

PHOTO_INSET::~PHOTO_INSET()
{
    if (auto* view = static_cast<PHOTO_VIEW*>(owner))
        DetachRingNode(view->insets, this);
}

double PhotoScaleFactorX = 1.0;
double PhotoScaleFactorY = 1.0;

// The view starts with all change flags set, so it is drawn on the first refresh that finds it
// with a control and a picture.
PHOTO_VIEW::PHOTO_VIEW(const PHOTO_VIEW_SETUP& setup)
        : photo(new PHOTO), mode(2), control(nullptr), overlays(nullptr), setupVector(setup.vector),
          frameWidth(GetPhotoFrameSettings()->captureWidth), frameHeight(GetPhotoFrameSettings()->captureHeight),
          scale(2.0 * setup.cameraScale), changeFlags(PHOTO_VIEW_ALL_CHANGED), options(0),
          insets(nullptr), calibration{0, 0}, displayFlags(0), channels(new ViewChannelTable)
{
    photo->clear();
    std::copy(std::begin(setup.values), std::end(setup.values), setupValues);
    std::copy(std::begin(setup.extra), std::end(setup.extra), setupExtra);
    for (int i = 0; i < PHOTO_XLAT_SIZE; ++i)
        xlat[i] = static_cast<unsigned char>(i);
    // Entered last, when every field is set, because code that walks the ring reads them.
    InsertRingNode(gViews, this);
}

PHOTO_VIEW::~PHOTO_VIEW()
{
    // Out of the ring first: from here on IsPhotoView denies the view, and calls still queued for
    // it do nothing.
    RemoveRingNode(gViews, this);
    if (control)
        control->setView(nullptr);
    // Overlays belong to their makers and are only detached, whereas insets are owned and deleted.
    // Each inset's destructor takes it out of the ring, which is what ends the second loop.
    while (overlays)
        DetachRingNode(overlays, overlays);
    while (insets)
        delete static_cast<PHOTO_INSET*>(insets);
    delete photo;
    delete channels;
}

void PHOTO_VIEW::setXlatTable(const unsigned char* table) { std::memcpy(xlat, table, PHOTO_XLAT_SIZE); }

int PHOTO_VIEW::overlaysChanged()
{
    int changed = 0;
    if (RING_NODE* node = overlays) {
        do {
            // There is no early exit, so every overlay gets its changed() call even after one has
            // reported a change.
            changed |= static_cast<PHOTO_OVERLAY*>(node)->changed();
            node = node->next;
        } while (node != overlays);
    }
    return changed;
}

void PHOTO_VIEW::addOverlay(PHOTO_OVERLAY* overlay)
{
    // A node can be in one ring only, so the overlay leaves its former view before it is attached
    // here.
    if (overlay->owner)
        static_cast<PHOTO_VIEW*>(overlay->owner)->removeOverlay(overlay);
    AttachRingNode(overlays, overlay, this);
}

void PHOTO_VIEW::removeOverlay(PHOTO_OVERLAY* overlay)
{
    if (overlay->owner == this)
        DetachRingNode(overlays, overlay);
}

PHOTO_INSET* PHOTO_VIEW::addInset(const PHOTO_INSET_RECORD& record)
{
    // The returned pointer is valid until removeInset or the end of the view.
    auto* inset = new PHOTO_INSET(record);
    AttachRingNode(insets, inset, this);
    return inset;
}

void PHOTO_VIEW::removeInset(PHOTO_INSET* inset)
{
    // The owner test keeps an inset of another view from being deleted through this one.
    if (inset && inset->owner == this)
        delete inset;
}

// Only addresses are compared and the argument is never dereferenced, so a pointer to a view
// already deleted may be passed. The queued drop handlers rely on this.
bool IsPhotoView(const PHOTO_VIEW* view)
{
    const RING_NODE* node = gViews;
    if (!view || !node)
        return false;
    do {
        if (node == view)
            return true;
        node = node->next;
    } while (node != gViews);
    return false;
}

PHOTO_VIEW* GetPhotoViews() { return static_cast<PHOTO_VIEW*>(gViews); }

void RefreshPhotoViews()
{
    RING_NODE* node = gViews;
    if (!node)
        return;
    do {
        auto* view = static_cast<PHOTO_VIEW*>(node);
        // Stepped before the checks because continue in a do loop goes straight to the condition;
        // otherwise a skipped view would be tested for ever.
        node = node->next;
        if (!view->control)
            continue;
        const GRAY_IMAGE* picture = view->control->getImage();
        if (!picture || !picture->pixels() || picture->width <= 0 || picture->height <= 0)
            continue;
        // The overlays are asked only when the view's own flags are clear.
        if (view->changeFlags == 0 && !view->overlaysChanged())
            continue;
        DrawView(view);
    } while (node != gViews);
}

// Example with insets of 16 left and right and 8 top and bottom at size 256: the ends 16, 8, 496,
// 504 become 8, 4, 248, 252.
void PhotoViewArea(int& x, int& y, int& width, int& height, int size)
{
    int left, top, right, bottom;
    GetFrame1Pixels(&left, &top, &right, &bottom);
    long long ax = std::max(left, 0);
    long long ay = std::max(top, 0);
    // The right end is held at or beyond the left one, so large insets give an empty area and not
    // a reversed one: 300 on both sides gives 300 to 300.
    long long aw = std::max<long long>(PHOTO_SIDE - right, ax);
    long long ah = std::max<long long>(PHOTO_SIDE - bottom, ay);
    auto scaled = [size](long long v) {
        const long long product = v * size;
        // Rounded down, also below 0.
        return static_cast<int>(product >= 0 ? product / PHOTO_SIDE : -((-product + PHOTO_SIDE - 1) / PHOTO_SIDE));
    };
    x = scaled(ax);
    y = scaled(ay);
    width = scaled(aw);
    height = scaled(ah);
}

void MakeXlatTable(unsigned char* table, int count, char** words)
{
    if (count >= 1 && StrCompareNoCase(words[0], "normal") == 0) {
        for (int i = 0; i < PHOTO_XLAT_SIZE; ++i)
            table[i] = static_cast<unsigned char>(i);
        return;
    }
    // Further words are ignored. With no words at all, the whole table becomes 48.
    count = std::min(count, kLevelCount);
    int bounds[kLevelCount];
    int low = 1;
    for (int i = 0; i < count; ++i) {
        int level = 0;
        ParseInteger(&level, words[i]);
        // Each bound is raised to at least the one before, so the bounds never fall. For 100 50
        // 200 they are 100, 100, 200: entries 0 to 99 become 0, none becomes 16, 100 to 199 become
        // 32 and the rest 48.
        bounds[i] = std::clamp(level, low, static_cast<int>(PHOTO_XLAT_SIZE));
        low = bounds[i];
    }
    int entry = 0;
    for (int i = 0; i < count; ++i)
        for (; entry < bounds[i]; ++entry)
            table[entry] = kLevelValues[i];
    for (; entry < PHOTO_XLAT_SIZE; ++entry)
        table[entry] = kLevelValues[kLevelCount];
}

int GetPhotoViewMouseGuard() { return gMouseGuard; }

void ClearPhotoViewMouseGuard() { gMouseGuard = 0; }

// ---- Painting ---------------------------------------------------------------------------

void ClipSpan(int& start, int& length, int low, int high)
{
    // The last position of the span, in long long because start + length may exceed an int.
    const long long end = static_cast<long long>(start) + length - 1;
    if (start < low)
        start = low;
    else if (start > high)
        start = high + 1;
    // A span wholly above high needs no case of its own: with high 255, start 300 was set to 256
    // and the length comes out as 255 - 256 + 1 = 0.
    length = end < start ? 0 : static_cast<int>(std::min<long long>(high, end) - start + 1);
}

// The corners are inclusive, and an empty or reversed rectangle paints nothing. Later layers cover
// earlier ones, so the order of the steps below is the stacking order.
void PaintPhotoViewControl(PHOTO_VIEW_CONTROL* control, int a, int b, int c, int d)
{
    PHOTO_VIEW* view = control ? control->getView() : nullptr;
    GRAY_IMAGE* picture = control ? control->getImage() : nullptr;
    if (!view || !picture || !picture->pixels() || a > c || b > d)
        return;
    const int W = picture->width;
    const int H = picture->height;
    IMAGE_CANVAS whole(picture);
    IMAGE_CANVAS part(whole, a, b, c, d);
    // Overlays, insets and the outline use coordinates of the whole picture; the offset carries
    // them over to the part being painted.
    OFFSET_CANVAS canvas(part, a, b);
    if (view->displayFlags & PHOTO_VIEW_BLANK)
        canvas.fill(0);
    else
        DrawViewPhoto(view, picture, a, b, c - a + 1, d - b + 1);
    PHOTO_SCALE_RECORD scale{};
    if (view->displayFlags & PHOTO_VIEW_SCALE_RECORD) {
        // The fixed value stands in for a division by a calibration of 0. With W and H 512 and
        // both calibrations 100, tx and ty are 0.01 and the diagonal is about 56.6.
        const double tx = view->calibration[0] ? W / (512.0 * view->calibration[0]) : 1000000.0;
        const double ty = view->calibration[1] ? H / (512.0 * view->calibration[1]) : 1000000.0;
        const double diagonal = std::hypot(tx, ty) * 4000;
        scale = {1, diagonal, tx * PhotoScaleFactorX, ty * PhotoScaleFactorY, diagonal};
    }
    // The place points at the local scale record, so an overlay must not keep that pointer after
    // drawing.
    const PHOTO_OVERLAY_PLACE place{view,
                                    static_cast<double>(view->calibration[0]),
                                    static_cast<double>(view->calibration[1]),
                                    static_cast<double>(W / 2),
                                    static_cast<double>(H / 2),
                                    scale.present ? &scale : nullptr,
                                    false};
    DrawOverlays(view, canvas, place);
    if (RING_NODE* node = view->insets) {
        do {
            PaintInset(view, *static_cast<PHOTO_INSET*>(node), canvas, a, b, c, d, W, H);
            node = node->next;
        } while (node != view->insets);
    }
    if (view->displayFlags & PHOTO_VIEW_SHOW_FRAME) {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // As in DrawViewPhoto the width serves as the size in both directions, which keeps the
        // outline on the area shown with the cropped option.
        PhotoViewArea(x0, y0, x1, y1, W);
        canvas.setColor(PHOTO_VIEW_FRAME_COLOR, CANVAS_SET);
        canvas.frameRect(x0, y0, x1, y1);
    }
}

// ---- Photo panels -----------------------------------------------------------------------

PhotoPanelLink::~PhotoPanelLink() { UnregisterPhotoPanel(this); }

void RegisterPhotoPanel(PhotoPanelLink* panel)
{
    // A null panel or a second registration is ignored, so a panel keeps its first place in the
    // order.
    if (panel && std::find(gPhotoPanels.begin(), gPhotoPanels.end(), panel) == gPhotoPanels.end())
        gPhotoPanels.push_back(panel);
}

void UnregisterPhotoPanel(PhotoPanelLink* panel)
{
    // A panel that is not in the list changes nothing, so closing one that was already
    // unregistered is harmless.
    gPhotoPanels.erase(std::remove(gPhotoPanels.begin(), gPhotoPanels.end(), panel), gPhotoPanels.end());
}

PhotoPanelLink* FindPhotoPanel(const OBJECT* photo)
{
    if (!photo)
        return nullptr;
    for (PhotoPanelLink* panel : gPhotoPanels)
        if (panel->photoSource() == photo)
            return panel;
    return nullptr;
}

// ---- The view control -------------------------------------------------------------------

PHOTO_VIEW_CONTROL::PHOTO_VIEW_CONTROL(DesktopWindow* window, int x, int y, int width, int height, PHOTO_VIEW* view)
        : PICTURE_CONTROL(window, x, y), view_(nullptr)
{
    // The picture is made before setView, which paints into it at once. Without a picture that
    // painting does nothing.
    if (width > 0 && height > 0)
        setImage(new GRAY_IMAGE(width, height));
    setView(view);
}

// Clears the view's pointer to this control, which RefreshPhotoViews would otherwise still follow.
PHOTO_VIEW_CONTROL::~PHOTO_VIEW_CONTROL() { setView(nullptr); }

void PHOTO_VIEW_CONTROL::repaintAll()
{
    if (const GRAY_IMAGE* picture = getImage())
        PaintPhotoViewControl(this, 0, 0, picture->width - 1, picture->height - 1);
}

void PHOTO_VIEW_CONTROL::paintTo(IMAGE_CANVAS& canvas)
{
    GRAY_IMAGE* picture = getImage();
    if (!picture || !picture->pixels())
        return;
    // Only the view's own flags count here; a change in an overlay alone waits for
    // RefreshPhotoViews.
    if (view_ && view_->changeFlags) {
        view_->changeFlags |= PHOTO_VIEW_DRAWING;
        repaintAll();
        view_->changeFlags = 0;
    }
    IMAGE_CANVAS source(picture);
    canvas.copyRect(0, 0, source, 0, 0, picture->width, picture->height);
}

// Keeps view and control paired one to one. The old view is released only if it still points here,
// and the new view's former control loses its pointer directly, without a repaint, so its picture
// stays as it was.
void PHOTO_VIEW_CONTROL::setView(PHOTO_VIEW* view)
{
    if (view_ == view)
        return;
    if (view_ && view_->control == this)
        view_->control = nullptr;
    view_ = view;
    if (view) {
        if (view->control)
            view->control->view_ = nullptr;
        view->control = this;
        // The picture shows the view from the start, before the first
        // refresh pass puts it on the screen.
        repaintAll();
    }
}

int PHOTO_VIEW_CONTROL::onMouse(WINDOW_MOUSE_EVENT* event)
{
    // A press has a button both down and changed: 0x404 for the left one passes. A release (0x400)
    // or a move with the button held (0x4) does not.
    if (!(event->buttons & kButtonsDown) || !(event->buttons & kButtonsChanged))
        return 1;
    if (gMouseGuard)
        return 0;
    // Set before activate, so a press that arrives while the panel is being activated is turned
    // away above.
    gMouseGuard = 1;
    PhotoPanelLink* panel = FindPhotoPanel(view_ ? view_->photo : nullptr);
    if (!panel) {
        gMouseGuard = 0;
        return 0;
    }
    // An activation that throws leaves the guard set; checkmouse frees it.
    if (!panel->isActivePhotoPanel())
        panel->activate();
    // Cleared before the drag starts, so the guard covers the activation only and not the drag
    // session.
    gMouseGuard = 0;
    return StartMouseDrag();
}
