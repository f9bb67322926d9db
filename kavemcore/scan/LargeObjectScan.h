#pragma once
// The station's large-object scanning as the marking panel asks it: the
// question it has pending before a run (the station installs it), and the
// VoDedir model step, whose model stays unsaved for the scanner export
// until the operator answers the station's question
// ("\nVodedir has unsaved model in BLF format. Do you want to save it ?\n\n"
// with Save, No and Cancel), which is pending while that model lives.
//
// Main thread only.

#include "KavemApi.h"

class OBJECT;
class QUESTION;

// The station's question object (null: none); it stays the station's.
KAVEM_API void SetLargeObjectQuestion(QUESTION* question);
// The installed question while it is pending, else null.
KAVEM_API QUESTION* PendingLargeObjectQuestion();

// Start-up: the station's unsaved-model question becomes the large-object
// question.
KAVEM_API void InstallLargeObjectScan();
// The station's unsaved-model question. Its answer calls the continuation
// it is given (a QuestionContinuation) with the outcome: No lets the model
// go unsaved (4); Save cannot write the scanner export, which is not
// there: it says so, keeps the model and answers Cancel (2); Cancel 2.
KAVEM_API QUESTION* StationModelQuestion();

// The VoDedir model step for the panel: the model (a figure) becomes the
// station's unsaved VoDedir model. False, nothing kept, without a panel or
// a figure, with the reason on the error line.
KAVEM_API bool RunVoDedirModelStep(OBJECT* panel, OBJECT* model);
// The unsaved model and the panel it came from; null once gone or let go.
KAVEM_API OBJECT* VoDedirModel();
KAVEM_API OBJECT* VoDedirPanel();
