// The "Polygon" panel: its layout, the prism built from the side rows, the
// empty intersection, and the PSM1 record.

#include "FigurePanelsSupport.h"
#include "LoopTestSupport.h"

#include "Device/PanelPositions.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "document/TypeRegistry.h"
#include "glue_vc/Print.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/figures/PolygonPanel.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <string>

namespace polygon_panel_test {

using figure_panels::CubeFigure;
using figure_panels::RefStream;

// Global because the print hook is a plain function pointer and has no place for a context. SetUp
// empties it, and tests clear it again before a step whose output they check.
std::string gPrinted;

// Collects what the code prints in place of showing it. A line longer than 255 characters is cut
// in the collected text, while the return value is still the full length, as with printf.
int CapturePrint(const char* format, ...)
{
    char line[256];
    va_list args;
    va_start(args, format);
    const int n = vsnprintf(line, sizeof line, format, args);
    va_end(args);
    gPrinted += line;
    return n;
}

// The limits start the wrong way round, so the first vertex sets both. A polyhedron without
// vertices keeps lo above hi.
struct Extent {
    double lo[3] = {1e300, 1e300, 1e300};
    double hi[3] = {-1e300, -1e300, -1e300};
};

Extent ExtentOf(const POLYHEDRON& p)
{
    Extent e;
    for (int i = 0; i < p.vertexCount; ++i) {
        const double v[3] = {p.vertices[i].x, p.vertices[i].y, p.vertices[i].z};
        for (int k = 0; k < 3; ++k) {
            e.lo[k] = std::fmin(e.lo[k], v[k]);
            e.hi[k] = std::fmax(e.hi[k], v[k]);
        }
    }
    return e;
}

// Redirects printing and stores a known panel position before a test opens the panel, so window
// coordinates and printed text can be compared exactly.
class PolygonPanel : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        // The old print function is kept so that TearDown can put it back; otherwise later tests
        // in the same process would go on printing into gPrinted.
        previousPrint_ = GetPrintFunction();
        SetPrintFunction(&CapturePrint);
        gPrinted.clear();
        // The stored position of id 0: centre x 512, top + 8 = 300.
        EDIT_PANEL place(nullptr, 384, 292, 256, 100, "place");
        SavePanelPosition(place.getWindow(), 0);
    }
    void TearDown() override
    {
        SetPrintFunction(previousPrint_);
        PanelTest::TearDown();
    }
    // Opened as a user does, from the desktop's "Open" submenu.
    POLYGON_PANEL* open()
    {
        ChooseFromOpenMenu("Polygon");
        std::vector<OBJECT*> found = panels(POLYGON_PANEL_TYPE);
        EXPECT_EQ(1u, found.size());
        return found.empty() ? nullptr : static_cast<POLYGON_PANEL*>(found.back());
    }
    static void Run()
    {
        loop_test::TurnRunner runner;
        runner.run(10);
    }
    // Does what a user's entry does: sets the text, reports the edit and lets the loop turn, so
    // the checks after a call see the rebuilt figure.
    static void Type(NUMBER_EDIT* field, const char* text)
    {
        field->setText(text);
        field->fireCallback();
        Run();
    }
    PRINT_FUNCTION previousPrint_ = nullptr;
};

bool Disabled(const WIDGET* w) { return (w->flags & WIDGET_DISABLED) != 0; }

TEST_F(PolygonPanel, OpensAtTheStoredPositionWithItsRowsLaidOut)
{
    POLYGON_PANEL* p = open();
    ASSERT_NE(nullptr, p);
    const DesktopWindow* w = p->getWindow();
    // Derived from the stored position: 512 less half the width of 256 is 384, and 300 less 8 is
    // 292.
    EXPECT_EQ(384, w->left);
    EXPECT_EQ(292, w->top);
    EXPECT_EQ(256, w->width);
    EXPECT_EQ(256, w->height);
    EXPECT_STREQ("Polygon", p->getTitle());
    // The registered type name differs from the window title, so the two are checked separately.
    EXPECT_STREQ("Polar model", GetTypeName(POLYGON_PANEL_TYPE));
    EXPECT_DOUBLE_EQ(0.001, p->height->getValue());

    p->add->click();
    p->add->click();
    ASSERT_EQ(2u, p->rows.size());
    const POLYGON_SIDE_ROW& second = p->rows[1];
    EXPECT_EQ(60, second.angle->textBox->box.left);
    EXPECT_EQ(96, second.angle->textBox->box.top);
    EXPECT_EQ(42, second.enabled->box.left);
    EXPECT_EQ(98, second.enabled->box.top);
    EXPECT_EQ(192, second.reverse->box.left);
    EXPECT_EQ(98, second.reverse->box.top);
    EXPECT_TRUE(second.enabled->isChecked());
    EXPECT_FALSE(second.reverse->isChecked());
    // A new row means angle 0 and distance 1. The next test depends on this when it adds two rows
    // and types only the 180.
    EXPECT_EQ(0.0, second.angle->getValue());
    EXPECT_EQ(1.0, second.distance->getValue());

    EXPECT_EQ(72, p->insert->box.left);
    EXPECT_EQ(136, p->remove->box.left);
    EXPECT_EQ(228, p->remove->box.top);
    EXPECT_TRUE(Disabled(p->insert));
    EXPECT_TRUE(Disabled(p->remove));
    EXPECT_FALSE(Disabled(p->add));
}

// Follows one cube through several rebuilds by the panel: no rows, two rows, zero height, rows
// that exclude each other and a row switched off. The steps build on each other, so their order
// matters.
TEST_F(PolygonPanel, RowsCutTheSquareIntoThePrismsSection)
{
    std::unique_ptr<POLYHEDRON_ENTRY> cube(CubeFigure(1.0));
    POLYGON_PANEL* p = open();
    ASSERT_NE(nullptr, p);
    p->figure->selectByUser(cube.get());
    // The placement gets a turn, a scale and a shift that differ from the defaults, so that the
    // checks after the rebuild can tell which parts it keeps and which it changes.
    cube->placed->placement.spin = SPIN(DEVORU(0, 0, 1), 0.5);
    cube->placed->placement.scale = 4.0;
    cube->placed->placement.shift = DEVORU(8, 0, 0);

    // No row: the square prism; the cube's cached convex info and bone
    // data go with their console lines.
    ASSERT_NE(nullptr, cube->placed->polyhedron->convexBoneFlags());
    // Asking for the data is what creates the cache; without these two calls the rebuild would
    // have nothing to drop and the expected lines would not be printed.
    ASSERT_NE(nullptr, cube->placed->polyhedron->boneGeometry());
    Type(p->height, "0.001");
    EXPECT_EQ("\x8A\xA0\xAF-\xAA\xA0\xAF-\xAA\xA0\xAF \xA8\xA7 Convex info\n"
              "\x8A\xA0\xAF-\xAA\xA0\xAF-\xAA\xA0\xAF \xA8\xA7 Optbone\n",
              gPrinted);
    gPrinted.clear();
    // The reference is used across the later rebuilds, so the panel has to refill this polyhedron
    // in place; a replaced object would leave it dangling.
    const POLYHEDRON& prism = *cube->placed->polyhedron;
    EXPECT_EQ(8, prism.vertexCount);
    EXPECT_EQ(12, prism.boneCount);
    EXPECT_EQ(6, prism.sideCount);
    Extent e = ExtentOf(prism);
    // The prism's axis is x: the height of 0.001 is split into 0.0005 on each side of the origin,
    // and the uncut square reaches 100 each way in y and z.
    EXPECT_NEAR(-0.0005, e.lo[0], 1e-15);
    EXPECT_NEAR(0.0005, e.hi[0], 1e-15);
    for (int k = 1; k < 3; ++k) {
        EXPECT_EQ(-100, e.lo[k]);
        EXPECT_EQ(100, e.hi[k]);
    }
    // The origin lies inside the prism, so with outward normals its signed distance d to a side
    // cannot be positive.
    for (int s = 0; s < prism.sideCount; ++s)  // planes point out
        EXPECT_LE(prism.sides[s].plane.d, 0) << s;
    // The rebuild sets the scale back to 1 and divides the shift by the old one, 8 / 4 = 2. The
    // turn stays: w is the cosine of half the angle of 0.5.
    EXPECT_EQ(1.0, cube->placed->placement.scale);
    EXPECT_NEAR(2.0, cube->placed->placement.shift.x, 1e-12);
    EXPECT_NEAR(std::cos(0.25), cube->placed->placement.spin.w, 1e-12);

    // (0, 1) and (180, 1): the strip -1 <= y <= 1.
    p->add->click();
    p->add->click();
    Type(p->rows[1].angle, "180");
    e = ExtentOf(prism);
    EXPECT_NEAR(-1, e.lo[1], 1e-12);
    EXPECT_NEAR(1, e.hi[1], 1e-12);
    EXPECT_NEAR(-100, e.lo[2], 1e-12);
    EXPECT_NEAR(100, e.hi[2], 1e-12);

    // Height 0: half-height 1e-6.
    Type(p->height, "0");
    // Zero height is not taken literally, which keeps the two end faces apart.
    e = ExtentOf(prism);
    EXPECT_EQ(1e-6, e.hi[0]);
    EXPECT_EQ(-1e-6, e.lo[0]);

    // (0, -1) and (180, -1) exclude each other: the figure stays.
    const int vertices = prism.vertexCount;
    // Copied as a value, because prism refers to the live figure and would show the new coordinate
    // after a rebuild.
    const double y = prism.vertices[0].y;
    gPrinted.clear();
    // A row limits the distance along its direction: (0, -1) asks for y <= -1 and (180, -1) for y
    // >= 1, so no point is left. The message is expected once for the two changes together.
    p->rows[0].distance->setValue(-1);
    Type(p->rows[1].distance, "-1");
    EXPECT_EQ("Intersection is empty\n", gPrinted);
    EXPECT_EQ(vertices, prism.vertexCount);
    EXPECT_EQ(y, prism.vertices[0].y);

    // A disabled row does not cut.
    gPrinted.clear();
    p->rows[1].enabled->click();
    Run();
    EXPECT_EQ("", gPrinted);
    // Only (0, -1) still cuts, so y runs from the square's edge at -100 up to -1.
    e = ExtentOf(prism);
    EXPECT_NEAR(-100, e.lo[1], 1e-12);
    EXPECT_NEAR(-1, e.hi[1], 1e-12);
}

TEST_F(PolygonPanel, TheRecordKeepsHeightRowsAndFigureHistory)
{
    std::unique_ptr<POLYHEDRON_ENTRY> cube(CubeFigure(1.0));
    std::unique_ptr<POLYHEDRON_ENTRY> other(CubeFigure(2.0));
    POLYGON_PANEL* p = open();
    ASSERT_NE(nullptr, p);
    // Selected one after the other, so that the field has an earlier figure in its history as well
    // as the current cube.
    p->figure->selectByUser(other.get());
    p->figure->selectByUser(cube.get());
    p->height->setValue(0.25);
    p->addRow(30, 2.5, true, false);
    // The last two arguments are reverse and enabled. The two rows use opposite values, so a
    // record that swapped the flags would fail.
    p->addRow(-45, 0.5, false, true);
    Run();

    RefStream stream;
    const int size = p->getSize(stream);
    p->write(stream);
    ASSERT_EQ(static_cast<size_t>(size), stream.size());
    auto* copy = static_cast<POLYGON_PANEL*>(CreateObjectOfType(POLYGON_PANEL_TYPE));
    ASSERT_NE(nullptr, copy);
    copy->read(stream);
    copy->awake();
    // The reader has to stop exactly at the end; a shorter or longer read would shift whatever
    // follows in a larger stream.
    EXPECT_EQ(stream.size(), stream.readPosition());
    EXPECT_EQ(cube.get(), copy->figure->getObject());
    EXPECT_EQ(p->figure->history(), copy->figure->history());
    EXPECT_EQ(0.25, copy->height->getValue());
    ASSERT_EQ(2u, copy->rows.size());
    EXPECT_EQ(30, copy->rows[0].angle->getValue());
    EXPECT_EQ(2.5, copy->rows[0].distance->getValue());
    EXPECT_TRUE(copy->rows[0].reverse->isChecked());
    EXPECT_FALSE(copy->rows[0].enabled->isChecked());
    EXPECT_EQ(-45, copy->rows[1].angle->getValue());
    EXPECT_FALSE(copy->rows[1].reverse->isChecked());
    EXPECT_TRUE(copy->rows[1].enabled->isChecked());
    EXPECT_EQ(60, copy->rows[1].angle->textBox->box.left);
    EXPECT_EQ(96, copy->rows[1].angle->textBox->box.top);

    // Writing both panels again catches fields without a check of their own above: the bytes and
    // the object references must agree.
    RefStream first, again;
    p->write(first);
    copy->write(again);
    ASSERT_EQ(first.size(), again.size());
    EXPECT_EQ(0, std::memcmp(first.data(), again.data(), first.size()));
    EXPECT_EQ(first.objects, again.objects);
    PANEL::destroy(copy);
}

TEST_F(PolygonPanel, ARowCountBeyondTheRecordIsAStreamError)
{
    POLYGON_PANEL* p = open();
    ASSERT_NE(nullptr, p);
    p->addRow();
    RefStream stream;
    p->write(stream);
    // The row count stands 4 + 20 bytes before the end.
    std::vector<unsigned char> bytes(stream.data(), stream.data() + stream.size());
    // One row takes 20 bytes and stands last, after the 4 bytes of the count, so the count begins
    // 24 bytes before the end.
    const size_t at = bytes.size() - 24;
    // 2 is just one more than the single row present; 0x7FFFFFFF times 20 bytes does not fit in 32
    // bits, so a size check computed in that width could overflow.
    for (uint32_t count : {2u, 0x7FFFFFFFu}) {
        // The count is stored with its low byte first.
        for (int k = 0; k < 4; ++k)
            bytes[at + k] = static_cast<unsigned char>(count >> (8 * k));
        RefStream bad;
        // The references are kept as they were, so the altered count is the only reason for read
        // to fail.
        bad.objects = stream.objects;
        bad.write(bytes.data(), static_cast<int>(bytes.size()));
        auto* copy = new POLYGON_PANEL;
        EXPECT_ANY_THROW(copy->read(bad)) << count;
        EXPECT_TRUE(copy->rows.empty());
        // A panel whose read threw must still be complete enough to be destroyed.
        PANEL::destroy(copy);
    }
}

}  // namespace polygon_panel_test
