// Submenus, the object-changed event, text labels, number fields with the
// percent formatter, named panels and panel positions.

#include "Device/PanelPositions.h"
#include "mainlib/Desktop.h"
#include "mainlib/EngineFonts.h"
#include "mainlib/Events.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/toolkit/NamedPanel.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/TextLabel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> gLog;

void Value(void* tag, int value)
{
    gLog.push_back(std::string(static_cast<const char*>(tag)) + " " + std::to_string(value));
}

void FillTwo(MENU* menu, void* tag)
{
    menu->addValueItem(Value, tag, 1, "One", 0);
    menu->addValueItem(Value, tag, 2, "Two", 0);
}

void FillNothing(MENU*, void*) {}

class KitTest : public ::testing::Test {
protected:
    void SetUp() override { gLog.clear(); }
    void TearDown() override
    {
        CloseAllPopupMenus();
        for (PANEL* panel : panels_)
            PANEL::destroy(panel);
    }
    EDIT_PANEL* panel()
    {
        panels_.push_back(new EDIT_PANEL(nullptr, 100, 100, 300, 200, "Kit"));
        return static_cast<EDIT_PANEL*>(panels_.back());
    }
    std::vector<PANEL*> panels_;
};

// ---- Submenus ------------------------------------------------------------------------------------

TEST_F(KitTest, ASubmenuItemOpensItsMenuBesideTheParent)
{
    char tag[] = "sub";
    MENU* menu = ShowPopupMenu(
        [](MENU* m, void* t) {
            m->addSubmenu(FillTwo, t, "More", 0);
            m->addSubmenu(FillNothing, t, "Empty", 0);
        },
        tag, 40, 50);
    ASSERT_NE(menu, nullptr);
    auto* more = dynamic_cast<SUBMENU_ITEM*>(menu->getItem(0));
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(dynamic_cast<SUBMENU_ITEM*>(menu->getItem(1))->openSubmenu(), nullptr);

    MENU* sub = more->openSubmenu();
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->left, menu->right + 1);
    EXPECT_EQ(sub->top, menu->top + more->box.top);
    EXPECT_EQ(GetPopupMenuCount(), 2);

    // A plain submenu item does nothing when clicked; its entries choose.
    more->click();
    EXPECT_EQ(GetPopupMenuCount(), 2);
    sub->findItem("Two")->click();
    EXPECT_EQ(gLog, (std::vector<std::string>{"sub 2"}));
    EXPECT_EQ(GetPopupMenuCount(), 0);
}

TEST_F(KitTest, ASubmenuItemWithAValueIsAlsoAValueItem)
{
    char tag[] = "first";
    MENU* menu = ShowPopupMenu(
        [](MENU* m, void* t) { m->addSubmenuWithValue(FillTwo, Value, t, 9, "Group", MENU_ITEM_EMPHASISED); }, tag, 0,
        0);
    ASSERT_NE(menu, nullptr);
    auto* group = dynamic_cast<SUBMENU_ITEM*>(menu->findItem("Group"));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->value, 9);
    group->click();
    EXPECT_EQ(gLog, (std::vector<std::string>{"first 9"}));
    EXPECT_EQ(GetPopupMenuCount(), 0);
}

// ---- Object changed ------------------------------------------------------------------------------

TEST_F(KitTest, ObjectChangedRaisesItsEventWithTheObject)
{
    std::vector<void*> seen;
    AddEventListener(EVENT_OBJECT_CHANGED, &seen,
                     [](void* key, void* object) { static_cast<std::vector<void*>*>(key)->push_back(object); });
    OBJECT object;
    RaiseObjectChanged(&object);
    RemoveEventListener(EVENT_OBJECT_CHANGED, &seen);
    EXPECT_EQ(seen, (std::vector<void*>{&object}));
}

// ---- Labels ---------------------------------------------------------------------------------------

TEST_F(KitTest, LabelsArePlacedByTheirKindAboutTheAnchor)
{
    DesktopWindow* w = panel()->getWindow();
    const FontMetrics* font = GetDefaultFont();
    const int width = font->textWidth("Cutting list:") + 1;
    const int height = font->getHeight() + 1;
    TEXT_LABEL left(w, 100, 30, "Cutting list:");
    TEXT_LABEL2 right(w, 100, 30, "Cutting list:");
    TEXT_LABEL3 centred(w, 100, 30, "Cutting list:");
    EXPECT_EQ(left.box.left, 100);
    EXPECT_EQ(left.width(), width);
    EXPECT_EQ(left.height(), height);
    EXPECT_EQ(right.box.right, 99);
    EXPECT_EQ(centred.box.left, 100 - width / 2);

    left.setText(nullptr);
    EXPECT_EQ(left.width(), 1);
    EXPECT_EQ(left.height(), 1);
    left.setFont(nullptr);
    left.setText("x");
    EXPECT_EQ(left.width(), 1);
    // replaceText keeps the box.
    right.replaceText("A much longer text than before");
    EXPECT_EQ(right.box.right, 99);
    EXPECT_EQ(right.width(), width);
}

// ---- Number fields ---------------------------------------------------------------------------------

std::string Text(const EDIT& field)
{
    return field.EDIT::getValue();
}

TEST_F(KitTest, PercentFieldsShowAHundredTimesTheValue)
{
    NUMBER_EDIT field(panel(), 10, 10, 64);
    EXPECT_EQ(field.decimals, 3);
    field.setFormatter(FormatPercent);
    field.setParser(ParsePercent);
    field.setDecimals(1);
    field.setValue(0.45);
    EXPECT_EQ(Text(field), "45.0 %");

    int calls = 0;
    field.setChangeCallback([](void* n) { ++*static_cast<int*>(n); }, &calls);
    field.setText("62.5");
    field.fireCallback();
    EXPECT_DOUBLE_EQ(field.getValue(), 0.625);
    EXPECT_EQ(Text(field), "62.5 %");
    EXPECT_EQ(calls, 1);

    // Text that is no number keeps the value and still tells.
    field.setText("abc");
    field.fireCallback();
    EXPECT_DOUBLE_EQ(field.getValue(), 0.625);
    EXPECT_EQ(calls, 2);

    field.setFormatter(nullptr);
    field.setValueText(1.0);
    EXPECT_EQ(Text(field), "####");
}

TEST_F(KitTest, PlainNumberFieldsUseTheEngineNumberTexts)
{
    NUMBER_EDIT field(panel(), 10, 10, 64);
    field.setValue(-2.5);
    EXPECT_EQ(Text(field), "-2.500");
    double v = 0;
    EXPECT_EQ(ParsePercent(&v, "  "), 0);
    EXPECT_EQ(v, 0.0);
}

// ---- Named panels ------------------------------------------------------------------------------------

// A control that counts its deletions.
class Counted : public Control {
public:
    Counted(DesktopWindow* w, int* deleted) : Control(w, 0, 0, 4, 4), deleted_(deleted) { attach(); }
    ~Counted() override
    {
        detach();
        ++*deleted_;
    }

private:
    int* deleted_;
};

TEST_F(KitTest, ANamedPanelFindsAndOwnsWhatIsRegistered)
{
    int deleted = 0;
    auto* named = new NAMED_PANEL();
    named->setRect(10, 10, 200, 100);
    auto* kept = new Counted(named->getWindow(), &deleted);
    auto* taken = new Counted(named->getWindow(), &deleted);
    auto* field = new EDIT(named, 5, 5, 40, 10, 0);
    named->addControl(kept, "kept");
    named->addControl(taken, "taken");
    named->addValueField(field, "field");
    named->addControl(nullptr, "none");
    EXPECT_EQ(named->findControl("kept"), kept);
    EXPECT_EQ(named->findValueField("field"), field);
    EXPECT_EQ(named->findControl("none"), nullptr);
    EXPECT_EQ(named->findControl(nullptr), nullptr);
    EXPECT_EQ(named->findControl("field"), nullptr);

    EXPECT_EQ(named->removeControl("taken"), taken);
    EXPECT_EQ(named->removeControl("taken"), nullptr);
    EXPECT_EQ(named->findControl("taken"), nullptr);
    delete taken;
    EXPECT_EQ(deleted, 1);

    PANEL::destroy(named);
    EXPECT_EQ(deleted, 2);
}

// ---- Panel positions ----------------------------------------------------------------------------------

TEST_F(KitTest, PanelPositionsAreRememberedByIdAndStartAtTheCentre)
{
    const Gr_box screen = GetScreenBox();
    int x = 0;
    int y = 0;
    GetPanelPosition(&x, &y, -1);
    EXPECT_EQ(x, (screen.left + screen.right) / 2);
    EXPECT_EQ(y, std::max(32, (screen.top + screen.bottom) / 2));
    GetPanelPosition(&x, &y, 77001);
    EXPECT_EQ(x, (screen.left + screen.right) / 2);

    PANEL* p = panel();
    p->setRect(40, 10, 100, 50);
    SavePanelPosition(p->getWindow(), 77001);
    GetPanelPosition(&x, &y, 77001);
    EXPECT_EQ(x, 90);
    EXPECT_EQ(y, 18);  // top + 8, as stored: only unstored positions are kept below 32
    // -1 always answers the centre.
    SavePanelPosition(p->getWindow(), -1);
    GetPanelPosition(&x, &y, -1);
    EXPECT_EQ(x, (screen.left + screen.right) / 2);
}

}  // namespace
