#pragma once
// A contour as consecutive straight segments: each covers the points after
// the previous segment's end up to its own end index and carries its line;
// the chain turned into a polyline of the corners where the lines meet.

#include "devoru/Devoru.h"

#include <cstdint>
#include <vector>

// Segment kinds: 0 ordinary, 1 long before the girdle, 2 girdle, 3 longest
// after the girdle, 4 merged.
struct CHAIN_SEGMENT {
    LINE2 line;
    int end;       // last contour point, inclusive
    bool changed;  // extent or kind changed since the line was fitted
    int kind;
};

#pragma pack(push, 1)
struct CHAIN_VERTEX {
    double x, y;
    int index;  // source point
};
#pragma pack(pop)

class SEGMENT_CHAIN {
public:
    using iterator = std::vector<CHAIN_SEGMENT>::iterator;
    virtual ~SEGMENT_CHAIN() = default;

    iterator begin() { return segments_.begin(); }
    iterator end() { return segments_.end(); }
    int count() const { return static_cast<int>(segments_.size()); }
    CHAIN_SEGMENT* at(int i) { return i < 0 || i >= count() ? nullptr : &segments_[static_cast<size_t>(i)]; }
    void clear() { segments_.clear(); }

    int startIndex(iterator seg) const;
    // y of the segment's start point; 0 for an empty chain.
    double startY(iterator seg, const DEVORU2* contour) const;

    void pushBack(const LINE2& line, int endIndex, int kind);
    // Before the first segment ending after endIndex (which is marked
    // changed); end() and nothing inserted when there is none.
    iterator insertSegment(const LINE2& line, int endIndex, int kind);
    // The segment now at its position (marked changed) is answered.
    iterator erase(iterator seg);
    iterator eraseRange(iterator first, iterator last);
    // A new end marks the segment and the next one changed and answers the
    // next; the same end changes nothing and answers seg.
    iterator setEnd(iterator seg, int endIndex);
    void setEndAt(int i, int endIndex);
    void shiftEnd(int i, int delta);
    // The changed flag becomes (kind differs from the old one).
    void setKind(iterator seg, int kind);
    void setLine(iterator seg, const LINE2& line);

    // The largest |line(P)| over the segment's points (first of equal
    // maxima) into index, squared; 0, index untouched, below two points.
    double farthestPoint(iterator seg, const DEVORU2* contour, int& index) const;
    // Squared distance from the previous end (point 0 first) to the end.
    double chordLengthSq(iterator seg, const DEVORU2* contour) const;

    // Refits a changed segment (Tukey when robust, else least squares),
    // oriented positive at the centroid; a kind-2 segment of at most 10
    // points becomes the vertical line x = max(0, largest x). A segment
    // that cannot be fitted keeps its line; the flag is cleared.
    void refitOne(iterator seg, const DEVORU2* contour, const DEVORU2& centroid, bool robust);
    void refitChanged(const DEVORU2* contour, const DEVORU2& centroid, bool robust);

    // The corner polyline: the first point projected on the first line,
    // accepted line crossings or corners found on the points, the last
    // point projected on the last line. edgeKinds has one byte per vertex
    // after the first (4 on a merged segment, else 0).
    void buildPolyline(std::vector<DEVORU2>& vertices, std::vector<uint8_t>& edgeKinds, const DEVORU2* contour,
                       double tolerance, bool refineCorners, bool exhaustiveCorners);
    // The same walk as records with their source indices, translated
    // through indexMap when it holds one entry per contour point (n).
    void buildVertexList(std::vector<CHAIN_VERTEX>& vertices, const DEVORU2* contour, int n,
                         const std::vector<int>& indexMap, double tolerance, bool refineCorners,
                         bool exhaustiveCorners);
    // The corner between consecutive segments a and b: by default the end
    // of a and the next point; exhaustively the pair that least strays.
    void findCorner(iterator a, iterator b, const DEVORU2* contour, DEVORU2& pointA, int& indexA, DEVORU2& pointB,
                    int& indexB, bool exhaustive) const;

private:
    struct CORNER_STEP;
    template <class Emit>
    void walk(const DEVORU2* contour, double tolerance, bool refineCorners, bool exhaustiveCorners, Emit emit);
    std::vector<CHAIN_SEGMENT> segments_;
};

// The projection of p onto the line of unit normal.
DEVORU2 ProjectOnLine(const LINE2& line, const DEVORU2& p);
