// The defect points painter and the inclusion images painter over a box
// stone on a picture canvas.

#include "GoldenPictures.h"
#include "InclusionLeaves.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "Photo/SceneObjects.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "document/Inclusion.h"
#include "document/Inclusion3D.h"
#include "document/InclusionTree.h"
#include "mainlib/GrayImage.h"
#include "ui/painters/InclusionPainters.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace inclusion_painters_test {

// Notes the calls and passes them on, so a test can check both the picture and how it was made.
// The pixel count includes repeated hits on one place, which the finished image cannot show.
class CountingCanvas : public IMAGE_CANVAS {
public:
    explicit CountingCanvas(GRAY_IMAGE* image) : IMAGE_CANVAS(image) {}
    void setColor(int value, int mode) override
    {
        colours.push_back(value);
        IMAGE_CANVAS::setColor(value, mode);
    }
    void putPixel(int x, int y) override
    {
        ++pixels;
        IMAGE_CANVAS::putPixel(x, y);
    }
    std::vector<int> colours;
    int pixels = 0;
};

struct Picture {
    // The canvas takes the image's address and the painter takes the canvas, so the members must
    // stay declared in this order.
    Picture() : image(128, 128), canvas(&image), out(canvas)
    {
        canvas.fill(0);
        // Drops the colours noted while the canvas was being prepared, so that the list holds what
        // the painter under test sets.
        canvas.colours.clear();
    }
    // Rows are 128 pixels long and there is no range check, so x and y must lie within 0 to 127.
    int at(int x, int y) const { return image.pixels()[y * 128 + x]; }
    int lit() const
    {
        int n = 0;
        for (int i = 0; i < 128 * 128; ++i)
            n += image.pixels()[i] != 0;
        return n;
    }
    GRAY_IMAGE image;
    CountingCanvas canvas;
    CANVAS_VIEW_PAINTER out;
};

// A box stone [-1, 1]^3 with a defect of two inner points and one outside,
// drawn as single pixels; the view looks along x.
class InclusionPainters : public ::testing::Test {
protected:
    InclusionPainters() : body(MakeBoxPolyhedron(DEVORU(-1, -1, -1), DEVORU(1, 1, 1)))
    {
        figure = std::make_unique<FIGURE_ENTRY>();
        figure->placed = new PLACED_POLYHEDRON(body.get(), BASIS());
    }
    // The defect goes first, while the figure it was made for still exists. The placed body is
    // deleted by hand and its pointer cleared before the figure entry is destroyed; the polyhedron
    // itself, declared first, goes last.
    ~InclusionPainters() override
    {
        delete defect;
        delete figure->placed;
        figure->placed = nullptr;
    }
    void addDefect()
    {
        defect = new GROUP_DEFECT(figure.get());
        for (const DEVORU& p : {DEVORU(0, 0.2, 0.3), DEVORU(0, -0.5, 0), DEVORU(0, 3, 0)})
            defect->addPoint(p);
        defect->pointFlags = 1 << 2;  // marker kind 1, no highlight
    }
    std::unique_ptr<POLYHEDRON> body;
    std::unique_ptr<FIGURE_ENTRY> figure;
    GROUP_DEFECT* defect = nullptr;
};

TEST_F(InclusionPainters, DirectPointsWithoutOptics)
{
    addDefect();
    DEFECT_POINTS_PAINTER painter(defect);
    Picture pic;
    painter.draw(pic.out, BASIS(), 10, 10, 64, 64, nullptr);
    const int colour = defect->colours[0];
    // The picture shows y to the right and z upwards, at 10 pixels a unit around (64, 64). The
    // point (0, 0.2, 0.3) lands on 64 + 2 and 64 - 3, and the one at y = 3 on 64 + 30 = 94.
    EXPECT_EQ(pic.at(66, 61), colour);
    EXPECT_EQ(pic.at(59, 64), colour);
    EXPECT_EQ(pic.at(94, 64), colour);
    EXPECT_EQ(pic.lit(), 3);

    // Highlighting the first point only.
    defect->pointFlags = (1 << 2) | 2;
    Picture lit;
    painter.draw(lit.out, BASIS(), 10, 10, 64, 64, nullptr);
    // Bit 1 asks for the highlight. The first point is drawn first, so its colour is the front
    // entry of the list.
    EXPECT_EQ(lit.canvas.colours.front(), defect->colours[1]);
}

TEST_F(InclusionPainters, TracedModeKeepsOutsidePointsAndSkipsEdgeOnSides)
{
    addDefect();
    DEFECT_POINTS_PAINTER painter(defect);
    // Setting an index turns on the traced images. Two inner points seen through one side and one
    // outside point drawn directly make the three pixels counted below.
    painter.setOptics(2.4);
    Picture pic;
    painter.draw(pic.out, BASIS(), 10, 10, 64, 64, nullptr);
    EXPECT_EQ(pic.at(94, 64), defect->colours[0]);  // outside: drawn directly
    // One image per inner point through the one front side; the four
    // edge-on sides give none.
    EXPECT_EQ(pic.canvas.pixels, 3);
}

TEST_F(InclusionPainters, ImagesOfTheInclusionsInsideTheStone)
{
    INCLUSION_IMAGES_PAINTER painter(figure.get());
    // A figure without inclusions must leave the canvas alone, without even a colour being set.
    Picture empty;
    painter.draw(empty.out, BASIS(), 10, 10, 64, 64, nullptr);
    EXPECT_TRUE(empty.canvas.colours.empty());
    EXPECT_EQ(empty.lit(), 0);

    // The defect is added after the painter was made, so the painter has to look for the
    // inclusions when it draws.
    addDefect();
    painter.setOptics(2.4);
    Picture pic;
    painter.draw(pic.out, BASIS(), 10, 10, 64, 64, nullptr);
    // A single entry means that the colour is set once for the images, not once for each point.
    EXPECT_EQ(pic.canvas.colours, (std::vector<int>{249}));
    EXPECT_GT(pic.lit(), 0);
    EXPECT_EQ(pic.at(94, 64), 0);  // the outside point is no inclusion of the stone

    BASIS view;
    // Turning about a slanted axis brings further sides into view, which the straight view along x
    // cannot test.
    view.spin.setAxisAngle(DEVORU(0.3, 1, 0.2), 0.5);
    Picture turned;
    painter.draw(turned.out, view, 30, 30, 64, 64, nullptr);
    ExpectGoldenPicture(turned.image, "inclusion_images_painter.pgm");
}

TEST_F(InclusionPainters, ThreeDimensionalInclusionsAreFilledImages)
{
    // The hooks are global, so they are taken back before the checks, and after the inclusion that
    // was built under them is deleted.
    SetInclusionGeometryHooks(nullptr, &inclusion_leaves::KeepBody);
    const std::unique_ptr<POLYHEDRON> box(MakeBoxPolyhedron(DEVORU(-0.3, -0.3, -0.3), DEVORU(0.3, 0.3, 0.3)));
    // Nothing here hands the inclusion to the figure or the painter; the painter has to find it
    // and see that it lies in the stone.
    auto* inclusion = new INCLUSION_3D;
    inclusion->setGeometry(inclusion_leaves::Group({inclusion_leaves::Leaf(MakeConvexInclusion(), *box)}));
    INCLUSION_IMAGES_PAINTER painter(figure.get());
    painter.setOptics(2.4);
    Picture pic;
    painter.draw(pic.out, BASIS(), 10, 10, 64, 64, nullptr);
    delete inclusion;
    SetInclusionGeometryHooks(nullptr, nullptr);
    EXPECT_EQ(pic.canvas.colours, (std::vector<int>{249}));
    // The 6 x 6 pixel square of the box, seen through the front side.
    EXPECT_GE(pic.lit(), 25);
    EXPECT_EQ(pic.at(64, 64), 249);
    // The box reaches 0.3 * 10 = 3 pixels from the centre, so a pixel 6 to the right must stay
    // dark.
    EXPECT_EQ(pic.at(70, 64), 0);
}

}  // namespace inclusion_painters_test
