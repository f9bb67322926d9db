#pragma once
// Operations on the scanned models of a model imported into the open
// stone: the marker value of its models of kinds 6, 5 and 4, and moving
// those models by a placement (the import preview's recognition).

#include "devoru/Devoru.h"

#include <cstdint>

class POLYHEDRON;
namespace Kavem {
class IQueryGuid;
}

// The marker every moved model carries.
constexpr uint32_t SCAN_MODEL_MOVED = 0xffff;

// Sets value into the marker field of the object's models of kinds 6, 5
// and 4 that exist. False without object or scanned models.
bool SetScanModelsField(Kavem::IQueryGuid* object, uint32_t value);
// Each model of kinds 6, 5 and 4 that exists is replaced by its placed
// polyhedron under the transform and marked. False without object or
// scanned models.
bool TransformScanModels(Kavem::IQueryGuid* object, const CONFORM& transform);
// The models of kinds 6, 5 and 4 become the polyhedron under the identity
// placement, marked. False without object, polyhedron or scanned models.
bool ResetScanModels(Kavem::IQueryGuid* object, const POLYHEDRON& polyhedron);
