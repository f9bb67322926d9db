#pragma once
// The parameter set of a scanned stone as the outside optimiser exchanges
// it: several hundred values addressed by 32-bit parameter ids, gathered
// from a PARAMETER_SOURCE and stored in a record of 13 sections.
//
// Each section holds groups, one id list of one value kind each. A group
// stores a u32 presence mask (bit i: the i-th id of the list holds a
// value) and the present values in list order: doubles as 8 bytes, ints as
// 4, texts as a u32 length and the bytes, arrays as a u32 count and the
// elements. A range group covers ranges {count, first id}: a u32 mask with
// one bit per range, then per range a u32 id mask and its doubles. Lists
// only grow at their end; a withdrawn id keeps its position as
// PARAMETER_ID_RETIRED. Readers pass over what they do not know: ids past
// a list's end, ranges past the list, ids past a range, newer sections.

#include "KavemApi.h"

#include <cstdint>

class PARAMETER_BAG;
class STREAM;

enum : int {
    PARAMETER_ID_RETIRED = 4556,  // a retired list position: nothing stored
    PARAMETER_ID_END = 4557,      // ends every id list
    PARAMETER_TABLE_SECTIONS = 13,
};

// Where the values come from and where a read hands them. A getter answers
// true when it has the value; arrays and texts stay the source's.
class KAVEM_API PARAMETER_SOURCE {
public:
    virtual ~PARAMETER_SOURCE();

    virtual bool getDoubleArray(int id, int* count, const double** values) = 0;
    virtual bool getIntArray(int id, int* count, const int32_t** values) = 0;
    // The text may be null (stored as length 0).
    virtual bool getString(int id, const char** text) = 0;
    virtual bool getDouble(int id, double* value) = 0;
    virtual bool getInt(int id, int32_t* value) = 0;
    // The setters copy what they keep.
    virtual void setDoubleArray(int id, const double* values, int count) = 0;
    virtual void setIntArray(int id, const int32_t* values, int count) = 0;
    virtual void setString(int id, const char* text) = 0;
    virtual void setDouble(int id, double value) = 0;
    virtual void setInt(int id, int32_t value) = 0;
};

class KAVEM_API OptimiserParameterTables {
public:
    // The bytes write stores for the source's values.
    static int size(PARAMETER_SOURCE& source);
    // The header of 13 sections, then sections 13 down to 1. Stream errors
    // are thrown as the stream throws them.
    static void write(PARAMETER_SOURCE& source, STREAM& stream);
    // Hands every value of a stored record to the source's setters. A
    // header without the section tag reads nothing; short input throws
    // the stream error (values already handed on stay set). A record of
    // exactly 10 sections holds 8 ids in the first range of section 1.
    static void read(PARAMETER_SOURCE& source, STREAM& stream);
};

// One group alone, as the station's objects store their settings: a u32
// presence mask over the ids of a list ending with PARAMETER_ID_END (at
// most 32 positions; later ones are never stored), then the present values
// in list order. PARAMETER_ID_RETIRED holds a position and stores nothing.
enum class PARAMETER_LIST_KIND { DOUBLES, INTS, PAIR_ARRAYS, INT_ARRAYS };

KAVEM_API int ParameterListSize(PARAMETER_LIST_KIND kind, const int* ids, PARAMETER_SOURCE& source);
KAVEM_API void WriteParameterList(PARAMETER_LIST_KIND kind, const int* ids, PARAMETER_SOURCE& source,
                                  STREAM& stream);
// Hands the stored values of the list's ids to the source's setters; short
// input throws the stream error, values handed on before it stay.
KAVEM_API void ReadParameterList(PARAMETER_LIST_KIND kind, const int* ids, PARAMETER_SOURCE& source,
                                 STREAM& stream);

// A parameter bag as a source: doubles and ints by type 4 and 2, arrays of
// 8-byte elements (pair arrays) and of ints through ARRAY_REDIRECT_ID,
// texts by type 6. Setting an array declares it first; an empty array
// stores nothing.
class KAVEM_API PARAMETER_BAG_SOURCE final : public PARAMETER_SOURCE {
public:
    explicit PARAMETER_BAG_SOURCE(PARAMETER_BAG& bag) : bag_(bag) {}

    bool getDoubleArray(int id, int* count, const double** values) override;
    bool getIntArray(int id, int* count, const int32_t** values) override;
    bool getString(int id, const char** text) override;
    bool getDouble(int id, double* value) override;
    bool getInt(int id, int32_t* value) override;
    void setDoubleArray(int id, const double* values, int count) override;
    void setIntArray(int id, const int32_t* values, int count) override;
    void setString(int id, const char* text) override;
    void setDouble(int id, double value) override;
    void setInt(int id, int32_t value) override;

private:
    bool array(int id, int* count, const void** values);
    void setArray(int id, const void* values, int count);

    PARAMETER_BAG& bag_;
};

// The bag's lists by value shape.
KAVEM_API int DoubleListSize(const int* ids, PARAMETER_BAG& bag);
KAVEM_API int IntListSize(const int* ids, PARAMETER_BAG& bag);
KAVEM_API int PairArrayListSize(const int* ids, PARAMETER_BAG& bag);
KAVEM_API int IntArrayListSize(const int* ids, PARAMETER_BAG& bag);
KAVEM_API void WriteDoubleList(const int* ids, PARAMETER_BAG& bag, STREAM& stream);
KAVEM_API void WriteIntList(const int* ids, PARAMETER_BAG& bag, STREAM& stream);
KAVEM_API void WritePairArrayList(const int* ids, PARAMETER_BAG& bag, STREAM& stream);
KAVEM_API void WriteIntArrayList(const int* ids, PARAMETER_BAG& bag, STREAM& stream);
KAVEM_API void ReadDoubleList(const int* ids, PARAMETER_BAG& bag, STREAM& stream);
KAVEM_API void ReadPairArrayList(const int* ids, PARAMETER_BAG& bag, STREAM& stream);
