#pragma once
// Small controls of the panel kit: frames, the sunken text box, the text
// box of an edit field with its cursor and selection, and the invisible
// area that hands objects dropped on it to a handler.
//
// Main thread only.

#include "KavemApi.h"
#include "mainlib/Object.h"
#include "mainlib/Desktop.h"

#include <cstdint>

class CONTROL_TEXT;
class EDIT;
class FontMetrics;

// A one-colour outline.
class KAVEM_API RECT_FRAME : public Control {
public:
    // Attaches itself to the window.
    RECT_FRAME(DesktopWindow* window, int x, int y, int width, int height, int colour);
    ~RECT_FRAME() override;

    // The four edges of the box in the colour.
    void draw(IMAGE_CANVAS* canvas) override;

    uint8_t colour;  // the light colour of a FRAME
};

// An etched groove of two pixels: the client area of every panel.
class KAVEM_API FRAME : public RECT_FRAME {
public:
    // Light colour 188, dark colour 180.
    FRAME(DesktopWindow* window, int x, int y, int width, int height);

    // Two interleaved outlines, light and dark: an etched groove. The
    // inside is left as it is.
    void draw(IMAGE_CANVAS* canvas) override;
    // 1 only for a dragged palette colour over the two-pixel border.
    int onDrop(WINDOW_MOUSE_EVENT* event) override;

    uint8_t darkColour;
};

// A bevelled box of rings drawn around groups of controls and lists: the
// top and left edges of each ring dark, the bottom and right edges light.
class KAVEM_API FRAME_BOX : public FRAME {
public:
    // Light colour 188, dark colour 180, two rings.
    FRAME_BOX(DesktopWindow* window, int x, int y, int width, int height);

    void draw(IMAGE_CANVAS* canvas) override;
    void setLightColor(int c) { colour = static_cast<uint8_t>(c); }
    void setDarkColor(int c) { darkColour = static_cast<uint8_t>(c); }

    int rings;  // low 4 bits used
};

// A sunken box with one text that it does not own.
class KAVEM_API BEVEL_TEXT_BOX : public Control {
public:
    BEVEL_TEXT_BOX(DesktopWindow* window, int x, int y, int width, int height, char* text, int textColour,
                   int backgroundColour, int textX, int textY);
    ~BEVEL_TEXT_BOX() override;

    // The background, the text at (textX, textY) and a sunken bevel of two
    // rings (180 left and top, 188 right and bottom).
    void draw(IMAGE_CANVAS* canvas) override;
    void setColors(int text, int background);
    // Null: the default font.
    const FontMetrics* getFont() const;

    const FontMetrics* font = nullptr;

    uint8_t textColour;
    uint8_t backgroundColour;
    char* text;  // not owned
    int textX;
    int textY;
};

// Flags of an edit text box.
enum : int {
    EDIT_BOX_FOCUSED = 0x1,
    EDIT_BOX_WIDE_MARGINS = 0x2,
};

// The on-screen part of an EDIT: its text (the field's buffer), a block
// cursor on one character and a selection from the anchor to the cursor.
class KAVEM_API EDIT_TEXT_BOX : public BEVEL_TEXT_BOX {
public:
    // The cursor, the first visible character and the text start are the
    // text's first character; no anchor; not focused.
    EDIT_TEXT_BOX(DesktopWindow* window, int x, int y, int width, int height, char* text, EDIT* owner,
                  int textColour, int backgroundColour, int cursorTextColour, int cursorBackgroundColour, int textX,
                  int textY);

    ~EDIT_TEXT_BOX() override;

    // As a bevel text box, the text from the first visible character; when
    // focused, the characters from the cursor to the selection anchor are
    // drawn again in the cursor colours over a box of the cursor
    // background; the overlay last.
    void draw(IMAGE_CANVAS* canvas) override;
    // A click on an unfocused field gives it the focus (a read-only one
    // only takes it from the others) and swallows the rest of the click; a
    // click on the focused field puts the cursor on the character under
    // the pointer (at most the trailing space), a press the anchor too.
    int onMouse(WINDOW_MOUSE_EVENT* event) override;
    // Forwards to the owner's drop hook more than one pixel inside.
    int onDrop(WINDOW_MOUSE_EVENT* event) override;
    // The owner's context menu.
    int showContextMenu(void* argument) override;
    // Takes the part, drawn over the text (null: none).
    void setOverlay(CONTROL_TEXT* part);
    // The character of the shown text under the x of the window; never
    // past the last character (the trailing space).
    char* characterAt(int x) const;
    void setCursorColors(int text, int background);
    // Points the text start, cursor, anchor and first visible character
    // at a new buffer.
    void setBuffer(char* buffer);

    // The rest of the text moves right by one and c takes the cursor's
    // place; the cursor stays on c.
    void insertAtCursor(char c);
    void overwriteAtCursor(char c);
    // The rest of the text moves left by one.
    void deleteAtCursor();

    bool isFocused() const { return (flags & EDIT_BOX_FOCUSED) != 0; }
    int cursorOffset() const { return static_cast<int>(cursor - textStart); }

    uint8_t cursorTextColour;
    uint8_t cursorBackgroundColour;
    EDIT* owner;
    int flags;
    char* cursor;
    char* anchor;  // null: no selection
    char* textStart;
    char* firstVisible;
    CONTROL_TEXT* overlay = nullptr;

private:
    void drawSelection(IMAGE_CANVAS* canvas, const char* from) const;
};

class TEXT_BOX;

// What a cell's owner (a grid view) answers to its cells' delegates.
class KAVEM_API TEXT_BOX_OWNER {
public:
    virtual ~TEXT_BOX_OWNER();
    // The pointer came onto (on) or left the cells of the key.
    virtual void keyHovered(int key, bool on) = 0;
    // Whether the pointer lies over a cell of the key.
    virtual bool pointerOverKey(int key) = 0;
    virtual void keyClicked(int key, int plain, int shift) = 0;
    // Scrolls by (dx, dy) and lays the cells out.
    virtual void scrollCells(int dx, int dy) = 0;
    // A right click on the cell of the key.
    virtual void keyRightClicked(int key, TEXT_BOX* box) = 0;
};

// What a TEXT_BOX asks and tells; the default delegate hands it to the
// owner under its key.
class KAVEM_API TEXT_BOX_DELEGATE {
public:
    // Key 0, no owner, not hovered.
    TEXT_BOX_DELEGATE() = default;
    TEXT_BOX_DELEGATE(const TEXT_BOX_DELEGATE&) = delete;
    TEXT_BOX_DELEGATE& operator=(const TEXT_BOX_DELEGATE&) = delete;
    virtual ~TEXT_BOX_DELEGATE();

    virtual int textColour() { return 184; }
    virtual int backColour() { return 184; }
    virtual int markColour() { return 176; }
    virtual void onEnter();
    virtual void onLeave(WINDOW_MOUSE_EVENT* event);
    virtual void onClick(int plain, int shift);
    virtual bool isHovered() { return hovered != 0; }
    virtual void onScroll(int dx, int dy);
    // 1 takes the drop, more than 1 takes it as another kind. 0 here.
    virtual int onDrop(int colour, int released);
    virtual bool blocksClick() { return false; }
    virtual void onRightClick(TEXT_BOX* box);
    // The pointer moved with the left button held. Nothing here.
    virtual void onDrag() {}

    void set(int newKey, TEXT_BOX_OWNER* newOwner);
    int key() const { return key_; }

    uint8_t hovered = 0;

private:
    int key_ = 0;
    TEXT_BOX_OWNER* owner_ = nullptr;
};

// Flags of a TEXT_BOX.
enum : int {
    TEXT_BOX_MARK = 0x1,
    TEXT_BOX_ARROW = 0x2,
    TEXT_BOX_INDENT_SHIFT = 2,  // bits 2-5
};

// The cell control of the grid view: a text, a mark disc or an arrow, and
// a delegate that answers its colours and takes its events.
class KAVEM_API TEXT_BOX : public Control {
public:
    // Empty text, no delegate; attaches itself.
    TEXT_BOX(DesktopWindow* window, int x, int y, int width, int height);
    ~TEXT_BOX() override;

    void draw(IMAGE_CANVAS* canvas) override;
    // The text is placed again in the new box.
    void setBounds(int x, int y, int width, int height) override;
    // Only dragged palette colours: 1 without delegate, else the
    // delegate's answer shows its cursor and 1 is answered.
    int onDrop(WINDOW_MOUSE_EVENT* event) override;

    void setTextWithColor(const char* text, int colour);
    void setMark(bool on);
    void setArrow(bool on);
    // The text's alignment code and the indent (0-15).
    void setStyle(int alignment, int indent);
    void setDelegate(TEXT_BOX_DELEGATE* d) { delegate = d; }
    const char* getText() const;
    int indent() const { return (flags >> TEXT_BOX_INDENT_SHIFT) & 0xF; }

    // The handling of the enter, leave and mouse events.
    void handleEnter();
    void handleLeave();
    void handleMouse(WINDOW_MOUSE_EVENT* event);

    CONTROL_TEXT* textPart;
    TEXT_BOX_DELEGATE* delegate;  // not owned
    int flags;

private:
    void layoutText();
};

class DROP_AREA;

// Receives what is dropped on the area: the dragged object and the
// buttons word of the drop (bit 0 right down, bit 2 left down; a drop
// with either bit only shows the pointer). Answers the area's result.
typedef int (*DROP_HANDLER)(DROP_AREA* area, OBJECT* dragged, int flags);

// An invisible area of a window that hands dropped objects to a handler.
class KAVEM_API DROP_AREA : public OBJECT {
public:
    // No target and no handler; its area attaches itself to the window.
    DROP_AREA(DesktopWindow* window, int x, int y, int width, int height);
    ~DROP_AREA() override;

    void setHandler(DROP_HANDLER handler) { handler_ = handler; }
    // Unlinks the previous target and links the new one (null: none).
    void setTarget(OBJECT* target);
    // Null once the target was destroyed.
    OBJECT* getTarget() const;

    // The handler's answer; 0 without a handler.
    int drop(OBJECT* dragged, int flags);

    Control& area() { return area_; }

private:
    class Area : public Control {
    public:
        Area(DesktopWindow* window, int x, int y, int width, int height, DROP_AREA* owner)
            : Control(window, x, y, width, height), owner_(owner)
        {
        }

        // The owner's drop with the dragged object and the buttons word.
        int onDrop(WINDOW_MOUSE_EVENT* event) override;

    private:
        DROP_AREA* owner_;
    };

    Area area_;
    DROP_HANDLER handler_;
};
