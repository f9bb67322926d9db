#pragma once
// The station's camera-side tables, owned by the station settings: the
// zoom table (one ZOOM_ENTRY per optics position), the holder table with
// each holder's edge curves and azimuth profile, the scan modes, the layer
// step table, the draw-line templates and the station-wide values the zoom
// system reads and writes. Main thread.

#include "KavemApi.h"
#include "Device/DrawLineTemplate.h"
#include "Geometry/DistortionMap.h"
#include "optimise/PiecewiseLinear.h"

#include <cstdint>
#include <memory>
#include <vector>

struct ZOOM_ENTRY {
    double leading = 2.0;
    double magnification = 19.07197;  // optics kinds 0-6 from here
    double cameraBase = 400.0;
    double opticalBase = 0;
    double flipX = -25.65;
    double flipY = 9.5;
    double centreX = 0;
    double centreY = 0;
    int level = 0;                     // optics kind 7
    char holderName[20] = "Holder 1";
    double plane[4] = {0, 0, 1, 0};    // X, Y, Z, D
    int dashedLine = 5;
    char photoFile[40] = "System\\_Zoom1.bmp";
    // bit 0, 1 (2D transform), 2, 3-5 (stored inverted), 8 (green frame)
    uint32_t flags = 0;
    int cameraMode = 0;
    std::unique_ptr<DISTORTION_MAP> photoTransform;
    int greenFrame[4] = {5, 5, 5, 5};  // left, right, top, bottom
    int yellowFrame[4] = {250, 250, 250, 250};
    double verticalGauges[3] = {2.0, 5.0, 8.0};
    double horizontalGauges[3] = {2.0, 5.0, 8.0};
    int holderFrame[4] = {5, 5, 5, 5};
    int autorunCount = 3;
    int levelDeviation = 10;
    double zoomSize = 1.0;
    double further[8] = {};
    double pixelOffset = 0;
    // Per light mode 0-2.
    double brightness[3] = {};
    double contrast[3] = {};
    double gain[3] = {};
    double rearLevel[3] = {};
    double frontLevel[3] = {};
    double darkLevel[3] = {};
    int shutter[3] = {};
    // bits 0-2 rear on, 3-5 front on, 6-8 dark on, 9-11 shutter set
    uint32_t lightFlags = 0;
    double expressGauge = 0;
    double greenCamera[4] = {};  // left, top, right, bottom
    int preview = 0;
    double planeAuto = 0;
};

// One measured azimuth of a holder: its left and right edge points (level,
// value) with their curves and means.
struct KAVEM_API AZIMUTH_SAMPLE {
    double angle = 0;  // radians
    std::vector<double> leftLevels, rightLevels, leftValues, rightValues;
    std::unique_ptr<PiecewiseLinearFunction> leftCurve, rightCurve;
    double leftMean = 0;
    double rightMean = 0;

    // Each side from its curve when it has one, else its first value, else
    // 0 (no centre offset).
    void edgesAtLevel(double level, double& left, double& right) const;
};

struct HOLDER_ENTRY {
    std::unique_ptr<PiecewiseLinearFunction> leftCurve, rightCurve;
    char name[32] = "Holder";
    double level = 0;
    double height = 1.0;
    double plane[3] = {0, 0, 1};
    double planeDistance = 0;
    std::vector<double> curveLevels, curveLeft, curveRight;  // equal lengths
    int dashedLine = 5;
    int lines = 20;
    uint32_t holeFlag = 0;
    double holeSize = 0;
    std::vector<std::unique_ptr<AZIMUTH_SAMPLE>> profile;  // by ascending angle
    double centreOffset = 0;
    double automaticDistance = 0;
};

struct SCAN_MODE_ENTRY {
    int enabled = 0;
    char name[80] = {};
    uint32_t options = 0;
    char shortTexts[4][80] = {};
    char longTexts[4][1024] = {};
    char moreTexts[4][1024] = {};
    char longText[1024] = {};
    char shortText[80] = {};
};

struct STEP_TABLE_ENTRY {
    double key;    // stone weight, ct
    double value;  // layer thickness, mm
};

enum : int { SCAN_MODE_SLOTS = 9, STATION_TEXT_MAX = 1024 };

struct STATION_TABLES {
    std::vector<std::unique_ptr<ZOOM_ENTRY>> zooms;  // five at start-up
    std::vector<std::unique_ptr<HOLDER_ENTRY>> holders;
    std::vector<std::unique_ptr<SCAN_MODE_ENTRY>> scanModes;
    int currentScanMode = 0;
    std::vector<STEP_TABLE_ENTRY> steps;
    double stepFallback = 0.3;         // heavier stones
    double identicalThickness = 0.18;  // without the step table
    std::vector<std::unique_ptr<DRAW_LINE_TEMPLATE>> templates;
    char imageFolder[STATION_TEXT_MAX] = "Images";
    char photoBase[STATION_TEXT_MAX] = "Photo";
    char photoPath[STATION_TEXT_MAX] = "Images/Photo000.bmp";  // as PhotoSeriesPath composes it
    int photoCounter = 0;
    int photoFileType = 2;  // 2 .bmp, 3 .jpg
    int scanModeZooms[SCAN_MODE_SLOTS] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    int scanModeSelector = 0;
    int countSelector[2] = {0, 0};
    int customCount[2] = {400, 360};
    int choice175 = 176;
    int cameraSync = 186;
    int contourSimplification = 0;
};

// The station's tables (static, before the settings load).
KAVEM_API STATION_TABLES& GetStationTables();
// The step table's defaults, with the fall-backs 0.3 and 0.18.
KAVEM_API void ResetStepTable(STATION_TABLES& tables);
// The scan algorithm names: "None", then the algorithms (12 in all).
KAVEM_API extern const char* const ScanAlgorithmNames[];
KAVEM_API extern const int ScanAlgorithmNameCount;

// The palette index of model colour i mod 3 ("Models Color" 0-2).
KAVEM_API int GetTripleColor(int i);
// The station's measurement colours (blue, green, red, 0 per entry):
// normal, minimum and maximum, by default blue, red and green.
KAVEM_API extern unsigned char MeasurementColours[3 * 4];
// The palette index of measurement colour i mod 3.
KAVEM_API int GetMeasurementColour(int i);

// A curve through n points in the given order: segment i has the slope
// and intercept of points i, i + 1 and ends at x[i + 1] (constant at
// y[i + 1] when the x differ by 1e-6 or less); the last bound is raised
// by 1e100.
KAVEM_API void BuildCurveForward(PiecewiseLinearFunction* curve, const double* xs, const double* ys, int n);
// Copies the n points in and rebuilds both holder curves (null unless n
// is 2 or more). A negative n, or a null array with n > 0, changes
// nothing and answers false.
KAVEM_API bool SetHolderCurvePoints(HOLDER_ENTRY* holder, const double* levels, const double* left,
                                    const double* right, int n);
// Frees every azimuth sample of the holder.
KAVEM_API void ClearHolderProfile(HOLDER_ENTRY* holder);
