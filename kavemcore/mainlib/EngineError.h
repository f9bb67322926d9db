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

// Runs the routine and answers what it answered; an engine error that ends
// it is reported and answers the type's zero, a passed-on one is thrown on.
template <class Routine>
auto ReportingEngineError(Routine routine) -> decltype(routine())
{
    try {
        return routine();
    } catch (const _ErrorState& error) {
        if (IsPassedOnError(error.code))
            throw;
        ReportException(error);
    }
    return {};
}

// Console command "SetLanguage" (usage "name", at least one argument):
// "English" (any case) selects the English message table, any other name
// the Russian one; without an argument nothing changes.
KAVEM_API int SetLanguage(int argc, char** argv);

// Entry of the current language's message table (16 "Message", 17 "OK",
// 18 "Cancel", 20 the overwrite question, ...); "" outside the table.
KAVEM_API const char* LanguageText(int entry);
