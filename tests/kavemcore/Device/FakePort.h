#pragma once
// A port device for tests: logs its operations, accepts or refuses the
// receiver, and confirms each write from a thread of its own (or never).

#include "Device/PortDevice.h"

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vt_test {

class FakePort : public PORT_DEVICE {
public:
    explicit FakePort(const char* name = "fake", bool accept = true, bool confirm = true)
        : PORT_DEVICE(nullptr, name), accept_(accept), confirm_(confirm)
    {
    }
    ~FakePort() override { joinThreads(); }

    int registerReceiver(PORT_NOTICE_RECEIVER* receiver) override
    {
        log("register");
        if (!accept_)
            return 1;
        receiver_ = receiver;
        return 0;
    }
    void release() override
    {
        log("release");
        receiver_ = nullptr;
    }
    void enable(int on) override { log(on ? "enable 1" : "enable 0"); }
    void startWrite(unsigned char* start, int count, TRANSFER_BUFFER* buffer) override
    {
        log("write " + std::to_string(count));
        std::lock_guard<std::mutex> lock(mutex_);
        lastStart = start;
        lastCount = count;
        lastBuffer = buffer;
        if (count > 0)
            lastBytes.assign(reinterpret_cast<const char*>(buffer->data), count);
        if (confirm_) {
            PORT_NOTICE_RECEIVER* receiver = receiver_;
            threads_.emplace_back([this, receiver] {
                {
                    std::lock_guard<std::mutex> hold(mutex_);
                    noticeThread = std::this_thread::get_id();
                }
                receiver->onWriteDone(0, 0, 0, 0);
            });
        }
    }
    void endWork() override
    {
        log("end");
        joinThreads();
    }
    void bufferNeeds(PORT_BUFFER_NEEDS* needs) override { *needs = needs_; }

    std::vector<std::string> calls()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }
    void joinThreads()
    {
        std::vector<std::thread> threads;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            threads.swap(threads_);
        }
        for (auto& t : threads)
            t.join();
    }

    PORT_BUFFER_NEEDS needs_{0, 0, 4, 16};
    unsigned char* lastStart = nullptr;
    int lastCount = -1;
    TRANSFER_BUFFER* lastBuffer = nullptr;
    std::string lastBytes;
    std::thread::id noticeThread;

private:
    void log(const std::string& call)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.push_back(call);
    }
    bool accept_;
    bool confirm_;
    PORT_NOTICE_RECEIVER* receiver_ = nullptr;
    std::mutex mutex_;
    std::vector<std::string> calls_;
    std::vector<std::thread> threads_;
};

}  // namespace vt_test
