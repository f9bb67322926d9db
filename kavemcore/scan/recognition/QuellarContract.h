#pragma once
// The contract between the engine and the outside recognition library
// (quellar.so). The library is built against this header: every object
// handed over is called through its virtual table, addresses are
// pointer-sized and results come with their size in bytes.

#include <cstdint>

// Registered entry kinds.
enum : int {
    QUELLAR_KIND_RESERVED = 1,
    QUELLAR_KIND_ROUGH = 2,     // makeRoughPYH
    QUELLAR_KIND_POINTS = 3,    // findFractVMKPix
    QUELLAR_KIND_HEART = 4,     // makeNonConvexHeart
};

// Bytes handed over with their size.
struct QUELLAR_BYTES {
    const void* data;
    int64_t size;
};

// The inputs of a call by kind; null for a kind the call does not have.
class QUELLAR_ARGS {
public:
    virtual void* get(int kind) = 0;

protected:
    ~QUELLAR_ARGS() = default;
};

// Where the library hands its results: the kind, the data and its size in
// bytes. Data is read only within size.
class QUELLAR_RESULT_SINK {
public:
    virtual void* answer(int kind, const void* data, int64_t size) = 0;

protected:
    ~QUELLAR_RESULT_SINK() = default;
};

// An entry: non-zero on success.
typedef unsigned char (*QUELLAR_ENTRY)(QUELLAR_ARGS* args, QUELLAR_RESULT_SINK* sink);

// The engine's registrar, handed to exportDataQuellar during that call
// only. Kinds other than 1-4 are ignored.
class QUELLAR_REGISTRAR {
public:
    virtual void setEntry(int kind, QUELLAR_ENTRY entry) = 0;

protected:
    ~QUELLAR_REGISTRAR() = default;
};

typedef void (*QUELLAR_EXPORT_ENTRY)(QUELLAR_REGISTRAR* registrar);

// makeQuellar (projections, environment, callbacks, stream): the model
// written as POLYHED1 bytes into stream, an engine WRITE_STREAM.
typedef unsigned char (*QUELLAR_MAKE_ENTRY)(void* projections, void* environment, void* callbacks, void* stream);

// The camera of a contour: picture size in pixels, an origin (its x the
// depth offset), an axis and the camera distance.
struct QUELLAR_CAMERA_FRAME {
    double width, height;
    double origin[3];
    double axis[3];
    double distance;
};

// makeRoughPYH's item per contour: the camera and the contour's outline,
// count points (x, y) in picture units.
struct QUELLAR_ROUGH_ITEM {
    QUELLAR_CAMERA_FRAME frame;
    const double* points;
    int32_t count;
};

// makeNonConvexHeart's point range per contour: count points (x, y) of the
// contour's stretch beyond the holder plane, in its view's model plane.
struct QUELLAR_POINT_RANGE {
    const double* points;
    int32_t count;
};

// A segment the library registers while makeQuellar runs (callbacks slot
// 0): its angle, its points and the value kept with a new segment. Points
// are read only within pointCount.
struct QUELLAR_SEGMENT {
    double angle;          // radians
    const double* points;  // pointCount pairs (x, y)
    int32_t pointCount;
    int32_t value;
};

// What makeQuellar asks of the engine about the stone, slot by slot. The
// meaning of the constants of slots 0-13 is the library's.
class QUELLAR_ENVIRONMENT {
public:
    virtual int constant0() = 0;  // 1
    virtual int constant1() = 0;  // 2
    virtual int constant2() = 0;  // 3
    virtual int constant3() = 0;  // 4
    virtual int constant4() = 0;  // 5
    virtual int constant5() = 0;  // 6
    virtual int constant6() = 0;  // 7
    virtual int constant7() = 0;  // 8
    virtual int constant8() = 0;  // 9
    virtual int constant9() = 0;  // 10
    virtual int constant10() = 0;  // 11
    virtual int constant11() = 0;  // 0
    virtual int constant12() = 0;  // 12
    virtual int constant13() = 0;  // 13
    // Slots 14-20: facet options 0-6.
    virtual int option0() = 0;
    virtual int option1() = 0;
    virtual int option2() = 0;
    virtual int option3() = 0;
    virtual int option4() = 0;
    virtual int option5() = 0;
    virtual int option6() = 0;
    virtual int girdleType() = 0;  // slot 21
    // Slots 22-31: facet options 7-16.
    virtual int option7() = 0;
    virtual int option8() = 0;
    virtual int option9() = 0;
    virtual int option10() = 0;
    virtual int option11() = 0;
    virtual int option12() = 0;
    virtual int option13() = 0;
    virtual int option14() = 0;
    virtual int option15() = 0;
    virtual int option16() = 0;
    virtual double tolerance(int kind) = 0;  // slot 32
    virtual int variant() = 0;               // slot 33
    // Slots 34, 35: the sample model as POLYHED1 bytes (null and 0 for
    // none); the class of each face is its record's key.
    virtual const void* sampleData() = 0;
    virtual int64_t sampleSize() = 0;
    virtual int shapeClass() = 0;                               // slot 36
    virtual int gradeC(double tolerance, double value) = 0;     // slot 37
    virtual int gradeA(double tolerance, double value) = 0;     // slot 38
    virtual int reserved39(int first, int second) = 0;          // slot 39: 0

protected:
    ~QUELLAR_ENVIRONMENT() = default;
};

// Where makeQuellar stores its results while it runs.
class QUELLAR_CALLBACKS {
public:
    // The number of the segment through points i and j of the record (a
    // new one when none matches); lo and hi are the 32-bit words of the
    // double kept with it. 0, nothing registered, for i or j outside it.
    virtual int registerSegment(const QUELLAR_SEGMENT* record, int i, int j, uint32_t lo, uint32_t hi) = 0;
    virtual void markDone() = 0;
    virtual void setInt(int id, int value) = 0;
    virtual void setDouble(int id, uint32_t lo, uint32_t hi) = 0;

protected:
    ~QUELLAR_CALLBACKS() = default;
};
