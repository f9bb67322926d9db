#pragma once
// Trial moves of the vorn search over the move codes: composing
// placements, the step setting and the pomarel fit.

#include "KavemApi.h"
#include "crystal/VornTrace.h"
#include "devoru/Devoru.h"
#include "optimise/MoveCodes.h"

// a composed with b (p -> a(b(p))): the spin product of unit length with
// components below 1e-64 set to 0, flags or-ed with 1.
KAVEM_API BASIS VornCompose(const BASIS& a, const BASIS& b);
// The "StepMove" setting (0.5 when the row is missing).
KAVEM_API double VornStepMove();
// A VORN_FIT over the engine's pomarel: fitContext is a PomarelContext.
KAVEM_API double PomarelFit(void* fitContext, const BASIS& placement, double lowerBound);
