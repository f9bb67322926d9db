#pragma once
// The viewer's 16-bit checksum of a byte buffer: the table of the
// polynomial 0x1021 (most significant bit first) with the update of the
// reflected form, start 0xFFFF, result complemented.

#include <cstddef>
#include <cstdint>

// False, out untouched, for a null buffer or length 0.
bool Crc16(const void* data, size_t length, uint16_t* out);
