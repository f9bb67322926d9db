#pragma once
// The solution objects of the open model as plug-ins see them. Separate
// from the plug-in contract so that code with its own POLYHEDRON (the gem
// renderer's) can include that contract.

#include "viewer/automation/AppraiserAgentContract.h"
#include "viewer/automation/VitrelPluginContract.h"

#include <cstdint>

class POLYHEDRON;
namespace Kavem {
class Diamond;
class Solution;
}

// A cut plan as an allocation: its totals and its diamonds by index.
class IAllocationSolution : public IVitrelAuto {
public:
    virtual const char* GetName() = 0;
    virtual double GetTotalMass() = 0;
    virtual double GetTotalPrice() = 0;
    virtual bool GetUserFlag() = 0;
    virtual int GetDiamondCount() = 0;
    virtual const char* GetDiamondCutName(int index) = 0;
    virtual const char* GetDiamondGradeText(int index) = 0;
    virtual double GetDiamondMass(int index) = 0;
    virtual double GetDiamondPrice(int index) = 0;
    virtual void* Reserved13() = 0;
};

// One solution of the open model as plug-ins and panels see it. Texts
// point into the object and stay valid until the next call that fills the
// same kind of text (names; cut and appraisal texts).
class IVitrelSolution : public IAllocationSolution {
public:
    virtual int GetNumber() = 0;
    virtual double GetYield() = 0;
    // False when the engine refuses the name or there is no solution.
    virtual bool SetName(const char* name) = 0;
    virtual bool HasColour() = 0;
    // 0x00BBGGRR; 0 without a colour.
    virtual uint32_t GetColour() = 0;
    virtual void SetColour(uint32_t colour) = 0;
    virtual void ClearColour() = 0;
    virtual const char* GetDiamondDataText1(int index) = 0;
    virtual const char* GetDiamondDataText2(int index) = 0;
    virtual const char* GetDiamondName(int index) = 0;
    virtual int GetLayerCount() = 0;
    virtual int Reserved25() = 0;
    virtual double GetDiamondWeight(int index) = 0;
    virtual int GetState() = 0;
    virtual bool SetState(int state) = 0;
    virtual double GetTotalWeight() = 0;
    virtual bool GetItemFlagA() = 0;
    virtual void SetItemFlagA(bool value) = 0;
    virtual bool GetItemFlagB() = 0;
    virtual double GetPriceChange() = 0;
    virtual double GetMassChange() = 0;
    virtual double GetMassChangeRatio() = 0;
    virtual bool ItemAction3() = 0;
    virtual bool ItemAction4() = 0;
    virtual void* Reserved38() = 0;
    struct NumberRecord {
        int32_t number;
        int32_t value;
    };
    // A process-wide record {number, value}, valid until the next call.
    virtual const NumberRecord* GetNumberRecord(int32_t value) = 0;
    // The placed polyhedron of diamond index, owned by the solution object:
    // valid until the next call for the same index, or until a call after
    // the solution gained diamonds (that call replaces every kept one).
    virtual const POLYHEDRON* GetDiamondPolyhedron(int index) = 0;
    virtual Kavem::Diamond* GetDiamond(int index) = 0;
    virtual Kavem::Solution* GetEngineSolution() = 0;
    // Deletes the object (Release at zero calls it).
    virtual void Free() = 0;
    virtual void SetUserFlag(bool value) = 0;
    virtual void* Reserved46() = 0;
    virtual void* Reserved47() = 0;
};

// One diamond of the open model (or the polished stone) as plug-ins see
// it.
class IVitrelDiamondAutomation : public IVitrelAuto {
public:
    // A new handle on a new polyhedron of the diamond's model, owned by the
    // caller; null without one.
    virtual IPolyhedronPtr* GetPolyhedron() = 0;
    // The orientation computed from the model's similarity.
    virtual CONFORM* GetConform() = 0;
    virtual CONFORM* GetCutConform() = 0;
    virtual const GUID* GetCuttingId() = 0;
    // The diamond's placement (64 bytes).
    virtual CONFORM* GetPlacement() = 0;
    virtual bool SetPlacement(const CONFORM* placement) = 0;
    // A new appraiser of the diamond for the caller (one reference); null
    // unless the diamond is parametric and a parameter appraiser is chosen.
    virtual IParameterAppraiser* GetParametersAppraiser() = 0;
    virtual int GetAttachment() = 0;
    virtual double GetMass() = 0;
    virtual int QueryOptimizationData(int kind, int value) = 0;
    virtual double GetMassFromVolume() = 0;
    virtual const char* GetGradeText() = 0;
    virtual int GetRandomMarker() = 0;
    virtual int GetParameterMode() = 0;
    virtual bool SetParameterMode(int mode) = 0;
    virtual bool GetCutParameter(int index, double* value) = 0;
    virtual bool SetCutParameter(int index, double value) = 0;
    virtual const char* GetText(int kind) = 0;
};

constexpr GUID IID_IVitrelSolutionAutomation = MakeGuid("{A36B7623-70FB-4029-93F4-F117EFBAF981}");

// The solutions of the open model and its active diamond.
class IVitrelSolutionAutomation : public IVitrelAuto {
public:
    // The active diamond (or the polished stone) with a reference for the
    // caller; null without one.
    virtual IVitrelDiamondAutomation* GetActiveDiamond() = 0;
    virtual bool Activate(IVitrelDiamondAutomation* diamond) = 0;
    virtual int GetSolutionCount() = 0;
    // With a reference for the caller; null out of range.
    virtual IVitrelSolution* GetSolution(int index) = 0;
    virtual bool ShowOnlySolution(IVitrelSolution* solution) = 0;
    virtual IVitrelSolution* GetActiveSolution() = 0;
    virtual bool SelectSolution(IVitrelSolution* solution) = 0;
    virtual bool CanAddSolution(Kavem::Solution* solution) = 0;
    virtual IVitrelSolution* AddSolution(Kavem::Solution* solution) = 0;
};
