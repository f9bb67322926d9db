#pragma once
// Zones of a reconstruction set's half-profiles between two heights: the
// straight edge line of each projection inside the zone, the three
// characteristic heights of a brilliant's silhouettes, and whether the
// zone's edges bend.

#include "scan/ReconSets.h"

// The edge line of one projection in a zone.
struct ZONE_LINE {
    RECON_CONTOUR* contour = nullptr;  // not owned
    double dx = 0, dy = 1;             // unit direction
    double x = 0, y = 0;               // a point of the line
    uint8_t valid = 0;
    // The line's x at height h (its point's x for a horizontal line).
    double xAt(double h) const;
};

// One zone line per projection of a reconstruction set, with the zone's
// levels.
class ZONE_LINE_SET {
public:
    virtual ~ZONE_LINE_SET() = default;
    virtual int count() const = 0;
    virtual bool isValid() const = 0;
    virtual const LEVEL* lowerLevel() const = 0;
    virtual const LEVEL* upperLevel() const = 0;
    virtual const RECON_SET* reconSet() const = 0;
    virtual const ZONE_LINE& itemLine(int i) const = 0;
};

struct ZONE_PROFILE_ITEM {
    RECON_CONTOUR* contour = nullptr;  // not owned
    int count = 0, first = 0;          // the zone's points of the contour
    ZONE_LINE line;
    double residual = 0;
};

class ZONE_PROFILE : public ZONE_LINE_SET {
public:
    int count() const override { return nProj; }
    bool isValid() const override { return valid; }
    const LEVEL* lowerLevel() const override { return lower.get(); }
    const LEVEL* upperLevel() const override { return upper.get(); }
    const RECON_SET* reconSet() const override { return rs; }
    const ZONE_LINE& itemLine(int i) const override { return items.data[i].line; }

    RECON_SET* rs = nullptr;  // not owned
    int nProj = 0;
    std::unique_ptr<LEVEL> lower, upper;
    FIXED_ARRAY<ZONE_PROFILE_ITEM> items;
    double meanEdgeOffset = 0;
    bool valid = false;
};

// A copy of another set's levels, items and lines.
class LINE_SET_COPY : public ZONE_LINE_SET {
public:
    explicit LINE_SET_COPY(const ZONE_LINE_SET& from);
    int count() const override { return lines.count; }
    bool isValid() const override { return valid; }
    const LEVEL* lowerLevel() const override { return lower.get(); }
    const LEVEL* upperLevel() const override { return upper.get(); }
    const RECON_SET* reconSet() const override { return rs; }
    const ZONE_LINE& itemLine(int i) const override { return lines.data[i]; }

    const RECON_SET* rs = nullptr;
    std::unique_ptr<LEVEL> lower, upper;
    FIXED_ARRAY<ZONE_LINE> lines;
    bool valid = false;
};

// Low, high and middle height of the silhouettes; false when no contour
// qualifies or the middle's weight sum is 0.
bool measureHeights(const RECON_SET& rs, double& low, double& high, double& middle);
// The zone lines of rs between the two levels (cloned into the profile);
// with a companion set, linked items average with the companion's lines.
void buildProfile(ZONE_PROFILE& profile, RECON_SET& rs, const LEVEL& lowerLevel, const LEVEL& upperLevel,
                  double tolerance);
// True when the items' edges bend on average by more than 0.05 between
// their lower and upper halves.
bool isCurvedProfile(const ZONE_PROFILE& profile);
