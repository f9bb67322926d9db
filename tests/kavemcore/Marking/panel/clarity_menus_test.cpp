// Clarity grade names of inclusions: the lookup against an appraiser's
// groups, the grade table, the grade sphere entries and the grade change
// entries.

#include "document/InclusionTestSupport.h"

#include "appraise/AppraiseTestSupport.h"
#include "Marking/panel/InclusionMenus.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "appraise/ClarityGrades.h"
#include "document/GroupDefect.h"
#include "document/Inclusion3D.h"
#include "document/Project.h"
#include "mainlib/Events.h"
#include "document/DeleteObjects.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/Panel.h"
#include "document/InclusionTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace clarity_menus_test {

using namespace inctest;

namespace {

// Popup menus are filled by the panel's fill functions, read back as text and clicked, and the
// resulting inclusions are then inspected. This list serves twice: as the groups of a test
// appraiser, where a grade's position plus one is its index, and as the expected names in the
// grade table. The fixture closes the menus, drops its marking-out panel and deletes the figures
// after each test, so a test may leave all three behind. Whether a test calls Panel() decides
// where a new sphere goes: into the panel's environment, or under the figures alone.
const std::vector<std::string> kGrades = {"IF", "VVS1", "VVS2", "VS1", "VS2", "SI1",
                                          "SI2", "SI3", "I1", "I2", "I3"};

// Collects the entry texts in menu order. An entry without text becomes an empty string, because
// std::string must not be built from a null pointer.
std::vector<std::string> Texts(const MENU* menu)
{
    std::vector<std::string> texts;
    for (int i = 0; i < menu->getItemCount(); ++i) {
        const char* text = menu->getItem(i)->getText();
        texts.emplace_back(text ? text : "");
    }
    return texts;
}

class ClarityMenus : public dtest::RegistryTest {
protected:
    void TearDown() override
    {
        // Menus go first, then the panel, then the figures tree, and the base class clean-up runs
        // last.
        CloseAllPopupMenus();
        panel_.reset();
        DeleteObject(&FiguresRoot);
        RegistryTest::TearDown();
    }

    // The fixture keeps ownership. The returned pointer lasts until TearDown or until a second
    // call, which replaces the panel.
    MarkingOutPanel* Panel()
    {
        panel_.reset(NewMarkingOutPanel());
        LinkObjects(&PanelList, panel_.get());
        return panel_.get();
    }

    std::unique_ptr<MarkingOutPanel> panel_;
};

}  // namespace

TEST_F(ClarityMenus, GradeIndexFromName)
{
    // Groups 1..11 as the table names them; the range is [0, 11].
    auto* appraiser = new atest::GroupAppraiser(kGrades, -1);
    struct Case {
        const char* name;
        int index;
    };
    // SI2 is seventh in kGrades, so it gives 7. A trailing "-" or "m" keeps the group, while "+"
    // or "p" moves one further down the list, to 8. Unknown names, unknown suffixes and the empty
    // name all fall to the last group, 11.
    for (const Case& c : {Case{"SI2", 7}, Case{"SI2-", 7}, Case{"SI2m", 7}, Case{"SI2+", 8}, Case{"SI2p", 8},
                          Case{"VS1", 4}, Case{"IF", 1}, Case{"XYZ", 11}, Case{"SI2*", 11}, Case{"SI9+", 11},
                          Case{"", 11}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GradeIndexFromName(appraiser, c.name), c.index);
    }
    // Without an appraiser the result is -1, which lies outside the index range and so cannot be
    // taken for a group.
    EXPECT_EQ(GradeIndexFromName(nullptr, "SI2"), -1);

    // A plus on the last group stays on it.
    auto* short_ = new atest::GroupAppraiser({"VS1", "VS2", "SI1"}, -1);
    // SI1 is group 3 of 3, so one step further would be 4 and is held at 3. VS1 is group 1 and has
    // room to move to 2.
    EXPECT_EQ(GradeIndexFromName(short_, "SI1+"), 3);
    EXPECT_EQ(GradeIndexFromName(short_, "VS1+"), 2);
}

TEST_F(ClarityMenus, GradeTable)
{
    const char* const* names = nullptr;
    const char* const* groups = nullptr;
    const int* limits = nullptr;
    int a = 0, b = 0;
    // The three arrays run in parallel: the same i selects a grade's name, its group and its
    // limit. The return value is their common length.
    EXPECT_EQ(GetClarityGradeTable(&names, &limits, &groups, &a, &b), 11);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 8);
    // Each output may be null and the last two may be left out; the count still comes back.
    EXPECT_EQ(GetClarityGradeTable(nullptr, nullptr, nullptr), 11);
    const std::vector<std::string> groupNames = {"IF", "VVS", "VVS", "VS", "VS", "SI", "SI", "SI", "I", "I", "I"};
    const std::vector<int> sizes = {4, 14, 24, 34, 68, 112, 197, 300, 500, 1500, 3000};
    for (int i = 0; i < 11; ++i) {
        // One side is a std::string, so this compares characters and not pointers.
        EXPECT_EQ(names[i], kGrades[i]);
        EXPECT_EQ(groups[i], groupNames[i]);
        EXPECT_EQ(limits[i], sizes[i]);
    }
}

TEST_F(ClarityMenus, SphereEntriesAndWhatChoosingOneMakes)
{
    MENU* menu = ShowPopupMenu(&FillGradeSphereMenu, nullptr, 10, 10);
    ASSERT_NE(menu, nullptr);
    // Nine of the eleven grades get an entry: the first, IF, and the last, I3, have none.
    EXPECT_EQ(Texts(menu), (std::vector<std::string>{"Sphere VVS1", "Sphere VVS2", "Sphere VS1", "Sphere VS2",
                                                     "Sphere SI1", "Sphere SI2", "Sphere SI3", "Sphere I1",
                                                     "Sphere I2"}));
    std::vector<int> values;
    for (int i = 0; i < menu->getItemCount(); ++i)
        values.push_back(static_cast<MENU_ITEM*>(menu->getItem(i))->value);
    // Each value is the grade's limit less one, the largest whole size still below it: VVS1 has
    // limit 14 and gives 13, I2 has 1500 and gives 1499.
    EXPECT_EQ(values, (std::vector<int>{13, 23, 33, 67, 111, 196, 299, 499, 1499}));

    MarkingOutPanel* panel = Panel();
    struct Case {
        const char* entry;
        const char* grade;
        double radius;
        uint32_t flags;  // class | 4
    };
    // The radius is the entry's value divided by 2000: VS1 has 33, giving 0.0165, and I1 has 499,
    // giving 0.2495.
    const Case cases[] = {{"Sphere VS1", "VS1", 0.0165, 0 | 4},
                          {"Sphere VVS2", "VVS2", 0.0115, 2 | 4},
                          {"Sphere I1", "I1", 0.2495, 1 | 4}};
    // Runs on through the loop because the environment keeps the earlier spheres; each click must
    // add exactly one, at the end.
    int count = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // Clicking an entry closes the popup, so each pass has to show the menu again and look the
        // entry up afresh.
        menu = ShowPopupMenu(&FillGradeSphereMenu, nullptr, 10, 10);
        ASSERT_NE(menu, nullptr);
        MENU_ITEM* item = menu->findItem(c.entry);
        ASSERT_NE(item, nullptr);
        item->click();
        EXPECT_EQ(GetPopupMenuCount(), 0);
        BAG* environment = panel->getEnvironObject();
        ASSERT_NE(environment, nullptr);
        ASSERT_EQ(environment->count(), ++count);
        const uint32_t flags = environment->value(count - 1);
        auto* inclusion = static_cast<INCLUSION_3D*>(environment->object(count - 1));
        ASSERT_TRUE(IsInclusion3D(inclusion));
        EXPECT_EQ(flags, c.flags);
        EXPECT_EQ(std::string(inclusion->getName()), std::string(c.grade) + " 3D-inclusion");
        // The grade is held in two places, the inclusion's own text and the group name of its
        // point cloud, and both must agree.
        EXPECT_STREQ(inclusion->gradeText(), c.grade);
        EXPECT_STREQ(inclusion->pointCloud()->getGroupName(), c.grade);
        POLYHEDRON* sphere = InclusionPolyhedron(inclusion->geometry());
        ASSERT_NE(sphere, nullptr);
        EXPECT_EQ(inclusion->geometry()->getKind(), INCLUSION_CONVEX);
        // The | of two vectors is their dot product, so the root is the vertex's distance from the
        // origin. The sphere is therefore centred there, with every vertex on the radius.
        for (int v = 0; v < sphere->vertexCount; ++v)
            EXPECT_NEAR(std::sqrt(sphere->vertices[v] | sphere->vertices[v]), c.radius, 1e-12);
    }
}

TEST_F(ClarityMenus, SphereWithoutMarkingPanelIsKeptOnTheFigures)
{
    // Static, so that the lambda can reach it without a capture. It outlives the test body, hence
    // the clear before use.
    static std::vector<void*> created;
    created.clear();
    AddEventListener(EVENT_OBJECT_CREATED, &created, [](void*, void* object) { created.push_back(object); });
    // The size 2999 lies above I2's limit of 1500, so the grade must be I3. The unique_ptr deletes
    // the inclusion at the end of the body, before TearDown deletes the figures.
    std::unique_ptr<INCLUSION_3D> inclusion(MakeGradeSphereInclusion(2999));
    RemoveEventListener(EVENT_OBJECT_CREATED, &created);
    // One event only, and its argument is the inclusion that is returned.
    EXPECT_EQ(created, std::vector<void*>{inclusion.get()});
    EXPECT_STREQ(inclusion->gradeText(), "I3");  // no limit exceeds it
    EXPECT_NE(FindLinkTo(&FiguresRoot, inclusion.get()), nullptr);
    EXPECT_EQ(GetMarkingPanel(), nullptr);
}

TEST_F(ClarityMenus, GradeChangeEntriesRenameAndRegrade)
{
    auto* inclusion = new INCLUSION_3D();
    inclusion->setName("vs1 3D-inclusion");
    inclusion->setGradeText("VS1");
    inclusion->setGeometry(Point(0, 0.1));

    // Without an appraiser there is no entry.
    EXPECT_EQ(ShowPopupMenu(&FillGradeChangeMenu, inclusion, 10, 10), nullptr);

    // Constructing the appraiser is enough to give the program a current one; nothing here selects
    // it.
    new atest::GroupAppraiser({"VVS1", "VS1", "SI2"}, -1);
    ASSERT_NE(CurrentDiamondAppraiser(), nullptr);
    MENU* menu = ShowPopupMenu(&FillGradeChangeMenu, inclusion, 10, 10);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Texts(menu), (std::vector<std::string>{"VVS1", "VS1", "SI2"}));
    // The emphasised entry is the inclusion's present grade, VS1, at position 1.
    EXPECT_TRUE(static_cast<MENU_ITEM*>(menu->getItem(1))->itemFlags & MENU_ITEM_EMPHASISED);
    EXPECT_FALSE(static_cast<MENU_ITEM*>(menu->getItem(0))->itemFlags & MENU_ITEM_EMPHASISED);

    // The name begins with the old grade, whatever its case.
    menu->findItem("SI2")->click();
    // Only the leading "vs1" is exchanged for the new grade; the rest of the name is kept.
    EXPECT_STREQ(inclusion->getName(), "SI2 3D-inclusion");
    EXPECT_STREQ(inclusion->gradeText(), "SI2");
    EXPECT_STREQ(inclusion->pointCloud()->getGroupName(), "SI2");

    // A name that does not begin with it stays.
    inclusion->setName("Cloud");
    // The grade is now SI2 and "Cloud" does not start with it, so the regrade goes through while
    // the name is left alone.
    ShowPopupMenu(&FillGradeChangeMenu, inclusion, 10, 10)->findItem("VVS1")->click();
    EXPECT_STREQ(inclusion->getName(), "Cloud");
    EXPECT_STREQ(inclusion->gradeText(), "VVS1");
}

}  // namespace clarity_menus_test
