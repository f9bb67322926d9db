#pragma once
// The engine's 8-bit picture and its drawing interface.
//
// GRAY_IMAGE holds width x height bytes, row after row from the top, with
// no padding. CANVAS is the one drawing interface over such pictures;
// IMAGE_CANVAS draws into a rectangle of a GRAY_IMAGE. Rectangles are given
// by inclusive corners (left, top, right, bottom).

#include "KavemApi.h"
#include "glue_vc/ByteBuffer.h"

#include <cstddef>

class FontMetrics;
class IMAGE_CANVAS;

class KAVEM_API GRAY_IMAGE : public ByteBuffer {
public:
    // The pixel block (malloc'd, contents unset). A non-positive size, a
    // byte count beyond int or a failed allocation leave data null.
    GRAY_IMAGE(int width, int height);
    ~GRAY_IMAGE() override;

    unsigned char* pixels() const { return static_cast<unsigned char*>(data); }

    int width;
    int height;
};

// How setColor combines drawn pixels with the picture.
enum CanvasDrawMode : int {
    CANVAS_SET = 0,
    CANVAS_OR = 1,
    CANVAS_AND = 2,
    CANVAS_XOR = 3,
};

class KAVEM_API CANVAS {
public:
    CANVAS() = default;
    CANVAS(const CANVAS&) = default;
    CANVAS& operator=(const CANVAS&) = default;
    virtual ~CANVAS();

    virtual void setColor(int value, int mode) = 0;
    // Every pixel of the canvas becomes value.
    virtual void fill(int value) = 0;
    virtual void putPixel(int x, int y) = 0;
    // Both ends included.
    virtual void line(int x0, int y0, int x1, int y1) = 0;
    virtual void dottedLine(int x0, int y0, int x1, int y1) = 0;
    virtual void fillRect(int left, int top, int right, int bottom) = 0;
    virtual void text(int x, int y, const char* text, const FontMetrics* font, int value) = 0;
    virtual void lineReal(double x0, double y0, double x1, double y1) = 0;
    virtual void dottedLineReal(double x0, double y0, double x1, double y1) = 0;
    virtual void copyRect(int x, int y, const IMAGE_CANVAS& source, int sourceX, int sourceY, int width,
                          int height) = 0;
    virtual void copyRectTranslated(int x, int y, const IMAGE_CANVAS& source, int sourceX, int sourceY,
                                    int width, int height, const unsigned char* table) = 0;

    // The outline of the box: top, bottom, left and right edge, each a line.
    void frameRect(int left, int top, int right, int bottom);
};

// A canvas over a rectangle of a picture. Drawn pixels p become
// (p | orByte) ^ xorByte; a fresh canvas draws 255. The row stride is the
// picture's width. The boxes given to the constructors are cut to the
// picture (or canvas) and the copies to both canvases; a picture without
// pixels, or a box that misses it, gives an empty canvas (0 x 0) that
// draws nothing.
class KAVEM_API IMAGE_CANVAS : public CANVAS {
public:
    // The whole picture.
    explicit IMAGE_CANVAS(GRAY_IMAGE* image);
    // The box (left, top, right, bottom) of the picture.
    IMAGE_CANVAS(GRAY_IMAGE* image, int left, int top, int right, int bottom);
    // The box of another canvas, in that canvas's coordinates.
    IMAGE_CANVAS(const IMAGE_CANVAS& canvas, int left, int top, int right, int bottom);
    IMAGE_CANVAS(const IMAGE_CANVAS&) = default;
    IMAGE_CANVAS& operator=(const IMAGE_CANVAS&) = default;
    ~IMAGE_CANVAS() override;

    void setColor(int value, int mode) override;
    void fill(int value) override;
    // Outside the canvas: nothing.
    void putPixel(int x, int y) override;
    // The pixels of the whole line that fall inside the canvas.
    void line(int x0, int y0, int x1, int y1) override;
    // Of the run of line pixels inside the canvas, the first and those whose
    // count to the far end of the run (itself included) is a multiple of
    // four.
    void dottedLine(int x0, int y0, int x1, int y1) override;
    // Cut to the canvas.
    void fillRect(int left, int top, int right, int bottom) override;
    // The glyphs of the font (null: the default font) in the value, cut to
    // the canvas; the drawing bytes are not used.
    void text(int x, int y, const char* text, const FontMetrics* font, int value) override;
    // Coordinates truncated toward zero.
    void lineReal(double x0, double y0, double x1, double y1) override;
    void dottedLineReal(double x0, double y0, double x1, double y1) override;
    // Plain byte copies, row by row, cut to both canvases (a null table
    // copies nothing).
    void copyRect(int x, int y, const IMAGE_CANVAS& source, int sourceX, int sourceY, int width,
                  int height) override;
    void copyRectTranslated(int x, int y, const IMAGE_CANVAS& source, int sourceX, int sourceY, int width,
                            int height, const unsigned char* table) override;

    // Copies a packed block (rows of width bytes) with its top-left corner
    // at (x, y), cut to the canvas on all sides.
    void putBlock(int x, int y, const unsigned char* pixels, int width, int height);

    // The first byte of canvas row y (no check).
    unsigned char* row(int y) const;

    GRAY_IMAGE* image;  // not owned
    std::ptrdiff_t start;  // offset of the canvas's top-left pixel in the picture's block
    int width;
    int height;
    unsigned char orByte;
    unsigned char xorByte;

protected:
    // A canvas of that size whose start its maker sets (the picture is not
    // looked at).
    IMAGE_CANVAS(GRAY_IMAGE* image, int width, int height);

    unsigned char combine(unsigned char p) const
    {
        return static_cast<unsigned char>((p | orByte) ^ xorByte);
    }
};

// A canvas over the whole of another whose drawing coordinates are shifted
// by a real origin: each destination coordinate has the origin subtracted
// (in doubles, then truncated toward zero). fill, setColor and
// copyRectTranslated are not shifted; copyRect shifts only the destination.
class KAVEM_API OFFSET_CANVAS : public IMAGE_CANVAS {
public:
    OFFSET_CANVAS(const IMAGE_CANVAS& canvas, double originX, double originY);

    void putPixel(int x, int y) override;
    void line(int x0, int y0, int x1, int y1) override;
    void dottedLine(int x0, int y0, int x1, int y1) override;
    void fillRect(int left, int top, int right, int bottom) override;
    void text(int x, int y, const char* text, const FontMetrics* font, int value) override;
    void lineReal(double x0, double y0, double x1, double y1) override;
    void dottedLineReal(double x0, double y0, double x1, double y1) override;
    void copyRect(int x, int y, const IMAGE_CANVAS& source, int sourceX, int sourceY, int width,
                  int height) override;

    double shiftX;  // -originX
    double shiftY;  // -originY

private:
    int sx(double v) const;
    int sy(double v) const;
};

// Cuts a copy of width x height pixels from (sx, sy) of a source of sw x sh
// to (dx, dy) of a destination of dw x dh to the part inside both (the
// corners move with the cut); false when nothing is left.
KAVEM_API bool ClipCanvasCopy(int& dx, int& dy, int dw, int dh, int& sx, int& sy, int sw, int sh, int& width,
                              int& height);

// dst[i] = table[src[i]] for i < count.
KAVEM_API void TranslateBytes(unsigned char* dst, const unsigned char* src, int count, const unsigned char* table);
