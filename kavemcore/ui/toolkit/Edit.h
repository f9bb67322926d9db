#pragma once
// One-line edit fields, the edit panel that keeps its fields in a focus
// ring, and the engine's key handling for text input: every key first
// goes to EditHandleKey, which edits the focused field or hands the key to
// the front panels.
//
// A field's buffer holds at most its maximum length of characters and
// always ends in one space (where the cursor stands at the end). Every
// change is recorded in an undo chain. At most one field has the input
// focus. A field redraws its text box when its text, cursor or focus
// changes.
//
// Main thread only.

#include "KavemApi.h"
#include "mainlib/Object.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/Widgets.h"

#include <string>

class EDIT;
class EDIT_PANEL;
class EDIT_TEXT_BOX;
class WINDOW_MOUSE_EVENT;

enum : int {
    EDIT_TYPE = 2304,             // 0x900
    EDIT_READ_ONLY = 3599,        // the flags of a disabled field
    EVENT_EDIT_FOCUS = 0x1F1E,    // the input focus changed; argument: the field or null
    KEY_FOCUS_MOVE = 264,
    KEY_BACKSPACE = 265,
    KEY_ENTER = 269,
    KEY_LEFT = 270,
    KEY_RIGHT = 271,
    KEY_UP = 272,
    KEY_DOWN = 273,
    KEY_INSERT = 274,
    KEY_DELETE = 275,
    KEY_HOME = 276,
    KEY_END = 277,
};

// A field's callbacks, called with their argument.
typedef void (*EDIT_CALLBACK)(void* argument);

// Every field links itself to it.
KAVEM_API extern OBJECT EditList;

// One entry of a field's undo chain.
struct EDIT_UNDO {
    enum Kind : int { HEAD = 0, INSERTION = 1, OVERWRITE = 2, DELETION = 3 };

    EDIT_UNDO* newer;
    EDIT_UNDO* older;
    int kind;
    int position;  // character offset from the text start
    char character;
};

class KAVEM_API EDIT : public OBJECT {
public:
    // An empty field on the panel's window at (x, y), width pixels wide;
    // links itself to EditList and into the panel's focus ring.
    EDIT(EDIT_PANEL* panel, int x, int y, int width, int maxLength, int flags);
    // The same holding at most maxLength characters of text.
    EDIT(EDIT_PANEL* panel, int x, int y, int width, const char* text, int maxLength, int flags);
    // Leaves the focus ring; deletes the text box, the text and the undo
    // chain.
    ~EDIT() override;

    int getType() const override;
    const char* getTypeName() const override;

    // Moves the text box, keeping its size.
    virtual void moveTo(int x, int y);
    // Puts the field's controls on (or takes them off) its window.
    virtual void attach();
    virtual void detach();
    // The change callback; overridden by fields that act on Enter.
    virtual void fireCallback();
    // The commit callback: run when the field loses the focus or takes
    // Enter.
    virtual void fireSecondCallback();
    virtual void onFocus();
    // Opens the field's context menu at the mouse: 1, or 0 without one.
    virtual int showContextMenu();
    // An object dragged over the field's text box. 0 here.
    virtual int onDrop(WINDOW_MOUSE_EVENT* event);

    // The buffer, with its trailing space.
    const char* getText() const { return text; }
    // The characters without the trailing space, as a std::string.
    std::string getValue() const;
    // Resets the undo chain and copies at most the maximum length of text
    // (stopping at its end); answers the number copied.
    int setText(const char* newText);
    // An empty buffer of n characters.
    void setMaxLength(int n);
    // The box's height; the text is centred in it (at the top of a box
    // lower than the font).
    void setHeight(int h);
    // Wide margins: the box 4 pixels wider on each side and the text 4
    // pixels in; narrow ones: the box back and the text 1 pixel in.
    void setWideMargins(bool on);
    void setColors(int textColour, int background, int cursorText, int cursorBackground);
    void setGreyColors();
    // Editable (flags 0) or read-only (flags 3599), with the matching
    // colours.
    void setEnabled(bool on);
    void setContextMenu(MENU_FILL fill, void* arg);
    void setCallback(EDIT_CALLBACK callback, void* arg);
    void setSecondCallback(EDIT_CALLBACK callback, void* arg);
    bool isFocused() const;
    bool isReadOnly() const { return flags == EDIT_READ_ONLY; }

    // Text changes at the cursor, each recorded in the undo chain; 1 when
    // done, 0 when refused (full field; nothing to delete; chain end).
    int insert(char c);
    int overwrite(char c);
    int deleteAtCursor();
    int undo();
    int redo();

    MENU_FILL contextMenuFill;
    void* contextMenuArg;
    EDIT_CALLBACK changeCallback;
    void* changeArg;
    EDIT_CALLBACK commitCallback;
    void* commitArg;
    EDIT_PANEL* owner;
    int flags;
    EDIT* ringPrev;
    EDIT* ringNext;
    EDIT_TEXT_BOX* textBox;
    int maxLength;
    char* text;
    EDIT_UNDO* undoEntry;

private:
    void init(EDIT_PANEL* panel, int x, int y, int width, const char* initial, int length, int fieldFlags);
    void resetUndo();
    void deleteUndoChain();
    void record(int kind, int position, char c);
    char* trailingSpace() const;
};

class KAVEM_API EDIT_PANEL : public PANEL {
public:
    EDIT_PANEL(OBJECT* parent, int x, int y, int width, int height, const char* title);
    EDIT_PANEL();
    // Deletes its fields, then the panel.
    ~EDIT_PANEL() override;

    // Only the focus-move key, and only while a field has the focus: moves
    // the focus to the next (with Shift the previous) field of the ring
    // that is editable and on a window.
    void onKey(int key) override;

    // The new field goes in after the head and becomes the head, so that
    // walking ringNext visits the fields in the order they were made.
    void linkEdit(EDIT* field);
    void unlinkEdit(EDIT* field);
    EDIT* getRingHead() const { return ringHead; }

    EDIT* ringHead;
};

// The field with the input focus; null when none has it.
KAVEM_API EDIT* GetFocusedEdit();
// Gives the focus to the field (the previous holder loses it and runs its
// commit callback); a read-only field takes the focus away from the
// others without taking it.
KAVEM_API void SetEditFocus(EDIT* field);
// No field has the focus afterwards.
KAVEM_API void ClearEditFocus();
// Handles one engine key: edits the focused field, or with none focused
// hands the key to the front window of each desktop layer.
KAVEM_API void EditHandleKey(int key);
// What key 1 (Ctrl+A) runs when no field has the focus: the desktop's
// about panel, which installs itself here. In a field the key selects the
// whole text.
KAVEM_API void SetEditAboutOpener(void (*open)());
// 1 in insert mode (the start), 0 in overwrite mode.
KAVEM_API int GetEditInsertMode();
KAVEM_API void SetEditInsertMode(int insert);

// Keeps a copy of the characters from the lower to the higher position
// (not including it); answers the count, 0 when either is null.
KAVEM_API int SetClipboardText(const char* a, const char* b);
// The kept text; null when none.
KAVEM_API const char* GetClipboardText();
