#include "Marking/solution/YieldReadOut.h"

#include "Marking/solution/Marking.h"
#include "Photo/SceneObjects.h"
#include "document/Figures.h"
#include "document/PricePanels.h"
#include "mainlib/Bitmap8.h"

#include <cmath>
#include <cstdio>

namespace {

int FigureColour(const FIGURE_ENTRY* figure, int r, int g, int b)
{
    return figure && figure->placed ? figure->placed->defaultColour : NearestPaletteIndex(r, g, b);
}

}  // namespace

void AddStoneYieldLine(LINE_LABEL_SINK& sink, const FIGURE_ENTRY* figure, const MARKING* marking)
{
    const double stone = figure && figure->placed ? figure->placed->mass : 0;
    const double yield = stone > 1e-6 && marking ? marking->totalMass() / stone : 0;
    char text[96];
    std::snprintf(text, sizeof text, "Stone: %.2f ct (%.1f%%)", stone, yield * 100);
    sink.addLabel(text, FigureColour(figure, 85, 255, 255));
}

void AddDiamondsPriceLine(LINE_LABEL_SINK& sink, const FIGURE_ENTRY* figure, const MARKING* marking)
{
    const int n = marking ? marking->diamondCount() : 0;
    const double p = n > 0 ? marking->totalPrice() : 0;
    char price[64];
    if (IsPriceDifferenceMode() || std::fabs(p) > 1e30)
        std::snprintf(price, sizeof price, "***");
    else
        std::snprintf(price, sizeof price, "%.2f", p);
    char text[128];
    std::snprintf(text, sizeof text, "%i diamond%s: %s", n, n > 1 ? "s" : "", price);
    sink.addLabel(text, FigureColour(figure, 128, 128, 128));
}
