// The project model and the file manager: names, inclusions, solutions
// following the marking panel, figure moves, and loading a planning project
// into models announced to the host.

#include "Geometry/polyhedron/Polyhedron.h"
#include "document/Bag.h"
#include "document/TypeRegistry.h"
#include "Marking/solution/Marking.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "api/FileManager.h"
#include "api/InclusionImp.h"
#include "api/KavemModelImp.h"
#include "api/ScannedModelImp.h"
#include "api/SolutionImp.h"
#include "document/DiamondAppraiser.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "document/Inclusion3D.h"
#include "document/Project.h"
#include "mainlib/Stream.h"
#include "ui/station/StationFacetCodes.h"
#include "document/Inclusion.h"
#include "ui/toolkit/Panel.h"

#include "TempFolder.h"

#include "ApiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace api_model_test {

using namespace Kavem;
using namespace api_test;

// These ids are compared with what GetTypeID returns. Tests list them in order of arrival, so a
// number that differs from the one a message reports breaks the list comparisons and leaves the
// model and solution of its journal entry null.
constexpr uint32_t SOLUTION_ADDED = 1556;
constexpr uint32_t SOLUTION_DELETED = 1557;
constexpr uint32_t MODEL_CREATED = 1570;
constexpr uint32_t MOVED = 1580;

// Keeps what every message carried.
class Journal : public IObserver {
public:
    // The pointers are borrowed: no reference is taken, so an entry can outlive what it points to.
    // A field that the message type does not carry stays null.
    struct Entry {
        uint32_t type;
        ISubject* subject;
        KavemModel* model;
        Solution* solution;
        Solution* previous;
    };

    // The journal offers no interface; it clears the caller's pointer and refuses.
    bool QueryGuid(const GUID&, void** out) override
    {
        *out = nullptr;
        return false;
    }
    // The count is kept for the tests to read and triggers no deletion, since a journal lives on a
    // test's stack or inside a fixture.
    uint32_t AddRef() override { return static_cast<uint32_t>(++references); }
    uint32_t Release() override { return static_cast<uint32_t>(--references); }
    // The type id decides which message class the static_cast assumes, so the cast must stay
    // behind its id check. The contents are copied out at once; the message itself is not kept.
    void OnUpdate(ISubject* subject, IMessage* message) override
    {
        Entry e{message->GetTypeID(), subject, nullptr, nullptr, nullptr};
        // A type matched by none of the three checks, such as MOVED, is recorded with its id and
        // subject alone.
        if (e.type == MODEL_CREATED)
            e.model = static_cast<MessageKavemModelCreated*>(message)->getModel();
        if (e.type == SOLUTION_ADDED) {
            auto* added = static_cast<MessageSolutionAdded*>(message);
            e.model = added->getKavemModel();
            e.solution = added->getSolution();
            e.previous = added->getPrevSolution();
        }
        // A deletion names no predecessor, so `previous` stays null here.
        if (e.type == SOLUTION_DELETED) {
            auto* deleted = static_cast<MessageSolutionDeleted*>(message);
            e.model = deleted->getKavemModel();
            e.solution = deleted->getSolution();
        }
        entries.push_back(e);
    }

    // Reduces the journal to its ids in order of arrival, so that one comparison checks both the
    // number and the sequence of messages.
    std::vector<uint32_t> types() const
    {
        std::vector<uint32_t> out;
        for (const Entry& e : entries)
            out.push_back(e.type);
        return out;
    }

    std::vector<Entry> entries;
    int references = 0;
};




// A figure on the global figure list.
POLYHEDRON_ENTRY* AddFigure(double size = 1.0)
{
    // The list holds the figure from here on. A model built over a panel that refers to it takes
    // it off again; otherwise ClearProject in the fixtures cleans up.
    auto* figure = new POLYHEDRON_ENTRY(MakeTetrahedron(size));
    LinkObjects(&FiguresRoot, figure);
    return figure;
}

// Builds a marking with a single stored diamond. The cut matters for names: a solution of "round"
// is later called "R 1" and one of "oval" "O 1". The caller owns the marking until it goes to a
// panel's row.
MARKING* MarkingOf(const char* cut)
{
    auto* marking = new MARKING();
    auto* stored = new DIAMOND_STORAGE();
    stored->setCutName(cut);
    marking->addDiamond(stored);
    return marking;
}

// The cast is unchecked and relies on the models here being KavemModelImp objects.
KavemModelImp* Imp(KavemModel* model) { return static_cast<KavemModelImp*>(model); }


// A host inclusion object: counted, never deleted by the engine.
class HostInclusion : public Inclusion {
public:
    bool QueryGuid(const GUID&, void** out) override
    {
        *out = nullptr;
        return false;
    }
    // Observers are ignored; the tests need this object for its identity and its count.
    void AddObserver(IObserver*) override {}
    void RemoveObserver(IObserver*) override {}
    void UpdateAllObservers(IObserver*, IMessage*) override {}
    uint32_t AddRef() override { return static_cast<uint32_t>(++references); }
    uint32_t Release() override { return static_cast<uint32_t>(--references); }
    // Starts at one for the test's own hold, so a later value of 1 shows that the engine's AddRef
    // and Release calls balance or did not happen.
    int references = 1;
};

// ---- Model --------------------------------------------------------------------------------------

TEST(KavemModel, NamesCountUpAndAFreedNameIsTakenAgain)
{
    KavemModel* first = KavemModel::make();
    KavemModel* second = KavemModel::make();
    EXPECT_EQ(NameOf(*first), "Model 1");
    EXPECT_EQ(NameOf(*second), "Model 2");
    EXPECT_TRUE(isModelNameRegistered("Model 1"));
    // Destroying the model frees number 1 while number 2 is still in use. The next model therefore
    // becomes "Model 1", not "Model 3": the lowest free number is taken.
    KavemModel::destroy(first);
    EXPECT_FALSE(isModelNameRegistered("Model 1"));
    KavemModel* third = KavemModel::make();
    EXPECT_EQ(NameOf(*third), "Model 1");

    // Renaming registers the new name and gives the old one back in the same step.
    third->setName("Rough A");
    EXPECT_TRUE(isModelNameRegistered("Rough A"));
    EXPECT_FALSE(isModelNameRegistered("Model 1"));
    // Setting the name a model already holds must not end with the name unregistered, which
    // freeing the old name after taking the new one would cause.
    third->setName("Rough A");
    EXPECT_TRUE(isModelNameRegistered("Rough A"));
    KavemModel::destroy(third);
    KavemModel::destroy(second);
    // A null model is accepted and ignored.
    KavemModel::destroy(nullptr);
    EXPECT_FALSE(isModelNameRegistered("Rough A"));
}

TEST(KavemModel, EmptyModelOwnsAPanelOffTheListAndAnswersItsDefaults)
{
    KavemModel* model = KavemModel::make();
    KavemModelImp* imp = Imp(model);
    ASSERT_NE(imp->panel(), nullptr);
    EXPECT_TRUE(imp->ownsPanel());
    // The panel a model makes for itself stays off the global list, so code that walks PanelList
    // does not come across it.
    EXPECT_EQ(FindLinkTo(&PanelList, imp->panel()), nullptr);
    // The panel's model pointer and the listener of its solution list are one object. Through it
    // the model learns of rows added to or removed from the panel.
    EXPECT_EQ(imp->panel()->model, imp->panel()->solutions.listener);
    EXPECT_NE(imp->panel()->model, nullptr);
    EXPECT_EQ(model->getReserved(), 0);
    // Both calls answer 1 because the model is not reference counted; KavemModel::destroy ends its
    // life.
    EXPECT_EQ(model->AddRef(), 1u);
    EXPECT_EQ(model->Release(), 1u);
    EXPECT_TRUE(Items(model->layers()).empty());
    EXPECT_TRUE(Items(model->solutions()).empty());
    EXPECT_EQ(model->modelMass(), 0.0);
    EXPECT_EQ(model->getScannedModel()->getOptimizationModel(ScannedModel::BEST_SIMPLE), nullptr);

    // The pointer starts as non-null so that the next check can tell a cleared result from one
    // left alone.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_FALSE(model->QueryGuid(IID_IFacetDescription, &out));
    EXPECT_EQ(out, nullptr);
    ASSERT_TRUE(model->QueryGuid(IID_ISubject, &out));
    EXPECT_NE(out, nullptr);
    KavemModel::destroy(model);
}

TEST(KavemModel, FacetDescriptionIsHandedOutWithAReference)
{
    KavemModel* model = KavemModel::make();
    auto* facets = new FacetDescription(2);
    // The arguments are kind, value and index: entry 1 gets kind 3 and value 200.
    facets->set(3, 200, 1);
    facets->set(1, 1, 5);  // outside: ignored
    Imp(model)->setFacetDescription(facets);
    // The test gives up its own reference here. The description stays alive through the one the
    // model took.
    facets->Release();

    void* out = nullptr;
    ASSERT_TRUE(model->QueryGuid(IID_IFacetDescription, &out));
    auto* handed = static_cast<FacetDescription*>(out);
    EXPECT_EQ(handed->count(), 2);
    EXPECT_EQ(handed->reserved(), 1);
    int kind = -1;
    int value = -1;
    EXPECT_TRUE(handed->get(kind, value, 1));
    EXPECT_EQ(kind, 3);
    EXPECT_EQ(value, 200);
    // Entry 0 was not set but lies inside the count of 2, so it is readable and answers kind 0.
    // Index 2 is past the end and is refused.
    EXPECT_TRUE(handed->get(kind, value, 0));
    EXPECT_EQ(kind, 0);
    EXPECT_FALSE(handed->get(kind, value, 2));
    KavemModel::destroy(model);
    // The host's reference outlives the model.
    EXPECT_EQ(handed->count(), 2);
    // The reference handed out by QueryGuid is the last one left, so releasing it brings the count
    // to zero.
    EXPECT_EQ(handed->Release(), 0u);
}

TEST(KavemModel, InsertedInclusionsKeepTheirPlaceAndTheHostsObjectsLive)
{
    KavemModel* model = KavemModel::make();
    HostInclusion a;
    HostInclusion b;
    HostInclusion c;
    // Index -1 appends and 0 inserts at the front, which turns a, b into c, a, b.
    EXPECT_TRUE(model->insertInclusion(&a, -1));
    EXPECT_TRUE(model->insertInclusion(&b, -1));
    EXPECT_TRUE(model->insertInclusion(&c, 0));
    EXPECT_EQ(Items(model->inclusions()), (std::vector<Inclusion*>{&c, &a, &b}));
    // An index past the end appends as well, and an inclusion already listed may be listed again.
    EXPECT_TRUE(model->insertInclusion(&c, 9));
    EXPECT_EQ(Items(model->inclusions()), (std::vector<Inclusion*>{&c, &a, &b, &c}));

    // One call removes one listing, the first: c, a, b, c becomes a, b, c. The second call takes
    // the remaining c and the third finds none.
    EXPECT_TRUE(model->removeInclusion(&c));
    EXPECT_EQ(Items(model->inclusions()), (std::vector<Inclusion*>{&a, &b, &c}));
    EXPECT_TRUE(model->removeInclusion(&c));
    EXPECT_FALSE(model->removeInclusion(&c));
    EXPECT_EQ(c.references, 1);  // neither referenced nor released
    KavemModel::destroy(model);
    EXPECT_EQ(a.references, 1);
}

// An inclusion moved between models has one owner at a time: the model
// that made it hands it over with its name; the host's stays the host's.
TEST(KavemModel, AMovedInclusionBelongsToTheModelItWasMovedTo)
{
    auto* source = static_cast<KavemModelImp*>(KavemModel::make());
    auto* target = static_cast<KavemModelImp*>(KavemModel::make());
    // The defect lies on this stack and `owned` is built from it, so it has to outlast the
    // inclusion.
    GROUP_DEFECT defect;
    defect.addPoint(DEVORU(0, 0, 0));
    auto* owned = new InclusionImp(&defect, nullptr);
    owned->setStoredName("Cloud");
    // Adoption hands the inclusion's first reference to the model and enters its name, "Cloud", in
    // the model's name checker. A host object, inserted below, is listed without being counted.
    source->adoptInclusion(owned);
    HostInclusion host;
    source->insertInclusion(&host, -1);
    HostInclusion present;
    target->insertInclusion(&present, -1);

    // A move needs two different models, and the inclusion has to be listed in the model the call
    // is made on. The same rule refuses the repeated move further down.
    EXPECT_FALSE(source->moveInclusionTo(owned, *source));
    EXPECT_FALSE(target->moveInclusionTo(owned, *source));  // not the target's
    EXPECT_TRUE(source->moveInclusionTo(owned, *target));
    EXPECT_TRUE(source->moveInclusionTo(&host, *target));
    EXPECT_FALSE(source->moveInclusionTo(owned, *target));
    EXPECT_TRUE(Items(source->inclusions()).empty());
    // Moved inclusions are appended behind what the target already lists, in the order of the
    // moves.
    EXPECT_EQ(Items(target->inclusions()), (std::vector<Inclusion*>{&present, owned, &host}));
    EXPECT_TRUE(source->nameChecker().isFree("Cloud"));
    EXPECT_FALSE(target->nameChecker().isFree("Cloud"));

    // The count goes from 1, the model's, to 2. If destroying the source released anything, the
    // next AddRef would answer 2 instead of 3. After the Release that follows, the target and the
    // test hold one reference each.
    owned->AddRef();
    KavemModel::destroy(source);
    EXPECT_EQ(owned->AddRef(), 3u);  // the source released nothing
    owned->Release();
    KavemModel::destroy(target);
    EXPECT_EQ(owned->Release(), 0u);  // the target released its reference
    EXPECT_EQ(host.references, 1);
}

TEST(KavemModel, PanelSolutionsAreAnnouncedWithTheirPredecessor)
{
    KavemModel* model = KavemModel::make();
    KavemModelImp* imp = Imp(model);
    Journal journal;
    model->AddObserver(&journal);
    MARKING* first = MarkingOf("round");
    MARKING* second = MarkingOf("pear");
    // The rows go straight to the panel, not through the model, so the messages checked below can
    // come only by way of the panel's listener.
    imp->panel()->addSolutionRow(first);
    imp->panel()->addSolutionRow(second);
    imp->panel()->addSolutionRow(first);  // listed already: nothing

    const std::vector<Solution*> solutions = Items(model->solutions());
    ASSERT_EQ(solutions.size(), 2u);
    ASSERT_EQ(journal.types(), (std::vector<uint32_t>{SOLUTION_ADDED, SOLUTION_ADDED}));
    EXPECT_EQ(journal.entries[0].solution, solutions[0]);
    // The first solution has nothing before it, so its predecessor is null; the second names the
    // first. A host can use this to keep its own list in the same order.
    EXPECT_EQ(journal.entries[0].previous, nullptr);
    EXPECT_EQ(journal.entries[1].solution, solutions[1]);
    EXPECT_EQ(journal.entries[1].previous, solutions[0]);
    EXPECT_EQ(journal.entries[1].model, model);
    EXPECT_EQ(NameOf(*static_cast<SolutionImp*>(solutions[0])), "R 1");
    // The solution is cast to its MARKING_OWNER base before the comparison, since a base may sit
    // at another address than the whole object.
    EXPECT_EQ(first->getOwner(), static_cast<MARKING_OWNER*>(static_cast<SolutionImp*>(solutions[0])));
    model->RemoveObserver(&journal);
    // One AddObserver and one RemoveObserver leave the journal's count balanced at zero.
    EXPECT_EQ(journal.references, 0);
    model->RemoveObserver(&journal);  // not registered: still counted down
    EXPECT_EQ(imp->observerCount(), -1);
    KavemModel::destroy(model);
}

TEST(KavemModel, RemovedSolutionIsAnnouncedAndAHeldOneSurvivesEmpty)
{
    KavemModel* model = KavemModel::make();
    KavemModelImp* imp = Imp(model);
    MARKING* marking = MarkingOf("oval");
    imp->panel()->addSolutionRow(marking);
    auto* solution = static_cast<SolutionImp*>(Items(model->solutions()).at(0));
    // This second reference keeps the solution alive when the panel's row, and with it the model's
    // reference, is gone.
    solution->AddRef();  // the host keeps it
    Journal journal;
    model->AddObserver(&journal);

    // The panel gives the marking back to the caller instead of deleting it, which is why the test
    // deletes it below.
    ASSERT_EQ(imp->panel()->removeSolution(marking), 1);
    ASSERT_EQ(journal.types(), (std::vector<uint32_t>{SOLUTION_DELETED}));
    EXPECT_EQ(journal.entries[0].solution, solution);
    EXPECT_TRUE(Items(model->solutions()).empty());
    // The link from marking to solution has to be cut on removal; otherwise deleting the marking
    // would still call into its former owner.
    EXPECT_EQ(marking->getOwner(), nullptr);
    // The marking is ours now; deleting it does not reach the solution.
    delete marking;
    // The surviving solution has no marking any more and answers zero diamonds instead of reading
    // the deleted one.
    EXPECT_EQ(solution->diamondCount(), 0);
    // The name returns to the model at removal, although the solution object itself still exists.
    EXPECT_TRUE(imp->nameChecker().isFree("O 1"));
    model->RemoveObserver(&journal);
    KavemModel::destroy(model);
    // The model has already let go, so the test's reference is the last.
    EXPECT_EQ(solution->Release(), 0u);
}

TEST(KavemModel, AddSolutionCopiesTheMarkingAndLeavesTheModelAlone)
{
    KavemModel* model = KavemModel::make();
    Journal journal;
    model->AddObserver(&journal);
    MARKING* marking = MarkingOf("heart");
    // The solution is built on a copy of the marking and returned with one reference that belongs
    // to the caller. It is neither listed in the model nor announced.
    Solution* solution = model->addSolution(marking);
    ASSERT_NE(solution, nullptr);
    auto* imp = static_cast<SolutionImp*>(solution);
    EXPECT_NE(imp->marking(), marking);
    EXPECT_EQ(imp->diamondCount(), 1);
    EXPECT_TRUE(Items(model->solutions()).empty());
    EXPECT_TRUE(journal.entries.empty());
    EXPECT_EQ(model->addSolution(nullptr), nullptr);
    // The original stays the caller's to delete, and the solution's copy does not depend on it.
    delete marking;
    solution->Release();
    model->RemoveObserver(&journal);
    KavemModel::destroy(model);
}

TEST(KavemModel, RemoveSolutionReleasesOnlyListedOnes)
{
    KavemModel* model = KavemModel::make();
    KavemModelImp* imp = Imp(model);
    imp->panel()->addSolutionRow(MarkingOf("round"));
    Solution* listed = Items(model->solutions()).at(0);
    listed->AddRef();
    MARKING* copied = MarkingOf("round");
    // This solution comes from the model but is not in its list, so removeSolution must leave it
    // alone. If it released the stranger, the Release that follows would no longer be the one that
    // brings the count to zero.
    Solution* stranger = model->addSolution(copied);
    delete copied;
    model->removeSolution(stranger);
    EXPECT_EQ(stranger->Release(), 0u);
    model->removeSolution(listed);
    EXPECT_TRUE(Items(model->solutions()).empty());
    // The removal dropped the list's reference, leaving the one the test took above.
    EXPECT_EQ(listed->Release(), 0u);
    KavemModel::destroy(model);
}

TEST(KavemModel, ModelFigureFollowsMovesAndGivesTheMass)
{
    KavemModel* model = KavemModel::make();
    Journal journal;
    model->AddObserver(&journal);
    // The test keeps the polyhedron and passes it to setModelFigure twice, so the model must not
    // take it over.
    std::unique_ptr<POLYHEDRON> tetra(MakeTetrahedron(2.0));
    model->setModelFigure(5, tetra.get(), nullptr);
    ScannedModel* scanned = model->getScannedModel();
    FIGURE_ENTRY* figure = scanned->getOptimizationModel(ScannedModel::MODEL_ONLY);
    ASSERT_NE(figure, nullptr);
    // With a single model figure set, MODEL_ONLY and MODEL3_ONLY both answer it, while SIMPLE_ONLY
    // stays null.
    EXPECT_EQ(scanned->getOptimizationModel(ScannedModel::MODEL3_ONLY), figure);
    EXPECT_EQ(scanned->getOptimizationModel(ScannedModel::SIMPLE_ONLY), nullptr);
    EXPECT_GT(model->modelMass(), 0.0);
    // The mass is not calculated separately: it equals the mass of the figure as placed.
    EXPECT_EQ(model->modelMass(), figure->placed->mass);

    // One move gives one message, and the geometry fetched afterwards carries the new shift.
    model->moveScannedModel(CONFORM(getIdentitySpin(), DEVORU(1, 2, 3), 1.0));
    EXPECT_EQ(journal.types(), (std::vector<uint32_t>{MOVED}));
    const GeometricModel* geometry = scanned->getGeometricModel(ScannedModel::MODEL);
    EXPECT_DOUBLE_EQ(geometry->shift.z, 3.0);

    // A figure moved by other means is followed too.
    figure->move(BASIS(getIdentitySpin(), DEVORU(0, 0, 1), 1.0, 2));
    // Moving the figure itself reaches the model through the figure's move listener. The geometry
    // fetched earlier is not fetched again, yet its shift goes from 3 to 4, so that object is
    // updated in place.
    EXPECT_EQ(journal.types(), (std::vector<uint32_t>{MOVED, MOVED}));
    EXPECT_DOUBLE_EQ(geometry->shift.z, 4.0);

    // A replaced figure no longer reaches the model.
    model->setModelFigure(6, tetra.get(), nullptr);
    FIGURE_ENTRY* model3 = scanned->getOptimizationModel(ScannedModel::MODEL3_ONLY);
    EXPECT_NE(model3, figure);
    // The listener has to be attached to the new figure as well, or later moves would go
    // unnoticed.
    EXPECT_EQ(model3->moveListener, Imp(model)->figureMoveListener());
    model->RemoveObserver(&journal);
    KavemModel::destroy(model);
}

TEST(KavemModel, HostHeldScannedModelOutlivesTheModelWithoutItsListener)
{
    KavemModel* model = KavemModel::make();
    std::unique_ptr<POLYHEDRON> tetra(MakeTetrahedron());
    model->setModelFigure(4, tetra.get(), nullptr);
    void* out = nullptr;
    // The query answers with a reference, which keeps the scanned model usable once its model is
    // destroyed.
    ASSERT_TRUE(model->getScannedModel()->QueryGuid(IID_IKavemPlacement, &out));
    auto* placement = static_cast<IKavemPlacement*>(out);
    KavemModel::destroy(model);
    // Moving through the adaptor must not reach the destroyed model.
    EXPECT_TRUE(placement->moveBy(CONFORM(getIdentitySpin(), DEVORU(1, 0, 0), 1.0)));
    EXPECT_DOUBLE_EQ(placement->getPlacement()->shift.x, 1.0);
    // The test held the last reference, so nothing of the model still refers to this object.
    EXPECT_EQ(placement->Release(), 0u);
}

// ---- Model over a marking panel -----------------------------------------------------------------

class PanelModel : public ::testing::Test {
protected:
    // Panels and figures sit on global lists. Clearing them after each test keeps leftovers out of
    // the next one.
    void TearDown() override { ClearProject(); }
};

TEST_F(PanelModel, OneFigureInTwoFieldsIsTheSimpleFigureOnly)
{
    MarkingOutPanel* panel = NewMarkingOutPanel();
    POLYHEDRON_ENTRY* figure = AddFigure();
    // The same figure goes into both fields. The model counts it once, as the simple figure, and
    // treats the model field as empty.
    panel->setFieldObject("simpleObject", figure);
    panel->setFieldObject("modelObject", figure);
    auto* model = new KavemModelImp(panel);
    ScannedModel* scanned = model->getScannedModel();
    EXPECT_EQ(scanned->getOptimizationModel(ScannedModel::SIMPLE_ONLY), figure);
    EXPECT_EQ(scanned->getOptimizationModel(ScannedModel::MODEL_ONLY), nullptr);
    EXPECT_EQ(scanned->getOptimizationModel(ScannedModel::MODEL3_ONLY), nullptr);
    // The model takes the figure off the global list and puts its own move listener on it, so that
    // later moves reach the model.
    EXPECT_EQ(FindLinkTo(&FiguresRoot, figure), nullptr);
    EXPECT_EQ(figure->moveListener, model->figureMoveListener());
    EXPECT_EQ(panel->model, panel->solutions.listener);
    KavemModel::destroy(model);
}

TEST_F(PanelModel, SolutionsAndGroupDefectsAreMirrored)
{
    MarkingOutPanel* panel = NewMarkingOutPanel();
    POLYHEDRON_ENTRY* simple = AddFigure(1.0);
    POLYHEDRON_ENTRY* modelFigure = AddFigure(2.0);
    panel->setFieldObject("simpleObject", simple);
    panel->setFieldObject("modelObject", modelFigure);
    // Both rows exist before the model does, so its constructor has to pick them up; no listener
    // was there to report them.
    panel->addSolutionRow(MarkingOf("round"));
    panel->addSolutionRow(MarkingOf("pear"));
    GROUP_DEFECT* listed = MakeGroupDefect(modelFigure);
    GROUP_DEFECT* plain = MakeGroupDefect(modelFigure);
    ASSERT_NE(listed, nullptr);
    ASSERT_NE(plain, nullptr);
    // One defect is entered in the panel's environment with flag 1 and the other is left out. That
    // gives statuses 2 and 3 below.
    panel->addToEnvironment(listed, 1, false);
    // The watchers tell at the end whether the defects still exist, without touching memory that
    // may be gone.
    Watcher listedAlive(listed);
    Watcher plainAlive(plain);

    auto* model = new KavemModelImp(panel);
    const std::vector<Solution*> solutions = Items(model->solutions());
    ASSERT_EQ(solutions.size(), 2u);
    EXPECT_EQ(static_cast<SolutionImp*>(solutions[0])->marking()->getOwner(),
              static_cast<MARKING_OWNER*>(static_cast<SolutionImp*>(solutions[0])));
    const std::vector<Inclusion*> inclusions = Items(model->inclusions());
    ASSERT_EQ(inclusions.size(), 2u);
    std::vector<uint32_t> statuses;
    for (Inclusion* inclusion : inclusions)
        statuses.push_back(static_cast<InclusionImp*>(inclusion)->status());
    // Sorted because the test does not fix the order in which the two defects are mirrored.
    std::sort(statuses.begin(), statuses.end());
    EXPECT_EQ(statuses, (std::vector<uint32_t>{2, 3}));
    EXPECT_EQ(model->getScannedModel()->getOptimizationModel(ScannedModel::MODEL), modelFigure);

    // An inclusion the model made and the host still holds survives its
    // removal; it leaves the model's names.
    auto* held = static_cast<InclusionImp*>(inclusions[0]);
    // The name is copied so that it can be compared after the inclusion has left the model and the
    // model is destroyed.
    const std::string heldName = held->name();
    held->AddRef();
    // Removal frees the name in the model's checker and drops the model's reference, but the
    // inclusion keeps its name for whoever still holds it.
    EXPECT_TRUE(model->removeInclusion(held));
    EXPECT_TRUE(model->nameChecker().isFree(heldName.c_str()));
    EXPECT_EQ(Items(model->inclusions()).size(), 1u);
    KavemModel::destroy(model);
    EXPECT_EQ(held->name(), heldName);
    EXPECT_EQ(held->Release(), 0u);
    // The model figure's own defects went with it.
    EXPECT_FALSE(listedAlive.alive());
    EXPECT_FALSE(plainAlive.alive());
}

TEST_F(PanelModel, DeletingThePanelDetachesAndDestroysTheModel)
{
    MarkingOutPanel* panel = NewMarkingOutPanel();
    panel->addSolutionRow(MarkingOf("round"));
    auto* model = new KavemModelImp(panel);
    // The name is copied because the model is gone after the panel is deleted.
    const std::string name = model->name();
    ASSERT_TRUE(isModelNameRegistered(name.c_str()));
    // There is no call to destroy in this test: deleting a panel that was passed in also ends the
    // model on it, so `model` must not be used from here on.
    delete panel;
    EXPECT_FALSE(isModelNameRegistered(name.c_str()));
}

TEST(EnvironmentStatus, FlagsGiveTheStatus)
{
    BAG environment;
    OBJECT objects[5];
    // The two low bits select the status: 0 gives 1, 1 gives 2, 2 gives 0 and 3 gives 1 again. The
    // extra 0x10 added to each flag shows that higher bits do not disturb the result.
    const uint32_t flags[4] = {0, 1, 2, 3};
    for (int i = 0; i < 4; ++i)
        environment.add(&objects[i], flags[i] | 0x10);
    EXPECT_EQ(EnvironmentStatus(&environment, &objects[0]), 1);
    EXPECT_EQ(EnvironmentStatus(&environment, &objects[1]), 2);
    EXPECT_EQ(EnvironmentStatus(&environment, &objects[2]), 0);
    EXPECT_EQ(EnvironmentStatus(&environment, &objects[3]), 1);
    // The fifth object was not added to the bag. An unlisted object and a null bag both give
    // status 3.
    EXPECT_EQ(EnvironmentStatus(&environment, &objects[4]), 3);
    EXPECT_EQ(EnvironmentStatus(nullptr, &objects[0]), 3);
}

TEST(ClarityPrefixes, StrippedRepeatedlyFromTheStart)
{
    // Each clarity prefix ends in a blank, so a bare "VS1" is not cut while "VS1 " is cut down to
    // an empty rest. "VS1 VS2 Cloud" loses "VS1 ", then "VS2 ", and ends as "Cloud". Cutting
    // repeats until no prefix fits, so their order in the name does not matter.
    const std::vector<std::string> prefixes = {" ", "VS1 ", "VS2 "};
    struct Case {
        const char* name;
        bool cut;
        const char* rest;
    } cases[] = {
        {"VS1 VS2 Cloud", true, "Cloud"},
        {"VS2 VS1 VS1 Pinpoint", true, "Pinpoint"},
        {"  Feather", true, "Feather"},
        {"Crystal VS1", false, ""},
        {"VS1", false, ""},
        {"VS1 ", true, ""},
    };
    for (const Case& c : cases) {
        // The start text shows that the output is left as it was when nothing is cut.
        std::string rest = "untouched";
        EXPECT_EQ(StripClarityPrefixes(c.name, prefixes, rest), c.cut) << c.name;
        EXPECT_EQ(rest, c.cut ? c.rest : "untouched") << c.name;
    }
    std::string rest;
    // A null name counts as a name without a prefix.
    EXPECT_FALSE(StripClarityPrefixes(nullptr, prefixes, rest));
}

TEST(Inclusion3DToWorld, PlacementCarriesPointsAndPolyhedra)
{
    INCLUSION_3D inclusion;
    // An INCLUSION_3D enters itself in the global figure list when constructed. This one lies on
    // the stack, so it is taken off before anything can walk the list or delete its members.
    UnlinkObjects(&FiguresRoot, &inclusion);
    IInclusion* group = MakeInclusionGroup();
    IInclusion* point = MakePointInclusion();
    AsPointInclusion(point)->setPositionAndSize(DEVORU(1, 0, 0), 0.5);
    IInclusion* solid = MakeConvexInclusion();
    std::unique_ptr<POLYHEDRON> tetra(MakeTetrahedron());
    AsPolyhedronInclusion(solid)->setPolyhedron(tetra.get());
    // Index -1 appends, so the point becomes child 0 and the solid child 1; the checks below use
    // these positions.
    AsInclusionGroup(group)->insertChild(point, -1);
    AsInclusionGroup(group)->insertChild(solid, -1);
    inclusion.setGeometry(group);
    // A quarter turn about z, doubled, shifted by (10, 0, 0).
    inclusion.setPlacement(BASIS(SPIN(DEVORU(0, 0, 1), M_PI / 2), DEVORU(10, 0, 0), 2.0, 7));

    InclusionHolder world(Inclusion3DToWorld(inclusion));
    ASSERT_NE(world, nullptr);
    InclusionGroup* top = AsInclusionGroup(world.get());
    ASSERT_NE(top, nullptr);
    ASSERT_EQ(top->getCount(), 2);
    DEVORU position;
    double size = 0;
    ASSERT_TRUE(AsPointInclusion(top->getChild(0))->getPositionAndSize(&position, &size));
    // The point (1, 0, 0) turns to (0, 1, 0), doubles to (0, 2, 0) and shifts to (10, 2, 0). The
    // tolerance covers the rounding of the quarter turn. The size is scaled only: 0.5 becomes 1.0.
    EXPECT_NEAR(position.x, 10.0, 1e-12);
    EXPECT_NEAR(position.y, 2.0, 1e-12);
    EXPECT_DOUBLE_EQ(size, 1.0);
    POLYHEDRON* moved = nullptr;
    ASSERT_TRUE(AsPolyhedronInclusion(top->getChild(1))->getPolyhedron(&moved));
    // The solid stays a convex inclusion after the conversion; it is not turned into another kind.
    EXPECT_EQ(top->getChild(1)->getKind(), INCLUSION_CONVEX);
    EXPECT_NEAR(moved->vertices[1].y, 2.0, 1e-12);
    // Doubling the lengths multiplies the volume by 2 * 2 * 2 = 8.
    EXPECT_NEAR(moved->volume(), tetra->volume() * 8.0, 1e-9);

    INCLUSION_3D bare;
    UnlinkObjects(&FiguresRoot, &bare);
    // Without geometry there is nothing to convert, and the answer is null.
    EXPECT_EQ(Inclusion3DToWorld(bare), nullptr);
}

// ---- File manager --------------------------------------------------------------------------------

TEST(FileManagerDeathTest, FactorySetBeforeTheFirstFileManagerIsLost)
{
    // In this style the child process starts the test program anew and runs only this test. That
    // matters because there is a single file manager per process: one made by an earlier test
    // would spoil the check that none exists yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child reports through its exit code, which is 0 only if no manager existed at first, the
    // early factory was dropped and the later one was kept.
    EXPECT_EXIT(
        {
            struct : IVitrelInclusionFactory {
                IQueryGuid* create(IInclusion*, const char*, const char*, int) override { return nullptr; }
            } factory;
            const bool noneBefore = FileManager::current() == nullptr;
            FileManager::SetVitrelInclusionFactory(&factory);
            FileManager* manager = FileManager::makeFileManager();
            const bool lost = manager->inclusionFactory() == nullptr;
            FileManager::SetVitrelInclusionFactory(&factory);
            const bool kept = manager->inclusionFactory() == &factory;
            std::exit(noneBefore && lost && kept ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(FileManager, OneInstanceThatSavesNothing)
{
    FileManager* manager = FileManager::makeFileManager();
    // A second make answers the same object instead of creating another.
    EXPECT_EQ(FileManager::makeFileManager(), manager);
    EXPECT_EQ(FileManager::current(), manager);
    // As with the model, the two calls answer 1 without counting, so a Release does not end the
    // manager.
    EXPECT_EQ(manager->AddRef(), 1u);
    EXPECT_EQ(manager->Release(), 1u);
    void* out = nullptr;
    ASSERT_TRUE(manager->QueryGuid(IID_ISubject, &out));
    // The query returns a void pointer to the ISubject part, so the manager has to be cast to that
    // base before the addresses are compared.
    EXPECT_EQ(out, static_cast<ISubject*>(manager));

    vt_test::TempFolder tmp;
    const std::string path = tmp.file("saved.mmd");
    EXPECT_THROW(manager->saveMMDFile(path.c_str()), ErrNotImplemented);
    // The refusal comes before a file is created, so a failed save leaves nothing on disk.
    EXPECT_FALSE(std::filesystem::exists(path));
}

// Builds and saves projects of marking panels, and loads them through the
// file manager with a journal on it.
class ProjectLoad : public ::testing::Test {
protected:
    // The manager is shared by all tests of the process, so each test starts from an empty project
    // and registers its own journal.
    void SetUp() override
    {
        ClearProject();
        manager = FileManager::makeFileManager();
        manager->AddObserver(&journal);
    }
    void TearDown() override
    {
        manager->RemoveObserver(&journal);
        // Removed twice because one test registers the journal a second time. The manager outlives
        // the fixture and must not keep a pointer to it.
        manager->RemoveObserver(&journal);
        // The factories are local to the tests, so the manager must forget them before another
        // load could call one.
        FileManager::SetVitrelInclusionFactory(nullptr);
        // Announced models belong to the receiver of the message, not to the project, and
        // ClearProject does not reach them.
        for (const Journal::Entry& e : journal.entries)
            if (e.type == MODEL_CREATED)
                destroyOnce(e.model);
        ClearProject();
    }
    // The journal can name a model twice, and a test may have destroyed some models itself. The
    // list of finished addresses keeps a model from being destroyed a second time.
    void destroyOnce(KavemModel* model)
    {
        for (KavemModel* done : destroyed)
            if (done == model)
                return;
        destroyed.push_back(model);
        KavemModel::destroy(model);
    }

    // A panel on the panel list with a model figure and `solutions`
    // solutions.
    MarkingOutPanel* addPanel(int solutions)
    {
        auto* panel = new MarkingOutPanel();
        panel->setRect(0, 0, 256, 316);  // a panel without a window is not kept by a load
        // The size depends on the number of solutions, so panels with different counts get
        // different figures: two solutions give size 3.0.
        POLYHEDRON_ENTRY* figure = AddFigure(1.0 + solutions);
        panel->setFieldObject("modelObject", figure);
        // This defect is what later gives each loaded model its one inclusion.
        MakeGroupDefect(figure);
        for (int i = 0; i < solutions; ++i)
            panel->addSolutionRow(MarkingOf("round"));
        return panel;
    }

    // Writes the open project and then clears it, so whatever a later load shows must have come
    // from the file.
    std::string save(const char* name)
    {
        const std::string path = tmp.file(name);
        // EXPECT is needed here: ASSERT returns without a value and does not compile in a function
        // that returns a string.
        EXPECT_TRUE(SaveProject(path.c_str(), 0, 0));
        ClearProject();
        return path;
    }

    // Answers the announced models in order of arrival. A model heard twice would appear twice.
    std::vector<KavemModelImp*> models() const
    {
        std::vector<KavemModelImp*> out;
        for (const Journal::Entry& e : journal.entries)
            if (e.type == MODEL_CREATED)
                out.push_back(Imp(e.model));
        return out;
    }

    vt_test::TempFolder tmp;
    FileManager* manager = nullptr;
    Journal journal;
    std::vector<KavemModel*> destroyed;
};

TEST_F(ProjectLoad, EachMarkingPanelBecomesAnAnnouncedModel)
{
    addPanel(1);
    addPanel(2);
    addPanel(3);
    const std::string path = save("three.mmd");

    // The order the panel list holds them in after a load.
    ASSERT_TRUE(LoadProjectForApi(path.c_str()));
    // The file is loaded once directly to learn the order of the panels. The test does not assume
    // that it matches the order in which they were added; it requires the models to follow the
    // list.
    std::vector<int> order;
    for (OBJECT_LINK* link = PanelList.firstLink(); link; link = link->next())
        if (IsMarkingPanel(link->target()))
            order.push_back(static_cast<MarkingOutPanel*>(link->target())->solutionCount());
    // The sorted copy checks that the counts 1, 2 and 3 survived saving, whatever their order.
    std::vector<int> counts = order;
    std::sort(counts.begin(), counts.end());
    ASSERT_EQ(counts, (std::vector<int>{1, 2, 3}));  // the solutions were saved with their panels

    ASSERT_EQ(manager->loadMMDFile(path.c_str()), 1);
    const std::vector<KavemModelImp*> made = models();
    ASSERT_EQ(made.size(), 3u);
    for (size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(journal.entries[i].subject, static_cast<ISubject*>(manager));
        // The numbering starts at 1 only if no other model is alive in the process, so tests have
        // to destroy the models they make.
        EXPECT_EQ(made[i]->name(), "Model " + std::to_string(i + 1));
        EXPECT_EQ(made[i]->solutionCount(), order[i]);
        EXPECT_EQ(made[i]->panel()->solutionCount(), order[i]);
        EXPECT_EQ(Items(made[i]->inclusions()).size(), 1u);
        FIGURE_ENTRY* figure = made[i]->getScannedModel()->getOptimizationModel(ScannedModel::MODEL_ONLY);
        ASSERT_NE(figure, nullptr);
        // The model has taken its figure and its panel off the global lists. The next load, which
        // replaces what is on them, therefore cannot reach these objects.
        EXPECT_EQ(FindLinkTo(&FiguresRoot, figure), nullptr);
        EXPECT_EQ(FindLinkTo(&PanelList, made[i]->panel()), nullptr);
        void* out = nullptr;
        EXPECT_FALSE(made[i]->QueryGuid(IID_IFacetDescription, &out));  // no station
    }
    EXPECT_EQ(GetMarkingPanel(), nullptr);

    // A later load neither announces nor destroys the earlier models.
    journal.entries.clear();
    ASSERT_EQ(manager->loadMMDFile(path.c_str()), 1);
    ASSERT_EQ(models().size(), 3u);
    // The figures of the first load are still in place after the second one, which shows that the
    // two sets of models are independent.
    for (KavemModelImp* model : made)
        EXPECT_NE(model->getScannedModel()->getOptimizationModel(ScannedModel::MODEL_ONLY), nullptr);
    // Clearing the journal removed these models from what TearDown can see, so they are destroyed
    // here.
    for (KavemModelImp* model : made)
        destroyOnce(model);
}

// The station's scan panel: a listed object answering the device query.
class StationDevice : public STATION_DEVICE {
public:
    // Fills the caller's record with a pointer into `codes` and answers 0. Nothing is copied, so
    // the vector must not change while the record is in use.
    int request(int, int, void* record) override
    {
        auto* array = static_cast<MEASURED_ARRAY*>(record);
        array->elements = codes.data();
        array->count = static_cast<int32_t>(codes.size());
        return 0;
    }
    std::vector<int32_t> codes;
};

class ScanPanel : public OBJECT {
public:
    // The panel enters itself in the global panel list, where the load can find it.
    explicit ScanPanel(STATION_DEVICE* device) : device_(device) { LinkObjects(&PanelList, this); }
    int getType() const override { return SCAN_PANEL_TYPE; }
    // Hands out the device for the one query id and passes the others on to the base class. The
    // device is borrowed, not owned.
    int query(int id, void** out) override
    {
        if (id != SCAN_PANEL_DEVICE_QUERY)
            return OBJECT::query(id, out);
        *out = device_;
        return 1;
    }

private:
    STATION_DEVICE* device_;
};

TEST_F(ProjectLoad, StationFacetCodesBecomeTheFacetDescription)
{
    addPanel(0);
    const std::string path = save("station.mmd");
    // The station is set up after the save, because saving clears the project's lists.
    StationDevice device;
    // The low byte is the kind and the next byte the value. 0x0503 gives kind 3, value 5. In
    // 0x2A0E the kind byte is 14 and in 0x7F00 it is 0, both outside the range, so the kind
    // becomes 0 but the value stays. 0x1234FF0D gives kind 13, value 0xFF; its upper half is
    // ignored.
    device.codes = {0x0503, 0x2A0E, 0x7F00, static_cast<int32_t>(0x1234FF0D)};
    auto* station = new ScanPanel(&device);
    ASSERT_EQ(manager->loadMMDFile(path.c_str()), 1);
    ASSERT_EQ(models().size(), 1u);
    void* out = nullptr;
    ASSERT_TRUE(models()[0]->QueryGuid(IID_IFacetDescription, &out));
    auto* facets = static_cast<FacetDescription*>(out);
    ASSERT_EQ(facets->count(), 4);
    // Kinds outside 1 to 13 are none; the value is the second byte.
    const int expected[4][2] = {{3, 5}, {0, 0x2A}, {0, 0x7F}, {13, 0xFF}};
    for (int i = 0; i < 4; ++i) {
        int kind = -1;
        int value = -1;
        ASSERT_TRUE(facets->get(kind, value, i));
        EXPECT_EQ(kind, expected[i][0]) << i;
        EXPECT_EQ(value, expected[i][1]) << i;
    }
    facets->Release();
    // The station is deleted here only if the load left it on the list; if not listed, it must not
    // be touched. It points to a device on this stack, so it may not stay listed after the test.
    if (FindLinkTo(&PanelList, station))
        delete station;
}

TEST_F(ProjectLoad, AnObserverAddedTwiceHearsEachModelTwice)
{
    addPanel(1);
    const std::string path = save("one.mmd");
    // SetUp has already registered the journal once. The second registration is kept as its own
    // entry with its own reference, not merged with the first.
    manager->AddObserver(&journal);
    ASSERT_EQ(manager->loadMMDFile(path.c_str()), 1);
    EXPECT_EQ(journal.types(), (std::vector<uint32_t>{MODEL_CREATED, MODEL_CREATED}));
    // Both messages carry the same model: the observer is told twice, but the model is made once.
    EXPECT_EQ(journal.entries[0].model, journal.entries[1].model);
    EXPECT_EQ(journal.references, 2);
}

TEST_F(ProjectLoad, WithoutMarkingPanelNothingIsSentAndTheProjectStays)
{
    AddFigure();
    const std::string path = save("plain.mmd");
    // This panel is opened after the save, so it belongs to the current project and not to the
    // file.
    MarkingOutPanel* open = addPanel(2);
    EXPECT_THROW(manager->loadMMDFile(path.c_str()), FileManager::ErrNoMarkingPanel);
    EXPECT_TRUE(journal.entries.empty());
    // The same panel object is still there with its solutions. The file was rejected before the
    // open project was given up.
    EXPECT_EQ(GetMarkingPanel(), open);
    EXPECT_EQ(open->solutionCount(), 2);
}

TEST_F(ProjectLoad, RefusedFileAnswersZeroAndKeepsTheProject)
{
    addPanel(1);  // a marking panel of the project open now
    const std::string missing = tmp.file("missing.mmd");
    EXPECT_EQ(manager->loadMMDFile(missing.c_str()), 0);
    const std::string foreign = tmp.file("foreign.mmd");
    {
        // The enclosing block closes the stream, so the bytes are on disk before the load reads
        // the file.
        std::ofstream out(foreign, std::ios::binary);
        out << "not a project at all";
    }
    EXPECT_EQ(manager->loadMMDFile(foreign.c_str()), 0);
    EXPECT_TRUE(journal.entries.empty());
    // The panel opened at the start is still found after both refusals.
    EXPECT_NE(GetMarkingPanel(), nullptr);
}

// A stored object whose record cannot be read back.
class Unreadable : public OBJECT {
public:
    enum : int { TYPE = 0x0AEE };
    int getType() const override { return TYPE; }
    // The size has to match the four bytes that `write` produces, so that the record is stored
    // properly and the failure arises in `read`.
    int getSize(STREAM&) override { return 4; }
    void write(STREAM& stream) override { WriteI32(stream, 7); }
    void read(STREAM&) override { ThrowStreamError(); }
};

TEST_F(ProjectLoad, DamagedRecordAnswersZeroWithoutThrowing)
{
    // The type has to be registered so that the load can create the object and reach its `read`.
    // The static keeps repeated runs of this test from registering it again.
    static const bool registered =
        RegisterObjectType([]() -> OBJECT* { return new Unreadable; }, Unreadable::TYPE, "Unreadable", 0) != 0;
    (void)registered;
    addPanel(1);
    LinkObjects(&FiguresRoot, new Unreadable);
    const std::string path = save("damaged.mmd");
    // Starts at -1 so that the 0 checked below must come from the call.
    int answer = -1;
    EXPECT_NO_THROW(answer = manager->loadMMDFile(path.c_str()));
    // The stream error raised in `read` stays inside the manager and comes out as the answer 0, as
    // for a missing file.
    EXPECT_EQ(answer, 0);
    EXPECT_TRUE(journal.entries.empty());
}

TEST_F(ProjectLoad, CheckReadsTheFileAndLeavesTheProjectAlone)
{
    static const bool registered =
        RegisterObjectType([]() -> OBJECT* { return new Unreadable; }, Unreadable::TYPE, "Unreadable", 0) != 0;
    (void)registered;
    // Each save clears the project, so the three files do not share contents: one with a panel,
    // one with just a figure, and one with a panel and an unreadable record.
    addPanel(3);
    const std::string sound = save("sound.mmd");
    AddFigure();
    const std::string plain = save("plain.mmd");
    // The damaged file has a marking panel too, so its answer 0 is due to the bad record; a lack
    // of panels would throw instead.
    addPanel(1);
    LinkObjects(&FiguresRoot, new Unreadable);
    const std::string damaged = save("damaged.mmd");

    // The project open now.
    MarkingOutPanel* open = addPanel(2);
    // The check tells the cases apart as a load does: 1 for a good file, 0 for a damaged or
    // missing one, and an exception if no marking panel is in it.
    EXPECT_EQ(manager->checkMMDFile(sound.c_str()), 1);
    EXPECT_EQ(manager->checkMMDFile(damaged.c_str()), 0);
    EXPECT_EQ(manager->checkMMDFile(tmp.file("missing.mmd").c_str()), 0);
    EXPECT_THROW(manager->checkMMDFile(plain.c_str()), FileManager::ErrNoMarkingPanel);
    EXPECT_TRUE(journal.entries.empty());
    // The open panel is the same object as before, even after the successful check, and no model
    // was announced.
    EXPECT_EQ(GetMarkingPanel(), open);
    EXPECT_EQ(open->solutionCount(), 2);
}

// A host inclusion that copies its custom data when asked.
class HostData : public IQueryGuid, public IVitrelInclusionCustomData {
public:
    explicit HostData(int level) : level_(level) {}
    // The custom data interface is handed out with a reference that the engine has to release.
    bool QueryGuid(const GUID& id, void** out) override
    {
        if (id == IID_VitrelInclusionCustomData) {
            ++references;
            *out = static_cast<IVitrelInclusionCustomData*>(this);
            return true;
        }
        *out = nullptr;
        return false;
    }
    uint32_t AddRef() override { return static_cast<uint32_t>(++references); }
    uint32_t Release() override { return static_cast<uint32_t>(--references); }
    int GetLevel() override { return level_; }
    void SetData(uint32_t size, const void* bytes) override
    {
        const auto* b = static_cast<const unsigned char*>(bytes);
        // The bytes belong to the caller, so they are copied; the test reads them again after
        // another load.
        data.assign(b, b + size);
    }
    void SetPosition(const DEVORU* p) override
    {
        position = *p;
        positioned = true;
    }

    std::vector<unsigned char> data;
    DEVORU position{0, 0, 0};
    bool positioned = false;
    // Starts at zero because the factory, not the count, keeps the object alive. A value other
    // than zero after a load shows an unbalanced reference.
    int references = 0;

private:
    int level_;
};

class HostFactory : public IVitrelInclusionFactory {
public:
    IQueryGuid* create(IInclusion* geometry, const char* name, const char* clarity, int status) override
    {
        // Null texts are stored as empty strings, so the checks can compare them without a null
        // test.
        calls.push_back({name ? name : "", clarity ? clarity : "", status, geometry->getKind()});
        // The level is the object's place in the order of creation: the first gets 0, the second
        // 1, the third 2. Keeping the objects behind unique_ptr lets the returned addresses stay
        // valid while the vector grows.
        objects.push_back(std::make_unique<HostData>(static_cast<int>(objects.size())));
        return objects.back().get();
    }
    struct Call {
        std::string name;
        std::string clarity;
        int status;
        int kind;
    };
    std::vector<Call> calls;
    std::vector<std::unique_ptr<HostData>> objects;
};

// Clarities IF, VS1 and VS2 at every mass.
class ClarityAppraiser : public DiamondAppraiser {
public:
    int gradeText(const char*&, int, DIAMOND_PRICE*) override { return 0; }
    int gradeValue(int&, int, DIAMOND_PRICE*) override { return 0; }
    int setGradeByText(const char*, int, DIAMOND_PRICE*) override { return 0; }
    int setGradeValue(int, int, DIAMOND_PRICE*) override { return 0; }
    // Only clarity has options, three of them; for other kinds the count is set to 0 and the
    // answer is 0.
    int optionCount(int& count, int kind, DIAMOND_PRICE*) override
    {
        count = kind == GRADE_CLARITY ? 3 : 0;
        return kind == GRADE_CLARITY;
    }
    // Option indexes count from 1: index 1 is "IF" and index 3 is "VS2". Other indexes and kinds
    // are refused and leave `out` as it was.
    int optionText(const char*& out, int kind, double, int index) override
    {
        static const char* const names[] = {"IF", "VS1", "VS2"};
        if (kind != GRADE_CLARITY || index < 1 || index > 3)
            return 0;
        out = names[index - 1];
        return 1;
    }
    double pricePerCarat(DIAMOND_PRICE*) override { return 0; }
    double qualityValue(int) override { return 0; }
    int cutDiscount(DIAMOND_PRICE*) override { return 0; }
    const char* qualityName(int) override { return ""; }
    QUALITY_BOUNDS_TABLE* gradeTable(DIAMOND_PRICE*) override { return nullptr; }
    int id() override { return 77; }
    const char* name() override { return "Clarity test"; }
};

TEST_F(ProjectLoad, HostFactoryGetsEveryInclusionWithItsData)
{
    addPanel(0);
    const unsigned char bytes[] = {1, 2, 3, 4, 5};
    const char* names[] = {"VS1 VS2 Cloud", "Feather", "VS2 Pinpoint"};
    for (int i = 0; i < 3; ++i) {
        auto* inclusion = new INCLUSION_3D();
        inclusion->setName(names[i]);
        IInclusion* point = MakePointInclusion();
        AsPointInclusion(point)->setPositionAndSize(DEVORU(i, 0, 0), 0.1);
        inclusion->setGeometry(point);
        // The placements lie at z = 1, 2 and 3, so a position that reaches the host must have a z
        // above zero, whichever inclusion it came from.
        inclusion->setPlacement(BASIS(getIdentitySpin(), DEVORU(0, 0, i + 1.0), 1.0, 2));
        // The first inclusion alone has a grade text. The host should receive it as the clarity,
        // while the prefixes are cut from the name.
        inclusion->setGradeText(i == 0 ? "VS1" : nullptr);
        // All three get the same bytes, so the checks hold in whatever order the inclusions are
        // offered.
        inclusion->setCustomData(bytes, sizeof bytes);
    }
    auto* bare = new INCLUSION_3D();  // no geometry: not offered
    bare->setName("VS1 Bare");
    const std::string path = save("inclusions.mmd");

    ClarityAppraiser appraiser;
    HostFactory factory;
    FileManager::SetVitrelInclusionFactory(&factory);
    ASSERT_EQ(manager->loadMMDFile(path.c_str()), 1);

    // Three calls for four inclusions: the one without geometry is left out.
    ASSERT_EQ(factory.calls.size(), 3u);
    std::vector<std::string> offered;
    for (const HostFactory::Call& call : factory.calls) {
        offered.push_back(call.name);
        // None of these inclusions is listed in the panel's environment, which gives status 3.
        EXPECT_EQ(call.status, 3);
        EXPECT_EQ(call.kind, INCLUSION_POINT);
        if (call.name == "Cloud") {
            EXPECT_EQ(call.clarity, "VS1");
        }
    }
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, (std::vector<std::string>{"Cloud", "Feather", "Pinpoint"}));

    // Level 0 wants nothing, level 1 the data, level 2 the data and the
    // position; every face handed out is released.
    const std::vector<unsigned char> expected(bytes, bytes + sizeof bytes);
    // An object's index is also its level, so these lines check the three levels one after
    // another.
    EXPECT_TRUE(factory.objects[0]->data.empty());
    EXPECT_EQ(factory.objects[1]->data, expected);
    EXPECT_FALSE(factory.objects[1]->positioned);
    EXPECT_EQ(factory.objects[2]->data, expected);
    EXPECT_TRUE(factory.objects[2]->positioned);
    EXPECT_GT(factory.objects[2]->position.z, 0.0);
    for (const auto& object : factory.objects)
        EXPECT_EQ(object->references, 0);

    // The engine's inclusions go with the next load; the host's copies stay.
    FileManager::SetVitrelInclusionFactory(nullptr);
    // With the factory unset, the load still succeeds but offers nothing, so the number of calls
    // stays at 3.
    ASSERT_EQ(manager->loadMMDFile(path.c_str()), 1);
    EXPECT_EQ(factory.calls.size(), 3u);
    EXPECT_EQ(factory.objects[1]->data, expected);
}

// Each model is offered the inclusions its panel's environment lists, and
// those that no panel's environment lists; not those of the other panels.
TEST_F(ProjectLoad, EachModelIsOfferedItsOwnInclusionsAndTheUnlistedOnes)
{
    const char* own[] = {"First own", "Second own"};
    for (const char* name : own) {
        MarkingOutPanel* panel = addPanel(0);
        auto* inclusion = new INCLUSION_3D();
        inclusion->setName(name);
        IInclusion* point = MakePointInclusion();
        AsPointInclusion(point)->setPositionAndSize(DEVORU(0, 0, 0), 0.1);
        inclusion->setGeometry(point);
        auto* environment = static_cast<BAG*>(NewRootBag());
        // Flag 1 in the panel's environment is what later gives status 2, and it ties the
        // inclusion to this panel alone.
        environment->add(inclusion, 1);
        panel->setFieldObject("environObject", environment);
    }
    // This inclusion is on the figure list but in no panel's environment, so each of the two
    // models is offered it.
    auto* shared = new INCLUSION_3D();
    shared->setName("Shared");
    IInclusion* point = MakePointInclusion();
    AsPointInclusion(point)->setPositionAndSize(DEVORU(1, 0, 0), 0.1);
    shared->setGeometry(point);
    const std::string path = save("own_inclusions.mmd");

    HostFactory factory;
    FileManager::SetVitrelInclusionFactory(&factory);
    ASSERT_EQ(manager->loadMMDFile(path.c_str()), 1);
    ASSERT_EQ(models().size(), 2u);
    ASSERT_EQ(factory.calls.size(), 4u) << "two for each model";
    std::vector<std::string> owned;
    for (int m = 0; m < 2; ++m) {
        SCOPED_TRACE(m);
        // The calls for one model come together, so model 0 has calls 0 and 1, and model 1 has
        // calls 2 and 3. Within a pair either order is accepted; the swap puts the model's own
        // inclusion in `a`.
        const HostFactory::Call* a = &factory.calls[2 * m];
        const HostFactory::Call* b = &factory.calls[2 * m + 1];
        if (a->name == "Shared")
            std::swap(a, b);
        EXPECT_EQ(b->name, "Shared");
        EXPECT_EQ(b->status, 3);
        EXPECT_EQ(a->status, 2) << "listed with flag 1";
        owned.push_back(a->name);
    }
    // Which panel is loaded first is left open. The sorted names show that each own inclusion was
    // offered exactly once.
    std::sort(owned.begin(), owned.end());
    EXPECT_EQ(owned, (std::vector<std::string>{"First own", "Second own"}));
}

}  // namespace api_model_test
