#pragma once
// The clickable controls of the panel kit: WIDGET (a state word and a
// click callback), BITMAP_CONTROL (colours and a caption) and the buttons
// built on it.
//
// A widget attaches itself to its window when made and detaches when
// destroyed. Callbacks are plain functions with one pointer-sized
// argument, which the widget never owns. The mouse protocol (press,
// capture, click on release) and the drawing come with the engine screen;
// press, release and click are the widget's own state changes.
//
// Main thread only.

#include "KavemApi.h"
#include "mainlib/Desktop.h"

#include <cstdint>

class MENU;

// Fills a popup menu for its argument.
typedef void (*MENU_FILL)(MENU* menu, void* argument);
// A widget's callbacks: called with the widget's argument.
typedef int (*WIDGET_CALLBACK)(void* argument);

// The caption of a control: one owned text.
class KAVEM_API CONTROL_TEXT {
public:
    explicit CONTROL_TEXT(const char* text);
    CONTROL_TEXT(const CONTROL_TEXT&) = delete;
    CONTROL_TEXT& operator=(const CONTROL_TEXT&) = delete;
    virtual ~CONTROL_TEXT();

    // Replaces the text by a copy (null: none).
    void setText(const char* text);
    const char* getText() const { return text_; }

    // Text colours when not pressed and when pressed.
    uint8_t colour[2] = {176, 176};

private:
    char* text_;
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

class KAVEM_API WIDGET : public Control {
public:
    // Flags 0, no context menu; attaches itself to the window.
    WIDGET(DesktopWindow* window, const uint8_t* pixels, int x, int y, int width, int height,
           WIDGET_CALLBACK clickCallback, void* argument, const char* tipText);
    // Detaches itself.
    ~WIDGET() override;

    // Sets or clears the pressed bit.
    virtual void press();
    virtual void release();
    // Releases, then calls the click callback with the argument; its
    // answer, 0 without a callback.
    virtual int click();

    // Clears (true) or sets the disabled bit.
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
    // Deletes the caption.
    ~BITMAP_CONTROL() override;

    void setColors(int normal, int pressed);
    void getColors(int* normal, int* pressed) const;
    // Replaces the caption's text, making the caption when there is none.
    void setText(const char* text);
    // The caption's text; null without a caption.
    const char* getText() const;
    // Takes the caption (null: none) and deletes the old one.
    void setTextObject(CONTROL_TEXT* text);
    CONTROL_TEXT* getTextObject() const { return text_; }

    Gr_box pixelBox;
    uint8_t background[2];  // not pressed, pressed

private:
    CONTROL_TEXT* text_;
};

// A push button: a press callback when the button goes down, the click
// callback when it comes up inside.
class KAVEM_API BUTTON : public BITMAP_CONTROL {
public:
    BUTTON(DesktopWindow* window, int x, int y, int width, int height, WIDGET_CALLBACK pressCallback,
           WIDGET_CALLBACK clickCallback, void* argument);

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
