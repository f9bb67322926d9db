// The modeler panel, opened from the desktop menu: the loaded forms in
// their colours, "Test" printing the chosen diamond's form text and
// "Make" building fragments from the forms that fit it.

#include "FigurePanelsSupport.h"
#include "PrintCapture.h"
#include "TempFolder.h"
#include "crystal/ShapeCuts.h"

#include "crystal/DiamondForms.h"
#include "document/Figures.h"
#include "document/Project.h"
#include "glue_vc/Print.h"
#include "mainlib/Console.h"
#include "ui/toolkit/ListControl.h"
#include "ui/diamond/ModelerPanel.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace modeler_panel_test {

// A form without polygon lines, which the panel lists in its plain colour. The blank line at its
// end lets another form follow it in the same file.
const char* const kPlainForm =
    "DiamondType: Default 1 1\nForm: Radius 1 0 0 0\nDiameter 0 1 0 -1\nDiamondModel: Up&DownHeight\n"
    "ResultFunction: Radius\n\n";

// Counts the lines that begin with the prefix. The text after the last line break counts as a line
// too, and compare() stops at the text's end, so a short last line does no harm.
int CountLines(const std::string& text, const std::string& prefix)
{
    int n = 0;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        n += text.compare(at, prefix.size(), prefix) == 0;
        at = end + 1;
    }
    return n;
}

// Collects the polyhedron entries among the project's figures; comparing its size before and after
// a click shows what was built.
std::vector<OBJECT*> Fragments()
{
    std::vector<OBJECT*> out;
    for (OBJECT* o : LinkTargets(&FiguresRoot))
        if (IsPolyhedronEntry(o))
            out.push_back(o);
    return out;
}

// Fixture that catches printed text. The loaded forms, the captured text and the print function
// are shared by the whole program, so SetUp() clears them and TearDown() takes the capture away
// again.
class Modeler : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        ClearDiamondForms();
        vt_test::CapturedPrint().clear();
        SetPrintFunction(&vt_test::CapturePrint);
    }
    void TearDown() override
    {
        SetPrintFunction(nullptr);
        ClearDiamondForms();
        PanelTest::TearDown();
    }
    MODELER_PANEL* open()
    {
        ChooseFromOpenMenu("Modeler", 400, 300);
        // Takes the first panel of the right type. With none it records a failure and returns
        // null, so callers still check the pointer before using it.
        for (OBJECT* p : panels())
            if (auto* panel = dynamic_cast<MODELER_PANEL*>(p))
                return panel;
        ADD_FAILURE() << "no panel";
        return nullptr;
    }
};

}  // namespace modeler_panel_test

using modeler_panel_test::CountLines;
using modeler_panel_test::Modeler;

TEST_F(Modeler, OpensFromTheMenuAndListsTheLoadedFormsInTheirColours)
{
    DIAMOND_ENTRY house(shape_cuts::House());
    // The print capture serves as a source here: the house's own form text becomes the first part
    // of the file, with the plain form after it.
    PrintDiamondFormText(&house);
    vt_test::TempFolder folder;
    const std::string path = folder.write("forms.frm", vt_test::CapturedPrint() + "\n" + modeler_panel_test::kPlainForm);
    RunCommandLine(("initdiamondform " + path).c_str(), 0);
    ASSERT_EQ(2, DiamondFormCount());

    MODELER_PANEL* p = open();
    ASSERT_NE(nullptr, p);
    const DesktopWindow* w = p->getWindow();
    // The chosen point ends up 68 pixels from the panel's left edge and 8 below its top.
    EXPECT_EQ(400 - 68, w->left);
    EXPECT_EQ(300 - 8, w->top);
    EXPECT_EQ(256, w->width);
    EXPECT_EQ(196, w->height);
    EXPECT_STREQ("Modeler", p->getTitle());
    ASSERT_EQ(2, p->forms->count());
    const LIST_NODE* first = p->forms->first();
    EXPECT_STREQ(DiamondFormListLine(*DiamondFormAt(0)).c_str(), ListNodeLabel(first->getObject()));
    // The numbers in the labels count down: of two forms the first is listed as 2 and the last as
    // 1.
    EXPECT_STREQ(" 2: House 3  P4(1),  P4(1),  P1(1),  H+D, R3", ListNodeLabel(first->getObject()));
    // The form with polygon sides and the one without differ in background colour, which tells
    // them apart in the list.
    EXPECT_EQ(MODELER_SIDES_COLOUR, first->backgroundColour);
    EXPECT_EQ(MODELER_PLAIN_COLOUR, first->next->backgroundColour);
    EXPECT_EQ(MODELER_TEXT_COLOUR, first->next->textColour);
    ASSERT_NE(nullptr, p->list->getRow(1));
    EXPECT_STREQ(" 1: Default 1  R  H, R", p->list->getRow(1)->getText());
    EXPECT_NE(nullptr, p->testButton->tipText);
    EXPECT_NE(nullptr, p->makeButton->tipText);
}

TEST_F(Modeler, TestPrintsTheChosenDiamondsFormAndMakeBuildsItsFragments)
{
    std::unique_ptr<DIAMOND_ENTRY> house(new DIAMOND_ENTRY(shape_cuts::House()));
    MODELER_PANEL* p = open();
    ASSERT_NE(nullptr, p);
    // Without a diamond neither button does anything.
    p->testButton->click();
    EXPECT_EQ("", vt_test::CapturedPrint());
    p->diamondField->select(house.get(), false, true);
    ASSERT_EQ(house.get(), p->diamondField->getObject());
    p->testButton->click();
    const std::string text = vt_test::CapturedPrint();
    // The house gives three lines that start a form part; only one of them has this four-point
    // description.
    EXPECT_EQ(3, CountLines(text, "Form:\t"));
    EXPECT_EQ(1, CountLines(text, "Form:\tPoints 4\t1\t1 0\tReal 0"));

    // The printed form read back fits the diamond: Make builds its body
    // up to the plain form after it.
    vt_test::TempFolder folder;
    // The file holds the house's form, the plain one and the house's again. The last copy would
    // fit too, so a single new fragment shows that Make stops at the plain form.
    ASSERT_EQ(3, LoadDiamondForms(folder.write("house.frm", text + "\n" + modeler_panel_test::kPlainForm + text).c_str()));
    ASSERT_EQ(3, DiamondFormCount());
    const size_t before = modeler_panel_test::Fragments().size();
    p->makeButton->click();
    const std::vector<OBJECT*> after = modeler_panel_test::Fragments();
    ASSERT_EQ(before + 1, after.size());
    auto* fragment = static_cast<POLYHEDRON_ENTRY*>(after.front());
    EXPECT_EQ(9, fragment->model->vertexCount);
    EXPECT_EQ(9, fragment->model->sideCount);
    // Besides the counts, the volume must match the house's, so the fragment is the whole body and
    // not just one with as many corners.
    EXPECT_NEAR(house->model->volume(), fragment->model->volume(), 1e-9);
    // The fragment was added to the project's figures, so it is deleted here and does not stay for
    // later tests.
    delete fragment;
}
