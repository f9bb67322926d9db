#pragma once
// Two-dimensional discrete Fourier transforms of grids of complex numbers
// (direct and fast) and two frequency-domain filters, with timing lines on
// the engine's print routine. The photo pipeline's frequency-domain
// conversions call the four drivers at the end.

#include "KavemApi.h"

struct COMPLEX_VALUE {
    double re;
    double im;
};

KAVEM_API COMPLEX_VALUE operator+(const COMPLEX_VALUE& a, const COMPLEX_VALUE& b);
KAVEM_API COMPLEX_VALUE operator-(const COMPLEX_VALUE& a, const COMPLEX_VALUE& b);
KAVEM_API COMPLEX_VALUE operator*(const COMPLEX_VALUE& a, const COMPLEX_VALUE& b);
KAVEM_API COMPLEX_VALUE operator*(double s, const COMPLEX_VALUE& a);
KAVEM_API COMPLEX_VALUE operator/(const COMPLEX_VALUE& a, double s);
// ((a.re b.re + a.im b.im) / |b|^2, (b.re a.im - a.re b.im) / |b|^2).
KAVEM_API COMPLEX_VALUE operator/(const COMPLEX_VALUE& a, const COMPLEX_VALUE& b);
// e^re (cos im, sin im).
KAVEM_API COMPLEX_VALUE ComplexExp(const COMPLEX_VALUE& a);
KAVEM_API double Magnitude(const COMPLEX_VALUE& a);

// A grid inside a buffer: element (row r, column c) is at
// base[(x0 + c) + (y0 + r) * stride].
struct COMPLEX_GRID {
    COMPLEX_VALUE* base;
    int x0;
    int y0;
    int stride;

    COMPLEX_VALUE& at(int r, int c) const;
};

// The unitary two-dimensional DFT of a W x H grid (forward: exponent sign
// -1; inverse: +1); out and in may be the same grid or overlap. Computed
// by FFTW with a plan made once per layout (sizes, direction, strides, in
// place or not, alignment) and kept; by the direct sum where FFTW makes
// none. Prints "Value at left-up corner" with out(0, 0).
KAVEM_API void GridDFT(const COMPLEX_GRID& out, const COMPLEX_GRID& in, int W, int H, bool inverse);
// The same transform of an N x N block: a layout's first call by radix-2
// x 2 decimation in time (N a power of two), which costs far less than
// planning; later ones as GridDFT (by radix-2 where FFTW makes no plan).
// Below 2 the block is copied.
KAVEM_API void GridFFT(const COMPLEX_GRID& out, const COMPLEX_GRID& in, int N, bool inverse);

// Replaces the grid by its two-level image (120 where the real part is at
// least the threshold, else 14), takes its forward transform T and sets
// grid(r, c) = spectrum(r, c) / the last element of T along the row
// (starting with row element 0) whose magnitude exceeds 1e-6 (1 before
// any). Prints one line per element of row 0.
KAVEM_API void ThresholdDeconvolve(const COMPLEX_GRID& grid, const COMPLEX_GRID& spectrum, int W, int H,
                                   double threshold);
// out(r, c) = in(r, c) F / (e F^2 + 1), F = (q g)^2 + 1 with q the wrapped
// frequency radius; |e| below 1e-8 counts as 1e-8.
KAVEM_API void DampedInverseFilter(const COMPLEX_GRID& out, const COMPLEX_GRID& in, int size, double g, double e);

// The drivers: In and Out of the same size; each prints its timings in
// seconds.
// Forward DFT of In into Out, In deconvolved by the threshold, inverse DFT
// of In into Out.
KAVEM_API void DeconvolveByThreshold(const COMPLEX_GRID& Out, const COMPLEX_GRID& In, int W, int H,
                                     double threshold);
KAVEM_API void ForwardDFT(const COMPLEX_GRID& Out, const COMPLEX_GRID& In, int W, int H);
KAVEM_API void InverseDFT(const COMPLEX_GRID& Out, const COMPLEX_GRID& In, int W, int H);
// On the largest power-of-two square N x N at the corner: forward FFT into
// Out, the damped filter back into In, inverse FFT into Out; the rest of Out
// is copied from In.
KAVEM_API void FilterByFFT(const COMPLEX_GRID& Out, const COMPLEX_GRID& In, int W, int H, double g, double e);

// The largest power of two not above n; 0 when n < 1.
KAVEM_API int LargestPowerOfTwo(int n);
