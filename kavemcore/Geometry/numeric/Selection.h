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

// An index into the caller's array and whether there was one.
struct INDEX_RESULT {
    int index;
    bool valid;
};

// The k-th smallest of n values (k from 0) by median of medians: linear
// work in the worst case. Invalid for k < 0, k >= n or n <= 0.
VALUE_RESULT SelectKth(const double* values, int n, int k);
// The value of rank n/2 (the upper median for even n) by the same method;
// NaN for n <= 0.
double MedianOfMedians(int n, const double* values);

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
// The same with scratch of its own on the heap.
bool WeightedQuantile(int n, const double* values, const double* weights, double fraction, int& index);
// The same with the sizes checked: invalid also when weightCount < n or
// scratchSize < 2n.
INDEX_RESULT WeightedQuantileChecked(const double* values, int n, const double* weights, int weightCount,
                                     double fraction, int* scratch, int scratchSize);
// WeightedQuantileChecked with scratch on the stack up to 40 values.
INDEX_RESULT WeightedQuantileLocal(const double* values, int n, const double* weights, int weightCount,
                                   double fraction);

// Median networks: the index (0 .. m-1) of an element of the m values from
// values[0] whose value is the median, of rank (m - 1)/2, also when values
// repeat. They only read the values. Each Alt network compares in another
// order and can name another of several equal medians.
int MedianIndex5(const double* values);
int MedianIndex5Alt(const double* values);
int MedianIndex7(const double* values);
int MedianIndex9(const double* values);
int MedianIndex9Alt(const double* values);
int MedianIndex11(const double* values);
int MedianIndex11Alt(const double* values);
int MedianIndex13(const double* values);
int MedianIndex13Alt(const double* values);
