/*
 * Runs the cutting documentation writer on brilliant, turned, stretched, cube and empty models and
 * checks the resulting 1.svg as raw text, as parsed XML and as a rendered picture. Draw clears a
 * folder below the data folder, calls the writer and returns the file's bytes, so a run that
 * writes nothing yields an empty string and not an older drawing. Sheet and PathXs then take
 * layers and x coordinates out of that text. The dimension test needs no file: it sends the path
 * writer's output into a string. The tests share the data folder, so each uses folder names of its
 * own.
 */
#include "DiamondTestSupport.h"

#include "Diamond/CuttingDocumentation.h"
#include "Diamond/CuttingRegistry.h"
#include "Diamond/SvgWriter.h"
#include "Geometry/DIAMOND/DiamondPrice.h"
#include "glue_vc/Print.h"
#include "platform/Paths.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace cutting_documentation_test {

// Returns a new model on each call, so a test may move its vertices or planes freely. The value
// takes effect on the geometry through recalculate(), which therefore comes last.
std::unique_ptr<DIAMOND_PRICE> Brilliant()
{
    std::unique_ptr<DIAMOND_PRICE> d(MakeDefaultBrilliantModel());
    const double size = 6;
    d->setValue(1, &size);
    d->recalculate();
    return d;
}

// Binary mode keeps the \r\n pairs that the tests look for. A file that cannot be opened gives an
// empty string.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Splits at \n only and leaves the \r on each line: "a\r\nb" gives "a\r" and "b". A newline at the
// very end adds no empty line.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    return lines;
}

// Writes the drawing of d into a fresh folder under the data folder.
std::string Draw(DIAMOND_PRICE& d, const char* folder)
{
    const std::string dir = platform::dataDir() + "/" + folder;
    std::filesystem::remove_all(dir);
    WriteCuttingDocumentation(folder, d);
    return ReadAll(dir + "/1.svg");
}

// Looks only at the direct g children of svg. A missing sheet comes back as a null node, which
// tests as false.
pugi::xml_node Sheet(const pugi::xml_document& doc, const char* id)
{
    return doc.child("svg").find_child_by_attribute("g", "id", id);
}

// Every x of the path data "M x y L x y ... Z".
std::vector<double> PathXs(const char* d)
{
    std::vector<double> xs;
    std::istringstream in(d);
    std::string word;
    // Words are split at white space, so a command must stand apart from its numbers: "M 1 2 L 3 4
    // Z" gives 1 and 3, and Z is passed over.
    while (in >> word) {
        if (word == "M" || word == "L") {
            double x = 0, y = 0;
            in >> x >> y;
            xs.push_back(x);
        }
    }
    return xs;
}

TEST(CuttingDocumentationTest, DefaultBrilliantFile)
{
    auto d = Brilliant();
    const std::string text = Draw(*d, "Doc");
    ASSERT_FALSE(text.empty());
    const std::vector<std::string> lines = Lines(text);
    // Keeps the index 7 used below within range.
    ASSERT_GT(lines.size(), 8u);
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"Windows-1251\" standalone=\"no\"?>\r", lines[0]);
    EXPECT_EQ("  height = \"400px\" width = \"600px\">\r", lines[7]);
    // Lines() cuts at \n, so a line without a final \r would mean a bare newline in the file.
    for (const std::string& line : lines)
        ASSERT_TRUE(!line.empty() && line.back() == '\r') << line;

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_buffer(text.data(), text.size()));
    int sheets = 0;
    std::vector<std::string> shown;
    for (pugi::xml_node g : doc.child("svg").children("g")) {
        ++sheets;
        EXPECT_STREQ("layer", g.attribute("inkscape:groupmode").value());
        // A sheet is visible unless its style hides it; the check after the loop wants exactly one
        // visible sheet.
        if (std::string(g.attribute("style").value()).find("display:none") == std::string::npos)
            shown.push_back(g.attribute("id").value());
    }
    EXPECT_GE(sheets, 12);
    EXPECT_EQ(std::vector<std::string>{"Pavilion.Height"}, shown);

    // Page1: each coloured class twice, the second time with an empty stroke.
    pugi::xml_node page1 = Sheet(doc, "Page1");
    ASSERT_TRUE(page1);
    std::vector<pugi::xml_node> coloured;
    for (pugi::xml_node g : page1.children("g"))
        if (g.attribute("fill"))
            coloured.push_back(g);
    // Four classes, two groups each; the loop below relies on the pairs being adjacent and steps
    // by two.
    ASSERT_EQ(8u, coloured.size());
    for (size_t i = 0; i < coloured.size(); i += 2) {
        EXPECT_STREQ(coloured[i].attribute("fill").value(), coloured[i].attribute("stroke").value());
        EXPECT_STREQ("", coloured[i + 1].attribute("stroke").value());
        // value() returns "" for a missing attribute as well, so this line is what proves that the
        // empty stroke is really written.
        EXPECT_TRUE(coloured[i + 1].attribute("stroke"));
        // Both groups of a pair must hold the same number of children.
        EXPECT_EQ(std::distance(coloured[i].begin(), coloured[i].end()),
                  std::distance(coloured[i + 1].begin(), coloured[i + 1].end()));
    }
    for (const pugi::xpath_node& p : page1.select_nodes(".//path"))
        for (double x : PathXs(p.node().attribute("d").value())) {
            // The drawing may use x from 15 to 365, a width of 350. The small tolerance allows for
            // coordinates rounded when printed as text.
            EXPECT_GE(x, 15 - 1e-3);
            EXPECT_LE(x, 365 + 1e-3);
        }

    // The Russian legend is stored in Windows-1251.
    EXPECT_NE(std::string::npos, text.find("\r\n\xCF\xEB\xEE\xF9\xE0\xE4\xEA\xE0\r\n"));
    EXPECT_TRUE(Sheet(doc, "Page1.2"));
    for (const char* id : {"Page1.1", "FrontView", "Left45", "LeftView", "RightView", "DownView", "Page6",
                           "Crown.Height", "Pavilion.Height", "Crown", "Girdle", "Pavilion", "Table", "TopView",
                           "Top.Sides.Eng", "Bottom.Sides.Rus", "Page.Crown", "Page.Pavilion"})
        EXPECT_TRUE(Sheet(doc, id)) << id;
}

// The x of every point of Page1's paths.
std::vector<double> Page1Xs(const std::string& text)
{
    std::vector<double> xs;
    pugi::xml_document doc;
    // Text that does not parse gives an empty list, so the caller asserts that it is not empty
    // before taking its minimum and maximum.
    if (!doc.load_buffer(text.data(), text.size()))
        return xs;
    for (const pugi::xpath_node& p : Sheet(doc, "Page1").select_nodes(".//path"))
        for (double x : PathXs(p.node().attribute("d").value()))
            xs.push_back(x);
    return xs;
}

TEST(CuttingDocumentationTest, StoneIsTurnedTableUpAndLongerSideAcross)
{
    // The default model lies table down (side 0 faces -z); turned over
    // about x it lies table up. Both show the table class and a crown.
    auto down = Brilliant();
    ASSERT_LT(down->sides[0].plane.normal.z, -0.5);
    auto up = Brilliant();
    for (int i = 0; i < up->vertexCount; ++i) {
        DEVORU& v = up->vertices[i];
        // Negating both y and z is a half turn and not a mirror image, so the side loops keep
        // their sense: (0, 0, -1) goes to (0, 0, 1). Negating z alone would turn the loops inside
        // out.
        v = DEVORU(v.x, -v.y, -v.z);
    }
    // Moving vertices leaves the side planes as they were, so they are computed again before the
    // normal is tested or the stone drawn.
    up->computeSidePlanes();
    ASSERT_GT(up->sides[0].plane.normal.z, 0.5);
    for (DIAMOND_PRICE* d : {down.get(), up.get()}) {
        const std::string text = Draw(*d, "DocTurned");
        EXPECT_NE(std::string::npos, text.find("fill=\"#eeaaff\""));
        EXPECT_NE(std::string::npos, text.find("\r\nCrown\r\n"));
    }

    // Stretched along x, the stone is turned so that x spans 15..365.
    for (int i = 0; i < down->vertexCount; ++i)
        down->vertices[i].x *= 2;
    down->computeSidePlanes();
    const std::vector<double> xs = Page1Xs(Draw(*down, "DocLong"));
    ASSERT_FALSE(xs.empty());
    // Both ends must be reached here, while DefaultBrilliantFile only requires that no point lies
    // outside them.
    EXPECT_NEAR(15, *std::min_element(xs.begin(), xs.end()), 1e-3);
    EXPECT_NEAR(365, *std::max_element(xs.begin(), xs.end()), 1e-3);
}

TEST(CuttingDocumentationTest, ShortDimensionsGetOuterArrows)
{
    std::string out;
    SVG_PATH_WRITER w;
    // The callback gets its context pointer back with each piece of text and appends to out, so
    // out has to live as long as the writer draws.
    w.setOutput(
        [](const char* t, void* c) {
            static_cast<std::string*>(c)->append(t);
            return 0;
        },
        &out);
    // The span 50..72 is only 22 long: its line runs from 49 to 73, one past each end, with the
    // two arrow markers swapped against the horizontal case below.
    DrawVerticalDimension(w, 100, 50, 72, 1);
    EXPECT_NE(std::string::npos, out.find("M 100.0000 49.0000 L 100.0000 73.0000\" "
                                          "style=\"marker-start:url(#Arrow2Lend);marker-end:url(#Arrow2Lstart)\""));
    out.clear();
    // The ends are given in reverse order, yet the line runs from the smaller x to the larger. The
    // span 50..80 is drawn from 51 to 79, one short of each end.
    DrawHorizontalDimension(w, 80, 50, 10, 1);
    EXPECT_NE(std::string::npos, out.find("M 51.0000 10.0000 L 79.0000 10.0000\" "
                                          "style=\"marker-start:url(#Arrow2Lstart);marker-end:url(#Arrow2Lend)\""));
    // The line marking the end at x = 50 reaches 20 to either side of y = 10.
    EXPECT_NE(std::string::npos, out.find("M 50.0000 -10.0000 L 50.0000 30.0000\""));
}

TEST(CuttingDocumentationTest, FacetAtTheTableLimitIsInNoClass)
{
    auto d = Brilliant();
    // Drawn before the tilt to show that the legend is normally there; otherwise its absence below
    // would prove nothing.
    const std::string base = Draw(*d, "DocLimit");
    ASSERT_FALSE(base.empty());
    // Tilt the table so its normal component along z is exactly 0.999999:
    // it then leaves the table class and no table legend is written.
    // (The model lies table down, so its up direction is -z.)
    const double c = 0.999999, s = std::sqrt(1 - c * c);
    // Only the stored normal is changed. Calling computeSidePlanes() afterwards would derive it
    // from the untouched vertices again and undo the tilt. With s about 0.001414 the normal keeps
    // unit length.
    d->sides[0].plane.normal = DEVORU(s, 0, -c);
    const std::string text = Draw(*d, "DocLimit");
    EXPECT_EQ(std::string::npos, text.find("\r\nTable\r\n"));
    EXPECT_EQ(std::string::npos, text.find("#eeaaff"));
    EXPECT_NE(std::string::npos, base.find("\r\nTable\r\n"));
}

TEST(CuttingDocumentationTest, RendersToAPicture)
{
    // The picture needs an outside program, so without it the test is skipped and does not fail.
    if (std::system("command -v rsvg-convert >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "rsvg-convert is not installed";
    auto d = Brilliant();
    ASSERT_FALSE(Draw(*d, "DocPicture").empty());
    const std::string svg = platform::dataDir() + "/DocPicture/1.svg";
    const std::string png = platform::dataDir() + "/DocPicture/1.png";
    ASSERT_EQ(0, std::system(("rsvg-convert -b white -o '" + png + "' '" + svg + "'").c_str()));
    const std::string bytes = ReadAll(png);
    // The height read below takes bytes 20 to 23.
    ASSERT_GT(bytes.size(), 24u);
    // PNG stores its numbers with the high byte first; the width is at byte 16 and the height at
    // 20. The casts matter: 400 is 00 00 01 90, and 0x90 as a signed char would be negative and
    // spoil the sum.
    auto be32 = [&](size_t at) {
        return (static_cast<unsigned char>(bytes[at]) << 24) | (static_cast<unsigned char>(bytes[at + 1]) << 16) |
               (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
    };
    EXPECT_EQ(600u, static_cast<unsigned>(be32(16)));
    EXPECT_EQ(400u, static_cast<unsigned>(be32(20)));
    // A blank white page compresses to very little.
    EXPECT_GT(bytes.size(), 1500u);
}

TEST(CuttingDocumentationTest, ModelWithoutCrownOrPavilionHasOnlyFiniteNumbers)
{
    // A cube: table, culet and girdle sides only, so the crown and pavilion
    // levels do not exist.
    dtest::CubeModel cube;
    cube.recalculate();
    ASSERT_GT(cube.vertexCount, 0);
    const std::string text = Draw(cube, "DocCube");
    ASSERT_FALSE(text.empty());
    // Searches the whole file, so a legend or id containing these letters would fail as well.
    EXPECT_EQ(std::string::npos, text.find("inf"));
    EXPECT_EQ(std::string::npos, text.find("nan"));
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_buffer(text.data(), text.size()));
    EXPECT_TRUE(Sheet(doc, "Page6"));
    // The sheet for a level that does not exist is left out, while Page6 is still written.
    EXPECT_FALSE(Sheet(doc, "Crown.Height"));
}

int g_errorLines = 0;
// Takes the place of the error print and counts calls, ignoring the text.
int CountError(const char*, ...)
{
    ++g_errorLines;
    return 0;
}

TEST(CuttingDocumentationTest, UncreatableFolderAndEmptyModelWriteNothing)
{
    const std::string blocker = platform::dataDir() + "/DocBlocker";
    std::filesystem::remove_all(blocker);
    // A plain file stands where a parent folder is needed, so the folder below it cannot be
    // created.
    std::ofstream(blocker) << "file";
    auto d = Brilliant();
    WriteCuttingDocumentation((blocker + "/Doc").c_str(), *d);
    EXPECT_FALSE(std::filesystem::exists(blocker + "/Doc"));
    std::filesystem::remove(blocker);

    // Unlike Brilliant(), this model gets neither a value nor a recalculate() before it is
    // written.
    DIAMOND_PRICE* empty = NewDefaultBrilliant();
    std::unique_ptr<DIAMOND_PRICE> owned(empty);
    const std::string dir = platform::dataDir() + "/DocEmpty";
    std::filesystem::remove_all(dir);
    const PRINT_FUNCTION previous = GetErrorPrintFunction();
    SetErrorPrintFunction(&CountError);
    g_errorLines = 0;
    WriteCuttingDocumentation("DocEmpty", *owned);
    // Restored before the checks, so that the counter stays installed only for this one call.
    SetErrorPrintFunction(previous);
    EXPECT_EQ(1, g_errorLines);
    EXPECT_FALSE(std::filesystem::exists(dir + "/1.svg"));
}

}  // namespace cutting_documentation_test
