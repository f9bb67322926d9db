#pragma once
// Console commands on the current marking panel: MPPressButton,
// MPSetValue, MPUISetValue, MPAddCommand, MPCommand, MPMethod, MPMarking
// and LoadStandardMethods.

#include "KavemApi.h"

// Binds their handlers to the command table's rows and registers the
// standard methods files' list type (at start-up).
KAVEM_API void BindMarkingPanelCommands();
