/*
 * Runs the facet drawing pass on a brilliant and checks what its receiver is handed. The fixture
 * projects the stone, builds its facet planes and points the scene at a recording receiver. Run
 * then repeats the pass with a given processor count, so that threaded results can be compared
 * with those of one processor. Other tests call the parts directly: depth levels, eye position,
 * polygon filtering, packed records, spectrum colour and the states of the thread pool. The
 * processor count, the thread creation hook and the kept workers outlive a single test, so the
 * fixture resets them after each one.
 */
#include "Brilliant.h"

#include "gemrender/Crystal.h"
#include "gemrender/FacetOptics.h"
#include "gemrender/Lighting.h"
#include "gemrender/RenderBody.h"
#include "gemrender/RenderPass.h"
#include "gemrender/colour/Colour.h"
#include "gemrender/geometry/Body.h"
#include "gemrender/scene/Scene1.h"
#include "gemrender/trace/FacetPass.h"
#include "gemrender/trace/ProjectedStone.h"
#include "NullDiamondRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <dirent.h>
#include <memory>
#include <mutex>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace facet_pass_test {

using namespace gemrender;

namespace {

// Zero turn, zero shift and scale 1, so the projected stone keeps the body's own coordinates.
const CONFORM kIdentity(SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 0), 1);

// One delivered polygon, rounded so that runs on different threads
// compare equal.
struct Delivery {
    // One flat sequence: channel, resolution, corner count, corners, passage count, exit flags
    // with their weights, segment count. Each count stands before the part whose length it gives,
    // so two different polygons can't flatten to the same numbers.
    std::vector<long long> key;
    // Lexicographic order with no geometric meaning; it serves only to bring two sets of
    // deliveries into the same sequence.
    bool operator<(const Delivery& o) const { return key < o.key; }
    bool operator==(const Delivery& o) const { return key == o.key; }
};

// Keeps nine decimals: 0.1234567894 becomes 123456789. Values closer than 1e-9 can still land on
// neighbouring integers when they lie on either side of a rounding step.
long long rounded(double v) { return std::llround(v * 1e9); }

// Copies each delivered polygon into a key during the call, so nothing here refers to the trace
// buffers afterwards. It has no lock and is meant to be called from one thread; foreignCalls shows
// whether that held.
class RecordingReceiver : public NullDiamondRenderer {
public:
    void DrawFacetPaths(int32_t counter, const TraceBuffers& r, int32_t resolution, int32_t channel) override
    {
        // caller is the thread that built the receiver. The tests build it on the thread that runs
        // the pass, so a count above zero means that a worker called the receiver itself.
        if (std::this_thread::get_id() != caller)
            ++foreignCalls;
        counters.push_back(counter);
        Delivery d;
        d.key.push_back(channel);
        d.key.push_back(resolution);
        d.key.push_back(r.deliveredCount);
        for (int i = 0; i < r.deliveredCount; ++i)
            for (double v : {r.scratch[i].x, r.scratch[i].y, r.scratch[i].z})
                d.key.push_back(rounded(v));
        d.key.push_back(r.filled);
        for (int i = 0; i < r.filled; ++i) {
            d.key.push_back(r.exitFlags[i]);
            // A weight enters the key only when the passage has an exit; for the others the flag
            // alone is compared.
            if (r.exitFlags[i])
                d.key.push_back(rounded(r.exitWeights[i]));
        }
        d.key.push_back(r.segmentsFilled);
        segments += r.segmentsFilled;
        deliveries.push_back(d);
        // Throws after the polygon has been recorded, so the failing delivery still counts in
        // deliveries.
        if (throwAt >= 0 && int(deliveries.size()) == throwAt)
            throw std::runtime_error("receiver fault");
    }
    int32_t Command(int32_t code, int32_t, int32_t) override
    {
        commands.push_back(code);
        return 0;
    }

    // Sorts a copy and leaves deliveries in order of arrival, so one receiver serves both the
    // comparisons that ignore order and those that check it.
    std::vector<Delivery> Sorted() const
    {
        std::vector<Delivery> s = deliveries;
        std::sort(s.begin(), s.end());
        return s;
    }

    std::thread::id caller = std::this_thread::get_id();
    std::vector<Delivery> deliveries;
    std::vector<int32_t> counters;
    std::vector<int> commands;
    int foreignCalls = 0;
    int segments = 0;
    // Number, counted from 1, of the delivery that throws; a negative value turns throwing off.
    int throwAt = -1;
};

// On Linux /proc/self/task has one directory for each thread of the process. Names starting with a
// dot are the "." and ".." entries and are not counted. The result is 0 if the directory can't be
// opened.
int listedThreads()
{
    int n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d))
            n += e->d_name[0] != '.';
        closedir(d);
    }
    return n;
}

// The process's threads once the list holds still: a thread stays listed
// a moment after its join has returned.
int threadCount()
{
    int n = listedThreads();
    // Ends after three readings in a row that equal the one before, or after 1000 tries. Readings
    // 5, 4, 4, 4, 4 return 4: the change to 4 resets the run and the next three complete it.
    for (int same = 0, tries = 0; same < 3 && tries < 1000; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const int m = listedThreads();
        same = m == n ? same + 1 : 0;
        n = m;
    }
    return n;
}

class FacetPassFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        brilliant = test::BrilliantPolyhedron(error);
        // A fatal failure in SetUp makes the test body be skipped, so the tests can use the
        // brilliant without checking it again.
        ASSERT_TRUE(brilliant) << error;
        renderBody = std::make_unique<RenderBody>(kIdentity, brilliant.get(), &diamond);
        scene.SetRenderBody(renderBody.get());
        scene.SetCamera(&camera);
        scene.SetRenderMode(4);
        scene.SetFirstDepth(1);
        scene.SetLastDepth(3);
        scene.SetPrimaryReceiver(&receiver);
        ProjectStone(*brilliant, kIdentity, stone);
        planes = BuildFacetPlanes(stone);
        // Holds the addresses of stone and planes, so both must be filled in place and live as
        // long as passes run.
        setup = TraceSetup{&stone, &planes, DEVORU(0, 0, -1)};
    }
    void TearDown() override
    {
        // A hook that refuses threads would otherwise carry over into the next test. TearDown runs
        // before the members are destroyed, so the workers end while the scene, stone and planes
        // still exist.
        SetFacetPassProcessors(0);
        TracePool::threadCreationCheck = nullptr;
        ReleaseFacetPassThreads();
    }
    // A pass on n processors into a fresh receiver.
    RecordingReceiver& Run(int processors)
    {
        // Each receiver has its own heap object, so the reference returned by an earlier Run stays
        // valid when the vector grows. Tests rely on this when they compare several runs. The
        // scene is left pointing at the newest receiver.
        runs.push_back(std::make_unique<RecordingReceiver>());
        scene.SetPrimaryReceiver(runs.back().get());
        SetFacetPassProcessors(processors);
        RunFacetPass(scene, kIdentity, setup);
        return *runs.back();
    }

    // Members are destroyed in reverse order: the scene goes before renderBody, and renderBody
    // before the brilliant and the diamond whose addresses it was given.
    CIsotropicCrystal diamond;
    Camera camera{20, 0, 0};
    std::unique_ptr<POLYHEDRON> brilliant;
    std::unique_ptr<RenderBody> renderBody;
    ProjectedStone stone;
    FacetPlaneTable planes;
    TraceSetup setup;
    Scene1 scene;
    RecordingReceiver receiver;
    std::vector<std::unique_ptr<RecordingReceiver>> runs;
};

}  // namespace

TEST(FacetPassLevels, DeepestFirstWithExtraPassagesOnTheFirstOnly)
{
    using L = std::vector<std::pair<int, int>>;
    // Turns the levels into pairs, which can be compared and printed without operators on
    // FacetPassLevel.
    auto levels = [](int first, int last, int options) {
        L out;
        for (const FacetPassLevel& l : FacetPassLevels(first, last, options))
            out.emplace_back(l.level, l.extraDepth);
        return out;
    };
    // The deepest level takes the passages left up to the last depth: 8 - 1 - 2 = 5. The levels
    // below it get none.
    EXPECT_EQ(levels(2, 8, 0), (L{{2, 5}, {1, 0}, {0, 0}}));
    // Option 4, like option 2 on the next line, keeps the levels but drops the extra depth.
    EXPECT_EQ(levels(2, 8, 4), (L{{2, 0}, {1, 0}, {0, 0}}));
    EXPECT_EQ(levels(2, 8, 2), (L{{2, 0}, {1, 0}, {0, 0}}));
    // A first depth beyond the last is pulled down to last - 1, here from 5 to 2, which leaves 3 -
    // 1 - 2 = 0 extra.
    EXPECT_EQ(levels(5, 3, 0), (L{{2, 0}, {1, 0}, {0, 0}}));
    EXPECT_TRUE(levels(2, 0, 0).empty());
    // A first depth of 150 is held at 100. The subtraction would then give 300 - 1 - 100 = 199
    // extra passages, but the expected value stops at 99.
    EXPECT_EQ(levels(150, 300, 0).front(), std::make_pair(100, 99));
    EXPECT_EQ(levels(1, 500, 0).front(), std::make_pair(1, 99));  // last cut to 101
}

TEST_F(FacetPassFixture, EyeFromThePerspectivePairOrTheCamera)
{
    struct Case {
        double p0, p1, z, side;
    };
    // The last two cases have p0 = 1 and give z = -1 / p1, so 0.5 gives -2 and -0.5 gives 2. For
    // p1 of 0 and 0.001 the expected distance is 100000. In each case side carries the sign of z.
    for (const Case& c : {Case{2, 0, 100000, 1}, Case{10, 0.001, -100000, -1}, Case{1, 0.5, -2, -1},
                          Case{1, -0.5, 2, 1}}) {
        double pair[2] = {c.p0, c.p1};
        scene.SetPerspective(pair);
        double side = 0;
        const DEVORU E = FacetPassEye(scene, side);
        EXPECT_DOUBLE_EQ(E.z, c.z) << c.p0 << " " << c.p1;
        EXPECT_EQ(side, c.side);
    }
    // With no pair set the eye comes from the camera, whose first value in the fixture is 20.
    scene.SetPerspective(nullptr);
    double side = 0;
    EXPECT_EQ(FacetPassEye(scene, side).z, 20);
    EXPECT_EQ(side, 1);
}

TEST(KeepTracedPolygons, AreaLimitIsInclusive)
{
    // A right triangle of doubled area A = w * h, clockwise seen from +z.
    auto triangle = [](double w, double h) {
        auto* loop = new RList();
        loop->Append(new Rebro(DEVORU(0, 0, 0), DEVORU(0, h, 0)));
        loop->Append(new Rebro(DEVORU(0, h, 0), DEVORU(w, 0, 0)));
        loop->Append(new Rebro(DEVORU(w, 0, 0), DEVORU(0, 0, 0)));
        return loop;
    };
    RListList loops;
    // The first triangle lies exactly on the limit and must stay; the second, at 0.0000499, is
    // just below it and must go.
    loops.Append(triangle(0.00005, 1));
    loops.Append(triangle(0.0000499, 1));
    RList pool;
    VisibleOutlineList out;
    KeepTracedPolygons(loops, 7, pool, out);
    ASSERT_EQ(out.count, 1);
    EXPECT_EQ(out.First()->facet, 7);
    EXPECT_DOUBLE_EQ(out.First()->doubledArea, 0.00005);
    // These are the three edges of the dropped triangle, handed to the pool for reuse. The kept
    // triangle moved to out, which leaves loops empty.
    EXPECT_EQ(pool.count, 3);
    EXPECT_EQ(loops.count, 0);
}

TEST_F(FacetPassFixture, NothingIsDrawnWithoutAReceiverOrInTheLastStereoModes)
{
    struct Case {
        int stereo;
        bool primary, alternative;
        int options;
    };
    RecordingReceiver alt;
    // Stereo modes 6 to 8 draw nothing although both receivers are set. The fourth case has no
    // receiver at all. In the last, option 2 looks for the alternative receiver, so the primary
    // one alone gets nothing.
    for (const Case& c : {Case{6, true, true, 0}, Case{7, true, true, 0}, Case{8, true, true, 0},
                          Case{0, false, false, 0}, Case{0, true, false, 2}}) {
        // Lives for one iteration only, so the scene is given another pointer before each pass and
        // null after the loop.
        RecordingReceiver primary;
        camera.stereoMode = c.stereo;
        scene.SetPrimaryReceiver(c.primary ? &primary : nullptr);
        scene.SetAlternativeReceiver(c.alternative ? &alt : nullptr);
        scene.SetTraceOptions(c.options);
        SetFacetPassProcessors(1);
        RunFacetPass(scene, kIdentity, setup);
        EXPECT_TRUE(primary.deliveries.empty()) << c.stereo << " " << c.options;
    }
    // alt is shared by all the cases, so this one check covers the whole loop.
    EXPECT_TRUE(alt.deliveries.empty());
    // The counterpart to the empty cases: with the alternative receiver present, option 2 does
    // draw, so the emptiness above doesn't come from a setup that can't draw.
    camera.stereoMode = 0;
    scene.SetTraceOptions(2);
    scene.SetPrimaryReceiver(nullptr);
    scene.SetAlternativeReceiver(&alt);
    RunFacetPass(scene, kIdentity, setup);
    EXPECT_FALSE(alt.deliveries.empty());
}

TEST_F(FacetPassFixture, LastDepthBelowOneDrawsNothing)
{
    // The same boundary as the empty level list that FacetPassLevels gives for a last depth of 0.
    scene.SetLastDepth(0);
    EXPECT_TRUE(Run(1).deliveries.empty());
}

TEST_F(FacetPassFixture, WorkersDeliverTheSamePolygonsOnTheCallingThread)
{
    const RecordingReceiver& one = Run(1);
    // Read before the next pass. The later passes must end on the same number, so the count starts
    // afresh with each pass and does not add up.
    const int emitted = scene.polygonCounter;
    ASSERT_FALSE(one.deliveries.empty());
    EXPECT_GT(one.segments, 0);
    // The single-threaded path passes its running count.
    EXPECT_TRUE(std::is_sorted(one.counters.begin(), one.counters.end()));
    EXPECT_GT(one.counters.front(), 0);
    EXPECT_LE(one.counters.back(), emitted);
    for (int workers : {2, 8}) {
        const RecordingReceiver& many = Run(workers);
        EXPECT_EQ(many.foreignCalls, 0);
        EXPECT_EQ(many.Sorted(), one.Sorted()) << workers;
        // Polygons delivered through the pool carry the counter 0. Other tests use this to tell
        // the paths apart: a first counter above 0 means that the calling thread traced alone.
        EXPECT_TRUE(std::all_of(many.counters.begin(), many.counters.end(), [](int c) { return c == 0; }));
        EXPECT_EQ(scene.polygonCounter, emitted);
    }
}

// The calling thread delivers the chunks in depth pass and facet order:
// the receiver sees what the single-threaded pass gives it, in the same
// order. First depth 2 gives polygons in two of its passes.
TEST_F(FacetPassFixture, WorkersDeliverInTheSingleThreadedOrder)
{
    for (int firstDepth : {1, 2})
        for (int channelMode : {4, 0}) {
            scene.SetFirstDepth(firstDepth);
            scene.SetChannelMode(channelMode);
            const RecordingReceiver& one = Run(1);
            ASSERT_FALSE(one.deliveries.empty()) << channelMode;
            for (int workers : {2, 4, 8}) {
                const RecordingReceiver& many = Run(workers);
                // Compares the unsorted lists, so a chunk delivered out of turn fails even if the
                // set of polygons is right.
                EXPECT_TRUE(many.deliveries == one.deliveries) << firstDepth << " " << channelMode << " " << workers;
                EXPECT_EQ(many.foreignCalls, 0) << firstDepth << " " << channelMode << " " << workers;
            }
        }
}

// Packed polygons of different sizes come back whole and apart: corners,
// centre, channel, the filled passages (every other one without an exit)
// and segments.
TEST(PolygonRecords, UnpackGivesBackEachPackedPolygon)
{
    auto polygon = [](int corners, int filled, int segments, double seed) {
        auto b = std::make_unique<TraceBufferSet>();
        // The limits 10, 8 and 6 are the largest corner, passage and segment counts among the
        // cases, so full buffers are packed too.
        b->Allocate(10, 8, 6);
        b->deliveredCount = corners;
        b->centre = DEVORU(seed, -seed, 2 * seed);
        b->filled = filled;
        b->segmentsFilled = segments;
        for (int k = 0; k < corners; ++k)
            b->scratch[k] = DEVORU(seed + k, 1, 0);
        for (int i = 0; i < filled; ++i) {
            b->exitFlags[i] = uint8_t(i % 2);
            // The opposite of the exit flag, so that a mix-up of the two flag arrays would show.
            b->oddPassageFlags[i] = uint8_t(1 - i % 2);
            b->exitWeights[i] = seed / (i + 1);
            b->exitPoints[i] = DEVORU(i, seed, 3);
            for (int k = 0; k < corners; ++k) {
                b->nearCorners[i][k] = DEVORU(seed, i, k);
                b->exitDirections[i][k] = DEVORU(k, i, -seed);
            }
        }
        for (int s = 0; s < segments; ++s) {
            b->segmentFlags[s] = 1;
            b->segmentWeights[s] = seed * s;
            b->segmentExitPoints[s] = DEVORU(s, s, seed);
            b->segmentExitDirections[s] = DEVORU(-s, seed, 0);
        }
        return b;
    };
    const std::vector<std::tuple<int, int, int, int>> cases = {
        {3, 2, 0, 1}, {7, 8, 6, 2}, {4, 0, 3, 0}, {10, 1, 0, 5}};  // corners, passages, segments, channel
    std::vector<std::unique_ptr<TraceBufferSet>> packed;
    PolygonRecords records;
    for (const auto& [corners, filled, segments, channel] : cases) {
        // The seed is taken before the new element is added: 0.5, 1.5, 2.5 and 3.5. Each record
        // thus has its own values, and data read from a neighbour would not match.
        packed.push_back(polygon(corners, filled, segments, 0.5 + packed.size()));
        records.Add(*packed.back(), channel);
    }
    ASSERT_EQ(records.Size(), cases.size());
    TraceBufferSet out;
    out.Allocate(10, 8, 6);
    // Exact comparison on purpose: packing must give back the same doubles, not close ones.
    auto same = [](const DEVORU& a, const DEVORU& b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
    // The test comes before the decrement, so the body sees 3, 2, 1, 0 and never a wrapped
    // unsigned index.
    for (size_t n = cases.size(); n-- > 0;) {  // backwards: nothing rests on the previous unpack
        const TraceBufferSet& b = *packed[n];
        EXPECT_EQ(records.Unpack(n, out), std::get<3>(cases[n])) << n;
        EXPECT_EQ(out.channel, std::get<3>(cases[n])) << n;
        ASSERT_EQ(out.deliveredCount, b.deliveredCount) << n;
        ASSERT_EQ(out.filled, b.filled) << n;
        ASSERT_EQ(out.segmentsFilled, b.segmentsFilled) << n;
        EXPECT_TRUE(same(out.centre, b.centre)) << n;
        for (int k = 0; k < b.deliveredCount; ++k)
            EXPECT_TRUE(same(out.scratch[k], b.scratch[k])) << n << " " << k;
        for (int i = 0; i < b.filled; ++i) {
            EXPECT_EQ(out.exitFlags[i], b.exitFlags[i]) << n << " " << i;
            // For a passage without an exit only the flag has to survive packing; its weight,
            // point and corners may hold anything.
            if (!b.exitFlags[i])
                continue;
            EXPECT_EQ(out.oddPassageFlags[i], b.oddPassageFlags[i]) << n << " " << i;
            EXPECT_EQ(out.exitWeights[i], b.exitWeights[i]) << n << " " << i;
            EXPECT_TRUE(same(out.exitPoints[i], b.exitPoints[i])) << n << " " << i;
            for (int k = 0; k < b.deliveredCount; ++k) {
                EXPECT_TRUE(same(out.nearCorners[i][k], b.nearCorners[i][k])) << n << " " << i << " " << k;
                EXPECT_TRUE(same(out.exitDirections[i][k], b.exitDirections[i][k])) << n << " " << i << " " << k;
            }
        }
        for (int s = 0; s < b.segmentsFilled; ++s) {
            EXPECT_EQ(out.segmentFlags[s], b.segmentFlags[s]) << n << " " << s;
            EXPECT_EQ(out.segmentWeights[s], b.segmentWeights[s]) << n << " " << s;
            EXPECT_TRUE(same(out.segmentExitPoints[s], b.segmentExitPoints[s])) << n << " " << s;
            EXPECT_TRUE(same(out.segmentExitDirections[s], b.segmentExitDirections[s])) << n << " " << s;
        }
    }
    records.Clear();
    EXPECT_EQ(records.Size(), 0u);
}

TEST_F(FacetPassFixture, AllChannelsAndSingleChannelOption)
{
    scene.SetChannelMode(0);
    const RecordingReceiver& all = Run(1);
    const RecordingReceiver& allThreads = Run(3);
    EXPECT_EQ(allThreads.Sorted(), all.Sorted());
    EXPECT_GT(all.segments, 0);
    // Option 4: on the calling thread, one channel, no extra depth.
    scene.SetTraceOptions(4);
    // Eight processors are asked for, yet the first counter must be above 0, the sign that no pool
    // was used.
    const RecordingReceiver& single = Run(8);
    ASSERT_FALSE(single.deliveries.empty());
    EXPECT_EQ(single.segments, 0);
    EXPECT_GT(single.counters.front(), 0);
    EXPECT_NE(single.Sorted(), all.Sorted());
}

TEST_F(FacetPassFixture, ThreadCreationFailureFallsBackToTheCallingThread)
{
    const std::vector<Delivery> expected = Run(1).Sorted();
    // A pool that starts and ends first, so that threads the runtime keeps
    // for itself (a sanitizer's) are counted in before.
    Run(4);
    // Without this the workers kept from Run(4) would serve the next pass, and the creation hook
    // would never be asked.
    ReleaseFacetPassThreads();
    const int before = threadCount();
    for (int failAt : {0, 1, 2}) {  // the first, a middle and the last of 3 workers
        // Refuses the worker with index failAt. With 2, two workers have already been started and
        // must be ended again, which the thread count below checks.
        TracePool::threadCreationCheck = [failAt](int i) { return i != failAt; };
        const RecordingReceiver& r = Run(4);
        EXPECT_EQ(r.Sorted(), expected) << failAt;
        EXPECT_GT(r.counters.front(), 0) << failAt;
        EXPECT_EQ(threadCount(), before) << failAt;
    }
}

// A pass leaves its workers asleep for the next pass of the same count,
// which starts no thread (creation fails here) and delivers the same
// polygons through the pool (counters 0); released, they end. The calling
// thread is one of the processors, so 4 make 3 workers.
TEST_F(FacetPassFixture, WorkersAreKeptBetweenPasses)
{
    const std::vector<Delivery> expected = Run(1).Sorted();
    ReleaseFacetPassThreads();
    // A first thread, so a helper thread the runtime starts with it (the
    // thread sanitizer's) is counted in before.
    std::thread([] {}).join();
    const int before = threadCount();
    Run(4);
    EXPECT_EQ(threadCount(), before + 3);
    TracePool::threadCreationCheck = [](int) { return false; };
    for (int pass = 0; pass < 3; ++pass) {
        const RecordingReceiver& r = Run(4);
        EXPECT_EQ(r.Sorted(), expected) << pass;
        EXPECT_TRUE(std::all_of(r.counters.begin(), r.counters.end(), [](int c) { return c == 0; })) << pass;
        EXPECT_EQ(threadCount(), before + 3) << pass;
    }
    // Another count needs its own workers: none can be made, so the
    // calling thread traces alone.
    const RecordingReceiver& three = Run(3);
    EXPECT_EQ(three.Sorted(), expected);
    EXPECT_GT(three.counters.front(), 0);
    ReleaseFacetPassThreads();
    EXPECT_EQ(threadCount(), before);
    // The release ended the three workers kept for this count. New ones are still refused, so even
    // a count that worked before falls back to the calling thread.
    const RecordingReceiver& alone = Run(4);
    EXPECT_EQ(alone.Sorted(), expected);
    EXPECT_GT(alone.counters.front(), 0);
}

TEST_F(FacetPassFixture, ReceiverExceptionLosesOnlyThatPolygon)
{
    const size_t all = Run(1).deliveries.size();
    auto throwing = std::make_unique<RecordingReceiver>();
    // The third delivery is recorded and then throws. The exception must not leave RunFacetPass,
    // and the later polygons must still arrive, so the total equals that of the undisturbed run.
    throwing->throwAt = 3;
    scene.SetPrimaryReceiver(throwing.get());
    SetFacetPassProcessors(4);
    RunFacetPass(scene, kIdentity, setup);
    EXPECT_EQ(throwing->deliveries.size(), all);
}

TEST_F(FacetPassFixture, PolygonsOverTheBufferCapacityAreSkipped)
{
    FacetPass pass;
    pass.depth = 1;
    pass.indices = {2.4};
    pass.absorptions = {0};
    pass.receiver = &receiver;
    TraceTask task;
    task.scene = &scene;
    // The work buffer belongs to the scene; the task only points at it.
    task.work = &scene.CallerWorkBuffer();
    VisibleOutlineList polygons;
    auto* big = new VisibleOutline();
    // A regular polygon of 101 edges, radius 0.3, at z = 0.6. Edge i ends at the angle where edge
    // i + 1 starts, so the outline is closed and only its number of corners rules it out.
    for (int i = 0; i < 101; ++i) {
        const double a = 2 * M_PI * i / 101, b = 2 * M_PI * (i + 1) / 101;
        big->Append(new Rebro(DEVORU(0.3 * std::cos(a), 0.3 * std::sin(a), 0.6),
                              DEVORU(0.3 * std::cos(b), 0.3 * std::sin(b), 0.6)));
    }
    polygons.Append(big);
    scene.polygonCounter = 0;
    EmitFacetPolygons(scene, setup, pass, task, polygons);
    EXPECT_EQ(scene.polygonCounter, 0);
    EXPECT_TRUE(receiver.deliveries.empty());
}

TEST_F(FacetPassFixture, UnabsorbedSpectrumIsTheWhiteOfTheMatchingTable)
{
    const int n = int(scene.GetWavelengthCount());
    ASSERT_GT(n, 0);
    // Zero absorption gives exp(0) = 1 at each wavelength, so the full matching table is summed
    // whatever the path length.
    const std::vector<double> zero(n, 0.0);
    double out[3];
    AbsorbedSpectrumColour(scene, zero.data(), n, 3.0, out);
    const double* T = scene.GetMatchingTable();
    const double* W = scene.GetWhiteSums();
    double xyz[3] = {0, 0, 0};
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c)
            xyz[c] += T[3 * i + c];
    const double* M = XYZ_TO_CIE_RGB();
    for (int r = 0; r < 3; ++r)
        EXPECT_NEAR(out[r], M[3 * r] * xyz[0] / W[0] + M[3 * r + 1] * xyz[1] / W[1] + M[3 * r + 2] * xyz[2] / W[2],
                    1e-12);
    std::vector<double> dark(n, 1.0);
    double dim[3];
    AbsorbedSpectrumColour(scene, dark.data(), n, 3.0, dim);
    // Absorption 1 over a length of 3 dims each wavelength by the same exp(-3), about 0.0498, so
    // the whole colour scales by it. One component is enough to show this.
    EXPECT_NEAR(dim[1], out[1] * std::exp(-3.0), 1e-12);
}

TEST_F(FacetPassFixture, PoolEndsACommandWithNoVisibleFacetAndReportsItsState)
{
    FacetPass pass;
    // With no facet marked visible the workers have nothing to trace, and the command must still
    // come to an end.
    pass.facetVisible.assign(stone.facetCount, 0);
    pass.receiver = &receiver;
    TracePool pool(3, scene, setup, pass);
    // Both calls answer 1 before Start. Later a second Start and a second Stop answer 1 as well,
    // so a call in the wrong state is reported and does not hang.
    EXPECT_EQ(pool.TraceVisibleFacets(), 1);
    EXPECT_EQ(pool.Stop(), 1);
    ASSERT_EQ(pool.Start(), 0);
    EXPECT_EQ(pool.Start(), 1);
    EXPECT_EQ(pool.TraceVisibleFacets(), 0);
    // Repeated on the same start, to show that the workers wait for another command after an empty
    // one.
    EXPECT_EQ(pool.TraceVisibleFacets(), 0);
    EXPECT_EQ(pool.Stop(), 0);
    EXPECT_EQ(pool.Stop(), 1);
    EXPECT_TRUE(receiver.deliveries.empty());
}

TEST_F(FacetPassFixture, OptionEightSkipsTheFacets)
{
    scene.SetTraceOptions(8);
    // One processor and four, so that both the single-threaded and the pooled path are covered.
    for (int processors : {1, 4})
        EXPECT_TRUE(Run(processors).deliveries.empty()) << processors;
}

namespace {

// Answers false to each shift by index and leaves the result parameter unwritten, so callers must
// not read it.
class OpaqueCrystal : public CIsotropicCrystal {
public:
    bool ShiftByIndex(std::span<const DEVORU>, const DEVORU&, DEVORU&, int, bool) const override { return false; }
};

}  // namespace

TEST_F(FacetPassFixture, EnteringAFacetOfACrystalThatRefractsNothingGivesNothing)
{
    RList pool;
    RListList clear, opaque;
    // The same call with the diamond, as a control: this facet and eye do give pieces when the
    // crystal refracts.
    EnterFacetIsotropic(DEVORU(0, 0, 20), clear, 0, stone, 1, diamond, planes, nullptr, pool, 0, false, 1, 0.01);
    EXPECT_GT(clear.count, 0);
    OpaqueCrystal dark;
    // Read after the first call, which may itself change the number of pooled edges.
    const int pooled = pool.count;
    EnterFacetIsotropic(DEVORU(0, 0, 20), opaque, 0, stone, 1, dark, planes, nullptr, pool, 0, false, 1, 0.01);
    EXPECT_EQ(opaque.count, 0);
    EXPECT_EQ(pool.count, pooled);  // the facet's loop went back to the pool
}

}  // namespace facet_pass_test
