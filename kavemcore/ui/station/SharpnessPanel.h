#pragma once
// The sharpness form ("Sharpness"): the range and the number of steps of a
// search along the X axis and the fields of its report. No procedure reads
// it and its "Start" has no action; its controls are registered by name.
//
// Main thread only.

#include "KavemApi.h"
#include "ui/station/TunePanels.h"

class KAVEM_API SHARPNESS_PANEL : public TUNE_PANEL {
public:
    SHARPNESS_PANEL();
};

// The form, 256 x 256, as the tune panels open.
KAVEM_API int OpenSharpnessPanel();
// Start-up: main's "Tune: Sharpness".
KAVEM_API void InstallSharpnessPanel();
