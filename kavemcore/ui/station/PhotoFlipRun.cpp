/*
 * Measures how far the axes of a half turn lie from the middle of the picture, and on request
 * corrects the zoom's flips by it. Three photos are taken: at the start, with motor 1 turned by
 * 180 and with motor 2 turned by -180. The run drives the motors itself and passes one
 * FLIP_SCENE_CALL through the stages START, PHOTO, MEASURE and FINISH, whose scene work is done on
 * the main thread. Once START has made the copies, each way out must delete them.
 */
#include "ui/station/PhotoFlipRun.h"

#include "Device/EngineDevice.h"
#include "Photo/CameraRefresh.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "Photo/PhotoContours.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/PhotoImage.h"
#include "Photo/ScenePanels.h"
#include "Photo/ScenePhotoCommands.h"
#include "document/PropertySet.h"
#include "mainlib/MainLoop.h"
#include "mainlib/Object.h"
#include "mainlib/MainThreadCalls.h"
#include "ui/toolkit/ObjectEvents.h"

#include <cmath>

namespace {

constexpr int kFlipLines = 5;
constexpr int kFlipCaptureModeDefault = 4;

// The scene work of the run, done on the main thread. The scene and its
// picture are held by references: a scene closed during the run is not
// touched again.
struct FLIP_SCENE_CALL {
    enum Kind { START, PHOTO, MEASURE, FINISH } kind = START;
    OBJECT_REF scene;
    OBJECT_REF picture;
    OBJECT* images[3] = {nullptr, nullptr, nullptr};
    int photo = 0;
    double scale = 1.0;
    bool lost = false;  // the scene or its picture went during the run
    bool apply = false;
    double flips[2] = {0, 0};  // vertical, horizontal
};

// Image 0 is the scene's own picture and is left alone; only the two clones belong to the run.
void DeleteFlipCopies(FLIP_SCENE_CALL& call)
{
    for (int i = 1; i < 3; ++i) {
        delete call.images[i];
        call.images[i] = nullptr;
    }
}

// Rows and edges may fall outside the picture, so such a pixel is skipped.
void MarkFlipPixel(OBJECT* image, int x, int y, unsigned char value)
{
    int w = 0, h = 0;
    unsigned char* pixels = GetPhotoBuffer(w, h, image);
    if (pixels && x >= 0 && x < w && y >= 0 && y < h)
        pixels[static_cast<size_t>(y) * w + x] = value;
}

// Halves go up for negative values too: -2.5 gives -2, where a cast after adding 0.5 would also
// have to deal with truncation towards zero.
int FlipRoundHalfUp(double x) { return static_cast<int>(std::floor(x + 0.5)); }

// Edges on five rows of images 0 and 1 and five columns of images 0 and 2
// round the middle of the second photo frame; the flips and the markers.
void MeasureFlips(FLIP_SCENE_CALL& call)
{
    int w = 0, h = 0;
    GetPhotoBuffer(w, h, call.images[0]);
    int p[4] = {0, 0, 0, 0};
    GetFrame2Pixels(&p[0], &p[1], &p[2], &p[3]);
    // With p[1] equal to p[3] and scale 1 this is 255.5, rounded to 256, and the five rows are
    // 250, 253, 256, 259 and 262.
    const int row = FlipRoundHalfUp((p[1] - p[3] + 511) * call.scale * 0.5);
    const int column = FlipRoundHalfUp((p[0] - p[2] + 511) * call.scale * 0.5);
    int rows[kFlipLines], columns[kFlipLines];
    for (int i = 0; i < kFlipLines; ++i) {
        rows[i] = row + 3 * (i - 2);
        columns[i] = column + 3 * (i - 2);
    }
    const int rowMargin = FlipRoundHalfUp(0.05 * w), columnMargin = FlipRoundHalfUp(0.05 * h);

    int l0[kFlipLines], r0[kFlipLines], l1[kFlipLines], r1[kFlipLines];
    int t0[kFlipLines], b0[kFlipLines], t2[kFlipLines], b2[kFlipLines];
    FindRowEdges(nullptr, l0, r0, call.images[0], rows, kFlipLines, rowMargin, rowMargin);
    FindRowEdges(nullptr, l1, r1, call.images[1], rows, kFlipLines, rowMargin, rowMargin);
    FindColumnEdges(nullptr, t0, b0, call.images[0], columns, kFlipLines, columnMargin, columnMargin);
    FindColumnEdges(nullptr, t2, b2, call.images[2], columns, kFlipLines, columnMargin, columnMargin);
    double vertical = 0, horizontal = 0;
    for (int i = 0; i < kFlipLines; ++i) {
        // The mean of the four edges is the turning axis, and the sum compares it with the middle.
        // For w 512, edges 200 and 300, then 220 and 320, give 1022 - 1040 = -18 a row.
        vertical += 2 * w - 2 - l0[i] - r0[i] - l1[i] - r1[i];
        // The top edge at the start is paired with the bottom edge after the half turn, when the
        // same side points down.
        horizontal += h - 1 - t0[i] - b2[i];
    }
    // Five rows of four edges make the factor 1/20: five times -18 gives -4.5, the axis at 260
    // against a middle of 255.5. The columns have two edges each, hence 1/10.
    call.flips[0] = 0.05 * vertical;
    call.flips[1] = 0.1 * horizontal;

    for (int i = 0; i < kFlipLines; ++i) {
        MarkFlipPixel(call.images[0], l0[i], rows[i], 176);
        MarkFlipPixel(call.images[0], r0[i], rows[i], 176);
        MarkFlipPixel(call.images[0], (l0[i] + r0[i]) / 2, rows[i], 255);
        MarkFlipPixel(call.images[0], columns[i], t0[i], 176);
        MarkFlipPixel(call.images[0], columns[i], (h - 1 - t0[i] - b2[i]) / 2, 255);
    }
}

void FlipSceneOnMain(void* argument)
{
    auto& call = *static_cast<FLIP_SCENE_CALL*>(argument);
    SCENE_PANEL* scene = AsScenePanel(call.scene.get());
    // START has no references yet to test. Later, a closed scene or a replaced picture sets lost,
    // which stays set for the rest of the run.
    if (call.kind != FLIP_SCENE_CALL::START && (!scene || call.picture.get() != call.images[0]))
        call.lost = true;
    switch (call.kind) {
    case FLIP_SCENE_CALL::START: {
        scene = AsScenePanel(GetCurrentObject());
        OBJECT* picture = scene ? scene->getPicture() : nullptr;
        if (!picture)
            return;
        call.scene.set(scene);
        call.picture.set(picture);
        int mode = kFlipCaptureModeDefault;
        if (scene->getValue(SCENE_VALUE_CAPTURE_MODE, PROPERTY_INT, &mode) != 0)
            mode = kFlipCaptureModeDefault;
        if (!GetPhotoResolutionScale(call.scale, mode))
            call.scale = 1.0;
        call.images[0] = picture;
        // The clones give the two later photos buffers of their own, so that all three can be
        // compared at the end.
        for (int i = 1; i < 3; ++i) {
            PHOTO_IMAGE* copy = nullptr;
            CloneImage(copy, picture);
            call.images[i] = copy;
        }
        scene->photoCommand(picture, PHOTO_KIND_SNAPSHOT);
        return;
    }
    case FLIP_SCENE_CALL::PHOTO:
        if (!call.lost)
            scene->photoCommand(call.images[call.photo], PHOTO_KIND_SNAPSHOT);
        return;
    case FLIP_SCENE_CALL::MEASURE:
        if (!call.lost)
            MeasureFlips(call);
        return;
    case FLIP_SCENE_CALL::FINISH:
        // The measured offsets are handed over with their signs reversed, to cancel them.
        if (call.apply && !call.lost)
            AdjustZoomFlips(true, -call.flips[0], true, -call.flips[1], true, true);
        // Done whether or not the flips were applied, as long as the scene still exists.
        if (scene)
            scene->photoCommand(nullptr, PHOTO_KIND_LOADED);
        DeleteFlipCopies(call);
        return;
    }
}

void FlipScene(FLIP_SCENE_CALL& call, FLIP_SCENE_CALL::Kind kind, int photo = 0)
{
    call.kind = kind;
    call.photo = photo;
    // The run may be started on either kind of thread; on the main thread the work is called
    // directly.
    if (IsMainThread())
        FlipSceneOnMain(&call);
    else
        RunOnMainThread(&FlipSceneOnMain, &call);
}

bool MoveFlipMotors(double first, double second, bool wait, ENGINE_SYSTEM* engine)
{
    const ENGINE_ITEM targets[2] = {{1, first}, {2, second}};
    return EngineMove(targets, 2, wait, nullptr, nullptr, nullptr, engine);
}

}  // namespace

int RunPhotoFlipCalibration(int apply, bool finalWait, ENGINE_SYSTEM* engine, PHOTO_FLIP_REPORT report, void* data)
{
    FLIP_SCENE_CALL call;
    FlipScene(call, FLIP_SCENE_CALL::START);
    if (!call.images[0])
        return PHOTO_FLIP_NO_SCENE;
    double start[2] = {0, 0};
    // Without the start positions there is nothing to turn from or return to, so the run ends
    // before any motor moves.
    if (!EngineGetPositions(start, 2, engine)) {
        DeleteFlipCopies(call);
        return PHOTO_FLIP_NO_POSITIONS;
    }
    MoveFlipMotors(start[0] + 180, start[1], true, engine);
    FlipScene(call, FLIP_SCENE_CALL::PHOTO, 1);
    // One move brings motor 1 back and turns motor 2, so the third photo differs from the first by
    // motor 2 alone.
    MoveFlipMotors(start[0], start[1] - 180, true, engine);
    FlipScene(call, FLIP_SCENE_CALL::PHOTO, 2);
    // The photos are already taken, so measuring need not wait for the motors; the caller decides.
    MoveFlipMotors(start[0], start[1], finalWait, engine);
    FlipScene(call, FLIP_SCENE_CALL::MEASURE);
    if (call.lost) {
        FlipScene(call, FLIP_SCENE_CALL::FINISH);
        return PHOTO_FLIP_NO_SCENE;
    }
    // The report gets the offsets as measured, before FINISH reverses their signs, and gets them
    // even when nothing is applied.
    if (report) {
        report(1, &call.flips[0], data);
        report(2, &call.flips[1], data);
    }
    call.apply = apply != 0;
    FlipScene(call, FLIP_SCENE_CALL::FINISH);
    return PHOTO_FLIP_DONE;
}
