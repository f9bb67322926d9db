#pragma once
// Values for a parameter bag in tests: arrays through the redirect id, and
// a tetrahedron as report data reads it from a bag.

#include "document/ParameterBag.h"
#include "document/PropertySet.h"
#include "document/ReportData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace vt_test {

// A pair array for 8-byte elements, else an int array.
template <class T>
void PutBagArray(PARAMETER_BAG& bag, int id, std::vector<T> values)
{
    if constexpr (sizeof(T) == 8)
        bag.addPairArray(id);
    else
        bag.addIntArray(id);
    PARAMETER_ARRAY a;
    a.id = id;
    a.data = values.data();
    a.count = static_cast<int32_t>(values.size());
    ASSERT_EQ(bag.setValue(ARRAY_REDIRECT_ID, PROPERTY_POINTER, &a), 0);
}

inline void PutBagInt(PARAMETER_BAG& bag, int id, int v) { bag.setValue(id, PROPERTY_INT, &v); }

// The unit corner tetrahedron: 4 vertices, 4 closed side loops, 6 bones.
inline void PutBagTetrahedron(PARAMETER_BAG& bag)
{
    PutBagInt(bag, REPORT_DATA_VERTEX_COUNT, 4);
    PutBagInt(bag, REPORT_DATA_SIDE_COUNT, 4);
    PutBagInt(bag, REPORT_DATA_BONE_COUNT, 6);
    PutBagArray<double>(bag, 4573, {0, 1, 0, 0});
    PutBagArray<double>(bag, 4574, {0, 0, 1, 0});
    PutBagArray<double>(bag, 4575, {0, 0, 0, 1});
    PutBagArray<int>(bag, 4672, {4, 4, 4, 4});
    PutBagArray<int>(bag, 4673, {0, 2, 1, 0, 0, 1, 3, 0, 0, 3, 2, 0, 1, 2, 3, 1});
    PutBagArray<int>(bag, 4674, {0, 2, 1, 0, 1, 3});
    PutBagArray<int>(bag, 4675, {2, 1, 0, 3, 3, 2});
    PutBagArray<int>(bag, 4676, {0, 0, 0, 1, 1, 2});
    PutBagArray<int>(bag, 4677, {2, 3, 1, 2, 3, 3});
}

}  // namespace vt_test
