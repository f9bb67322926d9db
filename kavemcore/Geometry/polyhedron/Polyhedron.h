#pragma once
// The engine's compact polyhedron: vertices, bones (edges) and sides (faces)
// in flat arrays with 16-bit indices, plus derived-data caches that other
// areas fill on first use through installable providers.
//
// A side's vertex loop lists its n vertices counter-clockwise as seen from
// outside and repeats the first index at the end (n + 1 entries). A bone
// runs from its first to its second vertex along the loop of its first
// side; its second side is the neighbour across it (equal to the first
// while only one side has met it). Side planes have unit outward normals:
// normal | p + d > 0 outside.
//
// Geometry is not locked: one thread at a time builds or changes a
// polyhedron. The caches of all polyhedra are guarded by GeometryCacheLock;
// two threads asking for one cache at once build it once.

#include "KavemApi.h"
#include "devoru/Devoru.h"

#include <atomic>
#include <cstdint>

class Mutex;
class PtrArray;
class STREAM;
class POLYHEDRON;

// Guards the derived-data caches of every polyhedron. Made before the other
// static objects of the engine and destroyed after them.
extern Mutex GeometryCacheLock;

struct POLY_BONE {
    uint16_t first;       // first vertex
    uint16_t second;      // second vertex
    uint16_t firstSide;   // the side whose loop runs first -> second
    uint16_t secondSide;  // the neighbour across the bone
};

struct POLY_SIDE {
    uint16_t* loop;  // closed vertex loop, owned
    PLANE plane;
};

// Geometry of one bone seen from the origin (A, B: its vertex positions).
struct BONE_GEOMETRY {
    int32_t first;
    int32_t second;
    DEVORU normal;  // unit normal of the plane through the origin, A and B
    double aa;      // A | A
    double bb;      // B | B
    double ab;      // A | B
    double gram;    // aa * bb - ab * ab
};

// The convexity cache: one flag per bone (1 convex) and the whole-body
// answer.
struct CONVEX_BONE_FLAGS {
    int allConvex;
    uint8_t* flags;
    void* sideTable;  // the side crossing table when one is held
};

// ---------------------------------------------------------------------------
// Providers. Each makes its data for a polyhedron and takes it back; data a
// provider made is always handed back to that provider.

class KAVEM_API FACET_DESCRIPTION_PROVIDER {
public:
    virtual void* make(int sideCount, POLYHEDRON* polyhedron) = 0;
    virtual void release(void* description, int* classes, int sideCount) = 0;

protected:
    ~FACET_DESCRIPTION_PROVIDER() = default;
};

class FACE_DATA_PROVIDER;

struct FACE_DATA_RECORD {
    void* data;
    FACE_DATA_PROVIDER* provider;
};

class KAVEM_API FACE_DATA_PROVIDER {
public:
    // Fills *data for the polyhedron.
    virtual void make(void** data, POLYHEDRON* polyhedron) = 0;
    // Frees record->data; the polyhedron frees the record afterwards.
    virtual void release(FACE_DATA_RECORD* record, POLYHEDRON* polyhedron) = 0;

protected:
    ~FACE_DATA_PROVIDER() = default;
};

class KAVEM_API SIDE_GRID_PROVIDER {
public:
    virtual void* make(POLYHEDRON* polyhedron) = 0;
    virtual void release(void* grid) = 0;

protected:
    ~SIDE_GRID_PROVIDER() = default;
};

class KAVEM_API CLIP_PROVIDER {
public:
    // A new polyhedron: the given one cut by the planes (kept on their
    // inner sides).
    virtual POLYHEDRON* make(POLYHEDRON* polyhedron, int planeCount, const PLANE* planes) = 0;
    virtual void release(POLYHEDRON* clipped) = 0;

protected:
    ~CLIP_PROVIDER() = default;
};

// Install a provider for every polyhedron (null uninstalls). Data already
// made stays with the provider that made it.
KAVEM_API void SetFacetDescriptionProvider(FACET_DESCRIPTION_PROVIDER* provider);
// A face-data provider is outside code unless engineOwn: its calls run
// under the fault guard (GeometryCacheLock held), and one that throws or
// faults is reported ("Error in external code: <call>"), gives no face
// data and is not called again, not even to free what it made before.
KAVEM_API void SetFaceDataProvider(FACE_DATA_PROVIDER* provider, bool engineOwn = false);
KAVEM_API void SetSideGridProvider(SIDE_GRID_PROVIDER* provider);
KAVEM_API void SetClipProvider(CLIP_PROVIDER* provider);

// ---------------------------------------------------------------------------

class KAVEM_API POLYHEDRON {
public:
    // Arrays for the given counts (none for a count of 0 or less; counts
    // above 65535 are taken as 65535), vertices zero, no side loops, no
    // caches. (0, 0, 0) is the empty polyhedron.
    explicit POLYHEDRON(int vertexCount = 0, int boneCount = 0, int sideCount = 0);
    // The topology of closed face loops (n indices, then the first again)
    // ended by 0xFFFF: vertex count the largest index + 1, one side per
    // loop, bones made. Vertices are zero and planes unset.
    explicit POLYHEDRON(const uint16_t* loops);
    // Arrays by the given counts, the first sideCount loops of the list,
    // then bones: their count on success, else the bone capacity.
    POLYHEDRON(const uint16_t* loops, int vertexCount, int boneCount, int sideCount);
    POLYHEDRON(const POLYHEDRON&) = delete;
    POLYHEDRON& operator=(const POLYHEDRON&) = delete;
    virtual ~POLYHEDRON();

    // Reads a "POL1" record, current or older form. Bad or short input
    // throws the stream error and leaves the polyhedron empty.
    virtual void read(STREAM& stream);
    // Reads the raw file form from a file descriptor; errors as read().
    virtual void readFile(int fd);
    // The raw file form from a stream; errors as read().
    void readFileForm(STREAM& stream);
    // Bytes that write() produces.
    virtual int getSize(STREAM& stream);
    // Bytes of the raw file form.
    virtual int getFileSize(STREAM& stream);
    // Writes the "POL1" record.
    virtual void write(STREAM& stream);

    // Rebuilds the bones from the side loops, boneCount being the array's
    // capacity. Answers the number of bones (which becomes boneCount), or
    // -1 when the array is too small.
    int makeBones();
    // Recomputes every side plane; answers the side count.
    int computeSidePlanes();
    // From the stored planes; 0 without sides.
    double volume() const;
    // Mean of the vertices; zero without any.
    DEVORU vertexCentre() const;
    // Moves the vertex mean to the origin; answers the mean subtracted.
    DEVORU centreAtOrigin();
    // 1 when normal | p + d <= 0 for every side (1 without sides).
    int containsPoint(const DEVORU& p) const;
    // Deep copy of the geometry into target, whose content and caches are
    // released first. Caches are not copied.
    void copyTo(POLYHEDRON& target) const;
    bool hasContent() const;
    // Releases every cache, frees the arrays and zeroes the counts.
    void clear();
    // clear() before the arrays are built anew; a held convex info and
    // optimised-bone data each say so on the console first (code page 866).
    void clearForRebuild();

    // Derived-data caches.
    CONVEX_BONE_FLAGS* convexBoneFlags();
    // Asks the facet-description provider once; answers the description
    // (null without a provider).
    void* ensureFacetDescription();
    void releaseFacetDescription();
    void* facetDescription() const { return facetDescription_.load(std::memory_order_acquire); }
    int* facetClasses() const { return facetClasses_; }
    // Made by the current face-data provider on first use (null without
    // one, or when an outside provider fails); kept until the caches drop.
    void* faceData();
    void* sideGrid();
    void releaseSideGrid();
    BONE_GEOMETRY* boneGeometry();
    int boneGeometryCount() const;
    void refreshBoneGeometry();
    void dropBoneGeometry();
    // Convex flags, face data and bone geometry: after vertices moved.
    void dropGeometryCaches();

    // The clip provider's copy of this polyhedron cut by the planes,
    // shared while planes match within 1e-6; null for a count of 0 or
    // without a provider. Give each handle back with releaseClip().
    POLYHEDRON* clipByPlanes(const PLANE* planes, int count);
    void releaseClip(POLYHEDRON* handle);
    // Marks the results in use stale (they stay valid until released) and
    // drops the others.
    void staleClips();
    // Entries of the clip cache (for inspection).
    int clipCacheSize() const;

    void* reserved = nullptr;
    DEVORU* vertices = nullptr;
    POLY_BONE* bones = nullptr;
    POLY_SIDE* sides = nullptr;
    uint16_t vertexCount = 0;
    uint16_t boneCount = 0;
    uint16_t sideCount = 0;
    int32_t reservedInt = 0;

private:
    struct BoneGeometryRecord {
        int count;
        BONE_GEOMETRY* entries;
    };
    struct ClipEntry;

    void allocate(int vertexCount, int boneCount, int sideCount);
    void copyLoops(const uint16_t* loops, int count);
    void makeBonesWithGrowth();
    void freeGeometry();
    void releaseCaches();
    void dropGeometryCachesLocked();
    void refreshBoneGeometryLocked();
    void releaseClipEntry(ClipEntry* entry);
    void pruneClips();
    void readBody(STREAM& stream, bool rawForm);

    std::atomic<CONVEX_BONE_FLAGS*> convexFlags_{nullptr};
    int* facetClasses_ = nullptr;
    std::atomic<void*> facetDescription_{nullptr};
    FACET_DESCRIPTION_PROVIDER* facetProvider_ = nullptr;
    std::atomic<FACE_DATA_RECORD*> faceData_{nullptr};
    BoneGeometryRecord* boneGeometry_ = nullptr;
    std::atomic<void*> sideGrid_{nullptr};
    SIDE_GRID_PROVIDER* gridProvider_ = nullptr;
    PtrArray* clipEntries_ = nullptr;
};

// Entries of a closed loop, closing index included (a, b, c, a: 4); 0 for
// null.
KAVEM_API int SideLoopLength(const uint16_t* loop);
// 1 and *index of the bone joining a and b (either way) among the first
// count bones, searching from the last; 0 when none.
KAVEM_API int FindBone(int* index, const POLY_BONE* bones, int a, int b, int count);
// The plane of one side: normal from the area vector (or across the first
// edge when the area vanishes), through the centroid of the vertices.
KAVEM_API void ComputeSidePlane(PLANE& plane, const DEVORU* vertices, const uint16_t* loop);
