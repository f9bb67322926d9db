// Number parsers over a character source.
#include "Geometry/numeric/streams/NumberParsers.h"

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

struct DOUBLE_LIMITS {
    static constexpr double kLargest = 1.7976931348623158e307;
    static constexpr double kDenominator = 1e308;
    static constexpr double kSmallest = 2.2250738585072014e-307;
    static constexpr double kTenth = 0.1;
};

struct FLOAT_LIMITS {
    static constexpr float kLargest = static_cast<float>(3.4028234663852886e37);
    static constexpr float kDenominator = static_cast<float>(1e38);
    static constexpr float kSmallest = static_cast<float>(1.1754943508222875e-37);
    static constexpr float kTenth = 0.1f;
};

template <class T, class LIMITS>
bool ParseReal(READ_STREAM& s, char* c, T* out)
{
    bool negative;
    if (!FirstCharacter(s, c) || !Sign(s, c, negative))
        return false;
    if (!IsDigit(*c))
        return false;
    T value = 0;
    bool ended = false;
    while (IsDigit(*c)) {
        if (value > LIMITS::kLargest)
            return false;
        value = value * 10 + static_cast<T>(*c - '0');
        if (!s.getChar(c)) {
            ended = true;
            break;
        }
    }
    if (!ended && *c == '.') {
        T numerator = 0;
        T denominator = 1;
        ended = !s.getChar(c);
        while (!ended && IsDigit(*c)) {
            if (denominator < LIMITS::kDenominator) {
                denominator = denominator * 10;
                numerator = numerator * 10 + static_cast<T>(*c - '0');
            }
            ended = !s.getChar(c);
        }
        value = value + numerator / denominator;
    }
    if (!ended && (*c == 'e' || *c == 'E')) {
        int32_t exponent;
        if (!ParseInt(s, c, &exponent))
            return false;
        // A zero mantissa stays zero: no rounds, whatever the exponent.
        if (value != 0) {
            if (exponent > 0) {
                for (int32_t k = 0; k < exponent; ++k) {
                    if (value > LIMITS::kLargest)
                        return false;
                    value = value * 10;
                }
            } else {
                for (int64_t k = exponent; k < 0; ++k) {
                    if (value < LIMITS::kSmallest)
                        return false;
                    value = value * LIMITS::kTenth;
                }
            }
        }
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
    return ParseReal<double, DOUBLE_LIMITS>(s, current, out);
}

bool ParseFloat(READ_STREAM& s, char* current, float* out)
{
    return ParseReal<float, FLOAT_LIMITS>(s, current, out);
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
