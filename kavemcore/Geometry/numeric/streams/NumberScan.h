#pragma once
// The number parsers of NumberParsers.h over any character source with a
// getChar(char*) of the stream's meaning, so a reader holding a concrete
// source (a BufferedReader) parses without a virtual call per character.
// The rules and results are those of NumberParsers.h.

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace number_scan {

inline bool IsSpace(char c)
{
    return c == '\t' || c == '\n' || c == '\v' || c == '\r' || c == ' ';
}

inline bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The first character that is not white space.
template <class Source>
bool FirstCharacter(Source& s, char* c)
{
    if (!s.getChar(c))
        return false;
    while (IsSpace(*c))
        if (!s.getChar(c))
            return false;
    return true;
}

// Reads an optional sign; false when the input ends after it.
template <class Source>
bool Sign(Source& s, char* c, bool& negative)
{
    negative = *c == '-';
    if (*c == '-' || *c == '+')
        return s.getChar(c);
    return true;
}

// Digits into a magnitude that passes neither limit: a value above
// limit / 10, or limit / 10 followed by a digit above last, fails.
template <class Source>
bool Digits(Source& s, char* c, uint32_t tenth, int last, uint32_t& m)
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

template <class Source>
bool Int(Source& s, char* current, int32_t* out)
{
    bool negative;
    uint32_t m;
    if (!FirstCharacter(s, current) || !Sign(s, current, negative) ||
        !Digits(s, current, 214748364u, negative ? 8 : 7, m))
        return false;
    *out = negative ? static_cast<int32_t>(0u - m) : static_cast<int32_t>(m);
    return true;
}

// Significant digits kept of a mantissa: enough for the correctly rounded
// double of any decimal; later digits only tell whether anything follows.
constexpr size_t kKeptDigits = 800;

// The correctly rounded value of the kept digits times 10^(scale +
// exponent), a trailing 1 standing for non-zero digits beyond them (text
// holds kKeptDigits + 32 characters); false
// when outside the type's normal range.
bool RoundDecimal(char* text, size_t kept, int64_t scale, int32_t exponent, bool sticky, double* out);
bool RoundDecimal(char* text, size_t kept, int64_t scale, int32_t exponent, bool sticky, float* out);

// The powers of ten a type holds exactly, and the mantissas it holds
// exactly: a mantissa and a power within both give the correctly rounded
// value by one multiplication or division, a single correctly rounded
// operation on exact operands.
template <class T>
struct ExactPowers;
template <>
struct ExactPowers<double> {
    static constexpr int kLimit = 22;
    static constexpr uint64_t kMantissa = uint64_t(1) << 53;
    static constexpr double kPower[kLimit + 1] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                  1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
};
template <>
struct ExactPowers<float> {
    static constexpr int kLimit = 10;
    static constexpr uint64_t kMantissa = uint64_t(1) << 24;
    static constexpr float kPower[kLimit + 1] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                                 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
};

// Evaluation in the type itself is what makes the one operation exact
// rounding; with wider evaluation every number takes the general route.
constexpr bool kExactOperations = FLT_EVAL_METHOD == 0 && std::numeric_limits<double>::is_iec559 &&
                                  std::numeric_limits<float>::is_iec559 &&
                                  std::numeric_limits<double>::round_style == std::round_to_nearest;

template <class T, class Source>
bool Real(Source& s, char* c, T* out)
{
    bool negative;
    if (!FirstCharacter(s, c) || !Sign(s, c, negative))
        return false;
    if (!IsDigit(*c))
        return false;
    // The mantissa's significant digits, and the power of ten they stand at;
    // the first 19 also as an integer.
    char text[kKeptDigits + 32];
    size_t kept = 0;
    int64_t scale = 0;
    uint64_t mantissa = 0;
    bool sticky = false;
    auto digit = [&](char d, bool fraction) {
        if (kept == 0 && d == '0') {
            scale -= fraction;
        } else if (kept < kKeptDigits) {
            if (kept < 19)
                mantissa = mantissa * 10 + static_cast<uint64_t>(d - '0');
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
    if (!ended && (*c == 'e' || *c == 'E') && !Int(s, c, &exponent))
        return false;
    // A zero mantissa is zero whatever the exponent.
    T value = 0;
    if (kept) {
        using Exact = ExactPowers<T>;
        const int64_t power = scale + exponent;
        if (kExactOperations && kept <= 19 && mantissa <= Exact::kMantissa && power >= -Exact::kLimit &&
            power <= Exact::kLimit) {
            const T m = static_cast<T>(mantissa);
            value = power >= 0 ? m * Exact::kPower[power] : m / Exact::kPower[-power];
        } else if (!RoundDecimal(text, kept, scale, exponent, sticky, &value)) {
            return false;
        }
    }
    *out = negative ? -value : value;
    return true;
}

}  // namespace number_scan
