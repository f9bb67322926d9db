/*
 * Fills a report, draws its first page into a palette bitmap and, when asked, prints that page.
 * load reads the preview size from the definition and stores a new bitmap through the caller's
 * holder; run draws into it only while the holder still points to it. The RTF printer goes through
 * a PDF and external programs, while the text printer sets its page with Pango and Cairo. Both
 * preview first and print second, skip the later steps once one has failed, and call the sink's
 * done last.
 */
#include "report/PreviewPrinters.h"

#include "mainlib/Bitmap8.h"
#include "mainlib/EngineServices.h"
#include "mainlib/GrayImage.h"
#include "mainlib/ScreenBitmap.h"
#include "mainlib/SystemServices.h"
#include "platform/Ini.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "report/RtfTemplatePrinter.h"
#include "report/TextReports.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>
#include <strings.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <optional>
#include <unordered_map>

namespace {

// The printed page and its margins, in points (twips / 20).
constexpr double kPageWidth = 12240 / 20.0, kPageHeight = 15840 / 20.0;
// 90 points at the sides and 72 above and below, which leaves 432 by 648 of the 612 by 792 page
// for text.
constexpr double kMarginX = 1800 / 20.0, kMarginY = 1440 / 20.0;
// The largest preview the printers make.
constexpr long kMostPreviewPixels = long(1) << 24;

void Show(REPORT_STATUS_SINK* sink, const char* text)
{
    // Printers may run without a sink, so callers need no test of their own.
    if (sink)
        sink->text((std::string(text) + "\n").c_str());
}

// A number of the Preview section; -1 when it is missing or no number.
int PreviewNumber(const platform::IniFile& ini, const char* key)
{
    const std::optional<std::string> text = ini.get("Preview", key);
    if (!text)
        return -1;
    char* end = nullptr;
    const long value = std::strtol(text->c_str(), &end, 10);
    // strtol leaves end at the start when it finds no digits, which tells "abc" from a real 0.
    // Text after the digits is ignored: "12pt" reads as 12.
    if (end == text->c_str())
        return -1;
    // Clamping while the value is still a long keeps the narrowing to int in range. Every negative
    // number becomes -1 and so counts as missing.
    return static_cast<int>(std::clamp<long>(value, -1, 1L << 30));
}

platform::IniFile DefinitionIni(const std::string& definition)
{
    platform::IniFile ini;
    // A definition without a file gives an empty set, so later lookups fall back to their
    // defaults.
    if (const std::optional<std::string> file = ExistingReportFile(definition))
        ini.load(*file);
    return ini;
}

// A new preview bitmap of the definition's Preview/ImageWidth and
// ImageHeight, stored through the holder in place of the one this printer
// stored before; null when either is below 1.
ScreenBitmap* MakePreviewBitmap(const platform::IniFile& ini, ScreenBitmap** holder, ScreenBitmap** made,
                                int* width, int* height, REPORT_STATUS_SINK* sink)
{
    *width = PreviewNumber(ini, "ImageWidth");
    *height = PreviewNumber(ini, "ImageHeight");
    if (*width < 1 || *height < 1)
        return nullptr;
    // Besides the limit on each side, the area may not exceed 2^24 pixels: 4096 by 4096 is the
    // largest square that passes.
    if (*width > BITMAP_MAX_SIDE || *height > BITMAP_MAX_SIDE || long(*width) * *height > kMostPreviewPixels) {
        Show(sink, "The preview image is too large");
        return nullptr;
    }
    ScreenBitmap* bitmap = CreateScreenBitmap(*width, *height);
    if (!bitmap)
        return nullptr;
    // The new bitmap exists by now, so a failed creation leaves the old one in the holder. The old
    // one is released only if the holder still points to it; after the caller has put something
    // else there, it is not touched.
    if (*made && *holder == *made)
        ReleaseScreenBitmap(*made);
    *holder = *made = bitmap;
    return bitmap;
}

// A folder of the printer's own in the temporary folder, made once.
bool OwnFolder(std::string& folder)
{
    if (!folder.empty())
        return true;
    // mkdtemp replaces the six X in place and creates the folder, so it needs a writable string
    // with this ending. folder is set only on success; left empty, it makes the next call try
    // again.
    std::string pattern = platform::joinPath(platform::tempDir(), "preview-XXXXXX");
    if (!::mkdtemp(pattern.data()))
        return false;
    folder = pattern;
    return true;
}

void RemoveFolder(const std::string& folder)
{
    // An empty name means no folder was ever made. Errors are dropped because this runs from
    // destructors, which have nobody to report to.
    std::error_code ignored;
    if (!folder.empty())
        std::filesystem::remove_all(folder, ignored);
}

bool PrintPdf(const std::string& pdf)
{
    const std::string lp = FindProgramOnPath("lp");
    // lp ends with 0 once it has accepted the job, so true means queued, not yet on paper.
    return !lp.empty() && platform::runProcess(lp, {"lp", pdf}) == 0;
}

// Maps the surface's colours into the bitmap by the nearest palette entry.
bool CopyToPalette(cairo_surface_t* surface, ScreenBitmap* bitmap)
{
    // Cairo may still hold back drawing; the pixels can be read directly only after a flush.
    cairo_surface_flush(surface);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS || !bitmap || !bitmap->pixels ||
        !bitmap->pixels->pixels())
        return false;
    // Only the part that both images share is copied.
    const int w = std::min(bitmap->width, cairo_image_surface_get_width(surface));
    const int h = std::min(bitmap->height, cairo_image_surface_get_height(surface));
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    unsigned char* out = bitmap->pixels->pixels();
    const int white = NearestPaletteIndex(255, 255, 255);
    // Whitening the whole bitmap first keeps older content from showing where the surface does not
    // reach.
    std::fill(out, out + static_cast<size_t>(bitmap->width) * bitmap->height, static_cast<unsigned char>(white));
    // A page has few distinct colours, so the palette is searched once for each colour instead of
    // once for each pixel.
    std::unordered_map<uint32_t, unsigned char> nearest;
    for (int y = 0; y < h; ++y) {
        // Surface rows lie stride bytes apart, which may be more than four bytes a pixel, while
        // the bitmap's rows follow each other without a gap.
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            // The top byte of an RGB24 pixel is unused and may hold anything; left in, it would
            // split one colour into several entries. 0xff8000 is looked up as 255, 128, 0.
            const uint32_t rgb = row[x] & 0xffffff;
            auto found = nearest.find(rgb);
            if (found == nearest.end())
                found = nearest
                            .emplace(rgb, static_cast<unsigned char>(NearestPaletteIndex(
                                              (rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255)))
                            .first;
            out[static_cast<size_t>(y) * bitmap->width + x] = found->second;
        }
    }
    return true;
}

// Sets the first page of text, black on the surface's white, inside the
// margins of a page of width x height points.
bool PaintTextPage(cairo_t* cr, const std::string& text, const std::string& font, double points, double width,
                   double height)
{
    // On a small page a margin takes at most a quarter of the side, so half of it stays for text:
    // a width of 200 gives margins of 50 and 100 for the lines.
    const double marginX = std::min(kMarginX, width / 4), marginY = std::min(kMarginY, height / 4);
    const double areaWidth = width - 2 * marginX, areaHeight = height - 2 * marginY;
    PangoLayout* layout = pango_cairo_create_layout(cr);
    cairo_font_options_t* options = cairo_font_options_create();
    // Hinted metrics round glyph advances to whole device pixels, so lines could break differently
    // on the bitmap than in the PDF.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
    cairo_font_options_destroy(options);
    PangoFontDescription* face = pango_font_description_new();
    pango_font_description_set_family(face, PreviewFontFace(font).c_str());
    pango_font_description_set_weight(face, PANGO_WEIGHT_NORMAL);
    // An absolute size is not scaled by a screen resolution, so a point is one unit of the PDF
    // page and one pixel of the bitmap.
    pango_font_description_set_absolute_size(face, points * PANGO_SCALE);
    pango_layout_set_font_description(layout, face);
    pango_font_description_free(face);
    // Pango measures in 1/1024 of a unit: a width of 432 is passed as 442368.
    pango_layout_set_width(layout, static_cast<int>(areaWidth * PANGO_SCALE));
    // Words are kept whole where possible; one longer than a line is broken inside, so it cannot
    // run into the margin.
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    // Text that is no UTF-8 is shown byte by byte as Latin-1.
    std::string shown = text;
    if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
        gchar* converted = g_convert(text.data(), static_cast<gssize>(text.size()), "UTF-8", "ISO-8859-1", nullptr,
                                     nullptr, nullptr);
        // A failed conversion gives null and an empty page; g_free accepts that null.
        shown = converted ? converted : "";
        g_free(converted);
    }
    pango_layout_set_text(layout, shown.c_str(), static_cast<int>(shown.size()));
    // The lines of the first page: those that end inside the text area
    // (the first one in any case).
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    // Stays -1 when all lines fit; otherwise it becomes the byte offset at which the second page
    // would begin.
    int cut = -1;
    bool first = true;
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        if (!first && logical.y + logical.height > areaHeight * PANGO_SCALE) {
            cut = pango_layout_iter_get_line_readonly(iter)->start_index;
            break;
        }
        first = false;
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    // The layout is set again with only the bytes before the cut, so drawing it cannot spill into
    // the bottom margin.
    if (cut >= 0)
        pango_layout_set_text(layout, shown.c_str(), cut);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, marginX, marginY);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
    return cairo_status(cr) == CAIRO_STATUS_SUCCESS;
}

// Page 1 of the PDF rasterised at one pixel a point into the bitmap.
bool RasterisePdfPage(const std::string& pdf, const std::string& folder, ScreenBitmap* bitmap)
{
    const std::string program = FindProgramOnPath("pdftoppm");
    const std::string prefix = platform::joinPath(folder, "page");
    const std::string png = prefix + ".png";
    std::error_code ignored;
    // A picture left from an earlier run could otherwise be taken for the new one.
    std::filesystem::remove(png, ignored);
    if (program.empty() || !bitmap ||
        platform::runProcess(program, {"pdftoppm", "-f", "1", "-l", "1", "-r", "72", "-x", "0", "-y", "0", "-W",
                                       std::to_string(bitmap->width), "-H", std::to_string(bitmap->height), "-png",
                                       "-singlefile", pdf, prefix}) != 0)
        return false;
    // On a failed read Cairo returns a surface in an error state, not null, so its status is asked
    // below and it is destroyed in either case.
    cairo_surface_t* page = cairo_image_surface_create_from_png(png.c_str());
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, bitmap->width, bitmap->height);
    cairo_t* cr = cairo_create(surface);
    // The white ground shows where the page is smaller than the bitmap or transparent.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    const bool read = cairo_surface_status(page) == CAIRO_STATUS_SUCCESS;
    if (read) {
        cairo_set_source_surface(cr, page, 0, 0);
        cairo_paint(cr);
    }
    cairo_destroy(cr);
    const bool copied = read && CopyToPalette(surface, bitmap);
    cairo_surface_destroy(surface);
    cairo_surface_destroy(page);
    std::filesystem::remove(png, ignored);
    return copied;
}

}  // namespace

std::string PreviewFontFace(const std::string& name)
{
    // The replacement is monospaced too, so columns lined up with spaces stay in line. The
    // comparison ignores letter case; other names go to Pango unchanged.
    if (name.empty() || ::strcasecmp(name.c_str(), "Lucida Console") == 0)
        return "DejaVu Sans Mono";
    return name;
}

bool RenderTextPreview(const std::string& text, const std::string& font, double points, ScreenBitmap* bitmap)
{
    if (!bitmap || bitmap->width < 1 || bitmap->height < 1)
        return false;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, bitmap->width, bitmap->height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // A bitmap pixel stands for a page point here, so the bitmap's size serves as the page size.
    const bool painted = PaintTextPage(cr, text, font, points, bitmap->width, bitmap->height);
    cairo_destroy(cr);
    const bool copied = painted && CopyToPalette(surface, bitmap);
    cairo_surface_destroy(surface);
    return copied;
}

bool WriteTextPagePdf(const std::string& text, const std::string& font, double points, const std::string& pdf)
{
    cairo_surface_t* surface = cairo_pdf_surface_create(pdf.c_str(), kPageWidth, kPageHeight);
    cairo_t* cr = cairo_create(surface);
    bool made = PaintTextPage(cr, text, font, points, kPageWidth, kPageHeight);
    cairo_show_page(cr);
    made = made && cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    // Finishing writes the rest of the PDF, and an error in doing so shows only in the surface's
    // status. That is why the status is read again after this and before the surface is destroyed.
    cairo_surface_finish(surface);
    made = made && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return made;
}

// ---- RTF_PREVIEW_PRINTER ----------------------------------------------------------------------

// The inner template printer: neither shown nor printed, no sink; its
// filled text saved on demand.
class RTF_PREVIEW_PRINTER::Inner final : public RTF_TEMPLATE_PRINTER {
public:
    Inner() : RTF_TEMPLATE_PRINTER(false, false, nullptr) {}
    // The filled text, the PDF and the single printed page lie in this folder, so none of them
    // outlives the printer.
    ~Inner() override { RemoveFolder(folder_); }
    using RTF_TEMPLATE_PRINTER::saveFilled;
    // The folder of the filled file, the printer's own.
    const std::string& folder() const { return folder_; }
};

RTF_PREVIEW_PRINTER::RTF_PREVIEW_PRINTER(ScreenBitmap** holder, bool print, REPORT_STATUS_SINK* sink)
        : inner_(std::make_unique<Inner>()), holder_(holder), print_(print), sink_(sink)
{
}

// Defined here because unique_ptr can delete an Inner only where that class is complete.
RTF_PREVIEW_PRINTER::~RTF_PREVIEW_PRINTER() = default;

int RTF_PREVIEW_PRINTER::load(const char* definition)
{
    if (!definition)
        return 1;
    definition_ = definition;
    MakeProgramRelative(definition_);
    const platform::IniFile ini = DefinitionIni(definition_);
    std::string name = ini.getString("FileNames", "TemplateRTF", "");
    if (name.empty())
        return 1;
    ResolveReportPath(name, definition_.c_str());
    // The result is not checked: a definition without a usable preview size can still be filled
    // and printed.
    if (holder_) {
        int width = -1, height = -1;
        MakePreviewBitmap(ini, holder_, &made_, &width, &height, sink_);
    }
    return inner_->load(name.c_str());
}

int RTF_PREVIEW_PRINTER::setParameter(const char* name, const char* value)
{
    const int placed = inner_->setParameter(name, value);
    // 0 from the inner printer puts the parameter's name into the status text; the caller gets the
    // same 0.
    if (placed == 0)
        Show(sink_, name);
    return placed;
}

// This printer takes no pictures. Setting the caller's pointer to null keeps an old value from
// being used, and 1 reports the refusal, as in insertPicture.
int RTF_PREVIEW_PRINTER::createPicture(REPORT_PICTURE** out, const char*)
{
    if (out)
        *out = nullptr;
    return 1;
}

int RTF_PREVIEW_PRINTER::insertPicture(REPORT_PICTURE*) { return 1; }

void RTF_PREVIEW_PRINTER::releasePicture(REPORT_PICTURE*) {}

// If the caller has put another bitmap into the holder since load, no preview is drawn, but
// printing still goes ahead.
void RTF_PREVIEW_PRINTER::run()
{
    // The bitmap of the last load while the holder keeps it.
    ScreenBitmap* bitmap = holder_ && *holder_ == made_ ? made_ : nullptr;
    std::string pdf;
    bool made = inner_->saveFilled();
    // The PDF is the common source of preview and print, so it is made once, and not at all when
    // neither is wanted.
    if (made && (bitmap || print_)) {
        pdf = ConvertDocumentToPdf(inner_->filledFile(), inner_->folder());
        made = !pdf.empty();
    }
    if (made && bitmap) {
        Show(sink_, "Generate preview...");
        made = RasterisePdfPage(pdf, inner_->folder(), bitmap);
    }
    if (made && print_) {
        Show(sink_, "Printing report...");
        // The first page is split off into a file of its own, so the printer gets the page that
        // the preview shows.
        const std::string program = FindProgramOnPath("pdfseparate");
        const std::string page = platform::joinPath(inner_->folder(), "page1.pdf");
        made = !program.empty() &&
            platform::runProcess(program, {"pdfseparate", "-f", "1", "-l", "1", pdf, page}) == 0 && PrintPdf(page);
        if (made)
            printed_ = page;
    }
    Show(sink_, made ? "Report done" : "Failed to make report");
    if (sink_)
        sink_->done();
}

// ---- TEXT_PREVIEW_PRINTER ---------------------------------------------------------------------

TEXT_PREVIEW_PRINTER::TEXT_PREVIEW_PRINTER(ScreenBitmap** holder, bool print, bool launch, REPORT_STATUS_SINK* sink)
        : inner_(std::make_unique<FORMATTED_TEXT_PRINTER>(sink)), holder_(holder), print_(print), launch_(launch),
          sink_(sink)
{
}

// The folder name stays empty unless run has printed, and then nothing is removed.
TEXT_PREVIEW_PRINTER::~TEXT_PREVIEW_PRINTER() { RemoveFolder(folder_); }

int TEXT_PREVIEW_PRINTER::load(const char* definition)
{
    if (inner_->load(definition) != 0)
        return 1;
    if (holder_) {
        const platform::IniFile ini = DefinitionIni(inner_->definition());
        MakePreviewBitmap(ini, holder_, &made_, &width_, &height_, sink_);
        font_ = ini.getString("Preview", "Font", "");
        fontSize_ = PreviewNumber(ini, "FontSize");
        previewFontSize_ = PreviewNumber(ini, "PreviewFontSize");
    }
    return 0;
}

int TEXT_PREVIEW_PRINTER::setParameter(const char* name, const char* value)
{
    return inner_->setParameter(name, value);
}

int TEXT_PREVIEW_PRINTER::createPicture(REPORT_PICTURE** out, const char* section)
{
    return inner_->createPicture(out, section);
}

int TEXT_PREVIEW_PRINTER::insertPicture(REPORT_PICTURE* picture) { return inner_->insertPicture(picture); }

void TEXT_PREVIEW_PRINTER::releasePicture(REPORT_PICTURE* picture) { inner_->releasePicture(picture); }

void TEXT_PREVIEW_PRINTER::run()
{
    // Composed once, so the preview, the printed page and the launched report carry the same text.
    const std::string text = inner_->compose();
    // The bitmap of the last load while the holder keeps it.
    ScreenBitmap* bitmap = holder_ && *holder_ == made_ ? made_ : nullptr;
    bool made = true;
    if (bitmap) {
        // PreviewFontSize wins, then FontSize, then 8: -1 and 9 give 9, -1 and -1 give 8. Printing
        // below skips PreviewFontSize, so the two sizes may differ.
        previewPoints_ = previewFontSize_ >= 1 ? previewFontSize_ : fontSize_ >= 1 ? fontSize_ : 8;
        Show(sink_, "Generate preview...");
        made = RenderTextPreview(text, font_, previewPoints_, bitmap);
    }
    if (made && print_) {
        printPoints_ = fontSize_ >= 1 ? fontSize_ : 8;
        Show(sink_, "Printing report...");
        // The folder is made on the first print and kept until the destructor; a later run writes
        // to the same name in it.
        const std::string pdf = OwnFolder(folder_) ? platform::joinPath(folder_, "report.pdf") : std::string();
        made = !pdf.empty() && WriteTextPagePdf(text, font_, printPoints_, pdf) && PrintPdf(pdf);
        if (made)
            printed_ = pdf;
    }
    // Launching waits until preview and print have succeeded, and "Report done" appears only if
    // the launch worked too.
    if (!made)
        Show(sink_, "Failed to make report");
    else if (launch_)
        made = inner_->writeAndLaunch(text);
    if (made)
        Show(sink_, "Report done");
    if (sink_)
        sink_->done();
}

// ---- Factories ----------------------------------------------------------------------------------

REPORT_PRINTER* CreateRtfPreviewPrinter(ScreenBitmap** holder, bool print, REPORT_STATUS_SINK* sink)
{
    // The nothrow form answers null when there is no memory for the printer object.
    return new (std::nothrow) RTF_PREVIEW_PRINTER(holder, print, sink);
}

REPORT_PRINTER* CreateTextPreviewPrinter(ScreenBitmap** holder, bool print, bool launch, REPORT_STATUS_SINK* sink)
{
    return new (std::nothrow) TEXT_PREVIEW_PRINTER(holder, print, launch, sink);
}
