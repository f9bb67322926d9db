#include "glue_vc/Numbers.h"

#include "devoru/Devoru.h"

#include <cfenv>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

constexpr int kDigits = 18;

// x's first 18 significant decimal digits, rounded toward minus infinity,
// and p, the number of digits before the decimal point (floor (log10 |x|)
// + 1); all "0" and p = 0 for 0.
struct Decimal {
    char digits[kDigits];
    int p;
    bool negative;
};

void Decompose(double x, Decimal& d)
{
    d.negative = x < 0;
    d.p = 0;
    std::memset(d.digits, '0', kDigits);
    if (x == 0) {
        return;
    }
    // Every double has at most 767 significant decimal digits, so this
    // precision gives its exact expansion.
    char text[800];
    const auto result = std::to_chars(text, text + sizeof text, std::fabs(x), std::chars_format::scientific, 770);
    const char* end = result.ptr;
    const char* e = static_cast<const char*>(std::memchr(text, 'e', static_cast<std::size_t>(end - text)));
    int exponent = 0;
    std::from_chars(e[1] == '+' ? e + 2 : e + 1, end, exponent);
    d.p = exponent + 1;

    // The mantissa's digits: one before the point, the rest after it.
    int n = 0;
    bool rest = false;  // a non-zero digit beyond the 18th
    for (const char* c = text; c < e; ++c) {
        if (*c == '.') {
            continue;
        }
        if (n < kDigits) {
            d.digits[n++] = *c;
        } else if (*c != '0') {
            rest = true;
            break;
        }
    }
    // Toward minus infinity: a negative value's magnitude rounds up.
    if (d.negative && rest) {
        int i = kDigits - 1;
        while (i >= 0 && d.digits[i] == '9') {
            d.digits[i--] = '0';
        }
        if (i >= 0) {
            ++d.digits[i];
        } else {
            d.digits[0] = '1';
            ++d.p;
        }
    }
}

// The marks of a field too narrow for the value.
int WriteStars(char* buffer, int width)
{
    const int n = width >= 4 ? 3 : (width >= 2 ? width - 1 : 0);
    std::memset(buffer, '*', static_cast<std::size_t>(n));
    buffer[n] = '\0';
    return n;
}

}  // namespace

double TruncToZero(double x)
{
    return x > 0 ? std::floor(x) : std::ceil(x);
}

double Cube(double x)
{
    return x * x * x;
}

int RoundNearest(double x)
{
    const double r = std::floor(x + 0.5);
    if (!(r >= -2147483648.0 && r < 2147483648.0)) {
        return INT_MIN;
    }
    return static_cast<int>(r);
}

int RoundToInt(double x)
{
    return RoundNearest(x);
}

int SignOf(double x)
{
    return fsgn(x);
}

int FormatFixed(double x, char* buffer, int width, int decimals)
{
    if (decimals < 0) {
        decimals = 0;
    }
    if (!std::isfinite(x)) {
        return WriteStars(buffer, width);
    }
    Decimal d;
    Decompose(x, d);
    const auto digit = [&d](int i) { return i >= 0 && i < kDigits ? d.digits[i] : '0'; };

    int pos = 0;
    if (d.p <= 0) {
        int n = width - 4;
        if (n < 0) {
            buffer[0] = '\0';
            return 0;
        }
        if (n > decimals) {
            std::memset(buffer, ' ', static_cast<std::size_t>(n - decimals));
            pos = n - decimals;
            n = decimals;
        }
        buffer[pos++] = d.negative ? '-' : ' ';
        buffer[pos++] = '0';
        buffer[pos++] = '.';
        for (int i = 0; i < n; ++i) {
            buffer[pos++] = i < -d.p ? '0' : digit(i + d.p);
        }
    } else {
        int room = width - d.p - 3;
        if (room < 0) {
            return WriteStars(buffer, width);
        }
        if (room > decimals) {
            std::memset(buffer, ' ', static_cast<std::size_t>(room - decimals));
            pos = room - decimals;
            room = decimals;
        }
        buffer[pos++] = d.negative ? '-' : ' ';
        for (int i = 0; i < d.p + room; ++i) {
            if (i == d.p) {
                buffer[pos++] = '.';
            }
            buffer[pos++] = digit(i);
        }
    }
    buffer[pos] = '\0';
    return pos;
}

int FormatExponent(double x, char* buffer, int width)
{
    if (!std::isfinite(x)) {
        return WriteStars(buffer, width);
    }
    const int n = width - 11;
    if (n < 0) {
        buffer[0] = '\0';
        return 0;
    }
    Decimal d;
    Decompose(x, d);
    int pos = 0;
    buffer[pos++] = d.negative ? '-' : ' ';
    buffer[pos++] = '0';
    buffer[pos++] = '.';
    for (int i = 0; i < n; ++i) {
        buffer[pos++] = i < kDigits ? d.digits[i] : '0';
    }
    buffer[pos++] = 'e';
    buffer[pos++] = d.p < 0 ? '-' : '+';
    int exponent = d.p < 0 ? -d.p : d.p;
    for (int i = 4; i >= 0; --i) {
        buffer[pos + i] = static_cast<char>('0' + exponent % 10);
        exponent /= 10;
    }
    pos += 5;
    buffer[pos] = '\0';
    return pos;
}

int SaveFpuRounding()
{
    const int saved = std::fegetround();
    std::fesetround(FE_DOWNWARD);
    return saved;
}

void RestoreFpuRounding(int saved)
{
    std::fesetround(saved);
}
