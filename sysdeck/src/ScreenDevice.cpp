#include "ScreenDevice.h"
#include "CommandLine.h"
#include "Env.h"
#include "InputQueue.h"
#include "MainWindow.h"
#include "Palette.h"
#include "Trace.h"
#include "sysdeck/Sync.h"

#include <memory>
#include <new>

namespace {

// Error codes of the trace lines that have no SDL message behind them.
constexpr unsigned kNoSurface = 1;
constexpr unsigned kNoMemory = 2;
constexpr unsigned long kSdlFailure = 0xFFFFFFFFul;

}  // namespace

bool DisplayAvailable()
{
    return HaveDisplay() || EnvSet("SDL_VIDEODRIVER");
}

// ---- Null device -------------------------------------------------------------

void NullScreenDevice::SetActive(int)
{
    if (window_)
        window_->Hide();
}

void NullScreenDevice::AttachWindow(MainWindow* window)
{
    window_ = window;
    if (window_)
        window_->Hide();
}

void NullScreenDevice::LockSize(int* width, int* height)
{
    if (width)
        *width = 0;
    if (height)
        *height = 0;
}

// ---- Display device ----------------------------------------------------------

int DisplayScreenDevice::Open(MainWindow* window)
{
    std::lock_guard<std::mutex> hold(mutex_);
    window_ = window;
    if (!DisplayAvailable()) {
        memory_ = true;
        modeWidth_ = kMemoryWidth;
        modeHeight_ = kMemoryHeight;
        clientLeft_ = clientTop_ = 0;
        clientWidth_ = modeWidth_;
        clientHeight_ = modeHeight_;
    } else {
        memory_ = false;
        if (!window || !window->HasDisplayWindow()) {
            const std::string why = window ? window->CreateError() : "no window";
            Trace("Direct Draw Init Failed (%08lx: %s)\n", kSdlFailure, why.c_str());
            return 0;
        }
        window->DisplaySize(&modeWidth_, &modeHeight_);
    }
    Trace("DDC OK\n");
    opened_ = true;
    return 1;
}

void DisplayScreenDevice::Release()
{
    CScreenOutputLock screen;
    screen.Lock();
    std::lock_guard<std::mutex> hold(mutex_);
    std::vector<uint32_t>().swap(buffer_);
    std::vector<uint32_t>().swap(shown_);
    bufferWidth_ = bufferHeight_ = 0;
    haveSurface_ = false;
    opened_ = false;
    desc_.bits = nullptr;
    desc_.secondSurface = nullptr;
    cursor_.forget();
}

void DisplayScreenDevice::SetActive(int active)
{
    active_ = active;
    if (active) {
        redraw_ = 1;
        SignalInputNotification();
    }
}

void DisplayScreenDevice::AttachWindow(MainWindow* window)
{
    const bool full = !HasSwitch("/wnd");
    const bool trueColour = HasSwitch("/truecolor");
    {
        std::lock_guard<std::mutex> hold(mutex_);
        window_ = window;
        fullScreen_ = full;
        bitsPerPixel_ = trueColour ? 32 : 8;
    }
    if (!window)
        return;
    window->SetFullScreenFrame(full);
    int left, top, width, height;
    if (window->ClientRect(&left, &top, &width, &height)) {
        std::lock_guard<std::mutex> hold(mutex_);
        clientLeft_ = left;
        clientTop_ = top;
        clientWidth_ = width;
        clientHeight_ = height;
    }
}

void DisplayScreenDevice::WindowMoved(int left, int top, int right, int bottom)
{
    bool grew;
    {
        std::lock_guard<std::mutex> hold(mutex_);
        if (fullScreen_)
            return;
        const int width = right - left;
        const int height = bottom - top;
        grew = width > clientWidth_ || height > clientHeight_;
        clientLeft_ = left;
        clientTop_ = top;
        clientWidth_ = width;
        clientHeight_ = height;
    }
    if (grew) {
        redraw_ = 1;
        SignalInputNotification();
    }
}

void DisplayScreenDevice::ToggleFullScreen()
{
    CScreenOutputLock screen;
    screen.Lock();
    bool full;
    MainWindow* window;
    {
        std::lock_guard<std::mutex> hold(mutex_);
        fullScreen_ = !fullScreen_;
        full = fullScreen_;
        window = window_;
    }
    Trace("Switching fullscreen mode to %d\n", full ? 1 : 0);
    if (window)
        window->SetFullScreenFrame(full);
    CreateSurfaces();
    RealisePalette();
    int left, top, width, height;
    if (!full && window && window->ClientRect(&left, &top, &width, &height)) {
        std::lock_guard<std::mutex> hold(mutex_);
        clientLeft_ = left;
        clientTop_ = top;
        clientWidth_ = width;
        clientHeight_ = height;
    }
    redraw_ = 1;
    SignalInputNotification();
}

int DisplayScreenDevice::TakeRedrawRequest()
{
    return redraw_.exchange(0);
}

void DisplayScreenDevice::lockSizeLocked(int* width, int* height) const
{
    *width = fullScreen_ ? modeWidth_ : clientWidth_;
    *height = fullScreen_ ? modeHeight_ : clientHeight_;
}

bool DisplayScreenDevice::makeBufferLocked(int width, int height)
{
    if (width < 0)
        width = 0;
    if (height < 0)
        height = 0;
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * (bitsPerPixel_ / 8);
    try {
        std::vector<uint32_t> fresh((bytes + 3) / 4);
        buffer_.swap(fresh);
    } catch (const std::bad_alloc&) {
        std::vector<uint32_t>().swap(buffer_);
        bufferWidth_ = bufferHeight_ = 0;
        return false;
    }
    bufferWidth_ = width;
    bufferHeight_ = height;
    return true;
}

int DisplayScreenDevice::CreateSurfaces()
{
    CScreenOutputLock screen;
    screen.Lock();
    std::lock_guard<std::mutex> hold(mutex_);
    std::vector<uint32_t>().swap(buffer_);
    bufferWidth_ = bufferHeight_ = 0;
    haveSurface_ = false;
    desc_.bits = nullptr;
    cursor_.forget();
    if (!opened_)
        return 0;
    if (!fullScreen_)
        Trace("Entering window mode at %d bits per pixel\n", bitsPerPixel_);
    int width, height;
    lockSizeLocked(&width, &height);
    if (!makeBufferLocked(width, height)) {
        Trace("Cannot create backbuffer: 0x%x (%s)\n", kNoMemory, "out of memory");
        return 0;
    }
    if (fullScreen_)
        Trace("Creating primary surface - OK\n");
    haveSurface_ = true;
    return 1;
}

SurfaceDescription* DisplayScreenDevice::Lock()
{
    if (!active_)
        return nullptr;
    std::lock_guard<std::mutex> hold(mutex_);
    if (!opened_ || !haveSurface_) {
        Trace("Locking error: 0x%x (%s)\n", kNoSurface, "no surface");
        return nullptr;
    }
    if (desc_.bits)
        return &desc_;  // already locked
    int width, height;
    lockSizeLocked(&width, &height);
    // The buffer follows the client area.
    if (width != bufferWidth_ || height != bufferHeight_) {
        cursor_.forget();
        if (!makeBufferLocked(width, height)) {
            Trace("Locking error: 0x%x (%s)\n", kNoMemory, "out of memory");
            return nullptr;
        }
    }
    desc_.bits = buffer_.empty() ? nullptr : reinterpret_cast<unsigned char*>(buffer_.data());
    desc_.width = width;
    desc_.height = height;
    desc_.pitch = width;
    desc_.fullScreen = fullScreen_ ? 1 : 0;
    desc_.bitsPerPixel = bitsPerPixel_;
    desc_.reserved[0] = desc_.reserved[1] = desc_.reserved[2] = 0;
    desc_.secondSurface = nullptr;
    lastWidth_ = width;
    lastHeight_ = height;
    lastPitch_ = width;
    return &desc_;
}

void DisplayScreenDevice::present()
{
    const int width = desc_.width;
    const int height = desc_.height;
    const uint32_t* pixels = buffer_.data();
    if (bitsPerPixel_ == 8) {
        const uint32_t* table = ConversionTable();
        const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
        try {
            shown_.resize(count);
        } catch (const std::bad_alloc&) {
            return;
        }
        const unsigned char* in = desc_.bits;
        for (size_t i = 0; i < count; ++i)
            shown_[i] = table[in[i]];
        pixels = shown_.data();
    }
    window_->Present(pixels, width, height, width);
}

void DisplayScreenDevice::Unlock()
{
    std::lock_guard<std::mutex> hold(mutex_);
    if (!desc_.bits)
        return;
    if (!memory_ && window_)
        present();
    desc_.bits = nullptr;
    desc_.secondSurface = nullptr;
}

int DisplayScreenDevice::SetModeSize(int width, int height)
{
    std::lock_guard<std::mutex> hold(mutex_);
    modeWidth_ = width;
    modeHeight_ = height;
    return 1;
}

int DisplayScreenDevice::GetSize(int* width, int* height, int* pitch)
{
    std::lock_guard<std::mutex> hold(mutex_);
    if (modeWidth_ == 0 && modeHeight_ == 0)
        return 0;
    if (width)
        *width = lastWidth_;
    if (height)
        *height = lastHeight_;
    if (pitch)
        *pitch = lastPitch_;
    return 1;
}

int DisplayScreenDevice::IsFullScreen()
{
    std::lock_guard<std::mutex> hold(mutex_);
    return fullScreen_ ? 1 : 0;
}

int DisplayScreenDevice::RealisePalette()
{
    // Pixels go to the display through the conversion table at unlock;
    // there is no palette of the display's own to realise.
    std::lock_guard<std::mutex> hold(mutex_);
    return opened_ && haveSurface_ ? 1 : 0;
}

int DisplayScreenDevice::IsActive()
{
    return active_ ? 1 : 0;
}

DrawSurface DisplayScreenDevice::surfaceLocked() const
{
    return DrawSurface{desc_.bits, desc_.width, desc_.height, desc_.pitch, desc_.bitsPerPixel};
}

void DisplayScreenDevice::ShowCursor(const unsigned char* image, int hotX, int hotY, int x, int y)
{
    std::lock_guard<std::mutex> hold(mutex_);
    if (!desc_.bits || !image) {
        Trace("Exception caught in cursor_show()\n");
        return;
    }
    cursor_.show(surfaceLocked(), image, hotX, hotY, x, y, ConversionTable());
}

void DisplayScreenDevice::HideCursor()
{
    std::lock_guard<std::mutex> hold(mutex_);
    if (!cursor_.shown())
        return;
    if (!desc_.bits) {
        Trace("Exception caught in cursor_hide()\n");
        return;
    }
    cursor_.hide(surfaceLocked());
}

void DisplayScreenDevice::BoxTransfer(const Gr_box_xfer_param& param)
{
    std::lock_guard<std::mutex> hold(mutex_);
    if (!TransferBox(surfaceLocked(), param, ConversionTable()))
        Trace("Exception caught in gr_box_transfer()\n");
}

void DisplayScreenDevice::FillBox(int x1, int y1, int x2, int y2, unsigned char mode, unsigned char colour)
{
    if (x1 > x2 || y1 > y2 || mode != 0xFF)
        return;
    std::lock_guard<std::mutex> hold(mutex_);
    if (!desc_.bits) {
        Trace("Exception caught in gr_fillbox_Right()\n");
        return;
    }
    ::FillBox(surfaceLocked(), x1, y1, x2, y2, mode, colour, ConversionTable());
}

void DisplayScreenDevice::LockSize(int* width, int* height)
{
    std::lock_guard<std::mutex> hold(mutex_);
    int w, h;
    lockSizeLocked(&w, &h);
    if (width)
        *width = w;
    if (height)
        *height = h;
}

bool DisplayScreenDevice::InMemory()
{
    std::lock_guard<std::mutex> hold(mutex_);
    return memory_;
}

// ---- The process's device ----------------------------------------------------

namespace {

struct Devices {
    std::mutex mutex;
    std::unique_ptr<DisplayScreenDevice> display;
    std::unique_ptr<NullScreenDevice> null;
    std::atomic<ScreenDevice*> current{nullptr};
    bool forcedNull = false;
};

Devices& TheDevices()
{
    static Devices* devices = new Devices;
    return *devices;
}

ScreenDevice* Choose(bool forceNull)
{
    Devices& d = TheDevices();
    std::lock_guard<std::mutex> hold(d.mutex);
    if (forceNull)
        d.forcedNull = true;
    ScreenDevice* current = d.current.load();
    if (current && (!d.forcedNull || current == d.null.get()))
        return current;
    if (d.forcedNull || HasSwitch("/nogui")) {
        if (!d.null)
            d.null = std::make_unique<NullScreenDevice>();
        current = d.null.get();
    } else {
        if (!d.display)
            d.display = std::make_unique<DisplayScreenDevice>();
        current = d.display.get();
    }
    d.current = current;
    return current;
}

}  // namespace

ScreenDevice* GetScreenDevice()
{
    if (ScreenDevice* current = TheDevices().current.load())
        return current;
    return Choose(false);
}

namespace {

// The main window reports to the process's device.
[[maybe_unused]] const bool kWindowReports =
    (SetWindowScreen([]() -> WindowScreen* { return GetScreenDevice(); }), true);

}  // namespace

ScreenDevice* UseNullDevice()
{
    return Choose(true);
}

void ResetScreenForTest()
{
    Devices& d = TheDevices();
    std::lock_guard<std::mutex> hold(d.mutex);
    d.current = nullptr;
    d.forcedNull = false;
    d.display.reset();
    d.null.reset();
}
