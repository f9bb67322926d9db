#include "Device/StationState.h"

#include "mainlib/StationSettings.h"

#include <cmath>
#include <cstring>

namespace {

double* holderRow()
{
    return static_cast<double*>(RegistryValue("CurrentHolder"));
}

}  // namespace

void GetHolderPlane(PLANE* plane)
{
    const double* row = holderRow();
    const DEVORU s(row[0], row[1], row[2]);
    const double squared = s | s;
    if (squared > 1e-6) {
        const double length = std::sqrt(squared);
        *plane = PLANE(s * (-1 / length), -row[3] / length);
    } else {
        *plane = PLANE(DEVORU(0, 0, 1), 0);
    }
}

void SetHolderPlane(const double value[4])
{
    std::memcpy(holderRow(), value, 4 * sizeof(double));
}

int StationSettingInt(const char* key, int fallback)
{
    const REGISTRY_ROW* row = FindRegistryRow(key);
    if (!row || row->size < 4)
        return fallback;
    if (row->size == 4) {
        int32_t value = 0;
        LoadRegistryRow(*row, &value);
        return value;
    }
    return *static_cast<const int32_t*>(row->storage);
}
