#pragma once
// The bones of a drawn model split where they cross the surface of a second
// body, each piece flagged by whether it lies outside that body, so that
// the drawing can show the two kinds of pieces apart. Main thread only.

#include "KavemApi.h"
#include "devoru/Devoru.h"

#include <vector>

class PLACED_POLYHEDRON;
class POLYHEDRON;

// One row per bone: the end parameters of its pieces (ascending, the last
// 1) and per piece 1 when it lies outside the body, else 0. A bone's
// parameter runs from 0 at its second vertex to 1 at its first.
class KAVEM_API BONE_SPLIT_TABLE {
public:
    explicit BONE_SPLIT_TABLE(const POLYHEDRON* polyhedron);
    // One empty row per bone the polyhedron has now.
    void rebuild();
    int setRow(int bone, int count, const double* ends, const int* flags);
    bool hasPiece(int bone, int piece) const;
    // The piece's ends in the polyhedron's model coordinates.
    void getPiece(int bone, int piece, DEVORU& start, DEVORU& end, int& flag) const;
    int rowCount() const { return static_cast<int>(rows_.size()); }

    const POLYHEDRON* polyhedron;  // not owned
    // Of the last split of a brilliant: the (bone, side) pairs tested and
    // those passed by.
    int processed = 0, ignored = 0;

private:
    struct ROW {
        std::vector<double> ends;
        std::vector<int> flags;
    };
    std::vector<ROW> rows_;
};

class KAVEM_API BONE_SEGMENT_ITERATOR {
public:
    explicit BONE_SEGMENT_ITERATOR(const BONE_SPLIT_TABLE& table) : table_(table) {}
    bool startBone(int bone)
    {
        bone_ = bone;
        piece_ = 0;
        return table_.hasPiece(bone_, 0);
    }
    bool next() { return table_.hasPiece(bone_, ++piece_); }
    void get(DEVORU& start, DEVORU& end, int& flag) const { table_.getPiece(bone_, piece_, start, end, flag); }
    void reset() { bone_ = piece_ = 0; }

private:
    const BONE_SPLIT_TABLE& table_;
    int bone_ = 0;
    int piece_ = 0;
};

// Fills every row: without a body one piece [0, 1] outside-flag 0 per bone;
// with one, each bone is split where it crosses a side of the body (a
// crossing at a vertex adds none) and each piece's middle is tested inside
// the body. The rows follow the drawn model's bone count. By shape, a model
// of the standard brilliant's 89 vertices and 176 bones tests a bone only
// against the body's sides that reach the bone's zones between the levels
// of its vertices 0, 16, 32 and 88, and only its first piece: the later
// ones alternate. BONE_SPLIT_GENERAL treats every model alike.
enum BONE_SPLIT_RULE : int { BONE_SPLIT_BY_SHAPE, BONE_SPLIT_GENERAL };
KAVEM_API void SplitBonesByBody(BONE_SPLIT_TABLE& table, const PLACED_POLYHEDRON& model, const PLACED_POLYHEDRON* body,
                                BONE_SPLIT_RULE rule = BONE_SPLIT_BY_SHAPE);
