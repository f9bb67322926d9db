// The body and figure intersections of the developer panels, the turn onto
// a side and the `testnet` command.

#include "scan/ContourModel.h"
#include "scan/FigureIntersection.h"
#include "scan/SurfaceGrid.h"
#include "CubePolyhedron.h"
#include "PrintCapture.h"

#include "Geometry/polyhedron/FaceMesh.h"
#include "Geometry/polyhedron/MeshIntersection.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "document/Figures.h"
#include "document/Project.h"
#include "glue_vc/Print.h"
#include "mainlib/Console.h"
#include "mainlib/EngineError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace figure_intersection_test {

using vt_test::CapturedPrint;

// Takes a copy of the pointers while the lock is held. Callers can then delete figures without
// walking the list that the deletion changes.
std::vector<OBJECT*> Figures()
{
    std::vector<OBJECT*> out;
    LINK_LOCK lock;
    for (OBJECT_LINK* l = FiguresRoot.firstLink(); l; l = l->next())
        if (IsFigure(l->target()))
            out.push_back(l->target());
    return out;
}

// h is half the edge: a cube of h = 1 has the volume 8 and reaches from x - 1 to x + 1 once
// placed. The caller owns the figure; one it does not delete is left to TearDown.
POLYHEDRON_ENTRY* Cube(double h, double x = 0, double y = 0, double z = 0)
{
    auto* figure = new POLYHEDRON_ENTRY(vt_test::MakeCube(h));
    figure->placed->placement.shift = DEVORU(x, y, z);
    return figure;
}

// The figures made since the fixture began, deleted at its end.
class FigureIntersection : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to come before a test makes its first figure, as added() reports whatever is not in
        // this list.
        before_ = Figures();
        savedPrint_ = GetPrintFunction();
        savedError_ = GetErrorPrintFunction();
        SetPrintFunction(&vt_test::CapturePrint);
        SetErrorPrintFunction(&vt_test::CapturePrint);
        CapturedPrint().clear();
    }
    // Puts the print functions back, then deletes the figures still there. Those held by a
    // unique_ptr in a test body are gone by now, so they are not deleted twice; results held as
    // plain pointers are cleaned up here.
    void TearDown() override
    {
        SetPrintFunction(savedPrint_);
        SetErrorPrintFunction(savedError_);
        for (OBJECT* o : added())
            delete o;
    }
    // Compares pointers with the list taken in SetUp, so figures from before the test are neither
    // counted nor deleted.
    std::vector<OBJECT*> added() const
    {
        std::vector<OBJECT*> out;
        for (OBJECT* o : Figures())
            if (std::find(before_.begin(), before_.end(), o) == before_.end())
                out.push_back(o);
        return out;
    }
    // Takes the words by value because the command gets writable char pointers; they point into
    // this copy, which lives until DispatchCommand has returned.
    static void Run(std::vector<std::string> words)
    {
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back(w.data());
        DispatchCommand(static_cast<int>(argv.size()), argv.data());
    }

    std::vector<OBJECT*> before_;
    PRINT_FUNCTION savedPrint_ = nullptr;
    PRINT_FUNCTION savedError_ = nullptr;
};

// A level surface, which gives MakeTestSurface a solid of easily checked volume.
double Zero(double, double) { return 0.0; }

TEST_F(FigureIntersection, TestNetBuildsItsSolidsAndRefusesBadSizes)
{
    struct Case {
        std::vector<std::string> words;
        int vertices;  // 0: refused
        int sides;
        double top;  // height at a corner
    };
    // A net of n by m cells has (n + 1)(m + 1) vertices and four more for the bottom, so 1 by 1
    // gives 8 and the default 20 by 30 gives 655. 300 by 300 would need 90605. 200 by 200 needs
    // 40405, which fits, but its 40000 cells make 80000 sides when split in two. 2147483647 is the
    // largest 32-bit int, so adding one to it would overflow. A side count of -1 is not checked.
    const Case cases[] = {
        {{"testnet"}, 21 * 31 + 4, -1, 0.0},
        {{"testnet", "1", "1"}, 8, 6, 0.0},  // one cell, four walls, the bottom
        {{"testnet", "1", "1", "-"}, 8, 6, 4.0},
        {{"testnet", "-1", "3"}, 0, 0, 0},
        {{"testnet", "3", "-2"}, 0, 0, 0},
        {{"testnet", "0", "3"}, 0, 0, 0},
        {{"testnet", "300", "300"}, 0, 0, 0},  // past 65535 vertices
        {{"testnet", "200", "200"}, 0, 0, 0},  // vertices fit, split cells' sides and bones do not
        {{"testnet", "2147483647", "1"}, 0, 0, 0},
        {{"testnet", "x"}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The first case has no second word, so it needs a label of its own.
        SCOPED_TRACE(c.words.size() > 1 ? c.words[1] : "defaults");
        CapturedPrint().clear();
        Run(c.words);
        const std::vector<OBJECT*> made = added();
        if (c.vertices == 0) {
            EXPECT_TRUE(made.empty());
            // A refusal has to be told to the user as well as add no figure.
            EXPECT_NE(std::string::npos, CapturedPrint().find("testnet: ")) << CapturedPrint();
            continue;
        }
        ASSERT_EQ(1u, made.size());
        auto* figure = static_cast<POLYHEDRON_ENTRY*>(made[0]);
        EXPECT_EQ(0, std::string(figure->getName()).find("Fragment "));
        const POLYHEDRON& p = *figure->placed->polyhedron;
        EXPECT_EQ(c.vertices, p.vertexCount);
        if (c.sides >= 0) {
            EXPECT_EQ(c.sides, p.sideCount);
        }
        EXPECT_EQ(1.0, figure->placed->placement.scale);
        EXPECT_EQ(0.0, abs(figure->placed->placement.shift));
        // Vertex 0 is the corner at x = -1, y = 1. The "-" variant differs from the plain net in
        // its height there, 4 instead of 0.
        EXPECT_NEAR(c.top, p.vertices[0].z, 1e-12);
        EXPECT_EQ(-1.0, p.vertices[0].x);
        EXPECT_EQ(1.0, p.vertices[0].y);
        // Deleted within the loop, because the next case expects added() to hold its own figure
        // alone.
        delete figure;
    }
    std::unique_ptr<POLYHEDRON> flat(MakeTestSurface(2, 2, &Zero));
    ASSERT_NE(nullptr, flat);
    // The absolute value keeps the check independent of the sign that the order of the vertices
    // gives the volume.
    EXPECT_NEAR(12.0, std::fabs(flat->volume()), 1e-9);
}

TEST_F(FigureIntersection, APlacedFiguresBodyIsItsUnplacedPolyhedron)
{
    std::unique_ptr<POLYHEDRON_ENTRY> a(Cube(1.0, 10, 0, 0));
    std::unique_ptr<POLYHEDRON_ENTRY> b(Cube(1.0, -30, 0, 0));
    std::unique_ptr<BODY_OBJECT> bodyA(MakeFigureBody(a.get()));
    std::unique_ptr<BODY_OBJECT> bodyB(MakeFigureBody(b.get()));
    ASSERT_NE(nullptr, bodyA);
    ASSERT_NE(nullptr, bodyB);
    // A body object is not accepted as the source of another body.
    EXPECT_EQ(nullptr, MakeFigureBody(bodyA.get()));
    // Placed, the two are 40 apart; unplaced they are the same cube.
    POLYHEDRON_ENTRY* result = IntersectBodyObjects(bodyA.get(), bodyB.get());
    ASSERT_NE(nullptr, result);
    EXPECT_EQ(0, std::string(result->getName()).find("Fragment "));
    // The full volume of a cube with edge 2. Had the placements at x = 10 and x = -30 counted, the
    // cubes would not have met.
    EXPECT_NEAR(8.0, result->placed->polyhedron->volume(), 1e-9);
    EXPECT_EQ(0.0, abs(result->placed->placement.shift));
    // One side without a body: nothing.
    EXPECT_EQ(nullptr, IntersectBodyObjects(bodyA.get(), nullptr));
    // A figure is not a body either, even the one bodyA was made from, so it has to go through
    // MakeFigureBody first.
    EXPECT_EQ(nullptr, IntersectBodyObjects(bodyA.get(), a.get()));
    // These refusals give null without printing anything.
    EXPECT_EQ("", CapturedPrint());
}

// Settings whose read at the job's finish throws.
class ThrowingSettings : public MESH_TASK_SETTINGS {
public:
    // The exception leaves from inside the running job, which is how the test reaches the error
    // report of IntersectBodyObjects.
    int getValue(int, int, void*) override { throw _ErrorState(ERROR_STREAM); }
};

TEST_F(FigureIntersection, AThrowingJobIsReportedAndAddsNoFigure)
{
    std::unique_ptr<POLYHEDRON_ENTRY> a(Cube(1.0));
    std::unique_ptr<POLYHEDRON_ENTRY> b(Cube(0.5, 0.5, 0, 0));
    std::unique_ptr<BODY_OBJECT> bodyA(MakeFigureBody(a.get()));
    std::unique_ptr<BODY_OBJECT> bodyB(MakeFigureBody(b.get()));
    // The two cubes are figures themselves and already in the count, so the check below compares
    // with this number and not with zero.
    const size_t figures = added().size();
    ThrowingSettings settings;
    EXPECT_EQ(nullptr, IntersectBodyObjects(bodyA.get(), bodyB.get(), &settings));
    EXPECT_EQ(figures, added().size());
    const std::string& text = CapturedPrint();
    // The file name and line in this text are part of the expected message, compared letter by
    // letter.
    const std::string where = "Error in file mainlib\\BODYTEST line: 61\nwhile ( ! context -> run () ) continue;\n";
    EXPECT_EQ(0u, text.find(where)) << text;
    EXPECT_NE(std::string::npos, text.find("Error in Intersect bodies\n", where.size())) << text;
    // 26 is the length of the message with its line end, so this says that nothing is printed
    // after it.
    EXPECT_EQ(text.size() - 26, text.rfind("Error in Intersect bodies\n"));
}

TEST_F(FigureIntersection, ADiamondInsideTheModelIsCopiedHalfOutItTouchesTheModel)
{
    // Placed, the model spans x from 3 to 7 and the small cube from 5 to 6, so the cut takes
    // nothing away and the volume stays 1.
    std::unique_ptr<POLYHEDRON_ENTRY> model(Cube(2.0, 5, 0, 0));
    std::unique_ptr<POLYHEDRON_ENTRY> inside(Cube(0.5, 5.5, 0, 0));
    inside->placed->defaultColour = 33;
    FIGURE_CUT_OPTIONS options;
    options.swatch = 99;
    std::vector<std::string> stages;
    // A lambda without captures turns into a plain function pointer, so the list of stages has to
    // travel through the void pointer.
    auto record = [](void* out, const char* text) { static_cast<std::vector<std::string>*>(out)->push_back(text); };
    POLYHEDRON_ENTRY* copy = CutDiamondByModel(model.get(), inside.get(), options, record, &stages);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ((std::vector<std::string>{"First...", "Second...", "Computing...", "Drawing...", ""}), stages);
    EXPECT_NEAR(1.0, copy->placed->polyhedron->volume(), 1e-9);
    EXPECT_EQ(5.5, copy->placed->placement.shift.x);  // the diamond's placement
    // No side of this diamond lies on the model's surface, so all keep the diamond's 33 and none
    // gets the swatch 99.
    for (int s = 0; s < copy->placed->sideCount(); ++s)
        EXPECT_EQ(33, copy->placed->sideColour(s));

    // Half out along +x: the face on the model's x = 2 side touches.
    const POLYHEDRON& m = *model->placed->polyhedron;
    // The loop below picks the side by its normal, so the planes have to be computed first.
    model->placed->polyhedron->computeSidePlanes();
    int modelSide = -1;
    for (int s = 0; s < m.sideCount; ++s)
        if (m.sides[s].plane.normal.x > 0.5)
            modelSide = s;
    ASSERT_LE(0, modelSide);
    model->placed->setSideColour(modelSide, 44);
    // Spans 6 to 8 and so sticks out past the model's side at 7. What remains is 1 by 2 by 2,
    // volume 4, with one new face on that side.
    std::unique_ptr<POLYHEDRON_ENTRY> half(Cube(1.0, 7, 0, 0));
    for (bool swatch : {true, false}) {
        // When set, the touching face gets the swatch 99; otherwise it takes the colour of the
        // model's side it lies on, 44.
        options.touchingColour = swatch;
        POLYHEDRON_ENTRY* cut = CutDiamondByModel(model.get(), half.get(), options);
        ASSERT_NE(nullptr, cut);
        EXPECT_NEAR(4.0, cut->placed->polyhedron->volume(), 1e-9);
        int touching = 0, touchingSide = -1;
        // The remaining sides keep the default colour, so one that differs is the touching face.
        for (int s = 0; s < cut->placed->sideCount(); ++s)
            if (cut->placed->sideColour(s) != cut->placed->defaultColour) {
                ++touching;
                touchingSide = s;
            }
        ASSERT_EQ(1, touching);
        EXPECT_EQ(swatch ? 99 : 44, cut->placed->sideColour(touchingSide));
    }
    // Resizing by 0 changes nothing; by 7 doubles the size.
    options.resize = true;
    options.fraction = 0;
    POLYHEDRON_ENTRY* same = CutDiamondByModel(model.get(), inside.get(), options);
    ASSERT_NE(nullptr, same);
    EXPECT_NEAR(1.0, same->placed->polyhedron->volume(), 1e-9);
    // The fraction is added volume: 1 + 7 makes 8 times the volume, which is twice the edge. The
    // grown cube still fits in the model, so the whole 8 is left.
    options.fraction = 7;
    POLYHEDRON_ENTRY* grown = CutDiamondByModel(model.get(), inside.get(), options);
    ASSERT_NE(nullptr, grown);
    EXPECT_NEAR(8.0, grown->placed->polyhedron->volume(), 1e-9);
    // With the model's centre the result keeps the model's placement.
    options.resize = false;
    // The vertices are now relative to the model's centre at x = 5, so the cut at 7 comes out at x
    // = 2, the largest x of the result.
    options.centerFromModel = true;
    POLYHEDRON_ENTRY* centred = CutDiamondByModel(model.get(), half.get(), options);
    ASSERT_NE(nullptr, centred);
    EXPECT_EQ(5.0, centred->placed->placement.shift.x);
    double most = -1e9;
    for (int i = 0; i < centred->placed->polyhedron->vertexCount; ++i)
        most = std::fmax(most, centred->placed->polyhedron->vertices[i].x);
    EXPECT_NEAR(2.0, most, 1e-12);
    // Apart, nothing is left and no figure is added.
    std::unique_ptr<POLYHEDRON_ENTRY> far(Cube(0.5, 50, 0, 0));
    // The results of the cuts above are still in the list until TearDown, so the number is
    // compared before and after.
    const size_t count = added().size();
    EXPECT_EQ(nullptr, CutDiamondByModel(model.get(), far.get(), options));
    EXPECT_EQ(count, added().size());
}

TEST_F(FigureIntersection, TurningOntoASidePointsItsNormalUp)
{
    std::unique_ptr<POLYHEDRON> cube(vt_test::MakeCube(1.0));
    cube->computeSidePlanes();
    for (int s = 0; s < cube->sideCount; ++s) {
        SCOPED_TRACE(s);
        std::unique_ptr<POLYHEDRON> turned(TurnToSide(*cube, s));
        // The normals are read next, so the planes have to be computed anew for the turned body.
        turned->computeSidePlanes();
        EXPECT_NEAR(1.0, turned->sides[s].plane.normal.z, 1e-12);
        // The turn must not change the size.
        EXPECT_NEAR(cube->volume(), turned->volume(), 1e-9);
    }
    // The cube has 6 sides, so side 99 does not exist; the result is then an unturned copy, not
    // null.
    std::unique_ptr<POLYHEDRON> same(TurnToSide(*cube, 99));
    EXPECT_EQ(cube->vertices[3].x, same->vertices[3].x);
}

}  // namespace figure_intersection_test
