#include "Joystick.h"
#include "InputQueue.h"
#include "ScreenDevice.h"
#include "Sdl.h"
#include "Trace.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

constexpr int kRange = 10000;
constexpr int kDeadZone = 1000;
constexpr auto kPollPeriod = std::chrono::milliseconds(100);

// The device's whole state: six axes, two sliders, four hats (hundredths of
// degrees clockwise from up; 0xFFFFFFFF centred) and 32 buttons (0x80
// pressed).
struct DeviceState {
    int32_t axes[8];
    uint32_t hats[4];
    uint8_t buttons[32];

    bool operator==(const DeviceState& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};
static_assert(sizeof(DeviceState) == 80);

DeviceState Zero()
{
    DeviceState s;
    std::memset(&s, 0, sizeof s);
    return s;
}

uint32_t HatAngle(Uint8 hat)
{
    switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return 0xFFFFFFFFu;
    }
}

bool ScreenActive()
{
    return GetScreenDevice()->IsActive() != 0;
}

class SdlJoystick final : public Joystick {
public:
    ~SdlJoystick() override { stopThread(); }

    int Ready() override;
    void SetToggleButton(int index) override;
    void Enable(int flag) override;
    int GetAxisRange() override { return kRange; }
    void AttachNotification(Notification* notification) override;
    int Poll() override;
    void GetState(JoystickState* state) override;

    void setUp();
    void reset();

private:
    bool readLocked(DeviceState& state);
    bool configureLocked();
    bool shouldPollLocked() const;
    void startThreadLocked();
    void stopThread();
    void threadMain();

    std::mutex mutex_;
    std::condition_variable wake_;
    SDL_Joystick* device_ = nullptr;
    bool configured_ = false;
    bool enabled_ = false;
    int toggle_ = -1;
    Notification* notification_ = nullptr;
    DeviceState last_ = Zero();        // as the main loop's poll last saw it
    DeviceState threadLast_ = Zero();  // as the poll thread last saw it
    bool stop_ = false;
    std::thread thread_;
};

SdlJoystick& Default()
{
    // Destroyed at exit, which stops its thread; it only reaches objects
    // that are never destroyed.
    static SdlJoystick joystick;
    return joystick;
}

bool SdlJoystick::readLocked(DeviceState& state)
{
    if (!device_)
        return false;
    SDL_JoystickUpdate();
    if (!SDL_JoystickGetAttached(device_))
        return false;
    state = Zero();
    const int axes = std::min(SDL_JoystickNumAxes(device_), 8);
    for (int i = 0; i < axes; ++i) {
        const int v = SDL_JoystickGetAxis(device_, i);
        // x, y and z have the range and dead zone; the others read as they are.
        state.axes[i] = i < 3 ? ScaleAxis(v) : v;
    }
    const int hats = std::min(SDL_JoystickNumHats(device_), 4);
    for (int i = 0; i < 4; ++i)
        state.hats[i] = i < hats ? HatAngle(SDL_JoystickGetHat(device_, i)) : 0xFFFFFFFFu;
    const int buttons = std::min(SDL_JoystickNumButtons(device_), 32);
    for (int i = 0; i < buttons; ++i)
        state.buttons[i] = SDL_JoystickGetButton(device_, i) ? 0x80 : 0;
    return true;
}

bool SdlJoystick::configureLocked()
{
    if (!device_) {
        Trace("Cannot configure joystick: no joysticks found.\n");
        return false;
    }
    Trace(notification_ ? "Attaching an event for joystick: OK\n" : "Attaching an event for joystick: NO EVENT\n");
    configured_ = true;
    startThreadLocked();
    return true;
}

bool SdlJoystick::shouldPollLocked() const
{
    return (enabled_ || toggle_ >= 0) && configured_ && notification_ && ScreenActive();
}

void SdlJoystick::startThreadLocked()
{
    if (thread_.joinable() || !device_ || !notification_)
        return;
    stop_ = false;
    thread_ = std::thread(&SdlJoystick::threadMain, this);
}

void SdlJoystick::stopThread()
{
    std::thread thread;
    {
        std::lock_guard<std::mutex> hold(mutex_);
        stop_ = true;
        thread.swap(thread_);
    }
    wake_.notify_all();
    if (thread.joinable())
        thread.join();
}

void SdlJoystick::threadMain()
{
    std::unique_lock<std::mutex> hold(mutex_);
    while (!stop_) {
        if (shouldPollLocked()) {
            DeviceState now;
            if (readLocked(now) && !(now == threadLast_)) {
                threadLast_ = now;
                notification_->SetEvent();
            }
        }
        wake_.wait_for(hold, kPollPeriod, [this] { return stop_; });
    }
}

void SdlJoystick::setUp()
{
    std::lock_guard<std::mutex> hold(mutex_);
    if (device_)
        return;
    if (!InitSdl(SDL_INIT_JOYSTICK)) {
        Trace("No DirectInput for today.\n");
        return;
    }
    // The joystick is read here, never through SDL's event queue.
    SDL_JoystickEventState(SDL_IGNORE);
    Trace("DirectInput initialized successfully.\n");
    const int count = SDL_NumJoysticks();
    if (count < 0) {
        Trace("Cannot enumerate joysticks\n");
        return;
    }
    for (int i = 0; i < count; ++i) {
        SDL_Joystick* j = SDL_JoystickOpen(i);
        if (!j) {
            Trace("IDirectInput::CreateDevice FAILED\n");
            continue;
        }
        Trace("CreateDevice (joystick): OK\n");
        if (device_)
            SDL_JoystickClose(device_);
        device_ = j;
    }
    configureLocked();
}

void SdlJoystick::reset()
{
    stopThread();
    std::lock_guard<std::mutex> hold(mutex_);
    if (device_ && SDL_WasInit(SDL_INIT_JOYSTICK))
        SDL_JoystickClose(device_);
    device_ = nullptr;
    configured_ = false;
    enabled_ = false;
    toggle_ = -1;
    notification_ = nullptr;
    last_ = threadLast_ = Zero();
    stop_ = false;
}

int SdlJoystick::Ready()
{
    std::lock_guard<std::mutex> hold(mutex_);
    if (!device_)
        return 0;
    return configured_ || configureLocked() ? 1 : 0;
}

void SdlJoystick::SetToggleButton(int index)
{
    std::lock_guard<std::mutex> hold(mutex_);
    toggle_ = index >= 0 && index < 32 ? index : -1;
}

void SdlJoystick::Enable(int flag)
{
    std::lock_guard<std::mutex> hold(mutex_);
    enabled_ = flag != 0;
}

void SdlJoystick::AttachNotification(Notification* notification)
{
    std::lock_guard<std::mutex> hold(mutex_);
    if (notification == notification_)
        return;
    notification_ = notification;
    if (!device_)
        return;
    Trace(notification ? "Attaching an event for joystick: OK\n" : "Attaching an event for joystick: NO EVENT\n");
    if (configured_)
        startThreadLocked();
}

int SdlJoystick::Poll()
{
    std::lock_guard<std::mutex> hold(mutex_);
    if (!shouldPollLocked())
        return 0;
    if (!notification_->GetState())
        return 0;
    notification_->ResetEvent();
    DeviceState now;
    if (!readLocked(now) || now == last_)
        return 0;
    if (toggle_ >= 0 && now.buttons[toggle_] && !last_.buttons[toggle_])
        enabled_ = !enabled_;
    if (enabled_) {
        for (int b = 0; b < 4; ++b)
            if (now.buttons[b] && !last_.buttons[b])
                QueueKeyCode(1025 + b);
        if (now.axes[0] != last_.axes[0] || now.axes[1] != last_.axes[1] || now.axes[2] != last_.axes[2])
            QueueKeyCode(1029);
    }
    last_ = now;
    return 1;
}

void SdlJoystick::GetState(JoystickState* state)
{
    if (!state)
        return;
    *state = JoystickState{};
    std::lock_guard<std::mutex> hold(mutex_);
    if (!device_ || !(configured_ || configureLocked()) || !ScreenActive())
        return;
    DeviceState now;
    if (!readLocked(now)) {
        Trace("Error during GetDeviceState\n");
        return;
    }
    state->x = now.axes[0];
    state->y = now.axes[1];
    state->z = now.axes[2];
    for (int b = 0; b < 4; ++b)
        state->buttons[b] = now.buttons[b];
}

}  // namespace

int ScaleAxis(int v)
{
    int scaled = static_cast<int>(static_cast<long long>(v) * kRange / 32767);
    scaled = std::clamp(scaled, -kRange, kRange);
    const int magnitude = scaled < 0 ? -scaled : scaled;
    if (magnitude <= kDeadZone)
        return 0;
    const int stretched = (magnitude - kDeadZone) * kRange / (kRange - kDeadZone);
    return scaled < 0 ? -stretched : stretched;
}

Joystick::~Joystick() = default;

Joystick* Joystick::GetDefaultJoystick()
{
    return &Default();
}

void SetUpDefaultJoystick()
{
    Default().setUp();
}

void ResetJoystickForTest()
{
    Default().reset();
}
