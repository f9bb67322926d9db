// Analysis of the user diamond's stored stone: side classes, heights,
// proportions, the table model, the normalisation, facet names, the
// dimension recipes and the set-up from a polyhedron.

#include "Geometry/BodyHelpers.h"
#include "Diamond/UserDiamond/ConvexRebuilds.h"
#include "Diamond/UserDiamond/UserDiamond.h"
#include "mainlib/Lines.h"
#include "Geometry/BodyConversions.h"
#include "Geometry/base/DevoruHelpers.h"
#include "Geometry/base/Hulls.h"
#include "Geometry/base/PolygonMeasures.h"
#include "glue_vc/Assert.h"
#include "report/CutKinds.h"
#include "Geometry/polyhedron/BodyConversions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr const char* kAnalysisSource = "UserDiamondAnalysis";
// The width of an outline is the same at angle a and a + 180 degrees, so the 360 samples cover
// only half a turn: one sample is half a degree, and a quarter turn is 180 samples.
constexpr int kProfileSamples = 360;
// The recipe asked for counts as the first level, so a chain of Value steps may pass through five
// recipes in all; a sixth level makes the expansion fail.
constexpr int kMaxRecipeDepth = 5;

double Degrees(double radians)
{
    return radians * 180.0 / std::numbers::pi;
}

struct KEYWORD {
    const char* word;
    int value;
};

constexpr KEYWORD kCuttingTypes[] = {{"Brilliant", 1}, {"Princess", 2},         {"Marquise", 5},
                                     {"Oval", 4},      {"Pear", 6},             {"StepCut", 9},
                                     {"SquareStepCut", 20}, {"TriangleStepCut", 14}, {"Radiant", 15},
                                     {"SquareRadiant", 17}, {"Cushion", 16}};
constexpr KEYWORD kRecipeIds[] = {{"Diameter", 1},    {"Width", 2},     {"Length", 3},
                                  {"DiameterMin", 4}, {"DiameterMax", 5}, {"Diameter1", 6},
                                  {"Diameter2", 7},   {"Diameter3", 8}, {"Diameter4", 9}};
// The word n/a is accepted here but has no case in EvaluateStep, so a recipe that contains it
// parses well and then fails when it is measured. That is how a heading can switch a default
// recipe off.
constexpr KEYWORD kPlainSteps[] = {{"Average", RECIPE_AVERAGE},   {"GlobalMin", RECIPE_GLOBAL_MIN},
                                   {"GlobalMax", RECIPE_GLOBAL_MAX}, {"Perpendicular", RECIPE_PERPENDICULAR},
                                   {"LocalMin", RECIPE_LOCAL_MIN}, {"LocalMax", RECIPE_LOCAL_MAX},
                                   {"n/a", RECIPE_NONE}};
constexpr KEYWORD kArgumentSteps[] = {
    {"Value", RECIPE_VALUE}, {"Rotate", RECIPE_ROTATE}, {"Min", RECIPE_MIN}, {"Max", RECIPE_MAX}};

// Matches whole words without regard to case, and leaves out untouched when nothing matches, so
// callers may pass a variable that already holds a fallback.
template <size_t N>
bool LookupKeyword(int* out, const KEYWORD (&table)[N], const char* word)
{
    for (const KEYWORD& k : table) {
        if (strcasecmp(k.word, word) == 0) {
            *out = k.value;
            return true;
        }
    }
    return false;
}

// atof in the C locale: text that is no number gives 0.
double NumberOfWord(const char* word)
{
    // The locale object is made once, on the first call, and kept. A process locale with a decimal
    // comma would otherwise read 22.5 as 22.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    return c ? strtod_l(word, nullptr, c) : std::atof(word);
}

// Halves go towards plus infinity, for negative values too: 2.5 gives 3 and -2.5 gives -2.
int RoundHalfUp(double x)
{
    return static_cast<int>(std::floor(x + 0.5));
}

// The remainder of a negative number is negative or zero in C++, hence the correction: -1 with n =
// 360 becomes 359. The callers make sure that n is positive.
int Wrap(int i, int n)
{
    i %= n;
    return i < 0 ? i + n : i;
}

DIMENSION_RECIPE PlainRecipe(int id, std::initializer_list<int> codes)
{
    DIMENSION_RECIPE r;
    r.id = id;
    for (int code : codes) {
        r.steps.push_back(RECIPE_STEP{code, 0, 0});
    }
    return r;
}

// The default recipes of a cutting type, after 4 and 5.
void AppendDefaultRecipes(std::vector<DIMENSION_RECIPE>& recipes, int type)
{
    recipes.push_back(PlainRecipe(4, {RECIPE_GLOBAL_MIN}));
    recipes.push_back(PlainRecipe(5, {RECIPE_GLOBAL_MAX}));
    // Recipe 3 is the length. For type 1 it is the width exactly at right angles to the smallest
    // one, for types 2, 9 and 15 the smallest width near that direction, for type 14 the largest
    // near it, and for the elongated types 4, 5 and 6 the global maximum. Other types get no
    // length recipe.
    switch (type) {
    case 1:
        recipes.push_back(PlainRecipe(3, {RECIPE_GLOBAL_MIN, RECIPE_PERPENDICULAR}));
        break;
    case 2:
    case 9:
    case 15:
        recipes.push_back(PlainRecipe(3, {RECIPE_GLOBAL_MIN, RECIPE_PERPENDICULAR, RECIPE_LOCAL_MIN}));
        break;
    case 4:
    case 5:
    case 6:
        recipes.push_back(PlainRecipe(3, {RECIPE_GLOBAL_MAX}));
        break;
    case 14:
        recipes.push_back(PlainRecipe(3, {RECIPE_GLOBAL_MIN, RECIPE_PERPENDICULAR, RECIPE_LOCAL_MAX}));
        break;
    default:
        break;
    }
    // Recipe 2 is the width. The elongated types start from the longest direction and look for the
    // minimum near its perpendicular, because their short axis is defined by the long one. Type 1
    // gets no width recipe.
    switch (type) {
    case 2:
    case 9:
    case 14:
    case 15:
        recipes.push_back(PlainRecipe(2, {RECIPE_GLOBAL_MIN}));
        break;
    case 4:
    case 5:
    case 6:
        recipes.push_back(PlainRecipe(2, {RECIPE_GLOBAL_MAX, RECIPE_PERPENDICULAR, RECIPE_LOCAL_MIN}));
        break;
    default:
        break;
    }
    // The three widths of a triangle lie a third of a turn apart. Rotate 120 moves 240 samples on
    // from the global minimum; Rotate -120 moves 240 back, which wraps to the same direction as 60
    // degrees forward. The local minimum after each then settles on the real width near that
    // direction.
    if (type == 14) {
        recipes.push_back(PlainRecipe(6, {RECIPE_GLOBAL_MIN}));
        DIMENSION_RECIPE r7 = PlainRecipe(7, {RECIPE_GLOBAL_MIN});
        r7.steps.push_back(RECIPE_STEP{RECIPE_ROTATE, 120, 0});
        r7.steps.push_back(RECIPE_STEP{RECIPE_LOCAL_MIN, 0, 0});
        recipes.push_back(r7);
        DIMENSION_RECIPE r8 = PlainRecipe(8, {RECIPE_GLOBAL_MIN});
        r8.steps.push_back(RECIPE_STEP{RECIPE_ROTATE, -120, 0});
        r8.steps.push_back(RECIPE_STEP{RECIPE_LOCAL_MIN, 0, 0});
        recipes.push_back(r8);
    }
}

// The first recipe with the id wins, so later duplicates have no effect. The pointer goes into the
// vector and lasts only until the vector changes.
const DIMENSION_RECIPE* FindRecipe(const std::vector<DIMENSION_RECIPE>& recipes, int id)
{
    for (const DIMENSION_RECIPE& r : recipes) {
        if (r.id == id) {
            return &r;
        }
    }
    return nullptr;
}

bool EvaluateStep(const RECIPE_STEP& step, int* index, double* value, const double* p, int n)
{
    // The steps work like a cursor on the circular profile: each one starts at the index the step
    // before left, moves it, and reports the sample found there. A failing step leaves both index
    // and value as they were.
    int i = *index;
    auto window = [&](bool wantMin, int halfWidth) {
        // Only the index is asked for; the value is read from the profile after the switch. The
        // search starts at the current sample, so on a flat profile the cursor stays where it is.
        int found = i;
        FindExtremeInWindow(nullptr, wantMin ? &found : nullptr, nullptr, wantMin ? nullptr : &found, p, n, i,
                            halfWidth);
        return found;
    };
    switch (step.code) {
    // The mean belongs to no direction, so the index is left alone and a following Rotate or
    // Perpendicular still starts from the last direction found.
    case RECIPE_AVERAGE: {
        double sum = 0;
        for (int k = 0; k < n; ++k) {
            sum += p[k];
        }
        *value = sum / n;
        return true;
    }
    // Half of the samples is a quarter turn, since the whole profile spans 180 degrees: with 360
    // samples index 30, at 15 degrees, moves to 210, at 105 degrees.
    case RECIPE_PERPENDICULAR:
        i = Wrap(i + n / 2, n);
        break;
    case RECIPE_ROTATE:
        i = Wrap(i + RoundHalfUp(n * step.value / 180.0), n);
        break;
    // A half width of n / 2 on both sides reaches all samples; with an even n the opposite one is
    // visited twice, which cannot change the result.
    case RECIPE_GLOBAL_MIN:
    case RECIPE_GLOBAL_MAX:
        i = window(step.code == RECIPE_GLOBAL_MIN, n / 2);
        break;
    // An eighteenth of the profile is 10 degrees, so the search covers 10 degrees to either side
    // of the cursor: 20 samples each way with 360.
    case RECIPE_LOCAL_MIN:
    case RECIPE_LOCAL_MAX:
        i = window(step.code == RECIPE_LOCAL_MIN, RoundHalfUp(n / 18.0));
        break;
    case RECIPE_MIN:
    case RECIPE_MAX: {
        // A window wider than the profile visits every sample.
        const double w = std::min(std::fabs(step.value), 360.0);
        i = window(step.code == RECIPE_MIN, RoundHalfUp(n * w / 180.0));
        break;
    }
    // Value steps also end here: ExpandRecipe must have replaced them before the steps are run.
    default:
        return false;
    }
    *index = i;
    *value = p[i];
    return true;
}

// The normal sum of a closed polyhedron loop (twice its area vector).
DEVORU LoopNormalSum(const POLYHEDRON& p, const uint16_t* loop)
{
    DEVORU sum(0, 0, 0);
    const int m = SideLoopLength(loop);
    // The loop must repeat its first index at the end, or the closing edge is lost from the sum. A
    // square of side 2, counter-clockwise in a horizontal plane, gives (0, 0, 8): the direction is
    // the normal, the length twice the area of 4.
    for (int k = 0; k + 1 < m; ++k) {
        sum = sum + (p.vertices[loop[k]] & p.vertices[loop[k + 1]]);
    }
    return sum;
}

// Whether a side's normal sum is too short to give its plane.
bool HasDegenerateSide(const POLYHEDRON& p, double minNormalLength)
{
    for (int j = 0; j < p.sideCount; ++j) {
        // Written as a negated comparison so that a length that is not a number counts as
        // degenerate too.
        if (!(abs(LoopNormalSum(p, p.sides[j].loop)) > minNormalLength)) {
            return true;
        }
    }
    return false;
}

// A polyhedron loop as a closed stored loop.
std::vector<int> StoredLoop(const uint16_t* loop)
{
    const int m = SideLoopLength(loop);
    std::vector<int> out(loop, loop + m);
    // The stored form relies on the closing index: the corner loops run to size - 1 and would miss
    // the last edge or corner without it.
    if (!out.empty() && out.front() != out.back()) {
        out.push_back(out.front());
    }
    return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// Recipes

bool ExpandRecipe(std::vector<int>& path, int depth, int maxDepth, std::vector<RECIPE_STEP>& out,
                  const std::vector<DIMENSION_RECIPE>& recipes, const DIMENSION_RECIPE& recipe)
{
    // Tested before the recipe's id goes on the path, so the path is balanced on this exit as on
    // the others.
    if (depth >= maxDepth) {
        return false;
    }
    // The path holds just the recipes being expanded at the moment, not those already finished.
    // One recipe may therefore be named twice side by side, while naming itself, directly or
    // through others, is refused.
    path.push_back(recipe.id);
    for (const RECIPE_STEP& step : recipe.steps) {
        if (step.code != RECIPE_VALUE) {
            out.push_back(step);
            continue;
        }
        // A reference already on the path is a cycle.
        const DIMENSION_RECIPE* named = FindRecipe(recipes, step.reference);
        if (!named || std::find(path.begin(), path.end(), step.reference) != path.end() ||
            !ExpandRecipe(path, depth + 1, maxDepth, out, recipes, *named)) {
            // Steps already appended to out stay there after a failure, so the caller must throw
            // the list away when the answer is false.
            path.pop_back();
            return false;
        }
    }
    path.pop_back();
    return true;
}

// Index and value are both input and output: the first step starts from what the caller put there.
// With no steps the call succeeds and leaves them unchanged, so measureDimension then reports its
// starting value of 0.
bool EvaluateRecipe(const std::vector<RECIPE_STEP>& steps, int* index, double* value, const double* profile,
                    int count)
{
    if (count <= 0) {
        return false;
    }
    for (const RECIPE_STEP& step : steps) {
        if (!EvaluateStep(step, index, value, profile, count)) {
            return false;
        }
    }
    return true;
}

void FindExtremeInWindow(double* min, int* minIndex, double* max, int* maxIndex, const double* p, int n, int centre,
                         int halfWidth)
{
    if (n <= 0) {
        return;
    }
    // The centre may lie outside the profile; it is brought into range once, so that the start
    // values below are read from a valid sample.
    const int c = Wrap(centre, n);
    double lo = p[c];
    double hi = p[c];
    int loAt = c;
    int hiAt = c;
    // The strict comparisons keep the centre on a tie, then the sample met first going upwards
    // from c - halfWidth. For c = 2 and halfWidth = 5 the scan starts at -3, which is sample 357
    // of 360.
    for (int k = c - halfWidth; k <= c + halfWidth; ++k) {
        const int j = Wrap(k, n);
        if (p[j] < lo) {
            lo = p[j];
            loAt = j;
        }
        if (p[j] > hi) {
            hi = p[j];
            hiAt = j;
        }
    }
    if (min) {
        *min = lo;
    }
    if (minIndex) {
        *minIndex = loAt;
    }
    if (max) {
        *max = hi;
    }
    if (maxIndex) {
        *maxIndex = hiAt;
    }
}

void ParsePolishData(const std::vector<std::string>& headings, bool* hasCuttingType, int* cuttingType,
                     std::vector<DIMENSION_RECIPE>& recipes)
{
    for (const std::string& line : headings) {
        // The splitter takes a writable, zero-ended buffer, so the line is copied instead of being
        // handed over from the const string.
        std::vector<char> text(line.begin(), line.end());
        text.push_back('\0');
        int count = 0;
        char** words = nullptr;
        SplitCommandLine(text.data(), count, words);
        std::unique_ptr<char*[]> own(words);
        // The array of words belongs to the caller and is released through the unique pointer,
        // also when a line is passed over here.
        if (count < 2 || strcasecmp(words[0], "NorvetPolishData") != 0) {
            continue;
        }
        int k = 1;
        while (k < count) {
            int v = 0;
            if (strcasecmp(words[k], "/CuttingType") == 0 && k + 1 < count) {
                // An unknown type name changes nothing, so a type found earlier or set by the
                // caller stays. Its word is still consumed and not read as an option.
                if (LookupKeyword(&v, kCuttingTypes, words[k + 1])) {
                    *hasCuttingType = true;
                    *cuttingType = v;
                }
                k += 2;
                continue;
            }
            if (strcasecmp(words[k], "/CustomValue") == 0 && k + 1 < count) {
                // Without a known id the steps have no recipe to go to, so the rest of the line is
                // given up; a cutting type read earlier on the line is kept.
                if (!LookupKeyword(&v, kRecipeIds, words[k + 1])) {
                    break;
                }
                DIMENSION_RECIPE recipe;
                recipe.id = v;
                // The steps take up the rest of the line, which is why no option can follow
                // /CustomValue. For example "/CustomValue Length GlobalMin Rotate 90" gives recipe
                // 3 with the two steps GlobalMin and Rotate by 90 degrees. Words that match
                // nothing are passed over.
                for (int s = k + 2; s < count; ++s) {
                    int code = 0;
                    if (LookupKeyword(&code, kPlainSteps, words[s])) {
                        recipe.steps.push_back(RECIPE_STEP{code, 0, 0});
                    } else if (LookupKeyword(&code, kArgumentSteps, words[s]) && s + 1 < count) {
                        if (code == RECIPE_VALUE) {
                            int id = 0;
                            // The argument is consumed only when it names a recipe. Otherwise no
                            // step is added, and the next turn of the loop looks at the same word
                            // as a possible step.
                            if (LookupKeyword(&id, kRecipeIds, words[s + 1])) {
                                recipe.steps.push_back(RECIPE_STEP{code, 0, id});
                                ++s;
                            }
                        } else {
                            recipe.steps.push_back(RECIPE_STEP{code, NumberOfWord(words[s + 1]), 0});
                            ++s;
                        }
                    }
                }
                recipes.push_back(std::move(recipe));
                break;
            }
            ++k;
        }
    }
}

double WidthAlong(const std::vector<DEVORU>& vertices, double angle)
{
    if (vertices.empty()) {
        return 0;
    }
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    double lo = 1e300;
    double hi = -1e300;
    // Only x and y count: the width is that of the outline seen along z, and every vertex may take
    // part because inner ones cannot widen the range.
    for (const DEVORU& v : vertices) {
        const double t = v.x * c + v.y * s;
        lo = std::min(lo, t);
        hi = std::max(hi, t);
    }
    return hi - lo;
}

int USERDIAMOND::measureDimension(int recipeId, double* out) const
{
    const std::vector<DIMENSION_RECIPE>& recipes = data_.stone.recipes;
    const DIMENSION_RECIPE* recipe = FindRecipe(recipes, recipeId);
    if (!recipe) {
        return 0;
    }
    // The expansion is collected in a local list, so a missing, cyclic or too deep reference ends
    // the measurement with out untouched.
    std::vector<RECIPE_STEP> steps;
    std::vector<int> path;
    if (!ExpandRecipe(path, 0, kMaxRecipeDepth, steps, recipes, *recipe)) {
        return 0;
    }
    // These are the vertices of the generated polyhedron, not of the store, so the result is at
    // the model's present size and shape and is out of date until a pending change has been
    // recalculated.
    const std::vector<DEVORU> points(vertices, vertices + vertexCount);
    double profile[kProfileSamples];
    for (int i = 0; i < kProfileSamples; ++i) {
        profile[i] = WidthAlong(points, i * std::numbers::pi / kProfileSamples);
    }
    int index = 0;
    double value = 0;
    if (!EvaluateRecipe(steps, &index, &value, profile, kProfileSamples)) {
        return 0;
    }
    if (out) {
        *out = value;
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Analysis

namespace {

struct DIAMETER_STATISTICS {
    double mean = 0;
    double min = 1e10;
    double max = 0;
    double minAngle = 0;  // radians
    double maxAngle = 0;
};

// Gives the mean, largest and smallest width of the outline. Mean and maximum come from the
// half-degree samples alone; the minimum is refined on the hull, because its angle sets the
// reference azimuth and, for most cutting types, its length sets the reference diameter.
DIAMETER_STATISTICS DiameterStatistics(const std::vector<DEVORU>& vertices)
{
    DIAMETER_STATISTICS st;
    double sum = 0;
    // The samples run downwards with strict comparisons, so among equal widths the one at the
    // larger angle is kept.
    for (int i = kProfileSamples - 1; i >= 0; --i) {
        const double a = i * std::numbers::pi / kProfileSamples;
        const double w = WidthAlong(vertices, a);
        sum += w;
        if (w > st.max) {
            st.max = w;
            st.maxAngle = a;
        }
        if (w < st.min) {
            st.min = w;
            st.minAngle = a;
        }
    }
    st.mean = sum / kProfileSamples;
    // The least width lies across an edge of the outline's hull, seldom on
    // a sampled direction: taken there exactly.
    std::vector<DEVORU2> outline;
    outline.reserve(vertices.size());
    for (const DEVORU& v : vertices) {
        outline.emplace_back(v.x, v.y);
    }
    DEVORU2_BUFFER hull;
    ConvexHull2D(outline.data(), static_cast<int>(outline.size()), hull);
    if (hull.count >= 3) {
        DEVORU2 normal;
        int edge = 0, vertex = 0;
        ConvexPolygonMinWidth(static_cast<int>(hull.count), hull.data, normal, edge, vertex);
        double a = std::atan2(normal.y, normal.x);
        // The direction of a width has no sign, so the angle is brought into half a turn: a normal
        // at -30 degrees becomes 330 and then 150.
        a = std::fmod(a + 2 * std::numbers::pi, std::numbers::pi);
        const double w = WidthAlong(vertices, a);
        // On a tie the exact direction replaces the sampled one, so the angle is that of a real
        // hull edge whenever the hull gives one.
        if (w <= st.min) {
            st.min = w;
            st.minAngle = a;
        }
    }
    return st;
}

void ClearSideLists(STORED_STONE& s)
{
    s.crownSides.clear();
    s.pavilionSides.clear();
    s.girdleSides.clear();
    s.crownVertices.clear();
    s.pavilionVertices.clear();
    s.girdleVertices.clear();
}

// Appends the side to the list of its class and its corners to the class's
// vertex set.
void AddSideToClass(STORED_STONE& s, size_t side, int sideClass)
{
    // Any class other than crown and pavilion ends up in the girdle lists, so a side is never
    // lost.
    std::vector<int>& list = sideClass == SIDE_CLASS_CROWN      ? s.crownSides
                             : sideClass == SIDE_CLASS_PAVILION ? s.pavilionSides
                                                                : s.girdleSides;
    std::set<int>& set = sideClass == SIDE_CLASS_CROWN      ? s.crownVertices
                         : sideClass == SIDE_CLASS_PAVILION ? s.pavilionVertices
                                                            : s.girdleVertices;
    list.push_back(static_cast<int>(side));
    // A corner shared by sides of different classes enters several sets. Girdle corners are
    // normally also crown or pavilion corners, and they follow the moves made for those sets. The
    // closing index of the loop is harmless in a set.
    set.insert(s.loops[side].begin(), s.loops[side].end());
}

// Indices outside the vertex list are passed over. When none is usable the answer is false and lo
// and hi keep their values, so the caller must check it first.
bool VertexZRange(const std::set<int>& set, const std::vector<DEVORU>& vertices, double* lo, double* hi)
{
    bool any = false;
    for (int i : set) {
        if (i < 0 || static_cast<size_t>(i) >= vertices.size()) {
            continue;
        }
        const double z = vertices[static_cast<size_t>(i)].z;
        *lo = any ? std::min(*lo, z) : z;
        *hi = any ? std::max(*hi, z) : z;
        any = true;
    }
    return any;
}

}  // namespace

void USERDIAMOND::classifySides()
{
    STORED_STONE& s = data_.stone;
    ClearSideLists(s);
    for (size_t j = 0; j < storedSidePlanes_.size() && j < s.loops.size(); ++j) {
        // The angle is measured from +z, so a table facing -z has 180 degrees. The clamp keeps
        // rounding such as 1.0000000002 from making acos return no number.
        const double a = Degrees(std::acos(std::clamp(storedSidePlanes_[j].normal.z, -1.0, 1.0)));
        // The girdle test comes first since its band overlaps both others. With the tolerance of
        // 10, angles from 80 to 100 are girdle: a normal z of 0.1 gives about 84 degrees and is
        // girdle, one of -0.6 gives about 127 and is crown.
        const int cls = std::fabs(a - 90) <= girdleTolerance_ ? SIDE_CLASS_GIRDLE
                        : a >= 90                              ? SIDE_CLASS_CROWN
                                                               : SIDE_CLASS_PAVILION;
        AddSideToClass(s, j, cls);
    }
}

void USERDIAMOND::storedSideClasses()
{
    STORED_STONE& s = data_.stone;
    // Existing entries survive the resize. A side that is in none of the three lists keeps its
    // earlier class, and only newly added entries start as none.
    s.sideClasses.resize(s.loops.size(), SIDE_CLASS_NONE);
    for (auto [list, code] : {std::pair{&s.pavilionSides, SIDE_CLASS_PAVILION},
                              std::pair{&s.crownSides, SIDE_CLASS_CROWN},
                              std::pair{&s.girdleSides, SIDE_CLASS_GIRDLE}}) {
        for (int side : *list) {
            if (side >= 0 && static_cast<size_t>(side) < s.sideClasses.size()) {
                s.sideClasses[static_cast<size_t>(side)] = code;
            }
        }
    }
}

void USERDIAMOND::measureHeights()
{
    STORED_STONE& s = data_.stone;
    double* t = data_.transformation;
    const double tiny = 2 * epsilon_;
    const double m = tiny * s.referenceDiameter;
    // Heights start at a tiny positive value instead of 0 because generation divides by them, both
    // for the ratio of requested to stored height and for the slope of the offsets.
    t[USER_CROWN_HEIGHT] = t[USER_PAVILION_DEPTH] = t[USER_GIRDLE] = tiny;
    s.relativeCrownHeight = s.relativePavilionDepth = s.relativeGirdle = tiny;
    double cmin = 0, cmax = 0, pmin = 0, pmax = 0;
    const bool crown = VertexZRange(s.crownVertices, s.vertices, &cmin, &cmax);
    const bool pavilion = VertexZRange(s.pavilionVertices, s.vertices, &pmin, &pmax);
    if (crown) {
        s.relativeCrownHeight = std::max(cmax - cmin, m) / s.referenceDiameter;
    }
    if (pavilion) {
        s.relativePavilionDepth = std::max(pmax - pmin, m) / s.referenceDiameter;
    }
    // With the table towards -z the crown's largest z and the pavilion's smallest are the girdle's
    // two edges. For a diameter of 6.5, a crown from -1.2 to -0.1 and a pavilion from 0.1 to 2.8
    // give relative heights of 0.169, 0.415 and 0.031 for crown, pavilion and girdle.
    if (crown && pavilion) {
        s.crownGirdleZ = cmax;
        s.pavilionGirdleZ = pmin;
    } else if (crown || pavilion) {
        s.crownGirdleZ = s.pavilionGirdleZ = crown ? cmax : pmin;
    } else {
        AssertFail(kAnalysisSource, __LINE__);
        s.crownGirdleZ = s.pavilionGirdleZ = 0;
    }
    t[USER_CROWN_HEIGHT] = s.relativeCrownHeight;
    t[USER_PAVILION_DEPTH] = s.relativePavilionDepth;
    // Only a gap close to zero, of either sign, is lifted to the tiny value. A larger negative
    // gap, where the crown reaches below the pavilion's upper edge, is stored as it is.
    double g = s.pavilionGirdleZ - s.crownGirdleZ;
    if (std::fabs(g) < m) {
        g = m;
    }
    s.relativeGirdle = t[USER_GIRDLE] = g / s.referenceDiameter;
}

void USERDIAMOND::measureProportions()
{
    STORED_STONE& s = data_.stone;
    const DIAMETER_STATISTICS st = DiameterStatistics(s.vertices);
    // The reference azimuth is the direction across the narrowest width, that is the long axis of
    // an elongated stone. Generation stretches along and across it.
    s.referenceAzimuth = st.minAngle + std::numbers::pi / 2;
    s.hasReferenceAzimuth = true;
    // Type 1 is scaled by its mean diameter, everything else by the smallest. This must be set
    // before measureHeights, which divides by it, and it is also the model's size, so a freshly
    // measured stone is generated at scale 1.
    s.referenceDiameter = s.hasCuttingType && s.cuttingType == 1 ? st.mean : st.min;
    if (!(s.referenceDiameter > 0)) {
        AssertFail(kAnalysisSource, __LINE__);
    }
    setSizeValue(static_cast<float>(s.referenceDiameter));
    const double r = WidthAlong(s.vertices, s.referenceAzimuth);
    const double w = WidthAlong(s.vertices, st.minAngle);
    // Compares the width along the long axis with the smallest one: 8 by 5 gives 1.6. A stone
    // without extent in one direction counts as 1.
    s.diameterRatio = r != 0 && w != 0 ? r / w : 1.0;
    if (s.referenceDiameter > 0) {
        measureHeights();
    }
    double* t = data_.transformation;
    for (int i = USER_CULET_OFFSET_X; i <= USER_TABLE_OFFSET_Y; ++i) {
        t[i] = 0;
    }
    s.reserved1 = s.reserved2 = s.reserved3 = s.reserved4 = 0;
    // Done last, from the heights just measured: it makes the requests equal to the measurements,
    // so nothing is pending from the stone held before.
    ProportionsFromHeights(data_);
}

int USERDIAMOND::findTable() const
{
    // A flat bottom is no table: a tableless stone has none.
    return largestFlatSide(false);
}

int USERDIAMOND::largestFlatSide(bool pavilionToo) const
{
    const STORED_STONE& s = data_.stone;
    // With the tolerance of 5 degrees the normal's z must be at least 0.9962 in magnitude.
    const double cosTolerance = std::cos(tableTolerance_ * std::numbers::pi / 180);
    int best = -1;
    double bestLength = -1;
    const std::vector<int> none;
    for (const std::vector<int>* list : {&s.crownSides, pavilionToo ? &s.pavilionSides : &none}) {
        for (int side : *list) {
            if (side < 0 || static_cast<size_t>(side) >= storedSidePlanes_.size() ||
                static_cast<size_t>(side) >= s.loops.size()) {
                continue;
            }
            // The magnitude is tested, so a flat side facing either way passes; normalise looks at
            // the sign afterwards to see whether the stone is upside down.
            if (std::fabs(storedSidePlanes_[static_cast<size_t>(side)].normal.z) < cosTolerance) {
                continue;
            }
            DEVORU sum(0, 0, 0);
            const std::vector<int>& loop = s.loops[static_cast<size_t>(side)];
            for (size_t k = 0; k + 1 < loop.size(); ++k) {
                sum = sum + (s.vertices[static_cast<size_t>(loop[k])] & s.vertices[static_cast<size_t>(loop[k + 1])]);
            }
            const double length = abs(sum);
            // The length of the normal sum is twice the area, which is enough for comparing. On
            // equal areas the earlier side stays, and the crown list is searched first.
            if (length > bestLength) {
                bestLength = length;
                best = side;
            }
        }
    }
    return best;
}

void USERDIAMOND::measureTableModel()
{
    STORED_STONE& s = data_.stone;
    const DIAMETER_STATISTICS st = DiameterStatistics(s.vertices);
    const double w = WidthAlong(s.vertices, st.minAngle);
    const int table = findTable();
    std::vector<DEVORU> points;
    if (table >= 0) {
        const std::vector<int>& loop = s.loops[static_cast<size_t>(table)];
        for (size_t k = 0; k + 1 < loop.size(); ++k) {
            points.push_back(s.vertices[static_cast<size_t>(loop[k])]);
        }
    }
    s.tableProfileHeights.clear();
    s.tableProfileHalfWidths.clear();
    // Clears bit 0, the validity of the model, and bit 2, but leaves bit 1 as it was. Generation
    // uses the profile only when bit 0 alone is set among the lowest three.
    s.tableFlags &= ~5u;
    // Table and stone are measured in the same direction, so that their ratio is the table
    // proportion. Without a table the point list is empty and the width 0, which leads to the
    // branch without a model.
    const double t = WidthAlong(points, st.minAngle);
    if (t != 0 && w != 0) {
        s.tableFlags |= 1u;
        s.originalTable = t / w;
        s.tableProfileHeights.push_back(0);
        // The profile gives the half width at the girdle, height 0, and at the table, at minus the
        // crown height. For a stone 6 wide with a table of 3.6 the half widths are 3 and 1.8, and
        // the table proportion is 0.6.
        s.tableProfileHalfWidths.push_back(w / 2);
        // A crown without height would give two points at one level and a division by zero between
        // them. The profile then keeps one point, and generation, which needs two, moves the crown
        // without it.
        if (std::fabs(s.relativeCrownHeight) > 1e-6) {
            s.tableProfileHeights.push_back(-s.relativeCrownHeight * s.referenceDiameter);
            s.tableProfileHalfWidths.push_back(t / 2);
        }
    } else {
        // No table: none to show.
        s.originalTable = 0;
    }
}

void USERDIAMOND::normalise(bool centre, bool turnTable)
{
    STORED_STONE& s = data_.stone;
    if (s.vertices.empty() || storedSidePlanes_.empty()) {
        return;
    }
    // Vertices and placement are moved together, so the placement keeps recording how the original
    // frame maps to the stored one. The side planes are not touched and are stale until they are
    // computed again.
    auto shiftAll = [&](const DEVORU& shift) {
        for (DEVORU& v : s.vertices) {
            v = v + shift;
        }
        placement_ = shift >> placement_;
    };
    if (centre) {
        // The centroid is that of the solid, not the mean of the vertices, so finely cut regions
        // do not pull it. The solid comes from cutting the work cube by the side planes, which
        // bounds the stones this can centre to that cube.
        BODY body;
        MakeCubeBody(body, workCubeHalfSize_);
        for (const PLANE& plane : storedSidePlanes_) {
            CutBodyByMarkedPlane(&body, &plane, 0);
        }
        const FACE_CENTROID c = body.centroid();
        if (c.valid) {
            shiftAll(DEVORU(0, 0, 0) - c.point);
        }
    }
    computeStoredSidePlanes();
    // Needed here just for the two girdle levels. These depend on the class lists and the vertices
    // alone, so the side lists must be filled before normalise is called; the reference diameter
    // is still that of the earlier state.
    measureHeights();
    // Only z is shifted: girdle edges at 0.4 and 0.6 move to -0.1 and 0.1, while the centring in x
    // and y stays.
    const double zm = (s.crownGirdleZ + s.pavilionGirdleZ) / 2;
    shiftAll(DEVORU(0, 0, -zm));
    computeStoredSidePlanes();
    if (turnTable) {
        // The largest flat side is taken for the table; a stone without
        // one keeps its way up: nothing tells it.
        const int table = largestFlatSide(true);
        if (table >= 0 && storedSidePlanes_[static_cast<size_t>(table)].normal.z > 0) {
            // Negating y and z together is half a turn about x, not a mirror image, so the loops
            // keep their direction and the normals still point outwards. Former crown sides now
            // face the other way, and takeShape classifies the sides again for that reason.
            for (DEVORU& v : s.vertices) {
                v.y = -v.y;
                v.z = -v.z;
            }
            placement_ = SPIN(DEVORU(1, 0, 0), std::numbers::pi) >> placement_;
            computeStoredSidePlanes();
        }
    }
}

void USERDIAMOND::nameSidesFromDesign()
{
    STORED_STONE& s = data_.stone;
    s.sideNames.resize(s.loops.size());
    const std::vector<GEMCAD_TIER>& tiers = s.design.tiers();
    for (size_t t = 0; t < tiers.size(); ++t) {
        for (size_t f = 0; f < tiers[t].facets.size(); ++f) {
            PLANE plane = s.design.facetPlane(static_cast<int>(t), static_cast<int>(f));
            // The design's frame is half a turn about x away from the stored one, so its planes
            // are turned before they are compared. The match must be made before normalise moves
            // the stored planes.
            plane.normal.y = -plane.normal.y;
            plane.normal.z = -plane.normal.z;
            for (size_t j = 0; j < storedSidePlanes_.size() && j < s.sideNames.size(); ++j) {
                // The first stored side that matches gets the name. A later facet of the same
                // plane overwrites it, and sides that match no facet keep the name they had.
                if (PlanesMatch(storedSidePlanes_[j], plane)) {
                    s.sideNames[j] = tiers[t].facets[f].name;
                    break;
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Set-up

bool USERDIAMOND::isConvexForEditing(const POLYHEDRON* p) const
{
    if (!p || p->vertexCount == 0 || p->sideCount == 0) {
        return true;
    }
    // Each edge is kept once under its ordered pair of vertices, with the two sides that share it
    // and the direction in which the first side runs along it. That direction gives the sign of
    // the convexity test.
    struct EDGE {
        int first = -1;
        int second = -1;
        int from = 0;  // in the first side's loop order
        int to = 0;
    };
    std::map<std::pair<int, int>, EDGE> edges;
    for (int j = 0; j < p->sideCount; ++j) {
        const uint16_t* loop = p->sides[j].loop;
        const int m = SideLoopLength(loop);
        for (int k = 0; k + 1 < m; ++k) {
            const int a = loop[k];
            const int b = loop[k + 1];
            EDGE& e = edges[{std::min(a, b), std::max(a, b)}];
            if (e.first < 0) {
                e.first = j;
                e.from = a;
                e.to = b;
            } else if (e.second < 0 && e.first != j) {
                e.second = j;
            }
        }
    }
    for (const auto& [key, e] : edges) {
        if (e.second < 0) {
            return true;  // an open surface
        }
    }
    // Without Euler's relation the surface is no simple closed solid and the test would mean
    // nothing, so, as for an open one, the answer is true.
    if (static_cast<int>(edges.size()) + 2 != p->sideCount + p->vertexCount) {
        return true;
    }
    std::vector<DEVORU> sums(static_cast<size_t>(p->sideCount));
    for (int j = 0; j < p->sideCount; ++j) {
        sums[static_cast<size_t>(j)] = LoopNormalSum(*p, p->sides[j].loop);
    }
    for (const auto& [key, e] : edges) {
        const DEVORU edge = p->vertices[e.to] - p->vertices[e.from];
        const DEVORU& s1 = sums[static_cast<size_t>(e.first)];
        const DEVORU& s2 = sums[static_cast<size_t>(e.second)];
        // The direction of a very short edge or of a sliver side is mostly rounding, and one such
        // edge could make a convex stone look concave.
        if (abs(edge) < minEdgeLength_ || abs(s1) < minNormalLength_ || abs(s2) < minNormalLength_) {
            continue;
        }
        const DEVORU n1 = s1 / abs(s1);
        const DEVORU n2 = s2 / abs(s2);
        // With outward normals the cross product runs along the first side's edge when the edge is
        // convex. On a cube, top normal (0, 0, 1) and side normal (1, 0, 0) give (0, 1, 0), the
        // way the top's loop runs there. A product against the edge means a concave edge; the
        // small margin allows flat ones.
        if (((n1 & n2) | edge) < -epsilon_) {
            return false;
        }
    }
    return true;
}

void USERDIAMOND::rebuildFromSidePlanes(const POLYHEDRON* p, POLYHEDRON** out, bool* hadDegenerate) const
{
    *out = nullptr;
    *hadDegenerate = false;
    if (!p) {
        return;
    }
    std::vector<PLANE> planes;
    for (int j = 0; j < p->sideCount; ++j) {
        const uint16_t* loop = p->sides[j].loop;
        const int m = SideLoopLength(loop);
        const DEVORU sum = LoopNormalSum(*p, loop);
        const double length = abs(sum);
        if (!(length > minNormalLength_)) {
            *hadDegenerate = true;
            continue;
        }
        DEVORU c(0, 0, 0);
        // The repeated closing corner must not count twice in the mean: a loop 0 1 2 3 0 has
        // length 5 but four corners.
        const int corners = m > 1 && loop[0] == loop[m - 1] ? m - 1 : m;
        for (int k = 0; k < corners; ++k) {
            c = c + p->vertices[loop[k]];
        }
        c = c / static_cast<double>(corners);
        // The plane goes through the mean of the corners, so a side whose corners are not quite in
        // one plane is met evenly instead of favouring one corner.
        const DEVORU n = sum / length;
        planes.emplace_back(n, -(n | c));
    }
    // Coplanar sides (a triangulated face) cut once: a second cut through
    // the vertices of the first would leave coincident vertices.
    RemoveDuplicatePlanes(planes);
    BODY body;
    CutCubeByPlanes(body, workCubeHalfSize_, planes, p->vertices, p->vertexCount);
    MergeCoincidentCorners(body);
    *out = BodyToPolyhedron(body);
}

POLYHEDRON* USERDIAMOND::convexRebuild(const POLYHEDRON* polyhedron) const
{
    // A rebuild that still finds degenerate sides after this many passes
    // never settles (a damaged stone): none is made.
    constexpr int kMaxPasses = 16;
    POLYHEDRON* r = nullptr;
    bool degenerate = false;
    rebuildFromSidePlanes(polyhedron, &r, &degenerate);
    // The first rebuild is always made; up to 16 more follow while slivers remain. Each result is
    // owned here, deleted as soon as the next one has been cut from it, and the last is handed to
    // the caller. A rebuild that gives null ends the loop.
    for (int pass = 0; r; ++pass) {
        if (pass == kMaxPasses) {
            delete r;
            return nullptr;
        }
        // A result whose sides all give planes is final: it is not cut
        // again.
        if (!HasDegenerateSide(*r, minNormalLength_)) {
            break;
        }
        POLYHEDRON* s = nullptr;
        rebuildFromSidePlanes(r, &s, &degenerate);
        delete r;
        r = s;
    }
    return r;
}

void USERDIAMOND::storeGeometry(const POLYHEDRON& working)
{
    STORED_STONE& s = data_.stone;
    // The loops index into this vertex list, so both are always replaced together, and the planes
    // are computed at once because the classification reads them.
    s.vertices.assign(working.vertices, working.vertices + working.vertexCount);
    s.loops.clear();
    for (int j = 0; j < working.sideCount; ++j) {
        s.loops.push_back(StoredLoop(working.sides[j].loop));
    }
    computeStoredSidePlanes();
}

// The last step of both set-ups. The corrections need one entry per stored side, since generation
// applies them only as far as all three lists reach. The proportions come before the table model,
// which uses the crown height and the reference diameter they set; the recalculation then works
// from the finished store.
void USERDIAMOND::finishSetUp()
{
    const size_t n = data_.stone.loops.size();
    data_.offsetCorrections.assign(n, 0.0);
    data_.inclinationCorrections.assign(n, 0.0);
    data_.azimuthCorrections.assign(n, 0.0);
    measureProportions();
    measureTableModel();
    storedSideClasses();
    recalculate();
}

bool USERDIAMOND::IsSettable(const POLYHEDRON* polyhedron)
{
    // Euler's relation for a closed body: a cube has 8 vertices, 6 sides and 12 edges, and 8 + 6 =
    // 12 + 2. The counts alone are compared, not how the sides are joined.
    return polyhedron && polyhedron->vertexCount > 0 && polyhedron->boneCount > 0 && polyhedron->sideCount > 0 &&
           polyhedron->vertexCount + polyhedron->sideCount == polyhedron->boneCount + 2;
}

std::unique_ptr<POLYHEDRON> USERDIAMOND::workingShape(const POLYHEDRON* polyhedron, bool hullWhenFixed,
                                                      bool& adjustable) const
{
    if (!IsSettable(polyhedron)) {
        return nullptr;
    }
    std::unique_ptr<POLYHEDRON> working;
    if (adjustable || !hullWhenFixed) {
        working = std::make_unique<POLYHEDRON>();
        polyhedron->copyTo(*working);
    } else {
        // A hull is convex, so a fixed stone taken this way becomes adjustable. The flag is
        // changed for the caller, who stores it.
        working.reset(convexHull(polyhedron));
        adjustable = true;
    }
    // An adjustable stone is generated by cutting a cube with its planes, so the stored shape must
    // be what such cutting gives; concave parts are lost here. A fixed copy skips this and keeps
    // its shape.
    if (working && adjustable) {
        working.reset(convexRebuild(working.get()));
        if (working && working->sideCount == 0) {
            working.reset();
        }
    }
    return working;
}

bool USERDIAMOND::setFromPolyhedron(const POLYHEDRON* polyhedron, const GEMCAD_DESIGN* design, bool adjustable,
                                    bool hullWhenFixed, bool keepPlacement)
{
    // Everything that can be refused is decided before the store is touched, so an answer of false
    // leaves the model as it was. The call may also change adjustable, which is passed on below.
    const std::unique_ptr<POLYHEDRON> working = workingShape(polyhedron, hullWhenFixed, adjustable);
    if (!working) {
        return false;
    }
    takeShape(*working, adjustable, design, keepPlacement);
    return true;
}

void USERDIAMOND::takeShape(const POLYHEDRON& working, bool adjustable, const GEMCAD_DESIGN* design,
                            bool keepPlacement)
{
    STORED_STONE& s = data_.stone;
    s.adjustable = adjustable;
    // Step 4: the stored geometry.
    storeGeometry(working);
    // A first classification in the frame of the incoming shape: normalise needs the crown and
    // pavilion lists to find the girdle's level and the flat sides.
    classifySides();

    if (design) {
        std::vector<DIMENSION_RECIPE> parsed;
        bool hasType = s.hasCuttingType;
        int type = s.cuttingType;
        // The parse starts from the type the stone already has, so a heading overrides it, and the
        // shape is examined only when neither supplies one.
        ParsePolishData(design->headings(), &hasType, &type, parsed);
        if (!hasType) {
            hasType = true;
            type = RecognizeCutKind(&working);
        }
        s.hasCuttingType = hasType;
        s.cuttingType = type;
        AppendDefaultRecipes(s.recipes, type);
        for (DIMENSION_RECIPE& r : parsed) {
            // A parsed recipe replaces the steps of the first stored one with its id. That is the
            // one FindRecipe returns, so the heading's version is the one measured.
            auto it = std::find_if(s.recipes.begin(), s.recipes.end(),
                                   [&](const DIMENSION_RECIPE& stored) { return stored.id == r.id; });
            if (it != s.recipes.end()) {
                it->steps = std::move(r.steps);
            } else {
                s.recipes.push_back(std::move(r));
            }
        }
        s.design = *design;
    }
    // Runs before the normalisation because the design's planes describe the stone where it stands
    // now. Names belong to side indices and so survive the move.
    nameSidesFromDesign();
    // Centring is for stones without a design, and the turn for those without a design's tiers.
    // The girdle's middle goes to z = 0 in any case unless the placement is kept.
    if (!keepPlacement) {
        // A design's own stone has its table where the design says.
        normalise(design == nullptr, !design || design->tiers().empty());
        computeStoredSidePlanes();
        classifySides();
    }
    finishSetUp();
}

// ---------------------------------------------------------------------------
// Generation of an adjustable stone

namespace {

// The stored vertices scaled by D and stretched along the reference
// azimuth and across it.
std::vector<DEVORU> StretchedStoredVertices(const STORED_STONE& s, const double* t, double D)
{
    const double ca = s.hasReferenceAzimuth ? std::cos(s.referenceAzimuth) : 1.0;
    const double sa = s.hasReferenceAzimuth ? std::sin(s.referenceAzimuth) : 0.0;
    const double sx = D * t[USER_STRETCH_X], sy = D * t[USER_STRETCH_Y], sz = D * t[USER_STRETCH_Z];
    std::vector<DEVORU> work(s.vertices.size());
    for (size_t i = 0; i < work.size(); ++i) {
        const DEVORU& v = s.vertices[i];
        // Each vertex is turned into the frame of the reference azimuth, scaled there along and
        // across it, and turned back. Without an azimuth the two axes are simply x and y.
        const double u = v.x * ca + v.y * sa;
        const double w = -v.x * sa + v.y * ca;
        const double us = u * sx, ws = w * sy;
        work[i] = DEVORU(us * ca - ws * sa, us * sa + ws * ca, v.z * sz);
    }
    return work;
}

}  // namespace

bool USERDIAMOND::generateAdjustable()
{
    STORED_STONE& s = data_.stone;
    double* t = data_.transformation;
    BODY body;
    MakeCubeBody(body, workCubeHalfSize_);
    const size_t n = s.loops.size();
    // Every loop is checked before any is used, as the plane computation indexes the vertices
    // without a test of its own.
    const bool storable = n && !s.vertices.empty() &&
                          std::all_of(s.loops.begin(), s.loops.end(), [&](const std::vector<int>& loop) {
                              return IsValidStoredLoop(loop, s.vertices.size());
                          });
    if (!storable) {
        // The plain cube: its sides come from no stored plane.
        std::unique_ptr<POLYHEDRON> cube(BodyToPolyhedron(body));
        cube->copyTo(*this);
        sideClasses_.assign(static_cast<size_t>(sideCount), SIDE_CLASS_NONE);
        sideNames_.assign(static_cast<size_t>(sideCount), std::string());
        sideSources_.assign(static_cast<size_t>(sideCount), -1);
        return false;
    }
    if (!(s.referenceDiameter > 0)) {
        // No scale for the stored geometry: nothing is generated.
        AssertFail(kAnalysisSource, __LINE__);
        clear();
        sideClasses_.clear();
        sideNames_.clear();
        sideSources_.clear();
        return false;
    }
    computeStoredSidePlanes();
    // Turns stored lengths into model lengths: a stone stored at diameter 1.5 and shown at size 6
    // gets D = 4.
    const double D = size() / s.referenceDiameter;
    std::vector<DEVORU> work = StretchedStoredVertices(s, t, D);
    std::vector<PLANE> planes = storedSidePlanes_;
    auto recomputePlanes = [&](const std::vector<int>& sides) {
        for (int j : sides) {
            if (j < 0 || static_cast<size_t>(j) >= n) {
                continue;
            }
            planes[static_cast<size_t>(j)] = NewellPlane(work, s.loops[static_cast<size_t>(j)]);
        }
    };
    // The girdle planes are taken now, after the stretch but before the crown and pavilion move,
    // so that offsets and height changes do not tilt the girdle.
    recomputePlanes(s.girdleSides);
    // The change of the girdle's thickness in model units, shared by both halves. At size 6, going
    // from 0.03 to 0.05 gives K = 0.12: the crown moves 0.06 towards -z and the pavilion 0.06
    // towards +z.
    const double K = (t[USER_GIRDLE] - s.relativeGirdle) * size();
    auto plainMove = [&](const std::set<int>& set, double ratio, double z0, double shift, double fx, double fy) {
        for (int i : set) {
            if (i < 0 || static_cast<size_t>(i) >= work.size()) {
                continue;
            }
            DEVORU& v = work[static_cast<size_t>(i)];
            // Heights are scaled from the girdle edge z0, which stays in place before the shift.
            // The sideways move grows with the distance from it: a culet offset of 0.02 at size 6
            // moves the culet by 0.12 and a point halfway down by 0.06.
            const double l = (v.z - z0) * ratio;
            v.x += l * fx;
            v.y += l * fy;
            v.z = z0 + l + shift;
        }
    };
    auto safeDiv = [](double a, double b) { return b != 0 ? a / b : 0.0; };
    // A height the store does not have keeps its vertices where they are.
    auto ratioOf = [](double requested, double stored) { return stored != 0 ? requested / stored : 1.0; };
    // Crown.
    {
        const double rc = ratioOf(t[USER_CROWN_HEIGHT], s.relativeCrownHeight);
        const double z0 = D * s.crownGirdleZ;
        const double fx = safeDiv(t[USER_TABLE_OFFSET_X], t[USER_CROWN_HEIGHT]);
        const double fy = safeDiv(t[USER_TABLE_OFFSET_Y], t[USER_CROWN_HEIGHT]);
        const size_t k = std::min(s.tableProfileHeights.size(), s.tableProfileHalfWidths.size());
        if ((s.tableFlags & 7u) == 1u && k >= 2) {
            // The profile is kept in stored units: scaled by D to meet the
            // generated heights.
            std::vector<double> h(k), w(k), W(k);
            for (size_t i = 0; i < k; ++i) {
                h[i] = s.tableProfileHeights[i] * D;
                w[i] = s.tableProfileHalfWidths[i] * D;
            }
            for (size_t i = 0; i < k; ++i) {
                // The table end is scaled in full and the girdle end not at all, so the outline
                // stays. Half widths 3 and 1.8 with a scale of 1.1 become 3 and 1.98.
                W[i] = w[i] + safeDiv(h[i] - h[0], h[k - 1] - h[0]) * (s.tableScale - 1) * w[k - 1];
            }
            const double cx = s.originalTableOffsetX * size();
            const double cy = s.originalTableOffsetY * size();
            for (int i : s.crownVertices) {
                if (i < 0 || static_cast<size_t>(i) >= work.size()) {
                    continue;
                }
                DEVORU& v = work[static_cast<size_t>(i)];
                const double e = v.z - z0;
                double f = 1;
                // The heights fall from 0 to minus the crown height, so the first segment whose
                // lower bound lies under e holds it. The factor is the new half width over the old
                // one there: halfway up the example it is 2.49 / 2.4 = 1.0375. Vertices outside
                // the profile keep 1; the margin of 1e-4 catches those on its ends.
                if (e < h[0] + 1e-4) {
                    for (size_t seg = 1; seg < k; ++seg) {
                        if (e > h[seg] - 1e-4) {
                            const double u = safeDiv(e - h[seg - 1], h[seg] - h[seg - 1]);
                            f = safeDiv(W[seg - 1] + (W[seg] - W[seg - 1]) * u, w[seg - 1] + (w[seg] - w[seg - 1]) * u);
                            break;
                        }
                    }
                }
                v.x = cx + f * (v.x - cx) + e * rc * fx;
                v.y = cy + f * (v.y - cy) + e * rc * fy;
                v.z = z0 + e * rc - K / 2;
            }
        } else {
            plainMove(s.crownVertices, rc, z0, -K / 2, fx, fy);
        }
        // Taken before the pavilion moves, so a vertex in both sets enters the crown planes at its
        // crown position.
        recomputePlanes(s.crownSides);
    }
    // Pavilion.
    plainMove(s.pavilionVertices, ratioOf(t[USER_PAVILION_DEPTH], s.relativePavilionDepth), D * s.pavilionGirdleZ,
              K / 2, safeDiv(t[USER_CULET_OFFSET_X], t[USER_PAVILION_DEPTH]),
              safeDiv(t[USER_CULET_OFFSET_Y], t[USER_PAVILION_DEPTH]));
    recomputePlanes(s.pavilionSides);

    // Edited planes: the corrections apply as far as all lists reach.
    const size_t edited = std::min({n, data_.offsetCorrections.size(), data_.inclinationCorrections.size(),
                                    data_.azimuthCorrections.size()});
    AssertFailed(edited == n, kAnalysisSource, __LINE__);
    // Starts as a full copy, so sides beyond the reach of the correction lists are still cut with
    // their uncorrected planes.
    editedPlanes_.assign(planes.begin(), planes.end());
    for (size_t j = 0; j < edited; ++j) {
        double offset = 0, inclination = 0, azimuth = 0;
        FacetAngles(offset, inclination, azimuth, planes[j]);
        PlaneFromFacetAngles(editedPlanes_[j], offset + data_.offsetCorrections[j],
                             inclination + data_.inclinationCorrections[j], azimuth + data_.azimuthCorrections[j]);
    }
    for (size_t j = 0; j < editedPlanes_.size(); ++j) {
        // The stored side's index goes along as the mark, which is read back below as the key of
        // the side the cut leaves. This links generated sides to stored ones after the cutting has
        // dropped or reordered some.
        CutBodyByMarkedPlane(&body, &editedPlanes_[j], static_cast<int>(j));
    }
    MergeCoincidentCorners(body);
    sideClasses_.clear();
    sideNames_.clear();
    sideSources_.clear();
    for (LIST_ITEM* item = body.sides.fPtr; item; item = item->nextPtr) {
        // Sides without corners are passed over, so the three lists get one entry for each side
        // that is left, in the order of the body's list. They must stay parallel to the generated
        // sides, which are looked up by the same index.
        if (static_cast<BODY_SIDE*>(item)->listSize == 0) {
            continue;
        }
        const int d = item->key;
        // The index is valid only when this test holds; a key outside the stored range marks a
        // side that comes from no stored plane, and it gets no class, name or source.
        const bool stored = d >= 0 && static_cast<size_t>(d) < n;
        const auto ds = static_cast<size_t>(d);
        sideClasses_.push_back(stored && ds < s.sideClasses.size() ? s.sideClasses[ds] : SIDE_CLASS_NONE);
        sideNames_.push_back(stored && ds < s.sideNames.size() ? s.sideNames[ds] : std::string());
        sideSources_.push_back(stored ? d : -1);
    }
    std::unique_ptr<POLYHEDRON> generated(BodyToPolyhedron(body));
    generated->copyTo(*this);
    dropGeometryCaches();
    return sideCount > 0;
}

// ---------------------------------------------------------------------------
// Girdle statistics

namespace {

// Starts inverted, so any() is false until a point has been added. atMin and atMax keep the
// distance along the azimuth at which each extreme was found.
struct EXTREMES {
    double min = 1e10, max = -1e10;
    double atMin = 0, atMax = 0;
    bool any() const { return min <= max; }
};

void UpdateMinMax(EXTREMES& e, double z, double x)
{
    if (z < e.min) {
        e.min = z;
        e.atMin = x;
    }
    if (z > e.max) {
        e.max = z;
        e.atMax = x;
    }
}

struct RANGE {
    double min = 1e300, max = -1e300;
    void add(double v)
    {
        min = std::min(min, v);
        max = std::max(max, v);
    }
};

}  // namespace

bool USERDIAMOND::girdleStatistics(GIRDLE_STATISTICS& out) const
{
    const std::vector<double>& azimuths = data_.stone.azimuths;
    if (azimuths.size() < 2 || vertexCount <= 0) {
        return false;
    }
    double zmin = 1e300, zmax = -1e300;
    for (int i = 0; i < vertexCount; ++i) {
        zmin = std::min(zmin, vertices[i].z);
        zmax = std::max(zmax, vertices[i].z);
    }
    // Sides are looked up in the class list by their generated index, so bones whose sides lie
    // beyond it are left out below.
    const size_t classes = sideClasses_.size();
    double sums[2][3] = {};
    RANGE girdle[2], middle[2];
    // For each azimuth the stone is cut by the vertical half plane through the z axis. The edges
    // that cross it give the girdle's upper and lower level in that direction.
    for (size_t k = 0; k < azimuths.size(); ++k) {
        const double c = std::cos(azimuths[k]);
        const double s = std::sin(azimuths[k]);
        EXTREMES girdlePoints, crownPoints;
        for (int b = 0; b < boneCount; ++b) {
            const POLY_BONE& bone = bones[b];
            if (bone.firstSide >= classes || bone.secondSide >= classes || bone.firstSide >= sideCount ||
                bone.secondSide >= sideCount || bone.first >= vertexCount || bone.second >= vertexCount) {
                continue;
            }
            const DEVORU& n1 = sides[bone.firstSide].plane.normal;
            const DEVORU& n2 = sides[bone.secondSide].plane.normal;
            // The plane through the axis also cuts the far side of the stone. An edge counts only
            // when at least one of its sides faces the azimuth.
            if (!(n1.x * c + n1.y * s > 0 || n2.x * c + n2.y * s > 0)) {
                continue;
            }
            const DEVORU& p0 = vertices[bone.first];
            const DEVORU& p1 = vertices[bone.second];
            const double y0 = -p0.x * s + p0.y * c;
            const double y1 = -p1.x * s + p1.y * c;
            // y0 and y1 are the distances of the ends from the cutting plane. Equal signs mean no
            // crossing; an end lying exactly on the plane gives 0 and counts.
            if (y0 * y1 > 0) {
                continue;
            }
            const int c1 = sideClasses_[bone.firstSide];
            const int c2 = sideClasses_[bone.secondSide];
            EXTREMES* target = nullptr;
            // The girdle is tested first, so an edge between crown and girdle is a girdle point.
            // Crown edges are collected only for directions in which no girdle edge is met.
            if (c1 == SIDE_CLASS_GIRDLE || c2 == SIDE_CLASS_GIRDLE) {
                target = &girdlePoints;
            } else if (c1 == SIDE_CLASS_CROWN || c2 == SIDE_CLASS_CROWN) {
                target = &crownPoints;
            } else {
                continue;
            }
            const double x0 = p0.x * c + p0.y * s;
            const double x1 = p1.x * c + p1.y * s;
            // An edge lying in the plane, or parallel to it at no distance, has no single crossing
            // point and would divide by zero below, so both its ends are taken.
            if (std::fabs(y0 - y1) < 1e-10) {
                UpdateMinMax(*target, p0.z, x0);
                UpdateMinMax(*target, p1.z, x1);
            } else {
                // The crossing divides the edge in the ratio of the distances: y0 = 1 and y1 = -3
                // give t = 0.25.
                const double t = y0 / (y0 - y1);
                UpdateMinMax(*target, p0.z + t * (p1.z - p0.z), x0 + t * (x1 - x0));
            }
        }
        double za = 0, zb = 0;
        if (girdlePoints.any()) {
            za = girdlePoints.min;
            zb = girdlePoints.max;
        } else if (crownPoints.any()) {
            // With no girdle edge the girdle has no thickness here, and its level is the crown's
            // point nearest the pavilion, which has the largest z.
            za = zb = crownPoints.max;
        }
        const size_t kind = k % 2;  // 0 bezel, 1 valley
        // As the table faces -z, the smallest z is the top of the stone: the distance from there
        // to the girdle's upper edge is the crown, the one from its lower edge to the largest z
        // the pavilion.
        sums[kind][0] += za - zmin;
        sums[kind][1] += zmax - zb;
        sums[kind][2] += zb - za;
        girdle[kind].add(zb - za);
        middle[kind].add((za + zb) / 2);
    }
    // Each kind has half of the azimuths: with 16 of them, eight bezel and eight valley values are
    // averaged.
    const double half = static_cast<double>(azimuths.size() / 2);
    out.bezelCrown = sums[0][0] / half;
    out.valleyCrown = sums[1][0] / half;
    out.bezelPavilion = sums[0][1] / half;
    out.valleyPavilion = sums[1][1] / half;
    out.bezelGirdle = sums[0][2] / half;
    out.valleyGirdle = sums[1][2] / half;
    out.totalHeight = zmax - zmin;
    out.bezelGirdleMin = girdle[0].min;
    out.bezelGirdleMax = girdle[0].max;
    out.valleyGirdleMin = girdle[1].min;
    out.valleyGirdleMax = girdle[1].max;
    // The spread of the girdle's middle level over the directions of one kind; 0 means that it
    // does not rise or fall between them.
    out.bezelMiddleRange = middle[0].max - middle[0].min;
    out.valleyMiddleRange = middle[1].max - middle[1].min;
    return true;
}

// ---------------------------------------------------------------------------
// Freezing the generated geometry

void USERDIAMOND::freezeGeometry()
{
    if (!data_.stone.adjustable) {
        return;
    }
    std::vector<PLANE> planes;
    std::vector<std::string> names;
    // Planes and names are saved first, because the set-up rebuilds the stored and the generated
    // sides and their indices may change. The name is taken from the stored side each generated
    // one came from.
    for (int j = 0; j < sideCount; ++j) {
        planes.push_back(sides[j].plane);
        const int source = static_cast<size_t>(j) < sideSources_.size() ? sideSources_[static_cast<size_t>(j)] : -1;
        const bool named = source >= 0 && static_cast<size_t>(source) < data_.stone.sideNames.size();
        names.push_back(named ? data_.stone.sideNames[static_cast<size_t>(source)] : std::string());
    }
    // A selection outside the present sides falls back to side 0, so a side is looked for again
    // even when none was selected.
    const int selected = selectedSide_ >= 0 && selectedSide_ < sideCount ? selectedSide_ : 0;
    const GEMCAD_DESIGN design = data_.stone.design;
    // Works on copies, since the set-up ends in a recalculation that overwrites this model's own
    // polyhedron, and takes the design over into the very stone it would be read from.
    POLYHEDRON own;
    copyTo(own);
    if (!setFromPolyhedron(&own, &design, true, false, false)) {
        return;
    }
    selectedSide_ = -1;
    STORED_STONE& s = data_.stone;
    if (s.sideNames.empty()) {
        return;
    }
    for (size_t k = 0; k < planes.size(); ++k) {
        for (int j = 0; j < sideCount; ++j) {
            if (!PlanesMatch(sides[j].plane, planes[k])) {
                continue;
            }
            const int source = static_cast<size_t>(j) < sideSources_.size() ? sideSources_[static_cast<size_t>(j)] : -1;
            // The name goes to the stored side behind the matching generated one, and to the
            // derived list as well, because that list was already filled during the set-up's
            // recalculation.
            if (source >= 0 && static_cast<size_t>(source) < s.sideNames.size()) {
                s.sideNames[static_cast<size_t>(source)] = names[k];
                if (static_cast<size_t>(source) < sideNames_.size()) {
                    sideNames_[static_cast<size_t>(j)] = names[k];
                }
            }
            // The selection was reset to -1 above, so it stays empty when the selected plane is
            // not found again.
            if (static_cast<int>(k) == selected) {
                selectedSide_ = j;
            }
            break;
        }
    }
}

// ---------------------------------------------------------------------------
// Set-up from classified planes

void USERDIAMOND::classifyByPlanes(const std::vector<PLANE>& given, const std::vector<int>& classes)
{
    STORED_STONE& s = data_.stone;
    ClearSideLists(s);
    for (size_t j = 0; j < storedSidePlanes_.size() && j < s.loops.size(); ++j) {
        // Given classes: 0 girdle, 1 pavilion, 2 crown.
        int cls = SIDE_CLASS_GIRDLE;
        for (size_t k = 0; k < given.size() && k < classes.size(); ++k) {
            // The order of the given planes decides: the first match gives the class and ends the
            // search, so a plane listed under two classes counts as the earlier.
            if (PlanesMatch(storedSidePlanes_[j], given[k])) {
                cls = classes[k] == 1 ? SIDE_CLASS_PAVILION : classes[k] == 2 ? SIDE_CLASS_CROWN : SIDE_CLASS_GIRDLE;
                break;
            }
        }
        AddSideToClass(s, j, cls);
    }
}

bool USERDIAMOND::setFromClassifiedPlanes(const POLYHEDRON* polyhedron, const CLASSIFIED_PLANES& planes)
{
    STORED_STONE& s = data_.stone;
    s.azimuths = planes.azimuths;
    std::vector<PLANE> given;
    std::vector<int> classes;
    auto add = [&](const std::vector<PLANE>& list, int cls) {
        for (const PLANE& p : list) {
            given.push_back(p);
            classes.push_back(cls);
        }
    };
    add(planes.girdle, 0);
    add(planes.pavilion1, 1);
    add(planes.pavilion2, 1);
    add(planes.crown1, 2);
    add(planes.crown2, 2);
    add(planes.crown3, 2);
    // The two extra planes come last, so they decide only for sides that no listed facet plane
    // matches.
    add({planes.crownExtra}, 2);
    add({planes.pavilionExtra}, 1);
    if (!polyhedron || polyhedron->vertexCount <= 0 || polyhedron->boneCount <= 0 || polyhedron->sideCount <= 0 ||
        polyhedron->vertexCount + polyhedron->sideCount != polyhedron->boneCount + 2) {
        return false;
    }
    s.adjustable = true;
    std::unique_ptr<POLYHEDRON> working(convexRebuild(polyhedron));
    if (!working || working->sideCount == 0) {
        return false;
    }
    storeGeometry(*working);
    // The given planes are in the frame of the incoming polyhedron, so they must be compared
    // before normalise moves the stone. The classes are kept by side index and are not derived
    // from the angles afterwards.
    classifyByPlanes(given, classes);
    nameSidesFromDesign();
    normalise(true, true);
    computeStoredSidePlanes();
    finishSetUp();
    return true;
}
