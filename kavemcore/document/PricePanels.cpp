/*
 * Decides whether prices appear as they are or as bounded differences to a reference, passes
 * figure, crystal and price list changes to the open price panels, and holds fixed name and
 * discount tables. Two process-wide flags select the mode and are read anew on each formatting
 * call, so a change affects only text and cells made afterwards.
 */
#include "document/PricePanels.h"

#include "mainlib/Object.h"
#include "mainlib/Desktop.h"
#include "mainlib/NumberText.h"

#include <cmath>
#include <vector>

namespace {

int gEncodedAppraiser = 0;
unsigned char gPrivatePriceList = 0;
constexpr double gDifferenceLimit = 300.00;

// The open diamond price panels, collected before any is called.
std::vector<DIAMOND_PRICE_ROWS*> OpenPricePanels()
{
    // Only pointers are gathered under the lock, which this function releases on return; a panel
    // method that changes PanelList therefore cannot disturb the walk.
    std::vector<DIAMOND_PRICE_ROWS*> panels;
    LINK_LOCK lock;
    for (OBJECT_LINK* link = PanelList.firstLink(); link; link = link->next()) {
        OBJECT* target = link->target();
        // A panel of the right type that lacks the row interface is skipped by the cast.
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

double FormatClampedDifference(std::string* text, double price, double reference, double limit)
{
    const double d = price - reference;
    double result = d;
    bool clamped = false;
    // Strict comparisons leave a difference exactly at the limit uncut: with limit 300, 1300
    // against 1000 is uncut, 1500 against 1000 is cut to 300.
    if (d > limit) {
        result = limit;
        clamped = true;
    } else if (d < -limit) {
        result = -limit;
        clamped = true;
    }
    if (text) {
        // The sign's place tells the cases apart: 500 cut to 300 reads "300.00+", an exact 300
        // reads "+300.00". signbit keeps the plus off a negative zero.
        if (clamped)
            *text = FixedText(result < 0 ? -result : result, 2) + (result < 0 ? "-" : result > 0 ? "+" : "");
        else
            *text = (std::signbit(result) ? "" : "+") + FixedText(result, 2);
    }
    return result;
}

double FormatPriceDifference(std::string* text, double price, double reference)
{
    if (IsPriceDifferenceMode())
        return FormatClampedDifference(text, price, reference, gDifferenceLimit);
    // Text and answer differ here: 120 against 100 shows "120.00" and answers 20.
    if (text)
        *text = FixedText(price, 2);
    return price - reference;
}

double SetPriceCell(PRICE_CELL* cell, double price, double reference)
{
    // The mode is stored with the value, so the cell keeps its meaning if the flags change later.
    cell->difference = static_cast<unsigned char>(IsPriceDifferenceMode());
    if (!cell->difference) {
        cell->value = price;
        cell->clamped = 0;
        return price;
    }
    const double d = price - reference;
    // Judged from the uncut d, since a value of 300 alone does not show whether it was cut.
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

void SetCrystalInPricePanels(double mass, double price)
{
    for (DIAMOND_PRICE_ROWS* panel : OpenPricePanels())
        panel->setCrystal(mass, price);
}

void PriceListChangedInPanels()
{
    for (DIAMOND_PRICE_ROWS* panel : OpenPricePanels())
        panel->priceListChanged();
}

const char* const* PriceMassGroupNames()
{
    // Static storage keeps the returned pointer valid; there is no end marker, so callers must
    // bound the index themselves.
    static const char* const names[PRICE_MASS_GROUP_COUNT] = {
        "6 - 5 pieces", "5 - 4 pieces", "4 - 3.4 pieces", "0.30 - 0.39", "0.40 - 0.49", "0.50 - 0.59",
        "0.60 - 0.69",  "0.70 - 0.79",  "0.80 - 0.89",    "0.90 - 0.99", "1.00 - 1.24", "1.25 - 1.49",
        "1.50 - 1.74",  "1.75 - 1.99",  "2.00 - 2.24",    "2.25 - 2.49", "2.50 - 2.74", "2.75 - 2.99",
        "3.00 - 3.24",  "3.25 - 3.49",  "3.50 - 3.74",    "3.75 - 3.99", "4.00 - 4.24", "4.25 - 4.49",
        "4.50 - 4.74",  "4.75 - 4.99",  "5.00 - 5.24",    "5.25 - 5.49", "5.50 - 5.74", "5.75 - 5.99"};
    return names;
}

const char* const* PriceSmallGroupNames()
{
    static const char* const names[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
    return names;
}

const char* const* PriceLargeDefectNames()
{
    // "7a" shifts the indexes: labels up to "7" sit at label - 1, those from "8" on at the label's
    // own number.
    static const char* const names[] = {"1", "2", "3", "4", "5", "6", "7", "7a", "8", "9", "10", "11", "12"};
    return names;
}

const char* const* PriceShapeNames()
{
    static const char* const names[PRICE_SHAPE_COUNT] = {"CR_57", "MARQUIS", "PEAR",   "TRAPEZOID",
                                                         "IZUMRUD", "FLANDERS", "HAPPY 8", "PRINCE",
                                                         "BAGET", "PRINCE1", "OVAL"};
    return names;
}

int DiscountPercent(int kind, double mass)
{
    // Rows follow the switch below, not kind - 256; columns are the mass bands.
    static const int table[7][4] = {
        {0, 0, 0, 0}, {-10, -5, 10, 10}, {-5, 5, 15, 20}, {15, 20, 35, 40},
        {15, 20, 45, 45}, {5, 10, 30, 35}, {15, 15, 30, 30}};
    int row;
    switch (kind) {
    case 256: row = 0; break;
    case 257: row = 1; break;
    case 258: row = 2; break;
    case 260: row = 3; break;
    case 264: row = 4; break;
    case 266: row = 5; break;
    default: row = 6; break;
    }
    // Kind 264 at mass 0.3 takes row 4, band 2, giving 45; kind 259 at 1.5 falls to row 6, band 3,
    // giving 30.
    const int band = mass < 0.2 ? 0 : mass < 0.3 ? 1 : mass < 1.0 ? 2 : 3;
    return table[row][band];
}
