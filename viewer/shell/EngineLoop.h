#pragma once
// Runs the engine's main loop inside the GUI loop. The GUI loop's own
// sources (display, cross-thread wake-ups, timers) become the engine's
// host input: one epoll descriptor over GLib's poll descriptors plus a
// timerfd for its next time-out, refreshed on every check, and a check that
// answers whether GLib has something ready. The engine's wait descriptor
// is watched by the GUI loop. So the engine runs turns only while the GUI
// has nothing to do, and an idle viewer sleeps in one poll.

#include <memory>

class EngineLoop {
public:
    EngineLoop();
    ~EngineLoop();
    EngineLoop(const EngineLoop&) = delete;
    EngineLoop& operator=(const EngineLoop&) = delete;

    // Registers the host input with the engine and the engine's wait
    // descriptor with the GUI loop. False when a descriptor cannot be made.
    bool Attach();
    void Detach();

    // Runs engine turns until the GUI loop has input (Kavem::MessageLoop::runOnce).
    void RunEngine();

    // The number of times RunEngine was entered (for tests).
    long RunCount() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};
