#pragma once
// The station's light states: the on/off state of the light outputs 1, 2,
// 3, 7 and 8, saved on a stack and restored, the holder-check state (only
// output 1 on) and the longest switching time of those outputs. An output
// is on while its value is 256 or more (256 + its level); switching keeps
// the level, and an output already in the wanted state (or one that does
// not answer) is not written.
//
// Any thread: the stack is locked, the outputs are the engine outputs.

#include "KavemApi.h"

#include <mutex>
#include <vector>

enum : int {
    LIGHT_STATE_OUTPUTS = 5,
};

class KAVEM_API LIGHT_STATE_STACK {
public:
    // The outputs in order: 1, 2, 3, 7, 8.
    static const int outputs[LIGHT_STATE_OUTPUTS];

    // Saves the current state of the outputs.
    void push();
    // Restores the last saved state and drops it; false when none is saved.
    bool pop();
    // Output 1 on; 2, 3, 7 and 8 off.
    void applyHolderCheck();
    void switchAllOff();
    // The longest "Light inertia" setting of the outputs, milliseconds
    // rounded.
    int longestSwitchMs() const;
    // The number of saved states.
    int depth() const;

private:
    // Per output 1 on, 0 off, -1 unread.
    struct STATE {
        signed char on[LIGHT_STATE_OUTPUTS];
    };
    static void apply(const STATE& state);

    mutable std::mutex mutex_;
    std::vector<STATE> saved_;
};

// The station's stack.
KAVEM_API LIGHT_STATE_STACK& StationLightStates();
