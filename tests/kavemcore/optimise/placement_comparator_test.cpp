// The placement factory over its kind table, and a master and a slave
// process compared side by side.

#include "../LoopTestSupport.h"

#include "Diamond/BrilliantCut2.h"
#include "Marking/solution/Marking.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "document/DiamondStorage.h"
#include "document/PropertySet.h"
#include "mainlib/HashTable.h"
#include "optimise/OptionWords.h"
#include "optimise/PlacementComparator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace placement_comparator_test {

// One side of a comparison: answers as the test sets it and records what
// reached it.
struct Side {
    int kind = 0;
    int initAnswer = 1;
    bool places = true;
    double mass = 1.0;
    double price = 100.0;

    // The counters only grow while the fixture lives, except alive, which the destructor lowers
    // again. It must be 0 once the process has been released.
    int made = 0;
    int alive = 0;
    int inits = 0;
    int calculations = 0;
    std::vector<OBJECT*> restrictions;
    std::vector<std::string>* journal = nullptr;  // shared call order
};

class SideProcess : public IPlacementProcess {
public:
    explicit SideProcess(Side& side) : side_(side)
    {
        DefinePlacementOptions(options_);
        ++side_.made;
        ++side_.alive;
    }
    ~SideProcess() override { --side_.alive; }

    int Init() override
    {
        ++side_.inits;
        note("init");
        return side_.initAnswer;
    }
    PROPERTY_SET* GetParameters() override
    {
        note("parameters");
        return &options_;
    }
    void AddRestrictions(MARKING* marking) override
    {
        // A null marking ends the loop before its first turn. Each diamond goes through
        // AddRestriction, so both ways in fill the same list.
        for (int i = 0; marking && i < marking->diamondCount(); ++i)
            AddRestriction(marking->getDiamond(i));
    }
    void AddRestriction(OBJECT* object) override
    {
        if (object)
            side_.restrictions.push_back(object);
    }
    PlacementResult* CalculateDiamond(const PLANE& base) override
    {
        ++side_.calculations;
        note("calculate");
        // The call is counted and put in the journal before the refusal, so a side that places
        // nothing can still be seen to have been asked.
        if (!side_.places)
            return nullptr;
        auto* model = new BRILLIANT_CUT2();
        model->restoreMass(side_.mass);
        auto* diamond = new DIAMOND_STORAGE(model);
        diamond->price = side_.price;
        return MakePlacementResult(diamond, base, side_.mass);
    }

    PROPERTY_SET& options() { return options_; }

private:
    // Entries read as the kind and the event, such as "2 init". All sides write to one journal, so
    // its order is the order of calls across master and slave.
    void note(const char* what)
    {
        if (side_.journal)
            side_.journal->push_back(std::to_string(side_.kind) + " " + what);
    }

    Side& side_;
    PROPERTY_SET options_;
};

// The sides the kinds make while a test runs.
Side* gSides[PLACEMENT_KIND_COUNT] = {};

template <int Kind>
IPlacementProcess* MakeSide(HashTable&)
{
    return gSides[Kind] ? new SideProcess(*gSides[Kind]) : nullptr;
}

// Installs the test's makers and option word, and puts back what was
// there; every result made is released by the end.
class PlacementComparison : public loop_test::EngineTest {
protected:
    // The option word and the maker table are global, so their old values are kept before the
    // test's own go in. The count of live results is taken last, as the level to which the test
    // must return.
    void SetUp() override
    {
        EngineTest::SetUp();
        savedWord_ = CorvaneOptionWord;
        saved_[0] = SetPlacementProcessMaker(0, &MakeSide<0>);
        saved_[1] = SetPlacementProcessMaker(1, &MakeSide<1>);
        saved_[2] = SetPlacementProcessMaker(2, &MakeSide<2>);
        inputs_.useStringKeys();
        for (int kind = 0; kind < PLACEMENT_KIND_COUNT; ++kind) {
            sides_[kind].kind = kind;
            sides_[kind].journal = &journal_;
            gSides[kind] = &sides_[kind];
        }
        live_ = liveResultCount;
    }
    // The makers go back before the sides are checked. A test must have released its processes by
    // now, or alive is not 0.
    void TearDown() override
    {
        for (int kind = 0; kind < PLACEMENT_KIND_COUNT; ++kind) {
            SetPlacementProcessMaker(kind, saved_[kind]);
            gSides[kind] = nullptr;
            EXPECT_EQ(sides_[kind].alive, 0) << kind;
        }
        CorvaneOptionWord = savedWord_;
        EXPECT_EQ(liveResultCount, live_);
        EXPECT_EQ(liveResultCount, 0) << "no result outlives its test";
        EngineTest::TearDown();
    }

    // The comparator the word 0x51 makes: master kind 0, slave kind 2.
    CorvaneComparator* MakeComparison()
    {
        // Bit 0 turns the word on, bits 1 to 3 hold the master kind, bit 4 asks for a comparison
        // and bits 5 to 7 hold the slave kind. 0x51 is binary 0101 0001: master 0, compared, slave
        // 2.
        CorvaneOptionWord = 0x51;
        IPlacementProcess* process = MakeCorvaneProcess(inputs_);
        auto* comparator = dynamic_cast<CorvaneComparator*>(process);
        EXPECT_NE(comparator, nullptr);
        return comparator;
    }
    static PROPERTY_SET& OptionsOf(IPlacementProcess* process)
    {
        // The cast is unchecked. It holds because the fixture has put its own makers in the table,
        // so master and slave are both SideProcess objects.
        return static_cast<SideProcess*>(process)->options();
    }

    Side sides_[PLACEMENT_KIND_COUNT];
    Side& master_ = sides_[0];
    Side& slave_ = sides_[2];
    std::vector<std::string> journal_;
    HashTable inputs_;
    const PLANE base_{DEVORU(0, 0, 1), -0.5};

private:
    uint32_t savedWord_ = 0;
    PLACEMENT_PROCESS_MAKER saved_[PLACEMENT_KIND_COUNT] = {};
    int live_ = 0;
};

TEST_F(PlacementComparison, TheWordChoosesTheKindsAndTheComparison)
{
    struct Case {
        uint32_t word;
        int master;  // -1: no process
        int slave;   // -1: no comparison
    };
    // The fields can be read off each word. 0x35 is binary 0011 0101: bits 1 to 3 give master 2,
    // bit 4 is set, and bits 5 to 7 give slave 1. In 0x41 the slave field is 2, but with bit 4
    // clear it is not used.
    const Case cases[] = {
        {0x00, 2, -1}, {0x02, 2, -1}, {0xFE, 2, -1},  // even: the first generation whatever bits 1-7 say
        {0x01, 0, -1}, {0x03, 1, -1}, {0x05, 2, -1},  // the master alone
        {0x51, 0, 2},  {0x13, 1, 0},  {0x35, 2, 1},   // compared
        {0x07, -1, -1}, {0x0F, -1, -1}, {0x5F, -1, -1},  // master kind 3-7: nothing
        {0x71, 0, -1}, {0xF1, 0, -1},                  // slave kind 3-7: the master alone
        {0x41, 0, -1},                                 // a slave kind without bit 4
    };
    for (const Case& c : cases) {
        CorvaneOptionWord = c.word;
        // The counts run on from case to case, so each case is measured against the values before
        // it.
        int madeBefore[PLACEMENT_KIND_COUNT];
        for (int kind = 0; kind < PLACEMENT_KIND_COUNT; ++kind)
            madeBefore[kind] = sides_[kind].made;
        IPlacementProcess* process = MakeCorvaneProcess(inputs_);
        auto* comparator = dynamic_cast<CorvaneComparator*>(process);
        if (c.master < 0) {
            EXPECT_EQ(process, nullptr) << std::hex << c.word;
            continue;
        }
        ASSERT_NE(process, nullptr) << std::hex << c.word;
        EXPECT_EQ(process->refCount(), 1);
        if (c.slave < 0) {
            EXPECT_EQ(comparator, nullptr) << std::hex << c.word;
            EXPECT_EQ(sides_[c.master].made, madeBefore[c.master] + 1) << std::hex << c.word;
        } else {
            ASSERT_NE(comparator, nullptr) << std::hex << c.word;
            EXPECT_EQ(sides_[c.master].made, madeBefore[c.master] + 1) << std::hex << c.word;
            EXPECT_EQ(sides_[c.slave].made, madeBefore[c.slave] + 1) << std::hex << c.word;
            // The comparator does not hand out the master's own set but a mirror around it, whose
            // master set must be that of the master process.
            EXPECT_EQ(comparator->master()->GetParameters(), static_cast<MirroredPropertySet*>(
                                                                 comparator->GetParameters())->master());
        }
        // The comparator holds the references to both sides, so its last release must destroy them
        // as well.
        EXPECT_EQ(process->Release(), 0);
        for (int kind = 0; kind < PLACEMENT_KIND_COUNT; ++kind)
            EXPECT_EQ(sides_[kind].alive, 0) << std::hex << c.word << " kind " << kind;
    }
}

TEST_F(PlacementComparison, KindsWithoutAMakerOrOutsideTheTableGiveNothing)
{
    // The table has entries for kinds 0 to 2. A kind outside it, below or above, gives null, and
    // so does the attempt to install a maker at 3.
    for (int kind : {-1, 3, 7, 100})
        EXPECT_EQ(MakeCorvaneProcessOfKind(inputs_, kind), nullptr) << kind;
    EXPECT_EQ(SetPlacementProcessMaker(3, &MakeSide<0>), nullptr) << "not installed";
    EXPECT_EQ(MakeCorvaneProcessOfKind(inputs_, 3), nullptr);

    // A master whose slave cannot be made runs alone.
    gSides[2] = nullptr;
    // The word asks for slave kind 2, whose maker now answers null. The factory then returns the
    // master itself and not a comparator with one side empty.
    CorvaneOptionWord = 0x51;
    IPlacementProcess* alone = MakeCorvaneProcess(inputs_);
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(dynamic_cast<CorvaneComparator*>(alone), nullptr);
    alone->Release();
    // No master: no process, and no slave is made.
    gSides[0] = nullptr;
    gSides[2] = &slave_;
    EXPECT_EQ(MakeCorvaneProcess(inputs_), nullptr);
    // The master is made first, and its failure ends the work before the slave's maker is called.
    EXPECT_EQ(slave_.made, 0);
}

TEST_F(PlacementComparison, OptionsReachTheSlaveThenTheMasterAndAreReadFromTheMaster)
{
    CorvaneComparator* comparator = MakeComparison();
    ASSERT_NE(comparator, nullptr);
    EXPECT_EQ(journal_, (std::vector<std::string>{"2 parameters", "0 parameters"})) << "the slave's set first";
    PROPERTY_SET* options = comparator->GetParameters();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options, comparator->GetParameters()) << "one set for the comparator's life";

    std::vector<int> seen;  // which set notified, in order
    // The lambda captures nothing, so it converts to a plain callback; the vector reaches it
    // through the data pointer. It must be unadvised before the vector goes out of scope.
    auto observe = [](void* data, int a, int) { static_cast<std::vector<int>*>(data)->push_back(a); };
    OptionsOf(comparator->slave()).advise(observe, &seen);
    OptionsOf(comparator->master()).advise(observe, &seen);
    const int resize = 4;
    EXPECT_EQ(options->setValue(PLACEMENT_RESIZE, PROPERTY_INT, &resize), 0);
    const double precision = 0.25;
    EXPECT_EQ(options->setValue(PLACEMENT_PRECISION, PROPERTY_DOUBLE, &precision), 0);
    // Each write appears twice because both sets receive it and each notifies its own observer.
    EXPECT_EQ(seen, (std::vector<int>{PLACEMENT_RESIZE, PLACEMENT_RESIZE, PLACEMENT_PRECISION, PLACEMENT_PRECISION}));
    OptionsOf(comparator->slave()).unadvise(observe, &seen);
    OptionsOf(comparator->master()).unadvise(observe, &seen);
    for (IPlacementProcess* side : {comparator->master(), comparator->slave()}) {
        int value = 0;
        EXPECT_EQ(OptionsOf(side).getValue(PLACEMENT_RESIZE, PROPERTY_INT, &value), 0);
        EXPECT_EQ(value, 4);
        double p = 0;
        EXPECT_EQ(OptionsOf(side).getValue(PLACEMENT_PRECISION, PROPERTY_DOUBLE, &p), 0);
        EXPECT_EQ(p, 0.25);
    }
    // An id that neither knows: the master's answer.
    EXPECT_EQ(options->setValue(4, PROPERTY_INT, &resize), 1);

    // Reads, listings and descriptions come from the master alone.
    const int slaveOnly = 3;
    // This write goes round the mirror and changes the slave alone. The mirror still reads 0, the
    // master's value.
    OptionsOf(comparator->slave()).setValue(PLACEMENT_FORM2, PROPERTY_INT, &slaveOnly);
    int form2 = -1;
    EXPECT_EQ(options->getValue(PLACEMENT_FORM2, PROPERTY_INT, &form2), 0);
    EXPECT_EQ(form2, 0);
    int ids[20];
    int count = 20;
    // The count is the room in the array on the way in and the number of ids on the way out, 20
    // and then 13.
    EXPECT_EQ(options->listIds(ids, &count), 0);
    EXPECT_EQ(count, 13);
    PROPERTY_DESCRIPTOR d;
    ASSERT_EQ(options->describe(PLACEMENT_BOUND, 1, &d), 0);
    EXPECT_STREQ(d.name, "Bound");
    // The caller's release leaves the set to the comparator.
    EXPECT_EQ(options->release(), 0);
    EXPECT_EQ(comparator->GetParameters()->getValue(PLACEMENT_FORM2, PROPERTY_INT, &form2), 0);
    comparator->Release();
}

TEST_F(PlacementComparison, InitRunsBothSidesAndRefusesWhenTheyDiffer)
{
    struct Case {
        int master;
        int slave;
        int answer;
        const char* line;
    };
    const Case cases[] = {
        {1, 1, 1, nullptr},
        {0, 0, 0, nullptr},
        {1, 0, 0, "Different Init for Master (true) and Slave (false) Corvane"},
        {0, 5, 0, "Different Init for Master (false) and Slave (true) Corvane"},
    };
    // The two answers are compared as true or false, so a slave answer of 5 counts as true. Equal
    // answers pass through; different ones give 0, even if the master succeeded.
    for (const Case& c : cases) {
        CorvaneComparator* comparator = MakeComparison();
        ASSERT_NE(comparator, nullptr);
        master_.initAnswer = c.master;
        slave_.initAnswer = c.slave;
        // Making the comparator has already written its "parameters" entries; they are dropped so
        // that only the calls of Init remain.
        journal_.clear();
        EXPECT_EQ(comparator->Init(), c.answer) << c.master << c.slave;
        // The slave is started even when the master has failed, otherwise the case with master 0
        // and slave 5 could not be reported.
        EXPECT_EQ(journal_, (std::vector<std::string>{"0 init", "2 init"}));
        // The error line reaches the terminal through the main loop, so the loop must run before
        // the lines are read.
        RunUntilIdle();
        const std::vector<loop_test::Line> lines = loop_test::TerminalLines();
        if (c.line) {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].text, c.line);
            EXPECT_EQ(lines[0].colour, 228) << "the error colour";
        } else {
            EXPECT_TRUE(lines.empty());
        }
        ClearTerminal();
        comparator->Release();
    }
}

TEST_F(PlacementComparison, RestrictionsGoToTheMasterThenTheSlave)
{
    CorvaneComparator* comparator = MakeComparison();
    ASSERT_NE(comparator, nullptr);
    OBJECT restriction;
    comparator->AddRestriction(&restriction);
    comparator->AddRestriction(nullptr);
    MARKING marking;
    marking.addDiamond(new DIAMOND_STORAGE(new BRILLIANT_CUT2()));
    comparator->AddRestrictions(&marking);
    comparator->AddRestrictions(nullptr);
    // Two entries are expected from four calls: the null object and the null marking add nothing.
    // Both sides receive the same pointers, not copies.
    const std::vector<OBJECT*> expected{&restriction, marking.getDiamond(0)};
    EXPECT_EQ(master_.restrictions, expected);
    EXPECT_EQ(slave_.restrictions, expected);
    comparator->Release();
}

// The comparison's results against a marking panel on the panel list.
class ComparedResults : public PlacementComparison {
protected:
    void SetUp() override
    {
        PlacementComparison::SetUp();
        panel_.reset(NewMarkingOutPanel());
        LinkObjects(&PanelList, panel_.get());
        comparator_ = MakeComparison();
        ASSERT_NE(comparator_, nullptr);
        const int resize = 3;
        // Written through the mirror, so both sides start with 3, and the reported line can later
        // be checked against it.
        comparator_->GetParameters()->setValue(PLACEMENT_RESIZE, PROPERTY_INT, &resize);
        ASSERT_EQ(comparator_->Init(), 1);
        journal_.clear();
    }
    // The comparator is released before the base tear-down, which expects that no side is alive.
    void TearDown() override
    {
        if (comparator_)
            comparator_->Release();
        panel_.reset();
        PlacementComparison::TearDown();
    }

    // Calculates, runs the main loop and answers the error lines printed.
    std::vector<std::string> Compare(PlacementResult** result)
    {
        *result = comparator_->CalculateDiamond(base_);
        RunUntilIdle();
        std::vector<std::string> lines = loop_test::TerminalTexts();
        ClearTerminal();
        return lines;
    }

    std::unique_ptr<MarkingOutPanel> panel_;
    CorvaneComparator* comparator_ = nullptr;
};

TEST_F(ComparedResults, MassesApartPrintTheLongLineAndFileBothDiamonds)
{
    master_.mass = 1.0;
    master_.price = 500.0;
    slave_.mass = 1.0002;
    slave_.price = 480.25;
    // The slave's own "Resize" and "Bound" differ: the line shows the master's.
    const int slaveResize = 5;
    const int slaveBound = 0;
    // These writes reach the slave's set alone, so the master keeps 3 for the resize and 1 for the
    // bound, the values at the end of the line.
    OptionsOf(comparator_->slave()).setValue(PLACEMENT_RESIZE, PROPERTY_INT, &slaveResize);
    OptionsOf(comparator_->slave()).setValue(PLACEMENT_BOUND, PROPERTY_INT, &slaveBound);
    PlacementResult* result = nullptr;
    const std::vector<std::string> lines = Compare(&result);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(journal_, (std::vector<std::string>{"0 calculate", "2 calculate"}));
    EXPECT_EQ(result->GetMass(), 1.0) << "the master's result";
    PLANE plane{};
    result->GetPlane(plane);
    EXPECT_EQ(plane.d, -0.5);
    ASSERT_EQ(lines.size(), 1u);
    // The deltas are master minus slave: 1.0 - 1.0002 = -0.0002 in mass and 500 - 480.25 = 19.75
    // in price.
    EXPECT_EQ(lines[0],
              "Different Corvane::CalculateDiamond for Master (1.000000, 500.00$) and Slave (1.000200, 480.25$). "
              "Delta (-0.000200, 19.75). SD_Resize=3. nBound=1");

    ASSERT_EQ(panel_->solutionCount(), 1);
    std::vector<MARKING*> solutions;
    panel_->getSolutions(solutions);
    MARKING* filed = solutions[0];
    ASSERT_EQ(filed->diamondCount(), 2);
    // The caller still owns the result and releases it below, while the filed marking lives on in
    // the panel. Each therefore needs its own diamond.
    EXPECT_NE(filed->getDiamond(0), result->GetDiamond()) << "a copy, not the result's own";
    EXPECT_EQ(filed->getDiamond(0)->price, 500.0) << "the master's first";
    EXPECT_EQ(filed->getDiamond(1)->price, 480.25);
    EXPECT_EQ(filed->flags, 0u);
    EXPECT_EQ(result->Release(), 0);
}

TEST_F(ComparedResults, CloseMassesWithDifferentPricesPrintAndFileNothing)
{
    master_.mass = 1.0;
    master_.price = 500.0;
    // The masses are 0.00005 apart, which still counts as equal, while the 0.0002 of the test
    // above does not. The prices differ by 400 and do not matter: the mass alone decides.
    slave_.mass = 1.00005;
    slave_.price = 100.0;
    PlacementResult* result = nullptr;
    EXPECT_TRUE(Compare(&result).empty());
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->GetPrice(), 500.0);
    EXPECT_EQ(panel_->solutionCount(), 0);
    result->Release();
}

TEST_F(ComparedResults, OneSidedResultsAreReportedAndNoneIsQuiet)
{
    struct Case {
        bool master;
        bool slave;
        const char* line;
    };
    const Case cases[] = {
        {true, false, "Different Corvane::CalculateDiamond for Master (true) and Slave (false)"},
        {false, true, "Different Corvane::CalculateDiamond for Master (false) and Slave (true)"},
        {false, false, nullptr},
    };
    for (const Case& c : cases) {
        master_.places = c.master;
        slave_.places = c.slave;
        // The masses differ as well, but with one result missing there is nothing to compare, so
        // the line names just the side that placed a diamond.
        master_.mass = 1.0;
        slave_.mass = 2.0;
        PlacementResult* result = nullptr;
        const std::vector<std::string> lines = Compare(&result);
        // The caller gets the master's result or null. A result from the slave alone is not passed
        // on; it has to be released inside, or the live count at tear-down would show it.
        EXPECT_EQ(result != nullptr, c.master);
        if (c.line)
            EXPECT_EQ(lines, std::vector<std::string>{c.line});
        else
            EXPECT_TRUE(lines.empty());
        if (result)
            result->Release();
    }
    EXPECT_EQ(panel_->solutionCount(), 0);
}

TEST_F(ComparedResults, WithoutAPanelNothingIsFiledAndNothingLeaks)
{
    panel_.reset();
    master_.mass = 1.0;
    slave_.mass = 1.5;
    PlacementResult* result = nullptr;
    // The line is still printed. The tear-down then checks that no result stayed alive, with no
    // panel there to take the diamonds.
    EXPECT_EQ(Compare(&result).size(), 1u);
    ASSERT_NE(result, nullptr);
    result->Release();
}

TEST_F(ComparedResults, AWorkerThreadsDisagreementIsFiledOnTheMainThread)
{
    master_.mass = 2.0;
    slave_.mass = 1.0;
    PlacementResult* result = nullptr;
    std::thread worker([&] { result = comparator_->CalculateDiamond(base_); });
    // The join ends the calculation before the panel is read. The count is still 0 at that point,
    // because the filing waits in the main loop, and it becomes 1 once the loop has run.
    worker.join();
    EXPECT_EQ(panel_->solutionCount(), 0) << "not before the main loop runs";
    RunUntilIdle();
    EXPECT_EQ(panel_->solutionCount(), 1);
    ASSERT_NE(result, nullptr);
    result->Release();
}

}  // namespace placement_comparator_test
