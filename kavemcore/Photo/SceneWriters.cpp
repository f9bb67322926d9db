/*
 * Turns canvas drawing calls into EPS or SVG text and hands each piece to the caller's write
 * function. The constructors write the header and the destructors the trailer, so a picture is
 * complete only once its writer is destroyed. In between, setColor and the line methods add text
 * in call order, and a colour holds for the lines that follow it. The EPS writer also remembers
 * its dash state and can embed a grey picture; the SVG writer keeps one group open at a time.
 */
#include "Photo/SceneWriters.h"

#include "mainlib/Bitmap8.h"

#include <cstdarg>
#include <cstdio>
#include <string>

void SCENE_TEXT_CANVAS::fill(int) {}
void SCENE_TEXT_CANVAS::putPixel(int, int) {}
void SCENE_TEXT_CANVAS::fillRect(int, int, int, int) {}
void SCENE_TEXT_CANVAS::text(int, int, const char*, const FontMetrics*, int) {}
void SCENE_TEXT_CANVAS::copyRect(int, int, const IMAGE_CANVAS&, int, int, int, int) {}
void SCENE_TEXT_CANVAS::copyRectTranslated(int, int, const IMAGE_CANVAS&, int, int, int, int,
                                           const unsigned char*) {}

void SCENE_TEXT_CANVAS::put(const char* text) const {
    if (write_) write_(text, file_);
}

void SCENE_TEXT_CANVAS::putf(const char* format, ...) const {
    if (!write_) return;
    char buffer[180];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    write_(buffer, file_);
}

namespace {

const char* const EPS_PROCEDURES =
    "/b{bind def} bind def\n"
    "/N{newpath} b\n"
    "/M{moveto} b\n"
    "/I{lineto} b\n"
    "/K{stroke} b\n"
    "/sco{setrgbcolor} b\n"
    "/:{gsave} b\n"
    "/;{grestore} b\n"
    "/+{translate} b\n"
    "/+S{scale} b\n"
    "/li{N M I K} b\n"
    "/sd{[1 4] 0 setdash} b\n"
    "/sl{[1 0] 0 setdash} b\n";

// Scales one 8-bit part of the colour to 0..1: for 0x804000, shift 16 gives 128 / 255, printed as
// 0.50, and shift 8 gives 64 / 255, printed as 0.25.
double ColourPart(int rgb, int shift) { return ((rgb >> shift) & 255) / 255.0 + 0.000001; }

}  // namespace

EPS_WRITER::EPS_WRITER(const char* title, int width, int height, SCENE_TEXT_WRITE write, void* file)
    : SCENE_TEXT_CANVAS(write, file) {
    put("%!PS-Adobe-3.0 EPSF-3.0\n");
    put("%%Creator: Kavem - 3. Scene image.\n%%Title: ");
    // A line end in the title would end the comment and let the rest of the
    // name be read as drawing commands.
    std::string name = title ? title : "";
    for (char& c : name)
        if (c == '\n' || c == '\r') c = ' ';
    // The title goes through put, so the buffer of putf does not limit its length and a percent
    // sign in it stays plain text.
    put(name.c_str());
    putf("\n%%%%BoundingBox: 0 0 %i %i\n", width, height);
    put("%%EndComments\n");
    put(EPS_PROCEDURES);
    // Saves the graphics state, moves the origin to the top edge and mirrors y. With height 100,
    // canvas y 0 lands at 100 on the page and y 100 at 0. The semicolon in the destructor restores
    // the state.
    putf(": 0 %i + 1 -1 +S\n", height);
}

EPS_WRITER::~EPS_WRITER() {
    put(";\n");
    put("%%EOF\n");
}

void EPS_WRITER::setColor(int value, int) {
    int rgb = PaletteColor(value);
    putf("%.2f %.2f %.2f sco\n", ColourPart(rgb, 16), ColourPart(rgb, 8), ColourPart(rgb, 0));
}

void EPS_WRITER::dash(bool dashed) {
    // The state starts as solid, the PostScript default, so a pattern is written only when the
    // kind of line changes.
    if (dashed_ == dashed) return;
    put(dashed ? "sd " : "sl ");
    dashed_ = dashed;
}

void EPS_WRITER::line(int x0, int y0, int x1, int y1) {
    if (!writes()) return;
    dash(false);
    // The end goes first because li runs moveto before lineto and each takes the top two numbers:
    // 10 20 0 0 li moves to 0 0 and draws to 10 20.
    putf("%i %i %i %i li\n", x1, y1, x0, y0);
}

void EPS_WRITER::dottedLine(int x0, int y0, int x1, int y1) {
    if (!writes()) return;
    dash(true);
    putf("%i %i %i %i li\n", x1, y1, x0, y0);
}

void EPS_WRITER::lineReal(double x0, double y0, double x1, double y1) {
    if (!writes()) return;
    dash(false);
    putf("%.2f %.2f %.2f %.2f li\n", x1, y1, x0, y0);
}

void EPS_WRITER::dottedLineReal(double x0, double y0, double x1, double y1) {
    if (!writes()) return;
    dash(true);
    putf("%.2f %.2f %.2f %.2f li\n", x1, y1, x0, y0);
}

void EPS_WRITER::image(const unsigned char* pixels, int width, int height) {
    if (!writes() || !pixels || width <= 0 || height <= 0) return;
    putf(": 0 0 + %i %i +S %i %i 8 [%i 0 0 %i 0 0]\n", width, height, width, height, width, height);
    putf("{currentfile %i string readhexstring pop} bind\n", width);
    put("false 1 colorimage\n");
    static const char DIGITS[] = "0123456789abcdef";
    // Room for 36 bytes as hex digits, a line end and the NUL.
    char row[36 * 2 + 2];
    long long count = static_cast<long long>(width) * height;
    int used = 0;
    for (long long i = 0; i < count; ++i) {
        row[used++] = DIGITS[pixels[i] >> 4];
        row[used++] = DIGITS[pixels[i] & 15];
        if (used == 72 || i + 1 == count) {
            row[used++] = '\n';
            row[used] = 0;
            put(row);
            used = 0;
        }
    }
    put(";\n");
}

SCENE_SVG_WRITER::SCENE_SVG_WRITER(const char*, int width, int height, SCENE_TEXT_WRITE write, void* file)
    : SCENE_TEXT_CANVAS(write, file) {
    put("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n");
    put("<svg version = \"1.1\"\n");
    put("  baseProfile=\"full\"\n");
    put("  xmlns = \"http://www.w3.org/2000/svg\"\n");
    put("  xmlns:xlink = \"http://www.w3.org/1999/xlink\"\n");
    put("  xmlns:ev =\"http://www.w3.org/2001/xml-events\"\n");
    putf("  height = \"%ipx\" width = \"%ipx\">\n", height, width);
    put("  <g  fill=\"none\" stroke=\"green\">\n");
}

SCENE_SVG_WRITER::~SCENE_SVG_WRITER() {
    put("  </g>\n");
    put("</svg>\n");
}

void SCENE_SVG_WRITER::setColor(int value, int) {
    int rgb = PaletteColor(value);
    // This closes the group left open by the constructor or the previous call, so exactly one is
    // open when the destructor closes it.
    putf("  </g>\n  <g fill=\"none\" stroke=\"#%02x%02x%02x\">\n", (rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255);
}

void SCENE_SVG_WRITER::line(int, int, int, int) {}
void SCENE_SVG_WRITER::dottedLine(int, int, int, int) {}
void SCENE_SVG_WRITER::dottedLineReal(double, double, double, double) {}

void SCENE_SVG_WRITER::lineReal(double x0, double y0, double x1, double y1) {
    putf("    <polyline points=\"%.3f,%.3f %.3f,%.3f\"/>\n", x1, y1, x0, y0);
}

EPS_WRITER* CreateEpsWriter(const char* title, int width, int height, SCENE_TEXT_WRITE write, void* file) {
    // The caller owns the writer and must delete it to get the trailer.
    return new EPS_WRITER(title, width, height, write, file);
}

SCENE_SVG_WRITER* CreateSvgWriter(const char* title, int width, int height, SCENE_TEXT_WRITE write, void* file) {
    return new SCENE_SVG_WRITER(title, width, height, write, file);
}

void EpsWriteImage(EPS_WRITER* writer, const unsigned char* pixels, int width, int height) {
    if (writer) writer->image(pixels, width, height);
}
