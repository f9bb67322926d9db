// The contour pixels, contour, placement axis, light and area-mark
// painters on a picture canvas, the spectral colours, and the chips and
// piles they draw.

#include "GoldenPictures.h"

#include "Device/StationState.h"
#include "Photo/SceneObjects.h"
#include "document/Contour.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/GrayImage.h"
#include "scan/ContourMarks.h"
#include "scan/ContourShapes.h"
#include "scan/Scene3D.h"
#include "scan/defects/Chips.h"
#include "ui/painters/ContourPainters.h"
#include "ui/painters/FineLight.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace contour_painters_test {

// A picture canvas that counts the pixel and box calls and keeps the texts.
class CountingCanvas : public IMAGE_CANVAS {
public:
    explicit CountingCanvas(GRAY_IMAGE* image) : IMAGE_CANVAS(image) {}
    // Counts calls, not lit pixels, so a point outside the picture counts as well. The call is
    // passed on, so the picture is drawn as usual.
    void putPixel(int x, int y) override
    {
        ++pixels;
        IMAGE_CANVAS::putPixel(x, y);
    }
    void fillRect(int left, int top, int right, int bottom) override
    {
        ++boxes;
        IMAGE_CANVAS::fillRect(left, top, right, bottom);
    }
    void text(int x, int y, const char* s, const FontMetrics* font, int value) override
    {
        texts.push_back(s);
        textColours.push_back(value);
        IMAGE_CANVAS::text(x, y, s, font, value);
    }
    int pixels = 0, boxes = 0;
    std::vector<std::string> texts;
    // Runs parallel to texts: entry i is the colour of text i.
    std::vector<int> textColours;
};

// A black square picture with its counting canvas and the painter's output on top. The members
// must stay in this order, since canvas is built from image and out from canvas.
struct Picture {
    explicit Picture(int size) : image(size, size), canvas(&image), out(canvas) { canvas.fill(0); }
    int at(int x, int y) const { return image.pixels()[y * image.width + x]; }
    // Counts pixels that are not 0, the value the constructor fills in; something drawn in colour
    // 0 would go unnoticed.
    int lit() const
    {
        int n = 0;
        for (int i = 0; i < image.width * image.height; ++i)
            n += image.pixels()[i] != 0;
        return n;
    }
    GRAY_IMAGE image;
    CountingCanvas canvas;
    CANVAS_VIEW_PAINTER out;
};

void ExpectGolden(const Picture& pic, const std::string& name) { ExpectGoldenPicture(pic.image, name); }

// The caller owns the result; painters here only point at it.
CONTOUR* NewContour(std::initializer_list<PIXEL_POINT> points)
{
    auto* contour = new CONTOUR;
    contour->points = points;
    return contour;
}

// ---- contour pixels --------------------------------------------------------------

TEST(ContourPixelsPainter, CellsFollowTheViewWidth)
{
    CONTOUR* contour = NewContour({{10, 20}});
    FIGURE_VIEW view(nullptr, 0);
    view.pictureWidth = 512;
    CONTOUR_PIXELS_PAINTER painter(contour, 250);
    painter.view = &view;
    EXPECT_EQ(painter.changeFlags(), 1);

    Picture one(1024);
    // The factor is 512 / 512 = 1, so a cell is a single pixel and is set through putPixel,
    // without a box.
    painter.draw(one.out, BASIS(), 512, 512, 256, 256, nullptr);
    EXPECT_EQ(one.lit(), 1);
    EXPECT_EQ(one.at(10, 20), 250);
    EXPECT_EQ(one.canvas.pixels, 1);
    EXPECT_EQ(one.canvas.boxes, 0);

    Picture two(1024);
    // Now 1024 / 512 = 2: the point (10, 20) becomes the 2 x 2 cell that starts at (20, 40),
    // filled by one box call.
    painter.draw(two.out, BASIS(), 1024, 1024, 512, 512, nullptr);
    EXPECT_EQ(two.lit(), 4);
    for (int y = 40; y <= 41; ++y)
        for (int x = 20; x <= 21; ++x)
            EXPECT_EQ(two.at(x, y), 250);
    EXPECT_EQ(two.canvas.boxes, 1);

    // Three cells of 3 x 3 (f = 3) for the golden picture.
    CONTOUR* three = NewContour({{10, 10}, {11, 10}, {30, 20}});
    CONTOUR_PIXELS_PAINTER golden(three, 230);
    // Both painters point at this view, so the new width applies to both. 384 / 128 gives the
    // factor 3.
    view.pictureWidth = 128;
    golden.view = &view;
    Picture cells(128);
    golden.draw(cells.out, BASIS(), 384, 384, 768, 768, nullptr);
    EXPECT_EQ(cells.canvas.boxes, 3);
    ExpectGolden(cells, "contour_pixels_painter.pgm");
    delete three;

    // Without a picture size, or a contour, nothing.
    view.pictureWidth = 0;
    Picture none(64);
    painter.draw(none.out, BASIS(), 512, 512, 0, 0, nullptr);
    painter.contour = nullptr;
    // The width is put back so that in the second draw the missing contour alone has to stop the
    // painter. Both draws go to the same picture, which must still be empty.
    view.pictureWidth = 512;
    painter.draw(none.out, BASIS(), 512, 512, 0, 0, nullptr);
    EXPECT_EQ(none.lit(), 0);
    delete contour;
}

// ---- contour -------------------------------------------------------------------

// A picture at the identity placement with a resolution id.
class FixedPicture : public CONTOUR_PICTURE {
public:
    // Hands out the member itself, so the object has to live as long as a painter uses it.
    const BASIS* placement() override { return &basis; }
    int resolution() override { return id; }
    BASIS basis;
    int id = 0;
};

class ContourPainterTest : public ::testing::Test {
protected:
    // The display options are global. They are reset on both sides of a test, so neither earlier
    // settings nor those of this test reach another one.
    void SetUp() override { ContourDisplayOptions() = {}; }
    void TearDown() override
    {
        ContourDisplayOptions() = {};
        delete contour;
    }
    CONTOUR* contour = NewContour({{10, 20}, {11, 20}, {30, 40}});
};

TEST_F(ContourPainterTest, CellsPixelsAndCentres)
{
    CONTOUR_PAINTER painter(contour, 200);
    EXPECT_EQ(painter.paintFlags, CONTOUR_PAINT_PIXELS);
    EXPECT_EQ(painter.changeFlags(), 0);
    painter.paintFlags = CONTOUR_PAINT_STORED;
    // Scale 1: one-pixel cells at the points (x0 = ox - 256).
    Picture single(128);
    painter.draw(single.out, BASIS(), 1, 1, 256, 256, nullptr);
    EXPECT_EQ(single.canvas.pixels, 3);
    EXPECT_EQ(single.canvas.boxes, 0);
    EXPECT_EQ(single.at(10, 20), 200);
    EXPECT_EQ(single.at(30, 40), 200);

    // View scale 2 against the picture's 1: 2 x 2 cells.
    FixedPicture picture;
    // With a picture set, cells are sized by the view's scale relative to that picture's
    // placement, here 2 / 1.
    painter.picture = &picture;
    BASIS view;
    view.scale = 2;
    Picture cells(256);
    // Coordinates count from 256: the point (30, 40) lands at 512 + 2 * (30 - 256) = 60 and 512 +
    // 2 * (40 - 256) = 80. Three cells of four pixels that do not overlap make the 12 lit ones.
    painter.draw(cells.out, view, 1, 1, 512, 512, nullptr);
    EXPECT_EQ(cells.canvas.boxes, 3);
    EXPECT_EQ(cells.canvas.pixels, 0);
    EXPECT_EQ(cells.at(60, 80), 200);
    EXPECT_EQ(cells.at(61, 81), 200);
    EXPECT_EQ(cells.lit(), 12);

    // Flags 4: one pixel per point at the cell centre (x0 + 0.5 + 2 px).
    painter.paintFlags = CONTOUR_PAINT_STORED | CONTOUR_PAINT_PIXELS;
    Picture centres(256);
    painter.draw(centres.out, view, 1, 1, 512, 512, nullptr);
    EXPECT_EQ(centres.canvas.pixels, 3);
    EXPECT_EQ(centres.canvas.boxes, 0);
    EXPECT_EQ(centres.at(61, 81), 200);
    EXPECT_EQ(centres.lit(), 3);
}

TEST_F(ContourPainterTest, MarksColourThePointsAndAnglesAreLabelled)
{
    // One mark per point, in the order of the points.
    contour->marks = {MARK_SEGMENT_ODD, MARK_NONE, MARK_RUN};
    // The first entry only starts the line and its 0 is not labelled. Each later entry ends a
    // segment and gives its label, so three entries make two segments and two texts.
    contour->angleList = {{10, 60, 0}, {30, 60, 12.3456}, {30, 80, 90}};
    CONTOUR_PAINTER painter(contour, 200);
    painter.paintFlags = CONTOUR_PAINT_STORED | CONTOUR_PAINT_PIXELS;

    Picture plain(128);
    painter.draw(plain.out, BASIS(), 1, 1, 256, 256, nullptr);
    EXPECT_EQ(plain.at(10, 20), 200);  // marks shown only with the option
    EXPECT_TRUE(plain.canvas.texts.empty());

    ContourDisplayOptions().a = (1u << 9) | (1u << 10);
    Picture marked(128);
    painter.draw(marked.out, BASIS(), 1, 1, 256, 256, nullptr);
    // MARK_NONE leaves the point in the painter's own colour even while marks are shown.
    EXPECT_EQ(marked.at(11, 20), 200);  // unmarked
    EXPECT_EQ(marked.at(30, 40), MARK_RUN);
    // (20, 60) lies halfway along the segment from (10, 60) to (30, 60), and (30, 70) halfway down
    // the next one. Each label below takes the colour of its segment.
    EXPECT_EQ(marked.at(20, 60), 210);  // first angle segment
    EXPECT_EQ(marked.at(30, 70), 219);  // second
    // Labels have two decimals: 12.3456 becomes 12.35.
    EXPECT_EQ(marked.canvas.texts, (std::vector<std::string>{"12.35", "90.00"}));
    EXPECT_EQ(marked.canvas.textColours, (std::vector<int>{210, 219}));
}

// Runs the same contour twice, for widths (kind 0) and for heights (kind 1). markContourZones
// writes the marks into the contour and returns the labels, and the painter must show the same
// values in the same order.
TEST_F(ContourPainterTest, ZoneLabelsShowTheZoneWidthsOrHeights)
{
    const std::vector<PIXEL_POINT> corners = {{200, 511}, {200, 420}, {230, 390}, {260, 390}, {290, 360},
                                              {320, 390}, {350, 390}, {350, 500}, {361, 511}};
    auto zoned = contourshapes::MakeContour(corners, 0);
    CONTOUR_PAINTER painter(zoned.get(), 200);
    painter.paintFlags = CONTOUR_PAINT_STORED | CONTOUR_PAINT_PIXELS;
    std::vector<std::string> shown[2];
    const uint32_t bits[2] = {CONTOUR_ZONE_WIDTHS, CONTOUR_ZONE_HEIGHTS};
    for (int kind = 0; kind < 2; ++kind) {
        std::vector<CONTOUR_LABEL> labels;
        ASSERT_TRUE(markContourZones(*zoned, kind, labels));
        ASSERT_EQ(labels.size(), 5u);
        // Only a zone bit in b is set here, and that is enough for the points to show their marks;
        // the options in a stay clear.
        ContourDisplayOptions().b = bits[kind];
        Picture pic(512);
        painter.draw(pic.out, BASIS(), 1, 1, 256, 256, nullptr);
        std::vector<std::string> want;
        for (const CONTOUR_LABEL& l : labels) {
            char text[32];
            // The expected text is formed from the label's value, so this checks the painter's
            // three decimals and not the measurement itself.
            std::snprintf(text, sizeof text, "%.3f", l.value);
            want.push_back(text);
        }
        EXPECT_EQ(pic.canvas.texts, want) << kind;
        EXPECT_EQ(pic.canvas.textColours, std::vector<int>(5, 210));
        // The points take their zone colours.
        EXPECT_EQ(pic.at(200, 450), int{MARK_WINDING_RUN}) << kind;
        shown[kind] = pic.canvas.texts;
    }
    // Without this the test would also pass if both options showed the same numbers.
    EXPECT_NE(shown[0], shown[1]);
}

TEST(ContourPainter, GoldenPicture)
{
    CONTOUR contour;
    // The points fall by one row for every two columns, from (20, 30) to (59, 49), which are also
    // the ends of the angle segment set below.
    for (int i = 0; i < 40; ++i)
        contour.points.push_back({static_cast<int16_t>(20 + i), static_cast<int16_t>(30 + i / 2)});
    contour.angleList = {{20, 30, 0}, {59, 49, 25.5}};
    contour.marks.assign(40, MARK_NONE);
    for (int i = 0; i < 10; ++i)
        contour.marks[i] = MARK_WINDING_RUN;
    ContourDisplayOptions().a = (1u << 9) | (1u << 10);
    CONTOUR_PAINTER painter(&contour, 200);
    painter.paintFlags = CONTOUR_PAINT_STORED;
    FixedPicture picture;
    painter.picture = &picture;
    BASIS view;
    view.scale = 2;
    Picture pic(128);
    // The contour fits the picture: x = 20 lands at 512 + 2 * (20 - 256) = 40, and x = 59 at 118.
    painter.draw(pic.out, view, 1, 1, 512, 512, nullptr);
    // Not a ContourPainterTest case, so no TearDown resets the options. It is done before the
    // comparison, so a failing comparison cannot leave them set.
    ContourDisplayOptions() = {};
    ExpectGolden(pic, "contour_painter.pgm");
}

// ---- colours and ray clipping ---------------------------------------------------

TEST(WavelengthColour, TableRows)
{
    struct Row {
        double w, intensity;
        int r, g, b;
    };
    // Above the red end the colour is white, below the violet end black. Intensity is not applied
    // linearly: 0.25 still gives 128 of 255, and a negative one gives black.
    const Row rows[] = {
        {8e-7, 1, 255, 255, 255}, {7e-7, 1, 255, 0, 0},      {6.6e-7, 1, 255, 170, 0}, {5.89e-7, 1, 255, 255, 0},
        {5.3e-7, 1, 0, 255, 0},   {5e-7, 1, 0, 255, 255},    {4.5e-7, 1, 0, 0, 255},   {4e-7, 1, 170, 0, 255},
        {3.9e-7, 1, 0, 0, 0},     {5.3e-7, 0.25, 0, 128, 0}, {5.3e-7, -1, 0, 0, 0},
    };
    // The function returns a palette index, so the expected RGB goes through the same
    // nearest-colour search.
    for (const Row& r : rows)
        EXPECT_EQ(WavelengthColour(r.w, r.intensity), NearestPaletteIndex(r.r, r.g, r.b)) << r.w << " " << r.intensity;
}

// A segment is limited twice, to 100 model units and to 1000 pixels, and its ends are then held
// within the 16-bit range.
TEST(ClipRaySegment, CutsAtModelAndCanvasLimitsAndSaturates)
{
    int16_t a[2], b[2];
    EXPECT_EQ(ClipRaySegment(a, b, DEVORU{0, 0, 0}, DEVORU{0, 1000, 0}, 1, 1, 0, 0), 1);
    EXPECT_EQ(b[0], 100);  // 100 model units
    // 50 units are within the model limit, but at 100 pixels per unit they make 5000 pixels. These
    // are cut to 1000, so the end is 10 + 1000.
    ClipRaySegment(a, b, DEVORU{0, 0, 0}, DEVORU{0, 50, 0}, 100, 100, 10, 20);
    EXPECT_EQ(a[0], 10);
    EXPECT_EQ(a[1], 20);
    EXPECT_EQ(b[0], 1010);  // 1000 pixels
    EXPECT_EQ(b[1], 20);
    ClipRaySegment(a, b, DEVORU{0, 0, 0}, DEVORU{0, 0, 1}, 100, 100, 40000, -40000);
    EXPECT_EQ(a[0], 32767);
    EXPECT_EQ(a[1], -32768);

    int16_t p[2];
    // Model y runs to the right and z up the screen: 512 + 100 = 612 and 512 - 100 = 412. In the
    // second call x = 8 enlarges the offset ninefold, 512 + 900 = 1412.
    ProjectLightPoint(p, DEVORU{0, 1, 1}, 100, 100, 512, 512);
    EXPECT_EQ(p[0], 612);
    EXPECT_EQ(p[1], 412);
    ProjectLightPoint(p, DEVORU{8, 1, 0}, 100, 100, 512, 512);  // l = 9
    EXPECT_EQ(p[0], 1412);
}

// ---- light -------------------------------------------------------------------

TEST(LightPainter, RayInItsWavelengthColour)
{
    FINE_LIGHT light;
    EXPECT_EQ(IsFineLight(&light), 1);
    light.drawn.add(new RAY_SEGMENT(DEVORU{0, 1, 0}, DEVORU{0, 1, 1}, 5.89e-7, 1));
    LIGHT_PAINTER painter(&light);
    EXPECT_EQ(painter.changeFlags(), 0);
    Picture pic(1024);
    painter.draw(pic.out, BASIS(), 100, 100, 512, 512, nullptr);
    // The ray stays at y = 1, so it is the column 512 + 100 = 612, and z from 0 to 1 covers rows
    // 512 up to 412. Row 450 lies on it, in the yellow of 5.89e-7.
    EXPECT_EQ(pic.at(612, 450), NearestPaletteIndex(255, 255, 0));
    EXPECT_EQ(pic.at(512, 450), 254);  // the light's axis
}

TEST(LightPainter, GoldenPicture)
{
    FINE_LIGHT light;
    light.placement.spin.setAxisAngle(DEVORU(0, 1, 0), 0.8);
    // The placement's flags come back through changeFlags, unlike in the test above, where they
    // are 0.
    light.placement.flags = 1;
    const double w[] = {6.87e-7, 6.56e-7, 5.89e-7, 5.27e-7, 4.86e-7, 4.31e-7, 3.97e-7};
    // Seven rays, one per wavelength, with intensities rising from 0.2 to 0.8, so the picture
    // covers both hue and brightness.
    for (int i = 0; i < 7; ++i)
        light.drawn.add(new RAY_SEGMENT(DEVORU{0, -1.5 + 0.5 * i, 1}, DEVORU{0, -1 + 0.3 * i, -1.5}, w[i], 0.2 + 0.1 * i));
    LIGHT_PAINTER painter(&light);
    EXPECT_EQ(painter.changeFlags(), 1);
    Picture pic(128);
    painter.draw(pic.out, BASIS(), 30, 30, 64, 64, nullptr);
    ExpectGolden(pic, "light_painter.pgm");
}

// ---- placement axis --------------------------------------------------------------

TEST(PlacementAxisPainter, StationRecordOrPictureAxis)
{
    BASIS placement;
    placement.flags = 6;
    PLACEMENT_AXIS_PAINTER painter(&placement);
    EXPECT_EQ(painter.changeFlags(), 6);
    // Both sources are global station state and are cleared first, so that the empty picture
    // really shows the case without either.
    SetStationPlacementRecord(nullptr);
    SetStationPictureAxis(nullptr);
    Picture none(128);
    painter.draw(none.out, BASIS(), 10, 10, 64, 64, nullptr);
    EXPECT_EQ(none.lit(), 0);

    // Two points in picture coordinates, (256, 0) and (256, 512). Drawn around 64 with 64 as
    // scale, they become the column x = 64 over the full height, rows 0 to 127.
    const double axis[4] = {256, 0, 256, 512};
    SetStationPictureAxis(axis);
    Picture picture(128);
    painter.draw(picture.out, BASIS(), 64, 64, 64, 64, nullptr);
    EXPECT_EQ(picture.at(64, 0), 254);
    EXPECT_EQ(picture.at(64, 127), 254);
    // Cleared so that the next picture can only come from the placement record; the array is also
    // local to this test.
    SetStationPictureAxis(nullptr);

    SetStationPlacementRecord(&placement);
    Picture record(128);
    painter.draw(record.out, BASIS(), 20, 20, 64, 64, nullptr);
    // Taken back before the checks, because the record points at a local variable that ends with
    // the test.
    SetStationPlacementRecord(nullptr);
    EXPECT_EQ(record.at(64, 74), 203);  // the whole axis drawn last
    EXPECT_EQ(record.at(64, 54), 203);
}

// ---- chips, piles and area marks ---------------------------------------------------

TEST(Chips, PointEditingGrowthAndShift)
{
    CHIP chip;
    EXPECT_EQ(chip.chipFlags, 11u);
    EXPECT_EQ(chip.mainColour[0], 197);
    EXPECT_EQ(chip.lineColour[1], 250);
    // An index outside the list is pulled to its nearest end: 5 in an empty list appends, and -3
    // further down inserts at the front.
    chip.insertPoint({1, 1}, 5);
    EXPECT_EQ(chip.pointCount(), 1);
    EXPECT_EQ(chip.capacity(), 1);
    chip.appendPoint({2, 2});
    // When full, the capacity n grows to 2n + 1: 1, then 3, then 7.
    EXPECT_EQ(chip.capacity(), 3);
    chip.insertPoint({0, 0}, -3);
    EXPECT_EQ(chip.point(0)->x, 0);
    chip.appendPoint({3, 3});
    EXPECT_EQ(chip.capacity(), 7);
    // Index 7 among four points removes the last one, (3, 3), and leaves (0, 0), (1, 1) and (2,
    // 2).
    chip.removePoint(7);
    EXPECT_EQ(chip.pointCount(), 3);
    EXPECT_EQ(chip.point(2)->x, 2);

    // Without a move flag a shift changes nothing, neither the main point nor the others.
    chip.chipFlags = 0;
    chip.shift(1, 1);
    EXPECT_EQ(chip.main.x, 0);
    EXPECT_EQ(chip.point(0)->x, 0);
    chip.chipFlags = CHIP_MOVE_CURRENT;
    // Three points remain, so 3 is one past the last index and the shift has no current point to
    // move.
    chip.current = 3;
    chip.shift(1, 1);
    EXPECT_EQ(chip.point(2)->x, 2);
    chip.chipFlags = CHIP_MOVE_MAIN | CHIP_MOVE_ALL;
    // Adds (1, 2) to everything: the main point and point 0 go from y = 0 to 2, and point 2 from 2
    // to 4.
    chip.shift(1, 2);
    EXPECT_EQ(chip.main.y, 2);
    EXPECT_EQ(chip.point(0)->y, 2);
    EXPECT_EQ(chip.point(2)->y, 4);
    EXPECT_EQ(IsChip(&chip), 1);
    EXPECT_EQ(IsPile(&chip), 0);
}

// A pile with three marks: one with only a main point, one in another window and a square in the
// painter's window. The pile owns the chips, so deleting it in the destructor frees them while the
// two windows, which are members, still exist.
struct MarksScene {
    MarksScene()
    {
        pile = new PILE;
        for (int i = 0; i < 3; ++i) {
            chips[i] = new CHIP;
            pile->addChip(chips[i]);
        }
        chips[0]->window.set(&window);  // no points: skipped
        chips[0]->main = {10, 10};
        chips[1]->window.set(&other);
        chips[1]->appendPoint({100, 100});
        chips[2]->window.set(&window);
        chips[2]->main = {60, 60};
        for (CHIP_POINT p : {CHIP_POINT{40, 40}, CHIP_POINT{90, 40}, CHIP_POINT{90, 90}, CHIP_POINT{40, 90}})
            chips[2]->appendPoint(p);
    }
    ~MarksScene() { delete pile; }
    OBJECT window, other;
    PILE* pile;
    CHIP* chips[3];
};

TEST(AreaMarksPainter, AnEmptyMarkIsSkippedAndTheOthersDrawn)
{
    MarksScene scene;
    AREA_MARKS_PAINTER painter(scene.pile, &scene.window);
    scene.pile->setMode(4);
    EXPECT_EQ(painter.changeFlags(), 4);
    Picture pic(128);
    // Scale 1 and origin 0 make chip coordinates equal to pixel coordinates.
    painter.draw(pic.out, BASIS(), 1, 1, 0, 0, nullptr);
    EXPECT_EQ(pic.at(10, 10), 197);  // the empty mark's plus
    EXPECT_EQ(pic.at(60, 60), 197);
    // (65, 40) lies on the square's top edge, away from its corners at x = 40 and x = 90. Reaching
    // it shows that the mark without points did not end the loop.
    EXPECT_EQ(pic.at(65, 40), 202);  // an edge of the later mark
    EXPECT_EQ(pic.at(100, 100), 0);  // another window's mark

    // The highlight switches to the second set of colours: the main point goes from 197 to 245 and
    // the edges from 202 to 250.
    painter.setHighlight(1);
    Picture lit(128);
    painter.draw(lit.out, BASIS(), 1, 1, 0, 0, nullptr);
    EXPECT_EQ(lit.at(60, 60), 245);
    EXPECT_EQ(lit.at(65, 40), 250);
    EXPECT_EQ(lit.at(41, 40), 250);  // every vertex (flag bit 1)
}

TEST(AreaMarksPainter, FarPointsSaturateAndTheGoldenPicture)
{
    MarksScene scene;
    // Only the current vertex is flagged here, index 1 at (90, 40), in contrast to the default
    // flags used in the test above.
    scene.chips[2]->chipFlags = CHIP_MOVE_CURRENT;
    scene.chips[2]->current = 1;
    AREA_MARKS_PAINTER painter(scene.pile, &scene.window);
    painter.setHighlight(1);
    Picture pic(128);
    painter.draw(pic.out, BASIS(), 1, 1, 0, 0, nullptr);
    ExpectGolden(pic, "area_marks_painter.pgm");

    // A point beyond the 16-bit range ends at the edge instead of wrapping.
    scene.chips[2]->point(1)->x = 70000;
    Picture far(128);
    painter.draw(far.out, BASIS(), 1, 1, 0, 0, nullptr);
    // The top edge now runs from x = 40 out past the right border, so column 127 is lit, while
    // column 20, left of its start, stays dark.
    EXPECT_EQ(far.at(127, 40), 250);
    EXPECT_EQ(far.at(20, 40), 0);
}

TEST(Piles, DeletingAPileDeletesItsChips)
{
    auto* pile = new PILE;
    auto* chip = new CHIP;
    pile->addChip(chip);
    pile->addChip(new CHIP);
    // addChip also sets the chip's pointer back to its pile.
    EXPECT_EQ(chip->pile, pile);
    EXPECT_EQ(pile->chips.value(0), 1u);
    OBJECT watcher;
    OBJECT_REF ref(chip);
    delete pile;
    // The reference is asked because it turns null when its object is deleted; chip itself still
    // holds the old address and must not be followed.
    EXPECT_EQ(ref.get(), nullptr);
}

}  // namespace contour_painters_test
