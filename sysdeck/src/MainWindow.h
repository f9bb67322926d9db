#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

// The library's main window "Kavem": an SDL window when there is a display
// (none with the null device or without a display), and the message table
// that turns its events into key codes, mouse calls and device operations.
// Its events are handled on the thread that made it.
// What the window tells the screen device shown in it. The screen device
// installs itself (SetWindowScreen), so that the window needs nothing of it.
class WindowScreen {
public:
    virtual void Release() = 0;
    virtual void SetActive(int active) = 0;
    virtual void WindowMoved(int left, int top, int right, int bottom) = 0;
    virtual void ToggleFullScreen() = 0;
    virtual int IsFullScreen() = 0;
    virtual int RealisePalette() = 0;

protected:
    ~WindowScreen() = default;
};

// The screen device the window reports to, asked for at each report.
void SetWindowScreen(WindowScreen* (*current)());

class MainWindow {
public:
    // Makes the window at the work area's size, hidden, and registers the
    // window input of the calling thread. withDisplay false: no SDL window.
    // A window made before is destroyed first (without the quit message).
    void Create(bool withDisplay);
    // The window's destruction: the device is released and, when postQuit,
    // the quit message posted.
    void Destroy(bool postQuit);

    bool HasDisplayWindow();
    // Why the SDL window could not be made.
    std::string CreateError();
    void Show();
    void Hide();
    void Minimise();
    // Shown again in normal state, and activated.
    void Restore();
    // Full screen: the window manager's full-screen state over the whole
    // display; window: caption and frame back, at the place and size the
    // window had before, or fitted into the work area.
    void SetFullScreenFrame(bool fullScreen);
    // The client area in screen coordinates; false without an SDL window.
    bool ClientRect(int* left, int* top, int* width, int* height);
    // The size of the display the window is on; false without one.
    bool DisplaySize(int* width, int* height);
    // Shows 0x00RRGGBB pixels in the client area.
    void Present(const uint32_t* pixels, int width, int height, int pitch);

    // The message table: one SDL event.
    void Dispatch(const SDL_Event& event);

    SDL_Window* SdlWindowForTest();

    // The caption, kept without an SDL window too.
    void SetTitle(const char* title);
    std::string Title();

private:
    void activate(bool active);
    void closeFromSystemMenu();
    void clientChanged();
    // Frame and client inside the display's work area; false when the
    // area is not known. Under SdlLock().
    bool fitWorkAreaLocked();
    bool hasBordersLocked();
    // Fits the window again once the window manager has told its frame.
    void fitOnceFramed();

    // All guarded by SdlLock().
    SDL_Window* window_ = nullptr;
    std::string error_;
    std::string title_ = "Kavem";
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool fullScreen_ = false;
    // The window's place and size before it went full screen.
    SDL_Rect windowed_{0, 0, 0, 0};
    bool haveWindowed_ = false;
    bool fitPending_ = false;
    Uint64 shownAt_ = 0;
};

MainWindow& TheMainWindow();

// ProcessNextWinMessage saw the quit notification signalled: every mouse
// event of the window then posts the quit message.
bool QuitRequested();

// The text of the box shown when the window is closed from its system menu.
inline constexpr const char* kUseExitText = "Please use Exit command in Kavem menu to close the application.";
