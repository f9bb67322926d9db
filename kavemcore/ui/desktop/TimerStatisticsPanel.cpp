/*
 * Builds a scrolling table of timers and keeps it current. The constructor makes one row per timer
 * and subscribes to EVENT_QUEUE_REFRESH; from then on that event, both buttons and clear() all end
 * in refresh(), which writes timer i into row i. The three vectors run in parallel under that same
 * index, so they must be filled together. The destructor ends the subscription before it takes the
 * rows apart.
 */
#include "ui/desktop/TimerStatisticsPanel.h"

#include "Device/PanelPositions.h"
#include "mainlib/Desktop.h"
#include "mainlib/EngineFonts.h"
#include "mainlib/Events.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/ScrollView.h"
#include "ui/toolkit/TextLabel.h"
#include "mainlib/Timers.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/Widgets.h"

#include <algorithm>

namespace {

constexpr int kTimerStatisticsPanelRowHeight = 21;
constexpr int kTimerStatisticsPanelFollowRightAndBottom = 12;
constexpr int kFollowTopAndBottom = 10;

// The listener's key is the panel itself, which is how this plain function finds the panel to
// refresh.
void Refreshed(void* key, void*)
{
    static_cast<TIMER_STATISTICS_PANEL*>(key)->refresh();
}

int UpdateClicked(void* panel)
{
    static_cast<TIMER_STATISTICS_PANEL*>(panel)->refresh();
    return 1;
}

int ClearClicked(void* panel)
{
    static_cast<TIMER_STATISTICS_PANEL*>(panel)->clear();
    return 1;
}

BUTTON* MakeButton(DesktopWindow* w, int x, const char* text, WIDGET_CALLBACK click, void* panel)
{
    // The view ends at 32 + 190 = 222, so y 228 leaves 6 pixels; 64 wide, the buttons at x 8 and
    // 72 touch without overlapping.
    auto* b = new BUTTON(w, x, 228, 64, 20, nullptr, click, panel);
    b->setText(text);
    b->setAnchor(kFollowTopAndBottom);
    b->attach();
    return b;
}

}  // namespace

TIMER_STATISTICS_PANEL::TIMER_STATISTICS_PANEL(int x, int y)
{
    PANEL_WINDOW* w = getWindow();
    w->style |= WINDOW_STYLE_RESIZE_LEFT | WINDOW_STYLE_RESIZE_TOP | WINDOW_STYLE_RESIZE_RIGHT |
                WINDOW_STYLE_RESIZE_BOTTOM;
    setRect(x, y, 256, 256);
    setTitle("Timer");
    view = new SCROLL_VIEW(w, 8, 32, 240, 190);
    view->setAnchor(kTimerStatisticsPanelFollowRightAndBottom);
    updateButton = MakeButton(w, 8, "Update", &UpdateClicked, this);
    clearButton = MakeButton(w, 72, "Clear", &ClearClicked, this);

    int widest = 0;
    // The row count is fixed here: a timer registered later gets no row in this panel.
    const int n = CountTimers();
    for (int i = 0; i < n; ++i) {
        const char* name = nullptr;
        ReadTimer(i, &name, nullptr, nullptr);
        // Row 0 starts at 1 and row 2 at 1 + 21 * 2 = 43; displays 20 high leave one pixel between
        // rows.
        const int top = 1 + kTimerStatisticsPanelRowHeight * i;
        auto* s = new NUMBER_DISPLAY(this, 2, top, 64);
        s->setHeight(20);
        auto* c = new NUMBER_DISPLAY(this, 68, top, 72);
        c->setHeight(20);
        c->setDecimals(0);
        auto* label = new TEXT_LABEL(w, 142, top + 2, name ? name : "");
        view->addChild(s->textBox, nullptr);
        view->addChild(c->textBox, nullptr);
        view->addChild(label, nullptr);
        widest = std::max(widest, label->width());
        seconds.push_back(s);
        counts.push_back(c);
        labels.push_back(label);
    }
    view->setContentSize(widest + 1, kTimerStatisticsPanelRowHeight * n + 2);
    view->attach();
    // A new display shows no text yet, even for the value 0.
    for (size_t i = 0; i < seconds.size(); ++i) {
        int ms = 0, count = 0;
        ReadTimer(static_cast<int>(i), nullptr, &ms, &count);
        seconds[i]->setValueText(ms * 0.001);
        counts[i]->setValueText(count);
    }
    // Subscribed last, when the rows that a refresh writes to exist.
    AddEventListener(EVENT_QUEUE_REFRESH, this, &Refreshed);
}

TIMER_STATISTICS_PANEL::~TIMER_STATISTICS_PANEL()
{
    RemoveEventListener(EVENT_QUEUE_REFRESH, this);
    for (size_t i = 0; i < labels.size(); ++i) {
        // Boxes and labels leave the view before it is deleted; the labels are deleted here, the
        // number displays only detached.
        view->removeChild(seconds[i]->textBox);
        view->removeChild(counts[i]->textBox);
        view->removeChild(labels[i]);
        delete labels[i];
    }
    delete view;
    view = nullptr;
}

void TIMER_STATISTICS_PANEL::refresh()
{
    for (size_t i = 0; i < seconds.size(); ++i) {
        int ms = 0, count = 0;
        // A timer that cannot be read leaves its row with the values shown last.
        if (!ReadTimer(static_cast<int>(i), nullptr, &ms, &count))
            continue;
        seconds[i]->setValue(ms * 0.001);
        counts[i]->setValue(count);
    }
}

void TIMER_STATISTICS_PANEL::clear()
{
    ClearTimers();
    refresh();
}

TIMER_STATISTICS_PANEL* OpenTimerStatisticsPanel()
{
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, 0);
    // The panel is 256 wide, so x - 128 centres it on the position just read.
    auto* panel = new TIMER_STATISTICS_PANEL(x - 128, y - 8);
    RepaintDesktop();
    panel->show(1);
    return panel;
}
