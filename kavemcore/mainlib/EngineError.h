#pragma once
// The report of a caught engine error. The record itself lives with the
// glue, below the threads that catch it.

#include "KavemApi.h"
#include "glue_vc/EngineError.h"

// Prints the text of a caught error in the current language through the
// print routine (library-load failures as terminal error lines) and
// answers 1; answers 0 and prints nothing for a code without a report.
// A missing detail block reads as all zeros.
KAVEM_API int ReportException(const _ErrorState& error);

// Console command "SetLanguage" (usage "name", at least one argument):
// "English" (any case) selects the English message table, any other name
// the Russian one; without an argument nothing changes.
KAVEM_API int SetLanguage(int argc, char** argv);

// Entry of the current language's message table (16 "Message", 17 "OK",
// 18 "Cancel", 20 the overwrite question, ...); "" outside the table.
KAVEM_API const char* LanguageText(int entry);
