// The facet pass of render mode 4: the stone traced depth pass by depth
// pass, every facet facing the eye cut into the polygons that see one path
// through the stone, each polygon's exits traced and the polygon handed to
// the HDR receiver. Facets are shared out to a pool of worker threads;
// every receiver call is made on the calling thread.
#pragma once

#include "devoru/Devoru.h"
#include "gemrender/trace/FacetSplit.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class IDiamondHDRRenderer;

namespace gemrender {

class CInclReflCollectionList;
class FacetPlaneTable;
class IInclusionArray;
class Scene1;
class TraceBufferSet;
struct FacetPass;
struct TraceBuffers;
struct ProjectedStone;

// The projected stone, its facet plane lists and the view direction.
struct TraceSetup {
    const ProjectedStone* stone = nullptr;
    const FacetPlaneTable* planes = nullptr;
    DEVORU viewDirection{0, 0, -1};
};

// One depth pass's settings, shared read-only by the tracing threads.
struct FacetPassSettings {
    int depth = 0, extraDepth = 0, level = 0;
    uint8_t noDispersion = 0;
    bool singleChannel = false;
    int receiverKind = 1;  // 1: corners traced on their own rays
    DEVORU eyeOffset{0, 0, 0};
    int resolution = 0;
    bool absorbing = false;
    const int* wavelengths = nullptr;
    int channelCount = 0;
    std::vector<double> indices, absorptions;  // channelCount + 1: the last at wavelength 0
    double reflectionIndex = 0;                 // the crystal's index without dispersion
    const ProjectedStone* placedStone = nullptr;  // only while the reflections are built
    IInclusionArray* inclusions = nullptr;        // null when no reflections are built
    std::vector<uint8_t> facetVisible;
    std::vector<CInclReflCollectionList*> reflections;  // per facet; null where it shows none
    int reflectionFirst = 0, reflectionSpan = 0, reflectionDepth = 0;
    IDiamondHDRRenderer* receiver = nullptr;
};

// The settings and whether any facet's reflections were built (set by the
// threads that build them).
struct FacetPass : FacetPassSettings {
    std::atomic<uint8_t> hasReflections{0};

    FacetPass() = default;
    // A copy for another depth pass: it shows the reflections of the
    // original, which keeps and frees them.
    FacetPass(const FacetPass& o) : FacetPassSettings(o), hasReflections(o.hasReflections.load()) {}
    FacetPass& operator=(const FacetPass&) = delete;
};

// One depth pass: its level and extra passages.
struct FacetPassLevel {
    int level;
    int extraDepth;
};

// The inclusion reflections of the facet pass, given to the scene by the
// part of the renderer that has them (the viewer's renderer has none).
class FacetReflections {
public:
    // One visible facet's collection with its views; null when the facet
    // shows no reflection. Called on any tracing thread.
    virtual CInclReflCollectionList* Build(const TraceSetup& setup, const FacetPass& pass, int facet) = 0;
    // The facet's collection drawn into the scene's primary receiver, on
    // the calling thread.
    virtual void Draw(Scene1& scene, const TraceSetup& setup, const FacetPass& pass, int facet) = 0;
    virtual void Free(CInclReflCollectionList* collection) = 0;

protected:
    ~FacetReflections() = default;
};

class TracePool;
class PolygonRecords;

// One tracing thread's work: command 0 quit, 1 build reflections, 2 trace
// a facet. pool is null for the single-threaded pass. A line of its own, as
// the threads write their tasks all the time.
struct alignas(64) TraceTask {
    int command = 0;
    Scene1* scene = nullptr;
    int facet = -1;
    const TraceSetup* stone = nullptr;
    FacetPass* pass = nullptr;
    TraceBufferSet* work = nullptr;
    TracePool* pool = nullptr;
    int threadId = 0;
    int channel = 0;
    int wavelength = 0;
    DEVORU centre{0, 0, 0};
    PolygonRecords* records = nullptr;  // the chunk being traced; null: deliver at once
    int emitted = 0;                    // polygons counted, added to the scene's count per chunk
};

// Finished polygons packed one after another: of each work buffer its
// corners, centre and channel and what the exit trace filled (of a passage
// without an exit only its flag), so that a chunk of polygons costs no work
// buffer of its own.
class PolygonRecords {
public:
    void Clear();
    // Packs the buffer's polygon; throws std::bad_alloc.
    void Add(const TraceBuffers& buffer, int channel);
    size_t Size() const { return heads_.size(); }
    // Unpacks polygon i into a buffer at least as large as the packed one;
    // answers its channel.
    int Unpack(size_t i, TraceBuffers& into) const;

private:
    struct Head {
        int32_t channel, count, filled, segments;
        DEVORU centre;
        size_t points, bytes, weights;  // where its entries start
    };
    std::vector<Head> heads_;
    std::vector<DEVORU> points_;
    std::vector<uint8_t> bytes_;
    std::vector<double> weights_;
};

// N workers, kept from one facet pass to the next, and the calling thread
// as one more. A command cuts the visible facets of each depth pass into
// chunks that the threads take in turn, deepest pass first and within a
// pass largest first; a thread packs every finished polygon of its chunk
// into the chunk's records, so that no thread waits for another while
// tracing. Between its own chunks the calling thread delivers the finished
// ones in pass and facet order: the receiver sees the polygons in the order
// of the calling thread alone.
class TracePool {
public:
    TracePool(int count, Scene1& scene, const TraceSetup& stone, FacetPass& pass);
    ~TracePool();
    TracePool(const TracePool&) = delete;
    TracePool& operator=(const TracePool&) = delete;

    // Points the pool at the next pass; between commands only.
    void Bind(Scene1& scene, const TraceSetup& stone, FacetPass& pass);
    int Count() const { return count_; }
    // 0 started; 1 already running; 2 no memory; 4 a thread could not be
    // made (the threads made are told to quit and joined).
    int Start();
    // 1 when not running, else 0 once every thread has ended.
    int Stop();
    // One depth pass over the visible facets as the bound pass stands,
    // every polygon handed to the receiver here; 1 when not running, 2
    // when out of memory (nothing traced).
    int TraceVisibleFacets();
    // The depth passes in the order given, traced in one command; after
    // each pass's polygons its reflections are drawn. 1 when not running,
    // 2 when out of memory (nothing drawn).
    int TraceLevels(const std::vector<FacetPassLevel>& levels);
    // The inclusion reflections of every visible facet built on the
    // threads; 1 when not running, 2 when out of memory (none built).
    int BuildReflections();
    bool Running() const { return running_; }

    // The task's filled buffer, with its channel, packed into its chunk's
    // records, or delivered at once when the task has none; the buffer
    // still holds the polygon's corners and centre. A polygon that finds no
    // memory is left out.
    void HandOver(TraceTask& task, int channel);

    // Test hook: asked before each worker is made; false makes that
    // creation fail.
    static std::function<bool(int)> threadCreationCheck;

private:
    struct Chunk {
        int level, from, to;  // the pass and the facets [from, to) of facets_
    };

    void workerMain(int i);
    bool makeThread(int i);
    void quitAndJoin(int made);
    // Cuts the command into chunks over the passes and wakes the workers;
    // false when out of memory.
    bool setCommand(int command);
    // The calling thread's share: chunks traced, finished ones delivered,
    // until every chunk is delivered.
    void runCommand();
    // A command over the bound pass alone, its reflections not drawn.
    int runOnBoundPass(int command);
    // Delivers, in chunk order, every finished chunk that follows the ones
    // delivered, each pass's reflections after its last chunk; on the
    // calling thread.
    void deliverFinished();
    // The next chunk of the command of generation, or with front the next
    // to deliver when no thread has taken it; false when none is left or
    // the command has ended.
    bool takeChunk(unsigned generation, int& chunk, bool front);
    void chunkDone(int chunk);
    // direct: the polygons go to the receiver as they are traced.
    void traceChunk(TraceTask& task, int chunk, bool direct);
    // Takes chunks of the command until none is left.
    void runChunks(TraceTask& task, unsigned generation);

    int count_;
    bool running_ = false;
    Scene1* scene_;
    const TraceSetup* stone_;
    FacetPass* pass_;
    std::vector<TraceTask> tasks_;  // one per worker, then the calling thread's
    std::vector<std::unique_ptr<TraceBufferSet>> buffers_;  // one per task
    std::vector<std::unique_ptr<PolygonRecords>> records_;  // one per chunk, kept for later commands
    std::vector<std::thread> threads_;

    std::mutex mutex_;
    std::condition_variable commandSet_, chunkFinished_;
    int command_ = 0;
    unsigned generation_ = 0;  // one more for every command and for quitting
    bool callerWaits_ = false;

    // The command's passes (the bound one, or copies for other depths) and
    // whether each draws its reflections; the visible facets; the chunks in
    // delivery order, the order they are handed out and the next one; the
    // chunks' states (waiting, taken, finished), the first chunk not yet
    // delivered and the first pass whose reflections are not yet drawn.
    // Set under the lock; delivered_ and drawn_ change on the calling
    // thread alone.
    std::vector<FacetPass*> levels_;
    std::vector<std::unique_ptr<FacetPass>> levelCopies_;
    bool drawReflections_ = false;
    std::vector<int> facets_;
    std::vector<Chunk> chunks_;
    std::vector<int> levelEnd_;  // per pass, one past its last chunk
    std::vector<int> order_;
    std::vector<double> cost_;
    int nextChunk_ = 0;
    std::vector<uint8_t> state_;
    int delivered_ = 0;
    int drawn_ = 0;
};

// The whole rendering of render mode 4 into the scene's receiver. Its
// workers sleep after the pass, ready for the next one.
void RunFacetPass(Scene1& scene, const CONFORM& view, const TraceSetup& setup);
// Ends the workers kept between passes.
void ReleaseFacetPassThreads();
// Processors the facet pass uses; 0 (the default) asks the machine.
void SetFacetPassProcessors(int n);

// The depth passes, deepest first: a first depth above 100 counts as 100,
// the last is cut to first + 100, none when it is below 1; the first pass
// alone gets the extra passages, unless option bits 2 or 4 are set.
std::vector<FacetPassLevel> FacetPassLevels(int firstDepth, int lastDepth, int traceOptions);
// The eye point of the facet tracer and the side sign: from the scene's
// perspective pair when it has one, else the camera's eye distance.
DEVORU FacetPassEye(Scene1& scene, double& side);
// Traced loops of doubled area 0.00005 or more become polygons of the facet
// (inserted after the list's cursor); the rest give their edges to the pool.
void KeepTracedPolygons(RListList& loops, int facet, RList& pool, VisibleOutlineList& out);

// The polygons of the task's facet for its channel, each with its facet
// and its doubled area.
void TraceFacet(const TraceSetup& setup, Scene1& scene, const FacetPass& pass, TraceTask& task,
                VisibleOutlineList& out);
void EmitFacetPolygons(Scene1& scene, const TraceSetup& setup, const FacetPass& pass, TraceTask& task,
                       VisibleOutlineList& polygons);
void EmitFacetPolygon(const FacetPass& pass, Scene1& scene, const TraceSetup& setup, TraceTask& task,
                      const VisibleOutline& polygon);
// One depth pass on the calling thread, its reflections drawn after.
void TraceFacetsSingleThreaded(Scene1& scene, const TraceSetup& setup, FacetPass& pass);
// Signal 7, the reflections of every facet that has them, signal 8: when
// the pass has reflections and its level is not above the reflection depth.
void DrawPassReflections(Scene1& scene, const TraceSetup& setup, const FacetPass& pass);
// The reflections of one facet built into its entry; hasReflections set
// when it has any.
void BuildPassReflections(Scene1& scene, const TraceSetup& setup, FacetPass& pass, int facet);
// The colour left of white light after absorption a_i per sample over a
// path of length L.
void AbsorbedSpectrumColour(Scene1& scene, const double* absorption, int count, double L, double out[3]);

}  // namespace gemrender
