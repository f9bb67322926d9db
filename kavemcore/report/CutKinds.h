#pragma once
// Recognition of a stone's cut kind from its geometry.

class POLYHEDRON;

// The shape category of the polyhedron (1 round brilliant, 4 oval, ...);
// 0 when it is not recognised. This system recognises no kind yet.
int RecognizeCutKind(const POLYHEDRON* polyhedron);
