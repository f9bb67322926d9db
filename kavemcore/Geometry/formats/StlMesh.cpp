// Meshes, the exact vertex map and the mesh sinks of the STL formats.
#include "Geometry/formats/StlMesh.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>
#include <utility>

namespace {

constexpr uint32_t kLinearBelow = 32;

// Half as much again, and at least one more.
uint32_t Grown(uint32_t n)
{
    const uint64_t g = static_cast<uint64_t>(n) + n / 2;
    return static_cast<uint32_t>(std::max<uint64_t>(std::min<uint64_t>(g, UINT32_MAX), static_cast<uint64_t>(n) + 1));
}

template <class T>
using BITS = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;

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
    delete[] entries_;
    delete[] vertices_;
    entries_ = nullptr;
    vertices_ = nullptr;
    entryCapacity_ = entriesUsed_ = bucketCount_ = 0;
    vertexCapacity_ = vertexCount_ = 0;
}

template <class T>
void VERTEX_INDEX_MAP<T>::reset(uint32_t n)
{
    release();
    vertices_ = new STL_VERTEX_T<T>[n];
    vertexCapacity_ = n;
    if (n < kLinearBelow)
        return;
    uint32_t buckets = kLinearBelow;
    while (buckets < n && buckets < (1u << 30))
        buckets *= 2;
    makeBuckets(buckets);
}

// Heads (each the free end of its chain while empty) for buckets buckets,
// a power of two, and the vertices held so far linked in again.
template <class T>
void VERTEX_INDEX_MAP<T>::makeBuckets(uint32_t buckets)
{
    ENTRY* fresh = new ENTRY[static_cast<size_t>(buckets) + vertexCapacity_];
    delete[] entries_;
    entries_ = fresh;
    bucketCount_ = buckets;
    entryCapacity_ = buckets + vertexCapacity_;
    for (uint32_t k = 0; k < bucketCount_; ++k)
        entries_[k] = ENTRY{0, 0};
    entriesUsed_ = bucketCount_;
    for (uint32_t index = 0; index < vertexCount_; ++index) {
        const STL_VERTEX_T<T>& w = vertices_[index];
        const T v[3] = {w.x, w.y, w.z};
        uint32_t end = hash(v);
        while (entries_[end].next != 0)
            end = entries_[end].next;
        link(end, index);
    }
}

template <class T>
void VERTEX_INDEX_MAP<T>::link(uint32_t freeEnd, uint32_t index)
{
    if (entriesUsed_ == entryCapacity_) {
        const uint32_t capacity = Grown(entryCapacity_);
        ENTRY* bigger = new ENTRY[capacity];
        std::copy(entries_, entries_ + entriesUsed_, bigger);
        delete[] entries_;
        entries_ = bigger;
        entryCapacity_ = capacity;
    }
    const uint32_t fresh = entriesUsed_++;
    entries_[fresh] = ENTRY{0, 0};
    entries_[freeEnd].next = fresh;
    entries_[freeEnd].vertex = index;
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
// spread over the buckets.
template <class T>
uint32_t VERTEX_INDEX_MAP<T>::hash(const T v[3]) const
{
    constexpr uint64_t kMix = 0x9E3779B97F4A7C15ull;
    uint64_t h = 0;
    for (int k = 0; k < 3; ++k) {
        h = (h ^ static_cast<uint64_t>(std::bit_cast<BITS<T>>(v[k]))) * kMix;
        h ^= h >> 29;
    }
    return static_cast<uint32_t>(h ^ (h >> 32)) & (bucketCount_ - 1);
}

template <class T>
uint32_t VERTEX_INDEX_MAP<T>::insert(const T v[3])
{
    uint32_t freeEnd = 0;
    if (bucketCount_) {
        freeEnd = hash(v);
        while (entries_[freeEnd].next != 0) {
            if (equal(entries_[freeEnd].vertex, v))
                return entries_[freeEnd].vertex;
            freeEnd = entries_[freeEnd].next;
        }
    } else {
        for (uint32_t k = 0; k < vertexCount_; ++k)
            if (equal(k, v))
                return k;
    }

    if (vertexCount_ == vertexCapacity_) {
        const uint32_t capacity = Grown(vertexCapacity_);
        STL_VERTEX_T<T>* bigger = new STL_VERTEX_T<T>[capacity];
        std::copy(vertices_, vertices_ + vertexCount_, bigger);
        delete[] vertices_;
        vertices_ = bigger;
        vertexCapacity_ = capacity;
    }
    const uint32_t index = vertexCount_++;
    vertices_[index] = STL_VERTEX_T<T>{v[0], v[1], v[2]};

    if (bucketCount_) {
        link(freeEnd, index);
        // More vertices than the guess: four times the buckets keeps the
        // chains short.
        if (vertexCount_ > 2 * bucketCount_ && bucketCount_ < (1u << 30))
            makeBuckets(4 * bucketCount_);
    }
    return index;
}

template <class T>
void VERTEX_INDEX_MAP<T>::giveVerticesTo(STL_MESH_T<T>& mesh)
{
    std::swap(mesh.vertices, vertices_);
    std::swap(mesh.vertexCount, vertexCount_);
    // The mesh's former array is what the map now holds and frees.
    vertexCapacity_ = vertexCount_;
}

// ---- STL_MESH_SINK ---------------------------------------------------------

template <class T>
void STL_MESH_SINK<T>::begin(uint32_t headerLength, const char* header, uint32_t count)
{
    if (headerBuffer_) {
        const uint32_t n = header ? std::min<uint32_t>(headerLength, 80) : 0;
        if (n)
            std::memcpy(headerBuffer_, header, n);
        if (headerLength_)
            *headerLength_ = n;
    } else if (headerLength_) {
        *headerLength_ = 0;
    }
    mesh_->resize(0, count);
    map_.reset(count / 2 + 2);
}

template <class T>
void STL_MESH_SINK<T>::triangle(uint32_t i, const T normal[3], const T a[3], const T b[3], const T c[3])
{
    if (i >= mesh_->facetCount)
        return;
    STL_FACET_T<T>& f = mesh_->facets[i];
    f.corner[0] = map_.insert(a);
    f.corner[1] = map_.insert(b);
    f.corner[2] = map_.insert(c);
    f.normal[0] = normal[0];
    f.normal[1] = normal[1];
    f.normal[2] = normal[2];
}

template <class T>
void STL_MESH_SINK<T>::end()
{
    map_.giveVerticesTo(*mesh_);
}

// ---- StlFacetSource --------------------------------------------------------

template <class T>
void StlFacetSource<T>::header(uint32_t* nameLength, const char** name, uint32_t* count) const
{
    *nameLength = nameLength_;
    *name = name_;
    *count = mesh_ ? mesh_->facetCount : 0;
}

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
        out[3 + 3 * k] = v.x;
        out[4 + 3 * k] = v.y;
        out[5 + 3 * k] = v.z;
    }
    return true;
}

template class STL_MESH_T<float>;
template class STL_MESH_T<double>;
template class VERTEX_INDEX_MAP<float>;
template class VERTEX_INDEX_MAP<double>;
template class STL_MESH_SINK<float>;
template class STL_MESH_SINK<double>;
template class StlFacetSource<float>;
template class StlFacetSource<double>;
