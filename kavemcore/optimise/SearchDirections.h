#pragma once
// Search directions over a cut's parameters: how far each parameter moves
// for a unit step, and how the diamond's placement moves with it. Built
// for one cut from its parameter ids: single steps, pairs that trade one
// parameter against another, and crown steps with a shift along the axis.

#include "KavemApi.h"
#include "devoru/Devoru.h"

#include <cstdint>
#include <memory>
#include <vector>

// Parameter ids with the names given for them (texts owned elsewhere).
class KAVEM_API ParameterList {
public:
    // The new entry's index; -1 (nothing added) when the same id with the
    // same name pointer is present.
    int add(int id, const char* name);
    int count() const { return static_cast<int>(ids_.size()); }
    // 0 and null outside 0 .. count - 1.
    int id(int index) const;
    const char* name(int index) const;

private:
    std::vector<int32_t> ids_;
    std::vector<const char*> names_;
};

class KAVEM_API SearchDirection {
public:
    virtual ~SearchDirection() = default;
    // The change of parameter index for a unit move.
    virtual double component(int index) const = 0;
    // The placement after a move of that length from in.
    virtual BASIS movePlacement(const BASIS& in, double length) const = 0;
    // How many things the direction moves.
    virtual int arity() const = 0;
};

using SearchDirectionList = std::vector<std::unique_ptr<SearchDirection>>;

// Steps are stored divided by 4, the search's step divisor.
class KAVEM_API ParameterStep : public SearchDirection {
public:
    ParameterStep(int index, double step);
    double component(int i) const override { return i == index ? step : 0.0; }
    BASIS movePlacement(const BASIS& in, double) const override { return in; }
    int arity() const override { return 1; }
    int32_t index;
    double step;
};

// A parameter step that shifts the diamond along shift (in the frame of
// placement) by length times shift: in . P . T . Q.
class KAVEM_API ShiftedParameterStep : public ParameterStep {
public:
    ShiftedParameterStep(int index, double step, const DEVORU& shift, const BASIS& placement, const BASIS& inverse);
    BASIS movePlacement(const BASIS& in, double length) const override;
    int arity() const override { return 2; }
    BASIS placement;
    BASIS inverse;
    DEVORU shift;
};

class KAVEM_API ParameterPairStep : public SearchDirection {
public:
    ParameterPairStep(int index1, double step1, int index2, double step2);
    double component(int i) const override { return i == index1 ? step1 : i == index2 ? step2 : 0.0; }
    BASIS movePlacement(const BASIS& in, double) const override { return in; }
    int arity() const override { return 2; }
    int32_t index1, index2;
    double step1, step2;
};

// first's component for index, second's for the others; first's placement.
class KAVEM_API CombinedStep : public SearchDirection {
public:
    CombinedStep(int index, std::unique_ptr<ShiftedParameterStep> first, std::unique_ptr<ParameterStep> second);
    double component(int i) const override;
    BASIS movePlacement(const BASIS& in, double length) const override;
    int arity() const override { return first->arity() + second->arity(); }
    int32_t index;
    std::unique_ptr<ShiftedParameterStep> first;
    std::unique_ptr<ParameterStep> second;
};

// Appends the directions of the list's parameters with values (one per
// entry). The shift along the axis is a / b of the diamond placement's
// frame; with |b| below 1e-12 the shifted and combined steps are left out.
KAVEM_API void BuildSearchDirections(SearchDirectionList& out, const ParameterList& list, const double* values,
                                     double a, double b, const BASIS& placement);
