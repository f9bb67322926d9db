#include "radiel/Environment.h"

EnvironmentImpl::EnvironmentImpl(int32_t kind) : kind_(kind) { options_ = new PanoramaOptionsImpl(); }

void EnvironmentImpl::SetIlluminationSource(IIlluminationSource* source)
{
    illuminationSource_ = source;
    options_->SetIlluminationSource(source);
}
