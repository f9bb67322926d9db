#pragma once
// The station's menu of the report definitions available for a cutting.

#include "KavemApi.h"
#include "ui/toolkit/Menu.h"

class PtrArray;

// Fills menu with one group per report kind of kinds (0-terminated):
// every available definition of that kind for the cutting, as a new
// REPORT_CHOICE (kept alive by the menu) handed to choose, with the group's
// options (optionsA, optionsB: one byte per group) in its flags; checked
// when chosen (a list of REPORT_CHOICE) holds the cutting's choice with the
// same file (ignoring case) and options. With no definition, the one item
// "Not found available reports for cutting". A stored choice adds
// "Clear report" (a choice of kind 0).
KAVEM_API void BuildAvailableReportsMenu(MENU* menu, const PtrArray* chosen, MENU_CALLBACK choose, int cuttingCode,
                                         const int* kinds, const unsigned char* optionsA,
                                         const unsigned char* optionsB);
