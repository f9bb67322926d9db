#include "Marking/ParametricDiamond.h"

#include "document/DiamondPrice.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

double ParametricClamp(double v)
{
    return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
}

// Mass of a model at size 1.
double ParametricUnitMass(const DIAMOND_PRICE& model)
{
    const double s = model.size();
    return s > 0.0 ? model.mass() / (s * s * s) : 0.0;
}

}  // namespace

ParametricDiamond::ParametricDiamond(DIAMOND_PRICE* model_, const int* ids, int idCount, double size_, int option_)
    : model(model_), size(size_), option(option_)
{
    if (!model)
        return;
    setting = model->cloneSelf();
    evaluation = model->cloneSelf();
    parametricCut_ = setting;
    fixedValue = ParametricUnitMass(*model);
    for (int i = 0; ids && i < idCount && count == 0; ++i) {
        double value = 0.0;
        if (!model->getValue(ids[i], &value))
            continue;
        minimum.push_back(value);
        maximum.push_back(value);
        current.push_back(value);
        rangeId.push_back(ids[i]);
        setId.push_back(ids[i]);
        count = 1;
    }
}

ParametricDiamond::~ParametricDiamond()
{
    delete setting;
    delete evaluation;
}

int ParametricDiamond::setParameters(const double* values)
{
    if (count == 0)
        return 1;
    if (!setting || !values)
        return 0;
    std::vector<double> mapped(count);
    for (int i = 0; i < count; ++i) {
        mapped[i] = minimum[i] + (maximum[i] - minimum[i]) * ParametricClamp(values[i]);
        if (!setting->setValue(setId[i], &mapped[i]))
            return 0;
    }
    setting->recalculate();
    for (int i = 0; i < count; ++i) {
        if (!model->setValue(setId[i], &mapped[i]))
            return 0;
        current[i] = mapped[i];
    }
    model->recalculate();
    return 1;
}

int ParametricDiamond::getParameters(double* values) const
{
    for (int i = 0; i < count; ++i) {
        const double range = maximum[i] - minimum[i];
        values[i] = range != 0 ? (current[i] - minimum[i]) / range : 0.0;
    }
    return 1;
}

double ParametricDiamond::unitMass(const double* values)
{
    if (count == 0 || !evaluation || !values)
        return fixedValue;
    uint64_t key = 0;
    std::vector<double> rounded(count);
    for (int i = 0; i < count; ++i) {
        const long step = std::lround(ParametricClamp(values[i]) * levels);
        rounded[i] = minimum[i] + (maximum[i] - minimum[i]) * (static_cast<double>(step) / levels);
        key = key * static_cast<uint64_t>(levels + 1) + static_cast<uint64_t>(step);
    }
    const auto found = cache_.find(key);
    if (found != cache_.end())
        return found->second;
    for (int i = 0; i < count; ++i)
        evaluation->setValue(setId[i], &rounded[i]);
    evaluation->recalculate();
    const double mass = std::max(ParametricUnitMass(*evaluation), 0.001);
    cache_.emplace(key, mass);
    return mass;
}

double ParametricDiamond::evaluate(const double* values, double atSize)
{
    lastMass_ = unitMass(values) * atSize * atSize * atSize;
    return lastMass_;
}

double ParametricDiamond::evaluateMass(const double* values, double atSize)
{
    evaluate(values, atSize);
    return lastMass_;
}

double ParametricDiamondMass::evaluate(const double* values, double atSize)
{
    ParametricDiamond::evaluate(values, atSize);
    return lastMass_;
}

ParametricDiamond* MakeParametricDiamond(DIAMOND_PRICE* model, const int* ids, int idCount, double size, int option)
{
    return new (std::nothrow) ParametricDiamond(model, ids, idCount, size, option);
}

ParametricDiamond* MakeParametricDiamondMass(DIAMOND_PRICE* model, const int* ids, int idCount, double size,
                                             int option)
{
    return new (std::nothrow) ParametricDiamondMass(model, ids, idCount, size, option);
}
