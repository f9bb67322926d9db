#pragma once
// Display controls of the panel kit that show something without being
// buttons: the sunken title box, pixel and photo views, the palette colour
// grid and colour swatches between which palette colours are dragged, and
// the progress bars.
//
// Main thread only.

#include "KavemApi.h"
#include "mainlib/Desktop.h"

#include <cstdint>

class COLOR_DRAG_OBJECT;
class CONTROL_LOOK;
class CONTROL_TEXT;
class GRAY_IMAGE;
class PHOTO;

// The sunken box that holds the title of a minimised panel.
class KAVEM_API TITLE_BOX : public Control {
public:
    // With a text: a plain text part (kind 1) holding it. Attaches itself.
    TITLE_BOX(DesktopWindow* window, int x, int y, int width, int height, const char* text);
    ~TITLE_BOX() override;

    // The background, then the text part and the look in state 0.
    void draw(IMAGE_CANVAS* canvas) override;

    // Keeps the text and replaces the part: 0 none, 1 a plain text in 184
    // (242 pressed), 2 a shadowed text, others a plain text with its
    // defaults.
    void setTextKind(int kind);
    // Without a part a shadowed one is made first.
    void setText(const char* text);
    const char* getText() const;
    // 1: a new default look (sunken, 180/188); others: none.
    void setLook(int kind);
    void setBackground(int colour) { background = static_cast<uint8_t>(colour); }

    CONTROL_TEXT* textPart;
    CONTROL_LOOK* look;
    uint8_t background;

private:
    void placeText(int bottomInset);
};

// A block of pixels of the control's size, not owned.
class KAVEM_API PIXEL_VIEW : public Control {
public:
    PIXEL_VIEW(DesktopWindow* window, int x, int y, int width, int height, const unsigned char* pixels);
    ~PIXEL_VIEW() override;

    void draw(IMAGE_CANVAS* canvas) override;

    const unsigned char* pixels;
};

// A square view of a station photo in a 2-pixel sunken frame.
class KAVEM_API IMAGE_VIEW : public Control {
public:
    // The size of the index (0-7; others count as 0), its image cleared
    // to 0, the control 4 pixels larger. Attaches itself.
    IMAGE_VIEW(DesktopWindow* window, int x, int y, int sizeIndex);
    ~IMAGE_VIEW() override;

    int onMouse(WINDOW_MOUSE_EVENT* event) override;
    void draw(IMAGE_CANVAS* canvas) override;

    // The photo scaled to the view's size. No redraw.
    void showPhoto(const PHOTO* photo);
    // A PHOTO as showPhoto; a PHOTO_IMAGE scaled to fit about its centre
    // (cleared when it is empty); nothing for anything else. No redraw.
    void showObject(const OBJECT* object);
    GRAY_IMAGE* getImage() const { return image; }

    // The side of the square image of each index.
    static int sizeOfIndex(int index);

    int sizeIndex;
    GRAY_IMAGE* image;
};

// The two drag objects of palette colours: the one dragged from grids and
// swatches, and the one that takes the colour under the mouse while a
// drag passes over a grid. They live for the whole program.
namespace ColorDrag {
KAVEM_API COLOR_DRAG_OBJECT* dragged();
KAVEM_API COLOR_DRAG_OBJECT* hovered();
}  // namespace ColorDrag

// The 16 x 16 cells of the display palette, 195 x 195 pixels.
class KAVEM_API COLOR_PALETTE_GRID : public Control {
public:
    COLOR_PALETTE_GRID(DesktopWindow* window, int x, int y);
    ~COLOR_PALETTE_GRID() override;

    // A press picks the cell's colour and starts dragging it.
    int onMouse(WINDOW_MOUSE_EVENT* event) override;
    // A drag over the grid stores the colour under the mouse.
    int onDrop(WINDOW_MOUSE_EVENT* event) override;
    void draw(IMAGE_CANVAS* canvas) override;

    // The palette index of the cell under the point (relative to the
    // window); -1 off the cells.
    int indexAt(int x, int y) const;
};

typedef void (*SWATCH_CALLBACK)(void* argument);

// One palette colour; colours are dragged off it and dropped on it.
class KAVEM_API COLOR_SWATCH : public Control {
public:
    // Colour 255, no callback. Attaches itself.
    COLOR_SWATCH(DesktopWindow* window, int x, int y, int width, int height);
    ~COLOR_SWATCH() override;

    // A press starts dragging the swatch's colour.
    int onMouse(WINDOW_MOUSE_EVENT* event) override;
    // Takes a dragged palette colour at a right release or with no button
    // down: redraws and calls the callback. 1 when taken.
    int onDrop(WINDOW_MOUSE_EVENT* event) override;
    void draw(IMAGE_CANVAS* canvas) override;

    void setColor(int index) { colour = static_cast<uint8_t>(index); }
    int getColor() const { return colour; }
    void setCallback(SWATCH_CALLBACK callback, void* argument);

    uint8_t colour;
    SWATCH_CALLBACK callback;
    void* argument;
};

class KAVEM_API PROGRESS_BAR : public Control {
public:
    // Bar 217 on 187, an empty span. Attaches itself.
    PROGRESS_BAR(DesktopWindow* window, int x, int y, int width, int height);
    // The given colours and the full span. Attaches itself.
    PROGRESS_BAR(DesktopWindow* window, int x, int y, int width, int height, int barColour, int background);
    ~PROGRESS_BAR() override;

    int onMouse(WINDOW_MOUSE_EVENT* event) override;
    void draw(IMAGE_CANVAS* canvas) override;

    // The span: length and start as fractions of the width, each taken
    // into 0..1 so that the span stays inside the bar. No redraw.
    void setSpan(double lengthFraction, double startFraction);
    void setProgress(double fraction) { setSpan(fraction, 0.0); }
    // Colours as 3 bytes (blue, green, red), the nearest palette entries.
    void setColorsRgb(const unsigned char* barRgb, const unsigned char* backgroundRgb);

    uint8_t background;
    uint8_t barColour;
    int length;
    int start;

protected:
    // Steps 1-4 of the drawing: everything but the separators.
    void drawSpan(IMAGE_CANVAS* canvas) const;
    void drawSeparators(IMAGE_CANVAS* canvas) const;
};

// A progress bar with a second span that continues the first in its own
// colour.
class KAVEM_API DUAL_PROGRESS_BAR : public PROGRESS_BAR {
public:
    DUAL_PROGRESS_BAR(DesktopWindow* window, int x, int y, int width, int height);

    void draw(IMAGE_CANVAS* canvas) override;

    // Taken into 0..1. No redraw.
    void setSecond(double fraction);
    void setSecondColor(const unsigned char* rgb);

    double second;
    uint8_t secondColour;
};
