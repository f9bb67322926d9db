/*
 * Reprices a private copy of the model at ever larger masses, after one look at the upper bound
 * that can spare the whole scan.
 */
#include "optimise/PriceStep.h"

#include "document/DiamondPrice.h"

#include <algorithm>
#include <cmath>

int FindPriceStepUp(const DIAMOND_PRICE& model, double* mass, double* price, double* pricePerCarat)
{
    DIAMOND_COPY copy(model);
    const double m0 = copy.roundedMass();
    const double p0 = copy.price();
    // The negated test also turns away NaN, and m0 is a divisor below.
    if (!(m0 >= 0.001) || m0 > 100000)
        return 0;
    const double upper = std::max(2 * m0, 1.0);
    const double reference = p0 / m0;
    copy.setMass(upper);
    if (std::fabs(copy.price() / upper - reference) < 0.1)
        return 0;
    for (long k = 1;; ++k) {
        // Computed from k, not accumulated, so rounding errors do not add up.
        const double m = m0 + 0.01 * static_cast<double>(k);
        if (!(m < upper))
            break;
        copy.setMass(m);
        const double q = copy.price() / copy.roundedMass();
        if (q - reference > 0.1) {
            *mass = copy.roundedMass();
            *price = copy.price();
            *pricePerCarat = q;
            return 1;
        }
    }
    return 0;
}
