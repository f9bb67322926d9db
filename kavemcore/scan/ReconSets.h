#pragma once
// The silhouettes of a turning stone as the reconstruction of its facets
// takes them: projection sets that deliver each view's half-profile, the
// reconstruction set of trimmed half-profiles (with the set seen from the
// opposite side), heights that depend on the view angle, the trimming to
// half-profiles and the contour list that pairs opposite views.

#include "Geometry/base/Arrays.h"
#include "Geometry/base/GrowableArray.h"
#include "devoru/Devoru.h"

#include <cstdint>
#include <memory>

class CONTOUR;
class LIST;
class LinkList;
class OBJECT;
struct MARKED_RANGE;

// Fills list (emptied first) with one CONTOUR_ANGLE_ITEM {contour,
// ContourAngle} per silhouette contour (status 1) of the scan, in the
// scan's order; empty for a null scan.
void ScanContourList(LIST& list, const LinkList* scan);
// The contour's outline in its view's model plane (ContourToPolyline with
// the options as flags, simplify version and refinement, then
// ContourPlaneTransform); false, points emptied, when there is none.
bool ScanContourPolygon(DEVORU2_ARRAY& points, const CONTOUR& contour, int flags, int simplify, int refined);
// The views' frame of these outlines (a point (X, Y, z) seen at
// x = X sin a + Y cos a in the view at contour angle a) is the mirror in x
// of the frame the contour bodies, the models and the holder plane live
// in. A direction of one frame as it lies in the other.
inline DEVORU ViewFrameMirror(const DEVORU& v) { return DEVORU(-v.x, v.y, v.z); }

// The receiver of a delivered projection: n points (none: null), an
// optional weight per point, the tag text and the source contour (either
// may be null).
class PROJECTION_RECEIVER {
public:
    virtual ~PROJECTION_RECEIVER() = default;
    virtual void receive(double angle, int n, const DEVORU2* points, const char* tag, const double* weights,
                         const CONTOUR* contour) = 0;
};

class CONTOUR_RECORD;

// Silhouettes by index. Every per-index operation answers false for an
// index outside [0, count).
class PROJECTION_SET {
public:
    virtual ~PROJECTION_SET() = default;
    virtual PLANE& getFrame(PLANE& dst) const = 0;
    virtual int count() const = 0;
    virtual bool angle(int i, double& out) const = 0;
    // Projection i trimmed to its half-profile; mode 1: seen from the
    // opposite side (angle - pi, folded into [0, 2 pi), the other side
    // mirrored).
    virtual bool polygon(int i, PROJECTION_RECEIVER& receiver, int mode) const = 0;
    // The untrimmed points of projection i, into the record.
    virtual bool rawPoints(int i, CONTOUR_RECORD& record) const = 0;
};

// The angle a view from the opposite side has: a - pi, plus 2 pi below 0.
double OppositeViewAngle(double a);

// A scan's silhouettes read from its contours at each delivery.
class SCAN_PROJECTION_SET : public PROJECTION_SET {
public:
    SCAN_PROJECTION_SET(const LinkList* scan, double trimLevel, const PLANE& frame, int option1 = 0, int option2 = 0,
                        int option3 = 0);
    PLANE& getFrame(PLANE& dst) const override;
    int count() const override { return n_; }
    bool angle(int i, double& out) const override;
    bool polygon(int i, PROJECTION_RECEIVER& receiver, int mode) const override;
    bool rawPoints(int i, CONTOUR_RECORD& record) const override;

    FIXED_ARRAY<CONTOUR*> contours;  // not owned; null data without silhouettes
    DOUBLE_ARRAY angles;

private:
    PLANE frame_;
    int n_ = 0;
    double trimLevel_;
    int options_[3];
};

// One stored projection.
struct PROJECTION_ENTRY {
    double angle = 0;
    DEVORU2_ARRAY points;
    int tag = 0;
    const CONTOUR* contour = nullptr;  // not owned
};

// Copies of a scan's silhouettes (their stretch beyond the frame plane's
// trace), outliving the scan; or silhouettes handed in by setEntry.
class STORED_PROJECTION_SET : public PROJECTION_SET {
public:
    STORED_PROJECTION_SET(const LinkList* scan, const PLANE& frame);
    // n empty entries (none for n < 0).
    STORED_PROJECTION_SET(int n, const PLANE& frame);
    // Entry i takes the angle and a copy of the n points; false out of range.
    bool setEntry(int i, double angle, int n, const DEVORU2* points);
    PLANE& getFrame(PLANE& dst) const override;
    int count() const override { return entries.count; }
    bool angle(int i, double& out) const override;
    bool polygon(int i, PROJECTION_RECEIVER& receiver, int mode) const override;
    bool rawPoints(int i, CONTOUR_RECORD& record) const override;

    FIXED_ARRAY<PROJECTION_ENTRY> entries;

private:
    PLANE frame_;
};

struct POINT_STRETCH {
    int first, last;
};

// One projection of a reconstruction set.
class RECON_CONTOUR : public PROJECTION_RECEIVER {
public:
    void receive(double angle, int n, const DEVORU2* points, const char* tag, const double* weights,
                 const CONTOUR* contour) override;
    // Takes over the other's points, weights and attributes.
    void moveFrom(RECON_CONTOUR& other);

    DOUBLE_ARRAY weights;
    double angle = 0, sine = 0, cosine = 1;
    int size = 0;
    DEVORU2_ARRAY points;
    const char* tag = nullptr;         // not owned
    const CONTOUR* contour = nullptr;  // not owned
    RECON_CONTOUR* link = nullptr;     // the matching contour of the companion set
    GROWABLE_ARRAY<POINT_STRETCH> excluded;
};

// The reconstruction set: one half-profile per projection, and the set of
// the same views from the opposite side.
class RECON_SET {
public:
    RECON_SET() = default;
    // n empty contours (none for n < 0).
    RECON_SET(int n, const PLANE& frame);
    // Kind 1: the views from the opposite side; kind 2: kind 0 with the
    // companion of kind 1 linked by nearest direction (within 0.0017);
    // kind 3: both sides merged by angle; others: the plain set.
    RECON_SET(const PROJECTION_SET& projections, const PLANE& frame, int kind);
    RECON_SET(const RECON_SET&) = delete;
    RECON_SET& operator=(const RECON_SET&) = delete;

    // The non-empty contour whose (sine, cosine) has the largest positive
    // dot product with the given direction; -1 when none is positive.
    int nearestDirection(double sine, double cosine) const;

    FIXED_ARRAY<RECON_CONTOUR> contours;
    std::unique_ptr<RECON_SET> companion;
    int nProj = 0;
    PLANE frame{};
};

// A height that depends on the view angle.
class LEVEL {
public:
    virtual ~LEVEL() = default;
    virtual bool isValid() const = 0;
    virtual double value(double angle) const = 0;
    virtual LEVEL* clone() const = 0;
};

// The same valid height at every angle.
class CONSTANT_LEVEL : public LEVEL {
public:
    explicit CONSTANT_LEVEL(double h) : height(h) {}
    bool isValid() const override { return true; }
    double value(double) const override { return height; }
    LEVEL* clone() const override { return new CONSTANT_LEVEL(height); }
    double height;
};

// Half-profiles.

// The corner search with slope 9 from point start over first .. last in
// steps of step (+1 or -1; an empty run leaves start): e = the point of
// largest -x - 9y, f of largest x - 9y, a later point replacing only on a
// strictly larger value.
void CornerSearch(const DEVORU2* points, int start, int first, int last, int step, int& e, int& f);
// The highest point, scanned from the last down to point 1 against point 0
// (strictly larger replaces); 0 for n < 1.
int TopIndex(int n, const DEVORU2* points);
// Trims the polygon (and the weights when not null) in place to the rising
// half-profile ending at the top; mirror: the falling side, reversed and
// with x negated. Answers the start index of the kept stretch (mirror: 0
// when trimmed, else the corner index).
int trimHalfProfile(int& n, DEVORU2* points, double* weights, double level, bool mirror);
// The corners of both sides; false for 8 points or fewer or when neither
// side cuts anything off. The kept points are first .. end - 1.
bool trimBothSides(int n, const DEVORU2* points, int& first, int& end);
// a: the point of largest 2.25x + y, b: of largest 4y + x (scanned as
// TopIndex).
void cornerIndices(int n, const DEVORU2* points, int& a, int& b);

// An element of a contour list.
class CONTOUR_RECORD {
public:
    CONTOUR_RECORD() = default;
    CONTOUR_RECORD(const CONTOUR_RECORD& other) { *this = other; }
    CONTOUR_RECORD& operator=(const CONTOUR_RECORD& other);
    // The raw points of a projection, cut by trimBothSides when it answers
    // true; the weights are 1.
    void receive(double angle, int n, const DEVORU2* points, int tag, const char* name, const CONTOUR* contour);
    // A copy of the points as given, with five attributes.
    void set(double angle, int n, const DEVORU2* points, const int* attributes);

    double angle = 0, sine = 0, cosine = 1;
    DEVORU2_ARRAY points;
    DOUBLE_ARRAY weights;
    int attributes[5] = {0, 0, 0, 0, 0};  // tag first
    const char* name = nullptr;           // not owned
    const CONTOUR* contour = nullptr;     // not owned
};

// Records by angle, each view paired with the one from the opposite side.
class CONTOUR_LIST {
public:
    // From a stored set: entries sorted by angle, opposite views (above pi)
    // brought back by pi, entries closer than pi / n (halved when fewer than
    // half were brought back) merged. With mergeOutside the outside
    // contour merge is tried first; when it succeeds the list is its result
    // and merged is set.
    explicit CONTOUR_LIST(const PROJECTION_SET& projections, bool mergeOutside = false);
    CONTOUR_LIST() = default;
    GROWABLE_ARRAY<CONTOUR_RECORD> records;
    bool merged = false;  // the list came from the outside contour merge
};

// Moves the contours of a and b into target ordered by angle, dropping one
// less than 0.0001 above its predecessor (and the first when the last lies
// within 0.0001 of it round the circle).
void mergeByAngle(RECON_SET& a, RECON_SET& b, RECON_SET& target);
// Exchanges the complete contents of two sets.
void swapSets(RECON_SET& a, RECON_SET& b);

// One value per point, 1.0 to keep and 0.0 on a spike or loop of the
// outline (SPIKE_FILTER with the reconstruction's neck widths and heights).
void markPolylineDefects(int n, const DEVORU2* points, double* values);
// The dust mask of a polygon (DEFECT_ANALYSER::markDust): one value per
// point, 1.0 to trust and 0.0 on dust or a marked end run, and the ranges
// of the untrusted points; an open polygon is closed to its left first.
void markPolylineBreaks(int n, const DEVORU2* points, double* values, GROWABLE_ARRAY<MARKED_RANGE>& result,
                        bool openContour);
