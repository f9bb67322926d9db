// enginehost: a console host for the engine library.
//
//   enginehost [/wnd] [/truecolor] [batch-file]
//
// Loads the engine library as a host program does (loading it starts the
// engine and runs the engine's own start batch), runs console lines and
// turns the engine's main loop with Kavem::MessageLoop::runOnce. At the end
// it shuts the engine down (ShutdownEngine) before the library is unloaded.
//
// Console mode (no switch): prints the terminal's text on standard output;
// a marking run that would wait for an answer in a box says why it stops,
// and the host ends once every marking run has ended.
// With a batch file, the file is run as `RunEx` runs one (relative names
// inside it resolve in its folder); the loop then turns until the engine
// has no work left, and the host ends once the commands' own workers have
// ended. Without one, each line read from standard input runs at once
// (Kavem::FileManager::KavemCommandLine), and the loop turns whenever the
// engine has work; at the end of the input the loop turns until the engine
// is idle.
//
// Desktop mode ("/wnd": a framed window; "/truecolor" alone: full screen at
// 32 bits per pixel): the engine's desktop in sysdeck's main window, made
// on this thread (init_video) after the engine has started. The window's
// messages are pumped here, the workspace bar and the terminal are drawn at
// the window's size, console lines typed into the terminal run, and the
// host ends when the engine's loop stops (Exit in the main menu) or the
// quit message arrives. The batch file and standard input run as in
// console mode; the terminal's lines are also printed on standard output.
// Without a display, or when the window cannot be made, one line says why
// and the host goes on in console mode. With VT_SCREENSHOT set to a file
// name, the window is read back from the X server after its first full
// repaint, saved there as PNG, and the host ends.

#include "mainlib/Lines.h"
#include "api/FileManager.h"
#include "Marking/process/ProcessRun.h"
#include "appraise/AppraiserAnalyser.h"
#include "appraise/FormCollection.h"
#include "mainlib/EngineError.h"
#include "api/EngineStart.h"
#include "mainlib/MainLoop.h"
#include "mainlib/Desktop.h"
#include "mainlib/ScreenLock.h"
#include "mainlib/ScreenOutput.h"
#include "sysdeck/Screen.h"
#include "sysdeck/Window.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/MessageBox.h"
#include "ui/desktop/Terminal.h"
#include "ui/desktop/WorkspaceBar.h"
#include "WindowPicture.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <poll.h>
#include <sys/epoll.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace {

// In desktop mode the terminal keeps its lines on screen: they are printed
// as they come, and the count of those printed is kept.
bool gDesktop = false;
const Terminal* gPrintedTerminal = nullptr;
int gPrintedLines = 0;

void PrintNewDesktopLines()
{
    Terminal* terminal = GetOpenTerminal();
    if (!terminal)
        return;
    const int n = terminal->getLineCount();
    if (terminal != gPrintedTerminal || n < gPrintedLines) {
        gPrintedTerminal = terminal;
        gPrintedLines = 0;
    }
    if (n == gPrintedLines)
        return;
    for (int i = gPrintedLines; i < n; ++i)
        if (const char* text = terminal->getLineText(i))
            std::printf("%s\n", text);
    gPrintedLines = n;
    std::fflush(stdout);
}

// Prints the terminal's finished lines and removes them from it (on the
// desktop: prints the new ones and keeps them).
void FlushTerminal()
{
    if (gDesktop) {
        PrintNewDesktopLines();
        return;
    }
    Terminal* terminal = FindTerminal();
    const int n = terminal->getLineCount();
    if (n == 0)
        return;
    for (int i = 0; i < n; ++i)
        std::printf("%s\n", terminal->getLineText(i));
    ClearTerminal();
    std::fflush(stdout);
}

bool Readable(int fd)
{
    if (fd < 0)
        return false;
    pollfd p{fd, POLLIN, 0};
    int r;
    while ((r = ::poll(&p, 1, 0)) < 0 && errno == EINTR) {
    }
    return r > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

void ReportEngineError(const _ErrorState& e)
{
    FlushTerminal();
    if (!ReportException(e))
        std::fprintf(stderr, "enginehost: engine error 0x%X\n", e.code);
    FlushTerminal();
}

// Turns the engine's loop. runOnce runs turns until the host has input;
// here "input" is input on standard input (while it is being read), window
// input (once the window is watched), or, unless the loop is to wait for
// input, an engine with nothing to do. The engine's wait descriptor may
// still be readable for a moment after its work is done; a short timer
// then hands control back. The host's descriptor gathers the timer, the
// window's input and standard input.
class LoopDriver {
public:
    LoopDriver()
        : timer_(::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC)), poll_(::epoll_create1(EPOLL_CLOEXEC))
    {
        if (!watch(timer_, true)) {
            closeFd(timer_);
            closeFd(poll_);
        }
    }
    ~LoopDriver()
    {
        Kavem::MessageLoop::setHostInput(-1, nullptr, nullptr);
        closeFd(timer_);
        closeFd(poll_);
    }
    LoopDriver(const LoopDriver&) = delete;
    LoopDriver& operator=(const LoopDriver&) = delete;

    bool usable() const { return timer_ >= 0 && poll_ >= 0; }
    void watchInput(int fd)
    {
        watch(input_, false);
        input_ = fd;
        watch(input_, true);
    }
    bool watchWindow(int fd)
    {
        window_ = watch(fd, true);
        return window_;
    }
    bool stopped() const { return stopped_; }
    // Work of the host's own that ends the turns as input does (null: none).
    void setHostWork(bool (*pending)()) { hostWork_ = pending; }

    // Runs turns while the engine has work. False once the loop was
    // stopped for good.
    bool runUntilIdle() { return run(false); }
    // Runs turns until standard input or the window has input.
    bool runUntilInput() { return run(true); }

private:
    bool run(bool waitForInput)
    {
        waitForInput_ = waitForInput;
        while (!stopped_) {
            asked_ = false;
            Kavem::MessageLoop::setHostInput(poll_, &LoopDriver::check, this);
            try {
                Kavem::MessageLoop::runOnce();
            } catch (const _ErrorState& e) {
                ReportEngineError(e);
            }
            FlushTerminal();
            // runOnce returns without asking when the loop has been stopped.
            if (!asked_)
                stopped_ = true;
            if (hostHasInput() || (!waitForInput_ && !Readable(Kavem::MessageLoop::getWaitDescriptor())))
                break;
        }
        return !stopped_;
    }

    bool hostHasInput() const
    {
        return Readable(input_) || (window_ && WindowInputPending()) || (hostWork_ && hostWork_());
    }

    static int check(unsigned long, void* context)
    {
        LoopDriver* self = static_cast<LoopDriver*>(context);
        self->asked_ = true;
        FlushTerminal();
        // The timer's expiry count is read so that it stops waking the wait.
        uint64_t expiries;
        while (::read(self->timer_, &expiries, sizeof expiries) > 0) {
        }
        if (self->hostHasInput())
            return 1;
        const bool busy = Readable(Kavem::MessageLoop::getWaitDescriptor());
        if (!busy && !self->waitForInput_)
            return 1;
        if (busy) {
            itimerspec soon{};
            soon.it_value.tv_nsec = 20 * 1000 * 1000;
            ::timerfd_settime(self->timer_, 0, &soon, nullptr);
        }
        return 0;
    }

    bool watch(int fd, bool on)
    {
        if (fd < 0 || poll_ < 0)
            return false;
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.fd = fd;
        return ::epoll_ctl(poll_, on ? EPOLL_CTL_ADD : EPOLL_CTL_DEL, fd, &ev) == 0;
    }

    static void closeFd(int& fd)
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }

    int timer_;
    int poll_;
    int input_ = -1;
    bool window_ = false;
    bool (*hostWork_)() = nullptr;
    bool waitForInput_ = false;
    bool asked_ = false;
    bool stopped_ = false;
};

void RunLine(const char* line)
{
    try {
        Kavem::FileManager::KavemCommandLine(line);
    } catch (const _ErrorState& e) {
        ReportEngineError(e);
    }
    FlushTerminal();
}

// The console line that runs the batch file, or empty after saying why it
// cannot be run.
std::string BatchLine(const char* name)
{
    char full[PATH_MAX];
    if (!::realpath(name, full)) {
        std::fprintf(stderr, "enginehost: cannot open %s: %s\n", name, std::strerror(errno));
        return {};
    }
    FILE* probe = std::fopen(full, "r");
    if (!probe) {
        std::fprintf(stderr, "enginehost: cannot open %s: %s\n", name, std::strerror(errno));
        return {};
    }
    std::fclose(probe);
    // The console splits words at blanks and double quotes.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(full); *p; ++p) {
        if (*p == '"' || *p < 32) {
            std::fprintf(stderr, "enginehost: the console cannot take the file name %s\n", full);
            return {};
        }
    }
    return std::string("RunEx \"") + full + "\"";
}

int RunBatchFile(LoopDriver& loop, const char* name)
{
    const std::string line = BatchLine(name);
    if (line.empty())
        return 1;
    RunLine(line.c_str());
    loop.runUntilIdle();
    return 0;
}

// Runs the lines of standard input as they arrive.
class InputLines {
public:
    // Reads what is there and runs the complete lines; false at the end of
    // the input (the last unfinished line has run) or on a read error.
    bool take()
    {
        char chunk[4096];
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            return true;
        if (n > 0)
            pending_.append(chunk, static_cast<size_t>(n));
        runComplete();
        if (n > 0)
            return true;
        if (!pending_.empty() && !dropping_)
            RunLine(pending_.c_str());
        pending_.clear();
        return false;
    }

private:
    void runComplete()
    {
        size_t end;
        while ((end = pending_.find('\n')) != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            if (dropping_) {
                dropping_ = false;
                continue;
            }
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            RunLine(line.c_str());
        }
        if (pending_.size() >= size_t(MAX_LOGICAL_LINE)) {
            if (!dropping_)
                std::fprintf(stderr, "enginehost: a line longer than %i bytes is not run\n", MAX_LOGICAL_LINE);
            dropping_ = true;
            pending_.clear();
        }
    }

    std::string pending_;
    bool dropping_ = false;  // the rest of a line too long to run
};

int RunStandardInput(LoopDriver& loop)
{
    loop.watchInput(STDIN_FILENO);
    InputLines lines;
    while (!loop.stopped()) {
        pollfd p[2] = {{STDIN_FILENO, POLLIN, 0}, {Kavem::MessageLoop::getWaitDescriptor(), POLLIN, 0}};
        const int r = ::poll(p, 2, -1);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            std::fprintf(stderr, "enginehost: %s\n", std::strerror(errno));
            return 1;
        }
        if (p[0].revents != 0) {
            if (!lines.take()) {
                loop.watchInput(-1);
                loop.runUntilIdle();
                break;
            }
        } else if (p[1].revents != 0) {
            loop.runUntilIdle();
        }
    }
    return 0;
}

// ---- Desktop mode ------------------------------------------------------------

// The engine's main window as SDL and the X server know it; null when it
// is not an X window.
SDL_Window* EngineWindow(Display** display, Window* window)
{
    for (Uint32 id = 1; id < 64; ++id) {
        SDL_Window* w = SDL_GetWindowFromID(id);
        if (!w)
            continue;
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11)
            return nullptr;
        *display = info.info.x11.display;
        *window = info.info.x11.window;
        return w;
    }
    return nullptr;
}

bool WindowViewable()
{
    Display* display = nullptr;
    Window window = 0;
    if (!EngineWindow(&display, &window))
        return false;
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// The terminal stands 16 pixels from the screen's left edge and from the
// workspace bar's top, where the panels a project brings seldom are.
constexpr int kTerminalMargin = 16;

// The screen size the desktop was laid out for.
int gLaidOutWidth = -1;
int gLaidOutHeight = -1;

bool ScreenSizeChanged()
{
    return GetScreenWidth() != gLaidOutWidth || GetScreenHeight() != gLaidOutHeight;
}

// Lays the desktop out at the screen's size: the workspace bar along its
// bottom edge and the terminal at its bottom-left corner, above the bar.
void LayOutDesktop()
{
    gLaidOutWidth = GetScreenWidth();
    gLaidOutHeight = GetScreenHeight();
    InstallWorkspaceBar();
    const SYSTEM_PANEL* bar = GetWorkspaceBar();
    const int barTop = bar ? bar->top : GetScreenHeight();
    const int left = kTerminalMargin;
    const int top = std::max(barTop - kTerminalMargin - TERMINAL_HEIGHT, 0);
    Terminal* terminal = GetOpenTerminal();
    if (!terminal) {
        int x = 0, y = 0;
        GetMousePosition(&x, &y);
        // The terminal opens 128 pixels left of and 8 above the pointer.
        SetMousePosition(left + 128, top + 8);
        OpenTerminal();
        SetMousePosition(x, y);
        terminal = GetOpenTerminal();
    }
    if (terminal) {
        DesktopWindow* w = terminal->getWindow();
        if (w && (w->left != left || w->top != top))
            w->moveBy(left - w->left, top - w->top);
    }
    RepaintDesktop();
    // The screen was made anew at its new size: all of it is painted, the
    // places the bar and the terminal left among it.
    PaintWholeDesktop();
    // A turn of the loop paints what changed.
    PostCallEx(nullptr, nullptr, nullptr, 0);
}

// Reads the window back and saves it; 0 when saved, else 1 after saying
// why.
int SaveScreenshot(const char* path)
{
    Display* display = nullptr;
    Window window = 0;
    enginehost::WindowPicture picture;
    if (!EngineWindow(&display, &window) || !picture.read(display, window)) {
        std::fprintf(stderr, "enginehost: the window could not be read back for %s\n", path);
        return 1;
    }
    if (picture.colourCount(2) < 2) {
        std::fprintf(stderr, "enginehost: the window shows one colour only; %s not written\n", path);
        return 1;
    }
    const std::string error = picture.savePng(path);
    if (!error.empty()) {
        std::fprintf(stderr, "enginehost: %s\n", error.c_str());
        return 1;
    }
    std::printf("enginehost: the desktop (%d x %d) saved as %s\n", picture.width, picture.height, path);
    std::fflush(stdout);
    return 0;
}

// Brings the desktop up; false (after one line saying why) when there is
// no window to show it in.
bool StartDesktop()
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        std::fprintf(stderr, "enginehost: no display (DISPLAY is not set); going on in console mode\n");
        return false;
    }
    if (Display* probe = XOpenDisplay(display)) {
        XCloseDisplay(probe);
    } else {
        std::fprintf(stderr, "enginehost: cannot open the X display %s; going on in console mode\n", display);
        return false;
    }
    // The desktop is read back from the X server: SDL is to use it (unless
    // SDL_VIDEODRIVER says otherwise).
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    SDL_ClearError();
    int status = -1, width = 0, height = 0;
    if (!init_video(0, &status, &width, &height)) {
        const char* why = SDL_GetError();
        std::fprintf(stderr, "enginehost: the engine's window cannot be opened on %s (%s); going on in console mode\n",
                     display, why && *why ? why : "no reason given");
        return false;
    }
    Display* x = nullptr;
    Window w = 0;
    if (!EngineWindow(&x, &w)) {
        deinit_video();
        const char* driver = SDL_GetCurrentVideoDriver();
        std::fprintf(stderr, "enginehost: the engine's window is not an X window (SDL video: %s); going on in console mode\n",
                     driver ? driver : "none");
        return false;
    }
    gDesktop = true;
    // The first lock learns the window's size.
    if (LockScreen())
        UnlockScreen();
    LayOutDesktop();
    return true;
}

int RunDesktop(LoopDriver& loop, const char* batch)
{
    const char* shot = std::getenv("VT_SCREENSHOT");
    if (shot && !*shot)
        shot = nullptr;
    if (!loop.watchWindow(GetWindowInputDescriptor())) {
        std::fprintf(stderr, "enginehost: the window's input cannot be watched\n");
        return 1;
    }
    int status = 0;
    if (batch) {
        const std::string line = BatchLine(batch);
        if (line.empty())
            status = 1;
        else
            RunLine(line.c_str());
    }
    loop.watchInput(STDIN_FILENO);
    InputLines lines;
    bool reading = true;
    loop.setHostWork(&ScreenSizeChanged);
    // What is drawn before the X server shows the window is lost (it keeps
    // no copy), and a paint the screen refuses draws nothing: once the
    // window shows, the desktop is drawn whole again. The screenshot is
    // read back after that repaint.
    bool shown = false;
    bool shotDue = false;
    while (!loop.stopped()) {
        if (!PumpWindowMessages(0))
            break;  // the quit message
        if (reading && Readable(STDIN_FILENO) && !lines.take()) {
            reading = false;
            loop.watchInput(-1);
        }
        // A new size has been painted over whole; the bar and the terminal
        // go to their places on it.
        if (ScreenSizeChanged())
            LayOutDesktop();
        if (shotDue && !Readable(Kavem::MessageLoop::getWaitDescriptor()))
            return SaveScreenshot(shot);
        if (!shown) {
            // The paint waits until the screen can be drawn on: a lock is
            // refused until the loop has taken in a new surface, and while
            // the window is inactive.
            if (WindowViewable() && LockScreen()) {
                UnlockScreen();
                shown = true;
                shotDue = shot != nullptr;
                PaintWholeDesktop();
            } else {
                SDL_Delay(10);
            }
            PostCallEx(nullptr, nullptr, nullptr, 0);
        }
        if (!shown || shotDue)
            loop.runUntilIdle();
        else
            loop.runUntilInput();
    }
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    bool window = false;
    bool trueColour = false;
    const char* batch = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) {
            std::fprintf(stderr, "usage: enginehost [/wnd] [/truecolor] [batch-file]\n");
            return 0;
        }
        if (std::strcmp(argv[i], "/wnd") == 0)
            window = true;
        else if (std::strcmp(argv[i], "/truecolor") == 0)
            trueColour = true;
        else if (!batch)
            batch = argv[i];
        else {
            std::fprintf(stderr, "usage: enginehost [/wnd] [/truecolor] [batch-file]\n");
            return 2;
        }
    }

    // The engine started when the library was loaded, on this thread.
    if (Kavem::MessageLoop::getWaitDescriptor() < 0) {
        std::fprintf(stderr, "enginehost: the engine's loop cannot wait\n");
        return 1;
    }

    LoopDriver loop;
    if (!loop.usable()) {
        std::fprintf(stderr, "enginehost: %s\n", std::strerror(errno));
        return 1;
    }
    int status;
    if ((window || trueColour) && StartDesktop())
        status = RunDesktop(loop, batch);
    else {
        // Nobody sees the desktop's boxes: those that wait say so instead.
        SetConsoleOnly(true);
        status = batch ? RunBatchFile(loop, batch) : RunStandardInput(loop);
    }

    // Commands that run on workers of their own print until they end: the
    // host waits for them, so that their last lines are shown too. A
    // marking run needs the loop for its calls to the main thread and for
    // the lines queued to run after it.
    // The wait ends with the engine's work or a worker's end.
    const int ended = ProcessRunEndDescriptor();
    while (!loop.stopped() && ProcessRunWorkerCount() > 0) {
        pollfd p[2] = {{Kavem::MessageLoop::getWaitDescriptor(), POLLIN, 0}, {ended, POLLIN, 0}};
        ::poll(p, ended >= 0 ? 2 : 1, ended >= 0 ? 1000 : 50);
        uint64_t count;
        if (ended >= 0 && (p[1].revents & POLLIN))
            while (::read(ended, &count, sizeof count) > 0) {
            }
        loop.runUntilIdle();
    }
    WaitForFormCollections();
    WaitForAppraiserAnalysers();
    loop.runUntilIdle();
    FlushTerminal();
    if (Terminal* terminal = GetOpenTerminal()) {
        const std::string& rest = terminal->pendingText();
        if (!rest.empty())
            std::printf("%s\n", rest.c_str());
    }
    std::fflush(stdout);
    ShutdownEngine();
    return status;
}
