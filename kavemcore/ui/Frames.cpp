/*
 * Draws frames and text boxes and provides a drop area. The controls attach themselves when
 * constructed and detach when destroyed, and they draw in their own coordinates from (0, 0). The
 * text boxes work on a buffer owned by the caller, which must outlive them; the editing box adds
 * pointers into that same buffer for the cursor, the marked range and the scroll position.
 */
#include "ui/Frames.h"

#include "Photo/GrayImage.h"
#include "mainlib/EngineFonts.h"

#include <algorithm>
#include <cstring>
#include <string>

// ---- Frames ----------------------------------------------------------------------------

RECT_FRAME::RECT_FRAME(DesktopWindow* owner, int x, int y, int w, int h, int c)
    : Control(owner, x, y, w, h), colour(static_cast<uint8_t>(c))
{
    attach();
}

RECT_FRAME::~RECT_FRAME()
{
    detach();
}

void RECT_FRAME::draw(IMAGE_CANVAS* canvas)
{
    canvas->setColor(colour, CANVAS_SET);
    canvas->frameRect(0, 0, width() - 1, height() - 1);
}

FRAME::FRAME(DesktopWindow* owner, int x, int y, int w, int h) : RECT_FRAME(owner, x, y, w, h, 188), darkColour(180)
{
}

void FRAME::draw(IMAGE_CANVAS* canvas)
{
    const int l = 0, t = 0, r = width() - 1, b = height() - 1;
    // Two rectangles one pixel apart make a groove: in a 10 by 10 control this colour runs from
    // (1, 1) to (9, 9) and the dark one from (0, 0) to (8, 8). The dark lines come second and win
    // where both cross.
    canvas->setColor(colour, CANVAS_SET);
    canvas->line(l, t + 1, r, t + 1);
    canvas->line(l, b, r, b);
    canvas->line(l + 1, t + 2, l + 1, b - 2);
    canvas->line(r, t + 1, r, b - 1);
    canvas->setColor(darkColour, CANVAS_SET);
    canvas->line(l + 1, t, r - 1, t);
    canvas->line(l + 1, b - 1, r - 1, b - 1);
    canvas->line(l, t + 1, l, b - 1);
    canvas->line(r - 1, t + 2, r - 1, b - 2);
}

FRAME_BOX::FRAME_BOX(DesktopWindow* owner, int x, int y, int w, int h) : FRAME(owner, x, y, w, h), rings(2) {}

void FRAME_BOX::draw(IMAGE_CANVAS* canvas)
{
    const int l = 0, t = 0, r = width() - 1, b = height() - 1;
    // Only the low four bits count, so there are 0 to 15 rings, each one pixel further in.
    for (int i = 0; i < (rings & 0xF); ++i) {
        canvas->setColor(darkColour, CANVAS_SET);
        canvas->line(l + i, t + i, r - i, t + i);
        canvas->line(l + i, t + i + 1, l + i, b - i - 1);
        canvas->setColor(colour, CANVAS_SET);
        canvas->line(l + i, b - i, r - i, b - i);
        canvas->line(r - i, t + i + 1, r - i, b - i - 1);
    }
}

// ---- Text boxes ------------------------------------------------------------------------

BEVEL_TEXT_BOX::BEVEL_TEXT_BOX(DesktopWindow* owner, int x, int y, int w, int h, char* shown, int textC, int backC,
                               int tx, int ty)
    : Control(owner, x, y, w, h),
      textColour(static_cast<uint8_t>(textC)),
      backgroundColour(static_cast<uint8_t>(backC)),
      text(shown),
      textX(tx),
      textY(ty)
{
    attach();
}

BEVEL_TEXT_BOX::~BEVEL_TEXT_BOX()
{
    detach();
}

const FontMetrics* BEVEL_TEXT_BOX::getFont() const
{
    // The default font is looked up at each call, so it is not stored in the box.
    return font ? font : GetDefaultFont();
}

void BEVEL_TEXT_BOX::draw(IMAGE_CANVAS* canvas)
{
    const int w = width();
    const int h = height();
    canvas->fill(backgroundColour);
    canvas->text(textX, textY, text, getFont(), textColour);
    // The edges are drawn after the text and cover any of it that runs into them.
    canvas->setColor(180, CANVAS_SET);
    for (int i = 0; i < 2; ++i) {
        canvas->line(i, 0, i, h - 1);
        canvas->line(0, i, w - 1, i);
    }
    canvas->setColor(188, CANVAS_SET);
    // Each line starts i pixels in, which cuts the two corners shared with the dark edges
    // diagonally.
    for (int i = 0; i < 2; ++i) {
        canvas->line(w - 1 - i, i, w - 1 - i, h - 1);
        canvas->line(i, h - 1 - i, w - 1, h - 1 - i);
    }
}

void BEVEL_TEXT_BOX::setColors(int textC, int backC)
{
    textColour = static_cast<uint8_t>(textC);
    backgroundColour = static_cast<uint8_t>(backC);
}

EDIT_TEXT_BOX::EDIT_TEXT_BOX(DesktopWindow* window, int x, int y, int w, int h, char* shown, EDIT* field, int textC,
                             int backC, int cursorTextC, int cursorBackC, int tx, int ty)
    : BEVEL_TEXT_BOX(window, x, y, w, h, shown, textC, backC, tx, ty),
      cursorTextColour(static_cast<uint8_t>(cursorTextC)),
      cursorBackgroundColour(static_cast<uint8_t>(cursorBackC)),
      owner(field),
      flags(0),
      cursor(shown),
      anchor(nullptr),
      textStart(shown),
      firstVisible(shown)
{
}

void EDIT_TEXT_BOX::draw(IMAGE_CANVAS* canvas)
{
    char* const shown = text;
    // Text scrolled out on the left is skipped by lending the base class a later start; the real
    // pointer is put back right after. A scroll position that is null or before the buffer falls
    // back to its start.
    const char* from = firstVisible && text && firstVisible >= text ? firstVisible : text;
    text = const_cast<char*>(from);
    BEVEL_TEXT_BOX::draw(canvas);
    text = shown;
    if (!isFocused() || !from || !cursor)
        return;
    // Cursor and anchor may stand in either order and both ends are included: cursor 5 and anchor
    // 2 mark the four characters 2 to 5. Without an anchor only the character at the cursor is
    // marked.
    const char* start = anchor ? std::min<const char*>(cursor, anchor) : cursor;
    const char* end = anchor ? std::max<const char*>(cursor, anchor) : cursor;
    start = std::max(start, from);
    // Nothing is marked when the range lies left of the visible text or the cursor is at the end.
    if (end < start || !*start)
        return;
    const FontMetrics* f = getFont();
    const int x = textX + f->textWidth(std::string(from, start).c_str());
    // The length is cut to the text left, since the range may include the terminator.
    const std::string marked(start, static_cast<size_t>(std::min<std::ptrdiff_t>(end - start + 1, std::strlen(start))));
    canvas->setColor(cursorBackgroundColour, CANVAS_SET);
    canvas->fillRect(x, textY, x + f->textWidth(marked.c_str()) - 1, textY + f->getHeight() - 1);
    canvas->text(x, textY, marked.c_str(), f, cursorTextColour);
}

void EDIT_TEXT_BOX::setCursorColors(int textC, int backC)
{
    cursorTextColour = static_cast<uint8_t>(textC);
    cursorBackgroundColour = static_cast<uint8_t>(backC);
}

void EDIT_TEXT_BOX::setBuffer(char* buffer)
{
    // All these pointers must change together; one left on the old buffer would be compared with
    // pointers into the new.
    text = buffer;
    textStart = buffer;
    cursor = buffer;
    anchor = buffer;
    firstVisible = buffer;
}

void EDIT_TEXT_BOX::insertAtCursor(char c)
{
    // The + 1 moves the terminator along, so the buffer needs one spare byte. The cursor stays
    // put: "abc" with the cursor on b and x inserted gives "axbc".
    std::memmove(cursor + 1, cursor, std::strlen(cursor) + 1);
    *cursor = c;
}

// No terminator is written, so the cursor must stand on a character, not at the end of the text.
void EDIT_TEXT_BOX::overwriteAtCursor(char c)
{
    *cursor = c;
}

void EDIT_TEXT_BOX::deleteAtCursor()
{
    // The terminator moves too; here as well the cursor must be before the end.
    std::memmove(cursor, cursor + 1, std::strlen(cursor + 1) + 1);
}

// ---- DROP_AREA ---------------------------------------------------------------------------

DROP_AREA::DROP_AREA(DesktopWindow* window, int x, int y, int w, int h)
    : OBJECT(0), area_(window, x, y, w, h), handler_(nullptr)
{
    area_.attach();
}

DROP_AREA::~DROP_AREA()
{
    area_.detach();
}

void DROP_AREA::setTarget(OBJECT* target)
{
    // The lock spans removal and linking, so getTarget does not see the moment between. The loop
    // ends because deleting a link takes it off the list; at most one target remains, and null
    // just clears it.
    LINK_LOCK hold;
    while (OBJECT_LINK* link = firstLink())
        delete link;
    if (target)
        LinkObjects(this, target);
}

OBJECT* DROP_AREA::getTarget() const
{
    LINK_LOCK hold;
    OBJECT_LINK* link = firstLink();
    return link ? link->target() : nullptr;
}

int DROP_AREA::drop(OBJECT* dragged, int flags)
{
    // Without a handler the drop is answered with 0.
    return handler_ ? handler_(this, dragged, flags) : 0;
}
