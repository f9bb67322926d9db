#pragma once
// GemCad export of a scanned stone's model with the extension data block:
// seven heading lines beginning with "BLDF" (the stone's identifier and
// weights, its shape category and facet counts).

#include "KavemApi.h"

#include <string>
#include <vector>

class CONFORM;
class DIAMOND_PRICE;
class POLYHEDRON;

// The seven lines of the block for the current stone identifier and scale
// weight, the corrected mass and the polyhedron's shape category and facet
// classes. Control characters of the identifier are written as blanks.
KAVEM_API std::vector<std::string> BldfBlockLines(const POLYHEDRON* polyhedron, double correctedMass);

// A user diamond made from the polyhedron's convex hull, its tiers under
// the placement and the block as the only headings, written to path; the
// write's result. A polyhedron that gives no stone writes the block alone.
KAVEM_API bool FormatBldfBlock(const char* path, const CONFORM* placement, const POLYHEDRON* polyhedron,
                               double correctedMass);

// The cut model's stone as a GemCad design, table up, in the model's own
// frame: a user diamond (also as the prototype of an imported cut) writes
// its own design with its facet names and instructions; any other model
// its geometry with the block, its mass as the corrected mass. False when
// the model builds no stone or the file cannot be written.
KAVEM_API bool WriteModelGemCad(const char* path, DIAMOND_PRICE* model);
