#include "sysdeck/Assert.h"
#include "AssertBox.h"
#include "Env.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <unistd.h>

namespace {

// One box at a time; guards the asker too. Recursive: a host's box may run
// a nested event loop that reports again on the same thread.
std::recursive_mutex gBoxMutex;
AssertBoxAsker gAsker = nullptr;
void* gAskerContext = nullptr;

AssertButton ShowBox(const char* caption, const char* message)
{
    if (BatchRun() || !HaveDisplay())
        return AssertButton::No;
    AssertBoxData data(caption, message);
    int id = -1;
    if (SDL_ShowMessageBox(&data.box, &id) != 0) {
        std::fprintf(stderr, "Assertion box not shown (%s); going on.\n", SDL_GetError());
        return AssertButton::No;
    }
    if (id == static_cast<int>(AssertButton::Yes))
        return AssertButton::Yes;
    if (id == static_cast<int>(AssertButton::Cancel))
        return AssertButton::Cancel;
    return AssertButton::No;
}

}  // namespace

void SetAssertBoxAsker(AssertBoxAsker asker, void* context)
{
    std::lock_guard<std::recursive_mutex> hold(gBoxMutex);
    gAsker = asker;
    gAskerContext = context;
}

int DoAssert(const char* text)
{
    if (!text)
        text = "";
    std::fputs(text, stderr);
    std::fflush(stderr);

    const std::string message = AssertMessage(text);
    AssertButton answer;
    {
        std::lock_guard<std::recursive_mutex> hold(gBoxMutex);
        answer = gAsker ? gAsker(kAssertCaption, message.c_str(), gAskerContext)
                        : ShowBox(kAssertCaption, message.c_str());
    }
    switch (answer) {
    case AssertButton::Yes:
        // The user closes the application because of a fault.
        std::_Exit(EXIT_FAILURE);
    case AssertButton::Cancel:
        // Breaking into a debugger would end a process that has none: the
        // answer goes on as No, and says so beside the text.
        std::fputs("Assertion box: Cancel chosen; no debugger break, going on\n", stderr);
        std::fflush(stderr);
        break;
    case AssertButton::No:
        break;
    }
    return 0;
}
