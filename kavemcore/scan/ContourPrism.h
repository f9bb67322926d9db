#pragma once
// The solid a photo contour sweeps along its camera's line of sight: a
// prism between two depths, or a cone narrowing towards a camera at a
// finite distance; the camera frame record it reads.

#include "scan/ContourPolyline.h"

#include <memory>

struct FaceMesh;
class BASIS;

// The camera of the contour bodies: the current camera's picture size in
// whole pixels, an origin (its x the depth offset), an axis and the camera
// distance (4000.0 until a camera geometry is loaded).
struct CAMERA_FRAME {
    double width = 0;
    double height = 0;
    DEVORU origin{0, 0, 0};
    DEVORU axis{1, 0, 0};
    double distance = 4000.0;
};

// Fills the frame from the engine's current camera geometry.
CAMERA_FRAME& InitCameraFrame(CAMERA_FRAME& frame);
// A frame filled by InitCameraFrame, by value (each caller its own).
CAMERA_FRAME CurrentCameraFrame();

// Reduces the closed outline (last point repeating the first) to the
// polygon of the edge fitter (scale 1, the tolerance, length factor 100);
// flags[i] is 1 where the kept point i is a corner, the inner angle there
// below limit degrees. The kept points end with the first again; flags has
// one entry less. Fewer than 4 points, or a tolerance the fitter refuses,
// keep the points as they are.
void ReduceByEdgeFitter(const std::vector<DEVORU2>& points, double tolerance, double limit, std::vector<DEVORU2>& kept,
                        std::vector<uint8_t>& flags);

// Fills the empty mesh with the solid of the polygon and its pieces: every
// point (x, y) gives the local points (+S, x, y) and (-S, x, y) (depth
// first), mapped by the placement. With a camera frame of distance |D| >
// 0.01 the solid is a cone towards the camera instead. False, the mesh
// left empty, when memory runs out; nothing is built for count 0.
bool InitContourPrism(FaceMesh& mesh, const BASIS& placement, const CONTOUR_POLYGON& polygon, double S,
                      const CAMERA_FRAME* frame);
// Appends one closed piece's prism (local coordinates) to the mesh.
bool AddContourPrismPiece(FaceMesh& mesh, const std::vector<DEVORU2>& piece, double S);

// The contour's polygon, reduced when simplifyVersion is 1 and tolerance > 0.
std::unique_ptr<CONTOUR_POLYGON> MakeContourPolygon(const CONTOUR& contour, const CONTOUR_BODY_PARAMS& params);
// The contour's body (its polygon through polygon when not null); null when
// the polygon has 2 points or fewer.
FaceMesh* MakeContourPrism(const CONTOUR& contour, const CONTOUR_BODY_PARAMS& params,
                           std::unique_ptr<CONTOUR_POLYGON>* polygon);
// MakeContourPrism without the polygon.
FaceMesh* BuildContourBody(const CONTOUR& contour, const CONTOUR_BODY_PARAMS& params);

class CALLBACK_LIST;

// Whether the holder's top, seen by the camera, lies clearly below the
// third photo frame; false when the zoom value 61 or the frames cannot be
// read.
bool HolderBelowFrame();
// Fills the outline and body fields of the record for the contour as the
// model building does: extent and half depth, the offsets and camera frame
// (none for frame modes 1 and 3), the join limits from the capture size,
// the end-line run and tolerance, the photo transformation, the flags from
// the builder's contour flags F and the values (may be null: values 52,
// 91, and the dashed line of values 28 and 29), and the station setting
// "SimpContourVers". windowBottom, extendEnds and holderPlane are the
// caller's.
void FillContourBodyParams(CONTOUR_BODY_PARAMS& params, double extent, double halfDepth, const double* cameraOffsets,
                           const CAMERA_FRAME* cameraFrame, int endRun, double endTolerance, uint32_t F, int frameMode,
                           const CONTOUR& contour, CALLBACK_LIST* values, DISTORTION_MAP* photoTransform);

struct MODEL_BUILD_SETTINGS;

// Where the model building's settings come from (the marking panel's,
// installed by the product); answers 0 when there are none. The previous
// source is returned.
using MODEL_BUILD_SETTINGS_SOURCE = int (*)(MODEL_BUILD_SETTINGS& settings, DISTORTION_MAP** photoTransform);
MODEL_BUILD_SETTINGS_SOURCE SetModelBuildSettingsSource(MODEL_BUILD_SETTINGS_SOURCE source);

// Fills settings (and the photo transformation, may be null) from the
// source; false, settings as they were made, without a source or settings.
bool ReadModelBuildSettings(MODEL_BUILD_SETTINGS& settings, DISTORTION_MAP** photoTransform);

// The photo transformation the settings' source hands out (the marking
// panel's), whether or not it has settings; null without a source.
DISTORTION_MAP* ModelBuildPhotoTransform();

// Whether the settings' value object answers value 52 with a non-zero int.
bool ModelBuildValue52();

// Runs the builder on the contour with parameters set up from the model
// building's settings: tolerance request[0], half depth 1000, the current
// camera frame, the settings' flags and value object, the holder plane
// (may be null). False, the builder not called, without settings.
using CONTOUR_BUILDER = void (*)(const CONTOUR& contour, const CONTOUR_BODY_PARAMS& params, void* context);
bool RunContourBuilder(const CONTOUR& contour, const double* request, CONTOUR_BUILDER builder, void* context,
                       const PLANE* holderPlane);
// The contour's polygon from the settings; null without settings or for
// 3 points or fewer.
std::unique_ptr<CONTOUR_POLYGON> ContourPolygonFromSettings(const CONTOUR& contour, const double* request,
                                                            const PLANE* holderPlane);
// The contour's body from the settings, cut at the holder plane's trace
// when the station setting "findHolder" is on; null without settings or
// a body.
FaceMesh* ContourPrismFromSettings(const CONTOUR& contour, const double* request);
