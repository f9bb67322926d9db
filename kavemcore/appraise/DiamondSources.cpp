/*
 * Turns one diamond model into a source of trial diamonds. make normalises a copy, collects the
 * adjustable parameters with their limits, and prepares the base diamonds: the model itself first,
 * then each usable variant. Callers then name parameters by their position in that list, and build
 * clones a template, writes the values and grades the result. The objects made here share one
 * mirror flag, settled at the start.
 */
#include "appraise/DiamondSources.h"

#include "document/DiamondPrice.h"
#include "appraise/VariantSources.h"
#include "appraise/GradeClassFitting.h"


DiamondSource::DiamondSource() = default;

DiamondSource::~DiamondSource()
{
    if (object_)
        object_->Release();
    for (Base& base : bases_)
        base.object->Release();
}

DiamondSource* DiamondSource::make(DIAMOND_PRICE* model, int mask, int gradeClass, GradingObject* rangeAppraiser,
                                   GradingObject* checkAppraiser, VariantSource* variants, double roughMass)
{
    DIAMOND_PRICE* copy = model ? model->cloneSelf() : nullptr;
    if (!copy)
        return nullptr;
    auto* source = new DiamondSource;
    // Must come before any object or further clone is made: mirror_ is read right after it, and
    // the later clones start from this copy.
    source->placement_ = NormaliseForOptimiser(*copy, source->mirror_);
    const bool mirror = source->mirror_;
    DiamondObject* first = MakeDiamondObject(copy, mirror);

    if (mask != 0 && rangeAppraiser) {
        if (DIAMOND_PRICE* ranged = copy->cloneSelf()) {
            GradeClassParameterRanges(source->list_, source->lower_, source->upper_, ranged, mask, rangeAppraiser,
                                      gradeClass, roughMass);
            delete ranged;
        }
    }
    // Starting from the lower limits gives a value to any parameter the model cannot report. With
    // lower limits 50 and 30 and only the second readable, as 33, current_ becomes 50 and 33.
    source->current_ = source->lower_;
    const int n = source->parameterCount();
    for (int i = 0; i < n; ++i) {
        const int32_t id = source->list_->readId(i);
        source->readIds_.push_back(id);
        double v = 0;
        if (copy->getValue(id, &v) != 0)
            source->current_[i] = v;
    }
    source->bases_.push_back({source->current_, first});
    source->object_ = MakeDiamondObject(copy->cloneSelf(), mirror);

    const int variantCount = variants ? variants->count() : 0;
    for (int i = 0; i < variantCount; ++i) {
        DIAMOND_PRICE* variant = copy->cloneSelf();
        if (!variant)
            continue;
        // A variant that fails is skipped, so base numbers need not follow variant numbers: if
        // variant 0 fails and variant 1 succeeds, variant 1 becomes base 1.
        if (!variants->apply(variant, i) || !variant->isCorrect()) {
            delete variant;
            continue;
        }
        variant->recalculate();
        // Parameters the variant cannot report keep the model's value.
        std::vector<double> values = source->current_;
        for (int j = 0; j < n; ++j) {
            double v = 0;
            if (variant->getValue(source->readIds_[j], &v) != 0)
                values[j] = v;
        }
        source->bases_.push_back({std::move(values), MakeDiamondObject(variant, mirror)});
    }
    source->check_ = std::make_unique<GradeChecker>(gradeClass, checkAppraiser, rangeAppraiser);
    if (!source->object_) {
        source->Release();
        return nullptr;
    }
    return source;
}

// Answers 0 with a pointer into this object, valid only while the source lives; no reference is
// added.
int DiamondSource::Query(const GUID& id, void** out)
{
    if (id != IID_SourcePlacement || !out)
        return -1;
    *out = &placement_;
    return 0;
}

int DiamondSource::parameterCount()
{
    return list_ ? list_->count() : 0;
}

int DiamondSource::parameterId(int i)
{
    return i >= 0 && i < parameterCount() ? readIds_[i] : 0;
}

bool DiamondSource::limits(double* lower, double* upper, int i)
{
    if (i < 0 || i >= parameterCount())
        return false;
    if (lower)
        *lower = lower_[i];
    if (upper)
        *upper = upper_[i];
    return true;
}

bool DiamondSource::valuesFrom(double* out, IDiamondObject* object)
{
    if (!object)
        return false;
    return object->values(out, readIds_.empty() ? nullptr : readIds_.data(), static_cast<int>(readIds_.size()));
}

// indices are positions in the parameter list, not ids: with indices {2, 0}, values[0] goes to
// writeId(2) and values[1] to writeId(0). With n of 0 the clone keeps the template's values and is
// graded without being recalculated.
DIAMOND_PRICE* DiamondSource::build(bool& valid, int32_t* parametric, const double* values, const int32_t* indices,
                                    int n, IDiamondObject* templ)
{
    DIAMOND_PRICE* model = DiamondModelOf(templ);
    DIAMOND_PRICE* clone = model ? model->cloneSelf() : nullptr;
    if (!clone)
        return nullptr;
    if (n > 0 && list_) {
        bool set = values && indices;
        for (int i = 0; set && i < n; ++i) {
            const int k = indices[i];
            // A value the cut refuses gives no diamond.
            set = k >= 0 && k < list_->count() && clone->setValue(list_->writeId(k), &values[i]) != 0;
        }
        if (!set || !clone->isCorrect()) {
            delete clone;
            return nullptr;
        }
        clone->recalculate();
    }
    valid = check_->passes(clone);
    if (parametric)
        *parametric = *clone->originalCuttingGuid() == CLSID_StoredDataDiamond ? 0 : 1;
    return clone;
}

// Answers the diamond even when grading fails and reports the verdict through valid, which is
// written only when check is non-zero.
IDiamondObject* DiamondSource::MakeDiamondChecked(int32_t* parametric, int32_t* valid, const double* values,
                                                  const int32_t* indices, int n, IDiamondObject* templ,
                                                  int32_t check)
{
    bool passes = false;
    DIAMOND_PRICE* clone = build(passes, parametric, values, indices, n, templ);
    if (!clone)
        return nullptr;
    if (check && valid)
        *valid = passes ? 1 : 0;
    return MakeDiamondObject(clone, mirror_);
}

// Unlike MakeDiamondChecked, a failed grading answers null, and the clone is deleted here.
IDiamondObject* DiamondSource::MakeDiamond(int32_t* parametric, const double* values, const int32_t* indices, int n,
                                           IDiamondObject* templ)
{
    bool passes = false;
    DIAMOND_PRICE* clone = build(passes, parametric, values, indices, n, templ);
    if (!clone)
        return nullptr;
    if (!passes) {
        delete clone;
        return nullptr;
    }
    return MakeDiamondObject(clone, mirror_);
}

// The source keeps its own reference and releases it on destruction; none is added for the caller.
IDiamondObject* DiamondSource::GetDiamondBase(int i)
{
    return i >= 0 && i < baseCount() ? bases_[i].object : nullptr;
}

const std::vector<double>* DiamondSource::baseValues(int i) const
{
    return i >= 0 && i < static_cast<int>(bases_.size()) ? &bases_[i].values : nullptr;
}
