// "'One scene' mode" with scene 3 active (work mode 5, the diamond
// current): scene 3 alone fills the scene area, the other scenes hidden,
// framed by a 1-2 pixel outline, its stone larger than in four-scene mode.
#include "tools/viewerrun/ViewerRun.h"
#include "tools/viewerrun/SceneChecks.h"

#include "viewer/scene/SceneManager.h"

#include <string>

namespace {

using namespace viewerrun;

// Compares two settled pictures of the same scene, taken before and after the switch of layout.
// Step is a state machine on step_: a call does the work of one state, or returns CONTINUE and
// leaves step_ alone so that the next call tries again. The first state fills four_, and the last
// one measures the new picture against it, so four_ must be taken before any command is posted.
constexpr int ACTIVATE_SCENE_3 = 33157;
constexpr int ONE_SCENE_MODE = 32856;

class OneScene : public Check {
public:
    Result Step(Context& context) override
    {
        // Indices count from 0, so scene 3 is index 2 here and in the layout lists below.
        SceneView* third = context.GetScene(2);
        if (!third)
            return CONTINUE;
        switch (step_) {
        case 0:  // four scenes: scene 3's stone as it is there
            if (!sample_.Ready(context) || !fourLayout_.Steady(context, {0, 1, 2, 3}))
                return CONTINUE;
            four_ = context.SettledScene(third);
            if (four_.Empty())
                return CONTINUE;
            context.PostCommand(ACTIVATE_SCENE_3);
            step_ = 1;
            return CONTINUE;
        case 1:
            // The layout command waits until scene 3 is the active one, since a posted command
            // need not have taken effect by the next call.
            if (context.GetSceneManager()->GetActiveScene() != third)
                return CONTINUE;
            context.PostCommand(ONE_SCENE_MODE);
            step_ = 2;
            return CONTINUE;
        default: {
            for (int i : {0, 1, 3})
                if (context.GetScene(i)->IsShown())
                    return CONTINUE;
            // Filling the parent's client area is not enough: the layout must also hold steady, or
            // a picture from the middle of the change could be measured.
            if (third->GetSize() != third->GetParent()->GetClientSize() || !oneLayout_.Steady(context, {2}))
                return CONTINUE;
            const Picture alone = context.SettledScene(third);
            if (alone.Empty())
                return CONTINUE;
            const long before = StoneMask(four_).Count(), after = StoneMask(alone).Count();
            const int outline = ActiveFrameWidth(alone);
            context.Log("scene 3 alone: " + std::to_string(alone.width) + " x " + std::to_string(alone.height) +
                        " (was " + std::to_string(four_.width) + " x " + std::to_string(four_.height) + "), stone " +
                        std::to_string(after) + " pixels (was " + std::to_string(before) + "), frame " +
                        std::to_string(outline));
            // Both sides must grow strictly; a scene that became wider at an unchanged height
            // fails.
            const bool fills = alone.width > four_.width && alone.height > four_.height;
            return fills && after > before && outline >= 1 && outline <= 2 ? PASS : FAIL;
        }
        }
    }

private:
    SampleScenes sample_;
    SteadyLayout fourLayout_;
    SteadyLayout oneLayout_;
    Picture four_;
    int step_ = 0;
};

}  // namespace

VT_CHECK("one-scene", OneScene);
