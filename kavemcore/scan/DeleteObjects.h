#pragma once
// The deletion of held objects lives with the documents, beneath the
// processes that free their objects with it.
#include "document/DeleteObjects.h"
