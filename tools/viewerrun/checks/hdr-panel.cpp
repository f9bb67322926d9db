// The HDR panel (Scene > HDR rendering (GPU)) over the active scene in
// work mode 5, the planned Brilliant current: at its default exposure,
// under 20 % of the panel's picture as the screen shows it is saturated
// (white or a channel at full); four turns of the wheel towards the user
// over the panel, through the X server, bring the sample's small stone to
// more than 10,000 pixels, still under 20 % saturated, its mean hue not
// red: the panel shows the scene's lighting, not a special one of its own.
#include "tools/viewerrun/ViewerRun.h"
#include "tools/viewerrun/SceneChecks.h"

#include "viewer/automation/VitrelPluginContract.h"
#include "viewer/scene/SceneManager.h"
#include "viewer/shell/TreeItems.h"

#include <wx/uiaction.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdlib>
#include <string>

namespace {

using namespace viewerrun;

constexpr int HDR_RENDERING = 34713;
constexpr int ZOOM_TURNS = 4;

// One turn of the wheel towards the user (X button 5) where the pointer is.
bool TurnWheelDown()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const bool sent = XTestFakeButtonEvent(display, 5, True, CurrentTime) &&
                      XTestFakeButtonEvent(display, 5, False, CurrentTime);
    XSync(display, False);
    XCloseDisplay(display);
    return sent;
}

class HdrPanel : public Check {
public:
    Result Step(Context& context) override
    {
        WorkSpace* workspace = context.GetWorkSpace();
        if (!workspace || !context.GetDiamond() || !context.GetScene(0))
            return CONTINUE;
        switch (step_) {
        case 0:
            context.PostCommand(WORK_MODE_5);
            step_ = 1;
            return CONTINUE;
        case 1:
            if (workspace->GetCurrentWorkMode() != 5 || !context.MakeDiamondCurrent())
                return CONTINUE;
            context.PostCommand(HDR_RENDERING);
            step_ = 2;
            return CONTINUE;
        default: {
            auto* view = dynamic_cast<SceneView*>(context.GetSceneManager()->GetActiveScene());
            wxWindow* panel = view && view->IsHdrPanelShown() ? view->GetHdrPanel()->GetWnd() : nullptr;
            if (!panel)
                return ++tries_ < 100 ? CONTINUE : Fail(context, "the HDR panel did not open");
            const Picture now = context.GrabWindow(panel);
            if (now.Empty() || !(now == last_)) {
                last_ = now;
                same_ = 0;
                return ++tries_ < 400 ? CONTINUE : Fail(context, "the HDR panel did not settle");
            }
            if (++same_ < 5)
                return CONTINUE;
            const StoneMask stone(now);
            const long saturated = now.Count([](const uint8_t* p) {
                return p[0] == 255 || p[1] == 255 || p[2] == 255;
            });
            const long all = long(now.width) * now.height;
            context.Log("HDR panel " + std::to_string(now.width) + " x " + std::to_string(now.height) +
                        " after " + std::to_string(turns_) + " wheel turns: stone " + std::to_string(stone.Count()) +
                        " pixels, " + std::to_string(saturated * 100 / (all ? all : 1)) + " % saturated");
            if (saturated * 5 >= all)
                return Fail(context, "the HDR panel's picture is saturated");
            if (turns_ < ZOOM_TURNS) {
                input_.MouseMove(panel->GetScreenRect().GetPosition() + panel->GetSize() / 2);
                if (!TurnWheelDown())
                    return Fail(context, "no wheel input through the X server");
                ++turns_;
                same_ = 0;
                last_ = Picture();
                return CONTINUE;
            }
            if (stone.Count() <= 10000)
                return Fail(context, "the zoomed stone is too small");
            const uint32_t background = StoneMask::MostCommonColour(now);
            const MeanHue hue(now, [background](const uint8_t* p) {
                const int bg[3] = {int(background >> 16), int(background >> 8 & 255), int(background & 255)};
                return std::abs(p[0] - bg[0]) > 2 || std::abs(p[1] - bg[1]) > 2 || std::abs(p[2] - bg[2]) > 2;
            });
            context.Log("the stone's mean hue " + std::to_string(int(hue.degrees)) + " degrees at strength " +
                        std::to_string(hue.strength));
            if (hue.Red())
                return Fail(context, "the stone is red");
            return context.SaveScreenshot() ? PASS : FAIL;
        }
        }
    }

private:
    int step_ = 0;
    int tries_ = 0;
    int same_ = 0;
    int turns_ = 0;
    Picture last_;
    wxUIActionSimulator input_;
};

}  // namespace

VT_CHECK("hdr-panel", HdrPanel);
