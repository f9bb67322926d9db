/*
 * Hands out movement tools through one replaceable maker, or the do-nothing base class without it.
 */
#include "Photo/MovementTool.h"

namespace {

MOVEMENT_TOOL* (*gMovementToolMaker)() = nullptr;

}  // namespace

MOVEMENT_TOOL* MakeMovementTool() { return gMovementToolMaker ? gMovementToolMaker() : new MOVEMENT_TOOL; }

void SetMovementToolMaker(MOVEMENT_TOOL* (*maker)()) { gMovementToolMaker = maker; }
