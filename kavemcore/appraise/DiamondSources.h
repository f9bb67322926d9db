#pragma once
// What an optimiser gets for one diamond it may place: the model normalised
// to size 6 (turned a half turn about x when its first side faces down),
// its placement, the cut parameters it may vary with their limits, their
// current values, alternative starting shapes, and new diamonds made from
// parameter vectors, checked against the grade class.

#include "KavemApi.h"
#include "optimise/DiamondAdapters.h"

#include <cstdint>
#include <memory>
#include <vector>

class DIAMOND_PRICE;
class GradeChecker;
class GradingObject;
class ParameterIdList;
class VariantSource;

// The placement record inside a source.
inline constexpr GUID IID_SourcePlacement = {0xB3F5A05C, 0x172C, 0x4246, {0x97, 0x4C, 0x6A, 0x24, 0xC9, 0x8C, 0x09, 0x78}};

class KAVEM_API IDiamondSource : public IAdapterObject {
public:
    virtual int parameterCount() = 0;
    // The read id of parameter i; 0 outside 0..parameterCount-1.
    virtual int parameterId(int i) = 0;
    // False (outputs untouched) outside the range.
    virtual bool limits(double* lower, double* upper, int i) = 0;
    // The values of this source's parameters in object.
    virtual bool valuesFrom(double* out, IDiamondObject* object) = 0;
    // A new diamond object (count 1, the caller's) from the template with
    // values[k] set on parameter indices[k]; valid is written only with
    // check. Null for a template without engine model or an invalid cut.
    virtual IDiamondObject* MakeDiamondChecked(int32_t* parametric, int32_t* valid, const double* values,
                                               const int32_t* indices, int n, IDiamondObject* templ,
                                               int32_t check) = 0;
    // The same, null also when the diamond leaves the grade class.
    virtual IDiamondObject* MakeDiamond(int32_t* parametric, const double* values, const int32_t* indices, int n,
                                        IDiamondObject* templ) = 0;
    virtual int baseCount() = 0;
    // Null outside the range; no reference added.
    virtual IDiamondObject* GetDiamondBase(int i) = 0;
    virtual int Reserved14() = 0;
    // No reference added.
    virtual IDiamondObject* GetDiamondObject() = 0;
};

class KAVEM_API DiamondSource final : public CountedFace<IDiamondSource> {
public:
    // From a copy of model; parameters (mask over the sixteen optimisable
    // ids) only with a mask and a range appraiser. Variants become bases
    // when valid. Null for a model that cannot be copied.
    static DiamondSource* make(DIAMOND_PRICE* model, int mask, int gradeClass, GradingObject* rangeAppraiser,
                               GradingObject* checkAppraiser, VariantSource* variants, double roughMass);

    int Query(const GUID& id, void** out) override;
    int parameterCount() override;
    int parameterId(int i) override;
    bool limits(double* lower, double* upper, int i) override;
    bool valuesFrom(double* out, IDiamondObject* object) override;
    IDiamondObject* MakeDiamondChecked(int32_t* parametric, int32_t* valid, const double* values,
                                       const int32_t* indices, int n, IDiamondObject* templ, int32_t check) override;
    IDiamondObject* MakeDiamond(int32_t* parametric, const double* values, const int32_t* indices, int n,
                                IDiamondObject* templ) override;
    int baseCount() override { return static_cast<int>(bases_.size()); }
    IDiamondObject* GetDiamondBase(int i) override;
    int Reserved14() override { return 0; }
    IDiamondObject* GetDiamondObject() override { return object_; }

    const CONFORM& placement() const { return placement_; }
    bool mirrored() const { return mirror_; }
    const std::vector<double>& currentValues() const { return current_; }
    // The values of base i (null outside the range).
    const std::vector<double>* baseValues(int i) const;

private:
    struct Base {
        std::vector<double> values;
        DiamondObject* object;
    };

    DiamondSource();
    ~DiamondSource() override;
    // The clone with the values set, or null; valid tells the class check.
    DIAMOND_PRICE* build(bool& valid, int32_t* parametric, const double* values, const int32_t* indices, int n,
                         IDiamondObject* templ);

    std::unique_ptr<ParameterIdList> list_;
    std::vector<double> lower_;
    std::vector<double> upper_;
    std::vector<int32_t> readIds_;
    std::vector<double> current_;
    DiamondObject* object_ = nullptr;
    std::vector<Base> bases_;
    bool mirror_ = false;
    CONFORM placement_;
    std::unique_ptr<GradeChecker> check_;
};
