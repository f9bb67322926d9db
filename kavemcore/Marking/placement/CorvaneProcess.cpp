/*
 * Computes a placement for a stored diamond in a crystal figure, working in the crystal's own
 * frame. Init reads the options and named inputs, gathers zones, defect points and restrictions,
 * and fills up to three problem sets. CalculateDiamond, which needs a successful Init, passes one
 * placement G through the optimiser stages, may then resize the stone by a fit or a vorn search,
 * and wraps the outcome as a result. The sets hold addresses of members, so those members must
 * stay in place, and a new value in them reaches the problems without setting the entry again.
 */
#include "Marking/placement/CorvaneProcess.h"

#include "C/Thread/ThreadTimes.h"
#include "scan/ObstacleCollectors.h"
#include "Diamond/CuttingFigures.h"
#include "document/DiamondPrice.h"
#include "Marking/solution/Marking.h"
#include "appraise/AppraiserRegistry.h"
#include "document/GradingObject.h"
#include "appraise/QualityBoundsTable.h"
#include "crystal/ListObjects.h"
#include "document/Bag.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "document/Inclusion3D.h"
#include "document/InclusionTree.h"
#include "document/Layer.h"
#include "document/Project.h"
#include "document/PropertySet.h"
#include "glue_vc/EngineError.h"
#include "mainlib/EngineError.h"
#include "mainlib/HashTable.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/SystemServices.h"
#include "mainlib/TerminalOutput.h"
#include "optimise/CrystalFitHook.h"
#include "scan/FigureGrade.h"
#include "optimise/ProcessEnvironment.h"
#include "optimise/RestrictionFigures.h"
#include "Geometry/polyhedron/SidePolygons.h"
#include "optimise/single/SideRecords.h"
#include "document/Inclusion.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

namespace {

uintptr_t Key(const char* text)
{
    return reinterpret_cast<uintptr_t>(text);
}

// Gives a typed view of an untyped table entry, so T has to be the type that was inserted under
// that name.
template <typename T>
T* Input(const HashTable* table, const char* key)
{
    return table ? reinterpret_cast<T*>(table->lookup(Key(key))) : nullptr;
}

// Whether a bag entry's tag passes the defect filter of the mode.
bool PassesDefectFilter(int mode, uint32_t tag)
{
    // The low two bits decide. Tag 5 has status 1 and passes modes 1, 2 and 3; tag 6 has status 2
    // and passes mode 3 alone.
    const uint32_t status = tag & 3u;
    switch (mode) {
    case 3:
        return true;
    case 2:
        return status == 0 || status == 1;
    case 1:
        return status == 1;
    default:
        return false;
    }
}

int IsGroupDefectOrLayer(const OBJECT* object)
{
    return IsGroupDefect(object) || IsLayer(object);
}

int IsFigureOrInclusion(const OBJECT* object)
{
    return IsFigure(object) || IsInclusion3D(object);
}

bool CollectLeaf(IInclusion* node, void* context)
{
    if (node->getKind() != INCLUSION_GROUP)
        static_cast<std::vector<IInclusion*>*>(context)->push_back(node);
    return false;
}

// Flattens an inclusion tree with the groups left out, so callers can loop over the remaining
// nodes without recursing.
std::vector<IInclusion*> Leaves(IInclusion* root)
{
    std::vector<IInclusion*> leaves;
    VisitInclusions(root, &CollectLeaf, &leaves);
    return leaves;
}

double UserTime()
{
    return GetThreadUserTimeOrMinus1();
}

// The figure's size: its model's size times its placement's scale.
double FigureSize(const DIAMOND_ENTRY* figure)
{
    if (!figure || !figure->model || !figure->placed)
        return 0.0;
    return figure->model->size() * figure->placed->placement.scale;
}

// A storage without a model counts as mass 0, so a stone with positive mass wins the comparison at
// the end of the vorn search.
double StorageMass(const DIAMOND_STORAGE* storage)
{
    return storage && storage->model ? storage->model->mass() : 0.0;
}

}  // namespace

// Fills three passes that differ in the last value of their initial record, then adjusts each one
// by the resize mode. Modes outside 2 to 5 keep the common values.
VornSettings MakeCorvaneVornSettings(int resize, int diamondClass, int defectMode)
{
    VornSettings s{};
    for (int i = 0; i < 3; ++i) {
        VornPassRecord& r = s.passes[i];
        r = {0.01, 0.0001, 4.0, 0.789, 4.0, 0xFFFF, 0x3F, 3, i == 0 ? 1 : 0};
        r.initialStep = 0.0025;
        r.minimumStep = 2.5e-05;
        r.directionMask = 7;
        switch (resize) {
        case 2:
            // CalculateDiamond tests the first pass for this mask to decide whether to turn the
            // stone before the search, so the two values belong together.
            r.directionMask = 63;
            break;
        case 3:
            r.directionMask = 39;
            break;
        case 4:
            r.parameterMask = 0;
            break;
        case 5:
            r.directionMask = 39;
            r.parameterMask = 17;
            r.options |= 4;
            // Both steps are four times the common ones: 0.01 against 0.0025, and 0.0001 against
            // 0.000025.
            r.initialStep = 0.01;
            r.minimumStep = 0.0001;
            break;
        default:
            break;
        }
        // Comes after the switch so that class 0 also clears the mask 17 set by mode 5.
        if (diamondClass == 0)
            r.parameterMask = 0;
    }
    const int32_t tail[10] = {1, 100, 1, 1, 2, defectMode, 1, 2, 2, 2};
    for (int i = 0; i < 10; ++i)
        s.words[i] = tail[i];
    return s;
}

// Reads (x, y) as one vector in the plane of the axes: its length is the scale and its direction
// the turn about the normal. With the axes X and Y, (3, 4) gives scale 5 and d = (-0.8, 0.6), the
// vector's direction after a quarter turn, which the spin matches with the model's Y axis.
BASIS MakePlacementBasis(const DEVORU& position, double x, double y, const DEVORU& axisA, const DEVORU& axisB,
                         const DEVORU& normal)
{
    DEVORU d = x * axisB - y * axisA;
    const double length = abs(d);
    // At x = y = 0 there is no direction to normalise; RunStage turns such an answer away before
    // calling this.
    if (length > 0)
        d = d / length;
    const SPIN spin = MakeSpin(DEVORU(0, 0, 1), DEVORU(0, 1, 0), normal, d);
    return BASIS(spin, position, std::hypot(x, y), 0);
}

// Builds a frame whose third axis is the plane normal, reversed when the model's first side faces
// down. The normal should have unit length, since axes[1] and axes[2] are not normalised here.
void MakeMainAxes(DEVORU axes[3], const DEVORU& planeNormal, bool firstSideDown)
{
    const DEVORU n = firstSideDown ? -planeNormal : planeNormal;
    const double c[3] = {n.x, n.y, n.z};
    int m = 0;
    for (int i = 1; i < 3; ++i)
        if (std::fabs(c[i]) > std::fabs(c[m]))
            m = i;
    double e[3] = {0, 0, 0};
    // Picks the coordinate axis after the one where n is largest, which cannot be parallel to n.
    // For n = (0, 0, 1) that is X, and the axes become (0, 1, 0), (-1, 0, 0) and (0, 0, 1). A zero
    // normal gives three zero axes.
    e[(m + 1) % 3] = c[m] > 0 ? 1.0 : (c[m] < 0 ? -1.0 : 0.0);
    DEVORU a = n & DEVORU(e[0], e[1], e[2]);
    const double length = abs(a);
    if (length > 0)
        a = a / length;
    axes[0] = a;
    axes[1] = n & a;
    axes[2] = n;
}

// Turns the appraiser's answer into a class: 0 stays 0, 1 becomes the table's first quality code
// (or 1 without codes), and a higher answer drops by one, so 4 gives 3. classes and classCount are
// set on every path.
int CorvaneGradeClass(GradingObject* appraiser, DIAMOND_PRICE* model, QUALITY_BOUNDS_TABLE*& classes, int& classCount)
{
    classes = appraiser && model ? appraiser->tableFor(model) : nullptr;
    classCount = classes && classes->qualityCodes ? classes->qualityCount : 0;
    int found = 2;
    // The default is restored after a failed query, which may have changed it; the class is then
    // 1.
    if (!appraiser || !model || !appraiser->query(found, KIND_CUT_SELECTION, model))
        found = 2;
    if (found == 0)
        return 0;
    if (found == 1)
        return classCount > 0 ? classes->qualityCodes[0] : 1;
    return found - 1;
}

// The answer is false in one case: the model answered the query, the form comes down to 1, and the
// symmetry list has a first entry other than 0xFFFF. Form 3 counts as 1 when words[1] is set and
// as 2 otherwise; a form outside 1 to 3 gives true.
bool CorvaneWantsThirdStage(DIAMOND_PRICE* model, int form)
{
    CUT_INFO_RECORD info{};
    const bool answered = model && model->query(&info, DIAMOND_QUERY_SYMMETRY_INFO) == 0;
    const auto* list = reinterpret_cast<const uint16_t*>(info.words[0]);
    if (!answered || form < 1 || form > 3)
        return true;
    if (form == 3)
        form = info.words[1] != 0 ? 1 : 2;
    return form == 2 || !list || list[0] == 0xFFFF;
}

// Writes to the terminal in any case and to the owner's log when the inputs name an Owner.
void ReportCorvaneStageError(const HashTable* inputs, int line, const char* stageName, const _ErrorState& error)
{
    error_printf("Error in 'optimizeDiamond(line %i)' %s.\n", line, stageName);
    if (void* owner = Input<void>(inputs, "Owner"))
        SendMainThreadLogf(owner, "Error in 'optimizeDiamond(line %i)' %s.", line, stageName);
    ReportException(error);
    error_printf("Finish processing error\n");
}

// Called from the destructor, so the sums cover the whole life of a process and Init_Count grows
// by one per process, not per calculation.
void AddCorvaneCounters(HashTable* inputs, int setCount, int pomarelCount, int vornCount, double setTime,
                        double pomarelTime, double vornTime)
{
    CounterIncrement(inputs, "Set.Init_Count");
    CounterAdd(inputs, "Set.Set_Count", setCount);
    CounterAdd(inputs, "Set.Pomarel_Count", pomarelCount);
    CounterAdd(inputs, "Set.Vorn_Count", vornCount);
    CounterAddDouble(inputs, "Set.Set_Time", setTime);
    CounterAddDouble(inputs, "Set.Pomarel_Time", pomarelTime);
    CounterAddDouble(inputs, "Set.Vorn_Time", vornTime);
}

// --- The process

void SetProblemPointer(PROPERTY_SET* set, int id, const char* name, void* value)
{
    // A null set is ignored, so the init steps can loop over three sets even when one could not be
    // allocated.
    if (!set)
        return;
    // setValue takes the address of a value, hence &value even though the value is itself a
    // pointer.
    if (set->has(id))
        set->setValue(id, PROPERTY_POINTER, &value);
    else
        set->addPointer(id, name, value);
}

// An existing entry is overwritten. initSecondForm relies on this to replace the form that
// initFirstForm gave problem2.
void SetProblemInt(PROPERTY_SET* set, int id, const char* name, int value)
{
    if (!set)
        return;
    if (set->has(id))
        set->setValue(id, PROPERTY_INT, &value);
    else
        set->addInt(id, name, value);
}

// Works on a clone of the caller's table. The reference added here is given back in the
// destructor, and GetParameters hands out the set without adding another.
CorvaneProcessBase::CorvaneProcessBase(HashTable& table) : options(new PROPERTY_SET), inputs(table.clone())
{
    options->addRef();
    DefinePlacementOptions(*options);
}

CorvaneProcessBase::~CorvaneProcessBase() { options->release(); }

PROPERTY_SET* CorvaneProcessBase::GetParameters()
{
    return options;
}

void CorvaneProcessBase::AddRestrictions(MARKING* marking)
{
    if (!marking)
        return;
    for (int i = 0; i < marking->diamondCount(); ++i)
        AddRestriction(marking->getDiamond(i));
}

// Keeps the bare pointer. CCorvaneProcess goes through the list in Init, so an object has to be
// added before that and still exist then.
void CorvaneProcessBase::AddRestriction(OBJECT* object)
{
    if (object)
        restrictions.push_back(object);
}

bool CorvaneProcessBase::readOption(int id, int type, void* out)
{
    return options->getValue(id, type, out) == 0;
}

CCorvaneProcess::CCorvaneProcess(HashTable& table) : CorvaneProcessBase(table)
{
    mainAxes[0] = DEVORU(1, 0, 0);
    mainAxes[1] = DEVORU(0, 1, 0);
    mainAxes[2] = DEVORU(0, 0, 1);
}

// The counters go first, while the inputs are still there. The anchor's links are taken off before
// the owned objects they may point at are deleted, and the scan context is freed before the base
// it was made from.
CCorvaneProcess::~CCorvaneProcess()
{
    AddCorvaneCounters(inputs.get(), setCount, pomarelCount, vornCount, setTime, pomarelTime, vornTime);
    vornSettings.reset();
    diamondProblem1.reset();
    diamondProblem2.reset();
    diamondProblem3.reset();
    for (OBJECT* target : LinkTargets(&anchor))
        UnlinkObjects(&anchor, target);
    for (auto it = owned.rbegin(); it != owned.rend(); ++it)
        delete *it;
    FreeScanContext(scanContext);
    FreeScanContext(scanBase);
    for (PROPERTY_SET* set : {problem1, problem2, problem3})
        if (set)
            set->release();
}

// Clears *ok on failure but never sets it, so one flag that starts as true can cover several
// reads. A failed read gives 0.
int CCorvaneProcess::readInt(int id, bool* ok)
{
    int value = 0;
    if (!readOption(id, PROPERTY_INT, &value))
        *ok = false;
    return value;
}

void CCorvaneProcess::setPointer(PROPERTY_SET* set, int id, const char* name, void* value)
{
    SetProblemPointer(set, id, name, value);
}

void CCorvaneProcess::setInt(PROPERTY_SET* set, int id, const char* name, int value)
{
    SetProblemInt(set, id, name, value);
}

// Unlike setPointer and setInt, this leaves an entry that already exists unchanged.
void CCorvaneProcess::setFloat(PROPERTY_SET* set, int id, const char* name, int display, float value)
{
    if (set && !set->has(id))
        set->addFloat(id, name, display, value);
}

BASIS CCorvaneProcess::crystalBasis() const
{
    return crystal && crystal->placed ? crystal->placed->placement : BASIS();
}

// Moves the figure to a placement given in the crystal's frame, where a scale of 1 means
// modelSize. Since a >> b applies b first, target is the placement followed by the crystal's own.
void CCorvaneProcess::placeFigure(DIAMOND_ENTRY* figure, const BASIS& placement, double modelSize)
{
    if (!figure || !figure->placed || !figure->model)
        return;
    const BASIS c = crystalBasis();
    BASIS target = c >> placement;
    const double current = figure->model->size();
    // Dividing by the model's present size keeps the placed size fixed. With crystal scale 2,
    // placement scale 3 and modelSize 1, a model of size 0.5 gets scale 12 and still measures 6.
    if (current > 0)
        target.scale = c.scale * placement.scale * modelSize / current;
    const BASIS& p = figure->placed->placement;
    // move takes a motion, not a position, so the old placement is undone first and the target
    // applied after it.
    const BASIS motion = target >> BASIS(~static_cast<const CONFORM&>(p), p.flags);
    figure->move(motion);
}

// The reverse of placeFigure for the same modelSize: a placed size of 6 in a crystal of scale 2
// with modelSize 1 gives scale 3 again. figure->placed must not be null.
BASIS CCorvaneProcess::figurePlacement(const DIAMOND_ENTRY* figure, double modelSize) const
{
    const BASIS c = crystalBasis();
    BASIS g = BASIS(~static_cast<const CONFORM&>(c), c.flags) >> figure->placed->placement;
    if (modelSize > 0 && c.scale > 0)
        g.scale = FigureSize(figure) / (c.scale * modelSize);
    return g;
}

void CCorvaneProcess::addZones(const BAG* bag)
{
    const BASIS inverse(~static_cast<const CONFORM&>(crystalBasis()), 0);
    for (int i = 0; bag && i < bag->count(); ++i) {
        OBJECT* object = bag->object(i);
        const uint32_t tag = bag->value(i);
        // A figure becomes a zone whenever its status is not 0, whatever the defect mode; an
        // inclusion goes through the mode's filter.
        if (IsFigure(object) && (tag & 3u) != 0) {
            const auto* figure = static_cast<FIGURE_ENTRY*>(object);
            if (figure->placed && figure->placed->polyhedron)
                zones.addBody(*figure->placed->polyhedron, inverse >> figure->placed->placement, 0.0);
        } else if (IsInclusion3D(object) && PassesDefectFilter(defectMode, tag)) {
            const auto* inclusion = static_cast<INCLUSION_3D*>(object);
            const BASIS placed = inverse >> inclusion->placement();
            for (IInclusion* leaf : Leaves(inclusion->geometry()))
                if (const POLYHEDRON* body = InclusionPolyhedron(leaf))
                    zones.addBody(*body, placed, 0.0);
        }
    }
}

// Turns the inclusions that pass the filter into points in the crystal's frame. A leaf that is
// neither a point inclusion nor a polyhedron adds nothing.
void CCorvaneProcess::collectInclusionPoints(const BAG* bag)
{
    const BASIS inverse(~static_cast<const CONFORM&>(crystalBasis()), 0);
    for (int i = 0; bag && i < bag->count(); ++i) {
        OBJECT* object = bag->object(i);
        if (!IsInclusion3D(object) || !PassesDefectFilter(defectMode, bag->value(i)))
            continue;
        const auto* inclusion = static_cast<INCLUSION_3D*>(object);
        const BASIS toCrystal = inverse >> inclusion->placement();
        const double scale = inclusion->placement().scale;
        for (IInclusion* leaf : Leaves(inclusion->geometry())) {
            if (PointInclusion* point = AsPointInclusion(leaf)) {
                DEVORU centre;
                double radius = 0;
                if (!point->getPositionAndSize(&centre, &radius))
                    continue;
                // The radius is in the inclusion's own units, so this compares the placed radius
                // with 0.1. At scale 0.5 a radius below 0.2 is reduced to its centre.
                if (radius < 0.1 / scale) {
                    defectPoints.push_back(toCrystal(centre));
                } else {
                    for (int k = 0; k < 8; ++k) {
                        // The bits of k choose the signs, so k = 5 is the corner (+, -, +). The
                        // eight corners form a cube that encloses the sphere.
                        const DEVORU corner(centre.x + (k & 1 ? radius : -radius),
                                            centre.y + (k & 2 ? radius : -radius),
                                            centre.z + (k & 4 ? radius : -radius));
                        defectPoints.push_back(toCrystal(corner));
                    }
                }
            } else if (const POLYHEDRON* polyhedron = InclusionPolyhedron(leaf)) {
                for (int v = 0; v < polyhedron->vertexCount; ++v)
                    defectPoints.push_back(toCrystal(polyhedron->vertices[v]));
            }
        }
    }
}

// The order matters: the diamonds supply the model, initClass reads the defect mode that
// initDefects filters by, and the defects are needed to decide on the third stage. Any option that
// cannot be read ends it with 0.
int CCorvaneProcess::Init()
{
    if (!initDiamonds())
        return 0;
    DIAMOND_PRICE* model = workDiamond->model;
    for (PROPERTY_SET** set : {&problem1, &problem2, &problem3}) {
        *set = new (std::nothrow) PROPERTY_SET;
        if (*set)
            (*set)->addRef();
    }
    QUALITY_BOUNDS_TABLE* classes = nullptr;
    int classCount = 0;
    if (!initClass(model, classes, classCount))
        return 0;
    const BAG* bag = Input<BAG>(inputs.get(), "Environ");
    if (bag && !IsBag(bag))
        bag = nullptr;
    initDefects(bag);
    int form1 = 0;
    if (!initFirstForm(form1))
        return 0;
    // The third stage needs a varied parameter and something to avoid, so without zones and defect
    // points problem3 is dropped below.
    const bool keep3 = variedParameter != 0 && (zones.count() > 0 || !defectPoints.empty()) &&
        CorvaneWantsThirdStage(model, form1 + 1);
    initClassCheck(model, classes, classCount);
    initDiamondProblems(model);
    int form2 = 0;
    if (!initSecondForm(form2) || !initFlags())
        return 0;
    initRough();
    int bound = 0;
    if (!initResize() || !initBound(bound) || !initScan(bound))
        return 0;
    // Figures and inclusions of the bag restrict the resize.
    if (bag)
        CollectListObjects(&anchor, bag, &IsFigureOrInclusion, defectMode);
    bool ok = true;
    // Read here just to make sure the option exists; AppraiseFigure reads its value again when it
    // is needed.
    readInt(PLACEMENT_APPRAISE, &ok);
    move2D = readInt(PLACEMENT_MOVE2D, &ok);
    if (!ok)
        return 0;
    // With no second form CalculateDiamond skips stage 2, because it tests the set for null.
    if (form2 < 1 && problem2) {
        problem2->release();
        problem2 = nullptr;
    }
    if (!keep3 && problem3) {
        problem3->release();
        problem3 = nullptr;
    }
    // These zones come too late to influence keep3, but the problems still see them through the
    // address stored as PROBLEM_ZONES.
    addEarlierSolutions();
    return 1;
}

bool CCorvaneProcess::initDiamonds()
{
    bool ok = true;
    char key[32];
    const int crystalIndex = readInt(PLACEMENT_CRYSTAL, &ok);
    if (!ok)
        return false;
    std::snprintf(key, sizeof key, "Model%i", crystalIndex);
    crystal = Input<FIGURE_ENTRY>(inputs.get(), key);
    const int diamondIndex = readInt(PLACEMENT_DIAMOND, &ok);
    if (!ok)
        return false;
    std::snprintf(key, sizeof key, "DiamondStorage%i", diamondIndex);
    storedDiamond = Input<DIAMOND_STORAGE>(inputs.get(), key);
    if (!crystal || !crystal->placed || !storedDiamond)
        return false;
    // The stored diamond is copied into a working figure that the process owns, so moving and
    // resizing leave the input as it was.
    workDiamond = MakeDefaultBrilliantFigure();
    if (!workDiamond)
        return false;
    owned.push_back(workDiamond);
    storedDiamond->assignToFigure(*workDiamond);
    return true;
}

bool CCorvaneProcess::initClass(DIAMOND_PRICE* model, QUALITY_BOUNDS_TABLE*& classes, int& classCount)
{
    bool ok = true;
    const int parameter = readInt(PLACEMENT_PARAMETER, &ok);
    if (!ok)
        return false;
    // Option 1 selects parameter 7, option 2 parameter 10, and other values vary nothing. Class 0
    // also switches the variation off below.
    variedParameter = parameter == 1 ? 7 : (parameter == 2 ? 10 : 0);
    diamondClass = CorvaneGradeClass(GetIntervalAppraiser(inputs.get()), model, classes, classCount);
    if (diamondClass == 0)
        variedParameter = 0;
    defectMode = readInt(PLACEMENT_DEFECT, &ok);
    return ok;
}

void CCorvaneProcess::initDefects(const BAG* bag)
{
    addZones(bag);
    for (PROPERTY_SET* set : {problem1, problem2, problem3})
        setPointer(set, PROBLEM_ZONES, "Zones", &zones);
    if (bag)
        CollectListObjects(&anchor, bag, &IsGroupDefectOrLayer, defectMode);
    {
        int count = 0;
        // At this point the anchor holds the group defects and layers that were collected. The
        // bag's figures and inclusions are linked later in Init, so they do not add points by this
        // route.
        DEVORU* points = CollectFigurePoints(&count, &anchor, BASIS(~static_cast<const CONFORM&>(crystalBasis()), 0));
        for (int i = 0; i < count; ++i)
            defectPoints.push_back(points[i]);
        delete[] points;
    }
    collectInclusionPoints(bag);
    for (PROPERTY_SET* set : {problem1, problem2, problem3}) {
        // The entry is the vector's buffer, so defectPoints must not grow after this; a
        // reallocation would leave the three sets with a stale address.
        setPointer(set, PROBLEM_DEFECT, "Defect", defectPoints.empty() ? nullptr : defectPoints.data());
        setInt(set, PROBLEM_DEFECT_COUNT, "Defect count", static_cast<int>(defectPoints.size()));
    }
    setPointer(problem1, PROBLEM_SCAN_CONTEXT, "Scan contxt", nullptr);
}

bool CCorvaneProcess::initFirstForm(int& form1)
{
    bool ok = true;
    form1 = readInt(PLACEMENT_FORM1, &ok);
    if (!ok)
        return false;
    for (PROPERTY_SET* set : {problem1, problem2, problem3})
        setInt(set, PROBLEM_DIAMOND_FORM, "Diamond form", form1 + 1);
    return true;
}

// Looks from the last quality code back for the first one not above the class. With codes 1, 3, 5
// and class 4 that is index 1, and the limit is 4. If none is found, index 0 is used.
void CCorvaneProcess::initClassCheck(DIAMOND_PRICE* model, QUALITY_BOUNDS_TABLE* classes, int classCount)
{
    int index = -1;
    for (int i = classCount - 1; i >= 0; --i) {
        if (classes->qualityCodes[i] <= diamondClass) {
            index = i;
            break;
        }
    }
    const int entry = index >= 0 ? classes->qualityCodes[index] : diamondClass;
    const int limit = diamondClass < entry ? entry : diamondClass;
    classCheck.init(limit, index >= 0 ? index : 0, classes ? classes->massGroupCount - 1 : -1);
    classCheckBuilt = true;
    // The value is saved only from a model that passes the check, so CalculateDiamond can put it
    // back if stage 1 leaves the stone outside the class. variedCode marks that there is a saved
    // value.
    if (variedParameter != 0 && model && classCheck.test(model) && model->getValue(variedParameter, &variedValue))
        variedCode = variedParameter;
}

// The first problem may vary the chosen parameter; the second and third get no parameter and keep
// the proportions fixed.
void CCorvaneProcess::initDiamondProblems(DIAMOND_PRICE* model)
{
    const double crystalMass = crystal->placed->mass;
    diamondProblem1.reset(
        MakeParametricDiamondMass(model, &variedParameter, variedParameter ? 1 : 0, crystalMass, diamondClass));
    diamondProblem2.reset(MakeParametricDiamondMass(model, nullptr, 0, crystalMass, diamondClass));
    diamondProblem3.reset(MakeParametricDiamondMass(model, nullptr, 0, crystalMass, diamondClass));
    setPointer(problem1, PROBLEM_DIAMOND, "Diamond", diamondProblem1.get());
    setPointer(problem2, PROBLEM_DIAMOND, "Diamond", diamondProblem2.get());
    setPointer(problem3, PROBLEM_DIAMOND, "Diamond", diamondProblem3.get());
}

bool CCorvaneProcess::initSecondForm(int& form2)
{
    bool ok = true;
    form2 = readInt(PLACEMENT_FORM2, &ok);
    if (!ok)
        return false;
    // Form 1 and higher values both use diamond form 2 in stage 2; form 1 also fixes the type.
    if (form2 == 1)
        setInt(problem2, PROBLEM_FIXED_TYPE, "Fixed type", 1);
    if (form2 >= 1)
        setInt(problem2, PROBLEM_DIAMOND_FORM, "Diamond form", 2);
    return true;
}

bool CCorvaneProcess::initFlags()
{
    bool ok = true;
    const int quick = readInt(PLACEMENT_QUICK, &ok);
    double precision = 0;
    if (!ok || !readOption(PLACEMENT_PRECISION, PROPERTY_DOUBLE, &precision))
        return false;
    // The stages work in the crystal's frame, so lengths are divided by its scale: at scale 2 a
    // precision of 0.001 becomes 0.0005 and the start size 55.5.
    const double scale = crystal->placed->placement.scale;
    flags1 = DIAMOND_FLAGS{};
    flags1.searchKind = quick ? 2 : 1;
    flags1.startSize = 111.0 / scale;
    flags1.tolerance = precision / scale;
    flags2 = flags1;
    // Stage 2 works to a tenth of the precision but not below 0.0001: 0.01 gives 0.001, while
    // 0.0005 is held at 0.0001.
    flags2.tolerance = std::max(precision * 0.1, 0.0001);
    setPointer(problem1, PROBLEM_DIAMOND_FLAGS, "Diamond flags", &flags1);
    setPointer(problem3, PROBLEM_DIAMOND_FLAGS, "Diamond flags", &flags1);
    setPointer(problem2, PROBLEM_DIAMOND_FLAGS, "Diamond flags", &flags2);
    return true;
}

void CCorvaneProcess::initRough()
{
    POLYHEDRON* rough = crystal->placed->polyhedron;
    void* sides = rough ? PolyhedronSideRecords(rough) : nullptr;
    for (PROPERTY_SET* set : {problem1, problem2, problem3})
        setPointer(set, PROBLEM_MODEL, "Model", sides);
    // Without a polyhedron the side pointer is null and the count 0, so the two entries agree.
    for (PROPERTY_SET* set : {problem1, problem2, problem3})
        setInt(set, PROBLEM_SIDE_COUNT, "NSides", rough ? static_cast<uint16_t>(rough->sideCount) : 0);
    // The entry is the address of the member array, so the axes that CalculateDiamond works out
    // later reach the problems by themselves.
    for (PROPERTY_SET* set : {problem1, problem2, problem3})
        setPointer(set, PROBLEM_MAIN_AXIS, "Main axis", mainAxes);
    for (PROPERTY_SET* set : {problem1, problem2, problem3})
        setFloat(set, PROBLEM_LOW_LEVEL, "Low level", PROBLEM_LOW_LEVEL_DISPLAY, 0.0f);
}

bool CCorvaneProcess::initResize()
{
    bool ok = true;
    const int resize = readInt(PLACEMENT_RESIZE, &ok);
    if (!ok)
        return false;
    // Mode 1 selects the crystal fit and modes 2 to 5 the vorn search. Any other mode, or a failed
    // allocation of the settings, leaves the stone at the size the stages found.
    if (resize == 1) {
        resizeOn = 1;
    } else if (resize >= 2 && resize <= 5) {
        vornSettings.reset(new (std::nothrow) VornSettings(MakeCorvaneVornSettings(resize, diamondClass, defectMode)));
        twoPercent = resize == 4;
    }
    return true;
}

bool CCorvaneProcess::initBound(int& bound)
{
    bool ok = true;
    bound = readInt(PLACEMENT_BOUND, &ok);
    if (!ok)
        return false;
    if (bound) {
        // A null-terminated list with one plane. The plane gets its value in CalculateDiamond,
        // while the layer linked to the anchor carries the same limit into the resize.
        planes[0] = &boundPlane;
        planes[1] = nullptr;
        planesOn = true;
        boundLayer = new (std::nothrow) OBJECT_LAYER(nullptr);
        if (boundLayer) {
            owned.push_back(boundLayer);
            LinkObjects(&anchor, boundLayer);
        }
        for (PROPERTY_SET* set : {problem1, problem2, problem3})
            setPointer(set, PROBLEM_PLANES, "Planes", planes);
    }
    return true;
}

bool CCorvaneProcess::initScan(int bound)
{
    bool ok = true;
    const int scan = readInt(PLACEMENT_SCAN, &ok);
    if (!ok)
        return false;
    // Scanning follows the base plane, so it is set up for bound problems alone. This replaces the
    // null entry made by initDefects.
    if (scan && bound) {
        scanOn = true;
        scanBase = MakeScanBase();
        scanContext = MakeScanContext(scanBase);
        setPointer(problem1, PROBLEM_SCAN_CONTEXT, "Scan contxt", scanContext);
    }
    return true;
}

void CCorvaneProcess::addEarlierSolutions()
{
    for (OBJECT* object : restrictions) {
        // Restrictions of a type other than the stored diamond's are passed over.
        if (!object || object->getType() != storedDiamond->getType())
            continue;
        DIAMOND_ENTRY* figure = MakeDefaultBrilliantFigure();
        if (!figure)
            continue;
        owned.push_back(figure);
        static_cast<DIAMOND_STORAGE*>(object)->assignToFigure(*figure);
        if (!figure->placed)
            continue;
        // The same diamond counts twice: as a zone for the optimiser stages and, further down, as
        // a body on the anchor for the resize.
        if (figure->model)
            zones.addBody(*figure->model,
                          BASIS(~static_cast<const CONFORM&>(crystalBasis()), 0) >> figure->placed->placement, 0.0);
        // Its body at the layer thickness restricts the resize.
        POLYHEDRON* body = FigureModelAtSize(figure->model, GetLayerThickness(inputs.get()));
        if (!body)
            continue;
        auto* bodyFigure = new (std::nothrow) POLYHEDRON_ENTRY(body);
        if (!bodyFigure) {
            // The body is deleted here because no entry was made to take it over.
            delete body;
            continue;
        }
        UnlinkObjects(&FiguresRoot, bodyFigure);
        bodyFigure->placed->placement = figure->placed->placement;
        owned.push_back(bodyFigure);
        if (SOURCE_OBJECT_RECORD* record = MakeSourceObjectRecord(*inputs, bodyFigure))
            LinkObjects(&anchor, record);
    }
}

// Improves G from its present position. On an error, an answer of 0 or a size near zero it returns
// 0 and leaves G alone, so a failed stage does not spoil the placement of the one before.
int CCorvaneProcess::RunStage(PROPERTY_SET* problem, const char* stageName)
{
    DEVORU position = G.shift;
    double x = 0, y = 0;
    int answer = 0;
    try {
        answer = RunDiamondOptimizer(problem, &position, &x, &y);
    } catch (const _ErrorState& error) {
        ReportCorvaneStageError(inputs.get(), 1079, stageName, error);
        return 0;
    }
    if (answer == 0 || std::fabs(x) + std::fabs(y) < 1e-8)
        return 0;
    G = MakePlacementBasis(position, x, y, mainAxes[0], mainAxes[1], mainAxes[2]);
    return answer;
}

int CCorvaneProcess::AppraiseMode(int appraise)
{
    switch (appraise) {
    case 1:
        return 0;
    case 2:
        return 2;
    case 3:
        return 4;
    default:
        return -1;
    }
}

// Grades the figure in place. Appraise values other than 1, 2 and 3 map to -1 and skip the
// grading.
void CCorvaneProcess::AppraiseFigure(DIAMOND_ENTRY* figure)
{
    int appraise = 0;
    if (!figure || !readOption(PLACEMENT_APPRAISE, PROPERTY_INT, &appraise) || AppraiseMode(appraise) < 0)
        return;
    BAG* bag = Input<BAG>(inputs.get(), "Environ");
    AssignFigureGrade(*figure, CurrentDiamondAppraiser(), IsBag(bag) ? bag : nullptr,
                      Input<OBJECT>(inputs.get(), "DiamondData1"), AppraiseMode(appraise));
}

// Takes over the storage: if no result can be made, it is deleted here. The result's plane is the
// model's first side in its placement, or the plane z = 0 for a model without sides.
PlacementResult* CCorvaneProcess::finish(DIAMOND_STORAGE* result, double value)
{
    PLANE plane(DEVORU(0, 0, 1), 0);
    if (result->model && result->model->sideCount > 0)
        plane = static_cast<const CONFORM&>(result->placement)(result->model->sides[0].plane);
    PlacementResult* placed = MakePlacementResult(result, plane, value);
    if (!placed)
        delete result;
    return placed;
}

// Can be called repeatedly with different planes. Where the working diamond is moved at the end,
// the next call starts from that position.
PlacementResult* CCorvaneProcess::CalculateDiamond(const PLANE& base)
{
    if (!crystal || !workDiamond || !workDiamond->model || !problem1)
        return nullptr;
    const BASIS c = crystalBasis();
    const CONFORM inverse = ~static_cast<const CONFORM&>(c);
    // 1. The base plane in the crystal's frame.
    PLANE local = inverse(base);
    // The offset is divided by the same length as the normal, which keeps the plane where it is:
    // normal (0, 0, 2) with d = 6 becomes (0, 0, 1) with d = 3.
    const double length = abs(local.normal);
    if (length > 0) {
        local.normal = local.normal / length;
        local.d /= length;
    }
    boundPlane = local;
    if (boundLayer) {
        // The layer is given the plane as the caller passed it, while the optimiser's copy is in
        // the crystal's frame.
        boundLayer->setPlane1(base);
        boundLayer->setPlane2(base);
    }
    // 2. The axes.
    const DIAMOND_PRICE* model = workDiamond->model;
    const bool down = model->sideCount > 0 && model->sides[0].plane.normal.z < 0;
    MakeMainAxes(mainAxes, local.normal, down);
    // 3. The start.
    runModelSize_ = model->size();
    G = figurePlacement(workDiamond, runModelSize_);
    // 4. The scan context follows the base plane.
    if (scanOn) {
        // The context is kept while the normal stays within about 0.08 degrees of the last one and
        // the offset has not dropped. Otherwise a new one is made from the same base, and its
        // address has to be set again.
        if (scanReady && ((local.normal | scanPlane.normal) < 0.999999 || local.d < scanPlane.d)) {
            FreeScanContext(scanContext);
            scanContext = MakeScanContext(scanBase);
            setPointer(problem1, PROBLEM_SCAN_CONTEXT, "Scan contxt", scanContext);
        }
        scanPlane = local;
        scanReady = true;
    }
    // 5. Stage 1.
    double t0 = UserTime();
    int r = RunStage(problem1, "Stage 1");
    ++setCount;
    setTime += UserTime() - t0;
    if (r == 0)
        return nullptr;
    // 6. Stage 2 with a problem of its own, cleared from the set after it.
    if (problem2) {
        std::unique_ptr<ParametricCutEvaluator> stage2(
            MakeParametricDiamondMass(workDiamond->model, nullptr, 0, crystal->placed->mass, 0));
        setPointer(problem2, PROBLEM_DIAMOND, "Diamond", stage2.get());
        // Declared after stage2 and therefore destroyed before it, so the set lets go of the
        // pointer before the evaluator is deleted, on the early return too.
        struct Clear {
            CCorvaneProcess* self;
            ~Clear() { self->setPointer(self->problem2, PROBLEM_DIAMOND, "Diamond", nullptr); }
        } clear{this};
        r = RunStage(problem2, "Stage 2");
        if (r == 0)
            return nullptr;
    }
    // 7.
    double value = G.scale;
    std::unique_ptr<DIAMOND_STORAGE> result;
    bool vornRan = false;
    if (resizeOn) {
        // 8. The pomarel fit, with a third stage when it kept too little.
        t0 = UserTime();
        // If stage 1 left the proportions outside the class, the saved parameter goes back in. The
        // model's size may change with it, so runModelSize_ is taken anew before G is applied.
        if (classCheckBuilt && !classCheck.test(workDiamond->model) && variedCode) {
            workDiamond->model->setValue(variedCode, &variedValue);
            workDiamond->model->recalculate();
            runModelSize_ = workDiamond->model->size();
        }
        placeFigure(workDiamond, G, runModelSize_);
        double before = FigureSize(workDiamond);
        int ok = RunCrystalFit(figurePlacement(workDiamond, workDiamond->model->size()), workDiamond, crystal,
                               &anchor);
        const double kept = before > 0 ? FigureSize(workDiamond) / before : 0.0;
        // A fit that failed or kept less than three quarters of the size, say 7 of 10, gets
        // another start from stage 3. If stage 3 finds nothing, the outcome of the first fit
        // stands.
        if ((!ok || kept < 0.75) && problem3) {
            if (RunStage(problem3, "Stage 3")) {
                placeFigure(workDiamond, G, runModelSize_);
                ok = RunCrystalFit(figurePlacement(workDiamond, workDiamond->model->size()), workDiamond, crystal,
                                   &anchor);
            }
        }
        if (!ok)
            return nullptr;
        // G is read back from the fitted stone; otherwise the placement near the end would undo
        // the fit.
        G = figurePlacement(workDiamond, runModelSize_);
        ++pomarelCount;
        pomarelTime += UserTime() - t0;
    } else if (vornSettings) {
        // 9. The vorn search from the fitted stone.
        vornRan = true;
        t0 = UserTime();
        std::unique_ptr<DIAMOND_STORAGE> a(new DIAMOND_STORAGE);
        a->assignFromFigure(*workDiamond);
        // The search works on a second figure, so the working diamond is not moved in this branch.
        // a holds the best stone so far.
        std::unique_ptr<DIAMOND_ENTRY> s(MakeDefaultBrilliantFigure());
        if (!s)
            return nullptr;
        a->assignToFigure(*s);
        placeFigure(s.get(), G, runModelSize_);
        const double before = FigureSize(s.get());
        const int ok = RunCrystalFit(figurePlacement(s.get(), s->model->size()), s.get(), crystal, &anchor);
        bool shrunk = true;
        if (ok) {
            const double after = FigureSize(s.get());
            // The limit is the cube root of 0.98, so shrunk means the fit cost more than 2% of the
            // volume.
            shrunk = before > 1e-6 && after / before < 0.993288388;
            AppraiseFigure(s.get());
            a->assignFromFigure(*s);
        } else {
            a.reset();
            // Without a fitted stone the reported value is -1, even if the search below finds one.
            value = -1.0;
        }
        // In resize mode 4 a stone that lost no more than 2% is kept as fitted, without a search.
        if (!twoPercent || shrunk) {
            if (vornSettings->passes[0].directionMask == 63) {
                // Half a degree in radians. A spin holds the half angle, so the stone turns by one
                // degree about (2, 1, 0), in its own frame because the turn is applied before p.
                const double h = 0.008726646259971648;
                const DEVORU axis = DEVORU(2, 1, 0) / std::sqrt(5.0);
                SPIN turn;
                turn.w = std::cos(h);
                turn.x = std::sin(h) * axis.x;
                turn.y = std::sin(h) * axis.y;
                turn.z = std::sin(h) * axis.z;
                const BASIS& p = s->placed->placement;
                const BASIS turned = p >> BASIS(turn, DEVORU(0, 0, 0), 1.0, 0);
                s->move(turned >> BASIS(~static_cast<const CONFORM&>(p), p.flags));
            }
            const int status = RunCrystalVornSearch(crystal, s.get(), &anchor, vornSettings.get());
            AppraiseFigure(s.get());
            // Status 1 discards the search's stone. Otherwise it replaces the fitted one if it is
            // heavier or if there is none; on equal mass the fitted stone stays.
            if (status != 1) {
                std::unique_ptr<DIAMOND_STORAGE> b(new DIAMOND_STORAGE);
                b->assignFromFigure(*s);
                if (!a || StorageMass(b.get()) > StorageMass(a.get()))
                    a = std::move(b);
            }
        }
        if (!a)
            return nullptr;
        result = std::move(a);
        ++vornCount;
        vornTime += UserTime() - t0;
    }
    // 11. The working diamond at G.
    if (!vornRan)
        placeFigure(workDiamond, G, runModelSize_);
    // A result exists already after the vorn search; on the other paths it is taken from the
    // working diamond here.
    if (!result) {
        AppraiseFigure(workDiamond);
        result.reset(new DIAMOND_STORAGE);
        result->assignFromFigure(*workDiamond);
    }
    return finish(result.release(), value);
}

IPlacementProcess* MakeFirstGenerationProcess(HashTable& inputs)
{
    return new (std::nothrow) CCorvaneProcess(inputs);
}

namespace {

struct FirstGenerationInstaller {
    // Runs during static initialisation, so the maker is in place without an explicit call. It
    // depends on this object being linked into the program.
    FirstGenerationInstaller() { SetPlacementProcessMaker(PLACEMENT_KIND_FIRST, &MakeFirstGenerationProcess); }
} gFirstGenerationInstaller;

}  // namespace
