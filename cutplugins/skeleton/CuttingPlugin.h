#pragma once
// The contract side of a cut plug-in that serves one cutting (cutting id
// 1): a plug-in describes its cutting once, and the skeleton answers the
// seven exports from that description. Every export refuses other cutting
// ids, null records and null arrays, and writes nothing when it refuses.

#include "cutplugins/skeleton/CuttingContract.h"

#include <bit>
#include <cstddef>
#include <cstdint>

// A parameter the plug-in names itself through DC_ParameterInfo.
struct CuttingParameterName {
    int32_t id;
    const char* name;
    bool percent;  // valueKind -2 is written with the name
    int32_t kind = 0;  // another valueKind written with the name, when not 0
};

struct CuttingPluginDescription {
    int32_t parameterBlockBytes;
    GUID classId;
    const CuttingFacetTable* facetTable;
    int32_t vertexCount;  // largest index of the facet table plus one
    const char* name;     // name and name2 alike
    const void* defaultBlock;
    const int32_t* parameterIds;  // the DC_ParameterList answer, in order
    int32_t parameterIdCount;
    const CuttingParameterName* names;
    int32_t nameCount;

    // Writes vertexCount points; 1 when built. The skeleton hands it a
    // scratch array and copies it out only when every coordinate is finite.
    int (*buildVertices)(double* vertices, const CuttingInstance& instance);
    // Range checks and model check: 1 when the block is sound.
    int (*isCorrect)(const CuttingInstance& instance);
    // 1 with the value of a known id written to *out, else 0 (nothing written).
    int (*getParameterById)(int32_t id, const CuttingInstance& instance, double* out);
    // 1 for a known id (the block changed as the cutting's writes say), 0 for
    // an unknown id. The skeleton calls it on a copy of the block and keeps
    // the copy only when the value and every word of the block are finite
    // and the write was taken (the block changed, or already gave the
    // value); otherwise SetParameter refuses the write and the block stays
    // as it was.
    int (*setParameterById)(int32_t id, double value, const CuttingInstance& instance);
    // The third word of the DC_OptimizationInfo1 answer.
    int32_t symmetry = 2;
};

// The description's four functions for a cut whose shared code is told
// the cut's own record C (its layout) as the first argument.
template <class Cut, const Cut& C, int (*Build)(const Cut&, double*, const CuttingInstance&),
          int (*Correct)(const Cut&, const CuttingInstance&),
          int (*Get)(const Cut&, int32_t, const CuttingInstance&, double*),
          int (*Set)(const Cut&, int32_t, double, const CuttingInstance&)>
struct BoundCutting {
    static int build(double* vertices, const CuttingInstance& instance) { return Build(C, vertices, instance); }
    static int isCorrect(const CuttingInstance& instance) { return Correct(C, instance); }
    static int get(int32_t id, const CuttingInstance& instance, double* out) { return Get(C, id, instance, out); }
    static int set(int32_t id, double value, const CuttingInstance& instance) { return Set(C, id, value, instance); }
};

// The description's four functions for a cut that has its own.
template <int (*Build)(double*, const CuttingInstance&), int (*Correct)(const CuttingInstance&),
          int (*Get)(int32_t, const CuttingInstance&, double*), int (*Set)(int32_t, double, const CuttingInstance&)>
struct ModuleCutting {
    static int build(double* vertices, const CuttingInstance& instance) { return Build(vertices, instance); }
    static int isCorrect(const CuttingInstance& instance) { return Correct(instance); }
    static int get(int32_t id, const CuttingInstance& instance, double* out) { return Get(id, instance, out); }
    static int set(int32_t id, double value, const CuttingInstance& instance) { return Set(id, value, instance); }
};

// A description whose functions come from Bound (a BoundCutting or a
// ModuleCutting).
template <class Bound, size_t IdCount, size_t NameCount>
constexpr CuttingPluginDescription DescribeCutting(int32_t blockBytes, GUID classId, const CuttingFacetTable* facets,
                                                   int32_t vertices, const char* name, const void* defaults,
                                                   const int32_t (&ids)[IdCount],
                                                   const CuttingParameterName (&names)[NameCount], int32_t symmetry)
{
    return {blockBytes,
            classId,
            facets,
            vertices,
            name,
            defaults,
            ids,
            static_cast<int32_t>(IdCount),
            names,
            static_cast<int32_t>(NameCount),
            &Bound::build,
            &Bound::isCorrect,
            &Bound::get,
            &Bound::set,
            symmetry};
}

// The plug-in's description; defined once in each plug-in.
const CuttingPluginDescription& ThisCutting();

// The first slot of a default block: the 32-bit version 1 in its low half,
// zero above.
constexpr double kBlockVersionOne = std::bit_cast<double>(uint64_t{1});

// The served cutting id.
constexpr int32_t kServedCuttingId = 1;
// The largest block and vertex count the skeleton's scratch space takes.
constexpr int32_t kMaxParameterBlockBytes = 512;
constexpr int32_t kMaxCuttingVertices = 512;

// Whether the block's slots first to count - 1 are all finite.
bool SlotsFinite(const CuttingInstance& instance, int first, int count);

int32_t SkeletonGetCuttingList(const CuttingPluginDescription& cutting, int32_t* ids, int32_t capacity);
int32_t SkeletonGetCuttingInfo(const CuttingPluginDescription& cutting, void* record, int32_t cuttingId,
                               int32_t query);
int32_t SkeletonInitDiamond(const CuttingPluginDescription& cutting, CuttingInstance* instance, int32_t cuttingId);
int32_t SkeletonInitVertex(const CuttingPluginDescription& cutting, CuttingInstance* instance, int32_t cuttingId);
int32_t SkeletonIsCorrect(const CuttingPluginDescription& cutting, CuttingInstance* instance, int32_t cuttingId);
int32_t SkeletonGetParameter(const CuttingPluginDescription& cutting, double* out, const int32_t* ids, int32_t n,
                             CuttingInstance* instance, int32_t cuttingId);
int32_t SkeletonSetParameter(const CuttingPluginDescription& cutting, const double* values, const int32_t* ids,
                             int32_t n, CuttingInstance* instance, int32_t cuttingId);
