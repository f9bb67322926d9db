#pragma once
// The engine's message box: a panel with up to ten text lines and a row of
// buttons below them, centred on the screen. Choosing a button calls its
// callback with its argument and closes the box; destroying the box (a
// button or its close button) calls the result callback with the chosen
// button's index (-1 for none), then the close callback.
//
// Boxes live on the main thread. The waiting forms (ShowTimedMessage,
// ShowMessageBoxAndWait, ShowFilledBoxAndWait) are for worker threads: they
// make the box through RunOnMainThread and wait for it to close; on the
// main thread they refuse (it would wait for itself). Every other form is
// main thread only.

#include "KavemApi.h"
#include "glue_vc/PtrArray.h"
#include "ui/toolkit/Panel.h"

#include <memory>
#include <vector>

class MESSAGE_BOX;
class PROGRESS_BAR;

typedef void (*MESSAGE_CALLBACK)(void* argument);
typedef void (*MESSAGE_RESULT_CALLBACK)(void* argument, int value);

// What a box's button does: callback (argument), then the box (when
// there is one) keeps the index as its result and is destroyed.
struct MESSAGE_BUTTON_ACTION {
    MESSAGE_CALLBACK callback;
    void* argument;
    MESSAGE_BOX* box;
    int index;
};

enum : int {
    MESSAGE_BOX_MAX_LINES = 10,
    MESSAGE_BOX_MAX_LINE_WIDTH = 768,
    MESSAGE_BOX_MIN_TEXT_WIDTH = 120,
    MESSAGE_BUTTON_HEIGHT = 20,
};

class KAVEM_API MESSAGE_BOX : public PANEL {
public:
    // The text is split at '\n': every part, and a non-empty rest after the
    // last '\n', becomes a line.
    MESSAGE_BOX(const char* text, MESSAGE_CALLBACK closeCallback, void* closeArgument);
    // The result callback (result argument, result value), then the close
    // callback, then the controls.
    ~MESSAGE_BOX() override;

    // A label at (8, 32) as wide as its text.
    void addLine(const char* text);
    // A button whose click runs MessageButtonAction on {callback, argument,
    // this box, index}; its caption when text is not null.
    BITMAP_CONTROL* addButton(const char* text, MESSAGE_CALLBACK callback, void* argument, int index);
    // Lines below each other (the first centred, at most ten, then "...")
    // and the buttons spread over the width below them; sizes the panel.
    void layout();
    // Sets the progress bar's span (when the box has one) and redraws it.
    void setProgress(double fraction);

    int getLineCount() const { return lines.getCount(); }
    BITMAP_CONTROL* getLine(int i) const;
    int getButtonCount() const { return buttons.getCount(); }
    BITMAP_CONTROL* getButton(int i) const;

    PtrArray buttons;  // BITMAP_CONTROL*, owned by the window
    PtrArray lines;    // BITMAP_CONTROL*, owned by the window
    std::vector<std::unique_ptr<MESSAGE_BUTTON_ACTION>> actions;
    MESSAGE_CALLBACK closeCallback;
    void* closeArgument;
    int buttonWidth;
    MESSAGE_RESULT_CALLBACK resultCallback;
    void* resultArgument;
    int resultValue;
    BITMAP_CONTROL* more;  // the "..." line; null with ten lines or fewer
    PROGRESS_BAR* progress;  // null unless the box counts down a time-out
};

// Runs a button's action; answers 0.
KAVEM_API int MessageButtonAction(void* action);

// A box with the title, the text and n buttons (texts[i], callbacks[i],
// arguments[i]; null arrays and entries are skipped), centred on the
// screen and shown. Answers the box, which lives until it is closed.
KAVEM_API MESSAGE_BOX* ShowMessageBoxEx(const char* title, const char* text, int n, const char* const* texts,
                                        const MESSAGE_CALLBACK* callbacks, void* const* arguments,
                                        MESSAGE_CALLBACK closeCallback, void* closeArgument);
// The same form.
KAVEM_API MESSAGE_BOX* ShowMessageBox(const char* title, const char* text, int n, const char* const* texts,
                                      const MESSAGE_CALLBACK* callbacks, void* const* arguments,
                                      MESSAGE_CALLBACK closeCallback, void* closeArgument);
// One button.
KAVEM_API MESSAGE_BOX* ShowMessage(const char* title, const char* text, const char* buttonText,
                                   MESSAGE_CALLBACK callback, void* argument);
// In console mode nobody sees the desktop, so a box shown there is never
// answered: the host says so as it starts, and callers that wait for an
// answer say on the terminal why they go on without one.
KAVEM_API void SetConsoleOnly(bool on);
KAVEM_API bool ConsoleOnly();
// Two buttons, at the stored position of panel id -1.
KAVEM_API MESSAGE_BOX* ShowQuestionBox(const char* title, const char* text, const char* firstText,
                                       MESSAGE_CALLBACK firstCallback, void* firstArgument, const char* secondText,
                                       MESSAGE_CALLBACK secondCallback, void* secondArgument);
// The box's destruction calls resultCallback (resultArgument, value):
// the chosen button's index, else initialValue.
KAVEM_API MESSAGE_BOX* ShowMessageBoxWithResult(const char* title, const char* text, int n,
                                                const char* const* texts, const MESSAGE_CALLBACK* callbacks,
                                                void* const* arguments, MESSAGE_RESULT_CALLBACK resultCallback,
                                                void* resultArgument, int initialValue);
KAVEM_API MESSAGE_BOX* ShowMessageWithResult(const char* title, const char* text, const char* buttonText,
                                             MESSAGE_CALLBACK callback, void* argument,
                                             MESSAGE_RESULT_CALLBACK resultCallback, void* resultArgument,
                                             int initialValue);
KAVEM_API MESSAGE_BOX* ShowQuestionWithResult(const char* title, const char* text, const char* firstText,
                                              MESSAGE_CALLBACK firstCallback, void* firstArgument,
                                              const char* secondText, MESSAGE_CALLBACK secondCallback,
                                              void* secondArgument, MESSAGE_RESULT_CALLBACK resultCallback,
                                              void* resultArgument, int initialValue);

// Worker threads. Opens a box (with "OK" when withOk) and waits until it
// closes; with timeoutMs > 0 a progress bar counts the time in steps of at
// most a second and the box is closed when the time is up. Answers 0, or
// -1 on the main thread (an error line) or when the main loop has stopped.
KAVEM_API int ShowTimedMessage(const char* title, const char* text, int timeoutMs, int withOk);
KAVEM_API int ShowTimedMessageDefault(const char* title, const char* text, int timeoutMs);
KAVEM_API int ShowTimedMessageNoButton(const char* title, const char* text, int timeoutMs);
// Worker threads. Opens a box with n buttons and waits until it closes;
// then calls the chosen button's callback (callbacks[i] (arguments[i])) on
// the calling thread and answers its index. -1 when the box was closed
// without a button, on the main thread (an error line) or when the main
// loop has stopped.
KAVEM_API int ShowMessageBoxAndWait(const char* title, const char* text, int n, const char* const* texts,
                                    const MESSAGE_CALLBACK* callbacks, void* const* arguments);
typedef void (*MESSAGE_BOX_FILL)(MESSAGE_BOX* box, void* user);
// Worker threads. A box without text that fill (box, user) fills with
// lines and buttons; when it closes, onClose (box, user) runs on the main
// thread and the call returns. Answers 0, or -1 on the main thread (an
// error line) or when the main loop has stopped.
KAVEM_API int ShowFilledBoxAndWait(MESSAGE_BOX_FILL fill, MESSAGE_BOX_FILL onClose, void* user);
