/*
 * Draws a line of text whose box follows from its anchor, kind and measured size. Changes through
 * setText() and setFont() lead to measure(), which places the box through setBounds(), where it
 * may be cut at the window's edge. The three label classes differ just in the kind they pass.
 */
#include "ui/toolkit/TextLabel.h"

#include "mainlib/GrayImage.h"
#include "glue_vc/Text.h"
#include "mainlib/EngineFonts.h"

TEXT_CONTROL::TEXT_CONTROL(DesktopWindow* window, int kindGiven, int x, int y, const char* text)
    : Control(window, x, y, 1, 1), anchorX(x), anchorY(y), font(GetDefaultFont()), kind(kindGiven),
      text_(StrDup(text))
{
    measure();
    attach();
}

TEXT_CONTROL::~TEXT_CONTROL()
{
    detach();
    delete[] text_;
}

int TEXT_CONTROL::onMouse(WINDOW_MOUSE_EVENT*)
{
    return 0;
}

void TEXT_CONTROL::draw(IMAGE_CANVAS* canvas)
{
    canvas->setColor(background, CANVAS_SET);
    canvas->fillRect(0, 0, canvas->width - 1, canvas->height - 1);
    if (text_ && font) {
        canvas->text(1, 1, text_, font, shadowColour);
        canvas->text(0, 0, text_, font, textColour);
    }
}

// In a window 100 wide, a label at x 60 with width 50 would reach 110, so its width becomes 38;
// one starting at 98 or beyond is left as it is.
void TEXT_CONTROL::setBounds(int x, int y, int w, int h)
{
    // Its window's frame (2 pixels) stays clear.
    if (window && window->width > 2 && x < window->width - 2 && x + w > window->width - 2)
        w = window->width - 2 - x;
    Control::setBounds(x, y, w, h);
}

void TEXT_CONTROL::setText(const char* text)
{
    replaceText(text);
    measure();
}

void TEXT_CONTROL::replaceText(const char* text)
{
    // Copied before the delete, so that a pointer from getText() may be passed.
    char* copy = StrDup(text);
    delete[] text_;
    text_ = copy;
}

void TEXT_CONTROL::setFont(const FontMetrics* f)
{
    font = f;
    measure();
}

void TEXT_CONTROL::setColors(int text, int shadow, int back)
{
    textColour = static_cast<uint8_t>(text);
    shadowColour = static_cast<uint8_t>(shadow);
    background = static_cast<uint8_t>(back);
}

// For anchor 100 and w 30 the left edge is 100, 70 or 85 by kind. The extra pixel each way makes
// room for the shadow.
void TEXT_CONTROL::measure()
{
    int w = 1;
    int h = 1;
    if (text_ && font) {
        w = font->textWidth(text_) + 1;
        h = font->getHeight() + 1;
    }
    switch (kind) {
    case TEXT_LEFT:
        setBounds(anchorX, anchorY, w, h);
        break;
    case TEXT_RIGHT:
        setBounds(anchorX - w, anchorY, w, h);
        break;
    case TEXT_CENTRED:
        setBounds(anchorX - w / 2, anchorY, w, h);
        break;
    default:
        break;
    }
}

TEXT_LABEL::TEXT_LABEL(DesktopWindow* window, int x, int y, const char* text)
    : TEXT_CONTROL(window, TEXT_LEFT, x, y, text)
{
}

TEXT_LABEL2::TEXT_LABEL2(DesktopWindow* window, int x, int y, const char* text)
    : TEXT_CONTROL(window, TEXT_RIGHT, x, y, text)
{
}

TEXT_LABEL3::TEXT_LABEL3(DesktopWindow* window, int x, int y, const char* text)
    : TEXT_CONTROL(window, TEXT_CENTRED, x, y, text)
{
}
