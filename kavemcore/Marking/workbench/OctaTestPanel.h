#pragma once
// "Octahedron optimization test": runs the cut optimisation over a family
// of octahedral crystals. Each model of the family is set on a test crystal
// figure and every chosen method runs on it through the marking process;
// after each run the process statistics are appended to Octa_Test.log and,
// after a one-second pause on a worker thread, the next run starts.
//
// Main thread only; the pause thread only waits and posts.

#include "KavemApi.h"
#include "Marking/process/MarkingProcess.h"
#include "crystal/OctaModels.h"
#include "ui/toolkit/NamedPanel.h"

#include <memory>
#include <vector>

class BITMAP_CONTROL;
class CHECK_BOX;
class TEXT_LABEL;
class FIGURE_ENTRY;
class HSCROLL_BAR;
class NUMBER_EDIT;
class OBJECT_COMBO;
class Thread;

enum : int { OCTA_TEST_PAUSE_MS = 1000 };

class KAVEM_API OCTA_TEST_PANEL : public NAMED_PANEL, public MARKING_PROCESS_LISTENER {
public:
    // 256 x 256 at (x, y), the process page shown, the models counted.
    OCTA_TEST_PANEL(int x, int y);
    // Stops its run; a pending pause is cancelled.
    ~OCTA_TEST_PANEL() override;

    // Enables the limited fields with their check boxes, counts the models
    // into "numberOfModels" ("more 1M" at the limit) and resets the
    // scroller to 0..count.
    void recount();
    // The range from the fields: false (the range untouched) when a field
    // is missing or the range would not end.
    bool readRange(OCTA_MODEL_RANGE& range);
    // Start (special: from the scroller's model): 1 when the first run
    // step ran; 0 with the error printed for wrong parameters.
    int start(bool special);
    // Stops the marking process; the running flag is cleared.
    void stop();
    // One run: the figures, the texts and fields, the marking process.
    void runStep();
    // The end of a run (the process finished).
    void completed();
    void processEvent(int code) override;

    bool running() const { return running_; }
    const std::vector<OCTA_MODEL>& models() const { return models_; }
    int modelIndex() const { return modelIndex_; }
    int methodIndex() const { return methodIndex_; }
    int methodCount() const { return static_cast<int>(methods_.size()); }
    FIGURE_ENTRY* crystalFigure();
    FIGURE_ENTRY* previousFigure();
    FIGURE_ENTRY* optimizationFigure();
    MARKING_PROCESS_RUNNER* runner() { return runner_.get(); }
    // Whether a pause is under way (its step not yet run or cancelled).
    bool pausing() const;

    NUMBER_EDIT* field(const char* name);
    CHECK_BOX* useValue5;
    CHECK_BOX* useFixedWeight;
    OBJECT_COMBO* algorithm;
    HSCROLL_BAR* scroller;
    BITMAP_CONTROL* startButton;
    BITMAP_CONTROL* specialButton;
    BITMAP_CONTROL* stopButton;

private:
    struct Pause;
    void setIdle(bool idle);
    void cancelPause();
    void startPause();
    static void PausedStep(void* data);
    static int PauseTask(void* argument);

    std::vector<OCTA_MODEL> models_;
    std::vector<std::unique_ptr<OBJECT_REF>> methods_;
    // The pages' labels: a hidden page's are off the window when it closes.
    std::vector<std::unique_ptr<TEXT_LABEL>> labels_;
    int modelIndex_ = 0;
    int methodIndex_ = 0;
    OCTA_MODEL previous_{{-1.0, 0, 0, 0, 0}};
    bool useFixed_ = false;
    double fixed_ = 10.0;
    bool running_ = false;
    OBJECT_REF crystal_{nullptr};
    OBJECT_REF previousFigure_{nullptr};
    OBJECT_REF optimization_{nullptr};
    std::unique_ptr<MARKING_PROCESS_RUNNER> runner_;
    std::shared_ptr<Pause> pause_;
    std::unique_ptr<Thread> pauseThread_;
};

// Opens the panel at the stored position of panel id 0 moved by (-128, -8).
KAVEM_API OCTA_TEST_PANEL* OpenOctaOptimisationTest();
// Adds "Octahedron test..." to the desktop's "Open" menu.
KAVEM_API void InstallOctaTestMenuItem();
