// The etalon compare panel on sysdeck's screen in memory: measurements
// announced by the engine event, the last ten shown with their statistics
// and tolerance colours, and its system menu's load, save and clear with
// their browsers and warnings.
#include "FigurePanelsSupport.h"
#include "TempFolder.h"

#include "Device/CompareParameters.h"
#include "document/PropertySet.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/Events.h"
#include "ui/desktop/FileBrowser.h"
#include "ui/station/ComparePanel.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/ValueFields.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace compare_panel_test {
namespace {

// Turns each slash into a backslash, the form in which the browser is given its folder: /tmp/a
// becomes \tmp\a.
std::string StoredPath(const std::string& path)
{
    std::string s = path;
    for (char& c : s)
        if (c == '/')
            c = '\\';
    return s;
}

// A measurement's value source: value 34 is the parameter set.
struct Measurement {
    // The source refers to this object's own parameters, so a Measurement is used in place: a
    // copy's source would still point into the original.
    explicit Measurement(std::initializer_list<std::pair<int, double>> values)
    {
        for (const auto& [id, v] : values)
            parameters.addDouble(id, nullptr, 3, v);
        source.addPointer(COMPARE_SOURCE_VALUE, "parameters", static_cast<CALLBACK_LIST*>(&parameters));
    }
    // The tests mostly announce temporaries, which are gone after the statement. The panel
    // therefore has to take what it needs during the event; its sets are read long afterwards.
    void announce() { RaiseEvent(COMPARE_MEASUREMENT_EVENT, static_cast<CALLBACK_LIST*>(&source)); }
    PROPERTY_SET parameters;
    PROPERTY_SET source;
};

class ComparePanelTest : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        // The browser's memory outlasts a panel; forgetting it keeps one test's choices out of the
        // next.
        ForgetFileBrowserMemory();
        panel_ = OpenComparePanel();
    }
    // The row of the parameter.
    COMPARE_ROW* row(int id) const
    {
        for (COMPARE_ROW* r : panel_->rows)
            if (r->parameterId == id)
                return r;
        return nullptr;
    }
    // Cells 0 to 2 hold the statistics, so the measurements start at cell 3. Empty cells are left
    // out and the places are lost: with cells 3 and 5 filled the result has two values.
    static std::vector<double> values(const COMPARE_ROW* r)
    {
        std::vector<double> out;
        for (int k = 3; k < COMPARE_CELLS; ++k)
            if (r->shown(k))
                out.push_back(r->cells[k]->getValue());
        return out;
    }
    // Opens the browser behind an item of the system menu and points it at the test's folder. A
    // function that returns a value cannot use ASSERT, so a failure is noted with EXPECT and null
    // returned; the callers assert on it.
    FILE_BROWSER* browse(const char* item)
    {
        CloseAllPopupMenus();
        MENU* menu = panel_->openSystemMenu();
        MENU_ITEM* entry = menu ? menu->findItem(item) : nullptr;
        EXPECT_NE(entry, nullptr) << item;
        if (!entry)
            return nullptr;
        EXPECT_NE(entry->tipText, nullptr);
        entry->click();
        FILE_BROWSER* browser = nullptr;
        // The click does not hand back the browser, so it is looked for among the open panels; the
        // last one found counts.
        for (OBJECT* p : panels())
            if (auto* b = dynamic_cast<FILE_BROWSER*>(p))
                browser = b;
        EXPECT_NE(browser, nullptr);
        if (browser)
            browser->setFolderText(StoredPath(folder_.path()).c_str(), true);
        return browser;
    }
    // Fills in the browser and presses OK. A null name keeps the proposed one. The browser may be
    // closed by the click, so afterwards callers pass its pointer to isOpen before anything else.
    static void run(FILE_BROWSER* b, int type, const char* name)
    {
        b->selectType(type);
        if (name)
            b->setNameText(name);
        b->okButton->click();
    }
    // Compares addresses only and never reads through the pointer, so it can be asked about a
    // panel that is already destroyed.
    static bool isOpen(const OBJECT* panel)
    {
        for (OBJECT* p : panels())
            if (p == panel)
                return true;
        return false;
    }

    COMPARE_PANEL* panel_ = nullptr;
    vt_test::TempFolder folder_;
};

TEST_F(ComparePanelTest, ThePanelIsPlacedAndTitledWithItsNineRows)
{
    EXPECT_STREQ(panel_->getTitle(), "Compare parameters of etalon diamond");
    const DesktopWindow* w = panel_->getWindow();
    // The window's right and bottom edges belong to it, hence the + 1.
    EXPECT_EQ(w->right - w->left + 1, 782);
    EXPECT_EQ(w->bottom - w->top + 1, 256);
    ASSERT_EQ(panel_->rows.size(), 9u);
    EXPECT_EQ(panel_->rows[0]->parameterId, 553);
    EXPECT_EQ(panel_->rows[8]->parameterId, 5);
    EXPECT_EQ(panel_->rows[0]->shownMask, 0);
}

TEST_F(ComparePanelTest, AfterElevenMeasurementsTheTenNewestShowWithTheirStatistics)
{
    // Measurement m has the value 60 + m * 0.01, from 60.01 to 60.11. The first one leaves the
    // cells but stays among the 11 sets.
    for (int m = 1; m <= 11; ++m)
        Measurement({{5, 60.0 + m * 0.01}, {553, 1.0}}).announce();
    ASSERT_EQ(panel_->sets.size(), 11u);
    COMPARE_ROW* height = row(5);
    const std::vector<double> shown = values(height);
    ASSERT_EQ(shown.size(), 10u);
    EXPECT_NEAR(shown.front(), 60.02, 1e-9) << "cell 3 holds the oldest of the ten";
    EXPECT_NEAR(shown.back(), 60.11, 1e-9);
    // Mean of 60.02 to 60.11: (60.02 + 60.11) / 2 = 60.065. Cell 1 is the spread, 60.11 - 60.02 =
    // 0.09. Cell 2, 0.045, is half the spread and also the largest distance from the mean; in this
    // even series the two are equal.
    EXPECT_NEAR(height->cells[0]->getValue(), 60.065, 1e-9);
    EXPECT_NEAR(height->cells[1]->getValue(), 0.09, 1e-9);
    EXPECT_NEAR(height->cells[2]->getValue(), 0.045, 1e-9);
    // The values rise, so the minimum stands in the first measurement cell, 3, and the maximum in
    // the tenth, 3 + 9 = 12.
    EXPECT_EQ(height->textColour[3], NearestPaletteIndex(255, 0, 0)) << "the minimum";
    EXPECT_EQ(height->textColour[12], NearestPaletteIndex(0, 255, 0)) << "the maximum";
    EXPECT_EQ(height->textColour[0], NearestPaletteIndex(80, 80, 80));
    // A row no set has stays empty.
    EXPECT_EQ(row(554)->shownMask, 0);
}

TEST_F(ComparePanelTest, AMissingParameterLeavesItsCellEmptyAndOutOfTheStatistics)
{
    Measurement({{129, 40.0}}).announce();
    // This set has only parameter 130, so row 129 keeps an empty cell 4 between its two values and
    // the columns of all rows stay in step.
    Measurement({{130, 41.0}}).announce();
    Measurement({{129, 40.5}}).announce();
    COMPARE_ROW* r = row(129);
    EXPECT_TRUE(r->shown(3));
    EXPECT_FALSE(r->shown(4));
    EXPECT_TRUE(r->shown(5));
    // (40.0 + 40.5) / 2 = 40.25. Were the gap counted as 0, the mean would be about 26.83 and the
    // spread 40.5.
    EXPECT_NEAR(r->cells[0]->getValue(), 40.25, 1e-9);
    EXPECT_NEAR(r->cells[1]->getValue(), 0.5, 1e-9);
}

TEST_F(ComparePanelTest, TheSpreadIsGreenAtZeroYellowAtFiveHundredthsRedAtATenth)
{
    const struct {
        double second;
        int colour;
    } cases[] = {{60.0, NearestPaletteIndex(0, 255, 0)},
                 {60.05, NearestPaletteIndex(255, 255, 85)},
                 {60.1, NearestPaletteIndex(255, 0, 0)}};
    for (const auto& c : cases) {
        // Clearing leaves two sets per case, so the spread in cell 1 is the second value less 60:
        // 0, 0.05 and 0.1.
        panel_->clear();
        Measurement({{5, 60.0}}).announce();
        Measurement({{5, c.second}}).announce();
        EXPECT_EQ(row(5)->textColour[1], c.colour) << c.second;
    }
}

TEST_F(ComparePanelTest, AMeasurementWithoutValue34AddsNoSetButRefreshes)
{
    Measurement({{5, 60.0}}).announce();
    // Two kinds of event without parameters: a source that lacks value 34, and no source at all.
    // Both leave the one set and its cell as they were.
    PROPERTY_SET bare;
    RaiseEvent(COMPARE_MEASUREMENT_EVENT, static_cast<CALLBACK_LIST*>(&bare));
    RaiseEvent(COMPARE_MEASUREMENT_EVENT, nullptr);
    EXPECT_EQ(panel_->sets.size(), 1u);
    EXPECT_TRUE(row(5)->shown(3));
}

TEST_F(ComparePanelTest, SavingTwiceProposesCompare0ThenCompare1AndLoadingPutsTheFileFirst)
{
    Measurement({{5, 60.0}}).announce();
    Measurement({{5, 61.0}}).announce();
    // The counter is not the panel's and may have been raised by an earlier test, so the names are
    // built from its present value.
    const int counter = CompareSaveCounter();
    const std::string names[2] = {"Compare" + std::to_string(counter), "Compare" + std::to_string(counter + 1)};
    for (const std::string& name : names) {
        FILE_BROWSER* b = browse("Save compare parameters...");
        ASSERT_NE(b, nullptr);
        EXPECT_STREQ(b->getTitle(), "Write compare parameters");
        // The proposal moves on by one after each successful save, which is why the second pass
        // expects the next number.
        EXPECT_EQ(b->nameField->getValue(), name);
        run(b, 0, (name + ".cpf").c_str());
        EXPECT_FALSE(isOpen(b));
    }
    EXPECT_EQ(CompareSaveCounter(), counter + 2);
    ASSERT_TRUE(std::filesystem::exists(folder_.file(names[0] + ".cpf")));

    panel_->clear();
    Measurement({{5, 62.0}}).announce();
    FILE_BROWSER* b = browse("Load compare parameters...");
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->getTitle(), "Read compare parameters");
    run(b, 0, (names[0] + ".cpf").c_str());
    EXPECT_FALSE(isOpen(b));
    ASSERT_EQ(panel_->sets.size(), 3u);
    // Both sets come back from the first file and take the cells after 62, in their saved order.
    // Cell 3, the oldest place, stays with the measurement made before the loading.
    EXPECT_EQ(values(row(5)), (std::vector<double>{62.0, 60.0, 61.0}));
}

TEST_F(ComparePanelTest, TheTextTypeWritesNothingAndWarns)
{
    Measurement({{5, 60.0}}).announce();
    const int counter = CompareSaveCounter();
    FILE_BROWSER* b = browse("Save compare parameters...");
    ASSERT_NE(b, nullptr);
    run(b, 1, "text.txt");
    // After a refused format the browser stays open for another choice, and the counter does not
    // move, so the proposed number is not used up.
    EXPECT_TRUE(isOpen(b));
    EXPECT_EQ(MessageLines(), (std::vector<std::string>{"Cannot write compare parameters in selected format."}));
    EXPECT_FALSE(std::filesystem::exists(folder_.file("text.txt")));
    EXPECT_EQ(CompareSaveCounter(), counter);
    // Called directly, save() reports the same refusal as -1.
    EXPECT_EQ(panel_->save(folder_.file("x.txt").c_str(), COMPARE_TEXT_FORMAT), -1);
}

TEST_F(ComparePanelTest, ADamagedFileWarnsAndChangesNothing)
{
    Measurement({{5, 60.0}}).announce();
    folder_.write("bad.cpf", "not a project");
    FILE_BROWSER* b = browse("Load compare parameters...");
    ASSERT_NE(b, nullptr);
    run(b, 0, "bad.cpf");
    // As with a refused save, the browser stays open and the set already there is kept.
    EXPECT_TRUE(isOpen(b));
    EXPECT_EQ(MessageLines(), (std::vector<std::string>{"Cannot read compare parameters from file."}));
    EXPECT_EQ(panel_->sets.size(), 1u);
    EXPECT_EQ(panel_->load(folder_.file("bad.cpf").c_str(), 3), -1);
}

TEST_F(ComparePanelTest, ClearParametersEmptiesTheSetsAndRows)
{
    // Two parameters fill two rows, so the check below covers more than one row to empty.
    Measurement({{5, 60.0}, {553, 2.0}}).announce();
    CloseAllPopupMenus();
    MENU* menu = panel_->openSystemMenu();
    ASSERT_NE(menu, nullptr);
    MENU_ITEM* clear = menu->findItem("Clear parameters");
    ASSERT_NE(clear, nullptr);
    clear->click();
    EXPECT_TRUE(panel_->sets.empty());
    for (COMPARE_ROW* r : panel_->rows)
        EXPECT_EQ(r->shownMask, 0);
}

}  // namespace
}  // namespace compare_panel_test
