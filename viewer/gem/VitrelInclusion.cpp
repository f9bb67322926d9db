#include "viewer/gem/VitrelInclusion.h"

#include "viewer/gem/InclusionContainer.h"

CKavemVitrelInclusion::CKavemVitrelInclusion(C3DInclusionContainer* container) : container_(container) {}

void CKavemVitrelInclusion::getName(Kavem::String& name) const
{
    name.initFrom(container_ ? container_->GetName().c_str() : "");
}

void CKavemVitrelInclusion::setName(const char* text)
{
    if (container_)
        container_->SetName(text ? text : "");
}
