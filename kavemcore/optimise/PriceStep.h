#pragma once
// The next mass at which a diamond's price per carat steps up.

#include "KavemApi.h"

class DIAMOND_PRICE;

// Searches a frozen copy of the model (the model is not changed) from its
// rounded mass m0 upwards in steps of 0.01 ct below U = max (2 m0, 1): the
// first mass whose price per carat exceeds that of m0 by more than 0.1.
// 1 with the copy's rounded mass, price and price per carat there; 0 (the
// outputs untouched) when there is none, when the price per carat at U is
// within 0.1 of the start's, or for m0 below 0.001 or above 100000.
KAVEM_API int FindPriceStepUp(const DIAMOND_PRICE& model, double* mass, double* price, double* pricePerCarat);
