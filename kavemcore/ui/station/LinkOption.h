#pragma once
// The engine's link option word: bit 0 on moves linked objects together.
// Setting or clearing it raises EVENT_LINK_OPTION, whose listeners bring
// their checks in line.
//
// Main thread only.

#include "KavemApi.h"

enum : int {
    EVENT_LINK_OPTION = 0x1F04,  // the link option word changed; argument: null
    LINK_OPTION_MOVE_LINKED = 1,
};

KAVEM_API int GetLinkOption();
// Sets or clears bit 0, then raises EVENT_LINK_OPTION.
KAVEM_API void SetLinkOption();
KAVEM_API void ClearLinkOption();
