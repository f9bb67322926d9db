// The values panel: the rows of its object in a scroll view, the object
// held while it lives, and an object row opening a panel of its own.

#include "DesktopTestSupport.h"

#include "Photo/ZoomSystem.h"
#include "mainlib/EngineFonts.h"
#include "ui/toolkit/ScrollView.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/ValuesPanel.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

namespace values_panel_test {

using desktop_test::DesktopTest;

bool ShowsValuesOf(DesktopWindow* w, void* source)
{
    auto* pw = dynamic_cast<PANEL_WINDOW*>(w);
    auto* panel = pw ? dynamic_cast<VALUES_PANEL*>(pw->panel) : nullptr;
    return panel && panel->source == source;
}

VALUES_PANEL* PanelOf(CALLBACK_LIST* source)
{
    DesktopWindow* w = FindDesktopWindow(&ShowsValuesOf, source);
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
    const int innerHeld = inner->references();

    VALUES_PANEL* panel = OpenValuesPanel(outer, "Values", 400, 300, 2);
    EXPECT_EQ(outer->references(), 2);
    ASSERT_EQ(panel->controls->entries.size(), 2u);
    const Gr_box b = panel->getWindow()->bounds();
    EXPECT_EQ(b.left, 400 - 128);
    EXPECT_EQ(b.right - b.left + 1, 256);
    EXPECT_STREQ(panel->getTitle(), "Values");

    const PARAMETER_ROW* row = panel->controls->entries[1];
    ASSERT_EQ(row->kind, 15);
    auto* button = static_cast<BITMAP_CONTROL*>(row->control.get());
    EXPECT_STREQ(button->getText(), "...");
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

// The station's "Zoom data" panel: the zoom system's listed and described
// values as rows, read from and written to the zoom system.
TEST_F(ValuesPanels, ZoomDataRowsReadAndWriteTheZoomSystem)
{
    CreateZoomSystem();
    COUNTED_CALLBACK_LIST* zoom = AcquireZoomSystem();
    ASSERT_NE(zoom, nullptr);
    const int mode = 4;
    ASSERT_EQ(zoom->setValue(8, PROPERTY_INT, &mode), 0);
    VALUES_PANEL* panel = OpenValuesPanel(zoom, "Zoom data", 400, 300, 1);
    ASSERT_EQ(panel->controls->entries.size(), 75u);
    PARAMETER_ROW* row = panel->controls->entries[1];
    ASSERT_EQ(row->id, 8);
    auto* slider = dynamic_cast<INT_SLIDER*>(row->field.get());
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->getValue(), 4);
    slider->setValue(7);
    row->store();
    int read = 0;
    ASSERT_EQ(zoom->getValue(8, PROPERTY_INT, &read), 0);
    EXPECT_EQ(read, 7);
    slider->setValue(11);  // beyond camera mode 10: refused, the row reloads
    row->store();
    ASSERT_EQ(zoom->getValue(8, PROPERTY_INT, &read), 0);
    EXPECT_EQ(read, 7);
    EXPECT_EQ(slider->getValue(), 7);
    const int zero = 0;
    ASSERT_EQ(zoom->setValue(8, PROPERTY_INT, &zero), 0);
    PANEL::destroy(panel);
    zoom->release();
    SetZoomSystem(nullptr);
}

}  // namespace values_panel_test
