// The EPS and SVG scene writers: their texts, the pictures outside
// programs make of them, and a writer without a write function.

#include "Photo/SceneWriters.h"
#include "mainlib/Bitmap8.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace scene_writers_test {

// Drives an EPS and an SVG scene writer and checks what they hand to their write function. Append
// is that function in most tests: the writer gives it the user pointer, here a std::string that
// collects the text, so exact strings can be compared. A writer's closing text comes when it is
// destroyed, so tests that look at the end of a file hold the writer in an inner block and read
// the string after it. The last test renders the collected texts with outside programs and reads
// single pixels back through ReadPng.
void Append(const char* text, void* file) { *static_cast<std::string*>(file) += text; }

// The search resumes one character after each hit, so overlapping occurrences count too: "aa" in
// "aaa" gives 2.
size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

struct Rgba {
    int width = 0, height = 0;
    std::vector<unsigned char> bytes;
    // Pixels lie row by row with four bytes each, so (60, 40) in a picture 120 wide starts at byte
    // (40 * 120 + 60) * 4 = 19440. Nothing is checked against the size; callers assert width and
    // height first.
    const unsigned char* at(int x, int y) const { return &bytes[(static_cast<size_t>(y) * width + x) * 4]; }
};

// A failed read returns an Rgba of width and height 0, which the callers' size assertions then
// report.
Rgba ReadPng(const std::string& path) {
    Rgba out;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
    // The format has to be chosen between the two libpng calls, because PNG_IMAGE_SIZE depends on
    // it. RGBA gives four bytes a pixel whatever the file holds, and an opaque file reads with
    // alpha 255.
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.bytes = std::move(bytes);
    return out;
}

// Gives what the command prints to standard output; a command that should also deliver its error
// output must redirect it itself. The exit status is dropped, and a pipe that can't be opened
// gives an empty string.
std::string Output(const std::string& command) {
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return out;
    // A line longer than 255 characters arrives in several pieces, which the loop joins again.
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe.get())) out += buffer;
    return out;
}

// The stream is a temporary, so the file is flushed and closed when the statement ends and an
// outside program can read it at once.
void Save(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The tests expect exactly 0.00 0.00 1.00 and #0000ff for this index, so they rely on the palette
// holding pure blue.
int Blue() { return NearestPaletteIndex(0, 0, 255); }

TEST(EpsWriter, HeaderColourAndDashes) {
    std::string out;
    {
        std::unique_ptr<EPS_WRITER> eps(CreateEpsWriter("a.eps", 120, 80, Append, &out));
        EXPECT_NE(std::string::npos, out.find("%!PS-Adobe-3.0 EPSF-3.0\n%%Creator: Kavem - 3. Scene image.\n"
                                              "%%Title: a.eps\n%%BoundingBox: 0 0 120 80\n%%EndComments\n"));
        // The last header line moves the origin up by the height, 80, and turns the y axis over,
        // so that callers' y runs downwards as on the screen.
        EXPECT_NE(std::string::npos, out.find("/sl{[1 0] 0 setdash} b\n: 0 80 + 1 -1 +S\n"));
        // Remembers where the header ends, so that the comparisons below see just what the drawing
        // calls added.
        size_t header = out.size();
        eps->setColor(Blue(), 0);
        EXPECT_EQ("0.00 0.00 1.00 sco\n", out.substr(header));
        eps->line(1, 2, 3, 4);
        eps->dottedLine(5, 6, 7, 8);
        eps->dottedLineReal(1, 1, 2, 2);
        eps->lineReal(10.5, 20.25, 30, 40);
        // The end point is written before the start point: line(1, 2, 3, 4) gives "3 4 1 2 li".
        // Integer calls write whole numbers, real ones two decimals, and a dash prefix applies to
        // its own line.
        EXPECT_EQ("0.00 0.00 1.00 sco\n3 4 1 2 li\nsd 7 8 5 6 li\n2.00 2.00 1.00 1.00 li\n"
                  "sl 30.00 40.00 10.50 20.25 li\n",
                  out.substr(header));
        // Nothing a vector picture does not show.
        size_t before = out.size();
        eps->fill(3);
        eps->putPixel(1, 1);
        eps->fillRect(0, 0, 5, 5);
        eps->text(1, 1, "x", nullptr, 3);
        EXPECT_EQ(before, out.size());
    }
    // The eight characters are written by the destructor, which is why the writer lives in the
    // block above.
    EXPECT_EQ(";\n%%EOF\n", out.substr(out.size() - 8));
    // The space after the name keeps definitions such as "/sl{" out of the count, leaving the one
    // use of each prefix.
    EXPECT_EQ(1u, Count(out, "sd "));
    EXPECT_EQ(1u, Count(out, "sl "));
}

TEST(EpsWriter, PaletteColourAndTitleLineEnds) {
    std::string out;
    // The line end in the title becomes a space. Otherwise "0 0 moveto" would leave the %%Title
    // comment and stand as PostScript code of its own.
    EPS_WRITER eps("x\n0 0 moveto", 200, 100, Append, &out);
    EXPECT_NE(std::string::npos, out.find("%%Title: x 0 0 moveto\n%%BoundingBox: 0 0 200 100\n"));
    out.clear();
    eps.setColor(NearestPaletteIndex(255, 128, 0), 0);
    // The palette need not hold 255, 128, 0 exactly, so the expected text is built from the colour
    // the index really has, with red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7.
    int rgb = PaletteColor(NearestPaletteIndex(255, 128, 0));
    char expected[64];
    std::snprintf(expected, sizeof expected, "%.2f %.2f %.2f sco\n", ((rgb >> 16) & 255) / 255.0 + 0.000001,
                  ((rgb >> 8) & 255) / 255.0 + 0.000001, (rgb & 255) / 255.0 + 0.000001);
    EXPECT_EQ(expected, out);
}

// 80 bytes, 36 a line: two lines of 72 digits, then one of 16.
TEST(EpsWriter, ImageRowsOf72Digits) {
    std::string out;
    EPS_WRITER eps("i", 120, 80, Append, &out);
    std::vector<unsigned char> grey(80, 0xab);
    // The writer keeps appending to this string, so emptying it drops the header and leaves the
    // image text alone.
    out.clear();
    EpsWriteImage(&eps, grey.data(), 40, 2);
    std::string digits;
    for (int i = 0; i < 36; ++i) digits += "ab";
    // The image is scaled to 40 by 2 units and its matrix maps that unit square back to 40 by 2
    // samples, one sample a unit. The rows of digits hold 36, 36 and 8 bytes and don't follow the
    // picture's rows of 40.
    EXPECT_EQ(": 0 0 + 40 2 +S 40 2 8 [40 0 0 2 0 0]\n{currentfile 40 string readhexstring pop} bind\n"
              "false 1 colorimage\n" +
                  digits + "\n" + digits + "\n" + digits.substr(0, 16) + "\n;\n",
              out);
    EXPECT_EQ(80u, Count(out, "ab"));
    EpsWriteImage(nullptr, grey.data(), 40, 2);  // nothing, no crash
}

TEST(SceneWriters, WithoutWriteFunctionNothingIsWritten) {
    std::vector<unsigned char> grey(80, 1);
    {
        EPS_WRITER eps("t", 120, 80, nullptr, nullptr);
        eps.setColor(Blue(), 0);
        eps.line(1, 2, 3, 4);
        eps.dottedLineReal(1, 2, 3, 4);
        EpsWriteImage(&eps, grey.data(), 40, 2);
        // Both writers are destroyed at the end of this block, so their closing texts meet the
        // null function as well.
        SCENE_SVG_WRITER svg("t", 120, 80, nullptr, nullptr);
        svg.setColor(Blue(), 0);
        svg.lineReal(1, 2, 3, 4);
    }
    SUCCEED();  // a write through a null function would have crashed
}

TEST(SvgWriter, HeaderGroupsAndPolylines) {
    std::string out;
    {
        SCENE_SVG_WRITER svg("unused", 200, 100, Append, &out);
        EXPECT_NE(std::string::npos, out.find("  height = \"100px\" width = \"200px\">\n"
                                              "  <g  fill=\"none\" stroke=\"green\">\n"));
        // These three calls leave no polyline in an SVG picture; lineReal below is the one that
        // draws.
        svg.line(1, 2, 3, 4);
        svg.dottedLine(1, 2, 3, 4);
        svg.dottedLineReal(1, 2, 3, 4);
    }
    EXPECT_EQ(0u, Count(out, "polyline"));
    EXPECT_EQ("  </g>\n</svg>\n", out.substr(out.size() - 14));
    EXPECT_EQ(std::string::npos, out.find("unused"));

    out.clear();
    // The string is declared before the writer and so outlives it, which the closing text written
    // by the destructor needs.
    SCENE_SVG_WRITER svg("s", 120, 80, Append, &out);
    out.clear();
    svg.setColor(Blue(), 0);
    svg.lineReal(10.5, 20.25, 30, 40);
    // A new colour closes the open group and starts another, because the stroke colour belongs to
    // the group. The end point comes first here too, with three decimals.
    EXPECT_EQ("  </g>\n  <g fill=\"none\" stroke=\"#0000ff\">\n"
              "    <polyline points=\"30.000,40.000 10.500,20.250\"/>\n",
              out);
}

TEST(SceneWriters, PicturesThroughOutsidePrograms) {
    ASSERT_EQ(0, std::system("command -v gs >/dev/null 2>&1 && command -v rsvg-convert >/dev/null 2>&1 && "
                             "command -v xmllint >/dev/null 2>&1"))
        << "gs, rsvg-convert or xmllint is missing: scripts/install-deps installs them";
    TempDir dir;
    std::string eps, svg;
    std::vector<unsigned char> grey(80, 60);
    {
        EPS_WRITER e(dir.str().c_str(), 120, 80, Append, &eps);
        SCENE_SVG_WRITER s("s", 120, 80, Append, &svg);
        EpsWriteImage(&e, grey.data(), 40, 2);
        e.setColor(Blue(), 0);
        s.setColor(Blue(), 0);
        // A height of 40.5 is the middle of pixel row 40, so a line one unit wide fills that row
        // and the pixel has the pure colour with no blending.
        e.lineReal(10, 40.5, 110, 40.5);
        s.lineReal(10, 40.5, 110, 40.5);
    }
    Save(dir / "a.eps", eps);
    Save(dir / "a.svg", svg);

    // EPSCrop makes the page as large as the bounding box and 72 dpi makes one point one pixel,
    // hence the 120 by 80 picture expected below.
    ASSERT_EQ(0, std::system(("gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -r72 -sDEVICE=png16m -sOutputFile='" +
                              (dir / "eps.png") + "' '" + (dir / "a.eps") + "' >/dev/null 2>&1")
                                 .c_str()));
    Rgba picture = ReadPng(dir / "eps.png");
    ASSERT_EQ(120, picture.width);
    ASSERT_EQ(80, picture.height);
    EXPECT_EQ((std::vector<int>{0, 0, 255}),
              (std::vector<int>{picture.at(60, 40)[0], picture.at(60, 40)[1], picture.at(60, 40)[2]}));
    EXPECT_EQ((std::vector<int>{255, 255, 255}),
              (std::vector<int>{picture.at(60, 20)[0], picture.at(60, 20)[1], picture.at(60, 20)[2]}));
    // Row 1 is the second of the two image rows, which proves that the image lies at the top of
    // the picture.
    EXPECT_EQ((std::vector<int>{60, 60, 60}),
              (std::vector<int>{picture.at(20, 1)[0], picture.at(20, 1)[1], picture.at(20, 1)[2]}));

    // The bbox device reports on the error output, so that is joined to the output read here.
    std::string box = Output("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=bbox '" + (dir / "a.eps") + "' 2>&1");
    int x0 = -1, y0 = -1, x1 = -1, y1 = -1;
    // Each "%%" in a scanf format matches one percent sign, so four of them match the two that
    // open the line.
    ASSERT_EQ(4, std::sscanf(box.c_str(), "%%%%BoundingBox: %d %d %d %d", &x0, &y0, &x1, &y1)) << box;
    EXPECT_GE(x0, 0);
    EXPECT_GE(y0, 0);
    EXPECT_LE(x1, 120);
    EXPECT_LE(y1, 80);

    EXPECT_EQ(0, std::system(("xmllint --noout '" + (dir / "a.svg") + "'").c_str()));
    ASSERT_EQ(0, std::system(("rsvg-convert -o '" + (dir / "svg.png") + "' '" + (dir / "a.svg") + "'").c_str()));
    Rgba drawn = ReadPng(dir / "svg.png");
    ASSERT_EQ(120, drawn.width);
    ASSERT_EQ(80, drawn.height);
    EXPECT_EQ((std::vector<int>{0, 0, 255, 255}), (std::vector<int>{drawn.at(60, 40)[0], drawn.at(60, 40)[1],
                                                                     drawn.at(60, 40)[2], drawn.at(60, 40)[3]}));
    // The SVG has no background, so a pixel off the line stays fully transparent, where the EPS
    // page is white.
    EXPECT_EQ(0, drawn.at(60, 20)[3]);
}

}  // namespace scene_writers_test
