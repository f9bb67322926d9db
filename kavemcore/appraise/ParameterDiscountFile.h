#pragma once
// Parameter discount files and the loadParsDiscount command: sections
// "[ParameterDiscount]" with key/value tables and "[discount]" blocks; a
// section closed with a "Main" table replaces the current discount tables.

#include "KavemApi.h"

// loadParsDiscount file: the path as given; a file that cannot be opened
// is ignored. Answers 0.
KAVEM_API int LoadParsDiscountCommand(int argc, char** argv);
