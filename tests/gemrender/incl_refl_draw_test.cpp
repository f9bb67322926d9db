/*
 * Checks how the reflections of inclusions seen through a stone's facets are drawn, using a
 * receiver that records its calls as names and numbers. The first tests cover the sorting by
 * travel; the next build the reflections of one box facet and draw single pass levels; the last
 * run the whole facet pass over a brilliant on one or more threads. In the expected calls a
 * window's region is copied, its reflections are drawn as meshes or face by face, and the region
 * is pasted back. The offsets used to read the recorded numbers depend on the order in which the
 * recorder writes them.
 */
#include "rendering/reflections/InclReflDraw.h"

#include "Brilliant.h"
#include "InclusionBoxes.h"
#include "NullDiamondRenderer.h"
#include "gemrender/Crystal.h"
#include "gemrender/FacetOptics.h"
#include "gemrender/RenderBody.h"
#include "rendering/scene/InclusionArray.h"
#include "rendering/reflections/InclRefl.h"
#include "rendering/reflections/InclReflSearch.h"
#include "gemrender/scene/Scene1.h"
#include "gemrender/trace/FacetPass.h"
#include "gemrender/trace/ProjectedStone.h"
#include "rendering/Inclusion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace incl_refl_draw_test {

using namespace gemrender;
using gemrender::POLYHEDRON;  // not the engine's, which a unity batch may also see
using gemrender::test::BoxInclusion;
using gemrender::test::BoxStone;

namespace {

const CONFORM kIdentity(SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 0), 1);

// One receiver call with what it was given.
struct Call {
    // The arguments are widened to double, which holds int32 and float values exactly, so == on
    // two calls is an exact comparison and not one within a tolerance.
    std::string op;
    std::vector<double> data;
    bool operator==(const Call& o) const { return op == o.op && data == o.data; }
};

// Appends the inclusion, mean travel, corner total and face count, then six numbers for each
// corner. A view with 8 corners takes 4 + 48 = 52 numbers.
void AddView(std::vector<double>& d, const InclReflView& v)
{
    d.insert(d.end(), {double(v.inclusion), v.meanTravel, double(v.cornerTotal), double(v.faceCount)});
    for (int32_t k = 0; k < v.cornerTotal; ++k) {
        const InclReflCorner& c = v.cornerData[k];
        d.insert(d.end(), {c.u, c.v, c.x, c.y, c.z, c.travel});
    }
}

// Follows the face's index list, so the corners appear in drawing order. The length is 1 + 3 x
// corners + 3, which is 16 for a four-sided face; the traced face test counts on this to find what
// comes after it.
void AddFace(std::vector<double>& d, const InclReflFace& f)
{
    d.push_back(f.cornerCount);
    for (int32_t j = 0; j < f.cornerCount; ++j) {
        const InclReflCorner& c = f.corners[f.cornerIndex[j]];
        d.insert(d.end(), {c.x, c.y, c.z});
    }
    d.insert(d.end(), f.normal, f.normal + 3);
}

// Six leading numbers, then four for each exit: its weight and its point. Entries without an exit
// flag are passed over, so the length tells how many exits there were.
void AddPaths(std::vector<double>& d, const TraceBuffers& r)
{
    d.insert(d.end(), {double(r.deliveredCount), r.centre.x, r.centre.y, r.centre.z, double(r.filled),
                       double(r.segmentsFilled)});
    for (int i = 0; i < r.filled; ++i)
        if (r.exitFlags[i])
            d.insert(d.end(), {r.exitWeights[i], r.exitPoints[i].x, r.exitPoints[i].y, r.exitPoints[i].z});
}

// Copies the contents of its arguments during the call, since the pointers belong to the caller
// and the path buffer is a work buffer of the scene. Facet polygons are only counted, which lets
// the reflection calls of two runs be compared on their own.
class ReflectionRecorder : public NullDiamondRenderer {
public:
    // A signal keeps the number of polygons delivered before it.
    int32_t Command(int32_t code, int32_t, int32_t) override { return add("Signal", {double(code), double(polygons)}); }
    void DrawFacetPaths(int32_t, const TraceBuffers&, int32_t, int32_t) override { ++polygons; }
    int32_t CopyRegion(const InclusionRegion* w) override
    {
        std::vector<double> d{double(w->reflectionCount), w->weight, double(w->outlineCount)};
        d.insert(d.end(), w->outline, w->outline + 3 * w->outlineCount);
        return add("Copy", d);
    }
    int32_t PasteRegion(const InclusionRegion* w) override { return add("Paste", {double(w->reflectionCount)}); }
    int32_t DrawInclusionMesh(const InclusionMesh* m, const InclusionLight* s, float a) override
    {
        return add("Mesh", mesh(*m, *s, a));
    }
    int32_t DrawInclusionMeshTinted(const InclusionMesh* m, const InclusionLight* s, float a,
                                    const double A[3]) override
    {
        std::vector<double> d = mesh(*m, *s, a);
        d.insert(d.end(), A, A + 3);
        return add("MeshTinted", d);
    }
    int32_t SelectInclusionProgram(const int32_t* slot, const double colour[3], int32_t traced, float a) override
    {
        // The slot is the view's first word.
        const auto& view = *reinterpret_cast<const InclReflView*>(slot);
        // Slot, traced flag and alpha are at 0 to 2, the colour at 3 to 5 and the view from 6 on.
        std::vector<double> d{double(*slot), double(traced), a};
        d.insert(d.end(), colour, colour + 3);
        AddView(d, view);
        return add("Select", d);
    }
    int32_t CommitInclusionMesh(const InclusionMesh* m, int32_t traced) override
    {
        return add("Commit", {double(m->inclusion), double(traced)});
    }
    int32_t DrawInclusionFace(const InclusionFace* f, const double p[3]) override { return add("Face", face(*f, p)); }
    int32_t DrawInclusionFaceTinted(const InclusionFace* f, const double p[3], const double A[3]) override
    {
        std::vector<double> d = face(*f, p);
        d.insert(d.end(), A, A + 3);
        return add("FaceTinted", d);
    }
    int32_t DrawInclusionFaceLit(const InclusionFace* f, const double p[3], const TraceBuffers* r) override
    {
        std::vector<double> d = face(*f, p);
        AddPaths(d, *r);
        // Kept for its address alone, to show which buffer the paths came from; their contents are
        // already in d.
        lastPaths = r;
        return add("FaceLit", d);
    }
    int32_t DrawInclusionFaceLitTinted(const InclusionFace* f, const double p[3], const TraceBuffers* r,
                                       const double A[3]) override
    {
        std::vector<double> d = face(*f, p);
        AddPaths(d, *r);
        d.insert(d.end(), A, A + 3);
        lastPaths = r;
        return add("FaceLitTinted", d);
    }

    std::vector<std::string> Ops() const
    {
        std::vector<std::string> ops;
        for (const Call& c : calls)
            ops.push_back(c.op);
        return ops;
    }
    // Answers a call without data when op was not recorded, so tests check that data is not empty
    // before they index it.
    const Call& First(const std::string& op) const
    {
        static const Call none;
        for (const Call& c : calls)
            if (c.op == op)
                return c;
        return none;
    }

    // The thread that creates the recorder, which is the test's own. Calls that arrive on another
    // thread are counted in foreignCalls.
    std::thread::id caller = std::this_thread::get_id();
    std::vector<Call> calls;
    const TraceBuffers* lastPaths = nullptr;
    int polygons = 0;
    int foreignCalls = 0;

private:
    int32_t add(const char* op, std::vector<double> d)
    {
        if (std::this_thread::get_id() != caller)
            ++foreignCalls;
        calls.push_back({op, std::move(d)});
        return 0;
    }
    // Alpha is at 0, the shading at 1 to 3, the colour at 4 to 6 and the view from 7 on, which
    // puts the inclusion at 7 and its mean travel at 8.
    static std::vector<double> mesh(const InclReflView& m, const ReflectionShading& s, float a)
    {
        std::vector<double> d{a};
        d.insert(d.end(), s.shading, s.shading + 3);
        d.insert(d.end(), s.colour, s.colour + 3);
        AddView(d, m);
        return d;
    }
    // The shading is at 0 to 2, the mirrored direction at 3 to 5, the colour at 6 to 8 and the
    // face from 9 on. p must point to the start of a complete ReflectionShading, because the
    // mirror and colour are read through it; an array of three doubles would not do.
    static std::vector<double> face(const InclReflFace& f, const double p[3])
    {
        // The face operations are handed the whole shading record.
        const auto& s = *reinterpret_cast<const ReflectionShading*>(p);
        std::vector<double> d(p, p + 3);
        d.insert(d.end(), s.mirror, s.mirror + 3);
        d.insert(d.end(), s.colour, s.colour + 3);
        AddFace(d, f);
        return d;
    }
};

constexpr double kIndex = 2.4;
const DEVORU kEye(0, 0, -50);  // the eye at (0, 0, 50) above the box's top facet

// A scene with a diamond brilliant as its render body.
class BrilliantSceneFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        brilliant = test::BrilliantPolyhedron(error);
        ASSERT_TRUE(brilliant) << error;
        body = std::make_unique<RenderBody>(kIdentity, brilliant.get(), &diamond);
        scene.SetRenderBody(body.get());
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // scene goes before the body it was given, and the body before the polyhedron and crystal it
    // was built from.
    CIsotropicCrystal diamond;
    std::unique_ptr<POLYHEDRON> brilliant;
    std::unique_ptr<RenderBody> body;
    Scene1 scene;
};

// The box of half size 5 seen from above through its top facet (0), with
// the reflections of facet 0 built by the search and drawn as in pass L.
class ReflectionDrawFixture : public BrilliantSceneFixture {
protected:
    void SetUp() override
    {
        BrilliantSceneFixture::SetUp();
        scene.SetPrimaryReceiver(&receiver);
        stone = BoxStone(5);
        planes = BuildFacetPlanes(stone);
        setup = TraceSetup{&stone, &planes, DEVORU(0, 0, -1)};
        // One slot for each facet of the box. Build fills slot 0 only; the others stay null, and
        // TearDown passes them to Free as well.
        pass.reflections.assign(6, nullptr);
        pass.reflectionFirst = 3;
        pass.reflectionSpan = 5;
        pass.indices = {kIndex};
        pass.absorptions = {0};
    }
    void TearDown() override
    {
        for (CInclReflCollectionList* c : pass.reflections)
            InclusionReflections().Free(c);
    }
    CInclusion* Add(const DEVORU& centre, double half) { return inclusions.AddFromRecord(BoxInclusion(centre, half)); }
    // Builds windows for up to D reflections inside the stone. release() hands the collection over
    // to the pass, so a test that builds a second time must free the first collection before its
    // pointer is overwritten.
    void Build(int D)
    {
        pass.reflections[0] = BuildFacetReflections(stone, 0, kEye, stone, &inclusions, D, kIndex).release();
        ASSERT_TRUE(pass.reflections[0]);
    }
    // Levels count from 0 but the depth in the pass from 1, so level 0 is drawn with depth 1. A
    // level draws the windows whose reflection count equals it.
    void Draw(int L)
    {
        pass.depth = L + 1;
        DrawFacetReflections(scene, setup, pass, 0);
    }

    ReflectionRecorder receiver;
    ProjectedStone stone;
    FacetPlaneTable planes;
    TraceSetup setup;
    FacetPass pass;
    CInclusionArray inclusions;
};

using Ops = std::vector<std::string>;

}  // namespace

TEST(SortByTravel, DescendingPermutationOfTheKeys)
{
    const std::vector<std::vector<float>> cases = {
        {1, 2}, {2, 1}, {3, 1, 2}, {5, 5, 5, 5}, {1, 2, 3, 4, 5, 6}, {6, 5, 4, 3, 2, 1}, {2, -1, 2, 0.5f, -1, 7},
    };
    for (const auto& keys : cases) {
        std::vector<TravelKey> a;
        for (size_t i = 0; i < keys.size(); ++i)
            a.push_back({int32_t(i), keys[i]});
        // Both bounds are inclusive, hence size - 1.
        SortByTravel(a.data(), 0, int(a.size()) - 1);
        std::vector<int32_t> seen;
        for (size_t i = 0; i < a.size(); ++i) {
            // Key and index must move together; otherwise a sorted entry would lead to the wrong
            // reflection.
            EXPECT_EQ(a[i].key, keys[size_t(a[i].index)]);
            if (i) {
                EXPECT_GE(a[i - 1].key, a[i].key);
            }
            seen.push_back(a[i].index);
        }
        // The sorted indexes must be 0, 1, 2 and so on, which shows that no entry was lost or
        // doubled, even with equal keys.
        std::sort(seen.begin(), seen.end());
        for (size_t i = 0; i < seen.size(); ++i)
            EXPECT_EQ(seen[i], int32_t(i));
    }
    // A single element, or a range inside a larger array, stays put outside.
    std::vector<TravelKey> a = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
    SortByTravel(a.data(), 1, 1);
    EXPECT_EQ(a[1].index, 1);
    // Only entries 1 and 2 may trade places. Sorting the whole array would bring index 2 to the
    // front, so the unchanged ends show that the bounds are kept.
    SortByTravel(a.data(), 1, 2);
    EXPECT_EQ(a[0].index, 0);
    EXPECT_EQ(a[1].index, 2);
    EXPECT_EQ(a[3].index, 3);
}

// The first element is the pivot and the answer is its final place. Keys 3, 5, 1, 3 have two
// others not below the pivot, 5 and 3, so it ends at position 2 with 1 after it.
TEST(SortByTravel, PartitionPutsKeysNotBelowThePivotFirst)
{
    std::mt19937 random(7);
    // Twelve keys from six values must repeat, so equal keys occur in each round.
    std::uniform_int_distribution<int> key(0, 5);
    for (int round = 0; round < 50; ++round) {
        std::vector<TravelKey> a(12);
        for (int i = 0; i < 12; ++i)
            a[size_t(i)] = {i, float(key(random))};
        const float pivot = a[0].key;
        const int p = SortByTravelPartition(a.data(), 0, 11);
        EXPECT_EQ(a[size_t(p)].index, 0);
        for (int i = 0; i < 12; ++i)
            EXPECT_TRUE(i < p ? a[size_t(i)].key >= pivot : i == p || a[size_t(i)].key < pivot) << round;
    }
}

TEST_F(ReflectionDrawFixture, EachWindowIsDrawnInThePassOfItsReflectionCount)
{
    Add(DEVORU(0, 0, -2), 1);
    Build(1);
    std::vector<int> drawnIn;
    // The collection holds windows with 0 and 1 reflections, so level 2 must leave no call at all,
    // not even a copy and paste with nothing between them.
    for (int L : {2, 1, 0}) {
        receiver.calls.clear();
        Draw(L);
        if (receiver.calls.empty())
            continue;
        drawnIn.push_back(L);
        EXPECT_EQ(receiver.Ops(), (Ops{"Copy", "Mesh", "Paste"})) << L;
        EXPECT_EQ(receiver.calls[0].data[0], L);
    }
    EXPECT_EQ(drawnIn, (std::vector<int>{1, 0}));
}

TEST_F(ReflectionDrawFixture, NothingWithAnAlternativeReceiverOrWithoutAPrimaryOne)
{
    Add(DEVORU(0, 0, -2), 1);
    Build(0);
    NullDiamondRenderer other;
    // An alternative receiver switches the reflections off even though the primary one is still
    // set.
    scene.SetAlternativeReceiver(&other);
    Draw(0);
    EXPECT_TRUE(receiver.calls.empty());
    scene.SetAlternativeReceiver(nullptr);
    scene.SetPrimaryReceiver(nullptr);
    Draw(0);
    EXPECT_TRUE(receiver.calls.empty());
    // The same pass now draws, so the silence above came from the receivers and not from an empty
    // collection.
    scene.SetPrimaryReceiver(&receiver);
    Draw(0);
    EXPECT_EQ(receiver.Ops(), (Ops{"Copy", "Mesh", "Paste"}));
}

TEST_F(ReflectionDrawFixture, ReflectionsOfAWindowAreDrawnFarthestFirst)
{
    Add(DEVORU(-2, 0, -1), 0.5);  // inclusion 0, near the facet
    Add(DEVORU(2, 0, -3), 0.5);   // inclusion 1, deeper
    Build(0);
    Draw(0);
    ASSERT_EQ(receiver.Ops(), (Ops{"Copy", "Mesh", "Mesh", "Paste"}));
    // Mesh data: alpha, three shading values, colour, then the view.
    EXPECT_EQ(receiver.calls[1].data[7], 1);
    EXPECT_EQ(receiver.calls[2].data[7], 0);
    // Mean travel is what the order is based on. Drawing the longest first lets a nearer inclusion
    // cover a farther one where they overlap.
    EXPECT_GT(receiver.calls[1].data[8], receiver.calls[2].data[8]);
}

// A surface factor of 0 with a split factor of 1 lets the reflection go out as one mesh; otherwise
// its faces are sent singly between Select and Commit. A split factor other than 1 also has the
// light followed from the face, giving the Lit calls. An absorbing stone selects the Tinted forms,
// and option 16 takes the tint away again except for traced faces.
TEST_F(ReflectionDrawFixture, OpticsChooseTheReceiverOperations)
{
    struct Case {
        const char* name;
        double surfaceFactor, splitFactor;
        bool absorbing;
        int options;
        Ops ops;
    };
    const Case cases[] = {
        {"plain", 0, 1, false, 0, {"Copy", "Mesh", "Paste"}},
        {"plain, absorbing", 0, 1, true, 0, {"Copy", "MeshTinted", "Paste"}},
        {"plain, absorbing, plain colours", 0, 1, true, 16, {"Copy", "Mesh", "Paste"}},
        {"faces", 0.5, 1, false, 0, {"Copy", "Select", "Face", "Commit", "Paste"}},
        {"faces, absorbing", 0.5, 1, true, 0, {"Copy", "Select", "FaceTinted", "Commit", "Paste"}},
        {"faces, absorbing, plain colours", 0.5, 1, true, 16, {"Copy", "Select", "Face", "Commit", "Paste"}},
        {"traced", 0, 0.5, false, 0, {"Copy", "Select", "FaceLit", "Commit", "Paste"}},
        {"traced, absorbing", 0, 0.5, true, 0, {"Copy", "Select", "FaceLitTinted", "Commit", "Paste"}},
        {"traced, absorbing, plain colours", 0, 0.5, true, 16, {"Copy", "Select", "FaceLitTinted", "Commit", "Paste"}},
    };
    CInclusion* inclusion = Add(DEVORU(0, 0, -2), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CInclusionMaterial m;
        m.Reset();
        m.surfaceFactor = c.surfaceFactor;
        m.splitFactor = c.splitFactor;
        inclusion->SetMaterial(m);
        // A reflection carries its own optics, so the collection is built again after the material
        // has changed. In the first round the slot is still null.
        InclusionReflections().Free(pass.reflections[0]);
        Build(0);
        pass.absorbing = c.absorbing;
        scene.SetTraceOptions(c.options);
        receiver.calls.clear();
        Draw(0);
        EXPECT_EQ(receiver.Ops(), c.ops);
        // Only one face is drawn in these cases, so Commit is call 3. It must repeat the traced
        // flag given to Select.
        if (c.ops[1] == "Select") {
            const double traced = c.splitFactor != 1 ? 1 : 0;
            EXPECT_EQ(receiver.calls[1].data[1], traced);
            EXPECT_EQ(receiver.calls[3].data[1], traced);
        }
    }
}

TEST_F(ReflectionDrawFixture, ShadingColourAndAlphaOfAPlainReflection)
{
    CInclusion* inclusion = Add(DEVORU(0, 0, -2), 1);
    CInclusionMaterial m;
    m.Reset();
    m.display[0] = 0.2, m.display[1] = 0.3, m.display[2] = 0.4;  // base colour
    m.colour[0] = 0.5, m.colour[1] = 0.6, m.colour[2] = 0.7;     // colour B
    m.absorbedShare = 0.25;
    m.lastWord = 1;
    m.lastValue = 0.4;  // opacity factor
    inclusion->SetMaterial(m);
    Build(1);
    // The view runs straight along the facet normal. Fresnel's law reflects ((2.4 - 1) / (2.4 +
    // 1))^2, about 0.17, there, so about 0.83 passes through.
    const float weight = float(1 - FresnelReflectance(-1, kIndex));

    scene.SetGamma(0.5);
    Draw(1);
    const Call& deeper = receiver.First("Mesh");
    ASSERT_FALSE(deeper.data.empty());
    // Pass level 1: 0.5^(1 / gamma) / 1, times (1 - opacity factor).
    EXPECT_FLOAT_EQ(float(deeper.data[0]), 0.25f * 0.6f);

    receiver.calls.clear();
    Draw(0);
    const Call& direct = receiver.First("Mesh");
    ASSERT_FALSE(direct.data.empty());
    // Level 0 has no reduction for depth, so alpha is 1 - 0.4 = 0.6, against 0.25 x 0.6 = 0.15 at
    // level 1.
    EXPECT_FLOAT_EQ(float(direct.data[0]), 0.6f);
    EXPECT_DOUBLE_EQ(direct.data[1], 0);
    EXPECT_DOUBLE_EQ(direct.data[2], 0);
    // The absorbed share of 0.25 is taken off what the facet lets through: about 0.83 x 0.75 =
    // 0.62.
    EXPECT_FLOAT_EQ(float(direct.data[3]), weight * 0.75f);
    EXPECT_EQ(std::vector<double>(direct.data.begin() + 4, direct.data.begin() + 7),
              (std::vector<double>{0.5, 0.6, 0.7}));

    // Option 16 replaces colour B by the base colour. It stays set for the rest of the test, and
    // the product expected from the face program below depends on it.
    scene.SetTraceOptions(16);
    receiver.calls.clear();
    Draw(0);
    EXPECT_EQ(std::vector<double>(receiver.calls[1].data.begin() + 4, receiver.calls[1].data.begin() + 7),
              (std::vector<double>{0.2, 0.3, 0.4}));

    // The face program's colour: base colour times colour B in plain colours.
    m.surfaceFactor = 0.5;
    inclusion->SetMaterial(m);
    InclusionReflections().Free(pass.reflections[0]);
    Build(0);
    receiver.calls.clear();
    Draw(0);
    const Call& select = receiver.First("Select");
    ASSERT_FALSE(select.data.empty());
    // The products for the three channels are 0.2 x 0.5, 0.3 x 0.6 and 0.4 x 0.7.
    EXPECT_NEAR(select.data[3], 0.1, 1e-12);
    EXPECT_NEAR(select.data[4], 0.18, 1e-12);
    EXPECT_NEAR(select.data[5], 0.28, 1e-12);
}

TEST_F(ReflectionDrawFixture, TracedFaceSendsItsLightOutOfTheStoneFromItsCentre)
{
    CInclusion* inclusion = Add(DEVORU(0, 0, -2), 1);
    CInclusionMaterial m;
    m.Reset();
    m.splitFactor = 0.5;
    inclusion->SetMaterial(m);
    Build(0);
    Draw(0);
    const Call& lit = receiver.First("FaceLit");
    ASSERT_FALSE(lit.data.empty());
    // The paths are handed over in the calling thread's work buffer and not in one made for the
    // face.
    EXPECT_EQ(receiver.lastPaths, &scene.CallerWorkBuffer());
    // Shading: (1 - split) x weight is the light followed from the face.
    const float weight = float(1 - FresnelReflectance(-1, kIndex));
    EXPECT_FLOAT_EQ(float(lit.data[1]), 0.5f * weight);
    // The top face of the inclusion (z = -1), its light mirrored upwards.
    EXPECT_EQ(std::vector<double>(lit.data.begin() + 3, lit.data.begin() + 6), (std::vector<double>{0, 0, 1}));
    // Paths: no vertices, the face centre, and an exit through the top.
    const size_t paths = 9 + 1 + 3 * 4 + 3;
    // The face part takes 9 + 1 + 12 + 3 = 25 numbers, so the paths start at 25. An exit adds four
    // numbers at once, so a size above paths + 6 means at least one complete exit, and its z at
    // paths + 9 can be read.
    ASSERT_GT(lit.data.size(), paths + 6);
    EXPECT_EQ(lit.data[paths], 0);
    EXPECT_EQ(std::vector<double>(lit.data.begin() + paths + 1, lit.data.begin() + paths + 4),
              (std::vector<double>{0, 0, -1}));
    EXPECT_GE(lit.data[paths + 4], 1);
    // z = 5 is the top facet of the box, where the light going straight up from the face leaves
    // the stone.
    EXPECT_NEAR(lit.data[paths + 9], 5, 1e-12);
}

TEST_F(ReflectionDrawFixture, WindowsWithoutOutlineAndFacesOutsideTheViewAreSkipped)
{
    // Two windows made by hand: one whose outline closed no loop, one with
    // a face naming a vertex its reflection does not have.
    auto* collection = new CInclReflCollectionList;
    // The pass owns the collection from here on, and TearDown frees it like one made by Build.
    pass.reflections[0] = collection;
    for (bool outlined : {false, true}) {
        auto* window = new CInclReflInFacet;
        window->window = std::make_unique<ZRList>();
        if (outlined) {
            const double square[] = {0, 0, 1, 0, 1, 1, 0, 1};
            ZOList outline(4, square);
            // The plane with normal (0, 0, 1) and d = -5 is z = 5, so the flat square becomes an
            // outline on the box's top facet.
            LiftOntoPlane(PLANE(DEVORU(0, 0, 1), -5), *window->window, outline);
        }
        window->intensity = 1;
        auto* r = new CInclRefl;
        r->optics.surfaceFactor = 0.5;
        r->direction = DEVORU(0, 0, -1);
        for (int i = 0; i < 3; ++i) {
            auto* v = new CInclVertex;
            // The y term is 1 for the third vertex only, giving (0, 0, 5), (1, 0, 5) and (2, 1,
            // 5), which do not lie on one line.
            v->position = v->source = DEVORU(i, i == 2, 5);
            r->AppendVertex(v);
            r->AppendTestVertex(v);
        }
        // With three vertices the valid indexes are 0 to 2. The face that ends in 7 must be
        // dropped before its corners are looked up, since there is no such entry to read.
        for (int32_t last : {2, 7}) {
            auto* face = new InclReflFace;
            AllocateFace(*face, 3);
            face->cornerIndex[0] = 0, face->cornerIndex[1] = 1, face->cornerIndex[2] = last;
            face->normal[2] = 1;
            r->AppendFace(face);
        }
        window->Append(r);
        collection->Append(window);
    }
    // The receiver is handed views, so they are made only after the last window, vertex and face
    // has been added.
    collection->BuildViews(0);
    Draw(0);
    // Of two windows with two faces each, one face in one window is left to draw.
    EXPECT_EQ(receiver.Ops(), (Ops{"Copy", "Select", "Face", "Commit", "Paste"}));
}

// ---------------------------------------------------------------------------
// The facet pass with inclusion reflections.

namespace {

class ReflectionPassFixture : public BrilliantSceneFixture {
protected:
    void SetUp() override
    {
        BrilliantSceneFixture::SetUp();
        scene.SetCamera(&camera);
        scene.SetRenderMode(4);
        scene.SetFirstDepth(1);
        scene.SetLastDepth(3);
        scene.SetInclusions(&inclusions);
        // The inclusions must be enabled and the scene must have a reflection builder; the last
        // test takes these away in turn and expects no calls.
        inclusions.SetEnabled(1);
        scene.SetFacetReflections(&InclusionReflections());
        inclusions.AddFromRecord(BoxInclusion(DEVORU(0.1, 0.05, -0.3), 0.08));
        inclusions.AddFromRecord(BoxInclusion(DEVORU(-0.2, 0.1, -0.1), 0.05));
        // The planes are worked out from the projected stone, and the setup points to both, so the
        // projection comes first and the members must outlast the runs.
        ProjectStone(*brilliant, kIdentity, stone);
        planes = BuildFacetPlanes(stone);
        setup = TraceSetup{&stone, &planes, DEVORU(0, 0, -1)};
    }
    // The processor count is set through a free function and outlives the fixture, so it is put
    // back to 0 for the tests that follow.
    void TearDown() override { SetFacetPassProcessors(0); }
    // Draws the whole facet pass into a new recorder. The recorders are held by pointer, so a
    // reference returned earlier stays valid when runs grows and a test can compare several runs.
    ReflectionRecorder& Run(int processors, int options = 0)
    {
        runs.push_back(std::make_unique<ReflectionRecorder>());
        scene.SetPrimaryReceiver(runs.back().get());
        scene.SetTraceOptions(options);
        SetFacetPassProcessors(processors);
        RunFacetPass(scene, kIdentity, setup);
        return *runs.back();
    }
    // Signals are left out because they carry polygon counts, which change when the facets are not
    // traced, while the reflections must not.
    static std::vector<Call> Reflections(const ReflectionRecorder& r)
    {
        std::vector<Call> out;
        for (const Call& c : r.calls)
            if (c.op != "Signal")
                out.push_back(c);
        return out;
    }
    // The signals' codes, or with after the polygons delivered before each.
    static std::vector<double> Signals(const ReflectionRecorder& r, bool after = false)
    {
        std::vector<double> out;
        for (const Call& c : r.calls)
            if (c.op == "Signal")
                out.push_back(c.data[after ? 1 : 0]);
        return out;
    }

    Camera camera{20, 0, 0};
    CInclusionArray inclusions;
    ProjectedStone stone;
    FacetPlaneTable planes;
    TraceSetup setup;
    std::vector<std::unique_ptr<ReflectionRecorder>> runs;
};

}  // namespace

TEST_F(ReflectionPassFixture, WorkersAndTheCallingThreadDrawTheSameReflections)
{
    const ReflectionRecorder& single = Run(1);
    const ReflectionRecorder& pooled = Run(3);
    // Levels 1 and 0 are both within the reflection depth of 1.
    EXPECT_EQ(Signals(single), (std::vector<double>{7, 8, 7, 8}));
    // One pair, 7 and 8, belongs to each level that draws reflections, here levels 1 and 0.
    EXPECT_EQ(Signals(pooled), Signals(single));
    const std::vector<Call> drawn = Reflections(single);
    ASSERT_FALSE(drawn.empty());
    // The calls must agree in order as well as in values, so results from the workers have to
    // reach the receiver in the order a single thread gives.
    EXPECT_EQ(Reflections(pooled), drawn);
    EXPECT_EQ(pooled.foreignCalls, 0);
    EXPECT_GT(single.polygons, 0);
    EXPECT_EQ(pooled.polygons, single.polygons);
    // Both the direct windows and the reflected ones were drawn.
    bool direct = false, reflected = false;
    // The first number of a Copy is the window's reflection count; 0 means the inclusion is seen
    // directly through the facet.
    for (const Call& c : drawn)
        if (c.op == "Copy")
            (c.data[0] == 0 ? direct : reflected) = true;
    EXPECT_TRUE(direct);
    EXPECT_TRUE(reflected);
}

// The threads trace every depth pass at once; each pass's reflections are
// still drawn after its own polygons and before the next pass's.
TEST_F(ReflectionPassFixture, EachDepthPassDrawsItsReflectionsBetweenItsPolygonsAndTheNext)
{
    scene.SetFirstDepth(2);
    scene.SetLastDepth(3);
    // The depth is raised so that levels 2, 1 and 0 all have reflections; with two signals each
    // this makes the six expected below.
    scene.SetReflectionDepth(3);
    const std::vector<double> after = Signals(Run(1), true);
    ASSERT_EQ(after.size(), 6u);  // levels 2, 1 and 0
    // Polygons must have arrived between the first signal and the last. If the counts were all
    // equal, matching them across thread counts would say nothing about the order.
    ASSERT_LT(after.front(), after.back());
    for (int processors : {2, 4})
        EXPECT_EQ(Signals(Run(processors), true), after) << processors;
}

TEST_F(ReflectionPassFixture, OptionsAndMissingPartsLeaveTheReflectionsOut)
{
    const std::vector<Call> all = Reflections(Run(1));
    ASSERT_FALSE(all.empty());
    // Bit 8: the facets are not traced, the reflections still drawn.
    for (int processors : {1, 3}) {
        const ReflectionRecorder& only = Run(processors, 8);
        // No polygon was delivered, yet the reflections must equal those of the full run, so they
        // cannot depend on the facets having been traced.
        EXPECT_EQ(only.polygons, 0) << processors;
        EXPECT_EQ(Reflections(only), all) << processors;
    }
    // Bit 1: no reflections, no signals.
    EXPECT_TRUE(Run(3, 1).calls.empty());
    // Disabled inclusions, or a renderer without reflections.
    inclusions.SetEnabled(0);
    EXPECT_TRUE(Run(1).calls.empty());
    inclusions.SetEnabled(1);
    scene.SetFacetReflections(nullptr);
    EXPECT_TRUE(Run(3).calls.empty());
    // The facets themselves are still drawn; only their reflections are missing.
    EXPECT_GT(runs.back()->polygons, 0);
}

}  // namespace incl_refl_draw_test
