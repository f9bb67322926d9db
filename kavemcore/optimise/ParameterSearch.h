#pragma once
// The outer loop of the engine's search for the largest diamond of one cut:
// passes that move the diamond by the pattern search, try the cut variants
// of its grade class, and step its parameters along the search directions,
// each change kept only when the re-inscribed diamond stays in its class
// and grows. What answers the inscriptions and the pattern search is the
// caller's (a pomarel, a placement tester).

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "optimise/PatternSearch.h"
#include "optimise/SearchDirections.h"

#include <atomic>
#include <cstdint>
#include <vector>

class DIAMOND_PRICE;
class GradeChecker;
class VariantSource;
struct GradeClassRanges;

// Parameter changes count only above this growth of the placed mass.
inline constexpr double PARAMETER_SEARCH_GROWTH = 1.00001;

// The trials of one search.
class KAVEM_API ParameterSearchTrial {
public:
    virtual ~ParameterSearchTrial() = default;
    // The diamond the following trials are for.
    virtual void setDiamond(DIAMOND_PRICE* diamond) = 0;
    // The factor the diamond grows by at placed (minimum factor 0).
    virtual bool inscribe(double* factor, const CONFORM& placed) = 0;
    // The pattern search from start; its move mode is the trial's.
    virtual bool patternSearch(CONFORM* result, const std::atomic<uint8_t>* stop, MoveFlagList& moves,
                               const CONFORM& start, double step, double minimumStep, bool capGrowth,
                               CONFORM& momentum) = 0;
};

// What one search works on; diamond and placement are its result.
struct ParameterSearchState {
    DIAMOND_PRICE* diamond = nullptr;  // not owned
    CONFORM placement;
    MoveFlagList* moves = nullptr;
    const GradeClassRanges* ranges = nullptr;    // the entries the directions step
    SearchDirectionList* directions = nullptr;  // reordered by the search
    VariantSource* variants = nullptr;           // tried when its kind is 1
    const GradeChecker* checker = nullptr;       // none passes every diamond
};

struct ParameterSearchSettings {
    double startStep = 0.01;
    double minimumStep = 0.0001;
    double stepFactor = 4.0;  // the parameter step is step x stepFactor
    bool capGrowth = false;
};

// What a search did, for callers that report or test it.
struct ParameterSearchCounts {
    int passes = 0;
    int clones = 0;
    int acceptedDirections = 0;
    int variantRuns = 0;  // calls of the variant trial
    int acceptedVariants = 0;
};

// scale^3 x the diamond's mass at scale 1.
KAVEM_API double PlacedMass(const DIAMOND_PRICE& diamond, const CONFORM& placement);
// offsets[i] = length x component i of the direction, for every entry.
KAVEM_API void ScaleDirection(std::vector<double>& offsets, const SearchDirection& direction, double length);

// The search: passes until the step falls to the minimum or the stop flag
// (may be null) is set; each pass runs the pattern search (after the first
// pass with the diamond handed to the trial again), the variants, then the
// directions, and divides the step by 4. At the end a placement scale
// other than 1 is folded into the diamond's size.
KAVEM_API void ParameterPlacementSearch(ParameterSearchState& state, ParameterSearchTrial& trial,
                                        const std::atomic<uint8_t>* stop, const ParameterSearchSettings& settings,
                                        ParameterSearchCounts* counts = nullptr);

// The best variant above 1.00001 x the current placed mass: its values
// copied into best and its placement into bestPlacement. work is the
// clone the variants are tried on. False when none beats the current.
KAVEM_API bool TryGradeVariants(DIAMOND_PRICE* best, CONFORM* bestPlacement, ParameterSearchTrial& trial,
                                const std::atomic<uint8_t>* stop, VariantSource& variants, MoveFlagList& moves,
                                const CONFORM& placed, DIAMOND_PRICE* work, DIAMOND_PRICE* current,
                                const GradeChecker* checker, double minimumStep, CONFORM& momentum);
