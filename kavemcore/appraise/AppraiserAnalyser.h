#pragma once
// Finds by experiment which of a cut's parameters move which others, groups
// them, and searches the parameter space for the best diamonds an
// appraiser still grades at its best quality.

#include "KavemApi.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class DIAMOND_PRICE;
class GradingObject;
class GridGenerator;
class ProgressReporter;
class QUALITY_BOUNDS_TABLE;

struct RELATIVE_PARAMETER {
    int32_t id;
    double ratio;  // the other's value / this value
};

// What sweeping one parameter did to the others.
struct PARAMETER_RELATION {
    int32_t id = 0;
    double value = 0;                       // on the analysed diamond
    std::optional<double> diameterRatio;    // value / diameter while every sweep kept it
    std::vector<RELATIVE_PARAMETER> relative;
    std::vector<int32_t> identical;
    std::vector<int32_t> depend;            // moved by the sweep, first seen first
};

using RelationList = std::vector<PARAMETER_RELATION>;
// {k, id1 .. idk}
using SubsetArray = std::vector<int32_t>;

enum { RELATION_RECORD_LIMIT = 100 };

// Replaces result with one record per analysed parameter of the diamond
// (at most RELATION_RECORD_LIMIT). Ranges come from the optimisation
// appraiser's table at the given level; both the stop flag and progress
// are optional.
KAVEM_API void AnalyseParameterRelations(RelationList& result, DIAMOND_PRICE* diamond, int level,
                                         const std::atomic<uint8_t>* stop, ProgressReporter* progress);

// Group tests over a relation list (false for an id without a record).
KAVEM_API bool IsReadOnlyParameter(const RelationList& relations, int32_t id);
KAVEM_API bool IsIndependentParameter(const PARAMETER_RELATION& r);
KAVEM_API bool IsIndependentWithReadOnly(const RelationList& relations, const PARAMETER_RELATION& r);
KAVEM_API bool IsIdenticalRelativeReadOnly(const RelationList& relations, const PARAMETER_RELATION& r);
KAVEM_API bool AreSimilarParameters(const PARAMETER_RELATION& a, const PARAMETER_RELATION& b);

// The table's range of the parameter at the level, or of the first
// identical parameter the table knows whose depend list is the same set.
KAVEM_API bool AppraiserRangeOf(int32_t& resultId, double& low, double& high, int massRange, int level,
                                int32_t id, const QUALITY_BOUNDS_TABLE* table, const RelationList& relations);

// The search behind FindIndependentSubset; answers the arrays appended.
KAVEM_API int ExtendIndependentSubset(std::vector<SubsetArray>& result, const int32_t* chosen, int chosenCount,
                                      int limit, const RelationList& relations, const std::vector<int>& candidates,
                                      int index, int depth);
// One subset of the candidates (relation indexes) in which no parameter
// moves an earlier chosen one.
KAVEM_API void FindIndependentSubset(std::vector<SubsetArray>& result, const std::vector<int>& candidates,
                                     const RelationList& relations);

// Points per parameter of a search grid over total parameters: 8 below 4,
// 6 below 8, 5 below 11, else 4.
KAVEM_API int GridPointCount(int total);

// Found ids (the wanted one or its substitute) with their ranges narrowed
// by 0.0001 of the width at each end.
struct SearchRanges {
    std::vector<int32_t> ids;
    std::vector<double> starts;
    std::vector<double> ends;
    int count() const { return static_cast<int>(ids.size()); }
};
// The ranges of the wanted ids (the first 100) that the table bounds at the
// mass range and level; ids without one are left out.
KAVEM_API SearchRanges FindSearchRanges(const std::vector<int32_t>& wanted, int massRange, int level,
                                        const QUALITY_BOUNDS_TABLE* table, const RelationList& relations);
// A grid of points per parameter over the ranges.
KAVEM_API std::unique_ptr<GridGenerator> MakeSearchGrid(const SearchRanges& ranges, int points, bool verbose);

// Prints the parameter groups, searches the space and prints the bests as
// fixedcut records; answers 0. The diamond and appraiser are borrowed.
KAVEM_API int RunAppraiserAnalyser(DIAMOND_PRICE* diamond, GradingObject* appraiser);
// RunAppraiserAnalyser on a copy of the diamond on a worker thread named
// "Run"; returns 0 at once. The appraiser is held until the run ends.
KAVEM_API int FindMaximumForDiamond(DIAMOND_PRICE* diamond, GradingObject* appraiser);
// Waits for every run started by FindMaximumForDiamond to end.
KAVEM_API void WaitForAppraiserAnalysers();
