#pragma once
// The station's large-object scanning as the marking panel asks it: the
// question it has pending before a run (the station installs it).
//
// Main thread only.

#include "KavemApi.h"

class QUESTION;

// The station's question object (null: none); it stays the station's.
KAVEM_API void SetLargeObjectQuestion(QUESTION* question);
// The installed question while it is pending, else null.
KAVEM_API QUESTION* PendingLargeObjectQuestion();
