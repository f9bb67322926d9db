/*
 * Records drawing calls as a list of operations in logical units with y pointing up, then replays
 * that list either through Cairo, for BMP and PNG, or as EMF records. While a picture is open, its
 * calls append operations and widen the extent that the replay later fits to the pixel size.
 * Closing hands the recording over as a metafile, and FILE_PICTURE can write files only after that
 * step. Text is measured once, at recording time, and both replays use the stored size. Settings
 * lookups read an ini section afresh on each call and report 0 for success and 1 for failure.
 */
#include "report/ReportPicture.h"

#include "glue_vc/Numbers.h"
#include "report/SettingsFile.h"
#include "platform/Ini.h"
#include "platform/Paths.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <vector>

// The recorded drawing, in logical units.
struct PICTURE_METAFILE {
    // The first five kinds change state and the rest draw or move. Replay depends on list order,
    // because a shape takes whichever pen, brush or font was recorded last before it.
    enum Kind : uint8_t {
        Pen,
        Brush,
        TextColour,
        Font,
        BackMode,
        Rectangle,
        Ellipse,
        Polygon,
        MoveTo,
        LineTo,
        Text
    };
    struct Op {
        Kind kind;
        // The layout depends on kind. Pen holds width, colour, dashed; Brush holds colour, style,
        // hatch; Font holds escapement, bold, height; Rectangle and Ellipse hold two opposite
        // corners; Text holds its anchor and then its measured width and height. Both replays read
        // these positions, so a change here must be made in the recorder and in both of them.
        int a[6];  // the operation's integers (points, colours, sizes)
        std::vector<int> points;
        std::string text;
    };
    std::vector<Op> ops;
    // What the marks cover, pens and text boxes included.
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    // Until the first mark the four limits are mere zeros, not a real extent. The first call of
    // cover replaces them, so a drawing far from the origin is not stretched to include it.
    bool hasExtent = false;
    // The state the extent needs.
    int penWidth = 1, backMode = 2;
    // The current point, kept because a line has to cover its start as well as its end.
    int x = 0, y = 0;

    void cover(double px, double py)
    {
        if (!hasExtent) {
            minX = maxX = px;
            minY = maxY = py;
            hasExtent = true;
            return;
        }
        minX = std::min(minX, px), maxX = std::max(maxX, px);
        minY = std::min(minY, py), maxY = std::max(maxY, py);
    }
    // A point of a stroke: the pen's half width around it (at least half a
    // pixel of the screen).
    void coverStroke(double px, double py)
    {
        // With a pen 10 units wide this is 10 * 0.32 = 3.2 pixels, giving back 5 units on each
        // side. A pen 1 unit wide would be 0.32 pixels, is raised to 1, and so gives about 1.56
        // units on each side.
        const double half = std::max(penWidth * kPixelsPerUnit, 1.0) / kPixelsPerUnit / 2;
        cover(px - half, py - half);
        cover(px + half, py + half);
    }

    // 1024 pixels across 3200 units.
    static constexpr double kPixelsPerUnit = 1024.0 / 3200.0;
};

void DeletePictureMetafile(PICTURE_METAFILE* metafile) { delete metafile; }

namespace {

using Meta = PICTURE_METAFILE;

// The cell height of the text face for one unit of its size.
constexpr double kReportPictureCellPerEm = 1.117;
constexpr const char* kReportPictureFace = "Liberation Sans";

// Pango needs valid UTF-8, so bad bytes are replaced here instead of being passed on. The text
// must be non-null and end in a zero.
std::string ReportPictureUtf8(const char* text)
{
    gchar* valid = g_utf8_make_valid(text, -1);
    std::string out = valid;
    g_free(valid);
    return out;
}

// A layout of text at the font height in the units of cr.
PangoLayout* ReportPictureLayout(cairo_t* cr, const std::string& text, double height, bool bold)
{
    // The caller owns the returned layout and releases it with g_object_unref.
    PangoLayout* layout = pango_cairo_create_layout(cr);
    cairo_font_options_t* options = cairo_font_options_create();
    // Hinting would round glyph sizes to whole pixels. With it off, text measured in logical units
    // keeps its proportions when it is drawn at another scale.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
    cairo_font_options_destroy(options);
    PangoFontDescription* font = pango_font_description_from_string(kReportPictureFace);
    // The height asked for is that of the whole cell, while Pango wants the em size: a height of
    // 100 gives an em of about 89.5. Heights below 1, negative ones included, are treated as 1.
    pango_font_description_set_absolute_size(font, std::max(height, 1.0) / kReportPictureCellPerEm * PANGO_SCALE);
    pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_text(layout, text.c_str(), -1);
    return layout;
}

// The text's width and height in the units of its font height.
void ReportPictureMeasure(const std::string& text, int height, bool bold, int* width, int* cell)
{
    // Nothing is painted on this surface; it exists only because a layout needs a Cairo context.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    cairo_t* cr = cairo_create(surface);
    PangoLayout* layout = ReportPictureLayout(cr, text, height, bold);
    PangoRectangle logical;
    // The logical rectangle is used, not the inked one, so that spaces count in the width and the
    // height is that of the full line.
    pango_layout_get_extents(layout, nullptr, &logical);
    *width = RoundToInt(double(logical.width) / PANGO_SCALE);
    *cell = RoundToInt(double(logical.height) / PANGO_SCALE);
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

// Escapement is in tenths of a degree: 900 is 90 degrees, about 1.571 radians.
double ReportPictureRadians(int escapement) { return escapement * 0.1 * std::numbers::pi / 180.0; }

// ---- Playing the drawing with Cairo ------------------------------------------------------

struct ReportPictureView {
    // Maps logical units to pixels. Subtracting from maxY turns the axis over, so the highest y
    // lands on pixel row 0: with maxY 50 and sy 2, y 50 gives 0 and y 20 gives 60.
    double minX, maxY, sx, sy;
    double px(double x) const { return (x - minX) * sx; }
    double py(double y) const { return (maxY - y) * sy; }
};

void ReportPictureColour(cairo_t* cr, int colour)
{
    // Red sits in the lowest byte and blue in the third, so 0x0000FF is pure red.
    cairo_set_source_rgb(cr, (colour & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0, ((colour >> 16) & 0xFF) / 255.0);
}

// The brush's source: its colour, or a repeating pattern of its hatch.
cairo_pattern_t* ReportPictureHatch(int colour, int hatch)
{
    // An 8 x 8 transparent tile is drawn once and repeated. Since the tile has no background,
    // whatever lies under the shape shows between the hatch lines.
    cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
    cairo_t* cr = cairo_create(tile);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    ReportPictureColour(cr, colour);
    cairo_set_line_width(cr, 1);
    // Values 4 and 5 combine two directions: 4 draws the horizontal and vertical lines, 5 both
    // diagonals. The 3.5 below centres a one-pixel line on a pixel row or column, so it fills
    // exactly one.
    const bool horizontal = hatch == 0 || hatch == 4, vertical = hatch == 1 || hatch == 4;
    const bool down = hatch == 2 || hatch == 5, up = hatch == 3 || hatch == 5;
    if (horizontal)
        cairo_move_to(cr, 0, 3.5), cairo_line_to(cr, 8, 3.5);
    if (vertical)
        cairo_move_to(cr, 3.5, 0), cairo_line_to(cr, 3.5, 8);
    if (down)
        cairo_move_to(cr, 0, 0), cairo_line_to(cr, 8, 8);
    if (up)
        cairo_move_to(cr, 0, 8), cairo_line_to(cr, 8, 0);
    cairo_stroke(cr);
    cairo_destroy(cr);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    // The pattern holds its own reference to the tile, so the tile can be released here. The
    // caller must destroy the pattern.
    cairo_surface_destroy(tile);
    return pattern;
}

// The drawing fitted into the surface, on white.
void ReportPicturePlay(const Meta& meta, cairo_surface_t* surface, int w, int h)
{
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // The two scales are independent, so the drawing fills the surface even when the proportions
    // differ. Both divisions need an extent with width and height, which ReportPictureSurface
    // checks first.
    const ReportPictureView view{meta.minX, meta.maxY, w / (meta.maxX - meta.minX), h / (meta.maxY - meta.minY)};
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);

    // This starting state must agree with the pen, brush and font that ReportPictureEmfBytes
    // creates before its loop; otherwise a drawing that sets none of them would look different in
    // the two outputs.
    int pen = 0, penWidth = 1, dashed = 0;
    int brush = 0, brushStyle = 0, hatch = 0;
    int textColour = 0, backMode = 2;
    int fontHeight = METAFILE_PICTURE::kDefaultFontHeight, escapement = 0, bold = 0;
    double cx = 0, cy = 0;

    // Strokes the current path and clears it, so the next shape starts from an empty one. The pen
    // never gets thinner than one pixel, and the dash lengths are in pixels, whatever the scale.
    auto stroke = [&] {
        ReportPictureColour(cr, pen);
        cairo_set_line_width(cr, std::max(1.0, penWidth * view.sx));
        const double dash[2] = {18, 6};
        cairo_set_dash(cr, dash, dashed ? 2 : 0, 0);
        cairo_stroke(cr);
    };
    // The fill has to keep the path, because the outline is stroked from the same one. Style 0
    // fills with the colour and style 2 with the hatch; other styles leave the inside unpainted.
    auto fillAndStroke = [&] {
        if (brushStyle == 0) {
            ReportPictureColour(cr, brush);
            cairo_fill_preserve(cr);
        } else if (brushStyle == 2) {
            cairo_pattern_t* pattern = ReportPictureHatch(brush, hatch);
            cairo_set_source(cr, pattern);
            cairo_fill_preserve(cr);
            cairo_pattern_destroy(pattern);
        }
        stroke();
    };

    for (const Meta::Op& op : meta.ops) {
        switch (op.kind) {
        case Meta::Pen:
            penWidth = op.a[0], pen = op.a[1], dashed = op.a[2];
            break;
        case Meta::Brush:
            brush = op.a[0], brushStyle = op.a[1], hatch = op.a[2];
            break;
        case Meta::TextColour:
            textColour = op.a[0];
            break;
        case Meta::Font:
            escapement = op.a[0], bold = op.a[1], fontHeight = op.a[2];
            break;
        case Meta::BackMode:
            backMode = op.a[0];
            break;
        case Meta::Rectangle:
            // The corners may come in any order. As y points up in the drawing, the larger y is
            // the top edge on the surface.
            cairo_rectangle(cr, view.px(std::min(op.a[0], op.a[2])), view.py(std::max(op.a[1], op.a[3])),
                            std::abs(op.a[2] - op.a[0]) * view.sx, std::abs(op.a[3] - op.a[1]) * view.sy);
            fillAndStroke();
            break;
        case Meta::Ellipse: {
            const double rx = std::abs(op.a[2] - op.a[0]) * view.sx / 2, ry = std::abs(op.a[3] - op.a[1]) * view.sy / 2;
            cairo_save(cr);
            cairo_translate(cr, view.px((op.a[0] + op.a[2]) / 2.0), view.py((op.a[1] + op.a[3]) / 2.0));
            // A unit circle is stretched into the ellipse. A zero radius would make the matrix
            // impossible to invert and put the Cairo context into an error state, hence the small
            // minimum.
            cairo_scale(cr, std::max(rx, 1e-3), std::max(ry, 1e-3));
            cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
            // The stretch is undone before stroking; the path stays where it is, but the pen keeps
            // an even width around it.
            cairo_restore(cr);
            fillAndStroke();
            break;
        }
        case Meta::Polygon:
            // After the previous stroke or fill the path is empty, and the first cairo_line_to on
            // an empty path acts as a move, so no separate start is needed.
            for (size_t i = 0; i + 1 < op.points.size(); i += 2)
                cairo_line_to(cr, view.px(op.points[i]), view.py(op.points[i + 1]));
            cairo_close_path(cr);
            fillAndStroke();
            break;
        case Meta::MoveTo:
            cx = op.a[0], cy = op.a[1];
            break;
        case Meta::LineTo:
            // Stroking discards Cairo's own current point, so the pen position is kept in cx and
            // cy and set again for each segment.
            cairo_move_to(cr, view.px(cx), view.py(cy));
            cairo_line_to(cr, view.px(op.a[0]), view.py(op.a[1]));
            stroke();
            cx = op.a[0], cy = op.a[1];
            break;
        case Meta::Text: {
            // The save and restore pair confines the grey antialiasing, the shift and the rotation
            // to this one text.
            cairo_save(cr);
            cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
            cairo_translate(cr, view.px(op.a[0]), view.py(op.a[1]));
            // Positive escapement turns text anticlockwise, whereas a positive Cairo angle turns
            // clockwise on a surface whose y points down, so the sign changes.
            cairo_rotate(cr, -ReportPictureRadians(escapement));
            PangoLayout* layout = ReportPictureLayout(cr, op.text, fontHeight * view.sy, bold != 0);
            // In mode 2 the text's box is painted white before the glyphs go on top. The box is
            // drawn in the rotated coordinates and therefore turns with the text.
            if (backMode == 2) {
                cairo_rectangle(cr, 0, 0, op.a[2] * view.sx, op.a[3] * view.sy);
                cairo_set_source_rgb(cr, 1, 1, 1);
                cairo_fill(cr);
            }
            ReportPictureColour(cr, textColour);
            pango_cairo_show_layout(cr, layout);
            g_object_unref(layout);
            cairo_restore(cr);
            break;
        }
        }
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
}

bool ReportPictureSizeFits(int w, int h)
{
    return w > 0 && h > 0 && w <= FILE_PICTURE::kMaxPixelSide && h <= FILE_PICTURE::kMaxPixelSide;
}

// A surface of the drawing fitted into w x h; null when it cannot be made.
cairo_surface_t* ReportPictureSurface(const Meta* meta, int w, int h)
{
    // A missing, empty or flat drawing is refused here, which keeps ReportPicturePlay from
    // dividing by zero.
    if (!meta || !meta->hasExtent || meta->maxX <= meta->minX || meta->maxY <= meta->minY ||
        !ReportPictureSizeFits(w, h))
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    // Cairo reports failure through the surface's status, not by a null pointer, and even a failed
    // surface is released.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    ReportPicturePlay(*meta, surface, w, h);
    return surface;
}

cairo_status_t ReportPictureAppend(void* closure, const unsigned char* data, unsigned int length)
{
    // The length is passed on because PNG data contains zero bytes, which would end a plain C
    // string early.
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// ---- The EMF writer ----------------------------------------------------------------------

class ReportPictureEmf {
public:
    // Writes the lowest byte first whatever the byte order of the machine, as EMF requires.
    void u32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes_.push_back(static_cast<char>(v >> (8 * i)));
    }
    void i32(int v) { u32(static_cast<uint32_t>(v)); }
    void f32(float v)
    {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        u32(bits);
    }
    // Starts a record; end() fills in its size.
    void begin(uint32_t type)
    {
        // Remembers where the record starts, so that end can put the size 4 bytes in, over the
        // zero written here. Only one start is kept, so records cannot be nested and each begin
        // needs its end before the next.
        start_ = bytes_.size();
        u32(type);
        u32(0);
        ++records_;
    }
    void end()
    {
        // Record sizes must be multiples of four. The size is taken after padding, so it includes
        // the added bytes: 142 bytes become 144.
        while ((bytes_.size() - start_) % 4)
            bytes_.push_back(0);
        const uint32_t size = static_cast<uint32_t>(bytes_.size() - start_);
        for (int i = 0; i < 4; ++i)
            bytes_[start_ + 4 + i] = static_cast<char>(size >> (8 * i));
    }
    void record(uint32_t type, std::initializer_list<int> values)
    {
        begin(type);
        for (int v : values)
            i32(v);
        end();
    }
    std::string& bytes() { return bytes_; }
    uint32_t records() const { return records_; }

private:
    std::string bytes_;
    size_t start_ = 0;
    uint32_t records_ = 0;
};

enum : uint32_t {
    kEmfHeader = 1,
    kEmfPolygon = 3,
    kEmfWindowExt = 9,
    kEmfWindowOrg = 10,
    kEmfViewportExt = 11,
    kEmfViewportOrg = 12,
    kEmfEof = 14,
    kEmfMapMode = 17,
    kEmfBackMode = 18,
    kEmfTextColour = 24,
    kEmfMoveTo = 27,
    kEmfSelect = 37,
    kEmfCreatePen = 38,
    kEmfCreateBrush = 39,
    kEmfDelete = 40,
    kEmfEllipse = 42,
    kEmfRectangle = 43,
    kEmfLineTo = 54,
    kEmfCreateFont = 82,
    kEmfTextOut = 84,
};
constexpr uint32_t kEmfNullPen = 0x80000008;
// Object slots: 1 the brush, 2 the pen, 3 the font.
constexpr int kEmfBrushSlot = 1, kEmfPenSlot = 2, kEmfFontSlot = 3;

void ReportPictureEmfPen(ReportPictureEmf& emf, int width, int colour, int dashed)
{
    // The slot must be free when this is called. Creating the pen does not put it to use, so a
    // select record follows; the zero after the width is the unused second coordinate of the pen's
    // size.
    emf.record(kEmfCreatePen, {kEmfPenSlot, dashed ? 1 : 0, width, 0, colour});
    emf.record(kEmfSelect, {kEmfPenSlot});
}

void ReportPictureEmfBrush(ReportPictureEmf& emf, int colour, int style, int hatch)
{
    emf.record(kEmfCreateBrush, {kEmfBrushSlot, style, colour, hatch});
    emf.record(kEmfSelect, {kEmfBrushSlot});
}

void ReportPictureEmfFont(ReportPictureEmf& emf, int height, int escapement, int bold)
{
    emf.begin(kEmfCreateFont);
    emf.i32(kEmfFontSlot);
    // A positive height means the cell height, the same meaning ReportPictureLayout gives it. The
    // escapement is written twice, once for the baseline and once for the characters, so the
    // letters turn with their line.
    emf.i32(height), emf.i32(0), emf.i32(escapement), emf.i32(escapement), emf.i32(bold ? 700 : 400);
    // Not italic, underlined or struck out; ANSI; TrueType only; left-handed
    // rotation; default quality and pitch.
    for (int b : {0, 0, 0, 0, 7, 16, 0, 0})
        emf.bytes().push_back(static_cast<char>(b));
    char16_t face[32] = {};
    // The name field is always 32 UTF-16 units. Copying stops after 31, which leaves the last one
    // zero as the terminator.
    for (int i = 0; kReportPictureFace[i] && i < 31; ++i)
        face[i] = static_cast<char16_t>(kReportPictureFace[i]);
    for (char16_t c : face)
        emf.bytes().push_back(static_cast<char>(c & 0xFF)), emf.bytes().push_back(static_cast<char>(c >> 8));
    emf.end();
    emf.record(kEmfSelect, {kEmfFontSlot});
}

void ReportPictureEmfText(ReportPictureEmf& emf, const Meta::Op& op)
{
    gchar* valid = g_utf8_make_valid(op.text.c_str(), -1);
    glong count = 0;
    // The count is in UTF-16 units, so a character outside the basic plane counts as two. If the
    // conversion fails, the result is null and the text is written with length 0.
    gunichar2* wide = g_utf8_to_utf16(valid, -1, nullptr, &count, nullptr);
    g_free(valid);
    const int n = wide ? static_cast<int>(count) : 0;
    // The string starts after 76 bytes of fixed fields, counted from the start of the record. Its
    // length is rounded up to four: 3 units take 6 bytes and occupy 8, and the padding written
    // below for odd counts must match this.
    const int stringOffset = 76, stringBytes = (2 * n + 3) / 4 * 4;
    emf.begin(kEmfTextOut);
    for (int v : {-1, -1, -1, -1})  // bounds not given
        emf.i32(v);
    emf.i32(1);  // compatible graphics mode
    emf.f32(0), emf.f32(0);
    emf.i32(op.a[0]), emf.i32(op.a[1]), emf.i32(n), emf.i32(stringOffset), emf.i32(0);
    for (int v : {0, 0, -1, -1})
        emf.i32(v);
    emf.i32(stringOffset + stringBytes);
    for (int i = 0; i < n; ++i)
        emf.bytes().push_back(static_cast<char>(wide[i] & 0xFF)),
            emf.bytes().push_back(static_cast<char>(wide[i] >> 8));
    if (n % 2)
        emf.bytes().append(2, '\0');
    // Differences of running totals lose nothing to rounding: a width of 10 over 3 units gives 3,
    // 3 and 4. With n at 0 the loop does not run, so there is no division by zero.
    for (int i = 0; i < n; ++i)  // the advances: the text's width shared out
        emf.i32(op.a[2] * (i + 1) / n - op.a[2] * i / n);
    emf.end();
    g_free(wide);
}

// The drawing fitted into w x h pixels on white, as EMF records.
std::string ReportPictureEmfBytes(const Meta& meta, int w, int h)
{
    ReportPictureEmf emf;
    // The header: bounds in pixels, frame in hundredths of a millimetre of a
    // 1024 x 768 screen of 320 x 240 mm.
    static const char16_t kDescription[] = u"Diamond picture\0";
    // Counts both closing zeros, the one written in the literal and the one the compiler adds, as
    // the description in an EMF header ends with two.
    const int descriptionChars = static_cast<int>(sizeof kDescription / sizeof kDescription[0]);
    emf.begin(kEmfHeader);
    emf.i32(0), emf.i32(0), emf.i32(w - 1), emf.i32(h - 1);
    // 320 mm over 1024 pixels is 31.25 hundredths of a millimetre for each pixel, so a width of
    // 512 gives a right edge of 16000 - 1 = 15999.
    emf.i32(0), emf.i32(0), emf.i32(RoundToInt(w * 31.25) - 1), emf.i32(RoundToInt(h * 31.25) - 1);
    emf.u32(0x464D4520), emf.u32(0x10000);
    emf.u32(0), emf.u32(0);  // file size and record count, filled in at the end
    emf.u32(4);              // handles: the three slots and the table's own
    // The description follows the fixed header fields, which take up 108 bytes; adding a field
    // before it would move this offset.
    emf.i32(descriptionChars), emf.i32(108), emf.i32(0);
    emf.i32(1024), emf.i32(768), emf.i32(320), emf.i32(240);
    emf.i32(0), emf.i32(0), emf.i32(0);
    emf.i32(320000), emf.i32(240000);
    for (char16_t c : kDescription)
        emf.bytes().push_back(static_cast<char>(c & 0xFF)), emf.bytes().push_back(static_cast<char>(c >> 8));
    emf.end();

    // White over the picture, then the drawing mapped into it.
    ReportPictureEmfBrush(emf, 0xFFFFFF, 0, 0);
    // Without a pen the white rectangle gets no border. Its far edges are left out when it is
    // drawn, so the next record asks for one pixel more each way.
    emf.record(kEmfSelect, {static_cast<int>(kEmfNullPen)});
    emf.record(kEmfRectangle, {0, 0, w + 1, h + 1});
    emf.record(kEmfDelete, {kEmfBrushSlot});
    // The limits are rounded outwards, since the window takes whole units: -1.5 on the left
    // becomes -2 and 10.2 on the right becomes 11, so no edge of the drawing is cut off.
    const int left = static_cast<int>(std::floor(meta.minX)), top = static_cast<int>(std::ceil(meta.maxY));
    const int right = static_cast<int>(std::ceil(meta.maxX)), bottom = static_cast<int>(std::floor(meta.minY));
    emf.record(kEmfMapMode, {8});
    emf.record(kEmfWindowOrg, {left, top});
    emf.record(kEmfWindowExt, {right - left, top - bottom});
    emf.record(kEmfViewportOrg, {0, 0});
    // The negative height turns the y axis over: the top of the window falls on pixel row 0 and
    // the bottom on row h, the same mapping as in ReportPictureView.
    emf.record(kEmfViewportExt, {w, -h});
    ReportPictureEmfPen(emf, 1, 0, 0);
    ReportPictureEmfBrush(emf, 0, 0, 0);
    ReportPictureEmfFont(emf, METAFILE_PICTURE::kDefaultFontHeight, 0, 0);
    for (const Meta::Op& op : meta.ops) {
        switch (op.kind) {
        case Meta::Pen:
            // A stock pen is selected first so that the recorded one is no longer in use when it
            // is deleted. Its slot is then free for the new pen; brush and font changes below
            // follow the same three steps.
            emf.record(kEmfSelect, {static_cast<int>(kEmfNullPen)});
            emf.record(kEmfDelete, {kEmfPenSlot});
            ReportPictureEmfPen(emf, op.a[0], op.a[1], op.a[2]);
            break;
        case Meta::Brush:
            emf.record(kEmfSelect, {static_cast<int>(0x80000005)});  // the hollow brush
            emf.record(kEmfDelete, {kEmfBrushSlot});
            ReportPictureEmfBrush(emf, op.a[0], op.a[1], op.a[2]);
            break;
        case Meta::TextColour:
            emf.record(kEmfTextColour, {op.a[0]});
            break;
        case Meta::Font:
            emf.record(kEmfSelect, {static_cast<int>(0x8000000D)});  // the system font
            emf.record(kEmfDelete, {kEmfFontSlot});
            ReportPictureEmfFont(emf, op.a[2], op.a[0], op.a[1]);
            break;
        case Meta::BackMode:
            emf.record(kEmfBackMode, {op.a[0]});
            break;
        case Meta::Rectangle:
            emf.record(kEmfRectangle, {op.a[0], op.a[1], op.a[2], op.a[3]});
            break;
        case Meta::Ellipse:
            emf.record(kEmfEllipse, {op.a[0], op.a[1], op.a[2], op.a[3]});
            break;
        case Meta::Polygon: {
            emf.begin(kEmfPolygon);
            // Reading the first point is allowed because drawPolygon records no polygon with fewer
            // than one point.
            int l = op.points[0], r = l, t = op.points[1], b = t;
            for (size_t i = 0; i + 1 < op.points.size(); i += 2) {
                l = std::min(l, op.points[i]), r = std::max(r, op.points[i]);
                t = std::min(t, op.points[i + 1]), b = std::max(b, op.points[i + 1]);
            }
            emf.i32(l), emf.i32(t), emf.i32(r), emf.i32(b);
            emf.i32(static_cast<int>(op.points.size() / 2));
            for (int v : op.points)
                emf.i32(v);
            emf.end();
            break;
        }
        case Meta::MoveTo:
            emf.record(kEmfMoveTo, {op.a[0], op.a[1]});
            break;
        case Meta::LineTo:
            emf.record(kEmfLineTo, {op.a[0], op.a[1]});
            break;
        case Meta::Text:
            ReportPictureEmfText(emf, op);
            break;
        }
    }
    // The last value repeats this record's own size: 8 bytes of type and size plus three integers
    // make 20.
    emf.record(kEmfEof, {0, 16, 20});
    std::string& bytes = emf.bytes();
    const uint32_t size = static_cast<uint32_t>(bytes.size()), records = emf.records();
    for (int i = 0; i < 4; ++i) {
        // Offsets 48 and 52 are the two zeros left in the header. They can be filled in only now,
        // once the end record has been added and counted.
        bytes[48 + i] = static_cast<char>(size >> (8 * i));
        bytes[52 + i] = static_cast<char>(records >> (8 * i));
    }
    return bytes;
}

// Where a picture file named by a report goes; empty for a name with a
// drive letter.
std::string ReportPictureTarget(const char* fileName)
{
    if (!fileName || !*fileName || platform::hasDriveLetter(fileName))
        return {};
    return platform::outputFilePath(fileName);
}

}  // namespace

// ---- Settings ----------------------------------------------------------------------------

SECTION_SETTINGS::SECTION_SETTINGS(const char* iniFile, const char* section)
        : iniFile_(iniFile ? iniFile : ""), section_(section ? section : "")
{
}

// The file is looked up and read on every call, so edits to it take effect at once. A missing
// file, a missing key and an empty value all give an empty string. The limit counts a terminating
// zero, so 1024 allows 1023 bytes; it must be at least 1, because the subtraction is unsigned.
std::string SECTION_SETTINGS::value(const char* key, size_t most) const
{
    if (!key || iniFile_.empty() || platform::hasDriveLetter(iniFile_))
        return {};
    const std::optional<std::string> file = platform::findExisting(platform::toNativePath(iniFile_));
    if (!file)
        return {};
    std::string text = platform::iniGetString(*file, section_, key, "");
    if (text.size() > most - 1)
        text.resize(most - 1);
    return text;
}

int SECTION_SETTINGS::readInt(int* out, const char* key)
{
    const std::string text = value(key, 1024);
    int number = 0;
    // Only the leading number has to parse, so "12pt" gives 12. On failure out keeps its old
    // value, which lets a caller set its default beforehand.
    if (text.empty() || std::sscanf(text.c_str(), "%d", &number) != 1)
        return 1;
    if (out)
        *out = number;
    return 0;
}

int SECTION_SETTINGS::readString(const char** out, const char* key)
{
    // One buffer for the whole process, as the callers expect.
    static std::string shared;
    // The pointer handed out stays good only until the next successful readString on any object,
    // so a caller that needs the text longer must copy it. A failed read leaves the shared text
    // alone.
    std::string text = value(key, 1024);
    if (text.empty())
        return 1;
    shared = std::move(text);
    if (out)
        *out = shared.c_str();
    return 0;
}

int SECTION_SETTINGS::readColour(uint8_t out[4], const char* key)
{
    return ParseRgbColour(value(key, 180).c_str(), out) ? 0 : 1;
}

namespace {

// Every read fails and touches no output, so callers stay with the values they already had.
class ReportPictureNoSettings final : public PICTURE_SETTINGS {
public:
    int readInt(int*, const char*) override { return 1; }
    int readString(const char**, const char*) override { return 1; }
    int readColour(uint8_t*, const char*) override { return 1; }
};

}  // namespace

PICTURE_SETTINGS* NoPictureSettings()
{
    // One object serves all callers and lives as long as the process, so it must not be deleted.
    static ReportPictureNoSettings none;
    return &none;
}

// ---- METAFILE_PICTURE --------------------------------------------------------------------

void DestroyReportPicture(REPORT_PICTURE* picture) { delete picture; }

// Recording starts with construction and goes on until closeDrawing takes the recording away.
METAFILE_PICTURE::METAFILE_PICTURE(int width, int height)
        : width_(width), height_(height), recording_(std::make_unique<PICTURE_METAFILE>())
{
}

METAFILE_PICTURE::~METAFILE_PICTURE() = default;

void METAFILE_PICTURE::setPen(int width, uint8_t red, uint8_t green, uint8_t blue, uint8_t dashed)
{
    if (!recording_)
        return;
    // The colour is packed with red lowest: red 255, green 128, blue 0 gives 255 + 128 * 256 =
    // 33023.
    recording_->ops.push_back({Meta::Pen, {width, red | green << 8 | blue << 16, dashed ? 1 : 0}, {}, {}});
    // The extent is widened as shapes arrive, by the pen in force at that moment, so the width has
    // to be known here and not only during replay.
    recording_->penWidth = width;
}

void METAFILE_PICTURE::setBrush(uint8_t red, uint8_t green, uint8_t blue, int style, int hatch)
{
    if (recording_)
        recording_->ops.push_back({Meta::Brush, {red | green << 8 | blue << 16, style, hatch}, {}, {}});
}

void METAFILE_PICTURE::setTextColour(uint8_t red, uint8_t green, uint8_t blue)
{
    if (recording_)
        recording_->ops.push_back({Meta::TextColour, {red | green << 8 | blue << 16}, {}, {}});
}

void METAFILE_PICTURE::setFont(int escapement, uint8_t bold, int height)
{
    if (!recording_)
        return;
    const int used = height == 0 ? kDefaultFontHeight : height;
    recording_->ops.push_back({Meta::Font, {escapement, bold ? 1 : 0, used}, {}, {}});
    // Copied into the picture itself because measuring text uses these members, not the recording.
    // Text can therefore still be measured, in the last font set, after the drawing is closed.
    fontHeight_ = used;
    escapement_ = escapement;
    bold_ = bold != 0;
}

int METAFILE_PICTURE::setBackgroundMode(int mode)
{
    if (!recording_)
        return 0;
    // The old mode is returned so that a caller can restore it. It is 2 on a new picture; 0 means
    // the drawing is already closed.
    const int previous = recording_->backMode;
    recording_->backMode = mode;
    recording_->ops.push_back({Meta::BackMode, {mode}, {}, {}});
    return previous;
}

// Keeps the bounds that getBounds reports, apart from the recording's extent: they use the
// unrounded coordinates, leave out the pen width and go on growing after the drawing is closed.
// Top is the larger y.
void METAFILE_PICTURE::addBounds(double x1, double y1, double x2, double y2)
{
    if (noBounds_) {
        left_ = std::min(x1, x2), right_ = std::max(x1, x2);
        top_ = std::max(y1, y2), bottom_ = std::min(y1, y2);
        noBounds_ = false;
        return;
    }
    left_ = std::min({left_, x1, x2}), right_ = std::max({right_, x1, x2});
    top_ = std::max({top_, y1, y2}), bottom_ = std::min({bottom_, y1, y2});
}

void METAFILE_PICTURE::drawRectangle(double x1, double y1, double x2, double y2)
{
    if (recording_) {
        const int a = RoundToInt(x1), b = RoundToInt(y1), c = RoundToInt(x2), d = RoundToInt(y2);
        recording_->ops.push_back({Meta::Rectangle, {a, b, c, d}, {}, {}});
        // Two opposite corners are enough, in whichever order they come, because cover takes the
        // least and greatest of each coordinate.
        recording_->coverStroke(a, b), recording_->coverStroke(c, d);
    }
    addBounds(x1, y1, x2, y2);
}

void METAFILE_PICTURE::drawEllipse(double x1, double y1, double x2, double y2)
{
    if (recording_) {
        const int a = RoundToInt(x1), b = RoundToInt(y1), c = RoundToInt(x2), d = RoundToInt(y2);
        recording_->ops.push_back({Meta::Ellipse, {a, b, c, d}, {}, {}});
        recording_->coverStroke(a, b), recording_->coverStroke(c, d);
    }
    addBounds(x1, y1, x2, y2);
}

void METAFILE_PICTURE::drawPolygon(const double* xs, const double* ys, int count)
{
    if (!xs || !ys || count <= 0 || !recording_)
        return;
    Meta::Op op{Meta::Polygon, {}, {}, {}};
    op.points.reserve(2 * static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        op.points.push_back(RoundToInt(xs[i]));
        op.points.push_back(RoundToInt(ys[i]));
        recording_->coverStroke(op.points[2 * i], op.points[2 * i + 1]);
    }
    recording_->ops.push_back(std::move(op));
}

void METAFILE_PICTURE::moveTo(double x, double y)
{
    if (recording_) {
        // A move leaves no mark, so the recorded extent is not widened here; lineTo covers the
        // starting point if a line follows.
        recording_->x = RoundToInt(x), recording_->y = RoundToInt(y);
        recording_->ops.push_back({Meta::MoveTo, {recording_->x, recording_->y}, {}, {}});
    }
    addBounds(x, y, x, y);
}

void METAFILE_PICTURE::lineTo(double x, double y)
{
    if (recording_) {
        // This must come before the current point is overwritten, as it covers the start of the
        // line.
        recording_->coverStroke(recording_->x, recording_->y);
        recording_->x = RoundToInt(x), recording_->y = RoundToInt(y);
        recording_->ops.push_back({Meta::LineTo, {recording_->x, recording_->y}, {}, {}});
        recording_->coverStroke(recording_->x, recording_->y);
    }
    addBounds(x, y, x, y);
}

void METAFILE_PICTURE::drawLine(double x1, double y1, double x2, double y2)
{
    moveTo(x1, y1);
    lineTo(x2, y2);
}

void METAFILE_PICTURE::getTextExtent(const char* text, int* width, int* height)
{
    if (!text)
        return;
    int w = 0, h = 0;
    // Measured at the logical font height, so the results are in drawing units. Either output
    // pointer may be null; null text leaves both untouched.
    ReportPictureMeasure(ReportPictureUtf8(text), fontHeight_, bold_, &w, &h);
    if (width)
        *width = w;
    if (height)
        *height = h;
}

void METAFILE_PICTURE::drawText(double x, double y, const char* text)
{
    if (!text)
        return;
    int w = 0, h = 0;
    getTextExtent(text, &w, &h);
    const double a = -ReportPictureRadians(escapement_);
    const double farX = x + w * std::cos(a) + h * std::sin(a), farY = y + w * std::sin(a) - h * std::cos(a);
    if (recording_) {
        const int px = RoundToInt(x), py = RoundToInt(y);
        // The measured size is stored with the text. The Cairo replay uses it for the white box
        // and the EMF writer shares the width out among the characters.
        recording_->ops.push_back({Meta::Text, {px, py, w, h}, {}, ReportPictureUtf8(text)});
        // The box the text covers: along its direction, then down its cell.
        const double t = ReportPictureRadians(escapement_);
        const double ux = std::cos(t), uy = std::sin(t), dx = std::sin(t), dy = -std::cos(t);
        // The two low bits of i pick the corners: the anchor, the end of the line, the point below
        // the anchor and the one below the end. For text 40 by 10 at (0, 0) with escapement 900
        // they span x from 0 to 10 and y from 0 to 40.
        for (int i = 0; i < 4; ++i) {
            const double along = (i & 1) ? w : 0, down = (i & 2) ? h : 0;
            recording_->cover(px + along * ux + down * dx, py + along * uy + down * dy);
        }
    }
    addBounds(x, y, farX, farY);
}

void METAFILE_PICTURE::getSize(int* width, int* height)
{
    if (width)
        *width = width_;
    if (height)
        *height = height_;
}

void METAFILE_PICTURE::getSizeHundredths(double* width, double* height)
{
    if (width)
        *width = width_ * 0.01;
    if (height)
        *height = height_ * 0.01;
}

void METAFILE_PICTURE::getBounds(double* left, double* top, double* right, double* bottom)
{
    if (left)
        *left = left_;
    if (top)
        *top = top_;
    if (right)
        *right = right_;
    if (bottom)
        *bottom = bottom_;
}

// The caller becomes the owner of the recording. From then on drawing calls record nothing, and a
// second call returns null.
PICTURE_METAFILE* METAFILE_PICTURE::closeDrawing() { return recording_.release(); }

bool METAFILE_PICTURE::copyToClipboard()
{
    DeletePictureMetafile(closeDrawing());
    return false;
}

NAMED_METAFILE_PICTURE::NAMED_METAFILE_PICTURE(int width, int height, const char* name)
        : METAFILE_PICTURE(width, height), name_(name ? name : "")
{
}

SECTION_PICTURE::SECTION_PICTURE(int width, int height, const char* name, const char* iniFile, const char* section)
        : NAMED_METAFILE_PICTURE(width, height, name), settings_(iniFile, section)
{
}

SECTION_PICTURE* CreateSectionPicture(int width, int height, const char* name, const char* iniFile, const char* section)
{
    // Returns null when there is no memory for the object; otherwise the caller owns the picture.
    return new (std::nothrow) SECTION_PICTURE(width, height, name, iniFile, section);
}

// ---- FILE_PICTURE ------------------------------------------------------------------------

FILE_PICTURE::FILE_PICTURE(int width, int height, const char* emfName, const char* bmpName, const char* pngName,
                           const char* gifName, int pixelWidth, int pixelHeight, const char* iniFile,
                           const char* section)
        : METAFILE_PICTURE(width, height), settings_(iniFile, section), emf_(emfName ? emfName : ""),
          bmp_(bmpName ? bmpName : ""), png_(pngName ? pngName : ""), gif_(gifName ? gifName : ""),
          pixelWidth_(pixelWidth), pixelHeight_(pixelHeight)
{
}

FILE_PICTURE::~FILE_PICTURE() { DeletePictureMetafile(metafile_); }

// Ends the drawing and keeps the recording for the writers. It works once for each picture: a
// second call is refused while the metafile is held, and after deleteMetafile there is no
// recording left to take.
bool FILE_PICTURE::closeToMetafile()
{
    if (metafile_)
        return false;
    metafile_ = closeDrawing();
    return metafile_ != nullptr;
}

bool FILE_PICTURE::deleteMetafile()
{
    if (!metafile_)
        return false;
    DeletePictureMetafile(metafile_);
    metafile_ = nullptr;
    return true;
}

double PictureMetafileAspect(const PICTURE_METAFILE* metafile)
{
    // 0 stands for having no usable shape, and it also keeps the division below from a zero
    // height.
    if (!metafile || !metafile->hasExtent || metafile->maxX <= metafile->minX || metafile->maxY <= metafile->minY)
        return 0;
    return (metafile->maxX - metafile->minX) / (metafile->maxY - metafile->minY);
}

bool FILE_PICTURE::fitPixelSize(int* width, int* height) const
{
    int w = pixelWidth_, h = pixelHeight_;
    const double r = PictureMetafileAspect(metafile_);
    if (!ReportPictureSizeFits(w, h) || r <= 0)
        return false;
    // Shrinks one side of the pixel box to keep the drawing's proportions. In a 400 x 300 box a
    // ratio of 2 gives 400 x 200 and a ratio of 1 gives 300 x 300. Very thin drawings still get
    // one pixel.
    if (r > double(w) / h)
        h = std::max(1, static_cast<int>(w / r));
    else
        w = std::max(1, static_cast<int>(r * h));
    if (width)
        *width = w;
    if (height)
        *height = h;
    return true;
}

bool FILE_PICTURE::writeEmf(const char* fileName) const
{
    int w = 0, h = 0;
    const std::string target = ReportPictureTarget(fileName);
    // fitPixelSize also fails when no metafile is held, so the pointer can be dereferenced below.
    if (target.empty() || !fitPixelSize(&w, &h))
        return false;
    return platform::writeFileAtomic(target, ReportPictureEmfBytes(*metafile_, w, h));
}

bool FILE_PICTURE::writeBmp(const char* fileName) const
{
    int w = 0, h = 0;
    const std::string target = ReportPictureTarget(fileName);
    if (target.empty() || !fitPixelSize(&w, &h))
        return false;
    cairo_surface_t* surface = ReportPictureSurface(metafile_, w, h);
    if (!surface)
        return false;
    // BMP rows are padded to four bytes: 5 pixels take 15 bytes and occupy 16. The 64-bit type
    // keeps the product with the height from overflowing.
    const uint64_t row = (uint64_t(w) * 3 + 3) / 4 * 4, image = row * uint64_t(h);
    std::string header;
    auto put = [&](uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            header.push_back(static_cast<char>(v >> (8 * i)));
    };
    // Numbers go out lowest byte first. The pixels start at 54, after a file header of 14 bytes
    // and an info header of 40.
    put(19778, 2), put(14 + 40 + image, 4), put(0, 2), put(0, 2), put(54, 4);
    put(40, 4), put(w, 4), put(h, 4), put(1, 2), put(24, 2), put(0, 4), put(image, 4);
    put(0, 4), put(0, 4), put(0, 4), put(0, 4);
    platform::AtomicFileWriter file(target);
    bool ok = file.write(header.data(), header.size());
    const unsigned char* pixels = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // The buffer starts zeroed and the loop writes only the first 3 * w bytes, so the padding at
    // the end stays zero in each row.
    std::vector<unsigned char> line(row, 0);
    // With a positive height in the header, BMP stores the bottom row first, so the surface is
    // read from its last row upwards.
    for (int y = h - 1; ok && y >= 0; --y) {
        const unsigned char* source = pixels + static_cast<size_t>(y) * stride;
        for (int x = 0; x < w; ++x) {
            uint32_t pixel;
            // Cairo keeps each pixel as a 32-bit number in the machine's byte order. Reading it
            // whole and shifting gives blue, green, red, the order BMP wants, on any machine.
            std::memcpy(&pixel, source + 4 * x, 4);
            line[3 * x] = pixel & 0xFF, line[3 * x + 1] = (pixel >> 8) & 0xFF, line[3 * x + 2] = (pixel >> 16) & 0xFF;
        }
        ok = file.write(line.data(), line.size());
    }
    cairo_surface_destroy(surface);
    // The file is committed only when the header and all rows were written.
    return ok && file.commit();
}

// Draws at exactly the size given, without fitting it, so a caller that wants the proportions kept
// must work them out, for instance from PictureMetafileAspect. The string keeps its old content if
// no surface can be made, but may hold part of an image if encoding fails.
bool RenderPictureMetafilePng(const PICTURE_METAFILE* metafile, int width, int height, std::string* png)
{
    if (!png)
        return false;
    cairo_surface_t* surface = ReportPictureSurface(metafile, width, height);
    if (!surface)
        return false;
    png->clear();
    const bool ok = cairo_surface_write_to_png_stream(surface, &ReportPictureAppend, png) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

bool FILE_PICTURE::renderPng(std::string* png) const
{
    int w = 0, h = 0;
    return fitPixelSize(&w, &h) && RenderPictureMetafilePng(metafile_, w, h, png);
}
