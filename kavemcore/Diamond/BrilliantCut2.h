#pragma once
// The registered "Brilliant": a round or elongated brilliant with a
// superellipse girdle of 64 points, 8 bezel and 8 pavilion mains, stars,
// 16 upper and 16 lower girdle facets, an adjustable star size, an
// octagonal culet that can be offset, and a turn of the outline. The crown
// lies on the negative z side.
//
// Its record is "CUT2", block entries 0-12 (the turn is not stored), the
// size and the "APD1" value table.

#include "Diamond/BuiltinCut.h"

// Positions in the block.
enum : int {
    BRILLIANT2_GIRDLE = 0,        // gb, girdle at the bezel positions
    BRILLIANT2_CROWN_ANGLE = 1,   // B
    BRILLIANT2_PAVILION_ANGLE = 2,  // A
    BRILLIANT2_RATIO = 3,         // Rt, length to width
    BRILLIANT2_CULET = 4,         // cu
    BRILLIANT2_TABLE = 5,         // t
    BRILLIANT2_LOWER = 6,         // lf, lower-half length
    BRILLIANT2_STAR = 7,          // sq, star correction -1..1
    BRILLIANT2_SQUARENESS = 8,    // e, -0.995..0.995
    BRILLIANT2_CULET_OFFSET = 9,  // Cr
    BRILLIANT2_CULET_DIRECTION = 10,  // Ca
    BRILLIANT2_LOWER_AZIMUTH = 11,    // Ha
    BRILLIANT2_UPPER_AZIMUTH = 12,    // Ua
    BRILLIANT2_TURN = 13,             // Ro
    BRILLIANT2_BLOCK_COUNT = 14,
    BRILLIANT2_STORED_COUNT = 13,
    BRILLIANT2_KIND = -268,
    BRILLIANT2_VERTEX_COUNT = 160,
    BRILLIANT2_SIDE_COUNT = 122,
};

// Query kind 7: the counts of the kind-8 answer. The first word is the
// record's own size in bytes; a word is written only when it lies within.
struct OLD_BRILLIANT_COUNTS {
    intptr_t size;
    intptr_t vertexCount;
    intptr_t sideCount;
};

// Query kind 8: the equivalent old brilliant, into the caller's arrays of
// vertexCount x 3 and sideCount x 4 doubles (null: not wanted), and its
// symmetry.
struct OLD_BRILLIANT_FORM {
    intptr_t size;
    double* vertices;
    double* planes;
    intptr_t symmetry;
};

// The extra rise k x / ((cos(pi/8) - 1) + x) of a girdle facet of length x.
KAVEM_API double GirdleFacetRise(double x);

// The star ratio of a star correction sq, table t, ratio Rt and
// squareness e, clamped to [t + 1e-6, L]; *inside tells whether
// t + 1e-6 < L.
KAVEM_API double StarGeometry(double sq, double t, double ratio, double e, bool* inside);

// Entry 7 as stored, and back from a record; newer for "CUT2" and later.
KAVEM_API double StoredSquareTable(double sq, double t);
KAVEM_API double LoadedSquareTable(double x, double t, bool newer);

class KAVEM_API BRILLIANT_CUT2 : public BUILTIN_CUT {
public:
    BRILLIANT_CUT2();
    explicit BRILLIANT_CUT2(const double* block);

    // The vertex builder; 0 without the topology.
    int initVertex() override;
    // 116 + the value table.
    int getCutSize(STREAM& stream) override;
    int writeCut(STREAM& stream) override;
    // Any tag: 104 bytes, D, the value table; entry 7 converted by the
    // tag's rule. Taken in only when the whole record was read; a short one
    // throws the stream error.
    void readCut(STREAM& stream) override;
    int getValueById(int id, double* out) override;
    int setValueById(int id, const double* in) override;
    // Kinds 1, 7 and 8; others as the base.
    int query(void* out, int kind) override;

    static const BUILTIN_CUT_CLASS& Class();

protected:
    BUILTIN_CUT* makeModel(const double* block) const override;
    BUILTIN_CUT* makeDefault() const override;
    bool blockIsValid() override;

private:
    double starRatio(bool* inside) const;
    double starFacetRatio() const;
    // sq for a star facet ratio.
    void setStarFacetRatio(double v);
    int describeOldBrilliant(OLD_BRILLIANT_FORM* form);
};

KAVEM_API extern const GUID Brilliant2CuttingGuid;
