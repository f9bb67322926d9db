#pragma once
// A faceted stone as a faceting machine describes it: an index gear and
// tiers of facets, each tier with an angle, a distance from the axis and
// the gear positions of its facets, read from an ".asc" text file and cut
// from a large box.

#include "KavemApi.h"

#include <string_view>
#include <vector>

class POLYHEDRON;

struct ASC_TIER {
    double distance = 0;
    double angle = 0;  // degrees
    std::vector<double> positions;
};

class KAVEM_API ASC_FACETS {
public:
    virtual ~ASC_FACETS() = default;

    // Reads the file's records in place of the tiers and the g value. False
    // when the file cannot be read or a number in it does not read; the
    // facets are then as they were.
    bool load(const char* path);
    // The same over a file's text.
    bool loadText(std::string_view text);
    // A new polyhedron (the caller's): a box of half size 1000 cut by one
    // plane per facet; with a gear of no teeth, the box and a message.
    POLYHEDRON* makePolyhedron() const;
    void clear() { tiers_.clear(); }

    int tierCount() const { return static_cast<int>(tiers_.size()); }
    // Null when i is not below the tier count.
    const ASC_TIER* tier(int i) const;
    int gearTeeth() const { return teeth_; }
    void setGearTeeth(int teeth) { teeth_ = teeth; }
    // The second number of the "g" record; 0 when none.
    double gValue() const { return g_; }
    // Twice the distance of the last tier written at angle "90.00" or
    // "-90.00"; -1 when there is none.
    double girdleDiameter() const { return girdle_; }

private:
    bool parse(std::string_view text);

    double g_ = 0;
    int teeth_ = 64;
    double girdle_ = -1.0;
    std::vector<ASC_TIER> tiers_;
};

// The elevation in radians of a tier angle in degrees: 90 - a for a >= 0,
// -(a + 90) below.
KAVEM_API double AscAngleToElevation(double degrees);
