#pragma once
// The three-tier step crown of the step-cut octagons (cutoctagon02,
// cutemerald01): each tier's front and flank facets at one slope, every
// ring the girdle outline shrunk about the centre of its half (±x_F, 0) so
// that the corner facets stay flat. Units of the girdle width.

#include "cutplugins/rectangular/OctagonCrown.h"
#include "cutplugins/skeleton/FacetTableWriter.h"

// The slots both step cuts keep alike (the girdle as the octagon family:
// D 1, L 2, g 10, corner break ratio 11 and angle 12).
enum StepCrownSlot : int {
    kStepAngle3 = 3,      // A3, next to the table
    kStepAngle2 = 4,      // A2
    kStepAngle1 = 5,      // A1, next to the girdle
    kStepCheckWidth = 6,  // W
    kStepHeight = 7,      // h, girdle top to table
    kStepShare2 = 8,      // tier 2's share of h
    kStepShare3 = 9,      // tier 3's share of h
};

// The vertical planes through the centre of the +x half and the girdle
// corners G0 (M0) and G1 (M1).
struct StepMeridians {
    CutPlane3 front;  // M0
    CutPlane3 flank;  // M1
};
StepMeridians stepMeridians(const CuttingInstance& instance, const CutPoint3 girdle[16]);

// The next ring inwards of a step tier: front facet over ring[7] -> ring[0]
// through frontThrough, flank facet over ring[1] -> ring[2] through
// flankThrough, both at slope (crown: rising inwards, else falling), cut at
// height z on the meridians.
void stepRing(const StepMeridians& m, const CutPoint3 ring[8], double slope, bool crown, CutPoint3 frontThrough,
              CutPoint3 flankThrough, double z, CutPoint3 out[8]);

// The girdle and the crown rings: table (0-7), between tiers 3 and 2
// (8-15), between tiers 2 and 1 (16-23).
struct StepCrown {
    CutPoint3 girdle[16];
    StepMeridians meridians;
    CutPoint3 rings[24];
};
void buildStepCrown(const CuttingInstance& instance, StepCrown& crown);

// The crown rings' order at the corners: 0 when a ring's corner points
// fall out of order or the table loses its flank edge, else 1.
int stepCrownCornersInOrder(const StepCrown& crown);

// The ranges both step cuts ask of the crown's slots (finite already):
// the tier angles falling from A1, below a right angle, to A3, above 0; h
// and W at least 0.01; tiers 2 and 3 each over a twentieth of h and
// together under all of it; the girdle not negative.
bool stepCrownSlotsSound(const double* slots);

// The width of the table the crown gives.
double stepTableWidth(const double* slots);
// The crown angle 1 that gives the table width v with the tiers kept.
double stepAngle1ForTableWidth(const double* slots, double v);

// Every crown point keeps its place in plan while its height above the
// girdle top is multiplied by x / h: each crown angle A becomes the angle
// in [0, π) whose tangent is (x / h) tan A, and h becomes x; 1.
int setCrownHeight(const CuttingInstance& instance, double x);

// The angle in [0, π) whose tangent is k tan a.
double scaledSlope(double a, double k);

// Facets 0-32 of both step cuts: the table, crown tiers 3, 2 and 1 between
// the rings of eight 0-7, 8-15, 16-23 and the girdle top 24-31, and the
// girdle down to its bottom ring 32-39.
template <size_t N>
constexpr void appendStepCrownFacets(FacetTableWriter<N>& t)
{
    t.loop({0, 7, 6, 5, 4, 3, 2, 1});
    for (int ring = 0; ring < 24; ring += 8) {
        for (int k = 0; k < 8; ++k) {
            t.loop({ring + k, ring + (k + 1) % 8, ring + 8 + (k + 1) % 8, ring + 8 + k});
        }
    }
    for (int k = 0; k < 8; ++k) {
        t.loop({24 + k, 32 + k, 32 + (k + 7) % 8, 24 + (k + 7) % 8});
    }
}
