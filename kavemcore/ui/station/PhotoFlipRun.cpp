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
#include "mainlib/MainThreadCalls.h"
#include "ui/toolkit/ObjectEvents.h"

#include <cmath>

namespace {

constexpr int kFlipLines = 5;
constexpr int kFlipCaptureModeDefault = 4;

// The scene work of the run, done on the main thread.
struct FLIP_SCENE_CALL {
    enum Kind { START, PHOTO, FINISH } kind = START;
    SCENE_PANEL* scene = nullptr;
    OBJECT* images[3] = {nullptr, nullptr, nullptr};
    int photo = 0;
    double scale = 1.0;
    bool apply = false;
    double flips[2] = {0, 0};  // vertical, horizontal
};

void DeleteFlipCopies(FLIP_SCENE_CALL& call)
{
    for (int i = 1; i < 3; ++i) {
        delete call.images[i];
        call.images[i] = nullptr;
    }
}

void FlipSceneOnMain(void* argument)
{
    auto& call = *static_cast<FLIP_SCENE_CALL*>(argument);
    switch (call.kind) {
    case FLIP_SCENE_CALL::START: {
        call.scene = AsScenePanel(GetCurrentObject());
        OBJECT* picture = call.scene ? call.scene->getPicture() : nullptr;
        if (!picture) {
            call.scene = nullptr;
            return;
        }
        int mode = kFlipCaptureModeDefault;
        if (call.scene->getValue(SCENE_VALUE_CAPTURE_MODE, PROPERTY_INT, &mode) != 0)
            mode = kFlipCaptureModeDefault;
        if (!GetPhotoResolutionScale(call.scale, mode))
            call.scale = 1.0;
        call.images[0] = picture;
        for (int i = 1; i < 3; ++i) {
            PHOTO_IMAGE* copy = nullptr;
            CloneImage(copy, picture);
            call.images[i] = copy;
        }
        call.scene->photoCommand(picture, PHOTO_KIND_SNAPSHOT);
        return;
    }
    case FLIP_SCENE_CALL::PHOTO:
        call.scene->photoCommand(call.images[call.photo], PHOTO_KIND_SNAPSHOT);
        return;
    case FLIP_SCENE_CALL::FINISH:
        if (call.apply)
            AdjustZoomFlips(true, -call.flips[0], true, -call.flips[1], true, true);
        call.scene->photoCommand(nullptr, PHOTO_KIND_LOADED);
        DeleteFlipCopies(call);
        return;
    }
}

void FlipScene(FLIP_SCENE_CALL& call, FLIP_SCENE_CALL::Kind kind, int photo = 0)
{
    call.kind = kind;
    call.photo = photo;
    if (IsMainThread())
        FlipSceneOnMain(&call);
    else
        RunOnMainThread(&FlipSceneOnMain, &call);
}

int FlipRoundHalfUp(double x) { return static_cast<int>(std::floor(x + 0.5)); }

bool MoveFlipMotors(double first, double second, bool wait, ENGINE_SYSTEM* engine)
{
    const ENGINE_ITEM targets[2] = {{1, first}, {2, second}};
    return EngineMove(targets, 2, wait, nullptr, nullptr, nullptr, engine);
}

void MarkFlipPixel(OBJECT* image, int x, int y, unsigned char value)
{
    int w = 0, h = 0;
    unsigned char* pixels = GetPhotoBuffer(w, h, image);
    if (pixels && x >= 0 && x < w && y >= 0 && y < h)
        pixels[static_cast<size_t>(y) * w + x] = value;
}

}  // namespace

int RunPhotoFlipCalibration(int apply, bool finalWait, ENGINE_SYSTEM* engine, PHOTO_FLIP_REPORT report, void* data)
{
    FLIP_SCENE_CALL call;
    FlipScene(call, FLIP_SCENE_CALL::START);
    if (!call.scene)
        return PHOTO_FLIP_NO_SCENE;
    int w = 0, h = 0;
    GetPhotoBuffer(w, h, call.images[0]);

    double start[2] = {0, 0};
    if (!EngineGetPositions(start, 2, engine)) {
        DeleteFlipCopies(call);
        return PHOTO_FLIP_NO_POSITIONS;
    }
    MoveFlipMotors(start[0] + 180, start[1], true, engine);
    FlipScene(call, FLIP_SCENE_CALL::PHOTO, 1);
    MoveFlipMotors(start[0], start[1] - 180, true, engine);
    FlipScene(call, FLIP_SCENE_CALL::PHOTO, 2);
    MoveFlipMotors(start[0], start[1], finalWait, engine);

    int p[4] = {0, 0, 0, 0};
    GetFrame2Pixels(&p[0], &p[1], &p[2], &p[3]);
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
        vertical += 2 * w - 2 - l0[i] - r0[i] - l1[i] - r1[i];
        horizontal += h - 1 - t0[i] - b2[i];
    }
    vertical *= 0.05;
    horizontal *= 0.1;

    for (int i = 0; i < kFlipLines; ++i) {
        MarkFlipPixel(call.images[0], l0[i], rows[i], 176);
        MarkFlipPixel(call.images[0], r0[i], rows[i], 176);
        MarkFlipPixel(call.images[0], (l0[i] + r0[i]) / 2, rows[i], 255);
        MarkFlipPixel(call.images[0], columns[i], t0[i], 176);
        MarkFlipPixel(call.images[0], columns[i], (h - 1 - t0[i] - b2[i]) / 2, 255);
    }
    if (report) {
        report(1, &vertical, data);
        report(2, &horizontal, data);
    }
    call.apply = apply != 0;
    call.flips[0] = vertical;
    call.flips[1] = horizontal;
    FlipScene(call, FLIP_SCENE_CALL::FINISH);
    return PHOTO_FLIP_DONE;
}
