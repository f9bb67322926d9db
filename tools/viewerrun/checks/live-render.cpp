// The first view `make run` leaves: work mode 5 under the "Office"
// lighting, the sample's first diamond selected in the model tree. Judged
// on the main window as the screen shows it: scenes 1-3 each show the
// diamond's edges (at least 200 pixels other than the scene's background)
// and scene 4 the traced stone (at least 1 % of its pixels other than the
// black the trace clears to, in at least 16 colours). That picture is the
// screenshot. Scenes whose edges are too few are zoomed in (three times
// at most) until they show the diamond large enough.
#include "tools/viewerrun/ViewerRun.h"
#include "tools/viewerrun/SceneChecks.h"

#include "viewer/scene/SceneCamera.h"
#include "viewer/shell/MainFrame.h"

#include <algorithm>
#include <array>
#include <set>
#include <string>

namespace {

using namespace viewerrun;

// Menu command of the "Office" lighting (lighting type 1).
constexpr int OFFICE_LIGHTING = 33040;
constexpr long MIN_EDGES = 200;

bool Traced(const Picture& scene)
{
    const long lit = scene.Count([](const uint8_t* p) { return p[0] || p[1] || p[2]; });
    std::set<unsigned> colours;
    for (size_t i = 0; i + 2 < scene.rgb.size() && colours.size() < 16; i += 3)
        colours.insert(unsigned(scene.rgb[i]) << 16 | unsigned(scene.rgb[i + 1]) << 8 | scene.rgb[i + 2]);
    return !scene.Empty() && lit * 100 >= long(scene.width) * scene.height && colours.size() >= 16;
}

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
        case 1:  // the diamond current, the lighting chosen
            if (context.GetWorkSpace()->GetCurrentWorkMode() != 5 || !context.MakeDiamondCurrent())
                return CONTINUE;
            context.PostCommand(OFFICE_LIGHTING);
            step_ = 2;
            return CONTINUE;
        case 2: {  // every scene drawn and settled, then judged on the screen
            if (context.GetScene(3)->GetCamera()->lightingType != 1 ||
                !layout_.Steady(context, {0, 1, 2, 3}))
                return CONTINUE;
            for (int i = 0; i < 4; ++i)
                if (context.SettledScene(context.GetScene(i)).Empty())
                    return CONTINUE;
            const Picture window = context.GrabWindow(context.GetMainFrame());
            if (window.Empty())
                return CONTINUE;
            std::array<long, 3> edges{};
            std::string counts;
            for (int i = 0; i < 3; ++i) {
                const wxRect area = context.SceneRect(context.GetScene(i));
                edges[static_cast<size_t>(i)] = StoneMask(window.Crop(area.x, area.y, area.width, area.height)).Count();
                counts += "scene " + std::to_string(i + 1) + " " + std::to_string(edges[static_cast<size_t>(i)]) + ", ";
            }
            const wxRect last = context.SceneRect(context.GetScene(3));
            const bool traced = Traced(window.Crop(last.x, last.y, last.width, last.height));
            bool zoom = false;
            for (int i = 0; i < 3; ++i)
                if (edges[static_cast<size_t>(i)] < MIN_EDGES && zooms_ < 3) {
                    context.GetScene(i)->Zoom(true);
                    zoom = true;
                }
            if (zoom) {
                ++zooms_;
                context.Log("edge pixels " + counts + "zoomed in");
                return CONTINUE;
            }
            context.Log("edge pixels " + counts + (traced ? "scene 4 traced" : "scene 4 not traced"));
            if (!traced || *std::min_element(edges.begin(), edges.end()) < MIN_EDGES)
                return ++tries_ < 50 ? CONTINUE : FAIL;
            return context.SaveScreenshot() ? PASS : FAIL;
        }
        default:
            return FAIL;
        }
    }

private:
    int step_ = 0;
    int zooms_ = 0;
    int tries_ = 0;
    SteadyLayout layout_;
};

}  // namespace

VT_CHECK("live-render", LiveRender);
