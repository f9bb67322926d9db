// The sawing-laser girdle file: its lines, micrometre rounding, turned
// diamonds, the rough's projection, the cutting's own girdle, failed writes,
// the export settings and the diamond-and-rough project.

#include "../../LoopTestSupport.h"
#include "GirdleTestSupport.h"
#include "PrintCapture.h"
#include "TempFolder.h"

#include "document/DiamondPrice.h"
#include "Marking/solution/ExchangeObjects.h"
#include "Marking/solution/GirdleExport.h"
#include "Marking/solution/GirdleOutline.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/Project.h"
#include "document/TypeRegistry.h"
#include "glue_vc/Files.h"
#include "glue_vc/Print.h"
#include "glue_vc/VersionText.h"
#include "mainlib/ProjectFilters.h"
#include "mainlib/StationSettings.h"
#include "scan/SectionPolyhedron.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace girdle_export_test {

using namespace girdle_test;

// A cut model that is a prism over a polygon (side 0 on top, or facing down
// when turned); with a girdle structure it answers the girdle query.
class PrismModel : public DIAMOND_PRICE {
public:
    // The base is built before the members, so polygon is still whole when its size is read and is
    // moved from only afterwards. The loop table is a temporary that lives until the base
    // constructor returns.
    PrismModel(std::vector<DEVORU2> polygon, bool turned)
        : DIAMOND_PRICE(PrismLoops(int(polygon.size())).data()), polygon_(std::move(polygon)), turned_(turned)
    {
        setCutting(GUID{}, "Test prism");
        // By now polygon_ and turned_ are set, and virtual calls made from this body already reach
        // PrismModel's overrides, so a recalculation can use the prism's own corners.
        recalculate();
    }
    int initVertex() override
    {
        // The prism spans z from -0.5 to 0.5, the same outline at every height, so a cut at z = 0
        // gives back the polygon itself.
        PlacePrismVertices(vertices, polygon_, -0.5, 0.5, turned_);
        return 1;
    }
    int cutKind() override { return 1; }
    DIAMOND_PRICE* cloneSelf() override
    {
        // The constructor rebuilds the geometry from the polygon and the turn; structure is not
        // one of its arguments and has to be carried over by hand, or a clone would answer the
        // girdle query differently. The caller owns the copy.
        auto* copy = new PrismModel(polygon_, turned_);
        copy->structure = structure;
        return copy;
    }
    DIAMOND_PRICE* cloneCutting() override { return cloneSelf(); }
    int copyCutting(DIAMOND_PRICE*) override { return 0; }
    int query(void* out, int kind) override
    {
        // An empty structure leaves the answer to the base class, as for a cutting that has no
        // girdle of its own. Tests choose between the two cases just by filling the vector or not.
        if (kind != DIAMOND_QUERY_GIRDLE_STRUCTURE || structure.empty())
            return DIAMOND_PRICE::query(out, kind);
        auto* q = static_cast<GIRDLE_STRUCTURE_QUERY*>(out);
        // The count is set on each call, while points are copied only when a buffer is given. A
        // caller can thus ask first with a null buffer to learn the size, then again with room for
        // that many points; the size of the buffer is not checked here.
        q->count = int32_t(structure.size());
        if (q->points)
            std::copy(structure.begin(), structure.end(), q->points);
        return 0;
    }

    // Public so that a test can fill it after the model has been built and stored.
    std::vector<DEVORU> structure;

private:
    std::vector<DEVORU2> polygon_;
    bool turned_;
};

// Convex, listed counter-clockwise and without symmetry, so a mirrored or reversed outline cannot
// pass for the right one. The coordinates are multiples of 0.5 mm, which makes them whole numbers
// in micrometres.
const std::vector<DEVORU2> kPentagon = {{2, -1}, {3, 0.5}, {0.5, 2}, {-2, 1}, {-1.5, -2}};

std::unique_ptr<DIAMOND_STORAGE> Diamond(bool turned = false, const std::vector<DEVORU2>& polygon = kPentagon)
{
    auto stored = std::make_unique<DIAMOND_STORAGE>(new PrismModel(polygon, turned));
    stored->setName("Stone A");
    return stored;
}

// A triangular rough, tall enough to cross every girdle plane here.
std::unique_ptr<POLYHEDRON_ENTRY> Rough()
{
    auto rough = std::make_unique<POLYHEDRON_ENTRY>(Prism({{-4, -3}, {5, -3}, {1, 6}}, -3, 3).release());
    rough->setName("Rough B");
    return rough;
}

// Splits at each LF and drops one CR before it. A final line break adds no empty entry, but an
// unterminated tail is kept as a line and clears allCrLf. For example "a\r\n\r\nb" gives "a", ""
// and "b", with allCrLf false.
std::vector<std::string> Lines(const std::string& text, bool* allCrLf = nullptr)
{
    std::vector<std::string> lines;
    size_t at = 0;
    bool crlf = true;
    while (at < text.size()) {
        const size_t nl = text.find('\n', at);
        if (nl == std::string::npos) {
            crlf = false;
            lines.push_back(text.substr(at));
            break;
        }
        // The nl > at test keeps an empty line ended by a bare LF from looking at the character
        // before its own start; such a line counts as not CRLF.
        crlf = crlf && nl > at && text[nl - 1] == '\r';
        lines.push_back(text.substr(at, nl > at && text[nl - 1] == '\r' ? nl - at - 1 : nl - at));
        at = nl + 1;
    }
    if (allCrLf)
        *allCrLf = crlf;
    return lines;
}

// Four lines, the last being the number of blocks that follow. The tests therefore look for the
// first block at index 4.
std::string Header(int blocks)
{
    return std::string("Brenlow NorvetRough System. ") + KavemVersionText() +
           "\r\nBrenlow main Vostrel office\r\nExport girdle structure and projection of model\r\n" +
           std::to_string(blocks) + "\r\n";
}

// The points of a block's edge lines from the line after its count, in
// micrometres; checks that each edge starts where the one before ended and
// that the last closes back to the first point.
std::vector<std::pair<int, int>> EdgePoints(const std::vector<std::string>& lines, size_t first, int n)
{
    std::vector<std::pair<int, int>> points;
    for (int i = 0; i < n; ++i) {
        int x0, y0, x1, y1, a = -1, b = -1;
        char tail;
        // The trailing %c is there to catch extra text: a clean line converts exactly six values,
        // a seventh means something follows the last number, and fewer means a field is absent or
        // malformed.
        EXPECT_EQ(std::sscanf(lines.at(first + i).c_str(), "L %d %d %d %d %d %d%c", &x0, &y0, &x1, &y1, &a, &b,
                              &tail),
                  6)
            << lines[first + i];
        EXPECT_EQ(a, 0);
        EXPECT_EQ(b, 0);
        points.emplace_back(x0, y0);
        // The end of this edge is compared with the start of the next line, so a gap or a swapped
        // edge fails at the index where it occurs. The last edge has no successor and is compared
        // with the first point instead.
        if (i + 1 < n) {
            int nx, ny;
            std::sscanf(lines.at(first + i + 1).c_str(), "L %d %d", &nx, &ny);
            EXPECT_EQ(x1, nx) << i;
            EXPECT_EQ(y1, ny) << i;
        } else {
            EXPECT_EQ(x1, points[0].first);
            EXPECT_EQ(y1, points[0].second);
        }
    }
    return points;
}

// Negating x flips the winding of the outline. With reverse set the order is turned round as well,
// which restores the winding but makes the former last point the first.
std::vector<DEVORU2> Mirrored(const std::vector<DEVORU2>& points, bool reverse)
{
    std::vector<DEVORU2> out;
    for (const DEVORU2& p : points)
        out.emplace_back(-p.x, p.y);
    if (reverse)
        std::reverse(out.begin(), out.end());
    return out;
}

class GirdleExport : public loop_test::EngineTest {};

// ---- File --------------------------------------------------------------------------------

TEST_F(GirdleExport, FileHoldsTheHeaderAndBothBlocks)
{
    auto diamond = Diamond();
    auto rough = Rough();
    bool crlf = false;
    const std::string text = GirdleFileText(diamond.get(), rough.get(), 0.001, true);
    const std::vector<std::string> lines = Lines(text, &crlf);
    EXPECT_TRUE(crlf);
    // rfind with position 0 can match only at the very start, so this is a "begins with" check.
    ASSERT_EQ(text.rfind(Header(2), 0), 0u) << text;
    const std::vector<std::string> girdleBlock = {
        "This is 'Supplier info' for diamond", "327", "12478",
        "Calculated girdle form of 'Stone A' diamond with 'Test prism' cutting. Accuracy 1.0 micron.", "1", "9", "5"};
    const std::vector<std::string> roughBlock = {"This is 'Supplier info' for rough stone", "111", "1212",
                                                 "Projection for rough stone 'Rough B' into diamond girdle plane",
                                                 "1", "9", "3"};
    ASSERT_EQ(lines.size(), 4u + 7 + 5 + 1 + 7 + 3 + 1);
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(lines[4 + i], girdleBlock[i]);
        EXPECT_EQ(lines[17 + i], roughBlock[i]);
    }
    EXPECT_EQ(lines[16], "");
    EXPECT_EQ(lines[27], "");
    const auto girdle = EdgePoints(lines, 11, 5);
    std::vector<DEVORU2> micrometres;
    for (const auto& p : girdle)
        micrometres.emplace_back(p.first, p.second);
    std::vector<DEVORU2> expected;
    for (const DEVORU2& p : kPentagon)
        expected.emplace_back(p.x * 1000, p.y * 1000);
    // The tolerance is zero because both sides are whole micrometres. The outline may start at a
    // different corner, but its direction must be that of the pentagon.
    EXPECT_GE(CyclicMatch(micrometres, expected, 0), 0);
    const auto projection = EdgePoints(lines, 24, 3);
    std::vector<DEVORU2> rough3;
    for (const auto& p : projection)
        rough3.emplace_back(p.first, p.second);
    const std::vector<DEVORU2> triangle = {{-4000, -3000}, {5000, -3000}, {1000, 6000}};
    // The projection is also tried with its corners reversed, so this test leaves its winding
    // open.
    EXPECT_TRUE(CyclicMatch(rough3, triangle, 0) >= 0 ||
                CyclicMatch(rough3, {triangle[2], triangle[1], triangle[0]}, 0) >= 0);
}

TEST(GirdleBlock, MillimetresRoundToNearestMicrometreHalvesUp)
{
    std::string text;
    // Scaled by 1000, 1.2346 becomes 1234.6 and rounds to 1235, and its negative to -1235. The
    // halves tell the rule apart from rounding away from zero: 12.5 goes up to 13, but -12.5 goes
    // up to -12.
    WriteGirdleBlock(text, "T", 1, 2, "D", 1, {{1.2346, -1.2346}, {0.0125, -0.0125}, {0, 0}});
    EXPECT_EQ(text, "T\r\n1\r\n2\r\nD\r\n1\r\n9\r\n3\r\n"
                    "L 1235 -1235 13 -12 0 0\r\n"
                    "L 13 -12 0 0 0 0\r\n"
                    "L 0 0 1235 -1235 0 0\r\n"
                    "\r\n");
}

TEST_F(GirdleExport, AccuracyIsWrittenInMicrons)
{
    auto diamond = Diamond();
    // 0.0005 mm is half a micrometre, so the text needs its decimal place; a whole-number format
    // would lose the value.
    const std::string text = GirdleFileText(diamond.get(), nullptr, 0.0005, false);
    EXPECT_NE(text.find("\r\nCalculated girdle form of 'Stone A' diamond with 'Test prism' cutting. "
                        "Accuracy 0.5 micron.\r\n"),
              std::string::npos)
        << text;
}

TEST_F(GirdleExport, NeitherFigureGivesTheHeaderWithCountZero)
{
    // Compared as a whole, so nothing may follow the header, not even a blank line.
    EXPECT_EQ(GirdleFileText(nullptr, nullptr, 0.001, true), Header(0));
}

TEST_F(GirdleExport, OnlyARoughGivesOnlyTheProjectionMovedByItsPlacement)
{
    auto rough = Rough();
    // The corner (-4, -3) turns to (3, -4) and shifts to (13, -4). The lift of 0.5 leaves the
    // prism between z = -2.5 and 3.5, still across z = 0, and does not alter the outline, which is
    // the same at every height.
    rough->placed->placement = BASIS(SPIN(DEVORU(0, 0, 1), M_PI / 2), DEVORU(10, 0, 0.5), 1, 3);
    const std::string text = GirdleFileText(nullptr, rough.get(), 0.001, true);
    const std::vector<std::string> lines = Lines(text);
    ASSERT_EQ(text.rfind(Header(1), 0), 0u);
    ASSERT_EQ(lines.size(), 4u + 7 + 3 + 1);
    EXPECT_EQ(lines[4], "This is 'Supplier info' for rough stone");
    std::vector<DEVORU2> got;
    for (const auto& p : EdgePoints(lines, 11, 3))
        got.emplace_back(p.first, p.second);
    // (x, y) turned a quarter turn: (-y, x), then shifted by 10 mm in x.
    const std::vector<DEVORU2> placed = {{13000, -4000}, {13000, 5000}, {4000, 1000}};
    EXPECT_TRUE(CyclicMatch(got, placed, 0) >= 0 || CyclicMatch(got, {placed[2], placed[1], placed[0]}, 0) >= 0);
}

// ---- Girdle and projection ---------------------------------------------------------------

TEST_F(GirdleExport, RoughIsTakenIntoTheDiamondsFrame)
{
    auto diamond = Diamond();
    diamond->placement = BASIS(SPIN(DEVORU(0, 0, 1), 0), DEVORU(1, 2, 0), 1, 2);
    auto rough = Rough();
    std::vector<DEVORU2> girdle, projection;
    // Starts with the opposite of the expected answer, so the check below fails if the call leaves
    // the flag untouched.
    bool fromCutting = true;
    ComputeGirdleAndProjection(girdle, projection, fromCutting, diamond.get(), rough.get(), 0.001, false);
    EXPECT_FALSE(fromCutting);
    EXPECT_GE(CyclicMatch(girdle, kPentagon, 1e-9), 0);
    // The rough's corners less the diamond's shift of (1, 2): (-4, -3) becomes (-5, -5), (5, -3)
    // becomes (4, -5) and (1, 6) becomes (0, 4). The girdle itself stays unshifted, since it is
    // already in the diamond's frame.
    const std::vector<DEVORU2> shifted = {{-5, -5}, {4, -5}, {0, 4}};
    EXPECT_TRUE(CyclicMatch(projection, shifted, 1e-9) >= 0 ||
                CyclicMatch(projection, {shifted[2], shifted[1], shifted[0]}, 1e-9) >= 0);
}

TEST_F(GirdleExport, UpsideDownDiamondIsMirrored)
{
    auto diamond = Diamond(true);
    auto rough = Rough();
    std::vector<DEVORU2> girdle, projection;
    bool fromCutting = false;
    ComputeGirdleAndProjection(girdle, projection, fromCutting, diamond.get(), rough.get(), 0.001, true);

    std::unique_ptr<DIAMOND_PRICE> copy(diamond->model->cloneSelf());
    // Confirms the premise of the test: side 0 of the turned prism really faces down.
    ASSERT_NEAR(copy->sides[0].plane.normal.z, -1, 1e-12);
    GirdleSimplifier simplifier(0.001);
    std::vector<DEVORU2> outline;
    ComputeGirdleOutline(outline, *copy, simplifier, 0.001);
    // The expected girdle is the plain outline of the same model with x negated and the order
    // reversed. The comparison is exact and by index, so the starting corner and every bit of the
    // coordinates must agree, not just the shape.
    const std::vector<DEVORU2> expected = Mirrored(outline, true);
    ASSERT_EQ(girdle.size(), expected.size());
    for (size_t i = 0; i < girdle.size(); ++i) {
        EXPECT_EQ(girdle[i].x, expected[i].x) << i;
        EXPECT_EQ(girdle[i].y, expected[i].y) << i;
    }
    // Turned back, it is the pentagon again, counter-clockwise.
    EXPECT_GE(CyclicMatch(girdle, kPentagon, 1e-9), 0);

    // The same cut made directly, with the plane z = 0 and its normal facing down like side 0. The
    // contour points into the section, so the section has to stay alive while the contour is read.
    auto section = SectionPolyhedron(*rough->placed->polyhedron, PLANE(DEVORU(0, 0, -1), 0), DEVORU(0, 0, -1));
    const std::vector<DEVORU>* contour = LargestContour(section.get());
    ASSERT_NE(contour, nullptr);
    std::vector<DEVORU2> flat;
    for (const DEVORU& p : *contour)
        flat.emplace_back(p.x, p.y);
    // Unlike the girdle, the projection is mirrored without being reversed, so its points keep the
    // order of the section's contour.
    const std::vector<DEVORU2> mirroredProjection = Mirrored(flat, false);
    ASSERT_EQ(projection.size(), mirroredProjection.size());
    for (size_t i = 0; i < projection.size(); ++i) {
        EXPECT_NEAR(projection[i].x, mirroredProjection[i].x, 1e-12) << i;
        EXPECT_NEAR(projection[i].y, mirroredProjection[i].y, 1e-12) << i;
    }
}

TEST_F(GirdleExport, CuttingsOwnGirdleIsTakenWhenAsked)
{
    auto diamond = Diamond();
    // The cast holds because Diamond() always stores a PrismModel. Four points against the
    // pentagon's five let the size alone show which source was used.
    static_cast<PrismModel*>(diamond->model)->structure = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
    std::vector<DEVORU2> girdle, projection;
    bool fromCutting = false;
    ComputeGirdleAndProjection(girdle, projection, fromCutting, diamond.get(), nullptr, 0.001, true);
    EXPECT_TRUE(fromCutting);
    ASSERT_EQ(girdle.size(), 4u);
    EXPECT_EQ(girdle[1].y, 1);
    EXPECT_TRUE(projection.empty());
    // The heading changes with the source: "Origin" for the cutting's own girdle, "Calculated" for
    // the computed outline.
    EXPECT_NE(GirdleFileText(diamond.get(), nullptr, 0.001, true).find("\r\nOrigin girdle form of 'Stone A'"),
              std::string::npos);

    // Cleared before each reuse so that points from the previous call cannot count towards the
    // size. The structure is still set here, and only the last argument turns it off.
    girdle.clear();
    ComputeGirdleAndProjection(girdle, projection, fromCutting, diamond.get(), nullptr, 0.001, false);
    EXPECT_FALSE(fromCutting);
    EXPECT_EQ(girdle.size(), kPentagon.size());

    auto plain = Diamond();  // no structure: the computed outline
    girdle.clear();
    ComputeGirdleAndProjection(girdle, projection, fromCutting, plain.get(), nullptr, 0.001, true);
    EXPECT_FALSE(fromCutting);
    EXPECT_EQ(girdle.size(), kPentagon.size());
}

// ---- Writing -----------------------------------------------------------------------------

class GirdleFileWrite : public GirdleExport {
protected:
    void SetUp() override
    {
        GirdleExport::SetUp();
        // The captured text is shared between tests, so it is emptied before the capturing
        // function is installed. The earlier function is kept for TearDown, as otherwise the
        // capture would stay in force for later tests.
        vt_test::CapturedPrint().clear();
        previous_ = GetErrorPrintFunction();
        SetErrorPrintFunction(&vt_test::CapturePrint);
    }
    void TearDown() override
    {
        SetErrorPrintFunction(previous_);
        GirdleExport::TearDown();
    }
    PRINT_FUNCTION previous_ = nullptr;
};

TEST_F(GirdleFileWrite, WrittenFileHoldsTheText)
{
    vt_test::TempFolder tmp;
    const std::string path = tmp.file("girdle.txt");
    auto diamond = Diamond();
    auto rough = Rough();
    ASSERT_TRUE(ExportGirdleFile(path.c_str(), diamond.get(), rough.get(), 0.001, true));
    std::string written;
    ASSERT_TRUE(ReadFileContents(path.c_str(), 1 << 20, written));
    // Comparing with the text built in memory also proves that the CRLF line ends reach the disk
    // unchanged.
    EXPECT_EQ(written, GirdleFileText(diamond.get(), rough.get(), 0.001, true));
    EXPECT_EQ(vt_test::CapturedPrint(), "");
}

TEST_F(GirdleFileWrite, UnwritablePathIsReportedAndTheOldFileStays)
{
    vt_test::TempFolder tmp;
    // The longest name a folder holds: no temporary file beside it fits.
    const std::string path = tmp.file(std::string(251, 'g') + ".txt");
    {
        std::FILE* old = std::fopen(path.c_str(), "wb");
        ASSERT_NE(old, nullptr);
        std::fputs("old", old);
        std::fclose(old);
    }
    auto diamond = Diamond();
    EXPECT_FALSE(ExportGirdleFile(path.c_str(), diamond.get(), nullptr, 0.001, true));
    std::string kept;
    ASSERT_TRUE(ReadFileContents(path.c_str(), 100, kept));
    EXPECT_EQ(kept, "old");
    // The report has to name the path, so the user can tell which file failed.
    EXPECT_NE(vt_test::CapturedPrint().find(path), std::string::npos) << vt_test::CapturedPrint();

    vt_test::CapturedPrint().clear();
    const std::string missing = tmp.file("no such folder/girdle.txt");
    EXPECT_FALSE(ExportGirdleFile(missing.c_str(), diamond.get(), nullptr, 0.001, true));
    EXPECT_NE(vt_test::CapturedPrint().find(missing), std::string::npos);
}

// ---- Settings ----------------------------------------------------------------------------

TEST(GirdleExportSettings, AccuracyAndGirdleFormFromTheStationSettings)
{
    // The registry hands out untyped pointers, so each cast has to match the type the setting is
    // stored as. Writing through the pointer changes the live setting for the whole process, hence
    // the saved values put back at the end.
    auto* accuracy = static_cast<double*>(RegistryValue("Export.GirdleAccuracy"));
    auto* form = static_cast<int32_t*>(RegistryValue("Export.Origin Girdle Form"));
    ASSERT_NE(accuracy, nullptr);
    ASSERT_NE(form, nullptr);
    const double savedAccuracy = *accuracy;
    const int32_t savedForm = *form;
    EXPECT_EQ(GirdleExportAccuracy(), 0.001);
    EXPECT_TRUE(GirdleExportTryCutting());
    *accuracy = 1e-7;
    *form = 0;
    // An accuracy below the floor is raised to it: 1e-7 is read as 1e-6. The larger 0.02 further
    // down passes through as it is.
    EXPECT_EQ(GirdleExportAccuracy(), 1e-6);
    EXPECT_FALSE(GirdleExportTryCutting());
    *accuracy = 0.02;
    EXPECT_EQ(GirdleExportAccuracy(), 0.02);
    *accuracy = savedAccuracy;
    *form = savedForm;
}

// ---- Diamond and rough project -----------------------------------------------------------

OBJECT* MakeExchangeObject(int type)
{
    // The marking is built directly and every other type goes through the type registry.
    if (type == IMPEX_MARKING_TYPE)
        return new IMPEX_MARKING;
    return CreateObjectOfType(type);
}

class KeepLoaded : public LoadedObjectCallback {
public:
    KeepLoaded() : LoadedObjectCallback(nullptr, nullptr) {}
    int notify(OBJECT* object) override
    {
        // Only the raw pointers are collected; the callback takes no ownership, so the test has to
        // settle who frees each object.
        objects.push_back(object);
        return 1;
    }
    std::vector<OBJECT*> objects;  // models delete themselves after the next batch
};

TEST_F(GirdleExport, DiamondAndRoughProjectReadsBack)
{
    RegisterExchangeTypes();
    vt_test::TempFolder tmp;
    const std::string path = tmp.file("export.mmd");
    auto diamond = Diamond();
    auto rough = Rough();
    ASSERT_TRUE(ExportDiamondAndRough(path.c_str(), diamond.get(), rough.get()));

    // The descriptor is used for both the directory and the objects, so it is closed only after
    // loading.
    const int fd = OpenProjectFile(path.c_str());
    ASSERT_GE(fd, 0);
    std::vector<ObjectDirectoryEntry> entries;
    ASSERT_TRUE(ReadProjectDirectory(fd, entries, nullptr));
    KeepLoaded kept;
    LoadProjectObjects(path.c_str(), fd, entries, AcceptAllTypesFilter, &MakeExchangeObject, &kept, false);
    ::close(fd);
    const IMPEX_MODEL* model = nullptr;
    const IMPEX_MARKING* marking = nullptr;
    std::unique_ptr<OBJECT> markingOwner;
    for (OBJECT* object : kept.objects) {
        if (object->getType() == IMPEX_MODEL_TYPE)
            model = static_cast<const IMPEX_MODEL*>(object);
        if (object->getType() == IMPEX_MARKING_TYPE) {
            marking = static_cast<const IMPEX_MARKING*>(object);
            // The marking is owned by the test from here on. The model gets no owner because it
            // deletes itself, and a second owner would free it twice.
            markingOwner.reset(object);
        }
    }
    EXPECT_EQ(kept.objects.size(), 2u);
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->polyhedron(), nullptr);
    EXPECT_EQ(model->polyhedron()->vertexCount, rough->placed->polyhedron->vertexCount);
    EXPECT_STREQ(model->getName(), "Rough B");
    ASSERT_NE(marking, nullptr);
    ASSERT_NE(marking->data(), nullptr);
    ASSERT_EQ(marking->data()->diamonds.size(), 1u);
    EXPECT_EQ(marking->data()->diamonds[0].cuttingName, "Test prism");
    // The figures are the caller's and stay.
    EXPECT_STREQ(rough->getName(), "Rough B");
    // The export must not take the model away from the storage it was given.
    EXPECT_NE(diamond->model, nullptr);
    // Lets the pending self-deletion of the loaded model run before the test ends. The model
    // pointer is not to be used after this, so all checks on it come earlier.
    RunUntilIdle();
}

TEST_F(GirdleExport, DiamondAndRoughProjectThatCannotBeWrittenAnswersFalse)
{
    vt_test::TempFolder tmp;
    auto rough = Rough();
    // With no diamond given, the rough is the only figure to export, and the folder that does not
    // exist makes the write fail. The answer must be a plain false.
    EXPECT_FALSE(ExportDiamondAndRough(tmp.file("no such folder/x.mmd").c_str(), nullptr, rough.get()));
}

}  // namespace girdle_export_test
