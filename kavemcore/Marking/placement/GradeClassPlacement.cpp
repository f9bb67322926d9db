/*
 * Places a diamond in a rough for the requested grade: FindDiamondByGradeClass turns the rough,
 * start figure, bag and settings into a PlacementRunRequest, runs it for one target or for each
 * quality of a table, and writes the best result back into the figure. PlacementDispatch picks the
 * run from the bits of one option word; the runs written here stop at once without source data and
 * pass a success through GradeClassHandOut, which settles who owns the new diamond. They share the
 * inclusion source, which supplies the placement tester and fills a collector with bodies while it
 * is being made. Station runs keep their handles and run objects in StationRunObjects, because
 * these have to be released in a fixed order. The last part wraps the same search in an object
 * that can be run repeatedly behind a VornSearchEngine handle.
 */
#include "Marking/placement/GradeClassPlacement.h"

#include "scan/ObstacleCollectors.h"
#include "document/DiamondPrice.h"
#include "Marking/placement/SourceObjectData.h"
#include "document/GradingObject.h"
#include "appraise/QualityBoundsTable.h"
#include "appraise/VariantSources.h"
#include "appraise/VornMethod.h"
#include "appraise/VornPlacement.h"
#include "document/Bag.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "document/Inclusion3D.h"
#include "document/Layer.h"
#include "document/ObjectNames.h"
#include "glue_vc/Text.h"
#include "mainlib/StationSettings.h"
#include "mainlib/TerminalOutput.h"
#include "optimise/AdapterObjects.h"
#include "optimise/DiamondAdapters.h"
#include "Marking/placement/FindDiamondSettings.h"
#include "appraise/GradeClassFitting.h"
#include "Marking/placement/OptimiserConversion.h"
#include "optimise/OptimizerLibraries.h"
#include "optimise/OptionWords.h"
#include "Marking/placement/PlacementSpaces.h"
#include "optimise/ProcessEnvironment.h"
#include "Marking/placement/SourceObjectBridge.h"
#include "appraise/VornStationObjects.h"
#include "Geometry/polyhedron/BodyConversions.h"

#include <cmath>
#include <memory>
#include <mutex>

const GUID IID_VornInterface = {0xDBEAF5AB, 0x6799, 0x47B3, {0x99, 0xDA, 0xF6, 0x93, 0x15, 0x8D, 0x4E, 0x7C}};
const GUID IID_VornParameterBlock = {0xD533459E, 0x850D, 0x439B, {0xB7, 0xEC, 0x95, 0x60, 0x52, 0x53, 0x1A, 0x5F}};
const GUID IID_VornFinalPass = {0x785847D1, 0x7623, 0x4FD8, {0x9D, 0xF1, 0x81, 0xB2, 0x94, 0x3C, 0x5C, 0xF4}};
const GUID IID_SolverClear = {0x9CE017C2, 0x64C1, 0x459D, {0x96, 0x37, 0xB7, 0x16, 0x21, 0x5F, 0x79, 0x86}};
const GUID IID_SolverTester = {0xD8C62AEB, 0x4282, 0x4D17, {0xA7, 0xC2, 0x5B, 0x47, 0xCE, 0xD1, 0x82, 0x6B}};
// RunSourceSolverPlacement picks one of these three from the axis mask, the parameter mask and the
// no-appraisal flag.
const GUID ALGORITHM_PLACE_ONLY = {0x0E7EA6D1, 0x064B, 0x414E, {0xA5, 0x59, 0x23, 0x78, 0xB2, 0x89, 0xAA, 0xAA}};
const GUID ALGORITHM_MOVE_ONLY = {0x88A6CE77, 0x134F, 0x4D27, {0x88, 0x90, 0xB9, 0xCB, 0x16, 0x09, 0x97, 0xC5}};
const GUID ALGORITHM_MOVE_AND_FIT = {0x19C57CC7, 0xB5FD, 0x4552, {0xAA, 0xB3, 0xB6, 0xC7, 0x55, 0xE8, 0xEE, 0x6C}};

namespace {

// The bag's objects of reference kind 1, in bag order; solverOnly keeps
// group defects, figures and 3-D inclusions.
std::vector<OBJECT*> GradeClassSourceObjects(const BAG* bag, bool solverOnly)
{
    // The pointers are borrowed from the bag, so the list is good only as long as the bag keeps
    // its objects. A null bag gives an empty list, because the loop condition tests it before
    // asking for the count.
    std::vector<OBJECT*> out;
    for (int i = 0; bag && i < bag->count(); ++i) {
        OBJECT* object = bag->object(i);
        if (!object || bag->value(i) != 1)
            continue;
        if (solverOnly && !IsGroupDefect(object) && !IsFigure(object) && !IsInclusion3D(object))
            continue;
        out.push_back(object);
    }
    return out;
}

// Without it the grade classes are a road skipped: the engine's own
// placement follows, and only when that fails too is it said why.
bool GradeClassHasSourceData(const PlacementRunRequest& request) { return request.sourceData != nullptr; }

// The source data's calls take a non-const object while the request holds a const one, hence the
// cast.
OBJECT* GradeClassRough(const PlacementRunRequest& request) { return const_cast<OBJECT*>(request.rough); }

double GradeClassRoughMass(const PlacementRunRequest& request)
{
    // The cast relies on request.rough being a figure. FindDiamondByGradeClass puts the cut rough
    // there when layer planes apply, so the mass is then read from the cut figure and not from the
    // whole one. Without a placed body it is 0.0.
    const auto* figure = static_cast<const FIGURE_ENTRY*>(request.rough);
    return figure && figure->placed ? figure->placed->mass : 0.0;
}

// Closes the variants on every way out.
struct GradeClassVariants {
    GradeVariantSource source;
    bool opened = false;
    void open(const PlacementRunRequest& request)
    {
        // The tests run from left to right, so the source is not opened for a run without
        // appraisal or for a target of 0 or below; with target -1, for example, opened stays false
        // and the callers pass null in place of the source.
        opened = !request.noAppraisal && request.target > 0 &&
            source.open(request.intervalAppraiser, request.cut, request.target, KIND_SET_VORN);
    }
    // Runs even when open was not called or failed, so release has to accept a source that was not
    // opened.
    ~GradeClassVariants() { source.release(); }
};

// Takes ownership of found, which must not be null: it goes to the caller when result is given and
// is deleted otherwise. A caller that wants only the placement can therefore pass a null result
// without leaking the diamond.
void GradeClassHandOut(DIAMOND_PRICE** result, CONFORM* placement, DIAMOND_PRICE* found, const CONFORM& placed,
                       GradingObject* appraiser)
{
    found->recalculate();  // the engine hands out its model without its values
    // Pricing follows the recalculation because it needs the values that step fills in.
    if (appraiser)
        PricePlacementResult(found, appraiser);
    if (result)
        *result = found;
    else
        delete found;
    if (placement)
        *placement = placed;
}

// The tester of the inclusion source, the start placement (grown at the
// given one, else found along the centroid line) and the search; true with
// the engine's result.
bool GradeClassSearch(VornSearchEngine& engine, IInclusionSource* inclusions, IVornBodySource* bodies,
                      const PlacementRunRequest& request, int flags, DIAMOND_PRICE** found, CONFORM* placed)
{
    PlacementTester* tester = nullptr;
    if (!inclusions || !inclusions->tester(&tester) || !tester)
        return false;
    // The tester must know the engine's model before a start is tried, since both ways of finding
    // one test that model.
    tester->setModel(engine.model.get());
    // The short circuit sets the order: the centroid line is searched only when the model cannot
    // be grown at the given start. If both fail there is nothing to search from.
    if (!engine.bindAndInflate(tester, request.start) && !engine.findStartPlacement(tester, true, bodies))
        return false;
    // 4.0 is the factor both callers also gave to fitGradeClass; VornSetObject::run passes its
    // directionFactor in the same two places. Change them together.
    engine.search(tester, request.stop, request.startStep, request.minimumStep, 4.0, request.capGrowth, flags);
    return engine.takeResult(found, placed);
}

// Forwards the station's service queries to the run's inclusion source.
class QueryForwarder final : public IAdapterObject {
public:
    // Takes over the inclusion source, which is released when the forwarder goes. The destructor
    // is private, so Release is the way to end it.
    explicit QueryForwarder(IInclusionSource* held) : held_(held) {}
    int AddRef() override { return 1; }
    int Release() override
    {
        // AddRef does not count, so the first Release destroys the object and lets go of the
        // inclusion source with it. Exactly one holder may release it.
        delete this;
        return 0;
    }
    int Query(const GUID&, void**) override { return -1; }
    int Query2(const GUID& id, void** out) override
    {
        // The answer goes to a local first, so out is written only on success. The result follows
        // the station's convention: 0 for found, -1 for not.
        void* found = nullptr;
        if (!held_ || !held_->query(id, &found))
            return -1;
        if (out)
            *out = found;
        return 0;
    }

private:
    ~QueryForwarder() override
    {
        if (held_)
            held_->release();
    }
    IInclusionSource* held_;
};

// The station reads the engine's current model here; counts nothing.
class VornModelSource final : public IAdapterObject {
public:
    int AddRef() override { return 1; }
    // Release must not delete, because the object is a member of StationVornSearchEngine and lives
    // and dies with it.
    int Release() override { return 1; }
    int Query(const GUID&, void**) override { return -1; }
    int Query2(const GUID&, void**) override { return -1; }
    // Lends the engine's model without handing over ownership. The engine renews the pointer in
    // prepareTester and again before each station run, so a reader should ask again and not keep
    // an earlier answer.
    bool diamonds(DIAMOND_PRICE** out, int* count)
    {
        if (out)
            *out = model;
        if (count)
            *count = 1;
        return true;
    }
    DIAMOND_PRICE* model = nullptr;  // the engine's
};

// The engine whose last pass runs on the station.
class StationVornSearchEngine final : public VornSearchEngine {
public:
    // Until enterStationMode is called the overrides leave the work to the base engine; afterwards
    // the search becomes a station run. The run object is borrowed and must outlive the searches
    // made here.
    explicit StationVornSearchEngine(IVornRunObject* run) : station_(run) {}

    bool patternSearch(CONFORM* out, PlacementTester* tester, const std::atomic<uint8_t>* stop, MoveFlagList& moves,
                       const CONFORM& start, DIAMOND_PRICE* model, double step, double minimumStep, bool capGrowth,
                       CONFORM& momentum) override
    {
        if (!stationMode_)
            return VornSearchEngine::patternSearch(out, tester, stop, moves, start, model, step, minimumStep, capGrowth,
                                                   momentum);
        // A step already below the minimum leaves nothing to refine: step 0.01 with minimum 0.02
        // answers false without calling the station.
        if (step < minimumStep || !station_)
            return false;
        // The station reads the model through modelSource, so it must be set before run is called.
        modelSource.model = model;
        double block[2] = {step, minimumStep};
        double* blockAddress = block;
        // The out argument carries data inwards here: it is the address of a pointer to the two
        // steps. The block is a local that stays alive until this function returns, which covers
        // the run below.
        station_->Query2(IID_VornFinalPass, reinterpret_cast<void**>(&blockAddress));
        IVornStationResult* answer = nullptr;
        // run takes the start by non-const pointer, so it gets a copy and the caller's start stays
        // as it was.
        CONFORM from = start;
        double value = -1.0;
        if (!station_->run(&answer, &from, &value, nullptr) || !answer)
            return false;
        // The placement has to be read before the answer is released.
        const bool ok = answer->placement(out);
        answer->Release();
        return ok;
    }
    bool placeAndSearch(CONFORM* out, PlacementTester* tester, const std::atomic<uint8_t>* stop, MoveFlagList& moves,
                        const CONFORM& start, DIAMOND_PRICE* model, double step, double minimumStep, bool capGrowth,
                        CONFORM& momentum) override
    {
        // The base engine's own placing is skipped in this mode; the station starts directly from
        // the given placement.
        if (stationMode_)
            return patternSearch(out, tester, stop, moves, start, model, step, minimumStep, capGrowth, momentum);
        return VornSearchEngine::placeAndSearch(out, tester, stop, moves, start, model, step, minimumStep, capGrowth,
                                                momentum);
    }
    void prepareTester(DIAMOND_PRICE* model, PlacementTester* tester) override
    {
        // In station mode the tester is left alone and only the model pointer is renewed, since
        // the station does the testing.
        if (!stationMode_)
            VornSearchEngine::prepareTester(model, tester);
        modelSource.model = model;
    }
    bool tryPlacement(CONFORM* out, PlacementTester* tester, const CONFORM& placement) override
    {
        // In station mode the placement is accepted as it stands, without asking the tester; out
        // must not be null then.
        if (!stationMode_)
            return VornSearchEngine::tryPlacement(out, tester, placement);
        *out = placement;
        return true;
    }
    // There is no way back to the normal mode, so an engine serves one search;
    // RunEngineVornPlacement makes a new one for each run.
    void enterStationMode() override { stationMode_ = true; }

    VornModelSource modelSource;

private:
    IVornRunObject* station_;  // not owned
    bool stationMode_ = false;
};

// What the station path and the engine vorn run share: the collector, the
// inclusion source, the variants, the IVorn, its handles and the problem.
// Everything left is released in order when it goes.
struct StationRunObjects {
    // Keeps a reference to the request, which must outlive this object.
    explicit StationRunObjects(const PlacementRunRequest& request) : request(request) {}
    ~StationRunObjects()
    {
        // After makeRun the forwarder owns the inclusion source, so releasing both would release
        // the source twice.
        if (forwarder)
            forwarder->Release();  // releases the inclusion source
        else if (inclusions)
            inclusions->release();
        // The handles were made from the collector's bodies, points and marks. The collector is a
        // member and is destroyed after this body, so what the handles were made from still exists
        // when they end.
        for (IStationHandle* handle : handles.handles)
            handle->End();
        // Once there is a holder, RunStationPlacement has moved run, problem and vorn into it, and
        // one release covers them. Otherwise they go in the reverse order of their making: run,
        // problem, vorn.
        if (holder) {
            holder->Release();
        } else {
            if (run)
                run->Release();
            if (problem)
                problem->Release();
            if (vorn)
                vorn->Release();
        }
    }

    // Steps up to the problem; false when there is none.
    bool prepare()
    {
        // Fills the members step by step and may stop half way; whatever has been made by then is
        // left for the destructor.
        std::vector<OBJECT*> objects = GradeClassSourceObjects(request.inclusions, false);
        // Making the source also fills the collector, so this has to come before the handles
        // below, which are built from the collector's rough, bodies, points and marks.
        inclusions =
            request.sourceData->MakeInclusionSource(&collector, request.inclusionKind, GradeClassRough(request),
                                                    objects.data(), static_cast<int>(objects.size()));
        variants.open(request);
        IOptimiserStation* station = LoadVornStation();
        void* face = nullptr;
        // Exchange answers 0 for success, the opposite of the bool calls around it.
        if (!station || station->Exchange(IID_VornInterface, &face) != 0 || !face)
            return false;
        vorn = static_cast<IVorn*>(face);
        // The rough's handle is kept out of the list for now, because makeProblem takes it as an
        // argument of its own.
        IStationHandle* model = vorn->modelHandle(collector.reader()->rough());
        for (POLYHEDRON* body : collector.bodyList())
            if (IStationHandle* h = vorn->bodyHandle(body))
                handles.handles.push_back(h);
        // An empty point list gets no handle, and a handle the station refuses is left out of the
        // list without failing the run.
        if (!collector.points().empty())
            if (IStationHandle* h =
                    vorn->pointsHandle(collector.points().data(), static_cast<int>(collector.points().size())))
                handles.handles.push_back(h);
        for (const BodyMark& mark : collector.marks())
            if (IStationHandle* h = vorn->markHandle(&mark, mark.first, mark.second))
                handles.handles.push_back(h);
        const bool made = vorn->makeProblem(&problem, model, &handles, 0) && problem;
        // The rough's handle joins the list only after the problem is made, so makeProblem sees
        // just the obstacles. With two bodies, a point list and one mark it gets 4 handles, and
        // the list then grows to 5. On failure the handle is ended here, since the destructor ends
        // only what is in the list.
        if (model) {
            if (made)
                handles.handles.push_back(model);
            else
                model->End();
        }
        return made;
    }
    // The forwarder takes the inclusion source; the station's run object.
    bool makeRun()
    {
        // Needs a successful prepare, as problem is used unchecked. The forwarder is stored before
        // the run is made, so the inclusion source is still released once if makeRun fails.
        forwarder = new QueryForwarder(inclusions);
        return problem->makeRun(&run, forwarder) && run;
    }

    const PlacementRunRequest& request;
    BodyCollector collector;
    // Stays usable after makeRun, although the forwarder then owns it; RunEngineVornPlacement
    // searches with it until this object goes.
    IInclusionSource* inclusions = nullptr;
    GradeClassVariants variants;
    IVorn* vorn = nullptr;
    HandleList handles;
    IVornProblem* problem = nullptr;
    IAdapterObject* forwarder = nullptr;
    IVornRunObject* run = nullptr;
    VornRunHolder* holder = nullptr;
};

// The collector filled from what a request hands the optimiser.
class GradeClassFillingListener final : public IGeometryListener {
public:
    // The filling is borrowed and used unchecked, so the listener must not be handed out when
    // there is none.
    explicit GradeClassFillingListener(IBodyFilling* filling) : filling_(filling) {}
    void ModelBody(const POLYHEDRON* body) override { filling_->setRough(body); }
    void BodiesA(POLYHEDRON* const* bodies, int count) override { filling_->appendBodies(bodies, count); }
    void BodiesB(POLYHEDRON* const* bodies, int count) override { filling_->appendMoreBodies(bodies, count); }
    void Points(const DEVORU* points, int count) override { filling_->appendPoints(points, count); }
    // Spheres are dropped; the collector receives the rough, the bodies and the points.
    void Spheres(const SPHERE_RECORD*, int) override {}

private:
    IBodyFilling* filling_;
};

// The inclusion source over a pomarel holder; the holder's pomarel is its
// placement tester.
class PomarelInclusionSource final : public IInclusionSource, public PlacementTester {
public:
    // Takes over the holder, while the pomarel still belongs to the holder and is not freed
    // separately.
    PomarelInclusionSource(IPomarelHolder* holder, IPomarel2* pomarel) : holder_(holder), pomarel_(pomarel) {}
    // Source and tester are one object, so the tester must not be used after release.
    bool tester(PlacementTester** out) override
    {
        *out = this;
        return true;
    }
    bool query(const GUID& id, void** out) override { return holder_->QueryPomarel(id, out); }
    void release() override
    {
        // Freeing the holder ends the pomarel too, so no tester call may follow.
        holder_->Free();
        delete this;
    }
    // Does nothing because release governs the lifetime; freeing through the tester side would
    // destroy the source under its owner.
    void free() override {}
    void setModel(DIAMOND_PRICE* model) override { pomarel_->Corvane(model); }
    void setPoints(const DEVORU* vertices, uint16_t count) override { pomarel_->ModifyDiamondVertex(vertices, count); }
    bool largestScale(double* factor, const CONFORM& placement, double floor) override
    {
        return pomarel_->Pomarel(factor, &placement, floor);
    }

private:
    ~PomarelInclusionSource() = default;
    IPomarelHolder* holder_;
    IPomarel2* pomarel_;  // the holder's
};

}  // namespace

IInclusionSource* MakePomarelInclusionSource(ISourceObjectData* data, IBodyFilling* collector, int kind, OBJECT* rough,
                                             OBJECT* const* objects, int n)
{
    // Lives on the stack, so CreatePomarelHolder may call it only until it returns. With a null
    // collector it is not passed at all, which keeps its null filling from being used.
    GradeClassFillingListener listener(collector);
    IPomarelHolder* holder =
        data ? data->CreatePomarelHolder(collector ? &listener : nullptr, kind, rough, objects, n) : nullptr;
    if (!holder)
        return nullptr;
    IPomarel2* pomarel = nullptr;
    // A holder without a pomarel cannot test placements, so it is freed here; on success the
    // returned source owns it.
    if (!holder->GetPomarel2(&pomarel) || !pomarel) {
        holder->Free();
        return nullptr;
    }
    return new PomarelInclusionSource(holder, pomarel);
}

IOptimiserStation* LoadVornStation()
{
    // The lock covers both the loading and the handed pointer, so two threads cannot both take the
    // station for a new one.
    static std::mutex lock;
    static void* handed = nullptr;
    std::lock_guard<std::mutex> hold(lock);
    auto* station = static_cast<IOptimiserStation*>(LoadOptimizerStation(VORN_LIBRARY));
    // The parameter block is sent once for each newly seen station: a first load of A sends it, a
    // second A does not, a later B does. A null station leaves handed unchanged.
    if (station && station != handed) {
        // Recorded before the call, so an exchange that fails is not repeated for the same
        // station.
        handed = station;
        void* block = RegistryValueByName("Vorn.Temporary");
        GuardedOutsideCall([&] { station->Exchange(IID_VornParameterBlock, &block); }, "Vorn station");
    }
    return station;
}

bool RunStationPlacement(DIAMOND_PRICE** result, CONFORM* placement, const PlacementRunRequest& request)
{
    if (!GradeClassHasSourceData(request))
        return false;
    StationRunObjects objects(request);
    if (!objects.prepare() || !objects.makeRun())
        return false;
    // With a parameter mask of 0 no grade class is to be fitted, so the interval appraiser is
    // withheld from the model as well.
    GradingObject* ranges = request.parameterMask != 0 ? request.intervalAppraiser : nullptr;
    VornStationModel* model = VornStationModel::make(
        request.cut, ranges ? request.parameterMask : 0, request.target, GradeClassRoughMass(request),
        objects.variants.opened ? &objects.variants.source : nullptr, request.parameterAppraiser, ranges);
    if (!model)
        return false;
    // The station is started relative to the model's own base, not from request.start directly;
    // the answer goes back through the same model in takeResult.
    const CONFORM start = request.start >> ~model->base();
    // The holder is built from run while that pointer is still set, then takes the model and the
    // three station objects. The members are cleared afterwards so that each has one owner.
    objects.holder = new VornRunHolder(objects.run);
    objects.holder->hold(model);
    objects.holder->hold(objects.run);
    objects.holder->hold(objects.problem);
    objects.holder->hold(objects.vorn);
    objects.run = nullptr;
    objects.problem = nullptr;
    objects.vorn = nullptr;
    objects.holder->setUp(static_cast<IVornStationModel*>(model));
    IVornStationResult* answer = nullptr;
    CONFORM from = start;
    double value = 0.0;
    bool ok = false;
    DIAMOND_PRICE* found = nullptr;
    CONFORM placed;
    if (objects.holder->run(&answer, &from, &value, nullptr) && answer) {
        // takeResult reads the answer, so the release comes after it. The model is still alive,
        // because the holder keeps it until objects is destroyed.
        ok = model->takeResult(&found, &placed, answer);
        answer->Release();
    }
    if (!ok)
        return false;
    GradeClassHandOut(result, placement, found, placed, request.parameterAppraiser);
    return true;
}

bool RunEngineVornPlacement(DIAMOND_PRICE** result, CONFORM* placement, const PlacementRunRequest& request)
{
    if (!GradeClassHasSourceData(request))
        return false;
    StationRunObjects objects(request);
    if (!objects.prepare() || !objects.makeRun())
        return false;
    bool ok = false;
    DIAMOND_PRICE* found = nullptr;
    CONFORM placed;
    {
        // The engine sits in an inner block because the run object is given a pointer to its
        // modelSource.
        StationVornSearchEngine engine(objects.run);
        objects.run->setUp(&engine.modelSource);
        if (engine.bindModel(request.cut, request.start)) {
            engine.setMoveFlags(request.axisMask, request.startStep, request.minimumStep);
            // The same condition as in GradeClassVariants::open. If that open failed, the inner
            // source is still made, but with null as its outer source.
            const bool inner = !request.noAppraisal && request.target > 0;
            // Declared in the same block as the search, so the source whose address fitGradeClass
            // gets is alive until the search ends.
            GradeVariantSource variants(objects.variants.opened ? &objects.variants.source : nullptr,
                                        request.intervalAppraiser, engine.model.get(), request.target);
            engine.fitGradeClass(request.parameterMask, request.noAppraisal, request.target, 4.0,
                                 inner ? &variants : nullptr, request.parameterAppraiser, request.intervalAppraiser,
                                 GradeClassRoughMass(request));
            ok = GradeClassSearch(engine, objects.inclusions, objects.collector.reader(), request, 2, &found, &placed);
        }
        // The run must go before the engine whose modelSource it was given. Clearing the pointer
        // keeps the destructor of objects from releasing it again.
        objects.run->Release();
        objects.run = nullptr;
    }
    if (!ok)
        return false;
    GradeClassHandOut(result, placement, found, placed, request.parameterAppraiser);
    return true;
}

bool RunSourcePlacement(DIAMOND_PRICE** result, CONFORM* placement, const PlacementRunRequest& request)
{
    if (!GradeClassHasSourceData(request))
        return false;
    VornSearchEngine engine;
    if (!engine.bindModel(request.cut, request.start))
        return false;
    // The order matters: the model is bound first, then the move flags are set, then the grade
    // class is fitted, and the search comes last. The other engine runs keep the same order.
    engine.setMoveFlags(request.axisMask, request.startStep, request.minimumStep);
    GradeClassVariants variants;
    variants.open(request);
    engine.fitGradeClass(request.parameterMask, request.noAppraisal, request.target, 4.0,
                         variants.opened ? &variants.source : nullptr, request.parameterAppraiser,
                         request.intervalAppraiser, GradeClassRoughMass(request));
    std::vector<OBJECT*> objects = GradeClassSourceObjects(request.inclusions, false);
    BodyOnlyCollector collector;
    IInclusionSource* inclusions = request.sourceData->MakeInclusionSource(
        &collector, request.inclusionKind, GradeClassRough(request), objects.data(), static_cast<int>(objects.size()));
    bool ok = false;
    DIAMOND_PRICE* found = nullptr;
    CONFORM placed;
    // A null inclusion source needs no check here, because GradeClassSearch answers false for it.
    ok = GradeClassSearch(engine, inclusions, collector.reader(), request, 0, &found, &placed);
    if (inclusions)
        inclusions->release();
    if (!ok)
        return false;
    GradeClassHandOut(result, placement, found, placed, request.parameterAppraiser);
    return true;
}

bool RunSourceSolverPlacement(DIAMOND_PRICE** result, CONFORM* placement, const PlacementRunRequest& request)
{
    if (!GradeClassHasSourceData(request))
        return false;
    std::vector<OBJECT*> objects = GradeClassSourceObjects(request.inclusions, true);
    // The list holds only objects of reference kind 1, so each one's kind is 1.
    const std::vector<int> kinds(objects.size(), 1);
    const int n = static_cast<int>(objects.size());
    // The axis mask decides first: 0 gives PLACE_ONLY whatever the parameter mask is. Axis mask 7
    // with parameter mask 0 gives MOVE_ONLY, and axis mask 7 with parameter mask 3 gives
    // MOVE_AND_FIT, provided there is appraisal.
    const GUID& algorithm = request.axisMask == 0             ? ALGORITHM_PLACE_ONLY
        : (request.noAppraisal || request.parameterMask == 0) ? ALGORITHM_MOVE_ONLY
                                                              : ALGORITHM_MOVE_AND_FIT;
    IPlacementSolver* solver = request.sourceData->MakeSolver(
        0, 3, GradeClassRough(request), n ? objects.data() : nullptr, n ? kinds.data() : nullptr, n, algorithm, 1);
    if (!solver) {
        if (FirstOptimizerNotice(NOTICE_PLACEMENT_SOLVER_MISSING))
            error_printf("Optimization: the run's source data makes no placement solver: the grade class placement "
                         "gives no diamond.\n");
        return false;
    }
    // A copy, because MakePlacedSourceList takes it by pointer; the solver then starts from
    // whatever it holds after that call.
    CONFORM start = request.start;
    DiamondSourceList* sources = MakePlacedSourceList(
        &start, request.cut, request.start, request.noAppraisal, request.parameterMask, request.target,
        GradeClassRoughMass(request), request.parameterAppraiser, request.intervalAppraiser, false);
    IInclusionSource* inclusions =
        request.sourceData->MakeInclusionSource(nullptr, 3, GradeClassRough(request), n ? objects.data() : nullptr, n);
    PlacementTester* tester = nullptr;
    // A failed query is turned into a plain null, so the solver is not handed a half-set pointer.
    if (inclusions && !inclusions->tester(&tester))
        tester = nullptr;
    solver->exchange(IID_SolverClear, nullptr);
    // The solver is given the address of the pointer, not the tester itself; the clearing at the
    // end uses the same form.
    solver->exchange(IID_SolverTester, &tester);
    solver->setSources(sources);
    bool ok = false;
    DIAMOND_PRICE* found = nullptr;
    CONFORM placed;
    IAdapterList* answer = nullptr;
    if (solver->run(&answer, start, 0.0) && answer) {
        // The result is converted before the answer list it is read from is released.
        ok = FindConvertedResult(&found, &placed, answer);
        answer->Release();
    }
    // The solver has to let go of the tester first, because the tester comes from the inclusion
    // source released next. The sources and the solver itself follow.
    PlacementTester* none = nullptr;
    solver->exchange(IID_SolverClear, nullptr);
    solver->exchange(IID_SolverTester, &none);
    if (inclusions)
        inclusions->release();
    if (sources)
        sources->Release();
    solver->Release();
    if (!ok)
        return false;
    GradeClassHandOut(result, placement, found, placed, request.parameterAppraiser);
    return true;
}

bool RunVornPlacement(DIAMOND_PRICE** result, CONFORM* placement, const PlacementRunRequest& request, uint32_t word)
{
    // The value 0 runs the search here with its last pass on the station, 2 uses the source data's
    // solver, and any other value leaves the whole search to the station.
    switch (OptionBits(word, 9, 3)) {
    case 2:
        return RunSourceSolverPlacement(result, placement, request);
    case 0:
        return RunEngineVornPlacement(result, placement, request);
    default:
        return RunStationPlacement(result, placement, request);
    }
}

bool PlacementDispatch(DIAMOND_PRICE** result, CONFORM* placement, const PlacementRunRequest& request)
{
    // Read once, so a change of the option during the run cannot mix two choices. Bit 0x100 wins
    // over the rest: 0x10C goes to the vorn runs, though its low bits alone would choose the
    // internal one. 0x0C and 0x0D both go to the internal run, as bit 0 is masked out, while 0x0E
    // goes to the source run.
    const uint32_t word = PomarelOptionWord.load();
    if (word & 0x100)
        return RunVornPlacement(result, placement, request, word);
    if ((word & 0xE) == 12)
        return RunInternalPlacement(result, placement, request);
    return RunSourcePlacement(result, placement, request);
}

bool ReplacesBestResult(double price, double mass, double bestPrice, double bestMass)
{
    // Mass decides only between prices less than 0.01 apart. Against a best of 100.00 with mass
    // 1.00, a result of 99.995 with mass 1.02 wins, but 99.98 with mass 2.00 does not. A full tie
    // keeps the earlier result.
    return price > bestPrice || (std::fabs(price - bestPrice) < 0.01 && mass > bestMass);
}

namespace {

// Only the first enabled pass counts for the grade classes; with none enabled the first record is
// used all the same. The reference points into settings, which must outlive it.
const VornPassRecord& GradeClassPass(const VornSettings& settings)
{
    for (const VornPassRecord& pass : settings.passes)
        if (pass.enabled)
            return pass;
    return settings.passes[0];
}

// Compares exactly. A basis that is off by a rounding error merely takes the longer way through a
// carried copy, so no tolerance is needed.
bool GradeClassIsIdentity(const BASIS& b)
{
    const CONFORM one;
    return b.scale == 1.0 && b.shift.x == 0 && b.shift.y == 0 && b.shift.z == 0 && b.spin.w == one.spin.w &&
        b.spin.x == one.spin.x && b.spin.y == one.spin.y && b.spin.z == one.spin.z;
}

// The rough cut by the planes as a new figure, or null.
POLYHEDRON_ENTRY* GradeClassCutRough(FIGURE_ENTRY* rough, const std::vector<PLANE>& planes)
{
    const POLYHEDRON* body = rough && rough->placed ? rough->placed->polyhedron : nullptr;
    if (!body)
        return nullptr;
    BASIS at;
    rough->getBasis(at);
    POLYHEDRON* cut = nullptr;
    // The planes were made with a default basis, so a body standing elsewhere must be carried
    // there before cutting. At the identity that copy is saved.
    if (GradeClassIsIdentity(at)) {
        cut = CutPolyhedron(*body, static_cast<int>(planes.size()), planes.data());
    } else {
        std::unique_ptr<POLYHEDRON> carried(CarriedCopy(*body, at));
        if (carried)
            cut = CutPolyhedron(*carried, static_cast<int>(planes.size()), planes.data());
    }
    if (!cut)
        return nullptr;
    // The cut body already has the figure's position worked into it, so the new figure is given no
    // basis; giving it the rough's would move it twice.
    auto* figure = new POLYHEDRON_ENTRY(cut);
    std::unique_ptr<char[]> name(StrConcat("Intersect with ", rough->getName()));
    SetObjectName(figure, name.get());
    return figure;
}

// The diamond is a plain owning pointer: copying the struct does not copy the diamond, and nothing
// is deleted with it. FindDiamondByGradeClass deletes each one itself.
struct GradeClassResult {
    DIAMOND_PRICE* diamond;
    CONFORM placement;
};

// A placement the grade classes cannot give (no source object data, no
// class fits) falls back to the engine's own vorn placement, run here from
// the fixed start turns.
TASK* GradeClassMaker(FIGURE_ENTRY* rough, DIAMOND_ENTRY* figure, const BAG* bag, OBJECT* extra,
                      const VornSettings* settings, int32_t* statusOut, int flags, VariantSource* forms, void* owner)
{
    // The placement is finished before this returns, so there is no task to hand out and the
    // answer is null on each path.
    int32_t noResult = 0;
    // The untyped owner is taken as the run environment, so the caller must pass a HashTable or
    // null.
    const auto* environment = static_cast<const HashTable*>(owner);
    FindDiamondByGradeClass(rough, figure, bag, extra, settings, &noResult, environment);
    // Tried only after the grade classes gave nothing, and only with both a rough and a figure. If
    // it succeeds, no message is printed and the status is not set to 1 here.
    if (noResult && rough && figure && RunVornFromStarts(rough, figure, bag, extra, settings, statusOut, flags, forms))
        return nullptr;
    if (noResult && !FindEnvironmentObject(environment, "SourceObjectData"))
        error_printf("Placement: the run environment holds no \"SourceObjectData\"; the grade classes place nothing.\n");
    if (statusOut && noResult)
        *statusOut = 1;
    return nullptr;
}

}  // namespace

void FindDiamondByGradeClass(FIGURE_ENTRY* rough, DIAMOND_ENTRY* figure, const BAG* bag, OBJECT* layer,
                             const VornSettings* settings, int* noResult, const HashTable* environment)
{
    // On failure noResult becomes 1; on success it is not written, so the caller must set it to 0
    // beforehand, as GradeClassMaker does.
    if (!rough || !figure || !figure->model || !settings) {
        if (noResult)
            *noResult = 1;
        return;
    }
    const VornPassRecord& pass = GradeClassPass(*settings);
    PlacementRunRequest request;
    request.parameterAppraiser = GetParameterAppraiser(environment);
    request.intervalAppraiser = GetIntervalAppraiser(environment);
    // Appraisal needs both appraisers; with just one of them the run goes without grades.
    request.noAppraisal = !request.parameterAppraiser || !request.intervalAppraiser;
    request.sourceData = static_cast<ISourceObjectData*>(FindEnvironmentObject(environment, "SourceObjectData"));
    request.cut = figure->model;
    BASIS start;
    figure->getBasis(start);
    request.start = start;
    request.inclusions = bag;
    request.parameterMask = pass.parameterMask;
    request.axisMask = pass.directionMask;
    request.startStep = pass.initialStep;
    request.minimumStep = pass.minimumStep;
    request.capGrowth = (pass.options & 4) != 0;
    const int32_t findFlags = settings->words[FIND_WORD_FLAGS];
    request.inclusionKind = settings->words[FIND_WORD_FLAGS + 1];

    std::vector<PLANE> planes;
    const DEVORU c = start.shift;
    // A buffer for one layer at a time. OneLayerPlanes fills it before the insert runs, and its
    // answer says how many of the planes to take, so 0 adds nothing.
    PLANE chosen[2];
    if (layer && (findFlags & FIND_USE_LAYER_PLANES))
        planes.insert(planes.end(), chosen, chosen + OneLayerPlanes(chosen, layer, BASIS(), &c));
    // Layers of reference kind 1 in the bag cut the rough whether or not FIND_USE_LAYER_PLANES is
    // set; the flag governs only the layer passed as an argument.
    for (int i = 0; bag && i < bag->count(); ++i)
        if (bag->value(i) == 1 && IsLayer(bag->object(i)))
            planes.insert(planes.end(), chosen, chosen + OneLayerPlanes(chosen, bag->object(i), BASIS(), &c));
    POLYHEDRON_ENTRY* cutRough = planes.empty() ? nullptr : GradeClassCutRough(rough, planes);
    // When no plane applies or the cut gives nothing, the runs work on the whole rough.
    request.rough = cutRough ? static_cast<OBJECT*>(cutRough) : rough;

    std::vector<GradeClassResult> results;
    auto runOnce = [&](bool noAppraisal, int target) {
        // Each run gets its own copy of the request, so the flag and target of one quality do not
        // carry over to the next. A failed run adds no entry.
        PlacementRunRequest one = request;
        one.noAppraisal = noAppraisal;
        one.target = target;
        GradeClassResult r{nullptr, CONFORM()};
        if (PlacementDispatch(&r.diamond, &r.placement, one))
            results.push_back(r);
    };
    // The number n of cut selections decides the runs. If the query fails or n is 0, there is one
    // run without appraisal and with target -1. If n is 1, there is one run for each quality code
    // in the table. If n is 5, there is one run with target 4.
    int n = 0;
    bool noAppraisal = request.noAppraisal;
    int target = -1;
    bool single = true;
    if (!noAppraisal) {
        if (!request.intervalAppraiser->query(n, KIND_CUT_SELECTION, request.cut) || n <= 0) {
            noAppraisal = true;
        } else if (n == 1) {
            // Cleared before the table is checked, so a null or empty table means no run at all
            // and the call ends without a result.
            single = false;
            const QUALITY_BOUNDS_TABLE* table = request.intervalAppraiser->tableFor(request.cut);
            for (int i = 0; table && i < table->qualityCount; ++i)
                runOnce(false, table->qualityCodes[i]);
        } else {
            target = n - 1;
        }
    }
    if (single)
        runOnce(noAppraisal, target);

    // The runs are over, so the cut rough can go. The source data was given this figure during the
    // runs, so it is removed there and not simply deleted.
    if (cutRough) {
        if (request.sourceData) {
            request.sourceData->RemoveObject(cutRough);
        } else {
            error_printf("Find diamond: the run environment holds no \"SourceObjectData\" for the cut rough.\n");
            delete cutRough;
        }
    }

    // Points into results, which no longer grows, so it stays valid. The loser of each comparison
    // is deleted at once, leaving one diamond alive at the end.
    GradeClassResult* best = nullptr;
    for (GradeClassResult& r : results) {
        if (!r.diamond)
            continue;
        if (!best ||
            ReplacesBestResult(r.diamond->price(), r.diamond->mass(), best->diamond->price(), best->diamond->mass())) {
            if (best)
                delete best->diamond;
            best = &r;
        } else {
            delete r.diamond;
        }
    }
    // Nothing in the figure has been touched up to here, so without a result it keeps its model
    // and placement.
    if (!best) {
        if (noResult)
            *noResult = 1;
        return;
    }
    // The caller's model object stays and only takes over the cutting, so pointers to it remain
    // good. Its values are then recalculated, the placement is set, and update comes last so that
    // it sees both.
    best->diamond->copyCutting(figure->model);
    figure->model->recalculate();
    if (figure->placed)
        figure->placed->placement = BASIS(best->placement, 0);
    figure->update();
    delete best->diamond;
}

void InstallGradeClassPlacement() { SetOutsideVornProcessMaker(GradeClassMaker); }

// ---- the vorn set object --------------------------------------------------

bool VornSetObject::bodies(std::vector<POLYHEDRON*>& list)
{
    // With no bodies the answer is false and the list is left as it was.
    if (inclusionBodies.empty())
        return false;
    // A caller may pass the member itself, in which case there is nothing to copy.
    // findStartPlacement gets this object as its body source.
    if (&list != &inclusionBodies)
        list = inclusionBodies;
    return true;
}

VornSetObject* VornSetObject::create(PlacementTester* tester, DIAMOND_PRICE* model, const VornPassRecord& settings,
                                     int target, GradingObject* parameterAppraiser, GradingObject* intervalAppraiser,
                                     double roughMass, const POLYHEDRON* roughBody,
                                     const std::vector<POLYHEDRON*>& inclusionBodies)
{
    // Held by a unique_ptr so that the early return below deletes the half-filled object. The
    // tester, appraisers and bodies are borrowed and must outlive it; only the list of body
    // pointers is copied.
    std::unique_ptr<VornSetObject> object(new VornSetObject);
    object->tester = tester;
    object->step = settings.initialStep;
    object->minStep = settings.minimumStep;
    object->directionFactor = settings.parameterFactor;
    object->capGrowth = (settings.options & 4) != 0;
    object->parameterMask = settings.parameterMask;
    object->axisMask = settings.directionMask;
    object->target = target;
    object->parameterAppraiser = parameterAppraiser;
    object->intervalAppraiser = intervalAppraiser;
    object->roughMass = roughMass;
    // Serves to refuse a model the engine cannot bind; run clears the engine and binds its own
    // model again.
    if (!object->engine.bindModel(model, CONFORM()))
        return nullptr;
    object->roughBody = roughBody;
    object->inclusionBodies = inclusionBodies;
    return object.release();
}

void VornSetObject::clearEngine()
{
    // The ranges, checker and directions belong to the previous model, so they must go before
    // another is bound.
    engine.ranges = GradeClassRanges();
    engine.checker.reset();
    engine.directions.clear();
    engine.model.reset();
    // run passes the address of a local variant source to fitGradeClass, so a pointer left from an
    // earlier run would be stale.
    engine.variantSource = nullptr;
}

bool VornSetObject::run(DIAMOND_PRICE** out, CONFORM* placement, DIAMOND_PRICE* model, const CONFORM& start)
{
    clearEngine();
    GradeVariantSource variants;
    // There is no separate appraisal flag here: a parameter mask of 0 means a run without grades,
    // and fitGradeClass is told the same below.
    const bool opened =
        parameterMask != 0 && target > 0 && variants.open(intervalAppraiser, model, target, KIND_SET_VORN);
    // Declared after variants and so destroyed before it, which releases the source on each return
    // path.
    struct Close {
        GradeVariantSource& v;
        ~Close() { v.release(); }
    } close{variants};
    // The model is bound at the default placement; the caller's start comes in only when the model
    // is grown there.
    if (!engine.bindModel(model, CONFORM()))
        return false;
    engine.setMoveFlags(axisMask, step, minStep);
    engine.fitGradeClass(parameterMask, parameterMask == 0, target, directionFactor, opened ? &variants : nullptr,
                         parameterAppraiser, intervalAppraiser, roughMass);
    if (!engine.bindAndInflate(tester, start) && !engine.findStartPlacement(tester, true, this))
        return false;
    // The null stop pointer means that the caller cannot interrupt this search.
    engine.search(tester, nullptr, step, minStep, directionFactor, capGrowth, 0);
    DIAMOND_PRICE* grown = nullptr;
    CONFORM placed;
    if (!engine.takeResult(&grown, &placed))
        return false;
    // The diamond is handed out as the engine gives it; unlike GradeClassHandOut, this neither
    // recalculates nor prices it, so that is left to the caller.
    if (out)
        *out = grown;
    else
        delete grown;
    if (placement)
        *placement = placed;
    return true;
}

namespace {

// The cast is unchecked: the handle must come from CreateVornSetObject, whose engine leads back to
// its object through owner. A null handle gives null.
VornSetObject* GradeClassSetObjectOf(VornSearchEngine* handle)
{
    return handle ? static_cast<VornSetObject::Engine*>(handle)->owner : nullptr;
}

}  // namespace

VornSearchEngine* CreateVornSetObject(PlacementTester* tester, DIAMOND_PRICE* model, const VornPassRecord& settings,
                                      int target, GradingObject* parameterAppraiser, GradingObject* intervalAppraiser,
                                      double roughMass, const POLYHEDRON* roughBody,
                                      const std::vector<POLYHEDRON*>& inclusionBodies)
{
    VornSetObject* object = VornSetObject::create(tester, model, settings, target, parameterAppraiser,
                                                  intervalAppraiser, roughMass, roughBody, inclusionBodies);
    // The handle is the address of a member, so it must not be deleted directly;
    // ReleaseVornSetObject finds the whole object and deletes that.
    return object ? &object->engine : nullptr;
}

bool RunVornSetObject(DIAMOND_PRICE** out, CONFORM* placement, VornSearchEngine* handle, DIAMOND_PRICE* model,
                      const CONFORM& start)
{
    VornSetObject* object = GradeClassSetObjectOf(handle);
    return object && object->run(out, placement, model, start);
}

// A null handle is allowed, as deleting a null pointer does nothing.
void ReleaseVornSetObject(VornSearchEngine* handle) { delete GradeClassSetObjectOf(handle); }
