#pragma once
// Placements built from the station's stored angles and shifts.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "mainlib/Object.h"

// values: Az, Ay, Ax in degrees, then X, Y, Z. The rotation turns about z
// by Az first, then about y by Ay, then about x by Ax; shift (X, Y, Z),
// scale 1, flags 0.
KAVEM_API void MakeExportBasis(BASIS& out, const double* values);

// SpinFromAngles: the spin q(angles[0] about -z) q(angles[1] about y)
// q(angles[2] about x) of three angles in radians (Hamilton products in
// that order: the x turn acts first). SpinToAngles takes a unit spin
// apart into those angles, angles[1] within +-pi/2; past a sine of
// +-0.999999 it is +-pi/2 and angles[2] is 0.
KAVEM_API void SpinFromAngles(SPIN& spin, const double angles[3]);
KAVEM_API void SpinToAngles(const SPIN& spin, double angles[3]);

// The export basis of another station settings file: an object of the
// settings registry's type code (0x2004) whose read takes, from the record
// (version tag, named entries, then the sections it passes over), the
// first entry named "Export basis" in any case with at least 48 bytes.
// A block count or length beyond the bytes the record has left, or other
// damaged input, throws the stream error and leaves the object as it was.
class KAVEM_API ExportBasis : public OBJECT {
public:
    ExportBasis();
    int getType() const override;
    void read(STREAM& stream) override;
    // Copies the basis out when the record had one; answers whether it had.
    bool get(BASIS& out) const;

private:
    bool hasBasis_ = false;
    BASIS basis_;
};

// The export basis of a project file's station settings record; false when
// the file cannot be read, holds no such record or block, or the record is
// damaged (nothing is loaded into the project).
KAVEM_API bool ReadProjectExportBasis(const char* path, BASIS& out);
