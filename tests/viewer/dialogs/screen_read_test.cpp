// Reading the screen: each read shows what the display shows at that
// moment (a window repainted since the last read included), and parts
// outside the screen come back black. Needs a display.

#include "DialogTestSupport.h"

#include "viewer/shell/ScreenGrab.h"
#include "viewer/shell/VitrelApp.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>

namespace screen_read_test {

// True when every pixel of the image is the colour.
bool AllOf(const wxImage& image, const wxColour& colour)
{
    if (!image.IsOk())
        return false;
    const unsigned char* p = image.GetData();
    for (long i = 0, n = long(image.GetWidth()) * image.GetHeight(); i < n; ++i, p += 3)
        if (p[0] != colour.Red() || p[1] != colour.Green() || p[2] != colour.Blue())
            return false;
    return true;
}

class ScreenReadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!DialogAppRunning())
            GTEST_SKIP() << "no display";
        frame_ = new wxFrame(nullptr, wxID_ANY, "screen", wxPoint(40, 40), wxSize(200, 150));
        panel_ = new wxPanel(frame_);
    }
    void TearDown() override
    {
        if (frame_)
            DestroyAndWait(frame_);
    }
    // Paints the panel in a colour and waits until a read of its area
    // shows it.
    bool ShowsAfterPainting(const wxColour& colour)
    {
        panel_->SetBackgroundColour(colour);
        panel_->Refresh();
        return RunUntil([&] { return AllOf(CVitrelApp::GrabFromScreen(panel_), colour); }, 5000);
    }
    wxFrame* frame_ = nullptr;
    wxPanel* panel_ = nullptr;
};

TEST_F(ScreenReadTest, EachReadShowsTheWindowAsRepaintedSince)
{
    frame_->Show();
    ASSERT_TRUE(ShowsAfterPainting(wxColour(200, 30, 30)));
    // Repainted in other colours: a read that answers from an earlier
    // copy of the screen keeps the first colour.
    EXPECT_TRUE(ShowsAfterPainting(wxColour(30, 30, 200)));
    EXPECT_TRUE(ShowsAfterPainting(wxColour(30, 160, 30)));
}

TEST_F(ScreenReadTest, WindowNotOnScreenGivesNoPicture)
{
    EXPECT_FALSE(CVitrelApp::GrabFromScreen(panel_).IsOk());
    EXPECT_FALSE(CVitrelApp::GrabFromScreen(nullptr).IsOk());
}

TEST_F(ScreenReadTest, PartsOutsideTheScreenAreBlack)
{
    frame_->Show();
    ASSERT_TRUE(ShowsAfterPainting(wxColour(200, 30, 30)));
    const wxPoint at = panel_->ClientToScreen(wxPoint(0, 0));
    // From 8 pixels left of and above the screen's corner.
    const wxImage corner = ReadScreen(wxRect(-8, -8, 16, 16));
    ASSERT_TRUE(corner.IsOk());
    ASSERT_EQ(corner.GetSize(), wxSize(16, 16));
    EXPECT_TRUE(AllOf(corner.GetSubImage(wxRect(0, 0, 16, 8)), *wxBLACK));
    EXPECT_TRUE(AllOf(corner.GetSubImage(wxRect(0, 0, 8, 16)), *wxBLACK));
    // The panel's own pixels read as painted.
    EXPECT_TRUE(AllOf(ReadScreen(wxRect(at, wxSize(10, 10))), wxColour(200, 30, 30)));
    EXPECT_FALSE(ReadScreen(wxRect(at, wxSize(0, 10))).IsOk());
}

}  // namespace screen_read_test
