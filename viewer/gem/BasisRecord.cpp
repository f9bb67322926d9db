/*
 * Packs a BASIS into a flat byte record and rebuilds a CONFORM from one, using memcpy so the
 * buffer needs no particular alignment.
 */
#include "viewer/gem/BasisRecord.h"

#include <cstring>

void PackBasisRecord(const BASIS& basis, unsigned char out[BASIS_RECORD_SIZE])
{
    const double values[8] = {basis.spin.w,  basis.spin.x,  basis.spin.y,  basis.spin.z,
                              basis.shift.x, basis.shift.y, basis.shift.z, basis.scale};
    std::memcpy(out, values, sizeof values);
    const int32_t flags = basis.flags;
    // The eight doubles end at 8 * 8 = 64, so the flags fill bytes 64 to 67.
    std::memcpy(out + 64, &flags, sizeof flags);
}

CONFORM UnpackBasisRecord(const unsigned char record[BASIS_RECORD_SIZE])
{
    double v[8];
    std::memcpy(v, record, sizeof v);
    SPIN spin;
    spin.w = v[0];
    spin.x = v[1];
    spin.y = v[2];
    spin.z = v[3];
    return CONFORM(spin, DEVORU(v[4], v[5], v[6]), v[7]);
}
