/*
 * Software 2D drawing onto a 24-bit bitmap, with the tool-facing layer that feeds it.
 * CVitrel2DSceneDraw checks its arguments, adds its offset and forwards each call to a SceneDC,
 * whose selected pen, brush, colours, mix mode and clip are the shared state. OverlayDC carries
 * the calls out: shapes and text go through a Painter, which renders white coverage into a mask
 * and then lays a colour through it, while pixel fills, blits and images write to the bitmap
 * directly. Both routes test the clip for each pixel, and the bitmap itself ignores writes outside
 * its bounds.
 */
#include "viewer/scene/Scene2DDraw.h"

#include <wx/graphics.h>
#include <wx/image.h>

#include <algorithm>
#include <cmath>

// Rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes, and (15 + 3) & ~3
// gives a stride of 16. Negative sizes become 0, and the pixels start black.
OverlayBitmap::OverlayBitmap(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      stride_((static_cast<size_t>(width_) * 3 + 3) & ~static_cast<size_t>(3)),
      bits_(stride_ * static_cast<size_t>(height_), 0)
{
}

// Rows are stored bottom-up, so y = 0 is the last row in memory: with height 10, y = 0 starts at 9
// * stride. Outside the bitmap the answer is null, which the pixel routines rely on as their
// bounds check.
uint8_t* OverlayBitmap::At(int x, int y)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return nullptr;
    return bits_.data() + static_cast<size_t>(height_ - 1 - y) * stride_ + static_cast<size_t>(x) * 3;
}

// The bytes lie in memory as blue, green, red, while a SceneColour keeps red in its lowest byte,
// hence the reversed indices. A point outside reads as 0, which can't be told from a black pixel.
SceneColour OverlayBitmap::GetPixel(int x, int y) const
{
    const uint8_t* p = const_cast<OverlayBitmap*>(this)->At(x, y);
    return p ? (SceneColour(p[2]) | SceneColour(p[1]) << 8 | SceneColour(p[0]) << 16) : 0;
}

void OverlayBitmap::SetPixel(int x, int y, SceneColour colour)
{
    if (uint8_t* p = At(x, y)) {
        p[2] = static_cast<uint8_t>(colour & 0xFF);
        p[1] = static_cast<uint8_t>(colour >> 8 & 0xFF);
        p[0] = static_cast<uint8_t>(colour >> 16 & 0xFF);
    }
}

// The objects are static, so the pointers stay valid and must not be freed. Brushes and pens are
// picked by position in their tables, so the table order has to follow the STOCK_ constants. An
// unknown index gives null.
const void* SceneStockObject(int index)
{
    static const SceneBrush brushes[] = {{0xFFFFFF}, {0xC0C0C0}, {0x808080}, {0x404040}, {0}, {0, SCENE_HOLLOW}};
    static const ScenePen pens[] = {{0xFFFFFF, 1}, {0, 1}, {0, 1, SCENE_HOLLOW}};
    static const SceneFont font{0};
    static const SceneBrush dcBrush{0, SCENE_DC_COLOUR};
    static const ScenePen dcPen{0, 1, SCENE_DC_COLOUR};
    if (index >= 0 && index <= STOCK_NULL_BRUSH)
        return &brushes[index];
    if (index >= STOCK_WHITE_PEN && index <= STOCK_NULL_PEN)
        return &pens[index - STOCK_WHITE_PEN];
    switch (index) {
    case STOCK_DEFAULT_FONT:
        return &font;
    case STOCK_DC_BRUSH:
        return &dcBrush;
    case STOCK_DC_PEN:
        return &dcPen;
    default:
        return nullptr;
    }
}

namespace {

// Decides whether a pen or brush paints at all, and in which colour: its own, or the device
// context's for the DC colour style. A hollow style leaves the output colour unset, so callers
// must test the result before using it.
bool Paints(int style, SceneColour own, SceneColour dcColour, SceneColour* colour)
{
    if (style == SCENE_HOLLOW)
        return false;
    *colour = style == SCENE_DC_COLOUR ? dcColour : own;
    return true;
}

}  // namespace

bool SceneDC::PenColour(const ScenePen* with, SceneColour* colour) const
{
    return with && Paints(with->style, with->colour, penColour, colour);
}

bool SceneDC::BrushColour(const SceneBrush* with, SceneColour* colour) const
{
    return with && Paints(with->style, with->colour, brushColour, colour);
}

// The right and bottom edges are exclusive: a clip from 0 to 10 lets through 0 to 9. An empty clip
// rectangle hides everything, unlike having no clip.
bool SceneDC::Visible(int x, int y) const
{
    return !clipped || (x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom);
}

// True means the existing bitmap was kept with its contents; false means a new black one took its
// place, so the caller has to draw it again and drop pointers to the old one.
bool UpdateOverlayBitmap(std::unique_ptr<OverlayBitmap>& holder, int width, int height)
{
    if (holder && holder->Width() == width && holder->Height() == height)
        return true;
    holder = std::make_unique<OverlayBitmap>(width, height);
    return false;
}

namespace {

// The XOR mode undoes itself when the same drawing is repeated: 0x00FF00 ^ 0xFFFFFF gives
// 0xFF00FF, and a second pass gives 0x00FF00 back. The NOT mode ignores the colour, and other
// modes simply copy it.
SceneColour Mix(int rop2, SceneColour destination, SceneColour colour)
{
    switch (rop2) {
    case ROP2_NOT:
        return ~destination & 0xFFFFFF;
    case ROP2_XORPEN:
        return (destination ^ colour) & 0xFFFFFF;
    default:
        return colour & 0xFFFFFF;
    }
}

}  // namespace

// Draws one shape in white into a coverage mask of the bitmap's size, then
// lays the colour through the mask with the mix mode.
class OverlayDC::Painter {
public:
    // The mask starts black. There may be no graphics context afterwards, so callers check gc()
    // before drawing.
    Painter(OverlayDC& dc) : dc_(dc), mask_(dc.bitmap->Width(), dc.bitmap->Height(), true)
    {
        gc_ = mask_.IsOk() ? wxGraphicsContext::Create(mask_) : nullptr;
        // Without antialiasing, edges are fully covered or not at all, so the colour goes down
        // without blended fringes.
        if (gc_)
            gc_->SetAntialiasMode(wxANTIALIAS_NONE);
    }
    ~Painter() { delete gc_; }
    wxGraphicsContext* gc() { return gc_; }
    void Outline(float width = 1.0f)
    {
        gc_->SetPen(gc_->CreatePen(wxGraphicsPenInfo(*wxWHITE, std::max(1.0f, width))));
        gc_->SetBrush(*wxTRANSPARENT_BRUSH);
    }
    void Fill()
    {
        gc_->SetPen(*wxTRANSPARENT_PEN);
        gc_->SetBrush(*wxWHITE_BRUSH);
    }
    // Ends the drawing and lays the colour down.
    void Apply(SceneColour colour)
    {
        // A context made on a wxImage writes its drawing back when it is destroyed, so it has to
        // go before the mask is read. After this the painter can't draw any more; each further
        // colour needs a new Painter.
        delete gc_;
        gc_ = nullptr;
        const unsigned char* data = mask_.GetData();
        const int w = mask_.GetWidth(), h = mask_.GetHeight();
        // The whole mask is scanned however small the shape, so the cost of a shape grows with the
        // bitmap's size. One channel is enough to test, as the drawing is white on black.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (data[(static_cast<size_t>(y) * w + x) * 3] > 127 && dc_.Visible(x, y))
                    dc_.bitmap->SetPixel(x, y, Mix(dc_.rop2, dc_.bitmap->GetPixel(x, y), colour));
    }

private:
    OverlayDC& dc_;
    wxImage mask_;
    wxGraphicsContext* gc_ = nullptr;
};

bool OverlayDC::LineTo(int x, int y)
{
    Painter painter(*this);
    if (!painter.gc())
        return false;
    painter.Outline();
    // The half-pixel shift puts the line through pixel centres, so a one-pixel pen covers whole
    // pixels instead of straddling two.
    painter.gc()->StrokeLine(position_.x + 0.5, position_.y + 0.5, x + 0.5, y + 0.5);
    SceneColour colour;
    if (PenColour(pen, &colour))
        painter.Apply(colour);
    // The position moves on even when the pen is hollow or missing, so a chain of lines stays
    // connected. Only a failed painter leaves it where it was.
    position_ = {x, y};
    return true;
}

// Bypasses the mix mode, and answers the requested colour even when the clip or the bitmap's edge
// kept it from being written.
SceneColour OverlayDC::SetPixel(int x, int y, SceneColour colour)
{
    if (Visible(x, y))
        bitmap->SetPixel(x, y, colour);
    return colour;
}

void OverlayDC::FillRect(const SceneRect& rect, SceneColour colour)
{
    // Solid fills replace the pixels whatever the mix mode.
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            if (Visible(x, y))
                bitmap->SetPixel(x, y, colour);
}

// The shape is drawn twice, first for the brush and then for the pen, each with its own mask
// because Apply ends a painter. The callback must therefore give the same geometry on each call.
// The outline goes over the fill, and in XOR mode the pixels covered by both are mixed twice.
bool OverlayDC::PaintShape(const std::function<void(wxGraphicsContext*)>& shape)
{
    {
        Painter fill(*this);
        if (!fill.gc())
            return false;
        SceneColour colour;
        if (BrushColour(brush, &colour)) {
            fill.Fill();
            shape(fill.gc());
            fill.Apply(colour);
        }
    }
    SceneColour colour;
    if (PenColour(pen, &colour)) {
        Painter outline(*this);
        outline.Outline(pen->width);
        shape(outline.gc());
        outline.Apply(colour);
    }
    return true;
}

bool OverlayDC::Ellipse(const SceneRect& rect)
{
    return PaintShape([&rect](wxGraphicsContext* gc) {
        // The outline runs through the centres of the border pixels. A rectangle from 0 to 10
        // becomes 0.5 to 9.5, so a one-pixel pen touches pixels 0 to 9 and the right and bottom
        // edges stay exclusive.
        gc->DrawEllipse(rect.left + 0.5, rect.top + 0.5, rect.right - rect.left - 1, rect.bottom - rect.top - 1);
    });
}

bool OverlayDC::Rectangle(const SceneRect& rect)
{
    return PaintShape([&rect](wxGraphicsContext* gc) {
        gc->DrawRectangle(rect.left + 0.5, rect.top + 0.5, rect.right - rect.left - 1, rect.bottom - rect.top - 1);
    });
}

bool OverlayDC::RoundRect(const SceneRect& rect, int cornerWidth, int cornerHeight)
{
    // The corner sizes are full diameters, and the graphics call takes a single radius, so the
    // smaller one decides: 10 by 6 gives a radius of 3.
    const double radius = std::min(cornerWidth, cornerHeight) / 2.0;
    return PaintShape([&rect, radius](wxGraphicsContext* gc) {
        gc->DrawRoundedRectangle(rect.left + 0.5, rect.top + 0.5, rect.right - rect.left - 1,
                                 rect.bottom - rect.top - 1, radius);
    });
}

bool OverlayDC::Polygon(const std::vector<ScenePoint>& points)
{
    if (points.empty())
        return false;
    std::vector<wxPoint2DDouble> at;
    for (const ScenePoint& p : points)
        at.emplace_back(p.x + 0.5, p.y + 0.5);
    // Repeating the first point closes the outline for the pen. The empty check above is what
    // makes front() valid here.
    at.push_back(at.front());
    // With the odd-even rule, areas that the outline encloses twice stay unfilled.
    return PaintShape([&at](wxGraphicsContext* gc) { gc->DrawLines(at.size(), at.data(), wxODDEVEN_RULE); });
}

bool OverlayDC::TextOut(int x, int y, const std::string& text)
{
    Painter painter(*this);
    if (!painter.gc())
        return false;
    wxFont face = *wxNORMAL_FONT;
    // A height of 0 or less, or no font at all, keeps the toolkit's normal font at its own size.
    if (font && font->height > 0)
        face.SetPixelSize(wxSize(0, font->height));
    painter.gc()->SetFont(face, *wxWHITE);
    painter.gc()->DrawText(wxString::FromUTF8(text), x, y);
    // Text takes the text colour, not the pen or brush, and leaves its background untouched, but
    // it still obeys the mix mode and the clip.
    painter.Apply(textColour);
    return true;
}

// Draws with the pen and brush passed in, which hide the selected ones of the same names. Points
// are used as given, without the half-pixel shift of Polygon.
bool OverlayDC::Path(const std::vector<ScenePointF>& points, const ScenePen* pen, const SceneBrush* brush,
                     bool closed)
{
    Painter painter(*this);
    if (!painter.gc() || points.empty())
        return false;
    std::vector<wxPoint2DDouble> at;
    for (const ScenePointF& p : points)
        at.emplace_back(p.x, p.y);
    if (closed)
        at.push_back(at.front());
    SceneColour colour;
    if (BrushColour(brush, &colour)) {
        painter.Fill();
        painter.gc()->DrawLines(at.size(), at.data(), wxODDEVEN_RULE);
        // Brush and pen exclude each other: the pen is considered only when the brush is null. A
        // hollow brush therefore suppresses the outline too, and the call still answers true.
        painter.Apply(colour);
    } else if (!brush && PenColour(pen, &colour)) {
        painter.Outline(pen->width);
        painter.gc()->StrokeLines(at.size(), at.data());
        painter.Apply(colour);
    }
    return true;
}

bool OverlayDC::StretchBlt(const SceneRect& to, SceneDC* source, const SceneRect& from, uint32_t rop)
{
    // The 64-bit arithmetic keeps the differences, and the products in the scaling below, from
    // overflowing int.
    const int64_t width = int64_t(to.right) - to.left, height = int64_t(to.bottom) - to.top;
    const int64_t sourceWidth = int64_t(from.right) - from.left, sourceHeight = int64_t(from.bottom) - from.top;
    if (!source || width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0)
        return false;
    // Only the part inside the overlay; read whole before writing, as the
    // source may be this context.
    const int left = std::max(to.left, 0), top = std::max(to.top, 0);
    const int right = std::min(to.right, bitmap->Width()), bottom = std::min(to.bottom, bitmap->Height());
    // A target wholly outside the overlay counts as done, whereas an empty or reversed rectangle
    // was refused above.
    if (left >= right || top >= bottom)
        return true;
    const size_t columns = static_cast<size_t>(right - left);
    std::vector<SceneColour> block(columns * static_cast<size_t>(bottom - top));
    // Takes the nearest source pixel, rounding down. Stretching 2 columns onto 4 reads columns 0 *
    // 2 / 4 = 0, 0, 1 and 1. Offsets count from the unclipped target edge, so cutting off the part
    // outside doesn't shift the picture.
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            block[static_cast<size_t>(y - top) * columns + static_cast<size_t>(x - left)] =
                source->GetPixel(static_cast<int>(from.left + (x - int64_t(to.left)) * sourceWidth / width),
                                 static_cast<int>(from.top + (y - int64_t(to.top)) * sourceHeight / height));
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            if (!Visible(x, y))
                continue;
            SceneColour colour = block[static_cast<size_t>(y - top) * columns + static_cast<size_t>(x - left)];
            // Other raster codes are treated as a plain copy, and the device context's mix mode
            // plays no part.
            if (rop == RASTER_SRCINVERT)
                colour ^= bitmap->GetPixel(x, y);
            bitmap->SetPixel(x, y, colour);
        }
    return true;
}

bool OverlayDC::Arc(const SceneRectF& rect, float start, float sweep, const ScenePen* arcPen,
                    const SceneBrush* arcBrush, bool pie)
{
    Painter painter(*this);
    if (!painter.gc() || rect.width <= 0 || rect.height <= 0)
        return false;
    // The arc of a unit circle, then stretched onto the rectangle.
    wxGraphicsPath path = painter.gc()->CreatePath();
    // Angles are in degrees from the positive x axis, and as y runs down, a positive sweep turns
    // clockwise.
    const double from = start * M_PI / 180.0, to = (start + sweep) * M_PI / 180.0;
    if (pie)
        path.MoveToPoint(0, 0);
    else
        path.MoveToPoint(std::cos(from), std::sin(from));
    // For a pie, the path starts at the centre, so the arc is joined to it by a straight edge and
    // closing the path adds the other edge.
    path.AddArc(0, 0, 1, from, to, sweep >= 0);
    if (pie)
        path.CloseSubpath();
    wxGraphicsMatrix stretch = painter.gc()->CreateMatrix();
    // The scale, added last, acts on the points first. For x = 10 and width = 20, the unit point x
    // = 1 becomes 10 and then 30, the right edge. Angles are stretched too: 45 degrees in a 100 by
    // 50 box ends up about 27 degrees from the axis.
    stretch.Translate(rect.x + rect.width / 2.0, rect.y + rect.height / 2.0);
    stretch.Scale(rect.width / 2.0, rect.height / 2.0);
    // Transforming the path instead of the context keeps the pen width even on a flattened
    // ellipse.
    path.Transform(stretch);
    SceneColour colour;
    if (BrushColour(arcBrush, &colour)) {
        painter.Fill();
        painter.gc()->FillPath(path);
        painter.Apply(colour);
    } else if (!arcBrush && PenColour(arcPen, &colour)) {
        painter.Outline(arcPen->width);
        painter.gc()->StrokePath(path);
        painter.Apply(colour);
    }
    return true;
}

bool OverlayDC::Image(const OverlayBitmap& image, const SceneRectF& to, const SceneRectF& from,
                      const SceneImageAttributes* attributes)
{
    if (to.width <= 0 || to.height <= 0 || from.width <= 0 || from.height <= 0)
        return false;
    const int left = static_cast<int>(std::lround(to.x)), top = static_cast<int>(std::lround(to.y));
    // The far edges are rounded themselves instead of adding a rounded size, so neighbouring
    // images meet exactly: one ending at 2.5 and one starting there both use 3.
    const int right = static_cast<int>(std::lround(to.x + to.width));
    const int bottom = static_cast<int>(std::lround(to.y + to.height));
    // A pixel is transparent when all three channels lie within the low and high keys, bounds
    // included. The lambda reads the attributes unchecked, so it may run only after the null test
    // in the loop.
    const auto keyed = [attributes](SceneColour c) {
        for (int shift = 0; shift < 24; shift += 8) {
            const uint32_t v = c >> shift & 0xFF;
            if (v < (attributes->keyLow >> shift & 0xFF) || v > (attributes->keyHigh >> shift & 0xFF))
                return false;
        }
        return true;
    };
    for (int y = std::max(top, 0); y < std::min(bottom, bitmap->Height()); ++y)
        for (int x = std::max(left, 0); x < std::min(right, bitmap->Width()); ++x) {
            // Samples at pixel centres. For 2 source columns on 4 target pixels, x = 1 gives 1.5 *
            // 2 / 4 = 0.75, column 0, and x = 2 gives 1.25, column 1. Samples outside the image
            // read as 0 and are drawn black unless keyed out.
            const double sx = from.x + (x + 0.5 - to.x) * from.width / to.width;
            const double sy = from.y + (y + 0.5 - to.y) * from.height / to.height;
            const SceneColour colour = image.GetPixel(static_cast<int>(std::floor(sx)), static_cast<int>(std::floor(sy)));
            if (Visible(x, y) && !(attributes && keyed(colour)))
                bitmap->SetPixel(x, y, colour);
        }
    return true;
}

// The offset is added here and in the calls below, so a device context receives coordinates that
// are already moved and must not add it again.
void CVitrel2DSceneDraw::MoveTo(int x, int y)
{
    if (dc_)
        dc_->MoveTo(x + dx_, y + dy_);
}

bool CVitrel2DSceneDraw::LineTo(int x, int y)
{
    return dc_ && dc_->LineTo(x + dx_, y + dy_);
}

SceneColour CVitrel2DSceneDraw::SetPixel(int x, int y, SceneColour colour)
{
    if (dc_)
        dc_->SetPixel(x + dx_, y + dy_, colour);
    return colour;
}

SceneColour CVitrel2DSceneDraw::GetPixel(int x, int y)
{
    return dc_ ? dc_->GetPixel(x + dx_, y + dy_) : 0;
}

// Sets a colour field of the device context and answers the previous one, so a caller can put it
// back later. Without a context, the given colour comes back unchanged.
SceneColour CVitrel2DSceneDraw::Swap(SceneColour SceneDC::*field, SceneColour colour)
{
    if (!dc_)
        return colour;
    std::swap(dc_->*field, colour);
    return colour;
}

// Works like Swap, but answers 0 when there is no device context, so 0 need not be a mode that was
// really set.
int CVitrel2DSceneDraw::SwapMode(int SceneDC::*field, int mode)
{
    if (!dc_)
        return 0;
    std::swap(dc_->*field, mode);
    return mode;
}

void CVitrel2DSceneDraw::FillRect(const SceneRect* rect, const SceneBrush* brush)
{
    if (dc_ && rect && brush)
        dc_->FillRect(Moved(*rect), brush->colour);
}

void CVitrel2DSceneDraw::FillSolidRectXY(int x, int y, int width, int height, SceneColour colour)
{
    if (dc_)
        dc_->FillRect({x + dx_, y + dy_, x + dx_ + width, y + dy_ + height}, colour);
}

void CVitrel2DSceneDraw::FillSolidRect(const SceneRect* rect, SceneColour colour)
{
    if (dc_ && rect)
        dc_->FillRect(Moved(*rect), colour);
}

bool CVitrel2DSceneDraw::Ellipse(const SceneRect* rect)
{
    return dc_ && rect && dc_->Ellipse(Moved(*rect));
}

bool CVitrel2DSceneDraw::EllipseXY(int x1, int y1, int x2, int y2)
{
    const SceneRect rect{x1, y1, x2, y2};
    return Ellipse(&rect);
}

bool CVitrel2DSceneDraw::Polygon(const ScenePoint* points, int count)
{
    if (!dc_ || !points || count <= 0)
        return false;
    // The points are moved in a copy; the caller's array stays as it was.
    std::vector<ScenePoint> moved(points, points + count);
    for (ScenePoint& p : moved)
        TransformPoint(&p);
    return dc_->Polygon(moved);
}

bool CVitrel2DSceneDraw::Rectangle(const SceneRect* rect)
{
    return dc_ && rect && dc_->Rectangle(Moved(*rect));
}

bool CVitrel2DSceneDraw::RectangleXY(int x1, int y1, int x2, int y2)
{
    const SceneRect rect{x1, y1, x2, y2};
    return Rectangle(&rect);
}

bool CVitrel2DSceneDraw::RoundRect(const SceneRect* rect, ScenePoint corner)
{
    return dc_ && rect && dc_->RoundRect(Moved(*rect), corner.x, corner.y);
}

bool CVitrel2DSceneDraw::RoundRectXY(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight)
{
    const SceneRect rect{x1, y1, x2, y2};
    return RoundRect(&rect, {cornerWidth, cornerHeight});
}

bool CVitrel2DSceneDraw::StretchBlt(int x, int y, int width, int height, SceneDC* source, int sourceX, int sourceY,
                                    int sourceWidth, int sourceHeight, uint32_t rop)
{
    if (!dc_)
        return false;
    const SceneRect to{x + dx_, y + dy_, x + dx_ + width, y + dy_ + height};
    // The offset shifts the source rectangle as well as the target: with an offset of 10, sourceX
    // 5 reads from column 15 of the source.
    const SceneRect from{sourceX + dx_, sourceY + dy_, sourceX + dx_ + sourceWidth, sourceY + dy_ + sourceHeight};
    return dc_->StretchBlt(to, source, from, rop);
}

// A null region lifts the clip. The rectangle is copied, so the region needn't outlive the call,
// and it is taken in device coordinates, without the offset. An empty region is still selected and
// then hides all clipped drawing.
int CVitrel2DSceneDraw::SelectRegion(const SceneRegion* region)
{
    if (!dc_)
        return REGION_ERROR;
    dc_->clipped = region != nullptr;
    if (!region)
        return REGION_SIMPLE;
    dc_->clip = region->rect;
    const SceneRect& r = region->rect;
    return r.right <= r.left || r.bottom <= r.top ? REGION_NULL : REGION_SIMPLE;
}

const void* CVitrel2DSceneDraw::SelectStockObject(int index)
{
    const void* object = SceneStockObject(index);
    if (!dc_ || !object)
        return nullptr;
    // The range tests depend on the numbering: brushes first, then pens, with the DC brush and DC
    // pen matched by name. What is left is the font, since unknown indices were already turned
    // away as null.
    if (index <= STOCK_NULL_BRUSH || index == STOCK_DC_BRUSH)
        return SelectBrush(static_cast<const SceneBrush*>(object));
    if (index <= STOCK_NULL_PEN || index == STOCK_DC_PEN)
        return SelectPen(static_cast<const ScenePen*>(object));
    return SelectFont(static_cast<const SceneFont*>(object));
}

bool CVitrel2DSceneDraw::TextOut(int x, int y, const std::string& text)
{
    return dc_ && dc_->TextOut(x + dx_, y + dy_, text);
}

// Common route of the polygon and line calls. Each passes either a pen or a brush and null for the
// other, which suits a device context that draws the outline only when there is no brush.
bool CVitrel2DSceneDraw::PathThrough(const ScenePen* pen, const SceneBrush* brush, const ScenePointF* points,
                                     int count, bool closed)
{
    if (!dc_ || (!pen && !brush) || !points || count <= 0)
        return false;
    std::vector<ScenePointF> moved;
    TransformPointsF(points, count, moved);
    return dc_->Path(moved, pen, brush, closed);
}

bool CVitrel2DSceneDraw::DrawPolygon(const ScenePen* pen, const ScenePointF* points, int count)
{
    return pen && PathThrough(pen, nullptr, points, count, true);
}

bool CVitrel2DSceneDraw::FillPolygon(const SceneBrush* brush, const ScenePointF* points, int count)
{
    return brush && PathThrough(nullptr, brush, points, count, true);
}

bool CVitrel2DSceneDraw::DrawLines(const ScenePen* pen, const ScenePointF* points, int count)
{
    return pen && PathThrough(pen, nullptr, points, count, false);
}

bool CVitrel2DSceneDraw::ArcThrough(const ScenePen* pen, const SceneBrush* brush, const SceneRectF* rect, float start,
                                    float sweep, bool pie)
{
    if (!dc_ || (!pen && !brush) || !rect)
        return false;
    // Only the corner moves; a rectangle given as position and size keeps its width and height.
    const SceneRectF moved{rect->x + dx_, rect->y + dy_, rect->width, rect->height};
    return dc_->Arc(moved, start, sweep, pen, brush, pie);
}

bool CVitrel2DSceneDraw::DrawPie(const ScenePen* pen, const SceneRectF* rect, float start, float sweep)
{
    return pen && ArcThrough(pen, nullptr, rect, start, sweep, true);
}

bool CVitrel2DSceneDraw::FillPie(const SceneBrush* brush, const SceneRectF* rect, float start, float sweep)
{
    return brush && ArcThrough(nullptr, brush, rect, start, sweep, true);
}

bool CVitrel2DSceneDraw::DrawArc(const ScenePen* pen, const SceneRectF* rect, float start, float sweep)
{
    return pen && ArcThrough(pen, nullptr, rect, start, sweep, false);
}

// The unnamed integer parameter is ignored; the source rectangle is passed on without the offset,
// as it lies in the image's own pixels.
bool CVitrel2DSceneDraw::DrawImage(const OverlayBitmap* image, const SceneRectF* to, float sourceX, float sourceY,
                                   float sourceWidth, float sourceHeight, int, const SceneImageAttributes* attributes)
{
    if (!dc_ || !image || !to)
        return false;
    const SceneRectF moved{to->x + dx_, to->y + dy_, to->width, to->height};
    return dc_->Image(*image, moved, {sourceX, sourceY, sourceWidth, sourceHeight}, attributes);
}

ScenePointF* CVitrel2DSceneDraw::TransformPointF(ScenePointF* point)
{
    if (point) {
        point->x += static_cast<float>(dx_);
        point->y += static_cast<float>(dy_);
    }
    return point;
}

// With no points, the output keeps its old contents instead of being emptied. The input must not
// point into the output vector, because assign replaces what it would be reading.
void CVitrel2DSceneDraw::TransformPointsF(const ScenePointF* points, int count, std::vector<ScenePointF>& out)
{
    if (!points || count <= 0)
        return;
    out.assign(points, points + count);
    for (ScenePointF& p : out)
        TransformPointF(&p);
}

ScenePoint* CVitrel2DSceneDraw::TransformPoint(ScenePoint* point)
{
    if (point) {
        point->x += dx_;
        point->y += dy_;
    }
    return point;
}

SceneRect* CVitrel2DSceneDraw::TransformRect(SceneRect* rect)
{
    if (rect)
        *rect = Moved(*rect);
    return rect;
}

// Either pointer may be null, so a caller can move a single coordinate.
void CVitrel2DSceneDraw::TransformXY(int* x, int* y)
{
    if (x)
        *x += dx_;
    if (y)
        *y += dy_;
}
