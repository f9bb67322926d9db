/*
 * Checks the door first and then three warm-up stages in order, returning at the first one that
 * still needs time, so a later stage is not even asked until the earlier ones are through. With a
 * message host the wait happens inside a timed panel; without one the remaining time goes back to
 * the caller.
 */
#include "Marking/lines/LaserReady.h"

#include "Device/EngineDevice.h"
#include "Device/StationOutputs.h"
#include "ui/toolkit/MessageBox.h"

#include <cmath>

void MESSAGE_HOST::showTimed(const char* title, const char* text, int timeoutMs)
{
    ShowTimedMessageDefault(title, text, timeoutMs);
}

int MESSAGE_HOST::ask(const char* title, const char* text, int buttonCount, const char* const* buttons)
{
    return ShowMessageBoxAndWait(title, text, buttonCount, buttons, nullptr, nullptr);
}

double WaitLaserReady(MESSAGE_HOST* messages)
{
    int door = 0;
    if (EngineGetValues(12, &door) && door == 1) {
        if (!messages)
            return 1000;
        const char* ok[] = {"OK"};
        messages->ask("Warning !",
                      "Laser marking process can't work when the door is open.\n"
                      "Close the door and press OK button for continue.",
                      1, ok);
        return 1;
    }
    using WARM_UP_LEFT = long long (*)(bool, ENGINE_SYSTEM*);
    static const struct {
        WARM_UP_LEFT left;
        const char* text;
    } kSteps[] = {
        {&PowerSupplyWarmUpLeft, "Waiting for warming up marking laser (Power Supply)."},
        {&TemperatureModeWarmUpLeft, "Waiting for warming up marking laser (Temperature Mode)."},
        {&LaserWarmUpLeft, "Waiting for warming up marking laser (Temperature Mode)."},
    };
    for (const auto& step : kSteps) {
        const long long left = step.left(true, nullptr);
        if (left <= 0)
            continue;
        // The stages count in microseconds, the panel in milliseconds: 1499 becomes 1. Below 500
        // the result rounds to 0, so no panel is shown and the rest is returned for the caller to
        // wait.
        const long long ms = std::llround(left / 1000.0);
        if (!messages || ms < 1)
            return static_cast<double>(left);
        messages->showTimed("Warm-up Laser", step.text, static_cast<int>(ms));
        // Asked with false this time, just to learn what is left after the panel; at 0 the loop
        // goes on to the next stage.
        const long long after = step.left(false, nullptr);
        if (after > 0)
            return static_cast<double>(after);
    }
    return -1;
}
