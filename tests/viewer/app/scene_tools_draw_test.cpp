// Scene tools' drawing faces: the viewport's scene context and its 2D and
// 3D contexts, the 2D scene draw over the overlay bitmap, the 3D scene
// draw's figures and facets with their depth order, and picking.

#include "viewer/scene/Scene2DDraw.h"
#include "viewer/scene/Scene3DDraw.h"
#include "viewer/scene/SceneContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scene_tools_draw_test {

// Exercises the drawing objects given to scene tools, without a window. A recording device context
// shows which coordinates the 2D draw object passes on, and an overlay bitmap in memory shows
// which pixels the same calls leave, so shift, selected objects, mix mode and clipping are checked
// by reading pixels back. The 3D draw object writes figures and facets into a face list, which is
// then put in drawing order, and the picking tests call the ray test directly. With the offset
// (10, 20), a tool's (0, 0) is the overlay's pixel (10, 20).
TEST(SceneContextTest, KindSelectsWhichContextsAreHandedOut)
{
    CSceneContext context;
    EXPECT_EQ(context.GetKind(), 2);
    EXPECT_EQ(context.GetEye(), 1);
    EXPECT_EQ(context.GetOverlayOffset(), std::make_pair(0, 17));
    // With eye 1 preset, the getter without an argument gives the second context of the pair.
    EXPECT_EQ(context.Get2DContext(), context.Get2DContextOf(1));
    EXPECT_EQ(context.Get3DContext(), nullptr);
    context.SetKind(3);
    EXPECT_EQ(context.Get2DContext(), nullptr);
    // The kind limits the getters without an index only; asking by index still reaches a 2D
    // context in kind 3.
    EXPECT_NE(context.Get2DContextOf(0), nullptr);
    EXPECT_NE(context.Get2DContextOf(0), context.Get2DContextOf(1));
    EXPECT_EQ(context.Get3DContext(), context.Get3DContextOf(1));
    // Any eye but 1 selects the first of each pair.
    for (int eye : {0, 2, -1}) {
        SCOPED_TRACE(eye);
        EXPECT_EQ(context.Get2DContextOf(eye), context.Get2DContextOf(0));
        EXPECT_EQ(context.Get3DContextForEye(eye), context.Get3DContextOf(0));
        context.SetEye(eye);
        EXPECT_EQ(context.Get3DContext(), context.Get3DContextOf(0));
    }
}

// A device context that records the positions it is asked to draw at.
struct RecordingDC final : SceneDC {
    std::vector<std::string> calls;
    void Add(const std::string& text) { calls.push_back(text); }
    static std::string R(const SceneRect& r)
    {
        return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
               std::to_string(r.bottom);
    }
    void MoveTo(int x, int y) override { Add("move " + std::to_string(x) + "," + std::to_string(y)); }
    bool LineTo(int x, int y) override
    {
        Add("line " + std::to_string(x) + "," + std::to_string(y));
        return true;
    }
    SceneColour SetPixel(int x, int y, SceneColour c) override
    {
        Add("pixel " + std::to_string(x) + "," + std::to_string(y));
        return c;
    }
    // Reading is not recorded and answers a fixed 0.
    SceneColour GetPixel(int, int) override { return 0; }
    void FillRect(const SceneRect& r, SceneColour) override { Add("fill " + R(r)); }
    bool Ellipse(const SceneRect& r) override
    {
        Add("ellipse " + R(r));
        return true;
    }
    bool Polygon(const std::vector<ScenePoint>& p) override
    {
        // Notes just the first point, which is enough to see the shift. front() needs a filled
        // list; the draw object refuses empty ones before they get here.
        Add("polygon " + std::to_string(p.front().x) + "," + std::to_string(p.front().y));
        return true;
    }
    bool Rectangle(const SceneRect& r) override
    {
        Add("rect " + R(r));
        return true;
    }
    bool RoundRect(const SceneRect& r, int w, int h) override
    {
        Add("round " + R(r) + " " + std::to_string(w) + "x" + std::to_string(h));
        return true;
    }
    bool TextOut(int x, int y, const std::string& t) override
    {
        Add("text " + std::to_string(x) + "," + std::to_string(y) + " " + t);
        return true;
    }
    bool Path(const std::vector<ScenePointF>& p, const ScenePen*, const SceneBrush*, bool closed) override
    {
        // The coordinates are cut to whole numbers for the text. The closed flag is what tells
        // polygons from open lines in the record.
        Add(std::string(closed ? "closed " : "open ") + std::to_string(int(p.front().x)) + "," +
            std::to_string(int(p.front().y)));
        return true;
    }
};

TEST(Scene2DDrawTest, EveryPositionIsShiftedByTheOffset)
{
    RecordingDC dc;
    // Applied by the draw object before the device context sees a position: (1, 1) arrives as (11,
    // 21).
    const ScenePoint offset{10, 20};
    CVitrel2DSceneDraw draw(&dc, &offset, nullptr);
    const SceneRect rect{0, 0, 5, 5};
    const ScenePoint points[2] = {{1, 2}, {3, 4}};
    const ScenePointF pointsF[2] = {{1, 2}, {3, 4}};
    const ScenePen pen{0xFF, 1};
    const SceneBrush brush{0xFF00};
    draw.MoveTo(1, 1);
    draw.LineTo(2, 2);
    draw.SetPixel(3, 3, 0);
    draw.FillSolidRectXY(0, 0, 5, 5, 0);
    draw.FillRect(&rect, &brush);
    draw.EllipseXY(0, 0, 5, 5);
    draw.Polygon(points, 2);
    draw.RectangleXY(0, 0, 5, 5);
    draw.RoundRectXY(0, 0, 5, 5, 4, 4);
    draw.TextOut(1, 1, "a");
    draw.DrawPolygon(&pen, pointsF, 2);
    draw.FillPolygon(&brush, pointsF, 2);
    draw.DrawLines(&pen, pointsF, 2);
    // A rectangle moves with both corners, so 0,0,5,5 becomes 10,20,15,25, while a size such as
    // the 4 x 4 corner rounding is left alone. Both fill calls end in the same device call.
    EXPECT_EQ(dc.calls, (std::vector<std::string>{"move 11,21", "line 12,22", "pixel 13,23", "fill 10,20,15,25",
                                                  "fill 10,20,15,25", "ellipse 10,20,15,25", "polygon 11,22",
                                                  "rect 10,20,15,25", "round 10,20,15,25 4x4", "text 11,21 a",
                                                  "closed 11,22", "closed 11,22", "open 11,22"}));
    // Refused: null rectangles and empty point lists draw nothing.
    dc.calls.clear();
    EXPECT_FALSE(draw.Rectangle(nullptr));
    EXPECT_FALSE(draw.Polygon(points, 0));
    // The null pen is refused here, although the points are valid.
    EXPECT_FALSE(draw.DrawLines(nullptr, pointsF, 2));
    draw.FillRect(nullptr, &brush);
    EXPECT_TRUE(dc.calls.empty());

    SceneRect moved = rect;
    // Works in place, whereas TransformPointsF leaves its input and fills out: (3, 4) becomes (13,
    // 24).
    draw.TransformRect(&moved);
    EXPECT_EQ(RecordingDC::R(moved), "10,20,15,25");
    std::vector<ScenePointF> out;
    draw.TransformPointsF(pointsF, 2, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].x, 13.0f);
    EXPECT_EQ(out[1].y, 24.0f);
}

TEST(Scene2DDrawTest, WithoutADeviceContextNothingIsDrawn)
{
    CSceneContext context;
    CVitrel2DSceneDraw draw(nullptr, nullptr, &context);
    // With nothing to draw on, the colour setters hand back the colour they were given; the other
    // calls answer 0 or false.
    EXPECT_EQ(draw.SetPixel(1, 1, 0x123456), 0x123456u);
    EXPECT_EQ(draw.SetTextColor(0xABCDEF), 0xABCDEFu);
    EXPECT_EQ(draw.SetROP2(ROP2_XORPEN), 0);
    EXPECT_EQ(draw.GetPixel(1, 1), 0u);
    EXPECT_FALSE(draw.RectangleXY(0, 0, 5, 5));
    EXPECT_FALSE(draw.LineTo(3, 3));
    // The context does not depend on the device context and stays reachable.
    EXPECT_EQ(draw.Get2DContext(), context.Get2DContext());
    draw.Destroy();  // a view's object: nothing happens
    EXPECT_EQ(draw.GetSceneContext(), &context);
}

TEST(Scene2DDrawTest, DrawsIntoTheOverlayWithTheMixMode)
{
    std::unique_ptr<OverlayBitmap> overlay;
    // The answer tells whether the existing bitmap was kept: false means a new one was made, as
    // here where there was none.
    EXPECT_FALSE(UpdateOverlayBitmap(overlay, 40, 40));
    // Must come after the update above, since the device context takes the bitmap's address.
    OverlayDC dc(overlay.get());
    const ScenePoint offset{10, 20};
    CVitrel2DSceneDraw draw(&dc, &offset, nullptr);
    // Colours hold red in the lowest byte, so 0x0000FF is red and 0x00FF00 green.
    draw.SetDCPenColor(0x0000FF);
    draw.SetDCBrushColor(0x00FF00);
    EXPECT_TRUE(draw.RectangleXY(0, 0, 5, 5));
    // Outline from (10, 20) to (14, 24), the inside filled, right and
    // bottom edges left out.
    EXPECT_EQ(overlay->GetPixel(10, 20), 0x0000FFu);
    EXPECT_EQ(overlay->GetPixel(14, 24), 0x0000FFu);
    EXPECT_EQ(overlay->GetPixel(12, 22), 0x00FF00u);
    EXPECT_EQ(overlay->GetPixel(15, 25), 0u);
    EXPECT_EQ(overlay->GetPixel(9, 19), 0u);
    // Reading is shifted as well: (0, 0) is the overlay's (10, 20), a corner of the outline.
    EXPECT_EQ(draw.GetPixel(0, 0), 0x0000FFu);
    // Xor twice gives the pixels back.
    EXPECT_EQ(draw.SetROP2(ROP2_XORPEN), ROP2_COPYPEN);
    draw.MoveTo(-5, 0);
    draw.LineTo(20, 0);
    EXPECT_EQ(overlay->GetPixel(5, 20), 0x0000FFu);
    // Red over red cancels to 0, while over the black at x = 5 the same line leaves red.
    EXPECT_EQ(overlay->GetPixel(10, 20), 0u);
    draw.MoveTo(-5, 0);
    draw.LineTo(20, 0);
    EXPECT_EQ(overlay->GetPixel(10, 20), 0x0000FFu);
    // Kept, not applied: another mode draws as copy.
    EXPECT_EQ(draw.SetROP2(9), ROP2_XORPEN);
    // The unsupported number is still reported back as it was set.
    EXPECT_EQ(draw.GetROP2(), 9);
    draw.FillSolidRectXY(20, 0, 2, 2, 0x654321);
    EXPECT_EQ(overlay->GetPixel(30, 20), 0x654321u);
    EXPECT_EQ(overlay->GetPixel(31, 21), 0x654321u);
    // The fill covers x 30 and 31 and y 20 and 21; the last two arguments are a size, not a
    // corner.
    EXPECT_EQ(overlay->GetPixel(32, 22), 0u);
    // The bitmap's memory is bottom-up: the top row is stored last.
    const size_t stride = (40 * 3 + 3) & ~size_t(3);
    // Row 20 from the top is stored as row 39 - 20 = 19, and the pixel starts at byte 19 * 120 +
    // 90 = 2370. Blue comes first in memory, hence 0x65, the top byte of 0x654321.
    EXPECT_EQ(overlay->Bits()[(39 - 20) * stride + 30 * 3 + 0], 0x65);
}

TEST(Scene2DDrawTest, OverlayBitmapIsKeptOnlyForItsOwnSize)
{
    std::unique_ptr<OverlayBitmap> overlay;
    EXPECT_FALSE(UpdateOverlayBitmap(overlay, 640, 480));
    OverlayBitmap* first = overlay.get();
    // Same size: the bitmap stays, and so do pointers to it.
    EXPECT_TRUE(UpdateOverlayBitmap(overlay, 640, 480));
    EXPECT_EQ(overlay.get(), first);
    // A change of the height alone is enough for a new bitmap, after which first must not be used
    // any more.
    EXPECT_FALSE(UpdateOverlayBitmap(overlay, 640, 500));
    EXPECT_EQ(overlay->Height(), 500);
}

TEST(Scene3DDrawTest, FiguresAndFacetsFillTheFaceList)
{
    TransparentFaceList list;
    CSceneContext context;
    CVitrel3DSceneDraw draw(&context, &list);
    EXPECT_EQ(draw.Get3DContext(), nullptr);  // kind 2
    context.SetKind(3);
    EXPECT_EQ(draw.Get3DContext(), context.Get3DContextOf(1));
    IRenderFigure* figure = draw.AddFigure();
    // A new figure is opaque white, with an identity matrix that is not in use and a placement of
    // scale 1.
    EXPECT_EQ(figure->GetColour()[0], 1.0f);
    EXPECT_EQ(figure->GetColour()[3], 1.0f);
    EXPECT_EQ(figure->GetMatrix()[0], 1.0);
    EXPECT_EQ(figure->GetMatrix()[1], 0.0);
    EXPECT_FALSE(figure->GetUseMatrix());
    EXPECT_EQ(figure->GetConform()->scale, 1.0);
    IRenderFacet* facet = figure->AddFacet();
    EXPECT_EQ(facet->GetPrimitive(), 9);
    EXPECT_EQ(facet->GetVertexCount(), 0);
    facet->AddVertexXYZ(1, 2, 3);
    const DEVORU second(4, 5, 6);
    facet->AddVertex(&second);
    // Records stay reachable after the arrays grew.
    IRenderFigure* other = draw.AddFigure();
    // Fifty more facets make the list's storage grow. facet must still reach its own vertices
    // afterwards, so it cannot be a plain pointer into an array that moves.
    for (int i = 0; i < 50; ++i)
        other->AddFacet();
    EXPECT_EQ(facet->GetVertexCount(), 2);
    EXPECT_EQ(facet->GetVertex(1)->y, 5.0);
    // The first figure's facet refers to the first material.
    EXPECT_EQ(facet->GetMaterialIndex(), 0);
    const float red[4] = {1, 0, 0, 0.5f};
    // The colour goes into the list's material, where the fourth value is the opacity.
    figure->SetColour(red);
    EXPECT_EQ(list.Materials()[0].diffuse[3], 0.5f);
    // One facet of the first figure and fifty of the other.
    EXPECT_EQ(list.FaceCount(), 51);
    draw.Clear();
    EXPECT_EQ(list.FaceCount(), 0);
    // Clearing takes the materials too, not just the faces.
    EXPECT_TRUE(list.Materials().empty());
}

TEST(Scene3DDrawTest, FacesAreGroupedByMaterialAndSortedByDepth)
{
    TransparentFaceList list;
    // No context is needed to fill the list.
    CVitrel3DSceneDraw draw(nullptr, &list);
    IRenderFigure* a = draw.AddFigure();
    IRenderFigure* b = draw.AddFigure();
    // Only the centroid's z differs. The faces are added with alternating owners, so sorting by
    // depth alone would mix the materials.
    const double depths[5] = {0.5, -1, 2, 0.1, -3};
    IRenderFigure* owners[5] = {b, a, b, a, b};
    for (int i = 0; i < 5; ++i)
        *owners[i]->AddFacet()->GetCentroid() = DEVORU(0, 0, depths[i]);
    // Along (0, 0, -1): material 0 first, the farthest (largest z) first.
    EXPECT_EQ(FaceSortDirection(list).z, -1.0);
    // a owns faces 1 (z -1) and 3 (z 0.1), which gives 3, 1. b owns 0 (0.5), 2 (2) and 4 (-3),
    // which gives 2, 0, 4. The material group comes first, so face 3 precedes face 2 although it
    // is nearer.
    EXPECT_EQ(SortFaces(list, FaceSortDirection(list)), (std::vector<int>{3, 1, 2, 0, 4}));
    // With the first material's matrix in use the direction turns with
    // its placement: half a turn about x reverses the order.
    a->SetUseMatrix(true);
    // Turns (0, 0, -1) into (0, 0, 1), with neither shift nor scaling.
    const CONFORM flip(SPIN(DEVORU(1, 0, 0), 3.14159265358979), DEVORU(0, 0, 0), 1.0);
    a->SetConform(&flip);
    // Compared with a tolerance, because pi is rounded.
    EXPECT_NEAR(FaceSortDirection(list).z, 1.0, 1e-9);
    // The order turns round within each material, 1, 3 and then 4, 0, 2; the materials themselves
    // keep their places.
    EXPECT_EQ(SortFaces(list, FaceSortDirection(list)), (std::vector<int>{1, 3, 4, 0, 2}));
}

TEST(PickingTest, RayAgainstTriangle)
{
    const DEVORU a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    // From z = 5 this direction meets the triangle's plane at distance 5, and from z = -5 at
    // distance -5. The last case shows that a negative distance is accepted, so a caller that
    // wants only what lies ahead has to check that itself.
    const DEVORU down(0, 0, -1);
    struct Case {
        DEVORU origin;
        bool hit;
    } cases[] = {
        {{0, 0, 5}, false},            // corner A: u = v = 0
        {{0.5, 0.5, 5}, true},         // middle of BC: u + v = 1
        {{0.25, 0.25, 5}, true},       // inside
        {{0.8, 0.8, 5}, false},        // beyond BC
        {{0.25, 0.25, -5}, true},      // behind the origin: still a hit
    };
    for (const Case& c0 : cases) {
        // A preset off the plane, so that z = 0 below proves the point was written.
        DEVORU hit(9, 9, 9);
        EXPECT_EQ(RayHitsTriangle(c0.origin, down, a, b, c, &hit), c0.hit) << c0.origin.x << "," << c0.origin.z;
        // The point is checked on a hit only; after a miss nothing is expected of it.
        if (c0.hit) {
            EXPECT_NEAR(hit.z, 0.0, 1e-12);
        }
    }
    // Parallel to the plane.
    EXPECT_FALSE(RayHitsTriangle(DEVORU(0.2, 0.2, 1), DEVORU(1, 0, 0), a, b, c, nullptr));
}

TEST(PickingTest, NothingIsUnprojectedBeforeACapture)
{
    CSceneContext3D context;
    // The status a context starts with, before any capture.
    EXPECT_EQ(context.GetCaptureStatus(), 1281);
    DEVORU point, direction;
    EXPECT_FALSE(context.UnProject(1, 1, &point, &direction));
    const DEVORU triangle[3] = {DEVORU(0, 0, 0), DEVORU(1, 0, 0), DEVORU(0, 1, 0)};
    // The triangle is a proper one, so the refusal comes from the missing capture.
    EXPECT_FALSE(context.HitTriangle(1, 1, triangle, &point));
}

// Drawing objects: selection answers the previous object, drawing follows
// what is selected.
struct OverlayFixture : ::testing::Test {
    // The order of these members matters: dc takes the address of overlay, and draw those of dc
    // and offset.
    OverlayBitmap overlay{40, 40};
    OverlayDC dc{&overlay};
    ScenePoint offset{10, 20};
    CVitrel2DSceneDraw draw{&dc, &offset, nullptr};
};

TEST_F(OverlayFixture, SelectedObjectsAreSwappedAndReturned)
{
    const ScenePen red{0x0000FF, 1};
    const SceneBrush green{0x00FF00};
    const SceneFont big{20};
    OverlayBitmap other(8, 8);
    // Something is selected from the start, so the first selection already has a previous object
    // to return.
    const ScenePen* firstPen = draw.GetCurrentPen();
    const SceneBrush* firstBrush = draw.GetCurrentBrush();
    const SceneFont* firstFont = draw.GetCurrentFont();
    ASSERT_NE(firstPen, nullptr);
    ASSERT_NE(firstBrush, nullptr);
    EXPECT_EQ(draw.SelectPen(&red), firstPen);
    EXPECT_EQ(draw.SelectBrush(&green), firstBrush);
    EXPECT_EQ(draw.SelectFont(&big), firstFont);
    // The bitmap is swapped like the other objects, which redirects the drawing to other.
    EXPECT_EQ(draw.SelectBitmap(&other), &overlay);
    EXPECT_EQ(draw.GetCurrentPen(), &red);
    EXPECT_EQ(draw.GetCurrentBrush(), &green);
    EXPECT_EQ(draw.GetCurrentFont(), &big);
    EXPECT_EQ(draw.GetCurrentBitmap(), &other);
    // A null object changes nothing.
    EXPECT_EQ(draw.SelectPen(nullptr), nullptr);
    EXPECT_EQ(draw.SelectBitmap(nullptr), nullptr);
    EXPECT_EQ(draw.GetCurrentPen(), &red);
    // Puts the overlay back and gets the 8 x 8 bitmap returned.
    EXPECT_EQ(draw.SelectBitmap(&overlay), &other);

    // Stock objects go to the slot of their kind.
    EXPECT_EQ(draw.SelectStockObject(STOCK_NULL_PEN), &red);
    EXPECT_EQ(draw.GetCurrentPen(), SceneStockObject(STOCK_NULL_PEN));
    EXPECT_EQ(draw.SelectStockObject(STOCK_WHITE_BRUSH), &green);
    EXPECT_EQ(draw.SelectStockObject(STOCK_DEFAULT_FONT), &big);
    EXPECT_EQ(draw.GetCurrentBrush(), SceneStockObject(STOCK_WHITE_BRUSH));
    // An unknown stock number is refused and the selection stays as it was.
    EXPECT_EQ(draw.SelectStockObject(99), nullptr);
    EXPECT_EQ(draw.GetCurrentBrush(), SceneStockObject(STOCK_WHITE_BRUSH));

    // Without a device context there are no slots: getters and selections answer null, and the
    // region call reports an error.
    CVitrel2DSceneDraw none(nullptr, nullptr, nullptr);
    EXPECT_EQ(none.GetCurrentPen(), nullptr);
    EXPECT_EQ(none.GetCurrentBitmap(), nullptr);
    EXPECT_EQ(none.SelectPen(&red), nullptr);
    EXPECT_EQ(none.SelectStockObject(STOCK_WHITE_BRUSH), nullptr);
    EXPECT_EQ(none.SelectRegion(nullptr), REGION_ERROR);
}

TEST_F(OverlayFixture, ShapesPaintWithTheSelectedPenAndBrush)
{
    // Set to colours that must not show up while a real pen and brush are selected.
    draw.SetDCPenColor(0x111111);
    draw.SetDCBrushColor(0x222222);
    const ScenePen red{0x0000FF, 1};
    const SceneBrush green{0x00FF00};
    draw.SelectPen(&red);
    draw.SelectBrush(&green);
    ASSERT_TRUE(draw.RectangleXY(0, 0, 5, 5));
    EXPECT_EQ(overlay.GetPixel(10, 20), 0x0000FFu);
    EXPECT_EQ(overlay.GetPixel(12, 22), 0x00FF00u);
    // A hollow brush leaves the inside; the device-context pen paints with
    // its colour.
    draw.SelectStockObject(STOCK_NULL_BRUSH);
    draw.SelectStockObject(STOCK_DC_PEN);
    // Ten rows lower, so that the first rectangle's pixels do not disturb the check: its corner is
    // (10, 30) in the overlay.
    ASSERT_TRUE(draw.RectangleXY(0, 10, 5, 15));
    EXPECT_EQ(overlay.GetPixel(10, 30), 0x111111u);
    EXPECT_EQ(overlay.GetPixel(12, 32), 0u);
    // A hollow pen draws no line.
    draw.SelectStockObject(STOCK_NULL_PEN);
    draw.MoveTo(0, 18);
    // Succeeds although nothing is painted; a tool cannot tell a hollow pen from this answer.
    EXPECT_TRUE(draw.LineTo(10, 18));
    // (15, 38) is tool position (5, 18), in the middle of the line.
    EXPECT_EQ(overlay.GetPixel(15, 38), 0u);
}

TEST_F(OverlayFixture, TextTakesTheSelectedFontsHeight)
{
    const auto rowsPainted = [this] {
        int rows = 0;
        for (int y = 0; y < overlay.Height(); ++y)
            for (int x = 0; x < overlay.Width(); ++x)
                if (overlay.GetPixel(x, y) != 0) {
                    ++rows;
                    // One painted pixel is enough: a row counts once.
                    break;
                }
        return rows;
    };
    draw.SetTextColor(0xFFFFFF);
    const SceneFont small{8}, large{30};
    draw.SelectFont(&small);
    // The position undoes the offset, so the text starts at the overlay's (0, 0) and the large
    // font has all 40 rows.
    ASSERT_TRUE(draw.TextOut(-10, -20, "Hg"));
    const int smallRows = rowsPainted();
    // Assigned in place, so the address dc holds stays valid and the second text starts on a blank
    // bitmap.
    overlay = OverlayBitmap(40, 40);
    draw.SelectFont(&large);
    ASSERT_TRUE(draw.TextOut(-10, -20, "Hg"));
    EXPECT_GT(smallRows, 0);
    // 30 against 8 is nearly four times the height; asking for twice leaves room for how the
    // glyphs fill it.
    EXPECT_GT(rowsPainted(), smallRows * 2);
}

TEST_F(OverlayFixture, TheClippingRegionBoundsEveryDrawing)
{
    // The region is given in overlay pixels and is not shifted by the offset; its right and bottom
    // edges lie outside.
    const SceneRegion region{{10, 20, 15, 25}};
    EXPECT_EQ(draw.SelectRegion(&region), REGION_SIMPLE);
    // Would cover the whole overlay from (0, 0) to (39, 39) if it were not clipped.
    draw.FillSolidRectXY(-10, -20, 40, 40, 0x0000FF);
    EXPECT_EQ(overlay.GetPixel(10, 20), 0x0000FFu);
    EXPECT_EQ(overlay.GetPixel(14, 24), 0x0000FFu);
    EXPECT_EQ(overlay.GetPixel(15, 24), 0u);
    EXPECT_EQ(overlay.GetPixel(9, 20), 0u);
    draw.SetPixel(20, 0, 0xFF0000);  // (30, 20): outside
    EXPECT_EQ(overlay.GetPixel(30, 20), 0u);
    // Left equals right, so it holds no pixel.
    const SceneRegion empty{{5, 5, 5, 9}};
    EXPECT_EQ(draw.SelectRegion(&empty), REGION_NULL);
    // Null takes the clipping away: the pixel refused above is painted by the same call below.
    EXPECT_EQ(draw.SelectRegion(nullptr), REGION_SIMPLE);
    draw.SetPixel(20, 0, 0xFF0000);
    EXPECT_EQ(overlay.GetPixel(30, 20), 0xFF0000u);
}

TEST_F(OverlayFixture, StretchBltScalesAndShiftsBothCorners)
{
    OverlayBitmap source(40, 40);
    OverlayDC sourceDC(&source);
    // A 2 x 2 chequer at (12, 21) in the source: both corners are shifted.
    source.SetPixel(12, 21, 0x0000FF);
    source.SetPixel(13, 21, 0x00FF00);
    source.SetPixel(12, 22, 0xFF0000);
    source.SetPixel(13, 22, 0xFFFFFF);
    // The source corner (2, 1) moves by the offset to (12, 21) and the target corner to (10, 20).
    // Going from 2 x 2 to 4 x 4, one source pixel fills a 2 x 2 block.
    ASSERT_TRUE(draw.StretchBlt(0, 0, 4, 4, &sourceDC, 2, 1, 2, 2, RASTER_SRCCOPY));
    // The last two rows lie just right of and just below the block and must stay untouched.
    const struct {
        int x, y;
        SceneColour colour;
    } cases[] = {{10, 20, 0x0000FF}, {11, 21, 0x0000FF}, {12, 20, 0x00FF00}, {13, 21, 0x00FF00},
                 {10, 22, 0xFF0000}, {13, 23, 0xFFFFFF}, {14, 20, 0},        {10, 24, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(overlay.GetPixel(c.x, c.y), c.colour);
    }
    // Inverting transfer: twice leaves the pixels as they were.
    ASSERT_TRUE(draw.StretchBlt(0, 0, 4, 4, &sourceDC, 2, 1, 2, 2, RASTER_SRCINVERT));
    // The block already holds the same colours, so red xor red gives 0 here.
    EXPECT_EQ(overlay.GetPixel(10, 20), 0u);
    ASSERT_TRUE(draw.StretchBlt(0, 0, 4, 4, &sourceDC, 2, 1, 2, 2, RASTER_SRCINVERT));
    EXPECT_EQ(overlay.GetPixel(10, 20), 0x0000FFu);
    // From itself: the block is read before it is written.
    ASSERT_TRUE(draw.StretchBlt(1, 0, 4, 4, &dc, 0, 0, 4, 4, RASTER_SRCCOPY));
    EXPECT_EQ(overlay.GetPixel(11, 20), 0x0000FFu);
    // Pixel 13 gets the old pixel 12, which was green. Copying from left to right without reading
    // first would carry the red of pixel 10 all the way here.
    EXPECT_EQ(overlay.GetPixel(13, 20), 0x00FF00u);
    // A huge block works on the overlay's pixels only.
    ASSERT_TRUE(draw.StretchBlt(-10, -20, 2000000000, 2000000000, &sourceDC, -10, -20, 40, 40, RASTER_SRCCOPY));
    // At this scale one source pixel spans 50 million target pixels, so the whole overlay shows
    // the source's black (0, 0). Walking the block itself would take 4 * 10^18 steps.
    EXPECT_EQ(overlay.GetPixel(0, 0), 0u);
    EXPECT_FALSE(draw.StretchBlt(0, 0, 4, 4, nullptr, 0, 0, 2, 2, RASTER_SRCCOPY));
    // A zero width is refused, like the null source above.
    EXPECT_FALSE(draw.StretchBlt(0, 0, 0, 4, &sourceDC, 0, 0, 2, 2, RASTER_SRCCOPY));
}

TEST_F(OverlayFixture, PiesAndArcsFollowTheirAngles)
{
    const ScenePen red{0x0000FF, 1};
    const SceneBrush green{0x00FF00};
    // Circle of radius 10 about (20, 30) in the overlay; angles clockwise
    // from the x axis with y down: 0..90 is the lower right quarter.
    const SceneRectF rect{0, 0, 20, 20};
    ASSERT_TRUE(draw.FillPie(&green, &rect, 0, 90));
    // Four right of and four below the centre, inside the radius; the next two points mirror it
    // into the lower left and upper right quarters.
    EXPECT_EQ(overlay.GetPixel(24, 34), 0x00FF00u);
    EXPECT_EQ(overlay.GetPixel(16, 34), 0u);
    EXPECT_EQ(overlay.GetPixel(24, 26), 0u);
    // The second angle is a sweep, not an end: the arc runs from 180 to 270.
    ASSERT_TRUE(draw.DrawArc(&red, &rect, 180, 90));  // upper left quarter
    // The conditional picks which counter goes up. The centre's own column and row count as upper
    // left, because the arc ends on them.
    int upperLeft = 0, elsewhere = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (overlay.GetPixel(x, y) == 0x0000FFu)
                ++(x <= 20 && y <= 30 ? upperLeft : elsewhere);
    // A quarter of this circle is about 15.7 long, so 8 is a loose lower bound.
    EXPECT_GT(upperLeft, 8);
    EXPECT_EQ(elsewhere, 0);
    EXPECT_EQ(overlay.GetPixel(14, 24), 0u);  // an arc has no radii and no fill
    // Sweeps from 90 to 180, the lower left quarter, so one of its radii runs straight down from
    // the centre.
    ASSERT_TRUE(draw.DrawPie(&red, &rect, 90, 90));
    // The radius down the middle, on the pixel boundary x = 20.
    EXPECT_TRUE(overlay.GetPixel(19, 35) == 0x0000FFu || overlay.GetPixel(20, 35) == 0x0000FFu);
    EXPECT_EQ(overlay.GetPixel(15, 35), 0u);  // an outline, not filled

    // The calls are made while this table is filled; the loop merely reports which one was not
    // refused.
    const struct {
        const char* name;
        bool drawn;
    } refused[] = {{"pie without pen", draw.DrawPie(nullptr, &rect, 0, 90)},
                   {"pie without rectangle", draw.FillPie(&green, nullptr, 0, 90)},
                   {"arc without pen", draw.DrawArc(nullptr, &rect, 0, 90)}};
    for (const auto& r : refused)
        EXPECT_FALSE(r.drawn) << r.name;
}

TEST_F(OverlayFixture, ImagesAreStretchedIntoTheShiftedRectangle)
{
    OverlayBitmap image(2, 1);
    image.SetPixel(0, 0, 0x0000FF);
    image.SetPixel(1, 0, 0x00FF00);
    const SceneRectF to{0, 0, 4, 2};
    // The rectangle is a position and a size. The 2 x 1 image fills 4 x 2 pixels, so one image
    // pixel becomes a 2 x 2 block.
    ASSERT_TRUE(draw.DrawImage(&image, &to, 0, 0, 2, 1, 2, nullptr));
    EXPECT_EQ(overlay.GetPixel(10, 20), 0x0000FFu);
    EXPECT_EQ(overlay.GetPixel(11, 21), 0x0000FFu);
    EXPECT_EQ(overlay.GetPixel(12, 20), 0x00FF00u);
    EXPECT_EQ(overlay.GetPixel(13, 21), 0x00FF00u);
    EXPECT_EQ(overlay.GetPixel(14, 20), 0u);
    // A colour key leaves its pixels out.
    const SceneImageAttributes key{0x0000F0, 0x0000FF};
    const SceneRectF below{0, 5, 4, 2};
    ASSERT_TRUE(draw.DrawImage(&image, &below, 0, 0, 2, 1, 2, &key));
    // Red, 0x0000FF, lies within the key's range and is left out; green does not and is drawn.
    EXPECT_EQ(overlay.GetPixel(10, 25), 0u);
    EXPECT_EQ(overlay.GetPixel(12, 25), 0x00FF00u);
    // Partly outside the overlay: clipped, not refused.
    const SceneRectF edge{25, 15, 10, 10};
    // Covers 35 to 45 both ways in an overlay that ends at 40.
    EXPECT_TRUE(draw.DrawImage(&image, &edge, 0, 0, 2, 1, 2, nullptr));
    EXPECT_FALSE(draw.DrawImage(nullptr, &to, 0, 0, 2, 1, 2, nullptr));
    EXPECT_FALSE(draw.DrawImage(&image, nullptr, 0, 0, 2, 1, 2, nullptr));
}

}  // namespace
