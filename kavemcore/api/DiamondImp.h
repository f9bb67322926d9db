#pragma once
// DiamondImp: the API diamond over one stored diamond of a solution's
// marking, with its name unique in the solution, the geometric model of
// the placed cut, re-placement, the optimisation copy and the small
// interfaces it answers by identifier (movable view, placement adaptor,
// parametric cut editor, appraiser-data editor, extra cutting
// information). Main thread only.

#include "KavemApi.h"
#include "api/KavemNames.h"
#include "api/OptimizationWrappers.h"
#include "api/SubjectImpl.h"

#include <cstdint>
#include <string>

class DIAMOND_ENTRY;
class DIAMOND_STORAGE;

namespace Kavem {

KAVEM_API extern const GUID IID_IKavem3DObject;          // {70347C1F-D8A6-4D32-9C1D-47C304A1AF1C}
KAVEM_API extern const GUID IID_IParametricObject;       // {7000ECC4-EC41-4577-A2B1-6A9BA1C32A56}
KAVEM_API extern const GUID IID_IAdditionalCuttingInfo;  // {81340D6E-9EE5-41BE-BA50-9304E5412360}
KAVEM_API extern const GUID IID_IAppraiserDataObject;    // {E9307CF2-5EC7-4C0A-98EC-4DA7A068BDFC}

// The status a movable view answers for an interface it does not have.
constexpr int32_t STATUS_NO_INTERFACE = static_cast<int32_t>(0x80004002u);

// The movable-object view of a diamond (IID_IKavem3DObject).
class KAVEM_API IKavem3DObject {
public:
    virtual int32_t QueryInterface(const GUID& id, void** out) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;
    // Moves the diamond (its move); answers 0.
    virtual int32_t move(const CONFORM& placement) = 0;

protected:
    ~IKavem3DObject() = default;
};

// What a diamond of a cutting that is not installed tells about it.
class KAVEM_API IAdditionalCuttingInfo {
public:
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;
    virtual int version() = 0;        // 1
    virtual bool isAvailable() = 0;   // false
    virtual void firstId(GUID* out) = 0;   // the stored cutting identifier
    virtual void secondId(GUID* out) = 0;  // the stored original class identifier
    virtual bool secondText(String& out) = 0;  // the stored module
    virtual bool firstText(String& out) = 0;   // the stored cutting name

protected:
    ~IAdditionalCuttingInfo() = default;
};

// Related parameter ids of an enumerated parameter.
enum : int { RELATED_OWN_LIST = 1025, RELATED_DEFAULT_LIST = 1026 };
constexpr int MAX_RELATED_IDS = 99;

// Receives the parameters of a parametric editor's enumeration.
class KAVEM_API IParameterSink {
public:
    // related: the related ids ending with 0 (at most 99 before it).
    virtual void parameter(int id, const char* longName, const char* shortName, int kindCode,
                           const int32_t* valueDescription, int listKind, const int32_t* related) = 0;

protected:
    ~IParameterSink() = default;
};

// The parametric cut editor (IID_IParametricObject).
class KAVEM_API IParametricObject : public KavemObject {
public:
    virtual void cuttingGuid(GUID* out) = 0;
    virtual bool cuttingName(String& out) = 0;
    virtual bool getParameter(int id, double* out) = 0;
    virtual bool setParameter(int id, double value) = 0;
    virtual bool isValid() = 0;
    // The model's parameters (at most 100) in order, each with its long
    // and short name, kind code (257 with a 36-byte value description for
    // a format of the cut's own, else 256 + the negated format code, 258
    // for percentages) and related ids. True; also for a null sink.
    virtual bool enumerate(IParameterSink* sink) = 0;
    virtual void recalculate() = 0;
    virtual bool volume(double* out) = 0;
    // The working cut model becomes the diamond's.
    virtual bool apply() = 0;

protected:
    IParametricObject() = default;
};

// Grade kinds of the appraiser-data editor.
enum : int {
    APPRAISER_DATA_CLARITY = 65538,
    APPRAISER_DATA_COLOUR = 65539,
    APPRAISER_DATA_FLUORESCENCE = 65540,
};

// The appraiser-data editor (IID_IAppraiserDataObject).
class KAVEM_API IAppraiserDataObject : public KavemObject {
public:
    virtual bool setValue(int value, int kind) = 0;
    virtual bool getValue(int* out, int kind) = 0;
    virtual bool apply() = 0;

protected:
    IAppraiserDataObject() = default;
};

// The related ids of parameter id into out (ending with 0, at most 99 ids
// before it): its own list when given (ended by 5098, 5097 standing for
// id), else the default list of the id. Answers the list kind.
KAVEM_API int RelatedParameterIds(int id, const int32_t* ownList, int32_t out[MAX_RELATED_IDS + 1]);

class KAVEM_API DiamondImp : public IKavemSubjectImpl<Diamond>, public PlacedObject {
public:
    // Over the stored diamond (not owned), named "<cutting> <n>" in names.
    DiamondImp(DIAMOND_STORAGE* storage, NameCheckerImp& names);

    bool queryOwn(const GUID& id, void** out) override;

    void getName(String& out) const;
    // Equal names do nothing; a taken name throws ErrNameNotUnique.
    void setName(const char* text);
    const GeometricModel* getGeometricModel() const { return &model_; }
    // Colours the diamond (0x00BBGGRR): its model shows the colour given,
    // the stored diamond and its figure keep the palette entry nearest to
    // it, which a rebuilt model shows.
    void setColour(uint32_t colour);
    // Whether the ray test of the figure (FigureSideHit with b as the point
    // and a as the direction) meets a side; the figure is made first.
    bool hitTest(const DEVORU& a, const DEVORU& b);
    double getMass() const;
    double getPrice() const;
    // The current diamond appraiser's clarity text, else "n/a".
    void getGradeText(String& out) const;
    // The same wrapper every time, one reference added per call.
    KavemOptimizationDiamond* getOptimizationDiamond() override;
    // A wrapper without record changes nothing.
    void setOptimizationDiamond(KavemOptimizationDiamond* diamond) override;

    // A scale other than 1 resizes the cut model; the stored scale stays 1.
    void setPlacementTo(const CONFORM& placement);
    // The given placement applied before the current one.
    void transform(const CONFORM& placement);
    // The rotations composed, the shifts added, the scales multiplied.
    void move(const CONFORM& placement);

    // PlacedObject (the placement adaptor).
    bool getPlacement(CONFORM& out) override;
    bool setPlacement(const CONFORM& x) override;
    bool applyTransformation(const BASIS& m) override;
    bool moveBy(const CONFORM& c) override;

    // The diamond leaves its solution: the stored diamond is dropped, the
    // name released and the model emptied. Later calls give neutral
    // answers (no mass, no placement, no optimisation copy).
    void detach();

    // Null once detached.
    DIAMOND_STORAGE* storage() const { return storage_; }
    DIAMOND_ENTRY* figure() const { return figure_; }

protected:
    ~DiamondImp() override;

private:
    void fillModel();
    void rebuild();
    DIAMOND_ENTRY* ensureFigure();

    DIAMOND_STORAGE* storage_;
    DIAMOND_ENTRY* figure_ = nullptr;
    GeometricModel model_;
    KavemOptimizationDiamond* optimisationCopy_ = nullptr;
    std::string name_;
    NameCheckerImp* names_;
};

}  // namespace Kavem
