/*
 * Computes a price from mass, colour, clarity and fluorescence. Key lists ending in -1 are
 * expanded into maps from key to row, column or table, so a lookup is an index and not a search.
 * CUT_PRICING::price takes a table price, or that of its base, and passes it through a mass
 * multiplier, a cut discount, a fluorescence discount and a factor. The sets own what is added to
 * them, while a rule owns a set just when its flag says so.
 */
#include "GeometryModels/PriceTables.h"

#include <algorithm>
#include <cstddef>

// A repeated key stands for the next key value in the same run: 3, 3, 3, 7, -1 covers 3, 4, 5 in
// one run and 7 in a second, so the result is 2 with range 3 to 7. An empty list returns 0 and
// leaves keyMin and keyMax as they were. The closing -1 is required, so -1 cannot be a key.
int KeyRunRange(int& keyMin, int& keyMax, const int* keys)
{
    if (keys[0] == -1)
        return 0;
    int running = keys[0];
    keyMin = keyMax = running;
    int runs = 1;
    for (const int* k = keys + 1; *k != -1; ++k) {
        if (*k == k[-1]) {
            ++running;
            if (running > keyMax)
                keyMax = running;
        } else {
            running = *k;
            ++runs;
            if (running < keyMin)
                keyMin = running;
            else if (running > keyMax)
                keyMax = running;
        }
    }
    return runs;
}

// Writes the run number at each covered key and -1 in the gaps: 3, 3, 3, 7, -1 with keyMin 3 and
// length 5 gives 0, 0, 0, -1, 1. Where runs overlap, the later one wins.
void KeyRunMap(int* map, int length, const int* keys, int keyMin)
{
    std::fill(map, map + std::max(length, 0), -1);
    int run = -1;
    int running = 0;
    for (const int* k = keys; *k != -1; ++k) {
        if (k != keys && *k == k[-1]) {
            ++running;
        } else {
            running = *k;
            ++run;
        }
        // The wider type keeps the subtraction from overflowing; keys outside the map are skipped.
        long long at = static_cast<long long>(running) - keyMin;
        if (at >= 0 && at < length)
            map[at] = run;
    }
}

// --- PRICE_TABLE ------------------------------------------------------------

// A map over keyMin..keyMax filled from the key list.
static std::unique_ptr<int[]> MakeKeyMap(const int* keys, int keyMin, int keyMax)
{
    int length = keyMax - keyMin + 1;
    std::unique_ptr<int[]> map(new int[static_cast<size_t>(length)]);
    KeyRunMap(map.get(), length, keys, keyMin);
    return map;
}

void PRICE_TABLE::build(const int* source, const int* rowKeys, const int* columnKeys, bool columnMajor)
{
    values.reset();
    rowMap.reset();
    columnMap.reset();
    rows = 0;

    int rowCount = KeyRunRange(rowKeyMin, rowKeyMax, rowKeys);
    int columns = KeyRunRange(columnKeyMin, columnKeyMax, columnKeys);
    if (rowCount <= 0 || columns <= 0) {
        // One list may have set its range although the other was empty. The range 0 to -1 contains
        // no key, so value() returns 0 before it touches the missing maps.
        rowKeyMin = 0;
        rowKeyMax = -1;
        columnKeyMin = 0;
        columnKeyMax = -1;
        return;
    }
    rowMap = MakeKeyMap(rowKeys, rowKeyMin, rowKeyMax);
    columnMap = MakeKeyMap(columnKeys, columnKeyMin, columnKeyMax);

    rows = rowCount;
    // source needs one number per run of row keys and run of column keys, not per key.
    size_t n = static_cast<size_t>(rowCount) * static_cast<size_t>(columns);
    values.reset(new int[n]);
    if (columnMajor) {
        std::copy(source, source + n, values.get());
    } else {
        // Cells are stored column after column. With 2 rows and 3 columns, row 0 of column 1 moves
        // from source[1] to values[2].
        for (size_t c = 0; c < static_cast<size_t>(columns); ++c)
            for (size_t r = 0; r < static_cast<size_t>(rowCount); ++r)
                values[r + c * rowCount] = source[c + r * columns];
    }
}

double PRICE_TABLE::value(int rowKey, int columnKey) const
{
    if (rowKey < rowKeyMin || columnKey < columnKeyMin || rowKey > rowKeyMax || columnKey > columnKeyMax)
        return 0;
    int r = rowMap[static_cast<size_t>(rowKey - rowKeyMin)];
    int c = columnMap[static_cast<size_t>(columnKey - columnKeyMin)];
    // A key inside the range but in a gap between runs has no cell.
    if (r < 0 || c < 0)
        return 0;
    return static_cast<double>(values[static_cast<size_t>(r) + static_cast<size_t>(c) * rows]) * scale;
}

// --- PRICE_TABLE_SET ----------------------------------------------------------

PRICE_TABLE_SET::~PRICE_TABLE_SET()
{
    for (int i = 0, n = getCount(); i < n; ++i)
        delete table(i);
}

int PRICE_TABLE_SET::add(PRICE_TABLE* t)
{
    return PtrArray::add(t);
}

double PriceFromTables(const PRICE_TABLE_SET& set, double mass, int rowKey, int columnKey)
{
    int n = set.getCount();
    if (n > 0) {
        // The last table is open upwards, so it is asked before the ranges; a mass in a gap
        // between ranges ends at 0.
        const PRICE_TABLE* last = set.table(n - 1);
        if (mass >= last->massTo)
            return last->value(rowKey, columnKey);
    }
    for (int i = 0; i < n; ++i) {
        const PRICE_TABLE* t = set.table(i);
        if (t->massFrom <= mass && mass <= t->massTo)
            return t->value(rowKey, columnKey);
    }
    return 0;
}

// --- DISCOUNT_GROUP and DISCOUNT_SET ------------------------------------------

DISCOUNT_GROUP::~DISCOUNT_GROUP()
{
    release();
}

void DISCOUNT_GROUP::release()
{
    map.reset();
    tables.clear();
    tableCount = 0;
}

void DISCOUNT_GROUP::build(std::vector<std::unique_ptr<PRICE_TABLE>>& newTables, const int* keys)
{
    release();
    // With an empty key list the group is left empty and newTables stays with the caller;
    // otherwise the tables move into the group, where run i of the keys selects table i.
    if (KeyRunRange(keyMin, keyMax, keys) <= 0) {
        keyMin = 0;
        keyMax = -1;
        return;
    }
    map = MakeKeyMap(keys, keyMin, keyMax);
    tables = std::move(newTables);
    newTables.clear();
    tableCount = static_cast<int>(tables.size());
}

double DISCOUNT_GROUP::value(int colour, int clarity, int fluorescence) const
{
    if (fluorescence < keyMin || fluorescence > keyMax)
        return 0;
    int j = map[static_cast<size_t>(fluorescence - keyMin)];
    // A run without a table gives discount 0, which factor() turns into 1.
    if (j < 0 || j >= tableCount || !tables[j])
        return 0;
    return tables[j]->value(colour, clarity);
}

DISCOUNT_SET::~DISCOUNT_SET()
{
    for (int i = 0, n = getCount(); i < n; ++i)
        delete group(i);
}

int DISCOUNT_SET::add(DISCOUNT_GROUP* g)
{
    return PtrArray::add(g);
}

double DISCOUNT_SET::factor(double mass, int colour, int clarity, int fluorescence) const
{
    // The first group whose range holds the mass decides, even with a discount of 0. A discount of
    // 15 gives 0.85. Unlike the price tables, the last group is not open upwards.
    for (int i = 0, n = getCount(); i < n; ++i) {
        const DISCOUNT_GROUP* g = group(i);
        if (g->massFrom <= mass && mass <= g->massTo)
            return (100 - g->value(colour, clarity, fluorescence)) * 0.01;
    }
    return 1.0;
}

// --- CUT_PRICING ----------------------------------------------------------------

// Stores p in slot; the old object is deleted when the rule owns it, unless
// it is p itself.
template <class T>
static void ReplaceSlot(T*& slot, int& flags, int ownBit, T* p, bool owned)
{
    // Setting the same pointer again must not delete it; that call just changes who owns it.
    if ((flags & ownBit) && slot && slot != p)
        delete slot;
    slot = p;
    if (owned)
        flags |= ownBit;
    else
        flags &= ~ownBit;
}

CUT_PRICING::~CUT_PRICING()
{
    clear();
}

void CUT_PRICING::setPriceTables(PRICE_TABLE_SET* tables, bool owned)
{
    ReplaceSlot(priceTables, flags, OWNS_PRICE_TABLES, tables, owned);
}

void CUT_PRICING::setCutDiscountTables(PRICE_TABLE_SET* tables, bool owned)
{
    ReplaceSlot(cutDiscountTables, flags, OWNS_CUT_DISCOUNT_TABLES, tables, owned);
}

void CUT_PRICING::setFluorescenceDiscounts(DISCOUNT_SET* discounts, bool owned)
{
    ReplaceSlot(fluorescenceDiscounts, flags, OWNS_FLUORESCENCE_DISCOUNTS, discounts, owned);
}

void CUT_PRICING::setMassMultipliers(int count, const MASS_RANGE* ranges, const double* values)
{
    // The old arrays go first, so the arguments must not point into them. The count is set last
    // and stays 0 if an allocation throws.
    massRanges.reset();
    multipliers.reset();
    multiplierCount = 0;
    if (count <= 0)
        return;
    size_t n = static_cast<size_t>(count);
    massRanges.reset(new MASS_RANGE[n]);
    multipliers.reset(new double[n]);
    std::copy(ranges, ranges + n, massRanges.get());
    std::copy(values, values + n, multipliers.get());
    multiplierCount = count;
}

void CUT_PRICING::clear()
{
    // Going through the setters deletes what is owned and drops the ownership bits, so a second
    // call deletes nothing. base and factor are left alone.
    setPriceTables(nullptr, false);
    setCutDiscountTables(nullptr, false);
    setFluorescenceDiscounts(nullptr, false);
    setMassMultipliers(0, nullptr, nullptr);
}

// Colour is the row key and clarity the column key. With a table price of 2000, multiplier 1.1,
// cut discount 10, fluorescence discount 5 and factor 1 the steps give 2200, 1980 and 1881.
double CUT_PRICING::price(double mass, int colour, int clarity, int fluorescence) const
{
    double f = 0;
    // Own tables take precedence over base even when they yield 0. A price from base still goes
    // through this rule's own multipliers, discounts and factor.
    if (priceTables)
        f = PriceFromTables(*priceTables, mass, colour, clarity);
    else if (base)
        f = base->price(mass, colour, clarity, fluorescence);

    // Both ends of a range count, so a mass on a shared boundary takes the earlier entry; without
    // a match the price stays as it is.
    for (int i = 0; i < multiplierCount; ++i) {
        if (massRanges[i].lo <= mass && mass <= massRanges[i].hi) {
            f = f * multipliers[i];
            break;
        }
    }
    if (cutDiscountTables) {
        double g = PriceFromTables(*cutDiscountTables, mass, colour, clarity);
        f = (100 - g) * f * 0.01;
    }
    if (fluorescenceDiscounts)
        return fluorescenceDiscounts->factor(mass, colour, clarity, fluorescence) * f * factor;
    return f * factor;
}
