/*
 * Draws a stone for the HDR receiver, one depth level after another from the deepest up: the
 * facets turned to the eye are traced into polygons, and the exits of each polygon go to the
 * receiver in a work buffer. RunFacetPass prepares the pass, has the inclusion reflections built,
 * and then gives the levels to a TracePool or, without one, walks them on the calling thread. Pool
 * threads take chunks of facets and pack their polygons into records, which the calling thread
 * alone delivers, in chunk order. The pool's mutex guards the chunk states and the command
 * generation. Reflections must be built before the levels start, because each level works on its
 * own copy of the pass.
 */
#include "gemrender/trace/FacetPass.h"

#include "gemrender/Crystal.h"
#include "gemrender/GraphicInterface.h"
#include "gemrender/RenderBody.h"
#include "gemrender/colour/Colour.h"
#include "gemrender/scene/Scene1.h"
#include "gemrender/trace/ExitTrace.h"
#include "gemrender/trace/ProjectedStone.h"
#include "radiel/IDiamondHDRRenderer.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <new>
#include <string>
#include <system_error>

namespace gemrender {

namespace {

// Compared with the doubled area, so a loop enclosing less than 0.000025 is dropped.
constexpr double kMinPolygonArea = 0.00005;
// Zero or less leaves the thread count to the hardware. RunFacetPass reads it once, so a change
// takes effect with the next pass.
std::atomic<int> processorOverride{0};

// The receiver is outside code: an exception is logged with the call's
// name and the call's work is left out.
template <class F>
void guarded(const char* what, F&& call)
{
    try {
        call();
    } catch (const std::exception& e) {
        Notify(std::string(what) + " failed: " + e.what());
    } catch (...) {
        Notify(std::string(what) + " failed");
    }
}

// The buffer is refilled for the next polygon after this returns, so its contents hold only for
// the length of the call. Without a receiver the polygon is dropped.
void deliver(IDiamondHDRRenderer* receiver, int32_t counter, const TraceBufferSet& work, int resolution,
             int channel)
{
    if (receiver)
        guarded("DrawFacetPaths", [&] { receiver->DrawFacetPaths(counter, work, resolution, channel); });
}

void signal(IDiamondHDRRenderer* receiver, int code)
{
    if (receiver)
        guarded("Command", [&] { receiver->Command(code, 0, 0); });
}

// The facet's traces for every channel, or the one of the single-channel
// mode.
void traceFacetChannels(Scene1& scene, const TraceSetup& setup, FacetPass& pass, TraceTask& task)
{
    // The wavelength shapes the outlines in TraceFacet, while the channel selects the refractive
    // index and absorption in EmitFacetPolygon; both must be set before the two calls.
    auto once = [&](int channel, int wavelength) {
        task.channel = channel;
        task.wavelength = wavelength;
        VisibleOutlineList polygons;
        TraceFacet(setup, scene, pass, task, polygons);
        EmitFacetPolygons(scene, setup, pass, task, polygons);
    };
    // Here each channel gets outlines of its own, and every polygon is traced for that channel
    // alone.
    if (!pass.singleChannel) {
        for (int c = 0; c < pass.channelCount; ++c)
            once(c, pass.wavelengths[c]);
    } else if (pass.resolution == 1 && pass.channelCount == 3 && pass.noDispersion != 1) {
        // The outlines are traced once, at the middle channel's wavelength, and EmitFacetPolygon
        // then follows each polygon for all three channels.
        once(1, pass.wavelengths[1]);
    } else {
        // Slot channelCount is the additional entry RunFacetPass fills for wavelength 0, so
        // indices[channelCount] exists although no channel has that number.
        once(pass.channelCount, 0);
    }
}

}  // namespace

void SetFacetPassProcessors(int n) { processorOverride = n; }

// Lists the levels from the deepest to 0. With depths 3 and 8 the result is {3,4}, {2,0}, {1,0},
// {0,0}; with 10 and 4 the top level is cut to 3 and has no extra passages. A last depth below 1
// gives an empty list.
std::vector<FacetPassLevel> FacetPassLevels(int firstDepth, int lastDepth, int traceOptions)
{
    std::vector<FacetPassLevel> levels;
    const int first = std::min(firstDepth, 100);
    int last = lastDepth;
    if (last - first > 100)
        last = first + 100;
    if (last < 1)
        return levels;
    const int top = std::min(first, last - 1);
    for (int L = top; L >= 0; --L) {
        const int extra = last - L - 1;
        // Only the top level carries the passages beyond it, and either of the option bits 2 and 4
        // turns them off.
        levels.push_back({L, L == top && extra > 0 && !(traceOptions & 6) ? extra : 0});
    }
    return levels;
}

// With a perspective set, side has the sign of the eye's z, and TraceFacet multiplies by it so
// that one visibility test serves an eye on either side.
DEVORU FacetPassEye(Scene1& scene, double& side)
{
    side = 1;
    if (const double* p = scene.GetPerspective()) {
        side = p[1] > 0 ? -1 : 1;
        // The comparison comes before the division, so p[1] = 0 never divides, and the distance is
        // held to 100000. For p = {10, -2} the eye lies at z = 50; for {10, 0} it lies at 100000.
        return DEVORU(0, 0, std::fabs(p[1]) * 100000 > p[0] * p[0] ? -p[0] * p[0] / p[1] : side * 100000);
    }
    return DEVORU(0, 0, scene.GetCamera() ? scene.GetCamera()->eyeDistance : 0);
}

// Empties loops: the edges of each loop end up either in a new polygon in out or in pool, and the
// loop object itself is deleted.
void KeepTracedPolygons(RListList& loops, int facet, RList& pool, VisibleOutlineList& out)
{
    while (loops.first) {
        RList* loop = static_cast<RList*>(loops.first);
        loops.UnlinkKeep(loop);
        double A = 0;
        // The sum is signed. The unit square run through (0,0), (0,1), (1,1), (1,0) gives 2, while
        // the opposite direction gives -2 and fails the area test, however large the loop is.
        for (const Rebro* e = loop->First(); e; e = RList::Next(e))
            A += e->end.x * e->start.y - e->end.y * e->start.x;
        if (A >= kMinPolygonArea) {
            auto* polygon = new VisibleOutline();
            polygon->facet = facet;
            polygon->doubledArea = A;
            TarlList::MoveAllTo(*loop, *polygon);
            out.InsertAfterCursor(polygon);
        }
        // Moves nothing when the polygon has taken the edges; a rejected loop gives them up here,
        // before it is deleted.
        TarlList::MoveAllTo(*loop, pool);
        delete loop;
    }
}

// ---- facet tracer -------------------------------------------------------

void TraceFacet(const TraceSetup& setup, Scene1& scene, const FacetPass& pass, TraceTask& task,
                VisibleOutlineList& out)
{
    const ProjectedStone& stone = *setup.stone;
    const CCrystal* crystal = scene.GetRenderBody() ? scene.GetRenderBody()->Crystal() : nullptr;
    if (!crystal || task.facet < 0 || task.facet >= stone.facetCount)
        return;
    double s = 1;
    const DEVORU E = FacetPassEye(scene, s);
    const double z = E.z;
    const ProjectedFacet& f = stone.facets[task.facet];
    // Written as a negated >= so that a NaN also ends the trace. Facets seen from behind or nearly
    // edge-on yield no polygons.
    if (!(s * (f.normal.z * z + f.offset) >= 0.01))
        return;
    RList pool;
    RListList result;
    const bool noDispersion = pass.noDispersion == 1;
    // In passes run by level, depth is level + 1, so both tracers are given the level itself as
    // their depth. Only the anisotropic one needs the view axis turned into the crystal's
    // placement.
    if (crystal->GetKind() != 0) {
        const DEVORU v = scene.GetRenderBody()->placement.spin(DEVORU(0, 0, 1));
        EnterFacetAnisotropic(stone, task.facet, E, pass.depth - 1, *crystal, v, *setup.planes, pool, result,
                              task.wavelength, noDispersion, s, scene.GetMinSplitArea());
    } else {
        EnterFacetIsotropic(E, result, task.facet, stone, pass.depth - 1, *crystal, *setup.planes,
                            scene.GetLightSizeModel(), pool, task.wavelength, noDispersion, s,
                            scene.GetMinSplitArea());
    }
    KeepTracedPolygons(result, task.facet, pool, out);
}

void EmitFacetPolygons(Scene1& scene, const TraceSetup& setup, const FacetPass& pass, TraceTask& task,
                       VisibleOutlineList& polygons)
{
    for (const VisibleOutline* p = polygons.First(); p; p = VisibleOutlineList::Next(p)) {
        // An empty polygon has no mean corner and would divide by zero below.
        if (p->count == 0)
            continue;
        DEVORU sum(0, 0, 0);
        for (const Rebro* e = p->First(); e; e = RList::Next(e))
            sum = sum + e->start;
        task.centre = (1.0 / double(p->count)) * sum;
        // EmitFacetPolygon copies the corners into scratch without a check of its own, so a
        // polygon with more corners than the buffer holds has to be stopped here.
        if (int(p->count) <= task.work->capacity)
            EmitFacetPolygon(pass, scene, setup, task, *p);
    }
}

void EmitFacetPolygon(const FacetPass& pass, Scene1& scene, const TraceSetup& setup, TraceTask& task,
                      const VisibleOutline& polygon)
{
    TraceBufferSet* work = task.work;
    // Count, centre and corners must be in the buffer before the exits are traced, since the
    // traces take the corners from it.
    work->deliveredCount = int32_t(polygon.count);
    work->centre = task.centre;
    int k = 0;
    for (const Rebro* e = polygon.First(); e; e = RList::Next(e))
        work->scratch[k++] = e->start;
    DEVORU e = task.centre + pass.eyeOffset;
    const double r = std::sqrt(e | e);
    e = (1 / r) * e;
    // Pool threads count in their task and traceChunk adds the sum once per chunk, which keeps
    // them off the shared counter. A polygon is counted even if no exit is found for it.
    if (task.pool)
        ++task.emitted;
    else
        scene.polygonCounter.fetch_add(1, std::memory_order_relaxed);

    ExitTraceInput in;
    in.ray = e;
    in.facet = polygon.facet;
    in.centre = task.centre;
    in.eyeOffset = pass.eyeOffset;
    in.level = pass.level;
    in.cornerMode = pass.receiverKind;
    in.options = scene.GetTraceOptions();
    in.eyeDistance = r;
    in.area = polygon.doubledArea;
    // A pool's thread packs the buffer for the calling thread to deliver;
    // the single-threaded pass delivers it itself.
    auto handOver = [&](int channel) {
        if (task.pool) {
            task.pool->HandOver(task, channel);
        } else {
            deliver(pass.receiver, scene.polygonCounter.load(), *work, pass.resolution, channel);
        }
    };
    if (pass.singleChannel) {
        std::vector<int> path;
        // The path is found once, with the index of the slot that shaped the outline; every
        // channel then follows the same facets with its own index.
        const int kk = TraceCentrePath(pass.eyeOffset, polygon.facet, *setup.planes, pass.depth + pass.extraDepth,
                                       path, task.centre, pass.indices[task.channel]);
        // Exits before passage level are not recorded, so a path this short would give an empty
        // record for every channel.
        if (kk <= pass.level)
            return;
        int n = pass.depth, x = pass.extraDepth;
        // Cuts the passages to the path's length, taking from the extra ones first: with depth 4,
        // 3 extra passages and a path of 5 facets, n stays 4 and x becomes 1.
        if (kk < n)
            n = kk, x = 0;
        else if (kk < n + x)
            x = kk - n;
        in.passages = n;
        in.extraPassages = x;
        for (int u = 0; u < pass.channelCount; ++u) {
            in.index = pass.indices[u];
            in.absorption = pass.absorptions[u];
            // All channels share one buffer, so each must be handed over before the next is traced
            // into it.
            if (TraceChannelAlongPath(in, *setup.planes, path, *work) == 1)
                handOver(u);
        }
        return;
    }
    in.passages = pass.depth;
    in.extraPassages = pass.extraDepth;
    in.index = pass.indices[task.channel];
    in.absorption = pass.absorptions[task.channel];
    if (TracePolygonExits(in, *setup.planes, *work) == 1)
        handOver(task.channel);
}

// Does nothing at all, reflections included, when the scene has no work buffer for the caller. The
// task has no pool, so EmitFacetPolygon delivers each polygon at once.
void TraceFacetsSingleThreaded(Scene1& scene, const TraceSetup& setup, FacetPass& pass)
{
    if (!scene.HasCallerWorkBuffer())
        return;
    TraceTask task;
    task.command = 2;
    task.scene = &scene;
    task.stone = &setup;
    task.pass = &pass;
    task.work = &scene.CallerWorkBuffer();
    task.threadId = -1;
    // Option 8 skips the facets but not the reflections drawn below.
    if (!(scene.GetTraceOptions() & 8))
        for (int f = 0; f < int(pass.facetVisible.size()); ++f)
            if (pass.facetVisible[f]) {
                task.facet = f;
                traceFacetChannels(scene, setup, pass, task);
            }
    DrawPassReflections(scene, setup, pass);
}

// Runs after the level's polygons have been delivered. Commands 7 and 8 bracket the drawing and go
// to the primary receiver even when the pass itself draws to the alternative one. A failing facet
// is logged by guarded, so command 8 still follows.
void DrawPassReflections(Scene1& scene, const TraceSetup& setup, const FacetPass& pass)
{
    FacetReflections* reflections = scene.GetFacetReflections();
    if (!reflections || !pass.hasReflections || pass.level > pass.reflectionDepth)
        return;
    auto* primary = static_cast<IDiamondHDRRenderer*>(scene.GetPrimaryReceiver());
    signal(primary, 7);
    for (int f = 0; f < int(pass.reflections.size()); ++f) {
        if (!pass.reflections[f])
            continue;
        guarded("inclusion reflections", [&] { reflections->Draw(scene, setup, pass, f); });
    }
    signal(primary, 8);
}

void BuildPassReflections(Scene1& scene, const TraceSetup& setup, FacetPass& pass, int facet)
{
    FacetReflections* reflections = scene.GetFacetReflections();
    if (!reflections || facet < 0 || facet >= int(pass.reflections.size()))
        return;
    CInclReflCollectionList* collection = nullptr;
    try {
        collection = reflections->Build(setup, pass, facet);
    } catch (const std::bad_alloc&) {
        // The facet is left without reflections.
    }
    if (!collection)
        return;
    // Each facet belongs to a single chunk, so no two threads write the same slot. RunFacetPass
    // frees the collections when the pass ends.
    pass.reflections[facet] = collection;
    pass.hasReflections = 1;
}

// Weights the matching table by what is left of each wavelength after length L, and converts the
// XYZ sums to RGB. Without a table the colour is black; without white sums it is left unscaled.
void AbsorbedSpectrumColour(Scene1& scene, const double* absorption, int count, double L, double out[3])
{
    const double* table = scene.GetMatchingTable();
    const double* white = scene.GetWhiteSums();
    double xyz[3] = {0, 0, 0};
    for (int i = 0; i < count && table; ++i) {
        // The loss is exponential: an absorption of 0.5 over a length of 2 leaves exp(-1), about
        // 0.37. The sign of L does not matter.
        const double w = absorption[i] != 0 ? std::exp(-std::fabs(L) * absorption[i]) : 1;
        for (int c = 0; c < 3; ++c)
            xyz[c] += w * table[3 * i + c];
    }
    for (int c = 0; c < 3; ++c)
        xyz[c] = white && white[c] != 0 ? xyz[c] / white[c] : xyz[c];
    const double* M = XYZ_TO_CIE_RGB();
    for (int r = 0; r < 3; ++r)
        out[r] = M[3 * r] * xyz[0] + M[3 * r + 1] * xyz[1] + M[3 * r + 2] * xyz[2];
}

// ---- polygon records ---------------------------------------------------------

void PolygonRecords::Clear()
{
    // Clearing a vector keeps its capacity, so a record reused by a later command seldom
    // allocates.
    heads_.clear();
    points_.clear();
    bytes_.clear();
    weights_.clear();
}

// Packs the used part of a work buffer behind the polygons already held. Add and Unpack must walk
// the three arrays in exactly the same order, because nothing but the head describes the layout.
void PolygonRecords::Add(const TraceBuffers& b, int channel)
{
    Head h;
    h.channel = channel;
    // The counts are clamped to the arrays they index, so the copying below stays inside them.
    h.count = std::clamp<int32_t>(b.deliveredCount, 0, int32_t(b.scratch.size()));
    h.filled = std::clamp<int32_t>(b.filled, 0, int32_t(std::min(b.exitFlags.size(), b.nearCorners.size())));
    h.segments = std::clamp<int32_t>(b.segmentsFilled, 0, int32_t(b.segmentFlags.size()));
    h.centre = b.centre;
    // Offsets instead of pointers, as the arrays may move when they grow.
    h.points = points_.size();
    h.bytes = bytes_.size();
    h.weights = weights_.size();
    // A passage without an exit holds nothing but its flag.
    size_t exits = 0;
    for (int i = 0; i < h.filled; ++i)
        exits += b.exitFlags[i] != 0;
    const size_t count = size_t(h.count), segments = size_t(h.segments), polygons = heads_.size();
    try {
        heads_.push_back(h);
        // The size must match the copying below exactly. Four corners, three passages with one
        // exit, and two segments need 4 + 1 * 9 + 4 = 17 points, 3 + 1 + 2 = 6 bytes and 1 + 2 = 3
        // weights.
        points_.resize(h.points + count + exits * (1 + 2 * count) + 2 * segments);
        bytes_.resize(h.bytes + size_t(h.filled) + exits + segments);
        weights_.resize(h.weights + exits + segments);
    } catch (...) {
        // The polygon is left out whole.
        heads_.resize(polygons);
        points_.resize(h.points);
        bytes_.resize(h.bytes);
        weights_.resize(h.weights);
        throw;
    }
    DEVORU* p = std::copy_n(b.scratch.begin(), count, points_.data() + h.points);
    uint8_t* f = bytes_.data() + h.bytes;
    double* w = weights_.data() + h.weights;
    for (int i = 0; i < h.filled; ++i) {
        *f++ = b.exitFlags[i];
        if (!b.exitFlags[i])
            continue;
        *f++ = b.oddPassageFlags[i];
        *w++ = b.exitWeights[i];
        *p++ = b.exitPoints[i];
        p = std::copy_n(b.nearCorners[i].begin(), count, p);
        p = std::copy_n(b.exitDirections[i].begin(), count, p);
    }
    for (size_t k = 0; k < segments; ++k) {
        *f++ = b.segmentFlags[k];
        *w++ = b.segmentWeights[k];
        *p++ = b.segmentExitPoints[k];
        *p++ = b.segmentExitDirections[k];
    }
}

// Reverses Add into an allocated buffer, which must be at least as large as the one that was
// packed, since nothing is resized or checked here.
int PolygonRecords::Unpack(size_t i, TraceBuffers& into) const
{
    const Head& h = heads_[i];
    const DEVORU* p = points_.data() + h.points;
    const uint8_t* f = bytes_.data() + h.bytes;
    const double* w = weights_.data() + h.weights;
    into.deliveredCount = h.count;
    into.centre = h.centre;
    into.filled = h.filled;
    into.segmentsFilled = h.segments;
    into.channel = h.channel;
    std::copy_n(p, h.count, into.scratch.begin());
    p += h.count;
    for (int k = 0; k < h.filled; ++k) {
        into.exitFlags[k] = *f++;
        // The other fields of this passage keep what an earlier polygon left there, so a reader
        // has to look at the exit flag first.
        if (!into.exitFlags[k])
            continue;
        into.oddPassageFlags[k] = *f++;
        into.exitWeights[k] = *w++;
        into.exitPoints[k] = *p++;
        std::copy_n(p, h.count, into.nearCorners[k].begin());
        p += h.count;
        std::copy_n(p, h.count, into.exitDirections[k].begin());
        p += h.count;
    }
    for (int s = 0; s < h.segments; ++s) {
        into.segmentFlags[s] = *f++;
        into.segmentWeights[s] = *w++;
        into.segmentExitPoints[s] = *p++;
        into.segmentExitDirections[s] = *p++;
    }
    return h.channel;
}

// ---- worker pool ----------------------------------------------------------

namespace {

// Chunks per thread and depth pass: small enough to even out the facets'
// costs, large enough to keep the shared counter cold.
constexpr int kChunksPerThread = 8;
// A chunk's states.
constexpr uint8_t kChunkWaiting = 0, kChunkTaken = 1, kChunkFinished = 2;

}  // namespace

// When set, it is asked before each thread is made; false counts as a failure to create the
// thread.
std::function<bool(int)> TracePool::threadCreationCheck;

TracePool::TracePool(int count, Scene1& scene, const TraceSetup& stone, FacetPass& pass)
    : count_(count), scene_(&scene), stone_(&stone), pass_(&pass)
{
}

// Call only between commands. The workers then sleep and read the new pointers after taking the
// mutex for their next command.
void TracePool::Bind(Scene1& scene, const TraceSetup& stone, FacetPass& pass)
{
    std::lock_guard<std::mutex> lock(mutex_);
    scene_ = &scene;
    stone_ = &stone;
    pass_ = &pass;
    for (TraceTask& t : tasks_) {
        t.scene = scene_;
        t.stone = stone_;
        t.pass = pass_;
    }
}

TracePool::~TracePool() { Stop(); }

bool TracePool::makeThread(int i)
{
    if (threadCreationCheck && !threadCreationCheck(i))
        return false;
    try {
        threads_[i] = std::thread(&TracePool::workerMain, this, i);
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

// Command 0 under a new generation makes each worker return after the chunk it is on. Only the
// first made threads are joined, so a start that failed halfway can use this too.
void TracePool::quitAndJoin(int made)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        command_ = 0;
        ++generation_;
    }
    commandSet_.notify_all();
    for (int i = 0; i < made; ++i)
        if (threads_[i].joinable())
            threads_[i].join();
}

// Returns 0 when started, 1 when already running, 2 when memory runs out and 4 when a thread
// cannot be made.
int TracePool::Start()
{
    if (running_)
        return 1;
    const int n = count_;
    try {
        // One task and one buffer more than there are threads: the last of each belongs to the
        // calling thread. The workers hold references into tasks_, so it must not be resized while
        // they run.
        tasks_.assign(n + 1, TraceTask());
        buffers_.clear();
        for (int i = 0; i <= n; ++i) {
            buffers_.push_back(std::make_unique<TraceBufferSet>());
            buffers_.back()->Allocate(100, 101, 100);
        }
        threads_.clear();
        threads_.resize(n);
    } catch (const std::bad_alloc&) {
        return 2;
    }
    command_ = 0;
    // Each worker starts with seen = 0, so one that first gets to wait after a command was set
    // still notices it.
    generation_ = 0;
    for (int i = 0; i <= n; ++i) {
        TraceTask& t = tasks_[i];
        t.scene = scene_;
        t.stone = stone_;
        t.pass = pass_;
        t.work = buffers_[i].get();
        t.pool = this;
        t.threadId = i;
    }
    for (int i = 0; i < n; ++i)
        if (!makeThread(i)) {
            quitAndJoin(i);
            return 4;
        }
    running_ = true;
    return 0;
}

int TracePool::Stop()
{
    if (!running_)
        return 1;
    quitAndJoin(count_);
    running_ = false;
    return 0;
}

// Hands out a waiting chunk, or returns false when none is left or the command is no longer the
// one the thread was woken for. With front set, the chunk due for delivery is preferred.
bool TracePool::takeChunk(unsigned generation, int& chunk, bool front)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (generation != generation_)
        return false;
    if (front && delivered_ < int(state_.size()) && state_[delivered_] == kChunkWaiting) {
        chunk = delivered_;
    } else {
        // Chunks the caller took out of turn are still listed in order_ and have to be passed
        // over.
        while (nextChunk_ < int(order_.size()) && state_[order_[nextChunk_]] != kChunkWaiting)
            ++nextChunk_;
        if (nextChunk_ >= int(order_.size()))
            return false;
        chunk = order_[nextChunk_++];
    }
    state_[chunk] = kChunkTaken;
    return true;
}

void TracePool::chunkDone(int chunk)
{
    bool wake;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        state_[chunk] = kChunkFinished;
        // Only the chunk the caller is waiting for wakes it. Clearing the flag under the lock
        // limits this to one notification per wait.
        wake = callerWaits_ && chunk == delivered_;
        if (wake)
            callerWaits_ = false;
    }
    if (wake)
        chunkFinished_.notify_one();
}

void TracePool::traceChunk(TraceTask& task, int chunk, bool direct)
{
    const Chunk& c = chunks_[chunk];
    // Null records make HandOver deliver straight to the receiver, which only the calling thread
    // may ask for.
    task.records = direct ? nullptr : records_[chunk].get();
    task.pass = levels_[c.level];
    task.emitted = 0;
    for (int k = c.from; k < c.to; ++k) {
        task.facet = facets_[k];
        try {
            if (task.command == 2)
                traceFacetChannels(*task.scene, *task.stone, *task.pass, task);
            else
                BuildPassReflections(*task.scene, *task.stone, *task.pass, task.facet);
        } catch (const std::bad_alloc&) {
            // The rest of the facet is left out.
        }
    }
    // Must precede chunkDone: once the last chunk is finished the caller can return, and the scene
    // may no longer be touched.
    task.scene->polygonCounter.fetch_add(task.emitted, std::memory_order_relaxed);
    task.records = nullptr;
    chunkDone(chunk);
}

void TracePool::runChunks(TraceTask& task, unsigned generation)
{
    int chunk;
    while (takeChunk(generation, chunk, false))
        traceChunk(task, chunk, false);
}

// Sleeps until the generation changes, then works through chunks until none is left. Comparing
// generations instead of a flag keeps a wake-up without a new command from running the old one
// again.
void TracePool::workerMain(int i)
{
    TraceTask& task = tasks_[i];
    unsigned seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            commandSet_.wait(lock, [&] { return generation_ != seen; });
            seen = generation_;
            task.command = command_;
        }
        if (task.command == 0)
            return;
        // A worker that wakes after its command has ended finds no chunk.
        runChunks(task, seen);
    }
}

void TracePool::HandOver(TraceTask& task, int channel)
{
    if (!task.records) {
        deliver(task.pass->receiver, 0, *task.work, task.pass->resolution, channel);
        return;
    }
    try {
        // When memory runs out, Add has already restored the record, so only this polygon is lost
        // and the ones packed before it remain.
        task.records->Add(*task.work, channel);
    } catch (const std::bad_alloc&) {
    }
}

// Delivers finished chunks in order and stops at the first unfinished one. It reuses the calling
// thread's own buffer, which is free because it runs only between that thread's chunks.
void TracePool::deliverFinished()
{
    TraceBufferSet& out = *tasks_.back().work;
    for (;;) {
        // A level's reflections follow its last chunk and precede the next level's polygons. With
        // no visible facet every levelEnd_ is 0 and the levels are run through at once.
        for (; drawn_ < int(levels_.size()) && delivered_ >= levelEnd_[drawn_]; ++drawn_)
            if (drawReflections_)
                DrawPassReflections(*scene_, *stone_, *levels_[drawn_]);
        const PolygonRecords* records;
        const FacetPass* pass;
        {
            // The lock covers only the state check. A finished chunk's records are no longer
            // written, so they are unpacked and delivered while the workers go on.
            std::lock_guard<std::mutex> lock(mutex_);
            if (delivered_ >= int(state_.size()) || state_[delivered_] != kChunkFinished)
                return;
            pass = levels_[chunks_[delivered_].level];
            records = records_[delivered_++].get();
        }
        for (size_t i = 0; i < records->Size(); ++i) {
            const int channel = records->Unpack(i, out);
            deliver(pass->receiver, 0, out, pass->resolution, channel);
        }
    }
}

// Splits the visible facets of every level into chunks and wakes the workers. All of it happens
// under the mutex, so a late worker never sees half-built lists.
bool TracePool::setCommand(int command)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        try {
            facets_.clear();
            for (int f = 0; f < int(pass_->facetVisible.size()); ++f)
                if (pass_->facetVisible[f])
                    facets_.push_back(f);
            const int total = int(facets_.size());
            // With 100 visible facets and 3 workers, size is 100 / 32 = 3, giving 34 chunks per
            // level, the last holding one facet. Few facets give chunks of one.
            const int size = std::max(1, total / (kChunksPerThread * (count_ + 1)));
            const int perLevel = (total + size - 1) / size;
            const int levels = int(levels_.size());
            chunks_.clear();
            levelEnd_.clear();
            for (int L = 0; L < levels; ++L) {
                for (int from = 0; from < total; from += size)
                    chunks_.push_back({L, from, std::min(from + size, total)});
                levelEnd_.push_back(int(chunks_.size()));
            }
            const int chunks = int(chunks_.size());
            // The records only grow in number and are kept for later commands.
            while (int(records_.size()) < chunks)
                records_.push_back(std::make_unique<PolygonRecords>());
            for (int c = 0; c < chunks; ++c)
                records_[c]->Clear();
            state_.assign(chunks, kChunkWaiting);
            // Deepest pass first, its largest projected area first, so that
            // no big facet is left for the end of the command and the
            // passes finish in the order they are delivered.
            cost_.assign(perLevel, 0.0);
            for (int k = 0; k < total; ++k) {
                const ProjectedFacet& f = stone_->stone->facets[facets_[k]];
                double A = 0;
                for (size_t v = 0; v + 1 < f.loop.size(); ++v) {
                    const DEVORU& a = stone_->stone->vertices[f.loop[v]];
                    const DEVORU& b = stone_->stone->vertices[f.loop[v + 1]];
                    A += a.x * b.y - a.y * b.x;
                }
                cost_[k / size] += std::fabs(A);
            }
            order_.resize(chunks);
            for (int c = 0; c < chunks; ++c)
                order_[c] = c;
            // Each level is sorted only within its own stretch. A chunk's number modulo perLevel
            // is its place in the level, so all levels share one cost table.
            for (int L = 0; L < levels; ++L)
                std::stable_sort(order_.begin() + L * perLevel, order_.begin() + (L + 1) * perLevel,
                                 [&](int a, int b) { return cost_[a % perLevel] > cost_[b % perLevel]; });
        } catch (const std::bad_alloc&) {
            // The generation has not moved, so a late worker would still pass the check in
            // takeChunk; the empty order_ leaves it nothing to take.
            chunks_.clear();
            order_.clear();
            return false;
        }
        nextChunk_ = 0;
        delivered_ = 0;
        drawn_ = 0;
        command_ = command;
        // Last of all, as the new generation is what tells the workers that the lists are ready.
        ++generation_;
    }
    commandSet_.notify_all();
    return true;
}

// The calling thread's part of a command: deliver what is finished, trace a chunk, and sleep only
// when no chunk is left to take. It returns once every level has been delivered.
void TracePool::runCommand()
{
    TraceTask& own = tasks_.back();
    unsigned generation;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        generation = generation_;
        own.command = command_;
    }
    for (;;) {
        deliverFinished();
        if (drawn_ >= int(levels_.size()))
            break;
        // The next chunk to deliver, when no thread has it yet, is traced
        // straight into the receiver, as everything before it is delivered.
        int chunk;
        if (takeChunk(generation, chunk, true)) {
            // delivered_ is changed by this thread alone, so it can be read here without the lock.
            // A chunk traced directly leaves its record empty, and deliverFinished then merely
            // steps over it.
            traceChunk(own, chunk, chunk == delivered_);
            continue;
        }
        std::unique_lock<std::mutex> lock(mutex_);
        // takeChunk found nothing, so the due chunk is already taken or finished. It may have
        // finished since that call, and its worker would then send no notification.
        if (state_[delivered_] == kChunkFinished)
            continue;
        callerWaits_ = true;
        chunkFinished_.wait(lock, [&] { return state_[delivered_] == kChunkFinished; });
        callerWaits_ = false;
    }
}

// Works on the bound pass itself, not on a copy, because BuildPassReflections stores its
// collections there.
int TracePool::runOnBoundPass(int command)
{
    if (!running_)
        return 1;
    levels_.assign(1, pass_);
    drawReflections_ = false;
    if (!setCommand(command))
        return 2;
    runCommand();
    return 0;
}

int TracePool::TraceVisibleFacets() { return runOnBoundPass(2); }

// Any result other than 0 comes before a single polygon is traced, so the caller can run the same
// levels on its own thread without drawing anything twice.
int TracePool::TraceLevels(const std::vector<FacetPassLevel>& levels)
{
    if (!running_)
        return 1;
    try {
        levelCopies_.resize(levels.size());
        levels_.resize(levels.size());
        for (size_t i = 0; i < levels.size(); ++i) {
            // Chunks of different levels are traced at the same time, so each level needs a pass
            // with its own depth. The copies also take over the pointers to the reflections built
            // earlier.
            levelCopies_[i] = std::make_unique<FacetPass>(*pass_);
            FacetPass& p = *levelCopies_[i];
            p.level = levels[i].level;
            p.depth = p.level + 1;
            p.extraDepth = levels[i].extraDepth;
            levels_[i] = &p;
        }
    } catch (const std::bad_alloc&) {
        return 2;
    }
    drawReflections_ = true;
    if (!setCommand(2))
        return 2;
    runCommand();
    return 0;
}

int TracePool::BuildReflections() { return runOnBoundPass(1); }

// ---- pools kept between passes ---------------------------------------------

namespace {

// Started pools whose workers sleep between passes, so that a pass starts
// no threads and allocates no buffers; at most kIdlePoolsKept of them.
constexpr size_t kIdlePoolsKept = 2;

struct IdlePools {
    std::mutex mutex;
    std::vector<std::unique_ptr<TracePool>> pools;
};

IdlePools& Idle()
{
    static IdlePools idle;
    return idle;
}

// A running pool of n workers bound to the pass: a kept one, or a new one
// (null when it cannot start).
std::unique_ptr<TracePool> TakePool(int n, Scene1& scene, const TraceSetup& setup, FacetPass& pass)
{
    std::unique_ptr<TracePool> pool;
    {
        IdlePools& idle = Idle();
        std::lock_guard<std::mutex> lock(idle.mutex);
        for (auto it = idle.pools.begin(); it != idle.pools.end(); ++it)
            if ((*it)->Count() == n) {
                // Taken out of the list under the lock, so two passes can never run on the same
                // pool.
                pool = std::move(*it);
                idle.pools.erase(it);
                break;
            }
    }
    if (pool) {
        pool->Bind(scene, setup, pass);
        return pool;
    }
    pool.reset(new (std::nothrow) TracePool(n, scene, setup, pass));
    if (pool && pool->Start() != 0)
        pool.reset();
    return pool;
}

// Keeps the pool for a later pass, or ends it when enough are kept.
void KeepPool(std::unique_ptr<TracePool> pool)
{
    IdlePools& idle = Idle();
    {
        std::lock_guard<std::mutex> lock(idle.mutex);
        if (idle.pools.size() < kIdlePoolsKept) {
            try {
                // If the list cannot grow, push_back throws before the pool has been moved, so
                // pool still owns it and the reset below ends it.
                idle.pools.push_back(std::move(pool));
                return;
            } catch (const std::bad_alloc&) {
            }
        }
    }
    pool.reset();  // its workers are joined outside the lock
}

}  // namespace

void ReleaseFacetPassThreads()
{
    // Declared outside the locked block, so the pools are destroyed, and their workers joined,
    // after the mutex is released.
    std::vector<std::unique_ptr<TracePool>> ending;
    {
        IdlePools& idle = Idle();
        std::lock_guard<std::mutex> lock(idle.mutex);
        ending.swap(idle.pools);
    }
}

// ---- the pass ---------------------------------------------------------------

void RunFacetPass(Scene1& scene, const CONFORM& view, const TraceSetup& setup)
{
    const Camera* camera = scene.GetCamera();
    RenderBody* body = scene.GetRenderBody();
    if (!camera || !body || !body->Crystal() || !setup.stone || !setup.planes)
        return;
    const int stereo = camera->stereoMode;
    auto* primary = static_cast<IDiamondHDRRenderer*>(scene.GetPrimaryReceiver());
    auto* alternative = static_cast<IDiamondHDRRenderer*>(scene.GetAlternativeReceiver());
    const int options = scene.GetTraceOptions();
    if (stereo >= 6 && stereo <= 8)
        return;
    if (!primary && !alternative)
        return;
    if ((options & 2) && !alternative)
        return;

    int N = 1;
    if (!(options & 4)) {
        const int forced = processorOverride.load();
        // hardware_concurrency may return 0 when the number is unknown; the clamp turns that into
        // one thread.
        N = forced > 0 ? forced : int(std::thread::hardware_concurrency());
        N = std::clamp(N, 1, 1000000);
    }
    const bool workers = N > 1;

    const CCrystal& crystal = *body->Crystal();
    FacetPass pass;
    pass.noDispersion = scene.GetNoDispersion();
    pass.resolution = int(scene.GetSpectralResolution());
    pass.absorbing = !crystal.IsClear();
    // Shared outlines for all channels need a spectral resolution other than 0, whatever else asks
    // for them.
    pass.singleChannel =
        ((scene.GetChannelMode() & 4) || (options & 4) || pass.noDispersion == 1) && pass.resolution != 0;
    double shift = 0;
    // The shift is rounded to steps of 0.05, with opposite signs for the two eyes: a tangent times
    // distance of 1.23 gives floor(25.1) * 0.1 * 0.5 = 1.25 in mode 1 and -1.25 in mode 2.
    if (stereo == 1 || stereo == 2)
        shift = std::floor(std::tan(camera->eyeAngle) * camera->eyeDistance * 20 + 0.5) * (stereo == 1 ? 0.1 : -0.1) *
                0.5;
    pass.eyeOffset = DEVORU(shift, 0, 0) + camera->eyeDistance * setup.viewDirection;
    // receiverKind becomes the corner mode of the exit trace, so only the primary receiver gets a
    // separate ray for every corner.
    if (options & 2) {
        pass.receiver = alternative;
        pass.receiverKind = 0;
    } else {
        pass.receiver = primary;
        pass.receiverKind = 1;
    }
    const int first = int(std::min<uint32_t>(scene.GetFirstDepth(), 100));
    int last = scene.GetLastDepth();
    if (last - first > 100)
        last = first + 100;
    const std::vector<FacetPassLevel> levels = FacetPassLevels(first, last, options);
    if (levels.empty())
        return;
    pass.wavelengths = scene.GetWavelengths();
    pass.channelCount = pass.wavelengths ? int(scene.GetWavelengthCount()) : 0;
    const bool noDispersion = pass.noDispersion == 1;
    // The extra last slot holds the values for wavelength 0, used when one outline serves all
    // channels.
    pass.indices.resize(pass.channelCount + 1);
    pass.absorptions.resize(pass.channelCount + 1);
    for (int i = 0; i <= pass.channelCount; ++i) {
        const int wl = i < pass.channelCount ? pass.wavelengths[i] : 0;
        pass.indices[i] = crystal.GetRefractiveIndex(wl, noDispersion);
        pass.absorptions[i] = crystal.GetAbsorption(wl, pass.resolution);
    }
    pass.reflectionFirst = first + 1;
    pass.reflectionSpan = std::max(last - first - 1, 0);
    pass.reflectionDepth = std::min<int>(int(scene.GetReflectionDepth()), first);
    scene.polygonCounter = 0;
    const ProjectedStone& stone = *setup.stone;
    pass.facetVisible.assign(stone.facetCount, 0);
    pass.reflections.assign(stone.facetCount, nullptr);
    for (int f = 0; f < stone.facetCount; ++f) {
        const ProjectedFacet& facet = stone.facets[f];
        if (facet.loop.empty())
            continue;
        // The eye lies at -eyeOffset, so the sum runs from the eye to a point of the facet; a
        // negative product means the normal faces the eye.
        const double dot = facet.normal | (stone.vertices[facet.loop[0]] + pass.eyeOffset);
        pass.facetVisible[f] = dot < 0 ? 1 : 0;
    }

    FacetReflections* reflections = scene.GetFacetReflections();
    IInclusionArray* inclusions = scene.GetInclusions();
    const bool reflectionsWanted = reflections && !(options & 1) && inclusions && inclusions->IsEnabled();

    // The calling thread traces as one of the N.
    std::unique_ptr<TracePool> pool;
    if (workers)
        pool = TakePool(N - 1, scene, setup, pass);
    if (reflectionsWanted) {
        pass.reflectionIndex = crystal.GetRefractiveIndex(0, true);
        ProjectedStone placed;
        ProjectStone(body->Current(), view >> body->placement, placed);
        // Points to a local, so it is set back to null before the block ends; the levels copied
        // later therefore carry null too.
        pass.placedStone = &placed;
        pass.inclusions = inclusions;
        // The pool reports failure only before any chunk has run, so this loop never builds a
        // facet's reflections a second time.
        if (!pool || pool->BuildReflections() != 0) {
            for (int f = 0; f < stone.facetCount; ++f)
                if (pass.facetVisible[f])
                    BuildPassReflections(scene, setup, pass, f);
        }
        FreeProjectedStone(placed);
        pass.placedStone = nullptr;
    }
    // Every depth pass in one command of the pool, or one after another
    // here; option 8 traces no facet, so it leaves the pool idle.
    if (!pool || (options & 8) || pool->TraceLevels(levels) != 0)
        for (const FacetPassLevel& level : levels) {
            pass.depth = level.level + 1;
            pass.level = level.level;
            pass.extraDepth = level.extraDepth;
            if (pool && (options & 8))
                DrawPassReflections(scene, setup, pass);
            else
                TraceFacetsSingleThreaded(scene, setup, pass);
        }
    if (pool)
        KeepPool(std::move(pool));
    // The levels' copies hold the same pointers, so the collections are freed through this pass
    // alone, after the last level has been drawn.
    for (CInclReflCollectionList*& c : pass.reflections)
        if (c) {
            reflections->Free(c);
            c = nullptr;
        }
}

}  // namespace gemrender
