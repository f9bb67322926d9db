/*
 * Callers and one worker thread share a list of timed output values. schedule writes a value that
 * is due at once itself and queues the others; run sleeps until the earliest is due and writes it.
 * The count closings_ lets run recognise an opening that a closing has overtaken.
 */
#include "Device/SafeLaserSwitch.h"

#include "Device/EngineDevice.h"
#include "Device/StationOutputs.h"
#include "mainlib/StationSettings.h"

#include <algorithm>
#include <pthread.h>

namespace {

const int kLaserGate = 6;

// "Pause For Laser": the delay before opening, the lead of the closing.
double PauseForLaser(int index)
{
    const auto* values = static_cast<const double*>(RegistryValueByName("Pause For Laser"));
    return values ? values[index] : (index == 0 ? 0.1 : 0.0);
}

}  // namespace

// worker_ is declared last, so the mutexes and the list exist before run starts using them.
SAFE_LASER_SWITCH::SAFE_LASER_SWITCH() : worker_([this] { run(); }) {}

SAFE_LASER_SWITCH::~SAFE_LASER_SWITCH() = default;

void SAFE_LASER_SWITCH::on()
{
    schedule(PauseForLaser(0), 257);
}

void SAFE_LASER_SWITCH::off()
{
    // Negated, a zero or positive lead is due at once; a setting of -0.2 would queue the closing
    // 0.2 engine seconds later.
    schedule(-PauseForLaser(1), 1);
}

void SAFE_LASER_SWITCH::release()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        items_.clear();
        ending_ = true;
    }
    changed_.notify_all();
    // Joining first means no opening from the worker can follow the final closing value.
    if (worker_.joinable())
        worker_.join();
    EngineSetValue(kLaserGate, 1);
    delete this;
}

// A closing drops every opening still waiting, so a late opening never
// follows it.
void SAFE_LASER_SWITCH::schedule(double engineSeconds, int value)
{
    const double ms = engineSeconds > 0 ? EngineClockMs(engineSeconds) : 0.0;
    if (ms <= 0) {
        std::lock_guard<std::mutex> writing(output_);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (value == 1) {
                items_.clear();
                ++closings_;
            }
        }
        changed_.notify_all();
        EngineSetValue(kLaserGate, value);
        return;
    }
    const auto at = std::chrono::steady_clock::now() +
                    std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                        std::chrono::duration<double, std::milli>(ms));
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (value == 1) {
            items_.clear();
            ++closings_;
        }
        items_.push_back({at, value, closings_});
    }
    changed_.notify_all();
}

void SAFE_LASER_SWITCH::run()
{
    pthread_setname_np(pthread_self(), "Safe laser");
    std::unique_lock<std::mutex> lock(mutex_);
    while (!ending_) {
        if (items_.empty()) {
            changed_.wait(lock);
            continue;
        }
        auto first = std::min_element(items_.begin(), items_.end(),
                                      [](const Item& a, const Item& b) { return a.at < b.at; });
        if (std::chrono::steady_clock::now() < first->at) {
            changed_.wait_until(lock, first->at);
            continue;
        }
        const Item due = *first;
        items_.erase(first);
        // output_ must be taken before mutex_, as schedule does; taking it with mutex_ still held
        // could deadlock.
        lock.unlock();
        {
            std::lock_guard<std::mutex> writing(output_);
            bool dropped;
            {
                std::lock_guard<std::mutex> again(mutex_);
                // An opening queued at count 4 is dropped if off raised the count to 5 while the
                // lock was free.
                dropped = due.value != 1 && due.closings != closings_;
            }
            if (!dropped)
                EngineSetValue(kLaserGate, due.value);
        }
        lock.lock();
    }
}
