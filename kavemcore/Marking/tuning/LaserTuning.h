#pragma once
// What the laser tuning panels' workers share: the link to their panel
// (the panel itself only on the main thread, a closed flag anywhere),
// moves bounded by the draw-line watchdog's period, the laser's readiness
// before a burn, and the burn of a pattern as passes by the marking
// panel's draw-line options.

#include "KavemApi.h"
#include "Device/MotorTargets.h"
#include "Marking/lines/LineListBurn.h"
#include "mainlib/Object.h"

#include <atomic>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class LINE_SET_LIST;
class MESSAGE_HOST;

// The motor indices of the external head.
enum : int { TUNE_MOTOR_RX = 1, TUNE_MOTOR_HX = 7, TUNE_MOTOR_HZ = 9 };
// Engine output values of the laser.
enum : int { TUNE_GATE = 6, TUNE_DOOR = 12, TUNE_GATE_OPEN = 511, TUNE_GATE_CLOSED = 255 };

// The panel's side: its closed flag, set by the panel's destructor.
using TUNE_CLOSED = std::shared_ptr<std::atomic<bool>>;
KAVEM_API TUNE_CLOSED NewTuneClosedFlag();

// A worker's side, made on the main thread.
class KAVEM_API TUNE_WORK {
public:
    TUNE_WORK(OBJECT* panel, TUNE_CLOSED closed, MESSAGE_HOST* messages);
    virtual ~TUNE_WORK();
    TUNE_WORK(const TUNE_WORK&) = delete;
    TUNE_WORK& operator=(const TUNE_WORK&) = delete;

    // The panel was closed or the engine shuts down.
    bool cancelled() const { return closed_->load() || BurnThreadsEnding(); }
    // f (panel) on the main thread while the panel exists; false when it
    // is gone.
    bool onPanel(const std::function<void(OBJECT*)>& f);
    MESSAGE_HOST& messages() { return *messages_; }

    // Waits until the laser is ready: WaitLaserReady with the messages,
    // again while it answers positive. False (nothing switched) when the
    // door is open (its message shown) or the work was cancelled.
    bool laserReady();
    // The move, waited for within the watchdog's period. False when it
    // was refused, cancelled or stalled: closeGate runs then (a stall is
    // reported first).
    bool move(const MotorTarget* targets, int count, const std::function<void()>& closeGate);

    // Runs work->body () on a burn worker of the name; the work is deleted
    // on the main thread at the end.
    static void Start(const char* name, TUNE_WORK* work);

protected:
    virtual void body() = 0;

private:
    static int Run(void* work);

    OBJECT_REF panel_;  // main thread only
    TUNE_CLOSED closed_;
    std::unique_ptr<MESSAGE_HOST> messages_;
};

// The motor's position; 0 when the engine cannot tell.
KAVEM_API double TuneMotorPosition(int motor);
// True while the door is open (output 12 reads 1).
KAVEM_API bool TuneDoorOpen();

// The passes of the pattern by the marking panel's options 48 (a style -2
// pass first), 45 (the style) and 47 (the pass count), sharing the
// pattern's lines, appended to runs.
KAVEM_API void AppendPatternPasses(LINE_SET_LIST& runs, const LINE_SET_LIST& pattern);
// Those passes handed to BurnLineSetList with the marking panel.
KAVEM_API void BurnPatternPasses(const LINE_SET_LIST& pattern, BURN_COMPLETION completion, void* argument);
// The same, returning once the burn has ended or cancelled answers true.
KAVEM_API void BurnPatternPassesAndWait(const LINE_SET_LIST& pattern, const std::function<bool()>& cancelled);
// The engine state table run posted and waited for (false when cancelled
// first).
KAVEM_API bool RunTuneState(const char* name, const std::function<bool()>& cancelled);

// The panels' controls, registered by name: a 20-pixel button, a label,
// a display-only number field.
class BUTTON;
class NAMED_PANEL;
class NUMBER_EDIT;
typedef int (*WIDGET_CALLBACK)(void* argument);
KAVEM_API BUTTON* AddTuneButton(NAMED_PANEL& panel, int x, int y, int width, const char* text, const char* name,
                                WIDGET_CALLBACK click, void* argument);
KAVEM_API void AddTuneLabel(NAMED_PANEL& panel, int x, int y, const char* text);
KAVEM_API NUMBER_EDIT* AddTuneNumber(NAMED_PANEL& panel, int x, int y, int width, double value, const char* name);

// A panel's buttons from a table; the actions live with the panel.
struct TUNE_BUTTON {
    int x, y, width;
    const char* text;
    const char* name;
    std::function<void()> action;
};
class KAVEM_API TUNE_BUTTONS {
public:
    // The buttons of the rows in order.
    void add(NAMED_PANEL& panel, std::initializer_list<TUNE_BUTTON> rows);
    BUTTON* operator[](const char* name) const;

private:
    std::vector<std::unique_ptr<TUNE_BUTTON>> rows_;
    std::vector<BUTTON*> buttons_;
};

// The panel at the stored position of panel -1 moved by (-128, -8), the
// desktop repainted and the panel shown.
class PANEL;
KAVEM_API void ShowTunePanel(PANEL& panel);
// Where ShowTunePanel puts a panel's top-left corner.
KAVEM_API void TunePanelCorner(int* x, int* y);
