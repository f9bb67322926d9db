#include "MainWindow.h"
#include "Env.h"
#include "InputQueue.h"
#include "Sdl.h"

#include <algorithm>
#include <cstdio>
#include <system_error>
#include <thread>

namespace {

WindowScreen* (*g_currentScreen)() = nullptr;

// Until a screen device installs itself the window reports to no one.
class NoScreen final : public WindowScreen {
public:
    void Release() override {}
    void SetActive(int) override {}
    void WindowMoved(int, int, int, int) override {}
    void ToggleFullScreen() override {}
    int IsFullScreen() override { return 1; }
    int RealisePalette() override { return 1; }
};

WindowScreen& CurrentScreen()
{
    static NoScreen none;
    WindowScreen* screen = g_currentScreen ? g_currentScreen() : nullptr;
    return screen ? *screen : none;
}

}  // namespace

void SetWindowScreen(WindowScreen* (*current)())
{
    g_currentScreen = current;
}

MainWindow& TheMainWindow()
{
    static MainWindow* window = new MainWindow;
    return *window;
}

void MainWindow::Create(bool withDisplay)
{
    EnsureEvents();
    {
        std::lock_guard<std::recursive_mutex> hold(SdlLock());
        if (window_)
            SDL_DestroyWindow(window_);
        window_ = nullptr;
        error_.clear();
        if (withDisplay) {
            if (!InitSdl(SDL_INIT_VIDEO)) {
                error_ = SDL_GetError();
            } else {
                // The work area: the display less the panels of the desktop
                // around it; Show fits the frame into it.
                SDL_Rect bounds{0, 0, 0, 0};
                if (SDL_GetDisplayUsableBounds(0, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0)
                    SDL_GetDisplayBounds(0, &bounds);
                window_ = SDL_CreateWindow(title_.c_str(), bounds.x, bounds.y, bounds.w, bounds.h,
                                           SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
                if (!window_) {
                    error_ = SDL_GetError();
                } else {
                    // The library draws its own cursor in the client area.
                    SDL_ShowCursor(SDL_DISABLE);
                    left_ = bounds.x;
                    top_ = bounds.y;
                    width_ = bounds.w;
                    height_ = bounds.h;
                    fullScreen_ = false;
                    haveWindowed_ = false;
                    WatchDisplay(window_);
                }
            }
        }
    }
    RegisterWindowInput();
}

void MainWindow::Destroy(bool postQuit)
{
    CurrentScreen().Release();
    {
        std::lock_guard<std::recursive_mutex> hold(SdlLock());
        if (window_)
            SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (postQuit)
        PostWindowMessage(WindowMessage::Quit);
}

bool MainWindow::HasDisplayWindow()
{
    std::lock_guard<std::recursive_mutex> hold(SdlLock());
    return window_ != nullptr;
}

std::string MainWindow::CreateError()
{
    std::lock_guard<std::recursive_mutex> hold(SdlLock());
    return error_.empty() ? "no window" : error_;
}

void MainWindow::Show()
{
    {
        std::lock_guard<std::recursive_mutex> hold(SdlLock());
        if (!window_)
            return;
        SDL_ShowWindow(window_);
        if (fullScreen_ || !fitWorkAreaLocked())
            return;
        // A window manager tells the size of its frame a little after the
        // window is shown; the window is fitted again then.
        fitPending_ = !hasBordersLocked();
        shownAt_ = SDL_GetTicks64();
    }
    clientChanged();
}

bool MainWindow::hasBordersLocked()
{
    int top = 0, left = 0, bottom = 0, right = 0;
    return SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0 &&
        (top > 0 || left > 0 || bottom > 0 || right > 0);
}

void MainWindow::fitOnceFramed()
{
    {
        std::lock_guard<std::recursive_mutex> hold(SdlLock());
        if (!fitPending_)
            return;
        if (!window_ || fullScreen_) {
            fitPending_ = false;
            return;
        }
        // A frame told by now is fitted however late the loop first looks:
        // a busy start may dispatch its first event seconds after the show.
        if (!hasBordersLocked()) {
            // Without a window manager no frame comes.
            constexpr Uint64 kFrameWaitMs = 3000;
            if (SDL_GetTicks64() - shownAt_ > kFrameWaitMs)
                fitPending_ = false;
            return;
        }
        fitPending_ = false;
        if (!fitWorkAreaLocked())
            return;
    }
    clientChanged();
}

bool MainWindow::fitWorkAreaLocked()
{
    const int index = SDL_GetWindowDisplayIndex(window_);
    SDL_Rect area{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(index < 0 ? 0 : index, &area) != 0 || area.w <= 0 || area.h <= 0)
        return false;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0)
        top = left = bottom = right = 0;
    const int width = std::max(area.w - left - right, 1);
    const int height = std::max(area.h - top - bottom, 1);
    SDL_SetWindowPosition(window_, area.x + left, area.y + top);
    SDL_SetWindowSize(window_, width, height);
    left_ = area.x + left;
    top_ = area.y + top;
    width_ = width;
    height_ = height;
    return true;
}

void MainWindow::Hide()
{
    std::lock_guard<std::recursive_mutex> hold(SdlLock());
    if (window_)
        SDL_HideWindow(window_);
}

void MainWindow::Minimise()
{
    std::lock_guard<std::recursive_mutex> hold(SdlLock());
    if (window_)
        SDL_MinimizeWindow(window_);
}

void MainWindow::Restore()
{
    {
        std::lock_guard<std::recursive_mutex> hold(SdlLock());
        if (window_) {
            SDL_RestoreWindow(window_);
            SDL_RaiseWindow(window_);
        }
    }
    activate(true);
}

void MainWindow::SetFullScreenFrame(bool fullScreen)
{
    std::lock_guard<std::recursive_mutex> hold(SdlLock());
    if (!window_)
        return;
    const bool shown = (SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN) != 0;
    if (fullScreen) {
        fitPending_ = false;
        if (!fullScreen_ && shown) {
            SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
            SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
            haveWindowed_ = windowed_.w > 0 && windowed_.h > 0;
        }
        const int index = SDL_GetWindowDisplayIndex(window_);
        SDL_Rect bounds{0, 0, 0, 0};
        SDL_GetDisplayBounds(index < 0 ? 0 : index, &bounds);
        // Placed at the display's bounds first: without a window manager no
        // one else makes the window cover the display.
        SDL_SetWindowPosition(window_, bounds.x, bounds.y);
        SDL_SetWindowSize(window_, bounds.w, bounds.h);
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        fullScreen_ = true;
        left_ = bounds.x;
        top_ = bounds.y;
        width_ = bounds.w;
        height_ = bounds.h;
        return;
    }
    const bool wasFull = fullScreen_;
    SDL_SetWindowFullscreen(window_, 0);
    fullScreen_ = false;
    if (wasFull && haveWindowed_) {
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
        SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
        left_ = windowed_.x;
        top_ = windowed_.y;
        width_ = windowed_.w;
        height_ = windowed_.h;
    } else if (!shown || !fitWorkAreaLocked()) {
        SDL_GetWindowPosition(window_, &left_, &top_);
        SDL_GetWindowSize(window_, &width_, &height_);
    }
}

bool MainWindow::ClientRect(int* left, int* top, int* width, int* height)
{
    std::lock_guard<std::recursive_mutex> hold(SdlLock());
    if (!window_)
        return false;
    *left = left_;
    *top = top_;
    *width = width_;
    *height = height_;
    return true;
}

bool MainWindow::DisplaySize(int* width, int* height)
{
    std::lock_guard<std::recursive_mutex> hold(SdlLock());
    if (!window_)
        return false;
    const int index = SDL_GetWindowDisplayIndex(window_);
    SDL_Rect bounds{0, 0, 0, 0};
    if (SDL_GetDisplayBounds(index < 0 ? 0 : index, &bounds) != 0)
        return false;
    *width = bounds.w;
    *height = bounds.h;
    return true;
}

void MainWindow::Present(const uint32_t* pixels, int width, int height, int pitch)
{
    if (!pixels || width <= 0 || height <= 0)
        return;
    std::lock_guard<std::recursive_mutex> hold(SdlLock());
    if (!window_)
        return;
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (!target)
        return;
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), width, height, 32,
                                                             pitch * 4, SDL_PIXELFORMAT_RGB888);
    if (!source)
        return;
    SDL_BlitSurface(source, nullptr, target, nullptr);
    SDL_FreeSurface(source);
    SDL_UpdateWindowSurface(window_);
}

SDL_Window* MainWindow::SdlWindowForTest()
{
    std::lock_guard<std::recursive_mutex> hold(SdlLock());
    return window_;
}

void MainWindow::activate(bool active)
{
    WindowScreen& device = CurrentScreen();
    if (active && !device.IsFullScreen())
        device.RealisePalette();
    device.SetActive(active ? 1 : 0);
}

void MainWindow::clientChanged()
{
    int left, top, width, height;
    {
        std::lock_guard<std::recursive_mutex> hold(SdlLock());
        left = left_;
        top = top_;
        width = width_;
        height = height_;
    }
    CurrentScreen().WindowMoved(left, top, left + width, top + height);
}

void MainWindow::closeFromSystemMenu()
{
    // Without a box the window is not minimised: a window manager may
    // minimise it only after the restore at once, and it would stay so.
    if (BatchRun() || !HaveDisplay()) {
        CurrentScreen().SetActive(0);
        std::fprintf(stderr, "%s\n", kUseExitText);
        PostWindowMessage(WindowMessage::Restore);
        return;
    }
    Minimise();
    CurrentScreen().SetActive(0);
    // The box runs on a thread of its own, so the messages go on; the
    // window comes back when it is dismissed.
    try {
        std::thread([] {
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Kavem", kUseExitText, nullptr);
            PostWindowMessage(WindowMessage::Restore);
        }).detach();
    } catch (const std::system_error&) {
        std::fprintf(stderr, "%s\n", kUseExitText);
        PostWindowMessage(WindowMessage::Restore);
    }
}

void MainWindow::Dispatch(const SDL_Event& e)
{
    fitOnceFramed();
    switch (e.type) {
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            activate(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            activate(false);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            CurrentScreen().SetActive(1);
            break;
        case SDL_WINDOWEVENT_MOVED: {
            {
                std::lock_guard<std::recursive_mutex> hold(SdlLock());
                left_ = e.window.data1;
                top_ = e.window.data2;
            }
            clientChanged();
            break;
        }
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            {
                std::lock_guard<std::recursive_mutex> hold(SdlLock());
                width_ = e.window.data1;
                height_ = e.window.data2;
            }
            clientChanged();
            break;
        }
        case SDL_WINDOWEVENT_CLOSE:
            closeFromSystemMenu();
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_F4 && (e.key.keysym.mod & KMOD_ALT))
            closeFromSystemMenu();
        else if (e.key.keysym.sym == SDLK_F4)
            CurrentScreen().ToggleFullScreen();
        else
            OnKeyDown(e.key);
        break;
    case SDL_KEYUP:
        OnKeyUp(e.key);
        break;
    case SDL_TEXTINPUT:
        OnTextInput(e.text.text);
        break;
    case SDL_MOUSEMOTION:
        OnMouseMove(e.motion.x, e.motion.y, e.motion.state);
        if (QuitRequested())
            PostWindowMessage(WindowMessage::Quit);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        OnMouseButton(e.button.x, e.button.y, e.button.button, e.type == SDL_MOUSEBUTTONDOWN);
        if (QuitRequested())
            PostWindowMessage(WindowMessage::Quit);
        break;
    default: {
        WindowMessage message;
        if (IsWindowMessage(e, &message) && message == WindowMessage::Restore)
            Restore();
        break;
    }
    }
}

void MainWindow::SetTitle(const char* title)
{
    std::lock_guard<std::recursive_mutex> hold(SdlLock());
    title_ = title ? title : "";
    if (window_)
        SDL_SetWindowTitle(window_, title_.c_str());
}

std::string MainWindow::Title()
{
    std::lock_guard<std::recursive_mutex> hold(SdlLock());
    return title_;
}
