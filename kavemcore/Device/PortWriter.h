#pragma once
// The write channel through a port device: the writer is the device's
// notice receiver, copies each command into its transfer buffer, starts
// the device's write and waits for its completion notice.

#include "Device/PortDevice.h"
#include "KavemApi.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

class KAVEM_API PORT_WRITER : public PORT_NOTICE_RECEIVER {
public:
    // The payload the buffer holds at least.
    static constexpr int kPayload = 6144;
    // Engine-clock seconds a write waits for its completion.
    static constexpr double kWriteTimeout = 10.0;

    PORT_WRITER() = default;
    PORT_WRITER(const PORT_WRITER&) = delete;
    PORT_WRITER& operator=(const PORT_WRITER&) = delete;
    // Detaches an attached device.
    ~PORT_WRITER() override;

    // Registers with the device; when it refuses, the writer stays
    // detached. Else makes the buffer, enables the device and sets pending
    // to 0.
    void attach(PORT_DEVICE* port);
    // Disables, ends and releases the device, then frees the buffer.
    void detach();
    // Sends count bytes and waits for the device's completion. Without a
    // device nothing is sent and the answer is false, silently; false with
    // an error line when the bytes do not fit the buffer or the device did
    // not confirm in time (a late completion still lowers pending).
    bool write(const void* bytes, int count);

    int onWriteDone(intptr_t, intptr_t, intptr_t, intptr_t) override;

    PORT_DEVICE* port() const { return port_; }
    int pending() const { return pending_.load(); }
    const TRANSFER_BUFFER& buffer() const { return buffer_; }

private:
    PORT_DEVICE* port_ = nullptr;
    std::atomic<int> pending_{0};
    TRANSFER_BUFFER buffer_{};
    std::mutex mutex_;
    std::condition_variable done_;
};
