#pragma once
// The settings of one run of the old defect process as a fixed record:
// one field per setting, read and written by id through the property calls
// of an observer list, so the process's stages read it as any property
// set. Ids 1-28 (2 unused); flags are read as bool.

#include "KavemApi.h"
#include "document/PropertySet.h"

#include <cstdint>

enum : int {
    OLD_DEFECT_SAVE_PHOTO = 1,
    OLD_DEFECT_CONVERT_PHOTO = 3,
    OLD_DEFECT_MARGIN_LEFT = 4,
    OLD_DEFECT_MARGIN_RIGHT = 5,
    OLD_DEFECT_MARGIN_TOP = 6,
    OLD_DEFECT_MARGIN_BOTTOM = 7,
    OLD_DEFECT_LEVEL_FROM = 8,
    OLD_DEFECT_LEVEL_TO = 9,
    OLD_DEFECT_SQUARE_FROM = 10,
    OLD_DEFECT_SQUARE_TO = 11,
    OLD_DEFECT_OFFSET_X = 12,
    OLD_DEFECT_OFFSET_Y = 13,
    OLD_DEFECT_SQUARE_EQUAL = 14,
    OLD_DEFECT_MAKE_DEFECT = 15,
    OLD_DEFECT_POLYGON_OFFSET = 16,
    OLD_DEFECT_POLYGON_MAGN = 17,
    OLD_DEFECT_USE_SINUS = 18,
    OLD_DEFECT_SINUS_POWER = 19,
    OLD_DEFECT_RAY_ANGLE = 20,
    OLD_DEFECT_MAKE_OLD_LINK = 21,
    OLD_DEFECT_MAKE_NEW_LINK = 22,
    OLD_DEFECT_POLYGON_DELTA = 23,
    OLD_DEFECT_OBJECT_FROM = 24,
    OLD_DEFECT_OBJECT_TO = 25,
    OLD_DEFECT_LINEAR_EQUAL = 26,
    OLD_DEFECT_SIDE_EPSILON = 27,
    OLD_DEFECT_SIDE_SQUARE = 28,
};

// A property set in its calls only: it holds no entries, lists no ids and
// describes none; get and set reach the fixed fields.
class KAVEM_API DEFECT_PROCESS_PARAMETERS : public PROPERTY_SET {
public:
    // The values a run starts from; the margins (4-7) from the first
    // frame.
    DEFECT_PROCESS_PARAMETERS();
    ~DEFECT_PROCESS_PARAMETERS() override;

    int count() override { return -1; }
    int listIds(int* ids, int* count) override;
    int describe(int id, int kind, PROPERTY_DESCRIPTOR* out) override;
    // The field converted to type (1 bool, 2 int, 4 double); 1 for an
    // unknown id or a pair that does not convert.
    int getValue(int id, int type, void* out) override;
    // in converted to the field's type (a flag stores whether it is
    // non-zero); notifies (id, 2) and answers 0, or 1 with nothing changed.
    int setValue(int id, int type, const void* in) override;

    int32_t spare = 4;       // reached by no id
    char* owned = nullptr;   // reached by no id; freed with the record
    uint32_t flags = 0;           // bits: 0 savePhoto, 1 makeDefect, 2 useSinus, 3 makeOldLink, 4 makeNewLink
    int32_t convertPhoto = 1;
    int32_t margins[4] = {5, 5, 5, 5};  // left, right, top, bottom
    int32_t levelFrom = 70;
    int32_t levelTo = -1;
    int32_t squareFrom = -1;
    int32_t squareTo = 400;
    int32_t offsetX = 5;
    int32_t offsetY = 5;
    double squareEqual = 0.7;
    double polygonOffset = 1.0;
    double polygonMagn = 1.0;
    double sinusPower = 1.0;
    double rayAngle = 90.0;
    double polygonDelta = 1.0;
    int32_t objectFrom = 70;
    int32_t objectTo = -1;
    double linearEqual = 0.7;
    double sideEpsilon = 0.0;
    double sideSquare = 0.0;

private:
    // The field of an id with its stored type, or null; a flag answers
    // its bit through *bit.
    void* field(int id, int* type, uint32_t* bit);
};

// A new record with one reference (the caller's).
KAVEM_API DEFECT_PROCESS_PARAMETERS* MakeDefectProcessParameters();
