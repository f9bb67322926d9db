// The "Rendering" panel in a test host window under an X display: host
// events, what a paint shows, the mouse and what goes to the host.
#include "gemrender/diamond/UserDiamond.h"
#include "HostFaces.h"

#include "gemrender/RenderBody.h"
#include "rendering/shell/RenderingPanel.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/init.h>

#include <cmath>
#include <cstdlib>
#include <vector>

using namespace rendering;
using namespace region_fakes;

namespace {

// One wx application for the binary, when there is a display.
class WxEnvironment : public ::testing::Environment {
public:
    // Without a DISPLAY this leaves ready false, and the fixture then skips its tests instead of
    // failing them.
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            return;
        // These are static because wxEntryStart takes argc by reference and may keep argv, so both
        // have to outlive this call.
        static int argc = 1;
        static char name[] = "rendering_panel_tests";
        static char* argv[] = {name, nullptr};
        // The application object must be in place before wxEntryStart, which then uses it instead
        // of asking for one to be created. wxEntryCleanup deletes it, so nothing here does.
        wxApp::SetInstance(new wxApp());
        ready = wxEntryStart(argc, argv);
        if (ready)
            wxInitAllImageHandlers();
    }
    void TearDown() override
    {
        // The clean-up pairs with a successful start; after a failed or skipped one there is
        // nothing to undo.
        if (ready)
            wxEntryCleanup();
    }
    static inline bool ready = false;
};
// Registration has to happen before the tests run, so it is done by initialising this otherwise
// unused global. GoogleTest takes ownership of the environment and deletes it.
const auto* const gWx = ::testing::AddGlobalTestEnvironment(new WxEnvironment);

// The host scene view: records what the panel sends it.
class HostWindow : public wxFrame {
public:
    // One event as the handler saw it. When hasRecord is false the event carried no client data
    // and record stays zero-filled.
    struct Message {
        int kind;
        long extra;
        bool hasRecord;
        VitrelPanelMenuRecord record;
    };
    HostWindow() : wxFrame(nullptr, wxID_ANY, "host", wxPoint(0, 0), wxSize(240, 180))
    {
#ifdef __WXGTK__
        // Shown at once, not when a window manager tells the frame's
        // border: the tests run no event loop to wait for that, and the
        // panel's drag takes the mouse, which needs the window on screen.
        m_deferShow = false;
#endif
        Bind(wxEventTypeTag<wxCommandEvent>(kVitrelPanelMessageEvent), [this](wxCommandEvent& e) {
            Message m{e.GetInt(), e.GetExtraLong(), e.GetClientData() != nullptr, {}};
            // The record is copied while the event is being handled, so a test can read it later
            // without depending on the sender's storage.
            if (m.hasRecord)
                m.record = *static_cast<const VitrelPanelMenuRecord*>(e.GetClientData());
            messages.push_back(m);
        });
    }
    std::vector<Message> messages;
};

class PanelTest : public HostFacesTest {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from this SetUp, but GoogleTest still calls TearDown, which therefore
        // repeats the check before it touches the host.
        if (!WxEnvironment::ready)
            GTEST_SKIP() << "no X display";
        HostFacesTest::SetUp();
        host = new HostWindow();
        host->Show();
    }
    void TearDown() override
    {
        if (!WxEnvironment::ready)
            return;
        // The fixture's reference goes first, while the parent window still exists. Destroy on a
        // frame merely queues it for deletion, and since no event loop runs, ProcessIdle is what
        // deletes it. The host fakes are torn down last, after their users.
        if (panel)
            panel->Release();
        host->Destroy();
        wxTheApp->ProcessIdle();
        TearDownHost();
    }
    // Builds the panel under test and takes the reference that TearDown gives back. Call it once
    // per test, since a second call would overwrite the pointer that TearDown releases, and set up
    // the faked faces first if the panel should find them changed.
    CTessimorPanel& makePanel()
    {
        panel = new CTessimorPanel(doc, nullptr, host, &automation);
        panel->AddRef();
        return *panel;
    }
    // Draws through PaintTo into a 24-bit bitmap, so no paint event is needed. The bitmap starts
    // in an odd colour, neither black nor white, which makes any pixel the panel leaves unpainted
    // stand out.
    wxImage paint(CTessimorPanel& p)
    {
        const wxSize size = p.GetClientSize();
        wxBitmap bitmap(size.x, size.y, 24);
        {
            // The inner block ends the DC's life, which deselects the bitmap before it is
            // converted to an image.
            wxMemoryDC dc(bitmap);
            dc.SetBackground(wxBrush(wxColour(12, 34, 56)));
            dc.Clear();
            p.PaintTo(dc);
        }
        return bitmap.ConvertToImage();
    }
    // Packs a pixel with red in the low byte, so 0xDCFFE1 means red 225, green 255 and blue 220.
    static uint32_t at(const wxImage& image, int x, int y)
    {
        return image.GetRed(x, y) | image.GetGreen(x, y) << 8 | image.GetBlue(x, y) << 16;
    }
    // Passes a made-up event straight to the panel's handlers, which run before this returns. A
    // wheel value of 120 equals the delta and so counts as one notch.
    void mouse(CTessimorPanel& p, wxEventType type, int x, int y, int wheel = 0)
    {
        wxMouseEvent event(type);
        event.m_x = x;
        event.m_y = y;
        event.m_wheelRotation = wheel;
        event.m_wheelDelta = 120;
        event.SetEventObject(&p);
        p.GetEventHandler()->ProcessEvent(event);
    }

    HostWindow* host = nullptr;
    CTessimorPanel* panel = nullptr;
};

TEST_F(PanelTest, HostEvents)
{
    CTessimorPanel& p = makePanel();
    EXPECT_EQ(p.GetVersion(), 1);
    EXPECT_EQ(*p.GetGuid(), MakeGuid("{C4B5BC5F-D676-466A-94AC-3B4B87CCB180}"));
    EXPECT_EQ(p.GetWnd(), &p);
    EXPECT_EQ(p.GetParent(), host);
    EXPECT_EQ(doc->PanelView(), static_cast<CRenderingView*>(&p));
    unsigned one = 1, seven = 7, zero = 0;

    p.OnEvent(CTessimorPanel::kBusyOn, 0);
    EXPECT_TRUE(p.IsBusy());
    // The payload is a pointer to an unsigned passed as an integer. While busy the event is
    // dropped and the lighting stays 3; the same event after the busy state ends changes it to 1.
    p.OnEvent(1026, reinterpret_cast<intptr_t>(&one));
    EXPECT_EQ(doc->LightingNumber(), 3) << "busy: no lighting";
    int before = p.Invalidations();
    p.OnEvent(CTessimorPanel::kBusyOff, 0);
    EXPECT_EQ(p.Invalidations(), before + 1);
    EXPECT_FALSE(p.LastInvalidationErased());
    p.OnEvent(1026, reinterpret_cast<intptr_t>(&one));
    EXPECT_EQ(doc->LightingNumber(), 1);

    // Mode 2 is set first so that the rejected value 7 is visible: the mode stays 2, yet the event
    // still asks for an erasing repaint and marks the scene as changed.
    p.SetBackgroundMode(2);
    before = p.Invalidations();
    p.OnEvent(1028, reinterpret_cast<intptr_t>(&seven));
    EXPECT_EQ(p.BackgroundMode(), 2);
    EXPECT_EQ(p.Invalidations(), before + 1);
    EXPECT_TRUE(p.LastInvalidationErased());
    EXPECT_TRUE(p.ChangeFlags() & CRenderingView::kSceneChanged);
    // A null payload must be ignored by both events, without even a repaint.
    before = p.Invalidations();
    p.OnEvent(1027, 0);
    p.OnEvent(1028, 0);
    EXPECT_EQ(p.Invalidations(), before);
    // The payload picks the half-size: 0 gives 4 and 1 gives 5.
    p.OnEvent(1027, reinterpret_cast<intptr_t>(&zero));
    EXPECT_DOUBLE_EQ(p.HalfSize(), 4.0);
    p.OnEvent(1027, reinterpret_cast<intptr_t>(&one));
    EXPECT_DOUBLE_EQ(p.HalfSize(), 5.0);
    p.OnEvent(2, 0);
    EXPECT_EQ(p.BackgroundMode(), 0);

    // A notch forward multiplies the half-size by 1.25, from 5 to 6.25, and a notch back by 0.8,
    // which returns it to 5. A rotation of zero changes nothing.
    mouse(p, wxEVT_MOUSEWHEEL, 5, 5, 120);
    EXPECT_DOUBLE_EQ(p.HalfSize(), 6.25);
    mouse(p, wxEVT_MOUSEWHEEL, 5, 5, -120);
    EXPECT_DOUBLE_EQ(p.HalfSize(), 5.0);
    mouse(p, wxEVT_MOUSEWHEEL, 5, 5, 0);
    EXPECT_DOUBLE_EQ(p.HalfSize(), 5.0);
}

TEST_F(PanelTest, BusyAndNoDiamondScreens)
{
    CTessimorPanel& p = makePanel();
    p.SetSize(200, 100);
    p.OnEvent(CTessimorPanel::kBusyOn, 0);
    wxImage busy = paint(p);
    EXPECT_EQ(at(busy, 2, 2), 0u) << "black fill";
    EXPECT_EQ(at(busy, 50, 40), 0x818181u) << "the box's edge";
    EXPECT_EQ(at(busy, 53, 42), 0xDCFFE1u) << "inside the box";

    p.OnEvent(CTessimorPanel::kBusyOff, 0);
    wxImage none = paint(p);
    int white = 0, other = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            // Grey pixels, such as smoothed letter edges, are accepted in columns 10 to 190 and
            // rows 38 to 62, around the centre (100, 50). Any such pixel outside that band adds to
            // other.
            const uint32_t c = at(none, x, y);
            white += c == 0xFFFFFF;
            other += c != 0 && c != 0xFFFFFF && (std::abs(x - 100) > 90 || std::abs(y - 50) > 12);
        }
    EXPECT_GT(white, 20) << "the text in white";
    EXPECT_EQ(other, 0) << "on black, the text centred";
    EXPECT_FALSE(p.IsReady());
}

TEST_F(PanelTest, MissingHostFacesAreReportedAndThePanelStaysUsable)
{
    // The faces are removed before the panel is built. Building it must stay silent; host event 0
    // is what brings out the reports.
    automation.photos = nullptr;
    automation.inclusions = nullptr;
    automation.solutions = nullptr;
    CTessimorPanel& p = makePanel();
    EXPECT_TRUE(messages.empty());
    p.OnEvent(0, 0);
    // The view's three, then the region manager's own.
    ASSERT_GE(messages.size(), 3u);
    messages.resize(3);
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "HDR Generic Rendering View:\nQueryInterface for IVitrelSolutionAutomation failed",
                            "HDR Generic Rendering View:\nQueryInterface for IVitrelPhotoCollection failed",
                            "HDR Generic Rendering View:\nQueryInterface for IVitrelInclusionAutomation failed"}));
    // After the failed connection, another event and a paint must still be handled, with the panel
    // merely staying not ready.
    p.OnEvent(5, 0);
    paint(p);
    EXPECT_FALSE(p.IsReady());
    p.OnEvent(1, 0);
}

TEST_F(PanelTest, TheActiveDiamondIsDrawnAsWideAsTheClientRoundedUpToFour)
{
    solutions.active = &diamond;
    CTessimorPanel& p = makePanel();
    // The width 101 goes up to the next multiple of four, 104, while the height 70 is kept. No
    // host event is sent: creating and painting the panel is enough to load the active diamond.
    p.SetClientSize(101, 70);
    paint(p);
    ASSERT_TRUE(p.IsReady());
    EXPECT_EQ(p.LastPicture().width, 104);
    EXPECT_EQ(p.LastPicture().height, 70);
    EXPECT_EQ(p.ChangeFlags(), 0u) << "cleared after the paint";
    EXPECT_EQ(p.PlacementSource(), CGenericHDRRenderingView::kSourceHostDiamond);
}

TEST_F(PanelTest, AShownPanelFramesItsStoneAndKeepsTheUsersZoom)
{
    solutions.active = &diamond;
    CTessimorPanel& p = makePanel();
    p.SetClientSize(64, 64);
    paint(p);
    ASSERT_TRUE(p.IsReady());
    // The default half-size suits a stone of a new diamond's diameter.
    const double diameter = doc->Diamond().size;
    ASSERT_GT(diameter, 0);
    // The half-size grows in proportion to the stone: one twice as wide as a default DIAMOND gets
    // twice the default half-size and so fills the same share of the picture.
    const double framed = CGenericHDRRenderingView::kDefaultHalfSize * diameter / gemrender::DIAMOND().size;
    EXPECT_DOUBLE_EQ(p.HalfSize(), framed);
    // A zoom of the user stays through a reload of the stone.
    mouse(p, wxEVT_MOUSEWHEEL, 10, 10, -120);
    EXPECT_DOUBLE_EQ(p.HalfSize(), framed * 0.8);
    const unsigned none = 0;
    p.OnEvent(257, reinterpret_cast<intptr_t>(&none));
    paint(p);
    EXPECT_DOUBLE_EQ(p.HalfSize(), framed * 0.8);
    // Shown again, it frames the stone again.
    p.OnEvent(2, 0);
    p.OnEvent(257, reinterpret_cast<intptr_t>(&none));
    paint(p);
    EXPECT_DOUBLE_EQ(p.HalfSize(), framed);
}

TEST_F(PanelTest, DragTurnsTheStoneAndTheHostsDiamond)
{
    solutions.active = &diamond;
    CTessimorPanel& p = makePanel();
    p.SetClientSize(64, 64);
    paint(p);
    ASSERT_TRUE(p.IsReady());
    const SPIN before = doc->renderBody->placement.spin;
    // Dropping earlier messages lets the indices below count from the first click.
    host->messages.clear();

    mouse(p, wxEVT_LEFT_DOWN, 10, 20);
    ASSERT_EQ(host->messages.size(), 1u);
    EXPECT_EQ(host->messages[0].kind, kPanelClicked);
    EXPECT_TRUE(p.IsDragging());
    mouse(p, wxEVT_MOTION, 138, 20);
    // Two rotations are compared by where they send one vector with three different components.
    // The drag of 128 pixels to the right, from 10 to 138, equals 1 radian about the y axis,
    // applied after the rotation the stone already had.
    const DEVORU probe(0.2, 0.5, 0.8);
    const DEVORU expected = SPIN(DEVORU(0, 1, 0), 1.0)(before(probe));
    const DEVORU got = doc->renderBody->placement.spin(probe);
    EXPECT_NEAR(got.x, expected.x, 1e-12);
    EXPECT_NEAR(got.y, expected.y, 1e-12);
    EXPECT_NEAR(got.z, expected.z, 1e-12);
    EXPECT_EQ(diamond.placementsSet, 1) << "the switch is on: the host's diamond turns too";
    paint(p);
    EXPECT_EQ(p.LastPicture().width, 64) << "the quick picture";
    mouse(p, wxEVT_LEFT_UP, 138, 20);
    EXPECT_FALSE(p.IsDragging());
    EXPECT_TRUE(p.ChangeFlags() & CRenderingView::kSceneChanged);

    mouse(p, wxEVT_RIGHT_DOWN, 1, 1);
    wxContextMenuEvent menu(wxEVT_CONTEXT_MENU, p.GetId(), wxPoint(300, 200));
    p.GetEventHandler()->ProcessEvent(menu);
    p.NotifyCreated();
    // The four are the left click, the right click, the menu request and the creation notice; the
    // motion and the button release add none.
    ASSERT_EQ(host->messages.size(), 4u);
    EXPECT_EQ(host->messages[1].kind, kPanelClicked);
    EXPECT_EQ(host->messages[2].kind, kPanelContextMenu);
    ASSERT_TRUE(host->messages[2].hasRecord);
    const VitrelPanelMenuRecord& r = host->messages[2].record;
    EXPECT_EQ(r.kind, 1);
    // The menu event's position arrives unchanged, although (300, 200) lies outside the 64 by 64
    // client area.
    EXPECT_EQ(r.x, 300);
    EXPECT_EQ(r.y, 200);
    EXPECT_EQ(r.gpuRenderer, 0);
    EXPECT_EQ(r.reserved, 0);
    EXPECT_EQ(host->messages[3].kind, kPanelCreated);
    EXPECT_EQ(host->messages[3].extra, 0);
    EXPECT_TRUE(p.GetCursor().IsOk());
}

}  // namespace
