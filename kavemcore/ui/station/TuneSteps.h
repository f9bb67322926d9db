#pragma once
// The tuning wizard's common steps: an instruction step with a picture and
// eight text lines (and its two line-setting variants), a step of integer
// fields and the holder list. Each has a header (the tune icon, a title
// and a description), a control group, and a link through which it asks
// the frame to read its buttons again.
//
// A step is left when the frame takes it off the panel after showing it;
// then its fields go back to their holders.
//
// Main thread only.

#include "KavemApi.h"
#include "ui/station/TuneRecords.h"
#include "ui/station/WizardPage.h"
#include "ui/station/WizardPages.h"

#include <string>
#include <vector>

class BITMAP_CONTROL;
class CHECK_BOX;
class INT_SLIDER;
class SCENE_PANEL;
class PhotoFrameNotifier;
class TEXT_LABEL;

// The green frame into frame 1 and the holder line across the green frame
// as it now stands into frame 3 (either may be null).
KAVEM_API void ShowGreenFrameAndHolderLine(PhotoFrameNotifier& notifier, GREEN_FRAME_RECORD* green,
                                           HOLDER_LINE_RECORD* holder);
// A picture face of 182 x 248 in colours 193 showing the file; a file that
// cannot be loaded as a bitmap shows its name in colour 255 instead.
KAVEM_API BITMAP_CONTROL* MakeStepPicture(EDIT_PANEL* frame, const char* file);

class KAVEM_API TUNE_STEP : public WIZARD_STEP {
public:
    TUNE_STEP(const char* title, const char* description);

    // The frame's buttons become the link's target; the header's controls.
    void create(EDIT_PANEL* frame) override;
    // Taken off the panel after being shown: left first.
    void attach(EDIT_PANEL* frame) override;
    // Header at the origin, the group at (x, y) + groupOffset; then entered.
    void layout(GROUP_PLACE_FN place, int x, int y, void* data) override;
    void forEachControl(GROUP_VISIT_FN fn, void* data) override;
    int buttonFlags() override { return 0xFC; }

    // After the step is laid out on the panel, and before it is taken off.
    virtual void entered() {}
    virtual void leaving() {}
    bool isShown() const { return shown_; }

    STEP_LINK link;
    HEADER_PAGE header;
    CONTROL_GROUP group;
    int groupX = 0, groupY = 62;

private:
    bool shown_ = false;
};

enum : int { PICTURE_STEP_LINES = 8 };

class KAVEM_API PICTURE_STEP : public TUNE_STEP {
public:
    explicit PICTURE_STEP(const char* picture, const char* title = nullptr, const char* description = nullptr);
    ~PICTURE_STEP() override;

    void create(EDIT_PANEL* frame) override;
    void entered() override { showHook(1); }
    void leaving() override { showHook(0); }
    // -1 scrolls lines 1..7 up and writes line 7; 0..7 replaces that line;
    // other indexes do nothing. Before create the lines are kept for it.
    void appendLine(int index, const char* text);
    const std::string& lineText(int i) const { return texts_[i]; }
    // 1 on entering, 0 on leaving.
    virtual void showHook(int) {}

    std::string picture;
    BITMAP_CONTROL* pictureControl = nullptr;
    TEXT_LABEL* lines[PICTURE_STEP_LINES] = {};

private:
    void show(int i);
    std::string texts_[PICTURE_STEP_LINES];
};

// Sets the green frame and the dashed holder line in the scene.
class KAVEM_API GREEN_LINE_STEP : public PICTURE_STEP {
public:
    GREEN_LINE_STEP(const char* picture, GREEN_FRAME_RECORD* green, HOLDER_LINE_RECORD* holder)
        : PICTURE_STEP(picture), green(green), holder(holder)
    {
    }
    void showHook(int entering) override;

    GREEN_FRAME_RECORD* green;
    HOLDER_LINE_RECORD* holder;
};

// Sets the yellow frame and the blue line pair (frame 2's top and bottom).
class KAVEM_API BLUE_LINE_STEP : public PICTURE_STEP {
public:
    BLUE_LINE_STEP(const char* picture, LINE_PAIR_RECORD* blue, FRAME_RECORD* yellow);
    void showHook(int entering) override;

    LINE_PAIR_RECORD* blue;
    FRAME_RECORD* yellow;
};

// Next starts the procedure and goes to the next page (null: the
// following one); stays when it already runs or there is no starter.
class KAVEM_API BLUE_LINE_STEP_START : public BLUE_LINE_STEP {
public:
    BLUE_LINE_STEP_START(const char* picture, LINE_PAIR_RECORD* blue, FRAME_RECORD* yellow, Tune_Process* starter,
                         WIZARD_STEP* nextPage)
        : BLUE_LINE_STEP(picture, blue, yellow), starter(starter), nextPage(nextPage)
    {
    }
    WIZARD_STEP* runStep() override;

    Tune_Process* starter;
    WIZARD_STEP* nextPage;
};

struct NUMBER_ITEM {
    INT_VALUE* holder;
    std::string label;
    int minimum, maximum;
    TEXT_LABEL* labelControl;
    INT_SLIDER* slider;
};

// Integer fields, one row of 26 pixels each: entering fills the sliders
// from their holders, leaving writes them back.
class KAVEM_API NUMBER_STEP : public TUNE_STEP {
public:
    NUMBER_STEP(const char* title, const char* description);
    ~NUMBER_STEP() override;

    void addItem(const char* label, INT_VALUE* holder, int minimum, int maximum);
    // "Number of images:", 1 to 3600.
    void addImageCount(INT_VALUE* holder);

    void create(EDIT_PANEL* frame) override;
    void entered() override;
    void leaving() override;

    std::vector<NUMBER_ITEM> items;
};

class KAVEM_API NUMBER_STEP_NEXT : public NUMBER_STEP {
public:
    NUMBER_STEP_NEXT(const char* title, WIZARD_STEP* nextPage) : NUMBER_STEP(title, nullptr), nextPage(nextPage) {}
    WIZARD_STEP* runStep() override { return nextPage; }

    WIZARD_STEP* nextPage;
};

// Next starts the procedure: the next page when it started, else stays.
class KAVEM_API NUMBER_STEP_START : public NUMBER_STEP {
public:
    NUMBER_STEP_START(const char* title, Tune_Process* starter, WIZARD_STEP* nextPage)
        : NUMBER_STEP(title, nullptr), starter(starter), nextPage(nextPage)
    {
    }
    WIZARD_STEP* runStep() override;

    Tune_Process* starter;
    WIZARD_STEP* nextPage;
};

// Nonzero to accept the holder (its index, or -1 for working without
// holder control).
typedef int (*HOLDER_VALIDATOR)(int index, void* data);

// The station's holders (zoom value 86 by index) with the current one
// (value 52) selected, and optionally a box for working without holder
// control. Next makes the chosen holder current.
class KAVEM_API HOLDER_LIST_STEP : public TUNE_STEP, private WIZARD_LISTENER {
public:
    HOLDER_LIST_STEP(const char* title, const char* description, const char* optionText, INT_HOLDER* optionHolder,
                     WIZARD_STEP* nextPage, WIZARD_STEP* backPage, HOLDER_VALIDATOR validator, void* data);
    ~HOLDER_LIST_STEP() override;

    void create(EDIT_PANEL* frame) override;
    void attach(EDIT_PANEL* frame) override;
    void layout(GROUP_PLACE_FN place, int x, int y, void* data) override;
    void forEachControl(GROUP_VISIT_FN fn, void* data) override;
    void leaving() override;
    // 0xFC with a holder selected or the box checked, else 0xDC.
    int buttonFlags() override;
    WIZARD_STEP* runStep() override;
    WIZARD_STEP* onBack() override { return backPage; }

    // The holder index of the selected item, -1 when none.
    int selectedHolder() const;
    bool optionChecked() const;
    // The box's toggle: the selection cleared, the buttons read again.
    void optionToggled();
    void refill();

    OBJECT_LIST_PAGE list;
    std::string optionText;
    CHECK_BOX* optionBox = nullptr;
    INT_HOLDER* optionHolder;
    WIZARD_STEP* nextPage;
    WIZARD_STEP* backPage;
    HOLDER_VALIDATOR validator;
    void* validatorData;

private:
    void pageChanged(WIZARD_STEP*) override { link.notify(this); }
};
