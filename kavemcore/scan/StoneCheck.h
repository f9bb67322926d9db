#pragma once
// The stone-position check around a marking burn: a snapshot of the stone
// compared with the reference the marking panel keeps. This station takes
// no snapshots, so the check only asks the operator whenever the panel
// holds a reference.

#include "KavemApi.h"

class OBJECT;

// A snapshot of the stone for the check; none (null) on this station.
KAVEM_API OBJECT* TakeStoneSnapshot();

// Asks the operator: the chosen button's index, -1 for none.
typedef int (*STONE_CHECK_ASK)(void* argument, const char* title, const char* text, int buttonCount,
                               const char* const* buttons);

// Compares the snapshot (taken; may be null) with the marking panel's
// reference. Without a reference the snapshot becomes it: true. With both,
// true when they agree. Otherwise with a message "Warning !" with it and
// "OK": false; without one the stone-position question, "Continue" storing
// the snapshot as the reference: true, "Cancel" (or none): false.
KAVEM_API bool CheckStonePosition(OBJECT* snapshot, const char* message, STONE_CHECK_ASK ask, void* argument);
