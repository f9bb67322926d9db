/*
 * Reads and switches five engine outputs and keeps earlier states for later restoring. push
 * records one entry per output, pop hands the newest record to apply, and the two fixed states go
 * through apply as well. The mutex guards just the saved vector; outputs are read and written
 * outside the lock.
 */
#include "scan/LightStates.h"

#include "Device/StationOutputs.h"
#include "mainlib/StationRoot.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kLightOn = 256;

// Switches the output when it answers and is not in the wanted state.
void SwitchLight(int item, bool on)
{
    int value = 0;
    // A value of 300 is on at level 44: switching off writes 44, and switching on again writes
    // 300.
    if (!EngineGetValues(item, &value) || (value >= kLightOn) == on)
        return;
    EngineSetValue(item, on ? value + kLightOn : value - kLightOn);
}

}  // namespace

const int LIGHT_STATE_STACK::outputs[LIGHT_STATE_OUTPUTS] = {1, 2, 3, 7, 8};

void LIGHT_STATE_STACK::push()
{
    STATE state;
    for (int i = 0; i < LIGHT_STATE_OUTPUTS; ++i) {
        int value = 0;
        // An output that does not answer is stored as -1, which apply skips on restoring.
        state.on[i] = EngineGetValues(outputs[i], &value) ? (value >= kLightOn ? 1 : 0) : -1;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    saved_.push_back(state);
}

bool LIGHT_STATE_STACK::pop()
{
    STATE state;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (saved_.empty())
            return false;
        state = saved_.back();
        saved_.pop_back();
    }
    apply(state);
    return true;
}

void LIGHT_STATE_STACK::apply(const STATE& state)
{
    for (int i = 0; i < LIGHT_STATE_OUTPUTS; ++i)
        if (state.on[i] >= 0)
            SwitchLight(outputs[i], state.on[i] != 0);
}

void LIGHT_STATE_STACK::applyHolderCheck()
{
    apply(STATE{{1, 0, 0, 0, 0}});
}

void LIGHT_STATE_STACK::switchAllOff()
{
    apply(STATE{{0, 0, 0, 0, 0}});
}

int LIGHT_STATE_STACK::longestSwitchMs() const
{
    double longest = 0;
    for (int item : outputs)
        longest = std::max(longest, GetStationDelay(item));
    // The cap keeps the result at 3,600,000 or less, well inside an int.
    return static_cast<int>(std::lround(std::min(longest, 3600.0) * 1000));
}

int LIGHT_STATE_STACK::depth() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(saved_.size());
}

LIGHT_STATE_STACK& StationLightStates()
{
    static LIGHT_STATE_STACK stack;
    return stack;
}
