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

// A segment the library registers while makeQuellar runs (callbacks slot
// 0): its angle, its points and the value kept with a new segment. Points
// are read only within pointCount.
struct QUELLAR_SEGMENT {
    double angle;          // radians
    const double* points;  // pointCount pairs (x, y)
    int32_t pointCount;
    int32_t value;
};
