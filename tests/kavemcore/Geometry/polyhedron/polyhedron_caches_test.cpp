// The derived-data caches of the polyhedron and the providers behind them:
// when each provider is called, with what, and that everything it made goes
// back to it.
#include "../PolyhedronTestSupport.h"
#include "glue_vc/Print.h"
#include "mainlib/TerminalOutput.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

using namespace polytest;

namespace {

// Hands out the address of its own token, so there is nothing to free, and release only records
// its arguments for the test to compare.
struct FacetProvider final : FACET_DESCRIPTION_PROVIDER {
    int made = 0;
    std::vector<std::tuple<void*, int*, int>> released;
    int classSum = -1;
    int token = 0;
    void* make(int sideCount, POLYHEDRON* polyhedron) override
    {
        ++made;
        EXPECT_EQ(sideCount, polyhedron->sideCount);
        // Reading the classes from inside make checks that the polyhedron has filled them in
        // before it calls the provider. The sum stays at -1 if make never runs.
        classSum = 0;
        for (int j = 0; j < sideCount; ++j) {
            classSum += polyhedron->facetClasses()[j];
        }
        return &token;
    }
    void release(void* description, int* classes, int sideCount) override
    {
        released.emplace_back(description, classes, sideCount);
    }
};

// The counter is atomic because the concurrent test may enter make from two threads.
struct FaceDataProvider final : FACE_DATA_PROVIDER {
    std::atomic<int> made{0};
    int released = 0;
    POLYHEDRON* releasedFor = nullptr;
    void make(void** data, POLYHEDRON*) override
    {
        ++made;
        // The pause holds the cache in its unbuilt state for a while, so that a second thread has
        // time to ask for it. Without the pause a missing lock could go unnoticed.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        *data = new int(7);
    }
    void release(FACE_DATA_RECORD* record, POLYHEDRON* polyhedron) override
    {
        // The record remembers who made the data, and the release must reach that same provider
        // even if another one is installed by then.
        EXPECT_EQ(record->provider, this);
        delete static_cast<int*>(record->data);
        ++released;
        releasedFor = polyhedron;
    }
};

struct GridProvider final : SIDE_GRID_PROVIDER {
    std::atomic<int> made{0};
    std::vector<void*> released;
    void* make(POLYHEDRON* polyhedron) override
    {
        ++made;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // The grid is an int holding the number of sides, so a test can tell that the handle was
        // built from the right body: 6 for a cube.
        return new int(polyhedron->sideCount);
    }
    void release(void* grid) override
    {
        released.push_back(grid);
        delete static_cast<int*>(grid);
    }
};

// Each result is a cube of its own; every handle must come back once.
struct ClipProvider final : CLIP_PROVIDER {
    // Guards the containers below, since make and release may be called from different threads.
    std::mutex lock;
    int made = 0;
    // Holds the results that have been made and not yet released. An empty map at the end of a
    // test means that nothing leaked.
    std::map<POLYHEDRON*, int> live;
    std::vector<POLYHEDRON*> releasedOrder;
    std::vector<int> counts;
    POLYHEDRON* make(POLYHEDRON*, int planeCount, const PLANE* planes) override
    {
        std::lock_guard<std::mutex> g(lock);
        ++made;
        counts.push_back(planeCount);
        EXPECT_NE(planes, nullptr);
        // Ownership passes from the unique_ptr to the raw handle, and release deletes it again.
        POLYHEDRON* p = Cube().release();
        live[p] = 1;
        return p;
    }
    void release(POLYHEDRON* clipped) override
    {
        std::lock_guard<std::mutex> g(lock);
        EXPECT_EQ(live.count(clipped), 1u) << "released twice or never made";
        live.erase(clipped);
        releasedOrder.push_back(clipped);
        delete clipped;
    }
};

// The installed providers are shared by the whole program, while the tests keep theirs as local
// variables. Clearing all four after each test keeps a dangling pointer from reaching the next
// one.
class PolyhedronCaches : public ::testing::Test {
protected:
    // A library linked into the program may install its provider at start.
    void SetUp() override { TearDown(); }
    void TearDown() override
    {
        SetFacetDescriptionProvider(nullptr);
        SetFaceDataProvider(nullptr);
        SetSideGridProvider(nullptr);
        SetClipProvider(nullptr);
    }
};

PLANE Plane(double x, double y, double z, double d)
{
    return PLANE(DEVORU(x, y, z), d);
}

}  // namespace

TEST_F(PolyhedronCaches, WithoutProvidersTheCachesStayEmpty)
{
    auto cube = Cube();
    // Without a provider each request gives null, and so does a clip by zero planes. The release
    // calls below must accept that there is nothing to release.
    EXPECT_EQ(cube->ensureFacetDescription(), nullptr);
    EXPECT_EQ(cube->facetClasses(), nullptr);
    EXPECT_EQ(cube->faceData(), nullptr);
    EXPECT_EQ(cube->sideGrid(), nullptr);
    const PLANE planes[] = {Plane(0, 0, 1, -0.5)};
    EXPECT_EQ(cube->clipByPlanes(planes, 1), nullptr);
    EXPECT_EQ(cube->clipByPlanes(planes, 0), nullptr);
    cube->releaseClip(nullptr);
    cube->releaseFacetDescription();
    cube->releaseSideGrid();

    // A provider installed later is asked.
    GridProvider grid;
    SetSideGridProvider(&grid);
    // The earlier null answer was not stored as a result, so the same body asks again once a
    // provider exists.
    EXPECT_NE(cube->sideGrid(), nullptr);
    EXPECT_EQ(grid.made, 1);
    // The grid provider is declared after the cube and would be destroyed before it. The cube has
    // to go first, while its provider can still take the grid back.
    cube.reset();
    EXPECT_EQ(grid.released.size(), 1u);
}

TEST_F(PolyhedronCaches, FacetDescriptionIsMadeOnceAndHandedBack)
{
    // Declared before the cube on purpose: local variables are destroyed in reverse order, so the
    // provider outlives the body that returns data to it.
    FacetProvider provider;
    SetFacetDescriptionProvider(&provider);
    auto cube = Cube();
    void* description = cube->ensureFacetDescription();
    EXPECT_EQ(description, &provider.token);
    EXPECT_EQ(provider.classSum, 6);  // one class per side, all 1
    EXPECT_EQ(cube->ensureFacetDescription(), description);
    EXPECT_EQ(provider.made, 1);
    EXPECT_TRUE(cube->hasContent());

    // The pointer is taken before the release, after which the accessor returns null. It is only
    // compared later and never read through.
    int* classes = cube->facetClasses();
    cube->releaseFacetDescription();
    ASSERT_EQ(provider.released.size(), 1u);
    EXPECT_EQ(std::get<0>(provider.released[0]), description);
    EXPECT_EQ(std::get<1>(provider.released[0]), classes);
    EXPECT_EQ(std::get<2>(provider.released[0]), 6);
    EXPECT_EQ(cube->facetDescription(), nullptr);
    EXPECT_EQ(cube->facetClasses(), nullptr);
    // A second release finds the cache empty and must not reach the provider.
    cube->releaseFacetDescription();
    EXPECT_EQ(provider.released.size(), 1u);

    // Handed back to its maker even after another provider took over.
    cube->ensureFacetDescription();
    FacetProvider other;
    SetFacetDescriptionProvider(&other);
    cube->clear();
    EXPECT_EQ(provider.released.size(), 2u);
    EXPECT_TRUE(other.released.empty());
}

TEST_F(PolyhedronCaches, FaceDataKeepsItsProvider)
{
    FaceDataProvider first;
    SetFaceDataProvider(&first);
    auto cube = Cube();
    // Asking twice gives the same pointer and runs make once, so the data belongs to the
    // polyhedron's cache and callers must not free it.
    void* data = cube->faceData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(*static_cast<int*>(data), 7);
    EXPECT_EQ(cube->faceData(), data);
    EXPECT_EQ(first.made, 1);

    FaceDataProvider second;
    SetFaceDataProvider(&second);
    // Dropping the caches returns the data to the first provider although the second is installed.
    // Only the next request goes to the second.
    cube->dropGeometryCaches();
    EXPECT_EQ(first.released, 1);
    EXPECT_EQ(first.releasedFor, cube.get());
    cube->faceData();
    EXPECT_EQ(second.made, 1);
    // The second provider is declared after the cube, so the cube must be gone before the test
    // ends and the provider with it.
    cube.reset();
    EXPECT_EQ(second.released, 1);
}

TEST_F(PolyhedronCaches, SideGridIsReleasedOnce)
{
    GridProvider grid;
    SetSideGridProvider(&grid);
    auto cube = Cube();
    void* handle = cube->sideGrid();
    EXPECT_EQ(*static_cast<int*>(handle), 6);
    EXPECT_EQ(cube->sideGrid(), handle);
    // Released twice in a row, the grid reaches the provider once. The next request then builds a
    // new one.
    cube->releaseSideGrid();
    cube->releaseSideGrid();
    EXPECT_EQ(grid.released, std::vector<void*>{handle});
    cube->sideGrid();
    EXPECT_EQ(grid.made, 2);
    // Even with no provider installed, the second grid must find its way back to the one that made
    // it.
    SetSideGridProvider(nullptr);
    cube.reset();
    EXPECT_EQ(grid.released.size(), 2u);
}

TEST_F(PolyhedronCaches, ReadingAndCopyingReleaseEveryCache)
{
    // All four providers stand before the cube, so they are still alive when it is destroyed.
    FacetProvider facets;
    FaceDataProvider faces;
    GridProvider grid;
    ClipProvider clips;
    SetFacetDescriptionProvider(&facets);
    SetFaceDataProvider(&faces);
    SetSideGridProvider(&grid);
    SetClipProvider(&clips);
    auto cube = Cube();
    const PLANE planes[] = {Plane(0, 0, 1, -0.5)};
    // Every cache is filled first, so that the copy has something to drop in each of them.
    cube->ensureFacetDescription();
    cube->faceData();
    cube->sideGrid();
    cube->boneGeometry();
    cube->convexBoneFlags();
    cube->clipByPlanes(planes, 1);  // still in use

    // Copying into the cube replaces its geometry, so whatever was derived from the old shape has
    // to go. This includes the clip whose use was never given back; its pointer is invalid from
    // here on.
    Tetrahedron()->copyTo(*cube);
    EXPECT_EQ(facets.released.size(), 1u);
    EXPECT_EQ(faces.released, 1);
    EXPECT_EQ(grid.released.size(), 1u);
    EXPECT_TRUE(clips.live.empty());
    EXPECT_EQ(cube->boneGeometryCount(), 0);
    EXPECT_EQ(cube->clipCacheSize(), 0);
    EXPECT_EQ(cube->vertexCount, 4);

    // A cache alone counts as content.
    POLYHEDRON empty;
    // The body has no vertices, so the stored clip is the only thing that can make hasContent()
    // true.
    empty.clipByPlanes(planes, 1);
    EXPECT_TRUE(empty.hasContent());
    empty.clear();
    EXPECT_FALSE(empty.hasContent());
    EXPECT_TRUE(clips.live.empty());
}

TEST_F(PolyhedronCaches, ClipResultsAreSharedWithinTolerance)
{
    ClipProvider clips;
    SetClipProvider(&clips);
    auto cube = Cube();
    const PLANE planes[] = {Plane(0, 0, 1, -0.5), Plane(1, 0, 0, -0.5)};
    // The largest differences from the first set are 5e-7 in a normal and 9e-7 in d, both within
    // the tolerance of 1e-6.
    const PLANE close[] = {Plane(0, 5e-7, 1, -0.5 + 9e-7), Plane(1, 0, 4e-7, -0.5)};
    // Only d of the first plane differs, by 2e-6, and one plane outside the tolerance is enough to
    // reject the match.
    const PLANE apart[] = {Plane(0, 0, 1, -0.5 + 2e-6), Plane(1, 0, 0, -0.5)};
    POLYHEDRON* a = cube->clipByPlanes(planes, 2);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(clips.counts, std::vector<int>{2});
    // The match also counts as another use of a, which therefore needs two releases.
    EXPECT_EQ(cube->clipByPlanes(close, 2), a);
    EXPECT_EQ(clips.made, 1);
    // Another plane count or planes beyond 1e-6 make a new result.
    POLYHEDRON* b = cube->clipByPlanes(apart, 2);
    POLYHEDRON* c = cube->clipByPlanes(planes, 1);
    EXPECT_NE(b, a);
    EXPECT_NE(c, a);
    EXPECT_EQ(clips.made, 3);

    // Unused results: at most two survive, the least recently used going
    // first.
    cube->releaseClip(a);
    EXPECT_EQ(cube->clipCacheSize(), 3);  // a has a use left
    // The last use of a ends while b and c are still in use. With three results stored, a is the
    // only one that may go, so it is handed back at once.
    cube->releaseClip(a);
    EXPECT_EQ(cube->clipCacheSize(), 2);
    EXPECT_EQ(clips.releasedOrder, std::vector<POLYHEDRON*>{a});
    // Both are unused now, but two stored results are within the limit and stay for later
    // requests.
    cube->releaseClip(b);
    cube->releaseClip(c);
    EXPECT_EQ(cube->clipCacheSize(), 2);
    // Releasing what is not in use changes nothing.
    cube->releaseClip(a);
    // An unused result must not have its count lowered further. The pointer a no longer belongs to
    // any stored result and is only compared, not followed.
    cube->releaseClip(b);
    EXPECT_EQ(cube->clipCacheSize(), 2);
    // c is used again, so b is now the oldest unused result.
    EXPECT_EQ(cube->clipByPlanes(planes, 1), c);
    cube->releaseClip(c);
    const PLANE third[] = {Plane(0, 1, 0, -0.25)};
    // The new result makes three: b, c and d. The limit is applied when a result is added as well
    // as on release, and b is dropped because c was used more recently.
    POLYHEDRON* d = cube->clipByPlanes(third, 1);
    EXPECT_EQ(cube->clipCacheSize(), 2);
    EXPECT_EQ(clips.releasedOrder, (std::vector<POLYHEDRON*>{a, b}));
    cube->releaseClip(d);
    // Destroying the cube hands back the unused results that were still kept, here c and d.
    cube.reset();
    EXPECT_TRUE(clips.live.empty());
}

TEST_F(PolyhedronCaches, StaleClipsStayValidUntilTheirLastRelease)
{
    ClipProvider clips;
    SetClipProvider(&clips);
    auto cube = Cube();
    const PLANE planes[] = {Plane(0, 0, 1, -0.5)};
    const PLANE other[] = {Plane(0, 1, 0, -0.5)};
    POLYHEDRON* old = cube->clipByPlanes(planes, 1);
    EXPECT_EQ(cube->clipByPlanes(planes, 1), old);  // two uses
    POLYHEDRON* unused = cube->clipByPlanes(other, 1);
    cube->releaseClip(unused);
    EXPECT_EQ(cube->clipCacheSize(), 2);

    // Stale results no longer match any request. Those not in use are returned immediately, while
    // those in use stay stored until their users are done and still count in the cache size.
    cube->staleClips();
    EXPECT_EQ(cube->clipCacheSize(), 1);  // the unused one went at once
    EXPECT_EQ(clips.releasedOrder, std::vector<POLYHEDRON*>{unused});
    // The planes are the same as for old, but a stale result is not matched, so the provider is
    // called a third time.
    POLYHEDRON* fresh = cube->clipByPlanes(planes, 1);
    EXPECT_NE(fresh, old);
    EXPECT_EQ(clips.made, 3);
    EXPECT_EQ(old->vertexCount, 8);  // still valid

    // The result had two uses, so the first release must leave it alive. The second one returns it
    // straight away, since a stale result is not kept for reuse.
    cube->releaseClip(old);
    EXPECT_EQ(clips.live.count(old), 1u);
    cube->releaseClip(old);
    EXPECT_EQ(clips.live.count(old), 0u);
    EXPECT_EQ(cube->clipCacheSize(), 1);
    EXPECT_EQ(cube->clipByPlanes(planes, 1), fresh);
    // Two releases match the two uses: one from making the result and one from finding it again.
    cube->releaseClip(fresh);
    cube->releaseClip(fresh);
    EXPECT_EQ(cube->clipCacheSize(), 1);  // kept for reuse
    cube.reset();
    EXPECT_TRUE(clips.live.empty());
    // One release for each of the three results made: unused, old and finally fresh.
    EXPECT_EQ(clips.releasedOrder.size(), 3u);
}

TEST_F(PolyhedronCaches, ConvexFlagsAreBuiltOnce)
{
    auto cube = Cube();
    const CONVEX_BONE_FLAGS* flags = cube->convexBoneFlags();
    ASSERT_NE(flags, nullptr);
    // All 12 bones of a cube are convex, so each flag is 1, and no side table is present in this
    // case.
    EXPECT_EQ(flags->allConvex, 1);
    EXPECT_EQ(flags->sideTable, nullptr);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(flags->flags[i], 1) << i;
    }
    EXPECT_EQ(cube->convexBoneFlags(), flags);
    cube->dropGeometryCaches();
    // Only a result is required here, not a different pointer, because rebuilt flags may end up at
    // the address of the old ones.
    EXPECT_NE(cube->convexBoneFlags(), nullptr);
}

// Two threads asking one cache at once build it once.
TEST_F(PolyhedronCaches, ConcurrentRequestsBuildEachCacheOnce)
{
    FaceDataProvider faces;
    GridProvider grid;
    ClipProvider clips;
    SetFaceDataProvider(&faces);
    SetSideGridProvider(&grid);
    SetClipProvider(&clips);
    auto cube = Cube();
    const PLANE planes[] = {Plane(0, 0, 1, -0.5)};
    void* grids[2] = {};
    void* data[2] = {};
    const CONVEX_BONE_FLAGS* flags[2] = {};
    POLYHEDRON* clipped[2] = {};
    BONE_GEOMETRY* bones[2] = {};
    // Each thread raises the counter and then spins until both have arrived, so that their first
    // requests come as close together as possible.
    std::atomic<int> ready{0};
    auto ask = [&](int i) {
        ++ready;
        while (ready < 2) {
        }
        // Each thread writes only to its own slot of the arrays, so these need no lock. They are
        // read after both joins.
        grids[i] = cube->sideGrid();
        data[i] = cube->faceData();
        flags[i] = cube->convexBoneFlags();
        clipped[i] = cube->clipByPlanes(planes, 1);
        bones[i] = cube->boneGeometry();
    };
    std::thread t0(ask, 0);
    std::thread t1(ask, 1);
    t0.join();
    t1.join();
    EXPECT_EQ(grid.made, 1);
    EXPECT_EQ(faces.made, 1);
    EXPECT_EQ(clips.made, 1);
    EXPECT_EQ(grids[0], grids[1]);
    EXPECT_EQ(data[0], data[1]);
    EXPECT_EQ(flags[0], flags[1]);
    EXPECT_EQ(clipped[0], clipped[1]);
    EXPECT_EQ(bones[0], bones[1]);
    // Both threads got the same clip, but each request counted as a use, so it is released once
    // for each of them.
    cube->releaseClip(clipped[0]);
    cube->releaseClip(clipped[1]);
    cube.reset();
    EXPECT_TRUE(clips.live.empty());
    EXPECT_EQ(grid.released.size(), 1u);
    EXPECT_EQ(faces.released, 1);
}

// Face-data providers of outside code that fail: each is reported once,
// gives no face data and is never called again; other providers go on.
namespace {

// The ways a provider can fail: an exception while making, a hardware fault while making, and an
// exception while releasing.
enum class FaceDataFailure { MakeThrows, MakeFaults, ReleaseThrows };

struct FailingFaceDataProvider final : FACE_DATA_PROVIDER {
    explicit FailingFaceDataProvider(FaceDataFailure f) : failure(f) {}
    FaceDataFailure failure;
    int made = 0;
    int released = 0;
    void make(void** data, POLYHEDRON*) override
    {
        // The call is counted before anything can fail, so failed attempts show up in the number
        // too.
        ++made;
        // Thrown before the data pointer is written, so there is nothing to release later.
        if (failure == FaceDataFailure::MakeThrows) {
            throw std::runtime_error("no sides");
        }
        if (failure == FaceDataFailure::MakeFaults) {
            // Unmapped, but not null (the sanitizers' null check would end
            // the test first).
            volatile int* volatile nowhere = reinterpret_cast<volatile int*>(uintptr_t{64});
            *nowhere = 1;
        }
        *data = new int(7);
    }
    void release(FACE_DATA_RECORD* record, POLYHEDRON*) override
    {
        ++released;
        // The data is freed before the exception, so the failure leaves no leak behind.
        delete static_cast<int*>(record->data);
        throw std::runtime_error("double free");
    }
};

// A failed provider is never called again, so each case has its own, for
// the whole run.
FailingFaceDataProvider gFailingFaceProviders[] = {FailingFaceDataProvider(FaceDataFailure::MakeThrows),
                                                   FailingFaceDataProvider(FaceDataFailure::MakeFaults),
                                                   FailingFaceDataProvider(FaceDataFailure::ReleaseThrows)};

// Everything printed (error lines and reports go through the terminal's
// queue while no thread for output is set).
std::string PrintedSinceLast()
{
    // Empties the queue and joins the pieces in the order they were printed; the colour is not
    // used. A call whose result is ignored simply discards older output.
    std::string all;
    int colour = 0;
    std::string piece;
    while (GetTerminalQueue().pop(&colour, &piece)) {
        all += piece;
    }
    return all;
}

}  // namespace

TEST_F(PolyhedronCaches, AFailingOutsideFaceDataProviderIsReportedAndNotCalledAgain)
{
    // All printing goes to the queue, whichever thread an earlier test
    // made the output thread.
    struct QueuedOutput {
        // The members save the current settings when the object is created, and the destructor
        // puts them back. That also works when an ASSERT leaves the test early.
        PRINT_FUNCTION previous = GetPrintFunction();
        uint32_t outputThread = GetTerminalQueue().mainThread();
        ~QueuedOutput()
        {
            SetPrintFunction(previous);
            GetTerminalQueue().setMainThread(outputThread);
        }
    } queuedOutput;
    SetPrintFunction(&terminal_printf);
    GetTerminalQueue().setMainThread(0);
    // The report quotes the failing call as text, and the comparison below is exact, so a change
    // in that wording has to be made here as well.
    const char* const makeText = "Error in external code: provider->make (&record->data, this);\n";
    // A case expects text either from making or from dropping. The third provider makes its data
    // normally and fails only when it is given back.
    const struct {
        FailingFaceDataProvider* provider;
        std::string madeText;     // printed by the first faceData()
        std::string droppedText;  // printed when the caches are dropped
    } cases[] = {
        {&gFailingFaceProviders[0], std::string(makeText) + "no sides\n", ""},
        {&gFailingFaceProviders[1], std::string(makeText) + "General protection fault.\n", ""},
        {&gFailingFaceProviders[2], "", "Error in external code: provider->release (record, this);\ndouble free\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.provider->failure));
        // Discards what earlier cases or tests left in the queue, so that the comparisons see only
        // this case.
        PrintedSinceLast();
        auto cube = Cube();
        SetFaceDataProvider(c.provider);
        void* data = cube->faceData();
        EXPECT_EQ(PrintedSinceLast(), c.madeText);
        // No report while making means that the data must be there, and a report means that the
        // caller gets null.
        EXPECT_EQ(data != nullptr, c.madeText.empty());
        cube->dropGeometryCaches();
        EXPECT_EQ(PrintedSinceLast(), c.droppedText);

        // Installed again, it is still not called; nothing more is printed.
        SetFaceDataProvider(c.provider);
        EXPECT_EQ(cube->faceData(), nullptr);
        cube->dropGeometryCaches();
        EXPECT_EQ(c.provider->made, 1);
        // A failed make left nothing to give back, so release is reached only by the provider that
        // made its data, and only once.
        EXPECT_EQ(c.provider->released, c.madeText.empty() ? 1 : 0);
        EXPECT_EQ(PrintedSinceLast(), "");

        // The same cube has to work again with another provider, so the ban belongs to the failed
        // provider and not to the polyhedron.
        FaceDataProvider working;
        SetFaceDataProvider(&working);
        ASSERT_NE(cube->faceData(), nullptr);
        EXPECT_EQ(*static_cast<int*>(cube->faceData()), 7);
        // The working provider is declared after the cube, so the cube is destroyed first and can
        // still return its data.
        cube.reset();
        EXPECT_EQ(working.released, 1);
    }
}
