#pragma once
// Burning a list of line sets on a worker thread in the way the station
// setting "Laser Drawing Mode" picks (the standard draw-line process, or
// the external head through a motion program or the direct motion
// device), the external player's run with its cover pause and stone-shift
// check, the form-line pass and the mark run that joins collinear lines
// into strokes and repeats the sets as passes.

#include "KavemApi.h"
#include "Marking/lines/LineSets.h"

class DRAW_LINE_PROCESS;
class LINE_SET_LIST;
class MARK_RUN_FINISHER;
class MESSAGE_HOST;
class MOTION_PROGRAM;
class EXTERNAL_DRAW_LINE_PROCESS;
class MARKING_HOST;
class StringArray;

typedef void (*BURN_COMPLETION)(void* argument);

// A new set (style index -1) of the set's lines with consecutive collinear
// continuations joined: same flags, touching, the same beam and normal
// (each within 1e-8), the next end on the current stroke's straight line
// (any direction while the stroke is shorter than 1e-4). Joined strokes
// are new lines added to copies (the caller frees them); the others are
// the set's own lines.
KAVEM_API LINE_SET* JoinCollinearLines(const LINE_SET& set, PtrArray& copies);
// For each joined set in order: a set of style -2 when extraPass, then
// passCount sets of styleIndex, all sharing the joined set's lines.
KAVEM_API void AppendPasses(LINE_SET_LIST& runs, const LINE_SET_LIST& joined, bool extraPass, int styleIndex,
                            int passCount);
// Frees the sets of the list without their lines; the list is empty.
KAVEM_API void FreeSetsOnly(LINE_SET_LIST& list);

// Burns a copy of the list; returns once the worker runs. The completion
// (may be null) is called once when the burning is over.
KAVEM_API void BurnLineSetList(const LINE_SET_LIST& list, MARKING_HOST* panel, BURN_COMPLETION completion,
                               void* argument);

// The external player's run of the program (the program and its process
// are deleted at its end on the main thread). messageHost (may be null)
// becomes the program's messenger; finisher (may be null) is called last.
KAVEM_API void RunExternalBurnLine(MOTION_PROGRAM* program, bool useStreamPlayer, MESSAGE_HOST* messageHost,
                                   MARK_RUN_FINISHER* finisher);

// The form-line pass: with "Laser Drawing Mode" 5 the mark run on the
// thread "Form lines"; else the sets merged and repeated by options 48,
// 45 and 47, then burned.
KAVEM_API void BurnFormLines(const LINE_SET_LIST& list, MARKING_HOST* panel, BURN_COMPLETION completion,
                             void* argument);

// Joins, repeats and marks the sets (the caller keeps them) with the
// run's process (made on the main thread; the run deletes it); takes the
// messages host (deleted at the end; may be null). Returns once the run
// has ended. Not on the main thread: the run's messages need it.
KAVEM_API void MarkLineSets(const LINE_SET_LIST& sets, EXTERNAL_DRAW_LINE_PROCESS* process,
                            MARK_RUN_FINISHER* finisher, MESSAGE_HOST* messages, bool extraPass, int styleIndex,
                            int passCount);
// The mark run on prepared sets (the caller keeps them), as MarkLineSets.
KAVEM_API void MarkRun(const LINE_SET_LIST& runSets, EXTERNAL_DRAW_LINE_PROCESS* process,
                       MARK_RUN_FINISHER* finisher, MESSAGE_HOST* messages);

// The sets and their names of the panel's draw-line template for the
// current marking; error lines when template, model or marking is missing.
KAVEM_API void CollectTemplateLines(LINE_SET_LIST& list, StringArray& names, MARKING_HOST* panel);

// Runs body (argument) on a new worker thread of the name that the
// engine's shut-down waits for; such a body ends soon once
// BurnThreadsEnding answers true.
KAVEM_API void StartBurnWorker(const char* name, int (*body)(void*), void* argument);
KAVEM_API bool BurnThreadsEnding();
// True while a body started so has not returned.
KAVEM_API bool BurnWorkersRunning();
// Runs the process (taken) on a worker of the name: the draw-line run, a
// second's pause, the process deleted on the main thread.
KAVEM_API void StartDrawLineRun(const char* name, DRAW_LINE_PROCESS* process);

// Engine shut-down: asks the running burns to stop, closes the gate and
// waits for their threads.
KAVEM_API void EndBurnThreads();
