/*
 * Turns mouse presses and drags into bar values, and bar values into the place of child controls
 * on a scrolled surface. A press on a thumb installs one global mouse filter, which feeds each
 * movement to the bar's dragBy; that changes the value, places the thumb and calls back into the
 * view. The view then derives its offsets from the bar values and moves, clips, attaches or
 * detaches its children. Changes of size go the other way: layout decides which bars are needed
 * and sets their values from the offsets. Child records hold content coordinates, while the
 * controls' own boxes hold the shifted ones.
 */
#include "ui/toolkit/ScrollView.h"

#include "mainlib/GrayImage.h"
#include "mainlib/EngineFonts.h"
#include "mainlib/ScreenRect.h"
#include "ui/toolkit/DragMouse.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/MouseInput.h"
#include "mainlib/ScreenOutput.h"
#include "ui/toolkit/Widgets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double kThumbMinimumSize = 0.00001;

// The view's bars report every drag step here.
void ViewScrolled(void* view, int*, int*)
{
    // The accumulated movement is ignored, because onScroll reads the position from the bar
    // values. The bar redraws itself in the code that called dragBy, so only the view is redrawn
    // here.
    auto* v = static_cast<SCROLL_VIEW*>(view);
    v->onScroll();
    v->redraw();
}

// The drag of a bar's thumb: the filter and its bar.
struct ThumbDrag {
    MOUSE_FILTER* filter = nullptr;
    SCROLL_BAR* bar = nullptr;
};
// One drag at a time for all bars; both members are null while nothing is dragged.
ThumbDrag gThumbDrag;

void EndThumbDrag()
{
    MOUSE_FILTER* filter = gThumbDrag.filter;
    // Cleared before the filter is deleted, so that GetDraggedScrollBar already answers null while
    // the filter is being destroyed.
    gThumbDrag = ThumbDrag{};
    delete filter;
}

void StartThumbDrag(SCROLL_BAR* bar)
{
    // A second press during a drag changes nothing, and without a mouse chain there is nowhere to
    // put the filter.
    if (gThumbDrag.filter || !GetDesktopMouseChain())
        return;
    gThumbDrag.bar = bar;
    gThumbDrag.filter = new MOUSE_FILTER(&ScrollDragFilter, GetDesktopMouseChain(), bar);
}

void FillViewMenu(MENU* menu, void* view)
{
    // Goes through the virtual method, so a derived view can fill the menu in its own way.
    static_cast<SCROLL_VIEW*>(view)->fillContextMenu(menu);
}

// a / b, 0 for b = 0.
double Ratio(double a, double b)
{
    // Layout works out the ratios even for a bar it then hides, so a content size of 0 does reach
    // this test.
    return b != 0.0 ? a / b : 0.0;
}

}  // namespace

// ---- SCROLL_BAR ---------------------------------------------------------------------------

SCROLL_BAR::SCROLL_BAR(DesktopWindow* owner, int x, int y, int w, int h)
    : Control(owner, x, y, w, h),
      thumbSize(1.0),
      moveX(0),
      moveY(0),
      flags(0),
      minimum(0.0),
      maximum(100.0),
      value(0.0),
      thumbStart(1),
      thumbEnd(1),
      argument(nullptr),
      scrollCallback(nullptr),
      releaseCallback(nullptr)
{
    // A thumb of size 1 fills the track, which is the height less a frame pixel at each end. The
    // horizontal bar repeats this with its width, since a virtual call made here would not reach
    // its override.
    placeThumbOnTrack(1.0, 0.0, h - 2);
}

SCROLL_BAR::~SCROLL_BAR()
{
    // The filter holds a plain pointer to the bar and would go on using it after the bar is gone.
    if (gThumbDrag.bar == this)
        EndThumbDrag();
    detach();
}

int SCROLL_BAR::alongBar(const WINDOW_MOUSE_EVENT* event) const
{
    return event->y - box.top;
}

int HSCROLL_BAR::alongBar(const WINDOW_MOUSE_EVENT* event) const
{
    return event->x - box.left;
}

int SCROLL_BAR::onMouse(WINDOW_MOUSE_EVENT* event)
{
    if (!(event->buttons & MOUSE_ANY_DOWN) || !isEnabled())
        return 1;
    const int at = alongBar(event);
    // The thumb covers the pixels from thumbStart up to but not including thumbEnd.
    if (at >= thumbStart && at < thumbEnd) {
        StartThumbDrag(this);
        return 1;
    }
    // The distance from the thumb's centre is passed for both axes, because each kind of bar reads
    // only its own. With a thumb from 11 to 31 the centre is 21, so a press at 60 asks for 39
    // pixels.
    const int distance = at - (thumbStart + thumbEnd) / 2;
    if (dragBy(distance, distance))
        redraw();
    return 1;
}

int ScrollDragFilter(INPUT_EVENT* event, void* data)
{
    auto* e = static_cast<WINDOW_MOUSE_EVENT*>(event);
    auto* bar = static_cast<SCROLL_BAR*>(data);
    if (e->buttons & MOUSE_ANY_DOWN) {
        // The scroll callback runs inside dragBy and must not delete the bar, which is used again
        // for the redraw.
        if (bar->dragBy(e->dx, e->dy))
            bar->redraw();
        return 1;
    }
    // Both are copied first so that nothing of the bar is read after the callback starts. By then
    // the drag has ended, so the callback may delete the bar or see that no bar is being dragged.
    const SCROLL_RELEASE_CALLBACK release = bar->releaseCallback;
    void* const argument = bar->argument;
    EndThumbDrag();
    if (release)
        release(argument);
    return 1;
}

SCROLL_BAR* GetDraggedScrollBar()
{
    return gThumbDrag.bar;
}

void SCROLL_BAR::placeThumbOnTrack(double size, double p, int track)
{
    // Not-a-number counts as the smallest thumb.
    thumbSize = size >= kThumbMinimumSize ? std::min(size, 1.0) : kThumbMinimumSize;
    // With a track of 100, size 0.5 gives 50 pixels; size 0.05 would give 5 and is raised to 16 so
    // that the thumb can still be grabbed.
    const int length = std::max(static_cast<int>(std::floor(thumbSize * track)), static_cast<int>(SCROLL_THUMB_MINIMUM));
    const int free = track - length;
    // p counts from the bottom, pixels from the top. With 50 free pixels, p = 0.75 gives
    // floor(12.5) = 12 and thumbStart 13, the extra 1 stepping over the frame.
    const double r = std::floor((1.0 - p) * free);
    // The comparison is also false for a not-a-number p, which puts the thumb at the start rather
    // than converting it to an int.
    thumbStart = r >= 0.0 ? static_cast<int>(std::min(r, static_cast<double>(free))) + 1 : 1;
    thumbEnd = thumbStart + length;
}

void SCROLL_BAR::placeThumb(double size, double p)
{
    placeThumbOnTrack(size, p, height() - 2);
}

int SCROLL_BAR::moveByPixels(int delta, int track)
{
    const int free = track - (thumbEnd - thumbStart);
    // The whole range is spread over the free pixels: range 100 with 50 free makes a pixel worth 2
    // units, so 25 pixels add 50. A thumb that fills the track leaves none free, and 1.0 avoids
    // the division by zero.
    const double unitsPerPixel = free != 0 ? (maximum - minimum) / free : 1.0;
    const int old = thumbStart;
    setValue(getValue() + delta * unitsPerPixel);
    // The real movement, which is smaller than delta when setValue stops at an end of the range.
    return thumbStart - old;
}

int SCROLL_BAR::dragBy(int, int dy)
{
    if (dy == 0)
        return 0;
    // The sum grows until the callback resets it. The callback runs for any nonzero dy, even when
    // the thumb is already at its end and does not move.
    moveY += moveByPixels(dy, height() - 2);
    if (scrollCallback)
        scrollCallback(argument, &moveX, &moveY);
    return 1;
}

double SCROLL_BAR::getValue() const
{
    return value;
}

void SCROLL_BAR::setValue(double x)
{
    // Written as a negated test so that not-a-number also becomes the minimum.
    if (!(x >= minimum))
        x = minimum;
    if (x > maximum)
        x = maximum;
    value = x;
    // An empty range would divide by zero; with 1.0 the part is 0 and the thumb goes to the far
    // end.
    const double span = maximum - minimum > 0.0 ? maximum - minimum : 1.0;
    placeThumb(thumbSize, (maximum - x) / span);
}

void SCROLL_BAR::setRange(double min, double max)
{
    // The value and the thumb follow only at the next setValue, which clamps to the new limits.
    minimum = min;
    maximum = max;
}

void SCROLL_BAR::setCallback(SCROLL_CALLBACK callback, void* arg)
{
    scrollCallback = callback;
    // The release callback gets this same argument, so the two callbacks have to agree on what it
    // points to.
    argument = arg;
}

void SCROLL_BAR::setEnabled(bool on)
{
    // Draw picks the track colour from the flags, but no redraw is requested here.
    if (on)
        flags &= ~SCROLL_BAR_DISABLED;
    else
        flags |= SCROLL_BAR_DISABLED;
}

// ---- HSCROLL_BAR --------------------------------------------------------------------------

HSCROLL_BAR::HSCROLL_BAR(DesktopWindow* owner, int x, int y, int w, int h) : SCROLL_BAR(owner, x, y, w, h)
{
    placeThumbOnTrack(1.0, 0.0, w - 2);
}

void HSCROLL_BAR::placeThumb(double size, double p)
{
    placeThumbOnTrack(size, p, width() - 2);
}

int HSCROLL_BAR::dragBy(int dx, int)
{
    if (dx == 0)
        return 0;
    // Accumulated like the vertical bar's, so that a view driven by the
    // movement scrolls sideways too.
    moveX += moveByPixels(dx, width() - 2);
    if (scrollCallback)
        scrollCallback(argument, &moveX, &moveY);
    return 1;
}

// ---- LEVEL_BAR ----------------------------------------------------------------------------

LEVEL_BAR::LEVEL_BAR(DesktopWindow* owner, int x, int y, int w, int h) : SCROLL_BAR(owner, x, y, w, h)
{
    // Replaces the thumb that the base constructor placed by the plain bar's rule.
    LEVEL_BAR::placeThumb(1.0, 0.0);
}

void LEVEL_BAR::placeThumb(double size, double p)
{
    thumbSize = size >= kThumbMinimumSize ? std::min(size, 1.0) : kThumbMinimumSize;
    const int track = height() - 10;
    const int length = std::max(static_cast<int>(std::floor(thumbSize * track)), static_cast<int>(SCROLL_THUMB_MINIMUM));
    const int free = track - length;
    const double r = std::floor(p * free);
    // The base depends only on the thumb size and the height. For height 110 and size 0.5 the
    // track is 100, 50 are free and the base is 58; p = 0.5 then gives level 25 and top 33.
    thumbEnd = free + 8;
    // Not-a-number and a negative part give an empty level.
    const int level = r >= 0.0 ? static_cast<int>(std::min(r, static_cast<double>(std::max(free - 1, 0)))) : 0;
    thumbStart = thumbEnd - level;
}

int LEVEL_BAR::dragBy(int, int dy)
{
    // The inner max keeps the upper bound from falling below 9, as std::clamp requires. The bar's
    // value stays as it was, so a later setValue replaces a dragged level.
    const int top = std::clamp(thumbStart + dy, 9, std::max(thumbEnd - 1, 9));
    if (top == thumbStart)
        return 0;
    thumbStart = top;
    return 1;
}

int LEVEL_BAR::onMouse(WINDOW_MOUSE_EVENT* event)
{
    if (!(event->buttons & MOUSE_ANY_DOWN) || !isEnabled())
        return 1;
    const int at = alongBar(event);
    // Only a press more than 8 pixels above the top makes the level jump, and it starts no drag,
    // so no release callback follows. Any other press, even one below the base, starts a drag.
    if (at < thumbStart - 8) {
        if (dragBy(0, at - thumbStart))
            redraw();
        return 1;
    }
    StartThumbDrag(this);
    return 1;
}

void LEVEL_BAR::draw(IMAGE_CANVAS* canvas)
{
    const int w = width();
    const int h = height();
    canvas->setColor(180, CANVAS_SET);
    canvas->fillRect(1, 1, w - 2, thumbStart - 1);
    canvas->setColor(184, CANVAS_SET);
    canvas->fillRect(2, thumbStart, w - 3, thumbEnd - 1);
    if (thumbStart < thumbEnd) {
        canvas->setColor(188, CANVAS_SET);
        canvas->line(2, thumbStart - 2, w - 3, thumbStart - 2);
        canvas->setColor(180, CANVAS_SET);
        canvas->line(2, thumbStart - 1, w - 3, thumbStart - 1);
        canvas->line(1, thumbStart, 1, thumbEnd - 1);
        canvas->line(w - 2, thumbStart, w - 2, thumbEnd - 1);
    }
    canvas->setColor(182, CANVAS_SET);
    canvas->fillRect(1, thumbEnd, w - 2, h - 2);
    canvas->setColor(188, CANVAS_SET);
    canvas->line(1, thumbEnd, w - 2, thumbEnd);
    canvas->line(1, thumbEnd, 1, h - 2);
    canvas->setColor(180, CANVAS_SET);
    canvas->line(1, h - 2, w - 2, h - 2);
    canvas->line(w - 2, thumbEnd + 1, w - 2, h - 2);
    canvas->setColor(176, CANVAS_SET);
    canvas->frameRect(0, 0, w - 1, h - 1);

    // The scale above the level: 10 at the top down to 0.
    const FontMetrics* font = GetDefaultFont();
    // Ten equal steps from row 6 to 5 rows above the base: base 58 gives 4.7 pixels a step, with
    // mark 10 at row 6 and mark 0 at row 53.
    const double tenth = (thumbEnd - 11) / 10.0;
    // Far enough above the bar that the spacing test cannot hold back the first label.
    int lastLabel = -1000;
    char label[16];
    for (int mark = 10; mark >= 0; --mark) {
        const int y = 6 + static_cast<int>(std::floor((10 - mark) * tenth));
        if (y >= thumbStart)
            break;
        const int length = mark % 5 == 0 ? 5 : 2;
        canvas->setColor(176, CANVAS_SET);
        canvas->line(2, y, 1 + length, y);
        // Labels keep 12 rows apart, and one that would reach down to the level is left out while
        // its tick stays.
        if (font && y >= lastLabel + 12) {
            std::snprintf(label, sizeof label, "%d", mark);
            const int tw = font->textWidth(label);
            const int ty = y - font->getHeight() / 2;
            if (ty + font->getHeight() < thumbStart) {
                canvas->text((w - tw) / 2, ty, label, font, 176);
                lastLabel = y;
            }
        }
    }
    // Below the level: the steps of the thumb size.
    const double perStep = std::max(tenth, 1.0);
    // Labels only every so many steps, to keep them at least 16 rows apart: 4.7 pixels a step
    // gives ceil(3.4) = 4, so 4, 8 and 12 are written.
    const int every = std::max(1, static_cast<int>(std::ceil(16.0 / perStep)));
    if (!font)
        return;
    for (int step = every;; step += every) {
        const int y = thumbEnd + 2 + static_cast<int>(std::floor((step - every) * perStep));
        if (y + font->getHeight() > h - 2)
            break;
        std::snprintf(label, sizeof label, "%d", step);
        const int x = (w - font->textWidth(label)) / 2;
        // The light copy one pixel down and right goes first, so the dark text lies over it.
        canvas->text(x + 1, y + 1, label, font, 187);
        canvas->text(x, y, label, font, 176);
    }
}

// ---- SCROLL_VIEW --------------------------------------------------------------------------

SCROLL_VIEW::SCROLL_VIEW(DesktopWindow* owner, int x, int y, int w, int h)
    : Control(owner, x, y, w, h),
      contentWidth(w),
      contentHeight(h),
      visible{0, 0, w - 1, h - 1},
      background(184),
      horizontalBar(new HSCROLL_BAR(owner, x, y + h - 17, w - 16, SCROLL_BAR_WIDTH)),
      verticalBar(new SCROLL_BAR(owner, x + w - 17, y, SCROLL_BAR_WIDTH, h - 16)),
      corner(new BITMAP_CONTROL(owner, x + w - 17, y + h - 17, SCROLL_BAR_WIDTH, SCROLL_BAR_WIDTH)),
      flags(0)
{
    // The corner shows only when both bars do, so it stays detached until layout finds that case.
    corner->detach();
    horizontalBar->setCallback(&ViewScrolled, this);
    verticalBar->setCallback(&ViewScrolled, this);
}

SCROLL_VIEW::~SCROLL_VIEW()
{
    // Runs while the bars and the corner still exist. The child controls are touched too, so each
    // one still recorded must be alive at this point.
    SCROLL_VIEW::detach();
    delete horizontalBar;
    delete verticalBar;
    delete corner;
}

void SCROLL_VIEW::attach()
{
    // Comes first because layout attaches bars and children only if the view itself is attached.
    // The bars and corner take over the view's window before that; the children's windows are not
    // set here.
    Control::attach();
    horizontalBar->window = window;
    verticalBar->window = window;
    corner->window = window;
    layout();
}

void SCROLL_VIEW::detach()
{
    Control::detach();
    horizontalBar->detach();
    verticalBar->detach();
    corner->detach();
    for (Child& child : children)
        child.control->detach();
}

void SCROLL_VIEW::setBounds(int x, int y, int w, int h)
{
    const bool horizontal = hasHorizontalBar();
    const bool vertical = hasVerticalBar();
    // The box is about to become the full area including the bars' strips. Flags left set would
    // make layout add the 16 pixels a second time.
    flags &= ~(SCROLL_VIEW_HORIZONTAL_BAR | SCROLL_VIEW_VERTICAL_BAR);
    Control::setBounds(x, y, w + (vertical ? SCROLL_BAR_WIDTH : 0), h + (horizontal ? SCROLL_BAR_WIDTH : 0));
    layout();
}

void SCROLL_VIEW::setContentSize(int w, int h)
{
    contentWidth = w;
    contentHeight = h;
    layout();
}

void SCROLL_VIEW::placeBar(SCROLL_BAR* bar, bool shown, int x, int y, int w, int h, double thumb, double barValue)
{
    // A hidden bar keeps its old value. That does no harm to the offset while the content fits,
    // because onScroll then multiplies it by a difference that is not positive and takes 0.
    if (!shown) {
        bar->detach();
        return;
    }
    // The order matters: setValue places the thumb from the bar's length and thumbSize, so both
    // must be new by then.
    bar->setBounds(x, y, w, h);
    bar->thumbSize = thumb;
    bar->setValue(barValue);
    if (isAttached())
        bar->attach();
}

void SCROLL_VIEW::layout()
{
    // The box holds only the viewport, so the strips of the bars now shown are added back to get
    // the full area before deciding again.
    const int fullWidth = width() + (hasVerticalBar() ? SCROLL_BAR_WIDTH : 0);
    const int fullHeight = height() + (hasHorizontalBar() ? SCROLL_BAR_WIDTH : 0);
    flags &= ~(SCROLL_VIEW_HORIZONTAL_BAR | SCROLL_VIEW_VERTICAL_BAR);
    int w = fullWidth;
    int h = fullHeight;
    if (fullWidth > SCROLL_BAR_WIDTH && fullHeight > SCROLL_BAR_WIDTH) {
        bool horizontal = fullWidth < contentWidth;
        bool vertical = fullHeight < contentHeight;
        // One bar's strip can make the other necessary. A 100 x 100 area with content 90 x 150
        // needs the vertical bar, which leaves 84 columns for 90, so the horizontal one appears
        // too and the viewport is 84 x 84.
        if (!horizontal && vertical && fullWidth - SCROLL_BAR_WIDTH < contentWidth)
            horizontal = true;
        if (!vertical && horizontal && fullHeight - SCROLL_BAR_WIDTH < contentHeight)
            vertical = true;
        if (horizontal) {
            flags |= SCROLL_VIEW_HORIZONTAL_BAR;
            h -= SCROLL_BAR_WIDTH;
        }
        if (vertical) {
            flags |= SCROLL_VIEW_VERTICAL_BAR;
            w -= SCROLL_BAR_WIDTH;
        }
    }

    // Never below 0, so that the clamps get a valid range and old offsets shrink when the content
    // does.
    const int rangeX = contentWidth - w < 1 ? 0 : contentWidth - w;
    const int rangeY = contentHeight - h < 1 ? 0 : contentHeight - h;
    int offsetX = std::clamp(visible.left, 0, rangeX);
    int offsetY = std::clamp(visible.top, 0, rangeY);
    // The box shrinks before the bars are placed, since their positions are taken from its right
    // and bottom edges.
    box.right = box.left + w - 1;
    box.bottom = box.top + h - 1;

    // The thumb shows the visible share of the content: 84 of 168 pixels gives a thumb size of
    // 0.5.
    placeBar(horizontalBar, hasHorizontalBar(), box.left, box.bottom + 1, w, SCROLL_BAR_WIDTH,
             Ratio(w, contentWidth), Ratio(offsetX, contentWidth - w + 1) * 100.0);
    if (!hasHorizontalBar())
        offsetX = 0;
    placeBar(verticalBar, hasVerticalBar(), box.right + 1, box.top, SCROLL_BAR_WIDTH, h,
             Ratio(h, contentHeight), Ratio(offsetY, contentHeight - h + 1) * 100.0);
    if (!hasVerticalBar())
        offsetY = 0;

    if (hasHorizontalBar() && hasVerticalBar()) {
        corner->setBounds(box.right + 1, box.bottom + 1, SCROLL_BAR_WIDTH, SCROLL_BAR_WIDTH);
        if (isAttached())
            corner->attach();
    } else {
        corner->detach();
    }

    visible = Gr_box{offsetX, offsetY, offsetX + w - 1, offsetY + h - 1};
    placeChildren();
    visibleAreaChanged();
}

void SCROLL_VIEW::placeChildren()
{
    // The shift from content to window coordinates. With the viewport at left 100 and scrolled by
    // 30 it is 70, so a child at content 50 stands at 120.
    const int dx = box.left - visible.left;
    const int dy = box.top - visible.top;
    // The list is walked by reference, so a control's attach or detach must not add or remove
    // children of this view.
    for (Child& child : children) {
        const Gr_box moved{child.box.left + dx, child.box.top + dy, child.box.right + dx, child.box.bottom + dy};
        Control* control = child.control;
        control->setBox(moved);
        if (isAttached() && BoxesMeet(moved, box)) {
            // A child wholly inside has its clip switched off, because it may still carry one from
            // an earlier position.
            if (BoxInside(moved, box))
                control->setClipBox(0, 0, 0, 0, 0);
            else
                control->setClipBox(1, std::max(moved.left, box.left), std::max(moved.top, box.top),
                                    std::min(moved.right, box.right), std::min(moved.bottom, box.bottom));
            control->attach();
        } else {
            control->detach();
        }
    }
}

SCROLL_VIEW::Child* SCROLL_VIEW::findChild(const Control* control)
{
    for (Child& child : children)
        if (child.control == control)
            return &child;
    return nullptr;
}

int SCROLL_VIEW::addChild(Control* control, const Gr_box* contentBox)
{
    if (!control)
        return childCount();
    // The record keeps a plain pointer, so a control has to be removed before it is deleted. The
    // child is placed only at the next layout or scroll. Adding a control twice makes two records.
    children.push_back(Child{contentBox ? *contentBox : control->box, control});
    return childCount();
}

void SCROLL_VIEW::removeChild(Control* control)
{
    // Drops every record of the control, but leaves the control as it is, attached or not.
    std::erase_if(children, [control](const Child& child) { return child.control == control; });
}

void SCROLL_VIEW::setChildRect(Control* control, const Gr_box* contentBox)
{
    if (Child* child = findChild(control))
        child->box = contentBox ? *contentBox : control->box;
}

void SCROLL_VIEW::offsetChildrenInRect(const Gr_box& area, int dx, int dy)
{
    for (Child& child : children) {
        // The area is in content coordinates, and the controls themselves move only when the
        // children are next placed.
        if (BoxInside(child.box, area)) {
            child.box.left += dx;
            child.box.right += dx;
            child.box.top += dy;
            child.box.bottom += dy;
        }
    }
}

bool SCROLL_VIEW::getChildRect(const Control* control, Gr_box* out) const
{
    for (const Child& child : children) {
        if (child.control == control) {
            *out = child.box;
            return true;
        }
    }
    return false;
}

void SCROLL_VIEW::setScrollRanges(double x, double y)
{
    // The arguments are positions from 0 to 100, clamped by the bars. As in scrollBy, no redraw is
    // requested, so that is left to the caller.
    horizontalBar->setValue(x);
    verticalBar->setValue(y);
    onScroll();
}

void SCROLL_VIEW::getScrollPositions(double* x, double* y) const
{
    *x = horizontalBar->getValue();
    *y = verticalBar->getValue();
}

void SCROLL_VIEW::scrollBy(int dx, int dy)
{
    bool moved = false;
    const int rangeX = contentWidth - width() + 1;
    const int rangeY = contentHeight - height() + 1;
    if (rangeX != 0 && dx != 0) {
        const double old = horizontalBar->getValue();
        horizontalBar->setValue(old + 100.0 / rangeX * dx);
        // Compared after clamping, so pushing against an end of the range does not place the
        // children again.
        moved |= horizontalBar->getValue() != old;
    }
    if (rangeY != 0 && dy != 0) {
        const double old = verticalBar->getValue();
        verticalBar->setValue(old + 100.0 / rangeY * dy);
        moved |= verticalBar->getValue() != old;
    }
    if (moved)
        onScroll();
}

void SCROLL_VIEW::visibleAreaChanged() {}

void SCROLL_VIEW::onScroll()
{
    const int w = width();
    const int h = height();
    // Content 500 in a viewport of 100 at value 25 gives 400 * 0.25 = 100. Content smaller than
    // the viewport gives a negative product, which becomes 0.
    const int offsetX = std::max(0, static_cast<int>(std::floor((contentWidth - w) * horizontalBar->getValue() * 0.01)));
    const int offsetY = std::max(0, static_cast<int>(std::floor((contentHeight - h) * verticalBar->getValue() * 0.01)));
    visible = Gr_box{offsetX, offsetY, offsetX + w - 1, offsetY + h - 1};
    placeChildren();
    // An override that always calls layout or onScroll would end up here again without end.
    visibleAreaChanged();
}

// ---- Drawing ---------------------------------------------------------------------------------

namespace {

// A bar along the y axis of a canvas; across it the x axis. The horizontal
// bar draws the same with the axes swapped (transposed).
void DrawBar(IMAGE_CANVAS* canvas, int across, int along, int thumbStart, int thumbEnd, int flags, bool transposed)
{
    // Callers give coordinates as (across, along); the horizontal bar only swaps each pair, so one
    // set of drawing steps serves both.
    auto fill = [&](int a0, int b0, int a1, int b1, int colour) {
        canvas->setColor(colour, CANVAS_SET);
        if (transposed)
            canvas->fillRect(b0, a0, b1, a1);
        else
            canvas->fillRect(a0, b0, a1, b1);
    };
    auto line = [&](int a0, int b0, int a1, int b1, int colour) {
        canvas->setColor(colour, CANVAS_SET);
        if (transposed)
            canvas->line(b0, a0, b1, a1);
        else
            canvas->line(a0, b0, a1, b1);
    };
    const int w1 = across - 1;
    const int h1 = along - 1;
    const int track = flags ? 185 : 182;
    fill(1, 1, w1 - 1, thumbStart - 1, track);
    fill(1, thumbEnd, w1 - 1, h1 - 1, track);
    fill(2, thumbStart + 1, w1 - 2, thumbEnd - 2, 184);
    line(1, thumbStart, w1 - 1, thumbStart, 188);
    line(1, thumbStart, 1, thumbEnd - 1, 188);
    // The shadow is drawn after the highlight and so takes the bottom left corner pixel, while the
    // top right one stays light.
    line(1, thumbEnd - 1, w1 - 1, thumbEnd - 1, 180);
    line(w1 - 1, thumbStart + 1, w1 - 1, thumbEnd - 1, 180);
    canvas->setColor(176, CANVAS_SET);
    canvas->frameRect(0, 0, transposed ? h1 : w1, transposed ? w1 : h1);
}

}  // namespace

void SCROLL_BAR::draw(IMAGE_CANVAS* canvas)
{
    canvas->fill(184);
    DrawBar(canvas, width(), height(), thumbStart, thumbEnd, flags, false);
}

void HSCROLL_BAR::draw(IMAGE_CANVAS* canvas)
{
    canvas->fill(184);
    DrawBar(canvas, height(), width(), thumbStart, thumbEnd, flags, true);
}

void SCROLL_VIEW::draw(IMAGE_CANVAS* canvas)
{
    canvas->fill(background);
    paintChildren(canvas);
}

void SCROLL_VIEW::paintChildren(IMAGE_CANVAS* canvas)
{
    for (const Child& child : children) {
        Control* control = child.control;
        const Gr_box& b = control->box;
        if (!BoxesMeet(b, box))
            continue;
        const int w = b.right - b.left + 1;
        const int h = b.bottom - b.top + 1;
        // The child draws in its own coordinates from (0, 0) at full size, so it needs to know
        // nothing of the clipping. If the picture has no memory the child is skipped for this
        // paint.
        GRAY_IMAGE picture(w, h);
        if (!picture.data)
            continue;
        IMAGE_CANVAS childCanvas(&picture);
        childCanvas.fill(background);
        control->draw(&childCanvas);
        const Gr_box shown = BoxIntersection(b, box);
        // The target is relative to the viewport, the source to the child. For a child at left 90
        // in a viewport at left 100, column 10 of the picture goes to column 0.
        canvas->copyRect(shown.left - box.left, shown.top - box.top, childCanvas, shown.left - b.left,
                         shown.top - b.top, shown.right - shown.left + 1, shown.bottom - shown.top + 1);
    }
}

int SCROLL_VIEW::onMouse(WINDOW_MOUSE_EVENT* event)
{
    // Of the bits 0x1, 0x4, 0x100 and 0x400 only 0x100 may be set; any other combination is left
    // unhandled.
    if ((event->buttons & 0x505) != 0x100)
        return 0;
    ShowPopupMenuAtMouse(&FillViewMenu, this);
    return 1;
}

void SCROLL_VIEW::fillContextMenu(MENU* menu)
{
    if (menuCallback)
        menuCallback(menu, menuArgument);
}

int SCROLL_VIEW::onDrop(WINDOW_MOUSE_EVENT* event)
{
    const int answer = dropCallback ? dropCallback(dropArgument, event) : 0;
    if (answer > 0)
        SetMouseCursor(GetDropCursor(answer >= 2 ? 1 : 0));
    else if (otherDropCallback)
        otherDropCallback(otherDropArgument, event);
    // The result depends on the flag alone, not on what the callbacks answered.
    return (flags & SCROLL_VIEW_REFUSES_DROPS) ? 0 : 1;
}

void SCROLL_VIEW::redrawAll()
{
    redraw();
    redrawBars();
}

void SCROLL_VIEW::redrawBars()
{
    horizontalBar->redraw();
    verticalBar->redraw();
    corner->redraw();
}

void SCROLL_VIEW::setDropCallback(SCROLL_DROP_CALLBACK callback, void* argument)
{
    dropCallback = callback;
    dropArgument = argument;
}

void SCROLL_VIEW::setOtherDropCallback(SCROLL_OTHER_DROP_CALLBACK callback, void* argument)
{
    otherDropCallback = callback;
    otherDropArgument = argument;
}

void SCROLL_VIEW::setMenuCallback(SCROLL_MENU_CALLBACK callback, void* argument)
{
    menuCallback = callback;
    menuArgument = argument;
}

int AddScrollViewChild(Control* control, const Gr_box* box, SCROLL_VIEW* view)
{
    // A null view answers 0, the same as a view without children.
    return view ? view->addChild(control, box) : 0;
}

void RemoveScrollViewChild(Control* control, SCROLL_VIEW* view)
{
    if (view)
        view->removeChild(control);
}

// ---- FRAMED_SCROLL_VIEW ----------------------------------------------------------------------

FRAMED_SCROLL_VIEW::FRAMED_SCROLL_VIEW(DesktopWindow* owner, int x, int y, int w, int h)
    : SCROLL_VIEW(owner, x + 2, y + 2, w - 4, h - 4), frame_(new FRAME_BOX(owner, x, y, w, h))
{
    // Sets bit 0 of the rings and clears bits 1 to 3; higher bits stay. The frame does not follow
    // a later setBounds of the view and has to be moved through frame().
    frame_->rings = (frame_->rings & ~0xE) | 1;
}

FRAMED_SCROLL_VIEW::~FRAMED_SCROLL_VIEW()
{
    delete frame_;
}
