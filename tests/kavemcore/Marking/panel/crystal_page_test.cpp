// The marking-out panel's Crystal page: the crystal priced from the price
// list or by hand and kept on the rough model, the appraiser choices, and
// the page on the memory screen.

#include "FigurePanelsSupport.h"
#include "PanelPicture.h"
#include "Diamond/DiamondTestSupport.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "Marking/panel/MarkingResultView.h"
#include "appraise/AppraiserRegistry.h"
#include "document/Figures.h"
#include "mainlib/Events.h"
#include "mainlib/ModuleCommands.h"
#include "ui/toolkit/Buttons.h"
#include "ui/crystal/CrystalPriceTable.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/ValueFields.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace crystal_page_test {

// Values are typed or stepped into the Crystal page's fields, and the tests check what the other
// fields then show and what is stored on the rough figure. Mass, form and the other selectors lead
// to one leaf of the price table, whose price per carat times the mass gives the price; a price
// typed by hand bypasses the leaf. Storing needs a rough model chosen in "model3Object" first,
// otherwise the result is only shown. Fields are looked up by name and cast to the wanted type,
// and the later screen test reads painted pixels instead of values.
template <class F>
F* Field(MarkingOutPanel& panel, const char* name)
{
    auto* f = dynamic_cast<F*>(panel.findValueField(name));
    EXPECT_NE(f, nullptr) << name;
    return f;
}

// Taking an EDIT pointer selects the getValue that returns the displayed text. Called through a
// NUMBER_EDIT pointer, getValue is compared as a number elsewhere in these tests.
std::string Shown(EDIT* field)
{
    return field->getValue();
}

// Types the text into the field and presses Enter on it.
void Type(NUMBER_EDIT* field, const char* text)
{
    // The text has to be in place before the callback runs, since the callback works from the
    // field's content.
    field->setText(text);
    field->fireCallback();
}

// Gives each test a fresh panel and rough figure plus a price table with known leaves. The codes
// are chosen so that the leaf reached can be told from the index field: 117 and 119 under form 0,
// 217 under form 1.
class CrystalPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        panel.reset(NewMarkingOutPanel());
        // The table belongs to the shared price file and not to the fixture, so SetUp writes the
        // same leaf values before each test.
        table = SharedPriceFile().table();
        ASSERT_NE(table, nullptr);
        // Form 0, second 0, colour 0: size classes 7 and 9 priced, 8 of code 0.
        Leaf(0, 0, 0, 7)->code = 117;
        Leaf(0, 0, 0, 7)->price = 250;
        Leaf(0, 0, 0, 9)->code = 119;
        Leaf(0, 0, 0, 9)->price = 100;
        Leaf(1, 0, 0, 7)->code = 217;
        Leaf(1, 0, 0, 7)->price = 400;
    }
    // The arguments are the positions of form, second, colour and size class. A missing leaf is
    // recorded as a failure but null is still returned, and SetUp writes through the result, so
    // the positions must exist in the table.
    PRICE_ENTRY* Leaf(int f, int g, int c, int s)
    {
        PRICE_ENTRY* e = PriceEntryAt(table, f, g, c, s);
        EXPECT_NE(e, nullptr);
        return e;
    }
    LIST_SLIDER* selector(const char* name) { return Field<LIST_SLIDER>(*panel, name); }
    NUMBER_EDIT* number(const char* name) { return Field<NUMBER_EDIT>(*panel, name); }

    std::unique_ptr<MarkingOutPanel> panel;
    PRICE_TABLE_NODE* table = nullptr;
    POLYHEDRON_ENTRY rough;  // the rough model figure
};

TEST_F(CrystalPage, TypedMassChoosesTheClassByThresholdAndPricesTheLeaf)
{
    // With the rough figure chosen here, each new price is also stored on it.
    panel->setFieldObject("model3Object", &rough);
    LIST_SLIDER* massClass = selector("crystalMass");
    // Starting at 9 makes both outcomes visible: 1.5 lies below the lowest threshold and leaves
    // the class alone, while 3.0 moves it to 7.
    massClass->setValue(9);
    Type(number("crystalModelMass"), "1.5");
    EXPECT_EQ(massClass->getValue(), 9) << "below 1.799 the class stays";
    EXPECT_EQ(Field<INT_SLIDER>(*panel, "crystalIndex")->getValue(), 119);
    Type(number("crystalModelMass"), "3.0");
    EXPECT_EQ(massClass->getValue(), 7);
    // Class 7 of form 0 costs 250 per carat, so a mass of 3.0 gives 750.
    EXPECT_EQ(Shown(number("crystalPricePC")), "250.00");
    EXPECT_EQ(Shown(number("crystalPrice")), "750.00");
    int32_t code = 0;
    double mass = 0, price = 0;
    ASSERT_TRUE(GetCrystalPrice(&rough, &code, &mass, &price));
    EXPECT_EQ(code, 117);
    EXPECT_DOUBLE_EQ(mass, 3.0);
    EXPECT_DOUBLE_EQ(price, 750.0);
    // Kept in the figure's marking block, which its record saves.
    EXPECT_EQ(rough.markChoice, 117);
    EXPECT_DOUBLE_EQ(rough.markValue1, 3.0);
    EXPECT_DOUBLE_EQ(rough.markValue2, 750.0);
    // The price came from the list, so hand pricing stays off.
    EXPECT_FALSE(panel->isHandlePriceUsed());

    const struct {
        double mass;
        int massClass;
    } cases[] = {{12, 0}, {9.799, 0}, {9.79, 1}, {2.8, 7}, {2.6, 8}, {2.499, 8}, {1.8, 9}, {1.79, -1}, {0, -1}};
    // Heavier stones have lower class numbers. The pairs sit close to the thresholds: 9.799 is
    // still class 0 but 9.79 is class 1, and 1.8 is class 9 while 1.79 gives -1, meaning no class.
    for (const auto& c : cases)
        EXPECT_EQ(MarkingOutPanel::massClassOf(c.mass), c.massClass) << c.mass;
}

TEST_F(CrystalPage, ALeafOfIndexZeroShowsStarsAndStoresPriceZero)
{
    panel->setFieldObject("model3Object", &rough);
    Type(number("crystalModelMass"), "3.0");
    // The step goes from class 7, set by the typed mass, to class 8; the mass itself is not
    // changed.
    selector("crystalMass")->stepBy(1);  // class 8: code 0
    EXPECT_EQ(Shown(number("crystalPricePC")), "***");
    EXPECT_EQ(Shown(number("crystalPrice")), "***");
    // The starting values of -1 differ from the expected zeros, so a call that wrote nothing would
    // be noticed.
    int32_t code = -1;
    double mass = 0, price = -1;
    ASSERT_TRUE(GetCrystalPrice(&rough, &code, &mass, &price));
    EXPECT_EQ(code, 0);
    EXPECT_DOUBLE_EQ(mass, 3.0);
    EXPECT_EQ(price, 0.0);
}

TEST_F(CrystalPage, HandPricingFillsTheOtherFieldAndChecksHandle)
{
    panel->setFieldObject("model3Object", &rough);
    Type(number("crystalModelMass"), "2.0");
    // The price per carat follows from the typed total: 1000 / 2.0 = 500.
    Type(number("crystalPrice"), "1000");
    EXPECT_EQ(Shown(number("crystalPricePC")), "500.00");
    EXPECT_TRUE(panel->isHandlePriceUsed());
    EXPECT_TRUE(panel->handlePriceBox()->isChecked());
    int32_t code = -1;
    double mass = 0, price = 0;
    ASSERT_TRUE(GetCrystalPrice(&rough, &code, &mass, &price));
    // A hand price belongs to no leaf, so code 0 is stored with it. Unlike a leaf of code 0, the
    // price is kept.
    EXPECT_EQ(code, 0);
    EXPECT_DOUBLE_EQ(price, 1000.0);
    MARKING_RESULT_VIEW* view = panel->resultView();
    ASSERT_NE(view, nullptr);
    EXPECT_DOUBLE_EQ(view->referenceMass, 2.0) << "the yields compare with the crystal";
    EXPECT_DOUBLE_EQ(view->referencePrice, 1000.0);

    // The other direction multiplies: 300 x 2.0 = 600. With the mass then raised to 3.0 the total
    // becomes 900.
    Type(number("crystalPricePC"), "300");
    EXPECT_EQ(Shown(number("crystalPrice")), "600.00");
    Type(number("crystalModelMass"), "3.0");
    EXPECT_EQ(Shown(number("crystalPrice")), "900.00") << "a typed mass keeps the hand price per carat";
    // At mass 0 the total drops to 0. A total typed next cannot be divided by the mass, so the
    // price per carat is set to 0.
    Type(number("crystalModelMass"), "0");
    EXPECT_EQ(number("crystalPrice")->getValue(), 0.0);
    Type(number("crystalPrice"), "50");
    EXPECT_EQ(number("crystalPricePC")->getValue(), 0.0) << "no mass: no price per carat";

    // Stepping a selector picks a leaf again, which returns the page to list pricing.
    selector("crystalMass")->stepBy(-1);
    EXPECT_FALSE(panel->isHandlePriceUsed()) << "a leaf chosen leaves hand pricing";
}

TEST_F(CrystalPage, ChoosingAFormRefillsTheLowerSelectorsAndPricesTheirLeaf)
{
    // No rough model is chosen in this test, so what follows changes the page and leaves the
    // figure untouched.
    Type(number("crystalModelMass"), "3.0");
    ASSERT_EQ(selector("crystalMass")->getValue(), 7);
    selector("crystalForm")->stepBy(1);
    EXPECT_EQ(selector("crystalForm")->getValue(), 1);
    // The second selector's names depend on the form, so its range must end at the last name under
    // form 1.
    EXPECT_EQ(selector("crystalSecond")->maximum, table->child(1)->names.count - 1);
    EXPECT_EQ(Shown(selector("crystalSecond")), table->child(1)->names.names[0]);
    EXPECT_EQ(selector("crystalMass")->getValue(), 7) << "the lower positions stay";
    EXPECT_EQ(Field<INT_SLIDER>(*panel, "crystalIndex")->getValue(), 217);
    // Form 1 with the other positions unchanged is the leaf of code 217: 400 x 3.0 = 1200.
    EXPECT_EQ(Shown(number("crystalPrice")), "1200.00");
    int32_t code = -1;
    double mass = -1, price = -1;
    // The call succeeds for a figure that was never priced and overwrites the -1 values with
    // zeros, so success alone does not mean that a price was stored.
    ASSERT_TRUE(GetCrystalPrice(&rough, &code, &mass, &price));
    EXPECT_EQ(code, 0) << "no rough model chosen: shown, not stored";
    EXPECT_EQ(price, 0.0);
    OBJECT plain;
    // Setting a price on an object that is no figure has no effect that can be read back.
    SetCrystalPrice(&plain, 5, 1, 2);
    EXPECT_FALSE(GetCrystalPrice(&plain, &code, &mass, &price)) << "only a figure keeps a crystal price";
}

TEST_F(CrystalPage, TheIndexSliderFindsTheNearestLeafAndTheStoredPriceComesBack)
{
    auto* index = Field<INT_SLIDER>(*panel, "crystalIndex");
    // No leaf prepared by SetUp has code 215. Among those, 217 is 2 away and 119 is 96 away, so
    // the selectors go to form 1, class 7, and the slider itself is corrected to 217.
    index->setValue(215);
    index->fireCallback();
    EXPECT_EQ(selector("crystalForm")->getValue(), 1);
    EXPECT_EQ(selector("crystalMass")->getValue(), 7);
    EXPECT_EQ(index->getValue(), 217);

    // Mass 2.5 alone would mean class 8, but code 119 is the leaf of class 9. Finding 9 below
    // shows that the stored code sets the selectors, not the mass.
    SetCrystalPrice(&rough, 119, 2.5, 250);
    OBJECT_COMBO* model3 = panel->fieldCombo("model3Object");
    ASSERT_NE(model3, nullptr);
    // The choice is made through the combo as a user would make it, and the page must then leave
    // form 1 for the stored leaf's form 0.
    model3->selectByUser(&rough, 0);  // the rough model chosen brings its price
    ASSERT_EQ(panel->getFieldObject("model3Object"), &rough);
    EXPECT_EQ(selector("crystalForm")->getValue(), 0);
    EXPECT_EQ(selector("crystalMass")->getValue(), 9);
    EXPECT_EQ(Shown(number("crystalModelMass")), "2.500");
    EXPECT_EQ(Shown(number("crystalPrice")), "250.00");
}

TEST_F(CrystalPage, SelectorsBlockTypingButKeepEnabledColours)
{
    for (const char* name : {"crystalForm", "crystalSecond", "crystalColor", "crystalMass", "parAppraiser",
                             "defaultAppraiser"}) {
        EDIT* f = panel->findValueField(name);
        ASSERT_NE(f, nullptr) << name;
        // Equality, not a bit test: read-only must be the sole flag set.
        EXPECT_EQ(f->flags, EDIT_READ_ONLY) << name;
        // An ordinary field on the same panel supplies the enabled text colour to compare with.
        EDIT plain(panel.get(), 0, 0, 20, 4, 0);
        EXPECT_EQ(f->textBox->textColour, plain.textBox->textColour) << name;
    }
}

// The listener is a plain function, so its count and last argument are kept in globals for the
// test to read.
int g_appraiserEvents = 0;
void* g_appraiserEventArgument = nullptr;
void CountAppraiserEvent(void*, void* argument)
{
    ++g_appraiserEvents;
    g_appraiserEventArgument = argument;
}

TEST_F(CrystalPage, SteppingTheAppraisersMakesThemCurrentAndTellsThePanels)
{
    auto first = std::make_unique<dtest::TestAppraiser>("First list");
    auto second = std::make_unique<dtest::TestAppraiser>("Second list");
    SelectDiamondAppraiser(IndexOfDiamondAppraiser(first.get()));
    // The panel was built in SetUp, before these two appraisers existed, so its selectors must be
    // refreshed before they can show or reach them.
    panel->refreshAppraiserSelectors();
    auto* field = Field<SPIN_SLIDER>(*panel, "defaultAppraiser");
    EXPECT_EQ(Shown(field), "First list");
    // Reset after the first selection, so that only events caused by the step are counted.
    g_appraiserEvents = 0;
    int key = 0;
    AddEventListener(EVENT_APPRAISER_CHANGED, &key, &CountAppraiserEvent);
    // The field's value is the appraiser's registry index, so the difference of the two indices is
    // the step that lands on the second one.
    field->stepBy(IndexOfDiamondAppraiser(second.get()) - field->getValue());
    RemoveEventListener(EVENT_APPRAISER_CHANGED, &key);
    EXPECT_EQ(CurrentDiamondAppraiser(), second.get());
    EXPECT_EQ(g_appraiserEvents, 1);
    // The event carries the panel that made the change as its argument.
    EXPECT_EQ(g_appraiserEventArgument, panel.get());
    EXPECT_EQ(Shown(field), "Second list") << "the panel heard the event";
    // The two selectors are independent: changing the default appraiser leaves this one at "none".
    EXPECT_EQ(Shown(Field<SPIN_SLIDER>(*panel, "parAppraiser")), "none");
}

// ---- On the memory screen --------------------------------------------------------------------

class CrystalPageScreen : public figure_panels::PanelTest {
protected:
    // Reads the inside of a box, leaving out two pixels on each side to skip the border. The box
    // is relative to the window, so the window's position is added to get screen coordinates.
    static std::vector<int> pixels(const DesktopWindow* w, const Gr_box& box)
    {
        std::vector<int> out;
        for (int y = box.top + 2; y <= box.bottom - 2; ++y)
            for (int x = box.left + 2; x <= box.right - 2; ++x)
                out.push_back(Pixel(w->left + x, w->top + y));
        return out;
    }
    // Repaints first, because the pixels otherwise still show the state before the last change.
    static std::vector<int> fieldPixels(const DesktopWindow* w, EDIT* f)
    {
        RepaintDesktop();
        PaintWholeDesktop();
        return pixels(w, f->textBox->box);
    }
};

TEST_F(CrystalPageScreen, ThePageShowsItsSelectorsStarsAndTheHandleMark)
{
    MarkingOutPanel* panel = CreateMarkingPanel();
    LinkObjects(&PanelList, panel);
    // The page must be showing before its fields can be found in the painted picture.
    panel->showPage(5, true);
    DesktopWindow* w = panel->getWindow();
    const struct {
        const char* name;
        int x, y, width;
    } places[5] = {{"crystalForm", 62, 32, 88},
                   {"crystalSecond", 170, 32, 60},
                   {"crystalColor", 62, 52, 56},
                   {"crystalMass", 170, 52, 60},
                   {"crystalIndex", 62, 72, 56}};
    for (const auto& p : places) {
        EDIT* f = panel->findValueField(p.name);
        ASSERT_NE(f, nullptr) << p.name;
        const Gr_box& box = f->textBox->box;
        EXPECT_EQ(box.left, p.x) << p.name;
        EXPECT_EQ(box.top, p.y) << p.name;
        // The width of crystalIndex is left out of the check. Converting to std::string makes this
        // compare the names' characters and not their addresses.
        if (p.name != std::string("crystalIndex")) {
            // Both edges belong to the box, hence the + 1.
            EXPECT_EQ(box.right - box.left + 1, p.width) << p.name;
        }
    }

    auto* perCarat = dynamic_cast<NUMBER_EDIT*>(panel->findValueField("crystalPricePC"));
    auto* price = dynamic_cast<NUMBER_EDIT*>(panel->findValueField("crystalPrice"));
    ASSERT_TRUE(perCarat && price);
    EXPECT_EQ(perCarat->textBox->box.left, 62);
    EXPECT_EQ(perCarat->textBox->box.top, 114);
    EXPECT_EQ(price->textBox->box.top, 134);
    panel->clearCrystalPrice(true);
    const std::vector<int> stars = fieldPixels(w, perCarat);
    // More than one colour means that something was drawn on the background. Without this check,
    // two blank fields would also pass the comparison that follows.
    EXPECT_GT(std::set<int>(stars.begin(), stars.end()).size(), 1u) << "text drawn";
    EXPECT_EQ(fieldPixels(w, price), stars) << "both fields hold \"***\"";
    // Changes the text of this field alone, to show that the comparison does notice different
    // content.
    price->setValueText(12.5);
    EXPECT_NE(fieldPixels(w, price), stars);
    desktop_test::KeepWindowPicture(w, "marking_crystal_page", [](int x, int y) { return Pixel(x, y); });

    Gr_box handle{};
    int l = 0, t = 0, r = 0, b = 0;
    panel->handlePriceBox()->getBox(&l, &t, &r, &b);
    EXPECT_EQ(l, 152);
    EXPECT_EQ(t, 96);
    handle.left = l;
    handle.top = t;
    // Only the corner reported by getBox is used; the area read is a fixed 16 by 16 pixels from
    // it, of which pixels() keeps the inner 12 by 12.
    handle.right = l + 15;
    handle.bottom = t + 15;
    RepaintDesktop();
    PaintWholeDesktop();
    const std::vector<int> unchecked = pixels(w, handle);
    // A total typed by hand switches hand pricing on, which is what checks the box.
    Type(price, "1000");
    ASSERT_TRUE(panel->isHandlePriceUsed());
    // The new mark reaches the screen only with a repaint, so this must come before the second
    // reading.
    RepaintDesktop();
    PaintWholeDesktop();
    EXPECT_NE(pixels(w, handle), unchecked) << "the Handle box shows its mark";
}

}  // namespace crystal_page_test
