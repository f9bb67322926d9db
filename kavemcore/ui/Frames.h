#pragma once
// Small controls of the panel kit: frames, the sunken text box, the text
// box of an edit field with its cursor and selection, and the invisible
// area that hands objects dropped on it to a handler.
//
// Main thread only.

#include "KavemApi.h"
#include "document/Object.h"
#include "mainlib/Desktop.h"

#include <cstdint>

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

    // As a bevel text box, the text from the first visible character; when
    // focused, the characters from the cursor to the selection anchor are
    // drawn again in the cursor colours over a box of the cursor
    // background.
    void draw(IMAGE_CANVAS* canvas) override;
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
        Area(DesktopWindow* window, int x, int y, int width, int height) : Control(window, x, y, width, height) {}
    };

    Area area_;
    DROP_HANDLER handler_;
};
