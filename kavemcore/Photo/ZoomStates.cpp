#include "Photo/ZoomStates.h"

#include "Device/EngineDevice.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "Photo/PHOTO/PhotoDriver.h"
#include "Photo/ZoomSystem.h"
#include "document/PropertySet.h"

namespace {

// The camera of the current photo device with a reference, or null.
PHOTO_CAMERA* ZoomStatesCamera()
{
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
