// The engine host's desktop mode, driven as a user drives it: the host runs
// on a virtual X display of the test's own with the sample project, gets
// real X input (XTest: pointer and keys; the close box and a resize as a
// window manager sends them) and is judged on its window read back from the
// X server. Each picture judged is saved under the build tree's test logs
// (Testing/Temporary/enginehost-*.png).

#include "tools/enginehost/WindowPicture.h"

#include "sysdeck/DisplayPalette.h"

#include "SanitizerSlowdown.h"
#include "TempFolder.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <link.h>
#include <poll.h>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using enginehost::WindowPicture;

const std::string kHost = std::string(VT_BIN_DIR) + "/enginehost";
const std::string kViewer = std::string(VT_BIN_DIR) + "/VitrelViewer";
const std::string kSample = std::string(VT_BUILD_DIR) + "/samples/Stone.mmd";
const std::string kSampleBatch = std::string(VT_BUILD_DIR) + "/samples/desktop.bat";
const std::string kPlanningSample = std::string(VT_BUILD_DIR) + "/samples/Planning.mmd";
const std::string kScannedSample = std::string(VT_BUILD_DIR) + "/samples/Scanned.mmd";
const std::string kLightWriter = std::string(VT_BUILD_DIR) + "/samples/make_light_sample";
const std::string kLayerWriter = std::string(VT_BUILD_DIR) + "/samples/make_layer_sample";
const std::string kShotFolder = std::string(VT_BUILD_DIR) + "/Testing/Temporary";

// A preload list for the host: under the address checker, the checker's
// runtime this program runs on comes first, as the runtime refuses to start
// behind another library.
std::string PreloadList(const std::string& module)
{
#if defined(__SANITIZE_ADDRESS__)
    std::string runtime;
    ::dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            if (!info->dlpi_name || !std::strstr(info->dlpi_name, "/libasan.so"))
                return 0;
            *static_cast<std::string*>(data) = info->dlpi_name;
            return 1;
        },
        &runtime);
    if (!runtime.empty())
        return runtime + ":" + module;
#endif
    return module;
}

constexpr uint32_t Rgb(int index)
{
    return display_palette::Rgb(index);
}

// A pause of ms as a release build's host takes it: longer in a sanitizer
// build, whose host runs several times slower. The waits of this file
// count their time alike (PollFor), and the pointer moves and clicks are
// spaced by them, so that the host has handled a click before the pointer
// moves on (it places a window it opens where the pointer is by then).
void Pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<long>(ms * test_support::kSanitizerSlowdown)));
}

// How many times longer than on an idle machine a step may take to be drawn
// or answered: a machine loaded to several times its cores (tests side by
// side, each with its display and host) runs a host at a fraction of one.
// A wait that passes ends as soon as it sees what it waits for.
constexpr double kLoadedSlack = 4.0;

// Asks done() every period of real time until it answers true or ms (as
// Pause counts them, times kLoadedSlack) are used up, counted in periods:
// the time done() takes adds to the wait on a loaded machine. A wait ends
// after 90 s of real time whatever the count, so that one that cannot pass
// says so before ctest ends the test (at 120 s) without a word. Its last
// answer. The period is not scaled: three equal pictures in a row must fall
// between two blinks.
bool PollFor(int ms, int period, const std::function<bool()>& done)
{
    const double limit = ms * test_support::kSanitizerSlowdown * kLoadedSlack;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    for (int waited = 0;; waited += period) {
        if (done())
            return true;
        if (waited >= limit || std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(period));
    }
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A PNG file's pixels; width 0 when it cannot be read.
WindowPicture LoadPng(const std::string& path)
{
    WindowPicture p;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return p;
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr))
        return p;
    p.width = static_cast<int>(image.width);
    p.height = static_cast<int>(image.height);
    p.pixels.resize(static_cast<size_t>(p.width) * static_cast<size_t>(p.height));
    for (size_t i = 0; i < p.pixels.size(); ++i)
        p.pixels[i] = (uint32_t(bytes[3 * i]) << 16) | (uint32_t(bytes[3 * i + 1]) << 8) | bytes[3 * i + 2];
    return p;
}

struct Box {
    int left = 0, top = 0, right = -1, bottom = -1;  // inclusive
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
    bool empty() const { return right < left || bottom < top; }
};

int CountColour(const WindowPicture& p, Box b, uint32_t rgb)
{
    int n = 0;
    for (int y = std::max(b.top, 0); y <= std::min(b.bottom, p.height - 1); ++y)
        for (int x = std::max(b.left, 0); x <= std::min(b.right, p.width - 1); ++x)
            n += p.at(x, y) == rgb;
    return n;
}

// The number of pixels of the box that differ between the two pictures.
int CountDiff(const WindowPicture& a, const WindowPicture& b, Box box)
{
    int n = 0;
    for (int y = std::max(box.top, 0); y <= std::min({box.bottom, a.height - 1, b.height - 1}); ++y)
        for (int x = std::max(box.left, 0); x <= std::min({box.right, a.width - 1, b.width - 1}); ++x)
            n += a.at(x, y) != b.at(x, y);
    return n;
}

// The smallest box holding every pixel that differs, outside the box left
// out.
Box DiffBox(const WindowPicture& a, const WindowPicture& b, const std::vector<Box>& leftOut)
{
    Box d{1 << 30, 1 << 30, -1, -1};
    if (a.width != b.width || a.height != b.height)
        return Box{0, 0, b.width - 1, b.height - 1};
    const auto out = [&](int x, int y) {
        for (const Box& o : leftOut)
            if (x >= o.left && x <= o.right && y >= o.top && y <= o.bottom)
                return true;
        return false;
    };
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            if (out(x, y))
                continue;
            if (a.at(x, y) != b.at(x, y)) {
                d.left = std::min(d.left, x);
                d.top = std::min(d.top, y);
                d.right = std::max(d.right, x);
                d.bottom = std::max(d.bottom, y);
            }
        }
    return d;
}

Box DiffBox(const WindowPicture& a, const WindowPicture& b, Box leftOut) { return DiffBox(a, b, std::vector<Box>{leftOut}); }

// The number of pixels of a's box that differ from b's pixels dy rows
// lower (a panel moved up or down).
int CountShiftedDiff(const WindowPicture& a, Box box, const WindowPicture& b, int dy)
{
    int n = 0;
    for (int y = std::max(box.top, 0); y <= std::min(box.bottom, a.height - 1); ++y)
        for (int x = std::max(box.left, 0); x <= std::min({box.right, a.width - 1, b.width - 1}); ++x)
            n += y + dy < 0 || y + dy >= b.height || a.at(x, y) != b.at(x, y + dy);
    return n;
}

// Where two pictures differ inside the box, band by band of 16 rows: the
// count and the first differing pixel's colours, for a failure message.
std::string DescribeDiff(const WindowPicture& a, const WindowPicture& b, Box box)
{
    std::ostringstream out;
    for (int top = box.top; top <= box.bottom; top += 16) {
        int n = 0, fx = -1, fy = -1;
        for (int y = top; y <= std::min({top + 15, box.bottom, a.height - 1, b.height - 1}); ++y)
            for (int x = std::max(box.left, 0); x <= std::min({box.right, a.width - 1, b.width - 1}); ++x)
                if (a.at(x, y) != b.at(x, y) && n++ == 0) {
                    fx = x;
                    fy = y;
                }
        if (n)
            out << "rows " << top << "+16: " << n << " pixels, first (" << fx << "," << fy << ") " << std::hex
                << a.at(fx, fy) << " -> " << b.at(fx, fy) << std::dec << "\n";
    }
    return out.str();
}

// A panel shows rows when, below its title, it has at least three colours
// and a fair share of pixels apart from its commonest colour: an empty
// frame is nearly all one face.
bool ShowsRows(const WindowPicture& p, Box panel, std::string* why)
{
    if (panel.left < 0 || panel.top < 0 || panel.right >= p.width || panel.bottom >= p.height) {
        *why = "the picture (" + std::to_string(p.width) + " x " + std::to_string(p.height) +
               ") does not hold the panel";
        return false;
    }
    std::map<uint32_t, int> counts;
    int area = 0;
    for (int y = panel.top + 24; y <= panel.bottom; ++y)
        for (int x = panel.left; x <= panel.right; ++x) {
            ++counts[p.at(x, y)];
            ++area;
        }
    int most = 0;
    for (const auto& c : counts)
        most = std::max(most, c.second);
    const int apart = area - most;
    std::ostringstream text;
    text << counts.size() << " colours, " << apart << " of " << area << " pixels apart from the face";
    *why = text.str();
    return counts.size() >= 3 && apart * 100 >= area * 3;
}

// ---- The virtual display -----------------------------------------------------

class VirtualDisplay {
public:
    // Starts Xvfb on a free display, and with windowManager a window
    // manager on it; false (and why) when it cannot.
    bool start(std::string* why, bool windowManager = false)
    {
        if (!startServer(why))
            return false;
        return !windowManager || startWindowManager(why);
    }

    ~VirtualDisplay()
    {
        if (manager_ > 0)
            Stop(manager_);
        if (display_)
            XCloseDisplay(display_);
        if (pid_ > 0)
            Stop(pid_);
    }

    const std::string& name() const { return name_; }
    Display* display() const { return display_; }
    bool managed() const { return manager_ > 0; }

private:
    // Asks the child to end, and ends it when it has not within 5 s.
    static void Stop(pid_t child)
    {
        ::kill(child, SIGTERM);
        for (int waited = 0; waited < 5000; waited += 20) {
            if (::waitpid(child, nullptr, WNOHANG) == child)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }

    // The window manager runs once it names itself on the root window.
    bool startWindowManager(std::string* why)
    {
        manager_ = ::fork();
        if (manager_ == 0) {
            ::setenv("DISPLAY", name_.c_str(), 1);
            const int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, STDIN_FILENO);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
            ::execlp("openbox", "openbox", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        const Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
        for (int waited = 0; waited < 20000; waited += 50) {
            Atom type;
            int format;
            unsigned long count = 0, after;
            unsigned char* data = nullptr;
            const bool named = XGetWindowProperty(display_, DefaultRootWindow(display_), check, 0, 1, False,
                                                  XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
                data && count == 1;
            if (data)
                XFree(data);
            if (named)
                return true;
            if (::waitpid(manager_, nullptr, WNOHANG) == manager_) {
                manager_ = -1;
                break;
            }
            Pause(50);
        }
        *why = "no window manager (openbox) on " + name_;
        return false;
    }

    bool startServer(std::string* why)
    {
        int fds[2];
        if (::pipe(fds) != 0) {
            *why = "no pipe";
            return false;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            const int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, STDIN_FILENO);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        while (number.find('\n') == std::string::npos && ::poll(&p, 1, 20000) > 0) {
            char c[16];
            const ssize_t n = ::read(fds[0], c, sizeof c);
            if (n <= 0)
                break;
            number.append(c, static_cast<size_t>(n));
        }
        ::close(fds[0]);
        if (number.empty() || number.find('\n') == std::string::npos) {
            *why = "Xvfb did not start";
            return false;
        }
        name_ = ":" + number.substr(0, number.find('\n'));
        display_ = XOpenDisplay(name_.c_str());
        // A window of a host that has just ended is no error of the test's.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        if (!display_) {
            *why = "cannot open " + name_;
            return false;
        }
        int event, error, major, minor;
        if (!XTestQueryExtension(display_, &event, &error, &major, &minor)) {
            *why = "no XTest on " + name_;
            return false;
        }
        return true;
    }

    pid_t pid_ = -1;
    pid_t manager_ = -1;
    std::string name_;
    Display* display_ = nullptr;
};

// ---- The host ------------------------------------------------------------------

class HostProcess {
public:
    explicit HostProcess(std::string program = kHost) : program_(std::move(program)) {}

    // A module the next start preloads into the host (LD_PRELOAD).
    void setPreload(const std::string& module) { preload_ = PreloadList(module); }

    // Starts the host with the arguments; display empty: without one.
    void start(const std::string& display, const std::vector<std::string>& args, const std::string& folder,
               const std::string& input = "", const std::string& screenshot = "")
    {
        out_ = folder + "/out.txt";
        err_ = folder + "/err.txt";
        const std::string in = folder + "/in.txt";
        std::ofstream(in) << input;
        pid_ = ::fork();
        if (pid_ == 0) {
            if (display.empty())
                ::unsetenv("DISPLAY");
            else
                ::setenv("DISPLAY", display.c_str(), 1);
            ::setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
            ::setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
            if (preload_.empty())
                ::unsetenv("LD_PRELOAD");
            else
                ::setenv("LD_PRELOAD", preload_.c_str(), 1);
            if (screenshot.empty())
                ::unsetenv("VT_SCREENSHOT");
            else
                ::setenv("VT_SCREENSHOT", screenshot.c_str(), 1);
            const int i = ::open(in.c_str(), O_RDONLY);
            const int o = ::open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int e = ::open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(i, STDIN_FILENO);
            ::dup2(o, STDOUT_FILENO);
            ::dup2(e, STDERR_FILENO);
            std::vector<char*> argv{const_cast<char*>(program_.c_str())};
            for (const std::string& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(program_.c_str(), argv.data());
            ::_exit(127);
        }
    }

    ~HostProcess() { stop(); }

    // Ends the host at once.
    void stop()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }

    // Waits up to ms for the host to end; its exit status, -1 when it goes
    // on, -2 when it did not exit normally.
    int waitExit(int ms)
    {
        ms = static_cast<int>(ms * kLoadedSlack);
        for (int waited = 0; pid_ > 0; waited += 20) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
            }
            if (waited >= ms)
                return -1;
            Pause(20);
        }
        return -1;
    }

    pid_t pid() const { return pid_; }
    std::string out() const { return ReadFile(out_); }
    std::string err() const { return ReadFile(err_); }

    // Whether the host has ended (its status is left for waitExit).
    bool ended() const
    {
        siginfo_t info{};
        return pid_ > 0 && ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == pid_;
    }

    // True once the standard output holds the line, trailing blanks aside
    // (at most ms); false at once when the host has ended without it.
    bool waitForLine(const std::string& line, int ms) const
    {
        bool found = false;
        PollFor(ms, 50, [&] {
            const bool over = ended();  // before the last read of the output
            std::istringstream lines(out());
            for (std::string l; !found && std::getline(lines, l);) {
                while (!l.empty() && l.back() == ' ')
                    l.pop_back();
                found = l == line;
            }
            return found || over;
        });
        return found;
    }

    // The first line of the standard output beginning with the text (at
    // most ms, or until the host has ended); empty when none came.
    std::string waitForLineStarting(const std::string& start, int ms) const
    {
        std::string found;
        PollFor(ms, 50, [&] {
            const bool over = ended();
            std::istringstream lines(out());
            for (std::string l; std::getline(lines, l);)
                if (l.rfind(start, 0) == 0) {
                    found = l;
                    return true;
                }
            return over;
        });
        return found;
    }

private:
    std::string program_;
    std::string preload_;
    pid_t pid_ = -1;
    std::string out_;
    std::string err_;
};

// ---- The fixture ----------------------------------------------------------------

// Each test runs on a bare display and under a window manager (true).
class DesktopHost;
Box OpenScenePanel(DesktopHost& t, WindowPicture& opened, const std::vector<Box>& keepOut = {});

class DesktopHost : public ::testing::TestWithParam<bool> {
public:
    static void SetUpTestSuite()
    {
        std::error_code ignored;
        std::filesystem::create_directories(kShotFolder, ignored);
    }
    static void TearDownTestSuite()
    {
        for (VirtualDisplay*& d : displays_) {
            delete d;
            d = nullptr;
        }
        tried_[0] = tried_[1] = false;
    }

    void SetUp() override
    {
        const int kind = GetParam() ? 1 : 0;
        if (!tried_[kind]) {
            tried_[kind] = true;
            displays_[kind] = new VirtualDisplay;
            if (!displays_[kind]->start(&why_[kind], kind == 1)) {
                delete displays_[kind];
                displays_[kind] = nullptr;
            }
        }
        xvfb_ = displays_[kind];
        if (!xvfb_)
            GTEST_SKIP() << "no virtual display: " << why_[kind];
        display_ = xvfb_->display();
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        test_ = info->name();
        std::replace(test_.begin(), test_.end(), '/', '-');
    }

    // A sanitizer build's host reports on its standard error and stops
    // there, which the walk sees only as a window that went away.
    void TearDown() override
    {
        const std::string err = host_.err();
        bool reported = false;
        for (const char* report : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "WARNING: ThreadSanitizer",
                                   "ERROR: ThreadSanitizer", "runtime error: "})
            reported = reported || err.find(report) != std::string::npos;
        EXPECT_FALSE(reported) << "the host's standard error:\n" << err;
        if (HasFailure() && !reported && !err.empty())
            std::cerr << "the host's standard error (its end):\n"
                      << err.substr(err.size() - std::min<size_t>(err.size(), 4000)) << "\n";
    }

    bool managed() const { return xvfb_ && xvfb_->managed(); }

    // The window's client area on the screen.
    Box WindowOnScreen()
    {
        Window child;
        int x = 0, y = 0;
        XWindowAttributes a{};
        if (!window_ || !XGetWindowAttributes(display_, window_, &a) ||
            !XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), 0, 0, &x, &y, &child))
            return Box{};
        return Box{x, y, x + a.width - 1, y + a.height - 1};
    }

    // Whether the window manager holds the window in the state named.
    bool HasState(const char* state)
    {
        Atom type;
        int format;
        unsigned long count = 0, after;
        unsigned char* data = nullptr;
        const Atom property = XInternAtom(display_, "_NET_WM_STATE", False);
        const Atom wanted = XInternAtom(display_, state, False);
        bool found = false;
        if (XGetWindowProperty(display_, window_, property, 0, 16, False, XA_ATOM, &type, &format, &count, &after,
                               &data) == Success &&
            data && format == 32)
            for (unsigned long i = 0; i < count; ++i)
                found = found || reinterpret_cast<unsigned long*>(data)[i] == wanted;
        if (data)
            XFree(data);
        return found;
    }

    // Asks the window manager to maximise the window, as its title bar's
    // button does.
    void Maximise()
    {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = window_;
        e.xclient.message_type = XInternAtom(display_, "_NET_WM_STATE", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = 1;  // add
        e.xclient.data.l[1] = static_cast<long>(XInternAtom(display_, "_NET_WM_STATE_MAXIMIZED_VERT", False));
        e.xclient.data.l[2] = static_cast<long>(XInternAtom(display_, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
        e.xclient.data.l[3] = 1;
        XSendEvent(display_, DefaultRootWindow(display_), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &e);
        XFlush(display_);
    }

    // Starts the host's desktop on the sample and waits for its window.
    void StartOnSample() { StartOnBatch(kSampleBatch, "The sample project Stone.mmd is loaded."); }
    // The same with the start batch and the line its end prints.
    void StartOnBatch(const std::string& batch, const std::string& loaded) { StartOnBatchIn(folder_.path(), batch, loaded); }
    // The same with the host's files and data in the folder.
    void StartOnBatchIn(const std::string& folder, const std::string& batch, const std::string& loaded)
    {
        host_.start(xvfb_->name(), {"/wnd", batch}, folder);
        // The sample's line on the terminal says the start batch has run.
        ASSERT_TRUE(host_.waitForLine(loaded, 30000)) << host_.out() << host_.err();
        for (int i = 0; i < 200 && !window_; ++i) {
            window_ = FindEngineWindow();
            if (!window_)
                Pause(50);
        }
        ASSERT_NE(window_, 0u) << "no engine window; stderr:\n" << host_.err();
    }

    // The same on the simulated station of the shipped drivers file, loaded
    // as a user loads it from the terminal.
    void StartOnSimulatedStation()
    {
        const std::string batch = folder_.path() + "/station.bat";
        std::ofstream(batch) << "LoadDevice -f " << VT_BIN_DIR << "/System/Drivers.ini\n"
                             << "echo The simulated station is loaded.\n";
        StartOnBatch(batch, "The simulated station is loaded.");
    }

    // A fresh host on the simulated station (with project: that project
    // loaded too), its files and data in a folder of their own; the host
    // before it is ended.
    void StartFresh(const std::string& name, const std::string& project = "")
    {
        host_.stop();
        window_ = 0;
        const std::string folder = folder_.path() + "/" + name;
        std::filesystem::create_directories(folder);
        const std::string batch = folder + "/station.bat";
        std::ofstream(batch) << "LoadDevice -f " << VT_BIN_DIR << "/System/Drivers.ini\n"
                             << (project.empty() ? "" : "load " + project + "\n")
                             << "echo The simulated station is loaded.\n";
        StartOnBatchIn(folder, batch, "The simulated station is loaded.");
    }
    std::string HostOut() const { return host_.out(); }

    // The process that made the window (_NET_WM_PID), 0 when not known.
    pid_t WindowProcess(Window w)
    {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        pid_t pid = 0;
        const Atom property = XInternAtom(display_, "_NET_WM_PID", False);
        if (XGetWindowProperty(display_, w, property, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                               &data) == Success &&
            data && count == 1 && format == 32)
            pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
        if (data)
            XFree(data);
        return pid;
    }

    // The host's own window: a window of an earlier test's host may not
    // have gone yet. A window manager holds it inside its frame.
    Window FindEngineWindow() { return FindEngineWindowUnder(DefaultRootWindow(display_), 3); }
    Window FindEngineWindowUnder(Window under, int depth)
    {
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        Window found = 0;
        if (depth <= 0 || !XQueryTree(display_, under, &root, &parent, &children, &count))
            return 0;
        for (unsigned i = 0; i < count && !found; ++i) {
            char* name = nullptr;
            XWindowAttributes a;
            if (XFetchName(display_, children[i], &name) && name && std::strncmp(name, "Kavem", 5) == 0 &&
                XGetWindowAttributes(display_, children[i], &a) && a.map_state == IsViewable &&
                WindowProcess(children[i]) == host_.pid())
                found = children[i];
            if (name)
                XFree(name);
        }
        for (unsigned i = 0; i < count && !found; ++i)
            found = FindEngineWindowUnder(children[i], depth - 1);
        if (children)
            XFree(children);
        return found;
    }

    WindowPicture Shot()
    {
        WindowPicture p;
        // The window the host showed first may have been made again.
        if (!p.read(display_, window_) && (window_ = FindEngineWindow()) != 0)
            p.read(display_, window_);
        return p;
    }

    // Pictures until one passes (at most ms); the last one is saved as the
    // step's picture whatever the outcome, and one that never passed once
    // more under a name of this process's own, which a retry of the test
    // does not overwrite.
    WindowPicture WaitForPicture(const std::string& step, const std::function<bool(const WindowPicture&)>& ok,
                                 int ms = 15000)
    {
        WindowPicture p;
        const bool passed = PollFor(ms, 100, [&] {
            p = Shot();
            return p.width > 0 && ok(p);
        });
        Save(p, step);
        if (!passed && ms > 0)
            Save(p, step + "-unmet-" + std::to_string(::getpid()));
        return p;
    }

    void Save(const WindowPicture& p, const std::string& step)
    {
        const std::string path = kShotFolder + "/enginehost-" + test_ + "-" + step + ".png";
        const std::string error = p.savePng(path);
        EXPECT_EQ(error, "") << path;
    }

    // To a point of the window (where a window manager placed it).
    void MoveTo(int x, int y)
    {
        const Box on = WindowOnScreen();
        if (!on.empty()) {
            x += on.left;
            y += on.top;
        }
        XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
        XFlush(display_);
        Pause(60);
    }

    // A click's press lasts as long in every build: a longer one would
    // repeat on a held arrow.
    static void HoldButton() { std::this_thread::sleep_for(std::chrono::milliseconds(60)); }

    void RightClick(int x, int y)
    {
        MoveTo(x, y);
        XTestFakeButtonEvent(display_, 3, True, CurrentTime);
        XFlush(display_);
        HoldButton();
        XTestFakeButtonEvent(display_, 3, False, CurrentTime);
        XFlush(display_);
        Pause(60);
    }

    void Click(int x, int y)
    {
        lastClick_ = {x, y};
        MoveTo(x, y);
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XFlush(display_);
        HoldButton();
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        XFlush(display_);
        Pause(60);
    }

    // The pointer rests where no window is, so that its picture is in no
    // panel of a comparison.
    void Park() { MoveTo(1270, 600); }

    // Keys as a user types them: Shift for capitals and the like.
    void TypeText(const std::string& text)
    {
        const KeyCode shift = XKeysymToKeycode(display_, XK_Shift_L);
        for (char c : text) {
            const KeySym sym = c == ' ' ? XK_space : c == '\n' ? XK_Return : static_cast<KeySym>(c);
            const KeyCode code = XKeysymToKeycode(display_, sym);
            ASSERT_NE(code, 0) << c;
            const bool shifted = XkbKeycodeToKeysym(display_, code, 0, 0) != sym;
            if (shifted)
                XTestFakeKeyEvent(display_, shift, True, CurrentTime);
            XTestFakeKeyEvent(display_, code, True, CurrentTime);
            XTestFakeKeyEvent(display_, code, False, CurrentTime);
            if (shifted)
                XTestFakeKeyEvent(display_, shift, False, CurrentTime);
            XFlush(display_);
            Pause(20);
        }
    }

    // Home, then Ctrl+D: the field's text goes.
    void ClearField()
    {
        Press(XK_Home);
        const KeyCode control = XKeysymToKeycode(display_, XK_Control_L);
        XTestFakeKeyEvent(display_, control, True, CurrentTime);
        Press(XK_d);
        XTestFakeKeyEvent(display_, control, False, CurrentTime);
        XFlush(display_);
        Pause(40);
    }

    void Press(KeySym sym)
    {
        const KeyCode code = XKeysymToKeycode(display_, sym);
        ASSERT_NE(code, 0) << sym;
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        XFlush(display_);
        Pause(20);
    }

    void Type(const std::string& text)
    {
        for (char c : text) {
            const KeySym sym = c == ' ' ? XK_space : c == '\n' ? XK_Return : static_cast<KeySym>(c);
            const KeyCode code = XKeysymToKeycode(display_, sym);
            ASSERT_NE(code, 0) << c;
            XTestFakeKeyEvent(display_, code, True, CurrentTime);
            XTestFakeKeyEvent(display_, code, False, CurrentTime);
            XFlush(display_);
            Pause(20);
        }
    }

    // The workspace bar is one row along the bottom edge: its "Start"
    // button at (1, 1) of the bar, 64 x 24, shows the button face and the
    // caption's ink.
    static Box StartButton(const WindowPicture& p) { return Box{1, p.height - 25, 64, p.height - 2}; }
    static bool BarDrawn(const WindowPicture& p)
    {
        const Box start = StartButton(p);
        return CountColour(p, start, Rgb(184)) > 800 && CountColour(p, start, Rgb(176)) > 20;
    }

    // The whole desktop is on the screen: the bar, and the terminal with
    // its lines (what was drawn before the server showed the window is
    // lost until the host draws it all again).
    static bool DesktopReady(const WindowPicture& p)
    {
        std::string why;
        const Box t = Terminal(p);
        return BarDrawn(p) && ShowsRows(p, t, &why) && p.at(t.right + 40, t.top + 100) != 0;
    }

    // The desktop as the picture a new panel is judged against: wholly
    // drawn and the same in three pictures in a row (the host draws the
    // whole desktop again after the server shows the window, and a picture
    // read meanwhile holds parts of the window not drawn yet).
    WindowPicture WaitForSettledDesktop(const std::string& step) { return WaitForSettled(step, DesktopReady); }

    // The first picture that passes ok and is the same in three pictures in
    // a row, within the box when one is given: a slow host draws what
    // follows a drag in several turns.
    WindowPicture WaitForSettled(const std::string& step, const std::function<bool(const WindowPicture&)>& ok,
                                 const Box* within = nullptr)
    {
        WindowPicture last;
        int same = 0;
        return WaitForPicture(step, [&](const WindowPicture& p) {
            const bool equal = p.width == last.width && p.height == last.height &&
                (within ? CountDiff(last, p, *within) == 0 : p.pixels == last.pixels);
            same = equal ? same + 1 : 0;
            last = p;
            return same >= 2 && ok(p);
        });
    }

    // The terminal as the host places it: 224 x 256, 16 pixels from the
    // left edge and from the bar's top; its input line 30 pixels above its
    // bottom edge.
    static Box Terminal(int screenHeight)
    {
        const int bottom = screenHeight - 26 - 16 - 1;
        return Box{16, bottom - 256 + 1, 16 + 224 - 1, bottom};
    }
    static Box Terminal(const WindowPicture& p) { return Terminal(p.height); }
    void ClickTerminalInput(int screenHeight) { Click(16 + 40, Terminal(screenHeight).bottom - 30 + 8); }

    // A new panel, judged on the difference from the picture before it:
    // its box has about the panel's size and it shows rows. A panel opens
    // at the pointer, so the pointer is parked only once it is there.
    void ExpectPanel(const WindowPicture& before, const std::string& step, int width, int height)
    {
        Box panel;
        const auto shown = [&](const WindowPicture& p) {
            panel = DiffBox(before, p, Box{});
            return !panel.empty() && std::abs(panel.width() - width) <= 8 && std::abs(panel.height() - height) <= 8;
        };
        // Until then the pointer's picture is missing from its parked place
        // and drawn where it clicked.
        const Box parked{1256, 590, 1279, 632};
        const Box clicked{lastClick_.first - 4, lastClick_.second - 4, lastClick_.first + 24, lastClick_.second + 32};
        WaitForPicture(step + "-opened", [&](const WindowPicture& p) {
            const Box b = DiffBox(before, p, {parked, clicked});
            return !b.empty() && std::abs(b.width() - width) <= 8 && std::abs(b.height() - height) <= 8;
        });
        Park();
        const WindowPicture after = WaitForPicture(step, shown);
        ASSERT_FALSE(panel.empty()) << step << ": nothing new on the screen";
        EXPECT_NEAR(panel.width(), width, 8) << step;
        EXPECT_NEAR(panel.height(), height, 8) << step;
        std::string why;
        EXPECT_TRUE(ShowsRows(after, panel, &why)) << step << ": " << why;
    }

    // The client area lies wholly on the 1280 x 1024 screen.
    static void ExpectOnScreen(const Box& on, const std::string& step)
    {
        EXPECT_FALSE(on.empty()) << step;
        EXPECT_GE(on.left, 0) << step;
        EXPECT_GE(on.top, 0) << step;
        EXPECT_LE(on.right, 1279) << step;
        EXPECT_LE(on.bottom, 1023) << step;
    }

    // The terminal of the new picture shows as it showed in the old one,
    // its input line among it, and where it stood in the old one (outside
    // its new place) is the desktop's plain face.
    static bool OneTerminal(const WindowPicture& old, const WindowPicture& now, std::string* why)
    {
        const Box was = Terminal(old);
        const Box is = Terminal(now);
        if (!BarDrawn(now)) {
            *why = "no bar";
            return false;
        }
        // The input line and the rows above it, relative to the terminal.
        int differ = 0;
        for (int y = was.bottom - 34; y <= was.bottom - 4; ++y)
            for (int x = was.left + 4; x <= was.right - 4; ++x)
                differ += old.at(x, y) != now.at(x - was.left + is.left, y - was.top + is.top);
        if (differ > 20) {
            *why = std::to_string(differ) + " pixels of the input line differ from its picture before";
            return false;
        }
        const uint32_t face = now.at(is.right + 40, is.top + 100);
        int stale = 0;
        for (int y = std::max(was.top, 0); y <= std::min(was.bottom, now.height - 27); ++y)
            for (int x = was.left; x <= std::min(was.right, now.width - 1); ++x) {
                const bool inNew = x >= is.left && x <= is.right && y >= is.top && y <= is.bottom;
                stale += !inNew && now.at(x, y) != face;
            }
        if (stale > 50) {
            *why = std::to_string(stale) + " pixels of the terminal's old place are not the desktop's face";
            return false;
        }
        return true;
    }

    // Waits until a new window of about width x height (within slack)
    // stands alone against the picture before, the terminal and the
    // parked pointer aside, and more holds (when given); answers the last
    // picture and in box the window's.
    WindowPicture WaitForNewWindow(const WindowPicture& before, const std::string& step, int width, int height,
                                   int slack, Box& box,
                                   const std::function<bool(const WindowPicture&, const Box&)>& more = nullptr)
    {
        return WaitForPicture(step, [&](const WindowPicture& q) {
            box = DiffBox(before, q, {Terminal(q), Box{1256, 590, 1279, 632}});
            return !box.empty() && std::abs(box.width() - width) <= slack &&
                std::abs(box.height() - height) <= slack && (!more || more(q, box));
        });
    }

    // Clicks what opens a window of about width x height and moves the
    // pointer away only once the window is on the screen: the host opens
    // a window where the pointer is when it runs the command, which on a
    // loaded machine comes after the click. Then as WaitForNewWindow, the
    // window's picture the same twice in a row once the pointer is parked.
    WindowPicture ClickToOpen(int x, int y, const WindowPicture& before, const std::string& step, int width,
                              int height, int slack, Box& box,
                              const std::function<bool(const WindowPicture&, const Box&)>& more = nullptr)
    {
        Click(x, y);
        // The pointer, or on the bar the bar, whose button may show it.
        const Box pointer = y >= before.height - 27 ? Box{0, before.height - 27, before.width - 1, before.height - 1}
                                                    : Box{x - 40, y - 20, x + 40, y + 40};
        const auto sized = [&](const Box& b) {
            return !b.empty() && std::abs(b.width() - width) <= slack && std::abs(b.height() - height) <= slack;
        };
        const WindowPicture shown = WaitForPicture(step + "-at-pointer", [&](const WindowPicture& q) {
            box = DiffBox(before, q, {Terminal(q), Box{1256, 590, 1279, 632}, pointer});
            return sized(box);
        });
        Park();
        if (!sized(box))
            return shown;
        WindowPicture last;
        return WaitForNewWindow(before, step, width, height, slack, box, [&](const WindowPicture& q, const Box& b) {
            const bool same = last.width == q.width && last.height == q.height && CountDiff(last, q, b) == 0;
            last = q;
            return same && (!more || more(q, b));
        });
    }

    // Plans the planning sample, opens the marking panel's report preview,
    // chooses the first report of its menu group (0 View, 2 Export) and
    // presses "Make report"; before is the desktop before the preview.
    void MakeReportFromThePreview(int group, WindowPicture& before, Box& panel)
    {
        const std::string batch = folder_.path() + "/planning.bat";
        std::ofstream(batch) << "load " << kPlanningSample << "\necho The planning sample is loaded.\n";
        StartOnBatch(batch, "The planning sample is loaded.");
        Park();
        WaitForSettledDesktop("loaded");
        constexpr int dx = 260;
        Click(dx + 140, 297);  // the process page (the optimisation step ticked as loaded)
        Park();
        Pause(300);
        Click(dx + 40, 276);  // "Run"
        Park();
        ASSERT_EQ(host_.waitForLineStarting("Marking results: ", 60000).rfind("Marking results: ", 0), 0u) << host_.out();
        Click(dx + 40, 297);  // the marking page
        Park();
        Pause(300);
        before = WaitForSettledDesktop("before");
        ClickToOpen(dx + 98, 276, before, "preview", 420, 547, 8, panel);  // "Report"
        ASSERT_NEAR(panel.width(), 420, 8) << "no report preview\n" << host_.out();
        ASSERT_NEAR(panel.height(), 547, 8);

        // The 3D view (400 x 400 at (10, 49) of the client) shows the
        // rough and its diamond: many pixels unlike the view's background,
        // the colour of its corner.
        const Box view{panel.left + 2 + 10, panel.top + 2 + 49, panel.left + 2 + 409, panel.top + 2 + 448};
        int drawn = 0;
        const WindowPicture opened = WaitForPicture("opened", [&](const WindowPicture& p) {
            drawn = view.width() * view.height() - CountColour(p, view, p.at(view.left + 2, view.top + 2));
            return drawn > 2000;
        });
        EXPECT_GT(drawn, 2000) << "the preview's view shows no stone";
        // The menu texts along the bar (y 22-41): View, Print, Export.
        const uint32_t face = opened.at(panel.right - 20, panel.top + 2 + 31);
        std::vector<std::pair<int, int>> groups;
        for (int x = panel.left + 2; x < panel.right - 20; ++x) {
            bool ink = false;
            for (int y = panel.top + 2 + 24; y <= panel.top + 2 + 39 && !ink; ++y)
                ink = opened.at(x, y) != face;
            if (!ink)
                continue;
            if (groups.empty() || x - groups.back().second > 6)
                groups.push_back({x, x});
            else
                groups.back().second = x;
        }
        ASSERT_GT(groups.size(), static_cast<size_t>(group)) << "no menu bar";
        const int menuX = (groups[group].first + groups[group].second) / 2;
        Click(menuX, panel.top + 2 + 32);
        Park();
        Pause(300);
        Click(menuX, panel.top + 2 + 42 + 10);  // the menu's first item
        Park();
        Pause(300);
        Click(panel.left + 2 + 60, panel.top + 2 + 501);  // "Make report"
        Park();
    }

    // Opens the main menu from "Start"; answers its box.
    Box OpenMainMenu(const WindowPicture& before, const std::string& step)
    {
        Click(32, before.height - 13);
        Park();
        Box menu;
        WaitForPicture(step, [&](const WindowPicture& p) {
            menu = DiffBox(before, p, Terminal(p));
            // The menu alone: not yet the pointer leaving its parked place.
            return !menu.empty() && menu.height() > 150 && menu.right < p.width / 2;
        });
        return menu;
    }

    // The host on the sample, its settled desktop (before) and the main
    // menu opened from "Start" on it: the menu's box, empty when none.
    Box OpenMainMenuOnSample(WindowPicture& before)
    {
        StartOnSample();
        Park();
        before = WaitForSettledDesktop("before");
        const Box menu = OpenMainMenu(before, "main-menu");
        EXPECT_GT(menu.height(), 150) << "no main menu";
        return menu.height() > 150 ? menu : Box{};
    }

    // A press at (fx, fy), the pointer to (tx, ty) in steps, the release.
    void Drag(int fx, int fy, int tx, int ty, int steps)
    {
        MoveTo(fx, fy);
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XFlush(display_);
        Pause(100);
        for (int k = 1; k <= steps; ++k)
            MoveTo(fx + (tx - fx) * k / steps, fy + (ty - fy) * k / steps);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        XFlush(display_);
        Pause(100);
    }

    // Our writer's Brilliant with a pure red layer "Saw", loaded from the
    // terminal: "Figure" on the workspace bar, its figure, then the layer
    // chosen, the "FIGURES" panel moved up by its title, "Main" > "Create
    // scene", and the layer dragged into the scene's picture, where it
    // becomes the first row of the object column (at (5, 202) of the panel)
    // with its colour box red. Answers the scene panel's box (empty on a
    // failure), the picture when it opened and the one with the row.
    Box PutLayerIntoScene(WindowPicture& opened, WindowPicture& row, Box* figuresPanel = nullptr)
    {
        const std::string project = folder_.path() + "/Layer.mmd";
        EXPECT_EQ(0, std::system((kLayerWriter + " '" + project + "'").c_str()));
        StartOnSample();
        Park();
        const WindowPicture before = WaitForSettledDesktop("before");
        ClickTerminalInput(before.height);
        TypeText("load " + project + "\n");
        Park();
        // The console takes the next line once the load is over: an echo
        // typed until its line shows.
        bool over = false;
        for (int i = 0; i < 30 && !over; ++i) {
            ClickTerminalInput(before.height);
            TypeText("echo The layer project is loaded.\n");
            Park();
            over = host_.waitForLine("The layer project is loaded.", 1000);
        }
        EXPECT_TRUE(over) << host_.out() << host_.err();
        const WindowPicture loaded = WaitForSettledDesktop("loaded");

        Box figures;
        const WindowPicture listed = ClickToOpen(162, loaded.height - 14, loaded, "figures", 256, 196, 8, figures);
        EXPECT_NEAR(figures.width(), 256, 8) << "no figures panel; stderr:\n" << host_.err();
        if (std::abs(figures.width() - 256) > 8)
            return Box{};
        Click(figures.left + 50, figures.top + 40);
        Park();
        const Box attached{figures.left + 132, figures.top + 34, figures.left + 246, figures.top + 50};
        const WindowPicture chosen = WaitForPicture("figure-chosen", [&](const WindowPicture& q) {
            return CountDiff(listed, q, attached) > 30;
        });
        EXPECT_GT(CountDiff(listed, chosen, attached), 30) << "the layer is not listed";
        Pause(1200);  // no double click
        Click(figures.left + 160, figures.top + 40);
        Park();
        const WindowPicture picked = WaitForPicture("layer-chosen", [&](const WindowPicture& q) {
            return CountDiff(chosen, q, attached) > 100;
        });
        EXPECT_GT(CountDiff(chosen, picked, attached), 100) << "the layer is not selected";

        // Up by its title, out of the scene panel's way: until its lists
        // show 320 rows higher (the title is laid out again for the move).
        Drag(figures.left + 100, figures.top + 10, figures.left + 100, figures.top + 10 - 320, 8);
        Park();
        const Box lists{figures.left, figures.top + 24, figures.right, figures.bottom};
        const WindowPicture moved = WaitForPicture("figures-moved", [&](const WindowPicture& q) {
            return CountShiftedDiff(picked, lists, q, -320) == 0;
        });
        EXPECT_EQ(CountShiftedDiff(picked, lists, moved, -320), 0) << "the figures panel did not move up";
        WaitForSettledDesktop("figures-settled");
        figures.top -= 320;
        figures.bottom -= 320;
        if (figuresPanel)
            *figuresPanel = figures;

        // The scene panel is judged beside the figures panel, whose hide
        // button shows its edge again where the menu covered it.
        const Box scene = OpenScenePanel(*this, opened, {figures});
        if (!scene.empty() && CountDiff(moved, opened, figures) > 0)
            std::cerr << "The figures panel changed when the scene opened:\n" << DescribeDiff(moved, opened, figures);
        if (scene.empty())
            return Box{};
        // From the attached list's drag button into the scene's picture.
        Drag(figures.left + 179, figures.top + 176, scene.left + 100, scene.top + 110, 10);
        Park();
        const Box colourBox = LayerColourBox(scene);
        row = WaitForPicture("row", [&](const WindowPicture& q) { return CountColour(q, colourBox, 0xFF0000) > 40; });
        EXPECT_GT(CountColour(row, colourBox, 0xFF0000), 40) << "no red colour box; stderr:\n" << host_.err();
        return CountColour(row, colourBox, 0xFF0000) > 40 ? scene : Box{};
    }

    // The colour box of the scene's first object row.
    static Box LayerColourBox(const Box& scene)
    {
        return Box{scene.left + 5 + 132 + 3, scene.top + 202 + 2, scene.left + 5 + 132 + 20, scene.top + 202 + 17};
    }

    static VirtualDisplay* displays_[2];
    static bool tried_[2];
    static std::string why_[2];
    VirtualDisplay* xvfb_ = nullptr;
    Display* display_ = nullptr;
    Window window_ = 0;
    std::string test_;
    std::pair<int, int> lastClick_{-100, -100};
    vt_test::TempFolder folder_;
    HostProcess host_;
};

VirtualDisplay* DesktopHost::displays_[2] = {nullptr, nullptr};
bool DesktopHost::tried_[2] = {false, false};
std::string DesktopHost::why_[2];

// Item offsets in the main menu (items 20 pixels, separators 2): six
// submenus, a separator, "Status panel...", a separator, "Open project...",
// then "Load project...".
constexpr int kMenuInnerY = 20 + 10;
constexpr int kMenuLoadProjectY = 6 * 20 + 2 + 20 + 2 + 20 + 10;
// Left of the right edge of the main menu's widest fixed item
// ("Rough Models Resemblance...": the menu is about 260 pixels wide
// without recent projects).
constexpr int kMenuItemX = 200;
// "Diamond price..." in the Inner submenu: 24 items and 3 separators above.
constexpr int kInnerDiamondPriceY = 24 * 20 + 3 * 2 + 10;
// "Options..." in the Inner submenu: 21 items and 1 separator above.
constexpr int kInnerOptionsY = 21 * 20 + 1 * 2 + 10;
// "Cutting sample..." in the Inner submenu: 12 items and 1 separator above.
constexpr int kInnerCuttingSampleY = 12 * 20 + 1 * 2 + 10;
// "Parameter appraiser..." in the Inner submenu: 13 items and 1 separator
// above; "Old system settings...": 33 items and 3 separators above.
constexpr int kInnerParameterAppraiserY = 13 * 20 + 1 * 2 + 10;
constexpr int kInnerOldSystemSettingsY = 33 * 20 + 3 * 2 + 10;
// "Defect..." in the Inner submenu: 28 items and 3 separators above.
constexpr int kInnerDefectY = 28 * 20 + 3 * 2 + 10;
// "Inner..." in the Main submenu: 12 items and 2 separators above.
constexpr int kMainInnerPaletteY = 12 * 20 + 2 * 2 + 10;
// "Tune hardware" in the main menu, and its "Tune: Photo sharpness...":
// 9 items and a separator above.
constexpr int kMenuTuneHardwareY = 2 * 20 + 10;
constexpr int kTunePhotoSharpnessY = 9 * 20 + 1 * 2 + 10;
// "Create screen" in the Inner submenu: 2 items above.
constexpr int kInnerCreateScreenY = 2 * 20 + 10;
// The outline of the first photo frame in a live view.
constexpr int kLiveFrameColour = 210;
// "Move motor per..." (10 items and 2 separators above) and "Camera..."
// (11 items, 2 separators above) in the Main submenu.
constexpr int kMainMoveMotorY = 10 * 20 + 2 * 2 + 10;
constexpr int kMainCameraY = 11 * 20 + 2 * 2 + 10;
// "Motor Init Test..." in the Main submenu: 41 items and 6 separators above.
constexpr int kMainMotorInitY = 41 * 20 + 6 * 2 + 10;
// "Brutting Test..." (40 items, 6 separators above) and "Tune: Warm-up..."
// (30 items, 3 separators above) in the Main submenu.
constexpr int kMainBruttingY = 40 * 20 + 6 * 2 + 10;
constexpr int kMainWarmUpY = 30 * 20 + 3 * 2 + 10;
// "Tune motor: Axis..." in the Main submenu: 17 items and 3 separators above.
constexpr int kMainTuneAxisY = 17 * 20 + 3 * 2 + 10;

// "Microscope tune..." (23 items, 3 separators above) and "Microscope
// tune...(old)" (24 items, 3 separators above) in the Main submenu.
constexpr int kMainMicroscopeTuneY = 23 * 20 + 3 * 2 + 10;
constexpr int kMainMicroscopeOldY = 24 * 20 + 3 * 2 + 10;
// "External snapshot..." in the Main submenu: 32 items and 3 separators above.
constexpr int kMainExternalSnapshotY = 32 * 20 + 3 * 2 + 10;
// "Marking..." and "Tune paralax..." of the Main submenu.
constexpr int kMainMarkingY = 6 * 20 + 2 * 2 + 10;
constexpr int kMainParallaxY = 28 * 20 + 3 * 2 + 10;

// Opens the main menu's submenu whose item is itemY below the menu's top;
// answers the submenu's box (more than minHeight high), empty when it did
// not open.
Box OpenMainSubmenu(DesktopHost& t, const WindowPicture& before, int itemY, const std::string& step,
                    int minHeight = 500)
{
    const Box menu = t.OpenMainMenu(before, "main-menu");
    if (menu.height() <= 150)
        return Box{};
    t.MoveTo(menu.left + 40, menu.top + itemY);
    Box sub;
    t.WaitForPicture(step, [&](const WindowPicture& q) {
        // The parked pointer's place is left out: the pointer leaves it
        // before the submenu is drawn.
        sub = DiffBox(before, q, {Box{0, 0, menu.right, q.height - 1}, Box{1256, 590, 1279, 632}});
        return !sub.empty() && sub.height() > minHeight;
    });
    return sub;
}
Box OpenInnerMenu(DesktopHost& t, const WindowPicture& before)
{
    return OpenMainSubmenu(t, before, kMenuInnerY, "inner-menu");
}

// "Inner" > the item at itemY on the settled desktop opens a 256 x 256
// panel: its box (empty when none opened) and the picture with it.
Box OpenInnerPanel(DesktopHost& t, int itemY, const std::string& step, WindowPicture& opened)
{
    t.Park();
    const WindowPicture before = t.WaitForSettledDesktop("before");
    const Box inner = OpenInnerMenu(t, before);
    EXPECT_GT(inner.height(), 500) << "no Inner submenu";
    if (inner.height() <= 500)
        return Box{};
    t.Click(inner.left + 40, inner.top + itemY);
    t.ExpectPanel(before, step, 256, 256);
    Box panel;
    opened = t.WaitForPicture(step + "-box", [&](const WindowPicture& q) {
        panel = DiffBox(before, q, {Box{1256, 590, 1279, 632}});
        return !panel.empty() && std::abs(panel.width() - 256) <= 8 && std::abs(panel.height() - 256) <= 8;
    });
    return std::abs(panel.width() - 256) <= 8 && std::abs(panel.height() - 256) <= 8 ? panel : Box{};
}

TEST_P(DesktopHost, BarAndTerminalDrawTypedLinesRunAndTheWindowRepaintsAtItsNewSize)
{
    StartOnSample();
    Park();
    std::string why;
    WindowPicture start = WaitForPicture(
        "start", [&](const WindowPicture& p) { return BarDrawn(p) && ShowsRows(p, Terminal(p), &why); });
    // The window, its frame aside, is on the screen: the whole bar shows.
    const Box on = WindowOnScreen();
    ExpectOnScreen(on, "start");
    ASSERT_EQ(start.width, on.width());
    ASSERT_EQ(start.height, on.height());
    if (!managed()) {
        EXPECT_EQ(start.width, 1280);
        EXPECT_EQ(start.height, 1024);
    }
    EXPECT_TRUE(BarDrawn(start));
    EXPECT_GT(start.colourCount(), 4);
    // The terminal shows its lines; the desktop beside it is not its face.
    const Box terminal = Terminal(start);
    EXPECT_TRUE(ShowsRows(start, terminal, &why)) << why;
    EXPECT_NE(start.at(terminal.right + 40, terminal.top + 100), start.at(terminal.left + 100, terminal.top + 100));

    // A line typed into the terminal's input line runs: its echo and its
    // output are printed, and the terminal's rows are drawn again.
    ClickTerminalInput(start.height);
    Type("echo hello\n");
    Park();
    EXPECT_TRUE(host_.waitForLine("echo hello", 10000)) << host_.out();
    EXPECT_TRUE(host_.waitForLine("hello", 10000)) << host_.out();
    const Box rows{terminal.left + 4, terminal.top + 24, terminal.right - 24, terminal.bottom - 34};
    const WindowPicture typed =
        WaitForPicture("typed", [&](const WindowPicture& p) { return CountDiff(start, p, rows) > 100; });
    EXPECT_GT(CountDiff(start, typed, rows), 100);

    // Resized as a window manager resizes it: the desktop is drawn again
    // at the new size, the bar along the new bottom edge and the terminal
    // above it.
    XResizeWindow(display_, window_, 1024, 768);
    XFlush(display_);
    const WindowPicture resized = WaitForPicture("resized", [&](const WindowPicture& p) {
        return p.width == 1024 && p.height == 768 && BarDrawn(p) && ShowsRows(p, Terminal(p), &why);
    });
    EXPECT_EQ(resized.width, 1024);
    EXPECT_EQ(resized.height, 768);
    EXPECT_TRUE(BarDrawn(resized));
    EXPECT_TRUE(ShowsRows(resized, Terminal(resized), &why)) << why;

    // F4: full screen, the display's size, the desktop laid out on it.
    MoveTo(600, 300);
    Press(XK_F4);
    Park();
    const WindowPicture full = WaitForPicture(
        "full-screen", [](const WindowPicture& p) { return p.width == 1280 && p.height == 1024 && DesktopReady(p); });
    EXPECT_EQ(full.width, 1280);
    EXPECT_EQ(full.height, 1024);
    EXPECT_TRUE(DesktopReady(full));
    const Box fullOn = WindowOnScreen();
    EXPECT_EQ(fullOn.left, 0);
    EXPECT_EQ(fullOn.top, 0);
    if (managed()) {
        EXPECT_TRUE(HasState("_NET_WM_STATE_FULLSCREEN"));
    }

    // F4 again: the window as it was before, its frame back.
    MoveTo(600, 300);
    Press(XK_F4);
    Park();
    const WindowPicture back = WaitForPicture(
        "windowed", [](const WindowPicture& p) { return p.width == 1024 && p.height == 768 && DesktopReady(p); });
    EXPECT_EQ(back.width, 1024);
    EXPECT_EQ(back.height, 768);
    EXPECT_TRUE(DesktopReady(back));
    ExpectOnScreen(WindowOnScreen(), "windowed");
    if (managed()) {
        EXPECT_FALSE(HasState("_NET_WM_STATE_FULLSCREEN"));
    }
}

// A layout change paints what it uncovered: after a maximise (under a
// window manager) and after a resize to 1100 x 900 one terminal shows,
// with its input line, and where it stood before is the desktop.
TEST_P(DesktopHost, AfterAMaximiseAndAResizeOneTerminalShowsWithItsInputLine)
{
    StartOnSample();
    Park();
    WindowPicture before = WaitForSettledDesktop("start");
    ASSERT_GT(before.width, 0) << "no picture of the start";  // each step compares with it
    struct Step {
        const char* name;
        std::function<void()> change;
        std::function<bool(const WindowPicture&)> done;
    };
    const int startWidth = before.width, startHeight = before.height;
    std::vector<Step> steps;
    if (managed())
        steps.push_back({"maximised", [this] { Maximise(); },
                         [this, startWidth, startHeight](const WindowPicture& p) {
                             return HasState("_NET_WM_STATE_MAXIMIZED_VERT") &&
                                 (p.width != startWidth || p.height != startHeight || p.width >= 1270);
                         }});
    steps.push_back({"resized",
                     [this] {
                         XResizeWindow(display_, window_, 1100, 900);
                         XFlush(display_);
                     },
                     [](const WindowPicture& p) { return p.width == 1100 && p.height == 900; }});
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (managed() && std::string(step.name) == "resized") {
            // Out of the maximised state first, as the title bar's button does.
            XEvent e{};
            e.xclient.type = ClientMessage;
            e.xclient.window = window_;
            e.xclient.message_type = XInternAtom(display_, "_NET_WM_STATE", False);
            e.xclient.format = 32;
            e.xclient.data.l[0] = 0;  // remove
            e.xclient.data.l[1] = static_cast<long>(XInternAtom(display_, "_NET_WM_STATE_MAXIMIZED_VERT", False));
            e.xclient.data.l[2] = static_cast<long>(XInternAtom(display_, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
            e.xclient.data.l[3] = 1;
            XSendEvent(display_, DefaultRootWindow(display_), False,
                       SubstructureRedirectMask | SubstructureNotifyMask, &e);
            XFlush(display_);
            Pause(300);
        }
        step.change();
        std::string why;
        const WindowPicture after = WaitForPicture(step.name, [&](const WindowPicture& p) {
            return step.done(p) && OneTerminal(before, p, &why);
        });
        EXPECT_TRUE(step.done(after)) << after.width << " x " << after.height;
        EXPECT_TRUE(OneTerminal(before, after, &why)) << why;
        ExpectOnScreen(WindowOnScreen(), step.name);
        before = after;
    }
}

// The planning sample's first marking panel, run as a user runs it: its
// "Process" tab (the optimisation step ticked as the sample was saved),
// then "Run". The rough is planned, the terminal ends the run with the
// "Marking results" line and shows no error line on the way; with the
// step's box unticked a run says why in one line.
TEST_P(DesktopHost, RunOnThePlanningSamplesPanelSaysMarkingResultsAndNoStepSaysWhy)
{
    const std::string batch = folder_.path() + "/planning.bat";
    std::ofstream(batch) << "load " << kPlanningSample << "\necho The planning sample is loaded.\n";
    StartOnBatch(batch, "The planning sample is loaded.");
    Park();
    const WindowPicture before = WaitForSettledDesktop("before");
    const auto red = [](const WindowPicture& p) { return CountColour(p, Terminal(p), Rgb(228)); };
    ASSERT_EQ(red(before), 0) << "an error line before the run";
    // The panel of the octahedral rough stands at the desktop's top left
    // corner (256 x 316): its tabs along y = 288-307, the optimisation
    // step's box at (8, 97), "Run" at (8, 266).
    const auto processPage = [this] {
        Click(140, 297);
        Park();
        Pause(300);
    };
    const auto toggleOptimisation = [this] {
        Click(16, 105);
        Park();
        Pause(300);
    };
    const auto run = [this] {
        Click(40, 276);
        Park();
    };
    processPage();
    run();
    const std::string results = host_.waitForLineStarting("Marking results: ", 60000);
    EXPECT_EQ(results.rfind("Marking results: 1. Elapsed time ", 0), 0u) << host_.out();
    const WindowPicture ran = WaitForPicture("ran", [&](const WindowPicture& p) { return red(p) == 0; }, 3000);
    EXPECT_EQ(red(ran), 0) << "an error line on the terminal:\n" << host_.out();
    // Its "Marking" page lists the solution: the list's rows (8, 48,
    // 240 x 116, below its headers) are drawn anew.
    Click(40, 297);
    Park();
    const Box list{10, 70, 245, 160};
    const WindowPicture listed =
        WaitForPicture("solutions", [&](const WindowPicture& p) { return CountDiff(before, p, list) > 200; }, 5000);
    EXPECT_GT(CountDiff(before, listed, list), 200) << "no solution row";
    processPage();

    // Unchecked again: nothing runs, and the terminal says why.
    toggleOptimisation();
    run();
    EXPECT_TRUE(host_.waitForLine(
        "Nothing to run: no step of the process is checked (photo and contour, model, optimization or line).", 10000))
        << host_.out();
    const WindowPicture refused = WaitForPicture("no-step", [&](const WindowPicture& p) { return red(p) > 0; }, 5000);
    EXPECT_GT(red(refused), 0) << "the reason shows on the terminal";
}

// After a plan, the marking panel's "Report" (68, 266 on its "Marking"
// page; the report goes with the newest marking panel, the irregular
// rough's, 260 pixels right of the first) opens the report preview (420 x
// 547 with the 512 x 512 capture): "Export" > "Stone data" chooses the
// definition of the reports folder and "Make report" (10, 489) writes its
// values file and closes the preview.
TEST_P(DesktopHost, TheMarkingPanelsReportPreviewMakesTheExportOfAChosenDefinition)
{
    const std::string reports = folder_.path() + "/data/Vitrel/Report";
    std::filesystem::create_directories(reports);
    std::ofstream(reports + "/stone.ini") << "[General]\nReportType=ROUGHEXPORT\nVisibleName=Stone data\n"
                                          << "[FileNames]\nParameterValues=values.ini\n";
    WindowPicture before;
    Box panel;
    MakeReportFromThePreview(2, before, panel);
    if (HasFatalFailure())
        return;
    std::string values;
    for (int i = 0; i < 100 && values.empty(); ++i) {
        for (const auto& entry : std::filesystem::directory_iterator(reports))
            if (strcasecmp(entry.path().filename().c_str(), "values.ini") == 0) {
                std::ifstream in(entry.path());
                values.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
        if (values.empty())
            Pause(100);
    }
    EXPECT_EQ(values.rfind("[NumericalParameters]\n", 0), 0u) << host_.out();
    // The plan, and the same solution selected beside it.
    EXPECT_NE(values.find("SOLUTION_QUANTITY=1\n"), std::string::npos) << values;
    EXPECT_NE(values.find("\nDIAMOND_QUANTITY="), std::string::npos) << values;
    EXPECT_NE(values.find("\nREPORT_DATE="), std::string::npos) << values;
    // The preview has closed.
    const WindowPicture closed = WaitForPicture("closed", [&](const WindowPicture& q) {
        return CountDiff(before, q, panel) < 200;
    }, 5000);
    EXPECT_LT(CountDiff(before, closed, panel), 200) << "the preview is still open";
}

TEST_P(DesktopHost, TheMarkingPanelsReportPreviewViewsAFilledRtfTemplate)
{
    const std::string reports = folder_.path() + "/data/Vitrel/Report";
    std::filesystem::create_directories(reports);
    std::ofstream(reports + "/view.ini") << "[General]\nReportType=ROUGHRTFVIEW\nVisibleName=On screen\n"
                                         << "[FileNames]\nTemplateRTF=rough.rtf\n";
    std::ofstream(reports + "/rough.rtf")
        << "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\n"
           "\\pard Stone {\\*\\bkmkstart STONE_ID}?{\\*\\bkmkend STONE_ID}\\par\n"
           "\\pard Solutions {\\*\\bkmkstart SOLUTION_QUANTITY}?{\\*\\bkmkend SOLUTION_QUANTITY}\\par\n}\n";
    // The desktop's opener: a stand-in that keeps the file it is given.
    const std::string bin = folder_.path() + "/bin";
    std::filesystem::create_directories(bin);
    const std::string shown = folder_.path() + "/shown.rtf";
    std::ofstream(bin + "/xdg-open") << "#!/bin/sh\n/bin/cp \"$1\" \"" << shown << ".part\" && /bin/mv \"" << shown
                                     << ".part\" \"" << shown << "\"\n";
    std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    const std::string kept = path ? path : "";
    ::setenv("PATH", (bin + ":" + kept).c_str(), 1);
    WindowPicture before;
    Box panel;
    MakeReportFromThePreview(0, before, panel);
    ::setenv("PATH", kept.c_str(), 1);
    if (HasFatalFailure())
        return;
    std::string text;
    for (int i = 0; i < 100 && text.empty(); ++i) {
        std::ifstream in(shown, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (text.empty())
            Pause(100);
    }
    ASSERT_FALSE(text.empty()) << "nothing was shown\n" << host_.out();
    EXPECT_NE(text.find("\\bkmkstart SOLUTION_QUANTITY}1{"), std::string::npos) << text;
}

// The shipped "Rough report" on a desktop without a program to show it:
// the terminal says where the report is kept (the data folder's saved
// reports), the report names the rough, and after Exit no report folder
// is left in the temporary folder.
TEST_P(DesktopHost, TheShippedReportWithoutAViewerSaysWhereItIsKeptAndLeavesNoTemporaryFolder)
{
    const std::string bin = folder_.path() + "/bin";
    const std::string temp = folder_.path() + "/tmp";
    std::filesystem::create_directories(bin);
    std::filesystem::create_directories(temp);
    const char* path = std::getenv("PATH");
    const char* tmpdir = std::getenv("TMPDIR");
    const std::string keptPath = path ? path : "", keptTemp = tmpdir ? tmpdir : "";
    ::setenv("PATH", bin.c_str(), 1);
    ::setenv("TMPDIR", temp.c_str(), 1);
    WindowPicture before;
    Box panel;
    MakeReportFromThePreview(0, before, panel);
    ::setenv("PATH", keptPath.c_str(), 1);
    if (keptTemp.empty())
        ::unsetenv("TMPDIR");
    else
        ::setenv("TMPDIR", keptTemp.c_str(), 1);
    if (HasFatalFailure())
        return;
    const std::string said = "The report could not be shown; it is saved in ";
    const std::string line = host_.waitForLineStarting(said, 30000);
    ASSERT_EQ(line.rfind(said, 0), 0u) << host_.out();
    const std::string file = line.substr(said.size());
    EXPECT_EQ(std::filesystem::path(file).parent_path(), folder_.path() + "/data/Vitrel/Reports") << file;
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\\bkmkstart STONE_ID}Irregular rough{"), std::string::npos) << text.substr(0, 2000);
    EXPECT_NE(text.find("\\bkmkstart PICTURE1}{\\pict"), std::string::npos) << "no picture";

    Park();
    const WindowPicture p = WaitForSettledDesktop("before-exit");
    const Box menu = OpenMainMenu(p, "exit-menu");
    ASSERT_GT(menu.height(), 150) << "no main menu";
    Click(menu.left + 40, menu.bottom - 10);
    // The plan changed the project: "Save changes to ... ?" is answered
    // "NO", its middle button, so that the sample stays as shipped.
    Park();
    Box question;
    WaitForPicture("save-question", [&](const WindowPicture& q) {
        // The bar along the bottom (its Start button) is left out too, and
        // the parked pointer: a slow host shows the question before the
        // pointer is drawn there again.
        question = DiffBox(p, q, {Terminal(q), menu, Box{0, q.height - 40, q.width - 1, q.height - 1},
                                  Box{1256, 590, 1279, 632}});
        return !question.empty() && question.height() > 60 && question.width() > 200;
    });
    ASSERT_FALSE(question.empty()) << "no question";
    // A click while the box still sounds its warning can be taken before
    // the box: clicked again until the host ends.
    int ended = -1;
    for (int i = 0; i < 5 && ended != 0; ++i) {
        Click((question.left + question.right) / 2, question.bottom - 8 - 10);
        ended = host_.waitExit(4000);
    }
    ASSERT_EQ(ended, 0) << host_.err();
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(temp))
        if (e.path().filename().string().rfind("report-", 0) == 0)
            left.push_back(e.path().filename().string());
    EXPECT_TRUE(left.empty()) << left.front();
    EXPECT_TRUE(std::filesystem::exists(file));
}

TEST_P(DesktopHost, TheMainMenuOpensFromStartAndLoadProjectOpensTheSaveAndLoadPanel)
{
    StartOnSample();
    Park();
    const WindowPicture before = WaitForSettledDesktop("before");
    const Box menu = OpenMainMenu(before, "main-menu");
    ASSERT_GT(menu.height(), 150) << "no main menu";
    // The menu stands on the bar, left-aligned with "Start".
    EXPECT_LE(menu.left, 8);
    EXPECT_GT(menu.bottom, before.height - 60);

    // The menu is as wide as its widest item, the sample's path among its
    // recent projects: the click stays within the narrowest menu.
    const int x = menu.left + kMenuItemX;
    ASSERT_LT(x, menu.right - 8) << "the main menu is narrower than its fixed items";
    Click(x, menu.top + kMenuLoadProjectY);
    ExpectPanel(before, "save-load-panel", 224, 156);
}

TEST_P(DesktopHost, DiamondPriceAndRoughClassificationPanelsOpenFromTheirRoutes)
{
    StartOnSample();
    Park();
    struct Route {
        const char* step;
        std::function<void(DesktopHost&, const WindowPicture&)> open;
        int width;
        int height;
    };
    const Route routes[] = {
        // The bar's fourth button, "Create diamond...".
        {"diamond-panel", [](DesktopHost& t, const WindowPicture& p) { t.Click(258, p.height - 13); }, 192, 256},
        // The bar's "Rough" button.
        {"rough-panel", [](DesktopHost& t, const WindowPicture& p) { t.Click(617, p.height - 13); }, 512, 348},
        // Main menu, "Inner", "Diamond price...".
        {"price-panel",
         [](DesktopHost& t, const WindowPicture& p) {
             const Box menu = t.OpenMainMenu(p, "price-main-menu");
             ASSERT_GT(menu.height(), 150);
             t.MoveTo(menu.left + 40, menu.top + kMenuInnerY);
             Box inner;
             t.WaitForPicture("price-inner-menu", [&](const WindowPicture& q) {
                 inner = DiffBox(p, q, Box{0, 0, menu.right, q.height - 1});
                 return !inner.empty() && inner.height() > 500;
             });
             ASSERT_GT(inner.height(), 500) << "no Inner submenu";
             t.Click(inner.left + 40, inner.top + kInnerDiamondPriceY);
         },
         422, 388},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.step);
        const WindowPicture before = WaitForSettledDesktop(std::string(route.step) + "-before");
        route.open(*this, before);
        ExpectPanel(before, route.step, route.width, route.height);
    }
}

// A project loaded from the terminal's input line: the panels it opens
// (the planning sample's two marking panels, side by side along the top)
// are drawn whole, rows and all, without being moved.
TEST_P(DesktopHost, PanelsOfAProjectLoadedFromTheTerminalDrawWhole)
{
    StartOnSample();
    Park();
    const WindowPicture before = WaitForSettledDesktop("before");
    ClickTerminalInput(before.height);
    Type("load " + std::string(VT_BUILD_DIR) + "/samples/Planning.mmd\n");
    Park();
    // Each panel 256 wide, the second 4 pixels right of the first. Its
    // controls may show before its face does; within the wait the face is
    // drawn too: the box is mostly other than the desktop behind it.
    const Box first{0, 0, 255, 300}, second{260, 0, 515, 300};
    const uint32_t desktop = before.at(second.left + 100, second.top + 150);
    const auto faced = [&](const WindowPicture& p) {
        return CountColour(p, second, desktop) * 10 < second.width() * second.height();
    };
    std::string whyFirst, whySecond;
    const WindowPicture loaded = WaitForPicture("loaded", [&](const WindowPicture& p) {
        return faced(p) && ShowsRows(p, first, &whyFirst) && ShowsRows(p, second, &whySecond);
    });
    EXPECT_TRUE(faced(loaded)) << "the second panel's face is not drawn";
    EXPECT_TRUE(ShowsRows(loaded, first, &whyFirst)) << whyFirst;
    EXPECT_TRUE(ShowsRows(loaded, second, &whySecond)) << whySecond;
}

// The sample's marking panel (its window at the top left corner): all
// five tabs stand on its tab bar, a click on each shows its own page, and
// the Process page's holder button shows its picture (a white stone in a
// dark holder).
TEST_P(DesktopHost, TheMarkingPanelsFiveTabsEachOpenAndTheHolderButtonShowsItsPicture)
{
    StartOnSample();
    Park();
    const WindowPicture start = WaitForSettledDesktop("start");
    // The page area below the title and above the tab bar.
    const Box page{8, 26, 247, 286};
    const int tabY = 296;
    struct Tab {
        const char* name;
        int x;  // inside the tab, clear of its neighbours' overlap
    };
    const Tab tabs[] = {{"Crystal", 215}, {"Env", 171}, {"Process", 130}, {"Prog", 86}, {"Marking", 30}};
    // The last tab's text is on the bar.
    const Box crystal{186, 290, 240, 305};
    EXPECT_GT(CountColour(start, crystal, Rgb(176)), 10) << "the Crystal tab shows";
    WindowPicture last = start;
    std::vector<WindowPicture> pages;
    for (const Tab& tab : tabs) {
        SCOPED_TRACE(tab.name);
        Click(tab.x, tabY);
        Park();
        const WindowPicture shown = WaitForPicture(std::string("tab-") + tab.name, [&](const WindowPicture& p) {
            return CountDiff(last, p, page) > 200;
        });
        EXPECT_GT(CountDiff(last, shown, page), 200) << "the page did not change";
        std::string why;
        EXPECT_TRUE(ShowsRows(shown, Box{0, 0, 255, 286}, &why)) << why;
        if (std::string(tab.name) == "Process") {
            // The holder button at (74, 266), 24 x 20.
            const Box holder{76, 268, 95, 283};
            EXPECT_GT(CountColour(shown, holder, Rgb(255)), 10) << "the stone";
            EXPECT_GT(CountColour(shown, holder, Rgb(178)), 20) << "the holder";
        }
        for (const WindowPicture& other : pages)
            EXPECT_GT(CountDiff(other, shown, page), 200) << "the same page as an earlier tab";
        pages.push_back(shown);
        last = shown;
    }
}

// The commonest grey level of the box (a grey picture: the blue channel
// is its level) and the pixels at least 40 levels from it.
struct GreyGround {
    int level = 0;
    int far = 0;
};
GreyGround GroundOf(const WindowPicture& p, Box b)
{
    std::map<int, int> counts;
    for (int y = b.top; y <= b.bottom; ++y)
        for (int x = b.left; x <= b.right; ++x)
            ++counts[static_cast<int>(p.at(x, y) & 0xFF)];
    const auto ground = std::max_element(counts.begin(), counts.end(),
                                         [](const auto& a, const auto& c) { return a.second < c.second; });
    GreyGround g;
    g.level = ground == counts.end() ? 0 : ground->first;
    for (const auto& c : counts)
        g.far += std::abs(c.first - g.level) >= 40 ? c.second : 0;
    return g;
}
int FarFromTheGround(const WindowPicture& p, Box b)
{
    return GroundOf(p, b).far;
}

// The simulated station's camera on the screen, as a user sees it: the
// drivers file loaded from the terminal, a live video window from
// "Inner", "Create screen", its live switch ("V") on. The window's picture
// shows the known stone: more than 5 % of its pixels lie 40 grey levels
// or more from the ground.
TEST_P(DesktopHost, TheLiveVideoWindowShowsTheSimulatedCamerasStone)
{
    StartOnSimulatedStation();
    Park();
    const WindowPicture before = WaitForSettledDesktop("before");
    const Box inner = OpenInnerMenu(*this, before);
    ASSERT_GT(inner.height(), 500) << "no Inner submenu";
    // The window, 258 x 282, opens at the pointer: a row of buttons above
    // its 256 x 256 picture.
    // Before any photo its picture is one plain colour inside the first
    // frame's outline, not what the memory it was given held.
    Box window, picture;
    const auto plain = [&](const WindowPicture& q) {
        const Box inside{picture.left + 3, picture.top + 3, picture.right - 3, picture.bottom - 3};
        return CountColour(q, inside, q.at(inside.left, inside.bottom)) == inside.width() * inside.height();
    };
    const WindowPicture opened = ClickToOpen(
        inner.left + 40, inner.top + kInnerCreateScreenY, before, "opened", 258, 282, 4, window,
        [&](const WindowPicture& q, const Box& b) {
            picture = Box{b.right - 256, b.bottom - 256, b.right - 1, b.bottom - 1};
            return plain(q);
        });
    ASSERT_NEAR(window.width(), 258, 4) << "no live video window";
    ASSERT_NEAR(window.height(), 282, 4);
    EXPECT_TRUE(plain(opened));
    const int left = window.right - 257, top = window.bottom - 281;
    const int area = picture.width() * picture.height();
    // The live switch at (49, 1), 24 x 24.
    Click(left + 61, top + 13);
    Park();
    const WindowPicture live = WaitForPicture("live", [&](const WindowPicture& q) {
        return FarFromTheGround(q, picture) * 100 > area * 5;
    });
    const int far = FarFromTheGround(live, picture);
    EXPECT_GT(far * 100, area * 5) << far << " of " << area << " pixels 40 grey levels from the ground\n"
                                   << host_.out();
}

// The planning sample's run typed into the terminal, as the README gives
// it (the sample loads with its optimisation step checked; the method is
// chosen by the first run only); answers the seconds its n-th "Marking
// results" line says it took (-1 when that line did not come).
double PlanningRunSeconds(DesktopHost& t, HostProcess& host, int screenHeight, size_t n)
{
    for (const char* line : {"MPMethod Plan\n", "MPPressButton processRun\n"}) {
        if (n > 1 && std::strcmp(line, "MPPressButton processRun\n") != 0)
            continue;
        t.ClickTerminalInput(screenHeight);
        t.TypeText(line);
    }
    t.Park();
    std::vector<std::string> results;
    PollFor(45000, 100, [&] {
        results.clear();
        std::istringstream lines(host.out());
        for (std::string l; std::getline(lines, l);)
            if (l.rfind("Marking results: ", 0) == 0)
                results.push_back(l);
        return results.size() >= n;
    });
    if (results.size() < n)
        return -1;
    const std::string& line = results[n - 1];
    const size_t at = line.find("Elapsed time ");
    return at == std::string::npos ? -1 : std::atof(line.c_str() + at + 13);
}

// The live video paces its frames: the planning run with the simulated
// camera's live video on ends within twice the time it takes without.
TEST_P(DesktopHost, ThePlanningRunWithTheLiveVideoOnTakesAtMostTwiceItsTime)
{
    const std::string batch = folder_.path() + "/station-planning.bat";
    std::ofstream(batch) << "LoadDevice -f " << VT_BIN_DIR << "/System/Drivers.ini\nload " << kPlanningSample
                         << "\necho The planning sample is loaded.\n";
    StartOnBatch(batch, "The planning sample is loaded.");
    Park();
    const WindowPicture before = WaitForSettledDesktop("before");
    const double without = PlanningRunSeconds(*this, host_, before.height, 1);
    ASSERT_GE(without, 0) << "no marking results\n" << host_.out();

    const WindowPicture ran = WaitForSettledDesktop("ran");
    const Box inner = OpenInnerMenu(*this, ran);
    ASSERT_GT(inner.height(), 500) << "no Inner submenu";
    Box window;
    ClickToOpen(inner.left + 40, inner.top + kInnerCreateScreenY, ran, "screen", 258, 282, 4, window);
    ASSERT_NEAR(window.width(), 258, 4) << "no live video window";
    const Box picture{window.right - 256, window.bottom - 256, window.right - 1, window.bottom - 1};
    const int left = window.right - 257, top = window.bottom - 281;
    Click(left + 61, top + 13);  // the live switch
    Park();
    const int area = picture.width() * picture.height();
    const WindowPicture live = WaitForPicture("live", [&](const WindowPicture& q) {
        return FarFromTheGround(q, picture) * 100 > area * 5;
    });
    ASSERT_GT(FarFromTheGround(live, picture) * 100, area * 5) << "the live video shows no stone";
    const double with = PlanningRunSeconds(*this, host_, before.height, 2);
    ASSERT_GE(with, 0) << "no marking results with the live video on\n" << host_.out();
    std::cerr << "the planning run: " << without << " s without the live video, " << with << " s with it\n";
    // The times are printed to a tenth of a second.
    EXPECT_LE(with, 2 * without + 0.1) << "without the video " << without << " s, with it " << with << " s";
    // And the video still runs: its picture changes from frame to frame
    // of the simulated camera's noise or stays the stone.
    const WindowPicture after = WaitForPicture("after", [](const WindowPicture&) { return true; }, 0);
    EXPECT_GT(FarFromTheGround(after, picture) * 100, area * 5);
}

// "Sobel 3" marked in the camera panel ("Main", "Camera...") converts the
// photos the simulated camera takes: the live video window then shows the
// stone's edges bright on a black ground.
TEST_P(DesktopHost, PhotosTakenWithSobel3MarkedShowTheStonesEdges)
{
    StartOnSimulatedStation();
    Park();
    const WindowPicture before = WaitForSettledDesktop("before");
    const Box sub = OpenMainSubmenu(*this, before, 10, "main-submenu");
    ASSERT_GT(sub.height(), 500) << "no Main submenu";
    // The panel, 224 x 256, at the pointer; its filter list of five 16-pixel
    // rows at (116, 166), a new chain's kinds 1-5: "Sobel 3" second.
    Box panel;
    const WindowPicture opened = ClickToOpen(sub.left + 40, sub.top + kMainCameraY, before, "camera-panel", 224, 256, 8, panel);
    ASSERT_NEAR(panel.width(), 224, 8) << "no camera panel";
    const Box sobel{panel.left + 118, panel.top + 183, panel.left + 200, panel.top + 196};
    Click(sobel.left + 30, sobel.top + 6);
    Park();
    const WindowPicture marked = WaitForPicture("sobel-marked", [&](const WindowPicture& q) {
        return CountDiff(opened, q, sobel) > 20;
    });
    ASSERT_GT(CountDiff(opened, marked, sobel), 20) << "the row did not show its mark";

    const Box inner = OpenInnerMenu(*this, marked);
    ASSERT_GT(inner.height(), 500) << "no Inner submenu";
    Box window;
    ClickToOpen(inner.left + 40, inner.top + kInnerCreateScreenY, marked, "live-opened", 258, 282, 4, window);
    ASSERT_NEAR(window.width(), 258, 4) << "no live video window";
    const int left = window.right - 257, top = window.bottom - 281;
    const Box picture{window.right - 253, window.bottom - 253, window.right - 4, window.bottom - 4};
    const int area = picture.width() * picture.height();
    Click(left + 61, top + 13);
    Park();
    const WindowPicture live = WaitForPicture("sobel-live", [&](const WindowPicture& q) {
        const GreyGround g = GroundOf(q, picture);
        return g.level < 16 && g.far * 1000 > area * 3;
    });
    const GreyGround g = GroundOf(live, picture);
    EXPECT_LT(g.level, 16) << "the ground is not black: the photo was not converted";
    EXPECT_GT(g.far * 1000, area * 3) << g.far << " of " << area << " pixels bright: no edges\n" << host_.out();
    EXPECT_LT(g.far * 100, area * 30) << "more than edges";
}

// The focus search from "Tune hardware", "Tune: Photo sharpness...", on
// the simulated station: its "Sharpness" button starts the search. With no
// photo current there is nothing to measure: the terminal says so and that
// no focus position was found, instead of reporting one.
TEST_P(DesktopHost, TheSharpnessSearchSaysWhatItFound)
{
    StartOnSimulatedStation();
    Park();
    const WindowPicture before = WaitForSettledDesktop("before");
    const Box sub = OpenMainSubmenu(*this, before, kMenuTuneHardwareY, "tune-submenu", 250);
    ASSERT_GT(sub.height(), 250) << "no Tune hardware submenu";
    Box panel;
    ClickToOpen(sub.left + 40, sub.top + kTunePhotoSharpnessY, before, "opened", 288, 256, 4, panel);
    ASSERT_NEAR(panel.width(), 288, 4) << "no sharpness panel";
    const int left = panel.right - 287, top = panel.bottom - 255;
    // "Sharpness" at (8, 190), 86 x 20.
    Click(left + 40, top + 200);
    Park();
    const std::string found = host_.waitForLineStarting("Sharpness: ", 60000);
    EXPECT_EQ(found.rfind("Sharpness: no photo to measure ", 0), 0u) << found;
    EXPECT_NE(found.find("no focus position found"), std::string::npos) << found;
    const std::string out = host_.out();
    EXPECT_EQ(out.find("Ox: "), std::string::npos) << "a try printed as a measurement";
    EXPECT_EQ(out.find("step(s)"), std::string::npos) << "a position reported";
}

// The pixels of the box apart from its commonest colour: the ink of a
// field's text.
int InkOf(const WindowPicture& p, Box b)
{
    std::map<uint32_t, int> counts;
    int area = 0;
    for (int y = b.top; y <= b.bottom; ++y)
        for (int x = b.left; x <= b.right; ++x, ++area)
            ++counts[p.at(x, y)];
    int most = 0;
    for (const auto& c : counts)
        most = std::max(most, c.second);
    return area - most;
}

// "Tune: Contour info..." in the Main submenu (29 items, 3 separators
// above) opens the 442 x 256 contour info panel; without a contour its
// width read-out shows "n/a", and nothing is reported as an error.
TEST_P(DesktopHost, TheContourInfoPanelOpensFromTheMainMenu)
{
    StartOnSimulatedStation();
    Park();
    const WindowPicture before = WaitForSettledDesktop("before");
    const Box sub = OpenMainSubmenu(*this, before, 10, "main-submenu");
    ASSERT_GT(sub.height(), 500) << "no Main submenu";
    Box panel;
    const WindowPicture shown = ClickToOpen(sub.left + 40, sub.top + 29 * 20 + 3 * 2 + 10, before, "opened", 442, 256, 4, panel);
    ASSERT_NEAR(panel.width(), 442, 4) << "no contour info panel";
    ASSERT_NEAR(panel.height(), 256, 4);
    const int left = panel.right - 441, top = panel.bottom - 255;
    // objectSizeInPixels at (168, 180), 64 x 20, holds the text "n/a".
    EXPECT_GT(InkOf(shown, Box{left + 170, top + 182, left + 229, top + 197}), 10);
    EXPECT_EQ(host_.out().find("rror"), std::string::npos) << host_.out();
}

// The motor move panel from the main menu ("Main", "Move motor per..."):
// clicks on its mode selector's lower arrow go from "Microscope" through
// "Camera" to "Motor" (each shorter than the last), and one on its step
// selector's arrow changes the step.
TEST_P(DesktopHost, TheMotorMovePanelSwitchesToMotorAndChangesItsStepByClicks)
{
    StartOnSample();
    Park();
    const WindowPicture before = WaitForSettledDesktop("before");
    const Box sub = OpenMainSubmenu(*this, before, 10, "main-submenu");
    ASSERT_GT(sub.height(), 500) << "no Main submenu";
    // The panel, 130 x 138, opens at the pointer.
    Box panel;
    const WindowPicture opened = ClickToOpen(sub.left + 40, sub.top + kMainMoveMotorY, before, "opened", 130, 138, 8, panel);
    ASSERT_NEAR(panel.width(), 130, 8) << "no motor move panel";
    ASSERT_NEAR(panel.height(), 138, 8);
    // The mode field (30, 28) 75 x 20 and the step field (58, 48) 47 x 20,
    // each with its arrows right of it, the lower one in the lower half.
    const Box mode{panel.left + 32, panel.top + 30, panel.left + 102, panel.top + 45};
    const Box step{panel.left + 60, panel.top + 50, panel.left + 102, panel.top + 65};
    const int modeDownX = panel.left + 112, modeDownY = panel.top + 43;
    const int stepDownX = panel.left + 112, stepDownY = panel.top + 63;
    int ink = InkOf(opened, mode);
    WindowPicture last = opened;
    for (const char* next : {"camera", "motor"}) {
        SCOPED_TRACE(next);
        Click(modeDownX, modeDownY);
        Park();
        const WindowPicture shown = WaitForPicture(std::string("mode-") + next, [&](const WindowPicture& q) {
            return CountDiff(last, q, mode) > 20;
        });
        EXPECT_GT(CountDiff(last, shown, mode), 20) << "the mode did not change";
        EXPECT_LT(InkOf(shown, mode), ink) << "a shorter name";
        ink = InkOf(shown, mode);
        last = shown;
    }
    Click(stepDownX, stepDownY);
    Park();
    const WindowPicture stepped = WaitForPicture("step", [&](const WindowPicture& q) {
        return CountDiff(last, q, step) > 10;
    });
    EXPECT_GT(CountDiff(last, stepped, step), 10) << "the step did not change";
    EXPECT_EQ(CountDiff(last, stepped, mode), 0) << "the mode stays";
}

// The two microscope panels open from their Main items on the simulated
// station; on the older one two points are fixed by mouse at one pose and
// two at another, reached by typing Oy into its move block; Apply prints
// the shift between them, its "OK" makes it the basis's, and "R:micro"
// moves the stone by that basis.
TEST_P(DesktopHost, TheMicroscopeBasisMeasuredFromTwoPosesFixedByMouseMovesTheStone)
{
    StartOnSimulatedStation();
    Park();
    const struct {
        const char* name;
        int y, width, height;
    } items[] = {{"tune", kMainMicroscopeTuneY, 384, 138}, {"adjust", kMainMicroscopeOldY, 460, 256}};
    Box panel;
    for (const auto& item : items) {
        SCOPED_TRACE(item.name);
        const WindowPicture before = WaitForSettledDesktop(std::string("before-") + item.name);
        const Box sub = OpenMainSubmenu(*this, before, 10, std::string("submenu-") + item.name);
        ASSERT_GT(sub.height(), 500) << "no Main submenu";
        ClickToOpen(sub.left + 40, sub.top + item.y, before, std::string("opened-") + item.name, item.width, item.height, 8, panel);
        ASSERT_NEAR(panel.width(), item.width, 8);
        ASSERT_NEAR(panel.height(), item.height, 8);
    }
    const int left = panel.left + 2, top = panel.top + 2;
    // The rows' Fix buttons (428, 28 + 20 i), 24 x 20.
    const auto fixRow = [&](int row) { Click(left + 440, top + 38 + 20 * row); };
    fixRow(0);
    fixRow(1);
    // The move block's y field (58, 90), 64 x 20: Oy to 1.5.
    Click(left + 90, top + 100);
    Press(XK_End);
    for (int i = 0; i < 12; ++i)
        Press(XK_BackSpace);
    Type("1.5\n");
    Park();
    Pause(3000);
    fixRow(2);
    fixRow(3);
    // "Apply" (388, 110), 64 x 20.
    const WindowPicture fixed = WaitForSettledDesktop("rows-fixed");
    Click(left + 420, top + 120);
    Park();
    EXPECT_TRUE(host_.waitForLine("Shift from point in camera and microscope: M1, Start, K1, Trans", 10000))
        << host_.out();
    // The terminal writes the tabs as spaces to the next stop of eight.
    EXPECT_TRUE(host_.waitForLine("        -1.500 0.000 mm", 1000)) << host_.out();
    EXPECT_TRUE(host_.waitForLine("        0.000 (0.000 0.000)", 1000)) << "c1 and c2 at one pose";

    // "OK" of the question, the first of its two buttons along its foot,
    // sets the basis's Y shift to 1.5; "R:micro" (388, 130) then moves the
    // stone through the basis by it, and c1 fixed there shows the move.
    Box question;
    WaitForPicture("question", [&](const WindowPicture& q) {
        question = DiffBox(fixed, q, {Terminal(q), Box{1256, 590, 1279, 632}});
        return !question.empty() && question.width() > 200 && question.height() > 80;
    });
    ASSERT_GT(question.width(), 200) << "no question";
    const int a = question.width() - 8 - 4;
    Click(question.left + 2 + (a - 8) / 3 + 8, question.bottom - 2 - 8 - 2 - 10);
    Park();
    // The apply step prints its heading a second time.
    const auto headings = [&] {
        const std::string out = host_.out();
        int n = 0;
        for (size_t at = out.find("Tuning microscope\n"); at != std::string::npos;
             at = out.find("Tuning microscope\n", at + 1))
            ++n;
        return n;
    };
    for (int i = 0; i < 100 && headings() < 2; ++i)
        Pause(50);
    EXPECT_EQ(headings(), 2) << "the question's OK was not pressed";
    WaitForSettledDesktop("applied");
    Click(left + 420, top + 140);
    Park();
    Pause(3000);
    fixRow(2);
    Click(left + 420, top + 120);
    Park();
    EXPECT_TRUE(host_.waitForLine("        -3.000 0.000 mm", 10000)) << host_.out();
}

// The hardware self-test and the holder control on the simulated station:
// "Main", "Norvet Hardware Test..." opens its 384 x 256 panel, whose list
// fills with the finished test's rows, each after the text icon; the
// command typed into the terminal starts the control, which enables "Check
// vertical holder offset" and prints its first check 10 s later, logged in
// "HolderHeight.log" of the host's data folder.
constexpr int kMainHardwareTestY = 38 * 20 + 6 * 2 + 10;
constexpr int kMainHolderCheckY = 3 * 20 + 1 * 2 + 10;
TEST_P(DesktopHost, TheHardwareTestListsItsRowsAndTheHolderControlChecksOnItsCommand)
{
    StartOnSimulatedStation();
    Park();
    const WindowPicture before = WaitForSettledDesktop("before");
    const auto openMain = [&](const std::string& step, WindowPicture* shown) {
        const Box menu = OpenMainMenu(before, step);
        EXPECT_GT(menu.height(), 150) << "no main menu";
        MoveTo(menu.left + 40, menu.top + 10);
        Box sub;
        *shown = WaitForPicture(step + "-main", [&](const WindowPicture& q) {
            sub = DiffBox(before, q, {Box{0, 0, menu.right, q.height - 1}});
            return !sub.empty() && sub.height() > 500;
        });
        return sub;
    };
    WindowPicture off;
    const Box sub = openMain("menu-off", &off);
    ASSERT_GT(sub.height(), 500) << "no Main submenu";
    Click(sub.left + 40, sub.top + kMainHardwareTestY);
    Park();
    Box panel;
    WaitForPicture("opened", [&](const WindowPicture& q) {
        panel = DiffBox(before, q, {Terminal(q), Box{1256, 590, 1279, 632}});
        return !panel.empty() && std::abs(panel.width() - 384) <= 8 && std::abs(panel.height() - 256) <= 8;
    });
    ASSERT_NEAR(panel.width(), 384, 8) << "no hardware test panel";
    ASSERT_NEAR(panel.height(), 256, 8);
    // Six rows (the holder step refused: no holder is chosen), each row's
    // icon a white sheet at the left of the list.
    const Box firstIcon{panel.left + 2 + 9, panel.top + 2 + 29, panel.left + 2 + 33, panel.top + 2 + 53};
    const Box sixthIcon{panel.left + 2 + 9, panel.top + 2 + 129, panel.left + 2 + 33, panel.top + 2 + 153};
    const WindowPicture listed = WaitForPicture("listed", [&](const WindowPicture& q) {
        return CountColour(q, firstIcon, Rgb(255)) > 30 && CountColour(q, sixthIcon, Rgb(255)) > 30;
    });
    EXPECT_GT(CountColour(listed, sixthIcon, Rgb(255)), 30) << "the list holds no finished test";
    // Close, enabled again once the test has ended.
    Click(panel.left + 2 + 193 + 34, panel.top + 2 + 228 + 10);
    Park();
    WaitForPicture("closed", [&](const WindowPicture& q) {
        return DiffBox(before, q, {Terminal(q), Box{1256, 590, 1279, 632}}).empty();
    });

    ClickTerminalInput(WindowOnScreen().height());
    Type("NorvetPolishHardwareControl /interval 150 /displaylog\n");
    Pause(500);
    WindowPicture on;
    const Box again = openMain("menu-on", &on);
    ASSERT_GT(again.height(), 500);
    const Box item{again.left + 4, again.top + kMainHolderCheckY - 8, again.left + 200, again.top + kMainHolderCheckY + 8};
    EXPECT_GT(CountDiff(off, on, item), 20) << "the holder check item did not change";
    // The first check, about 10 s after the start.
    bool checked = false;
    for (int waited = 0; waited <= 30000 && !checked; waited += 100) {
        checked = std::regex_search(host_.out(), std::regex("Holder \\d\\d:\\d\\d\\. Unscheduled #0 \\("));
        if (!checked)
            Pause(100);
    }
    EXPECT_TRUE(checked) << host_.out();
    EXPECT_TRUE(std::filesystem::exists(folder_.file("data/Vitrel/HolderHeight.log")));
}

// A 504 x 384 wizard frame the Main submenu opens on the simulated
// station, walked by its buttons.
// The pixels of the box that are not the face colour.
int FarFromFace(const WindowPicture& p, Box b, uint32_t face)
{
    int n = 0;
    for (int y = std::max(b.top, 0); y <= std::min(b.bottom, p.height - 1); ++y)
        for (int x = std::max(b.left, 0); x <= std::min(b.right, p.width - 1); ++x)
            n += p.at(x, y) != face;
    return n;
}

struct DesktopWizard {
    explicit DesktopWizard(DesktopHost& t) : t(t) {}
    // The Main submenu's item at itemY clicked on the settled desktop; false
    // when no frame of the wizard's size opened.
    bool open(int itemY)
    {
        t.Park();
        const WindowPicture before = t.WaitForSettledDesktop("before");
        const Box sub = OpenMainSubmenu(t, before, 10, "main-submenu");
        EXPECT_GT(sub.height(), 500) << "no Main submenu";
        if (sub.height() <= 500)
            return false;
        t.Click(sub.left + 40, sub.top + itemY);
        t.Park();
        Box frame;
        shown = t.WaitForPicture("opened", [&](const WindowPicture& q) {
            frame = DiffBox(before, q, {DesktopHost::Terminal(q), Box{1256, 590, 1279, 632}});
            return !frame.empty() && std::abs(frame.width() - 504) <= 8 && std::abs(frame.height() - 384) <= 8;
        });
        EXPECT_NEAR(frame.width(), 504, 8) << "no wizard";
        EXPECT_NEAR(frame.height(), 384, 8);
        x0 = frame.left + 2;
        y0 = frame.top + 2;
        page = Box{x0 + 4, y0 + 24, x0 + 500, y0 + 340};
        next = Box{x0 + 318, y0 + 349, x0 + 397, y0 + 370};
        return std::abs(frame.width() - 504) <= 8 && std::abs(frame.height() - 384) <= 8;
    }
    // A press at the client point (x, y) that changes the page by more than
    // changed pixels; presses apart, so that two on Next never read as a
    // double click.
    void press(int x, int y, const std::string& step, int changed = 20)
    {
        Pause(800);
        const WindowPicture was = t.Shot();
        t.Click(x0 + x, y0 + y);
        t.Park();
        shown = t.WaitForPicture(step, [&](const WindowPicture& q) { return CountDiff(was, q, page) > changed; });
        EXPECT_GT(CountDiff(was, shown, page), changed) << step;
    }
    void pressNext(const std::string& step) { press(next.left - x0 + 40, next.top - y0 + 11, step); }
    // The wizard once its page and buttons stay the same for three shots
    // (a press's picture may catch the page half drawn).
    WindowPicture settled(const std::string& step)
    {
        const Box whole{x0, y0, x0 + 500, y0 + 376};
        shown = t.WaitForSettled(step, [](const WindowPicture&) { return true; }, &whole);
        return shown;
    }
    // Next starts the page's run: its label turns to "Stop", then changes
    // again when the run ends. A run that ends with a line of the host's
    // output (endLine) can end before the first picture is read, when the
    // host is quick beside the walk's pace: the line ends it then.
    void run(const std::string& what, const std::string& endLine = "")
    {
        Pause(800);
        const WindowPicture counted = t.Shot();
        t.Click(next.left + 40, next.top + 11);
        t.Park();
        const WindowPicture running = t.WaitForPicture(what + "-running", [&](const WindowPicture& q) {
            return CountDiff(counted, q, next) > 10;
        });
        ASSERT_GT(CountDiff(counted, running, next), 10) << what << " did not start";
        if (!endLine.empty()) {
            // The host copies the line to its output a turn later.
            EXPECT_NE(t.host_.waitForLineStarting(endLine, 120000), "") << what << " did not end\n" << t.host_.out();
            settled(what + "-result");
            return;
        }
        shown = t.WaitForPicture(
            what + "-result", [&](const WindowPicture& q) { return CountDiff(running, q, next) > 10; },
            120000);
        EXPECT_GT(CountDiff(running, shown, next), 10) << what << " did not end";
    }

    DesktopHost& t;
    int x0 = 0, y0 = 0;
    Box page, next;
    WindowPicture shown;
};

// "Main", "Tune hardware..." opens the tune-hardware wizard on the
// simulated station. With "Find Camera rotation angle" and "Find vertical
// flip of camera" ticked (boxes at (76, 150) and (76, 170)), Next leads
// through the rotation chain's source, caliber, lines and count steps
// into its run; Next ("Skip") after its result goes back to the modes,
// and Next from there through the flip chain's steps into the flip run.
constexpr int kMainTuneHardwareY = 15 * 20 + 3 * 2 + 10;
TEST_P(DesktopHost, TuneHardwareOpensTheWizardAndTheRotationAndVerticalFlipChainsRunToTheirResults)
{
    StartOnSimulatedStation();
    DesktopWizard wizard(*this);
    ASSERT_TRUE(wizard.open(kMainTuneHardwareY));
    wizard.pressNext("modes");
    wizard.press(76 + 7, 150 + 7, "rotation-ticked", 5);
    wizard.press(76 + 7, 170 + 7, "flip-ticked", 5);
    for (const char* step : {"rotation-source", "rotation-caliber", "rotation-lines", "rotation-count"})
        wizard.pressNext(step);
    // The result line ends the run (the button may redraw before it, as
    // it takes the focus).
    wizard.run("rotation", "Calculate flip on values:");
    wizard.pressNext("modes-again");
    for (const char* step : {"flip-source", "flip-caliber", "flip-lines", "flip-count"})
        wizard.pressNext(step);
    wizard.run("flip", "Find flip value");
}

// The tune-hardware wizard on the simulated station, on its mode page:
// the page's settled picture (none when the wizard did not open).
WindowPicture OpenWizardModes(DesktopHost& t, DesktopWizard& wizard)
{
    t.StartOnSimulatedStation();
    if (!wizard.open(kMainTuneHardwareY))
        return WindowPicture{};
    wizard.pressNext("modes");
    return wizard.settled("modes-settled");
}

// The mode page lists the wizard's nine modes, each drawn (its box and its
// text's ink; a control is drawn only when wholly inside its window), the
// ninth's long text too.
TEST_P(DesktopHost, TuneHardwaresModePageShowsAllNineModesInsideThePage)
{
    DesktopWizard wizard(*this);
    const WindowPicture modes = OpenWizardModes(*this, wizard);
    ASSERT_GT(modes.width, 0) << "no wizard";
    const int x0 = wizard.x0, y0 = wizard.y0;
    const uint32_t face = modes.at(x0 + 40, y0 + 130 + 8);
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        const int top = y0 + 130 + 20 * i;
        const Box picture{x0 + 76, top, x0 + 91, top + 15};
        const Box text{x0 + 94, top, x0 + 499, top + 15};
        EXPECT_GT(FarFromFace(modes, picture, face), 20) << "no check box drawn";
        EXPECT_GT(FarFromFace(modes, text, face), 40) << "no text drawn";
    }
}

// The cylinder zoom calibration from "Main", "Tune hardware...": its mode
// ticked (the box at (76, 210)), "Load photo series from folders." chosen
// (the second choice at (28, 120)), Next through the load page, its
// scene-line step and the calculation page starts the result page's
// calculation; without photos in C1..C5 it ends at once and appends its
// "Failed" report to "ZoomCalibration.csv" in the data folder.
TEST_P(DesktopHost, TuneHardwareReachesTheCylinderZoomCalibrationThroughItsLoadBranch)
{
    StartOnSimulatedStation();
    DesktopWizard wizard(*this);
    ASSERT_TRUE(wizard.open(kMainTuneHardwareY));
    wizard.pressNext("modes");
    wizard.press(76 + 7, 210 + 7, "ticked", 5);
    wizard.pressNext("source");
    wizard.press(28 + 7, 120 + 7, "loaded", 5);
    for (const char* step : {"load", "lines", "calculation", "result"})
        wizard.pressNext(step);
    const std::string report = folder_.file("data/Vitrel/ZoomCalibration.csv");
    for (int waited = 0; waited <= 30000 && !std::filesystem::exists(report); waited += 100)
        Pause(100);
    Pause(500);
    std::ifstream in(report);
    std::string first, status;
    std::getline(in, first);
    std::getline(in, status);
    EXPECT_EQ(first.rfind("Zoom calibration per 5 (from 5) cylinders at ", 0), 0u) << first << "\n" << host_.out();
    EXPECT_EQ(status, "Status;Failed;");
}

// The zoom factor by gauges from "Main", "Tune hardware...": its mode
// ticked (the box at (76, 270)), Next through the source, caliber, lines,
// count and gauge-size steps; the last starts the gauge page's run on the
// simulated station, which ends (Next reads "Stop", then no more).
TEST_P(DesktopHost, TuneHardwareReachesTheZoomFactorByGaugesAndItsRunEnds)
{
    StartOnSimulatedStation();
    DesktopWizard wizard(*this);
    ASSERT_TRUE(wizard.open(kMainTuneHardwareY));
    wizard.pressNext("modes");
    wizard.press(76 + 7, 270 + 7, "ticked", 5);
    for (const char* step : {"source", "caliber", "lines", "count", "sizes"})
        wizard.pressNext(step);
    wizard.run("gauges");
}

// The holder plane set by hand from "Main", "Tune hardware...": its mode
// ticked (the box at (76, 250)), "Do not use accuracy holder form control"
// ticked on the holder list (at (52, 110)) so that Next leads on, "Manual
// set the holder plane" chosen (the third choice at (28, 144)), Next past
// the disk in the scene to the result step with both parts checked (the
// boxes at (28, 126) and (28, 146)) and Next reading "Set". Both cleared it
// reads "Next"; the distance alone checked again, "Set" writes the plane's
// distance without its normal, logs the tuning in "HolderHeight.log" of the
// data folder and goes back to the modes.
TEST_P(DesktopHost, TuneHardwareSetsTheHolderPlaneByHandAndStoresItsDistanceAlone)
{
    DesktopWizard wizard(*this);
    const WindowPicture modes = OpenWizardModes(*this, wizard);
    ASSERT_GT(modes.width, 0) << "no wizard";
    wizard.press(76 + 7, 250 + 7, "ticked", 5);
    wizard.pressNext("holders");
    const WindowPicture refused = wizard.settled("holders-settled");
    wizard.press(52 + 7, 110 + 7, "no-holder-form", 5);
    EXPECT_GT(CountDiff(refused, wizard.settled("holder-form-settled"), wizard.next), 10)
        << "Next was not enabled by the box";
    wizard.pressNext("choice");
    wizard.press(28 + 7, 144 + 7, "by-hand", 5);
    wizard.pressNext("disk");
    wizard.pressNext("result");
    const WindowPicture set = wizard.settled("result-settled");
    wizard.press(28 + 7, 126 + 7, "slope-cleared", 5);
    EXPECT_LT(CountDiff(set, wizard.settled("slope-cleared-settled"), wizard.next), 5) << "Next should still read Set";
    wizard.press(28 + 7, 146 + 7, "both-cleared", 5);
    EXPECT_GT(CountDiff(set, wizard.settled("both-cleared-settled"), wizard.next), 10) << "Next should read Next";
    wizard.press(28 + 7, 146 + 7, "distance-alone", 5);
    EXPECT_LT(CountDiff(set, wizard.settled("distance-alone-settled"), wizard.next), 5)
        << "Next should read Set again";
    const std::string log = folder_.file("data/Vitrel/HolderHeight.log");
    EXPECT_FALSE(std::filesystem::exists(log));
    wizard.pressNext("set");
    // The host's output comes through a pipe, after the log may be written.
    const std::regex distance("Setting plane distance -?\\d+\\.\\d{5}\\.\n");
    bool printed = false;
    PollFor(10000, 100, [&] {
        printed = std::regex_search(host_.out(), distance);
        return printed && std::filesystem::exists(log);
    });
    EXPECT_TRUE(printed) << host_.out();
    EXPECT_EQ(host_.out().find("Setting plane normal"), std::string::npos) << host_.out();
    std::ifstream in(log);
    std::string line;
    std::getline(in, line);
    EXPECT_TRUE(std::regex_match(
        line, std::regex("\\d{4}\\.\\d\\d\\.\\d\\d \\d\\d:\\d\\d\\. Check Holder Status: Tune Holder Plane .*")))
        << line;
    // Back on the modes, the holder plane's box cleared.
    const Box holderPlaneBox{wizard.x0 + 76, wizard.y0 + 250, wizard.x0 + 90, wizard.y0 + 264};
    EXPECT_LT(CountDiff(modes, wizard.settled("modes-again"), holderPlaneBox), 5);
}

// "Main", "Express Tune Zoom Settings..." opens the express wizard on its
// welcome page; Next leads through the horizontal-offset chapter's
// source, cylinder, lines, diameter and count steps.
constexpr int kMainExpressZoomY = 37 * 20 + 5 * 2 + 10;
TEST_P(DesktopHost, ExpressTuneZoomOpensItsWizardOnTheWelcomePageAndNextWalksTheChapter)
{
    StartOnSimulatedStation();
    DesktopWizard wizard(*this);
    ASSERT_TRUE(wizard.open(kMainExpressZoomY));
    // The welcome title's two lines (rows 1 and 2 of the white text side)
    // are drawn.
    const WindowPicture welcome = wizard.settled("welcome");
    const Box title{wizard.x0 + 190, wizard.y0 + 30, wizard.x0 + 495, wizard.y0 + 66};
    EXPECT_GT(FarFromFace(welcome, title, 0xFFFFFF), 150) << "no welcome title";
    for (const char* step : {"source", "cylinder", "lines", "diameter", "count"})
        wizard.pressNext(step);
}

// The motor initialisation test from the main menu ("Main", "Motor Init
// Test..."): Start by mouse initialises the motor again and again on the
// simulated station, and the sample count read-out fills; Stop ends it.
TEST_P(DesktopHost, TheMotorInitTestRunsByMouseAndCountsItsSearches)
{
    StartOnSample();
    Park();
    const WindowPicture before = WaitForSettledDesktop("before");
    const Box sub = OpenMainSubmenu(*this, before, 10, "main-submenu");
    ASSERT_GT(sub.height(), 500) << "no Main submenu";
    Click(sub.left + 40, sub.top + kMainMotorInitY);
    Park();
    // The panel, 384 x 256.
    Box panel;
    const WindowPicture opened = WaitForPicture("opened", [&](const WindowPicture& q) {
        panel = DiffBox(before, q, {Terminal(q), Box{1256, 590, 1279, 632}});
        return !panel.empty() && std::abs(panel.width() - 384) <= 8 && std::abs(panel.height() - 256) <= 8;
    });
    ASSERT_NEAR(panel.width(), 384, 8) << "no motor initialisation panel";
    ASSERT_NEAR(panel.height(), 256, 8);
    // Start (188, 28) 58 x 20; the count read-out (16, 50) 42 x 20.
    const Box count{panel.left + 18, panel.top + 52, panel.left + 56, panel.top + 68};
    Click(panel.left + 2 + 217, panel.top + 2 + 38);
    Park();
    const WindowPicture counted = WaitForPicture("counted", [&](const WindowPicture& q) {
        return CountDiff(opened, q, count) > 10;
    });
    EXPECT_GT(CountDiff(opened, counted, count), 10) << "no search was counted";
    Click(panel.left + 2 + 277, panel.top + 2 + 38);
    Park();
}

// "Main", "Marking..." opens the marking panel, whose camera the contour
// station takes; then "Main", "Tune paralax..." opens the 368 x 256
// parallax tune panel, whose "Find parallax" searches on the simulated
// station and prints where the edges were best.
TEST_P(DesktopHost, TheParallaxTunePanelOpensFromTheMainSubmenuAndFindSaysItsBest)
{
    StartOnSimulatedStation();
    Park();
    const WindowPicture before = WaitForSettledDesktop("before");
    const Box sub = OpenMainSubmenu(*this, before, 10, "marking-submenu");
    ASSERT_GT(sub.height(), 500) << "no Main submenu";
    Box marking;
    const WindowPicture withMarking = ClickToOpen(sub.left + 40, sub.top + kMainMarkingY, before, "marking", 256, 316, 8, marking);
    ASSERT_NEAR(marking.width(), 256, 8) << "no marking panel";
    const Box again = OpenMainSubmenu(*this, withMarking, 10, "parallax-submenu");
    ASSERT_GT(again.height(), 500) << "no Main submenu";
    Box panel;
    ClickToOpen(again.left + 40, again.top + kMainParallaxY, withMarking, "opened", 368, 256, 4, panel);
    ASSERT_NEAR(panel.width(), 368, 4) << "no parallax tune panel";
    const int left = panel.right - 367, top = panel.bottom - 255;
    // "Find parallax" at (8, 228), 134 x 20.
    Click(left + 60, top + 238);
    Park();
    const std::string found = host_.waitForLineStarting("Best: ", 120000);
    EXPECT_EQ(found.rfind("Best: (", 0), 0u) << found;
    EXPECT_NE(found.find("), angle "), std::string::npos) << found;
}

// "Main", "Tune motor: Axis..." opens the motor tune panel (340 x 256);
// on its Position page "Set" runs the encoder zero of the simulated axis,
// whose lines for the description file and whose check the terminal shows.
TEST_P(DesktopHost, TheAxisTunePanelRunsTheEncoderZeroByMouse)
{
    StartOnSample();
    Park();
    const WindowPicture before = WaitForSettledDesktop("before");
    const Box sub = OpenMainSubmenu(*this, before, 10, "main-submenu");
    ASSERT_GT(sub.height(), 500) << "no Main submenu";
    Box panel;
    const WindowPicture opened = ClickToOpen(sub.left + 40, sub.top + kMainTuneAxisY, before, "opened", 340, 256, 8, panel);
    ASSERT_NEAR(panel.width(), 340, 8) << "no motor tune panel";
    ASSERT_NEAR(panel.height(), 256, 8);
    const int left = panel.right - 339, top = panel.bottom - 255;
    // The tab bar at (8, 228): "Start", then "Position" from about 44.
    const Box page{left + 10, top + 30, left + 330, top + 220};
    Click(left + 2 + 8 + 80, top + 2 + 238);
    Park();
    const WindowPicture positions = WaitForPicture("position-page", [&](const WindowPicture& q) {
        return CountDiff(opened, q, page) > 200;
    });
    ASSERT_GT(CountDiff(opened, positions, page), 200) << "the Position page did not show";
    // "Set" at (264, 160), 64 x 20.
    Click(left + 2 + 296, top + 2 + 170);
    Park();
    EXPECT_TRUE(host_.waitForLine("Insert into Drivers.ini file:", 60000)) << host_.out();
    const std::string stable = host_.waitForLineStarting("Stable solution. Step 0 (+/- 3). Encoder ", 30000);
    EXPECT_FALSE(stable.empty()) << host_.out();
}

// Main menu > "Tune hardware" (the third item) > "Tune export basis..." (its
// third entry):
// the 240 x 204 "Tune Export Basis" panel opens from the screen's centre
// and the 422-wide import browser in front of it, also about the centre.
TEST_P(DesktopHost, TuneExportBasisOpensFromTheTuneHardwareSubmenuWithItsBrowser)
{
    StartOnSample();
    Park();
    const WindowPicture before = WaitForSettledDesktop("before");
    const Box menu = OpenMainMenu(before, "main-menu");
    ASSERT_GT(menu.height(), 150) << "no main menu";
    MoveTo(menu.left + 40, menu.top + 2 * 20 + 10);
    Box sub;
    WaitForPicture("tune-hardware-menu", [&](const WindowPicture& q) {
        sub = DiffBox(before, q, {Box{0, 0, menu.right, q.height - 1}, Box{1256, 590, 1279, 632}});
        return !sub.empty() && sub.height() > 200;
    });
    ASSERT_GT(sub.height(), 200) << "no Tune hardware submenu; stderr:\n" << host_.err();
    Click(sub.left + 40, sub.top + 2 * 20 + 10);
    Park();
    // The panel from the centre of the client area, as it places itself.
    const int cx = (before.width - 1) / 2, cy = (before.height - 1) / 2;
    const Box panel{cx - 128, cy - 8, cx - 128 + 239, cy - 8 + 203};
    Box opened;
    const WindowPicture shown = WaitForPicture("opened", [&](const WindowPicture& q) {
        opened = DiffBox(before, q, {Terminal(q), Box{1256, 590, 1279, 632}});
        return !opened.empty() && std::abs(opened.width() - 422) <= 8 && std::abs(opened.bottom - panel.bottom) <= 4;
    });
    ASSERT_NEAR(opened.width(), 422, 8) << "no import browser; stderr:\n" << host_.err();
    EXPECT_NEAR(opened.bottom, panel.bottom, 4) << "no Tune Export Basis panel below the browser";
    // The browser covers the panel's top; its lower rows ("Rotate X",
    // "Save Exports") show beneath it.
    const Box below{panel.left + 2, panel.bottom - 40, panel.right - 2, panel.bottom - 2};
    EXPECT_GT(CountDiff(before, shown, below), 300) << "the panel's lower rows are not drawn";
    std::string why;
    EXPECT_TRUE(ShowsRows(shown, opened, &why)) << why;
}

// The brutting test and the warm-up test open from their Main items.
TEST_P(DesktopHost, TheBruttingAndWarmUpTestsOpenFromTheMainSubmenu)
{
    StartOnSample();
    Park();
    const struct {
        const char* name;
        int y, width, height;
    } items[] = {{"brutting", kMainBruttingY, 384, 256}, {"warm-up", kMainWarmUpY, 512, 256}};
    for (const auto& item : items) {
        SCOPED_TRACE(item.name);
        const WindowPicture before = WaitForSettledDesktop(std::string("before-") + item.name);
        const Box sub = OpenMainSubmenu(*this, before, 10, std::string("submenu-") + item.name);
        ASSERT_GT(sub.height(), 500) << "no Main submenu";
        Click(sub.left + 40, sub.top + item.y);
        Park();
        Box panel;
        WaitForPicture(std::string("opened-") + item.name, [&](const WindowPicture& q) {
            panel = DiffBox(before, q, {Terminal(q), Box{1256, 590, 1279, 632}});
            return !panel.empty() && std::abs(panel.width() - item.width) <= 8 &&
                std::abs(panel.height() - item.height) <= 8;
        });
        EXPECT_NEAR(panel.width(), item.width, 8);
        EXPECT_NEAR(panel.height(), item.height, 8);
    }
}

// "Tune translator..." (26 items, 3 separators above) and "Tune translator
// angles..." (27 items, 3 separators above) in the Main submenu open their
// 256 x 256 panels. The second opens over the first, whose like frame
// edges then do not differ: a looser bound.
TEST_P(DesktopHost, TheTranslatorTunePanelsOpenFromTheMainSubmenu)
{
    StartOnSample();
    Park();
    const struct {
        const char* name;
        int y;
    } items[] = {{"translator", 26 * 20 + 3 * 2 + 10}, {"translator-angles", 27 * 20 + 3 * 2 + 10}};
    for (const auto& item : items) {
        SCOPED_TRACE(item.name);
        const WindowPicture before = WaitForSettledDesktop(std::string("before-") + item.name);
        const Box sub = OpenMainSubmenu(*this, before, 10, std::string("submenu-") + item.name);
        ASSERT_GT(sub.height(), 500) << "no Main submenu";
        Click(sub.left + 40, sub.top + item.y);
        Park();
        Box panel;
        WaitForPicture(std::string("opened-") + item.name, [&](const WindowPicture& q) {
            panel = DiffBox(before, q, {Terminal(q), Box{1256, 590, 1279, 632}});
            return !panel.empty() && std::abs(panel.width() - 256) <= 24 && std::abs(panel.height() - 256) <= 24;
        });
        EXPECT_NEAR(panel.width(), 256, 24);
        EXPECT_NEAR(panel.height(), 256, 24);
    }
}

// On the simulated station a scene panel made current by its "Work"
// button, then "Tune translator angles..." (27 items, 3 separators above):
// the panel's "Test grid" (8, 198) measures the scene's photo and prints
// its "Grid" line.
TEST_P(DesktopHost, TheTranslatorAnglesTestGridPrintsItsGridLine)
{
    StartOnSimulatedStation();
    WindowPicture opened;
    const Box scene = OpenScenePanel(*this, opened);
    ASSERT_FALSE(scene.empty());
    Click(scene.left + 4 + 28, scene.top + 27 + 20);  // Work
    MoveTo(scene.left + 100, scene.top + 10);        // off the button: its hover ends
    Pause(300);
    Park();
    const WindowPicture before = WaitForSettledDesktop("before-angles");
    const Box sub = OpenMainSubmenu(*this, before, 10, "angles-submenu");
    ASSERT_GT(sub.height(), 500) << "no Main submenu";
    Box panel;
    ClickToOpen(sub.left + 40, sub.top + 27 * 20 + 3 * 2 + 10, before, "angles", 256, 256, 24, panel);
    ASSERT_NEAR(panel.width(), 256, 24) << "no translator angles panel";
    const int left = panel.right - 255, top = panel.bottom - 255;
    Click(left + 2 + 38, top + 2 + 208);
    Park();
    const std::string grid = host_.waitForLineStarting("Grid ", 30000);
    EXPECT_NE(grid.find(" pixel, tX= "), std::string::npos) << grid << host_.out();
}

// "Main", "External snapshot..." opens the 272 x 256 series panel; two
// moves of Rx 0.05 s apart typed into its fields and started by mouse print
// their line on the simulated station, and the counter then shows them.
TEST_P(DesktopHost, TheExternalSnapshotSeriesRunsByMouseAndCountsItsMoves)
{
    StartOnSample();
    Park();
    const WindowPicture before = WaitForSettledDesktop("before");
    const Box sub = OpenMainSubmenu(*this, before, 10, "main-submenu");
    ASSERT_GT(sub.height(), 500) << "no Main submenu";
    Box panel;
    const WindowPicture opened = ClickToOpen(sub.left + 40, sub.top + kMainExternalSnapshotY, before, "opened", 272, 256, 8, panel);
    ASSERT_NEAR(panel.width(), 272, 8) << "no external snapshot panel";
    ASSERT_NEAR(panel.height(), 256, 8);
    // The interval (152, 90) and the count (152, 110), 48 x 20 each: their
    // texts replaced by typing.
    const auto retype = [this, &panel](int y, const std::string& text) {
        Click(panel.left + 2 + 196, panel.top + 2 + y + 10);
        for (int i = 0; i < 8; ++i)
            Press(XK_BackSpace);
        for (int i = 0; i < 8; ++i)
            Press(XK_Delete);
        Type(text + "\n");
        Park();
        Pause(200);
    };
    retype(90, "0.05");
    retype(110, "2");
    // The counter (72, 150) 112 x 20 beside Start (8, 150).
    const Box counter{panel.left + 2 + 76, panel.top + 2 + 152, panel.left + 2 + 180, panel.top + 2 + 166};
    const WindowPicture typed = WaitForPicture("typed", [](const WindowPicture&) { return true; }, 0);
    Click(panel.left + 2 + 40, panel.top + 2 + 160);
    Park();
    EXPECT_TRUE(host_.waitForLine("Run 2 movies per 0.049 sec. First pause 5.000 sec.", 10000)) << host_.out();
    const WindowPicture counted = WaitForPicture("counted", [&](const WindowPicture& q) {
        return CountDiff(typed, q, counter) > 5;
    }, 20000);
    EXPECT_GT(CountDiff(typed, counted, counter), 5) << "the counter did not change";
    (void)opened;
}

// "Main", "Create scene" opens the 256 x 256 "Scene" panel at the pointer:
// its tool icons stand 56 pixels apart from x = 4 at y = 27, and with the
// pointer on the Work button its highlighted icon shows in that button.
// "Main" > "Create scene" on the settled desktop: the new panel's box
// (empty when none opened) and the picture with it.
Box OpenScenePanel(DesktopHost& t, WindowPicture& opened, const std::vector<Box>& keepOut)
{
    t.Park();
    const WindowPicture before = t.WaitForSettledDesktop("before-scene");
    const Box sub = OpenMainSubmenu(t, before, 10, "main-submenu");
    EXPECT_GT(sub.height(), 500) << "no Main submenu";
    if (sub.height() <= 500)
        return Box{};
    t.Click(sub.left + 40, sub.top + 10);
    t.Park();
    Box panel;
    opened = t.WaitForPicture("opened", [&](const WindowPicture& q) {
        std::vector<Box> out{DesktopHost::Terminal(q), Box{1256, 590, 1279, 632}};
        out.insert(out.end(), keepOut.begin(), keepOut.end());
        panel = DiffBox(before, q, out);
        return !panel.empty() && std::abs(panel.width() - 256) <= 8 && std::abs(panel.height() - 256) <= 8;
    });
    const auto where = [&] {
        std::ostringstream out;
        out << "changed (" << panel.left << "," << panel.top << ")-(" << panel.right << "," << panel.bottom << ")\n"
            << DescribeDiff(before, opened, panel);
        for (const Box& k : keepOut)
            out << "kept out (" << k.left << "," << k.top << ")-(" << k.right << "," << k.bottom << "):\n"
                << DescribeDiff(before, opened, k);
        return out.str();
    };
    EXPECT_NEAR(panel.width(), 256, 8) << "no scene panel; " << where();
    EXPECT_NEAR(panel.height(), 256, 8) << where();
    return std::abs(panel.width() - 256) <= 8 && std::abs(panel.height() - 256) <= 8 ? panel : Box{};
}

TEST_P(DesktopHost, CreateSceneOpensTheScenePanelWithItsToolBar)
{
    StartOnSample();
    WindowPicture opened;
    const Box panel = OpenScenePanel(*this, opened);
    ASSERT_FALSE(panel.empty());
    // The icons (24 x 20 at (16, 3) of each 56 x 40 button): ink in each,
    // none in the gaps between them.
    for (int k = 0; k < 4; ++k) {
        const int x = panel.left + 4 + 56 * k;
        SCOPED_TRACE(k);
        EXPECT_GT(CountColour(opened, Box{x + 16, panel.top + 30, x + 39, panel.top + 49}, Rgb(176)), 10);
        EXPECT_EQ(0, CountColour(opened, Box{x + 41, panel.top + 30, x + 55, panel.top + 49}, Rgb(255)));
    }
    const Box work{panel.left + 4 + 16, panel.top + 27 + 3, panel.left + 4 + 39, panel.top + 27 + 22};
    EXPECT_EQ(0, CountColour(opened, work, Rgb(255))) << "highlighted before the pointer came";
    MoveTo(panel.left + 4 + 28, panel.top + 27 + 30);
    const WindowPicture hovered = WaitForPicture("hovered", [&](const WindowPicture& q) {
        return CountColour(q, work, Rgb(255)) > 20;
    });
    EXPECT_GT(CountColour(hovered, work, Rgb(255)), 20) << "the highlighted icon";
    EXPECT_GT(CountColour(hovered, work, Rgb(180)), 200) << "its face";
}

// A right click in the scene's picture opens the scene's menu at the
// pointer ("Basis", "Photo", "Create lens", "Mouse"); on "Create lens" its
// five lens items open beside it, and choosing one closes the menus.
TEST_P(DesktopHost, ARightClickInTheScenePictureOpensItsMenu)
{
    StartOnSample();
    WindowPicture opened;
    const Box panel = OpenScenePanel(*this, opened);
    ASSERT_FALSE(panel.empty());
    const int x = panel.left + 5 + 100, y = panel.top + 69 + 40;
    MoveTo(x, y);
    Pause(200);
    const WindowPicture still = WaitForSettledDesktop("pointer-in-picture");
    RightClick(x, y);
    const Box pointer{x - 16, y - 16, x + 40, y + 40};
    // The status labels show the point read-out.
    const Box status{panel.left, panel.top + 228, panel.right, panel.bottom};
    Box menu;
    const WindowPicture shown = WaitForPicture("menu", [&](const WindowPicture& q) {
        menu = DiffBox(still, q, {Terminal(q), pointer, status});
        return !menu.empty() && menu.height() >= 4 * 20 - 4;
    });
    ASSERT_FALSE(menu.empty()) << "no menu; stderr:\n" << host_.err();
    // Four items from the pointer down (the pointer rests on "Basis",
    // whose submenu may open too).
    EXPECT_GE(menu.height(), 4 * 20) << "four items";
    EXPECT_NEAR(menu.top, y, 8) << "at the pointer";
    EXPECT_NEAR(menu.left, x, 8);
    // Onto "Create lens": its five items open beside it; only they reach
    // 100 pixels below its top.
    MoveTo(x + 30, y + 2 + 2 * 20 + 10);
    const int fifth = y + 2 + 2 * 20 + 4 * 20 + 10;
    Box sub;
    WaitForPicture("lens-menu", [&](const WindowPicture& q) {
        sub = DiffBox(still, q, {Box{0, 0, q.width - 1, fifth - 1}, Box{0, fifth + 1, q.width - 1, q.height - 1}});
        return !sub.empty() && sub.left > x + 60;
    });
    ASSERT_FALSE(sub.empty()) << "no lens submenu; stderr:\n" << host_.err();
    EXPECT_GT(sub.left, x + 60) << "beside the menu";
    sub.top = y + 2 + 2 * 20;
    sub.bottom = sub.top + 5 * 20;
    Click(sub.left + 30, sub.top + 2 + 10);
    Park();
    // The lens items' rows above the point read-out.
    const Box rows{sub.left, sub.top, sub.right, std::min(sub.bottom, status.top - 1)};
    const WindowPicture closed = WaitForPicture("closed", [&](const WindowPicture& q) {
        return CountDiff(still, q, rows) == 0;
    });
    EXPECT_EQ(0, CountDiff(still, closed, rows)) << "the menus closed";
}

// A right click in the scene's picture, then "Basis" > "Cramp +35°10'":
// the turn's submenu opens beside the menu from the "Basis" row, and the
// choice closes the menus (the turn itself runs on the main loop).
TEST_P(DesktopHost, TheSceneMenusBasisItemsOpenBesideItAndACrampTurnClosesThem)
{
    StartOnSample();
    WindowPicture opened;
    const Box panel = OpenScenePanel(*this, opened);
    ASSERT_FALSE(panel.empty());
    const int x = panel.left + 5 + 60, y = panel.top + 69 + 20;
    MoveTo(x, y);
    Pause(200);
    const WindowPicture still = WaitForSettledDesktop("pointer-in-picture");
    RightClick(x, y);
    Pause(200);
    MoveTo(x + 30, y + 2 + 10);
    // "Cramp +35°10'", the fourth item of the submenu, opened at the
    // "Basis" row.
    const int fourth = y + 2 + 3 * 20 + 10;
    Box sub;
    WaitForPicture("basis-menu", [&](const WindowPicture& q) {
        sub = DiffBox(still, q, {Box{0, 0, q.width - 1, fourth - 1}, Box{0, fourth + 1, q.width - 1, q.height - 1}});
        return !sub.empty() && sub.right > x + 150;
    });
    ASSERT_FALSE(sub.empty()) << "no Basis submenu; stderr:\n" << host_.err();
    // Seven turns, a separator and two resets: the submenu reaches below
    // the four items of the menu.
    Box tall;
    const int ninth = y + 2 + 8 * 20 + 10;
    WaitForPicture("basis-menu-tall", [&](const WindowPicture& q) {
        tall = DiffBox(still, q, {Box{0, 0, q.width - 1, ninth - 1}, Box{0, ninth + 1, q.width - 1, q.height - 1}});
        return !tall.empty();
    });
    EXPECT_FALSE(tall.empty()) << "the Basis submenu's lower items";
    Click(sub.right - 40, fourth);
    Park();
    // Nothing differs from before the click but the pointer, the terminal
    // and the point read-out.
    const Box pointer{x - 16, y - 16, x + 40, y + 40};
    const Box status{panel.left, panel.top + 228, panel.right, panel.bottom};
    const Box parked{1200, 560, 1279, 660};
    Box left;
    WaitForPicture("closed", [&](const WindowPicture& q) {
        left = DiffBox(still, q, {Terminal(q), pointer, status, parked});
        return left.empty();
    });
    EXPECT_TRUE(left.empty()) << "the menus closed\n" << host_.err();
}

// After a right click at (x, y) the scene's menu opens there with the
// pointer on "Basis": onto "Photo", the second item, until the menus
// settle (the "Basis" submenu closed, the "Photo" one open).
void OpenSecondSceneMenuItem(DesktopHost& t, int x, int y)
{
    Pause(200);
    t.MoveTo(x + 30, y + 2 + 20 + 10);
    Pause(200);
    t.WaitForSettledDesktop("photo-item");
}

// "Create scene" places the panel 128 pixels left of and 8 above panel
// position 0 (the screen centre while none is stored); a right click on
// its system box opens the panel's menu, whose "Save image for cutting
// documentation" writes the two turned views into "DOC" of the working
// folder.
TEST_P(DesktopHost, TheScenePanelsMenuWritesTheDocumentationViews)
{
    const std::string batch = folder_.write("doc.bat", "cd " + folder_.path() + "\necho In the documentation folder.\n");
    StartOnBatch(batch, "In the documentation folder.");
    WindowPicture opened;
    const Box panel = OpenScenePanel(*this, opened);
    ASSERT_FALSE(panel.empty());
    EXPECT_NEAR(panel.left, (opened.width - 1) / 2 - 128, 8);
    EXPECT_NEAR(panel.top, std::max((opened.height - 1) / 2, 32) - 8, 8);
    Park();
    const WindowPicture still = WaitForSettledDesktop("scene-panel");
    RightClick(panel.left + 10, panel.top + 10);
    Park();
    // Twelve items and three separators from below the title bar (which
    // shows its pressed system box).
    const Box titleBar{panel.left, panel.top, panel.right, panel.top + 21};
    Box menu;
    WaitForPicture("scene-menu", [&](const WindowPicture& q) {
        menu = DiffBox(still, q, {Terminal(q), Box{1256, 590, 1279, 632}, titleBar});
        return !menu.empty() && menu.height() >= 12 * 20;
    });
    ASSERT_GE(menu.height(), 12 * 20) << "no panel menu; stderr:\n" << host_.err();
    EXPECT_NEAR(menu.top, panel.top + 22, 8);
    // Its seventh item, no separator above.
    Click(panel.left + 40, panel.top + 22 + 6 * 20 + 10);
    Park();
    const std::filesystem::path doc = std::filesystem::path(folder_.path()) / "DOC";
    bool written = false;
    for (int i = 0; i < 200 && !written; ++i, Pause(50))
        written = std::filesystem::exists(doc / "File_1.svg") && std::filesystem::exists(doc / "File_3.svg");
    EXPECT_TRUE(written) << host_.out() << host_.err();
}

// A right click on the Scene panel's Frame button opens its frames menu at
// the pointer: seven items and two separators.
TEST_P(DesktopHost, TheFrameButtonsContextMenuListsTheFrames)
{
    StartOnSample();
    WindowPicture opened;
    const Box panel = OpenScenePanel(*this, opened);
    ASSERT_FALSE(panel.empty());
    const int x = panel.left + 116 + 28, y = panel.top + 27 + 20;
    MoveTo(x, y);
    Pause(200);
    const WindowPicture still = WaitForSettledDesktop("pointer-on-frame");
    RightClick(x, y);
    Park();
    const Box button{panel.left + 116, panel.top + 27, panel.left + 116 + 55, panel.top + 27 + 39};
    Box menu;
    WaitForPicture("frames-menu", [&](const WindowPicture& q) {
        menu = DiffBox(still, q, {Terminal(q), button, Box{1256, 590, 1279, 632}});
        return !menu.empty() && menu.height() >= 7 * 20;
    });
    ASSERT_GE(menu.height(), 7 * 20) << "no frames menu; stderr:\n" << host_.err();
    EXPECT_LT(menu.height(), 7 * 20 + 2 * 2 + 12) << "more than the frames menu";
    EXPECT_NEAR(menu.top, y, 8) << "at the pointer";
}

// The holder plane indicator of a Scene panel: its line in the icon's
// orange, its read-out in green.
constexpr uint32_t kIndicatorLine = Rgb(244);
constexpr uint32_t kIndicatorText = Rgb(210);

// The 512 x 512 picture of a new Scene panel shows its top left corner:
// its scroll bars' thumbs dragged to the middle rows and the right edge.
// Answers the picture's box.
Box ScrollToThePicturesMiddleRight(DesktopHost& t, const Box& panel)
{
    t.Drag(panel.left + 239, panel.top + 80, panel.left + 239, panel.top + 80 + 43, 6);
    t.Park();
    t.Drag(panel.left + 50, panel.top + 187, panel.left + 50 + 140, panel.top + 187, 8);
    t.Park();
    return Box{panel.left + 6, panel.top + 70, panel.left + 232, panel.top + 180};
}

// The frames menu (right click on the Frame button), its "Set holder
// plane" below the second separator.
void ChooseSetHolderPlane(DesktopHost& t, const Box& panel, const std::string& step)
{
    const int x = panel.left + 116 + 28, y = panel.top + 27 + 20;
    t.MoveTo(x, y);
    Pause(200);
    const WindowPicture still = t.WaitForSettledDesktop(step + "-pointer");
    t.RightClick(x, y);
    t.Park();
    const Box button{panel.left + 116, panel.top + 27, panel.left + 116 + 55, panel.top + 27 + 39};
    Box menu;
    t.WaitForPicture(step + "-menu", [&](const WindowPicture& q) {
        menu = DiffBox(still, q, {DesktopHost::Terminal(q), button, Box{1256, 590, 1279, 632}});
        return !menu.empty() && menu.height() >= 7 * 20;
    });
    EXPECT_GE(menu.height(), 7 * 20) << "no frames menu";
    t.Click(menu.left + 30, menu.top + 2 + 6 * 20 + 2 * 2 + 10);
    t.Park();
}

// The picture row with the most line colour; -1 without any.
int IndicatorRow(const WindowPicture& p, const Box& picture)
{
    int row = -1, most = 0;
    for (int r = picture.top; r <= picture.bottom; ++r) {
        const int n = CountColour(p, Box{picture.left, r, picture.right, r}, kIndicatorLine);
        if (n > most)
            most = n, row = r;
    }
    return row;
}

// The read-out's ink beside the line's row, left of the grip icon.
Box ReadoutInk(const WindowPicture& p, const Box& picture, int row)
{
    Box ink{1 << 30, 1 << 30, -1, -1};
    for (int r = row - 10; r <= row + 10; ++r)
        for (int c = picture.left; c <= picture.right - 66; ++c)
            if (p.at(c, r) == kIndicatorText) {
                ink.left = std::min(ink.left, c);
                ink.top = std::min(ink.top, r);
                ink.right = std::max(ink.right, c);
                ink.bottom = std::max(ink.bottom, r);
            }
    return ink;
}

// The frames menu's "Set holder plane" shows the holder plane indicator in
// the scene's picture: the line across it, the grip icon at its right edge
// and the height read-out "0.000 mm" between them; the item again takes
// it away.
TEST_P(DesktopHost, TheFramesMenusSetHolderPlaneShowsTheIndicatorAtZero)
{
    StartOnSample();
    WindowPicture opened;
    const Box panel = OpenScenePanel(*this, opened);
    ASSERT_FALSE(panel.empty());
    const Box picture = ScrollToThePicturesMiddleRight(*this, panel);
    ASSERT_EQ(0, CountColour(opened, picture, kIndicatorLine)) << "orange before the indicator";
    ChooseSetHolderPlane(*this, panel, "on");
    const WindowPicture shown = WaitForPicture("indicator", [&](const WindowPicture& q) {
        return CountColour(q, picture, kIndicatorLine) > 60;
    });
    ASSERT_GT(CountColour(shown, picture, kIndicatorLine), 60) << "no indicator line; stderr:\n" << host_.err();
    const int row = IndicatorRow(shown, picture);
    EXPECT_GT(CountColour(shown, Box{picture.left, row, picture.right, row}, kIndicatorLine), 60)
        << "a line across the picture";
    // The grip icon's two 32-pixel halves end near the picture's right
    // edge; the read-out stands left of them, on the line's height.
    const Box icon{picture.right - 72, row - 16, picture.right, row + 16};
    EXPECT_GT(CountColour(shown, icon, Rgb(255)), 80) << "the icon's white arrows";
    const Box ink = ReadoutInk(shown, picture, row);
    EXPECT_GT(CountColour(shown, ink, kIndicatorText), 40) << "the read-out's ink";
    // "0.000 mm": eight glyphs, the line ending left of them.
    EXPECT_GT(ink.width(), 30);
    EXPECT_LT(ink.width(), 90);
    int lineRight = picture.left;
    for (int c = picture.left; c <= picture.right; ++c)
        if (shown.at(c, row) == kIndicatorLine)
            lineRight = c;
    EXPECT_LT(lineRight, ink.left) << "the line stops before the read-out";

    ChooseSetHolderPlane(*this, panel, "off");
    const WindowPicture gone = WaitForPicture("indicator-gone", [&](const WindowPicture& q) {
        return CountColour(q, picture, kIndicatorLine) == 0;
    });
    EXPECT_EQ(0, CountColour(gone, picture, kIndicatorLine)) << "the indicator stayed";
}

// A drag on the holder plane indicator's grip icon: on its left half the
// line moves with the pointer and the read-out changes; the same drag on
// the right half moves the line by 2 %, less than a pixel.
TEST_P(DesktopHost, TheHolderPlaneIndicatorsGripDragsTheLineFullyOrFinely)
{
    StartOnSample();
    WindowPicture opened;
    const Box panel = OpenScenePanel(*this, opened);
    ASSERT_FALSE(panel.empty());
    const Box picture = ScrollToThePicturesMiddleRight(*this, panel);
    ChooseSetHolderPlane(*this, panel, "on");
    const WindowPicture shown = WaitForPicture("indicator", [&](const WindowPicture& q) {
        return CountColour(q, picture, kIndicatorLine) > 60;
    });
    ASSERT_GT(CountColour(shown, picture, kIndicatorLine), 60) << "no indicator; stderr:\n" << host_.err();

    // The scene's "Auto select" (the panel menu's "Tools" > "Indicators")
    // is on from the start: every mouse event reaches the indicator.
    struct Case {
        const char* half;
        int dx;  // from the icon's left edge
        bool fully;
    };
    for (const Case c : {Case{"left", 16, true}, Case{"right", 34 + 16, false}}) {
        SCOPED_TRACE(c.half);
        const WindowPicture before = WaitForSettledDesktop(std::string(c.half) + "-before");
        const int row = IndicatorRow(before, picture);
        ASSERT_GE(row, picture.top + 30) << "room above the line";
        const Box ink = ReadoutInk(before, picture, row);
        const int x = picture.right - 66 + c.dx;
        Drag(x, row, x, row - 20, 10);
        Park();
        const WindowPicture after = WaitForSettled(std::string(c.half) + "-dragged", [&](const WindowPicture& q) {
            return CountDiff(before, q, Box{ink.left - 20, ink.top - 30, ink.right, ink.bottom + 30}) > 10;
        });
        const int moved = row - IndicatorRow(after, picture);
        if (c.fully)
            EXPECT_NEAR(20, moved, 2) << "the line followed the pointer";
        else
            EXPECT_LE(std::abs(moved), 1) << "2 % of 20 pixels";
        EXPECT_GT(CountDiff(before, after, Box{ink.left - 20, ink.top - 30, ink.right, ink.bottom + 30}), 10)
            << "the read-out changed";
    }
}

// An 8-bit bitmap of grey level value, w x h, with a grey palette.
void WriteGreyBitmap(const std::string& path, int w, int h, int value)
{
    const int stride = (w + 3) & ~3;
    const uint32_t offset = 14 + 40 + 1024, size = offset + static_cast<uint32_t>(stride) * h;
    std::vector<unsigned char> b(size, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, size);
    put32(10, offset);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(w));
    put32(22, static_cast<uint32_t>(h));
    b[26] = 1;
    b[28] = 8;
    put32(46, 256);
    for (int i = 0; i < 256; ++i)
        b[54 + 4 * i] = b[55 + 4 * i] = b[56 + 4 * i] = static_cast<unsigned char>(i);
    std::fill(b.begin() + offset, b.end(), static_cast<unsigned char>(value));
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
}

// "Photo" > "Load photo..." of the scene's menu, a 512 x 512 bitmap typed
// into the dialog: after the next refresh the picture shows its pixels.
TEST_P(DesktopHost, LoadPhotoFromTheSceneMenuShowsThePhoto)
{
    StartOnSample();
    const std::string file = (std::filesystem::path(folder_.path()) / "grey.bmp").string();
    WriteGreyBitmap(file, 512, 512, 200);
    WindowPicture opened;
    const Box panel = OpenScenePanel(*this, opened);
    ASSERT_FALSE(panel.empty());
    const int x = panel.left + 5 + 60, y = panel.top + 69 + 20;
    MoveTo(x, y);
    Pause(200);
    const WindowPicture still = WaitForSettledDesktop("pointer-in-picture");
    const Box view{panel.left + 5, panel.top + 69, panel.left + 5 + 200, panel.top + 69 + 100};
    const int dark = CountColour(still, view, CountColour(still, view, Rgb(0)) > 0 ? Rgb(0) : still.at(view.left, view.top));
    RightClick(x, y);
    // Onto "Photo", the second item: its submenu opens; its fourth item.
    OpenSecondSceneMenuItem(*this, x, y);
    const int fourth = y + 2 + 20 + 3 * 20 + 10;
    Box sub;
    WaitForPicture("photo-menu", [&](const WindowPicture& q) {
        sub = DiffBox(still, q, {Box{0, 0, q.width - 1, fourth - 1}, Box{0, fourth + 1, q.width - 1, q.height - 1}});
        return !sub.empty() && sub.right > x + 150;
    });
    ASSERT_FALSE(sub.empty()) << "no Photo submenu; stderr:\n" << host_.err();
    Click(sub.right - 40, fourth);
    Park();
    // The scene panel's box is left out of the comparison, so the part of
    // the browser over it is too: its width tells it.
    Box browser;
    WaitForPicture("browser", [&](const WindowPicture& q) {
        browser = DiffBox(still, q, {Terminal(q), Box{panel.left, panel.top, panel.right, panel.bottom}, Box{1256, 590, 1279, 632}});
        return std::abs(browser.width() - 422) <= 8 && browser.height() > 100;
    });
    ASSERT_NEAR(browser.width(), 422, 8) << "no load dialog";
    Click(browser.left + 160, browser.top + 224);
    ClearField();
    TypeText(file + "\n");
    Park();
    const WindowPicture loaded = WaitForPicture("loaded", [&](const WindowPicture& q) {
        return CountDiff(still, q, view) > view.width() * view.height() * 8 / 10;
    });
    EXPECT_GT(CountDiff(still, loaded, view), view.width() * view.height() * 8 / 10)
        << "the photo's pixels in the picture (before: " << dark << " dark)\n" << host_.out() << host_.err();
}

// On the simulated station, the scene menu's "Photo", "Snapshot" takes the
// camera's photo of its stone into the scene's picture.
TEST_P(DesktopHost, SnapshotFromTheSceneMenuShowsTheSimulatedCamerasPhoto)
{
    StartOnSimulatedStation();
    WindowPicture opened;
    const Box panel = OpenScenePanel(*this, opened);
    ASSERT_FALSE(panel.empty());
    const int x = panel.left + 5 + 60, y = panel.top + 69 + 20;
    MoveTo(x, y);
    Pause(200);
    const WindowPicture still = WaitForSettledDesktop("pointer-in-picture");
    const Box view{panel.left + 5, panel.top + 69, panel.left + 5 + 200, panel.top + 69 + 100};
    RightClick(x, y);
    // Onto "Photo", the second item: its submenu opens; its first item.
    OpenSecondSceneMenuItem(*this, x, y);
    const int first = y + 2 + 20 + 10;
    Box sub;
    WaitForPicture("photo-menu", [&](const WindowPicture& q) {
        sub = DiffBox(still, q, {Box{0, 0, q.width - 1, first - 1}, Box{0, first + 1, q.width - 1, q.height - 1}});
        return !sub.empty() && sub.right > x + 150;
    });
    ASSERT_FALSE(sub.empty()) << "no Photo submenu; stderr:\n" << host_.err();
    Click(sub.right - 40, first);
    Park();
    const WindowPicture taken = WaitForPicture("snapshot", [&](const WindowPicture& q) {
        return CountDiff(still, q, view) > view.width() * view.height() / 10;
    });
    EXPECT_GT(CountDiff(still, taken, view), view.width() * view.height() / 10)
        << "the camera's photo in the picture\n" << host_.out() << host_.err();
}

// On the simulated station, the scene panel widened by its right edge:
// "Work" gives its title the active face, "Photo" puts the camera's photo
// into the picture, the magnification field takes 2 (the picture zooms)
// and refuses 20 (a zoom of 10 the photo memory cannot hold) with a
// warning panel.
TEST_P(DesktopHost, TheSceneToolBarsWorkPhotoAndMagnificationAct)
{
    StartOnSimulatedStation();
    WindowPicture opened;
    Box scene = OpenScenePanel(*this, opened);
    ASSERT_FALSE(scene.empty());
    const int grow = 360, ey = scene.top + 120;
    if (scene.right + grow < opened.width - 4) {
        Drag(scene.right - 2, ey, scene.right - 2 + grow, ey, 8);
        scene.right += grow;
    } else {
        Drag(scene.left + 2, ey, scene.left + 2 - grow, ey, 8);
        scene.left -= grow;
    }
    Park();
    const int photoX = scene.left + 4 + 6 * 56;
    const Box photoIcon{photoX + 16, scene.top + 27 + 3, photoX + 39, scene.top + 27 + 22};
    const WindowPicture wide = WaitForPicture("widened", [&](const WindowPicture& q) {
        return CountColour(q, photoIcon, Rgb(176)) > 10;
    });
    ASSERT_GT(CountColour(wide, photoIcon, Rgb(176)), 10) << "no Photo button";
    const Box title{scene.left + 30, scene.top + 4, scene.right - 26, scene.top + 19};
    const int face = title.width() * title.height() / 2;
    EXPECT_LT(CountColour(wide, title, Rgb(201)), face) << "active before Work";
    Click(scene.left + 4 + 28, scene.top + 27 + 20);
    Park();
    const WindowPicture active = WaitForPicture("active", [&](const WindowPicture& q) {
        return CountColour(q, title, Rgb(201)) > face;
    });
    EXPECT_GT(CountColour(active, title, Rgb(201)), face) << "the active title";

    const Box view{scene.left + 5, scene.top + 69, scene.left + 5 + 200, scene.top + 69 + 100};
    Click(photoX + 28, scene.top + 27 + 20);
    Park();
    const WindowPicture taken = WaitForPicture("snapshot", [&](const WindowPicture& q) {
        return CountDiff(active, q, view) > view.width() * view.height() / 10;
    });
    EXPECT_GT(CountDiff(active, taken, view), view.width() * view.height() / 10)
        << "the camera's photo in the picture\n" << host_.out() << host_.err();

    const int fieldX = scene.left + 4 + 8 * 56 + 4;
    Click(fieldX + 24, scene.top + 27 + 12);
    ClearField();
    TypeText("2\n");
    Park();
    // The photo, twice as wide, covers the margin right of it.
    const Box wholeView{scene.left + 5, scene.top + 69, scene.right - 22, scene.top + 69 + 100};
    const WindowPicture zoomed = WaitForPicture("zoomed", [&](const WindowPicture& q) {
        return CountDiff(taken, q, wholeView) > 3000;
    });
    EXPECT_GT(CountDiff(taken, zoomed, wholeView), 3000) << "the picture at zoom 2";

    Click(fieldX + 24, scene.top + 27 + 12);
    ClearField();
    TypeText("20\n");
    Park();
    Box warning;
    WaitForPicture("refused", [&](const WindowPicture& q) {
        warning = DiffBox(zoomed, q, {Terminal(q), scene, Box{1256, 590, 1279, 632}});
        return warning.height() > 40;
    });
    EXPECT_GT(warning.height(), 40) << "no warning panel\n" << host_.out() << host_.err();
}

// The Options panel from "Inner", "Options...", on its Layer page: each of
// the six rows' weight limits shows whole, its digits in its field and no
// text of the row's label there (the label's letters carry a light shadow,
// the field's digits none).
// Opens the Options panel from "Inner", "Options..." on the settled
// desktop; answers its picture and its top left corner, left at -1 when it
// did not open.
WindowPicture OpenOptions(DesktopHost& t, const WindowPicture& before, int& left, int& top)
{
    left = top = -1;
    const Box inner = OpenInnerMenu(t, before);
    EXPECT_GT(inner.height(), 500) << "no Inner submenu";
    if (inner.height() <= 500)
        return before;
    Box panel;
    const WindowPicture opened = t.ClickToOpen(inner.left + 40, inner.top + kInnerOptionsY, before, "layer-page", 320, 278, 8, panel);
    // The panel, 320 x 278, alone: the closed menus are painted over.
    EXPECT_NEAR(panel.width(), 320, 8) << "no Options panel";
    EXPECT_NEAR(panel.height(), 278, 8);
    if (std::abs(panel.width() - 320) <= 8) {
        left = panel.right - 319;
        top = panel.top;
    }
    return opened;
}

TEST_P(DesktopHost, TheLayerPageShowsItsWeightLimitsWhole)
{
    StartOnSample();
    Park();
    const WindowPicture before = WaitForSettledDesktop("before");
    int left, top;
    const WindowPicture opened = OpenOptions(*this, before, left, top);
    ASSERT_GE(left, 0);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        // The limit's field at (248, 72 + 22 i), 64 x 20; inside its frame.
        const Box field{left + 250, top + 74 + 22 * i, left + 248 + 61, top + 72 + 22 * i + 17};
        const Box label{left + 76, field.top, left + 246, field.bottom};
        ASSERT_GT(CountColour(opened, label, Rgb(187)), 20) << "the label's shadow";
        EXPECT_EQ(CountColour(opened, field, Rgb(187)), 0) << "the label's text in the field";
        EXPECT_GT(CountColour(opened, field, Rgb(178)), 20) << "no digits";
    }
}

// Entries that cannot work show disabled, their captions in the disabled
// ink and none in the enabled one: in the Inner submenu "Parameter
// appraiser..." (the sample's appraiser has no cell description) and "Old
// system settings...", beside "Cutting sample..." and "Options..."; on the
// Inner palette the "Sys" button beside "Timer"; the grade-class
// section's "..." of the rough classification panel.
TEST_P(DesktopHost, EntriesThatCannotWorkShowDisabled)
{
    StartOnSample();
    Park();
    const WindowPicture before = WaitForSettledDesktop("before");
    const Box inner = OpenInnerMenu(*this, before);
    ASSERT_GT(inner.height(), 500) << "no Inner submenu";
    const WindowPicture menu = Shot();
    const uint32_t ink = Rgb(176), disabledInk = Rgb(180);
    const struct {
        const char* caption;
        int y;
        bool enabled;
    } rows[] = {{"Parameter appraiser...", kInnerParameterAppraiserY, false},
                {"Old system settings...", kInnerOldSystemSettingsY, false},
                {"Cutting sample...", kInnerCuttingSampleY, true},
                {"Options...", kInnerOptionsY, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.caption);
        const Box text{inner.left + 4, inner.top + row.y - 6, inner.right - 4, inner.top + row.y + 5};
        if (row.enabled) {
            EXPECT_GT(CountColour(menu, text, ink), 20);
        } else {
            EXPECT_EQ(CountColour(menu, text, ink), 0);
            EXPECT_GT(CountColour(menu, text, disabledInk), 20);
        }
    }
    // A click on the plain desktop closes the menus: settled once the
    // desktop is as it was before them (a busy host takes the click late,
    // and the menus stand still until it does; it may also draw the pointer
    // at the click's place until it takes the move back to its parked one).
    Click(1000, 100);
    Park();
    const Box whole{0, 0, before.width - 1, before.height - 1};
    const WindowPicture closed = WaitForSettled(
        "menus-closed", [&](const WindowPicture& p) { return DesktopReady(p) && CountDiff(before, p, whole) == 0; });
    ASSERT_EQ(CountDiff(before, closed, inner), 0) << "the menus did not close";
    const Box main = OpenMainSubmenu(*this, closed, 10, "main-submenu");
    ASSERT_GT(main.height(), 500) << "no Main submenu";
    // The palette, 272 x 136, alone once the menus are painted over.
    Box palette;
    const WindowPicture opened = ClickToOpen(main.left + 40, main.top + kMainInnerPaletteY, closed, "palette", 272, 136, 4, palette);
    ASSERT_NEAR(palette.width(), 272, 4) << "no Inner palette";
    ASSERT_NEAR(palette.height(), 136, 4);
    const int left = palette.right - 271, top = palette.bottom - 135;
    // Buttons of 32 x 32: "Sys" at (104, 96), "Timer" at (168, 96).
    const Box sys{left + 106, top + 98, left + 133, top + 125};
    const Box timer{left + 170, top + 98, left + 197, top + 125};
    EXPECT_EQ(CountColour(opened, sys, ink), 0) << "Sys";
    EXPECT_GT(CountColour(opened, sys, disabledInk), 10) << "Sys";
    EXPECT_GT(CountColour(opened, timer, ink), 10) << "Timer";

    // The rough classification panel from the bar's "Rough" button: its
    // grade-class section's "..." at (120, 318), 24 x 20.
    const WindowPicture withPalette = WaitForSettledDesktop("palette-settled");
    Box rough;
    const WindowPicture classification = ClickToOpen(617, withPalette.height - 13, withPalette, "rough-panel", 512, 348, 8, rough);
    ASSERT_NEAR(rough.width(), 512, 8) << "no rough classification panel";
    const int roughLeft = rough.right - 511, roughTop = rough.bottom - 347;
    const Box dots{roughLeft + 122, roughTop + 320, roughLeft + 141, roughTop + 335};
    EXPECT_EQ(CountColour(classification, dots, ink), 0) << "...";
    EXPECT_GE(CountColour(classification, dots, disabledInk), 3) << "its three dots";
}

// The Options panel's Report page, from its tab: its nine run-report
// options show, each a box with its caption, and a click on one ticks its
// box.
TEST_P(DesktopHost, TheOptionsReportPageShowsItsOptions)
{
    StartOnSample();
    Park();
    const WindowPicture before = WaitForSettledDesktop("before");
    int left, top;
    const WindowPicture layer = OpenOptions(*this, before, left, top);
    ASSERT_GE(left, 0);
    // The tab bar at (8, 250), "Report" its third tab.
    Click(left + 130, top + 260);
    Park();
    const Box page{left + 8, top + 28, left + 311, top + 245};
    const WindowPicture report =
        WaitForPicture("report-page", [&](const WindowPicture& q) { return CountDiff(layer, q, page) > 500; });
    ASSERT_GT(CountDiff(layer, report, page), 500) << "the page did not change";
    // A box of each row at (8, 28 + 20 i), its caption right of it.
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        const Box caption{left + 30, top + 28 + 20 * i, left + 200, top + 28 + 20 * i + 15};
        EXPECT_GT(InkOf(report, caption), 20) << "no caption";
    }
    const Box firstBox{left + 8, top + 28, left + 24, top + 44};
    Click(left + 14, top + 36);
    Park();
    const WindowPicture ticked =
        WaitForPicture("ticked", [&](const WindowPicture& q) { return CountDiff(report, q, firstBox) > 4; });
    EXPECT_GT(CountDiff(report, ticked, firstBox), 4) << "the box did not change";
}

// "Inner", "Defect..." opens the 256 x 256 chip program panel; its "Add"
// makes a pile whose first chip shows in the panel's list.
TEST_P(DesktopHost, TheInnerMenusDefectOpensTheChipPanelWhoseAddListsAChip)
{
    StartOnSample();
    WindowPicture opened;
    const Box panel = OpenInnerPanel(*this, kInnerDefectY, "chip-panel", opened);
    ASSERT_FALSE(panel.empty()) << "no chip panel";
    // "Add" at (130, 172), 118 x 20; the list at (132, 54), 116 wide, six
    // rows of 16 pixels.
    const int left = panel.right - 255, top = panel.bottom - 255;
    Click(left + 130 + 59, top + 172 + 10);
    Park();
    const Box list{left + 134, top + 56, left + 132 + 114, top + 54 + 16 - 1};
    int changed = 0;
    WaitForPicture("chip-added", [&](const WindowPicture& q) {
        changed = 0;
        for (int y = list.top; y <= list.bottom; ++y)
            for (int x = list.left; x <= list.right; ++x)
                changed += q.at(x, y) != opened.at(x, y);
        return changed > 30;
    });
    EXPECT_GT(changed, 30) << "the list's first row shows no chip";
}

// "Inner", "Photo..." opens the 256 x 256 "PHOTO" panel on the photo files
// of the host's folder: with "All" (8, 38) on, the first row of its list
// (10, 58) shows the folder's photo.
TEST_P(DesktopHost, TheInnerMenusPhotoOpensThePhotoPanelOnTheFoldersPhotos)
{
    // "Photo..." in the Inner submenu: 5 items and 1 separator above.
    constexpr int kInnerPhotoY = 5 * 20 + 1 * 2 + 10;
    // The host works in the test's folder, which holds one photo file.
    folder_.write("SHOT1.bmp", "x");
    const std::string batch = folder_.write("photos.bat", "cd " + folder_.path() + "\necho In the photo folder.\n");
    StartOnBatch(batch, "In the photo folder.");
    WindowPicture opened;
    const Box panel = OpenInnerPanel(*this, kInnerPhotoY, "photo-panel", opened);
    ASSERT_FALSE(panel.empty()) << "no photo panel";
    const int left = panel.right - 255, top = panel.bottom - 255;
    const Box firstRow{left + 12, top + 60, left + 10 + 102, top + 58 + 15};
    const int empty = InkOf(opened, firstRow);
    Click(left + 8 + 8, top + 38 + 8);
    Park();
    const WindowPicture all =
        WaitForPicture("photo-panel-all", [&](const WindowPicture& q) { return InkOf(q, firstRow) > empty + 20; });
    EXPECT_GT(InkOf(all, firstRow), empty + 20) << "the folder's photo in the list";
}

// "Import/Export", "Export Tessimor model (tsm)..." stays disabled while no
// scan panel holds a built model.
TEST_P(DesktopHost, TheModelExportIsDisabledWithoutAScanModel)
{
    // "Import/Export" in the main menu: 3 items above.
    constexpr int kMenuImportExportY = 3 * 20 + 10;
    StartOnSample();
    Park();
    const WindowPicture before = WaitForSettledDesktop("before");
    const Box menu = OpenMainMenu(before, "main-menu");
    ASSERT_GT(menu.height(), 150) << "no main menu";
    MoveTo(menu.left + 40, menu.top + kMenuImportExportY);
    Box sub;
    const WindowPicture shown = WaitForPicture("import-export", [&](const WindowPicture& q) {
        sub = DiffBox(before, q, {Box{0, 0, menu.right, q.height - 1}, Box{1256, 590, 1279, 632}});
        return !sub.empty() && sub.height() > 40 && sub.height() < 100;
    });
    ASSERT_FALSE(sub.empty()) << "no Import/Export submenu";
    // Its first item, the export, drawn without the ink of the enabled
    // third ("Import cutting from GemCad ascii format (ASC)...").
    const Box first{sub.left + 4, sub.top + 10 - 6, sub.right - 4, sub.top + 10 + 5};
    const Box third{sub.left + 4, sub.top + 2 * 20 + 2 + 10 - 6, sub.right - 4, sub.top + 2 * 20 + 2 + 10 + 5};
    EXPECT_GT(CountColour(shown, third, Rgb(176)), 20) << "the enabled item's ink";
    EXPECT_EQ(CountColour(shown, first, Rgb(176)), 0) << "enabled without a scan model";
    EXPECT_GT(InkOf(shown, first), 20) << "its caption";
}

// "Import/Export", "Import data from another scanner (MMD)...": the
// project browser opens; a chosen file without the other scanner's export
// basis closes it and leaves a warning box in its place.
TEST_P(DesktopHost, TheScannerImportWarnsOfAFileWithoutTheExportBasis)
{
    constexpr int kMenuImportExportY = 3 * 20 + 10;
    const std::string file = (std::filesystem::path(folder_.path()) / "NoBasis.mmd").string();
    {
        std::ofstream out(file, std::ios::binary);
        out << "no project here";
    }
    StartOnSample();
    Park();
    const WindowPicture before = WaitForSettledDesktop("before");
    const Box menu = OpenMainMenu(before, "main-menu");
    ASSERT_GT(menu.height(), 150) << "no main menu";
    MoveTo(menu.left + 40, menu.top + kMenuImportExportY);
    Box sub;
    WaitForPicture("import-export", [&](const WindowPicture& q) {
        sub = DiffBox(before, q, {Box{0, 0, menu.right, q.height - 1}, Box{1256, 590, 1279, 632}});
        return !sub.empty() && sub.height() > 40 && sub.height() < 100;
    });
    ASSERT_FALSE(sub.empty()) << "no Import/Export submenu";
    Click(sub.left + 40, sub.top + 20 + 10);
    Park();
    Box browser;
    WaitForPicture("browser", [&](const WindowPicture& q) {
        browser = DiffBox(before, q, {Terminal(q), Box{1256, 590, 1279, 632}});
        return std::abs(browser.width() - 422) <= 8 && std::abs(browser.height() - 284) <= 8;
    });
    ASSERT_NEAR(browser.width(), 422, 8) << "no import browser; stderr:\n" << host_.err();
    Click(browser.left + 160, browser.top + 224);
    ClearField();
    TypeText(file + "\n");
    Park();
    Box warning;
    const WindowPicture warned = WaitForPicture("warning", [&](const WindowPicture& q) {
        warning = DiffBox(before, q, {Terminal(q), Box{1256, 590, 1279, 632}});
        return !warning.empty() && warning.height() < 200;
    });
    ASSERT_FALSE(warning.empty()) << "no warning; stderr:\n" << host_.err();
    EXPECT_LT(warning.height(), 200) << "the browser did not close";
    EXPECT_GT(warning.width(), 250) << "the box holds the one line of its message";
    EXPECT_GT(InkOf(warned, warning), 100) << "its text";
}

// The System setting panel (Ctrl+R) has "Change Zoom factor by handle..."
// first in its system menu: the "Zoom factor" panel opens over it, in the
// same place, with its own rows.
TEST_P(DesktopHost, TheSystemSettingMenuOpensTheZoomFactorPanel)
{
    StartOnSample();
    Park();
    const WindowPicture before = WaitForSettledDesktop("before");
    const KeyCode control = XKeysymToKeycode(display_, XK_Control_L);
    XTestFakeKeyEvent(display_, control, True, CurrentTime);
    Press(XK_r);
    XTestFakeKeyEvent(display_, control, False, CurrentTime);
    XFlush(display_);
    Park();
    Box panel;
    const WindowPicture settings = WaitForPicture("system-setting", [&](const WindowPicture& q) {
        panel = DiffBox(before, q, {Terminal(q), Box{1256, 590, 1279, 632}});
        return std::abs(panel.width() - 256) <= 4 && std::abs(panel.height() - 256) <= 4;
    });
    ASSERT_NEAR(panel.width(), 256, 4) << "no System setting panel; stderr:\n" << host_.err();
    Click(panel.left + 10, panel.top + 10);
    Park();
    Box menu;
    const WindowPicture opened = WaitForPicture("system-menu", [&](const WindowPicture& q) {
        menu = DiffBox(settings, q, {Terminal(q), Box{1256, 590, 1279, 632}});
        return !menu.empty() && menu.height() > 40;
    });
    ASSERT_FALSE(menu.empty()) << "no system menu";
    Click(panel.left + 40, panel.top + 22 + 10);
    Park();
    // The new panel's rows: "Apply" at (184, 88) of its client area.
    const Box rows{panel.left + 4, panel.top + 24, panel.right - 4, panel.top + 24 + 100};
    // Right of the panel: the closing menu may still cover part of it.
    const Box outside{panel.right + 2, panel.top, std::min(panel.right + 200, settings.width - 1), panel.bottom};
    const WindowPicture zoom = WaitForPicture("zoom-factor", [&](const WindowPicture& q) {
        return CountDiff(settings, q, rows) > 500 && CountDiff(opened, q, menu) > 0 &&
               CountDiff(settings, q, outside) == 0;
    });
    EXPECT_GT(CountDiff(settings, zoom, rows), 500) << "no Zoom factor panel; stderr:\n" << host_.err();
    EXPECT_EQ(CountDiff(settings, zoom, outside), 0) << "the Zoom factor panel lies where the System setting panel is";
}

// "Inner", "Create screen": the live video window opens at the pointer; its
// 256 x 256 view shows the initial photo (0) inside the outline of the
// first photo frame, (2, 2)-(253, 253) of the view in colour 210.
TEST_P(DesktopHost, CreateScreenShowsTheLiveViewInsideTheFirstFramesOutline)
{
    StartOnSample();
    Park();
    const WindowPicture before = WaitForSettledDesktop("before");
    const Box inner = OpenInnerMenu(*this, before);
    ASSERT_GT(inner.height(), 500) << "no Inner submenu";
    Click(inner.left + 40, inner.top + kInnerCreateScreenY);
    Park();
    // The smallest box of the new pixels in 210.
    auto outline = [&](const WindowPicture& q) {
        Box b{q.width, q.height, -1, -1};
        for (int y = 0; y < std::min(q.height, before.height); ++y)
            for (int x = 0; x < std::min(q.width, before.width); ++x)
                if (q.at(x, y) == Rgb(kLiveFrameColour) && before.at(x, y) != q.at(x, y)) {
                    b.left = std::min(b.left, x);
                    b.top = std::min(b.top, y);
                    b.right = std::max(b.right, x);
                    b.bottom = std::max(b.bottom, y);
                }
        return b;
    };
    Box frame;
    const WindowPicture shown = WaitForPicture("live-window", [&](const WindowPicture& q) {
        frame = outline(q);
        return !frame.empty() && frame.width() == 252 && frame.height() == 252;
    });
    ASSERT_EQ(frame.width(), 252) << "no outline of the first frame";
    ASSERT_EQ(frame.height(), 252);
    const uint32_t ink = Rgb(kLiveFrameColour);
    EXPECT_EQ(CountColour(shown, Box{frame.left, frame.top, frame.right, frame.top}, ink), 252);
    EXPECT_EQ(CountColour(shown, Box{frame.left, frame.bottom, frame.right, frame.bottom}, ink), 252);
    EXPECT_EQ(CountColour(shown, Box{frame.left, frame.top, frame.left, frame.bottom}, ink), 252);
    EXPECT_EQ(CountColour(shown, Box{frame.right, frame.top, frame.right, frame.bottom}, ink), 252);
    // Inside it and in the two pixels around it, the initial photo.
    const Box inside{frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1};
    EXPECT_EQ(CountColour(shown, inside, Rgb(0)), 250 * 250);
    EXPECT_EQ(shown.at(frame.left - 2, frame.top - 2), Rgb(0));
    EXPECT_EQ(shown.at(frame.right + 2, frame.bottom + 2), Rgb(0));
}

// The x of every change of colour along the row between x0 and x1.
std::vector<int> EdgesOf(const WindowPicture& p, int y, int x0, int x1)
{
    std::vector<int> edges;
    for (int x = x0 + 1; x <= x1; ++x)
        if (p.at(x, y) != p.at(x - 1, y))
            edges.push_back(x);
    return edges;
}

// The Cutting Sample panel from "Inner", "Cutting sample..." (on the
// sample library beside the program): dragging its splitter takes the
// splitter and the lists' facing edges with it; moved by its title bar,
// closed and opened again, it opens where it was closed.
TEST_P(DesktopHost, TheCuttingSamplePanelsListsFollowTheSplitterAndItReopensWhereClosed)
{
    StartOnSample();
    Park();
    const WindowPicture before = WaitForSettledDesktop("before");
    const auto open = [&](const std::string& step) {
        const WindowPicture start = Shot();
        const Box menu = OpenMainMenu(start, step + "-main-menu");
        ASSERT_GT(menu.height(), 150) << "no main menu";
        const WindowPicture withMenu = Shot();
        MoveTo(menu.left + 40, menu.top + kMenuInnerY);
        Box inner;
        WaitForPicture(step + "-inner-menu", [&](const WindowPicture& q) {
            inner = DiffBox(withMenu, q, {Box{0, 0, menu.right, q.height - 1}});
            return !inner.empty() && inner.height() > 500;
        });
        ASSERT_GT(inner.height(), 500) << "no Inner submenu";
        Click(inner.left + 40, inner.top + kInnerCuttingSampleY);
        Park();
    };
    const auto panelBox = [&](const std::string& step, const WindowPicture& since) {
        Box panel;
        WaitForPicture(step, [&](const WindowPicture& q) {
            panel = DiffBox(since, q, {Terminal(q), Box{1256, 590, 1279, 632}, Box{0, q.height - 40, q.width - 1, q.height - 1}});
            return !panel.empty() && std::abs(panel.width() - 336) <= 4 && std::abs(panel.height() - 330) <= 4;
        });
        return panel;
    };
    open("first");
    const Box panel = panelBox("opened", before);
    ASSERT_NEAR(panel.width(), 336, 4) << "no Cutting Sample panel alone";
    const WindowPicture opened = Shot();
    // Below the lists only the splitter crosses the row; through them its
    // edges and the lists' facing borders lie within 10 pixels of it (the
    // lists' texts further in).
    const int gap = panel.top + 260, row = panel.top + 150;
    const std::vector<int> bar = EdgesOf(opened, gap, panel.left + 40, panel.right - 40);
    ASSERT_FALSE(bar.empty()) << "no splitter between the lists";
    const int splitter = (bar.front() + bar.back()) / 2;
    const auto facing = [&](const WindowPicture& q, int at) {
        std::vector<int> near;
        for (int e : EdgesOf(q, row, at - 10, at + 10))
            near.push_back(e - at);
        return near;
    };
    const std::vector<int> edges = facing(opened, splitter);
    ASSERT_GE(edges.size(), bar.size()) << "the lists' facing borders";

    // The splitter dragged 60 pixels left, the lists' facing edges with it.
    MoveTo(splitter, row);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XFlush(display_);
    Pause(60);
    for (int dx = 10; dx <= 60; dx += 10)
        MoveTo(splitter - dx, row);
    Pause(60);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XFlush(display_);
    Park();
    std::vector<int> shifted;
    for (int e : bar)
        shifted.push_back(e - 60);
    const WindowPicture dragged = WaitForPicture("dragged", [&](const WindowPicture& q) {
        return EdgesOf(q, gap, panel.left + 40, panel.right - 40) == shifted && facing(q, splitter - 60) == edges;
    });
    EXPECT_EQ(EdgesOf(dragged, gap, panel.left + 40, panel.right - 40), shifted);
    EXPECT_EQ(facing(dragged, splitter - 60), edges);

    // Moved by its title bar 200 left and 150 up, closed, opened again.
    MoveTo(panel.left + 120, panel.top + 10);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XFlush(display_);
    Pause(60);
    for (int step = 1; step <= 10; ++step)
        MoveTo(panel.left + 120 - 20 * step, panel.top + 10 - 15 * step);
    // The last move must reach the panel before the release does.
    Pause(60);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XFlush(display_);
    Park();
    const Box moved = panelBox("moved", before);
    ASSERT_NEAR(moved.width(), 336, 4) << "the panel did not move whole";
    EXPECT_NEAR(moved.left, panel.left - 200, 2);
    EXPECT_NEAR(moved.top, panel.top - 150, 2);
    // The system menu's "Close", its fifth item (the two separators 2
    // pixels each) below the title bar.
    Click(moved.left + 10, moved.top + 10);
    Click(moved.left + 40, moved.top + 22 + 4 * 20 + 2 * 2 + 10);
    Park();
    WaitForPicture("closed", [&](const WindowPicture& q) { return CountDiff(before, q, moved) == 0; });
    open("again");
    const Box again = panelBox("reopened", before);
    ASSERT_NEAR(again.width(), 336, 4) << "no panel opened again";
    EXPECT_EQ(again.left, moved.left);
    EXPECT_EQ(again.top, moved.top);
}

TEST_P(DesktopHost, TheCloseBoxLeavesItRunningAndExitEndsIt)
{
    StartOnSample();
    // WM_DELETE_WINDOW, as the window manager sends it for the close box.
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window_;
    e.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window_, False, NoEventMask, &e);
    XFlush(display_);
    bool told = false;
    for (int i = 0; i < 200 && !told; ++i, Pause(50))
        told = host_.err().find("Please use Exit command in Kavem menu to close the application.") != std::string::npos;
    EXPECT_TRUE(told) << host_.err();
    EXPECT_EQ(host_.waitExit(500), -1) << "the host ended";

    // It goes on: a typed line still runs.
    ClickTerminalInput(WindowOnScreen().height());
    Type("echo still here\n");
    EXPECT_TRUE(host_.waitForLine("still here", 10000)) << host_.out();

    // "Exit", the main menu's last item, ends it.
    Park();
    const WindowPicture p = WaitForSettledDesktop("before-exit");
    const Box menu = OpenMainMenu(p, "exit-menu");
    ASSERT_GT(menu.height(), 150) << "no main menu";
    Click(menu.left + 40, menu.bottom - 10);
    EXPECT_EQ(host_.waitExit(20000), 0) << host_.err();
}

// "Restore" > "Hide all" takes every window off, the workspace bar too,
// and leaves their icons along the bottom; a click on the bar's icon (the
// last made, on top at the right) brings the bar back, whose "Start" opens
// the main menu, whose "Exit" ends the program.
TEST_P(DesktopHost, HideAllLeavesTheBarsIconWhoseClickBringsBackStartAndExit)
{
    StartOnSample();
    Park();
    const WindowPicture before = WaitForSettledDesktop("before");
    constexpr int kMenuRestoreY = 4 * 20 + 10;
    const Box sub = OpenMainSubmenu(*this, before, kMenuRestoreY, "restore-submenu", 39);
    ASSERT_GE(sub.height(), 40) << "no Restore submenu";
    Click(sub.left + 30, sub.bottom - 10);  // "Hide all", its last item
    Park();
    // The bar is gone and icons stand above where it was.
    const int h = before.height;
    const Box above{0, h - 40, before.width - 1, h - 28};
    // Settled: every icon drawn, the bar's last.
    const WindowPicture hidden = WaitForSettled("hidden", [&](const WindowPicture& q) {
        return !BarDrawn(q) && CountDiff(before, q, above) > 200;
    });
    ASSERT_FALSE(BarDrawn(hidden)) << "the bar is still there";
    const Box icons = DiffBox(before, hidden, {Box{0, 0, hidden.width - 1, h - 41}, Box{0, h - 27, hidden.width - 1, h - 1}});
    ASSERT_FALSE(icons.empty()) << "no icons";
    Click(icons.right - 8, h - 33);
    Park();
    const WindowPicture back = WaitForPicture("bar-back", [](const WindowPicture& q) { return BarDrawn(q); });
    ASSERT_TRUE(BarDrawn(back)) << "the icon's click did not bring the bar back\n" << host_.err();

    Park();
    const WindowPicture settled = WaitForSettled("bar-settled", BarDrawn);
    const Box again = OpenMainMenu(settled, "exit-menu");
    ASSERT_GT(again.height(), 150) << "no main menu";
    Click(again.left + 40, again.bottom - 10);
    EXPECT_EQ(host_.waitExit(20000), 0) << host_.err();
}

// SetMaxCount typed into the terminal sets the pattern search's run of
// successes and says so; without a value it goes back to 3.
TEST_P(DesktopHost, SetMaxCountTypedIntoTheTerminalSaysItsCount)
{
    StartOnSample();
    // A line typed before the desktop is drawn can be lost.
    Park();
    WaitForSettledDesktop("start");
    ClickTerminalInput(WindowOnScreen().height());
    Type("SetMaxCount 5\n");
    EXPECT_TRUE(host_.waitForLine("MaxCount is 5", 10000)) << host_.out();
    ClickTerminalInput(WindowOnScreen().height());
    Type("SetMaxCount\n");
    EXPECT_TRUE(host_.waitForLine("MaxCount is 3", 10000)) << host_.out();
    EXPECT_EQ(host_.out().find("Invalid parameters"), std::string::npos) << host_.out();
}

TEST_P(DesktopHost, ScreenshotModeSavesTheWholeFirstDesktopAndEnds)
{
    const std::string shot = folder_.path() + "/desktop.png";
    host_.start(xvfb_->name(), {"/wnd", kSampleBatch}, folder_.path(), "", shot);
    ASSERT_EQ(host_.waitExit(60000), 0) << host_.err();
    const WindowPicture saved = LoadPng(shot);
    // The window as it opened: the screen, or the work area less the frame.
    if (managed()) {
        ASSERT_GT(saved.width, 1200) << shot;
        ASSERT_GT(saved.height, 900);
        ASSERT_LE(saved.width, 1280);
        ASSERT_LE(saved.height, 1024);
    } else {
        ASSERT_EQ(saved.width, 1280) << shot;
        ASSERT_EQ(saved.height, 1024);
    }
    Save(saved, "saved");
    EXPECT_GT(saved.colourCount(), 4);
    EXPECT_TRUE(DesktopReady(saved));
}

// The viewer as `make run` starts it on the sample: its window is read
// back and saved, and the toolkit prints no critical line on the way.
TEST_P(DesktopHost, TheViewerStartsOnTheSampleWithoutAToolkitCritical)
{
    if (::access(kViewer.c_str(), X_OK) != 0)
        GTEST_SKIP() << "no viewer in this build";
    if (managed())
        GTEST_SKIP() << "the viewer under a window manager is its own tests' matter";
    const std::string shot = folder_.path() + "/viewer.png";
    HostProcess viewer(kViewer);
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    viewer.start(xvfb_->name(), {kSample}, folder_.path(), "", shot);
    ASSERT_EQ(viewer.waitExit(90000), 0) << viewer.err();
    const WindowPicture saved = LoadPng(shot);
    ASSERT_GT(saved.width, 0) << viewer.err();
    Save(saved, "viewer");
    EXPECT_GT(saved.colourCount(), 4);
    const std::string err = viewer.err();
    EXPECT_EQ(err.find("Gtk-CRITICAL"), std::string::npos) << err;
}

// The file browser of "Save project as..." (main menu, the item below
// "Load project..."): a project saved to an absolute path typed into the
// name field, then into a folder typed into the folder field.
TEST_P(DesktopHost, TheSaveBrowserTakesAnAbsoluteNameAndATypedFolder)
{
    StartOnSample();
    Park();
    const std::filesystem::path into = std::filesystem::path(folder_.path()) / "saved";
    // The typed folder's own entry tells its list from any other folder's.
    std::filesystem::create_directories(into / "typed" / "TheTypedFolderIsListed");
    // Once the project has a file, "Save project: <file>" comes first.
    WindowPicture opened;
    auto openBrowser = [&](const std::string& step, int below) {
        const WindowPicture before = WaitForSettledDesktop(step + "-before");
        const Box menu = OpenMainMenu(before, step + "-menu");
        EXPECT_GT(menu.height(), 150) << "no main menu";
        Click(menu.left + kMenuItemX, menu.top + kMenuLoadProjectY + below);
        Park();
        Box panel;
        opened = WaitForPicture(step, [&](const WindowPicture& p) {
            panel = DiffBox(before, p, Box{1256, 590, 1279, 632});
            return std::abs(panel.width() - 422) <= 8 && std::abs(panel.height() - 284) <= 8;
        });
        EXPECT_NEAR(panel.width(), 422, 8) << step;
        EXPECT_NEAR(panel.height(), 284, 8) << step;
        return panel;
    };
    auto waitForFile = [&](const std::function<bool()>& there) {
        for (int i = 0; i < 100 && !there(); ++i)
            Pause(100);
        return there();
    };

    // An absolute name in the name field.
    Box panel = openBrowser("browser-name", 20);
    ASSERT_FALSE(panel.empty());
    const std::string absolute = (into / "ByName.mmd").string();
    Click(panel.left + 160, panel.top + 224);
    ClearField();
    TypeText(absolute + "\n");
    Park();
    EXPECT_TRUE(waitForFile([&] { return std::filesystem::exists(absolute); }))
        << absolute << "\n" << host_.out() << host_.err();

    // A folder typed into the folder field, then a plain name.
    panel = openBrowser("browser-folder", 40);
    ASSERT_FALSE(panel.empty());
    Click(panel.left + 230, panel.top + 38);
    ClearField();
    TypeText((into / "typed").string() + "\n");
    // The host takes the queued clicks of a turn before its keys: the name
    // field is clicked only once the folder's list shows, with its entry
    // where the working folder's list had its own (or none).
    const Box list{panel.left + 8, panel.top + 50, panel.right - 12, panel.top + 185};
    const WindowPicture entered = WaitForPicture("folder-entered", [&](const WindowPicture& q) {
        return CountDiff(opened, q, list) > 100;
    });
    EXPECT_GT(CountDiff(opened, entered, list), 100) << "the typed folder is not shown";
    Click(panel.left + 160, panel.top + 224);
    ClearField();
    TypeText("InFolder\n");
    Park();
    const auto inFolder = [&] {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(into / "typed", ignored))
            if (entry.path().stem() == "InFolder")
                return true;
        return false;
    };
    EXPECT_TRUE(waitForFile(inFolder)) << host_.out() << host_.err();
    WaitForPicture("saved", [](const WindowPicture&) { return true; }, 0);
}

// The pointer resting on "Start" shows its tip ("The main menu") in a
// white box beside the pointer; moving off the bar takes it away.
TEST_P(DesktopHost, ATipIsDrawnWhileThePointerRestsOnAControlWithOne)
{
    StartOnSample();
    Park();
    const WindowPicture before = WaitForSettledDesktop("before");
    const int h = before.height;
    MoveTo(30, h - 13);
    const Box near{0, h - 13 - 40, 300, h - 27};
    const WindowPicture tip = WaitForPicture("tip", [&](const WindowPicture& q) {
        return CountColour(q, near, Rgb(255)) > 150 && CountDiff(before, q, near) > 200;
    });
    EXPECT_GT(CountColour(tip, near, Rgb(255)), 150) << "no tip drawn";
    Park();
    const WindowPicture gone = WaitForPicture("gone", [&](const WindowPicture& q) {
        return CountDiff(before, q, near) == 0;
    });
    EXPECT_EQ(CountDiff(before, gone, near), 0) << "the tip stayed";
}

// In "Save project as..." the name field holds a name; Ctrl+A marks it
// and the absolute path typed replaces it: the project is saved there.
TEST_P(DesktopHost, CtrlAAndATypedAbsolutePathInSaveProjectAsSavesThere)
{
    const std::string absolute = folder_.path() + "/marked/Replaced.mmd";
    std::filesystem::create_directories(folder_.path() + "/marked");
    WindowPicture before;
    const Box menu = OpenMainMenuOnSample(before);
    ASSERT_FALSE(menu.empty());
    Click(menu.left + kMenuItemX, menu.top + kMenuLoadProjectY + 20);
    Park();
    Box panel;
    WaitForPicture("browser", [&](const WindowPicture& p) {
        panel = DiffBox(before, p, Box{1256, 590, 1279, 632});
        return std::abs(panel.width() - 422) <= 8 && std::abs(panel.height() - 284) <= 8;
    });
    ASSERT_NEAR(panel.width(), 422, 8) << "no save browser";
    Click(panel.left + 160, panel.top + 224);
    Press(XK_End);
    TypeText("x");  // the field holds a name before the mark
    const KeyCode control = XKeysymToKeycode(display_, XK_Control_L);
    XTestFakeKeyEvent(display_, control, True, CurrentTime);
    Press(XK_a);
    XTestFakeKeyEvent(display_, control, False, CurrentTime);
    XFlush(display_);
    TypeText(absolute + "\n");
    Park();
    bool saved = false;
    for (int i = 0; i < 100 && !(saved = std::filesystem::exists(absolute)); ++i)
        Pause(100);
    EXPECT_TRUE(saved) << absolute << "\n" << host_.out() << host_.err();
    EXPECT_EQ(host_.out().find("Cannot create file"), std::string::npos) << host_.out();
}

// A click on a row of the main menu opens its submenu (the pointer's
// coming opened it, the press closed it, the click opens it again), and it
// stays open when the pointer leaves the menus.
TEST_P(DesktopHost, AClickOnAStartMenuRowOpensItsSubmenu)
{
    WindowPicture before;
    const Box menu = OpenMainMenuOnSample(before);
    ASSERT_FALSE(menu.empty());
    Click(menu.left + 40, menu.top + kMenuInnerY);
    Park();
    Box sub;
    const auto open = [&](const WindowPicture& q) {
        sub = DiffBox(before, q, {Box{0, 0, menu.right, q.height - 1}, Box{1256, 590, 1279, 632}});
        return !sub.empty() && sub.height() > 500;
    };
    WaitForPicture("clicked", open);
    ASSERT_GT(sub.height(), 500) << "no Inner submenu after the click";
    // Still there a moment later: the release did not close it.
    Pause(500);
    EXPECT_TRUE(open(WaitForPicture("still", [](const WindowPicture&) { return true; }, 0)));
}

// "Motor test panel" in the Main submenu: 34 items and 3 separators
// above; "Status panel..." in the main menu: 6 items and 1 separator.
constexpr int kMainMotorTestY = 34 * 20 + 3 * 2 + 10;
constexpr int kMenuStatusPanelY = 6 * 20 + 1 * 2 + 10;

// On the simulated station the Main submenu's "Motor test panel" opens the
// 256 x 256 "Motor system" panel. On its "Program" page a step with the
// state table "beforerun" is added and run by mouse: the run's line
// comes out. "Status panel..." opens the 96 x 394 status panel against
// the right edge.
TEST_P(DesktopHost, TheMotorSystemPanelRunsAStepAndTheStatusPanelOpens)
{
    StartOnSimulatedStation();
    Park();
    const WindowPicture before = WaitForSettledDesktop("before");
    const Box sub = OpenMainSubmenu(*this, before, 10, "main-submenu");
    ASSERT_GT(sub.height(), 500) << "no Main submenu";
    Box panel;
    const WindowPicture opened = ClickToOpen(sub.left + 40, sub.top + kMainMotorTestY, before, "opened", 256, 256, 8, panel);
    ASSERT_NEAR(panel.width(), 256, 8) << "no motor system panel";
    const int left = panel.right - 255, top = panel.bottom - 255;
    // The "Program" tab, right of "Process" on the bar at (8, 228): the
    // count field (48, 132) shows only on that page.
    const Box count{left + 70, top + 134, left + 110, top + 150};
    bool onProgram = false;
    WindowPicture page = opened;
    for (int dx : {80, 100, 120, 140, 160}) {
        Click(left + 8 + dx, top + 228 + 10);
        Park();
        page = WaitForPicture("program-page", [&](const WindowPicture& q) { return CountDiff(opened, q, count) > 20; },
                              2000);
        if ((onProgram = CountDiff(opened, page, count) > 20))
            break;
    }
    ASSERT_TRUE(onProgram) << "the Program page did not show";
    // "Path" (8, 114), the path field (68, 112) 60 x 20, then "Add" (130, 172).
    Click(left + 8 + 6, top + 114 + 8);
    Click(left + 68 + 30, top + 112 + 10);
    // The field's left half: the pointer rests on its right half.
    const Box field{left + 68, top + 112, left + 68 + 27, top + 112 + 19};
    const WindowPicture empty = Shot();
    Type("beforerun");
    // The host takes a turn's clicks before its keys: "Add" waits for the
    // typed path to show.
    const WindowPicture typed = WaitForSettled("path-typed", [&](const WindowPicture& q) {
        return CountDiff(empty, q, field) > 40;
    }, &field);
    EXPECT_GT(CountDiff(empty, typed, field), 40) << "the typed path does not show";
    Click(left + 130 + 29, top + 172 + 10);
    Park();
    const Box row{left + 134, top + 56, left + 132 + 114, top + 54 + 16 - 1};
    const WindowPicture added = WaitForPicture("step-added", [&](const WindowPicture& q) {
        return CountDiff(page, q, row) > 30;
    });
    EXPECT_GT(CountDiff(page, added, row), 30) << "the list shows no step";
    // "Run" (189, 192).
    Click(left + 189 + 29, top + 192 + 10);
    Park();
    EXPECT_TRUE(host_.waitForLine("Go Path: beforerun", 15000)) << host_.out();

    const WindowPicture beforeStatus = WaitForSettledDesktop("before-status");
    const Box menu = OpenMainMenu(beforeStatus, "status-menu");
    ASSERT_GT(menu.height(), 150) << "no main menu";
    Box status;
    ClickToOpen(menu.left + 40, menu.top + kMenuStatusPanelY, beforeStatus, "status", 96, 394, 8, status);
    EXPECT_NEAR(status.width(), 96, 8) << "no status panel";
    EXPECT_NEAR(status.height(), 394, 8);
    EXPECT_NEAR(status.right, beforeStatus.width - 1, 8) << "against the right edge";
}

// The bar's "Motor" (Start 64, the open button 48, "Figure" one unit, two
// 32-pixel buttons, then "Motor") opens the "Motor system" panel, 256 x
// 256; Main > "Motor..." (7 items and 2 separators above) then flashes the
// open one's title. "MoveMotor Rx 10" typed into the terminal moves the
// simulated station's Rx there, as its line says.
constexpr int kMainMotorY = 7 * 20 + 2 * 2 + 10;

TEST_P(DesktopHost, MotorAndTheBarsMotorOpenTheMotorSystemPanelAndMoveMotorMovesRx)
{
    StartOnSimulatedStation();
    Park();
    const WindowPicture before = WaitForSettledDesktop("before");
    const int unit = std::max((before.width - 1) / 13, 24);
    Box panel;
    ClickToOpen(1 + 64 + 48 + unit + 32 + 32 + unit / 2, before.height - 13, before, "bar-motor", 256, 256, 8, panel);
    ASSERT_NEAR(panel.width(), 256, 8) << "no motor system panel from the bar";
    ASSERT_NEAR(panel.height(), 256, 8);
    const WindowPicture opened = WaitForSettledDesktop("opened");
    const Box title{panel.left + 24, panel.top + 2, panel.right - 24, panel.top + 18};
    const Box sub = OpenMainSubmenu(*this, opened, 10, "main-submenu");
    ASSERT_GT(sub.height(), 500) << "no Main submenu";
    Click(sub.left + 40, sub.top + kMainMotorY);
    Park();
    const WindowPicture flashed = WaitForPicture("main-motor", [&](const WindowPicture& q) {
        return CountDiff(opened, q, title) > 50 && CountDiff(opened, q, Box{0, 0, panel.left - 1, panel.top - 1}) == 0;
    });
    EXPECT_GT(CountDiff(opened, flashed, title), 50) << "Motor... did not flash the open panel";

    ClickTerminalInput(before.height);
    TypeText("MoveMotor Rx 10\n");
    Park();
    EXPECT_TRUE(host_.waitForLine("Motor Rx is at 10.0000.", 15000)) << host_.out();
}

// Inner > "Create octahedron" (one item above) adds a crystal: the open
// figures panel (from the bar's "Figure") lists one figure more.
TEST_P(DesktopHost, CreateOctahedronAddsACrystalToTheFiguresList)
{
    StartOnSample();
    Park();
    const WindowPicture before = WaitForSettledDesktop("before");
    Box figures;
    ClickToOpen(162, before.height - 14, before, "figures", 256, 196, 8, figures);
    ASSERT_NEAR(figures.width(), 256, 8) << "no figures panel";
    const WindowPicture listed = WaitForSettledDesktop("listed");
    // The figure list: the panel's left column below its title.
    const Box list{figures.left + 4, figures.top + 30, figures.left + 126, figures.bottom - 30};
    const Box inner = OpenInnerMenu(*this, listed);
    ASSERT_GT(inner.height(), 500) << "no Inner submenu";
    Click(inner.left + 40, inner.top + 20 + 10);
    Park();
    const WindowPicture created = WaitForPicture("created", [&](const WindowPicture& q) {
        return CountDiff(listed, q, list) > 30;
    });
    EXPECT_GT(CountDiff(listed, created, list), 30) << "the figures list shows no new figure";
}

// The light panel, 424 x 256: from the bar's "Light" button (the seventh:
// Start 64, the open button 48, "Figure" one unit, two 32-pixel buttons,
// "Motor" one unit, then "Light"), and from Main > "Light panel...". On
// the simulated station its strip holds the camera's four columns, then
// "Rear" at x 154 (pitch 34 from 18): a press high on its track moves the
// thumb, the light goes on at that level, and the engine's notice of
// output 1 checks the column's box and shows the level in its field.
constexpr int kMainLightPanelY = 8 * 20 + 2 * 2 + 10;

TEST_P(DesktopHost, TheLightPanelOpensFromTheBarAndMainAndItsRearSliderSetsOutputOne)
{
    StartOnSimulatedStation();
    Park();
    const WindowPicture before = WaitForSettledDesktop("before");
    const int unit = std::max((before.width - 1) / 13, 24);
    Box panel;
    const WindowPicture opened = ClickToOpen(1 + 64 + 48 + unit + 32 + 32 + unit + unit / 2, before.height - 13, before, "bar-light", 424, 256, 8, panel);
    ASSERT_NEAR(panel.width(), 424, 8) << "no light panel from the bar";
    ASSERT_NEAR(panel.height(), 256, 8);
    const int left = panel.right - 423, top = panel.bottom - 255;
    const Box box{left + 154, top + 232, left + 169, top + 247};
    const Box field{left + 147, top + 49, left + 176, top + 66};
    Click(left + 154 + 8, top + 70 + 16);
    Park();
    const WindowPicture lit = WaitForPicture("rear-on", [&](const WindowPicture& q) {
        return CountDiff(opened, q, box) > 10 && CountDiff(opened, q, field) > 10;
    });
    EXPECT_GT(CountDiff(opened, lit, box), 10) << "the Rear box shows no light on";
    EXPECT_GT(CountDiff(opened, lit, field), 10) << "the Rear field shows no new level";

    // "Close" of the system menu, its fourth item (two separators before
    // it), then the same panel from Main > "Light panel...".
    Click(left + 10, top + 10);
    Click(left + 40, top + 22 + 3 * 20 + 2 * 2 + 10);
    Park();
    const WindowPicture closed = WaitForPicture("closed", [&](const WindowPicture& q) {
        return CountDiff(before, q, panel) == 0;
    });
    ASSERT_EQ(CountDiff(before, closed, panel), 0) << "the light panel did not close";
    const Box sub = OpenMainSubmenu(*this, closed, 10, "main-submenu");
    ASSERT_GT(sub.height(), 500) << "no Main submenu";
    Box again;
    ClickToOpen(sub.left + 40, sub.top + kMainLightPanelY, closed, "main-light", 424, 256, 8, again);
    EXPECT_NEAR(again.width(), 424, 8) << "no light panel from Main";
    EXPECT_NEAR(again.height(), 256, 8);
}

// A project of our own writer's, loaded from the terminal: its scene window
// (at 560, 60) lists the Brilliant and the light aimed through it in its
// window control (at 260, 60: two axis rows, then the figure's, then the
// light's). The light row's panel button opens "Control panel"; that item
// opens "Light", and its first toggle adds a wavelength, whose rays the
// scene draws too.
TEST_P(DesktopHost, ALoadedLightsControlPanelToggleRedrawsItsRaysInTheScene)
{
    const std::string project = folder_.path() + "/Light.mmd";
    ASSERT_EQ(0, std::system((kLightWriter + " '" + project + "'").c_str()));
    StartOnSample();
    Park();
    const WindowPicture before = WaitForSettledDesktop("before");
    ClickTerminalInput(before.height);
    TypeText("load " + project + "\n");
    Park();
    const Box control{260, 60, 260 + 290 - 1, 60 + 5 * 24 + 72 - 1};
    const auto rowBox = [&](int k) { return Box{control.left + 8, control.top + 64 + 24 * k, control.left + 8 + 255,
                                                control.top + 64 + 24 * k + 23}; };
    // The scene's picture (the window is 256 wide).
    const Box scene{564, 90, 812, 336};
    WindowPicture last;
    int same = 0;
    const WindowPicture loaded = WaitForPicture("loaded", [&](const WindowPicture& p) {
        same = p.pixels == last.pixels ? same + 1 : 0;
        last = p;
        return same >= 2 && CountDiff(before, p, rowBox(3)) > 100;
    });
    // The light's row shows (the row below it is empty).
    int rowInk = 0;
    for (int y = rowBox(3).top; y <= rowBox(3).bottom; ++y)
        for (int x = rowBox(3).left; x <= rowBox(3).right; ++x)
            rowInk += loaded.at(x, y) != loaded.at(x, y + 24);
    EXPECT_GT(rowInk, 100) << "no light row; stderr:\n" << host_.err();

    // The light row's panel button (238, 2) of the row, 20 x 20: the menu
    // at the pointer.
    const int bx = rowBox(3).left + 238 + 10, by = rowBox(3).top + 2 + 10;
    Click(bx, by);
    Park();
    const Box menuArea{bx - 4, by - 4, bx + 200, by + 40};
    WaitForPicture("light-menu", [&](const WindowPicture& q) { return CountDiff(loaded, q, menuArea) > 100; });
    Click(bx + 30, by + 10);
    Park();
    Box panel;
    WaitForPicture("light-panel", [&](const WindowPicture& q) {
        panel = DiffBox(loaded, q, {Terminal(q), Box{1256, 590, 1279, 632}, menuArea});
        return !panel.empty() && std::abs(panel.width() - 256) <= 8 && std::abs(panel.height() - 256) <= 8;
    });
    ASSERT_NEAR(panel.width(), 256, 8) << "no light panel; stderr:\n" << host_.err();
    ASSERT_NEAR(panel.height(), 256, 8);

    // Toggle 3 (green; toggle k is 40 x 20 at (108, 32 + 20 k) of the panel).
    const WindowPicture settled = WaitForSettledDesktop("panel-settled");
    const Box toggle{panel.left + 108, panel.top + 32 + 60, panel.left + 147, panel.top + 51 + 60};
    Click(toggle.left + 20, toggle.top + 10);
    Park();
    const auto sceneDiff = [&](const WindowPicture& q) {
        int n = 0;
        for (int y = scene.top; y <= scene.bottom; ++y)
            for (int x = scene.left; x <= scene.right; ++x) {
                const bool inPanel = x >= panel.left && x <= panel.right && y >= panel.top && y <= panel.bottom;
                n += !inPanel && settled.at(x, y) != q.at(x, y);
            }
        return n;
    };
    const WindowPicture toggled = WaitForPicture("toggled", [&](const WindowPicture& q) { return sceneDiff(q) > 20; });
    EXPECT_GT(CountDiff(settled, toggled, toggle), 20) << "the toggle shows no change";
    EXPECT_GT(sceneDiff(toggled), 20) << "the scene's rays did not change";
}

// A layer of the loaded project (our writer's Brilliant with a pure red
// layer "Saw") is dragged from the "FIGURES" panel into the picture of a
// "Scene" panel ("Main" > "Create scene"): it becomes the first row of the
// object column (at (5, 202) of the panel), its colour box (x + 132, 24 x
// 20) in the layer's red; the panel button's menu holds the layer commands
// and the remove button takes the row away.
TEST_P(DesktopHost, ALayerDraggedIntoTheScenePanelIsARowWhoseButtonsWork)
{
    WindowPicture opened, row;
    const Box scene = PutLayerIntoScene(opened, row);
    ASSERT_FALSE(scene.empty());
    const Box colourBox = LayerColourBox(scene);
    const Box title{scene.left + 2, scene.top + 2, scene.left + 130, scene.top + 18};
    EXPECT_LT(CountDiff(opened, row, title), 10) << "the row's controls show only in the object column";

    // The panel button's menu (right click) shows the layer's commands.
    const int px = scene.left + 5 + 208 + 6, py = scene.top + 202 + 6;
    RightClick(px, py);
    Park();
    Box menu;
    const WindowPicture menuShown = WaitForPicture("layer-menu", [&](const WindowPicture& q) {
        menu = DiffBox(row, q, {Terminal(q), Box{1256, 590, 1279, 632}, Box{px - 16, py - 16, px + 40, py + 40}});
        return !menu.empty() && menu.height() >= 11 * 20;
    });
    EXPECT_GE(menu.height(), 11 * 20) << "the layer menu's eleven items";
    // Away from the menu it closes; the remove button takes the row away.
    Click(1200, 100);
    Park();
    const WindowPicture closed = WaitForPicture("menu-closed", [&](const WindowPicture& q) {
        return CountDiff(row, q, menu) < 20;
    });
    Click(scene.left + 5 + 182 + 12, scene.top + 202 + 6);
    Park();
    const WindowPicture removed = WaitForPicture("removed", [&](const WindowPicture& q) {
        return CountColour(q, colourBox, 0xFF0000) == 0;
    });
    EXPECT_EQ(CountColour(removed, colourBox, 0xFF0000), 0) << "the row is still there";
    (void)menuShown;
    (void)closed;
}

// "Set layer position by handle", the second item of the layer row's panel
// button menu, adds the handle row under the layer's in the object column
// (the panel grown downwards by its bottom edge so that two rows show):
// the tuning object's field, the Info and Active toggles and the 76-pixel
// "Close" button, which takes the row away again.
TEST_P(DesktopHost, SetLayerPositionByHandleAddsTheHandleRowWhoseCloseRemovesIt)
{
    WindowPicture opened, row;
    Box scene = PutLayerIntoScene(opened, row);
    ASSERT_FALSE(scene.empty());
    Drag(scene.left + 100, scene.bottom - 1, scene.left + 100, scene.bottom - 1 + 120, 8);
    Park();
    scene.bottom += 120;
    const WindowPicture grown = WaitForSettledDesktop("grown");
    // The layer row by its red colour box, wherever the column now lies.
    const Box column = LayerColourBox(scene);
    int rowTop = -1;
    for (int y = scene.top; y <= scene.bottom && rowTop < 0; ++y)
        if (CountColour(grown, Box{column.left, y, column.right, y}, 0xFF0000) > 8)
            rowTop = y - 2;
    ASSERT_GE(rowTop, 0) << "no layer row";
    const int px = scene.left + 5 + 208 + 6, py = rowTop + 6;
    RightClick(px, py);
    Park();
    Box menu;
    WaitForPicture("layer-menu", [&](const WindowPicture& q) {
        menu = DiffBox(grown, q, {Terminal(q), Box{1256, 590, 1279, 632}, Box{px - 16, py - 16, px + 40, py + 40}});
        return !menu.empty() && menu.height() >= 11 * 20;
    });
    ASSERT_GE(menu.height(), 11 * 20) << "no layer menu";
    Click(menu.left + 40, menu.top + 20 + 10);
    Park();
    const Box handleRow{scene.left + 5, rowTop + 22, scene.left + 5 + 257, rowTop + 41};
    const WindowPicture shown = WaitForPicture("handle-row", [&](const WindowPicture& q) {
        return CountDiff(grown, q, handleRow) > 200;
    });
    ASSERT_GT(CountDiff(grown, shown, handleRow), 200) << "no handle row; stderr:\n" << host_.err();

    Click(scene.left + 5 + 182 + 38, rowTop + 22 + 10);  // Close
    Park();
    const WindowPicture closed = WaitForPicture("handle-closed", [&](const WindowPicture& q) {
        return CountDiff(grown, q, handleRow) < 20;
    });
    EXPECT_LT(CountDiff(grown, closed, handleRow), 20) << "the handle row stays";
}

// The manual-tools worker reached by hand: the scene panel widened by its
// right (or left) edge until its tenth tool button, "Tool", shows; the
// layer row made current, the scene set to work and the mouse tool on; the
// marking panel opened ("Main" > "Marking..."), and a "Move XF" click of
// the "Movement panel" (workspace bar) moves the layer and posts a job. The
// test computation preloaded into the host waits two seconds and answers
// the marking panel's marking: meanwhile the pointer shows the busy cursor,
// then the arrow; the result is a marking step, which "U" on the workspace
// bar undoes, so that the redo steps' menu ("R", right click) then holds
// it ("Marking: " and the replaced marking's name).
TEST_P(DesktopHost, ALayerMovedWithTheMouseToolPostsAJobWhoseMarkingStepUndoes)
{
    host_.setPreload(VT_MANUAL_TOOLS_COMPUTATION);
    WindowPicture opened, row;
    Box scene = PutLayerIntoScene(opened, row);
    ASSERT_FALSE(scene.empty());
    const int grow = 360, ey = scene.top + 120;
    if (scene.right + grow < row.width - 4) {
        Drag(scene.right - 2, ey, scene.right - 2 + grow, ey, 8);
        scene.right += grow;
    } else {
        Drag(scene.left + 2, ey, scene.left + 2 - grow, ey, 8);
        scene.left -= grow;
    }
    Park();
    const int toolX = scene.left + 4 + 9 * 56;
    const Box toolIcon{toolX + 16, scene.top + 27 + 3, toolX + 39, scene.top + 27 + 22};
    const WindowPicture wide = WaitForPicture("widened", [&](const WindowPicture& q) {
        return CountColour(q, toolIcon, Rgb(176)) > 10;
    });
    ASSERT_GT(CountColour(wide, toolIcon, Rgb(176)), 10) << "no Tool button";
    Click(scene.left + 5 + 158 + 12, scene.top + 202 + 6);  // the row's current button
    Click(scene.left + 4 + 28, scene.top + 27 + 20);        // Work
    Click(toolX + 28, scene.top + 27 + 20);                 // Tool
    MoveTo(toolX, scene.top + 10);  // off the button by the title: its hover ends
    Pause(300);
    Park();
    const WindowPicture ready = WaitForSettledDesktop("ready");

    // "Marking..." of the Main submenu opens the marking panel; the
    // workspace bar's movement button (Start 64, the open button 48,
    // "Figure" one unit, then 32) the "Movement panel", 224 x 256 at the
    // middle of the screen (144 left, 8 above), as no position is stored.
    const Box sub = OpenMainSubmenu(*this, ready, 10, "marking-submenu");
    ASSERT_GT(sub.height(), 500) << "no Main submenu";
    Click(sub.left + 40, sub.top + 6 * 20 + 2 * 2 + 10);
    Park();
    Box marking;
    const WindowPicture withMarking = WaitForPicture("marking", [&](const WindowPicture& q) {
        marking = DiffBox(ready, q, {Terminal(q), scene});
        return std::abs(marking.width() - 256) <= 8 && std::abs(marking.height() - 316) <= 8;
    });
    ASSERT_NEAR(marking.width(), 256, 8) << "no marking panel";
    const int unit = (ready.width - 1) / 13, barY = ready.height - 14;
    Click(65 + 48 + unit + 16, barY);
    Park();
    const Box movement{ready.width / 2 - 144, ready.height / 2 - 8, ready.width / 2 + 79, ready.height / 2 + 247};
    // Settled: a slow host draws the panel in turns, and a click on it
    // before it is whole can be lost.
    const WindowPicture withMovement = WaitForSettled("movement", [&](const WindowPicture& q) {
        return CountDiff(withMarking, q, movement) > 5000;
    });
    ASSERT_GT(CountDiff(withMarking, withMovement, movement), 5000) << "no movement panel";

    // The job's busy count shows the busy cursor at the parked pointer
    // while the computation runs, then the arrow again.
    const Box pointer{1256, 590, 1279, 632};
    // The arrow drawn at the parked place first (its white inside).
    const WindowPicture idle = WaitForPicture("idle", [&](const WindowPicture& q) {
        return CountColour(q, pointer, Rgb(255)) > 10;
    });
    ASSERT_GT(CountColour(idle, pointer, Rgb(255)), 10) << "no pointer at its parked place";
    // The pointer is drawn again where it moves: a small move at the
    // parked place after each step.
    const auto nudge = [&] {
        MoveTo(1264, 604);
        Park();
    };
    Click(movement.left + 120 + 16, movement.top + 174 + 16);  // "Move XF"
    Park();
    nudge();
    const auto busyCursor = [&](const WindowPicture& q) {
        return CountColour(q, pointer, Rgb(255)) > 10 && CountDiff(idle, q, pointer) > 20;
    };
    // A loaded machine may take the click after the nudge: nudged again
    // while waiting.
    int polls = 0;
    const WindowPicture busy = WaitForPicture("busy", [&](const WindowPicture& q) {
        if (busyCursor(q))
            return true;
        if (++polls % 3 == 0)
            nudge();
        return false;
    });
    ASSERT_TRUE(busyCursor(busy)) << "no busy cursor; stderr:\n" << host_.err();
    Pause(2500);  // the computation's two seconds
    nudge();
    polls = 0;
    const WindowPicture done = WaitForPicture("done", [&](const WindowPicture& q) {
        if (CountDiff(idle, q, pointer) == 0)
            return true;
        if (++polls % 3 == 0)
            nudge();
        return false;
    });
    EXPECT_EQ(CountDiff(idle, done, pointer), 0) << "the busy cursor stays";

    // "U" and "R" on the bar: after "Figure", two buttons of 32, five
    // units, then 32 each.
    const int undoX = 65 + 48 + 6 * unit + 64 + 16, redoX = undoX + 32;
    Click(undoX, barY);
    Park();
    Pause(500);
    const WindowPicture undone = WaitForSettledDesktop("undone");
    RightClick(redoX, barY);
    Park();
    Box menu;
    WaitForPicture("redo-steps", [&](const WindowPicture& q) {
        menu = DiffBox(undone, q, {Terminal(q), Box{1256, 590, 1279, 632}, Box{redoX - 16, barY - 30, redoX + 40, barY + 16}});
        return !menu.empty() && menu.height() >= 16;
    });
    EXPECT_GE(menu.height(), 16) << "no step to redo";
}

// The number of pixels of box a that differ from box b's (of the same
// size) in one picture.
int ViewsDiffer(const WindowPicture& p, const Box& a, const Box& b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += p.at(a.left + x, a.top + y) != p.at(b.left + x, b.top + y);
    return n;
}

// The rightmost end of what differs from still along the row at y (a
// submenu opened beside its menu reaches furthest right): waits until it
// passes beyondX; answers the row's box of differences.
Box WaitForMenuRow(DesktopHost& t, const WindowPicture& still, int y, int beyondX, const std::string& step)
{
    Box row;
    t.WaitForPicture(step, [&](const WindowPicture& q) {
        row = DiffBox(still, q, {Box{0, 0, q.width - 1, y - 1}, Box{0, y + 1, q.width - 1, q.height - 1}});
        return !row.empty() && row.right > beyondX;
    });
    return row;
}

// The scene's system menu (a right click on its system box): twelve items
// and three separators below the title bar; answers the menu's box.
Box OpenSceneSystemMenu(DesktopHost& t, const Box& scene, const std::string& step)
{
    t.Park();
    const WindowPicture still = t.WaitForSettledDesktop(step + "-before");
    t.RightClick(scene.left + 10, scene.top + 10);
    t.Park();
    const Box titleBar{scene.left, scene.top, scene.right, scene.top + 21};
    Box menu;
    t.WaitForPicture(step, [&](const WindowPicture& q) {
        menu = DiffBox(still, q, {DesktopHost::Terminal(q), Box{1256, 590, 1279, 632}, titleBar});
        return !menu.empty() && menu.height() >= 12 * 20;
    });
    EXPECT_GE(menu.height(), 12 * 20) << "no scene system menu; stderr:\n" << t.host_.err();
    return menu;
}

// The scene's picture made 200 x 100 (the size of its view, so that the
// picture's middle, where a model stands, shows) and its pixel length set
// to length (x and y), from its system menu: "Options..." opens the "Scene
// options" panel at options (where "Create scene" puts a panel), whose own
// system menu switches it to administrative mode; its "Scene" size fields
// and "len" fields take the values, "Apply" applies them and the hide
// button puts the panel away.
void SetScenePictureAndPixelLength(DesktopHost& t, const Box& scene, const Box& options, const std::string& length,
                         const std::string& step)
{
    const Box menu = OpenSceneSystemMenu(t, scene, step + "-menu");
    if (menu.height() < 12 * 20)
        return;
    // "Options...": eight items and two separators above.
    const WindowPicture before = t.Shot();
    t.Click(scene.left + 40, scene.top + 22 + 8 * 20 + 2 * 2 + 10);
    t.Park();
    const Box title{options.left + 60, options.top + 4, options.right - 60, options.top + 19};
    t.WaitForPicture(step + "-options", [&](const WindowPicture& q) { return CountDiff(before, q, title) > 20; });
    Pause(300);
    t.WaitForSettledDesktop(step + "-options-settled");
    // "Switch to administrative mode": five items and two separators below
    // the title bar.
    t.RightClick(options.left + 10, options.top + 10);
    t.Park();
    Pause(300);
    t.WaitForSettledDesktop(step + "-options-menu");
    t.Click(options.left + 40, options.top + 22 + 5 * 20 + 2 * 2 + 10);
    t.Park();
    Pause(300);
    const struct {
        int x, y;
        std::string text;
    } fields[] = {{62, 28, "200"}, {136, 28, "100"}, {62, 150, length}, {180, 150, length}};
    for (const auto& f : fields) {
        t.Click(options.left + f.x + 20, options.top + f.y + 8);
        t.ClearField();
        t.TypeText(f.text + "\n");
    }
    t.Click(options.left + 184 + 32, options.top + 228 + 10);
    t.Park();
    Pause(300);
    t.WaitForSettledDesktop(step + "-applied");
    t.Click(options.right - 12, options.top + 12);
    t.Park();
}

// Two "Scene" panels with the layer of our writer's project in each (its
// row made current, so that it is drawn in its red), their pictures sized
// to their views and their pixel length 2 (the stone about 150 pixels
// wide), both linked from the second one's system menu ("Tools" > "Link" >
// "Add all scenes"): the first one's "Basis" > "Cramp +35°10'" turns the
// layer alike in both pictures, and the first one's Reset-basis button
// (under its magnification field, shown once the panel is widened) puts
// both pictures back.
TEST_P(DesktopHost, ALinkedSceneTurnsWithTheCrampTurnOfTheOtherAndComesBackWithItsReset)
{
    WindowPicture opened, row;
    Box figures;
    Box first = PutLayerIntoScene(opened, row, &figures);
    ASSERT_FALSE(first.empty());
    const Box created = first;
    const auto viewOf = [](const Box& s) { return Box{s.left + 5, s.top + 69, s.left + 5 + 200, s.top + 69 + 100}; };
    // The row made current: the layer is drawn in its own colour.
    Click(first.left + 5 + 158 + 12, first.top + 202 + 5);
    SetScenePictureAndPixelLength(*this, first, created, "2", "first-length");
    Park();
    const WindowPicture sized = WaitForSettledDesktop("first-sized");
    EXPECT_GT(CountDiff(row, sized, viewOf(first)), 100) << "the layer does not fill the first picture";

    // Widened by its right edge until its Reset-basis button shows.
    const int grow = 300;
    Drag(first.right - 2, first.top + 120, first.right - 2 + grow, first.top + 120, 8);
    first.right += grow;
    Park();
    const Box reset{first.left + 4 + 8 * 56 + 12, first.top + 51, first.left + 4 + 8 * 56 + 12 + 31, first.top + 66};
    const WindowPicture wide = WaitForPicture("first-widened", [&](const WindowPicture& q) {
        return CountColour(q, reset, Rgb(176)) > 5 || CountDiff(sized, q, reset) > 100;
    });
    ASSERT_GT(CountDiff(sized, wide, reset), 100) << "no Reset-basis button";

    // The second scene opens over the first (where it opened); up and left
    // by its title, then the layer dragged into it and its pixel length
    // set.
    WindowPicture second0;
    const Box opened2 = OpenScenePanel(*this, second0, {figures, Box{created.right + 1, first.top, first.right, first.bottom}});
    ASSERT_FALSE(opened2.empty());
    // Its edges may match the first panel's beneath: its box is the first's.
    EXPECT_NEAR(opened2.left, created.left, 8);
    EXPECT_NEAR(opened2.top, created.top, 8);
    Box second = created;
    const int dx = -400, dy = -130;
    Drag(second.left + 100, second.top + 10, second.left + 100 + dx, second.top + 10 + dy, 8);
    second.left += dx;
    second.right += dx;
    second.top += dy;
    second.bottom += dy;
    Park();
    WaitForSettledDesktop("second-moved");
    Drag(figures.left + 179, figures.top + 176, second.left + 100, second.top + 110, 10);
    Park();
    const Box colourBox = LayerColourBox(second);
    const WindowPicture secondRow = WaitForPicture("second-row", [&](const WindowPicture& q) {
        return CountColour(q, colourBox, 0xFF0000) > 40;
    });
    ASSERT_GT(CountColour(secondRow, colourBox, 0xFF0000), 20) << "no layer row in the second scene";
    Click(second.left + 5 + 158 + 12, second.top + 202 + 5);  // the row's current button
    SetScenePictureAndPixelLength(*this, second, created, "2", "second-length");
    Park();
    const WindowPicture bothSized = WaitForSettledDesktop("second-sized");
    EXPECT_GT(CountDiff(secondRow, bothSized, viewOf(second)), 100) << "the layer does not fill the second picture";

    // "Tools" (ten items and two separators below the title bar) > "Link"
    // (its fourth item) > "Add all scenes" (below the two scenes and a
    // separator).
    const Box menu = OpenSceneSystemMenu(*this, second, "system-menu");
    ASSERT_GE(menu.height(), 12 * 20);
    const WindowPicture still = bothSized;
    const int toolsY = second.top + 22 + 9 * 20 + 2 * 2 + 10;
    MoveTo(second.left + 40, toolsY);
    const int linkY = toolsY + 3 * 20;
    const Box tools = WaitForMenuRow(*this, still, linkY, menu.right + 40, "tools-menu");
    ASSERT_GT(tools.right, menu.right + 40) << "no Tools submenu";
    MoveTo(tools.right - 30, linkY);
    const int allY = linkY + 2 * 20 + 2;
    const Box link = WaitForMenuRow(*this, still, allY, tools.right + 40, "link-menu");
    ASSERT_GT(link.right, tools.right + 40) << "no Link submenu";
    Click(link.right - 30, allY);
    Park();
    Pause(300);
    const WindowPicture linked = WaitForSettledDesktop("linked");
    EXPECT_GT(CountColour(linked, viewOf(first), 0xFF0000), 100) << "no layer in the first picture";
    EXPECT_GT(CountColour(linked, viewOf(second), 0xFF0000), 100) << "no layer in the second picture";
    EXPECT_EQ(CountDiff(bothSized, linked, viewOf(first)), 0);
    EXPECT_EQ(CountDiff(bothSized, linked, viewOf(second)), 0);

    // "Basis" > "Cramp +35°10'" in the first scene's picture.
    const int x = first.left + 5 + 60, y = first.top + 69 + 20;
    MoveTo(x, y);
    Pause(200);
    const WindowPicture pointed = WaitForSettledDesktop("pointer-in-picture");
    RightClick(x, y);
    Pause(200);
    MoveTo(x + 30, y + 2 + 10);
    const int fourth = y + 2 + 3 * 20 + 10;
    const Box basis = WaitForMenuRow(*this, pointed, fourth, x + 150, "basis-menu");
    ASSERT_GT(basis.right, x + 150) << "no Basis submenu";
    Click(basis.right - 40, fourth);
    Park();
    const WindowPicture turned = WaitForPicture("turned", [&](const WindowPicture& q) {
        return CountDiff(linked, q, viewOf(first)) > 100 && CountDiff(linked, q, viewOf(second)) > 100;
    });
    EXPECT_GT(CountDiff(linked, turned, viewOf(first)), 100) << "the first scene did not turn";
    EXPECT_GT(CountDiff(linked, turned, viewOf(second)), 100) << "the linked scene did not turn";
    // Alike before the turn, the two pictures are alike after it.
    EXPECT_EQ(ViewsDiffer(linked, viewOf(first), viewOf(second)), 0);
    EXPECT_EQ(ViewsDiffer(turned, viewOf(first), viewOf(second)), 0) << "the linked scene turned otherwise";

    Click(reset.left + 16, reset.top + 8);
    Park();
    const WindowPicture back = WaitForPicture("reset", [&](const WindowPicture& q) {
        return CountDiff(linked, q, viewOf(first)) == 0 && CountDiff(linked, q, viewOf(second)) == 0;
    });
    EXPECT_EQ(CountDiff(linked, back, viewOf(first)), 0) << DescribeDiff(linked, back, viewOf(first));
    EXPECT_EQ(CountDiff(linked, back, viewOf(second)), 0) << DescribeDiff(linked, back, viewOf(second));
}

// A "Scene" panel widened by 360 pixels until its "Camera" button shows,
// its magnification field at 0.25 (the whole photo in the picture).
struct CameraScene {
    Box scene;
    int photoX = 0, cameraX = 0;
    bool shown = false;
    WindowPicture ready;
};

CameraScene WidenForTheCamera(DesktopHost& t, Box scene)
{
    CameraScene cs;
    const int grow = 360, ey = scene.top + 120;
    t.Drag(scene.right - 2, ey, scene.right - 2 + grow, ey, 8);
    scene.right += grow;
    t.Park();
    cs.scene = scene;
    cs.photoX = scene.left + 4 + 6 * 56;
    cs.cameraX = scene.left + 4 + 7 * 56;
    const Box cameraIcon{cs.cameraX + 16, scene.top + 27 + 3, cs.cameraX + 39, scene.top + 27 + 22};
    const WindowPicture wide = t.WaitForPicture("widened", [&](const WindowPicture& q) {
        return CountColour(q, cameraIcon, Rgb(176)) > 10;
    });
    cs.shown = CountColour(wide, cameraIcon, Rgb(176)) > 10;
    if (!cs.shown)
        return cs;
    const int fieldX = scene.left + 4 + 8 * 56 + 4;
    t.Click(fieldX + 24, scene.top + 27 + 12);
    t.ClearField();
    t.TypeText("0.25\n");
    t.Park();
    Pause(300);
    cs.ready = t.WaitForSettledDesktop("ready");
    return cs;
}

// On the simulated station, in a "Scene" panel widened until its "Camera"
// button shows (the scene hears the pointer's moves: its "Auto select" is
// on), the camera overlay is switched on by the "Camera" button; a drag in
// the picture then drives the stage motor: the camera's photo ("Photo",
// the whole of it at magnification 0.25) shows the stone turned, where
// two photos before were alike, and the overlay is on after the release.
TEST_P(DesktopHost, WithTheCameraOverlayOnADragInTheScenePictureTurnsTheStage)
{
    StartOnSimulatedStation();
    WindowPicture opened;
    Box scene = OpenScenePanel(*this, opened);
    ASSERT_FALSE(scene.empty());
    const CameraScene cs = WidenForTheCamera(*this, scene);
    ASSERT_TRUE(cs.shown) << "no Camera button";
    scene = cs.scene;
    const int photoX = cs.photoX, cameraX = cs.cameraX;
    const WindowPicture ready = cs.ready;

    const Box photoBox{scene.left + 5, scene.top + 69, scene.left + 5 + 127, scene.top + 69 + 127};
    const auto photo = [&](const WindowPicture& last, const std::string& step) {
        Click(photoX + 28, scene.top + 27 + 20);
        Park();
        WaitForPicture(step, [&](const WindowPicture& q) { return CountDiff(last, q, photoBox) > 0; }, 3000);
        Pause(500);
        return WaitForSettledDesktop(step + "-settled");
    };
    const WindowPicture taken = photo(ready, "photo");
    EXPECT_GT(CountDiff(ready, taken, photoBox), photoBox.width() * photoBox.height() / 10) << "no photo";
    const WindowPicture again = photo(taken, "photo-again");
    EXPECT_EQ(CountDiff(taken, again, photoBox), 0) << "the photos differ without a move";

    Click(cameraX + 28, scene.top + 27 + 20);
    // The pointer through the picture and away: the button's hover ends.
    const Box view{scene.left + 5, scene.top + 69, scene.left + 5 + 200, scene.top + 69 + 100};
    MoveTo(view.left + 100, view.top + 50);
    Pause(300);
    Park();
    const Box cameraButton{cameraX + 2, scene.top + 27 + 2, cameraX + 53, scene.top + 27 + 37};
    Pause(300);
    const WindowPicture overlay = WaitForSettledDesktop("overlay");
    EXPECT_GT(CountDiff(again, overlay, cameraButton), 20) << "the Camera button shows no change";
    // Eighty pixels right: forty degrees of the stage.
    Drag(view.left + 60, view.top + 50, view.left + 140, view.top + 50, 16);
    Park();
    const WindowPicture released = WaitForPicture("released", [&](const WindowPicture& q) {
        return CountDiff(overlay, q, cameraButton) == 0;
    }, 30000);
    EXPECT_EQ(CountDiff(overlay, released, cameraButton), 0) << "the overlay is not on again\n"
                                                             << DescribeDiff(overlay, released, cameraButton);
    const WindowPicture turned = photo(released, "photo-turned");
    EXPECT_GT(CountDiff(again, turned, photoBox), 100) << "the stone did not turn\n" << host_.out() << host_.err();
}

// The contour info panel on a contour traced from the simulated camera's
// photo: the scene made current ("Work") takes a photo ("Photo"); the
// marking panel's Process page, step "Contour", "Test" traces it into the
// engine's contours; "Inner" > "Contour..." lists it, and its selection
// dragged from the summary button onto the contour info panel's "Contour:"
// field ("Main" > "Tune: Contour info...") is measured: the width read-out
// no longer shows "n/a".
TEST_P(DesktopHost, TheContourInfoPanelMeasuresAContourTracedFromThePhoto)
{
    StartOnSimulatedStation();
    WindowPicture opened;
    Box scene = OpenScenePanel(*this, opened);
    ASSERT_FALSE(scene.empty());
    const CameraScene cs = WidenForTheCamera(*this, scene);
    ASSERT_TRUE(cs.shown) << "no Photo button";
    scene = cs.scene;
    Click(scene.left + 4 + 28, scene.top + 27 + 20);  // Work
    Park();
    Pause(300);
    const WindowPicture active = WaitForSettledDesktop("active");
    const Box photoBox{scene.left + 5, scene.top + 69, scene.left + 5 + 127, scene.top + 69 + 127};
    Click(cs.photoX + 28, scene.top + 27 + 20);
    Park();
    const WindowPicture taken = WaitForPicture("photo", [&](const WindowPicture& q) {
        return CountDiff(active, q, photoBox) > photoBox.width() * photoBox.height() / 10;
    });
    ASSERT_GT(CountDiff(active, taken, photoBox), photoBox.width() * photoBox.height() / 10) << "no photo";
    MoveTo(cs.photoX, scene.top + 10);  // off the button by the title: its hover ends
    Pause(300);
    Park();
    Pause(500);
    const WindowPicture settled = WaitForSettledDesktop("photo-settled");

    // The marking panel, 256 x 316: its "Process" tab, the step "Contour"
    // on the page's step bar at (8, 222), "Test" at (204, 160).
    const Box sub = OpenMainSubmenu(*this, settled, 10, "marking-submenu");
    ASSERT_GT(sub.height(), 500) << "no Main submenu";
    Click(sub.left + 40, sub.top + kMainMarkingY);
    Park();
    Box marking;
    WaitForPicture("marking", [&](const WindowPicture& q) {
        marking = DiffBox(settled, q, {Terminal(q), Box{1256, 590, 1279, 632}});
        return std::abs(marking.width() - 256) <= 8 && std::abs(marking.height() - 316) <= 8;
    });
    ASSERT_NEAR(marking.width(), 256, 8) << "no marking panel";
    ASSERT_NEAR(marking.height(), 316, 8);
    const int mx = marking.right - 255, my = marking.bottom - 315;
    Click(mx + 130, my + 296);
    Park();
    Pause(500);
    WaitForSettledDesktop("process");
    Click(mx + 8 + 75, my + 222 + 10);
    Park();
    Pause(500);
    WaitForSettledDesktop("contour-step");
    Click(mx + 204 + 22, my + 160 + 10);
    MoveTo(mx + 100, my + 10);  // off the button by the title: its hover ends
    Pause(300);
    Park();
    Pause(1000);
    const WindowPicture traced = WaitForSettledDesktop("traced");

    const Box inner = OpenInnerMenu(*this, traced);
    ASSERT_GT(inner.height(), 500) << "no Inner submenu";
    Click(inner.left + 40, inner.top + 6 * 20 + 1 * 2 + 10);
    Park();
    // The contour control, 256 x 240 (the terminal may open meanwhile at
    // the lower left, the marking panel be drawn again): its list at
    // (10, 34), the summary button at (8, 160).
    Box control;
    const WindowPicture listed = WaitForPicture("contour-control", [&](const WindowPicture& q) {
        control = DiffBox(traced, q, {Terminal(q), marking, Box{0, 680, 260, q.height - 1}, Box{1256, 590, 1279, 632}});
        return std::abs(control.width() - 256) <= 8 && std::abs(control.height() - 240) <= 8;
    });
    ASSERT_NEAR(control.width(), 256, 8) << "no contour control";
    const int kx = control.right - 255, ky = control.bottom - 239;
    ASSERT_GT(InkOf(listed, Box{kx + 12, ky + 36, kx + 130, ky + 48}), 20) << "no traced contour listed";
    Click(kx + 10 + 40, ky + 34 + 8);
    Park();
    Pause(500);
    const WindowPicture selected = WaitForSettledDesktop("selected");

    const Box again = OpenMainSubmenu(*this, selected, 10, "info-submenu");
    ASSERT_GT(again.height(), 500) << "no Main submenu";
    Box panel;
    const WindowPicture shown = ClickToOpen(again.left + 40, again.top + 29 * 20 + 3 * 2 + 10, selected, "info-opened", 442, 256, 4, panel);
    ASSERT_NEAR(panel.width(), 442, 4) << "no contour info panel";
    const int left = panel.right - 441, top = panel.bottom - 255;
    const Box width{left + 170, top + 182, left + 229, top + 197};
    Drag(kx + 8 + 63, ky + 160 + 12, left + 168 + 100, top + 28 + 10, 12);
    Park();
    const WindowPicture measured = WaitForPicture("measured", [&](const WindowPicture& q) {
        return CountDiff(shown, q, width) > 10;
    });
    EXPECT_GT(CountDiff(shown, measured, width), 10) << "the width read-out still shows n/a\n" << host_.out();
    MoveTo(left + 100, top + 10);
    Pause(300);
    Park();
    Pause(500);
    const WindowPicture done = WaitForSettledDesktop("measured-settled");
    // The chooser names the contour; the height read-out at (168, 202) is
    // measured too.
    const Box chooser{left + 170, top + 30, left + 300, top + 45};
    EXPECT_GT(CountDiff(shown, done, chooser), 30) << "the chooser shows no contour";
    EXPECT_GT(CountDiff(shown, done, Box{left + 170, top + 204, left + 229, top + 219}), 10) << "no height";
}

// On the simulated station, two photos of the camera at stage angles 0 and
// 40 degrees (a motor drag with the camera overlay on between them) are
// saved by the Scene panel's "Save photo as..." into a folder, which the
// system menu's "Load Photo Series" loads with the marking panel open
// ("Main" > "Marking..."); a drag in the 64-pixel border band of the
// picture then turns the view to the other photo: the picture changes.
TEST_P(DesktopHost, ADragInTheSceneBorderBandTurnsTheViewToAnotherPhotoOfTheSeries)
{
    const std::filesystem::path series = std::filesystem::path(folder_.path()) / "series";
    std::filesystem::create_directories(series);
    StartOnSimulatedStation();
    Park();
    const WindowPicture before = WaitForSettledDesktop("before");
    const Box sub = OpenMainSubmenu(*this, before, 10, "main-submenu");
    ASSERT_GT(sub.height(), 500) << "no Main submenu";
    Box marking;
    ClickToOpen(sub.left + 40, sub.top + 6 * 20 + 2 * 2 + 10, before, "marking", 256, 316, 8, marking);
    ASSERT_NEAR(marking.width(), 256, 8) << "no marking panel";
    const int mdx = 260 - marking.left, mdy = 40 - marking.top;
    Drag(marking.left + 100, marking.top + 10, marking.left + 100 + mdx, marking.top + 10 + mdy, 8);
    marking = Box{marking.left + mdx, marking.top + mdy, marking.right + mdx, marking.bottom + mdy};
    Park();
    WaitForSettledDesktop("marking-moved");

    WindowPicture opened;
    Box scene = OpenScenePanel(*this, opened, {marking});
    ASSERT_FALSE(scene.empty());
    const CameraScene cs = WidenForTheCamera(*this, scene);
    ASSERT_TRUE(cs.shown) << "no Camera button";
    scene = cs.scene;
    const int photoX = cs.photoX, cameraX = cs.cameraX;
    const WindowPicture ready = cs.ready;
    const Box photoBox{scene.left + 5, scene.top + 69, scene.left + 5 + 127, scene.top + 69 + 127};

    // "Photo", then the system menu's "Save photo as..." (the fourth item,
    // the fifth once "Reload photo: ..." names the saved photo) and the
    // name typed into its dialog.
    const auto photoInto = [&](const std::string& name, int item) {
        const WindowPicture last = Shot();
        Click(photoX + 28, scene.top + 27 + 20);
        Park();
        WaitForPicture(name + "-photo", [&](const WindowPicture& q) { return CountDiff(last, q, photoBox) > 0; }, 3000);
        Pause(500);
        const WindowPicture still = WaitForSettledDesktop(name + "-taken");
        OpenSceneSystemMenu(*this, scene, name + "-menu");
        Click(scene.left + 40, scene.top + 22 + item * 20 + 10);
        Park();
        Box browser;
        WaitForPicture(name + "-browser", [&](const WindowPicture& q) {
            browser = DiffBox(still, q, {Terminal(q), scene, marking, Box{1256, 590, 1279, 632}});
            return std::abs(browser.width() - 422) <= 8 && browser.height() >= 240;
        }, 60000);
        EXPECT_NEAR(browser.width(), 422, 8) << "no save dialog";
        Click(browser.left + 160, browser.top + 224);
        ClearField();
        TypeText((series / name).string() + "\n");
        Park();
        bool written = false;
        for (int i = 0; i < 100 && !written; ++i, Pause(50))
            written = std::filesystem::exists(series / name);
        EXPECT_TRUE(written) << name << "\n" << host_.out() << host_.err();
        return WaitForSettledDesktop(name + "-saved");
    };
    const WindowPicture first = photoInto("first.bmp", 3);

    Click(cameraX + 28, scene.top + 27 + 20);
    const Box view{scene.left + 5, scene.top + 69, scene.left + 5 + 200, scene.top + 69 + 100};
    MoveTo(view.left + 100, view.top + 50);
    Pause(300);
    Park();
    Pause(300);
    const WindowPicture overlay = WaitForSettledDesktop("overlay");
    const Box cameraButton{cameraX + 2, scene.top + 27 + 2, cameraX + 53, scene.top + 27 + 37};
    Drag(view.left + 60, view.top + 50, view.left + 140, view.top + 50, 16);
    Park();
    WaitForPicture("released", [&](const WindowPicture& q) { return CountDiff(overlay, q, cameraButton) == 0; },
                   30000);
    Click(cameraX + 28, scene.top + 27 + 20);  // the overlay off again
    Park();
    const WindowPicture second = photoInto("second.bmp", 4);
    EXPECT_GT(CountDiff(first, second, photoBox), 100) << "the stage did not turn between the photos";

    // "Load Photo Series": eight items and a separator above, the folder
    // typed into its dialog.
    const WindowPicture still = WaitForSettledDesktop("before-series");
    OpenSceneSystemMenu(*this, scene, "series-menu");
    Click(scene.left + 40, scene.top + 22 + 8 * 20 + 2 + 10);
    Park();
    Box browser;
    WaitForPicture("series-browser", [&](const WindowPicture& q) {
        browser = DiffBox(still, q, {Terminal(q), scene, marking, Box{1256, 590, 1279, 632}});
        return std::abs(browser.width() - 422) <= 8 && browser.height() >= 240;
    }, 60000);
    ASSERT_NEAR(browser.width(), 422, 8) << "no series dialog";
    Click(browser.left + 160, browser.top + 224);
    ClearField();
    // The folder typed goes into it; a photo's name typed then loads the
    // folder's photos.
    TypeText(series.string() + "/\n");
    Park();
    Pause(500);
    WaitForSettledDesktop("series-folder");
    Click(browser.left + 160, browser.top + 224);
    ClearField();
    TypeText("first.bmp\n");
    Park();
    Pause(500);
    const WindowPicture loaded = WaitForSettledDesktop("series-loaded");
    EXPECT_EQ(CountDiff(still, loaded, browser), 0) << "the series dialog stays";

    // From 8 pixels inside the picture's left edge, 150 pixels right, and
    // if that keeps the photo, 150 pixels left.
    Drag(view.left + 8, view.top + 50, view.left + 158, view.top + 50, 10);
    Park();
    Pause(500);
    WindowPicture turned = WaitForSettledDesktop("turned");
    if (CountDiff(loaded, turned, photoBox) <= 100) {
        Drag(view.left + 158, view.top + 50, view.left + 8, view.top + 50, 10);
        Park();
        Pause(500);
        turned = WaitForSettledDesktop("turned-back");
    }
    EXPECT_GT(CountDiff(loaded, turned, photoBox), 100) << "the view did not turn\n" << host_.out() << host_.err();
}

// "Test Adjustment", the last entry of the Inner submenu (37 items and 4
// separators above), opens the 256 x 256 "Test adjustment" panel.
TEST_P(DesktopHost, InnerTestAdjustmentOpensItsPanel)
{
    constexpr int kInnerTestAdjustmentY = 37 * 20 + 4 * 2 + 10;
    StartOnSample();
    Park();
    const WindowPicture before = WaitForSettledDesktop("before");
    const Box inner = OpenInnerMenu(*this, before);
    ASSERT_GT(inner.height(), kInnerTestAdjustmentY) << "no Inner submenu";
    Box panel;
    ClickToOpen(inner.left + 40, inner.top + kInnerTestAdjustmentY, before, "test-adjustment", 256, 256, 8, panel);
    EXPECT_NEAR(panel.width(), 256, 8) << "no Test adjustment panel\n" << host_.out() << host_.err();
    EXPECT_NEAR(panel.height(), 256, 8);
}

// Main > "Scan photo series panel..." (9 items and 2 separators above)
// opens the 552 x 256 panel; with folder "<test>/Out", mask "Stone",
// "Other" with 3 images, "20°" and "BMP", "Start" saves Stone000.bmp to
// Stone002.bmp (the station's zoom values have turbo off, so no exposure
// is asked for); a second series starts at the raised counter. Main > "Test
// camera HW trigger" (39 items and 6 separators above) prints its frame
// rate while the desktop goes on repainting.
TEST_P(DesktopHost, TheScanPhotoSeriesPanelSavesASeriesAndTheTriggerTestPrintsItsRate)
{
    constexpr int kMainPhotoSeriesY = 9 * 20 + 2 * 2 + 10;
    constexpr int kMainTriggerTestY = 39 * 20 + 6 * 2 + 10;
    StartOnSimulatedStation();
    Park();
    const WindowPicture before = WaitForSettledDesktop("before");
    const Box sub = OpenMainSubmenu(*this, before, 10, "main-submenu");
    ASSERT_GT(sub.height(), 500) << "no Main submenu";
    Box panel;
    ClickToOpen(sub.left + 40, sub.top + kMainPhotoSeriesY, before, "opened", 552, 256, 8, panel);
    ASSERT_NEAR(panel.width(), 552, 8) << "no photo series panel\n" << host_.err();
    ASSERT_NEAR(panel.height(), 256, 8);
    const int left = panel.right - 551, top = panel.bottom - 255;
    const std::string out = folder_.path() + "/Out";
    auto type = [&](int x, int y, const std::string& text) {
        Click(left + x, top + y);
        ClearField();
        TypeText(text + "\n");
    };
    type(328 + 100, 128 + 10, out);      // "Folder:"
    type(328 + 100, 148 + 10, "Stone");  // "Mask:"
    Click(left + 480 + 8, top + 50 + 8);  // "Other"
    type(416 + 60, 28 + 10, "3");         // "Number of images:"
    Click(left + 384 + 8, top + 90 + 8);  // "20°"
    Click(left + 432 + 8, top + 110 + 8);  // "BMP"
    Park();
    auto series = [&](const std::string& step, int first) {
        WaitForSettledDesktop(step + "-set");
        Click(left + 468 + 32, top + 228 + 10);  // "Start"
        Park();
        auto saved = [&](int n) {
            char name[32];
            std::snprintf(name, sizeof name, "/Stone%03i.bmp", n);
            return std::filesystem::exists(out + name);
        };
        for (int waited = 0; waited < 30000 && !saved(first + 2); waited += 100)
            Pause(100);
        for (int n = first; n < first + 3; ++n)
            EXPECT_TRUE(saved(n)) << step << " " << n << "\n" << host_.out() << host_.err();
        Pause(500);
        EXPECT_FALSE(saved(first + 3)) << step;
    };
    series("first", 0);
    series("second", 3);

    const WindowPicture withPanel = WaitForSettledDesktop("with-panel");
    const Box again = OpenMainSubmenu(*this, withPanel, 10, "trigger-submenu");
    ASSERT_GT(again.height(), 500) << "no Main submenu";
    Click(again.left + 40, again.top + kMainTriggerTestY);
    Park();
    // The run goes on the worker "motor": the menu's place is repainted.
    const WindowPicture repainted = WaitForPicture("repainted", [&](const WindowPicture& q) {
        return CountDiff(withPanel, q, again) == 0;
    });
    EXPECT_EQ(CountDiff(withPanel, repainted, again), 0) << "the menu stays on the desktop";
    const std::string rate = host_.waitForLineStarting("50 frames (", 60000);
    EXPECT_NE(rate.find(". Correct frames 50. Lost 0."), std::string::npos) << rate << "\n" << host_.out();

    // With Shift held the test takes 200 photos, with Ctrl 800.
    for (const auto& [key, count] : {std::pair{XK_Shift_L, 200}, std::pair{XK_Control_L, 800}}) {
        const std::string frames = std::to_string(count) + " frames (";
        const WindowPicture now = WaitForSettledDesktop("before-" + std::to_string(count));
        const Box menu = OpenMainSubmenu(*this, now, 10, "submenu-" + std::to_string(count));
        ASSERT_GT(menu.height(), 500) << "no Main submenu";
        MoveTo(menu.left + 40, menu.top + kMainTriggerTestY);
        const KeyCode code = XKeysymToKeycode(display_, key);
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XFlush(display_);
        Pause(60);
        Click(menu.left + 40, menu.top + kMainTriggerTestY);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        XFlush(display_);
        Park();
        const std::string line = host_.waitForLineStarting(frames, 120000);
        EXPECT_NE(line.find(". Correct frames " + std::to_string(count) + ". Lost 0."), std::string::npos)
            << line << "\n" << host_.out();
    }
}

// A terminal line typed until the echo after it shows: the console drops a
// line typed while it is busy. Answers whether it showed.
bool TypeUntilEchoed(DesktopHost& t, int screenHeight, const std::string& line, const std::string& echo)
{
    t.ClickTerminalInput(screenHeight);
    t.TypeText(line + "\n");
    t.Park();
    for (int i = 0; i < 30; ++i) {
        t.ClickTerminalInput(screenHeight);
        t.TypeText("echo " + echo + "\n");
        t.Park();
        if (t.host_.waitForLine(echo, 1000))
            return true;
    }
    return false;
}

// The scene panel's menu (right click on its title), "View" > its first
// item, "Move & rotate".
void ChooseMoveAndRotate(DesktopHost& t, const Box& panel, const std::string& step)
{
    t.Park();
    const WindowPicture still = t.WaitForSettledDesktop(step + "-still");
    t.RightClick(panel.left + 10, panel.top + 10);
    t.Park();
    const Box titleBar{panel.left, panel.top, panel.right, panel.top + 21};
    Box menu;
    t.WaitForPicture(step + "-menu", [&](const WindowPicture& q) {
        menu = DiffBox(still, q, {DesktopHost::Terminal(q), Box{1256, 590, 1279, 632}, titleBar});
        return !menu.empty() && menu.height() >= 12 * 20;
    });
    ASSERT_GE(menu.height(), 12 * 20) << step << ": no panel menu";
    t.MoveTo(menu.left + 30, menu.top + 2 + 10);
    Box sub;
    t.WaitForPicture(step + "-view-menu", [&](const WindowPicture& q) {
        sub = DiffBox(still, q, {Box{0, 0, menu.right, q.height - 1}, Box{1256, 590, 1279, 632}});
        return !sub.empty() && sub.height() >= 5 * 20;
    });
    ASSERT_GE(sub.height(), 5 * 20) << step << ": no View submenu";
    t.Click(sub.left + 30, sub.top + 2 + 10);
    t.Park();
    // The menus closed: where the submenu stood above the object column is
    // as before.
    const Box above{sub.left, sub.top, sub.right, std::min(sub.bottom, panel.top + 199)};
    t.WaitForPicture(step + "-closed", [&](const WindowPicture& q) { return CountDiff(still, q, above) == 0; });
}

// "Move & rotate" of the scene panel's View menu puts the movement row into
// the object column (its buttons show there) and takes it away again; a
// project saved with the row from the terminal reads back with it.
TEST_P(DesktopHost, MoveAndRotateAddsTheMovementRowWhichASavedProjectKeeps)
{
    StartOnSample();
    WindowPicture opened;
    const Box panel = OpenScenePanel(*this, opened);
    ASSERT_FALSE(panel.empty());
    // Widened by its right edge and grown by its bottom edge, so that the
    // object column shows the row in its second column.
    Drag(panel.right - 2, panel.top + 120, panel.right - 2 + 360, panel.top + 120, 8);
    Park();
    WaitForSettledDesktop("widened");
    Drag(panel.left + 100, panel.bottom - 1, panel.left + 100, panel.bottom - 1 + 220, 8);
    Park();
    const WindowPicture empty = WaitForSettledDesktop("empty");
    const Box column{panel.left + 5, panel.top + 200, panel.right + 360 - 5, panel.bottom + 220 - 30};
    ChooseMoveAndRotate(*this, panel, "add");
    const WindowPicture added = WaitForPicture("added", [&](const WindowPicture& q) {
        return CountDiff(empty, q, column) > 200;
    });
    ASSERT_GT(CountDiff(empty, added, column), 200) << "no movement row; stderr:\n" << host_.err();
    ChooseMoveAndRotate(*this, panel, "remove");
    const WindowPicture removed = WaitForPicture("removed", [&](const WindowPicture& q) {
        return CountDiff(empty, q, column) < 20;
    });
    EXPECT_LT(CountDiff(empty, removed, column), 20) << "the movement row stays";

    ChooseMoveAndRotate(*this, panel, "again");
    const WindowPicture again = WaitForPicture("again", [&](const WindowPicture& q) {
        return CountDiff(empty, q, column) > 200;
    });
    ASSERT_GT(CountDiff(empty, again, column), 200) << "no movement row the second time";
    const std::string project = folder_.path() + "/Moved.mmd";
    ASSERT_TRUE(TypeUntilEchoed(*this, again.height, "save " + project, "The project is saved.")) << host_.out();
    ASSERT_TRUE(std::filesystem::exists(project)) << host_.out();
    ASSERT_TRUE(TypeUntilEchoed(*this, again.height, "load " + project, "The project is read back."))
        << host_.out();
    // The panel read back where it stood, with the row.
    const WindowPicture read = WaitForPicture("read-back", [&](const WindowPicture& q) {
        return CountDiff(empty, q, column) > 200 && CountDiff(again, q, column) < 20;
    });
    EXPECT_GT(CountDiff(empty, read, column), 200) << "no movement row after reading; stderr:\n" << host_.err();
    EXPECT_LT(CountDiff(again, read, column), 20) << DescribeDiff(again, read, column);
}

// A defect-finder row: the defect sample read while a scene panel is open
// in the project announces its maker context, which becomes the panel's
// row; its panel button opens the maker's 256 x 256 "Defect" panel.
TEST_P(DesktopHost, ADefectFinderRowsPanelButtonOpensTheDefectPanel)
{
    const std::string batch = folder_.path() + "/defect.bat";
    std::ofstream(batch) << "load " << VT_BUILD_DIR << "/samples/Defect.mmd\necho The defect sample is loaded.\n";
    StartOnBatch(batch, "The defect sample is loaded.");
    WindowPicture opened;
    const Box panel = OpenScenePanel(*this, opened);
    ASSERT_FALSE(panel.empty());
    Park();
    const WindowPicture empty = WaitForSettledDesktop("empty");
    // Saved with the scene panel and read back: the context is announced
    // once the panel stands.
    const std::string project = folder_.path() + "/WithScene.mmd";
    ASSERT_TRUE(TypeUntilEchoed(*this, empty.height, "save " + project, "The project is saved.")) << host_.out();
    ASSERT_TRUE(TypeUntilEchoed(*this, empty.height, "load " + project, "The project is read back."))
        << host_.out();
    const Box column{panel.left + 5, panel.top + 200, panel.left + 250, panel.top + 226};
    const WindowPicture row = WaitForPicture("row", [&](const WindowPicture& q) {
        return CountDiff(empty, q, column) > 200;
    });
    ASSERT_GT(CountDiff(empty, row, column), 200) << "no defect-finder row; stderr:\n" << host_.err();
    Park();
    const WindowPicture before = WaitForSettledDesktop("before-click");
    Click(panel.left + 5 + 208 + 6, panel.top + 202 + 6);
    Park();
    // The maker opens where the scene panel stands (both at the screen's
    // middle): its own title over the scene's, no black picture.
    const Box title{panel.left + 30, panel.top + 4, panel.right - 26, panel.top + 19};
    const Box picture{panel.left + 6, panel.top + 70, panel.left + 220, panel.top + 170};
    const auto shown = [&](const WindowPicture& q) {
        return CountDiff(before, q, title) > 20 && CountColour(q, picture, 0x000000) < 100;
    };
    const WindowPicture maker = WaitForPicture("defect-panel", shown);
    EXPECT_TRUE(shown(maker)) << "no Defect panel\n" << host_.out() << host_.err();
    std::string why;
    EXPECT_TRUE(ShowsRows(maker, panel, &why)) << why;
}

// "Main", "Tune low-level hardware..." opens the compact tune panel with
// only "Find jigsaw position (down)" checked: its "Tune" (8, 226) shows
// disabled while the jigsaw search runs on the simulated station, which
// prints the 0-jigsaw line, and enabled again after. "Main", "Tune..."
// opens "Tune": with "Find holder plane" (8, 70) unchecked only "Find
// vertical flip" is left, and its "Tune" (8, 206) runs the flip task; its
// dialog answered, the run writes zoom value 3 and enables "Tune" again.
TEST_P(DesktopHost, TheTunePanelsRunTheJigsawSearchAndTheVerticalFlipByMouse)
{
    constexpr int kMainTuneY = 20 * 20 + 3 * 2 + 10;
    constexpr int kMainTuneLowLevelY = 22 * 20 + 3 * 2 + 10;
    StartOnSimulatedStation();
    Park();
    const WindowPicture before = WaitForSettledDesktop("before");
    const Box sub = OpenMainSubmenu(*this, before, 10, "low-level-submenu");
    ASSERT_GT(sub.height(), 500) << "no Main submenu";
    Box panel;
    const WindowPicture opened = ClickToOpen(sub.left + 40, sub.top + kMainTuneLowLevelY, before, "low-level", 256, 256, 8, panel);
    ASSERT_NEAR(panel.width(), 256, 8) << "no Tune low-level hardware panel\n" << host_.err();
    const int left = panel.right - 255, top = panel.bottom - 255;
    const Box tune{left + 8, top + 226, left + 71, top + 245};
    Click(left + 40, top + 236);
    Park();
    const WindowPicture running = WaitForPicture("running", [&](const WindowPicture& q) {
        return CountDiff(opened, q, tune) > 20;
    });
    EXPECT_GT(CountDiff(opened, running, tune), 20) << "\"Tune\" did not show disabled";
    const std::string found = host_.waitForLineStarting("Found 0-jigsaw position at ", 240000);
    double position = 0, difference = 0;
    EXPECT_EQ(std::sscanf(found.c_str(), "Found 0-jigsaw position at %lf (difference %lf)", &position, &difference),
              2)
        << host_.out();
    // From where motor 2 stood (0), though the searches' moves back were
    // queued.
    EXPECT_NEAR(position - difference, 0, 1e-3) << found;
    const WindowPicture done = WaitForPicture("done", [&](const WindowPicture& q) {
        return CountDiff(opened, q, tune) == 0;
    });
    EXPECT_EQ(CountDiff(opened, done, tune), 0) << "\"Tune\" is not enabled again";

    // Closed by its system menu's "Close" (below "Set advanced mode" and a
    // separator), so that "Tune" opens alone.
    Click(panel.left + 10, panel.top + 10);
    Pause(300);
    Click(panel.left + 30, panel.top + 22 + 20 + 2 + 10);
    Park();
    const WindowPicture closed =
        WaitForPicture("closed", [&](const WindowPicture& q) { return CountDiff(before, q, panel) == 0; });
    ASSERT_EQ(CountDiff(before, closed, panel), 0) << "the panel did not close";
    const Box again = OpenMainSubmenu(*this, closed, 10, "tune-submenu");
    ASSERT_GT(again.height(), 500) << "no Main submenu";
    Box full;
    const WindowPicture tuneOpened = ClickToOpen(again.left + 40, again.top + kMainTuneY, closed, "tune", 256, 256, 8, full);
    ASSERT_NEAR(full.width(), 256, 8) << "no Tune panel\n" << host_.err();
    const int fl = full.right - 255, ft = full.bottom - 255;
    Click(fl + 14, ft + 77);  // "Find holder plane" off
    Park();
    Pause(300);
    const WindowPicture unchecked = Shot();
    Click(fl + 40, ft + 216);
    Park();
    // The simulated stone lies within the default yellow frame's rows, so
    // the flip task finds no edges there: its error dialog, wider than the
    // panel, is answered with Cancel (x 8, height - 28), which writes the
    // flip back as zoom value 3 and ends the run.
    Box dialog;
    WaitForPicture("flip-error", [&](const WindowPicture& q) {
        dialog = DiffBox(unchecked, q, {Terminal(q), Box{1256, 590, 1279, 632}, full});
        return !dialog.empty() && dialog.width() > 300 && dialog.height() > 80;
    }, 120000);
    ASSERT_GT(dialog.width(), 300) << "no flip dialog\n" << host_.out();
    Click(dialog.left + 8 + 20, dialog.bottom - 17);
    Park();
    const Box fullTune{fl + 8, ft + 206, fl + 71, ft + 225};
    const WindowPicture ended = WaitForPicture("flip-done", [&](const WindowPicture& q) {
        return CountDiff(tuneOpened, q, fullTune) == 0 && CountDiff(unchecked, q, dialog) < 50;
    });
    EXPECT_EQ(CountDiff(tuneOpened, ended, fullTune), 0) << "\"Tune\" is not enabled again\n" << host_.out();
}

// ---- The palette's colours ----------------------------------------------------

// "Inner", "Color..." opens "COLORS": its grid's cell of row 2, column 5 is
// palette entry 0x25 and the pointer over it writes the info line; "Main",
// "Inner..." opens the palette over it, whose "Cl" opens "COLORS" again.
TEST_P(DesktopHost, TheInnerMenusColorAndThePalettesClOpenTheColorsPanel)
{
    // "Color..." in the Inner submenu: 7 items and 1 separator above.
    constexpr int kInnerColorY = 7 * 20 + 1 * 2 + 10;
    StartOnSample();
    WindowPicture opened;
    const Box panel = OpenInnerPanel(*this, kInnerColorY, "colors-panel", opened);
    ASSERT_FALSE(panel.empty()) << "no COLORS panel";
    const int left = panel.right - 255, top = panel.bottom - 255;
    // Cells of 12 pixels from (8, 32).
    const int cellX = left + 8 + 5 * 12 + 6, cellY = top + 32 + 2 * 12 + 6;
    EXPECT_EQ(opened.at(cellX, cellY), Rgb(0x25));
    const Box info{left + 8, top + 234, left + 247, top + 249};
    const int empty = InkOf(opened, info);
    MoveTo(cellX, cellY);
    const WindowPicture hovered =
        WaitForPicture("colors-info", [&](const WindowPicture& q) { return InkOf(q, info) > empty + 20; });
    EXPECT_GT(InkOf(hovered, info), empty + 20) << "no info line";

    // The pointer parked on the plain desktop clears the line.
    Park();
    const WindowPicture before = WaitForSettledDesktop("with-colors");
    EXPECT_LE(InkOf(before, info), empty) << "the line stays after the pointer left";
    const Box main = OpenMainSubmenu(*this, before, 10, "main-submenu");
    ASSERT_GT(main.height(), 500) << "no Main submenu";
    Click(main.left + 40, main.top + kMainInnerPaletteY);
    Park();
    // The palette, 8 pixels left of the panel at its top, covers the cell.
    const WindowPicture covered = WaitForPicture(
        "palette", [&](const WindowPicture& q) { return q.at(cellX, cellY) != Rgb(0x25); });
    ASSERT_NE(covered.at(cellX, cellY), Rgb(0x25)) << "no palette over the panel";
    // "Cl" at (104, 32) of the palette.
    Click(left - 8 + 104 + 16, top + 32 + 16);
    Park();
    const WindowPicture again = WaitForPicture(
        "colors-again", [&](const WindowPicture& q) { return q.at(cellX, cellY) == Rgb(0x25); });
    EXPECT_EQ(again.at(cellX, cellY), Rgb(0x25)) << "\"Cl\" opened no COLORS panel";
}

// "Inner", "Oval..." opens the workbench's 180 x 230 "OVAL" panel.
TEST_P(DesktopHost, TheInnerMenusOvalOpensTheOvalPanel)
{
    // "Oval..." in the Inner submenu: 27 items and 3 separators above.
    constexpr int kInnerOvalY = 27 * 20 + 3 * 2 + 10;
    StartOnSample();
    Park();
    const WindowPicture before = WaitForSettledDesktop("before");
    const Box inner = OpenInnerMenu(*this, before);
    ASSERT_GT(inner.height(), 500) << "no Inner submenu";
    Box oval;
    ClickToOpen(inner.left + 40, inner.top + kInnerOvalY, before, "oval-panel", 180, 230, 8, oval);
    EXPECT_NEAR(oval.width(), 180, 8) << "no OVAL panel";
    EXPECT_NEAR(oval.height(), 230, 8);
}

// `sad export` typed into the terminal opens the 160 x 144 "EXPORT"
// panel; the sample's stone (an octahedron figure), dragged from the figure list into its object
// field, is written by "PYH file" to the name typed into the browser, and
// `sad import` opens "IMPORT", whose "PYH file" reads it back as a figure.
TEST_P(DesktopHost, SadExportWritesAFiguresPyhFileThatSadImportReadsBack)
{
    StartOnSample();
    Park();
    const WindowPicture loaded = WaitForSettledDesktop("loaded");
    ClickTerminalInput(loaded.height);
    TypeText("sad export\n");
    Park();
    Box panel;
    const WindowPicture exporting = WaitForNewWindow(loaded, "export-panel", 160, 144, 8, panel);
    ASSERT_NEAR(panel.width(), 160, 8) << "no EXPORT panel; stderr:\n" << host_.err();
    Box figures;
    const WindowPicture listed = ClickToOpen(162, loaded.height - 14, exporting, "figures", 256, 196, 8, figures);
    ASSERT_NEAR(figures.width(), 256, 8) << "no figures panel; stderr:\n" << host_.err();
    // The second row: the stone (the first is its inclusion "Crystal").
    Click(figures.left + 50, figures.top + 56);
    Park();
    WaitForPicture("figure-chosen", [&](const WindowPicture& q) {
        return CountDiff(listed, q, Box{figures.left + 8, figures.top + 50, figures.left + 110, figures.top + 66}) > 30;
    });
    const Box field{panel.left + 8, panel.top + 30, panel.left + 151, panel.top + 47};
    Drag(figures.left + 59, figures.top + 176, field.left + 40, field.top + 8, 10);
    Park();
    const WindowPicture dropped = WaitForPicture("figure-dropped", [&](const WindowPicture& q) {
        return CountDiff(exporting, q, field) > 30;
    });
    ASSERT_GT(CountDiff(exporting, dropped, field), 30) << "the stone is not in the object field";

    const std::string path = folder_.path() + "/stone.pyh";
    const auto browse = [&](const WindowPicture& before, int buttonY, const std::string& step) {
        Click(panel.left + 80, panel.top + buttonY + 13);
        Park();
        Box browser;
        WaitForPicture(step, [&](const WindowPicture& q) {
            browser = DiffBox(before, q, {Terminal(q), Box{1256, 590, 1279, 632}, panel});
            return std::abs(browser.width() - 422) <= 8 && browser.height() >= 250;
        });
        ASSERT_NEAR(browser.width(), 422, 8) << step << "; stderr:\n" << host_.err();
        Click(browser.left + 160, browser.top + 224);
        ClearField();
        TypeText(path + "\n");
        Park();
    };
    browse(dropped, 82, "export-browser");
    ASSERT_TRUE(host_.waitForLine("savePYH finish", 10000)) << host_.out() << host_.err();
    std::ifstream written(path, std::ios::binary);
    char magic[8] = {};
    written.read(magic, 8);
    EXPECT_EQ(std::string(magic, 8), "POLYHED1") << host_.out();

    const WindowPicture saved = WaitForSettledDesktop("saved");
    ClickTerminalInput(saved.height);
    TypeText("sad import\n");
    Park();
    WaitForPicture("import-panel", [&](const WindowPicture& q) {
        return CountDiff(saved, q, Box{panel.left, panel.bottom + 2, panel.right, panel.top + 200}) > 300;
    });
    browse(WaitForSettledDesktop("import-settled"), 67, "import-browser");
    ASSERT_TRUE(host_.waitForLine("loadPYH finish", 10000)) << host_.out() << host_.err();
    const std::string out = host_.out();
    const size_t start = out.find("loadPYH start");
    ASSERT_NE(start, std::string::npos) << out;
    EXPECT_NE(out.find("nv = ", start), std::string::npos) << out;
    EXPECT_EQ(out.find("error", start), std::string::npos) << out;
}

// "sad quellar" opens the Quellar panel; its "Build" without contours says
// so.
TEST_P(DesktopHost, SadQuellarOpensTheQuellarPanelWhoseBuildNeedsContours)
{
    StartOnSample();
    Park();
    const WindowPicture loaded = WaitForSettledDesktop("loaded");
    ClickTerminalInput(loaded.height);
    TypeText("sad quellar\n");
    Park();
    Box panel;
    WaitForNewWindow(loaded, "quellar-panel", 160, 232, 8, panel);
    ASSERT_NEAR(panel.width(), 160, 8) << "no Quellar panel; stderr:\n" << host_.err();
    Click(panel.left + 80, panel.top + 191);
    Park();
    ASSERT_TRUE(host_.waitForLine("Need contours", 10000)) << host_.out() << host_.err();
    const std::string out = host_.out();
    EXPECT_NE(out.rfind("begin", out.find("Need contours")), std::string::npos) << out;
}

// --- Figure scene row ---
// Our writer's Brilliant on the simulated station: "Figure" on the
// workspace bar lists it; chosen and dragged from the figure list's drag
// button into a "Create scene" panel's picture, it becomes the first row
// of the object column, with its name label. "Work", "Photo" and
// magnification 0.25 show the camera's whole photo with the Brilliant at
// its middle; a right click there, over one of its sides, opens the facet
// menu, and its "Align facet on Right" turns Rx by about 90 degrees: the
// next photo shows the simulated stone's other width. Hovered with Shift
// held, the Brilliant's name label shows in the picture.
TEST_P(DesktopHost, AFigureDraggedIntoASceneAlignsTheFacetUnderARightClickByTheMotors)
{
    const std::string project = folder_.path() + "/Brilliant.mmd";
    ASSERT_EQ(0, std::system((kLayerWriter + " '" + project + "'").c_str()));
    const std::string batch = folder_.path() + "/figure.bat";
    std::ofstream(batch) << "LoadDevice -f " << VT_BIN_DIR << "/System/Drivers.ini\n"
                         << "load " << project << "\n"
                         << "echo The station and the Brilliant are loaded.\n";
    StartOnBatch(batch, "The station and the Brilliant are loaded.");
    Park();
    const WindowPicture loaded = WaitForSettledDesktop("loaded");
    Box figures;
    const WindowPicture listed = ClickToOpen(162, loaded.height - 14, loaded, "figures", 256, 196, 8, figures);
    ASSERT_NEAR(figures.width(), 256, 8) << "no figures panel; stderr:\n" << host_.err();
    Click(figures.left + 50, figures.top + 40);
    Park();
    const Box names{figures.left + 8, figures.top + 34, figures.left + 110, figures.top + 50};
    const WindowPicture chosen = WaitForPicture("figure-chosen", [&](const WindowPicture& q) {
        return CountDiff(listed, q, names) > 30;
    });
    ASSERT_GT(CountDiff(listed, chosen, names), 30) << "the Brilliant is not chosen";
    Drag(figures.left + 100, figures.top + 10, figures.left + 100, figures.top + 10 - 320, 8);
    Park();
    const Box lists{figures.left, figures.top + 24, figures.right, figures.bottom};
    WaitForPicture("figures-moved", [&](const WindowPicture& q) {
        return CountShiftedDiff(chosen, lists, q, -320) == 0;
    });
    WaitForSettledDesktop("figures-settled");
    figures.top -= 320;
    figures.bottom -= 320;
    WindowPicture opened;
    const Box scene = OpenScenePanel(*this, opened, {figures});
    ASSERT_FALSE(scene.empty());
    Drag(scene.right - 2, scene.top + 120, scene.right - 2 + 360, scene.top + 120, 8);
    Park();
    WaitForSettledDesktop("widened");
    Drag(scene.left + 100, scene.bottom - 1, scene.left + 100, scene.bottom - 1 + 220, 8);
    Park();
    const WindowPicture empty = WaitForSettledDesktop("scene-empty");
    Drag(figures.left + 59, figures.top + 176, scene.left + 100, scene.top + 110, 10);
    Park();
    const Box column{scene.left + 5, scene.top + 200, scene.left + 250, scene.top + 226};
    const WindowPicture shown = WaitForPicture("figure-row", [&](const WindowPicture& q) {
        return CountDiff(empty, q, column) > 200;
    });
    ASSERT_GT(CountDiff(empty, shown, column), 200) << "no figure row; stderr:\n" << host_.err();
    // "Work", then "Photo": the camera's photo, placed by the camera's
    // placement; at magnification 0.25 the whole picture shows, the
    // Brilliant at its middle.
    Click(scene.left + 4 + 28, scene.top + 27 + 20);
    Park();
    const int photoX = scene.left + 4 + 6 * 56 + 28, photoY = scene.top + 27 + 20;
    Click(photoX, photoY);
    Park();
    Click(scene.left + 4 + 8 * 56 + 4 + 24, scene.top + 27 + 12);
    ClearField();
    TypeText("0.25\n");
    Park();
    const Box whole{scene.left + 5, scene.top + 69, scene.left + 5 + 127, scene.top + 69 + 127};
    const WindowPicture photo = WaitForPicture("photo", [&](const WindowPicture& q) {
        return CountDiff(empty, q, whole) > 5000;
    });
    ASSERT_GT(CountDiff(empty, photo, whole), 5000) << "no photo; stderr:\n" << host_.err();
    const WindowPicture before = WaitForSettledDesktop("photo-settled");
    const int fx = whole.left + 64, fy = whole.top + 64;
    RightClick(fx, fy);
    Park();
    // The facet menu at the pointer: "Mark the facet", "Set facet
    // perpendicular to scene", a separator, the two perpendicular items, a
    // separator, then "Align facet on Right", "... Center", "... Left".
    Box menu;
    WaitForPicture("facet-menu", [&](const WindowPicture& q) {
        menu = DiffBox(before, q, {Terminal(q), Box{1256, 590, 1279, 632}, Box{fx - 16, fy - 16, fx + 40, fy + 40}});
        return !menu.empty() && menu.height() >= 7 * 20;
    });
    ASSERT_GE(menu.height(), 7 * 20) << "no facet menu; stderr:\n" << host_.err();
    EXPECT_NEAR(menu.left, fx, 8) << "at the pointer";
    Click(menu.left + 60, menu.top + 4 * 20 + 2 * 2 + 10);
    Park();
    const WindowPicture closed = WaitForPicture("menu-closed", [&](const WindowPicture& q) {
        return CountDiff(before, q, Box{menu.left, whole.bottom + 1, menu.right, menu.bottom}) == 0;
    });
    EXPECT_EQ(CountDiff(before, closed, Box{menu.left, whole.bottom + 1, menu.right, menu.bottom}), 0)
        << "the menu stays";
    // Rx turned by about 90 degrees: the simulated camera's next photo
    // shows the stone's other width.
    Pause(2000);
    Click(photoX, photoY);
    Park();
    const WindowPicture turned = WaitForPicture("turned", [&](const WindowPicture& q) {
        return CountDiff(before, q, whole) > 300;
    });
    EXPECT_GT(CountDiff(before, turned, whole), 300) << "the motors did not move\n" << host_.out() << host_.err();
    // With Shift held over the Brilliant the hover pass draws its name
    // label into the picture's top left corner.
    const Box label{whole.left + 4, whole.top + 4, whole.left + 80, whole.top + 24};
    const KeyCode shift = XKeysymToKeycode(display_, XK_Shift_L);
    XTestFakeKeyEvent(display_, shift, True, CurrentTime);
    XFlush(display_);
    Pause(100);
    MoveTo(fx + 1, fy);
    MoveTo(fx, fy);
    const WindowPicture named = WaitForPicture("name-label", [&](const WindowPicture& q) {
        return CountDiff(turned, q, label) > 20;
    });
    XTestFakeKeyEvent(display_, shift, False, CurrentTime);
    XFlush(display_);
    EXPECT_GT(CountDiff(turned, named, label), 20) << "no name label";
}

// ---- The walk of the main menu ---------------------------------------------

// A row of a menu: a caption, or "" for a separator (2 pixels).
using MenuRows = std::vector<const char*>;

// The y of the caption's row below its menu's top (the row's middle); -1
// when the menu has none.
int RowY(const MenuRows& rows, const std::string& caption)
{
    int y = 0;
    for (const char* r : rows) {
        if (caption == r)
            return y + 10;
        y += *r ? 20 : 2;
    }
    return -1;
}

// The main menu of a fresh desktop on the simulated station (no scene, no
// project file, no recent files), its "Main", "Inner", "Import/Export" and
// "Main" > "Intensive Motor Test" submenus.
const MenuRows kWalkMainMenu = {"Main", "Inner", "Tune hardware", "Import/Export", "Restore", "Miscellaneous", "",
                                "Status panel...", "", "Open project...", "Load project...", "Save project as...",
                                "Find models...", "Recognition project...", "Rough Models Resemblance...",
                                "About...", "", "Exit"};
const MenuRows kWalkMainSubmenu = {
    "Create scene", "Scene control panel...", "", "Scan polished diamond...", "Check vertical holder offset", "",
    "Figure...", "Movement...", "Marking...", "Motor...", "Light panel...", "Scan photo series panel...",
    "Move motor per...", "Camera...", "Inner...", "Outer...", "", "In cross...", "Tune hardware...",
    "Intensive Motor Test", "Tune motor: Axis...", "Tune motor: Jigsaw...", "Tune: Photo information...", "Tune...",
    "Tune Vitrel Microscope...", "Tune low-level hardware...", "Microscope tune...", "Microscope tune...(old)",
    "Photo system...", "Tune translator...", "Tune translator angles...", "Tune paralax...", "Tune: Contour info...",
    "Tune: Warm-up...", "Tune: Sharpness", "External snapshot...", "Octahedron test...", "Motor test panel", "",
    "Write event log", "Free event log", "", "Express Tune Zoom Settings...", "", "Norvet Hardware Test...",
    "Test camera HW trigger", "Brutting Test...", "Motor Init Test...", "Motor System Save Mode", "",
    "Clear motor queue"};
const MenuRows kWalkInnerMenu = {
    "Create diamond...", "Create octahedron", "Create screen", "", "Intersect models...", "Intersect 3 models...",
    "Photo...", "Contour...", "Color...", "Default color for models...", "Cutting information (obsolette)...",
    "Rough classification...", "Algorithms...", "Cutting sample...", "Parameter appraiser...",
    "Adjust Parameter appraiser...", "Adjust Parameter appraiser for all diamonds", "Timer...", "Registry...",
    "Corvane...", "Advanced Vorn Options...", "Vorn Options...", "Options...", "", "Decode price list...", "",
    "2-dim axis...", "Diamond price...", "Crystal price...", "Mouse control...", "Oval...", "Defect...",
    "Terminal...", "testDropPanel", "Clipboard...", "Diamond simple models...", "Old system settings...",
    "hidefunction", "Cutting diamond...", "Emmersion...", "", "Test Adjustment"};
const MenuRows kWalkImportExportMenu = {"Export Tessimor model (tsm)...", "Import data from another scanner (MMD)...",
                                        "", "Import cutting from GemCad ascii format (ASC)..."};
// "Restore" on the sample: the bar, the sample's marking panel and the
// terminal are shown; choosing a shown panel flashes it.
const MenuRows kWalkRestoreMenu = {"Workspace", "Stone", "DISPLAY", "Hide all"};
// Its intensive motor tests follow, as in "Main".
const MenuRows kWalkTuneHardwareMenu = {"Tune hardware wizard...",
                                        "Tune hardware...",
                                        "Tune export basis...",
                                        "Tune motor: Axis...",
                                        "Tune motor: Jigsaw...",
                                        "Tune: Photo information...",
                                        "Tune: Alternate camera basis...",
                                        "Tune laser: Norvet Rough...",
                                        "Polyshed diamond test",
                                        "",
                                        "Tune: Photo sharpness...",
                                        "",
                                        "Tune: Motor Initialization..."};
// Every motor of the simulated station exists: all sixteen tests.
const MenuRows kWalkIntensiveMenu = {"Start intensive motor (Rx) test",
                                     "Start intensive motor (Ry) test",
                                     "Start intensive motor (Rx+Ry) test",
                                     "Start intensive motor (Ox+Oy+Oz) test",
                                     "Start intensive motor (Rx+Ry+Ox+Oy+Oz) test",
                                     "",
                                     "Start intensive init motor (Rx) test",
                                     "Start intensive init motor (Ry) test",
                                     "Start intensive init motor (Ox+Oy+Oz) test",
                                     "Start intensive init motor (Ox) test",
                                     "Start intensive init motor (Oy) test",
                                     "Start intensive init motor (Oz) test",
                                     "Start intensive init motor (Rx+Ry+Ox+Oy+Oz) test",
                                     "Start intensive init motor (Hx) test",
                                     "Start intensive init motor (Hz) test",
                                     "Start intensive init motor (Hx+Hz) test",
                                     "Intensive Motor (only init)",
                                     "",
                                     "Stop Intensive motor test"};

// What an item did: "shown" (the screen changed where no menu is),
// "said" (a terminal line), "disabled" (its menu stays open) or "silent".
enum class Walked { Shown, Said, Disabled, Silent, Unreached };

// On a fresh desktop of its own, opens the menus along path (rows to rest
// on: each a menu's caption list and the caption), then clicks the item.
Walked WalkToItem(DesktopHost& t, const std::vector<std::pair<const MenuRows*, const char*>>& path,
                  const std::string& step, const std::string& project = "")
{
    t.StartFresh(step, project);
    t.Park();
    const WindowPicture before = t.WaitForSettledDesktop(step + "-before");
    Box at = t.OpenMainMenu(before, step + "-menu");
    if (at.height() <= 150)
        return Walked::Unreached;
    WindowPicture opened = t.Shot();
    for (size_t level = 0; level + 1 < path.size(); ++level) {
        t.MoveTo(at.left + 40, at.top + RowY(*path[level].first, path[level].second));
        Box sub;
        const int right = at.right;
        opened = t.WaitForPicture(step + "-open" + std::to_string(level), [&](const WindowPicture& q) {
            sub = DiffBox(opened, q, {Box{0, 0, right, q.height - 1}, Box{1256, 590, 1279, 632}});
            return !sub.empty() && sub.left >= right - 4 && sub.height() >= 40;
        });
        if (sub.empty())
            return Walked::Unreached;
        at = sub;
        // The submenu whole: the same in two pictures.
        opened = t.WaitForSettled(step + "-opened" + std::to_string(level), [](const WindowPicture&) { return true; });
    }
    const size_t said = t.HostOut().size();
    t.Click(at.left + 40, at.top + RowY(*path.back().first, path.back().second));
    t.Park();
    Walked verdict = Walked::Silent;
    const Box parked{1256, 590, 1279, 632};
    t.WaitForPicture(
        step + "-after",
        [&](const WindowPicture& q) {
            if (t.HostOut().size() > said) {
                verdict = Walked::Said;
                return true;
            }
            // The menu still open (its item row may be lit): disabled.
            if (CountDiff(opened, q, at) < at.width() * 24) {
                verdict = Walked::Disabled;
                return false;
            }
            if (DiffBox(before, q, {parked}).empty()) {
                verdict = Walked::Silent;
                return false;
            }
            verdict = Walked::Shown;
            return true;
        },
        static_cast<int>(4000 * test_support::kSanitizerSlowdown));
    return verdict;
}

// Walks the items of one menu, each on a fresh desktop, from first to
// last (both counted among the menu's captions, separators aside); the
// silent ones and those not reached are listed.
void WalkMenuItems(DesktopHost& t, std::vector<std::pair<const MenuRows*, const char*>> path, const MenuRows& rows,
                   size_t first, size_t last, std::initializer_list<const char*> skip = {},
                   const std::string& project = "")
{
    std::vector<std::string> silent;
    int enabled = 0;
    size_t index = 0;
    for (const char* caption : rows) {
        if (!*caption)
            continue;
        const size_t i = index++;
        if (i < first || i > last ||
            std::any_of(skip.begin(), skip.end(), [&](const char* s) { return std::string(s) == caption; }))
            continue;
        auto walk = path;
        walk.push_back({&rows, caption});
        std::string step = "item" + std::to_string(i);
        const Walked w = WalkToItem(t, walk, step, project);
        if (w == Walked::Silent || w == Walked::Unreached)
            silent.push_back(std::string(caption) + (w == Walked::Unreached ? " (its menu did not open)" : ""));
        enabled += w != Walked::Disabled;
    }
    std::string listed;
    for (const std::string& s : silent)
        listed += "\n  " + s;
    EXPECT_TRUE(silent.empty()) << silent.size() << " silent of " << enabled << " enabled items:" << listed;
}

// "Rough Models Resemblance..." on the shipped scanned sample, whose
// "Complex" is its model for identification: the project browser opens,
// the sample's own file is chosen, and the panel (256 x 228) compares the
// two models; once it has ended, its OK (enabled only for a similar pair)
// imports the file's work and closes the panel.
TEST_P(DesktopHost, RoughModelsResemblanceOnTheScannedSampleFindsItsModelSimilar)
{
    const Box parked{1256, 590, 1279, 632};
    StartFresh("resemblance", kScannedSample);
    Park();
    const WindowPicture before = WaitForSettledDesktop("before");
    const Box menu = OpenMainMenu(before, "main-menu");
    ASSERT_GT(menu.height(), 150) << "no main menu";
    Click(menu.left + 40, menu.top + RowY(kWalkMainMenu, "Rough Models Resemblance..."));
    Park();
    Box browser;
    WaitForPicture("browser", [&](const WindowPicture& q) {
        browser = DiffBox(before, q, {Terminal(q), parked});
        return std::abs(browser.width() - 422) <= 8 && std::abs(browser.height() - 284) <= 8;
    });
    ASSERT_NEAR(browser.width(), 422, 8) << "no project browser; stdout:\n" << host_.out() << host_.err();
    Click(browser.left + 160, browser.top + 224);
    ClearField();
    TypeText(kScannedSample + "\n");
    Park();
    Box panel;
    WaitForPicture(
        "panel",
        [&](const WindowPicture& q) {
            panel = DiffBox(before, q, {Terminal(q), parked});
            return std::abs(panel.width() - 256) <= 8 && std::abs(panel.height() - 228) <= 24;
        },
        static_cast<int>(30000 * test_support::kSanitizerSlowdown));
    ASSERT_NEAR(panel.width(), 256, 8) << "no resemblance panel; stdout:\n" << host_.out() << host_.err();
    // The comparison has ended when the panel stays the same.
    const Box within = panel;
    WaitForSettled("compared", [](const WindowPicture&) { return true; }, &within);
    Click(panel.left + 192, panel.bottom - 18);  // "OK"
    Park();
    Box left;
    WaitForPicture(
        "accepted",
        [&](const WindowPicture& q) {
            left = DiffBox(before, q, {Terminal(q), parked});
            return left.empty() || left.width() < 200 || left.height() < 150;
        },
        static_cast<int>(30000 * test_support::kSanitizerSlowdown));
    EXPECT_TRUE(left.empty() || left.width() < 200 || left.height() < 150)
        << "OK did not close the panel: the models were not found similar; stdout:\n" << host_.out() << host_.err();
    EXPECT_EQ(host_.out().find("does not contain model for identification"), std::string::npos) << host_.out();
}

// A walk of menu items (WalkMenuItems with these arguments), under the
// window manager only, as a user runs it.
#define MENU_WALK(name, ...)                                              \
    TEST_P(DesktopHost, name)                                             \
    {                                                                     \
        if (!GetParam())                                                  \
            GTEST_SKIP() << "the walk runs under the window manager only"; \
        WalkMenuItems(*this, __VA_ARGS__);                                \
    }

MENU_WALK(WalkTheMainMenusOwnItems, {}, kWalkMainMenu, 0, 100,
          {"Main", "Inner", "Tune hardware", "Import/Export", "Restore", "Miscellaneous", "Exit"})
MENU_WALK(WalkMainFirstItems, {{&kWalkMainMenu, "Main"}}, kWalkMainSubmenu, 0, 12)
MENU_WALK(WalkMainSecondItems, {{&kWalkMainMenu, "Main"}}, kWalkMainSubmenu, 13, 25, {"Intensive Motor Test"})
MENU_WALK(WalkMainThirdItems, {{&kWalkMainMenu, "Main"}}, kWalkMainSubmenu, 26, 38)
MENU_WALK(WalkMainLastItems, {{&kWalkMainMenu, "Main"}}, kWalkMainSubmenu, 39, 100)
MENU_WALK(WalkTheFirstIntensiveMotorTests, {{&kWalkMainMenu, "Main"}, {&kWalkMainSubmenu, "Intensive Motor Test"}},
          kWalkIntensiveMenu, 0, 8)
MENU_WALK(WalkTheLastIntensiveMotorTests, {{&kWalkMainMenu, "Main"}, {&kWalkMainSubmenu, "Intensive Motor Test"}},
          kWalkIntensiveMenu, 9, 100)
MENU_WALK(WalkTuneHardware, {{&kWalkMainMenu, "Tune hardware"}}, kWalkTuneHardwareMenu, 0, 100)
MENU_WALK(WalkRestoresShownPanels, {{&kWalkMainMenu, "Restore"}}, kWalkRestoreMenu, 1, 2, {}, kSample)
MENU_WALK(WalkInnerFirstItems, {{&kWalkMainMenu, "Inner"}}, kWalkInnerMenu, 0, 12)
MENU_WALK(WalkInnerSecondItems, {{&kWalkMainMenu, "Inner"}}, kWalkInnerMenu, 13, 25)
MENU_WALK(WalkInnerLastItems, {{&kWalkMainMenu, "Inner"}}, kWalkInnerMenu, 26, 100)
MENU_WALK(WalkImportExport, {{&kWalkMainMenu, "Import/Export"}}, kWalkImportExportMenu, 0, 100)

INSTANTIATE_TEST_SUITE_P(Display, DesktopHost, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "UnderAWindowManager" : "Bare";
                         });

TEST(DesktopHostWithoutDisplay, SaysWhyInOneLineAndRunsTheConsole)
{
    const struct {
        const char* display;
        const char* why;
    } cases[] = {
        {"", "no display"},
        {":65000", "cannot open the X display :65000"},  // no server there
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.display);
        vt_test::TempFolder folder;
        HostProcess host;
        host.start(c.display, {"/wnd"}, folder.path(), "echo console mode works\n");
        ASSERT_EQ(host.waitExit(60000), 0) << host.err();
        EXPECT_TRUE(host.waitForLine("console mode works", 0)) << host.out();
        const std::string err = host.err();
        EXPECT_NE(err.find(c.why), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
}

}  // namespace
