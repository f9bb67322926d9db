#pragma once
// The automation object of one solution item: the solution's totals, its
// diamonds by index (names, masses, prices, appraisal texts, placed
// polyhedra and weights), its colour and the item's grading state, flags
// and actions. Main thread only.

#include "viewer/automation/RefCountImpl.h"
#include "viewer/automation/VitrelSolutionContract.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace Kavem {
class SolutionImp;
}

// What a solution object asks of the tree item that shows its solution.
class VitrelSolutionItem {
public:
    virtual Kavem::Solution* GetSolution() const = 0;
    virtual int GetGradingState() const = 0;
    // A grading request 1-4; the item's answer.
    virtual bool RequestGrading(int request) = 0;
    // 3 rollback, 4 commit; the item's answer.
    virtual bool RunAction(int action) = 0;
    virtual bool GetFlagA() const = 0;
    virtual void SetFlagA(bool value) = 0;
    virtual bool GetFlagB() const = 0;
    virtual double GetMassChange() const = 0;
    virtual double GetPriceChange() const = 0;
    // The open model's rough mass and density factor; false without one.
    virtual bool GetOpenModel(double* roughMass, double* densityFactor) const = 0;
    // The diamond's polyhedron with its placement (the caller deletes it),
    // or null.
    virtual POLYHEDRON* MakeDiamondPolyhedron(Kavem::Diamond* diamond) const = 0;
    // A host event through the workspace of the item's tree.
    virtual void BroadcastEvent(int code, intptr_t parameter) = 0;

protected:
    ~VitrelSolutionItem() = default;
};

// Host event 1283: a solution object changed (its pointer the parameter).
constexpr int HOST_EVENT_SOLUTION_CHANGED = 1283;

class CVitrelSolution final : public TVitrelRefCountImpl<IVitrelSolution> {
public:
    // The number of the engine solution's optimisation solution, or, when
    // that is 0 or less, the next value of the process-wide counter.
    explicit CVitrelSolution(VitrelSolutionItem* item);

    int GetVersion() override { return 18; }
    const char* GetName() override;
    double GetTotalMass() override;
    double GetTotalPrice() override;
    bool GetUserFlag() override { return userFlag_; }
    int GetDiamondCount() override;
    const char* GetDiamondCutName(int index) override;
    const char* GetDiamondGradeText(int index) override;
    double GetDiamondMass(int index) override;
    double GetDiamondPrice(int index) override;
    void* Reserved13() override { return Reserved38(); }
    int GetNumber() override { return number_; }
    double GetYield() override;
    bool SetName(const char* name) override;
    bool HasColour() override;
    uint32_t GetColour() override;
    void SetColour(uint32_t colour) override;
    void ClearColour() override;
    const char* GetDiamondDataText1(int index) override { return DataText(index, 1); }
    const char* GetDiamondDataText2(int index) override { return DataText(index, 2); }
    const char* GetDiamondName(int index) override;
    int GetLayerCount() override;
    int Reserved25() override { return 0; }
    double GetDiamondWeight(int index) override;
    int GetState() override { return item_ ? item_->GetGradingState() : 0; }
    bool SetState(int state) override;
    double GetTotalWeight() override;
    bool GetItemFlagA() override { return item_ && item_->GetFlagA(); }
    void SetItemFlagA(bool value) override
    {
        if (item_)
            item_->SetFlagA(value);
    }
    bool GetItemFlagB() override { return item_ && item_->GetFlagB(); }
    double GetPriceChange() override { return item_ ? item_->GetPriceChange() : 0.0; }
    double GetMassChange() override { return item_ ? item_->GetMassChange() : 0.0; }
    double GetMassChangeRatio() override;
    bool ItemAction3() override { return ItemAction(3); }
    bool ItemAction4() override { return ItemAction(4); }
    void* Reserved38() override { return nullptr; }
    const NumberRecord* GetNumberRecord(int32_t value) override;
    const POLYHEDRON* GetDiamondPolyhedron(int index) override;
    Kavem::Diamond* GetDiamond(int index) override;
    Kavem::Solution* GetEngineSolution() override { return solution_; }
    void Free() override { delete this; }
    void SetUserFlag(bool value) override { userFlag_ = value; }
    void* Reserved46() override { return Reserved38(); }
    void* Reserved47() override { return nullptr; }

    // The item goes: a holder of a reference keeps an object that answers
    // as one without a solution.
    void Detach()
    {
        item_ = nullptr;
        solution_ = nullptr;
    }

    // The process-wide solution counter (the automation root's).
    static int GetSolutionCounter();
    static void SetSolutionCounter(int value);

private:
    ~CVitrelSolution() override;
    Kavem::SolutionImp* Engine() const;
    std::vector<Kavem::Diamond*> Diamonds() const;
    const char* DataText(int index, int which);
    bool ItemAction(int action);
    // The rough mass of the open model when it is at least 1e-6.
    bool RoughMass(double* mass) const;

    VitrelSolutionItem* item_;
    Kavem::Solution* solution_;
    bool userFlag_ = false;
    int number_ = 0;
    std::string name_;
    std::vector<POLYHEDRON*> polyhedra_;
    std::string text_;
};
