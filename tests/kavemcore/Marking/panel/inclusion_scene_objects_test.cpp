// The 3D-inclusion and sandwich-preview scene objects against a recording
// view: spheres, circles, hidden edges, rings, moves, the row menu and the
// pointer handlers.

#include "FigurePanelsSupport.h"
#include "GradeNamesAppraiser.h"
#include "InclusionLeaves.h"
#include "../../crystal/SandwichTestSupport.h"

#include "Marking/panel/MarkingOutPanel.h"
#include "Marking/panel/InclusionSceneObjects.h"
#include "Marking/sandwich/SandwichPanel.h"
#include "document/GroupDefect.h"
#include "document/Inclusion3D.h"
#include "document/Project.h"
#include "scan/SandwichPreview.h"
#include "ui/toolkit/Menu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace inclusion_scene_objects_test {

using figure_panels::PanelTest;

// Records what is drawn; projects with a = b = 1, c = d = 0.
class RecordingView : public SCENE_VIEW_PAINTER {
public:
    // Also holds single points, whose second end is then left at 0.
    struct Segment {
        double x0, y0, x1, y1;
    };
    void setColour(int index) override { colours.push_back(index); }
    void point(int x, int y) override { points.push_back({double(x), double(y), 0, 0}); }
    void line(double x0, double y0, double x1, double y1) override { solid.push_back({x0, y0, x1, y1}); }
    void secondLine(double x0, double y0, double x1, double y1) override { second.push_back({x0, y0, x1, y1}); }
    // Copies the n points as 2 * n numbers: x of point i is at index 2 * i and y at 2 * i + 1. The
    // tests below index the polylines this way.
    void polyline(const double* xy, int n) override { polylines.emplace_back(xy, xy + 2 * n); }

    std::vector<int> colours;
    std::vector<Segment> points, solid, second;
    std::vector<std::vector<double>> polylines;
};

// An inclusion shown by its scene object.
struct Shown {
    // The scene object holds a plain pointer to the inclusion. The inclusion is declared first and
    // so is destroyed after the object that refers to it.
    explicit Shown(IInclusion* tree)
    {
        inclusion->setGeometry(tree);
        object.shown = inclusion.get();
    }
    std::unique_ptr<INCLUSION_3D> inclusion = std::make_unique<INCLUSION_3D>();
    InclusionSceneObject object;
};

TEST(InclusionDrawing, SpheresAboveHalfAPixelAreCirclesElsePoints)
{
    struct Case {
        double radius;
        size_t points, polylines;
    } cases[] = {{0.5, 1, 0}, {0.51, 0, 2}, {0.2, 1, 0}};
    // The limit itself still counts as a point: 0.5 gives one point, 0.51 gives the two halves of
    // a circle.
    for (const Case& c : cases) {
        Shown s(inclusion_leaves::PointLeaf(DEVORU(0, 3.7, -2.2), c.radius));
        RecordingView view;
        // The view looks along x, so world y becomes screen x and -z becomes screen y: (0, 3.7,
        // -2.2) lands on (3.7, 2.2). With a scale of 1 the radius is already in pixels.
        s.object.drawInView(view, BASIS(), 1.0);
        EXPECT_EQ(c.points, view.points.size()) << c.radius;
        EXPECT_EQ(c.polylines, view.polylines.size()) << c.radius;
        if (!view.points.empty()) {
            EXPECT_EQ(3, view.points[0].x0);  // floor of the projected point
            EXPECT_EQ(2, view.points[0].y0);
        }
    }
}

TEST(InclusionDrawing, CircleRowsRunBetweenTopAndBottom)
{
    RecordingView view;
    // The circle is drawn as a left and a right polyline over the same rows. Radius 2.5 about y =
    // 20 ends at 17.5 and 22.5, with whole rows between.
    DrawCircle(view, 10, 20, 2.5);
    ASSERT_EQ(2u, view.polylines.size());
    const std::vector<double>& left = view.polylines[0];
    const std::vector<double>& right = view.polylines[1];
    ASSERT_EQ(10u, left.size());  // top, rows -1, 0, 1, bottom
    const double rows[5] = {17.5, 19, 20, 21, 22.5};
    for (int i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(rows[i], left[2 * i + 1]);
        EXPECT_DOUBLE_EQ(rows[i], right[2 * i + 1]);
    }
    // One row above the centre the half width is sqrt(6.25 - 1), about 2.29, so the left side is
    // at x = 7.71. In the centre row it is the full 2.5, which puts the right side at 12.5.
    EXPECT_DOUBLE_EQ(10 - std::sqrt(6.25 - 1), left[2]);
    EXPECT_DOUBLE_EQ(10 + std::sqrt(6.25), right[4]);
}

TEST(InclusionDrawing, EdgesBetweenTwoBackSidesUseTheSecondStyle)
{
    std::unique_ptr<POLYHEDRON> cube = sandwich_support::Box({-1, -1, -1}, {1, 1, 1});
    Shown s(inclusion_leaves::Leaf(MakeConvexInclusion(), *cube));
    {
        // Seen a little off the x face normal: the -y, -z and -x sides face
        // away, and only the three edges between two of them are hidden.
        RecordingView view;
        BASIS tilt(SPIN(DEVORU(0, 1, -1), 0.1), DEVORU(0, 0, 0), 1.0, 1);
        s.object.drawInView(view, tilt, 1.0);
        // 3 and 9 add up to the cube's 12 edges, so an edge is drawn in one style and not in both.
        EXPECT_EQ(3u, view.second.size());
        EXPECT_EQ(9u, view.solid.size());
    }
    {
        // Exactly along the normal the four sides around it are edge-on:
        // the four edges of the side facing away use the second style.
        RecordingView view;
        s.object.drawInView(view, BASIS(), 1.0);
        // The four edges that run along the view lie between two edge-on sides. They stay solid
        // together with the four of the near side, which gives the 8.
        EXPECT_EQ(4u, view.second.size());
        EXPECT_EQ(8u, view.solid.size());
    }
}

TEST(InclusionDrawing, WithoutGeometryNothingIsDrawn)
{
    INCLUSION_3D inclusion;
    InclusionSceneObject object;
    object.shown = &inclusion;
    RecordingView view;
    // Not even a colour is set: drawing must stop before it touches the view.
    object.drawInView(view, BASIS(), 1.0);
    EXPECT_TRUE(view.colours.empty());
    EXPECT_TRUE(view.solid.empty());
}

TEST(SandwichPreviewDrawing, AnOppositeNormalTurnsTheRingsByPi)
{
    // Draws one ring at height 0.5 with radius 2 for the given normal and returns its outline by
    // value, since the view ends with the call. at() fails the test with an exception if nothing
    // was drawn.
    auto ring = [](const DEVORU& normal) {
        SandwichPreview preview;
        preview.normal = normal;
        preview.addRing(0.5, 2.0);
        SandwichPreviewSceneObject object;
        object.shown = &preview;
        RecordingView view;
        object.drawInView(view, BASIS(), 1.0);
        EXPECT_EQ(184, view.colours.at(0));
        return view.polylines.at(0);
    };
    const std::vector<double> up = ring(DEVORU(0, 0, 1));
    const std::vector<double> down = ring(DEVORU(0, 0, -1));
    // 128 steps around the ring plus the repeated first point make 129 points of two numbers.
    // Point i starts at index 2 * i, so the quarter turn, point 32, is at 64 and the closing point
    // at 256.
    ASSERT_EQ(2u * 129, up.size());
    // Point 32 lies at a quarter turn: (0, 2, z) upwards, (0, -2, -z) turned.
    EXPECT_NEAR(2.0, up[64], 1e-12);
    EXPECT_NEAR(-2.0, down[64], 1e-12);
    EXPECT_NEAR(-0.5, up[65], 1e-12);  // screen y = -z
    EXPECT_NEAR(0.5, down[65], 1e-12);
    // Point 1 lies at the angle 2 * pi / 128 = pi / 64 on 0.9 of the radius, so its screen x is
    // about 1.8 * 0.049 = 0.088.
    EXPECT_NEAR(0.9 * 2 * std::sin(M_PI / 64), up[2], 1e-12);  // the inner point between
    EXPECT_EQ(up[0], up[256]);  // closed
}

TEST(SandwichPreviewDrawing, SelectingTellsTheCallbackInsteadOfSelecting)
{
    // The callback captures nothing, so the list it fills is static. It is cleared because it
    // would keep its entries if the test ran again.
    static std::vector<std::pair<bool, int>> calls;
    calls.clear();
    SandwichPreviewSceneObject object;
    object.select(true);  // no callback: nothing
    object.callback = [](SCENE_OBJECT*, void*, void* data, int kind) -> intptr_t {
        calls.emplace_back(data != nullptr, kind);
        return 0;
    };
    object.select(true);
    object.select(false);
    // A call to select makes two reports: kind 2 with data when selecting or kind 4 with data when
    // deselecting, followed by kind 5 without data. The call made before the callback was set adds
    // nothing.
    EXPECT_EQ((std::vector<std::pair<bool, int>>{{true, 2}, {false, 5}, {true, 4}, {false, 5}}), calls);
    // The object leaves its own selected flag clear and the decision to the callback.
    EXPECT_EQ(0u, object.objectFlags & SCENE_OBJECT_SELECTED);
}

TEST(InclusionMoves, ATranslationMovesTheShiftAndMarksTheInclusion)
{
    Shown s(inclusion_leaves::PointLeaf(DEVORU(0, 0, 0), 1));
    s.inclusion->setPlacement(BASIS(SPIN(DEVORU(0, 0, 1), 0.3), DEVORU(1, 1, 1), 2.0, 0));
    // The shift is added as it is: (1, 1, 1) + (0.5, -2, 3) = (1.5, -1, 4). The inclusion's own
    // turn of 0.3 and scale of 2 must not affect it, which is why the start placement has both.
    const BASIS t(getIdentitySpin(), DEVORU(0.5, -2, 3), 1.0, 2);
    s.object.applyPlacement(&t);
    const BASIS& p = s.inclusion->placement();
    EXPECT_NEAR(1.5, p.shift.x, 1e-12);
    EXPECT_NEAR(-1, p.shift.y, 1e-12);
    EXPECT_NEAR(4, p.shift.z, 1e-12);
    EXPECT_DOUBLE_EQ(2.0, p.scale);
    // Flags 0 moved by a basis with flags 2 give 3, so a bit is set beyond those of the basis.
    EXPECT_EQ(3, p.flags);
    EXPECT_EQ(4, s.object.drawState());
    EXPECT_NEAR(1.5, s.inclusion->pointCloud()->placement.shift.x, 1e-12);  // the linked copy
    // A null basis ends the move and does not undo it: the draw state goes back to 0 while the
    // shift stays at 1.5.
    s.object.applyPlacement(nullptr);
    EXPECT_EQ(0, s.object.drawState());
    EXPECT_NEAR(1.5, s.inclusion->placement().shift.x, 1e-12);
}

// A view in picking state that records its commands.
class PickingView : public SCENE_VIEW_HOST {
public:
    // Reports the picking state for this one code and group; other queries get 0.
    intptr_t query(int code, int group, void*) override
    {
        return code == SCENE_QUERY_PICKING && group == 2 ? picking : 0;
    }
    intptr_t command(int code, int group, void*) override
    {
        // Packs code and group into one number, so 7105 stands for code 71 with group 5.
        commands.push_back(code * 100 + group);
        return 0;  // takes interactions
    }
    int picking = 1;
    std::vector<int> commands;
};

TEST(InclusionPointer, ADoubleClickOutsideTheGeometryIsNotHandled)
{
    std::unique_ptr<POLYHEDRON> cube = sandwich_support::Box({-1, -1, -1}, {1, 1, 1});
    Shown s(inclusion_leaves::Leaf(MakeConvexInclusion(), *cube));
    s.object.attachRow(nullptr, 0, 0);
    // The rays run along +x. The first passes beside the cube, which spans -1 to 1; the second
    // hits it; the third would hit too, but its view is not in the picking state.
    struct Case {
        DEVORU origin;
        int picking;
        int handled;
    } cases[] = {{{-10, 5, 5}, 1, 0}, {{-10, 0.2, 0.3}, 1, 1}, {{-10, 0.2, 0.3}, 0, 0}};
    for (const Case& c : cases) {
        PickingView view;
        view.picking = c.picking;
        SCENE_PICK pick;
        pick.origin = c.origin;
        pick.direction = DEVORU(1, 0, 0);
        EXPECT_EQ(c.handled, s.object.handlePointer(SCENE_POINTER_DOUBLE_CLICK, &view, pick, 0));
        // A handled double click sends exactly one command, and one that is not handled sends
        // none.
        EXPECT_EQ(c.handled ? std::vector<int>{7105} : std::vector<int>{}, view.commands);
    }
}

// A view whose selection tool and info box record what they get.
class SelectingView : public SCENE_VIEW_HOST, public SCENE_SELECTION_TOOL, public SCENE_INFO_BOX {
public:
    intptr_t query(int code, int group, void*) override
    {
        // The cast to the base comes first because the view has several bases: the address of its
        // selection tool part need not equal this, and the receiver gets the bare number back as a
        // pointer to that part.
        if (code == SCENE_QUERY_SELECT_TOOL && group == 5)
            return reinterpret_cast<intptr_t>(static_cast<SCENE_SELECTION_TOOL*>(this));
        if (code == SCENE_QUERY_INFO_BOX && group == 5)
            return reinterpret_cast<intptr_t>(static_cast<SCENE_INFO_BOX*>(this));
        return 0;
    }
    intptr_t command(int, int, void*) override { return 0; }
    // Lets a test case refuse the object, so that a hit ends without a selection.
    bool accepts(OBJECT*) override { return accepting; }
    void take(OBJECT* object) override { taken.push_back(object); }
    void addLine(const char* text, int colour) override { lines.emplace_back(text, colour); }
    void finish() override { ++finished; }

    bool accepting = true;
    std::vector<OBJECT*> taken;
    std::vector<std::pair<std::string, int>> lines;
    int finished = 0;
};

TEST(InclusionPointer, APickSelectsOrDescribesTheInclusion)
{
    std::unique_ptr<POLYHEDRON> cube = sandwich_support::Box({-1, -1, -1}, {1, 1, 1});
    Shown s(inclusion_leaves::Leaf(MakeConvexInclusion(), *cube));
    s.inclusion->setName("Feather");
    s.object.attachRow(nullptr, 0, 0);
    SCENE_PICK hit;
    hit.origin = DEVORU(-10, 0.5, 0.5);
    // A copy of the hit with another origin, so the two picks differ in position alone: y and z of
    // 4 lie outside the cube.
    SCENE_PICK miss = hit;
    miss.origin = DEVORU(-10, 4, 4);
    // With flags 0 the inclusion goes to the selection tool; with 4 or 1 it is described in the
    // info box instead. A tool that refuses makes the answer 0, the same as a miss.
    struct Case {
        const SCENE_PICK* pick;
        int flags;
        bool accepting;
        int answer;
        size_t taken, lines;
    } cases[] = {
        {&hit, 0, true, 1, 1, 0},
        {&hit, 4, true, 1, 0, 1},
        {&hit, 1, true, 1, 0, 1},
        {&hit, 0, false, 0, 0, 0},
        {&miss, 0, true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SelectingView view;
        view.accepting = c.accepting;
        EXPECT_EQ(c.answer, s.object.handlePointer(SCENE_POINTER_PICK, &view, *c.pick, c.flags)) << c.flags;
        EXPECT_EQ(c.taken, view.taken.size());
        // An ASSERT, because the first line is read right after it.
        ASSERT_EQ(c.lines, view.lines.size());
        if (c.lines) {
            EXPECT_EQ("Feather", view.lines[0].first);
        }
    }
    // Without a view a hit is still answered with 1, although there is nothing to select into.
    EXPECT_EQ(1, s.object.handlePointer(SCENE_POINTER_PICK, nullptr, hit, 0));
}

TEST(InclusionPointer, TheInteractionNamesItsInclusionAndKeepsItsState)
{
    INCLUSION_3D inclusion;
    InclusionInteraction* unnamed = new InclusionInteraction(&inclusion, nullptr);
    EXPECT_STREQ("noname", unnamed->text());
    // The return value is not the state as such: setState(-1, 0) answers 1 while the state stays
    // 3.
    EXPECT_EQ(3, unnamed->setState(0, 1));
    EXPECT_EQ(1, unnamed->setState(-1, 0));
    EXPECT_EQ(3, unnamed->state());
    unnamed->release();
}

class InclusionMenu : public PanelTest {};

TEST_F(InclusionMenu, ConvertToConvexMakesANewInclusionOfTheFirstView)
{
    std::unique_ptr<POLYHEDRON> cube = sandwich_support::Box({-1, -1, -1}, {1, 1, 1});
    Shown s(inclusion_leaves::Leaf(MakeNonConvexInclusion(), *cube));
    s.inclusion->setName("Cloud");
    s.inclusion->setGradeText("VS2");
    s.inclusion->setPlacement(BASIS(getIdentitySpin(), DEVORU(1, 2, 3), 1.0, 2));
    // The conversion works from the first geometry, so its presence is checked before the command
    // runs.
    ASSERT_NE(nullptr, s.inclusion->firstGeometry());
    ConvertToConvexInclusion(&s.object);
    // The command's result is not handed back here, so the new inclusion is looked up among the
    // links of FiguresRoot, under the link lock and skipping the source.
    INCLUSION_3D* made = nullptr;
    {
        LINK_LOCK lock;
        for (OBJECT_LINK* l = FiguresRoot.firstLink(); l; l = l->next())
            if (OBJECT* t = l->target(); IsInclusion3D(t) && t != s.inclusion.get())
                made = static_cast<INCLUSION_3D*>(t);
    }
    ASSERT_NE(nullptr, made);
    EXPECT_STREQ("Cloud", made->getName());
    EXPECT_STREQ("VS2", made->gradeText());
    EXPECT_NEAR(2, made->placement().shift.y, 1e-12);
    EXPECT_NE(nullptr, made->geometry());
    // The new inclusion is linked to the global root, so it is deleted here and does not stay
    // behind for later tests.
    delete made;
    // Without a first view nothing is made.
    INCLUSION_3D empty;
    // Both conversions must simply return for an inclusion without geometry.
    InclusionSceneObject object;
    object.shown = &empty;
    ConvertToConvexInclusion(&object);
    ConvertToPointInclusion(&object);
}

TEST_F(InclusionMenu, TheRowButtonOffersTheCommandsAndNoRoughModelDisablesThePointOne)
{
    std::unique_ptr<POLYHEDRON> cube = sandwich_support::Box({-1, -1, -1}, {1, 1, 1});
    Shown s(inclusion_leaves::Leaf(MakeConvexInclusion(), *cube));
    DesktopWindow* w = make(100, 100, 400, 300, "scene");
    // The window stands at (100, 100) and the row button at (10, 10) inside it, so the button
    // starts at screen (110, 110) and the press at 115 falls 5 pixels inside.
    s.object.attachRow(w, 10, 10);
    ASSERT_NE(nullptr, s.object.panelButton);
    EXPECT_NE(nullptr, s.object.panelButton->tipText);
    EXPECT_NE(nullptr, s.object.panelButton->getPicture());
    Send(desktop_test::Mouse(115, 115, desktop_test::kRightPress));
    ASSERT_EQ(1, GetPopupMenuCount());
    MENU* menu = GetPopupMenu(0);
    MENU_ITEM* point = menu->findItem("Convert to point inclusion");
    ASSERT_NE(nullptr, point);
    // No marking panel with a rough model is open in this test, so the command is listed but
    // cannot be chosen.
    EXPECT_TRUE(point->itemFlags & MENU_ITEM_DISABLED);
    EXPECT_NE(nullptr, menu->findItem("Change inclusion clarity"));
    EXPECT_NE(nullptr, menu->findItem("Convert to convex inclusion"));
    MENU_ITEM* sandwich = menu->findItem("Make Sandwich...");
    ASSERT_NE(nullptr, sandwich);
    sandwich->click();
    // The fixture starts without panels, so the one counted here was opened by the menu command.
    EXPECT_EQ(1u, panels().size());
    s.object.panelButton.reset();
}

TEST_F(InclusionMenu, AClickOnTheRowButtonOpensTheClarityMenuThere)
{
    // Has to live through the whole test: the menu is expected to offer grade names such as VS1
    // and VS2.
    GradeNamesAppraiser appraiser;
    std::unique_ptr<POLYHEDRON> cube = sandwich_support::Box({-1, -1, -1}, {1, 1, 1});
    Shown s(inclusion_leaves::Leaf(MakeConvexInclusion(), *cube));
    s.inclusion->setGradeText("VS1");
    DesktopWindow* w = make(100, 100, 400, 300, "scene");
    s.object.attachRow(w, 10, 10);
    // The stored mouse position is set to the same point as the events, so that the two agree.
    SetMousePosition(115, 115);
    Send(desktop_test::Mouse(115, 115, desktop_test::kLeftPress));
    Send(desktop_test::Mouse(115, 115, desktop_test::kLeftRelease));
    ASSERT_EQ(1, GetPopupMenuCount());
    MENU* menu = GetPopupMenu(0);
    // The menu opens at the corner of the button, 100 + 10 = 110, and not at the pointer's 115.
    EXPECT_EQ(110, menu->left);
    EXPECT_EQ(110, menu->top);
    MENU_ITEM* vs1 = menu->findItem("VS1");
    MENU_ITEM* vs2 = menu->findItem("VS2");
    ASSERT_NE(nullptr, vs1);
    ASSERT_NE(nullptr, vs2);
    EXPECT_TRUE(vs1->itemFlags & MENU_ITEM_EMPHASISED);  // the checked one
    EXPECT_FALSE(vs2->itemFlags & MENU_ITEM_EMPHASISED);
    vs2->click();
    EXPECT_STREQ("VS2", s.inclusion->gradeText());
    s.object.panelButton.reset();
}

TEST_F(InclusionMenu, ConvertToPointPlacesACopyOfTheCloudInTheRoughModel)
{
    MarkingOutPanel* marking = NewMarkingOutPanel();
    LinkObjects(&PanelList, marking);  // destroyed with the other panels
    POLYHEDRON_ENTRY* rough = figure_panels::CubeFigure(3, 1, 0, 0);
    ASSERT_EQ(0, marking->setFieldObject("modelObject", rough));
    std::unique_ptr<POLYHEDRON> cube = sandwich_support::Box({-1, -1, -1}, {1, 1, 1});
    Shown s(inclusion_leaves::Leaf(MakeConvexInclusion(), *cube));
    s.inclusion->setName("Pinpoint");
    s.inclusion->setPlacement(BASIS(getIdentitySpin(), DEVORU(2, 3, 4), 1.0, 2));
    // The model set in the panel's field has to be the current rough model before the menu is
    // filled, because that decides whether the point command is enabled.
    EXPECT_EQ(rough, CurrentRoughModel());
    // The menu is filled directly, without a window or a click.
    MENU menu(0, 0);
    FillInclusionMenu(&menu, &s.object);
    MENU_ITEM* item = menu.findItem("Convert to point inclusion");
    ASSERT_NE(nullptr, item);
    EXPECT_FALSE(item->itemFlags & MENU_ITEM_DISABLED);
    ConvertToPointInclusion(&s.object);
    GROUP_DEFECT* made = nullptr;
    {
        LINK_LOCK lock;
        // The copy is searched among the links of the rough model. The inclusion's own cloud has
        // the same type, so it is excluded by address.
        for (OBJECT_LINK* l = rough->firstLink(); l; l = l->next())
            if (OBJECT* t = l->target(); t && t->getType() == GROUP_DEFECT_TYPE && t != s.inclusion->pointCloud())
                made = static_cast<GROUP_DEFECT*>(t);
    }
    ASSERT_NE(nullptr, made);
    EXPECT_STREQ("Pinpoint", made->getName());
    EXPECT_NEAR(1, made->placement.shift.x, 1e-12);  // (2, 3, 4) less the figure's (1, 0, 0)
    EXPECT_NEAR(3, made->placement.shift.y, 1e-12);
    EXPECT_EQ(3, made->placement.flags);
    // The copy is deleted before the rough model it is linked to.
    delete made;
    delete rough;
}

TEST_F(InclusionMenu, MakeSandwichIgnoresOtherObjects)
{
    OBJECT plain;
    // Neither a plain object nor null may open a panel or fail.
    MakeSandwichCommand(&plain);
    MakeSandwichCommand(nullptr);
    EXPECT_TRUE(panels().empty());
}

TEST(InclusionRegistration, FactoriesMakeTheirObjectsForTheirTypes)
{
    // The factories must be registered before CreateSceneObjectFor is asked for these types.
    RegisterInclusionSceneObjects();
    INCLUSION_3D inclusion;
    SandwichPreview preview;
    // The caller owns the created objects. They point back to what they show, so the inclusion and
    // the preview are declared first and outlive them.
    std::unique_ptr<SCENE_OBJECT> a(CreateSceneObjectFor(&inclusion));
    std::unique_ptr<SCENE_OBJECT> b(CreateSceneObjectFor(&preview));
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(INCLUSION_SCENE_OBJECT_TYPE, a->getType());
    EXPECT_EQ(SANDWICH_PREVIEW_SCENE_OBJECT_TYPE, b->getType());
    EXPECT_EQ(&inclusion, a->shown);
}

}  // namespace inclusion_scene_objects_test
