/*
 * Grades a diamond against a lattice of sample points, with one record per cutting, and can name,
 * describe and improve the grade. The records are filled first, then buildLattice snaps their
 * points to cells, without which grid values get no grade. locate picks the record, diameter range
 * and grid values, cellGrade and intervalGrade grade them, and gridGrade joins the results. Grades
 * run upwards from 1, the best, and 0 means no grade. direction and improve use the same steps to
 * aim at the next better grade, and query, queryExtra and assign choose among all this by kind.
 */
#include "appraise/GridAppraiser.h"

#include "appraise/QualityBoundsTable.h"
#include "document/DiamondPrice.h"
#include "appraise/GradeRecords.h"
#include "appraise/ParameterAppraiser.h"
#include "mainlib/TerminalOutput.h"
#include "glue_vc/Text.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr int kGridAppraiserBit = 0x20000;
// Graded by intervals like other parameters but kept out of the joint interval grade; gridGrade
// adds it on top as extra steps.
constexpr int kSpreadId = 87;
constexpr double kOffsetBias = 0.00001;

enum : int {
    OPTION_RECORD = 32,
    OPTION_RANGE_MODE = 36,
};

// floor (x + 0.5): halves up, also below zero.
long RoundHalfUp(double x)
{
    // For example 2.5 gives 3 and -1.5 gives -1. std::lround would give -2 for the latter, so
    // cells below zero would break differently from those above.
    return static_cast<long>(std::floor(x + 0.5));
}

bool Value(DIAMOND_PRICE* diamond, int id, double* out)
{
    return diamond->getValueById(id, out) != 0;
}

// The cell index of value v along a parameter; false for a step that
// makes no cell or an index beyond int.
bool CellIndex(double v, double offset, double step, long* k)
{
    // Cells are 2 * step wide and centred on offset + 2 * step * k. With offset 0 and step 0.5, v
    // = 34.3 gives k = 34. Written as !(step > 0), the test turns away NaN as well as zero and
    // negative steps.
    if (!(step > 0)) {
        return false;
    }
    const double a = (v - offset) / (2 * step);
    // Half of INT_MAX lets the index fit an int and leaves room for the one-cell margin that
    // buildLattice adds.
    if (!std::isfinite(a) || std::fabs(a) > INT_MAX / 2) {
        return false;
    }
    *k = RoundHalfUp(a);
    return true;
}

}  // namespace

GridAppraiser::GridAppraiser(int serial, const char* title)
    : id_(serial | kGridAppraiserBit), title_(title ? title : ""), defaultTable_(new QUALITY_BOUNDS_TABLE)
{
    // Range and quality are static, so the pointers passed on stay valid after the constructor
    // ends.
    static const MASS_RANGE range{0.0, 100000.0};
    static const int quality = 2;
    SetBoundsTable(*defaultTable_, 0, nullptr, 1, &range, 1, &quality, nullptr, nullptr);
}

GridCutRecord& GridAppraiser::record(const std::string& name)
{
    // Names match exactly here, while grading ignores case. The returned reference points into
    // records_, so it is good only until another record is added.
    for (GridCutRecord& r : records_) {
        if (r.name == name) {
            return r;
        }
    }
    records_.emplace_back();
    records_.back().name = name;
    return records_.back();
}

void GridAppraiser::setStringValues(int id, std::vector<Label> labels)
{
    // One entry per id: a second list for an id replaces the first, and texts handed out from the
    // old list die with it.
    for (auto& entry : stringValues_) {
        if (entry.first == id) {
            entry.second = std::move(labels);
            return;
        }
    }
    stringValues_.emplace_back(id, std::move(labels));
}

const std::vector<GridAppraiser::Label>* GridAppraiser::stringValues(int id) const
{
    for (const auto& entry : stringValues_) {
        if (entry.first == id) {
            return &entry.second;
        }
    }
    return nullptr;
}

bool GridAppraiser::excluded(int id) const
{
    return std::find(excluded_.begin(), excluded_.end(), id) != excluded_.end();
}

// ---------------------------------------------------------------------------
// Grading.

bool GridAppraiser::locate(Located& out, DIAMOND_PRICE* diamond)
{
    // The pointers left in out refer into records_ and hold while the records are unchanged. On
    // failure out may be half filled, so it may be used only after true.
    const char* cutting = CuttingNameOf(diamond);
    out = Located{};
    for (GridCutRecord& r : records_) {
        if (EqualsNoCase(r.name.c_str(), cutting)) {
            out.record = &r;
            break;
        }
    }
    double diameter = 0;
    if (!out.record || !Value(diamond, 1, &diameter)) {
        return false;
    }
    // Ranges are open below and closed above: with 5 to 6 and 6 to 7, a diameter of 6 falls in the
    // first. Where ranges overlap, the first in the list wins.
    for (GridDiameterRange& range : out.record->diameterRanges) {
        if (range.low < diameter && diameter <= range.high) {
            out.range = &range;
            break;
        }
    }
    if (!out.range) {
        return false;
    }
    // Values keep the order of gridParams, which steps, offsets, points and cell keys share.
    for (int id : out.record->gridParams) {
        double v = 0;
        if (!Value(diamond, id, &v)) {
            return false;
        }
        out.values.push_back(v);
    }
    return true;
}

bool GridAppraiser::intervalGrade(int& quality, int id, DIAMOND_PRICE* diamond)
{
    // False means no answer and leaves quality alone; true with 0 means that no interval holds the
    // value. recordIntervalGrade treats the two differently.
    const char* cutting = CuttingNameOf(diamond);
    for (GridCutRecord& r : records_) {
        if (!EqualsNoCase(r.name.c_str(), cutting)) {
            continue;
        }
        const auto at = std::find(r.intervalParams.begin(), r.intervalParams.end(), id);
        if (at == r.intervalParams.end()) {
            return false;
        }
        const int param = static_cast<int>(at - r.intervalParams.begin());
        const double mass = diamond->mass();
        int massRange = -1;
        for (size_t m = 0; m < r.massRanges.size() && massRange < 0; ++m) {
            if (r.massRanges[m].first <= mass && mass <= r.massRanges[m].second) {
                massRange = static_cast<int>(m);
            }
        }
        double v = 0;
        if (massRange < 0 || !Value(diamond, id, &v)) {
            return false;
        }
        // Intervals may nest, and the narrowest one that holds the value decides: with 50 to 70 as
        // quality 3 and 58 to 62 as quality 1, a value of 60 gets 1. Among equal widths the first
        // stays.
        double narrowest = 1e10;
        int found = 0;
        for (const GridInterval& i : r.intervals) {
            if (i.param == param && i.massRange == massRange && i.low <= v && v <= i.high &&
                i.high - i.low < narrowest) {
                narrowest = i.high - i.low;
                found = i.quality;
            }
        }
        quality = found;
        return true;
    }
    return false;
}

// Interval parameters that count in the record's interval grade.
static bool CountsInIntervalGrade(const GridAppraiser& appraiser, int id)
{
    return id != kSpreadId && !appraiser.excluded(id);
}

int GridAppraiser::recordIntervalGrade(GridCutRecord& record, DIAMOND_PRICE* diamond)
{
    // Takes the worst, that is the largest, grade of the counted parameters: 1, 3 and 2 give 3. A
    // parameter without an answer is passed over, but one whose value lies in no interval makes
    // the whole result 0. The result is also 0 when no parameter could be answered.
    int b = 0;
    bool any = false;
    for (int id : record.intervalParams) {
        int q = 0;
        if (!CountsInIntervalGrade(*this, id) || !intervalGrade(q, id, diamond)) {
            continue;
        }
        if (q == 0) {
            return 0;
        }
        any = true;
        b = std::max(b, q);
    }
    return any ? b : 0;
}

// Tells apart two meanings of a 0 from recordIntervalGrade: a failure when there are counted
// intervals, nothing to grade when there are none.
static bool HasCountedIntervals(const GridAppraiser& appraiser, const GridCutRecord& record)
{
    for (int id : record.intervalParams) {
        if (CountsInIntervalGrade(appraiser, id)) {
            return true;
        }
    }
    return false;
}

int GridAppraiser::cellGrade(const Located& at, bool range) const
{
    const GridCutRecord& r = *at.record;
    const GridDiameterRange& d = *at.range;
    const size_t n = at.values.size();
    // The sizes differ when the lattice was not built for these parameters; the answer is then 0
    // rather than a read past the shorter lists.
    if (d.count.size() != n || r.steps.size() != n || r.offsets.size() != n || (range && r.ranges.size() != n)) {
        return 0;
    }
    std::vector<int> lo(n), hi(n);
    for (size_t i = 0; i < n; ++i) {
        // In range mode a value widens to a span of cells. With step 0.5, offset 0, value 34 and
        // range 1, the ends 33 and 35 give cells 33 to 35; less a minIndex of 30 they become 3 to
        // 5.
        const double spread = range ? r.ranges[i] : 0.0;
        long kLo = 0;
        long kHi = 0;
        if (!CellIndex(at.values[i] - spread, r.offsets[i], r.steps[i], &kLo) ||
            !CellIndex(at.values[i] + spread, r.offsets[i], r.steps[i], &kHi)) {
            return 0;
        }
        kLo -= d.minIndex[i];
        kHi -= d.minIndex[i];
        if (kLo < 0 || kHi >= d.count[i] || kLo >= d.count[i]) {
            return 0;
        }
        lo[i] = static_cast<int>(kLo);
        // A negative range puts kLo above kHi. The span then shrinks to the cell kLo, so the walk
        // below still meets its upper end and stops.
        hi[i] = static_cast<int>(std::max(kHi, kLo));
    }
    // Every cell of the box, first index fastest; a missing one gives 0.
    std::vector<int> key = lo;
    int best = 0;
    for (;;) {
        const auto cell = d.cells.find(key);
        if (cell == d.cells.end()) {
            return 0;
        }
        // The worst quality in the box counts, so a grade in range mode holds for every cell the
        // tolerance reaches.
        best = std::max(best, cell->second.quality);
        size_t i = 0;
        // Counts up like an odometer: from lo {3, 7} to hi {4, 8} the keys are {3, 7}, {4, 7}, {3,
        // 8} and {4, 8}. When i reaches n every index has run through. Without grid parameters the
        // key is empty and a single lookup is made.
        while (i < n && key[i] == hi[i]) {
            key[i] = lo[i];
            ++i;
        }
        if (i == n) {
            return best;
        }
        ++key[i];
    }
}

bool GridAppraiser::gridGrade(int& quality, DIAMOND_PRICE* diamond, bool range)
{
    // False means that the diamond could not be placed; true with quality 0 means that it was
    // placed but gets no grade.
    Located at;
    if (!locate(at, diamond)) {
        return false;
    }
    const int b = recordIntervalGrade(*at.record, diamond);
    if (b == 0 && HasCountedIntervals(*this, *at.record)) {
        quality = 0;
        return true;
    }
    const int c = cellGrade(at, range);
    // A 0 from cellGrade is a failure only when there are grid values; a record graded by
    // intervals alone goes on with b.
    if (c == 0 && !at.values.empty()) {
        quality = 0;
        return true;
    }
    int grade = std::max(b, c);
    int s = 0;
    // Quality 1 of this parameter costs nothing and each further one adds a step: grade 2 with s =
    // 3 gives 4. A sum that reaches qualityCount has no quality to stand for and becomes 0.
    if (!excluded(kSpreadId) && intervalGrade(s, kSpreadId, diamond)) {
        grade = s == 0 ? 0 : grade + s - 1;
        if (grade >= qualityCount()) {
            grade = 0;
        }
    }
    quality = grade;
    return true;
}

int GridAppraiser::nearestPoint(const Located& at, int grid) const
{
    if (grid < 0 || grid >= static_cast<int>(at.range->qualityGrids.size())) {
        return -1;
    }
    const GridQualityGrid& g = at.range->qualityGrids[static_cast<size_t>(grid)];
    // Differences are measured in steps, so that coarse and fine parameters weigh alike, and the
    // squares are compared without a root because only the order matters. Ties keep the earlier
    // point; -1 tells that the grid is absent or has no points.
    int best = -1;
    double bestSum = 0;
    for (size_t p = 0; p < g.points.size(); ++p) {
        double sum = 0;
        for (size_t j = 0; j < at.values.size() && j < g.points[p].size(); ++j) {
            const double d = (g.points[p][j] - at.values[j]) / at.record->steps[j];
            sum += d * d;
        }
        if (best < 0 || sum < bestSum) {
            best = static_cast<int>(p);
            bestSum = sum;
        }
    }
    return best;
}

int GridAppraiser::direction(int& inout, DIAMOND_PRICE* diamond)
{
    Located at;
    if (!locate(at, diamond)) {
        return 0;
    }
    // inout brings the parameter id and takes the direction back, so the id is looked up before it
    // is overwritten. Failures up to that point return 0 and leave the id in place.
    const auto param = std::find(at.record->gridParams.begin(), at.record->gridParams.end(), inout);
    if (param == at.record->gridParams.end()) {
        return 0;
    }
    const size_t p = static_cast<size_t>(param - at.record->gridParams.begin());
    int g = 0;
    if (!gridGrade(g, diamond, false)) {
        return 0;
    }
    const int grids = static_cast<int>(at.range->qualityGrids.size());
    // Grids are addressed by quality minus 1, so the next better quality, g - 1, sits at g - 2:
    // grade 3 aims at index 1. Without a grade the aim is the last grid.
    const int target = g == 0 ? grids - 1 : g - 2;
    inout = 0;
    // Grade 1 has nothing better to aim at; the answer is then a valid 0, no move.
    if (g == 1 || grids == 0) {
        return 1;
    }
    const int nearest = nearestPoint(at, target);
    if (nearest < 0) {
        return 1;
    }
    const double x = (at.range->qualityGrids[static_cast<size_t>(target)].points[static_cast<size_t>(nearest)][p] -
                      at.values[p]) /
                     (2 * at.record->steps[p]);
    // x is the distance to the point in cells. With step 0.5, a point at 36 and a value of 34 give
    // x = 2 and the answer 1; a value of 35.75 gives 0.25 and the answer 0.
    inout = x >= 0.5 ? 1 : x <= -0.5 ? -1 : 0;
    return 1;
}

int GridAppraiser::improve(DIAMOND_PRICE* diamond)
{
    Located at;
    if (!locate(at, diamond)) {
        return 0;
    }
    GridCutRecord& r = *at.record;
    const bool intervals = HasCountedIntervals(*this, r);
    // The interval grade b and the cell grade c are kept apart because each decides on its own
    // whether its parameters have to move.
    int b = recordIntervalGrade(r, diamond);
    int c = cellGrade(at, false);
    int g = b == 0 && intervals ? 0 : std::max(b, c);
    if (c == 0 && !at.values.empty()) {
        g = 0;
    }
    int t = g - 1;
    if (g == 0) {
        // Without a grade the aim is the worst quality, numbered as the count of grids. The half
        // that failed is set to t + 1 so that the tests below see it as worse than the aim: with 4
        // grids and no cell found, t is 4 and c is 5.
        t = static_cast<int>(at.range->qualityGrids.size());
        if (b == 0 && intervals) {
            b = t + 1;
        }
        if (c == 0 && !at.values.empty()) {
            c = t + 1;
        }
    }
    // Grade 1 cannot improve, and an ungraded diamond has no aim when there are no grids.
    if (t <= 0) {
        return 0;
    }
    int result = 1;
    if (t < c) {
        const int nearest = nearestPoint(at, t - 1);
        if (nearest < 0) {
            result = 0;
        } else {
            const std::vector<double>& point =
                at.range->qualityGrids[static_cast<size_t>(t - 1)].points[static_cast<size_t>(nearest)];
            // Moves the grid parameters onto the nearest sample point of quality t. If a value
            // cannot be set the answer is 0, and the values set before it remain.
            for (size_t j = 0; j < r.gridParams.size() && j < point.size(); ++j) {
                if (!diamond->setValueById(r.gridParams[j], &point[j])) {
                    return 0;
                }
            }
            if (!diamond->isCorrect()) {
                result = 0;
            }
        }
    }
    if (t < b) {
        // Read after the grid parameters were moved, so that the mass range fits the diamond as it
        // now stands.
        const double mass = diamond->mass();
        int massRange = -1;
        for (size_t m = 0; m < r.massRanges.size() && massRange < 0; ++m) {
            if (r.massRanges[m].first <= mass && mass <= r.massRanges[m].second) {
                massRange = static_cast<int>(m);
            }
        }
        if (massRange < 0) {
            return 0;
        }
        for (size_t p = 0; p < r.intervalParams.size(); ++p) {
            const int id = r.intervalParams[p];
            int q = 0;
            double v = 0;
            // Parameters that already have quality t or better are left alone; those with no
            // quality, q = 0, are moved as well.
            if (!intervalGrade(q, id, diamond) || !Value(diamond, id, &v) || !(q > t || q == 0)) {
                continue;
            }
            const GridInterval* widest = nullptr;
            for (const GridInterval& i : r.intervals) {
                if (i.param == static_cast<int>(p) && i.massRange == massRange && i.quality <= t &&
                    (!widest || i.high - i.low > widest->high - widest->low)) {
                    widest = &i;
                }
            }
            // Without an interval good enough the aim cannot be met, so the loop ends with 0;
            // parameters already moved keep their new values.
            if (!widest) {
                result = 0;
                break;
            }
            // An outside value goes to the nearer edge, 1e-6 inside so that rounding does not drop
            // it out again: for 55 to 60, 62 becomes 59.999999 and 50 becomes 55.000001. A value
            // already inside can still be graded by a narrower interval, so it goes to the middle,
            // 57.5.
            const double to = v <= widest->low    ? widest->low + 1e-6
                              : v >= widest->high ? widest->high - 1e-6
                                                  : (widest->low + widest->high) / 2;
            if (!diamond->setValueById(id, &to)) {
                return 0;
            }
        }
        if (!diamond->isCorrect()) {
            result = 0;
        }
    }
    return result;
}

// ---------------------------------------------------------------------------
// The description of the lattice.

namespace {

constexpr int kDescriptionKind = 35;

class RecordView final : public GridRecordDescription {
public:
    // Keeps the list and an index instead of a reference to the record, so the view still works
    // after the list has grown and moved its elements.
    RecordView(std::vector<GridCutRecord>& records, size_t index) : records_(records), index_(index) {}

    const char* name() override { return record().name.c_str(); }
    int diameterRangeCount() override { return static_cast<int>(record().diameterRanges.size()); }
    int rangesInCarats() override { return 0; }
    int diameterRange(double& low, double& high, int index) override
    {
        // A bad index answers 0 and leaves the outputs as they were; the other getters of this
        // class keep the same rule.
        if (!validDiameter(index)) {
            return 0;
        }
        low = record().diameterRanges[static_cast<size_t>(index)].low;
        high = record().diameterRanges[static_cast<size_t>(index)].high;
        return 1;
    }
    int gridParamCount(int range) override
    {
        // Grid parameters are stored once per record and shared by its diameter ranges, so range
        // is only checked.
        return validDiameter(range) ? static_cast<int>(record().gridParams.size()) : 0;
    }
    int gridParam(int& id, int index, int range) override
    {
        if (!validDiameter(range) || !Valid(index, record().gridParams.size())) {
            return 0;
        }
        id = record().gridParams[static_cast<size_t>(index)];
        return 1;
    }
    int gridRangeAndStep(double& tolerance, double& step, int index, int range) override
    {
        if (!validDiameter(range) || !Valid(index, record().ranges.size()) || !Valid(index, record().steps.size())) {
            return 0;
        }
        tolerance = record().ranges[static_cast<size_t>(index)];
        step = record().steps[static_cast<size_t>(index)];
        return 1;
    }
    int gridRangeEditable(int, int) override { return 1; }
    int setGridRange(double tolerance, int index, int range) override
    {
        if (!validDiameter(range) || !Valid(index, record().ranges.size())) {
            return 0;
        }
        // The tolerance belongs to the record, so the change reaches all its diameter ranges.
        // Range mode reads it at grading time and the cells do not depend on it, so the lattice
        // need not be rebuilt.
        record().ranges[static_cast<size_t>(index)] = tolerance;
        return 1;
    }
    int massRangeCount() override { return static_cast<int>(record().massRanges.size()); }
    int one() override { return 1; }
    int massRange(double& low, double& high, int index) override
    {
        if (!Valid(index, record().massRanges.size())) {
            return 0;
        }
        low = record().massRanges[static_cast<size_t>(index)].first;
        high = record().massRanges[static_cast<size_t>(index)].second;
        return 1;
    }
    int intervalParamCount(int massRange) override
    {
        return Valid(massRange, record().massRanges.size()) ? static_cast<int>(record().intervalParams.size()) : 0;
    }
    int intervalParam(int& id, int index, int massRange) override
    {
        if (!Valid(massRange, record().massRanges.size()) || !Valid(index, record().intervalParams.size())) {
            return 0;
        }
        id = record().intervalParams[static_cast<size_t>(index)];
        return 1;
    }
    int notImplemented1(int) override { return NotImplemented(); }
    int notImplemented3(int, int, int) override { return NotImplemented(); }
    int notImplemented4(int, int, int, int) override { return NotImplemented(); }

private:
    // The sign is tested before the cast, which would turn -1 into a huge size.
    static bool Valid(int index, size_t count) { return index >= 0 && static_cast<size_t>(index) < count; }
    static int NotImplemented()
    {
        error_printf("Not implemented yet.\n");
        return 0;
    }
    bool validDiameter(int index) { return Valid(index, record().diameterRanges.size()); }
    GridCutRecord& record() { return records_[index_]; }

    std::vector<GridCutRecord>& records_;
    size_t index_;
};

}  // namespace

class GridAppraiser::Description final : public GridDescription {
public:
    explicit Description(GridAppraiser& owner) : owner_(owner) {}

    const char* title() override { return owner_.title(); }
    int cutRecordCount() override { return static_cast<int>(owner_.records().size()); }
    GridRecordDescription* cutRecord(int i) override
    {
        if (i < 0 || i >= cutRecordCount()) {
            return nullptr;
        }
        // Views are made on demand and in order, so that view i gets index i: asking for 2 first
        // makes 0, 1 and 2. They are held by pointer, so a view handed out stays where it is while
        // the list grows.
        while (views_.size() <= static_cast<size_t>(i)) {
            views_.push_back(std::make_unique<RecordView>(owner_.records(), views_.size()));
        }
        return views_[static_cast<size_t>(i)].get();
    }
    void reserved() override {}

private:
    GridAppraiser& owner_;
    std::vector<std::unique_ptr<RecordView>> views_;
};

// Defined after Description, so that the owned description is destroyed with its full type known.
GridAppraiser::~GridAppraiser() = default;

// ---------------------------------------------------------------------------
// The grading interface.

int GridAppraiser::valueText(const char*& out, int kind, DIAMOND_PRICE* diamond)
{
    // For KIND_GRADE the input 1 asks query for the whole grade instead of that of one parameter.
    // The number that comes back is then looked up as text.
    int value = kind == KIND_GRADE ? 1 : 0;
    if (!query(value, kind, diamond)) {
        return 0;
    }
    return text(out, kind == KIND_GRADE ? KIND_QUALITY_NAME : kind, diamond ? diamond->mass() : 1.0, value);
}

int GridAppraiser::query(int& inout, int kind, DIAMOND_PRICE* diamond)
{
    // This kind and the next come before the null check because they need no diamond. inout goes
    // in as a quality index and comes out as its colour.
    if (kind == KIND_COLOUR) {
        if (inout < 0 || inout >= qualityCount()) {
            return 0;
        }
        inout = qualities_[static_cast<size_t>(inout)].colour;
        return 1;
    }
    if (kind == KIND_NO_ANSWER) {
        inout = 0;
        return 1;
    }
    if (!diamond) {
        return 0;
    }
    switch (kind) {
    case KIND_CUT_SELECTION: {
        // assign passes the same pair for this record, and the two must stay alike.
        const int32_t fresh[2] = {2, id_};
        inout = GradeRecordOf(diamond, id_, GRADE_RECORD_CUT, fresh)->values()[0];
        // A stored 0 is answered with 3 instead of 1; both count as an answer for callers that
        // test for non-zero, such as valueText.
        return inout == 0 ? 3 : 1;
    }
    case KIND_GRADE:
        // inout is 1 for the whole grade and otherwise a parameter id. The second argument is
        // copied as the id before the first is overwritten with the result.
        return inout == 1 ? gridGrade(inout, diamond, false) : intervalGrade(inout, inout, diamond);
    case KIND_OVERALL:
        return gridGrade(inout, diamond, false);
    case KIND_GRADE_ALL:
        // The one kind that widens values by the record's ranges, and only while the range mode
        // option is on.
        return gridGrade(inout, diamond, rangeMode_ != 0);
    case KIND_DIRECTION:
        return direction(inout, diamond);
    case KIND_IMPROVE:
        return 1;
    case KIND_LABEL: {
        // Bits 16 to 27 hold the parameter id and the low 16 bits the label number, counted from
        // 1. Parameter 5 in its third label comes back as (5 << 16) | 3 = 327683.
        const int id = (inout >> 16) & 0xFFF;
        const std::vector<Label>* labels = stringValues(id);
        double v = 0;
        if (!labels || !Value(diamond, id, &v)) {
            return 0;
        }
        for (size_t i = 0; i < labels->size(); ++i) {
            if ((*labels)[i].low <= v && v <= (*labels)[i].high) {
                inout = (id << 16) | static_cast<int>((i + 1) & 0xFFFF);
                return 1;
            }
        }
        return 0;
    }
    default:
        return 0;
    }
}

int GridAppraiser::queryExtra(void* record, int kind, DIAMOND_PRICE* diamond)
{
    // For this kind record is the address of a pointer that receives the description. The
    // appraiser owns the description, makes it on first demand and hands out the same object each
    // time.
    if (kind == kDescriptionKind) {
        if (!record) {
            return 0;
        }
        if (!description_) {
            description_ = std::make_unique<Description>(*this);
        }
        *static_cast<GridDescription**>(record) = description_.get();
        return 1;
    }
    auto* q = static_cast<GRID_NEIGHBOUR_QUERY*>(record);
    if (!q || !diamond) {
        return 0;
    }
    if (kind == KIND_FREE_NEIGHBOURS) {
        // The pairs are allocated with new[] by a search, so the field must be null or come from
        // an earlier search when it gets here.
        delete[] q->pairs;
        q->pairs = nullptr;
        q->count = 0;
        return 1;
    }
    if (kind != KIND_NEIGHBOURS && kind != KIND_APPLY_NEIGHBOUR && kind != KIND_NEIGHBOUR_QUALITY) {
        return 0;
    }
    // The old list goes before the diamond is located, so a failed search leaves an empty list and
    // not stale pairs.
    if (kind == KIND_NEIGHBOURS) {
        delete[] q->pairs;
        q->pairs = nullptr;
        q->count = 0;
    }
    Located at;
    if (!locate(at, diamond)) {
        return 0;
    }
    const std::vector<GridQualityGrid>& grids = at.range->qualityGrids;
    if (kind == KIND_NEIGHBOURS) {
        std::vector<int32_t> pairs;
        for (size_t g = 0; g < grids.size(); ++g) {
            if (grids[g].quality > q->maxQuality) {
                continue;
            }
            for (size_t p = 0; p < grids[g].points.size(); ++p) {
                bool near = true;
                for (size_t j = 0; j < at.values.size() && near; ++j) {
                    // Each parameter by itself must lie within threshold steps: with step 0.5 and
                    // threshold 2, a point may be up to 1.0 away in every parameter.
                    near = std::fabs(grids[g].points[p][j] - at.values[j]) / at.record->steps[j] <= q->threshold;
                }
                if (near) {
                    pairs.push_back(static_cast<int32_t>(g));
                    pairs.push_back(static_cast<int32_t>(p));
                }
            }
        }
        // A hit is stored as grid index and point index, so 3 hits make 6 numbers and a count of
        // 3. No hit is still an answer, with count 0 and null pairs.
        q->count = static_cast<int32_t>(pairs.size() / 2);
        if (!pairs.empty()) {
            q->pairs = new int32_t[pairs.size()];
            std::copy(pairs.begin(), pairs.end(), q->pairs);
        }
        return 1;
    }
    if (q->current < 0 || q->current >= q->count || !q->pairs) {
        return 0;
    }
    const int32_t g = q->pairs[2 * q->current];
    const int32_t p = q->pairs[2 * q->current + 1];
    // The diamond may have moved to another diameter range since the search, so the stored indices
    // are checked against the grids found now.
    if (g < 0 || static_cast<size_t>(g) >= grids.size() || p < 0 ||
        static_cast<size_t>(p) >= grids[static_cast<size_t>(g)].points.size()) {
        return 0;
    }
    if (kind == KIND_NEIGHBOUR_QUALITY) {
        q->quality = grids[static_cast<size_t>(g)].quality;
        return 1;
    }
    const std::vector<double>& point = grids[static_cast<size_t>(g)].points[static_cast<size_t>(p)];
    // If one value is refused, those set before it stay in the diamond.
    for (size_t j = 0; j < at.record->gridParams.size() && j < point.size(); ++j) {
        if (!diamond->setValueById(at.record->gridParams[j], &point[j])) {
            return 0;
        }
    }
    return diamond->isCorrect() ? 1 : 0;
}

int GridAppraiser::assign(int value, int kind, DIAMOND_PRICE* diamond)
{
    if (!diamond) {
        return 0;
    }
    if (kind == KIND_CUT_SELECTION) {
        const int32_t fresh[2] = {2, id_};
        return GradeRecordOf(diamond, id_, GRADE_RECORD_CUT, fresh)->set(value, 3) ? 1 : 0;
    }
    if (kind == KIND_IMPROVE) {
        return improve(diamond);
    }
    if (kind == KIND_LABEL) {
        // Reads the packing that query writes: 327683 asks for label 3 of parameter 5. The
        // parameter is then set to the middle value of that label.
        const int id = (value >> 16) & 0xFFF;
        const int label = value & 0xFFFF;
        const std::vector<Label>* labels = stringValues(id);
        if (!labels || label < 1 || label > static_cast<int>(labels->size())) {
            return 0;
        }
        return diamond->setValue(id, &(*labels)[static_cast<size_t>(label - 1)].middle) ? 1 : 0;
    }
    return 0;
}

int GridAppraiser::info(int& inout, int kind, DIAMOND_PRICE*)
{
    if (kind != KIND_CUT_SELECTION) {
        return 0;
    }
    inout = qualityCount() + 1;
    return 1;
}

int GridAppraiser::text(const char*& out, int kind, double, int value)
{
    if (kind == KIND_CUT_SELECTION) {
        return CutSelectionText(out, value, qualityCount(),
                                [this](int i) { return qualities_[static_cast<size_t>(i)].name.c_str(); });
    }
    if (kind == KIND_LABEL) {
        // The text handed out is the stored one, so it lasts until setStringValues replaces the
        // list.
        const std::vector<Label>* labels = stringValues((value >> 16) & 0xFFF);
        const int label = value & 0xFFFF;
        if (!labels || label < 1 || label > static_cast<int>(labels->size())) {
            return 0;
        }
        out = (*labels)[static_cast<size_t>(label - 1)].text.c_str();
        return 1;
    }
    // Without qualities there is no entry 0 to fall back on.
    if (kind != KIND_QUALITY_NAME || qualities_.empty()) {
        return 0;
    }
    // Entry 0 serves for grade 0 and for numbers out of range, so a diamond without a grade still
    // gets a name.
    const size_t index = value >= 1 && value < qualityCount() ? static_cast<size_t>(value) : 0;
    out = qualities_[index].name.c_str();
    return 1;
}

double GridAppraiser::qualityValue(int index)
{
    if (qualities_.empty()) {
        return 0.0;
    }
    // Falls back on entry 0 in the same way as the quality names in text.
    return qualities_[index >= 1 && index < qualityCount() ? static_cast<size_t>(index) : 0].value;
}

bool GridAppraiser::setOption(intptr_t value, int code)
{
    if (code == OPTION_RANGE_MODE) {
        rangeMode_ = static_cast<int>(value);
        return true;
    }
    // The base turns its own flag code into a record and comes back here with OPTION_RECORD.
    if (code != OPTION_RECORD) {
        return GradingObject::setOption(value, code);
    }
    // For this code value is the address of a record, not a number.
    const auto* record = reinterpret_cast<const GRADING_OPTION*>(value);
    if (!record) {
        return false;
    }
    // An earlier entry is removed first, so an option is listed at most once however often it is
    // switched. Flag 0 excludes a parameter: {87, 0} stops gridGrade from adding its steps, and
    // another flag brings it back.
    excluded_.erase(std::remove(excluded_.begin(), excluded_.end(), record->option), excluded_.end());
    if (record->flag == 0) {
        excluded_.push_back(record->option);
    }
    return true;
}

bool GridAppraiser::getOption(void* out, int code)
{
    if (!out) {
        return false;
    }
    if (code == OPTION_RANGE_MODE) {
        *static_cast<int32_t*>(out) = rangeMode_;
        return true;
    }
    if (code != OPTION_RECORD) {
        return GradingObject::getOption(out, code);
    }
    // The caller fills in option, and only flag is written.
    auto* record = static_cast<GRADING_OPTION*>(out);
    record->flag = excluded(record->option) ? 0 : 1;
    return true;
}

// ---------------------------------------------------------------------------
// The lattice.

namespace {

// The offsets put the record's first point just above its cell's centre.
void SetGridOffsets(GridCutRecord& r)
{
    const size_t n = r.gridParams.size();
    r.offsets.assign(n, 0.0);
    // One point fixes the offsets of the whole record, the first of the first grid that has any,
    // so its diameter ranges share one lattice.
    const std::vector<double>* first = nullptr;
    for (const GridDiameterRange& d : r.diameterRanges) {
        for (const GridQualityGrid& g : d.qualityGrids) {
            if (!first && !g.points.empty()) {
                first = &g.points[0];
            }
        }
    }
    for (size_t i = 0; first && i < n && i < first->size(); ++i) {
        if (!(r.steps[i] > 0)) {
            continue;
        }
        // e is the point in cells and d its distance from a whole number. With step 0.5 and a
        // first point of 34.25, d is 0.25 and the offset 0.24999, so the point lands at 34.00001.
        // A value halfway between two cells then falls clearly into the upper one instead of
        // hanging on rounding noise.
        const double e = (*first)[i] / (2 * r.steps[i]);
        double d = e - static_cast<double>(RoundHalfUp(e));
        if (std::fabs(d) < kOffsetBias) {
            d = 0;
        }
        r.offsets[i] = (d - kOffsetBias) * 2 * r.steps[i];
    }
}

}  // namespace

void GridAppraiser::buildLattice()
{
    int gridTotal = 0;
    int duplicateTotal = 0;
    int rangeTotal = 0;
    for (GridCutRecord& r : records_) {
        const size_t n = r.gridParams.size();
        // SetGridOffsets reads a step for each grid parameter, so the lists get their full length
        // first. A missing step becomes 0, which CellIndex refuses.
        r.steps.resize(n, 0.0);
        r.ranges.resize(n, 0.0);
        SetGridOffsets(r);
        int gridErrors = 0;
        int duplicates = 0;
        int rangeErrors = 0;
        bool gridHintShown = false;
        bool duplicateHintShown = false;
        for (GridDiameterRange& d : r.diameterRanges) {
            // The bounds start crossed, so a parameter whose bounds are still crossed after the
            // points were read had no usable value.
            std::vector<long> lo(n, LONG_MAX), hi(n, LONG_MIN);
            // Cell indices and distances of every point, checked against
            // the lattice.
            struct Snapped {
                std::vector<int> k;
                double distance;
            };
            // Points are snapped in one pass and stored in a second, because keys are relative to
            // minIndex, which is known only when all points of the range have been seen.
            std::vector<std::vector<Snapped>> snapped(d.qualityGrids.size());
            for (size_t g = 0; g < d.qualityGrids.size(); ++g) {
                const GridQualityGrid& grid = d.qualityGrids[g];
                for (size_t p = 0; p < grid.points.size(); ++p) {
                    Snapped s{std::vector<int>(n, 0), 0.0};
                    bool ok = true;
                    for (size_t i = 0; i < n && ok; ++i) {
                        const double v = i < grid.points[p].size() ? grid.points[p][i] : 0.0;
                        long k = 0;
                        ok = CellIndex(v, r.offsets[i], r.steps[i], &k);
                        if (!ok) {
                            break;
                        }
                        const double a = (v - r.offsets[i]) / (2 * r.steps[i]);
                        // A point more than a tenth of a cell off its centre is an error but is
                        // still used. For a = 34.15 and k = 34 the message shows 15%.
                        if (std::fabs(static_cast<double>(k) - a) > 0.1) {
                            ++gridErrors;
                            const bool hasLine = p < grid.lines.size();
                            // The limit holds back messages only; counting goes on, so the totals
                            // at the end are complete. Where the source line is not kept, one hint
                            // per record takes its place.
                            if (gridErrors <= errorLimit && hasLine) {
                                message_printf("Inconsistent data in appraiser: Grid\n");
                                message_printf("Cutting: %s, Parameter #%d(%g, diff %.1f%%). %s\n", r.name.c_str(),
                                               static_cast<int>(i), v, std::fabs(static_cast<double>(k) - a) * 100,
                                               grid.lines[p].c_str());
                            } else if (gridErrors <= errorLimit && !gridHintShown) {
                                gridHintShown = true;
                                message_printf("Inconsistent Grid data in appraiser %s, Cutting %s. Use 'LineInfo: "
                                               "1' and 'ErrorCount: 100' in Main table for details information "
                                               "about errors.\n",
                                               title_.c_str(), r.name.c_str());
                            }
                        }
                        lo[i] = std::min(lo[i], k);
                        hi[i] = std::max(hi[i], k);
                        s.k[i] = static_cast<int>(k);
                        s.distance += (a - static_cast<double>(k)) * (a - static_cast<double>(k));
                    }
                    if (ok) {
                        s.distance = std::sqrt(s.distance);
                        snapped[g].push_back(std::move(s));
                    } else {
                        // An empty entry holds the place of a refused point, so that p still
                        // matches grid.lines in the second pass, where the size test skips it.
                        snapped[g].push_back(Snapped{{}, 0.0});
                    }
                }
            }
            d.minIndex.assign(n, 0);
            d.maxIndex.assign(n, 0);
            d.count.assign(n, 1);
            for (size_t i = 0; i < n; ++i) {
                if (lo[i] > hi[i]) {
                    ++rangeErrors;
                    if (rangeErrors <= errorLimit) {
                        message_printf("Inconsistent data in appraiser: range\n");
                        message_printf("Cutting: %s, Diameter min: %g, Diameter max: %g\n", r.name.c_str(), d.low,
                                       d.high);
                        message_printf("Parameter #%d\n", static_cast<int>(i));
                    }
                    continue;
                }
                // One empty cell is added on each side: indices 34 to 36 give minIndex 33,
                // maxIndex 37 and count 5. A value landing in the margin passes the bounds test in
                // cellGrade but finds no cell and gets no grade.
                d.minIndex[i] = static_cast<int>(lo[i] - 1);
                d.maxIndex[i] = static_cast<int>(hi[i] + 1);
                d.count[i] = d.maxIndex[i] - d.minIndex[i] + 1;
            }
            // Starts from nothing, so the lattice can be built again after the records have
            // changed.
            d.cells.clear();
            for (size_t g = 0; g < d.qualityGrids.size(); ++g) {
                const GridQualityGrid& grid = d.qualityGrids[g];
                for (size_t p = 0; p < snapped[g].size(); ++p) {
                    Snapped& s = snapped[g][p];
                    if (s.k.size() != n) {
                        continue;
                    }
                    for (size_t i = 0; i < n; ++i) {
                        s.k[i] -= d.minIndex[i];
                    }
                    // try_emplace leaves an existing cell alone, and added tells whether this
                    // point was the first in its cell.
                    const auto [cell, added] = d.cells.try_emplace(s.k, GridDiameterRange::Cell{grid.quality, s.distance});
                    if (added) {
                        continue;
                    }
                    ++duplicates;
                    const bool hasLine = p < grid.lines.size();
                    if (duplicates <= errorLimit && hasLine) {
                        message_printf("Duplicate data in appraiser.\n");
                        message_printf("Cutting: %s. %s\n", r.name.c_str(), grid.lines[p].c_str());
                    } else if (duplicates <= errorLimit && !duplicateHintShown) {
                        duplicateHintShown = true;
                        message_printf("Duplicate data in appraiser %s. Cutting %s. Use 'LineInfo: 1' and "
                                       "'ErrorCount: 100' in Main table for details information about errors.\n",
                                       title_.c_str(), r.name.c_str());
                    }
                    GridDiameterRange::Cell& kept = cell->second;
                    // Of two points in one cell the one nearer its centre wins, so distances 0.02
                    // and 0.05 keep the quality of the first in either order. At equal distance,
                    // within 1e-8, the worse quality is kept.
                    if (std::fabs(s.distance - kept.distance) <= 1e-8) {
                        kept.quality = std::max(kept.quality, grid.quality);
                    } else if (s.distance < kept.distance) {
                        kept = GridDiameterRange::Cell{grid.quality, s.distance};
                    }
                }
            }
        }
        gridTotal += gridErrors;
        duplicateTotal += duplicates;
        rangeTotal += rangeErrors;
    }
    // The totals cover all records of the appraiser and are printed whatever errorLimit is.
    if (gridTotal) {
        error_printf("Appraiser '%s'. Number of Grid errors: %i\n", title_.c_str(), gridTotal);
    }
    if (duplicateTotal) {
        error_printf("Appraiser '%s'. Number of Duplicate data errors: %i\n", title_.c_str(), duplicateTotal);
    }
    if (rangeTotal) {
        error_printf("Appraiser '%s'. Number of Range errors: %i\n", title_.c_str(), rangeTotal);
    }
}
