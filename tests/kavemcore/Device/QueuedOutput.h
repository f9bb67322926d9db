#pragma once
// What a function prints to the terminal, with its colours: it runs on a
// worker thread, so its text is queued, and is then taken from the queue.

#include "mainlib/TerminalOutput.h"

#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using QueuedPrints = std::vector<std::pair<int, std::string>>;

inline QueuedPrints QueuedOutput(const std::function<void()>& run)
{
    int colour = 0;
    std::string text;
    while (GetTerminalQueue().pop(&colour, &text)) {
    }
    std::thread worker(run);
    worker.join();
    QueuedPrints out;
    while (GetTerminalQueue().pop(&colour, &text))
        out.emplace_back(colour, text);
    return out;
}
