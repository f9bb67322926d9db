// Work mode 5 (the tree shown), the sample's diamond made current and
// scene 1's diamonds in render mode 6:
// the scene shows the clarity report (the screenshot, taken once the
// screen shows the report's orange text), mostly RGB(40, 40, 40), orange
// (255, 85, 0) text only in rows 10-50 (the name and the assumed clarity)
// and grey (200, 200, 200) text only in rows 50-70 (the inclusion's line).
// Then the diamonds as edges: the inclusion drawn (defects mode 2) changes
// at least 50 pixels inside the stone against defects mode 0.
#include "tools/viewerrun/ViewerRun.h"

#include "viewer/shell/MainFrame.h"

#include <algorithm>

namespace {

using namespace viewerrun;

class ClarityReport : public Check {
public:
    Result Step(Context& context) override
    {
        SceneView* scene = context.GetScene(0);
        switch (step_) {
        case 0:
            if (scene && context.GetDiamond()) {
                context.PostCommand(WORK_MODE_5);
                step_ = 1;
            }
            return CONTINUE;
        case 1:
            if (context.MakeDiamondCurrent()) {
                scene->SetViewParameter(1, 6);
                step_ = 2;
            }
            return CONTINUE;
        case 2: {
            const Picture page = context.SettledScene(scene);
            if (page.Empty())
                return CONTINUE;
            long background = 0, orange = 0, grey = 0, misplaced = 0;
            for (int y = 0; y < page.height; ++y)
                for (int x = 0; x < page.width; ++x) {
                    if (page.Is(x, y, 40, 40, 40)) {
                        ++background;
                    } else if (page.Is(x, y, 255, 85, 0)) {
                        ++orange;
                        misplaced += y < 10 || y >= 50;
                    } else if (page.Is(x, y, 200, 200, 200)) {
                        ++grey;
                        misplaced += y < 50 || y >= 70;
                    }
                }
            const long all = long(page.width) * page.height;
            context.Log("report: " + std::to_string(background * 100 / all) + " % background, " +
                        std::to_string(orange) + " orange, " + std::to_string(grey) + " grey, " +
                        std::to_string(misplaced) + " misplaced");
            if (background * 2 <= all || orange == 0 || grey == 0 || misplaced != 0)
                return FAIL;
            // The screenshot shows the report, as the screen shows it.
            const wxRect area = context.SceneRect(scene);
            const Picture window = context.GrabWindow(context.GetMainFrame());
            const Picture shown = window.Crop(area.x, area.y, area.width, area.height);
            if (shown.Count([](const uint8_t* p) { return p[0] == 255 && p[1] == 85 && p[2] == 0; }) == 0) {
                context.Log("the screen does not show the report yet");
                return CONTINUE;
            }
            if (!context.SaveScreenshot())
                return FAIL;
            scene->SetViewParameter(1, 1);
            scene->SetViewParameter(3, 0);
            step_ = 3;
            return CONTINUE;
        }
        case 3:
            without_ = context.SettledScene(scene);
            if (without_.Empty())
                return CONTINUE;
            scene->SetViewParameter(3, 2);
            step_ = 4;
            return CONTINUE;
        case 4: {
            const Picture with = context.SettledScene(scene);
            if (with.Empty())
                return CONTINUE;
            if (with.width != without_.width || with.height != without_.height)
                return FAIL;
            // The stone: the box of what differs from the background in
            // the edges-only picture.
            const uint8_t* back = without_.At(0, 0);
            int left = with.width, right = -1, top = with.height, bottom = -1;
            for (int y = 0; y < with.height; ++y)
                for (int x = 0; x < with.width; ++x)
                    if (!without_.Is(x, y, back[0], back[1], back[2])) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
            long differing = 0;
            for (int y = top; y <= bottom; ++y)
                for (int x = left; x <= right; ++x) {
                    const uint8_t* p = with.At(x, y);
                    differing += !without_.Is(x, y, p[0], p[1], p[2]);
                }
            context.Log("defects mode 2 changes " + std::to_string(differing) + " pixels inside the stone");
            return differing >= 50 ? PASS : FAIL;
        }
        default:
            return FAIL;
        }
    }

private:
    int step_ = 0;
    Picture without_;
};

}  // namespace

VT_CHECK("clarity-report", ClarityReport);
