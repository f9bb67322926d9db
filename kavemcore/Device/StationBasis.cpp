#include "Device/StationBasis.h"

#include "document/Project.h"
#include "document/SystemRegistry.h"
#include "glue_vc/EngineError.h"
#include "mainlib/Stream.h"
#include "glue_vc/Text.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;
// Past this the arc sine of angle 2 is taken as +-pi/2.
constexpr double kAngleSineLimit = 0.999999;

SPIN Turn(double radians, double x, double y, double z)
{
    const double half = radians / 2;
    const double s = std::sin(half);
    SPIN spin;
    spin.w = std::cos(half);
    spin.x = x * s;
    spin.y = y * s;
    spin.z = z * s;
    return spin;
}

}  // namespace

void MakeExportBasis(BASIS& out, const double* values)
{
    const SPIN spin = Turn(values[2] * kRadiansPerDegree, 1, 0, 0) * Turn(values[1] * kRadiansPerDegree, 0, 1, 0) *
                      Turn(values[0] * kRadiansPerDegree, 0, 0, 1);
    out = BASIS(spin, DEVORU(values[3], values[4], values[5]), 1.0, 0);
}

void SpinFromAngles(SPIN& spin, const double angles[3])
{
    spin = Turn(angles[0], 0, 0, -1) * Turn(angles[1], 0, 1, 0) * Turn(angles[2], 1, 0, 0);
}

void SpinToAngles(const SPIN& spin, double angles[3])
{
    // The rows of Rz(-a1) Ry(a2) Rx(a3): r2 = (-sin a2, cos a2 sin a3, cos a2 cos a3),
    // r0.x = cos a1 cos a2, r1.x = -sin a1 cos a2.
    DEVORU r0, r1, r2;
    spin.getAxes(r0, r1, r2);
    const double sine = -r2.x;
    if (sine > kAngleSineLimit || sine < -kAngleSineLimit) {
        // Angle 1 and angle 3 turn about one axis: angle 3 is 0.
        angles[1] = sine > 0 ? M_PI / 2 : -M_PI / 2;
        angles[0] = std::atan2(r0.y, r1.y);
        angles[2] = 0;
        return;
    }
    angles[1] = std::asin(sine);
    angles[0] = std::atan2(-r1.x, r0.x);
    angles[2] = std::atan2(r2.y, r2.z);
}

ExportBasis::ExportBasis() = default;

int ExportBasis::getType() const { return SYSTEM_REGISTRY_CODE; }

void ExportBasis::read(STREAM& stream)
{
    char tag[4];
    stream.read(tag, 4);
    // Each block holds at least its two length words; every length is
    // checked against the bytes the record has left before it is read.
    const uint32_t count = stream.readCount(8);
    bool found = false;
    BASIS basis = basis_;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t nameLength = stream.readCount(1);
        const std::vector<unsigned char> name = ReadSettingsBlock(stream, nameLength);
        const uint32_t size = stream.readCount(1);
        // An empty name has no bytes to copy (its data() may be null).
        std::string text;
        if (!name.empty()) {
            const char* chars = reinterpret_cast<const char*>(name.data());
            text.assign(chars, strnlen(chars, name.size()));
        }
        double values[6];
        if (!found && size >= sizeof values && StrCompareNoCase(text.c_str(), "Export basis") == 0) {
            stream.read(values, static_cast<int>(sizeof values));
            DiscardBytes(stream, size - static_cast<uint32_t>(sizeof values));
            MakeExportBasis(basis, values);
            found = true;
        } else {
            DiscardBytes(stream, size);
        }
    }
    const uint32_t oldest = 'E' | 'T' << 8 | '0' << 16;
    uint32_t value = 0;
    std::memcpy(&value, tag, 4);
    if (value > oldest) {
        int sections = 0;
        stream.readSectionSizes(sections, 0);
    }
    if (found) {
        basis_ = basis;
        hasBasis_ = true;
    }
}

bool ExportBasis::get(BASIS& out) const
{
    if (hasBasis_)
        out = basis_;
    return hasBasis_;
}

bool ReadProjectExportBasis(const char* path, BASIS& out)
{
    ExportBasis record;
    try {
        if (!ReadProjectObject(path, &record))
            return false;
    } catch (const _ErrorState& error) {
        if (IsPassedOnError(error.code))
            throw;
        return false;
    }
    return record.get(out);
}
