#include "ui/toolkit/WaitWindows.h"

#include "mainlib/Desktop.h"
#include "mainlib/MainLoop.h"
#include "mainlib/TerminalOutput.h"
#include "report/Sounds.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/Widgets.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr const char* kBeep = "System\\Beep.wav";
constexpr int kTextLeft = 8;
constexpr int kWaitWindowsTextTop = 28;
constexpr int kWaitWindowsLineGap = 3;
constexpr int kButtonWidth = 64;
constexpr int kButtonHeight = 20;

const WAIT_BUTTON kOk[1] = {{"OK", WAIT_ANSWER_OK}};

int Pressed(void* argument)
{
    auto* record = static_cast<WAIT_WINDOW::Button*>(argument);
    WAIT_WINDOW* window = record->window;
    const int code = record->code;
    WAIT_REQUEST* request = window->request;
    window->request = nullptr;
    if (request)
        request->complete(code);
    PANEL::destroy(window);
    return 0;
}

}  // namespace

// ---- WAIT_REQUEST ----------------------------------------------------------------------------------

WAIT_REQUEST::WAIT_REQUEST() : done_(0, 1, nullptr), result(WAIT_ANSWER_CANCEL) {}

WAIT_REQUEST::~WAIT_REQUEST() = default;

int WAIT_REQUEST::wait()
{
    result = WAIT_ANSWER_CANCEL;
    if (IsMainThread()) {
        error_printf("Waiting process does not supported in main thread. Return Cancel.\n");
        return WAIT_ANSWER_CANCEL;
    }
    PostCallEx(&WAIT_REQUEST::step, nullptr, this, 0);
    SingleLock lock(&done_, 0);
    lock.Lock(WAIT_INFINITE);
    return result.load();
}

void WAIT_REQUEST::complete(int code)
{
    result = code;
    done_.SetEvent();
}

bool WAIT_REQUEST::isComplete()
{
    return done_.GetState() != 0;
}

void WAIT_REQUEST::step(void* request)
{
    auto* r = static_cast<WAIT_REQUEST*>(request);
    if (r->run() != WAIT_ANSWER_SHOWN)
        r->complete(WAIT_ANSWER_CANCEL);
}

// ---- WAIT_WINDOW -----------------------------------------------------------------------------------

WAIT_WINDOW::WAIT_WINDOW() : request(nullptr) {}

WAIT_WINDOW::~WAIT_WINDOW()
{
    if (WAIT_REQUEST* pending = request) {
        request = nullptr;
        pending->complete(WAIT_ANSWER_CANCEL);
    }
    // The button controls are registered: the named panel deletes them.
    for (Button* b : buttons)
        delete b;
    buttons.clear();
}

BITMAP_CONTROL* WAIT_WINDOW::addButton(int x, int y, const char* text, int code)
{
    auto* record = new Button{this, code, {}};
    char name[64];
    std::snprintf(name, sizeof name, "twp_%p_%i", static_cast<void*>(this), static_cast<int>(buttons.size()));
    record->name = name;
    buttons.push_back(record);
    auto* button = new BITMAP_CONTROL(getWindow(), x, y, kButtonWidth, kButtonHeight, &Pressed, record);
    button->setText(text);
    button->attach();
    addControl(button, record->name.c_str());
    return button;
}

int WAIT_WINDOW::addLines(const char* text, int* width)
{
    int y = kWaitWindowsTextTop;
    int widest = 0;
    const std::string all = text ? text : "";
    size_t start = 0;
    for (;;) {
        const size_t end = all.find('\n', start);
        const std::string line = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // The window's label, deleted with it.
        auto* label = new TEXT_LABEL(getWindow(), kTextLeft, y, line.c_str());
        widest = std::max(widest, label->box.right - label->box.left + 1);
        y = label->box.bottom + 1 + kWaitWindowsLineGap;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    *width = widest;
    return y - kWaitWindowsLineGap - kWaitWindowsTextTop;
}

void WAIT_WINDOW::place(int width, int height, const char* title)
{
    const Gr_box screen = GetScreenBox();
    const int cx = (screen.left + screen.right + 1) / 2;
    const int cy = (screen.top + screen.bottom + 1) / 2;
    setRect(cx - width / 2, cy - 8, width, height);
    setTitle(title);
}

// ---- WAIT_MESSAGE ----------------------------------------------------------------------------------

WAIT_MESSAGE::WAIT_MESSAGE(const char* title, const char* text, int count, const WAIT_BUTTON* buttons)
    : title(title ? title : ""), text(text ? text : ""), count(buttons ? std::max(count, 0) : 0), buttons(buttons)
{
}

WAIT_WINDOW* WAIT_MESSAGE::makeWindow()
{
    auto* window = new WAIT_WINDOW;
    int textWidth = 0;
    const int textHeight = window->addLines(text.c_str(), &textWidth);
    const int height = textHeight + 58;
    int width = textWidth + 16;
    const int n = count > 0 ? count : 1;
    const WAIT_BUTTON* list = count > 0 ? buttons : kOk;
    if (count > 0)
        width = std::max(width, n * std::max(width / n, 80));
    window->place(width, height, title.c_str());
    for (int i = 0; i < n; ++i) {
        const int x = n == 1 ? width / 2 - 32 : 8 + i * ((width - 80) / (n - 1));
        window->addButton(x, height - 28, list[i].text, list[i].code);
    }
    window->request = this;
    RepaintDesktop();
    window->show(1);
    return window;
}

int WAIT_MESSAGE::run()
{
    makeWindow();
    PlaySoundAsync(kBeep);
    return WAIT_ANSWER_SHOWN;
}

// ---- WAIT_MESSAGE_LIST -----------------------------------------------------------------------------

WAIT_MESSAGE_LIST::WAIT_MESSAGE_LIST(const char* title, const char* text, const std::vector<WAIT_BUTTON>* list)
    : title(title ? title : ""), text(text ? text : "")
{
    if (list)
        for (const WAIT_BUTTON& b : *list)
            entries.push_back(Entry{b.text ? b.text : "", b.code});
}

WAIT_WINDOW* WAIT_MESSAGE_LIST::makeWindow()
{
    return new WAIT_WINDOW;
}

void WAIT_MESSAGE_LIST::layout(WAIT_WINDOW* window)
{
    int textWidth = 0;
    const int textHeight = window->addLines(text.c_str(), &textWidth);
    std::vector<Entry> shown = entries;
    if (shown.empty())
        shown.push_back(Entry{"OK", WAIT_ANSWER_OK});
    const int n = static_cast<int>(shown.size());
    const int c = textWidth / (n + 1);
    window->place(textWidth + 18, textHeight + 56, title.c_str());
    for (int i = 0; i < n; ++i)
        window->addButton(8 + c * (i + 1) - 32, textHeight + 28, shown[i].text.c_str(), shown[i].code);
}

int WAIT_MESSAGE_LIST::run()
{
    WAIT_WINDOW* window = makeWindow();
    layout(window);
    window->request = this;
    RepaintDesktop();
    window->show(1);
    PlaySoundAsync(kBeep);
    return WAIT_ANSWER_SHOWN;
}
