/*
 * Fits one or two diamonds into each layer that arrives, within a rough model, and posts every
 * successful fit as a marking. The method objects create the process and the option panel. The
 * process prepares its inputs once in isReady(), then steps through fetching a layer, starting a
 * solver task and turning the solver's placements into stored diamonds. The solver input points
 * into the process's own members, so these must stay in place while a task exists. With two
 * diamonds, a layer can be solved several times at different turn angles.
 */
#include "Marking/programs/DiamondOptimisationMethods.h"

#include "Device/PanelPositions.h"
#include "Diamond/CuttingFigures.h"
#include "Geometry/numeric/streams/TextStream.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Marking/programs/FullOptimizationMethod.h"
#include "Marking/programs/SetTwoDiamonds.h"
#include "Marking/solution/Marking.h"
#include "document/DiamondPrice.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/Layer.h"
#include "objects/OptimiserAdapters.h"
#include "objects/OptimiserInputs.h"
#include "ui/toolkit/ValueFields.h"

#include <cmath>
#include <cstdio>

namespace {

const char kOneDiamondName[] = "One diamond optimization";
const char kTwoDiamondsName[] = "Two diamonds optimization";
constexpr double kTurnStep = M_PI / 8;

// The process also uses state 0, set when the input has ended; step() then falls to its default
// branch and returns 1.
enum ProcessState { WAIT_CHILD = 1, RECEIVED = 2, OPTIMISED = 3 };

DEVORU Cross(const DEVORU& a, const DEVORU& b)
{
    return DEVORU(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// Scales v to length 1. The negated test also catches NaN, and a zero, NaN or infinite length
// returns false with v unchanged.
bool Unit(DEVORU& v)
{
    const double length = std::sqrt(v | v);
    if (!(length > 0) || !std::isfinite(length))
        return false;
    v = DEVORU(v.x / length, v.y / length, v.z / length);
    return true;
}

// Builds two directions perpendicular to n. The helper axis is the one after n's largest
// component, so it can't be parallel to n; on a tie the first component wins. For n = (0, 0, 1)
// one diamond gets u = (0, -1, 0), v = (1, 0, 0), and two diamonds get both negated. A zero n
// returns false and leaves u and v untouched. The length of v equals that of n, so a unit frame
// needs a unit normal.
bool Frame(const DEVORU& n, bool two, DEVORU& u, DEVORU& v)
{
    const double c[3] = {n.x, n.y, n.z};
    int i = 0;
    for (int j = 1; j < 3; ++j)
        if (std::fabs(c[j]) > std::fabs(c[i]))
            i = j;
    double e[3] = {0, 0, 0};
    e[(i + 1) % 3] = c[i] > 0 ? 1.0 : c[i] < 0 ? -1.0 : 0.0;
    const DEVORU axis(e[0], e[1], e[2]);
    DEVORU w = two ? Cross(n, axis) : Cross(axis, n);
    if (!Unit(w))
        return false;
    u = w;
    v = Cross(n, u);
    return true;
}

void SliderTold(void* panel) { static_cast<DIAMOND_METHOD_PANEL*>(panel)->changed(); }

}  // namespace

bool OneDiamondFrame(const DEVORU& n, DEVORU& u, DEVORU& v) { return Frame(n, false, u, v); }
bool TwoDiamondsFrame(const DEVORU& n, DEVORU& u, DEVORU& v) { return Frame(n, true, u, v); }

// ---- the methods ----------------------------------------------------------------------------

DIAMOND_OPTIMISATION_METHOD::DIAMOND_OPTIMISATION_METHOD(int diamonds) : diamonds_(diamonds == 2 ? 2 : 1)
{
    setName(diamonds_ == 1 ? kOneDiamondName : kTwoDiamondsName);
}

int DIAMOND_OPTIMISATION_METHOD::getType() const
{
    return diamonds_ == 1 ? ONE_DIAMOND_METHOD_TYPE : TWO_DIAMONDS_METHOD_TYPE;
}

const char* DIAMOND_OPTIMISATION_METHOD::getTypeName() const
{
    return diamonds_ == 1 ? "ONE_DIAMOND_METHOD" : "TWO_DIAMONDS_METHOD";
}

OPTIMIZATION_METHOD* DIAMOND_OPTIMISATION_METHOD::clone() const
{
    auto* copy = new DIAMOND_OPTIMISATION_METHOD(diamonds_);
    // The constructor has already set the default name, so the method's own name must be copied
    // after it.
    copy->setName(getName());
    return copy;
}

ProcessNode* DIAMOND_OPTIMISATION_METHOD::makeProcess() const { return new DIAMOND_OPTIMISATION_PROCESS(diamonds_); }

OBJECT_EDITOR_PANEL* DIAMOND_OPTIMISATION_METHOD::makeOptionPanel() { return new DIAMOND_METHOD_PANEL(getType()); }

OBJECT* CreateOneDiamondMethod() { return new DIAMOND_OPTIMISATION_METHOD(1); }
OBJECT* CreateTwoDiamondsMethod() { return new DIAMOND_OPTIMISATION_METHOD(2); }

void RegisterOneDiamondMethod()
{
    RegisterOptimizationMethod(&CreateOneDiamondMethod, nullptr, ONE_DIAMOND_METHOD_TYPE, kOneDiamondName);
}

void RegisterTwoDiamondsMethod()
{
    RegisterOptimizationMethod(&CreateTwoDiamondsMethod, nullptr, TWO_DIAMONDS_METHOD_TYPE, kTwoDiamondsName);
}

// ---- the panel ------------------------------------------------------------------------------

namespace {

struct PanelPlace {
    int x, y;
};

PanelPlace MethodPanelPlace(int type)
{
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, type);
    // Half the panel's width of 256 is taken off, which centres the panel horizontally on the
    // stored position.
    return {x - 128, y - 8};
}

}  // namespace

DIAMOND_METHOD_PANEL::DIAMOND_METHOD_PANEL(int type)
    : OBJECT_EDITOR_PANEL(nullptr, MethodPanelPlace(type).x, MethodPanelPlace(type).y, 256, 256,
                          type == ONE_DIAMOND_METHOD_TYPE ? "One diam panel" : "Two diam panel"),
      type_(type)
{
    slider = new INT_SLIDER(this, 8, 32, 64, 0);
    slider->setCallback(&SliderTold, this);
    slider->attach();
}

// Keeps the slider's value for revert(), which puts it back only while the panel has a target.
void DIAMOND_METHOD_PANEL::apply(OBJECT*) { storedValue = slider->getValue(); }

void DIAMOND_METHOD_PANEL::revert()
{
    if (target())
        slider->setValue(storedValue);
}

void DIAMOND_METHOD_PANEL::refresh()
{
    OBJECT_EDITOR_PANEL::refresh();
    slider->setValue(slider->getValue());
}

int DIAMOND_METHOD_PANEL::acceptsType(int type) { return type == type_; }

// ---- the process ----------------------------------------------------------------------------

DIAMOND_OPTIMISATION_PROCESS::DIAMOND_OPTIMISATION_PROCESS(int diamonds) : diamonds_(diamonds == 2 ? 2 : 1)
{
    setName(diamonds_ == 1 ? "One diamond process" : "Two diamonds process");
}

DIAMOND_OPTIMISATION_PROCESS::~DIAMOND_OPTIMISATION_PROCESS()
{
    // The task was given pointers to the cut profiles and the solver input, so it is deleted
    // before freeWork() frees what they refer to.
    delete child_;
    delete task_;
    freeWork();
}

// Every pointer is reset after its release, so this can run repeatedly and on a half-built state.
// The rough in model_ is not released here, as it is only borrowed from the run.
void DIAMOND_OPTIMISATION_PROCESS::freeWork()
{
    delete layer_;
    layer_ = nullptr;
    for (int i = 0; i < 2; ++i) {
        FreeCutDescription(cuts_[i]);
        cuts_[i] = nullptr;
        delete storages_[i];
        storages_[i] = nullptr;
    }
    FreeInclusionData(inclusions_);
    inclusions_ = nullptr;
    inclusionCount_ = 0;
    delete working_;
    working_ = nullptr;
}

// Gathers all inputs and returns 1 only when the process can start; a failure returns 0 with the
// work data released. The inclusions must be made before fillSettings(), which stores their
// pointer and count.
int DIAMOND_OPTIMISATION_PROCESS::isReady()
{
    freeWork();
    auto* model = static_cast<OBJECT*>(findObject("Model2"));
    model_ = IsFigure(model) ? static_cast<FIGURE_ENTRY*>(model) : nullptr;
    if (!model_ || !model_->placed || !model_->placed->polyhedron)
        return 0;
    for (int i = 0; i < diamonds_; ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "Diamond%d", i + 1);
        auto* figure = static_cast<OBJECT*>(findObject(key));
        std::snprintf(key, sizeof key, "DiamondStorage%d", i + 1);
        auto* stored = static_cast<OBJECT*>(findObject(key));
        storages_[i] = new DIAMOND_STORAGE;
        // A diamond figure takes precedence over a stored diamond of the same number. Either way
        // the process works on its own copy.
        if (IsDiamondEntry(figure)) {
            storages_[i]->assignFromFigure(*static_cast<DIAMOND_ENTRY*>(figure));
        } else if (IsDiamondStorage(stored)) {
            static_cast<DIAMOND_STORAGE*>(stored)->copyTo(*storages_[i]);
        } else {
            freeWork();
            return 0;
        }
    }
    working_ = MakeDefaultBrilliantFigure();
    if (!working_ || !working_->model) {
        freeWork();
        return 0;
    }
    inclusions_ = MakeInclusionData(static_cast<OBJECT*>(findObject("Defect1")), &inclusionCount_);
    if (!fillSettings()) {
        freeWork();
        return 0;
    }
    for (int i = 0; i < diamonds_; ++i) {
        // One work figure serves both diamonds, so each cut description is made right after its
        // diamond is loaded.
        storages_[i]->assignToFigure(*working_);
        if (!working_->model || !(cuts_[i] = MakeCutDescription(*working_->model))) {
            freeWork();
            return 0;
        }
    }
    state_ = WAIT_CHILD;
    return 1;
}

bool DIAMOND_OPTIMISATION_PROCESS::fillSettings()
{
    const POLYHEDRON* rough = model_->placed->polyhedron;
    const int n = rough->sideCount;
    if (n <= 0 || rough->vertexCount <= 0)
        return false;
    // The bounding box starts from the first vertex, which is why a rough without vertices is
    // refused above.
    DEVORU low = rough->vertices[0], high = rough->vertices[0];
    for (int i = 1; i < rough->vertexCount; ++i) {
        const DEVORU& p = rough->vertices[i];
        low = DEVORU(std::fmin(low.x, p.x), std::fmin(low.y, p.y), std::fmin(low.z, p.z));
        high = DEVORU(std::fmax(high.x, p.x), std::fmax(high.y, p.y), std::fmax(high.z, p.z));
    }
    planes_.clear();
    planes_.reserve(n + 6);
    for (int i = 0; i < n; ++i)
        planes_.push_back(rough->sides[i].plane);
    // The box faces +x, -x, +y, -y, +z, -z (n | p + d <= 0 inside).
    planes_.push_back(PLANE(DEVORU(1, 0, 0), -high.x));
    planes_.push_back(PLANE(DEVORU(-1, 0, 0), low.x));
    planes_.push_back(PLANE(DEVORU(0, 1, 0), -high.y));
    planes_.push_back(PLANE(DEVORU(0, -1, 0), low.y));
    planes_.push_back(PLANE(DEVORU(0, 0, 1), -high.z));
    planes_.push_back(PLANE(DEVORU(0, 0, -1), low.z));
    // Each plane gets two slots, its address and a null that ends the list; plane 3 uses slots 6
    // and 7. All three vectors have their full size before addresses are taken, since a later
    // reallocation would leave the pointers dangling.
    planeLists_.assign(2 * planes_.size(), nullptr);
    items_.assign(planes_.size(), nullptr);
    for (size_t j = 0; j < planes_.size(); ++j) {
        planeLists_[2 * j] = &planes_[j];
        items_[j] = &planeLists_[2 * j];
    }
    settings_ = PLACEMENT_INPUT();
    settings_.kind = diamonds_ == 1 ? 4 : 2;
    settings_.capacity = diamonds_ == 1 ? 0 : 800;
    // Counts only the rough's sides, which come first in items_; the six box planes follow them.
    settings_.itemCount = n;
    settings_.items = items_.data();
    settings_.extraPlanes = nullptr;
    settings_.defectFlag = inclusionCount_;
    settings_.defectPoint = inclusions_;
    settings_.tolerance = diamonds_ == 1 ? 1e-5 : 0.001;
    return true;
}

int DIAMOND_OPTIMISATION_PROCESS::step()
{
    switch (state_) {
    case WAIT_CHILD:
        delete child_;
        child_ = spawnChild(&input_, &status_);
        state_ = RECEIVED;
        return 0;
    case RECEIVED:
        return received();
    case OPTIMISED:
        finished();
        return 0;
    default:
        return 1;
    }
}

void DIAMOND_OPTIMISATION_PROCESS::stop()
{
    // The flag makes received() pass over further layers and remaining turns, while the call below
    // reaches a solver run already in progress.
    stop_ = true;
    if (auto* run = dynamic_cast<SolverRunTask*>(task_))
        run->stop();
}

int DIAMOND_OPTIMISATION_PROCESS::received()
{
    // Also entered from finished() for another turn of the same layer; child_ is null by then and
    // the delete does nothing.
    delete child_;
    child_ = nullptr;
    if (status_ == PROCESS_FINISHED) {
        closeOutput();
        state_ = 0;
        return 1;
    }
    if (!stop_ && status_ == PROCESS_READY && input_ && input_->getType() == OBJECT_LAYER_TYPE) {
        // The process keeps its own copy of the layer, since finished() needs it after the solver
        // has run.
        OBJECT_LAYER* copy = static_cast<OBJECT_LAYER*>(input_)->clone();
        delete layer_;
        layer_ = copy;
        if (layer_ && startTask()) {
            state_ = OPTIMISED;
            return 0;
        }
    }
    // A stopped process, an input that is not a layer or a task that can't start all end here, and
    // the next input is fetched.
    state_ = WAIT_CHILD;
    return 0;
}

bool DIAMOND_OPTIMISATION_PROCESS::startTask()
{
    const DEVORU n = layer_->plane1.normal;
    DEVORU u, v;
    if (!Frame(n, diamonds_ == 2, u, v))
        return false;
    settings_.axis1 = u;
    settings_.axis2 = v;
    settings_.mainAxis = n;
    for (int i = 0; i < 2; ++i) {
        // Results are cleared before each run so that nothing from the previous layer or turn
        // remains, and each output is pointed at its basis again.
        results_[i] = BASIS();
        outs_[i] = MODEL_PLACEMENT_OUT();
        outs_[i].conform = &results_[i];
    }
    if (diamonds_ == 1) {
        task_ = MakeSolverRunTask(&settings_, &cuts_[0]->profile, &outs_[0]);
    } else {
        // The turn goes to the solver as a cosine and sine: k_ = 2 gives an angle of pi/4 and
        // about 0.707 for both. pair_ is a member because settings_ keeps its address beyond this
        // call.
        const double angle = k_ * kTurnStep;
        pair_[0] = std::fabs(layer_->plane1.d - layer_->plane2.d);
        pair_[1] = std::cos(angle);
        pair_[2] = std::sin(angle);
        settings_.pairObjective = pair_;
        task_ = MakeSolverPairRunTask(&settings_, &cuts_[0]->profile, &outs_[0], &cuts_[1]->profile, &outs_[1]);
    }
    if (!task_)
        return false;
    RunTask(this, task_);
    return true;
}

DIAMOND_STORAGE* DIAMOND_OPTIMISATION_PROCESS::placeDiamond(int index, const BASIS& result)
{
    // Reloading the stored diamond discards whatever the previous placement did to the shared work
    // figure.
    storages_[index]->assignToFigure(*working_);
    working_->update();
    BASIS rough;
    model_->getBasis(rough);
    // The solver's result is relative to the rough, so it is combined with the rough's own
    // placement.
    const BASIS target = ComposePlacements(rough, result);
    BASIS current;
    working_->getBasis(current);
    double size = 0;
    // A positive model value replaces the scale before the inverse is taken; otherwise the scale
    // from getBasis() stands.
    if (working_->model && working_->model->getValue(1, &size) && size > 0)
        current.scale = size;
    // Undoing the current placement first brings the figure to the target wherever it started.
    working_->move(ComposePlacements(target, InversePlacement(current)));
    auto* placed = new DIAMOND_STORAGE;
    placed->assignFromFigure(*working_);
    return placed;
}

void DIAMOND_OPTIMISATION_PROCESS::finished()
{
    delete task_;
    task_ = nullptr;
    // The second output counts only for two diamonds. A failed run posts nothing, but the state
    // still advances below.
    const bool failed = outs_[0].status == 1 || (diamonds_ == 2 && outs_[1].status == 1);
    if (failed) {
        TerminalTextOut << "error" << endl;
    } else {
        auto* marking = new MARKING;
        marking->addDiamond(placeDiamond(0, results_[0]));
        if (diamonds_ == 2) {
            // A quaternion with w = 0 and x = 1 is a turn of 180 degrees about the x axis, applied
            // to the second diamond only.
            SPIN halfTurn;
            halfTurn.w = 0;
            halfTurn.x = 1;
            halfTurn.y = 0;
            halfTurn.z = 0;
            BASIS second = results_[1];
            second.spin = second.spin * halfTurn;
            marking->addDiamond(placeDiamond(1, second));
        }
        // The marking gets its own clone because layer_ is deleted when the next copy arrives.
        marking->addLayer(layer_->clone());
        marking->updateName();
        postResult(marking);
    }
    if (diamonds_ == 2) {
        // The value before the decrement decides. A layer started with k_ = 3 is solved at 3, 2
        // and 1 times pi/8, going back to RECEIVED after the first two, and then the next input is
        // fetched.
        const int before = k_--;
        state_ = before >= 2 ? RECEIVED : WAIT_CHILD;
    } else {
        state_ = WAIT_CHILD;
    }
}
