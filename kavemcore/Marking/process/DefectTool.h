#pragma once
// The defect tool entry of the SETUP panel's "Defect" button.

#include "KavemApi.h"

// With at least two words and the second "old" (case ignored) the old
// defect panel; else the photo blocks panel and the defect list panel.
KAVEM_API void OpenDefectTool(int count, const char* const* words);
