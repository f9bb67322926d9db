/*
 * Places one stored diamond inside a rough for a given base plane. Init reads the options, clones
 * the diamond, and fills a problem set for each optimiser stage plus a size tester, dropping the
 * sets that the run will not need. CalculateDiamond then solves stage 1 and, if kept, stage 2, and
 * hands the placement to a follow-up that scales it, searches around it or takes it as it is. The
 * problem sets hold raw pointers to the process's own members (axes, planes, flags, defect
 * points), so a run can change those members without touching the sets. Init must have succeeded
 * before CalculateDiamond is called.
 */
#include "Marking/placement/CorvaneProcess2.h"

#include "C/Thread/ThreadTimes.h"
#include "Diamond/CuttingFigures.h"
#include "Diamond/UserDiamond/UserDiamond.h"
#include "document/DiamondPrice.h"
#include "Marking/placement/ParametricDiamond.h"
#include "Marking/placement/SourceObjectData.h"
#include "Marking/solution/Marking.h"
#include "appraise/AppraiserRegistry.h"
#include "document/GradingObject.h"
#include "appraise/ParameterDiscount.h"
#include "appraise/QualityBoundsTable.h"
#include "document/Bag.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/Project.h"
#include "document/PropertySet.h"
#include "glue_vc/EngineError.h"
#include "glue_vc/Numbers.h"
#include "mainlib/HashTable.h"
#include "mainlib/TerminalOutput.h"
#include "Marking/placement/CorvaneProcess.h"
#include "scan/FigureGrade.h"
#include "Marking/placement/GradeClassPlacement.h"
#include "Marking/placement/OptimiserConversion.h"
#include "scan/OffsetModels.h"
#include "optimise/PlacementEnvironment.h"
#include "optimise/ProcessEnvironment.h"
#include "Geometry/polyhedron/SidePolygons.h"
#include "optimise/single/SideRecords.h"
#include "appraise/VornSearchEngine.h"
#include "appraise/VornStationObjects.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

// Adapts a bound tester to the PlacementTester interface by adding the plane that the wider call
// needs. The plane is plain shared state: CalculateDiamond overwrites it at the start of each
// bound run, before largestScale is called.
class BoundPlacementTester final : public PlacementTester {
public:
    explicit BoundPlacementTester(IBoundTester* inner) : inner_(inner) {}
    void free() override { delete this; }
    void setModel(DIAMOND_PRICE* model) override { inner_->setModel(model); }
    void setPoints(const DEVORU* vertices, uint16_t count) override { inner_->setPoints(vertices, count); }
    bool largestScale(double* factor, const CONFORM& placement, double floor) override
    {
        return inner_->largestScale(factor, placement, plane, floor);
    }

    PLANE plane{DEVORU(0, 0, 1), 0};

private:
    // Private, so the object has to be made with new and ended through free(), which also frees
    // the inner tester.
    ~BoundPlacementTester() { inner_->free(); }
    IBoundTester* inner_;
};

namespace {

template <typename T>
T* Process2Input(const HashTable* table, const char* key)
{
    // The cast checks no type, so a caller that cannot rely on what is stored under the key has to
    // test the object itself, as is done with IsBag.
    return table ? reinterpret_cast<T*>(table->lookup(reinterpret_cast<uintptr_t>(key))) : nullptr;
}

bool IsUserDiamondModel(DIAMOND_PRICE* model)
{
    const GUID* id = model ? model->cuttingGuid() : nullptr;
    return id && std::memcmp(id, &UserDiamondCuttingGuid, sizeof(GUID)) == 0;
}

// The larger of g and the first class threshold: the largest threshold
// not above g, or the first one when none is.
int Process2GradeBound(const QUALITY_BOUNDS_TABLE* classes, int classCount, int g, int* index)
{
    int idx = 0;
    // The last match wins, so the index is that of the largest threshold only while the codes
    // ascend. With codes 3, 5, 8 and g 6, the index is 1 and 6 is returned; with g 2 nothing
    // matches, the index stays 0 and 3 is returned. An empty table gives g back with index 0.
    for (int i = 0; i < classCount; ++i)
        if (classes->qualityCodes[i] <= g)
            idx = i;
    *index = idx;
    return classCount > 0 && g < classes->qualityCodes[idx] ? classes->qualityCodes[idx] : g;
}

// Lowers the use count on every way out of a run, early returns and exceptions included. A
// remainder other than 0 means that another run on the same process is still under way, which is
// logged but not stopped.
struct UseCountGuard {
    std::atomic<int>& count;
    ~UseCountGuard()
    {
        const int left = count.fetch_sub(1) - 1;
        if (left != 0)
            error_printf("~CCorvaneProcess2 used %i times\n", left);
    }
};

}  // namespace

// --- Results

DIAMOND_STORAGE* MakePlacedStorage(DIAMOND_STORAGE* storage, PLANE* plane, DIAMOND_PRICE* diamond,
                                   const CONFORM& placement, HashTable* inputs, int mode)
{
    if (!storage || !diamond)
        return nullptr;
    CONFORM r = placement;
    std::unique_ptr<DIAMOND_PRICE> clone;
    DIAMOND_PRICE* work = diamond;
    // A scale other than 1 is moved out of the placement and into a clone: with r.scale 1.2 the
    // clone grows by 1.2 and r.scale becomes 1. The caller's diamond keeps its size, which matters
    // because runFollowUp may go on using it for the search.
    if (std::fabs(r.scale - 1.0) > 1e-8) {
        clone.reset(diamond->cloneSelf());
        if (!clone)
            return nullptr;
        clone->scale(r.scale);
        r.scale = 1.0;
        work = clone.get();
    } else if (mode >= 0 || !diamond->vertices) {
        // Grading works on a clone, so the cut handed to GradeCutInPlacement is not the caller's
        // diamond.
        clone.reset(diamond->cloneSelf());
        if (!clone)
            return nullptr;
        work = clone.get();
    }
    if (mode >= 0) {
        BAG* bag = Process2Input<BAG>(inputs, "Environ");
        GradeCutInPlacement(work, r, GetDiamondAppraiser(inputs), IsBag(bag) ? bag : nullptr,
                            Process2Input<OBJECT>(inputs, "DiamondData1"), mode);
    }
    GradingObject* appraiser = OptimizationAppraiser();
    int g = 0;
    // Without an appraiser, or when it does not answer, the grade already in the storage stands,
    // and so does the stored price below.
    if (!appraiser || !appraiser->query(g, KIND_GRADE, work))
        g = storage->grade1;
    int storedPrice = storage->roundedPrice;
    // The price is worked out again only for a storage with bit 4 of its preset flags set and a
    // grade that has changed. The cached "Price" is invalidated before work->price() is read
    // further down.
    if (appraiser && (storage->presetFlags & 4) && g != storage->grade1) {
        storedPrice = RoundToInt(PresetPrice(appraiser, g, work));
        work->invalidate("Price");
    }
    // Carries the first side into the rough's frame, where points x of a plane meet normal·x + d =
    // 0. With no rotation, scale 1, normal (0, 0, -1), d 2 and shift (0, 0, 3), the new d is 2 + 3
    // = 5: the side moves from z = 2 to z = 5. A diamond without sides leaves the caller's plane
    // unchanged.
    if (plane && work->sideCount > 0) {
        const PLANE& first = work->sides[0].plane;
        const DEVORU normal = r.spin(first.normal);
        *plane = PLANE(normal, r.scale * first.d - (r.shift | normal));
    }
    auto* result = new (std::nothrow) DIAMOND_STORAGE;
    if (!result)
        return nullptr;
    // The copy's label, cut name and model are dropped again: the label stays null, the name is
    // set at the end, and the model is replaced by the diamond as scaled and graded here.
    storage->copyTo(*result);
    delete[] result->label;
    result->label = nullptr;
    delete[] result->cutName;
    result->cutName = nullptr;
    delete result->model;
    // A second clone is needed because work is either the caller's diamond or the local clone that
    // is destroyed on return.
    result->model = work->cloneSelf();
    result->placement = BASIS(r, 0);
    result->mass = work->mass();
    result->roundedMass = work->roundedMass();
    result->price = work->price();
    result->roundedPrice = storedPrice;
    result->grade1 = g;
    result->grade2 = storage->category;
    result->setCutName(storage->getCutName());
    return result;
}

PlacementResult* MakeCorvanePlacementResult(DIAMOND_STORAGE* storage, DIAMOND_PRICE* diamond,
                                            const CONFORM& placement, double value, HashTable* inputs,
                                            int mode)
{
    PLANE plane(DEVORU(0, 0, 1), 0);
    DIAMOND_STORAGE* placed = MakePlacedStorage(storage, &plane, diamond, placement, inputs, mode);
    if (!placed)
        return nullptr;
    PlacementResult* result = MakePlacementResult(placed, plane, value);
    // The storage passes to the result only if one was made; otherwise it has to be deleted here.
    if (!result)
        delete placed;
    return result;
}

// Takes over both references and releases the loser, so the caller may use only the returned
// pointer afterwards. Equal prices keep the first, and two nulls give null.
PlacementResult* KeepBetterPlacement(PlacementResult* first, PlacementResult* second)
{
    if (!first)
        return second;
    if (!second)
        return first;
    if (second->GetPrice() > first->GetPrice()) {
        first->Release();
        return second;
    }
    second->Release();
    return first;
}

// --- The process

CCorvaneProcess2::CCorvaneProcess2(HashTable& table) : CorvaneProcessBase(table) {}

CCorvaneProcess2::~CCorvaneProcess2()
{
    // Comes first because the counters live in the inputs table, which the base class still holds
    // at this point.
    AddCorvaneCounters(inputs.get(), setCount, pomarelCount, vornCount, setTime, pomarelTime, vornTime);
    if (tester)
        tester->free();
    if (placementEnvironment)
        placementEnvironment->release();
    if (sourceAnswer)
        sourceAnswer->Release();
    if (vornSet)
        ReleaseVornSetObject(vornSet);
    diamond.reset();
    // Init offered these bodies to the source data as restrictions, so they are taken out through
    // it; if Init never found a source data object they are simply deleted.
    for (OBJECT* fragment : fragments) {
        if (sourceData)
            sourceData->RemoveObject(fragment);
        else
            delete fragment;
    }
    delete stage1Diamond;
    delete stage3Diamond;
    zones.reset();
    for (PROPERTY_SET* set : {stage1, stage2, stage3})
        if (set)
            set->release();
    FreeScanContext(scanContext);
    FreeScanContext(scanBase);
}

// The steps depend on each other: the grade class queries the cloned diamond, the testers need the
// gathered restrictions, and the zones and defect points come from the collector that initTester
// fills. A step that returns false ends Init with 0, and what was made so far is freed by the
// destructor.
int CCorvaneProcess2::Init()
{
    const double start = GetThreadUserTimeOrMinus1();
    if (!initDiamond())
        return 0;
    int stepId = 0;
    GradingObject* intervals = nullptr;
    QUALITY_BOUNDS_TABLE* classes = nullptr;
    int classCount = 0;
    if (!initGradeClass(stepId, intervals, classes, classCount))
        return 0;
    std::vector<OBJECT*> given;
    gatherRestrictions(given);
    int flag = 0;
    if (!readOption(PLACEMENT_BOUND, PROPERTY_INT, &flag))
        return 0;
    bound = flag != 0;
    // The sets receive the address of the planes array, not a plane; CalculateDiamond fills in its
    // entries for each run.
    if (bound)
        for (PROPERTY_SET* set : {stage1, stage2, stage3})
            SetProblemPointer(set, PROBLEM_PLANES, "Planes", planes);
    BodyCollector collector;
    if (!initTester(given, collector))
        return 0;
    int defect = 0;
    if (!readOption(PLACEMENT_DEFECT, PROPERTY_INT, &defect))
        return 0;
    const std::vector<POLYHEDRON*>& bodies = collector.bodyList();
    initDefects(collector);
    int form1 = 0;
    if (!readOption(PLACEMENT_FORM1, PROPERTY_INT, &form1))
        return 0;
    for (PROPERTY_SET* set : {stage1, stage2, stage3})
        SetProblemInt(set, PROBLEM_DIAMOND_FORM, "Diamond form", form1 + 1);
    const bool wantStage3 = initStageDiamonds(stepId, classes, classCount, form1);
    int form2 = 0;
    if (!initSecondForm(form2) || !initFlags())
        return 0;
    initModel();
    if (!initFollowUp(defect, intervals, bodies) || !initScanAndAppraise())
        return 0;
    // Unneeded sets are dropped only at the end because initModel calls into all three without a
    // null test. From here on a non-null stage2 makes CalculateDiamond run the second stage, and a
    // non-null stage3 allows the fallback in runFollowUp.
    if (form2 <= 0 && stage2) {
        stage2->release();
        stage2 = nullptr;
    }
    if (!wantStage3 && stage3) {
        stage3->release();
        stage3 = nullptr;
    }
    initTime = GetThreadUserTimeOrMinus1() - start;
    return 1;
}

bool CCorvaneProcess2::initDiamond()
{
    int n = 0;
    char key[32];
    if (!readOption(PLACEMENT_CRYSTAL, PROPERTY_INT, &n))
        return false;
    std::snprintf(key, sizeof key, "Model%i", n);
    rough = Process2Input<FIGURE_ENTRY>(inputs.get(), key);
    if (!readOption(PLACEMENT_DIAMOND, PROPERTY_INT, &n))
        return false;
    std::snprintf(key, sizeof key, "DiamondStorage%i", n);
    storage = Process2Input<DIAMOND_STORAGE>(inputs.get(), key);
    if (!rough || !rough->placed || !storage || !storage->model)
        return false;
    roughMass = rough->placed->mass;
    diamond.reset();
    // The process works on its own clone, since runFollowUp may set a parameter and recalculate
    // it; the stored model stays as it was.
    diamond.reset(storage->model->cloneSelf());
    if (!diamond)
        return false;
    // Sets left from an earlier Init are reused. Each new one takes the one reference that the
    // destructor or the end of Init releases.
    for (PROPERTY_SET** set : {&stage1, &stage2, &stage3}) {
        if (*set)
            continue;
        *set = new (std::nothrow) PROPERTY_SET;
        if (!*set)
            return false;
        (*set)->addRef();
    }
    return true;
}

bool CCorvaneProcess2::initGradeClass(int& stepId, GradingObject*& intervals, QUALITY_BOUNDS_TABLE*& classes,
                                      int& classCount)
{
    int parameter = 0;
    if (!readOption(PLACEMENT_PARAMETER, PROPERTY_INT, &parameter))
        return false;
    // Option 1 varies parameter 7, option 2 parameter 10, and other values vary none. Grade class
    // 0 cancels the choice below.
    stepId = parameter == 1 ? 7 : (parameter == 2 ? 10 : 0);
    intervals = GetIntervalAppraiser(inputs.get());
    gradeClass = CorvaneGradeClass(intervals, diamond.get(), classes, classCount);
    if (gradeClass == 0)
        stepId = 0;
    sourceData = Process2Input<ISourceObjectData>(inputs.get(), "SourceObjectData");
    if (!sourceData) {
        message_printf("CCorvaneProcess2::Init () could not found ISourceObjectData. Algorithm does not work.\n");
        return false;
    }
    return true;
}

void CCorvaneProcess2::gatherRestrictions(std::vector<OBJECT*>& given)
{
    // The bag's entries of kind 1, then the items.
    const BAG* bag = Process2Input<BAG>(inputs.get(), "Environ");
    // The low two bits of the entry's value are its kind: a value of 5 (binary 101) is taken, 6
    // (binary 110) is not.
    if (bag && IsBag(bag))
        for (int i = 0; i < bag->count(); ++i)
            if ((bag->value(i) & 3u) == 1)
                given.push_back(bag->object(i));
    if (restrictions.empty())
        return;
    const double layer = GetLayerThickness(inputs.get());
    bool other = false;
    for (OBJECT* item : restrictions) {
        // Objects that are not stored diamonds still go into the list as they are; they also cause
        // the single message at the end.
        if (!IsDiamondStorage(item)) {
            given.push_back(item);
            other = true;
            continue;
        }
        // A stored diamond takes part as a polyhedron: its model offset by the layer thickness,
        // put at the placement it was stored with. One whose body cannot be made is skipped.
        auto* stored = static_cast<DIAMOND_STORAGE*>(item);
        POLYHEDRON* body = stored->model ? ModelAtOffset(*stored->model, layer) : nullptr;
        if (!body)
            continue;
        // Once made, the entry holds the body; if the allocation fails the body has no owner and
        // must be deleted here.
        auto* fragment = new (std::nothrow) POLYHEDRON_ENTRY(body);
        if (!fragment) {
            delete body;
            continue;
        }
        // The entry is detached from the global FiguresRoot and tracked in fragments instead,
        // which is where the destructor finds it.
        UnlinkObjects(&FiguresRoot, fragment);
        fragment->placed->placement = stored->placement;
        given.push_back(fragment);
        fragments.push_back(fragment);
    }
    if (other)
        message_printf("Some restriction is not emplemented yet\n");
}

bool CCorvaneProcess2::initTester(const std::vector<OBJECT*>& given, BodyCollector& collector)
{
    // The testers and the bodies of the source data.
    OBJECT* const* list = given.empty() ? nullptr : given.data();
    const int count = static_cast<int>(given.size());
    if (!placementEnvironment)
        placementEnvironment = sourceData->MakePlacementEnvironment(0, 2, rough, list, count);
    if (placementEnvironment && !tester) {
        if (bound) {
            // The wrapper takes over the inner tester, so it is freed by hand only if the wrapper
            // could not be made. boundTester and tester then name the same object, and only tester
            // is freed by the destructor.
            if (IBoundTester* inner = placementEnvironment->makeBoundTester()) {
                boundTester = new (std::nothrow) BoundPlacementTester(inner);
                if (!boundTester)
                    inner->free();
                tester = boundTester;
            }
        } else {
            tester = placementEnvironment->makeTester();
        }
    }
    if (sourceAnswer)
        sourceAnswer->Release();
    sourceAnswer = sourceData->MakeBodySource(&collector, 1, rough, list, count, 0);
    // The body source has filled the collector by now, so the rough's body can be read from it.
    // Init fails without this body or without a tester, as later steps use both unchecked.
    sourceModel = sourceAnswer ? collector.reader()->rough() : nullptr;
    if (!tester || !sourceModel)
        return false;
    tester->setModel(diamond.get());
    isUserDiamond = IsUserDiamondModel(diamond.get());
    return true;
}

void CCorvaneProcess2::initDefects(BodyCollector& collector)
{
    // Zones and defect points from the gathered bodies.
    const std::vector<POLYHEDRON*>& bodies = collector.bodyList();
    if (!bodies.empty()) {
        zones.reset(new (std::nothrow) ZonePlaneList);
        const CONFORM identity(SPIN(DEVORU(0, 0, 1), 0.0), DEVORU(0, 0, 0), 1.0);
        for (POLYHEDRON* body : bodies)
            if (body && zones)
                zones->addBody(*body, identity, 0.0);
    }
    for (PROPERTY_SET* set : {stage1, stage2, stage3})
        SetProblemPointer(set, PROBLEM_ZONES, "Zones", zones.get());
    // Defect points are the collector's points plus each body's vertices. The sets get the
    // vector's raw data pointer, so the vector must not grow after this without setting "Defect"
    // and its count again.
    defects = collector.points();
    for (POLYHEDRON* body : bodies)
        for (int v = 0; body && v < body->vertexCount; ++v)
            defects.push_back(body->vertices[v]);
    if (!defects.empty()) {
        for (PROPERTY_SET* set : {stage1, stage2, stage3}) {
            SetProblemPointer(set, PROBLEM_DEFECT, "Defect", defects.data());
            SetProblemInt(set, PROBLEM_DEFECT_COUNT, "Defect count", static_cast<int>(defects.size()));
        }
    }
    // Clears the entry for a run without scanning; initScanAndAppraise puts the real context in
    // later.
    SetProblemPointer(stage1, PROBLEM_SCAN_CONTEXT, "Scan contxt", nullptr);
}

bool CCorvaneProcess2::initStageDiamonds(int& stepId, QUALITY_BOUNDS_TABLE* classes, int classCount, int form1)
{
    // The grade bound and the stage diamonds.
    int index = 0;
    gradeBound = Process2GradeBound(classes, classCount, gradeClass, &index);
    delete stage1Diamond;
    // The parameter goes in as a list of one id, or as an empty list when stepId is 0.
    stage1Diamond = MakeParametricDiamondMass(diamond.get(), &stepId, stepId ? 1 : 0, roughMass, gradeBound);
    SetProblemPointer(stage1, PROBLEM_DIAMOND, "Diamond", stage1Diamond);
    // A diamond that offers no variable parameter clears stepId, which also rules out the third
    // stage and the saved parameter value below.
    if (stepId && (!stage1Diamond || stage1Diamond->parameterCount() == 0))
        stepId = 0;
    // The third stage needs a varied parameter, something to avoid (zones or defect points) and a
    // suitable shape. The option counts forms from 0, so option 0 is asked about as form 1.
    const bool wantStage3 = stepId && (zones || !defects.empty()) && CorvaneWantsThirdStage(diamond.get(), form1 + 1);
    gradeCheck.init(gradeBound, index, classes ? classes->massGroupCount - 1 : -1);
    gradeCheckMade = true;
    // Remembers the starting value only if the diamond passes the grade check now; runFollowUp
    // puts it back if a later check fails. A parameterId of 0 means there is nothing to restore.
    if (stepId && gradeCheck.test(diamond.get()) && diamond->getValue(stepId, &parameterValue))
        parameterId = stepId;
    // Stage 2 gets its diamond for the length of each optimiser call, in CalculateDiamond.
    SetProblemPointer(stage2, PROBLEM_DIAMOND, "Diamond", nullptr);
    delete stage3Diamond;
    stage3Diamond = MakeParametricDiamondMass(diamond.get(), nullptr, 0, roughMass, gradeBound);
    SetProblemPointer(stage3, PROBLEM_DIAMOND, "Diamond", stage3Diamond);
    return wantStage3;
}

bool CCorvaneProcess2::initSecondForm(int& form2)
{
    if (!readOption(PLACEMENT_FORM2, PROPERTY_INT, &form2))
        return false;
    if (form2 > 0) {
        // Every positive option uses form 2 here; 1 also fixes the type. Zero or less makes Init
        // release stage 2.
        if (form2 == 1)
            SetProblemInt(stage2, PROBLEM_FIXED_TYPE, "Fixed type", 1);
        SetProblemInt(stage2, PROBLEM_DIAMOND_FORM, "Diamond form", 2);
    }
    return true;
}

bool CCorvaneProcess2::initFlags()
{
    // The flags records; the words the process does not use stay zero.
    int quick = 0;
    double precision = 0;
    if (!readOption(PLACEMENT_QUICK, PROPERTY_INT, &quick) ||
        !readOption(PLACEMENT_PRECISION, PROPERTY_DOUBLE, &precision))
        return false;
    std::memset(&flags1, 0, sizeof flags1);
    flags1.searchKind = quick ? 2 : 1;
    flags1.startSize = 111.0;
    flags1.tolerance = precision;
    flags2 = flags1;
    // Stage 2 works to a tenth of the given tolerance but not below 0.0001: 0.01 becomes 0.001,
    // while 0.0005 would give 0.00005 and is raised to 0.0001.
    flags2.tolerance = precision * 0.1 < 0.0001 ? 0.0001 : precision * 0.1;
    SetProblemPointer(stage1, PROBLEM_DIAMOND_FLAGS, "Diamond flags", &flags1);
    SetProblemPointer(stage2, PROBLEM_DIAMOND_FLAGS, "Diamond flags", &flags2);
    SetProblemPointer(stage3, PROBLEM_DIAMOND_FLAGS, "Diamond flags", &flags1);
    return true;
}

void CCorvaneProcess2::initModel()
{
    auto* model = const_cast<POLYHEDRON*>(sourceModel);
    for (PROPERTY_SET* set : {stage1, stage2, stage3}) {
        SetProblemPointer(set, PROBLEM_MODEL, "Model", PolyhedronSideRecords(model));
        SetProblemInt(set, PROBLEM_SIDE_COUNT, "NSides", static_cast<uint16_t>(model->sideCount));
        // The address of the axes is set once; each run rewrites the three vectors in place
        // through MakeMainAxes.
        SetProblemPointer(set, PROBLEM_MAIN_AXIS, "Main axis", axes);
        if (!set->has(PROBLEM_LOW_LEVEL))
            set->addFloat(PROBLEM_LOW_LEVEL, "Low level", 3, 0.0f);
    }
}

bool CCorvaneProcess2::initFollowUp(int defect, GradingObject* intervals, const std::vector<POLYHEDRON*>& bodies)
{
    int resize = 0;
    if (!readOption(PLACEMENT_RESIZE, PROPERTY_INT, &resize))
        return false;
    // Choice 1 scales the placement with the tester, 2 to 5 prepare a search object from the first
    // pass of the settings, and other values leave the optimiser's answer as the result. The two
    // are exclusive, and runFollowUp relies on the members set here.
    if (resize == 1) {
        pomarelAfterPlacement = true;
    } else if (resize >= 2 && resize <= 5) {
        vornSettings = MakeCorvaneVornSettings(resize, gradeClass, defect).passes[0];
        acceptGoodFirstVorn = resize == 4;
        tiltedVornRetry = vornSettings.directionMask == 63;
        if (!vornSet)
            vornSet =
                CreateVornSetObject(tester, diamond.get(), vornSettings, gradeBound,
                                    GetParameterAppraiser(inputs.get()), intervals, roughMass, sourceModel, bodies);
    }
    return true;
}

bool CCorvaneProcess2::initScanAndAppraise()
{
    int scanOption = 0;
    int flag = 0;
    if (!readOption(PLACEMENT_SCAN, PROPERTY_INT, &scanOption) || !readOption(PLACEMENT_BOUND, PROPERTY_INT, &flag))
        return false;
    // Scanning needs both the scan option and a bound plane, because the context is kept or
    // rebuilt by comparing base planes from run to run.
    if (scanOption && flag && !scanBase) {
        scan = true;
        scanBase = MakeScanBase();
        scanContext = MakeScanContext(scanBase);
        SetProblemPointer(stage1, PROBLEM_SCAN_CONTEXT, "Scan contxt", scanContext);
    }
    int appraise = 0;
    if (!readOption(PLACEMENT_APPRAISE, PROPERTY_INT, &appraise))
        return false;
    // A positive option that AppraiseMode does not know (-1) falls back to mode 2 instead of
    // turning grading off.
    if (appraise > 0)
        appraiseMode = CCorvaneProcess::AppraiseMode(appraise) >= 0 ? CCorvaneProcess::AppraiseMode(appraise) : 2;
    return readOption(PLACEMENT_MOVE2D, PROPERTY_INT, &move2D);
}

bool CCorvaneProcess2::runStage(CONFORM& placement, PROPERTY_SET* problem, const char* label)
{
    // Only the shift of the current placement goes into the optimiser, so stage 2 receives stage
    // 1's position but not its rotation or scale. The placement is written on success alone, and a
    // failed stage leaves the caller's values usable.
    DEVORU shift = placement.shift;
    double a = 0, b = 0;
    try {
        if (!RunDiamondOptimizer(problem, &shift, &a, &b))
            return false;
    } catch (const _ErrorState& error) {
        ReportCorvaneStageError(inputs.get(), 1249, label, error);
        return false;
    }
    // The pair (a, b) gives both the turn about the normal and the scale hypot(a, b), so 0.6 and
    // 0.8 mean scale 1. Two values near 0 give no direction and count as no answer.
    if (std::fabs(a) + std::fabs(b) < 1e-8)
        return false;
    const BASIS placed = MakePlacementBasis(shift, a, b, axes[0], axes[1], axes[2]);
    placement = static_cast<const CONFORM&>(placed);
    lastAnswer[0] = a;
    lastAnswer[1] = b;
    return true;
}

// Has to be called again after the diamond's geometry changes. A user diamond is passed as a whole
// model, other cuts as their vertices with a 16-bit count.
void CCorvaneProcess2::giveDiamondToTester()
{
    if (isUserDiamond)
        tester->setModel(diamond.get());
    else
        tester->setPoints(diamond->vertices, static_cast<uint16_t>(diamond->vertexCount));
}

PlacementResult* CCorvaneProcess2::CalculateDiamond(const PLANE& plane)
{
    // The runs share planeCopy, axes, the problem sets and the diamond, so one process object
    // serves one run at a time. An overlap is only logged.
    const int uses = useCount.fetch_add(1) + 1;
    if (uses != 1)
        error_printf("CCorvaneProcess2 used %i times\n", uses);
    UseCountGuard guard{useCount};
    // The sets reach the plane through planes[0], so it must point at a member and not at the
    // caller's reference.
    planeCopy = plane;
    planes[0] = bound ? &planeCopy : nullptr;
    planes[1] = nullptr;
    if (bound && boundTester)
        boundTester->plane = planeCopy;
    const bool down = diamond && diamond->sideCount > 0 && diamond->sides[0].plane.normal.z < 0;
    MakeMainAxes(axes, plane.normal, down);
    if (!stage1 || !diamond)
        return nullptr;
    const double t0 = GetThreadUserTimeOrMinus1();
    if (scan) {
        // The scan context is reused only while the normal stays within about 0.08 degrees of the
        // last one (dot product 0.999999 for unit normals) and d does not fall. After d 2.0, a
        // plane with d 2.5 keeps the context and one with d 1.5 gets a new one.
        if (scanContextValid && ((plane.normal | lastScanPlane.normal) < 0.999999 || plane.d < lastScanPlane.d)) {
            FreeScanContext(scanContext);
            scanContext = MakeScanContext(scanBase);
            SetProblemPointer(stage1, PROBLEM_SCAN_CONTEXT, "Scan contxt", scanContext);
        }
        lastScanPlane = plane;
        scanContextValid = true;
    }
    CONFORM r(SPIN(DEVORU(0, 0, 1), 0.0), DEVORU(0, 0, 0), 1.0);
    const bool ok = runStage(r, stage1, "Stage 1");
    // Time and count are added before the result is looked at, so failed first stages are counted
    // too.
    setTime += GetThreadUserTimeOrMinus1() - t0;
    ++setCount;
    if (!ok)
        return nullptr;
    if (stage2) {
        std::unique_ptr<ParametricCutEvaluator> second(
            MakeParametricDiamondMass(diamond.get(), nullptr, 0, roughMass, 0));
        SetProblemPointer(stage2, PROBLEM_DIAMOND, "Diamond", second.get());
        const bool done = runStage(r, stage2, "Stage 2");
        // The evaluator dies with this block, so its pointer is taken out of the set before the
        // success test can return.
        SetProblemPointer(stage2, PROBLEM_DIAMOND, "Diamond", nullptr);
        if (!done)
            return nullptr;
    }
    return runFollowUp(r);
}

PlacementResult* CCorvaneProcess2::runFollowUp(CONFORM& r)
{
    if ((pomarelAfterPlacement || vornSet) && tester)
        giveDiamondToTester();
    if (pomarelAfterPlacement && tester) {
        const double t0 = GetThreadUserTimeOrMinus1();
        // If the diamond no longer passes the grade check, the parameter value saved by Init is
        // restored; the tester must then be given the new geometry before it measures.
        if (gradeCheckMade && !gradeCheck.test(diamond.get()) && parameterId != 0) {
            diamond->setValue(parameterId, &parameterValue);
            diamond->recalculate();
            giveDiamondToTester();
        }
        double v = 0;
        bool ok = tester->largestScale(&v, r, 0.0);
        // With no fit, or a factor below 0.75, stage 3 looks for another position and the fit is
        // measured again. If stage 3 finds nothing, r is unchanged and the first measurement
        // stands: a factor of 0.6 is then still used.
        if ((!ok || v < 0.75) && stage3 && runStage(r, stage3, "Stage 3"))
            ok = tester->largestScale(&v, r, 0.0);
        if (!ok)
            return nullptr;
        r.scale *= v;
        PlacementResult* result = MakeCorvanePlacementResult(storage, diamond.get(), r, v, inputs.get(), appraiseMode);
        pomarelTime += GetThreadUserTimeOrMinus1() - t0;
        ++pomarelCount;
        return result;
    }
    if (vornSet && tester) {
        const double t0 = GetThreadUserTimeOrMinus1();
        PlacementResult* result = nullptr;
        double v = 0;
        // Stays true when the tester finds no fit, so the search below then runs even with
        // acceptGoodFirstVorn set.
        bool low = true;
        if (tester->largestScale(&v, r, 0.0)) {
            r.scale *= v;
            result = MakeCorvanePlacementResult(storage, diamond.get(), r, v, inputs.get(), appraiseMode);
            // The limit cubed is 0.98, so low means that fitting cost the optimiser's diamond more
            // than 2 percent of its volume.
            low = v < 0.993288388;
        }
        if (!acceptGoodFirstVorn || low) {
            CONFORM start = r;
            if (tiltedVornRetry) {
                // A quaternion holds half the turning angle, so h of half a degree tilts by 1
                // degree. The axis (0.894427191, 0.447213595, 0) is the unit vector along (2, 1,
                // 0). The tilt goes into the copy start, leaving r as it was.
                const double h = 0.5 * 3.14159265358979323846 / 180.0;
                SPIN tilt;
                tilt.setComponents(std::cos(h), 0.894427191 * std::sin(h), 0.447213595 * std::sin(h), 0.0);
                SPIN q = r.spin * tilt;
                const double length = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
                double* c[4] = {&q.w, &q.x, &q.y, &q.z};
                // Restores unit length after the product and turns vanishingly small components
                // into exact zeros.
                for (double* component : c) {
                    *component /= length;
                    if (std::fabs(*component) < 1e-64)
                        *component = 0.0;
                }
                start.spin = q;
            }
            DIAMOND_PRICE* grown = nullptr;
            CONFORM placed;
            if (RunVornSetObject(&grown, &placed, vornSet, diamond.get(), start)) {
                PlacementResult* other =
                    MakeCorvanePlacementResult(storage, grown, placed, -1.0, inputs.get(), appraiseMode);
                // The result holds its own clone of the grown diamond, so this one is finished
                // with. The higher price then wins; if the tester found no fit, the search's
                // result is returned alone.
                delete grown;
                result = KeepBetterPlacement(result, other);
            }
        }
        vornTime += GetThreadUserTimeOrMinus1() - t0;
        ++vornCount;
        return result;
    }
    // With no follow-up the optimiser's placement is returned at its own scale; the value -1
    // stands in for the missing fit factor.
    return MakeCorvanePlacementResult(storage, diamond.get(), r, -1.0, inputs.get(), appraiseMode);
}

IPlacementProcess* MakeCorvaneProcess2(HashTable& inputs)
{
    return new (std::nothrow) CCorvaneProcess2(inputs);
}

namespace {

// The constructor of this namespace-scope object runs during static initialisation, so the maker
// is registered without an explicit call.
struct SecondGenerationInstaller {
    SecondGenerationInstaller() { SetPlacementProcessMaker(PLACEMENT_KIND_SECOND, &MakeCorvaneProcess2); }
} gSecondGenerationInstaller;

}  // namespace
