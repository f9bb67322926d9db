#pragma once
// Order statistics of arrays of doubles without reordering them.
//
// Pivots are drawn from the linear congruential generator
// s = s * 1103515245 + 12345 (modulo 2^32), seeded with 0 on every call,
// so the same input always takes the same path and gives the same answer.

// A selected value and whether there was one.
struct VALUE_RESULT {
    double value;
    bool valid;
};

// The k-th smallest of n values (k from 0) by randomised quickselect: a
// three-way partition around a drawn pivot, equal values kept together.
// Invalid for k < 0, k >= n or n <= 0.
VALUE_RESULT SelectKthRandom(const double* values, int n, int k);

// The index of the element at which the cumulative weight, in ascending
// order of value, reaches fraction x the total weight: an index i with
// W(< v_i) <= fraction x S <= W(<= v_i), S the sum of the positive weights.
// Only elements of positive weight take part; fraction 0 gives the smallest
// such value, 1 the largest, 0.5 the weighted median. scratch holds 2n
// indices. False, with index untouched, for n <= 0, a fraction outside
// [0, 1] (or not a number), any negative weight, or no positive weight.
bool WeightedQuantileIndex(int n, const double* values, const double* weights, double fraction, int* scratch,
                           int& index);
