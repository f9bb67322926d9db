#pragma once
// Diamond forms: a cut model described level by level (polygons in
// horizontal planes given by the model's vertices, explicit points, lines
// or a radius), with its side loops, main direction, two diameter points,
// model kind and result function. Forms are read from text files into one
// process-wide list (console commands initdiamondform and
// skipdiamondform) and evaluated against a diamond figure's model.
//
// Main thread only.

#include "KavemApi.h"
#include "devoru/Devoru.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class OBJECT;
class POLYHEDRON;
class POLYHEDRON_ENTRY;

enum : int32_t {
    FORM_VALUE_NONE = 0,
    FORM_VALUE_VERTEX = 1,    // "Real" k
    FORM_VALUE_EXPLICIT = 2,  // two numbers
    FORM_LINE_INVALID = 0,
    FORM_LINE_EXTERNAL = 3,  // "ExternalLine" i j k
    FORM_LINE_STRAIGHT = 4,  // "StreightLine" i j
    FORM_LINE_SEGMENT = 5,
    FORM_LINE_TO = 6,
    FORM_LINE_FROM = 7,
    FORM_ENTRY_RADIUS = 8,
    FORM_ENTRY_POINTS = 9,
    FORM_ENTRY_LINES = 10,
    FORM_MODEL_HEIGHTS = 513,  // "Up&DownHeight"
    FORM_MODEL_FULL = 514,     // "FullDiamond"
    FORM_MODEL_INTELLECT = 515,  // "IntellectFullDiamond"
    FORM_RESULT_RADIUS = 256,
    FORM_RESULT_DIAMETER = 257,
    FORM_RESULT_CUBE_RADIUS = 258,
};

struct FORM_VALUE {
    int32_t kind = FORM_VALUE_NONE;
    int32_t vertex = 0;
    double a = 0;
    double b = 0;
};

// Against the model's vertices: a vertex at or beyond the count, or no
// value, gives (0, 0), 0 and 1.0.
KAVEM_API DEVORU2 FormPoint(const FORM_VALUE& value, const POLYHEDRON& model);
KAVEM_API double FormHeight(const FORM_VALUE& value, const POLYHEDRON& model);
KAVEM_API double FormLength(const FORM_VALUE& value, const POLYHEDRON& model);

struct FORM_LINE {
    int32_t kind = FORM_LINE_INVALID;
    int32_t vertex[3] = {0, 0, 0};
};

struct FORM_ENTRY {
    FORM_VALUE height;
    std::vector<FORM_VALUE> points;  // Points
    std::vector<FORM_LINE> lines;    // Lines
    int32_t kind = FORM_ENTRY_RADIUS;
    int32_t level = 0;
    int32_t girdle = 0;  // 1 for "GirdleForm:"
    FORM_VALUE radius;

    int32_t itemCount() const;
};

struct DIAMOND_FORM {
    std::string typeName;
    int32_t index = 1;
    std::vector<FORM_ENTRY> entries;
    FORM_VALUE diameter1;
    FORM_VALUE diameter2;
    FORM_VALUE mainDirection;
    int32_t modelKind = 0;
    int32_t resultFunction = FORM_RESULT_RADIUS;
    // Closed loops of point numbers (first index repeated at the end);
    // points are numbered across the entries in order.
    std::vector<std::vector<uint16_t>> sideLoops;

    // Points of every entry (Points and Lines give one per item).
    int pointCount() const;
};

// Reads every form of the text. Every point number and vertex index is
// checked on reading; a missing or malformed element prints
// "Load diamond form error: <line>\n" through the print routine and drops
// that form. Answers the forms read.
KAVEM_API std::vector<std::unique_ptr<DIAMOND_FORM>> ReadDiamondForms(std::string_view text);

// initdiamondform: appends the complete forms of the file to the list;
// a file that cannot be read adds nothing. Answers how many were added.
KAVEM_API int LoadDiamondForms(const char* path);
// skipdiamondform: frees every form.
KAVEM_API void ClearDiamondForms();
KAVEM_API int DiamondFormCount();
// Null outside the list.
KAVEM_API const DIAMOND_FORM* DiamondFormAt(int i);

// The first listed form whose type name begins, ignoring case, with the
// name or is "DEFAULT", and whose index is index (any index below 0).
KAVEM_API const DIAMOND_FORM* FindDiamondForm(const char* typeName, int index);
// The type name of a diamond figure's model ("" when there is none).
KAVEM_API const char* DiamondFigureTypeName(OBJECT* diamondFigure);

struct FORM_LEVEL {
    int32_t level = 0;
    std::vector<DEVORU2> points;
    double radius = 0;
    double height = 0;
    double area = 0;
};

struct DIAMOND_FORM_RESULT {
    std::vector<FORM_LEVEL> levels;
    std::vector<PLANE> sidePlanes;  // one per side loop
    DEVORU2 mainDirection{1, 0};
    DEVORU2 diameter[2] = {{0, 1}, {0, -1}};
    int32_t modelKind = FORM_MODEL_INTELLECT;
    int32_t resultFunction = FORM_RESULT_CUBE_RADIUS;
    int32_t highestLevel = 0;
};

// The form evaluated against the model's vertices (prints
// "*** Old diamond form ***\n" first).
KAVEM_API DIAMOND_FORM_RESULT EvaluateForm(const DIAMOND_FORM& form, const POLYHEDRON& model);
// The fitting form of the diamond figure evaluated; without one a single
// level of radius 1.0 and area pi, and the defaults above.
KAVEM_API DIAMOND_FORM_RESULT EvaluateDiamondForm(OBJECT* diamondFigure, int formIndex);

// The modeler's line of a form: "%2i: %.16s %i %s %s%s".
KAVEM_API std::string DiamondFormListLine(const DIAMOND_FORM& form);
// The form text of the figure's model through the print routine: its
// vertices grouped by height, lowest first.
KAVEM_API void PrintDiamondFormText(OBJECT* diamondFigure);
// The polyhedron of a form with side loops: one vertex per evaluated
// point at its entry's height, the loops as sides, bones from the loops;
// null without side loops. The caller owns it.
KAVEM_API POLYHEDRON* FormPolyhedron(const DIAMOND_FORM& form, const POLYHEDRON& model);
// New fragment figures from the fitting forms with side loops, in list
// order up to the first fitting form without side loops.
KAVEM_API std::vector<POLYHEDRON_ENTRY*> MakeFormFragments(OBJECT* diamondFigure);
