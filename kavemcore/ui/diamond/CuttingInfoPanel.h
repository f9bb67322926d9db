#pragma once
// The "Cutting information" panel: the older editor of the cutting lists.
// It shows the current list's entries with icons, edits their names,
// yields and list marks in administrative mode, moves entries, manages the
// lists and prints a test of the white and black lists against the
// current parameter appraiser. It opens only when the setting "Obsollete
// Cutting Information" is 1; otherwise the rough classification panel
// opens in its place.
//
// Main thread only.

#include "KavemApi.h"
#include "ui/toolkit/NamedPanel.h"

#include <vector>

class CHECK_BOX;
class CUTTING_ENTRY;
class NUMBER_EDIT;
class OBJECT_COMBO;
class OBJECT_FIELD;
class OBJECT_VIEW;

enum : int {
    CUTTING_INFO_PANEL_TYPE = 1115,
};

class KAVEM_API CUTTING_INFO_PANEL : public NAMED_PANEL {
public:
    // 384 x 256 at (x - 192, y - 8) about the remembered position, titled
    // "Cutting information", in normal mode; the chooser holds every list
    // and the view the current list's entries.
    CUTTING_INFO_PANEL();
    ~CUTTING_INFO_PANEL() override;

    int getType() const override;
    // The mode's items, a separator, then the standard items.
    void fillSystemMenu(MENU* menu) override;
    // After the desktop moved the panel, and from RefreshCuttingListPanels:
    // refresh.
    void onLayout() override;

    // The view rebuilt from the current list with the entries selected
    // before still selected, the chooser on the current list, the
    // controls' state updated.
    void refresh();
    // Every control's state from the selection and the mode.
    void updateControls();
    void setAdministrative(bool on);
    bool isAdministrative() const { return administrative_; }
    // Gives the chooser every list, then the current one.
    void fillChooser();

    // The selected entries of the view, in list order.
    std::vector<CUTTING_ENTRY*> selectedEntries() const;
    // Selected entries move up (down) by one; a selected entry at the top
    // (bottom) stops the move.
    void moveSelected(bool up);

    OBJECT_VIEW* view;
    OBJECT_COMBO* chooser;
    OBJECT_FIELD* nameField;
    NUMBER_EDIT* minField;
    NUMBER_EDIT* maxField;
    BUTTON* listCreate;
    BUTTON* listRemove;
    BUTTON* entryCreate;
    BUTTON* entryRemove;
    BUTTON* upButton;
    BUTTON* downButton;
    CHECK_BOX* mainBox;
    CHECK_BOX* additionalBox;

private:
    bool administrative_ = false;
};

// The action of "Cutting information (obsolette)...": with the setting
// "Obsollete Cutting Information" at 1 the panel (answered); otherwise the
// obsolete-interface message and the rough classification panel (null
// answered).
KAVEM_API CUTTING_INFO_PANEL* OpenCuttingInformation();
// Opens the rough classification panel; installed by that panel's code.
KAVEM_API void SetRoughClassificationOpener(void (*open)());
// Prints the white and black lists of the current cutting list against
// the current parameter appraiser.
KAVEM_API void TestCuttingList();
