// The crystal panel: thicknesses, prism, position, mass, swatches, record.
#include "../../document/CrystalPanelsSupport.h"

#include "ui/crystal/CrystalPanels.h"
#include "document/Figures.h"

#include <cmath>
#include <memory>

namespace crystal_panel_test {

using crystal_panels::CrystalFigure;
using figure_panels::RefStream;

class CrystalPanel : public crystal_panels::CrystalPanelTest {
protected:
    OCTAHEDRON_PANEL* open()
    {
        ChooseFromOpenMenu("Crystal", 400, 300);
        std::vector<OBJECT*> found = panels(OCTAHEDRON_PANEL_TYPE);
        // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
        // function that returns a pointer. The empty case therefore goes on to the next line and
        // yields null.
        EXPECT_EQ(1u, found.size());
        return found.empty() ? nullptr : static_cast<OCTAHEDRON_PANEL*>(found.back());
    }
};

TEST_F(CrystalPanel, OpensFromTheDesktopMenuOnTheNewestCrystalShowingItsValues)
{
    std::unique_ptr<OCTAHEDRON_ENTRY> crystal(CrystalFigure(5.0));
    OCTAHEDRON_PANEL* p = open();
    ASSERT_NE(nullptr, p);
    // The panel is centred on the click across its width: 76 is half of 152, giving left = 324.
    // Its top lies 8 pixels above the click.
    EXPECT_EQ(400 - 76, p->getWindow()->left);
    EXPECT_EQ(300 - 8, p->getWindow()->top);
    EXPECT_EQ(152, p->getWindow()->width);
    EXPECT_EQ(254, p->getWindow()->height);
    EXPECT_STREQ("CRYSTAL", p->getTitle());
    EXPECT_EQ(crystal.get(), p->crystal());
    // The first four fields show the distance between two opposite faces, here 5 + 5 at scale 1.
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(10.0, p->dist[k]->getValue(), 1e-9) << k;
    // "Prism" is 4 q s + 10 with the setting at its default.
    EXPECT_NEAR(30.0, p->dist[4]->getValue(), 1e-9);
    EXPECT_NEAR(crystal->placed->mass, p->mass->getValue(), 1e-3);
    // The qualified EDIT::getValue gives the text shown, with its unit, while the field's own
    // getValue gives the number.
    EXPECT_NE(std::string::npos, p->mass->EDIT::getValue().find(" cr"));
}

TEST_F(CrystalPanel, PrismShowsFourTimesTheEvenFaceTimesScalePlusTheSetting)
{
    std::unique_ptr<OCTAHEDRON_ENTRY> crystal(CrystalFigure(3.0));
    crystal->placed->placement.scale = 2.0;
    OCTAHEDRON_PANEL* p = OpenCrystalPanel(crystal.get(), 300, 300);
    // 4 * 3 * 2 + 10 = 34. The scale multiplies the face distance but not the added 10.
    EXPECT_NEAR(4 * 3.0 * 2.0 + 10.0, p->dist[4]->getValue(), 1e-9);
    // Both faces of the pair are scaled: (3 + 3) * 2 = 12.
    EXPECT_NEAR(12.0, p->dist[0]->getValue(), 1e-9);
}

TEST_F(CrystalPanel, Dist2From10To12MovesFace7AndRefreshesEveryPanelOnTheFigure)
{
    std::unique_ptr<OCTAHEDRON_ENTRY> crystal(CrystalFigure(5.0));
    OCTAHEDRON_PANEL* first = OpenCrystalPanel(crystal.get(), 300, 300);
    OCTAHEDRON_PANEL* second = OpenCrystalPanel(crystal.get(), 600, 300);
    const double massBefore = crystal->placed->mass;
    Type(first->dist[0], "12");
    const double* d = crystal->model->faceDistances();
    // The whole change of 2 goes to face 7, which ends at 7, while face 0 stays at 5.
    EXPECT_NEAR(12.0, d[7] + d[0], 1e-9);
    // These are the faces whose index has an even number of set bits: 000, 011, 101 and 110. The
    // prism value is taken from them, so a thickness edit must leave them alone.
    for (int face : {0, 3, 5, 6})
        EXPECT_NEAR(5.0, d[face], 1e-9) << face;
    EXPECT_GT(crystal->placed->mass, massBefore);
    EXPECT_NEAR(CaratsFromVolume(crystal->model->volume(), 1.0), crystal->placed->mass, 1e-9);
    // The second panel had nothing typed into it and must still show the new thickness and mass.
    for (OCTAHEDRON_PANEL* p : {first, second}) {
        EXPECT_NEAR(12.0, p->dist[0]->getValue(), 1e-9);
        EXPECT_NEAR(crystal->placed->mass, p->mass->getValue(), 1e-3);
    }
}

TEST_F(CrystalPanel, ScalingTheCrystalRefillsTheMassOfEveryPanelOnIt)
{
    std::unique_ptr<OCTAHEDRON_ENTRY> crystal(CrystalFigure(5.0));
    OCTAHEDRON_PANEL* first = OpenCrystalPanel(crystal.get(), 300, 300);
    OCTAHEDRON_PANEL* second = OpenCrystalPanel(crystal.get(), 600, 300);
    const double m0 = crystal->placed->mass;
    BASIS motion;
    motion.scale = 2.0;
    crystal->move(motion);
    // Mass follows volume, so scaling by 2 gives 2 * 2 * 2 = 8 times the mass. The figure is
    // asserted first, so that a failure below can only lie in the panels.
    ASSERT_NEAR(8 * m0, crystal->placed->mass, 1e-6);
    for (OCTAHEDRON_PANEL* p : {first, second})
        EXPECT_NEAR(8 * m0, p->mass->getValue(), 1e-3);
}

TEST_F(CrystalPanel, PositionKeepsTheCrystalsPlaceAlongItsZXAndMinusY)
{
    // Turned 90 degrees about z: the crystal's x is the scene's y.
    const double delta = (20.0 - 16.0) * std::sqrt(3.0) / 4;
    // Positions 1, 2 and 3 hold the tip along the crystal's z, x and -y. After the quarter turn, x
    // points along the scene's y and -y along the scene's x, hence the axes below. Positions 0 and
    // 4 leave the centre where it was.
    struct Case {
        int position;
        DEVORU shift;
    } cases[] = {{0, DEVORU(0, 0, 0)},     {1, DEVORU(0, 0, delta)}, {2, DEVORU(0, delta, 0)},
                 {3, DEVORU(delta, 0, 0)}, {4, DEVORU(0, 0, 0)}};
    for (const Case& c : cases) {
        std::unique_ptr<OCTAHEDRON_ENTRY> crystal(CrystalFigure(5.0));
        crystal->placed->placement.spin.setAxisAngle(DEVORU(0, 0, 1), M_PI / 2);
        OCTAHEDRON_PANEL* p = OpenCrystalPanel(crystal.get(), 300, 300);
        // Chosen before the size is typed, because the resize is what uses it.
        p->position->setValue(c.position);
        Type(p->dist[4], "26");  // the prism from 30 to 26: size 20 to 16
        const DEVORU s = crystal->placed->placement.shift;
        EXPECT_NEAR(c.shift.x, s.x, 1e-9) << c.position;
        EXPECT_NEAR(c.shift.y, s.y, 1e-9) << c.position;
        EXPECT_NEAR(c.shift.z, s.z, 1e-9) << c.position;
        EXPECT_NEAR(4.0, crystal->model->faceDistances()[0], 1e-9);
        // Each round has its own crystal, so the panel is closed before that crystal is deleted at
        // the end of the round.
        PANEL::destroy(p);
    }
}

TEST_F(CrystalPanel, ATypedMassTwiceTheCurrentScalesByTheCubeRootOfTwoAndZeroIsRefused)
{
    std::unique_ptr<OCTAHEDRON_ENTRY> crystal(CrystalFigure(5.0));
    OCTAHEDRON_PANEL* p = OpenCrystalPanel(crystal.get(), 300, 300);
    const double m0 = crystal->placed->mass;
    char typed[40];
    std::snprintf(typed, sizeof typed, "%.6f", 2 * m0);
    Type(p->mass, typed);
    // Mass grows with the cube of the scale, so twice the mass needs a scale of about 1.26. The
    // typed text has six decimals, which is why the comparisons allow a small difference.
    EXPECT_NEAR(std::cbrt(2.0), crystal->placed->placement.scale, 1e-6);
    EXPECT_NEAR(2 * m0, crystal->placed->mass, 1e-5);
    // A refused entry must bring back this very text as well as leave the scale alone.
    const std::string shown = p->mass->EDIT::getValue();
    for (const char* bad : {"0", "-3"}) {
        Type(p->mass, bad);
        EXPECT_EQ(shown, p->mass->EDIT::getValue()) << bad;
        EXPECT_NEAR(std::cbrt(2.0), crystal->placed->placement.scale, 1e-6) << bad;
    }
}

TEST_F(CrystalPanel, AClosedPanelsPostedChangeNeverRuns)
{
    std::unique_ptr<OCTAHEDRON_ENTRY> crystal(CrystalFigure(5.0));
    OCTAHEDRON_PANEL* p = OpenCrystalPanel(crystal.get(), 300, 300);
    // Firing the callback only posts the change; it would be carried out in Run. Destroying the
    // panel in between must drop it, or Run would work on a deleted panel.
    p->dist[0]->setText("12");
    p->dist[0]->fireCallback();
    PANEL::destroy(p);
    Run();
    EXPECT_NEAR(10.0, crystal->model->faceDistances()[7] + crystal->model->faceDistances()[0], 1e-9);
}

TEST_F(CrystalPanel, TheFirstSwatchAt128And66ColoursFaces0And7)
{
    std::unique_ptr<OCTAHEDRON_ENTRY> crystal(CrystalFigure(5.0));
    OCTAHEDRON_PANEL* p = OpenCrystalPanel(crystal.get(), 300, 300);
    COLOR_SWATCH* swatch = p->swatches[0];
    EXPECT_EQ(128, swatch->box.left);
    EXPECT_EQ(66, swatch->box.top);
    swatch->setColor(210);
    swatch->callback(swatch->argument);
    EXPECT_EQ(210, crystal->placed->sideColour(0));
    EXPECT_EQ(210, crystal->placed->sideColour(7));
    // The colour must stay on the swatch's own pair of faces.
    EXPECT_NE(210, crystal->placed->sideColour(1));
    // The pixels read below come from the painted desktop, so it has to be painted again after the
    // colour change.
    RepaintDesktop();
    PaintWholeDesktop();
    const DesktopWindow* w = p->getWindow();
    // The swatch's box is relative to the window, so the window's origin is added to get desktop
    // coordinates.
    const int x = w->left + swatch->box.left, y = w->top + swatch->box.top;
    EXPECT_EQ(210, Pixel(x + 8, y + 12));
    EXPECT_EQ(210, Pixel(x + 2, y + 2));
    EXPECT_NE(210, Pixel(x, y));  // the frame
}

TEST_F(CrystalPanel, TheRecordRoundTripsAndANullReferenceLeavesNoFigure)
{
    std::unique_ptr<OCTAHEDRON_ENTRY> crystal(CrystalFigure(5.0));
    for (bool withFigure : {true, false}) {
        OCTAHEDRON_PANEL* p = OpenCrystalPanel(withFigure ? crystal.get() : nullptr, 300, 300);
        // The step belongs to the panel and not to the crystal, so it has to survive the round
        // trip without a figure too.
        p->step->setNumber(0.3);
        RefStream stream;
        // getSize must announce exactly the number of bytes that write then produces.
        const int size = p->getSize(stream);
        p->write(stream);
        EXPECT_EQ(static_cast<size_t>(size), stream.size());
        auto* copy = new OCTAHEDRON_PANEL;
        copy->read(stream);
        // Reading must use up the whole record; a byte left over or missing would shift whatever
        // follows it in a stream.
        EXPECT_EQ(stream.size(), stream.readPosition());
        // The figure and the fields are checked only after awake, the step that follows reading.
        copy->awake();
        EXPECT_EQ(withFigure ? crystal.get() : nullptr, copy->crystal());
        EXPECT_NEAR(0.3, copy->step->getNumber(), 1e-12);
        if (withFigure) {
            EXPECT_NEAR(10.0, copy->dist[0]->getValue(), 1e-9);
        }
        PANEL::destroy(p);
        PANEL::destroy(copy);
    }
}

TEST_F(CrystalPanel, ARecordWithAnotherTagIsRefused)
{
    OCTAHEDRON_PANEL* p = OpenCrystalPanel(nullptr, 300, 300);
    RefStream stream;
    p->write(stream);
    RefStream bad;
    std::vector<unsigned char> bytes(stream.size());
    stream.read(bytes.data(), bytes.size());
    // The tag is found from the end of the record: four bytes, with 12 more after them, so it
    // starts 16 bytes before the end.
    const size_t tag = bytes.size() - 12 - 4;
    // Guards that position. If the layout of the record changes, the test stops here instead of
    // damaging some other byte.
    ASSERT_EQ('O', bytes[tag]);
    bytes[tag + 3] = '2';
    bad.write(bytes.data(), bytes.size());
    auto* copy = new OCTAHEDRON_PANEL;
    EXPECT_ANY_THROW(copy->read(bad));
    // A panel whose read threw partway must still be destroyable.
    PANEL::destroy(copy);
}

}  // namespace crystal_panel_test
