#pragma once
// Moving a file: a rename, or a copy and removal when the two names lie on
// different file systems.

#include "KavemApi.h"

// Moves the file from to to (stored names; backslashes allowed). An
// existing to is replaced. False, with from left in place, when the file
// cannot be moved.
KAVEM_API bool MoveFileTo(const char* from, const char* to);
