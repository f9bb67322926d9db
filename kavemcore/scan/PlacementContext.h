#pragma once
// One placement problem of the engine's own search: the rough in world
// coordinates cut by the red layers of the environment, the inclusions to
// avoid, the diamond with its placement, and the search's tables. Also the
// triangle walks over inclusion trees that feed outside pomarels only
// triangles.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "appraise/GradeClassFitting.h"
#include "appraise/ParameterSearch.h"
#include "optimise/PatternSearch.h"
#include "optimise/SearchDirections.h"

#include <atomic>
#include <cstdint>
#include <memory>

#include <vector>

class BAG;
class DIAMOND_PRICE;
class IInclusion;
class POLYHEDRON;
class VariantSource;
struct IPomarel;

// A pomarel answer counts as growth only above this factor (+1e-14).
inline constexpr double POMAREL_MOVE_BOUND = 1.000033333;

class KAVEM_API PlacementContext {
public:
    PlacementContext() = default;
    ~PlacementContext();
    PlacementContext(const PlacementContext&) = delete;
    PlacementContext& operator=(const PlacementContext&) = delete;

    // Sets rough from polyhedron (not owned) carried by placement into world
    // coordinates (a copy unless placement is the identity) and cut by the
    // planes of the environment's red layers chosen by reference. A failed
    // or empty cut keeps the uncut rough. False without a polyhedron.
    bool prepareRough(const POLYHEDRON* polyhedron, const CONFORM& placement, const BAG* environ,
                      const DEVORU& reference);
    // Appends the environment's red group defect points, 3-D inclusion trees
    // (the first view for kinds 1 and 2, else the second) and figures, all
    // in world coordinates.
    void collectInclusions(const BAG* environ, int kind);
    // Takes a built copy of the model's diamond (normalised to size 1 when its size
    // lies in (1e-12, 1), the placement's scale following). False without a
    // model.
    bool assignDiamond(DIAMOND_PRICE* model, const CONFORM& start);
    // The move words of the axis mask with pairs; none when the start step
    // is below the minimum step.
    void buildMoveFlags(int axisMask, double startStep, double minimumStep);
    // Hands the diamond and its placement over: false when there is none.
    bool takeDiamond(DIAMOND_PRICE** model, CONFORM* placed);

    // Gives the pomarel the diamond (Corvane for a user diamond, else its
    // vertices), then ApplyParameters; nothing without a pomarel.
    void setPomarelDiamond(const POLYHEDRON* diamond, IPomarel* pomarel);
    // P moved rigidly with the working placement when that turns by
    // move.spin and shifts by move.shift; true, with out that placement grown
    // by the pomarel's factor, when the factor exceeds POMAREL_MOVE_BOUND.
    bool tryMove(CONFORM* out, IPomarel* pomarel, const CONFORM& move, const CONFORM& placed) const;
    // The pattern search over moveList with trials answered by the pomarel
    // (step factor 4); shifts in the working placement's frame scaled by
    // the diamond's size (1 without a diamond).
    bool patternSearch(CONFORM* result, IPomarel* pomarel, const std::atomic<uint8_t>* stop, MoveFlagList& moveList,
                       const CONFORM& start, double step, double minimumStep, bool capGrowth, CONFORM& momentum,
                       PatternSearchCounts* counts = nullptr) const;
    // Brings the diamond's parameters of mask into the ranges of the
    // target class and keeps the ranges, the directions over them
    // (stepFactor the divisor of their shift), the variant source (when it
    // has variants; not owned) and the grade checker for the search.
    // Nothing with noAppraisal or without both appraisers.
    void fitGradeClass(int mask, bool noAppraisal, int target, double stepFactor, VariantSource* variants,
                       GradingObject* parameterAppraiser, GradingObject* intervalAppraiser);
    // Grows the diamond at the placement by the pomarel's factor (minimum
    // 0). When that fails and centreSearch is on with moves to make, the
    // shift is tried at the middles of the gaps between the crossings of
    // the line from the rough's centroid through the diamond's centre with
    // the rough and the polyhedral inclusion pieces, largest gap first.
    bool inscribe(IPomarel* pomarel, bool centreSearch);
    // The parameter and placement search with trials answered by the
    // pomarel; the context keeps the final diamond and placement.
    void search(IPomarel* pomarel, const std::atomic<uint8_t>* stop, double startStep, double minimumStep,
                double stepFactor, bool capGrowth, ParameterSearchCounts* counts = nullptr);

    bool isUserDiamond = false;
    POLYHEDRON* ownedRough = nullptr;
    const POLYHEDRON* rough = nullptr;
    std::vector<DEVORU> inclusionPoints;
    std::vector<IInclusion*> inclusionPieces;
    std::vector<IInclusion*> ownedPieces;
    DIAMOND_PRICE* diamond = nullptr;
    CONFORM placement;
    CONFORM workingPlacement;
    MoveFlagList moveFlags;  // the pattern search's move words
    // The fitting's ranges and what the search keeps of it.
    GradeClassRanges ranges;
    ParameterList parameterList;
    SearchDirectionList directions;
    VariantSource* variantSource = nullptr;
    std::unique_ptr<GradeChecker> gradeChecker;
    // Pomarel calls made through the context (moves and inscriptions).
    mutable long long pomarelCalls = 0;
};

// Visitor for VisitInclusions over *(int*)flag, which the caller sets to 1:
// clears it and stops at the first polyhedral part (kinds 2 and 3) whose
// polyhedron is not all triangles.
KAVEM_API bool FindUntriangulatedPart(IInclusion* node, void* flag);
// Visitor that never stops: every polyhedral part whose polyhedron is not
// all triangles takes its triangulation; a part that cannot be triangulated
// is left as it is, with a message.
KAVEM_API bool TriangulateInclusionParts(IInclusion* node, void* unused);
// True when the tree has a polyhedral part that is not all triangles.
KAVEM_API bool HasUntriangulatedPart(IInclusion* tree);
