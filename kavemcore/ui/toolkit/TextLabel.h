#pragma once
// Static text labels of the panel kit. A label is placed by an anchor
// point: its left edge (TEXT_LABEL), its right edge (TEXT_LABEL2) or its
// centre (TEXT_LABEL3) stands there, and it measures itself whenever its
// text or font changes. It takes no mouse input.
//
// Main thread only.

#include "KavemApi.h"
#include "mainlib/Desktop.h"

#include <cstdint>

class FontMetrics;

// Placement kinds of a label.
enum : int {
    TEXT_LEFT = 1,
    TEXT_RIGHT = 2,
    TEXT_CENTRED = 3,
};

class KAVEM_API TEXT_CONTROL : public Control {
public:
    // A copy of the text anchored at (x, y) in the default font, colours
    // 178 on 184 with a 187 shadow; measured and attached.
    TEXT_CONTROL(DesktopWindow* window, int kind, int x, int y, const char* text);
    ~TEXT_CONTROL() override;

    int onMouse(WINDOW_MOUSE_EVENT* event) override;
    // The background, then the text at (1, 1) in the shadow colour and at
    // (0, 0) in the text colour.
    void draw(IMAGE_CANVAS* canvas) override;

    // A copy, then measure.
    void setText(const char* text);
    // A copy without measuring.
    void replaceText(const char* text);
    void setFont(const FontMetrics* font);
    void setColors(int text, int shadow, int background);
    const char* getText() const { return text_; }
    // Width text width + 1, height line height + 1 (1 x 1 without text or
    // font), placed by the kind about the anchor.
    void measure();
    // A label never reaches past its window's inner edge: a longer text
    // is cut there, so that the label is drawn.
    void setBounds(int x, int y, int width, int height) override;

    int anchorX;
    int anchorY;
    const FontMetrics* font;
    uint8_t textColour = 178;
    uint8_t shadowColour = 187;
    uint8_t background = 184;
    int kind;

private:
    char* text_ = nullptr;
};

class KAVEM_API TEXT_LABEL : public TEXT_CONTROL {
public:
    TEXT_LABEL(DesktopWindow* window, int x, int y, const char* text);
};

class KAVEM_API TEXT_LABEL2 : public TEXT_CONTROL {
public:
    TEXT_LABEL2(DesktopWindow* window, int x, int y, const char* text);
};

class KAVEM_API TEXT_LABEL3 : public TEXT_CONTROL {
public:
    TEXT_LABEL3(DesktopWindow* window, int x, int y, const char* text);
};
