#pragma once
// The cut plug-in contract: the records and entry points shared by the
// engine and every cut plug-in. A cut plug-in is a shared library that
// exports the seven plain functions declared at the end; the engine owns
// every model, parameter block and vertex array, the plug-in only its
// static data (default block, facet table, names).
//
// The records cross the library boundary in memory: fields keep their
// order, and a field that holds a pointer or an address is pointer-sized.
// Integers are 32-bit, reals IEEE doubles. Every export answers 1 when it
// did its work or answered the query, 0 when it refused.

#include <cstddef>
#include <cstdint>
#include <cstring>

#define CUTTING_EXPORT extern "C" __attribute__((visibility("default")))

extern "C" {

// A 16-byte class identifier: a 32-bit, two 16-bit and eight single bytes.
struct GUID {
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];
};

// Closed loops of 16-bit vertex indices, each repeating its first index;
// 0xFFFF where a loop would begin ends the table.
typedef uint16_t CuttingFacetTable;

// The answer to DC_ClassInfo; the engine keeps a copy per cutting.
struct CuttingClassInfo {
    int32_t parameterBlockBytes;  // size of the cutting's parameter block
    GUID classId;                 // the cutting's identifier
    int32_t classWord;            // 1 in the plug-ins; not interpreted
    const CuttingFacetTable* facetTable;  // may be null
    const char* name;   // the cutting's title: messages, model and registry title
    const char* name2;  // the name the cutting is registered under
};

// The first argument of the per-model exports. The parameter block is
// allocated with one pointer-sized word behind it that holds the model
// owning the instance (null for a temporary instance).
struct CuttingInstance {
    const CuttingClassInfo* classInfo;
    void* parameterBlock;
    int32_t parameterBlockBytes;  // kept by the engine; plug-ins do not read it
    double* vertices;             // x, y, z per vertex; null when the model has none
};

// The instance's parameter block as the slots of doubles every cutting lays
// it out in, and one slot of it.
inline double* BlockSlots(const CuttingInstance& instance) { return static_cast<double*>(instance.parameterBlock); }
inline double Slot(const CuttingInstance& instance, int slot) { return BlockSlots(instance)[slot]; }

// The record of DC_ParameterInfo (query 259): prepared by the engine from
// its parameter table, completed by the plug-in.
struct CuttingParameterInfo {
    int32_t parameterId;      // the id asked
    const char* displayName;  // null when the engine does not know the id
    // A format code (-2 to -8), -1 when the id is not in the engine's
    // table, or the address of a CuttingParameterFormat.
    intptr_t valueKind;
    // -1: the default list for the value kind; otherwise the address of an
    // int32 id list ended by 5098 (5097 standing for the parameter itself).
    intptr_t relatedIds;
};

// The record of DC_ParameterList (query 260).
struct CuttingIdList {
    int32_t capacity;  // entries that items can take
    int32_t count;     // written so far: 0 in, the number written out
    // 1 the cutting's parameter ids, 3 a panel layout list, 4 the ids
    // recommended for optimisation.
    int32_t kind;
    int32_t* items;
};

// DC_OptimizationInfo (257): four words, zeroed by the engine.
struct CuttingOptimizationInfo {
    int32_t optionWord0;
    int32_t optionFlag;
    int32_t symmetry;
    int32_t optionWord3;
};

// DC_OptimizationInfo1 (262): the same four words and the model's instance.
struct CuttingOptimizationInfo1 {
    int32_t optionWord0;
    int32_t optionFlag;
    int32_t symmetry;
    int32_t optionWord3;
    CuttingInstance* instance;
};

// DC_OptimizationModelInfo (263); size holds sizeof the record.
struct CuttingOptimizationModelInfo {
    int32_t size;
    CuttingInstance* instance;
    int32_t points;
    int32_t planes;
};

// DC_SetOptimizationModelInfo (264); size holds sizeof the record. The
// plug-in answers its first value back.
struct CuttingSetOptimizationModelInfo {
    int32_t size;
    CuttingInstance* instance;
    intptr_t values[3];  // pointer-sized: two of them are array addresses
};

// DC_ReplacedCuttings (267): kind first, capacity third. The plug-in
// writes at most capacity identifiers and sets count to how many it has.
struct CuttingReplacedList {
    int32_t kind;  // 1 or 4
    int32_t count;
    int32_t capacity;
    GUID* items;
};

// DC_StoredData (268): the stored data of a model saved under a replaced
// identifier, for the plug-in to turn into the instance's parameters.
struct CuttingStoredData {
    CuttingInstance* instance;
    GUID storedId;
    int32_t listKind;  // 1 or 4
    uint32_t byteCount;
    const void* data;
};

// DC_GirdleStructure (269): four words in (the third also out) and the
// model's instance.
struct CuttingGirdleStructure {
    int32_t words[4];
    CuttingInstance* instance;
};

// The engine's services, handed over with DC_EngineServices (265).
struct CuttingEngineServicesTable {
    int32_t (*version)();                                // 1
    double (*refractiveIndex)(CuttingInstance* unused);  // the current index
    double (*density)(CuttingInstance* unused);          // g/cm3
    // True with the owning model's mass (carats) in *out; false when the
    // instance has no parameter block or no owner.
    bool (*mass)(double* out, CuttingInstance* instance);
    // floor(mass x 100 + 0.15) x 0.01.
    double (*roundMass)(double mass, CuttingInstance* unused);
};

struct CuttingEngineServices {
    const CuttingEngineServicesTable* table;
};

// The information queries of GetCuttingInfo.
enum {
    DC_ClassInfo = 256,
    DC_OptimizationInfo = 257,
    DC_ParameterInfo = 259,
    DC_ParameterList = 260,
    DC_OptimizationInfo1 = 262,
    DC_OptimizationModelInfo = 263,
    DC_SetOptimizationModelInfo = 264,
    DC_EngineServices = 265,
    DC_OriginalClassId = 266,
    DC_ReplacedCuttings = 267,
    DC_StoredData = 268,
    DC_GirdleStructure = 269,
};

// The seven exports, bound by these plain names.
typedef int32_t (*GetCuttingListFunction)(int32_t* ids, int32_t capacity);
typedef int32_t (*GetCuttingInfoFunction)(void* record, int32_t cuttingId, int32_t query);
typedef int32_t (*CuttingInstanceFunction)(CuttingInstance* instance, int32_t cuttingId);
typedef int32_t (*GetParameterFunction)(double* out, const int32_t* ids, int32_t n, CuttingInstance* instance,
                                        int32_t cuttingId);
typedef int32_t (*SetParameterFunction)(const double* values, const int32_t* ids, int32_t n,
                                        CuttingInstance* instance, int32_t cuttingId);

}  // extern "C"

// The exports of a plug-in (defined by each plug-in, never by the engine).
CUTTING_EXPORT int32_t GetCuttingList(int32_t* ids, int32_t capacity);
CUTTING_EXPORT int32_t GetCuttingInfo(void* record, int32_t cuttingId, int32_t query);
CUTTING_EXPORT int32_t InitDiamond(CuttingInstance* instance, int32_t cuttingId);
CUTTING_EXPORT int32_t InitVertex(CuttingInstance* instance, int32_t cuttingId);
CUTTING_EXPORT int32_t IsCorrect(CuttingInstance* instance, int32_t cuttingId);
CUTTING_EXPORT int32_t GetParameter(double* out, const int32_t* ids, int32_t n, CuttingInstance* instance,
                                    int32_t cuttingId);
CUTTING_EXPORT int32_t SetParameter(const double* values, const int32_t* ids, int32_t n,
                                    CuttingInstance* instance, int32_t cuttingId);

inline bool operator==(const GUID& a, const GUID& b)
{
    return a.data1 == b.data1 && a.data2 == b.data2 && a.data3 == b.data3 &&
           std::memcmp(a.data4, b.data4, sizeof a.data4) == 0;
}

static_assert(sizeof(GUID) == 16);
static_assert(sizeof(CuttingClassInfo) == 48);
static_assert(offsetof(CuttingClassInfo, parameterBlockBytes) == 0);
static_assert(offsetof(CuttingClassInfo, classId) == 4);
static_assert(offsetof(CuttingClassInfo, classWord) == 20);
static_assert(offsetof(CuttingClassInfo, facetTable) == 24);
static_assert(offsetof(CuttingClassInfo, name) == 32);
static_assert(offsetof(CuttingClassInfo, name2) == 40);
static_assert(sizeof(CuttingInstance) == 32);
static_assert(offsetof(CuttingInstance, classInfo) == 0);
static_assert(offsetof(CuttingInstance, parameterBlock) == 8);
static_assert(offsetof(CuttingInstance, parameterBlockBytes) == 16);
static_assert(offsetof(CuttingInstance, vertices) == 24);
static_assert(sizeof(CuttingParameterInfo) == 32);
static_assert(offsetof(CuttingParameterInfo, displayName) == 8);
static_assert(offsetof(CuttingParameterInfo, valueKind) == 16);
static_assert(offsetof(CuttingParameterInfo, relatedIds) == 24);
static_assert(sizeof(CuttingIdList) == 24);
static_assert(offsetof(CuttingIdList, items) == 16);
static_assert(sizeof(CuttingOptimizationInfo) == 16);
static_assert(sizeof(CuttingOptimizationInfo1) == 24);
static_assert(offsetof(CuttingOptimizationInfo1, instance) == 16);
static_assert(sizeof(CuttingOptimizationModelInfo) == 24);
static_assert(offsetof(CuttingOptimizationModelInfo, instance) == 8);
static_assert(offsetof(CuttingOptimizationModelInfo, points) == 16);
static_assert(offsetof(CuttingOptimizationModelInfo, planes) == 20);
static_assert(sizeof(CuttingSetOptimizationModelInfo) == 16 + 3 * sizeof(intptr_t));
static_assert(offsetof(CuttingSetOptimizationModelInfo, values) == 16);
static_assert(sizeof(CuttingReplacedList) == 24);
static_assert(offsetof(CuttingReplacedList, capacity) == 8);
static_assert(offsetof(CuttingReplacedList, items) == 16);
static_assert(sizeof(CuttingStoredData) == 40);
static_assert(offsetof(CuttingStoredData, storedId) == 8);
static_assert(offsetof(CuttingStoredData, listKind) == 24);
static_assert(offsetof(CuttingStoredData, byteCount) == 28);
static_assert(offsetof(CuttingStoredData, data) == 32);
static_assert(sizeof(CuttingGirdleStructure) == 24);
static_assert(offsetof(CuttingGirdleStructure, instance) == 16);
static_assert(sizeof(CuttingEngineServicesTable) == 5 * sizeof(void*));
