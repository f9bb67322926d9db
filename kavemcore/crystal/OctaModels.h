#pragma once
// The family of octahedral crystal shapes that the octahedron test runs
// over: P1..P4 from a range with one step, P5 around the middle of P4 and
// P1 + P2 + P3 with its own step, optionally limited by the ratio P4 / P1.

#include "KavemApi.h"

struct OCTA_MODEL {
    double p[5];  // P1..P5, as OCTAHEDRON::setFaceDistances takes them
};

struct OCTA_MODEL_RANGE {
    double start = 3.0;   // P1..P4
    double finish = 9.0;
    double step = 0.3;
    double step5 = 0.3;   // P5
    bool limit5 = false;  // P4 / P1 within lower5..upper5
    double lower5 = 1.0;
    double upper5 = 2.0;
};

enum : int { OCTA_MODEL_LIMIT = 1000000 };

// Non-zero ends the enumeration after the current model.
typedef int (*OCTA_MODEL_CALLBACK)(const OCTA_MODEL& model, void* data);

// Whether the range can be enumerated: finite values, a positive step for
// P1..P4 and a non-zero step for P5.
KAVEM_API bool OctaModelRangeValid(const OCTA_MODEL_RANGE& range);

// Visits the triples (P2, P3, P4) from start to finish like an odometer
// with P4 fastest (P2 <= P3 <= P4, P1 = start, triples with
// P1 + P2 + P3 < P4 skipped) and for each the P5 values m, m + e, m - e,
// m + 2e, ... around m = (P1 + P2 + P3 + P4) / 2. A model with
// P4 <= P5 <= P1 + P2 + P3 (and, with the limitation, the ratio in range)
// is counted and handed to the callback (null: counted only). Answers the
// count, its negation once it reaches limit, and 0 for a range that is
// not valid.
KAVEM_API int EnumerateOctaModels(const OCTA_MODEL_RANGE& range, OCTA_MODEL_CALLBACK callback, void* data,
                                  int limit);
