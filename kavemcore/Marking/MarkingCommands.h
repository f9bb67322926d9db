#pragma once
// Console commands on the current marking panel: MPPressButton, MPMethod
// and MPCommand ("Print Best").

#include "KavemApi.h"

// Binds their handlers to the command table's rows (at start-up).
KAVEM_API void BindMarkingPanelCommands();
