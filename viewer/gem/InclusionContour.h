#pragma once
// The outline of an inclusion on one photo: a polygon of integer image
// points that the user edits with the mouse in edit mode (3) and that
// draws itself through a simple painter.

#include <cstddef>
#include <cstdint>
#include <vector>

// Key flags of the mouse operations.
enum : unsigned {
    CONTOUR_KEY_LBUTTON = 1,
    CONTOUR_KEY_SHIFT = 4,
    CONTOUR_KEY_CONTROL = 8,
};

// Draw flags.
enum : int {
    CONTOUR_DRAW_POINTS_ONLY = 1,
    CONTOUR_DRAW_CROSSES = 2,
};

// What a contour draws with: palette colours, lines and single points in
// screen pixels.
class IContourPainter {
public:
    virtual void SelectColour(int paletteIndex) = 0;
    virtual void Line(int x1, int y1, int x2, int y2) = 0;
    virtual void SetPoint(int x, int y) = 0;

protected:
    ~IContourPainter() = default;
};

class IFigure {
public:
    virtual void Draw(IContourPainter* painter) = 0;
    virtual ~IFigure() = default;
};

class IMouseMsg {
public:
    virtual void OnButtonDown(unsigned flags, int x, int y) = 0;
    virtual void OnMouseMove(unsigned flags, int x, int y) = 0;
    virtual void OnButtonUp(unsigned flags, int x, int y) = 0;

protected:
    ~IMouseMsg() = default;
};

struct ContourPoint {
    int32_t x;
    int32_t y;
};

class IInclusionContour {
public:
    virtual IFigure* GetFigure() = 0;
    virtual IMouseMsg* GetMouseHandler() = 0;
    virtual int GetPointCount() const = 0;
    // Unchecked: callers stay below the count.
    virtual ContourPoint* GetPoint(int index) = 0;
    // Appends for position -1; any other position is ignored.
    virtual void AddPoint(int x, int y, int position) = 0;
    virtual void ClearPoints() = 0;
    virtual void SetOffset(int x, int y) = 0;
    virtual void GetOffset(int* x, int* y) const = 0;
    // A scale whose absolute value is below 1e-6 is ignored.
    virtual void SetScale(double scale) = 0;
    virtual double GetScale() const = 0;
    virtual int GetMode() const = 0;
    // Values outside 0..3 are ignored.
    virtual void SetMode(int mode) = 0;
    // The edit state in mode 3, else 0.
    virtual int GetEditState() const = 0;
    virtual int GetDrawFlags() const = 0;
    virtual void SetDrawFlags(int flags) = 0;
    virtual ~IInclusionContour() = default;
};

class CInclusionContour final : public IInclusionContour, public IMouseMsg, public IFigure {
public:
    enum : int { MODE_EDIT = 3 };
    // What the mouse is over in edit mode.
    enum : int { EDIT_NOTHING = 1, EDIT_MOVE = 2, EDIT_INSERT = 3, EDIT_DELETE = 4 };

    IFigure* GetFigure() override { return this; }
    IMouseMsg* GetMouseHandler() override { return this; }
    int GetPointCount() const override { return static_cast<int>(points_.size()); }
    ContourPoint* GetPoint(int index) override { return &points_[static_cast<size_t>(index)]; }
    void AddPoint(int x, int y, int position) override;
    void ClearPoints() override;
    void SetOffset(int x, int y) override;
    void GetOffset(int* x, int* y) const override;
    void SetScale(double scale) override;
    double GetScale() const override { return scale_; }
    int GetMode() const override { return mode_; }
    void SetMode(int mode) override;
    int GetEditState() const override { return mode_ == MODE_EDIT ? editState_ : 0; }
    int GetDrawFlags() const override { return drawFlags_; }
    void SetDrawFlags(int flags) override { drawFlags_ = flags; }
    int Reserved() const { return 0; }

    void OnButtonDown(unsigned flags, int x, int y) override;
    void OnMouseMove(unsigned flags, int x, int y) override;
    void OnButtonUp(unsigned flags, int x, int y) override;

    void Draw(IContourPainter* painter) override;

    // The point index found by the last mouse move; -1 for none.
    int GetActivePoint() const { return active_; }

private:
    ContourPoint ToImage(int x, int y) const;
    ContourPoint ToScreen(const ContourPoint& p) const;
    // The end index of the segment nearest to p within squared distance
    // 20; -1 for none (or fewer than two points).
    int NearestSegment(const ContourPoint& p) const;
    void DrawStep(IContourPainter* painter, const ContourPoint& from, const ContourPoint& to, int line, int point) const;

    int mode_ = 0;
    int editState_ = EDIT_NOTHING;
    std::vector<ContourPoint> points_;
    int active_ = -1;
    double scale_ = 1.0;
    int offsetX_ = 0;
    int offsetY_ = 0;
    int drawFlags_ = 0;
};
