// Quality codes, key lists, price tables, discounts, the cut price rule and
// grade tables.
#include "document/MemoryStream.h"
#include "GeometryModels/GradeTables.h"
#include "GeometryModels/PriceTables.h"
#include "Geometry/QualityCodes.h"
#include "mainlib/EngineError.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// --- key lists ----------------------------------------------------------------

struct KeyRunCase {
    // A key k repeated n times is one run and covers the keys k to k + n - 1.
    std::vector<int> keys;  // without the closing -1
    int runs;
    int keyMin, keyMax;
    // Each entry is the number of the run covering that key, or -1 for a key in a gap.
    std::vector<int> map;   // over keyMin..keyMax
};

TEST(KeyRuns, RangeAndMap)
{
    // Traced for 2, 4, 4: run 0 covers key 2, run 1 covers 4 and 5, so the range is 2 to 5 and key
    // 3 maps to -1.
    const KeyRunCase cases[] = {
        {{5, 5, 5}, 1, 5, 7, {0, 0, 0}},
        {{2, 4, 4}, 2, 2, 5, {0, -1, 1, 1}},
        {{0, 1, 2}, 3, 0, 2, {0, 1, 2}},
        // A smaller key after a larger one lowers keyMin only.
        {{4, 1, 1}, 2, 1, 4, {1, 1, -1, 0}},
        // Runs covering the same key: the later run wins.
        {{2, 2, 3}, 2, 2, 3, {0, 1}},
        {{3, 1, 1, 1, 1}, 2, 1, 4, {1, 1, 1, 1}},
    };
    for (const KeyRunCase& c : cases) {
        std::vector<int> keys = c.keys;
        keys.push_back(-1);
        // Start values that none of the cases expects, so both limits must really be written.
        int keyMin = 99, keyMax = 99;
        EXPECT_EQ(KeyRunRange(keyMin, keyMax, keys.data()), c.runs) << "first key " << c.keys[0];
        EXPECT_EQ(keyMin, c.keyMin) << "first key " << c.keys[0];
        EXPECT_EQ(keyMax, c.keyMax) << "first key " << c.keys[0];
        // The filler would remain visible in any entry the mapping did not write, the gaps
        // included.
        std::vector<int> map(static_cast<size_t>(keyMax - keyMin + 1), 1234);
        KeyRunMap(map.data(), static_cast<int>(map.size()), keys.data(), keyMin);
        EXPECT_EQ(map, c.map) << "first key " << c.keys[0];
    }
}

TEST(KeyRuns, EmptyListLeavesTheRange)
{
    // The list ends at its first entry; the two 3s behind the -1 must not be read.
    const int keys[] = {-1, 3, 3};
    int keyMin = 77, keyMax = 88;
    EXPECT_EQ(KeyRunRange(keyMin, keyMax, keys), 0);
    EXPECT_EQ(keyMin, 77);
    EXPECT_EQ(keyMax, 88);
}

// --- PRICE_TABLE ----------------------------------------------------------------

static const int kNoKeys[] = {-1};
// Single keys in rising order, so that run number and key coincide.
static const int kKeys01[] = {0, 1, -1};
static const int kKeys012[] = {0, 1, 2, -1};

TEST(PriceTable, EmptyKeyListGivesZeroEverywhere)
{
    const int source[] = {1, 2, 3, 4, 5, 6};
    // One empty list on either side is enough to empty the whole table, even when the other side
    // has keys.
    for (bool emptyRows : {true, false}) {
        PRICE_TABLE t(0, 10, 1.0);
        t.build(source, emptyRows ? kNoKeys : kKeys01, emptyRows ? kKeys012 : kNoKeys, false);
        EXPECT_EQ(t.rowKeyMin, 0);
        // A maximum below the minimum makes the range empty, so no key can pass the check and the
        // null values are never read.
        EXPECT_EQ(t.rowKeyMax, -1);
        EXPECT_EQ(t.columnKeyMin, 0);
        EXPECT_EQ(t.columnKeyMax, -1);
        EXPECT_EQ(t.values, nullptr);
        for (int r = -2; r < 4; ++r)
            for (int c = -2; c < 4; ++c)
                EXPECT_EQ(t.value(r, c), 0) << r << "," << c;
    }
}

TEST(PriceTable, RowMajorAndColumnMajorSourcesAgree)
{
    const int rowMajor[] = {1, 2, 3, 4, 5, 6};
    // The same 2 x 3 table written column by column: 1, 4, then 2, 5, then 3, 6.
    const int columnMajor[] = {1, 4, 2, 5, 3, 6};
    const double scale = 2.5;
    PRICE_TABLE a(0, 1, scale), b(0, 1, scale);
    a.build(rowMajor, kKeys01, kKeys012, false);
    // The last argument says that the source runs column by column.
    b.build(columnMajor, kKeys01, kKeys012, true);
    EXPECT_EQ(a.rows, 2);
    // The last cell, 6, times the scale 2.5 is 15.
    EXPECT_EQ(a.value(1, 2), 6 * scale);
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(a.value(r, c), (r * 3 + c + 1) * scale) << r << "," << c;
            EXPECT_EQ(b.value(r, c), a.value(r, c)) << r << "," << c;
        }
    }
}

TEST(PriceTable, KeysOutsideOrUnmappedGiveZero)
{
    // Rows: key 2 and the run 4, 5; columns: the run 0, 1.
    const int rowKeys[] = {2, 4, 4, -1};
    const int columnKeys[] = {0, 0, -1};
    // Two row runs and one column run need just two values.
    const int source[] = {10, 20};
    PRICE_TABLE t(0, 1, 1.0);
    t.build(source, rowKeys, columnKeys, true);
    // Row key 5 belongs to the run that starts at 4 and so gives 20, while key 3 lies between the
    // runs and gives 0.
    struct {
        int row, column;
        double expected;
    } cases[] = {
        {2, 0, 10}, {2, 1, 10}, {4, 0, 20}, {5, 1, 20},  // in the table
        {3, 0, 0},                                       // mapped to -1
        {1, 0, 0}, {6, 0, 0}, {2, -1, 0}, {2, 2, 0},     // outside the maps
    };
    for (const auto& c : cases)
        EXPECT_EQ(t.value(c.row, c.column), c.expected) << c.row << "," << c.column;
}

// A 1 x 1 table for keys (0, 0).
static PRICE_TABLE* OneCellTable(double from, double to, int value)
{
    static const int keys[] = {0, -1};
    PRICE_TABLE* t = new PRICE_TABLE(from, to, 1.0);
    // The address of the parameter serves as a one-cell source and is valid only until this
    // function returns, so the table may not keep it.
    t->build(&value, keys, keys, true);
    return t;
}

// One value for the keys 0-3 on both sides.
static PRICE_TABLE* FlatTable(double from, double to, int value)
{
    // One run of four zeros covers the keys 0 to 3 with a single cell.
    static const int keys[] = {0, 0, 0, 0, -1};
    PRICE_TABLE* t = new PRICE_TABLE(from, to, 1.0);
    t->build(&value, keys, keys, true);
    return t;
}

TEST(PriceFromTables, ChoosesTheTableByMass)
{
    PRICE_TABLE_SET set;
    EXPECT_EQ(PriceFromTables(set, 1.0, 0, 0), 0);

    // add() returns the new number of tables.
    EXPECT_EQ(set.add(OneCellTable(1.0, 2.0, 100)), 1);
    EXPECT_EQ(set.add(OneCellTable(3.0, 4.0, 300)), 2);
    struct {
        double mass, expected;
    } cases[] = {
        {0.5, 0}, {1.0, 100}, {1.5, 100}, {2.0, 100},  // bounds inclusive
        {2.5, 0},                                      // between the ranges
        {3.0, 300}, {4.0, 300}, {4.5, 300}, {1e6, 300}, // last table from its upper bound up
    };
    for (const auto& c : cases)
        EXPECT_EQ(PriceFromTables(set, c.mass, 0, 0), c.expected) << c.mass;
    // The mass selects the first table, but row key 1 is not in it. No other table is tried.
    EXPECT_EQ(PriceFromTables(set, 1.5, 1, 0), 0);
}

TEST(PriceFromTables, LastTableCoversMassesItDoesNotHold)
{
    PRICE_TABLE_SET set;
    set.add(OneCellTable(3.0, 4.0, 300));
    set.add(OneCellTable(1.0, 2.0, 100));  // the last table, below the first
    // 2.5 is in no range, but it is above 2.0, the upper bound of the last table, which therefore
    // applies.
    EXPECT_EQ(PriceFromTables(set, 2.5, 0, 0), 100);
    // 3.5 lies within the first table's range, yet the last table is chosen: a mass at or above
    // its upper bound is decided before the ranges are searched.
    EXPECT_EQ(PriceFromTables(set, 3.5, 0, 0), 100);
    EXPECT_EQ(PriceFromTables(set, 1.5, 0, 0), 100);
    // Below every range there is no fallback, so the price is zero.
    EXPECT_EQ(PriceFromTables(set, 0.5, 0, 0), 0);

    // Overlapping ranges: the first in set order wins.
    PRICE_TABLE_SET overlap;
    overlap.add(OneCellTable(1.0, 3.0, 100));
    overlap.add(OneCellTable(2.0, 4.0, 200));
    // 2.5 is below the last upper bound of 4.0, so the ranges are searched in order and 1 to 3 is
    // met first.
    EXPECT_EQ(PriceFromTables(overlap, 2.5, 0, 0), 100);
}

// --- DISCOUNT_GROUP and DISCOUNT_SET --------------------------------------------

// Fluorescence 0 -> 10 %, 1 -> none, 2 -> 40 %; any colour and clarity.
static DISCOUNT_GROUP* FluorescenceGroup(double from, double to)
{
    // Keys 0 and 2 are two runs with a gap at 1, which is how fluorescence 1 comes to have no
    // discount.
    static const int keys[] = {0, 2, -1};
    DISCOUNT_GROUP* g = new DISCOUNT_GROUP(from, to);
    std::vector<std::unique_ptr<PRICE_TABLE>> tables;
    tables.emplace_back(FlatTable(0, 100, 10));
    tables.emplace_back(FlatTable(0, 100, 40));
    // The group takes the tables out of the vector; their order matches the runs of the key list.
    g->build(tables, keys);
    return g;
}

TEST(DiscountGroup, MapsFluorescenceToTables)
{
    std::unique_ptr<DISCOUNT_GROUP> g(FluorescenceGroup(0, 1));
    EXPECT_EQ(g->keyMin, 0);
    EXPECT_EQ(g->keyMax, 2);
    EXPECT_EQ(g->value(0, 0, 0), 10);
    EXPECT_EQ(g->value(0, 0, 1), 0);
    EXPECT_EQ(g->value(0, 0, 2), 40);
    EXPECT_EQ(g->value(0, 0, 3), 0);
    EXPECT_EQ(g->value(0, 0, -1), 0);
    // Colour and clarity 3 are the last keys that the flat tables cover.
    EXPECT_EQ(g->value(3, 3, 2), 40);
    EXPECT_EQ(g->value(4, 0, 0), 0);  // colour outside the table

    // More runs than tables: the run without a table gives 0.
    const int keys[] = {0, 1, 2, -1};
    DISCOUNT_GROUP short_(0, 1);
    std::vector<std::unique_ptr<PRICE_TABLE>> tables;
    tables.emplace_back(OneCellTable(0, 100, 5));
    tables.emplace_back(OneCellTable(0, 100, 6));
    short_.build(tables, keys);
    // The pointers have moved into the group, so the caller must not expect to find its tables
    // here afterwards.
    EXPECT_TRUE(tables.empty());
    EXPECT_EQ(short_.value(0, 0, 1), 6);
    EXPECT_EQ(short_.value(0, 0, 2), 0);
}

TEST(DiscountGroup, EmptyKeyListTakesNoTables)
{
    DISCOUNT_GROUP g(0, 1);
    std::vector<std::unique_ptr<PRICE_TABLE>> tables;
    tables.emplace_back(OneCellTable(0, 100, 10));
    g.build(tables, kNoKeys);
    EXPECT_EQ(g.keyMin, 0);
    EXPECT_EQ(g.keyMax, -1);
    EXPECT_EQ(g.tableCount, 0);
    EXPECT_TRUE(g.tables.empty());
    EXPECT_EQ(g.value(0, 0, 0), 0);
    // An empty key list returns before anything is taken over, so ownership stays where it was.
    ASSERT_EQ(tables.size(), 1u);  // still the caller's
    EXPECT_EQ(tables[0]->value(0, 0), 10);
}

TEST(DiscountSet, FactorOfTheFirstGroupHoldingTheMass)
{
    DISCOUNT_SET set;
    // A factor of 1.0 means no discount and is the neutral answer wherever no group or table
    // applies.
    EXPECT_EQ(set.factor(1.0, 0, 0, 0), 1.0);
    set.add(FluorescenceGroup(0.0, 1.0));
    EXPECT_EQ(set.add(FluorescenceGroup(0.5, 2.0)), 2);
    // 10 percent off leaves a factor of 0.9. Both groups hold the mass 0.5.
    EXPECT_DOUBLE_EQ(set.factor(0.5, 0, 0, 0), 0.9);
    // The upper bound belongs to the range: 2.0 is still in the second group, and 40 percent off
    // leaves 0.6.
    EXPECT_DOUBLE_EQ(set.factor(2.0, 0, 0, 2), 0.6);
    EXPECT_EQ(set.factor(0.5, 0, 0, 1), 1.0);  // no table for the fluorescence
    EXPECT_EQ(set.factor(2.5, 0, 0, 0), 1.0);  // no group beyond the last
    EXPECT_EQ(set.factor(-1.0, 0, 0, 0), 1.0);
}

// --- CUT_PRICING ----------------------------------------------------------------

// Table sets and discount sets that count their live instances.
struct CountedTables : PRICE_TABLE_SET {
    static inline int alive = 0;
    CountedTables() { ++alive; }
    // The base destructor is virtual, so a deletion through a base pointer is counted too.
    ~CountedTables() override { --alive; }
};

struct CountedDiscounts : DISCOUNT_SET {
    static inline int alive = 0;
    CountedDiscounts() { ++alive; }
    ~CountedDiscounts() override { --alive; }
};

class CutPricing : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The counters are static and would carry the result of one test into the next.
        CountedTables::alive = 0;
        CountedDiscounts::alive = 0;
    }
    void TearDown() override
    {
        // This runs after the locals of the test body are gone, so it also checks that a rule
        // destroyed without clear() has deleted what it owned.
        EXPECT_EQ(CountedTables::alive, 0);
        EXPECT_EQ(CountedDiscounts::alive, 0);
    }

    // Masses 0-10; colour 0/1 by clarity 0/1: 1000 2000 / 3000 4000.
    static CountedTables* Prices()
    {
        // Row by row with colour as the row: colour 1 with clarity 0 is 3000.
        static const int source[] = {1000, 2000, 3000, 4000};
        CountedTables* set = new CountedTables;
        PRICE_TABLE* t = new PRICE_TABLE(0, 10, 1.0);
        t->build(source, kKeys01, kKeys01, false);
        set->add(t);
        return set;
    }
    // One discount in percent for every colour and clarity, masses 0-10.
    static CountedTables* CutDiscount(int percent)
    {
        CountedTables* set = new CountedTables;
        // The flat table answers for colours and clarities 0 to 3.
        set->add(FlatTable(0, 10, percent));
        return set;
    }
    static CountedDiscounts* Fluorescence(double from, double to)
    {
        CountedDiscounts* set = new CountedDiscounts;
        set->add(FluorescenceGroup(from, to));
        return set;
    }
};

TEST_F(CutPricing, NoTablesNoBaseIsZero)
{
    CUT_PRICING rule;
    EXPECT_EQ(rule.flags, 0);
    EXPECT_EQ(rule.factor, 1.0);
    EXPECT_EQ(rule.price(1.0, 0, 0, 0), 0);

    const MASS_RANGE ranges[] = {{0, 10}};
    const double multipliers[] = {3.0};
    rule.setMassMultipliers(1, ranges, multipliers);
    // A negative discount raises a price, here by half.
    rule.setCutDiscountTables(CutDiscount(-50), true);
    rule.setFluorescenceDiscounts(Fluorescence(0, 10), true);
    rule.factor = 2.0;
    // Every later step multiplies, so a missing start price stays zero whatever is set on the
    // rule.
    EXPECT_EQ(rule.price(1.0, 0, 0, 0), 0);
}

TEST_F(CutPricing, TablePriceTimesFactor)
{
    CUT_PRICING rule;
    rule.setPriceTables(Prices(), true);
    EXPECT_EQ(rule.price(1.0, 1, 0, 0), 3000);  // colour is the row key
    EXPECT_EQ(rule.price(1.0, 0, 1, 0), 2000);
    // Colour 2 has no row in the table, and there is no base to ask.
    EXPECT_EQ(rule.price(1.0, 2, 0, 0), 0);
    rule.factor = 1.5;
    EXPECT_EQ(rule.price(1.0, 1, 1, 0), 6000);
}

TEST_F(CutPricing, BaseStandsInWithoutTables)
{
    CUT_PRICING base;
    base.setPriceTables(Prices(), true);
    base.factor = 2.0;
    CUT_PRICING rule;
    rule.base = &base;
    // The base's whole result is taken, its own factor included: 4000 x 2.
    EXPECT_EQ(rule.price(1.0, 1, 1, 0), 8000);
    // The rule's own steps apply on top of the base's price.
    rule.factor = 0.5;
    EXPECT_EQ(rule.price(1.0, 1, 1, 0), 4000);
    // Its own tables take precedence over the base.
    rule.setPriceTables(Prices(), true);
    // The rule's own 4000 times 0.5; the base and its factor no longer count.
    EXPECT_EQ(rule.price(1.0, 1, 1, 0), 2000);
}

TEST_F(CutPricing, FirstMatchingMassMultiplierOnly)
{
    CUT_PRICING rule;
    rule.setPriceTables(Prices(), true);
    // The ranges overlap from 1 to 2. A mass of 1.5 gets the first multiplier alone, 2000, not the
    // product of both, 6000.
    const MASS_RANGE ranges[] = {{0, 2}, {1, 3}};
    const double multipliers[] = {2.0, 3.0};
    rule.setMassMultipliers(2, ranges, multipliers);
    EXPECT_EQ(rule.multiplierCount, 2);
    struct {
        double mass, expected;
    } cases[] = {{0.0, 2000}, {1.5, 2000}, {2.0, 2000}, {2.5, 3000}, {3.0, 3000}, {5.0, 1000}};
    for (const auto& c : cases)
        EXPECT_EQ(rule.price(c.mass, 0, 0, 0), c.expected) << c.mass;

    // A count of zero drops the multipliers, and the two null pointers are then acceptable.
    rule.setMassMultipliers(0, nullptr, nullptr);
    EXPECT_EQ(rule.multiplierCount, 0);
    EXPECT_EQ(rule.massRanges, nullptr);
    EXPECT_EQ(rule.price(1.5, 0, 0, 0), 1000);
}

TEST_F(CutPricing, Discounts)
{
    CUT_PRICING rule;
    rule.setPriceTables(Prices(), true);
    rule.setCutDiscountTables(CutDiscount(100), true);
    EXPECT_EQ(rule.price(1.0, 1, 1, 0), 0);
    rule.setCutDiscountTables(CutDiscount(25), true);
    // 75 percent of 4000.
    EXPECT_DOUBLE_EQ(rule.price(1.0, 1, 1, 0), 3000);

    // A discount set without a group for the mass multiplies by 1.0.
    rule.setFluorescenceDiscounts(Fluorescence(20, 30), true);
    EXPECT_DOUBLE_EQ(rule.price(1.0, 1, 1, 0), 3000);
    rule.setFluorescenceDiscounts(Fluorescence(0, 10), true);
    EXPECT_DOUBLE_EQ(rule.price(1.0, 1, 1, 0), 2700);  // fluorescence 0: 10 %
    EXPECT_DOUBLE_EQ(rule.price(1.0, 1, 1, 1), 3000);  // no table for 1
    EXPECT_DOUBLE_EQ(rule.price(1.0, 1, 1, 2), 1800);  // 40 %

    // Everything at once: table, multiplier, cut discount, fluorescence, factor.
    const MASS_RANGE ranges[] = {{0, 10}};
    const double multipliers[] = {2.0};
    rule.setMassMultipliers(1, ranges, multipliers);
    rule.factor = 2.0;
    // Step by step: 2000 x 2 = 4000, less 25 percent is 3000, less 10 percent is 2700, times the
    // factor 2 is 5400.
    EXPECT_DOUBLE_EQ(rule.price(1.0, 0, 1, 0), 0.9 * ((100 - 25) * (2000 * 2.0) * 0.01) * 2.0);
}

TEST_F(CutPricing, SettersDeleteOnlyWhatTheRuleOwns)
{
    CUT_PRICING rule;
    CountedTables* first = Prices();
    rule.setPriceTables(first, true);
    EXPECT_EQ(rule.flags, CUT_PRICING::OWNS_PRICE_TABLES);
    rule.setPriceTables(Prices(), true);  // replaces and deletes the owned one
    // The new set is alive and the replaced one is gone.
    EXPECT_EQ(CountedTables::alive, 1);

    // An owned set given again is kept, not deleted.
    CountedTables* current = static_cast<CountedTables*>(rule.priceTables);
    // Old and new pointer are the same here. Deleting the old set without comparing them first
    // would leave the rule with a freed one.
    rule.setPriceTables(current, true);
    EXPECT_EQ(CountedTables::alive, 1);
    // Reading a price shows that the set still holds its tables.
    EXPECT_EQ(rule.price(1.0, 0, 0, 0), 1000);

    // A borrowed set is never deleted by the rule.
    std::unique_ptr<CountedTables> borrowed(Prices());
    rule.setPriceTables(borrowed.get(), false);  // the owned one goes
    EXPECT_EQ(CountedTables::alive, 1);
    // Borrowing also takes away the ownership flag; if it stayed, the next setter or clear() would
    // delete the borrowed set.
    EXPECT_EQ(rule.flags, 0);
    rule.setPriceTables(Prices(), true);
    // The borrowed set survives its replacement, next to the new owned one.
    EXPECT_EQ(CountedTables::alive, 2);
    EXPECT_EQ(rule.price(1.0, 0, 0, 0), 1000);

    std::unique_ptr<CountedDiscounts> sharedFluor(Fluorescence(0, 10));
    rule.setCutDiscountTables(CutDiscount(10), true);
    rule.setFluorescenceDiscounts(sharedFluor.get(), false);
    // The borrowed discounts add no flag of their own.
    EXPECT_EQ(rule.flags, CUT_PRICING::OWNS_PRICE_TABLES | CUT_PRICING::OWNS_CUT_DISCOUNT_TABLES);
    rule.setFluorescenceDiscounts(Fluorescence(0, 10), true);
    EXPECT_EQ(CountedDiscounts::alive, 2);
    // All three ownership flags together.
    EXPECT_EQ(rule.flags, 7);
    rule.clear();
    // The unique_ptr still holds this set, and the same goes for the shared discounts.
    EXPECT_EQ(CountedTables::alive, 1);  // the borrowed one
    EXPECT_EQ(CountedDiscounts::alive, 1);
}

TEST_F(CutPricing, ClearKeepsBaseAndFactor)
{
    CUT_PRICING base;
    base.setPriceTables(Prices(), true);
    CUT_PRICING rule;
    rule.base = &base;
    rule.factor = 3.0;
    rule.setPriceTables(Prices(), true);
    rule.setCutDiscountTables(CutDiscount(50), true);
    rule.setFluorescenceDiscounts(Fluorescence(0, 10), true);
    const MASS_RANGE ranges[] = {{0, 10}};
    const double multipliers[] = {2.0};
    rule.setMassMultipliers(1, ranges, multipliers);

    rule.clear();
    EXPECT_EQ(rule.flags, 0);
    EXPECT_EQ(rule.priceTables, nullptr);
    EXPECT_EQ(rule.cutDiscountTables, nullptr);
    EXPECT_EQ(rule.fluorescenceDiscounts, nullptr);
    EXPECT_EQ(rule.multiplierCount, 0);
    EXPECT_EQ(rule.massRanges, nullptr);
    EXPECT_EQ(rule.multipliers, nullptr);
    // The base is a plain link that clear() leaves in place, just like the factor.
    EXPECT_EQ(rule.base, &base);
    EXPECT_EQ(rule.factor, 3.0);
    EXPECT_EQ(CountedTables::alive, 1);  // the base's
    EXPECT_EQ(CountedDiscounts::alive, 0);
    // With its own tables gone the rule falls back on the base: 3000 x 3, with no multiplier or
    // discount left.
    EXPECT_EQ(rule.price(1.0, 1, 0, 0), 9000);
}

TEST_F(CutPricing, SharedObjectsOutliveTheBorrowers)
{
    // One rule owns the discounts, two others borrow them and name it as
    // their base; the borrowers go first.
    auto owner = std::make_unique<CUT_PRICING>();
    owner->setPriceTables(Prices(), true);
    owner->setCutDiscountTables(CutDiscount(50), true);
    owner->setFluorescenceDiscounts(Fluorescence(0, 10), true);

    auto a = std::make_unique<CUT_PRICING>();
    auto b = std::make_unique<CUT_PRICING>();
    for (CUT_PRICING* r : {a.get(), b.get()}) {
        r->base = owner.get();
        // Passing false keeps the ownership with the first rule.
        r->setCutDiscountTables(owner->cutDiscountTables, false);
        r->setFluorescenceDiscounts(owner->fluorescenceDiscounts, false);
    }
    a->setPriceTables(Prices(), true);
    // owner: 4000 x 0.5 x 0.9 = 1800; a: its own table, same discounts.
    EXPECT_DOUBLE_EQ(owner->price(1.0, 1, 1, 0), 1800);
    EXPECT_DOUBLE_EQ(a->price(1.0, 1, 1, 0), 1800);
    // b: the owner's price, discounted again.
    EXPECT_DOUBLE_EQ(b->price(1.0, 1, 1, 0), 810);

    a->clear();
    a.reset();
    b.reset();  // deleted without clear: nothing borrowed is freed
    // The owner's price set and its cut discount set, which is also a CountedTables.
    EXPECT_EQ(CountedTables::alive, 2);
    EXPECT_EQ(CountedDiscounts::alive, 1);
    // The owner still computes its full price, so the sets it lent out are intact.
    EXPECT_DOUBLE_EQ(owner->price(1.0, 1, 1, 0), 1800);
    owner->clear();
    EXPECT_EQ(CountedTables::alive, 0);
    EXPECT_EQ(CountedDiscounts::alive, 0);
}

// --- grade tables -------------------------------------------------------------

TEST(GradeTables, DefaultTables)
{
    std::unique_ptr<GRADE_TABLE_SET> set(MakeDefaultGradeTables());
    ASSERT_EQ(set->getCount(), 3);
    // Indexes that are too large are clamped to the last row or column, but negative ones give 0.
    // A mass very slightly outside a table still belongs to it: 0.450001 is read from table A and
    // 0.459999 from table B, whereas 0.455 falls in the gap.
    struct {
        double mass;
        int row, column, expected;
    } cases[] = {
        {0.3, 0, 0, 14000},
        {1.2, 8, 8, 1000},
        {5.0, 0, 0, 25400},    // above the last table: table C
        {0.455, 0, 0, 0},      // between tables A and B
        {0.955, 0, 0, 0},      // between tables B and C
        {0.3, -1, 0, 0},
        {0.3, 0, -1, 0},
        {0.3, 1, 0, 11900},    // the row is the first index
        {0.3, 0, 1, 12800},
        {0.3, 20, 0, 4300},    // beyond the table: last row
        {0.3, 0, 20, 3800},    // last column
        {0.3, 9, 9, 1200},
        {0.0, 0, 0, 14000},
        {0.450001, 0, 0, 14000},
        {0.459999, 0, 0, 15400},
        {0.7, 7, 2, 5200},
        {0.959999, 4, 0, 10000},
        {1.490001, 0, 0, 25400},
        {-0.1, 0, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(set->value(c.mass, c.row, c.column), c.expected)
            << c.mass << " (" << c.row << "," << c.column << ")";
}

TEST(GradeTables, UnitTables)
{
    std::unique_ptr<GRADE_TABLE_SET> set(MakeUnitGradeTables());
    // A single price of 100 for any mass from zero upward, so the result does not depend on the
    // mass.
    for (double mass : {0.0, 0.5, 1.0, 1.5, 1e9})
        EXPECT_EQ(set->value(mass, 0, 0), 100) << mass;
    EXPECT_EQ(set->value(0.5, 3, 7), 100);
    // Even a tiny negative mass is refused here.
    EXPECT_EQ(set->value(-1e-9, 0, 0), 0);
}

TEST(GradeTables, RoundsHalfUp)
{
    GRADE_TABLE_SET set;
    const int values[] = {1, 3, -1, -3, 5, 0};
    // Six columns in one row with scale 0.5; the column count is passed before the row count.
    AddGradeTable(set, 0, 1, 0.5, 6, 1, values);
    // The scaled values are 0.5, 1.5, -0.5, -1.5, 2.5 and 0. Halves go towards the larger number,
    // so -0.5 becomes 0 and -1.5 becomes -1.
    const int expected[] = {1, 2, 0, -1, 3, 0};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(set.value(0.5, 0, c), expected[c]) << c;
}

TEST(GradeTables, EmptyTablesGiveZero)
{
    GRADE_TABLE_SET set;
    // With no columns the values are never read, so a null pointer is allowed.
    AddGradeTable(set, 0, 1, 1.0, 0, 3, nullptr);
    AddGradeTable(set, 2, 3, 1.0, 3, 0, nullptr);
    AddGradeTable(set, 4, 5, 1.0, -2, -3, nullptr);
    // The first three masses meet one table each, and 9.0 lies beyond the last, which then
    // answers. Clamping to a last row or column must not touch an empty table.
    for (double mass : {0.5, 2.5, 4.5, 9.0})
        for (int i : {0, 1, 5})
            EXPECT_EQ(set.value(mass, i, i), 0) << mass << " " << i;
    // Negative sizes are stored as zero.
    EXPECT_EQ(set.table(2)->columns, 0);
    EXPECT_EQ(set.table(2)->rows, 0);
}

TEST(GradeTables, SetValuesReplacesTheTable)
{
    GRADE_TABLE t;
    EXPECT_EQ(t.scale, 1.0);
    const int four[] = {1, 2, 3, 4};
    t.setValues(2, 2, four);
    EXPECT_EQ(t.values[3], 4);
    const int three[] = {7, 8, 9};
    // Going from four values to three needs an array of the new size, and the shape has to change
    // with it.
    t.setValues(1, 3, three);  // other size
    EXPECT_EQ(t.columns, 1);
    EXPECT_EQ(t.rows, 3);
    EXPECT_EQ(t.values[2], 9);
    const int swapped[] = {5, 6, 7};
    // Three values again but turned round: the count alone does not show that the table changed.
    t.setValues(3, 1, swapped);  // same size, other shape
    EXPECT_EQ(t.columns, 3);
    EXPECT_EQ(t.rows, 1);
    EXPECT_EQ(t.values[0], 5);
    EXPECT_EQ(t.values[2], 7);
}

// --- QUALITY_CODES ------------------------------------------------------------

// Colour, clarity, fluorescence, cut quality, appraiser number under the
// keys 1, 2, 5, 3, 4.
class GradeCodes : public QUALITY_CODES {
public:
    // The copy constructor makes the clone, so the base class has to copy the value array rather
    // than share it.
    QUALITY_CODES* clone() const override { return new GradeCodes(*this); }
    int typeCode() const override { return 3; }
    bool isType(int t) const override { return t == 3; }
    int count() const override { return 5; }
    int position(int key) const override
    {
        // Positions count from 1, and 0 means that there is no such key. Key 5 has position 3, so
        // the values are stored in the key order 1, 2, 5, 3, 4.
        static const int positions[] = {0, 1, 2, 4, 5, 3};
        // The range check comes first, because the array has entries for keys 0 to 5 only.
        return key >= 0 && key <= 5 ? positions[key] : 0;
    }
};

// A single value under key 3, no key 4.
class CutOnlyCodes : public QUALITY_CODES {
public:
    QUALITY_CODES* clone() const override { return new CutOnlyCodes(*this); }
    int typeCode() const override { return 7; }
    bool isType(int t) const override { return t == 7; }
    int count() const override { return 1; }
    // The lone value is at position 1; any other key, 4 included, has none.
    int position(int key) const override { return key == 3 ? 1 : 0; }
};

TEST(QualityCodes, GetAndSetByPosition)
{
    GradeCodes codes;
    EXPECT_EQ(codes.values(), nullptr);
    // The size follows from count(), 5 x 4 bytes, and does not depend on values being set.
    EXPECT_EQ(codes.byteSize(), 20);
    const int32_t source[] = {10, 20, 30, 40, 50};
    codes.setValues(source);

    // The keys are listed in storage order, so the expected values simply rise.
    const struct {
        int key, expected;
    } cases[] = {{1, 10}, {2, 20}, {5, 30}, {3, 40}, {4, 50}};
    for (const auto& c : cases) {
        // -1 is not among the source values, so an output that was never written would show.
        int out = -1;
        EXPECT_TRUE(codes.get(out, c.key)) << c.key;
        EXPECT_EQ(out, c.expected) << c.key;
    }
    EXPECT_EQ(codes.value4(), 50);

    EXPECT_TRUE(codes.set(77, 5));
    // Key 5 has position 3, which is index 2 of the array.
    EXPECT_EQ(codes.values()[2], 77);
    // Just below and above the valid keys, and a negative one.
    for (int key : {0, 6, -1}) {
        int out = -1;
        EXPECT_FALSE(codes.get(out, key)) << key;
        EXPECT_EQ(out, -1) << key;
        EXPECT_FALSE(codes.set(5, key)) << key;
    }
    // Only the third value has changed; the refused calls wrote nothing.
    EXPECT_EQ(std::vector<int32_t>(codes.values(), codes.values() + 5), (std::vector<int32_t>{10, 20, 77, 40, 50}));
}

TEST(QualityCodes, Value4WithoutKey4IsZero)
{
    CutOnlyCodes codes;
    codes.setValues(nullptr);
    // A null source gives an array of zeros, which is different from having no array at all.
    EXPECT_EQ(codes.values()[0], 0);
    EXPECT_TRUE(codes.set(9, 3));
    // 0 although a 9 is stored: the class has no key 4, and the value under key 3 must not be
    // returned in its place.
    EXPECT_EQ(codes.value4(), 0);
    EXPECT_EQ(codes.byteSize(), 4);
}

TEST(QualityCodes, NoValuesYet)
{
    GradeCodes codes;
    int out = -1;
    EXPECT_FALSE(codes.get(out, 1));
    EXPECT_EQ(out, -1);
    EXPECT_FALSE(codes.set(3, 1));
    // Key 4 exists in this class, but without an array there is nothing to read.
    EXPECT_EQ(codes.value4(), 0);
    std::unique_ptr<QUALITY_CODES> copy(codes.clone());
    // Cloning must cope with the missing array and leave it missing.
    EXPECT_EQ(copy->values(), nullptr);
}

TEST(QualityCodes, CloneCopiesTheValues)
{
    GradeCodes codes;
    const int32_t source[] = {1, 2, 3, 4, 5};
    codes.setValues(source);
    std::unique_ptr<QUALITY_CODES> copy(codes.clone());
    EXPECT_TRUE(copy->isType(3));
    EXPECT_FALSE(copy->isType(5));
    EXPECT_EQ(copy->typeCode(), 3);
    // Each object frees its own array, so the two may not share one.
    EXPECT_NE(copy->values(), codes.values());
    EXPECT_TRUE(copy->set(99, 4));
    EXPECT_EQ(copy->value4(), 99);
    EXPECT_EQ(codes.value4(), 5);
    // setValues again replaces the array.
    codes.setValues(nullptr);
    EXPECT_EQ(codes.value4(), 0);
}

TEST(QualityCodes, StreamRoundTripIsLittleEndianIntByInt)
{
    GradeCodes codes;
    // Four different bytes in the third value expose the byte order; the negative values check
    // that the sign survives.
    const int32_t source[] = {1, -2, 0x01020304, INT32_MIN, 5};
    codes.setValues(source);
    MEMORY_STREAM stream(0);
    codes.write(stream);
    ASSERT_EQ(stream.size(), 20u);
    const unsigned char third[] = {0x04, 0x03, 0x02, 0x01};
    // The third value takes bytes 8 to 11, with its lowest byte first.
    EXPECT_EQ(std::vector<unsigned char>(stream.data() + 8, stream.data() + 12),
              std::vector<unsigned char>(third, third + 4));
    // As four bytes -2 is FFFFFFFE, so FE comes first and FF last.
    EXPECT_EQ(stream.data()[4], 0xFE);  // -2
    EXPECT_EQ(stream.data()[7], 0xFF);

    GradeCodes back;
    // The target starts without an array, and read() has to make one.
    back.read(stream);
    ASSERT_NE(back.values(), nullptr);
    EXPECT_EQ(std::vector<int32_t>(back.values(), back.values() + 5), std::vector<int32_t>(source, source + 5));
    // Exactly one record is consumed, so whatever followed it in the stream would be read from the
    // right place.
    EXPECT_EQ(stream.readPosition(), 20u);

    // A record without values still writes its byteSize() bytes.
    GradeCodes empty;
    MEMORY_STREAM zeros(0);
    empty.write(zeros);
    // The record has the same length with or without values, so a reader that expects byteSize()
    // bytes is never left short.
    EXPECT_EQ(zeros.size(), static_cast<size_t>(empty.byteSize()));
    EXPECT_EQ(std::vector<unsigned char>(zeros.data(), zeros.data() + zeros.size()), std::vector<unsigned char>(20, 0));
}

TEST(QualityCodes, ShortReadThrowsAndKeepsTheValues)
{
    MEMORY_STREAM stream(0);
    // The 9 would show up as the first value if the read had stored anything before it failed.
    const unsigned char sixteen[16] = {9};
    stream.write(sixteen, 16);  // one value short
    GradeCodes codes;
    const int32_t source[] = {10, 20, 30, 40, 50};
    codes.setValues(source);
    try {
        codes.read(stream);
        // Reached only when read() returns normally, which would hide the missing four bytes.
        FAIL() << "no error";
    } catch (const _ErrorState& e) {
        EXPECT_EQ(e.code, 0x100300u);
    }
    // All five old values remain, so a failed read must not overwrite the array halfway.
    EXPECT_EQ(std::vector<int32_t>(codes.values(), codes.values() + 5), std::vector<int32_t>(source, source + 5));
}
