/*
 * Packs an angular scale into bytes and back, and turns a position on it into an angle and then a
 * facet plane. The fields go out in host byte order without padding, so WriteAngleScale and
 * ReadAngleScale must list them in the same order and with the same types.
 */
#include "gemrender/geometry/AngleScale.h"

#include "gemrender/Archive.h"

#include <cmath>
#include <cstring>

namespace gemrender {

namespace {

template <typename T>
void put(std::string& out, T v)
{
    char bytes[sizeof(T)];
    std::memcpy(bytes, &v, sizeof(T));
    out.append(bytes, sizeof(T));
}

template <typename T>
T take(const char*& p)
{
    T v;
    std::memcpy(&v, p, sizeof(T));
    p += sizeof(T);
    return v;
}

}  // namespace

void InitAngleScale(AngleScale& scale) { scale = AngleScale(); }

void WriteAngleScale(const AngleScale& s, Archive& archive)
{
    std::string out;
    put(out, s.width);
    put(out, s.steps);
    put(out, s.reverse);
    put(out, s.offset);
    put(out, s.mode);
    put(out, s.flag);
    put(out, s.index);
    archive.Write(out);
}

bool ReadAngleScale(AngleScale& scale, Archive& archive)
{
    if (archive.Bytes().size() - archive.Position() < size_t(kAngleScaleBytes))
        return false;
    char bytes[kAngleScaleBytes];
    archive.Read(bytes, sizeof bytes);
    const char* p = bytes;
    // Filled completely before the caller's record is replaced.
    AngleScale s;
    s.width = take<double>(p);
    s.steps = take<int32_t>(p);
    s.reverse = take<uint8_t>(p);
    s.offset = take<double>(p);
    s.mode = take<int32_t>(p);
    s.flag = take<uint8_t>(p);
    s.index = take<double>(p);
    scale = s;
    return true;
}

double AngleOfIndex(const AngleScale& scale, double x)
{
    if (scale.steps == 0)
        return 0;
    // fmod keeps the sign of its first argument, so a negative remainder is lifted by one turn:
    // 360 steps, offset 0 and x = -90 give 270, or 3 pi / 2.
    double b = std::fmod(x - scale.offset, double(scale.steps));
    if (b < 0)
        b += scale.steps;
    const double angle = 2 * M_PI * b / scale.steps;
    return scale.reverse ? -angle : angle;
}

PLANE IndexPlane(double tilt, double distance, const AngleScale& scale, double x)
{
    // A tilt of 0 leaves the normal at right angles to the z axis.
    const DEVORU n = SPIN(DEVORU(0, 0, 1), AngleOfIndex(scale, x))(SPIN(DEVORU(0, 1, 0), -tilt)(DEVORU(1, 0, 0)));
    return PLANE(n, -distance);
}

}  // namespace gemrender
