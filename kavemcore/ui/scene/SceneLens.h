#pragma once
// SCENE_LENS: a magnifier laid over the picture of a scene view. It shows
// part of the view's photo (or a photo of its own) enlarged in a picture
// of its own, which the view's repaint draws and lays over the scene. Its
// options are numbered values, edited in the "Lens options" values panel
// and in its context menu.
//
// A lens lives while referenced: its maker hands the first reference to
// the view it lies on; the view's removeLayer detaches it, which closes
// its panel and gives that reference back.
//
// Main thread only.

#include "KavemApi.h"
#include "Photo/PhotoImage.h"
#include "document/PropertySet.h"
#include "mainlib/Object.h"

#include <cstdint>
#include <string>

class CANVAS;
class IMAGE_CANVAS;
class GRAY_IMAGE;
class MENU;
class PANEL;
class SCENE_PANEL;
class SCENE_VIEW_WINDOW;
class SHARED_PICTURE;

// Lens flags.
enum : uint32_t {
    LENS_SELF_PHOTO = 0x1,
    LENS_FROZEN = 0x2,
    LENS_AUTO_SNAPS = 0x4,
    LENS_STALE = 0x20,
    LENS_PICTURE_STALE = 0x40,
    LENS_PHOTO_CACHE = 0x80,
    LENS_HIDDEN = 0x100,
    LENS_MOUSE_MOVES = 0x200,
    LENS_COORDINATES = 0x400,
    LENS_SIGHT = 0x800,
    LENS_INTERPOLATE = 0x1000,
    LENS_MAIN = 0x2000,
    LENS_NOISE = 0x4000,
    LENS_NOISE_SAMPLING = 0x8000,
    LENS_INITIAL_FLAGS = 0x284,
};

// Lens value ids.
enum : int {
    LENS_VALUE_PHOTO_CACHE = 1,
    LENS_VALUE_FREEZE = 2,
    LENS_VALUE_SELF_PHOTO = 3,
    LENS_VALUE_HIDE = 4,
    LENS_VALUE_SOFT_MAGNIFY = 5,
    LENS_VALUE_SIZE = 7,
    LENS_VALUE_PHOTO_SIZE = 8,
    LENS_VALUE_MOUSE_MOVES = 9,
    LENS_VALUE_RESOLUTION = 10,
    LENS_VALUE_AUTO_SNAPS = 11,
    LENS_VALUE_SIGHT = 12,
    LENS_VALUE_COORDINATES = 13,
    LENS_VALUE_INTERPOLATE = 14,
    LENS_VALUE_NOISE = 15,
    LENS_NOISE_DOUBLES = 9027,
    LENS_NOISE_RING = 1000,
    // The largest lens side and own-photo side taken.
    LENS_MAX_SIDE = 4096,
};

class KAVEM_API SCENE_LENS : public OBJECT {
public:
    // Count 1 (the maker's, handed to the view), flags 0x284, box 0,
    // soft magnify 1, resolution factor 1, a 1 x 1 picture.
    SCENE_LENS(SCENE_VIEW_WINDOW* view, int resolutionId);

    int getType() const override;

    // box = (x, y, x + width - 1, y + height - 1); unless frozen the
    // offsets are recomputed and the picture marked stale.
    virtual void setBox(int x, int y, int width, int height);
    // The context menu; nothing without a view.
    virtual void fillMenu(MENU* menu);
    CALLBACK_LIST* valueInterface() { return &values_; }
    // The lens's own drawing on its picture after the view drew the photo
    // into it: the read-out of its centre (value 13), the noise figures
    // with the histogram of position 0 (value 15), the sight (value 12),
    // and its border, raised in 188 and 180 when the mouse moves it, else
    // outlined in 188.
    virtual void drawDecorations(IMAGE_CANVAS& canvas);

    // The reading at (dx, dy) picture pixels from the lens centre: the
    // photo pixel under it (0 outside the photo and with the self photo),
    // its scene point and, when asked, the noise (largest minus smallest
    // of the 3 x 3 pixels around it, 0 for the self photo).
    int readPoint(double* x, double* y, double* noise, double dx, double dy);
    // Soft magnify x resolution factor / the view's pixel scale.
    double magnification() const;
    // While camera noise is measured: the 3 x 3 pixels under the centre
    // into the next ring slot, the means and ranges of each position
    // over the samples held, the least and largest range; the slot moves
    // on, and the ring filled once ends the sampling bit.
    void sampleNoise();
    // "Noise: min %.1f max %.1f", with " (%i images)" while the ring
    // fills; empty without statistics.
    std::string noiseLine() const;

    // Unless frozen: the offsets from the box and the view's picture size.
    void updateOffsets();
    // The own photo width x height, cleared.
    void setPhotoSize(int width, int height);
    // The lens picture and photo cache sized for the box at the view's zoom.
    void rebuildPicture();
    // Closes the options panel and gives one reference back.
    void detach();

    void addRef();
    // The last release deletes the lens.
    void release();
    int references() const { return references_; }

    // The value interface (ids above): 0 when done, 1 when refused.
    int listValues(int* ids, int* capacity);
    int describeValue(int id, PROPERTY_DESCRIPTOR* out);
    int getValue(int id, int type, void* buffer);
    int setValue(int id, int type, const void* buffer);

    // Opens the "Lens options" panel, or brings the open one to the top.
    void openOptions();
    PANEL* optionsPanel();

    int32_t box[4] = {0, 0, 0, 0};  // left, top, right, bottom (centred picture coordinates)
    uint32_t flags = LENS_INITIAL_FLAGS;
    PHOTO_IMAGE ownPhoto;
    int32_t resolutionId;
    double offsetX = 0.0;
    double offsetY = 0.0;
    double softMagnify = 1.0;
    double resolutionFactor = 1.0;
    GRAY_IMAGE* photoCache = nullptr;  // counted in the image-memory total
    SHARED_PICTURE* picture;
    OBJECT_REF options;
    SCENE_VIEW_WINDOW* view;
    double* noise = nullptr;
    int32_t sampleIndex = 0;

protected:
    // Frees the statistics, the cache, the picture and the own photo.
    ~SCENE_LENS() override;

private:
    // The value part handed to panels: its references are the lens's.
    class VALUES final : public COUNTED_CALLBACK_LIST {
    public:
        explicit VALUES(SCENE_LENS& lens) : lens_(lens) {}
        int release() override;
        int addRef() override;
        int listIds(int* ids, int* count) override;
        int describe(int id, int kind, PROPERTY_DESCRIPTOR* out) override;
        int getValue(int id, int type, void* out) override;
        int setValue(int id, int type, const void* in) override;

    private:
        SCENE_LENS& lens_;
    };

    // The deferred refresh (the picture stale, the view invalidated),
    // after a rebuild of the picture when rebuild is set.
    void postRefresh(bool rebuild);

    VALUES values_{*this};
    int references_ = 1;
};

// The "Create lens" submenu of a photo scene panel: "20x Lens 250",
// "10x Lens 250", "4x Lens 250", "2x Lens 250". Each makes a 250 x 250
// lens with that soft magnify, resolution id 4 and a 250 x 250 own photo,
// centred at the panel's stored mouse point (values 6 and 7), on the view
// the panel shows, and marks the view for a full repaint.
KAVEM_API void FillPhotoSceneLensMenu(MENU* menu, SCENE_VIEW_WINDOW* view);
// A scene's photo command on the own picture of every lens of the view
// that is shown and snaps its own photo automatically; those lenses'
// pictures are marked for rebuilding and the view is invalidated when
// there was any. Answers how many ran.
KAVEM_API int RunPhotoCommandOnLenses(SCENE_VIEW_WINDOW* view, SCENE_PANEL* scene, int kind);
// What one item does: the new lens, or null without a view.
KAVEM_API SCENE_LENS* CreatePhotoSceneLens(SCENE_VIEW_WINDOW* view, double softMagnify);
