#pragma once
// The "Sandwich" panel: the user picks an inclusion and a diamond, the
// sandwich type and the part status, sets up to three thresholds on the
// profile control and applies; "Back" undoes a sandwich. The panel keeps
// references to the objects it shows, never owning ones. Main thread only.

#include "KavemApi.h"
#include "Photo/DragAction.h"
#include "ui/toolkit/NamedPanel.h"

class BITMAP_CONTROL;
class CANVAS;
class DIAMOND_ENTRY;
class INCLUSION_3D;
class MARKING_HOST;
class OBJECT_COMBO;
class RADIO_BUTTON;
class RADIO_GROUP;
class SMALL_CHECK_BOX;
class SandwichProfile;
struct DEVORU;

enum : int {
    SANDWICH_PANEL_ID = 1121,
};

class KAVEM_API SandwichPanel : public NAMED_PANEL {
public:
    SandwichPanel(int x, int y);
    // Deletes the radio groups and saves the position under its id.
    ~SandwichPanel() override;

    void onInclusionChosen();
    void onFieldsChanged();
    void syncProfile();
    void onApply();
    void onOk();
    void onBack();
    void onStatusRadio(int value);
    void onTypeRadio(int value);
    bool onProfileRequest(int kind);
    // The grade slider at the grade's position, the thresholds at the
    // sizes' positions, all clamped to 0..1.
    void setSliders(const char* gradeText, double v, double u, double w);
    void setButtonStates();

    OBJECT_COMBO* inclusionField;
    OBJECT_COMBO* diamondField;
    BITMAP_CONTROL* pickerButton;
    SandwichProfile* profile;
    SMALL_CHECK_BOX* boxA;
    SMALL_CHECK_BOX* boxB;
    BITMAP_CONTROL* okButton;
    BITMAP_CONTROL* cancelButton;
    BITMAP_CONTROL* viewButton;
    BITMAP_CONTROL* applyButton;
    BITMAP_CONTROL* backButton;
    RADIO_GROUP* statusGroup;
    RADIO_BUTTON* statusButtons[4];
    RADIO_GROUP* typeGroup;
    RADIO_BUTTON* typeButtons[2];
};

// Opens a panel for the inclusions (null entries skipped): the nearest
// diamond of the first, the first one current.
KAVEM_API SandwichPanel* OpenSandwichPanel(INCLUSION_3D* const* inclusions, int count);
// The diamond figure (with a marking panel open) whose surface lies
// nearest to the inclusion's centre; null when none.
KAVEM_API DIAMOND_ENTRY* NearestDiamondTo(MARKING_HOST* markingPanel, const INCLUSION_3D& inclusion);
// The volume centre of the first polyhedron with vertices, in world
// coordinates; useSaved takes a core's saved whole geometry.
KAVEM_API bool InclusionCentre(const INCLUSION_3D& inclusion, DEVORU* out, bool useSaved);
// Signed squared distance to the diamond's surface (negative inside)
// times the placement's scale.
KAVEM_API double DiamondSurfaceDistance(const DIAMOND_ENTRY& diamond, const DEVORU& point);
// The picker look: an octagon with four arrow heads in an 18 x 18 box
// centred in (width, height); pressed adds an inner octagon.
KAVEM_API void PickerIcon(CANVAS& canvas, int width, int height, bool pressed);

// Dragged from the picker button: a diamond or an inclusion dropped on it
// goes into the panel's field; a drag that was not taken puts the
// remembered objects back.
class KAVEM_API SandwichPicker : public DRAG_ACTION {
public:
    SandwichPicker(SandwichPanel* panel, OBJECT* inclusion, OBJECT* diamond);
    bool apply(OBJECT* target) override;
    void markApplied(void* argument) override;
    void finish() override;
    void restore();
    // Nonzero when a picked diamond (an inclusion) is taken: 1.
    virtual int takesDiamonds() { return 1; }
    virtual int takesInclusions() { return 1; }

    OBJECT_REF panel;
    OBJECT_REF inclusion;
    OBJECT_REF diamond;
    bool accepted = false;
};

// Starts dragging a picker for the panel's current objects.
KAVEM_API SandwichPicker* MakeFigurePicker(SandwichPanel* panel);
// The desktop "Open" item "Sandwich..." (the current object when it is a
// 3D inclusion).
KAVEM_API void InstallSandwichPanelItem();
