#include "MainWindow.h"
#include "Env.h"
#include "InputQueue.h"
#include "Sdl.h"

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
                SDL_Rect bounds{0, 0, 0, 0};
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
    std::lock_guard<std::recursive_mutex> hold(SdlLock());
    if (window_)
        SDL_ShowWindow(window_);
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
    if (fullScreen) {
        const int index = SDL_GetWindowDisplayIndex(window_);
        SDL_Rect bounds{0, 0, 0, 0};
        SDL_GetDisplayBounds(index < 0 ? 0 : index, &bounds);
        SDL_SetWindowBordered(window_, SDL_FALSE);
        SDL_SetWindowPosition(window_, bounds.x, bounds.y);
        SDL_SetWindowSize(window_, bounds.w, bounds.h);
        left_ = bounds.x;
        top_ = bounds.y;
        width_ = bounds.w;
        height_ = bounds.h;
    } else {
        SDL_SetWindowBordered(window_, SDL_TRUE);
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
    Minimise();
    CurrentScreen().SetActive(0);
    // The box runs on a thread of its own, so the messages go on; the
    // window comes back when it is dismissed.
    if (BatchRun() || !HaveDisplay()) {
        std::fprintf(stderr, "%s\n", kUseExitText);
        PostWindowMessage(WindowMessage::Restore);
        return;
    }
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
