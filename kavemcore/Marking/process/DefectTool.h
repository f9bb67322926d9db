#pragma once
// The defect tool entry of the SETUP panel's "Defect" button.

#include "KavemApi.h"

// Opens the photo blocks panel and the defect list panel. word is the
// button's option word (null for none).
KAVEM_API void OpenDefectTool(const char* word);
