#pragma once
// The process-wide words that choose the implementation of each optimiser
// building block and whether a second one runs beside it for comparison.
// Read when optimiser and tester objects are made (on any thread); written
// on the main thread. Each is atomic and is itself the storage of the
// station setting of the name given (mainlib/StationSettings.h).

#include "KavemApi.h"
#include "mainlib/StationSettings.h"

#include <cstdint>

// PomarelOptionWord: bit 0 pomarel in use, bits 1-3 its kind; bit 8 the
// new vorn, bits 9-11 its kind, bit 12 a comparison run, bits 13-15 the
// slave's kind. Setting "Vorn.External"; initially 1.
// SurfaceOptionWord: bit 0 new surface testers, 1 outside inside tests, 2 no distance cache,
// 3 outside distances, 4 compare two distance implementations, 5 the slave
// is the outside one. Setting "Vorn.Surface"; initially 9.
// CorvaneOptionWord: bit 0 the new corvane, bits 1-3 the master's kind, bit 4 a comparison
// run, bits 5-7 the slave's kind. Setting "Corvane.External"; initially 1.

constexpr const char* POMAREL_OPTION_SETTING = "Vorn.External";
constexpr const char* SURFACE_OPTION_SETTING = "Vorn.Surface";
constexpr const char* CORVANE_OPTION_SETTING = "Corvane.External";

// Bits first .. first + count - 1 of a word.
constexpr uint32_t OptionBits(uint32_t word, int first, int count)
{
    return (word >> first) & ((1u << count) - 1);
}
