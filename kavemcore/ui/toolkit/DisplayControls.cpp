/*
 * Implements controls that mainly display something: a title box, pixel and image views, a palette
 * grid, colour swatches and progress bars. Each base constructor ends by attaching the control and
 * each destructor begins by detaching it, so the control is off its window before its parts are
 * deleted. Setters mostly change fields without redrawing, and the next draw picks the values up.
 * Grid and swatches share the drag objects of ColorDrag: a press fills the dragged one and starts
 * the drag, and a swatch that accepts the drop stores its colour, redraws and calls back.
 */
#include "ui/toolkit/DisplayControls.h"

#include "mainlib/GrayImage.h"
#include "Photo/ObjectDrag.h"
#include "Photo/PHOTO/Photo.h"
#include "mainlib/Bitmap8.h"
#include "Photo/PhotoImage.h"
#include "ui/toolkit/MouseInput.h"
#include "ui/toolkit/Widgets.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The order is not by size, so an index cannot be compared to find the larger view. Entry 0 also
// serves indexes out of range.
constexpr int kDisplayControlsSizes[8] = {512, 768, 256, 384, 128, 192, 1024, 64};
// 16 steps of 12 make 192 pixels, and 3 more leave room for the frame around the cells.
constexpr int kGridSide = 195;
constexpr int kGridStep = 12;

// A 2-pixel sunken frame: 178 on the left and top, 188 on the right and
// bottom.
void DrawSunkenFrame(IMAGE_CANVAS* canvas, int w, int h)
{
    canvas->setColor(178, CANVAS_SET);
    for (int i = 0; i < 2; ++i) {
        canvas->line(i, i, i, h - 1 - i);
        canvas->line(i, i, w - 1 - i, i);
    }
    // These lines start one pixel further in, so the top right and bottom left corner pixels keep
    // 178.
    canvas->setColor(188, CANVAS_SET);
    for (int i = 0; i < 2; ++i) {
        canvas->line(w - 1 - i, i + 1, w - 1 - i, h - 1 - i);
        canvas->line(i + 1, h - 1 - i, w - 1 - i, h - 1 - i);
    }
}

// A fraction taken into 0..1; not-a-number counts as 0.
double UnitFraction(double f)
{
    // Not-a-number fails the comparison and so takes the 0.0 branch; testing f < 0.0 first would
    // let it through.
    return f >= 0.0 ? std::min(f, 1.0) : 0.0;
}

}  // namespace

// ---- TITLE_BOX --------------------------------------------------------------------------------

TITLE_BOX::TITLE_BOX(DesktopWindow* owner, int x, int y, int w, int h, const char* text)
    : Control(owner, x, y, w, h), textPart(nullptr), look(new CONTROL_LOOK), background(178)
{
    look->setColors(180, 188);
    if (text) {
        // The kind is chosen first because setText makes a shadowed part when there is none.
        setTextKind(1);
        setText(text);
    }
    attach();
}

TITLE_BOX::~TITLE_BOX()
{
    detach();
    delete textPart;
    delete look;
}

// Gives the text part its box inside the control. The box follows the control's size at the time
// of the call, so a later resize needs another call.
void TITLE_BOX::placeText(int bottomInset)
{
    if (textPart)
        textPart->place(Gr_box{3, 2, width() - 1, height() - bottomInset});
}

void TITLE_BOX::setTextKind(int kind)
{
    // This text comes from the part that is about to be replaced, so the new part is constructed
    // from it before the old one is deleted. Kind 0 makes no part, and the text is lost with the
    // old one.
    const char* old = textPart ? textPart->getText() : nullptr;
    CONTROL_TEXT* made = nullptr;
    switch (kind) {
    case 0:
        break;
    case 1:
        made = new CONTROL_TEXT(old);
        made->setColors(184, 242);
        break;
    case 2:
        made = new SHADOW_TEXT(old);
        break;
    default:
        made = new CONTROL_TEXT(old);
        break;
    }
    delete textPart;
    textPart = made;
    placeText(1);
}

void TITLE_BOX::setText(const char* text)
{
    if (!textPart)
        setTextKind(2);
    textPart->setText(text);
    placeText(2);
}

const char* TITLE_BOX::getText() const
{
    return textPart ? textPart->getText() : nullptr;
}

void TITLE_BOX::setLook(int kind)
{
    delete look;
    // Without a look, draw leaves out the last step and the box shows only background and text.
    look = kind == 1 ? new CONTROL_LOOK : nullptr;
}

void TITLE_BOX::draw(IMAGE_CANVAS* canvas)
{
    canvas->fill(background);
    if (textPart)
        textPart->draw(canvas, 0);
    if (look)
        look->draw(canvas, 0);
}

// ---- PIXEL_VIEW ---------------------------------------------------------------------------------

PIXEL_VIEW::PIXEL_VIEW(DesktopWindow* owner, int x, int y, int w, int h, const unsigned char* block)
    : Control(owner, x, y, w, h), pixels(block)
{
    attach();
}

PIXEL_VIEW::~PIXEL_VIEW()
{
    detach();
}

void PIXEL_VIEW::draw(IMAGE_CANVAS* canvas)
{
    // The block is read at each draw, so the caller must keep it alive and at least as large as
    // the control.
    if (pixels)
        canvas->putBlock(0, 0, pixels, width(), height());
}

// ---- IMAGE_VIEW ---------------------------------------------------------------------------------

int IMAGE_VIEW::sizeOfIndex(int index)
{
    // Out-of-range indexes give the size of entry 0, matching the constructor, which stores 0 for
    // them. Index 4 gives an image of 128 and a control of 132, with 2 pixels of frame on each
    // side.
    return index >= 0 && index < 8 ? kDisplayControlsSizes[index] : kDisplayControlsSizes[0];
}

IMAGE_VIEW::IMAGE_VIEW(DesktopWindow* owner, int x, int y, int index)
    : Control(owner, x, y, sizeOfIndex(index) + 4, sizeOfIndex(index) + 4),
      sizeIndex(index >= 0 && index < 8 ? index : 0),
      image(new GRAY_IMAGE(sizeOfIndex(index), sizeOfIndex(index)))
{
    std::memset(image->pixels(), 0, static_cast<size_t>(image->width) * image->height);
    attach();
}

IMAGE_VIEW::~IMAGE_VIEW()
{
    detach();
    delete image;
}

int IMAGE_VIEW::onMouse(WINDOW_MOUSE_EVENT*)
{
    return 1;
}

void IMAGE_VIEW::showPhoto(const PHOTO* photo)
{
    if (!photo)
        return;
    // The table maps each value to itself, so it asks for no change of grey levels. The size goes
    // along as an index, which must stay the one the image was created with.
    unsigned char identity[256];
    for (int i = 0; i < 256; ++i)
        identity[i] = static_cast<unsigned char>(i);
    PhotoTransferRows(image, photo, identity, sizeIndex);
}

void IMAGE_VIEW::showObject(const OBJECT* object)
{
    if (!object)
        return;
    if (object->getType() == PHOTO_TYPE) {
        showPhoto(static_cast<const PHOTO*>(object));
        return;
    }
    // Other types return before the clearing below, so the previous picture stays.
    if (object->getType() != PHOTO_IMAGE_TYPE)
        return;
    const auto* photo = static_cast<const PHOTO_IMAGE*>(object);
    const int side = image->width;
    // Cleared first because a photo that is not square leaves part of the view uncovered, and an
    // empty one draws nothing at all.
    std::memset(image->pixels(), 0, static_cast<size_t>(side) * side);
    if (photo->width < 1 || photo->height < 1)
        return;
    IMAGE_CANVAS canvas(image);
    // The longer side sets the scale: a 1000 x 500 photo in a 256 view gets 0.256 and covers 256 x
    // 128.
    DrawPhotoImage(&canvas, photo, photo->width / 2.0, photo->height / 2.0,
                   static_cast<double>(side) / std::max(photo->width, photo->height), nullptr);
}

void IMAGE_VIEW::draw(IMAGE_CANVAS* canvas)
{
    const int w = width();
    const int h = height();
    const IMAGE_CANVAS picture(image);
    // The image starts inside the 2-pixel frame, and the copy is cut to the control's present
    // size, so a smaller control does not get picture pixels under its right and bottom frame.
    canvas->copyRect(2, 2, picture, 0, 0, std::min(image->width, w - 4), std::min(image->height, h - 4));
    canvas->setColor(178, CANVAS_SET);
    canvas->line(0, 0, 0, h - 1);
    canvas->line(1, 0, w - 1, 0);
    canvas->line(1, 1, 1, h - 2);
    canvas->line(2, 1, w - 2, 1);
    canvas->setColor(190, CANVAS_SET);
    canvas->line(w - 1, 1, w - 1, h - 1);
    canvas->line(1, h - 1, w - 2, h - 1);
    canvas->line(w - 2, 2, w - 2, h - 2);
    canvas->line(2, h - 2, w - 3, h - 2);
}

// ---- Colour drags -------------------------------------------------------------------------------

namespace ColorDrag {

COLOR_DRAG_OBJECT* dragged()
{
    static COLOR_DRAG_OBJECT* object = new COLOR_DRAG_OBJECT;
    return object;
}

COLOR_DRAG_OBJECT* hovered()
{
    static COLOR_DRAG_OBJECT* object = new COLOR_DRAG_OBJECT;
    return object;
}

}  // namespace ColorDrag

// ---- COLOR_PALETTE_GRID -------------------------------------------------------------------------

COLOR_PALETTE_GRID::COLOR_PALETTE_GRID(DesktopWindow* owner, int x, int y)
    : Control(owner, x, y, kGridSide, kGridSide)
{
    attach();
}

COLOR_PALETTE_GRID::~COLOR_PALETTE_GRID()
{
    detach();
}

int COLOR_PALETTE_GRID::indexAt(int x, int y) const
{
    const int column = (x - box.left) / kGridStep;
    const int row = (y - box.top) / kGridStep;
    // The left and top edges need their own test because division rounds toward zero: 5 pixels
    // left of the box still gives column 0. Offsets 192 to 194 give 16 and are refused here. A
    // point at offset (30, 50) is column 2, row 4, index 66.
    if (x < box.left || y < box.top || column > 15 || row > 15)
        return -1;
    return 16 * row + column;
}

int COLOR_PALETTE_GRID::onMouse(WINDOW_MOUSE_EVENT* event)
{
    if (!(event->buttons & MOUSE_ANY_DOWN))
        return 1;
    const int index = indexAt(event->x, event->y);
    if (index < 0)
        return 1;
    COLOR_DRAG_OBJECT* object = ColorDrag::dragged();
    // Only the first value changes; the second is carried over from the object's earlier state.
    object->set(index, object->getSecond());
    StartDrag(object);
    return 1;
}

int COLOR_PALETTE_GRID::onDrop(WINDOW_MOUSE_EVENT* event)
{
    const int index = indexAt(event->x, event->y);
    // The result goes into the hovered object, so the dragged one keeps the colour it started
    // with.
    if (index >= 0)
        ColorDrag::hovered()->set(index, ColorDrag::dragged()->getSecond());
    return 1;
}

void COLOR_PALETTE_GRID::draw(IMAGE_CANVAS* canvas)
{
    const int w = width();
    const int h = height();
    for (int i = 0; i < 16; ++i) {
        // Lines fall at 1, 13 and so on to 181, and each cell fills the 11 pixels between two of
        // them. The last cell ends at 192, right before the frame.
        const int p = 1 + kGridStep * i;
        canvas->setColor(0, CANVAS_SET);
        canvas->line(2, p, w - 3, p);
        canvas->line(p, 2, p, h - 3);
        for (int j = 0; j < 16; ++j) {
            const int q = 1 + kGridStep * j;
            canvas->setColor(16 * i + j, CANVAS_SET);
            canvas->fillRect(q + 1, p + 1, q + 11, p + 11);
        }
    }
    // Drawn last because the frame covers the first grid lines, which lie at 1.
    DrawSunkenFrame(canvas, w, h);
}

// ---- COLOR_SWATCH -------------------------------------------------------------------------------

COLOR_SWATCH::COLOR_SWATCH(DesktopWindow* owner, int x, int y, int w, int h)
    : Control(owner, x, y, w, h), colour(255), callback(nullptr), argument(nullptr)
{
    attach();
}

COLOR_SWATCH::~COLOR_SWATCH()
{
    detach();
}

void COLOR_SWATCH::setCallback(SWATCH_CALLBACK fn, void* arg)
{
    callback = fn;
    argument = arg;
}

int COLOR_SWATCH::onMouse(WINDOW_MOUSE_EVENT* event)
{
    const int b = event->buttons;
    // Both bits of a pair must be set, hence the comparison with the whole mask; one bit alone
    // starts no drag.
    if ((b & 0x101) == 0x101 || (b & 0x404) == 0x404) {
        ColorDrag::dragged()->set(colour, colour);
        StartDrag(ColorDrag::dragged());
    }
    return 1;
}

int COLOR_SWATCH::onDrop(WINDOW_MOUSE_EVENT* event)
{
    OBJECT* object = GetDraggedObject();
    // The type is checked before the cast below; drags of other objects are refused with 0.
    if (!object || object->getType() != COLOR_DRAG_OBJECT_TYPE)
        return 0;
    const int b = event->buttons;
    // Changed but no longer down means released in this event. Such a release is accepted even
    // while another button is held; otherwise a held button refuses the drop.
    const bool rightReleased = (b & (MOUSE_RIGHT_CHANGED | MOUSE_RIGHT_DOWN)) == MOUSE_RIGHT_CHANGED;
    if (!rightReleased && (b & MOUSE_ANY_DOWN))
        return 0;
    colour = static_cast<uint8_t>(static_cast<COLOR_DRAG_OBJECT*>(object)->getColor());
    redraw();
    // Called last, so the callback already reads the new colour from the swatch.
    if (callback)
        callback(argument);
    return 1;
}

void COLOR_SWATCH::draw(IMAGE_CANVAS* canvas)
{
    const int w = width();
    const int h = height();
    canvas->setColor(colour, CANVAS_SET);
    canvas->fillRect(2, 2, w - 3, h - 3);
    DrawSunkenFrame(canvas, w, h);
}

// ---- PROGRESS_BAR -------------------------------------------------------------------------------

PROGRESS_BAR::PROGRESS_BAR(DesktopWindow* owner, int x, int y, int w, int h)
    : Control(owner, x, y, w, h), background(187), barColour(217), length(0), start(0)
{
    attach();
}

PROGRESS_BAR::PROGRESS_BAR(DesktopWindow* owner, int x, int y, int w, int h, int bar, int back)
    : Control(owner, x, y, w, h),
      background(static_cast<uint8_t>(back)),
      barColour(static_cast<uint8_t>(bar)),
      length(w),
      start(0)
{
    attach();
}

PROGRESS_BAR::~PROGRESS_BAR()
{
    detach();
}

int PROGRESS_BAR::onMouse(WINDOW_MOUSE_EVENT*)
{
    return 1;
}

void PROGRESS_BAR::setSpan(double lengthFraction, double startFraction)
{
    const int w = width();
    start = static_cast<int>(std::floor(w * UnitFraction(startFraction)));
    // The start has priority and the length is cut to what remains: with width 200, start 0.25 and
    // length 0.9 the start is 50 and the length min(180, 150) = 150.
    length = std::min(static_cast<int>(std::floor(w * UnitFraction(lengthFraction))), w - start);
}

void PROGRESS_BAR::setColorsRgb(const unsigned char* barRgb, const unsigned char* backgroundRgb)
{
    if (barRgb)
        barColour = static_cast<uint8_t>(PaletteIndexOfColor(barRgb));
    if (backgroundRgb)
        background = static_cast<uint8_t>(PaletteIndexOfColor(backgroundRgb));
}

void PROGRESS_BAR::drawSpan(IMAGE_CANVAS* canvas) const
{
    const int w1 = width() - 1;
    const int h1 = height() - 1;
    const int s = start;
    const int n = length;
    canvas->setColor(background, CANVAS_SET);
    canvas->fillRect(1, 1, s - 1, h1);
    canvas->fillRect(s + n + 1, 1, w1, h1);
    canvas->setColor(barColour, CANVAS_SET);
    canvas->fillRect(s + 1, 2, s + n - 1, h1 - 2);
    // The outline follows the background fills because those run onto the last column and row.
    canvas->line(0, 0, 0, h1);
    canvas->line(w1, 0, w1, h1);
    canvas->line(1, 0, w1 - 1, 0);
    canvas->line(1, h1, w1 - 1, h1);
    canvas->setColor(background, CANVAS_SET);
    // The background lines leave a one-pixel gap between bar and outline. At start 0 the left line
    // is left out, since column 0 belongs to the outline.
    if (s != 0)
        canvas->line(s, 2, s, h1 - 2);
    canvas->line(s, 1, s + n, 1);
    canvas->line(s, h1 - 1, s + n, h1 - 1);
    canvas->line(s + n, 2, s + n, h1 - 2);
}

void PROGRESS_BAR::drawSeparators(IMAGE_CANVAS* canvas) const
{
    const int h1 = height() - 1;
    canvas->setColor(background, CANVAS_SET);
    // Counted from the start of the span, so the marks move with it: start 50 and length 35 give
    // 50, 60, 70 and 80.
    for (int k = 0; k < length; k += 10)
        canvas->line(start + k, 2, start + k, h1 - 2);
}

void PROGRESS_BAR::draw(IMAGE_CANVAS* canvas)
{
    drawSpan(canvas);
    drawSeparators(canvas);
}

// The second colour copies the bar colour once; a later setColorsRgb does not change it.
DUAL_PROGRESS_BAR::DUAL_PROGRESS_BAR(DesktopWindow* owner, int x, int y, int w, int h)
    : PROGRESS_BAR(owner, x, y, w, h), second(0.0), secondColour(barColour)
{
}

void DUAL_PROGRESS_BAR::setSecond(double fraction)
{
    second = UnitFraction(fraction);
}

void DUAL_PROGRESS_BAR::setSecondColor(const unsigned char* rgb)
{
    if (rgb)
        secondColour = static_cast<uint8_t>(PaletteIndexOfColor(rgb));
}

void DUAL_PROGRESS_BAR::draw(IMAGE_CANVAS* canvas)
{
    drawSpan(canvas);
    // The end is measured from the left edge of the control, not from the first span: width 200
    // and 0.5 give 100. With start 0 and length 60 the second span fills 60 to 100; a second value
    // not beyond the first draws nothing.
    const int end = static_cast<int>(std::floor(width() * second));
    if (length < end) {
        canvas->setColor(secondColour, CANVAS_SET);
        canvas->fillRect(start + length, 2, end, height() - 3);
    }
    // The separators come after the second fill, which would otherwise cover them where they meet;
    // they stop at length, so the second span stays undivided.
    drawSeparators(canvas);
}
