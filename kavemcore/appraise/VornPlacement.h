#pragma once
// The engine's own vorn placement: a task that improves one diamond
// figure inside a rough over up to three passes of the vorn method, and
// the process that runs one such task per form of the diamond and keeps
// the best by price.

#include "KavemApi.h"
#include "crystal/ListObjects.h"
#include "appraise/VornMethod.h"
#include "crystal/VornTrace.h"
#include "devoru/Devoru.h"
#include "mainlib/Object.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "mainlib/Task.h"
#include "optimise/PomarelContext.h"

#include <cstdint>
#include <memory>
#include <vector>

class BAG;
class DIAMOND_ENTRY;
class DIAMOND_STORAGE;
class FIGURE_ENTRY;
class GradingObject;
class POLYHEDRON;
class VariantSource;

// What the placement task takes from the objects linked to its holder, in
// the rough's frame.
struct KAVEM_API VornRestrictions {
    VornRestrictions() = default;
    VornRestrictions(const VornRestrictions&) = delete;
    VornRestrictions& operator=(const VornRestrictions&) = delete;
    ~VornRestrictions();

    std::vector<PLANE> layerPlanes;
    // Three-dimensional inclusions: obstacle bodies with a tester each.
    std::vector<std::unique_ptr<POLYHEDRON>> inclusionPolyhedra;
    // Convex inclusion bodies, owned until handed to the pomarel context
    // (which takes them), and their sources (not owned).
    std::vector<POLYHEDRON*> convexBodies;
    std::vector<void*> convexSources;
    std::vector<DEVORU> points;
    std::vector<DEVORU> sphereCentres;
    std::vector<double> sphereRadii;
};

// Fills out from the objects linked to holder, carried by frame (the
// inverse of the rough's placement: world into the rough's frame), with the
// inclusion options word.
typedef void (*VORN_RESTRICTION_COLLECTOR)(VornRestrictions& out, OBJECT* holder, const BASIS& frame,
                                           int inclusionOptions);
// Installed by the area that owns the collectors over document objects;
// without one a placement has no layer planes and no restrictions.
KAVEM_API void SetVornRestrictionCollector(VORN_RESTRICTION_COLLECTOR collector);

// The rough model cut by planes: a clip handle given back on destruction,
// or the model itself when there are no planes.
class KAVEM_API VornContainer {
public:
    VornContainer() = default;
    VornContainer(const VornContainer&) = delete;
    VornContainer& operator=(const VornContainer&) = delete;
    ~VornContainer() { reset(); }
    void cut(POLYHEDRON* model, const PLANE* planes, int count);
    void reset();
    POLYHEDRON* get() const { return body_; }

private:
    POLYHEDRON* model_ = nullptr;
    POLYHEDRON* body_ = nullptr;
};

class KAVEM_API VornPlacementTask : public TASK {
public:
    // settings: the vorn settings block (copied); holder: the objects that
    // restrict the placement (used here only).
    VornPlacementTask(FIGURE_ENTRY* rough, DIAMOND_ENTRY* figure, OBJECT* holder, const VornSettings* settings,
                      int32_t* statusOut, int flags, VariantSource* formsList);
    ~VornPlacementTask() override;

    // State 1 runs a pass, 2 ends it, 3 writes the placement into the
    // figure and answers 1.
    int step() override;
    // Asks the task to stop after the running pass.
    void notify() override;
    void stop() { notify(); }
    const char* name() override { return "Vorn"; }

    FIGURE_ENTRY* rough;
    DIAMOND_ENTRY* figure;
    VornContainer container;
    // Bodies of the three-dimensional inclusions; they outlive the
    // context's testers of them.
    std::vector<std::unique_ptr<POLYHEDRON>> inclusionBodies;
    PomarelContext pomarel;
    VornPassRecord passes[3];
    int32_t words[10];
    std::unique_ptr<VornContext> context;
    int32_t sizeIndex = -1;
    int32_t classIndex = 0;
    bool formFixed = false;
    int32_t classLimit = 0;
    std::unique_ptr<VornMethod> method;
    int32_t state = 1;
    int32_t passIndex = 0;
    int32_t flags = 0;  // bit 0 stop asked, bit 1 pomarel set up
    int32_t* statusOut;
    int32_t flagsWord;
    VariantSource* formsList;
    // Methods made so far (for tests).
    int methodsRun = 0;
};

// The size-range index of a diamond: n - 1 for n ranges (-1 for none);
// with more than one, the highest c >= 1 whose range holds
// min(roughMass, 1.2 diamondMass), else 0.
KAVEM_API int VornSizeRangeIndex(const QUALITY_BOUNDS_TABLE* ranges, double roughMass, double diamondMass);

// The forms of a diamond that a parameter appraiser grades: the class
// numbers of its table for the diamond, rising.
KAVEM_API std::vector<int> VornFormIds(GradingObject* appraiser, DIAMOND_PRICE* diamond);

// A copy of the figure off the figure list: a copy of its diamond with
// its name, flags and placement. A size r strictly between 1e-12 and 1
// scales the copy's model by the placement's scale / r (the placement
// keeps its turn and shift with scale 1).
KAVEM_API DIAMOND_ENTRY* CloneFigureForVorn(DIAMOND_ENTRY* figure);

// True when candidate is to replace best: a higher price, or an equal
// price with a larger mass.
KAVEM_API bool VornResultIsBetter(const DIAMOND_STORAGE& best, const DIAMOND_ENTRY& candidate);

class KAVEM_API VornVariantsProcess : public TASK {
public:
    VornVariantsProcess(FIGURE_ENTRY* rough, DIAMOND_ENTRY* figure, OBJECT* holder, const VornSettings* settings,
                        int32_t* statusOut, int flags, VariantSource* formsList);
    ~VornVariantsProcess() override;

    // Runs every task to its end and writes the best into the figure; 1.
    int step() override;

    DIAMOND_ENTRY* figure;
    // One per form; a null task or copy is a form whose run failed.
    std::vector<std::unique_ptr<VornPlacementTask>> tasks;
    std::vector<std::unique_ptr<DIAMOND_ENTRY>> clones;
    std::vector<int32_t> formIds;
    int32_t* statusOut;
    int32_t flags;
    VariantSource* formsList;
    // Tasks that were skipped by the price-break rule (for tests).
    int skipped = 0;

private:
    void addTask(FIGURE_ENTRY* rough, OBJECT* holder, const VornSettings* settings, int formId, int formSetting,
                 GradingObject* appraiser);
};

KAVEM_API VornVariantsProcess* NewVornVariantsProcess(FIGURE_ENTRY* rough, DIAMOND_ENTRY* figure, OBJECT* holder,
                                                      const VornSettings* settings, int32_t* statusOut, int flags);
// A new process over the figure (flag 1) stepped to its end: 0 when it
// moved the figure, 1 when it reported the start as unplaceable, -1 when
// it could not be made.
KAVEM_API int RunVornSearch(FIGURE_ENTRY* rough, DIAMOND_ENTRY* figure, OBJECT* holder, const VornSettings* settings);
// The restrictions of bag (and extra, with options bit 0) collected into a
// holder by the settings' kind word, then a new process.
KAVEM_API TASK* MakeInternalVornProcess(FIGURE_ENTRY* rough, DIAMOND_ENTRY* figure, const BAG* bag, OBJECT* extra,
                                        const VornSettings* settings, int32_t* statusOut, int flags,
                                        VariantSource* formsList);
// The internal process run from the figure's own turn and from starts - 1
// more fixed turns about the diamond's centre (seeded, the same every run);
// the best by price, then mass (VornResultIsBetter), goes into the figure.
// The search is local, so the starts give it the other basins of the rough.
// Where a pass would step finer than 0.002, every start is searched to that
// step first, and only the VORN_REFINED_STARTS best of those go on, each
// from its end, to the settings' own smallest step (the best by the largest
// stone the programme below gives at their turns, where it applies). With restricting
// objects in the bag (or extra) a start whose centre lies in one is left
// out, and a result that meets one gives no candidate. The last step takes
// each of the VORN_REFINED_STARTS best from its turn and finds the largest
// scale and its shift at the turns near it exactly (BestTurnScaleShift over
// the rough's side planes and the restrictions, when the rough is convex and
// no layer cuts it); a candidate takes that placement when it is inside,
// clear and better by price, then mass. False (figure untouched) when no
// run could be made.
inline constexpr int VORN_START_TURNS = 40;
inline constexpr int VORN_REFINED_STARTS = 6;
KAVEM_API bool RunVornFromStarts(FIGURE_ENTRY* rough, DIAMOND_ENTRY* figure, const BAG* bag, OBJECT* extra,
                                 const VornSettings* settings, int32_t* statusOut, int flags, VariantSource* formsList,
                                 int starts = VORN_START_TURNS);
// The k-th of those turns (k = 0 the identity).
KAVEM_API SPIN VornStartTurn(int k);

// The outside vorn library's process, made by its bridge.
typedef TASK* (*OUTSIDE_VORN_PROCESS_MAKER)(FIGURE_ENTRY* rough, DIAMOND_ENTRY* figure, const BAG* bag, OBJECT* extra,
                                            const VornSettings* settings, int32_t* statusOut, int flags,
                                            VariantSource* formsList, void* owner);
KAVEM_API void SetOutsideVornProcessMaker(OUTSIDE_VORN_PROCESS_MAKER maker);
// With bit 0 of PomarelOptionWord the installed maker's answer, else (or
// while no maker is installed) MakeInternalVornProcess.
KAVEM_API TASK* MakeVornProcess(FIGURE_ENTRY* rough, DIAMOND_ENTRY* figure, const BAG* bag, OBJECT* extra,
                                const VornSettings* settings, int32_t* statusOut, int flags, VariantSource* formsList,
                                void* owner);
