// The renderer's colour code: powers for light lobes and the colour
// transform interface the lighting paints its environment through.
#pragma once

namespace gemrender {

// x^y: y = 1 gives x, y = 0 gives 1, x <= 0 gives 0, and 0 when y ln x is
// below ln 1e-300; otherwise exp(y ln x).
double SafePow(double x, double y);

// A non-linear colour transform from XYZ to output values.
class NonLinTrans3d {
public:
    virtual ~NonLinTrans3d() = default;
    // Writes the transformed colour of the XYZ triple into out and answers
    // out.
    virtual double* Transform(double out[3], const double xyz[3]) const = 0;
};

}  // namespace gemrender
