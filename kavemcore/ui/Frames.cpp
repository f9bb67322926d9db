#include "ui/Frames.h"

#include <cstring>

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

FRAME::FRAME(DesktopWindow* owner, int x, int y, int w, int h) : RECT_FRAME(owner, x, y, w, h, 188), darkColour(180)
{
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

void EDIT_TEXT_BOX::setCursorColors(int textC, int backC)
{
    cursorTextColour = static_cast<uint8_t>(textC);
    cursorBackgroundColour = static_cast<uint8_t>(backC);
}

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
    std::memmove(cursor + 1, cursor, std::strlen(cursor) + 1);
    *cursor = c;
}

void EDIT_TEXT_BOX::overwriteAtCursor(char c)
{
    *cursor = c;
}

void EDIT_TEXT_BOX::deleteAtCursor()
{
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
    return handler_ ? handler_(this, dragged, flags) : 0;
}
