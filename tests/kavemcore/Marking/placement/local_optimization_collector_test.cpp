// The local-optimisation collector over the stand-in local-optimisation
// library, whose store records every call: registration once per store,
// the seeds of restriction pieces, the request lists, forgetting objects,
// and a missing library.

#include "../../../common/ScopedProgramDir.h"
#include "../../optimise/RestrictionFixtures.h"
#include "document/ObjectNames.h"
#include "../../optimise/modules/standin_ombrel.h"
#include "Marking/placement/LocalOptimizationCollector.h"
#include "Device/OptimizerRegistry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace local_optimization_collector_test {

using namespace restriction_fixtures;
using vt_test::ScopedProgramDir;

class Collector : public ::testing::Test {
protected:
    void SetUp() override
    {
        IOptimiserStation* station = registry.station(OPTIMISER_LOCAL_OPTIMISATION);
        // The fatal assertions stop SetUp at once, because the lines after them use the pointers
        // they check.
        ASSERT_NE(station, nullptr);
        void* found = nullptr;
        ASSERT_TRUE(station->Query(IID_StandInOmbrelLog, &found));
        // Gives back only the reference this call received. The log is still read throughout the
        // test, while the registry member is alive.
        station->Release();
        log = static_cast<StandInOmbrelLog*>(found);
        // A new station got the message sink.
        ASSERT_GT(log->callCount, 0);
        EXPECT_EQ(log->calls[log->callCount - 1], 'S');
        // Clears the calls made while the station was set up, the sink's 'S' among them. The tests
        // can then compare whole call strings such as "PMCA" and count seeds and handles from
        // zero.
        std::memset(log, 0, sizeof *log);
        collector = new LocalOptimizationCollector(&registry);
        model = objects.figure(polytest::Make(polytest::CubeLoops(), polytest::CubePoints(-4, 4)));
    }
    // The collector goes first, since the handles it keeps are counted until then. The log is read
    // here while the registry still exists, because members are destroyed only after TearDown.
    void TearDown() override
    {
        if (collector)
            collector->Release();
        // Every handle the store made was given back.
        EXPECT_EQ(log->handlesAlive, 0);
    }
    // One letter per recorded call, in call order. The length comes from callCount and not from a
    // terminator.
    std::string calls() const { return std::string(log->calls, log->callCount); }
    // Asks for the fixture's model and reports only whether the request succeeded. Both returned
    // objects are released at once, so a test that calls this has nothing to give back.
    bool request(OBJECT* const* restrictions, int n, const int* weights = nullptr, int selector = 0,
                 const GUID& id = IID_DefaultLocalAlgorithm)
    {
        IAdapterObject* data = nullptr;
        IAdapterObject* algorithm = nullptr;
        const bool made =
            collector->RequestLocalOptimization(&algorithm, &data, model, restrictions, weights, n, id, selector);
        if (data)
            data->Release();
        if (algorithm)
            algorithm->Release();
        return made;
    }

    // Declared before the registry, so the program folder is set before the registry is made and
    // stays set until after it is destroyed.
    ScopedProgramDir programDir{POMAREL_PROGRAM_DIR};
    OptimizerRegistry registry;
    StandInOmbrelLog* log = nullptr;
    LocalOptimizationCollector* collector = nullptr;
    Objects objects;
    OBJECT* model = nullptr;
};

TEST_F(Collector, AnotherSelectorAnswersFalseAndTouchesNothing)
{
    // These selectors are refused before the collector sets itself up: initialised stays false,
    // and neither a store call nor a model entry is left behind.
    for (int selector : {2, -1, 7})
        EXPECT_FALSE(request(nullptr, 0, nullptr, selector)) << selector;
    EXPECT_EQ(calls(), "");
    EXPECT_FALSE(collector->initialised);
    EXPECT_TRUE(collector->modelEntries.empty());
    // The second store has no library behind it.
    EXPECT_FALSE(request(nullptr, 0, nullptr, SELECTOR_SECOND_STORE));
    EXPECT_TRUE(collector->modelEntries.empty());
}

TEST_F(Collector, TheFirstRequestFindsTheStoreAndRegistersTheModel)
{
    ASSERT_TRUE(request(nullptr, 0));
    // One store: the project name as its partner, no other store.
    EXPECT_EQ(calls(), "PMCA");
    EXPECT_FALSE(log->partnerHasStore);
    EXPECT_TRUE(log->modelHandleGiven);
    ASSERT_EQ(collector->slots.size(), 1u);
    EXPECT_EQ(collector->slots[0].selector, SLOT_SELECTOR_FIRST);
    // Index 0 stays empty. Index 1 is a boxed registry that triangulates and wraps the registry at
    // index 2, so the two are linked and not independent.
    ASSERT_EQ(collector->registries.size(), 3u);
    EXPECT_EQ(collector->registries[0], nullptr);
    ASSERT_NE(collector->registries[1], nullptr);
    EXPECT_TRUE(collector->registries[1]->triangulate);
    EXPECT_EQ(static_cast<BoxedObjectRegistry*>(collector->registries[1])->inner, collector->registries[2]);
}

TEST_F(Collector, APieceSeedIsNamedAfterTheRestrictionAndItsIndex)
{
    auto* ab = objects.defect(nullptr, kIdentity, {DEVORU(0, 0, 0)});
    SetObjectName(ab, "ab");
    // A request without restrictions comes first because it creates the registries; registries[2]
    // is used directly right after it.
    ASSERT_TRUE(request(nullptr, 0));
    // Three bodies and points for the restriction, as its item.
    ObjectRegistry* base = collector->registries[2];
    // Registers the defect, so that restrictions.back() below is its entry and can be given the
    // hand-made item.
    ASSERT_TRUE(base->AddRestriction(ab));
    auto* item = new RestrictionBodies(ab);
    // Two bodies in the first list, one in the second, and one set of points make four pieces.
    // release() takes each body out of its unique_ptr, and the item holds the raw pointer from
    // then on.
    for (double x : {0.0, 1.0})
        item->bodiesA.push_back(polytest::Make(polytest::CubeLoops(), polytest::CubePoints(x, x + 0.5)).release());
    item->bodiesB.push_back(polytest::Make(polytest::CubeLoops(), polytest::CubePoints(2, 2.5)).release());
    item->points = {DEVORU(0, 0, 0), DEVORU(1, 1, 1)};
    base->restrictions.back().item = item;

    OBJECT* restrictions[] = {ab};
    const int weights[] = {5};
    // Marks where the first request's calls end, so that only those of the second are compared.
    const int before = log->callCount;
    ASSERT_TRUE(request(restrictions, 1, weights));
    // Three bodies give R three times and the point set gives one T. There is no P or M, because
    // the store and the model are known from the first request.
    EXPECT_EQ(calls().substr(before), "RRRTCA");
    ASSERT_EQ(log->seedCount, 4);
    // The first piece has the plain name and the later ones count from 1, so four pieces end at
    // "ab.3".
    const char* expected[] = {"ab", "ab.1", "ab.2", "ab.3"};
    for (int i = 0; i < 4; ++i)
        EXPECT_STREQ(log->seeds[i], expected[i]);
    // The four handles belong to one restriction, which carries the single weight 5 that was
    // passed in.
    ASSERT_EQ(log->restrictions, 1);
    EXPECT_EQ(log->kinds[0], 1);
    EXPECT_EQ(log->handleCounts[0], 4);
    EXPECT_EQ(log->weights[0], 5);
    EXPECT_EQ(log->extents[0], 0);  // no current appraiser
}

TEST_F(Collector, ARepeatedRequestAddsNothingToTheStore)
{
    auto* defect = objects.defect(nullptr, kIdentity, {DEVORU(0, 0, 0), DEVORU(1, 0, 0)});
    OBJECT* boundary = objects.diamondBoundary(kIdentity, 1);
    OBJECT* restrictions[] = {defect, boundary};
    ASSERT_TRUE(request(restrictions, 2));
    const std::string first = calls();
    // The defect's two points go in as one T and the boundary as one R, in the order of the
    // restriction list.
    EXPECT_EQ(first, "PMTRCA");
    EXPECT_STREQ(log->seeds[0], GetObjectName(defect));
    ASSERT_EQ(log->restrictions, 2);
    EXPECT_EQ(log->kinds[0], 1);
    // No weights were passed, and the restriction gets 1.
    EXPECT_EQ(log->weights[0], 1);
    EXPECT_EQ(log->kinds[1], 2);  // the planned-diamond boundary's adapter

    // The second request finds model and restrictions registered and adds just C and A. Asking for
    // the store algorithm records F in their place, and the store still counts two restrictions.
    ASSERT_TRUE(request(restrictions, 2));
    EXPECT_EQ(calls(), first + "CA");
    ASSERT_TRUE(request(restrictions, 2, nullptr, 0, IID_StoreAlgorithm));
    EXPECT_EQ(calls(), first + "CAF");
    EXPECT_EQ(log->restrictions, 2);
}

TEST_F(Collector, ForgettingAModelLeavesTheRestrictionsAlone)
{
    auto* defect = objects.defect(nullptr, kIdentity, {DEVORU(0, 0, 0)});
    OBJECT* restrictions[] = {defect};
    ASSERT_TRUE(request(restrictions, 1));
    const int alive = log->handlesAlive;
    // Drops the model from the collector and from both registries. The restriction entries keep
    // their items, so the next request need not build them again.
    collector->ForgetObject(model);
    EXPECT_TRUE(collector->modelEntries.empty());
    // Starts at 1 because the registry at index 0 is null.
    for (int i : {1, 2}) {
        EXPECT_TRUE(collector->registries[i]->models.empty()) << i;
        ASSERT_EQ(collector->registries[i]->restrictions.size(), 1u) << i;
        EXPECT_NE(collector->registries[i]->restrictions[0].item, nullptr) << i;
    }
    ASSERT_EQ(collector->restrictionEntries.size(), 1u);
    EXPECT_EQ(log->handlesAlive, alive - 1);  // the model's one handle
    // Forgotten, the model is registered again by the next request.
    const int before = log->callCount;
    ASSERT_TRUE(request(restrictions, 1));
    // M registers the model anew. No P and no T appear, since the store and the defect's points
    // are still known.
    EXPECT_EQ(calls().substr(before), "MCA");
}

TEST(CollectorLibrary, AMissingLibraryIsNotLookedForAgainUntilReset)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "local-optimization-224";
    // A run that stopped early may have left the library in this folder, and the first request
    // would then succeed where it must fail.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    ScopedProgramDir programDir(dir.string());
    OptimizerRegistry registry;
    Objects objects;
    OBJECT* model = objects.figure(polytest::Make(polytest::CubeLoops(), polytest::CubePoints(0, 1)));
    // Makes a new collector each time, so a failure that is remembered between two calls must be
    // kept in the registry. The algorithm pointer is null here, and a request may succeed all the
    // same.
    auto ask = [&] {
        auto* collector = new LocalOptimizationCollector(&registry);
        IAdapterObject* data = nullptr;
        const bool made = collector->RequestLocalOptimization(nullptr, &data, model, nullptr, nullptr, 0,
                                                              IID_DefaultLocalAlgorithm, 0);
        if (data)
            data->Release();
        collector->Release();
        return made;
    };
    EXPECT_FALSE(ask());
    // The library is in the folder from here on, so the next refusal can come only from the
    // remembered failure.
    std::filesystem::copy_file(std::filesystem::path(POMAREL_PROGRAM_DIR) / OMBREL_LIBRARY, dir / OMBREL_LIBRARY);
    EXPECT_FALSE(ask());  // the failure mark holds: the folder is not read
    EXPECT_EQ(registry.station(OPTIMISER_LOCAL_OPTIMISATION), nullptr);
    EXPECT_EQ(registry.station(OPTIMISER_SECOND_LOCAL_OPTIMISATION), nullptr);
    // Clears the mark for this kind; the next request looks in the folder again and finds the
    // library.
    registry.resetFailure(OPTIMISER_LOCAL_OPTIMISATION);
    EXPECT_TRUE(ask());
    std::filesystem::remove_all(dir);
}

TEST(OptimiserRegistry, AKindIsLoadedOnceAndEachCallerGetsAReference)
{
    ScopedProgramDir programDir{POMAREL_PROGRAM_DIR};
    OptimizerRegistry registry;
    IOptimiserStation* first = registry.station(OPTIMISER_LOCAL_OPTIMISATION);
    ASSERT_NE(first, nullptr);
    void* found = nullptr;
    ASSERT_TRUE(first->Query(IID_StandInOmbrelLog, &found));
    auto* log = static_cast<StandInOmbrelLog*>(found);
    // Both counts are taken after the first call, so the checks below measure only what the second
    // call adds: no new station and one more reference.
    const int made = log->stationsMade;
    const int references = log->stationReferences;
    EXPECT_EQ(log->sinkLevel, 1);  // the sink shows debug texts
    IOptimiserStation* second = registry.station(OPTIMISER_LOCAL_OPTIMISATION);
    EXPECT_EQ(second, first);
    EXPECT_EQ(log->stationsMade, made);  // loaded and made once
    EXPECT_EQ(log->stationReferences, references + 1);
    second->Release();
    first->Release();
    // Kinds without an entry, the negative one and 0 among them, answer null and make no station.
    for (int kind : {-1, 0, 5, 7, 8})
        EXPECT_EQ(registry.station(kind), nullptr) << kind;
    EXPECT_EQ(log->stationsMade, made);
}

TEST(OptimiserRegistry, StartUpMakesTheLocalOptimisationEntryAndTheVornModule)
{
    BuildOptimiserRegistry();
    OptimizerRegistry& registry = EngineOptimizerRegistry();
    // Just one kind is entered at start-up. The Vorn module is held in a member of its own and not
    // as a second entry, and the second local-optimisation station is therefore null.
    ASSERT_EQ(registry.entries.size(), 1u);
    const OptimizerFactoryEntry& entry = *registry.entries[0];
    EXPECT_EQ(entry.kind, OPTIMISER_LOCAL_OPTIMISATION);
    EXPECT_EQ(entry.module->fileName, OMBREL_LIBRARY);
    EXPECT_EQ(entry.module->flags, 1024);
    ASSERT_TRUE(registry.vornModule);
    EXPECT_EQ(registry.vornModule->fileName, VORN_LIBRARY);
    EXPECT_EQ(registry.vornModule->flags, 512);
    EXPECT_EQ(GetSecondLocalOptimisationStation(), nullptr);
    // A second build must keep the existing object, or the reference taken above would no longer
    // name the engine's registry.
    BuildOptimiserRegistry();
    EXPECT_EQ(&EngineOptimizerRegistry(), &registry);  // made once
}

}  // namespace local_optimization_collector_test
