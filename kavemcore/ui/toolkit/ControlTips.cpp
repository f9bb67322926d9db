/*
 * Runs tool tips from one shared state. A newly noted widget replaces the old one: its text and
 * the pointer position are stored and a timed call is scheduled. If the widget is still under the
 * mouse when that call comes due, a small window with a text area is built. Hiding forgets the
 * widget, stops the timer and removes the window. A generation number ties each timed call to the
 * state it was scheduled for.
 */
#include "ui/toolkit/ControlTips.h"

#include "mainlib/Desktop.h"
#include "mainlib/EngineFonts.h"
#include "mainlib/ScreenRect.h"
#include "mainlib/Task.h"
#include "ui/toolkit/HotArea.h"
#include "ui/toolkit/Widgets.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

namespace {

constexpr int kTipBackground = 255;
constexpr int kTipTextColour = 176;

struct TipState {
    Control* pending = nullptr;  // compared only, never used
    std::string text;
    int x = 0;
    int y = 0;
    TIMED_CALL* timer = nullptr;
    uintptr_t generation = 0;
    DesktopWindow* window = nullptr;   // owns the text area
    std::unique_ptr<TEXT_AREA> area;   // shows text
};

TipState& Tip()
{
    static TipState state;
    return state;
}

void StopTimer()
{
    TipState& t = Tip();
    TIMED_CALL* timer = t.timer;
    t.timer = nullptr;
    // The number moves on before the cancel, so a callback still carrying the old number is
    // ignored and cannot clear a newer timer.
    ++t.generation;
    CancelTimedCall(timer);
}

void TakeTipOff()
{
    TipState& t = Tip();
    if (!t.window)
        return;
    ScreenRect* freed = nullptr;
    // The visible rectangles are fetched while the window still exists; they are repainted once it
    // is gone.
    t.window->copyVisibleRects(&freed);
    t.window->detach(1);
    t.area.reset();
    delete t.window;
    t.window = nullptr;
    PaintDesktopBackground(&freed);
    DeleteScreenRects(&freed);
}

void ShowTip()
{
    TipState& t = Tip();
    const FontMetrics* font = GetDefaultFont();
    if (!font || t.text.empty())
        return;
    TakeTipOff();
    const int w = font->textWidth(t.text.c_str()) + 8;
    const int h = font->getHeight() + 4;
    // Below the pointer, kept on the screen.
    const Gr_box screen = GetScreenBox();
    // Edges are inclusive: with a screen right edge of 1023, w 100 and the pointer at 1000,
    // min(1004, 924) gives 924 and the last column is 1023.
    const int left = std::max(screen.left, std::min(t.x + 4, screen.right - w + 1));
    int top = t.y + 22;
    if (top + h - 1 > screen.bottom)
        top = std::max(screen.top, t.y - h - 4);
    // The desktop owns the window while it is attached; this module deletes it.
    t.window = new DesktopWindow(left, top, left + w - 1, top + h - 1, nullptr);
    t.window->style &= ~(3 << WINDOW_STYLE_BORDER_SHIFT);
    t.window->style |= 1 << WINDOW_STYLE_BORDER_SHIFT;
    t.window->setLayer(0);
    t.area = std::make_unique<TEXT_AREA>(t.window, 1, 1, w - 2, h - 2, t.text.c_str(), font, kTipTextColour,
                                         kTipBackground);
    t.window->redraw();
}

void TipDue(void* generation)
{
    TipState& t = Tip();
    if (reinterpret_cast<uintptr_t>(generation) != t.generation)
        return;
    StopTimer();
    // The pointer still rests on the widget it came onto.
    if (t.pending && GetControlUnderMouse() == t.pending)
        ShowTip();
}

void TimerEnded(void* generation)
{
    if (reinterpret_cast<uintptr_t>(generation) == Tip().generation)
        Tip().timer = nullptr;
}

}  // namespace

void NoteControlUnderMouse(Control* control, int x, int y)
{
    TipState& t = Tip();
    // Moves within the same widget keep the running delay and the first position.
    if (control && control == t.pending)
        return;
    HideControlTip();
    auto* widget = dynamic_cast<WIDGET*>(control);
    if (!widget || !widget->tipText || !*widget->tipText)
        return;
    t.pending = control;
    t.text = widget->tipText;
    t.x = x;
    t.y = y;
    t.timer = ScheduleTimedCall(CONTROL_TIP_DELAY_MS, &TipDue, &TimerEnded, reinterpret_cast<void*>(t.generation));
}

void HideControlTip()
{
    TipState& t = Tip();
    t.pending = nullptr;
    StopTimer();
    TakeTipOff();
}

const char* GetShownControlTip()
{
    // This points into the shared string, which the next tip overwrites.
    return Tip().window ? Tip().text.c_str() : nullptr;
}
