#pragma once
// Report pictures: a drawing surface that records what the picture code
// draws in a fixed logical space (3200 x 2400 units across 1024 x 768
// pixels of the screen, y growing upwards) and hands it to a report
// printer as an EMF file, a 24-bit BMP file or a PNG image. A picture also
// answers lookups of integers, texts and colours from the report definition
// section that describes it.
//
// Main thread only.

#include "KavemApi.h"

#include <cstdint>
#include <memory>
#include <string>

// Lookups of one picture's settings: 0 when the value was found, 1 when not
// (the output then unchanged).
class KAVEM_API PICTURE_SETTINGS {
public:
    virtual int readInt(int* out, const char* key) = 0;
    // The text stays valid until the next readString of any picture.
    virtual int readString(const char** out, const char* key) = 0;
    // The bytes blue, green, red, 0.
    virtual int readColour(uint8_t out[4], const char* key) = 0;

protected:
    ~PICTURE_SETTINGS() = default;
};

// The drawing interface; printers and the picture code call through it in
// this slot order.
class KAVEM_API REPORT_PICTURE {
public:
    virtual void setPen(int width, uint8_t red, uint8_t green, uint8_t blue, uint8_t dashed) = 0;
    // Style 0 solid, 1 none, 2 hatched by hatch (0-5).
    virtual void setBrush(uint8_t red, uint8_t green, uint8_t blue, int style, int hatch) = 0;
    virtual void setTextColour(uint8_t red, uint8_t green, uint8_t blue) = 0;
    // Escapement in tenths of a degree; height 0 is the default height.
    virtual void setFont(int escapement, uint8_t bold, int height) = 0;
    // 1 transparent, 2 opaque (white behind the text); answers the previous.
    virtual int setBackgroundMode(int mode) = 0;
    virtual void unused5(int, int, int, int) = 0;
    virtual void unused6(int, int, int, int, int) = 0;
    virtual void drawRectangle(double x1, double y1, double x2, double y2) = 0;
    // The text's top left corner at (x, y).
    virtual void drawText(double x, double y, const char* text) = 0;
    virtual void getTextExtent(const char* text, int* width, int* height) = 0;
    virtual int getDefaultFontHeight() = 0;
    virtual void drawPolygon(const double* xs, const double* ys, int count) = 0;
    virtual void moveTo(double x, double y) = 0;
    virtual void lineTo(double x, double y) = 0;
    virtual void drawLine(double x1, double y1, double x2, double y2) = 0;
    // The ellipse inside the box.
    virtual void drawEllipse(double x1, double y1, double x2, double y2) = 0;
    virtual void getSize(int* width, int* height) = 0;
    virtual void getSizeHundredths(double* width, double* height) = 0;
    // The drawing's extent: smallest x, largest y, largest x, smallest y.
    virtual void getBounds(double* left, double* top, double* right, double* bottom) = 0;
    // Never null.
    virtual PICTURE_SETTINGS* getSettings() = 0;
    virtual ~REPORT_PICTURE() = default;
};

// Deletes a picture; null is ignored.
KAVEM_API void DestroyReportPicture(REPORT_PICTURE* picture);

// A closed drawing: what was recorded, in logical units, with the extent
// the marks cover (the pens' widths and the texts' boxes included).
struct PICTURE_METAFILE;
KAVEM_API void DeletePictureMetafile(PICTURE_METAFILE* metafile);

// The settings of a definition file's section.
class KAVEM_API SECTION_SETTINGS final : public PICTURE_SETTINGS {
public:
    SECTION_SETTINGS(const char* iniFile, const char* section);
    // "%d" of the value (an empty or missing value gives 1).
    int readInt(int* out, const char* key) override;
    int readString(const char** out, const char* key) override;
    // The three words after the first "/rgb" (any case) as red, green and
    // blue; a missing word is 0.
    int readColour(uint8_t out[4], const char* key) override;

private:
    std::string value(const char* key, size_t most) const;

    std::string iniFile_;
    std::string section_;
};

// Answers 1 to every lookup.
KAVEM_API PICTURE_SETTINGS* NoPictureSettings();

class KAVEM_API METAFILE_PICTURE : public REPORT_PICTURE {
public:
    // The size in drawing units.
    METAFILE_PICTURE(int width, int height);
    ~METAFILE_PICTURE() override;
    METAFILE_PICTURE(const METAFILE_PICTURE&) = delete;
    METAFILE_PICTURE& operator=(const METAFILE_PICTURE&) = delete;

    void setPen(int width, uint8_t red, uint8_t green, uint8_t blue, uint8_t dashed) override;
    void setBrush(uint8_t red, uint8_t green, uint8_t blue, int style, int hatch) override;
    void setTextColour(uint8_t red, uint8_t green, uint8_t blue) override;
    void setFont(int escapement, uint8_t bold, int height) override;
    int setBackgroundMode(int mode) override;
    void unused5(int, int, int, int) override {}
    void unused6(int, int, int, int, int) override {}
    void drawRectangle(double x1, double y1, double x2, double y2) override;
    void drawText(double x, double y, const char* text) override;
    void getTextExtent(const char* text, int* width, int* height) override;
    int getDefaultFontHeight() override { return kDefaultFontHeight; }
    void drawPolygon(const double* xs, const double* ys, int count) override;
    void moveTo(double x, double y) override;
    void lineTo(double x, double y) override;
    void drawLine(double x1, double y1, double x2, double y2) override;
    void drawEllipse(double x1, double y1, double x2, double y2) override;
    void getSize(int* width, int* height) override;
    void getSizeHundredths(double* width, double* height) override;
    void getBounds(double* left, double* top, double* right, double* bottom) override;
    PICTURE_SETTINGS* getSettings() override { return NoPictureSettings(); }

    // Ends the drawing and hands it over (the caller deletes it); null once
    // closed.
    PICTURE_METAFILE* closeDrawing();
    // There is no clipboard here: closes the drawing and answers false.
    bool copyToClipboard();
    bool isOpen() const { return recording_ != nullptr; }

    static constexpr int kDefaultFontHeight = 400;

private:
    void addBounds(double x1, double y1, double x2, double y2);

    int width_;
    int height_;
    std::unique_ptr<PICTURE_METAFILE> recording_;
    int escapement_ = 0;
    int fontHeight_ = kDefaultFontHeight;
    bool bold_ = false;
    double left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
    bool noBounds_ = true;
};

// A picture for a named place of the document (a bookmark).
class KAVEM_API NAMED_METAFILE_PICTURE : public METAFILE_PICTURE {
public:
    NAMED_METAFILE_PICTURE(int width, int height, const char* name);
    const std::string& name() const { return name_; }

private:
    std::string name_;
};

// A named picture with the settings of a definition section.
class KAVEM_API SECTION_PICTURE final : public NAMED_METAFILE_PICTURE {
public:
    SECTION_PICTURE(int width, int height, const char* name, const char* iniFile, const char* section);
    PICTURE_SETTINGS* getSettings() override { return &settings_; }

private:
    SECTION_SETTINGS settings_;
};

// Null when memory runs out.
KAVEM_API SECTION_PICTURE* CreateSectionPicture(int width, int height, const char* name, const char* iniFile,
                                                const char* section);

// A picture written to files: its closed drawing kept, then fitted into the
// target pixel size (each side 1 to kMaxPixelSide).
class KAVEM_API FILE_PICTURE final : public METAFILE_PICTURE {
public:
    FILE_PICTURE(int width, int height, const char* emfName, const char* bmpName, const char* pngName,
                 const char* gifName, int pixelWidth, int pixelHeight, const char* iniFile, const char* section);
    ~FILE_PICTURE() override;
    PICTURE_SETTINGS* getSettings() override { return &settings_; }

    // False when a drawing is kept already or none could be closed.
    bool closeToMetafile();
    // False when none is kept.
    bool deleteMetafile();
    // The target size narrowed to the drawing's proportions; false without
    // a kept drawing, for a side out of range or a drawing without extent.
    bool fitPixelSize(int* width, int* height) const;
    // The drawing on white, fitted: an EMF, a 24-bit BMP, PNG bytes. The
    // files are written whole or not at all.
    bool writeEmf(const char* fileName) const;
    bool writeBmp(const char* fileName) const;
    bool renderPng(std::string* png) const;

    const std::string& emfName() const { return emf_; }
    const std::string& bmpName() const { return bmp_; }
    const std::string& pngName() const { return png_; }
    const std::string& gifName() const { return gif_; }

    static constexpr int kMaxPixelSide = 16384;

private:
    SECTION_SETTINGS settings_;
    std::string emf_, bmp_, png_, gif_;
    int pixelWidth_, pixelHeight_;
    PICTURE_METAFILE* metafile_ = nullptr;
};

// The closed drawing fitted into width x height pixels on white, as PNG
// bytes; false for a side out of range or a drawing without extent.
KAVEM_API bool RenderPictureMetafilePng(const PICTURE_METAFILE* metafile, int width, int height, std::string* png);
// The drawing's proportion (width / height of its extent); 0 without extent.
KAVEM_API double PictureMetafileAspect(const PICTURE_METAFILE* metafile);
