#pragma once
// The appraiser agent as plug-ins reach it through the automation root:
// the allocations (a parameter appraiser and its partner) and the diamond
// appraisers the viewer offers.

#include "viewer/automation/BlwInterface.h"

constexpr GUID IID_IAppraiserAgent = MakeGuid("{2A908856-1C23-4F3D-966E-4AF887459543}");

class IAppraiserAgent : public IBlwInterface {
public:
    virtual int GetDiamondAppraiserCount() = 0;
    virtual int GetSelectedDiamondAppraiser() = 0;
    virtual bool SelectDiamondAppraiser(int index) = 0;
    // Null out of range.
    virtual const char* GetDiamondAppraiserName(int index) = 0;
    virtual int GetAllocationCount() = 0;
    // -1 when there are no allocations.
    virtual int GetSelectedAllocation() = 0;
    // Makes the allocation current, remembers it and notifies.
    virtual bool SelectAllocation(int index) = 0;
    // Null out of range.
    virtual const char* GetAllocationLabel(int index) = 0;
    virtual const char* GetAllocationAppraiserName(int index) = 0;
    virtual const char* GetAllocationPartnerName(int index) = 0;
    virtual const char* GetGradingSource() = 0;
    virtual const char* GetGradingText2() = 0;
    virtual bool ImportGradingAppraisers() = 0;
    // False without a workspace.
    virtual bool ShowAppraiserPanel(bool show) = 0;
};

// A price appraiser bound to one diamond's parameters, as plug-ins get it
// from the diamond's automation face.
class IParameterAppraiser {
public:
    // 1.
    virtual int GetVersion() = 0;
    virtual int AddRef() = 0;
    // The last release frees the object.
    virtual int Release() = 0;
    // False without an appraiser or when the evaluation fails.
    virtual bool Evaluate(int kind, int option) = 0;
    // The appraiser's parameter-value text of the value; valid until the
    // next call on this object. False without an appraiser.
    virtual bool GetValueText(const char** text, int value) = 0;
    virtual const char* GetName() = 0;
    virtual bool IsValid() = 0;
    virtual int Reserved1() { return 0; }
    virtual void Reserved2() {}
    virtual const char* GetDiamondText() = 0;
    // Carats from the refreshed volume; 0 without a diamond.
    virtual double GetMass() = 0;
    virtual double GetValue() = 0;
    // GetMass to hundredths, 0.15 of a hundredth rounding up.
    virtual double GetRoundedMass() = 0;

protected:
    virtual ~IParameterAppraiser() = default;
    virtual void Free() = 0;
};
