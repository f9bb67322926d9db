#pragma once
// Price of a cut model by mass from a table of the price list's breaks:
// the current diamond appraiser is sampled once over 0.01 ct .. 100 ct,
// and a look-up answers the price per carat of the bracket that holds the
// mass, blended into the next bracket just below each break.
//
// Both tables hold sizes[0] = 0, sizes[1..n] the break masses ascending,
// sizes[n+1] = 1e100; perCarat[1..n] the price per carat at each break,
// perCarat[0] = perCarat[1], perCarat[n+1] = perCarat[n] (all 0 for n 0).

#include "KavemApi.h"

#include <vector>

class DIAMOND_PRICE;

// The table that gives its arrays out.
class KAVEM_API AppraisalBySizeTable {
public:
    explicit AppraisalBySizeTable(const DIAMOND_PRICE& model);
    virtual int count() const;
    virtual const double* sizes() const;
    virtual const double* perCarat() const;
    virtual ~AppraisalBySizeTable();

private:
    std::vector<double> sizes_;
    std::vector<double> perCarat_;
};

// The table that prices: a look-up moves the cursor (and the model form
// replaces stored levels), so one table serves one thread; a step that
// runs on several threads makes one table per thread.
class KAVEM_API AppraisalBySizeTable2 {
public:
    explicit AppraisalBySizeTable2(const DIAMOND_PRICE& model);
    // The price of model at its own mass, with the levels at the brackets
    // used re-priced for this model (the re-priced levels stay).
    virtual double priceOf(const DIAMOND_PRICE& model);
    // The price at mass m.
    virtual double priceAt(double m);
    virtual ~AppraisalBySizeTable2();

    int count() const { return static_cast<int>(sizes_.size()) - 2; }
    const double* sizes() const { return sizes_.data(); }
    const double* perCarat() const { return perCarat_.data(); }
    int cursor() const { return cursor_; }

private:
    void moveCursor(double m);
    // Blend half width and weight of the next level for m in bracket i;
    // false when m is outside the blend zone.
    bool blendWeight(double m, int i, double* w) const;

    std::vector<double> sizes_;
    std::vector<double> perCarat_;
    int cursor_ = 0;
};

// Sample the model's price per carat over 0.01 k ct, k = 1 .. 10000,
// recording a mass where it moves by 0.001 or more (9 extra steps after a
// break from 6 ct on), and the level at each break.
KAVEM_API void BuildAppraisalBreaks(const DIAMOND_PRICE& model, std::vector<double>& sizes,
                                    std::vector<double>& perCarat);

// The caller owns the tables; delete through these (null allowed).
KAVEM_API AppraisalBySizeTable* MakeAppraisalBySizeTable(const DIAMOND_PRICE& model);
KAVEM_API AppraisalBySizeTable2* MakeAppraisalBySizeTable2(const DIAMOND_PRICE& model);
KAVEM_API void DeleteAppraisalBySizeTable(AppraisalBySizeTable* table);
KAVEM_API void DeleteAppraisalBySizeTable2(AppraisalBySizeTable2* table);
