/*
 * Colours and fills number displays for three deviations from zero; ShowResemblance goes through a
 * table of display, valid bit and limits and leaves the formatting to ShowDeviation.
 */
#include "ui/toolkit/ResemblanceDisplays.h"

#include "scan/Resemblance.h"
#include "ui/toolkit/ValueFields.h"

#include <cmath>

void ShowDeviation(NUMBER_DISPLAY* display, double value, double low, double high)
{
    if (!display)
        return;
    const double size = std::fabs(value);
    const int colour = size < low ? DEVIATION_GOOD_COLOUR : size < high ? DEVIATION_FAIR_COLOUR : DEVIATION_POOR_COLOUR;
    display->setColors(colour, 180, 180, colour);
    // Rounds to the nearest 0.0001: 0.01234567 gives floor(123.9567) = 123, shown as 0.0123.
    display->setValueText(std::floor(value * 10000.0 + 0.5) * 0.0001);
}

void ShowResemblance(NUMBER_DISPLAY* model, NUMBER_DISPLAY* convex, NUMBER_DISPLAY* mass, const RESEMBLANCE& measures)
{
    struct {
        NUMBER_DISPLAY* display;
        uint32_t bit;
        double value, low, high;
    } const shown[3] = {
        {model, RESEMBLANCE_MODEL_VALID, measures.modelMismatching, 0.04, 0.06},
        {convex, RESEMBLANCE_CONVEX_VALID, measures.convexMismatching, 0.02, 0.04},
        {mass, RESEMBLANCE_MASS_VALID, measures.massDifference, 0.01, 0.03},
    };
    for (const auto& s : shown) {
        if (!s.display)
            continue;
        // Clearing the text keeps a number from an earlier measurement from standing as a current
        // one.
        if (measures.valid & s.bit)
            ShowDeviation(s.display, s.value, s.low, s.high);
        else
            s.display->setText("");
    }
}
