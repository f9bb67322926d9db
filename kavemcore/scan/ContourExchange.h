#pragma once
// What the engine and the outside contour library exchange: the records it
// reads through the parameter block and the two callback objects it calls
// through their tables. The library includes this header (and
// Geometry/ValueArray.h) only.

#include <cstdint>
#include <memory>

class CONTOUR_LIST;
class CONTOUR_RECORD;
class FACE_SET;

// A mesh handed back by the library: pointCount (x, y, z) points and
// faceCount faces, face f having faceSizes[f] point indices, read in order
// from indices.
struct EXCHANGE_MESH {
    int32_t pointCount;
    int32_t faceCount;
    const double* points;
    const int32_t* faceSizes;
    const int32_t* indices;
};

// The edges of the model: four ints per edge (start point, end point, the
// face on it, the face across it or -1).
struct EXCHANGE_EDGE_LIST {
    int32_t count;
    int32_t reserved;
    const int32_t* edges;
};

// A merge the library reports: the group index and, at byte 4, whether it
// was done.
struct EXCHANGE_MERGE_REPORT {
    int32_t group;
    uint8_t done;
};

// Collects merged contours against the n source records.
class MERGE_CONTOURS_SINK {
public:
    MERGE_CONTOURS_SINK(const CONTOUR_RECORD* sources, int count);
    virtual ~MERGE_CONTOURS_SINK();
    MERGE_CONTOURS_SINK(const MERGE_CONTOURS_SINK&) = delete;
    MERGE_CONTOURS_SINK& operator=(const MERGE_CONTOURS_SINK&) = delete;

    // A record of the angle and the count (x, y) points; its tag is the OR
    // of the tags of sources a and b, its further attributes their second,
    // then their first attributes. Ignored for a source index out of range.
    virtual void addMergedContour(double angle, int count, const double* points, int a, int b);
    // Does nothing.
    virtual void idle();

    CONTOUR_LIST& result() { return *result_; }

private:
    const CONTOUR_RECORD* sources_;
    int count_;
    std::unique_ptr<CONTOUR_LIST> result_;
};

// Collects the planes and the reduced mesh of the edge reduction.
class EDGE_REDUCTION_SINK {
public:
    EDGE_REDUCTION_SINK();
    virtual ~EDGE_REDUCTION_SINK();
    EDGE_REDUCTION_SINK(const EDGE_REDUCTION_SINK&) = delete;
    EDGE_REDUCTION_SINK& operator=(const EDGE_REDUCTION_SINK&) = delete;

    // 32 bytes: unit normal x, y, z and offset; null is ignored.
    virtual void addSegment(const void* record);
    // Code 0: the EXCHANGE_MESH replaces the result face set (a mesh naming
    // a missing point is ignored); code 1: an EXCHANGE_MERGE_REPORT counted
    // as done or failed; others nothing.
    virtual void notify(int code, const void* object);

    FACE_SET& faces() { return *faces_; }
    int planeCount() const;
    const double* plane(int i) const;
    int done = 0, failed = 0;

private:
    std::unique_ptr<FACE_SET> faces_;
    struct PLANES;
    std::unique_ptr<PLANES> planes_;
};
