// The cut-model code's angular scale: a number of steps around the stone's
// axis, and the facet planes placed on it.
#pragma once

#include "devoru/Devoru.h"

#include <cstdint>

namespace gemrender {

class Archive;

struct AngleScale {
    double width = 5.0;
    int32_t steps = 360;
    uint8_t reverse = 0;
    double offset = 0;
    int32_t mode = 1;
    uint8_t flag = 0;
    double index = 2.418;
};

// The stream form: the seven fields, 8, 4, 1, 8, 4, 1 and 8 bytes.
constexpr int kAngleScaleBytes = 34;

void InitAngleScale(AngleScale& scale);
void WriteAngleScale(const AngleScale& scale, Archive& archive);
// False, with the record and the archive untouched, when fewer than 34
// bytes are left.
bool ReadAngleScale(AngleScale& scale, Archive& archive);

// 2 pi ((x - offset) mod steps) / steps, negated when reversed; 0 for a
// scale of no steps.
double AngleOfIndex(const AngleScale& scale, double x);
// The facet plane at index x: (1, 0, 0) turned by -tilt about y, then by
// the index's angle about z; offset -distance.
PLANE IndexPlane(double tilt, double distance, const AngleScale& scale, double x);

}  // namespace gemrender
