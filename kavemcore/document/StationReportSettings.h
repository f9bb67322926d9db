#pragma once
// The scanning station's report settings: a flags word with two options
// and the decimal-digits offset of its diamond reports, and the rake
// girdle angle. One process-wide record.

#include "KavemApi.h"

#include <cstdint>

enum : uint32_t {
    STATION_REPORT_PEAR_POINT_DOWN = 0x0001,
    STATION_REPORT_GIA_HEIGHTS = 0x0002,
    // The decimal-digits offset: bit 8 adds 1 to its size, bit 10 adds 2,
    // bit 11 makes it negative.
    STATION_REPORT_DIGITS_ONE = 0x0100,
    STATION_REPORT_DIGITS_TWO = 0x0400,
    STATION_REPORT_DIGITS_NEGATIVE = 0x0800,
};

struct KAVEM_API STATION_REPORT_SETTINGS {
    uint32_t flags = 0;
    double rakeGirdleAngle = 0;

    bool pearPointDown() const { return (flags & STATION_REPORT_PEAR_POINT_DOWN) != 0; }
    void setPearPointDown(bool on) { setFlag(STATION_REPORT_PEAR_POINT_DOWN, on); }
    bool giaHeights() const { return (flags & STATION_REPORT_GIA_HEIGHTS) != 0; }
    void setGiaHeights(bool on) { setFlag(STATION_REPORT_GIA_HEIGHTS, on); }
    // -3 .. 3.
    int decimalDigitsOffset() const;
    // Clamped to -3 .. 3; the other bits of the word stay.
    void setDecimalDigitsOffset(int offset);

private:
    void setFlag(uint32_t bit, bool on) { flags = on ? flags | bit : flags & ~bit; }
};

KAVEM_API STATION_REPORT_SETTINGS& StationReportSettings();
