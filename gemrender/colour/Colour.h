// The renderer's colour science: the guarded power, the colour-space
// constants, 3x3 matrix operations and the non-linear transforms from XYZ
// to display RGB with their mapping into the display gamut.
//
// Matrices are nine doubles, row-major, applied to column vectors.
#pragma once

namespace gemrender {

// x^y: y = 1 gives x, y = 0 gives 1, x <= 0 gives 0, and 0 when y ln x is
// below ln 1e-300; otherwise exp(y ln x).
double SafePow(double x, double y);

// --- matrix operations -----------------------------------------------------

void Matrix3FromRows(double out[9], const double r1[3], const double r2[3], const double r3[3]);
// out = b * a (the second operand on the left); out may be a or b.
void Matrix3Multiply(const double a[9], const double b[9], double out[9]);
// out = m^-1 by three 3x3 solves; the identity when m is singular.
void Matrix3Inverse(const double m[9], double out[9]);
// out = m * v; out must not be v.
void Matrix3Apply(double out[3], const double m[9], const double v[3]);
// Exact equality of all nine values.
bool MatricesEqual(const double a[9], const double b[9]);

// --- constants -------------------------------------------------------------

extern const double CIE_RGB_TO_XYZ[9];
extern const double MIX_046[9];
extern const double UCS_FROM_XYZ[9];
extern const double BRADFORD[9];
extern const double HPE[9];
extern const double XYZ_TO_RGB_INITIAL[9];
extern const double IDENTITY3[9];

// The derived constants, computed once on first use.
const double* XYZ_TO_CIE_RGB();
const double* MIX_046_INV();
const double* XYZ_FROM_UCS();
const double* BRADFORD_INV();

constexpr int kDisplayPrimarySets = 8;
// XYZ to display RGB of display primaries set k (0-7); null outside.
const double* DISPLAY_PRIMARIES(int k);
// The white scales S of a chromaticity set (1-7): C^-1 (1, 1, 1).
void PrimaryWhiteScales(int k, double S[3]);

// --- non-linear transforms -------------------------------------------------

class NonLinTrans3d {
public:
    // Display RGB of an XYZ colour, inside the gamut.
    virtual double* Transform(double out[3], const double xyz[3]) const = 0;
    // The same without the gamut step.
    virtual double* TransformLinear(double out[3], const double xyz[3]) const = 0;
    // An RGB from TransformLinear brought to no negative component.
    virtual double* MapToGamut(double out[3], const double rgb[3]) const = 0;
    virtual ~NonLinTrans3d() = default;
};

// Plain matrix; out of gamut: a grey fill keeping the green component.
class NLT_xx_xx_xx : public NonLinTrans3d {
public:
    explicit NLT_xx_xx_xx(const double M[9]);
    double* Transform(double out[3], const double xyz[3]) const override;
    double* TransformLinear(double out[3], const double xyz[3]) const override;
    double* MapToGamut(double out[3], const double rgb[3]) const override;
    const double* Matrix() const { return M_; }

protected:
    double M_[9];
};

// Keeps luminance and moves the chromaticity onto the gamut triangle.
class NLT_15_02_02 : public NLT_xx_xx_xx {
public:
    explicit NLT_15_02_02(const double M[9]);
    double* MapToGamut(double out[3], const double rgb[3]) const override;

private:
    double N_[9];
    double P_[3][3];
};

// Orthogonal projection onto the gamut cone in UCS space.
class NLT_14_02_02 : public NLT_xx_xx_xx {
public:
    explicit NLT_14_02_02(const double M[9]);
    double* MapToGamut(double out[3], const double rgb[3]) const override;

private:
    double N_[9];
    double P_[3][3];
    // Dual pairs of the faces (P2, P3), (P1, P3), (P1, P2).
    double dual_[3][2][3];
};

// Chromatic adaptation with the Bradford matrix, then the luminance-keeping
// gamut rule in the source white's chromaticity plane.
class NLT_CAT97 : public NonLinTrans3d {
public:
    NLT_CAT97(const double sourceWhite[3], const double referenceWhite[3], double D, const double M[9]);
    double* Transform(double out[3], const double xyz[3]) const override;
    double* TransformLinear(double out[3], const double xyz[3]) const override;
    double* MapToGamut(double out[3], const double rgb[3]) const override;
    // Replaces M and recomputes the primaries, keeping the adaptation.
    void SetDisplayMatrix(const double M[9]);

    const double* Matrix() const { return M_; }
    double Degree() const { return D_; }
    void AdaptForward(double out[3], const double xyz[3]) const;
    void AdaptInverse(double out[3], const double xyz[3]) const;

private:
    void edgeToDisplay(double out[3], const double xyz[3], const double rgb[3]) const;

    double P_[3][3];
    double M_[9];
    double gR_ = 1, gG_ = 1, gB_ = 1;
    double p_ = 1;
    double D_ = 0;
};

}  // namespace gemrender
