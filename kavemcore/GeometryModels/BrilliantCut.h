#pragma once
// The brilliant family of cut models: a shape given by a block of eight
// doubles (crown and pavilion angles, table, girdle, lower-girdle and star
// ratios, outline stretch), its parameters by id, its validity and its
// "CUT1"/"CUT2" cut records; and BRILLIANT_CUT, the engine's own round
// brilliant. The pear, marquise and oval derive from BRILLIANT_BASE_CUT
// with their own kinds, topologies and builders (BrilliantGeometry.h).
//
// Heights are fractions of the diameter, angles radians. The setters
// change only the block (and the size for id 1); geometry follows at the
// next recalculate(), which also rewrites the block's diameter (from the
// size) and its star ratio (from the crown width).

#include "document/DiamondPrice.h"

#include <cstdint>

// Positions in the parameter block.
enum : int {
    BRILLIANT_DIAMETER = 0,       // the size at construction and at each build
    BRILLIANT_GIRDLE_HEIGHT = 1,  // girdle at the valleys
    BRILLIANT_CROWN_ANGLE = 2,
    BRILLIANT_PAVILION_ANGLE = 3,
    BRILLIANT_LOWER_RATIO = 4,    // reach of the lower-girdle facets towards the culet
    BRILLIANT_CROWN_WIDTH = 5,    // 1 - table
    BRILLIANT_STAR_RATIO = 6,     // star tips along the bezel ridges
    BRILLIANT_GIRDLE_RATIO = 7,   // stretch of the outline along x
    BRILLIANT_BLOCK_COUNT = 8,
};

// Cut kinds of the family.
enum : int {
    BRILLIANT_KIND = 256,
    MARQUISE_KIND = -257,
    PEAR_KIND = -258,
    OVAL_KIND = -266,
};

// Parameter ids the family answers beyond the base's.
enum : int {
    BRILLIANT_ID_GIRDLE = 2,
    BRILLIANT_ID_CROWN_ANGLE = 3,
    BRILLIANT_ID_PAVILION_ANGLE = 4,
    BRILLIANT_ID_CROWN_HEIGHT = 5,
    BRILLIANT_ID_PAVILION_HEIGHT = 6,
    BRILLIANT_ID_TABLE = 7,
    BRILLIANT_ID_GIRDLE_RATIO = 10,
    BRILLIANT_ID_PAVILION = 18,
    BRILLIANT_ID_TOTAL_DEPTH = 19,
    BRILLIANT_ID_CROWN_ANGLE_2 = 20,
    BRILLIANT_ID_ALTERNATIVE_DIAMETER = 32,
    BRILLIANT_ID_TABLE_PLANES_OUTER = 35,
    BRILLIANT_ID_TABLE_PLANES_INNER = 36,
    BRILLIANT_ID_BEZEL_GIRDLE = 37,
    BRILLIANT_ID_CROWN_HEIGHT_GIA = 38,
    BRILLIANT_ID_PAVILION_HEIGHT_GIA = 39,
    BRILLIANT_ID_CROWN_ANGLE_KEEP_HEIGHT = 43,
    BRILLIANT_ID_KOZIBE = 46,
    BRILLIANT_ID_FISH_EYE = 47,
    BRILLIANT_ID_PAVILION_HEIGHT_KEEP_GIRDLE = 48,
    BRILLIANT_ID_CROWN_ANGLE_KEEP_BOTH = 49,
    BRILLIANT_ID_FISH_EYE_ANGLE = 54,
    BRILLIANT_ID_BEZEL_GIRDLE_MAX = 83,
    BRILLIANT_ID_BEZEL_GIRDLE_MIN = 84,
    BRILLIANT_ID_VALLEY_GIRDLE_MAX = 85,
    BRILLIANT_ID_VALLEY_GIRDLE_MIN = 86,
    BRILLIANT_ID_SPREAD = 87,
    BRILLIANT_ID_LOWER_DEPTH = 177,
    BRILLIANT_ID_LOWER_LENGTH = 178,
};

// The value record of ids 35 and 36: two planes parallel to the table.
struct DIAMOND_PLANES_RECORD {
    int32_t id;
    int32_t byteSize;  // at least 64
    PLANE planes[2];
};

// Answers a DIAMOND_PLANES_RECORD: the planes parallel to the first side
// (the table) through vertices a and b. 0 for less than 64 data bytes or
// a polyhedron without those vertices.
KAVEM_API int AnswerTableParallelPlanes(const POLYHEDRON& polyhedron, DIAMOND_VALUE_RECORD* record, int a, int b);

// The family's girdle rise: K x / (x + cos(pi/8) - 1) with
// K = (1/cos(pi/16) - 1) cos(pi/8).
KAVEM_API double GirdleRise(double x);
// The star ratio of a crown width: (1 + sqrt 2 - (sqrt 2 - 1) / w) / 2.
KAVEM_API double StarRatioOfCrownWidth(double crownWidth);
// The fish-eye angle from the table t, the girdle at the bezel g, the
// crown and pavilion angles and the refractive index; pi when the ray
// leaves no exit angle.
KAVEM_API double ComputeFishEyeAngle(double table, double bezelGirdle, double crownAngle, double pavilionAngle,
                                     double refractiveIndex);

class KAVEM_API BRILLIANT_BASE_CUT : public DIAMOND_PRICE {
public:
    // The default block, no topology.
    BRILLIANT_BASE_CUT();
    // The given block, the topology of the closed face loops (0xFFFF ends
    // the list).
    BRILLIANT_BASE_CUT(const double* block, const uint16_t* loops);

    // The file form: "CUT2", the block and the size, 76 bytes, through the
    // descriptor. Answers the bytes of the last field written; a failed
    // write throws the stream error.
    int writeCutFile(int fd) override;
    // Reads "CUT2" (76 bytes) or "CUT1" (68, the size being the block's
    // diameter); answers the bytes read. Another tag or a short record
    // throws the stream error with the model unchanged.
    int readCutFile(int fd) override;
    // 76 + the "APD1" record.
    int getCutSize(STREAM& stream) override;
    int getCutFileSize() override;
    // "CUT2", the block, the size and the "APD1" record of the values.
    int writeCut(STREAM& stream) override;
    // "CUT2" as written; "CUT1" ends after the size. Another tag or bad
    // input throws the stream error with the model unchanged.
    void readCut(STREAM& stream) override;
    // Block, size and values into a target of the same kind: 1; else 0.
    int copyCutting(DIAMOND_PRICE* target) override;
    int getValueById(int id, double* out) override;
    int setValueById(int id, const double* in) override;
    // Ids 35 and 36 (a DIAMOND_PLANES_RECORD) give the planes parallel to
    // the table through the girdle vertices 60 and 76, or 20 and 36; 0
    // for less than 64 data bytes or a model without those vertices.
    int getValueRecord(DIAMOND_VALUE_RECORD* record) override;
    // Crown width, lower ratio, both angles, the girdle at the bezel, the
    // girdle ratio and the size within their bounds.
    int isCorrect() override;
    // A write that leaves no valid stone, where there was one, is refused
    // and the block and size kept.
    int setValue(int id, const double* in) override;

    const double* parameterBlock() const { return block_; }
    double* parameterBlock() { return block_; }
    void setParameterBlock(const double* block);
    double parameter(int index) const { return block_[index]; }

protected:
    // The crown width, then the star ratio that goes with it.
    void setCrownWidth(double w);
    // The girdle at the bezel above the valley girdle, as a fraction.
    double bezelRise() const;
    double totalDepth() const;

private:
    double block_[BRILLIANT_BLOCK_COUNT];
};

class KAVEM_API BRILLIANT_CUT : public BRILLIANT_BASE_CUT {
public:
    // The default block, no topology; the cutting is the class's own.
    BRILLIANT_CUT();
    // The given block over the brilliant topology; no cutting.
    explicit BRILLIANT_CUT(const double* block);

    // The elliptic builder; 0 without the brilliant topology.
    int initVertex() override;
    int cutKind() override;
    const GUID* originalCuttingGuid() override;
    DIAMOND_PRICE* cloneSelf() override;
    DIAMOND_PRICE* cloneCutting() override;
    // Kinds 1 to 6: vertex groups, group words, key points and girdle
    // groups of the brilliant; other kinds as the base.
    int query(void* out, int kind) override;
};

// The identifier and name of the brilliant's cutting.
KAVEM_API extern const GUID BrilliantCuttingGuid;
KAVEM_API extern const char* const BrilliantCuttingName;
