#pragma once
// Scene-line steps: while one is shown, the first contour of a contour
// source stands in the current scene with the measuring lines (the green
// frame, the yellow frame and the dashed holder line) taken from the
// procedure page's records; leaving the step reads the lines back into
// them. Next starts the page's procedure.
//
// Main thread only.

#include "KavemApi.h"
#include "mainlib/Object.h"
#include "ui/station/ContourSource.h"

enum : int {
    SCENE_VIEW_RESET_ENTERING = 1,
    SCENE_VIEW_RESET_LEAVING = 2,
};

class KAVEM_API SCENE_LINE_LINK {
public:
    virtual ~SCENE_LINE_LINK() = default;
    // 1: the records into the frames, the contour and the lines into the
    // scene; 0: the frames back into the records, the contour and the
    // lines out of the scene.
    virtual void transfer(int entering);

    TUNE_CONTOUR_SOURCE* source = nullptr;
    HOLDER_LINE_RECORD* holderLine = nullptr;
    GREEN_FRAME_RECORD* green = nullptr;
    // Frame 1 from a plain record instead of the green frame (null: none).
    FRAME_RECORD* frame1 = nullptr;
    FRAME_RECORD* yellow = nullptr;
    int viewMode = 0;
    OBJECT_REF shown;
    OBJECT_REF scene;
};

// A page's photo frame (frame 1, `frame1`) and guide lines (frame 2,
// `yellow`) on the camera scene.
class KAVEM_API GUIDE_LINES_OVERLAY : public SCENE_LINE_LINK {
public:
    // 1: shown; 0: read back into their records and hidden.
    void show(int flag) { transfer(flag); }
};

class KAVEM_API SCENE_LINE_STEP : public PICTURE_STEP {
public:
    explicit SCENE_LINE_STEP(const char* picture, HOLDER_LINE_RECORD* holderLine = nullptr);

    void showHook(int entering) override { lines.transfer(entering); }
    int buttonFlags() override { return 0xFC; }
    WIZARD_STEP* onBack() override { return backPage.get(); }
    // Starts the procedure (none: nothing to start) and goes to the next
    // page; stays while it runs.
    WIZARD_STEP* runStep() override;

    SCENE_LINE_LINK lines;
    PAGE_HOLDER backPage;
    WIZARD_STEP* nextPage = nullptr;
    Tune_Process* starter = nullptr;
};

// Next starts the procedure and answers no page: the frame goes on to the
// page that follows, the procedure page.
class KAVEM_API SCENE_LINE_STEP_AUTO : public SCENE_LINE_STEP {
public:
    SCENE_LINE_STEP_AUTO(const char* picture, Tune_Process* starter, HOLDER_LINE_RECORD* holderLine)
        : SCENE_LINE_STEP(picture, holderLine), autoStarter(starter)
    {
    }
    WIZARD_STEP* runStep() override;

    Tune_Process* autoStarter;
};
