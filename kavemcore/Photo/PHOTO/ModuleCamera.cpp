/*
 * Makes a photo driver from the module named in the device's section: MakeModuleCamera, registered
 * under "Module", loads it, finds its entry and lets that build the driver, answering null on
 * failure.
 */
#include "Photo/PHOTO/ModuleCamera.h"

#include "Device/DriversFile.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "glue_vc/Print.h"
#include "mainlib/DeviceData.h"
#include "mainlib/SystemServices.h"

#include <cstring>

namespace {

PHOTO_DRIVER* MakeModuleCamera(HashTable* keys)
{
    char module[256] = {};
    if (ScanTableValue(keys, "Module=", "%s", static_cast<int>(sizeof module), module) < 1 || !module[0]) {
        GetPrintFunction()("Photo device: the section names no driver module (Module=)\n");
        return nullptr;
    }
    // Modules come from the program's folder only.
    if (std::strpbrk(module, "/\\:")) {
        GetPrintFunction()("Photo device: driver module %s is not a file name of the program's folder\n", module);
        return nullptr;
    }
    DllModule* library = LoadModule(module);
    // The cast checks nothing, so the module's entry must have exactly the STATION_CAMERA_OPEN
    // signature.
    auto open = reinterpret_cast<STATION_CAMERA_OPEN>(GetModuleProc(library, STATION_CAMERA_ENTRY));
    if (!open) {
        GetPrintFunction()("Photo device: cannot load driver module %s\n", module);
        FreeModule(library);
        return nullptr;
    }
    // data lives on the stack and is gone after the return, so the driver must not keep its
    // address.
    HWData_Interface data(keys, 0);
    PHOTO_DRIVER* driver = open(&data);
    if (driver)
        KeepModuleLoaded(library);  // the camera lives in it
    else
        FreeModule(library);
    return driver;
}

}  // namespace

void RegisterModuleCameraDriver() { RegisterPhotoDriver("Module", &MakeModuleCamera); }
