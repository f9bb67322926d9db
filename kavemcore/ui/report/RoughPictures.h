#pragma once
// The pictures of a rough report: the rough (or one of its pieces, or one
// diamond) drawn as line work into a report picture, with its saw cuts,
// its planned diamonds and its inclusions coloured by where they lie with
// respect to the diamonds.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "ui/report/PictureColours.h"

#include <cstdint>
#include <memory>
#include <vector>

class OBJECT_LAYER;
class POLYHEDRON;
class REPORT_PICTURE;
class ROUGH_REPORT;

// What one picture draws with.
struct KAVEM_API ROUGH_PICTURE_STYLE {
    int x = 0, y = 0, z = 0;  // degrees about the view axes
    int outline = 0;          // 0 visible edges, 2 silhouette edges, else traced
    int reflections = 0;      // n > 0: images through the stone, n - 1 reflections
    int inclusionSize = 100;
    uint8_t rough[4] = {200, 200, 200, 0};
    uint8_t model[4] = {0, 0, 0, 0};
    uint8_t saw[4] = {0, 0, 0, 0};
    INCLUSION_COLOURS inclusions;
};

// The report-wide values of the report's "DefaultPictureParameters", then
// what the picture's own settings give.
KAVEM_API ROUGH_PICTURE_STYLE ReadRoughPictureStyle(const ROUGH_REPORT& report, REPORT_PICTURE& picture);

// A model point p drawn through the picture placement: the view point
// q = placement(p) at (cx + k q.y, cy + k q.z); x is the depth.
struct KAVEM_API PICTURE_VIEW {
    CONFORM placement;
    double cx = 0, cy = 0, k = 0;

    void project(const DEVORU& p, double* x, double* y) const;
    // The view x axis in the coordinates of a body drawn with conform.
    DEVORU viewDirection(const CONFORM& body) const;
};

// R(X, Y, Z) = qX qY qZ.
KAVEM_API SPIN PictureRotation(int x, int y, int z);
// The rotation that turns the model's first side's normal onto (0, 0, 1).
KAVEM_API SPIN TableUpRotation(const POLYHEDRON& model);
// The view placement for the pictures: the part's front-view rotation
// (when its bag holds it) before the basis's rotation; scale times 0.2.
KAVEM_API BASIS MakeDefaultViewBasis(const BASIS& basis, const ROUGH_REPORT& report, int part);

// The spans in y and z of the body's vertices under conform (and, when
// centre is given, the middle of its box); false when either span is
// 1e-6 or less (nothing is then drawn).
KAVEM_API bool BodyExtents(const POLYHEDRON& body, const CONFORM& conform, double* ey, double* ez,
                           DEVORU* centre = nullptr);

// The body's edges with a side facing the viewer, as lines.
KAVEM_API void DrawVisibleEdges(REPORT_PICTURE& picture, const PICTURE_VIEW& view, const POLYHEDRON& body,
                                const CONFORM& placement, int width, const uint8_t colour[4]);
// Mode 2: the edges between a facing and a turned-away side; other
// non-zero modes: the traced outline.
KAVEM_API void DrawBodyOutline(REPORT_PICTURE& picture, int mode, const PICTURE_VIEW& view, const POLYHEDRON& body,
                               const CONFORM& placement, const uint8_t colour[4]);
// The sections of the slab's two planes with the rough: edges on sides
// turned away lightened (c/2 + 128 a channel) first, then the others.
KAVEM_API void DrawSawPlane(REPORT_PICTURE& picture, const PICTURE_VIEW& view, const POLYHEDRON& rough,
                            const CONFORM& roughPlacement, const OBJECT_LAYER& saw, const uint8_t colour[4]);

// The bodies of a picture's diamonds in the station frame.
using DIAMOND_BODIES = std::vector<std::unique_ptr<POLYHEDRON>>;
KAVEM_API void CollectDiamondBody(DIAMOND_BODIES& bodies, const POLYHEDRON& model, const CONFORM& placement);

// Group defects as discs and 3D inclusions as edges, coloured inside,
// outside or partly inside the diamond bodies; only what lies in the
// rough is drawn. view's placement takes the station frame.
KAVEM_API void DrawInclusions(REPORT_PICTURE& picture, const PICTURE_VIEW& view, const DIAMOND_BODIES& diamonds,
                              bool partOutside, const ROUGH_REPORT& report, const ROUGH_PICTURE_STYLE& style);

// The pictures of rough part `part`; false when nothing was drawn (an
// index out of range or a body without extent).
KAVEM_API bool DrawRoughPicture(REPORT_PICTURE& picture, const ROUGH_REPORT& report, int part,
                                const ROUGH_PICTURE_STYLE& style, const int* modelIncrease);
KAVEM_API bool DrawPiecePicture(REPORT_PICTURE& picture, const ROUGH_REPORT& report, int part, int piece,
                                const ROUGH_PICTURE_STYLE& style, const BASIS* viewBasis);
KAVEM_API bool DrawDiamondPicture(REPORT_PICTURE& picture, const ROUGH_REPORT& report, int part, int diamond,
                                  const ROUGH_PICTURE_STYLE& style);
// Looking from the diamond's table: the inverse of its placement, then the
// turn of its table normal onto (0, 0, 1).
KAVEM_API BASIS DiamondViewBasis(const ROUGH_REPORT& report, int part, int diamond);

// The picture its settings ask for ("PictureID" and the numbers of its
// kind), of rough part 0; false when none is drawn (an unknown kind, a
// diamond in no piece, an index out of range).
KAVEM_API bool DrawRoughReportPicture(REPORT_PICTURE& picture, const ROUGH_REPORT& report);
// The piece of the part that holds the diamond; -1 when none does.
KAVEM_API int DiamondPieceIndex(const ROUGH_REPORT& report, int part, int diamond);
// Whether the report output inserts the picture: a known "PictureID", and
// for a diamond's piece picture a piece that holds the diamond.
KAVEM_API bool IsInsertedRoughPicture(REPORT_PICTURE& picture, const ROUGH_REPORT& report);
