#pragma once
// The in-memory triangle meshes of the STL files and the sinks that build
// them from a stream of triangles, merging equal corners into one vertex.
//
// STL_MESH holds float coordinates and normals, STL_MESH_D doubles. A facet
// names its three corners by vertex index and keeps the normal it was
// given; normals are never recomputed.

#include <cstdint>

template <class T>
struct STL_VERTEX_T {
    T x, y, z;
};

template <class T>
struct STL_FACET_T {
    uint32_t corner[3];  // vertex indices of corners A, B, C
    T normal[3];
};

template <class T>
class STL_MESH_T {
public:
    uint32_t vertexCount = 0;
    uint32_t facetCount = 0;
    STL_VERTEX_T<T>* vertices;
    STL_FACET_T<T>* facets;

    // Counts 0 and two zero-length arrays.
    STL_MESH_T() : vertices(new STL_VERTEX_T<T>[0]), facets(new STL_FACET_T<T>[0]) {}
    STL_MESH_T(const STL_MESH_T&) = delete;
    STL_MESH_T& operator=(const STL_MESH_T&) = delete;
    ~STL_MESH_T()
    {
        delete[] facets;
        delete[] vertices;
    }

    // Each array is replaced by a fresh one only when its count changes;
    // contents are not kept. May throw std::bad_alloc, leaving the mesh as
    // it was.
    void resize(uint32_t newVertexCount, uint32_t newFacetCount);
};

typedef STL_MESH_T<float> STL_MESH;
typedef STL_MESH_T<double> STL_MESH_D;

// Vertex store with exact look-up: two vertices are equal when their
// coordinates are equal bit for bit (+0 and -0 differ, a NaN equals the
// same NaN). Fewer than 32 expected vertices are searched in order; more go
// through an open table that holds each vertex's coordinates beside its
// index, at most half full, in front of which a small table of the
// vertices met last answers the corners that come back soon (as a mesh's
// neighbouring facets share them); the hashes only spread the work, the
// indices are the order of first appearance either way.
template <class T>
class VERTEX_INDEX_MAP {
public:
    VERTEX_INDEX_MAP() = default;
    VERTEX_INDEX_MAP(const VERTEX_INDEX_MAP&) = delete;
    VERTEX_INDEX_MAP& operator=(const VERTEX_INDEX_MAP&) = delete;
    ~VERTEX_INDEX_MAP() { release(); }

    // Empties the map and makes room for n vertices.
    void reset(uint32_t n);
    // The index of the vertex equal to v, appended when there is none.
    uint32_t insert(const T v[3]) { return insert(v, hash(v)); }
    // The same with the mix of v that prefetch answered.
    uint32_t insert(const T v[3], uint32_t h);
    // Asks the processor for the table's slot of v ahead of its insert, so
    // that the corners of a facet are looked up at once; answers the mix of
    // v for the insert.
    uint32_t prefetch(const T v[3]) const
    {
        const uint32_t h = hash(v);
        if (slotCount_ && !sameKey(recent_[h & (kRecent - 1)], v))
            __builtin_prefetch(slots_ + (h & (slotCount_ - 1)));
        return h;
    }
    // Frees the table and the vertex store.
    void release();

    uint32_t count() const { return vertexCount_; }
    // Hands the vertex store to the mesh, taking the mesh's old array to
    // free later; the mesh's vertex count becomes the map's.
    void giveVerticesTo(STL_MESH_T<T>& mesh);

private:
    static constexpr uint32_t kFree = 0xFFFFFFFFu;
    static constexpr uint32_t kRecent = 4096;
    struct SLOT {
        T key[3];
        uint32_t vertex;  // kFree: an empty slot
    };

    bool equal(uint32_t index, const T v[3]) const;
    static bool sameKey(const SLOT& slot, const T v[3]);
    // The mix of the coordinates; its low bits place a vertex in either
    // table.
    uint32_t hash(const T v[3]) const;
    // A table of `slots` free slots (a power of two), the vertices held so
    // far entered again.
    void makeSlots(uint32_t slots);

    uint32_t slotCount_ = 0;
    SLOT* slots_ = nullptr;
    SLOT* recent_ = nullptr;  // kRecent slots while there is a table
    uint32_t vertexCapacity_ = 0;
    uint32_t vertexCount_ = 0;
    STL_VERTEX_T<T>* vertices_ = nullptr;
};

// Receives the triangles of one solid: begin once, triangle once per
// triangle with increasing index, end once. countHeld tells that the data
// is known to hold the count's triangles (a stream of known length, a
// text counted through); otherwise the count is only what the file says.
template <class T>
class STL_TRIANGLE_SINK {
public:
    virtual void begin(uint32_t headerLength, const char* header, uint32_t count, bool countHeld) = 0;
    virtual void triangle(uint32_t i, const T normal[3], const T a[3], const T b[3], const T c[3]) = 0;
    virtual void end() = 0;

protected:
    ~STL_TRIANGLE_SINK() = default;
};

// Builds a mesh: begin keeps the header and makes the sink's own facet
// array, for all count facets when the count is held, else for a first
// share that grows by doubling as the triangles arrive; triangle i stores
// the merged corner indices and the normal; end fits the facet array to
// the triangles received and hands it and the merged vertices to the mesh,
// and the header to the caller's buffer (when given; its length into
// *headerLength, 0 without a buffer). Until end, the mesh and the caller's
// header are left alone, so a failed read changes neither.
template <class T>
class STL_MESH_SINK final : public STL_TRIANGLE_SINK<T> {
public:
    // headerBuffer holds at least 80 bytes or is null.
    STL_MESH_SINK(uint32_t* headerLength, char* headerBuffer, STL_MESH_T<T>* mesh)
        : headerLength_(headerLength), headerBuffer_(headerBuffer), mesh_(mesh)
    {
    }
    STL_MESH_SINK(const STL_MESH_SINK&) = delete;
    STL_MESH_SINK& operator=(const STL_MESH_SINK&) = delete;
    ~STL_MESH_SINK() { delete[] facets_; }

    // Each throws std::bad_alloc when memory runs out; the readers answer
    // false then.
    void begin(uint32_t headerLength, const char* header, uint32_t count, bool countHeld) override;
    void triangle(uint32_t i, const T normal[3], const T a[3], const T b[3], const T c[3]) override;
    void end() override;

private:
    // Facets wait this many triangles, their table slots asked for, before
    // their corners are looked up.
    static constexpr uint32_t kAhead = 8;
    struct PENDING {
        uint32_t index;
        uint32_t hashes[3];
        T corners[3][3];
    };
    void store(const PENDING& p);
    // Moves the received facets to an array of n >= received_ facets.
    void refit(uint32_t n);

    uint32_t* headerLength_;
    char* headerBuffer_;
    STL_MESH_T<T>* mesh_;
    char header_[80];
    uint32_t headerKept_ = 0;
    STL_FACET_T<T>* facets_ = nullptr;
    uint32_t announced_ = 0;  // the count begin was given
    uint32_t capacity_ = 0;
    uint32_t received_ = 0;  // one past the highest facet stored
    VERTEX_INDEX_MAP<T> map_;
    PENDING pending_[kAhead];
    uint32_t pendingCount_ = 0;
    uint32_t pendingFirst_ = 0;
};

typedef STL_MESH_SINK<float> StlMeshSink;
typedef STL_MESH_SINK<double> StlMeshSinkDouble;

// The facets of a mesh for the writers, with a solid name (text) or header
// (binary).
template <class T>
class StlFacetSource {
public:
    StlFacetSource(uint32_t nameLength, const char* name, const STL_MESH_T<T>* mesh)
        : nameLength_(name ? nameLength : 0), name_(name), mesh_(mesh)
    {
    }

    void header(uint32_t* nameLength, const char** name, uint32_t* count) const;
    // The normal and corners A, B, C of facet i, one after the other in
    // out[0..12). False when a corner names no vertex of the mesh.
    bool facet(uint32_t i, T out[12]) const;

private:
    uint32_t nameLength_;
    const char* name_;
    const STL_MESH_T<T>* mesh_;
};
