/*
 * Places two diamonds together in a stone model and posts the result as a marking when its total
 * price beats the stored source total. SET_TWO_DIAMONDS_METHOD holds and streams the settings,
 * SET_TWO_DIAMONDS_VALUES exposes four of them as properties, and makeProcess copies them into a
 * SetTwoDiamondsProcess. The process takes one input at a time: step receives it from a child,
 * prepare builds a layer and two figures from it, and optimise solves, grades and posts. The
 * solver works in the model's frame, so the placement and plane functions convert in both
 * directions.
 */
#include "Marking/programs/SetTwoDiamonds.h"

#include "Diamond/CuttingFigures.h"
#include "Diamond/GradeClass.h"
#include "Marking/programs/FullOptimizationMethod.h"
#include "Marking/solution/Marking.h"
#include "Marking/placement/ParametricDiamond.h"
#include "appraise/AppraiserRegistry.h"
#include "crystal/ListObjects.h"
#include "document/Bag.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "document/Layer.h"
#include "document/RecordInput.h"
#include "document/StreamFields.h"
#include "glue_vc/Print.h"
#include "glue_vc/Text.h"
#include "mainlib/Stream.h"
#include "optimise/pair/TwoDiamonds.h"
#include "optimise/pair/TwoDiamondsEntry.h"
#include "scan/FigureGrade.h"
#include "scan/ObstacleCollectors.h"

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

const char kSetTwoDiamondsName[] = "Set two diamonds";
// Also replaces a stored precision that is not finite or is below 1e-6.
constexpr double kSetTwoDiamondsPrecision = 0.003;
constexpr double kSetTwoDiamondsBound = 99.0;
// Precision, bound and the flags word.
constexpr int kSetTwoDiamondsDataBytes = 20;

enum SetTwoDiamondsState { STD_WAITING = 1, STD_RECEIVED = 2, STD_PREPARED = 3 };

// Turns negligible components, negative zero among them, into plain zero.
double SetTwoDiamondsClean(double x)
{
    return std::fabs(x) < 1e-64 ? 0.0 : x;
}

SPIN SetTwoDiamondsNormalized(const SPIN& q)
{
    const double n = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    // Written as a negated test so that a NaN length also gives the identity.
    if (!(n > 0))
        return SPIN().setIdentity();
    SPIN out;
    out.w = SetTwoDiamondsClean(q.w / n);
    out.x = SetTwoDiamondsClean(q.x / n);
    out.y = SetTwoDiamondsClean(q.y / n);
    out.z = SetTwoDiamondsClean(q.z / n);
    return out;
}

}  // namespace

// ---- frames ---------------------------------------------------------------------------------

BASIS InversePlacement(const BASIS& b)
{
    // A placement takes p to scale * spin(p) + shift, and this returns the placement that undoes
    // it. The conjugate is the inverse rotation only for a unit spin. Without rotation, scale 2
    // and shift 4 become scale 0.5 and shift -2, so 1 goes to 6 and back to 1. A zero scale counts
    // as 1 to avoid dividing by it.
    const SPIN conjugate = ~b.spin;
    const double s = b.scale != 0 ? b.scale : 1.0;
    return BASIS(conjugate, conjugate(b.shift) * (-1.0 / s), 1.0 / s, b.flags);
}

// The result applies s first and then m, so the order of the arguments matters. Without rotation,
// m with scale 2 and shift 4 and s with scale 3 and shift 1 give scale 6 and shift 4 + 1 * 2 = 6.
// Normalising keeps rounding errors from building up in the spin.
BASIS ComposePlacements(const BASIS& m, const BASIS& s)
{
    return BASIS(SetTwoDiamondsNormalized(m.spin * s.spin), m.shift + m.spin(s.shift) * m.scale, m.scale * s.scale,
                 m.flags | s.flags | 1);
}

// Planes satisfy (normal | p) + d = 0. With scale 2 and a shift of 4 along the normal, the world
// plane at 10 has d = -10; here that gives -10 / 2 - (-2) = -3, the model plane at 3, and 2 * 3 +
// 4 is 10 again.
PLANE PlaneToModelFrame(const PLANE& plane, const BASIS& placement)
{
    const BASIS inverse = InversePlacement(placement);
    const DEVORU n = inverse.spin(plane.normal);
    const double s = placement.scale != 0 ? placement.scale : 1.0;
    return PLANE(n, plane.d / s - (n | inverse.shift));
}

// Reverses PlaneToModelFrame: in the same example, d = -3 gives 2 * -3 - 4 = -10.
PLANE PlaneToWorldFrame(const PLANE& plane, const BASIS& placement)
{
    const DEVORU n = placement.spin(plane.normal);
    return PLANE(n, placement.scale * plane.d - (n | placement.shift));
}

// ---- the method -----------------------------------------------------------------------------

SET_TWO_DIAMONDS_METHOD::SET_TWO_DIAMONDS_METHOD()
{
    setName(kSetTwoDiamondsName);
}

// Must agree with what write puts out: the base data, the size header for one section, and two
// 8-byte doubles with a 4-byte word.
int SET_TWO_DIAMONDS_METHOD::getSize(STREAM& stream)
{
    return OPTIMIZATION_METHOD::getSize(stream) + STREAM::sectionSizesLength(1) + kSetTwoDiamondsDataBytes;
}

void SET_TWO_DIAMONDS_METHOD::write(STREAM& stream)
{
    const int size = OPTIMIZATION_METHOD::getSize(stream) + kSetTwoDiamondsDataBytes;
    stream.writeSectionSizes(1, &size);
    OPTIMIZATION_METHOD::write(stream);
    WriteF64(stream, precision);
    WriteF64(stream, modelBound);
    // Bits 0-1 hold the model index, bit 2 the parameter choice and bit 3 the copy choice. Model 2
    // with the parameter on and no copy gives 2 + 4 = 6.
    const uint32_t flags = (static_cast<uint32_t>(modelIndex) & 3u) | (parameter ? 4u : 0u) | (copySource ? 8u : 0u);
    WriteU32(stream, flags);
}

// Reads in the order write uses. The settings are assigned only after every read has succeeded, so
// a failure part way leaves them unchanged; without a section nothing is read.
void SET_TWO_DIAMONDS_METHOD::read(STREAM& stream)
{
    int count = 0;
    stream.readSectionSizes(count, 1);
    if (count < 1)
        return;
    // The base read may already have replaced the name when a later read throws, so the old one is
    // kept for the catch block.
    const std::unique_ptr<char[]> oldName(StrDup(getName()));
    try {
        OPTIMIZATION_METHOD::read(stream);
        double eps = ReadF64(stream);
        double bound = ReadF64(stream);
        const uint32_t flags = ReadU32(stream);
        if (!std::isfinite(eps) || eps < 1e-6) {
            GetPrintFunction()("Set two diamonds: stored precision %g replaced by %g\n", eps, kSetTwoDiamondsPrecision);
            eps = kSetTwoDiamondsPrecision;
        }
        if (!std::isfinite(bound) || bound <= 0) {
            GetPrintFunction()("Set two diamonds: stored model bound %g replaced by %g\n", bound,
                               kSetTwoDiamondsBound);
            bound = kSetTwoDiamondsBound;
        }
        precision = eps;
        modelBound = bound;
        modelIndex = static_cast<int32_t>(flags & 3u);
        parameter = (flags & 4u) != 0;
        copySource = (flags & 8u) != 0;
    } catch (...) {
        setName(oldName.get());
        throw;
    }
}

OPTIMIZATION_METHOD* SET_TWO_DIAMONDS_METHOD::clone() const
{
    auto* copy = new SET_TWO_DIAMONDS_METHOD;
    copy->setName(getName());
    copy->modelIndex = modelIndex;
    copy->precision = precision;
    copy->modelBound = modelBound;
    copy->parameter = parameter;
    copy->copySource = copySource;
    return copy;
}

CALLBACK_LIST2* SET_TWO_DIAMONDS_METHOD::createRuntime()
{
    return new SET_TWO_DIAMONDS_VALUES(this);
}

// The settings are passed by value, so editing the method later does not affect a process already
// made.
ProcessNode* SET_TWO_DIAMONDS_METHOD::makeProcess() const
{
    return new SetTwoDiamondsProcess(precision, modelBound, modelIndex, parameter, copySource);
}

OBJECT* CreateSetTwoDiamondsMethod()
{
    return new SET_TWO_DIAMONDS_METHOD;
}

void RegisterSetTwoDiamondsMethod()
{
    RegisterMethodType(&CreateSetTwoDiamondsMethod, nullptr, SET_TWO_DIAMONDS_METHOD_TYPE, kSetTwoDiamondsName);
}

// ---- the values -----------------------------------------------------------------------------

namespace {

struct SetTwoDiamondsValue {
    const char* name;
    int type;
    int decimals;
};

// The index is the property id, so the order must match the cases in getValue and setValue. The
// model bound has no entry.
constexpr SetTwoDiamondsValue kSetTwoDiamondsValues[4] = {
    {"Model", PROPERTY_INT, 0},
    {"Precision", PROPERTY_FLOAT, 5},
    {"Parameter", PROPERTY_BOOL, 0},
    {"Copy source marking", PROPERTY_BOOL, 0},
};

}  // namespace

// *count is the room in ids on entry and the number written on return: room for 2 gives ids 0 and
// 1, and a null ids gives 0.
int SET_TWO_DIAMONDS_VALUES::listIds(int* ids, int* count)
{
    if (!count)
        return 0;
    int n = 0;
    for (int id = 0; id < 4 && n < *count && ids; ++id)
        ids[n++] = id;
    *count = n;
    return 0;
}

int SET_TWO_DIAMONDS_VALUES::describe(int id, int kind, PROPERTY_DESCRIPTOR* out)
{
    if (kind != 1 || id < 0 || id > 3 || !out)
        return 1;
    *out = PROPERTY_DESCRIPTOR{};
    out->id = id;
    out->name = kSetTwoDiamondsValues[id].name;
    out->type = kSetTwoDiamondsValues[id].type;
    out->editKind = kSetTwoDiamondsValues[id].type;
    out->extra = kSetTwoDiamondsValues[id].decimals;
    return 0;
}

// Returns 0 on success and 1 for an unknown id, a missing method or a failed conversion. Precision
// is described as a float but converted from the stored double.
int SET_TWO_DIAMONDS_VALUES::getValue(int id, int type, void* out)
{
    SET_TWO_DIAMONDS_METHOD* m = method();
    if (!m || !out)
        return 1;
    switch (id) {
    case 0: {
        const int value = m->modelIndex;
        return ConvertPropertyValue(out, type, &value, PROPERTY_INT) == 0 ? 0 : 1;
    }
    case 1:
        return ConvertPropertyValue(out, type, &m->precision, PROPERTY_DOUBLE) == 0 ? 0 : 1;
    case 2:
    case 3: {
        const int value = (id == 2 ? m->parameter : m->copySource) ? 1 : 0;
        return ConvertPropertyValue(out, type, &value, PROPERTY_BOOL) == 0 ? 0 : 1;
    }
    default:
        return 1;
    }
}

// Each value is converted and checked in a local first, so a rejected one leaves the method
// unchanged and sends no notification.
int SET_TWO_DIAMONDS_VALUES::setValue(int id, int type, const void* in)
{
    SET_TWO_DIAMONDS_METHOD* m = method();
    if (!m || !in)
        return 1;
    switch (id) {
    case 0: {
        int value = 0;
        if (ConvertPropertyValue(&value, PROPERTY_INT, in, type) != 0 || value < 1 || value > 3)
            return 1;
        m->modelIndex = value;
        break;
    }
    case 1: {
        double value = 0;
        // The negated comparison rejects NaN, and the finite test rejects infinity.
        if (ConvertPropertyValue(&value, PROPERTY_DOUBLE, in, type) != 0 || !(value >= 1e-6) || !std::isfinite(value))
            return 1;
        m->precision = value;
        break;
    }
    case 2:
    case 3: {
        int value = 0;
        if (ConvertPropertyValue(&value, PROPERTY_BOOL, in, type) != 0)
            return 1;
        (id == 2 ? m->parameter : m->copySource) = value != 0;
        break;
    }
    default:
        return 1;
    }
    notify(id, 2);
    return 0;
}

// ---- the process ----------------------------------------------------------------------------

SetTwoDiamondsProcess::SetTwoDiamondsProcess(double precision, double bound, int modelIndex, bool parameter,
                                             bool copySource)
    : parameter_(parameter), copySource_(copySource), modelIndex_(modelIndex), precision_(precision), bound_(bound)
{
}

SetTwoDiamondsProcess::~SetTwoDiamondsProcess()
{
    dropWork();
    delete child_;
}

// Frees the work of one input. The pointers are reset, so it can be called again at any point,
// also when only part of the work was built.
void SetTwoDiamondsProcess::dropWork()
{
    delete layer_;
    layer_ = nullptr;
    for (DIAMOND_ENTRY*& figure : figures_) {
        delete figure;
        figure = nullptr;
    }
}

// Reports ready only when the numbered model and both storages are found. Model index 2 looks for
// "Model2".
int SetTwoDiamondsProcess::isReady()
{
    char key[32];
    std::snprintf(key, sizeof key, "Model%d", modelIndex_);
    model_ = static_cast<FIGURE_ENTRY*>(findObject(key));
    storages_[0] = static_cast<OBJECT*>(findObject("DiamondStorage1"));
    storages_[1] = static_cast<OBJECT*>(findObject("DiamondStorage2"));
    if (!model_ || !storages_[0] || !storages_[1])
        return 0;
    state_ = STD_WAITING;
    return 1;
}

// Each call does one stage of the cycle: ask for an input, receive and prepare it, then optimise
// it. It returns 1 only when the input has finished, after closing the output.
int SetTwoDiamondsProcess::step()
{
    switch (state_) {
    case STD_WAITING:
        child_ = spawnChild(&input_, &status_);
        state_ = STD_RECEIVED;
        return 0;
    case STD_RECEIVED:
        delete child_;
        child_ = nullptr;
        // Set before prepare, which moves the state on only when it succeeds. An unusable input
        // therefore leads straight to a request for the next one.
        state_ = STD_WAITING;
        if (status_ == PROCESS_FINISHED) {
            closeOutput();
            return 1;
        }
        if (status_ == PROCESS_READY && input_)
            prepare();
        return 0;
    case STD_PREPARED:
        state_ = STD_WAITING;
        optimise();
        return 0;
    default:
        return 0;
    }
}

// Accepts a marking, whose first two diamonds and first layer are used, or a bare layer, whose
// figures come from the two storages. Every early return leaves the state at waiting, so optimise
// is not reached with half-built work.
void SetTwoDiamondsProcess::prepare()
{
    if (!model_ || !model_->placed)
        return;
    const BASIS& frame = model_->placed->placement;
    dropWork();
    if (IsMarking(input_)) {
        auto* marking = static_cast<MARKING*>(input_);
        // Posted before the checks below, so the copy goes out even when the marking has fewer
        // than two diamonds or no layer.
        if (copySource_)
            postResult(marking->clone());
        OBJECT_LAYER* source = marking->getLayer(0);
        if (marking->diamondCount() < 2 || !source)
            return;
        layer_ = source->clone();
        for (int i = 0; i < 2; ++i) {
            figures_[i] = MakeDefaultBrilliantFigure();
            if (!figures_[i] || !marking->getDiamond(i)) {
                dropWork();
                return;
            }
            marking->getDiamond(i)->assignToFigure(*figures_[i]);
        }
        // The price the new pair has to exceed in optimise.
        sourceTotal_ = figures_[0]->price + figures_[1]->price;
    } else if (IsLayer(input_)) {
        auto* source = static_cast<OBJECT_LAYER*>(input_);
        layer_ = new OBJECT_LAYER(nullptr);
        layer_->plane1 = source->plane1;
        layer_->plane2 = source->plane2;
        layer_->thickness = source->thickness;
        for (int i = 0; i < 2; ++i) {
            figures_[i] = MakeDefaultBrilliantFigure();
            if (!figures_[i] || !IsDiamondStorage(storages_[i])) {
                dropWork();
                return;
            }
            static_cast<DIAMOND_STORAGE*>(storages_[i])->assignToFigure(*figures_[i]);
        }
    } else {
        return;
    }
    // optimise hands the layer to the solver together with the model, so its planes have to be in
    // the model's frame by then.
    layer_->plane1 = PlaneToModelFrame(layer_->plane1, frame);
    layer_->plane2 = PlaneToModelFrame(layer_->plane2, frame);
    state_ = STD_PREPARED;
}

// Solves for the pair, picks the dearest variant, moves and grades the figures, and posts a
// marking if the total improved. Each path out drops the work.
void SetTwoDiamondsProcess::optimise()
{
    if (!layer_ || !figures_[0] || !figures_[1] || !model_ || !model_->placed) {
        dropWork();
        return;
    }
    const BASIS frame = model_->placed->placement;
    // Declared before the evaluator, which holds bare pointers to them, so that they are destroyed
    // after it.
    std::unique_ptr<ParametricCutEvaluator> diamonds[2];
    const int ids[1] = {7};
    for (int i = 0; i < 2; ++i) {
        DIAMOND_PRICE* model = figures_[i]->model;
        if (!model) {
            dropWork();
            return;
        }
        const double size = 6.0;
        // Both models are set to the same size and recalculated before the grade is read and the
        // evaluator is made from them.
        model->setValue(1, &size);
        model->recalculate();
        int grade = 1;
        if (!GetDiamondGradeClass(&grade, model))
            grade = 1;
        diamonds[i].reset(MakeParametricDiamond(model, ids, parameter_ ? 1 : 0, 1.0, grade));
        if (!diamonds[i]) {
            dropWork();
            return;
        }
    }
    TWO_DIAMONDS_EVALUATOR evaluator(frame.scale, diamonds[0].get(), diamonds[1].get(), 1, parameter_ ? 1 : 0);
    // The marked group defects of "Environ", in the model frame.
    DEVORU* points = nullptr;
    int pointCount = 0;
    {
        // The list is needed only while the points are collected. When "Environ" is not a bag it
        // stays empty.
        OBJECT defects;
        auto* environ = static_cast<OBJECT*>(findObject("Environ"));
        if (IsBag(environ))
            CollectListObjects(&defects, static_cast<BAG*>(environ), &IsGroupDefect, 1);
        points = CollectFigurePoints(&pointCount, &defects, InversePlacement(frame));
    }
    SolveTwoDiamonds(&evaluator, model_, layer_, bound_, precision_, 1000, 1, 2, points, pointCount);
    delete[] points;
    const TWO_DIAMONDS_VARIANT* best = nullptr;
    // Starting from 0 with a strict comparison passes over variants worth nothing and keeps the
    // first of equals: totals of 0, 120, 150 and 150 choose the third.
    double bestTotal = 0;
    for (LIST_ITEM* q = evaluator.variants.fPtr; q; q = q->nextPtr) {
        const auto* variant = static_cast<const TWO_DIAMONDS_VARIANT*>(q);
        if (variant->price1 + variant->price2 > bestTotal) {
            bestTotal = variant->price1 + variant->price2;
            best = variant;
        }
    }
    if (!best) {
        dropWork();
        return;
    }
    // The winning parameters are applied before the figures are moved and graded.
    if (parameter_) {
        diamonds[0]->setParameters(&best->t1);
        diamonds[1]->setParameters(&best->t2);
    }
    for (int i = 0; i < 2; ++i) {
        // The solver's placement is relative to the model, so the model's own placement is applied
        // on top of it.
        const BASIS target = ComposePlacements(frame, i == 0 ? best->placement1 : best->placement2);
        BASIS current;
        figures_[i]->getBasis(current);
        // move needs the change, not the goal: undo the current placement, then apply the target.
        // Without rotation or scaling, going from shift 1 to shift 5 is a move by 4.
        figures_[i]->move(ComposePlacements(target, InversePlacement(current)));
    }
    OBJECT* data1 = static_cast<OBJECT*>(findObject("DiamondData1"));
    OBJECT* data2 = static_cast<OBJECT*>(findObject("DiamondData2"));
    BAG* bag = IsBag(input_) ? static_cast<BAG*>(input_) : nullptr;
    AssignFigureGrade(*figures_[0], CurrentDiamondAppraiser(), bag, data1, GRADE_ALL);
    // The second diamond falls back to the first one's data when it has none of its own.
    AssignFigureGrade(*figures_[1], CurrentDiamondAppraiser(), bag, data2 ? data2 : data1, GRADE_ALL);
    // An equal total does not count as better. In that case a marking is passed on as a clone,
    // while a bare layer posts nothing.
    if (figures_[0]->price + figures_[1]->price > sourceTotal_) {
        // Moves both planes by the same amount to the slab position found. Distances of 3 and 5
        // with slab position 1 give m = 5, leaving -2 and 0: the difference stays 2 and the mean
        // becomes -1. This has to precede the change to the world frame, because the slab position
        // belongs to the model's frame.
        const double m = (layer_->plane1.d + layer_->plane2.d) / 2 + best->slabPosition;
        layer_->plane1.d -= m;
        layer_->plane2.d -= m;
        layer_->plane1 = PlaneToWorldFrame(layer_->plane1, frame);
        layer_->plane2 = PlaneToWorldFrame(layer_->plane2, frame);
        auto* marking = new MARKING;
        for (DIAMOND_ENTRY* figure : figures_) {
            auto* storage = new DIAMOND_STORAGE;
            storage->assignFromFigure(*figure);
            marking->addDiamond(storage);
        }
        marking->addLayer(layer_);
        // The marking has taken the layer, so the pointer is cleared to keep dropWork from
        // deleting it.
        layer_ = nullptr;
        marking->updateName();
        postResult(marking);
    } else if (IsMarking(input_)) {
        postResult(static_cast<MARKING*>(input_)->clone());
    }
    dropWork();
}
