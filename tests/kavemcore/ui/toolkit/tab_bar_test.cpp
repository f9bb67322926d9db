// The tab bar: tabs added without drawing, the arrows shown when the tabs
// do not fit, picking tabs with the mouse, removing them, scrolling, and
// what the bar draws on the memory screen.

#include "DesktopTestSupport.h"

#include "mainlib/EngineFonts.h"
#include "ui/toolkit/TabBar.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tab_bar_test {

using desktop_test::DesktopTest;
using desktop_test::kLeftPress;
using desktop_test::kNoButton;
using desktop_test::Mouse;

std::vector<std::string> gTold;

void Tell(void* name)
{
    gTold.push_back(static_cast<const char*>(name));
}

class TabBars : public DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        CreateEngineFonts();
        gTold.clear();
        window_ = make(100, 100, 499, 299, "w");
        RepaintDesktop();
        PaintWholeDesktop();
    }
    // A bar at (10, 30) of the window, i.e. (110, 130) on the screen.
    std::unique_ptr<TAB_BAR> bar(int width, int tabs)
    {
        auto b = std::make_unique<TAB_BAR>(window_, 10, 30, width, 20);
        for (int i = 0; i < tabs; ++i)
            b->addTab(kNames[i % 3], Tell, const_cast<char*>(kNames[i % 3]));
        return b;
    }
    static constexpr const char* kNames[3] = {"One", "Two", "Three"};
    DesktopWindow* window_ = nullptr;
};

TEST_F(TabBars, AddingTabsDrawsNothingUntilTheCallerRedraws)
{
    FillScreen(7);
    auto b = bar(300, 3);
    EXPECT_EQ(b->currentIndex(), 1);
    EXPECT_EQ(Pixel(115, 135), 7);
    b->layout(true);
    b->redrawAll();
    EXPECT_NE(Pixel(115, 135), 7);
}

TEST_F(TabBars, TabsThatDoNotFitShowTheArrowsUntilEnoughAreRemoved)
{
    auto b = bar(200, 20);
    b->layout(true);
    ASSERT_TRUE(b->arrowsVisible());
    EXPECT_EQ(b->box.left, 10);
    EXPECT_EQ(b->box.right - b->box.left + 1, 200 - 2 * 20);
    EXPECT_EQ(b->leftButton->box.left, 10 + 200 - 40);
    EXPECT_EQ(b->rightButton->box.left, 10 + 200 - 20);

    // Scrolled away, the origin comes back once the tabs fit.
    b->scrollBy(-50);
    EXPECT_EQ(b->originX, -47);
    while (b->arrowsVisible() && b->removeCurrent()) {
    }
    EXPECT_FALSE(b->arrowsVisible());
    EXPECT_EQ(b->originX, 3);
    EXPECT_EQ(b->box.right - b->box.left + 1, 200);
    EXPECT_GT(b->count(), 1);
}

TEST_F(TabBars, ScrollingStopsAtBothEnds)
{
    auto b = bar(200, 20);
    b->layout(true);
    b->scrollBy(5);
    EXPECT_EQ(b->originX, 3);
    b->scrollBy(-1000);
    EXPECT_EQ(b->originX, -199);
    // Each repeat of the left arrow scrolls one pixel further.
    b->scrollBy(100);
    b->scrollBy(-20);
    ASSERT_EQ(b->originX, -119);
    b->leftButton->simulate(3);  // 1 + 2 + 3
    EXPECT_EQ(b->originX, -113);
    // The release starts the count again.
    b->rightButton->simulate(2);  // -1 - 2
    EXPECT_EQ(b->originX, -116);
}

TEST_F(TabBars, APressInsideATabSelectsItButNotOnItsBorder)
{
    auto b = bar(300, 3);
    b->layout(true);
    TAB_NODE* second = b->tabs->next;
    const Gr_box t = second->box;
    // Right of where the first tab overlaps it.
    const int x = 10 + t.right - 3;
    auto press = [&](int px, int py) {
        WINDOW_MOUSE_EVENT e = Mouse(px, py, kLeftPress);
        b->onMouse(&e);
    };
    press(x, 30 + t.top);  // the border row
    EXPECT_EQ(b->getCurrent(), b->tabs);
    WINDOW_MOUSE_EVENT still = Mouse(x, 30 + t.top + 5, kNoButton);
    b->onMouse(&still);
    EXPECT_EQ(b->getCurrent(), b->tabs);
    press(x, 30 + t.top + 5);
    EXPECT_EQ(b->getCurrent(), second);
    EXPECT_EQ(gTold, (std::vector<std::string>{"Two"}));
    press(x, 30 + t.top + 5);  // the current tab: nothing
    EXPECT_EQ(gTold.size(), 1u);
}

TEST_F(TabBars, DisabledTabsAreNotSelectedAndTheLastRemovalTellsNoOne)
{
    auto b = bar(300, 3);
    b->tabs->next->flags |= TAB_DISABLED;
    b->selectIndex(2);
    EXPECT_EQ(b->currentIndex(), 1);
    b->selectIndex(3);
    EXPECT_EQ(b->currentIndex(), 3);
    // The last tab removed: the one before becomes current and is told.
    EXPECT_TRUE(b->removeCurrent());
    EXPECT_EQ(b->currentIndex(), 2);
    EXPECT_EQ(gTold, (std::vector<std::string>{"Two"}));
    EXPECT_TRUE(b->removeCurrent());
    EXPECT_FALSE(b->removeCurrent());
    EXPECT_EQ(b->currentIndex(), 0);
    EXPECT_EQ(gTold.size(), 2u);
}

TEST_F(TabBars, TheCurrentTabIsLighterThanTheOthersOnTheBarBackground)
{
    auto b = bar(300, 3);
    b->selectIndex(2);
    b->layout(true);
    b->redrawAll();
    const int sx = 110;
    const int sy = 130;
    const Gr_box first = b->tabs->box;
    const Gr_box second = b->tabs->next->box;
    const Gr_box third = b->tabs->next->next->box;
    const int row = sy + first.bottom - 2;
    // Faces on a row near the tabs' foot, clear of the texts.
    EXPECT_EQ(Pixel(sx + first.left + 6, row), 184);
    EXPECT_EQ(Pixel(sx + second.left + 8, row), 186);
    EXPECT_EQ(Pixel(sx + third.right - 8, row), 184);
    // The other tabs' outline.
    EXPECT_EQ(Pixel(sx + third.right - 6, sy + third.bottom), 178);
    // Right of the last tab: the bar's background.
    EXPECT_EQ(Pixel(sx + third.right + 20, sy + 10), 180);
}

}  // namespace tab_bar_test
