#pragma once
// The placement process that hands the problem to an outside placement
// calculator library ("Corvane.so" for master kind 1 of CorvaneOptionWord,
// "CorvaneReserved.so" for 2) and turns its answer into a PlacementResult.
// Without a library, interface or calculator the process stays valid and
// every run answers null.

#include "KavemApi.h"
#include "optimise/PlacementProcess.h"
#include "optimise/PomarelInterfaces.h"

#include <atomic>
#include <string>
#include <memory>
#include <vector>

class DIAMOND_PRICE;
class DIAMOND_STORAGE;
class FIGURE_ENTRY;
class ISourceObjectData;
struct ICorvaneStation;
struct IPomarel2;

// Engine objects handed to the library: counted with atomics, deleted by
// the last Release.
template <class Face> class CorvaneCounted : public Face {
public:
    int AddRef() override { return ++count_; }
    int Release() override
    {
        const int left = --count_;
        if (left == 0)
            DeleteSelf();
        return left;
    }
    void DeleteSelf() override { delete this; }
    int References() const { return count_; }

protected:
    virtual ~CorvaneCounted() = default;

private:
    std::atomic<int> count_{1};
};

class KAVEM_API CorvaneDiamond final : public CorvaneCounted<ICorvaneDiamond> {
public:
    CorvaneDiamond(POLYHEDRON* polyhedron, double volume, bool owns);
    bool GetPolyhedron(POLYHEDRON** out, int* word) override;
    bool GetVolume(double* out) override;

private:
    ~CorvaneDiamond() override;
    POLYHEDRON* polyhedron_;
    double volume_;
    bool owns_;
};

// A diamond over the model: volume = mass / density x 200 when the engine's
// density is not 0, else the polyhedron's volume. With halfTurn a new copy
// with y and z of every vertex negated (the model deleted when owned);
// otherwise the model itself, owned as asked. Null for a null model.
KAVEM_API CorvaneDiamond* MakeCorvaneDiamond(DIAMOND_PRICE* model, bool halfTurn, bool owned);

// One form the library may start from: the values of the varied
// parameters, the cut model (owned) and the half-turn byte.
struct CorvaneForm {
    std::vector<double> values;
    DIAMOND_PRICE* model = nullptr;
    bool halfTurn = false;
};

class KAVEM_API CorvaneDiamondData final : public CorvaneCounted<ICorvaneDiamondData> {
public:
    // Takes a private copy of the stored diamond's model, normalised to
    // size 6.
    explicit CorvaneDiamondData(DIAMOND_STORAGE* stored);

    int GetParameterNameCount() override;
    // Null outside the list.
    const char* GetParameterName(int index) override;
    // False (outputs untouched) outside the list.
    bool GetBounds(double* lower, double* upper, int index) override;
    ICorvaneDiamond* GetInitialDiamond() override;
    bool GetValues(double* out) override;
    int GetFormCount() override;
    // False outside the list.
    bool GetFormValues(double* out, int index) override;
    // Null (ok set to 1) outside the list.
    ICorvaneDiamond* MakeDiamond(uint8_t* ok, int form, int ignored, const CorvaneValue* values) override;

    // The form at index, or the data's own (model, flipped) outside the list.
    CorvaneForm ownForm() const;

    DIAMOND_STORAGE* stored;  // not owned
    DIAMOND_PRICE* model = nullptr;
    bool flipped = false;
    std::vector<std::string> names;
    std::vector<double> values, lower, upper;
    std::vector<CorvaneForm> forms;
    ICorvaneDiamond* initial = nullptr;

private:
    ~CorvaneDiamondData() override;
};

// Holds the outside calculator and forwards its two calls.
class KAVEM_API CalculatorForwarder {
public:
    explicit CalculatorForwarder(ICorvaneCalculator* calculator) : calculator_(calculator) {}
    // The calculator's answer; false when it faulted.
    bool SetDiamondData(ICorvaneDiamondData* data);
    bool Calculate(bool bound, ICorvaneAnswer** out, const PLANE* base, void* a, void* b);

protected:
    ICorvaneCalculator* calculator_;
};

// The calculator, every library object to release when the context dies
// (in the order given) and the engine pomarel the library works over.
class KAVEM_API CorvaneRunContext final : public CorvaneCounted<ICorvaneObject>, public CalculatorForwarder {
public:
    CorvaneRunContext(ICorvaneCalculator* calculator, IPomarel2* pomarel, std::vector<ICorvaneObject*> keep);

private:
    ~CorvaneRunContext() override;
    IPomarel2* pomarel_;
    std::vector<ICorvaneObject*> keep_;
};

class KAVEM_API CorvaneStationProcess final : public IPlacementProcess {
public:
    explicit CorvaneStationProcess(HashTable& inputs);
    ~CorvaneStationProcess() override;

    // 1 ready (with or without a library), 0 for missing inputs.
    int Init() override;
    PROPERTY_SET* GetParameters() override;
    void AddRestrictions(MARKING* marking) override;
    void AddRestriction(OBJECT* object) override;
    PlacementResult* CalculateDiamond(const PLANE& base) override;

    // The result of an answer, or null.
    PlacementResult* convert(ICorvaneAnswer* answer);

    PROPERTY_SET* options;
    std::vector<OBJECT*> restrictions;  // not owned
    std::vector<std::unique_ptr<OBJECT>> convertedRestrictions;
    HashTable* inputs;  // the caller's
    CorvaneDiamondData* diamondData = nullptr;
    CorvaneRunContext* runContext = nullptr;
    bool bound = false;

private:
    void setUpLibrary(FIGURE_ENTRY* crystal, ISourceObjectData* source, std::vector<OBJECT*>& local,
                      int variedCode);
};

// The station of a library file by master kind (1, 2; null for others or
// when it cannot be made: the next call tries again).
KAVEM_API ICorvaneStation* CorvaneStationOfKind(int masterKind);

// The maker of kind 1 of the maker table.
KAVEM_API IPlacementProcess* MakeCorvaneStationProcess(HashTable& inputs);
