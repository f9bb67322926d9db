#pragma once
// The table of hooks: every routine a lower area takes from a higher one
// (a hook, factory, sink or source) is entered here by name where its slot
// lives, with a probe that answers whether the product installed it. The
// start-up check lists the table.

#include "KavemApi.h"

typedef bool (*HOOK_PROBE)();

KAVEM_API void RegisterHook(const char* name, HOOK_PROBE installed);
// Every entry in the order entered.
KAVEM_API void ForEachHook(void (*visit)(const char* name, bool installed, void* context), void* context);

// Enters a hook at static initialisation: one at namespace scope beside
// the slot.
struct KAVEM_API HookEntry {
    HookEntry(const char* name, HOOK_PROBE installed) { RegisterHook(name, installed); }
};
