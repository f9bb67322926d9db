// Number parsers over a character source.
#include "Geometry/numeric/streams/NumberParsers.h"

#include "Geometry/numeric/streams/NumberScan.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>
#include <system_error>

namespace number_scan {

namespace {

template <class T>
bool Round(char* text, size_t kept, int64_t scale, int32_t exponent, bool sticky, T* out)
{
    // Digits beyond the kept ones matter only for ties: an appended 1 puts the value just above
    // the kept prefix, so an exact half rounds up. It takes one more decimal place, hence the
    // lower scale.
    if (sticky) {
        text[kept++] = '1';
        --scale;
    }
    // Beyond these powers every kept mantissa overflows or vanishes.
    const int64_t power = std::clamp<int64_t>(scale + exponent, -100000, 100000);
    // The power is appended to the digits: 123.45e3 arrives as 12345 with scale -2 and exponent 3,
    // and becomes "12345e1".
    const int written = std::snprintf(text + kept, kKeptDigits + 32 - kept, "e%lld", static_cast<long long>(power));
    T value = 0;
    const std::from_chars_result r = std::from_chars(text, text + kept + written, value);
    // Infinity, NaN and subnormal results fail here. Zero would fail too, so Real handles a zero
    // mantissa before calling.
    if (r.ec != std::errc() || !(value <= std::numeric_limits<T>::max()) || value < std::numeric_limits<T>::min())
        return false;
    *out = value;
    return true;
}

}  // namespace

// These plain overloads let the header's Real pick the precision by the type of out, while the
// template stays local.
bool RoundDecimal(char* text, size_t kept, int64_t scale, int32_t exponent, bool sticky, double* out)
{
    return Round(text, kept, scale, exponent, sticky, out);
}

bool RoundDecimal(char* text, size_t kept, int64_t scale, int32_t exponent, bool sticky, float* out)
{
    return Round(text, kept, scale, exponent, sticky, out);
}

}  // namespace number_scan

bool ParseInt(READ_STREAM& s, char* current, int32_t* out)
{
    return number_scan::Int(s, current, out);
}

bool ParseUnsigned(READ_STREAM& s, char* current, uint32_t* out)
{
    uint32_t m;
    // The limits are UINT32_MAX split in two: 4294967295 passes, 4294967296 fails on its last
    // digit. Sign is not called, so '+' or '-' fails in Digits.
    if (!number_scan::FirstCharacter(s, current) || !number_scan::Digits(s, current, 429496729u, 5, m))
        return false;
    *out = m;
    return true;
}

bool ParseDouble(READ_STREAM& s, char* current, double* out)
{
    return number_scan::Real<double>(s, current, out);
}

bool ParseFloat(READ_STREAM& s, char* current, float* out)
{
    return number_scan::Real<float>(s, current, out);
}

POINT_MEAN PointsMean(const DEVORU* points, uint32_t n)
{
    POINT_MEAN result;
    // With n of 0 the points are not read and no division takes place.
    result.valid = n > 0;
    if (!result.valid)
        return result;
    DEVORU sum(0, 0, 0);
    for (uint32_t i = 0; i < n; ++i)
        sum = sum + points[i];
    result.mean = sum / n;
    return result;
}
