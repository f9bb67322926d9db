#pragma once
// A smooth map of the image plane onto itself with an inverse, used to
// correct camera images. A map is stored and restored through its
// parameter record (doubles), whose first value names the kind.

#include "devoru/Devoru.h"

#include <cstdint>

class DISTORTION_MAP {
public:
    // Maps every point in place.
    virtual void mapPoints(int count, DEVORU2* points) = 0;
    // Maps every (x, y) pair of 32-bit integers in place, truncating.
    virtual void mapPixels(int count, int32_t* points) = 0;
    virtual void map(double x, double y, double* outX, double* outY) = 0;
    virtual void unmap(double x, double y, double* outX, double* outY) = 0;
    // Writes parameterSize() bytes.
    virtual void getParameters(double* record) = 0;
    // False, with nothing changed, when the record's kind is another.
    virtual bool setParameters(const double* record) = 0;
    virtual int parameterSize() = 0;
    virtual ~DISTORTION_MAP() = default;
};
