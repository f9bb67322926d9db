#include "ui/PricePanels.h"

#include "document/Object.h"
#include "ui/Panel.h"

#include <cstdio>
#include <vector>

namespace {

int gEncodedAppraiser = 0;
unsigned char gPrivatePriceList = 0;
constexpr double gDifferenceLimit = 300.00;

// The open diamond price panels, collected before any is called.
std::vector<DIAMOND_PRICE_ROWS*> OpenPricePanels()
{
    std::vector<DIAMOND_PRICE_ROWS*> panels;
    LINK_LOCK lock;
    for (OBJECT_LINK* link = PanelList.firstLink(); link; link = link->next()) {
        OBJECT* target = link->target();
        if (target && target->getType() == DIAMOND_PRICE_PANEL_TYPE) {
            if (auto* rows = dynamic_cast<DIAMOND_PRICE_ROWS*>(target))
                panels.push_back(rows);
        }
    }
    return panels;
}

}  // namespace

void SetEncodedAppraiserLoaded(int value)
{
    gEncodedAppraiser = value;
}

void SetPrivatePriceListLoaded(int value)
{
    gPrivatePriceList = static_cast<unsigned char>(value);
}

int IsPriceDifferenceMode()
{
    return gEncodedAppraiser || gPrivatePriceList ? 1 : 0;
}

double PriceDifferenceLimit()
{
    return gDifferenceLimit;
}

double FormatClampedDifference(char* text, double price, double reference, double limit)
{
    const double d = price - reference;
    double result = d;
    bool clamped = false;
    if (d > limit) {
        result = limit;
        clamped = true;
    } else if (d < -limit) {
        result = -limit;
        clamped = true;
    }
    if (text) {
        if (clamped)
            std::sprintf(text, "%.2f%s", result < 0 ? -result : result, result < 0 ? "-" : result > 0 ? "+" : "");
        else
            std::sprintf(text, "%+.2f", result);
    }
    return result;
}

double FormatPriceDifference(char* text, double price, double reference)
{
    if (IsPriceDifferenceMode())
        return FormatClampedDifference(text, price, reference, gDifferenceLimit);
    if (text)
        std::sprintf(text, "%.2f", price);
    return price - reference;
}

double SetPriceCell(PRICE_CELL* cell, double price, double reference)
{
    cell->difference = static_cast<unsigned char>(IsPriceDifferenceMode());
    if (!cell->difference) {
        cell->value = price;
        cell->clamped = 0;
        return price;
    }
    const double d = price - reference;
    cell->clamped = d > gDifferenceLimit || d < -gDifferenceLimit ? 1 : 0;
    cell->value = d > gDifferenceLimit ? gDifferenceLimit : d < -gDifferenceLimit ? -gDifferenceLimit : d;
    return cell->value;
}

void UpdatePricePanels(OBJECT* figure)
{
    if (!figure)
        return;
    for (DIAMOND_PRICE_ROWS* panel : OpenPricePanels())
        panel->addFigureRow(figure);
}

void RemoveFromPricePanels(OBJECT* figure)
{
    if (!figure)
        return;
    for (DIAMOND_PRICE_ROWS* panel : OpenPricePanels())
        panel->removeFigureRows(figure);
}
