#pragma once
// A weak handle on the automation root for host faces that plug-ins may
// keep longer than the root lives: it reads null once the root's
// destructor has freed the plug-ins. No reference is counted (a face the
// root owns would otherwise keep its owner alive). GUI thread only.

#include <memory>

class CVitrelAutomation;

class AutomationRef {
public:
    AutomationRef() = default;
    explicit AutomationRef(std::shared_ptr<CVitrelAutomation* const> slot) : slot_(std::move(slot)) {}
    CVitrelAutomation* Get() const { return slot_ ? *slot_ : nullptr; }

private:
    std::shared_ptr<CVitrelAutomation* const> slot_;
};
