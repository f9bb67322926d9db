// Meshes, the exact vertex map and the mesh sinks of the STL formats.
#include "Geometry/formats/StlMesh.h"

#include "glue_vc/ScopeGuards.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/mman.h>
#include <type_traits>
#include <utility>

namespace {

// Used twice: reset makes no table for fewer expected vertices, and insert switches from the
// ordered search to a table once the count reaches it.
constexpr uint32_t kLinearBelow = 32;

// Half as much again, and at least one more.
uint32_t Grown(uint32_t n)
{
    // Computed in 64 bits so that the sum cannot wrap before it is capped. 100 gives 150; 1 gives
    // 1 + 0, which the lower bound raises to 2; 0 gives 1.
    const uint64_t g = static_cast<uint64_t>(n) + n / 2;
    return static_cast<uint32_t>(std::max<uint64_t>(std::min<uint64_t>(g, UINT32_MAX), static_cast<uint64_t>(n) + 1));
}

// The unsigned integer as wide as T, as std::bit_cast demands equal sizes.
template <class T>
using BITS = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;

}  // namespace

namespace {

constexpr size_t kLargePage = size_t(2) << 20;

// Asks the kernel to back the whole large pages inside a fresh block (an
// array about to be filled) as such: fewer faults, and fewer translation
// entries for the tables looked up at random.
template <class T>
T* StlMeshLargePaged(T* block, size_t count)
{
    // The start is rounded up and the end down, so memory of neighbouring blocks is not included.
    // A 5 MiB array at 0x300000 gives 0x400000 to 0x800000, two whole pages.
    const uintptr_t from = (reinterpret_cast<uintptr_t>(block) + kLargePage - 1) & ~(kLargePage - 1);
    const uintptr_t to = (reinterpret_cast<uintptr_t>(block + count)) & ~(kLargePage - 1);
    // For a small array the rounded start can lie past the rounded end, and the unsigned
    // difference would then wrap. The result of madvise is ignored because it is only a hint: the
    // contents are the same either way.
    if (to > from)
        ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
    return block;
}

}  // namespace

template <class T>
void STL_MESH_T<T>::resize(uint32_t newVertexCount, uint32_t newFacetCount)
{
    if (newFacetCount != facetCount) {
        STL_FACET_T<T>* fresh = new STL_FACET_T<T>[newFacetCount];
        delete[] facets;
        facets = fresh;
        facetCount = newFacetCount;
    }
    if (newVertexCount != vertexCount) {
        STL_VERTEX_T<T>* fresh = new STL_VERTEX_T<T>[newVertexCount];
        delete[] vertices;
        vertices = fresh;
        vertexCount = newVertexCount;
    }
}

// ---- VERTEX_INDEX_MAP ------------------------------------------------------

template <class T>
void VERTEX_INDEX_MAP<T>::release()
{
    // The slots come from malloc or aligned_alloc and the other two arrays from new[], so each
    // must go back its own way.
    std::free(slots_);
    delete[] recent_;
    delete[] vertices_;
    // Nulls and zero counts let release run again, as it does in reset and later in the
    // destructor.
    slots_ = nullptr;
    recent_ = nullptr;
    vertices_ = nullptr;
    slotCount_ = 0;
    vertexCapacity_ = vertexCount_ = 0;
}

template <class T>
void VERTEX_INDEX_MAP<T>::reset(uint32_t n)
{
    release();
    // If this throws, release has already left an empty map that can be destroyed or reset.
    vertices_ = StlMeshLargePaged(new STL_VERTEX_T<T>[n], n);
    vertexCapacity_ = n;
    // slotCount_ stays 0, which insert and prefetch take to mean that there is no table.
    if (n < kLinearBelow)
        return;
    // The slot count must be a power of two because positions are taken with a mask. For n = 100
    // it goes 64, 128, 256 and stops, being at least 200; the cap at 2^31 keeps the doubling from
    // wrapping to 0.
    uint32_t slots = 2 * kLinearBelow;
    while (slots < 2 * static_cast<uint64_t>(n) && slots < (1u << 31))
        slots *= 2;
    makeSlots(slots);
}

namespace {

// A block of bytes for a table; a large one on whole large pages, which
// the kernel is asked to back as such: a table looked up at random then
// costs one address-translation entry a large page. Throws bad_alloc.
void* TableBlock(size_t bytes)
{
    if (bytes < kLargePage) {
        void* block = std::malloc(bytes);
        if (!block)
            throw std::bad_alloc();
        return block;
    }
    // Rounded up to whole large pages, so that the size is a multiple of the alignment and the
    // advice covers the entire block: 3 MiB becomes 4 MiB.
    const size_t whole = (bytes + kLargePage - 1) / kLargePage * kLargePage;
    void* block = std::aligned_alloc(kLargePage, whole);
    if (!block)
        throw std::bad_alloc();
    ::madvise(block, whole, MADV_HUGEPAGE);
    return block;
}

}  // namespace

template <class T>
void VERTEX_INDEX_MAP<T>::makeSlots(uint32_t slots)
{
    SLOT* fresh = static_cast<SLOT*>(TableBlock(sizeof(SLOT) * static_cast<size_t>(slots)));
    // The recent table outlives a growth of the slots: its entries hold a key and a vertex index,
    // and neither changes when the slots move.
    if (!recent_) {
        {
            // fresh is a raw block that no destructor would free if the next allocation throws.
            const OnThrow undoOnThrow([&] { std::free(fresh); });
            recent_ = new SLOT[kRecent];
        }
        for (uint32_t k = 0; k < kRecent; ++k)
            recent_[k].vertex = kFree;
    }
    // The old slots go only now that both allocations have succeeded.
    std::free(slots_);
    slots_ = fresh;
    slotCount_ = slots;
    for (uint32_t k = 0; k < slots; ++k)
        slots_[k].vertex = kFree;
    // The table is refilled from the vertex store, not from the old slots. The stored vertices are
    // already distinct, so the probe looks for a free slot without comparing keys.
    for (uint32_t index = 0; index < vertexCount_; ++index) {
        const STL_VERTEX_T<T>& w = vertices_[index];
        const T v[3] = {w.x, w.y, w.z};
        uint32_t at = hash(v) & (slotCount_ - 1);
        while (slots_[at].vertex != kFree)
            at = (at + 1) & (slotCount_ - 1);
        slots_[at] = SLOT{{w.x, w.y, w.z}, index};
    }
}

template <class T>
bool VERTEX_INDEX_MAP<T>::equal(uint32_t index, const T v[3]) const
{
    const STL_VERTEX_T<T>& w = vertices_[index];
    return std::bit_cast<BITS<T>>(w.x) == std::bit_cast<BITS<T>>(v[0]) &&
           std::bit_cast<BITS<T>>(w.y) == std::bit_cast<BITS<T>>(v[1]) &&
           std::bit_cast<BITS<T>>(w.z) == std::bit_cast<BITS<T>>(v[2]);
}

// The coordinates' bit patterns are mixed one after the other, so that
// round values (whose low bits are all zero) and permuted coordinates
// spread over the slots.
template <class T>
uint32_t VERTEX_INDEX_MAP<T>::hash(const T v[3]) const
{
    constexpr uint64_t kMix = 0x9E3779B97F4A7C15ull;
    uint64_t h = 0;
    for (int k = 0; k < 3; ++k) {
        h = (h ^ static_cast<uint64_t>(std::bit_cast<BITS<T>>(v[k]))) * kMix;
        // The multiplication carries bits only upwards; the shift brings the high ones back down
        // before the next coordinate is mixed in.
        h ^= h >> 29;
    }
    // The tables mask off all but the low bits, so the upper half is folded into them.
    return static_cast<uint32_t>(h ^ (h >> 32));
}

template <class T>
bool VERTEX_INDEX_MAP<T>::sameKey(const SLOT& slot, const T v[3])
{
    // The free test must come first: makeSlots sets only the vertex of an empty slot, and its key
    // is uninitialised.
    return slot.vertex != kFree && std::bit_cast<BITS<T>>(slot.key[0]) == std::bit_cast<BITS<T>>(v[0]) &&
           std::bit_cast<BITS<T>>(slot.key[1]) == std::bit_cast<BITS<T>>(v[1]) &&
           std::bit_cast<BITS<T>>(slot.key[2]) == std::bit_cast<BITS<T>>(v[2]);
}

// h must be hash(v) of the same coordinates; with another value the search could miss a stored
// vertex and append it twice. The recent table is asked first, then the slots, and only then is
// the vertex appended.
template <class T>
uint32_t VERTEX_INDEX_MAP<T>::insert(const T v[3], uint32_t h)
{
    uint32_t at = 0;
    SLOT* recent = nullptr;
    if (slotCount_) {
        // The low 12 bits of h choose one of 4096 places, and a later vertex with the same bits
        // overwrites it. A miss here therefore proves nothing, and the slots must still be
        // searched.
        recent = recent_ + (h & (kRecent - 1));
        if (sameKey(*recent, v))
            return recent->vertex;
        at = h & (slotCount_ - 1);
        for (;;) {
            const SLOT& slot = slots_[at];
            // Entries are never removed one by one, so a free slot on the probe path proves that v
            // is absent; at then marks where it will be entered.
            if (slot.vertex == kFree)
                break;
            if (sameKey(slot, v)) {
                *recent = slot;
                return slot.vertex;
            }
            at = (at + 1) & (slotCount_ - 1);
        }
    } else {
        for (uint32_t k = 0; k < vertexCount_; ++k)
            if (equal(k, v))
                return k;
    }

    if (vertexCount_ == vertexCapacity_) {
        const uint32_t capacity = Grown(vertexCapacity_);
        STL_VERTEX_T<T>* bigger = new STL_VERTEX_T<T>[capacity];
        // The copy is made before the old array is freed, so a failed allocation loses no
        // vertices. Indices stay valid, while pointers into the store do not.
        std::copy(vertices_, vertices_ + vertexCount_, bigger);
        delete[] vertices_;
        vertices_ = bigger;
        vertexCapacity_ = capacity;
    }
    const uint32_t index = vertexCount_++;
    vertices_[index] = STL_VERTEX_T<T>{v[0], v[1], v[2]};

    if (slotCount_) {
        slots_[at] = *recent = SLOT{{v[0], v[1], v[2]}, index};
        // More vertices than the guess: twice the slots keeps the table at
        // most half full.
        if (vertexCount_ > slotCount_ / 2 && slotCount_ < (1u << 31))
            makeSlots(2 * slotCount_);
    } else if (vertexCount_ >= kLinearBelow) {
        // More than the few expected: the table from now on.
        makeSlots(4 * kLinearBelow);
    }
    return index;
}

template <class T>
void VERTEX_INDEX_MAP<T>::giveVerticesTo(STL_MESH_T<T>& mesh)
{
    // The slots still describe the vertices handed away, so the map needs a reset before its next
    // insert.
    std::swap(mesh.vertices, vertices_);
    std::swap(mesh.vertexCount, vertexCount_);
    // The mesh's former array is what the map now holds and frees.
    vertexCapacity_ = vertexCount_;
}

// ---- STL_MESH_SINK ---------------------------------------------------------

// Facets made at first for a count the data may not hold: a file that
// announces billions and ends early costs no more than this.
constexpr uint32_t kUnheldFirstFacets = 1u << 12;

template <class T>
void STL_MESH_SINK<T>::begin(uint32_t headerLength, const char* header, uint32_t count, bool countHeld)
{
    headerKept_ = header ? std::min<uint32_t>(headerLength, sizeof header_) : 0;
    if (headerKept_)
        std::memcpy(header_, header, headerKept_);
    // The old array is dropped and the counts are zeroed before anything is allocated, so a throw
    // below leaves nothing to be freed twice.
    delete[] facets_;
    facets_ = nullptr;
    announced_ = capacity_ = received_ = 0;
    // An unheld count of 4000000000 starts with 4096 facets, and the map below with room for 2050
    // vertices.
    const uint32_t first = countHeld ? count : std::min(count, kUnheldFirstFacets);
    facets_ = StlMeshLargePaged(new STL_FACET_T<T>[first], first);
    capacity_ = first;
    announced_ = count;
    // By Euler's formula a closed triangle surface without holes through it has F / 2 + 2
    // vertices: the 12 triangles of a cube give 8. Other meshes only make the map grow.
    map_.reset(first / 2 + 2);
    pendingCount_ = pendingFirst_ = 0;
}

template <class T>
void STL_MESH_SINK<T>::refit(uint32_t n)
{
    STL_FACET_T<T>* fresh = new STL_FACET_T<T>[n];
    std::copy(facets_, facets_ + received_, fresh);
    delete[] facets_;
    facets_ = fresh;
    capacity_ = n;
}

template <class T>
void STL_MESH_SINK<T>::triangle(uint32_t i, const T normal[3], const T a[3], const T b[3], const T c[3])
{
    if (i >= announced_)
        return;
    // Doubles the capacity, but never past the announced count: with 10000 announced, 4096 grows
    // to 8192 and then to 10000. The 64-bit arithmetic keeps the doubling from wrapping.
    if (i >= capacity_)
        refit(static_cast<uint32_t>(
            std::min<uint64_t>(announced_, std::max<uint64_t>(i + uint64_t(1), 2 * uint64_t(capacity_)))));
    received_ = std::max(received_, i + 1);
    STL_FACET_T<T>& f = facets_[i];
    f.normal[0] = normal[0];
    f.normal[1] = normal[1];
    f.normal[2] = normal[2];
    // The ring is full, so its oldest triangle is stored to free a place. Going oldest first keeps
    // the vertex indices in order of first appearance.
    if (pendingCount_ == kAhead) {
        store(pending_[pendingFirst_]);
        pendingFirst_ = (pendingFirst_ + 1) % kAhead;
        --pendingCount_;
    }
    // With the first at 3 and 7 waiting, the new one goes to (3 + 7) % 8 = 2, the place just
    // vacated.
    PENDING& p = pending_[(pendingFirst_ + pendingCount_++) % kAhead];
    p.index = i;
    for (int k = 0; k < 3; ++k) {
        p.corners[0][k] = a[k];
        p.corners[1][k] = b[k];
        p.corners[2][k] = c[k];
    }
    // A hash depends on the coordinates alone, so it stays good even if the table grows before the
    // triangle is stored.
    for (int k = 0; k < 3; ++k)
        p.hashes[k] = map_.prefetch(p.corners[k]);
}

template <class T>
void STL_MESH_SINK<T>::store(const PENDING& p)
{
    // The facet is found by index because the array may have moved since the triangle arrived; its
    // corners are unset until this point.
    STL_FACET_T<T>& f = facets_[p.index];
    for (int k = 0; k < 3; ++k)
        f.corner[k] = map_.insert(p.corners[k], p.hashes[k]);
}

template <class T>
void STL_MESH_SINK<T>::end()
{
    // Up to 8 triangles still wait here; unless they are stored, their facets would have no corner
    // indices and their vertices would be missing from the map.
    for (; pendingCount_; --pendingCount_, pendingFirst_ = (pendingFirst_ + 1) % kAhead)
        store(pending_[pendingFirst_]);
    // Trims the spare capacity. The null test serves an end without a begin, where both counts are
    // 0 and the mesh must still get a zero-length array.
    if (capacity_ != received_ || !facets_)
        refit(received_);
    // Nothing below allocates: the mesh and the header change together.
    std::swap(mesh_->facets, facets_);
    mesh_->facetCount = received_;
    // After the swap this is the mesh's former array.
    delete[] facets_;
    facets_ = nullptr;
    announced_ = capacity_ = received_ = 0;
    map_.giveVerticesTo(*mesh_);
    if (headerBuffer_) {
        if (headerKept_)
            std::memcpy(headerBuffer_, header_, headerKept_);
        if (headerLength_)
            *headerLength_ = headerKept_;
    } else if (headerLength_) {
        *headerLength_ = 0;
    }
}

// ---- StlFacetSource --------------------------------------------------------

template <class T>
void StlFacetSource<T>::header(uint32_t* nameLength, const char** name, uint32_t* count) const
{
    *nameLength = nameLength_;
    *name = name_;
    *count = mesh_ ? mesh_->facetCount : 0;
}

// False may leave out partly filled, since each corner is checked just before its coordinates are
// copied.
template <class T>
bool StlFacetSource<T>::facet(uint32_t i, T out[12]) const
{
    if (!mesh_ || i >= mesh_->facetCount)
        return false;
    const STL_FACET_T<T>& f = mesh_->facets[i];
    out[0] = f.normal[0];
    out[1] = f.normal[1];
    out[2] = f.normal[2];
    for (int k = 0; k < 3; ++k) {
        if (f.corner[k] >= mesh_->vertexCount)
            return false;
        const STL_VERTEX_T<T>& v = mesh_->vertices[f.corner[k]];
        // Corner k starts at 3 + 3 * k, after the normal: corner C, k = 2, fills out[9] to
        // out[11].
        out[3 + 3 * k] = v.x;
        out[4 + 3 * k] = v.y;
        out[5 + 3 * k] = v.z;
    }
    return true;
}

// The member definitions live in this source file, so another coordinate type needs its own
// instantiations here to link.
template class STL_MESH_T<float>;
template class STL_MESH_T<double>;
template class VERTEX_INDEX_MAP<float>;
template class VERTEX_INDEX_MAP<double>;
template class STL_MESH_SINK<float>;
template class STL_MESH_SINK<double>;
template class StlFacetSource<float>;
template class StlFacetSource<double>;
