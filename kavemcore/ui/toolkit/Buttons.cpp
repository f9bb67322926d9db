/*
 * Puts check boxes, group and radio buttons, repeating image buttons and hover pictures on top of
 * BITMAP_CONTROL. A group button carries a link that joins its group's ring when built; a click
 * puts the link into the group's slots, and a full group drops its oldest choice through that
 * link's deselect, which releases the button. The pressed flag doubles as the checked state of
 * group buttons. Hover pictures work through event handlers on the button, each holding its own
 * file name.
 */
#include "ui/toolkit/Buttons.h"

#include "mainlib/EngineFonts.h"
#include "mainlib/ScreenBitmap.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Colours of the built-in arrows.
constexpr uint8_t kFrame = 176, kFace = 184, kLight = 191, kShadow = 180, kPressedInk = 242;
constexpr int kArrowWidth = 16, kArrowHeight = 9;

using ArrowPixels = std::vector<uint8_t>;

// Normal image then pressed image, 16 pixels wide and height high; the
// triangle's rows are 2, 4 and 6 pixels wide about columns 7-8, its tip up
// (or down) (height - 3) / 2 rows from the top (bottom).
ArrowPixels MakeArrow(bool down, int height)
{
    ArrowPixels pixels(static_cast<size_t>(2 * kArrowWidth * height));
    const int tip = (height - 3) / 2;
    for (int image = 0; image < 2; ++image) {
        uint8_t* p = pixels.data() + image * kArrowWidth * height;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < kArrowWidth; ++x) {
                // The first test that fits wins, so the frame beats the bevel and the lit left and
                // top edges beat the shadow where they meet. The triangle is painted last, over
                // all of these.
                uint8_t c = kFace;
                if (x == 0 || y == 0 || x == kArrowWidth - 1 || y == height - 1)
                    c = kFrame;
                else if (image == 0 && (x == 1 || y == 1))
                    c = kLight;
                else if (image == 0 && (x == kArrowWidth - 2 || y == height - 2))
                    c = kShadow;
                else if (image == 1 && (x == 1 || y == 1))
                    c = kShadow;
                // Counting rows from the bottom turns the triangle over: at height 16 tip is 6, so
                // the down arrow has its tip at y 9 and its widest row at y 7.
                const int row = down ? height - 1 - y : y;
                if (row >= tip && row <= tip + 2) {
                    const int half = row - tip + 1;  // 1, 2, 3: widths 2, 4, 6
                    if (x >= 8 - half && x <= 7 + half)
                        c = image == 0 ? kLight : kPressedInk;
                }
                p[y * kArrowWidth + x] = c;
            }
    }
    return pixels;
}

const ArrowPixels kUpArrow = MakeArrow(false, kArrowHeight);
const ArrowPixels kDownArrow = MakeArrow(true, kArrowHeight);
const ArrowPixels kSquareUpArrow = MakeArrow(false, kArrowWidth);
const ArrowPixels kSquareDownArrow = MakeArrow(true, kArrowWidth);

int TextWidth(const char* text)
{
    const FontMetrics* font = GetDefaultFont();
    return text && font ? font->textWidth(text) : 0;
}

// The picture of a check box or radio button and its text on the right.
void SetUpCheckFace(BITMAP_CONTROL* c, const char* pictureFile, const char* text, int pressedBackground)
{
    c->setLook(nullptr);
    c->setColors(184, pressedBackground);
    c->setPictureFileIndexed(pictureFile, 1, 0, 0);
    if (text) {
        CHECK_TEXT* part = new CHECK_TEXT(text);
        part->setColors(178, 178);
        part->setShadowColors(187, 187);
        c->setTextObject(part);
    }
    c->layout();
}

}  // namespace

// ---- Check boxes ----------------------------------------------------------------------

void CHECK_TEXT::draw(IMAGE_CANVAS* canvas, int state)
{
    SHADOW_TEXT::draw(canvas, state & ~WIDGET_PRESSED);
}

CHECK_BOX::CHECK_BOX(DesktopWindow* window, int x, int y, WIDGET_CALLBACK checkCallback,
                     WIDGET_CALLBACK uncheckCallback, void* argument, const char* text)
    : TOGGLE_BUTTON(window, 0, x, y, TextWidth(text) + 16, 16, checkCallback, uncheckCallback, argument)
{
    SetUpCheckFace(this, "System\\CheckBox.bmp", text, 184);
    // Virtual calls made while the base is being built do not reach this class's setBounds, so the
    // bounds are set once more here to apply the cut at the window's edge.
    setBounds(x, y, width(), 16);
}

// In a window 100 wide, a box at x 80 asking for 56 pixels would end at 136, past 98, so it gets
// 18. Further right the floor of 16 wins over the margin.
void CHECK_BOX::setBounds(int x, int y, int w, int h)
{
    // Its window's frame (2 pixels) stays clear; the picture always shows.
    if (window && x + w > window->width - 2)
        w = std::max(16, window->width - 2 - x);
    TOGGLE_BUTTON::setBounds(x, y, w, h);
}

SMALL_CHECK_BOX::SMALL_CHECK_BOX(DesktopWindow* window, int x, int y, WIDGET_CALLBACK checkCallback,
                                 WIDGET_CALLBACK uncheckCallback, void* argument)
    : TOGGLE_BUTTON(window, 0, x, y, 16, 16, checkCallback, uncheckCallback, argument)
{
    SetUpCheckFace(this, "System\\CheckBox.bmp", nullptr, 186);
}

// ---- Groups ---------------------------------------------------------------------------------

RADIO_LINK::RADIO_LINK(RADIO_GROUP* g) : group(g), next(this), previous(this)
{
    if (!group)
        return;
    // The new link goes in just before the head, which is the end of the ring. A lone link points
    // at itself both ways, so the insertion needs no null tests.
    if (RADIO_LINK* head = group->ring) {
        next = head;
        previous = head->previous;
        head->previous->next = this;
        head->previous = this;
    } else {
        group->ring = this;
    }
}

RADIO_LINK::~RADIO_LINK()
{
    if (!group)
        return;
    // Gives up the slot without a deselect call: the derived part of the link is already destroyed
    // here, and deselect is pure virtual in this class.
    group->unselect(this);
    if (group->ring == this)
        group->ring = next != this ? next : nullptr;
    previous->next = next;
    next->previous = previous;
}

RADIO_GROUP::RADIO_GROUP(int n) : capacity(n < 1 ? 1 : n), ring(nullptr), slots(new RADIO_LINK*[capacity]())
{
}

RADIO_GROUP::~RADIO_GROUP()
{
    // Clearing each link's group makes its later destructor and clicks pass over the freed group.
    // The loop tests after stepping because the ring has no null end.
    if (RADIO_LINK* head = ring) {
        RADIO_LINK* link = head;
        do {
            link->group = nullptr;
            link = link->next;
        } while (link != head);
    }
    delete[] slots;
}

// Slots fill from the front and unselect closes gaps, so an empty slot means the link is not held
// further on and it never takes two. With capacity 2 holding A and B, choosing C leaves B and C
// and deselects A; choosing B again changes nothing.
void RADIO_GROUP::select(RADIO_LINK* link)
{
    for (int i = 0; i < capacity; ++i)
        if (!slots[i] || slots[i] == link) {
            slots[i] = link;
            return;
        }
    RADIO_LINK* first = slots[0];
    for (int i = 0; i + 1 < capacity; ++i)
        slots[i] = slots[i + 1];
    slots[capacity - 1] = link;
    // Comes last, so that an uncheck callback already finds the new selection in the slots.
    first->deselect();
}

int RADIO_GROUP::unselect(RADIO_LINK* link)
{
    int i = 0;
    while (i < capacity && slots[i] != link)
        ++i;
    if (i == capacity)
        return i;
    for (int k = i; k + 1 < capacity; ++k)
        slots[k] = slots[k + 1];
    slots[capacity - 1] = nullptr;
    return i;
}

RADIO_LINK* RADIO_GROUP::selected(int slot) const
{
    return slot >= 0 && slot < capacity ? slots[slot] : nullptr;
}

// No unselect is needed here, as the group has already dropped this link from its slots.
void GROUP_BUTTON::Link::deselect()
{
    owner->release();
    if (owner->uncheckCallback)
        owner->uncheckCallback(owner->argument);
}

GROUP_BUTTON::GROUP_BUTTON(DesktopWindow* window, RADIO_GROUP* group, const uint8_t* pixels, int x, int y,
                           int width, int height, WIDGET_CALLBACK clickCallback, WIDGET_CALLBACK uncheck,
                           WIDGET_CALLBACK third, void* arg)
    : BITMAP_CONTROL(window, pixels, x, y, width, height, clickCallback, arg),
      link(this, group),
      uncheckCallback(uncheck),
      thirdCallback(third)
{
}

int GROUP_BUTTON::click()
{
    // Unselect does not call deselect, so the uncheck callback runs just once, from here.
    if (isChecked()) {
        if (link.group)
            link.group->unselect(&link);
        release();
        return uncheckCallback ? uncheckCallback(argument) : 0;
    }
    // The button is pressed and in the group's slots before its click callback runs. When the
    // group is full, the uncheck callback of the button pushed out comes before it.
    press();
    if (link.group)
        link.group->select(&link);
    return clickCallback ? clickCallback(argument) : 0;
}

RADIO_BUTTON::RADIO_BUTTON(DesktopWindow* window, RADIO_GROUP* group, int x, int y, RADIO_CALLBACK callback,
                           void* data, int v, const char* text)
    : GROUP_BUTTON(window, group, nullptr, x, y, TextWidth(text) + 16, 16, nullptr, nullptr, nullptr, nullptr),
      radioCallback(callback),
      userData(data),
      value(v)
{
    SetUpCheckFace(this, "System\\RadioBtn.bmp", text, 184);
}

int RADIO_BUTTON::click()
{
    // Must be read before press, which marks the button checked and would hide a first click.
    const bool wasChecked = isChecked();
    press();
    if (!wasChecked) {
        if (link.group)
            link.group->select(&link);
        if (radioCallback)
            radioCallback(userData, value);
    }
    return 0;
}

// ---- Image, arrow and drag buttons ------------------------------------------------------

IMAGE_BUTTON::IMAGE_BUTTON(DesktopWindow* window, const uint8_t* pixels, int x, int y, int width, int height,
                           WIDGET_CALLBACK onPress, WIDGET_CALLBACK onClick, WIDGET_CALLBACK onRepeat, void* arg)
    : BITMAP_CONTROL(window, pixels, x, y, width, height, onClick, arg), pressCallback(onPress), repeatCallback(onRepeat)
{
}

IMAGE_BUTTON::IMAGE_BUTTON(DesktopWindow* window, const uint8_t* pixels, int x, int y, int width, int height,
                           const char* text)
    : IMAGE_BUTTON(window, pixels, x, y, width, height, nullptr, nullptr, nullptr, nullptr)
{
    tipText = text;
}

void IMAGE_BUTTON::repeat()
{
    if (repeatCallback)
        repeatCallback(argument);
}

void IMAGE_BUTTON::pressed()
{
    if (pressCallback)
        pressCallback(argument);
}

// Runs the callbacks in the order of a real hold, without mouse input or waiting; with n of 0 or
// less only the press and the click remain.
void IMAGE_BUTTON::simulate(int n)
{
    press();
    pressed();
    for (int i = 0; i < n; ++i)
        repeat();
    click();
}

const uint8_t* ArrowImage(bool down)
{
    return down ? kDownArrow.data() : kUpArrow.data();
}

const uint8_t* SquareArrowImage(bool down)
{
    return down ? kSquareDownArrow.data() : kSquareUpArrow.data();
}

ARROW_BUTTON::ARROW_BUTTON(DesktopWindow* window, int x, int y, const char* text)
    : IMAGE_BUTTON(window, ArrowImage(false), x, y, kArrowWidth, kArrowHeight, text)
{
}

ARROW_BUTTON::ARROW_BUTTON(DesktopWindow* window, int x, int y, const char* text, bool down)
    : IMAGE_BUTTON(window, ArrowImage(down), x, y, kArrowWidth, kArrowHeight, text)
{
}

DRAG_BUTTON::DRAG_BUTTON(DesktopWindow* window, int x, int y, const char* text)
    : IMAGE_BUTTON(window, nullptr, x, y, 16, 6, text), dragCallback(nullptr)
{
}

void DRAG_BUTTON::drag(int dx, int dy)
{
    if (dragCallback)
        dragCallback(argument, dx, dy);
}

// ---- Hover pictures ------------------------------------------------------------------

namespace {

bool Readable(const char* fileName)
{
    ScreenBitmap* bitmap = fileName ? LoadScreenBitmap(fileName) : nullptr;
    ReleaseScreenBitmap(bitmap);
    return bitmap != nullptr;
}

// Shows the picture of the file (owned by the handler, the extra word) in
// the look of the event.
void SetHoverLook(BITMAP_CONTROL* button, int event, const std::string* file)
{
    CONTROL_LOOK* look = button->getLook();
    if (!look) {
        look = new CONTROL_LOOK;
        button->setLook(look);
    }
    const bool raised = event == CONTROL_MOUSE_ENTER || (button->flags & WIDGET_PRESSED);
    look->setStyle(raised ? HOVER_STYLE : 0);
    button->setPictureFileIndexed(file->c_str(), 1, 0, 0);
    button->redraw();
}

int HoverHandler(int event, void*, void* data, void* extra)
{
    SetHoverLook(static_cast<BITMAP_CONTROL*>(data), event, static_cast<const std::string*>(extra));
    return 0;
}

void ReleaseFile(void* extra)
{
    // The cast back to the string type is needed, as deleting through a void pointer is undefined
    // and would not run the string's destructor.
    delete static_cast<std::string*>(extra);
}

int RunLeaveHandler(CONTROL_EVENT_HANDLER handler, int event, void* data, void* extra, void*)
{
    // Comparing the handler's address picks out the ones added by SetHoverBitmaps; only for those
    // is the extra word known to be a string.
    if (handler != &HoverHandler)
        return 0;
    HoverHandler(event, nullptr, data, extra);
    return 1;
}

}  // namespace

void SetHoverBitmaps(BITMAP_CONTROL* button, const char* fileNormal, const char* fileHover)
{
    if (!button || !fileNormal || !fileHover)
        return;
    const char* hover = (!Readable(fileHover) && Readable(fileNormal)) ? fileNormal : fileHover;
    // Each handler gets its own copy of the name, because each is paired with a ReleaseFile that
    // deletes it. The caller's strings need not outlive this call.
    button->addEventHandler(CONTROL_MOUSE_ENTER, &HoverHandler, button, new std::string(hover), &ReleaseFile);
    button->addEventHandler(CONTROL_MOUSE_LEAVE, &HoverHandler, button, new std::string(fileNormal),
                            &ReleaseFile);
    // Has to follow the registration above, as it runs the new leave handler to show the normal
    // picture now.
    RemoveHoverBitmaps(button);
}

void SetHoverBitmapsPlain(BITMAP_CONTROL* button, const char* fileNormal, const char* fileHover)
{
    if (!button)
        return;
    button->setTextObject(new CONTROL_TEXT(button->getText()));
    SetHoverBitmaps(button, fileNormal, fileHover);
}

void RemoveHoverBitmaps(BITMAP_CONTROL* button)
{
    if (button)
        button->forEachHandler(CONTROL_MOUSE_LEAVE, &RunLeaveHandler, nullptr);
}

BITMAP_CONTROL* MakeCaptionButton(DesktopWindow* window, int x, int y, int width, int height, const char* text,
                                  WIDGET_CALLBACK click, void* argument, const char* tip)
{
    auto* b = new BITMAP_CONTROL(window, x, y, width, height, click, argument);
    b->setText(text);
    b->tipText = tip;
    b->attach();
    return b;
}
