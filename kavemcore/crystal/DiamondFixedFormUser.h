#pragma once
// A diamond whose faces stay fixed while its parameters change: it wraps a
// source diamond, keeps for each vertex the planes that meet there, and
// rebuilds every vertex as the meeting point of its planes. Parameter reads
// and writes go to the source.
//
// The planes come from the source's plane table (query kinds 14 and 13)
// when it has one, else from the source's sides (side mode). The source is
// not owned and must outlive the wrapper. One thread at a time.

#include "KavemApi.h"
#include "document/DiamondPrice.h"

#include <cstdint>
#include <vector>

enum : int {
    DIAMOND_QUERY_PLANE_TABLE = 13,  // PLANE[count]
    DIAMOND_QUERY_PLANE_COUNT = 14,  // int
};

class KAVEM_API DiamondFixedFormUser final : public DIAMOND_PRICE {
public:
    explicit DiamondFixedFormUser(DIAMOND_PRICE* source);

    // Recalculates the source when a value was written, then solves each
    // vertex from its planes. A vertex that cannot be solved keeps its
    // position, is reported, and makes isCorrect false until a later
    // initVertex solves every vertex.
    int initVertex() override;
    int cutKind() override;
    const char* cuttingName() override;
    // Not available for this class: a line through error_printf and null
    // (0 for copyCutting).
    DIAMOND_PRICE* cloneSelf() override;
    DIAMOND_PRICE* cloneCutting() override;
    int copyCutting(DIAMOND_PRICE* target) override;
    int getValueById(int id, double* out) override;
    // changed becomes 1 only when the source takes the value.
    int setValueById(int id, const double* in) override;
    // The source is valid, every vertex was solved at the last initVertex,
    // and the source still has this model's side count (after a pending
    // recalculation of the source).
    int isCorrect() override;
    // Kind 1: {0, 0, fixedFlag, 0}; others as DIAMOND_PRICE.
    int query(void* out, int kind) override;

    // True when the vertices come from the source's plane table.
    bool planeTableMode() const { return planeTableMode_; }
    // Vertices that the last initVertex could not solve.
    int failedVertices() const { return failedVertices_; }

    DIAMOND_PRICE* source;
    // Per vertex the plane (or source side) indices that meet there.
    std::vector<std::vector<int32_t>> vertexPlanes;
    int32_t changed = 0;
    int32_t fixedFlag = 0;

private:
    bool planeTableMode_ = false;
    int failedVertices_ = 0;
};

// The source's plane table (kinds 14 and 13): empty when the source
// answers neither, reports an error or gives no planes.
KAVEM_API std::vector<PLANE> DiamondPlaneTable(DIAMOND_PRICE& diamond);

// A new wrapper of source (null for a null source).
KAVEM_API DiamondFixedFormUser* MakeDiamondFixedFormUser(DIAMOND_PRICE* source);
