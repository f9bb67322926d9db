/*
 * Finds the discount for a diamond from its appraiser, cutting, quality name and spread, and adds
 * it to the quality's own value. ParameterDiscount::add fills a tree of appraisers, cuttings and
 * entries; lookup walks it from the named branches to the wildcard ones and lets the spread pick
 * the interval. PresetPrice and ExternalPriceOf read one table and one switch shared by the whole
 * program, so a table must be set and the switch turned on before a discount other than 0 comes
 * out.
 */
#include "appraise/ParameterDiscount.h"

#include "document/DiamondPrice.h"
#include "document/GradingObject.h"
#include "glue_vc/Text.h"

#include <algorithm>
#include <memory>

namespace {

std::unique_ptr<ParameterDiscount> currentDiscount;
bool discountSwitch = false;

bool SameNoCase(const std::string& a, const char* b)
{
    return StrCompareNoCase(a.c_str(), b) == 0;
}

// Turns a percentage into a fraction and moves it slightly away from zero, so a spread right on a
// bound counts to the interval nearer zero: 5 becomes 0.05000001, and a spread of 0.05 still lies
// below it. Zero stays exact.
double Widened(double percent)
{
    const double x = percent > 0 ? percent + 1e-6 : percent < 0 ? percent - 1e-6 : 0.0;
    return x * 0.01;
}

}  // namespace

void ParameterDiscount::add(const std::vector<std::string>& appraisers, const char* cutting, const char* name,
                            const std::vector<double>& intervalsPercent, const std::vector<double>& discounts)
{
    DISCOUNT_ENTRY entry;
    // A null name is kept as a flag, so it stays distinct from an entry whose name is empty.
    entry.anyName = name == nullptr;
    entry.name = name ? name : "";
    for (double x : intervalsPercent)
        entry.bounds.push_back(Widened(x));
    entry.discounts.assign(discounts.begin(),
                           discounts.begin() + static_cast<std::ptrdiff_t>(
                                                   std::min(discounts.size(), intervalsPercent.size() + 1)));
    // n bounds split the spread into n + 1 intervals. Surplus discounts were cut off above; with
    // too few, nothing is stored, which keeps the index in apply within range.
    if (entry.discounts.size() != entry.bounds.size() + 1)
        return;

    for (const std::string& appraiserName : appraisers) {
        DISCOUNT_APPRAISER* a = nullptr;
        for (DISCOUNT_APPRAISER& candidate : appraisers_)
            if (SameNoCase(candidate.name, appraiserName.c_str()))
                a = &candidate;
        if (!a) {
            appraisers_.push_back({appraiserName, {}});
            a = &appraisers_.back();
        }
        DISCOUNT_CUTTING* c = nullptr;
        for (DISCOUNT_CUTTING& candidate : a->cuttings) {
            if (cutting ? (!candidate.anyCutting && SameNoCase(candidate.cutting, cutting)) : candidate.anyCutting) {
                c = &candidate;
                break;
            }
        }
        if (!c) {
            a->cuttings.push_back({cutting == nullptr, cutting ? cutting : "", {}});
            c = &a->cuttings.back();
        }
        // Entries of the same name are not replaced; tryAppraiser takes the first that fits, so
        // the earliest one added wins.
        c->entries.push_back(entry);
    }
}

bool ParameterDiscount::apply(const DISCOUNT_ENTRY& entry, DIAMOND_PRICE* diamond, double& out)
{
    double spread = 0;
    if (!diamond->getValue(PARAMETER_SPREAD, &spread))
        return false;
    size_t i = 0;
    // Stops at the first bound above the spread, so bounds must ascend. With bounds of 5 and 10
    // percent, a spread of 0.07 gives i = 1, and 0.2 gives i = 2, the last discount.
    while (i < entry.bounds.size() && !(spread < entry.bounds[i]))
        ++i;
    out = entry.discounts[i];
    return true;
}

bool ParameterDiscount::tryAppraiser(const DISCOUNT_APPRAISER& entry, const char* cutting, const char* name,
                                     DIAMOND_PRICE* diamond, double& out)
{
    // The cutting's own entries come first, the any-cutting ones second. A cutting without a
    // fitting name does not end the search.
    for (int pass = 0; pass < 2; ++pass) {
        for (const DISCOUNT_CUTTING& c : entry.cuttings) {
            const bool fits = pass == 0 ? (!c.anyCutting && SameNoCase(c.cutting, cutting)) : c.anyCutting;
            if (!fits)
                continue;
            const DISCOUNT_ENTRY* use = nullptr;
            for (const DISCOUNT_ENTRY& e : c.entries)
                if (!e.anyName && SameNoCase(e.name, name)) {
                    use = &e;
                    break;
                }
            if (!use)
                for (const DISCOUNT_ENTRY& e : c.entries)
                    if (e.anyName) {
                        use = &e;
                        break;
                    }
            if (!use)
                continue;
            // An entry that fits settles the search even when the diamond has no spread; the
            // result is then 0, with no fallback to a wildcard.
            if (!apply(*use, diamond, out))
                out = 0;
            return true;
        }
    }
    return false;
}

double ParameterDiscount::lookup(GradingObject* appraiser, const char* name, DIAMOND_PRICE* diamond) const
{
    if (!appraiser || !diamond || !name)
        return 0;
    const char* title = appraiser->title();
    const char* cutting = diamond->cuttingName();
    if (!title || !cutting)
        return 0;
    double out = 0;
    for (const DISCOUNT_APPRAISER& a : appraisers_)
        if (SameNoCase(a.name, title) && tryAppraiser(a, cutting, name, diamond, out))
            return out;
    for (const DISCOUNT_APPRAISER& a : appraisers_)
        if (a.name == "*" && tryAppraiser(a, cutting, name, diamond, out))
            return out;
    return 0;
}

ParameterDiscount* CurrentParameterDiscount()
{
    return currentDiscount.get();
}

void SetCurrentParameterDiscount(ParameterDiscount* discount)
{
    // Takes ownership and deletes the previous table, so pointers obtained earlier from
    // CurrentParameterDiscount become invalid. Null leaves no table.
    currentDiscount.reset(discount);
}

bool ParameterDiscountSwitch()
{
    return discountSwitch;
}

void SetParameterDiscountSwitch(bool on)
{
    discountSwitch = on;
}

double PresetPrice(GradingObject* appraiser, int preset, DIAMOND_PRICE* diamond)
{
    return ExternalPriceOf(appraiser, preset, diamond) + appraiser->qualityValue(preset);
}

double ExternalPriceOf(GradingObject* appraiser, int quality, DIAMOND_PRICE* diamond)
{
    if (!discountSwitch || !currentDiscount || !appraiser || !diamond)
        return 0;
    const char* name = nullptr;
    // A nonzero result from text counts as failure. The substitute name can still match an entry
    // called "n/a" or one for any name.
    if (!appraiser->text(name, 12, diamond->mass(), quality) || !name)
        name = "n/a";
    return currentDiscount->lookup(appraiser, name, diamond);
}
