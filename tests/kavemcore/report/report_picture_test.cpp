// Report pictures: their bounds, settings, fitted sizes, the EMF and BMP
// files they write, and a picture through the RTF report printer.

#include "../glue_vc/GlueTestSupport.h"
#include "platform/Process.h"
#include "report/ReportPicture.h"
#include "report/ReportPrinter.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace report_picture_test {

std::string ReadAll(const std::string& path)
{
    // Binary mode keeps the bytes as they are; a file that cannot be opened reads as an empty
    // string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The order is left, top, right, bottom. Since y grows upwards, top is the largest y and bottom
// the smallest.
std::array<double, 4> Bounds(METAFILE_PICTURE& p)
{
    std::array<double, 4> b{};
    p.getBounds(&b[0], &b[1], &b[2], &b[3]);
    return b;
}

TEST(ReportPictureBounds, RectanglesPolygonsAndTurnedTexts)
{
    METAFILE_PICTURE first(11000, 11000);
    const double xs[] = {-500, 900, 0}, ys[] = {-500, 900, 30};
    first.drawPolygon(xs, ys, 3);  // a polygon leaves no bounds
    // The corners are given in reverse, and the bounds must still come out sorted. The polygon
    // before it reaches from -500 to 900 and would show if it counted.
    first.drawRectangle(10, 5, 0, 0);
    EXPECT_EQ(Bounds(first), (std::array<double, 4>{0, 5, 10, 0}));
    first.drawLine(-2.5, 1, 3, 7.25);  // the doubles are kept
    // Left and top move out to -2.5 and 7.25, while right stays 10 and bottom stays 0 from the
    // rectangle.
    EXPECT_EQ(Bounds(first), (std::array<double, 4>{-2.5, 7.25, 10, 0}));

    METAFILE_PICTURE text(11000, 11000);
    // The turn is in tenths of a degree, so 900 is a quarter turn. A height of 0 takes the default
    // of 400 units, which the extent below shows.
    text.setFont(900, 0, 0);
    int w = 0, h = 0;
    text.getTextExtent("Table", &w, &h);
    EXPECT_GT(w, 400);
    EXPECT_NEAR(h, 400, 40);
    text.drawText(1000, 2000, "Table");
    // The far corner (x + w, y - h) turned by -90 degrees about (x, y).
    const auto b = Bounds(text);
    // Seen from (1000, 2000) the far corner is (w, -h). The turn takes it to (-h, -w), so the text
    // reaches left by its height and down by its width.
    EXPECT_NEAR(b[0], 1000 - h, 1e-9);
    EXPECT_NEAR(b[1], 2000, 1e-9);
    EXPECT_NEAR(b[2], 1000, 1e-9);
    EXPECT_NEAR(b[3], 2000 - w, 1e-9);
    EXPECT_EQ(text.getDefaultFontHeight(), 400);
    double hw = 0, hh = 0;
    text.getSizeHundredths(&hw, &hh);
    EXPECT_DOUBLE_EQ(hw, 110);

    // No clipboard: the drawing is closed and the answer is no; a closed
    // drawing cannot be closed again.
    EXPECT_FALSE(text.copyToClipboard());
    EXPECT_FALSE(text.isOpen());
    EXPECT_EQ(text.closeDrawing(), nullptr);
    // Settings on a closed drawing are answered with 0 and do not open it again.
    EXPECT_EQ(text.setBackgroundMode(1), 0);
}

class ReportPictureFiles : public ::testing::Test {
protected:
    std::string definition(const std::string& section)
    {
        // The values are partly malformed so that the lookups show their limits: a colour with two
        // parts, a number with letters after it, and a key in lower case.
        return dir_.write("pictures.ini",
                          "[" + section +
                              "]\nColour=x /RGB 10 20\nWidth=12ab\nName=letters\nFace=ab\n"
                              "Grey=/rgb 200 100 50\n");
    }
    // A red 3-wide line corner to corner and a filled blue ellipse.
    static void drawSample(REPORT_PICTURE& p)
    {
        p.setPen(3, 255, 0, 0, 0);
        p.drawLine(0, 0, 11000, 11000);
        p.setPen(1, 0, 0, 0, 0);
        p.setBrush(0, 0, 255, 0, 0);
        p.drawEllipse(3000, 3000, 8000, 8000);
    }
    TempDir dir_;
};

TEST_F(ReportPictureFiles, SectionSettingsLookups)
{
    SECTION_PICTURE picture(11000, 11000, "Rough", definition("Rough picture").c_str(), "Rough picture");
    PICTURE_SETTINGS* settings = picture.getSettings();
    uint8_t colour[4] = {9, 9, 9, 9};
    EXPECT_EQ(settings->readColour(colour, "Colour"), 0);
    // The bytes are stored blue, green, red and a zero. The text before /RGB is skipped and the
    // third part is missing, so 10 20 gives 0, 20, 10, 0.
    EXPECT_EQ(colour[0], 0);
    EXPECT_EQ(colour[1], 20);
    EXPECT_EQ(colour[2], 10);
    EXPECT_EQ(colour[3], 0);
    EXPECT_EQ(settings->readColour(colour, "Grey"), 0);
    EXPECT_EQ(colour[0], 50);
    EXPECT_EQ(settings->readColour(colour, "Name"), 1);
    int value = -1;
    EXPECT_EQ(settings->readInt(&value, "Width"), 0);
    // Reading stops at the first character that is no digit, so 12ab gives 12.
    EXPECT_EQ(value, 12);
    EXPECT_EQ(settings->readInt(&value, "Face"), 1);
    EXPECT_EQ(settings->readInt(&value, "Missing"), 1);
    // Neither failed lookup touched the value, so a caller may set its default first.
    EXPECT_EQ(value, 12);
    const char* text = nullptr;
    EXPECT_EQ(settings->readString(&text, "Name"), 0);
    EXPECT_STREQ(text, "letters");
    EXPECT_EQ(settings->readString(&text, "Missing"), 1);

    METAFILE_PICTURE plain(10, 10);
    // A picture without a definition section shares one settings object whose lookup fails, so
    // callers need no null check.
    EXPECT_EQ(plain.getSettings(), NoPictureSettings());
    EXPECT_EQ(plain.getSettings()->readInt(&value, "Width"), 1);
    EXPECT_EQ(picture.name(), "Rough");
}

TEST_F(ReportPictureFiles, FittedSizesFollowTheDrawing)
{
    FILE_PICTURE wide(11000, 11000, "", "", "", "", 800, 800, nullptr, nullptr);
    int w = 0, h = 0;
    EXPECT_FALSE(wide.fitPixelSize(&w, &h));  // nothing kept yet
    wide.drawRectangle(0, 0, 2000, 1000);
    ASSERT_TRUE(wide.closeToMetafile());
    EXPECT_FALSE(wide.closeToMetafile());
    ASSERT_TRUE(wide.fitPixelSize(&w, &h));
    // The drawing is 2000 by 1000 units and the box 800 by 800 pixels. The tighter scale is 0.4,
    // which gives 800 by 400 and keeps the proportions.
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 400);
    EXPECT_TRUE(wide.deleteMetafile());
    EXPECT_FALSE(wide.deleteMetafile());

    // An empty drawing has no extent: no picture.
    FILE_PICTURE empty(11000, 11000, "", "", "", "", 800, 800, nullptr, nullptr);
    // Either the closing or the fitting may be the step that refuses an empty drawing; one of them
    // must.
    ASSERT_FALSE(empty.closeToMetafile() && empty.fitPixelSize(&w, &h));
    EXPECT_FALSE(empty.writeBmp((dir_.path() + "/empty.bmp").c_str()));
    EXPECT_FALSE(std::filesystem::exists(dir_.path() + "/empty.bmp"));
}

TEST_F(ReportPictureFiles, BmpRowsArePaddedAndIdentifyReadsThem)
{
    FILE_PICTURE picture(11000, 11000, "", "", "", "", 5, 5, nullptr, nullptr);
    picture.drawRectangle(0, 0, 1000, 1000);
    ASSERT_TRUE(picture.closeToMetafile());
    const std::string path = dir_.path() + "/five.bmp";
    ASSERT_TRUE(picture.writeBmp(path.c_str()));
    const std::string bytes = ReadAll(path);
    // Five pixels take 15 bytes, padded to 16 because BMP rows end on a multiple of four. With the
    // 54 bytes of headers that makes 134.
    ASSERT_EQ(bytes.size(), 54u + 16u * 5);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(static_cast<unsigned char>(bytes[28]), 24);  // bits per pixel
    EXPECT_EQ(static_cast<unsigned char>(bytes[18]), 5);   // width
    if (access("/usr/bin/identify", X_OK) == 0) {
        FILE* pipe = popen(("/usr/bin/identify -format '%m %wx%h %z' '" + path + "'").c_str(), "r");
        ASSERT_TRUE(pipe);
        char line[128] = {};
        ASSERT_TRUE(std::fgets(line, sizeof line, pipe));
        pclose(pipe);
        EXPECT_EQ(std::string(line), "BMP3 5x5 8");  // BMP3: the 40-byte header
    }
}

// The colour at pixel (x, y) from the top of a 24-bit BMP file.
uint32_t BmpPixel(const std::string& bytes, int width, int height, int x, int y)
{
    const size_t row = (size_t(width) * 3 + 3) / 4 * 4;
    // BMP rows run from the bottom up, hence the turned y. In a 5 by 5 picture the bottom left
    // pixel is at 54 and the top left one at 54 + 16 * 4 = 118.
    const size_t at = 54 + row * size_t(height - 1 - y) + 3 * size_t(x);
    // A pixel is stored blue, green, red; the result is put together as 0xRRGGBB.
    return uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 1])) << 8 | uint8_t(bytes[at]);
}

TEST_F(ReportPictureFiles, LineAndEllipseDrawnOnWhite)
{
    FILE_PICTURE picture(11000, 11000, "", "", "", "", 400, 400, nullptr, nullptr);
    drawSample(picture);
    ASSERT_TRUE(picture.closeToMetafile());
    int w = 0, h = 0;
    ASSERT_TRUE(picture.fitPixelSize(&w, &h));
    ASSERT_EQ(w, 400);
    ASSERT_EQ(h, 400);
    const std::string path = dir_.path() + "/sample.bmp";
    ASSERT_TRUE(picture.writeBmp(path.c_str()));
    const std::string bytes = ReadAll(path);
    ASSERT_EQ(bytes.size(), 54u + 1200u * 400);
    EXPECT_EQ(BmpPixel(bytes, w, h, 380, 20), 0xFFFFFFu);   // above the diagonal
    EXPECT_EQ(BmpPixel(bytes, w, h, 20, 380), 0xFFFFFFu);   // below it
    EXPECT_EQ(BmpPixel(bytes, w, h, 200, 200), 0x0000FFu);  // the ellipse's centre
    // y grows upwards: the line from the bottom left to the top right.
    int red = 0;
    // One pixel is 27.5 units, so the ellipse starts near pixel 109 and these 80 samples stay
    // outside it. A few may miss the exact red through rounding, so more than 70 are enough.
    for (int i = 10; i < 90; ++i)
        red += BmpPixel(bytes, w, h, i, 399 - i) == 0xFF0000u;
    EXPECT_GT(red, 70);
    std::string png;
    EXPECT_TRUE(picture.renderPng(&png));
    EXPECT_EQ(png.substr(1, 3), "PNG");
}

TEST_F(ReportPictureFiles, EmfConvertsToValidSvg)
{
    FILE_PICTURE picture(11000, 11000, "", "", "", "", 400, 300, nullptr, nullptr);
    drawSample(picture);
    picture.setBrush(0, 200, 0, 2, 4);
    const double xs[] = {500, 2500, 1500}, ys[] = {9000, 9000, 10500};
    picture.drawPolygon(xs, ys, 3);
    picture.setTextColour(0, 0, 0);
    picture.setBackgroundMode(1);
    picture.setFont(0, 1, 600);
    // The text holds markup characters and a letter outside ASCII, which make the SVG invalid if
    // they are lost or not escaped on the way.
    picture.drawText(500, 10800, "Rough <1> & \xd0\x9a");
    picture.setPen(2, 0, 0, 0, 1);
    picture.moveTo(0, 11000);
    picture.lineTo(11000, 0);
    ASSERT_TRUE(picture.closeToMetafile());
    const std::string emf = dir_.path() + "/sample.emf";
    ASSERT_TRUE(picture.writeEmf(emf.c_str()));
    const std::string bytes = ReadAll(emf);
    ASSERT_GT(bytes.size(), 108u);
    EXPECT_EQ(bytes.substr(40, 4), " EMF");
    EXPECT_EQ(bytes[48] | bytes[49] << 8 | bytes[50] << 16, static_cast<int>(bytes.size()));
    // The checks of the EMF header above need no tools, so they count even when the conversion is
    // skipped.
    if (access("/usr/bin/emf2svg-conv", X_OK) != 0 || access("/usr/bin/xmllint", X_OK) != 0)
        GTEST_SKIP() << "emf2svg-conv or xmllint is not installed";
    const std::string svg = dir_.path() + "/sample.svg";
    ASSERT_EQ(platform::runProcess("/usr/bin/emf2svg-conv", {"emf2svg-conv", "-i", emf, "-o", svg}), 0);
    EXPECT_NE(ReadAll(svg).find("<svg"), std::string::npos);
    EXPECT_EQ(platform::runProcess("/usr/bin/xmllint", {"xmllint", "--noout", svg}), 0);
}

TEST_F(ReportPictureFiles, RefusedSizesAndFailedWritesLeaveNoFile)
{
    FILE_PICTURE huge(11000, 11000, "", "", "", "", 1000000, 400, nullptr, nullptr);
    drawSample(huge);
    ASSERT_TRUE(huge.closeToMetafile());
    int w = 0, h = 0;
    EXPECT_FALSE(huge.fitPixelSize(&w, &h));
    const std::string path = dir_.path() + "/huge.bmp";
    EXPECT_FALSE(huge.writeBmp(path.c_str()));
    // The size limit stops the EMF file as well, although it has no pixel rows of its own.
    EXPECT_FALSE(huge.writeEmf((dir_.path() + "/huge.emf").c_str()));
    EXPECT_FALSE(std::filesystem::exists(path));

    FILE_PICTURE picture(11000, 11000, "", "", "", "", 40, 40, nullptr, nullptr);
    drawSample(picture);
    ASSERT_TRUE(picture.closeToMetafile());
    // A plain file used as a folder makes the write fail on the path itself, whatever rights the
    // test runs with.
    const std::string blocker = dir_.write("plain.txt", "x");
    EXPECT_FALSE(picture.writeBmp((blocker + "/a.bmp").c_str()));
    EXPECT_FALSE(picture.writeBmp(dir_.path().c_str()));  // a folder is never replaced
    EXPECT_TRUE(std::filesystem::is_directory(dir_.path()));
    EXPECT_FALSE(picture.writeBmp("C:\\a.bmp"));
    EXPECT_FALSE(picture.writeBmp(nullptr));
    // The one entry is plain.txt: none of the failed writes left a partial or temporary file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 1);
}

TEST_F(ReportPictureFiles, TheRtfPrinterTakesAPictureOfADefinitionSection)
{
    RTF_REPORT_PRINTER printer(RTF_REPORT_PRINTER::SAVE, (dir_.path() + "/out.rtf").c_str(), nullptr);
    REPORT_PICTURE* picture = nullptr;
    EXPECT_EQ(printer.createPicture(&picture, "Rough picture"), 1);  // no definition yet
    ASSERT_EQ(printer.load(definition("Rough picture").c_str()), 0);
    ASSERT_EQ(printer.createPicture(&picture, "Rough picture"), 0);
    ASSERT_TRUE(picture);
    int units = 0;
    picture->getSize(&units, nullptr);
    EXPECT_EQ(units, 11000);
    uint8_t colour[4] = {};
    ASSERT_EQ(picture->getSettings()->readColour(colour, "Grey"), 0);
    // The colour was read as blue, green, red, while the pen takes red first, so the indices run
    // backwards.
    picture->setPen(3, colour[2], colour[1], colour[0], 0);
    // The line's extent is 11000 by 5500, which fitted into the printer's box gives the 800 by 400
    // looked for in the RTF text.
    picture->drawLine(0, 0, 11000, 5500);
    printer.setParameter("Mass", "1.25");
    ASSERT_EQ(printer.insertPicture(picture), 0);
    EXPECT_EQ(printer.insertPicture(picture), 1);  // its drawing went in already
    // The picture goes before the report is written, so the insert must have taken all it needs
    // from it.
    DestroyReportPicture(picture);
    printer.run();
    const std::string text = ReadAll(dir_.path() + "/out.rtf");
    const size_t mass = text.find("Mass: 1.25"), pict = text.find("{\\pict\\pngblip\\picw800\\pich400");
    ASSERT_NE(pict, std::string::npos);
    EXPECT_LT(mass, pict);
    EXPECT_NE(text.find("89504e47", pict), std::string::npos);  // the PNG signature
}

}  // namespace report_picture_test
