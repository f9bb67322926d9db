#pragma once
// Price display services: the difference mode, in which prices are shown
// as differences to a reference (or hidden) because the price data is
// private, and the hand-over of diamond figures to the open diamond price
// panels (type 1064).

#include "KavemApi.h"

class OBJECT;

enum : int { DIAMOND_PRICE_PANEL_TYPE = 1064 };

// The loaders set these flags; once set they stay for the process.
KAVEM_API void SetEncodedAppraiserLoaded(int value);
KAVEM_API void SetPrivatePriceListLoaded(int value);
// 1 when either flag is set, else 0.
KAVEM_API int IsPriceDifferenceMode();

// What a diamond price panel offers the figures: rows added and removed.
class KAVEM_API DIAMOND_PRICE_ROWS {
public:
    // Adds a row for the figure, clips the rows and redraws them.
    virtual void addFigureRow(OBJECT* figure) = 0;
    // Removes the figure's rows, clips and redraws.
    virtual void removeFigureRows(OBJECT* figure) = 0;

protected:
    ~DIAMOND_PRICE_ROWS() = default;
};

// Hands the figure to every open diamond price panel.
KAVEM_API void UpdatePricePanels(OBJECT* figure);
// Removes the figure's rows from every open diamond price panel.
KAVEM_API void RemoveFromPricePanels(OBJECT* figure);
