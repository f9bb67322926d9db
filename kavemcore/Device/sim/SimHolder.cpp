// The simulated camera photographs a stone
// placed on the holder: an ellipsoid (semi-axes a, b across the axis, c
// along it, its centre ox, oy off the axis) dark on a bright background,
// as the holder motor's angle (motor 1 of the engine device) turns it; "Drift=" lets it slip across by that many
// pixels per photo. A scene key shows a scene of SimScene.cpp instead.
// "Lit=1": the grey levels come from lights 1-3 of the engine device and
// the camera's "Brightness=", "Contrast=", "Gain=", "Shutter=" (all dark
// without light); "Exposure= a b" the turbo exposure pair it answers;
// "Trigger=1" a camera triggered by the action it is given.
#include "Device/sim/SimHolder.h"

#include "Device/DriversFile.h"
#include "Photo/PHOTO/PhotoDriver.h"
#include "Photo/ZoomStates.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The camera's parameters: zoom code 0 (factor 1); brightness,
// contrast (0-255), gain (0-100) and shutter (-10..4) within their
// ranges, refused outside; the exposure pair 0x0A100014/15 answered once
// "Exposure=" gave it; the stream flag kept; the trigger setting
// ("Trigger=") and the trigger action. Other values are taken. Listeners
// hear each value taken.
class SimHolderCameraValues : public PHOTO_CAMERA {
public:
    int addRef() override { return 1; }
    int release() override { return 1; }
    int getValue(uint32_t id, int type, void* buffer) override
    {
        if (!buffer)
            return 1;
        std::lock_guard<std::mutex> lock(mutex_);
        if (id == CAMERA_ZOOM && type == CAMERA_VALUE_INT) {
            *static_cast<int*>(buffer) = 0;
            return 0;
        }
        if (id == CAMERA_TRIGGER_ACTION_ID && type == CAMERA_VALUE_RECORD) {
            *static_cast<CAMERA_TRIGGER_ACTION**>(buffer) = action_;
            return 0;
        }
        double value = 0;
        if (const Setting* setting = find(id))
            value = *setting->value;
        else if (id == ZOOM_CAMERA_DEFAULT_BRIGHTNESS || id == ZOOM_CAMERA_DEFAULT_CONTRAST)
            value = 128;
        else if ((id == CAMERA_EXPOSURE_1 || id == CAMERA_EXPOSURE_2) && exposure_[0] >= 0)
            value = exposure_[id == CAMERA_EXPOSURE_1 ? 0 : 1];
        else if (id == CAMERA_STREAM)
            value = stream_;
        else if (id == CAMERA_TRIGGER_MODE)
            value = trigger_;
        else
            return 1;
        if (type == CAMERA_VALUE_INT)
            *static_cast<int*>(buffer) = static_cast<int>(std::lround(value));
        else if (type == CAMERA_VALUE_DOUBLE)
            *static_cast<double*>(buffer) = value;
        else
            return 1;
        return 0;
    }
    int setValue(uint32_t id, int type, const void* buffer) override
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (id == CAMERA_TRIGGER_ACTION_ID) {
                if (type != CAMERA_VALUE_RECORD)
                    return 1;
                action_ = buffer ? *static_cast<CAMERA_TRIGGER_ACTION* const*>(buffer) : nullptr;
            } else {
                double value = 0;
                if (buffer && type == CAMERA_VALUE_INT)
                    value = *static_cast<const int*>(buffer);
                else if (buffer && type == CAMERA_VALUE_DOUBLE)
                    value = *static_cast<const double*>(buffer);
                else if (find(id) || id == CAMERA_STREAM || id == CAMERA_TRIGGER_MODE)
                    return 1;
                if (const Setting* setting = find(id)) {
                    if (!(value >= setting->low && value <= setting->high))
                        return 1;
                    *setting->value = value;
                } else if (id == CAMERA_STREAM) {
                    stream_ = static_cast<int>(std::lround(value));
                } else if (id == CAMERA_TRIGGER_MODE) {
                    trigger_ = static_cast<int>(std::lround(value));
                }
            }
        }
        tell(id);
        return 0;
    }
    void addListener(CAMERA_LISTENER listener, void* argument) override
    {
        std::lock_guard<std::mutex> lock(listenerMutex_);
        if (listener)
            listeners_.push_back({listener, argument});
    }
    void removeListener(CAMERA_LISTENER listener, void* argument) override
    {
        std::lock_guard<std::mutex> lock(listenerMutex_);
        for (size_t i = 0; i < listeners_.size(); ++i)
            if (listeners_[i].listener == listener && listeners_[i].argument == argument) {
                listeners_.erase(listeners_.begin() + static_cast<long>(i));
                return;
            }
    }

    // The section's keys; a bad value reported, its default kept.
    void configure(HWData_Interface* data)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        brightness_ = contrast_ = 128;
        gain_ = 50;
        shutter_ = -6;
        stream_ = 1;
        trigger_ = 0;
        action_ = nullptr;
        exposure_[0] = exposure_[1] = -1;
        double v[2] = {0, 0};
        if (SimReadNumbers(data, "camera", "Exposure=", v, 2, false)) {
            if (v[0] >= 0 && v[1] >= 0) {
                exposure_[0] = v[0];
                exposure_[1] = v[1];
            } else {
                SimReportBad(data, "camera", "Exposure=");
            }
        }
        if (SimReadNumbers(data, "camera", "Trigger=", v, 1, false))
            trigger_ = static_cast<int>(std::lround(v[0]));
        for (const Setting& setting : table_) {
            if (!SimReadNumbers(data, "camera", setting.key, v, 1, false))
                continue;
            if (v[0] >= setting.low && v[0] <= setting.high)
                *setting.value = v[0];
            else
                SimReportBad(data, "camera", setting.key);
        }
    }
    // The exposure now: brightness, contrast, gain, shutter.
    void exposure(double out[4])
    {
        std::lock_guard<std::mutex> lock(mutex_);
        out[0] = brightness_;
        out[1] = contrast_;
        out[2] = gain_;
        out[3] = shutter_;
    }
    CAMERA_TRIGGER_ACTION* action(bool& triggered)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        triggered = trigger_ != 0;
        return action_;
    }

private:
    struct Setting {
        uint32_t id;
        const char* key;
        double low, high;
        double* value;
    };
    struct Listener {
        CAMERA_LISTENER listener;
        void* argument;
    };
    std::vector<Setting> settings()
    {
        return {{ZOOM_CAMERA_BRIGHTNESS, "Brightness=", 0, 255, &brightness_},
                {ZOOM_CAMERA_CONTRAST, "Contrast=", 0, 255, &contrast_},
                {ZOOM_CAMERA_GAIN, "Gain=", 0, 100, &gain_},
                {ZOOM_CAMERA_SHUTTER, "Shutter=", -10, 4, &shutter_}};
    }
    // Under the lock.
    const Setting* find(uint32_t id)
    {
        for (const Setting& setting : table_)
            if (setting.id == id)
                return &setting;
        return nullptr;
    }
    void tell(uint32_t id)
    {
        std::vector<Listener> listeners;
        {
            std::lock_guard<std::mutex> lock(listenerMutex_);
            listeners = listeners_;
        }
        for (const Listener& l : listeners)
            l.listener(l.argument, id, 2);
    }

    std::mutex mutex_;
    double brightness_ = 128, contrast_ = 128, gain_ = 50, shutter_ = -6;
    std::vector<Setting> table_ = settings();
    int stream_ = 1;
    int trigger_ = 0;
    CAMERA_TRIGGER_ACTION* action_ = nullptr;
    double exposure_[2] = {-1, -1};
    std::mutex listenerMutex_;
    std::vector<Listener> listeners_;
};

// One camera for the module's life, set up again by each load of the
// section; a photo of a device freed by that load may still be taken on a
// motor's thread: it takes the setup it started with.
class SimHolderCameraDriver : public PHOTO_DRIVER {
public:
    void release() override {}
    PHOTO_CAMERA* getCamera() override { return &values_; }
    int frameSize(int size) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        frame_ = size > 0 ? size : 512;
        return frame_;
    }
    int capture(unsigned char* pixels, int imageWidth, int imageHeight, int x, int y, int width, int height,
                int originX, int originY, int bitsPerPixel) override
    {
        Setup s;
        int frame = 512;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            s = setup_;
            frame = frame_;
        }
        if (s.failing || !pixels || bitsPerPixel != 8 || x < 0 || y < 0 || width < 0 || height < 0 ||
            x + width > imageWidth || y + height > imageHeight)
            return 0;
        // A triggered photo: the action starts its move, the capture waits
        // for its end.
        bool triggered = false;
        if (CAMERA_TRIGGER_ACTION* action = values_.action(triggered); action && triggered) {
            action->run();
            if (!SimEngineWaitStill())
                return 0;
        }
        int index = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            index = captures_++;
        }
        double background = s.background, stone = s.stone, light = 1;
        if (s.lit)
            lit(background, stone, light);
        if (s.scene.kind != SimScene::NONE) {
            const double motors[5] = {SimEngineMotorPosition(1), SimEngineMotorPosition(2), SimEngineMotorPosition(4),
                                      SimEngineMotorPosition(5), SimEngineMotorPosition(6)};
            SimScene& scene = s.scene;
            scene.background = background;
            scene.stone = stone;
            scene.noise *= light;
            return scene.render(pixels, imageWidth, x, y, width, height, originX, originY, frame, motors, index) ? 1
                                                                                                                : 0;
        }
        const double t = SimEngineHolderAngle() * 3.14159265358979323846 / 180;
        const double k = frame / 512.0;
        const double h = k * std::hypot(s.a * std::cos(t), s.b * std::sin(t));
        const double v = k * s.c;
        // A slipping stone moves drift pixels across per photo taken.
        const double cx = frame / 2.0 + k * (s.ox * std::cos(t) - s.oy * std::sin(t) + s.drift * index);
        const double cy = frame / 2.0;
        for (int j = y; j < y + height; ++j) {
            unsigned char* row = pixels + static_cast<size_t>(j) * imageWidth;
            const double fy = (originY + j + 0.5 - cy) / v;
            for (int i = x; i < x + width; ++i) {
                const double fx = (originX + i + 0.5 - cx) / h;
                row[i] = static_cast<unsigned char>(std::lround(fx * fx + fy * fy <= 1 ? stone : background));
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
        // A section without a key gets its default, whatever an earlier one said.
        Setup s;
        double a = 120, b = 80, c = 100, ox = 20, oy = 0;
        if (data && data->get("Stone=", "%f%f%f%f%f", &a, &b, &c, &ox, &oy) >= 3 && a > 0 && b > 0 && c > 0) {
            s.a = a;
            s.b = b;
            s.c = c;
            s.ox = ox;
            s.oy = oy;
        }
        int failing = 0;
        s.failing = data && data->get("Fail=", "%d", &failing) >= 1 && failing != 0;
        double drift = 0;
        s.drift = data && data->get("Drift=", "%f", &drift) >= 1 && std::isfinite(drift) ? drift : 0;
        int grey = 0;
        if (data && data->get("Background=", "%d", &grey) >= 1 && grey >= 0 && grey <= 255)
            s.background = grey;
        if (data && data->get("StoneGrey=", "%d", &grey) >= 1 && grey >= 0 && grey <= 255)
            s.stone = grey;
        s.scene.configure(data);
        values_.configure(data);
        double lit = 0;
        s.lit = SimReadNumbers(data, "camera", "Lit=", &lit, 1, false) && lit != 0;
        std::lock_guard<std::mutex> lock(mutex_);
        setup_ = s;
        captures_ = 0;
    }

    // The ground and the stone's grey levels under the lights 1-3 (rear,
    // front, dark) with the camera's exposure, and the light on the scene
    // (0 dark to 1). The rear light makes the ground; the stone shows
    // as a silhouette.
    void lit(double& ground, double& silhouette, double& light)
    {
        const double rear = SimEngineLight(1), front = SimEngineLight(2), dark = SimEngineLight(3);
        double e[4];
        values_.exposure(e);
        const double k = (0.5 + e[2] / 100) * std::pow(2.0, (e[3] + 6) / 2);
        light = std::min(1.0, rear + front + dark);
        const double contrast = e[1] / 128, middle = 128 * light, offset = (e[0] - 128) / 2 * light;
        auto tone = [&](double grey) { return std::clamp(middle + (grey - middle) * contrast + offset, 0.0, 255.0); };
        ground = tone((230 * rear + 30 * front + 10 * dark) * k);
        silhouette = tone((10 * rear + 30 * front + 15 * dark) * k);
    }

private:
    // What a load of the section sets.
    struct Setup {
        SimScene scene;
        double a = 120, b = 80, c = 100, ox = 20, oy = 0;
        double drift = 0;
        bool failing = false;  // "Fail= 1": every capture fails
        bool lit = false;      // "Lit= 1": the lights and the exposure make the photo
        double background = 180;
        double stone = 40;
    };

    SimHolderCameraValues values_;
    std::mutex mutex_;  // setup_, frame_, captures_
    Setup setup_;
    int frame_ = 512;
    int captures_ = 0;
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
