// The Quellar panel: its layout and lists, the bag it fills, its record,
// and the roads of "Build", "Do it" and the test menu.

#include "ContourBodyTop.h"
#include "FigurePanelsSupport.h"
#include "PanelPicture.h"
#include "TempFolder.h"
#include "TerminalTestSupport.h"
#include "Photo/PhotoTestSupport.h"

#include "Geometry/base/Face.h"
#include "Geometry/polyhedron/MeshConversions.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "Toy/ExportPanel.h"
#include "Toy/HolderPlanePanel.h"
#include "mainlib/Events.h"
#include "scan/HolderPlaneFit.h"
#include "scan/recognition/PyramidViews.h"
#include "Toy/NumberedEntries.h"
#include "Toy/PolyEditPanel.h"
#include "Toy/PyramidPanel.h"
#include "Toy/QuellarPanel.h"
#include "Toy/RecordBasePanel.h"
#include "Toy/RecordBasePrompts.h"
#include "document/Figures.h"
#include "document/Project.h"
#include "scan/ReconSets.h"
#include "scan/ContourModel.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "glue_vc/PtrArray.h"
#include "scan/recognition/QuellarBinding.h"
#include "scan/recognition/RecordBaseFiles.h"
#include "scan/recognition/RecordTools.h"
#include "ui/desktop/FileBrowser.h"
#include "Device/StationState.h"
#include "ui/toolkit/Buttons.h"
#include "Toy/Workbench.h"
#include "document/Contour.h"
#include "document/ParameterBag.h"
#include "scan/recognition/FacetChoices.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/TabBar.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace quellar_panel_test {

using figure_panels::RefStream;

// The printed text with the blank the terminal puts before each line end
// taken out.
std::string Trimmed(std::string text)
{
    // The search starts again from the front after each erase, so a run of blanks before a line
    // end goes one by one: "a  \n" becomes "a \n", then "a\n". A blank at the very end of the
    // text, with no line end after it, stays.
    for (size_t at; (at = text.find(" \n")) != std::string::npos;)
        text.erase(at, 1);
    return text;
}

// Fixture for the tests that work on a live Quellar panel. Its helpers look panels up in the
// desktop's own lists, so a test can find a panel that some button opened and that nothing
// returned to it.
class Quellar : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first, so the panel is installed into an environment that is
        // already prepared; every test here counts on the installation having been done.
        PanelTest::SetUp();
        InstallQuellarPanel();
    }
    // Opens one more panel and takes it from the back of the list of that type. A failed open is
    // recorded without stopping the test, so the result can be null and callers assert on it
    // before use.
    QUELLAR_PANEL* open()
    {
        EXPECT_EQ(OpenQuellarPanel(), 1);
        const std::vector<OBJECT*> now = panels(QUELLAR_PANEL_TYPE);
        return now.empty() ? nullptr : static_cast<QUELLAR_PANEL*>(now.back());
    }
    template <typename T>
    static int count()
    {
        // Adds 1 for each open panel that the cast accepts, so a panel of a class derived from T
        // counts as well.
        int n = 0;
        for (OBJECT* p : panels())
            n += dynamic_cast<T*>(p) != nullptr;
        return n;
    }
    // The newest open panel of the class; null without one.
    template <typename T>
    static T* last()
    {
        // This list is read from the front, while open() reads its list from the back; swapping
        // the ends would return the oldest panel once two are open.
        const std::vector<T*> open = desktop_test::OpenPanels<T>();
        return open.empty() ? nullptr : open.front();
    }
    // Name of the list's chosen entry. A list with nothing chosen gives an empty text, so a
    // comparison fails cleanly instead of following a null pointer.
    static std::string chosenText(OBJECT_COMBO* list)
    {
        OBJECT* o = list->getObject();
        return o ? o->getName() : "";
    }
};

TEST_F(Quellar, ANewPanelShowsItsDefaults)
{
    QUELLAR_PANEL* panel = open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getWindow()->bounds(), (Gr_box{650, 180, 809, 411}));
    EXPECT_STREQ(panel->getTitle(), "Quellar Panel");
    // Boxes hold their last pixel inside: this button ends at x 103 and the next one starts at
    // 104, so they touch without overlapping.
    EXPECT_EQ(panel->buildButton->box, (Gr_box{56, 180, 103, 201}));
    EXPECT_EQ(panel->clearButton->box, (Gr_box{104, 180, 151, 201}));
    ASSERT_NE(panel->getTabBar(), nullptr);
    EXPECT_EQ(panel->pageCount(), 5);
    EXPECT_EQ(chosenText(panel->cutClass), "CR57");
    EXPECT_EQ(chosenText(panel->contourSide), "both");
    EXPECT_EQ(chosenText(panel->actions), "RBS test");
    // The chosen cut class decides the table class, and the table class is the first argument of
    // the facet defaults. "CR57" gives 1 here, so the pavilion list has to stand on
    // DefaultFacetChoice(1, 0).
    EXPECT_EQ(panel->tableClass(), 1);
    EXPECT_EQ(ChosenChoiceValue(*panel->facets[QF_PAVILION]), DefaultFacetChoice(1, 0));
    EXPECT_DOUBLE_EQ(panel->spareLevel->getValue(), 0.005);
    EXPECT_DOUBLE_EQ(panel->deviatLevel->getValue(), 0.01);
    EXPECT_DOUBLE_EQ(panel->skoLevel->getValue(), 0.001);

    // Choosing another class has to move the facet lists too. Nothing sets the crown list between
    // this line and its check, yet it must show the default of table class 0.
    SelectChoiceByValue(*panel->cutClass, 13);  // "Rough": table class 0
    EXPECT_EQ(panel->tableClass(), 0);
    EXPECT_EQ(ChosenChoiceValue(*panel->facets[QF_CROWN]), DefaultFacetChoice(0, 1));
}

// On the 1024 x 768 screen in memory: where the three panels' pixels go,
// and where their buttons and the Quellar panel's tab bar are drawn.
TEST_F(Quellar, ThePanelsPicturesOnTheMemoryScreen)
{
    using namespace desktop_test;
    // The pixel boxes below are screen coordinates, so a screen of another size stops the test
    // before it compares anything.
    ASSERT_EQ(GetScreenImage()->width, 1024);
    ASSERT_EQ(GetScreenImage()->height, 768);
    // Picture of the screen without the panel. The box of pixels that differ afterwards shows
    // where the panel really painted, independently of the bounds its window reports.
    std::vector<unsigned char> before = PaintedScreen();
    QUELLAR_PANEL* panel = open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(ChangedBox(before, PaintedScreen()), (Gr_box{650, 180, 809, 411}));
    const DesktopWindow* w = panel->getWindow();
    KeepWindowPicture(w, "quellar_panel", [](int x, int y) { return ScreenPixel(x, y); });
    // The searched area reaches two rows above the button and one below it, so a button drawn too
    // high or too low is noticed. It isn't widened sideways, because the neighbours start right at
    // x 55 and x 104. The point 80, 178 lies in the area but outside the button.
    EXPECT_EQ(DrawnBox(w, Gr_box{56, 178, 103, 202}, 80, 178), (Gr_box{56, 180, 103, 201})) << "Build (Test ends at x 55)";
    EXPECT_EQ(DrawnBox(w, Gr_box{104, 178, 153, 202}, 153, 178), (Gr_box{104, 180, 151, 201})) << "Clear";
    EXPECT_GT(DrawnOnFace(w, panel->buildButton->box), 20) << "Build";
    EXPECT_GT(DrawnOnFace(w, panel->clearButton->box), 20) << "Clear";
    EXPECT_EQ(DrawnBox(w, Gr_box{7, 203, 152, 226}, 7, 203).top, 204) << "the tab bar";
    PANEL::destroy(panel);

    // A fresh picture once the former panel is gone. Both panels have their corner at 650, 180, so
    // with the first still open the pixels they share might not differ and the changed box could
    // come out too small.
    before = PaintedScreen();
    ASSERT_EQ(OpenRecordBasePanel(), 1);
    EXPECT_EQ(ChangedBox(before, PaintedScreen()), (Gr_box{650, 180, 839, 411}));
    RECORD_BASE_PANEL* base = last<RECORD_BASE_PANEL>();
    ASSERT_NE(base, nullptr);
    KeepWindowPicture(base->getWindow(), "projbase_panel", [](int x, int y) { return ScreenPixel(x, y); });
    PANEL::destroy(base);

    before = PaintedScreen();
    ASSERT_EQ(OpenPyramidPanel(), 1);
    EXPECT_EQ(ChangedBox(before, PaintedScreen()), (Gr_box{700, 200, 969, 435}));
    PYRAMID_PANEL* pyramid = last<PYRAMID_PANEL>();
    ASSERT_NE(pyramid, nullptr);
    // The old pointer belonged to the destroyed Quellar panel's window, so it has to be set anew
    // before the next measurements.
    w = pyramid->getWindow();
    KeepWindowPicture(w, "pyramid_panel", [](int x, int y) { return ScreenPixel(x, y); });
    EXPECT_EQ(DrawnBox(w, Gr_box{8, 204, 79, 229}, 8, 204), (Gr_box{10, 206, 77, 227})) << "Run";
    EXPECT_GT(DrawnOnFace(w, pyramid->runButton->box), 15) << "Run";
}

TEST_F(Quellar, AnEmptyPanelFillsTheBagWithoutScaleOrSample)
{
    QUELLAR_PANEL* panel = open();
    ASSERT_NE(panel, nullptr);
    PARAMETER_BAG bag;
    FillRecognitionParameters(*panel, bag);
    // Starts at a value that none of the checks expect, so a lookup that left it unwritten
    // couldn't pass for a stored 1 or 2.
    int v = -1;
    EXPECT_TRUE(bag.getInt(0, &v));
    EXPECT_EQ(v, 1);
    EXPECT_TRUE(bag.getInt(4, &v));
    EXPECT_EQ(v, 2);
    double d = 0;
    EXPECT_TRUE(bag.getDouble(26, &d));
    EXPECT_DOUBLE_EQ(d, 1e-6);
    // Just the presence of this entry is checked; its value is left open.
    EXPECT_TRUE(bag.getDouble(31, &d));
    for (int id : {23, 24, 36})
        EXPECT_FALSE(bag.getDouble(id, &d)) << id;
    // An absent entry is told by the false result of the getter, not by a zero or null value, so
    // code that reads the bag has to test the result.
    void* address = nullptr;
    EXPECT_FALSE(bag.getAddress(PARAMETER_SAMPLE_MODEL, &address));
}

TEST_F(Quellar, TheRecordRoundTripsTheBoundValuesAndSkipsTheOldLayout)
{
    QUELLAR_PANEL* panel = open();
    ASSERT_NE(panel, nullptr);
    // The test owns this contour and the panel's list merely refers to it, which is why the list
    // is cleared at the end, before the contour is freed.
    auto contour = std::make_unique<CONTOUR>();
    panel->contours->selectByUser(contour.get());
    // The values set from here on differ from the defaults where those are known (0.01 for the
    // deviation level, "both" for the side), so a copy that kept its own defaults would fail the
    // comparison.
    SelectChoiceByValue(*panel->cutClass, 7);
    SelectChoiceByValue(*panel->contourSide, 3);
    panel->deviatLevel->setValue(0.25);
    panel->testValue->setValue(12);
    RefStream stream;
    // The announced size must equal the number of bytes that write() then produces; a value added
    // to one of the two methods and forgotten in the other shows up here.
    const int size = panel->getSize(stream);
    panel->write(stream);
    EXPECT_EQ(static_cast<size_t>(size), stream.size());
    const std::string bytes(reinterpret_cast<const char*>(stream.data()), stream.size());
    RefStream in;
    // References to objects are kept beside the bytes in the stream, so the reading stream needs
    // the same object table before the copy can find its contour again.
    in.objects = stream.objects;
    in.write(bytes.data(), static_cast<int>(bytes.size()));
    QUELLAR_PANEL* copy = MakeQuellarPanel();
    copy->read(in);
    // Reading has to use up the whole record. Stopping early or late would shift whatever is read
    // next from the same stream.
    EXPECT_EQ(in.readPosition(), in.size());
    for (int i = 0; i < QUELLAR_BOUND_VALUES; ++i)
        EXPECT_EQ(copy->boundValue(i), panel->boundValue(i)) << i;
    EXPECT_EQ(copy->contours->history(), panel->contours->history());
    // Writing the copy again and comparing bytes covers the parts of the record that the loop over
    // the bound values doesn't look at.
    RefStream again;
    copy->write(again);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(again.data()), again.size()), bytes);
    PANEL::destroy(copy);
    // The panel is still open when the contour's owner goes out of scope, so the reference has to
    // leave the history first.
    panel->contours->clearHistory();
}

TEST_F(Quellar, BuildNeedsContours)
{
    QUELLAR_PANEL* panel = open();
    ASSERT_NE(panel, nullptr);
    photo_test::PrintCapture print;
    panel->buildButton->click();
    // "begin" is printed before the inputs are checked, and this early way out prints no "end".
    EXPECT_EQ(Trimmed(print.printed()), "begin\nNeed contours\n");
}

TEST_F(Quellar, DoItOpensTheHolderPlaneAndPolyEditPanelsAndTheMenus)
{
    QUELLAR_PANEL* panel = open();
    ASSERT_NE(panel, nullptr);
    // Selects a made-up entry that carries the action number. Its text is just "x", so the test
    // shows that "Do it" goes by the number and not by the name. The caller takes over the entry.
    auto choose = [&](int value) {
        auto* entry = new ObjStrInt("x", value);
        panel->actions->selectByUser(entry);
        return entry;
    };
    // Keeps the made-up entries alive as long as the list may refer to them; the loop at the end
    // takes them out of the history before this vector frees them.
    std::vector<std::unique_ptr<ObjStrInt>> made;
    made.emplace_back(choose(3));
    panel->doItButton->click();
    EXPECT_EQ(count<PYRAMID_PANEL>(), 1);
    made.emplace_back(choose(4));
    panel->doItButton->click();
    EXPECT_EQ(count<RECORD_BASE_PANEL>(), 1);
    made.emplace_back(choose(7));
    panel->doItButton->click();
    EXPECT_EQ(count<HOLDER_PLANE_PANEL>(), 1);
    made.emplace_back(choose(13));
    panel->doItButton->click();
    EXPECT_EQ(count<POLY_EDIT_PANEL>(), 1);
    {
        photo_test::PrintCapture print;
        // Action 12 must leave no trace: nothing printed, no panel more than before and no popup
        // menu. The panel count is taken first because four other panels were opened above.
        const int before = static_cast<int>(panels().size());
        SelectChoiceByValue(*panel->actions, 12);  // "Print flags ..."
        panel->doItButton->click();
        EXPECT_EQ(print.printed(), "");
        EXPECT_EQ(static_cast<int>(panels().size()), before);
        EXPECT_EQ(GetPopupMenuCount(), 0);
    }
    // Actions 8 and 11 each bring up one popup menu. The menus are closed in between, otherwise
    // the second count would be 2.
    SelectChoiceByValue(*panel->actions, 8);
    panel->doItButton->click();
    EXPECT_EQ(GetPopupMenuCount(), 1);
    CloseAllPopupMenus();
    SelectChoiceByValue(*panel->actions, 11);
    panel->doItButton->click();
    EXPECT_EQ(GetPopupMenuCount(), 1);
    CloseAllPopupMenus();
    for (auto& entry : made)
        panel->actions->removeFromHistory(entry.get());
}

TEST_F(Quellar, TestForAllRunsTheRecognitionTestOnceBeforeTheFancyGroupAndNeverSavr)
{
    // The folder list for "test for all" marks the place of the recognition test by an entry with
    // no text; the other entries are folders.
    const std::vector<const char*> all = QuellarTestFolders(19);
    int recognition = -1;
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(std::strstr(all[i], "savr"), nullptr);
        if (!*all[i]) {
            // At the first such entry the index is still -1. A second one would find the index
            // already set and fail, which proves that the recognition test runs once.
            EXPECT_EQ(recognition, -1);
            recognition = static_cast<int>(i);
        }
    }
    // Stops the test when the marker wasn't found or stands first, since the next line reads the
    // entry before it.
    ASSERT_GT(recognition, 0);
    EXPECT_STREQ(all[recognition - 1], "QuellarTest/polyhedron/rough/");
    EXPECT_STREQ(all[recognition + 1], "QuellarTest/pear/");
    // The 21 entries include the textless marker itself.
    EXPECT_EQ(all.size(), 12u + 9u);

    QUELLAR_PANEL* panel = open();
    ASSERT_NE(panel, nullptr);
    photo_test::PrintCapture print;
    // Runs the recognition test by itself; the printed start and total time lines show that it
    // went through to its end.
    panel->runTest(18);
    const std::string out = print.printed();
    EXPECT_NE(out.find("Recognition test start"), std::string::npos) << out;
    EXPECT_NE(out.find("Total time ="), std::string::npos) << out;
}

TEST_F(Quellar, RecordBaseMenuReportsMissingInputs)
{
    QUELLAR_PANEL* panel = open();
    ASSERT_NE(panel, nullptr);
    // Item 0 needs contours or, with "no contours" ticked, a diamond, so it appears twice; the
    // other items are tried with the box unticked.
    const struct {
        int item;
        bool noContours;
        const char* line;
    } cases[] = {
        {0, false, "Need contours\n"},
        {0, true, "Need diamond\n"},
        {1, false, "Need sample\n"},
        {2, false, "Need contours or sample\n"},
    };
    for (const auto& c : cases) {
        // A click toggles the box, so it is made just where the state differs. Over the four cases
        // that means a click before the second and another before the third, and the box ends
        // unticked as the next part needs.
        if (panel->noContours->isChecked() != c.noContours)
            panel->noContours->click();
        photo_test::PrintCapture print;
        panel->runRecordBase(c.item);
        EXPECT_EQ(Trimmed(print.printed()), c.line) << c.item;
    }
    // With contours, "save RBS file" hands them to the record tools, which
    // offer the record in the record-base save prompt.
    ASSERT_FALSE(panel->noContours->isChecked());
    auto contour = std::make_unique<CONTOUR>();
    panel->contours->selectByUser(contour.get());
    // The hooks are shared by the whole program. They are kept here and put back at the end, so
    // later tests don't get this test's prompts.
    const RECOGNITION_TOOL_HOOKS previous = RecognitionToolHooks();
    InstallRecordBasePrompts();
    {
        photo_test::PrintCapture print;
        panel->runRecordBase(0);
        EXPECT_EQ(print.printed().find("Need"), std::string::npos) << print.printed();
    }
    const std::vector<FILE_BROWSER*> open = desktop_test::OpenPanels<FILE_BROWSER>();
    EXPECT_EQ(open.size(), 1u);
    // The prompt is closed before the old hooks return and before the contour it was opened for is
    // freed.
    for (FILE_BROWSER* b : open)
        PANEL::destroy(b);
    SetRecognitionToolHooks(previous);
    panel->contours->clearHistory();
}

using figure_panels::ChooseInFileBrowser;

TEST(QuellarSimulation, ABoxLiesOnItsNearestSideAndTurnsInTwelveHundredSteps)
{
    // The flat box's nearest sides are z = -1 and z = 1: one of the two
    // placements already lies on it, the other is turned over.
    std::unique_ptr<POLYHEDRON> box(MakeBoxPolyhedron(2, 2, 1));
    // Adds up the results of both runs. The total has to be 1: the placement that already lies on
    // its side reports 0 and the one turned over reports 1, whichever of them that is.
    int turned = 0;
    for (const double about : {0.0, M_PI}) {
        PLACED_POLYHEDRON placed(box.get(), BASIS(SPIN(DEVORU(1, 0, 0), about), DEVORU(0, 0, 0), 1, 0));
        FIXED_ARRAY<PROJECTION_ENTRY> contours;
        SPIN spin;
        PLANE plane;
        turned += SimulateDiamondContours(placed, contours, spin, plane);
        // The placed object merely borrowed the box. Taking the pointer out before it goes out of
        // scope leaves the unique_ptr as the sole owner, and the second pass needs the box again.
        placed.polyhedron = nullptr;
        EXPECT_NEAR(plane.normal.z, -1, 1e-9) << about;
        // The side lies at height -1 whichever way up.
        EXPECT_NEAR(plane.d, -0.9999, 1e-9) << about;
        ASSERT_EQ(contours.count, SIMULATED_CONTOUR_COUNT);
        // One step is 360 / 1200 = 0.3 degrees, so contour 600 is half a turn. Steps of 150 in the
        // loop below look at the box every 45 degrees.
        EXPECT_DOUBLE_EQ(contours.data[1].angle, 2 * M_PI / 1200);
        EXPECT_DOUBLE_EQ(contours.data[600].angle, M_PI);
        for (int i = 0; i < contours.count; i += 150) {
            const PROJECTION_ENTRY& e = contours.data[i];
            EXPECT_EQ(e.tag, 0);
            ASSERT_GE(e.points.count, 2) << i;
            double top = -1e9;
            for (int k = 0; k < e.points.count; ++k) {
                // The contour is cut at the holder plane, which stands 0.0001 above the side the
                // box rests on. No point may therefore lie below -0.9999, although the box itself
                // reaches down to -1.
                EXPECT_GE(e.points.data[k].y, plane.d - 1e-12) << i;
                top = std::max(top, e.points.data[k].y);
            }
            EXPECT_NEAR(top, 1, 1e-9) << i;
        }
    }
    EXPECT_EQ(turned, 1);
}

// Fixture for the tests that save and load files. It adds the record-base prompts, one open panel,
// a temporary folder and the figures given to the panel's lists, and takes them down in an order
// that leaves no list with a freed figure.
class QuellarFiles : public Quellar {
protected:
    void SetUp() override
    {
        Quellar::SetUp();
        // The former hooks have to be read before the prompts are installed, or TearDown would put
        // the prompts back instead.
        previous_ = RecognitionToolHooks();
        InstallRecordBasePrompts();
        panel_ = open();
        ASSERT_NE(panel_, nullptr);
    }
    void TearDown() override
    {
        // Prompts that a test left open are closed while the hooks and the figures are still in
        // place.
        for (FILE_BROWSER* b : desktop_test::OpenPanels<FILE_BROWSER>())
            PANEL::destroy(b);
        SetRecognitionToolHooks(previous_);
        // cube() doesn't note which list got the figure, so it is removed from both. If SetUp
        // stopped before the panel was there, no test body ran, the vector is empty and the null
        // panel isn't touched.
        for (auto& f : figures_) {
            panel_->sample->removeFromHistory(f.get());
            panel_->diamond->removeFromHistory(f.get());
        }
        // Frees the figures once no list refers to them, and before the base class takes down the
        // rest.
        figures_.clear();
        Quellar::TearDown();
    }
    // Makes a cube, keeps it in figures_ and chooses it in the list. When the vector grows, the
    // owning pointers move but the figures don't, so the pointers handed to the lists stay valid.
    POLYHEDRON_ENTRY* cube(OBJECT_COMBO* list, double h)
    {
        figures_.emplace_back(figure_panels::CubeFigure(h));
        list->selectByUser(figures_.back().get());
        return figures_.back().get();
    }
    // Null for no browser as well as for several, so a test's assertion also catches a prompt that
    // opened twice.
    static FILE_BROWSER* onlyBrowser()
    {
        const std::vector<FILE_BROWSER*> open = desktop_test::OpenPanels<FILE_BROWSER>();
        return open.size() == 1 ? open.front() : nullptr;
    }

    QUELLAR_PANEL* panel_ = nullptr;
    vt_test::TempFolder folder_;
    RECOGNITION_TOOL_HOOKS previous_;
    std::vector<std::unique_ptr<POLYHEDRON_ENTRY>> figures_;
};

TEST_F(QuellarFiles, SaveRbsWithNoContoursSavesTheDiamondsSimulatedContours)
{
    // The cube reaches from -1 to 1, so the simulated holder plane must come out at -0.9999, as
    // for the box in the simulation test.
    cube(panel_->diamond, 1);
    panel_->noContours->click();
    ASSERT_TRUE(panel_->noContours->isChecked());
    photo_test::PrintCapture print;
    panel_->runRecordBase(0);
    FILE_BROWSER* b = onlyBrowser();
    ASSERT_NE(b, nullptr) << print.printed();
    // Typing the name alone writes nothing; the file is there after the click on the OK button.
    ChooseInFileBrowser(b, folder_.path(), "simulated.rbs");
    b->okButton->click();
    EXPECT_NE(print.printed().find("OK"), std::string::npos) << print.printed();
    RecordBaseEntry entry;
    ASSERT_TRUE(ReadRecordBase(folder_.file("simulated.rbs"), entry));
    ASSERT_NE(entry.contours, nullptr);
    EXPECT_EQ(entry.contours->count(), SIMULATED_CONTOUR_COUNT);
    PLANE holder;
    // The plane stored with the contours is the one found by the simulation, so a reader of the
    // file gets the holder together with the contours.
    entry.contours->getFrame(holder);
    EXPECT_NEAR(holder.normal.z, -1, 1e-9);
    EXPECT_NEAR(holder.d, -0.9999, 1e-9);
    // The entry doesn't take care of the model it was given, so the reader deletes it.
    DeletePolyhedron(entry.model);
}

TEST_F(QuellarFiles, BuildWithContoursAndNoModuleSaysNotLoadAndProjBaseListsASavedBase)
{
    auto contour = std::make_unique<CONTOUR>();
    panel_->contours->selectByUser(contour.get());
    // The recognition's message box, recorded (this program installs none).
    static std::string shown;
    // The text is static so that the hook can reach it without a capture. It keeps its content
    // between runs of the test, hence the clearing.
    shown.clear();
    SetRecognitionMessageBoxHook([](const char* title, const char* text, int) {
        shown = std::string(title) + text;
        return 0;
    });
    {
        photo_test::PrintCapture print;
        panel_->buildButton->click();
        const std::string out = print.printed();
        // Searching backwards from position 0 can match at the very start alone, so this tests for
        // a prefix.
        EXPECT_EQ(out.rfind("begin", 0), 0u) << out;
        EXPECT_NE(out.find("end"), std::string::npos) << out;
    }
    // Taken out at once, so a later message box can't write into this test's text.
    SetRecognitionMessageBoxHook(nullptr);
    EXPECT_NE(shown.find("Not load"), std::string::npos) << shown;
    // Besides protecting the panel from a freed contour, this leaves the next save with the
    // diamond as its one source.
    panel_->contours->clearHistory();

    // "save RBS file" into the data folder's "1.rbs", then the ProjBase
    // panel's size listing of it.
    terminal_test::ScopedEnv home("VT_DATA_HOME", folder_.path());
    cube(panel_->diamond, 1);
    panel_->noContours->click();
    panel_->runRecordBase(0);
    FILE_BROWSER* b = onlyBrowser();
    ASSERT_NE(b, nullptr);
    // The first listing level reads "1.rbs" in the data folder, so both the folder and the name
    // have to be exactly these for the listing below to find it.
    ChooseInFileBrowser(b, folder_.path(), "1.rbs");
    b->okButton->click();
    ASSERT_TRUE(std::filesystem::exists(folder_.file("1.rbs")));
    panel_->runAction(4);
    RECORD_BASE_PANEL* base = last<RECORD_BASE_PANEL>();
    ASSERT_NE(base, nullptr);
    photo_test::PrintCapture print;
    SelectChoiceByValue(*base->actions, 2);  // "Show records lvl1"
    base->doItButton->click();
    const std::string out = Trimmed(print.printed());
    EXPECT_EQ(out.rfind("--- begin ---\n size = ", 0), 0u) << out;
    EXPECT_NE(out.find(" record(s)\n--- end ---\n"), std::string::npos) << out;
}

TEST_F(QuellarFiles, SaveRecognRbsWritesTheModelPairInTheDataFolder)
{
    terminal_test::ScopedEnv home("VT_DATA_HOME", folder_.path());
    cube(panel_->sample, 1);
    cube(panel_->diamond, 1);
    photo_test::PrintCapture print;
    // This item asks for no name: the file goes straight to "recogn.rbs" in the data folder, which
    // is why the environment is set first.
    panel_->runRecordBase(1);
    EXPECT_EQ(Trimmed(print.printed()), "OK\n");
    FACE_SET first, second;
    std::vector<double> numbers;
    ASSERT_TRUE(ReadModelPairFile(folder_.file("recogn.rbs"), first, second, numbers));
    ASSERT_EQ(numbers.size(), 7u);
    // Two equal cubes match without a turn or a change of size, but the sign of the first number
    // is left open.
    EXPECT_NEAR(std::fabs(numbers[0]), 1, 1e-6);
    // What was read saves to the same bytes.
    ASSERT_TRUE(WriteModelPairFile(folder_.file("again.rbs"), first, second, numbers.data(), 7));
    auto bytes = [](const std::string& path) {
        // Opened as binary so that no line-end translation can hide a difference between the
        // files.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(bytes(folder_.file("again.rbs")), bytes(folder_.file("recogn.rbs")));
}

TEST_F(QuellarFiles, SaveContoursWritesTheSampleViewsAndTheContourSetOneFileEach)
{
    terminal_test::ScopedEnv home("VT_DATA_HOME", folder_.path());
    cube(panel_->sample, 1);
    {
        photo_test::PrintCapture print;
        panel_->runRecordBase(2);
        EXPECT_EQ(Trimmed(print.printed()), "begin\nend\n");
    }
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder_.file("out/new")))
        files += e.is_regular_file();
    EXPECT_EQ(files, 200);
    // Clears the sample's 200 files, so the files found afterwards can come from the contour set
    // alone.
    std::filesystem::remove_all(folder_.file("out"));

    // Three places are reserved, but the middle one is left unset; it gets no file, and so the
    // writer reports 2.
    STORED_PROJECTION_SET set(3, PLANE(DEVORU(0, 0, -1), 0));
    const DEVORU2 points[2] = {DEVORU2(0.5, 1), DEVORU2(-0.25, 2)};
    set.setEntry(0, M_PI / 4, 2, points);
    // Passes just the second point, so the file of this entry holds the single line for -0.25 and
    // 2. The name is the angle in degrees with three digits before the point: pi / 4 gives 045.000
    // and pi gives 180.000.
    set.setEntry(2, M_PI, 1, points + 1);
    EXPECT_EQ(WriteContourSetFiles(set), 2);
    EXPECT_TRUE(std::filesystem::exists(folder_.file("out/new/Contour045.000.txt")));
    std::ifstream in(folder_.file("out/new/Contour180.000.txt"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "-0.25000 2.00000\n");
}

// "Change contours" asks for contours, then for a sample, then rewrites
// the contours as the sample's silhouette.
TEST_F(QuellarFiles, ChangeContoursNeedsContoursAndASampleAndDrawsTheSamplesSilhouette)
{
    // The action stays chosen for all three clicks; what changes between them are the inputs.
    SelectChoiceByValue(*panel_->actions, 9);
    {
        photo_test::PrintCapture print;
        panel_->doItButton->click();
        EXPECT_EQ(Trimmed(print.printed()), "Need contours\n");
    }
    auto contour = std::make_unique<CONTOUR>();
    contour->status = 1;
    contour->halfSize = 256;  // a plane unit is a pixel
    contour->zoom = 1;
    // Nine points in one row, x from 100 to 108. The count is the test's probe: still 9 after the
    // refusal for want of a sample, and far more once the outline has replaced them.
    for (int i = 0; i < 9; ++i)
        contour->points.push_back({static_cast<int16_t>(100 + i), 100});
    panel_->contours->selectByUser(contour.get());
    {
        photo_test::PrintCapture print;
        panel_->doItButton->click();
        EXPECT_EQ(Trimmed(print.printed()), "Need sample\n");
        EXPECT_EQ(contour->points.size(), 9u);
    }
    cube(panel_->sample, 1);
    {
        photo_test::PrintCapture print;
        panel_->doItButton->click();
        EXPECT_EQ(print.printed().find("Need"), std::string::npos) << print.printed();
    }
    // The unit cube's outline, densified to steps of a pixel: about 4 x 256 points.
    EXPECT_GT(contour->points.size(), 900u);
    panel_->contours->clearHistory();
}

TEST_F(QuellarFiles, LoadRbsShowsTheStoredSettingsAndABadFileChangesNothing)
{
    // Each setting sits at a fixed place in the record, as a whole number or as a float depending
    // on the place; mixing up the two members would store different bits.
    POLISHED_SUMMARY record;
    record.valueCount = 42;
    record.values[0].i = 7;  // Emerald
    record.values[3].f = 0.25f;  // the deviation level
    record.values[23].i = 3;  // the contour side
    // Null stands for a record without contours, which is enough for loading the settings.
    ASSERT_TRUE(WriteRecordBase(folder_.file("stored.rbs"), nullptr, record));
    // The first eight characters are a proper heading, so the reader gets past that check and
    // fails on the two bytes that follow, too few for a record size. The unnamed stream is closed
    // at the end of the statement, before the file is read.
    std::ofstream(folder_.file("bad.rbs"), std::ios::binary) << "RBase1  xx";
    {
        photo_test::PrintCapture print;
        panel_->runRecordBase(3);
        FILE_BROWSER* b = onlyBrowser();
        ASSERT_NE(b, nullptr);
        EXPECT_STREQ(b->getTitle(), "Load RBS file");
        ChooseInFileBrowser(b, folder_.path(), "bad.rbs");
        b->okButton->click();
        EXPECT_EQ(Trimmed(print.printed()), "begin\nread error\nend\n");
    }
    // The values are still the defaults: a failed read must not leave part of the record on the
    // panel.
    EXPECT_EQ(chosenText(panel_->cutClass), "CR57");
    EXPECT_DOUBLE_EQ(panel_->deviatLevel->getValue(), 0.01);
    {
        photo_test::PrintCapture print;
        panel_->runRecordBase(3);
        FILE_BROWSER* b = onlyBrowser();
        ASSERT_NE(b, nullptr);
        ChooseInFileBrowser(b, folder_.path(), "stored.rbs");
        b->okButton->click();
        EXPECT_EQ(Trimmed(print.printed()), "begin\nOK\nend\n");
    }
    EXPECT_EQ(chosenText(panel_->cutClass), "Emerald");
    // Loading the cut class has to update the table class as well, just as a choice made by hand
    // does.
    EXPECT_EQ(panel_->tableClass(), 7);
    EXPECT_DOUBLE_EQ(panel_->deviatLevel->getValue(), 0.25);
    EXPECT_EQ(chosenText(panel_->contourSide), "merge");
}

TEST_F(QuellarFiles, ARecognitionRecordIsSavedAsChosen)
{
    FACE_SET sample, diamond;
    // The arguments are half sizes: the sides are 2, 4 and 6, which gives the volume of 48 checked
    // below.
    sample.makeBox(1, 2, 3);
    diamond.makeOctahedron(1);
    const double values[7] = {1, 0, 0, 0, 0.5, 0.25, 0};
    photo_test::PrintCapture print;
    FILE_BROWSER* b = SaveRecognitionRecordAs(sample, diamond, values, 7);
    ASSERT_NE(b, nullptr);
    ChooseInFileBrowser(b, folder_.path(), "pair.rbs");
    b->okButton->click();
    // There is no "begin" here, because the save was called directly and its closing "end" comes
    // from the prompt's OK.
    EXPECT_EQ(Trimmed(print.printed()), "OK\nend\n");
    FACE_SET first, second;
    std::vector<double> numbers;
    ASSERT_TRUE(ReadModelPairFile(folder_.file("pair.rbs"), first, second, numbers));
    EXPECT_EQ(numbers, std::vector<double>(values, values + 7));
    EXPECT_NEAR(first.volume(), 48, 1e-9);
}

TEST_F(Quellar, SadQuellarOpensThePanel)
{
    const int before = static_cast<int>(panels(QUELLAR_PANEL_TYPE).size());
    // Arrays and not literals, because the command takes pointers to changeable characters.
    char sad[] = "sad", word[] = "quellar";
    char* argv[] = {sad, word};
    SadCommand(2, argv);
    EXPECT_EQ(static_cast<int>(panels(QUELLAR_PANEL_TYPE).size()), before + 1);
}

TEST_F(Quellar, ThePyramidPanelReportsTheHolderDirection)
{
    ASSERT_EQ(OpenPyramidPanel(), 1);
    PYRAMID_PANEL* pyramid = last<PYRAMID_PANEL>();
    ASSERT_NE(pyramid, nullptr);
    EXPECT_EQ(pyramid->getWindow()->bounds(), (Gr_box{700, 200, 969, 435}));
    EXPECT_EQ(pyramid->runButton->box, (Gr_box{10, 206, 77, 227}));
    EXPECT_DOUBLE_EQ(pyramid->angles[0]->getValue(), 55.38);
    EXPECT_DOUBLE_EQ(pyramid->angles[7]->getValue(), 109.37);
    EXPECT_FALSE(pyramid->changeHolder->isChecked());
    {
        photo_test::PrintCapture print;
        pyramid->runButton->click();
        // Unlike the Quellar panel, this one checks its contours before it prints "begin".
        EXPECT_EQ(Trimmed(print.printed()), "Need contours\n");
    }
    {
        photo_test::PrintCapture print;
        const double up[3] = {0, 0, 1};
        PrintHolderDirection(up);
        EXPECT_EQ(Trimmed(print.printed()), "0 0\n0 0\nHolder norm 0.000000 0.000000 1.000000\n");
    }
    {
        // 12.9999 degrees: the rounded 60 minutes are carried.
        photo_test::PrintCapture print;
        // The divisor is the number of degrees in a radian. 0.9999 of a degree is 59.994 minutes,
        // which rounds to 60; without the carry the line would read "12 60" instead of "13 0".
        const double a = 12.9999 / 57.29577951308232;
        const double tilted[3] = {std::sin(a), 0, std::cos(a)};
        PrintHolderDirection(tilted);
        const std::string out = Trimmed(print.printed());
        EXPECT_NE(out.find("\n13 0\n"), std::string::npos) << out;
    }
    // A run whose build fails leaves the holder plane alone.
    PLANE before;
    // Read before the failing run and compared exactly afterwards, since an untouched plane must
    // keep the very same values.
    GetHolderPlane(&before);
    auto contour = std::make_unique<CONTOUR>();
    pyramid->contours->selectByUser(contour.get());
    {
        photo_test::PrintCapture print;
        pyramid->runButton->click();
        EXPECT_EQ(print.printed().rfind("begin", 0), 0u);
    }
    PLANE after;
    GetHolderPlane(&after);
    EXPECT_EQ(after.normal.z, before.normal.z);
    EXPECT_EQ(after.d, before.d);
    pyramid->contours->clearHistory();
}

// The figures linked to the figures root.
std::vector<OBJECT*> RootFigures()
{
    std::vector<OBJECT*> out;
    // Held while the chain of links is walked. The result is a copy, so callers can delete figures
    // while they go through it.
    LINK_LOCK lock;
    for (OBJECT_LINK* l = FiguresRoot.firstLink(); l; l = l->next())
        out.push_back(l->target());
    return out;
}

// Counts the holder events; its address also serves as the key under which the listener is added
// and removed.
int gHolderEvents = 0;
void CountHolderEvent(void*, void*) { ++gHolderEvents; }

TEST_F(Quellar, ThePyramidRunStoresTheHolderDirectionOnlyWhenAsked)
{
    using namespace pyramidviews;
    const std::vector<double> tilts{45, 45, 45, 45}, azimuths{290, 200, 110, 20};
    BODY pyramid;
    MakePyramid(pyramid, tilts, azimuths);
    PhotoSeries photos(pyramid, 400, 170);
    const std::vector<double> nominal = Nominal(tilts, azimuths);
    PLANE saved;
    GetHolderPlane(&saved);
    // Its normal leans by 0.01 in x, a hundred times the tolerance used below, so a plane that was
    // replaced can be told from one that was kept.
    const PLANE tilted(DEVORU(0.01, 0, -1).fix(1), -144.5 / 170);
    StoreHolderPlane(tilted);
    ASSERT_EQ(OpenPyramidPanel(), 1);
    PYRAMID_PANEL* panel = last<PYRAMID_PANEL>();
    ASSERT_NE(panel, nullptr);
    for (int i = 0; i < 8; ++i)
        panel->angles[i]->setValue(nominal[i]);
    for (auto& c : photos.owned)
        panel->contours->selectByUser(c.get());
    // Added after the tilted plane was stored, so that this first store isn't counted.
    AddEventListener(7953, &gHolderEvents, &CountHolderEvent);
    gHolderEvents = 0;
    const std::vector<OBJECT*> figuresBefore = RootFigures();
    {
        photo_test::PrintCapture print;
        panel->runButton->click();
        EXPECT_NE(print.printed().find("scale"), std::string::npos) << print.printed();
    }
    PLANE now;
    GetHolderPlane(&now);
    // With the box unticked the run still builds the pyramid, but it must neither change the plane
    // nor announce a change.
    EXPECT_EQ(now.normal.x, tilted.normal.x);
    EXPECT_EQ(gHolderEvents, 0);
    panel->changeHolder->click();
    ASSERT_TRUE(panel->changeHolder->isChecked());
    {
        photo_test::PrintCapture print;
        panel->runButton->click();
    }
    GetHolderPlane(&now);
    // The found axis is vertical: h = (0, 0, 1) replaces the normal.
    EXPECT_NEAR(now.normal.x, 0, 1e-4);
    EXPECT_NEAR(now.normal.z, 1, 1e-8);
    EXPECT_EQ(gHolderEvents, 1);
    // Removed before the saved plane is put back, since that store would otherwise reach the
    // counter too.
    RemoveEventListener(7953, &gHolderEvents);
    // Each run placed its pyramid; they go with the test.
    int placed = 0;
    for (OBJECT* f : RootFigures())
        if (std::find(figuresBefore.begin(), figuresBefore.end(), f) == figuresBefore.end()) {
            ++placed;
            delete f;
        }
    // One figure per run: the unticked box holds back the plane, not the pyramid.
    EXPECT_EQ(placed, 2);
    panel->contours->clearHistory();
    StoreHolderPlane(saved);
}

// The pyramid leaning 2 degrees on the holder (towards 30 degrees as the
// photos turn, which the contour-body model shows at 150): the stored
// holder normal leans as the model of the same contours does, not as its
// mirror, and is the one printed.
TEST_F(Quellar, ThePyramidRunStoresALeaningHolderAsTheContourBodyModelLeans)
{
    using namespace pyramidviews;
    const std::vector<double> tilts{45, 45, 45, 45}, azimuths{290, 200, 110, 20};
    const double lean = 2 * kPi / 180, toward = 30 * kPi / 180;
    // Turns v by lean about the horizontal axis across the azimuth.
    const auto turn = [&](const DEVORU& v) {
        // Splits v into a part along the azimuth and a part across it, turns the first against z
        // and puts them together again. The upright (0, 0, 1) becomes about (0.0302, 0.0174,
        // 0.9994), which is 2 degrees towards 30 degrees.
        const double c = std::cos(toward), s = std::sin(toward);
        const double a = v.x * c + v.y * s, b = v.y * c - v.x * s;
        const double along = a * std::cos(lean) + v.z * std::sin(lean);
        return DEVORU(along * c - b * s, along * s + b * c, v.z * std::cos(lean) - a * std::sin(lean));
    };
    BODY pyramid;
    MakeCubeBody(pyramid, 100);
    BODY spare;
    // The base is cut by the holder plane as it is, not turned, so the leaning pyramid still
    // stands flat.
    pyramid.cutByPlane(Holder(), spare, 0);
    for (size_t k = 0; k < tilts.size(); ++k) {
        const DEVORU n = SideNormal(tilts[k], azimuths[k]);
        // A side goes through the apex (0, 0, 1) when its offset is -n.z. A turn keeps the dot
        // product of normal and point, so the same offset fits the turned normal and the turned
        // apex.
        pyramid.cutByPlane(PLANE(turn(n), -n.z), spare, 1);  // through the turned apex
    }
    PhotoSeries photos(pyramid, 400, 170);
    const std::vector<double> nominal = Nominal(tilts, azimuths);
    PLANE saved;
    GetHolderPlane(&saved);
    StoreHolderPlane(PLANE(DEVORU(0, 0, -1), -144.5 / 170));  // the base's row
    ASSERT_EQ(OpenPyramidPanel(), 1);
    PYRAMID_PANEL* panel = last<PYRAMID_PANEL>();
    ASSERT_NE(panel, nullptr);
    for (int i = 0; i < 8; ++i)
        panel->angles[i]->setValue(nominal[i]);
    for (auto& c : photos.owned)
        panel->contours->selectByUser(c.get());
    panel->changeHolder->click();
    const std::vector<OBJECT*> figuresBefore = RootFigures();
    std::string printed;
    {
        photo_test::PrintCapture print;
        panel->runButton->click();
        printed = print.printed();
    }
    // The result is copied out first. Figures, history and holder plane are then restored before
    // the checks, so a failed assertion further down can't leave them changed for other tests.
    PLANE stored;
    GetHolderPlane(&stored);
    for (OBJECT* f : RootFigures())
        if (std::find(figuresBefore.begin(), figuresBefore.end(), f) == figuresBefore.end())
            delete f;
    panel->contours->clearHistory();
    StoreHolderPlane(saved);

    PtrArray some;
    // Every twentieth contour is enough for the comparison model and keeps it small.
    for (size_t k = 0; k < photos.owned.size(); k += 20)
        some.add(photos.owned[k].get());
    DEVORU apex;
    ASSERT_TRUE(ContourBodyTop(some, apex));
    const DEVORU h = stored.normal;
    const double degrees = 180 / kPi;
    const double built = std::atan2(apex.y, apex.x) * degrees, found = std::atan2(h.y, h.x) * degrees;
    // The base lies on the photo's row 400: 144 pixels below the centre.
    EXPECT_NEAR(std::atan(std::hypot(apex.x, apex.y) / (apex.z + 144 / 170.0)) * degrees, 2, 0.3);
    // The arc cosine gives the lean because the stored normal has unit length and points up; one
    // pointing down would give about 178 degrees.
    EXPECT_NEAR(std::acos(h.z) * degrees, 2, 0.1) << h.x << " " << h.y << " " << h.z;
    // The direction is much less certain than the lean: at 2 degrees the horizontal part is just
    // 0.035 long, so an error of 0.003 across it already turns it by 5 degrees. Both angles are
    // near 150, away from the jump at 180, so they can be compared directly.
    EXPECT_NEAR(found, built, 5);
    // The printed direction is the stored one.
    char line[160];
    std::snprintf(line, sizeof line, "Holder norm %f %f %f", h.x, h.y, h.z);
    EXPECT_NE(printed.find(line), std::string::npos) << printed;
}

// A record base of the layout record and the records given (type, flag,
// content bytes).
std::string RecordBaseBytes(std::initializer_list<std::array<uint32_t, 3>> records)
{
    // The heading is eight characters long, with two blanks at its end that belong to it.
    std::string out = "RBase1  ";
    auto u32 = [&](uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    u32(8);
    out += "RBLay2v1";
    for (const auto& r : records) {
        // The size counts the type, the flag and the content, but not itself. For {4, 1, 4} it is
        // 12, and the record takes 16 bytes in the file.
        u32(8 + r[2]);
        u32(r[0]);
        u32(r[1]);
        out.append(r[2], 'x');
    }
    return out;
}

TEST_F(Quellar, TheProjBaseListingsShowTheRecords)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "quellar_projbase_test";
    std::filesystem::create_directories(dir);
    auto file = [&](const char* name, const std::string& bytes) {
        const std::string path = (dir / name).string();
        // The unnamed stream is closed at the end of this statement, so the file is complete when
        // its path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    };
    auto listed = [](void (*list)(const char*), const std::string& path) {
        // A new capture for each call keeps the listings apart.
        photo_test::PrintCapture print;
        list(path.c_str());
        return Trimmed(print.printed());
    };
    const std::string layout = file("layout.rbs", RecordBaseBytes({}));
    // The listing of sizes counts the layout record, while the listing of types leaves it out;
    // hence 1 and 0 records for the same file.
    EXPECT_EQ(listed(&ListRecordBaseSizes, layout), "--- begin ---\n size = 8\n1 record(s)\n--- end ---\n");
    EXPECT_EQ(listed(&ListRecordBaseTypes, layout), "--- begin ---\n0 record(s)\n--- end ---\n");
    const std::string typed = file("typed.rbs", RecordBaseBytes({{4, 1, 4}, {2, 0, 0}}));
    // The size shown is that of the content: 12 - 8 = 4 for the first record and 0 for the second,
    // which has nothing after its flag. The first record's type prints no name.
    EXPECT_EQ(listed(&ListRecordBaseTypes, typed),
              "--- begin ---\nflag = 1 size = 4\ntype = Name flag = 0 size = 0\n2 record(s)\n--- end ---\n");
    // Both failures end the listing before its "begin" line, so the message stands alone.
    EXPECT_EQ(listed(&ListRecordBaseSizes, (dir / "missing.rbs").string()), "Open problem\n");
    EXPECT_EQ(listed(&ListRecordBaseSizes, file("other.rbs", "RBase2  ")), "Bad database\n");
    std::filesystem::remove_all(dir);

    ASSERT_EQ(OpenRecordBasePanel(), 1);
    RECORD_BASE_PANEL* base = last<RECORD_BASE_PANEL>();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->getWindow()->bounds(), (Gr_box{650, 180, 839, 411}));
    EXPECT_EQ(chosenText(base->actions), "Show records lvl3");
    photo_test::PrintCapture print;
    // Entry 5 has no listing behind it and answers with this one line.
    SelectChoiceByValue(*base->actions, 5);
    base->doItButton->click();
    EXPECT_EQ(Trimmed(print.printed()), "--- not work ---\n");
}

}  // namespace quellar_panel_test
