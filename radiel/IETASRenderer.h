// The HDR library's second renderer: the sphere around the stone seen from
// outside, with the environment painted on its inside, the light paths
// leaving the stone carried onto it, the facets' reflections, the stone's
// outline, the viewer's marker and latitude rings. Its geometry comes from
// a parameter object of the host's.
#pragma once

#include "radiel/IDiamondHDRRenderer.h"

#include <cstdint>

class CONFORM;

// The host's sphere parameters, read through these slots in this order.
// The slots marked "not called" belong to the host and are never called by
// the library.
class IETASParameters {
public:
    virtual int32_t Reserved1() = 0;  // not called
    // Below 2: the default styles, and no rings switch.
    virtual int32_t GetVersion() = 0;
    // The orientation of the view onto the sphere.
    virtual CONFORM* GetOrientation() = 0;
    virtual int32_t Reserved4() = 0;  // not called
    virtual double GetSphereRadius() = 0;
    // 1 draws the rings (asked from version 2 on).
    virtual int32_t GetShowRings() = 0;
    virtual int32_t Reserved7() = 0;  // not called
    virtual double GetPointSize() = 0;
    virtual int32_t Reserved9() = 0;  // not called
    virtual double GetLineWidth() = 0;

protected:
    ~IETASParameters() = default;
};

class IETASRenderer : public IHDRRenderer {
public:
    // Stores the host's object (not counted); null until set. 0.
    virtual int32_t SetETASParameters(IETASParameters* parameters) = 0;
    virtual int32_t GetETASParameters(IETASParameters** out) = 0;
    // 0 begin the frame, 5 begin paths, 9 end paths, 11 end the frame, 12
    // display lists (list 0 paths, 1 rings; step 0 record, 1 end, 2
    // replay). 1 for an unknown code.
    virtual int32_t Command(int32_t code, int32_t list, int32_t step) = 0;
    // The stone's outline, its far side stippled.
    virtual int32_t DrawWireframe() = 0;
    // The facets turned to the viewer mirrored onto the sphere.
    virtual int32_t DrawFacetReflections() = 0;

protected:
    ~IETASRenderer() = default;
};

class IETASRenderer3 : public IETASRenderer {
public:
    // The sphere pass keeps alpha 1; the argument is not used. 0.
    virtual int32_t SetEnvironmentAlpha(double alpha) = 0;
    // The largest square picture the device takes: 0; 1 while a frame is
    // open.
    virtual int32_t GetMaximumImageSize(uint32_t* width, uint32_t* height, bool perImage) = 0;

protected:
    ~IETASRenderer3() = default;
};
