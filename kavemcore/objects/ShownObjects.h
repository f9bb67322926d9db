#pragma once
// Geometry that is not a proper figure, kept in a project and drawn in the
// engine's scene views: OBJECT_SHOW, a named set of coloured segments with
// an optional face set (stored with the project), and OBJECT_DOT2, a named
// set of coloured plane dots (not stored). With the builders that turn
// geometry into a figure. Main thread only.

#include "Geometry/base/Face.h"
#include "Geometry/base/List.h"
#include "Geometry/base/GrowableArray.h"
#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "document/ObjectNames.h"

#include <cstdint>
#include <memory>

class CANVAS;
class POLYHEDRON;

enum : int {
    OBJECT_DOT2_TYPE = 0x1E02,
    OBJECT_SHOW_TYPE = 0x1E03,
    OBJECT_DOT2_VIEW_TYPE = 0x2108,
    OBJECT_SHOW_VIEW_TYPE = 0x210D,
    OBJECT_SHOW_EDGE_COLOUR = 219,
};

// A segment; its key holds the colour (the low byte is the palette index).
class SHOW_SEGMENT : public LIST_ITEM {
public:
    DEVORU a{0, 0, 0};
    DEVORU b{0, 0, 0};
};

// Record (u32 little-endian): 1, segment count, edge colour, image size;
// the name as a stream string; per segment its two end points (6 doubles)
// and its colour word; then the face set as a POLYHED1 image (none for
// size 0).
class KAVEM_API OBJECT_SHOW : public NAMED_OBJECT {
public:
    // No segments, no faces, edge colour 219; the name copied.
    explicit OBJECT_SHOW(const char* name = nullptr);
    ~OBJECT_SHOW() override;

    int getType() const override;
    // Rebuilds the image from the faces first.
    int getSize(STREAM& stream) override;
    // Reads into temporaries and changes the object only once the whole
    // record was read: counts beyond the bytes left and short records throw
    // the stream error. The segment list is brought to the stored count by
    // deleting from its end or appending. An image that does not parse
    // leaves the object without faces (logged).
    void read(STREAM& stream) override;
    // The image is rebuilt from the faces as they stand.
    void write(STREAM& stream) override;
    const char* getTypeName() const override;

    // Takes the face set over (null: none).
    void setFaces(FACE_SET* faces);
    FACE_SET* faces() const { return faces_.get(); }
    // Appends a segment.
    SHOW_SEGMENT* addSegment(const DEVORU& a, const DEVORU& b, int colour);

    LIST segments;  // SHOW_SEGMENT items
    int edgeColour = OBJECT_SHOW_EDGE_COLOUR;
    CHAR_BUFFER image;  // the POLYHED1 image while saving or after a read

private:
    void rebuildImage();

    std::unique_ptr<FACE_SET> faces_;
};

class KAVEM_API OBJECT_DOT2 : public NAMED_OBJECT {
public:
    explicit OBJECT_DOT2(const char* name = nullptr) : NAMED_OBJECT(name) {}
    int getType() const override;
    const char* getTypeName() const override;

    int count = 0;
    std::unique_ptr<DEVORU2[]> points;     // null: none
    std::unique_ptr<uint8_t[]> colours;   // one per dot; null: none
};

// The factory of type 7683: an unnamed OBJECT_SHOW.
KAVEM_API OBJECT* NewObjectShow();
KAVEM_API int IsObjectShow(const OBJECT* object);
KAVEM_API int IsObjectDot2(const OBJECT* object);

// The segments (each in its colour), then the faces' edges in the edge
// colour: an edge shared by two faces once, solid when either face turns
// towards the viewer (rotated normal x > 0), dotted when both turn away.
KAVEM_API void DrawObjectShow(CANVAS& canvas, const OBJECT_SHOW* show, const CONFORM& view, double a, double b,
                              double c, double d);
// Each dot as a square of half-size 0.35 scale in its colour; nothing
// without points or colours. The rotation is not used.
KAVEM_API void DrawObjectDot2(CANVAS& canvas, const OBJECT_DOT2* dots, const CONFORM& view, double a, double b,
                              double c, double d);

// The scene-object factories of both (once, at start-up).
KAVEM_API void RegisterObjectShowView();
KAVEM_API void RegisterObjectDot2View();

// A face set as a figure when it is a closed polyhedron (every edge linked
// to its neighbour; named
// "Fragment %i", the name not used), else as an OBJECT_SHOW with a copy of
// the faces, announced and linked to the process-object and figure roots.
// Answers the object made.
KAVEM_API OBJECT* ShowFaceSet(const char* name, const FACE_SET* faces);
// The faces of grouped triangles (MergeTriangleGroups) shown as by
// ShowFaceSet; a figure takes the name. Null for input that does not merge.
struct GROUPED_TRIANGLES;
KAVEM_API OBJECT* ShowTriangleGroups(const char* name, const GROUPED_TRIANGLES* triangles);
// A new OBJECT_SHOW taking over the list's segments (the list is left
// empty), announced and linked to no root.
KAVEM_API OBJECT_SHOW* MakeObjectShow(const char* name, LIST* segments);
// A convex figure cut from a cube of the half size by the planes of n
// records, each beginning with its PLANE, recordSize bytes apart; named.
// Null when nothing is left.
KAVEM_API OBJECT* MakeFigureFromPlanes(const char* name, const void* records, int n, double halfSize,
                                       int recordSize);
// The polyhedron (taken over) as a "Fragment %i" figure; null for null.
KAVEM_API OBJECT* MakeFragmentFigure(POLYHEDRON* polyhedron);
