/*
 * Keeps copied polyhedra and their surface testers for reuse, since building them is costly.
 * Acquiring takes a matching record out of the idle list or builds a new one, and releasing stamps
 * it, appends it and trims the list. A record in use is therefore in no list and belongs to its
 * caller alone. One mutex guards the list, while new testers are built and trimmed records deleted
 * outside it.
 */
#include "optimise/WorldModelCache.h"

#include "C/Thread/Mutex.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "document/Project.h"
#include "glue_vc/Clock.h"
#include "optimise/PlacedDiamond.h"
#include "optimise/SurfaceTesters.h"

#include <atomic>
#include <cmath>
#include <vector>

// The tester is declared before the polyhedron and so is initialised first, from the parameter and
// not from the member.
WorldModelRecord::WorldModelRecord(POLYHEDRON* world) : tester(new SurfaceTesterChoice(world, 0, -1)), world(world)
{
}

WorldModelRecord::~WorldModelRecord()
{
    // The tester refers to the polyhedron, so it must go first.
    delete tester;
    delete world;
}

namespace {

struct Cache {
    Mutex lock;
    std::vector<WorldModelRecord*> idle;

    void clear()
    {
        for (WorldModelRecord* record : idle)
            delete record;
        idle.clear();
    }
    ~Cache() { clear(); }
};

std::atomic<long> gReused{0};
std::atomic<long> gBuilt{0};

Cache& TheCache()
{
    static Cache cache;
    return cache;
}

POLYHEDRON* WorldCopy(const POLYHEDRON& polyhedron, const CONFORM& placement)
{
    auto* copy = new POLYHEDRON;
    polyhedron.copyTo(*copy);
    if (!IsIdentityConform(placement)) {
        for (int i = 0; i < copy->vertexCount; ++i)
            copy->vertices[i] = placement(copy->vertices[i]);
        // Moving the vertices leaves the copied side planes stale, so they are computed anew.
        copy->computeSidePlanes();
    }
    return copy;
}

// Compares vertices in index order and needs equal vertex counts, which the caller checks first.
bool SameVertices(const POLYHEDRON& a, const POLYHEDRON& b)
{
    constexpr double tolerance = 1e-8;
    for (int i = 0; i < a.vertexCount; ++i) {
        const DEVORU d = a.vertices[i] - b.vertices[i];
        // Written as a negated comparison so that a NaN distance counts as a mismatch.
        if (!(std::sqrt(d | d) <= tolerance))
            return false;
    }
    return true;
}

}  // namespace

WorldModelRecord* AcquireWorldModel(const POLYHEDRON* polyhedron, const CONFORM& placement)
{
    if (!polyhedron)
        return nullptr;
    Cache& cache = TheCache();
    POLYHEDRON* world = nullptr;
    {
        MutexLock hold(&cache.lock, 1);
        for (auto it = cache.idle.begin(); it != cache.idle.end(); ++it) {
            const POLYHEDRON& cached = *(*it)->world;
            if (cached.vertexCount != polyhedron->vertexCount || cached.sideCount != polyhedron->sideCount)
                continue;
            // Made at most once, and only when an idle record has the right counts. If no record
            // matches, the new record below takes this copy over.
            if (!world)
                world = WorldCopy(*polyhedron, placement);
            if (SameVertices(*world, cached)) {
                WorldModelRecord* found = *it;
                cache.idle.erase(it);
                // The request's copy is not needed: the record has its own.
                delete world;
                gReused.fetch_add(1, std::memory_order_relaxed);
                return found;
            }
        }
    }
    // The tester is built outside the lock.
    gBuilt.fetch_add(1, std::memory_order_relaxed);
    return new WorldModelRecord(world ? world : WorldCopy(*polyhedron, placement));
}

void ReleaseWorldModel(WorldModelRecord* record)
{
    if (!record)
        return;
    Cache& cache = TheCache();
    std::vector<WorldModelRecord*> freed;
    {
        MutexLock hold(&cache.lock, 1);
        // Taken under the lock, so the stamps follow the order of the list.
        const double now = GetMicroseconds();
        record->time = now;
        cache.idle.push_back(record);
        auto& idle = cache.idle;
        // Stops as soon as the kept number is reached: of 12 idle records with 4 too old, the
        // first 2 go and 10 stay.
        for (auto it = idle.begin(); it != idle.end() && static_cast<int>(idle.size()) > WORLD_MODEL_KEPT;) {
            if (now - (*it)->time > WORLD_MODEL_IDLE_LIMIT) {
                freed.push_back(*it);
                it = idle.erase(it);
            } else {
                ++it;
            }
        }
        // Records come back in time order: the front is the oldest.
        while (static_cast<int>(idle.size()) > WORLD_MODEL_CAP) {
            freed.push_back(idle.front());
            idle.erase(idle.begin());
        }
    }
    for (WorldModelRecord* old : freed)
        delete old;
}

void ClearWorldModelCache()
{
    Cache& cache = TheCache();
    std::vector<WorldModelRecord*> freed;
    {
        MutexLock hold(&cache.lock, 1);
        // Swapping empties the list at once, so the deletions run without the lock. Records in use
        // are untouched and join the list when released.
        freed.swap(cache.idle);
    }
    for (WorldModelRecord* record : freed)
        delete record;
}

int WorldModelCacheSize()
{
    Cache& cache = TheCache();
    MutexLock hold(&cache.lock, 1);
    return static_cast<int>(cache.idle.size());
}

void WorldModelCacheCounts(long* reused, long* built)
{
    *reused = gReused.load(std::memory_order_relaxed);
    *built = gBuilt.load(std::memory_order_relaxed);
}

void InstallWorldModelCache()
{
    SetProjectCacheHook(&ClearWorldModelCache);
}
