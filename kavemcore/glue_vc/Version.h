#pragma once
// The engine's version.

#include "KavemApi.h"
#include "glue_vc/VersionText.h"

#include <cstdint>

// Writes the notice line, a blank and the version text into buffer, cut
// to size - 1 characters; the rest of the size bytes become zero. Nothing
// for a size of 0 or less.
KAVEM_API void ComposeVersionBanner(char* buffer, int size);

namespace Kavem {

// The packed API version: major, minor, build as three hexadecimal
// digits, revision (0x05074710).
KAVEM_API uint32_t APIVersion4();
// APIVersion4() >> 16 (0x0507).
KAVEM_API uint32_t APIVersion();

}  // namespace Kavem
