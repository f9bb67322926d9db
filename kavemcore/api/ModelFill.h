#pragma once
// Filling the API's geometric models from engine polyhedra and placements.

#include "KavemApi.h"
#include "api/KavemTypes.h"

#include <cstdint>

class POLYHEDRON;

namespace Kavem {

// Replaces the model's vertices, bones and sides by those of the
// polyhedron: every vertex in order, every side with its plane and its loop
// up to the repetition of its first index, every bone with its fields
// taken by name. Transform, shift and colour stay.
KAVEM_API void FillModelGeometry(GeometricModel& model, const POLYHEDRON& polyhedron);
// Empties the three sequences.
KAVEM_API void ClearModelGeometry(GeometricModel& model);
// transform = the rotation of the placement times its scale, shift = its
// shift.
KAVEM_API void SetModelPlacement(GeometricModel& model, const CONFORM& placement);
// The colour word of a palette entry stored as three bytes b0, b1, b2:
// b2 | b1 << 8 | b0 << 16 (red low for the engine's blue, green, red).
KAVEM_API uint32_t PaletteEntryColour(const unsigned char entry[3]);
// The same for entry (index & 255) of the engine's display palette.
KAVEM_API uint32_t PaletteIndexColour(int index);

}  // namespace Kavem
