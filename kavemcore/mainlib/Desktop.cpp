#include "mainlib/Desktop.h"
#include "glue_vc/HookTable.h"

#include "mainlib/GrayImage.h"
#include "mainlib/Console.h"
#include "mainlib/DesktopInternal.h"
#include "mainlib/MouseEvents.h"
#include "mainlib/ScreenBitmap.h"
#include "mainlib/ScreenRect.h"
#include "mainlib/TerminalOutput.h"
#include "glue_vc/Text.h"
#include "mainlib/NumberText.h"
#include "mainlib/ScreenOutput.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <vector>

constinit OBJECT DesktopObject;
constinit OBJECT PanelList;

namespace {
PANEL_CLOSER gPanelCloser = nullptr;
}  // namespace

void SetPanelCloser(PANEL_CLOSER closer)
{
    gPanelCloser = closer;
}

const HookEntry kHookPanelCloser("PanelCloser", [] { return gPanelCloser != nullptr; });

void ClosePanelNow(OBJECT* panel, ScreenRect** covered)
{
    if (panel && gPanelCloser)
        gPanelCloser(panel, covered);
}

namespace {
const DesktopMouseHooks* gDesktopMouse = nullptr;
}  // namespace

void SetDesktopMouseHooks(const DesktopMouseHooks* hooks)
{
    gDesktopMouse = hooks;
}

int DesktopWindow::mouseEvent(WINDOW_MOUSE_EVENT* event)
{
    return gDesktopMouse ? gDesktopMouse->windowMouseEvent(this, event) : 1;
}

void ForgetDesktopWindow(DesktopWindow* window)
{
    if (gDesktopMouse)
        gDesktopMouse->forgetWindow(window);
}

void ForgetDesktopControl(Control* control)
{
    if (gDesktopMouse)
        gDesktopMouse->forgetControl(control);
}

void ResetDesktopMouseState()
{
    if (gDesktopMouse)
        gDesktopMouse->reset();
}

namespace {

// The front window of each layer; null for an empty layer.
DesktopWindow* gLayerHead[2] = {nullptr, nullptr};
// The uncovered desktop.
ScreenRect* gFreeArea = nullptr;
// The desktop picture and the area it is tiled over.
ScreenBitmap* gDesktopBitmap = nullptr;
Gr_box gTileArea{0, 0, -1, -1};

// Never destroyed: windows may still go while the library unloads.
CriticalSection& DesktopSection()
{
    static CriticalSection* section = new CriticalSection;
    return *section;
}

int LayerIndex(int layer)
{
    return layer == 0 ? 0 : 1;
}

int ClampToInt(int64_t v)
{
    return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

// Calls visit(window) for every window of layer 0, then layer 1, each from
// the front.
template <class Visit>
void ForEachWindow(Visit&& visit)
{
    for (DesktopWindow* head : gLayerHead) {
        if (!head)
            continue;
        DesktopWindow* w = head;
        do {
            visit(w);
            w = w->nextInLayer();
        } while (w && w != head);
    }
}

// Sorts by left, right, top, bottom and joins runs of equal left and right
// in which each rectangle begins on the row after the previous one ends.
void CoalesceVisible(ScreenRect** list)
{
    std::vector<Gr_box> boxes;
    for (ScreenRect* r = *list; r; r = *list) {
        boxes.push_back(*r);
        delete r;
    }
    std::sort(boxes.begin(), boxes.end(), [](const Gr_box& a, const Gr_box& b) {
        if (a.left != b.left)
            return a.left < b.left;
        if (a.right != b.right)
            return a.right < b.right;
        if (a.top != b.top)
            return a.top < b.top;
        return a.bottom < b.bottom;
    });
    std::vector<Gr_box> runs;
    for (const Gr_box& b : boxes) {
        if (!runs.empty()) {
            Gr_box& last = runs.back();
            if (last.left == b.left && last.right == b.right && static_cast<int64_t>(last.bottom) + 1 == b.top) {
                last.bottom = b.bottom;
                continue;
            }
        }
        runs.push_back(b);
    }
    // Each new rectangle becomes the head: the last made is first.
    for (auto it = runs.rbegin(); it != runs.rend(); ++it)
        new ScreenRect(list, it->left, it->top, it->right, it->bottom);
}

// The free area that meets window w goes to its visible list; what is left
// of each such free rectangle stays free.
void CarveWindow(DesktopWindow* w, ScreenRect* sentinel)
{
    const Gr_box bounds = w->bounds();
    ScreenRect* r = gFreeArea;
    while (r && r != sentinel) {
        ScreenRect* following = r->next;
        if (r->meets(bounds)) {
            // The remainders are made before the head: this walk does not
            // meet them again.
            SplitRectangle(*r, bounds, &w->visible, &gFreeArea);
            delete r;
        }
        r = following;
    }
}

// The screen boxes whose picture changed owner since they were last
// painted: painted by PaintDesktopDamage.
std::vector<Gr_box> gDamage;

std::vector<Gr_box> BoxesOf(ScreenRect* const* list)
{
    std::vector<Gr_box> boxes;
    if (ScreenRect* first = *list) {
        const ScreenRect* r = first;
        do {
            boxes.push_back(*r);
            r = r->next;
        } while (r != first);
    }
    return boxes;
}

// The parts of the boxes outside every box of cut.
std::vector<Gr_box> Subtract(std::vector<Gr_box> boxes, const std::vector<Gr_box>& cut)
{
    for (const Gr_box& c : cut) {
        std::vector<Gr_box> left;
        for (const Gr_box& b : boxes) {
            if (!BoxesMeet(b, c)) {
                left.push_back(b);
                continue;
            }
            const Gr_box i = BoxIntersection(b, c);
            if (b.top < i.top)
                left.push_back(Gr_box{b.left, b.top, b.right, i.top - 1});
            if (b.left < i.left)
                left.push_back(Gr_box{b.left, i.top, i.left - 1, i.bottom});
            if (i.right < b.right)
                left.push_back(Gr_box{i.right + 1, i.top, b.right, i.bottom});
            if (i.bottom < b.bottom)
                left.push_back(Gr_box{b.left, i.bottom + 1, b.right, b.bottom});
        }
        boxes.swap(left);
    }
    return boxes;
}

// Whether the screen's size is known: until then nothing can show, and
// windows are not drawn for it (a host that never sets the engine's screen
// up draws nothing).
bool ScreenIsUp()
{
    return GetScreenWidth() > 0 && GetScreenHeight() > 0;
}

bool SameBox(const Gr_box& a, const Gr_box& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// What each window showed before a rebuild.
struct ShownBefore {
    DesktopWindow* window;
    Gr_box bounds;
    std::vector<Gr_box> visible;
};

// Copies every tile of the desktop picture that meets the piece.
void PaintTiles(const ScreenRect& piece)
{
    const int tw = gDesktopBitmap->getWidth();
    const int th = gDesktopBitmap->getHeight();
    SCREEN_CANVAS screen(piece.left, piece.top, piece.right, piece.bottom);
    if (!screen.begin())
        return;
    const IMAGE_CANVAS picture(gDesktopBitmap->pixels.get());
    const int64_t i0 = (static_cast<int64_t>(piece.left) - gTileArea.left) / tw;
    const int64_t i1 = (static_cast<int64_t>(piece.right) - gTileArea.left) / tw;
    const int64_t j0 = (static_cast<int64_t>(piece.top) - gTileArea.top) / th;
    const int64_t j1 = (static_cast<int64_t>(piece.bottom) - gTileArea.top) / th;
    for (int64_t j = j0; j <= j1; ++j) {
        const int64_t y0 = gTileArea.top + j * th;
        const int64_t top = std::max<int64_t>(y0, piece.top);
        const int64_t bottom = std::min<int64_t>(y0 + th - 1, piece.bottom);
        for (int64_t i = i0; i <= i1; ++i) {
            const int64_t x0 = gTileArea.left + i * tw;
            const int64_t left = std::max<int64_t>(x0, piece.left);
            const int64_t right = std::min<int64_t>(x0 + tw - 1, piece.right);
            screen.copyRect(static_cast<int>(left - piece.left), static_cast<int>(top - piece.top), picture,
                            static_cast<int>(left - x0), static_cast<int>(top - y0), static_cast<int>(right - left + 1),
                            static_cast<int>(bottom - top + 1));
        }
    }
    screen.end(piece.left, piece.top, piece.right, piece.bottom);
}

bool HasPicture()
{
    return gDesktopBitmap && gDesktopBitmap->pixels && gDesktopBitmap->pixels->data &&
           gDesktopBitmap->getWidth() > 0 && gDesktopBitmap->getHeight() > 0;
}

// load_desktop bmp [l t [n1 n2]]
int LoadDesktopCommand(int argc, char** argv)
{
    ScreenBitmap* bitmap = LoadScreenBitmap(argv[1]);
    if (!bitmap)
        error_printf("Cannot load the desktop picture %s\n", argv[1]);
    int l = gTileArea.left;
    int t = gTileArea.top;
    int across = 1;
    int down = 1;
    if (argc >= 4) {
        ParseInteger(&l, argv[2]);
        ParseInteger(&t, argv[3]);
    }
    if (argc >= 6) {
        ParseInteger(&across, argv[4]);
        ParseInteger(&down, argv[5]);
    }
    ScreenBitmap* previous = gDesktopBitmap;
    {
        DesktopLock hold;
        gDesktopBitmap = bitmap;
        const int64_t w = bitmap ? bitmap->getWidth() : 0;
        const int64_t h = bitmap ? bitmap->getHeight() : 0;
        // Console numbers: the products can leave int.
        gTileArea = Gr_box{l, t, ClampToInt(l + w * across - 1), ClampToInt(t + h * down - 1)};
    }
    PaintDesktopArea(GetScreenBox());
    ReleaseScreenBitmap(previous);
    return 0;
}

CommandBinding gDesktopBindings{"load_desktop", &LoadDesktopCommand};

}  // namespace

// ---- The lock ---------------------------------------------------------------------------------

DesktopLock::DesktopLock() : lock_(&DesktopSection(), 1) {}

DesktopLock::~DesktopLock() = default;

// ---- Items ----------------------------------------------------------------------------------------

DesktopItem::DesktopItem(int l, int t, int r, int b)
    : box{l, t, r, b}, previous(nullptr), next(nullptr), window(nullptr)
{
}

DesktopItem::~DesktopItem()
{
    if (window)
        window->removeItem(this);
}

int DesktopItem::mouseEvent(WINDOW_MOUSE_EVENT*)
{
    return 0;
}

void DesktopItem::draw(IMAGE_CANVAS*) {}
void DesktopItem::regionChanged(ScreenRect* const*) {}
void DesktopItem::close() {}

// ---- DesktopWindow ---------------------------------------------------------------------------------

DesktopWindow::DesktopWindow(int l, int t, int r, int b, const char* text)
{
    init(l, t, r, b, text);
}

DesktopWindow::DesktopWindow(const Gr_box& bounds, const char* text)
{
    init(bounds.left, bounds.top, bounds.right, bounds.bottom, text);
}

void DesktopWindow::init(int l, int t, int r, int b, const char* text)
{
    layer = 1;
    previous = nullptr;
    next = nullptr;
    firstItem = nullptr;
    dragImage = nullptr;
    visible = nullptr;
    state = WINDOW_ALIVE;
    style = WINDOW_STYLE_DEFAULT;
    inner = Gr_box{0, 0, 0, 0};
    minWidth = 100;
    minHeight = 100;
    maxWidth = 10000;
    maxHeight = 10000;
    firstControl = nullptr;
    name = nullptr;
    word = 0;
    setBounds(l, t, r, b);
    attach(1);
    name = StrDup(text);
}

DesktopWindow::~DesktopWindow()
{
    ForgetDesktopWindow(this);
    state &= ~WINDOW_ALIVE;
    detach(1);
    while (firstItem)
        removeItem(firstItem);
    delete[] name;
    name = nullptr;
    ForgetDesktopWindow(this);
}

void DesktopWindow::beforeKeys() {}
void DesktopWindow::onKey(int) {}
void DesktopWindow::afterKeys() {}
void DesktopWindow::onActivate(int) {}

void DesktopWindow::attach(int repaint)
{
    if (!(state & WINDOW_IN_RING)) {
        DesktopWindow*& head = gLayerHead[LayerIndex(layer)];
        DesktopWindow* former = head;
        {
            DesktopLock hold;
            if (former) {
                // The new head goes before the former one; its predecessor
                // is the ring's last window.
                next = former;
                previous = former->previous;
                previous->next = this;
                former->previous = this;
            } else {
                next = this;
                previous = this;
            }
            head = this;
            state |= WINDOW_IN_RING;
        }
        if (former)
            former->onActivate(0);
        onActivate(1);
    }
    if (repaint && (left != 0 || right != 0))
        RepaintDesktop();
}

void DesktopWindow::detach(int repaint)
{
    {
        DesktopLock hold;
        DeleteScreenRects(&visible);
    }
    if (state & WINDOW_IN_RING) {
        DesktopWindow*& head = gLayerHead[LayerIndex(layer)];
        const bool wasHead = head == this;
        DesktopWindow* following = next == this ? nullptr : next;
        {
            DesktopLock hold;
            if (following) {
                previous->next = next;
                next->previous = previous;
            }
            next = nullptr;
            previous = nullptr;
            state &= ~WINDOW_IN_RING;
            if (wasHead)
                head = following;
        }
        if (wasHead) {
            onActivate(0);
            if (following)
                following->onActivate(1);
        }
    }
    if (repaint && (left != 0 || right != 0))
        RepaintDesktop();
}

void DesktopWindow::setLayer(int newLayer)
{
    detach(0);
    layer = newLayer;
    attach(1);
}

void DesktopWindow::bringToFront()
{
    detach(0);
    attach(1);
    redraw();
}

void DesktopWindow::setBounds(int newLeft, int newTop, int newRight, int newBottom)
{
    left = newLeft;
    top = newTop;
    right = newRight;
    bottom = newBottom;
    width = right - left + 1;
    height = bottom - top + 1;
}

void DesktopWindow::moveAnchoredControls(int dw, int dh)
{
    Control* first = firstControl;
    if (!first)
        return;
    Control* c = first;
    do {
        Control* following = c->next;
        if (c->anchor & ANCHOR_ON) {
            Gr_box b = c->box;
            if (c->anchor & ANCHOR_LEFT)
                b.left += dw;
            if (c->anchor & ANCHOR_TOP)
                b.top += dh;
            if (c->anchor & ANCHOR_RIGHT)
                b.right += dw;
            if (c->anchor & ANCHOR_BOTTOM)
                b.bottom += dh;
            c->setBox(b);
        }
        c = following;
    } while (c && c != first);
}

void Control::setBox(const Gr_box& b)
{
    setBounds(b.left, b.top, b.right - b.left + 1, b.bottom - b.top + 1);
}

void DesktopWindow::addItem(DesktopItem* item)
{
    if (!item || item->window)
        return;
    item->window = this;
    if (!firstItem) {
        item->next = item;
        item->previous = item;
        firstItem = item;
        return;
    }
    item->next = firstItem;
    item->previous = firstItem->previous;
    item->previous->next = item;
    firstItem->previous = item;
}

void DesktopWindow::removeItem(DesktopItem* item)
{
    if (!item || item->window != this)
        return;
    if (item->next == item) {
        firstItem = nullptr;
    } else {
        item->previous->next = item->next;
        item->next->previous = item->previous;
        if (firstItem == item)
            firstItem = item->next;
    }
    item->next = nullptr;
    item->previous = nullptr;
    item->window = nullptr;
}

void DesktopWindow::regionChanged()
{
    DesktopLock hold;
    DesktopItem* first = firstItem;
    if (!first)
        return;
    DesktopItem* item = first;
    do {
        item->regionChanged(&visible);
        item = item->next;
    } while (item && item != first);
}

void DesktopWindow::copyVisibleRects(ScreenRect** list)
{
    DesktopLock hold;
    ScreenRect* first = visible;
    if (!first)
        return;
    // From the last: the copies keep the list's order.
    ScreenRect* r = first->previous;
    for (;;) {
        new ScreenRect(list, r->left, r->top, r->right, r->bottom);
        if (r == first)
            break;
        r = r->previous;
    }
}

int DesktopWindow::inDragArea(int x, int y)
{
    if (state & WINDOW_TITLE_MOVES)
        return y < 22;
    return (y > 1 && y < 22 && x > 21 && x < width - 21) || y >= height - 1;
}

void DesktopWindow::moveBy(int dx, int dy)
{
    setBounds(left + dx, top + dy, right + dx, bottom + dy);
}

int DesktopWindow::resizeHit(int* edges, int x, int y)
{
    int e = 0;
    if (x < 5)
        e |= EDGE_LEFT;
    if (y < 5)
        e |= EDGE_TOP;
    if (x > width - 6)
        e |= EDGE_RIGHT;
    if (y > height - 6)
        e |= EDGE_BOTTOM;
    e &= (style >> 4) & 0xF;
    if (edges)
        *edges = e;
    return e != 0;
}

int DesktopWindow::resizeTo(int x, int y, int edges)
{
    // Limits may be anything a caller set: kept in 64 bits, lower bound
    // first.
    auto keep = [](int64_t v, int64_t low, int64_t high) {
        return ClampToInt(v < low ? low : v > high ? high : v);
    };
    int l = left, t = top, r = right, b = bottom;
    if (edges & EDGE_LEFT)
        l = keep(x, int64_t{r} - maxWidth + 1, int64_t{r} - minWidth + 1);
    if (edges & EDGE_TOP)
        t = keep(y, int64_t{b} - maxHeight + 1, int64_t{b} - minHeight + 1);
    if (edges & EDGE_RIGHT)
        r = keep(x, int64_t{l} + minWidth - 1, int64_t{l} + maxWidth - 1);
    if (edges & EDGE_BOTTOM)
        b = keep(y, int64_t{t} + minHeight - 1, int64_t{t} + maxHeight - 1);
    const int dw = (r - l + 1) - width;
    const int dh = (b - t + 1) - height;
    if (dw == 0 && dh == 0)
        return 0;
    setBounds(l, t, r, b);
    moveAnchoredControls(dw, dh);
    return 1;
}

// ---- Drawing ---------------------------------------------------------------------------------

void DesktopWindow::drawRegion(IMAGE_CANVAS* canvas, int x1, int y1, int x2, int y2)
{
    const Gr_box whole{0, 0, std::min(width, canvas->width) - 1, std::min(height, canvas->height) - 1};
    const Gr_box region{x1, y1, x2, y2};
    if (!BoxesMeet(region, whole))
        return;
    const Gr_box part = BoxIntersection(region, whole);
    auto fill = [canvas](const Gr_box& b) {
        if (b.left <= b.right && b.top <= b.bottom)
            FillImageRect(canvas, b.left, b.top, b.right, b.bottom, DESKTOP_WINDOW_COLOUR);
    };
    if (style & WINDOW_STYLE_FILL) {
        fill(part);
    } else if (!BoxesMeet(part, inner)) {
        if (style & WINDOW_STYLE_FILL_OUTSIDE)
            fill(part);
    } else {
        const Gr_box in = BoxIntersection(part, inner);
        if (style & WINDOW_STYLE_FILL_OUTSIDE) {
            fill(Gr_box{part.left, in.top, in.left - 1, in.bottom});
            fill(Gr_box{part.left, part.top, part.right, in.top - 1});
            fill(Gr_box{in.right + 1, in.top, part.right, in.bottom});
            fill(Gr_box{part.left, in.bottom + 1, part.right, part.bottom});
        } else {
            fill(in);
        }
    }

    drawFrame(canvas);

    const Gr_box window{0, 0, width - 1, height - 1};
    if (Control* first = firstControl) {
        Control* c = first;
        do {
            if (BoxesMeet(c->box, part) && BoxInside(c->box, window))
                c->paintInto(canvas);
            c = c->next;
        } while (c && c != first);
    }
    if (DesktopItem* first = firstItem) {
        DesktopItem* item = first;
        do {
            if (BoxesMeet(item->box, part) && BoxInside(item->box, window))
                item->draw(canvas);
            item = item->next;
        } while (item && item != first);
    }
}

void DesktopWindow::drawFrame(IMAGE_CANVAS* canvas)
{
    const int border = (style >> WINDOW_STYLE_BORDER_SHIFT) & 3;
    for (int i = 0; i < border; ++i) {
        canvas->setColor(DESKTOP_LIGHT_BORDER, CANVAS_SET);
        canvas->line(i, i, width - i - 2, i);
        canvas->line(i, i, i, height - i - 2);
        canvas->setColor(DESKTOP_DARK_BORDER, CANVAS_SET);
        canvas->line(width - i - 1, height - i - 1, i + 1, height - i - 1);
        canvas->line(width - i - 1, height - i - 1, width - i - 1, i + 1);
    }
}

void DesktopWindow::draw(IMAGE_CANVAS* canvas)
{
    drawRegion(canvas, 0, 0, width - 1, height - 1);
}

void DesktopWindow::redraw()
{
    DesktopLock hold;
    if (!visible || !ScreenIsUp())
        return;
    GRAY_IMAGE picture(width, height);
    if (!picture.data)
        return;
    IMAGE_CANVAS canvas(&picture);
    DrawWholeWindow(this, &canvas);
    ScreenRect* first = visible;
    ScreenRect* r = first;
    do {
        r->copyFrom(canvas, r->left - left, r->top - top);
        r = r->next;
    } while (r != first);
}

void DesktopWindow::paintPieces(ScreenRect* const* list, bool ownClass)
{
    if (!ScreenIsUp())
        return;
    DesktopLock hold;
    ScreenRect* pieces = nullptr;
    ScreenRect* const* shown = &pieces;
    if (list == &visible) {
        shown = &visible;
    } else if (ScreenRect* first = *list) {
        const ScreenRect* r = first;
        do {
            ScreenRect* part = nullptr;
            SplitRectangles(&visible, *r, &part, nullptr);
            // Moved over into pieces, made by the caller's class when asked.
            while (part) {
                if (ownClass)
                    r->make(&pieces, part->left, part->top, part->right, part->bottom);
                else
                    new ScreenRect(&pieces, part->left, part->top, part->right, part->bottom);
                delete part;
            }
            r = r->next;
        } while (r != first);
    }
    if (ScreenRect* first = *shown) {
        Gr_box around = *first;
        for (const ScreenRect* r = first->next; r != first; r = r->next) {
            around.left = std::min(around.left, r->left);
            around.top = std::min(around.top, r->top);
            around.right = std::max(around.right, r->right);
            around.bottom = std::max(around.bottom, r->bottom);
        }
        GRAY_IMAGE picture(width, height);
        if (picture.data) {
            IMAGE_CANVAS canvas(&picture);
            // No byte of the picture is left unset: controls that reach
            // past the region copy what lies under them.
            canvas.fill(DESKTOP_WINDOW_COLOUR);
            drawRegion(&canvas, around.left - left, around.top - top, around.right - left, around.bottom - top);
            const ScreenRect* r = first;
            do {
                r->copyFrom(canvas, r->left - left, r->top - top);
                r = r->next;
            } while (r != first);
        }
    }
    DeleteScreenRects(&pieces);
}

void DesktopWindow::paintRegion(ScreenRect* const* list)
{
    paintPieces(list, false);
}

void DesktopWindow::paintRegionAs(ScreenRect* const* list)
{
    paintPieces(list, true);
}

// ---- The desktop ---------------------------------------------------------------------------------

DesktopWindow* GetFrontWindow(int layer)
{
    return gLayerHead[LayerIndex(layer)];
}

DesktopWindow* FindDesktopWindow(bool (*test)(DesktopWindow* window, void* data), void* data)
{
    for (int layer = 0; layer < 2; ++layer) {
        DesktopWindow* head = gLayerHead[layer];
        if (!head)
            continue;
        DesktopWindow* w = head;
        do {
            DesktopWindow* following = w->nextInLayer();
            if (test(w, data))
                return w;
            w = following;
        } while (w && w != head);
    }
    return nullptr;
}

void DesktopTick(int key)
{
    for (int layer = 0; layer < 2; ++layer) {
        DesktopWindow* front = gLayerHead[layer];
        if (!front)
            continue;
        front->beforeKeys();
        front->onKey(key);
        // A hook may have closed the window.
        if (gLayerHead[layer] == front)
            front->afterKeys();
    }
}

Gr_box GetScreenBox()
{
    const int w = GetScreenWidth();
    const int h = GetScreenHeight();
    if (w <= 0 || h <= 0)
        return Gr_box{0, 0, 1023, 1023};
    return Gr_box{0, 0, w - 1, h - 1};
}

namespace {

std::atomic<int> gRepaintHolds{0};
std::atomic<bool> gRepaintAsked{false};
std::atomic<bool> gDesktopEnding{false};

}  // namespace

DesktopRepaintHold::DesktopRepaintHold()
{
    ++gRepaintHolds;
}

DesktopRepaintHold::~DesktopRepaintHold()
{
    if (--gRepaintHolds == 0 && gRepaintAsked.exchange(false))
        RepaintDesktop();
}

void SetDesktopEnding(bool on)
{
    gDesktopEnding = on;
}

void RepaintDesktop()
{
    if (gDesktopEnding)
        return;
    if (gRepaintHolds > 0) {
        gRepaintAsked = true;
        return;
    }
    DesktopLock hold;
    std::vector<ShownBefore> before;
    ForEachWindow([&before](DesktopWindow* w) { before.push_back(ShownBefore{w, w->bounds(), BoxesOf(&w->visible)}); });
    const std::vector<Gr_box> freeBefore = BoxesOf(&gFreeArea);
    DeleteScreenRects(&gFreeArea);
    auto* sentinel = new ScreenRect(&gFreeArea, 0, 0, 0, 0);
    const Gr_box screen = GetScreenBox();
    new ScreenRect(&gFreeArea, screen.left, screen.top, screen.right, screen.bottom);
    ForEachWindow([sentinel](DesktopWindow* w) {
        DeleteScreenRects(&w->visible);
        CarveWindow(w, sentinel);
    });
    ForEachWindow([](DesktopWindow* w) { CoalesceVisible(&w->visible); });
    delete sentinel;
    // A window that came or moved shows anew wherever it is seen; one that
    // stayed, where it was not seen before; the background where the free
    // area grew.
    // The windows are visited in the same order as above.
    size_t index = 0;
    ForEachWindow([&before, &index](DesktopWindow* w) {
        std::vector<Gr_box> now = BoxesOf(&w->visible);
        if (index < before.size() && before[index].window == w) {
            if (SameBox(before[index].bounds, w->bounds()))
                now = Subtract(std::move(now), before[index].visible);
        } else {
            for (const ShownBefore& b : before)
                if (b.window == w && SameBox(b.bounds, w->bounds())) {
                    now = Subtract(std::move(now), b.visible);
                    break;
                }
        }
        ++index;
        gDamage.insert(gDamage.end(), now.begin(), now.end());
    });
    const std::vector<Gr_box> uncovered = Subtract(BoxesOf(&gFreeArea), freeBefore);
    gDamage.insert(gDamage.end(), uncovered.begin(), uncovered.end());
}

void PaintDesktopDamage()
{
    if (gDamage.empty())
        return;
    if (!ScreenIsUp()) {
        gDamage.clear();
        return;
    }
    DesktopLock hold;
    std::vector<Gr_box> damage;
    damage.swap(gDamage);
    ScreenRect* list = nullptr;
    for (const Gr_box& b : damage)
        new ScreenRect(&list, b.left, b.top, b.right, b.bottom);
    PaintDesktopBackground(&list);
    DeleteScreenRects(&list);
}

bool HasDesktopDamage()
{
    return !gDamage.empty();
}

void AddDesktopDamage(const Gr_box& box)
{
    if (box.right < box.left || box.bottom < box.top)
        return;
    for (const Gr_box& b : gDamage)
        if (BoxInside(box, b))
            return;
    gDamage.push_back(box);
}

unsigned long DesktopDamageCount()
{
    return static_cast<unsigned long>(gDamage.size());
}

void DropDesktopDamageFrom(unsigned long count)
{
    if (count < gDamage.size())
        gDamage.resize(count);
}

void DrawWholeWindow(DesktopWindow* window, IMAGE_CANVAS* canvas)
{
    canvas->fill(DESKTOP_WINDOW_COLOUR);
    window->draw(canvas);
}

ScreenRect* const* GetDesktopFreeArea()
{
    return &gFreeArea;
}

void PaintDesktopBackground(ScreenRect* const* list)
{
    if (!list || !*list)
        return;
    DesktopLock hold;
    ForEachWindow([list](DesktopWindow* w) { w->paintRegion(list); });
    ScreenRect* first = *list;
    const ScreenRect* r = first;
    do {
        PaintDesktopArea(*r);
        r = r->next;
    } while (r != first);
}

void PaintWholeDesktop()
{
    gDamage.clear();
    const Gr_box s = GetScreenBox();
    ScreenRect* list = nullptr;
    new ScreenRect(&list, s.left, s.top, s.right, s.bottom);
    PaintDesktopBackground(&list);
    DeleteScreenRects(&list);
}

void PaintDesktopArea(const Gr_box& box)
{
    DesktopLock hold;
    ScreenRect* first = gFreeArea;
    if (!first)
        return;
    const bool picture = HasPicture();
    const ScreenRect* r = first;
    do {
        if (r->meets(box)) {
            const Gr_box i = BoxIntersection(*r, box);
            if (!picture) {
                ScreenRect(nullptr, i.left, i.top, i.right, i.bottom).fill(DESKTOP_BACKGROUND);
            } else {
                ScreenRect* tiled = nullptr;
                ScreenRect* plain = nullptr;
                SplitRectangle(i, gTileArea, &tiled, &plain);
                for (ScreenRect* p = plain; p; p = plain) {
                    p->fill(DESKTOP_BACKGROUND);
                    delete p;
                }
                for (ScreenRect* p = tiled; p; p = tiled) {
                    PaintTiles(*p);
                    delete p;
                }
            }
        }
        r = r->next;
    } while (r != first);
}

ScreenBitmap* GetDesktopBitmap()
{
    return gDesktopBitmap;
}

Gr_box GetDesktopTileArea()
{
    return gTileArea;
}

void CloseAllDesktopWindows()
{
    // A close may destroy windows and items: each is looked for again
    // before it is used.
    std::vector<DesktopWindow*> windows;
    ForEachWindow([&windows](DesktopWindow* w) { windows.push_back(w); });
    auto onDesktop = [](const DesktopWindow* w) {
        bool found = false;
        ForEachWindow([&](DesktopWindow* v) { found = found || v == w; });
        return found;
    };
    for (DesktopWindow* w : windows) {
        if (!onDesktop(w))
            continue;
        std::vector<DesktopItem*> items;
        if (DesktopItem* first = w->firstItem) {
            DesktopItem* item = first;
            do {
                items.push_back(item);
                item = item->next;
            } while (item && item != first);
        }
        for (DesktopItem* item : items) {
            if (!onDesktop(w))
                break;
            bool present = false;
            if (DesktopItem* first = w->firstItem) {
                DesktopItem* it = first;
                do {
                    present = present || it == item;
                    it = it->next;
                } while (it && it != first);
            }
            if (present)
                item->close();
        }
    }
}

void ResetDesktopForTest()
{
    ResetDesktopMouseState();
    DesktopLock hold;
    ReleaseScreenBitmap(gDesktopBitmap);
    gDesktopBitmap = nullptr;
    gTileArea = Gr_box{0, 0, -1, -1};
    DeleteScreenRects(&gFreeArea);
    gDamage.clear();
}
