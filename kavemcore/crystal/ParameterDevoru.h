#pragma once
// The placement code's vector of cut parameters or parameter steps: one
// value per entry of a parameter list and a mask of the entries that take
// part (bit i mod 32 for entry i).

#include "KavemApi.h"

#include <cstdint>

class KAVEM_API ParameterDevoru {
public:
    // No values, count 0, mask 0.
    ParameterDevoru();
    // Copies of values[0] .. values[n - 1], mask 0; no values for n below 1.
    ParameterDevoru(int n, const double* values);
    ParameterDevoru(const ParameterDevoru&) = delete;
    ParameterDevoru& operator=(const ParameterDevoru&) = delete;
    ~ParameterDevoru();

    // Makes other an equal copy: other's values are made anew when the
    // counts differ; values and mask are copied.
    void copyTo(ParameterDevoru& other) const;
    // values[i] += factor * other.values[i] for every entry of this vector
    // that other has too; the mask becomes both masks or-ed. Answers this
    // vector.
    ParameterDevoru& addScaled(const ParameterDevoru& other, double factor);

    double* values;  // owned; null when none
    int32_t count;
    int32_t mask;
};
