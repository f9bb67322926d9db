/*
 * Serves report values by id out of a values bag, and builds a polyhedron and an initial
 * orientation from them. Scalars go straight to the bag, while arrays travel in a descriptor that
 * names the array wanted. The builders check what they read and report failure by null or false.
 * The calculation-step class reuses the bag access and answers the text and model operations with
 * a trace line only.
 */
#include "document/ReportData.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "devoru/Devoru.h"
#include "document/ParameterBag.h"
#include "document/PropertySet.h"
#include "mainlib/TerminalOutput.h"

#include <cmath>
#include <memory>

// ---------------------------------------------------------------------------
// The bag's values.

bool BAG_REPORT_DATA::array(int id, const void*& data, int& count)
{
    if (!values_)
        return false;
    PARAMETER_ARRAY a;
    a.id = id;
    // The property id is the same for every array; a.id tells the bag which one is meant. An
    // answer of 0 is success, and on failure data and count stay as the caller had them.
    if (values_->getValue(ARRAY_REDIRECT_ID, PROPERTY_POINTER, &a) != 0)
        return false;
    data = a.data;
    count = a.count;
    return true;
}

void BAG_REPORT_DATA::setArray(int id, const void* data, int count)
{
    if (!values_)
        return;
    PARAMETER_ARRAY a;
    a.id = id;
    // The descriptor serves reads and writes alike, so its pointer is not const; the cast only
    // fits the data to it.
    a.data = const_cast<void*>(data);
    a.count = count;
    values_->setValue(ARRAY_REDIRECT_ID, PROPERTY_POINTER, &a);
}

bool BAG_REPORT_DATA::getIntArray(int id, const int*& data, int& count)
{
    const void* p = nullptr;
    if (!array(id, p, count))
        return false;
    data = static_cast<const int*>(p);
    return true;
}

bool BAG_REPORT_DATA::getRealArray(int id, const double*& data, int& count)
{
    const void* p = nullptr;
    if (!array(id, p, count))
        return false;
    data = static_cast<const double*>(p);
    return true;
}

bool BAG_REPORT_DATA::getInt(int id, int& value) { return values_ && values_->getValue(id, PROPERTY_INT, &value) == 0; }

bool BAG_REPORT_DATA::getReal(int id, double& value)
{
    return values_ && values_->getValue(id, PROPERTY_DOUBLE, &value) == 0;
}

void BAG_REPORT_DATA::setIntArray(int id, const int* data, int count) { setArray(id, data, count); }

void BAG_REPORT_DATA::setRealArray(int id, const double* data, int count) { setArray(id, data, count); }

void BAG_REPORT_DATA::setInt(int id, int value)
{
    if (values_)
        values_->setValue(id, PROPERTY_INT, &value);
}

int BAG_REPORT_DATA::setReal(int id, double value)
{
    return values_ ? values_->setValue(id, PROPERTY_DOUBLE, &value) : 0;
}

namespace {

// Keeps every valid index at 65534 or below, so the casts to uint16_t further down lose nothing.
constexpr int kMostPolyhedronCount = 65535;

// An array of exactly (at least, when !exact) n entries.
template <class T>
bool ArrayOf(REPORT_DATA& data, int id, int n, bool exact, const T*& out)
{
    int count = 0;
    bool got;
    // The choice must be made at compile time: out is a pointer to int or to double, and each
    // getter accepts only its own kind.
    if constexpr (sizeof(T) == sizeof(double))
        got = data.getRealArray(id, out, count);
    else
        got = data.getIntArray(id, out, count);
    return got && out && (exact ? count == n : count >= n);
}

bool Index(int value, int limit) { return value >= 0 && value < limit; }

}  // namespace

// The caller owns the result. Until the final release a unique_ptr holds it, so a failed check
// part way through the bones or loops discards the half-filled object.
POLYHEDRON* BAG_REPORT_DATA::buildPolyhedronFromValues()
{
    int vertices = 0, sides = 0, bones = 0;
    if (!getInt(REPORT_DATA_VERTEX_COUNT, vertices) || !getInt(REPORT_DATA_SIDE_COUNT, sides) ||
        !getInt(REPORT_DATA_BONE_COUNT, bones))
        return nullptr;
    for (int n : {vertices, sides, bones})
        if (n <= 0 || n > kMostPolyhedronCount)
            return nullptr;
    const double *x, *y, *z;
    const int *lengths, *loops, *first, *second, *firstSide, *secondSide;
    int loopCount = 0;
    if (!ArrayOf(*this, REPORT_DATA_VERTEX_X, vertices, true, x) ||
        !ArrayOf(*this, REPORT_DATA_VERTEX_X + 1, vertices, true, y) ||
        !ArrayOf(*this, REPORT_DATA_VERTEX_X + 2, vertices, true, z) ||
        !ArrayOf(*this, REPORT_DATA_SIDE_LOOP_LENGTHS, sides, true, lengths) ||
        !getIntArray(REPORT_DATA_SIDE_LOOPS, loops, loopCount) || !loops || loopCount < 1 ||
        !ArrayOf(*this, REPORT_DATA_BONE_FIRST, bones, true, first) ||
        !ArrayOf(*this, REPORT_DATA_BONE_FIRST + 1, bones, true, second) ||
        !ArrayOf(*this, REPORT_DATA_BONE_SIDES, bones, true, firstSide) ||
        !ArrayOf(*this, REPORT_DATA_BONE_SIDES + 1, bones, true, secondSide))
        return nullptr;

    auto poly = std::make_unique<POLYHEDRON>(vertices, bones, sides);
    for (int i = 0; i < vertices; ++i)
        poly->vertices[i] = DEVORU(x[i], y[i], z[i]);
    for (int j = 0; j < bones; ++j) {
        if (!Index(first[j], vertices) || !Index(second[j], vertices) || !Index(firstSide[j], sides) ||
            !Index(secondSide[j], sides))
            return nullptr;
        poly->bones[j] = POLY_BONE{static_cast<uint16_t>(first[j]), static_cast<uint16_t>(second[j]),
                                   static_cast<uint16_t>(firstSide[j]), static_cast<uint16_t>(secondSide[j])};
    }
    // Start of the current side's loop in the shared array; it never passes loopCount. Lengths 4
    // and 3 over 7 entries move it 0, 4, 7. Entries left over after the last side are accepted.
    int at = 0;
    for (int k = 0; k < sides; ++k) {
        const int n = lengths[k];
        // Compared with the remainder rather than as at + n, which could overflow for a huge
        // stored length.
        if (n < 1 || n > loopCount - at)
            return nullptr;
        const int* loop = loops + at;
        at += n;
        for (int i = 0; i < n; ++i)
            if (!Index(loop[i], vertices))
                return nullptr;
        // The engine's loops repeat their first index at the end; a loop
        // given open is closed here.
        const bool closed = n > 1 && loop[n - 1] == loop[0];
        // Loop 0 1 2 0 keeps its 4 entries; loop 0 1 2 gets a fourth, 0. A single index counts as
        // open and becomes two equal entries.
        const int entries = closed ? n : n + 1;
        // Allocated only after all indices have passed, so no early return lies between here and
        // the hand-over to the side.
        auto* kept = new uint16_t[entries];
        for (int i = 0; i < n; ++i)
            kept[i] = static_cast<uint16_t>(loop[i]);
        kept[entries - 1] = static_cast<uint16_t>(loop[0]);
        poly->sides[k].loop = kept;
    }
    // Comes last because the planes depend on the vertices and loops filled in above.
    poly->computeSidePlanes();
    return poly.release();
}

// ---------------------------------------------------------------------------
// The initial orientation.

bool InitialOrientationFromValues(REPORT_DATA& data, BASIS& out)
{
    // Set first, so a missing point or axis value leaves the identity behind.
    out = BASIS();
    double v[6];
    for (int i = 0; i < 3; ++i)
        if (!data.getReal(REPORT_DATA_ORIENTATION_POINT + i, v[i]) ||
            !data.getReal(REPORT_DATA_ORIENTATION_AXIS + i, v[3 + i]))
            return false;
    const DEVORU a(v[0], v[1], v[2]);
    const DEVORU b(v[3], v[4], v[5]);
    const DEVORU down(0, 0, -1);
    // This is the cosine of the angle to straight down only if B has unit length; nothing here
    // normalises it.
    const double cosine = b | down;
    DEVORU axis;
    double angle;
    // Near parallel, the cross product shrinks to nothing and gives no usable axis, so one is
    // taken from supplement_reper. B = (0, 0, -1) then turns by 0 and B = (0, 0, 1) by half a
    // turn.
    if (std::fabs(cosine) > 0.999999999999) {
        DEVORU other;
        supplement_reper(b, axis, other);
        angle = cosine > 0 ? 0.0 : M_PI;
    } else {
        // Example: B = (1, 0, 0) gives axis (0, 1, 0) and cosine 0, so a quarter turn.
        axis = b & down;
        angle = std::acos(cosine);
    }
    const SPIN r1(axis, angle);
    const BASIS turn(r1, DEVORU(0, 0, 0), 1.0, 1);
    const BASIS move(SPIN().setIdentity(), a, 1.0, 0);
    // The right operand of >> acts first: the shift by A, then the turn. Swapping them would leave
    // the shift unrotated.
    out = (turn >> move) >> BASIS();
    out.flags |= 1;
    double turnAngle = 0;
    if (!data.getReal(REPORT_DATA_ORIENTATION_ANGLE, turnAngle))
        return false;
    // Applied after the first turn. A rotation about z leaves (0, 0, -1) where it is, so the axis
    // stays aligned.
    out = BASIS(SPIN(DEVORU(0, 0, 1), turnAngle), DEVORU(0, 0, 0), 1.0, 1) >> out;
    return true;
}

// ---------------------------------------------------------------------------
// The calculation steps' report data.

namespace {

// Always false, so a getter can return it directly; the getter's out text is left untouched and
// must not be used.
bool TraceGet(const char* name)
{
    error_printf("CReportDataImplCalcReport::%s()\n", name);
    return false;
}

void TraceSet(const char* name, const char* text)
{
    // A null text prints as empty, since %s needs a real string.
    error_printf("CReportDataImplCalcReport::%s(%s)\n", name, text ? text : "");
}

}  // namespace

void CReportDataImplCalcReport::setIntArray(int id, const int* data, int count)
{
    // The array has to exist before the base class writes to it. The cast gives null for no bag or
    // another kind of object, and the call then goes straight to the base. Real arrays get no such
    // step.
    if (auto* bag = dynamic_cast<PARAMETER_BAG*>(values()))
        bag->addIntArray(id);
    BAG_REPORT_DATA::setIntArray(id, data, count);
}

bool CReportDataImplCalcReport::GetWatermarkText(const char*&) { return TraceGet("GetWatermarkText"); }
void CReportDataImplCalcReport::SetWatermarkText(const char* text) { TraceSet("SetWatermarkText", text); }
bool CReportDataImplCalcReport::GetModelName(const char*&) { return TraceGet("GetModelName"); }
void CReportDataImplCalcReport::SetModelName(const char* text) { TraceSet("SetModelName", text); }
bool CReportDataImplCalcReport::GetExpertName(const char*&) { return TraceGet("GetExpertName"); }
void CReportDataImplCalcReport::SetExpertName(const char* text) { TraceSet("SetExpertName", text); }
bool CReportDataImplCalcReport::GetReportDate(const char*&) { return TraceGet("GetReportDate"); }
void CReportDataImplCalcReport::SetReportDate(const char* text) { TraceSet("SetReportDate", text); }
bool CReportDataImplCalcReport::GetRealWeight(const char*&) { return TraceGet("GetRealWeight"); }
void CReportDataImplCalcReport::SetRealWeight(const char* text) { TraceSet("SetRealWeight", text); }
bool CReportDataImplCalcReport::GetStoneID(const char*&) { return TraceGet("GetStoneID"); }
void CReportDataImplCalcReport::SetStoneID(const char* text) { TraceSet("SetStoneID", text); }

POLYHEDRON* CReportDataImplCalcReport::CreateModelPolyhedron()
{
    TraceGet("CreateModelPolyhedron");
    return nullptr;
}

// Frees nothing: CreateModelPolyhedron of this class hands out only null.
void CReportDataImplCalcReport::DestroyModelPolyhedron(POLYHEDRON*) { TraceGet("DestroyModelPolyhedron"); }

void CReportDataImplCalcReport::DrawDiamondRefract(REPORT_PICTURE*, double, double, double, double, POLYHEDRON*,
                                                   const BASIS&)
{
    TraceGet("DrawDiamondRefract");
}

bool CReportDataImplCalcReport::CalcInitialOrientationBasis(BASIS& out)
{
    TraceGet("CalcInitialOrientationBasis");
    // Gives the caller a defined placement even with the false answer. The bag's orientation
    // values are not consulted here; InitialOrientationFromValues reads those.
    out = BASIS();
    return false;
}
