#pragma once
// The engine's print routine: one printf-style routine through which the
// console, the logs and the statistics print. Until start-up installs the
// terminal printer it is a routine that prints nothing. Beside it, the
// error printer through which the glue and the threads report errors: the
// terminal's error printer wherever the terminal is part of the program,
// else a line on standard error.

#include "KavemApi.h"

typedef int (*PRINT_FUNCTION)(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The current print routine; never null.
KAVEM_API PRINT_FUNCTION GetPrintFunction();
// Makes routine the print routine; null selects PrintNothing.
KAVEM_API void SetPrintFunction(PRINT_FUNCTION routine);
// Prints nothing and answers 0.
KAVEM_API int PrintNothing(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The current error printer; never null.
KAVEM_API PRINT_FUNCTION GetErrorPrintFunction();
// Makes routine the error printer; null selects PrintToStandardError.
KAVEM_API void SetErrorPrintFunction(PRINT_FUNCTION routine);
// Prints to standard error and answers the length printed.
KAVEM_API int PrintToStandardError(const char* format, ...) __attribute__((format(printf, 1, 2)));
