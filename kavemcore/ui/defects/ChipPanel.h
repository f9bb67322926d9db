#pragma once
// The "Defect" panel of chip programs: chooses or makes a pile, adds chips
// to it, ties the chip chosen in its list to a photo window and a surface
// figure, edits its outline point by point, its colours and its shift
// modes, and names the group defect the pile locates. Every edit is
// followed by a redraw batch in which the pile draws as active. Not
// stored.
//
// Main thread only.

#include "KavemApi.h"
#include "ui/toolkit/NamedPanel.h"

#include <memory>

class CHIP;
class COLOR_SWATCH;
class LIST_CONTROL;
class LIST_MODEL;
class OBJECT;
class OBJECT_COMBO;
class PILE;
class TOGGLE_BUTTON;

class KAVEM_API CHIP_PANEL : public NAMED_PANEL {
public:
    // Every control in place; not yet placed or shown.
    CHIP_PANEL();
    ~CHIP_PANEL() override;

    // The chip of the first selected list row; null when it is no chip.
    CHIP* selectedChip();
    // The pile chosen as "Program"; null when it is no pile.
    PILE* program();

    // The selected chip takes the panel's window, surface, colours and
    // modes, then the pile redraws.
    void apply();
    // The controls show the selected chip; the check marks go into the
    // pile's bag.
    void showChip();
    // The list shows the chosen pile's chips.
    void loadProgram();
    void setDefect();
    // The active photo window as the chip's window.
    void useActiveWindow();
    // Point edits on the selected chip; 0 when nothing was done.
    int priorPoint();
    int nextPoint();
    int newPoint();
    int ridPoint();
    // A new chip (in a new pile when none is chosen).
    void addChip();

    std::unique_ptr<LIST_MODEL> chips;
    std::unique_ptr<LIST_CONTROL> list;

private:
    COLOR_SWATCH* swatch(const char* name) const;
    TOGGLE_BUTTON* toggle(const char* name) const;
    OBJECT_COMBO* combo(const char* name) const;
    // The chip's references, colours and modes from the controls.
    void takeValues(CHIP* chip);
    void redrawPile(CHIP* chip);
};

// The panel at the kept centre (x, y) of id 0, at (x - 128, y - 8) and 256
// x 256, titled "Defect", with "Model2" as the surface when there is one.
KAVEM_API CHIP_PANEL* OpenChipProgramPanel();
// The active photo window: the first live video window whose live switch
// is on; null when none.
KAVEM_API OBJECT* FindActivePhotoPanel();

// The live video windows' side of the panel, installed by the scene folder
// at start-up: without it no photo window is active.
struct CHIP_PHOTO_WINDOWS {
    // The first live video window whose live switch is on; null when none.
    OBJECT* (*findActive)();
    // The window's control gains the object's row unless it shows one, and
    // the window comes to the front.
    void (*show)(OBJECT* window, OBJECT* object);
};
KAVEM_API void SetChipPhotoWindows(const CHIP_PHOTO_WINDOWS& windows);
