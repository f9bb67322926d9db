#pragma once
// Accessors of the station state kept in the settings store, with their
// unit conventions and defaults.

#include "KavemApi.h"
#include "devoru/Devoru.h"

#include <vector>

// The holder plane from "CurrentHolder" (a direction s and an offset d):
// normal -s / |s| and offset -d / |s|; the plane z = 0 (normal (0, 0, 1))
// when |s|^2 is 1e-6 or less.
KAVEM_API void GetHolderPlane(PLANE* plane);
// Stores direction and offset as they are.
KAVEM_API void SetHolderPlane(const double value[4]);
// The integer setting of the row with this key, or fallback when there is
// no such row.
KAVEM_API int StationSettingInt(const char* key, int fallback);

class CONFORM;
class BASIS;

// The station's global placement record; null while none is set (the
// record must outlive its use).
KAVEM_API const BASIS* StationPlacementRecord();
KAVEM_API void SetStationPlacementRecord(const BASIS* record);
// The station's picture axis: two points (x0, y0, x1, y1) in the 512 x 512
// picture. False, out untouched, while none is set; null clears it.
KAVEM_API bool GetStationPictureAxis(double out[4]);
KAVEM_API void SetStationPictureAxis(const double* axis);

// The calibrated zoom line: two end points (value, position) in image
// pixels, the rows "CorrectPoint1" and "CorrectPoint2", and the line
// transformation (identity at start-up; the window control panel may
// change it).
KAVEM_API CONFORM& ZoomLineTransform();
// Ends (256.0, 5.0) and (256.0, 507.0), the identity transformation.
KAVEM_API void InitZoomLine();
// First end (values[0], positions[0]), second end (values[n-1],
// positions[n-1]); the transformation back to the identity. Nothing for
// n below 1.
KAVEM_API void SetZoomLineEnds(const double* values, const int* positions, int n);
// Below 3 pairs as SetZoomLineEnds; otherwise the least-squares line
// value = p + q position through the pairs, evaluated at the first and the
// last position (the transformation is kept).
KAVEM_API void FitZoomLine(const double* values, const int* positions, int n);
// The turning axis's picture line from n measured axis columns at their
// rows: the least-squares line column = a + b row, kept as the zoom line
// by its points at the first and the last row (the transformation is
// kept). Nothing for n below 2 or when every row is the same.
KAVEM_API void SetAxisLineFromRows(const double* columns, const int* rows, int n);
// The station's shaft-beat table: the turning shaft's deviation (in
// multiples of the zoom factor x 256 pixels) by motor angle (radians),
// replaced whole by the n pairs (emptied for n below 1). Any thread.
KAVEM_API void SetShaftBeatTable(const double* angles, const double* deviations, int n);
// A copy of the table; its length.
KAVEM_API int GetShaftBeatTable(std::vector<double>* angles, std::vector<double>* deviations);
// Each end (value, position) as the vector (0, value - 256, 256 -
// position) through the transformation, giving (x, y, z): the image point
// (y + 256, 256 - z). first and second take two doubles each.
KAVEM_API void MapZoomLine(double* first, double* second);

// Sends a value to every scene panel (setValue on each); the scene area
// installs it.
using SCENE_VALUE_SENDER = int (*)(int id, int type, void* buffer);
KAVEM_API void SetSceneValueSender(SCENE_VALUE_SENDER sender);
// Stores "__Image_X" = size and "__Image_Y" = size x ratio, sends value 38
// (size) and 39 (the vertical size) as doubles to the scene panels and
// raises event 7953.
KAVEM_API void SetCameraPixelSize(double size, double ratio);

// The camera rotation angle in radians: engine value 16, kept in degrees
// with its decimals. 0 without an engine or when unreadable.
KAVEM_API double GetCameraRotation();
// Writes it; false without an engine or when the engine refuses it.
KAVEM_API bool SetCameraRotation(double radians);
