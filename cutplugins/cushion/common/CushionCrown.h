#pragma once
// The crown and upper girdle of the first cushion series: table corners,
// star tips and the upper girdle edge lifted onto the upper girdle facets,
// with the girdle mirroring and the writing of vertices 0..143. Everything
// in units of the stone's width until the vertices are written.

#include "cutplugins/skeleton/GirdleOutline.h"

struct CushionCrown {
    CutPoint3 apex;
    CutPoint3 table[8];  // vertex k, over girdle main point 8k
    CutPoint3 star[8];   // vertex 8 + k, between table corners k and k + 1
};

// Table corners and star tips from the block and the outline, then the
// upper girdle points U1..U15 moved onto the four upper girdle facets of
// star tips 8 and 9 (the first quadrant; MirrorGirdleQuadrant does the
// rest). A degenerate construction leaves its point as the primitive
// leaves it; 0 only when a table corner or star tip is not finite.
int BuildCushionCrown(const CuttingInstance& instance, GirdleOutline& outline, CushionCrown& crown);

// Both girdle edges of the first quadrant (points 0..16) mirrored in y,
// then in x.
void MirrorGirdleQuadrant(GirdleOutline& outline);

// Vertices 0..143 (table, star tips, upper and lower girdle edge) scaled by
// diameter into out (x, y, z per vertex).
void WriteCushionCrownVertices(const CushionCrown& crown, const GirdleOutline& outline, double diameter,
                               double* out);

// Writes p scaled by diameter as vertex index.
inline void WriteVertex(double* out, int index, CutPoint3 p, double diameter)
{
    out[3 * index] = p.x * diameter;
    out[3 * index + 1] = p.y * diameter;
    out[3 * index + 2] = p.z * diameter;
}

inline CutPoint3 MirrorInY(CutPoint3 p) { return {p.x, -p.y, p.z}; }
inline CutPoint3 MirrorInX(CutPoint3 p) { return {-p.x, p.y, p.z}; }

bool FinitePoint(CutPoint3 p);

// Moves p straight up or down onto plane; 0 (p kept) for a vertical plane.
int DropOntoPlane(CutPoint3& p, const CutPlane3& plane);
// The horizontal plane at depth h below the girdle's lower edge.
CutPlane3 DepthPlane(double girdleThickness, double h);
