#pragma once
// The rough report chosen last in the rough report preview, kept in the
// user's registry under the station's key + "\ReportParameters": its
// category and the file name of its definition. The preview stores and
// restores it; the scene's print button prints it again.
//
// Main thread only.

#include "KavemApi.h"

#include <cstdint>
#include <string>

// Keeps the category and the definition's file name; false when the key
// cannot be made (nothing is kept).
[[nodiscard]] KAVEM_API bool StoreRoughReportChoice(int32_t category, const char* templateName);
// The choice stored last: false when the key does not open. Without a
// stored category it stays -1 and the name empty; a name longer than 4096
// bytes or without its ending zero is dropped.
KAVEM_API bool ReadStoredRoughReportChoice(int32_t* category, std::string* templateName);
