#pragma once
// PEAR_PRISM: a straight prism over the pointed outline (PointedOutline.h)
// as a cut model of its own kind. Its width is the model's size; six
// parameters shape the outline and give the height.
//
// Topology for ring count n (2n vertices, 3n bones, n + 2 sides): vertices
// 2i and 2i + 1 are outline point i on the lower and upper face; side i
// joins points i and i + 1, side n is the lower ring, side n + 1 the upper
// ring reversed. Bone i runs up at point i, bone n + i along the upper
// ring, bone 2n + i back along the lower ring.
//
// The cut record: "CUT2", u32 ring count, the six parameters, the size
// (doubles, little-endian), then the "APD1" record of the attached values;
// a tag that compares (as a signed 32-bit number) not above "CUT1" has no
// "APD1" record.

#include "document/DiamondPrice.h"

#include <cstdint>

class OBJECT;

enum : int {
    PEAR_PRISM_KIND = 279,
    PEAR_PRISM_DEFAULT_RINGS = 32,
    // Ring counts beyond this would pass 65535 bones.
    PEAR_PRISM_MAX_RINGS = 21844,
};

// Parameter positions, with the ids getValue and setValue answer them by.
enum : int {
    PEAR_PRISM_RATIO = 0,          // length over width, id 10
    PEAR_PRISM_HEAD_FRACTION = 1,  // id 7
    PEAR_PRISM_HEAD_OFFSET = 2,    // id 5
    PEAR_PRISM_SQUARENESS = 3,     // id 2
    PEAR_PRISM_TIP_ANGLE = 4,      // offset in radians, id 4
    PEAR_PRISM_HEIGHT = 5,         // id 3
    PEAR_PRISM_PARAMETER_COUNT = 6,
    // Twice the area inside the lower ring (negative when it runs the
    // other way, as the circle that replaces a failed outline does).
    PEAR_PRISM_ID_RING_AREA = 32,
};

class KAVEM_API PEAR_PRISM : public DIAMOND_PRICE {
public:
    // Ring count 32 and the default parameters {1.5, 0.34, 0, 0, 0,
    // 0.0001}; no topology.
    PEAR_PRISM();
    // The topology for the ring count (a positive multiple of 4 up to
    // PEAR_PRISM_MAX_RINGS; anything else takes 32) and the parameters.
    PEAR_PRISM(int ringCount, const double* parameters);

    // The outline scaled to the size, extruded by the height; a failed
    // outline is replaced by the regular n-gon of the same width. 0
    // without the topology for the ring count, else 1.
    int initVertex() override;
    int getCutSize(STREAM& stream) override;
    int writeCut(STREAM& stream) override;
    // Takes the record in only once it was read whole; a ring count that
    // is not a positive multiple of 4 up to PEAR_PRISM_MAX_RINGS, or a
    // short record, throws the stream error with the model unchanged. A
    // new ring count rebuilds the topology (vertices zero until
    // recalculate()).
    void readCut(STREAM& stream) override;
    int cutKind() override;
    DIAMOND_PRICE* cloneSelf() override;
    DIAMOND_PRICE* cloneCutting() override;
    int copyCutting(DIAMOND_PRICE* target) override;
    int getValueById(int id, double* out) override;
    int setValueById(int id, const double* in) override;

    int ringCount() const { return ringCount_; }
    const double* parameters() const { return parameters_; }

private:
    int ringCount_ = PEAR_PRISM_DEFAULT_RINGS;
    double parameters_[PEAR_PRISM_PARAMETER_COUNT];
};

// True for a diamond entry of the document whose model is a PEAR_PRISM.
KAVEM_API bool IsPearPrismEntry(const OBJECT* object);
