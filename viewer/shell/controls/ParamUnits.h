#pragma once
// The units of a parameter band and the texts a band shows and reads:
// one bit per unit, entry i of the unit texts for bit i.

#include <string>
#include <string_view>
#include <vector>

enum ParamUnit : int {
    UNIT_NUMBER = 1,
    UNIT_MM = 2,
    UNIT_UM = 4,
    UNIT_DEGREES = 8,
    UNIT_PERCENT_DIAMETER = 16,
    UNIT_PERCENT_WIDTH = 32,
    UNIT_CT = 64,
    UNIT_CT4 = 128,
    UNIT_APPRAISER = 256,
};

// The entry of a unit bit in the unit texts (its lowest set bit); -1 for 0.
int UnitIndex(int unit);
// The lowest unit bit of a mask; 0 for an empty mask.
int LowestUnit(int mask);

// Decimals a band of that unit and precision shows.
int BandDecimals(int unit, int precision);
// The value and the suffix as a band shows them ("3.14 mm").
std::string FormatBandValue(double value, int unit, int precision, const std::string& suffix);

// A typed value: the number read (C locale) and the rest, trimmed.
struct TypedValue {
    bool number = false;
    double value = 0.0;
    std::string suffix;
};
TypedValue ParseTypedValue(std::string_view text);

// The unit bit whose suffix, without leading blanks, equals the typed one
// (the first in bit order); 0 when none does.
int MatchTypedSuffix(const std::vector<std::string>& suffixes, const std::string& typed);
