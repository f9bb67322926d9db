#include "ui/toolkit/WarningPanel.h"

#include "ui/toolkit/MouseInput.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/Widgets.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr int kEnterKey = 269;
constexpr int kBackspaceKey = 265;
constexpr int kButtonsTop = 70;
constexpr int kTextTop = 40;

WARNING_PANEL* gTop = nullptr;

// The buttons' pictures: a face of 184 with a one-pixel bevel (188 top and
// left, 180 bottom and right) and a mark in 0: a tick or a cross.
struct ButtonPicture {
    uint8_t pixels[WARNING_BUTTON_WIDTH * WARNING_BUTTON_HEIGHT];
};

ButtonPicture MakePicture(bool tick)
{
    constexpr int w = WARNING_BUTTON_WIDTH;
    constexpr int h = WARNING_BUTTON_HEIGHT;
    ButtonPicture p{};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t c = 184;
            if (x == 0 || y == 0)
                c = 188;
            else if (x == w - 1 || y == h - 1)
                c = 180;
            p.pixels[y * w + x] = c;
        }
    auto dot = [&](int x, int y) {
        if (x > 0 && x < w - 1 && y > 0 && y < h - 1) {
            p.pixels[y * w + x] = 0;
            p.pixels[y * w + x + 1] = 0;
        }
    };
    if (tick) {
        for (int i = 0; i < 6; ++i)
            dot(16 + i, 15 + i);
        for (int i = 0; i < 12; ++i)
            dot(22 + i, 20 - i);
    } else {
        for (int i = 0; i < 14; ++i) {
            dot(17 + i, 9 + i);
            dot(30 - i, 9 + i);
        }
    }
    return p;
}

const uint8_t* ConfirmPixels()
{
    static const ButtonPicture picture = MakePicture(true);
    return picture.pixels;
}

const uint8_t* CancelPixels()
{
    static const ButtonPicture picture = MakePicture(false);
    return picture.pixels;
}

int ConfirmClicked(void* panel)
{
    static_cast<WARNING_PANEL*>(panel)->confirm();
    return 1;
}

int CancelClicked(void* panel)
{
    static_cast<WARNING_PANEL*>(panel)->close();
    return 1;
}

int WarningMouseFilter(INPUT_EVENT* event, void*)
{
    auto* e = static_cast<WINDOW_MOUSE_EVENT*>(event);
    if ((e->buttons & 5) == 0 || !gTop)
        return 1;
    DesktopWindow* w = gTop->window;
    const int x = e->x - w->left;
    const int y = e->y - w->top;
    if (x < 0 || y < WARNING_TITLE_ROWS || x >= w->width || y >= w->height)
        return 1;
    const int answer = w->mouseEvent(e);
    return answer ? answer : 1;
}

WIDGET* MakeButton(DesktopWindow* window, const uint8_t* pixels, int x, WIDGET_CALLBACK click, void* panel)
{
    auto* button = new WIDGET(window, pixels, x, kButtonsTop, WARNING_BUTTON_WIDTH, WARNING_BUTTON_HEIGHT, click,
                              panel, nullptr);
    button->flags |= WIDGET_SINGLE_IMAGE;
    return button;
}

}  // namespace

WARNING_PANEL::WARNING_PANEL(int x, int y, int width, void* arg, const char* message)
    : PANEL(nullptr, x - width / 2, y, width, WARNING_PANEL_HEIGHT, "WARNING"),
      previous(gTop),
      filter(nullptr),
      textCopy(nullptr),
      confirmButton(nullptr),
      cancelButton(nullptr),
      text(nullptr),
      argument(arg),
      confirmCallback(nullptr),
      closeCallback(nullptr)
{
    const char* source = message ? message : "";
    textCopy = new char[std::strlen(source) + 1];
    std::strcpy(textCopy, source);
    confirmButton = MakeButton(window, ConfirmPixels(), 8, &ConfirmClicked, this);
    cancelButton = MakeButton(window, CancelPixels(), width - 56, &CancelClicked, this);
    text = new TEXT_CONTROL(window, 3, width / 2, kTextTop, textCopy);
    InstallMouseHandling();
    filter = new MOUSE_FILTER(&WarningMouseFilter, GetDesktopMouseChain());
    gTop = this;
}

WARNING_PANEL::~WARNING_PANEL()
{
    delete filter;
    delete confirmButton;
    delete cancelButton;
    delete text;
    delete[] textCopy;
    // The stack: this panel leaves it wherever it is.
    if (gTop == this) {
        gTop = previous;
    } else {
        for (WARNING_PANEL* p = gTop; p; p = p->previous)
            if (p->previous == this) {
                p->previous = previous;
                break;
            }
    }
}

void WARNING_PANEL::onKey(int key)
{
    if (key == kEnterKey)
        confirmButton->click();
    else if (key == kBackspaceKey)
        cancelButton->click();
    else
        PANEL::onKey(key);
}

void WARNING_PANEL::setConfirm(WARNING_CALLBACK callback, void* arg)
{
    confirmCallback = callback;
    argument = arg;
}

void WARNING_PANEL::confirm()
{
    if (confirmCallback)
        confirmCallback(argument);
    close();
}

void WARNING_PANEL::close()
{
    const WARNING_CALLBACK callback = closeCallback;
    void* const arg = argument;
    PANEL::destroy(this);
    if (callback)
        callback(arg);
}

WARNING_PANEL* GetTopWarningPanel()
{
    return gTop;
}
