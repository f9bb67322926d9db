/*
 * Holds an owned array of doubles with its count and mask, and supplies the copying and scaled
 * adding that the deleted copy operations leave to explicit calls.
 */
#include "crystal/ParameterDevoru.h"

#include <algorithm>

ParameterDevoru::ParameterDevoru() : count(0), mask(0) {}

ParameterDevoru::ParameterDevoru(int n, const double* from) : count(0), mask(0)
{
    if (n < 1)
        return;
    values.reset(new double[n]);
    std::copy(from, from + n, values.get());
    count = n;
}

ParameterDevoru::~ParameterDevoru() = default;

void ParameterDevoru::copyTo(ParameterDevoru& other) const
{
    if (&other == this)
        return;
    // With equal counts the existing array is reused and only overwritten.
    if (other.count != count) {
        other.values.reset(count > 0 ? new double[count] : nullptr);
        other.count = count;
    }
    std::copy(values.get(), values.get() + count, other.values.get());
    other.mask = mask;
}

ParameterDevoru& ParameterDevoru::addScaled(const ParameterDevoru& other, double factor)
{
    const int n = std::min(count, other.count);
    for (int i = 0; i < n; ++i)
        values[i] += factor * other.values[i];
    // Every mask bit of other is taken over, even when other has more entries than were added.
    mask |= other.mask;
    return *this;
}
