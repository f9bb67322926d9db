#pragma once
// The two recognition runs of the recognition panels: the compare run (the
// side-triple search, its intermediate results, their refinement by the
// shape fit) on a thread of its own, reporting by named events on the main
// thread; and the classic recognition task (optional simple models, the
// model-matching search, a memory question, two rounds of refinement)
// stepped by a calculated process.
//
// Both reach their panel only on the main thread, through the panel's
// RECOGNITION_PANEL_LINK; a destroyed panel is skipped there.

#include "KavemApi.h"
#include "scan/SideMatching.h"

#include <atomic>

class FIGURE_ENTRY;
class OBJECT;
class PROPERTY_SET;
class TASK;
class RECOGNITION_TASK;
struct VornSettings;
struct RECOGNITION_RUN;

// A button of a message box: its text and the code it answers.
struct RECOGNITION_CHOICE {
    const char* label;
    int value;
};
enum : int {
    RECOGNITION_ANSWER_OK = 3,
    RECOGNITION_ANSWER_CANCEL = 4,
    RECOGNITION_ANSWER_STOP = 5
};

// What the runs ask of a recognition panel; every call on the main thread.
// The link owns the panel's match index and holds one reference of its
// parameter set, so that they outlive a run that is ended by the panel's
// destruction.
class KAVEM_API RECOGNITION_PANEL_LINK {
public:
    RECOGNITION_PANEL_LINK();
    RECOGNITION_PANEL_LINK(const RECOGNITION_PANEL_LINK&) = delete;
    RECOGNITION_PANEL_LINK& operator=(const RECOGNITION_PANEL_LINK&) = delete;
    // Stops a compare run of the panel and serves main-thread calls until
    // it has ended; a task of the panel goes on without it.
    virtual ~RECOGNITION_PANEL_LINK();

    // Compare run: false refuses a second run.
    virtual bool setRunState(bool running) = 0;
    virtual void addIntermediate(RECOGNITION_RESULT* result) = 0;
    virtual void addResult(RECOGNITION_RESULT* result) = 0;
    // Recognition task: false refuses a second task; null leaves the busy
    // state.
    virtual bool setProcess(RECOGNITION_TASK* task) = 0;
    virtual void setLabel(const char* text) = 0;
    // Appended to the panel's result list, which owns it from then on.
    virtual void appendResult(RECOGNITION_RESULT* result) = 0;
    virtual void refreshResults() = 0;
    // The panel keeps the object (a result or a fragment figure).
    virtual void adopt(OBJECT* object) = 0;
    // "SourceObject", "ImportObject": null when not chosen.
    virtual FIGURE_ENTRY* sourceFigure() = 0;
    virtual FIGURE_ENTRY* importFigure() = 0;
    // The option block of the panel's vorn method object.
    virtual const VornSettings* vornOptions() = 0;
    // The figure was moved by a run: its state update is queued.
    virtual void figureMoved(FIGURE_ENTRY* figure) = 0;
    // A message box task over a choice panel whose button writes its code
    // into *answer; null when none can be shown.
    virtual TASK* makeMessageBox(const char* title, const char* text, int count, const RECOGNITION_CHOICE* buttons,
                                 std::atomic<int>* answer) = 0;

    SIDE_MATCH_INDEX& matchIndex() { return index_; }
    // Replaces the set (one reference taken, the old one released).
    void setParameters(PROPERTY_SET* set);
    PROPERTY_SET* parameters() const { return parameters_; }
    // Stops the panel's compare run and serves main-thread calls until it
    // has ended (a panel destroying what the run reads calls it first).
    void endCompareRun();

    // The compare run in progress (main thread).
    RECOGNITION_RUN* run = nullptr;

private:
    SIDE_MATCH_INDEX index_;
    PROPERTY_SET* parameters_ = nullptr;
};

// True while the panel exists (main thread).
KAVEM_API bool RecognitionPanelAlive(const RECOGNITION_PANEL_LINK* panel);

// The message box used where no panel is left ("Recognition panel was
// destoyed."); installed by the desktop. Without one the text is printed and
// the first button answers.
typedef TASK* (*RECOGNITION_MESSAGE_BOX_HOOK)(const char* title, const char* text, int count,
                                              const RECOGNITION_CHOICE* buttons, std::atomic<int>* answer);
KAVEM_API RECOGNITION_MESSAGE_BOX_HOOK SetRecognitionMessageBoxHook(RECOGNITION_MESSAGE_BOX_HOOK hook);

// ---- compare run ----

// The Run action: refused (0) while the panel runs; else the run starts on
// the thread "Recognition: compare" (1).
KAVEM_API int StartRecognitionCompare(RECOGNITION_PANEL_LINK* panel);
// The Stop action: each press moves the run one stage on.
KAVEM_API void StopRecognitionCompare(RECOGNITION_PANEL_LINK* panel);
// Compare runs and recognition tasks alive.
KAVEM_API int LiveRecognitionRuns();
// Engine unload: stops every run and serves main-thread calls until all
// have ended or ms passed; answers the runs left.
KAVEM_API int StopRecognitionRuns(unsigned int ms);

// ---- recognition task ----

// The search state of one model-matching solution: x -> R(x + shift0) +
// shift2, R = rotation 2 after rotation 1.
struct PLACEMENT_SEARCH_STATE {
    DEVORU shift0{0, 0, 0}, axis1{0, 0, 1};
    double cos1 = 1, sin1 = 0;
    DEVORU axis2{0, 0, 1};
    double cos2 = 1, sin2 = 0;
    DEVORU shift2{0, 0, 0};
    double score = 0;
};
KAVEM_API BASIS MakeSolutionFrame(const PLACEMENT_SEARCH_STATE& state);

// The memory estimate of the refinement: (Ss^2 + Si^2) 1e-6 MB.
KAVEM_API double RecognitionMemoryEstimate(int sourceSides, int importSides);

// The Run button of the classic panel: refused (0) while the panel has a
// task; else the task runs on the thread "Recognition" (1).
KAVEM_API int StartRecognitionProcess(RECOGNITION_PANEL_LINK* panel);
// The Stop button: the task's stop (main thread).
KAVEM_API void StopRecognitionProcess(RECOGNITION_TASK* task);
// The objects linked to keeper (the figures of a panel closed while its
// task reads them) are deleted with it on the main thread when the task
// ends.
KAVEM_API void KeepUntilTaskEnds(RECOGNITION_TASK* task, OBJECT* keeper);
