/*
 * Copies the current zoom's optics into the engine's geometry and carries the change on to the
 * photo frames and scene panels. AdjustZoomFlips and the installed hook both lead to
 * RefreshCameraGeometry, which visits the panels through UpdateScenePanelCamera.
 * ResetHolderCameraBasis sets the holder plane first, since ComputeHolderFrames reads it back.
 * Panels whose photo has its own camera are passed over in the visit and handled by
 * RebaseSceneOnPhotoCamera.
 */
#include "Photo/CameraRefresh.h"

#include "Device/CameraGeometry.h"
#include "Device/StationPose.h"
#include "Device/StationState.h"
#include "Device/StationTables.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/SceneBasis.h"
#include "Photo/ScenePanels.h"
#include "Photo/ScenePhotoCommands.h"
#include "Photo/ZoomSystem.h"
#include "devoru/Devoru.h"
#include "document/FullBasis.h"
#include "glue_vc/Numbers.h"
#include "mainlib/Events.h"
#include "mainlib/MainLoop.h"
#include "mainlib/StationSettings.h"
#include "mainlib/StationState.h"

#include <algorithm>
#include <cmath>

namespace {

// Below it a camera pixel size gives no frame.
constexpr double kSmallestPixelSize = 1e-9;

// The current holder while the holder-control flag (value 63) is set.
HOLDER_ENTRY* ControlledHolder(ZOOM_SYSTEM* system)
{
    if (!system)
        return nullptr;
    int control = 0;
    // getValue answers 0 on success, so a failed read counts as no holder control.
    if (system->getValue(ZOOM_VALUE_HOLDER_CONTROL, PROPERTY_INT, &control) != 0 || !control)
        return nullptr;
    return system->currentHolder();
}

// The frame coordinate of stage height z.
struct HOLDER_FRAME_SCALE {
    CONFORM stageToCamera;
    double ratio;
    // Camera z 0 falls on 0.5; where ratio times camera z is 0.2 the result is (1 - 0.2) / 2 =
    // 0.4.
    double at(double z) const { return (1 - ratio * stageToCamera(DEVORU(0, 0, z)).z) * 0.5; }
};

}  // namespace

int UpdateScenePanelCamera(OBJECT* object, void*)
{
    SCENE_PANEL* panel = AsScenePanel(object);
    if (!panel)
        return 0;
    OBJECT* photo = panel->getPicture();
    BASIS* basis = panel->getBasis();
    // A panel without a photo still follows the camera.
    if (!basis || (photo && FindLinkedFullBasis(photo)))
        return 0;
    BASIS cameraToStage;
    GetCameraToStageTransform(cameraToStage);
    *basis = BASIS(~static_cast<const CONFORM&>(cameraToStage), 0);
    panel->refresh();
    return 0;
}

int RefreshCameraGeometry()
{
    ZOOM_ENTRY* zoom = GetCurrentZoomEntry();
    if (!zoom)
        return 0;
    SetZoomFactor(zoom->magnification * 0.01);
    ENGINE_CAMERA_GEOMETRY& geometry = GetEngineCameraGeometry();
    geometry.cameraBase = zoom->cameraBase;
    geometry.opticalBase = zoom->opticalBase;
    geometry.centreX = RoundNearest(zoom->centreX);
    geometry.centreY = RoundNearest(zoom->centreY);
    // Without a photo device the shift keeps its earlier value. The flips join the offset before
    // the conversion, so both are scaled alike.
    if (PhotoDevice* device = GetPhotoDevice()) {
        int x = 0, y = 0;
        device->getOffset(x, y);
        double fx = 0, fy = 0;
        device->toDriverUnits(fx, fy, x + zoom->flipX, y + zoom->flipY);
        geometry.shiftX = -fx;
        geometry.shiftY = -fy;
    }
    geometry.level = zoom->level;
    geometry.preview = zoom->preview;
    if (COUNTED_CALLBACK_LIST* system = AcquireZoomSystem()) {
        const int reset = 0;
        system->setValue(85, PROPERTY_INT, &reset);
        system->release();
    }
    RaiseEvent(CAMERA_EVENT_GEOMETRY, nullptr);
    if (ForEachScenePanel(&UpdateScenePanelCamera, nullptr) == 0)
        return 0;
    RaiseEvent(SCENE_EVENT_BASIS_MOVED, nullptr);
    PostCall(nullptr, nullptr, nullptr);
    return 1;
}

bool AdjustZoomFlips(bool setVertical, double vertical, bool setHorizontal, double horizontal, bool roundOld,
                     bool relative)
{
    COUNTED_CALLBACK_LIST* system = AcquireZoomSystem();
    if (!system)
        return false;
    const int ids[2] = {3, 4};
    const bool set[2] = {setVertical, setHorizontal};
    const double deltas[2] = {vertical, horizontal};
    double values[2] = {0, 0};
    bool ok = true;
    // Both old values are read before either is written, so a failed read leaves both flips
    // untouched.
    for (int i = 0; i < 2 && ok; ++i)
        if (set[i])
            ok = system->getValue(ids[i], PROPERTY_DOUBLE, &values[i]) == 0;
    for (int i = 0; i < 2 && ok; ++i) {
        if (!set[i])
            continue;
        // With old value 2.6 and delta 1.5, relative gives 4.1, or 3 + 1.5 = 4.5 with roundOld;
        // without relative the result is 1.5 and the old value drops out.
        const double base = roundOld ? RoundNearest(values[i]) : values[i];
        const double value = relative ? base + deltas[i] : deltas[i];
        ok = system->setValue(ids[i], PROPERTY_DOUBLE, &value) == 0;
    }
    // The refresh acquires the zoom system again for itself. With neither flip asked for, ok stays
    // true and the refresh still runs.
    system->release();
    if (ok)
        RefreshCameraGeometry();
    return ok;
}

// With neither a controlled holder nor a current zoom the old plane stays, yet the event and the
// frame update still follow.
void ResetHolderCameraBasis()
{
    ZOOM_SYSTEM* system = GetZoomSystem();
    if (HOLDER_ENTRY* holder = ControlledHolder(system)) {
        const double plane[4] = {holder->plane[0], holder->plane[1], holder->plane[2],
                                 holder->planeDistance + holder->automaticDistance};
        SetHolderPlane(plane);
    } else if (ZOOM_ENTRY* zoom = GetCurrentZoomEntry()) {
        const double plane[4] = {zoom->plane[0], zoom->plane[1], zoom->plane[2], zoom->plane[3] + zoom->planeAuto};
        SetHolderPlane(plane);
    }
    RaiseEvent(CAMERA_EVENT_GEOMETRY, nullptr);
    ComputeHolderFrames();
}

int ComputeHolderFrames()
{
    HOLDER_ENTRY* holder = ControlledHolder(GetZoomSystem());
    PhotoFrameSettingsRef settings;
    PhotoFrameNotifier notifier(1);
    if (!settings.attach() || !notifier.attach())
        return 0;
    // The size test below is a negated >=, so a NaN is turned away as well.
    double pixel = 0;
    HOLDER_FRAME_SCALE y;
    GetCameraPixelSize(&pixel, &y.ratio);
    // A pixel size of 0 would put every frame at infinity.
    if (!(pixel >= kSmallestPixelSize))
        return 0;
    BASIS cameraToStage;
    GetCameraToStageTransform(cameraToStage);
    y.stageToCamera = ~static_cast<const CONFORM&>(cameraToStage);

    PLANE plane;
    GetHolderPlane(&plane);
    // Solves normal.z * z + d = 0 on the stage axis: normal.z 1 and d -5 give 5. A plane nearly
    // parallel to the axis would divide by almost 0, so height 0 is taken.
    const double z0 = std::fabs(plane.normal.z) <= 1e-6 ? 0.0 : -plane.d / plane.normal.z;
    const double y0 = y.at(z0);
    int dashedLine = 5;
    if (holder)
        dashedLine = holder->dashedLine;
    else if (ZOOM_ENTRY* zoom = GetCurrentZoomEntry())
        dashedLine = zoom->dashedLine;
    const double d = dashedLine / (2 * pixel);

    // Frame 3 is set before the holder test, so it follows the plane without a holder too.
    const PHOTO_FRAME frame3 = settings.getFrame3();
    notifier.setFrame3(frame3.left, frame3.top, frame3.right, y0 - d);

    int width = 0, height = 0;
    settings.getCaptureSize(&width, &height);
    // A quarter of the height over the pixel size, to each side of 0.5: height 1000 and pixel 1000
    // give h 0.25, so lo is 0.252 and hi 0.748.
    const double h = height / (4 * pixel);
    const double lo = 0.5 - h + 0.002;
    const double hi = 0.5 + h - 0.002;
    if (!holder)
        return 1;
    const double y1 = y.at(holder->level - holder->height);
    const double y2 = y.at(holder->level + holder->height);
    const PHOTO_FRAME frame1 = settings.getFrame1();
    // Both holder ends enter the minimum and the maximum because either may have the smaller frame
    // coordinate. The old top takes part, so it moves down only when lo forces it; the old bottom
    // is ignored.
    const double top = std::max(lo, std::min({frame1.top, y2, y1, y0 - d}));
    const double bottom = std::min(hi, std::max({y1, y2, y0 + d}));
    notifier.setFrame1(frame1.left, top, frame1.right, bottom);
    return 1;
}

void ZoomRefreshHook()
{
    RefreshCameraGeometry();
}

void InstallZoomRefreshHook()
{
    SetZoomStateUpdate(&ZoomRefreshHook);
}

// A scene without a linked FULL_BASIS keeps its basis but still gets the event, the sync and the
// redraw. The basis is replaced before these, so that they work from the new one.
void RebaseSceneOnPhotoCamera(SCENE_PANEL* scene)
{
    if (!scene)
        return;
    scene->photoCommand(nullptr, PHOTO_KIND_BASIS_CHANGED);
    BASIS* basis = scene->getBasis();
    OBJECT* photo = scene->getPicture();
    if (basis && photo)
        if (const FULL_BASIS* camera = FindLinkedFullBasis(photo))
            *basis = BASIS(~static_cast<const CONFORM&>(camera->placement), 0);
    RaiseEvent(SCENE_EVENT_BASIS_MOVED, scene);
    SyncLinkedScenes(scene);
    scene->refresh();
    PostCall(nullptr, nullptr, nullptr);
}
