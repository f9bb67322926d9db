#include "ui/Widgets.h"

#include "Photo/GrayImage.h"
#include "mainlib/Text.h"
#include "optimise/EngineFonts.h"

#include <algorithm>

// ---- Placing ---------------------------------------------------------------------

void AlignBox(int code, const Gr_box& box, int w, int h, int* x, int* y)
{
    const int W = box.right - box.left + 1;
    const int H = box.bottom - box.top + 1;
    switch (code & 7) {
    case 1:
        *x = W - w;
        break;
    case 2:
        *x = (W - w) / 2;
        break;
    case 3:
        *x = std::max((W - w) / 2, box.left);
        break;
    default:
        *x = box.left;
        break;
    }
    switch (code & 0x18) {
    case 8:
        *y = (H - h) / 2;
        break;
    case 16:
        *y = H - h;
        break;
    default:
        *y = box.top;
        break;
    }
}

// ---- CONTROL_LOOK ------------------------------------------------------------------

CONTROL_LOOK::~CONTROL_LOOK() = default;

void CONTROL_LOOK::setColors(int light, int dark)
{
    colours[0] = static_cast<uint8_t>(light);
    colours[1] = static_cast<uint8_t>(dark);
}

void CONTROL_LOOK::setSlant(int x, int y)
{
    slantX = x;
    slantY = y;
}

void CONTROL_LOOK::adjustContent(Gr_box* content)
{
    if (style & LOOK_CONTENT_INSET)
        content->left += 4;
}

void CONTROL_LOOK::draw(IMAGE_CANVAS* canvas, int state)
{
    int left = std::max(0, -slantX);
    int top = std::max(0, -slantY);
    int right = canvas->width - 1 - std::max(0, -slantX);
    int bottom = canvas->height - 1 - std::max(0, -slantY);
    canvas->setColor(frameColour, CANVAS_SET);
    if (style & LOOK_FRAME_LEFT) {
        canvas->line(left, top, left + slantX, bottom);
        ++left;
    }
    if (style & LOOK_FRAME_RIGHT) {
        canvas->line(right, top + slantY, right - slantX, bottom - slantY);
        --right;
    }
    if (style & LOOK_FRAME_TOP) {
        canvas->line(left, top, right, top + slantY);
        ++top;
    }
    if (style & LOOK_FRAME_BOTTOM) {
        canvas->line(left + slantX, bottom, right - slantX, bottom - slantY);
        --bottom;
    }
    const int pressed = state & 1;
    for (int ring = 0; ring < 4; ++ring) {
        if (style & (LOOK_RING0 << ring)) {
            canvas->setColor(colours[pressed], CANVAS_SET);
            if (style & LOOK_EDGE_LEFT)
                canvas->line(left, top, left + slantX, bottom);
            if (style & LOOK_EDGE_TOP)
                canvas->line(left + 1, top, right, top + slantY);
            canvas->setColor(colours[1 - pressed], CANVAS_SET);
            if (style & LOOK_EDGE_RIGHT)
                canvas->line(right, top + slantY + 1, right - slantX, bottom - slantY);
            if (style & LOOK_EDGE_BOTTOM)
                canvas->line(left + slantX + 1, bottom, right - slantX - 1, bottom - slantY);
        }
        if (style & LOOK_EDGE_LEFT)
            ++left;
        if (style & LOOK_EDGE_RIGHT)
            --right;
        if (style & LOOK_EDGE_TOP)
            ++top;
        if (style & LOOK_EDGE_BOTTOM)
            --bottom;
    }
}

// ---- CONTROL_TEXT ------------------------------------------------------------------

CONTROL_TEXT::CONTROL_TEXT(const char* text, const FontMetrics* f) : font(f), text_(StrDup(text)) {}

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

void CONTROL_TEXT::setColors(int normal, int pressed)
{
    colour[0] = static_cast<uint8_t>(normal);
    colour[1] = static_cast<uint8_t>(pressed);
}

void CONTROL_TEXT::setOffset(int newX, int newY)
{
    x = newX;
    y = newY;
}

const FontMetrics* CONTROL_TEXT::getFont() const
{
    return font ? font : GetDefaultFont();
}

int CONTROL_TEXT::place(const Gr_box& box)
{
    if (!text_)
        return 0;
    const FontMetrics* f = getFont();
    AlignBox(alignment, box, f->textWidth(text_), f->getHeight(), &x, &y);
    return 1;
}

void CONTROL_TEXT::drawAt(IMAGE_CANVAS* canvas, int atX, int atY, int value) const
{
    canvas->text(atX, atY, text_, getFont(), value);
}

void CONTROL_TEXT::draw(IMAGE_CANVAS* canvas, int state)
{
    if (!text_)
        return;
    drawAt(canvas, x, y, (state & WIDGET_DISABLED) ? 180 : colour[state & 1]);
}

SHADOW_TEXT::SHADOW_TEXT(const char* text, const FontMetrics* f) : CONTROL_TEXT(text, f) {}

void SHADOW_TEXT::setShadowColors(int normal, int pressed)
{
    shadow[0] = static_cast<uint8_t>(normal);
    shadow[1] = static_cast<uint8_t>(pressed);
}

void SHADOW_TEXT::draw(IMAGE_CANVAS* canvas, int state)
{
    if (!getText())
        return;
    const int pressed = state & 1;
    const int s = pressed ? 2 : 0;
    drawAt(canvas, x + s + 1, y + s + 1, shadow[pressed]);
    const int front = colour[pressed] + ((state & WIDGET_DISABLED) ? 4 : 0);
    drawAt(canvas, x + s, y + s, front);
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

void WIDGET::draw(IMAGE_CANVAS* canvas)
{
    if (pixels) {
        const int index = (flags & WIDGET_SINGLE_IMAGE) ? 0 : (flags & 3);
        const int w = width();
        const int h = height();
        canvas->putBlock(0, 0, pixels + static_cast<std::ptrdiff_t>(index) * w * h, w, h);
    }
    if (!isEnabled()) {
        canvas->setColor(252, CANVAS_SET);
        canvas->line(0, 0, width() - 1, height() - 1);
        canvas->line(0, height() - 1, width() - 1, 0);
    }
}

void WIDGET::press()
{
    flags |= WIDGET_PRESSED;
    redraw();
}

void WIDGET::release()
{
    flags &= ~WIDGET_PRESSED;
    redraw();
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
    redraw();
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
      text_(nullptr),
      look_(nullptr)
{
    if (image)
        pixelBox = Gr_box{0, 0, w - 1, h - 1};
    else
        look_ = new CONTROL_LOOK;
}

BITMAP_CONTROL::~BITMAP_CONTROL()
{
    delete text_;
    delete look_;
}

void BITMAP_CONTROL::draw(IMAGE_CANVAS* canvas)
{
    const int state = flags;
    canvas->fill(background[state & 1]);
    if (pixels) {
        const int w = pixelBox.right - pixelBox.left + 1;
        const int h = pixelBox.bottom - pixelBox.top + 1;
        const bool second = (state & WIDGET_PRESSED) && !(state & WIDGET_SINGLE_IMAGE);
        canvas->putBlock(pixelBox.left, pixelBox.top, pixels + (second ? static_cast<std::ptrdiff_t>(w) * h : 0), w,
                         h);
    }
    if (text_)
        text_->draw(canvas, state);
    if (look_)
        look_->draw(canvas, state);
}

void BITMAP_CONTROL::setBounds(int x, int y, int w, int h)
{
    WIDGET::setBounds(x, y, w, h);
    layout();
}

void BITMAP_CONTROL::layout()
{
    Gr_box content{0, 0, width() - 1, height() - 1};
    if (look_)
        look_->adjustContent(&content);
    if (text_)
        text_->place(content);
}

void BITMAP_CONTROL::setLook(CONTROL_LOOK* look)
{
    if (look == look_)
        return;
    delete look_;
    look_ = look;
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
    if (text_) {
        text_->setText(text);
    } else {
        text_ = new SHADOW_TEXT(text);
        text_->setOffset(8, 4);
    }
    layout();
    redraw();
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
