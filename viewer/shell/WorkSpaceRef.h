#pragma once
// A weak handle on a workspace for objects that plug-ins may keep longer
// than the workspace lives: it reads null once the workspace is gone. The
// workspace owns the shared slot and clears it in its destructor, after
// its plug-ins are unloaded. GUI thread only.

#include <memory>

class WorkSpace;

class WorkSpaceRef {
public:
    WorkSpaceRef() = default;
    explicit WorkSpaceRef(std::shared_ptr<WorkSpace* const> slot) : slot_(std::move(slot)) {}
    WorkSpace* Get() const { return slot_ ? *slot_ : nullptr; }

private:
    std::shared_ptr<WorkSpace* const> slot_;
};

// The workspace's handle; an empty one for null.
WorkSpaceRef WorkSpaceRefOf(WorkSpace* workspace);
