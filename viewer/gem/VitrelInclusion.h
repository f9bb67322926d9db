#pragma once
// The engine's face of a viewer inclusion: a counted, observable
// Kavem::Inclusion over an inclusion container, which it does not own.

#include "api/SubjectImpl.h"

class C3DInclusionContainer;

class CKavemVitrelInclusion final : public Kavem::IKavemSubjectImpl<Kavem::Inclusion> {
public:
    // Count 1 (the maker's reference).
    explicit CKavemVitrelInclusion(C3DInclusionContainer* container);

    void getName(Kavem::String& name) const;
    void setName(const char* text);
    // No engine group defect stands behind a viewer inclusion.
    GROUP_DEFECT* getOptimizationInclusion() override { return nullptr; }
    C3DInclusionContainer* getContainer() const { return container_; }

protected:
    ~CKavemVitrelInclusion() override = default;

private:
    C3DInclusionContainer* container_;
};
