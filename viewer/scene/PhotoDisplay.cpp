/*
 * Photos are shown with the model and a contour drawn over them, composed in an off-screen bitmap
 * that goes to the host once, or once per eye for a stereo pair. SetImages unpacks the pictures
 * into 24-bit rows; changes of zoom, scroll position or client size adjust the geometry and
 * invalidate the cached frames; Draw then composes what is needed. The photo's rectangle is worked
 * out in one place, so that background and model agree. The wanted scroll size and the one in
 * force are separate, and are brought together by ApplyScrollMessage or UpdateScrollSizes. The
 * lock is recursive because methods that take it call one another.
 */
#include "viewer/scene/PhotoDisplay.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "viewer/gem/InclusionContour.h"
#include "viewer/photo/PhotoItem.h"
#include "viewer/photo/Stretch.h"
#include "viewer/scene/SceneItem.h"
#include "viewer/scene/SceneManager.h"
#include "viewer/scene/SceneViewport.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// In radians. AlignCameraToImage and SetPosedPictureFromCamera use it with opposite signs and in
// opposite order, so the turns of one undo those of the other.
constexpr double QUARTER_TURN = 1.57079635;
// The second picture of a posed pair is seen turned by 4 degrees.
constexpr double STEREO_TURN = 0.06981317007977318;
// Zoomed pictures larger than this are not made.
constexpr uint64_t MAX_ZOOMED_BYTES = uint64_t(1) << 30;

// The function-local static is built on the first call, so a source can be installed during static
// initialisation too. It is empty until then.
PhotoOutlineSource& OutlineSource()
{
    static PhotoOutlineSource source;
    return source;
}

size_t PictureStride(int width)
{
    // Rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes 16, a width
    // of 4 takes just 12.
    return (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3);
}

CONFORM Turn(const DEVORU& axis, double angle)
{
    return CONFORM(SPIN(axis, angle), DEVORU(0, 0, 0), 1.0);
}

// The 256-colour palette of the overlay's colour indices: the 16 basic
// colours, a 6 x 6 x 6 colour cube, 24 greys.
SceneColour PaletteColour(int index)
{
    static const SceneColour BASIC[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                          0x808000, 0xC0C0C0, 0x808080, 0x0000FF, 0x00FF00, 0x00FFFF,
                                          0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    // Wraps an index out of range into the table: 256 gives 0 and -1 gives 255.
    const int i = index & 0xFF;
    if (i < 16)
        return BASIC[i];
    if (i >= 232) {
        // The greys run from 8 at index 232 to 238 at index 255.
        const SceneColour grey = static_cast<SceneColour>(8 + 10 * (i - 232));
        return grey | grey << 8 | grey << 16;
    }
    static const int LEVELS[6] = {0, 95, 135, 175, 215, 255};
    // Index 196 is 180 in the cube: 180 / 36 = 5 gives red 255, and the other two digits are 0, so
    // the colour is 0x0000FF, pure red with red in the low byte.
    const int cube = i - 16;
    return static_cast<SceneColour>(LEVELS[cube / 36]) | static_cast<SceneColour>(LEVELS[cube / 6 % 6]) << 8 |
           static_cast<SceneColour>(LEVELS[cube % 6]) << 16;
}

// The overlay contour's painter over the view's 2D scene draw.
class OverlayPainter final : public IContourPainter {
public:
    // Holds only a reference, so the painter must not outlive the scene draw it is given.
    explicit OverlayPainter(I2DSceneDraw& draw) : draw_(draw) {}
    void SelectColour(int index) override { colour_ = PaletteColour(index); }
    void Line(int x1, int y1, int x2, int y2) override
    {
        const ScenePen pen{colour_, 1};
        // Through the pixels' centres.
        const ScenePointF points[2] = {{x1 + 0.5f, y1 + 0.5f}, {x2 + 0.5f, y2 + 0.5f}};
        draw_.DrawLines(&pen, points, 2);
    }
    void SetPoint(int x, int y) override { draw_.SetPixel(x, y, colour_); }

private:
    I2DSceneDraw& draw_;
    // White until the figure selects a colour.
    SceneColour colour_ = 0xFFFFFF;
};

}  // namespace

void SetPhotoOutlineSource(PhotoOutlineSource source)
{
    OutlineSource() = std::move(source);
}

PhotoModelOutline GetPhotoOutline(SceneManager* manager)
{
    // Without a source the outline is empty, and DrawModel falls back on the camera's own
    // polyhedron.
    return OutlineSource() ? OutlineSource()(manager) : PhotoModelOutline();
}

int PhotoKindOf(const IPhotoItem* item)
{
    if (!item)
        return PHOTO_KIND_NONE;
    // An item of another class has no type id to ask for here, so it counts as plain.
    const auto* photo = dynamic_cast<const CPhotoItem*>(item);
    if (!photo)
        return PHOTO_KIND_PLAIN;
    if (photo->GetTypeId() == PHOTO_TYPE_ZOOM_KEEPING)
        return PHOTO_KIND_ZOOM_KEEPING;
    if (photo->GetTypeId() == PHOTO_TYPE_POSED_PICTURE)
        return PHOTO_KIND_POSED_PICTURE;
    return PHOTO_KIND_PLAIN;
}

PhotoDisplay::PhotoDisplay(SceneViewport& viewport, PhotoDisplayHost& host) : viewport_(viewport), host_(host) {}

// The viewport must still be alive here, as ReleaseImages reaches into its camera and contexts.
PhotoDisplay::~PhotoDisplay()
{
    std::lock_guard<std::recursive_mutex> hold(lock_);
    ReleaseImages();
}

// Called with the lock held. The borrowed pointers are cleared before the references are dropped,
// so neither the camera nor a context is left pointing at a released picture.
void PhotoDisplay::ReleaseImages()
{
    SceneCamera& camera = viewport_.GetCamera();
    // Only a pointer to this display's own picture is cleared; a projection set by someone else
    // stays.
    if (camera.photoProjection == image_)
        camera.photoProjection = nullptr;
    for (int eye = 0; eye < 2; ++eye)
        if (viewport_.GetSceneContext().Get2DContextForEye(eye)->GetPhoto() == ImageOfEye(eye))
            viewport_.GetSceneContext().Get2DContextForEye(eye)->SetPhoto(nullptr);
    if (second_)
        second_->Release();
    if (image_)
        image_->Release();
    image_ = second_ = nullptr;
}

// An empty vector stands for every failure: no size, or an item that cannot deliver its pixels.
// Callers test for that instead of a flag.
std::vector<uint8_t> PhotoDisplay::PictureOf(IPhotoItem* item)
{
    const int w = item->GetWidth(), h = item->GetHeight();
    std::vector<uint8_t> picture;
    if (w <= 0 || h <= 0)
        return picture;
    picture.resize(PictureStride(w) * static_cast<size_t>(h));
    if (!item->GetBits24(picture.data()))
        picture.clear();
    return picture;
}

void PhotoDisplay::SetImages(IPhotoItem* image, const char* caption, IPhotoItem* second, bool force)
{
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        // With force, the same pictures are read again, which is needed when their pixels have
        // changed in place.
        if (!force && image == image_ && second == second_)
            return;
        // Emptied before anything is read, so a picture that cannot be unpacked leaves nothing to
        // draw rather than the previous photo.
        bitmap_.clear();
        secondBitmap_.clear();
        bitmapWidth_ = bitmapHeight_ = 0;
        InvalidatePhotoCache(0);
        // The zoom is stored when a zoom-keeping picture leaves and restored when one arrives.
        // Left at 2, it is back at 2 even if a plain photo was shown at 1 in between. From one
        // such picture to the next it stays unchanged.
        if (kind_ == PHOTO_KIND_ZOOM_KEEPING)
            savedZoom_ = zoom_;
        kind_ = PhotoKindOf(image);
        if (kind_ == PHOTO_KIND_ZOOM_KEEPING)
            zoom_ = savedZoom_;
        // New references first: the same item may come again.
        if (image)
            image->AddRef();
        if (second)
            second->AddRef();
        ReleaseImages();
        image_ = image;
        second_ = second;
        SceneCamera& camera = viewport_.GetCamera();
        camera.photoProjection = image_;
        camera.mode = 0;
        CSceneContext& context = viewport_.GetSceneContext();
        context.SetKind(kind_);
        // Eye 1 sees the main picture and eye 0 its partner; ComposeBackground picks the bitmaps
        // by the same rule.
        context.Get2DContextForEye(0)->SetPhoto(second_);
        context.Get2DContextForEye(1)->SetPhoto(image_);
        if (!image_) {
            // Without a photo the camera returns to the 3D view.
            camera.mode = 1;
            extent_ = {10, 10};
            caption_.clear();
            host_.PostScrollMessage();
            if (overlay_ && overlay_->GetMode() == 3)
                overlay_->SetMode(1);
        } else if (!image_->IsEmpty()) {
            caption_ = caption ? caption : "";
            bitmap_ = PictureOf(image_);
            if (!bitmap_.empty()) {
                bitmapWidth_ = image_->GetWidth();
                bitmapHeight_ = image_->GetHeight();
                int cw = 0, ch = 0;
                host_.GetClientSize(&cw, &ch);
                // Never smaller than the client, so a small photo can be centred. A 1000 x 800
                // photo at zoom 0.5 in a 600 x 300 client gives 600 x 400.
                const std::array<int, 2> extent{static_cast<int>(std::max<double>(bitmapWidth_ * zoom_, cw)),
                                                static_cast<int>(std::max<double>(bitmapHeight_ * zoom_, ch))};
                // When the size in force already fits, no message is posted and the scroll
                // position is kept from one photo to the next.
                if (extent != total_) {
                    extent_ = extent;
                    host_.PostScrollMessage();
                }
                // Both bitmaps are later read with the width and height of the first, so a partner
                // of another size must not be unpacked. Draw then makes a single pass.
                if (second_ && second_->GetWidth() == bitmapWidth_ && second_->GetHeight() == bitmapHeight_ &&
                    camera.stereo != 0)
                    secondBitmap_ = PictureOf(second_);
            }
        }
    }
    // Outside the lock: the host may draw at once on the GUI thread.
    host_.RequestRepaint();
}

// Changes the factor alone: scroll sizes and overlay do not follow here. Zero and negative values
// are ignored.
void PhotoDisplay::SetImageZoom(double zoom)
{
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (zoom > 0)
        zoom_ = zoom;
    InvalidatePhotoCache(0);
}

bool PhotoDisplay::Zoom(bool in)
{
    std::lock_guard<std::recursive_mutex> hold(lock_);
    InvalidatePhotoCache(0);
    if (!image_ || bitmap_.empty() || kind_ == PHOTO_KIND_POSED_PICTURE)
        return false;
    const double z = zoom_;
    double next = z;
    // Zooming in multiplies by the root of 2 below 1 and then steps from 1 to 2, where it ends:
    // 0.5, 0.707, 1, 2. Zooming out goes back the same way and has no lower limit.
    if (in) {
        if (z < 1)
            next = z * std::sqrt(2.0);
        else if (z < 2)
            next = z + 1;
    } else {
        next = z > 1 ? z - 1 : z / std::sqrt(2.0);
    }
    // Two steps of sqrt 2 land on 1 exactly, not a rounding error above it
    // (from which the next steps would go astray).
    if (std::fabs(next - 1) < 1e-9)
        next = 1;
    else if (std::fabs(next - 2) < 1e-9)
        next = 2;
    if (next != z) {
        zoom_ = next;
        // Must precede the centring of the overlay, which reads the new scroll size.
        UpdateScrollSizes(true);
        Center2DOverlay();
    }
    // Also true when the zoom was at its upper end and nothing changed.
    return true;
}

void PhotoDisplay::ApplyScrollMessage()
{
    std::lock_guard<std::recursive_mutex> hold(lock_);
    int cw = 0, ch = 0;
    host_.GetClientSize(&cw, &ch);
    total_ = extent_;
    // Starts in the middle: a scroll size of 1000 in a client of 600 gives position 200. A
    // direction that fits stays at 0.
    position_ = {std::max(0, (total_[0] - cw) / 2), std::max(0, (total_[1] - ch) / 2)};
    host_.ScrollChanged();
    host_.RequestRepaint();
}

void PhotoDisplay::SetScrollPosition(int x, int y)
{
    std::lock_guard<std::recursive_mutex> hold(lock_);
    int cw = 0, ch = 0;
    host_.GetClientSize(&cw, &ch);
    // The inner maximum keeps the upper bound at 0 when the client is larger than the scroll size,
    // since clamp needs ordered bounds.
    position_ = {std::clamp(x, 0, std::max(0, total_[0] - cw)), std::clamp(y, 0, std::max(0, total_[1] - ch))};
    InvalidatePhotoCache(0);
    host_.ScrollChanged();
    host_.RequestRepaint();
}

// Keeps the point in the middle of the client where it is while the sizes change.
void PhotoDisplay::UpdateScrollSizes(bool repaint)
{
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (!image_ || bitmap_.empty())
        return;
    int cw = 0, ch = 0;
    host_.GetClientSize(&cw, &ch);
    const int client[2] = {cw, ch};
    const int size[2] = {bitmapWidth_, bitmapHeight_};
    std::array<int, 2> next{};
    for (int k = 0; k < 2; ++k) {
        // The old position and size still hold here, which is why total_ is assigned only after
        // the loop. Example: position 200, client 600, size 1000 give (200 + 300) / 1000 = 0.5; at
        // a new size of 2000 the position becomes 2000 * 0.5 - 300 = 700.
        const double fraction = total_[k] > 0 ? (position_[k] + client[k] / 2.0) / total_[k] : 0.5;
        next[k] = static_cast<int>(std::max<double>(size[k] * zoom_, client[k]));
        position_[k] = client[k] < next[k]
                           ? std::clamp(static_cast<int>(next[k] * fraction - client[k] / 2.0), 0, next[k] - client[k])
                           : 0;
    }
    total_ = extent_ = next;
    InvalidatePhotoCache(0);
    host_.ScrollChanged();
    if (repaint)
        host_.RequestRepaint();
}

bool PhotoDisplay::OnSize()
{
    // A resize does not wait for a thread that is busy with the display; it gives up and returns
    // false. A thread that already holds the lock gets through.
    std::unique_lock<std::recursive_mutex> hold(lock_, std::try_to_lock);
    if (!hold.owns_lock())
        return false;
    InvalidatePhotoCache(0);
    if (image_)
        UpdateScrollSizes(true);
    if (overlay_)
        Center2DOverlay();
    return true;
}

// Gives the visible part as fractions of the scroll size, with the vertical running from 1 at the
// top to 0 at the bottom. With a height of 1000, a client of 250 and position 100, top is 0.9 and
// bottom 0.65. The outputs are left untouched when the result is false.
bool PhotoDisplay::GetVisibleImageRect(double* left, double* top, double* right, double* bottom, double* zoom)
{
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (!image_ || bitmap_.empty())
        return false;
    int w = 0, h = 0;
    host_.GetClientSize(&w, &h);
    const double W = total_[0], H = total_[1];
    *zoom = zoom_;
    if (W > w) {
        *left = position_[0] / W;
        *right = (w + position_[0]) / W;
    } else {
        *left = 0;
        *right = 1;
    }
    if (H > h) {
        *top = 1 - position_[1] / H;
        *bottom = *top - h / H;
    } else {
        *top = 1;
        *bottom = 0;
    }
    return true;
}

std::vector<uint8_t> PhotoDisplay::GetZoomedImageBitmap(int* width, int* height)
{
    std::lock_guard<std::recursive_mutex> hold(lock_);
    *width = *height = 0;
    std::vector<uint8_t> out;
    if (!image_ || bitmap_.empty())
        return out;
    const double w = bitmapWidth_ * zoom_, h = bitmapHeight_ * zoom_;
    // The limits of 1e6 are tested first, because converting a double beyond the range of int is
    // undefined. The byte limit comes last: 20000 x 20000 pixels need 1.2e9 bytes and are refused.
    if (w < 1 || h < 1 || w > 1e6 || h > 1e6 || PictureStride(static_cast<int>(w)) * static_cast<uint64_t>(h) > MAX_ZOOMED_BYTES)
        return out;
    const int zw = static_cast<int>(w), zh = static_cast<int>(h);
    out.resize(PictureStride(zw) * static_cast<size_t>(zh));
    StretchArea24(bitmap_.data(), bitmapWidth_, bitmapHeight_, PictureStride(bitmapWidth_), out.data(), zw, zh,
                  PictureStride(zw));
    *width = zw;
    *height = zh;
    return out;
}

bool PhotoDisplay::AlignCameraToImage(IPhotoItem* image, double zoom)
{
    if (!image || !image->HasPosition())
        return false;
    int cw = 0, ch = 0;
    host_.GetClientSize(&cw, &ch);
    // Also keeps the division by the shorter side below from meeting a zero.
    if (cw < 1 || ch < 1)
        return false;
    // The photo's frame turned so its horizontal and vertical run along the
    // view's, then the whole map scaled (also its shift, or the model
    // would drift off the photo).
    const CONFORM turns = Turn(DEVORU(1, 0, 0), -QUARTER_TURN) >> Turn(DEVORU(0, 0, 1), -QUARTER_TURN);
    const CONFORM seen = turns >> ~image->GetPosition();
    // A 1024 x 768 client at zoom 1.5 gives 1.5 * 512 / 768 = 1.
    const double scale = zoom * 512.0 / std::min(cw, ch);
    viewport_.GetCamera().SetConform(CONFORM(getIdentitySpin(), DEVORU(0, 0, 0), scale) >> seen);
    return true;
}

bool PhotoDisplay::IsCameraFixed()
{
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // A posed photo whose pixels could not be unpacked does not count.
    return !bitmap_.empty() && image_ && image_->HasPosition();
}

void PhotoDisplay::Set2DOverlay(IInclusionContour* overlay)
{
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // Only the pointer is stored and no reference is taken, so the overlay must live until another
    // one or null is set.
    overlay_ = overlay;
    if (overlay_)
        Center2DOverlay();
    InvalidatePhotoCache(0);
}

void PhotoDisplay::Center2DOverlay()
{
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (!overlay_)
        return;
    const int W = total_[0], H = total_[1];
    if (image_) {
        // Over a photo the contour follows the zoom and the middle of the scroll area. Without one
        // it follows the camera: a 1000 x 800 area at camera scale 1 gives 800 * 0.01 = 8.
        overlay_->SetScale(zoom_);
        overlay_->SetOffset(static_cast<int>(W / 2 + offsetX_), static_cast<int>(H / 2 + offsetY_));
    } else {
        overlay_->SetScale(std::min(W, H) * viewport_.GetCamera().GetConform().scale * 0.01);
        overlay_->SetOffset(W / 2, H / 2);
    }
}

// With no offsets and a photo larger than the client, the left edge is simply minus the scroll
// position: width 1000 at zoom 1 in a client of 600 at position 200 gives -200 + 200 - 200 = -200.
// A photo 300 wide in the same client starts at 150.
std::array<int, 4> PhotoDisplay::ImageRect() const
{
    int cw = 0, ch = 0;
    host_.GetClientSize(&cw, &ch);
    // Centred, less the scroll position's distance from the middle of the
    // scroll size.
    const int x0 = static_cast<int>((cw - (bitmapWidth_ - offsetX_) * zoom_) / 2) + std::max(0, total_[0] - cw) / 2 -
                   position_[0];
    const int y0 = static_cast<int>((ch - (bitmapHeight_ - offsetY_) * zoom_) / 2) + std::max(0, total_[1] - ch) / 2 -
                   position_[1];
    return {x0, y0, static_cast<int>(bitmapWidth_ * zoom_), static_cast<int>(bitmapHeight_ * zoom_)};
}

PhotoMapping PhotoDisplay::MappingForEye(int eye) const
{
    PhotoMapping mapping;
    const IPhotoItem* item = ImageOfEye(eye);
    const std::array<int, 4> rect = ImageRect();
    mapping.zoom = zoom_;
    // The mapping is centred on the middle of the rectangle, not on its corner.
    mapping.offsetX = rect[0] + rect[2] / 2.0;
    mapping.offsetY = rect[1] + rect[3] / 2.0;
    // A posed photo is seen through the inverse of its own position, whatever the camera does.
    // Otherwise the camera's similarity is used.
    if (item && item->HasPosition()) {
        mapping.view = SIMILARITY(~item->GetPosition());
        mapping.item = item;
    } else {
        mapping.view = viewport_.GetCamera().GetSimilarity();
    }
    return mapping;
}

void PhotoDisplay::SetPosedPictureFromCamera()
{
    // The picture's pose is the camera seen in the photos' frame: the view's
    // horizontal and vertical become the photo's second and third axes.
    const CONFORM turns = Turn(DEVORU(0, 0, 1), QUARTER_TURN) >> Turn(DEVORU(1, 0, 0), QUARTER_TURN);
    // This is the reverse of AlignCameraToImage: aligning the camera to the pose set here gives
    // back the same view, apart from the scale.
    const CONFORM camera = viewport_.GetCamera().GetConform();
    if (auto* picture = dynamic_cast<CPhotoItem*>(image_))
        picture->SetPosition(~(turns >> camera));
    // The partner gets the same pose with the stereo turn about the vertical added, which is what
    // makes the two eyes differ.
    if (auto* partner = dynamic_cast<CPhotoItem*>(second_))
        partner->SetPosition(~(turns >> (Turn(DEVORU(0, 1, 0), STEREO_TURN) >> camera)));
    // Draw calls this before it looks at the cache, so a posed picture is composed afresh on each
    // paint.
    InvalidatePhotoCache(0);
}

// DrawModel depends on this test, as it reads the position of the eye's picture without checking
// again.
bool PhotoDisplay::DrawsModelOver(int eye, int passes) const
{
    const IPhotoItem* item = ImageOfEye(eye);
    if (!item || !item->HasPosition())
        return false;
    // In stereo only when both pictures of the pair are posed.
    return passes < 2 || (image_ && second_ && image_->HasPosition() && second_->HasPosition());
}

void PhotoDisplay::ComposeBackground(int eye, bool twoPasses, OverlayBitmap& buffer)
{
    const int cw = buffer.Width(), ch = buffer.Height();
    // A posed picture contributes no pixels of its own, only the camera's background colour,
    // converted from red, green, blue in 0 to 1 to bytes in the order blue, green, red.
    if (kind_ == PHOTO_KIND_POSED_PICTURE) {
        const double* bg = viewport_.GetCamera().backgroundColour;
        const uint8_t bgr[3] = {static_cast<uint8_t>(std::clamp(bg[2], 0.0, 1.0) * 255),
                                static_cast<uint8_t>(std::clamp(bg[1], 0.0, 1.0) * 255),
                                static_cast<uint8_t>(std::clamp(bg[0], 0.0, 1.0) * 255)};
        for (int y = 0; y < ch; ++y) {
            uint8_t* row = buffer.Data() + static_cast<size_t>(y) * buffer.Stride();
            for (int x = 0; x < cw; ++x)
                std::memcpy(row + static_cast<size_t>(x) * 3, bgr, 3);
        }
        return;
    }
    // Black shows wherever the photo does not cover the client.
    std::fill(buffer.Data(), buffer.Data() + buffer.Stride() * static_cast<size_t>(ch), uint8_t(0));
    // In a single pass eye 0 shows the main picture as well.
    const std::vector<uint8_t>& picture = eye == 0 && twoPasses && !secondBitmap_.empty() ? secondBitmap_ : bitmap_;
    const std::array<int, 4> rect = ImageRect();
    const double z = zoom_;
    // Only the source pixels whose zoomed cells meet the client are
    // stretched, into the cells they cover.
    const int vx0 = std::max(0, rect[0]), vy0 = std::max(0, rect[1]);
    const int vx1 = std::min(cw, rect[0] + rect[2]), vy1 = std::min(ch, rect[1] + rect[3]);
    // Nothing of the photo lies within the client; the clamps below rely on a range that is not
    // empty.
    if (vx0 >= vx1 || vy0 >= vy1)
        return;
    // Rounding outwards keeps pixels that are only partly visible. At zoom 2 with the left edge at
    // -5, client column 0 gives floor(5 / 2) = 2, and that pixel's cell starts at -5 + 4 = -1.
    const int sx0 = std::clamp(static_cast<int>(std::floor((vx0 - rect[0]) / z)), 0, bitmapWidth_ - 1);
    // At least one pixel wide; the lower bound never passes the upper one, because sx0 is at most
    // width - 1.
    const int sx1 = std::clamp(static_cast<int>(std::ceil((vx1 - rect[0]) / z)), sx0 + 1, bitmapWidth_);
    const int sy0 = std::clamp(static_cast<int>(std::floor((vy0 - rect[1]) / z)), 0, bitmapHeight_ - 1);
    const int sy1 = std::clamp(static_cast<int>(std::ceil((vy1 - rect[1]) / z)), sy0 + 1, bitmapHeight_);
    const int dx0 = rect[0] + static_cast<int>(std::lround(sx0 * z));
    const int dy0 = rect[1] + static_cast<int>(std::lround(sy0 * z));
    // The difference of two rounded edges, both measured from the photo's own origin, so a cell
    // keeps its place in the photo whatever part of it is visible.
    const int tw = std::max(1, static_cast<int>(std::lround(sx1 * z)) - static_cast<int>(std::lround(sx0 * z)));
    const int th = std::max(1, static_cast<int>(std::lround(sy1 * z)) - static_cast<int>(std::lround(sy0 * z)));
    // Pictures are bottom-up: the top source row sy0 is row height - 1 - sy0.
    const size_t sstride = PictureStride(bitmapWidth_);
    // Points at the lowest row of the strip, which is stored first: with height 100 and sy1 = 40
    // that is stored row 60.
    const uint8_t* source = picture.data() + static_cast<size_t>(bitmapHeight_ - sy1) * sstride + static_cast<size_t>(sx0) * 3;
    const size_t tstride = PictureStride(tw);
    std::vector<uint8_t> stretched(tstride * static_cast<size_t>(th));
    StretchArea24(source, sx1 - sx0, sy1 - sy0, sstride, stretched.data(), tw, th, tstride);
    for (int ty = 0; ty < th; ++ty) {
        const int y = dy0 + ty;
        // The stretched strip may reach past the client by part of a cell, so rows are cut here
        // and columns below.
        if (y < vy0 || y >= vy1)
            continue;
        // Both bitmaps are stored bottom-up while y counts down from the top, hence the flip on
        // either side.
        const uint8_t* from = stretched.data() + static_cast<size_t>(th - 1 - ty) * tstride;
        uint8_t* to = buffer.Data() + static_cast<size_t>(ch - 1 - y) * buffer.Stride();
        const int x0 = std::max(vx0, dx0), x1 = std::min(vx1, dx0 + tw);
        if (x0 < x1)
            std::memcpy(to + static_cast<size_t>(x0) * 3, from + static_cast<size_t>(x0 - dx0) * 3,
                        static_cast<size_t>(x1 - x0) * 3);
    }
}

void PhotoDisplay::DrawModel(int eye, OverlayBitmap& buffer)
{
    SceneCamera& camera = viewport_.GetCamera();
    const PhotoMapping mapping = MappingForEye(eye);
    OverlayDC dc(&buffer);
    if (showOutline_ && kind_ != PHOTO_KIND_POSED_PICTURE) {
        const PhotoModelOutline outline = GetPhotoOutline(viewport_.GetManager());
        const POLYHEDRON* outer = outline.outer ? outline.outer.get() : camera.diamondPolyhedron;
        if (outer)
            DrawPolyhedronOutline(dc, *outer, mapping, mapping.ViewDirection(), PHOTO_OUTLINE_COLOUR);
        if (outline.diamond && outline.through)
            DrawRefractedOutlines(dc, outline.diamond.get(), mapping, outline.through.get(), mapping.ViewDirection(), 0,
                                  outline.refractiveIndex);
    }
    // The figure elements draw in the 2D views' way (the camera's map,
    // 256 pixels a unit about origin2D): for the pose they get the photo's
    // map at the zoom about the image's middle.
    const CONFORM view = camera.GetConform();
    // The camera is borrowed for the drawing: its pose and projection are saved, replaced, and put
    // back after the elements have drawn. No return may be added in between.
    IPhotoItem* projection = camera.photoProjection;
    const IPhotoItem* item = ImageOfEye(eye);
    camera.SetConform(CONFORM(getIdentitySpin(), DEVORU(0, 0, 0), zoom_) >> ~item->GetPosition());
    camera.photoProjection = nullptr;
    camera.origin2D[0] = static_cast<int32_t>(std::lround(mapping.offsetX));
    camera.origin2D[1] = static_cast<int32_t>(std::lround(mapping.offsetY));
    // The same value Draw has set already, so it needs no restoring.
    camera.photoZoom = zoom_;
    // A posed picture always gets its model, since it has no photo to show instead.
    if (modelOver_ || kind_ == PHOTO_KIND_POSED_PICTURE)
        viewport_.GetContainer().Draw(static_cast<SceneDC*>(&dc));
    camera.SetConform(view);
    camera.photoProjection = projection;
    // Tools and overlays read the camera's photo geometry.
    int cw = buffer.Width(), ch = buffer.Height();
    // Back to the middle of the client, as Draw had set it.
    camera.origin2D[0] = cw / 2;
    camera.origin2D[1] = ch / 2;
    CSceneContext& context = viewport_.GetSceneContext();
    if (camera.stereo != 0)
        context.SetEye(eye);
    CVitrel2DSceneDraw draw(&dc, nullptr, &context);
    // These tools become part of the cached frame. Draw adds the range from 900 upwards after the
    // cache, on each paint.
    if (SceneManager* manager = viewport_.GetManager())
        manager->DrawSceneTools(&draw, 0, 900);
}

void PhotoDisplay::DrawOverlay(OverlayBitmap& buffer, int eye)
{
    if (!overlay_)
        return;
    // The overlay works in the scroll area's coordinates.
    OverlayDC dc(&buffer);
    // An overlay point at (500, 400) of the scroll area lands on (300, 300) of the client when the
    // position is (200, 100).
    const ScenePoint offset{-position_[0], -position_[1]};
    CVitrel2DSceneDraw draw(&dc, &offset, &viewport_.GetSceneContext());
    OverlayPainter painter(draw);
    (void)eye;
    if (IFigure* figure = overlay_->GetFigure())
        figure->Draw(&painter);
}

void PhotoDisplay::Snapshot(const OverlayBitmap& buffer)
{
    SceneManager* manager = viewport_.GetManager();
    SceneHost* host = manager ? manager->GetHost() : nullptr;
    if (!host)
        return;
    IPhotoItem* slot = nullptr;
    // The address of the local slot travels in the event, so a receiver has to fill it before the
    // broadcast returns. If none does, the cast below gives null and no snapshot is made.
    host->BroadcastSceneEvent(HOST_EVENT_PHOTO_SNAPSHOT, reinterpret_cast<intptr_t>(&slot));
    auto* photo = dynamic_cast<CPhotoItem*>(slot);
    if (!photo || !photo->CreateRgb24(buffer.Width(), buffer.Height()))
        return;
    photo->Lock();
    if (unsigned char* bits = photo->GetBits()) {
        const size_t row = static_cast<size_t>(buffer.Width()) * 3;
        const size_t stride = PictureStride(buffer.Width());
        // Copied row by row, without the padding, since the two strides come from different
        // places.
        for (int y = 0; y < buffer.Height(); ++y)
            std::memcpy(bits + static_cast<size_t>(y) * stride, buffer.Bits().data() + static_cast<size_t>(y) * buffer.Stride(), row);
    }
    photo->Unlock();
    // Computed last, over the new pixels.
    photo->ComputeCrc();
}

bool PhotoDisplay::Draw()
{
    std::lock_guard<std::recursive_mutex> hold(lock_);
    int cw = 0, ch = 0;
    host_.GetClientSize(&cw, &ch);
    // False means nothing was sent to the host.
    if (cw < 1 || ch < 1 || !image_ || bitmap_.empty())
        return false;
    SceneCamera& camera = viewport_.GetCamera();
    CSceneContext& context = viewport_.GetSceneContext();
    for (int eye = 0; eye < 2; ++eye) {
        ISceneContext2D* context2D = context.Get2DContextForEye(eye);
        context2D->SetOrigin(cw / 2, ch / 2);
        context2D->SetScale(zoom_);
        context2D->SetPhoto(ImageOfEye(eye));
    }
    camera.photoZoom = zoom_;
    camera.origin2D[0] = cw / 2;
    camera.origin2D[1] = ch / 2;
    if (kind_ == PHOTO_KIND_POSED_PICTURE)
        SetPosedPictureFromCamera();
    SceneManager* manager = viewport_.GetManager();
    const bool blocked = manager && manager->IsStereoBlocked();
    // Two passes need a partner that was unpacked, stereo switched on, and no block by the
    // manager.
    const int passes = second_ && !secondBitmap_.empty() && camera.stereo != 0 && !blocked ? 2 : 1;
    context.SetStereoState(blocked ? 0 : camera.stereo != 0 ? 2 : 0);
    for (auto& cached : cache_)
        if (cached && (cached->Width() != cw || cached->Height() != ch))
            InvalidatePhotoCache(0);
    // Read only after all the steps above that may invalidate the cache.
    const bool cacheValid = cacheLevel_ != 0;
    if (!back_ || back_->Width() != cw || back_->Height() != ch)
        back_ = std::make_unique<OverlayBitmap>(cw, ch);
    // Two differing items of a real pair need no shift.
    const bool realPair = image_ && second_ && image_ != second_ &&
                          (kind_ == PHOTO_KIND_ZOOM_KEEPING || image_->GetStereoPartner());
    lastEyes_.clear();
    int eye = manager ? manager->GetPaintMode() : 1;
    eye = eye == 0 ? 0 : 1;
    bool snapshotTaken = false;
    // Two passes alternate between the eyes, starting with the one the manager's paint mode names.
    // A single pass keeps that eye.
    for (int pass = 0; pass < passes; ++pass, eye = (eye + 1) % passes) {
        lastEyes_.push_back(eye);
        std::unique_ptr<OverlayBitmap>& cached = cache_[static_cast<size_t>(eye)];
        const bool modelOver = DrawsModelOver(eye, passes);
        if (cacheValid && cached) {
            // The frame is copied rather than drawn on, so the later tools, the overlay and the
            // caption never get into the cache. Sizes agree, as frames of another size were dealt
            // with above.
            std::memcpy(back_->Data(), cached->Bits().data(), cached->Bits().size());
        } else {
            ComposeBackground(eye, passes == 2, *back_);
            if (modelOver)
                DrawModel(eye, *back_);
            if (!cached || cached->Width() != cw || cached->Height() != ch)
                cached = std::make_unique<OverlayBitmap>(cw, ch);
            std::memcpy(cached->Data(), back_->Bits().data(), back_->Bits().size());
        }
        if (modelOver) {
            if (camera.stereo != 0)
                context.SetEye(eye);
            OverlayDC dc(back_.get());
            CVitrel2DSceneDraw draw(&dc, nullptr, &context);
            if (manager)
                manager->DrawSceneTools(&draw, 900, 1001);
        }
        DrawOverlay(*back_, eye);
        if (!caption_.empty()) {
            OverlayDC dc(back_.get());
            dc.textColour = 0xFFFFFF;
            dc.TextOut(0, 0, caption_);
        }
        int buffer = 0, shift = 0;
        if (!blocked && camera.stereo != 0) {
            // Buffer 0 is for plain output; in stereo eye 1 goes to 2 and eye 0 to 1.
            buffer = eye == 1 ? 2 : 1;
            // When both eyes see the same photo, depth comes from shifting it in opposite
            // directions: a scaled offset of 3.2 gives 3 for eye 1 and -3 for eye 0.
            if (!realPair) {
                const double d = context.GetOverlayOffset().second * zoom_;
                shift = static_cast<int>(std::floor((eye == 1 ? d : -d) + 0.5));
            }
        }
        host_.OutputEye(*back_, buffer, shift);
        // One snapshot per paint, taken from the first eye, with overlay and caption included.
        if (!snapshotTaken) {
            snapshotTaken = true;
            Snapshot(*back_);
        }
    }
    // Set only once all passes have stored their frames.
    cacheLevel_ = PHOTO_CACHE_VALID;
    return true;
}
