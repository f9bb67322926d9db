#pragma once
// Rows of labelled controls built from a value object's own description of
// its parameters (one row per described id), kept in step with the object
// both ways: a change in a control is sent to the object (a refused one
// snaps back), and the object's change notices reload the rows.
//
// Main thread only.

#include "KavemApi.h"
#include "document/PropertySet.h"

#include <memory>
#include <vector>

class Control;
class EDIT;
class EDIT_PANEL;

// The range of a number slider row (kinds 12 to 14): the descriptor's
// extra points at one; without it the slider keeps its own.
struct PARAMETER_RANGE {
    double minimum;
    double maximum;
    int decimals;
};

// Every window part made for a row is handed to it, with its argument.
typedef void (*PARAMETER_PART)(Control* part, void* argument);

struct PARAMETER_LIST;

struct KAVEM_API PARAMETER_ROW {
    PARAMETER_LIST* list;
    int id;
    int kind;
    std::unique_ptr<Control> control;  // a plain control of the row
    std::unique_ptr<EDIT> field;       // or its value field
    std::vector<std::unique_ptr<Control>> labels;
    bool readOnly = false;

    // The object's value into the control; redraw after the first load.
    void load(bool redraw);
    // The control's value to the object; a refusal reloads the control.
    void store();
    // Every window part of the row.
    std::vector<Control*> parts() const;
};

struct KAVEM_API PARAMETER_LIST {
    CALLBACK_LIST* source = nullptr;
    std::vector<PARAMETER_ROW*> entries;
};

// Builds the rows from (bounds[0], bounds[1]) of the panel's window, 20
// pixels apart, and listens to the object; bounds[2] and bounds[3] become
// the right and bottom edges. *list receives the new list.
KAVEM_API void BuildParameterControls(EDIT_PANEL* panel, PARAMETER_LIST** list, CALLBACK_LIST* source, int* bounds,
                                      PARAMETER_PART add, void* argument);
// Stops listening, hands every part to remove, deletes the controls and
// the list.
KAVEM_API void FreeParameterControls(PARAMETER_LIST* list, CALLBACK_LIST* source, PARAMETER_PART remove,
                                     void* argument);
