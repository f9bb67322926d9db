#pragma once
// The photo step's scan settings and the model-building settings filled
// from the marking panel's fields, check boxes and process values, and
// from the zoom system. A value that cannot be read counts as 0 unless a
// default is given.
//
// Main thread only.

#include "KavemApi.h"
#include "document/PropertySet.h"

#include <cstdint>

class COUNTED_CALLBACK_LIST;
class MARKING_HOST;
struct MODEL_BUILD_SETTINGS;
struct PhotoParameters;

enum : int {
    SCAN_SETTINGS_CALLER_TURN = 1,  // the caller decides between a half and a full turn
    SCAN_SETTINGS_FULL_TURN = 2,    // with SCAN_SETTINGS_CALLER_TURN: a full turn
};

// The zoom system's integer value id; 0 without a zoom system or when it
// refuses.
KAVEM_API int ZoomSystemInt(int id);
// The zoom system's overlap angle, atan2(40, the current zoom's camera
// base), in radians; 0 without a current zoom.
KAVEM_API double ScanOverlapAngle();

// Counts, frame, contour level and name, capture mode, background image,
// flags and the turn's positions. Values come from the panel's process
// values, or from values when given.
KAVEM_API void FillScanSettings(PhotoParameters& record, MARKING_HOST* panel, int options,
                                COUNTED_CALLBACK_LIST* values = nullptr);
// Kind, precisions, model names, flags (with plain the "modelCorrector"
// field's value is not their start), size and placement of the simple
// model.
KAVEM_API void FillModelBuildSettings(MODEL_BUILD_SETTINGS& record, MARKING_HOST* panel, bool plain,
                                      COUNTED_CALLBACK_LIST* values = nullptr);
// FillModelBuildSettings on the marking panel, not plain: 1; 0 (the record
// untouched) without the panel.
KAVEM_API int GetModelBuildSettings(MODEL_BUILD_SETTINGS& record);

// The model-building step's level values: the allowed deviations at a
// first and a last level, interpolated for the current level (id 3), and
// the step's options by id. Ids 1, 2 deviation (max), (vol) at the current
// level; 4-6 first level, (max), (vol); 7-9 last level, (max), (vol); 10
// convex; 11 magnifier; 12, 28, 30, 50, 51, 52 option bits 0-5; 55 option
// bits 6-7 (0-2); 91 option bit 8; 29 an integer; 53 cutting type; 54 an
// object (pointer-sized); 56 report type. Settable: 3, 4, 7, 28-30,
// 50-56, 91; listeners are told (id, 2), setting 3 tells 1, 2 and 3.
class KAVEM_API LEVEL_DEVIATION_VALUES : public COUNTED_CALLBACK_LIST {
public:
    // 3, 1, 2, 4-12.
    int listIds(int* ids, int* count) override;
    int describe(int id, int kind, PROPERTY_DESCRIPTOR* out) override;
    // 0 on success; 1 for an unknown id or a failed conversion.
    int getValue(int id, int type, void* out) override;
    int setValue(int id, int type, const void* in) override;

    // Deviations for the level: 0 outside the levels from last to first,
    // the last values when both levels are one.
    void setLevel(int level);

    double deviationMax = 0, deviationVol = 0;
    int32_t level = 0;
    int32_t firstLevel = 0, lastLevel = 0;
    double firstMax = 0, firstVol = 0, lastMax = 0, lastVol = 0;
    double convex = 0.1, magnifier = 1.01;
    uint32_t options = 0;
    int32_t extra29 = 0;
    int32_t cuttingType = 1;
    intptr_t object54 = 0;
    int32_t reportType = 0;
};

// A new LEVEL_DEVIATION_VALUES (one reference, the caller's) filled from
// the process values (process value 66 "First", 67, 68, 63 "Last", 64,
// 65, 69, 70, 71, 73, 95, 96, 98, 117, 75, 112, 119, 113; the defaults
// for values that cannot be read) and the zoom system's value 135, at
// level 0.
KAVEM_API LEVEL_DEVIATION_VALUES* MakeLevelDeviationValues(COUNTED_CALLBACK_LIST* values);
