#pragma once
// Process-wide data of the scanning station's reports: the list of expert
// names a script sets with `SetExpertList`, the current expert, and the
// scanning options word with the readers the model-building code uses.
//
// Main thread only.

#include "KavemApi.h"

#include <string>
#include <vector>

// The names in the order given.
KAVEM_API const std::vector<std::string>& GetExpertList();
KAVEM_API int GetCurrentExpert();
KAVEM_API void SetCurrentExpert(int index);
// The `SetExpertList Name1 [Name2 ...]` handler: the words after the
// command name replace the list; the current expert becomes 0.
KAVEM_API int SetExpertListCommand(int argc, char** argv);

// The options word: bit 7, bit 9, and a level of -2..2 in bits 8 (1),
// 10 (2) and 11 (negative).
KAVEM_API int GetScanOptions();
KAVEM_API void SetScanOptions(int word);
// Stores level (clamped to -3..3) in bits 8, 10 and 11, the others kept.
KAVEM_API void SetScanOptionLevel(int level);
KAVEM_API int ScanOptionBit7();
KAVEM_API int ScanOptionBit9();
// -3..3: (2 x bit 10 + bit 8), negated when bit 11 is set.
KAVEM_API int ScanOptionLevel();
// The double option; 75 until set.
KAVEM_API double ScanOptionValue();
KAVEM_API void SetScanOptionValue(double value);
