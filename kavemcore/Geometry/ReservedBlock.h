#pragma once
// The reserved area of stored records: 32 doubles (256 bytes) that writers
// fill with 1e300 and readers hand back unused.

// Bytes of the reserved area.
inline constexpr int RESERVED_BLOCK_BYTES = 256;

// The process-wide block of 32 doubles, each set to 1e300 again on every
// call; always the same address.
double* ReservedFillBlock();

// Takes the reserved area read back from a record (null when the record has
// none) and does nothing with it.
void IgnoreReservedBlock(const unsigned char* bytes);
