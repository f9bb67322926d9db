// Console commands over the figure list: names, placement copies and
// fragments from plane files.

#include "../../document/FigureTestSupport.h"

#include "ui/figures/FigureCommands.h"
#include "document/Figures.h"
#include "mainlib/Console.h"
#include "ui/desktop/Terminal.h"
#include "glue_vc/Print.h"
#include "ui/contours/ContourList.h"
#include "scan/ContourPrism.h"
#include "../../scan/FacetStone.h"
#include "../../scan/StoneContours.h"
#include "Geometry/Body.h"
#include "scan/ContourRegeneration.h"
#include "scan/ContourPlacement.h"
#include "Geometry/BodyConversions.h"
#include "Geometry/polyhedron/BodyConversions.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using figtest::FigureFixture;
using figtest::MakeCube;

using Lines = std::vector<std::pair<std::string, int>>;

// Runs console commands through RunCommandLine and reads the answers back from the terminal. Many
// tests compare the whole terminal content, so an extra or missing line fails them just as a wrong
// text does.
class FigureCommands : public FigureFixture {
protected:
    void SetUp() override
    {
        // Clearing after the base setup removes whatever that setup printed, so the line counts in
        // a test start at zero.
        FigureFixture::SetUp();
        ClearTerminal();
    }
    void TearDown() override
    {
        ClearTerminal();
        FigureFixture::TearDown();
    }
    // Copies text and colour of each terminal line in order. The copy does not change when the
    // terminal is cleared later, so a test can go on using it.
    static Lines lines()
    {
        Lines out;
        Terminal* t = FindTerminal();
        for (int i = 0; i < t->getLineCount(); ++i)
            out.emplace_back(t->getLineText(i), t->getLineColour(i));
        return out;
    }

    // Building and naming the entry is all a test does before finding it by name; nothing here
    // links it into the figure list by hand. MakeCube(1.0) has edges of length 2, which is where
    // the volume of 8 in ScanGeometryOfAFigure comes from.
    static POLYHEDRON_ENTRY* cube(const char* name, const BASIS& placement)
    {
        auto* figure = new POLYHEDRON_ENTRY(MakeCube(1.0));
        figure->setName(name);
        figure->placed->placement = placement;
        return figure;
    }
};

TEST_F(FigureCommands, BothNamesListEveryFigureNewestFirst)
{
    POLYHEDRON_ENTRY* older = cube("Older", BASIS());
    cube("Newer", BASIS());
    EXPECT_EQ(FindFigureNamed("Older"), older);
    // Name lookup respects case.
    EXPECT_EQ(FindFigureNamed("older"), nullptr);
    for (const char* command : {"gon", "GetObjectName"}) {
        // Cleared on each pass, because the second name would otherwise add its two lines below
        // those of the first.
        ClearTerminal();
        RunCommandLine(command, 0);
        EXPECT_EQ(lines(), (Lines{{"Newer", TERMINAL_COLOUR_TEXT}, {"Older", TERMINAL_COLOUR_TEXT}})) << command;
    }
}

DEVORU Place(const BASIS& b, const DEVORU& p) { return b(p); }

TEST_F(FigureCommands, CopiedPlacementMapsEveryPointAsTheSourceDoes)
{
    // Source and target differ in spin, shift, scale and flags, so a part that was not copied
    // shows up in at least one check below.
    const BASIS from(SPIN(DEVORU(1, 2, 3), 0.7), DEVORU(4, -5, 6), 2.5, 7);
    const BASIS to(SPIN(DEVORU(-2, 0, 1), 2.1), DEVORU(-1, 3, 0.5), 0.4, 1);
    POLYHEDRON_ENTRY* source = cube("Source", from);
    POLYHEDRON_ENTRY* target = cube("Target", to);
    RunCommandLine("copyfigurebasis Source Target", 0);

    BASIS result;
    target->getBasis(result);
    EXPECT_NEAR(result.scale, 2.5, 1e-12);
    // The origin shows the shift alone, the two axis points add spin and scale, and the last point
    // mixes all of them. Mapped points are compared instead of spin components because a
    // quaternion and its negative describe the same rotation.
    for (const DEVORU& p : {DEVORU(0, 0, 0), DEVORU(1, 0, 0), DEVORU(0, 1, 0), DEVORU(0.3, -2, 5)}) {
        const DEVORU want = Place(from, p), got = Place(result, p);
        EXPECT_NEAR(got.x, want.x, 1e-9);
        EXPECT_NEAR(got.y, want.y, 1e-9);
        EXPECT_NEAR(got.z, want.z, 1e-9);
    }
    // The nested hypot calls give the length of the four spin components. It must be 1, as a spin
    // of another length is no pure rotation.
    EXPECT_NEAR(std::hypot(std::hypot(result.spin.w, result.spin.x), std::hypot(result.spin.y, result.spin.z)), 1.0,
                1e-12);
    // The target began with flags 1, so the bits worth 2 and 4 can only come from the source's 7.
    // Higher bits are left out of the comparison.
    EXPECT_EQ(result.flags & 7, 7);
    // The source stays where it was.
    BASIS unchanged;
    source->getBasis(unchanged);
    // The target's own shift had x = -1, so a copy made in the wrong direction would show that
    // here instead of 4.
    EXPECT_EQ(unchanged.shift.x, 4);
    EXPECT_TRUE(lines().empty());
}

TEST_F(FigureCommands, MissingFigureIsNamedDestinationFirst)
{
    cube("Here", BASIS());
    struct Case {
        const char* line;
        const char* printed;
    };
    // With both names unknown, as in "Lost Gone", only the destination is reported, so it is
    // looked up before the source. The last case differs from an existing name in case alone and
    // still counts as not found. The message has no space before the name, and the match is exact.
    for (const Case& c : {Case{"copyfigurebasis Here Gone", "Not found figureGone"},
                          Case{"copyfigurebasis Gone Here", "Not found figureGone"},
                          Case{"copyfigurebasis Lost Gone", "Not found figureGone"},
                          Case{"copyfigurebasis here Here", "Not found figurehere"}}) {
        ClearTerminal();
        RunCommandLine(c.line, 0);
        EXPECT_EQ(lines(), (Lines{{c.printed, TERMINAL_COLOUR_TEXT}})) << c.line;
    }
}

// Adds a temporary plane file to the command tests. The file exists only once write() has been
// called.
class PlaneFile : public FigureCommands {
protected:
    void TearDown() override
    {
        // Removing a file that was never written merely returns false, so tests that skip write()
        // need no special case.
        std::filesystem::remove(path_);
        FigureCommands::TearDown();
    }
    std::string write(const std::string& text)
    {
        // The unnamed stream is closed at the end of this statement, so the text is on disk before
        // the command opens the file. Binary mode keeps the mixed "\r\n" and "\n" line ends
        // exactly as given.
        std::ofstream(path_, std::ios::binary) << text;
        return path_;
    }
    // The type is checked before the cast because the figure list can hold other kinds of objects.
    // The tests on this fixture add no cube of their own, so whatever is found came from the
    // command.
    static std::vector<POLYHEDRON_ENTRY*> fragments()
    {
        std::vector<POLYHEDRON_ENTRY*> out;
        for (OBJECT_LINK* link = FiguresRoot.firstLink(); link; link = link->next())
            if (IsPolyhedronEntry(link->target()))
                out.push_back(static_cast<POLYHEDRON_ENTRY*>(link->target()));
        return out;
    }

    std::string path_ = (std::filesystem::temp_directory_path() /
                         ("vuz-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                          std::to_string(reinterpret_cast<uintptr_t>(this)) + ".txt"))
                            .string();
};

TEST_F(PlaneFile, PlanesCutTheOctahedronIntoANewFragment)
{
    // x <= 50 and z <= 20; short lines and a comma-free line with tabs.
    const std::string file = write("planes of a stone\r\n"
                                   "1, 0, 0, 50\n"
                                   "1 2 3\n"
                                   "nan 0 0 1\n"
                                   "0 0 1 -inf\n"
                                   "0\t0\t1\t20\textra\n");
    // Just two lines may count as planes: the one with commas and the one with tabs, whose fifth
    // word is ignored. The heading, the line of three numbers and the nan and -inf lines must be
    // passed over; z <= -inf, for example, would leave nothing of the solid.
    RunCommandLine(("ReadVUZ " + file).c_str(), 0);
    const std::vector<POLYHEDRON_ENTRY*> made = fragments();
    // Stops the test here when no fragment was made, since made[0] is read next.
    ASSERT_EQ(made.size(), 1u);
    POLYHEDRON* model = made[0]->model;
    ASSERT_NE(model, nullptr);
    ASSERT_GT(model->vertexCount, 0);
    // The start values lie far outside the solid. An octahedron with faces 100 from its centre
    // satisfies |x| + |y| + |z| <= 100 * sqrt(3), about 173.2, so the planes at 50 and 20 both
    // really cut it, while the apex at negative x stays.
    double maxX = -1e9, maxZ = -1e9, minX = 1e9;
    for (int i = 0; i < model->vertexCount; ++i) {
        maxX = std::max(maxX, model->vertices[i].x);
        minX = std::min(minX, model->vertices[i].x);
        maxZ = std::max(maxZ, model->vertices[i].z);
    }
    EXPECT_NEAR(maxX, 50, 1e-9);
    EXPECT_NEAR(maxZ, 20, 1e-9);
    // The far side is the octahedron's own apex (faces at 100).
    EXPECT_NEAR(minX, -100 * std::sqrt(3.0), 1e-6);
    BASIS placement;
    made[0]->getBasis(placement);
    // Scale 1 and no shift in x mean the fragment keeps the file's coordinates instead of being
    // recentred along x.
    EXPECT_EQ(placement.scale, 1);
    EXPECT_EQ(placement.shift.x, 0);
}

TEST_F(PlaneFile, MissingFileAddsNothing)
{
    RunCommandLine("ReadVUZ /nonexistent/planes.txt", 0);
    EXPECT_TRUE(fragments().empty());
}

TEST_F(FigureCommands, ScanGeometryOfAFigure)
{
    cube("Stone", BASIS(SPIN().setIdentity(), DEVORU(5, 0, 0), 1, 2));
    RunCommandLine("HullPlanes Stone", 0);
    Lines got = lines();
    // One heading and a line for each of the 12 planes it announces.
    ASSERT_EQ(13u, got.size());
    EXPECT_EQ("HullPlanes: 12 planes", got[0].first);

    RunCommandLine("PrincipalBox Stone Boxed", 0);
    FIGURE_ENTRY* boxed = FindFigureNamed("Boxed");
    ASSERT_NE(nullptr, boxed);
    ASSERT_NE(nullptr, boxed->placed);
    // The principal box of a cube with edge 2 is that cube again: 8 corners and a volume of 2 * 2
    // * 2. The shift of 5 sits in the placement of the new figure, so the box lies where the stone
    // does.
    EXPECT_EQ(8, boxed->placed->polyhedron->vertexCount);
    EXPECT_NEAR(8.0, boxed->placed->polyhedron->volume(), 1e-9);
    EXPECT_EQ(5, boxed->placed->placement.shift.x);

    // OutlineSelfTest reports through the print function and not in terminal lines. The capture
    // buffer is shared, so it is emptied first, and the former function is put back straight after
    // the command.
    PRINT_FUNCTION saved = GetPrintFunction();
    vt_test::CapturedPrint().clear();
    SetPrintFunction(&vt_test::CapturePrint);
    RunCommandLine("OutlineSelfTest Stone 3", 0);
    SetPrintFunction(saved);
    const std::string& printed = vt_test::CapturedPrint();
    EXPECT_EQ(80, std::count(printed.begin(), printed.end(), '\n'));
    EXPECT_NE(std::string::npos, printed.find("79 "));

    // From here each of the seven commands prints exactly one line, so got[i] belongs to the i-th
    // command. The thirteen lines of HullPlanes have to go first.
    ClearTerminal();
    RunCommandLine("ModelCutByContours Stone", 0);
    RunCommandLine("ModelCutByContours Stone fine", 0);
    RunCommandLine("HullPlanes Nobody", 0);
    RunCommandLine("SelectPhotoSubset many", 0);
    RunCommandLine("SelectPhotoSubset 0", 0);
    RunCommandLine("MarkContourFeatures", 0);
    RunCommandLine("ScanContourChecks", 0);
    got = lines();
    ASSERT_EQ(7u, got.size());
    // rfind with position 0 can only match at the very start, so this tests the prefix and leaves
    // the rest of the line open.
    EXPECT_EQ(0u, got[5].first.rfind("MarkContourFeatures: ", 0)) << got[5].first;
    EXPECT_EQ(0u, got[6].first.rfind("ScanContourChecks: ", 0)) << got[6].first;
    EXPECT_EQ("ModelCutByContours: no contour prism (no listed contours or model-building settings)", got[0].first);
    EXPECT_EQ("ModelCutByContours: fine is no number", got[1].first);
    EXPECT_EQ("HullPlanes: no figure with a model named Nobody", got[2].first);
    EXPECT_EQ("SelectPhotoSubset: many is no number", got[3].first);
    EXPECT_EQ("SelectPhotoSubset: the count must lie in 1 .. 65535", got[4].first);
}

TEST_F(FigureCommands, ScanGeometryOfTheListedContours)
{
    // The series owns the contours while the control is handed plain pointers to them. The angles
    // run from 0 to 165 degrees in steps of 15, and contour 4 alone gets 30 where the others get
    // 40.
    stonecontours::SERIES series;
    for (int i = 0; i < 12; ++i)
        AddContourToControl(series.add(i * 15 * M_PI / 180, i == 4 ? 30 : 40));
    ASSERT_EQ(12, ListedContours(nullptr, 0));
    // Prints three lines, one for each chosen photo. The other five commands add one line each,
    // which makes the eight lines and puts the answer of ScanContourChecks at got[3].
    RunCommandLine("SelectPhotoSubset 3 10", 0);
    RunCommandLine("ScanContourChecks", 0);
    RunCommandLine("MarkContourFeatures", 0);
    RunCommandLine("ReconHeights", 0);
    RunCommandLine("ReconHeights high", 0);
    // Dust on one silhouette's top: a tip three pixels out.
    CONTOUR* dusty = series.owned[7].get();
    // Takes 1, 2, 3, 2, 1 from y at points 320 to 324, forming a small peak with its tip at point
    // 322.
    for (int k = 0; k < 5; ++k)
        dusty->points[static_cast<size_t>(320 + k)].y -= static_cast<int16_t>(3 - std::abs(k - 2));
    RunCommandLine("ReconHeights", 0);
    const Lines got = lines();
    ASSERT_EQ(8u, got.size());
    EXPECT_EQ("ReconHeights: no heights from 12 views (dust on 1, spikes or loops on 0)", got[7].first);
    EXPECT_EQ("ReconHeights: no heights from 12 views (dust on 0, spikes or loops on 0)",
              got[5].first);  // box silhouettes have no bulge
    EXPECT_EQ("ReconHeights: high is no number", got[6].first);
    EXPECT_EQ("004", got[0].first);  // the smallest silhouette first
    EXPECT_EQ("ScanContourChecks: 12 contours, all smooth, 0 with jumps", got[3].first);
    EXPECT_EQ(0u, got[4].first.rfind("MarkContourFeatures: ", 0)) << got[4].first;
    EXPECT_NE(std::string::npos, got[4].first.find(" on 12 contours")) << got[4].first;
}

TEST_F(FigureCommands, ProfileMarksSilhouettesAndEdgeReductionOfTheListedContours)
{
    // Has to run before any contour is added, since it tests the answer for an empty list.
    RunCommandLine("MarkContourProfile", 0);
    stonecontours::SERIES series;
    for (int i = 0; i < 4; ++i)
        AddContourToControl(series.add(i * 45 * M_PI / 180));
    cube("Stone", BASIS());
    RunCommandLine("MarkContourProfile", 0);
    RunCommandLine("MarkContourProfile sideways", 0);
    RunCommandLine("ReduceModelEdges Stone", 0);  // no outside library beside the tests
    RunCommandLine("RegenerateContours Nobody", 0);
    RunCommandLine("RegenerateContours Stone", 0);
    const Lines got = lines();
    ASSERT_EQ(6u, got.size());
    EXPECT_EQ("MarkContourProfile: no listed contours", got[0].first);
    EXPECT_EQ(0u, got[1].first.rfind("MarkContourProfile: 4 of 4 contours marked, ", 0)) << got[1].first;
    EXPECT_EQ("MarkContourProfile: sideways is no mode (breaks, defects or zones)", got[2].first);
    EXPECT_EQ("ReduceModelEdges: the model stays as it was", got[3].first);
    EXPECT_EQ("RegenerateContours: no figure with a model named Nobody", got[4].first);
    EXPECT_EQ("RegenerateContours: 4 of 4 contours rewritten from Stone", got[5].first);
    // The commands rewrite the very contours that the series owns, so the result can be read here
    // without asking the control.
    const CONTOUR& first = *series.owned[0];
    EXPECT_TRUE(first.marks.empty());  // the new outline drops the old marks
    EXPECT_EQ(first.zoom, 1.0);
    EXPECT_EQ(first.subpixel.size(), 2 * first.points.size() + 5);
}

// Silhouettes of a box offer no ring of facets, so the search must end with zero planes in every
// group and say that the model stays. The unknown name is reported before any search.
TEST_F(FigureCommands, FacetRingModelOfBoxSilhouettesLeavesTheModel)
{
    stonecontours::SERIES series;
    for (int i = 0; i < 4; ++i)
        AddContourToControl(series.add(i * 45 * M_PI / 180));
    cube("Stone", BASIS());
    RunCommandLine("FacetRingModel Nobody", 0);
    RunCommandLine("FacetRingModel Stone", 0);
    const Lines got = lines();
    ASSERT_EQ(2u, got.size());
    EXPECT_EQ("FacetRingModel: no figure with a model named Nobody", got[0].first);
    EXPECT_EQ("FacetRingModel: no facet ring found (0 main and 0 other upper planes, 0 lower planes); the model stays",
              got[1].first);
}

TEST_F(FigureCommands, FacetRingModelOfBrilliantSilhouettesCutsTheModel)
{
    // 180 views of the brilliant at 500 pixels a unit in 1/64 pixel, up the
    // right side from the table, over the culet and down the left, in steps
    // of half a pixel with 0.2 pixel of seeded noise.
    const std::vector<DEVORU> vertices = facetstone::StoneVertices(facetstone::StonePlanes());
    stonecontours::SERIES series;
    // A fixed start value gives the same noise on every run. Overflow in the unsigned product
    // simply wraps around.
    uint32_t seed = 12345;
    for (int i = 0; i < 180; ++i) {
        // The stone turns by 2 degrees from one photo to the next.
        CONTOUR* c = series.add(-i * 2 * M_PI / 180);
        c->halfSize = 128000;
        // The view is drawn for the angle the contour itself reports, so outline and stored angle
        // cannot disagree.
        const std::vector<DEVORU2> hull = facetstone::StoneView(vertices, ContourAngle(c));
        // Looks for the two ends of the side at height zero, with 1e-9 allowed for rounding. They
        // become the start and the end of the open outline.
        size_t right = 0, left = 0;
        for (size_t k = 0; k < hull.size(); ++k)
            if (hull[k].y < 1e-9) {
                right = hull[k].x > hull[right].x ? k : right;
                left = hull[k].x < hull[left].x ? k : left;
            }
        std::vector<DEVORU2> outline;
        // Walks round the closed hull and wraps past its last point. With 10 points, right = 8 and
        // left = 3 it takes 8, 9, 0, 1, 2; the loop stops before left, which is why that point is
        // added afterwards.
        for (size_t k = right; k != left; k = (k + 1) % hull.size())
            outline.push_back(hull[k]);
        outline.push_back(hull[left]);
        // 0.001 of a unit is half a pixel at 500 pixels a unit. The points are added before the
        // noise so that each of them gets its own offset.
        ASSERT_TRUE(densifyPolygon(outline, 0.001));
        for (DEVORU2& q : outline) {
            // The upper 24 bits divided by 2^24 give a value from 0 up to 1, which becomes -1 up
            // to 1 and then at most 0.0004 of a unit, or 0.2 pixel. The lowest 8 bits are dropped
            // because in a generator of this kind they repeat after short periods.
            seed = seed * 1664525u + 1013904223u;
            q.x += 0.0004 * ((seed >> 8) / 16777216.0 - 0.5) * 2;
        }
        ASSERT_TRUE(WriteContourPicturePoints(*c, outline));
        AddContourToControl(c);
    }
    auto* stone = new POLYHEDRON_ENTRY(MakeCube(2));
    stone->setName("Stone");
    RunCommandLine("FacetRingModel Stone", 0);
    const Lines got = lines();
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(0u, got[0].first.rfind("FacetRingModel: 8 main and 16 other upper planes, 8 lower planes, ", 0))
        << got[0].first;
    // The same box cut by the crown's true planes: 16 upper halves, 8 bezels
    // and 8 stars.
    const std::vector<facetstone::Facet> planes = facetstone::StonePlanes();
    BODY body, spare;
    MakeBoxBody(body, 2, 2, 2);
    // From 8 to 55 every third plane is taken (10, 13, ... 55), which gives the 16 upper halves.
    // From 56 to 71 all 16 are taken, the bezels and stars. The planes outside these ranges are
    // left out.
    for (size_t i = 0; i < planes.size(); ++i)
        if (i >= 8 && i < 56 ? i % 3 == 1 : i >= 56 && i < 72)
            body.cutByPlane(PLANE(DEVORU(planes[i].a, planes[i].b, planes[i].c), planes[i].d), spare, 0);
    const std::unique_ptr<POLYHEDRON> crown(BodyToPolyhedron(body));
    ASSERT_TRUE(crown);
    const POLYHEDRON& cut = *stone->placed->polyhedron;
    // The number of sides must agree exactly, while the volume may differ by a thousandth because
    // the planes were found from noisy outlines.
    EXPECT_EQ(cut.sideCount, crown->sideCount);
    EXPECT_NEAR(cut.volume(), crown->volume(), 1e-3 * crown->volume());
}

// Model-building settings with nothing set.
int AnySettings(MODEL_BUILD_SETTINGS&, DISTORTION_MAP** transform)
{
    *transform = nullptr;
    // With this answer ModelCutByContours goes on to build prisms, though no distortion map is
    // given.
    return 1;
}

TEST_F(FigureCommands, ModelCutByTheListedContours)
{
    stonecontours::SERIES series;
    for (int i = 0; i < 4; ++i)
        AddContourToControl(series.add(i * 45 * M_PI / 180, 40));
    auto* stone = new POLYHEDRON_ENTRY(MakeCube(100));  // larger than the stones' outlines
    stone->setName("Stone");
    const double before = stone->placed->polyhedron->volume();
    RunCommandLine("ModelCutByContours Stone", 0);  // no settings: no prisms
    // The setter returns the previous source. It is put back before the first ASSERT, so a failing
    // check cannot leave this one in place for later tests.
    const MODEL_BUILD_SETTINGS_SOURCE old = SetModelBuildSettingsSource(&AnySettings);
    RunCommandLine("ModelCutByContours Stone", 0);
    const double after = stone->placed->polyhedron->volume();
    // A second cut by the same prisms must find nothing left to remove, and the command says so
    // instead of reporting cuts.
    RunCommandLine("ModelCutByContours Stone", 0);
    SetModelBuildSettingsSource(old);
    const Lines got = lines();
    ASSERT_EQ(3u, got.size());
    EXPECT_EQ(0u, got[0].first.rfind("ModelCutByContours: no contour prism", 0)) << got[0].first;
    EXPECT_EQ(0u, got[1].first.rfind("ModelCutByContours: ", 0)) << got[1].first;
    EXPECT_NE(std::string::npos, got[1].first.find(" cuts, ")) << got[1].first;
    EXPECT_EQ("ModelCutByContours: the model lies inside every prism", got[2].first) << got[1].first;
    EXPECT_LT(after, before);
    // Rules out a cut that removed the whole model, which the comparison above would accept.
    EXPECT_GT(after, 0);
}

}  // namespace
