#pragma once

#include "sysdeck/Screen.h"
#include "Draw.h"
#include "MainWindow.h"

#include <atomic>
#include <mutex>
#include <vector>

// The screen device. The null device answers every operation with the
// value noted beside it.
class ScreenDevice : public WindowScreen {
public:
    virtual ~ScreenDevice() = default;

    virtual int Open(MainWindow* window) = 0;                    // [1]
    virtual void Release() = 0;                                  // releases buffers and display
    virtual void SetActive(int active) = 0;                      // [hides the window]
    virtual void AttachWindow(MainWindow* window) = 0;           // reads the switches [hides the window]
    virtual void WindowMoved(int left, int top, int right, int bottom) = 0;  // client rectangle, right/bottom exclusive
    virtual void ToggleFullScreen() = 0;
    virtual int TakeRedrawRequest() = 0;                         // [0]
    virtual SurfaceDescription* Lock() = 0;                      // [null]
    virtual void Unlock() = 0;
    virtual int CreateSurfaces() = 0;                            // [1]
    virtual int SetModeSize(int width, int height) = 0;          // [1]
    virtual int GetSize(int* width, int* height, int* pitch) = 0;  // the last lock's [0]
    virtual int IsFullScreen() = 0;                              // [1]
    virtual int RealisePalette() = 0;                            // [1]
    virtual int IsActive() = 0;                                  // [0]
    virtual void ShowCursor(const unsigned char* image, int hotX, int hotY, int x, int y) = 0;
    virtual void HideCursor() = 0;
    virtual void BoxTransfer(const Gr_box_xfer_param& param) = 0;
    virtual void FillBox(int x1, int y1, int x2, int y2, unsigned char mode, unsigned char colour) = 0;
    // The size a lock would give now [0 x 0].
    virtual void LockSize(int* width, int* height) = 0;
};

class NullScreenDevice final : public ScreenDevice {
public:
    int Open(MainWindow*) override { return 1; }
    void Release() override {}
    void SetActive(int) override;
    void AttachWindow(MainWindow* window) override;
    void WindowMoved(int, int, int, int) override {}
    void ToggleFullScreen() override {}
    int TakeRedrawRequest() override { return 0; }
    SurfaceDescription* Lock() override { return nullptr; }
    void Unlock() override {}
    int CreateSurfaces() override { return 1; }
    int SetModeSize(int, int) override { return 1; }
    int GetSize(int*, int*, int*) override { return 0; }
    int IsFullScreen() override { return 1; }
    int RealisePalette() override { return 1; }
    int IsActive() override { return 0; }
    void ShowCursor(const unsigned char*, int, int, int, int) override {}
    void HideCursor() override {}
    void BoxTransfer(const Gr_box_xfer_param&) override {}
    void FillBox(int, int, int, int, unsigned char, unsigned char) override {}
    void LockSize(int* width, int* height) override;

private:
    MainWindow* window_ = nullptr;
};

// The display device: the buffer of its own, shown in the main window at
// unlock (through the conversion table when 8-bit), or kept in memory when
// there is no display.
class DisplayScreenDevice final : public ScreenDevice {
public:
    // Size of the buffer in memory when there is no display.
    static constexpr int kMemoryWidth = 1024;
    static constexpr int kMemoryHeight = 768;

    int Open(MainWindow* window) override;
    void Release() override;
    void SetActive(int active) override;
    void AttachWindow(MainWindow* window) override;
    void WindowMoved(int left, int top, int right, int bottom) override;
    void ToggleFullScreen() override;
    int TakeRedrawRequest() override;
    SurfaceDescription* Lock() override;
    void Unlock() override;
    int CreateSurfaces() override;
    int SetModeSize(int width, int height) override;
    int GetSize(int* width, int* height, int* pitch) override;
    int IsFullScreen() override;
    int RealisePalette() override;
    int IsActive() override;
    void ShowCursor(const unsigned char* image, int hotX, int hotY, int x, int y) override;
    void HideCursor() override;
    void BoxTransfer(const Gr_box_xfer_param& param) override;
    void FillBox(int x1, int y1, int x2, int y2, unsigned char mode, unsigned char colour) override;
    void LockSize(int* width, int* height) override;

    // Tests: the buffer shows nothing.
    bool InMemory();

private:
    void lockSizeLocked(int* width, int* height) const;
    bool makeBufferLocked(int width, int height);
    DrawSurface surfaceLocked() const;
    void present();

    std::mutex mutex_;
    MainWindow* window_ = nullptr;
    bool fullScreen_ = true;
    int modeWidth_ = 0;
    int modeHeight_ = 0;
    int bitsPerPixel_ = 8;
    int clientLeft_ = 0, clientTop_ = 0, clientWidth_ = 0, clientHeight_ = 0;
    std::atomic<int> active_{1};
    std::atomic<int> redraw_{0};
    bool opened_ = false;
    bool memory_ = false;
    bool haveSurface_ = false;
    std::vector<uint32_t> buffer_;  // 32-bit words whatever the depth
    std::vector<uint32_t> shown_;   // an 8-bit buffer converted for the display
    int bufferWidth_ = 0;
    int bufferHeight_ = 0;
    int lastWidth_ = 0, lastHeight_ = 0, lastPitch_ = 0;
    SoftCursor cursor_;
    SurfaceDescription desc_{};
};

// The process's device: chosen at the first call ("/nogui": the null
// device), the null device for good after UseNullDevice.
ScreenDevice* GetScreenDevice();
ScreenDevice* UseNullDevice();
// Tests: forgets both devices; the next call chooses again.
void ResetScreenForTest();
// True when the display device has a display to put windows on.
bool DisplayAvailable();
