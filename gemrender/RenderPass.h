// Plain records the scene owns and hands to the render pass: the light-cone
// pass settings and results, the viewing objective, and the buffers through
// which tracing workers hand finished polygons to the drawing thread.
#pragma once

#include "devoru/Devoru.h"
#include "radiel/GemRecords.h"

#include <cstdint>
#include <vector>

namespace gemrender {

class ETAS_par {
public:
    ETAS_par() { ResetResults(); }
    virtual ~ETAS_par() = default;

    // Statistics, result block and histogram back to 0.
    void ResetResults();
    // Stores t1..t16 as t1, t2, t5, t6, t7, t8, t1 - t7, t2 - t8, t3, t4,
    // t9, t10, t11, t3 - t9, t4 - t10, t12, t13, t14, t15, t16.
    void SetResultBlock(double t1, double t2, double t3, double t4, double t5, double t6, double t7, double t8,
                        double t9, double t10, double t11, double t12, double t13, double t14, double t15,
                        double t16);
    // The settings, not recompute, statFlag2, statFlag3, statistics or
    // results.
    static void CopySettings(const ETAS_par& source, ETAS_par& destination);

    double sphereRadius = 2000;
    double minFlashSize = 5;
    int32_t drawMode = 2;
    int32_t maxDepth = 8;
    int32_t bounceMode = 2;
    int32_t facetSelection = 1;
    int32_t lightMode = 2;
    double minIntensity = 0.1;
    double observerDistance = 600;
    double eyeSeparation = 66;
    double saturationScale = 0.5;
    double exitGain = 1.0;

    uint8_t recompute = 1;
    uint8_t scaleByIntensity = 1;
    uint8_t keepBehind = 0;
    uint8_t drawCircles = 0;
    uint8_t offsetFarPoints = 1;
    uint8_t tiltPass = 0;
    uint8_t binocular = 0;
    uint8_t sizeWeighting = 1;
    uint8_t defocus = 1;
    uint8_t entryFlag1 = 0;
    uint8_t entryFlag2 = 1;

    double weightExponent = 2.0;
    double tiltAngle = 0.3;  // degrees
    double tiltScale = 2.0;
    uint8_t extraFlag = 0;

    // Cone statistics.
    double crownArea = 0, upwardArea = 0, pavilionArea = 0, headArea = 0, girdleArea = 0;
    double crownFlux = 0, crownFluxByFlash = 0, crownFluxBySize = 0, upwardFlux = 0, pavilionFlux = 0,
           headFlux = 0, girdleFlux = 0;
    // Tilt statistics.
    double tiltCrownArea = 0, tiltUpwardArea = 0, tiltPavilionArea = 0, tiltHeadArea = 0, tiltGirdleArea = 0;
    double tiltCrownFlux = 0, tiltUpwardFlux = 0, tiltPavilionFlux = 0, tiltHeadFlux = 0, tiltGirdleFlux = 0,
           tiltCrownFluxByFlash = 0, tiltCrownFluxBySize = 0;

    uint8_t statFlag1 = 0;
    uint8_t statFlag2 = 0;
    uint8_t weightByVisibility = 1;
    uint8_t statFlag3 = 0;

    double resultBlock[20] = {};
    double upwardHistogram[7] = {};
    double flashRatio = 0;
    double lastValue = 0;
};

class Objective {
public:
    virtual ~Objective() = default;

    uint8_t flags[2] = {1, 1};
    double first = 20.0;
    double second = 20.68965517241379;
    double focusDistance = 600.0;
    double fourth = 5.0;
    double minFlashArea = 2.0;
    double brightnessFactor = 1.0;
    double last = 0.0;
};

// One worker's hand-over buffer: a polygon of up to c vertices, p passages
// and s segments.
class TraceBufferSet : public TraceBuffers {
public:
    TraceBufferSet() = default;
    ~TraceBufferSet() { Free(); }

    // Frees what the set holds, then sizes every array; segment arrays only
    // for s >= 1 (a smaller s is stored as 0).
    bool Allocate(int c, int p, int s);
    // Frees everything and zeroes the counts; safe to repeat.
    void Free();
};

}  // namespace gemrender
