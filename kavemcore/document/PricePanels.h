#pragma once
// Price display services: the difference mode, in which prices are shown
// as differences to a reference (or hidden) because the price data is
// private, and the hand-over of diamond figures to the open diamond price
// panels (type 1064).

#include "KavemApi.h"

#include <string>

class OBJECT;

enum : int { DIAMOND_PRICE_PANEL_TYPE = 1064 };

// The loaders set these flags; once set they stay for the process.
KAVEM_API void SetEncodedAppraiserLoaded(int value);
KAVEM_API void SetPrivatePriceListLoaded(int value);
// 1 when either flag is set, else 0.
KAVEM_API int IsPriceDifferenceMode();

// The bound of a shown difference: 300.00.
KAVEM_API double PriceDifferenceLimit();

// A price as the caller shows it: the value, or its difference to a
// reference when the difference mode is on.
struct PRICE_CELL {
    unsigned char owner;       // the caller's
    unsigned char difference;  // 1: value is a difference
    unsigned char clamped;     // 1: the difference was cut to the limit
    double value;
};

// In the difference mode FormatClampedDifference with the limit; otherwise
// "%.2f" of the price into text (when given; in the C locale, however
// long), answering price - reference.
KAVEM_API double FormatPriceDifference(std::string* text, double price, double reference);
// d = price - reference cut to [-limit, limit]. Into text (when given) an
// uncut result as "%+.2f", a cut one as its absolute value "%.2f" followed
// by "+" or "-". Answers the result.
KAVEM_API double FormatClampedDifference(std::string* text, double price, double reference, double limit);
// Fills the cell (the owner byte stays) and answers its value: the price
// outside the mode, the difference cut to the limit in it.
KAVEM_API double SetPriceCell(PRICE_CELL* cell, double price, double reference);

// What a diamond price panel offers the figures: rows added and removed.
class KAVEM_API DIAMOND_PRICE_ROWS {
public:
    // Adds a row for the figure, clips the rows and redraws them.
    virtual void addFigureRow(OBJECT* figure) = 0;
    // Removes the figure's rows, clips and redraws.
    virtual void removeFigureRows(OBJECT* figure) = 0;
    // Sets the crystal fields and recomputes the effects. Nothing here.
    virtual void setCrystal(double, double) {}
    // Another price list became current: its name shown, prices again.
    // Nothing here.
    virtual void priceListChanged() {}

protected:
    ~DIAMOND_PRICE_ROWS() = default;
};

// Hands the figure to every open diamond price panel.
KAVEM_API void UpdatePricePanels(OBJECT* figure);
// Removes the figure's rows from every open diamond price panel.
KAVEM_API void RemoveFromPricePanels(OBJECT* figure);
// Sets the crystal mass and price of every open diamond price panel.
KAVEM_API void SetCrystalInPricePanels(double mass, double price);
// Tells every open diamond price panel that the price list changed.
KAVEM_API void PriceListChangedInPanels();

// The fixed name tables of the price panel.
constexpr int PRICE_MASS_GROUP_COUNT = 30;
constexpr int PRICE_SHAPE_COUNT = 11;
// "6 - 5 pieces", ..., "5.75 - 5.99"; index = mass class.
KAVEM_API const char* const* PriceMassGroupNames();
// "1" to "9".
KAVEM_API const char* const* PriceSmallGroupNames();
// The 13 large defect groups: "1" ... "7", "7a", "8" ... "12".
KAVEM_API const char* const* PriceLargeDefectNames();
// "CR_57", "MARQUIS", ..., "OVAL" (index = cut kind - 256).
KAVEM_API const char* const* PriceShapeNames();
// The discount in percent for a cut kind (256 + shape index) and a mass:
// bands below 0.2, 0.2-0.3, 0.3-1.0 and from 1.0 (a bound belongs to the
// higher band); kinds without their own row use the shared last row.
KAVEM_API int DiscountPercent(int kind, double mass);
