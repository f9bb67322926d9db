/*
 * Reads a drawing option from the marking panel's settings and falls back to a built-in default
 * when that fails.
 */
#include "Marking/lines/MarkingOptions.h"

#include "Marking/solution/MarkingHost.h"
#include "Marking/process/ProcessValues.h"

namespace {

// "Laser 5 Linear Speed" entries 1-4, for darkness 0-3.
constexpr double kMarkingOptionDarknessSpeeds[4] = {1.0, 0.8, 0.7, 0.5};

}  // namespace

double MarkingOptionDefault(int id)
{
    switch (id) {
    case 34: return 20.0;
    case 35: return 0.01;
    case 41: return -1.0;
    case 43: return 0.05;
    case 45: return 2;
    case 46: {
        // Only the low three bits of option 45 count: 2 gives 0.7, 9 becomes 1 and gives 0.8,
        // while 4 to 7 give -1.
        const int darkness = static_cast<int>(MarkingOption(45)) & 7;
        return darkness < 4 ? kMarkingOptionDarknessSpeeds[darkness] : -1.0;
    }
    case 47: return 1;
    default: return 0;
    }
}

double MarkingOption(int id)
{
    if (MARKING_HOST* panel = GetMarkingHost()) {
        double value = 0;
        if (panel->processValues()->getValue(id, PROPERTY_DOUBLE, &value) == 0)
            return value;
    }
    return MarkingOptionDefault(id);
}
