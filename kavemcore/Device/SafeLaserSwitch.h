#pragma once
// The laser switch with its own worker ("Safe laser"): switching on opens
// engine output 6 (257) once the first "Pause For Laser" value (engine
// seconds, 0.1 unless set) has passed, so that the motors settle first;
// switching off closes it (1) at once, the second value ahead of time.
// What is due at once is written by the caller, so a burn shorter than the
// worker's wake-up still opens; a closing drops every opening still
// waiting, also one the worker is about to write. Release closes the
// output, drops what is scheduled and ends the worker.

#include "KavemApi.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

class KAVEM_API SAFE_LASER_SWITCH {
public:
    SAFE_LASER_SWITCH();
    SAFE_LASER_SWITCH(const SAFE_LASER_SWITCH&) = delete;
    SAFE_LASER_SWITCH& operator=(const SAFE_LASER_SWITCH&) = delete;

    void on();
    void off();
    // Output 6 to 1, the schedule emptied, the worker ended, the switch
    // deleted.
    void release();

private:
    ~SAFE_LASER_SWITCH();
    void schedule(double engineSeconds, int value);
    void run();

    struct Item {
        std::chrono::steady_clock::time_point at;
        int value;
        unsigned closings;  // closings_ when scheduled
    };
    std::mutex output_;  // taken before mutex_: one write to the output at a time
    std::mutex mutex_;
    unsigned closings_ = 0;
    std::condition_variable changed_;
    std::vector<Item> items_;
    bool ending_ = false;
    std::thread worker_;
};
