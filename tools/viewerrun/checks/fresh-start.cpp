// A start as a new user makes it (run by the test on a fresh profile,
// three times): once the first screen has settled, the program shows its
// main window and nothing else, no toolkit box and no message box. The
// windows are read from the X server, as the window manager sees them.
#include "tools/viewerrun/ViewerRun.h"

#include "viewer/scene/SceneManager.h"
#include "viewer/shell/MainFrame.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <unistd.h>

#include <string>
#include <vector>

namespace {

using namespace viewerrun;

struct ShownWindow {
    Window id = 0;
    std::string title;
};

// A window's 32-bit property values (empty when it has none).
std::vector<unsigned long> Property(Display* display, Window window, Atom name, Atom type)
{
    std::vector<unsigned long> values;
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, name, 0, 4096, False, type, &actual, &format, &count, &after, &data) ==
            Success &&
        data && format == 32) {
        const auto* longs = reinterpret_cast<const unsigned long*>(data);
        values.assign(longs, longs + count);
    }
    if (data)
        XFree(data);
    return values;
}

std::string Title(Display* display, Window window)
{
    std::string title;
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(display, "UTF8_STRING", False), &actual, &format, &count, &after,
                           &data) == Success &&
        data && format == 8)
        title.assign(reinterpret_cast<const char*>(data), count);
    if (data)
        XFree(data);
    return title;
}

// The top-level windows of this process that are on the screen: the
// window manager's client list, or without one the root's mapped children.
bool ShownWindowsOfThisProcess(std::vector<ShownWindow>* shown, bool* managed)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const Window root = DefaultRootWindow(display);
    std::vector<unsigned long> clients =
        Property(display, root, XInternAtom(display, "_NET_CLIENT_LIST", False), XA_WINDOW);
    *managed = !Property(display, root, XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False), XA_WINDOW).empty();
    if (!*managed) {
        Window parent = 0, top = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, root, &top, &parent, &children, &count)) {
            clients.assign(children, children + count);
            XFree(children);
        }
    }
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    for (unsigned long client : clients) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, Window(client), &attributes) || attributes.map_state != IsViewable)
            continue;
        if (attributes.override_redirect)  // menus and tooltips
            continue;
        const std::vector<unsigned long> pid = Property(display, Window(client), pidAtom, XA_CARDINAL);
        if (pid.empty() || long(pid.front()) != long(getpid()))
            continue;
        shown->push_back({Window(client), Title(display, Window(client))});
    }
    XCloseDisplay(display);
    return true;
}

class FreshStart : public Check {
public:
    Result Step(Context& context) override
    {
        SceneManager* manager = context.GetSceneManager();
        auto* active = manager ? dynamic_cast<SceneView*>(manager->GetActiveScene()) : nullptr;
        if (!active || !context.GetDocument() || context.SettledScene(active).Empty())
            return CONTINUE;
        // A few more steps: a box raised by the first paints comes up now.
        if (++settledSteps_ < 10)
            return CONTINUE;
        std::vector<ShownWindow> shown;
        bool managed = false;
        if (!ShownWindowsOfThisProcess(&shown, &managed)) {
            context.Log("error: the X display could not be opened");
            return FAIL;
        }
        const std::string main = std::string(context.GetMainFrame()->GetTitle().utf8_str());
        int boxes = 0, mains = 0;
        for (const ShownWindow& window : shown) {
            if (window.title == main) {
                ++mains;
                continue;
            }
            ++boxes;
            context.Log("a window besides the main one: \"" + window.title + "\"");
        }
        context.Log(std::string(managed ? "with" : "without") + " a window manager: " + std::to_string(shown.size()) +
                    " window(s) on the screen");
        if (mains != 1) {
            context.Log("error: the main window is not on the screen");
            return FAIL;
        }
        return boxes == 0 && context.SaveScreenshot() ? PASS : FAIL;
    }

private:
    int settledSteps_ = 0;
};

}  // namespace

VT_CHECK("fresh-start", FreshStart);
