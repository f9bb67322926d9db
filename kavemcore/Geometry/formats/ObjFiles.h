#pragma once
// Wavefront OBJ text: vertices "v", normals "vn" and polygon faces "f" with
// 1-based indices. The reader feeds a sink, the writer walks a source; the
// face-set builder and source connect both to a FACE_SET.

#include "Geometry/base/Face.h"
#include "Geometry/numeric/streams/Streams.h"
#include "KavemApi.h"

#include <cstdint>
#include <vector>

class OBJ_SINK {
public:
    virtual ~OBJ_SINK() = default;
    virtual void addVertex(double x, double y, double z) = 0;
    virtual void addNormal(double x, double y, double z) = 0;
    // n corners with the file's 1-based indices; normals is null unless
    // every corner named a normal.
    virtual void addFace(uint32_t n, const uint32_t* indices, const uint32_t* normals) = 0;
};

class OBJ_SOURCE {
public:
    virtual ~OBJ_SOURCE() = default;
    virtual void counts(uint32_t* vertices, uint32_t* normals, uint32_t* faces) = 0;
    virtual bool vertex(uint32_t i, double* x, double* y, double* z) = 0;
    virtual bool normal(uint32_t i, double* x, double* y, double* z) = 0;
    // 1-based indices; normals null when the face has none.
    virtual bool face(uint32_t i, uint32_t* n, const uint32_t** indices, const uint32_t** normals) = 0;
};

// The most corners a face line may have; more fail the read.
constexpr uint32_t kObjMostCorners = 128;

// Reads the file's lines into the sink. False on a malformed vertex or
// normal line, input ending right after "v" or "f", or a face of more than
// kObjMostCorners corners; bad face indices reach the sink as they stand.
KAVEM_API bool ReadObj(READ_STREAM& in, OBJ_SINK& sink);
// Writes a line feed, then the sections of vertices, normals and faces that
// are not empty, each after a comment line with its count; coordinates in
// fixed point with the given decimals. False when a source call or a write
// fails.
KAVEM_API bool WriteObj(WRITE_STREAM& out, OBJ_SOURCE& source, uint32_t decimals);

// Collects vertices and faces into a face set. A face of fewer than three
// corners, or naming index 0 or a vertex not yet read, spoils the builder:
// later adds do nothing and takeFaceSet fails.
class KAVEM_API ObjFaceSetBuilder final : public OBJ_SINK {
public:
    void addVertex(double x, double y, double z) override;
    void addNormal(double, double, double) override {}
    void addFace(uint32_t n, const uint32_t* indices, const uint32_t* normals) override;

    // Replaces out by the points and faces read, with face planes and
    // neighbour links; false (out untouched) when the builder is spoilt.
    // Taking ends the builder: a second take fails.
    bool takeFaceSet(FACE_SET& out);

private:
    std::vector<DEVORU> vertices_;
    std::vector<std::vector<int>> rings_;  // closed: entry n repeats entry 0
    bool error_ = false;
};

// Presents a face set (not owned) to WriteObj: its points and faces, no
// normals.
class KAVEM_API ObjFaceSetSource final : public OBJ_SOURCE {
public:
    explicit ObjFaceSetSource(const FACE_SET& set) : set_(&set) {}

    void counts(uint32_t* vertices, uint32_t* normals, uint32_t* faces) override;
    bool vertex(uint32_t i, double* x, double* y, double* z) override;
    bool normal(uint32_t, double*, double*, double*) override { return false; }
    bool face(uint32_t i, uint32_t* n, const uint32_t** indices, const uint32_t** normals) override;

private:
    const FACE_SET* set_;
    std::vector<uint32_t> buffer_;
};
