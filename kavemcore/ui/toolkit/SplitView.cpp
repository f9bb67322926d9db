/*
 * Divides an area between two panes with a draggable bar and decides, each time the bar is placed,
 * which panes have room to show. A press reaches onMouse, which installs a mouse filter, and the
 * filter calls place for every new point until the buttons are up. moveTo clamps and then takes
 * the same path, so dragging, resizing and swapping panes share the code that shows, hides and
 * lays out. SPLIT_VIEW stores the panes itself and lends them through callbacks, so the splitter's
 * slot is filled on showing and emptied on hiding.
 */
#include "ui/toolkit/SplitView.h"

#include "mainlib/GrayImage.h"
#include "ui/toolkit/MouseInput.h"
#include "mainlib/ScreenOutput.h"
#include "ui/toolkit/ScrollView.h"

#include <algorithm>

namespace {

// The splitter being dragged and its filter.
struct SplitDrag {
    SPLITTER* splitter = nullptr;
    MOUSE_FILTER* filter = nullptr;
};
SplitDrag gDrag;

void EndDrag()
{
    delete gDrag.filter;
    gDrag = SplitDrag{};
}

int SplitDragFilter(INPUT_EVENT* event, void* data)
{
    auto* e = static_cast<WINDOW_MOUSE_EVENT*>(event);
    auto* s = static_cast<SPLITTER*>(data);
    if (!(e->buttons & MOUSE_ANY_DOWN)) {
        EndDrag();
        return 1;
    }
    DesktopWindow* w = s->getWindow();
    // std::clamp is undefined when the upper bound is below the lower one. Limits of zero width
    // have right = left - 1, so the upper bound is raised to at least left.
    const int x = std::clamp(e->x - w->left, s->limits.left, std::max(s->limits.left, s->limits.right));
    const int y = std::clamp(e->y - w->top, s->limits.top, std::max(s->limits.top, s->limits.bottom));
    if (x != s->dragX || y != s->dragY) {
        s->dragX = x;
        s->dragY = y;
        s->place(x, y);
        w->redraw();
    }
    return 1;
}

int ShowResizeCursor(int, void*, void* data, void*)
{
    const auto* s = static_cast<SPLITTER*>(data);
    SetMouseCursor(GetResizeCursor(s->isVertical() ? WINDOW_STYLE_RESIZE_LEFT | WINDOW_STYLE_RESIZE_RIGHT
                                                   : WINDOW_STYLE_RESIZE_TOP | WINDOW_STYLE_RESIZE_BOTTOM));
    return 0;
}

int RestoreCursor(int, void*, void*, void*)
{
    SetMouseCursor(nullptr);
    return 0;
}

}  // namespace

SPLITTER::SPLITTER(DesktopWindow* window, int x, int y, int width, int height)
    : Control(window, x, y + height / 2, width, SPLITTER_THICKNESS),
      flags(0x10),
      panes{nullptr, nullptr},
      minimum{0, 0},
      argument(nullptr),
      showPane(nullptr),
      hidePaneCallback(nullptr),
      layoutPane(nullptr),
      limits{x, y, x + width - 1, y + height - 1},
      dragArea{x, y, x + width - 1, y + height - 1},
      fillColour(184),
      darkColour(180),
      lightColour(188),
      dragX(0),
      dragY(0)
{
    addEventHandler(CONTROL_MOUSE_OVER, &ShowResizeCursor, this, nullptr, nullptr);
    addEventHandler(CONTROL_MOUSE_LEAVE, &RestoreCursor, this, nullptr, nullptr);
}

SPLITTER::~SPLITTER()
{
    // The filter carries this splitter as its data, so it has to go first. A drag of another
    // splitter is left running.
    if (gDrag.splitter == this)
        EndDrag();
    detach();
}

int SPLITTER::onMouse(WINDOW_MOUSE_EVENT* event)
{
    // A stored filter means a drag is under way on this or another splitter, and a second drag
    // would overwrite the only pointer to it.
    if (!(event->buttons & MOUSE_ANY_DOWN) || gDrag.filter || !GetDesktopMouseChain())
        return 1;
    dragX = event->x;
    dragY = event->y;
    gDrag.splitter = this;
    gDrag.filter = new MOUSE_FILTER(&SplitDragFilter, GetDesktopMouseChain(), this);
    return 1;
}

void SPLITTER::draw(IMAGE_CANVAS* canvas)
{
    canvas->fill(fillColour);
    const int r = width() - 1, b = height() - 1;
    for (int i = 0; i < ((flags & SPLITTER_RINGS) >> 4); ++i) {
        canvas->setColor(lightColour, CANVAS_SET);
        canvas->line(i, i, r - i, i);
        canvas->line(i, i, i, b - i);
        canvas->setColor(darkColour, CANVAS_SET);
        canvas->line(i, b - i, r - i, b - i);
        canvas->line(r - i, i, r - i, b - i);
    }
}

void SPLITTER::activate()
{
    if (isVertical())
        return;
    flags |= SPLITTER_VERTICAL;
    const int x = (dragArea.left + dragArea.right) / 2;
    setBounds(x, dragArea.top, SPLITTER_THICKNESS, dragArea.bottom - dragArea.top + 1);
}

void SPLITTER::setCallbacks(SPLIT_SHOW_PANE show, SPLIT_HIDE_PANE hide, void* arg)
{
    showPane = show;
    hidePaneCallback = hide;
    argument = arg;
}

void SPLITTER::setPane(int index, Control* pane)
{
    if (index == 1 || index == 2)
        panes[index - 1] = pane;
}

void SPLITTER::hidePane(int index)
{
    if (index != 1 && index != 2)
        return;
    const int bit = index == 1 ? SPLITTER_PANE1_SHOWN : SPLITTER_PANE2_SHOWN;
    if (!(flags & bit))
        return;
    Control*& pane = panes[index - 1];
    // With a callback the slot is emptied, as place asks showPane for a pane next time. Without
    // one the pointer stays, because place needs it to attach the pane again.
    if (hidePaneCallback) {
        hidePaneCallback(pane, index, argument);
        pane = nullptr;
    } else if (pane) {
        pane->detach();
    }
    flags &= ~bit;
}

void SPLITTER::place(int x, int y)
{
    const bool vertical = isVertical();
    // Centres the bar on the point: a width of 4 takes off (4 + 1) / 2 = 2, so x = 100 covers 98
    // to 101. The coordinate along the bar is ignored.
    if (vertical)
        x -= (width() + 1) / 2, y = box.top;
    else
        y -= (height() + 1) / 2, x = box.left;
    setBounds(x, y, width(), height());
    const int start = vertical ? box.left : box.top;
    const int end = vertical ? box.right : box.bottom;
    // The space must exceed the minimum. With the area's left at 0 and a minimum of 20, start = 20
    // hides pane 1, while start = 21 shows it on 0 to 20.
    const bool room[2] = {(vertical ? dragArea.left : dragArea.top) + minimum[0] < start,
                          end + minimum[1] < (vertical ? dragArea.right : dragArea.bottom)};
    for (int index = 1; index <= 2; ++index) {
        const int bit = index == 1 ? SPLITTER_PANE1_SHOWN : SPLITTER_PANE2_SHOWN;
        Control*& pane = panes[index - 1];
        if (room[index - 1] && !(flags & bit)) {
            if (showPane)
                pane = showPane(index, argument);
            else if (pane)
                pane->attach();
            // Set only when there is a pane, so an empty slot is tried again at the next place.
            if (pane)
                flags |= bit;
        } else if (!room[index - 1] && (flags & bit)) {
            hidePane(index);
        }
    }
    for (int index = 1; index <= 2; ++index) {
        Control* pane = panes[index - 1];
        if (!pane || !(flags & (index == 1 ? SPLITTER_PANE1_SHOWN : SPLITTER_PANE2_SHOWN)))
            continue;
        Gr_box b = dragArea;
        if (index == 1)
            (vertical ? b.right : b.bottom) = start - 1;
        else
            (vertical ? b.left : b.top) = end + 1;
        if (layoutPane)
            layoutPane(pane, b, index, argument);
        else
            pane->setBox(b);
    }
}

void SPLITTER::moveTo(int x, int y)
{
    place(std::clamp(x, limits.left, std::max(limits.left, limits.right)),
          std::clamp(y, limits.top, std::max(limits.top, limits.bottom)));
}

// ---- SPLIT_VIEW ------------------------------------------------------------------------------

namespace {

Control* ShowStoredPane(int index, void* view)
{
    Control* pane = static_cast<SPLIT_VIEW*>(view)->getPane(index);
    if (pane)
        pane->attach();
    return pane;
}

void HideStoredPane(Control* pane, int, void*)
{
    if (pane)
        pane->detach();
}

void LayoutStoredPane(Control* pane, const Gr_box& b, int, void*)
{
    if (auto* scroll = dynamic_cast<SCROLL_VIEW*>(pane)) {
        scroll->flags &= ~(SCROLL_VIEW_HORIZONTAL_BAR | SCROLL_VIEW_VERTICAL_BAR);
        scroll->setBox(b);
        scroll->layout();
        return;
    }
    pane->setBox(b);
}

}  // namespace

SPLIT_VIEW::SPLIT_VIEW(DesktopWindow* window, int x, int y, int width, int height)
    : Control(window, x, y, width, height), panes{nullptr, nullptr}, splitter(nullptr), viewFlags(0)
{
    splitter = new SPLITTER(window, x, y, width, height);
    splitter->setCallbacks(&ShowStoredPane, &HideStoredPane, this);
    splitter->setLayoutCallback(&LayoutStoredPane);
    splitter->attach();
}

SPLIT_VIEW::~SPLIT_VIEW()
{
    // The splitter goes while the panes it may still point to exist. A pane given by the caller
    // has no owned bit and is not deleted.
    delete splitter;
    for (int i = 0; i < 2; ++i)
        if (viewFlags & (1 << i))
            delete panes[i];
    detach();
}

// Undoes the centring in place: a bar at 98 to 101 gives (98 + 101 + 1) / 2 = 100, which place
// turns back into 98, so repeated calls do not make the bar creep.
void SPLIT_VIEW::placeAgain()
{
    splitter->moveTo((splitter->box.left + splitter->box.right + 1) / 2,
                     (splitter->box.top + splitter->box.bottom + 1) / 2);
}

void SPLIT_VIEW::setPane(int index, Control* pane)
{
    if (index != 1 && index != 2)
        return;
    const int owned = 1 << (index - 1);
    if (splitter->paneShown(index)) {
        // The old pane leaves the screen before it is replaced.
        splitter->hidePane(index);
    }
    if (viewFlags & owned)
        delete panes[index - 1];
    viewFlags &= ~owned;
    if (!pane) {
        pane = new SCROLL_VIEW(window, box.left, box.top, width(), height());
        viewFlags |= owned;
    }
    panes[index - 1] = pane;
    // The shown bit is clear by now, so this attaches the new pane if it has room.
    placeAgain();
}

void SPLIT_VIEW::makeVertical()
{
    if (viewFlags & 4)
        return;
    viewFlags |= 4;
    splitter->activate();
    placeAgain();
}

void SPLIT_VIEW::setSplitFraction(double f)
{
    const Gr_box& a = splitter->dragArea;
    // Both coordinates are computed and place uses the one across the bar. For an area of 0 to
    // 199, f = 0.5 gives 100 and f = 1.0 gives 200, clamped to 199.
    splitter->moveTo(a.left + static_cast<int>((a.right - a.left + 1) * f),
                     a.top + static_cast<int>((a.bottom - a.top + 1) * f));
}

void SPLIT_VIEW::setBounds(int x, int y, int width, int height)
{
    Control::setBounds(x, y, width, height);
    const Gr_box area{x, y, x + width - 1, y + height - 1};
    // placeAgain clamps to these, so they are set first. The bar keeps its position, not its
    // fraction: a vertical bar at 98 to 101 in an area cut to 0 to 59 is clamped to point 59,
    // covers 57 to 60 and leaves pane 2 hidden.
    splitter->setLimits(area);
    splitter->setDragArea(area);
    if (splitter->isVertical())
        splitter->setBounds(splitter->box.left, y, SPLITTER_THICKNESS, height);
    else
        splitter->setBounds(x, splitter->box.top, width, SPLITTER_THICKNESS);
    placeAgain();
}
