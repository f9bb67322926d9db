#pragma once
// A section-size header whose first word the reader has already taken (to
// tell a versioned record from an older unversioned one, or to accept a
// record without a header).

#include "document/RecordInput.h"

// True when the word is a section-size header word.
inline bool IsSectionHeaderWord(uint32_t word)
{
    return (word & 0xFFFF) == SECTION_HEADER_MAGIC;
}

// The rest of the header after its word: the sizes, newest first, and the
// data of the sections newer than `known`, which is read and dropped.
// Answers the stored section count; *count gets the number to read (at
// most known).
inline int ReadSectionSizesAfterWord(RECORD_INPUT& stream, uint32_t word, int known, int* count)
{
    const int stored = static_cast<int>(word >> 16);
    uint64_t newer = 0;
    for (int i = 0; i < stored; ++i) {
        const uint32_t size = stream.u32();
        if (i < stored - known) {
            newer += size;
        }
    }
    // Passed over in steps a stream call can take.
    while (newer > 0) {
        const int step = static_cast<int>(newer < 0x40000000u ? newer : 0x40000000u);
        stream.skip(step);
        newer -= static_cast<uint64_t>(step);
    }
    *count = stored < known ? stored : known;
    return stored;
}
