// The values panel: the rows of its object in a scroll view, the object
// held while it lives, and an object row opening a panel of its own.

#include "DesktopTestSupport.h"

#include "mainlib/EngineFonts.h"
#include "ui/ScrollView.h"
#include "ui/ValuesPanel.h"
#include "ui/Widgets.h"

#include <gtest/gtest.h>

namespace values_panel_test {

using desktop_test::DesktopTest;

// Match function for FindDesktopWindow: a window counts only if it is a panel window holding a
// values panel, and the source is compared by address.
bool ShowsValuesOf(DesktopWindow* w, void* source)
{
    auto* pw = dynamic_cast<PANEL_WINDOW*>(w);
    auto* panel = pw ? dynamic_cast<VALUES_PANEL*>(pw->panel) : nullptr;
    return panel && panel->source == source;
}

VALUES_PANEL* PanelOf(CALLBACK_LIST* source)
{
    DesktopWindow* w = FindDesktopWindow(&ShowsValuesOf, source);
    // The static casts rely on ShowsValuesOf, which matched only after both dynamic casts had
    // succeeded.
    return w ? static_cast<VALUES_PANEL*>(static_cast<PANEL_WINDOW*>(w)->panel) : nullptr;
}

class ValuesPanels : public DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        CreateEngineFonts();
    }
};

TEST_F(ValuesPanels, AnObjectRowOpensAPanelOfItsObject)
{
    auto* inner = new PROPERTY_SET;
    inner->addInt(1, "Depth", 3);
    auto* outer = new PROPERTY_SET;
    outer->addRef();
    outer->addDouble(1, "Size", 2, 1.5);
    inner->addRef();
    outer->addObject(2, "Detail", inner);  // takes that reference
    // Taken after addObject, so it includes the share of outer; the same count at the end shows
    // that the opened panel gave its own back.
    const int innerHeld = inner->references();

    VALUES_PANEL* panel = OpenValuesPanel(outer, "Values", 400, 300, 2);
    // One reference is the test's, the other the panel's.
    EXPECT_EQ(outer->references(), 2);
    ASSERT_EQ(panel->controls->entries.size(), 2u);
    const Gr_box b = panel->getWindow()->bounds();
    // The panel is centred on x = 400 and 256 wide: left is 272 and right, which is inclusive,
    // 527.
    EXPECT_EQ(b.left, 400 - 128);
    EXPECT_EQ(b.right - b.left + 1, 256);
    EXPECT_STREQ(panel->getTitle(), "Values");

    // Rows follow the order of adding: 0 is Size, 1 is Detail. The kind is asserted before the
    // control is cast to a button.
    const PARAMETER_ENTRY* row = panel->controls->entries[1];
    ASSERT_EQ(row->kind, 15);
    auto* button = static_cast<BITMAP_CONTROL*>(row->control);
    EXPECT_STREQ(button->getText(), "...");
    // No panel shows inner yet, so the one found below comes from the click.
    EXPECT_EQ(PanelOf(inner), nullptr);
    button->click();
    VALUES_PANEL* opened = PanelOf(inner);
    ASSERT_NE(opened, nullptr);
    EXPECT_STREQ(opened->getTitle(), "Detail");
    ASSERT_EQ(opened->controls->entries.size(), 1u);

    PANEL::destroy(opened);
    PANEL::destroy(panel);
    EXPECT_EQ(outer->references(), 1);
    EXPECT_EQ(inner->references(), innerHeld);
    EXPECT_EQ(outer->release(), 0);  // and inner with it
}

}  // namespace values_panel_test
