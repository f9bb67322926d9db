/*
 * Builds two-way 2D coordinate maps from records of doubles and evaluates them.
 * MakePhotoTransformation picks the identity or a polynomial map by the record's leading code, and
 * WriteRecord turns a map back into such a record. C2DTransEx wraps a map so that callers can use
 * coordinates relative to a shifted origin.
 */
#include "viewer/photo/DistortionMaps.h"

#include <array>
#include <cmath>
#include <new>
#include <vector>

namespace {

// Added before the map and subtracted after it, so caller point (0, 0) is evaluated at (255, 255)
// and an identity map changes nothing.
constexpr double kOrigin = 255.0;

class PhotoTrans_ final : public IPhotoTransformation {
public:
    void Forward(double* outX, double* outY, double x, double y) const override
    {
        *outX = x;
        *outY = y;
    }
    void Inverse(double* outX, double* outY, double x, double y) const override { Forward(outX, outY, x, y); }
    int GetRecordSize() const override { return 8; }
    void WriteRecord(double* out) const override { out[0] = -1; }
};

// A polynomial map of n terms; powers[k] = {i, j} of x^i y^j.
template <int N>
class PolynomialMap final : public IPhotoTransformation {
public:
    PolynomialMap(const std::array<std::array<int, 2>, N>& powers, int code, const double* record, double scale)
        : powers_(powers), code_(code)
    {
        for (int k = 0; k < N; ++k) {
            // Rescales P(x, y) to P(s*x, s*y) / s. For scale 16 a constant term is multiplied by
            // 1/16, a linear one by 1 and an xy term by 16; scale 1 changes nothing.
            const double factor = std::pow(scale, powers_[k][0] + powers_[k][1] - 1);
            for (int m = 0; m < 4; ++m)
                c_[m][k] = record[1 + 4 * k + m] * factor;
        }
    }
    void Forward(double* outX, double* outY, double x, double y) const override
    {
        *outX = eval(0, x, y);
        *outY = eval(1, x, y);
    }
    void Inverse(double* outX, double* outY, double x, double y) const override
    {
        *outX = eval(2, x, y);
        *outY = eval(3, x, y);
    }
    int GetRecordSize() const override { return static_cast<int>(sizeof(double)) * (1 + 4 * N); }
    void WriteRecord(double* out) const override
    {
        // Writes 12 or 13, never 2 or 3: the coefficients are already rescaled, and the old code
        // would rescale them again on loading.
        out[0] = code_;
        for (int k = 0; k < N; ++k)
            for (int m = 0; m < 4; ++m)
                out[1 + 4 * k + m] = c_[m][k];
    }

private:
    // Rows 0 and 1 are the forward x and y, rows 2 and 3 the inverse, which has its own
    // coefficients and is not solved for.
    double eval(int m, double x, double y) const
    {
        double sum = 0;
        for (int k = 0; k < N; ++k) {
            double term = c_[m][k];
            for (int i = 0; i < powers_[k][0]; ++i)
                term *= x;
            for (int j = 0; j < powers_[k][1]; ++j)
                term *= y;
            sum += term;
        }
        return sum;
    }

    std::array<std::array<int, 2>, N> powers_;
    int code_;
    double c_[4][N];
};

// The order is part of the record format: term k owns doubles 1 + 4k to 4 + 4k.
constexpr std::array<std::array<int, 2>, 16> kBicubic = {{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}, {1, 2}, {1, 3},
                                                          {2, 0}, {2, 1}, {2, 2}, {2, 3}, {3, 0}, {3, 1}, {3, 2}, {3, 3}}};
constexpr std::array<std::array<int, 2>, 10> kCubic = {
    {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {3, 0}}};

}  // namespace

IPhotoTransformation* MakePhotoTransformation(const double* record, size_t size)
{
    // A type code far outside the int range would not convert.
    if (!record || size < sizeof(double) || !std::isfinite(record[0]) || std::fabs(record[0]) > 1e9)
        return nullptr;
    const int code = static_cast<int>(record[0]);
    const size_t doubles = size / sizeof(double);
    switch (code) {
    case -1:
        return new (std::nothrow) PhotoTrans_;
    case 2:
    case 12:
        // One code plus four coefficients for each of 16 terms; the cubic map needs 1 + 4 * 10 =
        // 41.
        if (doubles < 65)
            return nullptr;
        return new (std::nothrow) PolynomialMap<16>(kBicubic, 12, record, code == 2 ? 16.0 : 1.0);
    case 3:
    case 13:
        if (doubles < 41)
            return nullptr;
        return new (std::nothrow) PolynomialMap<10>(kCubic, 13, record, code == 3 ? 16.0 : 1.0);
    default:
        return nullptr;
    }
}

void C2DTransEx::Forward(double* outX, double* outY, double x, double y) const
{
    map_->Forward(outX, outY, x + kOrigin, y + kOrigin);
    *outX -= kOrigin;
    *outY -= kOrigin;
}

void C2DTransEx::Inverse(double* outX, double* outY, double x, double y) const
{
    map_->Inverse(outX, outY, x + kOrigin, y + kOrigin);
    *outX -= kOrigin;
    *outY -= kOrigin;
}
