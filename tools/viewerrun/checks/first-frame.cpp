// The project's first frame: the active scene, drawn and settled, shows a
// picture. What the benchmarks time on large projects.
#include "tools/viewerrun/ViewerRun.h"
#include "tools/viewerrun/SceneChecks.h"

#include "viewer/scene/SceneManager.h"

namespace {

using namespace viewerrun;

class FirstFrame : public Check {
public:
    Result Step(Context& context) override
    {
        SceneManager* manager = context.GetSceneManager();
        auto* active = manager ? dynamic_cast<SceneView*>(manager->GetActiveScene()) : nullptr;
        if (!active || !context.GetDocument())
            return CONTINUE;
        const Picture scene = context.SettledScene(active);
        if (scene.Empty())
            return CONTINUE;
        context.Log("first frame " + std::to_string(scene.width) + " x " + std::to_string(scene.height));
        return PASS;
    }
};

}  // namespace

VT_CHECK("first-frame", FirstFrame);
