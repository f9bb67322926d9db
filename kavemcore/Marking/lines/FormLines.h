#pragma once
// The lines that show on the rough where a planned diamond lies: marks
// around and beside its culet, its table and girdle planes, its girdle
// outlines seen from above and below, the curves where its girdle facets,
// extended, come out of the rough, and its girdle profiles pushed onto it.

#include "KavemApi.h"
#include "Marking/lines/FacetTracing.h"
#include "devoru/Devoru.h"

class DIAMOND_STORAGE;
class FIGURE_ENTRY;
class LINE_SET;
struct BURN_LINE;
struct PLANE_LINE_OPTIONS;

// Forms by mask bit.
enum : int {
    FORM_CULET = 0x1,
    FORM_CULET_PLANE = 0x2,
    FORM_GIRDLE_CROWN = 0x4,
    FORM_TABLE_PLANE = 0x8,
    FORM_GIRDLE_PAVILION = 0x10,
    FORM_GIRDLE_PLANE_PAVILION = 0x20,
    FORM_GIRDLE_PLANE_MEDIUM = 0x40,
    FORM_GIRDLE_PLANE_CROWN = 0x80,
    FORM_CURVE_PAVILION = 0x100,
    FORM_CURVE_CROWN = 0x200,
    FORM_PROFILE_PAVILION = 0x8000,
    FORM_PROFILE_CROWN = 0x10000,
};

// Clearance (mm) the culet-plane marks keep from the diamond.
KAVEM_API extern const double FormLineClearance;

// Appends to set the lines of the forms of mask for the stored diamond on
// the rough (stone frame, mm). The culet marks are solid; the other forms
// take options.style, the planes as double lines too. options.chain goes
// to the girdle curves only; offset (mm) moves planes, girdle outlines and
// extended facets outward. 1 when some form gave lines, else 0.
KAVEM_API int MakeFormLines(LINE_SET& set, DIAMOND_STORAGE& diamond, FIGURE_ENTRY& rough, int mask,
                            const PLANE_LINE_OPTIONS& options, double offset);

// The segment start-end (stone frame) projected along direction onto the
// one side of the rough that its middle meets from beyond; null when no
// side is met or the side is nearly parallel to the direction (cosine
// below 0.087155742).
KAVEM_API BURN_LINE* ProjectSegmentAlong(SIDE_ORDER* order, const DEVORU& start, const DEVORU& end,
                                         const DEVORU& direction, FIGURE_ENTRY& rough);
