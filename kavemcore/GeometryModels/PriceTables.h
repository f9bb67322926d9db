#pragma once
// Price tables of the appraisers: two-key integer tables valid for a mass
// range, sets of them chosen by mass, percentage discount groups per
// fluorescence and the price rule of one cut.
//
// Masses are carats. Keys are 0-based group indexes. A lookup that finds
// nothing yields 0 (a discount factor 1.0); nothing here reports an error.
//
// Key lists are int arrays ended by -1. Consecutive equal entries form a
// run: n entries of the key k stand for the keys k..k+n-1, which share one
// row (column). Runs are numbered in list order and the run number is the
// row (column) index.

#include "glue_vc/PtrArray.h"

#include <memory>
#include <vector>

// The number of runs of keys; keyMin and keyMax become the smallest and
// the largest key the runs cover. An empty list gives 0 and leaves them.
int KeyRunRange(int& keyMin, int& keyMax, const int* keys);
// Fills map (length entries over the keys keyMin..) with -1, then with
// each covered key's run number; a later run wins on a key two runs cover.
// Keys outside the map are skipped.
void KeyRunMap(int* map, int length, const int* keys, int keyMin);

// A table of rows x columns ints, scaled, for massFrom..massTo. The cell of
// row r and column c is values[r + c * rows]. In the appraisers' use the
// row key is the colour index and the column key the clarity index.
class PRICE_TABLE {
public:
    double massFrom;
    double massTo;
    double scale;
    std::unique_ptr<int[]> values;
    std::unique_ptr<int[]> rowMap;     // row index per key rowKeyMin..rowKeyMax, or -1
    std::unique_ptr<int[]> columnMap;  // the same over columnKeyMin..columnKeyMax
    int rows = 0;
    int rowKeyMin = 0;
    int columnKeyMin = 0;
    int rowKeyMax = -1;
    int columnKeyMax = -1;

    PRICE_TABLE(double from, double to, double tableScale) : massFrom(from), massTo(to), scale(tableScale) {}
    PRICE_TABLE(const PRICE_TABLE&) = delete;
    PRICE_TABLE& operator=(const PRICE_TABLE&) = delete;

    // Builds the table from rows x columns source values given column after
    // column (columnMajor) or row after row. An empty key list leaves a
    // table whose every lookup is 0.
    void build(const int* source, const int* rowKeys, const int* columnKeys, bool columnMajor);
    // The cell's value x scale; 0 for a key outside the maps or mapped to -1.
    double value(int rowKey, int columnKey) const;
};

// Price tables in the order added, owned by the set.
class PRICE_TABLE_SET : public PtrArray {
public:
    PRICE_TABLE_SET() = default;
    ~PRICE_TABLE_SET() override;

    // Takes the table; returns the new count.
    int add(PRICE_TABLE* table);
    PRICE_TABLE* table(int i) const { return static_cast<PRICE_TABLE*>(get(i)); }
};

// The last table for a mass at or above its massTo; otherwise the first
// table with massFrom <= mass <= massTo; otherwise 0.
double PriceFromTables(const PRICE_TABLE_SET& set, double mass, int rowKey, int columnKey);

// Percentage discount tables for one mass range, one table per
// fluorescence run.
class DISCOUNT_GROUP {
public:
    std::unique_ptr<int[]> map;  // table index per key keyMin..keyMax, or -1
    int keyMin = 0;
    int keyMax = -1;
    int tableCount = 0;
    std::vector<std::unique_ptr<PRICE_TABLE>> tables;
    double massFrom;
    double massTo;

    DISCOUNT_GROUP(double from, double to) : massFrom(from), massTo(to) {}
    DISCOUNT_GROUP(const DISCOUNT_GROUP&) = delete;
    DISCOUNT_GROUP& operator=(const DISCOUNT_GROUP&) = delete;
    ~DISCOUNT_GROUP();

    // Maps the fluorescence keys and takes the tables over (newTables is
    // left empty). For an empty key list nothing is taken: the tables stay
    // the caller's.
    void build(std::vector<std::unique_ptr<PRICE_TABLE>>& newTables, const int* keys);
    // The discount in percent of the fluorescence's table at
    // (colour, clarity); 0 when the fluorescence has none.
    double value(int colour, int clarity, int fluorescence) const;

private:
    void release();
};

// Discount groups in the order added, owned by the set.
class DISCOUNT_SET : public PtrArray {
public:
    DISCOUNT_SET() = default;
    ~DISCOUNT_SET() override;

    // Takes the group; returns the new count.
    int add(DISCOUNT_GROUP* group);
    DISCOUNT_GROUP* group(int i) const { return static_cast<DISCOUNT_GROUP*>(get(i)); }

    // (100 - discount) x 0.01 from the first group holding the mass; 1.0
    // when none holds it.
    double factor(double mass, int colour, int clarity, int fluorescence) const;
};

struct MASS_RANGE {
    double lo;
    double hi;
};

// The price rule of one cut. The table sets and the discount set are owned
// or borrowed as their setter says; base is never owned. A borrowed object
// must outlive the rule.
class CUT_PRICING {
public:
    enum : int {
        OWNS_PRICE_TABLES = 1,
        OWNS_FLUORESCENCE_DISCOUNTS = 2,
        OWNS_CUT_DISCOUNT_TABLES = 4,
    };

    int flags = 0;
    PRICE_TABLE_SET* priceTables = nullptr;
    CUT_PRICING* base = nullptr;  // stands in when there are no price tables
    int multiplierCount = 0;
    std::unique_ptr<MASS_RANGE[]> massRanges;
    std::unique_ptr<double[]> multipliers;
    PRICE_TABLE_SET* cutDiscountTables = nullptr;  // percentages
    DISCOUNT_SET* fluorescenceDiscounts = nullptr;
    double factor = 1.0;

    CUT_PRICING() = default;
    CUT_PRICING(const CUT_PRICING&) = delete;
    CUT_PRICING& operator=(const CUT_PRICING&) = delete;
    // Deletes what the rule owns (as clear does).
    ~CUT_PRICING();

    // Each setter deletes the slot's current object when the rule owns it
    // and it is not the new one, then stores the new one as owned or not.
    void setPriceTables(PRICE_TABLE_SET* tables, bool owned);
    void setCutDiscountTables(PRICE_TABLE_SET* tables, bool owned);
    void setFluorescenceDiscounts(DISCOUNT_SET* discounts, bool owned);
    // Copies count ranges and multipliers (none for count <= 0).
    void setMassMultipliers(int count, const MASS_RANGE* ranges, const double* values);
    // Drops the tables, discounts and multipliers; base and factor stay.
    void clear();

    double price(double mass, int colour, int clarity, int fluorescence) const;
};
