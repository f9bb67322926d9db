#pragma once
// Wizards: a fixed-size frame panel with Finish, Back, Next and Cancel at
// its foot, into which pages are placed one at a time. Every page derives
// from WIZARD_STEP; its virtual operations say which buttons show, what
// they say and where Next, Back and Finish lead.
//
// Main thread only.

#include "KavemApi.h"
#include "ui/toolkit/ControlGroup.h"
#include "ui/toolkit/NamedPanel.h"

#include <cstdint>
#include <vector>

class BITMAP_CONTROL;
class EDIT_PANEL;
class FRAME;
class TEXT_LABEL;
class WIZARD_STEP;

// Button-flag byte: per button a "shown" bit and above it an "enabled" bit.
enum : int {
    WIZARD_FINISH_SHOWN = 0x01,
    WIZARD_FINISH_ENABLED = 0x02,
    WIZARD_BACK_SHOWN = 0x04,
    WIZARD_BACK_ENABLED = 0x08,
    WIZARD_NEXT_SHOWN = 0x10,
    WIZARD_NEXT_ENABLED = 0x20,
    WIZARD_CANCEL_SHOWN = 0x40,
    WIZARD_CANCEL_ENABLED = 0x80,
    WIZARD_DEFAULT_FLAGS = 0x54,  // Back, Next and Cancel shown, none enabled
};

enum : int {
    WIZARD_WIDTH = 504,
    WIZARD_HEIGHT = 384,
    WIZARD_PAGE_X = 4,
    WIZARD_PAGE_Y = 24,
    WIZARD_BUTTON_Y = 349,
    WIZARD_BUTTON_WIDTH = 80,
    WIZARD_BUTTON_HEIGHT = 22,
};

// Told whenever a page's value changes.
class KAVEM_API WIZARD_LISTENER {
public:
    virtual void pageChanged(WIZARD_STEP* page) = 0;

protected:
    ~WIZARD_LISTENER() = default;
};

class KAVEM_API WIZARD_STEP {
public:
    WIZARD_STEP() = default;
    WIZARD_STEP(const WIZARD_STEP&) = delete;
    WIZARD_STEP& operator=(const WIZARD_STEP&) = delete;

    // Deletes the page (nothing for null).
    static void destroy(WIZARD_STEP* page) { delete page; }
    virtual ~WIZARD_STEP() = default;
    // Makes the page's controls on the frame panel's window.
    virtual void create(EDIT_PANEL* frame) = 0;
    // Every control onto the panel's window and its ring; off every window
    // (hidden) for null.
    virtual void attach(EDIT_PANEL* frame) = 0;
    // place (control, box, data) for every control, the boxes from the page
    // origin (x, y); nothing for a null function.
    virtual void layout(GROUP_PLACE_FN place, int x, int y, void* data) = 0;
    // fn (control, data) for every control; nothing for a null function.
    virtual void forEachControl(GROUP_VISIT_FN fn, void* data) = 0;
    virtual int buttonFlags() { return WIZARD_DEFAULT_FLAGS; }
    virtual const char* nextText() { return "Next >>"; }
    virtual const char* finishText() { return "Finish"; }
    // Where Next, Back and Finish lead: null for the default move.
    virtual WIZARD_STEP* runStep() { return nullptr; }
    virtual WIZARD_STEP* onBack() { return nullptr; }
    virtual WIZARD_STEP* onFinish() { return nullptr; }
    // Ends whatever the page runs on another thread and waits for it; the
    // frame stops every page before it releases any.
    virtual void stop() {}
    // How the frame disposes of a page it owns.
    virtual void release() { destroy(this); }
    virtual void setListener(WIZARD_LISTENER*) {}
};

// The frame's side that pages call.
class KAVEM_API WIZARD_BUTTONS {
public:
    // The four buttons in line with the page (none: the no-page state).
    virtual void refresh(WIZARD_STEP* page) = 0;
    // What pressing Next does.
    virtual void advance() = 0;
    virtual ~WIZARD_BUTTONS() = default;
};

// The handle the wizard's creator receives.
class KAVEM_API WIZARD_HOST {
public:
    virtual NAMED_PANEL* getPanel() = 0;
    virtual WIZARD_BUTTONS* getButtons() = 0;
    // create (frame), attach (none), appended: the page count.
    virtual int addPage(WIZARD_STEP* page) = 0;
    virtual void selectPage(int index) = 0;
    // fn (argument) when the frame is destroyed, the last registered first.
    virtual void addCleanup(void (*fn)(void*), void* argument) = 0;
    virtual ~WIZARD_HOST() = default;
};

class KAVEM_API WIZARD_FRAME : public NAMED_PANEL, public WIZARD_HOST, public WIZARD_BUTTONS {
public:
    explicit WIZARD_FRAME(const char* title);
    // Every page stopped, then released last to first (a running page may
    // use what another page holds); the buttons deleted, then the clean-ups
    // from the last registered.
    ~WIZARD_FRAME() override;

    NAMED_PANEL* getPanel() override { return this; }
    WIZARD_BUTTONS* getButtons() override { return this; }
    int addPage(WIZARD_STEP* page) override;
    void selectPage(int index) override;
    void addCleanup(void (*fn)(void*), void* argument) override;
    void refresh(WIZARD_STEP* page) override;
    void advance() override;

    // The button actions.
    void back();
    void finish();
    void cancel();

    WIZARD_STEP* currentPage() const;
    // The last index holding page, -1 when none.
    int findPage(const WIZARD_STEP* page) const;

    FRAME* separator;
    BITMAP_CONTROL* finishButton;
    BITMAP_CONTROL* backButton;
    BITMAP_CONTROL* nextButton;
    BITMAP_CONTROL* cancelButton;
    std::vector<WIZARD_STEP*> pages;
    int current = -1;
    std::vector<void (*)(void*)> cleanups;
    std::vector<void*> cleanupArguments;

private:
    // The error sound when target is the current page; then the last
    // occurrence of target selected: false when it is not in the list.
    bool go(WIZARD_STEP* target);
};

// The frame 504 x 384 centred on the stored position of panel id -1,
// titled; the desktop repainted. Answers its host.
KAVEM_API WIZARD_HOST* CreateWizardFrame(const char* title);
// A label at (0, 0) of the frame panel's window, colours 0, 184, 184.
KAVEM_API TEXT_LABEL* CreateWizardLabel(EDIT_PANEL* frame, const char* text);
// The place function of the frame: the control's bounds become the box.
KAVEM_API void PlaceWizardControl(Control* control, const Gr_box& box, void* data);
