/*
 * Implements the user diamond model: its parameters, copies, commands and validity test. Nearly
 * all state sits in data_, which holds the stored stone, the transformation, the measured values,
 * the targets and the overrides. getValueById reads dimensions from the measured values, while
 * setValueById on an adjustable stone writes them to the targets, so a dimension just set is not
 * what the next read returns until the measured values are renewed. Offsets, stretches and the
 * table scale are read and written directly. isCorrect judges the transformation together with the
 * requested changes.
 */
#include "Diamond/UserDiamond/UserDiamond.h"

#include "Diamond/ImportedCut.h"


#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The least table accepted by the table parameter and by isCorrect.
constexpr double kLeastTableValue = 1e-6;
// Stricter than the limit above: a table of 0.0005 is stored by setValueById, but isCorrect then
// refuses the stone.
constexpr double kLeastTable = 0.001;

// Parameter ids of the user diamond.
enum : int {
    ID_VALLEY_GIRDLE = 2,
    ID_CROWN_HEIGHT_VALLEY = 5,
    ID_PAVILION_LOWERS = 6,
    ID_TABLE = 7,
    ID_DIAMETER_RATIO = 10,
    ID_TOTAL_DEPTH = 19,
    ID_BEZEL_GIRDLE = 37,
    ID_CROWN_HEIGHT = 38,
    ID_PAVILION_DEPTH = 39,
    ID_PAVILION_DEPTH_KEEP_GIRDLE = 48,
    ID_CULET_OFFSET_X = 56,
    ID_CULET_OFFSET_Y = 57,
    ID_TABLE_OFFSET_X = 77,
    ID_TABLE_OFFSET_Y = 78,
    ID_CULET_OFFSET = 79,
    ID_CULET_DIRECTION = 80,
    // getValueById tests ids 83 to 86 and 163 to 166 as ranges, so the ends named here must remain
    // the ends of those runs.
    ID_BEZEL_GIRDLE_MAX = 83,
    ID_VALLEY_GIRDLE_MIN = 86,
    ID_CUTTING_TYPE = 147,
    // Ids 148 to 155 index an eight-entry recipe table in getValueById; widening the range needs a
    // longer table.
    ID_DIAMETER_MIN = 148,
    ID_DIAMETER_4 = 155,
    ID_VALLEY_GIRDLE_RANGE = 163,
    ID_BEZEL_MIDDLE_RANGE = 166,
    // The three stretch ids must stay consecutive and in x, y, z order, because id - ID_STRETCH_X
    // is used as the step from USER_STRETCH_X.
    ID_STRETCH_X = 174,
    ID_STRETCH_Y = 175,
    ID_STRETCH_Z = 176,
    ID_ORIGINAL_TABLE = 179,
    ID_ORIGINAL_TABLE_OFFSET_X = 180,
    ID_ORIGINAL_TABLE_OFFSET_Y = 181,
};

// The overridable parameters in bit order.
constexpr int kOverrideIds[PARAMETER_OVERRIDES::COUNT] = {7, 43, 4, 50, 178, 37};

}  // namespace

const GUID UserDiamondCuttingGuid = {0x5700E079, 0x2E26, 0x4C10, {0xA2, 0xD1, 0x9E, 0xF4, 0x0B, 0x0B, 0x55, 0x5C}};
const char* const UserDiamondCuttingName = "_User_Diamond_";

// ---------------------------------------------------------------------------

int PARAMETER_OVERRIDES::bitOf(int id)
{
    // The position in kOverrideIds is both the mask bit and the index in values: id 50 stands at
    // position 3, so its mask is 8. Reordering the list changes the meaning of a mask already set.
    for (int bit = 0; bit < COUNT; ++bit) {
        if (kOverrideIds[bit] == id) {
            return bit;
        }
    }
    return -1;
}

// False both for an id that cannot be overridden and for one not set; out is then untouched. A
// null out only asks whether an override exists.
bool PARAMETER_OVERRIDES::get(double* out, int id) const
{
    const int bit = bitOf(id);
    if (bit < 0 || !(mask & (1u << bit))) {
        return false;
    }
    if (out) {
        *out = values[bit];
    }
    return true;
}

// Setting an id again replaces its value. An id outside the list changes nothing and gives false.
bool PARAMETER_OVERRIDES::set(double value, int id)
{
    const int bit = bitOf(id);
    if (bit < 0) {
        return false;
    }
    values[bit] = value;
    mask |= 1u << bit;
    return true;
}

void PARAMETER_OVERRIDES::clear(int id)
{
    const int bit = bitOf(id);
    if (bit >= 0) {
        // Only the mask bit goes; the old number stays in values, where get no longer reaches it.
        mask &= ~(1u << bit);
    }
}

// ---------------------------------------------------------------------------

USERDIAMOND::USERDIAMOND() : sourcePolyhedron_(std::make_unique<POLYHEDRON>())
{
    // The model starts with an empty polyhedron rather than a null one, at size 1, and with its
    // GUID set, which setCuttingName later reads back.
    setSizeValue(1.0);
    setCutting(UserDiamondCuttingGuid, UserDiamondCuttingName);
}

USERDIAMOND::~USERDIAMOND() = default;

const GUID* USERDIAMOND::cuttingGuidOfClass()
{
    return &UserDiamondCuttingGuid;
}

int USERDIAMOND::cutKind()
{
    return 0;
}

const GUID* USERDIAMOND::originalCuttingGuid()
{
    return &UserDiamondCuttingGuid;
}

void USERDIAMOND::setCuttingName(const char* name)
{
    // Changes the name alone; the GUID in force is handed back unchanged.
    setCutting(*cuttingGuid(), name);
}

// Takes ownership of the polyhedron, which the caller must not delete afterwards. Null gives 0 and
// changes nothing, not even the transformation.
int USERDIAMOND::setSourcePolyhedron(POLYHEDRON* polyhedron, bool resetTransformation)
{
    if (!polyhedron) {
        return 0;
    }
    // Passing the polyhedron already held is allowed; resetting the owner to its own pointer would
    // delete the object and leave it dangling.
    if (polyhedron != sourcePolyhedron_.get()) {
        sourcePolyhedron_.reset(polyhedron);
    }
    // Without the reset, the stretches, offsets and heights of the former source stay in force for
    // the new one.
    if (resetTransformation) {
        std::copy(std::begin(USER_DEFAULT_TRANSFORMATION), std::end(USER_DEFAULT_TRANSFORMATION), data_.transformation);
    }
    sourceChanged_ = false;
    return 1;
}

void USERDIAMOND::editedPlanes(int* count, const PLANE** first) const
{
    *count = static_cast<int>(editedPlanes_.size());
    *first = editedPlanes_.empty() ? nullptr : editedPlanes_.data();
}

void USERDIAMOND::clearCorrections()
{
    // Entries are zeroed in place and the lists keep their lengths.
    for (auto* list : {&data_.offsetCorrections, &data_.inclinationCorrections, &data_.azimuthCorrections}) {
        std::fill(list->begin(), list->end(), 0.0);
    }
}

int USERDIAMOND::setSizeSingle(float value)
{
    setSizeValue(value);
    return 1;
}

// Copies data_ only; the source polyhedron is a separate member and is not touched. Null or the
// model itself as target does nothing.
void USERDIAMOND::copyUserData(USERDIAMOND* target) const
{
    if (target && target != this) {
        target->data_ = data_;
    }
}

// Differs from cloneCutting in that the copy is recalculated before it is returned. The caller
// owns the result.
DIAMOND_PRICE* USERDIAMOND::cloneSelf()
{
    DIAMOND_PRICE* clone = cloneCutting();
    clone->recalculate();
    return clone;
}

// The copy is not recalculated here; a caller that needs its geometry up to date must do that, as
// cloneSelf does. The unique_ptr frees the clone if copying throws, and release then passes it to
// the caller.
DIAMOND_PRICE* USERDIAMOND::cloneCutting()
{
    auto clone = std::make_unique<USERDIAMOND>();
    copyUserData(clone.get());
    copyValues(*clone, *this);
    return clone.release();
}

int USERDIAMOND::copyCutting(DIAMOND_PRICE* target)
{
    // The class is asked as well as the cut family: frozen copies share
    // family 0.
    auto* user = dynamic_cast<USERDIAMOND*>(target);
    if (!user || user->cutKind() != cutKind()) {
        return 0;
    }
    // Copying onto itself is skipped but still counts as success. The size is set apart from
    // data_, and the target is not recalculated here.
    if (user != this) {
        copyUserData(user);
        user->setSizeValue(size());
        copyValues(*user, *this);
    }
    return 1;
}

// The return type also carries pointers that are no model: the two override commands give the
// address of data_.overrides, to be cast back to PARAMETER_OVERRIDES. It belongs to this model, so
// it must not be deleted or used after the model is gone.
DIAMOND_PRICE* USERDIAMOND::command(int kind, STREAM* stream, int size)
{
    switch (kind) {
    case USER_COMMAND_DROP_OVERRIDES:
        // Null tells that there was nothing to drop; otherwise the model itself is returned.
        if (!data_.hasOverrides) {
            return nullptr;
        }
        data_.overrides.clearAll();
        data_.hasOverrides = false;
        return this;
    case USER_COMMAND_START_OVERRIDES:
        // Starting again while overrides are in force empties them; USER_COMMAND_OVERRIDES fetches
        // them without clearing.
        data_.hasOverrides = true;
        data_.overrides.clearAll();
        return reinterpret_cast<DIAMOND_PRICE*>(&data_.overrides);
    case USER_COMMAND_OVERRIDES:
        return data_.hasOverrides ? reinterpret_cast<DIAMOND_PRICE*>(&data_.overrides) : nullptr;
    case USER_COMMAND_IMPORTED_FORM:
        // The imported form owns a copy: this model keeps its one owner.
        return ImportedCutOfUserDiamond(static_cast<USERDIAMOND*>(cloneCutting()));
    default:
        return DIAMOND_PRICE::command(kind, stream, size);
    }
}

int USERDIAMOND::query(void* out, int kind)
{
    if (kind == DIAMOND_QUERY_SYMMETRY_INFO) {
        // The caller must pass a CUT_INFO_RECORD for this kind; the pointer is cast unchecked. The
        // symmetry comes from the stored design, not from the geometry.
        auto* record = static_cast<CUT_INFO_RECORD*>(out);
        record->words[0] = 0;
        record->words[1] = 0;
        record->words[2] = data_.stone.design.symmetry();
        record->words[3] = 0;
        return 0;
    }
    return DIAMOND_PRICE::query(out, kind);
}

// ---------------------------------------------------------------------------

int USERDIAMOND::getValueById(int id, double* out)
{
    const STORED_STONE& s = data_.stone;
    const double* t = data_.transformation;
    const double* m = data_.measured;
    switch (id) {
    case ID_VALLEY_GIRDLE:
        *out = m[USER_MEASURED_GIRDLE_VALLEY];
        return 1;
    case ID_CROWN_HEIGHT_VALLEY:
        *out = m[USER_MEASURED_CROWN_VALLEY];
        return 1;
    case ID_PAVILION_LOWERS:
        *out = m[USER_MEASURED_PAVILION_LOWERS];
        return 1;
    case ID_TABLE:
        // Bit 0 of tableFlags tells that the stone has a table; without it the parameter has no
        // value and out is left alone.
        if (!(s.tableFlags & 1)) {
            return 0;
        }
        *out = s.tableScale * s.originalTable;
        return 1;
    case ID_DIAMETER_RATIO:
        *out = s.diameterRatio * t[USER_STRETCH_X];
        return 1;
    case ID_TOTAL_DEPTH:
        *out = m[USER_MEASURED_TOTAL_DEPTH];
        return 1;
    case ID_BEZEL_GIRDLE:
        *out = m[USER_MEASURED_GIRDLE_BEZEL];
        return 1;
    case ID_CROWN_HEIGHT:
        *out = m[USER_MEASURED_CROWN];
        return 1;
    case ID_PAVILION_DEPTH:
        *out = m[USER_MEASURED_PAVILION];
        return 1;
    case ID_CULET_OFFSET_X:
        *out = t[USER_CULET_OFFSET_X];
        return 1;
    case ID_CULET_OFFSET_Y:
        *out = t[USER_CULET_OFFSET_Y];
        return 1;
    case ID_TABLE_OFFSET_X:
        *out = t[USER_TABLE_OFFSET_X];
        return 1;
    case ID_TABLE_OFFSET_Y:
        *out = t[USER_TABLE_OFFSET_Y];
        return 1;
    case ID_CULET_OFFSET:
        *out = std::hypot(t[USER_CULET_OFFSET_X], t[USER_CULET_OFFSET_Y]);
        return 1;
    // In radians, from -pi to pi; a culet without offset gives 0.
    case ID_CULET_DIRECTION:
        *out = std::atan2(t[USER_CULET_OFFSET_Y], t[USER_CULET_OFFSET_X]);
        return 1;
    case ID_CUTTING_TYPE:
        if (!s.hasCuttingType) {
            return 0;
        }
        *out = s.cuttingType;
        return 1;
    case ID_STRETCH_X:
    case ID_STRETCH_Y:
    case ID_STRETCH_Z:
        *out = t[USER_STRETCH_X + (id - ID_STRETCH_X)];
        return 1;
    case ID_ORIGINAL_TABLE:
        *out = s.originalTable;
        return 1;
    case ID_ORIGINAL_TABLE_OFFSET_X:
        *out = s.originalTableOffsetX;
        return 1;
    case ID_ORIGINAL_TABLE_OFFSET_Y:
        *out = s.originalTableOffsetY;
        return 1;
    default:
        break;
    }
    // The recipe dimensions, by the recipe ids 4, 5, 2, 3, 6 to 9.
    if (id >= ID_DIAMETER_MIN && id <= ID_DIAMETER_4) {
        // The order is not that of the ids: id 148 asks for recipe 4, while id 150, at position 2,
        // asks for recipe 2.
        static constexpr int kRecipeOfId[] = {4, 5, 2, 3, 6, 7, 8, 9};
        return measureDimension(kRecipeOfId[id - ID_DIAMETER_MIN], out);
    }
    // The girdle statistics at the stone's girdle azimuths.
    if ((id >= ID_BEZEL_GIRDLE_MAX && id <= ID_VALLEY_GIRDLE_MIN) ||
        (id >= ID_VALLEY_GIRDLE_RANGE && id <= ID_BEZEL_MIDDLE_RANGE)) {
        GIRDLE_STATISTICS st;
        // Written as !(size() > 0) so that a NaN size is refused too; the size divides the result
        // below.
        if (data_.stone.azimuths.empty() || !(size() > 0) || !girdleStatistics(st)) {
            return 0;
        }
        double v = 0;
        // The range test above lets only eight ids in, so the default case is id 166. The results
        // are relative to the size: a valley maximum of 0.15 and minimum of 0.12 at size 6 give
        // 0.03 / 6 = 0.005 for id 163.
        switch (id) {
        case 83: v = st.bezelGirdleMax; break;
        case 84: v = st.bezelGirdleMin; break;
        case 85: v = st.valleyGirdleMax; break;
        case 86: v = st.valleyGirdleMin; break;
        case 163: v = st.valleyGirdleMax - st.valleyGirdleMin; break;
        case 164: v = st.bezelGirdleMax - st.bezelGirdleMin; break;
        case 165: v = st.valleyMiddleRange; break;
        default: v = st.bezelMiddleRange; break;
        }
        *out = v / size();
        return 1;
    }
    return DIAMOND_PRICE::getValueById(id, out);
}

// The target entry has the same index as the measured entry getValueById reads for that parameter,
// and the two switches must agree on it. Both pavilion depth ids share one entry; -1 means the
// parameter has no target.
int USERDIAMOND::TargetEntryOfId(int id)
{
    switch (id) {
    case ID_VALLEY_GIRDLE:
        return USER_MEASURED_GIRDLE_VALLEY;
    case ID_CROWN_HEIGHT_VALLEY:
        return USER_MEASURED_CROWN_VALLEY;
    case ID_PAVILION_LOWERS:
        return USER_MEASURED_PAVILION_LOWERS;
    case ID_BEZEL_GIRDLE:
        return USER_MEASURED_GIRDLE_BEZEL;
    case ID_CROWN_HEIGHT:
        return USER_MEASURED_CROWN;
    case ID_PAVILION_DEPTH:
    case ID_PAVILION_DEPTH_KEEP_GIRDLE:
        return USER_MEASURED_PAVILION;
    default:
        return -1;
    }
}

// Writes into the caller's array t, not into the model, which is why it can be const; setValueById
// passes the model's own transformation. False leaves t unchanged.
bool USERDIAMOND::setTransformationEntry(int id, double v, double* t) const
{
    switch (id) {
    case ID_DIAMETER_RATIO:
        // Inverse of the read in getValueById: with a stored ratio of 1.5, asking for 1.8 gives a
        // stretch of 1.2.
        t[USER_STRETCH_X] = v / data_.stone.diameterRatio;
        return true;
    case ID_CULET_OFFSET_X:
        t[USER_CULET_OFFSET_X] = v;
        return true;
    case ID_CULET_OFFSET_Y:
        t[USER_CULET_OFFSET_Y] = v;
        return true;
    case ID_TABLE_OFFSET_X:
        t[USER_TABLE_OFFSET_X] = v;
        return true;
    case ID_TABLE_OFFSET_Y:
        t[USER_TABLE_OFFSET_Y] = v;
        return true;
    case ID_CULET_OFFSET: {
        // Keeps the present direction and changes the length. With no offset yet, atan2(0, 0) is 0
        // and the culet moves along +x.
        const double phi = std::atan2(t[USER_CULET_OFFSET_Y], t[USER_CULET_OFFSET_X]);
        t[USER_CULET_OFFSET_X] = v * std::cos(phi);
        t[USER_CULET_OFFSET_Y] = v * std::sin(phi);
        return true;
    }
    case ID_CULET_DIRECTION: {
        // Keeps the length and changes the direction. At length 0 both components stay 0 and the
        // direction is not remembered, so the offset has to be set first.
        const double r = std::hypot(t[USER_CULET_OFFSET_X], t[USER_CULET_OFFSET_Y]);
        t[USER_CULET_OFFSET_X] = r * std::cos(v);
        t[USER_CULET_OFFSET_Y] = r * std::sin(v);
        return true;
    }
    case ID_STRETCH_X:
    case ID_STRETCH_Y:
    case ID_STRETCH_Z:
        t[USER_STRETCH_X + (id - ID_STRETCH_X)] = v;
        return true;
    default:
        return false;
    }
}

int USERDIAMOND::setValueById(int id, const double* in)
{
    STORED_STONE& s = data_.stone;
    // The caller's value is never written: small values are raised in a
    // copy.
    double v = *in;
    if (s.adjustable) {
        // Applies to whichever id is set on an adjustable stone, offsets and angles included, so 0
        // is stored as epsilon_. A tiny negative value also becomes positive.
        if (std::fabs(v) < epsilon_) {
            v = epsilon_;
        }
        const int entry = TargetEntryOfId(id);
        // Only adjustable stones take targets; for others these dimension ids pass through the
        // code below to the base class.
        if (entry >= 0) {
            data_.target[entry] = v;
            return 1;
        }
    }
    if (setTransformationEntry(id, v, data_.transformation)) {
        return 1;
    }

    switch (id) {
    case ID_TABLE:
        if (!(s.tableFlags & 1)) {
            return 0;
        }
        v = std::max(v, kLeastTableValue);
        // Guards the division. With an original table of 0.5, a value of 0.55 gives scale 1.1;
        // with an original at or below the limit the scale stays as it was and the call still
        // returns 1.
        if (s.originalTable > kLeastTableValue) {
            s.tableScale = v / s.originalTable;
        }
        return 1;
    case ID_ORIGINAL_TABLE:
        // The scale is kept, so the table read by ID_TABLE moves along: at scale 1.1, going from
        // 0.5 to 0.6 changes it from 0.55 to 0.66.
        s.originalTable = v;
        return 1;
    case ID_ORIGINAL_TABLE_OFFSET_X:
        s.originalTableOffsetX = v;
        return 1;
    case ID_ORIGINAL_TABLE_OFFSET_Y:
        s.originalTableOffsetY = v;
        return 1;
    default:
        // Passes the local copy, so the base class sees the raised value, not the caller's.
        return DIAMOND_PRICE::setValueById(id, &v);
    }
}

int USERDIAMOND::isCorrect()
{
    const double* t = data_.transformation;
    const STORED_STONE& s = data_.stone;
    // The tests here are written as !(x >= limit) because a comparison with NaN is false; x <
    // limit would let a NaN pass.
    if (!(size() >= epsilon_)) {
        return 0;
    }
    // RequestedChange is added to the stored height, so a height that is fine by itself can still
    // fail once the change is counted; the pavilion is tested likewise.
    if (!(t[USER_CROWN_HEIGHT] + RequestedChange(data_, USER_MEASURED_CROWN, USER_MEASURED_CROWN_VALLEY) >=
          epsilon_)) {
        return 0;
    }
    if (!(t[USER_PAVILION_DEPTH] +
              RequestedChange(data_, USER_MEASURED_PAVILION, USER_MEASURED_PAVILION_LOWERS) >=
          epsilon_)) {
        return 0;
    }
    // The absolute value is tested, so a negative girdle passes and only one closer to zero than
    // epsilon_ is refused.
    if (!(std::fabs(t[USER_GIRDLE] +
                    RequestedChange(data_, USER_MEASURED_GIRDLE_BEZEL, USER_MEASURED_GIRDLE_VALLEY)) >= epsilon_)) {
        return 0;
    }
    // A stone without a table skips this test. Otherwise the scaled table counts, the same product
    // getValueById returns.
    if ((s.tableFlags & 1) && !(s.tableScale * s.originalTable >= kLeastTable)) {
        return 0;
    }
    return 1;
}

