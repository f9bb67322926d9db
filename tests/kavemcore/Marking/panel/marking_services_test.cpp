// The marking-panel services: their null answers without a panel, what
// they forward to the panel, and the remote whose requests from a worker
// run on the main thread.

#include "FigurePanelsSupport.h"
#include "PrintCapture.h"
#include "Marking/solution/Marking.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "Marking/panel/MarkingPanelServices.h"
#include "Marking/panel/MarkingRoughReport.h"
#include "Marking/panel/SolutionCache.h"
#include "Device/MarkingPanelView.h"
#include "document/PropertySet.h"
#include "Marking/process/PreviousObjectsDialog.h"
#include "Marking/process/ProcessRun.h"
#include "Marking/panel/ProcessPage.h"
#include "Marking/process/BrightnessSampler.h"
#include "Marking/tuning/PhotoTaker.h"
#include "Photo/ZoomSystem.h"
#include "document/Figures.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "scan/HolderContours.h"
#include "document/Bag.h"
#include "document/DeleteObjects.h"
#include "glue_vc/Print.h"
#include "mainlib/HashTable.h"
#include "mainlib/MainThreadCalls.h"
#include "glue_vc/PtrArray.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/settings/SystemSettings.h"
#include "Photo/PHOTO/PhotoFiles.h"
#include "Photo/PhotoImage.h"
#include "TempFolder.h"
#include "document/Contour.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace marking_services_test {

class Owner : public RUN_OBSERVER {
public:
    void runCode(int code, int) override { codes.push_back(code); }
    void runMessage(const char*, void*) override {}
    std::vector<int> codes;
};

class Collect : public MARKING_OBJECT_VISITOR {
public:
    void visit(OBJECT* object) override { seen.push_back(object); }
    std::vector<OBJECT*> seen;
};

class NamedThing : public OBJECT {
public:
    explicit NamedThing(const char* name) : name_(name) {}
    const char* getName() const override { return name_.c_str(); }

private:
    std::string name_;
};

// Fixture for tests that open a panel themselves. SetUp only registers the main-thread handler and
// the panel type, so a test begins with no panel and can check the empty answers before calling
// open().
class MarkingServices : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        // fromWorker() needs this handler, since the worker's requests reach the test thread as
        // marshalled calls.
        RegisterRunOnMainThreadHandler();
        RegisterMarkingPanelType();
    }
    void open()
    {
        panel = CreateMarkingPanel();
        // The services find the panel through PanelList, so creating it is not enough; it has to
        // be linked there.
        LinkObjects(&PanelList, panel);
    }
    void close()
    {
        PANEL::destroy(panel);
        panel = nullptr;
    }
    // The call from a worker, the main thread serving it meanwhile.
    static void fromWorker(MARKING_PANEL_REMOTE* remote, int kind, OBJECT* object)
    {
        // Written by the worker and read by the test thread, hence atomic.
        std::atomic<bool> done{false};
        std::thread worker([&] {
            remote->request(kind, object);
            done = true;
        });
        // The test thread must go on serving calls until the request has returned. Joining at once
        // would leave a request that waits for the main thread with nobody to run it, and both
        // threads would hang.
        while (!done)
            RunMarshalledCall();
        // A std::thread that is destroyed while still joinable ends the program, so the join is
        // needed even though the work is done.
        worker.join();
    }

    MarkingOutPanel* panel = nullptr;
};

TEST_F(MarkingServices, WithoutAPanelEveryEntryAnswersNothing)
{
    ASSERT_EQ(GetMarkingPanel(), nullptr);
    vt_test::CapturedPrint().clear();
    // The capture is in place only around the one call, so the text compared below is that call's
    // message alone.
    SetErrorPrintFunction(&vt_test::CapturePrint);
    HashTable context;
    context.useStringKeys();
    OBJECT holder;
    EXPECT_EQ(FillRunContextFromMarkingPanel(&context, &holder), 0);
    SetErrorPrintFunction(nullptr);
    EXPECT_EQ(vt_test::CapturedPrint(), "Cannot find initialization data (Marking panel).\n");
    Owner owner;
    EXPECT_EQ(StartMarkingPanelRun(&owner), 0);
    EXPECT_EQ(StopMarkingPanelRun(), 0);
    EXPECT_EQ(MakeMarkingPanelRemote(&owner), nullptr);
    EXPECT_EQ(GetMarkingPanelEnvironment(), nullptr);
    EXPECT_EQ(GetMarkingPanelModel(), nullptr);
    EXPECT_EQ(GetMarkingPanelBackground(), nullptr);
    std::vector<OBJECT*> contours;
    CollectMarkingPanelContours(contours);
    EXPECT_TRUE(contours.empty());
    MARKING marking;
    // Zero is also the answer for code 256 when a panel takes the marking, so this value alone
    // does not show whether anything was added.
    EXPECT_EQ(OnMarkingPanelResult(256, nullptr, &marking), 0);
    Collect visitor;
    for (int kind = 0; kind <= 9; ++kind)
        ForEachProgramRowMethod(&visitor, kind);
    EXPECT_TRUE(visitor.seen.empty());
    UpdateMarkingPanelEnvironmentCache(true);
    EXPECT_EQ(BuildMarkingPanelContour(1, nullptr), nullptr);
    CONTOUR target;
    EXPECT_EQ(BuildMarkingPanelContourFrom(&target), nullptr);
    EXPECT_EQ(MakeMarkingPanelContourRequest(0, 0), nullptr);
    EXPECT_FALSE(RunVoDedirForMarkingPanel());
    EXPECT_EQ(GetMarkingPanelPhotoTransform(), nullptr);
    // None of the calls above reported a code to the observer, including the refused start and the
    // refused remote.
    EXPECT_TRUE(owner.codes.empty());
}

TEST_F(MarkingServices, TheSolutionCacheIsMadeOnceAndGoesWithThePanel)
{
    const MARKING_PANEL_HOOKS saved = MarkingPanelHooks();
    // The whole hook table is copied and one entry changed, so the other hooks keep working while
    // the table is replaced.
    MARKING_PANEL_HOOKS hooks = saved;
    hooks.solutionCache = &MarkingPanelSolutionData;  // as the panel's start-up installs it
    SetMarkingPanelHooks(hooks);
    EXPECT_EQ(MarkingPanelSolutionCache(0), nullptr) << "no marking panel";
    open();
    OBJECT* cache = MarkingPanelSolutionCache(0);
    ASSERT_NE(cache, nullptr);
    EXPECT_NE(dynamic_cast<MARKING_SOLUTION_CACHE*>(cache), nullptr);
    // A second call gives the same object, so the cache is made on first use and then found again.
    EXPECT_EQ(MarkingPanelSolutionCache(0), cache);
    // Held by its link to the panel alone (it goes with its last link), and
    // not stored with the project.
    EXPECT_NE(FindLinkTo(cache, panel), nullptr);
    // The link to the panel is the first and has no next one, so it is the only link. Together
    // with the flag below, this makes the cache go when the panel drops it.
    EXPECT_EQ(cache->firstLink()->next(), nullptr);
    EXPECT_TRUE(cache->flags & OBJECT_DELETE_UNLINKED);
    close();
    SetMarkingPanelHooks(saved);
}

TEST_F(MarkingServices, ModelFallsBackToModel3ThenSimpleAndRunContextIsFilled)
{
    open();
    NamedThing simple("simple"), model3("model3"), model("model");
    // The fields are filled from the weakest to the strongest: "modelObject" wins over
    // "model3Object", which wins over "simpleObject". The model request ranks them differently and
    // puts "model3Object" first, so the two orders must not be merged.
    panel->setFieldObject("simpleObject", &simple);
    EXPECT_EQ(GetMarkingPanelModel(), &simple);
    panel->setFieldObject("model3Object", &model3);
    EXPECT_EQ(GetMarkingPanelModel(), &model3) << "\"modelObject\" empty";
    panel->setFieldObject("modelObject", &model);
    EXPECT_EQ(GetMarkingPanelModel(), &model);
    HashTable context;
    // The context is switched to string keys before it is filled, as in the test without a panel.
    context.useStringKeys();
    OBJECT holder;
    EXPECT_EQ(FillRunContextFromMarkingPanel(&context, &holder), 1);
    EXPECT_GT(context.getCount(), 0);
    DeleteObject(&holder);  // the run's objects
    close();
}

TEST_F(MarkingServices, ChoosingAFragmentOrRoughModelBringsItsMassIntoTheCrystalPrice)
{
    open();
    // The body is made once, outside the loop, and outlives the three figures placed from it.
    std::unique_ptr<POLYHEDRON> body(new POLYHEDRON(4, 6, 4));
    for (const char* field : {"simpleObject", "modelObject", "model3Object"}) {
        SCOPED_TRACE(field);
        POLYHEDRON_ENTRY figure;
        figure.placed = new PLACED_POLYHEDRON(body.get(), BASIS());
        figure.placed->mass = 2.5;
        // The stored price starts with index 3, mass 1.0 and price 50.0, while the placed figure
        // has mass 2.5. The two masses differ so that the check can tell whether choosing the
        // figure replaced the stored one.
        SetCrystalPrice(&figure, 3, 1.0, 50.0);
        ChooseFieldObject(panel, field, &figure);
        int32_t index = 0;
        double mass = 0, price = 0;
        ASSERT_TRUE(GetCrystalPrice(&figure, &index, &mass, &price));
        // Choosing the figure as the simple object leaves the mass at 1.0. As the model or the
        // third model it becomes 2.5, the mass of the placed figure.
        EXPECT_EQ(mass, std::string(field) == "simpleObject" ? 1.0 : 2.5);
        // The rough model's price is the Crystal page's to set.
        if (std::string(field) != "model3Object") {
            EXPECT_EQ(index, 3);
            EXPECT_EQ(price, 50.0);
        }
        // The figure ends with this pass of the loop, so the field has to let go of it first.
        ChooseFieldObject(panel, field, nullptr);
    }
    close();
}

TEST_F(MarkingServices, StartDuringARunAnswersZeroAndKeepsTheObserver)
{
    open();
    Owner first, second;
    SetRunObserver(panel, &first);
    // No run is started here. The flag alone makes the panel count as busy, and it is lowered
    // again before the panel is closed.
    PanelRun(panel)->checksPending = true;  // the run's checks wait
    EXPECT_EQ(StartMarkingPanelRun(&second), 0);
    // The refused start must not have put its own observer in place of the first one.
    EXPECT_EQ(PanelRun(panel)->observer, &first);
    PanelRun(panel)->checksPending = false;
    close();
}

TEST_F(MarkingServices, ProgramRowVisitsTheSelectorsHistoryAndKindNineNothing)
{
    open();
    NamedThing a("a"), b("b");
    OBJECT_COMBO* row = panel->programSelector(3);
    ASSERT_NE(row, nullptr);
    // Choosing as a user does puts each object into the selector's history, which is the list the
    // visit goes through.
    row->selectByUser(&a);
    row->selectByUser(&b);
    Collect visitor;
    ForEachProgramRowMethod(&visitor, 3);
    EXPECT_EQ(visitor.seen, row->history());
    // Without this count, two empty lists would also compare equal.
    EXPECT_EQ(visitor.seen.size(), 2u);
    Collect none;
    // Kinds 9 and -1 lie on either side of the rows that have a selector, and they visit nothing
    // rather than fail.
    ForEachProgramRowMethod(&none, 9);
    ForEachProgramRowMethod(&none, -1);
    EXPECT_TRUE(none.seen.empty());
    close();
}

TEST_F(MarkingServices, ResultsAddAMarkingUnselectedAndABagsMembersToTheEnvironment)
{
    open();
    auto* marking = new MARKING;
    EXPECT_EQ(OnMarkingPanelResult(256, nullptr, marking), 0);
    // This is the real check for code 256, because the answer is 0 with or without a panel. The
    // panel holds the very object passed in, not a copy.
    ASSERT_TRUE(panel->holds(marking));
    std::vector<MARKING*> selected;
    panel->collectSolutions(selected, true);
    EXPECT_TRUE(selected.empty()) << "added unselected";

    NamedThing x("x"), y("y");
    BAG bag;
    bag.add(&x, 0);
    bag.add(&y, 0);
    // With code 257 the members of the bag are added one by one; x and y themselves, not the bag,
    // are looked for in the environment below.
    EXPECT_EQ(OnMarkingPanelResult(257, nullptr, &bag), 1);
    BAG* environment = panel->getEnvironObject();
    ASSERT_NE(environment, nullptr);
    std::vector<OBJECT*> members;
    for (int i = 0; i < environment->count(); ++i)
        members.push_back(environment->object(i));
    EXPECT_NE(std::find(members.begin(), members.end(), &x), members.end());
    EXPECT_NE(std::find(members.begin(), members.end(), &y), members.end());
    // A code other than the two above is answered with 1, even with a null object.
    EXPECT_EQ(OnMarkingPanelResult(5, nullptr, nullptr), 1);
    // x and y are on the stack, so the environment gives them up before they end. The bag itself
    // outlives the panel, which is why the test deletes it last.
    environment->clear();
    close();
    delete environment;  // the panel made it in the project, where it stays
}

TEST_F(MarkingServices, RemoteRequestsFromAWorkerRunOnTheMainThreadUntilThePanelGoes)
{
    open();
    Owner owner;
    MARKING_PANEL_REMOTE* remote = MakeMarkingPanelRemote(&owner);
    ASSERT_NE(remote, nullptr);
    NamedThing model("model");
    // Kind 5 puts one object into all three model fields and publishes it under three names. Kind
    // 6, further down, sets the simple field only, so "modelObject" must still hold the earlier
    // model.
    fromWorker(remote, 5, &model);
    for (const char* name : {"simpleObject", "modelObject", "model3Object"})
        EXPECT_EQ(panel->getFieldObject(name), &model) << name;
    for (const char* name : {"Model1", "Model2", "Model3"})
        EXPECT_EQ(FindNamedObject(name), &model) << "published as " << name;
    NamedThing program("program");
    fromWorker(remote, 4, &program);
    EXPECT_EQ(FindNamedObject("Program: Full optimization"), &program);
    NamedThing simple("simple");
    fromWorker(remote, 6, &simple);
    EXPECT_EQ(panel->getFieldObject("simpleObject"), &simple);
    EXPECT_EQ(panel->getFieldObject("modelObject"), &model);

    // These options belong to the process, not to the panel, so the test keeps them and restores
    // them afterwards.
    const uint32_t options = AutoDeleteOptions();
    // For kind 3 the object is only a switch: null turns the no-dialog option on, and a non-null
    // one turns it off.
    remote->request(3, nullptr);  // on the main thread it runs at once
    EXPECT_TRUE(AutoDeleteOptions() & AUTO_DELETE_NO_DIALOG);
    remote->request(3, &model);
    EXPECT_FALSE(AutoDeleteOptions() & AUTO_DELETE_NO_DIALOG);
    SetAutoDeleteOptions(options);

    // With two rows, a request of kind 1 that removed only one would leave a count of 1 and fail.
    panel->addSolutionRow(new MARKING);
    panel->addSolutionRow(new MARKING);
    fromWorker(remote, 1, nullptr);
    EXPECT_EQ(panel->solutionCount(), 0);
    // The models are stack objects, so the fields are emptied before the panel goes.
    for (const char* name : {"simpleObject", "modelObject", "model3Object"})
        panel->setFieldObject(name, nullptr);
    close();
    NamedThing later("later");
    fromWorker(remote, 5, &later);  // the panel is gone: nothing
    // The remote is not destroyed with the panel. Its holder may still send requests after the
    // panel has gone and must end it with destroy().
    remote->destroy();
    EXPECT_TRUE(owner.codes.empty());
}

// ---- The rough report -----------------------------------------------------------------------

std::vector<int> ReportIds(PROPERTY_SET* set)
{
    int ids[64];
    // n goes in as the room in the array and comes back as the number of ids, so only the filled
    // part is copied.
    int n = 64;
    set->listIds(ids, &n);
    return std::vector<int>(ids, ids + n);
}

// Returns the pointer stored under an id, or the address 1 when the set has no such value. A
// stored null and a missing id therefore differ: the check of id 1 against null passes only if the
// set really answers that id.
void* ReportPointer(PROPERTY_SET* set, int id)
{
    void* p = reinterpret_cast<void*>(1);
    return set->getValue(id, PROPERTY_POINTER, &p) == 0 ? p : reinterpret_cast<void*>(1);
}

// Keeps what the report action was given. The action is a plain function without a context
// argument, so its records have to be static, and a test must clear them before use.
struct ReportSeen {
    static inline std::vector<std::vector<int>> ids;
    static inline std::vector<int> preview;
    static inline std::vector<size_t> solutions;
    static void action(PROPERTY_SET* set)
    {
        ids.push_back(ReportIds(set));
        // The start value -1 would show up in the record if id 0 could not be read.
        int p = -1;
        set->getValue(0, PROPERTY_INT, &p);
        preview.push_back(p);
        solutions.push_back(static_cast<PtrArray*>(ReportPointer(set, 8))->getCount());
    }
};

TEST_F(MarkingServices, RoughReportSetHoldsItsIdsInOrderAndTheSelectedSolutionsClones)
{
    EXPECT_EQ(ShowMarkingRoughReport(true, nullptr), 0) << "no panel";
    open();
    // Each build makes a new set, and the test releases it before building the next one.
    CLEANUP_PROPERTY_SET* set = BuildMarkingRoughReportSet(panel, true, nullptr);
    EXPECT_EQ(ReportIds(set), (std::vector<int>{0, 1, 2, 9, 8, 7, 10}));
    EXPECT_EQ(ReportPointer(set, 1), nullptr) << "no model figure";
    EXPECT_NE(ReportPointer(set, 2), nullptr);
    EXPECT_EQ(static_cast<PtrArray*>(ReportPointer(set, 8))->getCount(), 0) << "no selection";
    EXPECT_EQ(std::string(set->nameOf(9)), "Rough Model Type");
    set->release();

    auto* chosen = new MARKING;
    // One row is added selected and one not. The report takes the selected one alone, so the list
    // under id 8 has one entry.
    panel->addSolutionRow(chosen, true);
    panel->addSolutionRow(new MARKING, false);
    panel->setRecognitionImport("source", "file", "imported", 0.5, 0.25, 0.125);
    set = BuildMarkingRoughReportSet(panel, false, "Rough.ini");
    // Ids 4 and 12 to 17 are new against the first set, after an import was recorded and a file
    // name passed. The list is compared in its exact order, in which 13 comes before 12.
    EXPECT_EQ(ReportIds(set), (std::vector<int>{0, 1, 2, 4, 9, 8, 7, 10, 13, 12, 14, 15, 16, 17}));
    auto* clones = static_cast<PtrArray*>(ReportPointer(set, 8));
    ASSERT_EQ(clones->getCount(), 1);
    EXPECT_NE(clones->get(0), chosen) << "a clone";
    set->release();  // frees the clones (ASan)
    panel->setRecognitionResult(true, 1.5, 1, 2, 3);
    set = BuildMarkingRoughReportSet(panel, false, nullptr);
    const std::vector<int> ids = ReportIds(set);
    // Only the tail is compared: recording a recognition result adds 18, 19 and 20 at the end.
    EXPECT_EQ(std::vector<int>(ids.end() - 3, ids.end()), (std::vector<int>{18, 19, 20}));
    set->release();

    // The panel's "Report" button: a preview handed to the installed action.
    ReportSeen::ids.clear();
    ReportSeen::preview.clear();
    ReportSeen::solutions.clear();
    // Setting an action returns the one it replaces, which goes back right after the click.
    const ROUGH_REPORT_ACTION old = SetRoughReportAction(&ReportSeen::action);
    auto* button = dynamic_cast<BITMAP_CONTROL*>(panel->findControl("#stripReport"));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled());
    button->click();
    SetRoughReportAction(old);
    ASSERT_EQ(ReportSeen::ids.size(), 1u);
    EXPECT_EQ(ReportSeen::preview, std::vector<int>{1});
    EXPECT_EQ(ReportSeen::solutions, std::vector<size_t>{1});
    close();
}

TEST_F(MarkingServices, BackgroundIsReadOrEmptiedAndTheIndicatorFollows)
{
    LoadMarkingPanelBackground("none.bmp");  // no panel: nothing
    open();
    vt_test::TempFolder folder;
    const std::string file = folder.file("Background.bmp");
    {
        // The image lives in its own block, so the file is written and the image gone before the
        // panel reads the background back.
        PHOTO_IMAGE image;
        ASSERT_TRUE(image.resize(16, 8));
        image.clear();
        ASSERT_TRUE(WritePhotoBitmap(file.c_str(), &image));
    }
    LoadMarkingPanelBackground(file.c_str());
    // The service hands out the page's own image, not a copy, so the pointer must not be deleted
    // by the caller.
    ASSERT_EQ(GetMarkingPanelBackground(), panel->processPage->background.get());
    EXPECT_EQ(GetMarkingPanelBackground()->width, 16);
    EXPECT_EQ(GetMarkingPanelBackground()->height, 8);
    // A file that cannot be read empties the background. The 16 by 8 image loaded before must not
    // stay.
    LoadMarkingPanelBackground(folder.file("missing.bmp").c_str());
    EXPECT_EQ(GetMarkingPanelBackground()->width, 0);
    EXPECT_EQ(GetMarkingPanelBackground()->height, 0);
    close();
}

// A zoom system answering its pixel offset (96) and background correction
// mode (97).
class ExtractorZoom : public COUNTED_CALLBACK_LIST {
public:
    ExtractorZoom(double pixelOffset, int mode) : pixelOffset(pixelOffset), mode(mode) {}
    // Answers 0 when the value was written and 1 when it was not. The type is checked with the id
    // because it decides how the buffer is cast.
    int getValue(int id, int type, void* out) override
    {
        if (id == 96 && type == PROPERTY_DOUBLE)
            *static_cast<double*>(out) = pixelOffset;
        else if (id == 97 && type == PROPERTY_INT)
            *static_cast<int32_t*>(out) = mode;
        else
            return 1;
        return 0;
    }
    double pixelOffset;
    int mode;
};

TEST_F(MarkingServices, TheContourExtractorTakesTheZoomsPixelOffsetAndCorrectionMode)
{
    EXPECT_EQ(MakeContourExtractor(0), nullptr);
    open();
    auto* level = dynamic_cast<INT_SLIDER*>(panel->findValueField("contourLevel"));
    ASSERT_NE(level, nullptr);
    level->setValue(120);
    // The previous zoom system is acquired before it is replaced, which keeps it alive while the
    // test's own is in place. That reference is given back at the end, if there was a previous
    // one.
    COUNTED_CALLBACK_LIST* previous = AcquireZoomSystem();
    // Both modes are tried, so a fixed value in the sampler would fail in one of the passes.
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        SetZoomSystem(new ExtractorZoom(0.75, mode));
        std::unique_ptr<CONTOUR_THRESHOLD> made(MakeContourExtractor(-0.25));
        auto* sampler = dynamic_cast<BRIGHTNESS_SAMPLER*>(made.get());
        ASSERT_NE(sampler, nullptr);
        EXPECT_EQ(sampler->correctionOn, mode);
        // The zoom's offset and the argument are added: 0.75 + (-0.25) = 0.5.
        EXPECT_DOUBLE_EQ(sampler->gradientWeight(), 0.5);
        EXPECT_EQ(sampler->level, 120);
    }
    SetZoomSystem(previous);
    if (previous)
        previous->release();
    close();
}

}  // namespace marking_services_test
