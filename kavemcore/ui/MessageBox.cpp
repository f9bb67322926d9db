/*
 * Shows a message panel with text lines and a row of buttons. ShowMessageBoxEx creates the box,
 * adds the buttons, and only then calls layout, which sizes the window from both; afterwards it
 * places the box on the screen. A pressed button runs its own callback, records its index and
 * destroys the box if it still exists. The destructor reports that index and then calls the close
 * callback, so these also run when the box is closed in another way.
 */
#include "ui/MessageBox.h"

#include "mainlib/Desktop.h"
#include "mainlib/EngineFonts.h"
#include "ui/Widgets.h"

#include <algorithm>
#include <string>

namespace {

constexpr int kLineLeft = 8;
constexpr int kLinesTop = 32;
constexpr int kLineGap = 3;
constexpr int kInitialButtonWidth = 60;

// A text line: a label as wide as its text that takes no press.
BITMAP_CONTROL* MakeLabel(DesktopWindow* window, int x, int y, const char* text)
{
    const FontMetrics* font = GetDefaultFont();
    // An empty line has no text width; at least 1 keeps its box from being empty, and it still
    // takes up a row.
    const int width = std::max(1, font->textWidth(text));
    auto* label = new BITMAP_CONTROL(window, x, y, width, font->getHeight() + 2);
    label->setLook(nullptr);
    label->background[1] = label->background[0];
    label->flags |= WIDGET_IGNORE_PRESS;
    auto* caption = new CONTROL_TEXT(text);
    caption->alignment = 0;
    label->setTextObject(caption);
    label->layout();
    return label;
}

int Width(const Control* c)
{
    // Box edges are inclusive: left 8 and right 107 make 100 pixels.
    return c->box.right - c->box.left + 1;
}

int Height(const Control* c)
{
    return c->box.bottom - c->box.top + 1;
}

}  // namespace

MESSAGE_BOX::MESSAGE_BOX(const char* text, MESSAGE_CALLBACK onClose, void* closeArg)
    : PANEL(),
      closeCallback(onClose),
      closeArgument(closeArg),
      buttonWidth(kInitialButtonWidth),
      resultCallback(nullptr),
      resultArgument(nullptr),
      resultValue(-1),
      more(nullptr)
{
    const std::string copy = text ? text : "";
    size_t at = 0;
    // Each newline ends a line, so a blank line in the middle is kept as an empty label. A newline
    // at the very end adds no further line, and an empty text gives none.
    for (size_t end; (end = copy.find('\n', at)) != std::string::npos; at = end + 1)
        addLine(copy.substr(at, end - at).c_str());
    if (at < copy.size())
        addLine(copy.substr(at).c_str());
}

MESSAGE_BOX::~MESSAGE_BOX()
{
    // The value is still -1 when no button was recorded.
    if (resultCallback)
        resultCallback(resultArgument, resultValue);
    if (closeCallback)
        closeCallback(closeArgument);
    // The lines beyond the shown ones may be off the window's ring.
    for (int i = MESSAGE_BOX_MAX_LINES; i < lines.getCount(); ++i)
        delete getLine(i);
    actions.clear();
}

BITMAP_CONTROL* MESSAGE_BOX::getLine(int i) const
{
    return static_cast<BITMAP_CONTROL*>(lines.get(i));
}

BITMAP_CONTROL* MESSAGE_BOX::getButton(int i) const
{
    return static_cast<BITMAP_CONTROL*>(buttons.get(i));
}

void MESSAGE_BOX::addLine(const char* text)
{
    // All lines start at the same place; layout spreads them out.
    lines.add(MakeLabel(window, kLineLeft, kLinesTop, text));
}

BITMAP_CONTROL* MESSAGE_BOX::addButton(const char* text, MESSAGE_CALLBACK callback, void* argument, int index)
{
    // Each action has its own heap block, so the raw pointer given to the button stays valid when
    // the list grows.
    actions.push_back(std::make_unique<MESSAGE_BUTTON_ACTION>(MESSAGE_BUTTON_ACTION{callback, argument, this, index}));
    auto* button = new BITMAP_CONTROL(window, 8, 32, buttonWidth + 4, MESSAGE_BUTTON_HEIGHT, &MessageButtonAction,
                                      actions.back().get());
    if (text)
        button->setText(text);
    buttons.add(button);
    return button;
}

void MESSAGE_BOX::layout()
{
    const int shown = std::min(lines.getCount(), static_cast<int>(MESSAGE_BOX_MAX_LINES));
    // Holds the rightmost column used by the text, not a width: a 200 pixel line from column 8
    // makes it 207.
    int a = kLineLeft;
    for (int i = 0; i < shown; ++i)
        a = std::max(a, kLineLeft + std::min(Width(getLine(i)), static_cast<int>(MESSAGE_BOX_MAX_LINE_WIDTH)) - 1);
    int y = kLinesTop;
    for (int i = 0; i < shown; ++i) {
        BITMAP_CONTROL* line = getLine(i);
        const int d = std::min(Width(line), static_cast<int>(MESSAGE_BOX_MAX_LINE_WIDTH));
        // Only the first line is centred, against the widest one: with a = 207 and a 100 pixel
        // line, x is (8 + 207 - 100) / 2 = 57.
        const int x = i == 0 ? (kLineLeft + a - d) / 2 : line->box.left;
        const int h = Height(line);
        line->setBounds(x, y, d, h);
        y += h + kLineGap;
    }
    // Lines past the maximum leave the window but stay in the list, and the destructor deletes
    // them.
    for (int i = shown; i < lines.getCount(); ++i)
        getLine(i)->detach();
    if (lines.getCount() > MESSAGE_BOX_MAX_LINES) {
        // Made once and reused when layout runs again.
        if (!more)
            more = MakeLabel(window, kLineLeft, y, "...");
        more->setBounds(kLineLeft, y, Width(more), Height(more));
        y += Height(more) + kLineGap;
    }
    a = std::max(a, static_cast<int>(MESSAGE_BOX_MIN_TEXT_WIDTH));
    const int n = buttons.getCount();
    if (n > 0) {
        // Button centres are one pitch apart, and the larger divisor for the width leaves gaps
        // between them. For a = 308 and two buttons, pitch is 100, width 75, and they start at 71
        // and 171.
        const int pitch = (a - 8) / (n + 1);
        const int w = (a - 8) / (n + 2);
        buttonWidth = w;
        int x = pitch - w / 2 + 8;
        for (int i = 0; i < n; ++i, x += pitch) {
            BITMAP_CONTROL* button = getButton(i);
            button->setBounds(x, y, w, MESSAGE_BUTTON_HEIGHT);
            button->layout();
        }
        y += MESSAGE_BUTTON_HEIGHT + 2;
    }
    setRect(0, 0, a + 8, y + 8);
}

int MessageButtonAction(void* argument)
{
    auto* action = static_cast<MESSAGE_BUTTON_ACTION*>(argument);
    if (!action)
        return 0;
    // The callback may close the box, and the action goes with it.
    MESSAGE_BOX* box = action->box;
    const int index = action->index;
    if (action->callback)
        action->callback(action->argument);
    if (box) {
        {
            LINK_LOCK hold;
            // Looks the box up by address only, without reading through a pointer that may be
            // stale. Not in the list means the callback has closed it already. The lock ends with
            // this block, before the box is destroyed.
            if (!FindLinkTo(&PanelList, box))
                return 0;
        }
        // Set before destroy, because the destructor passes it to resultCallback.
        box->resultValue = index;
        PANEL::destroy(box);
    }
    return 0;
}

MESSAGE_BOX* ShowMessageBoxEx(const char* title, const char* text, int n, const char* const* texts,
                              const MESSAGE_CALLBACK* callbacks, void* const* arguments,
                              MESSAGE_CALLBACK closeCallback, void* closeArgument)
{
    auto* box = new MESSAGE_BOX(text, closeCallback, closeArgument);
    for (int i = 0; i < n; ++i)
        box->addButton(texts ? texts[i] : nullptr, callbacks ? callbacks[i] : nullptr,
                       arguments ? arguments[i] : nullptr, i);
    box->layout();
    box->setTitle(title);
    // Centred on the screen, kept on it.
    const Gr_box screen = GetScreenBox();
    const int width = box->window->width;
    const int height = box->window->height;
    int x = (screen.left + screen.right) / 2;
    int y = (screen.top + screen.bottom) / 2;
    // x is the box's middle, y a point 8 below its top edge. On a screen of columns 0 to 1023 a
    // 200 pixel box gets x = 511 and its left edge at 411. The lower bound is applied last, so a
    // box larger than the screen keeps its left and top edges visible.
    x = std::max(screen.left + width / 2, std::min(x, screen.right + 1 - width + width / 2));
    y = std::max(screen.top + 8, std::min(y, screen.bottom + 1 - height + 8));
    box->setRect(x - width / 2, y - 8, width, height);
    RepaintDesktop();
    box->window->bringToFront();
    return box;
}
