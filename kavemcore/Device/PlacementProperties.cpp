#include "Device/PlacementProperties.h"

#include "Device/StationBasis.h"
#include "devoru/Devoru.h"

namespace {

constexpr double kPlacementDegrees = 57.29577951308232;
constexpr double kPlacementRadians = 0.017453292519943295;
const char* const kPlacementNames[7] = {"Angle Ox", "Angle Oy", "Angle Oz", "Trans Ox", "Trans Oy", "Trans Oz", "Magn"};

}  // namespace

PLACEMENT_ACCESSOR::~PLACEMENT_ACCESSOR() = default;

int PLACEMENT_COPY_ACCESSOR::get(BASIS& out)
{
    if (!basis_)
        return 0;
    out = *basis_;
    return 1;
}

int PLACEMENT_COPY_ACCESSOR::set(const BASIS& in)
{
    if (!basis_)
        return 0;
    *basis_ = in;
    return 1;
}

PLACEMENT_PROPERTIES::PLACEMENT_PROPERTIES(PLACEMENT_ACCESSOR* accessor, int mask) : accessor_(accessor), mask_(mask) {}

PLACEMENT_PROPERTIES::~PLACEMENT_PROPERTIES()
{
    if (accessor_)
        accessor_->destroy();
}

int PLACEMENT_PROPERTIES::listIds(int* ids, int* count)
{
    int written = 0;
    for (int id = 2; id <= 8 && written < *count; ++id)
        ids[written++] = id;
    *count = written;
    return 0;
}

int PLACEMENT_PROPERTIES::describe(int id, int kind, PROPERTY_DESCRIPTOR* out)
{
    if (kind != 1 || id < 2 || id > 8 || !(mask_ & (1 << (id - 2))))
        return 1;
    out->id = id;
    out->name = kPlacementNames[id - 2];
    out->type = PROPERTY_FLOAT;
    out->editKind = 3;
    out->extra = id == 8 ? 5 : 3;
    return 0;
}

int PLACEMENT_PROPERTIES::getValue(int id, int type, void* out)
{
    BASIS basis;
    if (!accessor_ || id < 2 || id > 8 || !accessor_->get(basis))
        return 1;
    double value = 0;
    if (id <= 4) {
        double angles[3];
        SpinToAngles(basis.spin, angles);
        value = angles[4 - id] * kPlacementDegrees;
    } else if (id == 8) {
        value = basis.scale;
    } else {
        value = id == 5 ? basis.shift.x : id == 6 ? basis.shift.y : basis.shift.z;
    }
    return ConvertPropertyValue(out, type, &value, PROPERTY_DOUBLE) ? 1 : 0;
}

int PLACEMENT_PROPERTIES::setValue(int id, int type, const void* in)
{
    BASIS basis;
    double value = 0;
    if (!accessor_ || id < 2 || id > 8 || !accessor_->get(basis) ||
        ConvertPropertyValue(&value, PROPERTY_DOUBLE, in, type))
        return 1;
    if (id <= 4) {
        double angles[3];
        SpinToAngles(basis.spin, angles);
        angles[4 - id] = value * kPlacementRadians;
        SpinFromAngles(basis.spin, angles);
    } else if (id == 8) {
        basis.scale = value;
    } else {
        (id == 5 ? basis.shift.x : id == 6 ? basis.shift.y : basis.shift.z) = value;
    }
    return accessor_->set(basis) ? 0 : 1;
}
