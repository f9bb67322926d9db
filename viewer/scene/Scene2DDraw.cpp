#include "viewer/scene/Scene2DDraw.h"

#include <wx/graphics.h>
#include <wx/image.h>

#include <algorithm>

OverlayBitmap::OverlayBitmap(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      stride_((static_cast<size_t>(width_) * 3 + 3) & ~static_cast<size_t>(3)),
      bits_(stride_ * static_cast<size_t>(height_), 0)
{
}

uint8_t* OverlayBitmap::At(int x, int y)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return nullptr;
    return bits_.data() + static_cast<size_t>(height_ - 1 - y) * stride_ + static_cast<size_t>(x) * 3;
}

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

bool UpdateOverlayBitmap(std::unique_ptr<OverlayBitmap>& holder, int width, int height)
{
    if (holder && holder->Width() == width && holder->Height() == height)
        return true;
    holder = std::make_unique<OverlayBitmap>(width, height);
    return false;
}

namespace {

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
    Painter(OverlayDC& dc) : dc_(dc), mask_(dc.bitmap_->Width(), dc.bitmap_->Height(), true)
    {
        gc_ = mask_.IsOk() ? wxGraphicsContext::Create(mask_) : nullptr;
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
        delete gc_;
        gc_ = nullptr;
        const unsigned char* data = mask_.GetData();
        const int w = mask_.GetWidth(), h = mask_.GetHeight();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (data[(static_cast<size_t>(y) * w + x) * 3] > 127)
                    dc_.bitmap_->SetPixel(x, y, Mix(dc_.rop2, dc_.bitmap_->GetPixel(x, y), colour));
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
    painter.gc()->StrokeLine(position_.x + 0.5, position_.y + 0.5, x + 0.5, y + 0.5);
    painter.Apply(penColour);
    position_ = {x, y};
    return true;
}

SceneColour OverlayDC::SetPixel(int x, int y, SceneColour colour)
{
    bitmap_->SetPixel(x, y, colour);
    return colour;
}

void OverlayDC::FillRect(const SceneRect& rect, SceneColour colour)
{
    // Solid fills replace the pixels whatever the mix mode.
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            bitmap_->SetPixel(x, y, colour);
}

bool OverlayDC::PaintShape(const std::function<void(wxGraphicsContext*)>& shape)
{
    {
        Painter fill(*this);
        if (!fill.gc())
            return false;
        fill.Fill();
        shape(fill.gc());
        fill.Apply(brushColour);
    }
    Painter outline(*this);
    outline.Outline();
    shape(outline.gc());
    outline.Apply(penColour);
    return true;
}

bool OverlayDC::Ellipse(const SceneRect& rect)
{
    return PaintShape([&rect](wxGraphicsContext* gc) {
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
    at.push_back(at.front());
    return PaintShape([&at](wxGraphicsContext* gc) { gc->DrawLines(at.size(), at.data(), wxODDEVEN_RULE); });
}

bool OverlayDC::TextOut(int x, int y, const std::string& text)
{
    Painter painter(*this);
    if (!painter.gc())
        return false;
    painter.gc()->SetFont(*wxNORMAL_FONT, *wxWHITE);
    painter.gc()->DrawText(wxString::FromUTF8(text), x, y);
    painter.Apply(textColour);
    return true;
}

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
    if (brush) {
        painter.Fill();
        painter.gc()->DrawLines(at.size(), at.data(), wxODDEVEN_RULE);
        painter.Apply(brush->colour);
    } else if (pen) {
        painter.Outline(pen->width);
        painter.gc()->StrokeLines(at.size(), at.data());
        painter.Apply(pen->colour);
    }
    return true;
}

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

SceneColour CVitrel2DSceneDraw::Swap(SceneColour SceneDC::*field, SceneColour colour)
{
    if (!dc_)
        return colour;
    std::swap(dc_->*field, colour);
    return colour;
}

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

bool CVitrel2DSceneDraw::TextOut(int x, int y, const std::string& text)
{
    return dc_ && dc_->TextOut(x + dx_, y + dy_, text);
}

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

ScenePointF* CVitrel2DSceneDraw::TransformPointF(ScenePointF* point)
{
    if (point) {
        point->x += static_cast<float>(dx_);
        point->y += static_cast<float>(dy_);
    }
    return point;
}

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

void CVitrel2DSceneDraw::TransformXY(int* x, int* y)
{
    if (x)
        *x += dx_;
    if (y)
        *y += dy_;
}
