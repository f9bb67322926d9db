// Number writers over a character sink.
#include "Geometry/numeric/streams/NumberWriters.h"

#include <cmath>
#include <cstring>

namespace {

// Shared by the integer digits and then the decimals; it also caps the decimals written.
constexpr int kFixedBuffer = 336;

bool Put(WRITE_STREAM& s, char c)
{
    return s.putChar(&c);
}

bool WriteBytes(WRITE_STREAM& s, const char* bytes, uint32_t n)
{
    return s.write(bytes, n, 1) == 1;
}

int ClampDigits(int32_t minDigits)
{
    // The upper bound keeps WriteDigits inside its 10-character buffer; the lower one makes zero
    // print as "0" instead of nothing.
    return minDigits < 1 ? 1 : (minDigits > 10 ? 10 : minDigits);
}

// Digits of v, at least minDigits, written in one piece.
bool WriteDigits(WRITE_STREAM& s, uint32_t v, int minDigits)
{
    char buffer[10];
    int pos = 10;
    int owed = minDigits;
    // Filled from the right, and padded with zeros while digits are owed: 42 with minDigits 4
    // gives "0042".
    while (v > 0 || owed > 0) {
        buffer[--pos] = static_cast<char>('0' + v % 10);
        v /= 10;
        --owed;
    }
    return WriteBytes(s, buffer + pos, static_cast<uint32_t>(10 - pos));
}

double PowerOfTen(uint32_t n)
{
    // Callers keep n below 308, so neither the power nor its double overflows.
    double p = 1;
    for (uint32_t i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// The special text of a non-finite class.
bool WriteSpecial(WRITE_STREAM& s, DOUBLE_CLASS c)
{
    // Indexed by the class value, so the order must match the enumerators. Callers filter out
    // DOUBLE_FINITE first.
    static const char* const texts[] = {"-1.#INF", "+1.#INF", "-1.#IND", "-1.#QNAN", "+1.#QNAN"};
    return WriteText(s, texts[c]);
}

} // namespace

bool WriteText(WRITE_STREAM& s, const char* text)
{
    if (!text)
        return false;
    return WriteBytes(s, text, static_cast<uint32_t>(std::strlen(text)));
}

bool WriteInt(WRITE_STREAM& s, int32_t v, int32_t minDigits, bool plus)
{
    // Negating this value would overflow int32_t. It already has ten digits, so no padding could
    // apply.
    if (v == INT32_MIN)
        return WriteBytes(s, "-2147483648", 11);
    if (v < 0) {
        if (!Put(s, '-'))
            return false;
        v = -v;
    } else if (plus && !Put(s, '+')) {
        return false;
    }
    // The sign does not count towards minDigits: -7 with 3 gives "-007".
    return WriteDigits(s, static_cast<uint32_t>(v), ClampDigits(minDigits));
}

bool WriteUnsigned(WRITE_STREAM& s, uint32_t v, int32_t minDigits, bool plus)
{
    if (plus && !Put(s, '+'))
        return false;
    return WriteDigits(s, v, ClampDigits(minDigits));
}

bool WriteFixedDigits(WRITE_STREAM& s, double x, uint32_t decimals, bool plus, bool rounding)
{
    // Infinities and NaN must leave here, since the digit steps below need a finite value.
    const DOUBLE_CLASS c = ClassifyDouble(x);
    if (c != DOUBLE_FINITE)
        return WriteSpecial(s, c);
    if (x < 0) {
        if (!Put(s, '-'))
            return false;
        x = -x;
    } else if (plus && !Put(s, '+')) {
        return false;
    }
    // Adding half a unit of the last place turns the later truncation into rounding: 1.237 with 2
    // decimals becomes 1.242 and prints "1.24".
    if (rounding && decimals < 308)
        x += 1 / (2 * PowerOfTen(decimals));
    double ip = std::floor(x);
    double f = x - ip;

    char digits[kFixedBuffer];
    int pos = kFixedBuffer;
    // Above the 32-bit range the lower digits come one by one (at most
    // 309 integer digits fit the buffer).
    while (ip > 4294967295.0) {
        // The fraction left after a tenth holds the last digit: 12345678901 gives 1234567890.1, so
        // '1' is stored and 1234567890 goes on to the integer loop. The added 0.5 absorbs the
        // inexact product.
        ip = ip * 0.1;
        const double fl = std::floor(ip);
        digits[--pos] = static_cast<char>('0' + static_cast<int>((ip - fl) * 10 + 0.5));
        ip = fl;
    }
    for (uint32_t u = static_cast<uint32_t>(ip); u > 0; u /= 10)
        digits[--pos] = static_cast<char>('0' + u % 10);
    // No digit was stored, so the integer part is zero and needs its own '0'.
    if (pos == kFixedBuffer) {
        if (!Put(s, '0'))
            return false;
    } else if (!WriteBytes(s, digits + pos, static_cast<uint32_t>(kFixedBuffer - pos))) {
        return false;
    }
    if (!Put(s, '.'))
        return false;
    // The point stays, so 5 prints as "5.". An empty write must be avoided because the memory
    // streams return 0 for it, which would read as failure.
    if (decimals == 0)
        return true;
    const uint32_t n = decimals > kFixedBuffer ? kFixedBuffer : decimals;
    for (uint32_t i = 0; i < n; ++i) {
        // Each step moves one decimal in front of the point and removes it: 0.75 gives 7, then 5.
        f *= 10;
        const double d = std::floor(f);
        f -= d;
        digits[i] = static_cast<char>('0' + static_cast<int>(d));
    }
    return WriteBytes(s, digits, n);
}

bool WriteFixed(WRITE_STREAM& s, double x, uint32_t decimals, bool plus)
{
    const DOUBLE_CLASS c = ClassifyDouble(x);
    if (c != DOUBLE_FINITE)
        return WriteSpecial(s, c);
    return WriteFixedDigits(s, x, decimals, plus, true);
}

bool WriteExponent(WRITE_STREAM& s, double x, uint32_t decimals, bool plus)
{
    const DOUBLE_CLASS c = ClassifyDouble(x);
    if (c != DOUBLE_FINITE)
        return WriteSpecial(s, c);
    // Zero has to be handled apart, as scaling it up to 1 would never end.
    if (x == 0)
        return WriteFixedDigits(s, x, decimals, plus, false) && WriteText(s, "e+000");
    double m = std::fabs(x);
    int e = 0;
    while (m >= 10) {
        m *= 0.1;
        ++e;
    }
    while (m < 1) {
        m *= 10;
        --e;
    }
    if (decimals < 308) {
        // Rounding comes before printing because it can carry into a new digit: 9.996 with 2
        // decimals passes 10 and becomes 1.00e+001.
        m += 1 / (2 * PowerOfTen(decimals));
        if (m >= 10) {
            m = 1.0;
            ++e;
        }
    }
    if (x < 0)
        m = -m;
    // The half unit is already in m, so rounding is switched off here to avoid adding it twice.
    return WriteFixedDigits(s, m, decimals, plus, false) && Put(s, 'e') && WriteInt(s, e, 3, true);
}

DOUBLE_CLASS ClassifyDouble(const double& x)
{
    uint64_t bits;
    // Works on the bit pattern, so the result does not depend on how NaN compares.
    std::memcpy(&bits, &x, sizeof bits);
    const uint32_t hi = static_cast<uint32_t>(bits >> 32);
    const uint32_t lo = static_cast<uint32_t>(bits);
    if ((hi & 0x7FF00000u) != 0x7FF00000u)
        return DOUBLE_FINITE;
    const bool negative = (hi & 0x80000000u) != 0;
    // With all exponent bits set, any mantissa bit means NaN; the low word is tested first, then
    // the upper 20 bits.
    if (lo != 0)
        return negative ? DOUBLE_NEGATIVE_NAN : DOUBLE_POSITIVE_NAN;
    const uint32_t mantissa = hi & 0xFFFFFu;
    if (mantissa == 0)
        return negative ? DOUBLE_NEGATIVE_INFINITY : DOUBLE_POSITIVE_INFINITY;
    // Only the top mantissa bit is set; with the sign bit this is the default NaN class, without
    // it an ordinary positive NaN.
    if (mantissa == 0x80000u)
        return negative ? DOUBLE_NEGATIVE_DEFAULT_NAN : DOUBLE_POSITIVE_NAN;
    return negative ? DOUBLE_NEGATIVE_NAN : DOUBLE_POSITIVE_NAN;
}
