// The first-generation placement process: the problems Init writes, the
// stages over a stand-in optimiser, the pomarel and vorn resize over
// stand-in fits and searches, the scan context and the counters.

#include "../../../common/CubePolyhedron.h"
#include "../../../common/GradeNamesAppraiser.h"
#include "../../LoopTestSupport.h"
#include "CorvaneTestSupport.h"
#include "Diamond/BrilliantCut2.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "document/Bag.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/Inclusion3D.h"
#include "document/PropertySet.h"
#include "glue_vc/EngineError.h"
#include "mainlib/HashTable.h"
#include "mainlib/MainThreadCalls.h"
#include "crystal/FigurePomarel.h"
#include "appraise/VornPlacement.h"
#include "Marking/placement/CorvaneProcess.h"
#include "optimise/CrystalFitHook.h"
#include "optimise/CutPlanOptimizer.h"
#include "optimise/OptionWords.h"
#include "optimise/RestrictionFigures.h"
#include "document/Inclusion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace corvane_process_test {

// A cube crystal of half edge 2 and a stored brilliant of size 1 inside,
// with the inputs a caller gives.
struct Scene {
    // The scale goes into the crystal's placement only, so the cube's own vertices stay at 2 and
    // the world size is 2 * crystalScale. The flags test uses this to see which tolerances are
    // divided by the scale.
    explicit Scene(double crystalScale = 1.0)
    {
        crystal = std::make_unique<POLYHEDRON_ENTRY>(vt_test::MakeCube(2));
        crystal->placed->placement = BASIS(SPIN(DEVORU(0, 0, 1), 0.2), DEVORU(1, 2, 3), crystalScale, 0);
        BRILLIANT_CUT2 prototype;
        DIAMOND_PRICE* model = prototype.cloneSelf();
        // Dividing by its own size brings the model to size 1, so the scale of a placement is
        // directly the size of the stone.
        model->scale(1.0 / model->size());
        stored = std::make_unique<DIAMOND_STORAGE>(model);
        // The stone has the crystal's turn and sits 0.1 off its centre in x and z, well inside the
        // half edge of 2.
        stored->placement = BASIS(SPIN(DEVORU(0, 0, 1), 0.2), DEVORU(1.1, 2.0, 2.9), 1.0, 0);
        // The table holds plain addresses, so the scene has to outlive each process made from its
        // inputs. The tests declare the scene first, and locals are destroyed in reverse order.
        inputs.insert(reinterpret_cast<uintptr_t>("Model2"), reinterpret_cast<uintptr_t>(crystal.get()));
        inputs.insert(reinterpret_cast<uintptr_t>("DiamondStorage1"), reinterpret_cast<uintptr_t>(stored.get()));
    }

    // The bag is a separate step, so tests without inclusions or figures also cover a run that has
    // no "Environ" input.
    void withBag() { inputs.insert(reinterpret_cast<uintptr_t>("Environ"), reinterpret_cast<uintptr_t>(&bag)); }

    // A 3D inclusion of one leaf, in the bag under tag.
    INCLUSION_3D* addInclusion(IInclusion* leaf, uint32_t tag, double scale = 1.0)
    {
        auto inclusion = std::make_unique<INCLUSION_3D>();
        IInclusion* group = MakeInclusionGroup();
        AsInclusionGroup(group)->insertChild(leaf, -1);
        inclusion->setGeometry(group);
        // The shift equals the crystal's shift. The two cancel, and the leaf's coordinates are
        // offsets from the crystal's centre.
        inclusion->setPlacement(BASIS(SPIN(DEVORU(1, 0, 0), 0.0), DEVORU(1, 2, 3), scale, 0));
        bag.add(inclusion.get(), tag);
        inclusions.push_back(std::move(inclusion));
        return inclusions.back().get();
    }

    INCLUSION_3D* addCubeInclusion(uint32_t tag)
    {
        // A cube gives eight corners, which is where the 8 expected defect points of the Init
        // tests come from.
        std::unique_ptr<POLYHEDRON> cube(vt_test::MakeCube(0.1));
        IInclusion* leaf = MakeConvexInclusion();
        AsPolyhedronInclusion(leaf)->setPolyhedron(cube.get());
        return addInclusion(leaf, tag);
    }

    // The radius is given in the leaf's own units, and the scale applies on top of it: radius 0.05
    // with scale 2 is 0.1 in the world.
    INCLUSION_3D* addSphereInclusion(double radius, double scale)
    {
        IInclusion* leaf = MakePointInclusion();
        AsPointInclusion(leaf)->setPositionAndSize(DEVORU(0.2, 0, 0), radius);
        return addInclusion(leaf, 1, scale);
    }

    // A figure of the bag (a zone when its tag's status is not 0).
    void addFigure(uint32_t tag)
    {
        auto figure = std::make_unique<POLYHEDRON_ENTRY>(vt_test::MakeCube(0.1));
        // One unit above the crystal's centre, so the small cube lies between the centre and the
        // upper side at z = 5.
        figure->placed->placement = BASIS(SPIN(DEVORU(0, 0, 1), 0.0), DEVORU(1, 2, 4), 1.0, 0);
        bag.add(figure.get(), tag);
        figures.push_back(std::move(figure));
    }

    std::unique_ptr<POLYHEDRON_ENTRY> crystal;
    std::unique_ptr<DIAMOND_STORAGE> stored;
    BAG bag;
    // The bag is given raw pointers. Holding each object through a unique_ptr keeps its address
    // fixed when the vector grows.
    std::vector<std::unique_ptr<INCLUSION_3D>> inclusions;
    std::vector<std::unique_ptr<POLYHEDRON_ENTRY>> figures;
    HashTable inputs;
};

using Process = corvane_test::ProcessOf<CCorvaneProcess>;
using corvane_test::IntOf;
using corvane_test::PointerOf;

// Each pair is an option and its value, given to the process before the test calls Init. Options
// that are not named keep their defaults.
Process MakeProcess(Scene& scene, std::initializer_list<std::pair<int, int>> options = {})
{
    return corvane_test::MakeProcessOver<CCorvaneProcess>(scene.inputs, options);
}

// --- Stand-ins of the optimiser, the fit and the vorn search

struct Answer {
    double x, y;
};

// The optimiser answers from a queue and records the problems it got.
struct Optimiser {
    static Optimiser*& current()
    {
        static Optimiser* o = nullptr;
        return o;
    }
    static int run(PROPERTY_SET* problem, DEVORU* position, double* x, double* y)
    {
        Optimiser* o = current();
        // Recorded before the thrower runs, so a thrower can look at problems.back() to decide in
        // which stage it throws.
        o->problems.push_back(problem);
        // The diamond pointer has to be read during the call, because the process clears it from
        // the second problem once that stage is over.
        o->diamonds.push_back(PointerOf(problem, PROBLEM_DIAMOND));
        if (o->thrower)
            o->thrower();
        // Answers are used in order and the last one repeats: with two answers, calls 0, 1 and 2
        // get the first, second and second. An empty list gives a scale of 0.001, small but well
        // above the threshold below which an answer counts as none.
        const Answer a = o->answers.empty() ? Answer{0.001, 0} : o->answers[std::min(o->calls, o->answers.size() - 1)];
        ++o->calls;
        *x = a.x;
        *y = a.y;
        *position = *position + DEVORU(0.01, 0, 0);
        return 1;
    }
    // The setter returns the previous optimiser, which is kept for the destructor.
    Optimiser() : saved(SetDiamondOptimizer(&run)) { current() = this; }
    ~Optimiser()
    {
        // Restoring in the destructor also covers a test that an ASSERT leaves early, so the next
        // test does not call into a dead object.
        SetDiamondOptimizer(saved);
        current() = nullptr;
    }
    DIAMOND_OPTIMIZER saved;
    std::vector<Answer> answers;
    std::function<void()> thrower;
    std::vector<PROPERTY_SET*> problems;
    std::vector<void*> diamonds;
    size_t calls = 0;
};

// The fit scales the figure by its factors in turn (0 fails).
struct Fit {
    static Fit*& current()
    {
        static Fit* f = nullptr;
        return f;
    }
    // A failing call is counted but leaves the stone where it was and records no placement, so
    // calls can be larger than placements.size().
    static int run(const CONFORM&, OBJECT* diamond, OBJECT*, OBJECT*)
    {
        Fit* f = current();
        // As with the optimiser's answers, the last factor repeats. An empty list fits with factor
        // 1, a success that changes nothing.
        const double factor = f->factors.empty() ? 1.0 : f->factors[std::min(f->calls, f->factors.size() - 1)];
        ++f->calls;
        if (factor <= 0)
            return 0;
        auto* figure = static_cast<DIAMOND_ENTRY*>(diamond);
        // A pure scaling on top of the current placement. Factors multiply with the stage's scale,
        // and the mass changes with the cube of the factor.
        figure->move(BASIS(SPIN(DEVORU(0, 0, 1), 0.0), DEVORU(0, 0, 0), factor, 0));
        f->placements.push_back(figure->placed->placement);
        return 1;
    }
    Fit() : saved(SetCrystalFitHook(&run)) { current() = this; }
    ~Fit()
    {
        SetCrystalFitHook(saved);
        current() = nullptr;
    }
    CRYSTAL_FIT saved;
    std::vector<double> factors;
    std::vector<BASIS> placements;
    size_t calls = 0;
};

// The vorn search records where it started and grows the stone by grow.
struct Vorn {
    static Vorn*& current()
    {
        static Vorn* v = nullptr;
        return v;
    }
    // Status 0 is success here, the reverse of the fit and the optimiser, which return 1 for
    // success.
    static int run(FIGURE_ENTRY*, DIAMOND_ENTRY* diamond, OBJECT*, const VornSettings* settings)
    {
        Vorn* v = current();
        ++v->calls;
        // The start is stored before the stone is grown, so the test sees the placement the
        // process handed over and not the search's own result.
        v->starts.push_back(diamond->placed->placement);
        v->masks.push_back(settings->passes[0].directionMask);
        // With another status the stone stays untouched, and the process has to fall back on what
        // it had before the search.
        if (v->status == 0)
            diamond->move(BASIS(SPIN(DEVORU(0, 0, 1), 0.0), DEVORU(0, 0, 0), v->grow, 0));
        return v->status;
    }
    Vorn() : saved(SetCrystalVornSearch(&run)) { current() = this; }
    ~Vorn()
    {
        SetCrystalVornSearch(saved);
        current() = nullptr;
    }
    CRYSTAL_VORN_SEARCH saved;
    int status = 0;
    double grow = 1.1;
    int calls = 0;
    std::vector<BASIS> starts;
    std::vector<int> masks;
};

// The plane z = 1 in the world, level with the bottom side of the unscaled crystal. In the
// crystal's frame the offset is -1 + 3 = 2, since the crystal is shifted by 3 in z.
const PLANE kBase(DEVORU(0, 0, 1), -1.0);

// --- Init

struct DefectCase {
    int mode;
    uint32_t tag;
    int zones;
    int points;
};

// One inclusion under one tag is enough to tell the modes apart: tag 1 passes in modes 1, 2 and 3
// by status, tag 0 passes in mode 2 but not in mode 1, and tag 2 passes in mode 3 but not in mode
// 2.
TEST(CorvaneInit, TheDefectModeFiltersInclusionZonesAndPoints)
{
    const DefectCase cases[] = {
        {0, 1, 0, 0}, {0, 3, 0, 0},  // None: nothing
        {3, 2, 1, 8}, {3, 3, 1, 8},  // Full: any tag
        {1, 1, 1, 8}, {1, 0, 0, 0},  // Red: status 1 only
        {2, 0, 1, 8}, {2, 2, 0, 0},  // Red & Yellow: status 0 or 1
    };
    for (const DefectCase& c : cases) {
        Scene scene;
        scene.withBag();
        scene.addCubeInclusion(c.tag);
        Process p = MakeProcess(scene, {{PLACEMENT_DEFECT, c.mode}});
        ASSERT_EQ(p->Init(), 1);
        EXPECT_EQ(p->zones.count(), c.zones) << c.mode << "/" << c.tag;
        EXPECT_EQ(static_cast<int>(p->defectPoints.size()), c.points) << c.mode << "/" << c.tag;
        // The count in the problem has to match the point list, also when the list is empty,
        // because the optimiser reads the array by this count.
        EXPECT_EQ(IntOf(p->problem1, PROBLEM_DEFECT_COUNT), c.points);
    }
}

TEST(CorvaneInit, InclusionPointsAreInTheCrystalsFrame)
{
    Scene scene;
    scene.withBag();
    scene.addCubeInclusion(1);
    Process p = MakeProcess(scene, {{PLACEMENT_DEFECT, 3}});
    ASSERT_EQ(p->Init(), 1);
    // The inclusion sits at (1, 2, 3) unturned; the crystal is there turned
    // by 0.2 about z, so the cube's corners come back at a turn of -0.2.
    const SPIN back(DEVORU(0, 0, 1), -0.2);
    bool found = false;
    // The order of the points is not part of the contract, so the test looks for one known corner
    // anywhere in the list. Turned back by 0.2, (0.1, 0.1, 0.1) becomes about (0.1179, 0.0781,
    // 0.1).
    for (const DEVORU& q : p->defectPoints)
        found = found || abs(q - back(DEVORU(0.1, 0.1, 0.1))) < 1e-12;
    EXPECT_TRUE(found);
    // A figure with status 0 is no zone; with status 1 it is.
    Scene other;
    other.withBag();
    other.addFigure(0);
    other.addFigure(1);
    // Mode 3 lets inclusions with tags 2 and 3 through, but it does not turn a figure of status 0
    // into a zone. Of the two figures only the one under tag 1 is left.
    Process q = MakeProcess(other, {{PLACEMENT_DEFECT, 3}});
    ASSERT_EQ(q->Init(), 1);
    EXPECT_EQ(q->zones.count(), 1);
}

TEST(CorvaneInit, ASphereAtTheRadiusThresholdGivesItsCubeCorners)
{
    // Inclusion scale 2: the threshold is 0.05.
    const struct {
        double radius;
        // nextafter gives the largest double below 0.05, so the first two rows pin the comparison
        // as inclusive: at the threshold the sphere gives eight corners, one step below it a
        // single point.
        size_t points;
    } cases[] = {{0.05, 8}, {std::nextafter(0.05, 0.0), 1}, {0.2, 8}};
    for (const auto& c : cases) {
        Scene scene;
        scene.withBag();
        scene.addSphereInclusion(c.radius, 2.0);
        Process p = MakeProcess(scene, {{PLACEMENT_DEFECT, 3}});
        ASSERT_EQ(p->Init(), 1);
        EXPECT_EQ(p->defectPoints.size(), c.points) << c.radius;
    }
}

// Value 0 drops the second problem, 1 keeps it with a fixed type, and 2 keeps it without one. The
// first problem must come out the same in the kept cases.
TEST(CorvaneInit, TheSecondFormDecidesTheSecondProblem)
{
    const struct {
        int form2;
        bool kept;
        int fixedType;
        int form;
    } cases[] = {{0, false, -99, -99}, {1, true, 1, 2}, {2, true, -99, 2}};
    for (const auto& c : cases) {
        Scene scene;
        Process p = MakeProcess(scene, {{PLACEMENT_FORM2, c.form2}});
        ASSERT_EQ(p->Init(), 1);
        ASSERT_EQ(p->problem2 != nullptr, c.kept) << c.form2;
        if (!c.kept)
            continue;
        EXPECT_EQ(IntOf(p->problem2, PROBLEM_FIXED_TYPE), c.fixedType) << c.form2;
        EXPECT_EQ(IntOf(p->problem2, PROBLEM_DIAMOND_FORM), c.form) << c.form2;
        // Each problem points at a flags record inside the process itself, so the second stage can
        // have a tolerance of its own.
        EXPECT_EQ(PointerOf(p->problem2, PROBLEM_DIAMOND_FLAGS), &p->flags2);
        EXPECT_EQ(IntOf(p->problem1, PROBLEM_DIAMOND_FORM), 3) << "Form 1 + 1 elsewhere";
        EXPECT_EQ(IntOf(p->problem1, PROBLEM_FIXED_TYPE), -99);
    }
}

TEST(CorvaneInit, TheFlagsRecordsFollowQuickPrecisionAndTheCrystalScale)
{
    Scene scene(2.0);
    Process p = MakeProcess(scene, {{PLACEMENT_QUICK, 0}});
    const double precision = 0.0005;
    // Set before Init, which is when the records are written. Note the return values: the property
    // set answers 0 for success, Init answers 1.
    ASSERT_EQ(p->GetParameters()->setValue(PLACEMENT_PRECISION, PROPERTY_DOUBLE, &precision), 0);
    ASSERT_EQ(p->Init(), 1);
    EXPECT_EQ(p->flags1.searchKind, 1);
    EXPECT_DOUBLE_EQ(p->flags1.startSize, 55.5);
    // The precision is divided by the crystal's scale: 0.0005 / 2 = 0.00025.
    EXPECT_DOUBLE_EQ(p->flags1.tolerance, 0.00025);
    // The second record starts from a tenth of the precision, 0.0005 / 10 = 0.00005. As that is
    // below the floor of 0.0001, the floor itself is used and the scale of 2 does not halve it.
    EXPECT_DOUBLE_EQ(p->flags2.tolerance, 0.0001) << "0.00005 is raised to the floor, undivided";
    EXPECT_DOUBLE_EQ(p->flags2.startSize, 55.5);
    EXPECT_EQ(PointerOf(p->problem1, PROBLEM_DIAMOND_FLAGS), &p->flags1);
    EXPECT_EQ(IntOf(p->problem1, PROBLEM_SIDE_COUNT), 6);
    EXPECT_EQ(PointerOf(p->problem1, PROBLEM_MAIN_AXIS), p->mainAxes);
    // Started at -1 so that the 0 checked below can only come from the property.
    float low = -1;
    EXPECT_EQ(p->problem1->getValue(PROBLEM_LOW_LEVEL, PROPERTY_FLOAT, &low), 0);
    EXPECT_EQ(low, 0.0f);
}

// The scan context depends on the bound: with the bound off, asking for a scan has no effect. With
// the bound on, the planes are set whether or not a scan is wanted.
TEST(CorvaneInit, BoundOffSetsNoPlanesAndNoScanContext)
{
    const struct {
        int bound, scan;
        bool planes, context;
    } cases[] = {{0, 1, false, false}, {1, 1, true, true}, {1, 0, true, false}};
    for (const auto& c : cases) {
        Scene scene;
        Process p = MakeProcess(scene, {{PLACEMENT_BOUND, c.bound}, {PLACEMENT_SCAN, c.scan}});
        ASSERT_EQ(p->Init(), 1);
        EXPECT_EQ(p->problem1->has(PROBLEM_PLANES), c.planes) << c.bound << c.scan;
        EXPECT_EQ(p->scanContext != nullptr, c.context) << c.bound << c.scan;
        // The problem borrows the process's context, so the two pointers must agree, and without a
        // context the problem must carry none.
        EXPECT_EQ(PointerOf(p->problem1, PROBLEM_SCAN_CONTEXT), c.context ? p->scanContext : nullptr);
    }
}

TEST(CorvaneInit, MissingInputsOrOptionsGiveZero)
{
    Scene scene;
    // Removed before the process is made, so the process never sees the stone.
    scene.inputs.remove(reinterpret_cast<uintptr_t>("DiamondStorage1"));
    Process p = MakeProcess(scene);
    EXPECT_EQ(p->Init(), 0);
    Scene other;
    // The scene does hold a crystal, under "Model2", but a crystal option of 5 does not lead to
    // it, and Init reports this by returning 0.
    Process q = MakeProcess(other, {{PLACEMENT_CRYSTAL, 5}});
    EXPECT_EQ(q->Init(), 0);
}

// The arguments are the resize choice, the class and the defect mode. Choices 2 and 3 have the
// parameter mask on for class 1, choice 4 has it off for the same class, and choice 5 has a mask
// and a coarser step of its own.
TEST(CorvaneInit, TheVornChoicesMakeTheirSettings)
{
    const struct {
        int resize, mask, parameterMask, options;
        double step;
    } cases[] = {{2, 63, 0xFFFF, 3, 0.0025}, {3, 39, 0xFFFF, 3, 0.0025}, {4, 7, 0, 3, 0.0025}, {5, 39, 17, 7, 0.01}};
    for (const auto& c : cases) {
        const VornSettings s = MakeCorvaneVornSettings(c.resize, 1, 2);
        EXPECT_EQ(s.passes[0].directionMask, c.mask) << c.resize;
        // Read from pass 1 although that pass is disabled: the masks are filled in for it as well,
        // not just for the enabled first pass.
        EXPECT_EQ(s.passes[1].parameterMask, c.parameterMask) << c.resize;
        EXPECT_EQ(s.passes[2].options, c.options) << c.resize;
        EXPECT_DOUBLE_EQ(s.passes[0].initialStep, c.step);
        EXPECT_EQ(s.passes[0].enabled, 1);
        EXPECT_EQ(s.passes[1].enabled, 0);
        EXPECT_EQ(s.words[5], 2) << "the defect mode";
    }
    EXPECT_EQ(MakeCorvaneVornSettings(2, 0, 0).passes[0].parameterMask, 0) << "class 0";
    Scene scene;
    Process p = MakeProcess(scene, {{PLACEMENT_RESIZE, 4}});
    ASSERT_EQ(p->Init(), 1);
    ASSERT_TRUE(p->vornSettings);
    // Choice 4 is the vorn search that runs only after a noticeable loss.
    // TheTwoPercentVornRunsOnlyForAShrunkStone checks where that limit lies.
    EXPECT_TRUE(p->twoPercent);
    EXPECT_EQ(p->resizeOn, 0);
}

TEST(CorvaneInit, OptionWordZeroMakesTheFirstGenerationProcess)
{
    Scene scene;
    // The option word is a global, so it is put back at the end. The loop uses EXPECT and not
    // ASSERT so that a failure still reaches the restoring line.
    const uint32_t saved = CorvaneOptionWord;
    for (uint32_t word : {0u, 0x52u}) {
        CorvaneOptionWord = word;
        IPlacementProcess* process = MakeCorvaneProcess(scene.inputs);
        // A dynamic_cast of null is null, so this one check fails both for a missing process and
        // for one of another class.
        EXPECT_NE(dynamic_cast<CCorvaneProcess*>(process), nullptr) << word;
        if (process)
            process->Release();
    }
    CorvaneOptionWord = saved;
}

TEST(CorvaneInit, EarlierSolutionsBecomeZonesAndTheEngineInstallsItsParts)
{
    Scene scene;
    // Any recognisable address will do here. The test only checks that the same pointer comes back
    // in the record.
    scene.inputs.insert(reinterpret_cast<uintptr_t>("SourceObjectData"), reinterpret_cast<uintptr_t>(&scene));
    DIAMOND_STORAGE earlier(scene.stored->model->cloneSelf());
    earlier.placement = BASIS(SPIN(DEVORU(0, 0, 1), 0.0), DEVORU(1, 2, 2), 1.0, 0);
    Process p = MakeProcess(scene);
    // Restrictions are added before Init because Init turns them into zones. The null one after it
    // must be ignored, which the zone count of 1 confirms.
    p->AddRestriction(&earlier);
    p->AddRestriction(nullptr);
    ASSERT_EQ(p->Init(), 1);
    ASSERT_EQ(p->zones.count(), 1);
    // Its sides in the crystal's frame (turned back by 0.2, 1 lower),
    // stored negated.
    const CONFORM inCrystal(SPIN(DEVORU(0, 0, 1), -0.2), SPIN(DEVORU(0, 0, 1), -0.2)(DEVORU(0, 0, -1)), 1.0);
    // A zone is the space outside the stone for the optimiser's planes, hence the minus sign. The
    // conform takes the earlier stone, 1 below the crystal's centre and unturned, into the
    // crystal's turned frame.
    const PLANE expected = -inCrystal(earlier.model->sides[0].plane);
    ASSERT_NE(p->zones.planes(0)[0], nullptr);
    EXPECT_NEAR(abs(p->zones.planes(0)[0]->normal - expected.normal), 0, 1e-12);
    EXPECT_NEAR(p->zones.planes(0)[0]->d, expected.d, 1e-12);
    EXPECT_EQ(p->owned.size(), 4u) << "working diamond, bound layer, the earlier solution's figure and body";
    // The body at the layer thickness goes to the anchor in a record with
    // the run's source object data.
    std::vector<SOURCE_OBJECT_RECORD*> records;
    // The anchor may have links of other types, so the targets are filtered by type before the
    // cast.
    for (OBJECT* target : LinkTargets(&p->anchor))
        if (target->getType() == SOURCE_OBJECT_RECORD_TYPE)
            records.push_back(static_cast<SOURCE_OBJECT_RECORD*>(target));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->data, &scene);
    ASSERT_TRUE(IsPolyhedronEntry(records[0]->object));
    const auto* body = static_cast<POLYHEDRON_ENTRY*>(records[0]->object);
    EXPECT_NEAR(abs(body->placed->placement.shift - earlier.placement.shift), 0, 1e-12);
    // The body is the stone grown by the layer thickness. It keeps the stone's place in the world,
    // as the shift above shows, but must be larger.
    EXPECT_GT(body->placed->polyhedron->volume(), earlier.model->volume());

    // The setter returns the previous entry, so null is swapped in just to read it, and the maker
    // is put back at once. Without that line later tests would find no maker. The vorn search
    // below is handled the same way.
    EXPECT_EQ(SetPlacementProcessMaker(PLACEMENT_KIND_FIRST, nullptr), &MakeFirstGenerationProcess);
    SetPlacementProcessMaker(PLACEMENT_KIND_FIRST, &MakeFirstGenerationProcess);
    EXPECT_EQ(SetCrystalVornSearch(nullptr), &RunVornSearch);
    SetCrystalVornSearch(&RunVornSearch);
}

TEST(RestrictionFigures, TheGrownBodyKeepsItsSidesAtTheThickness)
{
    std::unique_ptr<POLYHEDRON> cube(vt_test::MakeCube(1));
    std::unique_ptr<POLYHEDRON> grown(FigureModelAtSize(cube.get(), 0.5));
    ASSERT_NE(grown, nullptr);
    // An ASSERT, because the loop below indexes the first cube's vertices with the grown body's
    // count.
    ASSERT_EQ(grown->vertexCount, cube->vertexCount);
    for (int v = 0; v < grown->vertexCount; ++v)
        EXPECT_NEAR(abs(grown->vertices[v] - 1.5 * cube->vertices[v]), 0, 1e-12);
    // With outward normals a side at distance 1 has d = -1, so growing by 0.5 gives d = -1.5, and
    // the corners move from 1 to 1.5.
    for (int s = 0; s < grown->sideCount; ++s)
        EXPECT_NEAR(grown->sides[s].plane.d, cube->sides[s].plane.d - 0.5, 1e-12);
    // A body without sides cannot be grown, and neither can null. Both give null instead of an
    // empty body.
    POLYHEDRON empty;
    EXPECT_EQ(FigureModelAtSize(&empty, 0.5), nullptr);
    EXPECT_EQ(FigureModelAtSize(nullptr, 0.5), nullptr);
    // A record dies with its last link.
    OBJECT holder;
    LinkObjects(&holder, MakeObjectRecord(nullptr, nullptr));
    EXPECT_EQ(LinkTargets(&holder).size(), 1u);
    UnlinkObjects(&holder, LinkTargets(&holder)[0]);
    EXPECT_TRUE(LinkTargets(&holder).empty());
}

// --- Stages

TEST(CorvaneStages, MakePlacementBasisTurnsTheModelOntoTheAxes)
{
    const DEVORU a(1, 0, 0), b(0, 1, 0), n(0, 0, 1);
    const BASIS g = MakePlacementBasis(DEVORU(1, 2, 3), 0.3, 0.4, a, b, n);
    // The scale is the length of the answer: hypot(0.3, 0.4) = 0.5.
    EXPECT_DOUBLE_EQ(g.scale, 0.5);
    EXPECT_NEAR(abs(g.spin(DEVORU(0, 0, 1)) - n), 0, 1e-12);
    // Worked out: 0.3 * (0, 1, 0) - 0.4 * (1, 0, 0) = (-0.4, 0.3, 0), and divided by 0.5 this is
    // (-0.8, 0.6, 0).
    EXPECT_NEAR(abs(g.spin(DEVORU(0, 1, 0)) - DEVORU(-0.8, 0.6, 0)), 0, 1e-12) << "unit(x B - y A)";
    EXPECT_EQ(g.flags, 0);
    DEVORU axes[3];
    MakeMainAxes(axes, DEVORU(0, 0, -1), false);
    EXPECT_NEAR(abs(axes[0] - DEVORU(0, 1, 0)), 0, 1e-12) << "e = -x, A = n x e";
    // The second axis is n x A = (1, 0, 0). A x B gives n back, so the frame stays right-handed
    // for a normal that points down.
    EXPECT_NEAR(abs(axes[1] - DEVORU(1, 0, 0)), 0, 1e-12);
    MakeMainAxes(axes, DEVORU(0, 0, -1), true);
    EXPECT_NEAR(abs(axes[2] - DEVORU(0, 0, 1)), 0, 1e-12) << "a first side facing down turns the normal";
}

// The magnitudes of the first answer add up to 9e-9 and those of the second to 1e-8. The negative
// x in the second row matters: its signed sum is only 2e-9, so signs must not cancel in the
// comparison.
TEST(CorvaneStages, AnAnswerBelowTheThresholdCountsAsNone)
{
    const struct {
        Answer answer;
        bool result;
    } cases[] = {{{4e-9, 5e-9}, false}, {{-4e-9, 6e-9}, true}, {{0.3, 0.4}, true}};
    for (const auto& c : cases) {
        Scene scene;
        Optimiser optimiser;
        optimiser.answers = {c.answer};
        // Resize and grading are switched off so that the value of the result is the stage's
        // answer alone.
        Process p = MakeProcess(scene, {{PLACEMENT_RESIZE, 0}, {PLACEMENT_APPRAISE, 0}});
        ASSERT_EQ(p->Init(), 1);
        PlacementResult* r = p->CalculateDiamond(kBase);
        EXPECT_EQ(r != nullptr, c.result) << c.answer.x << "," << c.answer.y;
        // A run is counted even when it ends without a result.
        EXPECT_EQ(p->setCount, 1);
        if (r) {
            EXPECT_DOUBLE_EQ(r->GetValue(), std::hypot(c.answer.x, c.answer.y));
            r->Release();
        }
    }
}

class CorvaneStageErrors : public loop_test::EngineTest {};

// The handler is a plain function, so its log lives at namespace level. The test clears it before
// use.
std::vector<std::string> gOwnerLog;

void OwnerHandler(void*, const char* event, void* data)
{
    // For the events of this test the data is a C string, which is copied into the log at once.
    gOwnerLog.push_back(std::string(event) + ": " + static_cast<const char*>(data));
}

// An _ErrorState is caught inside the process: it writes three lines to the terminal, sends only
// the first one to the owner, and gives null to the caller.
TEST_F(CorvaneStageErrors, AnEngineErrorIsReportedAndGivesNull)
{
    Scene scene;
    OBJECT owner;
    RegisterMainThreadHandler(&owner, &OwnerHandler);
    scene.inputs.insert(reinterpret_cast<uintptr_t>("Owner"), reinterpret_cast<uintptr_t>(&owner));
    gOwnerLog.clear();
    Optimiser optimiser;
    optimiser.thrower = [] { throw _ErrorState(ERROR_OPERATOR_FREE); };
    Process p = MakeProcess(scene);
    ASSERT_EQ(p->Init(), 1);
    EXPECT_EQ(p->CalculateDiamond(kBase), nullptr);
    // Unregistered before the checks, so an ASSERT that leaves the test cannot keep a registered
    // pointer to the local owner.
    UnregisterMainThreadHandler(&owner);
    const auto texts = loop_test::TerminalTexts();
    const std::vector<std::string> expected = {"Error in 'optimizeDiamond(line 1079)' Stage 1.",
                                               "Unspecified operator free.", "Finish processing error"};
    EXPECT_EQ(texts, expected);
    ASSERT_EQ(gOwnerLog.size(), 1u);
    EXPECT_EQ(gOwnerLog[0], "InternalLog: Error in 'optimizeDiamond(line 1079)' Stage 1.");
}

TEST(CorvaneStages, TheSecondStagesProblemIsClearedAfterItAndOtherErrorsPass)
{
    Scene scene;
    Optimiser optimiser;
    Process p = MakeProcess(scene, {{PLACEMENT_FORM2, 2}, {PLACEMENT_RESIZE, 0}});
    ASSERT_EQ(p->Init(), 1);
    PlacementResult* r = p->CalculateDiamond(kBase);
    ASSERT_NE(r, nullptr);
    r->Release();
    ASSERT_EQ(optimiser.problems.size(), 2u);
    EXPECT_EQ(optimiser.problems[1], p->problem2);
    // The stage works on a temporary diamond problem, so the pointer seen during the call is
    // neither null nor the process's lasting diamondProblem2.
    EXPECT_NE(optimiser.diamonds[1], nullptr) << "a problem of its own during the stage";
    EXPECT_NE(optimiser.diamonds[1], p->diamondProblem2.get());
    EXPECT_EQ(PointerOf(p->problem2, PROBLEM_DIAMOND), nullptr) << "no dangling problem after it";

    // Throws in the second stage only. A runtime_error is not an engine error, so it must reach
    // the caller, and the diamond pointer still has to be cleared on the way out.
    optimiser.thrower = [&] {
        if (optimiser.problems.back() == p->problem2)
            throw std::runtime_error("stage 2");
    };
    EXPECT_THROW(p->CalculateDiamond(kBase), std::runtime_error);
    EXPECT_EQ(PointerOf(p->problem2, PROBLEM_DIAMOND), nullptr);
}

// --- Resize

TEST(CorvaneResize, AFitKeepingThreeQuartersSkipsTheThirdStage)
{
    // The limit of 0.75 is inclusive. A fit that keeps 0.749, or one that fails altogether, sends
    // the stone through the third stage and then through a second fit.
    const struct {
        double kept;
        size_t stages;
    } cases[] = {{0.75, 1}, {0.749, 2}, {0.0, 2}};
    for (const auto& c : cases) {
        Scene scene;
        scene.withBag();
        scene.addFigure(1);  // a zone, so the third problem stays
        Optimiser optimiser;
        Fit fit;
        // The first factor is for the fit after stage one. The second lets the fit after the third
        // stage succeed, so that each row ends with a result.
        fit.factors = {c.kept, 1.0};
        Process p = MakeProcess(scene, {{PLACEMENT_FORM1, 1}, {PLACEMENT_APPRAISE, 0}});
        ASSERT_EQ(p->Init(), 1);
        ASSERT_NE(p->problem3, nullptr);
        PlacementResult* r = p->CalculateDiamond(kBase);
        EXPECT_EQ(optimiser.problems.size(), c.stages) << c.kept;
        EXPECT_EQ(optimiser.problems.back(), c.stages == 2 ? p->problem3 : p->problem1);
        EXPECT_EQ(fit.calls, c.stages) << c.kept;
        ASSERT_NE(r, nullptr);
        // The count is of resizes, not of fits: it is 1 also in the rows where the fit ran twice.
        EXPECT_EQ(p->pomarelCount, 1);
        r->Release();
    }
}

TEST(CorvaneResize, AFailedFitWithoutAThirdProblemGivesNull)
{
    Scene scene;
    Optimiser optimiser;
    Fit fit;
    fit.factors = {0.0};
    Process p = MakeProcess(scene);
    ASSERT_EQ(p->Init(), 1);
    // Without a zone there is no third problem, so the failed fit has no stage to fall back on.
    // The failed resize is not counted either.
    EXPECT_EQ(p->problem3, nullptr);
    EXPECT_EQ(p->CalculateDiamond(kBase), nullptr);
    EXPECT_EQ(p->pomarelCount, 0);
}

TEST(CorvaneResize, TheFittedStoneIsTheResult)
{
    Scene scene;
    Optimiser optimiser;
    optimiser.answers = {{0.6, 0.8}};
    Fit fit;
    fit.factors = {1.5};
    Process p = MakeProcess(scene, {{PLACEMENT_APPRAISE, 0}});
    ASSERT_EQ(p->Init(), 1);
    // Taken from the model at size 1. The answer (0.6, 0.8) has length 1, so the stage leaves this
    // mass as it is and only the fit changes it, by 1.5 cubed = 3.375.
    const double mass = p->workDiamond->model->mass();
    PlacementResult* r = p->CalculateDiamond(kBase);
    ASSERT_NE(r, nullptr);
    // The value stays at the stage's scale. The fit's factor of 1.5 shows in the mass but not
    // here.
    EXPECT_DOUBLE_EQ(r->GetValue(), 1.0) << "the scale after the stages";
    EXPECT_NEAR(r->GetMass(), mass * 1.5 * 1.5 * 1.5, 1e-9 * mass) << "stage scale 1, then the fit";
    PLANE plane;
    r->GetPlane(plane);
    // The absolute value accepts the axis in either direction along the normal.
    EXPECT_NEAR(std::fabs(plane.normal | DEVORU(0, 0, 1)), 1.0, 1e-9) << "the diamond's axis is the base normal";
    r->Release();
}

// The limit is on the mass, not on the scale: 0.994 cubed is about 0.982, a loss under two
// percent, while 0.993 cubed is about 0.979, a loss above it. A failed fit also starts the search.
TEST(CorvaneResize, TheTwoPercentVornRunsOnlyForAShrunkStone)
{
    const struct {
        double kept;
        int searches;
    } cases[] = {{0.994, 0}, {0.993, 1}, {0.0, 1}};
    for (const auto& c : cases) {
        Scene scene;
        Optimiser optimiser;
        Fit fit;
        fit.factors = {c.kept};
        Vorn vorn;
        Process p = MakeProcess(scene, {{PLACEMENT_RESIZE, 4}, {PLACEMENT_APPRAISE, 0}});
        ASSERT_EQ(p->Init(), 1);
        PlacementResult* r = p->CalculateDiamond(kBase);
        EXPECT_EQ(vorn.calls, c.searches) << c.kept;
        ASSERT_NE(r, nullptr) << c.kept;
        // The resize is counted whether or not the search itself had to run.
        EXPECT_EQ(p->vornCount, 1);
        // After a failed fit the stone comes from the search alone, and the value is then -1
        // instead of the stage's scale of 0.001.
        EXPECT_DOUBLE_EQ(r->GetValue(), c.kept > 0 ? 0.001 : -1.0);
        r->Release();
    }
}

TEST(CorvaneResize, TheVornStartIsTurnedByOneDegreeForMask63)
{
    // Half of one degree in radians, because a turn by an angle has the cosine and sine of half
    // that angle in its quaternion.
    const double h = 0.008726646259971648;
    const DEVORU axis = DEVORU(2, 1, 0) / std::sqrt(5.0);
    for (int resize : {2, 3}) {
        Scene scene;
        Optimiser optimiser;
        Fit fit;
        Vorn vorn;
        Process p = MakeProcess(scene, {{PLACEMENT_RESIZE, resize}, {PLACEMENT_APPRAISE, 0}});
        ASSERT_EQ(p->Init(), 1);
        PlacementResult* r = p->CalculateDiamond(kBase);
        ASSERT_NE(r, nullptr);
        r->Release();
        ASSERT_EQ(vorn.starts.size(), 1u);
        ASSERT_EQ(fit.placements.size(), 1u);
        const BASIS& fitted = fit.placements[0];
        // The turn from the fitted stone to the search's start, seen in the stone's own frame,
        // since the fitted spin is removed from the left.
        const SPIN relative = (~fitted.spin) * vorn.starts[0].spin;
        if (resize == 2) {
            // A quaternion and its negative are the same turn, so w is compared without its sign
            // and the vector part is flipped to match.
            EXPECT_NEAR(std::fabs(relative.w), std::cos(h), 1e-12);
            const DEVORU v = relative.w > 0 ? DEVORU(relative.x, relative.y, relative.z)
                                            : DEVORU(-relative.x, -relative.y, -relative.z);
            EXPECT_NEAR(abs(v - std::sin(h) * axis), 0, 1e-12) << "the stone's own frame";
            EXPECT_NEAR(abs(vorn.starts[0].shift - fitted.shift), 0, 1e-12);
        } else {
            EXPECT_NEAR(std::fabs(relative.w), 1.0, 1e-12) << "mask 39 is not turned";
        }
    }
}

// Growing by 1.2 multiplies the mass by 1.728, and the searched stone wins. Growing by 0.9 gives
// 0.729, so the fitted one stays. A failed search also keeps the fitted stone, a failed fit leaves
// the searched one, and if both fail there is no result.
TEST(CorvaneResize, TheHeavierOfTheFittedAndTheSearchedStoneIsKept)
{
    const struct {
        int status;
        double grow;
        double fit;
        double massFactor;  // of the fitted stone
        bool result;
    } cases[] = {{0, 1.2, 1.0, 1.728, true},  {0, 0.9, 1.0, 1.0, true}, {1, 1.2, 1.0, 1.0, true},
                 {1, 1.0, 0.0, 0.0, false}, {0, 1.2, 0.0, 1.728, true}};
    for (const auto& c : cases) {
        Scene scene;
        Optimiser optimiser;
        Fit fit;
        fit.factors = {c.fit};
        Vorn vorn;
        vorn.status = c.status;
        vorn.grow = c.grow;
        Process p = MakeProcess(scene, {{PLACEMENT_RESIZE, 3}, {PLACEMENT_APPRAISE, 0}});
        ASSERT_EQ(p->Init(), 1);
        const double mass = p->workDiamond->model->mass() * 0.001 * 0.001 * 0.001;
        PlacementResult* r = p->CalculateDiamond(kBase);
        ASSERT_EQ(r != nullptr, c.result) << c.status << " " << c.grow << " " << c.fit;
        if (r) {
            EXPECT_NEAR(r->GetMass(), mass * c.massFactor, 1e-9 * mass) << c.status << " " << c.grow;
            r->Release();
        }
    }
}

TEST(CorvaneResize, TheEnginesFitAndVornSearchGrowTheStone)
{
    // Names the engine's own fit explicitly, so the test does not depend on which hook was set
    // before it.
    const CRYSTAL_FIT savedFit = SetCrystalFitHook(&FitDiamondInCrystal);
    for (int resize : {1, 2}) {
        Scene scene;
        Optimiser optimiser;
        optimiser.answers = {{0.5, 0}};
        Process p = MakeProcess(scene, {{PLACEMENT_RESIZE, resize}, {PLACEMENT_APPRAISE, 0}});
        ASSERT_EQ(p->Init(), 1);
        // The answer (0.5, 0) puts the stone at half size, and 0.5 cubed is 0.125.
        const double atHalf = p->workDiamond->model->mass() * 0.125;
        PlacementResult* r = p->CalculateDiamond(kBase);
        ASSERT_NE(r, nullptr) << resize;
        EXPECT_GT(r->GetMass(), 2 * atHalf) << resize;
        // Every vertex of the placed stone lies in the crystal.
        const DIAMOND_STORAGE* placed = r->GetDiamond();
        // Leads from the stone's model through the world into the crystal's frame, where being
        // inside the cube is simply each coordinate within 2.
        const CONFORM toCrystal = ~static_cast<const CONFORM&>(scene.crystal->placed->placement) >>
                                  static_cast<const CONFORM&>(placed->placement);
        for (int v = 0; v < placed->model->vertexCount; ++v) {
            const DEVORU q = toCrystal(placed->model->vertices[v]);
            EXPECT_LE(std::max({std::fabs(q.x), std::fabs(q.y), std::fabs(q.z)}), 2 + 1e-6) << resize;
        }
        EXPECT_EQ(resize == 1 ? p->pomarelCount : p->vornCount, 1);
        r->Release();
    }
    SetCrystalFitHook(savedFit);
}

TEST(CorvaneResize, TheResultIsGradedByTheAppraiseOption)
{
    EXPECT_EQ(CCorvaneProcess::AppraiseMode(1), 0);
    EXPECT_EQ(CCorvaneProcess::AppraiseMode(2), 2);
    EXPECT_EQ(CCorvaneProcess::AppraiseMode(3), 4);
    EXPECT_EQ(CCorvaneProcess::AppraiseMode(0), -1);
    for (int appraise : {0, 2}) {
        GradeNamesAppraiser appraiser;
        // Starts at 3, different from the 1 that grading sets, so an appraiser that was not
        // touched can be told from one that was.
        appraiser.clarity = 3;
        Scene scene;
        Optimiser optimiser;
        Fit fit;
        Process p = MakeProcess(scene, {{PLACEMENT_APPRAISE, appraise}});
        ASSERT_EQ(p->Init(), 1);
        PlacementResult* r = p->CalculateDiamond(kBase);
        ASSERT_NE(r, nullptr);
        r->Release();
        EXPECT_EQ(appraiser.sets, appraise ? 1 : 0);
        EXPECT_EQ(appraiser.clarity, appraise ? 1 : 3) << "no rough data: clarity 1";
    }
}

// --- Scan context

TEST(CorvaneScan, TheContextIsReplacedWhenTheBasePlaneTurnsOrSinks)
{
    // The limit on the turn lies between 0.07 and 0.09 degrees. For the offset the direction
    // decides: 0.5 up keeps the context, 0.5 down replaces it.
    const double degree = 3.14159265358979323846 / 180;
    const struct {
        double angle;
        double rise;  // of the offset in the crystal's frame
        bool kept;
    } cases[] = {{0.0, 0.0, true}, {0.07 * degree, 0.0, true}, {0.09 * degree, 0.0, false},
                 {0.0, 0.5, true}, {0.0, -0.5, false}};
    for (const auto& c : cases) {
        Scene scene;
        Optimiser optimiser;
        Process p = MakeProcess(scene, {{PLACEMENT_SCAN, 1}, {PLACEMENT_RESIZE, 0}, {PLACEMENT_APPRAISE, 0}});
        ASSERT_EQ(p->Init(), 1);
        PlacementResult* r = p->CalculateDiamond(kBase);
        ASSERT_NE(r, nullptr);
        r->Release();
        // The mark shows whether the context was replaced. Comparing addresses would not do, as a
        // new context could be given the memory of the old one.
        p->scanContext->kind = 7;  // as a driver would leave it
        const SPIN turn(DEVORU(1, 0, 0), c.angle);
        const DEVORU normal = turn(kBase.normal);
        const DEVORU shift = scene.crystal->placed->placement.shift;
        // The offset in the crystal's frame is d + (normal | shift). Solving for d keeps that
        // offset equal while the normal turns, so each row changes only one thing. With no turn
        // and a rise of 0.5, d is -1 + 3 + 0.5 - 3 = -0.5.
        const PLANE next(normal, kBase.d + (kBase.normal | shift) + c.rise - (normal | shift));
        r = p->CalculateDiamond(next);
        ASSERT_NE(r, nullptr);
        r->Release();
        EXPECT_EQ(p->scanContext->kind == 7, c.kept) << c.angle << " " << c.rise;
        // The problem borrows the context, so after a replacement it has to carry the new pointer.
        EXPECT_EQ(PointerOf(p->problem1, PROBLEM_SCAN_CONTEXT), p->scanContext);
    }
}

TEST(CorvaneScan, ContextsCopyTheirState)
{
    struct Marked final : SCAN_STATE {
        explicit Marked(int v) : value(v) {}
        // The copy goes through this virtual clone, so a context can hold any kind of state
        // without knowing its type.
        SCAN_STATE* clone() const override { return new Marked(value); }
        int value;
    };
    SCAN_CONTEXT* base = MakeScanBase();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->kind, 0);
    base->kind = 3;
    base->state.reset(new Marked(5));
    SCAN_CONTEXT* copy = MakeScanContext(base);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->kind, 3);
    // Each context owns its state and frees it. A shared pointer here would be deleted twice by
    // the two calls below.
    ASSERT_NE(copy->state.get(), base->state.get());
    EXPECT_EQ(static_cast<Marked*>(copy->state.get())->value, 5);
    FreeScanContext(copy);
    FreeScanContext(base);
    FreeScanContext(nullptr);
}

TEST(CutPlanOptimizer, TheProblemNeedsItsRequiredProperties)
{
    DIAMOND_FLAGS flags{};
    DEVORU frame[3] = {DEVORU(1, 0, 0), DEVORU(0, 1, 0), DEVORU(0, 0, 1)};
    DEVORU defects[2] = {DEVORU(0, 0, 0), DEVORU(1, 0, 0)};
    // Plain ints stand in for the model and the diamond: reading the problem only passes their
    // addresses on.
    int sides = 0;
    int diamond = 0;
    PROPERTY_SET set;
    set.addPointer(PROBLEM_MODEL, "Model", &sides);
    set.addInt(PROBLEM_SIDE_COUNT, "NSides", 6);
    set.addPointer(PROBLEM_DIAMOND, "Diamond", &diamond);
    set.addPointer(PROBLEM_DIAMOND_FLAGS, "Diamond flags", &flags);
    set.addPointer(PROBLEM_DEFECT, "Defect", defects);
    PLACEMENT_PROBLEM read;
    EXPECT_FALSE(ReadPlacementProblem(set, read)) << "no main axis";
    set.addPointer(PROBLEM_MAIN_AXIS, "Main axis", frame);
    ASSERT_TRUE(ReadPlacementProblem(set, read));
    EXPECT_EQ(read.defects, nullptr) << "a defect array without its count is dropped";
    // Form, steps and fixed type were not set, so these are the defaults for optional properties.
    EXPECT_EQ(read.form, 3);
    EXPECT_EQ(read.scanSteps, 9);
    EXPECT_EQ(read.fixedType, 0);
    set.addInt(PROBLEM_DEFECT_COUNT, "Defect count", 2);
    set.addInt(PROBLEM_SCAN_STEPS, "steps", -4);
    ASSERT_TRUE(ReadPlacementProblem(set, read));
    EXPECT_EQ(read.defects, defects);
    EXPECT_EQ(read.defectCount, 2);
    // The negative step count is raised to 1 and does not make the read fail.
    EXPECT_EQ(read.scanSteps, 1);
    DEVORU position(1, 2, 3);
    double x = 7, y = 8;
    EXPECT_EQ(optimizeDiamond(nullptr, &position, &x, &y), 0);
}

TEST(CutPlanOptimizer, TheProcessPlacesItsDiamondThroughTheEnginesOwnOptimizer)
{
    // No stand-in: the stages reach optimizeDiamond through the optimiser
    // pointer.
    Scene scene;
    // With the second form, resize and grading off, the result is what one stage of the engine's
    // optimiser found.
    Process p = MakeProcess(scene, {{PLACEMENT_RESIZE, 0}, {PLACEMENT_APPRAISE, 0}, {PLACEMENT_FORM2, 0}});
    ASSERT_EQ(p->Init(), 1);
    // The bound plane keeps the crystal below z = 4 (its sides run from 1 to 5).
    PlacementResult* r = p->CalculateDiamond(PLANE(DEVORU(0, 0, 1), -4.0));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(LastDiamondDriver(), DRIVER_PROFILE_QUICK) << "a round cut with its varied parameter";
    EXPECT_GT(r->GetValue(), 0.5);
    DIAMOND_STORAGE* placed = r->GetDiamond();
    ASSERT_NE(placed, nullptr);
    ASSERT_NE(placed->model, nullptr);
    const CONFORM toWorld = static_cast<const CONFORM&>(placed->placement);
    const CONFORM toCrystal = ~static_cast<const CONFORM&>(scene.crystal->placed->placement);
    for (int i = 0; i < placed->model->vertexCount; ++i) {
        const DEVORU q = toCrystal(toWorld(placed->model->vertices[i]));
        // The tolerance is wider than in the fit test because no fit runs afterwards to settle the
        // stone against the sides.
        EXPECT_LE(std::max({std::fabs(q.x), std::fabs(q.y), std::fabs(q.z)}), 2 + 1e-3) << i;
    }
    r->Release();
}

// --- Counters

struct Counters {
    int32_t init = 0, set = 0, pomarel = 0, vorn = 0;
    double setTime = 0, pomarelTime = 0, vornTime = 0;
    // The process adds its totals through these addresses when it is destroyed, so the counters
    // must outlive it and are read only after that. With all set to false, five of the seven keys
    // are left out.
    void add(HashTable& t, bool all = true)
    {
        t.insert(reinterpret_cast<uintptr_t>("Set.Init_Count"), reinterpret_cast<uintptr_t>(&init));
        t.insert(reinterpret_cast<uintptr_t>("Set.Vorn_Time"), reinterpret_cast<uintptr_t>(&vornTime));
        if (!all)
            return;
        t.insert(reinterpret_cast<uintptr_t>("Set.Set_Count"), reinterpret_cast<uintptr_t>(&set));
        t.insert(reinterpret_cast<uintptr_t>("Set.Pomarel_Count"), reinterpret_cast<uintptr_t>(&pomarel));
        t.insert(reinterpret_cast<uintptr_t>("Set.Vorn_Count"), reinterpret_cast<uintptr_t>(&vorn));
        t.insert(reinterpret_cast<uintptr_t>("Set.Set_Time"), reinterpret_cast<uintptr_t>(&setTime));
        t.insert(reinterpret_cast<uintptr_t>("Set.Pomarel_Time"), reinterpret_cast<uintptr_t>(&pomarelTime));
    }
};

TEST(CorvaneCounters, AnUnusedProcessCountsOneInit)
{
    Scene scene;
    Counters counters;
    counters.add(scene.inputs);
    // Init is never called, yet one init is counted: the count is one per process, added when it
    // is destroyed.
    MakeProcess(scene).reset();
    EXPECT_EQ(counters.init, 1);
    EXPECT_EQ(counters.set + counters.pomarel + counters.vorn, 0);
    EXPECT_EQ(counters.setTime + counters.pomarelTime + counters.vornTime, 0.0);

    Scene partial;
    Counters some;
    some.add(partial.inputs, false);
    Process p = MakeProcess(partial);
    // Set by hand, to show that a total without a key is dropped while the time below still
    // arrives.
    p->setCount = 4;
    p->vornTime = 0.5;
    p.reset();
    EXPECT_EQ(some.init, 1);
    EXPECT_EQ(some.vornTime, 0.5);
    EXPECT_EQ(some.set, 0) << "a missing key is skipped";
}

TEST(CorvaneCounters, RunsAddTheirCountsAndTimes)
{
    Scene scene;
    Counters counters;
    counters.add(scene.inputs);
    Optimiser optimiser;
    Fit fit;
    {
        // The inner block destroys the process before the checks, as its counts reach the table
        // only then.
        Process p = MakeProcess(scene, {{PLACEMENT_APPRAISE, 0}});
        ASSERT_EQ(p->Init(), 1);
        for (int i = 0; i < 2; ++i) {
            PlacementResult* r = p->CalculateDiamond(kBase);
            ASSERT_NE(r, nullptr);
            r->Release();
        }
    }
    EXPECT_EQ(counters.init, 1);
    EXPECT_EQ(counters.set, 2);
    EXPECT_EQ(counters.pomarel, 2);
    EXPECT_EQ(counters.vorn, 0);
    // Only a lower bound, because a short run may measure as zero on a coarse clock.
    EXPECT_GE(counters.setTime, 0.0);
}

TEST(CorvaneCounters, EightThreadsCountExactly)
{
    Scene scene;
    Counters counters;
    counters.add(scene.inputs);
    constexpr int kThreads = 8, kEach = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kEach; ++i) {
                // Destroyed at the end of each pass, so the threads add to the same seven
                // addresses 1600 times in all. An update that was not synchronised could lose
                // counts.
                Process p(new CCorvaneProcess(scene.inputs));
                p->setCount = 2;
                p->pomarelCount = 1;
                p->vornCount = 3;
                p->setTime = 0.25;
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(counters.init, kThreads * kEach);
    EXPECT_EQ(counters.set, 2 * kThreads * kEach);
    EXPECT_EQ(counters.pomarel, kThreads * kEach);
    EXPECT_EQ(counters.vorn, 3 * kThreads * kEach);
    // 0.25 and its multiples up to 400 are exact in binary, so the sum does not depend on the
    // order in which the threads add.
    EXPECT_DOUBLE_EQ(counters.setTime, 0.25 * kThreads * kEach);
}

}  // namespace corvane_process_test
