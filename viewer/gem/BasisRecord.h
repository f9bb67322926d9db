#pragma once
// The 68-byte little-endian record of a BASIS: rotation w, x, y, z, shift
// x, y, z and scale as doubles, then the int32 flags word.

#include "Geometry/numeric/streams/RecordBytes.h"
#include "devoru/Devoru.h"

#include <cstdint>

// BASIS_RECORD_SIZE (68) comes with the engine's record bytes.

void PackBasisRecord(const BASIS& basis, unsigned char out[BASIS_RECORD_SIZE]);
// The placement of a record (its flags are not part of a CONFORM).
CONFORM UnpackBasisRecord(const unsigned char record[BASIS_RECORD_SIZE]);
