// The simulated station's driver module: the engine device with its
// outputs (the lights, the vacuum pump) and motors (SimEngineDevice.cpp),
// the camera (SimHolder.cpp) and a line device that draws a fixed number of
// lines per layer. It has no holder-height check of its own: the program's
// check in progress is the pending one.
#include "Device/DriversFile.h"
#include "Device/StationDriver.h"
#include "Device/sim/SimHolder.h"

#include <cstring>
#include <mutex>
#include <strings.h>

namespace {

// The engine outputs are the engine device's output items.
class SimEngineOutputs : public ENGINE_OUTPUTS {
public:
    bool getValue(int item, int* value) override { return value && SimEngineGetOutput(item, value); }
    bool setValue(int item, int value) override { return SimEngineSetOutput(item, value); }
};

class SimLineDevice : public LINE_DEVICE {
public:
    int lineCount(OBJECT* layer) override { return layer ? linesPerLayer : -1; }
    void prepareLine(OBJECT*, int index) override { lastLine = index; }

    int linesPerLayer = 2;
    int lastLine = -1;
};

SimEngineOutputs gSimEngine;
SimLineDevice gSimLine;

}  // namespace

extern "C" __attribute__((visibility("default"))) int StationDriverOpen(const char* type, HWData_Interface* data,
                                                                        STATION_DRIVER* out)
{
    if (!type || !out)
        return 0;
    if (strcasecmp(type, "Engine") == 0) {
        out->system = SimEngineOpen(data);
        int pump = 0;
        if (data && data->get("Pump=", "%d", &pump) >= 1)
            gSimEngine.setValue(ENGINE_OUTPUT_PUMP, pump);
        out->engine = &gSimEngine;
        return 1;
    }
    if (strcasecmp(type, "Line") == 0) {
        int lines = 2;
        if (data && data->get("LinesPerLayer=", "%d", &lines) >= 1 && lines >= 0)
            gSimLine.linesPerLayer = lines;
        out->line = &gSimLine;
        return 1;
    }
    return 0;
}
