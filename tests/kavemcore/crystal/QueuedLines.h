#pragma once
// Terminal lines of the calling thread, collected from the queue that holds
// lines printed off the main thread.

#include "mainlib/TerminalOutput.h"

#include <cstdint>
#include <string>
#include <vector>

namespace queued_lines {

// While one lives, the calling thread counts as a worker: its lines wait in
// the queue, which starts empty.
class QueueThisThread {
public:
    QueueThisThread() : saved_(GetTerminalQueue().mainThread())
    {
        GetTerminalQueue().setMainThread(0);
        Take();
    }
    ~QueueThisThread() { GetTerminalQueue().setMainThread(saved_); }
    QueueThisThread(const QueueThisThread&) = delete;
    QueueThisThread& operator=(const QueueThisThread&) = delete;

    // The lines queued since the last call, in order.
    static std::vector<std::string> Take()
    {
        std::vector<std::string> lines;
        int colour = 0;
        std::string text;
        while (GetTerminalQueue().pop(&colour, &text))
            lines.push_back(text);
        return lines;
    }

private:
    uint32_t saved_;
};

}  // namespace queued_lines
