#pragma once
// Runnable process trees from method programs. A program's enabled steps
// become one process each, in its own queue of a new TASK_SCHEDULER, joined
// by controllers C0, C1 .. Cn, Cend: C0 holds working copies of the input
// objects (closed), step k reads from Ck and posts on to C(k+1), and a
// ResultCollector in the last queue reads Cend. The caller steps the
// scheduler (PostTask, RunTask or a loop of its own); nothing runs before.

#include "KavemApi.h"
#include "optimise/ProcessNode.h"

class FULL_OPTIMIZATION_METHOD;
class HashTable;
class METHOD_STEP_LINK;
class OBJECT;
class OPTIMIZATION_METHOD;
class PtrArray;
class TASK;
class TASK_SCHEDULER;
class LIST_CONTROL;

// As Marking/programs/ResultMonitor.h.
typedef void (*RESULT_MONITOR_CALLBACK)(LIST_CONTROL* objects, OBJECT* user);

// Receives each working copy made by ConvertProcessInputs.
typedef void (*PROCESS_INPUT_SINK)(OBJECT* copy, void* data);

// A working copy of one input for a process: a new stored diamond copied
// from a stored diamond or filled from a diamond figure, a layer on the
// same owner figure with the same planes, a marking's clone, and a new
// OBJECT_REF to anything else (to the target of an OBJECT_REF input, and
// to null for null). The input is not changed.
KAVEM_API OBJECT* MakeOptimiserItem(OBJECT* object);

// Hands a working copy of each input (MakeOptimiserItem), in order, to sink: a new stored
// diamond copied from a stored diamond or filled from a diamond figure, a
// layer on the same owner figure with the same planes, a marking's clone,
// and a new OBJECT_REF to anything else (a null entry too). The inputs are
// never changed. Answers the number of inputs (0 for a null list).
KAVEM_API int ConvertProcessInputs(const PtrArray* inputs, PROCESS_INPUT_SINK sink, void* data);

// Adds a process for each enabled step from first on (a null process is
// skipped), chained after *previous, which follows the chain; each process
// and its new controller go to scheduler and controllers. A process that
// is not ready is deleted and "Method \"%s\" is not initial\n" printed;
// the other steps are still examined. True when a step was not ready.
KAVEM_API bool AttachMethodSteps(METHOD_STEP_LINK* first, HashTable* environment, ProcessController** previous,
                                 PtrArray* controllers, TASK_SCHEDULER* scheduler);

// The tree of the program's steps, the scheduler named after the program.
// On success the collector owns the environment (the caller's table) and
// frees it with the run; null for a null program or when a step was not
// ready, and then nothing the build made is left and the table stays the
// caller's. inputs may be null.
KAVEM_API TASK_SCHEDULER* BuildMethodProcess(HashTable* environment, const PtrArray* inputs,
                                             FULL_OPTIMIZATION_METHOD* program, PROCESS_RESULTS onItem,
                                             PROCESS_RESULTS onFinish, void* userData);

// The program's tree reporting to a new entry of the result monitor (the
// panel opens when it is not open): the steps as above, then a
// MonitorCollectorNode that ends the entry and frees the controllers and
// the environment when its input ends. The entry shows resultData's name,
// calls callback with the objects list and resultData when the user
// changes the selection of result objects, and owns resultData and every
// object it lists. The caller steps the scheduler until it ends and then
// deletes it. Null for a null program or when a step was not ready; then
// nothing the build made is left, and the table and resultData stay the
// caller's.
KAVEM_API TASK_SCHEDULER* RunProgram(HashTable* environment, const PtrArray* inputs, FULL_OPTIMIZATION_METHOD* program,
                                     RESULT_MONITOR_CALLBACK callback, OBJECT* resultData);

// One method's own process on the main thread, controllers Cin, Cmid and
// Cout, the scheduler named "---". The process works on a clone of the
// environment, freed with the run; the caller's table is not touched.
// Null for a null method, no process, or a process that is not ready
// (with the message above).
KAVEM_API TASK_SCHEDULER* BuildSingleMethodProcess(HashTable* environment, const PtrArray* inputs,
                                                   OPTIMIZATION_METHOD* method, PROCESS_RESULTS onItem,
                                                   PROCESS_RESULTS onFinish, void* userData);

// Told once, on the thread that steps a layered run, of its results (valid
// during the call) with the run's result holder.
typedef void (*LAYER_PROGRAM_RESULTS)(PtrArray* results, OBJECT* holder);

// A layered program run (the layer with both diamonds): the program's tree
// as BuildMethodProcess builds it, whose results go to callback with
// holder when the run ends. The task's step answers 1 when it is done; its
// notify asks the steps to stop. Owns the environment on success; null,
// and the table the caller's, as BuildMethodProcess.
KAVEM_API TASK* BuildLayerProgramProcess(HashTable* environment, const PtrArray* inputs,
                                         FULL_OPTIMIZATION_METHOD* program, LAYER_PROGRAM_RESULTS callback,
                                         OBJECT* holder);
