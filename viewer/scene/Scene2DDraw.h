#pragma once
// 2D drawing for scene tools: device-context style calls that shift every
// position by the view's offset, drawing into the view's 24-bit overlay
// bitmap. Colours are 0x00BBGGRR.

#include "viewer/scene/SceneContext.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class wxGraphicsContext;

using SceneColour = uint32_t;

struct ScenePoint {
    int x, y;
};
struct SceneRect {
    int left, top, right, bottom;
};
struct ScenePointF {
    float x, y;
};
struct SceneRectF {
    float x, y, width, height;
};
// How a pen or brush paints: with its own colour, not at all, or with the
// device context's pen or brush colour.
enum SceneObjectStyle { SCENE_SOLID = 0, SCENE_HOLLOW = 1, SCENE_DC_COLOUR = 2 };
struct ScenePen {
    SceneColour colour;
    float width;
    int style = SCENE_SOLID;
};
struct SceneBrush {
    SceneColour colour;
    int style = SCENE_SOLID;
};
// Text height in pixels; 0 for the default size.
struct SceneFont {
    int height;
};
// A clipping rectangle.
struct SceneRegion {
    SceneRect rect;
};
// Pixels of the image within [low, high] in each channel are left out.
struct SceneImageAttributes {
    SceneColour keyLow, keyHigh;
};

// Stock objects: brushes 0-5, pens 6-8, the default font 13 and the
// device-context colour brush 18 and pen 19.
enum {
    STOCK_WHITE_BRUSH = 0,
    STOCK_NULL_BRUSH = 5,
    STOCK_WHITE_PEN = 6,
    STOCK_BLACK_PEN = 7,
    STOCK_NULL_PEN = 8,
    STOCK_DEFAULT_FONT = 13,
    STOCK_DC_BRUSH = 18,
    STOCK_DC_PEN = 19
};
// The stock object of an index (a ScenePen, SceneBrush or SceneFont), or
// null for an unknown index.
const void* SceneStockObject(int index);

// Region types.
enum { REGION_ERROR = 0, REGION_NULL = 1, REGION_SIMPLE = 2 };

// Raster operations block transfers apply; others copy.
enum : uint32_t { RASTER_SRCCOPY = 0x00CC0020, RASTER_SRCINVERT = 0x00660046 };

// Mix modes drawing applies; the others are kept and returned and draw as
// copy.
enum { ROP2_NOT = 6, ROP2_XORPEN = 7, ROP2_COPYPEN = 13 };

// A 24-bit bottom-up bitmap: rows of blue, green, red bytes, each row
// padded to four bytes, the last image row first.
class OverlayBitmap {
public:
    OverlayBitmap(int width, int height);
    int Width() const { return width_; }
    int Height() const { return height_; }
    // The pixel at (x, y), y down; 0 outside.
    SceneColour GetPixel(int x, int y) const;
    void SetPixel(int x, int y, SceneColour colour);
    const std::vector<uint8_t>& Bits() const { return bits_; }
    uint8_t* Data() { return bits_.data(); }
    // Bytes from one row to the next.
    size_t Stride() const { return stride_; }

private:
    uint8_t* At(int x, int y);
    int width_, height_;
    size_t stride_;
    std::vector<uint8_t> bits_;
};

// Keeps the holder's bitmap when it has the wanted size (true); else
// makes a new one of that size (false: the caller's cached overlay is
// invalid).
bool UpdateOverlayBitmap(std::unique_ptr<OverlayBitmap>& holder, int width, int height);

// The device context a 2D scene draw works on, in device coordinates.
class SceneDC {
public:
    virtual ~SceneDC() = default;
    virtual void MoveTo(int x, int y) = 0;
    virtual bool LineTo(int x, int y) = 0;
    virtual SceneColour SetPixel(int x, int y, SceneColour colour) = 0;
    virtual SceneColour GetPixel(int x, int y) = 0;
    virtual void FillRect(const SceneRect& rect, SceneColour colour) = 0;
    virtual bool Ellipse(const SceneRect& rect) = 0;
    virtual bool Polygon(const std::vector<ScenePoint>& points) = 0;
    virtual bool Rectangle(const SceneRect& rect) = 0;
    virtual bool RoundRect(const SceneRect& rect, int cornerWidth, int cornerHeight) = 0;
    virtual bool TextOut(int x, int y, const std::string& text) = 0;
    // Outline (pen) or fill (brush) through float points; closed or not.
    virtual bool Path(const std::vector<ScenePointF>& points, const ScenePen* pen, const SceneBrush* brush,
                      bool closed) = 0;
    // Stretches the source block onto the destination block (nearest pixel).
    virtual bool StretchBlt(const SceneRect&, SceneDC*, const SceneRect&, uint32_t) { return false; }
    // Outlines (pen) or fills (brush) the arc of the ellipse in the rectangle,
    // angles in degrees clockwise from the x axis; a pie adds the two radii.
    virtual bool Arc(const SceneRectF&, float, float, const ScenePen*, const SceneBrush*, bool) { return false; }
    virtual bool Image(const OverlayBitmap&, const SceneRectF&, const SceneRectF&, const SceneImageAttributes*)
    {
        return false;
    }

    // The colour a pen or brush paints with here; false when it paints
    // nothing.
    bool PenColour(const ScenePen* with, SceneColour* colour) const;
    bool BrushColour(const SceneBrush* with, SceneColour* colour) const;
    // Whether (x, y) lies inside the clipping region.
    bool Visible(int x, int y) const;

    // Selected objects (not owned) and attributes, kept and returned.
    const ScenePen* pen = static_cast<const ScenePen*>(SceneStockObject(STOCK_DC_PEN));
    const SceneBrush* brush = static_cast<const SceneBrush*>(SceneStockObject(STOCK_DC_BRUSH));
    const SceneFont* font = static_cast<const SceneFont*>(SceneStockObject(STOCK_DEFAULT_FONT));
    OverlayBitmap* bitmap = nullptr;
    bool clipped = false;
    SceneRect clip{0, 0, 0, 0};
    SceneColour penColour = 0;
    SceneColour brushColour = 0xFFFFFF;
    SceneColour bkColour = 0xFFFFFF;
    SceneColour textColour = 0;
    int bkMode = 2;
    int rop2 = ROP2_COPYPEN;
    int stretchMode = 1;
};

// A device context that takes only paths (Path stays to be written);
// every other call draws nothing.
class PathOnlyDC : public SceneDC {
public:
    void MoveTo(int, int) override {}
    bool LineTo(int, int) override { return false; }
    SceneColour SetPixel(int, int, SceneColour colour) override { return colour; }
    SceneColour GetPixel(int, int) override { return 0; }
    void FillRect(const SceneRect&, SceneColour) override {}
    bool Ellipse(const SceneRect&) override { return false; }
    bool Polygon(const std::vector<ScenePoint>&) override { return false; }
    bool Rectangle(const SceneRect&) override { return false; }
    bool RoundRect(const SceneRect&, int, int) override { return false; }
    bool TextOut(int, int, const std::string&) override { return false; }
};

// Draws into an overlay bitmap (not owned) with the pen and brush colours
// and the mix mode: copy, invert or xor.
class OverlayDC final : public SceneDC {
public:
    explicit OverlayDC(OverlayBitmap* overlay) { bitmap = overlay; }
    void MoveTo(int x, int y) override { position_ = {x, y}; }
    bool LineTo(int x, int y) override;
    SceneColour SetPixel(int x, int y, SceneColour colour) override;
    SceneColour GetPixel(int x, int y) override { return bitmap->GetPixel(x, y); }
    void FillRect(const SceneRect& rect, SceneColour colour) override;
    bool Ellipse(const SceneRect& rect) override;
    bool Polygon(const std::vector<ScenePoint>& points) override;
    bool Rectangle(const SceneRect& rect) override;
    bool RoundRect(const SceneRect& rect, int cornerWidth, int cornerHeight) override;
    bool TextOut(int x, int y, const std::string& text) override;
    bool Path(const std::vector<ScenePointF>& points, const ScenePen* pen, const SceneBrush* brush,
              bool closed) override;
    bool StretchBlt(const SceneRect& to, SceneDC* source, const SceneRect& from, uint32_t rop) override;
    bool Arc(const SceneRectF& rect, float start, float sweep, const ScenePen* pen, const SceneBrush* brush,
             bool pie) override;
    bool Image(const OverlayBitmap& image, const SceneRectF& to, const SceneRectF& from,
               const SceneImageAttributes* attributes) override;

private:
    class Painter;
    // Fills the shape with the brush colour, then outlines it with the pen's.
    bool PaintShape(const std::function<void(wxGraphicsContext*)>& shape);
    ScenePoint position_{0, 0};
};

class I2DSceneDraw {
public:
    virtual int GetVersion() = 0;
    virtual ISceneContext2D* Get2DContext() = 0;
    virtual void MoveTo(int x, int y) = 0;
    virtual bool LineTo(int x, int y) = 0;
    virtual SceneColour SetPixel(int x, int y, SceneColour colour) = 0;
    virtual SceneColour GetPixel(int x, int y) = 0;
    virtual OverlayBitmap* GetCurrentBitmap() = 0;
    virtual const SceneBrush* GetCurrentBrush() = 0;
    virtual const SceneFont* GetCurrentFont() = 0;
    virtual const ScenePen* GetCurrentPen() = 0;
    virtual SceneColour GetDCPenColor() = 0;
    virtual SceneColour SetDCPenColor(SceneColour colour) = 0;
    virtual SceneColour GetBkColor() = 0;
    virtual SceneColour SetBkColor(SceneColour colour) = 0;
    virtual int GetBkMode() = 0;
    virtual int SetBkMode(int mode) = 0;
    virtual SceneColour GetDCBrushColor() = 0;
    virtual SceneColour SetDCBrushColor(SceneColour colour) = 0;
    virtual int GetROP2() = 0;
    virtual int SetROP2(int mode) = 0;
    virtual int GetStretchBltMode() = 0;
    virtual int SetStretchBltMode(int mode) = 0;
    virtual SceneColour GetTextColor() = 0;
    virtual SceneColour SetTextColor(SceneColour colour) = 0;
    // With the brush's colour; nothing for a null rectangle or brush.
    virtual void FillRect(const SceneRect* rect, const SceneBrush* brush) = 0;
    virtual void FillSolidRectXY(int x, int y, int width, int height, SceneColour colour) = 0;
    virtual void FillSolidRect(const SceneRect* rect, SceneColour colour) = 0;
    virtual bool Ellipse(const SceneRect* rect) = 0;
    virtual bool EllipseXY(int x1, int y1, int x2, int y2) = 0;
    virtual bool Polygon(const ScenePoint* points, int count) = 0;
    virtual bool Rectangle(const SceneRect* rect) = 0;
    virtual bool RectangleXY(int x1, int y1, int x2, int y2) = 0;
    virtual bool RoundRect(const SceneRect* rect, ScenePoint corner) = 0;
    virtual bool RoundRectXY(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight) = 0;
    virtual bool StretchBlt(int x, int y, int width, int height, SceneDC* source, int sourceX, int sourceY,
                            int sourceWidth, int sourceHeight, uint32_t rop) = 0;
    virtual bool TextOut(int x, int y, const std::string& text) = 0;
    // Each select answers the previous object of its kind; null (and no
    // change) for a null object.
    virtual const SceneFont* SelectFont(const SceneFont* font) = 0;
    // A null region removes clipping; answers the region type.
    virtual int SelectRegion(const SceneRegion* region) = 0;
    virtual OverlayBitmap* SelectBitmap(OverlayBitmap* bitmap) = 0;
    virtual const void* SelectStockObject(int index) = 0;
    virtual const SceneBrush* SelectBrush(const SceneBrush* brush) = 0;
    virtual const ScenePen* SelectPen(const ScenePen* pen) = 0;
    virtual bool DrawPolygon(const ScenePen* pen, const ScenePointF* points, int count) = 0;
    virtual bool FillPolygon(const SceneBrush* brush, const ScenePointF* points, int count) = 0;
    virtual bool DrawPie(const ScenePen* pen, const SceneRectF* rect, float start, float sweep) = 0;
    virtual bool FillPie(const SceneBrush* brush, const SceneRectF* rect, float start, float sweep) = 0;
    // The source block of the image into the destination rectangle; the
    // source is measured in pixels whatever the unit.
    virtual bool DrawImage(const OverlayBitmap* image, const SceneRectF* to, float sourceX, float sourceY,
                           float sourceWidth, float sourceHeight, int unit,
                           const SceneImageAttributes* attributes) = 0;
    virtual bool DrawArc(const ScenePen* pen, const SceneRectF* rect, float start, float sweep) = 0;
    virtual bool DrawLines(const ScenePen* pen, const ScenePointF* points, int count) = 0;
    virtual ISceneContext* GetSceneContext() = 0;
    // Does nothing on the objects a view hands out (made on its stack).
    virtual void Destroy() = 0;
    virtual ScenePointF* TransformPointF(ScenePointF* point) = 0;
    virtual void TransformPointsF(const ScenePointF* points, int count, std::vector<ScenePointF>& out) = 0;
    virtual ScenePoint* TransformPoint(ScenePoint* point) = 0;
    virtual ScenePoint* TransformPoint2(ScenePoint* point) = 0;
    virtual SceneRect* TransformRect(SceneRect* rect) = 0;
    virtual void TransformXY(int* x, int* y) = 0;

protected:
    virtual ~I2DSceneDraw() = default;
};

// One overlay pass of one eye. Without a device context every operation
// does nothing: drawing answers false, getters 0, colour setters the
// colour passed, mode setters 0.
class CVitrel2DSceneDraw final : public I2DSceneDraw {
public:
    CVitrel2DSceneDraw(SceneDC* dc, const ScenePoint* offset, ISceneContext* context)
        : dc_(dc), dx_(offset ? offset->x : 0), dy_(offset ? offset->y : 0), context_(context)
    {
    }
    ~CVitrel2DSceneDraw() override = default;

    int GetVersion() override { return 2; }
    ISceneContext2D* Get2DContext() override { return context_ ? context_->Get2DContext() : nullptr; }
    void MoveTo(int x, int y) override;
    bool LineTo(int x, int y) override;
    SceneColour SetPixel(int x, int y, SceneColour colour) override;
    SceneColour GetPixel(int x, int y) override;
    OverlayBitmap* GetCurrentBitmap() override { return dc_ ? dc_->bitmap : nullptr; }
    const SceneBrush* GetCurrentBrush() override { return dc_ ? dc_->brush : nullptr; }
    const SceneFont* GetCurrentFont() override { return dc_ ? dc_->font : nullptr; }
    const ScenePen* GetCurrentPen() override { return dc_ ? dc_->pen : nullptr; }
    SceneColour GetDCPenColor() override { return dc_ ? dc_->penColour : 0; }
    SceneColour SetDCPenColor(SceneColour colour) override { return Swap(&SceneDC::penColour, colour); }
    SceneColour GetBkColor() override { return dc_ ? dc_->bkColour : 0; }
    SceneColour SetBkColor(SceneColour colour) override { return Swap(&SceneDC::bkColour, colour); }
    int GetBkMode() override { return dc_ ? dc_->bkMode : 0; }
    int SetBkMode(int mode) override { return SwapMode(&SceneDC::bkMode, mode); }
    SceneColour GetDCBrushColor() override { return dc_ ? dc_->brushColour : 0; }
    SceneColour SetDCBrushColor(SceneColour colour) override { return Swap(&SceneDC::brushColour, colour); }
    int GetROP2() override { return dc_ ? dc_->rop2 : 0; }
    int SetROP2(int mode) override { return SwapMode(&SceneDC::rop2, mode); }
    int GetStretchBltMode() override { return dc_ ? dc_->stretchMode : 0; }
    int SetStretchBltMode(int mode) override { return SwapMode(&SceneDC::stretchMode, mode); }
    SceneColour GetTextColor() override { return dc_ ? dc_->textColour : 0; }
    SceneColour SetTextColor(SceneColour colour) override { return Swap(&SceneDC::textColour, colour); }
    void FillRect(const SceneRect* rect, const SceneBrush* brush) override;
    void FillSolidRectXY(int x, int y, int width, int height, SceneColour colour) override;
    void FillSolidRect(const SceneRect* rect, SceneColour colour) override;
    bool Ellipse(const SceneRect* rect) override;
    bool EllipseXY(int x1, int y1, int x2, int y2) override;
    bool Polygon(const ScenePoint* points, int count) override;
    bool Rectangle(const SceneRect* rect) override;
    bool RectangleXY(int x1, int y1, int x2, int y2) override;
    bool RoundRect(const SceneRect* rect, ScenePoint corner) override;
    bool RoundRectXY(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight) override;
    bool StretchBlt(int x, int y, int width, int height, SceneDC* source, int sourceX, int sourceY, int sourceWidth,
                    int sourceHeight, uint32_t rop) override;
    bool TextOut(int x, int y, const std::string& text) override;
    const SceneFont* SelectFont(const SceneFont* font) override { return Select(&SceneDC::font, font); }
    int SelectRegion(const SceneRegion* region) override;
    OverlayBitmap* SelectBitmap(OverlayBitmap* bitmap) override { return Select(&SceneDC::bitmap, bitmap); }
    const void* SelectStockObject(int index) override;
    const SceneBrush* SelectBrush(const SceneBrush* brush) override { return Select(&SceneDC::brush, brush); }
    const ScenePen* SelectPen(const ScenePen* pen) override { return Select(&SceneDC::pen, pen); }
    bool DrawPolygon(const ScenePen* pen, const ScenePointF* points, int count) override;
    bool FillPolygon(const SceneBrush* brush, const ScenePointF* points, int count) override;
    bool DrawPie(const ScenePen* pen, const SceneRectF* rect, float start, float sweep) override;
    bool FillPie(const SceneBrush* brush, const SceneRectF* rect, float start, float sweep) override;
    bool DrawImage(const OverlayBitmap* image, const SceneRectF* to, float sourceX, float sourceY, float sourceWidth,
                   float sourceHeight, int unit, const SceneImageAttributes* attributes) override;
    bool DrawArc(const ScenePen* pen, const SceneRectF* rect, float start, float sweep) override;
    bool DrawLines(const ScenePen* pen, const ScenePointF* points, int count) override;
    ISceneContext* GetSceneContext() override { return context_; }
    void Destroy() override {}
    ScenePointF* TransformPointF(ScenePointF* point) override;
    void TransformPointsF(const ScenePointF* points, int count, std::vector<ScenePointF>& out) override;
    ScenePoint* TransformPoint(ScenePoint* point) override;
    ScenePoint* TransformPoint2(ScenePoint* point) override { return TransformPoint(point); }
    SceneRect* TransformRect(SceneRect* rect) override;
    void TransformXY(int* x, int* y) override;

private:
    SceneColour Swap(SceneColour SceneDC::*field, SceneColour colour);
    int SwapMode(int SceneDC::*field, int mode);
    template <typename T>
    T* Select(T* SceneDC::*field, T* object)
    {
        if (!dc_ || !object)
            return nullptr;
        std::swap(dc_->*field, object);
        return object;
    }
    bool ArcThrough(const ScenePen* pen, const SceneBrush* brush, const SceneRectF* rect, float start, float sweep,
                    bool pie);
    // The points shifted, outlined with the pen or filled with the brush.
    bool PathThrough(const ScenePen* pen, const SceneBrush* brush, const ScenePointF* points, int count, bool closed);
    SceneRect Moved(const SceneRect& rect) const
    {
        return {rect.left + dx_, rect.top + dy_, rect.right + dx_, rect.bottom + dy_};
    }

    SceneDC* dc_;  // not owned
    int dx_, dy_;
    ISceneContext* context_;  // not owned
};
