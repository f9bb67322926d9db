/*
 * Carries zoom and light values from the zoom system to the engine's light outputs and the camera.
 * The zoom system is the shared state: a light mode or zoom is written there first, and
 * ApplyZoomStateSettings then reads it back rather than taking it as an argument. A zoom change
 * reaches that function either as the completion of a state table or through ApplyZoomToCamera.
 * SaveLightState and RestoreLightState form a pair around work that disturbs the lights.
 * References to the zoom system and the camera are taken for a short time and released by the
 * function that took them, except the camera reference kept in a LIGHT_STATE.
 */
#include "Photo/ZoomStates.h"

#include "Device/EngineDevice.h"
#include "Device/MotorAlignment.h"
#include "Device/StationOutputs.h"
#include "Device/StationTables.h"
#include "Photo/CameraRefresh.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "Photo/PHOTO/PhotoDriver.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/ZoomSystem.h"
#include "document/PropertySet.h"

#include <cstdio>

namespace {

// The camera of the current photo device with a reference, or null.
PHOTO_CAMERA* ZoomStatesCamera()
{
    // A device whose driver has faulted counts as no camera, so callers skip their camera work. A
    // non-null result must be released once by whoever receives it.
    PhotoDevice* device = GetPhotoDevice();
    return device && !device->driverFaulted() ? device->getDriver() : nullptr;
}

}  // namespace

void ApplyZoomStateSettings()
{
    COUNTED_CALLBACK_LIST* zoom = AcquireZoomSystem();
    if (!zoom)
        return;
    int mode = 3;
    // Set again after a refused read, so the result does not depend on what the call left in the
    // variable. Mode 3 leaves the light outputs untouched below.
    if (zoom->getValue(ZOOM_VALUE_LIGHT_MODE, PROPERTY_INT, &mode) != 0)
        mode = 3;
    if (mode >= 0 && mode <= 2) {
        // Rear, dark, front: their flag and level ids and outputs.
        static const int kLights[3][3] = {{151, 156, 1}, {153, 158, 3}, {152, 157, 2}};
        ENGINE_ITEM items[3];
        for (int i = 0; i < 3; ++i) {
            int on = 0;
            double level = 1.0;
            if (zoom->getValue(kLights[i][0], PROPERTY_INT, &on) != 0)
                on = 0;
            if (zoom->getValue(kLights[i][1], PROPERTY_DOUBLE, &level) != 0)
                level = 1.0;
            // The on state and the level share one number: level 40 is sent as 296 when on and as
            // 40 when off. Levels must stay below 256, or an off light would read as on.
            items[i] = {kLights[i][2], on ? level + 256 : level};
        }
        EngineSetValueSync(items, 3);
    }
    if (PHOTO_CAMERA* camera = ZoomStatesCamera()) {
        if (mode < 0 || mode > 2) {
            double v = 0;
            if (camera->getValue(ZOOM_CAMERA_DEFAULT_BRIGHTNESS, CAMERA_VALUE_DOUBLE, &v) == 0)
                camera->setValue(ZOOM_CAMERA_BRIGHTNESS, CAMERA_VALUE_DOUBLE, &v);
            if (camera->getValue(ZOOM_CAMERA_DEFAULT_CONTRAST, CAMERA_VALUE_DOUBLE, &v) == 0)
                camera->setValue(ZOOM_CAMERA_CONTRAST, CAMERA_VALUE_DOUBLE, &v);
        } else {
            static const struct {
                int id;
                uint32_t camera;
            } kCameraValues[3] = {{154, ZOOM_CAMERA_BRIGHTNESS}, {155, ZOOM_CAMERA_CONTRAST}, {159, ZOOM_CAMERA_GAIN}};
            // A value the zoom system refuses is skipped, so the camera keeps what it had. The
            // shutter is handled after the loop because it is an int.
            for (const auto& c : kCameraValues) {
                double v = 0;
                if (zoom->getValue(c.id, PROPERTY_DOUBLE, &v) == 0)
                    camera->setValue(c.camera, CAMERA_VALUE_DOUBLE, &v);
            }
            int shutter = 0;
            if (zoom->getValue(160, PROPERTY_INT, &shutter) == 0)
                camera->setValue(ZOOM_CAMERA_SHUTTER, CAMERA_VALUE_INT, &shutter);
        }
        camera->release();
    }
    zoom->release();
}

void RunZoomStateTables(int zoom, int on)
{
    const char* suffix = on ? "On" : "Off";
    char name[64];
    std::snprintf(name, sizeof name, "_ZoomState%s", suffix);
    EngineRunStateEx(name, 0, nullptr, nullptr, nullptr, nullptr);
    // For zoom 2 with on set, "_ZoomStateOn" runs first and "_ZoomStateOn2" second.
    std::snprintf(name, sizeof name, "_ZoomState%s%i", suffix, zoom);
    // The lambda captures nothing, so it applies the light values that are current when it runs,
    // not those at the time of this call.
    EngineRunStateEx(name, 0, nullptr, nullptr, [](void*) { ApplyZoomStateSettings(); }, nullptr);
    // The camera position follows the new zoom once its values are in.
    RunMotorTargets(nullptr, 0, nullptr, nullptr);
    if (COUNTED_CALLBACK_LIST* system = AcquireZoomSystem()) {
        const int no = 0;
        // Done whatever the value of on, so an "Off" run also makes this zoom the current one.
        system->setValue(ZOOM_VALUE_ZOOM, PROPERTY_INT, &zoom);
        system->setValue(19, PROPERTY_INT, &no);
        system->release();
    }
    if (ENGINE_SYSTEM* engine = GetEngineSystem())
        engine->setValue(ENGINE_VALUE_ZOOM, zoom);
}

void ResetZoomLightSettings()
{
    // Used for a default the camera does not answer, and for both when there is no camera.
    double brightness = 128.0, contrast = 128.0;
    if (PHOTO_CAMERA* camera = ZoomStatesCamera()) {
        double v = 0;
        if (camera->getValue(ZOOM_CAMERA_DEFAULT_BRIGHTNESS, CAMERA_VALUE_DOUBLE, &v) == 0)
            brightness = v;
        if (camera->getValue(ZOOM_CAMERA_DEFAULT_CONTRAST, CAMERA_VALUE_DOUBLE, &v) == 0)
            contrast = v;
        camera->release();
    }
    STATION_TABLES& tables = GetStationTables();
    // Only the table entries change here; neither the outputs nor the camera is written. The index
    // counts from 0 and the table names from 1, so entry 0 takes its values from "_ZoomStateOff1".
    for (size_t n = 0; n < tables.zooms.size(); ++n) {
        ZOOM_ENTRY& z = *tables.zooms[n];
        char name[64];
        std::snprintf(name, sizeof name, "_ZoomStateOff%i", static_cast<int>(n) + 1);
        // Rear, front, dark: their levels and the first bit of their on flags.
        double* levels[3] = {z.rearLevel, z.frontLevel, z.darkLevel};
        for (int light = 0; light < 3; ++light) {
            ENGINE_ITEM item = {light + 1, 0};
            double level = 50.0;
            bool lit = false;
            if (EngineStateTableValues(name, nullptr, 0, &item, 1)) {
                // Undoes the on encoding: 306 gives lit with level 50, while 40 gives unlit with
                // level 40.
                lit = item.position >= 256;
                level = lit ? item.position - 256 : item.position;
            }
            // Each light owns three neighbouring bits, set or cleared together while the rest of
            // lightFlags is kept. For light 1 the mask is 7 << 3 = 56, bits 3 to 5.
            const uint32_t bits = 7u << (3 * light);
            z.lightFlags = lit ? z.lightFlags | bits : z.lightFlags & ~bits;
            for (int mode = 0; mode < 3; ++mode)
                levels[light][mode] = level;
        }
        for (int mode = 0; mode < 3; ++mode) {
            z.brightness[mode] = brightness;
            z.contrast[mode] = contrast;
            z.gain[mode] = 24.241;
        }
        z.shutter[0] = -6;
    }
}

void SyncCameraMode()
{
    ZOOM_ENTRY* zoom = GetCurrentZoomEntry();
    if (!zoom)
        return;
    int state = ZOOM_CAMERA_SYNC_UNKNOWN;
    if (PHOTO_CAMERA* camera = ZoomStatesCamera()) {
        int mode = zoom->cameraMode;
        camera->setValue(ZOOM_CAMERA_SYNC_MODE, CAMERA_VALUE_INT, &mode);
        int back = -1;
        // Relies on the three known states being consecutive: a read-back of 2 gives 186 + 2 =
        // 188. A refused read or a value out of range leaves the state unknown.
        if (camera->getValue(ZOOM_CAMERA_SYNC_MODE, CAMERA_VALUE_INT, &back) == 0 && back >= 0 && back <= 2)
            state = ZOOM_CAMERA_SYNC_0 + back;
        camera->release();
    }
    COUNTED_CALLBACK_LIST* system = AcquireZoomSystem();
    if (!system)
        return;
    int held = 0;
    // Only a repeated unknown state is held back. A known state is written each time, even when
    // unchanged, and so is an unknown one if value 185 cannot be read.
    const bool unknownAgain = state == ZOOM_CAMERA_SYNC_UNKNOWN &&
                              system->getValue(185, PROPERTY_INT, &held) == 0 && held == ZOOM_CAMERA_SYNC_UNKNOWN;
    if (!unknownAgain)
        system->setValue(185, PROPERTY_INT, &state);
    system->release();
}

void ApplyZoomToCamera()
{
    SyncCameraMode();
    PhotoFrameNotifier notifier(1);
    if (notifier.attach()) {
        if (PHOTO_CAMERA* camera = ZoomStatesCamera()) {
            int width = 0, height = 0;
            // Both reads must succeed, so a width is never passed on with a height that was not
            // read.
            if (camera->getValue(ZOOM_CAMERA_WIDTH, CAMERA_VALUE_INT, &width) == 0 &&
                camera->getValue(ZOOM_CAMERA_HEIGHT, CAMERA_VALUE_INT, &height) == 0)
                notifier.setCaptureSize(width, height);
            camera->release();
        }
        if (ZOOM_ENTRY* zoom = GetCurrentZoomEntry())
            if (zoom->flags & (1u << 8))
                notifier.setFrame1(zoom->greenCamera[0], zoom->greenCamera[1], zoom->greenCamera[2],
                                   zoom->greenCamera[3]);
    }
    // Reached even when the notifier does not attach; only the capture size and the frame depend
    // on that.
    RefreshCameraGeometry();
    ApplyZoomStateSettings();
}

void SelectZoomForScanMode()
{
    COUNTED_CALLBACK_LIST* system = AcquireZoomSystem();
    if (!system)
        return;
    int separate = 0, id = 0, zoom = 0;
    // The order matters, because value 200 yields the id used in the last read: if it reads 12,
    // the zoom is taken from value 12.
    const bool ok = system->getValue(190, PROPERTY_INT, &separate) == 0 && separate &&
                    system->getValue(200, PROPERTY_INT, &id) == 0 && system->getValue(id, PROPERTY_INT, &zoom) == 0;
    if (ok) {
        const int no = 0;
        system->setValue(ZOOM_VALUE_ZOOM, PROPERTY_INT, &zoom);
        system->setValue(19, PROPERTY_INT, &no);
        // The engine tells its listeners of the change itself.
        if (ENGINE_SYSTEM* engine = GetEngineSystem())
            engine->setValue(ENGINE_VALUE_ZOOM, zoom);
    }
    // Released before ApplyZoomToCamera, which acquires the zoom system for itself.
    system->release();
    if (ok)
        ApplyZoomToCamera();
}

bool IsHolderOffsetDebug()
{
    COUNTED_CALLBACK_LIST* system = AcquireZoomSystem();
    if (!system)
        return false;
    int v = 0;
    const bool on = system->getValue(143, PROPERTY_INT, &v) == 0 && v != 0;
    system->release();
    return on;
}

// The read flags tell which outputs and camera values hold something real; the others are only
// initial zeros. The driver reference is owned by the state until RestoreLightState releases it,
// so each saved state needs exactly one restore.
struct LIGHT_STATE {
    int mode = 3;
    bool outputRead[3] = {};
    ENGINE_ITEM outputs[3] = {{1, 0}, {3, 0}, {2, 0}};
    bool cameraRead[4] = {};
    double camera[4] = {};
    PHOTO_CAMERA* driver = nullptr;
};

namespace {

// Brightness, contrast, gain (doubles) and shutter (int) of the camera.
const uint32_t kSavedCameraValues[4] = {ZOOM_CAMERA_BRIGHTNESS, ZOOM_CAMERA_CONTRAST, ZOOM_CAMERA_GAIN,
                                        ZOOM_CAMERA_SHUTTER};

// Works in both directions: value is the source when write is set and the destination otherwise.
// The shutter passes through an int, so -6 is kept as -6.0 and written back as -6.
bool SavedCameraValue(PHOTO_CAMERA* camera, int i, double& value, bool write)
{
    if (i == 3) {
        int v = static_cast<int>(value);
        if (write)
            return camera->setValue(kSavedCameraValues[i], CAMERA_VALUE_INT, &v) == 0;
        if (camera->getValue(kSavedCameraValues[i], CAMERA_VALUE_INT, &v) != 0)
            return false;
        value = v;
        return true;
    }
    return write ? camera->setValue(kSavedCameraValues[i], CAMERA_VALUE_DOUBLE, &value) == 0
                 : camera->getValue(kSavedCameraValues[i], CAMERA_VALUE_DOUBLE, &value) == 0;
}

void WriteLightMode(int mode)
{
    if (COUNTED_CALLBACK_LIST* system = AcquireZoomSystem()) {
        system->setValue(ZOOM_VALUE_LIGHT_MODE, PROPERTY_INT, &mode);
        system->release();
    }
}

}  // namespace

LIGHT_STATE* SaveLightState()
{
    auto* state = new LIGHT_STATE;
    if (COUNTED_CALLBACK_LIST* system = AcquireZoomSystem()) {
        if (system->getValue(ZOOM_VALUE_LIGHT_MODE, PROPERTY_INT, &state->mode) != 0)
            state->mode = 3;
        system->release();
    }
    for (int i = 0; i < 3; ++i) {
        int value = 0;
        // The raw output value is kept with its on part included, so a light saved as 296 comes
        // back on at level 40.
        state->outputRead[i] = EngineGetValues(state->outputs[i].motor, &value);
        if (state->outputRead[i])
            state->outputs[i].position = value;
    }
    // The reference is held so that saved camera values go back to the same driver, even if the
    // current photo device has changed by then.
    state->driver = ZoomStatesCamera();
    if (state->driver)
        for (int i = 0; i < 4; ++i)
            state->cameraRead[i] = SavedCameraValue(state->driver, i, state->camera[i], false);
    return state;
}

void RestoreLightState(LIGHT_STATE* state, int force)
{
    if (!state)
        return;
    // In these modes ApplyZoomStateSettings would not set the outputs and would load the camera's
    // defaults, so the saved values are written back directly. Entries that were not read are
    // skipped, as their zeros would overwrite real settings.
    if (state->mode < 0 || state->mode > 2) {
        WriteLightMode(state->mode);
        for (int i = 0; i < 3; ++i)
            if (state->outputRead[i])
                EngineSetValue(state->outputs[i].motor, static_cast<int>(state->outputs[i].position));
        if (state->driver)
            for (int i = 0; i < 4; ++i)
                if (state->cameraRead[i])
                    SavedCameraValue(state->driver, i, state->camera[i], true);
    } else if (state->mode != 0 || force) {
        // The mode must be written first, because ApplyZoomStateSettings reads it from the zoom
        // system. With mode 0 and no force neither branch runs, and only the cleanup below takes
        // place.
        WriteLightMode(state->mode);
        ApplyZoomStateSettings();
    }
    if (state->driver)
        state->driver->release();
    delete state;
}
