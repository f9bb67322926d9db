#pragma once
// The clickable controls of the panel kit: WIDGET (a state word and a
// click callback), BITMAP_CONTROL (colours, a picture, a caption and a
// look) and the buttons built on it, with the parts that draw them: the
// look (frame and bevel), the caption and the picture.
//
// A widget attaches itself to its window when made and detaches when
// destroyed, and redraws itself when its state changes. Callbacks are
// plain functions with one pointer-sized argument, which the widget never
// owns. The mouse protocol: a press shows the widget pressed and captures
// the mouse (a filter at the head of the desktop's mouse chain); a release
// inside clicks (a second one within a second fires CONTROL_DOUBLE_CLICK
// instead); leaving the capture box cancels the press.
//
// Main thread only.

#include "KavemApi.h"
#include "mainlib/Desktop.h"

#include <cstdint>
#include <vector>

class MENU;

// Fills a popup menu for its argument.
typedef void (*MENU_FILL)(MENU* menu, void* argument);
// A widget's callbacks: called with the widget's argument. The toolkit
// never reads the answer: click() hands it back to its own caller, and a
// press, click or repeat by the mouse drops it; any meaning is between the
// callback and code that calls click() itself.
typedef int (*WIDGET_CALLBACK)(void* argument);

class FontMetrics;
class IMAGE_CANVAS;

// Places a w x h box inside box by an alignment code: bits 0-2
// horizontal (0 left edge, 1 width - w, 2 (width - w) / 2, 3 as 2 but not
// left of the left edge), bits 3-4 vertical (0 top edge, 8 (height - h) / 2,
// 16 height - h).
KAVEM_API void AlignBox(int code, const Gr_box& box, int w, int h, int* x, int* y);

// Style bits of a CONTROL_LOOK.
enum : int {
    LOOK_FRAME_LEFT = 0x1,
    LOOK_FRAME_RIGHT = 0x2,
    LOOK_FRAME_TOP = 0x4,
    LOOK_FRAME_BOTTOM = 0x8,
    LOOK_RING0 = 0x10,  // rings 0-3: bits 4-7
    LOOK_EDGE_LEFT = 0x100,
    LOOK_EDGE_RIGHT = 0x200,
    LOOK_EDGE_TOP = 0x400,
    LOOK_EDGE_BOTTOM = 0x800,
    LOOK_CONTENT_INSET = 0x1000,
    LOOK_DEFAULT = 0xF1F,  // full frame and one full bevel ring
};

// The frame and bevel of a control, drawn over a canvas of the control's
// size. The light colour goes to the top and left bevel edges and the dark
// one to the others; pressed (state bit 0) swaps them.
class KAVEM_API CONTROL_LOOK {
public:
    CONTROL_LOOK() = default;
    CONTROL_LOOK(const CONTROL_LOOK&) = delete;
    CONTROL_LOOK& operator=(const CONTROL_LOOK&) = delete;
    virtual ~CONTROL_LOOK();

    virtual void draw(IMAGE_CANVAS* canvas, int state);
    // With LOOK_CONTENT_INSET the content starts 4 pixels further right.
    virtual void adjustContent(Gr_box* content);

    void setColors(int light, int dark);
    void setStyle(int bits) { style = bits; }
    void setSlant(int x, int y);
    // Fills the inside of the outline: the whole canvas when upright,
    // else each row between the outline's leftmost and rightmost pixel.
    void fillShape(IMAGE_CANVAS* canvas, int colour) const;

    uint8_t colours[2] = {188, 180};
    uint8_t frameColour = 178;
    int style = LOOK_DEFAULT;
    int slantX = 0;
    int slantY = 0;

protected:
    // The frame and rings of the style bits with the slant.
    void drawStyle(IMAGE_CANVAS* canvas, int state, int bits, int sx, int sy) const;
};

// Always the upright default box (frame and one bevel ring); the style and
// the slant are not used.
class KAVEM_API CONTROL_LOOK_BOX : public CONTROL_LOOK {
public:
    void draw(IMAGE_CANVAS* canvas, int state) override;
};

// The normal look with a round lamp: a disc in black and one a pixel
// smaller in grey (white when pressed).
class KAVEM_API CONTROL_LOOK_3D : public CONTROL_LOOK {
public:
    // The palette entries nearest to grey, white and black.
    CONTROL_LOOK_3D();

    void draw(IMAGE_CANVAS* canvas, int state) override;

    double centreX = 9.5;
    double centreY = 9.5;
    double radius[2] = {6.0, 6.0};  // not pressed, pressed
    uint8_t grey;
    uint8_t white;
    uint8_t black;
};

// Fills the rows of a disc: for each whole row offset k within the radius
// whose r^2 - k^2 is at least 0.5, a line through the centre's column.
KAVEM_API void FillDisc(IMAGE_CANVAS* canvas, double centreX, double centreY, double radius, int colour);

// Directions of DrawArrowHead.
enum : int {
    ARROW_RIGHT = 1,
    ARROW_LEFT = 2,
    ARROW_DOWN = 4,
    ARROW_UP = 8,
};

// An arrow of 2n lines in colour: a triangle whose tip lies n pixels from
// (centreX, centreY) in the direction and whose base (half-width n - 1)
// lies next to the centre, then a shaft of half-width n / 2 over the n
// pixels from the centre back. Right and left arrows are made of vertical
// lines, down and up of horizontal ones; the first direction flag set
// counts, none draws nothing.
KAVEM_API void DrawArrowHead(IMAGE_CANVAS* canvas, int centreX, int centreY, int n, int flags, int colour);

// The normal look with an arrow on it: one of size n in the dark colour
// and one of n - 1 in the light one (the other way round when pressed).
class KAVEM_API ARROW_LOOK : public CONTROL_LOOK {
public:
    ARROW_LOOK() = default;

    void draw(IMAGE_CANVAS* canvas, int state) override;
    void setArrow(int x, int y, int directionFlags, int n);

    int centreX = 16;
    int centreY = 16;
    int direction = ARROW_RIGHT;
    int size = 12;
};

// The text of a control: one owned text in a font and two colours (not
// pressed, pressed), at (x, y) inside the control.
class KAVEM_API CONTROL_TEXT {
public:
    // A null font is the default font.
    explicit CONTROL_TEXT(const char* text, const FontMetrics* font = nullptr);
    CONTROL_TEXT(const CONTROL_TEXT&) = delete;
    CONTROL_TEXT& operator=(const CONTROL_TEXT&) = delete;
    virtual ~CONTROL_TEXT();

    // Nothing without text; colour 180 when disabled (state bit 2), else
    // the colour of state bit 0.
    virtual void draw(IMAGE_CANVAS* canvas, int state);

    // Replaces the text by a copy (null: none).
    void setText(const char* text);
    const char* getText() const { return text_; }
    void setColors(int normal, int pressed);
    void setOffset(int newX, int newY);
    // Puts the text inside box by the alignment code; 0 without text.
    int place(const Gr_box& box);
    const FontMetrics* getFont() const;

    const FontMetrics* font;
    uint8_t colour[2] = {176, 178};
    int x = 0;
    int y = 0;
    int alignment = 11;

protected:
    void drawAt(IMAGE_CANVAS* canvas, int atX, int atY, int value) const;

private:
    char* text_;
};

// A text with a shadow one pixel right and below; pressed moves both two
// pixels right and down.
class KAVEM_API SHADOW_TEXT : public CONTROL_TEXT {
public:
    explicit SHADOW_TEXT(const char* text, const FontMetrics* font = nullptr);

    void draw(IMAGE_CANVAS* canvas, int state) override;
    void setShadowColors(int normal, int pressed);

    uint8_t shadow[2] = {187, 182};
};

// A text in columns: split at its tabs, column i starts at tab stop i (at
// the text's y). Without tab stops it draws as a plain text.
class KAVEM_API TAB_TEXT : public CONTROL_TEXT {
public:
    explicit TAB_TEXT(const char* text, const FontMetrics* font = nullptr);

    // Colour of state bit 0, never the disabled one; at most as many
    // columns as stops.
    void draw(IMAGE_CANVAS* canvas, int state) override;
    // Copies n positions (none for n below 1); answers n.
    int setTabStops(int n, const int* positions);

    int count = 0;
    std::vector<int> tabStops;
};

// A plain text that never takes the disabled colour.
class KAVEM_API SIMPLE_TEXT : public CONTROL_TEXT {
public:
    explicit SIMPLE_TEXT(const char* text, const FontMetrics* font = nullptr);

    void draw(IMAGE_CANVAS* canvas, int state) override;
};

class ScreenBitmap;

// Flag bits of a picture.
enum : int {
    PICTURE_PRESS_SHIFT = 0xFFF,      // pixels a pressed picture moves
    PICTURE_TEXT_FOLLOWS = 0x1000,    // the caption is placed right of it
    PICTURE_ALIGNED = 0x8000,         // placed by its alignment code
    PICTURE_ALIGNMENT_SHIFT = 16,     // bits 16-20: the alignment code
};

// A bitmap shown inside a control at its box; it holds one reference of
// the bitmap. Pressed (state bit 0), a plain picture moves right and down
// by its press shift.
class KAVEM_API BITMAP_PICTURE {
public:
    // Through the bitmap cache; a file that cannot be read shows nothing.
    // Flags: press shift 2, the caption follows.
    explicit BITMAP_PICTURE(const char* fileName);
    // Takes over a reference the caller holds (null: nothing shown).
    explicit BITMAP_PICTURE(ScreenBitmap* bitmap);
    BITMAP_PICTURE(const BITMAP_PICTURE&) = delete;
    BITMAP_PICTURE& operator=(const BITMAP_PICTURE&) = delete;
    virtual ~BITMAP_PICTURE();

    virtual void draw(IMAGE_CANVAS* canvas, int state);
    // The size and the source corner of the picture of the state.
    virtual int width(int state) const;
    virtual int height(int state) const;
    virtual int sourceX(int state) const;
    virtual int sourceY(int state) const;

    // box = (x, y, x + width - 1, y + height - 1).
    void setRect(int x, int y, int w, int h);
    void setPressShift(int n) { flags = (flags & ~PICTURE_PRESS_SHIFT) | (n & PICTURE_PRESS_SHIFT); }
    void setLayoutFlags(int f) { flags = (flags & ~0xF000) | ((f & 0xF) << 12); }
    void setAlignment(int a)
    {
        flags = (flags & ~(0x1F << PICTURE_ALIGNMENT_SHIFT)) | ((a & 0x1F) << PICTURE_ALIGNMENT_SHIFT);
    }
    // With PICTURE_ALIGNED the box moves inside content by the alignment
    // code; with PICTURE_TEXT_FOLLOWS the content then starts 2 pixels
    // right of the box.
    void place(Gr_box* content);

protected:
    // The picture of the state at the box's corner, unshifted.
    void drawState(IMAGE_CANVAS* canvas, int state) const;

public:

    Gr_box box;
    ScreenBitmap* bitmap;
    int flags;
};

// A bitmap holding the pictures of both states: mode bit 0 side by side,
// bit 1 one above the other. Never shifted.
class KAVEM_API INDEXED_PICTURE : public BITMAP_PICTURE {
public:
    INDEXED_PICTURE(const char* fileName, int mode);

    void draw(IMAGE_CANVAS* canvas, int state) override;
    int width(int state) const override;
    int height(int state) const override;
    int sourceX(int state) const override;
    int sourceY(int state) const override;

    int mode;
};

// One tile of a sheet of equal tiles per state: the tile at column[s],
// row[s] for state bit 0 = s. Never shifted.
class KAVEM_API BITMAP_TILE : public BITMAP_PICTURE {
public:
    // Both states show the tile at column 0, row 0.
    BITMAP_TILE(const char* fileName, int tileWidth, int tileHeight);

    void draw(IMAGE_CANVAS* canvas, int state) override;
    // The tile size; 0 without a bitmap.
    int width(int state) const override;
    int height(int state) const override;
    int sourceX(int state) const override;
    int sourceY(int state) const override;
    // The tile of state 0, then of state 1.
    void setSourceRect(int column0, int row0, int column1, int row1);

    int tileWidth;
    int tileHeight;
    int column[2] = {0, 0};
    int row[2] = {0, 0};
};

// Flag bits of a widget; bits 0-2 are the state word.
enum : int {
    WIDGET_PRESSED = 0x1,
    WIDGET_STATE2 = 0x2,
    WIDGET_DISABLED = 0x4,
    WIDGET_RELEASE_ANYWHERE = 0x8,
    WIDGET_SINGLE_IMAGE = 0x10,
    WIDGET_NO_DOUBLE_CLICK = 0x20,
    WIDGET_IGNORE_PRESS = 0x40,
};

// The control event of a second release inside a widget within the
// double-click interval (parameter: the mouse event).
enum : int { CONTROL_DOUBLE_CLICK = 271 };
// Presses, clicks and double clicks within this many seconds belong
// together.
inline constexpr double WIDGET_CLICK_INTERVAL = 1.0;

class KAVEM_API WIDGET : public Control {
public:
    // Flags 0, no context menu; attaches itself to the window.
    WIDGET(DesktopWindow* window, const uint8_t* pixels, int x, int y, int width, int height,
           WIDGET_CALLBACK clickCallback, void* argument, const char* tipText);
    // Detaches itself; a press under way on it is forgotten.
    ~WIDGET() override;

    // A right press shows the context menu when there is one; a press of
    // an enabled widget (without WIDGET_IGNORE_PRESS) shows it pressed
    // once and captures the mouse; the click or double click comes with
    // the release inside the capture box (the whole screen with
    // WIDGET_RELEASE_ANYWHERE). The point is relative to the window.
    int onMouse(WINDOW_MOUSE_EVENT* event) override;
    int showContextMenu(void* argument) override;

    // The pixel block of the state (the first with WIDGET_SINGLE_IMAGE)
    // at the top-left corner; a disabled widget is crossed out in 252.
    void draw(IMAGE_CANVAS* canvas) override;

    // Sets or clears the pressed bit, and redraws.
    virtual void press();
    virtual void release();
    // Releases, then calls the click callback with the argument; its
    // answer, 0 without a callback.
    virtual int click();

    // Clears (true) or sets the disabled bit, and redraws.
    void enable(bool on);
    bool isEnabled() const { return (flags & WIDGET_DISABLED) == 0; }
    // Sets bits 0-1 from the low two bits; answers the previous flags.
    int setState(int bits);
    int getState() const { return flags & 3; }
    void setClickCallback(WIDGET_CALLBACK callback, void* arg);
    void setContextMenu(MENU_FILL fill) { contextMenuFill = fill; }

    const uint8_t* pixels;  // not owned
    const char* tipText;    // not owned
    MENU_FILL contextMenuFill;
    int flags;
    WIDGET_CALLBACK clickCallback;
    void* argument;
};

class KAVEM_API BITMAP_CONTROL : public WIDGET {
public:
    BITMAP_CONTROL(DesktopWindow* window, int x, int y, int width, int height);
    BITMAP_CONTROL(DesktopWindow* window, int x, int y, int width, int height, WIDGET_CALLBACK clickCallback,
                   void* argument);
    // With pixels the image covers the whole control.
    BITMAP_CONTROL(DesktopWindow* window, const uint8_t* pixels, int x, int y, int width, int height,
                   WIDGET_CALLBACK clickCallback, void* argument);
    // Deletes the caption, the look and the picture.
    ~BITMAP_CONTROL() override;

    // The background of the state, the pixel image, the picture, the
    // caption and the look, each for the state.
    void draw(IMAGE_CANVAS* canvas) override;
    void setBounds(int x, int y, int width, int height) override;

    void setColors(int normal, int pressed);
    void getColors(int* normal, int* pressed) const;
    // Replaces the caption's text, making a shadowed caption at (8, 4) when
    // there is none; lays out and redraws.
    void setText(const char* text);
    // The caption's text; null without a caption.
    const char* getText() const;
    // Takes the caption (null: none) and deletes the old one.
    void setTextObject(CONTROL_TEXT* text);
    CONTROL_TEXT* getTextObject() const { return text_; }
    // A picture of the file (null: none) at (x, y) with its own size; laid
    // out; the old picture goes.
    void setPictureFile(const char* fileName, int pressShift, int x, int y);
    void setPictureFileIndexed(const char* fileName, int mode, int x, int y);
    BITMAP_PICTURE* getPicture() const { return picture_; }
    // Takes the look (null: none) and deletes the old one.
    void setLook(CONTROL_LOOK* look);
    CONTROL_LOOK* getLook() const { return look_; }
    // The content box is the control; the look adjusts it, the picture is
    // placed in it and the caption after it.
    void layout();

    Gr_box pixelBox;
    uint8_t background[2];  // not pressed, pressed

private:
    void takePicture(BITMAP_PICTURE* picture, int x, int y);

    CONTROL_TEXT* text_;
    CONTROL_LOOK* look_;
    BITMAP_PICTURE* picture_;
};

// A push button: a press callback when the button goes down, the click
// callback when it comes up inside.
class KAVEM_API BUTTON : public BITMAP_CONTROL {
public:
    BUTTON(DesktopWindow* window, int x, int y, int width, int height, WIDGET_CALLBACK pressCallback,
           WIDGET_CALLBACK clickCallback, void* argument);

    // Shows the press, calls the press callback and captures the mouse; a
    // release inside within a second of the press clicks, anything else
    // ends the press without a click. No double click.
    int onMouse(WINDOW_MOUSE_EVENT* event) override;

    WIDGET_CALLBACK pressCallback;
};

// A two-state button: a click checks it and calls the click callback, the
// next click unchecks it and calls the uncheck callback.
class KAVEM_API TOGGLE_BUTTON : public BITMAP_CONTROL {
public:
    // initialFlags become the widget's flags (1: made checked).
    TOGGLE_BUTTON(DesktopWindow* window, int initialFlags, int x, int y, int width, int height,
                  WIDGET_CALLBACK clickCallback, WIDGET_CALLBACK uncheckCallback, void* argument);

    int click() override;
    void setUncheckCallback(WIDGET_CALLBACK callback) { uncheckCallback = callback; }
    bool isChecked() const { return (flags & WIDGET_PRESSED) != 0; }

    WIDGET_CALLBACK uncheckCallback;
};
