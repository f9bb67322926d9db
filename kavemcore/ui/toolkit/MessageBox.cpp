/*
 * Builds text boxes with a row of buttons, opens them on the desktop and reports how they ended.
 * The plain forms make, lay out and open a box, then return at once; the press and close callbacks
 * run later. The waiting forms are for other threads: they have the main thread make the box, then
 * sleep on a notification that the box's destructor sets through its close callback. Caller and
 * box share that state through a counted handle, so it lasts until both have let go.
 */
#include "ui/toolkit/MessageBox.h"

#include "Device/PanelPositions.h"
#include "mainlib/Desktop.h"
#include "mainlib/EngineFonts.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/TerminalOutput.h"
#include "report/Sounds.h"
#include "sysdeck/Sync.h"
#include "ui/toolkit/DisplayControls.h"
#include "ui/toolkit/Widgets.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>

namespace {

constexpr int kLineLeft = 8;
constexpr int kLinesTop = 32;
constexpr int kLineGap = 3;
constexpr int kInitialButtonWidth = 60;

// A text line: a label as wide as its text (and its shadow) that takes no
// press, text 178 with a 187 shadow on the face 184.
BITMAP_CONTROL* MakeLabel(DesktopWindow* window, int x, int y, const char* text)
{
    // The width has one extra pixel for the shadow and is at least 1, so an empty line still gives
    // a box of one column and keeps its height in the layout.
    const FontMetrics* font = GetDefaultFont();
    const int width = std::max(1, font->textWidth(text) + 1);
    auto* label = new BITMAP_CONTROL(window, x, y, width, font->getHeight() + 2);
    label->setLook(nullptr);
    label->background[1] = label->background[0];
    label->flags |= WIDGET_IGNORE_PRESS;
    auto* caption = new SHADOW_TEXT(text);
    caption->colour[0] = caption->colour[1] = 178;
    caption->setShadowColors(187, 187);
    caption->alignment = 0;
    label->setTextObject(caption);
    label->layout();
    return label;
}

int Width(const Control* c)
{
    // Boxes are inclusive, hence the + 1: left 8 and right 107 make a width of 100.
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
      more(nullptr),
      progress(nullptr)
{
    // Splits the text at each newline. An empty line in the middle is kept, but a newline at the
    // very end adds none: "a\n\nb\n" gives "a", "" and "b". Null or empty text gives no lines.
    const std::string copy = text ? text : "";
    size_t at = 0;
    for (size_t end; (end = copy.find('\n', at)) != std::string::npos; at = end + 1)
        addLine(copy.substr(at, end - at).c_str());
    if (at < copy.size())
        addLine(copy.substr(at).c_str());
}

MESSAGE_BOX::~MESSAGE_BOX()
{
    // Both callbacks run while the box's own members still exist, the result first. This is the
    // one place where they are called, so they fire once however the box goes away.
    if (resultCallback)
        resultCallback(resultArgument, resultValue);
    if (closeCallback)
        closeCallback(closeArgument);
    // The lines beyond the shown ones may be off the window's ring.
    for (int i = MESSAGE_BOX_MAX_LINES; i < lines.getCount(); ++i)
        delete getLine(i);
    // The buttons hold raw pointers into these actions, so an action must not be released while
    // its button can still be pressed.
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
    // Every line starts at the same spot; layout() stacks them later.
    lines.add(MakeLabel(window, kLineLeft, kLinesTop, text));
}

BITMAP_CONTROL* MESSAGE_BOX::addButton(const char* text, MESSAGE_CALLBACK callback, void* argument, int index)
{
    // Each action is allocated on its own, so its address stays the same when the vector grows;
    // the button keeps that address as its argument.
    actions.push_back(std::make_unique<MESSAGE_BUTTON_ACTION>(MESSAGE_BUTTON_ACTION{callback, argument, this, index}));
    // The position and width are provisional: layout() sets them from the number of buttons. It
    // must therefore run after the last button is added.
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
    // From here a is the rightmost pixel column of the text, inclusive. A widest line of 100
    // pixels gives 8 + 100 - 1 = 107. Lines beyond the shown ones do not count.
    int a = kLineLeft;
    for (int i = 0; i < shown; ++i)
        a = std::max(a, kLineLeft + std::min(Width(getLine(i)), static_cast<int>(MESSAGE_BOX_MAX_LINE_WIDTH)) - 1);
    int y = kLinesTop;
    for (int i = 0; i < shown; ++i) {
        BITMAP_CONTROL* line = getLine(i);
        const int d = std::min(Width(line), static_cast<int>(MESSAGE_BOX_MAX_LINE_WIDTH));
        // Only the first line is centred, over the text and not over the box, since the minimum
        // width is applied further down. With a = 107 a first line of 50 pixels goes to (8 + 107 -
        // 50) / 2 = 32. The other lines keep their left edge.
        const int x = i == 0 ? (kLineLeft + a - d) / 2 : line->box.left;
        const int h = Height(line);
        line->setBounds(x, y, d, h);
        y += h + kLineGap;
    }
    // Detached lines no longer belong to the window, which is why the destructor deletes them
    // itself.
    for (int i = shown; i < lines.getCount(); ++i)
        getLine(i)->detach();
    if (lines.getCount() > MESSAGE_BOX_MAX_LINES) {
        // The "..." label is made once and reused, so a repeated layout() only moves it.
        if (!more)
            more = MakeLabel(window, kLineLeft, y, "...");
        more->setBounds(kLineLeft, y, Width(more), Height(more));
        y += Height(more) + kLineGap;
    }
    a = std::max(a, static_cast<int>(MESSAGE_BOX_MIN_TEXT_WIDTH));
    const int n = buttons.getCount();
    if (n > 0) {
        // The button centres split the text width into n + 1 equal parts, and the buttons are a
        // little narrower than one part, which leaves the gaps. With a = 308 and two buttons,
        // pitch is 100 and w is 75, so they start at 71 and 171 with 25 pixels between them.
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
    // Sets only the size, with 8 pixels left below the content; OpenBox reads this size back and
    // moves the box to its place.
    setRect(0, 0, a + 8, y + 8);
}

void MESSAGE_BOX::setProgress(double fraction)
{
    // Boxes without a progress bar ignore the call.
    if (!progress)
        return;
    progress->setProgress(fraction);
    progress->redraw();
}

int MessageButtonAction(void* argument)
{
    auto* action = static_cast<MESSAGE_BUTTON_ACTION*>(argument);
    if (!action)
        return 0;
    // The callback may close the box, and the action goes with it.
    MESSAGE_BOX* box = action->box;
    // Box and index are copied before the callback runs, because action may be gone when it
    // returns.
    const int index = action->index;
    if (action->callback)
        action->callback(action->argument);
    if (box) {
        {
            // Looks the box up in the panel list by address only, without touching it, to learn
            // whether the callback has already closed it. The lock covers just the search and is
            // released before the box is destroyed.
            LINK_LOCK hold;
            if (!FindLinkTo(&PanelList, box))
                return 0;
        }
        // Must be set before destroy, since the destructor hands this value to the result
        // callback. If the button's callback closed the box itself, this line is not reached and
        // the earlier value is reported.
        box->resultValue = index;
        PANEL::destroy(box);
    }
    return 0;
}

namespace {

// Sets the title, places the box with its top centre at (x, y - 8), kept on
// the screen, and shows it.
MESSAGE_BOX* OpenBox(MESSAGE_BOX* box, const char* title, int x, int y)
{
    if (title)
        box->setTitle(title);
    const Gr_box screen = GetScreenBox();
    const int width = box->window->width;
    const int height = box->window->height;
    // Limits x so that the whole width fits. On a screen of columns 0 to 1919 a box 300 wide
    // allows x from 150 to 1770, so x = 1900 becomes 1770 and the box covers 1620 to 1919. The
    // outer max wins for a box wider than the screen: its left edge stays visible and the right
    // one runs off. The next line does the same for the height, with y 8 below the top edge.
    x = std::max(screen.left + width / 2, std::min(x, screen.right + 1 - width + width / 2));
    y = std::max(screen.top + 8, std::min(y, screen.bottom + 1 - height + 8));
    box->setRect(x - width / 2, y - 8, width, height);
    RepaintDesktop();
    box->window->bringToFront();
    return box;
}

MESSAGE_BOX* OpenCentred(MESSAGE_BOX* box, const char* title)
{
    const Gr_box screen = GetScreenBox();
    // The point is the box's top centre, so the box is centred across but hangs down from the
    // middle of the screen.
    return OpenBox(box, title, (screen.left + screen.right) / 2, (screen.top + screen.bottom) / 2);
}

MESSAGE_BOX* OpenAtStoredPlace(MESSAGE_BOX* box, const char* title)
{
    int x = 0;
    int y = 0;
    GetPanelPosition(&x, &y, -1);
    return OpenBox(box, title, x, y);
}

MESSAGE_BOX* MakeBox(const char* text, int n, const char* const* texts, const MESSAGE_CALLBACK* callbacks,
                     void* const* arguments, MESSAGE_CALLBACK closeCallback, void* closeArgument)
{
    auto* box = new MESSAGE_BOX(text, closeCallback, closeArgument);
    // Each of the three arrays may be null: the buttons then have no caption, no callback or a
    // null argument. A button without a callback still closes the box. The loop index becomes the
    // button's result value.
    for (int i = 0; i < n; ++i)
        box->addButton(texts ? texts[i] : nullptr, callbacks ? callbacks[i] : nullptr,
                       arguments ? arguments[i] : nullptr, i);
    box->layout();
    return box;
}

}  // namespace

namespace {
// None of the functions below test this flag; they open their boxes whatever its value.
bool gConsoleOnly = false;
}  // namespace

void SetConsoleOnly(bool on)
{
    gConsoleOnly = on;
}

bool ConsoleOnly()
{
    return gConsoleOnly;
}

MESSAGE_BOX* ShowMessageBoxEx(const char* title, const char* text, int n, const char* const* texts,
                              const MESSAGE_CALLBACK* callbacks, void* const* arguments,
                              MESSAGE_CALLBACK closeCallback, void* closeArgument)
{
    return OpenCentred(MakeBox(text, n, texts, callbacks, arguments, closeCallback, closeArgument), title);
}

MESSAGE_BOX* ShowMessageBox(const char* title, const char* text, int n, const char* const* texts,
                            const MESSAGE_CALLBACK* callbacks, void* const* arguments,
                            MESSAGE_CALLBACK closeCallback, void* closeArgument)
{
    return ShowMessageBoxEx(title, text, n, texts, callbacks, arguments, closeCallback, closeArgument);
}

MESSAGE_BOX* ShowMessage(const char* title, const char* text, const char* buttonText, MESSAGE_CALLBACK callback,
                         void* argument)
{
    // The addresses of the parameters serve as arrays of one element. They need to last only for
    // this call, because addButton takes the elements by value.
    return ShowMessageBoxEx(title, text, 1, &buttonText, &callback, &argument, nullptr, nullptr);
}

MESSAGE_BOX* ShowQuestionBox(const char* title, const char* text, const char* firstText,
                             MESSAGE_CALLBACK firstCallback, void* firstArgument, const char* secondText,
                             MESSAGE_CALLBACK secondCallback, void* secondArgument)
{
    const char* texts[2] = {firstText, secondText};
    const MESSAGE_CALLBACK callbacks[2] = {firstCallback, secondCallback};
    void* const arguments[2] = {firstArgument, secondArgument};
    // Opens at the stored panel position, whereas ShowQuestionWithResult opens its box centred.
    return OpenAtStoredPlace(MakeBox(text, 2, texts, callbacks, arguments, nullptr, nullptr), title);
}

MESSAGE_BOX* ShowMessageBoxWithResult(const char* title, const char* text, int n, const char* const* texts,
                                      const MESSAGE_CALLBACK* callbacks, void* const* arguments,
                                      MESSAGE_RESULT_CALLBACK resultCallback, void* resultArgument,
                                      int initialValue)
{
    MESSAGE_BOX* box = MakeBox(text, n, texts, callbacks, arguments, nullptr, nullptr);
    // These fields are read when the box is destroyed. A press of the second button reports 1; a
    // box closed without a button reports initialValue.
    box->resultCallback = resultCallback;
    box->resultArgument = resultArgument;
    box->resultValue = initialValue;
    return OpenCentred(box, title);
}

MESSAGE_BOX* ShowMessageWithResult(const char* title, const char* text, const char* buttonText,
                                   MESSAGE_CALLBACK callback, void* argument, MESSAGE_RESULT_CALLBACK resultCallback,
                                   void* resultArgument, int initialValue)
{
    return ShowMessageBoxWithResult(title, text, 1, &buttonText, &callback, &argument, resultCallback,
                                    resultArgument, initialValue);
}

MESSAGE_BOX* ShowQuestionWithResult(const char* title, const char* text, const char* firstText,
                                    MESSAGE_CALLBACK firstCallback, void* firstArgument, const char* secondText,
                                    MESSAGE_CALLBACK secondCallback, void* secondArgument,
                                    MESSAGE_RESULT_CALLBACK resultCallback, void* resultArgument, int initialValue)
{
    const char* texts[2] = {firstText, secondText};
    const MESSAGE_CALLBACK callbacks[2] = {firstCallback, secondCallback};
    void* const arguments[2] = {firstArgument, secondArgument};
    return ShowMessageBoxWithResult(title, text, 2, texts, callbacks, arguments, resultCallback, resultArgument,
                                    initialValue);
}

// ---- The waiting forms --------------------------------------------------------------------------------

namespace {

constexpr const char* kWaitSound = "System\\MoveError.wav";

// What a waiting caller shares with its box. The box's close callback holds
// one owner and sets the notification; the caller holds the other.
struct BoxWait {
    // Starts unset. ShowTimedMessage reads the state again after its wait, so it has to stay set
    // once the box has closed.
    Notification closed{0, 1, nullptr};
    MESSAGE_BOX* box = nullptr;  // main thread only; null once the box closed
    // Atomics cannot be moved, so the vector is built at its full size. The buttons point at its
    // elements; it must not be replaced once the box is made.
    std::vector<std::atomic<int>> pressed;
    // Tells the caller that the make step really ran; it stays 0 when the main loop dropped the
    // call.
    std::atomic<int> made{0};
    // For the main-thread steps.
    const char* title = nullptr;
    // The strings are borrowed from the waiting caller and read only in the make step.
    const char* text = nullptr;
    int n = 0;
    const char* const* texts = nullptr;
    int timeoutMs = 0;
    int withOk = 0;
    double fraction = 0;
    MESSAGE_BOX_FILL fill = nullptr;
    MESSAGE_BOX_FILL onClose = nullptr;
    void* user = nullptr;
};

using WaitHandle = std::shared_ptr<BoxWait>;

// The close callback: its argument is a new WaitHandle.
void BoxClosed(void* argument)
{
    auto* handle = static_cast<WaitHandle*>(argument);
    // The boxes are constructed with a null argument, and Register fills it in; until then there
    // is no waiter to signal.
    if (!handle)
        return;
    (*handle)->box = nullptr;
    (*handle)->closed.SetEvent();
    // Comes last: the woken caller may already have dropped its share, and then this delete frees
    // the state.
    delete handle;
}

void FilledBoxClosed(void* argument)
{
    auto* handle = static_cast<WaitHandle*>(argument);
    if (!handle)
        return;
    BoxWait& w = **handle;
    // Runs before the signal and while w.box is still set, so the function can read the box, and
    // the caller does not wake until it has finished.
    if (w.onClose)
        w.onClose(w.box, w.user);
    BoxClosed(argument);
}

MESSAGE_BOX* BoxOf(BoxWait& w)
{
    return w.box;
}

bool RefuseOnMainThread(const char* form)
{
    // The main thread has to make the box and handle its buttons. If it waited here, neither could
    // happen and the wait would not end.
    if (!IsMainThread())
        return false;
    error_printf("%s waits for a box and cannot be called on the main thread.\n", form);
    return true;
}

// Runs the make step (a WaitHandle*) on the main thread; false when the
// loop no longer runs calls.
bool MakeOnMainThread(MAIN_THREAD_ROUTINE make, WaitHandle& w)
{
    // Passes the address of the caller's own handle, and made is read right after, so this relies
    // on the call returning only when the routine has run or been dropped.
    RunOnMainThread(make, &w);
    return w->made.load() != 0;
}

// The box keeps the waiter's state alive until its close callback has
// signalled.
void Register(const WaitHandle& w, MESSAGE_BOX* box)
{
    // The copy on the heap is the box's share of the state; BoxClosed deletes it. Without it a box
    // could outlive the memory its buttons and callback write to.
    box->closeArgument = new WaitHandle(w);
    w->box = box;
    w->made = 1;
}

void Wait(BoxWait& w, unsigned int timeout)
{
    SingleLock lock(&w.closed, 0);
    // Returns alike on the signal and on the timeout; a caller that must tell them apart reads
    // closed.
    lock.Lock(timeout);
}

void MakeTimedBox(void* argument)
{
    const WaitHandle& handle = *static_cast<WaitHandle*>(argument);
    BoxWait* w = handle.get();
    auto* box = new MESSAGE_BOX(w->text, &BoxClosed, nullptr);
    if (w->withOk)
        box->addButton("OK", nullptr, nullptr, 0);
    box->layout();
    if (w->timeoutMs > 0) {
        const int width = box->window->width;
        const int height = box->window->height;
        // layout() leaves 8 free pixels at the bottom. The bar starts there and the box grows by
        // the bar's 16, which leaves 8 free again: with a height of 90 the bar covers 82 to 97 and
        // the box becomes 106 high.
        box->progress = new PROGRESS_BAR(box->window, 8, height - 8, width - 16, 16, 217, 187);
        box->progress->setSpan(0.0, 0.0);
        box->setRect(0, 0, width, height + 16);
    }
    Register(handle, box);
    OpenAtStoredPlace(box, w->title);
}

void SetTimedProgress(void* argument)
{
    auto* w = static_cast<BoxWait*>(argument);
    // The pointer is set and cleared on the main thread, where this runs too, so the box cannot
    // close between the test and the call. Null means it has closed already.
    if (MESSAGE_BOX* box = BoxOf(*w))
        box->setProgress(w->fraction);
}

void CloseWaitedBox(void* argument)
{
    auto* w = static_cast<BoxWait*>(argument);
    if (MESSAGE_BOX* box = BoxOf(*w))
        PANEL::close(box);
}

void PressButton(void* argument)
{
    // Only records the press. MessageButtonAction destroys the box after this returns, so the flag
    // is set before the waiter is woken.
    static_cast<std::atomic<int>*>(argument)->store(1);
}

void MakeWaitedBox(void* argument)
{
    const WaitHandle& handle = *static_cast<WaitHandle*>(argument);
    BoxWait* w = handle.get();
    auto* box = new MESSAGE_BOX(w->text, &BoxClosed, nullptr);
    for (int i = 0; i < w->n; ++i)
        box->addButton(w->texts ? w->texts[i] : nullptr, &PressButton, &w->pressed[static_cast<size_t>(i)], i);
    box->layout();
    Register(handle, box);
    OpenCentred(box, w->title);
}

void MakeFilledBox(void* argument)
{
    const WaitHandle& handle = *static_cast<WaitHandle*>(argument);
    BoxWait* w = handle.get();
    auto* box = new MESSAGE_BOX("", &FilledBoxClosed, nullptr);
    // Registered before the fill function runs, so the shared state already knows the box when
    // that function gets it.
    Register(handle, box);
    if (w->fill)
        w->fill(box, w->user);
    // Has to follow the fill function, as it measures the lines and buttons added there.
    box->layout();
    OpenCentred(box, w->title);
}

}  // namespace

int ShowTimedMessage(const char* title, const char* text, int timeoutMs, int withOk)
{
    if (RefuseOnMainThread("ShowTimedMessage"))
        return -1;
    auto w = std::make_shared<BoxWait>();
    w->title = title;
    w->text = text;
    w->timeoutMs = timeoutMs;
    w->withOk = withOk;
    if (!MakeOnMainThread(&MakeTimedBox, w))
        return -1;
    PlaySoundAsync(kWaitSound);
    // Without a timeout there is no progress bar and the wait lasts until the box closes.
    if (timeoutMs <= 0) {
        Wait(*w, WAIT_INFINITE);
        return 0;
    }
    int remaining = timeoutMs;
    while (remaining > 0) {
        // Waits in slices of at most a second and moves the bar before each one, so it shows where
        // the slice will end. A timeout of 2500 gives slices of 1000, 1000 and 500 with fractions
        // 0.4, 0.8 and 1.0.
        const int step = std::min(remaining, 1000);
        remaining -= step;
        w->fraction = 1.0 - static_cast<double>(remaining) / timeoutMs;
        RunOnMainThread(&SetTimedProgress, w.get());
        Wait(*w, static_cast<unsigned int>(step));
        if (w->closed.GetState())
            return 0;
    }
    // Does nothing when the box closed in the meantime, since the shared pointer is null by then.
    RunOnMainThread(&CloseWaitedBox, w.get());
    return 0;
}

int ShowTimedMessageDefault(const char* title, const char* text, int timeoutMs)
{
    return ShowTimedMessage(title, text, timeoutMs, 1);
}

int ShowTimedMessageNoButton(const char* title, const char* text, int timeoutMs)
{
    return ShowTimedMessage(title, text, timeoutMs, 0);
}

int ShowMessageBoxAndWait(const char* title, const char* text, int n, const char* const* texts,
                          const MESSAGE_CALLBACK* callbacks, void* const* arguments)
{
    if (RefuseOnMainThread("ShowMessageBoxAndWait"))
        return -1;
    auto w = std::make_shared<BoxWait>();
    w->title = title;
    w->text = text;
    // A negative count is taken as 0, which also keeps the size of the vector below valid.
    w->n = std::max(n, 0);
    w->texts = texts;
    w->pressed = std::vector<std::atomic<int>>(static_cast<size_t>(w->n));
    if (!MakeOnMainThread(&MakeWaitedBox, w))
        return -1;
    PlaySoundAsync(kWaitSound);
    Wait(*w, WAIT_INFINITE);
    int result = -1;
    for (int i = 0; i < w->n; ++i) {
        if (!w->pressed[static_cast<size_t>(i)].load())
            continue;
        // The callbacks run here on the calling thread after the box has closed, unlike those of
        // the forms that do not wait.
        if (callbacks && callbacks[i])
            callbacks[i](arguments ? arguments[i] : nullptr);
        // With three buttons and the second pressed this answers 1. It stays -1 when the box
        // closed without a button; if several flags were set, the highest index would win.
        result = i;
    }
    return result;
}

int ShowFilledBoxAndWait(MESSAGE_BOX_FILL fill, MESSAGE_BOX_FILL onClose, void* user)
{
    if (RefuseOnMainThread("ShowFilledBoxAndWait"))
        return -1;
    auto w = std::make_shared<BoxWait>();
    w->fill = fill;
    w->onClose = onClose;
    w->user = user;
    // Both functions run on the main thread with user while this thread is blocked, and 0 is
    // returned only after onClose has finished.
    if (!MakeOnMainThread(&MakeFilledBox, w))
        return -1;
    Wait(*w, WAIT_INFINITE);
    return 0;
}
