/*
 * Implements a magnifying lens laid over a scene view, with its settings, menu, noise measurement
 * and overlay drawing. The settings are numbered values: the options panel reaches them through
 * VALUES and the menu through Toggle, and both end in setValue. A change takes effect at once, but
 * rebuilding the picture and repainting are posted as a later call that holds a reference, so the
 * lens cannot vanish before it runs. The lens may outlive its view: detach clears the pointer, and
 * posted calls test the view before touching it. Geometry flows from the box to the offsets, and
 * from there through readPoint to photo pixels.
 */
#include "ui/scene/SceneLens.h"

#include "Device/PanelPositions.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "Photo/ScenePanels.h"
#include "Photo/ScenePhotoCommands.h"
#include "glue_vc/Numbers.h"
#include "mainlib/EngineFonts.h"
#include "mainlib/GrayImage.h"
#include "mainlib/MainLoop.h"
#include "mainlib/SharedPicture.h"
#include "ui/scene/SceneViewWindow.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/ValuesPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Resolution ids run from 1 to 7, while the choice list and LENS_VALUE_RESOLUTION count from 0 to
// 6; hence the + 1 where one is turned into the other.
constexpr int kResolutionCount = 7;

const int kValueOrder[] = {11, 9, 1, 3, 2, 4, 5, 6, 7, 8, 10, 13, 12, 14, 15};

// The bit behind each yes/no value.
uint32_t FlagOfValue(int id)
{
    // Zero means that the id is not a yes/no value. getValue, setValue and describeValue all
    // branch on that, so a new switch needs an entry here to be treated as one.
    switch (id) {
    case LENS_VALUE_PHOTO_CACHE: return LENS_PHOTO_CACHE;
    case LENS_VALUE_FREEZE: return LENS_FROZEN;
    case LENS_VALUE_SELF_PHOTO: return LENS_SELF_PHOTO;
    case LENS_VALUE_HIDE: return LENS_HIDDEN;
    case LENS_VALUE_MOUSE_MOVES: return LENS_MOUSE_MOVES;
    case LENS_VALUE_AUTO_SNAPS: return LENS_AUTO_SNAPS;
    case LENS_VALUE_SIGHT: return LENS_SIGHT;
    case LENS_VALUE_COORDINATES: return LENS_COORDINATES;
    case LENS_VALUE_INTERPOLATE: return LENS_INTERPOLATE;
    case LENS_VALUE_NOISE: return LENS_NOISE;
    default: return 0;
    }
}

// Null marks an id without a name, and describeValue refuses such an id.
const char* NameOfValue(int id)
{
    switch (id) {
    case 1: return "Photo cash";
    case 2: return "Freeze position";
    case 3: return "Self photo";
    case 4: return "Hide lens";
    case 5: return "Soft magnify";
    case 7: return "Lens size";
    case 8: return "Photo size";
    case 9: return "Move lens by mouse";
    case 10: return "Resolution";
    case 11: return "Automatic snaps to lens";
    case 12: return "Sight";
    case 13: return "Coordinates";
    case 14: return "Interpolate";
    case 15: return "Calculate camera noise";
    default: return nullptr;
    }
}

// The choice list of "Resolution": the table's names, made once.
const PROPERTY_CHOICES& ResolutionChoices()
{
    // Both objects are static because describeValue hands out the address of the list as a plain
    // integer, which must stay valid for as long as a panel holds it.
    static const char* names[kResolutionCount];
    static const PROPERTY_CHOICES choices = [] {
        for (int i = 0; i < kResolutionCount; ++i)
            names[i] = GetPhotoResolutionName(i + 1);
        PROPERTY_CHOICES c;
        c.count = kResolutionCount;
        c.texts = names;
        return c;
    }();
    return choices;
}

// Allocated by postRefresh together with one reference to the lens; EndLensCall gives both back.
struct LENS_CALL {
    SCENE_LENS* lens;
    bool rebuild;
};

// Runs after the code that posted it has returned, so the view may have gone in the meantime. It
// is therefore checked before use, while the lens itself is kept alive by the call's reference.
void RunLensCall(void* data)
{
    const auto* call = static_cast<const LENS_CALL*>(data);
    SCENE_LENS* lens = call->lens;
    if (call->rebuild)
        lens->rebuildPicture();
    lens->flags |= LENS_PICTURE_STALE;
    if (IsLiveSceneView(lens->view))
        lens->view->invalidate();
}

void EndLensCall(void* data)
{
    auto* call = static_cast<LENS_CALL*>(data);
    call->lens->release();
    delete call;
}

void CloseLens(void* data)
{
    SCENE_LENS* lens = static_cast<SCENE_LENS*>(data);
    if (IsLiveSceneView(lens->view)) {
        // The pointer is copied first because detach() clears lens->view, and the view is still
        // needed for the repaint after the layer is removed.
        SCENE_VIEW_WINDOW* view = lens->view;
        view->removeLayer(lens);
        view->invalidate();
    }
}

void ReleaseLens(void* data)
{
    static_cast<SCENE_LENS*>(data)->release();
}

// The result stays 0 when getValue refuses the id.
int ReadBool(SCENE_LENS* lens, int id)
{
    int v = 0;
    lens->getValue(id, PROPERTY_BOOL, &v);
    return v;
}

// A menu toggle: the value read as yes/no, its negation written.
template <int Id>
void Toggle(void* argument)
{
    // The menu passes a callback nothing but the lens, so the value id is a template argument.
    // Going through setValue gives a menu choice the same notification and repaint as a change in
    // the options panel.
    SCENE_LENS* lens = static_cast<SCENE_LENS*>(argument);
    const int v = ReadBool(lens, Id) ? 0 : 1;
    lens->setValue(Id, PROPERTY_BOOL, &v);
}

void OpenOptions(void* argument)
{
    static_cast<SCENE_LENS*>(argument)->openOptions();
}

// Menu items carry integers, so the factor travels in tenths: 40 means 4.0.
void ChooseMagnify(void* argument, int tenths)
{
    const double v = tenths / 10.0;
    static_cast<SCENE_LENS*>(argument)->setValue(LENS_VALUE_SOFT_MAGNIFY, PROPERTY_DOUBLE, &v);
}

void FillMagnify(MENU* menu, void* argument)
{
    const SCENE_LENS* lens = static_cast<const SCENE_LENS*>(argument);
    char text[32];
    for (const int tenths : {200, 100, 40, 20, 10}) {
        // The small addition keeps a factor stored just below a decimal from printing one step too
        // low. The check mark likewise allows a tiny difference instead of testing for equality.
        std::snprintf(text, sizeof text, "x%.1f", tenths / 10.0 + 1e-6);
        const bool current = std::fabs(lens->softMagnify - tenths / 10.0) < 1e-9;
        menu->addCheckValueItem(&ChooseMagnify, argument, tenths, text, current ? 1 : 0);
    }
}

// Closing is posted, so the layer is not removed while the menu callback is still using the lens.
// The reference taken here is returned by ReleaseLens.
void PostClose(void* argument)
{
    SCENE_LENS* lens = static_cast<SCENE_LENS*>(argument);
    lens->addRef();
    PostCallEx(&CloseLens, &ReleaseLens, lens, 0);
}

}  // namespace

// Starts with a 1 by 1 picture so that rebuildPicture() can read the size of the current one
// without a null test. Building the choice list here has it ready before any panel asks for it.
SCENE_LENS::SCENE_LENS(SCENE_VIEW_WINDOW* view, int resolutionId)
    : OBJECT(0), resolutionId(resolutionId), picture(new SHARED_PICTURE(1, 1)), view(view)
{
    ResolutionChoices();
}

SCENE_LENS::~SCENE_LENS()
{
    delete[] noise;
    DeleteCountedImage(photoCache);
    picture->release();
}

int SCENE_LENS::getType() const
{
    return 0;
}

void SCENE_LENS::addRef()
{
    ++references_;
}

// Deletes the lens when the last reference goes, so a caller must not touch it after giving up its
// own.
void SCENE_LENS::release()
{
    if (--references_ == 0)
        delete this;
}

// The corners are inclusive: x 10 and width 250 store 10 and 259. A frozen lens moves its box but
// keeps its offsets, and so goes on showing the same place.
void SCENE_LENS::setBox(int x, int y, int width, int height)
{
    box[0] = x;
    box[1] = y;
    box[2] = x + width - 1;
    box[3] = y + height - 1;
    if (!(flags & LENS_FROZEN)) {
        updateOffsets();
        flags |= LENS_PICTURE_STALE;
    }
}

// The offset is the distance from the middle of the view's picture to the middle of the box. A box
// from 100 to 349 over a picture 512 wide gives 0.5 * (100 + 349 - 512 + 1) = -31, which is 225 -
// 256. Nothing changes while the lens is frozen or has no view.
void SCENE_LENS::updateOffsets()
{
    if ((flags & LENS_FROZEN) || !view)
        return;
    int W, H;
    view->viewTransform().getPictureSize(&W, &H);
    offsetX = 0.5 * (box[0] + box[2] - W + 1);
    offsetY = 0.5 * (box[1] + box[3] - H + 1);
}

// Clears the photo as well as resizing it, so the earlier image is lost even when the size is the
// same.
void SCENE_LENS::setPhotoSize(int width, int height)
{
    ownPhoto.resize(width, height);
    ownPhoto.clear();
}

void SCENE_LENS::rebuildPicture()
{
    double z = 1.0;
    if (view)
        view->viewTransform().getZoom(&z);
    const int e = RoundNearest((box[2] - box[0] + 1) * z);
    const int f = RoundNearest((box[3] - box[1] + 1) * z);
    const GRAY_IMAGE* image = picture->image();
    if (image->width != e || image->height != f) {
        // Released and not deleted, since the picture is reference counted and another holder may
        // still be using it.
        picture->release();
        picture = new SHARED_PICTURE(e, f);
    }
    // A cache of the right size is kept with its contents. In the other cases the old one is
    // dropped, and a new one is made only if the flag is set and both sides are positive.
    if ((flags & LENS_PHOTO_CACHE) && photoCache && photoCache->width == e && photoCache->height == f)
        return;
    DeleteCountedImage(photoCache);
    photoCache = nullptr;
    if ((flags & LENS_PHOTO_CACHE) && e > 0 && f > 0) {
        photoCache = NewCountedImage(e, f);
        flags |= LENS_PICTURE_STALE;
    }
}

PANEL* SCENE_LENS::optionsPanel()
{
    return static_cast<PANEL*>(options.get());
}

// Cuts the lens off from its view. The options handle is emptied before the panel is closed, so
// optionsPanel() already gives null during the close. The reference is given up last because that
// may delete the lens.
void SCENE_LENS::detach()
{
    if (PANEL* panel = optionsPanel()) {
        options.set(nullptr);
        PANEL::close(panel);
    }
    view = nullptr;
    release();
}

// Turns a distance from the lens centre into a position in the scene and returns the photo value
// there. The position is set in both photo modes; without a view, position, noise and result are
// all 0.
int SCENE_LENS::readPoint(double* x, double* y, double* noiseOut, double dx, double dy)
{
    if (noiseOut)
        *noiseOut = 0.0;
    *x = *y = 0;
    if (!view)
        return 0;
    const VIEW_TRANSFORM& t = view->viewTransform();
    int x0 = 0, y0 = 0, W = 0, H = 0, cx = 0, cy = 0, w = 0, h = 0, mode = 0;
    t.getPictureRect(&x0, &y0, &W, &H);
    t.getCapture(&cx, &cy, &w, &h, &mode);
    // Scene distance per lens pixel, the inverse of magnification(). With a scale of 1, soft
    // magnify 4 and factor 1 it is 0.25, so a dx of 8 moves 2 units. With dx 0, a picture 512 wide
    // at origin 0 and an offset of -31, x is 256 - 31 = 225, the centre of the box.
    const double k = view->pixelScale / (softMagnify * resolutionFactor);
    *x = dx * k + W / 2 + offsetX + x0;
    *y = dy * k + H / 2 + offsetY + y0;
    // A lens with its own photo has no value to take from the view's photo, so it returns 0 with
    // the position filled in and the noise at 0.
    if (flags & LENS_SELF_PHOTO)
        return 0;
    // Moves from scene to photo coordinates, where the capture centre sits at half the width: x 10
    // with cx 4 and w 512 gives column 262.
    const int column = TruncToZero(*x - cx + w / 2), row = TruncToZero(*y - cy + h / 2);
    const PHOTO_IMAGE& photo = view->photo;
    if (noiseOut) {
        // The noise here is the spread of the 3 by 3 pixels around the point, highest minus
        // lowest, within this one photo. sampleNoise() instead follows each pixel over several
        // photos.
        int low = 255, high = 0;
        for (int j = -1; j <= 1; ++j)
            for (int i = -1; i <= 1; ++i) {
                const int v = photo.getPixel(column + i, row + j);
                low = std::min(low, v);
                high = std::max(high, v);
            }
        *noiseOut = high - low;
    }
    return photo.getPixel(column, row);
}

double SCENE_LENS::magnification() const
{
    const double p = view ? view->pixelScale : 1.0;
    return softMagnify * resolutionFactor / p;
}

// Adds one photo's 3 by 3 pixels to a ring of samples and recomputes the statistics. In the array,
// entries 0 and 1 hold the smallest and largest spread, 2 the ring length, 9 to 17 the spread of
// each pixel, 18 to 26 its mean, and from 27 on come the samples, nine to each. drawDecorations()
// and noiseLine() read the same layout.
void SCENE_LENS::sampleNoise()
{
    if (!(flags & LENS_NOISE) || !noise || !view)
        return;
    double x = 0, y = 0;
    readPoint(&x, &y, nullptr, 0, 0);
    const VIEW_TRANSFORM& t = view->viewTransform();
    int cx = 0, cy = 0, w = 0, h = 0, mode = 0;
    t.getCapture(&cx, &cy, &w, &h, &mode);
    const int ix = TruncToZero(x - cx + w / 2), iy = TruncToZero(y - cy + h / 2);
    const int ring = LENS_NOISE_RING;
    // The slot at sampleIndex is overwritten, which is the oldest one once the ring is full.
    // Within it the column offset counts in threes, so the pixel to the right of the centre has
    // index 7.
    double* slot = noise + 27 + 9 * sampleIndex;
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j)
            slot[3 * (i + 1) + (j + 1)] = view->photo.getPixel(ix + i, iy + j);
    // Until the ring has filled once, only the slots written so far count, including this one; the
    // untouched zeros would otherwise pull down the mean and the minimum.
    const int count = (flags & LENS_NOISE_SAMPLING) ? sampleIndex + 1 : ring;
    for (int k = 0; k < 9; ++k) {
        double sum = 0, low = noise[27 + k], high = low;
        for (int n = 0; n < count; ++n) {
            const double v = noise[27 + 9 * n + k];
            sum += v;
            low = std::min(low, v);
            high = std::max(high, v);
        }
        // Readings of 100, 103 and 101 for one pixel give a mean of 101.33 and a spread of 3.
        noise[18 + k] = sum / count;
        noise[9 + k] = high - low;
    }
    noise[0] = *std::min_element(noise + 9, noise + 18);
    noise[1] = *std::max_element(noise + 9, noise + 18);
    // Coming back to 0 means that each slot has been written, so the filling phase ends and later
    // samples replace old ones.
    sampleIndex = (sampleIndex + 1) % ring;
    if (sampleIndex == 0)
        flags &= ~LENS_NOISE_SAMPLING;
}

// While the ring is filling, sampleIndex equals the number of photos taken so far, so it can be
// shown as the count.
std::string SCENE_LENS::noiseLine() const
{
    if (!noise)
        return "";
    char suffix[32] = "";
    if (flags & LENS_NOISE_SAMPLING)
        std::snprintf(suffix, sizeof suffix, " (%i images)", sampleIndex);
    char text[96];
    std::snprintf(text, sizeof text, "Noise: min %.1f max %.1f%s", noise[0], noise[1], suffix);
    return text;
}

// Draws text, noise figures, sight and frame over the finished lens image. Text lines are 18
// pixels apart; t is where the noise block begins, 1 or, below the coordinates line, 19.
void SCENE_LENS::drawDecorations(IMAGE_CANVAS& canvas)
{
    const int Wc = canvas.width, Hc = canvas.height;
    const FontMetrics* font = GetDefaultFont();
    char text[128];
    int t = 1;
    if (flags & LENS_COORDINATES) {
        double x = 0, y = 0, n = 0;
        const int value = readPoint(&x, &y, &n, 0, 0);
        // The main lens shows the position alone, the others add value, magnification and noise.
        // The vertical coordinate is shown with its sign reversed.
        if (flags & LENS_MAIN)
            std::snprintf(text, sizeof text, "%i %i", static_cast<int>(x), static_cast<int>(-y));
        else
            std::snprintf(text, sizeof text, "%i (%i %i) x%.1f, noise %.1f", value, static_cast<int>(x),
                          static_cast<int>(-y), magnification(), n);
        canvas.text(3, 1, text, font, 210);
        t = 19;
    }
    if ((flags & LENS_NOISE) && noise) {
        const bool filling = (flags & LENS_NOISE_SAMPLING) != 0;
        canvas.text(3, t, noiseLine().c_str(), font, 210);
        for (int row = 0; row < 3; ++row) {
            const double* r = noise + 9 + 3 * row;
            const double* m = noise + 18 + 3 * row;
            std::snprintf(text, sizeof text, "%.0f    %.0f    %.0f    %.2f    %.2f    %.2f", r[0], r[1], r[2], m[0],
                          m[1], m[2]);
            canvas.text(3, t + 18 * (row + 1), text, font, 210);
        }
        const int count = filling ? sampleIndex : int(LENS_NOISE_RING);
        // The histogram follows a single pixel, index 0 of the nine, around its rounded mean. With
        // a reference of 101, a sample of 104 falls into bin 13. Samples more than 10 away fall
        // outside the 21 bins and are not drawn.
        const int reference = RoundNearest(noise[18]);
        int bins[21] = {};
        for (int n = 0; n < count; ++n) {
            const int bin = RoundNearest(noise[27 + 9 * n] - reference) + 10;
            if (bin >= 0 && bin <= 20)
                ++bins[bin];
        }
        // Each bar is as long as its count and 2 pixels below the previous one. The first starts
        // 72 pixels down, past the heading and the three rows of figures.
        for (int k = 0; k <= 20; ++k)
            if (bins[k])
                canvas.line(2, t + 72 + 2 * k, bins[k] + 1, t + 72 + 2 * k);
    }
    if (flags & LENS_SIGHT) {
        const int cx = Wc / 2, cy = Hc / 2;
        canvas.setColor(210, CANVAS_SET);
        canvas.line(cx - 2, cy - 10, cx - 2, cy + 10);
        canvas.line(cx + 2, cy - 10, cx + 2, cy + 10);
        canvas.line(cx - 10, cy, cx - 2, cy);
        canvas.line(cx + 2, cy, cx + 10, cy);
    }
    canvas.setColor(188, CANVAS_SET);
    if (flags & LENS_MOUSE_MOVES) {
        canvas.line(0, 0, Wc - 1, 0);
        canvas.line(0, 1, 0, Hc - 1);
        canvas.setColor(180, CANVAS_SET);
        canvas.line(Wc - 1, 1, Wc - 1, Hc - 1);
        canvas.line(1, Hc - 1, Wc - 1, Hc - 1);
    } else {
        canvas.frameRect(0, 0, Wc - 1, Hc - 1);
    }
}

// Keeps to one options panel per lens: if it is already open, it is brought forward and flashed.
void SCENE_LENS::openOptions()
{
    if (PANEL* panel = optionsPanel()) {
        RaiseDesktopWindow(panel->getWindow());
        FlashPanel(panel);
        return;
    }
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, 0);
    options.set(OpenValuesPanel(&values_, "Lens options", x, y, 1));
}

// The labels name what a click will do, not the present state, so they are chosen from the flags
// each time the menu is filled. A lens without a view adds no items.
void SCENE_LENS::fillMenu(MENU* menu)
{
    if (!view || !menu)
        return;
    menu->addItem(&OpenOptions, this, "Lens options...", optionsPanel() ? MENU_ITEM_EMPHASISED : 0);
    menu->addItem(&Toggle<LENS_VALUE_HIDE>, this, (flags & LENS_HIDDEN) ? "Restore" : "Hide", 0);
    char text[48];
    std::snprintf(text, sizeof text, "Soft magnify: %.2f", softMagnify + 1e-6);
    menu->addSubmenu(&FillMagnify, this, text, 0);
    menu->addSeparator();
    menu->addItem(&Toggle<LENS_VALUE_FREEZE>, this,
                  (flags & LENS_FROZEN) ? "Unfreeze lens position" : "Freeze lens position", 0);
    menu->addItem(&Toggle<LENS_VALUE_SELF_PHOTO>, this,
                  (flags & LENS_SELF_PHOTO) ? "Set photo source: main" : "Set photo source: origin", 0);
    menu->addItem(&Toggle<LENS_VALUE_MOUSE_MOVES>, this,
                  (flags & LENS_MOUSE_MOVES) ? "Move figures per mouse" : "Move lens per mouse", 0);
    menu->addItem(&Toggle<LENS_VALUE_AUTO_SNAPS>, this, (flags & LENS_AUTO_SNAPS) ? "No snapshot" : "Auto snapshot",
                  0);
    menu->addSeparator();
    menu->addItem(&PostClose, this, "Close", 0);
    menu->addSeparator();
    menu->addItem(&Toggle<LENS_VALUE_COORDINATES>, this,
                  (flags & LENS_COORDINATES) ? "Hide coordinates" : "Show coordinates", 0);
    menu->addItem(&Toggle<LENS_VALUE_SIGHT>, this, (flags & LENS_SIGHT) ? "Hide sight" : "Show sight", 0);
    menu->addItem(&Toggle<LENS_VALUE_INTERPOLATE>, this,
                  (flags & LENS_INTERPOLATE) ? "Scale image" : "Interpolate image", 0);
}

// On entry capacity is the room in ids, on return the number of ids given: 20 comes back as 15, 4
// stays 4, and a negative number becomes 0. With a null ids only the count is reported.
int SCENE_LENS::listValues(int* ids, int* capacity)
{
    if (!capacity)
        return 1;
    const int n = std::min<int>(*capacity, static_cast<int>(sizeof kValueOrder / sizeof kValueOrder[0]));
    for (int i = 0; i < n && ids; ++i)
        ids[i] = kValueOrder[i];
    *capacity = std::max(n, 0);
    return 0;
}

// Returns 1 for an unknown id and leaves the descriptor untouched.
int SCENE_LENS::describeValue(int id, PROPERTY_DESCRIPTOR* out)
{
    const char* name = NameOfValue(id);
    if (!name || !out)
        return 1;
    out->id = id;
    out->name = name;
    out->extra = 0;
    if (FlagOfValue(id)) {
        out->type = PROPERTY_BOOL;
        out->editKind = 1;
    } else if (id == LENS_VALUE_SOFT_MAGNIFY) {
        out->type = PROPERTY_DOUBLE;
        out->editKind = 3;
        out->extra = 3;
    } else if (id == LENS_VALUE_RESOLUTION) {
        out->type = PROPERTY_INT;
        out->editKind = 4;
        // The address of the choice list travels in this integer field, which is why the list must
        // never be a temporary.
        out->extra = reinterpret_cast<intptr_t>(&ResolutionChoices());
    } else {
        out->type = PROPERTY_INT;
        out->editKind = 2;
    }
    return 0;
}

// Returns 0 on success. The value is converted to whatever type the caller asks for, and an id not
// handled here gives 1.
int SCENE_LENS::getValue(int id, int type, void* buffer)
{
    if (const uint32_t bit = FlagOfValue(id)) {
        const int on = (flags & bit) ? 1 : 0;
        return ConvertPropertyValue(buffer, type, &on, PROPERTY_BOOL);
    }
    int v = 0;
    switch (id) {
    case LENS_VALUE_SOFT_MAGNIFY:
        return ConvertPropertyValue(buffer, type, &softMagnify, PROPERTY_DOUBLE);
    case LENS_VALUE_SIZE:
        v = box[2] - box[0] + 1;
        break;
    case LENS_VALUE_PHOTO_SIZE:
        v = ownPhoto.width;
        break;
    case LENS_VALUE_RESOLUTION:
        if (!FindPhotoResolution(v, resolutionId))
            return 1;
        break;
    default:
        return 1;
    }
    return ConvertPropertyValue(buffer, type, &v, PROPERTY_INT);
}

// Each refusal returns 1 before any state is changed, so a rejected value leaves the lens as it
// was, with no notification and no repaint.
int SCENE_LENS::setValue(int id, int type, const void* buffer)
{
    bool refresh = true;
    bool rebuild = false;
    if (const uint32_t bit = FlagOfValue(id)) {
        int on = 0;
        if (ConvertPropertyValue(&on, PROPERTY_BOOL, buffer, type) != 0)
            return 1;
        // The former state is kept so that switching noise on twice does not throw away the
        // samples already collected.
        const bool was = (flags & bit) != 0;
        // Must come before the branches below: updateOffsets() does nothing while the frozen bit
        // is still set.
        flags = on ? flags | bit : flags & ~bit;
        if (id == LENS_VALUE_PHOTO_CACHE)
            rebuild = true;
        else if (id == LENS_VALUE_FREEZE && !on)
            updateOffsets();
        else if (id == LENS_VALUE_AUTO_SNAPS)
            refresh = false;
        else if (id == LENS_VALUE_NOISE && was != (on != 0)) {
            delete[] noise;
            noise = nullptr;
            flags &= ~LENS_NOISE_SAMPLING;
            if (on) {
                // The parentheses zero the array, so the figures read 0 until the first sample
                // arrives.
                noise = new double[LENS_NOISE_DOUBLES]();
                noise[2] = LENS_NOISE_RING;
                sampleIndex = 0;
                flags |= LENS_NOISE_SAMPLING;
            }
        }
    } else if (id == LENS_VALUE_SOFT_MAGNIFY) {
        double v = 0;
        // 0 is refused: the repaint divides by it.
        if (ConvertPropertyValue(&v, PROPERTY_DOUBLE, buffer, type) != 0 || !(v > 0.0 && v <= 100.0))
            return 1;
        softMagnify = v;
    } else if (id == LENS_VALUE_SIZE || id == LENS_VALUE_PHOTO_SIZE || id == LENS_VALUE_RESOLUTION) {
        int v = 0;
        if (ConvertPropertyValue(&v, PROPERTY_INT, buffer, type) != 0)
            return 1;
        if (id == LENS_VALUE_SIZE) {
            if (v < 1 || v > LENS_MAX_SIDE)
                return 1;
            // Resizes around the middle of the box, rounding to whole pixels: 100 to 349 resized
            // to 100 becomes 174 to 273.
            box[0] = (box[0] + box[2] - v) / 2;
            box[2] = box[0] + v - 1;
            box[1] = (box[1] + box[3] - v) / 2;
            box[3] = box[1] + v - 1;
            rebuild = true;
        } else if (id == LENS_VALUE_PHOTO_SIZE) {
            if (v < 1 || v > LENS_MAX_SIDE)
                return 1;
            setPhotoSize(v, v);
        } else {
            double factor = 1.0;
            // The range is tested first, so v + 1 is formed only for 0 to 6 and cannot overflow.
            if (v < 0 || v >= kResolutionCount || !GetPhotoResolutionScale(factor, v + 1))
                return 1;
            resolutionId = v + 1;
            resolutionFactor = factor;
        }
    } else {
        return 1;
    }
    // Listeners are told after the change, so one that reads the value back gets the new one.
    values_.notify(id, 2);
    if (refresh)
        postRefresh(rebuild);
    return 0;
}

// The reference taken here belongs to the posted call and is returned in EndLensCall.
void SCENE_LENS::postRefresh(bool rebuild)
{
    addRef();
    PostCallEx(&RunLensCall, &EndLensCall, new LENS_CALL{this, rebuild}, 0);
}

// The remaining count is worked out beforehand, because releasing the last reference deletes the
// lens and this object, which is part of it. VALUES has no count of its own: a panel holding it
// holds the lens.
int SCENE_LENS::VALUES::release()
{
    const int left = lens_.references() - 1;
    lens_.release();
    return left;
}

int SCENE_LENS::VALUES::addRef()
{
    lens_.addRef();
    return lens_.references();
}

int SCENE_LENS::VALUES::listIds(int* ids, int* count)
{
    return lens_.listValues(ids, count);
}

// Descriptions exist for kind 1 only.
int SCENE_LENS::VALUES::describe(int id, int kind, PROPERTY_DESCRIPTOR* out)
{
    return kind == 1 ? lens_.describeValue(id, out) : 1;
}

int SCENE_LENS::VALUES::getValue(int id, int type, void* out)
{
    return lens_.getValue(id, type, out);
}

int SCENE_LENS::VALUES::setValue(int id, int type, const void* in)
{
    return lens_.setValue(id, type, in);
}

// ---- The "Create lens" submenu --------------------------------------------------------

namespace {

void CreateLensItem(void* argument, int magnify)
{
    CreatePhotoSceneLens(static_cast<SCENE_VIEW_WINDOW*>(argument), magnify);
}

}  // namespace

// Places a lens 250 pixels wide and high around the scene position held in values 6 and 7, or
// around 0, 0 when the view has no owner. At x 300 the box runs from 175 to 424.
SCENE_LENS* CreatePhotoSceneLens(SCENE_VIEW_WINDOW* view, double softMagnify)
{
    if (!view)
        return nullptr;
    int x = 0, y = 0;
    if (SCENE_PANEL* panel = view->getOwner()) {
        panel->getValue(6, PROPERTY_INT, &x);
        panel->getValue(7, PROPERTY_INT, &y);
    }
    auto* lens = new SCENE_LENS(view, STANDARD_PHOTO_RESOLUTION);
    lens->softMagnify = softMagnify;
    lens->setPhotoSize(250, 250);
    lens->setBox(x - 125, y - 125, 250, 250);
    // Needs the box and the view's zoom, so it follows setBox(). The lens joins the view only
    // after its picture has the right size.
    lens->rebuildPicture();
    view->addLayer(lens);
    view->flags |= SCENE_VIEW_FULL_REPAINT;
    view->invalidate();
    return lens;
}

void FillPhotoSceneLensMenu(MENU* menu, SCENE_VIEW_WINDOW* view)
{
    if (!menu)
        return;
    for (const int magnify : {20, 10, 4, 2}) {
        char text[32];
        std::snprintf(text, sizeof text, "%dx Lens 250", magnify);
        menu->addValueItem(&CreateLensItem, view, magnify, text, 0);
    }
}

// Applies the command to each lens that keeps its own photo and takes snapshots automatically, and
// returns how many there were. Both pointers are used as given, so view must not be null.
int RunPhotoCommandOnLenses(SCENE_VIEW_WINDOW* view, SCENE_PANEL* scene, int kind)
{
    int count = 0;
    for (SCENE_LENS* lens : view->layers) {
        // Masks three bits and compares with two, so a single test demands own photo and automatic
        // snapshots on and hidden off.
        if ((lens->flags & (LENS_SELF_PHOTO | LENS_AUTO_SNAPS | LENS_HIDDEN)) != (LENS_SELF_PHOTO | LENS_AUTO_SNAPS))
            continue;
        RunPhotoCommandOnImage(&lens->ownPhoto, kind, scene, 0, 0);
        lens->flags |= LENS_STALE | LENS_PICTURE_STALE;
        ++count;
    }
    // One repaint serves all the lenses changed, and none is requested if no lens took part.
    if (count)
        view->invalidate();
    return count;
}
