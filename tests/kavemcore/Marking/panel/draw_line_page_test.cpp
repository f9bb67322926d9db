// The draw-line controls of the marking panel's Line step: the groups of
// each mode, the option boxes, the template chooser from the zoom system,
// "Copy...", "Details..." and "Draw lines" with the preview option.

#include "FigurePanelsSupport.h"
#include "PrintCapture.h"
#include "Device/DrawLineTemplate.h"
#include "Device/StationTables.h"
#include "Marking/panel/BurnPreviewPanel.h"
#include "Marking/panel/DrawLinePage.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "Marking/panel/ProcessPage.h"
#include "Marking/panel/TemplateEditors.h"
#include "Marking/process/ProcessValues.h"
#include "Photo/ZoomSystem.h"
#include "document/ObjectNames.h"
#include "glue_vc/Print.h"
#include "mainlib/Console.h"
#include "mainlib/MainThreadCalls.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/PanelPages.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace draw_line_page_test {

// Puts a marking panel on its Line step, with a private set of station tables, a zoom system of
// its own and printing captured.
class DrawLinePage : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        RegisterRunOnMainThreadHandler();
        RegisterMarkingPanelType();
        InstallMarkingPanelHooks();
        RegisterBurnedLinesTypes();
        // Any zoom system left over is dropped before the tables are exchanged, and the new one is
        // created after the single zoom entry is in them.
        SetZoomSystem(nullptr);
        // The station tables are global. They are moved aside here, replaced by an empty set, and
        // moved back in TearDown.
        saved_ = std::move(GetStationTables());
        GetStationTables() = STATION_TABLES{};
        GetStationTables().zooms.push_back(std::make_unique<ZOOM_ENTRY>());
        CreateZoomSystem();
        panel = CreateMarkingPanel();
        LinkObjects(&PanelList, panel);
        panel->showPage(3, true);
        ShowStepPage(panel, 3);
        previousPrint_ = GetPrintFunction();
        // The capture buffer is shared, so it is emptied before printing is redirected to it.
        vt_test::CapturedPrint().clear();
        SetPrintFunction(&vt_test::CapturePrint);
    }
    void TearDown() override
    {
        // The base TearDown runs while the zoom system and the test's tables still exist; these
        // are taken away after it, and the saved tables come back last.
        SetPrintFunction(previousPrint_);
        PanelTest::TearDown();
        SetZoomSystem(nullptr);
        GetStationTables() = std::move(saved_);
    }
    // Answers false for a detached control and also for a name that is not found. A name is
    // therefore proven to exist where a test expects it to be attached.
    bool attached(const char* name) const
    {
        Control* c = panel->findControl(name);
        return c && c->isAttached();
    }
    // Both accessors give null if the field is missing or of another type.
    LIST_SLIDER* mode() const { return dynamic_cast<LIST_SLIDER*>(panel->findValueField("drawLineMode")); }
    OBJECT_COMBO* chooser() const { return dynamic_cast<OBJECT_COMBO*>(panel->findValueField("drawLineTemplate")); }

    MarkingOutPanel* panel = nullptr;
    PRINT_FUNCTION previousPrint_ = nullptr;
    STATION_TABLES saved_;
};

TEST_F(DrawLinePage, EachModeShowsItsGroup)
{
    // The groups of all modes together. Checking the whole list in each mode covers what must be
    // hidden as well as what must be shown.
    const char* const boxes[] = {"lmDiamond_Table", "lmDiamond_Crown", "lmDiamond_Girdle", "lmDiamond_Culet",
                                 "lmLayer_Middle",  "lmLayer_Both",    "drawLineTemplateLoad", "drawLineTemplateUI",
                                 "s_drawLineDarkness"};
    // Modes 2 and 1 share the same four boxes, so a step between them must leave the group as it
    // is.
    const struct {
        int mode;
        std::set<std::string> shown;
    } cases[] = {
        {3, {"lmLayer_Middle", "lmLayer_Both"}},
        {2, {"lmDiamond_Table", "lmDiamond_Crown", "lmDiamond_Girdle", "lmDiamond_Culet"}},
        {1, {"lmDiamond_Table", "lmDiamond_Crown", "lmDiamond_Girdle", "lmDiamond_Culet"}},
        {0, {"drawLineTemplateLoad", "drawLineTemplateUI", "s_drawLineDarkness"}},
    };
    ASSERT_NE(mode(), nullptr);
    EXPECT_TRUE(attached("drawLine"));
    EXPECT_TRUE(attached("drawLineDetails"));
    EXPECT_FALSE(attached("stopLine"));
    EXPECT_FALSE(attached("drawLineIndicator"));
    for (const auto& c : cases) {
        // stepBy takes a difference: going from mode 3 to mode 2 is a step of -1.
        mode()->stepBy(c.mode - mode()->getValue());  // as the user steps it
        ASSERT_EQ(mode()->getValue(), c.mode);
        for (const char* name : boxes)
            EXPECT_EQ(attached(name), c.shown.count(name) == 1) << c.mode << " " << name;
    }
    // Another step page hides them all; back on the Line step the mode's
    // group alone returns.
    mode()->stepBy(3);
    // The loop ended at mode 0, so the step of 3 has brought back mode 3, the one with the two
    // lmLayer boxes.
    ShowStepPage(panel, 1);
    EXPECT_FALSE(attached("lmLayer_Middle"));
    ShowStepPage(panel, 3);
    EXPECT_TRUE(attached("lmLayer_Middle"));
    EXPECT_FALSE(attached("lmDiamond_Table"));
}

TEST_F(DrawLinePage, WhileLinesBurnTheRunGroupReplacesTheDetails)
{
    // Two pairs change places: stopLine and drawLineIndicator during a run, drawLine and
    // drawLineDetails otherwise.
    ShowDrawLineRun(panel, true);
    EXPECT_TRUE(attached("stopLine"));
    EXPECT_TRUE(attached("drawLineIndicator"));
    EXPECT_FALSE(attached("drawLine"));
    EXPECT_FALSE(attached("drawLineDetails"));
    ShowDrawLineRun(panel, false);
    EXPECT_FALSE(attached("stopLine"));
    EXPECT_TRUE(attached("drawLine"));
}

TEST_F(DrawLinePage, BoxesWriteAndShowTheirOptions)
{
    auto* both = dynamic_cast<CHECK_BOX*>(panel->findControl("lmLayer_Both"));
    ASSERT_NE(both, nullptr);
    EXPECT_FALSE(both->isChecked());
    // A click has to write through to process value 17, which is read back next; getValue answers
    // 0 on success.
    both->click();
    int value = 0;
    ASSERT_EQ(panel->processValues()->getValue(17, PROPERTY_INT, &value), 0);
    EXPECT_EQ(value, 1);
    // A change of the option reaches the box.
    const int off = 0;
    panel->processValues()->setValue(17, PROPERTY_INT, &off);
    RefreshDrawLineOption(panel, 17, PROPERTY_INT);
    EXPECT_FALSE(both->isChecked());
    // The settings' announcement reaches the box by itself.
    const int on = 1;
    panel->processValues()->setValue(17, PROPERTY_INT, &on);
    EXPECT_TRUE(both->isChecked());
    // Other types and ids are ignored.
    both->setState(0);
    // setState changed the box but not the option, which is still 1, so the two disagree now. A
    // refresh for the wrong type or for id 19 must leave the box clear; the refresh of all options
    // then sets it.
    RefreshDrawLineOption(panel, 17, PROPERTY_DOUBLE);
    RefreshDrawLineOption(panel, 19, PROPERTY_INT);
    EXPECT_FALSE(both->isChecked());
    RefreshDrawLineOptions(panel);
    EXPECT_TRUE(both->isChecked());
}

TEST_F(DrawLinePage, TemplatesFromTheZoomSystemSecondCurrent)
{
    ZOOM_SYSTEM* zoom = GetZoomSystem();
    ASSERT_NE(zoom, nullptr);
    DRAW_LINE_TEMPLATE* made[3] = {};
    for (int i = 0; i < 3; ++i) {
        made[i] = new DRAW_LINE_TEMPLATE;
        SetObjectName(made[i], ("T" + std::to_string(i)).c_str());
        // The record starts with its own size. Setting value 104 appends the template it points
        // to, so three rounds leave three templates.
        ZOOM_TEMPLATE_RECORD record{static_cast<int32_t>(sizeof(ZOOM_TEMPLATE_RECORD)), 0, made[i]};
        ASSERT_EQ(zoom->setValue(104, PROPERTY_POINTER, &record), 0);
    }
    // The index counts from zero, so 1 selects T1.
    const int second = 1;
    ASSERT_EQ(zoom->setValue(103, PROPERTY_INT, &second), 0);
    LoadDrawLineTemplates(panel);
    ASSERT_NE(chooser(), nullptr);
    std::vector<OBJECT*> history = chooser()->history();
    for (DRAW_LINE_TEMPLATE* t : made)
        EXPECT_NE(std::find(history.begin(), history.end(), t), history.end());
    EXPECT_EQ(chooser()->getObject(), made[1]);
    // The panel field and the chooser must agree on the current template.
    EXPECT_EQ(panel->getFieldObject("drawLineTemplate"), made[1]);

    // "Copy..." appends "Copy of T1" and makes it current.
    CopyDrawLineTemplate(panel);
    // Three templates plus the copy make 4.
    int count = 0;
    zoom->getValue(102, PROPERTY_INT, &count);
    EXPECT_EQ(count, 4);
    ASSERT_NE(chooser()->getObject(), nullptr);
    EXPECT_STREQ(GetObjectName(chooser()->getObject()), "Copy of T1");
}

TEST_F(DrawLinePage, CopyWithoutTemplateMakesAnEmptyOne)
{
    // No template has been added in this test, so there is no name to build "Copy of ..." from and
    // the default name is used.
    CopyDrawLineTemplate(panel);
    ASSERT_NE(chooser()->getObject(), nullptr);
    EXPECT_STREQ(GetObjectName(chooser()->getObject()), "Line template");
}

TEST_F(DrawLinePage, DetailsWithOptionClearOpensNothing)
{
    // The process values are left untouched, so the button acts with its option clear; the count
    // of open panels must not change.
    const size_t before = panels().size();
    RunCommandLine("MPPressButton drawLineDetails", 0);
    EXPECT_EQ(panels().size(), before);
}

TEST_F(DrawLinePage, DrawLinesWithThePreviewOptionOpensPreview)
{
    const int on = 1;
    // The option has to be set before the press, since the button acts on it at that moment.
    ASSERT_EQ(panel->processValues()->setValue(42, PROPERTY_INT, &on), 0);
    RunCommandLine("MPPressButton drawLine", 0);
    int previews = 0;
    // Counts by type, because the marking panel itself is open too.
    for (OBJECT* p : panels())
        previews += dynamic_cast<BURN_PREVIEW_PANEL*>(p) != nullptr;
    EXPECT_EQ(previews, 1);
}

TEST_F(DrawLinePage, TheEditorButtonOpensTheEditorOfTheUseSetting)
{
    auto* t = new DRAW_LINE_TEMPLATE;
    SetObjectName(t, "Round");
    ZOOM_TEMPLATE_RECORD record{static_cast<int32_t>(sizeof(ZOOM_TEMPLATE_RECORD)), 0, t};
    ASSERT_EQ(GetZoomSystem()->setValue(104, PROPERTY_POINTER, &record), 0);
    LoadDrawLineTemplates(panel);
    // Pressed once with value 44 left alone and once with it set to 1. The counts below show that
    // the two presses open different editors, one of each kind.
    RunCommandLine("MPPressButton drawLineTemplateUI", 0);
    const int on = 1;
    ASSERT_EQ(panel->processValues()->setValue(44, PROPERTY_INT, &on), 0);
    RunCommandLine("MPPressButton drawLineTemplateUI", 0);
    int lists = 0;
    int forms = 0;
    for (OBJECT* p : panels()) {
        // May be null for a panel that has no title; it is used solely inside the branch for the
        // two editor types.
        auto* named = dynamic_cast<NAMED_PANEL*>(p);
        if (dynamic_cast<LINE_LIST_PANEL*>(p) || dynamic_cast<FORM_LINES_PANEL*>(p)) {
            EXPECT_STREQ(named->getTitle(), "Round");
            EXPECT_EQ(named->getWindow()->width, 512);
            EXPECT_EQ(named->getWindow()->height, 256);
        }
        lists += dynamic_cast<LINE_LIST_PANEL*>(p) != nullptr;
        forms += dynamic_cast<FORM_LINES_PANEL*>(p) != nullptr;
    }
    EXPECT_EQ(lists, 1);
    EXPECT_EQ(forms, 1);
}

}  // namespace draw_line_page_test
