/*
 * Creates scene objects for document objects, gives them default behaviour and draws them through
 * a painter or a drawer. Factories are registered first; the create functions then search that
 * shared list, and the object made keeps a pointer to what it shows. Input reaches a scene object
 * through its pointer table and its event lists, while its owner answers through one callback.
 * LINE_LABEL_OVERLAY is a scene object that is its own drawer and guards its lines and labels with
 * a timed lock.
 */
#include "Photo/SceneObjects.h"

#include "document/Figures.h"
#include "document/Inclusion3D.h"
#include "document/Layer.h"
#include "Photo/ScenePanels.h"
#include "document/PropertySet.h"
#include "mainlib/EngineFonts.h"
#include "mainlib/GrayImage.h"
#include "mainlib/Desktop.h"
#include "mainlib/ScreenOutput.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <vector>

// Allocated by the first addHandler, so objects without handlers carry only a null pointer. The
// lists belong to the scene object, whose destructor runs the release functions.
struct SCENE_OBJECT::EVENT_LISTS {
    struct ENTRY {
        SCENE_EVENT_HANDLER handler;
        void* data1;
        void* data2;
        SCENE_HANDLER_RELEASE release;
        void* releaseData;
    };
    std::map<int, std::vector<ENTRY>> byCode;  // each list newest first
};

namespace {

struct SCENE_OBJECT_FACTORY {
    SCENE_OBJECT_CREATOR create;
    int typeCode;
    SCENE_OBJECT_ACCEPTS accepts;
};

// A local static is built on first use, so factories can be registered during static
// initialisation in any order of source files.
std::vector<SCENE_OBJECT_FACTORY>& Factories()
{
    static std::vector<SCENE_OBJECT_FACTORY> factories;
    return factories;
}

}  // namespace

int SCENE_DRAWER::query(int, void**)
{
    return 0;
}

int SCENE_DRAWER::queryMore(int, void**)
{
    return 0;
}

SCENE_DRAWER::~SCENE_DRAWER() = default;

void SCENE_DRAWER::reserved() {}

int SCENE_DRAWER::needsRepaint()
{
    return 0;
}

int SCENE_DRAWER::order()
{
    return 0;
}

void SCENE_DRAWER::drawScaled(CANVAS& canvas, const BASIS& placement, double pixelLengthX, double pixelLengthY,
                              double centreX, double centreY, const DRAW_SCALE*)
{
    draw(canvas, placement, 256.0 * InversePixelLength(pixelLengthX), 256.0 * InversePixelLength(pixelLengthY),
         centreX, centreY);
}

double InversePixelLength(double length)
{
    // Keeps a zero or tiny length from dividing by zero: it counts as one millionth. The sign
    // survives for larger lengths (-2 gives -0.5) but not below the limit.
    return std::fabs(length) > 1e-6 ? 1.0 / length : 1000000.0;
}

SCENE_DRAWER* SCENE_OBJECT::drawer(SCENE_DRAWER* existing)
{
    return existing;
}

SCENE_VIEW_PAINTER::~SCENE_VIEW_PAINTER() = default;

void SCENE_VIEW_PAINTER::polyline(const double* xy, int n)
{
    // Here n counts points, not numbers, so xy holds 2n values and n - 1 segments are drawn; fewer
    // than two points draw nothing.
    for (int i = 1; i < n; ++i)
        line(xy[2 * i - 2], xy[2 * i - 1], xy[2 * i], xy[2 * i + 1]);
}

void SCENE_VIEW_PAINTER::project(const CONFORM& placement, const DEVORU& p, double* x, double* y)
{
    // The view looks along the placed x axis: y runs to the right, z runs upwards on a screen
    // whose rows grow downwards, and x is dropped. With a = b = 2 and centre (256, 256), the
    // placed point (7, 10, 20) lands at (276, 216).
    const DEVORU q = placement(p);
    *x = c + a * q.y;
    *y = d - b * q.z;
}

void SCENE_VIEW_PAINTER::span(int y, int left, int right) { line(left, y, right, y); }

void SCENE_VIEW_PAINTER::fillRect(int left, int top, int right, int bottom)
{
    // Both edges are included, so equal top and bottom still fill one row.
    for (int y = top; y <= bottom; ++y)
        span(y, left, right);
}

void SCENE_VIEW_PAINTER::intLine(int x0, int y0, int x1, int y1) { line(x0, y0, x1, y1); }

void SCENE_VIEW_PAINTER::text(int, int, const char*, const FontMetrics*, int) {}

CANVAS_VIEW_PAINTER::CANVAS_VIEW_PAINTER(CANVAS& target) : canvas(target)
{
    // Only an image canvas tells its size; for other canvases width and height keep their initial
    // values.
    if (const auto* image = dynamic_cast<const IMAGE_CANVAS*>(&target)) {
        width = image->width;
        height = image->height;
    }
}

void SCENE_OBJECT_DRAWER::draw(CANVAS& canvas, const CONFORM& view, double a, double b, double c, double d)
{
    // The painter lives for this one call. It gets the four view numbers that project uses before
    // the object draws itself through it.
    CANVAS_VIEW_PAINTER out(canvas);
    out.a = a;
    out.b = b;
    out.c = c;
    out.d = d;
    object_->drawInView(out, BASIS(view, 0), 1.0);
}

void CANVAS_VIEW_PAINTER::setColour(int index) { canvas.setColor(index, CANVAS_SET); }

void CANVAS_VIEW_PAINTER::point(int x, int y) { canvas.putPixel(x, y); }

void CANVAS_VIEW_PAINTER::line(double x0, double y0, double x1, double y1) { canvas.lineReal(x0, y0, x1, y1); }

void CANVAS_VIEW_PAINTER::secondLine(double x0, double y0, double x1, double y1)
{
    canvas.dottedLineReal(x0, y0, x1, y1);
}

void CANVAS_VIEW_PAINTER::span(int y, int left, int right) { canvas.line(left, y, right, y); }

void CANVAS_VIEW_PAINTER::fillRect(int left, int top, int right, int bottom)
{
    canvas.fillRect(left, top, right, bottom);
}

void CANVAS_VIEW_PAINTER::intLine(int x0, int y0, int x1, int y1) { canvas.line(x0, y0, x1, y1); }

void CANVAS_VIEW_PAINTER::text(int x, int y, const char* text, const FontMetrics* font, int colour)
{
    canvas.text(x, y, text, font, colour);
}

SCENE_VIEW_HOST::~SCENE_VIEW_HOST() = default;

SCENE_INFO_BOX::~SCENE_INFO_BOX() = default;

SCENE_SELECTION_TOOL::~SCENE_SELECTION_TOOL() = default;

void SCENE_OBJECT::setStateFlags(int bits)
{
    // Only bits 2 and 8 are taken from the argument, so a value from stateFlags can be passed back
    // unchanged.
    select((bits & 2) != 0);
    objectFlags = (bits & 8) ? objectFlags | SCENE_OBJECT_MARKED : objectFlags & ~SCENE_OBJECT_MARKED;
}

int SCENE_OBJECT::stateFlags() const
{
    // Bits 1 and 4 are set in every answer: 5 for a plain object, 7 when selected, 13 when marked
    // and 15 when both.
    int flags = 5;
    if (objectFlags & SCENE_OBJECT_SELECTED)
        flags += 2;
    if (objectFlags & SCENE_OBJECT_MARKED)
        flags += 8;
    return flags;
}

bool SCENE_OBJECT::getPlacement(BASIS& out)
{
    // The output is set to the default basis even when the answer is false, so callers can use it
    // either way.
    out = BASIS();
    return (objectFlags & SCENE_OBJECT_MARKED) != 0;
}

void SCENE_OBJECT::applyPlacement(const BASIS*) {}

void SCENE_OBJECT::drawInView(SCENE_VIEW_PAINTER&, const BASIS&, double) {}

int SCENE_OBJECT::drawState() const
{
    return 0;
}

void SCENE_OBJECT::select(bool on)
{
    objectFlags = on ? objectFlags | SCENE_OBJECT_SELECTED : objectFlags & ~SCENE_OBJECT_SELECTED;
}

void SCENE_OBJECT::attachRow(DesktopWindow*, int, int) {}

intptr_t SCENE_OBJECT::callBack(void* data, int kind)
{
    return callback ? callback(this, callbackValue, data, kind) : 0;
}

void SCENE_OBJECT::addPointerHandler(int message, SCENE_POINTER_HANDLER handler)
{
    // One message has one handler: adding again replaces it, and a null handler turns the message
    // off, since handlePointer passes over it. Once the fixed table is full, a new message is not
    // stored.
    for (int i = 0; i < handlerCount_; ++i)
        if (handlers_[i].message == message) {
            handlers_[i].handler = handler;
            return;
        }
    if (handlerCount_ < static_cast<int>(sizeof handlers_ / sizeof handlers_[0]))
        handlers_[handlerCount_++] = {message, handler};
}

int SCENE_OBJECT::handlePointer(int message, SCENE_VIEW_HOST* view, const SCENE_PICK& pick, int flags)
{
    for (int i = 0; i < handlerCount_; ++i)
        if (handlers_[i].message == message && handlers_[i].handler)
            return handlers_[i].handler(this, view, pick, flags);
    return 0;
}

SCENE_OBJECT::~SCENE_OBJECT()
{
    if (!eventLists_)
        return;
    // Each registration releases its own data once, so two registrations must not share
    // releaseData unless their release function allows for repeated calls.
    for (auto& [code, list] : eventLists_->byCode)
        for (const EVENT_LISTS::ENTRY& entry : list)
            if (entry.release)
                entry.release(entry.releaseData);
    delete eventLists_;
}

SCENE_PANEL* SCENE_OBJECT::getScene()
{
    if (!callback)
        return nullptr;
    // Stays null when the owner's callback doesn't fill it in, so callers must check the answer.
    SCENE_PANEL* scene = nullptr;
    callBack(&scene, SCENE_OWNER_SCENE);
    return scene;
}

void SCENE_OBJECT::addHandler(int code, SCENE_EVENT_HANDLER handler, void* data1, void* data2,
                              SCENE_HANDLER_RELEASE release, void* releaseData)
{
    if (!eventLists_)
        eventLists_ = new EVENT_LISTS;
    auto& list = eventLists_->byCode[code];
    // Putting the entry in front lets the newest handler run first and, by answering nonzero, keep
    // the event from the older ones.
    list.insert(list.begin(), EVENT_LISTS::ENTRY{handler, data1, data2, release, releaseData});
}

int SCENE_OBJECT::dispatch(int code, void* argument)
{
    if (!eventLists_)
        return 0;
    auto found = eventLists_->byCode.find(code);
    if (found == eventLists_->byCode.end())
        return 0;
    // A copy: a handler may add others.
    const std::vector<EVENT_LISTS::ENTRY> list = found->second;
    // Because the loop walks the copy, a handler added during this event first runs at the next
    // one. The first nonzero answer ends the loop and is returned.
    for (const EVENT_LISTS::ENTRY& entry : list)
        if (entry.handler)
            if (int taken = entry.handler(code, argument, entry.data1, entry.data2))
                return taken;
    return 0;
}

int SCENE_STRIP_HOST::isUnlinked()
{
    return 0;
}

void SCENE_STRIP_HOST::link(SCENE_STRIP_HOST*) {}

void SCENE_STRIP_HOST::unlink() {}

void SCENE_STRIP_HOST::redraw() {}

void SCENE_STRIP_HOST::setContentSize(int, int) {}

void SCENE_STRIP_HOST::offsetStrips(const Gr_box&, int, int) {}

void SCENE_STRIP_HOST::attach(SCENE_OBJECT*) {}

void SCENE_STRIP_HOST::detach(SCENE_OBJECT*) {}

namespace {

MOUSE_CURSOR gSceneCursor{};

}  // namespace

// A lower rank sorts earlier. The tests run in a fixed order and the first that passes decides, so
// an object that meets several gets the rank of the earliest.
int SceneObjectRank(const SCENE_OBJECT* object)
{
    constexpr int kLayerHandleType = 8203;
    const OBJECT* shown = object ? object->shown : nullptr;
    if (!shown)
        return 50;
    if (shown->getType() == kLayerHandleType)
        return 10;
    if (IsLayer(shown))
        return 20;
    if (IsInclusion3D(shown))
        return 21;
    if (IsDiamondEntry(shown))
        return 30;
    if (IsFigure(shown))
        return 40;
    return 50;
}

int CompareSceneObjects(const SCENE_OBJECT* a, const SCENE_OBJECT* b)
{
    // Marked objects come before unmarked ones whatever their rank: a marked figure (40) precedes
    // an unmarked layer (20). If both are unmarked, 40 - 20 is positive and the layer comes first.
    // Zero means equal rank, not the same object.
    const bool firstA = a && (a->stateFlags() & 0x08);
    const bool firstB = b && (b->stateFlags() & 0x08);
    if (firstA != firstB)
        return firstA ? -1 : 1;
    return SceneObjectRank(a) - SceneObjectRank(b);
}

// All calls fill the same static cursor, so the returned pointer stays valid but its picture
// changes with the next call.
const MOUSE_CURSOR* BuildSceneCursor(const unsigned char* pattern, int c1, int c2, int c3, int c4)
{
    constexpr int kPixels = 32 * 32;
    unsigned char* mask = gSceneCursor.planes;
    unsigned char* picture = gSceneCursor.planes + kPixels;
    // Pattern bytes 0xFA to 0xFE are placeholders that index this table. The colours are stored
    // inverted: c1 = 1 puts 254 wherever the pattern holds 0xFC.
    const unsigned char special[5] = {static_cast<unsigned char>(~c4), 0, static_cast<unsigned char>(~c1),
                                      static_cast<unsigned char>(~c2), static_cast<unsigned char>(~c3)};
    for (int i = 0; i < kPixels; ++i) {
        const unsigned char v = pattern ? pattern[i] : 0;
        // The mask is taken from the pattern byte, not from the final colour, so 0xFB, which maps
        // to colour 0, is still masked 255. A null pattern gives an all-zero mask and picture.
        mask[i] = v ? 255 : 0;
        picture[i] = v >= 0xFA && v <= 0xFE ? special[v - 0xFA] : v;
    }
    return &gSceneCursor;
}

void RegisterSceneObjectFactory(SCENE_OBJECT_CREATOR create, int typeCode, SCENE_OBJECT_ACCEPTS accepts)
{
    // The order of registration matters, because the create functions search the list from one end
    // or the other.
    Factories().push_back({create, typeCode, accepts});
}

namespace {

// The scene object of the first factory in [from, to) that accepts the
// object.
template <class IT>
SCENE_OBJECT* CreateFromFactories(IT from, IT to, OBJECT* object)
{
    for (IT it = from; it != to; ++it)
        if (it->accepts && it->accepts(object)) {
            // The first factory that accepts has the last word: if its creator is missing or
            // returns null, the result is null and no further factory is tried.
            SCENE_OBJECT* made = it->create ? it->create() : nullptr;
            if (made)
                made->shown = object;
            return made;
        }
    return nullptr;
}

}  // namespace

SCENE_OBJECT* CreateSceneObjectFor(OBJECT* object)
{
    const auto& factories = Factories();
    // Searched from the newest registration back, so a later, more specific factory overrides an
    // earlier general one.
    return CreateFromFactories(factories.rbegin(), factories.rend(), object);
}

SCENE_OBJECT* CreateFirstSceneObjectFor(OBJECT* object)
{
    const auto& factories = Factories();
    // Searched in order of registration, so the oldest factory that accepts wins here.
    return CreateFromFactories(factories.begin(), factories.end(), object);
}

SCENE_OBJECT* CreateSceneObjectByType(int typeCode)
{
    const auto& factories = Factories();
    // Nothing is assigned to shown on this path; the caller has to supply the object. With a
    // repeated type code the newest registration is used.
    for (auto it = factories.rbegin(); it != factories.rend(); ++it)
        if (it->typeCode == typeCode)
            return it->create ? it->create() : nullptr;
    return nullptr;
}

bool CanShowInScene(const OBJECT* object)
{
    // Only the accept functions are asked and nothing is created, so a true answer doesn't promise
    // that a creator will succeed.
    for (const auto& factory : Factories())
        if (factory.accepts && factory.accepts(object))
            return true;
    return false;
}

void SCENE_OBJECT::getRowSize(int* width, int* height)
{
    *width = 260;
    *height = 20;
}

void SCENE_OBJECT::createControls(OBJECT*) {}

void SCENE_OBJECT::attachHost(OBJECT*) {}

void SCENE_OBJECT::forEachControlRect(SCENE_STRIP_RECT_FN, void*) {}

void SCENE_OBJECT::forEachControl(SCENE_STRIP_FN, void*) {}

void SCENE_OBJECT::syncState() {}

void SCENE_OBJECT::setActive(bool) {}

void SCENE_OBJECT::notifyIfActive() {}

void SCENE_OBJECT::release() {}

int PLAIN_SCENE_OBJECT::getType() const
{
    return PLAIN_SCENE_OBJECT_TYPE;
}

void PLAIN_SCENE_OBJECT::getRowSize(int* width, int* height)
{
    *width = 0;
    *height = -2;
}

LINE_LABEL_SINK::~LINE_LABEL_SINK() = default;

LINE_LABEL_OVERLAY::~LINE_LABEL_OVERLAY() = default;

int LINE_LABEL_LIST::clear()
{
    // Taken before the lists are emptied, so the answer tells the caller whether there was
    // anything to remove.
    const int held = lines.empty() && labels.empty() ? 0 : 1;
    lines.clear();
    labels.clear();
    return held;
}

void LINE_LABEL_LIST::addStyledLine(const DEVORU& a, const DEVORU& b, int colour, int flag, int style)
{
    // Bit 0 holds the flag and bits 1 to 4 the style, so style 3 with the flag set is stored as 7.
    // Only styles 0 to 15 fit; 16 would be cut to 0, which is a plain line.
    lines.push_back({a, b, colour, static_cast<uint8_t>(((style << 1) & 0x1F) | (flag != 0 ? 1 : 0))});
}

void LINE_LABEL_LIST::addLine(const DEVORU& a, const DEVORU& b, int colour, int flag)
{
    lines.push_back({a, b, colour, static_cast<uint8_t>(flag != 0 ? 1 : 0)});
}

void LINE_LABEL_LIST::addLabel(const char* text, int colour)
{
    // A null text is stored as an empty one, since a string can't be built from a null pointer.
    labels.push_back({text ? text : "", colour});
}

// Order counts: the same lines in another sequence compare as different. End points may differ by
// up to 1e-8, while colours are compared by their low byte only, so -1 and 255 are equal.
bool LINE_LABEL_LIST::sameAs(const LINE_LABEL_LIST& other) const
{
    if (lines.size() != other.lines.size() || labels.size() != other.labels.size())
        return false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const LINE_LABEL_LINE& p = lines[i];
        const LINE_LABEL_LINE& q = other.lines[i];
        if (abs(p.a - q.a) > 1e-8 || abs(p.b - q.b) > 1e-8 || (p.colour & 0xFF) != (q.colour & 0xFF) ||
            p.flags != q.flags)
            return false;
    }
    for (size_t i = 0; i < labels.size(); ++i)
        if ((labels[i].colour & 0xFF) != (other.labels[i].colour & 0xFF) || labels[i].text != other.labels[i].text)
            return false;
    return true;
}

void LINE_LABEL_LIST::copyTo(LINE_LABEL_SINK& sink) const
{
    sink.clear();
    for (const LINE_LABEL_LINE& l : lines) {
        // Undoes the packing of addStyledLine: 7 gives style 3 and flag 1. Style 0 goes through
        // addLine, and colours reach the sink cut to their low byte.
        const int style = (l.flags >> 1) & 0xF;
        if (style)
            sink.addStyledLine(l.a, l.b, l.colour & 0xFF, l.flags & 1, style);
        else
            sink.addLine(l.a, l.b, l.colour & 0xFF, l.flags & 1);
    }
    for (const LINE_LABEL_TEXT& t : labels)
        sink.addLabel(t.text.c_str(), t.colour & 0xFF);
}

void LINE_LABEL_OVERLAY::changed()
{
    // Bit 0 stays set until a draw completes, and needsRepaint reports it meanwhile.
    changed_ |= 1;
}

bool LINE_LABEL_OVERLAY::begin(int timeoutMs)
{
    // A deadline on the system clock: its timed wait is the one that thread
    // checkers follow.
    return lock_.try_lock_until(std::chrono::system_clock::now() + std::chrono::milliseconds(timeoutMs));
}

// Call only after begin returned true, on the same thread, because it unlocks without checking.
int LINE_LABEL_OVERLAY::end()
{
    lock_.unlock();
    return 1;
}

SCENE_DRAWER* LINE_LABEL_OVERLAY::drawer(SCENE_DRAWER*)
{
    return this;
}

int LINE_LABEL_OVERLAY::needsRepaint()
{
    return (changed_ & 1) ? 4 : 0;
}

void LINE_LABEL_OVERLAY::draw(CANVAS& canvas, const CONFORM& view, double a, double b, double c, double d)
{
    BASIS placement;
    // Only the CONFORM part is taken over; the scale and flags keep the defaults of a new BASIS.
    static_cast<CONFORM&>(placement) = view;
    // Turns pixels per unit into pixel lengths, which drawScaled turns back: 512 becomes 0.5 and
    // then 512 again.
    drawScaled(canvas, placement, 256.0 * InversePixelLength(a), 256.0 * InversePixelLength(b), c, d, nullptr);
}

void LINE_LABEL_OVERLAY::drawScaled(CANVAS& canvas, const BASIS& placement, double pixelLengthX,
                                    double pixelLengthY, double centreX, double centreY, const DRAW_SCALE*)
{
    // Waits at most about a millisecond, so a busy writer can't hold up the painting. On failure
    // nothing is drawn and the change bit stays set, so needsRepaint keeps asking for another try.
    drewLast_ = begin(1);
    if (!drewLast_)
        return;
    const double ax = 256.0 * InversePixelLength(pixelLengthX);
    const double ay = 256.0 * InversePixelLength(pixelLengthY);
    int current = -1;
    for (const LINE_LABEL_LINE& l : lines) {
        // The colour is set only when it differs from the last line's, so runs of one colour cost
        // a single call.
        if (l.colour != current) {
            current = l.colour;
            canvas.setColor(current, CANVAS_SET);
        }
        const DEVORU p = placement(l.a), q = placement(l.b);
        const double x1 = centreX + ax * p.y, y1 = centreY - ay * p.z;
        const double x2 = centreX + ax * q.y, y2 = centreY - ay * q.z;
        // The style is the thickness: 0 draws one stroke, and n above 0 draws n + 1 parallel
        // strokes one pixel apart.
        const int n = (l.flags >> 1) & 0xF;
        auto stroke = [&](double u0, double v0, double u1, double v1) {
            if (l.flags & 1)
                canvas.dottedLineReal(u0, v0, u1, v1);
            else
                canvas.lineReal(u0, v0, u1, v1);
        };
        if (n == 0) {
            stroke(x1, y1, x2, y2);
            continue;
        }
        const double dx = x2 - x1, dy = y2 - y1;
        const double length = std::sqrt(dx * dx + dy * dy);
        // Prevents a division by zero in the normal below. A styled line seen end on disappears
        // here, while a plain one was already drawn above.
        if (length <= 1e-8)
            continue;
        // The unit vector at right angles to the line on the screen, along which the strokes are
        // spread.
        const double ex = dy / length, ey = -dx / length;
        if (length > 0.5) {
            for (int k = 0; k <= n; ++k) {
                // Centres the strokes on the line: n = 3 gives offsets -1.5, -0.5, 0.5 and 1.5.
                const double o = k - n / 2.0;
                stroke(x1 + o * ex, y1 + o * ey, x2 + o * ex, y2 + o * ey);
            }
        } else {
            // Below half a pixel the parallel strokes would shrink to dots, so one stroke of
            // length n is drawn across the line instead.
            const double h = n / 2.0;
            stroke(x1 - h * ex, y1 - h * ey, x1 + h * ex, y1 + h * ey);
        }
    }
    int x = 10, y = 10;
    // The scene is looked up only when there are labels to place. Without a scene or a box, they
    // start at (10, 10) on the canvas.
    if (SCENE_PANEL* scene = labels.empty() ? nullptr : getScene()) {
        Gr_box* box = nullptr;
        if (scene->getValue(61, PROPERTY_POINTER, &box) == 0 && box) {
            x = box->left + 10;
            y = box->top + 10;
        }
    }
    for (const LINE_LABEL_TEXT& t : labels) {
        canvas.text(x, y, t.text.c_str(), GetDefaultFont(), t.colour);
        // Labels are stacked downwards in the order they were added, 18 pixels apart.
        y += 18;
    }
    // Cleared while the lock is still held, so a writer that calls changed between begin and end
    // can't lose its mark to a draw that missed the new lines.
    changed_ &= ~1u;
    end();
}

bool IsSceneObject(const OBJECT* object)
{
    if (!object)
        return false;
    const int type = object->getType();
    // Type codes 0x2100 to 0x21FF are the scene object range, so a new scene object class needs a
    // code inside it to be recognised.
    return type >= 0x2100 && type <= 0x21FF;
}
