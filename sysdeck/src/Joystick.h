#pragma once

#include "sysdeck/Input.h"

// Sets the default joystick up: SDL's joystick subsystem, the last joystick
// it reports, configured at once (init_video).
void SetUpDefaultJoystick();

// Tests: stops the poll thread and forgets the device and all settings.
void ResetJoystickForTest();

// Axis values as the joystick reports them: SDL's -32768 ... 32767 scaled to
// -10000 ... 10000, with a dead zone of 1000 around the centre (the range
// outside it is stretched back to the full scale).
int ScaleAxis(int sdlValue);
