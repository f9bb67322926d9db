#pragma once
// The draw-line options of the marking panel's settings, as the laser
// code reads them.

#include "KavemApi.h"

enum : int {
    lmLayer_Middle = 16,
    lmLayer_Both = 17,
    lmDiamond_Table = 18,
    lmDiamond_Crown = 21,
    lmDiamond_Girdle = 23,
    lmDiamond_Culet = 27,
    lmMarking_Layer = 30,
    lmMarking_Diamond1 = 31,
    lmMarking_Diamond2 = 32,
    lmMarking_Other = 33,
};

// The option's value in the marking panel's settings; the option's
// default when there is no marking panel or the value cannot be read
// (34: 20.0, 35: 0.01, 36: 0.0, 41: -1.0, 43: 0.05, 45: 2, 46: the speed
// of that darkness, 47: 1 pass, 48: no extra copy, all others 0).
KAVEM_API double MarkingOption(int id);
// The default alone.
KAVEM_API double MarkingOptionDefault(int id);
