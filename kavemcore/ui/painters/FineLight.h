#pragma once
// FINE_LIGHT: a square bundle of parallel light rays placed in the scene
// like a figure and aimed at one figure, with the straight pieces its
// traced rays travel. Stored as record "FL01". Main thread only.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "mainlib/Object.h"
#include "ui/painters/LightTracer.h"

#include <cstdint>
#include <string>

enum : int {
    FINE_LIGHT_TYPE = 0x1B01,
    LIGHT_WAVELENGTHS = 8,   // one per colour-mask bit; the last is the free one
    LIGHT_MAX_SIDE = 1000,   // rays a side at most
};

// The wavelength of mask bit k; entry 7 is the free wavelength of the
// light last computed.
KAVEM_API double LightWavelength(int k);

class KAVEM_API FINE_LIGHT : public OBJECT {
public:
    // Named "Light", linked into the global object list.
    FINE_LIGHT();
    // Deletes the drawn rays.
    ~FINE_LIGHT() override;
    FINE_LIGHT(const FINE_LIGHT&) = delete;
    FINE_LIGHT& operator=(const FINE_LIGHT&) = delete;

    int getType() const override;              // 0x1B01
    const char* getName() const override;
    void setName(const char* name) override;
    int getSize(STREAM& stream) override;
    // The whole record is read before any field changes; the settings not
    // stored get their defaults.
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;
    // Computes the rays.
    void awake() override;
    const char* getTypeName() const override;  // "FINE_LIGHT"

    BASIS getPlacement() const { return placement; }
    // The placement becomes motion composed with it (flags | 1).
    void moveBy(const CONFORM& motion);
    // The placement's flags word, the light's state word.
    void setState(int value) { placement.flags = value; }

    // The start rays from the settings and the placement, traced through
    // the linked figure when there is one.
    void compute();

    std::string name = "Light";
    // Where the light stands; its local z axis is the ray direction.
    BASIS placement;
    OBJECT_REF figure;  // the figure the rays are traced through
    RAY_LIST startRays;
    RAY_LIST drawn;  // the pieces to draw, owned
    uint32_t colourMask = 128;
    double size = 1.0;
    double step = 1.0;
    double wavelength = 6.87e-7;
    int32_t dispersionKind = 1;  // 0 the line through the two indices, 1 diamond
    double index1 = 2.402;       // at 687 nm
    double index2 = 2.465;       // at 397 nm
    double threshold = 0.01;
    int32_t generations = 100;
};

// 1 for a light (type codes 0x1B00-0x1BFF), else 0.
KAVEM_API int IsFineLight(const OBJECT* object);
// The light's type in the object type registry.
KAVEM_API void RegisterFineLightType();
