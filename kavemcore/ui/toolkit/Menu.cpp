#include "ui/toolkit/Menu.h"

#include "mainlib/GrayImage.h"
#include "mainlib/Stream.h"
#include "glue_vc/PtrArray.h"
#include "mainlib/EngineFonts.h"
#include "mainlib/ScreenRect.h"
#include "glue_vc/Text.h"
#include "ui/toolkit/MouseInput.h"
#include "ui/toolkit/ScrollView.h"
#include "mainlib/ScreenOutput.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr char kSystemPanelTag[4] = {'S', 'P', '0', '1'};
constexpr int kFrameColour = 180;

// The open popups, the first opened first.
PtrArray& PopupStack()
{
    static PtrArray* stack = new PtrArray;
    return *stack;
}

void ForgetPopup(MENU* popup)
{
    PtrArray& stack = PopupStack();
    for (int i = stack.getCount() - 1; i >= 0; --i)
        if (stack.get(i) == popup)
            stack.removeAt(i);
}

}  // namespace

// ---- SYSTEM_PANEL --------------------------------------------------------------------

int ClampCoordinate(long long v)
{
    constexpr long long kLimit = 1 << 24;
    return static_cast<int>(v < -kLimit ? -kLimit : v > kLimit ? kLimit : v);
}

namespace {

std::vector<SYSTEM_PANEL*>& WindowObjectList()
{
    static auto* objects = new std::vector<SYSTEM_PANEL*>;
    return *objects;
}

}  // namespace

SYSTEM_PANEL::SYSTEM_PANEL(int l, int t, int w, int h) : OBJECT(0), DesktopWindow(l, t, l + w - 1, t + h - 1, nullptr)
{
    WindowObjectList().push_back(this);
}

SYSTEM_PANEL::~SYSTEM_PANEL()
{
    // Its icon, kept for the next minimise, stands for nothing once it goes.
    DeleteMinimisedIcons(this);
    auto& all = WindowObjectList();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

const std::vector<SYSTEM_PANEL*>& GetWindowObjects()
{
    return WindowObjectList();
}

int SYSTEM_PANEL::getSize(STREAM& stream)
{
    return stream.sizeofString(name) + 24;
}

void WriteWindowRecord(STREAM& stream, const char* tag, const DesktopWindow& window, const char* text)
{
    stream.write(tag, 4);
    WriteI32(stream, window.left);
    WriteI32(stream, window.top);
    WriteI32(stream, window.right);
    WriteI32(stream, window.bottom);
    WriteU32(stream, static_cast<uint32_t>(window.state));
    stream.writeString(text);
}

void SYSTEM_PANEL::write(STREAM& stream)
{
    WriteWindowRecord(stream, kSystemPanelTag, *this, name);
}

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
    char* copy = StrDup(text);
    delete[] name;
    name = copy;
}

int IsWindowObject(const OBJECT* object)
{
    return object && (object->getType() & 0xFF00) == SYSTEM_PANEL_TYPE ? 1 : 0;
}

// ---- MENU_ITEM ---------------------------------------------------------------------------

namespace {

constexpr int kIconType = 1537;  // a minimised window's icon
constexpr int kLabelLeft = 22;
constexpr int kItemLook = 0x0F10;
constexpr int kBarWidth = 16;

Gr_box gGuard{1, 1, 0, 0};  // empty
bool gBoundsSet = false;
Gr_box gPopupBounds{0, 0, 0, 0};

int ItemEvents(int event, void*, void* data, void*)
{
    auto* item = static_cast<MENU_ITEM*>(data);
    if (event == CONTROL_MOUSE_ENTER)
        item->onEnter();
    else if (event == CONTROL_MOUSE_LEAVE)
        item->onLeave();
    return 0;
}

bool BoxHolds(const Gr_box& b, int x, int y)
{
    return x >= b.left && x <= b.right && y >= b.top && y <= b.bottom;
}

int MenuTextWidth(const char* text)
{
    const FontMetrics* f = GetDefaultFont();
    return text && f ? f->textWidth(text) : 0;
}

}  // namespace

MENU_ITEM::MENU_ITEM(DesktopWindow* window, int y, int h, const char* text, int flagsGiven)
    : BITMAP_CONTROL(window, 0, y, 48, h),
      valueCallback(nullptr),
      callback(nullptr),
      itemArgument(nullptr),
      value(0),
      itemFlags(flagsGiven)
{
    setColors(MENU_ITEM_FACE, MENU_ITEM_FACE);
    auto* look = new CONTROL_LOOK;
    look->setStyle(kItemLook);
    setLook(look);
    setText(text);
    if (auto* label = dynamic_cast<SHADOW_TEXT*>(getTextObject())) {
        label->alignment = 8;  // left, centred vertically
        if (flagsGiven & MENU_ITEM_EMPHASISED) {
            label->setColors(242, 242);
            label->setShadowColors(180, 182);
        }
    }
    if (flagsGiven & MENU_ITEM_DISABLED)
        enable(false);
    addEventHandler(CONTROL_MOUSE_ENTER, &ItemEvents, this, nullptr, nullptr);
    addEventHandler(CONTROL_MOUSE_LEAVE, &ItemEvents, this, nullptr, nullptr);
}

int MENU_ITEM::click()
{
    release();
    // Closing the popups deletes this item: take what is needed first.
    MENU_VALUE_CALLBACK withValue = valueCallback;
    MENU_CALLBACK plain = callback;
    void* arg = itemArgument;
    const int v = value;
    if (withValue)
        withValue(arg, v);
    else if (plain)
        plain(arg);
    if (withValue || plain)
        CloseAllPopupMenus();
    return 1;
}

void MENU_ITEM::onEnter()
{
    setColors(MENU_ITEM_HOVER, MENU_ITEM_HOVER);
    redraw();
}

void MENU_ITEM::onLeave()
{
    setColors(MENU_ITEM_FACE, MENU_ITEM_FACE);
    redraw();
}

// ---- SUBMENU_ITEM ----------------------------------------------------------------------

SUBMENU_ITEM::SUBMENU_ITEM(DesktopWindow* window, int y, int h, const char* text, int flagsGiven, MENU_FILL fillGiven)
    : MENU_ITEM(window, y, h, text, flagsGiven), fill(fillGiven)
{
    setPictureFile("System\\Submenu.bmp", 0, 2, 1);
    // Each click opens the submenu, a quick second one too.
    flags |= WIDGET_NO_DOUBLE_CLICK;
}

void SUBMENU_ITEM::onEnter()
{
    MENU_ITEM::onEnter();
    openSubmenu();
}

int SUBMENU_ITEM::click()
{
    if (valueCallback)
        return MENU_ITEM::click();
    release();
    // A click opens the submenu as the pointer's coming does: anew, over
    // whatever this item's menu had open above it.
    PtrArray& stack = PopupStack();
    for (int i = stack.getCount() - 1; i >= 0 && static_cast<MENU*>(stack.get(i)) != getWindow(); --i)
        ClosePopupMenu(static_cast<MENU*>(stack.get(i)));
    openSubmenu();
    return 1;
}

MENU* SUBMENU_ITEM::openSubmenu()
{
    if (!fill)
        return nullptr;
    DesktopWindow* menu = getWindow();
    const int left = menu ? menu->left : 0;
    const int top = menu ? menu->top : 0;
    gGuard = Gr_box{left + box.left, top + box.top, left + box.right + MENU_GUARD_MARGIN, top + box.bottom};
    const int x = menu ? menu->right + 1 : 0;
    return ShowPopupMenu(fill, itemArgument, x, top + box.top);
}

// ---- MENU ------------------------------------------------------------------------------------

MENU::MENU(int x, int y)
    : SYSTEM_PANEL(x, y, 64, 2),
      holder(new OBJECT(0)),
      items(new PtrArray),
      maxWidth(MENU_DEFAULT_MAX_WIDTH),
      menuWidth(2),
      contentHeight(0),
      view(new SCROLL_VIEW(this, 0, 0, 2, 2)),
      hasItems(false),
      filter(nullptr)
{
    setLayer(0);
}

MENU::~MENU()
{
    ForgetPopup(this);
    delete filter;
    filter = nullptr;
    delete view;  // detaches the items first
    view = nullptr;
    for (int i = 0; i < items->getCount(); ++i)
        delete static_cast<BITMAP_CONTROL*>(items->get(i));
    delete items;
    DeleteWindowControls(this);
    delete holder;
}

void MENU::widenFor(const char* text)
{
    const int candidate = text ? std::min(MenuTextWidth(text) + 48, maxWidth) : 0;
    menuWidth = std::max(menuWidth, candidate);
}

void MENU::appendRow(BITMAP_CONTROL* row, int h)
{
    const Gr_box box{0, contentHeight, row->box.right, contentHeight + h - 1};
    view->addChild(row, &box);
    items->add(row);
    contentHeight += h;
}

MENU_ITEM* MENU::append(const char* text, int flags)
{
    return place(new MENU_ITEM(this, contentHeight, MENU_ITEM_HEIGHT, text, flags));
}

MENU_ITEM* MENU::place(MENU_ITEM* item)
{
    widenFor(item->getText());
    appendRow(item, MENU_ITEM_HEIGHT);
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

MENU_ITEM* MENU::addItemWithBitmap(const char* bitmapFile, MENU_CALLBACK callback, void* argument, const char* text,
                                   int flags)
{
    MENU_ITEM* item = addItem(callback, argument, text, flags);
    if (bitmapFile)
        item->setPictureFile(bitmapFile, 0, 2, 1);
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

MENU_ITEM* MENU::addValueItemWithBitmap(const char* bitmapFile, MENU_VALUE_CALLBACK callback, void* argument, int v,
                                        const char* text, int flags)
{
    MENU_ITEM* item = addValueItem(callback, argument, v, text, flags);
    if (bitmapFile)
        item->setPictureFile(bitmapFile, 0, 2, 1);
    return item;
}

namespace {

const char* CheckPicture(int flags)
{
    return (flags & MENU_ITEM_EMPHASISED) ? "System\\IMenuCheck.bmp" : "System\\IMenuUncheck.bmp";
}

}  // namespace

MENU_ITEM* MENU::addCheckItem(MENU_CALLBACK callback, void* argument, const char* text, int flags)
{
    return addItemWithBitmap(CheckPicture(flags), callback, argument, text, flags | MENU_ITEM_CHECK);
}

MENU_ITEM* MENU::addCheckValueItem(MENU_VALUE_CALLBACK callback, void* argument, int v, const char* text, int flags)
{
    return addValueItemWithBitmap(CheckPicture(flags), callback, argument, v, text, flags | MENU_ITEM_CHECK);
}

SUBMENU_ITEM* MENU::addSubmenu(MENU_FILL fill, void* argument, const char* text, int flags)
{
    auto* item = new SUBMENU_ITEM(this, contentHeight, MENU_ITEM_HEIGHT, text, flags, fill);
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
    auto* line = new BITMAP_CONTROL(this, 0, contentHeight, std::max(menuWidth, 1), MENU_SEPARATOR_HEIGHT);
    line->setColors(0, 0);
    line->setLook(nullptr);
    line->enable(false);
    appendRow(line, MENU_SEPARATOR_HEIGHT);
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
    const Gr_box bounds = GetPopupScreenBounds();
    const int highest = std::max(bounds.bottom - bounds.top - 60, 60);
    const int shown = std::min(contentHeight, highest);
    const int itemWidth = contentHeight > highest ? menuWidth - kBarWidth : menuWidth;

    view->detach();
    view->setContentSize(itemWidth, contentHeight);
    int y = 0;
    for (int i = 0; i < items->getCount(); ++i) {
        auto* row = static_cast<BITMAP_CONTROL*>(items->get(i));
        const int h = row->height();
        row->setBounds(0, y, itemWidth, h);
        const Gr_box box{0, y, itemWidth - 1, y + h - 1};
        view->setChildRect(row, &box);
        if (CONTROL_TEXT* label = row->getTextObject())
            label->place(Gr_box{kLabelLeft, 0, itemWidth - kLabelLeft, h - 1});
        y += h;
    }
    // The view's box with room for the bar that the layout takes off it.
    view->setBounds(0, 0, menuWidth, shown);
    resizeBy(menuWidth - width, shown - height);
    // Attached before its items, which the layout attaches after it: the
    // items lie above the view and take the mouse first.
    view->attach();

    placeOnScreen();
    RepaintDesktop();
    redraw();
    PopupStack().add(this);
    if (!filter && GetDesktopMouseChain())
        filter = new MOUSE_FILTER(&PopupMouseFilter, GetDesktopMouseChain());
    return true;
}

void MENU::placeOnScreen()
{
    const Gr_box bounds = GetPopupScreenBounds();
    // The shift that brings a box of this size at (x, y) onto the bounds.
    auto onScreen = [&](int x, int y, int* dx, int* dy) {
        *dx = x < bounds.left ? bounds.left - x : 0;
        *dy = y < bounds.top ? bounds.top - y : 0;
        if (x + *dx + width > bounds.right)
            *dx = bounds.right - x - width;
        if (y + *dy + height > bounds.bottom)
            *dy = bounds.bottom - y - height;
    };
    int dx = 0;
    int dy = 0;
    onScreen(left, top, &dx, &dy);
    if (const int n = GetPopupMenuCount()) {
        const MENU* parent = GetPopupMenu(n - 1);
        const Gr_box moved{left + dx, top + dy, left + dx + width - 1, top + dy + height - 1};
        if (parent != this && BoxesMeet(moved, parent->bounds())) {
            dx = parent->left - left - width;
            int cx = 0;
            int cy = 0;
            onScreen(left + dx, top + dy, &cx, &cy);
            dx += cx;
            dy += cy;
        }
    }
    if (dx || dy)
        moveBy(dx, dy);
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
    ScreenRect* freed = nullptr;
    popup->copyVisibleRects(&freed);
    popup->detach(1);
    delete popup;
    PaintDesktopBackground(&freed);
    DeleteScreenRects(&freed);
}

void CloseAllPopupMenus()
{
    PtrArray& stack = PopupStack();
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

void SetPopupScreenBounds(int l, int t, int r, int b)
{
    gPopupBounds = Gr_box{l, t, r, b};
    gBoundsSet = true;
}

Gr_box GetPopupScreenBounds()
{
    return gBoundsSet ? gPopupBounds : GetScreenBox();
}

Gr_box GetSubmenuGuardBox()
{
    return gGuard;
}

int PopupMouseFilter(INPUT_EVENT* event, void*)
{
    auto* e = static_cast<WINDOW_MOUSE_EVENT*>(event);
    PtrArray& stack = PopupStack();
    int under = -1;
    for (int i = stack.getCount() - 1; i >= 0; --i)
        if (static_cast<MENU*>(stack.get(i))->contains(e->x, e->y)) {
            under = i;
            break;
        }
    const int b = e->buttons & MOUSE_ANY_BUTTON;
    const bool press = b == (MOUSE_LEFT_DOWN | MOUSE_LEFT_CHANGED) || b == (MOUSE_RIGHT_DOWN | MOUSE_RIGHT_CHANGED);
    if ((under >= 0 && !BoxHolds(gGuard, e->x, e->y)) || press)
        while (stack.getCount() > under + 1)
            ClosePopupMenu(static_cast<MENU*>(stack.get(stack.getCount() - 1)));
    if (const int n = stack.getCount())
        return static_cast<MENU*>(stack.get(n - 1))->mouseEvent(e);
    return 1;
}

void DeleteMinimisedIcons(OBJECT* owner)
{
    for (;;) {
        OBJECT* icon = nullptr;
        {
            LINK_LOCK hold;
            if (OBJECT_LINK* link = owner->findLinkOfType(kIconType))
                icon = link->target();
        }
        if (!icon)
            break;
        delete icon;
    }
}

void RaiseDesktopWindow(DesktopWindow* window)
{
    if (GetFrontWindow(window->layer) != window || !window->isOnDesktop()) {
        window->detach(0);
        window->attach(1);
    }
    window->redraw();
    SlideOnScreen(window, 1);
}

void BringWindowObjectToFront(SYSTEM_PANEL* window)
{
    if (!window)
        return;
    DeleteMinimisedIcons(window);
    RaiseDesktopWindow(window);
}

void RgbToHsv(int red, int green, int blue, double* hue, double* saturation, double* value)
{
    const double r = red / 255.0;
    const double g = green / 255.0;
    const double b = blue / 255.0;
    const double high = std::max({r, g, b});
    const double low = std::min({r, g, b});
    const double range = high - low;
    *value = high;
    if (range < 0.00001) {
        *hue = 0.0;
        *saturation = 0.0;
        return;
    }
    *saturation = high > 0.0 ? range / high : 0.0;
    double h;
    if (high == r)
        h = (g - b) / range;
    else if (high == g)
        h = 2.0 + (b - r) / range;
    else
        h = 4.0 + (r - g) / range;
    h /= 6.0;
    if (h < 0.0)
        h += 1.0;
    if (h >= 1.0)
        h -= 1.0;
    *hue = h;
}
