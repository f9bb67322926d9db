/*
 * Checks how outlines drawn in photo windows become prisms, how a pile intersects those prisms
 * into the points of a group defect, and how chips follow a displacement on the photo. The fixture
 * replaces the global camera source by a lookup in a static map, which the test windows enter when
 * built and leave when destroyed. A test adds chips to the pile, calls locateDefect or
 * shiftChipsOnPhoto, and then reads the defect or the chips. The camera source outlives a test, so
 * the fixture saves it first and puts it back at the end.
 */
#include "scan/defects/Chips.h"

#include "CubePolyhedron.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Photo/SceneView.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace chip_prisms_test {

// Windows of the tests' own, each with its camera record.
std::map<OBJECT*, SCENE_VIEW*>& Cameras()
{
    static std::map<OBJECT*, SCENE_VIEW*> cameras;
    return cameras;
}

SCENE_VIEW* TestCamera(OBJECT* window)
{
    auto it = Cameras().find(window);
    return it == Cameras().end() ? nullptr : it->second;
}

struct PhotoWindow {
    explicit PhotoWindow(const SPIN& spin = SPIN().setIdentity(), double scale = 1.0, int lens = 0)
    {
        view.camera = BASIS(spin, DEVORU(0, 0, 0), 1.0, 0);
        view.scale = scale;
        view.lensIndex = lens;
        // The map holds the addresses of both members, so a window must stay where it was built.
        // Later changes to view, such as a new lensIndex, are seen through the same pointer.
        Cameras()[&window] = &view;
    }
    ~PhotoWindow() { Cameras().erase(&window); }
    OBJECT window;
    SCENE_VIEW view;
};

// The cube [-1, 1]^3 as a figure, a defect on it and a pile whose chips
// look at it from the test windows.
class ChipPrisms : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = GetChipCameraSource();
        SetChipCameraSource(&TestCamera);
        defect = new GROUP_DEFECT(&figure);
        pile = std::make_unique<PILE>();
        pile->defect.set(defect);
    }
    void TearDown() override
    {
        // The pile links to the defect, so it goes before the defect is deleted. The figure and
        // the windows are members and are still alive here, because the fixture is destroyed after
        // TearDown.
        pile.reset();
        delete defect;
        SetChipCameraSource(saved);
    }

    // The default four-point outline unless points are given.
    CHIP* addChip(PhotoWindow& w, std::vector<CHIP_POINT> points = {{0.1, 0}, {0, -0.1}, {-0.1, 0}, {0, 0.1}},
                  CHIP_POINT main = {0, 0})
    {
        auto* chip = new CHIP;
        for (const CHIP_POINT& p : points)
            chip->appendPoint(p);
        chip->main = main;
        chip->window.set(&w.window);
        chip->surface.set(&figure);
        pile->addChip(chip);
        return chip;
    }

    CHIP_CAMERA_SOURCE saved = nullptr;
    POLYHEDRON_ENTRY figure{vt_test::MakeCube(1.0)};
    GROUP_DEFECT* defect = nullptr;
    std::unique_ptr<PILE> pile;
    PhotoWindow front;  // looks along -x
    // Looks along -y: the camera's depth axis turned onto y.
    PhotoWindow side{SPIN(DEVORU(0, 0, 1), -M_PI / 2)};
};

TEST_F(ChipPrisms, DefaultOutlineGivesAClosedPrismOnTheEntryFacet)
{
    // An outline of n points gives 2n vertices, 3n edges and n + 2 sides; for the four default
    // points that is 8, 12 and 6.
    CHIP* chip = addChip(front);
    std::vector<int> order;
    std::unique_ptr<POLYHEDRON> prism(MakeChipPrism(*chip, order));
    ASSERT_TRUE(prism);
    EXPECT_EQ(prism->vertexCount, 8);
    EXPECT_EQ(prism->boneCount, 12);
    EXPECT_EQ(prism->sideCount, 6);
    for (int s = 0; s < prism->sideCount; ++s) {
        const PLANE& plane = prism->sides[s].plane;
        const uint16_t* loop = prism->sides[s].loop;
        ASSERT_EQ(SideLoopLength(loop), 5) << "side " << s;
        for (int k = 0; k < SideLoopLength(loop); ++k)
            EXPECT_NEAR((plane.normal | prism->vertices[loop[k]]) + plane.d, 0.0, 1e-9) << "side " << s;
    }
    // The near cap on the facet x = 1, the far cap 100 into the stone.
    for (int j = 0; j < 4; ++j) {
        EXPECT_NEAR(prism->vertices[j].x, 1.0, 1e-12);
        EXPECT_NEAR(prism->vertices[4 + j].x, -99.0, 1e-9);
    }
    // For this camera outline x runs along world y and outline y against world z: point 0 at (0.1,
    // 0) lands at y = 0.1, point 1 at (0, -0.1) at z = 0.1.
    EXPECT_NEAR(prism->vertices[0].y, 0.1, 1e-12);
    EXPECT_NEAR(prism->vertices[1].z, 0.1, 1e-12);
    // The near cap faces the camera.
    EXPECT_GT(prism->sides[4].plane.normal.x, 0.99);
    EXPECT_GT(prism->volume(), 0.0);
}

TEST_F(ChipPrisms, FewerThanTwoChipsOrNoGroupDefectChangeNothing)
{
    // The point and the flags value 1 are markers: a run that found a body would replace the point
    // and set the flags to 4.
    defect->addPoint(DEVORU(1, 2, 3));
    defect->placement.flags = 1;
    addChip(front);
    pile->locateDefect();
    EXPECT_EQ(defect->pointCount(), 1);
    EXPECT_EQ(defect->placement.flags, 1);

    addChip(side);
    OBJECT other;
    for (OBJECT* target : {static_cast<OBJECT*>(nullptr), &other}) {
        pile->defect.set(target);
        pile->locateDefect();
        EXPECT_EQ(defect->pointCount(), 1);
        EXPECT_EQ(defect->placement.flags, 1);
    }
}

TEST_F(ChipPrisms, AChipOfTwoPointsLeavesTheOtherChipsPrism)
{
    defect->addPoint(DEVORU(1, 2, 3));
    CHIP* chip = addChip(front);
    // Two points enclose no area, so this chip gives no prism, but it still counts towards the two
    // chips that locateDefect needs.
    addChip(side, {{0, 0}, {0.1, 0.1}});
    pile->locateDefect();
    std::vector<int> order;
    std::unique_ptr<POLYHEDRON> prism(MakeChipPrism(*chip, order));
    ASSERT_TRUE(prism);
    ASSERT_EQ(defect->pointCount(), 8);
    EXPECT_EQ(defect->placement.flags, 4);
    const std::vector<DEVORU> points = defect->ringPoints();
    for (int v = 0; v < 8; ++v) {
        bool found = false;
        for (const DEVORU& p : points)
            found = found || abs(p - prism->vertices[v]) < 1e-9;
        EXPECT_TRUE(found) << "vertex " << v;
    }
}

TEST_F(ChipPrisms, TwoWindowsMeetInTheDefect)
{
    addChip(front);
    addChip(side);
    pile->locateDefect();
    // At height z both x and y are bounded by 0.1 - |z|, so the common body is a double pyramid:
    // four corners at z = 0 and two tips at z = -0.1 and 0.1, six points at least.
    ASSERT_GE(defect->pointCount(), 6);
    EXPECT_EQ(defect->placement.flags, 4);
    // Inside both diamonds: |y| + |z| <= 0.1 from the front, |x| + |z| from
    // the side.
    for (const DEVORU& p : defect->ringPoints()) {
        EXPECT_LE(std::fabs(p.y) + std::fabs(p.z), 0.1 + 1e-9);
        EXPECT_LE(std::fabs(p.x) + std::fabs(p.z), 0.1 + 1e-9);
    }
}

TEST_F(ChipPrisms, DefectPointsAreInItsOwnFrame)
{
    figure.placed->placement = BASIS(SPIN().setIdentity(), DEVORU(0, 0, 0), 1.0, 0);
    defect->placement = BASIS(SPIN().setIdentity(), DEVORU(0.5, 0, 0), 2.0, 0);
    addChip(front);
    addChip(side, {{0, 0}, {0.1, 0.1}});
    pile->locateDefect();
    ASSERT_EQ(defect->pointCount(), 8);
    for (const DEVORU& p : defect->ringPoints()) {
        // The stored points are in the defect's frame, with scale 2 and origin 0.5: the near cap
        // at world x = 1 is stored as 0.25, the far cap at -99 as -49.75.
        const DEVORU world = p * 2.0 + DEVORU(0.5, 0, 0);
        EXPECT_TRUE(std::fabs(world.x - 1.0) < 1e-9 || std::fabs(world.x + 99.0) < 1e-9) << world.x;
    }
}

TEST_F(ChipPrisms, RaysBesideTheModelEmptyTheDefect)
{
    defect->addPoint(DEVORU(1, 2, 3));
    defect->placement.flags = 1;
    // The main point (5, 5) lies far outside the cube's outline, so neither chip gets an entry
    // facet. Unlike the case of too few chips, the old points are removed, while the flags stay as
    // they were.
    addChip(front, {{5.1, 5}, {5, 4.9}, {4.9, 5}}, {5, 5});
    addChip(side, {{5.1, 5}, {5, 4.9}, {4.9, 5}}, {5, 5});
    pile->locateDefect();
    EXPECT_EQ(defect->pointCount(), 0);
    EXPECT_EQ(defect->placement.flags, 1);
}

TEST_F(ChipPrisms, PrismsThatDoNotMeetEmptyTheDefect)
{
    defect->placement.flags = 1;
    // Two parallel prisms from the front, a third from the side that
    // meets each of them: once empty, the body stays empty.
    addChip(front);
    // This outline spans y from 0.4 to 0.6 and the default one -0.1 to 0.1, so the first
    // intersection is already empty. Starting again from the third prism would wrongly leave
    // points.
    addChip(front, {{0.6, 0}, {0.5, -0.1}, {0.4, 0}, {0.5, 0.1}}, {0.5, 0});
    addChip(side);
    pile->locateDefect();
    EXPECT_EQ(defect->pointCount(), 0);
    EXPECT_EQ(defect->placement.flags, 1);
}

TEST_F(ChipPrisms, ShiftMovesOnlySelectedChipsOfThatCamera)
{
    front.view.lensIndex = 2;  // 256 pixels: k = 2
    front.view.scale = 1.5;
    CHIP* moved = addChip(front);
    CHIP* unselected = addChip(front);
    CHIP* elsewhere = addChip(side);
    pile->chips.setValue(1, 0);
    // The result equals the number of chips in the pile, although one chip moved.
    EXPECT_EQ(pile->shiftChipsOnPhoto(&front.view, DEVORU(0, 0.1, 0.2)), 3);
    // The shift is the displacement times k and the scale: 0.1 * 2 * 1.5 = 0.3 in x, and -0.2 * 2
    // * 1.5 = -0.6 in y, since outline y runs against z.
    EXPECT_NEAR(moved->main.x, 0.3, 1e-12);
    EXPECT_NEAR(moved->main.y, -0.6, 1e-12);
    EXPECT_NEAR(moved->point(0)->x, 0.4, 1e-12);
    EXPECT_EQ(unselected->main.x, 0.0);
    EXPECT_EQ(elsewhere->main.x, 0.0);

    // The displacement turns with the camera: x becomes -y, so dx < 0.
    side.view.lensIndex = 7;  // 64 pixels: k = 8
    pile->shiftChipsOnPhoto(&side.view, DEVORU(0.1, 0, 0));
    EXPECT_NEAR(elsewhere->main.x, -0.8, 1e-12);
    EXPECT_NEAR(elsewhere->main.y, 0.0, 1e-12);
}

}  // namespace chip_prisms_test
