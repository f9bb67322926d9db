// Work mode 5 (scene 4 shows the diamonds ray-traced), then the first
// diamond of the model tree selected: scene 4 shows the traced stone, at
// least 1 % of its pixels other than the black the trace clears to, in at
// least 16 colours.
#include "tools/viewerrun/ViewerRun.h"

#include <set>

namespace {

using namespace viewerrun;

class LiveRender : public Check {
public:
    Result Step(Context& context) override
    {
        switch (step_) {
        case 0:  // the project is open in its scene frame
            if (context.GetScene(3) && context.GetDiamond()) {
                context.PostCommand(WORK_MODE_5);
                step_ = 1;
            }
            return CONTINUE;
        case 1: {  // current, and traced in scene 4
            if (!context.MakeDiamondCurrent())
                return CONTINUE;
            const Picture scene = context.DrawScene(context.GetScene(3));
            if (scene.Empty())
                return CONTINUE;
            const long lit = scene.Count([](const uint8_t* p) { return p[0] || p[1] || p[2]; });
            std::set<unsigned> colours;
            for (size_t i = 0; i + 2 < scene.rgb.size() && colours.size() < 16; i += 3)
                colours.insert(unsigned(scene.rgb[i]) << 16 | unsigned(scene.rgb[i + 1]) << 8 | scene.rgb[i + 2]);
            if (lit * 100 >= long(scene.width) * scene.height && colours.size() >= 16) {
                context.Log("scene 4 shows the traced diamond");
                return PASS;
            }
            return CONTINUE;
        }
        default:
            return FAIL;
        }
    }

private:
    int step_ = 0;
};

}  // namespace

VT_CHECK("live-render", LiveRender);
