#pragma once
// FINE_LIGHT: a square bundle of parallel light rays placed in the scene
// like a figure and aimed at one figure, with the straight pieces its
// traced rays travel. Main thread only.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "mainlib/Object.h"

#include <vector>

enum : int {
    FINE_LIGHT_TYPE = 0x1B01,
};

// One straight piece of a traced ray, in the coordinates of the light's
// figure (wavelength in metres).
struct LIGHT_RAY {
    DEVORU start, end;
    double wavelength;
    double intensity;
};

class KAVEM_API FINE_LIGHT : public OBJECT {
public:
    FINE_LIGHT() = default;
    int getType() const override;              // 0x1B01
    const char* getTypeName() const override;  // "FINE_LIGHT"

    // Where the light stands; its local z axis is the ray direction.
    BASIS placement;
    OBJECT_REF figure;  // the figure the rays are traced through
    std::vector<LIGHT_RAY> rays;
};

// 1 for a light (type codes 0x1B00-0x1BFF), else 0.
KAVEM_API int IsFineLight(const OBJECT* object);
