/*
 * Defines the option words with their starting values.
 */
#include "optimise/OptionWords.h"

uint32_t PomarelOptionWord = 1;
// 9 = 1 + 8, so bits 0 and 3 start set.
uint32_t SurfaceOptionWord = 9;
uint32_t CorvaneOptionWord = 1;
