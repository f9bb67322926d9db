/*
 * Converts between unit bits, positions in the unit text list, and the text of a value. UnitIndex
 * goes from a bit to a list position and MatchTypedSuffix goes back from a typed suffix to a bit,
 * so both rely on the same entry order. FormatBandValue writes what ParseTypedValue later splits
 * into number and suffix. Nothing is kept between calls.
 */
#include "viewer/shell/controls/ParamUnits.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

int UnitIndex(int unit)
{
    // Bit 31 is left out because it is the sign bit of an int. UNIT_DEGREES, 8, gives 3.
    for (int i = 0; i < 31; ++i)
        if (unit & (1 << i))
            return i;
    return -1;
}

int LowestUnit(int mask)
{
    // In two's complement a number and its negation share just the lowest set bit: for mask 6, 6 &
    // -6 is 2.
    return mask & -mask;
}

int BandDecimals(int unit, int precision)
{
    if (unit == UNIT_CT4)
        return 4;
    if (unit == UNIT_CT)
        return 2;
    // At precision 0 the percent units fall through to the plain precision, so the result does not
    // drop to -1.
    if ((unit == UNIT_PERCENT_DIAMETER || unit == UNIT_PERCENT_WIDTH) && precision > 0)
        return precision - 1;
    if (unit == UNIT_NUMBER && precision < 9)
        return precision + 1;
    return precision;
}

std::string FormatBandValue(double value, int unit, int precision, const std::string& suffix)
{
    const int decimals = std::min(std::max(BandDecimals(unit, precision), 0), 17);
    char number[64];
    std::snprintf(number, sizeof number, "%.*f", decimals, value);
    return std::string(number) + " " + suffix;
}

TypedValue ParseTypedValue(std::string_view text)
{
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    size_t start = 0;
    while (start < text.size() && blank(text[start]))
        ++start;
    // from_chars accepts a leading minus but no plus, so the plus is stepped over here.
    if (start < text.size() && text[start] == '+')
        ++start;
    TypedValue typed;
    double value = 0.0;
    const char* first = text.data() + start;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, value);
    // from_chars also reads words such as "inf" and "nan"; these end up as no number, like
    // unreadable text.
    if (error != std::errc() || !std::isfinite(value))
        return typed;
    typed.number = true;
    typed.value = value;
    std::string_view rest(end, static_cast<size_t>(last - end));
    while (!rest.empty() && blank(rest.front()))
        rest.remove_prefix(1);
    while (!rest.empty() && blank(rest.back()))
        rest.remove_suffix(1);
    typed.suffix.assign(rest);
    return typed;
}

int MatchTypedSuffix(const std::vector<std::string>& suffixes, const std::string& typed)
{
    for (size_t i = 0; i < suffixes.size() && i < 31; ++i) {
        const std::string& suffix = suffixes[i];
        const size_t first = suffix.find_first_not_of(' ');
        // An entry made of blanks alone trims to nothing and so matches a number typed without a
        // suffix.
        const std::string_view trimmed =
            first == std::string::npos ? std::string_view() : std::string_view(suffix).substr(first);
        if (trimmed == typed)
            return 1 << i;
    }
    return 0;
}
