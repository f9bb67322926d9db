/*
 * Turns XYZ colours into display RGB and maps results with negative components back towards the
 * display's gamut. Matrices are row-major arrays of nine; the derived ones are computed once, on
 * first use, and then shared. The transforms keep the XYZ-to-RGB matrix they are given, and the
 * ones that map in UCS space precompute its primaries there. Mapping differs by class:
 * desaturation that holds green, the nearest point on a gamut edge at the same luminance,
 * projection onto a face of the gamut cone, or the edge method combined with chromatic adaptation.
 */
#include "gemrender/colour/Colour.h"

#include "gemrender/Geometry.h"

#include <cmath>

namespace gemrender {

// The order of the tests settles the edge cases: exponent 1 passes a negative x through unchanged,
// exponent 0 gives 1 even for x = 0, and other powers of x <= 0 are 0, also for negative
// exponents. Results below 1e-300 are cut to 0, so SafePow(1e-200, 2) is 0.
double SafePow(double x, double y)
{
    if (y == 1)
        return x;
    if (y == 0)
        return 1;
    if (x <= 0)
        return 0;
    static const double lnTiny = std::log(1e-300);
    const double e = y * std::log(x);
    if (e < lnTiny)
        return 0;
    return std::exp(e);
}

// --- matrices ----------------------------------------------------------------

void Matrix3FromRows(double out[9], const double r1[3], const double r2[3], const double r3[3])
{
    for (int i = 0; i < 3; ++i) {
        out[i] = r1[i];
        out[3 + i] = r2[i];
        out[6 + i] = r3[i];
    }
}

// The product is b * a: applied to a vector, out does a first and then b. The sums go through t,
// so out may be a or b.
void Matrix3Multiply(const double a[9], const double b[9], double out[9])
{
    double t[9];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            t[3 * i + j] = b[3 * i] * a[j] + b[3 * i + 1] * a[3 + j] + b[3 * i + 2] * a[6 + j];
    for (int k = 0; k < 9; ++k)
        out[k] = t[k];
}

// When no inverse is found the result is the identity, with no signal to the caller.
void Matrix3Inverse(const double m[9], double out[9])
{
    const DEVORU r0{m[0], m[1], m[2]}, r1{m[3], m[4], m[5]}, r2{m[6], m[7], m[8]};
    DEVORU c[3];
    if (!Matrix3InverseColumns(r0, r1, r2, c[0], c[1], c[2])) {
        for (int k = 0; k < 9; ++k)
            out[k] = IDENTITY3[k];
        return;
    }
    for (int j = 0; j < 3; ++j) {
        out[j] = c[j].x;
        out[3 + j] = c[j].y;
        out[6 + j] = c[j].z;
    }
}

// out must not be v: out[0] is written before the second row reads v[0].
void Matrix3Apply(double out[3], const double m[9], const double v[3])
{
    for (int i = 0; i < 3; ++i)
        out[i] = m[3 * i] * v[0] + m[3 * i + 1] * v[1] + m[3 * i + 2] * v[2];
}

bool MatricesEqual(const double a[9], const double b[9])
{
    for (int k = 0; k < 9; ++k)
        if (a[k] != b[k])
            return false;
    return true;
}

// --- constants -----------------------------------------------------------------

const double CIE_RGB_TO_XYZ[9] = {0.49, 0.31, 0.2, 0.177, 0.81237, 0.01063, 0.00002, 0.01002, 0.98996};
const double MIX_046[9] = {0, 1, 0, -0.46, 1.36, 0.1, 0, 0, 1};
// The middle row copies Y, so the second UCS component is the luminance; the gamut code relies on
// this when it scales by Y.
const double UCS_FROM_XYZ[9] = {0.6666666666666666, 0, 0, 0, 1, 0, -0.5, 1.5, 0.5};
const double BRADFORD[9] = {0.8951, 0.2664, -0.1614, -0.7502, 1.7135, 0.0367, 0.0389, -0.0685, 1.0296};
const double HPE[9] = {0.38971, 0.68898, -0.07868, -0.22981, 1.1834, 0.04641, 0, 0, 1};
const double XYZ_TO_RGB_INITIAL[9] = {2.22, -0.42, -0.8, -1.69, 3.14, -0.45, -0.5, 0.07, 1.43};
const double IDENTITY3[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

namespace {

const double kPrimaries0[9] = {1.76469, -0.54018, -0.22451, -0.8298, 1.84991,
                               -0.02011, 0.08511, -0.18973, 1.10463};

// Chromaticities (x, y, z) of red, green and blue for sets 1-7.
const double kChromaticities[7][3][3] = {
    {{0.672, 0.328, 0.0}, {0.22786, 0.700149, 0.071991}, {0.14197, 0.086318, 0.771712}},
    {{0.646117, 0.328369, 0.025214}, {0.323761, 0.585061, 0.091178}, {0.152577, 0.061689, 0.785734}},
    {{0.735, 0.265, 0.0}, {0.274, 0.717, 0.009}, {0.167, 0.009, 0.824}},
    {{0.646117, 0.328369, 0.025514}, {0.235349, 0.690654, 0.073997}, {0.152577, 0.061689, 0.785734}},
    {{0.732066, 0.265647, 0.002287}, {0.223438, 0.775932, 0.00063}, {0.13103, 0.036312, 0.832658}},
    {{0.688192, 0.310667, 0.001141}, {0.205476, 0.772872, 0.021652}, {0.128183, 0.036449, 0.835368}},
    {{0.732066, 0.265647, 0.002287}, {0.16, 0.84, 0.0}, {0.05682, 0.008518, 0.934662}},
};

// Fills the columns with the XYZ of each primary at Y = 1. k runs from 1 to 7; set 0 has no
// chromaticities.
void chromaticityMatrix(int k, double C[9])
{
    const auto& c = kChromaticities[k - 1];
    for (int j = 0; j < 3; ++j) {
        C[j] = c[j][0] / c[j][1];
        C[3 + j] = 1;
        C[6 + j] = c[j][2] / c[j][1];
    }
}

struct Derived {
    double xyzToCieRgb[9], mix046Inv[9], xyzFromUcs[9], bradfordInv[9];
    double primaries[kDisplayPrimarySets][9];

    // Runs while the static in derived() is being initialised, so nothing called here may use the
    // accessors below, which would enter that initialisation again.
    Derived()
    {
        Matrix3Inverse(CIE_RGB_TO_XYZ, xyzToCieRgb);
        Matrix3Inverse(MIX_046, mix046Inv);
        Matrix3Inverse(UCS_FROM_XYZ, xyzFromUcs);
        Matrix3Inverse(BRADFORD, bradfordInv);
        for (int i = 0; i < 9; ++i)
            primaries[0][i] = kPrimaries0[i];
        for (int k = 1; k < kDisplayPrimarySets; ++k) {
            double C[9], S[3], rgbToXyz[9];
            chromaticityMatrix(k, C);
            PrimaryWhiteScales(k, S);
            // Each column is weighted by its primary's scale, so R = G = B = 1 gives X = Y = Z =
            // 1.
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    rgbToXyz[3 * i + j] = C[3 * i + j] * S[j];
            Matrix3Inverse(rgbToXyz, primaries[k]);
        }
    }
};

const Derived& derived()
{
    static const Derived d;
    return d;
}

}  // namespace

const double* XYZ_TO_CIE_RGB() { return derived().xyzToCieRgb; }
const double* MIX_046_INV() { return derived().mix046Inv; }
const double* XYZ_FROM_UCS() { return derived().xyzFromUcs; }
const double* BRADFORD_INV() { return derived().bradfordInv; }

const double* DISPLAY_PRIMARIES(int k)
{
    if (k < 0 || k >= kDisplayPrimarySets)
        return nullptr;
    return derived().primaries[k];
}

// Solves C * S = (1, 1, 1). The middle row of C is all ones, so the three scales add up to 1 and
// are the primaries' shares of white's luminance. k must be 1 to 7.
void PrimaryWhiteScales(int k, double S[3])
{
    double C[9], Ci[9];
    chromaticityMatrix(k, C);
    Matrix3Inverse(C, Ci);
    const double ones[3] = {1, 1, 1};
    Matrix3Apply(S, Ci, ones);
}

// --- transforms ----------------------------------------------------------------

namespace {

// Only the lower bound counts: components above 1 pass, NaN does not.
bool inside(const double rgb[3]) { return rgb[0] >= 0 && rgb[1] >= 0 && rgb[2] >= 0; }

void copy3(double out[3], const double v[3])
{
    for (int i = 0; i < 3; ++i)
        out[i] = v[i];
}

// Copies an RGB without negative component to out and answers true.
bool keepInside(double out[3], const double rgb[3])
{
    if (!inside(rgb))
        return false;
    copy3(out, rgb);
    return true;
}

// out = M^-1 v, the inverse recomputed from M.
void applyInverse(double out[3], const double M[9], const double v[3])
{
    double Mi[9];
    Matrix3Inverse(M, Mi);
    Matrix3Apply(out, Mi, v);
}

void zero3(double out[3]) { out[0] = out[1] = out[2] = 0; }

double dot3(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// 0 red, 1 green, 2 blue: the smallest component, red winning ties.
int smallest(const double rgb[3])
{
    if (rgb[0] <= rgb[1] && rgb[0] <= rgb[2])
        return 0;
    if (rgb[1] <= rgb[2])
        return 1;
    return 2;
}

// The point of the edge (A, B) nearest to c, clamped to the ends.
void edgePoint(double q[3], const double A[3], const double B[3], const double c[3])
{
    double d[3], e[3];
    for (int i = 0; i < 3; ++i) {
        d[i] = B[i] - A[i];
        e[i] = c[i] - A[i];
    }
    const double len2 = dot3(d, d);
    // For A = (0, 1, 0), B = (2, 1, 0) and c = (0.5, 1, 3), t is 1 / 4 and q is (0.5, 1, 0). An
    // edge of zero length gives A.
    const double t = len2 > 0 ? dot3(d, e) / len2 : 0;
    if (t <= 0)
        copy3(q, A);
    else if (t >= 1)
        copy3(q, B);
    else
        for (int i = 0; i < 3; ++i)
            q[i] = (1 - t) * A[i] + t * B[i];
}

// The edge of the triangle P opposite the smallest component.
void gamutEdgePoint(double q[3], const double P[3][3], int component, const double c[3])
{
    switch (component) {
    case 0: edgePoint(q, P[2], P[1], c); break;
    case 1: edgePoint(q, P[2], P[0], c); break;
    default: edgePoint(q, P[0], P[1], c); break;
    }
}

// UCS chromaticity (U/Y, 1, W/Y) of an XYZ colour with Y > 0.
void chromaticity(double c[3], const double xyz[3])
{
    Matrix3Apply(c, UCS_FROM_XYZ, xyz);
    for (int i = 0; i < 3; ++i)
        c[i] /= xyz[1];
}

// Q takes RGB to UCS, so its columns are the primaries. Each is divided by its V to lie in the
// same plane as the values from chromaticity; one with V = 0 is left unscaled.
void primariesScaledToV(double P[3][3], const double Q[9])
{
    for (int i = 0; i < 3; ++i) {
        const double e[3] = {double(i == 0), double(i == 1), double(i == 2)};
        Matrix3Apply(P[i], Q, e);
        const double v = P[i][1];
        if (v != 0)
            for (int j = 0; j < 3; ++j)
                P[i][j] /= v;
    }
}

}  // namespace

NLT_xx_xx_xx::NLT_xx_xx_xx(const double M[9])
{
    for (int k = 0; k < 9; ++k)
        M_[k] = M[k];
}

double* NLT_xx_xx_xx::TransformLinear(double out[3], const double xyz[3]) const
{
    Matrix3Apply(out, M_, xyz);
    return out;
}

double* NLT_xx_xx_xx::Transform(double out[3], const double xyz[3]) const
{
    double rgb[3];
    Matrix3Apply(rgb, M_, xyz);
    return MapToGamut(out, rgb);
}

double* NLT_xx_xx_xx::MapToGamut(double out[3], const double rgb[3]) const
{
    const double m = std::fmin(rgb[0], std::fmin(rgb[1], rgb[2]));
    if (m >= 0) {
        copy3(out, rgb);
        return out;
    }
    // Green itself the negative minimum leaves nothing to scale: black.
    if (rgb[1] - m == 0) {
        zero3(out);
        return out;
    }
    // Taking m away lifts the minimum to 0, and s brings green back to its old value: (0.5, 0.4,
    // -0.1) has s = 0.8 and becomes (0.48, 0.4, 0).
    const double s = rgb[1] / (rgb[1] - m);
    for (int i = 0; i < 3; ++i)
        out[i] = s * (rgb[i] - m);
    return out;
}

NLT_15_02_02::NLT_15_02_02(const double M[9]) : NLT_xx_xx_xx(M)
{
    double Q[9];
    // N_ applies XYZ_FROM_UCS and then M_, so it takes UCS to display RGB.
    Matrix3Multiply(XYZ_FROM_UCS(), M_, N_);
    Matrix3Inverse(N_, Q);
    primariesScaledToV(P_, Q);
}

double* NLT_15_02_02::MapToGamut(double out[3], const double rgb[3]) const
{
    if (keepInside(out, rgb))
        return out;
    double xyz[3];
    applyInverse(xyz, M_, rgb);
    if (xyz[1] <= 0) {
        zero3(out);
        return out;
    }
    double c[3], q[3];
    chromaticity(c, xyz);
    gamutEdgePoint(q, P_, smallest(rgb), c);
    // The edge point has V = 1, so scaling by Y gives it the luminance of the colour being mapped.
    for (int i = 0; i < 3; ++i)
        q[i] *= xyz[1];
    Matrix3Apply(out, N_, q);
    return out;
}

NLT_14_02_02::NLT_14_02_02(const double M[9]) : NLT_xx_xx_xx(M)
{
    double Q[9];
    Matrix3Multiply(XYZ_FROM_UCS(), M_, N_);
    Matrix3Inverse(N_, Q);
    for (int i = 0; i < 3; ++i) {
        const double e[3] = {double(i == 0), double(i == 1), double(i == 2)};
        Matrix3Apply(P_[i], Q, e);
        // Unit length lets MapToGamut project onto a primary with a single dot product.
        const double len = std::sqrt(dot3(P_[i], P_[i]));
        if (len > 0)
            for (int j = 0; j < 3; ++j)
                P_[i][j] /= len;
    }
    const int faces[3][2] = {{1, 2}, {0, 2}, {0, 1}};
    for (int f = 0; f < 3; ++f) {
        const double* A = P_[faces[f][0]];
        const double* B = P_[faces[f][1]];
        const double aa = dot3(A, A), bb = dot3(B, B), ab = dot3(A, B);
        const double delta = aa * bb - ab * ab;
        for (int j = 0; j < 3; ++j) {
            // The first dual vector has dot product 1 with A and 0 with B, the second the reverse,
            // so dot products with a colour give the coefficients of its projection onto the face.
            // Parallel primaries make delta 0 and both coefficients 0, which maps to black.
            dual_[f][0][j] = delta != 0 ? (bb * A[j] - ab * B[j]) / delta : 0;
            dual_[f][1][j] = delta != 0 ? (aa * B[j] - ab * A[j]) / delta : 0;
        }
    }
}

// Projects the colour at right angles onto the plane of the face opposite its smallest component.
// Luminance may change on the way, unlike in NLT_15_02_02.
double* NLT_14_02_02::MapToGamut(double out[3], const double rgb[3]) const
{
    if (keepInside(out, rgb))
        return out;
    double xyz[3], w[3];
    applyInverse(xyz, M_, rgb);
    Matrix3Apply(w, UCS_FROM_XYZ, xyz);
    const int faces[3][2] = {{1, 2}, {0, 2}, {0, 1}};
    const int f = smallest(rgb);
    const double* A = P_[faces[f][0]];
    const double* B = P_[faces[f][1]];
    const double alpha = dot3(w, dual_[f][0]);
    const double beta = dot3(w, dual_[f][1]);
    double result[3] = {0, 0, 0};
    if (alpha >= 0 && beta >= 0) {
        for (int j = 0; j < 3; ++j)
            result[j] = alpha * A[j] + beta * B[j];
    } else {
        // The preferred primary of each face: P2, then P1, then P2.
        const bool firstPreferred = f != 2;
        const double* first = firstPreferred ? A : B;
        const double* second = firstPreferred ? B : A;
        const double firstCoef = firstPreferred ? alpha : beta;
        const double secondCoef = firstPreferred ? beta : alpha;
        // At least one coefficient is negative here, so at most one primary qualifies; with none
        // the result stays black.
        const double* P = firstCoef > 0 ? first : secondCoef > 0 ? second : nullptr;
        if (P) {
            const double s = dot3(w, P);
            for (int j = 0; j < 3; ++j)
                result[j] = s * P[j];
        }
    }
    Matrix3Apply(out, N_, result);
    return out;
}

NLT_CAT97::NLT_CAT97(const double sourceWhite[3], const double referenceWhite[3], double D, const double M[9])
    : D_(D)
{
    for (int k = 0; k < 9; ++k)
        M_[k] = M[k];
    const bool equal = sourceWhite[0] == referenceWhite[0] && sourceWhite[1] == referenceWhite[1] &&
                       sourceWhite[2] == referenceWhite[2];
    // A white without luminance cannot be adapted from or to.
    if (equal || !(sourceWhite[1] > 0) || !(referenceWhite[1] > 0)) {
        // A zero D_ turns both adaptation directions into plain copies, so the gains are not used.
        D_ = 0;
    } else {
        double w[3], r[3], W[3], R[3];
        for (int i = 0; i < 3; ++i) {
            w[i] = sourceWhite[i] / sourceWhite[1];
            r[i] = referenceWhite[i] / referenceWhite[1];
        }
        Matrix3Apply(W, BRADFORD, w);
        Matrix3Apply(R, BRADFORD, r);
        p_ = SafePow(W[2] / R[2], 0.0834);
        gR_ = D_ * R[0] / W[0] + 1 - D_;
        gG_ = D_ * R[1] / W[1] + 1 - D_;
        gB_ = D_ * R[2] / SafePow(W[2], p_) + 1 - D_;
    }
    // Comes last because it runs AdaptInverse, which needs D_, p_ and the gains.
    SetDisplayMatrix(M);
}

// The primaries are carried back through the adaptation because edgeToDisplay compares them with
// chromaticities taken before adaptation. They depend on M, so a new matrix means computing all
// three again.
void NLT_CAT97::SetDisplayMatrix(const double M[9])
{
    for (int k = 0; k < 9; ++k)
        M_[k] = M[k];
    double Mi[9];
    Matrix3Inverse(M_, Mi);
    for (int i = 0; i < 3; ++i) {
        const double e[3] = {double(i == 0), double(i == 1), double(i == 2)};
        double xyz[3], adapted[3];
        Matrix3Apply(xyz, Mi, e);
        AdaptInverse(adapted, xyz);
        Matrix3Apply(P_[i], UCS_FROM_XYZ, adapted);
        const double v = P_[i][1];
        if (v != 0)
            for (int j = 0; j < 3; ++j)
                P_[i][j] /= v;
    }
}

void NLT_CAT97::AdaptForward(double out[3], const double xyz[3]) const
{
    const double Y = xyz[1];
    if (D_ == 0 || Y == 0) {
        copy3(out, xyz);
        return;
    }
    const double n[3] = {xyz[0] / Y, 1, xyz[2] / Y};
    double c[3];
    Matrix3Apply(c, BRADFORD, n);
    // The power makes blue depend on the scale of its input, which is why the colour is brought to
    // Y = 1 first and Y multiplied back afterwards.
    double bc = gB_ * SafePow(std::fabs(c[2]), p_);
    if (c[2] < 0)
        bc = -bc;
    const double a[3] = {gR_ * c[0] * Y, gG_ * c[1] * Y, bc * Y};
    Matrix3Apply(out, BRADFORD_INV(), a);
}

// AdaptForward divides by the original Y, but here only the adapted luminance Yc is known. Red and
// green are linear and simply carry the ratio of the two; blue, raised to 1 / p_, carries that
// ratio to the same power and needs a correction.
void NLT_CAT97::AdaptInverse(double out[3], const double xyz[3]) const
{
    double c[3];
    Matrix3Apply(c, BRADFORD, xyz);
    const double Yc = xyz[1];
    if (D_ == 0 || Yc == 0) {
        copy3(out, xyz);
        return;
    }
    const double R = (c[0] / Yc) / gR_;
    const double G = (c[1] / Yc) / gG_;
    const double bn = c[2] / Yc;
    double b = SafePow(std::fabs(bn), 1 / p_) / SafePow(gB_, 1 / p_);
    if (bn < 0)
        b = -b;
    // The weighted sum estimates the original Y over Yc, using the luminance row of the inverse
    // Bradford matrix. Raised to 1 / p_ - 1 it is the surplus factor in blue; p_ = 1 makes it 1.
    const double f = SafePow(0.43231 * R + 0.51836 * G + 0.04929 * b, 1 / p_ - 1);
    if (f != 0)
        b = b / f;
    const double v[3] = {R, G, b};
    Matrix3Apply(out, BRADFORD_INV(), v);
    for (int i = 0; i < 3; ++i)
        out[i] *= Yc;
}

double* NLT_CAT97::TransformLinear(double out[3], const double xyz[3]) const
{
    double a[3];
    AdaptForward(a, xyz);
    Matrix3Apply(out, M_, a);
    return out;
}

// rgb only picks the edge. The nearest point is found before adaptation, given the luminance of
// xyz, and then adapted and sent to the display. xyz[1] must be above 0, which both callers check
// first.
void NLT_CAT97::edgeToDisplay(double out[3], const double xyz[3], const double rgb[3]) const
{
    double c[3], q[3], x[3], a[3];
    chromaticity(c, xyz);
    gamutEdgePoint(q, P_, smallest(rgb), c);
    for (int i = 0; i < 3; ++i)
        q[i] *= xyz[1];
    Matrix3Apply(x, XYZ_FROM_UCS(), q);
    AdaptForward(a, x);
    Matrix3Apply(out, M_, a);
}

double* NLT_CAT97::Transform(double out[3], const double xyz[3]) const
{
    double rgb[3];
    TransformLinear(rgb, xyz);
    if (keepInside(out, rgb))
        return out;
    if (xyz[1] <= 0) {
        zero3(out);
        return out;
    }
    edgeToDisplay(out, xyz, rgb);
    return out;
}

double* NLT_CAT97::MapToGamut(double out[3], const double rgb[3]) const
{
    if (keepInside(out, rgb))
        return out;
    double lin[3], xyz[3];
    // Only display RGB is given, so the colour before adaptation is rebuilt by undoing the matrix
    // and then the adaptation, the reverse of TransformLinear.
    applyInverse(lin, M_, rgb);
    AdaptInverse(xyz, lin);
    if (xyz[1] <= 0) {
        zero3(out);
        return out;
    }
    edgeToDisplay(out, xyz, rgb);
    return out;
}

}  // namespace gemrender
