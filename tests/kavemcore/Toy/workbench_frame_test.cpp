// The workbench frame: `sad` and its panel-type table, the panel kinds and
// the component list on sysdeck's screen in memory.

#include "FigurePanelsSupport.h"
#include "TempFolder.h"
#include "Photo/PhotoTestSupport.h"

#include "Toy/GeomPanel.h"
#include "Toy/Workbench.h"
#include "document/Project.h"
#include "document/TypeRegistry.h"
#include "mainlib/Console.h"
#include "objects/ObjComp.h"
#include "ui/photo/TrueViewPanel.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/ObjectCombo.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace workbench_frame_test {

// Runs `sad` with the words, as the console does.
void Sad(std::vector<std::string> words)
{
    // The command word goes in before the pointers are gathered, as inserting later could move the
    // strings and leave argv pointing at old memory. The words are taken by value, so the command
    // gets writable text of its own.
    words.insert(words.begin(), "sad");
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    DispatchCommand(static_cast<int>(argv.size()), argv.data());
}

// Codes come in registration order with repeats kept, which lets a test see a second registration.
std::vector<int> RegisteredCodes()
{
    std::vector<int> out;
    for (int i = 0; i < ObjectTypeCount(); ++i)
        out.push_back(ObjectTypeEntry(i)->code);
    return out;
}

int LinkCount(OBJECT& root)
{
    int n = 0;
    // The lock is held for the whole walk over the links.
    LINK_LOCK lock;
    for (OBJECT_LINK* l = root.firstLink(); l; l = l->next())
        ++n;
    return n;
}

std::vector<std::string> Names(const OBJECT_COMBO* combo)
{
    std::vector<std::string> out;
    // An object without a name gives an empty string, not a gap, so positions match the combo's
    // history.
    for (OBJECT* o : combo->history())
        out.emplace_back(o->getName() ? o->getName() : "");
    return out;
}

// The type registry is shared by the whole program, so it is emptied before and after each test.
// Installing the panels fills the workbench's table but registers nothing; that takes the command
// `sad init`.
class Workbench : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        ClearObjectTypes();
        InstallWorkbenchPanels();
    }
    void TearDown() override
    {
        ClearObjectTypes();
        PanelTest::TearDown();
    }
};

// The codes of the rows that are filled, in table order.
std::vector<int> FilledRows()
{
    std::vector<int> out;
    const WORKBENCH_PANEL_TYPE* rows = WorkbenchPanelTypes();
    for (int i = 0; i < WORKBENCH_PANEL_TYPE_COUNT; ++i)
        if (rows[i].factory)
            out.push_back(rows[i].code);
    return out;
}

TEST_F(Workbench, InitRegistersTheFilledRowsInTableOrder)
{
    const WORKBENCH_PANEL_TYPE* rows = WorkbenchPanelTypes();
    const int order[WORKBENCH_PANEL_TYPE_COUNT] = {1101, 1105, 1108, 1103, 1106, 9440, 1110,
                                                   1111, 1107, 1109, 9442, 9441, 9443};
    for (int i = 0; i < WORKBENCH_PANEL_TYPE_COUNT; ++i)
        EXPECT_EQ(rows[i].code, order[i]) << i;
    // A code that isn't in the table is refused; no row is added for it.
    EXPECT_FALSE(SetWorkbenchPanelType(4242, nullptr));

    // No word, a different case, a longer word and an unknown word must all leave the registry
    // empty: only the exact "init" counts.
    for (std::vector<std::string> ignored : std::vector<std::vector<std::string>>{{}, {"Init"}, {"initx"}, {"nop"}})
        Sad(ignored);
    EXPECT_TRUE(RegisteredCodes().empty());
    // The rows may already have factories, but a panel can't be created by code until init has
    // registered it.
    for (int code : {OVAL_PANEL_TYPE, PROBA_PANEL_TYPE, WORKBENCH_TRUE_VIEW_TYPE, VORN_CUBES_PANEL_TYPE})
        EXPECT_EQ(CreateObjectOfType(code), nullptr) << code;

    const std::vector<int> filled = FilledRows();
    // The workbench's own rows and TRUE VIEW's, in table order among the others.
    std::vector<int> ours;
    // Other rows may be filled or not, so only the four codes of interest are picked out and their
    // order compared.
    for (int code : filled)
        if (code == 1105 || code == 1108 || code == 1109 || code == 9441)
            ours.push_back(code);
    EXPECT_EQ(ours, (std::vector<int>{1105, 1108, 1109, 9441}));
    Sad({"init"});
    EXPECT_EQ(RegisteredCodes(), filled);
    EXPECT_STREQ(GetTypeName(WORKBENCH_TRUE_VIEW_TYPE), "TrueViewPanel");
    // A second init appends the rows again without replacing the first set, so n registered codes
    // become 2n.
    Sad({"init"});
    std::vector<int> twice = filled;
    twice.insert(twice.end(), filled.begin(), filled.end());
    EXPECT_EQ(RegisteredCodes(), twice);

    // Each creation is a new panel of the row's code.
    OBJECT* made = CreateObjectOfType(WORKBENCH_TRUE_VIEW_TYPE);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getType(), WORKBENCH_TRUE_VIEW_TYPE);
    // The first panel is still alive, so a different address proves that a second one was made.
    EXPECT_NE(CreateObjectOfType(WORKBENCH_TRUE_VIEW_TYPE), made);
}

TEST_F(Workbench, ContourTestNeedsAMarkingPanelAndTheHeaderIsAppended)
{
    // Being static, the flag can be read by the lambda without a capture, and the change to true
    // below reaches the selection already installed.
    static bool panel = false;
    SetWorkbenchContourSelection([](std::vector<OBJECT*>&) { return panel; });
    {
        photo_test::PrintCapture print;
        Sad({"contourTest", "1", "2"});
        EXPECT_EQ(print.printed(), "");
        panel = true;
        Sad({"contourTest"});
        EXPECT_EQ(print.printed(), "check building is not work now \n");
    }
    // The selection is taken out again so that later tests don't run this lambda.
    SetWorkbenchContourSelection(nullptr);

    vt_test::TempFolder folder;
    const char* old = std::getenv("VT_DATA_HOME");
    // The value is copied because changing the environment may invalidate the pointer from getenv.
    // Afterwards `old` serves only to tell a variable that was set, even to nothing, from one that
    // was not.
    const std::string saved = old ? old : "";
    ::setenv("VT_DATA_HOME", folder.file("").c_str(), 1);
    Sad({"contourTestHeader"});
    std::ifstream in(folder.file("start2_test.txt"), std::ios::binary);
    // The file's content after the first call is kept before the second call runs, so the two
    // states can be compared.
    const std::string once((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Sad({"contourTestHeader"});
    in.close();
    if (old)
        ::setenv("VT_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("VT_DATA_HOME");
    std::ifstream again(folder.file("start2_test.txt"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(once.empty());
    EXPECT_EQ(once.back(), '\n');
    // The second call must add the same header after the first, neither overwriting the file nor
    // changing the text.
    EXPECT_EQ(bytes, once + once);
}

TEST_F(Workbench, ComponentListOpensOnTheEmptyKindAndRunsTheChosenOne)
{
    // A kind that isn't in the list is refused, and so is the empty kind.
    EXPECT_FALSE(SetWorkbenchPanelKind("No such panel", nullptr));
    EXPECT_FALSE(SetWorkbenchPanelKind("", nullptr));
    COMPONENT_LIST_PANEL* list = OpenComponentList();
    EXPECT_EQ(list->getWindow()->bounds(), (Gr_box{600, 150, 759, 239}));
    EXPECT_EQ(list->getType(), COMPONENT_LIST_TYPE);

    // The empty kind first and chosen; kinds with a creator in list order.
    const std::vector<std::string> names = Names(list->kindList);
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names[0], "");
    EXPECT_EQ(std::string(list->kindList->getObject()->getName()), "");
    const auto angle = std::find(names.begin(), names.end(), "Angle panel");
    const auto trueView = std::find(names.begin(), names.end(), "TrueView panel");
    ASSERT_NE(trueView, names.end());
    // This also checks that "Angle panel" exists: if it were missing, angle would be the end
    // position, which is not less than trueView.
    EXPECT_LT(angle, trueView);

    const size_t before = panels().size();
    // Run with the empty kind chosen must open nothing.
    list->runButton->click();
    EXPECT_EQ(panels().size(), before);

    SelectObjCompByName(*list->kindList, "Proba panel");
    // Run doesn't reuse an open panel: the first click gives one Proba panel, the second gives
    // two.
    for (int n = 1; n <= 2; ++n) {
        list->runButton->click();
        EXPECT_EQ(panels(PROBA_PANEL_TYPE).size(), static_cast<size_t>(n));
    }
}

// Null means either a row that isn't filled or a code that isn't in the table.
OBJECT_FACTORY FactoryOf(int code)
{
    const WORKBENCH_PANEL_TYPE* rows = WorkbenchPanelTypes();
    for (int i = 0; i < WORKBENCH_PANEL_TYPE_COUNT; ++i)
        if (rows[i].code == code)
            return rows[i].factory;
    return nullptr;
}

// "export", "import" and "quellar" open a new panel of their row each
// time; a row not filled opens nothing.
TEST_F(Workbench, OpeningWordsMakeANewPanelEachTime)
{
    const int codes[3] = {EXPORT_PANEL_TYPE, IMPORT_PANEL_TYPE, QUELLAR_PANEL_TYPE};
    const char* const words[3] = {"export", "import", "quellar"};
    OBJECT_FACTORY saved[3];
    for (int i = 0; i < 3; ++i) {
        // The table outlives the test, so the three factories are saved before their rows are
        // emptied and put back at the end.
        saved[i] = FactoryOf(codes[i]);
        SetWorkbenchPanelType(codes[i], nullptr);
    }
    const size_t before = panels().size();
    for (const char* word : words)
        Sad({word});
    EXPECT_EQ(panels().size(), before);

    SetWorkbenchPanelType(EXPORT_PANEL_TYPE,
                          [] { return static_cast<OBJECT*>(new EDIT_PANEL(nullptr, 1, 1, 50, 50, "EXPORT")); });
    Sad({"export"});
    Sad({"export"});
    EXPECT_EQ(panels().size(), before + 2);
    for (int i = 0; i < 3; ++i)
        SetWorkbenchPanelType(codes[i], saved[i]);
}

// The list's only road to a solid: "Geom panel", Run, then the Geom panel's
// Run adds a fragment figure.
TEST_F(Workbench, ComponentListOpensTheGeomPanelWhoseRunAddsAFragment)
{
    COMPONENT_LIST_PANEL* list = OpenComponentList();
    SelectObjCompByName(*list->kindList, "Geom panel");
    const std::vector<OBJECT*> before = panels();
    list->runButton->click();
    // The new panel is found as the one missing from the earlier list. The cast gives null if it
    // is of another class, which the assertion then reports.
    GEOM_PANEL* geom = nullptr;
    for (OBJECT* p : panels())
        if (std::find(before.begin(), before.end(), p) == before.end())
            geom = dynamic_cast<GEOM_PANEL*>(p);
    ASSERT_NE(geom, nullptr);
    const int figures = LinkCount(FiguresRoot);
    geom->runButton->click();
    ASSERT_EQ(LinkCount(FiguresRoot), figures + 1);
    // The new figure is expected at the front of the root's links. It is deleted at the end so
    // that it doesn't stay among the figures for later tests.
    OBJECT* made = FiguresRoot.firstLink()->target();
    EXPECT_EQ(std::string(made->getName()).rfind("Fragment ", 0), 0u);
    delete made;
}

}  // namespace workbench_frame_test
