/*
 * Builds popup menus on a framed, storable window object and keeps a stack of the open ones.
 * ShowPopupMenu creates a MENU, runs the caller's fill function on it and lets show put it on the
 * stack, or deletes it when no item was added. A click runs the item's callback and then closes
 * the whole stack; a submenu item opens its menu through the same ShowPopupMenu. The closing loop
 * relies on the MENU destructor taking the menu off the stack. In SYSTEM_PANEL, write, read and
 * getSize must agree on one record layout.
 */
#include "ui/Menu.h"

#include "Photo/GrayImage.h"
#include "document/Stream.h"
#include "mainlib/PtrArray.h"
#include "mainlib/Text.h"
#include "ui/ScreenOutput.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr char kSystemPanelTag[4] = {'S', 'P', '0', '1'};
constexpr int kFrameColour = 180;
constexpr int kItemHeight = 20;
constexpr int kSeparatorHeight = 2;

// The open popups, the first opened first.
PtrArray& PopupStack()
{
    // Allocated on first use and not deleted, so a menu destroyed late in program exit still finds
    // the array.
    static PtrArray* stack = new PtrArray;
    return *stack;
}

void ForgetPopup(MENU* popup)
{
    PtrArray& stack = PopupStack();
    // Runs from the end so that a removal does not shift entries still to be looked at; every
    // entry of the popup goes, and a popup that was not shown is simply not found.
    for (int i = stack.getCount() - 1; i >= 0; --i)
        if (stack.get(i) == popup)
            stack.removeAt(i);
}

}  // namespace

// ---- SYSTEM_PANEL --------------------------------------------------------------------

int ClampCoordinate(long long v)
{
    // The limit is 16777216, so 20000000 becomes 16777216; sums and differences of two clamped
    // values, and the - 1 in read, stay well inside int.
    constexpr long long kLimit = 1 << 24;
    return static_cast<int>(v < -kLimit ? -kLimit : v > kLimit ? kLimit : v);
}

SYSTEM_PANEL::SYSTEM_PANEL(int l, int t, int w, int h) : OBJECT(0), DesktopWindow(l, t, l + w - 1, t + h - 1, nullptr)
{
}

int SYSTEM_PANEL::getSize(STREAM& stream)
{
    // The 24 bytes are the tag (4), four box edges (16) and the state word (4); a field added to
    // write must be counted here too.
    return stream.sizeofString(name) + 24;
}

void SYSTEM_PANEL::write(STREAM& stream)
{
    stream.write(kSystemPanelTag, 4);
    WriteI32(stream, left);
    WriteI32(stream, top);
    WriteI32(stream, right);
    WriteI32(stream, bottom);
    WriteU32(stream, static_cast<uint32_t>(state));
    stream.writeString(name);
}

// Takes the fields in exactly the order write puts them. The edges are clamped before any
// arithmetic is done on them. With left 10 and right 3 the right edge becomes 9, which is a width
// of 0 for awake to find.
void SYSTEM_PANEL::read(STREAM& stream)
{
    char tag[4];
    stream.read(tag, 4);
    const int l = ClampCoordinate(ReadI32(stream));
    const int t = ClampCoordinate(ReadI32(stream));
    const int r = ClampCoordinate(ReadI32(stream));
    const int b = ClampCoordinate(ReadI32(stream));
    const uint32_t stored = ReadU32(stream);
    char* text = nullptr;
    stream.readString(text);
    if (!(stored & WINDOW_IN_RING))
        detach(0);
    // A box of negative size is kept empty; awake removes it.
    setBounds(l, t, std::max(r, l - 1), std::max(b, t - 1));
    // The old text is freed only after the record has been read; the panel then owns the array
    // that readString supplied.
    delete[] name;
    name = text;
}

void SYSTEM_PANEL::awake()
{
    if (width < 1 || height < 1) {
        AddToProject(this);
        return;
    }
    redraw();
}

int SYSTEM_PANEL::resizeBy(int dx, int dy)
{
    // Added in 64 bits, so a large dx cannot overflow before the test. With left 10 and right 12,
    // dx -2 leaves one pixel and is accepted, while dx -3 gives 9 and is refused before anything
    // has changed.
    const long long r = static_cast<long long>(right) + dx;
    const long long b = static_cast<long long>(bottom) + dy;
    if (r < left || b < top || r > INT32_MAX || b > INT32_MAX)
        return 0;
    setBounds(left, top, static_cast<int>(r), static_cast<int>(b));
    moveAnchoredControls(dx, dy);
    return 1;
}

void SYSTEM_PANEL::onMinimize() {}
void SYSTEM_PANEL::onRestore() {}

void SYSTEM_PANEL::drawFrame(IMAGE_CANVAS* canvas)
{
    const int w = width;
    const int h = height;
    canvas->setColor(kFrameColour, CANVAS_SET);
    canvas->line(0, 0, w - 1, 0);
    canvas->line(0, h - 1, w - 1, h - 1);
    // The sides run from row 1 to h - 2, as the corners already belong to the top and bottom
    // lines.
    canvas->line(0, 1, 0, h - 2);
    canvas->line(w - 1, 1, w - 1, h - 2);
}

int SYSTEM_PANEL::inDragArea(int, int)
{
    return 0;
}

int SYSTEM_PANEL::getType() const
{
    return SYSTEM_PANEL_TYPE;
}

const char* SYSTEM_PANEL::getTypeName() const
{
    return "SYSTEM_PANEL";
}

void SYSTEM_PANEL::setText(const char* text)
{
    // Copied before the old text is freed, so the panel's own getText() may be passed in.
    char* copy = StrDup(text);
    delete[] name;
    name = copy;
}

int IsWindowObject(const OBJECT* object)
{
    return object && (object->getType() & 0xFF00) == SYSTEM_PANEL_TYPE ? 1 : 0;
}

// ---- MENU_ITEM ---------------------------------------------------------------------------

MENU_ITEM::MENU_ITEM(DesktopWindow* window, int y, int h, const char* text, int flagsGiven)
    : BITMAP_CONTROL(window, 0, y, 48, h),
      valueCallback(nullptr),
      callback(nullptr),
      itemArgument(nullptr),
      value(0),
      itemFlags(flagsGiven)
{
    setText(text);
    if (flagsGiven & MENU_ITEM_EMPHASISED) {
        getTextObject()->colour[0] = 242;
        getTextObject()->colour[1] = 242;
    }
    if (flagsGiven & MENU_ITEM_DISABLED)
        enable(false);
}

int MENU_ITEM::click()
{
    release();
    // Closing the popups deletes this item: take what is needed first.
    MENU_VALUE_CALLBACK withValue = valueCallback;
    MENU_CALLBACK plain = callback;
    void* arg = itemArgument;
    const int v = value;
    // A value callback takes precedence over a plain one. From here on only the locals are used,
    // because a callback that closes the popups itself has already deleted this item.
    if (withValue)
        withValue(arg, v);
    else if (plain)
        plain(arg);
    // An item with no callback leaves the menus open. Popups that the callback opened are on the
    // stack as well and close with the rest.
    if (withValue || plain)
        CloseAllPopupMenus();
    return 1;
}

// ---- SUBMENU_ITEM ----------------------------------------------------------------------

SUBMENU_ITEM::SUBMENU_ITEM(DesktopWindow* window, int y, int h, const char* text, int flagsGiven, MENU_FILL fillGiven)
    : MENU_ITEM(window, y, h, text, flagsGiven), fill(fillGiven)
{
    setPictureFile("System\\Submenu.bmp", 0, 2, 1);
}

MENU* SUBMENU_ITEM::openSubmenu()
{
    if (!fill)
        return nullptr;
    DesktopWindow* menu = getWindow();
    const int x = menu ? menu->right + 1 : 0;
    // The item's box counts from its window's top, so the menu's top is added: a menu with top 50
    // and right 163 and an item at 20 open the submenu at (164, 70).
    const int y = (menu ? menu->top : 0) + box.top;
    return ShowPopupMenu(fill, itemArgument, x, y);
}

// ---- MENU ------------------------------------------------------------------------------------

MENU::MENU(int x, int y)
    : SYSTEM_PANEL(x, y, 64, 2),
      holder(new OBJECT(0)),
      items(new PtrArray),
      maxWidth(394),
      contentHeight(0),
      hasItems(false)
{
    setLayer(0);
}

MENU::~MENU()
{
    // Off the stack first, so it holds no pointer to a dying menu. The holder goes last, which
    // keeps the dependents alive until the items that may use them are gone.
    ForgetPopup(this);
    for (int i = 0; i < items->getCount(); ++i)
        delete static_cast<BITMAP_CONTROL*>(items->get(i));
    delete items;
    DeleteWindowControls(this);
    delete holder;
}

MENU_ITEM* MENU::append(const char* text, int flags)
{
    return place(new MENU_ITEM(this, contentHeight, kItemHeight, text, flags));
}

MENU_ITEM* MENU::place(MENU_ITEM* item)
{
    // The item was built at the old contentHeight, so the height grows only now: two items lie at
    // 0 and 20, a separator after them at 40 and the next item at 42.
    items->add(item);
    contentHeight += kItemHeight;
    hasItems = true;
    return item;
}

MENU_ITEM* MENU::addItem(MENU_CALLBACK callback, void* argument, const char* text, int flags)
{
    MENU_ITEM* item = append(text, flags);
    item->callback = callback;
    item->itemArgument = argument;
    return item;
}

MENU_ITEM* MENU::addValueItem(MENU_VALUE_CALLBACK callback, void* argument, int v, const char* text, int flags)
{
    MENU_ITEM* item = append(text, flags);
    item->valueCallback = callback;
    item->itemArgument = argument;
    item->value = v;
    return item;
}

SUBMENU_ITEM* MENU::addSubmenu(MENU_FILL fill, void* argument, const char* text, int flags)
{
    // Kept in its own variable because place returns the pointer as a plain MENU_ITEM.
    auto* item = new SUBMENU_ITEM(this, contentHeight, kItemHeight, text, flags, fill);
    place(item);
    item->itemArgument = argument;
    return item;
}

SUBMENU_ITEM* MENU::addSubmenuWithValue(MENU_FILL fill, MENU_VALUE_CALLBACK callback, void* argument, int v,
                                        const char* text, int flags)
{
    SUBMENU_ITEM* item = addSubmenu(fill, argument, text, flags);
    item->valueCallback = callback;
    item->value = v;
    return item;
}

void MENU::addSeparator()
{
    auto* line = new BITMAP_CONTROL(this, 0, contentHeight, std::max(width, 1), kSeparatorHeight);
    line->setColors(0, 0);
    line->enable(false);
    // Added directly and not through place, so hasItems stays as it was and a menu of separators
    // alone is not shown. The line still counts in getItemCount and is deleted with the items.
    items->add(line);
    contentHeight += kSeparatorHeight;
}

void MENU::addDependent(OBJECT* object)
{
    if (object)
        LinkObjects(holder, object);
}

bool MENU::show()
{
    if (!hasItems)
        return false;
    PopupStack().add(this);
    return true;
}

int MENU::getItemCount() const
{
    return items->getCount();
}

BITMAP_CONTROL* MENU::getItem(int index) const
{
    return static_cast<BITMAP_CONTROL*>(items->get(index));
}

MENU_ITEM* MENU::findItem(const char* text) const
{
    if (!text)
        return nullptr;
    for (int i = 0; i < items->getCount(); ++i) {
        auto* control = static_cast<BITMAP_CONTROL*>(items->get(i));
        // Separators are in the list too but are no MENU_ITEM; the cast gives null for them and
        // they are passed over.
        auto* item = dynamic_cast<MENU_ITEM*>(control);
        if (item && item->getText() && std::strcmp(item->getText(), text) == 0)
            return item;
    }
    return nullptr;
}

// ---- Popups ------------------------------------------------------------------------------------

MENU* ShowPopupMenu(MENU_FILL fill, void* argument, int x, int y)
{
    if (!fill)
        return nullptr;
    auto* menu = new MENU(x, y);
    // The menu joins the stack only in show, so GetPopupMenuCount does not include it while fill
    // runs.
    fill(menu, argument);
    if (!menu->show()) {
        delete menu;
        return nullptr;
    }
    return menu;
}

MENU* ShowPopupMenuAtMouse(MENU_FILL fill, void* argument)
{
    int x = 0;
    int y = 0;
    GetMousePosition(&x, &y);
    return ShowPopupMenu(fill, argument, x, y);
}

void ClosePopupMenu(MENU* popup)
{
    if (!popup)
        return;
    popup->detach(1);
    delete popup;
}

void CloseAllPopupMenus()
{
    PtrArray& stack = PopupStack();
    // The count is read afresh on each turn, since deleting a popup shortens the stack. The newest
    // goes first, so a submenu closes before the menu that opened it.
    while (const int n = stack.getCount())
        ClosePopupMenu(static_cast<MENU*>(stack.get(n - 1)));
}

int GetPopupMenuCount()
{
    return PopupStack().getCount();
}

MENU* GetPopupMenu(int index)
{
    return static_cast<MENU*>(PopupStack().get(index));
}
