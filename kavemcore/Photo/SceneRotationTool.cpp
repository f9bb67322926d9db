/*
 * Turns mouse drags in a scene into either a change of viewing direction or moves of motor 1. The
 * events reach the tool through one handler, and a left press decides from the scene's mouse mode
 * which drag begins. A view drag picks the best matching photo on every pointer event. A motor
 * drag pushes target lists to a MOTOR_SERIES, whose worker thread drives the newest one and skips
 * the rest. The press point and the placement or start targets saved at the press stay fixed, so
 * every move is reckoned from the press and not from the previous event.
 */
#include "Photo/SceneRotationTool.h"

#include "C/Thread/Thread.h"
#include "Device/EngineDevice.h"
#include "Device/StationCurrent.h"
#include "Photo/PhotoImage.h"
#include "Photo/PhotoSeries.h"
#include "Photo/ScenePanels.h"
#include "document/FullBasis.h"
#include "document/PropertySet.h"
#include "mainlib/TerminalOutput.h"
#include "mainlib/Desktop.h"
#include "mainlib/Events.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"

#include <cmath>
#include <cstring>

namespace {

// Scene values of the tool's protocol.
constexpr int kValueClaim = 19;     // the pointer pass is claimed
constexpr int kValueStop = 56;      // the dispatch stops
constexpr int kValueViewBox = 62;   // pointer to the view's Gr_box

SCENE_ROTATION_HOOKS gHooks;

// Without a hook the overlay counts as off, so motorMode then accepts mode 2 but not mode 0.
int CameraOverlayOn() { return gHooks.cameraOverlay ? gHooks.cameraOverlay() : 0; }

void ToggleOverlay()
{
    if (gHooks.toggleCameraOverlay)
        gHooks.toggleCameraOverlay();
}

// A nonzero answer from getValue means failure; the fallback is then returned even if value was
// written to.
int SceneInt(SCENE_PANEL* scene, int id, int fallback)
{
    int value = fallback;
    if (scene->getValue(id, PROPERTY_INT, &value) != 0)
        return fallback;
    return value;
}

// The scene gets the address of the parameter itself, which is valid only while setValue runs.
void SendFlag(SCENE_PANEL* scene, int id, int on) { scene->setValue(id, PROPERTY_BOOL, &on); }

void SendNothing(SCENE_PANEL* scene, int id) { scene->setValue(id, PROPERTY_NONE, nullptr); }

// PROPERTY_POINTER values travel as the address of a pointer, hence the local variable. The claim
// follows the cursor here, so a handler that shows a cursor has also claimed the pointer pass.
void ShowCursor(SCENE_PANEL* scene, const MOUSE_CURSOR* cursor)
{
    void* pointer = const_cast<MOUSE_CURSOR*>(cursor);
    scene->setValue(SCENE_VALUE_CURSOR, PROPERTY_POINTER, &pointer);
    SendNothing(scene, kValueClaim);
}

// Null when the station has no series or holds an object of another type. It is looked up anew on
// each use because the tool keeps no pointer to it; SeriesCount turns null into 0.
PHOTO_SERIES* CurrentPhotoSeries() { return dynamic_cast<PHOTO_SERIES*>(StationPhotoSeries()); }

int SeriesCount(PHOTO_SERIES* series) { return series ? series->getCount() : 0; }

const SCENE_MOUSE_RECORD* RecordOf(SCENE_MOUSE_POINT* point) { return point ? point->record : nullptr; }

// The last argument is the tool that the constructor registered with each code. The result is the
// handler's own: 1 when it took the event, 0 when it did not.
int Handler(int code, void* argument, void*, void* tool)
{
    auto* t = static_cast<SCENE_ROTATION_TOOL*>(tool);
    auto* point = static_cast<SCENE_MOUSE_POINT*>(argument);
    switch (code) {
    case 513:
        return t->onPointer(point);
    case 514:
        return t->onLeftPress(point);
    case 515:
        return t->onRightPress(point);
    case 517:
        return t->onLeftRelease(point);
    default:
        return 0;
    }
}

// The cursors' pictures: '#' the figure, '.' transparent.
const char* const kRotationRows[32] = {
    "................................", "................................", "...........##########...........",
    ".........##############.........", ".......####..........####.......", "......###..............###......",
    ".....###................###.....", "....###..................###....", "....##....................##....",
    "...###....................###...", "...##......................##...", "..###......................###..",
    "..##........................##..", ".######....................##..", "..####.....................##..",
    "...##......................##...", "...........######...............", "..##......................####..",
    "..##....................######..", "..##......................##....", "..##............................",
    "...##......................##...", "...###....................###...", "....##....................##....",
    "....###..................###....", ".....###................###.....", "......###..............###......",
    ".......####..........####.......", ".........##############.........", "...........##########...........",
    "................................", "................................"};
const char* const kMotorRows[32] = {
    "................................", "................................", "................................",
    "...............##...............", "..............####..............", ".............######.............",
    "...............##...............", "...............##...............", "...............##...............",
    "...............##...............", "...............##...............", "......#........##........#......",
    ".....##........##........##.....", "....###........##........###....", "...####################.#####...",
    "..#############################.", "..#############################.", "...####################.#####...",
    "....###........##........###....", ".....##........##........##.....", "......#........##........#......",
    "...............##...............", "...............##...............", "...............##...............",
    "...............##...............", "...............##...............", ".............######.............",
    "..............####..............", "...............##...............", "................................",
    "................................", "................................"};

// The figure as one byte per pixel, row after row: the '#' at column 11 of row 2 becomes byte 2 *
// 32 + 11 = 75.
struct CURSOR_TEMPLATE {
    unsigned char bytes[32 * 32];
    explicit CURSOR_TEMPLATE(const char* const* rows)
    {
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                // A row shorter than 32 characters is filled up with transparent pixels instead of
                // being read past its end.
                const char c = std::strlen(rows[y]) > static_cast<size_t>(x) ? rows[y][x] : '.';
                bytes[y * 32 + x] = c == '#' ? SCENE_CURSOR_FIGURE : 0;
            }
    }
};

// Built at the first call and kept for the rest of the program, so the byte pointer handed out by
// SceneRotationCursorTemplate stays valid.
const CURSOR_TEMPLATE& RotationTemplate()
{
    static const CURSOR_TEMPLATE t(kRotationRows);
    return t;
}

const CURSOR_TEMPLATE& MotorTemplate()
{
    static const CURSOR_TEMPLATE t(kMotorRows);
    return t;
}

// The figure byte goes into the picture plane as NOT c1: over its full
// mask the screen shows c1, the colour.
const MOUSE_CURSOR* BuildCursor(const unsigned char* pattern, int colour)
{
    return BuildSceneCursor(pattern, colour, 0, 0, 0);
}

// The rotation cursor changes colour when a drag starts; the motor cursor keeps one colour for
// hovering and dragging.
constexpr int kRotationHover = 255;
constexpr int kRotationDrag = 254;
constexpr int kMotorColour = 254;

}  // namespace

// The three pieces meet without a jump: 10 pixels give 1 degree and 100 give 28 from either side.
// Small moves are thus fine and large ones fast, one degree per pixel from 100 on. A move of -40
// gives -(1 + 0.3 * 30) = -10.
double MouseDeltaToDegrees(double d)
{
    const double m = std::fabs(d);
    const double degrees = m >= 100 ? m - 72 : m < 10 ? 0.1 * m : 1 + 0.3 * (m - 10);
    return d < 0 ? -degrees : degrees;
}

double MotorDeltaFromMouse(double d) { return 0.5 * d; }

bool InSceneBorder(SCENE_PANEL* scene, int x, int y, int margin)
{
    if (!scene)
        return true;
    // The camera scene fills the box it is handed; a scene whose value 62
    // is a pointer of its own (the photo scene's view settings) gives none.
    Gr_box box{0, 0, -1, -1};
    // The box starts with its right and bottom edges at -1, before left and top, so a scene that
    // answers 0 without filling it admits no point at all.
    void* pointer = &box;
    if (scene->getValue(kValueViewBox, PROPERTY_POINTER, &pointer) != 0 || pointer != &box)
        return true;
    if (x < box.left || x > box.right || y < box.top || y > box.bottom)
        return false;
    // With no margin the whole box counts, which is how motorMode opens the full view while the
    // overlay is on.
    if (margin <= 0)
        return true;
    // True outside the inner box. With edges 0 to 639 across, a margin of 64 and y well inside, x
    // = 63 and x = 576 are in the band, while 64 and 575 are not.
    return !(x >= box.left + margin && x <= box.right - margin && y >= box.top + margin && y <= box.bottom - margin);
}

SCENE_ROTATION_HOOKS SetSceneRotationHooks(const SCENE_ROTATION_HOOKS& hooks)
{
    const SCENE_ROTATION_HOOKS previous = gHooks;
    gHooks = hooks;
    return previous;
}

const unsigned char* SceneRotationCursorTemplate() { return RotationTemplate().bytes; }

const unsigned char* SceneMotorCursorTemplate() { return MotorTemplate().bytes; }

const MOUSE_CURSOR* SceneRotationCursor(int colour) { return BuildCursor(SceneRotationCursorTemplate(), colour); }

const MOUSE_CURSOR* SceneMotorCursor(int colour) { return BuildCursor(SceneMotorCursorTemplate(), colour); }

// ---- Motor series ---------------------------------------------------------------------

MOTOR_SERIES::MOTOR_SERIES(const MotorTargetList& targets, SCENE_PANEL* scene)
        : start_(targets), spare_{targets, targets}, scene_(scene)
{
}

// Frees the lists still queued, such as those pushed after a refused move; deleting a null end
// mark does nothing.
MOTOR_SERIES::~MOTOR_SERIES()
{
    for (MotorTargetList* list : queue_)
        delete list;
}

namespace {

struct SERIES_TASK {
    std::shared_ptr<MOTOR_SERIES> series;
};

// Owns the task record, so the worker's share of the series is dropped only after run has
// returned, and the series may be destroyed on this thread.
int RunSeriesTask(void* argument)
{
    std::unique_ptr<SERIES_TASK> task(static_cast<SERIES_TASK*>(argument));
    return task->series->run();
}

}  // namespace

// The worker gets a share of its own, so the caller may drop the returned pointer while the motors
// still move.
std::shared_ptr<MOTOR_SERIES> MOTOR_SERIES::Start(const MotorTargetList& targets, SCENE_PANEL* scene)
{
    auto series = std::make_shared<MOTOR_SERIES>(targets, scene);
    // The thread object goes at once: its task runs on, then the thread ends.
    Thread thread("Motor series");
    thread.setTask(&RunSeriesTask, new SERIES_TASK{series});
    thread.start();
    return series;
}

// The queue owns the copy until takeNewest hands it out. The list and its end mark go in under one
// lock, so no other push can come between them.
void MOTOR_SERIES::enqueue(const MotorTargetList& targets, bool last)
{
    std::lock_guard<std::mutex> hold(lock_);
    queue_.push_back(new MotorTargetList(targets));
    if (last)
        queue_.push_back(nullptr);
}

void MOTOR_SERIES::push(const MotorTargetList& targets) { enqueue(targets, false); }

void MOTOR_SERIES::pushLast(const MotorTargetList& targets) { enqueue(targets, true); }

void MOTOR_SERIES::stop()
{
    // Set, not counted down: a second stop asks the same.
    std::lock_guard<std::mutex> hold(lock_);
    state_ = 1;
}

bool MOTOR_SERIES::finished()
{
    std::lock_guard<std::mutex> hold(lock_);
    return finished_;
}

// The caller owns the returned list. With A, B, null, C queued, A is deleted, B is returned with
// *ended set, and C stays behind for the destructor. Skipping A loses nothing in a drag, because
// each list holds full positions and not steps.
MotorTargetList* MOTOR_SERIES::takeNewest(bool* ended)
{
    std::lock_guard<std::mutex> hold(lock_);
    MotorTargetList* newest = nullptr;
    size_t taken = 0;
    while (taken < queue_.size()) {
        MotorTargetList* list = queue_[taken++];
        if (!list) {
            *ended = true;
            break;
        }
        delete newest;
        newest = list;
    }
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(taken));
    // A stop takes effect only on an empty take, so a list pushed just before stop is still
    // driven; the next call then reports the end.
    if (!newest && !*ended && state_ == 1)
        *ended = true;
    return newest;
}

// Records in restore_ only what it really changed, so that End leaves alone a flag that was
// already off or an overlay that was already on.
void MOTOR_SERIES::Begin(void* argument)
{
    auto* s = static_cast<MOTOR_SERIES*>(argument);
    auto* scene = static_cast<SCENE_PANEL*>(s->scene_.get());
    if (scene) {
        const int ids[2] = {SCENE_VALUE_DRAW_BIT1, SCENE_VALUE_DRAW_BIT2};
        for (int i = 0; i < 2; ++i)
            if (ReadSceneFlag(scene, ids[i])) {
                SendFlag(scene, ids[i], 0);
                s->restore_ |= 1u << i;
            }
    }
    if (!CameraOverlayOn()) {
        ToggleOverlay();
        s->restore_ |= 4;
    }
}

void MOTOR_SERIES::End(void* argument)
{
    auto* s = static_cast<MOTOR_SERIES*>(argument);
    if (auto* scene = static_cast<SCENE_PANEL*>(s->scene_.get())) {
        const int ids[2] = {SCENE_VALUE_DRAW_BIT1, SCENE_VALUE_DRAW_BIT2};
        for (int i = 0; i < 2; ++i)
            if (s->restore_ & (1u << i))
                SendFlag(scene, ids[i], 1);
    }
    if (s->restore_ & 4) {
        // The overlay may have been switched off during the drag; toggling without this test would
        // switch it on again.
        if (CameraOverlayOn())
            ToggleOverlay();
        PostCallEx([](void*) { RunPhotoPanelCommand(9); }, nullptr, nullptr, 0);
    }
    s->restore_ = 0;
    s->scene_.set(nullptr);  // the reference goes on the main thread
}

// Runs on the worker thread, between Begin and End. The start targets are driven before the queue
// is looked at, and a failed move leaves the loop but still passes through End, so the scene gets
// its settings back.
int MOTOR_SERIES::run()
{
    RunOnMainThread(&Begin, this);
    for (MotorTargetList& spare : spare_)
        ConvertMotorTargets(spare);
    int moves = 0;
    bool ok = EngineMove(start_.data(), start_.count(), true, nullptr, nullptr, nullptr);
    while (ok) {
        bool ended = false;
        MotorTargetList* next = takeNewest(&ended);
        if (next) {
            ok = EngineMove(next->data(), next->count(), true, nullptr, nullptr, nullptr);
            delete next;
            if (ok)
                ++moves;
        }
        // Tested after the move, because the list in front of an end mark comes back together with
        // *ended and must still be driven.
        if (ended)
            break;
        // Only a pass that found no list waits here; a nonzero answer ends the series as well.
        if (!next && WaitForEngineStop(1))
            break;
    }
    if (!ok)
        error_printf("Motor series: a motor move was refused or did not end in time\n");
    RunOnMainThread(&End, this);
    {
        // Set after End has been handed over, under the lock that finished() takes from another
        // thread.
        std::lock_guard<std::mutex> hold(lock_);
        finished_ = true;
    }
    return moves;
}

// ---- The tool -------------------------------------------------------------------------

SCENE_ROTATION_TOOL::SCENE_ROTATION_TOOL()
{
    // 517 too: without the scene's automatic selection no 513 comes, and a
    // drag would never see its release.
    for (int code : {513, 514, 515, 517})
        addHandler(code, &Handler, nullptr, this, nullptr, nullptr);
}

// Only asks for the end and does not wait; the worker's own share keeps the series alive until it
// is done.
SCENE_ROTATION_TOOL::~SCENE_ROTATION_TOOL()
{
    if (series)
        series->stop();
}

// A running drag adds bits 4 and 8 to the resting value: 195 + 12 = 207.
int SCENE_ROTATION_TOOL::stateFlags() const { return (flags & (VIEW_ROTATION | MOTOR_DRAG)) ? 207 : 195; }

// The tool is its own drawer. With two base classes the SCENE_DRAWER part may lie at another
// address than the tool, so release and MakeSceneRotationTool both convert to that base before
// they notify the owner.
SCENE_DRAWER* SCENE_ROTATION_TOOL::drawer(SCENE_DRAWER*) { return this; }

void SCENE_ROTATION_TOOL::release() { notifyOwner(static_cast<SCENE_DRAWER*>(this), SCENE_OWNER_INACTIVE); }

// Paints nothing; what the user sees is the cursor and the scene's own picture.
void SCENE_ROTATION_TOOL::draw(CANVAS&, const CONFORM&, double, double, double, double) {}

int SCENE_ROTATION_TOOL::needsRepaint() { return (flags & VIEW_ROTATION) ? 4 : 0; }

// Sets *margin whatever the answer: 0 with the overlay on, where a press anywhere in the view box
// counts, else the border band.
bool SCENE_ROTATION_TOOL::motorMode(SCENE_PANEL* scene, int* margin)
{
    const int overlay = CameraOverlayOn();
    *margin = overlay ? 0 : SCENE_ROTATION_BORDER;
    const int mode = SceneInt(scene, SCENE_VALUE_MOUSE_MODE, 0);
    return mode == 2 || (mode == 0 && overlay);
}

// Starts at most one drag. The tests that can refuse come before the drag flag is set, so a
// refused press leaves the tool's state as it was.
int SCENE_ROTATION_TOOL::onLeftPress(SCENE_MOUSE_POINT* point)
{
    SCENE_PANEL* scene = getScene();
    const SCENE_MOUSE_RECORD* r = RecordOf(point);
    if (!scene || !r)
        return 0;
    // With mouse tool 1 a press that finds a selection only clears it; a drag needs another press.
    // The handle from getSelection belongs to this code and is deleted here.
    if (SceneInt(scene, SCENE_VALUE_MOUSE_TOOL, 0) == 1 && (r->flags & 3)) {
        if (SCENE_HANDLE* selection = scene->getSelection()) {
            selection->setSelected(0);
            delete selection;
            scene->refresh();
            PostCallEx(nullptr, nullptr, nullptr, 0);
            SendNothing(scene, kValueStop);
            return 1;
        }
    }
    const int mode = SceneInt(scene, SCENE_VALUE_MOUSE_MODE, 0);
    int margin = SCENE_ROTATION_BORDER;
    if (mode == 1) {
        if (SeriesCount(CurrentPhotoSeries()) == 0 || !InSceneBorder(scene, r->x, r->y, SCENE_ROTATION_BORDER) ||
            (flags & VIEW_ROTATION))
            return 0;
        flags |= VIEW_ROTATION;
    } else if (motorMode(scene, &margin)) {
        if (!InSceneBorder(scene, r->x, r->y, margin) || (flags & MOTOR_DRAG))
            return 0;
        // The current position becomes the start target, so the first move holds motor 1 where it
        // is and later targets are offsets from there.
        double position = 0;
        if (!EngineGetPositions(&position, 1))
            return 0;  // no motor to drive
        flags |= MOTOR_DRAG;
        MotorTargetList targets;
        targets.add(1, position);
        series = MOTOR_SERIES::Start(targets, scene);
    } else {
        return 0;
    }
    // Both stay unchanged until the next press; turnView and onPointer subtract them from the
    // pointer's position.
    pressX = r->x;
    pressY = r->y;
    if (const BASIS* basis = scene->getBasis())
        savedPlacement = *basis;
    SendNothing(scene, kValueStop);
    SendFlag(scene, SCENE_VALUE_MENU_OPEN, 1);
    ShowCursor(scene, (flags & MOTOR_DRAG) ? SceneMotorCursor(kMotorColour) : SceneRotationCursor(kRotationDrag));
    return 1;
}

// Turns the placement saved at the press, finds the photo whose camera fits the result best, and
// puts that photo and its camera into the scene. Without a usable photo the scene stays as it is.
void SCENE_ROTATION_TOOL::turnView(SCENE_PANEL* scene, int x, int y)
{
    PHOTO_SERIES* photos = CurrentPhotoSeries();
    if (!photos)
        return;
    const double a1 = MouseDeltaToDegrees(x - pressX) * M_PI / 180;
    const double a2 = MouseDeltaToDegrees(y - pressY) * M_PI / 180;
    SPIN qz, qy;
    // A turn by an angle is stored as a spin with the cosine and sine of half that angle.
    qz.w = std::cos(a1 / 2), qz.x = 0, qz.y = 0, qz.z = std::sin(a1 / 2);  // about z
    qy.w = std::cos(a2 / 2), qy.x = 0, qy.y = std::sin(a2 / 2), qy.z = 0;  // about y
    const BASIS turned = (qz * qy) >> savedPlacement;
    PHOTO_SERIES_ENTRY* best = nullptr;
    BASIS bestCamera;
    double bestScore = 0;
    for (int i = 0; i < photos->getCount(); ++i) {
        PHOTO_SERIES_ENTRY* e = photos->get(i);
        BASIS camera;
        // Entries without a known camera cannot be compared and are passed over.
        if (!e || !e->getCamera(&camera))
            continue;
        SPIN r;
        SPIN::normalized(r, turned.spin * camera.spin);
        // The cosine of the angle between the two x axes: a turn of 60 degrees about y or z gives
        // 0.75 - 0.25 = 0.5. A roll about x costs nothing, so only the viewing direction counts.
        const double score = r.w * r.w + r.x * r.x - r.y * r.y - r.z * r.z;
        // The first usable entry is taken whatever its score, since scores can be negative; on a
        // tie the earlier entry stays.
        if (!best || score > bestScore) {
            best = e;
            bestScore = score;
            bestCamera = camera;
        }
    }
    if (!best)
        return;
    // A successful acquire must be matched by the release below, after the last use of photo; a
    // new early return in between would have to release too.
    PHOTO_IMAGE* photo = best->acquire();
    if (!photo) {
        error_printf("Photo %s cannot be read\n", best->getName());
        return;  // no use was taken
    }
    const char* name = best->getName();
    scene->setValue(SCENE_VALUE_PHOTO_NAME, PROPERTY_TEXT, &name);
    if (OBJECT* picture = scene->getPicture()) {
        CopyImage(picture, photo);
        // The old camera positions go first, so the picture ends up with the new photo's position
        // alone, or with none if the photo has none.
        UnlinkFullBases(picture);
        LINK_LOCK lock;
        if (OBJECT_LINK* l = photo->findLinkOfType(FULL_BASIS_TYPE))
            LinkObjects(picture, l->target());
    }
    best->release();
    // The scene takes the chosen photo's placement, not the turned one, so that it agrees with the
    // picture shown. The next move still starts from savedPlacement, so this snapping does not add
    // up over a drag.
    if (BASIS* basis = scene->getBasis())
        *basis = BASIS(~static_cast<const CONFORM&>(bestCamera), 0);
    scene->photoCommand(nullptr, 7);
    PostCallEx(nullptr, nullptr, nullptr, 0);
}

// Serves both hovering and dragging. A running drag goes on even when the pointer leaves the
// border band, which is tested only while no drag runs.
int SCENE_ROTATION_TOOL::onPointer(SCENE_MOUSE_POINT* point)
{
    SCENE_PANEL* scene = getScene();
    const SCENE_MOUSE_RECORD* r = RecordOf(point);
    if (!scene || !r)
        return 0;
    const bool leftDown = (r->buttons & 0x04) != 0;
    const int mode = SceneInt(scene, SCENE_VALUE_MOUSE_MODE, 0);
    int margin = SCENE_ROTATION_BORDER;
    if (mode == 1) {
        const int count = SeriesCount(CurrentPhotoSeries());
        if (flags & VIEW_ROTATION) {
            if (leftDown && count > 0) {
                turnView(scene, r->x, r->y);
                ShowCursor(scene, SceneRotationCursor(kRotationDrag));
                return 1;
            }
            // The button is already up although the drag still runs, so its release was not
            // handled; the drag ends here instead.
            if (!leftDown)
                endDrag(scene);
            return 0;
        }
        if (count > 0 && InSceneBorder(scene, r->x, r->y, SCENE_ROTATION_BORDER)) {
            ShowCursor(scene, SceneRotationCursor(kRotationHover));
            SendNothing(scene, kValueStop);
            return 1;
        }
        return 0;
    }
    const bool motor = motorMode(scene, &margin);
    if (flags & MOTOR_DRAG) {
        if (leftDown && series) {
            // A copy of the start targets, so the offset does not pile up: pressed at x = 100, a
            // pointer at 140 always asks for start + 20 degrees, however many events came between.
            MotorTargetList targets = series->startTargets();
            if (MotorTarget* first = targets.count() > 0 ? &targets.data()[0] : nullptr)
                first->position += MotorDeltaFromMouse(r->x - pressX);
            series->push(targets);
            ShowCursor(scene, SceneMotorCursor(kMotorColour));
            return 1;
        }
        if (!leftDown)
            endDrag(scene);
        return 0;
    }
    if (motor && InSceneBorder(scene, r->x, r->y, margin)) {
        ShowCursor(scene, SceneMotorCursor(kMotorColour));
        SendNothing(scene, kValueStop);
        return 1;
    }
    return 0;
}

// Both a release and a pointer event with the button up lead here; the first call clears the flags
// and a second one returns at once.
void SCENE_ROTATION_TOOL::endDrag(SCENE_PANEL* scene)
{
    if (!(flags & (VIEW_ROTATION | MOTOR_DRAG)))
        return;
    flags &= ~(VIEW_ROTATION | MOTOR_DRAG);
    // The stop must come before the reset, which gives up the tool's only way to reach the worker.
    if (series)
        series->stop();
    series.reset();
    SendFlag(scene, SCENE_VALUE_MENU_OPEN, 0);
}

// Answers 0 even when it ended a drag, unlike a press that started one.
int SCENE_ROTATION_TOOL::onLeftRelease(SCENE_MOUSE_POINT*)
{
    if (SCENE_PANEL* scene = getScene())
        endDrag(scene);
    return 0;
}

// Acts only with mouse tool 1. The menu is offered before the open flag is set, and the event is
// left unclaimed.
int SCENE_ROTATION_TOOL::onRightPress(SCENE_MOUSE_POINT*)
{
    SCENE_PANEL* scene = getScene();
    if (!scene || SceneInt(scene, SCENE_VALUE_MOUSE_TOOL, 0) != 1)
        return 0;
    if (gHooks.offerMenu)
        gHooks.offerMenu(scene);
    SendFlag(scene, SCENE_VALUE_MENU_OPEN, 1);
    return 0;
}

// The callback and its value are set before the owner is notified, so the notice can reach that
// owner. Without a keeper the tool is not linked to anything here and its lifetime is the caller's
// concern.
SCENE_ROTATION_TOOL* MakeSceneRotationTool(SCENE_OBJECT_CALLBACK callback, void* value, OBJECT* keeper)
{
    auto* tool = new SCENE_ROTATION_TOOL;
    tool->callback = callback;
    tool->callbackValue = value;
    tool->notifyOwner(static_cast<SCENE_DRAWER*>(tool), SCENE_OWNER_ACTIVE);
    if (keeper)
        LinkObjects(keeper, tool);
    return tool;
}

// Kinds other than the scene request, and a request with no place for the answer, get 0 and change
// nothing.
intptr_t SceneOnlyOwner(SCENE_OBJECT*, void* scene, void* data, int kind)
{
    if (kind != SCENE_OWNER_SCENE || !data)
        return 0;
    *static_cast<SCENE_PANEL**>(data) = static_cast<SCENE_PANEL*>(scene);
    return 1;
}
