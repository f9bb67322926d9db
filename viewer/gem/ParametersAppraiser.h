#pragma once
// A parameter appraiser of the engine bound to one diamond's parametric
// object, for plug-ins: the diamond's mass from its volume, its parameter
// value and the appraiser's value texts.

#include "viewer/automation/AppraiserAgentContract.h"
#include "viewer/automation/RefCountImpl.h"

#include <string>

namespace Kavem {
class IParameterAppraiser;
class IParametricObject;
}  // namespace Kavem

// Grams per cubic centimetre.
constexpr double DiamondDensity = 3.51524;

class CVitrelParametersAppraiser final : public TVitrelRefCountImpl<IParameterAppraiser> {
public:
    CVitrelParametersAppraiser() = default;
    CVitrelParametersAppraiser(const CVitrelParametersAppraiser&) = delete;
    CVitrelParametersAppraiser& operator=(const CVitrelParametersAppraiser&) = delete;

    int GetVersion() override { return 1; }
    bool Evaluate(int kind, int option) override;
    bool GetValueText(const char** text, int value) override;
    const char* GetName() override { return name_.c_str(); }
    bool IsValid() override { return appraiser_ != nullptr; }
    const char* GetDiamondText() override { return diamondText_.c_str(); }
    double GetMass() override;
    double GetValue() override;
    double GetRoundedMass() override;

    // Takes one reference on the appraiser and copies its name.
    void BindAppraiser(Kavem::IParameterAppraiser* appraiser);
    // Takes one reference on the parametric object; the diamond text
    // becomes its cutting name when it gives one.
    void BindDiamond(Kavem::IParametricObject* object);

private:
    ~CVitrelParametersAppraiser() override;
    void Free() override { delete this; }

    Kavem::IParameterAppraiser* appraiser_ = nullptr;
    Kavem::IParametricObject* object_ = nullptr;
    std::string name_;
    std::string diamondText_;
    std::string valueText_;
    double density_ = DiamondDensity;
};
