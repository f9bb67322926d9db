#pragma once
// The frame of the engine's own parametric cuts: a DIAMOND_PRICE with a
// fixed block of doubles (angles in radians, lengths as fractions of the
// size D), a face topology, a vertex builder, parameters by id, a validity
// test and a cut record. Each class describes itself once in a
// BUILTIN_CUT_CLASS and adds its builder, parameters, checks and record.
//
// A default object has the class's block and cutting but no vertices; the
// registry keeps one as a prototype and every model is made from it with
// cloneSelf (geometry built) or cloneCutting (parameters only).

#include "document/DiamondPrice.h"

class STREAM;

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

enum : int {
    BUILTIN_CUT_MAX_BLOCK = 24,
};

// One class of the family. The topology is a list of closed face loops
// with its vertex, bone and side counts; the builder writes vertexCount
// vertices.
struct BUILTIN_CUT_CLASS {
    GUID guid;
    const char* name;
    int kind;        // negative, unique per class
    int blockCount;  // at most BUILTIN_CUT_MAX_BLOCK
    const double* defaults;
    const uint16_t* (*loops)();
    int vertexCount;
    int boneCount;
    int sideCount;
};

// Answer of query kind 1.
using CutOptimizationInfo = CUT_INFO_RECORD;

// Fills a kind-1 answer: vertex groups (or null), flag, symmetry order and
// the culet or keel list; answers 0.
inline int AnswerOptimizationInfo(void* out, const uint16_t* groups, intptr_t flag, intptr_t symmetry,
                                  const uint16_t* culet)
{
    auto* info = static_cast<CutOptimizationInfo*>(out);
    info->words[0] = reinterpret_cast<intptr_t>(groups);
    info->words[1] = flag;
    info->words[2] = symmetry;
    info->words[3] = reinterpret_cast<intptr_t>(culet);
    return 0;
}

// Answer of query kind 15: the cut's editable parameter ids.
enum : int { DIAMOND_QUERY_EDITABLE_PARAMETERS = 15 };
struct CUT_PARAMETER_IDS {
    intptr_t count;
    const int32_t* ids;
};

template <size_t N>
int AnswerParameterIds(void* out, const int32_t (&ids)[N])
{
    auto* list = static_cast<CUT_PARAMETER_IDS*>(out);
    list->count = static_cast<intptr_t>(N);
    list->ids = ids;
    return 0;
}

// Kind 19 of the rectangular cuts: 4 within 0.05 of a square, else 2.
inline int AnswerSymmetryByRatio(void* out, double ratio)
{
    *static_cast<int*>(out) = ratio - 1 > 0.05 || ratio - 1 < -0.05 ? 2 : 4;
    return 0;
}

// The rectangular cuts' pavilion angle along the diagonal, from the
// depth (per unit of width) and the length-to-width ratio; the depth that
// gives an angle; and a new diagonal angle taken by scaling the depth and
// the tangent of a pavilion step angle alike.
KAVEM_API double DiagonalPavilionAngle(double ratio, double depth);
KAVEM_API double DepthForDiagonalAngle(double ratio, double angle);
KAVEM_API void ScaleToDiagonalAngle(double ratio, double angle, double& depth, double& stepAngle);

// Builds a face table of N entries at compile time: each loop closed by
// its first index, finish() ends the list with 0xFFFF.
template <size_t N>
struct LOOP_TABLE_BUILDER {
    std::array<uint16_t, N> table{};
    size_t n = 0;
    size_t first = 0;  // where the open loop starts
    constexpr void loop(std::initializer_list<int> corners)
    {
        for (int c : corners) {
            add(c);
        }
        close();
    }
    // A loop corner by corner: add its corners, then close it.
    constexpr void add(int corner) { table[n++] = static_cast<uint16_t>(corner); }
    constexpr void close()
    {
        table[n] = table[first];
        ++n;
        first = n;
    }
    constexpr std::array<uint16_t, N> finish()
    {
        table[n++] = 0xFFFF;
        return table;
    }
};

// True when a record whose first word is its own size in bytes reaches
// past the field at offset (the field's own size included).
inline bool RecordCovers(intptr_t recordSize, size_t offset, size_t fieldSize)
{
    return recordSize >= 0 && static_cast<size_t>(recordSize) >= offset + fieldSize;
}

class KAVEM_API BUILTIN_CUT : public DIAMOND_PRICE {
public:
    int cutKind() override;
    const GUID* originalCuttingGuid() override;
    // The class's block constructor, block and values of this model, then
    // recalculate.
    DIAMOND_PRICE* cloneSelf() override;
    // A default object with this model's block and values; no geometry.
    DIAMOND_PRICE* cloneCutting() override;
    // Block, size and values into a model of the same kind: 1; else 0 and
    // nothing changes.
    int copyCutting(DIAMOND_PRICE* target) override;
    // Every block entry and the size finite, the class's checks, then the
    // base test.
    int isCorrect() override;
    // A write that leaves no valid stone, where there was one, is refused
    // and the block and size kept.
    int setValue(int id, const double* in) override;

    const BUILTIN_CUT_CLASS& cutClass() const { return class_; }
    int blockCount() const { return class_.blockCount; }
    const double* block() const { return block_; }
    double* block() { return block_; }
    double entry(int i) const { return block_[i]; }
    void setEntry(int i, double value) { block_[i] = value; }
    // Copies blockCount() doubles.
    void setBlock(const double* block);

protected:
    // Default object: empty polyhedron, D = 6.0, the class's defaults and
    // cutting.
    explicit BUILTIN_CUT(const BUILTIN_CUT_CLASS& cutClass);
    // Topology of the class, the given block; no cutting (copyValues
    // brings it).
    BUILTIN_CUT(const BUILTIN_CUT_CLASS& cutClass, const double* block);

    // A new object of the concrete class: with topology over the block, or
    // the default object.
    virtual BUILTIN_CUT* makeModel(const double* block) const = 0;
    virtual BUILTIN_CUT* makeDefault() const = 0;
    // The class's own parameter checks; written so that NaN fails them.
    virtual bool blockIsValid() = 0;

    // Record pieces shared by the classes. A tag of four characters, the
    // first count block entries and D, little-endian.
    void writeTaggedBlock(STREAM& stream, const char* tag, int count);
    // The tag as a little-endian signed number; later versions compare
    // greater ("CUT2" > "CUT1").
    static int32_t TagNumber(const char* tag);
    // The tagged record: writeTaggedBlock and the value table, its length,
    // and read. The reader takes the value table only after a tag above
    // "CUT1", keeps the entries past count, and answers the tag's number.
    void writeTaggedRecord(STREAM& stream, const char* tag, int count);
    int taggedRecordSize(int count);
    int32_t readTaggedRecord(STREAM& stream, int count);
    // count doubles and then D into the caller's buffers; nothing stored.
    static void ReadBlockAndSize(STREAM& stream, double* entries, int count, double* size);
    // The first count block entries, D and, when values is set, the value
    // table; block and D are taken only once all was read.
    void readBlockAndValues(STREAM& stream, int count, bool values);
    // The first count block entries and D, little-endian.
    void writeBlockAndSize(STREAM& stream, int count);
    // The value table behind a one-section header: written, its length, and
    // read (the table taken when the header announces a section).
    void writeValueSection(STREAM& stream);
    int valueSectionSize();
    void readValueSection(STREAM& stream);
    // The section-framed form: a one-section header, the whole block, D and
    // the value section. The reader takes block and D only once the values
    // were read whole; a header announcing no section leaves the model.
    void writeFramedRecord(STREAM& stream);
    void readFramedRecord(STREAM& stream);
    // Command 4 writes and 3 reads the framed form; others as the base.
    DIAMOND_PRICE* framedCommand(int kind, STREAM* stream, int size);

    // The block entry at index as the value of id, or (for a negative
    // index) the base's answer for id.
    int getEntryOrBase(int index, int id, double* out);
    int setEntryOrBase(int index, int id, const double* in);

    // The spread (1.38 - (6 / D)^3 x mass) / 1.38; 0 (nothing written)
    // for a size below 1e-6.
    int spread(double* out);

    // The size D through the base's field.
    void storeSize(double size) { setSizeValue(size); }
    // True when the topology's vertices are there to build.
    bool hasTopology() const { return vertexCount >= class_.vertexCount && vertices; }

private:
    const BUILTIN_CUT_CLASS& class_;
    double block_[BUILTIN_CUT_MAX_BLOCK]{};
};

// makeModel and makeDefault of the concrete class Cut (constructors from a
// block and default) for a class derived from Base; and those two
// constructors over the class Cut::Class(), for Cut to inherit.
template <class Cut, class Base = BUILTIN_CUT>
class BUILTIN_CUT_CLONES : public Base {
public:
    BUILTIN_CUT_CLONES() : Base(Cut::Class()) {}
    explicit BUILTIN_CUT_CLONES(const double* block) : Base(Cut::Class(), block) {}

protected:
    using Base::Base;
    BUILTIN_CUT* makeModel(const double* block) const override { return new Cut(block); }
    BUILTIN_CUT* makeDefault() const override { return new Cut(); }
};

// A square variant of Base: its own cutting, kind and clones, and Base's
// builder, parameters, record and class identifier.
template <class Cut, class Base>
class SQUARE_BUILTIN_CUT : public BUILTIN_CUT_CLONES<Cut, Base> {
public:
    const GUID* originalCuttingGuid() override { return &Base::Class().guid; }

protected:
    using BUILTIN_CUT_CLONES<Cut, Base>::BUILTIN_CUT_CLONES;
};
