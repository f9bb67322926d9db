#pragma once
// The simulated station's holder motor and camera (SimHolder.cpp).

class ENGINE_MOTORS;
class HWData_Interface;
class PHOTO_DRIVER;

// The holder motor with the "Engine" section's settings: "TimeScale="
// (engine seconds per real second, 1), "Speed=" (degrees per engine
// second, 90) and "Stall=" (1: moves never end).
ENGINE_MOTORS* SimHolderMotors(HWData_Interface* data);
// The camera with the "Photo" section's settings.
PHOTO_DRIVER* SimHolderCamera(HWData_Interface* data);
