// Diamond forms: the reader with its checks, the values and entries as
// evaluated against a model, the console commands, and the modeler's form
// text read back into a polyhedron.

#include "../../common/PrintCapture.h"
#include "../../common/TempFolder.h"
#include "ShapeCuts.h"
#include "crystal/DiamondForms.h"
#include "document/Figures.h"
#include "glue_vc/Print.h"
#include "mainlib/Console.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace diamond_forms_test {

// One complete form of the given name, one Points entry of two explicit
// points and one Radius entry.
std::string GoodForm(const std::string& name, const std::string& model = "DiamondModel: FullDiamond")
{
    // An empty model leaves out the whole DiamondModel line, which makes the form incomplete. The
    // blank line at the end lets several forms be joined into one text.
    return "DiamondType: " + name +
           " 1 2\n"
           "Form: Points 2 3 1 0 0.5 0\n"
           "0 0\n"
           "1 0\n"
           "GirdleForm: Radius 2 0 0 0\n"
           "MainDirection 1 0\n"
           "Diameter 0 1 0 -1\n" +
           (model.empty() ? "" : model + "\n") + "ResultFunction: Diameter\n\n";
}

// Blank lines inside the text are kept, so tests can address lines by index. A final newline adds
// no extra empty line, and empty text gives an empty vector.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

int CountPrefix(const std::vector<std::string>& lines, const std::string& prefix)
{
    int n = 0;
    // Searching backwards from position 0 can match only at the start of the line, and the
    // comparison adds 1 or 0.
    for (const std::string& l : lines)
        n += l.rfind(prefix, 0) == 0;
    return n;
}

// The print routine captured for a test.
class Forms : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The form list and the captured text outlive a test, so both start empty here; otherwise
        // the counts would include what earlier tests loaded or printed.
        ClearDiamondForms();
        vt_test::CapturedPrint().clear();
        SetPrintFunction(&vt_test::CapturePrint);
    }
    void TearDown() override
    {
        SetPrintFunction(nullptr);
        ClearDiamondForms();
    }
    // Splits everything captured since the last clear, so a test that checks several texts in turn
    // has to clear the capture between them.
    static std::vector<std::string> printed() { return Lines(vt_test::CapturedPrint()); }
};

// A model of four vertices: (0,0,0), (2,0,1), (2,2,1), (0,2,3).
std::unique_ptr<POLYHEDRON> FourPoints()
{
    // Only vertices are filled in, with no sides: form values look up a vertex by number and need
    // nothing else of the model.
    auto p = std::make_unique<POLYHEDRON>(4, 0, 0);
    p->vertices[0] = DEVORU(0, 0, 0);
    p->vertices[1] = DEVORU(2, 0, 1);
    p->vertices[2] = DEVORU(2, 2, 1);
    p->vertices[3] = DEVORU(0, 2, 3);
    return p;
}

}  // namespace diamond_forms_test

using diamond_forms_test::CountPrefix;
using diamond_forms_test::FourPoints;
using diamond_forms_test::GoodForm;
using diamond_forms_test::Forms;

// The faulty form stands between two good ones, so the test also shows that reading picks up again
// at the next DiamondType line.
TEST_F(Forms, TwoGoodFormsLoadAndOneWithoutItsModelLinePrintsOneError)
{
    vt_test::TempFolder folder;
    const std::string path =
        folder.write("forms.frm", GoodForm("Brilliant") + GoodForm("Oval", "") + GoodForm("Pear"));
    RunCommandLine(("initdiamondform " + path).c_str(), 0);
    ASSERT_EQ(2, DiamondFormCount());
    EXPECT_EQ("Brilliant", DiamondFormAt(0)->typeName);
    EXPECT_EQ("Pear", DiamondFormAt(1)->typeName);
    const auto lines = printed();
    ASSERT_EQ(1, CountPrefix(lines, "Load diamond form error: <"));
    // The error quotes the line at which the gap is noticed: Oval has no DiamondModel line, so its
    // ResultFunction line is the one reported.
    EXPECT_EQ(1, CountPrefix(lines, "Load diamond form error: <ResultFunction: Diameter>"));

    const DIAMOND_FORM& f = *DiamondFormAt(0);
    ASSERT_EQ(2u, f.entries.size());
    EXPECT_EQ(FORM_ENTRY_POINTS, f.entries[0].kind);
    // In "Points 2 3 1 0 0.5 0" the 2 is the number of points and the 3 is the level, which the
    // list line below shows as P2(3).
    EXPECT_EQ(3, f.entries[0].level);
    EXPECT_EQ(1, f.entries[1].girdle);
    EXPECT_EQ(FORM_MODEL_FULL, f.modelKind);
    EXPECT_EQ(FORM_RESULT_DIAMETER, f.resultFunction);
    EXPECT_EQ(" 1: Brilliant 2  P2(3),  R  D, D", DiamondFormListLine(f));

    // A second load appends; skipdiamondform empties the list.
    EXPECT_EQ(2, LoadDiamondForms(path.c_str()));
    EXPECT_EQ(4, DiamondFormCount());
    RunCommandLine("skipdiamondform", 0);
    EXPECT_EQ(0, DiamondFormCount());
    EXPECT_EQ(0, LoadDiamondForms(folder.file("missing.frm").c_str()));
}

// Indices that would read outside an array are refused on reading.
TEST_F(Forms, BadIndicesAndCountsDropTheForm)
{
    // The head declares three points, so valid point numbers are 0 to 2. Each case adds a
    // variation and mostly the same tail, so that a refusal comes from the varied line.
    const std::string head = "DiamondType: X\nForm: Points 3 1 1 0 0 0\n0 0\n1 0\n0 1\n";
    const std::string tail = "Diameter 0 1 0 -1\nDiamondModel: FullDiamond\nResultFunction: Radius\n";
    struct Case {
        const char* name;
        std::string text;
        int forms;
    } const cases[] = {
        {"good sides", head + "Sides: 1\nSidePoints 3 0 1 2\n" + tail, 1},
        {"point number past the points", head + "Sides: 1\nSidePoints 3 0 1 3\n" + tail, 0},
        {"negative point number", head + "Sides: 1\nSidePoints 3 0 -1 2\n" + tail, 0},
        {"loop longer than its line", head + "Sides: 1\nSidePoints 4 0 1 2\n" + tail, 0},
        {"negative Real", "DiamondType: X\nForm: Radius Real -1 0 0\n" + tail, 0},
        {"negative item count", "DiamondType: X\nForm: Points -2 1 1 0 0 0\n" + tail, 0},
        {"unknown line kind", "DiamondType: X\nForm: Lines 1 1 1 0 0 0\nCurve 0 1\n" + tail, 0},
        {"short Diameter", "DiamondType: X\nForm: Radius 1 0 0 0\nDiameter 0 1 0\nDiamondModel: a\nResultFunction: b\n",
         0},
        {"text ends inside the form", head, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Captured text piles up over the loop, so without this the error count would include the
        // cases before.
        vt_test::CapturedPrint().clear();
        const auto forms = ReadDiamondForms(c.text);
        EXPECT_EQ(static_cast<size_t>(c.forms), forms.size());
        // A dropped form prints exactly one error and a good one prints none, hence 1 - forms.
        EXPECT_EQ(1 - c.forms, CountPrefix(printed(), "Load diamond form error: <"));
    }
    // A line longer than 80 characters is one line.
    const auto forms = ReadDiamondForms("DiamondType: " + std::string(200, 'n') + "\nForm: Radius 1 0 0 0\n" + tail);
    ASSERT_EQ(1u, forms.size());
    EXPECT_EQ(200u, forms[0]->typeName.size());
}

// A vertex number past the model falls back to point (0, 0) and height 0, but to length 1 rather
// than 0.
TEST(FormValues, VertexValuesPastTheModelAndMissingValues)
{
    const auto model = FourPoints();
    FORM_VALUE real99{FORM_VALUE_VERTEX, 99, 0, 0};
    EXPECT_EQ(DEVORU2(0, 0), FormPoint(real99, *model));
    EXPECT_EQ(0.0, FormHeight(real99, *model));
    EXPECT_EQ(1.0, FormLength(real99, *model));
    FORM_VALUE real2{FORM_VALUE_VERTEX, 2, 0, 0};
    EXPECT_EQ(DEVORU2(2, 2), FormPoint(real2, *model));
    EXPECT_EQ(1.0, FormHeight(real2, *model));
    // The length is taken in the plane: vertex 2 is (2, 2, 1) and gives the root of 8, where
    // counting z would give 3.
    EXPECT_NEAR(std::sqrt(8.0), FormLength(real2, *model), 1e-15);
    FORM_VALUE explicitValue{FORM_VALUE_EXPLICIT, 0, 3, 4};
    EXPECT_EQ(DEVORU2(3, 4), FormPoint(explicitValue, *model));
    // An explicit pair serves all three readings: (3, 4) is the point, its first number is the
    // height, and 5 is its length.
    EXPECT_EQ(3.0, FormHeight(explicitValue, *model));
    EXPECT_EQ(5.0, FormLength(explicitValue, *model));
}

TEST_F(Forms, EntriesEvaluateToLevelsAreasAndCorners)
{
    const auto model = FourPoints();
    const auto forms = ReadDiamondForms(
        "DiamondType: X 1 3\n"
        "Form: Radius 2 0 0 0\n"
        "Form: Lines 3 5 1 0 Real 3\n"
        "StreightLine 0 1\n"   // y = 0
        "Segment 3 2\n"        // y = 2, parallel to the first
        "LineTo 1 2\n"         // x = 2
        "Form: Points 3 7 Real 1 0.5 0\n"
        "0 0\nReal 99\nReal 2\n"
        "Sides: 1\nSidePoints 3 0 1 2\n"
        "Diameter Real 1 Real 3\nDiamondModel: other\nResultFunction: CubeRadius\n");
    ASSERT_EQ(1u, forms.size());
    const DIAMOND_FORM_RESULT r = EvaluateForm(*forms[0], *model);
    EXPECT_EQ(1, CountPrefix(diamond_forms_test::Lines(vt_test::CapturedPrint()), "*** Old diamond form ***"));
    ASSERT_EQ(3u, r.levels.size());
    // "Radius" 2 0 0 0: radius 2 at height 0, area 4 pi.
    EXPECT_EQ(2.0, r.levels[0].radius);
    EXPECT_EQ(0.0, r.levels[0].height);
    EXPECT_NEAR(4 * std::numbers::pi, r.levels[0].area, 1e-12);
    EXPECT_TRUE(r.levels[0].points.empty());
    // Corner i meets lines i - 1 and i: the two parallel lines give (0, 0).
    const FORM_LEVEL& lines = r.levels[1];
    EXPECT_EQ(3.0, lines.height);
    ASSERT_EQ(3u, lines.points.size());
    // Line i - 1 wraps round for corner 0, so it joins x = 2 with y = 0 and gives (2, 0). The
    // triangle (2, 0), (0, 0), (2, 2) has area 2.
    EXPECT_NEAR(2, lines.points[0].x, 1e-12);
    EXPECT_NEAR(0, lines.points[0].y, 1e-12);
    EXPECT_EQ(DEVORU2(0, 0), lines.points[1]);
    EXPECT_NEAR(2, lines.points[2].x, 1e-12);
    EXPECT_NEAR(2, lines.points[2].y, 1e-12);
    EXPECT_NEAR(2.0, lines.area, 1e-12);
    // Points: "Real" 99 on four vertices is (0, 0); radius |(2, 0)| = 2.
    const FORM_LEVEL& points = r.levels[2];
    EXPECT_EQ(DEVORU2(0, 0), points.points[1]);
    EXPECT_EQ(DEVORU2(2, 2), points.points[2]);
    EXPECT_EQ(0.5, points.height);
    EXPECT_NEAR(0.0 * 4, points.area, 1e-12);  // (0,0), (0,0), (2,2): no area
    // The larger of the levels 5 and 7 given in the Lines and Points entries.
    EXPECT_EQ(7, r.highestLevel);
    // The model name "other" matches no known kind; the form is still kept, with kind 0.
    EXPECT_EQ(0, r.modelKind);
    EXPECT_EQ(FORM_RESULT_CUBE_RADIUS, r.resultFunction);
    EXPECT_EQ(DEVORU2(2, 0), r.diameter[0]);
    EXPECT_EQ(DEVORU2(0, 2), r.diameter[1]);
    // The side through points 0, 1, 2 (of the Lines entry, at height 3).
    ASSERT_EQ(1u, r.sidePlanes.size());
    // The Radius entry adds no points, so numbers 0 to 2 fall on the corners of the Lines entry.
    // They share one height, so the plane is horizontal; the absolute value accepts a normal
    // pointing either way.
    EXPECT_NEAR(1.0, std::fabs(r.sidePlanes[0].normal.z), 1e-12);
}

TEST_F(Forms, WithoutAFittingFormTheDefaultsComeBack)
{
    // SetUp has emptied the form list and no figure is given, so the result holds built-in values:
    // one level of radius 1 and area pi.
    const DIAMOND_FORM_RESULT r = EvaluateDiamondForm(nullptr, 1);
    ASSERT_EQ(1u, r.levels.size());
    EXPECT_EQ(1.0, r.levels[0].radius);
    EXPECT_NEAR(std::numbers::pi, r.levels[0].area, 1e-15);
    EXPECT_EQ(DEVORU2(1, 0), r.mainDirection);
    EXPECT_EQ(DEVORU2(0, -1), r.diameter[1]);
    EXPECT_EQ(FORM_MODEL_INTELLECT, r.modelKind);
    EXPECT_EQ(FORM_RESULT_CUBE_RADIUS, r.resultFunction);
}

// The modeler's text of a model on three heights, read back and made into
// a polyhedron with the model's vertices.
TEST_F(Forms, FormTextOfAModelReadsBackIntoItsPolyhedron)
{
    DIAMOND_ENTRY figure(shape_cuts::House());
    PrintDiamondFormText(&figure);
    const std::string text = vt_test::CapturedPrint();
    const auto lines = diamond_forms_test::Lines(text);
    ASSERT_EQ(3, CountPrefix(lines, "Form:\t"));
    EXPECT_EQ("DiamondType:\tHouse\t2\t3", lines[0]);
    // Lowest first: the four bottom vertices, then the four of the top,
    // then the apex.
    EXPECT_EQ("Form:\tPoints 4\t1\t1 0\tReal 0", lines[1]);
    EXPECT_EQ("Form:\tPoints 4\t1\t1 0\tReal 4", lines[6]);
    EXPECT_EQ("Form:\tPoints 1\t1\t1 0\tReal 8", lines[11]);
    // One bottom, four walls and four roof triangles; the square between walls and roof is not a
    // side.
    EXPECT_EQ("Sides:\t9", lines[13]);

    vt_test::TempFolder folder;
    ASSERT_EQ(1, LoadDiamondForms(folder.write("house.frm", text).c_str()));
    const DIAMOND_FORM_RESULT r = EvaluateDiamondForm(&figure, 2);
    ASSERT_EQ(3u, r.levels.size());
    // The unit heights -1, 1 and 2 are scaled by half the size, here 3, so the lowest level is at
    // -3 and the apex at 6.
    EXPECT_EQ(-3.0, r.levels[0].height);
    EXPECT_EQ(6.0, r.levels[2].height);

    const std::vector<POLYHEDRON_ENTRY*> made = MakeFormFragments(&figure);
    ASSERT_EQ(1u, made.size());
    const POLYHEDRON* body = made[0]->model;
    const POLYHEDRON* model = figure.model;
    ASSERT_EQ(model->vertexCount, body->vertexCount);
    EXPECT_EQ(model->sideCount, body->sideCount);
    EXPECT_EQ(model->boneCount, body->boneCount);
    // Both volumes should be 252: the cube of side 6 has 216 and the roof, 3 high on a base of 36,
    // adds 36.
    EXPECT_NEAR(model->volume(), body->volume(), 1e-9);
    delete made[0];
}
