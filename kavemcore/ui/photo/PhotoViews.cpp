#include "ui/photo/PhotoViews.h"

#include "mainlib/GrayImage.h"
#include "Photo/PHOTO/Photo.h"
#include "Photo/PhotoFrameSettings.h"
#include "document/FullBasis.h"
#include "mainlib/Object.h"
#include "mainlib/Console.h"
#include "mainlib/MainLoop.h"
#include "mainlib/Text.h"
#include "ui/scene/MouseDrag.h"
#include "ui/toolkit/MouseInput.h"
#include "mainlib/NumberText.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The buttons word: a button down (bit 0 right, bit 2 left) and a button
// change (bit 8 right, bit 10 left).
constexpr int kButtonsDown = 0x5;
constexpr int kButtonsChanged = 0x500;
constexpr int kLevelCount = 3;
constexpr unsigned char kLevelValues[] = {0, 16, 32, 48};

RING_NODE* gViews = nullptr;
int gMouseGuard = 0;
std::vector<PhotoPanelLink*> gPhotoPanels;

// The photo scaled to a picture of w x h, drawn only inside the area
// [x0, x1) x [y0, y1), each byte through the table.
void DrawPhoto(GRAY_IMAGE* picture, const PHOTO* photo, const unsigned char* table, int x0, int y0, int x1, int y1)
{
    const int w = picture->width;
    const int h = picture->height;
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, w);
    y1 = std::min(y1, h);
    for (int y = y0; y < y1; ++y) {
        const unsigned char* in =
            photo->pixels.get() + static_cast<size_t>(static_cast<long long>(y) * PHOTO_SIDE / h) * PHOTO_SIDE;
        unsigned char* out = picture->pixels() + static_cast<size_t>(y) * w;
        for (int x = x0; x < x1; ++x)
            out[x] = table[in[static_cast<long long>(x) * PHOTO_SIDE / w]];
    }
}

void DrawView(PHOTO_VIEW* view)
{
    PHOTO_VIEW_CONTROL* control = view->control;
    GRAY_IMAGE* picture = control->getImage();
    view->changeFlags |= PHOTO_VIEW_DRAWING;
    int x = 0, y = 0, right = picture->width, bottom = picture->height;
    if (view->options & PHOTO_VIEW_CROPPED)
        PhotoViewArea(x, y, right, bottom, picture->width);
    DrawPhoto(picture, view->photo, view->xlat, x, y, right, bottom);
    IMAGE_CANVAS canvas(picture);
    if (RING_NODE* node = view->overlays) {
        do {
            static_cast<PHOTO_OVERLAY*>(node)->draw(canvas);
            node = node->next;
        } while (node != view->overlays);
    }
    control->updatePart(canvas, 0, 0, picture->width - 1, picture->height - 1, nullptr);
    view->changeFlags = 0;
}

int CheckMouseCommand(int, char**)
{
    ClearPhotoViewMouseGuard();
    return 0;
}

CommandBinding gPhotoViewsBindings{"checkmouse", &CheckMouseCommand};

// Every batch of the deferred-call queue redraws the views it changed.
struct QueueRefreshInstaller {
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

PHOTO_VIEW::PHOTO_VIEW(const PHOTO_VIEW_SETUP& setup)
        : photo(new PHOTO), mode(2), control(nullptr), overlays(nullptr), setupVector(setup.vector),
          frameWidth(GetPhotoFrameSettings()->captureWidth), frameHeight(GetPhotoFrameSettings()->captureHeight),
          scale(2.0 * setup.cameraScale), changeFlags(PHOTO_VIEW_ALL_CHANGED), options(0),
          channels(new ViewChannelTable)
{
    photo->clear();
    std::copy(std::begin(setup.values), std::end(setup.values), setupValues);
    std::copy(std::begin(setup.extra), std::end(setup.extra), setupExtra);
    for (int i = 0; i < PHOTO_XLAT_SIZE; ++i)
        xlat[i] = static_cast<unsigned char>(i);
    InsertRingNode(gViews, this);
}

PHOTO_VIEW::~PHOTO_VIEW()
{
    RemoveRingNode(gViews, this);
    if (control)
        control->setView(nullptr);
    while (overlays)
        DetachRingNode(overlays, overlays);
    delete photo;
    delete channels;
}

void PHOTO_VIEW::setXlatTable(const unsigned char* table) { std::memcpy(xlat, table, PHOTO_XLAT_SIZE); }

int PHOTO_VIEW::overlaysChanged()
{
    int changed = 0;
    if (RING_NODE* node = overlays) {
        do {
            changed |= static_cast<PHOTO_OVERLAY*>(node)->changed();
            node = node->next;
        } while (node != overlays);
    }
    return changed;
}

void PHOTO_VIEW::addOverlay(PHOTO_OVERLAY* overlay)
{
    if (overlay->owner)
        static_cast<PHOTO_VIEW*>(overlay->owner)->removeOverlay(overlay);
    AttachRingNode(overlays, overlay, this);
}

void PHOTO_VIEW::removeOverlay(PHOTO_OVERLAY* overlay)
{
    if (overlay->owner == this)
        DetachRingNode(overlays, overlay);
}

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
        node = node->next;
        if (!view->control)
            continue;
        const GRAY_IMAGE* picture = view->control->getImage();
        if (!picture || !picture->pixels() || picture->width <= 0 || picture->height <= 0)
            continue;
        if (view->changeFlags == 0 && !view->overlaysChanged())
            continue;
        DrawView(view);
    } while (node != gViews);
}

void PhotoViewArea(int& x, int& y, int& width, int& height, int size)
{
    int left, top, right, bottom;
    GetFrame1Pixels(&left, &top, &right, &bottom);
    long long ax = std::max(left, 0);
    long long ay = std::max(top, 0);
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
    count = std::min(count, kLevelCount);
    int bounds[kLevelCount];
    int low = 1;
    for (int i = 0; i < count; ++i) {
        int level = 0;
        ParseInteger(&level, words[i]);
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

void SetPhotoPosition(OBJECT* holder, const BASIS* position)
{
    if (!holder)
        return;
    UnlinkFullBases(holder);
    LinkObjects(holder, new FULL_BASIS(position ? *position : BASIS()));
}

void ResetPhotoPosition(OBJECT* holder) { SetPhotoPosition(holder, nullptr); }

int GetPhotoViewMouseGuard() { return gMouseGuard; }

void ClearPhotoViewMouseGuard() { gMouseGuard = 0; }

// ---- Photo panels -----------------------------------------------------------------------

PhotoPanelLink::~PhotoPanelLink() { UnregisterPhotoPanel(this); }

void RegisterPhotoPanel(PhotoPanelLink* panel)
{
    if (panel && std::find(gPhotoPanels.begin(), gPhotoPanels.end(), panel) == gPhotoPanels.end())
        gPhotoPanels.push_back(panel);
}

void UnregisterPhotoPanel(PhotoPanelLink* panel)
{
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
    if (width > 0 && height > 0)
        setImage(new GRAY_IMAGE(width, height));
    setView(view);
}

PHOTO_VIEW_CONTROL::~PHOTO_VIEW_CONTROL() { setView(nullptr); }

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
    }
}

int PHOTO_VIEW_CONTROL::onMouse(WINDOW_MOUSE_EVENT* event)
{
    if (!(event->buttons & kButtonsDown) || !(event->buttons & kButtonsChanged))
        return 1;
    if (gMouseGuard)
        return 0;
    gMouseGuard = 1;
    PhotoPanelLink* panel = FindPhotoPanel(view_ ? view_->photo : nullptr);
    if (!panel) {
        gMouseGuard = 0;
        return 0;
    }
    // An activation that throws leaves the guard set; checkmouse frees it.
    if (!panel->isActivePhotoPanel())
        panel->activate();
    gMouseGuard = 0;
    return StartMouseDrag();
}
