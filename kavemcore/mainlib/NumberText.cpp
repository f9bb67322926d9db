#include "mainlib/NumberText.h"

#include "glue_vc/Numbers.h"
#include "mainlib/Text.h"

#include <climits>
#include <cstdint>
#include <cstring>

void FormatNumber(char* out, double x, int decimals)
{
    if (decimals < 0) {
        decimals = 0;
    }
    // The field holds fewer digits than this: more decimals show nothing.
    if (decimals > FORMAT_NUMBER_SIZE) {
        decimals = FORMAT_NUMBER_SIZE;
    }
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

int ParseNumber(double* out, const char* text)
{
    if (!text) {
        *out = 0;
        return 0;
    }
    const char* p = SkipSpaces(text);
    bool negative = false;
    if (*p == '-' || *p == '+') {
        negative = *p == '-';
        p = SkipSpaces(p + 1);
    }
    long double value = 0;
    bool digits = false;
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + (*p - '0');
        digits = true;
        ++p;
    }
    if (*p == '.' && (digits || (p[1] >= '0' && p[1] <= '9'))) {
        ++p;
        long double scale = 0.1L;
        while (*p >= '0' && *p <= '9') {
            value += (*p - '0') * scale;
            scale *= 0.1L;
            digits = true;
            ++p;
        }
    }
    if (!digits) {
        *out = 0;
        return 0;
    }
    *out = static_cast<double>(negative ? -value : value);
    return static_cast<int>(p - text);
}

int ParseInteger(int* out, const char* text)
{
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
        value = value * 16u + digit;
    }
    *out = static_cast<int>(value);
}
