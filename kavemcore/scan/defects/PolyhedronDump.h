#pragma once
// The polyhedron of a figure as text on the engine's terminal, vertices and
// side planes carried into the scene by the figure's placement.

#include "KavemApi.h"

class OBJECT;

// "; Polyhedron <name> (<sides> <bones> <vertices>)", the vertices
// ("%.4f"), the bones and the sides (the loop, then the plane n' d' with
// n' the rotated normal and d' = s d - n' . T). Without a figure:
// "Not found model". Answers 1 when it printed the polyhedron.
KAVEM_API int DumpFigurePolyhedron(OBJECT* figure);
