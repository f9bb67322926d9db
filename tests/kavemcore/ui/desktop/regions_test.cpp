// Screen rectangle lists, their split, and the visible regions of windows
// in two layers.

#include "DesktopTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using desktop_test::Boxes;
using desktop_test::DesktopTest;
using desktop_test::MadeOrder;
using desktop_test::Sorted;

namespace {

// ---- Lists --------------------------------------------------------------------------------------

TEST(ScreenRectList, ANewRectangleIsTheHeadAndDeletingTheHeadMovesItOn)
{
    // The list is a ring running from newest to oldest: after a, b and c are made, next leads c,
    // b, a and back to c, and the list pointer stands on c.
    ScreenRect* list = nullptr;
    auto* a = new ScreenRect(&list, 0, 0, 1, 1);
    auto* b = new ScreenRect(&list, 2, 2, 3, 3);
    auto* c = new ScreenRect(&list, 4, 4, 5, 5);
    EXPECT_EQ(list, c);
    EXPECT_EQ(c->next, b);
    EXPECT_EQ(b->next, a);
    EXPECT_EQ(a->next, c);
    EXPECT_EQ(c->previous, a);
    // Deleting the head hands the list pointer to its next, here b; deleting any other member, as
    // with a below, leaves the pointer alone.
    delete c;
    EXPECT_EQ(list, b);
    EXPECT_EQ(a->next, b);
    delete a;
    EXPECT_EQ(list, b);
    // A single member is its own neighbour. Deleting that one sets the list pointer to null, which
    // is how an empty list looks.
    EXPECT_EQ(b->next, b);
    EXPECT_EQ(CountScreenRects(&list), 1);
    delete b;
    EXPECT_EQ(list, nullptr);
    DeleteScreenRects(&list);  // an empty list: nothing
}

// Edges are inclusive, so 0 to 99 is 100 pixels. The pieces above and below take the full width
// (rows 0-29 and 70-99), and the left and right ones just the rows of the box, 30-69. The
// comparison keeps the order of making, so a split that cut the same area in another order would
// fail.
TEST(SplitRectangles, ThePiecesComeAboveLeftRightBelowInThatOrder)
{
    ScreenRect* list = nullptr;
    new ScreenRect(&list, 0, 0, 99, 99);
    ScreenRect* inside = nullptr;
    ScreenRect* outside = nullptr;
    SplitRectangles(&list, Gr_box{20, 30, 59, 69}, &inside, &outside);
    EXPECT_EQ(MadeOrder(&inside), (Boxes{{20, 30, 59, 69}}));
    EXPECT_EQ(MadeOrder(&outside), (Boxes{{0, 0, 99, 29}, {0, 30, 19, 69}, {60, 30, 99, 69}, {0, 70, 99, 99}}));
    DeleteScreenRects(&inside);
    DeleteScreenRects(&outside);
    // The split reads its source without consuming it, so the source list is still the caller's to
    // delete.
    DeleteScreenRects(&list);
}

// One rectangle, the box that splits it, and the pieces expected in each list in the order they
// are made. All edges are inclusive.
struct SplitCase {
    const char* what;
    Gr_box rect;
    Gr_box box;
    Boxes inside;
    Boxes outside;
};

class SplitCases : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCases, PiecesAreTheIntersectionAndWhatIsLeft)
{
    const SplitCase& c = GetParam();
    ScreenRect* list = nullptr;
    new ScreenRect(&list, c.rect.left, c.rect.top, c.rect.right, c.rect.bottom);
    ScreenRect* inside = nullptr;
    ScreenRect* outside = nullptr;
    SplitRectangles(&list, c.box, &inside, &outside);
    EXPECT_EQ(MadeOrder(&inside), c.inside);
    EXPECT_EQ(MadeOrder(&outside), c.outside);
    // Emptied before the next split, so that the pieces of the first one cannot mix with the new
    // ones.
    DeleteScreenRects(&inside);
    DeleteScreenRects(&outside);
    // Either list may be left out.
    SplitRectangles(&list, c.box, nullptr, &outside);
    EXPECT_EQ(MadeOrder(&outside), c.outside);
    // The source still holds its rectangle after two splits, so it can be split a third time.
    SplitRectangles(&list, c.box, &inside, nullptr);
    EXPECT_EQ(MadeOrder(&inside), c.inside);
    DeleteScreenRects(&inside);
    DeleteScreenRects(&outside);
    DeleteScreenRects(&list);
}

// The cases sit on the inclusive edges. A box starting at x = 10 misses a rectangle ending at 9,
// while one starting at (9, 9) shares exactly that pixel and leaves rows 0-8 above it and columns
// 0-8 to its left. The boxes across and down the middle reach past the rectangle, so the inside
// piece must be clipped to it and the empty side pieces must not be made.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitCases,
    ::testing::Values(SplitCase{"misses", {0, 0, 9, 9}, {10, 0, 20, 9}, {}, {{0, 0, 9, 9}}},
                      SplitCase{"covered", {5, 5, 9, 9}, {0, 0, 99, 99}, {{5, 5, 9, 9}}, {}},
                      SplitCase{"one shared pixel", {0, 0, 9, 9}, {9, 9, 20, 20}, {{9, 9, 9, 9}},
                                {{0, 0, 9, 8}, {0, 9, 8, 9}}},
                      SplitCase{"box across the middle", {0, 0, 9, 9}, {-5, 3, 20, 4}, {{0, 3, 9, 4}},
                                {{0, 0, 9, 2}, {0, 5, 9, 9}}},
                      SplitCase{"box down the middle", {0, 0, 9, 9}, {3, -5, 4, 20}, {{3, 0, 4, 9}},
                                {{0, 0, 2, 9}, {5, 0, 9, 9}}}),
    [](const ::testing::TestParamInfo<SplitCase>& info) {
        // Test names in GoogleTest may hold just letters, digits and underscores, so the spaces of
        // the description are replaced.
        std::string name = info.param.what;
        for (char& ch : name)
            if (ch == ' ')
                ch = '_';
        return name;
    });

// A rectangle class of a caller: the split makes its pieces of that class.
class TaggedRect : public ScreenRect {
public:
    TaggedRect(ScreenRect** list, int l, int t, int r, int b) : ScreenRect(list, l, t, r, b) {}
    // Called on the source rectangle, so each piece gets the class of the one it was cut from.
    ScreenRect* make(ScreenRect** list, int l, int t, int r, int b) const override
    {
        return new TaggedRect(list, l, t, r, b);
    }
};

TEST(SplitRectangles, TheSecondFormMakesPiecesOfTheSourcesClass)
{
    ScreenRect* list = nullptr;
    new TaggedRect(&list, 0, 0, 9, 9);
    new ScreenRect(&list, 20, 0, 29, 9);
    ScreenRect* inside = nullptr;
    ScreenRect* outside = nullptr;
    // The box covers columns 5 to 24. The tagged source gives 5-9 inside and 0-4 outside, the
    // plain one 20-24 inside and 25-29 outside, hence two pieces of each class.
    SplitRectanglesAsSource(&list, Gr_box{5, 0, 24, 9}, &inside, &outside);
    int tagged = 0;
    int plain = 0;
    for (ScreenRect** l : {&inside, &outside}) {
        ScreenRect* first = *l;
        const ScreenRect* r = first;
        // The ring has no null end, so the walk stops on returning to its first member. Both lists
        // have members here, which the do loop relies on.
        do {
            const bool isTagged = dynamic_cast<const TaggedRect*>(r) != nullptr;
            (isTagged ? tagged : plain)++;
            // The tagged source ends at column 9, so the right edge alone tells which source a
            // piece came from.
            EXPECT_EQ(isTagged, r->right < 10) << r->left;
            r = r->next;
        } while (r != first);
    }
    EXPECT_EQ(tagged, 2);
    EXPECT_EQ(plain, 2);
    DeleteScreenRects(&inside);
    DeleteScreenRects(&outside);
    DeleteScreenRects(&list);
}

// ---- Regions ---------------------------------------------------------------------------------------

using Regions = DesktopTest;

// On the 1024 x 768 screen the free area is cut into full-width bands above and below the window
// and two strips beside it. The results are compared sorted, so the order in which regions are
// built does not matter here.
TEST_F(Regions, OneWindowLeavesFourFreeRectanglesAndSeesItsBounds)
{
    DesktopWindow* w = make(10, 10, 109, 59, "w");
    EXPECT_EQ(Sorted(GetDesktopFreeArea()),
              (Boxes{{0, 0, 1023, 9}, {0, 10, 9, 59}, {0, 60, 1023, 767}, {110, 10, 1023, 59}}));
    EXPECT_EQ(Sorted(w->visibleRects()), (Boxes{{10, 10, 109, 59}}));
}

TEST_F(Regions, TheBackWindowSeesItsBoundsLessTheFrontOnes)
{
    DesktopWindow* back = make(100, 100, 299, 299, "back");
    DesktopWindow* front = make(250, 150, 349, 249, "front");
    EXPECT_EQ(Sorted(front->visibleRects()), (Boxes{{250, 150, 349, 249}}));
    // The front window covers columns 250-299 of rows 150-249 and runs on past the right edge, so
    // the back one keeps a left strip but no right one.
    EXPECT_EQ(Sorted(back->visibleRects()), (Boxes{{100, 100, 299, 149}, {100, 150, 249, 249}, {100, 250, 299, 299}}));
    front->detach(1);
    // Detaching returns the covered part, and the back window is one whole rectangle again rather
    // than the three earlier pieces.
    EXPECT_EQ(Sorted(back->visibleRects()), (Boxes{{100, 100, 299, 299}}));
    EXPECT_EQ(CountScreenRects(front->visibleRects()), 0);
}

TEST_F(Regions, PiecesOfOneColumnJoinIntoOneRun)
{
    // The window beside it cuts the free area into bands that the back
    // window crosses whole: its three pieces are one run.
    DesktopWindow* w = make(100, 100, 299, 299, "w");
    make(400, 150, 499, 249, "beside");
    EXPECT_EQ(Sorted(w->visibleRects()), (Boxes{{100, 100, 299, 299}}));
    // A window above it changes nothing.
    DesktopWindow* over = make(150, 0, 249, 99, "over");
    (void)over;
    EXPECT_EQ(Sorted(w->visibleRects()), (Boxes{{100, 100, 299, 299}}));
    DesktopWindow* middle = make(150, 180, 249, 219, "middle");
    (void)middle;
    // Runs are joined down their column only: the pieces above and below the
    // hole stay whole across.
    EXPECT_EQ(Sorted(w->visibleRects()),
              (Boxes{{100, 100, 299, 179}, {100, 180, 149, 219}, {100, 220, 299, 299}, {250, 180, 299, 219}}));
}

TEST_F(Regions, ALayerOneWindowIsCoveredByLayerZeroEvenAsTheFrontOfItsLayer)
{
    DesktopWindow* menu = make(0, 0, 199, 199, "menu");
    menu->setLayer(0);
    DesktopWindow* panel = make(100, 100, 299, 299, "panel");
    ASSERT_EQ(GetFrontWindow(1), panel);
    EXPECT_EQ(Sorted(menu->visibleRects()), (Boxes{{0, 0, 199, 199}}));
    // Layer 0 lies in front of layer 1, so the menu takes the panel's top left quarter, 100-199
    // both ways, though the panel was made later.
    EXPECT_EQ(Sorted(panel->visibleRects()), (Boxes{{100, 200, 299, 299}, {200, 100, 299, 199}}));
}

TEST_F(Regions, WindowsAndTheFreeAreaCoverTheScreenOnceWhateverTheirOrder)
{
    struct Case {
        Gr_box bounds;
        int layer;
    };
    // The set mixes both layers with windows partly off the screen, one wholly outside it and one
    // of a single pixel.
    const Case cases[] = {{{-50, -50, 200, 120}, 1}, {{100, 60, 400, 300}, 1},   {{350, 250, 1100, 800}, 1},
                          {{0, 700, 1023, 767}, 0},  {{500, 100, 520, 740}, 0},  {{10, 10, 30, 30}, 1},
                          {{600, 50, 900, 400}, 1},  {{2000, 0, 2100, 100}, 1}, {{300, 300, 300, 300}, 0}};
    std::vector<DesktopWindow*> windows;
    for (const Case& s : cases) {
        DesktopWindow* w = make(s.bounds, "w");
        if (s.layer == 0)
            w->setLayer(0);
        windows.push_back(w);
    }
    windows[2]->bringToFront();
    windows[0]->moveBy(30, 30);
    RepaintDesktop();

    // One entry per screen pixel, -1 while unclaimed. Claiming a pixel twice or one off the screen
    // fails, so the regions must be disjoint and clipped.
    std::vector<int> owner(1024 * 768, -1);
    auto claim = [&owner](ScreenRect* const* list, int who) {
        for (const Gr_box& b : Sorted(list))
            for (int y = b.top; y <= b.bottom; ++y)
                for (int x = b.left; x <= b.right; ++x) {
                    ASSERT_TRUE(x >= 0 && x < 1024 && y >= 0 && y < 768) << x << "," << y;
                    int& o = owner[static_cast<size_t>(y) * 1024 + x];
                    ASSERT_EQ(o, -1) << "pixel " << x << "," << y << " twice";
                    o = who;
                }
    };
    // 99 stands for the free area; it cannot clash with the window indexes 0 to 8.
    claim(GetDesktopFreeArea(), 99);
    for (size_t i = 0; i < windows.size(); ++i)
        claim(windows[i]->visibleRects(), static_cast<int>(i));
    // Every pixel belongs to the front-most window holding it, else the
    // free area.
    for (int y = 0; y < 768; y += 7) {
        for (int x = 0; x < 1024; x += 5) {
            int expected = 99;
            // Layer 0 is searched first and each layer from its front window back, so the first
            // window that contains the point is the owner. The do loop needs a window in each
            // layer, and the cases supply both.
            for (int layer = 0; layer < 2 && expected == 99; ++layer) {
                DesktopWindow* head = GetFrontWindow(layer);
                DesktopWindow* w = head;
                do {
                    if (w->contains(x, y)) {
                        for (size_t i = 0; i < windows.size(); ++i)
                            if (windows[i] == w)
                                expected = static_cast<int>(i);
                        break;
                    }
                    w = w->nextInLayer();
                } while (w != head);
            }
            ASSERT_EQ(owner[static_cast<size_t>(y) * 1024 + x], expected) << x << "," << y;
        }
    }
}

TEST_F(Regions, AWindowWithoutPositionIsAttachedWithoutARebuild)
{
    // Bounds of all zeros count as no position yet, not as a one-pixel window at the corner, so
    // the free area stays whole.
    DesktopWindow* w = make(0, 0, 0, 0, "fresh");
    EXPECT_EQ(CountScreenRects(w->visibleRects()), 0);
    EXPECT_EQ(Sorted(GetDesktopFreeArea()), (Boxes{{0, 0, 1023, 767}}));
    w->setBounds(0, 0, 99, 99);
    w->setLayer(1);
    EXPECT_EQ(Sorted(w->visibleRects()), (Boxes{{0, 0, 99, 99}}));
}

}  // namespace
