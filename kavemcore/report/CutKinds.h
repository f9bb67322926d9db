#pragma once
// Recognition of a stone's cut kind from its geometry.

#include "KavemApi.h"

class POLYHEDRON;

// The shape category of the polyhedron (1 round brilliant, 4 oval, ...);
// 0 when it is not recognised. This system recognises no kind yet.
int RecognizeCutKind(const POLYHEDRON* polyhedron);

// The short name of a shape category ("RBC", "Princess", ...; "Unknown"
// for a category without one).
KAVEM_API const char* CutKindShortName(int kind);
// The long name of a shape category ("Brilliant", "Step Cut", ...) into
// out; false, out untouched, for a category without one.
KAVEM_API bool CutKindLongName(const char*& out, int kind);
// The short name of the polyhedron's category.
KAVEM_API const char* CutKindNameOfPolyhedron(const POLYHEDRON* polyhedron);
// Writes a facet class per side of the polyhedron into classes (sideCount
// entries the caller has set); this system has no classifier and writes
// nothing.
KAVEM_API void ClassifyCutFacets(int kind, const POLYHEDRON* polyhedron, int* classes);
