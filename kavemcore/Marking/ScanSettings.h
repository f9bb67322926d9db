#pragma once
// The photo step's scan settings and the model-building settings filled
// from the marking panel's fields, check boxes and process values, and
// from the zoom system. A value that cannot be read counts as 0 unless a
// default is given.
//
// Main thread only.

#include "KavemApi.h"

class COUNTED_CALLBACK_LIST;
class MarkingOutPanel;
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
KAVEM_API void FillScanSettings(PhotoParameters& record, MarkingOutPanel* panel, int options,
                                COUNTED_CALLBACK_LIST* values = nullptr);
// Kind, precisions, model names, flags (with plain the "modelCorrector"
// field's value is not their start), size and placement of the simple
// model.
KAVEM_API void FillModelBuildSettings(MODEL_BUILD_SETTINGS& record, MarkingOutPanel* panel, bool plain,
                                      COUNTED_CALLBACK_LIST* values = nullptr);
// FillModelBuildSettings on the marking panel, not plain: 1; 0 (the record
// untouched) without the panel.
KAVEM_API int GetModelBuildSettings(MODEL_BUILD_SETTINGS& record);
