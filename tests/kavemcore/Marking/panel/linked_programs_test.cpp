// The marking panel's Prog page (linked programs, the temporary context)
// and its Env page (the environment bag and its colour states).
#include "FigurePanelsSupport.h"
#include "PanelPicture.h"
#include "SanitizerSlowdown.h"
#include "ui/toolkit/TabBar.h"
#include "Diamond/BrilliantCut2.h"
#include "Marking/programs/FullOptimizationMethod.h"
#include "Marking/panel/LinkedPrograms.h"
#include "Marking/solution/Marking.h"
#include "Marking/panel/MarkingModel.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "Marking/process/RunContext.h"
#include "Marking/process/ProcessValues.h"
#include "Device/PanelPositions.h"
#include "ui/toolkit/ObjectEditorPanel.h"
#include "ui/toolkit/ValuesPanel.h"
#include "Marking/placement/SourceObjectBridge.h"
#include "document/DeleteObjects.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "document/Inclusion3D.h"
#include "document/Layer.h"
#include "document/PropertySet.h"
#include "glue_vc/PtrArray.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/Events.h"
#include "mainlib/HashTable.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/Task.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/ListControl.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/MessageBox.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/TaskScheduler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace linked_programs_test {

std::vector<int> gRowsRun;
void RecordRow(int row, const char*)
{
    gRowsRun.push_back(row);
}

DIAMOND_STORAGE* Diamond(double price)
{
    auto* d = new DIAMOND_STORAGE(new BRILLIANT_CUT2());
    d->price = price;
    return d;
}

class LinkedPrograms : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        RegisterRunOnMainThreadHandler();
        RegisterMarkingPanelType();
        panel = CreateMarkingPanel();
        LinkObjects(&PanelList, panel);
        gRowsRun.clear();
        SetLinkedRunObserver(&RecordRow);
        SetLinkedProgramsEnabled(true);
    }
    void TearDown() override
    {
        waitIdle();
        SetLinkedRunObserver(nullptr);
        SetLinkedProgramsEnabled(true);
        for (auto& p : programs)
            p.reset();
        PanelTest::TearDown();
    }
    // A program without steps: its results are copies of its inputs.
    void setRow(int row, const char* name, bool checked)
    {
        programs.emplace_back(new FULL_OPTIMIZATION_METHOD);
        programs.back()->setName(name);
        panel->programSelector(row)->select(programs.back().get(), false, false);
        if (panel->rowChecked(row) != checked)
            panel->programToggle(row)->click();
    }
    bool waitIdle()
    {
        const auto end = std::chrono::steady_clock::now() +
                         std::chrono::milliseconds(static_cast<long long>(20000 * test_support::kSanitizerSlowdown));
        while ((LinkedProgramsRunning() || LinkedProgramsPending()) && std::chrono::steady_clock::now() < end)
            RunMarshalledCall();
        for (int i = 0; i < 20; ++i)
            RunMarshalledCall();
        return !LinkedProgramsRunning();
    }
    MarkingOutPanel* panel = nullptr;
    std::vector<std::unique_ptr<FULL_OPTIMIZATION_METHOD>> programs;
};

TEST_F(LinkedPrograms, LinksOffStartNothingAndActiveRowsRunInOrderOnTheMainThread)
{
    for (int row = 0; row < MARKING_PROGRAM_ROWS; ++row)
        EXPECT_FALSE(panel->rowChecked(row)) << row;
    // The model first: its figures change before any row is checked.
    MARKING one;
    one.addDiamond(Diamond(50));
    panel->markingModel()->setMarking(one);
    setRow(MARKING_ROW_D1_D1, "A", true);
    setRow(MARKING_ROW_D1_L, "B", true);
    setRow(MARKING_ROW_D1_LD2, "C", false);

    static_cast<WIDGET*>(panel->findControl("setAllLinks"))->click();  // off
    EXPECT_FALSE(LinkedProgramsEnabled());
    EXPECT_EQ(StartLinkedPrograms(panel, MARKING_LINK_D1, true), 0);
    EXPECT_FALSE(LinkedProgramsRunning());
    EXPECT_FALSE(static_cast<CHECK_BOX*>(panel->findControl("LinkOnProgPage"))->isChecked());
    static_cast<WIDGET*>(panel->findControl("LinkOnProgPage"))->click();  // on again
    EXPECT_TRUE(static_cast<CHECK_BOX*>(panel->findControl("setAllLinks"))->isChecked());

    const int before = LinkedProgramsOffThreadAccesses();
    EXPECT_EQ(StartLinkedPrograms(panel, MARKING_LINK_D1, true), 1);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(gRowsRun, (std::vector<int>{MARKING_ROW_D1_D1, MARKING_ROW_D1_L}));
    EXPECT_EQ(LinkedProgramsOffThreadAccesses(), before);
    // The D1 rule put the program's diamond (a copy of diamond 1) back.
    std::unique_ptr<DIAMOND_STORAGE> d(panel->markingModel()->getStoredDiamond(0));
    ASSERT_NE(d, nullptr);
    EXPECT_NE(panel->markingModel()->getFigure(MODEL_FIGURE_DIAMOND, 0), nullptr);
}

TEST_F(LinkedPrograms, AChangeOfDiamondOneStartsItsGroupOnceAndTheRulesOwnChangesNothing)
{
    // The model first: its figures change before any row is checked.
    MARKING one;
    one.addDiamond(Diamond(10));
    panel->markingModel()->setMarking(one);
    setRow(MARKING_ROW_D1_D1, "A", true);
    OBJECT* figure = panel->markingModel()->getFigure(MODEL_FIGURE_DIAMOND, 0);
    ASSERT_NE(figure, nullptr);
    RaiseObjectChanged(figure);
    EXPECT_TRUE(LinkedProgramsRunning());
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(gRowsRun, std::vector<int>{MARKING_ROW_D1_D1});
    // With the links off a change starts nothing.
    SetLinkedProgramsEnabled(false);
    RaiseObjectChanged(figure);
    EXPECT_FALSE(LinkedProgramsRunning());
}

TEST_F(LinkedPrograms, RequestsDuringARunRunOnceAfterwardsWhicheverGroupRan)
{
    // The model first: its figures change before any row is checked.
    MARKING one;
    one.addDiamond(Diamond(10));
    panel->markingModel()->setMarking(one);
    setRow(MARKING_ROW_D1_D1, "A", true);
    setRow(MARKING_ROW_L_D1, "L1", true);
    ASSERT_EQ(StartLinkedPrograms(panel, MARKING_LINK_D1, true), 1);
    // The worker waits for the main thread: both requests meet a run.
    EXPECT_EQ(StartLinkedPrograms(panel, MARKING_LINK_LAYER, true), 1);
    EXPECT_EQ(StartLinkedPrograms(panel, MARKING_LINK_LAYER, true), 1);
    EXPECT_TRUE(LinkedProgramsPending());
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(gRowsRun, (std::vector<int>{MARKING_ROW_D1_D1, MARKING_ROW_L_D1}));
    EXPECT_FALSE(LinkedProgramsPending());
}

TEST_F(LinkedPrograms, AClosedPanelCancelsTheGroup)
{
    setRow(MARKING_ROW_D2_D2, "A", true);
    setRow(MARKING_ROW_D2_L, "B", true);
    ASSERT_EQ(StartLinkedPrograms(panel, MARKING_LINK_D2, true), 1);
    PANEL::destroy(panel);
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(gRowsRun.empty());
}

TEST_F(LinkedPrograms, ADiamondThatIsABoundStopsTheChainWithAWarning)
{
    // The model first: its figures change before any row is checked.
    MARKING one;
    one.addDiamond(Diamond(10));
    panel->markingModel()->setMarking(one);
    setRow(MARKING_ROW_D1_D1, "A", true);
    setRow(MARKING_ROW_D1_L, "B", true);
    OBJECT* figure = panel->markingModel()->getFigure(MODEL_FIGURE_DIAMOND, 0);
    ASSERT_NE(figure, nullptr);
    figure->setName("Diam 1");
    panel->addToEnvironment(figure, 1, false);
    ASSERT_EQ(StartLinkedPrograms(panel, MARKING_LINK_D1, true), 1);
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(gRowsRun.empty());
    std::vector<MESSAGE_BOX*> boxes;
    for (OBJECT* o : panels())
        if (auto* box = dynamic_cast<MESSAGE_BOX*>(o))
            boxes.push_back(box);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_STREQ(boxes[0]->getTitle(), "Warning !");
    ASSERT_EQ(boxes[0]->getLineCount(), 2);
    EXPECT_STREQ(boxes[0]->getLine(0)->getText(), "Optimization use <Diam 1> in algorithm and in bound list.");
    EXPECT_STREQ(boxes[0]->getLine(1)->getText(), "Process stopped.");
    EXPECT_TRUE(LinkedDiamondInEnvironment(panel, 0));
    // A green member is no conflict.
    panel->getEnvironObject()->setValue(0, 4 | 2);
    EXPECT_FALSE(LinkedDiamondInEnvironment(panel, 0));
    delete panel->getEnvironObject();
}

TEST(LinkedProgramRules, LayeredNamesAndTheEarlierOfEqualPricesWins)
{
    const struct {
        const char* name;
        bool layered;
    } names[] = {{"SL", true},    {"SLxyz", true},          {"02. SL (Circ)", true}, {"02. SL", true},
                 {"02. S", false}, {"abcSL", false},        {"xxxxSL", true},        {nullptr, false},
                 {"xSL", false}};
    for (const auto& n : names)
        EXPECT_EQ(IsLayeredProgramName(n.name), n.layered) << (n.name ? n.name : "null");

    PtrArray results;
    MARKING a, b, c;
    a.addDiamond(Diamond(5));
    b.addDiamond(Diamond(9));
    c.addDiamond(Diamond(9));
    OBJECT other;
    results.add(&other);
    results.add(&a);
    results.add(&b);
    results.add(&c);
    EXPECT_EQ(BestLinkedResult(&results, true), 2);
    EXPECT_EQ(BestLinkedResult(&results, false), 2);
    std::unique_ptr<DIAMOND_STORAGE> dear(Diamond(20));
    results.add(dear.get());
    EXPECT_EQ(BestLinkedResult(&results, false), 4);
    EXPECT_EQ(BestLinkedResult(&results, true), 2) << "stored diamonds are no markings";
    EXPECT_EQ(BestLinkedResult(nullptr, true), -1);
}

int gLayerChanges = 0;
OBJECT* gWatchedLayer = nullptr;
void CountLayerChange(void*, void* argument)
{
    gLayerChanges += argument == gWatchedLayer;
}

TEST_F(LinkedPrograms, LayeredNamesRunTheLayeredTaskWhoseResultsBecomeTheChosenSolutions)
{
    auto* layer = new OBJECT_LAYER;
    layer->setName("Layer");
    panel->layerSelector()->select(layer, false, false);
    gWatchedLayer = layer;
    static int key;
    AddEventListener(EVENT_OBJECT_CHANGED, &key, &CountLayerChange);
    // A program without steps gives back its input, a copy of the layer:
    // the layered run shows it as the chosen solution (the selected layer
    // takes its planes, once, and starts no group); the best-marking rule
    // finds no marking and changes nothing.
    const struct {
        const char* name;
        int changes;
    } cases[] = {{"SL", 1}, {"02. SL (Circ)", 1}, {"SL (5)", 1}, {"02. S", 0}, {"xSL 1", 0}, {"Plain", 0}};
    for (const auto& c : cases) {
        gRowsRun.clear();
        gLayerChanges = 0;
        setRow(MARKING_ROW_L_LD1D2, c.name, true);
        ASSERT_EQ(StartLinkedPrograms(panel, MARKING_LINK_LAYER, true), 1);
        ASSERT_TRUE(waitIdle()) << c.name;
        EXPECT_EQ(gRowsRun, std::vector<int>{MARKING_ROW_L_LD1D2}) << c.name;
        EXPECT_EQ(gLayerChanges, c.changes) << c.name;
    }
    RemoveEventListener(EVENT_OBJECT_CHANGED, &key);
    panel->layerSelector()->select(nullptr, false, false);
    delete layer;
}

// A program with an option panel.
class EditedProgram : public FULL_OPTIMIZATION_METHOD {
public:
    OBJECT_EDITOR_PANEL* makeOptionPanel() override
    {
        ++made;
        return new OBJECT_EDITOR_PANEL(nullptr, 200, 100, 256, 256, "Program options");
    }
    int made = 0;
};

TEST_F(LinkedPrograms, ARowsEditButtonOpensItsProgramsEditorOnceThenRaisesIt)
{
    EditedProgram program;
    program.setName("Edited");
    panel->programSelector(MARKING_ROW_D2_L)->select(&program, false, false);
    auto* edit = static_cast<WIDGET*>(panel->findControl("#edit D2->L"));
    ASSERT_NE(edit, nullptr);
    edit->click();
    ASSERT_EQ(program.made, 1);
    auto* options = static_cast<OBJECT_EDITOR_PANEL*>(program.optionPanel());
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->chooser->getObject(), &program) << "the program is chosen in its editor";
    edit->click();
    EXPECT_EQ(program.made, 1) << "raised, not made again";
    PANEL::destroy(options);
    panel->programSelector(MARKING_ROW_D2_L)->select(nullptr, false, false);
}

// A process that runs a nested context, then waits for the stop button.
class NestingTask : public TASK {
public:
    MarkingOutPanel* panel = nullptr;
    int nested = -1;
    int steps = 0;
    bool stopped = false;
    int step() override
    {
        if (++steps == 1) {
            nested = panel->runStopContext(nullptr, "inner");
            auto* stop = static_cast<WIDGET*>(panel->findControl("StopTmpContext"));
            EXPECT_TRUE(stop->isEnabled());
            stop->click();
        }
        return stopped || steps > 1000 ? 1 : 0;
    }
    void notify() override { stopped = true; }
};

TEST_F(LinkedPrograms, StopTmpContextStopsTheRunningContextAndASecondAnswersZero)
{
    NestingTask task;
    task.panel = panel;
    auto* stop = static_cast<WIDGET*>(panel->findControl("StopTmpContext"));
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_EQ(panel->runStopContext(&task, "outer"), 1);
    EXPECT_EQ(task.nested, 0);
    EXPECT_TRUE(task.stopped);
    EXPECT_LT(task.steps, 10);
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_FALSE(panel->contextRunning());
}

TEST_F(LinkedPrograms, UseLayerInMarkingFollowsTheModelsLayers)
{
    auto* box = static_cast<CHECK_BOX*>(panel->findControl("#useLayer"));
    ASSERT_NE(box, nullptr);
    MARKING layered;
    layered.addDiamond(Diamond(1));
    layered.addLayer(new OBJECT_LAYER);
    panel->markingModel()->setMarking(layered);
    EXPECT_TRUE(box->isChecked());
    MARKING plain;
    plain.addDiamond(Diamond(1));
    panel->markingModel()->setMarking(plain);
    EXPECT_FALSE(box->isChecked());
}

TEST_F(LinkedPrograms, BoundDistanceWithoutAZoomSystemIs018)
{
    EXPECT_DOUBLE_EQ(panel->boundDistance(), 0.18);
}

// ---- Environment snapshot ----

// The count of a counted object, left as it was.
int References(CountedObject* o)
{
    o->AddRef();
    return o->Release();
}

TEST_F(LinkedPrograms, SnapshotKeepsItsObjectsUntilItsHolderGoesAndTheRunBagIsItsOwn)
{
    auto* holder = new OBJECT;
    OPTIMIZATION_ENVIRONMENT* snapshot = nullptr;
    auto* member = new OBJECT;
    panel->addToEnvironment(member, 1, false);
    BAG* bag = BuildEnvironmentBag(panel, &snapshot, holder);
    ASSERT_NE(snapshot, nullptr);
    ASSERT_NE(bag, nullptr);
    EXPECT_NE(bag, panel->getEnvironObject());
    ASSERT_EQ(bag->count(), 1);
    EXPECT_EQ(bag->object(0), member);
    EXPECT_EQ(bag->value(0), 5u);
    EXPECT_EQ(snapshot->groupA(3), nullptr);
    EXPECT_EQ(snapshot->groupB(-1), nullptr);
    EXPECT_EQ(snapshot->sourceData(), nullptr);
    EXPECT_EQ(snapshot->entryKind(0), 0);
    EXPECT_EQ(snapshot->entryObject(-1), nullptr);

    auto* a = new ENVIRONMENT_OBJECT_WRAPPER(new OBJECT, true);
    auto* b = new ENVIRONMENT_OBJECT_WRAPPER(new OBJECT, true);
    OBJECT fallback;
    EXPECT_EQ(snapshot->keep(a, &fallback), a->target());
    EXPECT_EQ(snapshot->keep(b, &fallback), b->target());
    EXPECT_EQ(snapshot->keep(nullptr, &fallback), &fallback);
    EXPECT_EQ(References(a), 2);
    EXPECT_EQ(References(b), 2);
    DeleteObject(holder);  // the snapshot's holder and the run bag go
    delete holder;
    EXPECT_EQ(References(a), 1) << "released once";
    EXPECT_EQ(References(b), 1);
    EXPECT_EQ(a->Release(), 0);
    EXPECT_EQ(b->Release(), 0);
    delete panel->getEnvironObject();
    delete member;
}

TEST_F(LinkedPrograms, SnapshotGroupsComeFromTheCachesModelSlotsAndSubstitutes)
{
    std::unique_ptr<POLYHEDRON_ENTRY> model(new POLYHEDRON_ENTRY), simple(new POLYHEDRON_ENTRY);
    std::unique_ptr<POLYHEDRON> body(new POLYHEDRON(4, 6, 4));
    model->placed = new PLACED_POLYHEDRON(body.get(), BASIS());
    panel->setFieldObject("simpleObject", simple.get());
    panel->setFieldObject("modelObject", model.get());
    EXPECT_EQ(panel->buildOptimizationEnvironment(), nullptr) << "no cache yet";
    panel->updateOptimizationEnvironmentCache(false);
    OPTIMIZATION_ENVIRONMENT_CACHE* cache = panel->getOptimizationEnvironmentCache(false);
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->slots[1].figure.get(), model.get());
    auto* first = new ENVIRONMENT_OBJECT_WRAPPER(new OBJECT, true);
    auto* second = new ENVIRONMENT_OBJECT_WRAPPER(new OBJECT, true);
    first->AddRef();  // the test's own, to watch the releases
    second->AddRef();
    cache->slots[1].setSubstitute(0, first);
    cache->slots[1].setSubstitute(1, second);
    auto* named = new ENVIRONMENT_OBJECT_WRAPPER(new OBJECT, true);
    cache->addEntry("bound", 7, named, 2);
    SourceObjectData* source = MakeSourceObjectData();
    cache->setSourceData(source);
    EXPECT_EQ(References(source), 2);

    HashTable context;
    context.useStringKeys();
    auto* holder = new OBJECT;
    FillRunContext(&context, panel, holder);
    auto* snapshot = static_cast<OPTIMIZATION_ENVIRONMENT*>(ContextValue(&context, "OptimizationEnvironment"));
    ASSERT_NE(snapshot, nullptr);
    // C the figures, B the first substitute, A the second (else B).
    EXPECT_EQ(snapshot->groupC(1), model.get());
    EXPECT_EQ(snapshot->groupB(1), first->target());
    EXPECT_EQ(snapshot->groupA(1), second->target());
    EXPECT_EQ(snapshot->groupA(0), simple.get());
    EXPECT_EQ(snapshot->groupB(2), nullptr);
    EXPECT_EQ(ContextValue(&context, "Model1"), simple.get());
    EXPECT_EQ(ContextValue(&context, "Model2"), second->target());
    EXPECT_EQ(ContextValue(&context, "Model3"), second->target());
    EXPECT_EQ(ContextValue(&context, "SourceObjectData"), static_cast<ISourceObjectData*>(source));
    ASSERT_EQ(snapshot->entryCount(), 1);
    EXPECT_EQ(snapshot->entryKind(0), 7);
    EXPECT_EQ(snapshot->entryValue(0), 2);
    EXPECT_EQ(snapshot->entryObject(0), named->target());
    auto* environ = static_cast<BAG*>(ContextValue(&context, "Environ"));
    ASSERT_TRUE(IsBag(environ));
    EXPECT_GE(environ->count(), 1);
    EXPECT_EQ(environ->object(0), named->target());
    EXPECT_EQ(References(first), 3);
    EXPECT_EQ(References(source), 3);

    // A moved figure: its slot takes it anew and drops its substitutes;
    // the snapshot keeps them until its holder goes.
    BASIS moved;
    moved.shift = DEVORU(1, 0, 0);
    model->move(moved);
    panel->updateOptimizationEnvironmentCache(false);
    EXPECT_EQ(cache->slots[1].substitutes[0], nullptr);
    EXPECT_EQ(References(first), 2);
    EXPECT_EQ(snapshot->groupB(1), first->target());
    DeleteObject(holder);
    delete holder;
    EXPECT_EQ(References(first), 1);
    EXPECT_EQ(References(second), 1);
    // Dropping the cache releases the source data and the entries.
    panel->dropOptimizationEnvironmentCache();
    EXPECT_EQ(References(source), 1);
    EXPECT_EQ(first->Release(), 0);
    EXPECT_EQ(second->Release(), 0);
    EXPECT_EQ(source->Release(), 0);
    panel->setFieldObject("simpleObject", nullptr);
    panel->setFieldObject("modelObject", nullptr);
}

// ---- Env page ----

TEST_F(LinkedPrograms, ColourButtonsDropsAndRowsFollowTheStates)
{
    panel->showPage(4, false);
    auto* layer = new OBJECT_LAYER;
    layer->setName("L");
    auto* inclusion = new INCLUSION_3D;
    auto* figure = new POLYHEDRON_ENTRY;
    // A dropped list: the layer arrives red, the figure gray, both selected.
    LIST_MODEL dragged;
    for (OBJECT* o : {static_cast<OBJECT*>(layer), static_cast<OBJECT*>(figure)})
        dragged.add(o)->selected = 1;
    OBJECT plain;
    dragged.add(&plain)->selected = 1;  // not taken
    EXPECT_EQ(panel->dropOnEnvironment(&dragged, false), 2);
    EXPECT_EQ(panel->dropOnEnvironment(&dragged, true), 2);
    BAG* bag = panel->getEnvironObject();
    ASSERT_NE(bag, nullptr);
    ASSERT_EQ(bag->count(), 2);
    EXPECT_EQ(bag->value(0), 5u);
    EXPECT_EQ(bag->value(1), 4u);
    dragged.clear();
    panel->addToEnvironment(inclusion, 2, true);
    ASSERT_EQ(bag->count(), 3);
    LIST_MODEL* rows = panel->environmentRows();
    ASSERT_EQ(rows->count(), 3);
    for (LIST_NODE* n = rows->first(); n; n = n->next)
        EXPECT_EQ(n->selected, 1);

    // "grayEnviron": the layer stays red, the inclusion turns yellow.
    static_cast<WIDGET*>(panel->findControl("grayEnviron"))->click();
    EXPECT_EQ(bag->value(0) & 3, 1u);
    EXPECT_EQ(bag->value(2) & 3, 0u);
    uint32_t word1 = 0, word2 = 0;
    inclusion->colours(&word1, &word2);
    EXPECT_EQ(word1, 0x00FFFF00u) << "00 FF FF in blue-green-red order";
    EXPECT_EQ(layer->colour1, NearestPaletteIndex(184, 184, 184));
    EXPECT_EQ(layer->colour2, NearestPaletteIndex(255, 85, 85));

    // Rows by state 1, 2, 0: second colours 228, 210, 254.
    bag->setValue(1, 4 | 2);
    panel->refreshEnvironmentList();
    std::vector<int> colours;
    for (LIST_NODE* n = rows->first(); n; n = n->next)
        colours.push_back(n->backgroundColour);
    EXPECT_EQ(colours, (std::vector<int>{228, 210, 254}));

    // Only the selected rows change; a deleted member leaves.
    rows->first()->selected = 0;
    panel->environmentSelectionChanged();
    EXPECT_EQ(bag->value(0) & 4, 0u);
    static_cast<WIDGET*>(panel->findControl("greenEnviron"))->click();
    EXPECT_EQ(bag->value(0) & 3, 1u);
    EXPECT_EQ(bag->value(1) & 3, 2u);
    delete figure;
    panel->refreshEnvironmentList();
    EXPECT_EQ(bag->count(), 2);
    EXPECT_EQ(rows->count(), 2);
    static_cast<WIDGET*>(panel->findControl("clearEnviron"))->click();
    ASSERT_EQ(bag->count(), 1);
    EXPECT_EQ(bag->object(0), layer);

    // "3D-Inclusion": the sphere menu; its choice joins the environment.
    CloseAllPopupMenus();
    static_cast<WIDGET*>(panel->findControl("create3Dsphere"))->click();
    ASSERT_EQ(GetPopupMenuCount(), 1);
    EXPECT_EQ(bag->count(), 1);
    CloseAllPopupMenus();
    delete inclusion;
    delete layer;
    delete bag;
}

std::vector<VALUES_PANEL*> AdditionalDataPanels(const std::vector<OBJECT*>& all)
{
    std::vector<VALUES_PANEL*> out;
    for (OBJECT* o : all)
        if (auto* v = dynamic_cast<VALUES_PANEL*>(o); v && std::string(v->getTitle()) == "Additional data")
            out.push_back(v);
    return out;
}

TEST_F(LinkedPrograms, EnvPageTargetListEnvironFieldAndOtherData)
{
    panel->showPage(4, false);
    EXPECT_EQ(panel->getEnvironObject(), nullptr) << "no rows, empty field";
    ASSERT_NE(panel->targetList(), nullptr);
    // The target list takes diamond figures and layers, each once.
    std::unique_ptr<DIAMOND_ENTRY> diamond(new DIAMOND_ENTRY);
    std::unique_ptr<OBJECT_LAYER> layer(new OBJECT_LAYER);
    OBJECT plain;
    LIST_MODEL dragged;
    for (OBJECT* o : {static_cast<OBJECT*>(diamond.get()), static_cast<OBJECT*>(layer.get()), &plain})
        dragged.add(o)->selected = 1;
    EXPECT_EQ(panel->dropOnTargets(&dragged, false), 2);
    EXPECT_TRUE(panel->targets().empty());
    EXPECT_EQ(panel->dropOnTargets(&dragged, true), 2);
    EXPECT_EQ(panel->dropOnTargets(&dragged, true), 2);
    dragged.clear();
    ASSERT_EQ(panel->targets().size(), 2u);
    ASSERT_EQ(panel->targetRows()->count(), 2);
    static_cast<WIDGET*>(panel->findControl("selectMarkadv"))->click();
    EXPECT_NE(panel->targetRows()->first()->selected, 0);
    panel->targetRows()->first()->selected = 0;
    static_cast<WIDGET*>(panel->findControl("clearMarkadv"))->click();
    ASSERT_EQ(panel->targets().size(), 1u);
    EXPECT_EQ(panel->targets()[0].first, diamond.get());
    EXPECT_EQ(panel->targetRows()->count(), 1);

    // "environObject": a chosen inclusion is wrapped in a new bag of its
    // name, which the field then shows.
    auto* field = dynamic_cast<OBJECT_COMBO*>(panel->findValueField("environObject"));
    ASSERT_NE(field, nullptr);
    auto* inclusion = new INCLUSION_3D;
    inclusion->setName("Inc");
    EXPECT_FALSE(field->accepts(layer.get()));
    EXPECT_TRUE(field->accepts(inclusion));
    field->selectByUser(inclusion);
    BAG* bag = panel->getEnvironObject();
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(field->getObject(), bag);
    EXPECT_STREQ(bag->getName(), "Inc");
    ASSERT_EQ(bag->count(), 1);
    EXPECT_EQ(bag->object(0), inclusion);
    EXPECT_EQ(bag->value(0), 4u);
    for (OBJECT* h : field->history())
        EXPECT_NE(h, inclusion) << "the inclusion left the field's history";
    EXPECT_EQ(panel->environmentRows()->count(), 1);
    panel->setFieldObject("environObject", nullptr);
    EXPECT_EQ(field->getObject(), nullptr);
    panel->refreshEnvironmentList();
    delete bag;
    delete inclusion;

    // "Other...": the process values under "Additional data".
    EXPECT_TRUE(AdditionalDataPanels(panels()).empty());
    static_cast<WIDGET*>(panel->findControl("dataUI"))->click();
    const std::vector<VALUES_PANEL*> opened = AdditionalDataPanels(panels());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(dynamic_cast<PROCESS_VALUES_VIEW*>(opened[0]->source), nullptr);
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, 0);
    EXPECT_EQ(opened[0]->getWindow()->left, x - 128);
    PANEL::destroy(opened[0]);
}

// ---- Pictures on the memory screen ----

// The page bar holds its five tabs whole, without scroll arrows, and a
// click on each opens its page.
TEST_F(LinkedPrograms, TheFiveTabsShowAndAClickOnEachOpensItsPage)
{
    TAB_BAR* bar = panel->getTabBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->arrowsVisible());
    std::vector<std::string> names;
    for (TAB_NODE* t = bar->tabs; t; t = t->next) {
        names.push_back(t->name);
        EXPECT_GE(t->box.left, 0) << t->name;
        EXPECT_LE(t->box.right, bar->box.right - bar->box.left) << t->name << " runs past the bar";
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Marking", "Prog", "Process", "Env", "Crystal"}));
    RepaintDesktop();
    PaintWholeDesktop();
    const DesktopWindow* w = panel->getWindow();
    int k = 5;
    for (const char* name : {"Crystal", "Env", "Process", "Prog", "Marking"}) {
        const TAB_NODE* t = bar->tabs;
        while (t && t->name != name)
            t = t->next;
        ASSERT_NE(t, nullptr);
        // Right of where the tab before overlaps it.
        const int x = w->left + bar->box.left + t->box.left + 6;
        const int y = w->top + bar->box.top + (t->box.top + t->box.bottom) / 2;
        Send(desktop_test::Mouse(x, y, desktop_test::kLeftPress));
        Send(desktop_test::Mouse(x, y, desktop_test::kLeftRelease));
        EXPECT_EQ(panel->shownPage(), k) << name;
        EXPECT_EQ(bar->currentIndex(), k) << name;
        --k;
    }
}

TEST_F(LinkedPrograms, ProgAndEnvPagesDrawTheirRowsAndTheArmedStopButton)
{
    panel->showPage(2, true);
    RepaintDesktop();
    PaintWholeDesktop();
    DesktopWindow* w = panel->getWindow();
    desktop_test::KeepWindowPicture(w, "marking_prog_page", [](int x, int y) { return Pixel(x, y); });
    for (int k = 0; k < 8; ++k) {
        int left = 0, top = 0, right = 0, bottom = 0;
        const int rows[8] = {0, 1, 2, 3, 4, 6, 7, 5};  // by y
        panel->programToggle(rows[k])->getBox(&left, &top, &right, &bottom);
        EXPECT_EQ(left, 80) << k;
        EXPECT_EQ(top, 30 + 20 * k) << k;
        EXPECT_EQ(right - left + 1, 16);
        EXPECT_EQ(bottom - top + 1, 16);
        panel->programSelector(rows[k])->textBox->getBox(&left, &top, &right, &bottom);
        EXPECT_EQ(left, 98) << k;
        EXPECT_EQ(top, 28 + 20 * k) << k;
        EXPECT_EQ(right - left + 1, 128);
        EXPECT_EQ(bottom - top + 1, 20);
        // The toggle is drawn: not all of it the panel's background.
        int differing = 0;
        panel->programToggle(rows[k])->getBox(&left, &top, &right, &bottom);
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                differing += Pixel(w->left + x, w->top + y) != Pixel(w->left + 4, w->top + 250);
        EXPECT_GT(differing, 16) << "row " << k << " drawn";
    }

    // Env page: rows of states 1, 2, 0.
    panel->showPage(4, true);
    std::unique_ptr<OBJECT_LAYER> a(new OBJECT_LAYER), b(new OBJECT_LAYER), c(new OBJECT_LAYER);
    a->setName("red");
    b->setName("green");
    c->setName("gray");
    panel->addToEnvironment(a.get(), 1, false);
    panel->addToEnvironment(b.get(), 2, false);
    panel->addToEnvironment(c.get(), 0, false);
    BAG* bag = panel->getEnvironObject();
    for (int i = 0; i < 3; ++i)
        bag->setValue(i, bag->value(i) & 3);  // unselected rows show their state
    panel->refreshEnvironmentList();
    RepaintDesktop();
    PaintWholeDesktop();
    desktop_test::KeepWindowPicture(w, "marking_env_page", [](int x, int y) { return Pixel(x, y); });
    // Each row's text in its state's colour, and in no other row.
    const int expected[3] = {228, 210, 254};
    for (int i = 0; i < 3; ++i)
        for (int r = 0; r < 3; ++r) {
            int found = 0;
            for (int y = 34 + 16 * r; y < 50 + 16 * r; ++y)
                for (int x = 82; x < 240; ++x)
                    found += Pixel(w->left + x, w->top + y) == expected[i];
            if (r == i)
                EXPECT_GT(found, 10) << "row " << i << " in " << expected[i];
            else
                EXPECT_EQ(found, 0) << "row " << r << " in " << expected[i];
        }

    // A running context: "StopTmpContext" in the index nearest pure red.
    struct PICTURE_TASK : TASK {
        MarkingOutPanel* panel;
        DesktopWindow* w;
        int red = -1;
        int redPixels = 0;
        int step() override
        {
            // The button sits on the panel's header page, shown here for
            // the picture; its look and colours are judged too.
            static_cast<NAMED_PANEL*>(panel)->showPage(1);
            RepaintDesktop();
            PaintWholeDesktop();
            desktop_test::KeepWindowPicture(w, "marking_stop_armed", [](int x, int y) { return Pixel(x, y); });
            int left = 0, top = 0, right = 0, bottom = 0;
            panel->findControl("StopTmpContext")->getBox(&left, &top, &right, &bottom);
            const int pure = NearestPaletteIndex(255, 0, 0);
            for (int y = top; y <= bottom; ++y)
                for (int x = left; x <= right; ++x)
                    redPixels += Pixel(w->left + x, w->top + y) == pure;
            auto* stop = dynamic_cast<BUTTON*>(panel->findControl("StopTmpContext"));
            auto* look = stop ? dynamic_cast<CONTROL_LOOK_3D*>(stop->getLook()) : nullptr;
            red = look && stop->isEnabled() && look->grey == NearestPaletteIndex(255, 0, 0) &&
                          look->radius[0] == 4.0 && look->radius[1] == 2.5
                      ? stop->background[0]
                      : -1;
            return 1;
        }
    } task;
    task.panel = panel;
    task.w = w;
    EXPECT_EQ(panel->runStopContext(&task, "Running"), 1);
    EXPECT_EQ(task.red, NearestPaletteIndex(255, 0, 0));
    EXPECT_GT(task.redPixels, 8) << "the armed button drawn in the index nearest pure red";
    panel->showPage(4, false);
    EXPECT_EQ(dynamic_cast<BUTTON*>(panel->findControl("StopTmpContext"))->getLook(), nullptr);
    panel->refreshEnvironmentList();
    delete bag;
}

}  // namespace linked_programs_test
