#include "ui/SystemSettings.h"

SYSTEM_SETTINGS::~SYSTEM_SETTINGS()
{
    delete[] parameterAppraiser;
    delete[] optimisationAppraiser;
    delete[] diamondAppraiser;
    delete[] listedAppraiser;
}

int SYSTEM_SETTINGS::getType() const
{
    return SYSTEM_SETTINGS_TYPE;
}

const char* SYSTEM_SETTINGS::getTypeName() const
{
    return "SYSTEM_SETTINGS";
}
