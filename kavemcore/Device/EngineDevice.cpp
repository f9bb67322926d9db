#include "Device/EngineDevice.h"
#include "Device/StationOutputs.h"

#include <atomic>
#include <cmath>

namespace {

std::atomic<ENGINE_DEVICE*> gEngineDevice{nullptr};
std::atomic<unsigned char> gHolderRealignFlag{0};

void EngineDeviceCallAtOnce(ENGINE_CALLBACK start, ENGINE_CALLBACK finish, void* argument)
{
    if (start)
        start(argument);
    if (finish)
        finish(argument);
}

}  // namespace

void SetEngineDevice(ENGINE_DEVICE* device)
{
    gEngineDevice.store(device);
}

ENGINE_DEVICE* GetEngineDevice()
{
    return gEngineDevice.load();
}

bool EngineSetValueSync(const ENGINE_ITEM* items, int count)
{
    if (!GetEngineOutputs() || (!items && count > 0))
        return false;
    bool all = true;
    for (int i = 0; i < count; ++i)
        all = EngineSetValue(items[i].index, static_cast<int>(std::floor(items[i].value + 0.5))) && all;
    return all;
}

bool EngineRunState(const char* name, bool wait, ENGINE_CALLBACK start, ENGINE_CALLBACK finish, void* argument)
{
    ENGINE_DEVICE* device = GetEngineDevice();
    if (device && name && device->runState(name, wait, start, finish, argument))
        return true;
    EngineDeviceCallAtOnce(start, finish, argument);
    return false;
}

bool EngineMove(const ENGINE_ITEM* targets, int count, bool wait, ENGINE_CALLBACK start, ENGINE_CALLBACK finish,
                void* argument)
{
    ENGINE_DEVICE* device = GetEngineDevice();
    if (!device) {
        EngineDeviceCallAtOnce(start, finish, argument);
        return false;
    }
    return (targets || count == 0) && device->move(targets, count, wait, start, finish, argument);
}

bool EngineGetPosition(int motor, double* degrees)
{
    ENGINE_DEVICE* device = GetEngineDevice();
    return device && degrees && device->position(motor, degrees);
}

double EngineMotor1Factor()
{
    ENGINE_DEVICE* device = GetEngineDevice();
    return device ? device->conversionFactor(1) : 0.0;
}

bool EngineGetValue(int id, int* value)
{
    ENGINE_DEVICE* device = GetEngineDevice();
    return device && value && device->getValue(id, value) == 0;
}

bool EngineSetEngineValue(int id, int value)
{
    ENGINE_DEVICE* device = GetEngineDevice();
    return device && device->setValue(id, value) == 0;
}

void SetHolderRealignFlag(unsigned char flag)
{
    gHolderRealignFlag.store(flag);
}

unsigned char GetHolderRealignFlag()
{
    return gHolderRealignFlag.load();
}
