// A vorn placement over document objects: the cut service behind the
// rough's cached cuts, a brilliant placed through the vorn process in a
// placed rough with a layer, a 3-D inclusion and a group defect (with the
// collector and services the engine installs at start-up), and the
// ownership of collected convex bodies.

#include "../../common/VornSettings.h"
#include "GeometryModels/BrilliantCut.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "appraise/VornPlacement.h"
#include "scan/VornRestrictionCollector.h"
#include "document/Bag.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "document/Inclusion3D.h"
#include "document/InclusionTree.h"
#include "document/Layer.h"
#include "optimise/OptionWords.h"
#include "Geometry/polyhedron/BodyConversions.h"
#include "scan/BodySplit.h"
#include "document/Inclusion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace vorn_restrictions_test {

// Deeper inside the box than 1e-9.
bool InsideBox(const DEVORU& p, const DEVORU& lo, const DEVORU& hi)
{
    const double e = 1e-9;
    return p.x > lo.x + e && p.x < hi.x - e && p.y > lo.y + e && p.y < hi.y - e && p.z > lo.z + e && p.z < hi.z - e;
}

// The start-up's collector, cut service and inclusion views, given up
// at the end.
struct EngineServices {
    EngineServices()
    {
        InstallInclusionGeometry();
        InstallCutService();
        InstallVornRestrictionCollector();
    }
    ~EngineServices()
    {
        SetVornRestrictionCollector(nullptr);
        SetClipProvider(nullptr);
        SetInclusionGeometryHooks(nullptr, nullptr);
    }
};

// An octahedral rough of half axes 3, turned and shifted, and a brilliant
// of size 1.2 placed inside it, 0.2 above its centre and turned a little
// against it. With restrictions, in the rough's frame: a layer owned by
// the rough that keeps z at most 0.3 above the diamond, a box inclusion
// (placed in the world) 0.3 beyond the diamond's +x side and group-defect
// points 0.3 beyond its -x side, all flagged 1 in the bag.
struct DocumentScene {
    explicit DocumentScene(bool restricted)
    {
        rough = std::make_unique<POLYHEDRON_ENTRY>(MakeOctahedronPolyhedron(3, 3, 3));
        rough->placed->placement = BASIS(SPIN(DEVORU(0, 1, 0), 0.4), DEVORU(2, -1, 1), 1.0, 0);
        BRILLIANT_CUT prototype;
        DIAMOND_PRICE* model = prototype.cloneSelf();
        model->scale(1.2 / model->size());
        figure = std::make_unique<DIAMOND_ENTRY>(model);
        figure->placed->placement = BASIS(rough->placed->placement.spin * SPIN(DEVORU(1, 0, 0), 0.05),
                                          rough->placed->placement(DEVORU(0, 0, 0.2)), 1.0, 0);
        massBefore = figure->model->mass();

        double lowX = 1e300, highX = -1e300, highZ = -1e300;
        for (const DEVORU& p : RoughFrameVertices()) {
            lowX = std::min(lowX, p.x);
            highX = std::max(highX, p.x);
            highZ = std::max(highZ, p.z);
        }
        layerZ = highZ + 0.3;
        boxLow = DEVORU(highX + 0.3, -0.5, -0.5);
        boxHigh = DEVORU(highX + 1.0, 0.5, 0.5);
        for (double y : {-0.3, 0.0, 0.3})
            for (double z : {-0.3, 0.0, 0.3})
                defectPoints.push_back(DEVORU(lowX - 0.3, y, z));
        if (restricted)
            addRestrictions();
    }
    ~DocumentScene()
    {
        bag.reset();
        for (OBJECT* object : owned)
            delete object;
    }

    template <typename T>
    T* own(T* object)
    {
        owned.insert(owned.begin(), object);
        return object;
    }

    void addRestrictions()
    {
        auto* layer = own(new OBJECT_LAYER(rough.get()));
        layer->plane1 = PLANE(DEVORU(0, 0, -1), layerZ);  // taken reversed: z <= layerZ is kept
        layer->plane2 = PLANE(DEVORU(0, 0, 1), -layerZ - 0.2);
        bag->add(layer, 1);

        std::unique_ptr<POLYHEDRON> box(MakeBoxPolyhedron(boxLow, boxHigh));
        IInclusion* leaf = MakeConvexInclusion();
        AsPolyhedronInclusion(leaf)->setPolyhedron(box.get());
        auto* inclusion = own(new INCLUSION_3D);
        inclusion->setGeometry(leaf);
        inclusion->setPlacement(rough->placed->placement);
        bag->add(inclusion, 1);

        auto* defect = own(new GROUP_DEFECT(rough.get()));
        for (const DEVORU& p : defectPoints)
            defect->addPoint(p);
        bag->add(defect, 1);
    }

    // The diamond's vertices in the rough's model frame.
    std::vector<DEVORU> RoughFrameVertices() const
    {
        const CONFORM toRough = ~rough->placed->placement >> diamondPlacement();
        std::vector<DEVORU> out;
        for (int i = 0; i < figure->model->vertexCount; ++i)
            out.push_back(toRough(figure->model->vertices[i]));
        return out;
    }
    BASIS diamondPlacement() const
    {
        BASIS placement;
        figure->getBasis(placement);
        return placement;
    }
    // Whether the diamond holds a point given in the rough's frame deeper
    // than 1e-9 (a restriction it grew up to lies on its surface).
    bool DiamondHolds(const DEVORU& p) const
    {
        const CONFORM toDiamond = ~diamondPlacement() >> rough->placed->placement;
        const DEVORU q = toDiamond(p);
        const POLYHEDRON& d = *figure->model;
        for (int s = 0; s < d.sideCount; ++s)
            if ((d.sides[s].plane.normal | q) + d.sides[s].plane.d > -1e-9)
                return false;
        return true;
    }

    // Runs the process that MakeVornProcess makes for the bag with the
    // default option word and the settings' kind word k.
    void place(int k)
    {
        const uint32_t word = PomarelOptionWord;
        PomarelOptionWord = 1;
        VornSettings settings = vt_test::DefaultVornSettings();
        settings.words[VORN_WORD_KIND] = k;
        std::unique_ptr<TASK> process(
            MakeVornProcess(rough.get(), figure.get(), bag.get(), nullptr, &settings, nullptr, 0, nullptr, nullptr));
        PomarelOptionWord = word;
        ASSERT_NE(process, nullptr) << "the engine's own process serves while no other maker is installed";
        while (process->step() != 1) {
        }
    }

    std::unique_ptr<POLYHEDRON_ENTRY> rough;
    std::unique_ptr<DIAMOND_ENTRY> figure;
    std::unique_ptr<BAG> bag = std::make_unique<BAG>();
    std::vector<OBJECT*> owned;  // newest first
    double massBefore = 0;
    double layerZ = 0;
    DEVORU boxLow, boxHigh;
    std::vector<DEVORU> defectPoints;
};

std::vector<DEVORU> BoxCorners(const DEVORU& lo, const DEVORU& hi)
{
    std::vector<DEVORU> out;
    for (int i = 0; i < 8; ++i)
        out.emplace_back(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
    return out;
}

// A box that counts its deletions.
class CountedBody final : public POLYHEDRON {
public:
    explicit CountedBody(int& deleted) : deleted_(deleted)
    {
        std::unique_ptr<POLYHEDRON> box(MakeBoxPolyhedron(DEVORU(2, -0.2, -0.2), DEVORU(2.4, 0.2, 0.2)));
        box->copyTo(*this);
    }
    ~CountedBody() override { ++deleted_; }

private:
    int& deleted_;
};

int gDeleted = 0;
double gLayerOffset = 0;

// A layer plane z <= offset and one convex body.
void CollectLayerAndBody(VornRestrictions& out, OBJECT*, const BASIS&, int)
{
    out.layerPlanes.emplace_back(DEVORU(0, 0, 1), -gLayerOffset);
    out.convexBodies.push_back(new CountedBody(gDeleted));
    out.convexSources.push_back(nullptr);
}

}  // namespace vorn_restrictions_test

using namespace vorn_restrictions_test;

TEST(CutService, CutsTheCachedClipAndDeletesItWhenGivenBack)
{
    InstallCutService();
    std::unique_ptr<POLYHEDRON> box(MakeBoxPolyhedron(DEVORU(-1, -1, -1), DEVORU(1, 1, 1)));
    const PLANE half(DEVORU(0, 0, 1), -0.5);  // z <= 0.5 kept
    POLYHEDRON* cut = box->clipByPlanes(&half, 1);
    ASSERT_NE(cut, nullptr);
    EXPECT_NEAR(cut->volume(), 6.0, 1e-12);
    EXPECT_EQ(box->clipByPlanes(&half, 1), cut) << "the same planes reuse the cut";
    box->releaseClip(cut);
    box->releaseClip(cut);
    const PLANE away(DEVORU(0, 0, 1), 2);
    POLYHEDRON* none = box->clipByPlanes(&away, 1);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->sideCount, 0) << "a plane that keeps nothing gives an empty cut";
    box->releaseClip(none);
    SetClipProvider(nullptr);
}

TEST(VornDocumentPlacement, TheObjectsOfTheBagBoundTheGrowth)
{
    EngineServices services;
    // Free, the diamond runs over the layer and past the inclusion's or
    // the defects' side; bound, it keeps clear of all of them.
    DocumentScene free(false);
    free.place(3);
    const std::vector<DEVORU> freeVertices = free.RoughFrameVertices();
    const double freeMass = free.figure->model->mass();
    ASSERT_GT(freeMass, 1.5 * free.massBefore);
    double freeTop = -1e300;
    for (const DEVORU& p : freeVertices)
        freeTop = std::max(freeTop, p.z);
    EXPECT_GT(freeTop, free.layerZ) << "the free diamond crosses the layer";

    DocumentScene bound(true);
    bound.place(3);
    const double boundMass = bound.figure->model->mass();
    EXPECT_GT(boundMass, bound.massBefore);
    EXPECT_LT(boundMass, freeMass);
    const POLYHEDRON& roughModel = *bound.rough->placed->polyhedron;
    for (const DEVORU& p : bound.RoughFrameVertices()) {
        for (int s = 0; s < roughModel.sideCount; ++s)
            EXPECT_LE((roughModel.sides[s].plane.normal | p) + roughModel.sides[s].plane.d, 1e-6) << "in the rough";
        EXPECT_LE(p.z, bound.layerZ + 1e-6) << "below the layer";
        EXPECT_FALSE(InsideBox(p, bound.boxLow, bound.boxHigh)) << "outside the inclusion";
    }
    for (const DEVORU& p : BoxCorners(bound.boxLow, bound.boxHigh))
        EXPECT_FALSE(bound.DiamondHolds(p)) << "clear of the inclusion";
    for (const DEVORU& p : bound.defectPoints)
        EXPECT_FALSE(bound.DiamondHolds(p)) << "clear of the defect points";
}

TEST(VornDocumentPlacement, ConvexBodiesAreFreedOnceWhetherOrNotTheSearchRuns)
{
    InstallCutService();
    SetVornRestrictionCollector(CollectLayerAndBody);
    struct Case {
        double layer;  // z of the layer plane in the rough's frame
        int state;     // 1 a search runs, 3 nothing to do
    };
    for (const Case& c : {Case{1.0, 1}, Case{-5.0, 3}}) {
        SCOPED_TRACE(c.layer);
        DocumentScene scene(false);
        OBJECT holder;
        gDeleted = 0;
        gLayerOffset = c.layer;
        const VornSettings settings = vt_test::DefaultVornSettings();
        {
            VornPlacementTask task(scene.rough.get(), scene.figure.get(), &holder, &settings, nullptr, 0, nullptr);
            EXPECT_EQ(task.state, c.state);
            EXPECT_EQ(gDeleted, c.state == 1 ? 0 : 1) << "the context holds the body while a search may run";
        }
        EXPECT_EQ(gDeleted, 1);
    }
    SetVornRestrictionCollector(nullptr);
    SetClipProvider(nullptr);
}
