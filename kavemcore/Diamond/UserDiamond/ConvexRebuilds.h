#pragma once
// Plane lists of the user diamond's convex rebuilds.

#include "devoru/Devoru.h"

#include <vector>

// Offsets within 1e-4 and normals within 0.01 degrees.
bool PlanesMatch(const PLANE& a, const PLANE& b);
// Keeps, of every group of matching planes, only the last.
void RemoveDuplicatePlanes(std::vector<PLANE>& planes);
