/*
 * Compares defect candidates by overlap and gathers edge records into groups with a median level,
 * a median spread and a majority kind. A group holds bare pointers and deletes no record. Changes
 * to its members set dirty, and computeStatistics clears it once the figures match the members
 * again.
 */
#include "scan/defects/EdgeGroups.h"

#include "Geometry/numeric/Selection.h"

#include <algorithm>
#include <cmath>

// Each interval must be given low end first. Intervals that merely touch overlap by 0.
double OverlapLength(double a0, double a1, double b0, double b1)
{
    return std::max(0.0, std::min(a1, b1) - std::max(a0, b0));
}

// Only z counts, and the order of the two points of an edge does not matter. Extents 0 to 4 and 2
// to 10 share 2 of the longer 8, giving 0.25.
double OverlapRatio(const DEVORU& p1, const DEVORU& p2, const DEVORU& p3, const DEVORU& p4)
{
    const double a0 = std::min(p1.z, p2.z), a1 = std::max(p1.z, p2.z);
    const double b0 = std::min(p3.z, p4.z), b1 = std::max(p3.z, p4.z);
    const double longer = std::max(a1 - a0, b1 - b0);
    return longer < 1e-10 ? 0.0 : OverlapLength(a0, a1, b0, b1) / longer;
}

DEFECT_CANDIDATE::DEFECT_CANDIDATE(int first, int last, const DEVORU2& startPoint, const DEVORU2& endPoint,
                                   double height, int contourIndex)
    : first(first), last(last), contourIndex(contourIndex), yStart(startPoint.y), yEnd(endPoint.y), height(height),
      direction(endPoint - startPoint)
{
    direction.setLength(1.0);
}

// Index ranges that share a single point do not match: 5 to 10 and 10 to 15 overlap by 0, while 5
// to 10 and 9 to 15 overlap by 1.
bool DEFECT_CANDIDATE::isSame(const DEFECT_CANDIDATE& other) const
{
    return contourIndex == other.contourIndex && kind == other.kind &&
           OverlapLength(first, last, other.first, other.last) > 0;
}

bool EDGE_RECORD::hasMostlyPositiveValues(const std::vector<EDGE_SERIES_ENTRY>& series) const
{
    if (contourIndex < 0 || contourIndex >= static_cast<int>(series.size()) || last - first + 1 < 5 || first < 0)
        return false;
    const std::vector<double>& values = series[static_cast<size_t>(contourIndex)].values;
    if (last >= static_cast<int>(values.size()))
        return false;
    int positive = 0;
    for (int i = first; i <= last; ++i)
        positive += values[static_cast<size_t>(i)] > 0;
    // Of 8 points at least 5 must be positive, since the bar is 4.8; zeros count against.
    return positive >= 0.6 * (last - first + 1);
}

void EDGE_GROUP::clear()
{
    members.clear();
    removed.clear();
    dirty = true;
}

// The record must outlive its membership and must not be null, because sorting and statistics
// dereference it unchecked.
void EDGE_GROUP::add(EDGE_RECORD* record)
{
    members.push_back(record);
    dirty = true;
}

void EDGE_GROUP::addAll(const std::vector<EDGE_RECORD*>& records)
{
    members.insert(members.end(), records.begin(), records.end());
    dirty = true;
}

// Takes out the first occurrence only, so a record added twice stays in once.
void EDGE_GROUP::remove(EDGE_RECORD* record)
{
    const auto at = std::find(members.begin(), members.end(), record);
    if (at != members.end())
        members.erase(at);
    dirty = true;
}

void EDGE_GROUP::removeAt(int i)
{
    if (i >= 0 && i < static_cast<int>(members.size()))
        members.erase(members.begin() + i);
    dirty = true;
}

void EDGE_GROUP::moveToRemoved(int i)
{
    // The pointer has to be saved before removeAt drops it from the members.
    if (EDGE_RECORD* r = member(i))
        removed.push_back(r);
    removeAt(i);
}

EDGE_RECORD* EDGE_GROUP::member(int i) const
{
    return i >= 0 && i < static_cast<int>(members.size()) ? members[static_cast<size_t>(i)] : nullptr;
}

void EDGE_GROUP::orderAcrossSeam(int contourCount)
{
    std::stable_sort(members.begin(), members.end(),
                     [](const EDGE_RECORD* a, const EDGE_RECORD* b) { return a->contourIndex < b->contourIndex; });
    if (members.empty())
        return;
    const double half = 0.5 * contourCount;
    const int span = members.back()->contourIndex - members.front()->contourIndex;
    // A wide span with few members means the group straddles the seam, so its high indices go
    // first. With 100 contours, 1, 2, 98, 99 becomes 98, 99, 1, 2; the stable partition keeps each
    // part ascending.
    if (span > half && static_cast<double>(members.size()) < half)
        std::stable_partition(members.begin(), members.end(),
                              [&](const EDGE_RECORD* r) { return r->contourIndex >= half; });
    dirty = true;
}

void EDGE_GROUP::computeStatistics()
{
    const int n = static_cast<int>(members.size());
    if (n == 0) {
        level = spread = 1e100;
        kind = 0;
        dirty = false;
        return;
    }
    std::vector<double> mids, spans;
    int n1 = 0, n2 = 0, n3 = 0;
    for (const EDGE_RECORD* r : members) {
        mids.push_back(0.5 * (r->start.y + r->end.y));
        spans.push_back(std::fabs(r->start.y - r->end.y));
        n1 += r->kind == 1, n2 += r->kind == 2, n3 += r->kind == 3;
    }
    // For an even count this picks the lower middle value: the second smallest of 4.
    level = SelectKth(mids.data(), n, (n - 1) / 2).value;
    spread = SelectKth(spans.data(), n, (n - 1) / 2).value;
    kind = 0;
    // The most frequent kind wins if it is frequent enough; kind 2 wins its ties and needs a
    // smaller share. The integer divisions matter: among 10 records kinds 1 and 3 need at least 3,
    // kind 2 at least 2. Otherwise the kind stays 0.
    if (n3 > n2) {
        if (n1 > n3) {
            if (n1 > n / 4)
                kind = 1;
        } else if (n3 > n / 4)
            kind = 3;
    } else if (n1 > n2) {
        if (n1 > n / 4)
            kind = 1;
    } else if (n2 > n / 8)
        kind = 2;
    dirty = false;
}
