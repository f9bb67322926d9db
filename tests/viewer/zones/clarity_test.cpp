// Clarity grading: the score tables, inclusion positions, grading through
// the crown of a brilliant, the diamond's lines and summary, and the
// workers' bookkeeping.
#include "viewer/gem/ClarityEstimation.h"
#include "viewer/gem/ClarityGrading.h"

#include "../../common/CubePolyhedron.h"
#include "Diamond/CuttingRegistry.h"
#include "document/DiamondPrice.h"
#include "viewer/gem/PolyhedronHelpers.h"
#include "viewer/scene/ZoneCalc.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// Stretches a cube centred on the origin: a negative coordinate moves to lo, any other to hi. Each
// component of lo must be below that of hi, or the sides turn inside out. The caller owns the
// result.
POLYHEDRON* Box(const DEVORU& lo, const DEVORU& hi)
{
    POLYHEDRON* cube = vt_test::MakeCube(1);
    for (int i = 0; i < cube->vertexCount; ++i) {
        DEVORU& v = cube->vertices[i];
        v = DEVORU(v.x < 0 ? lo.x : hi.x, v.y < 0 ? lo.y : hi.y, v.z < 0 ? lo.z : hi.z);
    }
    // The planes still describe the original cube until this runs.
    cube->computeSidePlanes();
    return cube;
}

// A default brilliant, its table up, and points within it.
struct Brilliant {
    Brilliant()
    {
        std::unique_ptr<DIAMOND_PRICE> model(MakeDefaultBrilliantModel());
        polyhedron = new POLYHEDRON();
        model->copyTo(*polyhedron);
        PolyhedronBounds(polyhedron, &bounds);
    }
    // The stone is held by a raw pointer and freed here, so a Brilliant must not be copied; tests
    // that hand a stone to ClarityInput make a separate copy of it.
    ~Brilliant() { delete polyhedron; }
    DEVORU Centre() const { return DEVORU(bounds.mean[0], bounds.mean[1], bounds.mean[2]); }
    POLYHEDRON* polyhedron;
    PolyhedronBoundsRecord bounds;
};

// Takes ownership of body, which is why the tests can pass the result of Box straight in.
ClarityInclusionInput Inclusion(POLYHEDRON* body, const char* name, int kind = 2, const char* appraiser = "")
{
    ClarityInclusionInput in;
    in.polyhedron.reset(body);
    in.name = name;
    in.kind = kind;
    in.appraiserText = appraiser;
    return in;
}

}  // namespace

TEST(ClarityTables, SizeScoresGradesAndNames)
{
    // The scale is flat at both ends: 0 and 0.006 score the same 1.25, and from 2.0 to 7.0 the
    // score stays at 16.75.
    struct {
        double size, score;
    } sizes[] = {{0.008, 1.75}, {0.006, 1.25}, {0.0, 1.25}, {0.05, 5.75}, {2.0, 16.75}, {7.0, 16.75}};
    for (const auto& c : sizes)
        EXPECT_DOUBLE_EQ(InclusionSizeScore(c.size), c.score) << c.size;

    ClarityGroup group;
    group.category = 0;
    group.kind = 2;
    group.count = 3;
    group.size = 0.05;
    // Reads category, kind, count and size, and writes score, code, grade, name and borderline.
    // Size 0.05 alone scores 5.75, so this group gains 1 on top of it.
    GradeImageGroup(&group);
    EXPECT_DOUBLE_EQ(group.score, 6.75);
    EXPECT_EQ(group.code, 6);
    EXPECT_EQ(group.grade, 4);
    EXPECT_EQ(group.name, "VS2");
    // Borderline means that half a point more would pass the next limit. 6.75 + 0.5 is 7.25, still
    // below 7.5, the limit that separates grades 4 and 5 in the two checks that follow.
    EXPECT_FALSE(group.borderline);

    EXPECT_EQ(ClarityGradeIndex(7.2, 0), 4);
    EXPECT_EQ(ClarityGradeIndex(7.7, 0), 5);
    group.size = 0.05;
    group.kind = 3;  // 6.75 - 0.5: still VS2, but 6.25 + 0.5 does not pass 7.5 either
    GradeImageGroup(&group);
    EXPECT_DOUBLE_EQ(group.score, 6.25);
    EXPECT_FALSE(group.borderline);
    group.kind = 1;  // 7.25: 7.75 passes 7.5
    GradeImageGroup(&group);
    EXPECT_TRUE(group.borderline);
    EXPECT_EQ(ClarityGradeIndex(0.5, 2), 0);
    EXPECT_EQ(ClarityGradeIndex(2500, 3), 7);

    // Count codes: category 3 with many images by score; others by count.
    struct {
        // The code is not simply the count: nine images in category 3 give 6, 3 or 1 as the size
        // grows, and three in category 1 give 3 when small but 1 when large.
        int category, count;
        double size;
        int code;
    } codes[] = {{3, 9, 0.05, 6}, {3, 9, 0.12, 3}, {3, 9, 1.0, 1}, {1, 3, 0.05, 3}, {1, 3, 0.5, 1}, {2, 2, 0.05, 1}};
    for (const auto& c : codes) {
        ClarityGroup g;
        g.category = c.category;
        g.count = c.count;
        g.size = c.size;
        GradeImageGroup(&g);
        EXPECT_EQ(g.code, c.code) << c.category << " " << c.count << " " << c.size;
    }

    EXPECT_STREQ(ClarityGradeName(0), "IF");
    EXPECT_STREQ(ClarityGradeName(7), "I1");
    // Grades run from 0 to 7, and an index on either side of that gives a name instead of reading
    // past the table.
    EXPECT_STREQ(ClarityGradeName(8), "n/a");
    EXPECT_STREQ(ClarityGradeName(-1), "n/a");
    EXPECT_EQ(ClarityKindOfType(MakeGuid("{51C443DE-B746-4E90-87FA-A70BC1AF0000}")), 5);
    EXPECT_EQ(ClarityKindOfType(MakeGuid("{C0158923-75DA-4942-BFE1-F425EB8A9337}")), 3);
    // Differs from the identifier above in its last digit only and gets kind 2 instead of 3, so
    // the whole value has to match.
    EXPECT_EQ(ClarityKindOfType(MakeGuid("{C0158923-75DA-4942-BFE1-F425EB8A9338}")), 2);
}

TEST(ClarityTables, ImagesCountWhenNearTheLargest)
{
    // One group through all steps, so each row depends on those before it. 0.03 is 0.6 of the
    // largest and counts, 0.02 is 0.4 and does not. 0.2 dwarfs the old 0.05 and restarts the count
    // at 1, whereas 0.3 is close enough to 0.2 that the count goes on to 3.
    ClarityGroup g;
    const struct {
        double h;
        int count;
        double largest;
    } steps[] = {{0.05, 1, 0.05}, {0.03, 2, 0.05}, {0.02, 2, 0.05}, {0.2, 1, 0.2}, {0.15, 2, 0.2}, {0.3, 3, 0.3}};
    for (const auto& s : steps) {
        AddClarityImage(&g, s.h);
        EXPECT_EQ(g.count, s.count) << s.h;
        EXPECT_EQ(g.size, s.largest) << s.h;
    }
}

TEST(InclusionPosition, InsideOutsideCrossingAndByEdgeSamples)
{
    std::unique_ptr<POLYHEDRON> stone(vt_test::MakeCube(1));
    struct {
        const char* name;
        DEVORU lo, hi;
        // 1 is inside, 0 outside and 2 crossing the surface; -1 is kept for a missing body. The
        // last case cannot be settled from the vertices, which all lie outside, so points along
        // the edges have to be tested as well.
        int position;
    } cases[] = {
        {"inside", {-0.2, -0.2, -0.2}, {0.2, 0.2, 0.2}, 1},
        {"outside", {1.5, 1.5, 1.5}, {2, 2, 2}, 0},
        {"crossing", {0.8, -0.1, -0.1}, {1.3, 0.1, 0.1}, 2},
        // Every vertex outside, the long edges through the stone.
        {"through", {-2, -0.1, -0.1}, {2, 0.1, 0.1}, 2},
    };
    for (const auto& c : cases) {
        std::unique_ptr<POLYHEDRON> body(Box(c.lo, c.hi));
        EXPECT_EQ(InclusionPosition(stone.get(), body.get()), c.position) << c.name;
    }
    EXPECT_EQ(InclusionPosition(nullptr, stone.get()), -1);
    EXPECT_EQ(InclusionPosition(stone.get(), nullptr), -1);
}

TEST(GradeInclusion, SmallInclusionUnderTheTableIsSeenOverIt)
{
    Brilliant b;
    const DEVORU c = b.Centre();
    const double r = 0.02 * b.bounds.largest;
    std::unique_ptr<POLYHEDRON> body(Box(c - DEVORU(r, r, r), c + DEVORU(r, r, r)));
    ClarityGroup best;
    ASSERT_TRUE(GradeInclusion(b.polyhedron, 2.42, body.get(), 2, 0, &best));
    EXPECT_EQ(best.category, 0);  // its image overlaps the table
    // Lower bounds only, since the number and size of the images follow from the stone's facets.
    EXPECT_GE(best.count, 1);
    EXPECT_GT(best.size, 0);
    EXPECT_GE(best.grade, 1);
    EXPECT_EQ(best.name, ClarityGradeName(best.grade));
    EXPECT_FALSE(GradeInclusion(nullptr, 2.42, body.get(), 2, 0, &best));
}

TEST(ComputeClarity, NoProcessedInclusionGivesIF)
{
    Brilliant b;
    ClarityInput input;
    // The input owns and frees its diamond, so it gets a copy and leaves the fixture's stone
    // alone.
    input.diamond.reset(new POLYHEDRON());
    b.polyhedron->copyTo(*input.diamond);
    const DEVORU far = b.Centre() + DEVORU(100, 0, 0);
    input.inclusions.push_back(Inclusion(Box(far, far + DEVORU(1, 1, 1)), "far away"));
    ClarityResult result;
    // Having nothing to grade is a success with an answer, not a failure.
    ASSERT_TRUE(ComputeClarity(input, &result));
    EXPECT_EQ(result.summary, "No inclusions detected in this diamond.");
    EXPECT_EQ(result.clarityName, "IF");
    EXPECT_TRUE(result.lines.empty());
}

TEST(ComputeClarity, LinesWorstFirstOutsideSkippedCrossingOnSurface)
{
    Brilliant b;
    ClarityInput input;
    input.diamond.reset(new POLYHEDRON());
    b.polyhedron->copyTo(*input.diamond);
    const DEVORU c = b.Centre();
    const double s = b.bounds.largest;
    const double r = 0.01 * s;
    const double big = 0.1 * s;
    const double halfWidth = b.bounds.size[0] / 2;
    input.inclusions.push_back(Inclusion(Box(c - DEVORU(r, r, r), c + DEVORU(r, r, r)), "small", 3, "I2"));
    input.inclusions.push_back(
        Inclusion(Box(c + DEVORU(3 * s, 0, 0), c + DEVORU(3 * s + big, big, big)), "outside"));
    // Centred on the stone's extreme x, so one half reaches inside and the other stands out.
    input.inclusions.push_back(Inclusion(Box(c + DEVORU(halfWidth - big, -big, -big), c + DEVORU(halfWidth + big, big, big)),
                                         "crossing"));
    input.inclusions.push_back(Inclusion(Box(c - DEVORU(big, big, big), c + DEVORU(big, big, big)), "large"));
    ClarityResult result;
    ASSERT_TRUE(ComputeClarity(input, &result));
    // Four went in and the outside one must be missing. Fatal, because the lines are indexed up to
    // 2 below.
    ASSERT_EQ(result.lines.size(), 3u);
    for (size_t i = 1; i < result.lines.size(); ++i)
        EXPECT_GE(result.lines[i - 1].grade, result.lines[i].grade);
    int worst = 0;
    bool small = false, crossing = false, large = false;
    for (const ClarityLine& line : result.lines) {
        worst = std::max(worst, line.grade);
        EXPECT_EQ(line.text.find("outside"), std::string::npos);
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test. The appraiser's text shows up in brackets followed by a colon, and
        // inclusions without one have neither.
        if (line.text.rfind("small (I2):  Inside  Probable group: ", 0) == 0)
            small = true;
        if (line.text.rfind("crossing On surface Probable group: ", 0) == 0)
            crossing = true;
        if (line.text.rfind("large Inside  Probable group: ", 0) == 0)
            large = true;
    }
    EXPECT_TRUE(small && crossing && large) << result.lines[0].text << "|" << result.lines[1].text << "|"
                                            << result.lines[2].text;
    // The stone is graded by its worst inclusion, not by an average.
    EXPECT_EQ(result.clarityName, ClarityGradeName(worst));
    EXPECT_EQ(result.summary, "Assumed diamond clarity is " + result.clarityName);
    EXPECT_GE(result.lines[0].grade, result.lines[2].grade);
}

TEST(ComputeClarity, CancelledLeavesTheResultAlone)
{
    Brilliant b;
    ClarityInput input;
    input.diamond.reset(new POLYHEDRON());
    b.polyhedron->copyTo(*input.diamond);
    ClarityResult result;
    result.summary = "kept";
    // Set before the call, so the work must notice it and return false without writing even part
    // of a result.
    std::atomic<bool> cancel{true};
    EXPECT_FALSE(ComputeClarity(input, &result, &cancel));
    EXPECT_EQ(result.summary, "kept");
}

namespace {

class Target final : public IClarityTarget {
public:
    // No diamond stands for no open model, the case in which every estimate has to fail.
    Kavem::Diamond* GetClarityDiamond() override { return nullptr; }
    intptr_t GetClarityOwner() override { return 7; }
    std::shared_ptr<ClarityResult> GetClarityResult() override { return result; }
    // Shared, so whoever obtained it through GetClarityResult can keep it alive independently of
    // the target.
    std::shared_ptr<ClarityResult> result = std::make_shared<ClarityResult>();
};

}  // namespace

TEST(ClarityEstimator, WithoutOpenModelEstimateFailsAndWorkersStillEnd)
{
    // Has to precede MakeClarityEstimator, which depends on the maker registered here.
    CClarityEstimator::Install();
    IClarityEstimator* estimator = MakeClarityEstimator(nullptr);
    ASSERT_NE(estimator, nullptr);
    void* face = nullptr;
    EXPECT_EQ(estimator->QueryInterface(&IID_IClarityEstimator, &face), 0);
    EXPECT_EQ(face, estimator);
    EXPECT_EQ(estimator->QueryInterface(&IID_IBlwInterface, &face), 0);
    Target target;
    EXPECT_FALSE(estimator->Estimate(&target));
    EXPECT_FALSE(estimator->Estimate(nullptr));
    EXPECT_FALSE(estimator->EstimateAsync(nullptr));
    // Starting succeeds even though the estimate cannot: the missing model is discovered only in
    // the worker.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(estimator->EstimateAsync(&target));
    // Must come before the checks and before target goes out of scope, since the workers were
    // given its address.
    StopClarityWorkers();
    EXPECT_EQ(CClarityEstimator::RunningWorkers(), 0);
    // A worker that fails still has to clear the busy mark, and it leaves the summary empty.
    EXPECT_FALSE(target.result->busy);
    EXPECT_TRUE(target.result->summary.empty());
    // Gives 0 although the pointer was handed out twice by QueryInterface, so those calls are not
    // balanced by releases of their own.
    EXPECT_EQ(estimator->Release(), 0);
    // The two hooks are global; clearing them keeps later tests in the same program from reaching
    // this estimator.
    SetClarityEstimatorMaker(nullptr);
    SetClarityWorkersStopper(nullptr);
}

TEST(ComputeClarity, WorkersOnTheirOwnCopiesAgree)
{
    Brilliant b;
    const DEVORU c = b.Centre();
    const double r = 0.03 * b.bounds.largest;
    // Builds every polyhedron anew on each call, so no two inputs share geometry that a grading
    // run might touch.
    auto makeInput = [&] {
        ClarityInput input;
        input.diamond.reset(new POLYHEDRON());
        b.polyhedron->copyTo(*input.diamond);
        input.inclusions.push_back(Inclusion(Box(c - DEVORU(r, r, r), c + DEVORU(r, r, r)), "one"));
        input.inclusions.push_back(Inclusion(Box(c + DEVORU(r, r, 0), c + DEVORU(2 * r, 2 * r, r)), "two", 5));
        return input;
    };
    ClarityInput alone = makeInput();
    ClarityResult expected;
    // The single-threaded run sets the reference that the parallel ones are compared with.
    ASSERT_TRUE(ComputeClarity(alone, &expected));
    constexpr int kWorkers = 4;
    std::vector<ClarityInput> inputs;
    for (int i = 0; i < kWorkers; ++i)
        inputs.push_back(makeInput());
    // Both vectors have their final size before the first thread starts. The threads hold
    // references to elements, which a reallocation would leave dangling.
    std::vector<ClarityResult> results(kWorkers);
    std::vector<std::thread> workers;
    // The index is captured by value, because the loop changes it while earlier workers may not
    // have read it yet. The return value is dropped; a failed run shows up as a differing summary.
    for (int i = 0; i < kWorkers; ++i)
        workers.emplace_back([&, i] { ComputeClarity(inputs[i], &results[i]); });
    // Results may be read only after every join.
    for (std::thread& t : workers)
        t.join();
    for (const ClarityResult& result : results) {
        EXPECT_EQ(result.summary, expected.summary);
        ASSERT_EQ(result.lines.size(), expected.lines.size());
        for (size_t k = 0; k < result.lines.size(); ++k)
            EXPECT_EQ(result.lines[k].text, expected.lines[k].text);
    }
}
