#pragma once
// The appraiser agent: the allocations (a parameter appraiser and its
// partner) of the engine's loaded appraisers, the one selected, kept in
// the profile under "Allocation" / "Selected appraiser", and the import of
// appraisers from the grading editor. Registered on the automation root;
// GUI thread only.

#include "viewer/automation/AppraiserAgentContract.h"

#include <string>
#include <vector>

class CVitrelAutomation;
class IVitrelAutomation;
class WorkSpace;
class wxEvtHandler;

namespace Kavem {
class IAppraiser;
class IParameterAppraiser;
class IParameterAppraiserContainer;
}  // namespace Kavem

// The grading editor's data manager as the host calls it.
class IDiamondGradingDataManager {
public:
    virtual int AddRef() = 0;
    virtual int Release() = 0;
    // Loads the appraisers of source; false when it cannot.
    virtual bool Load(const char* source) = 0;
    virtual int GetNameCount() = 0;
    virtual const char* GetName(int index) = 0;

protected:
    virtual ~IDiamondGradingDataManager() = default;
};
// The editor's entry: a new manager (count 1) or null.
typedef IDiamondGradingDataManager* (*MakeGradingDataManagerEntry)();

enum : int {
    CMD_APPRAISERS_CHANGED = 33014,
    HOST_EVENT_ALLOCATION_SELECTED = 1313,
    HOST_EVENT_DIAMOND_APPRAISER_SELECTED = 1314,
    HOST_EVENT_ALLOCATIONS_KEPT = 1315,
    HOST_EVENT_ALLOCATIONS_CHANGED = 1316,
    PANEL_APPRAISERS = 35,
};

class CAppraiserAgent final : public TBlwRefCounted<IAppraiserAgent> {
public:
    struct Allocation {
        int index;  // in the engine's parameter-appraiser container
        std::string label;
        std::string name;
        std::string partner;
        bool operator==(const Allocation& other) const
        {
            return index == other.index && name == other.name && partner == other.partner;
        }
    };

    // The root is borrowed: it owns the agent through its registry.
    explicit CAppraiserAgent(CVitrelAutomation* root);

    // Makes an agent and registers it on the root; null when that fails.
    static CAppraiserAgent* Install(CVitrelAutomation* root);
    // The root's agent, or null.
    static CAppraiserAgent* FromRoot(IVitrelAutomation* root);

    int GetDiamondAppraiserCount() override { return static_cast<int>(diamondNames_.size()); }
    int GetSelectedDiamondAppraiser() override { return selectedDiamond_; }
    bool SelectDiamondAppraiser(int index) override;
    const char* GetDiamondAppraiserName(int index) override;
    int GetAllocationCount() override { return static_cast<int>(allocations_.size()); }
    int GetSelectedAllocation() override { return allocations_.empty() ? -1 : selected_; }
    bool SelectAllocation(int index) override { return SelectAllocation(index, true); }
    const char* GetAllocationLabel(int index) override;
    const char* GetAllocationAppraiserName(int index) override;
    const char* GetAllocationPartnerName(int index) override;
    const char* GetGradingSource() override { return gradingSource_.c_str(); }
    const char* GetGradingText2() override { return gradingText2_.c_str(); }
    bool ImportGradingAppraisers() override;
    bool ShowAppraiserPanel(bool show) override;
    int QueryImpl(const GUID* id, void** out) override;

    // Reads the allocations of the engine's container again.
    void RefreshAllocations();
    bool SelectAllocation(int index, bool notify);
    // Makes the allocation whose appraiser is "MYGIA" current without
    // remembering it; false when there is none.
    bool SelectDefaultAppraiser();
    const std::vector<Allocation>& Allocations() const { return allocations_; }

    // Where the editor's entry is looked up; by default the already loaded
    // editor library in the program's folder.
    void SetGradingManagerEntry(MakeGradingDataManagerEntry entry) { gradingEntry_ = entry; }
    // The "already loaded" editor's entry, or null.
    static MakeGradingDataManagerEntry FindGradingManagerEntry();

private:
    const Allocation* At(int index) const;
    void Post(int event) const;
    void PostCommand() const;

    CVitrelAutomation* root_;
    std::vector<Allocation> allocations_;
    bool hasAllocations_ = false;
    int selected_ = -1;
    std::vector<std::string> diamondNames_;
    int selectedDiamond_ = -1;
    WorkSpace* workspace_;
    std::string gradingSource_;
    std::string gradingText2_;
    std::string command_;
    wxEvtHandler* mainWindow_;
    MakeGradingDataManagerEntry gradingEntry_ = nullptr;
};

// Makes the pair current; remembers the appraiser's name when it has one.
// True when the name was written to the profile.
bool ApplyAllocation(Kavem::IParameterAppraiserContainer* container, Kavem::IParameterAppraiser* appraiser,
                     Kavem::IParameterAppraiser* partner);
// Selects (with notification) the first allocation whose appraiser is
// named name (exact); false when none is.
bool SelectAllocationByName(IVitrelAutomation* root, const std::string& name);
// Selects the allocation remembered in the profile.
bool RestoreSelectedAllocation(IVitrelAutomation* root);
// SelectDefaultAppraiser of the root's agent.
bool SelectDefaultAppraiser(IVitrelAutomation* root);
// The 1-based index of the clarity grade of appraiser whose text is text.
bool FindAppraiserValueIndex(const Kavem::IAppraiser* appraiser, const std::string& text, int* index);
