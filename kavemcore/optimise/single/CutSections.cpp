/*
 * Reduces a cut to sections and side planes for the placement searches. BuildCutSections tries the
 * cut's own outline or its ring list, as the form asks, and falls back to one section for each
 * vertex. CUT_SECTIONS sets the diamond's parameters first and then reduces the cut, a second time
 * at 1 when there is a single parameter. Both passes read the same cut object, so the first
 * reduction is copied out before the parameter changes. The arrays belong to CUT_SECTIONS, whose
 * destructor frees them.
 */
#include "optimise/single/CutSections.h"

#include "document/DiamondPrice.h"
#include "optimise/ParametricModel.h"

#include <cmath>
#include <new>
#include <vector>

namespace {

// Ends a ring, and ends the list when it comes where a ring would start: 5 6 7 end 8 9 end end
// holds two rings.
constexpr uint16_t kCutRingEnd = 0xFFFF;
// The longest ring list walked, and the largest outline taken.
constexpr int kCutRingListLimit = 1 << 17;
constexpr intptr_t kCutOutlineLimit = 65535;
constexpr double kCutSectionsPi = 3.14159265358979323846;

// Makes sections of one point each. The coordinates are not set here, so the caller must fill in
// both of them and the height. A count of 0 still gives an array that can be freed.
CUT_SECTION* CutPointSections(int count)
{
    auto* sections = new CUT_SECTION[count > 0 ? count : 1];
    for (int i = 0; i < count; ++i) {
        sections[i] = CUT_SECTION{CUT_SECTION_POINTS, 1, ArrayOwner<double>(new double[2]), 1.0, 0.0, 0.0};
    }
    return sections;
}

CUT_PLANE_LIST* CutPlaneCopy(const PLANE* planes, int count)
{
    auto* list = new CUT_PLANE_LIST{ArrayOwner<PLANE>(new PLANE[count > 0 ? count : 1]), count};
    for (int i = 0; i < count; ++i)
        list->planes[i] = planes[i];
    return list;
}

// Forms 2 and 4: the cut's outline, or false when it offers none.
bool CutOutlineSections(DIAMOND_PRICE& cut, int& symmetry, int& sectionCount, CUT_SECTION*& sections,
                        CUT_PLANE_LIST*& planes)
{
    // The first query gives only the counts, from which the buffers for the second are sized.
    CUT_MODEL_INFO sizes{{kCutOutlineSizesBytes, 0, 0, 0}};
    if (cut.query(&sizes, CUT_QUERY_OUTLINE_SIZES) != 0)
        return false;
    const intptr_t pointCount = sizes.words[1];
    const intptr_t planeCount = sizes.words[2];
    if (pointCount <= 0 || planeCount <= 0 || pointCount > kCutOutlineLimit || planeCount > kCutOutlineLimit)
        return false;
    std::vector<DEVORU> points(pointCount, DEVORU(0, 0, 0));
    std::vector<PLANE> outlinePlanes(planeCount, PLANE(DEVORU(0, 0, 0), 0));
    // The record carries the buffers' addresses as integers, so both vectors must stay alive and
    // keep their size until the query returns.
    CUT_MODEL_INFO outline{{kCutOutlineBytes, reinterpret_cast<intptr_t>(points.data()),
                            reinterpret_cast<intptr_t>(outlinePlanes.data()), 0}};
    if (cut.query(&outline, CUT_QUERY_OUTLINE) != 0)
        return false;
    // The outputs are written only after both queries have succeeded. A false return therefore
    // leaves them untouched, and BuildCutSections can go on to the vertices.
    sections = CutPointSections(static_cast<int>(pointCount));
    for (intptr_t i = 0; i < pointCount; ++i) {
        sections[i].points[0] = points[i].x;
        sections[i].points[1] = points[i].y;
        sections[i].height = points[i].z;
    }
    sectionCount = static_cast<int>(pointCount);
    planes = CutPlaneCopy(outlinePlanes.data(), static_cast<int>(planeCount));
    symmetry = static_cast<int>(outline.words[3]);
    return true;
}

// The number of rings of a ring list, or 0 when the list is absent, empty,
// names a vertex the cut does not have or does not end in time.
int CutRingCount(const uint16_t* list, int vertexCount)
{
    if (!list)
        return 0;
    int rings = 0;
    int inRing = 0;
    for (int i = 0; i < kCutRingListLimit; ++i) {
        const uint16_t index = list[i];
        if (index == kCutRingEnd) {
            if (inRing == 0)
                return rings;
            ++rings;
            inRing = 0;
        } else if (index >= vertexCount) {
            // One bad index rejects the whole list. CutRingSections relies on this, as it looks up
            // the vertices without a check.
            return 0;
        } else {
            ++inRing;
        }
    }
    return 0;
}

// Call it only with a count above zero from CutRingCount for the same list. Each ring becomes a
// circle through its vertex farthest from the z axis, at that vertex's height: (3, 4, 1) and (0,
// 4, 2) give radius 5, height 1 and area 25 pi.
void CutRingSections(const DIAMOND_PRICE& cut, const uint16_t* list, int rings, CUT_SECTION*& sections)
{
    sections = new CUT_SECTION[rings];
    int ring = 0;
    double best = -1.0;
    double height = 0.0;
    for (int i = 0; ring < rings; ++i) {
        if (list[i] == kCutRingEnd) {
            sections[ring++] = CUT_SECTION{CUT_SECTION_RING, 0, nullptr, best, height, kCutSectionsPi * best * best};
            // Starting below zero lets even a vertex on the axis, with r = 0, set the radius and
            // the height.
            best = -1.0;
            continue;
        }
        const DEVORU& v = cut.vertices[list[i]];
        const double r = std::sqrt(v.x * v.x + v.y * v.y);
        if (r > best) {
            best = r;
            height = v.z;
        }
    }
}

}  // namespace

void BuildCutSections(DIAMOND_PRICE* cut, int form, int& symmetry, int& sectionCount, CUT_SECTION*& sections,
                      CUT_PLANE_LIST*& planes)
{
    sections = nullptr;
    planes = nullptr;
    if ((form == 2 || form == 4) && CutOutlineSections(*cut, symmetry, sectionCount, sections, planes))
        return;
    if (form < 1 || form > 4)
        form = 5;
    CUT_INFO_RECORD info{};
    // If the query fails the record stands for no ring list, not round and symmetry 1, so forms 1
    // and 3 both end up with the vertices.
    if (cut->query(&info, DIAMOND_QUERY_SYMMETRY_INFO) != 0)
        info = CUT_INFO_RECORD{{0, 0, 1, 0}};
    if (form == 3)
        form = info.words[1] != 0 ? 1 : 5;
    if (form == 1) {
        const auto* list = reinterpret_cast<const uint16_t*>(info.words[0]);
        if (const int rings = CutRingCount(list, cut->vertexCount)) {
            CutRingSections(*cut, list, rings, sections);
            sectionCount = rings;
            // Rings are returned with symmetry 1, and planes stays null.
            symmetry = 1;
            return;
        }
    }
    symmetry = static_cast<int>(info.words[2]);
    double parameter10 = 1.0;
    // An order above 2 is kept only while this value is within 0.001 of 1: order 8 stays 8 at
    // 1.0005 but becomes 2 at 1.2. When there is no such value the order is kept.
    if (symmetry > 2 && cut->getValue(10, &parameter10) && std::fabs(parameter10 - 1.0) >= 0.001)
        symmetry = 2;
    sectionCount = cut->vertexCount;
    sections = CutPointSections(sectionCount);
    for (int i = 0; i < sectionCount; ++i) {
        sections[i].points[0] = cut->vertices[i].x;
        sections[i].points[1] = cut->vertices[i].y;
        sections[i].height = cut->vertices[i].z;
    }
    std::vector<PLANE> sides(cut->sideCount, PLANE(DEVORU(0, 0, 0), 0));
    for (int i = 0; i < cut->sideCount; ++i)
        sides[i] = cut->sides[i].plane;
    planes = CutPlaneCopy(sides.data(), cut->sideCount);
}

// The count is not needed, because delete[] knows the length of the array; a null array is
// accepted.
void FreeCutSectionArray(CUT_SECTION* sections, int)
{
    delete[] sections;  // each section's points with it
}

void FreeCutPlaneList(CUT_PLANE_LIST* planes)
{
    if (!planes)
        return;
    delete planes;
}

CUT_SECTIONS::CUT_SECTIONS(PARAMETRIC_DIAMOND* diamond, int form_) : form(form_)
{
    const int count = diamond->parameterCount();
    oneParameter = count == 1 ? 1 : 0;
    std::vector<double> values(count > 0 ? count : 1, 0.0);
    diamond->setParameters(values.data());
    DIAMOND_PRICE* cut = diamond->parametricCut();
    // Without a cut the object stays at its defaults, with null arrays and no sections, which the
    // destructor accepts.
    if (!cut)
        return;
    int symmetryOut = 1, countOut = 0;
    BuildCutSections(cut, form, symmetryOut, countOut, sections0, planes0);
    sectionCount = countOut;
    if (oneParameter) {
        values[0] = 1.0;
        diamond->setParameters(values.data());
        // The two ends may give different numbers of sections, so the second count is kept apart
        // and sectionCount describes sections0 only. The symmetry is overwritten here, so the one
        // stored below is that of the second end.
        BuildCutSections(cut, form, symmetryOut, countOut, sections1, planes1);
        sections1Count_ = countOut;
    }
    symmetry = symmetryOut;
}

CUT_SECTIONS::~CUT_SECTIONS()
{
    FreeCutPlaneList(planes0);
    FreeCutPlaneList(planes1);
    FreeCutSectionArray(sections0, sectionCount);
    FreeCutSectionArray(sections1, sections1Count_);
}

CUT_SECTIONS* MakeCutSections(PARAMETRIC_DIAMOND* diamond, int form)
{
    return new (std::nothrow) CUT_SECTIONS(diamond, form);
}

void FreeCutSections(CUT_SECTIONS* sections)
{
    delete sections;
}
