/*
 * Keeps a polygon in image coordinates, lets mouse events edit it, and maps it to the screen
 * through scale and offset when painting. In edit mode a mouse move looks for what lies under the
 * cursor and leaves the answer in active_ and editState_, and the button handlers act on that
 * pair. A press deletes, inserts or appends a point, while dragging a point takes effect on
 * release.
 */
#include "viewer/gem/InclusionContour.h"

#include <cmath>
#include <limits>

void CInclusionContour::AddPoint(int x, int y, int position)
{
    if (position == -1)
        points_.push_back({x, y});
}

void CInclusionContour::ClearPoints()
{
    points_.clear();
    active_ = -1;
}

void CInclusionContour::SetOffset(int x, int y)
{
    offsetX_ = x;
    offsetY_ = y;
}

void CInclusionContour::GetOffset(int* x, int* y) const
{
    if (x)
        *x = offsetX_;
    if (y)
        *y = offsetY_;
}

void CInclusionContour::SetScale(double scale)
{
    // ToImage divides by the scale, so values close to zero must not get in.
    if (std::fabs(scale) >= 1e-6)
        scale_ = scale;
}

void CInclusionContour::SetMode(int mode)
{
    if (mode >= 0 && mode <= 3)
        mode_ = mode;
}

ContourPoint CInclusionContour::ToImage(int x, int y) const
{
    // Adding 0.5 before floor rounds to the nearest integer for negative values too: with offset
    // 10 and scale 2, screen x 15 gives 2.5 and becomes 3.
    return {static_cast<int32_t>(std::floor((x - offsetX_) / scale_ + 0.5)),
            static_cast<int32_t>(std::floor((y - offsetY_) / scale_ + 0.5))};
}

ContourPoint CInclusionContour::ToScreen(const ContourPoint& p) const
{
    return {static_cast<int32_t>(std::floor(p.x * scale_ + 0.5)) + offsetX_,
            static_cast<int32_t>(std::floor(p.y * scale_ + 0.5)) + offsetY_};
}

int CInclusionContour::NearestSegment(const ContourPoint& p) const
{
    if (points_.size() < 2)
        return -1;
    int best = -1;
    double bestDistance = 20;
    // Segment k runs from point k - 1 to point k, so the result is also the index at which a new
    // point has to be inserted. The closing edge from the last point to the first is not tested.
    for (size_t k = 1; k < points_.size(); ++k) {
        const double ax = points_[k - 1].x, ay = points_[k - 1].y;
        const double dx = points_[k].x - ax, dy = points_[k].y - ay;
        const double length2 = dx * dx + dy * dy;
        // A zero-length segment gets t = -1, which picks its start point and avoids a division by
        // zero.
        const double t = length2 > 0 ? ((p.x - ax) * dx + (p.y - ay) * dy) / length2 : -1;
        double qx, qy;
        if (t < 0) {
            qx = ax;
            qy = ay;
        } else if (t > 1) {
            qx = points_[k].x;
            qy = points_[k].y;
        } else {
            qx = std::floor(ax + t * dx + 0.5);
            qy = std::floor(ay + t * dy + 0.5);
        }
        const double distance = (p.x - qx) * (p.x - qx) + (p.y - qy) * (p.y - qy);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(k);
        }
    }
    return best;
}

void CInclusionContour::OnMouseMove(unsigned flags, int x, int y)
{
    // With the left button held the earlier hit stays frozen, so the release moves the point
    // picked at the press.
    if (mode_ != MODE_EDIT || (flags & CONTOUR_KEY_LBUTTON))
        return;
    editState_ = EDIT_NOTHING;
    active_ = -1;
    const ContourPoint p = ToImage(x, y);
    if (flags & CONTOUR_KEY_CONTROL) {
        const int k = NearestSegment(p);
        if (k >= 0) {
            active_ = k;
            editState_ = EDIT_INSERT;
        }
        return;
    }
    // Five screen pixels in image units: at scale 2 a point is hit when it is less than 2.5 away
    // in both x and y. If several points qualify, the last one wins.
    const double h = 5 / scale_;
    for (size_t i = 0; i < points_.size(); ++i) {
        const double dx = points_[i].x - p.x, dy = points_[i].y - p.y;
        if (std::fabs(dx) < h && std::fabs(dy) < h) {
            editState_ = (flags & CONTOUR_KEY_SHIFT) ? EDIT_DELETE : EDIT_MOVE;
            if (2 * h * h + 1 > dx * dx + dy * dy)
                active_ = static_cast<int>(i);
        }
    }
}

void CInclusionContour::OnButtonDown(unsigned flags, int x, int y)
{
    if (mode_ != MODE_EDIT)
        return;
    // The button bit is masked out because OnMouseMove ignores moves with the button down; the hit
    // must be refreshed for the exact press position.
    OnMouseMove(flags & ~CONTOUR_KEY_LBUTTON, x, y);
    const ContourPoint p = ToImage(x, y);
    if (editState_ == EDIT_DELETE) {
        if (active_ >= 0 && active_ < GetPointCount())
            points_.erase(points_.begin() + active_);
        active_ = -1;
    } else if (flags & CONTOUR_KEY_CONTROL) {
        // With Control held and no segment near enough the click does nothing; it does not fall
        // through to appending.
        const int k = NearestSegment(p);
        if (k >= 0)
            points_.insert(points_.begin() + k, p);
    } else if (editState_ == EDIT_NOTHING) {
        points_.push_back(p);
    }
}

void CInclusionContour::OnButtonUp(unsigned, int x, int y)
{
    if (mode_ != MODE_EDIT || editState_ != EDIT_MOVE)
        return;
    if (active_ >= 0 && active_ < GetPointCount())
        points_[static_cast<size_t>(active_)] = ToImage(x, y);
}

void CInclusionContour::DrawStep(IContourPainter* painter, const ContourPoint& from, const ContourPoint& to, int line,
                                 int point) const
{
    const ContourPoint p = ToScreen(from), q = ToScreen(to);
    painter->SelectColour(line);
    if (!(drawFlags_ & CONTOUR_DRAW_POINTS_ONLY))
        painter->Line(p.x, p.y, q.x, q.y);
    if (drawFlags_ & CONTOUR_DRAW_CROSSES) {
        painter->Line(q.x - 3, q.y, q.x + 4, q.y);
        painter->Line(q.x, q.y - 3, q.x, q.y + 4);
    }
    // Painted after the lines so that the vertices show on top in their own colour.
    painter->SelectColour(point);
    painter->SetPoint(p.x, p.y);
    painter->SetPoint(q.x, q.y);
}

void CInclusionContour::Draw(IContourPainter* painter)
{
    if (!painter || mode_ == 0 || points_.empty())
        return;
    const int line = mode_ == MODE_EDIT ? 217 : mode_ == 2 ? 1 : 0;
    const int point = mode_ == MODE_EDIT ? 218 : mode_ == 2 ? 1 : 0;
    // The first step goes from point 0 to itself, so a lone point still gets its pixel and its
    // cross.
    for (size_t k = 0; k < points_.size(); ++k)
        DrawStep(painter, points_[k == 0 ? 0 : k - 1], points_[k], line, point);
    // The outline stays open in edit mode, where a plain click appends after the last point.
    if (mode_ != MODE_EDIT && !(drawFlags_ & CONTOUR_DRAW_POINTS_ONLY))
        DrawStep(painter, points_.back(), points_.front(), line, point);
}
