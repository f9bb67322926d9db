#pragma once
// Installing the rough classification panel, apart from its header so that
// the desktop's start-up can call it without the panel's row types.

#include "KavemApi.h"

// The opener of the cutting-information action, the refresher of the
// process-wide rough classification and the desktop "Open" item.
KAVEM_API void InstallRoughClassificationPanel();
