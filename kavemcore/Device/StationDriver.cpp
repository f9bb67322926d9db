#include "Device/StationDriver.h"

#include "Device/DriversFile.h"
#include "Device/MotorSystem.h"
#include "glue_vc/Print.h"
#include "mainlib/SystemServices.h"
#include "platform/Paths.h"

#include <cstring>
#include <optional>
#include <string>

namespace {

bool StationDriverSection(HWData_Interface* data, void* context)
{
    const char* type = static_cast<const char*>(context);
    char module[256] = {};
    if (!data || data->get("Module=", "%s", static_cast<int>(sizeof module), module) < 1 || !module[0]) {
        GetPrintFunction()("%s device: the section names no driver module (Module=)\n", type);
        return false;
    }
    // Modules come from the program's folder only.
    if (std::strpbrk(module, "/\\:")) {
        GetPrintFunction()("%s device: driver module %s is not a file name of the program's folder\n", type, module);
        return false;
    }
    DllModule* library = LoadModule(module);
    auto open = reinterpret_cast<STATION_DRIVER_OPEN>(GetModuleProc(library, STATION_DRIVER_ENTRY));
    if (!open) {
        GetPrintFunction()("%s device: cannot load driver module %s\n", type, module);
        FreeModule(library);
        return false;
    }
    STATION_DRIVER driver = {nullptr, nullptr, nullptr, nullptr};
    if (!open(type, data, &driver)) {
        GetPrintFunction()("%s device: driver module %s refused the section\n", type, module);
        FreeModule(library);
        return false;
    }
    KeepModuleLoaded(library);  // its devices stay in use
    if (driver.engine)
        SetEngineOutputs(driver.engine);
    if (driver.line)
        SetLineDevice(driver.line);
    if (driver.holderPending)
        SetHolderHeightPending(driver.holderPending);
    if (driver.system)
        SetEngineSystem(driver.system);
    return true;
}

char kStationDriverEngine[] = "Engine";
char kStationDriverLine[] = "Line";

}  // namespace

void InstallStationDrivers()
{
    SetEngineDeviceDriver(&StationDriverSection, kStationDriverEngine);
    SetLineDeviceDriver(&StationDriverSection, kStationDriverLine);
    RegisterEngineDevice();
    RegisterLineDevice();
}

void LoadStationDriversFile()
{
    const std::optional<std::string> file = platform::findDataFile(platform::toNativePath(DRIVERS_FILE));
    if (!file)
        return;
    std::string path = *file;
    char command[] = "LoadDevice";
    char option[] = "-f";
    char* argv[] = {command, option, path.data()};
    LoadDeviceCommand(3, argv);
}
