/*
 * Draws and lays out the panel kit's controls and carries their pressed, disabled and checked
 * states. A WIDGET keeps its state in flags; press(), release(), click() and enable() change the
 * bits and redraw, and draw() turns them into pixels. BITMAP_CONTROL owns up to three parts, a
 * look, a picture and a caption, and hands them its flags as the state to draw with. layout()
 * passes one content box from look to picture to caption, so it has to run again when a part or
 * the control's size changes. Some setters lay out or redraw by themselves; others leave that to
 * the caller.
 */
#include "ui/toolkit/Widgets.h"

#include "mainlib/GrayImage.h"
#include "mainlib/ScreenBitmap.h"
#include "glue_vc/Text.h"
#include "mainlib/EngineFonts.h"

#include "mainlib/Bitmap8.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

// ---- Placing ---------------------------------------------------------------------

void AlignBox(int code, const Gr_box& box, int w, int h, int* x, int* y)
{
    // Box edges are inclusive, hence the + 1: a box from 21 to 99 is 79 wide.
    const int W = box.right - box.left + 1;
    const int H = box.bottom - box.top + 1;
    switch (code & 7) {
    case 1:
        *x = W - w;
        break;
    case 2:
        *x = (W - w) / 2;
        break;
    // In a box from 21 to 99, w = 40 gives (79 - 40) / 2 = 19, which is left of the box, so x
    // becomes 21; w = 20 gives 29, which stays.
    case 3:
        *x = std::max((W - w) / 2, box.left);
        break;
    default:
        *x = box.left;
        break;
    }
    // The axes are decoded separately, so codes add up: 11, the default of CONTROL_TEXT, is 8 + 3.
    // Horizontal codes 4 to 7 and vertical code 24 fall back to the left and top edges.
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

// The palette indices are cut to 8 bits. A look does not know its control, so the caller has to
// redraw.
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

namespace {

// The outline's box on a canvas: the slant pulls it in where negative.
Gr_box OutlineBox(const IMAGE_CANVAS* canvas, int sx, int sy)
{
    // The slanted lines start at left and end at left + sx, so a negative slant needs room. On a
    // canvas 40 wide with sx = -5, left is 5 and right is 34; the sides then end at 0 and 39, both
    // still on the canvas.
    return Gr_box{std::max(0, -sx), std::max(0, -sy), canvas->width - 1 - std::max(0, -sx),
                  canvas->height - 1 - std::max(0, -sy)};
}

}  // namespace

void CONTROL_LOOK::draw(IMAGE_CANVAS* canvas, int state)
{
    drawStyle(canvas, state, style, slantX, slantY);
}

void CONTROL_LOOK::fillShape(IMAGE_CANVAS* canvas, int colour) const
{
    canvas->setColor(colour, CANVAS_SET);
    // An upright outline is the whole canvas, so no helper picture is needed.
    if (slantX == 0 && slantY == 0) {
        canvas->fillRect(0, 0, canvas->width - 1, canvas->height - 1);
        return;
    }
    // The outline drawn on a picture of its own, then each row spanned.
    GRAY_IMAGE outline(canvas->width, canvas->height);
    // Without pixels for the helper picture the shape stays unfilled.
    if (!outline.pixels())
        return;
    IMAGE_CANVAS marks(&outline);
    marks.fill(0);
    marks.setColor(1, CANVAS_SET);
    // The four sides use the same corner formulas as the frame in drawStyle(), so a change to the
    // slant geometry has to be made in both places.
    const Gr_box b = OutlineBox(canvas, slantX, slantY);
    marks.line(b.left, b.top, b.left + slantX, b.bottom);
    marks.line(b.right, b.top + slantY, b.right - slantX, b.bottom - slantY);
    marks.line(b.left, b.top, b.right, b.top + slantY);
    marks.line(b.left + slantX, b.bottom, b.right - slantX, b.bottom - slantY);
    for (int y = 0; y < canvas->height; ++y) {
        const unsigned char* row = marks.row(y);
        // -1 means that no side touches this row, and the row is then left alone.
        int first = -1, last = -1;
        for (int x = 0; x < canvas->width; ++x)
            if (row[x]) {
                if (first < 0)
                    first = x;
                last = x;
            }
        if (first >= 0)
            canvas->line(first, y, last, y);
    }
}

// Works from the outside in: a side that is drawn moves its edge one pixel inward, so the next
// side or ring starts inside it. The order of the steps therefore decides which line owns a
// corner.
void CONTROL_LOOK::drawStyle(IMAGE_CANVAS* canvas, int state, int bits, int sx, int sy) const
{
    const Gr_box outline = OutlineBox(canvas, sx, sy);
    int left = outline.left;
    int top = outline.top;
    int right = outline.right;
    int bottom = outline.bottom;
    canvas->setColor(frameColour, CANVAS_SET);
    // left moves before the top line is drawn, so in an upright look the top line starts at column
    // 1 and the corner pixel belongs to the left line.
    if (bits & LOOK_FRAME_LEFT) {
        canvas->line(left, top, left + sx, bottom);
        ++left;
    }
    if (bits & LOOK_FRAME_RIGHT) {
        canvas->line(right, top + sy, right - sx, bottom - sy);
        --right;
    }
    if (bits & LOOK_FRAME_TOP) {
        canvas->line(left, top, right, top + sy);
        ++top;
    }
    if (bits & LOOK_FRAME_BOTTOM) {
        canvas->line(left + sx, bottom, right - sx, bottom - sy);
        --bottom;
    }
    const int pressed = state & 1;
    // Ring numbers count inward from the frame; several ring bits may be set together.
    for (int ring = 0; ring < 4; ++ring) {
        if (bits & (LOOK_RING0 << ring)) {
            canvas->setColor(colours[pressed], CANVAS_SET);
            if (bits & LOOK_EDGE_LEFT)
                canvas->line(left, top, left + sx, bottom);
            if (bits & LOOK_EDGE_TOP)
                canvas->line(left + 1, top, right, top + sy);
            canvas->setColor(colours[1 - pressed], CANVAS_SET);
            if (bits & LOOK_EDGE_RIGHT)
                canvas->line(right, top + sy + 1, right - sx, bottom - sy);
            if (bits & LOOK_EDGE_BOTTOM)
                canvas->line(left + sx + 1, bottom, right - sx - 1, bottom - sy);
        }
        // The edges move inward even when the ring itself is not drawn, so a ring keeps its place
        // whatever the others do: with a full frame and all edge bits, ring 0 lies at column 1 and
        // ring 1 at column 2. An edge without its bit stays put.
        if (bits & LOOK_EDGE_LEFT)
            ++left;
        if (bits & LOOK_EDGE_RIGHT)
            --right;
        if (bits & LOOK_EDGE_TOP)
            ++top;
        if (bits & LOOK_EDGE_BOTTOM)
            --bottom;
    }
}

void CONTROL_LOOK_BOX::draw(IMAGE_CANVAS* canvas, int state)
{
    // Only the drawing ignores the style: the inherited adjustContent() still reads it for the
    // content inset.
    drawStyle(canvas, state, LOOK_DEFAULT, 0, 0);
}

CONTROL_LOOK_3D::CONTROL_LOOK_3D()
    : grey(static_cast<uint8_t>(NearestPaletteIndex(128, 128, 128))),
      white(static_cast<uint8_t>(NearestPaletteIndex(256, 256, 256))),
      black(static_cast<uint8_t>(NearestPaletteIndex(0, 0, 0)))
{
}

void FillDisc(IMAGE_CANVAS* canvas, double centreX, double centreY, double radius, int colour)
{
    canvas->setColor(colour, CANVAS_SET);
    const int reach = static_cast<int>(std::floor(radius));
    // With radius 6, k runs from -6 to 6. At k = 0 the line reaches 6 to each side; at k = 6, d is
    // 0 and the row is skipped, so 11 rows are drawn. A negative radius gives a negative reach and
    // no rows.
    for (int k = -reach; k <= reach; ++k) {
        const double d = radius * radius - static_cast<double>(k) * k;
        // This drops rows that would shrink to a dot at the top and bottom, and keeps negative
        // values away from sqrt.
        if (d < 0.5)
            continue;
        const double s = std::sqrt(d);
        canvas->lineReal(centreX - s, centreY + k, centreX + s, centreY + k);
    }
}

void CONTROL_LOOK_3D::draw(IMAGE_CANVAS* canvas, int state)
{
    CONTROL_LOOK::draw(canvas, state);
    const int pressed = state & 1;
    // The black disc has to come first: the smaller one covers its middle and leaves a black rim
    // about a pixel wide.
    FillDisc(canvas, centreX, centreY, radius[pressed], black);
    FillDisc(canvas, centreX, centreY, radius[pressed] - 1.0, pressed ? white : grey);
}

// ---- Arrows ----------------------------------------------------------------------

void DrawArrowHead(IMAGE_CANVAS* canvas, int centreX, int centreY, int n, int flags, int colour)
{
    // Steps along the arrow (towards the tip) and across it.
    int ax = 0, ay = 0;
    if (flags & ARROW_RIGHT)
        ax = 1;
    else if (flags & ARROW_LEFT)
        ax = -1;
    else if (flags & ARROW_DOWN)
        ay = 1;
    else if (flags & ARROW_UP)
        ay = -1;
    else
        return;
    canvas->setColor(colour, CANVAS_SET);
    // Line i at distance d from the centre, half-width w.
    auto across = [&](int d, int w) {
        // A positive d lies towards the tip, a negative one behind the centre. One of ax and ay is
        // 0, so only one coordinate moves.
        const int x = centreX + ax * d;
        const int y = centreY + ay * d;
        if (ax != 0)
            canvas->line(x, y - w, x, y + w);
        else
            canvas->line(x - w, y, x + w, y);
    };
    // For n = 12 the head goes from distance 12 with half-width 0 down to distance 1 with
    // half-width 11, and the shaft covers distances 0 to -11 with half-width 6. An n of 0 or less
    // draws nothing.
    for (int i = 0; i < n; ++i)
        across(n - i, i);  // the triangle: tip first
    for (int i = 0; i < n; ++i)
        across(-i, n / 2);  // the shaft
}

void ARROW_LOOK::setArrow(int x, int y, int directionFlags, int n)
{
    centreX = x;
    centreY = y;
    direction = directionFlags;
    size = n;
}

void ARROW_LOOK::draw(IMAGE_CANVAS* canvas, int state)
{
    CONTROL_LOOK::draw(canvas, state);
    const int pressed = state & 1;
    // The larger arrow is drawn first and shows as a rim around the second. At size 12 and
    // distance 5 from the centre, the half-widths are 7 and 6, which leaves one pixel on each
    // side.
    DrawArrowHead(canvas, centreX, centreY, size, direction, colours[1 - pressed]);
    DrawArrowHead(canvas, centreX, centreY, size - 1, direction, colours[pressed]);
}

// ---- CONTROL_TEXT ------------------------------------------------------------------

CONTROL_TEXT::CONTROL_TEXT(const char* text, const FontMetrics* f) : font(f), text_(StrDup(text)) {}

CONTROL_TEXT::~CONTROL_TEXT()
{
    // The text is freed with delete[], so StrDup() has to hand out an array made with new[].
    delete[] text_;
}

void CONTROL_TEXT::setText(const char* text)
{
    // Copying before freeing lets a caller pass the pointer that getText() returned, which would
    // otherwise be gone before it is read.
    char* copy = StrDup(text);
    delete[] text_;
    text_ = copy;
}

void CONTROL_TEXT::setColors(int normal, int pressed)
{
    colour[0] = static_cast<uint8_t>(normal);
    colour[1] = static_cast<uint8_t>(pressed);
}

// This position lasts only until the next place(), which overwrites x and y when there is a text.
void CONTROL_TEXT::setOffset(int newX, int newY)
{
    x = newX;
    y = newY;
}

const FontMetrics* CONTROL_TEXT::getFont() const
{
    // The default font is looked up on each call and not stored, so font stays null and measuring
    // and drawing both follow the current default.
    return font ? font : GetDefaultFont();
}

int CONTROL_TEXT::place(const Gr_box& box)
{
    if (!text_)
        return 0;
    const FontMetrics* f = getFont();
    // Measures with the same font that drawAt() uses. The result depends on text, font and
    // alignment, so changing one of them calls for another place().
    AlignBox(alignment, box, f->textWidth(text_), f->getHeight(), &x, &y);
    return 1;
}

// Does not check for a missing text; the draw() methods test that before they call it.
void CONTROL_TEXT::drawAt(IMAGE_CANVAS* canvas, int atX, int atY, int value) const
{
    canvas->text(atX, atY, text_, getFont(), value);
}

void CONTROL_TEXT::draw(IMAGE_CANVAS* canvas, int state)
{
    if (!text_)
        return;
    // Disabled wins over pressed here: the colour is 180 whatever bit 0 says.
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
    // The shift is added while drawing and never stored, so x and y stay the resting position.
    const int s = pressed ? 2 : 0;
    // The shadow goes first so that the text covers it where they overlap.
    drawAt(canvas, x + s + 1, y + s + 1, shadow[pressed]);
    // Disabled is an offset here, not a fixed colour: the default 176 becomes 180, the value a
    // plain CONTROL_TEXT uses, and a pressed 178 becomes 182.
    const int front = colour[pressed] + ((state & WIDGET_DISABLED) ? 4 : 0);
    drawAt(canvas, x + s, y + s, front);
}

TAB_TEXT::TAB_TEXT(const char* text, const FontMetrics* f) : CONTROL_TEXT(text, f) {}

int TAB_TEXT::setTabStops(int n, const int* positions)
{
    // A null array or a negative n keeps no stops, which makes draw() treat the text as plain. The
    // answer is still the n that was passed in.
    const int kept = positions ? std::max(n, 0) : 0;
    tabStops.assign(positions, positions + kept);
    // count has to stay within tabStops.size(), because draw() indexes the stops by it.
    count = kept;
    return n;
}

void TAB_TEXT::draw(IMAGE_CANVAS* canvas, int state)
{
    const char* text = getText();
    if (!text)
        return;
    const int value = colour[state & 1];
    if (count <= 0) {
        drawAt(canvas, x, y, value);
        return;
    }
    // With stops 10 and 60, "a\tb\tc" draws a at 10 and b at 60, and c is dropped for lack of a
    // third stop. Two tabs in a row give an empty column that still uses up a stop. Stops are
    // measured from the control's edge; x is not added.
    for (int column = 0; column < count; ++column) {
        const char* tab = std::strchr(text, '\t');
        // The column is copied because the canvas is given a terminated string, and the owned text
        // must not be cut at the tab.
        const std::string part(text, tab ? static_cast<size_t>(tab - text) : std::strlen(text));
        canvas->text(tabStops[column], y, part.c_str(), getFont(), value);
        if (!tab)
            return;
        text = tab + 1;
    }
}

SIMPLE_TEXT::SIMPLE_TEXT(const char* text, const FontMetrics* f) : CONTROL_TEXT(text, f) {}

void SIMPLE_TEXT::draw(IMAGE_CANVAS* canvas, int state)
{
    if (getText())
        drawAt(canvas, x, y, colour[state & 1]);
}

// ---- Pictures ----------------------------------------------------------------------

BITMAP_PICTURE::BITMAP_PICTURE(const char* fileName)
    : box{0, 0, -1, -1}, bitmap(fileName ? LoadScreenBitmap(fileName) : nullptr), flags(0x1002)
{
}

// The box starts empty, with right at -1, so nothing is drawn until setRect() or place() gives it
// a size.
BITMAP_PICTURE::BITMAP_PICTURE(ScreenBitmap* b) : box{0, 0, -1, -1}, bitmap(b), flags(0x1002) {}

BITMAP_PICTURE::~BITMAP_PICTURE()
{
    ReleaseScreenBitmap(bitmap);
}

int BITMAP_PICTURE::width(int) const
{
    return bitmap ? bitmap->getWidth() : 0;
}

int BITMAP_PICTURE::height(int) const
{
    return bitmap ? bitmap->getHeight() : 0;
}

int BITMAP_PICTURE::sourceX(int) const
{
    return 0;
}

int BITMAP_PICTURE::sourceY(int) const
{
    return 0;
}

void BITMAP_PICTURE::setRect(int x, int y, int w, int h)
{
    box = Gr_box{x, y, x + w - 1, y + h - 1};
}

void BITMAP_PICTURE::place(Gr_box* content)
{
    if (flags & PICTURE_ALIGNED) {
        // The size of state 0 is used for both states, so the box does not jump when the control
        // is pressed.
        const int w = width(0);
        const int h = height(0);
        int x = 0;
        int y = 0;
        AlignBox((flags >> PICTURE_ALIGNMENT_SHIFT) & 0x1F, *content, w, h, &x, &y);
        box = Gr_box{x, y, x + w - 1, y + h - 1};
    }
    // This has to follow the alignment step, which may move the box. A box ending at column 19
    // puts the content at 21, leaving column 20 blank. An empty box at x = 0 ends at -1 and still
    // moves the content to 1.
    if (flags & PICTURE_TEXT_FOLLOWS)
        content->left = box.right + 2;
}

namespace {

// Copies the w x h picture at (sx, sy) of the bitmap to (x, y), cut to the
// box (right, bottom) and to the canvas.
void CopyPicture(IMAGE_CANVAS* canvas, const ScreenBitmap* bitmap, int sx, int sy, int x, int y, int w, int h,
                 int right, int bottom)
{
    if (!bitmap || !bitmap->pixels || !bitmap->pixels->data)
        return;
    // The last column and row are the nearest of three limits: the picture's own size, the box and
    // the canvas.
    const int x1 = std::min({x + w - 1, right, canvas->width - 1});
    const int y1 = std::min({y + h - 1, bottom, canvas->height - 1});
    const int x0 = std::max(x, 0);
    const int y0 = std::max(y, 0);
    if (x1 < x0 || y1 < y0)
        return;
    // The source part that lands there, inside the bitmap.
    const int srcX = sx + (x0 - x);
    // What is cut off at the left or top is skipped in the source as well: a picture 20 wide at x
    // = -3 starts at source column 3 and copies 17 columns to x = 0.
    const int srcY = sy + (y0 - y);
    const int cw = std::min(x1 - x0 + 1, bitmap->getWidth() - srcX);
    const int ch = std::min(y1 - y0 + 1, bitmap->getHeight() - srcY);
    // A source corner outside the bitmap, such as a tile beyond the sheet, draws nothing.
    if (cw <= 0 || ch <= 0 || srcX < 0 || srcY < 0)
        return;
    IMAGE_CANVAS source(bitmap->pixels.get());
    canvas->copyRect(x0, y0, source, srcX, srcY, cw, ch);
}

}  // namespace

void BITMAP_PICTURE::draw(IMAGE_CANVAS* canvas, int state)
{
    const int s = (state & 1) ? (flags & PICTURE_PRESS_SHIFT) : 0;
    // The box moves along with the picture; otherwise a pressed picture would lose its last s
    // columns and rows to the clipping.
    CopyPicture(canvas, bitmap, 0, 0, box.left + s, box.top + s, width(state), height(state), box.right + s,
                box.bottom + s);
}

INDEXED_PICTURE::INDEXED_PICTURE(const char* fileName, int m) : BITMAP_PICTURE(fileName), mode(m) {}

int INDEXED_PICTURE::width(int state) const
{
    // An odd width is rounded down: a sheet 41 wide gives two pictures of 20, and the last column
    // is never shown.
    return (mode & 1) ? BITMAP_PICTURE::width(state) / 2 : BITMAP_PICTURE::width(state);
}

int INDEXED_PICTURE::height(int state) const
{
    return (mode & 2) ? BITMAP_PICTURE::height(state) / 2 : BITMAP_PICTURE::height(state);
}

int INDEXED_PICTURE::sourceX(int state) const
{
    // For a sheet 40 wide in mode 1, the resting picture starts at 0 and the pressed one at 20. In
    // mode 3 both axes move together, so pressed shows the lower right quarter.
    return (mode & 1) ? (state & 1) * width(state) : 0;
}

int INDEXED_PICTURE::sourceY(int state) const
{
    return (mode & 2) ? (state & 1) * height(state) : 0;
}

void BITMAP_PICTURE::drawState(IMAGE_CANVAS* canvas, int state) const
{
    // The size and source calls are virtual, so each kind of picture selects its own part of the
    // bitmap here.
    CopyPicture(canvas, bitmap, sourceX(state), sourceY(state), box.left, box.top, width(state), height(state),
                box.right, box.bottom);
}

void INDEXED_PICTURE::draw(IMAGE_CANVAS* canvas, int state)
{
    drawState(canvas, state);
}

BITMAP_TILE::BITMAP_TILE(const char* fileName, int w, int h)
    : BITMAP_PICTURE(fileName), tileWidth(w), tileHeight(h)
{
}

void BITMAP_TILE::draw(IMAGE_CANVAS* canvas, int state)
{
    drawState(canvas, state);
}

int BITMAP_TILE::width(int) const
{
    return bitmap ? tileWidth : 0;
}

int BITMAP_TILE::height(int) const
{
    return bitmap ? tileHeight : 0;
}

int BITMAP_TILE::sourceX(int state) const
{
    // Column 2 of tiles 16 wide starts at 32. Only state bit 0 selects, so a disabled control uses
    // one of the same two tiles.
    return column[state & 1] * tileWidth;
}

int BITMAP_TILE::sourceY(int state) const
{
    return row[state & 1] * tileHeight;
}

void BITMAP_TILE::setSourceRect(int column0, int row0, int column1, int row1)
{
    column[0] = column0;
    row[0] = row0;
    column[1] = column1;
    row[1] = row1;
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
    // Attaching comes last, when the fields of WIDGET are set. The constructor of a derived class
    // has not run its body yet.
    attach();
}

// The mouse protocol forgets a widget that goes (WidgetMouse.cpp).
void ForgetWidgetPress(WIDGET* widget);

WIDGET::~WIDGET()
{
    // The destructors of derived classes have already run, so virtual calls from here on reach the
    // WIDGET versions.
    ForgetWidgetPress(this);
    detach();
}

void WIDGET::draw(IMAGE_CANVAS* canvas)
{
    if (pixels) {
        // State bits 0 and 1 pick one of four blocks stored one after another: for 16 x 16, state
        // 2 starts at byte 512. The block size is the widget's current size, so the image has to
        // match it.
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
    // The release comes first, so the callback finds the widget up. Nothing here touches the
    // widget after the callback returns.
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
    // Only the two state bits change; the disabled and behaviour bits survive. There is no redraw,
    // so the caller has to ask for one.
    flags = (flags & ~3) | (bits & 3);
    return previous;
}

void WIDGET::setClickCallback(WIDGET_CALLBACK callback, void* arg)
{
    // The argument is shared: replacing it here also changes what a TOGGLE_BUTTON passes to its
    // uncheck callback.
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
      look_(nullptr),
      picture_(nullptr)
{
    // A control with an image starts without a look, so getLook() answers null for it until
    // setLook() is called.
    if (image)
        pixelBox = Gr_box{0, 0, w - 1, h - 1};
    else
        look_ = new CONTROL_LOOK;
}

BITMAP_CONTROL::~BITMAP_CONTROL()
{
    delete text_;
    delete look_;
    delete picture_;
}

void BITMAP_CONTROL::draw(IMAGE_CANVAS* canvas)
{
    const int state = flags;
    // The fill covers the whole canvas, so it has to come before the other layers. This method
    // does not call WIDGET::draw(), so a disabled control is not crossed out; the disabled bit
    // reaches the caption through state.
    canvas->fill(background[state & 1]);
    if (pixels) {
        const int w = pixelBox.right - pixelBox.left + 1;
        const int h = pixelBox.bottom - pixelBox.top + 1;
        // Only two blocks are used here, resting and pressed, and their size comes from pixelBox,
        // which setBounds() leaves alone.
        const bool second = (state & WIDGET_PRESSED) && !(state & WIDGET_SINGLE_IMAGE);
        canvas->putBlock(pixelBox.left, pixelBox.top, pixels + (second ? static_cast<std::ptrdiff_t>(w) * h : 0), w,
                         h);
    }
    if (picture_)
        picture_->draw(canvas, state);
    if (text_)
        text_->draw(canvas, state);
    if (look_)
        look_->draw(canvas, state);
}

void BITMAP_CONTROL::setBounds(int x, int y, int w, int h)
{
    // The new size has to be in place first, because layout() reads width() and height().
    WIDGET::setBounds(x, y, w, h);
    layout();
}

void BITMAP_CONTROL::layout()
{
    // In a control 100 wide with a picture 16 wide at x = 4, the picture ends at 19 and the
    // content then starts at 21. A caption 40 wide with the default alignment would be centred at
    // 19, so it is put at 21, clear of the picture.
    Gr_box content{0, 0, width() - 1, height() - 1};
    if (look_)
        look_->adjustContent(&content);
    if (picture_)
        picture_->place(&content);
    if (text_)
        text_->place(content);
}

void BITMAP_CONTROL::takePicture(BITMAP_PICTURE* picture, int x, int y)
{
    if (picture)
        picture->setRect(x, y, picture->width(0), picture->height(0));
    BITMAP_PICTURE* old = picture_;
    picture_ = picture;
    layout();
    // The old picture goes last, so its bitmap reference is still held while the new file is being
    // loaded. Nothing here redraws.
    delete old;
}

void BITMAP_CONTROL::setPictureFile(const char* fileName, int pressShift, int x, int y)
{
    BITMAP_PICTURE* picture = nullptr;
    if (fileName) {
        picture = new BITMAP_PICTURE(fileName);
        picture->setPressShift(pressShift);
    }
    takePicture(picture, x, y);
}

void BITMAP_CONTROL::setPictureFileIndexed(const char* fileName, int mode, int x, int y)
{
    takePicture(fileName ? new INDEXED_PICTURE(fileName, mode) : nullptr, x, y);
}

void BITMAP_CONTROL::setLook(CONTROL_LOOK* look)
{
    // Without this test, setting the current look again would delete it and keep a dangling
    // pointer.
    if (look == look_)
        return;
    delete look_;
    // The control now owns the look, so one look must not serve two controls. Neither layout nor
    // redraw follows, so a content inset counts from the next layout().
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
        // An existing caption object is kept, with its font, colours and alignment.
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
    // The caption keeps the position it came with until the next layout(), which the caller has to
    // start.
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
    // This replaces the whole flag word, not only the check: 5 makes the button checked and
    // disabled.
    flags = initialFlags;
}

int TOGGLE_BUTTON::click()
{
    // The pressed bit is the check mark itself, so WIDGET::click(), which always releases, cannot
    // be used. From flags 0, the first click sets the bit and calls clickCallback, the second
    // clears it and calls uncheckCallback; the bit changes first, so a callback that asks
    // isChecked() sees the new state.
    if (isChecked()) {
        release();
        return uncheckCallback ? uncheckCallback(argument) : 0;
    }
    press();
    return clickCallback ? clickCallback(argument) : 0;
}
