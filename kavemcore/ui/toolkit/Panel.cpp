/*
 * Builds the standard panel, an object paired with a desktop window that carries a title, two
 * buttons and a client frame, and handles its storing, layout and closing. PANEL_WINDOW passes
 * window events to its PANEL, while setRect() places the window and its controls together. close()
 * is the polite way out: it may put up a CONFIRM_PANEL, or flash the one already shown, whereas
 * destroy() and destroyNow() delete at once. Deleting gathers the uncovered screen areas in a
 * list, which the caller paints and frees afterwards.
 */
#include "ui/toolkit/Panel.h"

#include "Device/PanelPositions.h"
#include "document/ObjectNames.h"
#include "mainlib/Stream.h"
#include "mainlib/EngineFonts.h"
#include "mainlib/ScreenRect.h"
#include "mainlib/Task.h"
#include "glue_vc/Text.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/ObjectField.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/Widgets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// A static object registers the hook during static initialisation and takes it back when it is
// destroyed, so the hook is not left set once this code's statics are gone.
struct PanelCloserInstaller {
    PanelCloserInstaller()
    {
        SetPanelCloser([](OBJECT* panel, ScreenRect** covered) { PANEL::destroyNow(static_cast<PANEL*>(panel), covered); });
    }
    ~PanelCloserInstaller() { SetPanelCloser(nullptr); }
} gPanelCloserInstaller;

constexpr char kPanelTag[4] = {'O', 'P', '0', '1'};

// Panels are named by their title (GetObjectName, SetObjectName).
[[maybe_unused]] const bool kPanelTitleAccess = (SetPanelTitleAccess(
    [](OBJECT* panel) -> const char* { return static_cast<PANEL*>(panel)->getTitle(); },
    [](OBJECT* panel, const char* title) {
        static_cast<PANEL*>(panel)->setTitle(title);
        static_cast<PANEL*>(panel)->redrawTitle();
    }), true);
// Lists and object fields show a renamed object's new name.
[[maybe_unused]] const bool kRenameListener = (SetObjectRenameListener(AnnounceObjectRename), true);

int OpenSystemMenuCallback(void* panel)
{
    static_cast<PANEL*>(panel)->openSystemMenu();
    return 1;
}

int CloseCallback(void* panel)
{
    PANEL::close(static_cast<PANEL*>(panel));
    return 1;
}

void CloseItem(void* panel)
{
    PANEL::close(static_cast<PANEL*>(panel));
}

int HideCallback(void* panel)
{
    PANEL::minimize(static_cast<PANEL*>(panel));
    return 1;
}

void MinimizeItem(void* panel)
{
    PANEL::minimize(static_cast<PANEL*>(panel));
}

void FillSystemMenu(MENU* menu, void* panel)
{
    static_cast<PANEL*>(panel)->fillSystemMenu(menu);
}

constexpr int kTitleLook = 3852;   // top and bottom frame edges
constexpr int kButtonLook = 3855;  // the whole frame

// The released face above the pressed one.
constexpr int kStackedFaces = 2;

void SetTitleBarLooks(PANEL* panel)
{
    panel->title->getLook()->setStyle(kTitleLook);
    panel->closeButton->getLook()->setStyle(kButtonLook);
    panel->closeButton->setPictureFileIndexed("System\\Ridpnl0.bmp", kStackedFaces, 2, 2);
    panel->hideButton->getLook()->setStyle(kButtonLook);
    panel->hideButton->setPictureFileIndexed("System\\Hidepnl0.bmp", kStackedFaces, 2, 2);
}

}  // namespace

// ---- PANEL_WINDOW ------------------------------------------------------------------------

PANEL_WINDOW::PANEL_WINDOW(int l, int t, int r, int b, const char* text, PANEL* owner)
    : DesktopWindow(l, t, r, b, text), panel(owner)
{
}

void PANEL_WINDOW::beforeKeys()
{
    // The pointer is null once ~PANEL has begun, so events that reach the window during teardown
    // stop here.
    if (panel)
        panel->beforeKeys();
}

void PANEL_WINDOW::onKey(int key)
{
    if (panel)
        panel->onKey(key);
}

void PANEL_WINDOW::afterKeys()
{
    if (panel)
        panel->afterKeys();
}

void PANEL_WINDOW::onActivate(int active)
{
    if (panel)
        panel->onActivate(active);
}

void PANEL_WINDOW::moveBy(int dx, int dy)
{
    DesktopWindow::moveBy(dx, dy);
    // A move by 0, 0 leaves the boxes as they are, so the layout and the onLayout() hook are
    // skipped.
    if (panel && (dx || dy))
        panel->relayout();
}

int PANEL_WINDOW::resizeTo(int x, int y, int edges)
{
    const int changed = DesktopWindow::resizeTo(x, y, edges);
    if (changed && panel)
        panel->relayout();
    return changed;
}

// ---- PANEL ----------------------------------------------------------------------------------

PANEL::PANEL(OBJECT* parent, int x, int y, int w, int h, const char* text)
    : OBJECT(0),
      title(nullptr),
      hideButton(nullptr),
      closeButton(nullptr),
      client(nullptr),
      protection(0),
      window(new PANEL_WINDOW(x, y, x + w - 1, y + h - 1, text, this))
{
    // Right and bottom edges are inclusive: x = 100 with w = 200 gives a right edge of 299. The
    // optional parent link is separate from the PanelList link below, through which PanelsOfType()
    // finds the panel.
    if (parent)
        LinkObjects(parent, this);
    title = new BITMAP_CONTROL(window, 22, 2, w - 44, 20);
    closeButton = new BUTTON(window, 2, 2, 20, 20, &OpenSystemMenuCallback, &CloseCallback, this);
    hideButton = new BITMAP_CONTROL(window, w - 22, 2, 20, 20, &HideCallback, this);
    // This dereferences the title and both buttons, so it has to follow their creation.
    SetTitleBarLooks(this);
    setTitle(text);
    client = new FRAME(window, 4, 24, w - 8, h - 28);
    LinkObjects(&PanelList, this);
}

// The boxes here are placeholders; setRect(), called by read() or by a derived constructor, gives
// the window and the controls their real places.
PANEL::PANEL()
    : OBJECT(0),
      title(nullptr),
      hideButton(nullptr),
      closeButton(nullptr),
      client(nullptr),
      protection(0),
      window(new PANEL_WINDOW(0, 0, 0, 0, nullptr, this))
{
    closeButton = new BUTTON(window, 2, 2, 20, 20, &OpenSystemMenuCallback, &CloseCallback, this);
    title = new BITMAP_CONTROL(window, 26, 2, 2, 24);
    hideButton = new BITMAP_CONTROL(window, 2, 2, 24, 24, &HideCallback, this);
    SetTitleBarLooks(this);
    client = new FRAME(window, 2, 2, 2, 2);
    LinkObjects(&PanelList, this);
}

PANEL::~PANEL()
{
    DeleteMinimisedIcons(this);
    // Cutting the back pointer first keeps window events away from a half-destroyed panel. The
    // control pointers are cleared because DeleteWindowControls() deletes what they point to, and
    // the window goes after its controls.
    window->panel = nullptr;
    title = nullptr;
    hideButton = nullptr;
    closeButton = nullptr;
    client = nullptr;
    DeleteWindowControls(window);
    delete window;
    window = nullptr;
}

int PANEL::getType() const
{
    return PANEL_TYPE;
}

const char* PANEL::getTypeName() const
{
    return "OBJECT_PANEL_REALY";
}

int PANEL::getSize(STREAM& stream)
{
    // The 24 bytes are the 4-byte tag plus five 32-bit values (left, top, right, bottom and
    // flags), as read() takes them; the title string is counted separately.
    return stream.sizeofString(getTitle()) + 24;
}

void PANEL::write(STREAM& stream)
{
    WriteWindowRecord(stream, kPanelTag, *window, getTitle());
}

void PANEL::read(STREAM& stream)
{
    char tag[4];
    stream.read(tag, 4);
    const int l = ReadI32(stream);
    const int t = ReadI32(stream);
    const int r = ReadI32(stream);
    const int b = ReadI32(stream);
    const int windowFlags = ReadI32(stream);
    // A new window starts attached, so one stored without the ring flag is taken out before it
    // gets its box.
    if (!(windowFlags & WINDOW_IN_RING))
        window->detach(1);
    // A stored box may hold anything: keep every coordinate and size far
    // from the int limits.
    setRect(ClampCoordinate(l), ClampCoordinate(t), ClampCoordinate(static_cast<long long>(r) - l + 1),
            ClampCoordinate(static_cast<long long>(b) - t + 1));
    char* text = nullptr;
    stream.readString(text);
    setTitle(text);
    // The string read belongs to this method; deleting a null pointer is harmless if none was
    // allocated.
    delete[] text;
}

void PANEL::awake()
{
    // Edges are inclusive, so the 0, 0, 0, 0 box of the default constructor counts as one pixel
    // each way. A panel still that small has not been given a usable box.
    if (window->width <= 1 || window->height <= 1)
        AddToProject(this);
}

void PANEL::relayout()
{
    setRect(window->left, window->top, window->width, window->height);
    if (const char* text = getTitle()) {
        // getTitle() answers the title control's own text, so a copy is handed back to it rather
        // than a pointer into the text being replaced.
        const std::string kept(text);
        setTitle(kept.c_str());
    }
    // The hook runs last so that it sees the final boxes of the window, the title and the client
    // frame.
    onLayout();
}

void PANEL::show(int full)
{
    if (full) {
        window->redraw();
        return;
    }
    DesktopLock hold;
    if (Control* first = window->getFirstControl()) {
        Control* c = first;
        do {
            // The successor is taken before the redraw, so the walk does not depend on the
            // control's link afterwards. It ends at a null link or on coming round to the first
            // control.
            Control* following = c->next;
            c->redraw();
            c = following;
        } while (c && c != first);
    }
}

void PANEL::redrawTitle()
{
    if (title)
        title->redraw();
}

void PANEL::fillSystemMenu(MENU* menu)
{
    menu->addItem(&CloseItem, this, "Close", 0);
    menu->addItem(&MinimizeItem, this, "Minimize", 0);
}

const char* PANEL::getTitle()
{
    return title ? title->getText() : nullptr;
}

void PANEL::beforeKeys() {}
void PANEL::onKey(int) {}
void PANEL::afterKeys() {}
void PANEL::onActivate(int) {}
void PANEL::onLayout() {}

char* PANEL::getUnsavedMessage()
{
    const char* name = getName();
    if (!name)
        name = "";
    // The fixed text takes 26 characters and the terminator one, so 40 leaves room to spare: a
    // name of 3 gives a buffer of 43 with 30 used. The caller frees it with delete[].
    const size_t size = std::strlen(name) + 40;
    char* text = new char[size];
    std::snprintf(text, size, "Panel '%s' has unsaved data.", name);
    return text;
}

void PANEL::setRect(int x, int y, int w, int h)
{
    // The size is turned into inclusive edges here, and callers that hold edges have to add one
    // when they derive a size, as read() does.
    window->setBounds(x, y, x + w - 1, y + h - 1);
    if (hideButton)
        hideButton->setBounds(w - 22, 2, 20, 20);
    if (title) {
        // The controls are tested because a panel may lack some of them. Without a close button
        // the title starts at 2; without a hide button it stops 2 pixels short of the right edge.
        const int x0 = closeButton ? 22 : 2;
        title->setBounds(x0, 2, w - x0 - (hideButton ? 20 : 2), 20);
    }
    // This leaves a margin of 4 at the left, right and bottom: with h = 200 the frame starts at 24
    // and is 172 high, ending at 196.
    if (client)
        client->setBounds(4, 24, w - 8, h - 28);
}

void PANEL::setTitle(const char* text)
{
    if (title)
        title->setText(text);
}

MENU* PANEL::openSystemMenu()
{
    // The fallback of 22 is the first row below a title bar that starts at 2 and is 20 high.
    const int y = window->top + (title ? title->box.bottom + 1 : 22);
    return ShowPopupMenu(&FillSystemMenu, this, window->left + 2, y);
}

void PANEL::close(PANEL* panel)
{
    if (!panel)
        return;
    const uint32_t p = panel->protection;
    // One keep bit is enough to refuse, while asking needs the complete PANEL_UNSAVED_ASK value.
    // When both hold, keep wins and the confirm panel is opened without a choice to destroy.
    if ((p & PANEL_UNSAVED_KEEP) || (p & PANEL_UNSAVED_ASK) == PANEL_UNSAVED_ASK) {
        OBJECT* shown = nullptr;
        {
            // The lock covers just the link lookup and is released before a panel is flashed or
            // created.
            LINK_LOCK hold;
            if (OBJECT_LINK* link = panel->findLinkOfType(CONFIRM_PANEL_TYPE))
                shown = link->target();
        }
        if (shown)
            FlashPanel(static_cast<PANEL*>(shown));
        else
            confirmClose(panel, !(p & PANEL_UNSAVED_KEEP));
        return;
    }
    destroy(panel);
}

void PANEL::destroyNow(PANEL* panel, ScreenRect** list)
{
    if (!panel)
        return;
    {
        // The visible areas have to be copied while the window is still on the desktop, since
        // after detach() it no longer covers anything. They go into the caller's list, so several
        // panels can be closed with one repaint.
        DesktopLock hold;
        panel->window->copyVisibleRects(list);
    }
    panel->window->detach(1);
    delete panel;
}

void PANEL::destroy(PANEL* panel)
{
    if (!panel)
        return;
    ScreenRect* list = nullptr;
    destroyNow(panel, &list);
    // Painting waits until the panel is gone, so that it is not drawn again into the area it left.
    PaintDesktopBackground(&list);
    DeleteScreenRects(&list);
}

PANEL* PANEL::confirmClose(PANEL* panel, bool ask)
{
    return panel ? new CONFIRM_PANEL(panel, ask) : nullptr;
}

// ---- CONFIRM_PANEL ----------------------------------------------------------------------------

namespace {

int ConfirmCallback(void* panel)
{
    static_cast<CONFIRM_PANEL*>(panel)->confirm();
    return 1;
}

}  // namespace

// The target is held through a reference because the protected panel can be destroyed by other
// means while the question is open; confirm() then gets null. The panel argument itself must not
// be null.
CONFIRM_PANEL::CONFIRM_PANEL(PANEL* protectedPanel, bool ask)
    : target(new OBJECT_REF(protectedPanel)), message(nullptr), question(nullptr)
{
    char* text = protectedPanel->getUnsavedMessage();
    const char* asked = ask ? "Do you want to destroy it?" : "";
    const FontMetrics* f = GetDefaultFont();
    // The wider of the two lines sets the width, and 16 gives the labels, which start at x = 8,
    // the same margin on both sides.
    const int w = std::max(f ? f->textWidth(asked) : 0, text && f ? f->textWidth(text) : 0) + 16;
    int px = 0;
    int py = 0;
    GetPanelPosition(&px, &py, CONFIRM_PANEL_TYPE);
    // px is the horizontal centre: px = 400 and w = 216 put the left edge at 292.
    setRect(px - w / 2, py - 8, w, 104);
    setTitle("Warning !");
    message = new TEXT_LABEL(window, 8, 32, text);
    question = new TEXT_LABEL(window, 8, 52, asked);
    // Each 48-pixel button is centred on a fraction of the width. With w = 200, the fractions 0.25
    // and 0.75 give x = 26 and 126, and a lone button at 0.5 gives 76.
    auto button = [this, w](double f, const char* caption, WIDGET_CALLBACK callback, void* argument) {
        auto* b = new BITMAP_CONTROL(window, static_cast<int>(std::floor(w * f - 24)), 72, 48, 20, callback, argument);
        b->setText(caption);
    };
    if (ask) {
        button(0.25, "OK", &ConfirmCallback, this);
        button(0.75, "Cancel", &CloseCallback, this);
    } else {
        button(0.5, "OK", &CloseCallback, this);
    }
    delete[] text;
    RepaintDesktop();
    show(1);
    // This link lets close() find the open question and flash it instead of opening a second one.
    LinkObjects(this, protectedPanel);
}

CONFIRM_PANEL::~CONFIRM_PANEL()
{
    // The window's controls go with the panel; the labels are among them.
    message = nullptr;
    question = nullptr;
    delete target;
}

int CONFIRM_PANEL::getType() const
{
    return CONFIRM_PANEL_TYPE;
}

void CONFIRM_PANEL::confirm()
{
    ScreenRect* list = nullptr;
    // The target is read before this panel is deleted, and destroyNow() bypasses the protection
    // test that would ask again. Both panels add to one list, so the desktop is painted once.
    // After the second call this object no longer exists and only the local list may be used.
    if (auto* protectedPanel = static_cast<PANEL*>(target->get()))
        PANEL::destroyNow(protectedPanel, &list);
    PANEL::destroyNow(this, &list);
    PaintDesktopBackground(&list);
    DeleteScreenRects(&list);
}

// ---- FlashPanel ---------------------------------------------------------------------------------

namespace {

constexpr double kFlashPeriodMs = 500.0;
constexpr int kFlashFace = 254;

// State of one flashing title, allocated by FlashPanel() and freed by FlashEnded(). The panel is
// held by reference so that a step can tell when it has died.
struct Flash {
    OBJECT_REF panel;
    TIMED_CALL* call = nullptr;
    int runs = 0;
    int saved[2] = {0, 0};
};

// Odd runs show the flash face, even ones the saved faces; the fourth run,
// or a panel that died, ends the call.
void FlashStep(void* data)
{
    auto* flash = static_cast<Flash*>(data);
    auto* panel = static_cast<PANEL*>(flash->panel.get());
    if (panel && panel->title && flash->runs < 4) {
        ++flash->runs;
        if (flash->runs % 2 == 1)
            panel->title->setColors(kFlashFace, kFlashFace);
        else
            panel->title->setColors(flash->saved[0], flash->saved[1]);
        panel->redrawTitle();
    }
    // Runs 1 and 3 show the flash face, 2 and 4 restore, so the call stops with the saved faces on
    // show. The cancel comes last because ending the call leads to FlashEnded(), which frees the
    // flash.
    if (!panel || !panel->title || flash->runs >= 4)
        CancelTimedCall(flash->call);
}

void FlashEnded(void* data)
{
    delete static_cast<Flash*>(data);
}

}  // namespace

TIMED_CALL* FlashPanel(PANEL* panel)
{
    if (!panel)
        return nullptr;
    // The panel is brought into view first, even when it has no title and so nothing to flash.
    DeleteMinimisedIcons(panel);
    RaiseDesktopWindow(panel->getWindow());
    if (!panel->title)
        return nullptr;
    auto* flash = new Flash;
    flash->panel.set(panel);
    // The faces have to be saved before the first step can overwrite them.
    panel->title->getColors(&flash->saved[0], &flash->saved[1]);
    flash->call = ScheduleTimedCall(kFlashPeriodMs, &FlashStep, &FlashEnded, flash);
    return flash->call;
}

int IsPanelTypeCode(int code)
{
    return code >= 0x400 && code <= 0x4FF ? 1 : 0;
}

int IsRestorablePanel(const OBJECT* object)
{
    if (!object)
        return 0;
    const int code = object->getType();
    // The ranges differ from IsPanelTypeCode() in both directions: 0x400 and 0x49A are panel codes
    // but not restorable, while 0x2400 is restorable without being in the panel range.
    return (code >= 0x401 && code <= 0x499) || (code >= 0x2400 && code <= 0x24FF) ? 1 : 0;
}

std::vector<OBJECT*> PanelsOfType(int type)
{
    std::vector<OBJECT*> out;
    // The lock protects the walk only. The result holds plain pointers, so the caller must not
    // keep them past the point where a panel may be destroyed.
    LINK_LOCK lock;
    for (OBJECT_LINK* link = PanelList.findLinkOfType(type); link; link = PanelList.findNextLinkOfType(type, link))
        out.push_back(link->target());
    return out;
}
