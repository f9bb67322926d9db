#pragma once
// The station's read-outs of millimetre values.

// Decimals of millimetre values in engine texts and read-outs.
inline constexpr int MM_DECIMALS = 3;
