/*
 * Builds polyhedra from vertex loops, derives their bones and side planes, and manages the data
 * cached on each body. The side loops are the source: makeBones pairs them into bones, and
 * ComputeSidePlane reads them with the vertices to give the planes that volume and containsPoint
 * rely on. Cached data is made on first request, mostly through process-wide installable
 * providers, and is remembered with the provider that made it so that it goes back to the same
 * one. Building and releasing caches happens under GeometryCacheLock. Nothing here notices a
 * change of geometry, so code that moves vertices must recompute the planes and drop or refresh
 * the caches itself.
 */
#include "Geometry/polyhedron/Polyhedron.h"
#include "glue_vc/HookTable.h"

#include "C/Thread/Mutex.h"
#include "glue_vc/EngineError.h"
#include "glue_vc/Fault.h"
#include "glue_vc/Print.h"
#include "mainlib/EngineError.h"
#include "mainlib/TerminalOutput.h"
#include "glue_vc/PtrArray.h"
#include "Geometry/polyhedron/PolyhedronConvexity.h"

#include <algorithm>
#include <exception>
#include <cmath>
#include <cstring>
#include <vector>

// Before every other static object of the library, so that polyhedra held
// by static objects can still release their caches at exit.
Mutex GeometryCacheLock __attribute__((init_priority(200)));

namespace {

// Installed providers, one of each kind for all polyhedra; null means none. They are stored with
// release and read with acquire where they are used, so a thread that sees a provider also sees
// what was written to it before it was installed.
std::atomic<FACET_DESCRIPTION_PROVIDER*> gFacetProvider{nullptr};
std::atomic<FACE_DATA_PROVIDER*> gFaceDataProvider{nullptr};
// Stays set when another provider is installed later, so records the engine's provider made
// earlier are still released by a direct call.
std::atomic<FACE_DATA_PROVIDER*> gEngineFaceDataProvider{nullptr};
std::atomic<SIDE_GRID_PROVIDER*> gGridProvider{nullptr};
std::atomic<CLIP_PROVIDER*> gClipProvider{nullptr};

// The counts are stored in uint16_t, so larger requests are cut to this.
constexpr int kMaxCount = 0xFFFF;
// Shares the 16-bit range with the vertex indices, so 65534 is the largest index a loop list can
// hold.
constexpr uint16_t kLoopListEnd = 0xFFFF;
// Largest accepted difference between two clip planes, applied separately to the length of the
// normals' difference and to d.
constexpr double kClipTolerance = 1e-6;

int ClampCount(int n) { return n <= 0 ? 0 : std::min(n, kMaxCount); }

// The end of the loop that starts at p (the closing index included), or
// the list end when the loop is not closed before it.
const uint16_t* LoopEnd(const uint16_t* p)
{
    // p must not stand on the list end itself: the scan would then start beyond it. Both callers
    // test for that first. For 0 1 2 0 the answer points at the second 0, for an unclosed 0 1 2
    // 0xFFFF at the end mark.
    const uint16_t first = *p;
    const uint16_t* q = p + 1;
    while (*q != first && *q != kLoopListEnd) {
        ++q;
    }
    return q;
}

// Outside face-data providers that threw or faulted (GeometryCacheLock).
constexpr int kMaxFailedProviders = 32;
FACE_DATA_PROVIDER* gFailedProviders[kMaxFailedProviders];
int gFailedProviderCount = 0;

// Runs a call into a face-data provider, GeometryCacheLock held; false when
// it was not made or failed. The engine's own provider is called directly;
// an outside one under the fault guard: an exception or a processor fault
// is reported with the call's text, and that provider is uninstalled and
// never called again. The call should only call out: a fault unwinds its
// frame without running destructors.
template <class Call>
bool CallFaceDataProviderLocked(FACE_DATA_PROVIDER* provider, const char* what, Call&& call)
{
    // No guard on this path: an exception from the engine's own provider travels on to the caller.
    if (provider == gEngineFaceDataProvider.load(std::memory_order_acquire)) {
        call();
        return true;
    }
    // Uninstalling is not enough, because records made before the failure still name this provider
    // and come here to be released.
    FACE_DATA_PROVIDER** failedEnd = gFailedProviders + gFailedProviderCount;
    if (std::find(gFailedProviders, failedEnd, provider) != failedEnd) {
        return false;
    }
    try {
        CallGuarded(call);
        return true;
    } catch (const _ErrorState& error) {
        error_printf("Error in external code: %s\n", what);
        if (error.code == ERROR_PROCESSOR_FAULT) {
            ReportException(error);
        }
    } catch (const std::exception& exception) {
        error_printf("Error in external code: %s\n%s\n", what, exception.what());
    } catch (...) {
        error_printf("Error in external code: %s\n", what);
    }
    if (gFailedProviderCount < kMaxFailedProviders) {
        gFailedProviders[gFailedProviderCount++] = provider;
    }
    // Uninstalls the provider only if it is still the current one; a replacement installed in the
    // meantime stays in place.
    FACE_DATA_PROVIDER* installed = provider;
    gFaceDataProvider.compare_exchange_strong(installed, nullptr, std::memory_order_acq_rel);
    return false;
}

}  // namespace

void SetFacetDescriptionProvider(FACET_DESCRIPTION_PROVIDER* provider)
{
    gFacetProvider.store(provider, std::memory_order_release);
}

void SetFaceDataProvider(FACE_DATA_PROVIDER* provider, bool engineOwn)
{
    // Recorded as the engine's own before it is installed, so a thread that finds it installed
    // also recognises it and does not send it through the fault guard.
    if (engineOwn && provider) {
        gEngineFaceDataProvider.store(provider, std::memory_order_release);
    }
    gFaceDataProvider.store(provider, std::memory_order_release);
}

void SetSideGridProvider(SIDE_GRID_PROVIDER* provider) { gGridProvider.store(provider, std::memory_order_release); }

void SetClipProvider(CLIP_PROVIDER* provider) { gClipProvider.store(provider, std::memory_order_release); }

// Each of these entries pairs a provider's name with a test that tells whether one is installed at
// the moment of asking.
const HookEntry kHookFacetDescriptionProvider("FacetDescriptionProvider",
                                              [] { return gFacetProvider.load() != nullptr; });
const HookEntry kHookFaceDataProvider("FaceDataProvider", [] { return gFaceDataProvider.load() != nullptr; });
const HookEntry kHookSideGridProvider("SideGridProvider", [] { return gGridProvider.load() != nullptr; });
const HookEntry kHookClipProvider("ClipProvider", [] { return gClipProvider.load() != nullptr; });

// ---------------------------------------------------------------------------
// Free helpers.

int SideLoopLength(const uint16_t* loop)
{
    if (!loop) {
        return 0;
    }
    // There is no bound and no check for the list end, so a loop must be closed before it gets
    // here; copyLoops sees to that. The first index must not recur earlier in the loop, as
    // counting stops at its first repeat.
    int i = 1;
    while (loop[i] != loop[0]) {
        ++i;
    }
    return i + 1;
}

int FindBone(int* index, const POLY_BONE* bones, int a, int b, int count)
{
    // When several bones join the same pair, the highest index wins, which is also the one
    // makeBones keeps in its table. *index is left untouched when nothing matches.
    for (int i = count - 1; i >= 0; --i) {
        const POLY_BONE& bone = bones[i];
        if ((bone.first == a && bone.second == b) || (bone.first == b && bone.second == a)) {
            *index = i;
            return 1;
        }
    }
    return 0;
}

void ComputeSidePlane(PLANE& plane, const DEVORU* vertices, const uint16_t* loop)
{
    const int n = SideLoopLength(loop) - 1;
    // Reached for a side without a loop, whose length is 0. The plane still gets a unit normal, so
    // later arithmetic has something defined to work on.
    if (n < 1) {
        plane.normal = DEVORU(1, 0, 0);
        plane.d = 0;
        return;
    }
    const DEVORU p0 = vertices[loop[0]];
    DEVORU centre(0, 0, 0);
    for (int k = 0; k < n; ++k) {
        centre = centre + vertices[loop[k]];
    }
    centre = centre / n;

    // Sum of the cross products of a fan from p0: its length is twice the area and its direction
    // follows the loop. The square (0,0,1), (1,0,1), (1,1,1), (0,1,1) gives (0,0,1) twice, so area
    // is (0,0,2), the normal (0,0,1) and d -1. Concave corners cancel out correctly because the
    // terms are signed.
    DEVORU area(0, 0, 0);
    for (int k = 1; k + 1 < n; ++k) {
        area = area + ((vertices[loop[k]] - p0) & (vertices[loop[k + 1]] - p0));
    }
    const double length = abs(area);
    DEVORU normal;
    if (length > 1e-16) {
        normal = area / length;
    } else {
        // The loop has no usable area, so any unit vector across the first edge serves. An edge
        // (3,4,0) gives (-4,3,0), then (-0.8,0.6,0). If the edge has no length either, the x axis
        // is taken.
        const DEVORU e = vertices[loop[1]] - p0;
        if (std::fabs(e.x) > 1e-8 || std::fabs(e.y) > 1e-8) {
            normal = DEVORU(-e.y, e.x, 0);
        } else if (std::fabs(e.z) > 1e-8) {
            normal = DEVORU(-e.z, 0, e.x);
        } else {
            normal = DEVORU(1, 0, 0);
        }
        normal = normal / abs(normal);
    }
    plane.normal = normal;
    // Passing through the mean of the vertices spreads the error when the loop is not quite flat,
    // instead of favouring one corner.
    plane.d = -(normal | centre);
}

// ---------------------------------------------------------------------------
// Construction.

struct POLYHEDRON::ClipEntry {
    // What the provider made; null when none was installed at the time.
    POLYHEDRON* handle;
    // The entry's own copy, against which later requests are compared.
    PLANE* planes;
    int count;
    // Set by staleClips: the entry no longer answers requests and goes as soon as nobody uses it.
    int stale;
    // Handles given out and not yet returned; an entry above 0 is never pruned.
    int uses;
    // The provider that must take the handle back, even if another has been installed since.
    CLIP_PROVIDER* provider;
};

POLYHEDRON::POLYHEDRON(int vertexCount, int boneCount, int sideCount) { allocate(vertexCount, boneCount, sideCount); }

POLYHEDRON::POLYHEDRON(const uint16_t* loops)
{
    int largest = -1;
    int loopCount = 0;
    for (const uint16_t* p = loops; *p != kLoopListEnd; ++loopCount) {
        const uint16_t* end = LoopEnd(p);
        for (const uint16_t* q = p; q < end; ++q) {
            largest = std::max<int>(largest, *q);
        }
        p = *end == kLoopListEnd ? end : end + 1;
    }
    const int v = largest + 1;
    const int s = loopCount;
    // Euler's relation for a simple closed body, bones = v + s - 2: a tetrahedron has 4 + 4 - 2 =
    // 6. Other topologies can need more, which makeBonesWithGrowth handles.
    allocate(v, v + s < 2 ? 0 : v + s - 2, s);
    copyLoops(loops, sideCount);
    makeBonesWithGrowth();
}

POLYHEDRON::POLYHEDRON(const uint16_t* loops, int vertexCount, int boneCount, int sideCount)
{
    allocate(vertexCount, boneCount, sideCount);
    // The member, not the parameter that hides it: it has been limited to the range of the array
    // just allocated.
    copyLoops(loops, this->sideCount);
    makeBones();
}

POLYHEDRON::~POLYHEDRON() { clear(); }

void POLYHEDRON::allocate(int v, int b, int s)
{
    // The counts are set before the arrays, which are sized from the limited values. The arrays
    // are value-initialised, so a side that gets no loop keeps a null pointer, which
    // SideLoopLength and freeGeometry accept.
    vertexCount = static_cast<uint16_t>(ClampCount(v));
    boneCount = static_cast<uint16_t>(ClampCount(b));
    sideCount = static_cast<uint16_t>(ClampCount(s));
    vertices = vertexCount ? new DEVORU[vertexCount]() : nullptr;
    bones = boneCount ? new POLY_BONE[boneCount]() : nullptr;
    sides = sideCount ? new POLY_SIDE[sideCount]() : nullptr;
}

// Copies count closed loops; a loop that meets the list end unclosed is
// closed there.
void POLYHEDRON::copyLoops(const uint16_t* loops, int count)
{
    const uint16_t* p = loops;
    for (int j = 0; j < count && *p != kLoopListEnd; ++j) {
        const uint16_t* end = LoopEnd(p);
        const int entries = static_cast<int>(end - p) + 1;
        uint16_t* loop = new uint16_t[entries];
        // Copies everything but the last entry, which is written separately so that the stored
        // loop is closed even when the source ran into the list end.
        std::memcpy(loop, p, sizeof(uint16_t) * (entries - 1));
        loop[entries - 1] = p[0];
        sides[j].loop = loop;
        p = *end == kLoopListEnd ? end : end + 1;
    }
}

void POLYHEDRON::makeBonesWithGrowth()
{
    if (makeBones() >= 0) {
        return;
    }
    // Room for more than double the first estimate; the + 1 gives a usable array when that was 0.
    // boneCount must be set to the new capacity before the second call, because makeBones reads it
    // as such.
    const int capacity = std::min(2 * boneCount + 1, kMaxCount);
    delete[] bones;
    bones = new POLY_BONE[capacity]();
    boneCount = static_cast<uint16_t>(capacity);
    makeBones();
}

// ---------------------------------------------------------------------------
// Topology and geometry.

int POLYHEDRON::makeBones()
{
    // On entry boneCount is the room in the array, on success the number of bones. After
    // shrinking, a later rebuild has only that smaller number to work with.
    const int capacity = boneCount;
    // Index of the most recent bone of each vertex pair: the bone a search
    // from the last bone down would meet first.
    size_t tableSize = 16;
    // A power of two lets the mask replace a division. At least twice the capacity keeps the table
    // no more than half full, so probing always meets a free slot and ends.
    while (tableSize < 2 * static_cast<size_t>(capacity)) {
        tableSize *= 2;
    }
    std::vector<int32_t> table(tableSize, -1);
    const size_t mask = tableSize - 1;
    auto slotOf = [&](unsigned a, unsigned b) {
        const unsigned lo = std::min(a, b);
        const unsigned hi = std::max(a, b);
        // Ordering the pair makes a-b and b-a the same key, as neighbouring sides run along their
        // common bone in opposite directions.
        const uint64_t key = static_cast<uint64_t>(lo) << 16 | hi;
        size_t slot = static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 40) & mask;
        while (table[slot] >= 0) {
            const POLY_BONE& bone = bones[table[slot]];
            if (std::min(bone.first, bone.second) == lo && std::max(bone.first, bone.second) == hi) {
                break;
            }
            // Linear probing: a collision moves on to the next slot, wrapping round at the end of
            // the table.
            slot = (slot + 1) & mask;
        }
        return slot;
    };

    int made = 0;
    for (int j = 0; j < sideCount; ++j) {
        const uint16_t* loop = sides[j].loop;
        const int n = SideLoopLength(loop) - 1;
        for (int k = 0; k < n; ++k) {
            const size_t slot = slotOf(loop[k], loop[k + 1]);
            if (table[slot] >= 0) {
                POLY_BONE& bone = bones[table[slot]];
                // Equal sides mean that the bone still waits for a neighbour. With loops 0 1 2 0
                // and 0 3 1 0, side 0 makes bone 0-1 with sides (0, 0), and side 1, meeting it as
                // 1-0, turns them into (0, 1). A third side on that pair finds the bone complete
                // and starts a new one, which then takes over the slot.
                if (bone.firstSide == bone.secondSide) {
                    bone.secondSide = static_cast<uint16_t>(j);
                    continue;
                }
            }
            // Leaves boneCount at the capacity, though the array has already been overwritten with
            // the bones made so far.
            if (made == capacity) {
                return -1;
            }
            bones[made] = POLY_BONE{loop[k], loop[k + 1], static_cast<uint16_t>(j), static_cast<uint16_t>(j)};
            table[slot] = made++;
        }
    }
    boneCount = static_cast<uint16_t>(made);
    return made;
}

int POLYHEDRON::computeSidePlanes()
{
    for (int j = 0; j < sideCount; ++j) {
        ComputeSidePlane(sides[j].plane, vertices, sides[j].loop);
    }
    return sideCount;
}

double POLYHEDRON::volume() const
{
    double sum = 0;
    for (int j = 0; j < sideCount; ++j) {
        const uint16_t* loop = sides[j].loop;
        const int n = SideLoopLength(loop) - 1;
        if (n < 3) {
            continue;
        }
        const DEVORU p0 = vertices[loop[0]];
        DEVORU area(0, 0, 0);
        for (int k = 1; k + 1 < n; ++k) {
            area = area + ((vertices[loop[k]] - p0) & (vertices[loop[k + 1]] - p0));
        }
        // Each side is the base of a pyramid with its tip at the origin: -d is the signed height
        // and normal | area twice the base area, hence the division by 6. For a unit cube with a
        // corner at the origin, three sides have d = 0 and three give 1 * 2, so 6 / 6 = 1. The
        // planes must match the current vertices.
        sum += -sides[j].plane.d * (sides[j].plane.normal | area);
    }
    return sum / 6;
}

DEVORU POLYHEDRON::vertexCentre() const
{
    DEVORU sum(0, 0, 0);
    if (!vertexCount) {
        return sum;
    }
    for (int i = 0; i < vertexCount; ++i) {
        sum = sum + vertices[i];
    }
    return sum / vertexCount;
}

DEVORU POLYHEDRON::centreAtOrigin()
{
    const DEVORU centre = vertexCentre();
    // Only the vertices move. The stored planes and the caches still describe the old position
    // until they are recomputed or dropped.
    for (int i = 0; i < vertexCount; ++i) {
        vertices[i] = vertices[i] - centre;
    }
    return centre;
}

int POLYHEDRON::containsPoint(const DEVORU& p) const
{
    for (int j = 0; j < sideCount; ++j) {
        // No tolerance: a point exactly on a side counts as inside. Testing against planes alone
        // describes the body only when it is convex.
        if ((sides[j].plane.normal | p) + sides[j].plane.d > 0) {
            return 0;
        }
    }
    return 1;
}

void POLYHEDRON::copyTo(POLYHEDRON& target) const
{
    // Clearing the target would otherwise destroy the source.
    if (&target == this) {
        return;
    }
    target.clear();
    target.allocate(vertexCount, boneCount, sideCount);
    if (vertexCount) {
        std::copy(vertices, vertices + vertexCount, target.vertices);
    }
    if (boneCount) {
        std::copy(bones, bones + boneCount, target.bones);
    }
    for (int j = 0; j < sideCount; ++j) {
        target.sides[j].plane = sides[j].plane;
        const int n = SideLoopLength(sides[j].loop);
        if (n) {
            // Loops are owned one by one, so sharing the pointer would free it twice.
            target.sides[j].loop = new uint16_t[n];
            std::copy(sides[j].loop, sides[j].loop + n, target.sides[j].loop);
        }
    }
}

bool POLYHEDRON::hasContent() const
{
    return vertexCount || boneCount || sideCount || convexFlags_.load(std::memory_order_acquire) ||
        facetDescription_.load(std::memory_order_acquire) || facetClasses_ ||
        sideGrid_.load(std::memory_order_acquire) || boneGeometry_ || clipEntries_;
}

void POLYHEDRON::freeGeometry()
{
    if (sides) {
        for (int j = 0; j < sideCount; ++j) {
            delete[] sides[j].loop;
        }
    }
    delete[] sides;
    delete[] bones;
    delete[] vertices;
    sides = nullptr;
    bones = nullptr;
    vertices = nullptr;
    vertexCount = boneCount = sideCount = 0;
}

void POLYHEDRON::clear()
{
    // Caches go first: releasing them hands this polyhedron, its sideCount or both to some
    // providers, so the geometry must still be there.
    releaseCaches();
    freeGeometry();
}

// ---------------------------------------------------------------------------
// Caches.

void POLYHEDRON::releaseCaches()
{
    // The lock is taken only when there is something to release.
    if (!convexFlags_.load(std::memory_order_acquire) && !faceData_.load(std::memory_order_acquire) && !boneGeometry_ &&
        !clipEntries_ && !sideGrid_.load(std::memory_order_acquire) &&
        !facetDescription_.load(std::memory_order_acquire) && !facetClasses_) {
        return;
    }
    releaseFacetDescription();
    releaseSideGrid();
    MutexLock lock(&GeometryCacheLock, 1);
    dropGeometryCachesLocked();
    if (clipEntries_) {
        // Entries are released whatever their use count, so no handle from clipByPlanes may be
        // used after this.
        for (int i = 0; i < clipEntries_->getCount(); ++i) {
            releaseClipEntry(static_cast<ClipEntry*>(clipEntries_->get(i)));
        }
        delete clipEntries_;
        clipEntries_ = nullptr;
    }
}

void POLYHEDRON::clearForRebuild()
{
    // "Drip-drip-drip from ..." in code page 866.
    if (convexFlags_.load(std::memory_order_acquire))
        GetPrintFunction()("\x8A\xA0\xAF-\xAA\xA0\xAF-\xAA\xA0\xAF \xA8\xA7 Convex info\n");
    if (boneGeometry_)
        GetPrintFunction()("\x8A\xA0\xAF-\xAA\xA0\xAF-\xAA\xA0\xAF \xA8\xA7 Optbone\n");
    clear();
}

CONVEX_BONE_FLAGS* POLYHEDRON::convexBoneFlags()
{
    // The common case takes no lock. The acquire pairs with the release store below, so a record
    // seen here is completely filled in.
    if (CONVEX_BONE_FLAGS* flags = convexFlags_.load(std::memory_order_acquire)) {
        return flags;
    }
    MutexLock lock(&GeometryCacheLock, 1);
    // Looked at again because another thread may have built the record while this one waited for
    // the lock.
    if (CONVEX_BONE_FLAGS* flags = convexFlags_.load(std::memory_order_relaxed)) {
        return flags;
    }
    auto* record = new CONVEX_BONE_FLAGS{0, boneCount ? new uint8_t[boneCount]() : nullptr, nullptr};
    record->allConvex = IsPolyhedronConvex(*this, record->flags);
    convexFlags_.store(record, std::memory_order_release);
    return record;
}

void* POLYHEDRON::ensureFacetDescription()
{
    MutexLock lock(&GeometryCacheLock, 1);
    // The class array also marks that the provider was asked, so a null description for a body
    // with sides is not requested again.
    if (void* held = facetDescription_.load(std::memory_order_relaxed); held || facetClasses_) {
        return held;
    }
    FACET_DESCRIPTION_PROVIDER* provider = gFacetProvider.load(std::memory_order_acquire);
    if (!provider) {
        return nullptr;
    }
    if (sideCount) {
        // Ready before the provider runs, so it can reach the array through facetClasses(). Each
        // side starts in class 1.
        facetClasses_ = new int[sideCount];
        std::fill(facetClasses_, facetClasses_ + sideCount, 1);
    }
    facetProvider_ = provider;
    void* description = provider->make(sideCount, this);
    facetDescription_.store(description, std::memory_order_release);
    return description;
}

void POLYHEDRON::releaseFacetDescription()
{
    if (!facetDescription_.load(std::memory_order_acquire) && !facetClasses_) {
        return;
    }
    MutexLock lock(&GeometryCacheLock, 1);
    void* description = facetDescription_.load(std::memory_order_relaxed);
    if (!description && !facetClasses_) {
        return;
    }
    // The provider gets the classes along with the description, so they are deleted after the
    // call. sideCount must still be the number the array was made for.
    facetProvider_->release(description, facetClasses_, sideCount);
    delete[] facetClasses_;
    facetClasses_ = nullptr;
    facetProvider_ = nullptr;
    facetDescription_.store(nullptr, std::memory_order_release);
}

void* POLYHEDRON::faceData()
{
    if (FACE_DATA_RECORD* record = faceData_.load(std::memory_order_acquire)) {
        return record->data;
    }
    MutexLock lock(&GeometryCacheLock, 1);
    if (FACE_DATA_RECORD* record = faceData_.load(std::memory_order_relaxed)) {
        return record->data;
    }
    FACE_DATA_PROVIDER* provider = gFaceDataProvider.load(std::memory_order_acquire);
    if (!provider) {
        return nullptr;
    }
    // The record keeps its maker, since the installed provider may have changed by the time the
    // data is released.
    auto* record = new FACE_DATA_RECORD{nullptr, provider};
    if (!CallFaceDataProviderLocked(provider, "provider->make (&record->data, this);",
                                    [provider, record, this] { provider->make(&record->data, this); })) {
        delete record;
        return nullptr;
    }
    // Stored even when the provider left data null; that null is then the answer until the caches
    // drop.
    faceData_.store(record, std::memory_order_release);
    return record->data;
}

void* POLYHEDRON::sideGrid()
{
    if (void* grid = sideGrid_.load(std::memory_order_acquire)) {
        return grid;
    }
    MutexLock lock(&GeometryCacheLock, 1);
    if (void* grid = sideGrid_.load(std::memory_order_relaxed)) {
        return grid;
    }
    SIDE_GRID_PROVIDER* provider = gGridProvider.load(std::memory_order_acquire);
    if (!provider) {
        return nullptr;
    }
    void* grid = provider->make(this);
    // Unlike face data, a null result is not remembered, and the next call asks the provider
    // again.
    if (grid) {
        gridProvider_ = provider;
        sideGrid_.store(grid, std::memory_order_release);
    }
    return grid;
}

void POLYHEDRON::releaseSideGrid()
{
    if (!sideGrid_.load(std::memory_order_acquire)) {
        return;
    }
    MutexLock lock(&GeometryCacheLock, 1);
    void* grid = sideGrid_.load(std::memory_order_relaxed);
    if (!grid) {
        return;
    }
    // Goes to the provider that made the grid, not to the one installed now.
    gridProvider_->release(grid);
    gridProvider_ = nullptr;
    sideGrid_.store(nullptr, std::memory_order_release);
}

namespace {

void FillBoneGeometry(BONE_GEOMETRY& entry, const POLY_BONE& bone, const DEVORU* vertices)
{
    const DEVORU a = vertices[bone.first];
    const DEVORU b = vertices[bone.second];
    entry.first = bone.first;
    entry.second = bone.second;
    const DEVORU n = a & b;
    const double length = abs(n);
    // A tiny cross product means that the bone lies on a line through the origin, or has an end
    // there, and that plane is not determined.
    if (length >= 1e-12) {
        entry.normal = n / length;
    } else {
        const double la = abs(a);
        const double lb = abs(b);
        if (la > 1e-12 || lb > 1e-12) {
            const DEVORU u = la > 1e-12 ? a / la : b / lb;
            const double c[3] = {u.x, u.y, u.z};
            int k = 0;
            for (int i = 1; i < 3; ++i) {
                if (std::fabs(c[i]) > std::fabs(c[k])) {
                    k = i;
                }
            }
            double e[3] = {0, 0, 0};
            // Crosses u with the axis after its dominant one, which cannot be parallel to it, so w
            // has a usable length. For a = (2,0,0) and b = (4,0,0), u is (1,0,0), e is (0,1,0) and
            // the normal (0,0,1). Taking the sign of the dominant component gives u and -u the
            // same normal.
            e[(k + 1) % 3] = c[k] > 0 ? 1.0 : (c[k] < 0 ? -1.0 : 0.0);
            const DEVORU w = u & DEVORU(e[0], e[1], e[2]);
            entry.normal = w / abs(w);
        } else {
            entry.normal = DEVORU(0, 0, 1);
        }
    }
    entry.aa = a | a;
    entry.bb = b | b;
    entry.ab = a | b;
    // Equals the squared length of a & b, so it falls to 0 when both ends lie on one line through
    // the origin. For (1,0,0) and (1,1,0) it is 1 * 2 - 1 * 1 = 1.
    entry.gram = entry.aa * entry.bb - entry.ab * entry.ab;
}

}  // namespace

BONE_GEOMETRY* POLYHEDRON::boneGeometry()
{
    MutexLock lock(&GeometryCacheLock, 1);
    if (!boneGeometry_) {
        // An empty record with count 0 makes the refresh allocate the entries. For a body without
        // bones they stay null.
        boneGeometry_ = new BoneGeometryRecord{0, nullptr};
        refreshBoneGeometryLocked();
    }
    return boneGeometry_->entries;
}

int POLYHEDRON::boneGeometryCount() const
{
    MutexLock lock(&GeometryCacheLock, 1);
    return boneGeometry_ ? boneGeometry_->count : 0;
}

void POLYHEDRON::refreshBoneGeometry()
{
    MutexLock lock(&GeometryCacheLock, 1);
    refreshBoneGeometryLocked();
}

void POLYHEDRON::refreshBoneGeometryLocked()
{
    BoneGeometryRecord* record = boneGeometry_;
    // A refresh updates data somebody has asked for; it does not create any.
    if (!record) {
        return;
    }
    // With an unchanged bone count the array is refilled in place and pointers to it stay valid;
    // otherwise it is replaced and they do not.
    if (record->count != boneCount) {
        delete[] record->entries;
        record->entries = boneCount ? new BONE_GEOMETRY[boneCount] : nullptr;
        record->count = boneCount;
    }
    for (int i = 0; i < boneCount; ++i) {
        FillBoneGeometry(record->entries[i], bones[i], vertices);
    }
}

void POLYHEDRON::dropBoneGeometry()
{
    MutexLock lock(&GeometryCacheLock, 1);
    if (boneGeometry_) {
        delete[] boneGeometry_->entries;
        delete boneGeometry_;
        boneGeometry_ = nullptr;
    }
}

void POLYHEDRON::dropGeometryCaches()
{
    MutexLock lock(&GeometryCacheLock, 1);
    dropGeometryCachesLocked();
}

void POLYHEDRON::dropGeometryCachesLocked()
{
    // Taken out of the member before being freed, so a later reader finds null and builds anew.
    // Pointers handed out earlier end here.
    if (CONVEX_BONE_FLAGS* flags = convexFlags_.exchange(nullptr, std::memory_order_acq_rel)) {
        FreeSideCrossingTable(static_cast<SIDE_CROSSING_TABLE*>(flags->sideTable));
        delete[] flags->flags;
        delete flags;
    }
    if (FACE_DATA_RECORD* record = faceData_.exchange(nullptr, std::memory_order_acq_rel)) {
        // The result is ignored: if the provider has failed, its data stays unreleased, but the
        // record belongs to the polyhedron and is deleted either way.
        CallFaceDataProviderLocked(record->provider, "provider->release (record, this);",
                                   [record, this] { record->provider->release(record, this); });
        delete record;
    }
    // Takes GeometryCacheLock again while the caller already holds it, so the lock has to be
    // re-entrant.
    dropBoneGeometry();
}

// ---------------------------------------------------------------------------
// Clip cache.

namespace {

bool PlanesMatch(const PLANE* a, const PLANE* b, int count)
{
    for (int i = 0; i < count; ++i) {
        // Planes are compared by position, so the same planes in another order do not match. A d
        // of 1.0000005 matches 1, while 1.000002 does not.
        if (abs(a[i].normal - b[i].normal) > kClipTolerance || std::fabs(a[i].d - b[i].d) > kClipTolerance) {
            return false;
        }
    }
    return true;
}

}  // namespace

void POLYHEDRON::releaseClipEntry(ClipEntry* entry)
{
    if (entry->provider) {
        entry->provider->release(entry->handle);
    }
    delete[] entry->planes;
    delete entry;
}

// From the least recently used end: drops unused entries that are stale or
// beyond the two kept for reuse.
void POLYHEDRON::pruneClips()
{
    // Needs the lock held and clipEntries_ set. Entries in use count towards the two: with use
    // counts 0, 0, 1 the first goes, and the second stays because two are left. After a removal
    // the index stays put, as the next entry has moved into its place.
    for (int i = 0; i < clipEntries_->getCount();) {
        auto* entry = static_cast<ClipEntry*>(clipEntries_->get(i));
        if (entry->uses == 0 && (entry->stale || clipEntries_->getCount() > 2)) {
            clipEntries_->removeAt(i);
            releaseClipEntry(entry);
        } else {
            ++i;
        }
    }
}

POLYHEDRON* POLYHEDRON::clipByPlanes(const PLANE* planes, int count)
{
    if (count <= 0) {
        return nullptr;
    }
    MutexLock lock(&GeometryCacheLock, 1);
    if (!clipEntries_) {
        clipEntries_ = new PtrArray();
    }
    for (int i = 0; i < clipEntries_->getCount(); ++i) {
        auto* entry = static_cast<ClipEntry*>(clipEntries_->get(i));
        if (!entry->stale && entry->count == count && PlanesMatch(planes, entry->planes, count)) {
            ++entry->uses;
            // Moving the entry to the end keeps the list ordered by last request, which is what
            // makes pruning from the front drop the oldest.
            clipEntries_->removeAt(i);
            clipEntries_->add(entry);
            return entry->handle;
        }
    }
    // Starts with one use, the caller's, so the pruning below cannot drop it.
    auto* entry = new ClipEntry{nullptr, new PLANE[count], count, 0, 1, nullptr};
    std::copy(planes, planes + count, entry->planes);
    if (CLIP_PROVIDER* provider = gClipProvider.load(std::memory_order_acquire)) {
        entry->provider = provider;
        // Passes the entry's copy of the planes, which lives as long as the entry, rather than the
        // caller's array.
        entry->handle = provider->make(this, count, entry->planes);
    }
    clipEntries_->add(entry);
    pruneClips();
    return entry->handle;
}

void POLYHEDRON::releaseClip(POLYHEDRON* handle)
{
    MutexLock lock(&GeometryCacheLock, 1);
    if (!clipEntries_) {
        return;
    }
    for (int i = 0; i < clipEntries_->getCount(); ++i) {
        auto* entry = static_cast<ClipEntry*>(clipEntries_->get(i));
        // Dropping the last use does not necessarily free the result: a fresh entry may stay for
        // the next request with the same planes. An unknown handle is ignored.
        if (entry->handle == handle && entry->uses > 0) {
            --entry->uses;
            pruneClips();
            return;
        }
    }
}

void POLYHEDRON::staleClips()
{
    MutexLock lock(&GeometryCacheLock, 1);
    if (!clipEntries_) {
        return;
    }
    // Stale entries are skipped by clipByPlanes, so the same planes then produce a new result even
    // while the old one is still in use.
    for (int i = 0; i < clipEntries_->getCount(); ++i) {
        static_cast<ClipEntry*>(clipEntries_->get(i))->stale = 1;
    }
    pruneClips();
}

int POLYHEDRON::clipCacheSize() const
{
    MutexLock lock(&GeometryCacheLock, 1);
    return clipEntries_ ? clipEntries_->getCount() : 0;
}
