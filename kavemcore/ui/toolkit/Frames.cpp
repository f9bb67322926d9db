/*
 * Draws frames and text boxes and turns the mouse events and drops they receive into cursor moves
 * or calls to their owners. A BEVEL_TEXT_BOX paints text and border; EDIT_TEXT_BOX adds the cursor
 * and selection of an edit field, kept as pointers into a buffer the field owns. A TEXT_BOX passes
 * mouse events to its delegate, which adds its key and passes most of them to its owner. Null
 * delegates and owners are allowed and simply end the chain. Controls here attach while being
 * constructed and detach while being destroyed.
 */
#include "ui/toolkit/Frames.h"

#include "mainlib/GrayImage.h"
#include "Photo/ObjectDrag.h"
#include "mainlib/EngineFonts.h"
#include "mainlib/Events.h"
#include "ui/toolkit/DragMouse.h"
#include "ui/toolkit/Edit.h"
#include "ui/toolkit/MouseInput.h"
#include "mainlib/ScreenOutput.h"
#include "ui/toolkit/Widgets.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// Key flags of a mouse event: Shift (bits 0-1), Ctrl and Alt.
constexpr int kKeyFlags = 0xF;
// Part of kKeyFlags, so a click with Shift never counts as plain.
constexpr int kShiftFlags = 0x3;

bool IsColorDrag()
{
    // Nothing being dragged gives null, which counts as no colour drag.
    const OBJECT* dragged = GetDraggedObject();
    return dragged && dragged->getType() == COLOR_DRAG_OBJECT_TYPE;
}

}  // namespace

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
    // Both corners are inclusive, hence width and height less one.
    canvas->frameRect(0, 0, width() - 1, height() - 1);
}

FRAME::FRAME(DesktopWindow* owner, int x, int y, int w, int h) : RECT_FRAME(owner, x, y, w, h, 188), darkColour(180)
{
}

// Two one-pixel rectangles, offset by a pixel, make a groove. The top and left edges are dark
// outside and light inside; the bottom and right edges are the reverse.
void FRAME::draw(IMAGE_CANVAS* canvas)
{
    const int l = 0, t = 0, r = width() - 1, b = height() - 1;
    canvas->setColor(colour, CANVAS_SET);
    canvas->line(l, t + 1, r, t + 1);
    canvas->line(l, b, r, b);
    canvas->line(l + 1, t + 2, l + 1, b - 2);
    canvas->line(r, t + 1, r, b - 1);
    // The dark lines come second because they cover light pixels where the two meet, such as the
    // left end of the second row.
    canvas->setColor(darkColour, CANVAS_SET);
    canvas->line(l + 1, t, r - 1, t);
    canvas->line(l + 1, b - 1, r - 1, b - 1);
    canvas->line(l, t + 1, l, b - 1);
    canvas->line(r - 1, t + 2, r - 1, b - 2);
}

int FRAME::onDrop(WINDOW_MOUSE_EVENT* event)
{
    const int x = event->x;
    const int y = event->y;
    const bool inBox = x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
    // Only the two-pixel border takes a colour. With left at 10, x of 10 or 11 is on the border
    // and 12 is inside, which answers 0.
    const bool inside = x >= box.left + 2 && x <= box.right - 2 && y >= box.top + 2 && y <= box.bottom - 2;
    return inBox && !inside && IsColorDrag() ? 1 : 0;
}

FRAME_BOX::FRAME_BOX(DesktopWindow* owner, int x, int y, int w, int h) : FRAME(owner, x, y, w, h), rings(2) {}

void FRAME_BOX::draw(IMAGE_CANVAS* canvas)
{
    const int l = 0, t = 0, r = width() - 1, b = height() - 1;
    // Only the low four bits count, so at most 15 rings are drawn. Each lies one pixel further in,
    // dark at the top and left, light at the bottom and right.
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
    // Looked up on each call, so a box without its own font follows the current default.
    return font ? font : GetDefaultFont();
}

void BEVEL_TEXT_BOX::draw(IMAGE_CANVAS* canvas)
{
    const int w = width();
    const int h = height();
    canvas->fill(backgroundColour);
    // Drawn before the border, so text reaching the edge is covered by the bevel.
    canvas->text(textX, textY, text, getFont(), textColour);
    canvas->setColor(180, CANVAS_SET);
    for (int i = 0; i < 2; ++i) {
        canvas->line(i, 0, i, h - 1);
        canvas->line(0, i, w - 1, i);
    }
    canvas->setColor(188, CANVAS_SET);
    for (int i = 0; i < 2; ++i) {
        // The second light line starts one pixel lower than the first, which cuts the corner
        // diagonally against the dark top edge.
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

EDIT_TEXT_BOX::~EDIT_TEXT_BOX()
{
    // The box owns its overlay.
    delete overlay;
}

void EDIT_TEXT_BOX::setOverlay(CONTROL_TEXT* part)
{
    // Setting the same part again must not delete it. Otherwise the old part goes and the new one,
    // or null, takes its place.
    if (part == overlay)
        return;
    delete overlay;
    overlay = part;
}

int EDIT_TEXT_BOX::showContextMenu(void*)
{
    return owner ? owner->showContextMenu() : 0;
}

int EDIT_TEXT_BOX::onDrop(WINDOW_MOUSE_EVENT* event)
{
    const int x = event->x;
    const int y = event->y;
    // Leaves out the two-pixel bevel: in a box from 10 to 50, x from 12 to 48 reaches the field.
    if (!owner || x <= box.left + 1 || x >= box.right - 1 || y <= box.top + 1 || y >= box.bottom - 1)
        return 0;
    return owner->onDrop(event);
}

char* EDIT_TEXT_BOX::characterAt(int x) const
{
    // Starts at the first visible character, or at the start of the text if the view pointer is
    // null or lies before it.
    char* p = firstVisible && text && firstVisible >= text ? firstVisible : text;
    if (!p || !*p)
        return p;
    const FontMetrics* f = getFont();
    const int target = x - box.left - textX;
    int sum = 0;
    // The trailing space is the last place the cursor can take.
    while (p[1]) {
        // Adds up widths until the sum reaches the pointer. With 8-pixel characters and a target
        // of 12, the sums are 8 and 16, so the second character is chosen. The cast keeps codes
        // above 127 from turning negative.
        sum += f->charWidth(static_cast<unsigned char>(*p));
        if (sum >= target)
            break;
        ++p;
    }
    return p;
}

// Every path answers 1. The first press only focuses the field; later ones place the cursor, and
// dragging stretches the selection.
int EDIT_TEXT_BOX::onMouse(WINDOW_MOUSE_EVENT* event)
{
    const int b = event->buttons;
    if (!(b & MOUSE_ANY_BUTTON))
        return 1;
    // Both bits together mean the right button has just gone down. Without a menu the press goes
    // on like any other.
    if ((b & (MOUSE_RIGHT_DOWN | MOUSE_RIGHT_CHANGED)) == (MOUSE_RIGHT_DOWN | MOUSE_RIGHT_CHANGED) && showContextMenu(nullptr))
        return 1;
    EDIT* field = owner;
    // The owner is used only while EditList still links to it.
    if (!field || !FindLinkTo(&EditList, field))
        return 1;
    if (!isFocused()) {
        SetEditFocus(field);
        // A read-only field refuses the focus. If it was taken, the rest of this click is
        // swallowed so that it does not move the cursor.
        if (isFocused())
            SwallowMouseUntilRelease();
        return 1;
    }
    // Deleting the field deletes this box as well, so after a failed check not even a member may
    // be touched.
    OBJECT_REF alive(field);
    field->onFocus();
    if (!alive.get())
        return 1;
    RaiseEvent(EVENT_EDIT_FOCUS, field);
    if (!alive.get())
        return 1;
    char* at = characterAt(event->x);
    bool moved = at != cursor;
    cursor = at;
    // A press sets the anchor along with the cursor. While the button is merely held only the
    // cursor moves, and the text between the two becomes the selection.
    if ((b & (MOUSE_LEFT_CHANGED | MOUSE_RIGHT_CHANGED)) && (b & (MOUSE_LEFT_DOWN | MOUSE_RIGHT_DOWN))) {
        moved |= anchor != at;
        anchor = at;
    }
    // A held pointer that stays on one character causes no redraw.
    if (moved)
        redraw();
    return 1;
}

void EDIT_TEXT_BOX::draw(IMAGE_CANVAS* canvas)
{
    char* const shown = text;
    const char* from = firstVisible && text && firstVisible >= text ? firstVisible : text;
    // The base class draws from its text pointer, so that is moved to the view start for the call
    // and put back right after.
    text = const_cast<char*>(from);
    BEVEL_TEXT_BOX::draw(canvas);
    text = shown;
    if (isFocused() && from && cursor)
        drawSelection(canvas, from);
    // The overlay comes last and so lies over the text and the selection.
    if (overlay)
        overlay->draw(canvas, 0);
}

void EDIT_TEXT_BOX::drawSelection(IMAGE_CANVAS* canvas, const char* from) const
{
    // Without an anchor both ends are the cursor, which marks one character: the block cursor.
    const char* start = anchor ? std::min<const char*>(cursor, anchor) : cursor;
    const char* end = anchor ? std::max<const char*>(cursor, anchor) : cursor;
    // A selection that begins left of the view is drawn from the view's edge; one that also ends
    // there is not drawn.
    start = std::max(start, from);
    if (end < start || !*start)
        return;
    const FontMetrics* f = getFont();
    const int x = textX + f->textWidth(std::string(from, start).c_str());
    // Both ends are included, hence the +1, and the minimum stops at the terminator. In "hello "
    // with the anchor at 1 and the cursor at 3, "h" gives the offset and "ell" is marked.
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

// All five pointers move together so that none is left in the old buffer. The caller keeps
// ownership of both buffers, and the anchor on the cursor means nothing is marked.
void EDIT_TEXT_BOX::setBuffer(char* buffer)
{
    text = buffer;
    textStart = buffer;
    cursor = buffer;
    anchor = buffer;
    firstVisible = buffer;
}

void EDIT_TEXT_BOX::insertAtCursor(char c)
{
    // The moved length includes the terminator. The caller must have checked for room, and the
    // cursor stays on the new character: "x" at 1 in "ab " gives "axb ".
    std::memmove(cursor + 1, cursor, std::strlen(cursor) + 1);
    *cursor = c;
}

void EDIT_TEXT_BOX::overwriteAtCursor(char c)
{
    *cursor = c;
}

void EDIT_TEXT_BOX::deleteAtCursor()
{
    // Needs a character under the cursor, not the terminator. EDIT::deleteAtCursor stops earlier
    // still, at the trailing space.
    std::memmove(cursor, cursor + 1, std::strlen(cursor + 1) + 1);
}

// ---- TEXT_BOX ------------------------------------------------------------------------------

TEXT_BOX_OWNER::~TEXT_BOX_OWNER() = default;

TEXT_BOX_DELEGATE::~TEXT_BOX_DELEGATE() = default;

void TEXT_BOX_DELEGATE::set(int newKey, TEXT_BOX_OWNER* newOwner)
{
    key_ = newKey;
    owner_ = newOwner;
}

void TEXT_BOX_DELEGATE::onEnter()
{
    // The owner hears of a hover once, however many enter events arrive.
    if (hovered)
        return;
    hovered = 1;
    if (owner_)
        owner_->keyHovered(key_, true);
}

void TEXT_BOX_DELEGATE::onLeave(WINDOW_MOUSE_EVENT*)
{
    // While the owner still finds the pointer over the same key, the key stays hovered and no
    // change is reported.
    if (!hovered || (owner_ && owner_->pointerOverKey(key_)))
        return;
    hovered = 0;
    if (owner_)
        owner_->keyHovered(key_, false);
}

void TEXT_BOX_DELEGATE::onClick(int plain, int shift)
{
    if (owner_)
        owner_->keyClicked(key_, plain, shift);
}

void TEXT_BOX_DELEGATE::onScroll(int dx, int dy)
{
    if (owner_)
        owner_->scrollCells(dx, dy);
}

int TEXT_BOX_DELEGATE::onDrop(int, int)
{
    // A refusal by default; the text box then leaves the mouse cursor as it is.
    return 0;
}

void TEXT_BOX_DELEGATE::onRightClick(TEXT_BOX* box)
{
    if (owner_)
        owner_->keyRightClicked(key_, box);
}

namespace {

int TextBoxEvents(int event, void* parameter, void* data, void*)
{
    // The data pointer is the box its constructor registered with the handler.
    auto* box = static_cast<TEXT_BOX*>(data);
    switch (event) {
    case CONTROL_MOUSE_ENTER:
        box->handleEnter();
        break;
    case CONTROL_MOUSE_LEAVE:
        box->handleLeave();
        break;
    case CONTROL_MOUSE_OVER:
        box->handleMouse(static_cast<WINDOW_MOUSE_EVENT*>(parameter));
        break;
    default:
        break;
    }
    return 0;
}

// One horizontal line per row of a disc.
void DiscRows(IMAGE_CANVAS* canvas, double cx, double cy, int r, int colour)
{
    canvas->setColor(colour, CANVAS_SET);
    for (int i = -r; i <= r; ++i) {
        const double q = static_cast<double>(r) * r - static_cast<double>(i) * i;
        // The top and bottom rows have no width and are left out, so a radius of 7 gives 13 rows.
        // At i = 6, q is 49 - 36 = 13 and the half width about 3.6.
        if (q < 0.5)
            continue;
        const double half = std::sqrt(q);
        const int y = static_cast<int>(std::floor(cy)) + i;
        canvas->line(static_cast<int>(std::floor(cx - half)), y, static_cast<int>(std::floor(cx + half)), y);
    }
}

}  // namespace

TEXT_BOX::TEXT_BOX(DesktopWindow* owner, int x, int y, int w, int h)
    : Control(owner, x, y, w, h), textPart(new CONTROL_TEXT("")), delegate(nullptr), flags(0)
{
    // The handlers are in place before the box is attached.
    for (int event : {CONTROL_MOUSE_ENTER, CONTROL_MOUSE_LEAVE, CONTROL_MOUSE_OVER})
        addEventHandler(event, &TextBoxEvents, this, nullptr, nullptr);
    attach();
}

TEXT_BOX::~TEXT_BOX()
{
    // Detached first, because drawing uses the text part.
    detach();
    delete textPart;
}

const char* TEXT_BOX::getText() const
{
    return textPart->getText();
}

void TEXT_BOX::setBounds(int x, int y, int w, int h)
{
    Control::setBounds(x, y, w, h);
    layoutText();
}

void TEXT_BOX::layoutText()
{
    // Relative to the box, not the window. It depends on size and indent, so each method that
    // changes either calls this again.
    textPart->place(Gr_box{indent(), 0, width() - 1, height() - 1});
}

void TEXT_BOX::setTextWithColor(const char* text, int colour)
{
    textPart->setText(text);
    textPart->setColors(colour, colour);
    layoutText();
}

void TEXT_BOX::setMark(bool on)
{
    flags = on ? flags | TEXT_BOX_MARK : flags & ~TEXT_BOX_MARK;
}

void TEXT_BOX::setArrow(bool on)
{
    flags = on ? flags | TEXT_BOX_ARROW : flags & ~TEXT_BOX_ARROW;
}

void TEXT_BOX::setStyle(int alignment, int indentPixels)
{
    textPart->alignment = alignment;
    // The indent has four bits beside the other flags: 5 is kept as 5, but 20 becomes 4.
    flags = (flags & ~(0xF << TEXT_BOX_INDENT_SHIFT)) | ((indentPixels & 0xF) << TEXT_BOX_INDENT_SHIFT);
    layoutText();
}

void TEXT_BOX::draw(IMAGE_CANVAS* canvas)
{
    const int w = width();
    const int h = height();
    canvas->fill(delegate ? delegate->backColour() : 184);
    const int textC = delegate ? delegate->textColour() : 184;
    const int markC = delegate ? delegate->markColour() : 176;
    if (flags & TEXT_BOX_MARK) {
        DiscRows(canvas, w / 2 + 0.5, h / 2, 7, markC);
        // The smaller disc covers all but the rim of the first, leaving a ring in the mark colour.
        DiscRows(canvas, w / 2 + 0.5, h / 2, 6, textC);
    }
    if (flags & TEXT_BOX_ARROW) {
        // At a height of 20, k is 8 and mid is 9, so the filled rows run from 2 to 16, each one
        // pixel shorter the further it is from the middle. The outline runs from row 1 to row 17
        // around them.
        const int k = h / 2 - 2;
        const int mid = h / 2 - 1;
        canvas->setColor(textC, CANVAS_SET);
        for (int i = 0; i < k; ++i) {
            canvas->line(7, mid - i, w - 3 - i, mid - i);
            canvas->line(7, mid + i, w - 3 - i, mid + i);
        }
        canvas->setColor(markC, CANVAS_SET);
        const int shoulder = w - h / 2;
        canvas->line(6, 1, shoulder, 1);
        canvas->line(shoulder, 1, w - 2, mid);
        canvas->line(w - 2, mid, shoulder, h - 3);
        canvas->line(shoulder, h - 3, 6, h - 3);
        canvas->line(6, h - 3, 6, 1);
    }
    textPart->draw(canvas, 0);
}

int TEXT_BOX::onDrop(WINDOW_MOUSE_EVENT* event)
{
    if (!IsColorDrag())
        return 0;
    // A box without a delegate still takes the colour but does nothing with it.
    if (!delegate)
        return 1;
    // The cast is valid because IsColorDrag has checked the type.
    const auto* object = static_cast<const COLOR_DRAG_OBJECT*>(GetDraggedObject());
    const int b = event->buttons;
    // 1 only when a button has changed and neither is still down, which is the moment of the drop;
    // before that the delegate is merely asked.
    const int released = (b & (MOUSE_LEFT_CHANGED | MOUSE_RIGHT_CHANGED)) && !(b & (MOUSE_LEFT_DOWN | MOUSE_RIGHT_DOWN)) ? 1 : 0;
    const int answer = delegate->onDrop(object->getColor(), released);
    if (answer == 1)
        SetMouseCursor(GetDropCursor(0));
    else if (answer > 1)
        SetMouseCursor(GetDropCursor(1));
    // The event counts as taken even if the delegate's answer was 0; only the cursor shows the
    // difference.
    return 1;
}

void TEXT_BOX::handleEnter()
{
    if (delegate)
        delegate->onEnter();
}

void TEXT_BOX::handleLeave()
{
    if (delegate)
        delegate->onLeave(nullptr);
}

void TEXT_BOX::handleMouse(WINDOW_MOUSE_EVENT* event)
{
    if (!delegate || !event)
        return;
    const int b = event->buttons;
    const int keys = event->keyFlags & kKeyFlags;
    if ((b & (MOUSE_LEFT_DOWN | MOUSE_LEFT_CHANGED)) == (MOUSE_LEFT_DOWN | MOUSE_LEFT_CHANGED)) {
        // A hovered delegate can hold back a plain press; the release below then delivers the
        // click. Presses with a modifier key always pass.
        if (!keys && delegate->isHovered() && delegate->blocksClick())
            return;
        delegate->onClick(keys ? 0 : 1, (event->keyFlags & kShiftFlags) ? 1 : 0);
    } else if ((b & (MOUSE_LEFT_DOWN | MOUSE_LEFT_CHANGED)) == MOUSE_LEFT_CHANGED) {
        // Clicks with a modifier act on the press alone.
        if (!keys)
            delegate->onClick(1, 0);
    } else if ((b & (MOUSE_LEFT_DOWN | MOUSE_LEFT_CHANGED)) == MOUSE_LEFT_DOWN) {
        // Sent for each event while the left button stays down.
        delegate->onDrag();
    } else if ((b & (MOUSE_RIGHT_DOWN | MOUSE_RIGHT_CHANGED)) == MOUSE_RIGHT_CHANGED) {
        delegate->onRightClick(this);
    } else if (event->wheel != 0) {
        if (b & 0x2)
            delegate->onScroll(event->wheel, 0);
        else
            delegate->onScroll(0, -event->wheel);
    }
}

// ---- DROP_AREA ---------------------------------------------------------------------------

DROP_AREA::DROP_AREA(DesktopWindow* window, int x, int y, int w, int h)
    : OBJECT(0), area_(window, x, y, w, h, this), handler_(nullptr)
{
    area_.attach();
}

DROP_AREA::~DROP_AREA()
{
    area_.detach();
}

void DROP_AREA::setTarget(OBJECT* target)
{
    LINK_LOCK hold;
    // Old links go first, so the area has at most one target. Passing null only clears it.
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

int DROP_AREA::Area::onDrop(WINDOW_MOUSE_EVENT* event)
{
    // The event's buttons arrive at the handler as its flags.
    return owner_->drop(GetDraggedObject(), event->buttons);
}

int DROP_AREA::drop(OBJECT* dragged, int flags)
{
    // Without a handler each drop is refused.
    return handler_ ? handler_(this, dragged, flags) : 0;
}
