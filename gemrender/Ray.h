// The tracer's ray record and its low-discrepancy sequences.
#pragma once

#include "devoru/Devoru.h"

namespace gemrender {

enum RayState { RAY_LIVE = 0, RAY_TERMINATED = 5 };
enum RayKind { RAY_MONOCHROME = 1, RAY_WHITE = 3 };

class CRay {
public:
    DEVORU direction{1, 0, 0};
    DEVORU auxiliary{0, 0, 0};  // carried by copies only
    int state = RAY_TERMINATED;
    int kind = RAY_WHITE;
    int wavelength = 560;  // nm; negative: not set
    double intensity = 0;  // never negative
    double amplitude = 0;  // sqrt(intensity) while the ray is live

    // An unset work ray: (1, 0, 0), terminated, white, 560 nm, no intensity.
    CRay() = default;
    // A live white ray; the direction is normalised, a negative intensity
    // becomes 0.
    CRay(const DEVORU& direction, double intensity);
    // A live ray of one wavelength.
    CRay(const DEVORU& direction, int wavelength, double intensity);
    CRay(const CRay&) = default;
    CRay& operator=(const CRay&) = default;
    virtual ~CRay() = default;

    // Copies v and scales it to length 1 (a zero vector stays as it is).
    void SetDirection(const DEVORU& v);
    // Anything not above 0 (NaN too) becomes 0; the amplitude follows only
    // while the ray is live.
    void SetIntensity(double value);
};

// Radical inverse in one base, 20 digits, least significant first; the
// carry out of the last digit goes back into the first.
class HaltonSequence {
public:
    explicit HaltonSequence(int base);
    double Next();

private:
    int base_;
    int digits_[20];
};

// The pair of sequences in bases 2 and 3, made and freed as one object.
struct HaltonPair {
    HaltonSequence base2{2};
    HaltonSequence base3{3};
};

}  // namespace gemrender
