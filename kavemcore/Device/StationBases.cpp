#include "Device/StationBases.h"

#include "Device/EngineDevice.h"
#include "Device/MotorSystem.h"

#include <cmath>

int STATION_BASES::setValue(int id, int value)
{
    if (id != STATION_BASES_INDEX || value < 0 || value >= STATION_BASES_COUNT)
        return 1;
    index_ = value;
    return 0;
}

int STATION_BASES::getValue(int id, int* value) const
{
    if (!value)
        return 1;
    if (id == STATION_BASES_INDEX) {
        *value = index_;
        return 0;
    }
    double degrees = 0.0;
    if (id != STATION_BASES_ANGLE || !getAngle(&degrees))
        return 1;
    *value = static_cast<int>(std::lround(degrees));
    return 0;
}

bool STATION_BASES::getAngle(double* degrees) const
{
    ENGINE_SYSTEM* device = EngineOr(engine_);
    if (!device || !degrees)
        return false;
    if (index_ == 0) {
        return EngineGetDecimal(ENGINE_VALUE_CAMERA_ROTATION, degrees, device);
    }
    STATION_BASIS_RECORD record{static_cast<int>(sizeof(STATION_BASIS_RECORD)), index_, 0.0};
    if (device->getData(ENGINE_DATA_STATION_BASIS, &record, record.size) != 0 || !std::isfinite(record.angle))
        return false;
    *degrees = record.angle;
    return true;
}

double GetStationBasisAngle(int basis, ENGINE_SYSTEM* engine)
{
    STATION_BASES bases(engine);
    double degrees = 0.0;
    if (bases.setValue(STATION_BASES_INDEX, basis) != 0 || !bases.getAngle(&degrees))
        return 0.0;
    return degrees;
}
