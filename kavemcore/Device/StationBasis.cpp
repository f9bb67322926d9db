#include "Device/StationBasis.h"

#include "document/SystemRegistry.h"
#include "mainlib/Stream.h"
#include "mainlib/Text.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;

SPIN Turn(double degrees, double x, double y, double z)
{
    const double half = degrees * kRadiansPerDegree / 2;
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
    const SPIN rz = Turn(values[0], 0, 0, 1);
    const SPIN ry = Turn(values[1], 0, 1, 0);
    const SPIN rx = Turn(values[2], 1, 0, 0);
    out = BASIS(rx * ry * rz, DEVORU(values[3], values[4], values[5]), 1.0, 0);
}

ExportBasis::ExportBasis() = default;

int ExportBasis::getType() const
{
    return SYSTEM_REGISTRY_CODE;
}

void ExportBasis::read(STREAM& stream)
{
    char tag[4];
    stream.read(tag, 4);
    const uint32_t count = ReadU32(stream);
    bool found = false;
    BASIS basis = basis_;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t nameLength = ReadU32(stream);
        const std::vector<unsigned char> name = ReadSettingsBlock(stream, nameLength);
        const uint32_t size = ReadU32(stream);
        const std::vector<unsigned char> data = ReadSettingsBlock(stream, size);
        const char* chars = reinterpret_cast<const char*>(name.data());
        const std::string text(chars, strnlen(chars, name.size()));
        if (!found && size >= 48 && StrCompareNoCase(text.c_str(), "Export basis") == 0) {
            double values[6];
            std::memcpy(values, data.data(), sizeof values);
            MakeExportBasis(basis, values);
            found = true;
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
