#include "appraise/VornPlacement.h"
#include "glue_vc/HookTable.h"

#include "Diamond/UserDiamond/UserDiamond.h"
#include "document/DiamondPrice.h"
#include "appraise/AppraiserRegistry.h"
#include "document/GradingObject.h"
#include "appraise/QualityBoundsTable.h"
#include "crystal/VornMoves.h"
#include "document/Bag.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "document/Inclusion3D.h"
#include "document/Layer.h"
#include "document/PolyhedronTools.h"
#include "glue_vc/PtrArray.h"
#include "mainlib/TerminalOutput.h"
#include "optimise/CrystalFitHook.h"
#include "optimise/OptionWords.h"
#include "optimise/PriceStep.h"
#include "optimise/SurfaceTesters.h"
#include "optimise/search/ScaleShiftSearch.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <numbers>
#include <random>

namespace {

std::atomic<VORN_RESTRICTION_COLLECTOR> gCollector{nullptr};
std::atomic<OUTSIDE_VORN_PROCESS_MAKER> gOutsideMaker{nullptr};

int IsVornRestriction(const OBJECT* object)
{
    return IsGroupDefect(object) || IsFigure(object) || IsInclusion3D(object);
}

// The result rule: a higher price, or an equal price with a larger mass.
bool PriceThenMassIsBetter(double price, double mass, double bestPrice, double bestMass)
{
    return price > bestPrice || (price == bestPrice && bestMass < mass);
}

}  // namespace

VornRestrictions::~VornRestrictions()
{
    for (POLYHEDRON* body : convexBodies)
        delete body;
}

void SetVornRestrictionCollector(VORN_RESTRICTION_COLLECTOR collector) { gCollector.store(collector); }

const HookEntry kHookVornRestrictionCollector("VornRestrictionCollector", [] { return gCollector.load() != nullptr; });

// --- Container

void VornContainer::cut(POLYHEDRON* model, const PLANE* planes, int count)
{
    reset();
    if (!model)
        return;
    if (count <= 0 || !planes) {
        body_ = model;
        return;
    }
    body_ = model->clipByPlanes(planes, count);
    if (body_)
        model_ = model;
}

void VornContainer::reset()
{
    if (model_ && body_)
        model_->releaseClip(body_);
    model_ = nullptr;
    body_ = nullptr;
}

// --- Placement task

int VornSizeRangeIndex(const QUALITY_BOUNDS_TABLE* ranges, double roughMass, double diamondMass)
{
    const int n = ranges ? ranges->massGroupCount : 0;
    if (n <= 1)
        return n - 1;
    const double p = std::min(roughMass, 1.2 * diamondMass);
    for (int c = n - 1; c >= 1; --c)
        if (ranges->massGroups[c].lo <= p && p <= ranges->massGroups[c].hi)
            return c;
    return 0;
}

VornPlacementTask::VornPlacementTask(FIGURE_ENTRY* rough_, DIAMOND_ENTRY* figure_, OBJECT* holder,
                                     const VornSettings* settings, int32_t* statusOut_, int flags_,
                                     VariantSource* formsList_)
        : rough(rough_), figure(figure_), statusOut(statusOut_), flagsWord(flags_), formsList(formsList_)
{
    std::memset(passes, 0, sizeof passes);
    std::memset(words, 0, sizeof words);
    if (settings) {
        std::memcpy(passes, settings->passes, sizeof passes);
        std::memcpy(words, settings->words, sizeof words);
    }
    BASIS roughBasis, figureBasis;
    rough->getBasis(roughBasis);
    figure->getBasis(figureBasis);
    const BASIS inverse(~roughBasis, 0);

    // The objects are placed in the world (or in their owner figures): the
    // rough's inverse carries them into the frame of the rough's model.
    VornRestrictions found;
    if (VORN_RESTRICTION_COLLECTOR collector = gCollector.load(); collector && holder)
        collector(found, holder, inverse, words[VORN_WORD_INCLUSION_OPTIONS]);
    container.cut(rough->placed ? rough->placed->polyhedron : nullptr, found.layerPlanes.data(),
                  static_cast<int>(found.layerPlanes.size()));
    DIAMOND_PRICE* diamond = figure->model;
    const bool nothingToDo = !container.get() || container.get()->sideCount == 0 || !diamond;
    if (!nothingToDo) {
        pomarel.init(diamond, container.get());
        flags |= 2;
        if (const GUID* guid = diamond->cuttingGuid();
            guid && std::memcmp(guid, &UserDiamondCuttingGuid, sizeof(GUID)) == 0)
            pomarel.allocDiamondBones();
        if (!found.inclusionPolyhedra.empty()) {
            PtrArray bodies;
            for (auto& body : found.inclusionPolyhedra)
                bodies.add(body.get());
            pomarel.addInclusionBodies(bodies);
            for (auto& body : found.inclusionPolyhedra) {
                pomarel.testers.addTester(body.get(), new SurfaceTesterChoice(body.get(), 1, -1));
                inclusionBodies.push_back(std::move(body));
            }
            pomarel.testerOrder.resize(inclusionBodies.size());
            for (size_t i = 0; i < pomarel.testerOrder.size(); ++i)
                pomarel.testerOrder[i] = static_cast<int32_t>(i);
        }
        if (!found.convexBodies.empty()) {
            PtrArray bodies, sources;
            for (size_t i = 0; i < found.convexBodies.size(); ++i) {
                bodies.add(found.convexBodies[i]);
                sources.add(i < found.convexSources.size() ? found.convexSources[i] : nullptr);
            }
            found.convexBodies.clear();
            pomarel.prepare(bodies, &sources);
        }
        const size_t spheres = std::min(found.sphereCentres.size(), found.sphereRadii.size());
        pomarel.setRestrictions(found.points.data(), static_cast<int>(found.points.size()), found.sphereCentres.data(),
                                found.sphereRadii.data(), static_cast<int>(spheres));
    }

    QUALITY_BOUNDS_TABLE* ranges = diamond ? diamond->appraisalValue() : nullptr;
    sizeIndex =
        VornSizeRangeIndex(ranges, rough->placed ? rough->placed->mass : 0, figure->placed ? figure->placed->mass : 0);
    int form = 1;
    GradingObject* appraiser = CurrentParameterAppraiser();
    if (!appraiser || !diamond || !appraiser->query(form, KIND_CUT_SELECTION, diamond))
        form = 1;
    formFixed = form == 0;
    classLimit = form > 1 ? form - 1 : words[VORN_WORD_CLASS_LIMIT];
    classIndex = 0;
    if (ranges && ranges->qualityCodes && ranges->qualityCount > 0) {
        for (int i = ranges->qualityCount - 1; i >= 0; --i) {
            if (ranges->qualityCodes[i] <= classLimit) {
                classIndex = i;
                break;
            }
        }
        classLimit = std::max(classLimit, ranges->qualityCodes[classIndex]);
    }

    context = std::make_unique<VornContext>();
    context->current = inverse;
    context->base = figureBasis;
    context->lastMove = BASIS();
    context->moveUnit = diamond ? diamond->size() : 1.0;
    context->fitCallback = PomarelFit;
    context->fitContext = &pomarel;
    state = nothingToDo ? 3 : 1;
}

VornPlacementTask::~VornPlacementTask()
{
    method.reset();
    context.reset();
}

void VornPlacementTask::notify() { flags |= 1; }

int VornPlacementTask::step()
{
    switch (state) {
    case 1: {
        const VornPassRecord& pass = passes[passIndex];
        if (pass.enabled && !(flags & 1)) {
            if (!IsUsablePassRecord(pass)) {
                error_printf("Vorn: pass %d is skipped: its reduction %g and minimum step %g cannot end it.\n",
                             passIndex + 1, pass.reduction, pass.minimumStep);
            } else {
                context->lastMove = BASIS();
                context->lastMoveValid = false;
                method = std::make_unique<VornMethod>(context.get(), &pass, sizeIndex, classIndex, formFixed,
                                                      classLimit, statusOut, flagsWord, formsList);
                method->algorithm = 1;
                ++methodsRun;
                // Stepped here: the method reads this task's context and is
                // destroyed in the next state, so it may not wait on a queue.
                while (method->step() != 1) {
                }
            }
        }
        state = 2;
        return 0;
    }
    case 2:
        method.reset();
        ++passIndex;
        state = passIndex >= 3 || (flags & 1) ? 3 : 1;
        return 0;
    case 3: {
        figure->refreshValues();
        BASIS roughBasis;
        rough->getBasis(roughBasis);
        figure->move(VornCompose(roughBasis, context->current));
        state = 4;
        return 1;
    }
    default:
        return 1;
    }
}

// --- Variants process

std::vector<int> VornFormIds(GradingObject* appraiser, DIAMOND_PRICE* diamond)
{
    std::vector<int> ids;
    const QUALITY_BOUNDS_TABLE* table = appraiser && diamond ? appraiser->tableFor(diamond) : nullptr;
    if (table && table->qualityCodes)
        ids.assign(table->qualityCodes, table->qualityCodes + std::max(table->qualityCount, 0));
    return ids;
}

DIAMOND_ENTRY* CloneFigureForVorn(DIAMOND_ENTRY* figure)
{
    DIAMOND_PRICE* copy = figure && figure->model ? figure->model->cloneSelf() : nullptr;
    if (!copy)
        return nullptr;
    auto* clone = new DIAMOND_ENTRY(copy);
    clone->setName(figure->getName());
    BASIS placement;
    figure->getBasis(placement);
    const double r = copy->size();
    if (r > 1e-12 && r < 1) {
        copy->scale(placement.scale / r);
        clone->placed->placement = BASIS(placement.spin, placement.shift, 1.0, placement.flags);
        clone->copyFromModel();
    } else {
        clone->placed->placement = placement;
    }
    clone->placed->mass = copy->mass();
    return clone;
}

bool VornResultIsBetter(const DIAMOND_STORAGE& best, const DIAMOND_ENTRY& candidate)
{
    return PriceThenMassIsBetter(candidate.price, candidate.placed ? candidate.placed->mass : 0, best.price,
                                 best.mass);
}

VornVariantsProcess::VornVariantsProcess(FIGURE_ENTRY* rough, DIAMOND_ENTRY* figure_, OBJECT* holder,
                                         const VornSettings* settings, int32_t* statusOut_, int flags_,
                                         VariantSource* formsList_)
        : figure(figure_), statusOut(statusOut_), flags(flags_), formsList(formsList_)
{
    GradingObject* appraiser = CurrentParameterAppraiser();
    std::vector<int> forms;
    int setting = -1;
    if (appraiser && figure->model) {
        forms = VornFormIds(appraiser, figure->model);
        int answer = 0;
        if (appraiser->query(answer, KIND_CUT_SELECTION, figure->model))
            setting = answer;
    }
    if (forms.size() > 1 && setting == 1) {
        for (int id : forms)
            addTask(rough, holder, settings, id, id + 1, appraiser);
    } else {
        addTask(rough, holder, settings, setting >= 0 ? setting - 1 : -1, -1, appraiser);
    }
}

void VornVariantsProcess::addTask(FIGURE_ENTRY* rough, OBJECT* holder, const VornSettings* settings, int formId,
                                  int formSetting, GradingObject* appraiser)
{
    std::unique_ptr<DIAMOND_ENTRY> clone;
    std::unique_ptr<VornPlacementTask> task;
    try {
        clone.reset(CloneFigureForVorn(figure));
        if (clone) {
            if (formSetting >= 0 && appraiser)
                appraiser->assign(formSetting, KIND_CUT_SELECTION, clone->model);
            task =
                std::make_unique<VornPlacementTask>(rough, clone.get(), holder, settings, statusOut, flags, formsList);
        }
    } catch (const std::bad_alloc&) {
        task.reset();
    }
    tasks.push_back(std::move(task));
    clones.push_back(std::move(clone));
    formIds.push_back(formId);
}

VornVariantsProcess::~VornVariantsProcess()
{
    for (size_t i = 0; i < tasks.size(); ++i) {
        tasks[i].reset();
        clones[i].reset();
    }
}

int VornVariantsProcess::step()
{
    std::unique_ptr<DIAMOND_STORAGE> best;
    double lastMass = 0;
    int lastForm = 0;
    for (size_t i = 0; i < tasks.size(); ++i) {
        if (!tasks[i] || !clones[i])
            continue;
        double breakMass = 0, price = 0, perCarat = 0;
        if (best && best->model && FindPriceStepUp(*best->model, &breakMass, &price, &perCarat)) {
            const int g = formIds[i] - lastForm;
            if (lastMass > 0 && lastMass * (1 + 0.1 * g) < breakMass) {
                ++skipped;
                continue;
            }
        }
        while (tasks[i]->step() != 1) {
        }
        lastMass = clones[i]->placed ? clones[i]->placed->mass : 0;
        lastForm = formIds[i];
        if (!best) {
            best = std::make_unique<DIAMOND_STORAGE>();
            best->assignFromFigure(*clones[i]);
        } else if (VornResultIsBetter(*best, *clones[i])) {
            best->assignFromFigure(*clones[i]);
        }
    }
    if (best) {
        GradingObject* appraiser = CurrentParameterAppraiser();
        int setting = -1;
        if (!appraiser || !figure->model || !appraiser->query(setting, KIND_CUT_SELECTION, figure->model))
            setting = -1;
        best->assignToFigure(*figure);
        if (setting >= 0)
            appraiser->assign(setting, KIND_CUT_SELECTION, figure->model);
    }
    tasks.clear();
    clones.clear();
    formIds.clear();
    return 1;
}

// --- Makers

VornVariantsProcess* NewVornVariantsProcess(FIGURE_ENTRY* rough, DIAMOND_ENTRY* figure, OBJECT* holder,
                                            const VornSettings* settings, int32_t* statusOut, int flags)
{
    try {
        return new VornVariantsProcess(rough, figure, holder, settings, statusOut, flags, nullptr);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

int RunVornSearch(FIGURE_ENTRY* rough, DIAMOND_ENTRY* figure, OBJECT* holder, const VornSettings* settings)
{
    int32_t status = 0;
    std::unique_ptr<VornVariantsProcess> process(NewVornVariantsProcess(rough, figure, holder, settings, &status, 1));
    if (!process)
        return -1;
    while (process->step() != 1) {
    }
    return status != 0 ? 1 : 0;
}

namespace {

// The placement processes beneath this area reach the search through
// their hook.
struct VornSearchInstaller {
    VornSearchInstaller() { SetCrystalVornSearch(&RunVornSearch); }
} gVornSearchInstaller;

}  // namespace

namespace {

// The bag's objects that restrict the placement by the settings' kind
// word, and extra with options bit 0, linked to holder.
void CollectVornHolder(OBJECT& holder, const BAG* bag, OBJECT* extra, const VornSettings* settings)
{
    const int k = settings ? settings->words[VORN_WORD_KIND] : 0;
    if (k & 5)
        CollectListObjects(&holder, bag, IsVornRestriction, (k & 1) + 2 * ((k >> 2) & 1));
    if (k & 2)
        CollectListObjects(&holder, bag, IsLayer, 1);
    if (extra && settings && (settings->words[VORN_WORD_OPTIONS] & 1))
        LinkObjects(&holder, extra);
}

constexpr double kLeastCommonVolume = 1e-14;

// True when the diamond model placed by placement (in the rough model's
// frame) shares no volume with an inclusion body and holds no restriction
// point or sphere.
bool PlacedClear(const POLYHEDRON& model, const BASIS& placement, const VornRestrictions& found)
{
    POLYHEDRON placed;
    model.copyTo(placed);
    for (int v = 0; v < placed.vertexCount; ++v)
        placed.vertices[v] = placement(placed.vertices[v]);
    placed.computeSidePlanes();
    // Least depth of p inside the placed diamond (negative: outside).
    const auto depth = [&placed](const DEVORU& p) {
        double least = 1e300;
        for (int s = 0; s < placed.sideCount; ++s)
            least = std::min(least, -placed.sides[s].plane.distance(p));
        return least;
    };
    for (const DEVORU& p : found.points)
        if (depth(p) > 0)
            return false;
    for (size_t i = 0; i < found.sphereCentres.size() && i < found.sphereRadii.size(); ++i)
        if (depth(found.sphereCentres[i]) > -found.sphereRadii[i])
            return false;
    const auto meets = [&placed](const POLYHEDRON* body) {
        if (!body || body->vertexCount == 0)
            return false;
        const std::unique_ptr<POLYHEDRON> common(IntersectPolyhedra(placed, *body));
        return common && common->vertexCount > 0 && common->volume() > kLeastCommonVolume;
    };
    for (const auto& body : found.inclusionPolyhedra)
        if (meets(body.get()))
            return false;
    for (const POLYHEDRON* body : found.convexBodies)
        if (meets(body))
            return false;
    return true;
}

// A start whose copies shrunk about its centre by this factor, at most
// this many times, all meet a restriction cannot be made clear.
constexpr double kStartShrink = 0.5;
constexpr int kStartShrinks = 12;

// The diamond the search takes from copy (CloneFigureForVorn), clear of
// the restrictions when its placement is scaled by factor about its centre.
bool ClearAt(DIAMOND_ENTRY& copy, const VornRestrictions& found, const BASIS& toRough, double factor)
{
    const std::unique_ptr<DIAMOND_ENTRY> probe(CloneFigureForVorn(&copy));
    if (!probe)
        return false;
    BASIS placement = probe->placed->placement;
    placement.scale *= factor;
    return PlacedClear(*probe->model, VornCompose(toRough, placement), found);
}

// The search shrinks an oversized start about its centre before it moves
// it, so a start serves when a shrunk copy of it is clear; one whose centre
// lies in a restriction does not.
bool StartCanBeClear(DIAMOND_ENTRY& copy, const VornRestrictions& found, const BASIS& toRough)
{
    double factor = 1;
    for (int i = 0; i <= kStartShrinks; ++i, factor *= kStartShrink)
        if (ClearAt(copy, found, toRough, factor))
            return true;
    return false;
}

bool ResultIsClear(DIAMOND_ENTRY& copy, const VornRestrictions& found, const BASIS& toRough)
{
    return ClearAt(copy, found, toRough, 1.0);
}

// The coarse end of the first round: the step at which a start's search
// stops before it is known whether the start is among the best.
constexpr double kCoarseMinimumStep = 0.002;

// settings with every pass that would go below the coarse end stopped
// there; false when no pass does (one round is then enough).
bool CoarseSearchSettings(VornSettings& out, const VornSettings& settings)
{
    out = settings;
    bool lowered = false;
    for (VornPassRecord& pass : out.passes) {
        if (pass.enabled && pass.minimumStep < kCoarseMinimumStep && pass.initialStep > kCoarseMinimumStep) {
            pass.minimumStep = kCoarseMinimumStep;
            lowered = true;
        }
    }
    return lowered;
}

bool StoredIsBetter(const DIAMOND_STORAGE& a, const DIAMOND_STORAGE& b)
{
    return PriceThenMassIsBetter(a.price, a.mass, b.price, b.mass);
}

// The programme the last step solves over scale and shift: the rough's
// side planes and the restrictions, in the rough model's frame. False
// when it does not apply: a rough that is not convex, or layer planes
// (the search's container is then the rough cut by them).
bool ProgrammeProblem(ScaleShiftProblem& out, const POLYHEDRON* rough, const VornRestrictions& found)
{
    if (!rough || rough->vertexCount < 4 || rough->sideCount < 4 || !found.layerPlanes.empty())
        return false;
    POLYHEDRON body;
    rough->copyTo(body);
    body.computeSidePlanes();
    DEVORU low = body.vertices[0], high = body.vertices[0];
    for (int i = 1; i < body.vertexCount; ++i) {
        const DEVORU& v = body.vertices[i];
        low = DEVORU(std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z));
        high = DEVORU(std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z));
    }
    const DEVORU size = high - low;
    const double reach = std::max({size.x, size.y, size.z});
    out.low = low;
    out.high = high;
    out.tolerance = 1e-12 * reach;
    for (int s = 0; s < body.sideCount; ++s) {
        const PLANE& plane = body.sides[s].plane;
        for (int i = 0; i < body.vertexCount; ++i)
            if (plane.distance(body.vertices[i]) > 1e-9 * reach)
                return false;
        out.planes.push_back(plane);
    }
    const auto addBody = [&out](const POLYHEDRON* obstacle) {
        if (!obstacle || obstacle->vertexCount == 0)
            return;
        POLYHEDRON copy;
        obstacle->copyTo(copy);
        if (copy.sideCount > 0)
            copy.computeSidePlanes();
        const ScaleShiftModel shape = ScaleShiftModel::fromPolyhedron(copy);
        out.obstacles.push_back(ScaleShiftObstacle{shape.vertices, shape.normals, shape.edges, 0});
    };
    for (const auto& body : found.inclusionPolyhedra)
        addBody(body.get());
    for (const POLYHEDRON* body : found.convexBodies)
        addBody(body);
    for (const DEVORU& p : found.points)
        out.obstacles.push_back(ScaleShiftObstacle{{p}, {}, {}, 0});
    for (size_t i = 0; i < found.sphereCentres.size() && i < found.sphereRadii.size(); ++i)
        out.obstacles.push_back(ScaleShiftObstacle{{found.sphereCentres[i]}, {}, {}, found.sphereRadii[i]});
    return true;
}

// The candidate's mass at the largest scale the programme gives at its
// turn; its own mass where there is no answer.
double ProgrammeMass(const DIAMOND_STORAGE& candidate, DIAMOND_ENTRY* figure, const ScaleShiftProblem& rough,
                     const BASIS& toRough)
{
    const_cast<DIAMOND_STORAGE&>(candidate).assignToFigure(*figure);
    const std::unique_ptr<DIAMOND_ENTRY> copy(CloneFigureForVorn(figure));
    if (!copy || !copy->model || !copy->placed)
        return candidate.mass;
    POLYHEDRON model;
    copy->model->copyTo(model);
    model.computeSidePlanes();
    ScaleShiftProblem problem = rough;
    problem.model = ScaleShiftModel::fromPolyhedron(model);
    const BASIS placed = VornCompose(toRough, copy->placed->placement);
    double scale = 0;
    DEVORU shift;
    if (!BestScaleShift(problem, placed.spin, scale, shift) || !(placed.scale > 0))
        return candidate.mass;
    const double ratio = scale / placed.scale;
    return candidate.mass * ratio * ratio * ratio;
}

// The search's last step on a candidate: from its turn, the best scale and
// shift at each turn near it by the programme, and the best of those turns.
// The candidate takes the result when it is inside, clear and better by
// price, then mass.
void PolishByProgramme(DIAMOND_STORAGE& candidate, DIAMOND_ENTRY* figure, const ScaleShiftProblem& rough,
                       const VornRestrictions& found, bool restricted, const BASIS& toRough)
{
    candidate.assignToFigure(*figure);
    const std::unique_ptr<DIAMOND_ENTRY> copy(CloneFigureForVorn(figure));
    if (!copy || !copy->model || !copy->placed)
        return;
    POLYHEDRON model;
    copy->model->copyTo(model);
    model.computeSidePlanes();
    ScaleShiftProblem problem = rough;
    problem.model = ScaleShiftModel::fromPolyhedron(model);
    const BASIS old = copy->placed->placement;
    const BASIS placed = VornCompose(toRough, old);
    SPIN turn = placed.spin;
    double scale = 0;
    DEVORU shift;
    if (!BestTurnScaleShift(problem, turn, scale, shift) || !(scale > placed.scale))
        return;
    // Shrunk a little about its centre, the copy keeps off every plane it
    // touches.
    DEVORU centre(0, 0, 0);
    for (const DEVORU& v : problem.model.vertices)
        centre = centre + v;
    centre = centre / double(problem.model.vertices.size());
    const DEVORU middle = turn(centre) * scale + shift;
    scale *= 1 - 1e-9;
    const BASIS better(turn, middle - turn(centre) * scale, scale, 7);
    const BASIS world = VornCompose(BASIS(~toRough, 0), better);
    copy->move(BASIS(CONFORM(world) >> ~CONFORM(old), 7));
    copy->refreshValues();
    const BASIS now = VornCompose(toRough, copy->placed->placement);
    for (int i = 0; i < copy->model->vertexCount; ++i) {
        const DEVORU p = now(copy->model->vertices[i]);
        for (const PLANE& plane : problem.planes)
            if (plane.distance(p) > problem.tolerance)
                return;
    }
    if (restricted && !ResultIsClear(*copy, found, toRough))
        return;
    DIAMOND_STORAGE result;
    result.assignFromFigure(*copy);
    if (StoredIsBetter(result, candidate))
        candidate.assignFromFigure(*copy);
}

}  // namespace

TASK* MakeInternalVornProcess(FIGURE_ENTRY* rough, DIAMOND_ENTRY* figure, const BAG* bag, OBJECT* extra,
                              const VornSettings* settings, int32_t* statusOut, int flags, VariantSource* formsList)
{
    OBJECT holder;
    CollectVornHolder(holder, bag, extra, settings);
    try {
        return new VornVariantsProcess(rough, figure, &holder, settings, statusOut, flags, formsList);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

SPIN VornStartTurn(int k)
{
    SPIN turn;
    turn.setIdentity();
    // Raw generator words only, so that every library gives the same turns.
    std::mt19937 words(99);
    const auto unit = [&words] { return static_cast<double>(words()) / 4294967296.0; };
    for (int i = 1; i <= k; ++i) {
        const double phi = 2 * std::numbers::pi * unit();
        const double z = 2 * unit() - 1;
        const double angle = std::numbers::pi * unit();
        const double r = std::sqrt(std::max(0.0, 1 - z * z));
        if (i == k)
            turn.setAxisAngle(DEVORU(r * std::cos(phi), r * std::sin(phi), z), angle);
    }
    return turn;
}

bool RunVornFromStarts(FIGURE_ENTRY* rough, DIAMOND_ENTRY* figure, const BAG* bag, OBJECT* extra,
                       const VornSettings* settings, int32_t* statusOut, int flags, VariantSource* formsList,
                       int starts)
{
    if (!rough || !figure || !figure->model || !figure->placed)
        return false;
    BASIS start;
    figure->getBasis(start);
    // A start outside the rough's box (a scanned rough lies where the
    // holder held it, off the origin) starts from the middle of the rough.
    if (const POLYHEDRON* body = rough->placed ? rough->placed->polyhedron : nullptr; body && body->vertexCount > 0) {
        BASIS at;
        rough->getBasis(at);
        DEVORU lo = at(body->vertices[0]), hi = lo;
        for (int i = 1; i < body->vertexCount; ++i) {
            const DEVORU p = at(body->vertices[i]);
            lo = DEVORU(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
            hi = DEVORU(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
        }
        const DEVORU& c = start.shift;
        if (c.x < lo.x || c.y < lo.y || c.z < lo.z || c.x > hi.x || c.y > hi.y || c.z > hi.z)
            start.shift = at(body->vertexCentre());
    }
    // With restrictions every start is checked before its search (one that
    // cannot be made clear is left out) and every result after it.
    VornRestrictions found;
    bool restricted = false;
    BASIS roughBasis;
    rough->getBasis(roughBasis);
    const BASIS toRough(~roughBasis, 0);
    if (VORN_RESTRICTION_COLLECTOR collector = gCollector.load()) {
        OBJECT holder;
        CollectVornHolder(holder, bag, extra, settings);
        if (holder.firstLink()) {
            collector(found, &holder, toRough, settings ? settings->words[VORN_WORD_INCLUSION_OPTIONS] : 0);
            restricted = !found.points.empty() || !found.sphereCentres.empty() ||
                         !found.inclusionPolyhedra.empty() || !found.convexBodies.empty();
        }
    }
    // One search of copy with the settings given. A start the search
    // reports as unplaceable gives no candidate (the figure's own start
    // reports to the caller's status instead, when one is given); nor does a
    // result that meets a restriction, as the search does not always keep a
    // start clear.
    const auto search = [&](DIAMOND_ENTRY& copy, const VornSettings* with, int32_t* report) {
        int32_t status = 0;
        const std::unique_ptr<TASK> task(
            MakeInternalVornProcess(rough, &copy, bag, extra, with, report ? report : &status, flags, formsList));
        if (!task)
            return false;
        while (task->step() != 1) {
        }
        return status == 0 && (!restricted || ResultIsClear(copy, found, toRough));
    };
    // Every start is searched to a coarse end first; only the best few
    // go on to the caller's smallest step, each from where it ended.
    VornSettings coarse{};
    const bool twoRounds = settings && CoarseSearchSettings(coarse, *settings);
    std::vector<std::unique_ptr<DIAMOND_STORAGE>> candidates;
    for (int k = 0; k < std::max(1, starts); ++k) {
        std::unique_ptr<DIAMOND_ENTRY> copy(CloneFigureForVorn(figure));
        if (!copy)
            continue;
        BASIS turned;
        copy->getBasis(turned);
        SPIN::normalized(turned.spin, VornStartTurn(k) * start.spin);
        turned.shift = start.shift;
        copy->placed->placement = turned;
        if (restricted && !StartCanBeClear(*copy, found, toRough))
            continue;
        if (!search(*copy, twoRounds ? &coarse : settings, k == 0 ? statusOut : nullptr))
            continue;
        auto stored = std::make_unique<DIAMOND_STORAGE>();
        stored->assignFromFigure(*copy);
        candidates.push_back(std::move(stored));
    }
    if (candidates.empty())
        return false;
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& a, const auto& b) { return StoredIsBetter(*a, *b); });
    ScaleShiftProblem problem;
    const bool programme = ProgrammeProblem(problem, rough->placed ? rough->placed->polyhedron : nullptr, found);
    // The candidates the search goes on from are those of the largest
    // stone at their turns.
    if (programme && candidates.size() > size_t(VORN_REFINED_STARTS)) {
        std::vector<std::pair<double, size_t>> potential;
        for (size_t i = 0; i < candidates.size(); ++i)
            potential.emplace_back(ProgrammeMass(*candidates[i], figure, problem, toRough), i);
        std::stable_sort(potential.begin(), potential.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        std::vector<std::unique_ptr<DIAMOND_STORAGE>> chosen;
        for (size_t k = 0; k < size_t(VORN_REFINED_STARTS); ++k)
            chosen.push_back(std::move(candidates[potential[k].second]));
        candidates = std::move(chosen);
    }
    if (twoRounds) {
        if (candidates.size() > size_t(VORN_REFINED_STARTS))
            candidates.resize(size_t(VORN_REFINED_STARTS));
        // A refinement that fails keeps the candidate's coarse result,
        // which is inside and clear.
        for (auto& candidate : candidates) {
            candidate->assignToFigure(*figure);
            std::unique_ptr<DIAMOND_ENTRY> copy(CloneFigureForVorn(figure));
            if (copy && search(*copy, settings, nullptr))
                candidate->assignFromFigure(*copy);
        }
    }
    // The last step: the exact best scale and shift over the turns near
    // each of the best few.
    if (programme) {
        if (candidates.size() > size_t(VORN_REFINED_STARTS))
            candidates.resize(size_t(VORN_REFINED_STARTS));
        for (auto& candidate : candidates)
            PolishByProgramme(*candidate, figure, problem, found, restricted, toRough);
    }
    DIAMOND_STORAGE* best = candidates[0].get();
    for (auto& candidate : candidates)
        if (StoredIsBetter(*candidate, *best))
            best = candidate.get();
    best->assignToFigure(*figure);
    return true;
}

void SetOutsideVornProcessMaker(OUTSIDE_VORN_PROCESS_MAKER maker) { gOutsideMaker.store(maker); }

const HookEntry kHookOutsideVornProcessMaker("OutsideVornProcessMaker", [] { return gOutsideMaker.load() != nullptr; });

TASK* MakeVornProcess(FIGURE_ENTRY* rough, DIAMOND_ENTRY* figure, const BAG* bag, OBJECT* extra,
                      const VornSettings* settings, int32_t* statusOut, int flags, VariantSource* formsList,
                      void* owner)
{
    if (PomarelOptionWord & 1) {
        if (OUTSIDE_VORN_PROCESS_MAKER maker = gOutsideMaker.load())
            return maker(rough, figure, bag, extra, settings, statusOut, flags, formsList, owner);
    }
    return MakeInternalVornProcess(rough, figure, bag, extra, settings, statusOut, flags, formsList);
}
