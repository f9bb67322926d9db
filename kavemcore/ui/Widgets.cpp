#include "ui/Widgets.h"

#include "mainlib/Text.h"

// ---- CONTROL_TEXT ------------------------------------------------------------------

CONTROL_TEXT::CONTROL_TEXT(const char* text) : text_(StrDup(text)) {}

CONTROL_TEXT::~CONTROL_TEXT()
{
    delete[] text_;
}

void CONTROL_TEXT::setText(const char* text)
{
    char* copy = StrDup(text);
    delete[] text_;
    text_ = copy;
}

// ---- WIDGET ------------------------------------------------------------------------

WIDGET::WIDGET(DesktopWindow* owner, const uint8_t* image, int x, int y, int w, int h, WIDGET_CALLBACK callback,
               void* arg, const char* tip)
    : Control(owner, x, y, w, h),
      pixels(image),
      tipText(tip),
      contextMenuFill(nullptr),
      flags(0),
      clickCallback(callback),
      argument(arg)
{
    attach();
}

WIDGET::~WIDGET()
{
    detach();
}

void WIDGET::press()
{
    flags |= WIDGET_PRESSED;
}

void WIDGET::release()
{
    flags &= ~WIDGET_PRESSED;
}

int WIDGET::click()
{
    release();
    return clickCallback ? clickCallback(argument) : 0;
}

void WIDGET::enable(bool on)
{
    if (on)
        flags &= ~WIDGET_DISABLED;
    else
        flags |= WIDGET_DISABLED;
}

int WIDGET::setState(int bits)
{
    const int previous = flags;
    flags = (flags & ~3) | (bits & 3);
    return previous;
}

void WIDGET::setClickCallback(WIDGET_CALLBACK callback, void* arg)
{
    clickCallback = callback;
    argument = arg;
}

// ---- BITMAP_CONTROL ------------------------------------------------------------------

BITMAP_CONTROL::BITMAP_CONTROL(DesktopWindow* owner, int x, int y, int w, int h)
    : BITMAP_CONTROL(owner, nullptr, x, y, w, h, nullptr, nullptr)
{
}

BITMAP_CONTROL::BITMAP_CONTROL(DesktopWindow* owner, int x, int y, int w, int h, WIDGET_CALLBACK callback,
                               void* arg)
    : BITMAP_CONTROL(owner, nullptr, x, y, w, h, callback, arg)
{
}

BITMAP_CONTROL::BITMAP_CONTROL(DesktopWindow* owner, const uint8_t* image, int x, int y, int w, int h,
                               WIDGET_CALLBACK callback, void* arg)
    : WIDGET(owner, image, x, y, w, h, callback, arg, nullptr),
      pixelBox{0, 0, 0, 0},
      background{184, 186},
      text_(nullptr)
{
    if (image)
        pixelBox = Gr_box{0, 0, w - 1, h - 1};
}

BITMAP_CONTROL::~BITMAP_CONTROL()
{
    delete text_;
}

void BITMAP_CONTROL::setColors(int normal, int pressed)
{
    background[0] = static_cast<uint8_t>(normal);
    background[1] = static_cast<uint8_t>(pressed);
}

void BITMAP_CONTROL::getColors(int* normal, int* pressed) const
{
    *normal = background[0];
    *pressed = background[1];
}

void BITMAP_CONTROL::setText(const char* text)
{
    if (text_)
        text_->setText(text);
    else
        text_ = new CONTROL_TEXT(text);
}

const char* BITMAP_CONTROL::getText() const
{
    return text_ ? text_->getText() : nullptr;
}

void BITMAP_CONTROL::setTextObject(CONTROL_TEXT* text)
{
    if (text == text_)
        return;
    delete text_;
    text_ = text;
}

// ---- Buttons ---------------------------------------------------------------------------

BUTTON::BUTTON(DesktopWindow* owner, int x, int y, int w, int h, WIDGET_CALLBACK onPress, WIDGET_CALLBACK onClick,
               void* arg)
    : BITMAP_CONTROL(owner, x, y, w, h, onClick, arg), pressCallback(onPress)
{
}

TOGGLE_BUTTON::TOGGLE_BUTTON(DesktopWindow* owner, int initialFlags, int x, int y, int w, int h,
                             WIDGET_CALLBACK onCheck, WIDGET_CALLBACK onUncheck, void* arg)
    : BITMAP_CONTROL(owner, x, y, w, h, onCheck, arg), uncheckCallback(onUncheck)
{
    flags = initialFlags;
}

int TOGGLE_BUTTON::click()
{
    if (isChecked()) {
        release();
        return uncheckCallback ? uncheckCallback(argument) : 0;
    }
    press();
    return clickCallback ? clickCallback(argument) : 0;
}
