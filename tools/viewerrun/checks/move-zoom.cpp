// The movement panel's zoom (work mode 5, the diamond current): with the
// panel shown and scene 4, the traced stone, active, its button 1042
// (factor 1.1 on the view point) grows the stone's pixel count in that
// scene by 1.21 +- 5 %.
#include "tools/viewerrun/ViewerRun.h"
#include "tools/viewerrun/SceneChecks.h"

#include "viewer/scene/MovePanel.h"
#include "viewer/scene/SceneCamera.h"
#include "viewer/scene/SceneManager.h"
#include "viewer/shell/MainFrame.h"

#include <wx/button.h>

#include <string>

namespace {

using namespace viewerrun;

constexpr int ACTIVATE_SCENE_4 = 33158;
constexpr int MOVEMENT_PANEL = 32804;
constexpr int ZOOM_BUTTON = 1042;

class MoveZoom : public Check {
public:
    // The movement panel moves the view's own camera: the rendering
    // plug-in's panel, which would cover the live scene with a camera of
    // its own, is not made in this run.
    MoveZoom() { WithoutRenderingPanel(); }
    Result Step(Context& context) override
    {
        SceneView* fourth = context.GetScene(3);
        MovePanel* panel = context.GetMainFrame() ? context.GetMainFrame()->GetMovePanel() : nullptr;
        if (!fourth || !panel)
            return CONTINUE;
        switch (step_) {
        case 0:
            if (!sample_.Ready(context))
                return CONTINUE;
            context.PostCommand(ACTIVATE_SCENE_4);
            context.PostCommand(MOVEMENT_PANEL);
            step_ = 1;
            return CONTINUE;
        case 1: {  // the panel shown, scene 4 active and traced
            if (!panel->IsShown() || context.GetSceneManager()->GetActiveScene() != fourth ||
                !layout_.Steady(context, {0, 1, 2, 3}))
                return CONTINUE;
            before_ = context.SettledScene(fourth);
            if (before_.Empty())
                return CONTINUE;
            scale_ = fourth->GetCamera()->GetConform().scale;
            wxWindow* button = panel->GetPage()->FindWindow(ZOOM_BUTTON);
            wxCommandEvent press(wxEVT_BUTTON, ZOOM_BUTTON);
            press.SetEventObject(button);
            button->GetEventHandler()->ProcessEvent(press);
            step_ = 2;
            return CONTINUE;
        }
        default: {
            if (!(fourth->GetCamera()->GetConform().scale > scale_))
                return CONTINUE;
            const Picture after = context.SettledScene(fourth);
            if (after.Empty())
                return CONTINUE;
            const long a = StoneMask(before_).Count(), b = StoneMask(after).Count();
            const double ratio = a > 0 ? double(b) / double(a) : 0.0;
            context.Log("stone " + std::to_string(a) + " -> " + std::to_string(b) + " pixels, x" +
                        std::to_string(ratio) + " (camera scale x" +
                        std::to_string(fourth->GetCamera()->GetConform().scale / scale_) + ")");
            return ratio > 1.21 * 0.95 && ratio < 1.21 * 1.05 ? PASS : FAIL;
        }
        }
    }

private:
    SampleScenes sample_;
    SteadyLayout layout_;
    Picture before_;
    double scale_ = 0;
    int step_ = 0;
};

}  // namespace

VT_CHECK("move-zoom", MoveZoom);
