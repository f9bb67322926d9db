#pragma once
// The buttons built on BITMAP_CONTROL beyond the push and toggle buttons:
// check boxes, group and radio buttons with their groups, auto-repeat
// image and arrow buttons, and drag handles. Main thread only.

#include "KavemApi.h"
#include "ui/toolkit/Widgets.h"

class RADIO_GROUP;
class TIMED_CALL;

// The text of a check box or radio button: shadowed, never shifted by the
// pressed state.
class KAVEM_API CHECK_TEXT : public SHADOW_TEXT {
public:
    using SHADOW_TEXT::SHADOW_TEXT;
    void draw(IMAGE_CANVAS* canvas, int state) override;
};

// A toggle of width text width + 16 and height 16 showing
// "System\\CheckBox.bmp" (unchecked left, checked right) with its text on
// the right. It never reaches past its window's inner edge: a longer text
// is cut there, so that the box is drawn.
class KAVEM_API CHECK_BOX : public TOGGLE_BUTTON {
public:
    CHECK_BOX(DesktopWindow* window, int x, int y, WIDGET_CALLBACK checkCallback, WIDGET_CALLBACK uncheckCallback,
              void* argument, const char* text);
    void setBounds(int x, int y, int width, int height) override;
};

// The same picture at 16 x 16 without text.
class KAVEM_API SMALL_CHECK_BOX : public TOGGLE_BUTTON {
public:
    SMALL_CHECK_BOX(DesktopWindow* window, int x, int y, WIDGET_CALLBACK checkCallback,
                    WIDGET_CALLBACK uncheckCallback, void* argument);
};

// A member of a RADIO_GROUP's ring. A link whose group went has no group.
class KAVEM_API RADIO_LINK {
public:
    explicit RADIO_LINK(RADIO_GROUP* group);
    RADIO_LINK(const RADIO_LINK&) = delete;
    RADIO_LINK& operator=(const RADIO_LINK&) = delete;
    // Leaves the group's ring and selection.
    virtual ~RADIO_LINK();
    // The group chose another member in its place.
    virtual void deselect() = 0;

    RADIO_GROUP* group;
    RADIO_LINK* next;
    RADIO_LINK* previous;
};

// Keeps the last `capacity` members chosen: with capacity 1 radio
// behaviour.
class KAVEM_API RADIO_GROUP {
public:
    // A capacity below 1 is 1.
    explicit RADIO_GROUP(int capacity);
    RADIO_GROUP(const RADIO_GROUP&) = delete;
    RADIO_GROUP& operator=(const RADIO_GROUP&) = delete;
    // The members stay, without a group.
    ~RADIO_GROUP();

    // The first slot that is empty or holds the link takes it; when every
    // slot holds another member, the first one is deselected, the others
    // move down one slot and the link takes the last.
    void select(RADIO_LINK* link);
    // Clears the link's slot and moves the later members down; answers the
    // slot searched last (capacity when the link held none).
    int unselect(RADIO_LINK* link);
    // The member chosen in a slot; null when empty or outside.
    RADIO_LINK* selected(int slot) const;

    int capacity;
    RADIO_LINK* ring;  // head of the members' ring; null when none
    RADIO_LINK** slots;
};

// A button of a group: a click checks it and enters the group's
// selection, calling the click callback; a click on a checked one leaves
// the selection and calls the uncheck callback.
class KAVEM_API GROUP_BUTTON : public BITMAP_CONTROL {
public:
    GROUP_BUTTON(DesktopWindow* window, RADIO_GROUP* group, const uint8_t* pixels, int x, int y, int width,
                 int height, WIDGET_CALLBACK clickCallback, WIDGET_CALLBACK uncheckCallback,
                 WIDGET_CALLBACK thirdCallback, void* argument);

    int click() override;
    bool isChecked() const { return (flags & WIDGET_PRESSED) != 0; }

    // Released and told (uncheck callback) when the group chooses another.
    class KAVEM_API Link : public RADIO_LINK {
    public:
        Link(GROUP_BUTTON* owner, RADIO_GROUP* group) : RADIO_LINK(group), owner(owner) {}
        void deselect() override;
        GROUP_BUTTON* owner;
    };

    Link link;
    WIDGET_CALLBACK uncheckCallback;
    WIDGET_CALLBACK thirdCallback;  // kept, never called here
};

typedef void (*RADIO_CALLBACK)(void* userData, int value);

// A group button of width text width + 16 and height 16 showing
// "System\\RadioBtn.bmp" with its text. A click always leaves it checked;
// only a click on an unchecked one calls radioCallback(userData, value).
class KAVEM_API RADIO_BUTTON : public GROUP_BUTTON {
public:
    RADIO_BUTTON(DesktopWindow* window, RADIO_GROUP* group, int x, int y, RADIO_CALLBACK radioCallback,
                 void* userData, int value, const char* text);

    int click() override;

    RADIO_CALLBACK radioCallback;
    void* userData;
    int value;
};

// A button that repeats while it is held: the press callback at once,
// then the repeat callback with the mouse events (0.5 s after the first
// repeat of a left press, then with every event), the click callback on
// release. A timed call replays the last mouse event so that a still
// mouse repeats too.
class KAVEM_API IMAGE_BUTTON : public BITMAP_CONTROL {
public:
    IMAGE_BUTTON(DesktopWindow* window, const uint8_t* pixels, int x, int y, int width, int height,
                 WIDGET_CALLBACK pressCallback, WIDGET_CALLBACK clickCallback, WIDGET_CALLBACK repeatCallback,
                 void* argument);
    // Every callback null; text is the tip.
    IMAGE_BUTTON(DesktopWindow* window, const uint8_t* pixels, int x, int y, int width, int height,
                 const char* text);
    // A hold under way on it ends.
    ~IMAGE_BUTTON() override;

    int onMouse(WINDOW_MOUSE_EVENT* event) override;
    virtual void repeat();
    virtual void pressed();
    // Press, the press callback, n repeats, then the click.
    void simulate(int n);

    void setArgument(void* arg) { argument = arg; }
    void setPressCallback(WIDGET_CALLBACK callback) { pressCallback = callback; }
    void setRepeatCallback(WIDGET_CALLBACK callback) { repeatCallback = callback; }

    WIDGET_CALLBACK pressCallback;
    WIDGET_CALLBACK repeatCallback;
};

// The image buttons with the built-in 16 x 9 up or down arrow.
class KAVEM_API ARROW_BUTTON : public IMAGE_BUTTON {
public:
    ARROW_BUTTON(DesktopWindow* window, int x, int y, const char* text);
    ARROW_BUTTON(DesktopWindow* window, int x, int y, const char* text, bool down);
};

typedef int (*DRAG_CALLBACK)(void* argument, int dx, int dy);

// A 16 x 6 handle: pressed, every move while a button is held calls the
// drag callback with the movement since the last one; the release clicks.
class KAVEM_API DRAG_BUTTON : public IMAGE_BUTTON {
public:
    DRAG_BUTTON(DesktopWindow* window, int x, int y, const char* text);
    ~DRAG_BUTTON() override;

    int onMouse(WINDOW_MOUSE_EVENT* event) override;
    virtual void drag(int dx, int dy);
    void setDragCallback(DRAG_CALLBACK callback) { dragCallback = callback; }

    DRAG_CALLBACK dragCallback;
};

// The built-in 16 x 9 arrow images: the normal image, then the pressed.
KAVEM_API const uint8_t* ArrowImage(bool down);
// The same arrows on 16 x 16 images (the list's arrows).
KAVEM_API const uint8_t* SquareArrowImage(bool down);

// The click sound of a disabled control.
inline constexpr const char* BUTTON_SOUND = "System\\Button.wav";

// Hover pictures: the button shows fileHover, raised (a bevel without
// frame), while the mouse is over it, and fileNormal, flat unless checked,
// otherwise; each picture is an INDEXED_PICTURE with mode 1 at (0, 0).
// A hover file that cannot be read while the normal one can gives way to
// the normal one. The leave state shows at once.
KAVEM_API void SetHoverBitmaps(BITMAP_CONTROL* button, const char* fileNormal, const char* fileHover);
// The same after the caption becomes a plain text of the default font.
KAVEM_API void SetHoverBitmapsPlain(BITMAP_CONTROL* button, const char* fileNormal, const char* fileHover);
// Shows the leave state once (the normal picture, flat unless checked).
KAVEM_API void RemoveHoverBitmaps(BITMAP_CONTROL* button);
// The style of a hovered (or checked) button with hover pictures.
inline constexpr int HOVER_STYLE = 0xF10;

// A button with a caption and a tip (not owned), attached to the window.
KAVEM_API BITMAP_CONTROL* MakeCaptionButton(DesktopWindow* window, int x, int y, int width, int height,
                                            const char* text, WIDGET_CALLBACK click, void* argument,
                                            const char* tip);
