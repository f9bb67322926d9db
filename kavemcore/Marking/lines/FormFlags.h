#pragma once
// The forms a draw-line template asks for a target, read through the
// template's value object (the form flags and their styles).

#include "KavemApi.h"

class CALLBACK_LIST;

// The mask of the eight diamond forms (bits 0-7, in the order of the form
// lines' mask) set for diamond number n (1-based; 4 and later share a row)
// and their styles (0 where a read is refused). Number 0 asks all eight
// with style 0.
KAVEM_API int ReadDiamondFormFlags(int styles[8], int number, CALLBACK_LIST& values);
// The layer planes asked for layer number n (3 and later share a row):
// bit 0 the middle plane ("Medium line"), bits 1 and 2 both planes ("Both
// lines"); styles[0] the middle style, styles[1] and [2] the both-lines
// style. Number 0 asks all three with style 0.
KAVEM_API int ReadLayerFormFlags(int styles[3], int number, CALLBACK_LIST& values);
