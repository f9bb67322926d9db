#include "ui/SystemSettings.h"

#include "mainlib/Console.h"
#include "mainlib/DiagnosticCommands.h"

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

namespace {

// The engine has no screen saver: the command is accepted and changes
// nothing.
CommandBinding gBindings[] = {
    {"setscreensaver", &IgnoredCommand},
};

}  // namespace
