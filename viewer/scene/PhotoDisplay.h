#pragma once
// The photo side of a scene view, without a window: the photo (or stereo
// pair) it shows with one reference on each, their 24-bit pictures, the
// zoom and scroll geometry, and the drawing of the photo with the model
// over it into a back buffer of the client size, cached per eye. The view
// supplies the window's part through PhotoDisplayHost.

#include "devoru/Devoru.h"
#include "viewer/automation/BlwInterface.h"
#include "viewer/scene/PhotoOutlines.h"
#include "viewer/scene/Scene2DDraw.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class IInclusionContour;
class IPhotoItem;
class POLYHEDRON;
class SceneManager;
class SceneViewport;

// Photo kinds by the item's type identifier.
constexpr GUID PHOTO_TYPE_ZOOM_KEEPING = MakeGuid("{C3EEA087-0E6E-427D-AA94-A282E26E1464}");
constexpr GUID PHOTO_TYPE_POSED_PICTURE = MakeGuid("{742B97C9-C701-4FB3-B99B-186FF59197A9}");
constexpr GUID PHOTO_TYPE_POSED_PARTNER = MakeGuid("{62445BB2-C0FD-423A-9EC4-7C1C7635BF22}");
enum : int { PHOTO_KIND_PLAIN = 0, PHOTO_KIND_ZOOM_KEEPING = 1, PHOTO_KIND_NONE = 3, PHOTO_KIND_POSED_PICTURE = 4 };
// 3 without an item, else by its type identifier.
int PhotoKindOf(const IPhotoItem* item);

// The outline colour of the model over a photo: RGB(15, 155, 120).
constexpr SceneColour PHOTO_OUTLINE_COLOUR = 15 | 155 << 8 | 120 << 16;
enum : int { PHOTO_CACHE_VALID = 1001, HOST_EVENT_PHOTO_SNAPSHOT = 65558, SCENE_MESSAGE_SCROLL = 1035 };

// What the model gives the photo drawing: the outer body outlined over
// posed photos and, in work mode 2, the current diamond seen through the
// last body. Pointers are kept only for one drawing.
struct PhotoModelOutline {
    std::shared_ptr<const POLYHEDRON> outer;
    std::shared_ptr<const POLYHEDRON> diamond;  // null: no refracted outlines
    std::shared_ptr<const POLYHEDRON> through;
    double refractiveIndex = 1.0;
};
// Installed by the program (it knows the workspace's open model); without
// one only the polyhedron lent to the camera is outlined.
using PhotoOutlineSource = std::function<PhotoModelOutline(SceneManager*)>;
void SetPhotoOutlineSource(PhotoOutlineSource source);
// What the installed source gives (nothing without one).
PhotoModelOutline GetPhotoOutline(SceneManager* manager);

// The window's part of a photo display.
class PhotoDisplayHost {
public:
    virtual ~PhotoDisplayHost() = default;
    virtual void GetClientSize(int* width, int* height) const = 0;
    // Message 1035 to the view (scroll to the extent's middle).
    virtual void PostScrollMessage() = 0;
    // A repaint, on the GUI thread whatever thread asks.
    virtual void RequestRepaint() = 0;
    // The scroll size or position changed (the window's scroll bars
    // follow), on the GUI thread whatever thread asks.
    virtual void ScrollChanged() {}
    // One eye's composed picture to the screen: buffer 0 both, 1 left, 2
    // right; shifted sideways by shift pixels. The 65558 snapshot follows
    // the first output.
    virtual void OutputEye(const OverlayBitmap& picture, int buffer, int shift) = 0;
};

class PhotoDisplay {
public:
    PhotoDisplay(SceneViewport& viewport, PhotoDisplayHost& host);
    ~PhotoDisplay();
    PhotoDisplay(const PhotoDisplay&) = delete;
    PhotoDisplay& operator=(const PhotoDisplay&) = delete;

    // Guards the images, their pictures and the cache; recursive, so a
    // scene tool or a 65558 listener may ask about the photo while it is
    // drawn.
    std::recursive_mutex& GetLock() { return lock_; }

    // Nothing unless an image differs from the current one or force is
    // set. Takes a reference on each new image and lets the old ones go.
    void SetImages(IPhotoItem* image, const char* caption, IPhotoItem* second, bool force);
    IPhotoItem* GetImage() const { return image_; }
    IPhotoItem* GetSecondImage() const { return second_; }
    int GetKind() const { return kind_; }
    bool HasImageBitmap() const { return !bitmap_.empty(); }
    bool HasSecondBitmap() const { return !secondBitmap_.empty(); }
    const std::string& GetCaption() const { return caption_; }

    double GetImageZoom() const { return zoom_; }
    // A value that is not positive keeps the zoom; the cache goes.
    void SetImageZoom(double zoom);
    // The zoom commands on a photo (not a posed picture): in, x sqrt 2
    // below 1, + 1 from 1 to 2, nothing from 2; out, - 1 above 1, else /
    // sqrt 2. False when there is no photo to zoom (the camera zooms).
    bool Zoom(bool in);

    // The scroll extent (width, height) and the total scroll size the
    // view has now; message 1035 makes the extent the total size.
    std::array<int, 2> GetScrollExtent() const { return extent_; }
    std::array<int, 2> GetScrollSize() const { return total_; }
    std::array<int, 2> GetScrollPosition() const { return position_; }
    // Message 1035: the extent becomes the scroll size, its middle in the
    // middle of the window.
    void ApplyScrollMessage();
    // Panning: the position is kept within the scroll size.
    void SetScrollPosition(int x, int y);
    // The image's middle point stays in the middle; the size becomes the
    // zoomed image but at least the client.
    void UpdateScrollSizes(bool repaint);
    // The window's size changed. Only tries the lock: the toolkit sizes
    // windows with its display lock held, which a drawing takes inside
    // this lock. False, and nothing changed, while another thread holds it.
    bool OnSize();

    // Fractions of the image in view (vertical ones from the bottom) and
    // the zoom; false without an image and its picture.
    bool GetVisibleImageRect(double* left, double* top, double* right, double* bottom, double* zoom);
    // The picture at the zoom (area average), bottom-up 24-bit rows padded
    // to 4 bytes; empty without image. Width and height through the
    // pointers.
    std::vector<uint8_t> GetZoomedImageBitmap(int* width, int* height);
    // The camera seen from the image's pose at the zoom; false when not
    // done (no image, no pose, empty client).
    bool AlignCameraToImage(IPhotoItem* image, double zoom);
    // True while a posed image fixes the camera.
    bool IsCameraFixed();

    // The 2D overlay (an inclusion contour, not owned): its scale and
    // origin follow the image (or the camera without one); it draws on the
    // composed picture of each eye after the scene tools.
    void Set2DOverlay(IInclusionContour* overlay);
    IInclusionContour* Get2DOverlay() const { return overlay_; }
    void Center2DOverlay();

    bool GetShowOutline() const { return showOutline_; }
    void SetShowOutline(bool show) { showOutline_ = show; }
    // Whether the model's elements are drawn over a posed photo (the photo
    // panel's switch; the stone's outline stays); a posed picture, which is
    // the model's own, always shows them.
    bool GetModelOver() const { return modelOver_; }
    void SetModelOver(bool on) { modelOver_ = on; }
    void SetImageOffset(double x, double y)
    {
        offsetX_ = x;
        offsetY_ = y;
    }

    // 0 drops the cache; 1001 after a drawing.
    void InvalidatePhotoCache(int level) { cacheLevel_ = std::min(cacheLevel_, level); }
    int GetPhotoCacheLevel() const { return cacheLevel_; }

    // The photo drawing; false when there is nothing to draw (no picture,
    // empty client). The caller holds the lock.
    bool Draw();
    // The composed picture of an eye (0, 1), valid after a drawing.
    const OverlayBitmap* GetCachedPicture(int eye) const { return cache_[eye == 0 ? 0 : 1].get(); }
    // The image rectangle in the client (left, top, width, height).
    std::array<int, 4> ImageRect() const;
    // How model points land on the view for eye e (its photo's pose, or
    // the camera).
    PhotoMapping MappingForEye(int eye) const;
    // Passes drawn in the last drawing and their eyes in order.
    const std::vector<int>& LastEyes() const { return lastEyes_; }

private:
    void ReleaseImages();
    // Makes a picture of an item: bottom-up 24-bit rows padded to 4.
    static std::vector<uint8_t> PictureOf(IPhotoItem* item);
    IPhotoItem* ImageOfEye(int eye) const { return eye == 0 ? second_ : image_; }
    void SetPosedPictureFromCamera();
    void ComposeBackground(int eye, bool twoPasses, OverlayBitmap& buffer);
    void DrawModel(int eye, OverlayBitmap& buffer);
    void DrawOverlay(OverlayBitmap& buffer, int eye);
    void Snapshot(const OverlayBitmap& buffer);
    // Whether eye e shows a posed image to draw the model over.
    bool DrawsModelOver(int eye, int passes) const;

    SceneViewport& viewport_;
    PhotoDisplayHost& host_;
    std::recursive_mutex lock_;
    IPhotoItem* image_ = nullptr;
    IPhotoItem* second_ = nullptr;
    int kind_ = PHOTO_KIND_NONE;
    std::vector<uint8_t> bitmap_;
    std::vector<uint8_t> secondBitmap_;
    int bitmapWidth_ = 0;
    int bitmapHeight_ = 0;
    std::string caption_;
    double zoom_ = 1.0;
    double savedZoom_ = 1.0;
    double offsetX_ = 0;
    double offsetY_ = 0;
    bool showOutline_ = true;
    bool modelOver_ = true;
    int cacheLevel_ = 0;
    std::array<std::unique_ptr<OverlayBitmap>, 2> cache_;
    std::array<int, 2> extent_{10, 10};
    std::array<int, 2> total_{10, 10};
    std::array<int, 2> position_{0, 0};
    IInclusionContour* overlay_ = nullptr;
    std::unique_ptr<OverlayBitmap> back_;
    std::vector<int> lastEyes_;
};
