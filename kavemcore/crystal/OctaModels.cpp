/*
 * Walks the parameter range with nested carries and passes each accepted model to the callback as
 * it is found, storing none. The range check comes first because the loop divides by step5 and
 * ends only if step moves the values up.
 */
#include "crystal/OctaModels.h"

#include "glue_vc/Numbers.h"

#include <cmath>

bool OctaModelRangeValid(const OCTA_MODEL_RANGE& r)
{
    const double values[] = {r.start, r.finish, r.step, r.step5, r.lower5, r.upper5};
    for (double v : values)
        if (!std::isfinite(v))
            return false;
    return r.step > 0 && r.step5 != 0;
}

int EnumerateOctaModels(const OCTA_MODEL_RANGE& r, OCTA_MODEL_CALLBACK callback, void* data, int limit)
{
    if (!OctaModelRangeValid(r))
        return 0;
    const double p1 = r.start;
    double p2 = r.start;
    double p3 = r.start;
    double p4 = r.start;
    int count = 0;
    for (;;) {
        const double s = p1 + p2 + p3;
        const bool ratioOk = !r.limit5 || (r.lower5 <= p4 / p1 && p4 / p1 <= r.upper5);
        if (s >= p4 && ratioOk) {
            const double m = (s + p4) / 2;
            // The run of P5 values; a step too fine for an int count is
            // bounded by the limit, which every value of it reaches.
            const double half = (s - m) / r.step5;
            // The quotient is bounded while still a double, since a huge one would not fit the int
            // conversion. A negative step5 can give -1, and the loop below then runs zero times.
            const long long c = half > 2LL * OCTA_MODEL_LIMIT ? 2LL * OCTA_MODEL_LIMIT
                                : half < -1.0                 ? -1
                                                              : RoundToInt(half);
            // With P1 to P4 all 3 and step5 0.3, s is 9, m is 6 and c is 10. The last pass, i =
            // 21, tries 9.3, which the range check drops.
            for (long long i = 0; i < 2 * c + 2; ++i) {
                const double p5 = (i & 1) ? m + static_cast<double>((i + 1) / 2) * r.step5
                                          : m - static_cast<double>(i / 2) * r.step5;
                if (p5 < p4 || p5 > s)
                    continue;
                ++count;
                const OCTA_MODEL model{{p1, p2, p3, p4, p5}};
                const int stop = callback ? callback(model, data) : 0;
                // Tested after the callback, so the model that reaches the limit is still
                // delivered, and the negative count wins over a stop request.
                if (count >= limit)
                    return -count;
                if (stop)
                    return count;
            }
        }
        p4 += r.step;
        if (p4 > r.finish) {
            p3 += r.step;
            p4 = p3;
            if (p3 > r.finish) {
                p2 += r.step;
                p3 = p4 = p2;
                if (p2 > r.finish)
                    return count;
            }
        }
    }
}
