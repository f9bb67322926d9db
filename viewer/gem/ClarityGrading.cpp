/*
 * Grades inclusions by the images that refraction through the diamond gives of them, then names
 * the diamond after the worst grade. GradeInclusion flattens the images into the plane of side 0,
 * unites them, groups them by their position against that side's outline and scores each group;
 * the highest grade wins. ComputeClarity runs this for variants 0 and 1 of an inclusion and turns
 * the outcomes into text lines. It writes to the result only after the last inclusion, so a
 * cancelled run leaves it as it was.
 */
#include "viewer/gem/ClarityGrading.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "api/ExportedFunctions.h"
#include "api/PolyhedronExports.h"
#include "viewer/gem/PlanarPolygons.h"
#include "viewer/gem/PolyhedronHelpers.h"
#include "viewer/scene/ZoneCalc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Image sizes in micrometres, index 0..32.
constexpr double kSizeThresholds[33] = {0,   0,   7,   14,  17,  20,  24,  28,  34,   40,   48,   56,   68,  80,  96,   112, 136,
                                        160, 197, 224, 272, 320, 380, 448, 540, 640, 780, 900, 1060, 1280, 1540, 1800, 2000};

// Kinds 1..7.
constexpr double kKindAdjustment[8] = {0, 0.5, 0, -0.5, -1.0, -1.5, -2.5, -3.5};

// Rows by category, grade indices 0..7.
constexpr double kGradeThresholds[4][8] = {
    {0.0, 1.0, 2.0, 3.5, 5.5, 7.5, 9.0, 10.5},
    {0.0, 1.0, 3.0, 4.5, 6.0, 8.0, 9.5, 11.5},
    {0.0, 1.0, 4.0, 5.5, 7.0, 9.0, 10.5, 12.5},
    {0.0, 1.0, 4.5, 6.5, 8.8, 11.0, 100.0, 2000.0},
};

struct PolygonsFree {
    void operator()(IPolygonArray* a) const
    {
        if (a)
            a->free();
    }
};
using Images = std::unique_ptr<IPolygonArray, PolygonsFree>;

struct EngineFree {
    void operator()(POLYHEDRON* p) const { FreePolyhedronDLL(p); }
};

}  // namespace

// For 0.1 mm, s is 100 and the first threshold above it is 112 at index 15, which scores 7.75.
// Sizes of 2 mm and more pass every threshold, keep i = 33 and score 16.75.
double InclusionSizeScore(double sizeMm)
{
    const double s = sizeMm * 1000;
    int i = 33;
    for (int k = 0; k < 33; ++k)
        if (kSizeThresholds[k] > s) {
            i = k;
            break;
        }
    return 0.5 * i + 0.25;
}

int ClarityGradeIndex(double score, int category)
{
    // A category outside 0..3 is graded by row 0.
    const int row = category >= 0 && category < 4 ? category : 0;
    // Thresholds rise along a row, so the first one passed from the top is the highest. In row 0 a
    // score of 7.75 passes 7.5 but not 9.0 and gives 5; a score equal to a threshold does not pass
    // it.
    for (int k = 7; k >= 1; --k)
        if (score > kGradeThresholds[row][k])
            return k;
    return 0;
}

void AddClarityImage(ClarityGroup* group, double h)
{
    if (2 * group->size < h) {
        group->count = 1;
        group->size = h;
    } else if (group->size < 2 * h) {
        group->count += 1;
        group->size = std::max(group->size, h);
    }
}

void GradeImageGroup(ClarityGroup* g)
{
    const double c = InclusionSizeScore(g->size);
    const double d = g->kind >= 1 && g->kind <= 7 ? kKindAdjustment[g->kind] : 0;
    // Over the table, three images already give the strongest code. Category 3 needs more than
    // eight, and there the code falls from 6 to 3 to 1 as the size score grows.
    if (g->category == 0 && g->count > 2)
        g->code = 6;
    else if (g->category == 3 && g->count > 8)
        g->code = c < 7.5 ? 6 : c <= 9.5 ? 3 : 1;
    else
        g->code = g->count > 2 && c < 9.5 ? 3 : 1;
    // Three images of 0.1 mm and kind 5 in category 0 score 7.75 - 1.5 + 1.0 = 7.25, which is
    // grade 4.
    const double adjustment = g->code == 3 ? 0.5 : g->code == 6 ? 1.0 : 0;
    g->score = c + d + adjustment;
    g->grade = ClarityGradeIndex(g->score, g->category);
    // Borderline means that half a point more would change the grade: 7.25 + 0.5 passes 7.5 in row
    // 0, so that example is borderline.
    g->borderline = g->grade != ClarityGradeIndex(g->score + 0.5, g->category);
    g->name = ClarityGradeName(g->grade);
}

int ClarityKindOfType(const GUID& type)
{
    static const GUID kFive[] = {MakeGuid("{51C443DE-B746-4E90-87FA-A70BC1AF8372}"),
                                 MakeGuid("{51C443DE-B746-4E90-87FA-A70BC1AF0000}")};
    static const GUID kThree[] = {MakeGuid("{C0158923-75DA-4942-BFE1-F425EB8A9337}"),
                                  MakeGuid("{C0158923-75DA-4942-BFE1-F425EB8A0000}")};
    // Whole GUIDs are compared; a type that is in neither list gets 2.
    for (const GUID& id : kFive)
        if (std::memcmp(&id, &type, sizeof(GUID)) == 0)
            return 5;
    for (const GUID& id : kThree)
        if (std::memcmp(&id, &type, sizeof(GUID)) == 0)
            return 3;
    return 2;
}

bool GradeInclusion(const POLYHEDRON* diamond, double refractiveIndex, const POLYHEDRON* inclusion, int kind,
                    int variant, ClarityGroup* best)
{
    // At least one side is required because side 0 supplies the reference normal and the outline
    // below.
    if (!diamond || !inclusion || diamond->sideCount == 0)
        return false;
    ClarityGroup groups[4];
    for (int c = 0; c < 4; ++c) {
        groups[c].category = c;
        groups[c].kind = kind;
    }
    const DEVORU r = diamond->sides[0].plane.normal;
    std::vector<Images> kept;
    // The opposite direction is tried only when the first one yields no image at all.
    for (const DEVORU& direction : {r, -r}) {
        for (int i = 0; i < diamond->sideCount; ++i) {
            const double facing = diamond->sides[i].plane.normal | r;
            // Direction r uses the sides with facing >= 0 and -r those below 0, so no side is
            // tried in both passes.
            if ((direction | r) > 0 ? facing < 0 : facing >= 0)
                continue;
            if (IPolygonArray* images =
                    RefractPolyhedron(inclusion, diamond, i, direction, variant, refractiveIndex))
                kept.emplace_back(images);
        }
        if (!kept.empty())
            break;
    }
    SPIN turn;
    // Within about 8 degrees of the z axis, x and y serve as they are; the turning axis computed
    // below would shrink towards zero there.
    const bool turned = std::fabs(r.z) < 0.99;
    if (turned) {
        const DEVORU axis = (DEVORU(0, 0, 1) & r).fix(1.0);
        getspin(turn, r, DEVORU(0, 0, 1), &axis);
    }
    auto flat = [&](const DEVORU& p) {
        const DEVORU q = turned ? turn(p) : p;
        return DEVORU2(q.x, q.y);
    };
    // The table's outline, pulled 1 % towards its centroid.
    std::vector<PlanarContour> table;
    if (const uint16_t* loop = diamond->sides[0].loop) {
        PlanarContour outline;
        const int n = SideLoopLength(loop) - 1;
        for (int k = 0; k < n; ++k)
            if (loop[k] < diamond->vertexCount)
                outline.push_back(flat(diamond->vertices[loop[k]]));
        if (outline.size() >= 3) {
            DEVORU2 centre(0, 0);
            for (const DEVORU2& p : outline)
                centre += p;
            centre /= static_cast<double>(outline.size());
            // A point 1.00 from the centroid moves to 0.99, so an image that merely touches the
            // table's edge does not count as over it.
            for (DEVORU2& p : outline)
                p = p + 0.01 * (centre - p);
            table.push_back(std::move(outline));
        }
    }
    std::vector<PlanarContour> images;
    for (Images& set : kept) {
        for (int i = 0; i < set->getCount(); ++i) {
            IPolygon3D* polygon = set->getPolygon(i);
            if (!polygon)
                continue;
            PlanarContour contour;
            for (int k = 0; k < polygon->getCount(); ++k)
                if (const DEVORU* p = polygon->getPoint(k))
                    contour.push_back(flat(*p));
            images.push_back(std::move(contour));
        }
        // Frees the engine's polygons as soon as their points are copied.
        set.reset();
    }
    for (const PlanarContour& contour : UniteContours(images)) {
        if (contour.empty())
            continue;
        const int category = table.empty() ? 3 : ContoursOverlap({contour}, table) ? 0 : 1;
        double x0 = contour[0].x, x1 = x0, y0 = contour[0].y, y1 = y0;
        for (const DEVORU2& p : contour) {
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
        // An image's size is the mean of its bounding box sides: 0.2 by 0.1 mm counts as 0.15.
        AddClarityImage(&groups[category], ((x1 - x0) + (y1 - y0)) / 2);
    }
    int chosen = -1;
    for (int c = 0; c < 4; ++c) {
        if (groups[c].count < 1)
            continue;
        GradeImageGroup(&groups[c]);
        // The strict comparison lets the lower category win a tie.
        if (chosen < 0 || groups[c].grade > groups[chosen].grade)
            chosen = c;
    }
    *best = chosen >= 0 ? groups[chosen] : ClarityGroup{};
    // No image is still a success: best is then an empty group of grade 0 without a name, and only
    // the kind is filled in.
    if (chosen < 0)
        best->kind = kind;
    return true;
}

bool ComputeClarity(const ClarityInput& input, ClarityResult* result, const std::atomic<bool>* cancel)
{
    std::vector<ClarityLine> lines;
    int processed = 0;
    int worst = 0;
    for (const ClarityInclusionInput& inclusion : input.inclusions) {
        if (cancel && cancel->load())
            return false;
        const POLYHEDRON* body = inclusion.polyhedron.get();
        if (!body || body->vertexCount == 0)
            continue;
        int position = -1;
        std::string group;
        int grade = -1;
        try {
            position = InclusionPosition(input.diamond.get(), body);
            if (position == 0)
                continue;
            std::unique_ptr<POLYHEDRON, EngineFree> inside;
            if (position == 2) {
                // Only the part of a surface inclusion that lies within the diamond is graded; an
                // empty intersection drops the inclusion without a line.
                inside.reset(IntersectPolyhedronDLL(*input.diamond, *body));
                if (!inside || inside->vertexCount == 0)
                    continue;
                body = inside.get();
            }
            // Counted before grading, so an inclusion that fails in the steps below still rules
            // out the "IF" result.
            ++processed;
            ClarityGroup first, second;
            const bool ok0 = GradeInclusion(input.diamond.get(), input.refractiveIndex, body, inclusion.kind, 0, &first);
            const std::string name0 = ok0 ? first.name : std::string();
            // Variant 1 decides the grade, and variant 0 is shown only where its name differs.
            // With "B" from variant 0 and a borderline "A" from variant 1 the text is " A+ (B)".
            if (GradeInclusion(input.diamond.get(), input.refractiveIndex, body, inclusion.kind, 1, &second)) {
                group = " " + second.name + (second.borderline ? "+" : "");
                if (second.name != name0)
                    group += " (" + name0 + ")";
                grade = second.grade;
                worst = std::max(worst, grade);
            } else {
                group = "error in processing this inclusion";
            }
        } catch (...) {
            if (position == 0)
                continue;
            // An exception costs only this inclusion: -1 selects the error text and the loop goes
            // on with the next.
            position = -1;
            grade = -1;
        }
        std::string line = inclusion.name;
        if (!inclusion.appraiserText.empty())
            line += " (" + inclusion.appraiserText + "): ";
        line += position == 1 ? " Inside " : position == 2 ? " On surface" : ": error processing this inclusion";
        if (position != -1 && group != inclusion.appraiserText)
            line += " Probable group: " + group;
        lines.push_back({position == -1 ? -1 : grade, line});
    }
    if (cancel && cancel->load())
        return false;
    // Failed lines, at -1, end up last; the stable sort keeps the input order among equal grades.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const ClarityLine& a, const ClarityLine& b) { return a.grade > b.grade; });
    std::lock_guard<std::mutex> hold(result->lock);
    result->lines = std::move(lines);
    if (processed == 0) {
        result->summary = "No inclusions detected in this diamond.";
        result->clarityName = "IF";
    } else {
        result->clarityName = ClarityGradeName(worst);
        result->summary = "Assumed diamond clarity is " + result->clarityName;
    }
    return true;
}
