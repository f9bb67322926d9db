// The simulated holder motor (motor 1, the rotation axis) moves to its
// targets in engine-clock time: a move of d degrees ends d / speed engine
// seconds later, which the time scale makes shorter in real time; a
// stalled motor never ends its moves. The camera photographs a stone
// placed on the holder: an ellipsoid (semi-axes a, b across the axis, c
// along it, its centre ox, oy off the axis) dark on a bright background,
// as the motor's angle turns it; "Drift=" lets it slip across by that many
// pixels per photo.
#include "Device/sim/SimHolder.h"

#include "Device/DriversFile.h"
#include "Device/EngineMotors.h"
#include "Photo/PHOTO/PhotoDriver.h"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using SimClock = std::chrono::steady_clock;

class SimHolderMotor : public ENGINE_MOTORS {
public:
    bool getPositions(double* positions, int count) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        positions[0] = positionNow();
        for (int i = 1; i < count; ++i)
            positions[i] = 0;
        return true;
    }

    bool move(const MotorTarget* targets, int count, MOTOR_MOVE_DONE done, void* data) override
    {
        const MotorTarget* target = nullptr;
        for (int i = 0; i < count; ++i)
            if (targets[i].motor == 1)
                target = &targets[i];
        if (!target)
            return false;
        std::lock_guard<std::mutex> lock(mutex_);
        start_ = positionNow();
        target_ = target->position;
        startTime_ = SimClock::now();
        const double seconds = std::fabs(target_ - start_) / speed_ / scale_;
        endTime_ = startTime_ + std::chrono::duration_cast<SimClock::duration>(std::chrono::duration<double>(seconds));
        // A move started before this one ends now, where it stands.
        if (done_ && !stalled_)
            pendingEnds_.push_back({done_, doneData_});
        done_ = done;
        doneData_ = data;
        if (!worker_) {
            worker_ = true;
            std::thread(&SimHolderMotor::run, this).detach();
        }
        wake_.notify_all();
        return true;
    }

    double timeScale() override { return scale_; }

    void configure(double scale, double speed, bool stalled)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        scale_ = scale > 0 ? scale : 1;
        speed_ = speed > 0 ? speed : 90;
        // A move of the stalled motor never ends, also once it runs again.
        if (stalled_ || stalled)
            done_ = nullptr;
        stalled_ = stalled;
    }

private:
    struct End {
        MOTOR_MOVE_DONE done;
        void* data;
    };

    // Under the lock.
    double positionNow() const
    {
        if (stalled_)
            return start_;
        const auto now = SimClock::now();
        if (now >= endTime_)
            return target_;
        const double total = std::chrono::duration<double>(endTime_ - startTime_).count();
        const double part = std::chrono::duration<double>(now - startTime_).count();
        return total > 0 ? start_ + (target_ - start_) * part / total : target_;
    }

    // The motor's own thread: ends moves when their time has come.
    void run()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            while (!pendingEnds_.empty()) {
                End e = pendingEnds_.front();
                pendingEnds_.erase(pendingEnds_.begin());
                lock.unlock();
                e.done(e.data);
                lock.lock();
            }
            if (!done_ || stalled_) {
                wake_.wait(lock);
                continue;
            }
            if (SimClock::now() < endTime_) {
                wake_.wait_until(lock, endTime_);
                continue;
            }
            End e{done_, doneData_};
            done_ = nullptr;
            start_ = target_;
            lock.unlock();
            e.done(e.data);
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    double start_ = 0;
    double target_ = 0;
    SimClock::time_point startTime_{};
    SimClock::time_point endTime_{};
    double scale_ = 1;
    double speed_ = 90;
    bool stalled_ = false;
    bool worker_ = false;
    MOTOR_MOVE_DONE done_ = nullptr;
    void* doneData_ = nullptr;
    std::vector<End> pendingEnds_;
};

// Never freed: the motor's thread may wait on it until the process ends.
SimHolderMotor& SimMotor()
{
    static auto* motor = new SimHolderMotor;
    return *motor;
}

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
        if (failing_ || !pixels || bitsPerPixel != 8 || x < 0 || y < 0 || width < 0 || height < 0 || x + width > imageWidth ||
            y + height > imageHeight)
            return 0;
        double angle[1] = {0};
        SimMotor().getPositions(angle, 1);
        const double t = angle[0] * 3.14159265358979323846 / 180;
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
        int grey = 0;
        if (data && data->get("Background=", "%d", &grey) >= 1 && grey >= 0 && grey <= 255)
            background_ = grey;
        if (data && data->get("StoneGrey=", "%d", &grey) >= 1 && grey >= 0 && grey <= 255)
            stone_ = grey;
    }

private:
    SimHolderCameraValues values_;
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

ENGINE_MOTORS* SimHolderMotors(HWData_Interface* data)
{
    double scale = 1, speed = 90;
    int stall = 0;
    if (data) {
        data->get("TimeScale=", "%f", &scale);
        data->get("Speed=", "%f", &speed);
        data->get("Stall=", "%d", &stall);
    }
    SimMotor().configure(scale, speed, stall != 0);
    return &SimMotor();
}

PHOTO_DRIVER* SimHolderCamera(HWData_Interface* data)
{
    SimCamera().configure(data);
    return &SimCamera();
}

extern "C" __attribute__((visibility("default"))) PHOTO_DRIVER* StationCameraOpen(HWData_Interface* data)
{
    return SimHolderCamera(data);
}
