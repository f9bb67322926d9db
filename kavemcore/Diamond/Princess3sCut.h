#pragma once
// The "Princess 3s": a square or rectangular cut with an octagonal table
// (on the positive z side), a two-tier crown, square girdle corners and
// four pavilion main lines bent in three steps down to the culet.
//
// Its record carries no tag: a two-section header, the newer section
// (the main angle's tilts CX, CY), then D, the other block values and the
// value table. Commands 4 and 3 write and read a form with the value table
// in a section of its own. Query 19 answers 4 within 0.05 of a square,
// else 2.

#include "Diamond/RectangularCut.h"

enum : int {
    PRINCESS_CROWN_HEIGHT = 0,   // hc / D
    PRINCESS_CROWN_SHARE = 1,    // k, of the height in the upper tier
    PRINCESS_CROWN_RUN = 2,      // u, of the crown width in the upper tier
    PRINCESS_CORNER = 3,         // f, corner break angle of the table
    PRINCESS_TABLE = 4,          // t / D
    PRINCESS_PAVILION = 5,       // A0, main angle
    PRINCESS_DEPTH = 6,          // hp / D
    PRINCESS_UPPER_POINT = 7,    // l1 on the main line
    PRINCESS_LOWER_POINT = 8,    // l2 on the culet line
    PRINCESS_TILT_X = 9,         // CX
    PRINCESS_TILT_Y = 10,        // CY
    PRINCESS_GIRDLE = 11,        // gh / D
    PRINCESS_RATIO = 12,         // Rt
    PRINCESS_BLOCK_COUNT = 13,
    PRINCESS_KIND = -276,
    PRINCESS_VERTEX_COUNT = 41,
    PRINCESS_SIDE_COUNT = 57,
};

class KAVEM_API PRINCESS_3S_CUT : public BUILTIN_CUT_CLONES<PRINCESS_3S_CUT, RECTANGULAR_CUT> {
public:
    using BUILTIN_CUT_CLONES::BUILTIN_CUT_CLONES;

    // 124 + the value table.
    int getCutSize(STREAM& stream) override;
    int writeCut(STREAM& stream) override;
    // A record of one section keeps CX and CY.
    void readCut(STREAM& stream) override;
    DIAMOND_PRICE* command(int kind, STREAM* stream, int size) override;

    static const BUILTIN_CUT_CLASS& Class();
    const RECTANGULAR_CUT_FORM& form() const override;

private:
    // Either form: the value table bare (the record) or in its own section
    // (command 4 and 3). Taken in only when read whole.
    void writeRecord(STREAM& stream, bool valueSection);
    void readRecord(STREAM& stream, bool valueSection);
};

// The two bend points of a pavilion line: the thirds of P1-P4 moved along
// its perpendicular halfway towards the nearer of the lines G-P1 and
// P4-C.
KAVEM_API void PavilionBendPoints(const DEVORU2& G, const DEVORU2& P1, const DEVORU2& P4, const DEVORU2& C,
                                  DEVORU2* P2, DEVORU2* P3);

KAVEM_API extern const GUID Princess3sCuttingGuid;
