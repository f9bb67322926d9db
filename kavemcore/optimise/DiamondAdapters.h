#pragma once
// The adapters through which optimisers see the engine's diamonds: the
// diamond form (polyhedron and volume), the diamond object (a model with
// its form), the diamond result (an object with its placement and value),
// the solution-result list, the diamond-source list and the holder that
// keeps an algorithm alive for a run. All follow the adapter protocol of
// optimise/TaskPools.h; the interfaces list their operations in slot
// order.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "optimise/AdapterObjects.h"

#include <cstdint>
#include <vector>

class DIAMOND_PRICE;
class POLYHEDRON;

// The engine model behind a diamond object.
inline constexpr GUID IID_DiamondModel = {0xD3F921B7, 0x6C46, 0x453B, {0x8E, 0xFB, 0x3E, 0xB9, 0xA0, 0x83, 0xB4, 0x2C}};
inline constexpr GUID IID_DiamondResult = {0x5AA7AFFC, 0x608F, 0x46AD, {0xA1, 0x20, 0x9C, 0x6E, 0x59, 0xE4, 0x0A, 0x7C}};
inline constexpr GUID IID_SolutionResult = {0xA2CCA96A, 0x2F31, 0x4D3F, {0x9B, 0x1F, 0x9B, 0x0D, 0xAC, 0x67, 0x52, 0x76}};
// The class of a model built from stored data rather than parameters.
inline constexpr GUID CLSID_StoredDataDiamond = {0x5700E079, 0x2E26, 0x4C10, {0xA2, 0xD1, 0x9E, 0xF4, 0x0B, 0x0B, 0x55, 0x5C}};

// A placement as optimisers read it: rotation w, x, y, z, shift, scale.
static_assert(sizeof(CONFORM) == 64, "a placement record is 64 bytes");

class KAVEM_API IDiamondForm : public IAdapterObject {
public:
    virtual bool Reserved5() = 0;
    virtual bool Reserved6() = 0;
    // The polyhedron and the information word; false without a polyhedron.
    virtual bool polyhedron(POLYHEDRON** out, intptr_t* information) = 0;
    virtual bool volume(double* out) = 0;
    virtual bool Reserved9() = 0;
};

class KAVEM_API IDiamondObject : public IAdapterObject {
public:
    // No reference added.
    virtual IDiamondForm* GetDiamondForm() = 0;
    // The values of n parameter ids (into out when given); stops with false
    // at the first the model refuses. True for n below 1.
    virtual bool values(double* out, const int32_t* ids, int n) = 0;
    virtual bool value(double* out, int32_t id) = 0;
};

class KAVEM_API IDiamondResult : public IAdapterObject {
public:
    // No reference added.
    virtual IDiamondObject* diamondObject() = 0;
    virtual bool placement(CONFORM* out) = 0;
    // s^3 times the form's volume, s the placement scale.
    virtual bool volume(double* out) = 0;
    virtual bool value(double* out) = 0;
};

class KAVEM_API ISolutionResult : public IAdapterObject {
public:
    virtual int count() = 0;
    // Null outside 0..count-1; no reference added.
    virtual IDiamondResult* GetDiamond(int i) = 0;
};

// Mirroring turns a polyhedron a half turn about x: y and z negated.
KAVEM_API SPIN HalfTurnAboutX();
// Brings a model to the optimisers' size 6 (not when its size is within
// 1e-8 of 0 or 6) and answers the normalising placement: scale 6 / size,
// and the half turn about x when the first side faces down (mirrored).
KAVEM_API CONFORM NormaliseForOptimiser(DIAMOND_PRICE& model, bool& mirrored);

// Made for a diamond object from its model. With mirror, a copy of the
// model's polyhedron turned a half turn about x (owned; the model is
// deleted when handOver is set); without mirror and with handOver, the
// model itself (owned); otherwise the model, borrowed.
class KAVEM_API DiamondForm final : public CountedFace<IDiamondForm> {
public:
    DiamondForm(DIAMOND_PRICE* model, bool mirror, bool handOver);
    bool Reserved5() override { return false; }
    bool Reserved6() override { return false; }
    bool polyhedron(POLYHEDRON** out, intptr_t* information) override;
    bool volume(double* out) override;
    bool Reserved9() override { return false; }

private:
    ~DiamondForm() override;
    POLYHEDRON* polyhedron_ = nullptr;
    bool owned_ = false;
    intptr_t information_ = 1;
    double volume_ = 0;
};

// Owns its model; answers IID_DiamondModel with it.
class KAVEM_API DiamondObject final : public CountedFace<IDiamondObject> {
public:
    // Takes the model (null is refused by the makers below).
    DiamondObject(DIAMOND_PRICE* model, bool mirror);
    int Query(const GUID& id, void** out) override;
    IDiamondForm* GetDiamondForm() override { return form_; }
    bool values(double* out, const int32_t* ids, int n) override;
    bool value(double* out, int32_t id) override;

    DIAMOND_PRICE* model() const { return model_; }
    bool mirrored() const { return mirror_; }

private:
    ~DiamondObject() override;
    DIAMOND_PRICE* model_;
    DiamondForm* form_;
    bool mirror_;
};

// A new diamond object on model (taken), or null for a null model.
KAVEM_API DiamondObject* MakeDiamondObject(DIAMOND_PRICE* model, bool mirror);
// The engine model behind any diamond object (its IID_DiamondModel
// answer), or null.
KAVEM_API DIAMOND_PRICE* DiamondModelOf(IAdapterObject* object);

// Answers IID_DiamondResult with itself.
class KAVEM_API DiamondResult final : public CountedFace<IDiamondResult> {
public:
    // Takes the caller's reference on object.
    DiamondResult(IDiamondObject* object, const CONFORM& placement, double value)
        : object_(object), placement_(placement), value_(value)
    {
    }
    int Query(const GUID& id, void** out) override;
    IDiamondObject* diamondObject() override { return object_; }
    bool placement(CONFORM* out) override;
    bool volume(double* out) override;
    bool value(double* out) override;

private:
    ~DiamondResult() override;
    IDiamondObject* object_;
    CONFORM placement_;
    double value_;
};

// Adapter objects held with a reference each, in order.
template <class T> class HeldObjects {
public:
    HeldObjects() = default;
    HeldObjects(const HeldObjects&) = delete;
    HeldObjects& operator=(const HeldObjects&) = delete;
    ~HeldObjects()
    {
        for (T* object : objects_)
            object->Release();
    }
    int count() const { return static_cast<int>(objects_.size()); }
    // Null outside 0..count-1; no reference added.
    T* at(int i) const { return i >= 0 && i < count() ? objects_[i] : nullptr; }
    // Takes a reference of its own; null is ignored.
    void add(T* object)
    {
        if (!object)
            return;
        object->AddRef();
        objects_.push_back(object);
    }

private:
    std::vector<T*> objects_;
};

// Answers IID_SolutionResult with itself; holds its results with a
// reference each.
class KAVEM_API SolutionResult final : public CountedFace<ISolutionResult> {
public:
    int Query(const GUID& id, void** out) override;
    int count() override { return results_.count(); }
    IDiamondResult* GetDiamond(int i) override { return results_.at(i); }
    void add(IDiamondResult* result) { results_.add(result); }

private:
    ~SolutionResult() override = default;
    HeldObjects<IDiamondResult> results_;
};

// Diamond sources, or earlier solutions, in order, each with a reference;
// no identifier.
class KAVEM_API DiamondSourceList final : public CountedAdapterList {
public:
    int count() override { return items_.count(); }
    IAdapterObject* item(int i) override { return items_.at(i); }
    void add(IAdapterObject* object) { items_.add(object); }

private:
    ~DiamondSourceList() override = default;
    HeldObjects<IAdapterObject> items_;
};

// Keeps an algorithm (one reference) until released; no identifier.
class KAVEM_API ServiceHolder final : public CountedAdapter {
public:
    // Adds a reference to algorithm; null for a null algorithm.
    static ServiceHolder* make(IAdapterObject* algorithm);
    IAdapterObject* algorithm() const { return algorithm_; }

private:
    explicit ServiceHolder(IAdapterObject* algorithm) : algorithm_(algorithm) {}
    ~ServiceHolder() override;
    IAdapterObject* algorithm_;
};
