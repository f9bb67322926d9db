#pragma once
// Classifies the segments of a side-view contour: the girdle (kind 2) is a
// short, nearly vertical segment near the widest point; long segments before
// it get kind 1, the longest one after it kind 3, the others after it 0.

#include "scan/defects/SegmentChain.h"

#include <vector>

class GIRDLE_FINDER {
public:
    using iterator = SEGMENT_CHAIN::iterator;
    GIRDLE_FINDER(std::vector<DEVORU2>& contour, SEGMENT_CHAIN& chain) : contour_(contour), chain_(chain) {}
    virtual ~GIRDLE_FINDER() = default;

    // True when a girdle segment was found or cut out of the widest run.
    bool find();
    // How much the candidate looks like a girdle (0 = not at all): steep,
    // short against the contour height, starting near the reference's
    // start height. sign = sgn(a) * sgn(b) of the candidate's normal.
    double score(iterator reference, iterator candidate, int& sign) const;
    // Kind 1 when the segment is at least 2 % of the height long.
    bool markBefore(iterator seg);
    // Kind 0 from first on; the longest of them, when its squared chord
    // exceeds 0.25, kind 3.
    bool markAfter(iterator first);
    // Cuts a girdle out of the points at the largest x between the start of
    // the segment before seg and seg's end; the chain is unchanged on false.
    bool cutGirdle(iterator seg);

private:
    double height() const;
    double length(iterator seg) const;
    std::vector<DEVORU2>& contour_;
    SEGMENT_CHAIN& chain_;
};
