#pragma once
// Narrow features a stone's outline does not have, on a traced silhouette:
// spikes that leave the outline through a narrow neck and inward loops
// entered through one. The filter writes 1.0 for a point to keep and 0.0
// for a point on a spike or a loop. Lengths are millimetres.

#include "Geometry/base/GrowableArray.h"
#include "devoru/Devoru.h"

class SPIKE_FILTER {
public:
    SPIKE_FILTER(double wideNeck, double wideSpikeHeight, double neck, double spikeHeight, double loopNeck,
                 double loopArcFactor);
    virtual ~SPIKE_FILTER() = default;

    // One value per point; nothing for null arrays or count <= 0.
    void filter(const DEVORU2* points, double* values, int count);
    // Each point's reach for the three neck widths: the largest later index
    // (not beyond the next point's largest reach) closer than the width.
    void computeReach(const DEVORU2* points, int count);
    // keep (count ints) is 0 on the points of loops; true when any was cut.
    bool cutLoops(const DEVORU2* points, int count, int* keep) const;
    // mask (count doubles) is 0.0 beyond the chord of a spike's neck.
    int cutSpikes(const DEVORU2* points, double* mask, int count, bool wide) const;

    double wideNeck, wideSpikeHeight, neck, spikeHeight, loopNeck, loopArcFactor;
    double loopOverhang = 0.01;
    GROWABLE_ARRAY<int> reachNeck, reachWideNeck, reachLoopNeck;
    int minSpan = 5, maxSpan = 500;
};
