// A new scene frame shows the sample's stone in all four scenes, each
// turned its own way (work mode 5, the diamond current): every scene (a
// quarter of the frame) has at least 1 % stone pixels, and no two
// scenes' stone masks are alike (they differ in at least 10 % of the
// pixels either has). Scene 1 is active: its frame is a 1-2 pixel
// outline, not a fill, and the others have none.
#include "tools/viewerrun/ViewerRun.h"
#include "tools/viewerrun/SceneChecks.h"

#include "viewer/scene/SceneManager.h"

#include <array>
#include <string>

namespace {

using namespace viewerrun;

class FourScenes : public Check {
public:
    Result Step(Context& context) override
    {
        if (!sample_.Ready(context) || !layout_.Steady(context, {0, 1, 2, 3}))
            return CONTINUE;
        for (int i = 0; i < 4; ++i)
            scenes_[static_cast<size_t>(i)] = context.SettledScene(context.GetScene(i));
        for (const Picture& scene : scenes_)
            if (scene.Empty())
                return CONTINUE;
        if (context.GetSceneManager()->GetActiveScene() != context.GetScene(0)) {
            context.Log("scene 1 is not the active scene");
            return FAIL;
        }
        bool good = true;
        std::array<StoneMask, 4> masks;
        for (int i = 0; i < 4; ++i) {
            const Picture& scene = scenes_[static_cast<size_t>(i)];
            const int outline = ActiveFrameWidth(scene);
            if (i == 0 ? outline < 1 || outline > 2 : outline != 0) {
                context.Log("scene " + std::to_string(i + 1) + ": active frame of width " + std::to_string(outline));
                good = false;
            }
            masks[static_cast<size_t>(i)] = StoneMask(scene);
            const double share = masks[static_cast<size_t>(i)].Share();
            context.Log("scene " + std::to_string(i + 1) + ": " + std::to_string(scene.width) + " x " +
                        std::to_string(scene.height) + ", stone " + std::to_string(share * 100) + " %");
            if (share < 0.01)
                good = false;
        }
        for (int a = 0; a < 4; ++a)
            for (int b = a + 1; b < 4; ++b) {
                const double apart = masks[static_cast<size_t>(a)].Apart(masks[static_cast<size_t>(b)]);
                context.Log("scenes " + std::to_string(a + 1) + " and " + std::to_string(b + 1) + " differ in " +
                            std::to_string(apart * 100) + " % of their stone pixels");
                if (apart < 0.10)
                    good = false;
            }
        return good ? PASS : FAIL;
    }

private:
    SampleScenes sample_;
    SteadyLayout layout_;
    std::array<Picture, 4> scenes_;
};

}  // namespace

VT_CHECK("four-scenes", FourScenes);
