/*
 * Manages the data of a render pass: the settings and results in one parameter object, and the
 * per-polygon and per-segment buffers of the trace. Results can be cleared and settings copied
 * independently of each other. The buffers are sized together by Allocate and emptied together by
 * Free, so their lengths keep matching the stored counts.
 */
#include "gemrender/RenderPass.h"

#include <algorithm>

namespace gemrender {

// Clears the accumulated figures only; the fields that CopySettings copies keep their values.
void ETAS_par::ResetResults()
{
    for (double* v : {&crownArea, &upwardArea, &pavilionArea, &headArea, &girdleArea, &crownFlux, &crownFluxByFlash,
                      &crownFluxBySize, &upwardFlux, &pavilionFlux, &headFlux, &girdleFlux, &tiltCrownArea,
                      &tiltUpwardArea, &tiltPavilionArea, &tiltHeadArea, &tiltGirdleArea, &tiltCrownFlux,
                      &tiltUpwardFlux, &tiltPavilionFlux, &tiltHeadFlux, &tiltGirdleFlux, &tiltCrownFluxByFlash,
                      &tiltCrownFluxBySize})
        *v = 0;
    SetResultBlock(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    std::fill(std::begin(upwardHistogram), std::end(upwardHistogram), 0.0);
    flashRatio = 0;
    lastValue = 0;
}

void ETAS_par::SetResultBlock(double t1, double t2, double t3, double t4, double t5, double t6, double t7,
                              double t8, double t9, double t10, double t11, double t12, double t13, double t14,
                              double t15, double t16)
{
    // Spreads 16 values over 20 slots in an order of its own; the four extra slots are
    // differences. Slots 6 and 7 hold t1 - t7 and t2 - t8, slots 13 and 14 hold t3 - t9 and t4 -
    // t10. With t1 = 10 and t7 = 4, slot 6 becomes 6.
    const double block[20] = {t1, t2, t5, t6, t7, t8, t1 - t7, t2 - t8, t3, t4,
                              t9, t10, t11, t3 - t9, t4 - t10, t12, t13, t14, t15, t16};
    std::copy(std::begin(block), std::end(block), resultBlock);
}

// Copies field by field rather than as a whole object, so the results in d survive. A new setting
// reaches d only if it gets a line here.
void ETAS_par::CopySettings(const ETAS_par& s, ETAS_par& d)
{
    d.sphereRadius = s.sphereRadius;
    d.minFlashSize = s.minFlashSize;
    d.drawMode = s.drawMode;
    d.lightMode = s.lightMode;
    d.maxDepth = s.maxDepth;
    d.bounceMode = s.bounceMode;
    d.minIntensity = s.minIntensity;
    d.saturationScale = s.saturationScale;
    d.facetSelection = s.facetSelection;
    d.scaleByIntensity = s.scaleByIntensity;
    d.keepBehind = s.keepBehind;
    d.drawCircles = s.drawCircles;
    d.offsetFarPoints = s.offsetFarPoints;
    d.observerDistance = s.observerDistance;
    d.weightExponent = s.weightExponent;
    d.extraFlag = s.extraFlag;
    d.tiltPass = s.tiltPass;
    d.binocular = s.binocular;
    d.eyeSeparation = s.eyeSeparation;
    d.weightByVisibility = s.weightByVisibility;
    d.exitGain = s.exitGain;
    d.sizeWeighting = s.sizeWeighting;
    d.defocus = s.defocus;
    d.tiltAngle = s.tiltAngle;
    d.tiltScale = s.tiltScale;
    d.statFlag1 = s.statFlag1;
    d.entryFlag1 = s.entryFlag1;
    d.entryFlag2 = s.entryFlag2;
}

bool TraceBufferSet::Allocate(int c, int p, int s)
{
    // Has to come first, because Free also sets the three counts to 0.
    Free();
    c = std::max(c, 0);
    p = std::max(p, 0);
    s = std::max(s, 0);
    capacity = c;
    polygons = p;
    segments = s;
    scratch.assign(c, DEVORU(0, 0, 0));
    // One row of c corners per polygon: p = 100 and c = 8 give 100 rows of 8.
    nearCorners.assign(p, std::vector<DEVORU>(c, DEVORU(0, 0, 0)));
    exitPoints.assign(p, DEVORU(0, 0, 0));
    exitDirections.assign(p, std::vector<DEVORU>(c, DEVORU(0, 0, 0)));
    exitFlags.assign(p, 0);
    oddPassageFlags.assign(p, 0);
    exitWeights.assign(p, 0.0);
    absorbedColours.assign(p, DEVORU(0, 0, 0));
    // Without segments these five arrays stay empty, as Free left them.
    if (s >= 1) {
        segmentExitPoints.assign(s, DEVORU(0, 0, 0));
        segmentExitDirections.assign(s, DEVORU(0, 0, 0));
        segmentFlags.assign(s, 0);
        segmentWeights.assign(s, 0.0);
        segmentColours.assign(s, DEVORU(0, 0, 0));
    }
    return true;
}

void TraceBufferSet::Free()
{
    for (auto* v : {&segmentExitPoints, &segmentExitDirections, &segmentColours, &scratch, &exitPoints,
                    &absorbedColours})
        *v = {};
    segmentFlags = {};
    segmentWeights = {};
    nearCorners = {};
    exitDirections = {};
    exitFlags = {};
    oddPassageFlags = {};
    exitWeights = {};
    capacity = polygons = segments = 0;
}

}  // namespace gemrender
