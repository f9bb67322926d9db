#pragma once
// Waiting requests: a worker thread asks the user through a message window
// that the main thread shows, and sleeps until a button (or closing the
// window) answers with a code.
//
// The request must outlive its wait. Everything on the screen happens on
// the main thread; the notification is the only state the threads share.

#include "KavemApi.h"
#include "sysdeck/Sync.h"
#include "ui/toolkit/NamedPanel.h"

#include <atomic>
#include <string>
#include <vector>

enum : int {
    WAIT_ANSWER_OK = 3,      // the default "OK" button
    WAIT_ANSWER_CANCEL = 4,  // closed, not shown, or waiting refused
    WAIT_ANSWER_SHOWN = 8,   // run: the window is shown, the answer pending
};

class WAIT_WINDOW;

class KAVEM_API WAIT_REQUEST {
public:
    WAIT_REQUEST();
    WAIT_REQUEST(const WAIT_REQUEST&) = delete;
    WAIT_REQUEST& operator=(const WAIT_REQUEST&) = delete;
    virtual ~WAIT_REQUEST();

    // Main thread: shows the window; WAIT_ANSWER_SHOWN when it is shown.
    virtual int run() = 0;

    // Worker threads: posts the main-thread step and sleeps until the
    // answer comes. On the main thread it would wait for itself: it
    // reports that and answers WAIT_ANSWER_CANCEL.
    int wait();
    // Stores the code, then wakes the waiter.
    void complete(int code);
    int getResult() const { return result.load(); }
    bool isComplete();

    // The main-thread step: run, and any answer but WAIT_ANSWER_SHOWN
    // completes the request with WAIT_ANSWER_CANCEL.
    static void step(void* request);

private:
    Notification done_;
    std::atomic<int> result;
};

struct WAIT_BUTTON {
    const char* text;
    int code;
};

// The window of a request: the request while it is pending and one record
// per button. Destroying it (its close button too) completes a pending
// request with WAIT_ANSWER_CANCEL.
class KAVEM_API WAIT_WINDOW : public NAMED_PANEL {
public:
    struct Button {
        WAIT_WINDOW* window;
        int code;
        std::string name;
    };

    WAIT_WINDOW();
    ~WAIT_WINDOW() override;

    // A 64 x 20 button at (x, y) with the text, registered under
    // "twp_<window>_<index>"; a press answers code and closes the window.
    BITMAP_CONTROL* addButton(int x, int y, const char* text, int code);
    // The lines of text as labels from (8, 28), each 3 pixels below the
    // last; answers the text's height and stores its width.
    int addLines(const char* text, int* width);
    // Centred across the screen, its top 8 pixels above the middle.
    void place(int width, int height, const char* title);

    WAIT_REQUEST* request;
    std::vector<Button*> buttons;
};

// A message with the caller's buttons ({text, code}, not copied; none
// gives one "OK" answering WAIT_ANSWER_OK).
class KAVEM_API WAIT_MESSAGE : public WAIT_REQUEST {
public:
    WAIT_MESSAGE(const char* title, const char* text, int count, const WAIT_BUTTON* buttons);

    int run() override;
    // The window is the desktop's; null before run.
    WAIT_WINDOW* makeWindow();

    std::string title;
    std::string text;
    int count;
    const WAIT_BUTTON* buttons;
};

// A message with its own copies of the buttons, spread over the text's
// width below it.
class KAVEM_API WAIT_MESSAGE_LIST : public WAIT_REQUEST {
public:
    struct Entry {
        std::string text;
        int code;
    };

    WAIT_MESSAGE_LIST(const char* title, const char* text, const std::vector<WAIT_BUTTON>* list);

    int run() override;
    virtual WAIT_WINDOW* makeWindow();
    virtual void layout(WAIT_WINDOW* window);

    std::string title;
    std::string text;
    std::vector<Entry> entries;
};
