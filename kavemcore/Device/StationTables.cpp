/*
 * Builds the station's shared tables on first use and keeps the small rules for reading and
 * changing them. Everything works on the one object GetStationTables returns, or on a holder
 * passed in. A holder's curve points and the two curves made from them are replaced together, so
 * they stay in step.
 */
#include "Device/StationTables.h"

#include "mainlib/Bitmap8.h"
#include "mainlib/StationSettings.h"

namespace {

STATION_TABLES& StationTablesMade()
{
    static STATION_TABLES tables = [] {
        STATION_TABLES t;
        // The entries are separately allocated, so a pointer to one stays good when the vector
        // grows.
        for (int i = 0; i < 5; ++i)
            t.zooms.push_back(std::make_unique<ZOOM_ENTRY>());
        // Needed because the step list has no default entries of its own.
        ResetStepTable(t);
        return t;
    }();
    return tables;
}

// The side of a sample at a level: its curve, else its first value, else 0.
double StationTablesSide(const PiecewiseLinearFunction* curve, const std::vector<double>& values, double level)
{
    if (curve)
        return curve->value(level);
    return values.empty() ? 0 : values[0];
}

}  // namespace

const char* const ScanAlgorithmNames[] = {
    "None",          "08. Single",    "06. Smart C1",        "06. Complex 1",
    "06. Semicut",   "05. Complex",   "05. Adaptive",        "05. Complex 1 (45%)",
    "06. Semicut (final)", "07. Complex", "07. Adaptive.Simple", "08. Adaptive",
};
const int ScanAlgorithmNameCount = static_cast<int>(sizeof(ScanAlgorithmNames) / sizeof(ScanAlgorithmNames[0]));

STATION_TABLES& GetStationTables() { return StationTablesMade(); }

void ResetStepTable(STATION_TABLES& tables)
{
    tables.steps = {{0.5, 0.065}, {1.0, 0.075}, {2.0, 0.1}, {5.0, 0.13}, {10.0, 0.15}, {40.0, 0.22}};
    tables.stepFallback = 0.3;
    tables.identicalThickness = 0.18;
}

unsigned char MeasurementColours[3 * 4] = {
    255, 0, 0, 0,  // normal: blue
    0, 0, 255, 0,  // minimum: red
    0, 255, 0, 0,  // maximum: green
};

int GetMeasurementColour(int i)
{
    // The double remainder keeps negative indices in 0 to 2: -1 gives 2, and 3 gives 0. Each entry
    // takes four bytes.
    return PaletteIndexOfColor(MeasurementColours + 4 * (((i % 3) + 3) % 3));
}

int GetTripleColor(int i)
{
    const int entry = ((i % 3) + 3) % 3;
    return PaletteIndexOfColor(RegistryModelColors + 4 * entry);
}

void AZIMUTH_SAMPLE::edgesAtLevel(double level, double& left, double& right) const
{
    left = StationTablesSide(leftCurve.get(), leftValues, level);
    right = StationTablesSide(rightCurve.get(), rightValues, level);
}

void BuildCurveForward(PiecewiseLinearFunction* curve, const double* xs, const double* ys, int n)
{
    if (curve)
        curve->build(xs, ys, n, false);
}

bool SetHolderCurvePoints(HOLDER_ENTRY* holder, const double* levels, const double* left, const double* right, int n)
{
    // Checked before anything is touched, so a refused call leaves the holder as it was. Zero
    // points with null arrays are accepted and empty it.
    if (!holder || n < 0 || (n > 0 && (!levels || !left || !right)))
        return false;
    holder->curveLevels.assign(levels, levels + n);
    holder->curveLeft.assign(left, left + n);
    holder->curveRight.assign(right, right + n);
    // Dropped first, so that with 0 or 1 points no curve of the earlier points remains.
    holder->leftCurve.reset();
    holder->rightCurve.reset();
    if (n >= 2) {
        holder->leftCurve = std::make_unique<PiecewiseLinearFunction>();
        holder->rightCurve = std::make_unique<PiecewiseLinearFunction>();
        BuildCurveForward(holder->leftCurve.get(), levels, left, n);
        BuildCurveForward(holder->rightCurve.get(), levels, right, n);
    }
    return true;
}

void ClearHolderProfile(HOLDER_ENTRY* holder)
{
    // The samples are owned by the list, so pointers to them end here; the holder's own curves
    // stay.
    if (holder)
        holder->profile.clear();
}
