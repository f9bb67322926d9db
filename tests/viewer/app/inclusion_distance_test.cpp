// Inclusion distances: the filter and the order of the listed entries, and
// the model that measures a solution's diamonds against the inclusion
// points of the tree (the engine's distance call replaced by a counting
// stand-in that answers the point's x plus the diamond's offset).

#include "CubePolyhedron.h"
#include "RichProject.h"

#include "api/InclusionImp.h"
#include "api/KavemModelImp.h"
#include "document/GroupDefect.h"
#include "document/Inclusion.h"
#include "viewer/gem/InclusionContainer.h"
#include "viewer/gem/InclusionDistance.h"
#include "viewer/gem/InclusionDistancePanel.h"
#include "viewer/shell/MainFrame.h"
#include "viewer/scene/SceneItem.h"
#include "viewer/shell/TreeItems.h"
#include "viewer/shell/TreeModel.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/aui/aui.h>
#include <wx/bmpcbox.h>
#include <wx/dataview.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace inclusion_distance_test {

// An entry with one interval (high given, low = high), or never computed.
InclusionDescription Entry(const std::string& name, double high, bool computed = true)
{
    InclusionDescription d;
    d.name = name;
    d.kind = 4;
    // With computed false the interval keeps its default values and the high argument is ignored.
    // The tests below expect such an entry to be rejected by the filter whether it is on or off,
    // and to sort last in the distance and zone modes.
    Interval i;
    if (computed)
        i = {high, high, DistanceClass(high), DistanceClass(high)};
    d.intervals.push_back(i);
    return d;
}

TEST(DistanceClass, BoundsOfTheThreeZones)
{
    // The boundary zone includes its lower limit: -0.05 is still boundary while -0.0500001 is
    // outside. Its upper end lies between 0.0 and 0.01. NaN compares false with everything, so it
    // needs a class of its own rather than falling into one of the zones.
    const std::vector<std::pair<double, int32_t>> cases = {
        {-0.06, DISTANCE_OUTSIDE}, {-0.0500001, DISTANCE_OUTSIDE}, {-0.05, DISTANCE_BOUNDARY}, {-0.03, DISTANCE_BOUNDARY},
        {0.0, DISTANCE_BOUNDARY}, {0.01, DISTANCE_INSIDE}, {std::nan(""), DISTANCE_NONE}};
    for (const auto& [value, cls] : cases)
        EXPECT_EQ(DistanceClass(value), cls) << value;
}

TEST(FilterInclusion, ListsEntriesWithinTheDistance)
{
    // Both filters carry the same distance, so a differing answer can only come from the on flag.
    const CFilterInclusion on(true, 0.1);
    const CFilterInclusion off(false, 0.1);
    struct Case {
        const char* name;
        double high;
        bool computed;
        int on;
        int off;
    };
    // Distances are negative outside the diamond, so a limit of 0.1 accepts highs from -0.1
    // upwards: -0.1 passes, -0.10001 fails, and 0.4 passes because a point inside counts as near.
    // Switching the filter off lets "beyond" through, but an entry without a usable distance stays
    // out in both states.
    const Case cases[] = {
        {"at", -0.1, true, 1, 1},       {"beyond", -0.10001, true, 0, 1}, {"inside", 0.4, true, 1, 1},
        {"never", 0, false, 0, 0},      {"nan", std::nan(""), true, 0, 0},
    };
    for (const Case& c : cases) {
        const InclusionDescription entry = Entry(c.name, c.high, c.computed);
        EXPECT_EQ(on.IsAccepted(entry, 0), c.on) << c.name;
        EXPECT_EQ(off.IsAccepted(entry, 0), c.off) << c.name;
    }
    const InclusionDescription at = Entry("at", -0.1);
    // Entry makes a single interval, so 0 is the one valid index. The index is checked on both
    // sides, and a bad one throws instead of counting as a rejection.
    EXPECT_THROW(on.IsAccepted(at, 1), std::invalid_argument);
    EXPECT_THROW(on.IsAccepted(at, -1), std::invalid_argument);
    EXPECT_EQ(on.GetText(), "filter [ON]: 0.1 mm and nearer");
    EXPECT_EQ(off.GetText(), "filter [off]");
}

// Sorts pointers, so the caller's entries stay where they are. The three-way Compare becomes the
// "less than" of std::sort by testing for a negative result, always on interval 0.
std::vector<std::string> Sorted(std::vector<InclusionDescription>& entries, int mode)
{
    const CSortInclusion sort(mode);
    std::vector<InclusionDescription*> order;
    for (auto& e : entries)
        order.push_back(&e);
    std::sort(order.begin(), order.end(),
              [&](const InclusionDescription* a, const InclusionDescription* b) { return sort.Compare(*a, *b, 0) < 0; });
    std::vector<std::string> names;
    for (auto* e : order)
        names.push_back(e->name);
    return names;
}

TEST(SortInclusion, ZoneNearnessAndNameOrders)
{
    // Two entries per zone, added out of order, show both the order of the zones and the order
    // inside each. The entry without a distance is put in the middle so that its last place has to
    // come from the sort.
    std::vector<InclusionDescription> entries;
    entries.push_back(Entry("in1", 0.2));
    entries.push_back(Entry("out1", -0.3));
    entries.push_back(Entry("b1", -0.01));
    entries.push_back(Entry("in2", 0.5));
    entries.push_back(Entry("never", 0, false));
    entries.push_back(Entry("b2", -0.04));
    entries.push_back(Entry("out2", -0.1));
    // Mode 4 lists boundary, inside, outside, and within a zone the smaller absolute distance
    // first: -0.01 before -0.04, 0.2 before 0.5, -0.1 before -0.3. Mode 5 reverses the computed
    // entries but keeps "never" at the end, so it isn't a plain reversal of the list.
    EXPECT_EQ(Sorted(entries, 4),
              (std::vector<std::string>{"b1", "b2", "in1", "in2", "out2", "out1", "never"}));
    EXPECT_EQ(Sorted(entries, 5),
              (std::vector<std::string>{"out1", "out2", "in2", "in1", "b2", "b1", "never"}));
    // Modes 2 and 3 ignore the zones and use the signed distance: 2 runs down from 0.5 to -0.3, 3
    // runs up from -0.3 to 0.5. The entry never computed is last in both directions.
    EXPECT_EQ(Sorted(entries, 2), (std::vector<std::string>{"in2", "in1", "b1", "b2", "out2", "out1", "never"}));
    EXPECT_EQ(Sorted(entries, 3), (std::vector<std::string>{"out1", "out2", "b2", "b1", "in1", "in2", "never"}));
    // The distances are equal, so the name alone decides. The comparison is case-sensitive: "B"
    // comes before "a" because capitals have the lower character codes.
    std::vector<InclusionDescription> names;
    names.push_back(Entry("a", 0));
    names.push_back(Entry("B", 0));
    names.push_back(Entry("b", 0));
    EXPECT_EQ(Sorted(names, 0), (std::vector<std::string>{"B", "a", "b"}));
    EXPECT_EQ(Sorted(names, 1), (std::vector<std::string>{"b", "a", "B"}));
}

// Every pair answers opposite signs both ways, and ties only for equal
// names: a strict weak order a library sort can rely on.
TEST(SortInclusion, TiesAndNeverComputedEntriesOrderStrictly)
{
    // Three pairs with equal distances, one of them never computed, so the distance can't separate
    // the two entries of a pair and the name has to.
    std::vector<InclusionDescription> entries;
    entries.push_back(Entry("x", -0.02));
    entries.push_back(Entry("y", -0.02));
    entries.push_back(Entry("n1", 0, false));
    entries.push_back(Entry("n2", 0, false));
    entries.push_back(Entry("z", 0.3));
    entries.push_back(Entry("w", 0.3));
    for (int mode = 0; mode <= 5; ++mode) {
        const CSortInclusion sort(mode);
        for (auto& a : entries)
            for (auto& b : entries) {
                const int ab = sort.Compare(a, b, 0), ba = sort.Compare(b, a, 0);
                // Asks for exact negation, which also forces 0 when an entry is compared with
                // itself. An order that called both a < b and b < a true would give std::sort
                // undefined behaviour.
                EXPECT_EQ(ab, -ba) << mode << a.name << b.name;
                EXPECT_EQ(ab == 0, &a == &b) << mode << a.name << b.name;
            }
    }
    // Equal distances fall back to the name: "w" before "z" at 0.3, "x" before "y" at -0.02, and
    // the never computed "n1" before "n2" at the end.
    EXPECT_EQ(Sorted(entries, 2), (std::vector<std::string>{"w", "z", "x", "y", "n1", "n2"}));
    // A mode outside 0 to 5 treats entries as equal instead of throwing, although these two differ
    // in both name and distance.
    EXPECT_EQ(CSortInclusion(9).Compare(entries[0], entries[4], 0), 0);
    EXPECT_THROW(CSortInclusion(2).Compare(entries[0], entries[4], 3), std::invalid_argument);
    EXPECT_NO_THROW(CSortInclusion(0).Compare(entries[0], entries[4], 3));  // names need no interval
}

TEST(SortInclusion, TextsAndHeaderClicks)
{
    // The two directions of an order share one text, so the text alone doesn't tell ascending from
    // descending. An unknown mode gives an empty text.
    const std::vector<std::pair<int, std::string>> texts = {{0, "by name"}, {1, "by name"}, {2, "by nearness"},
                                                            {3, "by nearness"}, {4, "by zone"}, {5, "by zone"}, {6, ""}};
    for (const auto& [mode, text] : texts)
        EXPECT_EQ(CSortInclusion(mode).GetText(), text);
    // Column 0 "name", 1 "zone chart", 2 "min".
    EXPECT_EQ(CSortInclusion::ModeAfterHeaderClick(4, 2), 2);
    // Each column owns a pair of modes: name 0 and 1, zone chart 4 and 5, min 2 and 3. A click on
    // the column already sorted by switches within its pair (2 to 3, 3 to 2, 4 to 5), while a
    // click on another column enters its pair at the even mode (4 to 2, 3 to 0).
    EXPECT_EQ(CSortInclusion::ModeAfterHeaderClick(2, 2), 3);
    EXPECT_EQ(CSortInclusion::ModeAfterHeaderClick(3, 2), 2);
    EXPECT_EQ(CSortInclusion::ModeAfterHeaderClick(3, 0), 0);
    EXPECT_EQ(CSortInclusion::ModeAfterHeaderClick(0, 0), 1);
    EXPECT_EQ(CSortInclusion::ModeAfterHeaderClick(4, 1), 5);
}

// ---- The model over a tree ----

void Announce(TreeModel& tree)
{
    // Gives the tree a fresh, empty model by the same creation message the fixture uses. The
    // message is reference counted and is released once the observer has handled it.
    Kavem::MessageKavemModelCreated* created = Kavem::MessageKavemModelCreated::make(Kavem::KavemModel::make());
    tree.ObserverFace()->OnUpdate(nullptr, created);
    created->Release();
}

// Number 1 is named "first" and any other number "second". The number of diamonds is what later
// lets the fixture tell the two solutions apart in the tree.
MARKING* SolutionOf(int number, int diamonds)
{
    auto* marking = new MARKING;
    marking->setNumber(number);
    marking->setName(number == 1 ? "first" : "second");
    for (int i = 0; i < diamonds; ++i)
        marking->addDiamond(new DIAMOND_STORAGE(MakeDefaultBrilliantModel()));
    return marking;
}

class DistanceModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rich_project::RegisterTypes();
        // The model receives its solutions and inclusions before the tree is told of it, so a
        // single creation message covers the whole project.
        Kavem::KavemModel* model = Kavem::KavemModel::make();
        auto* panel = static_cast<Kavem::KavemModelImp*>(model)->panel();
        panel->addSolutionRow(SolutionOf(1, 1));
        panel->addSolutionRow(SolutionOf(2, 2));
        auto addInclusion = [&](const char* name, const std::vector<double>& xs) {
            GROUP_DEFECT defect;
            for (double x : xs)
                defect.addPoint(DEVORU(x, 0, 0));
            auto* inclusion = new Kavem::InclusionImp(&defect, nullptr);
            inclusion->setStoredName(name);
            static_cast<Kavem::KavemModelImp*>(model)->adoptInclusion(inclusion);
        };
        // With a diamond offset of 0 the three points fall into three different zones: -0.03
        // boundary, -0.06 outside, 0.01 inside. "Empty" exercises the path where an inclusion has
        // nothing to measure.
        addInclusion("Cloud", {-0.03, -0.06, 0.01});
        addInclusion("Empty", {});
        Kavem::MessageKavemModelCreated* created = Kavem::MessageKavemModelCreated::make(model);
        tree_.ObserverFace()->OnUpdate(nullptr, created);
        created->Release();

        // The search before the insertion keeps each solution item once even if the tree returns
        // it more than once; the count of 2 checked below depends on that.
        for (SolutionTreeItem* s : tree_.GetTopItem()->GetSolutionItems(0))
            if (std::find(solutions_.begin(), solutions_.end(), s) == solutions_.end())
                solutions_.push_back(s);
        ASSERT_EQ(solutions_.size(), 2u);
        // Puts the solution with fewer children first, whatever order the tree gave. The tests
        // rely on index 0 being the one with a single diamond and index 1 the one with two.
        std::sort(solutions_.begin(), solutions_.end(),
                  [](SolutionTreeItem* a, SolutionTreeItem* b) { return a->GetChildren().size() < b->GetChildren().size(); });
        // Diamond offsets: the first solution's 0, the second's 0 and +0.2.
        double offset = 0;
        for (SolutionTreeItem* s : solutions_) {
            // The offset starts again for each solution, so the first diamond of either one
            // measures exactly the x of the points and only the second diamond of the larger
            // solution is shifted by 0.2.
            offset = 0;
            for (TreeItem* child : s->GetChildren())
                if (auto* d = dynamic_cast<DiamondTreeItem*>(child)) {
                    offsets_[d->GetDiamond()] = offset;
                    offset += 0.2;
                }
        }
        // The model calls this once per diamond, so calls_ counts measured diamonds, not
        // solutions. It fills one distance per point and a size that the tests find again as the
        // diamond's value. For the point at x = -0.03 it answers -0.03 for an offset of 0 and 0.17
        // for an offset of 0.2.
        model_.SetDistanceCounter([this](double* size, double* distances, Kavem::Diamond* diamond, const DEVORU* points, int n) {
            ++calls_;
            for (int k = 0; k < n; ++k)
                distances[k] = points[k].x + offsets_[diamond];
            *size = 2.5;
            return 1;
        });
        model_.SetChangeHandler([this] { ++changes_; });
        model_.SetTreeModel(&tree_);
    }
    // Detaches while the fixture's members are still alive. offsets_ is declared after model_ and
    // so is destroyed before it, yet the counter held by model_ reads it.
    void TearDown() override { model_.SetTreeModel(nullptr); }
    InclusionsTreeItem* Node() const { return tree_.GetTopItem()->GetInclusions(); }
    // Index 0 is "Cloud" and 1 is "Empty", in the order they were added. The cast is unchecked, so
    // the index must name an existing inclusion child.
    InclusionTreeItem* Inclusion(int i) const { return static_cast<InclusionTreeItem*>(Node()->GetChildren()[i]); }
    // Finds the model's description of a tree item by pointer identity, or null when the model has
    // none. The result belongs to the model, so look it up again after a new selection rather than
    // keeping it.
    const InclusionDescription* Described(const TreeItem* item) const
    {
        for (InclusionDescription* d : model_.GetInclusions())
            if (d->item == item)
                return d;
        return nullptr;
    }

    // Declared before model_ so that it is destroyed after it, as the model holds a pointer to the
    // tree.
    TreeModel tree_;
    CInclusionDistanceModel model_;
    // Pointers to items owned by tree_, ordered by child count.
    std::vector<SolutionTreeItem*> solutions_;
    std::map<Kavem::Diamond*, double> offsets_;
    int calls_ = 0;
    int changes_ = 0;
};

TEST_F(DistanceModelTest, OneDiamondGivesTheSolutionItsIntervalsAndClasses)
{
    ASSERT_TRUE(model_.Select(solutions_[0], Inclusion(0), false));
    // The solution itself comes first, followed by its diamonds, so one diamond gives two objects
    // and index 1 is that diamond. Its value is the size written by the counter.
    ASSERT_EQ(model_.GetObjects().size(), 2u);
    EXPECT_EQ(model_.GetObjects()[1]->value, 2.5);
    const InclusionDescription* cloud = Described(Inclusion(0));
    ASSERT_NE(cloud, nullptr);
    ASSERT_EQ(cloud->children.size(), 3u);
    // 0.03 outside is boundary, 0.06 outside is outside, 0.01 inside is inside.
    std::map<double, int32_t> classes;
    // The intervals run parallel to the objects: 0 belongs to the solution, 1 to its first
    // diamond. Keying the map by the distance rounded to two decimals makes the check independent
    // of the order of the points and of floating-point noise.
    for (size_t k = 0; k < 3; ++k) {
        const auto& point = *cloud->children[k];
        EXPECT_EQ(point.kind, 6);
        EXPECT_EQ(point.name.rfind("Cloud\\", 0), 0u) << point.name;
        classes[std::round(point.intervals[1].high * 100) / 100] = point.intervals[1].highClass;
        // With a single diamond the solution has nothing to combine, so its interval must equal
        // the diamond's.
        EXPECT_DOUBLE_EQ(point.intervals[0].low, point.intervals[1].low) << k;
        EXPECT_DOUBLE_EQ(point.intervals[0].high, point.intervals[1].high) << k;
        EXPECT_EQ(point.intervals[0].highClass, point.intervals[1].highClass) << k;
    }
    EXPECT_EQ(classes, (std::map<double, int32_t>{
                           {-0.06, DISTANCE_OUTSIDE}, {-0.03, DISTANCE_BOUNDARY}, {0.01, DISTANCE_INSIDE}}));
    // The inclusion: smallest low, largest high of its points.
    EXPECT_DOUBLE_EQ(cloud->intervals[1].low, -0.06);
    EXPECT_DOUBLE_EQ(cloud->intervals[1].high, 0.01);
    EXPECT_EQ(cloud->intervals[1].lowClass, DISTANCE_OUTSIDE);
    // Listed: the inclusion, then its points within 0.1 mm.
    const auto* work = model_.GetWorkObject();
    ASSERT_NE(work, nullptr);
    // The farthest point is at -0.06, still within the 0.1 mm limit, so the three points and the
    // inclusion give 4 entries.
    EXPECT_EQ(work->listed.size(), 4u);
}

TEST_F(DistanceModelTest, AnInclusionWithoutPointsIsNeverListed)
{
    ASSERT_TRUE(model_.Select(solutions_[1], Node(), false));
    const InclusionDescription* empty = Described(Inclusion(1));
    ASSERT_NE(empty, nullptr);
    // These are the values of an interval without a result. The classes tell it apart from a
    // measured distance, since a high of 0.0 alone would count as boundary.
    for (const Interval& i : empty->intervals) {
        EXPECT_EQ(i.low, -1.0);
        EXPECT_EQ(i.high, 0.0);
        EXPECT_EQ(i.lowClass, DISTANCE_NONE);
        EXPECT_EQ(i.highClass, DISTANCE_NONE);
    }
    // Switching the filter off must not bring the entry back: having no result excludes it before
    // the distance matters. The same node is selected again with true as the last argument so that
    // the changed filter is applied.
    for (bool on : {true, false}) {
        model_.GetFilter().on = on;
        model_.Select(solutions_[1], Node(), true);
        const auto& listed = model_.GetWorkObject()->listed;
        EXPECT_EQ(std::count(listed.begin(), listed.end(), empty), 0) << on;
        const auto& choices = model_.GetWorkObject()->choices;
        EXPECT_EQ(choices.back(), empty);  // among the rejected, last
    }
}

TEST_F(DistanceModelTest, TwoDiamondsGiveTheSolutionTheTwoLargestDistances)
{
    ASSERT_TRUE(model_.Select(solutions_[1], Inclusion(0), false));
    // The solution and its two diamonds.
    ASSERT_EQ(model_.GetObjects().size(), 3u);
    const InclusionDescription* cloud = Described(Inclusion(0));
    // The point at x = -0.03: -0.03 and 0.17 from the two diamonds.
    const InclusionDescription* first = nullptr;
    // Interval 1 belongs to the diamond with offset 0, where the distance equals the point's x, so
    // the point can be recognised by its value rather than by its place among the children.
    for (const auto& point : cloud->children)
        if (std::abs(point->intervals[1].high + 0.03) < 1e-9)
            first = point.get();
    ASSERT_NE(first, nullptr);
    // The solution's interval takes the largest distance as high and the second largest as low.
    // Here these are 0.17 and -0.03, so the two ends get different classes.
    EXPECT_NEAR(first->intervals[0].low, -0.03, 1e-12);
    EXPECT_NEAR(first->intervals[0].high, 0.17, 1e-12);
    EXPECT_EQ(first->intervals[0].highClass, DISTANCE_INSIDE);
    EXPECT_EQ(first->intervals[0].lowClass, DISTANCE_BOUNDARY);
    // The root aggregates every inclusion with a result.
    const InclusionDescription* all = model_.GetInclusions().front();
    EXPECT_EQ(all->kind, 5);
    EXPECT_EQ(all->name, "Inclusions");
    // Interval 2 belongs to the diamond with offset 0.2, which sees the points at 0.17, 0.14 and
    // 0.21. The low of 0.14 also shows that "Empty" is left out, since its low of -1 would
    // otherwise win.
    EXPECT_NEAR(all->intervals[2].high, 0.21, 1e-12);
    EXPECT_NEAR(all->intervals[2].low, 0.14, 1e-12);
}

TEST_F(DistanceModelTest, ASolutionMeasuredBeforeIsNotMeasuredAgain)
{
    model_.Select(solutions_[0], Node(), false);
    // One call for the single diamond, then two more for the second solution, which makes 3. Going
    // back to either solution, even with another inclusion node, adds none.
    EXPECT_EQ(calls_, 1);
    model_.Select(solutions_[1], Node(), false);
    EXPECT_EQ(calls_, 3);
    model_.Select(solutions_[0], Node(), false);
    model_.Select(solutions_[1], Inclusion(0), false);
    EXPECT_EQ(calls_, 3);
    // A change of the solution drops its results.
    Kavem::MessageSolutionWasChanged* changed = Kavem::MessageSolutionWasChanged::make(solutions_[1]->GetSolution());
    // The changed solution is the one selected, so its two diamonds are measured again at once,
    // taking the count from 3 to 5, and the work object is rebuilt without a new Select.
    model_.OnUpdate(nullptr, changed);
    changed->Release();
    EXPECT_EQ(calls_, 5);
    EXPECT_NE(model_.GetWorkObject(), nullptr);
}

TEST_F(DistanceModelTest, NestedUpdatePairsReselectOnce)
{
    // The model takes its selection from the tree when updates are enabled again. No inclusion is
    // selected, so it falls back to the node of all inclusions.
    solutions_[0]->SetSelected(true);
    MessageDisableGuiUpdate disable;
    MessageEnableGuiUpdate enable;
    // Setting up may already have reported changes, so counting starts here.
    changes_ = 0;
    model_.OnUpdate(nullptr, &disable);
    model_.OnUpdate(nullptr, &disable);
    model_.OnUpdate(nullptr, &enable);
    // Two disables need two enables. After the first enable the depth is still 1, so nothing may
    // be selected or reported yet.
    EXPECT_EQ(changes_, 0);
    EXPECT_EQ(model_.GetWorkObject(), nullptr);
    model_.OnUpdate(nullptr, &enable);
    EXPECT_EQ(changes_, 1);
    ASSERT_NE(model_.GetWorkObject(), nullptr);
    EXPECT_EQ(model_.GetWorkObject()->object->item, solutions_[0]);
    EXPECT_EQ(model_.GetWorkObject()->listed.front()->kind, 5);  // the tree's inclusions node
    // An unpaired enable does nothing.
    model_.OnUpdate(nullptr, &enable);
    // The depth must not drop below zero, or the next disable would fail to hold updates back.
    EXPECT_EQ(changes_, 1);
    solutions_[0]->SetSelected(false);
}

TEST_F(DistanceModelTest, DetachingFreesEverything)
{
    model_.Select(solutions_[0], Node(), false);
    EXPECT_EQ(model_.GetObjectName(0), solutions_[0]->GetName());
    // The solution and its one diamond take indexes 0 and 1, so 2 is the first invalid one.
    EXPECT_THROW(model_.GetObjectName(2), std::invalid_argument);
    model_.SetTreeModel(nullptr);
    EXPECT_EQ(model_.GetWorkObject(), nullptr);
    EXPECT_TRUE(model_.GetObjects().empty());
    EXPECT_EQ(model_.GetSolution(), nullptr);
}

TEST(ZoneChart, DistancesAlongTheColumnAndClassColours)
{
    // The arguments are distance, left edge and width, and zero distance falls in the middle: 10 +
    // 100 / 2 = 60.
    EXPECT_EQ(ZoneChartX(0, 10, 100), 60);
    // The scale is symmetric about the middle: 813 and 187 lie equally far from 500. The tolerance
    // of 2 pixels leaves room for rounding.
    EXPECT_NEAR(ZoneChartX(0.5, 0, 1000), 813, 2);
    EXPECT_NEAR(ZoneChartX(-0.5, 0, 1000), 187, 2);
    EXPECT_EQ(ZoneChartX(1e9, 0, 90), 89);  // the far right stays in the cell
    const std::vector<std::pair<int32_t, std::vector<int>>> colours = {
        {DISTANCE_INSIDE, {0, 0, 255}}, {DISTANCE_OUTSIDE, {128, 128, 128}}, {DISTANCE_BOUNDARY, {255, 0, 0}}};
    for (const auto& [cls, rgb] : colours) {
        unsigned char got[3];
        ZoneClassColour(cls, got);
        EXPECT_EQ(std::vector<int>(got, got + 3), rgb) << cls;
    }
}

TEST_F(DistanceModelTest, StatusTextsOfTheSelection)
{
    // No selection has been made yet, so there is no work object to describe.
    EXPECT_EQ(InclusionStatusText(model_), "Inclusion list is empty.");
    struct Case {
        bool on;
        double distance;
        int inclusion;  // -1: the inclusions node
        std::string status;
    };
    // The status shows the distance with its sign turned: the stored high of 0.01, inside, reads
    // as -0.01 mm. For "Cloud" it counts the points, not the inclusion itself: a limit of 0.1
    // keeps 3, 0.04 drops the one at -0.06, and 0.02 keeps only 0.01. For the inclusions node it
    // counts inclusions. An inclusion without points gets a different text depending on whether
    // the filter is on.
    const Case cases[] = {
        {true, 0.1, 0, "3 filtered items, nearest is -0.01 mm (inside)"},
        {true, 0.04, 0, "2 filtered items, nearest is -0.01 mm (inside)"},
        {true, 0.02, 0, "1 filtered item, nearest is -0.01 mm (inside)"},
        {false, 0.02, 0, "3 items, nearest is -0.01 mm (inside)"},
        {false, 0.1, 1, "Empty inclusion(no points). Is it OK?"},
        {true, 0.1, 1, "No match.  Check other inclusions."},
        {true, 0.1, -1, "1 filtered item, nearest is -0.01 mm (inside)"},
    };
    for (const Case& c : cases) {
        model_.GetFilter().on = c.on;
        model_.GetFilter().distance = c.distance;
        // The cast gives both branches of the conditional a common type, as the two item classes
        // don't convert to each other. Passing true applies the filter just changed even where the
        // selection is the same.
        model_.Select(solutions_[0], c.inclusion < 0 ? static_cast<TreeItem*>(Node()) : Inclusion(c.inclusion), true);
        EXPECT_EQ(InclusionStatusText(model_), c.status) << c.on << " " << c.distance << " " << c.inclusion;
    }
}

TEST_F(DistanceModelTest, ASortChangeAloneDoesNotRecompute)
{
    model_.Select(solutions_[0], Inclusion(0), false);
    const int before = changes_;
    // The filter is already on at 0.1 mm, so only the sort mode differs. The mode is stored, but
    // the function returns false and no change is reported.
    EXPECT_FALSE(ApplyInclusionSettings(model_, true, 0.1, 2));
    EXPECT_EQ(model_.GetSort().mode, 2);
    EXPECT_EQ(changes_, before);
    EXPECT_TRUE(ApplyInclusionSettings(model_, true, 0.02, 2));
    EXPECT_EQ(changes_, before + 1);
    // A limit of 0.02 leaves the inclusion, whose high is 0.01, and its one point at 0.01.
    EXPECT_EQ(model_.GetWorkObject()->listed.size(), 2u);
    EXPECT_EQ(calls_, 1);  // the cached result, filtered again
}

class DistancePanelTest : public DistanceModelTest {
protected:
    void SetUp() override
    {
        if (!wxTheApp || !dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow()))
            GTEST_SKIP() << "no display";
        DistanceModelTest::SetUp();
        frame_ = new wxFrame(nullptr, wxID_ANY, "panel", wxDefaultPosition, wxSize(400, 400));
        dialog_ = new CInclusionsDlg(frame_);
        dialog_->GetModel().SetDistanceCounter([this](double* size, double* d, Kavem::Diamond* diamond, const DEVORU* p, int n) {
            ++calls_;
            for (int k = 0; k < n; ++k)
                d[k] = p[k].x + offsets_[diamond];
            *size = 1;
            return 1;
        });
        frame_->Show();
    }
    void TearDown() override
    {
        // googletest runs TearDown even after a skip in SetUp. A null frame_ means that the base
        // fixture was never set up either, so there is nothing to undo.
        if (!frame_)
            return;
        frame_->Destroy();
        DistanceModelTest::TearDown();
    }
    // Reads column 0 through the list's own data access, so the names are those the user sees, in
    // display order. The cells hold an icon with a text, hence the detour through
    // wxDataViewIconText.
    std::vector<std::string> RowNames() const
    {
        std::vector<std::string> names;
        for (int r = 0; r < int(dialog_->GetList()->GetItemCount()); ++r)
        {
            wxVariant value;
            dialog_->GetList()->GetValue(value, r, 0);
            wxDataViewIconText text;
            text << value;
            names.push_back(text.GetText().utf8_string());
        }
        return names;
    }
    wxFrame* frame_ = nullptr;
    CInclusionsDlg* dialog_ = nullptr;
};

TEST_F(DistancePanelTest, RowsStatusHeaderAndDrillDown)
{
    // Selected before the tree is attached, so the dialog finds the solution as soon as it gets
    // the tree.
    solutions_[0]->SetSelected(true);
    dialog_->SetTreeModel(&tree_);
    // The inclusions node: one listed inclusion (the empty one is not).
    EXPECT_EQ(RowNames(), std::vector<std::string>{"Cloud"});
    EXPECT_EQ(dialog_->GetStatus(), "1 filtered item, nearest is -0.01 mm (inside)");
    EXPECT_EQ(dialog_->GetObjectText(), solutions_[0]->GetName());
    EXPECT_EQ(dialog_->GetChoice()->GetCount(), 3u);  // the node, Cloud, Empty
    // The "min" column turns the sign just as the status does: a high of 0.01 is shown as -0.01.
    EXPECT_EQ(dialog_->GetList()->GetTextValue(0, 2), "-0.01");
    // Listed inclusions are drawn blue, rejected ones grey.
    const wxImage listed = InclusionRowImage(5).ConvertToImage(), rejected = InclusionRowImage(7).ConvertToImage();
    EXPECT_EQ(listed.GetWidth(), 16);
    // Samples the middle of the 16 pixel image, away from its edges.
    EXPECT_EQ(std::vector<int>({listed.GetRed(8, 8), listed.GetGreen(8, 8), listed.GetBlue(8, 8)}),
              std::vector<int>({0, 0, 255}));
    EXPECT_EQ(rejected.GetBlue(8, 8), 128);

    // Into the inclusion's points: ordered by zone (boundary, inside, outside).
    dialog_->ActivateRow(0);
    ASSERT_EQ(dialog_->GetRows().size(), 3u);
    std::vector<double> highs;
    for (const InclusionDescription* row : dialog_->GetRows())
        highs.push_back(std::round(row->intervals[1].high * 100) / 100);
    // The zone order puts 0.01 between the two outside distances, which a sort by plain distance
    // would not do.
    EXPECT_EQ(highs, (std::vector<double>{-0.03, 0.01, -0.06}));
    EXPECT_EQ(dialog_->GetStatus(), "3 filtered items, nearest is -0.01 mm (inside)");

    // "min" twice toggles 2 and 3; "name" in mode 3 gives 0.
    dialog_->ClickHeader(2);
    EXPECT_EQ(dialog_->GetModel().GetSort().mode, 2);
    dialog_->ClickHeader(2);
    EXPECT_EQ(dialog_->GetModel().GetSort().mode, 3);
    highs.clear();
    for (const InclusionDescription* row : dialog_->GetRows())
        highs.push_back(std::round(row->intervals[1].high * 100) / 100);
    // Mode 3 sorts by ascending signed distance, so the point farthest outside comes first.
    EXPECT_EQ(highs, (std::vector<double>{-0.06, -0.03, 0.01}));
    dialog_->ClickHeader(0);
    EXPECT_EQ(dialog_->GetModel().GetSort().mode, 0);

    // A row shows its point alone and selects it in the tree.
    dialog_->ClickRow(0);
    TreeItem* shown = dialog_->GetRows()[0]->item;
    EXPECT_TRUE(shown->IsSelected());
    // Selecting the point replaces the selection in the tree, yet LevelUp below can still return
    // to the solution's list of inclusions.
    EXPECT_FALSE(solutions_[0]->IsSelected());
    dialog_->LevelUp();
    EXPECT_EQ(RowNames(), std::vector<std::string>{"Cloud"});
    // The dialog's model must let go of the tree before the fixture destroys it. Without a tree
    // the list is emptied and disabled.
    dialog_->SetTreeModel(nullptr);
    EXPECT_EQ(dialog_->GetList()->GetItemCount(), 0u);
    EXPECT_FALSE(dialog_->GetList()->IsEnabled());
}

TEST_F(DistancePanelTest, TheChartCellShowsTheZonesAndClassColouredEnds)
{
    wxBitmap bitmap(90, 16, 24);
    {
        // The inner scope ends the device context before the bitmap is read, as wxWidgets needs a
        // bitmap to be deselected from its memory DC before it is used elsewhere.
        wxMemoryDC dc(bitmap);
        DrawZoneChart(dc, wxRect(0, 0, 90, 16), Interval{0.2, 0.4, DISTANCE_INSIDE, DISTANCE_INSIDE}, false);
    }
    const wxImage image = bitmap.ConvertToImage();
    auto rgb = [&](int x, int y) { return std::vector<int>{image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)}; };
    // The two samples lie near the left and right edges, clear of the interval, so they show the
    // background of the outside and inside zones.
    EXPECT_EQ(rgb(5, 2), (std::vector<int>{248, 248, 248}));
    EXPECT_EQ(rgb(85, 2), (std::vector<int>{216, 248, 255}));
    // Both ends right of the middle, filled blue for "inside".
    const int low = ZoneChartX(0.2, 0, 90), high = ZoneChartX(0.4, 0, 90);
    EXPECT_GT(low, 45);
    EXPECT_EQ(rgb(low, 8), (std::vector<int>{0, 0, 255}));
    EXPECT_EQ(rgb(high, 8), (std::vector<int>{0, 0, 255}));
}

TEST_F(DistancePanelTest, TheFactoryDocksThePanelAtTheBottom)
{
    // SetUp has already checked that the top window is a main frame, so the cast can't give null
    // here.
    auto* frame = dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow());
    FInclusionDistance factory;
    IVitrelPanel* panel = factory.Create();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetId(), 9);
    VitrelBarState state;
    panel->GetBarState(state);
    EXPECT_EQ(state.dockBarId, DOCK_BAR_BOTTOM);
    const wxAuiPaneInfo& pane = frame->GetAuiManager().GetPane("Inclusion distance");
    // wxAuiManager answers an unknown name with an invalid pane rather than failing, so IsOk is
    // what shows that the panel was docked.
    EXPECT_TRUE(pane.IsOk());
    panel->Close();
}

TEST(InclusionStatInfo, CountsContainersAndTheirSides)
{
    TreeModel tree;
    // A tree that has not been told of a model counts as empty, as does the null tree at the end.
    EXPECT_EQ(CInclusionStatInfo::Count(&tree).containers, 0);
    Announce(tree);
    auto* polyhedral = new C3DInclusionContainer();
    auto* convex = new ConvexInclusion();
    std::unique_ptr<POLYHEDRON> cube(vt_test::MakeCube());
    convex->setPolyhedron(cube.get());
    ASSERT_TRUE(polyhedral->SetInclusion(convex));
    tree.AddInclusionFromContainer(polyhedral);
    // This container holds no inclusion. It raises the container count to 2 but adds no sides, so
    // withSides stays 1 and the 6 sides are the faces of the cube.
    tree.AddInclusionFromContainer(new C3DInclusionContainer());
    const CInclusionStatInfo::Counts counts = CInclusionStatInfo::Count(&tree);
    EXPECT_EQ(counts.containers, 2);
    EXPECT_EQ(counts.sides, 6);
    EXPECT_EQ(counts.withSides, 1);
    EXPECT_EQ(CInclusionStatInfo::Count(nullptr).containers, 0);
}

}  // namespace
