#pragma once
// Parameter discounts: per appraiser, cutting and cut-quality name, a
// discount in percent chosen by the diamond's spread (parameter 87) from
// intervals. One process-wide table set; the optimisers reach it through
// ExternalPriceOf while the parameter-discount switch is on.

#include "KavemApi.h"

#include <string>
#include <vector>

class DIAMOND_PRICE;
class GradingObject;

enum : int { PARAMETER_SPREAD = 87 };

struct DISCOUNT_ENTRY {
    bool anyName = true;
    std::string name;
    std::vector<double> bounds;     // k, ascending fractions
    std::vector<double> discounts;  // k + 1, percent
};

struct DISCOUNT_CUTTING {
    bool anyCutting = true;
    std::string cutting;
    std::vector<DISCOUNT_ENTRY> entries;
};

struct DISCOUNT_APPRAISER {
    std::string name;  // "*": every appraiser
    std::vector<DISCOUNT_CUTTING> cuttings;
};

class KAVEM_API ParameterDiscount {
public:
    // Appends the entry for every appraiser name, into the appraiser's
    // entry (found ignoring case, else added) and its cutting entry (same
    // cutting name ignoring case, or both "any"). Intervals are given in
    // percent and widened away from zero by 1e-6 before use; null names
    // mean any.
    void add(const std::vector<std::string>& appraisers, const char* cutting, const char* name,
             const std::vector<double>& intervalsPercent, const std::vector<double>& discounts);

    // The discount in percent for the appraiser, the name and the
    // diamond; 0 when nothing applies.
    double lookup(GradingObject* appraiser, const char* name, DIAMOND_PRICE* diamond) const;

    const std::vector<DISCOUNT_APPRAISER>& appraisers() const { return appraisers_; }

private:
    // The entry's discount for the diamond; false when the diamond gives
    // no spread.
    static bool apply(const DISCOUNT_ENTRY& entry, DIAMOND_PRICE* diamond, double& out);
    // Tries the cutting entries of one appraiser entry; false when none
    // matched.
    static bool tryAppraiser(const DISCOUNT_APPRAISER& entry, const char* cutting, const char* name,
                             DIAMOND_PRICE* diamond, double& out);

    std::vector<DISCOUNT_APPRAISER> appraisers_;
};

// The current discount tables; null until tables were set.
KAVEM_API ParameterDiscount* CurrentParameterDiscount();
// Replaces (and deletes) the current tables; null drops them.
KAVEM_API void SetCurrentParameterDiscount(ParameterDiscount* discount);

// The parameter-discount switch of the cutting panels; off at start.
KAVEM_API bool ParameterDiscountSwitch();
KAVEM_API void SetParameterDiscountSwitch(bool on);

// 0 unless the switch is on and tables exist; otherwise the discount for
// the appraiser's quality name (text kind 12) of the index at the
// diamond's mass ("n/a" when it gives none).
KAVEM_API double ExternalPriceOf(GradingObject* appraiser, int quality, DIAMOND_PRICE* diamond);
// The appraiser's price of a cut-quality preset for the diamond:
// ExternalPriceOf plus the appraiser's own value of that quality.
KAVEM_API double PresetPrice(GradingObject* appraiser, int preset, DIAMOND_PRICE* diamond);
