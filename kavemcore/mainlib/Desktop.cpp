#include "mainlib/Desktop.h"

#include "mainlib/Text.h"

constinit OBJECT DesktopObject;

namespace {

// The front window of each layer; null for an empty layer.
DesktopWindow* gLayerHead[2] = {nullptr, nullptr};

int LayerIndex(int layer)
{
    return layer == 0 ? 0 : 1;
}

}  // namespace

// ---- DesktopWindow ---------------------------------------------------------------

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
    state &= ~WINDOW_ALIVE;
    detach(1);
    delete[] name;
}

void DesktopWindow::beforeKeys() {}
void DesktopWindow::onKey(int) {}
void DesktopWindow::afterKeys() {}
void DesktopWindow::onActivate(int) {}

void DesktopWindow::attach(int /*repaint*/)
{
    if (state & WINDOW_IN_RING)
        return;
    DesktopWindow*& head = gLayerHead[LayerIndex(layer)];
    DesktopWindow* former = head;
    if (former) {
        // The new head goes before the former one; its predecessor is the
        // ring's last window.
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
    if (former)
        former->onActivate(0);
    onActivate(1);
}

void DesktopWindow::detach(int /*repaint*/)
{
    if (!(state & WINDOW_IN_RING))
        return;
    DesktopWindow*& head = gLayerHead[LayerIndex(layer)];
    const bool wasHead = head == this;
    DesktopWindow* following = next == this ? nullptr : next;
    if (following) {
        previous->next = next;
        next->previous = previous;
    }
    next = nullptr;
    previous = nullptr;
    state &= ~WINDOW_IN_RING;
    if (wasHead) {
        head = following;
        onActivate(0);
        if (following)
            following->onActivate(1);
    }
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

DesktopWindow* GetFrontWindow(int layer)
{
    return gLayerHead[LayerIndex(layer)];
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

// ---- Control ------------------------------------------------------------------------

Control::Control(DesktopWindow* owner, int x, int y, int w, int h)
    : box{x, y, x + w - 1, y + h - 1}, previous(nullptr), next(nullptr), window(owner), anchor(0), clip(nullptr)
{
}

Control::~Control()
{
    Control::detach();
    delete clip;
}

void Control::attach()
{
    if (next || !window)
        return;
    Control* first = window->firstControl;
    if (!first) {
        previous = this;
        next = this;
        window->firstControl = this;
        return;
    }
    // Before the first control: at the end of the ring.
    next = first;
    previous = first->previous;
    previous->next = this;
    first->previous = this;
}

void Control::detach()
{
    if (!next)
        return;
    if (next == this) {
        if (window)
            window->firstControl = nullptr;
    } else {
        previous->next = next;
        next->previous = previous;
        if (window && window->firstControl == this)
            window->firstControl = next;
    }
    next = nullptr;
    previous = nullptr;
}

void Control::setBounds(int x, int y, int w, int h)
{
    box = Gr_box{x, y, x + w - 1, y + h - 1};
}

void Control::setAnchor(int flags)
{
    anchor = flags ? (flags | ANCHOR_ON) : 0;
}

void Control::setBox(const Gr_box& b)
{
    setBounds(b.left, b.top, b.right - b.left + 1, b.bottom - b.top + 1);
}

void Control::setClipBox(int on, int l, int t, int r, int b)
{
    if (!on) {
        delete clip;
        clip = nullptr;
        return;
    }
    if (!clip)
        clip = new Gr_box;
    *clip = Gr_box{l, t, r, b};
}

int Control::getBox(int* l, int* t, int* r, int* b) const
{
    const Gr_box& shown = clip ? *clip : box;
    *l = shown.left;
    *t = shown.top;
    *r = shown.right;
    *b = shown.bottom;
    return isAttached() ? 1 : 0;
}

void DeleteWindowControls(DesktopWindow* window)
{
    if (!window)
        return;
    while (Control* c = window->firstControl) {
        c->detach();
        delete c;
    }
}
