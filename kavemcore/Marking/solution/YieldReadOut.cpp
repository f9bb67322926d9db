/*
 * Formats hover lines on a marking's yield and prices and hands each to the sink with a colour.
 * Yield is the mass of the marking or diamond over that of the figure's placed stone, and both
 * price lines go through one helper, so prices are hidden alike. Missing figures, markings and
 * texts become zeros or placeholders; only a missing diamond adds no line.
 */
#include "Marking/solution/YieldReadOut.h"

#include "Marking/solution/Marking.h"
#include "appraise/AppraiserRegistry.h"
#include "document/DiamondAppraiser.h"
#include "document/DiamondStorage.h"
#include "mainlib/Format.h"
#include "Photo/SceneObjects.h"
#include "document/Figures.h"
#include "document/PricePanels.h"
#include "mainlib/Bitmap8.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// The price as the read-out lines show it.
void PriceText(char* out, size_t size, double price)
{
    // The limit also bounds the length: 1e30 takes 31 digits, so with sign, point and decimals the
    // text fits the callers' 64 bytes.
    if (IsPriceDifferenceMode() || std::fabs(price) > 1e30)
        std::snprintf(out, size, "***");
    else
        std::snprintf(out, size, "%.2f", price);
}

const char* GradeText(DiamondAppraiser* appraiser, int kind, DIAMOND_PRICE* model)
{
    const char* text = nullptr;
    // An empty text counts as missing too, so the brackets of the price line never hold a blank.
    if (!appraiser || !model || !appraiser->gradeText(text, kind, model) || !text || !*text)
        return "n/a";
    return text;
}

int FigureColour(const FIGURE_ENTRY* figure, int r, int g, int b)
{
    return figure && figure->placed ? figure->placed->defaultColour : NearestPaletteIndex(r, g, b);
}

}  // namespace

void AddStoneYieldLine(LINE_LABEL_SINK& sink, const FIGURE_ENTRY* figure, const MARKING* marking)
{
    const double stone = figure && figure->placed ? figure->placed->mass : 0;
    // The threshold keeps a missing or vanishing stone out of the division. Diamonds of 2 ct in a
    // stone of 5 ct give 0.4, shown as 40.0%.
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
    PriceText(price, sizeof price, p);
    char text[128];
    std::snprintf(text, sizeof text, "%i diamond%s: %s", n, n > 1 ? "s" : "", price);
    sink.addLabel(text, FigureColour(figure, 128, 128, 128));
}

int AddDiamondLines(LINE_LABEL_SINK& sink, const FIGURE_ENTRY* figure, const MARKING* marking, int index)
{
    const DIAMOND_STORAGE* d = marking ? marking->getDiamond(index) : nullptr;
    if (!d)
        return 0;
    const char* name = d->getCutName();
    const double stone = figure && figure->placed ? figure->placed->mass : 0;
    const double yield = stone > 1e-6 ? d->roundedMass / stone * 100 : 0;
    // The line prints mass, but the yield comes from roundedMass, so a percentage worked out from
    // the printed figure can differ slightly.
    std::string text = FormatText("%s: %.2f ct (%.1f%%)", name ? name : "", d->mass, yield);
    sink.addLabel(text.c_str(), d->colour);
    char price[64];
    PriceText(price, sizeof price, d->price);
    DiamondAppraiser* appraiser = CurrentDiamondAppraiser();
    text = FormatText("Price %s (%s, %s)", price, GradeText(appraiser, 2, d->model), GradeText(appraiser, 1, d->model));
    sink.addLabel(text.c_str(), d->colour);
    return 1;
}
