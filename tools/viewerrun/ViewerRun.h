#pragma once
// Screenshot checks of the viewer: each check drives the viewer's own
// application object on a project, step by step on a timer, and judges
// what the scenes show. A check lives in checks/<name>.cpp, registers
// itself with VT_CHECK(<name>, Class) and becomes the test
// "ViewerRun.<name>"; `viewerrun --check <name> <project>` runs it.

#include "viewer/scene/SceneView.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CMainFrame;
class CVitrelDoc;
class DiamondTreeItem;
class SceneManager;
class TreeBar;
class WorkSpace;
class wxWindow;

namespace viewerrun {

// A picture read back from a scene or the screen: RGB, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;

    bool Empty() const { return width <= 0 || height <= 0; }
    const uint8_t* At(int x, int y) const { return rgb.data() + (static_cast<size_t>(y) * width + x) * 3; }
    bool Is(int x, int y, uint8_t r, uint8_t g, uint8_t b) const
    {
        const uint8_t* p = At(x, y);
        return p[0] == r && p[1] == g && p[2] == b;
    }
    // Pixels (in the whole picture) for which `test` holds.
    long Count(const std::function<bool(const uint8_t*)>& test) const;
    // The part of the picture inside a rectangle (clipped).
    Picture Crop(int x, int y, int w, int h) const;
    bool operator==(const Picture& other) const
    {
        return width == other.width && height == other.height && rgb == other.rgb;
    }
    bool SavePng(const std::string& path) const;
};

// What a check's step can reach and do.
class Context {
public:
    virtual ~Context() = default;
    virtual WorkSpace* GetWorkSpace() const = 0;
    virtual CMainFrame* GetMainFrame() const = 0;
    virtual CVitrelDoc* GetDocument() const = 0;
    virtual SceneManager* GetSceneManager() const = 0;
    // Scene `index` (0 to 3) of the open project's frame, or null.
    virtual SceneView* GetScene(int index) const = 0;
    // The first diamond of the model tree, or null.
    virtual DiamondTreeItem* GetDiamond() const = 0;
    virtual TreeBar* GetTree() const = 0;
    // Queues a menu command to the main window.
    virtual void PostCommand(int id) = 0;
    // Selects the first diamond in the tree panel (work mode 5 shows the
    // panel: post WORK_MODE_5 first); true once it is the current item.
    virtual bool MakeDiamondCurrent() = 0;
    // Draws a scene now and reads its frame back. An empty picture when
    // the scene cannot draw yet (not on screen, no context, held).
    virtual Picture DrawScene(SceneView* scene) = 0;
    // The same frame twice in a row: the scene has settled. Empty until
    // then (call again on a later step).
    virtual Picture SettledScene(SceneView* scene) = 0;
    // A window's client area as the screen shows it (with the windows
    // over it).
    virtual Picture GrabWindow(wxWindow* window) = 0;
    // Reads the main window back from the screen and saves it to the
    // screenshot file, if one was asked for. Call it when the state judged
    // is on the screen: a check that does not is saved as it ends. A
    // picture of one flat colour (or none) answers false and fails the
    // check.
    virtual bool SaveScreenshot() = 0;
    // Where a scene lies in the main window's picture.
    virtual wxRect SceneRect(SceneView* scene) const = 0;
    // Time since the check started.
    virtual std::chrono::milliseconds Elapsed() const = 0;
    // The toolkit's critical warnings (Gtk-CRITICAL) since the start; each
    // is printed as usual.
    virtual int ToolkitCriticals() const = 0;
    // A line to standard error, "viewerrun: <name>: <text>".
    virtual void Log(const std::string& text) = 0;
};

// Menu commands the checks use.
constexpr int WORK_MODE_5 = 32897 + 5;

// Scene views make no rendering plug-in panel in this run (their live
// render is their own trace); called by a check's constructor, which runs
// before the viewer starts.
void WithoutRenderingPanel();

class Check {
public:
    enum Result {
        CONTINUE,
        PASS,
        FAIL
    };
    virtual ~Check() = default;
    // Called 100 ms after the previous step ended until it answers PASS or
    // FAIL (or the time limit passes: FAIL).
    virtual Result Step(Context& context) = 0;

protected:
    // Logs "error: <why>" and answers FAIL.
    static Result Fail(Context& context, const std::string& why);
};

struct CheckEntry {
    std::string name;
    std::function<std::unique_ptr<Check>()> make;
    // Extra command-line words the viewer starts with ("/GLStereo").
    std::vector<std::string> arguments;
};

std::vector<CheckEntry>& Checks();
const CheckEntry* FindCheck(const std::string& name);

struct Registrar {
    Registrar(const char* name, std::function<std::unique_ptr<Check>()> make, std::vector<std::string> arguments = {});
};

}  // namespace viewerrun

#define VT_CHECK_JOIN2(a, b) a##b
#define VT_CHECK_JOIN(a, b) VT_CHECK_JOIN2(a, b)
// VT_CHECK("name", Class [, {"/Word", ...}]); the counter keeps the
// registrars apart when the build joins check files into one unit.
#define VT_CHECK(name, Class, ...)                                                                                     \
    static const ::viewerrun::Registrar VT_CHECK_JOIN(vtCheckRegistrar_, __COUNTER__)(                                 \
        name, [] { return std::unique_ptr<::viewerrun::Check>(new Class()); } __VA_OPT__(, ) __VA_ARGS__)
