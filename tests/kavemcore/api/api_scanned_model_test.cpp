// The scanned model: reading its figures by kind, replacing figures, moving
// them together and the placement adaptor.

#include "Geometry/polyhedron/Polyhedron.h"
#include "api/ModelFill.h"
#include "api/ScannedModelImp.h"
#include "document/Figures.h"
#include "mainlib/Object.h"

#include "ApiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace Kavem;
using namespace api_test;


// Builds a figure on a unit tetrahedron. The tests hand it to a ScannedModelImp, which ends it, so
// they never delete it themselves.
FIGURE_ENTRY* MakeFigure(const CONFORM& placement, int colour)
{
    auto* figure = new POLYHEDRON_ENTRY(MakeTetrahedron());
    figure->placed->placement = BASIS(placement, 0);
    figure->placed->defaultColour = colour;
    return figure;
}

// Sets the four components as they are, without normalising; Turn goes through the axis and angle
// constructor instead.
SPIN Quaternion(double w, double x, double y, double z)
{
    SPIN s;
    s.w = w;
    s.x = x;
    s.y = y;
    s.z = z;
    return s;
}

CONFORM Identity() { return CONFORM(Quaternion(1, 0, 0, 0), DEVORU(0, 0, 0), 1.0); }

SPIN Turn(double x, double y, double z, double angle) { return SPIN(DEVORU(x, y, z), angle); }


// An observer that only counts its references.
class CountedObserver : public IObserver {
public:
    bool QueryGuid(const GUID&, void** out) override
    {
        *out = nullptr;
        // Offers no other interface and clears the out pointer, so the caller never sees a stale
        // one.
        return false;
    }
    uint32_t AddRef() override { return static_cast<uint32_t>(++references); }
    // Just counts down and never deletes, since the observer lives on the test's stack. The count
    // shows whether the model still holds it.
    uint32_t Release() override { return static_cast<uint32_t>(--references); }
    void OnUpdate(ISubject*, IMessage*) override {}
    int references = 0;
};

// Compares component by component, so q and -q count as different although they describe the same
// rotation.
void ExpectNear(const SPIN& a, const SPIN& b)
{
    EXPECT_NEAR(a.w, b.w, 1e-12);
    EXPECT_NEAR(a.x, b.x, 1e-12);
    EXPECT_NEAR(a.y, b.y, 1e-12);
    EXPECT_NEAR(a.z, b.z, 1e-12);
}

void ExpectNear(const DEVORU& a, const DEVORU& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-12);
    EXPECT_NEAR(a.y, b.y, 1e-12);
    EXPECT_NEAR(a.z, b.z, 1e-12);
}

// Reads the placement back through getBasis, so it tests what other code would see and not the
// stored field.
void ExpectPlacement(const FIGURE_ENTRY* figure, const SPIN& spin, const DEVORU& shift, double scale)
{
    BASIS placement;
    figure->getBasis(placement);
    ExpectNear(placement.spin, spin);
    ExpectNear(placement.shift, shift);
    EXPECT_NEAR(placement.scale, scale, 1e-12);
}

// The model keeps its spins at unit length after a product, so expected products go through this
// too. The length must not be zero.
SPIN Normalised(const SPIN& s)
{
    const double n = std::sqrt(s.w * s.w + s.x * s.x + s.y * s.y + s.z * s.z);
    return Quaternion(s.w / n, s.x / n, s.y / n, s.z / n);
}

TEST(ScannedModel, WithoutFiguresAnswersNothing)
{
    // The three arguments are the simple, the model and the model-3 slot, and all may be null.
    auto* scanned = new ScannedModelImp(nullptr, nullptr, nullptr);
    // Goes beyond the valid kinds at both ends, so an unknown kind must give null as well when
    // there is nothing to return.
    for (int kind = -1; kind <= 8; ++kind)
        EXPECT_EQ(scanned->getOptimizationModel(static_cast<ScannedModel::Type>(kind)), nullptr) << kind;
    // Unlike the optimisation model this is never null here: without figures the caller gets an
    // empty model, the same object as for the simple slot.
    const GeometricModel* model = scanned->getGeometricModel(0);
    EXPECT_EQ(model, scanned->getGeometricModel(ScannedModel::SIMPLE_ONLY));
    EXPECT_TRUE(model->vertices.empty() && model->bones.empty() && model->sides.empty());
    // The empty model still has a usable transform with 1 on the diagonal, so applying it leaves
    // points where they are.
    EXPECT_EQ(model->transform.m[0][0], 1.0);
    EXPECT_EQ(model->shift.x, 0.0);

    // Reading, setting and moving the placement all answer false, because there is no figure to
    // take it from or apply it to.
    CONFORM placement = Identity();
    EXPECT_FALSE(scanned->getPlacement(placement));
    EXPECT_FALSE(scanned->setPlacement(Identity()));
    EXPECT_FALSE(scanned->moveBy(Identity()));
    EXPECT_FALSE(scanned->applyTransformation(BASIS()));
    EXPECT_EQ(scanned->hitTest(DEVORU(0, 0, 5), DEVORU(0, 0, -1), 0), 0);
    scanned->destroy();
}

// With one slot filled, shows which kinds fall back to another slot and which ask for their own
// alone.
TEST(ScannedModel, OnlyModel3AnswersTheReadingKinds)
{
    FIGURE_ENTRY* figure = MakeFigure(Identity(), 200);
    auto* scanned = new ScannedModelImp(nullptr, nullptr, figure);
    // kind -> expected: the model-3 figure or none
    const struct {
        int kind;
        // Kinds 4 and 5 name an empty slot strictly and get nothing. The others find the model-3
        // figure, even the unknown kind 9.
        bool found;
    } rows[] = {{0, true}, {1, true}, {2, true}, {3, true}, {4, false}, {5, false}, {6, true}, {9, true}};
    for (const auto& row : rows)
        EXPECT_EQ(scanned->getOptimizationModel(static_cast<ScannedModel::Type>(row.kind)),
                  row.found ? figure : nullptr)
            << row.kind;

    // Kind 0 picks the best slot that is filled. It is compared by address, so it must be the very
    // model of that slot and not an equal copy.
    const GeometricModel* best = scanned->getGeometricModel(0);
    EXPECT_EQ(best, scanned->getGeometricModel(ScannedModel::MODEL3));
    EXPECT_NE(best, scanned->getGeometricModel(ScannedModel::SIMPLE));
    ASSERT_EQ(best->vertices.size(), 4u);
    // A tetrahedron has 4 vertices, 4 sides and 6 edges, which fits the Euler rule: 4 - 6 + 4 = 2.
    ASSERT_EQ(best->sides.size(), 4u);
    EXPECT_EQ(best->sides[0].vertices, (std::vector<int32_t>{0, 2, 1}));
    EXPECT_EQ(best->bones.size(), 6u);
    EXPECT_EQ(best->colour, PaletteIndexColour(200));
    // The geometric model of a slot is not borrowed from another one: with no figure in the model
    // slot it is empty.
    EXPECT_TRUE(scanned->getGeometricModel(ScannedModel::MODEL)->vertices.empty());
    scanned->destroy();
}

TEST(ScannedModel, HitTestShootsTheSecondVectorAlongTheFirstAtTheChosenFigure)
{
    auto* scanned = new ScannedModelImp(nullptr, nullptr, MakeFigure(Identity(), 200));
    // Kind 4 is in the list although its slot is empty and getOptimizationModel gives null for it:
    // the hit test still finds the model-3 figure.
    for (int kind : {0, 2, 3, 4, 6}) {
        // The second vector is the starting point and the ray goes against the first, so from
        // height 5 it runs down. At 0.2, 0.2 it meets the body, at 5, 5 it passes beside it.
        EXPECT_EQ(scanned->hitTest(DEVORU(0, 0, 1), DEVORU(0.2, 0.2, 5), kind), 1) << kind;
        EXPECT_EQ(scanned->hitTest(DEVORU(0, 0, 1), DEVORU(5, 5, 5), kind), 0) << kind;
        // The ray runs against the first vector: from below it goes away.
        EXPECT_EQ(scanned->hitTest(DEVORU(0, 0, 1), DEVORU(0.2, 0.2, -5), kind), 0) << kind;
    }
    scanned->destroy();
}

// Kind 4 puts one shared figure into all three slots, which matters for ownership: a single
// destroy must end it exactly once.
TEST(ScannedModel, ReplaceKind4FillsEverySlotWithOneFigure)
{
    auto* scanned = new ScannedModelImp(nullptr, nullptr, nullptr);
    POLYHEDRON* source = MakeTetrahedron(2.0);
    const CONFORM placement(Turn(0, 0, 1, 0.5), DEVORU(1, 2, 3), 1.5);
    scanned->replaceFigure(4, *source, &placement);
    delete source;  // the figure holds its own copy

    // The slots are compared by address, so three equal copies would not do.
    FIGURE_ENTRY* figure = scanned->getOptimizationModel(ScannedModel::SIMPLE_ONLY);
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(scanned->getOptimizationModel(ScannedModel::MODEL_ONLY), figure);
    EXPECT_EQ(scanned->getOptimizationModel(ScannedModel::MODEL3_ONLY), figure);
    ExpectPlacement(figure, placement.spin, placement.shift, 1.5);

    const GeometricModel* models[] = {scanned->getGeometricModel(4), scanned->getGeometricModel(5),
                                      scanned->getGeometricModel(6)};
    for (const GeometricModel* model : models) {
        ASSERT_EQ(model->vertices.size(), 4u);
        // Vertices stay in the body's own coordinates: 2.0 is the source size, with neither the
        // scale 1.5 nor the shift applied. Those are carried separately in transform and shift.
        EXPECT_EQ(model->vertices[1].x, 2.0);
        EXPECT_EQ(model->sides.size(), 4u);
        EXPECT_EQ(model->shift.z, 3.0);
        // The transform holds turn and scale but not the shift, so the unit vector comes out
        // turned and 1.5 long.
        const DEVORU image = model->transform | DEVORU(1, 0, 0);
        ExpectNear(image, 1.5 * placement.spin(DEVORU(1, 0, 0)));
    }

    // Tells whether the figure still exists without touching it, so it can be asked after the
    // figure is gone.
    Watcher watcher(figure);
    POLYHEDRON* unused = MakeTetrahedron();
    scanned->replaceFigure(1, *unused, nullptr);  // not a replacing kind: nothing
    delete unused;
    EXPECT_EQ(scanned->getOptimizationModel(ScannedModel::SIMPLE_ONLY), figure);
    EXPECT_TRUE(watcher.alive());
    scanned->destroy();
    EXPECT_FALSE(watcher.alive());
}

// Kind 6 is narrower than kind 4: it replaces the model-3 figure alone and leaves a filled slot
// and an empty one as they were.
TEST(ScannedModel, ReplaceKind6LeavesTheOtherSlots)
{
    FIGURE_ENTRY* simple = MakeFigure(Identity(), 10);
    auto* scanned = new ScannedModelImp(simple, nullptr, nullptr);
    POLYHEDRON* source = MakeTetrahedron();
    scanned->replaceFigure(6, *source, nullptr);
    delete source;
    EXPECT_EQ(scanned->getOptimizationModel(ScannedModel::SIMPLE_ONLY), simple);
    EXPECT_EQ(scanned->getOptimizationModel(ScannedModel::MODEL_ONLY), nullptr);
    FIGURE_ENTRY* model3 = scanned->getOptimizationModel(ScannedModel::MODEL3_ONLY);
    ASSERT_NE(model3, nullptr);
    EXPECT_NE(model3, simple);
    // A null placement means the identity, not the placement of any other figure.
    ExpectPlacement(model3, Quaternion(1, 0, 0, 0), DEVORU(0, 0, 0), 1.0);

    // Replacing the model-3 figure again ends the first replacement.
    Watcher watcher(model3);
    POLYHEDRON* other = MakeTetrahedron(3.0);
    scanned->replaceFigure(6, *other, nullptr);
    delete other;
    // The replaced figure had no other slot holding it, so it must end at the replacement and not
    // wait for destroy.
    EXPECT_FALSE(watcher.alive());
    EXPECT_EQ(scanned->getGeometricModel(6)->vertices[3].z, 3.0);
    scanned->destroy();
}

// The same pointer given for two slots must not be ended twice when the model goes.
TEST(ScannedModel, OneFigureInTwoSlotsIsHeldOnce)
{
    FIGURE_ENTRY* figure = MakeFigure(Identity(), 10);
    Watcher watcher(figure);
    auto* scanned = new ScannedModelImp(figure, figure, nullptr);
    EXPECT_EQ(scanned->getOptimizationModel(ScannedModel::MODEL_ONLY), figure);
    scanned->destroy();
    EXPECT_FALSE(watcher.alive());
}

// The best figure (model 3) reaches the placement asked for; the other
// figures move rigidly with it.
TEST(ScannedModel, SetPlacementAndMoveByFollowTheFormulas)
{
    const CONFORM simplePlace(Turn(1, 0, 0, 0.3), DEVORU(0.5, 0, 0), 1.0);
    const CONFORM bestPlace(Turn(0, 1, 0, -0.7), DEVORU(1, -1, 2), 2.0);
    FIGURE_ENTRY* simple = MakeFigure(simplePlace, 10);
    FIGURE_ENTRY* best = MakeFigure(bestPlace, 20);
    auto* scanned = new ScannedModelImp(simple, nullptr, best);

    // A point fixed to the simple figure, seen in the best figure's frame,
    // stays where it is in that frame after any joint motion.
    const DEVORU local(0.25, -0.5, 1.0);
    // Takes the point from the simple figure's frame into the world and back into the best
    // figure's frame, ~ being the inverse. If both figures make the same joint motion the result
    // does not change, whatever that motion is.
    auto relative = [&] {
        BASIS s;
        BASIS b;
        simple->getBasis(s);
        best->getBasis(b);
        return (~static_cast<const CONFORM&>(b))(static_cast<const CONFORM&>(s)(local));
    };
    const DEVORU before = relative();

    const CONFORM x(Turn(1, 2, 3, 1.1), DEVORU(-4, 5, 0.5), 0.5);
    ASSERT_TRUE(scanned->setPlacement(x));
    // The placement is absolute: the scale becomes 0.5 and is not multiplied with the earlier 2.0.
    ExpectPlacement(best, x.spin, x.shift, 0.5);
    ExpectNear(relative(), before);

    // Read before the move, since the expected values below are built from the old placement.
    BASIS f;
    best->getBasis(f);
    const CONFORM c(Turn(0, 0, 1, 0.4), DEVORU(0.1, 0.2, 0.3), 3.0);
    ASSERT_TRUE(scanned->moveBy(c));
    // The turn is applied from the left, the shift is simply added and the scales multiply: 0.5 x
    // 3.0 = 1.5, and the shift becomes (-3.9, 5.2, 0.8).
    ExpectPlacement(best, Normalised(c.spin * f.spin), f.shift + c.shift, f.scale * c.scale);
    ExpectNear(relative(), before);

    CONFORM reported = Identity();
    ASSERT_TRUE(scanned->getPlacement(reported));
    ExpectNear(reported.spin, Normalised(c.spin * f.spin));

    // The geometric models follow when told of the moves.
    EXPECT_TRUE(scanned->figureMoved(best));
    // The shift is the one after moveBy, so the cached geometry has been brought up to date by the
    // notice above.
    const GeometricModel* model = scanned->getGeometricModel(ScannedModel::MODEL3);
    ExpectNear(model->shift, f.shift + c.shift);
    EXPECT_FALSE(scanned->figureMoved(nullptr));
    scanned->destroy();
}

// Here the figures do not move as one rigid body as with moveBy: each turns in place and gets the
// same shift added.
TEST(ScannedModel, MoveScannedModelTurnsEachFigureAboutItsOrigin)
{
    const CONFORM simplePlace(Turn(1, 0, 0, 0.3), DEVORU(0.5, 0, 0), 1.0);
    const CONFORM modelPlace(Turn(0, 1, 0, 0.2), DEVORU(0, 1, 0), 2.0);
    FIGURE_ENTRY* simple = MakeFigure(simplePlace, 10);
    FIGURE_ENTRY* model = MakeFigure(modelPlace, 10);
    auto* scanned = new ScannedModelImp(simple, model, model);
    const CONFORM t(Turn(0, 0, 1, 0.9), DEVORU(1, 1, 1), 1.25);
    scanned->moveScannedModel(t);
    // The turn leaves the old shift alone: (0.5, 0, 0) + (1, 1, 1) gives (1.5, 1, 1).
    ExpectPlacement(simple, Normalised(t.spin * simplePlace.spin), simplePlace.shift + t.shift, 1.25);
    // Moved once, although it fills two slots.
    ExpectPlacement(model, Normalised(t.spin * modelPlace.spin), modelPlace.shift + t.shift, 2.5);
    scanned->destroy();
}

// An adaptor can be had even from a model without figures; it then reports the identity and
// refuses to set anything.
TEST(PlacementAdaptor, IdentityForAnObjectWithoutPlacement)
{
    auto* scanned = new ScannedModelImp(nullptr, nullptr, nullptr);
    void* out = nullptr;
    ASSERT_TRUE(scanned->QueryGuid(IID_IKavemPlacement, &out));
    auto* adaptor = static_cast<IKavemPlacement*>(out);
    EXPECT_EQ(adaptor->reserved1(), -1);
    EXPECT_EQ(adaptor->reserved2(), -1);
    const CONFORM* placement = adaptor->getPlacement();
    ExpectNear(placement->spin, Quaternion(1, 0, 0, 0));
    ExpectNear(placement->shift, DEVORU(0, 0, 0));
    EXPECT_EQ(placement->scale, 1.0);
    EXPECT_FALSE(adaptor->setPlacement(Identity()));
    // The test held the sole reference to the adaptor. The model is still there afterwards and
    // needs its own destroy.
    EXPECT_EQ(adaptor->Release(), 0u);
    scanned->destroy();
}

// The adaptor keeps its model alive, so whichever lets go last ends the figure and releases the
// observer.
TEST(PlacementAdaptor, OutlivesItsModelAndEndsIt)
{
    const CONFORM place(Turn(0, 0, 1, 0.5), DEVORU(1, 2, 3), 1.0);
    FIGURE_ENTRY* figure = MakeFigure(place, 10);
    Watcher watcher(figure);
    auto* scanned = new ScannedModelImp(figure, nullptr, nullptr);
    CountedObserver observer;
    scanned->AddObserver(&observer);

    void* out = nullptr;
    ASSERT_TRUE(scanned->subjectPart()->QueryGuid(IID_IKavemPlacement, &out));
    auto* adaptor = static_cast<IKavemPlacement*>(out);
    scanned->destroy();  // the owner lets go; the adaptor still holds it
    EXPECT_TRUE(watcher.alive());
    // The observer is still registered, so the model has not begun to shut down.
    EXPECT_EQ(observer.references, 1);

    ExpectNear(adaptor->getPlacement()->shift, DEVORU(1, 2, 3));
    // Moving works after the owner has let go: the shift in x goes from 1 to 2.
    EXPECT_TRUE(adaptor->moveBy(CONFORM(Quaternion(1, 0, 0, 0), DEVORU(1, 0, 0), 1.0)));
    ExpectNear(adaptor->getPlacement()->shift, DEVORU(2, 2, 3));

    // The last holder lets go here, and the checks below show the model ending with it: the figure
    // is gone and the observer's count is back to 0.
    EXPECT_EQ(adaptor->Release(), 0u);
    EXPECT_FALSE(watcher.alive());
    EXPECT_EQ(observer.references, 0);
}

}  // namespace
