#pragma once
// Zones of a planned diamond near the surface of its rough: the diamond's
// facets, expressed in the rough's frame, are cut into cells around the
// places where they come nearer to the rough than a threshold, and every
// cell gets its distance to the rough's surface. The same facet tests tell
// whether two models intersect. Small bounding-box and edge-sampling
// routines live here too.
//
// Needs no GUI toolkit; the engine's value types (GeometricModel, POLYHEDRON)
// are left for the final link.

#include "api/KavemTypes.h"
#include "devoru/Devoru.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

class POLYHEDRON;

namespace ZoneCalc {

// A side measured that has no usable test ray ("Error testing side
// intersection"); callers decide what to do with it.
class ZoneError : public std::runtime_error {
public:
    ZoneError() : std::runtime_error("Error testing side intersection") {}
};

// A face: normal | p + offset = 0 on it; its vertices going round it.
struct PHSide {
    PLANE plane{DEVORU(0, 0, 0), 0};
    std::vector<int32_t> vertices;
};

struct ZoneSide : PHSide {
    double distance = 1e20;  // to the reference surface; 1e20 not measured
    uint8_t refined = 0;     // 1: a cell that is not cut again
    uint8_t clear = 0;       // set while measuring, cleared when the sides cross
};

// Axis-aligned box of a side's vertices.
struct SideBox {
    DEVORU min{0, 0, 0};
    DEVORU max{0, 0, 0};
};

// A diamond model in the frame of a reference model.
class ZoneModel {
public:
    ZoneModel() = default;
    ZoneModel(const ZoneModel&) = delete;
    ZoneModel& operator=(const ZoneModel&) = delete;
    virtual ~ZoneModel() = default;

    std::vector<DEVORU> vertices;  // cuts append vertices
    std::vector<Kavem::PHBone> bones;
    std::vector<ZoneSide> sides;
    SIMILARITY placement;  // the reference model's
    uint32_t colour = 0;   // the diamond model's
};

// The placement of a geometric model as a map.
SIMILARITY ModelPlacement(const Kavem::GeometricModel& model);

// The diamond's vertices and sides mapped into the frame whose placement
// is given; null when that placement cannot be inverted.
ZoneModel* BuildZoneModel(const Kavem::GeometricModel& diamond, const SIMILARITY& reference);

// Builds the diamond's zone model in the reference's frame and measures
// the zones nearer than threshold (see the source). False only when the
// zone model cannot be built; *out then stays null. Throws ZoneError.
bool ComputeZones(const Kavem::GeometricModel& reference, const Kavem::GeometricModel& diamond, ZoneModel** out,
                  double threshold);

// -1 when some side of b (in a's frame) crosses a side of a, else 1. False
// only when the zone model cannot be built. Throws ZoneError.
bool ModelsIntersect(const Kavem::GeometricModel& a, const Kavem::GeometricModel& b, int* result);

// ---- The facet tests, on sides whose vertices are given by an array ----

SideBox MakeSideBox(const PHSide& side, const std::vector<DEVORU>& vertices);
// The mean of the side's vertices and the largest distance from it to a
// vertex (0 without vertices).
DEVORU SideCentre(const PHSide& side, const std::vector<DEVORU>& vertices, double* radius);
// Whether the point lies in the side (see the source). Throws ZoneError.
bool PointInSide(const PHSide& side, const std::vector<DEVORU>& vertices, const SideBox& box, const DEVORU& point);
// An edge of b passing through a at *point.
bool SidesCross(const PHSide& a, const std::vector<DEVORU>& av, const SideBox& abox, const PHSide& b,
                const std::vector<DEVORU>& bv, DEVORU* point);
// The distance of a zone side to a reference side, when they come within
// *bound (which then holds it); closest points on each into zp and gp.
bool SideDistance(ZoneSide& z, const std::vector<DEVORU>& zv, const SideBox& zbox, const PHSide& g,
                  const std::vector<DEVORU>& gv, const SideBox& gbox, double* bound, DEVORU* zp, DEVORU* gp);
// Splits the side by the segment; the index of the new side (the part on
// the positive side of the cut) or 0.
int SplitSideBySegment(ZoneModel& model, int side, const DEVORU& s, const DEVORU& e);
// Cuts the area within n * h of p into a grid of (2n)^2 cells of size h;
// every piece (and the side) goes into out, cells refined when mark is set.
bool SplitSideAroundPoint(ZoneModel& model, int side, const DEVORU& p, double h, int n, bool mark,
                          std::vector<int>* out);
// The distance of two segments (parallel within 1e-8) and their closest
// points (on the first segment when they are parallel: its start).
double SegmentSegment(const DEVORU& p1, const DEVORU& q1, const DEVORU& p2, const DEVORU& q2, DEVORU* c1, DEVORU* c2);

}  // namespace ZoneCalc

// ---- Boxes and edge samples ----

// Minimum, maximum, size and mean of the vertices; the largest size.
struct PolyhedronBoundsRecord {
    double min[3];
    double max[3];
    double size[3];
    double mean[3];
    double largest;
};

// False for a missing or empty vertex list.
bool PolyhedronBounds(const POLYHEDRON* polyhedron, PolyhedronBoundsRecord* bounds);
bool PolyhedronBounds(const DEVORU* vertices, int count, PolyhedronBoundsRecord* bounds);

// Any coordinate below the box's minimum or above its maximum.
bool PointOutsideBox(const ZoneCalc::SideBox& box, const DEVORU& point);
// Along x, y or z one box's minimum exceeds the other's maximum by more
// than gap.
bool BoxesApart(const ZoneCalc::SideBox& a, const ZoneCalc::SideBox& b, double gap);

// For every bone longer than s: floor(length / s) evenly spaced interior
// points, appended. False without a polyhedron, with fewer than two
// vertices or without bones.
bool SampleEdgePoints(const POLYHEDRON* polyhedron, std::vector<DEVORU>* points, double s);

// 0 when the inclusion lies outside the body, 1 inside, 2 crossing its
// surface, -1 without either polyhedron: by the distances of its vertices
// and, unless they already cross, of points 0.05 apart along its edges.
int InclusionPosition(const POLYHEDRON* body, const POLYHEDRON* inclusion);
