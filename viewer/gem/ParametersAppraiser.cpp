/*
 * Wraps one engine appraiser and one parametric object, each held by a counted reference that is
 * dropped on rebinding and on destruction. Binding copies the name and the diamond text into
 * strings, so their getters need no engine call. Mass and value are asked of the object on each
 * call and come out as 0 when none is bound.
 */
#include "viewer/gem/ParametersAppraiser.h"

#include "api/AppraiserContainers.h"
#include "api/DiamondImp.h"

#include <cmath>

CVitrelParametersAppraiser::~CVitrelParametersAppraiser()
{
    if (appraiser_)
        appraiser_->Release();
    if (object_)
        object_->Release();
}

void CVitrelParametersAppraiser::BindAppraiser(Kavem::IParameterAppraiser* appraiser)
{
    // The new reference is taken before the old one goes, so binding the same appraiser again
    // cannot free it in between.
    if (appraiser)
        appraiser->AddRef();
    if (appraiser_)
        appraiser_->Release();
    appraiser_ = appraiser;
    name_.clear();
    if (appraiser_) {
        Kavem::String name;
        appraiser_->getName(name);
        const char* text = name;
        name_ = text ? text : "";
    }
}

void CVitrelParametersAppraiser::BindDiamond(Kavem::IParametricObject* object)
{
    if (object)
        object->AddRef();
    if (object_)
        object_->Release();
    object_ = object;
    diamondText_.clear();
    Kavem::String text;
    if (object_ && object_->cuttingName(text)) {
        const char* chars = text;
        diamondText_ = chars ? chars : "";
    }
}

bool CVitrelParametersAppraiser::Evaluate(int kind, int option)
{
    // The engine evaluates a diamond behind an API diamond only; a bound
    // parametric object has none to offer.
    (void)kind;
    (void)option;
    return false;
}

bool CVitrelParametersAppraiser::GetValueText(const char** text, int value)
{
    if (!appraiser_)
        return false;
    Kavem::String found;
    if (!appraiser_->optionText(found, Kavem::APPRAISER_OPTION_CUTTING, value))
        return false;
    const char* chars = found;
    // Copied because found dies on return; the pointer handed out holds only until the next call
    // that finds a text.
    valueText_ = chars ? chars : "";
    if (text)
        *text = valueText_.c_str();
    return true;
}

double CVitrelParametersAppraiser::GetMass()
{
    if (!object_)
        return 0;
    object_->recalculate();
    double volume = 0;
    if (!object_->volume(&volume))
        return 0;
    // A volume of 100 gives 100 * 3.51524 * 0.005 = 1.75762.
    return volume * density_ * 0.005;
}

double CVitrelParametersAppraiser::GetValue()
{
    double value = 0;
    return object_ && object_->getParameter(1, &value) ? value : 0;
}

double CVitrelParametersAppraiser::GetRoundedMass()
{
    if (!object_)
        return 0;
    // Rounds up only from 0.85 of a hundredth: 1.7576 gives floor(175.91) / 100 = 1.75, 1.7586
    // gives floor(176.01) / 100 = 1.76.
    return std::floor(GetMass() * 100 + 0.15) / 100;
}
