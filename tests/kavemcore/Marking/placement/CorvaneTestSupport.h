#pragma once
// Helpers of the placement process tests: processes made over a scene's
// inputs with integer options set, and problem properties read back.

#include "document/PropertySet.h"
#include "mainlib/HashTable.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <utility>

namespace corvane_test {

struct ReleaseProcess {
    template <class P> void operator()(P* p) const { p->Release(); }
};
template <class P> using ProcessOf = std::unique_ptr<P, ReleaseProcess>;

// A new process of type P over inputs with the options set.
template <class P>
ProcessOf<P> MakeProcessOver(HashTable& inputs, std::initializer_list<std::pair<int, int>> options)
{
    ProcessOf<P> process(new P(inputs));
    for (const auto& [id, value] : options)
        EXPECT_EQ(process->GetParameters()->setValue(id, PROPERTY_INT, &value), 0) << id;
    return process;
}

// The pointer property, or 1 when the set or the property is missing.
inline void* PointerOf(PROPERTY_SET* set, int id)
{
    void* p = reinterpret_cast<void*>(1);
    return set && set->getValue(id, PROPERTY_POINTER, &p) == 0 ? p : reinterpret_cast<void*>(1);
}

inline int IntOf(PROPERTY_SET* set, int id, int missing = -99)
{
    int v = missing;
    return set && set->getValue(id, PROPERTY_INT, &v) == 0 ? v : missing;
}

}  // namespace corvane_test
