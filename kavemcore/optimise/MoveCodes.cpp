/*
 * Turns direction codes into moves and lists the codes a search can try. The two Build functions
 * write lists ended by 0, which is never a code itself since every code has at least one axis bit.
 * MoveTranslation and MoveRotation each read their own bits of a code, so a mixed code goes
 * through both.
 */
#include "optimise/MoveCodes.h"

#include <cmath>

namespace {

// The negative and positive codes of degree of freedom j.
int NegativeMoveCode(int j)
{
    return static_cast<int>(1u << j);
}

int PositiveMoveCode(int j)
{
    // 65537 is bits 0 and 16 together, so j = 2 gives 0x40004. The shift is unsigned because j =
    // 15 reaches bit 31.
    return static_cast<int>(65537u << j);
}

double MoveCodeSign(double v)
{
    return v > 0 ? 1.0 : v < 0 ? -1.0 : 0.0;
}

}  // namespace

void VornLocalFrame(const BASIS& frame, DEVORU& u, DEVORU& v, DEVORU& n)
{
    const SPIN& s = frame.spin;
    n = DEVORU(-2 * (s.x * s.z + s.w * s.y), -2 * (s.y * s.z - s.w * s.x),
               -(s.w * s.w + s.z * s.z - s.x * s.x - s.y * s.y));
    const double c[3] = {n.x, n.y, n.z};
    int i = 0;
    if (std::fabs(c[1]) > std::fabs(c[i]))
        i = 1;
    if (std::fabs(c[2]) > std::fabs(c[i]))
        i = 2;
    double h[3] = {0, 0, 0};
    // h lies on an axis other than n's largest one, so it cannot be parallel to n and the cross
    // product cannot vanish. For the identity spin n = (0, 0, -1), h = (-1, 0, 0), u = (0, 1, 0)
    // and v = (1, 0, 0).
    h[(i + 1) % 3] = MoveCodeSign(c[i]);
    u = (n & DEVORU(h[0], h[1], h[2])).fix(1.0);
    v = n & u;
}

bool MoveTranslation(DEVORU& out, const BASIS& frame, int code, double length)
{
    if (!(code & (VORN_SHIFT_U | VORN_SHIFT_V | VORN_SHIFT_N)))
        return false;
    DEVORU axes[3];
    VornLocalFrame(frame, axes[0], axes[1], axes[2]);
    DEVORU sum(0, 0, 0);
    // Code 0x20003 gives -length along u and +length along v. Each axis gets the full length, so
    // this move is longer than length.
    for (int j = 0; j < 3; ++j)
        if (code & (1 << j))
            sum = sum + ((code & (0x10000 << j)) ? length : -length) * axes[j];
    out = sum;
    return true;
}

bool MoveRotation(SPIN& out, int code, double angle)
{
    if (!(code & (VORN_TURN_X | VORN_TURN_Y | VORN_TURN_Z)))
        return false;
    SPIN r;
    r.setIdentity();
    for (int j = 0; j < 3; ++j) {
        if (!(code & (VORN_TURN_X << j)))
            continue;
        const double a = (code & (0x80000 << j)) ? angle : -angle;
        r = r * SPIN(DEVORU(j == 0, j == 1, j == 2), a);
    }
    out = r;
    return true;
}

int BuildDirectionCodes(int* out, int mask)
{
    // Mask 0x5 writes 1, 65537, 4, 262148 and 0, and answers 4.
    int n = 0;
    for (int j = 0; j < 16; ++j) {
        if (!(mask & (1 << j)))
            continue;
        out[n++] = NegativeMoveCode(j);
        out[n++] = PositiveMoveCode(j);
    }
    out[n] = 0;
    return n;
}

int BuildPairDirectionCodes(int* out, int mask)
{
    // Mask 0x3 writes 0x30003, 0x10003, 0x20003, 0x3 and 0, and answers 4. A mask with fewer than
    // two set bits writes just the 0.
    int n = 0;
    for (int b = 0; b < 16; ++b) {
        if (!(mask & (1 << b)))
            continue;
        for (int j = b + 1; j < 16; ++j) {
            if (!(mask & (1 << j)))
                continue;
            out[n++] = PositiveMoveCode(b) | PositiveMoveCode(j);
            out[n++] = PositiveMoveCode(b) | NegativeMoveCode(j);
            out[n++] = NegativeMoveCode(b) | PositiveMoveCode(j);
            out[n++] = NegativeMoveCode(b) | NegativeMoveCode(j);
        }
    }
    out[n] = 0;
    return n;
}
