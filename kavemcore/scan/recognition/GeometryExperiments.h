#pragma once
// Geometry experiments on test bodies with exactly known cuts: bodies
// compared by the width of their silhouettes at height 0 from many
// directions, an arc cut, a recognition compared with a reference body,
// face sets whose edges are rounded by fans of planes, and a body built by
// a fixed sequence of turns and cuts. Findings go to the terminal; some
// experiments store the bottom plane of their body as the station's holder
// plane.

#include "KavemApi.h"
#include "devoru/Devoru.h"

#include <cstdint>

class BODY;
class FACE_SET;
class PARAMETER_BAG;
struct FACE;
struct PROJECTION_ENTRY;

// The plane replaced by its image under the placement: the normal turned
// by the rotation, the offset scale d - (new normal | shift).
KAVEM_API void TransformPlaneByConform(PLANE& plane, const CONFORM& placement);
// The turn by angle about the vertical axis through c: x -> R(x - c) + c.
KAVEM_API CONFORM VerticalAxisTurn(double angle, const DEVORU& c);

// For each direction i of count: theta = (i + phase) 2 pi / count, both
// bodies turned by theta about z; the right end of each silhouette's
// chords at height 0. One line per direction where both have chords: i,
// theta in degrees, (width B - width A) x 1000.
KAVEM_API void SectionWidthDifferences(unsigned count, double phase, const BODY& a, const BODY& b);

// The outside recognition of the count contour entries (their point arrays
// taken over: the given entries are left empty) with the stone bag's
// settings; the body found is shown and compared with the reference from
// 3200 directions. The contours' holder plane is the bag's (28-31), else
// the station's current one.
KAVEM_API void CompareRecognitionSections(PROJECTION_ENTRY* entries, int count, PARAMETER_BAG& stone,
                                          const BODY& reference);

// A box [-5, 50] x [-5, 5] x [-5, 5] cut by nine planes along an arc of
// radius 1250.005, shown, and compared with the cube of half size 5 from
// 400 directions.
KAVEM_API void ArcCutExperiment();

// Rounds the edge where the planes of faces a and b meet by a fan of 1 to
// 7 planes (more for a sharper edge) reaching width w into the set. False,
// nothing cut, when the planes do not meet in a line.
KAVEM_API bool RoundFaceSetEdge(FACE_SET& faces, const FACE& a, const FACE& b, double w);

// A cube of half size 5 with two vertical edges rounded, turned slightly;
// prints the volume taken off and stores the turned bottom plane, reversed,
// as holder plane.
KAVEM_API void RoundedCubeExperiment(FACE_SET& faces);
// An octahedron cut to the column |x|, |y| <= 5, -3 <= z <= 7, its face
// normals printed, two of its edges rounded; holder plane (0, 0, 1; 3).
KAVEM_API void OctahedronRoundingExperiment(FACE_SET& faces);
// A 32-sided bevelled slab with every edge rounded by a width drawn from
// the seed sequence; prints the number of edges rounded.
KAVEM_API void BevelledModelExperiment(FACE_SET& faces);
// The next width of the bevelled model: seed := seed 1103515245 + 12345
// (mod 2^32), then 0.002 + 0.008 seed / 2^32.
KAVEM_API double NextBevelWidth(uint32_t& seed);
// An octahedron column cut by five groups of turned planes between fixed
// turns of the body; stores the turned bottom plane, reversed, as holder
// plane.
KAVEM_API void ModelCutSequenceExperiment(BODY& body);
// The turn of the body at step 3, 6, 9 or 11 of the sequence (both
// rotations of the step, the first named applied first); the identity
// for other steps.
KAVEM_API MATRIX ModelCutSequenceTurn(int step);
