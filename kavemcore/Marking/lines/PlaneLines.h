#pragma once
// Burn lines where a plane meets the surface of a rough stone, the dash
// styles every line generator applies last, and the ordering of lines
// around an axis with the side classes the girdle forms use.
//
// Lines are made in the stone frame of the marking (millimetres); the rough
// is a figure whose placed polyhedron maps its model frame there. Targets
// are appended to; source sets are emptied (their lines moved or freed).

#include "KavemApi.h"
#include "devoru/Devoru.h"

class FIGURE_ENTRY;
class LINE_SET;
class POLYHEDRON;
class PtrArray;

// Dash styles: 0 solid, 1 dotted, 2 dashed, 3 long dashed; 4-7 the same
// patterns as double lines.
enum : int {
    LINE_STYLE_SOLID = 0,
    LINE_STYLE_DOTTED = 1,
    LINE_STYLE_DASHED = 2,
    LINE_STYLE_LONG_DASHED = 3,
    LINE_STYLE_DOUBLE_SOLID = 4,
    LINE_STYLE_DOUBLE_LONG_DASHED = 7,
};

// How a plane section becomes burn lines.
struct PLANE_LINE_OPTIONS {
    int style = LINE_STYLE_SOLID;
    double spacing = 0.05;       // mm between the two lines of a double style
    double tolerance = 0.01;     // mm: simplification, and (+ 0.001) side search
    double strokeAngle = 20.0;   // degrees: half-opening of a shared-beam cone
    int colouredOnly = 0;        // only sides with a colour of their own
    int chain = 0;               // handed out as strokes
    int keepSideNormals = 0;     // every beam direction the side normal
};

// The styled lines of the rough's section by the plane (stone frame):
// styles 4-7 two sections through the plane moved by +spacing/2 and then
// -spacing/2 along its normal; a style outside 0-7 nothing.
KAVEM_API void AddPlaneLines(LINE_SET& set, FIGURE_ENTRY& rough, const PLANE& plane, const PLANE_LINE_OPTIONS& options);
// The raw section lines, one per simplified section segment tied to the
// rough side it lies on, appended to list (BURN_LINE pointers, owned by the
// list's holder). A segment without a side is reported on the console and
// left out. The style and spacing of options are not used.
KAVEM_API void TracePlaneSection(PtrArray& list, FIGURE_ENTRY& rough, const PLANE& plane,
                                 const PLANE_LINE_OPTIONS& options);

// The lines of source into target's list with the dash pattern of the
// style (1 and 5 dotted, 2 and 6 dashed, 3 and 7 long dashed, any other
// solid); source's list is emptied.
KAVEM_API void ApplyLineStyle(LINE_SET& target, LINE_SET& source, int style);
// Every line of source into target in order; source's list is emptied.
KAVEM_API void MoveLines(LINE_SET& target, LINE_SET& source);
// The dash walk: dashes of length dash with gaps between, the pattern
// running on across the lines of source and starting with a dash. Lines
// are cut, never merged; the pieces in gaps are freed. A dash that is not
// positive or a negative gap leaves the lines solid.
KAVEM_API void DashLines(LINE_SET& target, LINE_SET& source, double dash, double gap);
// The lines of source ordered by decreasing angle of their midpoints about
// the axis through centre, chained into strokes when chain is set, styled
// into target. Two lines or fewer are styled as they come.
KAVEM_API void AddLinesAroundAxis(LINE_SET& target, LINE_SET& source, const DEVORU& axis, const DEVORU& centre,
                                  int style, int chain);

// The frame of a plane with unit normal n: the auxiliary axis has a sign of
// n's largest component (y over x only when strictly larger, z when
// strictly larger than both) in the next coordinate; u = unit(n x that
// axis), v = n x u. False, u and v untouched, for a zero normal.
KAVEM_API bool PlaneFrame(const DEVORU& n, DEVORU& u, DEVORU& v);

// An entry of an angle sort: PtrArray slots of ANGLE_ENTRY pointers.
struct ANGLE_ENTRY {
    void* object;
    double angle;
};
// For PtrArray::sort: the larger angle first.
KAVEM_API int CompareAngleDescending(const void* slotA, const void* slotB);

// A side test: the class of side i.
typedef int (*SIDE_CLASS_TEST)(int side, const POLYHEDRON& polyhedron, const void* parameter);
// values[i] = test(i) for every side; then across every bone a side of
// class 1 or -1 next to one of class 0 becomes 2 or -2.
KAVEM_API void ClassifySides(int* values, const POLYHEDRON& polyhedron, const void* parameter, SIDE_CLASS_TEST test);
// Parameter: a double c. x = n_i | n_0: 0 when |x| < c, else 1 for x >= 0
// and -1 below.
KAVEM_API int SideOrientationClass(int side, const POLYHEDRON& polyhedron, const void* parameter);
// Parameter: a PLANE_LIST. 0 when the side's plane is one of the list's
// (offsets and normals within 1e-8), else 1.
struct PLANE_LIST {
    const PLANE* planes;
    int count;
};
KAVEM_API int SideNotAmongPlanes(int side, const POLYHEDRON& polyhedron, const void* parameter);
