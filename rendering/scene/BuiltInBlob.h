// The renderer's built-in data blobs.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gemrender {

// Id 1 is the plug-in's default rendering container ("TITLE 02"). A known
// id gives its size and address and true; any other (0, null) and false.
bool FindBuiltInBlob(uint32_t id, std::size_t& size, const unsigned char*& data);

}  // namespace gemrender
