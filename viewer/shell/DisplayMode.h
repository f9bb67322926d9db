#pragma once
// The display's mode for stereo output: a 120 Hz mode of the primary
// display, sought through XRandR only when stereo is asked for, never
// stored, and the previous mode put back at exit.

#include <cstdint>
#include <vector>

struct DisplayMode {
    uint32_t width = 0;
    uint32_t height = 0;
    int frequency = 0;  // Hz, rounded
};

// Of the modes at exactly 120 Hz the widest; of equally wide ones the
// first. Width and height 0 when there is none.
DisplayMode Widest120HzMode(const std::vector<DisplayMode>& modes);

// Sets the primary display's mode; true when it has it afterwards (also
// when it had it already). False for a zero size or frequency, without a
// display or without such a mode.
bool SetDisplayMode(uint32_t width, uint32_t height, int frequency);
// Switches to the widest 120 Hz mode and keeps the mode it replaced for
// RestoreDisplayMode; false, with a log line, when there is none.
bool SwitchTo120Hz();
void RestoreDisplayMode();
