#pragma once
// Simplification of polyhedra through the outside library "Tessane.so"
// from the program's folder. The library and its station are loaded on
// first use and kept for the run. Every failure answers false; a missing
// library prints "File <Tessane.so> for simplification model could not
// found. Please contact to your distributor.\n" on each call, an
// exception inside it "Error in Simplification (Tessane.so)\n", and a
// processor fault inside it is reported as the engine's fault error and
// keeps the library from being called again.

#include "KavemApi.h"

class POLYHEDRON;
class IPolyhedronSimplifier;

// The simplifier interface of the shared station; null without one.
KAVEM_API IPolyhedronSimplifier* GetPolyhedronSimplifier();

// Simplifies source at t1, t2 and t3 into fine, medium and coarse; a
// tolerance without a result leaves its target as it is.
KAVEM_API bool SimplifyLevels(POLYHEDRON& fine, double t1, POLYHEDRON& medium, double t2, POLYHEDRON& coarse,
                              double t3, POLYHEDRON& source);
// Simplifies source at tolerance into target.
KAVEM_API bool SimplifyPolyhedronInto(POLYHEDRON& source, double tolerance, POLYHEDRON& target);
