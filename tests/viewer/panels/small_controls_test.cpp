// The small controls: the flat button's form and face, the link's click,
// the underlined static and the plotter's drawing. Needs a display.

#include "DialogTestSupport.h"

#include "viewer/shell/controls/SmallControls.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <string>

namespace {

// Gives each test one frame that owns the controls made in it, so destroying the frame also
// destroys them. The frame stays null when there is no display.
class SmallControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!DialogAppRunning())
            GTEST_SKIP() << "no display";
        frame_ = new wxFrame(nullptr, wxID_ANY, "controls");
    }
    void TearDown() override
    {
        // The opener belongs to the class, not to one link, and a test's opener refers to that
        // test's locals; left in place it would be called after they are gone.
        CStaticLink::SetOpener(nullptr);
        if (frame_)
            DestroyAndWait(frame_);
    }
    wxFrame* frame_ = nullptr;
};

// Reads back one drawn pixel. The bitmap has to be out of its memory DC first, and the point has
// to lie inside it.
wxColour PixelOf(const wxBitmap& bitmap, int x, int y)
{
    const wxImage image = bitmap.ConvertToImage();
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

TEST_F(SmallControlsTest, ButtonKeepsWideFormsAndSquaresTheOthers)
{
    // A button wider than high keeps its size; one higher than wide is cut to a square of its
    // shorter side, so 20 by 40 becomes 20 by 20.
    auto* wide = new CVtiButton(frame_, wxID_ANY, "Wide", wxPoint(0, 0), wxSize(40, 20));
    EXPECT_TRUE(wide->IsWide());
    EXPECT_EQ(wide->GetSize(), wxSize(40, 20));
    auto* tall = new CVtiButton(frame_, wxID_ANY, "Tall", wxPoint(0, 30), wxSize(20, 40));
    EXPECT_FALSE(tall->IsWide());
    EXPECT_EQ(tall->GetSize(), wxSize(20, 20));
    EXPECT_EQ(tall->GetRoundBounds(), wxRect(0, 0, 20, 20));
    EXPECT_EQ(wide->GetFillColour(), wxColour(255, 202, 64));
}

TEST_F(SmallControlsTest, ButtonFaceFollowsItsState)
{
    auto* button = new CVtiButton(frame_, wxID_ANY, wxString(), wxPoint(0, 0), wxSize(60, 30));
    // Draws the button in its present state on a new bitmap of the button's size, and takes the
    // bitmap out of the DC so that its pixels can be read.
    auto draw = [&] {
        wxBitmap bitmap(60, 30, 24);
        wxMemoryDC dc(bitmap);
        button->DrawButton(dc);
        dc.SelectObject(wxNullBitmap);
        return bitmap;
    };
    wxBitmap plain = draw();
    EXPECT_EQ(PixelOf(plain, 30, 5), wxColour(255, 255, 255));
    const wxColour low = PixelOf(plain, 30, 27);
    // The plain face is white near the top and darkens towards the bottom; a range is checked, not
    // one exact shade.
    EXPECT_LT(low.Red(), 240);
    EXPECT_GE(low.Red(), 224);
    button->SetChecked(true);
    EXPECT_EQ(PixelOf(draw(), 30, 5), wxColour(255, 202, 64));
    // Unchecked first, so that the colour found next comes from the highlight alone.
    button->SetChecked(false);
    button->SetHighlighted(true);
    EXPECT_EQ(PixelOf(draw(), 30, 20), wxColour(255, 202, 64));
    button->SetForm(1);
    EXPECT_EQ(PixelOf(draw(), 5, 5), wxColour(160, 160, 160));
}

// Replaces the audible beep by a counter, so a failed opening can be checked silently.
class CountingLink : public CStaticLink {
public:
    using CStaticLink::CStaticLink;
    int beeps = 0;

protected:
    void Beep() override { ++beeps; }
};

TEST_F(SmallControlsTest, LinkThatCannotOpenBeepsAndStaysUnvisited)
{
    std::string opened;
    // The opener's result follows the ShellExecute convention, where values above 32 mean success:
    // 2 is a failure here and 33 a success.
    int answer = 2;
    // Captured by reference, so changing answer later changes what the same opener returns.
    CStaticLink::SetOpener([&](const std::string& target) {
        opened = target;
        return answer;
    });
    auto* link = new CountingLink(frame_, wxID_ANY, "https://example.invalid/page");
    EXPECT_EQ(link->GetForegroundColour(), CStaticLink::NOT_VISITED);
    EXPECT_TRUE(link->GetFont().GetUnderlined());
    link->Open();
    EXPECT_EQ(opened, "https://example.invalid/page");
    EXPECT_EQ(link->beeps, 1);
    EXPECT_FALSE(link->IsVisited());
    EXPECT_EQ(link->GetForegroundColour(), CStaticLink::NOT_VISITED);

    answer = 33;
    link->SetTarget("/tmp/target.pdf");
    // Releasing the left button is what opens the link. The beep count stays at 1 after it, so a
    // success is silent.
    wxMouseEvent click(wxEVT_LEFT_UP);
    link->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(opened, "/tmp/target.pdf");
    EXPECT_EQ(link->beeps, 1);
    EXPECT_TRUE(link->IsVisited());
    EXPECT_EQ(link->GetForegroundColour(), CStaticLink::VISITED);
}

TEST_F(SmallControlsTest, HyperLinkIsUnderlinedBlue)
{
    auto* link = new CHyperLink(frame_, wxID_ANY, "link");
    EXPECT_TRUE(link->GetFont().GetUnderlined());
    EXPECT_EQ(link->GetForegroundColour(), wxColour(0, 0, 255));
}

TEST_F(SmallControlsTest, PlotterDrawsInTheCodesColour)
{
    wxBitmap bitmap(20, 20, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    // Colour and width differ from anything the plotter uses here, so a pen that was not put back
    // would show.
    const wxPen before(wxColour(10, 20, 30), 3);
    dc.SetPen(before);
    CDCGrapher grapher(dc, wxColour(0, 255, 0));
    EXPECT_EQ(grapher.GetColour(), wxColour(0, 255, 0));
    grapher.SetColor(473, 0);
    grapher.Line(0, 5, 19, 5);
    grapher.SetColor(5, 0);
    grapher.Point(3, 12);
    // The grapher is still alive at this point, so the pen is put back by the drawing calls
    // themselves and not by a destructor.
    EXPECT_EQ(dc.GetPen().GetColour(), before.GetColour());
    EXPECT_EQ(dc.GetPen().GetWidth(), 3);
    // Deselected before the pixels are read. The last of them lies off both the line and the point
    // and must still be the white background.
    dc.SelectObject(wxNullBitmap);
    EXPECT_EQ(PixelOf(bitmap, 10, 5), wxColour(0, 0, 255));
    EXPECT_EQ(PixelOf(bitmap, 3, 12), wxColour(0, 95, 191));
    EXPECT_EQ(PixelOf(bitmap, 10, 15), wxColour(255, 255, 255));
}

}  // namespace
