#pragma once
// Two doubles in one vector register, loaded and stored without alignment.
// Each lane is worked as the scalar code would work it, so lane results
// equal the scalar ones bit for bit.

#include <cmath>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

typedef double DOUBLE_LANES __attribute__((vector_size(16)));

inline DOUBLE_LANES LoadLanes(const double* p)
{
    DOUBLE_LANES v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void StoreLanes(double* p, DOUBLE_LANES v) { std::memcpy(p, &v, sizeof v); }

// The correctly rounded root of each lane.
inline DOUBLE_LANES SquareRoots(DOUBLE_LANES q)
{
#ifdef __SSE2__
    return _mm_sqrt_pd(q);
#else
    return DOUBLE_LANES{std::sqrt(q[0]), std::sqrt(q[1])};
#endif
}
