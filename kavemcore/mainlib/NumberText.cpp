/*
 * Turns numbers into the texts of value fields and back. There are two main formatting routes:
 * FormatNumber goes through FormatFixed into a short field and underlies the minimal-decimals,
 * percent, currency and decimal-degree forms, while WriteFixed prints with snprintf for the two
 * functions that take a NUMBER_TEXT. ParseNumber, ParseInteger and ParsePercent answer the count
 * of characters read, 0 when no value was accepted, so a caller can go on behind the number. No
 * state is kept between calls.
 */
#include "mainlib/NumberText.h"

#include "glue_vc/Numbers.h"
#include "glue_vc/Text.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <string>
#include <system_error>

namespace {

// Whether a number text (digits, a point, an exponent) that no double can
// hold is below the smallest one rather than above the largest.
bool NumberTextTooSmall(const std::string& number)
{
    // Works on the text because the conversion has already failed: the sign of the decimal
    // exponent tells the two cases apart. "0.001e-400" gives 1 - 4 - 400 = -403, too small;
    // "12e400" gives 2 - 0 + 400 = 402, too large.
    const size_t e = number.find_first_of("eE");
    const std::string mantissa = number.substr(0, e);
    long long exponent = 0;
    if (e != std::string::npos) {
        const char* first = number.data() + e + 1;
        // from_chars takes a leading '-' but no '+', so the plus is stepped over.
        if (*first == '+') {
            ++first;
        }
        const auto [end, error] = std::from_chars(first, number.data() + number.size(), exponent);
        // An exponent beyond even long long outweighs the mantissa, so its sign alone decides.
        if (error == std::errc::result_out_of_range) {
            return *first == '-';
        }
    }
    // The decimal place of the first digit that is not zero.
    const size_t point = mantissa.find('.');
    const long long whole = static_cast<long long>(point == std::string::npos ? mantissa.size() : point);
    const size_t first = mantissa.find_first_of("123456789");
    if (first == std::string::npos) {
        return true;
    }
    // For a digit behind the point the index counts the point too, which puts the place one off.
    // That cannot change the answer, since numbers out of a double's range lie hundreds of places
    // from 0.
    return whole - static_cast<long long>(first) + exponent < 0;
}

}  // namespace

void FormatNumber(char* out, double x, int decimals)
{
    if (decimals < 0) {
        decimals = 0;
    }
    // The field holds fewer digits than this: more decimals show nothing.
    if (decimals > FORMAT_NUMBER_SIZE) {
        decimals = FORMAT_NUMBER_SIZE;
    }
    // One factor more than there are decimals: 2 decimals run the loop three times and give 0.001.
    // The limits above also bound this loop.
    double nudge = 1.0;
    for (int i = 0; i <= decimals; ++i) {
        nudge *= 0.1;
    }
    x += x < 0 ? -nudge : nudge;

    char field[FORMAT_NUMBER_SIZE];
    FormatFixed(x, field, FORMAT_NUMBER_SIZE, decimals);
    const char* start = field;
    while (*start == ' ') {
        ++start;
    }
    std::memmove(out, start, std::strlen(start) + 1);
}

void FormatMinimalDecimals(char* out, double x, int)
{
    // Each try is parsed again and compared exactly: 0.5 fails with no decimals and passes as
    // "0.5" with one. When no try matches, as for NaN or a "***" text, out keeps the one with 12
    // decimals.
    for (int d = 0; d <= 12; ++d) {
        FormatNumber(out, x, d);
        double back = 0;
        if (ParseNumber(&back, out) && back == x)
            return;
    }
}

int ParseNumber(double* out, const char* text)
{
    if (!text) {
        *out = 0;
        return 0;
    }
    const char* p = SkipSpaces(text);
    bool negative = false;
    // The sign stays out of the collected text, as from_chars refuses a leading '+'; it is applied
    // to the finished value.
    if (*p == '-' || *p == '+') {
        negative = *p == '-';
        p = SkipSpaces(p + 1);
    }
    // The digits, point and exponent read, then converted at once so that
    // the value is the nearest double.
    std::string number;
    bool digits = false;
    for (; *p >= '0' && *p <= '9'; ++p) {
        number += *p;
        digits = true;
    }
    // A point without a digit on either side is not taken, so "." alone is no number, while "5."
    // and ".5" are.
    if (*p == '.' && (digits || (p[1] >= '0' && p[1] <= '9'))) {
        number += *p++;
        for (; *p >= '0' && *p <= '9'; ++p) {
            number += *p;
            digits = true;
        }
    }
    if (!digits) {
        *out = 0;
        return 0;
    }
    // An exponent only when a digit follows its letter and sign.
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        if (*q == '-' || *q == '+') {
            ++q;
        }
        // Until a digit is seen p stays on the letter, so "3em" reads as 3 with one character
        // consumed.
        if (*q >= '0' && *q <= '9') {
            number.append(p, static_cast<size_t>(q - p));
            for (p = q; *p >= '0' && *p <= '9'; ++p) {
                number += *p;
            }
        }
    }
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Too small to hold is zero; too large is refused.
        if (!NumberTextTooSmall(number)) {
            return 0;
        }
        value = 0;
    } else if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value)) {
        return 0;
    }
    *out = negative ? -value : value;
    // Counted from text, so leading blanks and the sign are included.
    return static_cast<int>(p - text);
}

int ParseInteger(int* out, const char* text)
{
    // Unlike ParseNumber, a null text leaves out untouched.
    if (!text) {
        return 0;
    }
    const char* p = SkipSpaces(text);
    bool negative = false;
    if (*p == '-' || *p == '+') {
        negative = *p == '-';
        p = SkipSpaces(p + 1);
    }
    if (*p < '0' || *p > '9') {
        return 0;
    }
    // Checked: a value beyond the int range is refused.
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    long long value = 0;
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + (*p - '0');
        // Tested after each digit, so value stays far below the long long range however long the
        // text is. "-2147483648" passes, "2147483648" does not.
        if (value > limit) {
            return 0;
        }
        ++p;
    }
    *out = static_cast<int>(negative ? -value : value);
    return static_cast<int>(p - text);
}

void ParseHex32(int* out, const char* text)
{
    uint32_t value = 0;
    for (int i = 0; text && i < 8 && text[i]; ++i) {
        const char c = text[i];
        uint32_t digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<uint32_t>(c - '0');
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<uint32_t>(c - 'A' + 10);
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<uint32_t>(c - 'a' + 10);
        }
        // Eight digits of four bits fill the 32 exactly. "1G" gives 16, as the G still shifts the
        // 1 up; "FFFFFFFF" is stored as -1.
        value = value * 16u + digit;
    }
    *out = static_cast<int>(value);
}

namespace {

constexpr int kMostDecimals = 17;

const char* WriteFixed(NUMBER_TEXT* t, double x, int decimals, char* buffer)
{
    // With a null buffer the answer points into t itself: it lives only as long as t, and a copy
    // of the struct would still point at the first one's buffer.
    t->text = buffer ? buffer : t->buffer;
    decimals = decimals < 0 ? 0 : decimals > kMostDecimals ? kMostDecimals : decimals;
    char format[16];
    std::snprintf(format, sizeof format, "%%.%if", decimals);
    const int n = std::snprintf(t->text, NUMBER_TEXT_SIZE, format, x);
    // snprintf answers the length the whole text needs, so a cut text is noticed here. 1e20 with
    // 17 decimals takes 39 characters and fits; 1e21 takes 40 and becomes "***".
    if (n < 0 || n >= NUMBER_TEXT_SIZE) {
        std::snprintf(t->text, NUMBER_TEXT_SIZE, "%s", "***");
    }
    return t->text;
}

void Append(char* out, const char* tail)
{
    // out must be a terminated text in a buffer of NUMBER_TEXT_SIZE bytes; a tail that is too long
    // is cut, with room kept for the terminator.
    std::strncat(out, tail, static_cast<size_t>(NUMBER_TEXT_SIZE) - std::strlen(out) - 1);
}

int DigitCount(unsigned n)
{
    // Starts at 1 so that 0 counts as one digit.
    int digits = 1;
    while (n >= 10) {
        n /= 10;
        ++digits;
    }
    return digits;
}

}  // namespace

const char* FormatNumberText(NUMBER_TEXT* t, double x, int decimals, char* buffer)
{
    return WriteFixed(t, x, decimals, buffer);
}

const char* FormatNumberTextAuto(NUMBER_TEXT* t, double x, char* buffer)
{
    const double a = std::fabs(x);
    const double p = a > 1e-14 ? std::floor(std::log10(a)) : -14;
    // The smallest fraction still worth a digit. It grows tenfold along with the fraction, so the
    // test stays relative to x: 0.25 starts at 1e-15 and stops after two decimals.
    double eps = std::pow(10.0, p - 14);
    // Infinities and NaN get no fraction and so no decimals.
    double fraction = std::isfinite(a) ? a - std::floor(a) : 0;
    int decimals = 0;
    while (fraction > eps && decimals < kMostDecimals) {
        fraction *= 10;
        fraction -= std::floor(fraction);
        eps *= 10;
        ++decimals;
    }
    return WriteFixed(t, x, decimals, buffer);
}

std::string FixedText(double x, int decimals)
{
    decimals = std::clamp(decimals, 0, 17);
    // The largest double has 309 integer digits; with a sign, the point and
    // 17 decimals every value fits.
    char buffer[309 + 1 + 1 + 17];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, decimals);
    // to_chars writes no terminator, so the string is built from the range.
    return error == std::errc() ? std::string(buffer, end) : std::string();
}

void FormatPercent(char* out, double x, int decimals)
{
    FormatNumber(out, 100 * x, decimals);
    Append(out, " %");
}

int ParsePercent(double* out, const char* text)
{
    double v = 0;
    // Only the number is read: "50 %" stores 0.5 and answers 2. Without a number out is left
    // alone, because ParseNumber's 0 goes into v.
    const int read = ParseNumber(&v, text);
    if (read) {
        *out = v * 0.01;
    }
    return read;
}

void FormatCurrency(char* out, double x, int decimals)
{
    FormatNumber(out, x, decimals);
    Append(out, " $");
}

void FormatDegreesDecimal(char* out, double x, int decimals)
{
    FormatNumber(out, x, decimals);
    const char sign[2] = {DEGREE_SIGN, '\0'};
    Append(out, sign);
}

int FormatIntFixed(char* out, int n, int width)
{
    unsigned magnitude = static_cast<unsigned>(n);
    if (n < 0) {
        *out++ = '-';
        --width;
        // Negated as unsigned, so that INT_MIN becomes 2147483648 without overflow.
        magnitude = 0u - magnitude;
    }
    const int digits = DigitCount(magnitude);
    // One place beyond the digits is required and also charged in the answer, which leaves room
    // for a unit mark: 123 needs a width of 4 and then answers 0.
    if (digits - 1 > width - 2) {
        out[0] = '*';
        out[1] = '\0';
        return width - (digits - 1);
    }
    out[digits] = '\0';
    for (int i = digits - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    }
    return width - digits - 1;
}

int FormatDegreesMinutesSeconds(char* out, double x, int width)
{
    if (x < 0) {
        *out++ = '-';
        --width;
        x = -x;
    }
    // Adds 0.36 seconds, so that a value just under a whole second is not cut to the one before.
    x += 0.0001;
    // Beyond the int range the degrees do not fit any field.
    if (!(x < 2147483647.0)) {
        out[0] = '*';
        out[1] = '\0';
        return 0;
    }
    const int degrees = static_cast<int>(x);
    width = FormatIntFixed(out, degrees, width);
    out += std::strlen(out);
    *out++ = DEGREE_SIGN;
    *out = '\0';
    // 12.5 in 10 places: 1800 seconds, so 30 minutes and no seconds. The degrees leave 7 places,
    // the minutes 4.
    const int s = static_cast<int>((x - degrees) * 3600);
    if (s == 0 || width <= 2) {
        return width;
    }
    // Three places hold two digits and the mark. Minutes of 0 are written when seconds are left,
    // as in 0'5".
    width = FormatIntFixed(out, s / 60, width);
    out += std::strlen(out);
    *out++ = '\'';
    *out = '\0';
    if (s % 60 != 0 && width > 2) {
        width = FormatIntFixed(out, s % 60, width);
        out += std::strlen(out);
        *out++ = '"';
        *out = '\0';
    }
    return width;
}

void FormatHex8(char* buffer, int value)
{
    static const char kDigits[] = "0123456789ABCDEF";
    // Unsigned, so the shift brings in zeros and -1 gives "FFFFFFFF". The digits are filled from
    // the last to the first; buffer needs 9 bytes.
    uint32_t v = static_cast<uint32_t>(value);
    for (int i = 7; i >= 0; --i) {
        buffer[i] = kDigits[v & 15u];
        v >>= 4;
    }
    buffer[8] = '\0';
}
