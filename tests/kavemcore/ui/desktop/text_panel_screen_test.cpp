// The text panel on the memory screen: a hex dump drawn in the engine's
// desktop fonts, and a path that cannot be opened.

#include "FigurePanelsSupport.h"
#include "TempFolder.h"

#include "ui/desktop/TextPanel.h"

#include <algorithm>

namespace text_panel_screen_test {

using figure_panels::PanelTest;

class TextPanelScreen : public PanelTest {
protected:
    std::vector<SPECIAL_PANEL*> textPanels()
    {
        std::vector<SPECIAL_PANEL*> out;
        for (OBJECT* p : panels())
            if (auto* t = dynamic_cast<SPECIAL_PANEL*>(p))
                out.push_back(t);
        return out;
    }
    vt_test::TempFolder folder_;
};

TEST_F(TextPanelScreen, AHexDumpOfTwentyBytesDrawsTwoLinesTheSecondShorter)
{
    std::string bytes;
    for (char c = 0x41; c <= 0x54; ++c)
        bytes += c;
    const std::string path = folder_.write("twenty.bin", bytes);
    ASSERT_EQ(1, ShowFileInPanel(path.c_str(), TEXT_KIND_HEX));
    std::vector<SPECIAL_PANEL*> shown = textPanels();
    ASSERT_EQ(1u, shown.size());
    const DesktopWindow* w = shown[0]->getWindow();
    EXPECT_EQ(256, w->left);
    EXPECT_EQ(256, w->top);
    EXPECT_EQ(512, w->right - w->left + 1);
    EXPECT_EQ(512, w->bottom - w->top + 1);
    PaintWholeDesktop();

    // The view's host, sized to the area the scroll bars leave: glyph
    // pixels in 176 on 188 inside its one-pixel rim.
    const Gr_box& host = shown[0]->control->box;
    const int x0 = w->left + host.left + 1, y0 = w->top + host.top + 1;
    const int width = host.right - host.left - 1, height = host.bottom - host.top - 1;
    std::vector<int> rowEnds;  // per band of glyph rows, the rightmost glyph pixel
    bool inBand = false;
    int others = 0;
    for (int y = 0; y < height; ++y) {
        int right = -1;
        for (int x = 0; x < width; ++x) {
            const int v = Pixel(x0 + x, y0 + y);
            if (v == TEXT_COLOUR)
                right = x;
            else if (v != TEXT_VIEW_BACKGROUND)
                ++others;
        }
        if (right >= 0 && !inBand)
            rowEnds.push_back(right);
        else if (right >= 0)
            rowEnds.back() = std::max(rowEnds.back(), right);
        inBand = right >= 0;
    }
    EXPECT_EQ(0, others);
    ASSERT_EQ(2u, rowEnds.size());
    EXPECT_LT(rowEnds[1], rowEnds[0]);
}

TEST_F(TextPanelScreen, AnUnopenablePathOpensNoPanel)
{
    const std::string missing = folder_.path() + "/missing.txt";
    for (int kind : {TEXT_KIND_PLAIN, TEXT_KIND_MARKUP, TEXT_KIND_HEX})
        EXPECT_EQ(0, ShowFileInPanel(missing.c_str(), kind));
    EXPECT_TRUE(textPanels().empty());
}

}  // namespace text_panel_screen_test
