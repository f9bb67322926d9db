// The layer and section painters over a box figure: wire and filled
// styles, ring-only sections and a layer without a figure.

#include "GoldenPictures.h"

#include "Geometry/polyhedron/PlaneSection.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "Photo/SceneObjects.h"
#include "document/Figures.h"
#include "document/Layer.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/GrayImage.h"
#include "ui/painters/LayerPainters.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace layer_painters_test {

// Records the lines drawn, solid or dotted, with their colour.
class RecordingOut : public SCENE_VIEW_PAINTER {
public:
    // Only the heights are kept, as the tests count lines by style and colour and do not check
    // where they run.
    struct LINE {
        double y0, y1;
        bool dotted;
        int colour;
    };
    // Remembered and stored with the lines that follow, as a painter sets the colour before it
    // draws.
    void setColour(int index) override { colour = index; }
    void point(int, int) override {}
    void line(double, double y0, double, double y1) override { lines.push_back({y0, y1, false, colour}); }
    void secondLine(double, double y0, double, double y1) override { lines.push_back({y0, y1, true, colour}); }
    int count(bool dotted, int c) const
    {
        int n = 0;
        for (const LINE& l : lines)
            n += l.dotted == dotted && l.colour == c;
        return n;
    }
    std::vector<LINE> lines;
    // No palette index is negative, so a line drawn before a colour was set would match none of
    // the counts.
    int colour = -1;
};

// Denies being a proper section, which sends the painter down the path that knows only the ring of
// points.
class RingOnlySection : public PLANE_SECTION {
public:
    using PLANE_SECTION::PLANE_SECTION;
    int isSection() const override { return 0; }
};

// A box [-1, 1]^3 with a layer across z; the view is tilted about y so
// that the +x side faces the viewer and the -x side faces away.
class LayerPainters : public ::testing::Test {
protected:
    LayerPainters() : body(MakeBoxPolyhedron(DEVORU(-1, -1, -1), DEVORU(1, 1, 1)))
    {
        figure = std::make_unique<FIGURE_ENTRY>();
        figure->placed = new PLACED_POLYHEDRON(body.get(), BASIS());
        layer = std::make_unique<OBJECT_LAYER>(figure.get());
        view.spin.setAxisAngle(DEVORU(0, 1, 0), 0.3);
    }
    // The layer was built on the figure, so it goes first; then the placed body is deleted and its
    // pointer cleared before the entry's own destructor runs.
    ~LayerPainters() override
    {
        layer.reset();
        delete figure->placed;
        figure->placed = nullptr;
    }
    std::unique_ptr<POLYHEDRON> body;
    std::unique_ptr<FIGURE_ENTRY> figure;
    std::unique_ptr<OBJECT_LAYER> layer;
    BASIS view;
};

// Each section is a square with one segment on each of the box's four sides. The tilt about y
// turns +x to the viewer and -x away and leaves both y sides edge-on. Edge-on counts as back,
// hence one solid and three dotted segments.
TEST_F(LayerPainters, WireStyleDotsTheBackSegments)
{
    ASSERT_NE(layer->section1, nullptr);
    LAYER_PAINTER painter(layer.get());
    ASSERT_NE(painter.first, nullptr);
    EXPECT_EQ(painter.drawPass(), 2);
    RecordingOut out;
    painter.draw(out, view, 10, 10, 64, 64, nullptr);
    // Per section one front segment solid, three dotted.
    EXPECT_EQ(out.count(false, 246), 1);
    EXPECT_EQ(out.count(true, 246), 3);
    EXPECT_EQ(out.count(false, 245), 1);
    EXPECT_EQ(out.count(true, 245), 3);
    // The state set on the layer has to come back through the painter's change flags, without the
    // painter being made anew.
    layer->setSectionState(4);
    EXPECT_EQ(painter.changeFlags(), 4);
}

TEST_F(LayerPainters, FilledStyleLeavesOutTheBackSegments)
{
    LAYER_PAINTER painter(layer.get());
    painter.setStyle(SECTION_FILLED);
    RecordingOut out;
    painter.draw(out, view, 10, 10, 64, 64, nullptr);
    EXPECT_EQ(out.count(true, 246), 0);
    EXPECT_EQ(out.count(true, 245), 0);
    EXPECT_EQ(out.count(false, 246), 1);
    const int c = PaletteColor(246);
    // The image seen through the stone has half the section's brightness: each 8-bit channel is
    // shifted right by one, and the nearest palette entry is taken.
    const int half = NearestPaletteIndex(((c >> 16) & 255) >> 1, ((c >> 8) & 255) >> 1, (c & 255) >> 1);
    EXPECT_GE(out.count(false, half), 3);  // the section's image through the front side
}

TEST_F(LayerPainters, RingOnlySectionIsAClosedSolidPolyline)
{
    // Copied before the old section is deleted, since the new one is built on the same plane.
    const PLANE plane = layer->plane1;
    delete layer->section1;
    auto* ring = new RingOnlySection(*body, plane);
    // The corners are given in order round the square. Closing the ring adds the line from the
    // last to the first, so four points make four lines and not three.
    for (const DEVORU& p : {DEVORU(1, 1, 0), DEVORU(-1, 1, 0), DEVORU(-1, -1, 0), DEVORU(1, -1, 0)})
        ring->addPoint(p);
    layer->section1 = ring;
    const int n = ring->pointCount();
    ASSERT_EQ(n, 4);
    for (int style : {0, static_cast<int>(SECTION_FILLED)}) {
        LAYER_PAINTER painter(layer.get());
        painter.setStyle(style);
        RecordingOut out;
        // Draws the first section's painter alone, so that the second section's lines do not enter
        // the total.
        painter.first->draw(out, view, 10, 10, 64, 64, nullptr);
        EXPECT_EQ(out.count(false, 246), n) << style;
        // The total equals the solid count, which rules out dotted lines and half-bright images in
        // both styles.
        EXPECT_EQ(static_cast<int>(out.lines.size()), n) << style;
    }
}

TEST_F(LayerPainters, GoldenPictureOfBothStyles)
{
    LAYER_PAINTER painter(layer.get());
    GRAY_IMAGE image(128, 128);
    IMAGE_CANVAS canvas(&image);
    canvas.fill(0);
    CANVAS_VIEW_PAINTER out(canvas);
    // The two drawings do not overlap: a half width of 25 pixels around 40 and 92 covers 15 to 65
    // and 67 to 117.
    painter.draw(out, view, 25, 25, 40, 64, nullptr);
    painter.setStyle(SECTION_FILLED);
    painter.draw(out, view, 25, 25, 92, 64, nullptr);
    ExpectGoldenPicture(image, "layer_painter.pgm");
}

// Without a figure there are no sections, so both inner painters are null. Drawing, the change
// flags and setColours must all cope with that; the last call has no check because it only has to
// return.
TEST(LayerPainter, WithoutAFigureNothing)
{
    OBJECT_LAYER layer;
    LAYER_PAINTER painter(&layer);
    EXPECT_EQ(painter.first, nullptr);
    EXPECT_EQ(painter.second, nullptr);
    EXPECT_EQ(painter.changeFlags(), 0);
    RecordingOut out;
    painter.draw(out, BASIS(), 10, 10, 0, 0, nullptr);
    EXPECT_TRUE(out.lines.empty());
    painter.setColours(1, 2);
}

}  // namespace layer_painters_test
