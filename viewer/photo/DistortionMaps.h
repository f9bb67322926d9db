#pragma once
// Lens distortion maps of photos: a point of the photo to the corrected
// point (Forward) and back (Inverse), made from the distortion record of a
// photo block.
//
// Record (little-endian doubles): the type code (-1 identity; 2 or 12
// bicubic; 3 or 13 cubic), then coefficient k of polynomial m at 1 + 4k + m
// for m = 0 forward x, 1 forward y, 2 inverse x, 3 inverse y. Bicubic
// terms: k = 4i + j is x^i y^j (i, j = 0..3); cubic terms: 1, y, y^2, y^3,
// x, xy, xy^2, x^2, x^2y, x^3. Types 2 and 3 are in units of 1/16 pixel.

#include <cstddef>

class IPhotoTransformation {
public:
    virtual ~IPhotoTransformation() = default;
    virtual void Forward(double* outX, double* outY, double x, double y) const = 0;
    virtual void Inverse(double* outX, double* outY, double x, double y) const = 0;
    // 8, 520 or 328.
    virtual int GetRecordSize() const = 0;
    // The record with type code -1, 12 or 13 (coefficients as held).
    virtual void WriteRecord(double* out) const = 0;
    void Destroy() { delete this; }
};

// The map of a record of size bytes; null for another type code or a
// record too short for its type.
IPhotoTransformation* MakePhotoTransformation(const double* record, size_t size);

// A map in coordinates whose origin lies 255 units into the picture. Does
// not own the map.
class I2DTransEx {
public:
    virtual ~I2DTransEx() = default;
    virtual void Forward(double* outX, double* outY, double x, double y) const = 0;
    virtual void Inverse(double* outX, double* outY, double x, double y) const = 0;
    void Destroy() { delete this; }
};

class C2DTransEx final : public I2DTransEx {
public:
    explicit C2DTransEx(const IPhotoTransformation* map) : map_(map) {}
    void Forward(double* outX, double* outY, double x, double y) const override;
    void Inverse(double* outX, double* outY, double x, double y) const override;

private:
    const IPhotoTransformation* map_;
};
