#pragma once
// Vector pictures of the scene views: two canvases that write what is drawn
// through them as text, EPS_WRITER as Encapsulated PostScript (EPSF 3.0)
// and SCENE_SVG_WRITER as SVG 1.1. Each is given a text-writing function
// and an opaque file that it passes back on every write; the writers never
// open, flush or close files. Coordinates are canvas pixels, y downward.
// Without a write function a writer writes nothing at all.

#include "KavemApi.h"
#include "mainlib/GrayImage.h"

// Writes one text to the file.
typedef void (*SCENE_TEXT_WRITE)(const char* text, void* file);

class KAVEM_API SCENE_TEXT_CANVAS : public CANVAS {
public:
    SCENE_TEXT_CANVAS(SCENE_TEXT_WRITE write, void* file) : write_(write), file_(file) {}

    // Not drawn in a vector picture.
    void fill(int value) override;
    void putPixel(int x, int y) override;
    void fillRect(int left, int top, int right, int bottom) override;
    void text(int x, int y, const char* text, const FontMetrics* font, int value) override;
    void copyRect(int x, int y, const IMAGE_CANVAS& source, int sourceX, int sourceY, int width,
                  int height) override;
    void copyRectTranslated(int x, int y, const IMAGE_CANVAS& source, int sourceX, int sourceY, int width,
                            int height, const unsigned char* table) override;

    bool writes() const { return write_ != nullptr; }
    // Writes the text; nothing without a write function.
    void put(const char* text) const;
    // Writes the formatted line (at most 179 characters).
    void putf(const char* format, ...) const
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;

private:
    SCENE_TEXT_WRITE write_;
    void* file_;
};

class KAVEM_API EPS_WRITER : public SCENE_TEXT_CANVAS {
public:
    // Writes the header: the bounding box 0 0 width height and a y axis
    // that grows downward from the top.
    EPS_WRITER(const char* title, int width, int height, SCENE_TEXT_WRITE write, void* file);
    // Writes the trailer.
    ~EPS_WRITER() override;

    // The colour of the palette entry; the mode is not used.
    void setColor(int value, int mode) override;
    void line(int x0, int y0, int x1, int y1) override;
    void dottedLine(int x0, int y0, int x1, int y1) override;
    void lineReal(double x0, double y0, double x1, double y1) override;
    void dottedLineReal(double x0, double y0, double x1, double y1) override;

    // A grey picture (rows of width bytes from the top) over the box
    // 0 0 width height.
    void image(const unsigned char* pixels, int width, int height);

private:
    void dash(bool dashed);
    bool dashed_ = false;
};

class KAVEM_API SCENE_SVG_WRITER : public SCENE_TEXT_CANVAS {
public:
    // Writes the header and opens the first group (the title is not used).
    SCENE_SVG_WRITER(const char* title, int width, int height, SCENE_TEXT_WRITE write, void* file);
    // Closes the group and the picture.
    ~SCENE_SVG_WRITER() override;

    // Closes the group and opens one stroked in the palette entry's colour.
    void setColor(int value, int mode) override;
    // Integer and dashed lines are not written; lines with doubles become
    // polylines.
    void line(int x0, int y0, int x1, int y1) override;
    void dottedLine(int x0, int y0, int x1, int y1) override;
    void lineReal(double x0, double y0, double x1, double y1) override;
    void dottedLineReal(double x0, double y0, double x1, double y1) override;
};

KAVEM_API EPS_WRITER* CreateEpsWriter(const char* title, int width, int height, SCENE_TEXT_WRITE write,
                                      void* file);
KAVEM_API SCENE_SVG_WRITER* CreateSvgWriter(const char* title, int width, int height, SCENE_TEXT_WRITE write,
                                            void* file);
// A grey picture into an EPS picture; nothing without a writer.
KAVEM_API void EpsWriteImage(EPS_WRITER* writer, const unsigned char* pixels, int width, int height);
