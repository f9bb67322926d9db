// The first screen of the sample as a new user sees it (a fresh profile,
// nothing chosen): once the project's scenes have settled, the active
// scene shows the stone, at least 400 pixels unlike its background that
// span a fifth of the scene each way (more than the small inclusion in
// its middle). Judged on the main window as the screen shows it, which is
// the screenshot.
#include "tools/viewerrun/ViewerRun.h"
#include "tools/viewerrun/SceneChecks.h"

#include "viewer/scene/SceneManager.h"
#include "viewer/shell/MainFrame.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

using namespace viewerrun;

constexpr long MIN_STONE = 400;
constexpr int CLEAR = 24;  // a difference a user sees
constexpr int BORDER = 3;  // the active scene's frame

class FirstScreen : public Check {
public:
    Result Step(Context& context) override
    {
        SceneManager* manager = context.GetSceneManager();
        auto* active = manager ? dynamic_cast<SceneView*>(manager->GetActiveScene()) : nullptr;
        if (!active || !context.GetDocument() || context.SettledScene(active).Empty())
            return CONTINUE;
        const Picture window = context.GrabWindow(context.GetMainFrame());
        if (window.Empty())
            return CONTINUE;
        const wxRect area = context.SceneRect(active);
        const Picture scene = window.Crop(area.x, area.y, area.width, area.height);
        // Pixels clearly unlike the background (its commonest colour), the
        // active frame left out, and the rectangle round them.
        const uint32_t background = StoneMask::MostCommonColour(scene);
        const int bg[3] = {int(background >> 16), int(background >> 8 & 255), int(background & 255)};
        long count = 0;
        int left = scene.width, right = -1, top = scene.height, bottom = -1;
        for (int y = BORDER; y < scene.height - BORDER; ++y)
            for (int x = BORDER; x < scene.width - BORDER; ++x) {
                const uint8_t* p = scene.At(x, y);
                if (std::abs(p[0] - bg[0]) <= CLEAR && std::abs(p[1] - bg[1]) <= CLEAR && std::abs(p[2] - bg[2]) <= CLEAR)
                    continue;
                ++count;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        const int span = std::min(scene.width, scene.height) / 5;
        const bool shown = count > MIN_STONE && right - left > span && bottom - top > span;
        context.Log("work mode " + std::to_string(context.GetWorkSpace()->GetCurrentWorkMode()) + ": stone " +
                    std::to_string(count) + " pixels over " + std::to_string(right - left + 1) + " x " +
                    std::to_string(bottom - top + 1));
        if (!shown)
            return ++tries_ < 30 ? CONTINUE : FAIL;
        return context.SaveScreenshot() ? PASS : FAIL;
    }

private:
    int tries_ = 0;
};

}  // namespace

VT_CHECK("first-screen", FirstScreen);
