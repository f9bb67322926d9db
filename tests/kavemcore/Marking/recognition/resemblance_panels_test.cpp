// The resemblance test panel opened over an entry of an earlier project,
// the Rough Models Resemblance panel and its worker, and the import-type
// view, on the null screen.

#include "FigurePanelsSupport.h"
#include "PrintCapture.h"
#include "RichProject.h"
#include "TempFolder.h"

#include "C/Thread/Thread.h"
#include "Device/PanelPositions.h"
#include "Geometry/base/Face.h"
#include "Geometry/polyhedron/MeshConversions.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "Marking/recognition/ResemblancePanels.h"
#include "document/DeleteObjects.h"
#include "document/Figures.h"
#include "document/Project.h"
#include "glue_vc/Print.h"
#include "mainlib/Desktop.h"
#include "mainlib/FolderObjects.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/ProjectFilters.h"
#include "scan/RoughAlignment.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/DisplayControls.h"
#include "ui/toolkit/Edit.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/settings/SystemSettings.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/ValuesPanel.h"
#include "ui/toolkit/Widgets.h"
#include "ui/toolkit/ResemblanceDisplays.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace resemblance_panels_test {

// Checks two panels that measure how alike two roughs are: one opened over an entry of an earlier
// project, the other comparing two figures with a worker. compare starts the worker, which then
// waits for the main thread, and waitIdle pumps main-thread calls until the panel is free, so a
// test can look at the busy state in between. Boxes serve where volumes are to be worked out by
// hand, irregular roughs where the figures must be aligned. The fixture captures printed text and
// clears the workspace around a test.
POLYHEDRON_ENTRY* Box(const char* name, double x, double y, double z, const DEVORU& at = DEVORU(0, 0, 0))
{
    auto* figure = new POLYHEDRON_ENTRY(MakeBoxPolyhedron(x, y, z));
    figure->setName(name);
    figure->placed->placement.shift = at;
    return figure;
}

// An irregular rough: the hull of 40 directions on an ellipsoid.
POLYHEDRON_ENTRY* Rough(const char* name, const BASIS& at)
{
    FACE_SET faces;
    // A box looks the same after half a turn about an axis, while an irregular hull has a single
    // fit. The tests that expect the import to land on the source therefore use this shape.
    faces.makeEllipsoid(40, 1.0, 0.7, 0.5);
    auto* figure = new POLYHEDRON_ENTRY(FaceSetToPolyhedron(faces));
    figure->setName(name);
    figure->placed->placement = at;
    return figure;
}

// Looks at the displayed text, not at the number in value. An empty text means that the measure is
// not shown.
bool Empty(const NUMBER_DISPLAY* d) { return d->EDIT::getValue().empty(); }
int Colour(const NUMBER_DISPLAY* d) { return d->textBox->textColour; }

class ResemblancePanels : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        RegisterRunOnMainThreadHandler();
        rich_project::RegisterTypes();
        rich_project::ClearWorkspace();
        previousError_ = GetErrorPrintFunction();
        previousPrint_ = GetPrintFunction();
        SetErrorPrintFunction(&vt_test::CapturePrint);
        SetPrintFunction(&vt_test::CapturePrint);
        // The captured text is shared by the tests, so leftovers from an earlier one have to go
        // before anything is compared with it.
        vt_test::CapturedPrint().clear();
        InstallResemblancePanels();
    }
    void TearDown() override
    {
        SetErrorPrintFunction(previousError_);
        SetPrintFunction(previousPrint_);
        for (OBJECT* e : entries_)
            delete e;
        rich_project::ClearWorkspace();
        PanelTest::TearDown();
    }
    // A project file holding one figure; its entry read back.
    PROJECT_ENTRY* earlierEntry(double x, double y, double z)
    {
        path_ = folder_.file("earlier.mmd");
        // The shift keeps the import off the origin, where openTest puts the source unless told
        // otherwise.
        Box("Earlier rough", x, y, z, DEVORU(0.3, 0.1, 0));
        EXPECT_TRUE(SaveProject(path_.c_str(), 0, 0));
        // Clearing after the save leaves the figure only in the file, so the panel has to read it
        // from there.
        rich_project::ClearWorkspace();
        file_.setPath(path_.c_str());
        ProjectTypeFilter all;
        ReadProjectHeaderObjects(entries_, &file_, all);
        for (OBJECT* e : entries_)
            if (auto* entry = static_cast<PROJECT_ENTRY*>(e); std::string(e->getName()) == "Earlier rough")
                return entry;
        ADD_FAILURE() << "no entry";
        return nullptr;
    }
    // With a source, "Model2" is made at sourceAt after the project was
    // written.
    RESEMBLANCE_TEST_PANEL* openTest(double x, double y, double z, bool withSource = true,
                                     const DEVORU& sourceAt = DEVORU(0, 0, 0))
    {
        // The entry comes first because earlierEntry clears the workspace, which would also remove
        // a Model2 made before it.
        PROJECT_ENTRY* entry = earlierEntry(x, y, z);
        if (withSource)
            SetNamedObject("Model2", Box("New scan", 1, 1.2, 1.5, sourceAt));
        if (!entry || !OpenResemblanceTest(entry))
            return nullptr;
        // The panel just opened is the last one in the list.
        return static_cast<RESEMBLANCE_TEST_PANEL*>(panels().back());
    }
    static void waitIdle(ROUGH_RESEMBLANCE_PANEL* panel)
    {
        // Waits at most 60 seconds. The worker needs the main thread to go on, so this loop has to
        // pump its calls and can't simply sleep.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (panel->busy() && std::chrono::steady_clock::now() < end)
            RunMarshalledCall();
        // A failed ASSERT leaves only this helper, not the test. Callers therefore wrap the call
        // in ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_FALSE(panel->busy());
    }
    // Starts a comparison and returns while it is still running. Nothing is pumped here, so the
    // caller decides when the run may go on.
    ROUGH_RESEMBLANCE_PANEL* compare(FIGURE_ENTRY* source, FIGURE_ENTRY* import)
    {
        auto* panel = new ROUGH_RESEMBLANCE_PANEL(100, 100);
        RepaintDesktop();
        panel->source->selectByUser(source);
        panel->import->selectByUser(import);
        // The link ties the import to the panel's anchor, so the figure goes when the panel does.
        // A test that closes the panel must not use the import pointer afterwards.
        LinkObjects(panel->anchor.get(), import);
        // The panel gets the starting placement before the run, while the figure is still where
        // the test put it.
        panel->initialPlacement = import->placed->placement;
        panel->start();
        EXPECT_TRUE(panel->busy());
        EXPECT_NE(panel->protection & PANEL_UNSAVED_ASK, 0u) << "closing asks first";
        return panel;
    }

    // The screen pixels of the "Model mismatching" display (188, 116, 60 x 20).
    static std::vector<int> mismatchingPixels(const RESEMBLANCE_TEST_PANEL* panel)
    {
        const Gr_box w = panel->getWindow()->bounds();
        // One counter for each palette index. The display has 60 x 20 pixels, so the counters add
        // up to 1200.
        std::vector<int> count(256, 0);
        // The ranges are relative to the panel: columns 188 to 247 and rows 116 to 135. The
        // window's corner is added for each pixel.
        for (int y = 116; y < 136; ++y)
            for (int x = 188; x < 248; ++x)
                ++count[Pixel(w.left + x, w.top + y)];
        return count;
    }

    vt_test::TempFolder folder_;
    std::string path_;
    Directory file_;
    std::vector<OBJECT*> entries_;
    PRINT_FUNCTION previousError_ = nullptr;
    PRINT_FUNCTION previousPrint_ = nullptr;
};

TEST_F(ResemblancePanels, TheImportTypesViewListsOnlyTheImportOptions)
{
    PROPERTY_SET set;
    // The test holds a reference to the set on its stack. The last check of this test relies on
    // the count being back at this one.
    set.addRef();
    for (int id : {16, 17, 18, 19, 20, 21})
        set.addBool(id, "option", true);
    auto* view = new IMPORT_TYPES_VIEW(&set);
    int ids[8] = {};
    // The count works both ways: it goes in as the room in the array and comes out as the number
    // written. With room for 8, five ids come back; with room for 2, only two.
    int count = 8;
    view->listIds(ids, &count);
    // Six ids go in. The view leaves out 21 and gives the others in its own order, not by number.
    EXPECT_EQ(std::vector<int>(ids, ids + count), (std::vector<int>{18, 20, 16, 19, 17}));
    count = 2;
    view->listIds(ids, &count);
    EXPECT_EQ(count, 2);
    // Gives up the view made here, so that only the one opened by the panel is left to account
    // for.
    view->release();

    const size_t before = panels().size();
    OpenImportTypesPanel(&set);
    ASSERT_EQ(panels().size(), before + 1);
    auto* values = dynamic_cast<VALUES_PANEL*>(panels().back());
    ASSERT_NE(values, nullptr);
    EXPECT_STREQ(values->getTitle(), "List of import types");
    PANEL::destroy(values);
    EXPECT_EQ(set.references(), 1) << "the view went with the panel";
}

TEST_F(ResemblancePanels, TheTestPanelOpensOverTheEntrysFigure)
{
    RESEMBLANCE_TEST_PANEL* panel = openTest(1, 1.2, 1.5);
    ASSERT_NE(panel, nullptr);
    OBJECT* model2 = FindNamedObject("Model2");
    ASSERT_NE(model2, nullptr);
    EXPECT_STREQ(panel->getTitle(), "Recognition: Earlier rough");
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, 0);
    const Gr_box box = panel->getWindow()->bounds();
    EXPECT_EQ(box.left, x - 128);
    EXPECT_EQ(box.top, y - 8);
    EXPECT_EQ(box.right - box.left + 1, 256);
    EXPECT_EQ(box.bottom - box.top + 1, 228);
    // The panel takes its source from the name Model2, so it must be that very object.
    EXPECT_EQ(panel->sourceFigure(), model2);
    ASSERT_NE(panel->importFigure(), nullptr);
    EXPECT_STREQ(panel->importFigure()->getName(), "Earlier rough");
    EXPECT_EQ(panel->projectPath, path_);
    // Identical shapes, shifted: the measures are shown at once.
    EXPECT_FALSE(Empty(panel->mass));
}

TEST_F(ResemblancePanels, RunWithoutStagesMovesNothingAndRefreshesTheMeasures)
{
    RESEMBLANCE_TEST_PANEL* panel = openTest(1, 1.2, 1.5);
    ASSERT_NE(panel, nullptr);
    // With the pressed bit cleared in both stage boxes, the run has no alignment to do and only
    // the measuring is left.
    panel->preparatory->flags &= ~WIDGET_PRESSED;
    panel->mainStage->flags &= ~WIDGET_PRESSED;
    const DEVORU before = panel->importFigure()->placed->placement.shift;
    // The display was filled when the panel opened. Emptying it first makes a filled one proof
    // that the run refreshed it.
    panel->model->setText("");
    EXPECT_EQ(panel->run(), ALIGN_OK);
    EXPECT_LT(abs(panel->importFigure()->placed->placement.shift - before), 1e-12);
    EXPECT_FALSE(Empty(panel->model));
    EXPECT_EQ(vt_test::CapturedPrint(), "");
}

TEST_F(ResemblancePanels, AFailedRunSaysWhyOnlyForItsOwnCodes)
{
    struct Case {
        bool withSource;
        double importHeight;  // 0: a flat import without volume
        int code;
        const char* line;
    };
    // Without a source the run ends with its own code and prints a hint. The import of height 0
    // has no volume; its code is returned too, but nothing is printed.
    const Case cases[] = {
        {false, 1.5, ALIGN_NO_FIGURE, "Input data error. Start previous Recognition algorithm.\n"},
        {true, 0.0, ALIGN_NO_VOLUME_B, ""},
    };
    for (const Case& c : cases) {
        // The previous round has to be cleared away first. If entries_ kept its freed members, the
        // search in earlierEntry would run over them.
        rich_project::ClearWorkspace();
        for (OBJECT* e : entries_)
            delete e;
        entries_.clear();
        RESEMBLANCE_TEST_PANEL* panel = openTest(1, 1.2, c.importHeight, c.withSource);
        ASSERT_NE(panel, nullptr);
        // Opening the panel may print as well, so the capture is emptied to leave only the text of
        // the run.
        vt_test::CapturedPrint().clear();
        EXPECT_EQ(panel->run(), c.code);
        EXPECT_EQ(vt_test::CapturedPrint(), c.line);
        PANEL::destroy(panel);
    }
}

TEST_F(ResemblancePanels, OkAfterTheImportWentImportsWithTheIdentity)
{
    RESEMBLANCE_TEST_PANEL* panel = openTest(1, 1.2, 1.5);
    ASSERT_NE(panel, nullptr);
    // The marking panel must be there beforehand, as it is where the import record and the
    // estimation are read from.
    MarkingOutPanel* marking = rich_project::Panel("Current stone");
    const double estimate[3] = {0.01, 0.02, 0.03};
    SetMarkingPreliminaryEstimation(true, estimate);
    double value = 0;
    int32_t a = 0, b = 0, c = 0;
    // Shows that an estimation is present, so that the false at the end can only mean it was
    // cleared. The third estimate, 0.03, comes back as 30000, that is in millionths.
    ASSERT_TRUE(marking->getRecognitionResult(&value, &a, &b, &c));
    EXPECT_EQ(c, 30000);
    // Read now because accept closes the panel and its displays go with it.
    const double shown[3] = {panel->model->value, panel->convex->value, panel->mass->value};
    // Takes the figure away behind the panel's back, so that accept has no imported model to take
    // a placement from.
    delete panel->importFigure();
    vt_test::CapturedPrint().clear();
    OBJECT_REF alive(panel);
    panel->accept();
    EXPECT_NE(vt_test::CapturedPrint().find("Recognition import. Could not found imported model.\n"), std::string::npos)
        << vt_test::CapturedPrint();
    EXPECT_EQ(alive.get(), nullptr) << "the panel closed";
    std::string source, file, import;
    double v[3] = {};
    // The record is made even without the figure. Source, file and measures are filled in, and
    // only the import's name stays empty.
    ASSERT_TRUE(marking->getRecognitionImport(&source, &file, &import, &v[0], &v[1], &v[2]));
    EXPECT_EQ(source, "New scan");
    EXPECT_EQ(file, path_);
    EXPECT_EQ(import, "");
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(v[i], shown[i]);
    EXPECT_FALSE(marking->getRecognitionResult(&value, &a, &b, &c)) << "the estimation was cleared";
}

TEST_F(ResemblancePanels, TheMismatchingDisplayIsColouredByTheFit)
{
    struct Case {
        DEVORU sourceAt;
        int shown, absent;
    };
    // In the first row the source stands exactly where the import was saved, so the two coincide.
    // In the second it is 30 away, about twenty times the boxes' largest size.
    const Case cases[] = {
        {DEVORU(0.3, 0.1, 0), DEVIATION_GOOD_COLOUR, DEVIATION_POOR_COLOUR},
        {DEVORU(30, 0, 0), DEVIATION_POOR_COLOUR, DEVIATION_GOOD_COLOUR},
    };
    for (const Case& c : cases) {
        rich_project::ClearWorkspace();
        for (OBJECT* e : entries_)
            delete e;
        entries_.clear();
        RESEMBLANCE_TEST_PANEL* panel = openTest(1, 1.2, 1.5, true, c.sourceAt);
        ASSERT_NE(panel, nullptr);
        // The pixels are read from the screen, so the panel has to be shown before they are
        // counted.
        panel->show(1);
        const std::vector<int> pixels = mismatchingPixels(panel);
        EXPECT_GT(pixels[c.shown], 0) << c.shown;
        // The other colour must be missing altogether, so a display painted in both would fail.
        EXPECT_EQ(pixels[c.absent], 0) << c.absent;
        PANEL::destroy(panel);
    }
}

TEST_F(ResemblancePanels, WithoutModel3TheMenuWarns)
{
    WORKSPACE_ACTION action = FindWorkspaceAction("Rough Models Resemblance...");
    ASSERT_NE(action, nullptr);
    // Without Model3 the action opens a message instead of the comparison, and its first line is
    // checked.
    action();
    const std::vector<std::string> lines = MessageLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "Current project does not contain model for identification (Complex).");
}

TEST_F(ResemblancePanels, TheDesktopsProjectMenuReachesTheRoughPanel)
{
    // The same warning has to appear when the command comes from the desktop's menu.
    ChooseFromOpenMenu("Rough Models Resemblance...", 600, 500, "Project");
    const std::vector<std::string> lines = MessageLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "Current project does not contain model for identification (Complex).");
}

TEST_F(ResemblancePanels, AProjectWithoutItsModelIsRefused)
{
    earlierEntry(1, 1, 1);
    // Model3 is set only in the current project, after the file was written. The message must
    // therefore speak of the selected project, not of the current one as in the tests above.
    SetNamedObject("Model3", Box("New scan", 1, 1, 1));
    EXPECT_EQ(OpenRoughResemblanceFor(path_.c_str()), nullptr);
    const std::vector<std::string> lines = MessageLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "Selected project does not contain model for identification (Complex).");
}

TEST_F(ResemblancePanels, MassesTenPercentApartAreDifferentWithoutAlignment)
{
    FIGURE_ENTRY* source = Box("Source", 1, 1.2, 1.5);
    // Only the height differs, so the volumes are as 1.7 to 1.5: the import is about 13 percent
    // larger, which is past the ten percent limit.
    FIGURE_ENTRY* import = Box("Import", 1, 1.2, 1.7, DEVORU(0.2, 0, 0));
    const BASIS at = import->placed->placement;
    ROUGH_RESEMBLANCE_PANEL* panel = compare(source, import);
    // The worker waits for the main thread: the bar is on screen, the
    // verdict is not.
    int l = 0, t = 0, r = 0, b = 0;
    // getBox tells whether a control is on the screen. The bar and the verdict share one place, so
    // just one of them may be there at a time.
    EXPECT_TRUE(panel->progress->getBox(&l, &t, &r, &b));
    EXPECT_FALSE(panel->verdict->textBox->getBox(&l, &t, &r, &b));
    const Gr_box w = panel->getWindow()->bounds();
    auto barPixels = [&] {
        std::vector<int> count(256, 0);
        // Counts the colours in the shared place, 240 x 16 pixels from column 8 and row 178.
        for (int y = 178; y < 194; ++y)
            for (int x = 8; x < 248; ++x)
                ++count[Pixel(w.left + x, w.top + y)];
        return count;
    };
    // This must be taken before waitIdle, while the worker is held up and the bar is still
    // showing.
    const std::vector<int> running = barPixels();
    EXPECT_GT(running[panel->progress->background], 0);
    ASSERT_NO_FATAL_FAILURE(waitIdle(panel));
    EXPECT_FALSE(panel->progress->getBox(&l, &t, &r, &b));
    EXPECT_TRUE(panel->verdict->textBox->getBox(&l, &t, &r, &b));
    EXPECT_NE(barPixels(), running) << "the verdict field replaced the bar";
    EXPECT_FALSE(panel->similar);
    EXPECT_EQ(panel->verdict->getValue(), "The models are different");
    EXPECT_FALSE(Empty(panel->mass));
    // The masses already decide the matter, so the later measures are not worked out and their
    // displays stay empty.
    for (NUMBER_DISPLAY* d : {panel->model, panel->convex, panel->preliminaryDisplays[0]})
        EXPECT_TRUE(Empty(d));
    EXPECT_FALSE(panel->okButton->isEnabled());
    EXPECT_TRUE(panel->cancelButton->isEnabled());
    EXPECT_EQ(panel->protection & PANEL_UNSAVED_ASK, 0u);
    // The import must be where it started, as the run ended before the alignment.
    EXPECT_LT(abs(import->placed->placement.shift - at.shift), 1e-12) << "nothing was aligned";
}

TEST_F(ResemblancePanels, APreliminaryRefusalShowsItsThreeValues)
{
    // Equal masses, other proportions.
    FIGURE_ENTRY* source = Box("Source", 1, 1, 4);
    // The volumes match, since 2 x 2 x 1 and 1 x 1 x 4 both give 4. The mass check lets the pair
    // through, and the refusal has to come from the preliminary values.
    FIGURE_ENTRY* import = Box("Import", 2, 2, 1);
    ROUGH_RESEMBLANCE_PANEL* panel = compare(source, import);
    ASSERT_NO_FATAL_FAILURE(waitIdle(panel));
    EXPECT_FALSE(panel->similar);
    ASSERT_TRUE(panel->preliminaryPresent);
    // One value in the poor colour is enough. The other two may be good, but all three must be
    // shown.
    bool poor = false;
    for (NUMBER_DISPLAY* d : panel->preliminaryDisplays) {
        EXPECT_FALSE(Empty(d));
        poor = poor || Colour(d) == DEVIATION_POOR_COLOUR;
    }
    EXPECT_TRUE(poor);
    EXPECT_EQ(panel->verdict->getValue(), "The models are different");
}

TEST_F(ResemblancePanels, ASimilarPairEnablesOkAndAMissingMeasurePassesTwo)
{
    // Made before the comparison so that accept has a place to record the import.
    MarkingOutPanel* marking = rich_project::Panel("Current stone");
    FIGURE_ENTRY* source = Rough("Source", BASIS());
    FIGURE_ENTRY* import = Rough("Import", BASIS(SPIN(DEVORU(1, 2, 3), 0.5), DEVORU(0.3, -0.2, 0.15), 1.0, 7));
    ROUGH_RESEMBLANCE_PANEL* panel = compare(source, import);
    ASSERT_NO_FATAL_FAILURE(waitIdle(panel));
    EXPECT_TRUE(panel->similar);
    EXPECT_EQ(panel->verdict->getValue(), "The models are similar");
    EXPECT_TRUE(panel->okButton->isEnabled());
    EXPECT_EQ(Colour(panel->model), DEVIATION_GOOD_COLOUR);
    // The source stands at the origin, so an import laid on it has a shift of almost zero.
    EXPECT_LT(abs(import->placed->placement.shift), 1e-6) << "laid on the source";
    EXPECT_EQ(panel->progress->length, 240) << "the bar ends full";
    // Marks the convex measure as missing although it was worked out, to see what accept passes on
    // in its place.
    panel->measures.valid &= ~RESEMBLANCE_CONVEX_VALID;
    // This file is not written by the test; the path only gives accept something to refer to.
    panel->projectPath = folder_.file("none.mmd");
    panel->accept();
    std::string s, f, i;
    double v[3] = {};
    ASSERT_TRUE(marking->getRecognitionImport(&s, &f, &i, &v[0], &v[1], &v[2]));
    EXPECT_EQ(s, "Source");
    EXPECT_EQ(i, "Import");
    // The middle value is the convex measure, and 2 goes out for a missing one. The first value is
    // still measured, so it must not be 2.
    EXPECT_DOUBLE_EQ(v[1], 2.0);
    EXPECT_NE(v[0], 2.0);
}

TEST_F(ResemblancePanels, ClosingTheBusyPanelDropsTheResults)
{
    FIGURE_ENTRY* source = Rough("Source", BASIS());
    FIGURE_ENTRY* import = Rough("Import", BASIS(SPIN(DEVORU(1, 2, 3), 0.5), DEVORU(0.3, -0.2, 0.15), 1.0, 7));
    ROUGH_RESEMBLANCE_PANEL* panel = compare(source, import);
    // Watches the import without keeping it alive, as the plain pointer can't be used once the
    // figure is gone.
    OBJECT_REF importRef(import);
    // close asks while the panel is busy, whereas the destroy used in other tests removes a panel
    // without a question.
    PANEL::close(panel);
    CONFIRM_PANEL* confirm = nullptr;
    for (OBJECT* o : panels())
        if (auto* c = dynamic_cast<CONFIRM_PANEL*>(o))
            confirm = c;
    ASSERT_NE(confirm, nullptr) << "a busy panel asks first";
    confirm->confirm();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Waits for two things that may end in either order: the import being deleted and the worker
    // finishing. The worker needs its calls pumped to get there.
    while ((importRef.get() || ResemblanceRunsGoing() > 0) && std::chrono::steady_clock::now() < end)
        RunMarshalledCall();
    EXPECT_EQ(importRef.get(), nullptr) << "the figures left by the panel went";
    EXPECT_EQ(ResemblanceRunsGoing(), 0) << "the worker ended, its results dropped";
}

// The worker compares copies of the figures taken at the start: deleting
// either figure mid-run leaves it nothing freed to read, the run ends with
// its verdict, and only an import that is still there is laid on the source.
TEST_F(ResemblancePanels, DeletingAFigureMidRunEndsTheRunCleanly)
{
    for (bool deleteSource : {true, false}) {
        SCOPED_TRACE(deleteSource ? "Model3 deleted" : "the import deleted");
        FIGURE_ENTRY* source = Rough("Source", BASIS());
        // The name is given before the run starts, so in the first round the figure deleted is the
        // named Model3.
        SetNamedObject("Model3", source);
        FIGURE_ENTRY* import = Rough("Import", BASIS(SPIN(DEVORU(1, 2, 3), 0.5), DEVORU(0.3, -0.2, 0.15), 1.0, 7));
        ROUGH_RESEMBLANCE_PANEL* panel = compare(source, import);
        // Watches the figure that is not deleted, to show that removing one does not take the
        // other along.
        OBJECT_REF kept(deleteSource ? import : source);
        // DeleteObject works on the objects linked to a set, so the doomed figure is linked to a
        // temporary one.
        OBJECT set;
        LinkObjects(&set, deleteSource ? source : import);
        DeleteObject(&set);  // the worker waits on the main thread meanwhile
        ASSERT_NO_FATAL_FAILURE(waitIdle(panel));
        // Both rounds give the same verdict, because the worker has its own copies and does not
        // need the deleted figure.
        EXPECT_TRUE(panel->similar);
        EXPECT_EQ(panel->verdict->getValue(), "The models are similar");
        ASSERT_NE(kept.get(), nullptr);
        // Only in this round does the import still exist. In the other one the pointer must not be
        // followed.
        if (deleteSource) {
            EXPECT_LT(abs(import->placed->placement.shift), 1e-6) << "the import was laid on the source";
        }
        PANEL::destroy(panel);
        // Clears the remaining figures so that the second round starts without the first one's
        // Model3.
        rich_project::ClearWorkspace();
    }
}

TEST_F(ResemblancePanels, TheButtonsActFromTheMainLoop)
{
    RESEMBLANCE_TEST_PANEL* test = openTest(1, 1.2, 1.5);
    ASSERT_NE(test, nullptr);
    OBJECT_REF testRef(test);
    test->okButton->click();
    // The click only queues the action, so the panel must survive it. The panel closes during the
    // next turn of the main loop.
    EXPECT_EQ(testRef.get(), test) << "OK runs later";
    host_.runOnce();
    EXPECT_EQ(testRef.get(), nullptr) << "the import ran and the panel closed";

    FIGURE_ENTRY* source = Box("Source", 1, 1.2, 1.5);
    // The heights differ as in the mass test, so the run ends with a refusal and OK stays
    // disabled. Cancel is then the button left for closing the panel.
    FIGURE_ENTRY* import = Box("Import", 1, 1.2, 1.7);
    ROUGH_RESEMBLANCE_PANEL* rough = compare(source, import);
    ASSERT_NO_FATAL_FAILURE(waitIdle(rough));
    OBJECT_REF roughRef(rough);
    rough->cancelButton->click();
    host_.runOnce();
    EXPECT_EQ(roughRef.get(), nullptr);
}

}  // namespace resemblance_panels_test
