// The diamond price table: mass classes, built-in grids and price files.

#include "crystal/DiamondPriceTable.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace price_table_test {

// The price table is shared by the whole program, so it is reset before and after each test;
// otherwise grids loaded by one test would show up in the next.
class PriceTableTest : public ::testing::Test {
protected:
    void SetUp() override { ResetPriceTable(); }
    void TearDown() override { ResetPriceTable(); }

    // Writes the price file and loads it.
    void load(const std::string& text, const std::string& name = "prices.txt")
    {
        LoadPriceTable(folder.write(name, text).c_str());
    }

    vt_test::TempFolder folder;
};

// rows lines of columns integers, each first + row * 10 + column.
std::string Rows(int rows, int columns, int first)
{
    // Rows(9, 13, 5000) ends with 5000 + 80 + 12 = 5092, so a value tells which row and column it
    // came from.
    std::string text;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c)
            text += std::to_string(first + r * 10 + c) + (c + 1 < columns ? " " : "\n");
    }
    return text;
}

std::vector<int> Row(int massClass, int row)
{
    // The length follows the class: 9 values for classes 0 to 2, 13 from class 3 on.
    std::vector<int> values;
    for (int c = 0; c < PriceGridColumns(massClass); ++c)
        values.push_back(PriceGridValue(massClass, row, c));
    return values;
}

const std::vector<int> kBuiltInClass0 = {1110, 1055, 1000, 945, 775, 680, 450, 310, 120};
const std::vector<int> kBuiltInClass3 = {3420, 3180, 2910, 2760, 2410, 1810, 1350, 1140, 940, 630, 445, 330, 230};

TEST(MassClass, FirstBoundAboveTheMass)
{
    // A mass equal to a bound belongs to the class above it: 0.19 is in class 0 and 0.2 in class
    // 1. Negative masses fall into class 0, and masses from 5.75 up into the last class, 29.
    const struct {
        double mass;
        int massClass;
    } cases[] = {{-1, 0},   {0, 0},      {0.19, 0},  {0.2, 1},   {0.249, 1},  {0.25, 2},  {0.3, 3},
                 {0.39, 3}, {0.4, 4},    {0.99, 9},  {1.0, 10},  {1.25, 11},  {5.5, 28},  {5.74, 28},
                 {5.75, 29}, {6.0, 29},  {1e9, 29}};
    for (const auto& c : cases)
        EXPECT_EQ(MassClass(c.mass), c.massClass) << c.mass;
}

TEST_F(PriceTableTest, BuiltInGrids)
{
    EXPECT_EQ(Row(0, 0), kBuiltInClass0);
    EXPECT_EQ(Row(3, 0), kBuiltInClass3);
    for (int massClass = 0; massClass < MASS_CLASS_COUNT; ++massClass) {
        const bool small = massClass < 3;
        ASSERT_EQ(PriceGridRows(massClass), small ? 7 : 9);
        ASSERT_EQ(PriceGridColumns(massClass), small ? 9 : 13);
        const int last = PriceGridColumns(massClass) - 1;
        for (int row = 0; row < PriceGridRows(massClass); ++row) {
            // The last column holds the same price in every row, 120 in the small grids and 230 in
            // the others.
            EXPECT_EQ(PriceGridValue(massClass, row, last), small ? 120 : 230) << massClass << " " << row;
            EXPECT_GT(PriceGridValue(massClass, row, 0), PriceGridValue(massClass, row, last));
        }
    }
    EXPECT_EQ(LoadedPriceClasses(), 0u);
}

TEST_F(PriceTableTest, OutsideTheGridIsZero)
{
    // Most cases lie one step outside a 7 by 9 or 9 by 13 grid, or outside classes 0 to 29.
    const struct {
        int massClass, row, column;
    } cases[] = {{0, 7, 0}, {0, 0, 9}, {0, -1, 0}, {0, 0, -1}, {3, 9, 0}, {3, 0, 13}, {-1, 0, 0}, {30, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(PriceGridValue(c.massClass, c.row, c.column), 0) << c.massClass << " " << c.row << " " << c.column;
    // The last cell of the larger grid still answers its price, so the bounds are not drawn too
    // tightly.
    EXPECT_EQ(PriceGridValue(3, 8, 12), 230);
}

TEST_F(PriceTableTest, BlockReplacesItsClassInAnyCase)
{
    // The headers vary in letter case, spacing, a plus sign, a missing leading zero and trailing
    // text; each must select class 3.
    for (const char* header : {"[MASS]= 0.3 0.39", "[mass]=0.3 0.39", "[Mass]=  +0.3   .39 trailing"}) {
        // Without this reset a header that failed to load would go unnoticed behind the grid of
        // the one before.
        ResetPriceTable();
        load(std::string("; a comment\n") + header + "\n" + Rows(9, 13, 5000));
        // The result is a bit mask with one bit for each loaded class, here bit 3.
        EXPECT_EQ(LoadedPriceClasses(), 1u << 3) << header;
        EXPECT_EQ(PriceGridValue(3, 0, 0), 5000) << header;
        EXPECT_EQ(PriceGridValue(3, 8, 12), 5092) << header;
        EXPECT_EQ(Row(0, 0), kBuiltInClass0);
    }
}

TEST_F(PriceTableTest, MalformedBlocksAreSkipped)
{
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"two classes", "[mass]= 0.25 0.35\n" + Rows(9, 13, 1)},
        {"one mass", "[mass]= 0.3\n" + Rows(9, 13, 1)},
        {"no masses", "[mass]=\n" + Rows(9, 13, 1)},
        {"not at the line start", " [mass]= 0.3 0.39\n" + Rows(9, 13, 1)},
        {"short row", "[mass]= 0 0.1\n" + Rows(3, 9, 1) + Rows(1, 8, 1) + Rows(3, 9, 1)},
        {"word in a row", "[mass]= 0 0.1\n" + Rows(6, 9, 1) + "1 2 3 x 5 6 7 8 9\n"},
        {"price beyond int", "[mass]= 0 0.1\n" + Rows(6, 9, 1) + "1 2 3 4 5 6 7 8 99999999999\n"},
        {"ends inside the block", "[mass]= 0 0.1\n" + Rows(6, 9, 1)},
    };
    // No reset is needed between cases, since none of them may load anything.
    for (const auto& c : cases) {
        load(c.text);
        EXPECT_EQ(LoadedPriceClasses(), 0u) << c.what;
        EXPECT_EQ(Row(0, 0), kBuiltInClass0) << c.what;
        EXPECT_EQ(Row(3, 0), kBuiltInClass3) << c.what;
    }
}

TEST_F(PriceTableTest, ReadingGoesOnAfterAnAbandonedBlock)
{
    // The 8-integer line ends the class-0 block; the class-1 block after it
    // loads.
    load("[mass]= 0 0.1\n" + Rows(1, 8, 1) + "[mass]= 0.2 0.21\n" + Rows(7, 9, 700));
    EXPECT_EQ(LoadedPriceClasses(), 1u << 1);
    EXPECT_EQ(Row(0, 0), kBuiltInClass0);
    // The last cell of the class-1 block is 700 + 60 + 8 = 768, so all seven rows were read after
    // the broken block.
    EXPECT_EQ(PriceGridValue(1, 6, 8), 768);
}

TEST_F(PriceTableTest, LongLinesAreWholeLines)
{
    // A 300-character row is one row; a long malformed line is passed over
    // as one line, not read on as the next.
    const std::string padded = std::string(275, ' ') + "9 8 7 6 5 4 3 2 1 0 1 2 3";
    // 275 spaces and 25 characters of numbers: 13 digits with 12 spaces between them.
    ASSERT_EQ(padded.size(), 300u);
    // Read in pieces of 120 bytes, the tail of this line would begin a
    // class-0 block.
    const std::string filler = std::string(119, 'x') + "[mass]= 0 0.1\n" + Rows(7, 9, 1);
    load(filler + "[mass]= 0.5 0.59\n" + padded + "\n" + Rows(8, 13, 40));
    EXPECT_EQ(LoadedPriceClasses(), 1u << 5);
    EXPECT_EQ(PriceGridValue(5, 0, 0), 9);
    EXPECT_EQ(PriceGridValue(5, 0, 12), 3);
    // The first of the following rows lands in row 1, so the padded line was counted as exactly
    // one row.
    EXPECT_EQ(PriceGridValue(5, 1, 0), 40);
}

TEST_F(PriceTableTest, CrlfLinesAndAnyCaseFileName)
{
    std::string text = "[mass]= 6 7\r\n";
    for (int r = 0; r < 9; ++r)
        text += "1 2 3 4 5 6 7 8 9 10 11 12 13\r\n";
    // Written in capitals and loaded in small letters: the file must be found even where the file
    // system tells the two apart.
    folder.write("PRICE.TXT", text);
    LoadPriceTable(folder.file("price.txt").c_str());
    // Masses 6 and 7 both lie in the open-ended last class, so the header names a single class,
    // 29.
    EXPECT_EQ(LoadedPriceClasses(), 1u << 29);
    EXPECT_EQ(PriceGridValue(29, 8, 12), 13);
}

TEST_F(PriceTableTest, LaterLoadsReplaceEarlierOnes)
{
    load("[mass]= 0 0.1\n" + Rows(7, 9, 100) + "[mass]= 1 1.1\n" + Rows(9, 13, 200));
    EXPECT_EQ(LoadedPriceClasses(), (1u << 0) | (1u << 10));
    // The second load frees the first grids it replaces (checked under
    // AddressSanitizer) and keeps the one it does not mention.
    load("[mass]= 0 0.1\n" + Rows(7, 9, 300), "second.txt");
    // The mask is the union of both loads: class 0 now comes from the second file, class 10 still
    // from the first.
    EXPECT_EQ(LoadedPriceClasses(), (1u << 0) | (1u << 10));
    EXPECT_EQ(PriceGridValue(0, 0, 0), 300);
    EXPECT_EQ(PriceGridValue(10, 0, 0), 200);

    // A missing file, a folder and a null path each leave the loaded grids as they are.
    LoadPriceTable(folder.file("missing.txt").c_str());
    LoadPriceTable(folder.path().c_str());  // a folder is no price file
    LoadPriceTable(nullptr);
    EXPECT_EQ(LoadedPriceClasses(), (1u << 0) | (1u << 10));
    EXPECT_EQ(PriceGridValue(0, 0, 0), 300);

    // The reset brings back the built-in prices over the loaded ones.
    ResetPriceTable();
    EXPECT_EQ(Row(0, 0), kBuiltInClass0);
}

}  // namespace price_table_test
