#pragma once
// The engine's print routine: one printf-style routine through which the
// console, the logs and the statistics print. Until start-up installs the
// terminal printer it is a routine that prints nothing.

#include "KavemApi.h"

typedef int (*PRINT_FUNCTION)(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The current print routine; never null.
KAVEM_API PRINT_FUNCTION GetPrintFunction();
// Makes routine the print routine; null selects PrintNothing.
KAVEM_API void SetPrintFunction(PRINT_FUNCTION routine);
// Prints nothing and answers 0.
KAVEM_API int PrintNothing(const char* format, ...) __attribute__((format(printf, 1, 2)));
