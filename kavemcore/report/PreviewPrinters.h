#pragma once
// Reports rendered without a word processor: into an 8-bit preview image of
// the engine's palette (rows from the top) and printed as their first page.
//
// Sizes are in twips (1/20 point); a preview pixel is one point. The
// printed page is 12240 x 15840 twips with margins of 1800 left and right
// and 1440 top and bottom; a preview keeps the same margins on its own
// paper (a quarter of a side at most).

#include "KavemApi.h"
#include "report/ReportPrinter.h"

#include <memory>
#include <string>

class FORMATTED_TEXT_PRINTER;
class ScreenBitmap;

// The first page of text set in one font (Pango on Cairo): painted into
// the bitmap (width x height points), or written as a one-page PDF of the
// printed page. False when the picture or file could not be made.
KAVEM_API bool RenderTextPreview(const std::string& text, const std::string& font, double points,
                                 ScreenBitmap* bitmap);
KAVEM_API bool WriteTextPagePdf(const std::string& text, const std::string& font, double points,
                                const std::string& pdf);
// The face that stands for a font name of the definitions: "Lucida
// Console" (and no name) is DejaVu Sans Mono.
KAVEM_API std::string PreviewFontFace(const std::string& name);

// An RTF template of the definition (FileNames/TemplateRTF, beside it)
// filled by an inner RTF template printer; run converts the filled text
// with the office program (soffice, headless), rasterises page 1 into the
// preview bitmap (pdftoppm) and prints page 1 (pdfseparate, lp).
class KAVEM_API RTF_PREVIEW_PRINTER final : public REPORT_PRINTER {
public:
    // holder (may be null: no preview) receives the preview bitmap at load;
    // the caller releases it.
    RTF_PREVIEW_PRINTER(ScreenBitmap** holder, bool print, REPORT_STATUS_SINK* sink);
    ~RTF_PREVIEW_PRINTER() override;

    // 1 without a template, else the inner printer's load.
    int load(const char* definition) override;
    void run() override;
    int setParameter(const char* name, const char* value) override;
    int createPicture(REPORT_PICTURE** out, const char* section) override;
    int insertPicture(REPORT_PICTURE* picture) override;
    void releasePicture(REPORT_PICTURE* picture) override;

    const std::string& definition() const { return definition_; }
    // The one-page PDF handed to lp; empty before.
    const std::string& printedFile() const { return printed_; }

private:
    class Inner;
    std::unique_ptr<Inner> inner_;
    ScreenBitmap** holder_;
    ScreenBitmap* made_ = nullptr;
    bool print_;
    REPORT_STATUS_SINK* sink_;
    std::string definition_;
    std::string printed_;
};

// The text of an inner formatted text printer set in the definition's
// Preview/Font at Preview/PreviewFontSize (or FontSize, else 8 points)
// into the preview bitmap; printed at FontSize (else 8); written and its
// program started when launch is set.
class KAVEM_API TEXT_PREVIEW_PRINTER final : public REPORT_PRINTER {
public:
    TEXT_PREVIEW_PRINTER(ScreenBitmap** holder, bool print, bool launch, REPORT_STATUS_SINK* sink);
    ~TEXT_PREVIEW_PRINTER() override;

    // The inner printer's load; the Preview keys only with a holder.
    int load(const char* definition) override;
    void run() override;
    int setParameter(const char* name, const char* value) override;
    int createPicture(REPORT_PICTURE** out, const char* section) override;
    int insertPicture(REPORT_PICTURE* picture) override;
    void releasePicture(REPORT_PICTURE* picture) override;

    const FORMATTED_TEXT_PRINTER& inner() const { return *inner_; }
    const std::string& fontName() const { return font_; }
    int fontSize() const { return fontSize_; }
    int previewFontSize() const { return previewFontSize_; }
    int previewWidth() const { return width_; }
    int previewHeight() const { return height_; }
    // The points of the last preview and print; 0 before.
    double previewPoints() const { return previewPoints_; }
    double printPoints() const { return printPoints_; }
    const std::string& printedFile() const { return printed_; }

private:
    std::unique_ptr<FORMATTED_TEXT_PRINTER> inner_;
    ScreenBitmap** holder_;
    ScreenBitmap* made_ = nullptr;
    bool print_, launch_;
    REPORT_STATUS_SINK* sink_;
    std::string font_;
    int fontSize_ = -1, previewFontSize_ = -1;
    int width_ = -1, height_ = -1;
    double previewPoints_ = 0, printPoints_ = 0;
    std::string folder_;
    std::string printed_;
};

KAVEM_API REPORT_PRINTER* CreateRtfPreviewPrinter(ScreenBitmap** holder, bool print, REPORT_STATUS_SINK* sink);
KAVEM_API REPORT_PRINTER* CreateTextPreviewPrinter(ScreenBitmap** holder, bool print, bool launch,
                                                   REPORT_STATUS_SINK* sink);
