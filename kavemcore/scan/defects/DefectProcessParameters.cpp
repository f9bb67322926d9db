/*
 * Stores the settings as plain fields and reaches them by id through one lookup, field(), which
 * getValue and setValue share. The lookup answers an address, a stored type and, for a flag, a bit
 * mask; the two callers then convert between that type and the requested one. Successful writes
 * notify the observers.
 */
#include "scan/defects/DefectProcessParameters.h"

#include "Photo/PhotoFrameSettings.h"

DEFECT_PROCESS_PARAMETERS::DEFECT_PROCESS_PARAMETERS()
{
    int left = 5, top = 5, right = 5, bottom = 5;
    GetFrame1Pixels(&left, &top, &right, &bottom);
    // The call gives left, top, right, bottom, while the array follows the id order left, right,
    // top, bottom.
    margins[0] = left;
    margins[1] = right;
    margins[2] = top;
    margins[3] = bottom;
}

DEFECT_PROCESS_PARAMETERS::~DEFECT_PROCESS_PARAMETERS()
{
    // Must come from new[] when set; null is fine.
    delete[] owned;
}

int DEFECT_PROCESS_PARAMETERS::listIds(int* ids, int* count)
{
    return CALLBACK_LIST::listIds(ids, count);
}

int DEFECT_PROCESS_PARAMETERS::describe(int id, int kind, PROPERTY_DESCRIPTOR* out)
{
    return CALLBACK_LIST::describe(id, kind, out);
}

// Integers and flags are tried first, then doubles. For a flag the address is that of the whole
// flags word, so callers must test the mask before using it.
void* DEFECT_PROCESS_PARAMETERS::field(int id, int* type, uint32_t* bit)
{
    *bit = 0;
    *type = PROPERTY_INT;
    switch (id) {
    case OLD_DEFECT_SAVE_PHOTO: *bit = 1u << 0; break;
    case OLD_DEFECT_MAKE_DEFECT: *bit = 1u << 1; break;
    case OLD_DEFECT_USE_SINUS: *bit = 1u << 2; break;
    case OLD_DEFECT_MAKE_OLD_LINK: *bit = 1u << 3; break;
    case OLD_DEFECT_MAKE_NEW_LINK: *bit = 1u << 4; break;
    case OLD_DEFECT_CONVERT_PHOTO: return &convertPhoto;
    case OLD_DEFECT_MARGIN_LEFT:
    case OLD_DEFECT_MARGIN_RIGHT:
    case OLD_DEFECT_MARGIN_TOP:
    // Relies on the four margin ids being consecutive and in array order: id 6 gives margins[2],
    // the top.
    case OLD_DEFECT_MARGIN_BOTTOM: return &margins[id - OLD_DEFECT_MARGIN_LEFT];
    case OLD_DEFECT_LEVEL_FROM: return &levelFrom;
    case OLD_DEFECT_LEVEL_TO: return &levelTo;
    case OLD_DEFECT_SQUARE_FROM: return &squareFrom;
    case OLD_DEFECT_SQUARE_TO: return &squareTo;
    case OLD_DEFECT_OFFSET_X: return &offsetX;
    case OLD_DEFECT_OFFSET_Y: return &offsetY;
    case OLD_DEFECT_OBJECT_FROM: return &objectFrom;
    case OLD_DEFECT_OBJECT_TO: return &objectTo;
    default: break;
    }
    if (*bit) {
        *type = PROPERTY_BOOL;
        return &flags;
    }
    *type = PROPERTY_DOUBLE;
    switch (id) {
    case OLD_DEFECT_SQUARE_EQUAL: return &squareEqual;
    case OLD_DEFECT_POLYGON_OFFSET: return &polygonOffset;
    case OLD_DEFECT_POLYGON_MAGN: return &polygonMagn;
    case OLD_DEFECT_SINUS_POWER: return &sinusPower;
    case OLD_DEFECT_RAY_ANGLE: return &rayAngle;
    case OLD_DEFECT_POLYGON_DELTA: return &polygonDelta;
    case OLD_DEFECT_LINEAR_EQUAL: return &linearEqual;
    case OLD_DEFECT_SIDE_EPSILON: return &sideEpsilon;
    case OLD_DEFECT_SIDE_SQUARE: return &sideSquare;
    default: return nullptr;
    }
}

int DEFECT_PROCESS_PARAMETERS::getValue(int id, int type, void* out)
{
    int stored = 0;
    uint32_t bit = 0;
    void* at = field(id, &stored, &bit);
    if (!at || !out)
        return 1;
    if (bit) {
        // Reduced to 0 or 1 before converting, otherwise makeDefect (mask 2) would read as 2.
        const int value = (flags & bit) ? 1 : 0;
        return ConvertPropertyValue(out, type, &value, PROPERTY_BOOL);
    }
    return ConvertPropertyValue(out, type, at, stored);
}

int DEFECT_PROCESS_PARAMETERS::setValue(int id, int type, const void* in)
{
    int stored = 0;
    uint32_t bit = 0;
    void* at = field(id, &stored, &bit);
    if (!at || !in)
        return 1;
    if (bit) {
        // A flag is converted into a local first, so a failed conversion leaves the word alone and
        // a good one changes just its own bit.
        int value = 0;
        if (ConvertPropertyValue(&value, PROPERTY_BOOL, in, type) != 0)
            return 1;
        flags = value != 0 ? (flags | bit) : (flags & ~bit);
    } else if (ConvertPropertyValue(at, stored, in, type) != 0) {
        return 1;
    }
    // Sent after the store, so an observer reading the id back gets the new value. Writing an
    // equal value notifies as well.
    notify(id, 2);
    return 0;
}

DEFECT_PROCESS_PARAMETERS* MakeDefectProcessParameters()
{
    auto* record = new DEFECT_PROCESS_PARAMETERS;
    record->addRef();
    return record;
}
