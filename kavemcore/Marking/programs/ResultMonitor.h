#pragma once
// The "Optimization result" panel: one tab (an entry) per running or
// finished process tree, a row per stage with its progress and state plus
// a "Result" row, and the objects the selected rows have produced. The
// owner of a process opens an entry on the tree's controllers, refreshes
// it while the tree runs and ends it when its last controller closes.
// An entry keeps every object it lists, the inputs its stages had not
// taken when it ended, and the owner's user object, until it is dismissed
// or the panel is closed.
//
// Main thread only.

#include "KavemApi.h"
#include "mainlib/Object.h"
#include "ui/toolkit/Edit.h"

#include <set>
#include <string>
#include <vector>

class BITMAP_CONTROL;
class IMAGE_BUTTON;
class LIST_CONTROL;
class LIST_MODEL;
class ProcessController;
class PtrArray;
class RESULT_MONITOR_PANEL;
class TAB_BAR;
class TASK_SCHEDULER;
class TOGGLE_BUTTON;
struct TAB_NODE;

enum : int {
    RESULT_MONITOR_PANEL_TYPE = 1096,  // also the id of its stored position
    RESULT_ROW_TYPE = 0x1300,
    RESULT_MONITOR_WIDTH = 256,
    RESULT_MONITOR_HEIGHT = 256,
};

// Told whenever the user changes the selection of result objects: the
// objects list and the entry's user object.
typedef void (*RESULT_MONITOR_CALLBACK)(LIST_CONTROL* objects, OBJECT* user);

// A produced object as a row lists it: flag 1 for final results; while
// not shown the flag holds the object's selection.
class KAVEM_API RESULT_OBJECT_REF : public OBJECT_REF {
public:
    RESULT_OBJECT_REF(OBJECT* object, int flag) : OBJECT_REF(object), flag(flag) {}
    OBJECT_REF node;  // its node in the objects list while shown
    int flag;
};

// One stage of a process.
class KAVEM_API RESULT_ROW : public OBJECT {
public:
    RESULT_ROW() = default;
    ~RESULT_ROW() override;
    int getType() const override { return RESULT_ROW_TYPE; }
    const char* getName() const override { return name_.c_str(); }
    void setName(const char* name) override { name_ = name ? name : ""; }

    int shownTaken = -1;
    int shownOffered = -1;
    int shownState = -1;
    int selected = 0;
    int colour = 255;  // its list node's text colour (the background when selected)
    OBJECT_REF node;  // its node in the rows list while shown
    ProcessController* stage = nullptr;
    std::vector<RESULT_OBJECT_REF*> refs;

private:
    std::string name_;
};

class KAVEM_API RESULT_MONITOR_ENTRY : public OBJECT {
public:
    // Frees the rows; the listed objects and the user object go with the
    // entry's holder.
    ~RESULT_MONITOR_ENTRY() override;

    // The process control (the scheduler) Stop and Pause act on; none
    // detaches it.
    void setProcessControl(TASK_SCHEDULER* control) { control_ = control; }
    TASK_SCHEDULER* processControl() const { return control_; }
    // The owner's callback and its user object, which the entry then owns.
    void setCallback(RESULT_MONITOR_CALLBACK callback, OBJECT* user);
    RESULT_MONITOR_CALLBACK callback() const { return callback_; }
    OBJECT* user() const { return user_; }

    // Updates the rows from the stages; whether anything changed. Nothing
    // without stages.
    bool refresh();
    const std::vector<RESULT_ROW*>& rows() const { return rows_; }
    bool ended() const { return stages_.empty(); }
    int pauseFlag() const { return pause_; }

private:
    friend class RESULT_MONITOR_PANEL;
    friend KAVEM_API void ResultMonitorEnd(RESULT_MONITOR_ENTRY* entry);
    friend KAVEM_API void ResultMonitorUpdate(RESULT_MONITOR_ENTRY* entry, OBJECT* arrived);
    void setStages(const PtrArray* stages);
    void keep(OBJECT* object);
    void addRefs(RESULT_ROW* row, ProcessController* stage, int from, int to, int flag);

    OBJECT_REF panel_;
    OBJECT_REF process_;
    std::vector<ProcessController*> stages_;
    TASK_SCHEDULER* control_ = nullptr;
    std::vector<RESULT_ROW*> rows_;
    TAB_NODE* tab_ = nullptr;
    OBJECT holder_;
    std::set<OBJECT*> kept_;
    int pause_ = 0;
    int rowsShown_ = 0;
    RESULT_MONITOR_CALLBACK callback_ = nullptr;
    OBJECT* user_ = nullptr;
};

class KAVEM_API RESULT_MONITOR_PANEL : public EDIT_PANEL {
public:
    RESULT_MONITOR_PANEL(int x, int y);
    // Deletes the entries, stores the position and destroys the controls.
    ~RESULT_MONITOR_PANEL() override;
    int getType() const override { return RESULT_MONITOR_PANEL_TYPE; }
    // "One or more algorithm are not completed. Wait or stop it manually."
    char* getUnsavedMessage() override;

    RESULT_MONITOR_ENTRY* addEntry(const PtrArray* stages, OBJECT* process);
    // Shows the entry (null: none) in the lists.
    void selectEntry(RESULT_MONITOR_ENTRY* entry);
    RESULT_MONITOR_ENTRY* current() const { return current_; }
    int running() const { return running_; }

    // The controls' actions.
    void stop();
    void pause(bool on);
    void skip();
    void rowsChanged();
    void objectsChanged();

    // Rows and objects lists refilled from the current entry.
    void fillObjects();
    void showRows(RESULT_MONITOR_ENTRY* entry);

    LIST_MODEL* rowsModel;
    LIST_MODEL* objectsModel;
    LIST_CONTROL* rowsList;
    LIST_CONTROL* objectsList;
    BITMAP_CONTROL* stopButton;
    BITMAP_CONTROL* skipButton;
    TOGGLE_BUTTON* pauseButton;
    TOGGLE_BUTTON* selectButton;
    IMAGE_BUTTON* dragButton;
    TAB_BAR* tabs;

private:
    friend KAVEM_API void ResultMonitorEnd(RESULT_MONITOR_ENTRY* entry);
    void takeBackSelection(RESULT_MONITOR_ENTRY* entry);
    void takeBackObjects(RESULT_MONITOR_ENTRY* entry);
    void refillObjects();
    void setPauseButton(bool on);

    std::vector<RESULT_MONITOR_ENTRY*> entries_;
    RESULT_MONITOR_ENTRY* current_ = nullptr;
    int serial_ = 0;
    int running_ = 0;
};

// The monitor panel; null when none is open.
KAVEM_API RESULT_MONITOR_PANEL* GetResultMonitor();
// A new entry on the stages (the tree's controllers, the input stage first)
// labelled by the process object's name; the panel is made and shown
// first when none is open.
KAVEM_API RESULT_MONITOR_ENTRY* OpenResultMonitor(const PtrArray* stages, OBJECT* process);
// Refreshes the entry; its lists follow when it is shown, and the objects
// list reports its selection when something changed or an object arrived.
KAVEM_API void ResultMonitorUpdate(RESULT_MONITOR_ENTRY* entry, OBJECT* arrived);
// A last refresh; the entry also keeps the inputs its stages never took,
// forgets its stages and stops counting as running.
KAVEM_API void ResultMonitorEnd(RESULT_MONITOR_ENTRY* entry);
// Opens the panel (when none is) without an entry: the desktop's item.
KAVEM_API RESULT_MONITOR_PANEL* OpenResultMonitorPanel();
// The desktop "Open" item "Optimization result".
KAVEM_API void InstallResultMonitor();
