/*
 * Samples a price model over a range of masses, keeps the masses where the price per carat moves,
 * and prices later masses from that table. BuildAppraisalBreaks fills the arrays for both table
 * classes; the second class adds a cursor that remembers the last bracket and a smooth blend
 * towards the next level.
 */
#include "optimise/AppraisalBySize.h"

#include "document/DiamondPrice.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTop = 1e100;

double LevelAt(DIAMOND_COPY& copy, double mass)
{
    copy.setMass(mass);
    // The mass is read back from the copy, and a mass of 0 gives level 0 instead of a division by
    // zero.
    return copy.mass() > 0 ? copy.price() / copy.mass() : 0.0;
}

}  // namespace

void BuildAppraisalBreaks(const DIAMOND_PRICE& model, std::vector<double>& sizes, std::vector<double>& perCarat)
{
    DIAMOND_COPY copy(model);
    std::vector<double> breaks;
    breaks.reserve(10);
    double last = 0.0;
    // The level compared is the price per carat: a list without breaks
    // gives one bracket.
    for (int k = 1; k <= 10000; ++k) {
        const double mass = 0.01 * k;
        const double price = LevelAt(copy, mass);
        // Compared with the last recorded level, not the previous sample, so slow drift adds up:
        // steps of 0.0004 make a break at the third.
        if (std::fabs(price - last) >= 0.001) {
            last = price;
            breaks.push_back(mass);
            // With the loop's own step this skips ten: after a break at k = 600 the next sample is
            // 610, or 6.10 ct.
            if (k >= 600)
                k += 9;
        }
    }
    sizes.assign(1, 0.0);
    sizes.insert(sizes.end(), breaks.begin(), breaks.end());
    sizes.push_back(kTop);
    const size_t n = breaks.size();
    perCarat.assign(n + 2, 0.0);
    DIAMOND_COPY level(model);
    for (size_t i = 1; i <= n; ++i)
        perCarat[i] = LevelAt(level, sizes[i]);
    if (n > 0) {
        perCarat[0] = perCarat[1];
        perCarat[n + 1] = perCarat[n];
    }
}

AppraisalBySizeTable::AppraisalBySizeTable(const DIAMOND_PRICE& model) { BuildAppraisalBreaks(model, sizes_, perCarat_); }
AppraisalBySizeTable::~AppraisalBySizeTable() = default;
int AppraisalBySizeTable::count() const { return static_cast<int>(sizes_.size()) - 2; }
const double* AppraisalBySizeTable::sizes() const { return sizes_.data(); }
const double* AppraisalBySizeTable::perCarat() const { return perCarat_.data(); }

AppraisalBySizeTable2::AppraisalBySizeTable2(const DIAMOND_PRICE& model)
{
    BuildAppraisalBreaks(model, sizes_, perCarat_);
}
AppraisalBySizeTable2::~AppraisalBySizeTable2() = default;

void AppraisalBySizeTable2::moveCursor(double m)
{
    const int n = count();
    // Afterwards the mass lies from sizes_[cursor_] up to, but not including, the next size; a
    // mass equal to a break belongs to the bracket it opens.
    while (cursor_ < n && m >= sizes_[cursor_ + 1])
        ++cursor_;
    while (cursor_ > 0 && m < sizes_[cursor_])
        --cursor_;
}

bool AppraisalBySizeTable2::blendWeight(double m, int i, double* w) const
{
    // Needs i >= 1. With sizes 0.9, 1.0, 1.5 and i at 1.0, d is 0.025 and the blend runs from 1.45
    // to 1.5.
    const double d = std::min({0.05, 0.25 * (sizes_[i] - sizes_[i - 1]), 0.25 * (sizes_[i + 1] - sizes_[i])});
    if (!(d > 0) || !(m > sizes_[i + 1] - 2 * d))
        return false;
    // Across the zone t falls from 1 to -1. The curve gives 0.01, 0.5 and 0.99 at its start,
    // middle and end, which the 0.98 stretches to weights 0, 0.5 and 1, so the price per carat has
    // no jump at the break.
    const double t = (sizes_[i + 1] - d - m) / d;
    *w = 0.5 + (1 / (1 + std::pow(99.0, t)) - 0.5) / 0.98;
    return true;
}

double AppraisalBySizeTable2::priceAt(double m)
{
    moveCursor(m);
    const int i = cursor_;
    if (i == 0)
        return m * perCarat_[0];
    double w = 0;
    if (blendWeight(m, i, &w))
        return m * (perCarat_[i] + w * (perCarat_[i + 1] - perCarat_[i]));
    return m * perCarat_[i];
}

double AppraisalBySizeTable2::priceOf(const DIAMOND_PRICE& model)
{
    const double m = model.mass();
    moveCursor(m);
    const int i = cursor_;
    if (i == 0)
        return m * perCarat_[0];
    DIAMOND_COPY copy(model);
    // Overwrites the stored level, so later priceAt calls use it too.
    perCarat_[i] = LevelAt(copy, sizes_[i]);
    double w = 0;
    if (blendWeight(m, i, &w)) {
        perCarat_[i + 1] = LevelAt(copy, sizes_[i + 1]);
        return m * (perCarat_[i] + w * (perCarat_[i + 1] - perCarat_[i]));
    }
    return m * perCarat_[i];
}

AppraisalBySizeTable* MakeAppraisalBySizeTable(const DIAMOND_PRICE& model) { return new AppraisalBySizeTable(model); }
AppraisalBySizeTable2* MakeAppraisalBySizeTable2(const DIAMOND_PRICE& model) { return new AppraisalBySizeTable2(model); }
void DeleteAppraisalBySizeTable(AppraisalBySizeTable* table) { delete table; }
void DeleteAppraisalBySizeTable2(AppraisalBySizeTable2* table) { delete table; }
