// The "Intersect 3 Models" panel: slots and instrument, the cut by a layer
// and by a grown diamond, copies of other figures, undo and redo, and the
// clipping of 3D inclusions.

#include "CubePolyhedron.h"
#include "FigurePanelsSupport.h"

#include "Device/PanelPositions.h"
#include "Diamond/CuttingRegistry.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Marking/cutting/IntersectModels.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "document/Bag.h"
#include "mainlib/MainThreadCalls.h"
#include "document/DiamondPrice.h"
#include "document/Inclusion.h"
#include "document/Inclusion3D.h"
#include "document/Layer.h"
#include "ui/toolkit/MessageBox.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/Widgets.h"
#include "ui/desktop/WorkspaceBar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace intersect_models_test {

using figure_panels::CubeFigure;

bool Enabled(const WIDGET* w) { return !(w->flags & WIDGET_DISABLED); }

// Flattens the vertices to x, y, z triples in index order. The tests compare these lists with
// EXPECT_EQ, so equality here means the same doubles in the same vertex order, not merely the same
// shape.
std::vector<double> Coordinates(const POLYHEDRON& p)
{
    std::vector<double> out;
    for (int i = 0; i < p.vertexCount; ++i)
        out.insert(out.end(), {p.vertices[i].x, p.vertices[i].y, p.vertices[i].z});
    return out;
}

// Smallest or largest coordinate along axis 0 (x), 1 (y) or, for any other value, z. It reads the
// stored vertices only, so a placement held outside the polyhedron is not included. A body without
// vertices gives back the start value, 1e300 or -1e300.
double Extent(const POLYHEDRON& p, int axis, bool high)
{
    double v = high ? -1e300 : 1e300;
    for (int i = 0; i < p.vertexCount; ++i) {
        const double c = axis == 0 ? p.vertices[i].x : axis == 1 ? p.vertices[i].y : p.vertices[i].z;
        v = high ? std::fmax(v, c) : std::fmin(v, c);
    }
    return v;
}

// A 15-sided trapezohedron: 32 vertices, 60 bones, 30 kite sides, the
// engine's spherical inclusion body's counts; about the point c.
POLYHEDRON* Trapezohedron(const DEVORU& c, double radius)
{
    // The rings stand at heights a and -a, the tips at h and -h. A kite is flat only if tip,
    // middle of the two upper ring points and lower ring point lie on one straight line: (h - a) /
    // cosine = h + a, which gives the formula for h. With n = 15 the cosine is about 0.978, so h
    // is about 90.5 a, or 0.905 of the radius.
    const int n = 15;
    const double a = 0.01 * radius, cosine = std::cos(M_PI / n);
    const double h = a * (1 + cosine) / (1 - cosine);
    std::vector<uint16_t> loops;
    // Vertex 0 is the top tip, 1 to 15 the upper ring, 16 to 30 the lower ring, 31 the bottom tip.
    // Each loop repeats its first vertex to close, and k1 wraps to 0 at k = 14 so that the last
    // kite meets the first. Upper and lower kites both run anticlockwise seen from outside, so a
    // shared bone is walked once in each direction.
    for (int k = 0; k < n; ++k) {
        const int k1 = (k + 1) % n;
        for (int v : {0, 1 + k, 16 + k, 1 + k1, 0})
            loops.push_back(static_cast<uint16_t>(v));
        for (int v : {31, 16 + k1, 1 + k1, 16 + k, 31})
            loops.push_back(static_cast<uint16_t>(v));
    }
    // The constructor receives only a pointer, so this end mark has to be the last entry.
    loops.push_back(0xFFFF);
    auto* p = new POLYHEDRON(loops.data());
    p->vertices[0] = c + DEVORU(0, 0, h);
    p->vertices[31] = c + DEVORU(0, 0, -h);
    // The lower ring is turned by half a step, 12 degrees, against the upper one, which puts each
    // lower point midway between two upper ones.
    for (int k = 0; k < n; ++k) {
        const double u = 2 * M_PI * k / n, l = u + M_PI / n;
        p->vertices[1 + k] = c + DEVORU(radius * std::cos(u), radius * std::sin(u), a);
        p->vertices[16 + k] = c + DEVORU(radius * std::cos(l), radius * std::sin(l), -a);
    }
    // The loops gave only the connections, so the planes can be worked out only now that the
    // vertices have their places.
    p->computeSidePlanes();
    return p;
}

// Wraps a body as a 3D inclusion that the caller must delete. The body passed in is used up: it is
// freed on return, while the tests go on reading the geometry, so they rely on the inclusion
// keeping a polyhedron of its own.
INCLUSION_3D* BodyInclusion(POLYHEDRON* body)
{
    std::unique_ptr<POLYHEDRON> owned(body);
    IInclusion* tree = MakeConvexInclusion();
    AsPolyhedronInclusion(tree)->setPolyhedron(body);
    auto* inclusion = new INCLUSION_3D();
    inclusion->setGeometry(tree);
    return inclusion;
}

// The polyhedron inside an inclusion, or null if its geometry is of another kind or holds none.
// The pointer is borrowed, so fetch it again after an operation that may replace the body.
const POLYHEDRON* BodyOf(INCLUSION_3D* inclusion)
{
    POLYHEDRON* p = nullptr;
    PolyhedronInclusion* body = AsPolyhedronInclusion(inclusion->geometry());
    return body && body->getPolyhedron(&p) ? p : nullptr;
}

class IntersectModels : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first; the item installed next is what open() then looks up by
        // its action text.
        PanelTest::SetUp();
        InstallIntersectModelsItem();
    }
    INTERSECT_MODELS_PANEL* open() { return OpenFromAction<INTERSECT_MODELS_PANEL>("Intersect 3 models..."); }
    // The first message box among the open panels, or null if there is none. The tests use it to
    // see whether the panel has asked a question, and to press its buttons.
    MESSAGE_BOX* box()
    {
        for (OBJECT* o : panels())
            if (auto* b = dynamic_cast<MESSAGE_BOX*>(o))
                return b;
        return nullptr;
    }
};

TEST_F(IntersectModels, OnlySlotTwoAndALayerCutThatModel)
{
    INTERSECT_MODELS_PANEL* p = open();
    ASSERT_NE(nullptr, p);
    const DesktopWindow* w = p->getWindow();
    int x = 0, y = 0;
    // The panel is 256 wide, so its left edge lies 128 before the centre, while its top is only 8
    // above the centre instead of half the height.
    GetPanelPosition(&x, &y, -1);  // the screen centre
    EXPECT_EQ(x - 128, w->left);
    EXPECT_EQ(y - 8, w->top);
    EXPECT_EQ(256, w->width);
    EXPECT_EQ(256, w->height);
    EXPECT_STREQ("Intersect 3 Models", p->getTitle());
    EXPECT_FALSE(Enabled(p->cut));
    EXPECT_FALSE(Enabled(p->undo));
    EXPECT_TRUE(p->removeOutside->isChecked());

    std::unique_ptr<POLYHEDRON_ENTRY> model(CubeFigure(1.0));
    std::unique_ptr<POLYHEDRON_ENTRY> owner(CubeFigure(1.0, 0, 0, 0.5));
    std::unique_ptr<OBJECT_LAYER> layer(new OBJECT_LAYER(owner.get()));
    layer->setPlane1(PLANE(DEVORU(0, 0, 1), 0));  // z <= 0 of the owner: z <= 0.5 of the world
    // A model alone must not enable the cut; the instrument is still missing. Using the second
    // slot shows that the first need not be filled.
    p->models[1]->selectByUser(model.get());
    EXPECT_FALSE(Enabled(p->cut));
    p->instrument->selectByUser(layer.get());
    ASSERT_TRUE(Enabled(p->cut));
    // The double negative asks for a read-only distance field while the instrument is a layer.
    EXPECT_FALSE(p->distance->isReadOnly() == false) << "no distance for a layer";
    p->cut->click();
    // The cube runs from -1 to 1, so only its top moves, to 0.5. The plane sits at 0 in the
    // owner's coordinates and the owner stands at 0.5: a result of 0 would mean that the owner's
    // placement was left out.
    EXPECT_NEAR(0.5, Extent(*model->placed->polyhedron, 2, true), 1e-9);
    EXPECT_NEAR(-1, Extent(*model->placed->polyhedron, 2, false), 1e-9);
    EXPECT_TRUE(Enabled(p->undo));
    EXPECT_FALSE(Enabled(p->redo));
    p->instrument->select(nullptr, false, false);
}

// Cuts two equal cubes with the same stone, once at -5 and once at 0, and expects identical
// vertices, so a negative distance must count as zero.
TEST_F(IntersectModels, ADiamondAtANegativeDistanceCutsAsAtZero)
{
    INTERSECT_MODELS_PANEL* p = open();
    ASSERT_NE(nullptr, p);
    std::unique_ptr<DIAMOND_ENTRY> diamond(new DIAMOND_ENTRY(MakeDefaultBrilliantModel()));
    std::vector<double> cuts[2];
    for (int k = 0; k < 2; ++k) {
        // Each round needs a fresh cube because the cut changes the model in place.
        std::unique_ptr<POLYHEDRON_ENTRY> model(CubeFigure(2.0, 0, 0, 2.0));
        p->models[0]->selectByUser(model.get());
        p->instrument->selectByUser(diamond.get());
        EXPECT_FALSE(p->distance->isReadOnly());
        p->distance->setValue(k == 0 ? -5.0 : 0.0);
        ASSERT_TRUE(Enabled(p->cut));
        p->cut->click();
        cuts[k] = Coordinates(*model->placed->polyhedron);
        // A cube has 8 vertices. Without this check two cubes that were never cut would also
        // compare equal and the test would prove nothing.
        EXPECT_GT(model->placed->polyhedron->vertexCount, 8);
        // The model is deleted at the end of this round while the panel stays open, so the slot
        // lets go of it first.
        p->models[0]->select(nullptr, false, false);
    }
    EXPECT_EQ(cuts[0], cuts[1]);
    p->instrument->select(nullptr, false, false);
}

// Puts one diamond into two slots and cuts it by a layer. The diamond itself must stay as it was,
// and both slots must end up with one shared, cut copy.
TEST_F(IntersectModels, AnotherFigureIsCutAsANamedCopyOnce)
{
    INTERSECT_MODELS_PANEL* p = open();
    ASSERT_NE(nullptr, p);
    std::unique_ptr<DIAMOND_ENTRY> stone(new DIAMOND_ENTRY(MakeDefaultBrilliantModel()));
    stone->setName("Stone");
    const std::vector<double> before = Coordinates(*stone->placed->polyhedron);
    std::unique_ptr<POLYHEDRON_ENTRY> owner(CubeFigure(1.0));
    std::unique_ptr<OBJECT_LAYER> layer(new OBJECT_LAYER(owner.get()));
    layer->setPlane1(PLANE(DEVORU(1, 0, 0), 0));
    p->models[0]->selectByUser(stone.get());
    p->models[1]->selectByUser(stone.get());
    p->instrument->selectByUser(layer.get());
    p->cut->click();
    OBJECT* a = p->models[0]->getObject();
    ASSERT_TRUE(IsPolyhedronEntry(a));
    // The copy was made by the panel, but the test takes it over here and deletes it at the end of
    // the scope.
    std::unique_ptr<POLYHEDRON_ENTRY> copy(static_cast<POLYHEDRON_ENTRY*>(a));
    EXPECT_EQ(a, p->models[1]->getObject());
    EXPECT_STREQ("Copy of Stone", a->getName());
    EXPECT_EQ(before, Coordinates(*stone->placed->polyhedron));
    // The plane's normal is +x with d = 0, so the part with x <= 0 remains. The second limit shows
    // that the kept half still has a sensible size.
    EXPECT_LE(Extent(*copy->placed->polyhedron, 0, true), 1e-9);
    EXPECT_GT(Extent(*copy->placed->polyhedron, 0, false), -3.1);

    // Cut once: the same entry in two slots, one cut, one undo geometry.
    const std::vector<double> once = Coordinates(*copy->placed->polyhedron);
    // True brings back the geometry from before the cut, false the cut one. Were the shared copy
    // handled once for each slot, the second pass would store an already cut body, and this undo
    // would show no difference.
    p->swapState(true);
    EXPECT_NE(once, Coordinates(*copy->placed->polyhedron));
    p->swapState(false);
    EXPECT_EQ(once, Coordinates(*copy->placed->polyhedron));
    // Both slots and the instrument are emptied while the copy and the layer still exist; the
    // unique_ptrs delete them right after.
    for (OBJECT_COMBO* c : {p->models[0], p->models[1], p->instrument})
        c->select(nullptr, false, false);
}

TEST_F(IntersectModels, UndoAndRedoRestoreAndCutAgain)
{
    INTERSECT_MODELS_PANEL* p = open();
    ASSERT_NE(nullptr, p);
    std::unique_ptr<POLYHEDRON_ENTRY> model(CubeFigure(1.0));
    std::unique_ptr<POLYHEDRON_ENTRY> gone(CubeFigure(1.0));
    std::unique_ptr<OBJECT_LAYER> layer(new OBJECT_LAYER(model.get()));
    // Points with y - 0.25 <= 0 are kept, so the cube's top in y drops from 1 to 0.25.
    layer->setPlane1(PLANE(DEVORU(0, 1, 0), -0.25));
    p->models[0]->selectByUser(gone.get());
    p->models[2]->selectByUser(model.get());
    p->instrument->selectByUser(layer.get());
    // Taken before the click, since the cut replaces the geometry that undo has to bring back
    // exactly.
    const std::vector<double> whole = Coordinates(*model->placed->polyhedron);
    p->cut->click();
    const std::vector<double> cut = Coordinates(*model->placed->polyhedron);
    EXPECT_NE(whole, cut);
    EXPECT_NEAR(0.25, Extent(*model->placed->polyhedron, 1, true), 1e-9);
    gone.reset();  // deleted before the undo: skipped
    p->undo->click();
    EXPECT_EQ(whole, Coordinates(*model->placed->polyhedron));
    EXPECT_TRUE(Enabled(p->redo));
    p->redo->click();
    EXPECT_EQ(cut, Coordinates(*model->placed->polyhedron));
    // Redo is used up by one step and must be disabled again.
    EXPECT_FALSE(Enabled(p->redo));
    p->models[2]->select(nullptr, false, false);
    p->instrument->select(nullptr, false, false);
}

// The environment's inclusions outside the cut model leave it; Undo gives
// them back, Redo takes them away again.
TEST_F(IntersectModels, TheEnvironmentFollowsUndoAndRedo)
{
    // The panel type and its hooks are registered before a panel is created, and the panel is
    // linked into PanelList before GetMarkingPanel is expected to find it.
    RegisterRunOnMainThreadHandler();
    RegisterMarkingPanelType();
    InstallMarkingPanelHooks();
    MarkingOutPanel* marking = CreateMarkingPanel();
    LinkObjects(&PanelList, marking);
    ASSERT_EQ(marking, GetMarkingPanel());
    // Both bodies lie within the uncut cube of -1 to 1. This one spans z from -0.2 to 0.2 and
    // stays below the later cut at 0.25; the other is moved up by 0.7 to span 0.5 to 0.9 and falls
    // wholly outside.
    std::unique_ptr<INCLUSION_3D> inside(BodyInclusion(vt_test::MakeCube(0.2)));
    std::unique_ptr<INCLUSION_3D> beyond(BodyInclusion(vt_test::MakeCube(0.2)));
    beyond->setPlacement(BASIS(SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 0.7), 1.0, 0));
    auto environment = std::make_unique<BAG>();
    environment->add(inside.get(), 4);
    environment->add(beyond.get(), 5);
    ASSERT_EQ(0, marking->setFieldObject("environObject", environment.get()));
    // Reads the field anew at each call, so it gives the present members even if the panel has put
    // another bag in place. Without a bag the list is empty.
    const auto members = [&] {
        std::vector<OBJECT*> out;
        if (auto* bag = dynamic_cast<BAG*>(marking->getFieldObject("environObject")))
            for (int i = 0; i < bag->count(); ++i)
                out.push_back(bag->object(i));
        return out;
    };
    ASSERT_EQ(2u, members().size());

    INTERSECT_MODELS_PANEL* p = open();
    ASSERT_NE(nullptr, p);
    std::unique_ptr<POLYHEDRON_ENTRY> model(CubeFigure(1.0));
    std::unique_ptr<OBJECT_LAYER> layer(new OBJECT_LAYER(model.get()));
    layer->setPlane1(PLANE(DEVORU(0, 0, 1), -0.25));  // z <= 0.25
    p->models[0]->selectByUser(model.get());
    p->instrument->selectByUser(layer.get());
    p->cut->click();
    EXPECT_EQ(std::vector<OBJECT*>{inside.get()}, members());
    p->undo->click();
    // Undo may put the inclusion back at another position in the bag, so both lists are sorted and
    // only the membership is compared.
    std::vector<OBJECT*> back = members();
    std::sort(back.begin(), back.end());
    std::vector<OBJECT*> both{inside.get(), beyond.get()};
    std::sort(both.begin(), both.end());
    EXPECT_EQ(both, back);
    p->redo->click();
    EXPECT_EQ(std::vector<OBJECT*>{inside.get()}, members());
    p->models[0]->select(nullptr, false, false);
    p->instrument->select(nullptr, false, false);
}

// The inclusions are never handed to the panel; it finds the existing ones itself. One body must
// be kept whole, one clipped and one deleted, and the last only after the question is answered
// with OK.
TEST_F(IntersectModels, InclusionsAreClippedToTheLastModel)
{
    INTERSECT_MODELS_PANEL* p = open();
    ASSERT_NE(nullptr, p);
    // The offset is in the vertices here, not in a placement. The body reaches x = 0.9 + 0.3 = 1.2
    // and so crosses the model's face at x = 1.
    std::unique_ptr<INCLUSION_3D> sphere(BodyInclusion(Trapezohedron(DEVORU(0.9, 0, 0), 0.3)));
    std::unique_ptr<INCLUSION_3D> half(BodyInclusion(vt_test::MakeCube(0.5)));
    // In the world this cube spans x from 0.5 to 1.5, half of it beyond the model's face.
    half->setPlacement(BASIS(SPIN(DEVORU(0, 0, 1), 0), DEVORU(1.0, 0, 0), 1.0, 0));
    // A plain pointer, because the panel is to delete this inclusion and a unique_ptr would delete
    // it a second time. It spans x from 4.5 to 5.5, clear of the model.
    INCLUSION_3D* outside = BodyInclusion(vt_test::MakeCube(0.5));
    outside->setPlacement(BASIS(SPIN(DEVORU(0, 0, 1), 0), DEVORU(5, 0, 0), 1.0, 0));
    ASSERT_EQ(32, BodyOf(sphere.get())->vertexCount);
    ASSERT_EQ(60, BodyOf(sphere.get())->boneCount);
    ASSERT_EQ(30, BodyOf(sphere.get())->sideCount);

    // No figure in any slot: nothing changes.
    p->inclusion->click();
    EXPECT_EQ(nullptr, box());
    EXPECT_EQ(8, BodyOf(half.get())->vertexCount);

    std::unique_ptr<POLYHEDRON_ENTRY> model(CubeFigure(1.0));
    p->models[0]->selectByUser(model.get());
    // The reference turns null once the object is deleted, so the test can ask about it without
    // touching freed memory.
    OBJECT_REF watch(outside);
    p->inclusion->click();
    MESSAGE_BOX* question = box();
    ASSERT_NE(nullptr, question);
    EXPECT_STREQ("Warning !", question->getTitle());
    ASSERT_EQ(2, question->getButtonCount());
    question->getButton(1)->click();  // Cancel
    EXPECT_EQ(outside, watch.get());
    // The body's own top in x is 0.5 and the placement adds 1.0: after Cancel it still reaches
    // 1.5, so nothing was clipped either.
    EXPECT_NEAR(1.5, Extent(*BodyOf(half.get()), 0, true) + 1.0, 1e-9);

    p->inclusion->click();
    question = box();
    ASSERT_NE(nullptr, question);
    question->getButton(0)->click();  // OK
    EXPECT_EQ(nullptr, watch.get()) << "the inclusion outside is deleted";
    const POLYHEDRON* kept = BodyOf(sphere.get());
    ASSERT_NE(nullptr, kept);
    // Clipping at x = 1 would have changed both the vertex count and the reach of 1.2.
    EXPECT_EQ(32, kept->vertexCount);
    EXPECT_NEAR(1.2, Extent(*kept, 0, true), 1e-9) << "the spherical body stays whole";
    const POLYHEDRON* clipped = BodyOf(half.get());
    ASSERT_NE(nullptr, clipped);
    // Extent gives the inclusion's own coordinates: the face at world x = 1 less the placement of
    // 1.0 is 0, and the untouched far side at 0.5 is -0.5.
    EXPECT_NEAR(0.0, Extent(*clipped, 0, true), 1e-9) << "cut at the model's face x = 1";
    EXPECT_NEAR(-0.5, Extent(*clipped, 0, false), 1e-9);
    p->models[0]->select(nullptr, false, false);
}

}  // namespace intersect_models_test
