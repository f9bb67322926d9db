#pragma once
// The facet search of a polished brilliant's scanned body, zone by zone, in
// the aligned frame (table at the smallest z, culet at the largest).
//
// The scan body's sides carry SIDE_INFO records (their keys are the record
// indices): facet >= 0 marks a side already given to a facet, link the zone
// kind of that facet, group a zone kind fixed beforehand (-1 when none).
// Zone bodies are copies of the scan body cut by horizontal planes; their
// sides keep the keys and so share the records. Every accepted facet cuts
// the model body with its zone kind as the new side's key.

#include "Geometry/Body.h"
#include "scan/SideClusters.h"

#include <vector>

class CALLBACK_LIST;

// Parameter ids of the facet model beyond those of the clustered model.
enum : int {
    FACET_MESSAGE_FUNC = 19,
    FACET_MESSAGE_CONTEXT = 20,
    FACET_ANGLE_DEVIATION = 21,
    FACET_STAR_FUNC = 25,
    FACET_STAR_CONTEXT = 26,
    FACET_DIAMOND = 45,
    FACET_STAGES = 47,
};

// Zone kinds: the key of a zone's new model sides.
enum : int {
    ZONE_GIRDLE = -1,
    ZONE_TABLE_CULET = 0,
    ZONE_PAVILION = 1,
    ZONE_BEZEL = 2,
    ZONE_LOWER_GIRDLE = 3,
    ZONE_UPPER_GIRDLE = 4,
    ZONE_STAR = 5,
};

// The report callback ("Message func", a pointer property): kind, payload
// record, the "Message context". Only kind 1's answer counts.
typedef int (*FACET_MESSAGE_FUNC_TYPE)(int kind, void* payload, int context);
// The star callback ("Star func", a pointer property): sets *count and
// *directions (count unit vectors from AllocateStarDirections, which the
// caller gives back to FreeStarDirections) for the zone kind and the first
// direction; answers the count. A negative count or a null array counts as
// no direction.
typedef int (*STAR_DIRECTIONS_FUNC)(int* count, DEVORU** directions, int zoneKind, DEVORU* firstDirection,
                                    int starContext);
// count directions (null for a count of 0 or less); free with the partner.
DEVORU* AllocateStarDirections(int count);
void FreeStarDirections(DEVORU* directions);

// Message payloads.
struct FACET_SIDE_MESSAGE {  // kind 4
    int facet;
    int side;
    int zoneKind;
};
struct FACET_PLANE_MESSAGE {  // kind 5
    int facet;
    double inclination;  // degrees, 0 horizontal to 90 vertical
    double reserved;     // 0
    double azimuth;      // degrees in [0, 360)
};

// Readers of the parameter set; false (out untouched) when absent. A
// pointer counts only as a pointer property.
bool FacetParameterDouble(CALLBACK_LIST* ui, int id, double& out);
bool FacetParameterInt(CALLBACK_LIST* ui, int id, int& out);
bool FacetParameterPointer(CALLBACK_LIST* ui, int id, void*& out);

// The report callback with its context; valid when both are set.
struct FACET_MESSAGES {
    FACET_MESSAGE_FUNC_TYPE func = nullptr;
    int context = 0;
    bool valid() const { return func != nullptr; }
    int send(int kind, void* payload) const { return func ? func(kind, payload, context) : 0; }
};
FACET_MESSAGES ReadFacetMessages(CALLBACK_LIST* ui);

// The record of a side, null without one.
SIDE_INFO* FacetSideInfo(const BODY_SIDE* side, std::vector<SIDE_INFO>& infos);
// A side with a record and no facet.
bool FacetSideFree(const BODY_SIDE* side, const std::vector<SIDE_INFO>& infos);
// Sides by their records' areas, largest first (no record: 0).
class SIDE_AREA_ORDER final : public ITEM_ORDER {
public:
    explicit SIDE_AREA_ORDER(std::vector<SIDE_INFO>& infos) : infos_(infos) {}
    bool inOrder(const LIST_ITEM* a, const LIST_ITEM* b) const override
    {
        const SIDE_INFO* ia = FacetSideInfo(static_cast<const BODY_SIDE*>(a), infos_);
        const SIDE_INFO* ib = FacetSideInfo(static_cast<const BODY_SIDE*>(b), infos_);
        return !((ia ? ia->area : 0) < (ib ? ib->area : 0));
    }

private:
    std::vector<SIDE_INFO>& infos_;
};
// Each record of a side of sides takes that side's area.
void RefreshSideAreas(const LIST& sides, std::vector<SIDE_INFO>& infos);
// The smallest and largest vertex z.
void BodyHeightRange(const BODY& body, double& zmin, double& zmax);
// acos of the clamped dot product of two unit vectors.
double AngleBetween(const DEVORU& a, const DEVORU& b);
// The azimuth of the horizontal part in degrees, in [0, 360).
double AzimuthOf(const DEVORU& v);

// No vertex v of the body has n | v + d > tol.
bool PlaneWithinBody(const PLANE& plane, const BODY& body, double tol);
// The plane cuts W by less than tol of thickness on average: cap area x
// tol above the volume it removes (true when it removes no cap).
bool CutVolumeWithin(const PLANE& plane, const BODY& W, double tol);
// Moves to out the free sides within angle of dir whose group is below 1
// or equal to the zone kind.
void CollectSidesNearDirection(int zoneKind, LIST& sides, std::vector<SIDE_INFO>& infos, double angle,
                               const DEVORU& dir, LIST& out);
// Among the free sides within angle of dir, the one of largest area x
// exp(-15 theta), the first on ties; null when none.
BODY_SIDE* BestSideToward(const LIST& sides, std::vector<SIDE_INFO>& infos, const DEVORU& dir, double angle);
// The side whose key is index; null when none.
BODY_SIDE* FindSideByIndex(const LIST& sides, int index);
// The normal of the largest side of group 1; false when none.
bool LargestGroupOneSide(const LIST& sides, std::vector<SIDE_INFO>& infos, DEVORU& normal);
// Every side of the cluster takes the facet and the zone kind as link.
void AssignFacet(const LIST& cluster, std::vector<SIDE_INFO>& infos, int facet, int zoneKind);

// The measured direction of the zone's first facet among its free sides
// with nzLow < n_z < nzHigh, largest first; 0 when no candidate's plane
// holds the zone within epsMaximum.
int FindFirstDirection(BODY& zone, std::vector<SIDE_INFO>& infos, double angle, double epsVolume,
                       double epsMaximum, double epsBegin, double epsEnd, double epsStep, double nzLow,
                       double nzHigh, DEVORU& out);
// The star callback's directions for the zone kind, each matched with a
// free zone side (its record index, -1 when none), sorted by match weight,
// largest first. 0 when the callback gives no direction.
int MatchStarDirections(std::vector<DEVORU>& dirs, std::vector<int>& matched, const BODY& zone,
                        std::vector<SIDE_INFO>& infos, const DEVORU& first, double angle, STAR_DIRECTIONS_FUNC star,
                        int zoneKind, int starContext);

// The girdle's ten measures (kind 6): height, the axis (0, 0, 1), the
// smallest width and its angle, the largest and its angle, the width across
// the smallest and its angle, over 360 directions 0.5 degrees apart.
void MeasureGirdleWidths(const BODY& S, double out[10]);
void MeasureGirdle(const BODY& S, CALLBACK_LIST* ui);
// One vertical girdle plane per direction's azimuth cuts M (key -1): the
// plane of a cluster grown from the best side toward it when that holds S
// within epsMaximum, else the tangent plane of S.
void AddGirdleFacets(const std::vector<DEVORU>& dirs, double epsVolume, double epsMaximum, double angle, int kind,
                     double mix, BODY& S, std::vector<SIDE_INFO>& infos, BODY& M);

// The zone search: 1 when done, 0 when a parameter is missing or the first
// direction is not found (with the line on the terminal; M keeps the cuts
// made so far). levels are the fractions of the height from the table of
// the crown (x), girdle (y) and pavilion-main (z) zones.
int SearchFacetZones(BODY& S, std::vector<SIDE_INFO>& infos, CALLBACK_LIST* ui, int reportGirdle,
                     const DEVORU& levels, BODY& M);
