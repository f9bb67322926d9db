// Inclusion piece sizes and their clarity grade.
#include "scan/InclusionSize.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "glue_vc/PtrArray.h"
#include "scan/PolyhedronParts.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>

namespace {

// Micrometres.
constexpr double kSizeTable[] = {0,   0,   7,   14,  17,  20,  24,  28,  34,  40,   48,   56,   68,   80,   96,   112, 136,
                                 160, 197, 224, 272, 320, 380, 448, 540, 640, 780, 900, 1060, 1280, 1540, 1800, 2000};
// SizeToPoints counts entries of this table, so its length fixes the highest result: 33 entries
// give 0.5 x 33 + 0.25 = 16.75. The entries must stay in ascending order, because the count stops
// at the first one above the size.
static_assert(std::size(kSizeTable) == 33);

// Entry 0 of each row is never read.
constexpr double kGradeThresholds[4][8] = {
    {0, 1, 2, 3.5, 5.5, 7.5, 9, 10.5},
    {0, 1, 3, 4.5, 6, 8, 9.5, 11.5},
    {0, 1, 4, 5.5, 7, 9, 10.5, 12.5},
    {0, 1, 4.5, 6.5, 8.8, 11, 100, 2000},
};

// Indexed by what PointsToGradeIndex returns, so the order must match the columns of
// kGradeThresholds.
constexpr const char* kGradeNames[8] = {"IF", "VVS1", "VVS2", "VS1", "VS2", "SI1", "SI2", "I1"};

// Accumulates vertices; value(i) gives coordinate i of a vertex.
class StatsBuilder {
public:
    // The value function chooses the axes for the minimum and maximum only. The sum is made of the
    // vertex itself, so the mean stays in the polyhedron's own coordinates even when the extents
    // are measured in another frame.
    template <typename Value>
    void add(const DEVORU& v, Value value)
    {
        for (int i = 0; i < 3; ++i) {
            const double q = value(v, i);
            // The first vertex sets both limits, so the zeros the stats start with never count as
            // a point.
            if (count_ == 0) {
                stats_.minimum[i] = stats_.maximum[i] = q;
            } else {
                stats_.minimum[i] = std::min(stats_.minimum[i], q);
                stats_.maximum[i] = std::max(stats_.maximum[i], q);
            }
        }
        sum_ = sum_ + v;
        ++count_;
    }
    // Without vertices it answers false and leaves out untouched, which also avoids a division by
    // zero.
    bool finish(BoxStats& out)
    {
        if (count_ == 0)
            return false;
        const double mean[3] = {sum_.x / count_, sum_.y / count_, sum_.z / count_};
        for (int i = 0; i < 3; ++i) {
            stats_.extent[i] = stats_.maximum[i] - stats_.minimum[i];
            stats_.mean[i] = mean[i];
        }
        stats_.largestExtent = std::max({stats_.extent[0], stats_.extent[1], stats_.extent[2]});
        out = stats_;
        return true;
    }

private:
    BoxStats stats_{};
    DEVORU sum_{0, 0, 0};
    long count_ = 0;
};

double Coordinate(const DEVORU& v, int i)
{
    return i == 0 ? v.x : i == 1 ? v.y : v.z;
}

// Keeps the largest size measure of the pieces it is handed.
class PieceSizeVisitor final : public PART_VISITOR {
public:
    // With a direction the pieces are measured along the axes of PieceFrame, without one along x,
    // y and z.
    explicit PieceSizeVisitor(const DEVORU* direction)
    {
        if (direction) {
            PieceFrame(*direction, axes_);
            framed_ = true;
        }
    }
    bool visit(POLYHEDRON* part) override
    {
        // Each part handed in belongs to the visitor and is freed at the end of this call.
        const std::unique_ptr<POLYHEDRON> piece(part);
        BoxStats stats;
        const bool measured =
            framed_ ? PolyhedronBoxStatsInFrame(piece.get(), stats, axes_) : PolyhedronBoxStats(piece.get(), stats);
        if (measured) {
            const double size = BoxSizeMeasure(stats);
            // The kept flag lets the first measured piece set the value whatever its size, and
            // tells the caller whether anything was measured at all.
            if (!kept || size > value)
                value = size;
            kept = true;
        }
        return true;
    }

    bool kept = false;
    double value = 0;

private:
    DEVORU axes_[3];
    bool framed_ = false;
};

}  // namespace

bool PolyhedronBoxStats(const POLYHEDRON* polyhedron, BoxStats& stats)
{
    if (!polyhedron)
        return false;
    StatsBuilder builder;
    for (int i = 0; i < polyhedron->vertexCount; ++i)
        builder.add(polyhedron->vertices[i], Coordinate);
    return builder.finish(stats);
}

bool PolyhedronBoxStatsInFrame(const POLYHEDRON* polyhedron, BoxStats& stats, const DEVORU axes[3])
{
    if (!polyhedron)
        return false;
    StatsBuilder builder;
    // Projects the vertex on axis k. The extents are true lengths only when the axes have length
    // 1.
    for (int i = 0; i < polyhedron->vertexCount; ++i)
        builder.add(polyhedron->vertices[i], [axes](const DEVORU& v, int k) { return axes[k] | v; });
    return builder.finish(stats);
}

bool PolyhedraBoxStats(BoxStats& stats, const PtrArray& polyhedra)
{
    // One builder serves all the polyhedra, so the box encloses them together; null entries are
    // skipped.
    StatsBuilder builder;
    for (int k = 0; k < polyhedra.getCount(); ++k) {
        const auto* p = static_cast<const POLYHEDRON*>(polyhedra.get(k));
        if (!p)
            continue;
        for (int i = 0; i < p->vertexCount; ++i)
            builder.add(p->vertices[i], Coordinate);
    }
    return builder.finish(stats);
}

double BoxSizeMeasure(const BoxStats& stats)
{
    const double* e = stats.extent;
    const double hi = std::max({e[0], e[1], e[2]});
    double lo = std::min({e[0], e[1], e[2]});
    // For three different extents this raises lo from the smallest to the middle one, so the
    // measure is the mean of the two larger: 2, 5 and 3 give (3 + 5) / 2 = 4.
    for (int i = 0; i < 3; ++i)
        if (e[i] < hi && e[i] > lo)
            lo = e[i];
    return (lo + hi) / 2;
}

double SizeToPoints(double size)
{
    // The size is taken in millimetres, as the table is in micrometres.
    const double micrometres = 1000 * size;
    int i = 0;
    // Counts the entries not above the size. For 0.03 that is 30 micrometres: the eight entries up
    // to 28 are passed, 34 stops the loop, and the result is 4.25. A size of 0 passes both zeros
    // and gives 1.25.
    while (i < static_cast<int>(std::size(kSizeTable)) && !(kSizeTable[i] > micrometres))
        ++i;
    return 0.5 * i + 0.25;
}

int PointsToGradeIndex(double points, int row)
{
    if (row < 0 || row > 3)
        return 7;
    // Searched from the worst grade down, so the first threshold passed is the highest one. In row
    // 0, 4.25 points exceed 3.5 but not 5.5 and give index 3, "VS1". The comparison is strict:
    // exactly 3.5 points give index 2. A row outside the table gets the worst grade.
    for (int k = 7; k >= 1; --k)
        if (points > kGradeThresholds[row][k])
            return k;
    return 0;
}

const char* ClarityGradeName(int index)
{
    return index >= 0 && index < 8 ? kGradeNames[index] : "n/a";
}

// Builds axes from d, which is kept as axes[0] without scaling, so the caller should pass a
// direction of length 1. A zero d would leave the helper vector zero and the second axis without a
// direction.
void PieceFrame(const DEVORU& d, DEVORU axes[3], DEVORU* hOut)
{
    const double m[3] = {std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)};
    // Picks the coordinate where d is largest in size; on a tie the earlier one wins.
    int a = m[1] > m[0] ? 1 : 0;
    if (m[2] > m[0] && m[2] > m[1])
        a = 2;
    const double c = Coordinate(d, a);
    const double sign = c > 0 ? 1.0 : c < 0 ? -1.0 : 0.0;
    double h[3] = {0, 0, 0};
    // The helper lies along the next coordinate axis after the dominant one, so it cannot be
    // parallel to d and the cross product does not vanish. For d = (0, 0, 1) it is (1, 0, 0),
    // giving u = (0, 1, 0). Its sign follows d, so the opposite direction gives the same u.
    h[(a + 1) % 3] = sign;
    const DEVORU hv(h[0], h[1], h[2]);
    DEVORU u = d & hv;
    u.setLength(1);
    axes[0] = d;
    axes[1] = u;
    axes[2] = d & u;
    if (hOut)
        *hOut = hv;
}

std::string PiecesClarityText(const PtrArray& polyhedra, double scale, const DEVORU* direction)
{
    // One visitor sees the parts of every polyhedron, so the grade is that of the single largest
    // piece. The scale must bring its size to millimetres before SizeToPoints, and the grade is
    // read from row 0.
    PieceSizeVisitor visitor(direction);
    for (int k = 0; k < polyhedra.getCount(); ++k)
        ForEachPolyhedronPart(static_cast<const POLYHEDRON*>(polyhedra.get(k)), &visitor);
    if (!visitor.kept)
        return "n/a";
    return ClarityGradeName(PointsToGradeIndex(SizeToPoints(visitor.value * scale), 0));
}
