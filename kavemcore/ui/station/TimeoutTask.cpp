/*
 * Runs an operator wait whose state is one atomic flag: the buttons and the panel's destructor
 * write it, and step() polls it and closes the panel once it is non-zero. Task and panel point at
 * each other, the panel by a raw pointer and the task by an OBJECT_REF, so whichever goes first
 * must break the link. Panel work started from the task goes through TimeoutOnMain, with a struct
 * on the caller's stack that carries the arguments in and the made panel out. Two static
 * installers hand factories for such tasks to the recognition runs and the photo notice.
 */
#include "ui/station/TimeoutTask.h"

#include "Device/PanelPositions.h"
#include "glue_vc/Clock.h"
#include "mainlib/Desktop.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/Object.h"
#include "scan/RecognitionRuns.h"
#include "scan/defects/PhotoAcquisition.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/Widgets.h"

#include <algorithm>
#include <cstdio>

namespace {

// fn (argument) on the main thread, at once when already there.
void TimeoutOnMain(void (*fn)(void*), void* argument)
{
    // The callers pass addresses of locals and read results from them afterwards, so fn must have
    // finished when either branch returns.
    if (IsMainThread())
        fn(argument);
    else
        RunOnMainThread(fn, argument);
}

int WaitPanelOk(void* panel)
{
    // With a task the button just sets the flag, and the next step() closes the panel. Without one
    // nobody polls any more, so the panel closes itself.
    auto* p = static_cast<WAIT_PANEL*>(panel);
    if (p->task)
        p->task->notify();
    else
        PANEL::close(p);
    return 0;
}

int WaitPanelChoice(void* choice)
{
    auto* c = static_cast<WAIT_PANEL::Choice*>(choice);
    // A choice's value must not be 0, which step() reads as still waiting; 1 and 2 would look like
    // a time-out and a stop.
    if (c->panel->task)
        c->panel->task->flag->store(c->value);
    return 0;
}

}  // namespace

WAIT_PANEL::WAIT_PANEL() : NAMED_PANEL()
{
    auto* ok = new BITMAP_CONTROL(window, 8, 24, 64, 20, &WaitPanelOk, this);
    ok->setText("OK");
    addControl(ok, "OK_Button");
    auto* picture = new BITMAP_CONTROL(window, 8, 28, 20, 20);
    picture->setLook(nullptr);
    picture->enable(false);
    addControl(picture, "PictureProcess");
}

WAIT_PANEL::~WAIT_PANEL()
{
    // A panel closed by the operator counts as a stop. TimeoutClosePanel clears the pointer first,
    // so closing after an answer does not overwrite that answer with 2.
    if (task)
        task->notify();
    task = nullptr;
    for (Choice* c : choices)
        delete c;
}

void WAIT_PANEL::advanceClock(double microseconds)
{
    // One call turns at most one frame and keeps the rest: 250000 gives one frame and leaves
    // 150000, so the next call turns another at once.
    clockTime += microseconds;
    if (clockTime < 100000.0)
        return;
    ++clockFrame;
    clockTime -= 100000.0;
    if (auto* picture = static_cast<BITMAP_CONTROL*>(findControl("PictureProcess"))) {
        char name[32];
        std::snprintf(name, sizeof name, "System\\Clock%i.bmp", clockFrame % 12 + 1);
        picture->setPictureFile(name, 0, 0, 0);
        picture->redraw();
    }
}

TIMEOUT_TASK::TIMEOUT_TASK(std::atomic<int>* flag, double seconds)
    : lastTick(GetMicroseconds()), endTime(seconds < 0 ? -1.0 : lastTick + seconds * 1000000.0), flag(flag),
      panelRef(new OBJECT_REF())
{
    flag->store(TIMEOUT_WAITING);
}

namespace {

void TimeoutDropPanel(void* task)
{
    auto* t = static_cast<TIMEOUT_TASK*>(task);
    // The panel outlives the task here. With its pointer cleared, a later OK closes the panel
    // instead of calling into a deleted task.
    if (WAIT_PANEL* p = t->panel())
        p->task = nullptr;
    delete t->panelRef;
    t->panelRef = nullptr;
}

void TimeoutClosePanel(void* task)
{
    auto* t = static_cast<TIMEOUT_TASK*>(task);
    if (WAIT_PANEL* p = t->panel()) {
        p->task = nullptr;
        PANEL::close(p);
    }
}

struct TimeoutTick {
    TIMEOUT_TASK* task;
    double elapsed;
};

void TimeoutAdvance(void* tick)
{
    auto* t = static_cast<TimeoutTick*>(tick);
    if (WAIT_PANEL* p = t->task->panel())
        p->advanceClock(t->elapsed);
}

}  // namespace

TIMEOUT_TASK::~TIMEOUT_TASK()
{
    TimeoutOnMain(&TimeoutDropPanel, this);
}

WAIT_PANEL* TIMEOUT_TASK::panel() const
{
    return panelRef ? static_cast<WAIT_PANEL*>(panelRef->get()) : nullptr;
}

void TIMEOUT_TASK::notify()
{
    flag->store(TIMEOUT_STOPPED);
}

int TIMEOUT_TASK::step()
{
    // A time-out found further down is just stored, so the panel closes and 1 is returned at the
    // following step.
    if (flag->load() != 0) {
        TimeoutOnMain(&TimeoutClosePanel, this);
        return 1;
    }
    const double now = GetMicroseconds();
    if (endTime > 0 && now >= endTime)
        flag->store(TIMEOUT_REACHED);
    // The main thread is troubled at most once per millisecond. Shorter intervals are not lost,
    // since lastTick stays put until a tick is sent.
    if (now - lastTick > 1000.0) {
        TimeoutTick tick{this, now - lastTick};
        TimeoutOnMain(&TimeoutAdvance, &tick);
        lastTick = now;
    }
    return 0;
}

namespace {

struct TimeoutShow {
    TIMEOUT_TASK* task;
    const char* title;
    const char* text;
    int count;  // -1: the wait panel
    const TIMEOUT_CHOICE* buttons;
    WAIT_PANEL* made;
};

void TimeoutFinishPanel(TimeoutShow* s, WAIT_PANEL* p, int x, int y, int width, int height)
{
    // Both links are set before the panel is shown, so the first click already finds its task.
    p->task = s->task;
    s->task->panelRef->set(p);
    p->setRect(x, y, width, height);
    p->setTitle(s->title);
    RepaintDesktop();
    p->show(1);
    s->made = p;
}

void TimeoutShowWait(void* show)
{
    auto* s = static_cast<TimeoutShow*>(show);
    auto* p = new WAIT_PANEL();
    p->findControl("OK_Button")->setBounds(96, 50, 64, 20);
    p->addControl(new TEXT_LABEL3(p->getWindow(), 128, 32, s->text ? s->text : ""), "processText");
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, WAIT_PANEL_POSITION_ID);
    TimeoutFinishPanel(s, p, x - 128, y - 8, 256, 78);
}

void TimeoutShowChoice(void* show)
{
    auto* s = static_cast<TimeoutShow*>(show);
    auto* p = new WAIT_PANEL();
    int e = p->findControl("PictureProcess") ? 20 : 0;
    int widest = 0;
    const std::string text = s->text ? s->text : "";
    size_t at = 0;
    auto addLine = [&](const std::string& line) {
        auto* label = new TEXT_LABEL(p->getWindow(), 8, e + 28, line.c_str());
        widest = std::max(widest, label->width());
        e += label->height() + 3;
    };
    // Each line becomes a label below the last, and e collects their heights. A newline at the end
    // adds no empty label: "a\nb\n" gives two.
    for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        addLine(text.substr(at, end - at));
    if (at < text.size())
        addLine(text.substr(at));
    int width = widest + 16;
    const int height = e + 58;
    if (s->count <= 0) {
        p->findControl("OK_Button")->setBounds(width / 2 - 32, height - 28, 64, 20);
    } else {
        delete p->removeControl("OK_Button");
        // Each button gets a column of at least 80: three buttons in a width of 150 widen the
        // panel to 240. They then stand at x = 8, 88 and 168, and the last ends at 232.
        width = std::max(width, s->count * std::max(width / s->count, 80));
        for (int i = 0; i < s->count; ++i) {
            const int x = s->count == 1 ? width / 2 - 32 : 8 + i * ((width - 80) / (s->count - 1));
            char name[64];
            std::snprintf(name, sizeof name, "wp_%p_%i", static_cast<void*>(p), i);
            auto* choice = new WAIT_PANEL::Choice{p, s->buttons[i].value, name};
            p->choices.push_back(choice);
            auto* button = new BITMAP_CONTROL(p->getWindow(), x, height - 28, 64, 20, &WaitPanelChoice, choice);
            button->setText(s->buttons[i].label ? s->buttons[i].label : "");
            p->addControl(button, name);
        }
    }
    const Gr_box screen = GetScreenBox();
    const int cx = (screen.left + screen.right + 1) / 2;
    const int cy = (screen.top + screen.bottom + 1) / 2;
    TimeoutFinishPanel(s, p, cx - width / 2, cy - 8, width, height);
}

}  // namespace

WAIT_PANEL* TIMEOUT_TASK::showWaitPanel(const char* title, const char* text)
{
    TimeoutShow s{this, title, text, -1, nullptr, nullptr};
    TimeoutOnMain(&TimeoutShowWait, &s);
    return s.made;
}

WAIT_PANEL* TIMEOUT_TASK::showChoicePanel(const char* title, const char* text, int count, const TIMEOUT_CHOICE* buttons)
{
    TimeoutShow s{this, title, text, buttons ? count : 0, buttons, nullptr};
    TimeoutOnMain(&TimeoutShowChoice, &s);
    return s.made;
}

TASK* MakeRecognitionMessageBox(const char* title, const char* text, int count, const RECOGNITION_CHOICE* buttons,
                                std::atomic<int>* answer)
{
    // The list is read while the panel is being built, so it may end with this call although the
    // task lives on.
    std::vector<TIMEOUT_CHOICE> choices;
    for (int i = 0; buttons && i < count; ++i)
        choices.push_back({buttons[i].label, buttons[i].value});
    auto* task = new TIMEOUT_TASK(answer, -1);
    if (!task->showChoicePanel(title, text, int(choices.size()), choices.empty() ? nullptr : choices.data())) {
        delete task;
        return nullptr;
    }
    return task;
}

namespace {
// The recognition runs ask their questions in choice panels.
struct RecognitionMessageBoxInstaller {
    RecognitionMessageBoxInstaller() { SetRecognitionMessageBoxHook(&MakeRecognitionMessageBox); }
} gRecognitionMessageBoxInstaller;
}  // namespace

namespace {
// A notice's wait flag lives with its task: the flag base is built first.
struct NoticeFlag {
    std::atomic<int> value{0};
};
class NOTICE_TASK : NoticeFlag, public TIMEOUT_TASK {
public:
    NOTICE_TASK() : TIMEOUT_TASK(&value, -1) {}
};

TASK* MakePhotoNotice(const char* title, const char* text)
{
    auto* task = new NOTICE_TASK;
    if (!task->showWaitPanel(title, text)) {
        delete task;
        return nullptr;
    }
    return task;
}

// The photo block's scene source shows its notice in a wait panel.
struct PhotoNoticeInstaller {
    PhotoNoticeInstaller() { SetPhotoNoticeHook(&MakePhotoNotice); }
} gPhotoNoticeInstaller;
}  // namespace
