// Number parsers over a character source.
#include "Geometry/numeric/streams/NumberParsers.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>
#include <system_error>

namespace {

bool IsSpace(char c)
{
    return c == '\t' || c == '\n' || c == '\v' || c == '\r' || c == ' ';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The first character that is not white space.
bool FirstCharacter(READ_STREAM& s, char* c)
{
    if (!s.getChar(c))
        return false;
    while (IsSpace(*c))
        if (!s.getChar(c))
            return false;
    return true;
}

// Reads an optional sign; false when the input ends after it.
bool Sign(READ_STREAM& s, char* c, bool& negative)
{
    negative = *c == '-';
    if (*c == '-' || *c == '+')
        return s.getChar(c);
    return true;
}

// Digits into a magnitude that passes neither limit: a value above
// limit / 10, or limit / 10 followed by a digit above last, fails.
bool Digits(READ_STREAM& s, char* c, uint32_t tenth, int last, uint32_t& m)
{
    if (*c < '0')
        return false;
    bool any = false;
    m = 0;
    while (IsDigit(*c)) {
        const int d = *c - '0';
        if (m > tenth || (m == tenth && d > last))
            return false;
        m = m * 10 + static_cast<uint32_t>(d);
        any = true;
        if (!s.getChar(c))
            return true;
    }
    return any;
}

// Significant digits kept of a mantissa: enough for the correctly rounded
// double of any decimal; later digits only tell whether anything follows.
constexpr size_t kKeptDigits = 800;

template <class T>
bool ParseReal(READ_STREAM& s, char* c, T* out)
{
    bool negative;
    if (!FirstCharacter(s, c) || !Sign(s, c, negative))
        return false;
    if (!IsDigit(*c))
        return false;
    // The mantissa's significant digits, and the power of ten they stand at.
    char text[kKeptDigits + 32];
    size_t kept = 0;
    int64_t scale = 0;
    bool sticky = false;
    auto digit = [&](char d, bool fraction) {
        if (kept == 0 && d == '0') {
            scale -= fraction;
        } else if (kept < kKeptDigits) {
            text[kept++] = d;
            scale -= fraction;
        } else {
            scale += !fraction;
            sticky |= d != '0';
        }
    };
    bool ended = false;
    while (IsDigit(*c)) {
        digit(*c, false);
        if (!s.getChar(c)) {
            ended = true;
            break;
        }
    }
    if (!ended && *c == '.') {
        ended = !s.getChar(c);
        while (!ended && IsDigit(*c)) {
            digit(*c, true);
            ended = !s.getChar(c);
        }
    }
    int32_t exponent = 0;
    if (!ended && (*c == 'e' || *c == 'E') && !ParseInt(s, c, &exponent))
        return false;
    // A zero mantissa is zero whatever the exponent.
    T value = 0;
    if (kept) {
        if (sticky) {
            text[kept++] = '1';
            --scale;
        }
        // Beyond these powers every kept mantissa overflows or vanishes.
        const int64_t power = std::clamp<int64_t>(scale + exponent, -100000, 100000);
        const int written = std::snprintf(text + kept, sizeof text - kept, "e%lld", static_cast<long long>(power));
        const std::from_chars_result r = std::from_chars(text, text + kept + written, value);
        if (r.ec != std::errc() || !(value <= std::numeric_limits<T>::max()) ||
            value < std::numeric_limits<T>::min())
            return false;
    }
    *out = negative ? -value : value;
    return true;
}

}  // namespace

bool ParseInt(READ_STREAM& s, char* current, int32_t* out)
{
    bool negative;
    uint32_t m;
    if (!FirstCharacter(s, current) || !Sign(s, current, negative) ||
        !Digits(s, current, 214748364u, negative ? 8 : 7, m))
        return false;
    *out = negative ? static_cast<int32_t>(0u - m) : static_cast<int32_t>(m);
    return true;
}

bool ParseUnsigned(READ_STREAM& s, char* current, uint32_t* out)
{
    uint32_t m;
    if (!FirstCharacter(s, current) || !Digits(s, current, 429496729u, 5, m))
        return false;
    *out = m;
    return true;
}

bool ParseDouble(READ_STREAM& s, char* current, double* out)
{
    return ParseReal<double>(s, current, out);
}

bool ParseFloat(READ_STREAM& s, char* current, float* out)
{
    return ParseReal<float>(s, current, out);
}

POINT_MEAN PointsMean(const DEVORU* points, uint32_t n)
{
    POINT_MEAN result;
    result.valid = n > 0;
    if (!result.valid)
        return result;
    DEVORU sum(0, 0, 0);
    for (uint32_t i = 0; i < n; ++i)
        sum = sum + points[i];
    result.mean = sum / n;
    return result;
}
