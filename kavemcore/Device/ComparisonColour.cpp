/*
 * Holds the changeable outline colour and looks up its palette index.
 */
#include "Device/ComparisonColour.h"

#include "mainlib/Bitmap8.h"

unsigned char ComparisonColour[4] = {0, 0, 255, 0};

int ComparisonColourIndex()
{
    return PaletteIndexOfColor(ComparisonColour);
}
