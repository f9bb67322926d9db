#pragma once
// The Save & Load panel, with a field showing the project comment
// (document/ProjectComment.h).
//
// The panel keeps projects in numbered slots of the current folder:
// "%s%02i.MMD" of a group prefix ("Proj" without one) and a number from 1
// to 999. Main thread only.

#include "KavemApi.h"
#include "document/ProjectComment.h"
#include "ui/toolkit/Edit.h"

#include <string>
#include <vector>

class BITMAP_CONTROL;
class BUTTON;
class TOGGLE_BUTTON;

enum : int {
    DISK_PANEL_TYPE = 1090,    // 0x442
    SLOT_FOUND_COLOUR = 180,
    SLOT_EMPTY_COLOUR = 252,
    SLOT_BACKGROUND = 187,
};

class KAVEM_API DISK_PANEL : public EDIT_PANEL {
public:
    // 224 x 156 at (x, y) titled "Save & Load", linked to
    // SaveLoadPanelRoot; the groups are the pairs of the project list as it
    // is now.
    DISK_PANEL(int x, int y);
    DISK_PANEL();
    ~DISK_PANEL() override;

    int getType() const override;
    const char* getTypeName() const override;
    int getSize(STREAM& stream) override;
    // Record "DP02" after the panel's own: slot number, slot text, group
    // index ("DP01" has no group index).
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;

    // The remembered group and slot applied (when opened).
    void restoreRemembered();
    // Selects the group (an index outside the groups: no prefix) and
    // rebuilds the slot name.
    void selectGroup(int index);
    // Remembers the number, makes the slot name from it and checks it.
    bool setSlot(int number);
    // Looks at the file the slot field names: colours the field, and the
    // comment takes the file's comment (none and 0 when there is none).
    // True when the file holds a project with a comment.
    bool checkSlot();
    // Moves the number by delta (+1 or -1) until a slot holds a comment or
    // the number stops at the end of its range.
    void step(int delta);
    // Follows bit 0 of the comment flags.
    void setReadOnlyState(bool readOnly);

    // The buttons' actions; those that ask do so at the mouse.
    void loadSlot();
    void saveSlot();
    void addSlot();
    void deleteSlot();
    // What the confirmed questions do.
    void saveNow();
    void deleteNow();

    std::string slotName() const;
    const char* currentPrefix() const;

    BITMAP_CONTROL* groupSelector;
    EDIT* slotField;
    BUTTON* upButton;
    BUTTON* downButton;
    TOGGLE_BUTTON* readOnlyButton;
    EDIT* commentField;
    BUTTON* loadButton;
    BUTTON* saveButton;
    BUTTON* addButton;
    BUTTON* deleteButton;
    std::vector<std::string> prefixes;      // at most 5 characters each
    std::vector<std::string> descriptions;  // the groups' second words
    int groupIndex;
    int slot;

private:
    void build();
};

// Brings an open DISK_PANEL to the front, or makes one near the mouse and
// applies the remembered group and slot. Answers the panel.
KAVEM_API DISK_PANEL* OpenSaveLoadPanel();
// The remembered group index and slot number (they outlive the panels).
KAVEM_API int GetRememberedDiskGroup();
KAVEM_API int GetRememberedDiskSlot();
// The open question of the panel, null when none; tests and the panel's
// own buttons answer it.
KAVEM_API PANEL* GetDiskPanelQuestion();
// Answers the open question: OK runs its action. Both close it.
KAVEM_API void AnswerDiskPanelQuestion(bool ok);
