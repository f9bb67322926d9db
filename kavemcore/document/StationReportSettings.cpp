/*
 * Packs a signed decimal-digits offset into three bits of the flags word, as a size and a sign,
 * and holds the one shared settings record.
 */
#include "document/StationReportSettings.h"

#include <algorithm>

int STATION_REPORT_SETTINGS::decimalDigitsOffset() const
{
    const int size = ((flags & STATION_REPORT_DIGITS_ONE) ? 1 : 0) + ((flags & STATION_REPORT_DIGITS_TWO) ? 2 : 0);
    return (flags & STATION_REPORT_DIGITS_NEGATIVE) ? -size : size;
}

void STATION_REPORT_SETTINGS::setDecimalDigitsOffset(int offset)
{
    offset = std::clamp(offset, -3, 3);
    const int size = offset < 0 ? -offset : offset;
    // Only the offset's bits are cleared. Offset -2 then sets TWO and NEGATIVE: 0x0400 + 0x0800 =
    // 0x0C00.
    flags &= ~(STATION_REPORT_DIGITS_ONE | STATION_REPORT_DIGITS_TWO | STATION_REPORT_DIGITS_NEGATIVE);
    if (size & 1)
        flags |= STATION_REPORT_DIGITS_ONE;
    if (size & 2)
        flags |= STATION_REPORT_DIGITS_TWO;
    if (offset < 0)
        flags |= STATION_REPORT_DIGITS_NEGATIVE;
}

STATION_REPORT_SETTINGS& StationReportSettings()
{
    static STATION_REPORT_SETTINGS settings;
    return settings;
}
