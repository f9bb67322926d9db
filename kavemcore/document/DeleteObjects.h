#pragma once
// Deleting the objects held by a holder together with their dependants.

#include "KavemApi.h"

class OBJECT;

// Deletes every object linked to holder and, before each, the objects that
// depend on it (the children of its parent-to-child links, depth first).
// The holder itself stays. Main thread only.
KAVEM_API void DeleteObject(OBJECT* holder);
