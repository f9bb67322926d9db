// Work mode 0 ("Rough shape") on the sample, chosen from its command: the
// active scene as the screen shows it has the rough's shape, more than
// 2,000 pixels unlike the background.
#include "tools/viewerrun/ViewerRun.h"
#include "tools/viewerrun/SceneChecks.h"

#include "viewer/scene/SceneManager.h"
#include "viewer/shell/MainFrame.h"

#include <string>

namespace {

using namespace viewerrun;

constexpr int WORK_MODE_0 = 32897;
constexpr long MIN_SHAPE = 2000;

class RoughShape : public Check {
public:
    Result Step(Context& context) override
    {
        WorkSpace* workspace = context.GetWorkSpace();
        if (!workspace || !context.GetDocument() || !context.GetScene(0))
            return CONTINUE;
        switch (step_) {
        case 0:  // away first, so that the command really changes the mode
            context.PostCommand(WORK_MODE_5);
            step_ = 1;
            return CONTINUE;
        case 1:
            if (workspace->GetCurrentWorkMode() != 5)
                return CONTINUE;
            context.PostCommand(WORK_MODE_0);
            step_ = 2;
            return CONTINUE;
        default: {
            if (workspace->GetCurrentWorkMode() != 0)
                return CONTINUE;
            auto* active = dynamic_cast<SceneView*>(context.GetSceneManager()->GetActiveScene());
            if (!active || context.SettledScene(active).Empty())
                return CONTINUE;
            const Picture window = context.GrabWindow(context.GetMainFrame());
            if (window.Empty())
                return CONTINUE;
            const wxRect area = context.SceneRect(active);
            const long shape = StoneMask(window.Crop(area.x, area.y, area.width, area.height)).Count();
            context.Log("the rough: " + std::to_string(shape) + " pixels unlike the background");
            if (shape <= MIN_SHAPE)
                return ++tries_ < 20 ? CONTINUE : FAIL;
            return context.SaveScreenshot() ? PASS : FAIL;
        }
        }
    }

private:
    int step_ = 0;
    int tries_ = 0;
};

}  // namespace

VT_CHECK("rough-shape", RoughShape);
