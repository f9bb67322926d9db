/*
 * Draws diamond models with WriteCuttingDocumentation and checks the SVG it leaves on disk. Most
 * tests take a recalculated model from Brilliant(), in places bend its vertices or planes by hand,
 * and pass it to Draw, which returns the text of 1.svg. That text is then searched as raw bytes,
 * parsed as XML to reach single sheets and path points, or rendered to a PNG whose pixels are
 * counted. The failure tests put a counting function in place of the process-wide error printer
 * and must put the old one back. Dimension lines are tested without a file, through a writer that
 * appends to a string.
 */
#include "DiamondTestSupport.h"

#include "Diamond/CuttingDocumentation.h"
#include "Diamond/CuttingRegistry.h"
#include "Diamond/SvgWriter.h"
#include "document/DiamondPrice.h"
#include "glue_vc/Print.h"
#include "platform/Paths.h"

#include <gtest/gtest.h>
#include <png.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <sys/resource.h>

namespace cutting_documentation_test {

// The model is recalculated before it is handed out, so a test can edit its vertices or planes
// directly afterwards. The caller owns it.
std::unique_ptr<DIAMOND_PRICE> Brilliant()
{
    std::unique_ptr<DIAMOND_PRICE> d(MakeDefaultBrilliantModel());
    const double size = 6;
    d->setValue(1, &size);
    d->recalculate();
    return d;
}

// Binary mode keeps the carriage returns and the single-byte Cyrillic text as they are on disk. A
// missing file gives an empty string, which callers test for.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Cuts at each '\n' and drops it but keeps the '\r' before it, so "a\r\nb\r\n" gives "a\r" and
// "b\r". A newline at the very end adds no empty last line.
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
    // Without this, a drawing left by an earlier call could be read back as the result of a write
    // that failed.
    std::filesystem::remove_all(dir);
    WriteCuttingDocumentation(folder, d);
    return ReadAll(dir + "/1.svg");
}

// Looks only at the direct children of the svg element. An unknown id gives a null node, which
// tests as false and has no children, so loops over it run zero times.
pugi::xml_node Sheet(const pugi::xml_document& doc, const char* id)
{
    return doc.child("svg").find_child_by_attribute("g", "id", id);
}

// Every point of the path data "M x y L x y ... Z".
std::vector<std::pair<double, double>> PathPoints(const char* d)
{
    std::vector<std::pair<double, double>> points;
    std::istringstream in(d);
    std::string word;
    // Reads word by word, so letters and numbers must stand apart: "M 1 2 L 3 4 Z" gives (1, 2)
    // and (3, 4), and the Z is passed over.
    while (in >> word) {
        if (word == "M" || word == "L") {
            double x = 0, y = 0;
            in >> x >> y;
            points.emplace_back(x, y);
        }
    }
    return points;
}

std::vector<double> PathXs(const char* d)
{
    std::vector<double> xs;
    for (const auto& p : PathPoints(d))
        xs.push_back(p.first);
    return xs;
}

TEST(CuttingDocumentationTest, DefaultBrilliantFile)
{
    auto d = Brilliant();
    const std::string text = Draw(*d, "Doc");
    ASSERT_FALSE(text.empty());
    const std::vector<std::string> lines = Lines(text);
    // Guards the fixed indexes 0 and 7 used below.
    ASSERT_GT(lines.size(), 8u);
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"Windows-1251\" standalone=\"no\"?>\r", lines[0]);
    EXPECT_EQ("  height = \"400px\" width = \"600px\">\r", lines[7]);
    for (const std::string& line : lines)
        ASSERT_TRUE(!line.empty() && line.back() == '\r') << line;

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_buffer(text.data(), text.size()));
    int sheets = 0;
    std::vector<std::string> shown;
    for (pugi::xml_node g : doc.child("svg").children("g")) {
        ++sheets;
        EXPECT_STREQ("layer", g.attribute("inkscape:groupmode").value());
        // A sheet counts as shown when its style lacks display:none; exactly one of them may be
        // visible when the file is opened.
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
    // Four colours, each drawn as two neighbouring groups: the even index has a stroke like its
    // fill, the odd one after it an empty stroke, and both hold equally many elements.
    ASSERT_EQ(8u, coloured.size());
    for (size_t i = 0; i < coloured.size(); i += 2) {
        EXPECT_STREQ(coloured[i].attribute("fill").value(), coloured[i].attribute("stroke").value());
        EXPECT_STREQ("", coloured[i + 1].attribute("stroke").value());
        // value() is also "" for an attribute that is absent, so its presence is checked
        // separately.
        EXPECT_TRUE(coloured[i + 1].attribute("stroke"));
        EXPECT_EQ(std::distance(coloured[i].begin(), coloured[i].end()),
                  std::distance(coloured[i + 1].begin(), coloured[i + 1].end()));
    }
    for (const pugi::xpath_node& p : page1.select_nodes(".//path"))
        for (double x : PathXs(p.node().attribute("d").value())) {
            // The drawing area is 350 pixels wide, from 15 to 365; the tolerance allows for
            // coordinates rounded when printed.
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
    // Unreadable text gives an empty list, so callers must check for that before taking a minimum
    // or maximum.
    std::vector<double> xs;
    pugi::xml_document doc;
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
        // Negating both y and z is a half turn, which keeps the facets facing outward; negating z
        // alone would mirror the stone and turn it inside out.
        v = DEVORU(v.x, -v.y, -v.z);
    }
    // The stored planes still describe the old position until they are computed again from the
    // moved vertices.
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
    const std::string text = Draw(*down, "DocLong");
    const std::vector<double> xs = Page1Xs(text);
    ASSERT_FALSE(xs.empty());
    EXPECT_NEAR(15, *std::min_element(xs.begin(), xs.end()), 1e-3);
    EXPECT_NEAR(365, *std::max_element(xs.begin(), xs.end()), 1e-3);
    // The scale comes from the x extent: the front view's height is the
    // stone's height over its length along x, times 350 pixels.
    double xlo = 1e9, xhi = -1e9, zlo = 1e9, zhi = -1e9;
    for (int i = 0; i < down->vertexCount; ++i) {
        xlo = std::min(xlo, down->vertices[i].x);
        xhi = std::max(xhi, down->vertices[i].x);
        zlo = std::min(zlo, down->vertices[i].z);
        zhi = std::max(zhi, down->vertices[i].z);
    }
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_buffer(text.data(), text.size()));
    double ylo = 1e9, yhi = -1e9;
    for (const pugi::xpath_node& p : Sheet(doc, "FrontView").select_nodes(".//path"))
        for (const auto& point : PathPoints(p.node().attribute("d").value())) {
            ylo = std::min(ylo, point.second);
            yhi = std::max(yhi, point.second);
        }
    // One scale serves both directions: a stone 12 long and 3.6 high, for example, would be 350 *
    // 3.6 / 12 = 105 pixels high. A scale taken from another extent would fail here.
    EXPECT_NEAR(350 * (zhi - zlo) / (xhi - xlo), yhi - ylo, 1e-2);
}

TEST(CuttingDocumentationTest, ShortDimensionsGetOuterArrows)
{
    std::string out;
    SVG_PATH_WRITER w;
    // The sink is a plain function pointer, so the lambda captures nothing and reaches the string
    // through the context argument.
    w.setOutput(
        [](const char* t, void* c) {
            static_cast<std::string*>(c)->append(t);
            return 0;
        },
        &out);
    // The ends 50 and 72 are only 22 apart, so the line runs one unit past each of them, from 49
    // to 73, and the two arrow markers trade places.
    DrawVerticalDimension(w, 100, 50, 72, 1);
    EXPECT_NE(std::string::npos, out.find("M 100.0000 49.0000 L 100.0000 73.0000\" "
                                          "style=\"marker-start:url(#Arrow2Lend);marker-end:url(#Arrow2Lstart)\""));
    // The writer goes on appending to the same string; clearing it keeps the vertical line's text
    // out of the next checks.
    out.clear();
    // The ends are given larger first, yet the line is drawn from the smaller one. At 30 apart it
    // stays one unit inside each end, 51 to 79.
    DrawHorizontalDimension(w, 80, 50, 10, 1);
    EXPECT_NE(std::string::npos, out.find("M 51.0000 10.0000 L 79.0000 10.0000\" "
                                          "style=\"marker-start:url(#Arrow2Lstart);marker-end:url(#Arrow2Lend)\""));
    // The extension line at the end x = 50 reaches 20 units to either side of the dimension line
    // at y = 10.
    EXPECT_NE(std::string::npos, out.find("M 50.0000 -10.0000 L 50.0000 30.0000\""));
}

// The number of facets in Page1's first group coloured fill; -1 without one.
int ClassPaths(const std::string& text, const char* fill)
{
    // Each colour occurs in two groups and the first match decides, so facets are not counted
    // twice. -1 tells a missing class from one without paths.
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size()))
        return -1;
    for (pugi::xml_node g : Sheet(doc, "Page1").children("g"))
        if (std::string(g.attribute("fill").value()) == fill)
            return static_cast<int>(std::distance(g.children("path").begin(), g.children("path").end()));
    return -1;
}

TEST(CuttingDocumentationTest, FacetAtTheTableLimitIsInNoClass)
{
    auto d = Brilliant();
    const std::string base = Draw(*d, "DocLimit");
    ASSERT_FALSE(base.empty());
    // Tilt the table so its normal component along z is exactly 0.999999:
    // it then leaves the table class and no table legend is written.
    // (The model lies table down, so its up direction is -z.)
    const double c = 0.999999, s = std::sqrt(1 - c * c);
    // s is about 0.001414, which keeps the normal at unit length. Only the stored plane changes,
    // not the vertices, and recalculating the model here would undo the tilt.
    d->sides[0].plane.normal = DEVORU(s, 0, -c);
    const std::string text = Draw(*d, "DocLimit");
    EXPECT_EQ(std::string::npos, text.find("\r\nTable\r\n"));
    EXPECT_EQ(std::string::npos, text.find("#eeaaff"));
    EXPECT_NE(std::string::npos, base.find("\r\nTable\r\n"));
    // Nor did it join the crown: every coloured class keeps its facets.
    for (const char* fill : {"#2ad4ff", "#00ffcc", "#d4ff2a"})
        EXPECT_EQ(ClassPaths(base, fill), ClassPaths(text, fill)) << fill;
    // Confirms that the untilted drawing did have its table facet, so the missing colour above
    // comes from the tilt.
    EXPECT_EQ(1, ClassPaths(base, "#eeaaff"));
}

// An RGBA picture read from a PNG file; empty on failure.
struct Picture {
    unsigned width = 0, height = 0;
    std::vector<unsigned char> rgba;
};

Picture ReadPng(const std::string& path)
{
    Picture picture;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return picture;
    // The format must be set before PNG_IMAGE_SIZE is used, since the size depends on it: four
    // bytes a pixel, so 600 by 400 needs 960,000 bytes.
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return picture;
    }
    // Filled in only after a complete read, so empty rgba marks every failure.
    picture.width = image.width;
    picture.height = image.height;
    picture.rgba = std::move(pixels);
    return picture;
}

TEST(CuttingDocumentationTest, RendersToAPicture)
{
    ASSERT_EQ(0, std::system("command -v rsvg-convert >/dev/null 2>&1"))
        << "rsvg-convert is missing: scripts/install-deps installs it";
    auto d = Brilliant();
    ASSERT_FALSE(Draw(*d, "DocPicture").empty());
    const std::string svg = platform::dataDir() + "/DocPicture/1.svg";
    const std::string png = platform::dataDir() + "/DocPicture/1.png";
    // The white background keeps transparent areas from counting as ink, and the quotes keep a
    // path with blanks in one piece.
    ASSERT_EQ(0, std::system(("rsvg-convert -b white -o '" + png + "' '" + svg + "'").c_str()));
    const Picture picture = ReadPng(png);
    ASSERT_FALSE(picture.rgba.empty());
    EXPECT_EQ(600u, picture.width);
    EXPECT_EQ(400u, picture.height);
    // The shown sheet (the pavilion's outlines, its dimension and angle
    // marks) leaves visible ink on the white page.
    size_t ink = 0;
    // Steps over whole RGBA pixels; one colour channel below 200 is enough for ink, so pale
    // colours count too.
    for (size_t i = 0; i + 3 < picture.rgba.size(); i += 4)
        if (picture.rgba[i] < 200 || picture.rgba[i + 1] < 200 || picture.rgba[i + 2] < 200)
            ++ink;
    EXPECT_GT(ink, 1000u);
    // Less than half the page, 120,000 pixels, may be inked, which rules out a picture flooded
    // with colour.
    EXPECT_LT(ink, size_t(picture.width) * picture.height / 2);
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
    EXPECT_EQ(std::string::npos, text.find("inf"));
    EXPECT_EQ(std::string::npos, text.find("nan"));
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_buffer(text.data(), text.size()));
    EXPECT_TRUE(Sheet(doc, "Page6"));
    // The sheet that needs a crown level is left out, while Page6 is still written.
    EXPECT_FALSE(Sheet(doc, "Crown.Height"));
}

// Global because the print function is a bare pointer and can carry no state. Reset it to 0 before
// each measured call; it counts calls, not line breaks.
int g_errorLines = 0;
int CountError(const char*, ...)
{
    ++g_errorLines;
    return 0;
}

TEST(CuttingDocumentationTest, UncreatableFolderAndEmptyModelWriteNothing)
{
    const std::string blocker = platform::dataDir() + "/DocBlocker";
    std::filesystem::remove_all(blocker);
    // A regular file stands where a parent folder is needed, so creating the folder below it must
    // fail.
    std::ofstream(blocker) << "file";
    auto d = Brilliant();
    WriteCuttingDocumentation((blocker + "/Doc").c_str(), *d);
    EXPECT_FALSE(std::filesystem::exists(blocker + "/Doc"));
    std::filesystem::remove(blocker);

    // Taken as it is made, with neither a size set nor a recalculation, unlike the model from
    // Brilliant().
    DIAMOND_PRICE* empty = NewDefaultBrilliant();
    std::unique_ptr<DIAMOND_PRICE> owned(empty);
    const std::string dir = platform::dataDir() + "/DocEmpty";
    std::filesystem::remove_all(dir);
    const PRINT_FUNCTION previous = GetErrorPrintFunction();
    SetErrorPrintFunction(&CountError);
    g_errorLines = 0;
    WriteCuttingDocumentation("DocEmpty", *owned);
    SetErrorPrintFunction(previous);
    EXPECT_EQ(1, g_errorLines);
    EXPECT_FALSE(std::filesystem::exists(dir + "/1.svg"));
}

TEST(CuttingDocumentationTest, FailedWriteKeepsTheOldFileAndSaysSo)
{
    const std::string dir = platform::dataDir() + "/DocFull";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/1.svg") << "old drawing";
    auto d = Brilliant();

    // Files may grow to 4 KiB only: the drawing's write fails half-way.
    rlimit previousLimit{};
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &previousLimit));
    rlimit small = previousLimit;
    // Only the soft limit is lowered; with the hard limit untouched, the process may raise it
    // again afterwards.
    small.rlim_cur = 4096;
    // By default SIGXFSZ ends the process. It has to be ignored before the limit applies, so that
    // the oversized write returns an error instead.
    void (*previousSignal)(int) = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
    const PRINT_FUNCTION previous = GetErrorPrintFunction();
    SetErrorPrintFunction(&CountError);
    g_errorLines = 0;
    WriteCuttingDocumentation("DocFull", *d);
    // Printer, limit and signal belong to the whole process, so they are restored before any check
    // can report or leave the test.
    SetErrorPrintFunction(previous);
    setrlimit(RLIMIT_FSIZE, &previousLimit);
    std::signal(SIGXFSZ, previousSignal);

    EXPECT_EQ(1, g_errorLines);
    EXPECT_EQ("old drawing", ReadAll(dir + "/1.svg"));
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir))
        ++entries;
    EXPECT_EQ(1, entries);  // no temporary file left behind

    // Without the limit the drawing replaces the old file.
    g_errorLines = 0;
    SetErrorPrintFunction(&CountError);
    WriteCuttingDocumentation("DocFull", *d);
    SetErrorPrintFunction(previous);
    EXPECT_EQ(0, g_errorLines);
    // rfind with position 0 can match only at the start, so 0 means that the file begins with the
    // XML header.
    EXPECT_EQ(0u, ReadAll(dir + "/1.svg").rfind("<?xml", 0));
}

}  // namespace cutting_documentation_test
