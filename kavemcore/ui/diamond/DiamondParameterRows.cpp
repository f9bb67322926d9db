// The row of one cut parameter: its label, unit, decimals, limits and the
// parameters whose grade colours its value.

#include "ui/diamond/GeneralDiamondPanel.h"

#include "document/DiamondPrice.h"
#include "appraise/AppraiserRegistry.h"
#include "document/GradingObject.h"
#include "glue_vc/Numbers.h"
#include "Diamond/ParameterTable.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180;
// Keeps a limit just off its end point, so a stepped value can't reach exactly 0 or, where it is
// subtracted, exactly a right angle. For a percent row it shows as 0.0001 %.
constexpr double kDiamondParameterRowsTiny = 0.000001;

// The unit picks the display factor, the step size and the formatter together. Length and plain
// number share the first two and differ in the formatter.
enum RowUnit { UNIT_PERCENT, UNIT_ANGLE, UNIT_LENGTH, UNIT_NUMBER };

// One line of the table. The limits are in stored units, fractions and radians, not in what the
// row shows: an upper limit of 1 on a percent row means 100 %, and kHalfPi - 0.01 on an angle row
// is about 89.43 degrees. Rows with slider false get no step callback, so their zero limits are
// not applied.
struct ParameterRowKind {
    int id;
    const char* label;
    bool slider;
    RowUnit unit;
    int decimals;
    double lower;
    double upper;
    // Mark ids ended by -1; null: the row's own id.
    const int* marks;
};

// The order in each list is a priority: MarkColour takes the first id that has both a grade and a
// colour and ignores the rest. The closing -1 is required, since it is what stops the walk.
const int kMarks3[] = {3, -1};
const int kMarks4[] = {4, 39, 6, -1};
const int kMarks20[] = {20, 3, -1};
const int kMarks23[] = {23, 4, -1};
const int kMarks2[] = {2, 37, 53, 86, 85, -1};
const int kMarks37[] = {37, 2, 53, 84, 83, -1};
const int kMarks6[] = {6, 39, 4, -1};
const int kMarks39[] = {39, 6, 4, -1};
const int kMarks7[] = {7, 5, 38, -1};
const int kMarks18[] = {18, 177, 178, -1};
const int kMarks177[] = {177, 178, 18, -1};
const int kMarks178[] = {178, 177, 18, -1};
const int kMarks40[] = {40, 52, -1};
const int kMarks182[] = {182, 7, -1};
const int kMarks5[] = {5, 38, 7, -1};
const int kMarks38[] = {38, 5, 7, -1};
const int kMarks183[] = {183, 41, -1};
// Row 32 is coloured by the grade of parameter 10, not by its own.
const int kMarks32[] = {10, -1};

constexpr double kHalfPi = kPi / 2;

// Rows are found by id, which is unique here; labels are not, as "a" stands for both 4 and 26. The
// address of a row is handed to the panel as callback data, so the table must stay in static
// storage.
const ParameterRowKind kRows[] = {
    {3, "b", true, UNIT_ANGLE, 2, kDiamondParameterRowsTiny, kHalfPi - 0.01, kMarks3},
    {43, "A'", true, UNIT_ANGLE, 2, kDiamondParameterRowsTiny, kHalfPi - 0.01, kMarks3},
    {49, "A'", true, UNIT_ANGLE, 2, kDiamondParameterRowsTiny, kHalfPi - 0.01, kMarks3},
    {4, "a", true, UNIT_ANGLE, 2, kDiamondParameterRowsTiny, kHalfPi - kDiamondParameterRowsTiny, kMarks4},
    {20, "B0", true, UNIT_ANGLE, 2, kDiamondParameterRowsTiny, kHalfPi - kDiamondParameterRowsTiny, kMarks20},
    {21, "B1", true, UNIT_ANGLE, 2, kDiamondParameterRowsTiny, kHalfPi - kDiamondParameterRowsTiny, nullptr},
    {22, "B2", true, UNIT_ANGLE, 2, kDiamondParameterRowsTiny, kHalfPi - kDiamondParameterRowsTiny, nullptr},
    {23, "A0", true, UNIT_ANGLE, 2, kDiamondParameterRowsTiny, 7 * kPi / 16, kMarks23},
    {24, "A1", true, UNIT_ANGLE, 2, kDiamondParameterRowsTiny, 7 * kPi / 16, nullptr},
    {25, "A2", true, UNIT_ANGLE, 2, kDiamondParameterRowsTiny, 7 * kPi / 16, nullptr},
    {33, "f", true, UNIT_ANGLE, 2, kDiamondParameterRowsTiny, kPi - kDiamondParameterRowsTiny, nullptr},
    {88, "CX", true, UNIT_ANGLE, 2, -kHalfPi, kHalfPi, nullptr},
    {89, "CY", true, UNIT_ANGLE, 2, -kHalfPi, kHalfPi, nullptr},
    {90, "Vx", true, UNIT_ANGLE, 2, 0, kHalfPi, nullptr},
    {81, "Ua", true, UNIT_ANGLE, 2, -kPi, kPi, nullptr},
    {82, "Ha", true, UNIT_ANGLE, 2, -kPi, kPi, nullptr},
    {80, "Ca", true, UNIT_ANGLE, 2, -2 * kPi, 2 * kPi, nullptr},
    {91, "Va", true, UNIT_ANGLE, 2, -2 * kPi, 2 * kPi, nullptr},
    {2, "h", true, UNIT_PERCENT, 2, kDiamondParameterRowsTiny, 1, kMarks2},
    {37, "gi", true, UNIT_PERCENT, 2, kDiamondParameterRowsTiny, 1, kMarks37},
    {6, ",H", true, UNIT_PERCENT, 2, kDiamondParameterRowsTiny, 1, kMarks6},
    {39, "hp", true, UNIT_PERCENT, 2, kDiamondParameterRowsTiny, 1, kMarks39},
    {48, "hp", true, UNIT_PERCENT, 2, kDiamondParameterRowsTiny, 1, kMarks39},
    {7, "t", true, UNIT_PERCENT, 2, kDiamondParameterRowsTiny, 1, kMarks7},
    {18, "Q", true, UNIT_PERCENT, 2, kDiamondParameterRowsTiny, 1, kMarks18},
    {177, "ld", true, UNIT_PERCENT, 2, kDiamondParameterRowsTiny, 1, kMarks177},
    {178, "ll", true, UNIT_PERCENT, 2, kDiamondParameterRowsTiny, 1, kMarks178},
    {40, "Cu", true, UNIT_PERCENT, 2, kDiamondParameterRowsTiny, 1, kMarks40},
    {182, "t*", true, UNIT_PERCENT, 2, kDiamondParameterRowsTiny, 1, kMarks182},
    {50, "*", true, UNIT_PERCENT, 2, kDiamondParameterRowsTiny, 1, nullptr},
    {156, "c1", true, UNIT_PERCENT, 2, kDiamondParameterRowsTiny, 1, nullptr},
    {157, "c2", true, UNIT_PERCENT, 2, kDiamondParameterRowsTiny, 1, nullptr},
    {158, "c3", true, UNIT_PERCENT, 2, kDiamondParameterRowsTiny, 1, nullptr},
    {159, "p1", true, UNIT_PERCENT, 2, kDiamondParameterRowsTiny, 1, nullptr},
    {160, "p2", true, UNIT_PERCENT, 2, kDiamondParameterRowsTiny, 1, nullptr},
    {161, "p3", true, UNIT_PERCENT, 2, kDiamondParameterRowsTiny, 1, nullptr},
    {179, "OT", true, UNIT_PERCENT, 2, kDiamondParameterRowsTiny, 1, nullptr},
    {5, "`H", true, UNIT_PERCENT, 2, 0, 1, kMarks5},
    {38, "hc", true, UNIT_PERCENT, 2, 0, 1, kMarks38},
    {79, "Cr", true, UNIT_PERCENT, 2, 0, 1, nullptr},
    {26, "a", true, UNIT_PERCENT, 2, kDiamondParameterRowsTiny, 2, nullptr},
    {27, "`a", true, UNIT_PERCENT, 2, kDiamondParameterRowsTiny, 2, nullptr},
    {28, "\"a", true, UNIT_PERCENT, 2, kDiamondParameterRowsTiny, 2, nullptr},
    {29, "b", true, UNIT_PERCENT, 2, kDiamondParameterRowsTiny, 2, nullptr},
    {30, "`b", true, UNIT_PERCENT, 2, kDiamondParameterRowsTiny, 2, nullptr},
    {31, "\"b", true, UNIT_PERCENT, 2, kDiamondParameterRowsTiny, 2, nullptr},
    {34, "Cr", true, UNIT_PERCENT, 2, kDiamondParameterRowsTiny, 0.999999, nullptr},
    {41, "Sq", true, UNIT_PERCENT, 2, -1, 1, nullptr},
    {42, "Gd", true, UNIT_PERCENT, 2, -1, 1, nullptr},
    {56, "Cx", true, UNIT_PERCENT, 2, -1, 1, nullptr},
    {57, "Cy", true, UNIT_PERCENT, 2, -1, 1, nullptr},
    {77, "Tx", true, UNIT_PERCENT, 2, -1, 1, nullptr},
    {78, "Ty", true, UNIT_PERCENT, 2, -1, 1, nullptr},
    {180, "OTx", true, UNIT_PERCENT, 2, -1, 1, nullptr},
    {181, "OTy", true, UNIT_PERCENT, 2, -1, 1, nullptr},
    {183, "Sq-l", true, UNIT_PERCENT, 2, -1, 1, kMarks183},
    {92, "Rx", true, UNIT_PERCENT, 2, 0.5, 1, nullptr},
    {93, "Ry", true, UNIT_PERCENT, 2, 0.5, 1, nullptr},
    {167, "cb", true, UNIT_PERCENT, 2, 0, 10, nullptr},
    {10, "Rt", true, UNIT_NUMBER, 3, kDiamondParameterRowsTiny, 1000, nullptr},
    {32, "D'", true, UNIT_LENGTH, 3, kDiamondParameterRowsTiny, 1000, kMarks32},
    {51, "3d", true, UNIT_LENGTH, 2, kDiamondParameterRowsTiny, 1000000, nullptr},
    {19, "H", false, UNIT_PERCENT, 2, 0, 0, nullptr},
    {47, "Fh", false, UNIT_PERCENT, 2, 0, 0, nullptr},
    {87, "Sp", false, UNIT_PERCENT, 2, 0, 0, nullptr},
    {46, "Kz", false, UNIT_ANGLE, 2, 0, 0, nullptr},
    {54, "Fa", false, UNIT_ANGLE, 2, 0, 0, nullptr},
    {148, "D-", false, UNIT_LENGTH, 3, 0, 0, nullptr},
    {149, "D+", false, UNIT_LENGTH, 3, 0, 0, nullptr},
    {150, "W", false, UNIT_LENGTH, 3, 0, 0, nullptr},
    {151, "L", false, UNIT_LENGTH, 3, 0, 0, nullptr},
    {152, "D1", false, UNIT_LENGTH, 3, 0, 0, nullptr},
    {153, "D2", false, UNIT_LENGTH, 3, 0, 0, nullptr},
    {154, "D3", false, UNIT_LENGTH, 3, 0, 0, nullptr},
    {155, "D4", false, UNIT_LENGTH, 3, 0, 0, nullptr},
};

// A linear search that returns null for an id without a row. Id 1 is not in the table, because
// addParameterRow handles it before searching.
const ParameterRowKind* FindRow(int id)
{
    for (const ParameterRowKind& row : kRows)
        if (row.id == id)
            return &row;
    return nullptr;
}

// Factor from the stored value to the shown one: 0.575 on a percent row shows as 57.5, and a
// quarter of pi on an angle row as 45.
double UnitScale(RowUnit unit)
{
    switch (unit) {
    case UNIT_PERCENT:
        return 100;
    case UNIT_ANGLE:
        return 180 / kPi;
    default:
        return 1;
    }
}

// The stored change for a step of one. It is the inverse of UnitScale, so a step of one moves the
// shown value by one percent, one degree or one unit of length. Changing one function without the
// other would break that match.
double UnitStep(RowUnit unit)
{
    switch (unit) {
    case UNIT_PERCENT:
        return 0.01;
    case UNIT_ANGLE:
        return kDegree;
    default:
        return 1;
    }
}

NUMBER_FORMATTER UnitFormatter(RowUnit unit)
{
    switch (unit) {
    case UNIT_PERCENT:
        return FormatPercentValue;
    case UNIT_ANGLE:
        return FormatRoundedAngleValue;
    case UNIT_LENGTH:
        return FormatLengthValue;
    default:
        return FormatNumber;
    }
}

// Id 3 shows parameter 49; every other row its own id.
int ShownId(const ParameterRowKind& row)
{
    return row.id == 3 ? 49 : row.id;
}

// Supplies the shown value and its colour. The parameter is read here as well as in
// ParameterValueMarked, because that function returns 0 for a missing parameter and a real 0 would
// look the same. The result tells the two apart.
int ReadRow(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond, void* user, double* value, int* text, int* background)
{
    const auto& row = *static_cast<const ParameterRowKind*>(user);
    // Stands in for a row without a mark list. It lives on the stack, which is enough because the
    // list is used before this call returns.
    const int own[] = {row.id, -1};
    const int* marks = row.marks ? row.marks : own;
    DIAMOND_PRICE* d = entry ? entry->model : diamond;
    double v = 0;
    const bool has = d && d->getValue(ShownId(row), &v);
    *value = ParameterValueMarked(entry, diamond, text, background, ShownId(row), marks, UnitScale(row.unit));
    return has ? 1 : 0;
}

int StepRow(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond, double delta, void* user)
{
    const auto& row = *static_cast<const ParameterRowKind*>(user);
    // Row 3 starts its step from parameter 3 and stores the result in 49, the parameter ShownId
    // displays for it. Every other row reads and writes its own id.
    if (row.id == 3)
        return StepParameterFromTo(entry, diamond, delta, 3, 49, UnitStep(row.unit), row.lower, row.upper);
    return StepParameter(entry, diamond, delta, row.id, UnitStep(row.unit), row.lower, row.upper);
}

}  // namespace

// Writes the low byte of the first colour found into colour and returns true. When no mark yields
// one, colour is left untouched, so the caller's default stays in force. The caller chooses the
// value that ends the list and the placeholder that stands for ownId.
bool MarkColour(DIAMOND_PRICE* d, const int32_t* marks, int end, int own, int ownId, int* colour)
{
    GradingObject* appraiser = OptimizationAppraiser();
    if (!appraiser || !d || !marks)
        return false;
    // The end value is tested before the placeholder is replaced, so the two must differ for the
    // placeholder to take effect.
    for (const int32_t* m = marks; *m != end; ++m) {
        int level = *m == own ? ownId : *m;
        // An id the appraiser doesn't grade is passed over, which is how the later ids in a list
        // come into play.
        if (appraiser->query(level, KIND_GRADE, d) != 1)
            continue;
        // The colour query starts from what the grade query left in level, and its own reply comes
        // back in answer. The order of the two queries therefore matters.
        int answer = level;
        if (appraiser->query(answer, KIND_COLOUR, d) != 1)
            continue;
        *colour = answer & 0xff;
        return true;
    }
    return false;
}

double ParameterValueMarked(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond, int* text, int* background, int id,
                            const int* marks, double scale)
{
    // A given entry takes precedence, even when it has no model; diamond is used just when there
    // is no entry.
    DIAMOND_PRICE* d = entry ? entry->model : diamond;
    double v = 0;
    if (!d || !d->getValue(id, &v)) {
        // A missing parameter is hidden by drawing the text in the background colour, since the
        // returned 0 would otherwise read as a real value.
        if (text && background)
            *text = *background;
        return 0;
    }
    // Without a colour from the marks, text keeps what the caller put there.
    if (marks && text)
        MarkColour(d, marks, -1, -1, id, text);
    return v * scale;
}

double ParameterValue(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond, int* text, int* background, int id, int markId,
                      double scale)
{
    // A markId of -1 means the parameter is coloured by its own grade. The list is built here with
    // its end mark, so callers can name a single id.
    const int marks[] = {markId == -1 ? id : markId, -1};
    return ParameterValueMarked(entry, diamond, text, background, id, marks, scale);
}

// Adds delta steps to the value read, keeps it within the limits and stores it. With a stored
// 0.995, a unit of 0.01, a delta of 1 and an upper limit of 1, the sum 1.005 becomes 1. Returns 1
// when the new value was accepted and 0 when nothing changed.
int StepParameterFromTo(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond, double delta, int readId, int writeId,
                        double unit, double lower, double upper)
{
    DIAMOND_PRICE* d = entry ? entry->model : diamond;
    double current = 0;
    if (!d || !d->getValue(readId, &current))
        return 0;
    double next = current + delta * unit;
    // Written as a negation so that a value that is not a number also fails the test and becomes
    // the lower limit instead of being stored.
    if (!(next >= lower))
        next = lower;
    else if (next > upper)
        next = upper;
    // At a limit the clamped value equals the current one; stopping here avoids setting the
    // diamond again for no change.
    if (next == current)
        return 0;
    return d->setValue(writeId, &next) ? 1 : 0;
}

int StepParameter(DIAMOND_ENTRY* entry, DIAMOND_PRICE* diamond, double delta, int id, double unit, double lower,
                  double upper)
{
    return StepParameterFromTo(entry, diamond, delta, id, id, unit, lower, upper);
}

// Builds the control for one parameter and returns null when the id has no row. The table row
// travels as callback data, so ReadRow and StepRow serve all the rows built from the table.
ROW_LISTENER* GENERAL_DIAMOND_PANEL::addParameterRow(int id, VALUE_LIST_SLIDER* step, int column, int row)
{
    // The diameter has a row builder of its own and must be caught before the table search, which
    // would not find it.
    if (id == 1)
        return addDiameterRow(step, column, row);
    const ParameterRowKind* kind = FindRow(id);
    if (!kind)
        return nullptr;
    // The const is dropped because callback data is a plain void pointer; ReadRow and StepRow both
    // cast it back to const and don't write through it.
    void* user = const_cast<ParameterRowKind*>(kind);
    if (kind->slider) {
        SLIDER_ROW* made = addValueRow(step, column, row, kind->label, kind->decimals, &ReadRow, &StepRow, user,
                                       ParseNumber, UnitFormatter(kind->unit));
        // The crown and pavilion angles are labelled in the alternative font.
        if (id == 3 || id == 4)
            setRowLabelFont(made, AlternativeLabelFont());
        return made;
    }
    // A row without a slider gets no step callback and ignores step.
    return addFieldRow(false, column, row, kind->label, kind->decimals, &ReadRow, nullptr, ParseNumber,
                       UnitFormatter(kind->unit), user);
}
