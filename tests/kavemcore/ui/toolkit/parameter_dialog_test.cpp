// The parameter dialog: its buttons from the dialog source, the published
// button table, clicks and the flags they set.

#include "DesktopTestSupport.h"

#include "mainlib/EngineFonts.h"
#include "ui/toolkit/ParameterDialog.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace parameter_dialog_test {

using desktop_test::DesktopTest;

// Answers its texts and ints; records what is set.
class DialogSource : public CALLBACK_LIST {
public:
    // Type 1 asks for a text and other types are answered as ints. An id that the test did not
    // fill in returns 1, so the dialog has to fall back on its own default. The text pointer stays
    // valid while the map entry is left alone.
    int getValue(int id, int type, void* out) override
    {
        if (type == 1) {
            const auto it = texts.find(id);
            if (it == texts.end())
                return 1;
            *static_cast<const char**>(out) = it->second.c_str();
            return 0;
        }
        const auto it = ints.find(id);
        if (it == ints.end())
            return 1;
        *static_cast<int*>(out) = it->second;
        return 0;
    }
    // Keeps the last value sent for an id, whatever type was announced, so a test can see what the
    // dialog reported.
    int setValue(int id, int, const void* in) override
    {
        set[id] = *static_cast<const int*>(in);
        return 0;
    }
    std::map<int, std::string> texts;
    std::map<int, int> ints;
    std::map<int, int> set;
};

class ParameterDialogs : public DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        CreateEngineFonts();
        source_.ints[DIALOG_QUIET] = 1;
    }
    DialogSource source_;
};

TEST_F(ParameterDialogs, TwelveButtonsPublishTheFirstNine)
{
    source_.ints[DIALOG_BUTTON_COUNT] = 12;
    for (int i = 0; i < 12; ++i)
        source_.texts[DIALOG_BUTTON + i] = "B" + std::to_string(i);
    // Only button 3 has an answer for its enabled state. The others get the failure result and
    // stay enabled, as button 4 shows.
    source_.ints[DIALOG_BUTTON_ENABLED + 3] = 0;
    PARAMETER_DIALOG* dialog = OpenParameterDialog(nullptr, &source_);
    ASSERT_EQ(dialog->buttons.size(), 12u);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(PublishedDialogButtons[i], dialog->buttons[static_cast<size_t>(i)]->control) << i;
    // The published table stops after nine entries although the dialog has twelve buttons; the
    // tenth entry stays null.
    EXPECT_EQ(PublishedDialogButtons[9], nullptr);
    EXPECT_STREQ(dialog->buttons[11]->control->getText(), "B11");
    EXPECT_FALSE(dialog->buttons[3]->control->isEnabled());
    EXPECT_TRUE(dialog->buttons[4]->control->isEnabled());
    // Buttons 80 pixels apart from (80 - 64) / 2 + 8.
    EXPECT_EQ(dialog->buttons[0]->control->box.left, 16);
    EXPECT_EQ(dialog->buttons[1]->control->box.left, 96);
    const Gr_box b = dialog->getWindow()->bounds();
    // Twelve steps of 80 pixels plus 16 make a window 976 pixels wide.
    EXPECT_EQ(b.right - b.left + 1, 12 * 80 + 16);
    PANEL::destroy(dialog);
    // Destroying the dialog clears the table, whose pointers would otherwise dangle, and reports
    // the end to the source.
    EXPECT_EQ(PublishedDialogButtons[0], nullptr);
    EXPECT_EQ(source_.set[DIALOG_DESTROYED], 1);
}

TEST_F(ParameterDialogs, AClickTellsTheSourceAndClosesOnlyWhenItSaysSo)
{
    source_.ints[DIALOG_BUTTON_COUNT] = 2;
    source_.texts[DIALOG_TITLE] = "Choose";
    PARAMETER_DIALOG* dialog = OpenParameterDialog(nullptr, &source_);
    EXPECT_STREQ(dialog->getTitle(), "Choose");
    dialog->buttons[1]->control->click();
    EXPECT_EQ(source_.set[DIALOG_CLICKED], 1);
    EXPECT_EQ(source_.set[DIALOG_BUTTON + 1], 1);
    // Uses count because the index operator would insert the id and spoil later checks.
    EXPECT_EQ(source_.set.count(DIALOG_DESTROYED), 0u);  // still open
    source_.ints[DIALOG_CLOSE_AFTER_CLICK] = 1;
    // The flag was set after the dialog opened, so it is asked for at the click. This click
    // destroys the dialog; its pointer must not be used again, and the test does not call destroy.
    dialog->buttons[0]->control->click();
    EXPECT_EQ(source_.set[DIALOG_DESTROYED], 1);
}

TEST_F(ParameterDialogs, TheRowsOfTheSourceFillTheDialogsView)
{
    auto* values = new PROPERTY_SET;
    // Keeps the set alive past the dialog, so its reference count can still be read after the
    // destroy.
    values->addRef();  // the test's reference
    values->addInt(1, "Count", 4);
    values->addDouble(2, "Size", 2, 1.5);
    const int held = values->references();
    PARAMETER_DIALOG* dialog = OpenParameterDialog(values, nullptr);
    // The open dialog holds exactly one reference and gives it back when it is destroyed.
    EXPECT_EQ(values->references(), held + 1);
    ASSERT_NE(dialog->controls, nullptr);
    EXPECT_EQ(dialog->controls->entries.size(), 2u);
    // Two rows from (1, 1): the window fits them and the frame.
    const Gr_box b = dialog->getWindow()->bounds();
    // 1 + 40 + 30 - 1 + 1 = 71 pixels: two rows of 20 below the starting offset, and the frame.
    EXPECT_EQ(b.bottom - b.top + 1, 1 + 2 * 20 + 30 - 1 + 1);
    PANEL::destroy(dialog);
    EXPECT_EQ(values->references(), held);
    // The test's reference was the last one, so the count reaches 0.
    EXPECT_EQ(values->release(), 0);
}

}  // namespace parameter_dialog_test
