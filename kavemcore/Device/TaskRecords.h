#pragma once
// Two small records that tuning tasks and station code share: the flip
// process's section counts and blocks, and a record of three owned arrays.

#include "KavemApi.h"

#include <cstdint>

struct FLIP_SECTIONS {
    int32_t count1;
    int32_t count2;
    int32_t count3;
    int32_t count4;
    void* first;   // not owned
    void* second;  // not owned
};

// All six fields zero.
KAVEM_API void ResetFlipSections(FLIP_SECTIONS* sections);

// Three arrays allocated with malloc (null: none), owned by the record.
struct TRIPLE_ARRAY {
    void* first;
    void* second;
    void* third;
};

// Frees the first, second and third array and clears the pointers.
KAVEM_API void FreeTripleArray(TRIPLE_ARRAY* arrays);
