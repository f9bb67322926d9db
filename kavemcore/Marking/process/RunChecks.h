#pragma once
// The checks that precede a run of the process page. "processRun" starts
// a chain of functions over a run request (a reference to the marking
// panel): each check resolves the panel anew, then passes the request on,
// hands it to a box or dialog whose button continues the chain, or refuses
// the run (observer code 2, the request deleted). The chain ends by
// posting RunProcessPanel for the panel.
//
// While a chain waits for an answer "processRun" starts no second one.
//
// Main thread only.

#include "KavemApi.h"

#include <string>

class HashTable;
class MARKING_HOST;
class OBJECT;
class OBJECT_REF;

// The action of "processRun" while idle: nothing while a chain waits;
// otherwise a new request to the panel walks the checks.
KAVEM_API void StartProcessRun(MARKING_HOST* panel);
// True while a chain of the panel waits.
KAVEM_API bool RunChecksPending(MARKING_HOST* panel);

// The checks, in chain order; each takes the request over.
KAVEM_API void CheckHolderRealignment(OBJECT_REF* request);
KAVEM_API void CheckSampleModel(OBJECT_REF* request);
KAVEM_API void CheckStoneIdFirst(OBJECT_REF* request);
KAVEM_API void CheckMotorsAndLight(OBJECT_REF* request);
// Light mode 0 ("Shadow scan") applied, then CheckGroupDefects.
KAVEM_API void ResetZoomStateBeforeRun(OBJECT_REF* request);
KAVEM_API void CheckGroupDefects(OBJECT_REF* request);
KAVEM_API void CheckOptimizationMethods(OBJECT_REF* request);
// Photos to load: the folder asked for; then the synchronisation warning
// when the scan wants triggered scanning the hardware lacks; then the
// large-object question.
KAVEM_API void CheckPhotoLoadFolder(OBJECT_REF* request);
KAVEM_API void CheckHardwareSynchronization(OBJECT_REF* request);
KAVEM_API void CheckLargeModelQuestion(OBJECT_REF* request);
// Whether the motor unit can scan synchronised (axis, factor, interval):
// the station installs the test; without one it cannot.
typedef bool (*MOTOR_SYNC_TEST)(int axis, double factor, double interval);
KAVEM_API MOTOR_SYNC_TEST SetMotorSyncTest(MOTOR_SYNC_TEST test);
KAVEM_API bool MotorUnitSupportsSync(int axis, double factor, double interval);
// The previous-objects dialog (Marking/process/PreviousObjectsDialog.h).
KAVEM_API void ProceedToPreviousObjects(OBJECT_REF* request);
// Posts RunProcessPanel with a new reference to the panel (null or gone:
// the posted call does nothing); the chain's wait ends then.
KAVEM_API void PostPanelRun(OBJECT* panel);

// Refusal: observer code 2 for the panel (when it is still there), the
// request deleted. The close form acts only for status -1 (closed without
// a button).
KAVEM_API void OnRunRequestRefused(void* request);
KAVEM_API void OnRunRequestClosed(void* request, int status);

// A problem of the method (text set, true): a diamond outside its
// parameter group (allowOk set) for the algorithms before "06" and the
// unnumbered ones, or no or unsupported cuttings (allowOk cleared) for the
// others and "05. Nex...".
KAVEM_API bool CheckAlgorithmRequirements(std::string& text, bool& allowOk, HashTable* context, const char* name);
// False without an interval appraiser or a diamond figure, else whether
// the diamond's grade lies in the parameter group it needs.
KAVEM_API bool IsDiamondInParameterGroup(OBJECT* diamond);
// A missing interval or optimisation appraiser, or an interval appraiser
// without optimisation intervals (text set, true).
KAVEM_API bool CheckAppraisersSelected(std::string& text);
