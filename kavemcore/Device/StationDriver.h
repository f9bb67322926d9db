#pragma once
// Station driver modules. A section of the device description file names
// its driver module ("Module=SimStation.dll", a file of the program's
// folder); the module's entry StationDriverOpen (type, data, out) fills
// the interfaces it drives for that section's type ("Engine": the engine
// outputs, the engine device and the holder-height check; "Line": the line
// device) and answers 1. The interfaces live in the module, which stays
// loaded.

#include "KavemApi.h"
#include "Device/StationOutputs.h"

class ENGINE_SYSTEM;

class HWData_Interface;

// Crosses the module boundary; fields in this order.
struct STATION_DRIVER {
    ENGINE_OUTPUTS* engine;
    LINE_DEVICE* line;
    HOLDER_HEIGHT_PENDING holderPending;
    ENGINE_SYSTEM* system;  // the engine device
};

typedef int (*STATION_DRIVER_OPEN)(const char* type, HWData_Interface* data, STATION_DRIVER* out);
inline constexpr char STATION_DRIVER_ENTRY[] = "StationDriverOpen";

// Hands the "Engine" and "Line" sections the loaders read to the driver
// modules they name (start-up). A module name with a folder in it, a
// missing module or entry, or a refused section is reported on the
// terminal and installs nothing.
KAVEM_API void InstallStationDrivers();
// Start-up: the description file of the data folder or, without one, the
// program's (DRIVERS_FILE) through `LoadDevice`; nothing without either.
KAVEM_API void LoadStationDriversFile();
