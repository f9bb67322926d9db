#pragma once
// The outer loop of the engine's search for the largest diamond of one cut:
// passes that move the diamond by the pattern search, try the cut variants
// of its grade class, and step its parameters along the search directions,
// each change kept only when the re-inscribed diamond stays in its class
// and grows. What answers the inscriptions and the pattern search is the
// caller's (a pomarel, a placement tester).

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "appraise/GradeClassFitting.h"
#include "optimise/PatternSearch.h"
#include "optimise/SearchDirections.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class DIAMOND_PRICE;
class GradeChecker;
class GradingObject;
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
    // diamond handed over, grown at start, then pattern-searched: false
    // when it cannot grow; else result is the grown (and moved) placement
    // and moved tells whether the pattern search moved it.
    virtual bool placeAndSearch(CONFORM* result, bool* moved, DIAMOND_PRICE* diamond,
                                const std::atomic<uint8_t>* stop, MoveFlagList& moves, const CONFORM& start,
                                double step, double minimumStep, bool capGrowth, CONFORM& momentum);
    // Whether a variant counts only when its pattern search moved it.
    virtual bool variantNeedsMove() const { return true; }
    // Around the pattern search of each pass, given the pass's step.
    virtual void beginPass(double) {}
    virtual void endPass(double) {}
    // Before the final pass at the minimum step.
    virtual void enterFinalPass() {}
};

// Carries parameters of the current diamond onto a variant and tells
// whether the variant still differs in them.
struct KAVEM_API VariantMover {
    std::vector<int> ids;  // read and write id each
    uint8_t acceptUnchanged = 0;
    // current's values into work, variant i applied, the ids set back to
    // current's: false when the source refuses, a value cannot be read or
    // set, or work is not valid; else true when an id moved by more than
    // 1e-10 (acceptUnchanged when none did; true without ids).
    bool apply(DIAMOND_PRICE* work, DIAMOND_PRICE* current, VariantSource& source, int i) const;
};

// What a search is fitted with.
struct SearchFitting {
    int mask = 0;
    bool noAppraisal = false;
    int target = 0;
    double stepFactor = 4.0;  // the directions' shift divisor
    VariantSource* variants = nullptr;
    GradingObject* parameterAppraiser = nullptr;
    GradingObject* intervalAppraiser = nullptr;
    double roughMass = 0;
    bool lowestClass = false;  // a target below every class takes the lowest
    OffsetRule rule = OffsetRule::ContextWrites;
};
// What the fitting leaves for the search.
struct SearchFitted {
    GradeClassRanges& ranges;
    ParameterList& names;
    SearchDirectionList& directions;
    VariantSource*& variants;  // kept when it has variants; not owned
    std::unique_ptr<GradeChecker>& checker;
};

// Brings the diamond's parameters of the mask into the ranges of the
// target class and sets up the ranges, the directions over them, the
// variant source and the grade checker. Nothing with noAppraisal or
// without both appraisers.
KAVEM_API void FitSearchIntoGradeClass(DIAMOND_PRICE* diamond, const SearchFitting& fitting, SearchFitted out);

// What one search works on; diamond and placement are its result.
struct ParameterSearchState {
    DIAMOND_PRICE* diamond = nullptr;  // not owned
    CONFORM placement;
    MoveFlagList* moves = nullptr;
    const GradeClassRanges* ranges = nullptr;    // the entries the directions step
    SearchDirectionList* directions = nullptr;  // reordered by the search
    VariantSource* variants = nullptr;           // tried when its kind is 1
    const GradeChecker* checker = nullptr;       // none passes every diamond
    OffsetRule offsetRule = OffsetRule::ContextWrites;
};

struct ParameterSearchSettings {
    double startStep = 0.01;
    double minimumStep = 0.0001;
    double stepFactor = 4.0;  // the parameter step is step x stepFactor
    bool capGrowth = false;
    // One more pattern search at the minimum step after the passes (not
    // after a stop, nor when the start step is below the minimum).
    bool finalPass = false;
};

// What a search did, for callers that report or test it.
struct ParameterSearchCounts {
    int passes = 0;
    int clones = 0;
    int acceptedDirections = 0;
    int variantRuns = 0;  // calls of the variant trial
    int acceptedVariants = 0;
    int finalPasses = 0;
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
