// Work mode 5 straight after the start, as a new user chooses it: no click
// in the model tree and no lighting chosen. The tree opened on the
// planned Brilliant, which is current; scene 4 shows it traced (at least
// 2 % of its pixels lit) in a lighting whose mean hue is not red. Judged
// on the main window as the screen shows it.
#include "tools/viewerrun/ViewerRun.h"
#include "tools/viewerrun/SceneChecks.h"

#include "viewer/shell/TreeItems.h"
#include "viewer/shell/tree/TreeBar.h"
#include "viewer/shell/MainFrame.h"

#include <string>

namespace {

using namespace viewerrun;

class ModeFiveAtOnce : public Check {
public:
    Result Step(Context& context) override
    {
        WorkSpace* workspace = context.GetWorkSpace();
        if (!workspace || !context.GetDiamond() || !context.GetScene(3))
            return CONTINUE;
        if (step_ == 0) {
            context.PostCommand(WORK_MODE_5);
            step_ = 1;
            return CONTINUE;
        }
        if (workspace->GetCurrentWorkMode() != 5 || !context.GetTree())
            return CONTINUE;
        DiamondTreeItem* diamond = context.GetDiamond();
        if (!diamond->IsCurrentItem())
            return ++tries_ < 50 ? CONTINUE : Fail(context, "the Brilliant is not current");
        if (!layout_.Steady(context, {3}) || context.SettledScene(context.GetScene(3)).Empty())
            return CONTINUE;
        const Picture window = context.GrabWindow(context.GetMainFrame());
        if (window.Empty())
            return CONTINUE;
        const wxRect area = context.SceneRect(context.GetScene(3));
        const Picture scene = window.Crop(area.x, area.y, area.width, area.height);
        // The mean hue of the lit pixels.
        const MeanHue hue(scene, [](const uint8_t* p) { return p[0] >= 16 || p[1] >= 16 || p[2] >= 16; });
        const long lit = hue.pixels;
        context.Log("scene 4: " + std::to_string(lit) + " lit pixels of " + std::to_string(long(scene.width) * scene.height) +
                    ", mean hue " + std::to_string(int(hue.degrees)) + " degrees at strength " +
                    std::to_string(hue.strength) +
                    ", lighting " + std::to_string(context.GetScene(3)->GetCamera()->lightingType));
        if (lit * 50 < long(scene.width) * scene.height)
            return ++tries_ < 50 ? CONTINUE : Fail(context, "scene 4 shows no traced stone");
        if (hue.Red())
            return Fail(context, "the lighting is red");
        return context.SaveScreenshot() ? PASS : FAIL;
    }

private:
    int step_ = 0;
    int tries_ = 0;
    SteadyLayout layout_;
};

}  // namespace

VT_CHECK("mode-5-at-once", ModeFiveAtOnce);
