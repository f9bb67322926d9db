// The holder plane indicator on a scene of the test's own: its picture in
// memory (the plain outlines without a usable icon, an icon's halves and
// colour keys), the height and difference read-outs, the grips and the
// drags that store the holder plane.

#include "Photo/HolderPlaneOverlay.h"
#include "Photo/ScenePanels.h"
#include "Device/StationState.h"
#include "document/PropertySet.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/Desktop.h"
#include "mainlib/EngineFonts.h"
#include "mainlib/Events.h"
#include "mainlib/GrayImage.h"
#include "mainlib/ScreenBitmap.h"
#include "mainlib/StationSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace holder_plane_overlay_test {
namespace {

constexpr int kWidth = 256, kHeight = 128;
// The view: identity placement, one pixel per model unit, the model
// origin at (128, 64); the scene's box is the whole picture.
constexpr double kCentreX = 128, kCentreY = 64;
// 255 - 68 = 187. The read-outs end at this column and the line ends to the left of them.
constexpr int kU = kWidth - 1 - 68;  // the icon's left edge

// Answers what the overlay asks of its scene and records what the overlay sets there, so a test
// can read the effects as plain counters. Other ids go on to SCENE_PANEL.
class TestScene : public SCENE_PANEL {
public:
    int getValue(int id, int type, void* buffer) override
    {
        if (id == 61) {
            // A return of 1 means there is no value, 0 that the buffer was filled. Turning
            // boxShown off is how a test takes the scene's box away.
            if (!boxShown || type != PROPERTY_POINTER)
                return 1;
            *static_cast<Gr_box**>(buffer) = &box;
            return 0;
        }
        return SCENE_PANEL::getValue(id, type, buffer);
    }
    int setValue(int id, int type, void* buffer) override
    {
        switch (id) {
        case 19:
            ++claims;
            return 0;
        case 56:
            ++stops;
            return 0;
        case SCENE_VALUE_MENU_OPEN:
            return ConvertPropertyValue(&menuOpen, PROPERTY_INT, buffer, type);
        case SCENE_VALUE_CURSOR:
            cursor = *static_cast<const MOUSE_CURSOR**>(buffer);
            return 0;
        default:
            return SCENE_PANEL::setValue(id, type, buffer);
        }
    }
    // Nothing is repainted here, so a test has to call draw() itself to see a change.
    void refresh() override { ++refreshes; }

    bool boxShown = true;
    Gr_box box{0, 0, kWidth - 1, kHeight - 1};
    // menuOpen starts at -1, which neither a press nor a release sets, so a 0 or 1 shows that the
    // overlay wrote it.
    int claims = 0, stops = 0, refreshes = 0, menuOpen = -1;
    const MOUSE_CURSOR* cursor = nullptr;
};

// A memory picture in 0 that records the texts drawn into it.
struct Canvas : IMAGE_CANVAS {
    using IMAGE_CANVAS::IMAGE_CANVAS;
    void text(int x, int y, const char* t, const FontMetrics* font, int value) override
    {
        // Records the text and then draws it, so the tests can check the string and position as
        // well as the pixels.
        texts.push_back({x, y, t, value});
        IMAGE_CANVAS::text(x, y, t, font, value);
    }
    struct Text {
        int x, y;
        std::string text;
        int colour;
    };
    std::vector<Text> texts;
};

// A global because the listener is a plain function that ignores its arguments. SetUp puts it back
// to 0 for each test.
int gEvents = 0;

void CountEvent(void*, void*) { ++gEvents; }

// Points at the live setting, four doubles holding the normal and the offset d of the plane n * p
// + d = 0. Writing through it changes the plane for everything that reads it.
double* HolderRow() { return static_cast<double*>(RegistryValue("CurrentHolder")); }

// A picture outside the bitmap cache, w x h, every pixel fill.
ScreenBitmap* MakeIcon(int w, int h, int fill)
{
    ScreenBitmap* b = CreateScreenBitmap(w, h);
    // Fills w * h bytes in one go, which relies on the rows lying next to each other with no
    // padding.
    std::memset(b->pixels->pixels(), fill, static_cast<size_t>(w) * h);
    return b;
}

// Joins the overlay to the test scene through Owner. setRow changes the plane, draw() renders it
// into a fresh picture and places the grips, and dispatch() then sends mouse events against the
// grips of the last draw.
class HolderPlaneIndicator : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to come before the first setRow, since the row is a shared setting that TearDown
        // puts back.
        std::memcpy(saved_, HolderRow(), sizeof saved_);
        setRow(0, 0, 1, 0);  // the plane z = 0 (read with its normal down)
        overlay.callback = &Owner;
        overlay.callbackValue = this;
        overlay.createControls(nullptr);  // the handlers
        // Must follow createControls, which loads the shipped icon; the other way round the tests
        // would start with that icon.
        overlay.useIcon(nullptr);         // the plain picture unless a test gives one
        gEvents = 0;
        AddEventListener(HOLDER_PLANE_EVENT, this, &CountEvent);
    }
    void TearDown() override
    {
        // The listener is registered under this fixture's address, so it has to go before the
        // fixture does.
        RemoveEventListener(HOLDER_PLANE_EVENT, this);
        std::memcpy(HolderRow(), saved_, sizeof saved_);
    }

    // Static because the overlay calls a plain function; user is the fixture that SetUp stored in
    // callbackValue. The question for the scene is answered at once, and each other call is kept
    // in told for a test to check.
    static intptr_t Owner(SCENE_OBJECT*, void* user, void* data, int kind)
    {
        auto* t = static_cast<HolderPlaneIndicator*>(user);
        if (kind == SCENE_OWNER_SCENE) {
            *static_cast<SCENE_PANEL**>(data) = &t->scene;
            return 1;
        }
        t->told.push_back({kind, data});
        return 1;
    }

    static void setRow(double x, double y, double z, double d)
    {
        const double row[4] = {x, y, z, d};
        SetHolderPlane(row);
    }

    // A fresh picture with the overlay drawn into it.
    void draw()
    {
        // A new picture cleared to 0 on each draw, so the pixels and texts a test finds come from
        // the last draw alone.
        image = std::make_unique<GRAY_IMAGE>(kWidth, kHeight);
        std::memset(image->pixels(), 0, kWidth * kHeight);
        canvas = std::make_unique<Canvas>(image.get());
        overlay.drawScaled(*canvas, BASIS(), 256, 256, kCentreX, kCentreY, nullptr);
    }
    int at(int x, int y) const { return image->pixels()[y * kWidth + x]; }
    int count(int colour) const
    {
        int n = 0;
        for (int i = 0; i < kWidth * kHeight; ++i)
            n += image->pixels()[i] == colour;
        return n;
    }

    // A mouse event at picture point (x, y): the model point on the view's
    // picture plane and a record with the buttons.
    SCENE_MOUSE_POINT mouse(int x, int y, int buttons)
    {
        // The record counts from the view's centre with y downwards, the model point has z
        // upwards. Picture point (197, 60) gives the record (69, -4) and the model point (0, 69,
        // 4).
        record.x = x - static_cast<int>(kCentreX);
        record.y = y - static_cast<int>(kCentreY);
        record.buttons = buttons;
        SCENE_MOUSE_POINT p;
        p.x = 0;
        p.y = x - kCentreX;
        p.z = kCentreY - y;
        // Points at the fixture's own record, which outlives this call but is overwritten by the
        // next one.
        p.record = &record;
        return p;
    }
    // As the tests use the codes, 514 presses, 513 moves and 517 releases. The result is 1 when
    // the overlay took the event for a press, a release or a hover over a grip, and 0 for moves
    // during a drag.
    int dispatch(int code, int x, int y, int buttons)
    {
        SCENE_MOUSE_POINT p = mouse(x, y, buttons);
        return overlay.dispatch(code, &p);
    }

    struct Told {
        int kind;
        void* data;
    };
    double saved_[4];
    TestScene scene;
    HOLDER_PLANE_OVERLAY overlay;
    std::vector<Told> told;
    SCENE_MOUSE_RECORD record;
    // The canvas is built on this picture and declared after it, so it is destroyed first.
    std::unique_ptr<GRAY_IMAGE> image;
    std::unique_ptr<Canvas> canvas;
};

TEST_F(HolderPlaneIndicator, WithoutAUsableIconTwoOutlinesAndTheLineShowInOrangeTheTextIn210)
{
    const int orange = NearestPaletteIndex(255, 85, 0);
    struct Case {
        const char* what;
        int w, h;  // 0: no icon
    };
    // The two pictures are each one short of the smallest icon taken, 4 rows by 2 columns: 9 x 3
    // lacks a row, 1 x 8 a column. They must look the same as no icon at all.
    for (const Case c : {Case{"none", 0, 0}, Case{"3 rows", 9, 3}, Case{"1 column", 1, 8}}) {
        SCOPED_TRACE(c.what);
        overlay.useIcon(c.w ? MakeIcon(c.w, c.h, 77) : nullptr);
        EXPECT_FALSE(overlay.hasIcon());
        setRow(0, 0, 1, -10);  // the plane z = 10: row 54
        // Switched on after the plane is set: heights count from the plane at that moment, so the
        // text reads 0.000 mm although z is 10.
        overlay.setActive(true);
        draw();
        const int Q = 54;
        ASSERT_EQ(1u, canvas->texts.size());
        const Canvas::Text& t = canvas->texts[0];
        EXPECT_EQ("0.000 mm", t.text);
        EXPECT_EQ(210, t.colour);
        const int W = GetDefaultFont()->textWidth("0.000 mm");
        EXPECT_EQ(kWidth - 1 - W - 68, t.x);
        EXPECT_EQ(Q - 8, t.y);
        const int E = kWidth - 1 - W - 68;
        // The line from (L + 5, Q) to (E - 2, Q).
        EXPECT_EQ(0, at(4, Q));
        // ASSERT stops at the first wrong pixel instead of reporting the whole row.
        for (int x = 5; x <= E - 2; ++x)
            ASSERT_EQ(orange, at(x, Q)) << x;
        EXPECT_NE(orange, at(E - 1, Q));
        // The outlines: 32 x 32 from (U, Q - 16) and (U + 34, Q - 16), empty
        // inside.
        for (int x0 : {kU, kU + 34}) {
            for (int i = 0; i < 32; ++i) {
                EXPECT_EQ(orange, at(x0 + i, Q - 16));
                EXPECT_EQ(orange, at(x0 + i, Q + 15));
                EXPECT_EQ(orange, at(x0, Q - 16 + i));
                EXPECT_EQ(orange, at(x0 + 31, Q - 16 + i));
            }
            EXPECT_EQ(0, at(x0 + 16, Q - 1));
        }
        EXPECT_EQ(0, at(kU + 32, Q - 16)) << "the gap between the outlines";
        // The line has E - 6 pixels and each 32 x 32 outline 4 * 31 = 124, as its corners count
        // once. The total over the whole picture shows that nothing else is drawn in orange.
        EXPECT_EQ(E - 2 - 5 + 1 + 2 * (4 * 31), count(orange));
        EXPECT_GT(count(210), 10) << "the text's ink";
        EXPECT_EQ(kU, overlay.gripX);
        EXPECT_EQ(Q - 16, overlay.gripY);
        EXPECT_EQ(32, overlay.gripHalf);
        EXPECT_EQ(32, overlay.gripHeight);
    }
}

TEST_F(HolderPlaneIndicator, AnIconsHalvesStandTwoPixelsApartWithItsColourKeys)
{
    // 5 x 4: column 0 holds the keys (7 transparent, line 100, text 101,
    // difference 102); columns 1-2 the left half, 3-4 the right half.
    ScreenBitmap* icon = MakeIcon(5, 4, 7);
    unsigned char* p = icon->pixels->pixels();
    // One key per row of column 0. Row 0 gives the transparent index 7, which is also the fill, so
    // columns 2 and 3 of the icon do not show.
    const int keys[4] = {7, 100, 101, 102};
    for (int r = 0; r < 4; ++r) {
        p[r * 5] = static_cast<unsigned char>(keys[r]);
        p[r * 5 + 1] = static_cast<unsigned char>(20 + r);
        p[r * 5 + 4] = static_cast<unsigned char>(40 + r);
    }
    overlay.useIcon(icon);  // a 4 x 2 picture is the smallest taken
    ASSERT_TRUE(overlay.hasIcon());
    overlay.setActive(true);
    draw();
    // Four rows centred on the line: the top is 64 - 4 / 2 = 62. The left half takes kU and kU +
    // 1, the gap the next two pixels, the right half kU + 4 and kU + 5.
    const int Q = 64, top = Q - 2;
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(20 + r, at(kU, top + r));
        EXPECT_EQ(0, at(kU + 1, top + r)) << "transparent";
        EXPECT_EQ(0, at(kU + 4, top + r)) << "transparent";
        EXPECT_EQ(40 + r, at(kU + 5, top + r));
        EXPECT_EQ(0, at(kU + 6, top + r));
    }
    EXPECT_EQ(0, at(kU, top - 1));
    EXPECT_EQ(0, at(kU, top + 4));
    EXPECT_EQ(100, at(5, Q));
    ASSERT_EQ(1u, canvas->texts.size());
    EXPECT_EQ(101, canvas->texts[0].colour);
    EXPECT_EQ(102, overlay.differenceColour());
    EXPECT_EQ(kU, overlay.gripX);
    EXPECT_EQ(top, overlay.gripY);
    EXPECT_EQ(2, overlay.gripHalf);
    EXPECT_EQ(4, overlay.gripHeight);
    // Two columns and four rows are just enough.
    overlay.useIcon(MakeIcon(2, 4, 7));
    EXPECT_TRUE(overlay.hasIcon());
}

TEST_F(HolderPlaneIndicator, TheShippedIconIsTakenWithItsKeysAndItsGripMatchesItsHalves)
{
    // Called again because SetUp took the icon away after its own call; this one brings it back.
    overlay.createControls(nullptr);
    ASSERT_TRUE(overlay.hasIcon()) << "System\\IHolderPlane.bmp";
    EXPECT_EQ(NearestPaletteIndex(255, 85, 0), overlay.lineColour());
    EXPECT_EQ(210, overlay.textColour());
    draw();
    EXPECT_EQ(overlay.gripHalf, overlay.gripHeight) << "each half as wide as the grip counts it";
    // The last column of the left half and the first of the right one, which starts two pixels
    // further on.
    EXPECT_EQ(0, overlay.gripAt(kU + overlay.gripHalf - 1, 64));
    EXPECT_EQ(1, overlay.gripAt(kU + overlay.gripHalf + 2, 64));
}

TEST_F(HolderPlaneIndicator, TheHeightReadsFromTheSwitchOnAndADragShowsItsDifference)
{
    overlay.setActive(true);
    draw();
    ASSERT_EQ(1u, canvas->texts.size());
    EXPECT_EQ("0.000 mm", canvas->texts[0].text);

    struct Case {
        double change;
        const char* difference;  // null: none shown
        int dy;                  // its row from Q
    };
    // Small differences read in mkm, so 0.005 mm is 5.00 mkm, while 0.02 mm already reads in mm,
    // and 0.5e-6 shows no text. An upward change stands above the line at Q - 26, a downward one
    // below it at Q + 10.
    for (const Case c : {Case{0.005, "5.00 mkm", -26}, Case{0.5e-6, nullptr, 0}, Case{-0.02, "-0.020 mm", 10},
                         Case{0.25, "0.250 mm", -26}}) {
        SCOPED_TRACE(c.change);
        overlay.dragState = HOLDER_PLANE_OVERLAY::DRAGGING;
        // Sets up a drag by hand, without mouse events. The press plane has to be read before the
        // next setRow, or the difference would be 0.
        overlay.pressPlane = ReadIndicatorHolderPlane();
        setRow(0, 0, 1, -c.change);  // the plane z = change
        draw();
        // The largest change is a quarter of a pixel, and 63.75 rounds to 64, so the line keeps
        // its row in all four cases.
        const int Q = static_cast<int>(std::lround(kCentreY - c.change));
        ASSERT_EQ(c.difference ? 2u : 1u, canvas->texts.size());
        char height[32];
        std::snprintf(height, sizeof height, "%.3f mm", c.change);
        EXPECT_EQ(height, canvas->texts[0].text);
        const int W = GetDefaultFont()->textWidth(height);
        int E = kU - W;
        if (c.difference) {
            const Canvas::Text& d = canvas->texts[1];
            EXPECT_EQ(c.difference, d.text);
            const int W2 = GetDefaultFont()->textWidth(c.difference);
            EXPECT_EQ(kU - W2, d.x);
            EXPECT_EQ(Q + c.dy, d.y);
            EXPECT_EQ(210, d.colour);
            // Both texts end at kU, so the wider one decides where the line has to stop.
            E = kU - std::max(W, W2);
        }
        EXPECT_NE(0, at(E - 2, Q));
        EXPECT_EQ(0, at(E - 1, Q)) << "the line ends before the texts";
        // Back to z = 0, so that the next case takes its press plane from the same height as the
        // switch-on.
        setRow(0, 0, 1, 0);
    }
}

TEST_F(HolderPlaneIndicator, GripsAreTheIconsHalvesAndTheLine)
{
    // Only a draw places the grips, so a mouse event before it finds none.
    EXPECT_EQ(0, dispatch(513, kU + 5, 64, 0)) << "no grip before a draw";
    draw();
    struct Case {
        int x, y, grip;
    };
    // With the line at row 64 the icon's grips cover rows 48 to 79 and columns kU to kU + 67; the
    // two gap columns belong to the left one. The line's grip reaches from x = 3 to kU - 1 and
    // three rows to either side, 61 to 67.
    for (const Case c : {Case{kU, 48, 0}, Case{kU + 33, 79, 0}, Case{kU + 34, 64, 1}, Case{kU + 67, 64, 1},
                         Case{kU + 68, 64, -1}, Case{kU + 10, 47, -1}, Case{kU + 10, 80, -1}, Case{3, 64, 0},
                         Case{kU - 1, 67, 0}, Case{100, 61, 0}, Case{100, 60, -1}, Case{100, 68, -1},
                         Case{2, 64, -1}}) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(c.grip, overlay.gripAt(c.x, c.y));
        // Cleared for each point, so a claim or cursor from the point before cannot count for this
        // one.
        scene.claims = 0;
        scene.cursor = nullptr;
        EXPECT_EQ(c.grip >= 0 ? 1 : 0, dispatch(513, c.x, c.y, 0));
        EXPECT_EQ(c.grip >= 0 ? 1 : 0, scene.claims);
        EXPECT_EQ(c.grip >= 0 ? HolderPlaneCursor() : nullptr, scene.cursor);
    }
    // Without a box nothing is drawn and the grip stays where it was.
    scene.boxShown = false;
    setRow(0, 0, 1, -20);
    draw();
    EXPECT_EQ(0, count(NearestPaletteIndex(255, 85, 0)));
    EXPECT_TRUE(canvas->texts.empty());
    // A draw at z = 20 would have put the top at 64 - 20 - 16 = 28; it stays at the 48 of the
    // first draw.
    EXPECT_EQ(48, overlay.gripY);
}

TEST_F(HolderPlaneIndicator, ADragMovesThePlaneFullyOnTheLeftAndTheLineAndBy2PercentOnTheRight)
{
    struct Case {
        const char* where;
        int x, y;
        double factor;
    };
    for (const Case c : {Case{"left half", kU + 10, 60, 1.0}, Case{"line", 40, 64, 1.0},
                         Case{"right half", kU + 50, 70, 0.02}}) {
        SCOPED_TRACE(c.where);
        setRow(0, 0, 1, -3);  // z = 3, read as (0, 0, -1), 3
        overlay.setActive(true);
        draw();
        const int Q = 61;
        // The table gives the rows for a line at 64. The plane z = 3 puts it at 61, so 60 becomes
        // 57 and still lies on the same grip.
        const int y = c.y - 64 + Q;
        scene.claims = scene.stops = scene.refreshes = 0;
        gEvents = 0;
        ASSERT_EQ(1, dispatch(514, c.x, y, 0x404));
        EXPECT_EQ(1, scene.stops);
        EXPECT_EQ(1, scene.menuOpen) << "the view's own mouse handling waits";
        // Two steps up by 10 and 25 pixels: each from the press.
        for (int up : {10, 25}) {
            // Each move is worked out from the press, not from the move before: after 10 and then
            // 25 pixels the left half gives 3 + 25 = 28, not 38. On the right half the same moves
            // give 3.2 and 3.5.
            EXPECT_EQ(0, dispatch(513, c.x, y - up, 0x04));
            const PLANE p = ReadIndicatorHolderPlane();
            EXPECT_NEAR(3 + c.factor * up, p.d, 1e-9);
            EXPECT_NEAR(-1, p.normal.z, 1e-12);
            // Reading gives the normal down and d = z, while the row holds the normal up and -z.
            // Both describe the same plane.
            EXPECT_NEAR(1, HolderRow()[2], 1e-12) << "stored with its normal up";
            EXPECT_NEAR(-(3 + c.factor * up), HolderRow()[3], 1e-9);
        }
        // One event, one claim and one refresh for each of the two moves; the press alone adds
        // none.
        EXPECT_EQ(2, gEvents);
        EXPECT_EQ(2, scene.claims);
        EXPECT_EQ(2, scene.refreshes);
        EXPECT_EQ(HolderPlaneCursor(), scene.cursor);
        // The read-out while dragging: the change from the press.
        draw();
        ASSERT_EQ(2u, canvas->texts.size());
        char difference[32];
        // 25 pixels from the press: 25.000 mm on the left half and the line, 0.500 mm on the right
        // half.
        std::snprintf(difference, sizeof difference, "%.3f mm", 25 * c.factor);
        EXPECT_EQ(difference, canvas->texts[1].text);
        EXPECT_EQ(1, dispatch(517, c.x, y - 25, 0x400));
        EXPECT_EQ(0, overlay.dragState);
        EXPECT_EQ(0, scene.menuOpen);
        // The press and the release each count one stop.
        EXPECT_EQ(2, scene.stops);
        EXPECT_EQ(0, dispatch(517, c.x, y - 25, 0x400)) << "no drag to end";
        // After the drag the pointer only hovers.
        EXPECT_EQ(0, dispatch(513, c.x, 5, 0x04));
        EXPECT_EQ(2, gEvents);
    }
}

TEST_F(HolderPlaneIndicator, ADownwardResultIsStoredFlippedAndEveryDragFollowsTheMouse)
{
    // Rows of either orientation give the same plane; a row stored with
    // its normal down reads with its normal up. A drag moves the plane up
    // with the mouse either way, stored with its normal up.
    for (const double row : {-1.0, 1.0}) {
        SCOPED_TRACE(row);
        // The rows (0, 0, -1, -2) and (0, 0, 1, 2) both solve to z = -2, and the plane read back
        // is the same.
        setRow(0, 0, row, 2 * row);
        EXPECT_NEAR(-2, ReadIndicatorHolderPlane().d, 1e-12) << "z = -2";
        setRow(0, 0, row, -2 * row);
        overlay.setActive(true);
        draw();
        const int Q = 62;
        ASSERT_EQ(1, dispatch(514, kU + 5, Q, 0x404));
        EXPECT_EQ(0, dispatch(513, kU + 5, Q - 4, 0x04));
        EXPECT_NEAR(6, ReadIndicatorHolderPlane().d, 1e-9) << "z = 2 + 4";
        EXPECT_DOUBLE_EQ(1, HolderRow()[2]);
        EXPECT_DOUBLE_EQ(-6, HolderRow()[3]);
        draw();
        // The height counts from the switch-on and the difference from the press. Both were at z =
        // 2, so z = 6 gives 4.000 mm twice.
        EXPECT_EQ("4.000 mm", canvas->texts[0].text);
        EXPECT_EQ("4.000 mm", canvas->texts[1].text);
        EXPECT_NE(0, at(10, 58)) << "the line followed";
        dispatch(517, kU + 5, Q - 4, 0x400);
    }
    // A tilted plane keeps its normal, turned up when stored.
    setRow(0.6, 0, 0.8, 0);
    overlay.setActive(true);
    draw();
    ASSERT_EQ(1, dispatch(514, 40, 64, 0x404));
    dispatch(513, 40, 54, 0x04);
    EXPECT_NEAR(0.6, HolderRow()[0], 1e-12);
    EXPECT_NEAR(0.8, HolderRow()[2], 1e-12);
    EXPECT_NEAR(-10, HolderRow()[3], 1e-9);
    dispatch(517, 40, 54, 0x400);
}

TEST_F(HolderPlaneIndicator, ADragWithoutTheButtonEndsAndTheFollowingMovesOnlyHover)
{
    draw();
    ASSERT_EQ(1, dispatch(514, kU + 5, 64, 0x404));
    // A move with no button down means the release never arrived. The drag ends there and the
    // plane does not follow to row 50, so no event is raised.
    EXPECT_EQ(0, dispatch(513, kU + 5, 50, 0));
    EXPECT_EQ(0, overlay.dragState);
    EXPECT_EQ(0, scene.menuOpen);
    EXPECT_EQ(0, gEvents);
    EXPECT_EQ(0, dispatch(517, kU + 5, 50, 0x400));
    EXPECT_EQ(0, dispatch(514, kU - 30, 20, 0x404)) << "a press off the grips";
    EXPECT_EQ(0, overlay.dragState);
}

TEST_F(HolderPlaneIndicator, TheObjectAddsItsDrawerWithoutARowAndOnlyForTheHolderPlane)
{
    EXPECT_EQ(8462, overlay.getType());
    EXPECT_EQ(0x4F, overlay.stateFlags());
    // Both start at 1, so the zeros show that getRowSize wrote them.
    int w = 1, h = 1;
    overlay.getRowSize(&w, &h);
    EXPECT_EQ(0, w);
    EXPECT_EQ(0, h);
    EXPECT_EQ(static_cast<SCENE_DRAWER*>(&overlay), overlay.drawer(nullptr));
    EXPECT_EQ(0, overlay.order());
    EXPECT_EQ(0, overlay.needsRepaint());
    overlay.syncState();
    overlay.setActive(false);
    overlay.release();
    // The cast comes before the change to void*, because the drawer part of the overlay may have
    // another address than the whole object.
    void* drawer = static_cast<SCENE_DRAWER*>(&overlay);
    ASSERT_EQ(5u, told.size());
    const int kinds[5] = {3, 5, 4, 5, 4};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(kinds[i], told[i].kind) << i;
        // Kinds 3 and 4 come with the drawer, kind 5 with no data.
        EXPECT_EQ(kinds[i] == 5 ? nullptr : drawer, told[i].data) << i;
    }
    EXPECT_EQ(1, IsHolderPlaneObject(&HolderPlaneObject));
    EXPECT_EQ(0, IsHolderPlaneObject(&SceneRoot));
    EXPECT_EQ(0, IsHolderPlaneObject(nullptr));
    SCENE_OBJECT* made = NewHolderPlaneOverlay();
    EXPECT_EQ(HOLDER_PLANE_OVERLAY_TYPE, made->getType());
    // The caller owns what NewHolderPlaneOverlay returns and deletes it through the SCENE_OBJECT
    // pointer.
    delete made;
}

}  // namespace
}  // namespace holder_plane_overlay_test
