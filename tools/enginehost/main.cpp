// enginehost: a console host for the engine library.
//
//   enginehost [batch-file]
//
// Loads the engine library as a host program does (loading it starts the
// engine and runs the engine's own start batch), runs console lines and
// turns the engine's main loop with Kavem::MessageLoop::runOnce, and
// prints the terminal's text on standard output. At the end it shuts the
// engine down (ShutdownEngine) before the library is unloaded.
//
// With a batch file, the file is run as `RunEx` runs one (relative names
// inside it resolve in its folder); the loop then turns until the engine
// has no work left, and the host ends once the commands' own workers have
// ended. Without one, each line read from
// standard input runs at once (Kavem::FileManager::KavemCommandLine), and
// the loop turns whenever the engine has work; at the end of the input the
// loop turns until the engine is idle.

#include "mainlib/Lines.h"
#include "api/FileManager.h"
#include "appraise/AppraiserAnalyser.h"
#include "appraise/FormCollection.h"
#include "mainlib/EngineError.h"
#include "api/EngineStart.h"
#include "mainlib/MainLoop.h"
#include "ui/Terminal.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace {

// Prints the terminal's finished lines and removes them from it.
void FlushTerminal()
{
    Terminal* terminal = FindTerminal();
    const int n = terminal->getLineCount();
    if (n == 0)
        return;
    for (int i = 0; i < n; ++i)
        std::printf("%s\n", terminal->getLineText(i));
    ClearTerminal();
    std::fflush(stdout);
}

bool Readable(int fd)
{
    if (fd < 0)
        return false;
    pollfd p{fd, POLLIN, 0};
    int r;
    while ((r = ::poll(&p, 1, 0)) < 0 && errno == EINTR) {
    }
    return r > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

void ReportEngineError(const _ErrorState& e)
{
    FlushTerminal();
    if (!ReportException(e))
        std::fprintf(stderr, "enginehost: engine error 0x%X\n", e.code);
    FlushTerminal();
}

// Turns the engine's loop. runOnce runs turns until the host has input;
// here "input" is input on standard input (while it is being read) or an
// engine with nothing to do. The engine's wait descriptor may still be
// readable for a moment after its work is done; a short timer then hands
// control back.
class LoopDriver {
public:
    LoopDriver() : timer_(::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC)) {}
    ~LoopDriver()
    {
        Kavem::MessageLoop::setHostInput(-1, nullptr, nullptr);
        if (timer_ >= 0)
            ::close(timer_);
    }
    LoopDriver(const LoopDriver&) = delete;
    LoopDriver& operator=(const LoopDriver&) = delete;

    bool usable() const { return timer_ >= 0; }
    void watchInput(int fd) { input_ = fd; }
    bool stopped() const { return stopped_; }

    // Runs turns while the engine has work. False once the loop was
    // stopped for good.
    bool runUntilIdle()
    {
        while (!stopped_) {
            asked_ = false;
            Kavem::MessageLoop::setHostInput(timer_, &LoopDriver::check, this);
            try {
                Kavem::MessageLoop::runOnce();
            } catch (const _ErrorState& e) {
                ReportEngineError(e);
            }
            FlushTerminal();
            // runOnce returns without asking when the loop has been stopped.
            if (!asked_)
                stopped_ = true;
            if (Readable(input_) || !Readable(Kavem::MessageLoop::getWaitDescriptor()))
                break;
        }
        return !stopped_;
    }

private:
    static int check(unsigned long, void* context)
    {
        LoopDriver* self = static_cast<LoopDriver*>(context);
        self->asked_ = true;
        FlushTerminal();
        if (Readable(self->input_) || !Readable(Kavem::MessageLoop::getWaitDescriptor()))
            return 1;
        itimerspec soon{};
        soon.it_value.tv_nsec = 20 * 1000 * 1000;
        ::timerfd_settime(self->timer_, 0, &soon, nullptr);
        return 0;
    }

    int timer_;
    int input_ = -1;
    bool asked_ = false;
    bool stopped_ = false;
};

void RunLine(const char* line)
{
    try {
        Kavem::FileManager::KavemCommandLine(line);
    } catch (const _ErrorState& e) {
        ReportEngineError(e);
    }
    FlushTerminal();
}

int RunBatchFile(LoopDriver& loop, const char* name)
{
    char full[PATH_MAX];
    if (!::realpath(name, full)) {
        std::fprintf(stderr, "enginehost: cannot open %s: %s\n", name, std::strerror(errno));
        return 1;
    }
    FILE* probe = std::fopen(full, "r");
    if (!probe) {
        std::fprintf(stderr, "enginehost: cannot open %s: %s\n", name, std::strerror(errno));
        return 1;
    }
    std::fclose(probe);
    // The console splits words at blanks and double quotes.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(full); *p; ++p) {
        if (*p == '"' || *p < 32) {
            std::fprintf(stderr, "enginehost: the console cannot take the file name %s\n", full);
            return 1;
        }
    }
    RunLine((std::string("RunEx \"") + full + "\"").c_str());
    loop.runUntilIdle();
    return 0;
}

int RunStandardInput(LoopDriver& loop)
{
    loop.watchInput(STDIN_FILENO);
    std::string pending;
    bool atEnd = false;
    bool dropping = false;  // the rest of a line too long to run
    while (!loop.stopped()) {
        size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (dropping) {
                dropping = false;
                continue;
            }
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            RunLine(line.c_str());
        }
        if (pending.size() >= size_t(MAX_LOGICAL_LINE)) {
            if (!dropping)
                std::fprintf(stderr, "enginehost: a line longer than %i bytes is not run\n", MAX_LOGICAL_LINE);
            dropping = true;
            pending.clear();
        }
        if (atEnd) {
            if (!pending.empty() && !dropping)
                RunLine(pending.c_str());
            loop.watchInput(-1);
            loop.runUntilIdle();
            break;
        }
        pollfd p[2] = {{STDIN_FILENO, POLLIN, 0}, {Kavem::MessageLoop::getWaitDescriptor(), POLLIN, 0}};
        const int r = ::poll(p, 2, -1);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            std::fprintf(stderr, "enginehost: %s\n", std::strerror(errno));
            return 1;
        }
        if (p[0].revents != 0) {
            char chunk[4096];
            const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
            if (n > 0)
                pending.append(chunk, static_cast<size_t>(n));
            else if (n == 0 || errno != EINTR)
                atEnd = true;
        } else if (p[1].revents != 0) {
            loop.runUntilIdle();
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 2 || (argc == 2 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0))) {
        std::fprintf(stderr, "usage: enginehost [batch-file]\n");
        return argc > 2 ? 2 : 0;
    }

    // The engine started when the library was loaded, on this thread.
    if (Kavem::MessageLoop::getWaitDescriptor() < 0) {
        std::fprintf(stderr, "enginehost: the engine's loop cannot wait\n");
        return 1;
    }

    LoopDriver loop;
    if (!loop.usable()) {
        std::fprintf(stderr, "enginehost: %s\n", std::strerror(errno));
        return 1;
    }
    const int status = argc == 2 ? RunBatchFile(loop, argv[1]) : RunStandardInput(loop);

    // Commands that run on workers of their own print until they end: the
    // host waits for them, so that their last lines are shown too.
    WaitForFormCollections();
    WaitForAppraiserAnalysers();
    loop.runUntilIdle();
    FlushTerminal();
    const std::string& rest = FindTerminal()->pendingText();
    if (!rest.empty())
        std::printf("%s\n", rest.c_str());
    std::fflush(stdout);
    ShutdownEngine();
    return status;
}
