#pragma once
// Linked parameter fields: small edit fields on a parameter page, each
// showing one of its value sources for a diamond and handing the user's
// edits (typed text, arrow steps, drags) to the page. The page keeps the
// fields in a list of links, newest first, and refreshes them all after a
// change.
//
// Main thread only.

#include "KavemApi.h"
#include "mainlib/NumberText.h"
#include "ui/toolkit/Edit.h"
#include "ui/toolkit/NumberEdit.h"

#include <cstdint>
#include <string>
#include <vector>

class DIAMOND_ENTRY;
class DIAMOND_PRICE;
class FontMetrics;
class MENU;
class NUMBER_DISPLAY;
class NUMBER_SLIDER;
class PAGE_CONTROLS;
class PARAMETER_PAGE;
class SLIDER_BAR;
class TEXT_LABEL2;
class TOGGLE_BUTTON;

enum : uint32_t {
    FIELD_EDITED = 1,  // set at creation and by an edit; cleared by a refresh that writes
};

enum : int {
    FIELD_TEXT_COLOUR = 187,
    FIELD_BACKGROUND = 180,
};

// A field's value read from a diamond: 1 with the value (the colours may
// change), 0 when there is none.
typedef int (*FIELD_READER)(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond, void* user, double* value, int* textColour,
                            int* background);
// A change applied to a diamond: 1 when done.
typedef int (*FIELD_STEPPER)(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond, double delta, void* user);
// The text of a choice field for a diamond (null: none).
typedef const char* (*FIELD_TEXT)(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond, void* user, int* textColour,
                                  int* background);
// A typed text applied to a diamond: 1 when taken.
typedef int (*FIELD_PARSE)(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond, const char* text, void* user);

// What the page knows of every field. update shows the value of the
// entry's diamond (with an entry) or of the given diamond.
class KAVEM_API FIELD_LINK {
public:
    explicit FIELD_LINK(PARAMETER_PAGE* page);
    FIELD_LINK(const FIELD_LINK&) = delete;
    FIELD_LINK& operator=(const FIELD_LINK&) = delete;
    virtual ~FIELD_LINK();

    virtual void update(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond) = 0;
    // Typed text for a choice field; 0 elsewhere.
    virtual int applyText(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond, const char* text);
    virtual int applyDelta(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond, double delta) = 0;
    // The value last shown (0 for a choice field).
    virtual double currentValue() const = 0;
    // The size of one arrow step (0 for a text field).
    virtual double stepSize() const = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    // Its controls into a page's list.
    virtual void addToPage(PAGE_CONTROLS& list) = 0;
    // The font of its label (null: the default font).
    virtual void setLabelFont(const FontMetrics* font);

    PARAMETER_PAGE* page;
    FIELD_LINK* previous = nullptr;
    FIELD_LINK* next = nullptr;
    uint32_t flags = FIELD_EDITED;
};

// The page base: an edit panel without parent holding the field links.
// The fields call its four operations.
class KAVEM_API PARAMETER_PAGE : public EDIT_PANEL {
public:
    PARAMETER_PAGE(int x, int y, int width, int height, const char* title);
    PARAMETER_PAGE();
    // Deletes the fields that are still linked.
    ~PARAMETER_PAGE() override;

    // Before a typed value is applied.
    virtual void beginChange() = 0;
    // A value typed into a number or text field.
    virtual int applyValue(FIELD_LINK* link, double value) = 0;
    // A text typed into a choice field.
    virtual int applyText(FIELD_LINK* link, const char* text) = 0;
    // Arrow steps (signed count; final set on the release).
    virtual int fieldStepped(FIELD_LINK* link, int steps, int final) = 0;
    // The entry whose diamond the source menus read (null here).
    virtual DIAMOND_ENTRY* shownEntry();
    // After a field's source menu made another source current: the field
    // updated from the shown entry.
    virtual void sourceChosen(FIELD_LINK* link);

    // At the head of the list.
    void insertLink(FIELD_LINK* link);
    void removeLink(FIELD_LINK* link);

    FIELD_LINK* fieldLinks = nullptr;
};

// One way of showing and changing a number field's quantity. kind 1 is
// editable, 0 read-only.
struct KAVEM_API NUMBER_SOURCE {
    int kind = 1;
    std::string name;
    std::string shortName;
    int decimals = 3;
    NUMBER_FORMATTER formatter = nullptr;
    NUMBER_PARSER parser = nullptr;
    FIELD_READER reader = nullptr;
    FIELD_STEPPER stepper = nullptr;
    void* user = nullptr;
};

// The part of the number and text fields that holds the sources.
class KAVEM_API PARAMETER_FIELD : public FIELD_LINK {
public:
    PARAMETER_FIELD(PARAMETER_PAGE* page, int x, int y, const char* label);
    ~PARAMETER_FIELD() override;

    // The first source added becomes current and names the label; from
    // the second on the field has the source menu.
    void addSource(const NUMBER_SOURCE& source);
    // Null when the index lies outside the list.
    NUMBER_SOURCE* currentSource();
    const NUMBER_SOURCE* currentSource() const;
    // Source i becomes current: its label, read-only look for kind 0.
    void chooseSource(int i);
    // The text of source i in the field's source menu: "label : value" (the
    // label part only when not empty; "n/a" without reader or formatter),
    // then " : short label" when not empty; a text field "%s: %s".
    std::string sourceMenuText(int i, DIAMOND_ENTRY* entry);
    void setLabelFont(const FontMetrics* font) override;
    // Keeps the value and writes the current formatter's text.
    void setSourceValue(double value);
    // The typed text parsed by the current source, then the page's
    // beginChange and applyValue.
    void apply();

    int applyDelta(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond, double delta) override;
    double currentValue() const override { return value; }
    void update(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond) override;

    // The field's edit control.
    virtual EDIT* edit() const = 0;

    std::vector<NUMBER_SOURCE> sources;
    int current = 0;
    double value = 0;
    int textColour = FIELD_TEXT_COLOUR;
    int background = FIELD_BACKGROUND;
    bool hasValue = false;
    TEXT_LABEL2* label;
    // Step size taken from this value when set (the step slider's).
    const double* stepSource = nullptr;
};

// A number field: a 64-pixel number slider at (x, y) with its bar.
class KAVEM_API NUMBER_PARAMETER_FIELD : public PARAMETER_FIELD {
public:
    NUMBER_PARAMETER_FIELD(PARAMETER_PAGE* page, int x, int y, const char* label, int width = 64);
    ~NUMBER_PARAMETER_FIELD() override;

    double stepSize() const override;
    void show() override;
    void hide() override;
    void addToPage(PAGE_CONTROLS& list) override;
    EDIT* edit() const override;

    NUMBER_SLIDER* slider;
};

// A number field with a number display before it and a toggle button:
// display at (x, y) w wide, toggle at (x + w + 2, y + 2), the number field
// at (x + w + 24, y) w wide.
class KAVEM_API NUMBER_DISPLAY_FIELD : public NUMBER_PARAMETER_FIELD {
public:
    typedef const char* (*DISPLAY_TEXT)(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond, void* user, int* textColour,
                                        int* background);
    typedef int (*TOGGLE_STATE)(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond, void* user);
    typedef void (*TOGGLED)(void* user, int on);

    NUMBER_DISPLAY_FIELD(PARAMETER_PAGE* page, int x, int y, const char* label, int w, TOGGLED toggled, void* user);
    ~NUMBER_DISPLAY_FIELD() override;

    void update(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond) override;
    void show() override;
    void hide() override;
    void addToPage(PAGE_CONTROLS& list) override;
    // The first arrow steps -1, the second +1, drags as given.
    void reverseDirection();

    NUMBER_DISPLAY* display;
    TOGGLE_BUTTON* toggle;
    DISPLAY_TEXT displayText = nullptr;
    TOGGLE_STATE toggleState = nullptr;
    void* displayUser = nullptr;
    TOGGLED toggled;
    void* toggledUser;
    int displayColour = FIELD_TEXT_COLOUR;
    int displayBackground = FIELD_BACKGROUND;
    int direction = 1;
};

// A text field: an edit 102 x 20 at (x, y).
class KAVEM_API TEXT_PARAMETER_FIELD : public PARAMETER_FIELD {
public:
    TEXT_PARAMETER_FIELD(PARAMETER_PAGE* page, int x, int y, const char* label, int width = 102);
    ~TEXT_PARAMETER_FIELD() override;

    double stepSize() const override { return 0; }
    void show() override;
    void hide() override;
    void addToPage(PAGE_CONTROLS& list) override;
    EDIT* edit() const override { return field; }

    EDIT* field;
};

// A choice field: an edit 64 x 20 at (x, y) and a slider bar at (x + 66,
// y); its text, step and typed-text callbacks are given after creation.
class KAVEM_API SLIDER_PARAMETER_FIELD : public FIELD_LINK {
public:
    SLIDER_PARAMETER_FIELD(PARAMETER_PAGE* page, int x, int y, const char* label);
    ~SLIDER_PARAMETER_FIELD() override;

    void setCallbacks(FIELD_TEXT text, FIELD_STEPPER step, FIELD_PARSE parse, void* user);
    // Read-only look; typing is not accepted.
    void setReadOnly();
    void setLabelFont(const FontMetrics* font) override;

    void update(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond) override;
    int applyText(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond, const char* text) override;
    // The delta as a whole count of steps.
    int applyDelta(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond, double delta) override;
    double currentValue() const override { return 0; }
    double stepSize() const override { return 1; }
    void show() override;
    void hide() override;
    void addToPage(PAGE_CONTROLS& list) override;

    EDIT* field;
    SLIDER_BAR* bar;
    TEXT_LABEL2* label;
    FIELD_TEXT text = nullptr;
    FIELD_STEPPER step = nullptr;
    FIELD_PARSE parse = nullptr;
    void* user = nullptr;
    int textColour = FIELD_TEXT_COLOUR;
    int background = FIELD_BACKGROUND;
};

// The context menu of a number or text field: with two or more sources,
// one check item per source (the current one checked); choosing one makes
// it current.
KAVEM_API void FillSourceMenu(MENU* menu, void* field);

// Equal when the same pointer, or both present and equal.
KAVEM_API bool SameText(const char* a, const char* b);
