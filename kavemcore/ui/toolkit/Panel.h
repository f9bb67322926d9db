#pragma once
// The base of every panel of the engine's own GUI: a document object that
// owns one window on the engine desktop, with a title bar of three
// controls (close button, title label, hide button) and a client area.
// Every live panel is linked to PanelList. A panel is stored as record
// "OP01" before its own record.
//
// The title label, the close button ("System\\Ridpnl0.bmp") and the hide
// button ("System\\Hidepnl0.bmp") draw as controls of the window; the hide
// button minimises the panel to an icon.
//
// Main thread only.

#include "KavemApi.h"
#include "mainlib/Object.h"
#include "mainlib/Desktop.h"

#include <cstdint>
#include <vector>

class BITMAP_CONTROL;
class BUTTON;
class FRAME;
class MENU;
class PANEL;
class ScreenRect;
class STREAM;
class TEXT_LABEL;
class TIMED_CALL;

enum : int {
    PANEL_TYPE = 1025,  // 0x401; 0x400-0x4FF are the panel classes
};

// Close protection: bits 0 and 1 together, or bit 2, keep close from
// destroying the panel.
enum : uint32_t {
    PANEL_UNSAVED_ASK = 0x3,
    PANEL_UNSAVED_KEEP = 0x4,
};

// The panel's window: forwards the key hooks and the activation to its
// panel while it has one.
class KAVEM_API PANEL_WINDOW : public DesktopWindow {
public:
    PANEL_WINDOW(int left, int top, int right, int bottom, const char* name, PANEL* panel);

    void beforeKeys() override;
    void onKey(int key) override;
    void afterKeys() override;
    void onActivate(int active) override;
    // The desktop's bounds setters: after an accepted change the panel
    // lays its title bar out again and is told (onLayout).
    void moveBy(int dx, int dy) override;
    int resizeTo(int x, int y, int edges) override;

    PANEL* panel;  // null once the window is being destroyed
};

class KAVEM_API PANEL : public OBJECT {
public:
    // A window (x, y) of width x height named by the title, on the desktop;
    // linked to parent when it is not null; title bar and client area laid
    // out for the width; linked into PanelList.
    PANEL(OBJECT* parent, int x, int y, int width, int height, const char* title);
    // For readers and panels that lay themselves out later (setRect): a
    // window (0, 0, 0, 0), no parent.
    PANEL();
    // Deletes the window's controls, then the window; the links go with the
    // object.
    ~PANEL() override;

    int getType() const override;
    // The title as a stream text + 24.
    int getSize(STREAM& stream) override;
    // Record "OP01": bounds, window flags and title. A stored window that
    // was not on the desktop is taken off it.
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;
    // A window 1 pixel or less wide or high is removed after the load.
    void awake() override;
    const char* getTypeName() const override;

    // Redraws the whole window (full), or only its controls over its
    // visible rectangles.
    virtual void show(int full);
    // Adds "Close" and "Minimize".
    virtual void fillSystemMenu(MENU* menu);
    virtual const char* getTitle();
    virtual void beforeKeys();
    virtual void onKey(int key);
    virtual void afterKeys();
    virtual void onActivate(int active);
    // After every move or resize by the desktop.
    virtual void onLayout();
    // "Panel '%s' has unsaved data." as a new[] text for the caller.
    virtual char* getUnsavedMessage();

    // Sets the window bounds (no repaint) and lays out the title bar and the
    // client area for the size.
    void setRect(int x, int y, int width, int height);
    void setTitle(const char* text);
    // The system menu of the close button, at the title bar's foot.
    MENU* openSystemMenu();
    PANEL_WINDOW* getWindow() const { return window; }

    // Redraws the title label.
    void redrawTitle();
    // After the desktop moved or resized the window: the title bar laid
    // out for the window's bounds, then onLayout.
    void relayout();

    // The close action: a panel whose protection keeps it (bit 2, or bits
    // 0 and 1) gets a confirmation panel, or the one it has is flashed;
    // any other is destroyed. Null does nothing.
    static void close(PANEL* panel);
    // destroyNow, then the desktop repainted where the panel was.
    static void destroy(PANEL* panel);
    // Appends the visible rectangles of the panel's window (and of its
    // minimised icon) to list, takes the window off the desktop and
    // deletes the panel; the caller repaints the list.
    static void destroyNow(PANEL* panel, ScreenRect** list);
    // Takes the panel's window off the desktop and shows its icon (made
    // the first time, at the next icon place); the desktop is repainted.
    static void minimize(PANEL* panel);
    // Makes the confirmation panel for a protected panel: with ask the
    // question and "OK"/"Cancel", else the message and one "OK".
    static PANEL* confirmClose(PANEL* panel, bool ask);

    BITMAP_CONTROL* title;
    BITMAP_CONTROL* hideButton;
    BUTTON* closeButton;
    FRAME* client;
    uint32_t protection;
    PANEL_WINDOW* window;
};

enum : int {
    CONFIRM_PANEL_TYPE = 1100,
};

// The question asked before a panel with unsaved data is destroyed.
class KAVEM_API CONFIRM_PANEL : public PANEL {
public:
    // Laid out for the protected panel's message, shown and linked to it.
    CONFIRM_PANEL(PANEL* target, bool ask);
    ~CONFIRM_PANEL() override;

    int getType() const override;
    // "OK" with ask: destroys the protected panel (when it still lives)
    // and this one, and repaints what they covered.
    void confirm();

    OBJECT_REF* target;
    TEXT_LABEL* message;
    TEXT_LABEL* question;
};

// Brings the panel to the front (back from its icon and onto the screen)
// and flashes its title: every 500 ms four times, the title's faces 254
// on the first and third run and restored on the second and fourth. A
// panel that dies meanwhile ends the flashing. Answers the timed call of
// the flashing (it belongs to the timer ring), null for no panel.
KAVEM_API TIMED_CALL* FlashPanel(PANEL* panel);

// The objects of the type linked to PanelList, collected under the link
// lock.
KAVEM_API std::vector<OBJECT*> PanelsOfType(int type);
// The same as the panel class of that type.
template <class T>
std::vector<T*> PanelsOfTypeAs(int type)
{
    std::vector<T*> out;
    for (OBJECT* panel : PanelsOfType(type))
        out.push_back(static_cast<T*>(panel));
    return out;
}

// 1 for the panel classes' type codes 0x400-0x4FF.
KAVEM_API int IsPanelTypeCode(int code);
// 1 for a panel that minimise icons restore: types 0x401-0x499 and
// 0x2400-0x24FF.
KAVEM_API int IsRestorablePanel(const OBJECT* object);
