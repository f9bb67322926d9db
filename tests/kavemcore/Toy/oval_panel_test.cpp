// The OVAL panel: the oval crystal of an octahedron figure, its buttons and
// its record.

#include "FigurePanelsSupport.h"
#include "Photo/PhotoTestSupport.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "Toy/OvalPanel.h"
#include "Toy/Workbench.h"
#include "document/Figures.h"
#include "document/Octahedron.h"
#include "document/Project.h"
#include "objects/RoundedOctahedron.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace oval_panel_test {

using figure_panels::RefStream;

// The links are walked under the lock, and plain pointers are gathered in link order, newest
// first. Callers get a separate vector, so they can delete the figures without disturbing a walk
// in progress.
std::vector<POLYHEDRON_ENTRY*> Fragments()
{
    std::vector<POLYHEDRON_ENTRY*> out;
    LINK_LOCK lock;
    for (OBJECT_LINK* l = FiguresRoot.firstLink(); l; l = l->next())
        if (auto* f = dynamic_cast<POLYHEDRON_ENTRY*>(l->target()))
            out.push_back(f);
    return out;
}

// When the name does not have the form "Fragment 12", sscanf leaves n alone and the result is -1.
int FragmentNumber(const POLYHEDRON_ENTRY* f)
{
    int n = -1;
    std::sscanf(f->getName(), "Fragment %d", &n);
    return n;
}

// The fixture owns the crystal, and TearDown also deletes every polyhedron figure still linked
// under the root, including those the Build button made. A test must therefore not leave a figure
// there that something else will delete.
class Oval : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        const double d[8] = {5, 5, 5, 5, 5, 5, 5, 5};
        crystal = new OCTAHEDRON_ENTRY(new OCTAHEDRON(d));
        // The three shifts differ from each other and from zero, so a built figure that lost the
        // crystal's placement or mixed up its axes can be noticed.
        crystal->placed->placement.shift = DEVORU(1, 2, 3);
    }
    void TearDown() override
    {
        for (POLYHEDRON_ENTRY* f : Fragments())
            delete f;
        delete crystal;
        PanelTest::TearDown();
    }
    OVAL_PANEL* open()
    {
        EXPECT_EQ(OpenOvalPanel(), 1);
        const std::vector<OBJECT*> now = panels(OVAL_PANEL_TYPE);
        return now.empty() ? nullptr : static_cast<OVAL_PANEL*>(now.front());
    }
    OCTAHEDRON_ENTRY* crystal = nullptr;
};

TEST_F(Oval, LayoutAndTheUnusedButton)
{
    OVAL_PANEL* panel = open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getWindow()->bounds(), (Gr_box{650, 150, 829, 379}));
    EXPECT_EQ(panel->buildButton->box, (Gr_box{140, 190, 159, 209}));
    EXPECT_EQ(panel->leftButton->box, (Gr_box{20, 190, 39, 209}));
    const double defaults[8] = {8, 8, 8, 8, 1, 0.1, 0, 0};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(panel->values[i]->getValue(), defaults[i]) << i;
    photo_test::PrintCapture print;
    panel->leftButton->click();
    EXPECT_EQ(print.printed(), "This button is not used \n");
    // The count is compared before and after, not with zero, so figures already under the root do
    // not matter.
    const size_t before = Fragments().size();
    panel->buildButton->click();  // no octahedron chosen
    EXPECT_EQ(Fragments().size(), before);
}

TEST_F(Oval, TwoBuildsAddConsecutiveFragments)
{
    OVAL_PANEL* panel = open();
    ASSERT_NE(panel, nullptr);
    // The panel builds from the octahedron chosen here; without a choice the button adds nothing,
    // as the layout test checks.
    panel->octahedron->selectByUser(crystal);
    const std::vector<POLYHEDRON_ENTRY*> earlier = Fragments();
    panel->buildButton->click();
    panel->buildButton->click();
    // Only what the two builds added: earlier tests' figures may remain.
    std::vector<POLYHEDRON_ENTRY*> made;
    for (POLYHEDRON_ENTRY* f : Fragments())
        if (std::find(earlier.begin(), earlier.end(), f) == earlier.end())
            made.push_back(f);
    // This must be an ASSERT, as the next check indexes both elements and would read past the end
    // of a shorter vector.
    ASSERT_EQ(made.size(), 2u);
    // Links are newest first.
    EXPECT_EQ(FragmentNumber(made[0]), FragmentNumber(made[1]) + 1);
    // These are the crystal's eight distances followed by the panel's defaults: 8 four times, then
    // 1 and 0.1. If a default on the panel changes, this has to change with it.
    ROUNDED_OCTAHEDRON_PARAMS params{{5, 5, 5, 5, 5, 5, 5, 5}, {8, 8, 8, 8}, 1.0, 0.1};
    std::unique_ptr<POLYHEDRON> expected(MakeRoundedOctahedron(params));
    ASSERT_NE(expected, nullptr);
    for (POLYHEDRON_ENTRY* f : made) {
        EXPECT_EQ(f->placed->polyhedron->vertexCount, expected->vertexCount);
        // The built figure takes over the crystal's shift of (1, 2, 3), so it appears where the
        // octahedron stands.
        EXPECT_EQ(f->placed->placement.shift.x, 1);
        EXPECT_EQ(f->placed->placement.shift.z, 3);
    }

    // A distance that is not positive: no figure, and a line why.
    panel->values[5]->setValue(0.1);
    const double bad[8] = {5, 5, 5, 5, 5, 5, 5, 5};
    auto* flat = new OCTAHEDRON_ENTRY(new OCTAHEDRON(bad));
    // The octahedron is made with valid distances and one of them is set to 0 afterwards. A single
    // zero among the eight is enough for the build to be refused.
    const_cast<double*>(flat->model->faceDistances())[0] = 0;
    panel->octahedron->selectByUser(flat);
    {
        photo_test::PrintCapture print;
        panel->buildButton->click();
        EXPECT_NE(print.printed().find("No oval crystal"), std::string::npos);
    }
    // The two figures from before are still the only additions, so the refused build left nothing
    // behind.
    EXPECT_EQ(Fragments().size(), earlier.size() + 2);
    // TearDown deletes the crystal but knows nothing of this entry, so the test deletes it itself,
    // after the last click that uses it.
    delete flat;
}

TEST_F(Oval, RecordKeepsEveryValueAndIgnoresTheTag)
{
    OVAL_PANEL* panel = open();
    ASSERT_NE(panel, nullptr);
    panel->octahedron->selectByUser(crystal);
    // Both fields are 0 by default. Giving them different values shows a record that drops them or
    // swaps them.
    panel->values[6]->setValue(6);
    panel->values[7]->setValue(7);
    RefStream stream;
    const int size = panel->getSize(stream);
    panel->write(stream);
    EXPECT_EQ(static_cast<size_t>(size), stream.size());
    const std::string bytes(reinterpret_cast<const char*>(stream.data()), stream.size());
    ASSERT_NE(bytes.find("Ovl1"), std::string::npos);

    std::string other = bytes;
    // The replacement has four characters like the tag itself, so every later field keeps its
    // offset.
    other.replace(other.find("Ovl1"), 4, "Abcd");
    for (const std::string& record : {bytes, other}) {
        RefStream in;
        // The octahedron is stored as a reference into the object table, so each new stream needs
        // the table of the stream that wrote it.
        in.objects = stream.objects;
        in.write(record.data(), static_cast<int>(record.size()));
        OVAL_PANEL* copy = MakeOvalPanel();  // destroyed with the test's panels
        copy->read(in);
        EXPECT_EQ(in.readPosition(), in.size());
        EXPECT_EQ(copy->octahedron->getObject(), crystal);
        EXPECT_EQ(copy->values[6]->getValue(), 6);
        EXPECT_EQ(copy->values[7]->getValue(), 7);
        EXPECT_EQ(copy->values[5]->getValue(), 0.1);
        RefStream again;
        copy->write(again);
        // The comparison is with the first record even when the altered one was read: the foreign
        // tag is not kept, and the panel writes its own "Ovl1" again.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(again.data()), again.size()), bytes);
    }
}

}  // namespace oval_panel_test
