/*
 * Keeps the optical records of a stone in step with its current polyhedron. Each setter rewrites
 * one part of the side records from the side's direction or its number and remembers the setting,
 * so that Rebuild can apply it again to new geometry. The current polyhedron is the source, a
 * shifted copy or a view copy, and a pointer tells which. Several setters write the same field, so
 * the last call decides.
 */
#include "gemrender/RenderBody.h"

#include "gemrender/ConvexFacets.h"
#include "gemrender/Geometry.h"

#include <cmath>

namespace gemrender {

namespace {

// Cosine within which a side counts as neither facing along the reference normal nor against it.
constexpr double kFacingLimit = 0.01;

}  // namespace

RenderBody::RenderBody(const CONFORM& p, const POLYHEDRON* source, const CCrystal* crystal)
    : placement(p), opticAxisRotation(spinFromAxisAngle(DEVORU(0, 1, 0), 0.785)), crystal_(crystal),
      source_(source), current_(source)
{
    freshRecords();
}

DEVORU RenderBody::Axis() const { return placement.spin(opticAxisRotation(DEVORU(0, 0, 1))); }

void RenderBody::freshRecords()
{
    bones_.assign(current_->BoneCount(), BoneRecord{});
    sides_.assign(current_->SideCount(), SideRecord{});
}

double RenderBody::facing(int i) const
{
    // A result of 0 places the side among those across the reference normal. The reference comes
    // from the source, so it stays the same for shifted and view copies.
    if (source_->sides.empty() || i >= current_->SideCount())
        return 0;
    return current_->sides[i].plane.normal | source_->sides[0].plane.normal;
}

void RenderBody::SetPolyhedron(const DEVORU& shift)
{
    // Starts from the source, so successive shifts do not add up.
    auto copy = std::make_unique<POLYHEDRON>();
    source_->copyTo(*copy);
    for (DEVORU& v : copy->vertices)
        v = v + shift;
    copy->computeSidePlanes();
    copy->makeBones();
    viewed_.reset();
    beforeView_ = nullptr;
    moved_ = std::move(copy);
    current_ = moved_.get();
    Rebuild();
}

void RenderBody::SetViewPolyhedron(const DEVORU& direction)
{
    auto copy = std::make_unique<POLYHEDRON>();
    current_->copyTo(*copy);
    ConvexFacetsByDepth(*copy, direction);
    // Only the first view saves the state; a second one would otherwise save the first view as the
    // state to restore.
    if (!viewed_) {
        beforeView_ = current_;
        bonesBeforeView_ = bones_;
        sidesBeforeView_ = sides_;
    }
    viewed_ = std::move(copy);
    current_ = viewed_.get();
    Rebuild();
}

void RenderBody::RestoreViewPolyhedron()
{
    if (!viewed_)
        return;
    current_ = beforeView_;
    bones_ = std::move(bonesBeforeView_);
    sides_ = std::move(sidesBeforeView_);
    bonesBeforeView_.clear();
    sidesBeforeView_.clear();
    viewed_.reset();
    beforeView_ = nullptr;
}

void RenderBody::Rebuild()
{
    freshRecords();
    SetFacingWeight(facingWeight_);
    // SetSideWeight overwrites the glow of every side, so running it with weight 0 would wipe out
    // what SetFacingWeight just wrote.
    if (sideWeight_ > 1e-6)
        SetSideWeight(sideWeight_);
    SetOpenFlags(chessboard_, facingOnly_);
    SetTypedSetting(typedType_, typedValue_);
}

void RenderBody::ResetSideRecords()
{
    sides_.assign(current_->SideCount(), SideRecord{});
    facingWeight_ = 0;
    sideWeight_ = 0;
    facingOnly_ = false;
    chessboard_ = false;
    SetTypedSetting(typedType_, typedValue_);
}

void RenderBody::SetFacingOnly(bool on)
{
    for (int i = int(sides_.size()) - 1; i >= 0; --i)
        sides_[i].open = on ? facing(i) > kFacingLimit : 1;
    facingOnly_ = on;
}

void RenderBody::SetFacingWeight(double w)
{
    for (int i = int(sides_.size()) - 1; i >= 0; --i)
        sides_[i].glow = facing(i) <= kFacingLimit ? w : 0.0;
    facingWeight_ = w;
}

void RenderBody::SetSideWeight(double w)
{
    for (int i = int(sides_.size()) - 1; i >= 0; --i)
        sides_[i].glow = std::fabs(facing(i)) <= kFacingLimit ? w : 0.0;
    sideWeight_ = w;
}

void RenderBody::SetChessboard(bool on)
{
    chessboard_ = on;
    for (SideRecord& s : sides_)
        s.open = 1;
    if (!on)
        return;
    // A k x k board over the sides row by row, short of the last four.
    const int m = int(sides_.size()) - 4;
    if (m < 1)
        return;
    // The side of the board is the rounded root of m, at least 1. With 13 sides, m is 9 and k is
    // 3, and sides 0, 2, 4, 6 and 8 are closed.
    const int k = int(std::sqrt(double(m)) + 0.5);
    for (int i = 0; i < m; ++i)
        if ((i / k + i % k) % 2 == 0)
            sides_[i].open = 0;
}

void RenderBody::SetOpenFlags(bool chessboard, bool facingOnly)
{
    if (chessboard && facingOnly) {
        // Both rules hold: a side stays open only when each leaves it open.
        SetChessboard(true);
        for (int i = int(sides_.size()) - 1; i >= 0; --i)
            sides_[i].open = sides_[i].open && facing(i) > kFacingLimit;
        facingOnly_ = true;
    } else if (chessboard) {
        // SetFacingOnly(false) opens every side, so it has to come before the board is laid; the
        // branch below needs the opposite order.
        SetFacingOnly(false);
        SetChessboard(true);
    } else {
        SetChessboard(false);
        SetFacingOnly(facingOnly);
    }
}

void RenderBody::SetTypedSetting(int type, double v)
{
    for (SideRecord& s : sides_) {
        s.typed = 0;
        s.typedWeight = 0.0;
    }
    typedType_ = type;
    if (type != TYPED_BACK && type != TYPED_NON_FRONT) {
        typedValue_ = 0.0;
        return;
    }
    for (int i = int(sides_.size()) - 1; i >= 0; --i) {
        const double d = facing(i);
        // A side at d = 0 is selected by TYPED_NON_FRONT but not by TYPED_BACK, which needs d
        // below -0.01.
        const bool selected = type == TYPED_BACK ? d < -kFacingLimit : d <= kFacingLimit;
        sides_[i].typed = selected;
        sides_[i].typedWeight = selected ? v : 0.0;
    }
    typedValue_ = v;
}

}  // namespace gemrender
