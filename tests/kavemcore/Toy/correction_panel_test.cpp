// The Correction panel with its tests, the Holder Plane3d panel and the
// Poly Edit panel, on the screen in memory.

#include "FigurePanelsSupport.h"
#include "PanelPicture.h"
#include "Photo/PhotoTestSupport.h"
#include "../scan/CalibrationBodies.h"

#include "Device/StationState.h"
#include "Geometry/Body.h"
#include "Geometry/BodyConversions.h"
#include "Geometry/base/Face.h"
#include "Geometry/polyhedron/BodyConversions.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/PolyhedronDistance.h"
#include "Toy/CorrectionPanel.h"
#include "Toy/CorrectionTests.h"
#include "Toy/HolderPlanePanel.h"
#include "Toy/PolyEditPanel.h"
#include "Toy/Workbench.h"
#include "document/Figures.h"
#include "document/TypeRegistry.h"
#include "mainlib/Console.h"
#include "mainlib/Events.h"
#include "mainlib/StationSettings.h"
#include "objects/ObjComp.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/TextLabel.h"
#include "Geometry/ParameterBlocks.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ostream>
#include <memory>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

namespace correction_panel_test {

using figure_panels::RefStream;

// A placement's members, to compare two exactly (a BASIS has padding after
// its flags, which a byte comparison would read).
auto Members(const BASIS& b)
{
    return std::make_tuple(b.spin.w, b.spin.x, b.spin.y, b.spin.z, b.shift.x, b.shift.y, b.shift.z, b.scale, b.flags);
}

// Names of the combo's objects in the order of its history. An object without a name gives an
// empty string, so positions still match the list.
std::vector<std::string> Names(const OBJECT_COMBO* combo)
{
    std::vector<std::string> out;
    for (OBJECT* o : combo->history())
        out.emplace_back(o->getName() ? o->getName() : "");
    return out;
}

// Splits at newlines and drops a last piece that has none: "a \nb" gives one line, "a ". Trailing
// blanks stay, which is why many expected lines below end in one.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out;
    size_t from = 0;
    for (size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1)
        out.push_back(text.substr(from, at - from));
    return out;
}

// The figures announced while it lives; it deletes them.
class NewFigures {
public:
    // The object's own address is the listener's key: Add finds its collector through it, and the
    // destructor removes the listener by it.
    NewFigures() { AddEventListener(EVENT_OBJECT_CREATED, this, &Add); }
    ~NewFigures()
    {
        // Stops listening before the figures are deleted, so no further event can reach a
        // collector that is going away.
        RemoveEventListener(EVENT_OBJECT_CREATED, this);
        for (FIGURE_ENTRY* f : figures)
            delete f;
    }
    std::vector<FIGURE_ENTRY*> figures;

private:
    // Takes figures alone; a null argument and objects of other kinds are passed over.
    static void Add(void* key, void* argument)
    {
        auto* object = static_cast<OBJECT*>(argument);
        if (object && IsFigure(object))
            static_cast<NewFigures*>(key)->figures.push_back(static_cast<FIGURE_ENTRY*>(object));
    }
};

// Shared base for the panel tests: it installs the Correction panel's row after the common set-up
// and gives them a way to click a button and see what it prints. The tests compare those printed
// lines, the figures announced by the click and the panels' own values.
class Bench : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        InstallCorrectionPanel();
    }
    static std::string press(BITMAP_CONTROL* button)
    {
        // The capture lives for just this click, so the result holds nothing printed earlier.
        photo_test::PrintCapture print;
        button->click();
        return print.printed();
    }
};

// A figure of the cube [-h, h]^3 turned and shifted.
POLYHEDRON_ENTRY* TurnedCube(double h)
{
    // Shift, spin and scale all differ from the identity, so a test can tell a kept placement from
    // a reset one. The caller owns the figure.
    POLYHEDRON_ENTRY* figure = figure_panels::CubeFigure(h, 1, -2, 3);
    figure->placed->placement.spin = SPIN(DEVORU(1, 2, 3), 0.7);
    figure->placed->placement.scale = 1.5;
    return figure;
}

DEVORU WorldCentroid(const FIGURE_ENTRY& figure)
{
    // The centroid comes in the polyhedron's own coordinates. The placement is then applied in the
    // order scale and turn, then shift.
    DEVORU c;
    PolyhedronCentroid(*figure.placed->polyhedron, c);
    const BASIS& b = figure.placed->placement;
    return b.scale * b.spin(c) + b.shift;
}

TEST_F(Bench, CorrectionLayoutAndItsTestList)
{
    ASSERT_EQ(OpenCorrectionPanel(), 1);
    auto* panel = static_cast<CORRECTION_PANEL*>(panels(CORRECT_PANEL_TYPE).front());
    EXPECT_EQ(panel->getWindow()->bounds(), (Gr_box{650, 180, 809, 453}));
    EXPECT_EQ(panel->runButton->box, (Gr_box{8, 205, 73, 231}));
    // Boxes include both edges: 8 to 39 is 32 pixels, the width that the picture comparison
    // further down walks over.
    EXPECT_EQ(panel->enlargeButton->box, (Gr_box{8, 235, 39, 266}));
    EXPECT_EQ(panel->reduceButton->box, (Gr_box{42, 235, 73, 266}));
    EXPECT_STREQ(panel->labels[3]->getText(), "Eblt (mm)");
    EXPECT_DOUBLE_EQ(panel->values[6]->getValue(), 1.01);

    // The registered tests in order; tests registered later follow them.
    const std::vector<std::string> names = Names(panel->test);
    const std::vector<std::string> builtIn = {"simpModel", "polyTest",    "min3Side", "min4Side",  "unionSide",
                                              "clearVert", "convex hull", "cutTest",  "partition", "triangulate"};
    // Guards the next line, which takes the first ten names by iterator. A longer list is
    // accepted.
    ASSERT_GE(names.size(), builtIn.size());
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 10), builtIn);
    EXPECT_STREQ(panel->test->getObject()->getName(), "simpModel");

    // No figure: Run does nothing.
    EXPECT_EQ(press(panel->runButton), "");
    EXPECT_FALSE(panel->run());
}

using desktop_test::ChangedBox;
using desktop_test::DrawnBox;
using desktop_test::DrawnOnFace;
using desktop_test::PaintedScreen;
using desktop_test::ScreenPixel;

std::ostream& operator<<(std::ostream& out, const Gr_box& b)
{
    return out << "(" << b.left << ", " << b.top << ") - (" << b.right << ", " << b.bottom << ")";
}

// On the 1024 x 768 screen in memory: where each panel's pixels go, and
// where its buttons are drawn on its ground.
TEST_F(Bench, ThePanelsPicturesOnTheMemoryScreen)
{
    // The expected boxes are screen pixels, so they hold for this screen size.
    ASSERT_EQ(GetScreenImage()->width, 1024);
    ASSERT_EQ(GetScreenImage()->height, 768);
    // Taken before the panel opens, so the changed pixels are those the panel covers.
    std::vector<unsigned char> before = PaintedScreen();
    ASSERT_EQ(OpenCorrectionPanel(), 1);
    auto* correction = static_cast<CORRECTION_PANEL*>(panels(CORRECT_PANEL_TYPE).front());
    EXPECT_EQ(ChangedBox(before, PaintedScreen()), (Gr_box{650, 180, 809, 453}));
    // Around each button only the panel's ground (the frame's lines at
    // x = 4 and y = 268 left out).
    const DesktopWindow* w = correction->getWindow();
    desktop_test::KeepWindowPicture(w, "correction_panel", [](int x, int y) { return Pixel(x, y); });
    // The searched area reaches a few pixels beyond the button's box, so drawing outside the box
    // would widen the result. For enlarge it stops at x = 40, before the reduce button begins at
    // 42.
    EXPECT_EQ(DrawnBox(w, Gr_box{6, 199, 77, 233}, 7, 200), (Gr_box{8, 205, 73, 231})) << "Run ->";
    EXPECT_EQ(DrawnBox(w, Gr_box{6, 233, 40, 267}, 7, 233), (Gr_box{8, 235, 39, 266})) << "enlarge";
    EXPECT_EQ(DrawnBox(w, Gr_box{41, 233, 77, 267}, 76, 233), (Gr_box{42, 235, 73, 266})) << "reduce";
    EXPECT_GT(DrawnOnFace(w, correction->runButton->box), 30) << "the caption";
    // The two pictures differ (the plus's upright).
    int differing = 0;
    // Compares the two buttons pixel by pixel from their left edges at 8 and 42 and their common
    // top at 235.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            differing += ScreenPixel(w->left + 8 + x, w->top + 235 + y) != ScreenPixel(w->left + 42 + x, w->top + 235 + y);
    EXPECT_GE(differing, 20);
    // The Holder panel opens at the same corner, (650, 180). With this panel still there, pixels
    // that look alike in both would not count as changed.
    PANEL::destroy(correction);

    before = PaintedScreen();
    ASSERT_EQ(OpenHolderPlanePanel(), 1);
    EXPECT_EQ(ChangedBox(before, PaintedScreen()), (Gr_box{650, 180, 809, 411}));
    HOLDER_PLANE_PANEL* holder = nullptr;
    // Opening returns a status, not the panel, so it is found by its class among the open panels.
    for (OBJECT* p : panels())
        if (auto* h = dynamic_cast<HOLDER_PLANE_PANEL*>(p))
            holder = h;
    ASSERT_NE(holder, nullptr);
    w = holder->getWindow();
    desktop_test::KeepWindowPicture(w, "holder_plane3d_panel", [](int x, int y) { return Pixel(x, y); });
    EXPECT_EQ(DrawnBox(w, Gr_box{12, 176, 80, 214}, 13, 177), (Gr_box{16, 180, 75, 209})) << "Test";
    EXPECT_EQ(DrawnBox(w, Gr_box{82, 176, 150, 214}, 83, 177), (Gr_box{86, 180, 145, 209})) << "Set";
    EXPECT_GT(DrawnOnFace(w, holder->testButton->box), 20) << "Test";
    EXPECT_GT(DrawnOnFace(w, holder->setButton->box), 15) << "Set";
    PANEL::destroy(holder);

    before = PaintedScreen();
    POLY_EDIT_PANEL* edit = OpenPolyEditPanel();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(ChangedBox(before, PaintedScreen()), (Gr_box{700, 200, 859, 409}));
    desktop_test::KeepWindowPicture(edit->getWindow(), "poly_edit_panel", [](int x, int y) { return Pixel(x, y); });
}

TEST_F(Bench, EnlargeThenReduceRestoresATurnedShiftedPlacementAndKeepsTheWorldCentroid)
{
    ASSERT_EQ(OpenCorrectionPanel(), 1);
    auto* panel = static_cast<CORRECTION_PANEL*>(panels(CORRECT_PANEL_TYPE).front());
    std::unique_ptr<POLYHEDRON_ENTRY> figure(TurnedCube(1));
    // An off-centre polyhedron, so that its centroid is not the origin.
    for (int i = 0; i < figure->placed->polyhedron->vertexCount; ++i)
        figure->placed->polyhedron->vertices[i] = figure->placed->polyhedron->vertices[i] + DEVORU(0.5, 0.25, -1);
    // The side planes are derived from the vertices and must be computed again after these have
    // moved.
    figure->placed->polyhedron->computeSidePlanes();
    panel->figure->selectByUser(figure.get());
    const BASIS before = figure->placed->placement;
    // The moved centroid is (0.5, 0.25, -1) in the figure's own coordinates. Scaling alone would
    // therefore shift it in the world; around a cube centred on the origin that error would not
    // show.
    const DEVORU centre = WorldCentroid(*figure);

    panel->values[6]->setValue(1.25);
    press(panel->enlargeButton);
    // The factor goes into the placement's scale, 1.5 x 1.25 = 1.875, and the shift has to change
    // with it to hold the centroid.
    EXPECT_NEAR(figure->placed->placement.scale, 1.5 * 1.25, 1e-12);
    EXPECT_NEAR(abs(WorldCentroid(*figure) - centre), 0, 1e-12);
    // Enlarging leaves bit 0 of the placement's flags set.
    EXPECT_EQ(figure->placed->placement.flags & 1, 1);
    press(panel->reduceButton);
    const BASIS& after = figure->placed->placement;
    EXPECT_NEAR(after.scale, before.scale, 1e-12);
    EXPECT_NEAR(abs(after.shift - before.shift), 0, 1e-12);
    // A spin and its negative describe the same turn, so the absolute value of their product is
    // compared with 1.
    EXPECT_NEAR(std::fabs(after.spin.w * before.spin.w + after.spin.x * before.spin.x + after.spin.y * before.spin.y +
                          after.spin.z * before.spin.z),
                1, 1e-12);

    // k = 0 changes nothing.
    panel->values[6]->setValue(0);
    const BASIS kept = figure->placed->placement;
    // A factor of 0 would collapse the figure to a point, and no reduction could undo it. Both
    // calls answer false and leave the placement exactly as it was.
    EXPECT_FALSE(panel->enlarge());
    EXPECT_FALSE(panel->reduce());
    EXPECT_EQ(Members(kept), Members(figure->placed->placement));
    // The figure is freed at the end of this test, so the combo lets go of it first.
    panel->figure->selectByUser(nullptr);
}

TEST_F(Bench, TheRecordReadsTheFactorOnlyFromCrP3)
{
    ASSERT_EQ(OpenCorrectionPanel(), 1);
    auto* panel = static_cast<CORRECTION_PANEL*>(panels(CORRECT_PANEL_TYPE).front());
    // Seven different values, 0.5 to 6.5, so a shifted or swapped field shows up on reading.
    for (int i = 0; i < 7; ++i)
        panel->values[i]->setValue(0.5 + i);
    RefStream stream;
    panel->write(stream);
    // The announced size must match the bytes written.
    EXPECT_EQ(static_cast<int>(stream.size()), panel->getSize(stream));

    // The same record is read under two tags. CrP3 ends with the factor as a double; for CrP2
    // those last 8 bytes are cut off, so the reader must not ask for them.
    for (const char fourth : {'3', '2'}) {
        std::vector<uint8_t> bytes(stream.data(), stream.data() + stream.size());
        // The tag follows the base record.
        const std::string text(bytes.begin(), bytes.end());
        const size_t tag = text.find("CrP3");
        ASSERT_NE(tag, std::string::npos);
        bytes[tag + 3] = static_cast<uint8_t>(fourth);
        if (fourth == '2')
            bytes.resize(bytes.size() - 8);
        ASSERT_EQ(OpenCorrectionPanel(), 1);
        auto* loaded = static_cast<CORRECTION_PANEL*>(panels(CORRECT_PANEL_TYPE).front());
        // 9 is a marker: a CrP2 record must leave it in place, while a CrP3 record replaces it
        // with 6.5.
        loaded->values[6]->setValue(9);
        RefStream in;
        // The stored figure reference is resolved through the object list, so the reading stream
        // gets the writer's list.
        in.objects = stream.objects;
        in.write(bytes.data(), static_cast<int>(bytes.size()));
        loaded->read(in);
        for (int i = 0; i < 6; ++i)
            EXPECT_DOUBLE_EQ(loaded->values[i]->getValue(), 0.5 + i) << fourth;
        EXPECT_DOUBLE_EQ(loaded->values[6]->getValue(), fourth == '3' ? 6.5 : 9) << fourth;
    }
}

TEST_F(Bench, TheComponentListOpensTheCorrectionPanel)
{
    COMPONENT_LIST_PANEL* list = OpenComponentList();
    SelectObjCompByName(*list->kindList, "CorPoly panel");
    // Confirms the selection took effect, since the Run button acts on whichever entry is
    // selected.
    ASSERT_STREQ(list->kindList->getObject()->getName(), "CorPoly panel");
    // Counts before and after, so a panel that is already open cannot pass for the new one.
    const size_t before = panels(CORRECT_PANEL_TYPE).size();
    list->runButton->click();
    EXPECT_EQ(panels(CORRECT_PANEL_TYPE).size(), before + 1);
}

TEST_F(Bench, SadInitRegistersTheCorrectionPanelRow)
{
    std::string words[2] = {"sad", "init"};
    // The command takes writable char pointers, which string literals do not offer, so the words
    // live in strings.
    char* argv[2] = {words[0].data(), words[1].data()};
    DispatchCommand(2, argv);
    EXPECT_STREQ(GetTypeName(CORRECT_PANEL_TYPE), "CorrectPanel");
    // Besides the name, the registered row must carry a working maker: the object is created from
    // the type number alone and checked for its class.
    OBJECT* made = CreateObjectOfType(CORRECT_PANEL_TYPE);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<CORRECTION_PANEL*>(made), nullptr);
}

// Adds a way to run a listed correction test by name on a figure. One panel is opened at first use
// and then kept, so a test can set its sliders before calling run.
class Tests : public Bench {
protected:
    // Runs the named test on the figure; the printed lines.
    std::vector<std::string> run(const char* name, FIGURE_ENTRY* figure)
    {
        open();
        panel->figure->selectByUser(figure);
        SelectObjCompByName(*panel->test, name);
        // If the name were not in the list, another test would run and its output would be
        // misleading.
        EXPECT_STREQ(panel->test->getObject()->getName(), name);
        const std::string printed = press(panel->runButton);
        // The caller frees the figure afterwards, so the combo must not keep it.
        panel->figure->selectByUser(nullptr);
        return Lines(printed);
    }
    void open()
    {
        if (!panel) {
            EXPECT_EQ(OpenCorrectionPanel(), 1);
            panel = static_cast<CORRECTION_PANEL*>(panels(CORRECT_PANEL_TYPE).front());
        }
    }
    CORRECTION_PANEL* panel = nullptr;
};

TEST_F(Tests, PartitionOfAConnectedPolyhedronIsOnePart)
{
    std::unique_ptr<POLYHEDRON_ENTRY> cube(TurnedCube(1));
    NewFigures made;
    // All six faces of the cube hang together, so one polyhedron comes out with the same face
    // count.
    EXPECT_EQ(run("partition", cube.get()), (std::vector<std::string>{"nfacets 6 -> 6 ", "new poly = 1 "}));
    ASSERT_EQ(made.figures.size(), 1u);
    EXPECT_EQ(made.figures[0]->placed->polyhedron->sideCount, 6);
    // The part takes over the source placement exactly, unlike the min3Side and min4Side results
    // below.
    EXPECT_EQ(Members(made.figures[0]->placed->placement), Members(cube->placed->placement));
}

TEST_F(Tests, TriangulateOnACleanMeshPrintsOnlyTheSmallestAreaAndTheCounts)
{
    std::unique_ptr<POLYHEDRON_ENTRY> cube(TurnedCube(0.25));
    NewFigures made;
    const std::vector<std::string> lines = run("triangulate", cube.get());
    ASSERT_EQ(lines.size(), 2u);
    // The cube's edge is 2 x 0.25 = 0.5, and the cross product is not halved, so it is twice the
    // triangle's area. The placement's scale of 1.5 plays no part; with it the number would be
    // 0.5625.
    EXPECT_EQ(lines[0], "minArea = 0.250 ");  // |(B - A) x (C - B)| of a half face: 0.5 x 0.5
    EXPECT_EQ(lines[1], "6 6 ");
    EXPECT_EQ(made.figures.size(), 1u);
}

TEST_F(Tests, Min3SideWithoutSmallTrianglesKeepsTheCountAndStillAddsACopy)
{
    std::unique_ptr<POLYHEDRON_ENTRY> cube(TurnedCube(1));
    NewFigures made;
    EXPECT_EQ(run("min3Side", cube.get()), std::vector<std::string>{"6 6 "});
    ASSERT_EQ(made.figures.size(), 1u);
    EXPECT_EQ(made.figures[0]->placed->polyhedron->sideCount, 6);
    // The source has scale 1.5, so this scale of 1 shows that its placement was not copied.
    EXPECT_EQ(made.figures[0]->placed->placement.scale, 1);  // identity placement
}

TEST_F(Tests, TwoCutTestRunsCutDifferentPlanes)
{
    std::unique_ptr<POLYHEDRON_ENTRY> cube(TurnedCube(1));
    const std::vector<std::string> lines = run("cutTest", cube.get());
    // The 53 lines are "begin", fifty more, the count at index 51 and "end".
    ASSERT_EQ(lines.size(), 53u);
    EXPECT_EQ(lines.front(), "begin ");
    EXPECT_EQ(lines[51], "50 ");
    EXPECT_EQ(lines.back(), "end ");

    BODY body;
    PolyhedronToBody(*cube->placed->polyhedron, body);
    // Room for four numbers for each of the fifty cuts.
    double first[200], second[200];
    // Keeps the output of the direct calls below from reaching the console.
    photo_test::PrintCapture quiet;
    ASSERT_EQ(RunCutBenchmark(body, first), 50);
    ASSERT_EQ(RunCutBenchmark(body, second), 50);
    int same = 0;
    // A cut counts as repeated when its first and fourth numbers both agree. Two runs in a row
    // must not share one, so the second run does not start over with the planes of the first.
    for (int i = 0; i < 50; ++i)
        same += first[4 * i] == second[4 * i] && first[4 * i + 3] == second[4 * i + 3];
    EXPECT_EQ(same, 0);
    BODY empty;
    // A body without sides gives no cuts, and the second argument may be left out.
    EXPECT_EQ(RunCutBenchmark(empty), 0);
}

TEST_F(Tests, SimpModelWithScaleZeroTakesTheTolerancesUnchanged)
{
    std::unique_ptr<POLYHEDRON_ENTRY> cube(TurnedCube(1));
    // A scale of 0 cannot be divided by. The result is compared with a direct call that uses the
    // plain tolerances 0.015, 0.1 and 1.01.
    cube->placed->placement.scale = 0;
    NewFigures made;
    const std::vector<std::string> lines = run("simpModel", cube.get());
    ASSERT_EQ(lines.size(), 3u);
    // Vertices, edges and faces of the cube: 8, 12 and 6.
    EXPECT_EQ(lines[0], "old 8 12 6 ");
    ASSERT_EQ(made.figures.size(), 1u);
    std::unique_ptr<POLYHEDRON> direct(SimplifyPolyhedron(*cube->placed->polyhedron, 0.015, 0.1, 1.01));
    EXPECT_EQ(made.figures[0]->placed->polyhedron->sideCount, direct->sideCount);
    // The copied placement keeps even the 0; it is not replaced by 1.
    EXPECT_EQ(made.figures[0]->placed->placement.scale, 0);  // the source placement

    // Without its block a test answers 0.
    TREE_NODE other(&GeomObjectType);
    for (const CORRECTION_TEST_ROW& row : BuiltInCorrectionTests())
        EXPECT_EQ(row.test(&other), 0) << row.name;
}

TEST_F(Tests, TheOtherTestsReportAndAddTheirFigures)
{
    struct Case {
        const char* name;
        const char* first;  // the first line, or its start
        size_t figures;
    };
    // unionSide reports sides before and after, clearVert vertices. Nothing can be merged or
    // removed on a plain cube, so the two numbers agree. polyTest reports without adding a figure.
    for (const Case& c : {Case{"polyTest", "polytest end ", 0}, Case{"unionSide", "6 6 ", 1},
                          Case{"clearVert", "8 8 ", 1}, Case{"convex hull", "old 8 12 6 ", 1}}) {
        std::unique_ptr<POLYHEDRON_ENTRY> cube(TurnedCube(1));
        NewFigures made;
        const std::vector<std::string> lines = run(c.name, cube.get());
        ASSERT_FALSE(lines.empty()) << c.name;
        EXPECT_EQ(lines.front(), c.first) << c.name;
        EXPECT_EQ(made.figures.size(), c.figures) << c.name;
        if (std::string(c.name) == "convex hull") {
            ASSERT_GE(lines.size(), 3u);
            // The measured time differs from run to run, so just the start of the line is
            // compared.
            EXPECT_EQ(lines.back().rfind("time ", 0), 0u);
            // 2 x 2 x 2 = 8 in the figure's own coordinates; with the placement's scale it would
            // be 27.
            EXPECT_NEAR(made.figures[0]->placed->polyhedron->volume(), 8, 1e-9);
        }
    }
}

// The cube [-1, 1]^3 with its edge x = y = 1 bevelled depth deep.
POLYHEDRON* BevelledCube(double depth)
{
    BODY body, spare;
    MakeCubeBody(body, 1);
    // The bevelled edge lies at distance sqrt(2) from the origin along this normal. A point p is
    // on a plane when normal * p + d = 0, so d = depth - sqrt(2) puts the cut depth short of the
    // edge. It adds a seventh side and takes away 2 x depth x depth of volume. The caller owns the
    // returned polyhedron.
    body.cutByPlane(PLANE(DEVORU(1, 1, 0) / std::sqrt(2.0), depth - std::sqrt(2.0)), spare, 0);
    return BodyToPolyhedron(body);
}

TEST_F(Tests, Min4SideTakesAShallowBevelBackToItsEdgeSilently)
{
    // One depth on either side of the 0.015 limit set below. At 0.01 the bevel goes and the full
    // cube returns with 6 sides and volume 8; at 0.05 it stays, with 7 sides and volume 7.995.
    for (const double depth : {0.01, 0.05}) {
        std::unique_ptr<POLYHEDRON_ENTRY> figure(new POLYHEDRON_ENTRY(BevelledCube(depth)));
        figure->placed->placement.shift = DEVORU(1, 2, 3);
        open();
        panel->values[2]->setValue(0.015);  // "Emax (mm)"
        NewFigures made;
        // This test prints nothing even when it removes a side, so the added figure is the visible
        // result.
        EXPECT_EQ(run("min4Side", figure.get()), std::vector<std::string>{}) << depth;
        ASSERT_EQ(made.figures.size(), 1u);
        const POLYHEDRON& result = *made.figures[0]->placed->polyhedron;
        EXPECT_EQ(result.sideCount, depth < 0.015 ? 6 : 7) << depth;
        EXPECT_NEAR(result.volume(), depth < 0.015 ? 8 : figure->placed->polyhedron->volume(), 1e-9);
        EXPECT_EQ(made.figures[0]->placed->placement.shift.x, 0);  // identity placement
        EXPECT_EQ(made.figures[0]->placed->placement.scale, 1);
    }
}

TEST_F(Tests, PolyTestPrintsTheSummariesOfADefectiveSide)
{
    // Side 0 walked the wrong way round: its four edges run the same way
    // as its neighbours'.
    POLYHEDRON* broken = vt_test::MakeCube(1);
    // Leaves the first corner and turns the other three round: 0 1 2 3 becomes 0 3 2 1, the same
    // square walked the other way.
    std::reverse(broken->sides[0].loop + 1, broken->sides[0].loop + 4);
    std::unique_ptr<POLYHEDRON_ENTRY> figure(new POLYHEDRON_ENTRY(broken));
    NewFigures made;
    const std::vector<std::string> lines = run("polyTest", figure.get());
    // In a closed mesh two neighbouring sides run along their common edge in opposite directions.
    // Here the four edges of side 0 break that rule, and its reversed walk makes its area
    // negative, which gives the second line.
    EXPECT_EQ(lines, (std::vector<std::string>{"4 err: equal edge", "1 err: side area <= 0", "polytest end "}));
    EXPECT_EQ(made.figures.size(), 0u);
}

TEST(CorrectionRebuild, PlanesOfNegativeKeysCutOnlyAtTheFullTolerance)
{
    const struct {
        int key;        // of side 0, the face x = 1
        double volume;  // after inflating by 1.01 and cutting back at 0.015
    } cases[] = {{0, 8}, {5, 8}, {-1, 2.01 * 2 * 2}};
    // Inflating by 1.01 moves every face out by 0.01, which lies between half the tolerance,
    // 0.0075, and the full 0.015. Keys of 0 or more are cut back at the half, giving 8. With key
    // -1 the face x = 1 stays at 1.01, so the body is 2.01 long and its volume is 8.04.
    for (const auto& c : cases) {
        BODY body;
        MakeCubeBody(body, 1);
        // Sets a key on every side, so the face x = 1 is the one that varies between cases.
        for (LIST_ITEM* side = body.sides.fPtr; side; side = side->nextPtr)
            side->key = static_cast<BODY_SIDE*>(side)->plane.normal.x > 0.5 ? c.key : 0;
        RebuildBodyTwoPass(body, 1e-6, 0.015, 1.01);
        EXPECT_NEAR(body.volume(), c.volume, 1e-9) << c.key;
        EXPECT_EQ(body.sides.listSize, 6u);
    }
    // Within tolerance / 2 nothing cuts; a flat body is left alone.
    BODY body;
    MakeCubeBody(body, 1);
    // Half of 0.03 is 0.015, more than the 0.01 the faces moved, so no side is cut back and the
    // inflated volume, about 8.2424, remains.
    RebuildBodyTwoPass(body, 1e-6, 0.03, 1.01);
    EXPECT_NEAR(body.volume(), 8 * 1.01 * 1.01 * 1.01, 1e-9);

    // The box's faces keep the unset key, which is negative: only the faces
    // that moved by 0.015 or more go back.
    FACE_SET faces;
    faces.makeBox(1, 2, 3);
    // The half sides 1, 2 and 3 grow by 0.01, 0.02 and 0.03. The last two reach the tolerance of
    // 0.015 and are cut back; x stays at 1.01, so the volume is 2.02 x 4 x 6 = 48.48.
    RebuildFacesTwoPass(faces, 1e-6, 0.015, 1.01);
    BODY back;
    MakeBodyFromFaces(faces, back);
    EXPECT_NEAR(back.volume(), 2.02 * 4 * 6, 1e-9);
    EXPECT_EQ(faces.faces.count, 6u);
}

// Keeps the holder row and puts it back.
class HolderPanel : public Bench {
protected:
    void SetUp() override
    {
        Bench::SetUp();
        // The row is four doubles, a plane's normal and offset. The Set button overwrites it, so
        // it is copied out here and written back in TearDown.
        std::memcpy(saved, RegistryValue("CurrentHolder"), sizeof saved);
    }
    void TearDown() override
    {
        std::memcpy(RegistryValue("CurrentHolder"), saved, sizeof saved);
        Bench::TearDown();
    }
    double saved[4] = {};
};

// The counter's address also serves as the listener's key, for adding and for removing.
int gHolderEvents = 0;
void CountHolderEvent(void*, void*) { ++gHolderEvents; }

TEST_F(HolderPanel, TestReportsAndSetStoresThePlaneAndRaisesTheEvent)
{
    ASSERT_EQ(OpenHolderPlanePanel(), 1);
    HOLDER_PLANE_PANEL* panel = nullptr;
    for (OBJECT* p : panels())
        if (auto* h = dynamic_cast<HOLDER_PLANE_PANEL*>(p))
            panel = h;
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getWindow()->bounds(), (Gr_box{650, 180, 809, 411}));
    EXPECT_EQ(panel->testButton->box, (Gr_box{16, 180, 75, 209}));
    EXPECT_EQ(panel->setButton->box, (Gr_box{86, 180, 145, 209}));

    const double none[4] = {0, 0, 0, 0};
    // Clears the stored plane, so the one read at the end must come from the Set button.
    SetHolderPlane(none);
    AddEventListener(0x1F11, &gHolderEvents, &CountHolderEvent);
    gHolderEvents = 0;
    // With no figures chosen Set refuses, and it raises no event.
    EXPECT_EQ(press(panel->setButton), "Bad data \n");
    EXPECT_EQ(gHolderEvents, 0);

    const std::unique_ptr<POLYHEDRON> body = calibration_bodies::CalibrationBody(true);
    // A unit vector leaning 0.01 radians from the z axis, which is the 0.573 degree printed below.
    const DEVORU axis(std::sin(0.01), 0, std::cos(0.01));
    std::vector<std::unique_ptr<POLYHEDRON_ENTRY>> scans;
    for (int k = 0; k < 4; ++k) {
        POLYHEDRON* copy = new POLYHEDRON;
        body->copyTo(*copy);
        scans.emplace_back(new POLYHEDRON_ENTRY(copy));
        // Four copies of one body, each a quarter turn further about the same tilted axis through
        // (0, 0, 2). That axis is what the panel has to recover from the four placements.
        scans.back()->placed->placement = BASIS(SPIN(axis, k * std::numbers::pi / 2), DEVORU(0, 0, 2), 1, 3);
        panel->figures[k]->selectByUser(scans.back().get());
    }
    const std::vector<std::string> lines = Lines(press(panel->testButton));
    ASSERT_EQ(lines.size(), 6u);
    // The offset is -2 x cos(0.01) = -1.9999, so the expected text is "-2.000" after rounding to
    // three places.
    EXPECT_EQ(lines[1], "Dist = " + std::string(std::cos(0.01) * -2 < 0 ? "-2.000" : "2.000") + " mm ");
    EXPECT_EQ(lines[2], "Naklon = 0.573 degree ");
    // Test reports without storing, so the event count is still 0.
    EXPECT_EQ(gHolderEvents, 0);

    EXPECT_EQ(Lines(press(panel->setButton)).size(), 6u);
    // One event for a successful Set, although it works from four figures.
    EXPECT_EQ(gHolderEvents, 1);
    RemoveEventListener(0x1F11, &gHolderEvents);
    PLANE stored;
    GetHolderPlane(&stored);
    EXPECT_NEAR(abs(stored.normal - axis), 0, 1e-9);
    // The plane passes through (0, 0, 2) at right angles to the axis: normal * p + d = 0 gives d =
    // -2 x axis.z.
    EXPECT_NEAR(stored.d, -2 * axis.z, 1e-9);
    // The scans are freed when the test ends, so the combos are emptied first.
    for (OBJECT_COMBO* combo : panel->figures)
        combo->selectByUser(nullptr);
}

TEST_F(Bench, PolyEditGetsAndSetsASidePlane)
{
    POLY_EDIT_PANEL* panel = OpenPolyEditPanel();
    EXPECT_EQ(panel->getWindow()->bounds(), (Gr_box{700, 200, 859, 409}));
    EXPECT_EQ(press(panel->setButton), "No polyhedron \n");

    const std::unique_ptr<POLYHEDRON> body = calibration_bodies::CalibrationBody(true);
    POLYHEDRON* copy = new POLYHEDRON;
    body->copyTo(*copy);
    std::unique_ptr<POLYHEDRON_ENTRY> figure(new POLYHEDRON_ENTRY(copy));
    figure->placed->placement.shift = DEVORU(3, 4, 5);
    panel->figure->selectByUser(figure.get());
    // Sides are numbered from 1, so 0 and -1 are refused, as is 18, which is past the last side of
    // this body.
    for (double number : {0.0, 18.0, -1.0}) {
        panel->sideNumber->setValue(number);
        EXPECT_EQ(press(panel->getButton), "No side \n") << number;
    }
    panel->sideNumber->setValue(2.7);
    EXPECT_EQ(press(panel->getButton), "");
    // 2.7 is cut down to 2, not rounded to 3, and side 2 is sides[1].
    EXPECT_DOUBLE_EQ(panel->offset->getValue(), copy->sides[1].plane.d);

    NewFigures made;
    // The offset still holds the value just read, so Set rebuilds the solid unchanged, as a new
    // figure beside the source.
    EXPECT_EQ(press(panel->setButton), "");
    ASSERT_EQ(made.figures.size(), 1u);
    // The same solid (cuts through its corners may leave extra vertices).
    EXPECT_NEAR(made.figures[0]->placed->polyhedron->volume(), copy->volume(), 1e-9);
    // The new figure stands where the source does.
    EXPECT_EQ(made.figures[0]->placed->placement.shift.x, 3);

    // A cube comes back side for side; a side moved out goes to the
    // bounding cube's face.
    const std::unique_ptr<POLYHEDRON_ENTRY> cube(figure_panels::CubeFigure(1));
    // Giving side 0 its own offset must reproduce the cube without extra corners or sides.
    std::unique_ptr<POLYHEDRON> same(
        RebuildWithSideOffset(*cube->placed->polyhedron, 0, cube->placed->polyhedron->sides[0].plane.d));
    EXPECT_EQ(same->vertexCount, 8);
    EXPECT_EQ(same->sideCount, 6);
    EXPECT_NEAR(same->volume(), 8, 1e-9);
    std::unique_ptr<POLYHEDRON> moved(RebuildWithSideOffset(*cube->placed->polyhedron, 0, -200));
    // An offset of -200 asks for a face 200 out, but the rebuilt solid ends at 100. From -1 to 100
    // it is 101 long with a 2 x 2 section, so its volume is 404.
    EXPECT_NEAR(moved->volume(), 4 * 101, 1e-6);
    panel->figure->selectByUser(nullptr);
}

}  // namespace correction_panel_test
