#pragma once
// The polyhedron correction tests of the Correction panel. Each looks up
// its "CorrectPnlType" block (pointer 0 the figure, doubles 0..6 the
// panel's numbers), prints a short report on the terminal and adds its
// result as a new figure, so that the tested figure stays as it was.

#include "KavemApi.h"

#include <initializer_list>

class BODY;
class FACE_SET;
class POLYHEDRON;
class TREE_NODE;

struct CORRECTION_TEST_ROW {
    const char* name;
    int (*test)(TREE_NODE* params);
};

// The built-in tests in registration order, "simpModel" first.
KAVEM_API const std::initializer_list<CORRECTION_TEST_ROW>& BuiltInCorrectionTests();

// PolyhedronToBody, ScaleBodyInsideSupportHull with the plane tolerance,
// cut tolerance and factor, BodyToPolyhedron: a new polyhedron.
KAVEM_API POLYHEDRON* SimplifyPolyhedron(const POLYHEDRON& polyhedron, double planeTolerance, double cutTolerance,
                                         double factor);

// 50 cuts of the body by planes across it, the directions and offsets
// continuing from run to run; each line: the copy time, the cut time and
// their ratio. Answers the number of cuts (0 for a body without vertices).
// With planeLog (room for 200 doubles) the planes cut by, 4 doubles each.
KAVEM_API int RunCutBenchmark(const BODY& body, double* planeLog = nullptr);

// Scales the body by factor about its centroid, then cuts it by the support
// planes seen from the centroid (planeTolerance): those of sides with a key
// of 0 or more at cutTolerance / 2, those of sides with a negative key at
// cutTolerance. A body without volume is left alone.
KAVEM_API void RebuildBodyTwoPass(BODY& body, double planeTolerance, double cutTolerance, double factor);
// The same on the body of a closed face set, which gets the result's faces.
KAVEM_API void RebuildFacesTwoPass(FACE_SET& faces, double planeTolerance, double cutTolerance, double factor);
