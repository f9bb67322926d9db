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
