#pragma once
// A part of a record held to its stored size: the one bounded reader.

#include "document/RecordInput.h"

using SECTION_INPUT = RECORD_INPUT;
