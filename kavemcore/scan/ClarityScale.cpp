/*
 * Builds a table of clarity grades with sizes and converts between sizes and ruler positions.
 * build fills the rows, gives unlisted ones a size, then derives the top, the four maps and the
 * two limits, each step reading what the one before it left. setMode picks the pair of maps that
 * the conversions use and computes all the marks through them. The marks store finished positions,
 * so setMode has to run after build, and again after each further build, before they are read.
 */
#include "scan/ClarityScale.h"

#include "Photo/ZoomSystem.h"
#include "appraise/ClarityGrades.h"
#include "appraise/GradeRecords.h"
#include "glue_vc/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Tolerance in millimetres, so that rounding in the maps does not push a size past its own row.
constexpr double kNear = 1e-6;

// The built-in table as rows.
std::vector<ClarityGrade> BuiltinRows()
{
    const char* const* names = nullptr;
    const int* sizes = nullptr;
    const char* const* groups = nullptr;
    const int count = GetClarityGradeTable(&names, &sizes, &groups);
    std::vector<ClarityGrade> rows;
    // Table sizes are whole thousandths of a millimetre: 50 becomes 0.05.
    for (int i = 0; i < count; ++i)
        rows.push_back({names[i], groups[i], 0.001 * sizes[i], true});
    return rows;
}

// The zoom system's text value, or null.
const char* ZoomText(COUNTED_CALLBACK_LIST* zoom, int id)
{
    const char* text = nullptr;
    if (zoom->getValue(id, PROPERTY_TEXT, &text) != 0)
        return nullptr;
    return text;
}

}  // namespace

int ClarityScale::findRow(const char* name) const
{
    if (!name)
        return -1;
    for (size_t i = 0; i < rows_.size(); ++i)
        if (EqualsNoCase(rows_[i].name.c_str(), name))
            return static_cast<int>(i);
    return -1;
}

void ClarityScale::build(DiamondAppraiser* appraiser)
{
    const std::vector<ClarityGrade> builtin = BuiltinRows();
    rows_.clear();
    int first = 0, count = 0;
    AppraiserGroupRange(appraiser, first, count);
    for (int t = 1; t <= count; ++t) {
        const char* name = AppraiserGroupName(appraiser, t);
        if (!name)
            continue;
        ClarityGrade row{name, "", 0, false};
        for (const ClarityGrade& b : builtin)
            if (EqualsNoCase(b.name.c_str(), name)) {
                row.group = b.group;
                row.size = b.size;
                row.listed = true;
                break;
            }
        rows_.push_back(row);
    }
    // Without rows the scale could neither draw nor snap: the built-in
    // table stands in.
    if (rows_.empty())
        rows_ = builtin;

    const bool anyListed = std::any_of(rows_.begin(), rows_.end(), [](const ClarityGrade& r) { return r.listed; });
    // Fallback bounds for a scale in which no name matched the built-in table.
    double lo = 0.001, hi = 2.0;
    if (anyListed && !builtin.empty()) {
        lo = builtin.front().size;
        hi = builtin.back().size;
    }
    spreadSizes(lo, hi);
    top_ = 1.1 * rows_.back().size;
    buildMaps();
    readLimits();
}

// Fills in the sizes of unlisted rows so that neighbours differ by a constant ratio within each
// gap. Listed rows are fixed points and keep their size.
void ClarityScale::spreadSizes(double lo, double hi)
{
    const int n = rowCount();
    int f = -1, l = -1;
    for (int i = 0; i < n; ++i)
        if (rows_[static_cast<size_t>(i)].listed) {
            if (f < 0)
                f = i;
            l = i;
        }
    auto row = [this](int i) -> ClarityGrade& { return rows_[static_cast<size_t>(i)]; };
    if (f < 0) {
        // The n rows split the range into n + 1 equal ratios and none sits on a bound: lo 1, hi 16
        // and three rows give ratio 2 and sizes 2, 4, 8.
        const double ratio = std::pow(hi / lo, 1.0 / (n + 1));
        for (int k = 0; k < n; ++k)
            row(k).size = lo * std::pow(ratio, k + 1);
        return;
    }
    // A first listed row at or under the lower bound would leave no room for the rows before it,
    // so the bound drops to half its size. The upper bound is doubled likewise.
    if (row(f).size - kNear < lo)
        lo = 0.5 * row(f).size;
    if (row(l).size + kNear > hi)
        hi = 2 * row(l).size;

    if (f > 0) {
        const double ratio = std::pow(row(f).size / lo, 1.0 / (f + 1));
        for (int k = 0; k < f; ++k) {
            row(k).size = lo * std::pow(ratio, k + 1);
            row(k).group = row(f).group;
        }
    }
    // Walks from one listed row to the next. The inner loop needs no bound check, as row l is
    // listed and a is below it. Rows 2 and 5 with sizes 0.1 and 0.8 give ratio 2, so rows 3 and 4
    // get 0.2 and 0.4.
    for (int a = f; a < l;) {
        int b = a + 1;
        while (!row(b).listed)
            ++b;
        if (b > a + 1) {
            const double ratio = std::pow(row(b).size / row(a).size, 1.0 / (b - a));
            for (int k = 1; k < b - a; ++k) {
                row(a + k).size = row(a).size * std::pow(ratio, k);
                row(a + k).group = row(a).group;
            }
        }
        a = b;
    }
    if (l < n - 1) {
        // The exponent counts one step beyond the last row, which therefore stays below hi.
        const double ratio = std::pow(hi / row(l).size, 1.0 / (n - l));
        for (int k = 1; l + k < n; ++k)
            row(l + k).size = row(l).size * std::pow(ratio, k);
    }
}

// Gives all four maps the same points: zero, one per row, and the top at position 1. With three
// rows the index positions are 0.25, 0.5 and 0.75; the last row's linear position is 1 / 1.1,
// about 0.91. The inverse maps just swap the two arrays.
void ClarityScale::buildMaps()
{
    const int n = rowCount();
    std::vector<double> x{0}, index{0}, linear{0};
    for (int i = 0; i < n; ++i) {
        const double size = rows_[static_cast<size_t>(i)].size;
        x.push_back(size);
        index.push_back(double(i + 1) / (n + 1));
        linear.push_back(top_ > 0 ? size / top_ : 0);
    }
    x.push_back(top_);
    index.push_back(1);
    linear.push_back(1);
    const int points = static_cast<int>(x.size());
    sizeToIndex_.build(x.data(), index.data(), points, false);
    sizeToLinear_.build(x.data(), linear.data(), points, false);
    indexToSize_.build(index.data(), x.data(), points, false);
    linearToSize_.build(linear.data(), x.data(), points, false);
}

void ClarityScale::readLimits()
{
    const int n = rowCount();
    auto size = [this](int i) { return rows_[static_cast<size_t>(i)].size; };
    COUNTED_CALLBACK_LIST* zoom = AcquireZoomSystem();
    if (!zoom) {
        // Without a zoom system the first row ends green and the last but one ends yellow; a
        // single row serves as both.
        limits_[0] = size(0);
        limits_[1] = size(std::max(n - 2, 0));
        return;
    }
    // A value that can't be read arrives as null, which findRow answers with -1, the same as an
    // unknown name.
    const int green = findRow(ZoomText(zoom, ZOOM_VALUE_GREEN_GRADE));
    const int yellow = findRow(ZoomText(zoom, ZOOM_VALUE_YELLOW_GRADE));
    zoom->release();
    // A named grade is the first one outside its zone, so the limit is the size of the row before
    // it: green naming row 3 gives the size of row 2. A missing or first green grade gives 0; a
    // missing yellow grade gives the last row, a first one 1 mm.
    limits_[0] = green > 0 ? size(green - 1) : 0.0;
    limits_[1] = yellow < 0 ? size(n - 1) : yellow == 0 ? 1.0 : size(yellow - 1);
}

double ClarityScale::sizeToPosition(double size) const
{
    return (indexMode_ ? sizeToIndex_ : sizeToLinear_).value(size);
}

double ClarityScale::positionToSize(double position) const
{
    return (indexMode_ ? indexToSize_ : linearToSize_).value(position);
}

double ClarityScale::snapToGrade(double position) const
{
    const double s = positionToSize(position);
    int i = -1;
    for (int k = 0; k < rowCount(); ++k)
        if (rows_[static_cast<size_t>(k)].size + kNear >= s) {
            i = k;
            break;
        }
    if (i < 0)
        return position;
    auto at = [this](int k) { return sizeToPosition(rows_[static_cast<size_t>(k)].size); };
    // Nearness is judged in ruler positions, not millimetres, so the result can differ between the
    // modes. On a tie the larger grade stays.
    if (i > 0 && std::fabs(at(i - 1) - position) < std::fabs(at(i) - position))
        --i;
    return at(i);
}

void ClarityScale::setMode(bool indexMode)
{
    indexMode_ = indexMode;
    gradeMarks_.clear();
    limitMarks_.clear();
    // Marks of listed rows come first, then the others, so the order of gradeMarks_ is not that of
    // the rows.
    for (bool listed : {true, false})
        for (const ClarityGrade& row : rows_)
            if (row.listed == listed)
                gradeMarks_.push_back({sizeToPosition(row.size), row.name});
    gradeMarks_.push_back({0, ""});
    gradeMarks_.push_back({1, ""});
    limitMarks_ = {0, sizeToPosition(limits_[0]), sizeToPosition(limits_[1]), 1};
    buildNumberRuler(indexMode);
}

// Positions follow indexMode_, not the parameter, which only chooses the fine ticks; the two must
// agree, as they do when setMode calls.
void ClarityScale::buildNumberRuler(bool indexMode)
{
    numberTexts_.clear();
    wholeTicks_.clear();
    tenthTicks_.clear();
    fineTicks_.clear();
    char text[16];
    // Leaves three blocks of ten texts: 0 to 9 at index 0, 0 to 900 at index 10 and 0 to 90 at
    // index 20. Index 15 is thus "500", the label of the half millimetres.
    for (int step : {1, 100, 10})
        for (int i = 0; i < 10; ++i) {
            std::snprintf(text, sizeof text, "%i", i * step);
            numberTexts_.push_back(text);
        }
    const std::string& hundreds = numberTexts_[10 + 5];
    for (int q = 0; q <= 5; ++q) {
        wholeTicks_.push_back({sizeToPosition(q), numberTexts_[static_cast<size_t>(q)]});
        wholeTicks_.push_back({sizeToPosition(q + 0.5), hundreds});
    }
    // Only the first millimetre is labelled: j = 3 puts "300" at 0.3 mm, and j = 10 wraps round to
    // "0".
    for (int j = 0; j <= 50; ++j)
        tenthTicks_.push_back({sizeToPosition(0.1 * j), j <= 10 ? numberTexts_[static_cast<size_t>(10 + j % 10)] : ""});
    if (indexMode) {
        for (int k = 0; k <= 100; ++k)
            fineTicks_.push_back(
                {sizeToPosition(0.01 * k), k <= 10 ? numberTexts_[static_cast<size_t>(20 + k % 10)] : ""});
    } else {
        // Unlabelled ticks halfway between the tenths, from 0.05 to 4.95 mm.
        for (int k = 0; k < 50; ++k)
            fineTicks_.push_back({sizeToPosition(0.05 + 0.1 * k), ""});
    }
}
