#pragma once
// Cameras of station driver modules: a "Photo" section with "Version=
// Module" and "Module=<file of the program's folder>" gets its driver from
// the module's entry StationCameraOpen (data), which answers a driver it
// keeps (released through the driver's release) or null.

#include "KavemApi.h"

class HWData_Interface;
class PHOTO_DRIVER;

typedef PHOTO_DRIVER* (*STATION_CAMERA_OPEN)(HWData_Interface* data);
inline constexpr char STATION_CAMERA_ENTRY[] = "StationCameraOpen";

// Registers the "Module" photo driver (start-up, with the photo devices).
KAVEM_API void RegisterModuleCameraDriver();
