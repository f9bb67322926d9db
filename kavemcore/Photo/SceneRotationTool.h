#pragma once
// The scene rotation tool: a plain scene object that a scene keeps for the
// mouse. In view mode (scene value 64 is 1) a drag in the view's border
// band turns the scene's placement and shows the photo of the station's
// photo series whose camera looks most nearly that way; in motor mode
// (value 64 is 2, or 0 with the camera overlay on) a drag turns motor 1
// through a "Motor series" worker while the live camera picture shows. A
// right press offers the station's current object as a menu.
//
// The tool runs on the main thread; the worker shares only its queue and
// state (under its lock) with it and touches the scene on the main thread
// alone (RunOnMainThread).

#include "KavemApi.h"
#include "Device/MotorTargets.h"
#include "Photo/SceneObjects.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class SCENE_PANEL;
struct SCENE_MOUSE_POINT;

enum : int {
    SCENE_ROTATION_BORDER = 64,  // the border band of a view rotation, pixels
    SCENE_VALUE_MOUSE_MODE = 64,  // int: 0, 1 view, 2 motor
    SCENE_VALUE_PHOTO_NAME = 54,  // text: the name of the photo shown
};

// Degrees of a mouse move of d pixels: 0.1 m below 10, 1 + 0.3 (m - 10)
// below 100, else m - 72, for m = |d|, with the sign of d.
KAVEM_API double MouseDeltaToDegrees(double d);
// Motor degrees of a mouse move of d pixels: 0.5 d.
KAVEM_API double MotorDeltaFromMouse(double d);
// Whether (x, y) lies in the scene's view box (value 62) and, for a margin
// above 0, less than margin pixels from one of its edges. True without a
// scene or when the box cannot be read (also when value 62 answers a
// pointer of the scene's own instead of filling the box).
KAVEM_API bool InSceneBorder(SCENE_PANEL* scene, int x, int y, int margin);

// What the tool asks of the desktop above it; installed at start-up. An
// absent hook answers 0 or does nothing.
struct KAVEM_API SCENE_ROTATION_HOOKS {
    int (*cameraOverlay)() = nullptr;           // the camera overlay flag
    void (*toggleCameraOverlay)() = nullptr;    // flips it
    void (*offerMenu)(SCENE_PANEL* scene) = nullptr;  // the right press's menu source
};
// Installs the hooks and answers the ones they replace.
KAVEM_API SCENE_ROTATION_HOOKS SetSceneRotationHooks(const SCENE_ROTATION_HOOKS& hooks);

// The worker of a motor drag: it first drives the motors to the start
// targets (switching scene values 52 and 53 off and the camera overlay on,
// on the main thread), then always the newest target list queued, until a
// stop; at the end the values and the overlay come back and photo-panel
// command 9 is queued, on the main thread. A move that does not end within
// a minute of the engine clock, or is refused, ends the series with an
// error line. Shared by the tool and the worker's task.
class KAVEM_API MOTOR_SERIES : public std::enable_shared_from_this<MOTOR_SERIES> {
public:
    // The series on the targets for the scene; not started.
    MOTOR_SERIES(const MotorTargetList& targets, SCENE_PANEL* scene);
    ~MOTOR_SERIES();
    MOTOR_SERIES(const MOTOR_SERIES&) = delete;
    MOTOR_SERIES& operator=(const MOTOR_SERIES&) = delete;

    // A series on a thread named "Motor series" that runs it.
    static std::shared_ptr<MOTOR_SERIES> Start(const MotorTargetList& targets, SCENE_PANEL* scene);

    // Queues a copy of the targets; pushLast ends the queue after it.
    void push(const MotorTargetList& targets);
    void pushLast(const MotorTargetList& targets);
    // Asks the worker to end once the queue is drained.
    void stop();
    // The worker's body: the number of moves after the first.
    int run();

    const MotorTargetList& startTargets() const { return start_; }
    // True once run has ended.
    bool finished();

private:
    void enqueue(const MotorTargetList& targets, bool last);
    // Takes the newest list of the front run of the queue (deleting the
    // older ones); null when there is none. Sets *ended at an end mark.
    MotorTargetList* takeNewest(bool* ended);
    static void Begin(void* series);
    static void End(void* series);

    MotorTargetList start_;
    MotorTargetList spare_[2];  // start converted with the engine's motor data
    std::vector<MotorTargetList*> queue_;  // null marks an end
    std::mutex lock_;              // queue_, state_, finished_
    int state_ = 2;                // 2 running, 1 stop asked
    bool finished_ = false;
    OBJECT_REF scene_;             // main thread only
    uint32_t restore_ = 0;         // main thread only: bit 0 value 52, bit 1 value 53, bit 2 overlay
};

class KAVEM_API SCENE_ROTATION_TOOL : public PLAIN_SCENE_OBJECT, public SCENE_DRAWER {
public:
    // The handlers: 513 pointer, 514 left press, 515 right press, 517 left
    // release.
    SCENE_ROTATION_TOOL();
    // Stops a motor series still running.
    ~SCENE_ROTATION_TOOL() override;

    // 207 while a drag runs, else 195.
    int stateFlags() const override;
    SCENE_DRAWER* drawer(SCENE_DRAWER* existing) override;
    // Takes the drawer out of the owner's view.
    void release() override;

    void draw(CANVAS& canvas, const CONFORM& view, double a, double b, double c, double d) override;
    // 4 while a view rotation runs, else 0.
    int needsRepaint() override;

    // The event handlers (the scene's pointer point and record).
    int onPointer(SCENE_MOUSE_POINT* point);
    int onLeftPress(SCENE_MOUSE_POINT* point);
    int onRightPress(SCENE_MOUSE_POINT* point);
    // Ends a running drag (the motor series told to stop).
    int onLeftRelease(SCENE_MOUSE_POINT* point);

    enum : uint32_t {
        VIEW_ROTATION = 1,
        MOTOR_DRAG = 2,
    };
    uint32_t flags = 0;
    BASIS savedPlacement;
    int pressX = 0, pressY = 0;
    std::shared_ptr<MOTOR_SERIES> series;

private:
    bool motorMode(SCENE_PANEL* scene, int* margin);
    void endDrag(SCENE_PANEL* scene);
    void turnView(SCENE_PANEL* scene, int x, int y);
};

// A new tool with the owner callback and its value; its drawer is offered
// to the owner (kind 2). Linked to keeper when given, so that it goes with
// it.
KAVEM_API SCENE_ROTATION_TOOL* MakeSceneRotationTool(SCENE_OBJECT_CALLBACK callback, void* value,
                                                     OBJECT* keeper = nullptr);
// An owner callback that answers only the scene (kind 9): the value, a
// SCENE_PANEL.
KAVEM_API intptr_t SceneOnlyOwner(SCENE_OBJECT* object, void* scene, void* data, int kind);

// The two cursors of the tool: 32 x 32 templates of our own drawing, the
// figure in the given palette colour.
KAVEM_API const MOUSE_CURSOR* SceneRotationCursor(int colour);
KAVEM_API const MOUSE_CURSOR* SceneMotorCursor(int colour);
// The template bytes (0 transparent, SCENE_CURSOR_FIGURE the figure).
KAVEM_API const unsigned char* SceneRotationCursorTemplate();
KAVEM_API const unsigned char* SceneMotorCursorTemplate();
enum : unsigned char { SCENE_CURSOR_FIGURE = 0xFC };
