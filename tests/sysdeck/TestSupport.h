#pragma once

#include "sysdeck/Assert.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace sysdeck_test {

// The full text the assertion box shows for a report.
inline std::string BoxText(const std::string& report)
{
    return "An error occured in the software:\n" + report +
           " Close the application (Cancel to debug, No to ignore)?";
}

// Answers the assertion box and records what it was asked.
class BoxRecorder {
public:
    BoxRecorder() { SetAssertBoxAsker(&BoxRecorder::ask, this); }
    ~BoxRecorder() { SetAssertBoxAsker(nullptr, nullptr); }
    BoxRecorder(const BoxRecorder&) = delete;
    BoxRecorder& operator=(const BoxRecorder&) = delete;

    void answer(AssertButton button)
    {
        std::lock_guard<std::mutex> hold(mutex_);
        answer_ = button;
    }

    std::vector<std::string> messages()
    {
        std::lock_guard<std::mutex> hold(mutex_);
        return messages_;
    }

    std::vector<std::string> captions()
    {
        std::lock_guard<std::mutex> hold(mutex_);
        return captions_;
    }

    // Waits until at least count boxes were asked; false after timeout.
    bool waitFor(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(5))
    {
        std::unique_lock<std::mutex> hold(mutex_);
        return asked_.wait_for(hold, timeout, [&] { return messages_.size() >= count; });
    }

private:
    static AssertButton ask(const char* caption, const char* message, void* context)
    {
        auto* self = static_cast<BoxRecorder*>(context);
        std::lock_guard<std::mutex> hold(self->mutex_);
        self->captions_.emplace_back(caption);
        self->messages_.emplace_back(message);
        self->asked_.notify_all();
        return self->answer_;
    }

    std::mutex mutex_;
    std::condition_variable asked_;
    AssertButton answer_ = AssertButton::No;
    std::vector<std::string> captions_;
    std::vector<std::string> messages_;
};

}  // namespace sysdeck_test
