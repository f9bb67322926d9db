// The rough report pictures: outline modes, saw cuts, diamonds and the
// inclusions coloured by where they lie.

#include "../../document/RoughReportSupport.h"
#include "CubePolyhedron.h"
#include "TempFolder.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "document/GroupDefect.h"
#include "document/RoughReportParameters.h"
#include "document/Inclusion.h"
#include "document/Inclusion3D.h"
#include "glue_vc/PtrArray.h"
#include "report/ReportPicture.h"
#include "ui/report/RoughPictures.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace rough_report_test;
using Rgb = std::array<int, 3>;

// What a picture draws, counted by kind and pen colour.
struct CountingPicture final : METAFILE_PICTURE {
    CountingPicture() : METAFILE_PICTURE(3200, 2400) {}
    // The pen colour is remembered before the call is passed on, as later lines and discs are
    // counted under the pen set last.
    void setPen(int width, uint8_t red, uint8_t green, uint8_t blue, uint8_t dashed) override
    {
        pen = {red, green, blue};
        METAFILE_PICTURE::setPen(width, red, green, blue, dashed);
    }
    void drawLine(double x1, double y1, double x2, double y2) override
    {
        ++lines[pen];
        METAFILE_PICTURE::drawLine(x1, y1, x2, y2);
    }
    void drawEllipse(double x1, double y1, double x2, double y2) override
    {
        ++discs[pen];
        METAFILE_PICTURE::drawEllipse(x1, y1, x2, y2);
    }
    // No real colour has -1, so anything drawn before the first setPen gets an entry of its own
    // and is not mistaken for black.
    Rgb pen{-1, -1, -1};
    // Indexing with a missing colour adds an entry of 0, so size() and empty() have to be checked
    // before any colour is looked up.
    std::map<Rgb, int> lines, discs;
};

const Rgb kGrey{200, 200, 200}, kBlack{0, 0, 0}, kLight{128, 128, 128};
const Rgb kBlue{0, 0, 255}, kGreen{0, 255, 0}, kRed{255, 0, 0}, kYellow{255, 255, 0};

// The turn by y and z brings three sides of a box into view, which gives a cube nine visible
// edges; the counts in the tests rest on this.
ROUGH_PICTURE_STYLE TurnedStyle(int outline = 0)
{
    ROUGH_PICTURE_STYLE style;
    style.y = 30;
    style.z = 20;
    style.outline = outline;
    // The test colours are red first but the style's bytes are blue first, so kBlue {0, 0, 255} is
    // stored as {255, 0, 0, 0}. Four distinct inclusion colours let a count show which place an
    // inclusion was given.
    auto set = [](uint8_t* c, const Rgb& rgb) { c[0] = rgb[2], c[1] = rgb[1], c[2] = rgb[0], c[3] = 0; };
    set(style.inclusions.inside, kBlue);
    set(style.inclusions.outside, kGreen);
    set(style.inclusions.partInside, kRed);
    set(style.inclusions.partOutside, kYellow);
    return style;
}

TEST(RoughPictures, OutlineModes)
{
    std::unique_ptr<ROUGH_REPORT> report(MakeReport({nullptr}));
    struct Case {
        int mode;
        int lines;  // 0: a traced outline of many short lines
    };
    // Mode 0 draws the nine edges of the three facing sides, mode 2 the six edges of the
    // silhouette, and mode 1 the traced outline, whose line count depends on its cells and so has
    // just a lower bound.
    for (const Case& c : {Case{0, 9}, Case{2, 6}, Case{1, 0}}) {
        CountingPicture picture;
        ASSERT_TRUE(DrawRoughPicture(picture, *report, 0, TurnedStyle(c.mode), nullptr)) << c.mode;
        EXPECT_EQ(picture.lines.size(), 1u) << c.mode;
        if (c.lines) {
            EXPECT_EQ(picture.lines[kGrey], c.lines) << c.mode;
        } else {
            EXPECT_GT(picture.lines[kGrey], 20) << c.mode;
        }
    }
}

TEST(RoughPictures, ABodyWithoutExtentDrawsNothing)
{
    // One dimension of 1e-7 counts as no extent, so the picture is refused before any line is
    // drawn.
    ROUGH_REPORT report({nullptr}, MakeBoxPolyhedron(5, 5, 1e-7), BASIS(), PLANE(DEVORU(0, 0, 1), 0));
    CountingPicture picture;
    EXPECT_FALSE(DrawRoughPicture(picture, report, 0, ROUGH_PICTURE_STYLE(), nullptr));
    EXPECT_TRUE(picture.lines.empty());
    double ey = 0, ez = 0;
    std::unique_ptr<POLYHEDRON> cube(vt_test::MakeCube(1));
    EXPECT_TRUE(BodyExtents(*cube, CONFORM(), &ey, &ez));
    // The extents are full widths, not half ones: a cube from -1 to 1 measures 2.
    EXPECT_DOUBLE_EQ(ey, 2);
    EXPECT_FALSE(DrawRoughPicture(picture, report, 3, ROUGH_PICTURE_STYLE(), nullptr));
}

TEST(RoughPictures, SawEdgesOnSidesTurnedAwayAreLightened)
{
    std::unique_ptr<ROUGH_REPORT> report(MakeReport({nullptr}));
    // The slab cuts the rough at x = -0.05 and x = 0.05. Each cut is a square whose edges lie on
    // the four sides in y and z, and the view faces two of these: 2 * 2 edges are black and 2 * 2
    // light.
    report->addSawPlane(0, MakeSlab(DEVORU(1, 0, 0), -0.05, 0.05));
    CountingPicture picture;
    ASSERT_TRUE(DrawRoughPicture(picture, *report, 0, TurnedStyle(), nullptr));
    // Two squares of four edges: on the two facing sides of the four black,
    // on the two turned away light.
    EXPECT_EQ(picture.lines[kBlack], 4);
    EXPECT_EQ(picture.lines[kLight], 4);
}

// A report on the cube [-5, 5]^3 with a diamond [-0.5, 0.5]^3 at the
// origin, two group defects half inside it (one point of the second far
// outside the rough) and a 3D inclusion away from it.
std::unique_ptr<ROUGH_REPORT> InclusionReport()
{
    std::unique_ptr<ROUGH_REPORT> report(MakeReport({nullptr}));
    report->addDiamond(0, MakeDiamond(new BoxModel(0.5), DEVORU(0, 0, 0)));
    PtrArray defects;
    auto* first = new GROUP_DEFECT;
    first->addPoint(DEVORU(0, 0, 0));
    // The first point lies in the diamond and this one outside it but within the rough's 5, so the
    // defect is partly inside.
    first->addPoint(DEVORU(3, 0, 0));
    auto* second = new GROUP_DEFECT;
    second->addPoint(DEVORU(0.1, 0, 0));
    // At 20 the point is beyond the rough's half side of 5, so it must not be drawn, though its
    // defect still counts as partly inside.
    second->addPoint(DEVORU(20, 0, 0));
    defects.add(first);
    defects.add(second);
    report->addGroupDefects(&defects);
    // The defects still belong to this function after the add, so it deletes them; the same holds
    // for the inclusion below.
    delete first;
    delete second;

    auto* inclusion = new INCLUSION_3D;
    IInclusion* convex = MakeConvexInclusion();
    std::unique_ptr<POLYHEDRON> cube(vt_test::MakeCube(0.2));
    AsPolyhedronInclusion(convex)->setPolyhedron(cube.get());
    inclusion->setGeometry(convex);
    BASIS away;
    // The small cube spans 2.8 to 3.2 on each axis, inside the rough and clear of the diamond,
    // which ends at 0.5.
    away.shift = DEVORU(3, 3, 3);
    inclusion->setPlacement(away);
    PtrArray inclusions;
    inclusions.add(inclusion);
    report->addInclusions(&inclusions);
    delete inclusion;
    return report;
}

TEST(RoughPictures, InclusionsByWhereTheyLie)
{
    std::unique_ptr<ROUGH_REPORT> report = InclusionReport();
    CountingPicture picture;
    ASSERT_TRUE(DrawRoughPicture(picture, *report, 0, TurnedStyle(), nullptr));
    EXPECT_EQ(picture.lines[kBlack], 9);  // the diamond
    // One point of each defect, at x = 0 and x = 0.1, lies in the diamond. As both defects reach
    // beyond it, these take the part-inside colour rather than the plain inside one.
    EXPECT_EQ(picture.discs[kRed], 2);
    EXPECT_EQ(picture.discs[kYellow], 1);  // the point outside the rough is not drawn
    EXPECT_EQ(picture.discs[kBlue] + picture.discs[kGreen], 0);
    // All twelve edges of the small cube are drawn, not just the nine that face the viewer.
    EXPECT_EQ(picture.lines[kGreen], 12);  // the 3D inclusion outside the diamond

    // With reflections each kept point also shows its images through the
    // facing sides, and the 3D inclusion its edges seen through them.
    ROUGH_PICTURE_STYLE reflecting = TurnedStyle();
    reflecting.reflections = 1;
    CountingPicture images;
    ASSERT_TRUE(DrawRoughPicture(images, *report, 0, reflecting, nullptr));
    // How many images appear depends on the facing sides, so the counts need only exceed those
    // drawn without reflections.
    EXPECT_GT(images.discs[kRed], 2);
    EXPECT_GT(images.discs[kYellow], 1);
    EXPECT_GT(images.lines[kGreen], 0);

    // The diamond picture draws no part-outside points.
    CountingPicture diamond;
    ASSERT_TRUE(DrawDiamondPicture(diamond, *report, 0, 0, TurnedStyle()));
    EXPECT_EQ(diamond.discs[kRed], 2);
    EXPECT_EQ(diamond.discs[kYellow], 0);
}

TEST(RoughPictures, ModelIncreaseCollectsNoDiamondBodies)
{
    std::unique_ptr<ROUGH_REPORT> report = InclusionReport();
    CountingPicture picture;
    // A non-null increase changes how inclusions are sorted: the diamond is still drawn with its
    // nine lines, but its body is not collected. No defect point is then drawn, and the 3D
    // inclusion keeps the outside colour.
    const int increase = 100;
    ASSERT_TRUE(DrawRoughPicture(picture, *report, 0, TurnedStyle(), &increase));
    EXPECT_EQ(picture.lines[kBlack], 9);
    EXPECT_TRUE(picture.discs.empty());
    EXPECT_EQ(picture.lines[kGreen], 12);
}

TEST(RoughPictures, StyleTakesThePictureComponentsOverTheDefaults)
{
    vt_test::TempFolder dir;
    const std::string path = dir.write("def.ini", "[DefaultPictureParameters]\nRoughOutline=2\nSawColor=/rgb 1 2 3\n"
                                                  "[Picture1]\nRoughVisibleEdgesColorR=10\nX=15\n");
    std::unique_ptr<ROUGH_REPORT> report(MakeReport({nullptr}));
    report->setTemplateName(path.c_str());
    std::unique_ptr<SECTION_PICTURE> picture(CreateSectionPicture(3200, 2400, "p", path.c_str(), "Picture1"));
    const ROUGH_PICTURE_STYLE style = ReadRoughPictureStyle(*report, *picture);
    // A single component in the picture's section is enough: red is 10 and the missing green and
    // blue become 0.
    EXPECT_EQ(Rgb({style.rough[2], style.rough[1], style.rough[0]}), (Rgb{10, 0, 0}));
    // The picture's section has no saw colour, so the one under the template's default section
    // applies.
    EXPECT_EQ(Rgb({style.saw[2], style.saw[1], style.saw[0]}), (Rgb{1, 2, 3}));
    EXPECT_EQ(style.outline, 2);
    EXPECT_EQ(style.x, 15);
    // Neither section names a size, so the style keeps its built-in value.
    EXPECT_EQ(style.inclusionSize, 100);
}

}  // namespace

namespace {

// Binary mode keeps line-end translation from shifting pixel offsets. A file that can't be opened
// gives an empty string, which the size check in the test catches.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The colour at pixel (x, y) from the top of a 24-bit BMP file.
Rgb BmpPixel(const std::string& bytes, int width, int height, int x, int y)
{
    // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16.
    const size_t row = (size_t(width) * 3 + 3) / 4 * 4;
    // Pixels start after 54 header bytes and rows are stored from the bottom up, so y = 0 at a
    // height of 10 is stored row 9.
    const size_t at = 54 + row * size_t(height - 1 - y) + 3 * size_t(x);
    // Bytes are stored blue first, so they are swapped. The cast matters because char may be
    // signed, and 200 would then read as -56.
    return {uint8_t(bytes[at + 2]), uint8_t(bytes[at + 1]), uint8_t(bytes[at])};
}

// The cube [-5, 5]^3 sawn across y at 0, with a diamond [-0.5, 0.5]^3 at
// each given centre, its values computed.
std::unique_ptr<ROUGH_REPORT> SawnReport(const std::vector<DEVORU>& diamonds)
{
    auto* bag = new PARAMETER_BAG;
    // This function holds its own reference while the report is made and gives it up afterwards,
    // leaving the bag to the report.
    bag->addRef();
    std::unique_ptr<ROUGH_REPORT> report(MakeReport({bag}));
    bag->release();
    for (const DEVORU& centre : diamonds) {
        report->addDiamond(0, MakeDiamond(new BoxModel(0.5), centre));
    }
    report->addSawPlane(0, MakeSlab(DEVORU(0, 1, 0), -0.05, 0.05));
    // The values are computed from the diamonds and the saw, so this has to follow the adds. It is
    // an EXPECT because an ASSERT can't be used in a function that returns a value.
    EXPECT_TRUE(ComputeRoughReportParameters(*report));
    return report;
}

TEST(RoughPictures, FrontViewBmpOfRoughDiamondAndSaw)
{
    std::unique_ptr<ROUGH_REPORT> report = SawnReport({DEVORU(0, -2.5, 0)});
    // The default view turns the first saw normal onto y using the computed values, so it needs
    // the finished report and must be set before drawing.
    report->setViewBasis(MakeDefaultViewBasis(BASIS(), *report, 0));

    vt_test::TempFolder dir;
    FILE_PICTURE picture(3200, 2400, "", "", "", "", 400, 400, nullptr, nullptr);
    ASSERT_TRUE(DrawRoughPicture(picture, *report, 0, ROUGH_PICTURE_STYLE(), nullptr));
    // The picture is closed before its BMP is written, as the drawing has to be complete by then.
    ASSERT_TRUE(picture.closeToMetafile());
    const std::string path = dir.file("rough.bmp");
    ASSERT_TRUE(picture.writeBmp(path.c_str()));
    int w = 0, h = 0;
    ASSERT_TRUE(picture.fitPixelSize(&w, &h));
    const std::string bytes = ReadBytes(path);
    // The exact size is asserted first because BmpPixel does not check its offsets.
    ASSERT_EQ(bytes.size(), 54 + size_t(w * 3 + 3) / 4 * 4 * h);
    std::map<Rgb, int> counts;
    std::vector<int> blackInColumn(w);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Rgb pixel = BmpPixel(bytes, w, h, x, y);
            ++counts[pixel];
            blackInColumn[x] += pixel == kBlack;
        }
    }
    const Rgb white{255, 255, 255};
    EXPECT_GT(counts[white], w * h / 2);  // on white
    EXPECT_GT(counts[kGrey], 4 * w / 3);                 // the rough's square
    // The saw cut: one vertical black line in the middle, as tall as the rough.
    int tallest = 0, at = 0;
    // The tallest black column is taken as the cut; the diamond's outline is far shorter than the
    // rough and can't win.
    for (int x = 0; x < w; ++x) {
        if (blackInColumn[x] > tallest) {
            tallest = blackInColumn[x], at = x;
        }
    }
    EXPECT_NEAR(at, w / 2, 3);
    EXPECT_GT(tallest, h / 2);
    // The diamond, black, left of it.
    int left = 0;
    // The search stops five columns short of the middle, as the cut may lie up to three columns
    // off it and must not be counted as diamond.
    for (int x = 0; x < w / 2 - 5; ++x) {
        left += blackInColumn[x];
    }
    EXPECT_GT(left, 20);
}

TEST(RoughPictures, TheSettingsChooseThePicture)
{
    // The diamonds lie on either side of the cut at y = 0, so each of the two pieces holds one of
    // them.
    std::unique_ptr<ROUGH_REPORT> report = SawnReport({DEVORU(0, -2.5, 0), DEVORU(0, 2.5, 0)});
    ASSERT_EQ(report->getPieces(0).size(), 2u);

    vt_test::TempFolder dir;
    struct Case {
        const char* section;
        bool drawn;
        int blackLines;
    };
    // Piece and diamond numbers count from 1, so 3 is out of range for two of each. A number out
    // of range, an unknown PictureID or none at all gives false and draws nothing.
    const Case cases[] = {
        {"PictureID=ROUGH_REPORT_MODEL\n", true, 2 * 9 + 4},  // two diamonds and the saw edges in front
        {"PictureID=PIECE_REPORT_MODEL\nPieceNumber=1\n", true, 9},
        {"PictureID=PIECE_REPORT_MODEL\nPieceNumber=3\n", false, 0},
        {"PictureID=DIAMOND_REPORT_MODEL\nDiamondNumber=2\n", true, 9},
        {"PictureID=DIAMOND_REPORT_MODEL\nDiamondNumber=3\n", false, 0},
        {"PictureID=DIAMOND_PIECE_REPORT_MODEL\nDiamondNumber=1\n", true, 9},
        {"PictureID=DIAMOND_PIECE_REPORT_MODEL\nDiamondNumber=1\nDiamondView=disable\n", true, 9},
        {"PictureID=OTHER\n", false, 0},
        {"X=1\n", false, 0},
    };
    for (const Case& c : cases) {
        // The shared settings turn the view so that three sides face the viewer, giving nine black
        // lines per diamond; the rough's own outline is not black and stays out of the count.
        const std::string path = dir.write("def.ini", std::string("[P]\nRoughOutline=0\nY=30\nZ=20\n") + c.section);
        struct Counting final : METAFILE_PICTURE {
            Counting(const std::string& ini) : METAFILE_PICTURE(3200, 2400), settings(ini.c_str(), "P") {}
            // The picture chooser reads its section through this override, so each case's file
            // decides what is drawn.
            PICTURE_SETTINGS* getSettings() override { return &settings; }
            void setPen(int, uint8_t red, uint8_t green, uint8_t blue, uint8_t) override
            {
                black = red == 0 && green == 0 && blue == 0;
            }
            // The flag adds 1 for a black pen and 0 for another; neither override passes the call
            // on, as nothing but the count is needed.
            void drawLine(double, double, double, double) override { blackLines += black; }
            SECTION_SETTINGS settings;
            bool black = false;
            int blackLines = 0;
        } picture(path);
        EXPECT_EQ(DrawRoughReportPicture(picture, *report), c.drawn) << c.section;
        EXPECT_EQ(picture.blackLines, c.blackLines) << c.section;
    }
}

}  // namespace

namespace {

TEST(RoughPictures, TheDefaultViewTurnsTheFirstSawNormalOntoY)
{
    auto* bag = new PARAMETER_BAG;
    bag->addRef();
    // The first part has a bag for computed values and the second has none, so both ways through
    // MakeDefaultViewBasis are covered.
    std::unique_ptr<ROUGH_REPORT> report(MakeReport({bag, nullptr}));
    bag->release();
    report->addSawPlane(0, MakeSlab(DEVORU(1, 0, 0), -0.05, 0.05));
    // This fills the first part's bag with the saw's values; without it there would be no normal
    // to turn.
    ASSERT_TRUE(ComputeRoughPartParameters(*report, 0));
    BASIS given;
    given.scale = 2;
    given.shift = DEVORU(1, 2, 3);
    const BASIS view = MakeDefaultViewBasis(given, *report, 0);
    const DEVORU turned = view.spin(DEVORU(1, 0, 0));
    EXPECT_NEAR(turned.x, 0, 1e-9);
    EXPECT_NEAR(turned.y, 1, 1e-9);
    EXPECT_NEAR(turned.z, 0, 1e-9);
    // The given scale of 2 is replaced by one that the view sets itself, while the given shift is
    // kept.
    EXPECT_DOUBLE_EQ(view.scale, 0.4);
    EXPECT_DOUBLE_EQ(view.shift.y, 2);
    // A part without a bag keeps the rotation.
    const BASIS plain = MakeDefaultViewBasis(given, *report, 1);
    // A w of 1 is the identity rotation, the one the given basis started with; the scale is still
    // replaced.
    EXPECT_DOUBLE_EQ(plain.spin.w, 1);
    EXPECT_DOUBLE_EQ(plain.scale, 0.4);
}

}  // namespace
