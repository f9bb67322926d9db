#pragma once
// The recycler: a bin that owns inclusion containers taken out of the open
// model until they are restored into its tree or the bin is emptied (the
// automation root empties it on host event 1, when the model goes).

#include "viewer/automation/ModelAutomationContract.h"
#include "viewer/automation/RefCountImpl.h"
#include "viewer/shell/WorkSpaceRef.h"

#include <deque>

class IInclusionContainer;
class WorkSpace;

class CVitrelRecylcerAutomation final : public TVitrelRefCountDelete<IVitrelRecyclerAutomation> {
public:
    explicit CVitrelRecylcerAutomation(WorkSpace* workspace) : workspace_(WorkSpaceRefOf(workspace)) {}

    int GetVersion() override { return 1; }
    int GetCount() override { return static_cast<int>(entries_.size()); }
    const char* GetEntryName(int index) override;
    bool IsValidIndex(int index) override { return static_cast<unsigned>(index) < entries_.size(); }
    // False, the entry kept, for an invalid index, without an open
    // document or when its tree has no top item to take the inclusion.
    bool Restore(int index) override;
    bool Empty() override;
    // Takes the container at the front; false for null.
    virtual bool Add(IInclusionContainer* container);

    // Host event 1 empties the bin.
    static void OnHostEvent(IVitrelAuto* face, int code, intptr_t parameter);

private:
    ~CVitrelRecylcerAutomation() override { Empty(); }

    WorkSpaceRef workspace_;
    std::deque<IInclusionContainer*> entries_;
};
