// Numbered entries and the facet-choice lists.

#include "FigurePanelsSupport.h"

#include "Toy/NumberedEntries.h"
#include "mainlib/LinkList.h"
#include "ui/toolkit/Edit.h"
#include "ui/toolkit/ObjectCombo.h"

#include <cstring>
#include <string>
#include <vector>

namespace numbered_entries_test {

// The history runs front to back, so the first string is the entry last chosen. Names are copied
// into std::string, so the result stays usable after a refill has deleted the entries.
std::vector<std::string> Texts(const OBJECT_COMBO& list)
{
    std::vector<std::string> out;
    for (OBJECT* o : list.history())
        out.emplace_back(o->getName());
    return out;
}

// Choices 1-4, the default 3; parameter 1 has none, default 0.
int NextOf(int, int parameter, int current) { return parameter == 0 && current < 4 ? current + 1 : 0; }
int PresetOf(int, int parameter) { return parameter == 0 ? 3 : 0; }

TEST(NumberedEntries, TextKeepsTwentyCharacters)
{
    // The text has 25 letters, a to y. The first 20, a to t, are kept, and the terminator stands
    // at index 20.
    ObjStrInt entry("abcdefghijklmnopqrstuvwxy", -7);
    EXPECT_EQ(std::string(entry.getName()), "abcdefghijklmnopqrst");
    EXPECT_EQ(entry.getName()[20], '\0');
    EXPECT_EQ(entry.value(), -7);
    EXPECT_EQ(entry.getType(), 7681);
    EXPECT_STREQ(entry.getTypeName(), "ObjStrInt");
    EXPECT_EQ(IsObjStrInt(&entry), 1);
    EXPECT_EQ(IsObjStrInt(nullptr), 0);
    OBJECT plain;
    EXPECT_EQ(IsObjStrInt(&plain), 0);
    EXPECT_STREQ(ObjStrInt(nullptr, 0).getName(), "");

    EXPECT_EQ(ListCountOrZero(nullptr), 0);
    EXPECT_EQ(ListItemOrNull(nullptr, 0), nullptr);
    LinkList list;
    // The list is declared after the object it links to, so it is destroyed first and doesn't
    // outlast its entry.
    list.add(&plain);
    EXPECT_EQ(ListCountOrZero(&list), 1);
    EXPECT_EQ(ListItemOrNull(&list, 0), &plain);
}

class FacetChoices : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        panel = new EDIT_PANEL(nullptr, 10, 10, 100, 100, "Choices");
        list = new OBJECT_COMBO(panel, 5, 30, 50);
        list->attach();
    }
    // The entries are the test's, as a panel's are the panel's.
    void TearDown() override
    {
        // The entries have to go while the list that leads to them still exists, hence before the
        // base class tears down.
        DeleteChoiceEntries(list);
        PanelTest::TearDown();
    }
    EDIT_PANEL* panel = nullptr;
    OBJECT_COMBO* list = nullptr;
};

TEST_F(FacetChoices, DefaultFirstAndChosen)
{
    const FACET_CHOICE_TABLES tables{&NextOf, &PresetOf};
    FillFacetChoiceList(*list, 0, 0, tables);
    // Starting at 0, NextOf gives 1, 2, 3, 4 and then 0, which ends the walk. The expected list is
    // that walk backwards, 4 3 2 1 none, with the default 3 brought to the front and starred.
    EXPECT_EQ(Texts(*list), (std::vector<std::string>{"3*", "4", "2", "1", "none"}));
    EXPECT_STREQ(list->getObject()->getName(), "3*");
    EXPECT_EQ(ChosenChoiceValue(*list), 3);
    EXPECT_TRUE(list->isReadOnly());

    // The second fill replaces the five entries of the first. NextOf gives 0 at once for parameter
    // 1, so "none" is the single entry, and as value 0 is also the default it gets the star.
    FillFacetChoiceList(*list, 0, 1, tables);
    EXPECT_EQ(Texts(*list), (std::vector<std::string>{"none*"}));
    EXPECT_EQ(ChosenChoiceValue(*list), 0);

    // The recognition's own table: the choices of a round cut's crown.
    FillFacetChoiceList(*list, 1, 4);
    EXPECT_EQ(Texts(*list), (std::vector<std::string>{"3*", "2", "none"}));
}

TEST_F(FacetChoices, SelectByValueTakesTheEntryNearestTheEnd)
{
    const FACET_CHOICE_TABLES tables{&NextOf, &PresetOf};
    FillFacetChoiceList(*list, 0, 0, tables);
    auto* twin = new ObjStrInt("twin", 2);  // the list's now: refilling deletes it
    list->selectByUser(twin);
    ASSERT_EQ(Texts(*list), (std::vector<std::string>{"twin", "3*", "4", "2", "1", "none"}));
    // Two entries now have the value 2: the twin at index 0 and "2" at index 3. The later one is
    // taken, so a search that stopped at the first match would fail here.
    SelectChoiceByValue(*list, 2);
    EXPECT_STREQ(list->getObject()->getName(), "2");
    list->selectByUser(twin);
    // No entry has the value 9, so the choice made just before must stay as it was.
    SelectChoiceByValue(*list, 9);
    EXPECT_EQ(list->getObject(), twin);
    FillFacetChoiceList(*list, 0, 1, tables);
}

}  // namespace numbered_entries_test
