// The draw-line template editors on the memory screen: the form rows'
// arrows and tiles, the line list's spinners, buttons and selection, and
// two editors of one template in step.

#include "FigurePanelsSupport.h"
#include "Device/DrawLineTemplate.h"
#include "Marking/panel/TemplateEditors.h"
#include "document/PropertySet.h"
#include "report/Sounds.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace template_editors_test {

// The player is a plain function pointer with no room for state, so the record is static. It
// outlives each test, and SetUp has to clear it.
std::vector<std::string>& Played()
{
    static std::vector<std::string> played;
    return played;
}

// Stands in for the sound player: it notes the path, plays nothing and reports success.
bool RecordSound(const char* path)
{
    Played().emplace_back(path);
    return true;
}

// Holds one template and the object that reads and writes its values by id. Tests act on the
// panels and then check either side.
class TemplateEditors : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        Played().clear();
        // The former player is kept so that TearDown can put it back, as the setting outlasts the
        // fixture.
        previous_ = SetSoundPlayer(&RecordSound);
        values = line.runtimeObject();
    }
    void TearDown() override
    {
        // The base class cleans up first, while the values and the recording player are still
        // there for whatever it takes down. Only then is the reference from SetUp released.
        PanelTest::TearDown();
        values->release();
        SetSoundPlayer(previous_);
    }
    void addLine(int targetNumber, int andFollowing, int kind, int style)
    {
        TEMPLATE_LINE l;
        std::snprintf(l.name, sizeof l.name, "Line %i", static_cast<int>(line.lines.size()) + 1);
        l.enabled = 1;
        l.targetNumber = targetNumber;
        l.andFollowing = andFollowing;
        l.kind = kind;
        l.style = style;
        line.lines.push_back(l);
    }
    int value(int id)
    {
        // Stays -1 if getValue writes nothing, which no test expects as a value.
        int v = -1;
        values->getValue(id, PROPERTY_INT, &v);
        return v;
    }
    // Only the file name is matched, so the folder the sound comes from does not matter.
    static int beeps()
    {
        int n = 0;
        for (const std::string& p : Played())
            n += p.find("Error.wav") != std::string::npos;
        return n;
    }

    DRAW_LINE_TEMPLATE line;
    // Panels built on the same object share it, and this is how a change in one editor reaches
    // another.
    COUNTED_CALLBACK_LIST* values = nullptr;
    SOUND_PLAYER previous_ = nullptr;
};

TEST_F(TemplateEditors, CuletFormIncreaseBeepsKeepsZeroAndSwitchesOn)
{
    auto* panel = new FORM_LINES_PANEL(values);
    FORM_LINES_PANEL::ROW* culet = panel->row(2);
    ASSERT_NE(culet, nullptr);
    // A row's style id is its own id plus 38: 2 gives 40 here, and 6 gives 44 in the table test.
    EXPECT_EQ(culet->styleId, 40);
    EXPECT_EQ(value(2), 0);
    // The style cannot go up, so it beeps and stays 0, but the click still switches the row on:
    // value 2 goes from 0 to 1 and the box is checked.
    culet->increase->click();
    EXPECT_EQ(beeps(), 1);
    EXPECT_EQ(value(40), 0);
    EXPECT_EQ(value(2), 1);
    EXPECT_TRUE(culet->box->isChecked());
    EXPECT_EQ(culet->tileColumn, 0);
    EXPECT_EQ(culet->tileRow, 0);
}

TEST_F(TemplateEditors, ArrowsRaiseWhileTheMouseIsOverThemOrTheirPicture)
{
    auto* panel = new FORM_LINES_PANEL(values);
    FORM_LINES_PANEL::ROW* r = panel->row(2);
    ASSERT_NE(r, nullptr);
    // Lists the decrease arrow first, then the increase arrow, and reads the looks afresh at each
    // call.
    auto styles = [&] { return std::vector<int>{r->decrease->getLook()->style, r->increase->getLook()->style}; };
    EXPECT_EQ(styles(), (std::vector<int>{0, 0}));
    // An arrow raises only itself, while the picture between them raises both.
    r->increase->fire(CONTROL_MOUSE_ENTER, nullptr);
    EXPECT_EQ(styles(), (std::vector<int>{0, 3856}));
    r->increase->fire(CONTROL_MOUSE_LEAVE, nullptr);
    EXPECT_EQ(styles(), (std::vector<int>{0, 0}));
    r->picture->fire(CONTROL_MOUSE_ENTER, nullptr);
    EXPECT_EQ(styles(), (std::vector<int>{3856, 3856}));
    r->picture->fire(CONTROL_MOUSE_LEAVE, nullptr);
    EXPECT_EQ(styles(), (std::vector<int>{0, 0}));
}

TEST_F(TemplateEditors, TablePlaneAtStyleFourBeepsUpAndStepsDown)
{
    const int four = 4;
    // Set before the panel is created, so the row has to pick up style 4 when it is built.
    ASSERT_EQ(values->setValue(44, PROPERTY_INT, &four), 0);
    auto* panel = new FORM_LINES_PANEL(values);
    FORM_LINES_PANEL::ROW* table = panel->row(6);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->tileColumn, 1);  // off
    EXPECT_EQ(table->tileRow, 4);
    // 4 is the top style: the click beeps and leaves it there.
    table->increase->click();
    EXPECT_EQ(beeps(), 1);
    EXPECT_EQ(value(44), 4);
    // The beep count stays at 1, so this step is accepted. The row is now on, which moves its tile
    // from column 1 to column 0, and the tile row follows the style.
    table->decrease->click();
    EXPECT_EQ(beeps(), 1);
    EXPECT_EQ(value(44), 3);
    EXPECT_EQ(table->tileColumn, 0);
    EXPECT_EQ(table->tileRow, 3);
    // The second diamond's block uses the next ids.
    ASSERT_NE(panel->row(14), nullptr);
    // The same offset holds up to the last row checked: 14 + 38 = 52 and 39 + 38 = 77.
    EXPECT_EQ(panel->row(14)->styleId, 52);
    ASSERT_NE(panel->row(39), nullptr);
    EXPECT_EQ(panel->row(39)->styleId, 77);
}

TEST_F(TemplateEditors, ObjectSpinnerStepsThroughTargetsAndFollowing)
{
    // Target numbers count from zero, so 1 is shown as "Diamond 2".
    addLine(1, 0, 95, 0);
    auto* panel = new LINE_LIST_PANEL(values);
    EXPECT_STREQ(panel->objectText(), "Diamond 2");
    // Each target takes two steps, first alone and then with those that follow, shown by "+". From
    // target 1 the steps go to 1+, then to 2 with the flag cleared. One step back gives 1+ again.
    panel->objectSpinner()->stepBy(1);
    EXPECT_EQ(line.lines[0].targetNumber, 1);
    EXPECT_EQ(line.lines[0].andFollowing, 1);
    EXPECT_STREQ(panel->objectText(), "Diamond 2+");
    panel->objectSpinner()->stepBy(1);
    EXPECT_EQ(line.lines[0].targetNumber, 2);
    EXPECT_EQ(line.lines[0].andFollowing, 0);
    EXPECT_STREQ(panel->objectText(), "Diamond 3");
    panel->objectSpinner()->stepBy(-1);
    EXPECT_STREQ(panel->objectText(), "Diamond 2+");
}

TEST_F(TemplateEditors, RemoveKeepsTheSelectionOnTheNewLastLine)
{
    for (int i = 0; i < 3; ++i)
        addLine(0, 0, 95, 0);
    auto* panel = new LINE_LIST_PANEL(values);
    ASSERT_EQ(panel->rowCount(), 3);
    // Index 2 is the last of three rows. Once it is removed only 0 and 1 are left, so the
    // selection has to move to 1.
    panel->select(2);
    panel->removeLine();
    EXPECT_EQ(panel->rowCount(), 2);
    EXPECT_EQ(panel->selection(), 1);
    EXPECT_STREQ(panel->rowText(1), "Line 2");
}

TEST_F(TemplateEditors, RemovingTheOnlyLineDisablesTheButtons)
{
    addLine(0, 0, 95, 0);
    auto* panel = new LINE_LIST_PANEL(values);
    panel->removeLine();
    EXPECT_EQ(panel->rowCount(), 0);
    // An empty list also reports selection 0, so this value alone does not prove that a row
    // exists.
    EXPECT_EQ(panel->selection(), 0);
    EXPECT_FALSE(panel->upButton()->isEnabled());
    EXPECT_FALSE(panel->downButton()->isEnabled());
    EXPECT_FALSE(panel->removeButton()->isEnabled());
    // "New" adds a line again and selects it.
    panel->addLine();
    EXPECT_EQ(panel->rowCount(), 1);
    EXPECT_TRUE(panel->removeButton()->isEnabled());
}

TEST_F(TemplateEditors, CuletFormAtAStyleItDoesNotOfferStaysUnchanged)
{
    // This kind has no text for style 2, so the panel shows "n/a". None of the spinners may move
    // it, not even a dash step down to a lower style.
    addLine(0, 0, 91, 2);
    auto* panel = new LINE_LIST_PANEL(values);
    EXPECT_STREQ(panel->lineText(), "n/a");
    panel->lineSpinner()->stepBy(1);
    panel->dashSpinner()->stepBy(1);
    panel->dashSpinner()->stepBy(-1);
    EXPECT_EQ(line.lines[0].kind, 91);
    EXPECT_EQ(line.lines[0].style, 2);
    EXPECT_STREQ(panel->lineText(), "n/a");
}

TEST_F(TemplateEditors, TwoEditorsOfOneTemplateStayInStep)
{
    addLine(0, 0, 95, 1);
    auto* first = new LINE_LIST_PANEL(values);
    auto* second = new LINE_LIST_PANEL(values);
    first->addLine();
    EXPECT_EQ(second->rowCount(), 2);
    EXPECT_STREQ(second->rowText(1), "Line #2");
    first->select(0);
    first->dashSpinner()->stepBy(1);
    EXPECT_EQ(line.lines[0].style, 2);
    EXPECT_STREQ(second->workingLine().name, "Line 1");
    EXPECT_EQ(second->workingLine().style, 2);
    // Switching a row off reaches the other list.
    ASSERT_TRUE(second->rowChecked(0));
    first->rowBox(0)->click();
    EXPECT_EQ(line.lines[0].enabled, 0);
    EXPECT_FALSE(first->rowChecked(0));
    EXPECT_FALSE(second->rowChecked(0));
}

}  // namespace template_editors_test
