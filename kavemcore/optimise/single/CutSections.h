#pragma once
// A parametric cut reduced for the placement searches: horizontal
// sections (rings of a round cut, or single points of a faceted one), the
// cut's side planes and its rotational symmetry order about its axis. A
// diamond with exactly one free parameter is reduced at both ends of it.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "glue_vc/BlockOwner.h"

#include <cstddef>
#include <cstdint>

class DIAMOND_PRICE;
class PARAMETRIC_DIAMOND;

// Query kinds of the cut's optimisation outline.
enum : int {
    CUT_QUERY_OUTLINE_SIZES = 7,
    CUT_QUERY_OUTLINE = 8,
};

// The record of both outline queries; words[0] is the byte size the caller
// hands, up to the end of the last word it asks for. Kind 7 answers the
// point count in words[1] and the plane count in words[2]; kind 8 fills the
// DEVORU array at words[1] and the PLANE array at words[2] and answers the
// symmetry order in words[3].
struct CUT_MODEL_INFO {
    intptr_t words[4];
};
inline constexpr intptr_t kCutOutlineSizesBytes = offsetof(CUT_MODEL_INFO, words[3]);
inline constexpr intptr_t kCutOutlineBytes = sizeof(CUT_MODEL_INFO);

enum : int {
    CUT_SECTION_RING = 0,
    CUT_SECTION_POINTS = 1,
};

struct CUT_SECTION {
    int32_t kind;
    int32_t pointCount;  // 0 for a ring
    ArrayOwner<double> points;  // pointCount (x, y) pairs
    double scale;        // ring: radius; points: 1
    double height;
    double area;  // ring: pi r^2; points: 0
};

struct CUT_PLANE_LIST {
    ArrayOwner<PLANE> planes;
    int32_t count;
};

// Forms: 1 rings, 2 and 4 the cut's simplified outline, 3 rings for a round
// cut and vertices otherwise, 5 (and any other) vertices.
struct KAVEM_API CUT_SECTIONS {
    CUT_SECTIONS(PARAMETRIC_DIAMOND* diamond, int form);
    CUT_SECTIONS(const CUT_SECTIONS&) = delete;
    CUT_SECTIONS& operator=(const CUT_SECTIONS&) = delete;
    ~CUT_SECTIONS();

    int32_t symmetry = 1;
    int32_t oneParameter = 0;
    int32_t sectionCount = 0;
    int32_t form = 0;
    CUT_SECTION* sections0 = nullptr;
    CUT_SECTION* sections1 = nullptr;  // only with oneParameter
    CUT_PLANE_LIST* planes0 = nullptr;
    CUT_PLANE_LIST* planes1 = nullptr;

private:
    int32_t sections1Count_ = 0;
};

// Null when memory runs out.
KAVEM_API CUT_SECTIONS* MakeCutSections(PARAMETRIC_DIAMOND* diamond, int form);
// Null is ignored.
KAVEM_API void FreeCutSections(CUT_SECTIONS* sections);
// The reduction of one cut. The sections and the plane list (null for
// rings) are new; free them with FreeCutSectionArray and FreeCutPlaneList.
KAVEM_API void BuildCutSections(DIAMOND_PRICE* cut, int form, int& symmetry, int& sectionCount, CUT_SECTION*& sections,
                                CUT_PLANE_LIST*& planes);
KAVEM_API void FreeCutSectionArray(CUT_SECTION* sections, int count);
KAVEM_API void FreeCutPlaneList(CUT_PLANE_LIST* planes);
