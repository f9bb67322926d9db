#pragma once
// Plane sections of a polyhedron: the closed polygons in which a plane meets
// the body.
//
// PLANE_SECTION finds the points where the plane meets the bones (vertices
// lying on it once each, crossing bones interpolated), then side by side the
// segments of the section line that lie inside the side. A bone lying in the
// plane is a segment of its first side when the section lies on one side of
// it only. The segments are chained into contours on first request.

#include "KavemApi.h"
#include "devoru/Devoru.h"

#include <cstdint>
#include <deque>
#include <vector>

class POLYHEDRON;
struct POLY_BONE;
struct POLY_SIDE;

// A closed 3D polygon. Arrays of contours are made with new[] and freed
// with delete[].
class KAVEM_API SECTION_CONTOUR {
public:
    SECTION_CONTOUR() = default;
    SECTION_CONTOUR(const SECTION_CONTOUR&) = default;
    SECTION_CONTOUR& operator=(const SECTION_CONTOUR&) = default;
    // The points where the plane meets the bones, in bone order, unsorted:
    // each vertex on the plane once, one point per crossing bone.
    SECTION_CONTOUR(const POLYHEDRON& polyhedron, const PLANE& plane);
    virtual ~SECTION_CONTOUR();

    virtual void translate(const DEVORU& shift);
    virtual int isSection() const { return 0; }

    // Half the length of the sum of p[i] x p[i+1] around the ring.
    double area() const;
    // The area centroid, measured against the normal of the first fan
    // triangle that is not degenerate.
    DEVORU centroid() const;

    void setTag(int tag) { tag_ = tag; }
    int tag() const { return tag_; }

    int pointCount() const { return static_cast<int>(points_.size()); }
    const DEVORU& point(int i) const { return points_[i]; }
    const std::vector<DEVORU>& points() const { return points_; }
    void addPoint(const DEVORU& p) { points_.push_back(p); }
    // The points to change in place (pointCount of them).
    DEVORU* pointData() { return points_.data(); }

private:
    std::vector<DEVORU> points_;
    int tag_ = 0;
};

// A point where the plane meets the body.
struct SECTION_POINT {
    uint32_t flags;  // SECTION_VERTEX, SECTION_IN_PLANE
    uint32_t uses;   // segments ending here
    DEVORU position;
    uint16_t source;  // the vertex, or the bone crossed
};

enum : uint32_t {
    SECTION_VERTEX = 1,    // a vertex on the plane (else a crossing bone)
    SECTION_IN_PLANE = 2,  // a vertex of a bone lying in the plane
};

struct SECTION_SEGMENT {
    DEVORU from;
    DEVORU to;
    uint32_t first;  // section points
    uint32_t second;
    int side;
};

class KAVEM_API PLANE_SECTION : public SECTION_CONTOUR {
public:
    PLANE_SECTION(const POLYHEDRON& polyhedron, const PLANE& plane);
    // With the signed distances normal | p of all vertices already known;
    // offset is added to them. lines[j] is the direction normal x (normal
    // of side j) of the section line across side j.
    PLANE_SECTION(const DEVORU* vertices, const POLY_BONE* bones, int boneCount, const POLY_SIDE* sides,
                  int sideCount, const double* distances, double offset, const DEVORU* lines);
    ~PLANE_SECTION() override;

    // Moves the points and both ends of every segment.
    void translate(const DEVORU& shift) override;
    int isSection() const override { return 1; }

    // Chains the segments when not yet done. Answers the number of closed
    // chains and sets out to a new[] array of one contour per closed chain
    // (null when none).
    int contours(SECTION_CONTOUR*& out);
    // A copy of the closed contour of largest area (the first on ties);
    // null when there is none. The caller deletes it.
    SECTION_CONTOUR* largestContour();

    const std::vector<SECTION_POINT>& sectionPoints() const { return points_; }
    const std::vector<SECTION_SEGMENT>& segments() const { return segments_; }

private:
    struct Chain {
        std::deque<uint32_t> points;
        bool closed;
    };

    void build(const DEVORU* vertices, const POLY_BONE* bones, int boneCount, const POLY_SIDE* sides,
               int sideCount, int vertexCount, const double* distances, const DEVORU* lines);
    void addSegment(uint32_t a, uint32_t b, int side);
    void chain();
    void extend(size_t c, bool atBack, uint32_t x);

    std::vector<SECTION_POINT> points_;
    std::vector<SECTION_SEGMENT> segments_;
    std::vector<Chain> chains_;
    bool chained_ = false;
};
