// The figure painters' primitives on a picture canvas, the polyhedron
// painter's classes and pictures, and the mouse modes with the drag of
// the selection and the MOUSE panel.

#include "../../Geometry/PolyhedronTestSupport.h"
#include "FigurePanelsSupport.h"
#include "GoldenPictures.h"
#include "optimise/TerminalCapture.h"
#include "SdlInput.h"

#include "Photo/SceneObjects.h"
#include "Photo/ScenePanels.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/GrayImage.h"
#include "mainlib/KeyDispatch.h"
#include "mainlib/MouseChain.h"
#include "ui/painters/FigurePainter.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "ui/desktop/MenuActions.h"
#include "ui/desktop/MouseDrag.h"
#include "ui/toolkit/MouseInput.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/toolkit/Panel.h"
#include "scan/Scene3D.h"
#include "scan/defects/BoneSplit.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <memory>
#include <utility>
#include <vector>

namespace figure_painter_test {

// A picture canvas that records its real-coordinate lines and colours.
class RecordingCanvas : public IMAGE_CANVAS {
public:
    explicit RecordingCanvas(GRAY_IMAGE* image) : IMAGE_CANVAS(image) {}
    // colour holds the value last passed to setColor before the line was drawn, or -1 when no
    // colour had been set yet.
    struct LINE {
        double x0, y0, x1, y1;
        bool dotted;
        int colour;
    };
    // The call is recorded and then passed on, so a test can check the recorded colours and the
    // lit pixels of the same drawing.
    void setColor(int value, int mode) override
    {
        colours.push_back(value);
        IMAGE_CANVAS::setColor(value, mode);
    }
    // Integer lines are counted, not stored. The polygon tests read the count as the number of
    // filled rows, as a fill draws a span a row.
    void line(int x0, int y0, int x1, int y1) override
    {
        ++intLines;
        IMAGE_CANVAS::line(x0, y0, x1, y1);
    }
    void lineReal(double x0, double y0, double x1, double y1) override
    {
        lines.push_back({x0, y0, x1, y1, false, colours.empty() ? -1 : colours.back()});
        IMAGE_CANVAS::lineReal(x0, y0, x1, y1);
    }
    void dottedLineReal(double x0, double y0, double x1, double y1) override
    {
        lines.push_back({x0, y0, x1, y1, true, colours.empty() ? -1 : colours.back()});
        IMAGE_CANVAS::dottedLineReal(x0, y0, x1, y1);
    }
    // Adding the comparison works because true counts as 1. count(false) gives the solid lines and
    // count(true) the dotted ones.
    int count(bool dotted) const
    {
        int n = 0;
        for (const LINE& l : lines)
            n += l.dotted == dotted;
        return n;
    }
    std::vector<LINE> lines;
    std::vector<int> colours;
    int intLines = 0;
};

// The declaration order of the members matters: canvas takes the address of image and out is bound
// to canvas, so they have to be built in that order. The canvas is cleared to 0 so that lit() can
// take a nonzero pixel as a drawn one.
struct Picture {
    explicit Picture(int size = 256) : image(size, size), canvas(&image), out(canvas) { canvas.fill(0); }
    int lit() const
    {
        int n = 0;
        for (int i = 0; i < image.width * image.height; ++i)
            n += image.pixels()[i] != 0;
        return n;
    }
    GRAY_IMAGE image;
    RecordingCanvas canvas;
    CANVAS_VIEW_PAINTER out;
};

// ---- primitives ----------------------------------------------------------------------------

TEST(FigurePrimitives, CentralProjectionAndClamp)
{
    PICTURE_PROJECTION p;
    p.flags = 1;
    p.eye = 10;
    p.focal = 5;
    double x, y;
    // The eye stands on the x axis. The picture's x comes from the point's y and the picture's y
    // from its negated z, both times focal / (eye - x): 2 * 0.5 = 1 and -4 * 0.5 = -2.
    ProjectToScreen(&x, &y, DEVORU(0, 2, 4), 1, 1, 0, 0, &p);
    EXPECT_DOUBLE_EQ(x, 1);  // r = 5 / 10
    EXPECT_DOUBLE_EQ(y, -2);
    // At the eye's depth: as with the central projection off.
    ProjectToScreen(&x, &y, DEVORU(10, 2, 4), 3, 2, 7, 9, &p);
    // Here eye - x is 0, so the factor can't be formed, and the scales and the centre apply alone:
    // 13 across and 1 down.
    EXPECT_DOUBLE_EQ(x, 2 * 3 + 7);
    EXPECT_DOUBLE_EQ(y, -(4 * 2) + 9);
    // Just off the eye: far out, clamped.
    ProjectToScreen(&x, &y, DEVORU(10 - 1e-5, 1e3, -1e3), 1e3, 1e3, 0, 0, &p);
    // The factor is 5 / 1e-5 = 5e5, so a coordinate of 1e3 at scale 1e3 would land at 5e11. The
    // clamp holds it at 1e9.
    EXPECT_EQ(x, 1e9);
    EXPECT_EQ(y, 1e9);
    // The clamp also holds without a projection; a null projection is accepted and means the
    // parallel one.
    ProjectToScreen(&x, &y, DEVORU(0, -1e12, 1e12), 1, 1, 0, 0, nullptr);
    EXPECT_EQ(x, -1e9);
    EXPECT_EQ(y, -1e9);
}

TEST(FigurePrimitives, SegmentsSplitFromOneHundredPixels)
{
    // A piece of 100 pixels or more is halved, and the halves are measured again. A length of
    // 199.9 gives two pieces of 99.95, which stay whole, while 200 gives two of 100, which split
    // once more into four. The last case is long too, but lies off the picture and isn't split.
    struct CASE {
        DEVORU a, b;
        size_t lines;
    } cases[] = {
        {{0, 0, 0}, {0, 99, 0}, 1},
        {{0, 0, 0}, {0, 100, 0}, 2},
        {{0, 0, 0}, {0, 199.9, 0}, 2},
        {{0, 0, 0}, {0, 200, 0}, 4},
        {{0, -50000, 0}, {0, -20000, 10000}, 1},  // wholly left of -10000
    };
    for (const CASE& c : cases) {
        // The small picture is enough, because the lines are recorded with their full coordinates
        // before the image cuts them.
        Picture pic(16);
        DrawSegment3D(pic.out, 1, 1, 0, 0, nullptr, 0, c.a, c.b);
        EXPECT_EQ(pic.canvas.lines.size(), c.lines) << c.b.y;
    }
    // The split is at the 3-D midpoint: with the central projection the
    // picture's middle is elsewhere.
    PICTURE_PROJECTION p;
    p.flags = 1;
    p.eye = 10;
    p.focal = 10;
    Picture pic(16);
    DrawSegment3D(pic.out, 1, 1, 0, 0, &p, 1, DEVORU(0, 0, 0), DEVORU(5, 60, 0));
    ASSERT_EQ(pic.canvas.lines.size(), 2u);
    EXPECT_TRUE(pic.canvas.lines[0].dotted);
    // The middle of the segment in space is (2.5, 30, 0), where the factor is 10 / 7.5, so the
    // first piece ends at x = 40. The whole line ends at 60 * 10 / 5 = 120, and halving it in the
    // picture would give 60.
    EXPECT_DOUBLE_EQ(pic.canvas.lines[0].x1, 30 * 10 / 7.5);
}

TEST(FigurePrimitives, ASegmentThroughTheEyePlaneEnds)
{
    PICTURE_PROJECTION p;
    p.flags = 1;
    p.eye = 1;
    p.focal = 100;
    Picture pic(64);
    // The segment runs from x = 0 to x = 2 with the eye at x = 1. Close to that plane the
    // projected points run off without bound, so pieces needn't get shorter than 100 pixels by
    // halving; the splitting has to stop for another reason.
    DrawSegment3D(pic.out, 1, 1, 32, 32, &p, 0, DEVORU(0, 1, 1), DEVORU(2, 1, 1));
    EXPECT_GT(pic.canvas.lines.size(), 0u);
    EXPECT_LE(pic.canvas.lines.size(), 1u << 16);
}

TEST(FigurePrimitives, PolylinesAndPolygons)
{
    Picture pic(32);
    // A single point makes no segment, so nothing is drawn, not even a dot. From there on, n
    // points give n - 1 lines.
    const DEVORU one[] = {{0, 5, -5}};
    DrawPolyline3D(pic.out, 1, 1, 0, 0, nullptr, 0, one, 1);
    EXPECT_EQ(pic.lit(), 0);
    const DEVORU three[] = {{0, 2, -2}, {0, 10, -2}, {0, 10, -8}};
    DrawPolyline3D(pic.out, 1, 1, 0, 0, nullptr, 0, three, 3);
    EXPECT_EQ(pic.canvas.lines.size(), 2u);

    // All points in one row: one span.
    Picture row(32);
    // The rows 5.2, 4.9 and 5.4 all round to 5. The span runs from x = 3 to x = 20 with both ends
    // lit, 18 pixels.
    const double flat[] = {3, 5.2, 20, 4.9, 11, 5.4};
    FillPolygon2D(row.out, 3, flat);
    EXPECT_EQ(row.canvas.intLines, 1);
    EXPECT_EQ(row.lit(), 18);

    Picture square(32);
    // Both borders belong to the fill: 4 to 13 is 10 columns and 10 rows, so 100 pixels in 10
    // spans.
    const double box[] = {4, 4, 13, 4, 13, 13, 4, 13};
    FillPolygon2D(square.out, 4, box);
    EXPECT_EQ(square.lit(), 100);
    EXPECT_EQ(square.canvas.intLines, 10);
}

TEST(FigurePrimitives, AFarVertexFillsOnlyTheCanvas)
{
    // A vertex behind the eye lands at the clamp: the table stays the
    // canvas's size and the inside is filled.
    Picture pic(64);
    // The coordinates are the clamp values of ProjectToScreen. In the picture's rows the triangle
    // is still about 1e9 wide, so it covers the whole canvas.
    const double far[] = {-1e9, -1e9, 1e9, -1e9, 32, 1e9};
    FillPolygon2D(pic.out, 3, far);
    EXPECT_EQ(pic.lit(), 64 * 64);
    // 64 rows need 64 spans, and the bound leaves room for a few more. A table sized by the
    // polygon instead would have some 2e9 rows.
    EXPECT_LE(pic.canvas.intLines, 68);
    Picture off(64);
    // The triangle lies wholly above and to the left of the canvas; clamping its rows to the
    // border must not leave a lit edge.
    const double outside[] = {-500, -500, -100, -500, -300, -100};
    FillPolygon2D(off.out, 3, outside);
    EXPECT_EQ(off.lit(), 0);
}

TEST(FigurePrimitives, MarkerKinds)
{
    // Kind 0 is expected to light as many pixels as kind 3. The marker sits in the middle of the
    // picture so that the border cuts none of it.
    for (auto [kind, pixels] : {std::pair{1, 1}, {2, 5}, {3, 20}, {0, 20}}) {
        Picture pic(16);
        DrawMarker(pic.out, 8, 8, kind);
        EXPECT_EQ(pic.lit(), pixels) << kind;
    }
}

using PointList = std::vector<std::pair<int, int>>;

// Returns the visited points in walking order. The callback captures nothing and gets the list
// through the context pointer, which has to be the address of seen for the cast to hold.
PointList ClippedLine(int x1, int y1, int x2, int y2, int xmin, int ymin, int xmax, int ymax)
{
    PointList seen;
    StepClippedLine(
        x1, y1, x2, y2, xmin, ymin, xmax, ymax,
        [](void* c, int x, int y) { static_cast<PointList*>(c)->push_back({x, y}); }, &seen);
    return seen;
}

// A bound far outside the segments it is used with, so that a box of these values cuts nothing.
constexpr int kFar = 1000000;

TEST(StepClippedLine, WalksHalfDownAndEntersAtTheBox)
{
    struct Case {
        int x1, y1, x2, y2, xmin, ymin, xmax, ymax;
        PointList points;
    };
    // A tie keeps the earlier row: from (0, 0) to (10, 5) the height at x = 1 is 0.5 and gives 0,
    // at x = 3 it is 1.5 and gives 1. When the box starts at x = 1, the entry point is rounded up
    // instead, so the second case begins with (1, 1) where the whole walk has (1, 0).
    const Case cases[] = {
        {0, 0, 10, 5, -kFar, -kFar, kFar, kFar,
         {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 3}, {7, 3}, {8, 4}, {9, 4}, {10, 5}}},
        {0, 0, 10, 5, 1, -kFar, kFar, kFar,
         {{1, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 3}, {7, 3}, {8, 4}, {9, 4}, {10, 5}}},
        {0, 0, 10, 5, -kFar, -kFar, kFar, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
        {0, 0, 10, -3, 0, 0, 20, 5, {{0, 0}, {1, 0}}},
        {10, 2, 0, 0, -kFar, -kFar, kFar, kFar,
         {{10, 2}, {9, 2}, {8, 2}, {7, 1}, {6, 1}, {5, 1}, {4, 1}, {3, 1}, {2, 0}, {1, 0}, {0, 0}}},
        {0, 0, 4, 4, 1, 1, 2, 3, {{1, 1}, {2, 2}}},
        {0, 0, 4, 2, 0, 0, 9, 9, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
        {0, 0, 2, 5, 0, 0, 9, 9, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}},  // y major
        {3, 3, 3, 3, 0, 0, 9, 9, {{3, 3}}},
        {3, 3, 3, 3, 4, 0, 9, 9, {}},
        {-5, 20, 30, 25, 0, 0, 9, 9, {}},  // wholly outside
        {0, 0, 0, 0, 1, 1, 0, 0, {}},      // an empty box
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClippedLine(c.x1, c.y1, c.x2, c.y2, c.xmin, c.ymin, c.xmax, c.ymax), c.points)
            << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
}

TEST(StepClippedLine, TheCutWalkKeepsTheWholeWalksPointsInside)
{
    // Every point of a cut walk is one of the uncut walk's, in the same
    // order; only the entry through a major bound may round up instead.
    std::srand(414);
    for (int i = 0; i < 400; ++i) {
        // The ends lie between -30 and 30, and the box corner between -10 and 10, so the samples
        // include segments that cross the box, miss it or lie inside it.
        const int x1 = std::rand() % 61 - 30, y1 = std::rand() % 61 - 30;
        const int x2 = std::rand() % 61 - 30, y2 = std::rand() % 61 - 30;
        const int xmin = std::rand() % 21 - 10, ymin = std::rand() % 21 - 10;
        // The sides are 0 to 14 longer than the low bounds, so the box can shrink to one point but
        // is never empty.
        const int xmax = xmin + std::rand() % 15, ymax = ymin + std::rand() % 15;
        const PointList whole = ClippedLine(x1, y1, x2, y2, -kFar, -kFar, kFar, kFar);
        const PointList cut = ClippedLine(x1, y1, x2, y2, xmin, ymin, xmax, ymax);
        for (auto [x, y] : cut) {
            ASSERT_TRUE(x >= xmin && x <= xmax && y >= ymin && y <= ymax);
        }
        // The bounds are inclusive on both sides, as in the check of the cut points above.
        const auto inside = [&](std::pair<int, int> p) {
            return p.first >= xmin && p.first <= xmax && p.second >= ymin && p.second <= ymax;
        };
        PointList expected;
        for (auto p : whole)
            if (inside(p))
                expected.push_back(p);
        // The walk may miss or move the entry point only.
        if (cut.size() + 1 == expected.size() || (cut.size() == expected.size() && !cut.empty() && cut[0] != expected[0]))
            expected.erase(expected.begin());
        // The opposite case: the cut walk enters with a point that the whole walk had just outside
        // the box. It is taken over into the expected list, having already been checked to lie in
        // the box.
        if (cut.size() == expected.size() + 1)
            expected.insert(expected.begin(), cut[0]);
        EXPECT_EQ(cut, expected) << x1 << "," << y1 << " - " << x2 << "," << y2 << " in " << xmin << "," << ymin
                                 << " - " << xmax << "," << ymax;
    }
}

TEST(StepClippedLine, HugeEndsNeedNoMoreThanTheBox)
{
    // The ends are 4e9 apart, more than a 32-bit int holds, yet just the ten columns 0 to 9 may be
    // visited.
    EXPECT_EQ(ClippedLine(-2000000000, 0, 2000000000, 3, 0, 0, 9, 9).size(), 10u);
    const PointList diagonal = ClippedLine(INT_MIN, INT_MIN, INT_MAX, INT_MAX, -3, -3, 3, 3);
    // The size has to be right before the loop, as an empty walk would pass the loop unchecked.
    ASSERT_EQ(diagonal.size(), 7u);
    for (auto [x, y] : diagonal)
        EXPECT_EQ(x, y);
    // x + y = -1 all along.
    EXPECT_EQ(ClippedLine(INT_MAX, INT_MIN, INT_MIN, INT_MAX, -3, -3, 3, 3),
              (PointList{{2, -3}, {1, -2}, {0, -1}, {-1, 0}, {-2, 1}, {-3, 2}}));
}

// ---- polyhedron painter --------------------------------------------------------------------

class Painter : public ::testing::Test {
protected:
    // placed keeps the bare pointer of the cube and painter the address of placed, so the members
    // are declared in this order and destroyed in the reverse one.
    Painter() : cube(vt_test::MakeCube(1)), placed(cube.get(), BASIS()), painter(&placed, 0)
    {
        placed.defaultColour = 200;
    }
    std::unique_ptr<POLYHEDRON> cube;
    PLACED_POLYHEDRON placed;
    POLYHEDRON_PAINTER painter;
};

TEST_F(Painter, ACubeSeenAlongXShowsOneFace)
{
    Picture pic;
    painter.draw(pic.out, BASIS(), 40, 40, 128, 128, nullptr);
    int front = 0, edgeOn = 0;
    // The facing codes are 2 for a side turned to the viewer and 1 for one seen edge-on. One front
    // and four edge-on sides leave the sixth at the back.
    for (uint16_t f : painter.facing) {
        front += f == 2;
        edgeOn += f == 1;
    }
    EXPECT_EQ(front, 1);
    EXPECT_EQ(edgeOn, 4);
    EXPECT_EQ(pic.canvas.count(false), 4);  // the front face's bones
    EXPECT_EQ(pic.canvas.count(true), 8);   // behind it, dotted
    // With a single front side no bone can lie between two front ones, so class 4 must not turn
    // up.
    for (size_t i = 0; i < painter.boneClass.size(); ++i)
        EXPECT_NE(painter.boneClass[i], 4);

    // An edge-on side with its own colour is not filled; the front one is.
    placed.setSideColour(2, 40);  // a side facing -y
    // The side's colour is set before filling is switched on, so any extra integer lines against
    // the wire picture must come from fills.
    painter.fillFlags = 1;
    Picture filled;
    painter.draw(filled.out, BASIS(), 40, 40, 128, 128, nullptr);
    EXPECT_EQ(filled.canvas.intLines, pic.canvas.intLines);
    // The drawing above has brought facing up to date, so the search finds the side that is front
    // in this view. The index is the same one that setSideColour takes.
    const int frontSide = int(std::find(painter.facing.begin(), painter.facing.end(), 2) - painter.facing.begin());
    placed.setSideColour(frontSide, 40);
    Picture filled2;
    painter.draw(filled2.out, BASIS(), 40, 40, 128, 128, nullptr);
    // The face is 2 units high at scale 40, so it reaches over 80 pixels from row 88 to row 168,
    // and with both ends that makes 81 rows.
    EXPECT_EQ(filled2.canvas.intLines, pic.canvas.intLines + 81);  // one span a row
}

TEST_F(Painter, AnOpenBoneSideIsNotFront)
{
    // The bone's second side names its first: it has only one side.
    cube->bones[0].secondSide = cube->bones[0].firstSide;
    // The facing has to be known first, as the bone classes are worked out from it. The direction
    // is slanted against all three axes, so that no side is edge-on.
    painter.updateFacing(DEVORU(0.3, 0.5, 0.8));
    painter.updateBoneClasses();
    EXPECT_NE(painter.boneClass[0], 4);
}

TEST_F(Painter, ModesAndLightSets)
{
    // The light set is taken from the bits above the low four: 0x40 gives 4, while 0x70 gives 7,
    // which shares set 1.
    painter.setMode(0x70);
    EXPECT_EQ(painter.lightSet(), 1);
    painter.setMode(0x40);
    EXPECT_EQ(painter.lightSet(), 4);
    EXPECT_EQ(GetLightSet(4).size(), 9u);
    EXPECT_EQ(&GetLightSet(7), &GetLightSet(1));
    painter.setMode(0);
    EXPECT_EQ(painter.lightSet(), 0);
}

TEST_F(Painter, StereoDrawsRedThenGreen)
{
    painter.stereo = 1;
    // The value is set by hand so that the check after the drawing can show that the two coloured
    // passes put it back.
    painter.overrideColour = 0;
    Picture pic;
    painter.draw(pic.out, BASIS(), 50, 50, 128, 128, nullptr);
    const int red = NearestPaletteIndex(255, 0, 0), green = NearestPaletteIndex(0, 255, 0);
    const size_t n = pic.canvas.lines.size();
    // The two passes draw the same number of lines, so the second eye begins at n / 2. Both
    // asserts protect the indexing below, which would read outside an empty list.
    ASSERT_EQ(n % 2, 0u);
    ASSERT_GT(n, 0u);
    EXPECT_EQ(pic.canvas.lines.front().colour, red);
    EXPECT_EQ(pic.canvas.lines[n / 2 - 1].colour, red);
    EXPECT_EQ(pic.canvas.lines[n / 2].colour, green);
    EXPECT_EQ(pic.canvas.lines.back().colour, green);
    EXPECT_EQ(painter.overrideColour, 0);
    // The two eyes see the cube turned apart.
    EXPECT_NE(pic.canvas.lines.front().x0, pic.canvas.lines[n / 2].x0);
}

TEST_F(Painter, NewGeometryGetsNewArrays)
{
    Picture pic;
    painter.draw(pic.out, BASIS(), 50, 50, 128, 128, nullptr);
    // A side's loop ends by repeating its first vertex, and 0xFFFF ends the list. The four loops
    // make four triangles with six different bones.
    std::unique_ptr<POLYHEDRON> tetra(
        new POLYHEDRON(std::vector<uint16_t>{0, 1, 2, 0, 0, 3, 1, 0, 1, 3, 2, 1, 2, 3, 0, 2, 0xFFFF}.data()));
    tetra->vertices[1] = DEVORU(1, 0, 0);
    tetra->vertices[2] = DEVORU(0, 1, 0);
    tetra->vertices[3] = DEVORU(0, 0, 1);
    // The planes are derived from the vertices, so this has to come after the coordinates are set.
    tetra->computeSidePlanes();
    // The geometry is exchanged under the painter without telling it. The next drawing must notice
    // this, or its arrays would still have the cube's 6 sides and 12 bones.
    placed.polyhedron = tetra.get();
    painter.draw(pic.out, BASIS(), 50, 50, 128, 128, nullptr);
    EXPECT_EQ(painter.facing.size(), 4u);
    EXPECT_EQ(painter.boneClass.size(), 6u);
    // The tetrahedron is destroyed at the end of this body while the fixture lives on, so the
    // placement goes back to the cube first.
    placed.polyhedron = cube.get();
}

TEST_F(Painter, ATurnedCubeInWireMode)
{
    Picture pic;
    BASIS view;
    view.spin.setAxisAngle(DEVORU(0.3, 1, 0.6), 0.7);
    painter.draw(pic.out, view, 40, 40, 128, 128, nullptr);
    // Three faces of four bones share three of them where they meet, which leaves 12 - 3 = 9. The
    // other three of the cube's 12 bones meet at the hidden corner.
    EXPECT_EQ(pic.canvas.count(false), 9);  // three faces front
    EXPECT_EQ(pic.canvas.count(true), 3);   // the corner behind
    // A dotted line lights one pixel in four.
    Picture dotted(256);
    for (const RecordingCanvas::LINE& l : pic.canvas.lines)
        if (l.dotted)
            dotted.canvas.dottedLineReal(l.x0, l.y0, l.x1, l.y1);
    Picture solid(256);
    for (const RecordingCanvas::LINE& l : pic.canvas.lines)
        if (l.dotted)
            solid.canvas.lineReal(l.x0, l.y0, l.x1, l.y1);
    // Three lines are compared, and each can start or end within a dot, hence the tolerance.
    EXPECT_NEAR(dotted.lit() * 4.0, solid.lit(), 12);
}

TEST_F(Painter, BonesSplitAtTheInnerFigure)
{
    // No body: one piece a bone, not outside.
    BONE_SPLIT_TABLE table(cube.get());
    SplitBonesByBody(table, placed, nullptr);
    DEVORU a, b;
    // The start value is neither of the two flags, so a get that leaves it alone would be noticed.
    int flag = -1;
    // The iterator is bound to the table and used again after later splits; startBone begins anew
    // with the pieces the table then holds.
    BONE_SEGMENT_ITERATOR it(table);
    ASSERT_TRUE(it.startBone(0));
    it.get(a, b, flag);
    EXPECT_EQ(flag, 0);
    EXPECT_FALSE(it.next());

    // A body inside the cube, [-0.75, 0.75]^3 by its placement's scale:
    // every bone misses it.
    std::unique_ptr<POLYHEDRON> small(vt_test::MakeCube(0.5));
    PLACED_POLYHEDRON body(small.get(), BASIS());
    body.placement.scale = 1.5;
    SplitBonesByBody(table, placed, &body);
    for (int bone = 0; bone < cube->boneCount; ++bone) {
        std::vector<int> flags;
        for (bool more = it.startBone(bone); more; more = it.next()) {
            it.get(a, b, flag);
            flags.push_back(flag);
        }
        EXPECT_EQ(flags, (std::vector<int>{1})) << bone;
    }
    // A body through which a bone passes: [-2, 2] x [-0.5, 0.5] x [-0.5, 0.5]
    // moved to the cube's bone from (-1, -1, -1) to (1, -1, -1).
    std::unique_ptr<POLYHEDRON> bar(MakeBoxPolyhedron(DEVORU(-0.5, -1.5, -1.5), DEVORU(0.5, -0.5, -0.5)));
    PLACED_POLYHEDRON crossing(bar.get(), BASIS());
    SplitBonesByBody(table, placed, &crossing);
    int bone = -1;
    // Vertices 0 and 1 are the ends of the bone that the box surrounds. The number is looked up,
    // so the test doesn't depend on the order of the bones.
    ASSERT_TRUE(FindBone(&bone, cube->bones, 0, 1, cube->boneCount));
    std::vector<int> flags;
    for (bool more = it.startBone(bone); more; more = it.next()) {
        it.get(a, b, flag);
        flags.push_back(flag);
    }
    // Along x the bone is outside from -1 to -0.5, inside up to 0.5 and outside again up to 1.
    // Flag 1 means outside and 0 inside.
    EXPECT_EQ(flags, (std::vector<int>{1, 0, 1}));

    // The painter draws the inside piece in 228.
    painter.setInnerFigure(&crossing);
    Picture pic;
    painter.draw(pic.out, BASIS(), 40, 40, 128, 128, nullptr);
    int inside = 0;
    for (const RecordingCanvas::LINE& l : pic.canvas.lines)
        inside += l.colour == 228;
    // The cube's other eleven bones stay clear of the box, so a single piece may have the inside
    // colour.
    EXPECT_EQ(inside, 1);
    // The body is a local of this test and the painter is not, so the pointer is taken back before
    // the body goes.
    painter.setInnerFigure(nullptr);
}

// 11 octagons stacked from z = -0.9 up by 0.15, closed below by the lowest
// and above by an apex at z = 1: 89 vertices and 176 bones, as the
// standard brilliant.
POLYHEDRON* BrilliantSizedBody()
{
    // The ring r holds the vertices 8 * r to 8 * r + 7, and 88 is the apex. The bones are 11 * 8
    // in the rings, 10 * 8 between them and 8 up to the apex, 176 together.
    std::vector<uint16_t> loops;
    // The bottom runs backwards, against the turn of the other sides, so that its plane also faces
    // out of the body.
    for (int i = 7; i >= 0; --i)
        loops.push_back(static_cast<uint16_t>(i));
    loops.push_back(7);
    for (int r = 0; r < 10; ++r)
        for (int i = 0; i < 8; ++i) {
            // The last corner of a ring joins the first one again.
            const int j = (i + 1) % 8;
            for (int v : {8 * r + i, 8 * r + j, 8 * r + 8 + j, 8 * r + 8 + i, 8 * r + i})
                loops.push_back(static_cast<uint16_t>(v));
        }
    for (int i = 0; i < 8; ++i)
        for (int v : {80 + i, 80 + (i + 1) % 8, 88, 80 + i})
            loops.push_back(static_cast<uint16_t>(v));
    loops.push_back(0xFFFF);
    // The caller owns the result. The constructor reads the loops up to the end mark; the
    // coordinates follow below.
    auto* p = new POLYHEDRON(loops.data());
    for (int r = 0; r < 11; ++r)
        for (int i = 0; i < 8; ++i) {
            const double z = -0.9 + 0.15 * r, a = M_PI * i / 4;
            // The rings lie on the unit sphere, with z from -0.9 to 0.6, so the body is convex and
            // the apex fits on top.
            const double radius = std::sqrt(1 - z * z);
            p->vertices[8 * r + i] = DEVORU(radius * std::cos(a), radius * std::sin(a), z);
        }
    p->vertices[88] = DEVORU(0, 0, 1);
    p->computeSidePlanes();
    return p;
}

TEST(BoneSplit, TheBrilliantTestsOnlyTheSidesOfItsZones)
{
    std::unique_ptr<POLYHEDRON> stone(BrilliantSizedBody());
    // The expected numbers below are built from these counts, so a wrong body ends the test here.
    ASSERT_EQ(stone->vertexCount, 89);
    ASSERT_EQ(stone->boneCount, 176);
    PLACED_POLYHEDRON model(stone.get(), BASIS());
    BONE_SPLIT_TABLE table(stone.get());
    struct Case {
        DEVORU low, high;
        // processed and ignored count pairs of a bone and a side of the box. For a box of 6 sides
        // they add up to 176 * 6 = 1056.
        int processed, ignored, flag;
    } cases[] = {
        // Wholly below the lowest level: no side is tested, all outside.
        {{-2, -2, -5}, {2, 2, -3}, 0, 176 * 6, 1},
        // Round it all: the four upright sides reach every zone, the top
        // (zone 4) and bottom (zone 0) none.
        {{-2, -2, -2}, {2, 2, 2}, 176 * 4, 176 * 2, 0},
    };
    for (const Case& c : cases) {
        std::unique_ptr<POLYHEDRON> box(MakeBoxPolyhedron(c.low, c.high));
        PLACED_POLYHEDRON body(box.get(), BASIS());
        SplitBonesByBody(table, model, &body);
        EXPECT_EQ(table.processed, c.processed) << c.low.z;
        EXPECT_EQ(table.ignored, c.ignored) << c.low.z;
        BONE_SEGMENT_ITERATOR it(table);
        DEVORU a, b;
        int flag = -1, pieces = 0, flagged = 0;
        for (int bone = 0; bone < 176; ++bone)
            for (bool more = it.startBone(bone); more; more = it.next()) {
                it.get(a, b, flag);
                ++pieces;
                flagged += flag == c.flag;
            }
        // One piece a bone shows that nothing was cut, and the equal number of flagged pieces
        // shows that all have the flag of the case.
        EXPECT_EQ(pieces, 176);
        EXPECT_EQ(flagged, 176);
    }
    // With the "Link" switch on the counts go to the terminal.
    const int saved = DebugValueTraceSwitch.exchange(1);
    std::string printed;
    {
        // The capture is limited to this block, so the text is copied out before it ends.
        polytest::TerminalCapture terminal;
        std::unique_ptr<POLYHEDRON> box(MakeBoxPolyhedron(DEVORU(-2, -2, -5), DEVORU(2, 2, -3)));
        PLACED_POLYHEDRON body(box.get(), BASIS());
        SplitBonesByBody(table, model, &body);
        printed = terminal.received;
    }
    // The switch is global and is put back before the check, so a failure can't leave the trace on
    // for other tests.
    DebugValueTraceSwitch = saved;
    // The box is the one of the first case: no pair is tested and all 1056 are ignored.
    EXPECT_EQ(printed, "was processed = 0.0000\nwas ignored = 1056.0000\n");
}

TEST_F(Painter, TheInnerFigureIsSeenThroughTheFrontSides)
{
    std::unique_ptr<POLYHEDRON> small(vt_test::MakeCube(0.3));
    PLACED_POLYHEDRON body(small.get(), BASIS());
    painter.setInnerFigure(&body);
    painter.setMode(0x01);
    BASIS view;
    view.spin.setAxisAngle(DEVORU(0.3, 1, 0.6), 0.7);
    Picture pic;
    painter.draw(pic.out, view, 40, 40, 128, 128, nullptr);
    // Its images dotted in the sides' colour, the front bones solid; no
    // hidden bones.
    EXPECT_GE(pic.canvas.count(true), 4);
    // The same nine front bones as in the wire view of the turned cube.
    EXPECT_EQ(pic.canvas.count(false), 9);
    // The inside pieces' own colour 228 must not appear here, as the figure is drawn as images in
    // the sides and not as split bones.
    for (const RecordingCanvas::LINE& l : pic.canvas.lines)
        EXPECT_EQ(l.colour, 200);
    painter.setInnerFigure(nullptr);
}

// A painter that notes its drawing.
class NotingPainter : public FIGURE_PAINTER {
public:
    NotingPainter(std::vector<int>& log, int id, int pass) : log_(log), id_(id), pass_(pass) {}
    void draw(SCENE_VIEW_PAINTER&, const BASIS&, double, double, double, double, const PICTURE_PROJECTION*) override
    {
        log_.push_back(id_);
    }
    int changeFlags() override { return 0; }
    int drawPass() override { return pass_; }

private:
    std::vector<int>& log_;
    int id_, pass_;
};

TEST(FigureViewPainters, TheRingDrawsInPasses)
{
    FIGURE_VIEW view(nullptr, 0);
    std::vector<int> log;
    // The ids follow the order of adding and the passes run against it, so a plain walk of the
    // ring would give 1, 2, 3, 4.
    NotingPainter top(log, 1, 2), middle(log, 2, 1), low(log, 3, 0), low2(log, 4, -1);
    for (FIGURE_PAINTER* p : std::initializer_list<FIGURE_PAINTER*>{&top, &middle, &low, &low2})
        AddFigurePainter(&view, p);
    EXPECT_EQ(top.view, &view);
    Picture pic(8);
    DrawFigurePainters(view, pic.out, BASIS(), 1, 1, 0, 0, nullptr);
    // The passes -1 and 0 are drawn together, first and in the order of adding. Sorting by the
    // number alone would put 4 before 3.
    EXPECT_EQ(log, (std::vector<int>{3, 4, 2, 1}));
    RemoveFigurePainter(&top);
    EXPECT_EQ(top.view, nullptr);
    // A removed painter is a ring of its own again, so it can be added or removed without touching
    // the old neighbours.
    EXPECT_EQ(top.next, &top);
    log.clear();
    DrawFigurePainters(view, pic.out, BASIS(), 1, 1, 0, 0, nullptr);
    EXPECT_EQ(log, (std::vector<int>{3, 4, 2}));
    RemoveFigurePainter(&middle);
    RemoveFigurePainter(&low);
    RemoveFigurePainter(&low2);
    // Taking out the last painter has to clear the view's pointer, which would otherwise still
    // name a local of this test.
    EXPECT_EQ(view.painters, nullptr);
}

void ExpectGolden(const Picture& pic, const std::string& name) { ExpectGoldenPicture(pic.image, name); }

TEST_F(Painter, FilledAndShadedPictures)
{
    BASIS view;
    view.spin.setAxisAngle(DEVORU(0.3, 1, 0.6), 0.7);
    // Six different colours, 192 to 242, so that a side filled with another's colour would show in
    // the picture.
    for (int i = 0; i < 6; ++i)
        placed.setSideColour(i, 192 + 10 * i);
    painter.fillFlags = 1;
    Picture filled;
    painter.draw(filled.out, view, 70, 70, 128, 128, nullptr);
    ExpectGolden(filled, "painter_filled.pgm");

    painter.setMode(0x41);  // light set 4, one pass
    Picture shaded;
    painter.draw(shaded.out, view, 70, 70, 128, 128, nullptr);
    // The three front sides show the sides behind them in the greys of
    // those sides' lights; no bones over them.
    std::vector<int> greys;
    // Collects the different nonzero values; 0 is the background and is left out.
    for (int i = 0; i < 256 * 256; ++i)
        if (int v = shaded.image.pixels()[i]; v && std::find(greys.begin(), greys.end(), v) == greys.end())
            greys.push_back(v);
    EXPECT_EQ(greys.size(), 3u);
    EXPECT_EQ(shaded.canvas.lines.size(), 0u);
    ExpectGolden(shaded, "painter_shaded.pgm");

    // The traced wire view: outlines of the front sides in the darker edge
    // colour, the own colours filled.
    painter.setMode(0x01);
    placed.resetColours(200);
    Picture traced;
    painter.draw(traced.out, view, 70, 70, 128, 128, nullptr);
    // The colour is packed with red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7. The
    // edge colour is a third of each, taken to the nearest palette entry.
    const int c = PaletteColor(200);
    const int edge = NearestPaletteIndex(((c >> 16) & 255) / 3, ((c >> 8) & 255) / 3, (c & 255) / 3);
    int outlines = 0;
    for (const RecordingCanvas::LINE& l : traced.canvas.lines)
        outlines += l.colour == edge;
    // A bone between two front sides is drawn with both outlines, so the count is 3 * 4 = 12 and
    // not the nine bones.
    EXPECT_EQ(outlines, 12);  // three sides of four, then the bones in their colour
    // The first line is an outline and the last a bone, so the bones are drawn over the outlines.
    EXPECT_EQ(traced.canvas.lines.front().colour, edge);
    EXPECT_NE(traced.canvas.lines.back().colour, edge);
    EXPECT_EQ(traced.canvas.count(true), 0);
}

TEST(PainterTrace, AStoneNotConvexHidesTheSidesBehindNearerOnes)
{
    // Along x the U's two sides facing +x each see one side through the
    // stone; the convex trace would also give the side behind the gap or
    // behind the eye.
    std::unique_ptr<POLYHEDRON> u = polytest::UPrism();
    PLACED_POLYHEDRON placed(u.get(), BASIS());
    placed.defaultColour = 200;
    POLYHEDRON_PAINTER painter(&placed, 0);
    painter.setMode(0x01);
    Picture traced;
    painter.draw(traced.out, BASIS(), 40, 40, 128, 128, nullptr);
    const int c = PaletteColor(200);
    const int edge = NearestPaletteIndex(((c >> 16) & 255) / 3, ((c >> 8) & 255) / 3, (c & 255) / 3);
    int outlines = 0;
    for (const RecordingCanvas::LINE& l : traced.canvas.lines)
        outlines += l.colour == edge;
    // Two outlines of four lines each; an image of a side that should stay hidden would add its
    // own lines.
    EXPECT_EQ(outlines, 8);
}

// ---- mouse modes and drag ------------------------------------------------------------------

class ScaledScene : public SCENE_PANEL {
public:
    // The drag takes the scale from the current object's basis, so the test can set it through
    // this member.
    BASIS* getBasis() override { return &basis; }
    BASIS basis;
};

class MouseDrag : public figure_panels::PanelTest {
protected:
    // The base goes first, as the rest needs its set-up. The mouse modes are global, so they are
    // kept here and put back in TearDown.
    void SetUp() override
    {
        PanelTest::SetUp();
        InstallMenuActions();
        saved_ = GetMouseModes();
    }
    void TearDown() override
    {
        // The panel is looked up anew after each destroy, as the old pointer is then no longer
        // valid. The loop ends when no MOUSE panel is left.
        for (OBJECT* p = FindMousePanel(); p; p = FindMousePanel())
            PANEL::destroy(static_cast<PANEL*>(p));
        // A test may have made one of its locals the current object, and that local is gone by
        // now.
        SetCurrentObject(nullptr);
        GetMouseModes() = saved_;
        PanelTest::TearDown();
    }
    MOUSE_MODES saved_;
};

TEST_F(MouseDrag, HotKeys)
{
    struct KEY {
        // The mode numbers, as these tests show them: 0 is nothing, 1 and 3 shift along x and z,
        // 4, 5 and 6 turn about x, y and z, and 7 scales.
        int key, h, v;
    } keys[] = {{'!', 2, 3}, {'#', 1, 3}, {'$', 6, 5}, {'%', 6, 4}, {'&', 7, 7},
                {'*', 7, 3}, {'@', 2, 1}, {'^', 4, 5}, {'~', 0, 0}, {96, 0, 0}};
    // A value that no key sets, to show that the mode keys leave the step alone.
    GetMouseModes().horizontalStep = -4;
    for (const KEY& k : keys) {
        ASSERT_EQ(MouseModeKey(k.key), 1);
        EXPECT_EQ(GetMouseModes().horizontalMode, k.h) << char(k.key);
        EXPECT_EQ(GetMouseModes().verticalMode, k.v) << char(k.key);
        EXPECT_EQ(GetMouseModes().horizontalStep, -4);
    }
    // A key without a mode returns 0, so the caller can pass it on to others.
    EXPECT_EQ(MouseModeKey('a'), 0);
    CONFORM m;
    EXPECT_FALSE(MouseMotionToConform(m, 300, -200));  // "~": nothing moves
}

TEST_F(MouseDrag, TheKeyDispatchPassesModeKeys)
{
    // Starts from modes other than 0, so that the zeros below can only come from the key.
    MouseModeKey('$');
    vt_test::SdlInput::Text("`");
    // The typed text first has to be taken from the window's events before the dispatch finds a
    // key to handle.
    PumpWindowMessages(0);
    DispatchKeys();
    EXPECT_EQ(GetMouseModes().horizontalMode, 0);
    EXPECT_EQ(GetMouseModes().verticalMode, 0);
}

TEST_F(MouseDrag, MotionsOfTheModes)
{
    ScaledScene scene;
    scene.basis.scale = 2;
    // The shifts are divided by the scale of the current object: 256 / 256 / 2 = 0.5 across, and
    // 512 / 256 / 2 = 1 down, which is negative because the picture's y runs downwards.
    SetCurrentObject(&scene);
    MouseModeKey('#');  // Tx, Tz
    CONFORM m;
    ASSERT_TRUE(MouseMotionToConform(m, 256, 0));
    EXPECT_DOUBLE_EQ(m.shift.x, 0.5);
    EXPECT_DOUBLE_EQ(m.shift.y, 0);
    ASSERT_TRUE(MouseMotionToConform(m, 0, 512));
    EXPECT_DOUBLE_EQ(m.shift.z, -1);
    MouseModeKey('&');  // scale both ways, unscaled amounts
    ASSERT_TRUE(MouseMotionToConform(m, 256, -512));
    EXPECT_DOUBLE_EQ(m.scale, 2 * 1);  // (1 + 1) and (-2 + 1 < 0: 1)
    MouseModeKey('^');                 // Rx, Ry
    ASSERT_TRUE(MouseMotionToConform(m, 256, 0));
    // The spin is a quaternion, so w is the cosine of half the angle: 256 pixels turn by 1 /
    // 6.28312, about 0.159 radians.
    EXPECT_NEAR(m.spin.w, std::cos(0.5 / 6.28312), 1e-12);
    EXPECT_NEAR(m.spin.x, std::sin(0.5 / 6.28312), 1e-12);
}

TEST_F(MouseDrag, ADragTakesTheMouseUntilRelease)
{
    // Starting returns 2 for a new drag and 1 when one is already running.
    ASSERT_EQ(StartMouseDrag(), 2);
    const MOUSE_DRAG_STATE* drag = GetMouseDrag();
    ASSERT_NE(drag, nullptr);
    // Kept for comparing. After the release the pointer may no longer be valid, so it is compared
    // but not followed.
    MOUSE_FILTER* hook = drag->hook;
    EXPECT_EQ(StartMouseDrag(), 1);
    EXPECT_EQ(GetMouseDrag()->hook, hook);  // nothing new
    EXPECT_EQ(GetDesktopMouseChain()->head(), hook);
    // With both modes at 0 the motion below changes nothing, and so no transform is started,
    // though the drag still takes the event.
    MouseModeKey('~');
    WINDOW_MOUSE_EVENT e;
    e.buttons = MOUSE_LEFT_DOWN;
    e.dx = 5;
    EXPECT_EQ(GetDesktopMouseChain()->handle(&e), 1);
    EXPECT_EQ(IsTransformRunning(), 0);
    // The button is marked as changed and no longer as down, which is the release. The drag takes
    // this event too, then ends and leaves the chain.
    e.buttons = MOUSE_LEFT_CHANGED;
    EXPECT_EQ(GetDesktopMouseChain()->handle(&e), 1);
    EXPECT_EQ(GetMouseDrag(), nullptr);
    EXPECT_NE(GetDesktopMouseChain()->head(), hook);
}

TEST_F(MouseDrag, ThePanelShowsAndSetsTheModes)
{
    WORKSPACE_ACTION open = FindWorkspaceAction("Mouse control...");
    ASSERT_NE(open, nullptr);
    // The modes are set before the panel opens, as it shows the values it finds then.
    MouseModeKey('%');  // Rz, Rx
    open();
    auto panels = PanelsOfType(MOUSE_PANEL_TYPE);
    ASSERT_EQ(panels.size(), 1u);
    auto* panel = static_cast<PANEL*>(panels.front());
    EXPECT_STREQ(panel->getTitle(), "MOUSE");
    open();  // flashes the first
    EXPECT_EQ(PanelsOfType(MOUSE_PANEL_TYPE).size(), 1u);
    // Reading the panel gives back what it shows.
    GetMouseModes() = MOUSE_MODES{0, 0, 0, 0};
    // The modes were cleared just before, so the values checked next, the step of 2 among them,
    // can only come from the panel's fields.
    ReadMousePanel(panel);
    EXPECT_EQ(GetMouseModes().horizontalMode, 6);
    EXPECT_EQ(GetMouseModes().verticalMode, 4);
    EXPECT_EQ(GetMouseModes().horizontalStep, 2);
    // A key with the panel open goes through it.
    MouseModeKey('@');
    EXPECT_EQ(GetMouseModes().horizontalMode, 2);
    EXPECT_EQ(GetMouseModes().verticalMode, 1);
    MouseModeKey('~');
    EXPECT_EQ(GetMouseModes().horizontalMode, 0);
}

}  // namespace figure_painter_test
