#include "crystal/ParameterDevoru.h"

#include <algorithm>

ParameterDevoru::ParameterDevoru() : values(nullptr), count(0), mask(0) {}

ParameterDevoru::ParameterDevoru(int n, const double* from) : values(nullptr), count(0), mask(0)
{
    if (n < 1)
        return;
    values = new double[n];
    std::copy(from, from + n, values);
    count = n;
}

ParameterDevoru::~ParameterDevoru()
{
    delete[] values;
}

void ParameterDevoru::copyTo(ParameterDevoru& other) const
{
    if (&other == this)
        return;
    if (other.count != count) {
        delete[] other.values;
        other.values = count > 0 ? new double[count] : nullptr;
        other.count = count;
    }
    std::copy(values, values + count, other.values);
    other.mask = mask;
}

ParameterDevoru& ParameterDevoru::addScaled(const ParameterDevoru& other, double factor)
{
    const int n = std::min(count, other.count);
    for (int i = 0; i < n; ++i)
        values[i] += factor * other.values[i];
    mask |= other.mask;
    return *this;
}
