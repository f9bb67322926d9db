#pragma once
// A holder's azimuth profile: its edges by azimuth angle (and level), the
// profile print, the holder form and its statistics. Every read-out has
// the holder's centre offset added.

#include "KavemApi.h"

struct AZIMUTH_SAMPLE_RECORD;
struct HOLDER_ENTRY;
class POLYHEDRON_ENTRY;

// The left or right mean at an angle in radians: a sample within 1e-6
// answers its own, else linear between the neighbours (the lower one when
// they are within 1e-6), the first or last sample beyond the ends, 0 for
// an empty profile; plus the centre offset.
KAVEM_API double HolderMeanAt(const HOLDER_ENTRY& holder, double radians, bool right);
// Both edges at a level and an angle, bracketed by angle as above (zeros
// without samples), plus the centre offset.
KAVEM_API void HolderEdgesAt(const HOLDER_ENTRY& holder, double level, double radians, double& left, double& right);
// Adds a sample in angle order unless one lies within 1e-6 of its angle.
// False for a record with a null angle, a negative count or a null array
// under a positive count (nothing added).
KAVEM_API bool AddAzimuthSample(HOLDER_ENTRY& holder, const AZIMUTH_SAMPLE_RECORD& record);
// "Angle %if Size %.4f Left %.4f Right %.4f\n" for every degree 0-360.
KAVEM_API void PrintHolderProfile(const HOLDER_ENTRY& holder);
// The holder form (a figure named after the holder: per right-edge point
// the point and the axis point at its level, joined by a bone) and the
// profile statistics with both sine fits, printed. Null, with nothing
// printed, without a right-edge point. The figure joins the figure list.
KAVEM_API POLYHEDRON_ENTRY* MakeHolderForm(const HOLDER_ENTRY& holder);
