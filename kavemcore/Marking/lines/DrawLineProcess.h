#pragma once
// The draw-line process: the lines of one draw-line request, burned by its
// line drawer with itself as the laser line device. Moves run under a
// watchdog, the Rx and Cramp encoders and the cover are checked while
// drawing, progress and the laser state go to the marking panel's
// controls when the panel has them.

#include "KavemApi.h"
#include "Marking/lines/LaserReady.h"
#include "Marking/lines/LineDrawer.h"
#include "Marking/lines/LineSets.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

class DRAW_LINE_TEMPLATE;
class FIGURE_ENTRY;
class MARKING;
class MARKING_HOST;
class OBJECT_LAYER;
class OBJECT_REF;
class POLYHEDRON_ENTRY;
class SAFE_LASER_SWITCH;
struct PLANE;

// Laser state bits.
enum : uint32_t {
    LASER_STATE_ON = 1,
    LASER_STATE_EMULATED = 2,
    LASER_STATE_WARNING = 4,
    LASER_STATE_ODD_SECOND = 8,
    LASER_STATE_LIGHT_SET = 16,
};

// A line motion device with the laser switch (may be absent: engine output
// 6 is switched then) and the laser state word.
class KAVEM_API LASER_LINE_DEVICE : public LINE_MOTION_DEVICE {
public:
    // Takes the switch (released with the device).
    explicit LASER_LINE_DEVICE(SAFE_LASER_SWITCH* laserSwitch);
    ~LASER_LINE_DEVICE() override;

    std::atomic<uint32_t> laserState{0};

protected:
    // The switch, or output 6 (257 open, 1 closed).
    void switchGate(bool open);
    // The blinking warning while the laser is on; cleared once it is off.
    void refreshWarning();

    SAFE_LASER_SWITCH* laserSwitch_;
};

// Process flag bits.
enum : uint32_t {
    DRAW_STOP = 1,
    DRAW_SUSPENDED = 2,
    DRAW_LASER_WAS_ON = 4,
    DRAW_LASER_ON = 8,
    DRAW_NO_RX_CHECK = 16,
    DRAW_NO_CRAMP_CHECK = 32,
    DRAW_COLOURED_ONLY = 64,
    DRAW_CHAIN = 128,
};

// The lines as the edges of a new figure "Lines" on the figure list: two
// vertices and one face across the beam per line, lines kept but not
// burned (flags bit 0) in red, the others in their category's colour
// (LineCategoryColour). A polyhedron holds 65535 vertices; lines
// beyond that are left out of the figure.
KAVEM_API POLYHEDRON_ENTRY* ShowLinesFigure(const LINE_SET_LIST& lines);

// The panel's draw-line template, model and current marking; an error
// line for each that is missing (false then).
KAVEM_API bool FindTemplateMarking(MARKING_HOST* panel, DRAW_LINE_TEMPLATE** line, FIGURE_ENTRY** model,
                                   MARKING** marking);

class KAVEM_API DRAW_LINE_PROCESS : public LASER_LINE_DEVICE {
public:
    // panel may be null; with a panel the process is made on the main
    // thread and holds the panel by reference: a panel closed during the
    // run stops it and is not touched afterwards. With buildLines the
    // lines of mode 3 (the panel's layer) are collected.
    DRAW_LINE_PROCESS(MARKING_HOST* panel, bool buildLines, bool restoreLightAtEnd);
    ~DRAW_LINE_PROCESS() override;

    typedef void (*COMPLETION)(void* argument);
    void setCompletion(COMPLETION callback, void* argument);
    void setCoverCallback(COMPLETION callback, void* argument);
    // The host of the readiness messages (the process's own by default;
    // the caller keeps one given here).
    void setMessageHost(MESSAGE_HOST* host) { host_ = host ? host : &ownHost_; }

    // The lines of a draw-line mode: 0 the marking by the panel's
    // template, 3 the panel's layer; each missing piece is an error line.
    void collectLines(int mode);
    // The template's lines of the marking on the model (mode 0), with
    // source 1: the template's form flags.
    void addMarkingLines(MARKING& marking, FIGURE_ENTRY& model, DRAW_LINE_TEMPLATE& line);
    // The lines of one plane through the figure (stone frame) as a new
    // set; 1 when lines were found.
    int addPlaneLines(const PLANE& plane, FIGURE_ENTRY& figure);
    // The layer's lines by options 16 (the middle plane) and 17 (both
    // planes), each plane turned into the figure's frame.
    void addLayerLines(const OBJECT_LAYER& layer, FIGURE_ENTRY& figure);

    // Burns the lines (any thread; the panel changes run on the main
    // thread) and reports "Line process complete".
    void run();
    // The run's start on the panel (the drawing indicator at 0, "drawLine"
    // disabled, "stopLine" armed) and its end ("Line process complete"
    // with the seconds since the start, or the one line that says the
    // panel was closed); any thread.
    void showRunStart();
    void reportComplete();
    // Sets the stop flag (the "stopLine" button, the cover box's "Cancel").
    void requestStop() { flags_ |= DRAW_STOP; }
    // The encoder and cover check (on the main thread).
    void checkEncodersAndCover();

    // ---- the device ----
    bool moveTo(const MotorTarget* list, int count) override;
    void laserOn(const MotorTarget* from, int fromCount, const MotorTarget* to, int toCount) override;
    void laserOff() override;
    double laserReady(bool showMessages) override;
    int progress(double fraction) override;
    void showLaserState(int colour, const char* text) override;

    uint32_t flags() const { return flags_.load(); }
    // The panel was closed while the process ran.
    bool panelWasClosed() const { return panelClosed_; }
    LINE_SET_LIST lines;
    LINE_DRAWER drawer;
    double lineTolerance = 0.01;
    double strokeAngle = 20.0;
    bool restoreLightAtEnd = false;
    bool coverCheckEnabled = true;

protected:
    bool stopRequested() override { return (flags_ & DRAW_STOP) != 0; }
    void moveTimedOut() override;
    void moveArrivedLate() override;

private:
    void prepareLight();
    void closeBox(std::unique_ptr<OBJECT_REF>& box);
    static void EngineHeard(void* argument, int code, int kind);
    static void CheckOnMainThread(void* process);
    // The panel while it is open (main thread); null without one.
    MARKING_HOST* host() const;
    // Its close seen: the run stops.
    void panelClosed();

    std::unique_ptr<OBJECT_REF> panel_;  // null without a panel
    const bool withPanel_;
    std::atomic<bool> panelClosed_{false};
    std::atomic<uint32_t> flags_{0};
    std::atomic<bool> checkBusy_{false};
    std::atomic<bool> gateClosedByWatchdog_{false};
    long long nextProgressRefresh_ = 0;
    long long startTime_ = 0;
    std::atomic<long long> nextEncoderCheck_{0};
    std::unique_ptr<OBJECT_REF> coverBox_;
    std::unique_ptr<OBJECT_REF> restrictionsBox_;
    COMPLETION completion_ = nullptr;
    void* completionArgument_ = nullptr;
    COMPLETION cover_ = nullptr;
    void* coverArgument_ = nullptr;
    MESSAGE_HOST ownHost_;
    MESSAGE_HOST* host_ = &ownHost_;
    bool listening_ = false;
};
