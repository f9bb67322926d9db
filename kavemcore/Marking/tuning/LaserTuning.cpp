/*
 * Carries the tuning panels' moves and burns on worker threads and builds the panels' controls. A
 * TUNE_WORK runs its body on a burn worker, goes to the main thread for what touches the panel and
 * is deleted there. Engine state runs and pattern burns report their end through a callback that
 * sets a shared flag; the waiter polls it and can give up early while the callback still comes
 * later. A move that does not arrive closes the gate before it answers false.
 */
#include "Marking/tuning/LaserTuning.h"

#include "Device/EngineDevice.h"
#include "Device/PanelPositions.h"
#include "Device/StationOutputs.h"
#include "Marking/lines/LaserReady.h"
#include "Marking/lines/LineDrawer.h"
#include "Marking/lines/LineSets.h"
#include "Marking/lines/MarkingOptions.h"
#include "Marking/solution/MarkingHost.h"
#include "mainlib/Desktop.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/SystemServices.h"
#include "mainlib/TerminalOutput.h"
#include "ui/toolkit/NamedPanel.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/Widgets.h"

#include <string>

namespace {

// An end reported by a callback that may come after its waiter gave up.
using DONE = std::shared_ptr<std::atomic<bool>>;

// Uses up the copy made by HoldDone, so each HoldDone is to be matched by exactly one call of
// this.
void SignalDone(void* held)
{
    auto* done = static_cast<DONE*>(held);
    (*done)->store(true);
    delete done;
}

void* HoldDone(const DONE& done)
{
    return new DONE(done);
}

// Polls until done or cancelled; true when done.
bool WaitDone(const DONE& done, const std::function<bool()>& cancelled)
{
    // The flag is tested before cancelled, so work that has ended counts as done even if the panel
    // closes at the same moment.
    while (!done->load()) {
        if (cancelled())
            return false;
        SleepMs(5);
    }
    return true;
}

}  // namespace

TUNE_CLOSED NewTuneClosedFlag()
{
    return std::make_shared<std::atomic<bool>>(false);
}

// Takes over the message host; a null one is replaced by a plain MESSAGE_HOST, so messages() has
// an object to return in both cases.
TUNE_WORK::TUNE_WORK(OBJECT* panel, TUNE_CLOSED closed, MESSAGE_HOST* messages)
        : panel_(panel), closed_(std::move(closed)), messages_(messages ? messages : new MESSAGE_HOST())
{
}

TUNE_WORK::~TUNE_WORK() = default;

bool TUNE_WORK::onPanel(const std::function<void(OBJECT*)>& f)
{
    struct CALL {
        TUNE_WORK* work;
        const std::function<void(OBJECT*)>* f;
        bool reached;
    } call{this, &f, false};
    // The call lives on this stack and reached is read straight afterwards, so this relies on
    // RunOnMainThread returning after the lambda has run.
    RunOnMainThread(
        [](void* argument) {
            auto* c = static_cast<CALL*>(argument);
            if (c->work->closed_->load())
                return;
            if (OBJECT* panel = c->work->panel_.get()) {
                c->reached = true;
                (*c->f)(panel);
            }
        },
        &call);
    return call.reached;
}

bool TUNE_WORK::laserReady()
{
    for (;;) {
        if (cancelled())
            return false;
        // Read before the wait: a door open at this moment ends the attempt even if it is closed
        // while the message is shown. A positive answer, say 3, goes round again with a new look
        // at cancellation and door; 0 or less means ready.
        const bool door = TuneDoorOpen();
        const double left = WaitLaserReady(messages_.get());
        if (door)
            return false;
        if (left <= 0)
            return true;
    }
}

bool TUNE_WORK::move(const MotorTarget* targets, int count, const std::function<void()>& closeGate)
{
    const MOVE_END end = MoveWithinWatchdog(targets, count, [this] { return cancelled(); });
    if (end == MOVE_ARRIVED)
        return true;
    // A cancelled move is not reported, but it closes the gate like the other failures.
    if (end == MOVE_STALLED)
        error_printf("Laser tune. Motor system could not reach position during %i sec. Laser closed.\n", 120);
    else if (end == MOVE_REFUSED)
        error_printf("Laser tune. Motor system refused the move. Laser closed.\n");
    closeGate();
    return false;
}

int TUNE_WORK::Run(void* argument)
{
    auto* work = static_cast<TUNE_WORK*>(argument);
    work->body();
    // The panel link is a main-thread object.
    RunOnMainThread([](void* w) { delete static_cast<TUNE_WORK*>(w); }, work);
    return 0;
}

void TUNE_WORK::Start(const char* name, TUNE_WORK* work)
{
    StartBurnWorker(name, &TUNE_WORK::Run, work);
}

double TuneMotorPosition(int motor)
{
    double at = 0;
    return EngineGetPosition(motor, &at) ? at : 0.0;
}

bool TuneDoorOpen()
{
    int door = 0;
    return EngineGetValues(TUNE_DOOR, &door) && door == 1;
}

void AppendPatternPasses(LINE_SET_LIST& runs, const LINE_SET_LIST& pattern)
{
    AppendPasses(runs, pattern, MarkingOption(48) != 0, static_cast<int>(MarkingOption(45)),
                 static_cast<int>(MarkingOption(47)));
}

void BurnPatternPasses(const LINE_SET_LIST& pattern, BURN_COMPLETION completion, void* argument)
{
    LINE_SET_LIST runs;
    AppendPatternPasses(runs, pattern);
    BurnLineSetList(runs, GetMarkingHost(), completion, argument);
    // The passes share the pattern's lines, so only the sets made here are freed and the lines
    // stay with the caller's pattern.
    FreeSetsOnly(runs);
}

void BurnPatternPassesAndWait(const LINE_SET_LIST& pattern, const std::function<bool()>& cancelled)
{
    auto done = std::make_shared<std::atomic<bool>>(false);
    BurnPatternPasses(pattern, &SignalDone, HoldDone(done));
    // The answer is dropped here, so a caller that must tell a finished burn from a cancelled one
    // has to ask cancelled itself.
    WaitDone(done, cancelled);
}

bool RunTuneState(const char* name, const std::function<bool()>& cancelled)
{
    auto done = std::make_shared<std::atomic<bool>>(false);
    EngineRunState(name, false, nullptr, &SignalDone, HoldDone(done));
    return WaitDone(done, cancelled);
}

BUTTON* AddTuneButton(NAMED_PANEL& panel, int x, int y, int width, const char* text, const char* name,
                      WIDGET_CALLBACK click, void* argument)
{
    auto* b = new BUTTON(panel.getWindow(), x, y, width, 20, nullptr, click, argument);
    b->setText(text);
    b->attach();
    panel.addControl(b, name);
    return b;
}

void TUNE_BUTTONS::add(NAMED_PANEL& panel, std::initializer_list<TUNE_BUTTON> rows)
{
    for (const TUNE_BUTTON& row : rows) {
        // Each row gets its own heap copy because its address becomes the click argument: it must
        // stay put while rows_ grows and live as long as the button can be pressed.
        rows_.push_back(std::make_unique<TUNE_BUTTON>(row));
        buttons_.push_back(AddTuneButton(
            panel, row.x, row.y, row.width, row.text, row.name,
            [](void* r) {
                static_cast<TUNE_BUTTON*>(r)->action();
                return 1;
            },
            rows_.back().get()));
    }
}

BUTTON* TUNE_BUTTONS::operator[](const char* name) const
{
    // rows_ and buttons_ grow together, so one index fits both. Names are compared by content, the
    // first of equal names wins and an unknown one gives null.
    for (size_t i = 0; i < rows_.size(); ++i)
        if (std::string(rows_[i]->name) == name)
            return buttons_[i];
    return nullptr;
}

void AddTuneLabel(NAMED_PANEL& panel, int x, int y, const char* text)
{
    auto* label = new TEXT_LABEL(panel.getWindow(), x, y, text);
    label->attach();
    panel.addControl(label, text);
}

NUMBER_EDIT* AddTuneNumber(NAMED_PANEL& panel, int x, int y, int width, double value, const char* name)
{
    auto* field = new NUMBER_EDIT(&panel, x, y, width);
    field->setHeight(20);
    field->setValue(value);
    field->setEnabled(false);
    field->attach();
    panel.addValueField(field, name);
    return field;
}

void TunePanelCorner(int* x, int* y)
{
    // A stored point of (300, 200) gives (172, 192). A panel 256 wide then spans 172 to 428, with
    // the stored point in the middle of its width and 8 pixels below its top edge.
    GetPanelPosition(x, y, -1);
    *x -= 128;
    *y -= 8;
}

void ShowTunePanel(PANEL& panel)
{
    // Nothing is placed here: the panel must already have its position, as when
    // OpenLaserFocusTestPanel passes the result of TunePanelCorner to the constructor.
    RepaintDesktop();
    panel.show(1);
}
