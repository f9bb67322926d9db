#pragma once
// The typed-value request for a measured array: value id 4558 of type 5
// with this record, the array's id in, its elements and count out.

#include <cstdint>

enum : int {
    MEASURED_ARRAY_REQUEST = 4558,  // request code of a measured array
    MEASURED_ARRAY_TYPE = 5,        // value type of the array request
};

struct MEASURED_ARRAY {
    int32_t arrayId = 0;
    const void* elements = nullptr;
    int32_t count = 0;
};
