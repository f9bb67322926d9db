#pragma once
// The cutting documentation drawing: one SVG page of 600 x 400 pixels whose
// layers show a diamond model from fixed directions, its facet classes,
// facet types, heights, angles and reference lines.

#include "KavemApi.h"
#include "devoru/Devoru.h"

#include <vector>

class ATTRIBUTE_SET;
class DIAMOND_PRICE;
class POLYHEDRON;
class SVG_WRITER;

// Writes folder + "\1.svg" (a relative folder goes under the data folder)
// through a temporary file. A model without extent writes nothing and
// prints an error line; a folder that cannot be made writes nothing; a
// write that fails half-way keeps the old file and prints an error line.
KAVEM_API void WriteCuttingDocumentation(const char* folder, DIAMOND_PRICE& diamond);

// Sides (an empty list: all) as closed polygons at (y', z') of the
// projection, inside a group with attrs when attrs is given.
KAVEM_API void DrawSideOutlines(const POLYHEDRON& polyhedron, const std::vector<int>& sides,
                                const SIMILARITY& projection, SVG_WRITER& writer, const ATTRIBUTE_SET* attrs);
// Bones (an empty list: all) as lines between their projected vertices.
KAVEM_API void DrawBoneLines(const POLYHEDRON& polyhedron, const std::vector<int>& bones,
                             const SIMILARITY& projection, SVG_WRITER& writer, const ATTRIBUTE_SET* attrs);
// Extension lines at y1 and y2 and a dimension line with arrows; spans of at
// most 22 get their arrows from outside.
KAVEM_API void DrawVerticalDimension(SVG_WRITER& writer, double x, double y1, double y2, double gap);
KAVEM_API void DrawHorizontalDimension(SVG_WRITER& writer, double x1, double x2, double y, double gap);
// An angle's arms, its arc and its label (with an optional subscript).
KAVEM_API void DrawAngleMark(SVG_WRITER& writer, double x, double y, double angle, double arm, const char* label,
                             const char* subscript);
