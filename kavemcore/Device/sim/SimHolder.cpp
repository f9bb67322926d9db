// The simulated camera photographs a stone
// placed on the holder: an ellipsoid (semi-axes a, b across the axis, c
// along it, its centre ox, oy off the axis) dark on a bright background,
// as the holder motor's angle (motor 1 of the engine device) turns it; "Drift=" lets it slip across by that many
// pixels per photo. A scene key shows a scene of SimScene.cpp instead.
#include "Device/sim/SimHolder.h"

#include "Device/DriversFile.h"
#include "Photo/PHOTO/PhotoDriver.h"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The camera's parameters: zoom code 0 (factor 1); every value it is
// given is taken.
class SimHolderCameraValues : public PHOTO_CAMERA {
public:
    int addRef() override { return 1; }
    int release() override { return 1; }
    int getValue(uint32_t id, int type, void* buffer) override
    {
        if (id == CAMERA_ZOOM && type == CAMERA_VALUE_INT && buffer) {
            *static_cast<int*>(buffer) = 0;
            return 0;
        }
        return 1;
    }
    int setValue(uint32_t, int, const void*) override { return 0; }
};

class SimHolderCameraDriver : public PHOTO_DRIVER {
public:
    void release() override {}
    PHOTO_CAMERA* getCamera() override { return &values_; }
    int frameSize(int size) override
    {
        frame_ = size > 0 ? size : 512;
        return frame_;
    }
    int capture(unsigned char* pixels, int imageWidth, int imageHeight, int x, int y, int width, int height,
                int originX, int originY, int bitsPerPixel) override
    {
        if (failing_ || !pixels || bitsPerPixel != 8 || x < 0 || y < 0 || width < 0 || height < 0 ||
            x + width > imageWidth || y + height > imageHeight)
            return 0;
        if (scene_.kind != SimScene::NONE) {
            const double motors[5] = {SimEngineMotorPosition(1), SimEngineMotorPosition(2), SimEngineMotorPosition(4),
                                      SimEngineMotorPosition(5), SimEngineMotorPosition(6)};
            return scene_.render(pixels, imageWidth, x, y, width, height, originX, originY, frame_, motors, captures_++)
                ? 1
                : 0;
        }
        const double t = SimEngineHolderAngle() * 3.14159265358979323846 / 180;
        const double k = frame_ / 512.0;
        const double h = k * std::hypot(a_ * std::cos(t), b_ * std::sin(t));
        const double v = k * c_;
        // A slipping stone moves drift pixels across per photo taken.
        const double cx = frame_ / 2.0 + k * (ox_ * std::cos(t) - oy_ * std::sin(t) + drift_ * captures_++);
        const double cy = frame_ / 2.0;
        for (int j = y; j < y + height; ++j) {
            unsigned char* row = pixels + static_cast<size_t>(j) * imageWidth;
            const double fy = (originY + j + 0.5 - cy) / v;
            for (int i = x; i < x + width; ++i) {
                const double fx = (originX + i + 0.5 - cx) / h;
                row[i] = static_cast<unsigned char>(fx * fx + fy * fy <= 1 ? stone_ : background_);
            }
        }
        return 1;
    }
    int captureDirect(unsigned char* pixels, int imageWidth, int imageHeight, int x, int y, int width, int height,
                      int originX, int originY) override
    {
        return capture(pixels, imageWidth, imageHeight, x, y, width, height, originX, originY, 8);
    }

    void configure(HWData_Interface* data)
    {
        double a = 120, b = 80, c = 100, ox = 20, oy = 0;
        if (data && data->get("Stone=", "%f%f%f%f%f", &a, &b, &c, &ox, &oy) >= 3 && a > 0 && b > 0 && c > 0) {
            a_ = a;
            b_ = b;
            c_ = c;
            ox_ = ox;
            oy_ = oy;
        }
        int failing = 0;
        failing_ = data && data->get("Fail=", "%d", &failing) >= 1 && failing != 0;
        double drift = 0;
        drift_ = data && data->get("Drift=", "%f", &drift) >= 1 && std::isfinite(drift) ? drift : 0;
        captures_ = 0;
        // A section without a key gets its default, whatever an earlier one said.
        background_ = 180;
        stone_ = 40;
        int grey = 0;
        if (data && data->get("Background=", "%d", &grey) >= 1 && grey >= 0 && grey <= 255)
            background_ = grey;
        if (data && data->get("StoneGrey=", "%d", &grey) >= 1 && grey >= 0 && grey <= 255)
            stone_ = grey;
        scene_.configure(data);
    }

private:
    SimHolderCameraValues values_;
    SimScene scene_;
    int frame_ = 512;
    double a_ = 120, b_ = 80, c_ = 100, ox_ = 20, oy_ = 0;
    double drift_ = 0;
    int captures_ = 0;
    bool failing_ = false;  // "Fail= 1": every capture fails
    int background_ = 180;
    int stone_ = 40;
};

SimHolderCameraDriver& SimCamera()
{
    static auto* camera = new SimHolderCameraDriver;
    return *camera;
}

}  // namespace

PHOTO_DRIVER* SimHolderCamera(HWData_Interface* data)
{
    SimCamera().configure(data);
    return &SimCamera();
}

extern "C" __attribute__((visibility("default"))) PHOTO_DRIVER* StationCameraOpen(HWData_Interface* data)
{
    return SimHolderCamera(data);
}
