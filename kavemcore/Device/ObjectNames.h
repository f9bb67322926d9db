#pragma once
// Names of document objects, wherever each kind keeps its name.

#include "KavemApi.h"

class OBJECT;

// The object's name text: panels (type codes 1025-1177 and 9216-9471)
// answer their title, every other object its name operation. Null for a
// null object or one without a name.
KAVEM_API const char* GetObjectName(const OBJECT* object);
