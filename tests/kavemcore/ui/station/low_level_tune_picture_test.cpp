// The pictures of the tune panel on sysdeck's screen in memory: its tab
// bar with " Main" current, and "Tune" in its disabled face while a run
// goes on.

#include "StationDesktopTest.h"

#include "ui/station/LowLevelTune.h"
#include "ui/station/LowLevelTunePanel.h"
#include "ui/toolkit/TabBar.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace low_level_tune_picture_test {
namespace {

class LowLevelTunePicture : public station_test::StationDesktopTest {
protected:
    void closePanels() override
    {
        for (LOW_LEVEL_TUNE_PANEL* p : desktop_test::OpenPanels<LOW_LEVEL_TUNE_PANEL>())
            PANEL::destroy(p);
    }
    // The screen pixels of a box of the panel's window, after the loop
    // has drawn what is pending.
    std::vector<int> pixels(const PANEL* p, int left, int top, int right, int bottom)
    {
        RunUntilIdle();
        const DesktopWindow* w = p->getWindow();
        std::vector<int> seen;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                seen.push_back(Pixel(w->left + x, w->top + y));
        return seen;
    }
};

TEST_F(LowLevelTunePicture, TheTabBarShowsMainCurrentAndTuneItsDisabledFaceDuringARun)
{
    LOW_LEVEL_TUNE_PANEL* p = OpenTunePanel();
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->getTabBar(), nullptr);
    EXPECT_EQ(p->getTabBar()->box, (Gr_box{8, 228, 8 + 239, 228 + 19}));
    ASSERT_NE(p->getTabBar()->getCurrent(), nullptr);
    EXPECT_EQ(p->getTabBar()->getCurrent()->name, " Main");
    const std::vector<int> main = pixels(p, 8, 228, 247, 247);
    EXPECT_GE(std::set<int>(main.begin(), main.end()).size(), 3u) << "no tabs drawn";
    // " Other" current draws the bar otherwise; " Main" again as before.
    p->getTabBar()->selectIndex(2);
    p->getTabBar()->redrawAll();
    EXPECT_EQ(p->getTabBar()->getCurrent()->name, " Other");
    EXPECT_NE(pixels(p, 8, 228, 247, 247), main);
    p->getTabBar()->selectIndex(1);
    p->getTabBar()->redrawAll();
    EXPECT_EQ(pixels(p, 8, 228, 247, 247), main);

    const std::vector<int> enabled = pixels(p, 8, 206, 71, 225);
    EXPECT_GE(std::set<int>(enabled.begin(), enabled.end()).size(), 3u) << "no button drawn";
    auto* process = new LOW_LEVEL_TUNE_PROCESS(p, nullptr);
    const std::vector<int> running = pixels(p, 8, 206, 71, 225);
    EXPECT_NE(running, enabled);
    auto* run = static_cast<WIDGET*>(p->findControl("processRun"));
    EXPECT_FALSE(run->isEnabled());
    delete process;  // the finish enables it again
    EXPECT_EQ(pixels(p, 8, 206, 71, 225), enabled);
}

}  // namespace
}  // namespace low_level_tune_picture_test
