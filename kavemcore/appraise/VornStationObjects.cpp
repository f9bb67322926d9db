/*
 * Holds what an outside station needs for one run and turns its answer back into a model and
 * placement. A collector gathers the rough and bodies and shows them through a reader. The station
 * model normalises a clone of the cut, builds one candidate per usable variant and makes checked
 * views for the values the station proposes; its takeResult then applies the chosen candidate,
 * values and scale. Lifetimes are by plain ownership, so views on the station's own models must go
 * before it does.
 */
#include "appraise/VornStationObjects.h"

#include "document/DiamondPrice.h"
#include "appraise/VariantSources.h"
#include "appraise/VornParameters.h"
#include "optimise/DiamondAdapters.h"
#include "appraise/GradeClassFitting.h"

#include <cmath>

// A live view on the collector: bodies appended later show up at once. The collector owns it,
// which is why Release does nothing, and it must not be used after the collector is gone.
class BodyCollector::Reader final : public IVornBodySource {
public:
    explicit Reader(BodyCollector& owner_) : owner(owner_) {}
    int AddRef() override { return 1; }
    int Release() override { return 0; }
    int Query(const GUID&, void**) override { return -1; }
    int Query2(const GUID&, void**) override { return -1; }
    const POLYHEDRON* rough() override { return owner.rough_; }
    bool bodies(std::vector<POLYHEDRON*>& list) override
    {
        if (owner.bodies_.empty())
            return false;
        // Skips copying the collector's list onto itself when the caller passes that very list.
        if (&list != &owner.bodies_)
            list = owner.bodies_;
        return true;
    }

private:
    BodyCollector& owner;
};

BodyCollector::BodyCollector() : reader_(std::make_unique<Reader>(*this)) {}

// Defined here because deleting the reader needs the full Reader type, which the header only
// declares.
BodyCollector::~BodyCollector() = default;

IVornBodySource* BodyCollector::reader()
{
    return reader_.get();
}

// Adds to what earlier calls gathered. Just the pointers are copied, so the bodies must outlive
// the collector's use.
void BodyCollector::appendBodies(POLYHEDRON* const* bodies, int count)
{
    if (bodies && count > 0)
        bodies_.insert(bodies_.end(), bodies, bodies + count);
}

void BodyCollector::appendPoints(const DEVORU* points, int count)
{
    if (points && count > 0)
        points_.insert(points_.end(), points, points + count);
}

void BodyCollector::appendMarks(const BodyMark* marks, int count)
{
    if (marks && count > 0)
        marks_.insert(marks_.end(), marks, marks + count);
}

namespace {

// The entries' values of model (read ids), defaults where it answers none.
std::vector<double> StationValuesOf(DIAMOND_PRICE* model, const ParameterIdList* list,
                                    const std::vector<double>& defaults)
{
    // The result has as many entries as defaults, whatever the list's length: two defaults and
    // three ids give two values. A null list returns the defaults as they are.
    std::vector<double> values = defaults;
    for (int i = 0; list && i < list->count() && i < static_cast<int>(values.size()); ++i) {
        double v = 0;
        if (model->getValue(list->readId(i), &v))
            values[static_cast<size_t>(i)] = v;
    }
    return values;
}

// values written through the write ids; the answers are not looked at.
void StationSetValues(DIAMOND_PRICE* model, const ParameterIdList& list, const double* values)
{
    for (int i = 0; i < list.count(); ++i)
        model->setValue(list.writeId(i), &values[i]);
}

}  // namespace

VornStationModel::VornStationModel() = default;

VornStationModel::~VornStationModel()
{
    // The models go before the view on them is released.
    model_.reset();
    candidates_.clear();
    if (view_)
        view_->Release();
}

VornStationModel* VornStationModel::make(DIAMOND_PRICE* model, int mask, int target, double roughMass,
                                         VariantSource* variants, GradingObject* parameterAppraiser,
                                         GradingObject* intervalAppraiser)
{
    DIAMOND_PRICE* first = model ? model->cloneSelf() : nullptr;
    if (!first)
        return nullptr;
    auto* s = new VornStationModel;
    // Taken while the clone still has its real size, since the next call brings it to size 6 and
    // so changes its mass.
    GradeClassParameterRanges(s->list_, s->low_, s->high_, first, mask, intervalAppraiser, target, roughMass);
    NormaliseForOptimiser(*first, s->flipped_);
    if (s->flipped_)
        s->base_.spin = HalfTurnAboutX();
    // Read after normalising, so the values belong to the model the station will see.
    s->current_ = StationValuesOf(first, s->list_.get(), s->low_);
    // The candidate owns the first clone from here on, so the failure path below frees it along
    // with s.
    s->candidates_.push_back({s->current_, std::unique_ptr<DIAMOND_PRICE>(first)});
    s->model_.reset(first->cloneSelf());
    if (!s->model_) {
        delete s;
        return nullptr;
    }
    const int n = variants ? variants->count() : 0;
    for (int i = 0; i < n; ++i) {
        // Each variant starts from a fresh clone, so changes do not pile up from one to the next.
        DIAMOND_PRICE* fresh = s->model_->cloneSelf();
        if (!fresh)
            continue;
        // Skipped variants leave no hole, so a candidate index is not a variant index: with three
        // variants and the second refused, candidates 1 and 2 are the first and third.
        if (!variants->apply(fresh, i)) {
            delete fresh;
            continue;
        }
        s->candidates_.push_back(
            {StationValuesOf(fresh, s->list_.get(), s->low_), std::unique_ptr<DIAMOND_PRICE>(fresh)});
    }
    // Needs the parameter appraiser alone; without it makeView accepts each valid model.
    if (parameterAppraiser)
        s->checker_ = std::make_unique<GradeChecker>(target, parameterAppraiser, intervalAppraiser);
    s->view_ = new DiamondForm(s->model_.get(), s->flipped_, false);
    return s;
}

int VornStationModel::parameterCount()
{
    return list_ ? list_->count() : 0;
}

int VornStationModel::parameterId(int i)
{
    return i >= 0 && i < parameterCount() ? list_->readId(i) : 0;
}

bool VornStationModel::parameterRange(double* low, double* high, int i)
{
    // high_ is read under the same test, so it must be as long as low_.
    if (i < 0 || i >= parameterCount() || static_cast<size_t>(i) >= low_.size())
        return false;
    *low = low_[static_cast<size_t>(i)];
    *high = high_[static_cast<size_t>(i)];
    return true;
}

IDiamondForm* VornStationModel::view()
{
    return view_;
}

bool VornStationModel::currentValues(double* out)
{
    // out needs room for one number per entry of current_. Without a list nothing is written, yet
    // the answer is true.
    if (list_)
        std::copy(current_.begin(), current_.end(), out);
    return true;
}

bool VornStationModel::candidateValues(double* out, int c)
{
    if (c < 0 || c >= candidateCount())
        return false;
    if (list_) {
        const std::vector<double>& v = candidates_[static_cast<size_t>(c)].values;
        std::copy(v.begin(), v.end(), out);
    }
    return true;
}

IDiamondForm* VornStationModel::makeView(bool* ok, int c, void*, const double* values)
{
    if (c < 0 || c >= candidateCount()) {
        if (ok)
            *ok = false;
        return nullptr;
    }
    // Set before the values are tried: null with ok true means refused values or a failed clone,
    // null with ok false a bad index.
    if (ok)
        *ok = true;
    DIAMOND_PRICE* source = candidates_[static_cast<size_t>(c)].model.get();
    // This view borrows the candidate's model, while the one built below owns its clone, as the
    // last argument tells.
    if (!values || !list_)
        return new DiamondForm(source, flipped_, false);
    DIAMOND_PRICE* m = source->cloneSelf();
    if (!m)
        return nullptr;
    StationSetValues(m, *list_, values);
    // Validity comes first, so an invalid model is not recalculated, and the checker then judges
    // up-to-date figures. A refused clone is deleted here because no view took it.
    if (m->isCorrect()) {
        m->recalculate();
        if (!checker_ || checker_->passes(m))
            return new DiamondForm(m, flipped_, true);
    }
    delete m;
    return nullptr;
}

bool VornStationModel::takeResult(DIAMOND_PRICE** out, CONFORM* placement, IVornStationResult* result)
{
    CONFORM p;
    if (!out || !result || !result->placement(&p))
        return false;
    std::vector<double> values(static_cast<size_t>(parameterCount()), 0.0);
    int c = -1;
    if (!result->candidate(&c, values.data(), static_cast<int>(values.size())))
        return false;
    // Puts the base turn first and the station's turn after it, so a flipped clone's half turn is
    // part of the placement handed back.
    const SPIN product = p.spin * base_.spin;
    SPIN turn;
    turn.setComponents(product.w, product.x, product.y, product.z);
    CONFORM t(turn, p.shift + p.scale * p.spin(base_.shift), p.scale);
    const bool isCandidate = c >= 0 && c < candidateCount();
    // An index outside the candidates, such as -1, selects the run's own model, and the station's
    // values are then ignored.
    DIAMOND_PRICE* m = (isCandidate ? candidates_[static_cast<size_t>(c)].model : model_)->cloneSelf();
    if (!m)
        return false;
    if (isCandidate && list_) {
        StationSetValues(m, *list_, values.data());
        // Tests validity only; the grade checker is not asked again.
        if (!m->isCorrect()) {
            delete m;
            return false;
        }
        m->scale(t.scale);
    } else if (std::fabs(t.scale - 1) > 1e-8) {
        m->scale(t.scale);
    }
    *out = m;
    if (placement) {
        // The scale now sits in the model, so leaving it here would apply it twice. A size 6 model
        // with scale 0.5 comes out at size 3 with placement scale 1.
        t.scale = 1.0;
        *placement = t;
    }
    return true;
}

// Each call takes over one reference, so an object held twice is released twice.
void VornRunHolder::hold(IAdapterObject* object)
{
    if (object)
        held_.push_back(object);
}

VornRunHolder::~VornRunHolder()
{
    // Runs in the order of holding, so an object that uses another while being released must be
    // held before it.
    for (IAdapterObject* object : held_)
        object->Release();
}
