/*
 * Measures in which screen direction each translator or rotary axis moves the picture, by
 * comparing photos taken at different motor positions. A translator tune is a chain of moves whose
 * finish calls post the next step to the main thread: near end, far end, back to the start, where
 * the task frees itself. A rotate tune runs on a worker, which takes its task from a map and goes
 * to the main thread to set frames and to hand over results. Both reach the panel through an
 * OBJECT_REF, so it may be closed meanwhile, and both put back the photo frame they found. Results
 * land in records per axis, which refresh() turns into the shown numbers and angles.
 */
#include "ui/station/TranslatorAngles.h"

#include "Device/EngineDevice.h"
#include "Device/StationBases.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/ScenePanels.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/NumberText.h"
#include "mainlib/Object.h"
#include "mainlib/TerminalOutput.h"
#include "ui/toolkit/WorkspaceActions.h"
#include "ui/scene/SceneBasisMenus.h"
#include "ui/station/TranslatorContour.h"
#include "ui/station/TuneSteps.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/Widgets.h"

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>
#include "Device/StationPose.h"
#include "document/Contour.h"
#include "document/ObjectNames.h"
#include "scan/ContourStation.h"
#include "scan/PhotoTransformRef.h"
#include "scan/SliceHull.h"
#include "ui/contours/ContourList.h"
#include "ui/station/PhotoContourMaker.h"
#include "ui/station/TunePhotos.h"
#include "ui/toolkit/ObjectEvents.h"

namespace {

constexpr double kTaDegreesPerRadian = 57.29577951308232;

const char* const kTranslatorAxes[] = {"Translator: X", "Translator: Y", "Translator: Z", nullptr};
const char* const kRotateAxes[] = {"Rotate: Axis", "Rotate: Jigsaw", nullptr};

TRANSLATOR_ANGLES_PANEL* AnglesOf(void* p)
{
    return static_cast<TRANSLATOR_ANGLES_PANEL*>(p);
}

NUMBER_DISPLAY* Display(TRANSLATOR_ANGLES_PANEL* panel, const char* name, int x, int y, int width, int decimals = 3,
                        NUMBER_FORMATTER formatter = nullptr)
{
    auto* d = new NUMBER_DISPLAY(panel, x, y, width);
    d->setHeight(20);
    d->setDecimals(decimals);
    d->setGreyColors();
    if (formatter)
        d->setFormatter(formatter);
    d->attach();
    panel->addValueField(d, name);
    return d;
}

NUMBER_EDIT* Field(TRANSLATOR_ANGLES_PANEL* panel, const char* name, int x, int y, int width, EDIT_CALLBACK changed)
{
    auto* f = new NUMBER_EDIT(panel, x, y, width);
    f->setHeight(20);
    f->setChangeCallback(changed, panel);
    f->attach();
    panel->addValueField(f, name);
    return f;
}

// A fix toggle in the colour (blue, green, red, 0): half intensity off,
// full on.
void FixToggle(TRANSLATOR_ANGLES_PANEL* panel, const char* name, int x, int y, const int* colour,
               WIDGET_CALLBACK changed)
{
    auto* t = new TOGGLE_BUTTON(panel->getWindow(), 0, x, y, 18, 20, changed, changed, panel);
    // The array holds blue first, so the indexes run backwards to pass red, green, blue.
    t->setColors(NearestPaletteIndex(colour[2] / 2, colour[1] / 2, colour[0] / 2),
                 NearestPaletteIndex(colour[2], colour[1], colour[0]));
    t->attach();
    panel->addControl(t, name);
}

void Check(TRANSLATOR_ANGLES_PANEL* panel, const char* name, int x, int y)
{
    // Both switch directions call the same refresh, which reads the box's state itself. The box
    // starts pressed, so transformed values are shown first.
    WIDGET_CALLBACK refresh = [](void* p) { AnglesOf(p)->refresh(); return 1; };
    auto* c = new CHECK_BOX(panel->getWindow(), x, y, refresh, refresh, panel, "Transform");
    c->setState(WIDGET_PRESSED);
    c->attach();
    panel->addControl(c, name);
}

LIST_SLIDER* AxisSlider(TRANSLATOR_ANGLES_PANEL* panel, const char* name, const char* const* items, int last,
                        int value)
{
    auto* s = new LIST_SLIDER(panel, 8, 28, 102, 0);
    s->setItems(items, 0, last);
    s->setRange(0, last);
    s->setValue(value);
    // Changing the axis needs no saving: the records are kept per axis, and refresh() just shows
    // another pair.
    s->setCallback([](void* p) { AnglesOf(p)->refresh(); }, panel);
    s->attach();
    panel->addValueField(s, name);
    return s;
}

void Frame(TRANSLATOR_ANGLES_PANEL* panel, const char* name, int height)
{
    auto* f = new FRAME(panel->getWindow(), 4, 94, 248, height);
    f->attach();
    panel->addControl(f, name);
}

int SliderIndex(const TRANSLATOR_ANGLES_PANEL* panel, const char* name, int count)
{
    auto* s = dynamic_cast<INT_SLIDER*>(panel->findValueField(name));
    // A missing slider or a value outside 0 to count - 1 gives 0, so the result can index the
    // record arrays unchecked.
    const int i = s ? s->getValue() : 0;
    return i >= 0 && i < count ? i : 0;
}

// The grid's marks in the current photo: their count and the means of
// their centroids' offsets, plainly and through the photo transformation.
struct GRID_MEANS {
    int count = 0;
    double x = 0, y = 0, tx = 0, ty = 0;
};

// Offsets are counted from the image centre (k, k), x to the right and y upwards. With k = 256 a
// centroid at (300, 200) gives (44, 56). The marks are deleted here; the combined contour goes to
// the caller, who has to keep or delete it, and may be null.
CONTOUR* MeasureGrid(GRID_MEANS& means)
{
    DISTORTION_MAP* map = GetContourPhotoTransform();
    std::vector<CONTOUR*> marks;
    CONTOUR* combined = MakeGridContoursFromCurrentPhoto(marks);
    const double k = combined ? combined->halfSize : 0.0;
    double x = 0, y = 0, tx = 0, ty = 0;
    for (CONTOUR* mark : marks) {
        double area = 0, cx = 0, cy = 0;
        const PIXEL_CONTOUR view = mark->view();
        PIXEL_CONTOUR::areaAndCentroid(area, cx, cy, &view);
        x += cx - k, y += k - cy;
        // cx and cy are changed in place, so the plain sums must be taken before this. Without a
        // map both pairs of sums come out equal.
        if (map)
            TransformPhotoPoint(map, cx, cy);
        tx += cx - k, ty += k - cy;
        delete mark;
    }
    means.count = static_cast<int>(marks.size());
    // Without marks the divisor is 1, so the means are 0 rather than not-a-number.
    const double d = means.count ? means.count : 1;
    means.x = x / d, means.y = y / d, means.tx = tx / d, means.ty = ty / d;
    return combined;
}

void ShowInScene(SCENE_PANEL* scene, OBJECT* object)
{
    // The search's own result is not needed and is freed at once; the object itself stays with the
    // caller.
    if (scene && object)
        delete scene->findSceneObjects(object, 1);
}

// The contour with what depends on it.
void DeleteContour(OBJECT* contour)
{
    if (contour)
        DeleteObjectsTogether({contour});
}

// One translator tune or test, made at its button and deleted when the
// motors are back; reached only through its moves' finish calls.
struct TRANSLATOR_TUNE_TASK {
    std::unique_ptr<OBJECT_REF> panel;
    // Entry i is translator i's motor, 4 + i. All three are given in every move, so the axes not
    // being tuned are held at their start positions in a plain tune, and a test can shift them
    // too.
    ENGINE_ITEM start[TRANSLATOR_AXES] = {{4, 0}, {5, 0}, {6, 0}};
    ENGINE_ITEM nearTargets[TRANSLATOR_AXES] = {{4, 0}, {5, 0}, {6, 0}};
    ENGINE_ITEM farTargets[TRANSLATOR_AXES] = {{4, 0}, {5, 0}, {6, 0}};
    int axis = 0;
    int flags = 0;  // bits 0 and 1: the near and far ends were measured
    // Working copies: position and frame come from the panel at the start, so edits made there
    // during the run do not change it. savedFrame is the frame to put back at the end.
    TRANSLATOR_TUNE_RECORD nearRecord, farRecord, savedFrame;
    std::unique_ptr<OBJECT_REF> firstScene{new OBJECT_REF()}, secondScene{new OBJECT_REF()}, previous;
    // The contours this task made, deleted at the end when the panel is gone.
    std::unique_ptr<OBJECT_REF> made[2] = {std::make_unique<OBJECT_REF>(), std::make_unique<OBJECT_REF>()};
    DEFERRED_ROUTINE next = nullptr;  // the step after the pending move
    std::atomic<bool> posted{false};  // the pending move's finish has come
};

// The move's finish (the device's thread): the next step on the main thread.
void TranslatorTaskMoved(void* data)
{
    auto* task = static_cast<TRANSLATOR_TUNE_TASK*>(data);
    // Set before the step is posted, so TranslatorTaskMove can tell that a finish has come even
    // when EngineMove answers false.
    task->posted = true;
    PostCallEx(task->next, nullptr, task, 0);
}

void TranslatorTaskReturned(void* data);

// Moves to the targets, then next; a refused move goes back to the start
// (or, refused there too, ends the task).
void TranslatorTaskMove(TRANSLATOR_TUNE_TASK* task, const ENGINE_ITEM* targets, DEFERRED_ROUTINE next)
{
    // Without a device the finish comes at once (and EngineMove answers
    // false): the step is posted all the same.
    task->next = next;
    // next and posted must be in place before EngineMove, because the finish can come from inside
    // that call or from the device's thread before it returns.
    task->posted = false;
    // Reading posted after a refused move is allowed because the posted step needs the main
    // thread, which is still busy here, so the task cannot have been deleted yet.
    if (EngineMove(targets, TRANSLATOR_AXES, false, nullptr, &TranslatorTaskMoved, task) || task->posted)
        return;
    // When the refused move was itself the way back, a second try is left out and the task ends at
    // once.
    if (next != &TranslatorTaskReturned) {
        task->next = &TranslatorTaskReturned;
        if (EngineMove(task->start, TRANSLATOR_AXES, false, nullptr, &TranslatorTaskMoved, task) || task->posted)
            return;
    }
    // This deletes the task, so no caller may touch it after TranslatorTaskMove returns.
    TranslatorTaskReturned(task);
}

// One end reached: measured in its scene, its contour handed to the panel.
void TranslatorTaskMeasure(TRANSLATOR_TUNE_TASK* task, bool far)
{
    // MeasureGridOffsets works on the current scene, so this end's scene is made current first.
    // With a single scene panel open secondScene is empty, and the far end is measured in whatever
    // scene is current.
    if (OBJECT* scene = (far ? task->secondScene : task->firstScene)->get())
        SetCurrentObject(scene);
    auto* panel = dynamic_cast<TRANSLATOR_ANGLES_PANEL*>(task->panel->get());
    const int* colour = panel ? (far ? panel->farColour : panel->nearColour) : nullptr;
    CONTOUR* c = MeasureGridOffsets(far ? task->farRecord : task->nearRecord, colour);
    if (c) {
        SetObjectName(c, far ? "Far" : "Near");
        task->flags |= far ? 2 : 1;
        // Remembered so that the contour can still be deleted at the end if the panel closes
        // before the task is done.
        task->made[far ? 1 : 0]->set(c);
    }
    if (panel) {
        OBJECT_REF* held = far ? panel->farContour : panel->nearContour;
        // The contour of an earlier run is replaced even when this measurement gave none; the
        // panel then holds null for this end.
        if (OBJECT* old = held->get(); old && old != c)
            DeleteContour(old);
        held->set(c);
    } else {
        // With the panel gone there is nobody to hold the contour, so it goes at once.
        DeleteContour(c);
    }
}

void TranslatorTaskFarReached(void* data)
{
    auto* task = static_cast<TRANSLATOR_TUNE_TASK*>(data);
    TranslatorTaskMeasure(task, true);
    TranslatorTaskMove(task, task->start, &TranslatorTaskReturned);
}

void TranslatorTaskNearReached(void* data)
{
    auto* task = static_cast<TRANSLATOR_TUNE_TASK*>(data);
    TranslatorTaskMeasure(task, false);
    TranslatorTaskMove(task, task->farTargets, &TranslatorTaskFarReached);
}

void TranslatorTaskReturned(void* data)
{
    // Takes back the ownership given up in startTranslatorTask, so the task is freed however this
    // step ends.
    std::unique_ptr<TRANSLATOR_TUNE_TASK> task(static_cast<TRANSLATOR_TUNE_TASK*>(data));
    // Does nothing if the frame could not be saved at the start, since savedFrame then lacks the
    // fixed flag.
    ApplyRecordFrame(task->savedFrame);
    if (auto* panel = dynamic_cast<TRANSLATOR_ANGLES_PANEL*>(task->panel->get())) {
        // Just the measured values go back. Position, frame and flags in the panel's record may
        // have been edited during the run and stay as they are.
        auto copy = [](TRANSLATOR_TUNE_RECORD& to, const TRANSLATOR_TUNE_RECORD& from) {
            to.X = from.X, to.Y = from.Y, to.tX = from.tX, to.tY = from.tY, to.count = from.count;
        };
        if (task->flags & 1)
            copy(panel->nearRecords[task->axis], task->nearRecord);
        if (task->flags & 2)
            copy(panel->farRecords[task->axis], task->farRecord);
        // The operator may have chosen another axis meanwhile; the slider returns to the measured
        // one so that the new results are what refresh() shows.
        if (auto* slider = dynamic_cast<INT_SLIDER*>(panel->findValueField("translatorAxisName")))
            slider->setValue(task->axis);
        panel->refresh();
        panel->enableTasks(true);
    } else {
        for (auto& made : task->made)
            DeleteContour(made->get());
    }
    if (OBJECT* previous = task->previous->get())
        SetCurrentObject(previous);
}

// The first two scene panels in the engine's order.
int CollectTaskScenes(OBJECT* scene, void* data)
{
    auto* task = static_cast<TRANSLATOR_TUNE_TASK*>(data);
    // The first scene serves the near end and the second the far end. Answering 0 asks for the
    // next panel, 1 ends the walk.
    if (!task->firstScene->get()) {
        task->firstScene->set(scene);
        return 0;
    }
    task->secondScene->set(scene);
    return 1;
}

// The station's shift at the translator targets.
DEVORU StationShift(const ENGINE_ITEM* targets)
{
    BASIS basis;
    StagePlacementFromMotors(basis, targets, TRANSLATOR_AXES);
    return basis.shift;
}

// One rotate tune, made at its start and deleted at its end.
struct ROTATE_TUNE_TASK {
    std::unique_ptr<OBJECT_REF, MainThreadDelete> panel;  // let go on the main thread
    ENGINE_ITEM target{};  // the axis's motor at its start position
    // The first series covers workLow to workHigh; the second covers the same range with offset,
    // -180 or 180, added.
    double workLow = 0, workHigh = 0, offset = 0;
    int axis = 0;
    int count = 1;
    int flags = 0;  // bits 0 and 1: the down and up results
    TRANSLATOR_TUNE_RECORD down, up, savedFrame;
};

// Hands each task from the button's thread to its worker, which is given nothing but the link; the
// link's address is the key. The mutex is needed because one side inserts while the other removes.
std::mutex gRotateTasksMutex;
std::map<const TUNE_LINK*, std::unique_ptr<ROTATE_TUNE_TASK>> gRotateTasks;

void FinishRotateTuneTask(void* argument)
{
    auto* task = static_cast<ROTATE_TUNE_TASK*>(argument);
    if (auto* panel = dynamic_cast<TRANSLATOR_ANGLES_PANEL*>(task->panel->get())) {
        // The buttons come back even when no measurement succeeded; the flags then keep the
        // panel's earlier results.
        panel->enableTasks(true);
        // Unlike the translator's copy this leaves count out, because the down record's count is
        // the operator's number of photos and not a result.
        auto copy = [](TRANSLATOR_TUNE_RECORD& to, const TRANSLATOR_TUNE_RECORD& from) {
            to.X = from.X, to.Y = from.Y, to.tX = from.tX, to.tY = from.tY;
        };
        if (task->flags & 1)
            copy(panel->downRecords[task->axis], task->down);
        if (task->flags & 2)
            copy(panel->upRecords[task->axis], task->up);
        panel->refresh();
    }
    // Here, on the main thread: the worker goes on to its end unawaited.
    task->panel.reset();
}

// The outline's extent on a line: a row (x values) or a column (y values).
bool LineExtent(const CONTOUR& contour, bool column, int line, double& low, double& high)
{
    return column ? ContourColumnExtent(contour, line, low, high) : ContourRowExtent(contour, line, low, high);
}

// An edge point given as (measured value, line) through the photo
// transformation (none: as it is), for a column line (the point is (line,
// value)) or a row line (the point is (value, line)).
void TransformLinePoint(DISTORTION_MAP* map, bool column, double& value, double& line)
{
    if (!map)
        return;
    if (column) {
        TransformPhotoPoint(map, line, value);
    } else {
        TransformPhotoPoint(map, value, line);
    }
}

// Compares the outline's middle near both ends of the frame. first is the series at the plain
// angles and fills down, second is the one turned by the offset and fills up. Axis 1 is read on
// columns, axis 0 on rows. Contours are paired by index, so both series must be in the same order
// of angles.
void MeasureRotateSeries(ROTATE_TUNE_TASK& task, const std::vector<CONTOUR*>& first, const std::vector<CONTOUR*>& second,
                         DISTORTION_MAP* map)
{
    int l = 0, t = 0, r = 0, b = 0;
    GetFrame2Pixels(&l, &t, &r, &b);
    // The frame is given on a 512 pixel image and the contours may be finer: a halfSize of 512
    // gives a scale of 2. The first usable contour decides for all of them.
    double s = 1.0;
    for (CONTOUR* c : second)
        if (c && c->halfSize > 0) {
            s = c->halfSize / 256.0;
            break;
        }
    const bool column = task.axis == 1;
    // The outermost lines lie 5 pixels inside the frame, and two more follow inwards in steps of
    // 3. With l = r = 10 and scale 1 the near columns are 15, 18, 21 and the far ones 497, 494,
    // 491, as r and b count from the opposite side.
    const int a = column ? static_cast<int>(std::floor(l * s)) + 5 : static_cast<int>(std::floor(t * s)) + 5;
    const int z = column ? static_cast<int>(std::floor((512 - r) * s)) - 5 : static_cast<int>(std::floor((512 - b) * s)) - 5;
    // Per edge group: plain sums of both series and their line, and the
    // transformed values and lines of each series.
    struct SUMS {
        int count = 0;
        double s = 0, f = 0, line = 0;
        double ts = 0, tf = 0, tsLine = 0, tfLine = 0;
    } near, far;
    for (size_t i = 0; i < first.size() && i < second.size(); ++i) {
        if (!first[i] || !second[i])
            continue;
        for (int k = 0; k < 3; ++k)
            for (int which = 0; which < 2; ++which) {
                const int line = which == 0 ? a + 3 * k : z - 3 * k;
                SUMS& sums = which == 0 ? near : far;
                double s1, s2, f1, f2;
                // A line counts when both contours of the pair cross it, so both series are
                // averaged over the same lines.
                if (!LineExtent(*second[i], column, line, s1, s2) || !LineExtent(*first[i], column, line, f1, f2))
                    continue;
                ++sums.count;
                // Both edges are added, so dividing by twice the count gives the outline's middle:
                // edges at 200 and 312 add 512, half of which is 256. The line number is added
                // twice to fit the same divisor.
                sums.s += s1 + s2, sums.f += f1 + f2, sums.line += 2.0 * line;
                const double values[4] = {s1, s2, f1, f2};
                for (int j = 0; j < 4; ++j) {
                    // The transformation can move the point along the line's number as well, so
                    // each edge point carries its own copy and the transformed line sums are kept
                    // per series.
                    double v = values[j], at = line;
                    TransformLinePoint(map, column, v, at);
                    (j < 2 ? sums.ts : sums.tf) += v;
                    (j < 2 ? sums.tsLine : sums.tfLine) += at;
                }
            }
    }
    // With one end missing there is no direction. The flags stay clear, and the panel keeps its
    // old results.
    if (!near.count || !far.count)
        return;
    const double h = 2.0 * near.count, l2 = 2.0 * far.count;
    task.flags |= 3;
    // X is the distance between the two groups of lines and Y the drift of the middle over that
    // distance. Near lines averaging 18, far lines averaging 494 and a drift of 4 give (476, 4),
    // which ScreenAngle turns into about -89.52 degrees.
    task.up.X = task.down.X = far.line / l2 - near.line / h;
    task.up.Y = far.s / l2 - near.s / h;
    task.down.Y = far.f / l2 - near.f / h;
    task.up.tY = far.ts / l2 - near.ts / h;
    task.up.tX = far.tsLine / l2 - near.tsLine / h;
    task.down.tY = far.tf / l2 - near.tf / h;
    task.down.tX = far.tfLine / l2 - near.tfLine / h;
}

// The record's fixed frame applied where the scenes are told: the main
// thread.
void ApplyFrameOnMainThread(const TRANSLATOR_TUNE_RECORD& record)
{
    // The cast is there to fit the void* argument; the record is just read.
    RunOnMainThread([](void* r) { ApplyRecordFrame(*static_cast<const TRANSLATOR_TUNE_RECORD*>(r)); },
                    const_cast<TRANSLATOR_TUNE_RECORD*>(&record));
}

int RunRotateTuneTask(std::shared_ptr<TUNE_LINK> link)
{
    std::unique_ptr<ROTATE_TUNE_TASK> task;
    {
        // The lock is held just long enough to move the task out of the map. From here on the
        // worker owns it.
        std::lock_guard<std::mutex> lock(gRotateTasksMutex);
        auto it = gRotateTasks.find(link.get());
        if (it == gRotateTasks.end())
            return 0;
        task = std::move(it->second);
        gRotateTasks.erase(it);
    }
    CONTOUR_STATION* station = nullptr;
    RunOnMainThread([](void* s) { *static_cast<CONTOUR_STATION**>(s) = MakeContourStation(1); }, &station);
    if (station) {
        const int n = task->count;
        // Both ends are included: 5 photos from 0 to 40 are 10 apart. A single photo is taken at
        // workLow, with step 0 to avoid dividing by zero.
        const double step = n > 1 ? (task->workHigh - task->workLow) / (n - 1) : 0.0;
        std::vector<CONTOUR*> series[2];
        // The down record's frame serves the plain half and the up record's the turned half. Photo
        // i of one half is thus the same angle as photo i of the other, half a turn apart.
        for (int half = 0; half < 2; ++half) {
            ApplyFrameOnMainThread(half == 0 ? task->down : task->up);
            for (int i = 0; i < n; ++i) {
                const MotorTarget target{task->target.motor, task->workLow + i * step + (half ? task->offset : 0.0)};
                // One request is awaited before the next, so the results arrive in the order of
                // the angles. Each contour belongs to this function, which deletes the lists after
                // measuring; a null result keeps its place in the list and is skipped there.
                station->request(&target, 1, 1);
                station->wait(-1);
                series[half].push_back(station->result());
            }
        }
        // This request is made to bring the motor back to its start position; its contour is not
        // used.
        station->request(&task->target, 1, 1);
        station->wait(-1);
        delete station->result();
        ApplyFrameOnMainThread(task->savedFrame);
        DISTORTION_MAP* map = nullptr;
        RunOnMainThread([](void* m) { *static_cast<DISTORTION_MAP**>(m) = GetContourPhotoTransform(); }, &map);
        MeasureRotateSeries(*task, series[0], series[1], map);
        for (auto& list : series)
            for (CONTOUR* c : list)
                delete c;
    }
    // Reached without a station as well, because the panel's buttons were disabled at the start
    // and are enabled again in there. The task must outlive the call, which works on it by raw
    // pointer.
    RunOnMainThread(&FinishRotateTuneTask, task.get());
    if (station)
        station->stopAndRelease();
    return 1;
}

}  // namespace

// Finds the part of a to b that the motor can reach both directly and half a turn away. With
// limits -10 to 185 and ends -10 and 10, the middle 0 cannot go to -180 but can go to 180. The
// upper end 10 would need 190 and is cut to 185, so the area is -10 to 5 with offset 180. lo must
// not exceed hi, and on false the outputs are left untouched.
bool ComputeRotateWorkArea(double lo, double hi, double a, double b, double* workLow, double* workHigh,
                           double* offset)
{
    const double p = std::clamp(std::min(a, b), lo, hi), q = std::clamp(std::max(a, b), lo, hi);
    const double m = (p + q) / 2;
    double o = 0;
    // The turn to the lower side is tried first. It is judged at the middle alone, and the ends
    // are trimmed afterwards.
    if (m - 180 >= lo && m - 180 <= hi)
        o = -180.0;
    else if (m + 180 >= lo && m + 180 <= hi)
        o = 180.0;
    else
        return false;
    const double low = std::max(p, std::clamp(p + o, lo, hi) - o);
    const double high = std::min(q, std::clamp(q + o, lo, hi) - o);
    if (!(high >= low))
        return false;
    *workLow = low, *workHigh = high, *offset = o;
    return true;
}

// Brings an angle between -90 and 90, both excluded, in steps of 90, so directions at right angles
// become comparable: 100 gives 10, -100 gives -10, and both 90 and -90 give 0.
double AngleIntoQuarter(double f)
{
    // Not-a-number would keep the first loop below running for ever.
    if (!std::isfinite(f))
        return f;
    // Bounds the loops to a few rounds however large the angle is.
    f = std::fmod(f, 360.0);
    while (!(f > -90.0))
        f += 90.0;
    while (f >= 90.0)
        f -= 90.0;
    return f;
}

double ScreenAngle(double dx, double dy)
{
    // The arguments are swapped on purpose: the angle is measured from the upward direction and
    // grows counter-clockwise. (0, 1) gives 0, (1, 0) gives -90 and (-1, 0) gives 90; no movement
    // at all gives 0.
    return -std::atan2(dx, dy) * kTaDegreesPerRadian;
}

std::string TranslatorDirectionText(int axis, double angle)
{
    if (axis != 1 && axis != 2)
        return "n/a";
    const double f = AngleIntoQuarter(angle);
    const double r = GetStationBasisAngle(axis == 1 ? 3 : 2);
    char text[96];
    // The bracket holds the difference from the station's stored angle: 1.25 against 1.0 reads
    // "1.2500 (+0.2500)".
    std::snprintf(text, sizeof text, "%.4f (%+.4f)", f, f - r);
    return text;
}

TRANSLATOR_ANGLES_PANEL::TRANSLATOR_ANGLES_PANEL() : nearContour(new OBJECT_REF()), farContour(new OBJECT_REF())
{
    const double ends[TRANSLATOR_AXES] = {25.0, 20.0, 20.0};
    for (int a = 0; a < TRANSLATOR_AXES; ++a) {
        nearRecords[a].position = -ends[a];
        farRecords[a].position = ends[a];
    }
    // The rotate tune takes its number of photos for both series from the down record's count.
    downRecords[0].position = -90.0, upRecords[0].position = 90.0, downRecords[0].count = 21;
    downRecords[1].position = -10.0, upRecords[1].position = 10.0, downRecords[1].count = 11;

    AddNamedButton(this, "testGrid", 8, 198, 60, 20, "Test grid", [](void* p) {
        AnglesOf(p)->onTestGrid();
        return 1;
    });
    createTabBar(8, 228, 240);

    selectPage(addPage(" Translator"));
    AxisSlider(this, "translatorAxisName", kTranslatorAxes, TRANSLATOR_AXES - 1, 2);
    AddNamedButton(this, "goNearPosition", 130, 28, 40, 20, "Near", [](void* p) {
        AnglesOf(p)->goToPosition(AnglesOf(p)->nearRecord());
        return 1;
    });
    // The toggle's own name is passed along because fixRecordFrame reads the new state back from
    // the control.
    FixToggle(this, "fixNearFrame", 170, 28, nearColour, [](void* p) {
        AnglesOf(p)->fixRecordFrame("fixNearFrame", AnglesOf(p)->nearRecord());
        return 1;
    });
    AddNamedButton(this, "goFarPosition", 190, 28, 40, 20, "Far", [](void* p) {
        AnglesOf(p)->goToPosition(AnglesOf(p)->farRecord());
        return 1;
    });
    FixToggle(this, "fixFarFrame", 230, 28, farColour, [](void* p) {
        AnglesOf(p)->fixRecordFrame("fixFarFrame", AnglesOf(p)->farRecord());
        return 1;
    });
    Check(this, "useTranformation", 8, 52);
    Field(this, "nearPosition", 130, 50, 58, [](void* p) {
        auto* panel = AnglesOf(p);
        panel->nearRecord().position = static_cast<NUMBER_EDIT*>(panel->findValueField("nearPosition"))->getValue();
    });
    Field(this, "farPosition", 190, 50, 58, [](void* p) {
        auto* panel = AnglesOf(p);
        panel->farRecord().position = static_cast<NUMBER_EDIT*>(panel->findValueField("farPosition"))->getValue();
    });
    AddNamedButton(this, "runTuneTask", 8, 72, 118, 20, "Tune", [](void* p) {
        AnglesOf(p)->onTune();
        return 1;
    });
    AddNamedButton(this, "runTestTask", 130, 72, 118, 20, "Test", [](void* p) {
        AnglesOf(p)->onTest();
        return 1;
    });
    AddNamedLabel(this, "scratchDx", 8, 100, "dx");
    Display(this, "valueDx", 32, 98, 94);
    Display(this, "nearValueX", 130, 98, 58);
    Display(this, "farValueX", 190, 98, 58);
    AddNamedLabel(this, "scratchDy", 8, 122, "dy");
    Display(this, "valueDy", 32, 120, 94);
    Display(this, "nearValueY", 130, 120, 58);
    Display(this, "farValueY", 190, 120, 58);
    AddNamedLabel(this, "scratchContour", 8, 144, "contour");
    Display(this, "nearContours", 130, 142, 58, 0);
    Display(this, "farContours", 190, 142, 58, 0);
    AddNamedLabel(this, "scratchAngle", 8, 166, "angle");
    Display(this, "angleScreen", 56, 164, 70);
    Display(this, "angleDirection", 130, 164, 118);
    Frame(this, "paramaterFrame", 94);

    selectPage(addPage(" Rotate"));
    AxisSlider(this, "rotateAxisName", kRotateAxes, ROTATE_AXES - 1, 1);
    // The control names of this page say near and far where the records are up and down: near
    // stands for up here. The motor is given explicitly, as goToPosition would otherwise take that
    // of the chosen translator.
    AddNamedButton(this, "goNearRotatePosition", 130, 28, 40, 20, "Up", [](void* p) {
        AnglesOf(p)->goToPosition(AnglesOf(p)->upRecord(), AnglesOf(p)->rotateAxis() == 1 ? 2 : 1);
        return 1;
    });
    FixToggle(this, "fixNearRotateFrame", 170, 28, nearColour, [](void* p) {
        AnglesOf(p)->fixRecordFrame("fixNearRotateFrame", AnglesOf(p)->upRecord());
        return 1;
    });
    AddNamedButton(this, "goFarRotatePosition", 190, 28, 40, 20, "Down", [](void* p) {
        AnglesOf(p)->goToPosition(AnglesOf(p)->downRecord(), AnglesOf(p)->rotateAxis() == 1 ? 2 : 1);
        return 1;
    });
    FixToggle(this, "fixFarRotateFrame", 230, 28, farColour, [](void* p) {
        AnglesOf(p)->fixRecordFrame("fixFarRotateFrame", AnglesOf(p)->downRecord());
        return 1;
    });
    Check(this, "useTranformation1", 8, 52);
    Field(this, "downPosition", 130, 50, 58, [](void* p) {
        auto* panel = AnglesOf(p);
        panel->downRecord().position = static_cast<NUMBER_EDIT*>(panel->findValueField("downPosition"))->getValue();
    });
    Field(this, "upPosition", 190, 50, 58, [](void* p) {
        auto* panel = AnglesOf(p);
        panel->upRecord().position = static_cast<NUMBER_EDIT*>(panel->findValueField("upPosition"))->getValue();
    });
    AddNamedButton(this, "runRotateTuneTask", 8, 72, 118, 20, "Tune", [](void* p) {
        AnglesOf(p)->onRotateTune();
        return 1;
    });
    AddNamedLabel(this, "scratchCountPosition", 130, 74, "count");
    auto* count = new INT_SLIDER(this, 190, 72, 42, 0);
    count->setRange(1, 1000);
    // Matches the axis slider above, which starts on axis 1.
    count->setValue(downRecords[1].count);
    count->setCallback(
        [](void* p) {
            auto* panel = AnglesOf(p);
            panel->downRecord().count =
                static_cast<INT_SLIDER*>(panel->findValueField("countRotatePosition"))->getValue();
        },
        this);
    count->attach();
    addValueField(count, "countRotatePosition");
    AddNamedLabel(this, "scratchUp", 8, 100, "up");
    Display(this, "upAngle", 56, 98, 70, 3, &FormatDegreesDecimal);
    Display(this, "upDx", 130, 98, 58);
    Display(this, "upDy", 190, 98, 58);
    AddNamedLabel(this, "scratchDown", 8, 122, "down");
    Display(this, "downAngle", 56, 120, 70, 3, &FormatDegreesDecimal);
    Display(this, "downDx", 130, 120, 58);
    Display(this, "downDy", 190, 120, 58);
    AddNamedLabel(this, "scratchresultRotate", 8, 144, "result");
    Display(this, "resultRotate", 56, 142, 70, 3, &FormatDegreesDecimal);
    Display(this, "resultDx", 130, 142, 58);
    Display(this, "resultDy", 190, 142, 58);
    Frame(this, "paramaterRotateFrame", 72);

    showPage(1);
}

TRANSLATOR_ANGLES_PANEL::~TRANSLATOR_ANGLES_PANEL()
{
    // Just the references are deleted; the contours they point to are left alone.
    delete nearContour;
    delete farContour;
}

int TRANSLATOR_ANGLES_PANEL::translatorAxis() const
{
    return SliderIndex(this, "translatorAxisName", TRANSLATOR_AXES);
}

int TRANSLATOR_ANGLES_PANEL::rotateAxis() const
{
    return SliderIndex(this, "rotateAxisName", ROTATE_AXES);
}

int TRANSLATOR_ANGLES_PANEL::TranslatorMotor(int axis)
{
    return axis == 2 ? 6 : axis == 1 ? 5 : 4;
}

void TRANSLATOR_ANGLES_PANEL::setNumber(const char* name, double value)
{
    // A name that is not found or a field of another kind is passed over without a message. A
    // slider takes whole numbers, so the value is cut towards zero.
    EDIT* field = findValueField(name);
    if (auto* d = dynamic_cast<NUMBER_DISPLAY*>(field)) {
        d->setValueText(value);
    } else if (auto* e = dynamic_cast<NUMBER_EDIT*>(field)) {
        e->setValue(value);
    } else if (auto* s = dynamic_cast<INT_SLIDER*>(field)) {
        s->setValue(static_cast<int>(value));
    }
}

void TRANSLATOR_ANGLES_PANEL::setToggle(const char* name, bool on)
{
    if (auto* t = dynamic_cast<TOGGLE_BUTTON*>(findControl(name)))
        if (t->isChecked() != on) {
            t->setState(on ? WIDGET_PRESSED : 0);
            t->redraw();
        }
}

bool TRANSLATOR_ANGLES_PANEL::checked(const char* name) const
{
    auto* t = dynamic_cast<TOGGLE_BUTTON*>(findControl(name));
    return t && t->isChecked();
}

void TRANSLATOR_ANGLES_PANEL::refresh()
{
    const int a = translatorAxis();
    const TRANSLATOR_TUNE_RECORD& n = nearRecords[a];
    const TRANSLATOR_TUNE_RECORD& f = farRecords[a];
    const bool t = checked("useTranformation");
    setNumber("nearPosition", n.position);
    setNumber("farPosition", f.position);
    setToggle("fixNearFrame", (n.flags & TRANSLATOR_FRAME_FIXED) != 0);
    setToggle("fixFarFrame", (f.flags & TRANSLATOR_FRAME_FIXED) != 0);
    setNumber("nearContours", n.count);
    setNumber("farContours", f.count);
    // The check box picks one pair of measurements for the values, their differences and the
    // angle, so the shown numbers fit together.
    const double nx = t ? n.tX : n.X, ny = t ? n.tY : n.Y;
    const double fx = t ? f.tX : f.X, fy = t ? f.tY : f.Y;
    setNumber("valueDx", fx - nx);
    setNumber("nearValueX", nx);
    setNumber("farValueX", fx);
    setNumber("valueDy", fy - ny);
    setNumber("nearValueY", ny);
    setNumber("farValueY", fy);
    // The direction of the picture's shift from the near end to the far end: (2, 100) gives about
    // -1.146 degrees. Before the first tune both ends are 0, and so is the angle.
    const double angle = ScreenAngle(fx - nx, fy - ny);
    setNumber("angleScreen", angle);
    if (EDIT* direction = findValueField("angleDirection")) {
        direction->setText(TranslatorDirectionText(a, angle).c_str());
    }
    refreshRotate();
}

void TRANSLATOR_ANGLES_PANEL::refreshRotate()
{
    const int b = rotateAxis();
    const TRANSLATOR_TUNE_RECORD& d = downRecords[b];
    const TRANSLATOR_TUNE_RECORD& u = upRecords[b];
    const bool t = checked("useTranformation1");
    setNumber("downPosition", d.position);
    setNumber("upPosition", u.position);
    setNumber("countRotatePosition", d.count);
    setToggle("fixNearRotateFrame", (u.flags & TRANSLATOR_FRAME_FIXED) != 0);
    setToggle("fixFarRotateFrame", (d.flags & TRANSLATOR_FRAME_FIXED) != 0);
    const double dx = t ? d.tX : d.X, dy = t ? d.tY : d.Y;
    const double ux = t ? u.tX : u.X, uy = t ? u.tY : u.Y;
    const double down = ScreenAngle(dx, dy), up = ScreenAngle(ux, uy);
    setNumber("upDx", ux);
    setNumber("upDy", uy);
    setNumber("upAngle", up);
    setNumber("downDx", dx);
    setNumber("downDy", dy);
    setNumber("downAngle", down);
    // A half turn mirrors a slope that the object itself has against the turning axis, so the mean
    // cancels it and leaves the axis: -89 and -91 give -90.
    setNumber("resultRotate", (down + up) / 2);
}

void TRANSLATOR_ANGLES_PANEL::fixRecordFrame(const char* toggle, TRANSLATOR_TUNE_RECORD& record)
{
    // The toggle has already changed when this runs. If the frame cannot be read, the flag is
    // cleared and refresh() lets the toggle spring back.
    if (checked(toggle)) {
        if (!SaveCurrentFrame(record)) {
            record.flags &= ~TRANSLATOR_FRAME_FIXED;
            refresh();
        }
        return;
    }
    record.flags &= ~TRANSLATOR_FRAME_FIXED;
}

void TRANSLATOR_ANGLES_PANEL::goToPosition(TRANSLATOR_TUNE_RECORD& record, int motor)
{
    // Motor 0 stands for the motor of the chosen translator.
    const TUNE_TARGET target{motor ? motor : TranslatorMotor(translatorAxis()), record.position};
    // No finish call is given, so the frame and the scene are updated without waiting for the
    // motor.
    EngineMove(&target, 1, false, nullptr, nullptr, nullptr);
    ApplyRecordFrame(record);
    // The fixed frame is used up by going there once. It has to be applied before the flag is
    // cleared, because ApplyRecordFrame ignores a record without it.
    record.flags &= ~TRANSLATOR_FRAME_FIXED;
    refresh();
    if (SCENE_PANEL* scene = CurrentScene()) {
        WriteSceneFlag(scene, 10, 1);
        scene->refresh();
        PostCallEx(nullptr, nullptr, nullptr, 0);
    }
}

void TRANSLATOR_ANGLES_PANEL::enableTasks(bool on)
{
    // One run blocks all three buttons, so a panel cannot start a second tune over the first, and
    // its link has at most one waiting entry in gRotateTasks.
    for (const char* name : {"runTuneTask", "runTestTask", "runRotateTuneTask"})
        if (auto* b = dynamic_cast<BUTTON*>(findControl(name)))
            b->enable(on);
}

void TRANSLATOR_ANGLES_PANEL::onTestGrid()
{
    SCENE_PANEL* scene = CurrentScene();
    if (!scene)
        return;
    GRID_MEANS m;
    // Measures the photo as it stands and prints the means; no record is changed.
    CONTOUR* combined = MeasureGrid(m);
    terminal_printf("Grid %i pixel, tX= %.3f, tY= %.3f, X= %.3f, Y= %.3f\n", m.count, m.tx, m.ty, m.x, m.y);
    ShowInScene(scene, combined);
    scene->refresh();
    PostCallEx(nullptr, nullptr, nullptr, 0);
}

void TRANSLATOR_ANGLES_PANEL::onTune()
{
    startTranslatorTask(false);
}

void TRANSLATOR_ANGLES_PANEL::onTest()
{
    startTranslatorTask(true);
}

void TRANSLATOR_ANGLES_PANEL::startTranslatorTask(bool alongStation)
{
    auto task = std::make_unique<TRANSLATOR_TUNE_TASK>();
    // All three positions must be known before anything is changed: they are the way back. On
    // failure the buttons are still enabled and the unfinished task is dropped.
    for (ENGINE_ITEM& t : task->start)
        if (!EngineGetPosition(t.motor, &t.position)) {
            error_printf("Not found Engine system.\n");
            return;
        }
    enableTasks(false);
    const int a = translatorAxis();
    task->panel.reset(new OBJECT_REF(this));
    task->axis = a;
    task->nearRecord = nearRecords[a];
    task->farRecord = farRecords[a];
    std::copy(task->start, task->start + TRANSLATOR_AXES, task->nearTargets);
    std::copy(task->start, task->start + TRANSLATOR_AXES, task->farTargets);
    task->nearTargets[a].position = task->nearRecord.position;
    task->farTargets[a].position = task->farRecord.position;
    if (alongStation) {
        // The far end along the station's own axis: J x = d with J's
        // columns the shifts of unit steps of each translator.
        const DEVORU b0 = StationShift(task->nearTargets);
        // Each column is how the station's shift changes when one translator goes 1 further from
        // the near end.
        DEVORU columns[TRANSLATOR_AXES];
        for (int i = 0; i < TRANSLATOR_AXES; ++i) {
            ENGINE_ITEM stepped[TRANSLATOR_AXES];
            std::copy(task->nearTargets, task->nearTargets + TRANSLATOR_AXES, stepped);
            stepped[i].position += 1.0;
            columns[i] = StationShift(stepped) - b0;
        }
        double d[TRANSLATOR_AXES] = {0, 0, 0};
        d[a] = task->farRecord.position - task->nearRecord.position;
        // For axis 2 a positive travel counts as a negative shift: -20 to 20 gives d = (0, 0,
        // -40). If each translator moved exactly along its own axis, with the third one reversed,
        // x would be (0, 0, 40), the same far end as in a plain tune.
        if (a == 2)
            d[2] = -d[2];
        double x[TRANSLATOR_AXES];
        // When the columns have no solution, the far end keeps the plain target with one axis
        // moved.
        if (SolveColumns3(x, columns[0], columns[1], columns[2], DEVORU(d[0], d[1], d[2])))
            for (int i = 0; i < TRANSLATOR_AXES; ++i)
                task->farTargets[i].position = task->nearTargets[i].position + x[i];
    }
    // Cleared first so that a failed save leaves a record that ApplyRecordFrame will ignore.
    task->savedFrame.flags = 0;
    SaveCurrentFrame(task->savedFrame);
    task->previous = std::make_unique<OBJECT_REF>(GetCurrentObject());
    ForEachScenePanel(&CollectTaskScenes, task.get());
    // From here the chain of finish calls owns the task. It may already be deleted when
    // TranslatorTaskMove returns, so nothing may follow that uses it.
    TRANSLATOR_TUNE_TASK* running = task.release();
    TranslatorTaskMove(running, running->nearTargets, &TranslatorTaskNearReached);
}

void TRANSLATOR_ANGLES_PANEL::onRotateTune()
{
    const int b = rotateAxis();
    const int motor = b == 1 ? 2 : 1;
    auto task = std::make_unique<ROTATE_TUNE_TASK>();
    double position = 0, lo = 0, hi = 0, steps = 0;
    int present = 0;
    ENGINE_ITEM item{motor, 0.0};
    // Motor, range and work area are all checked before the buttons are disabled, so a refused
    // start leaves the panel as it was.
    if (!EngineGetPosition(motor, &position) || !EngineGetRanges(&item, 1, &present, &lo, &hi, &steps) || !present) {
        error_printf("Not found Engine system or motor (%s) does not exist.\n", MotorNameOf(motor));
        return;
    }
    task->target = ENGINE_ITEM{motor, position};
    task->down = downRecords[b];
    task->up = upRecords[b];
    if (!ComputeRotateWorkArea(lo, hi, task->down.position, task->up.position, &task->workLow, &task->workHigh,
                               &task->offset)) {
        error_printf("Unreachable motor state.\n");
        return;
    }
    enableTasks(false);
    task->panel.reset(new OBJECT_REF(this));
    task->axis = b;
    task->flags = 0;
    task->count = task->down.count > 0 ? task->down.count : 1;
    task->savedFrame.flags = 0;
    SaveCurrentFrame(task->savedFrame);
    terminal_printf("Work area %.3f %.3f, offset %.3f\n", task->workLow, task->workHigh, task->offset);
    {
        std::lock_guard<std::mutex> lock(gRotateTasksMutex);
        // The task must be in the map before the worker starts: a worker that finds none returns
        // at once, and the buttons would stay disabled.
        gRotateTasks[link.get()] = std::move(task);
    }
    StartTuneWorker("Tune: rotate task", &RunRotateTuneTask, link);
}

CONTOUR* MeasureGridOffsets(TRANSLATOR_TUNE_RECORD& record, const int* colour)
{
    SCENE_PANEL* scene = CurrentScene();
    if (!scene)
        return nullptr;
    // The order matters: the record's frame first, then a new photo taken with it, then the
    // measurement of that photo.
    ApplyRecordFrame(record);
    scene->photoCommand(nullptr, 0);
    GRID_MEANS m;
    CONTOUR* combined = MeasureGrid(m);
    // Written even when no contour came out, so a failed measurement shows in the count instead of
    // leaving old values.
    record.count = m.count;
    record.X = m.x, record.Y = m.y, record.tX = m.tx, record.tY = m.ty;
    if (!combined)
        return nullptr;
    // Without a colour, as when the panel has closed, the contour keeps its own.
    if (colour)
        for (int i = 0; i < 4; ++i)
            combined->runtime[i] = static_cast<uint8_t>(colour[i]);
    ShowInScene(scene, combined);
    return combined;
}

void ApplyRecordFrame(const TRANSLATOR_TUNE_RECORD& record)
{
    // The frame numbers mean something just while the flag is set, so other records leave the
    // current frame alone.
    if (!(record.flags & TRANSLATOR_FRAME_FIXED))
        return;
    PhotoFrameNotifier notifier(1);
    if (notifier.attach())
        notifier.setFrame1(record.frame[0], record.frame[1], record.frame[2], record.frame[3]);
}

bool SaveCurrentFrame(TRANSLATOR_TUNE_RECORD& record)
{
    PhotoFrameSettingsRef settings;
    // On failure the record is left as it was, including its flag; fixRecordFrame clears that
    // itself.
    if (!settings.attach())
        return false;
    const PHOTO_FRAME& f = settings.getFrame1();
    record.frame[0] = f.left, record.frame[1] = f.top, record.frame[2] = f.right, record.frame[3] = f.bottom;
    record.flags |= TRANSLATOR_FRAME_FIXED;
    return true;
}

int OpenTranslatorAnglesPanel()
{
    auto* panel = new TRANSLATOR_ANGLES_PANEL();
    const int shown = OpenTunePanel(panel, -1, 256, 256, "Tune translator angles");
    // The constructor leaves the number fields empty of the records' values, so they are filled
    // here once the panel is open.
    panel->refresh();
    return shown;
}

void InstallTranslatorPanels()
{
    SetWorkspaceAction(
        "Tune translator...", [] { OpenTranslatorContourPanel(); },
        "Compare the object's contour before and after a move of the translator");
    SetWorkspaceAction(
        "Tune translator angles...", [] { OpenTranslatorAnglesPanel(); },
        "Measure the screen directions of the translators and rotary axes");
}
