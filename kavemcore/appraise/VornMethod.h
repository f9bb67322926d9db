#pragma once
// One pass of the vorn search: the diamond's parameters are brought into
// the ranges of its class, the placement is checked and repaired, then the
// placement grows by local moves while parameter moves that make the
// diamond heavier are kept, round by round with a shrinking step.

#include "KavemApi.h"
#include "crystal/ParameterDevoru.h"
#include "appraise/VornParameters.h"
#include "devoru/Devoru.h"
#include "mainlib/Task.h"
#include "appraise/GradeClassFitting.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

class DIAMOND_PRICE;
class LocalPlacementTask;
class PomarelContext;
class QUALITY_BOUNDS_TABLE;
class VariantSource;
struct VornContext;

// One pass of the search, as stored in the vorn settings block (14 words).
struct VornPassRecord {
    double initialStep;
    double minimumStep;     // the search ends when the step is no longer above this
    double reduction;       // step divisor per round; growth factor of the local search
    double momentum;
    double parameterFactor;  // parameter moves use delta * parameterFactor * step
    int32_t parameterMask;   // bit i: entry i of VORN_PARAMETER_TABLE may vary
    int32_t directionMask;   // low 16 bits: the trial move directions
    int32_t options;         // bit 2: the local search's step is capped at its start
    int32_t enabled;
};
static_assert(sizeof(VornPassRecord) == 56, "a pass record is 14 words");

// The vorn settings block: three pass records, then ten words.
struct VornSettings {
    VornPassRecord passes[3];
    int32_t words[10];
};
static_assert(sizeof(VornSettings) == 208, "three pass records and ten words");

// Passes: 0.01, 0.0001, 4.0, 0.789, 4.0, mask 0xFFFF, axes 63, flags 3,
// enabled only in the first; words 1, 100, 2, 1, 2, 0, 0, 2, 2, 2.
KAVEM_API VornSettings DefaultFindDiamondSettings();

// Words of the tail read by the search.
enum : int {
    VORN_WORD_CLASS_LIMIT = 2,      // default class limit
    VORN_WORD_KIND = 5,             // bit 0, 1, 2: which objects of a bag restrict
    VORN_WORD_OPTIONS = 6,          // bit 0: the caller's extra object restricts
    VORN_WORD_INCLUSION_OPTIONS = 7,
};

// The parameter ids that bit i of a pass record's parameter mask enables.
inline constexpr const int (&VORN_PARAMETER_TABLE)[16] = OptimizationParameterIds;

// Accepted improvements must beat the best weight by this factor.
constexpr double VORN_IMPROVEMENT = 1.00001;

// False for a record whose rounds could never end (reduction not above 1,
// minimum step not above 0, or either not a number) or whose first step is
// not a finite number. Inline: the device area's pattern search asks it too.
inline bool IsUsablePassRecord(const VornPassRecord& pass)
{
    return std::isfinite(pass.initialStep) && pass.reduction > 1 && std::isfinite(pass.reduction) &&
           pass.minimumStep > 0 && std::isfinite(pass.minimumStep);
}

class KAVEM_API VornMethod : public TASK {
public:
    // The diamond is the context's pomarel diamond (context->fitContext is
    // a PomarelContext). statusOut, when given, receives 1 when the diamond
    // cannot be placed.
    VornMethod(VornContext* context, const VornPassRecord* pass, int sizeIndex, int classIndex, bool formFixed,
               int classLimit, int32_t* statusOut, int flagsWord, VariantSource* formsList);
    ~VornMethod() override;

    // Runs the whole search; 1.
    int step() override;
    // Asks the search (and its running local search) to stop.
    void notify() override;
    void stop() { notify(); }

    // The search itself.
    void search();
    // Tries every variant of source from best; true when one was kept.
    bool tryVariants(BASIS& best, double& bestWeight, DIAMOND_PRICE* saved, VariantSource* source);

    // Cube of the placed scale times the diamond's mass at scale 1.
    double weight() const;

    std::unique_ptr<int[]> directions;
    VornContext* context;
    PomarelContext* pomarel;
    DIAMOND_PRICE* diamond;  // null: the search does nothing
    ClassLimitCheck classCheck;
    QUALITY_BOUNDS_TABLE* rangeInfo;  // the diamond's ranges; may be null
    const VornPassRecord* pass;
    double searchStep, minimumStep, reduction, momentum, parameterFactor;
    int32_t growthOptions;  // bit 1: the local search's cap
    int32_t classIndex, sizeIndex;
    int32_t classLimit;
    ParameterDevoru candidate1, step1, current1;
    ParameterDevoru candidate2, step2, current2;
    BASIS best;
    LocalPlacementTask* child = nullptr;  // the running local search
    int32_t stopFlags = 0;
    std::vector<std::unique_ptr<ParameterMove>> moves;
    ParameterIdList list1, list2;
    int32_t algorithm = 0;
    VariantSource* formsList;
    // The steps of the upper and lower parameter (0 when absent) and their
    // list indices (-1 when absent).
    double upperStep = 0, lowerStep = 0;
    int upperIndex = -1, lowerIndex = -1;

private:
    void buildLists(bool formFixed);
    void buildMoves();
    void projectIntoRanges();
    void checkPlacement(int32_t* statusOut, int flagsWord);
    // Index in list 1 of the first entry whose read id is one of ids.
    int indexOf(std::initializer_list<int> ids) const;
    bool passes() const;
    void growLocally(double minimum, bool cap);
    void applyBothLists(bool second, DIAMOND_PRICE* saved);
    void tellDiamondChanged();
};
