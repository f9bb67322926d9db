#pragma once
// The "Heart": a brilliant-style heart with two lobes, a cleft at one end
// and a point at the other. An octagonal table (towards negative z) with
// eight star points, a girdle ring of 100 positions, six lower pavilion
// points and a small hexagonal culet.
//
// Its record is "CUT4" with a one-section header over block, D and value
// table; older tags keep D and the values and reset the shape. Commands 6
// and 5 write and read the tagged form without the header.

#include "Diamond/BuiltinCut.h"

class DEVORU2;

enum : int {
    HEART_GIRDLE = 0,        // gi, thickness / (D/2)
    HEART_TABLE = 1,         // t
    HEART_CROWN = 2,         // B
    HEART_PAVILION = 3,      // A
    HEART_APEX_SHIFT = 4,    // vL, crown apex along y / D
    HEART_RATIO = 5,         // Rt, length over width
    HEART_STAR = 6,          // Sq
    HEART_LOWER = 7,         // Q, lower facet share
    HEART_CLEFT_SLOPE = 8,   // vp
    HEART_LOBE = 9,          // Pr
    HEART_FIRST_RUN = 10,    // Fa
    HEART_CULET = 11,        // cu
    HEART_CULET_X = 12,      // Cx / D
    HEART_CULET_Y = 13,      // Cy / D
    HEART_BLOCK_COUNT = 14,
    HEART_KIND = -267,
    HEART_VERTEX_COUNT = 228,
    HEART_SIDE_COUNT = 157,
    HEART_GIRDLE_POSITIONS = 100,
    HEART_OUTLINE_POINTS = 54,
};

// The lobe angle of a length-to-width ratio and lobe proportion; false
// (and *angle untouched) when there is none.
KAVEM_API bool HeartLobeAngle(double ratio, double lobe, double* angle);

// The 54 outline points of lobe proportion a, cleft slope b, c, d, lobe
// angle lam and first-run end f, turned so that the cleft (0) lies above
// the tip (50) on the y axis and the widest point (52) on y = 0. Answers 0,
// or the refusal 1-6 with the points unspecified.
KAVEM_API int HeartOutline(DEVORU2* points, double a, double b, double c, double d, double lam, double f);

class KAVEM_API HEART_CUT : public BUILTIN_CUT_CLONES<HEART_CUT> {
public:
    using BUILTIN_CUT_CLONES::BUILTIN_CUT_CLONES;

    int initVertex() override;
    // 132 + the value table.
    int getCutSize(STREAM& stream) override;
    int writeCut(STREAM& stream) override;
    void readCut(STREAM& stream) override;
    // 6 writes and 5 reads the tagged form; others as the base.
    DIAMOND_PRICE* command(int kind, STREAM* stream, int size) override;
    int getValueById(int id, double* out) override;
    int setValueById(int id, const double* in) override;
    // Ids 35 and 36: planes parallel to the table through the girdle.
    int getValueRecord(DIAMOND_VALUE_RECORD* record) override;
    // Kinds 1, 9, 10 and 11; others as the base.
    int query(void* out, int kind) override;

    static const BUILTIN_CUT_CLASS& Class();

protected:
    bool blockIsValid() override;
};

KAVEM_API extern const GUID HeartCuttingGuid;
// The identifier of the Heart's alias of kind 267.
KAVEM_API extern const GUID HeartAliasGuid;
