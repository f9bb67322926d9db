#pragma once
// The placement code's vector of cut parameters or parameter steps: one
// value per entry of a parameter list and a mask of the entries that take
// part (bit i mod 32 for entry i).

#include "KavemApi.h"

#include <cstdint>
#include <memory>

class ClassLimitCheck;
class DIAMOND_PRICE;
class ParameterIdList;
class ParameterMove;
class QUALITY_BOUNDS_TABLE;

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

    // The operations with parameter lists, moves, diamonds and ranges
    // (appraise/VornParameters.cpp).

    // value[i] = move.delta(i) * factor; mask bit i set when |delta(i)|
    // is above 1e-8 (every other bit cleared).
    static void fromMove(ParameterDevoru& vector, const ParameterMove& move, double factor);
    // Brings current + steps inside the ranges of the class and size range
    // for every masked entry: a margin of 1e-6 (0.01 "h-Delta" for read ids
    // 2 and 37 unless forceMargin) inside [lo, hi], the middle of a range
    // no wider than the margin; steps below 1e-8 become 0 and leave the
    // mask. Entries whose id the table does not know keep their step.
    static void clampToRanges(ParameterDevoru& steps, const ParameterDevoru& current, const ParameterIdList& list,
                              int classIndex, int sizeIndex, const QUALITY_BOUNDS_TABLE& ranges, bool forceMargin);
    // Writes every value under its write id when the mask is non-zero or
    // force is set; true when it wrote and the diamond took every value.
    static bool writeToDiamond(const ParameterDevoru& vector, DIAMOND_PRICE* diamond, const ParameterIdList& list,
                               bool force);
    // Reads every value under its read id; answers the count.
    static int readFromDiamond(ParameterDevoru& vector, DIAMOND_PRICE* diamond, const ParameterIdList& list);

    std::unique_ptr<double[]> values;  // null when none
    int32_t count;
    int32_t mask;
};
