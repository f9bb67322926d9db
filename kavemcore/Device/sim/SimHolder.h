#pragma once
// The simulated station's engine device (SimEngineDevice.cpp) and camera
// (SimHolder.cpp).

class ENGINE_SYSTEM;
class HWData_Interface;
class PHOTO_DRIVER;

// The engine device set up from the "Engine" section (SimEngineDevice.cpp).
ENGINE_SYSTEM* SimEngineOpen(HWData_Interface* data);
// Its output items 1-20 (false outside).
bool SimEngineGetOutput(int item, int* value);
bool SimEngineSetOutput(int item, int value);
// Motor 1's position now, degrees.
double SimEngineHolderAngle();
// The camera with the "Photo" section's settings.
PHOTO_DRIVER* SimHolderCamera(HWData_Interface* data);
