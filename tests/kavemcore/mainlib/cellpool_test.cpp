#include "mainlib/CellPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

TEST(CellPool, CellSizeCoversHeaderPayloadAndFreeLink)
{
    // A header pointer, then the payload in whole pointers (at least one).
    const std::size_t p = sizeof(void*);
    struct Case {
        std::size_t payload;
        std::size_t cell;
    } cases[] = {{0, 2 * p}, {1, 2 * p}, {p, 2 * p}, {p + 1, 3 * p}, {16, p + 16}, {40, p + 40}};
    for (const Case& c : cases) {
        CELL_POOL pool(c.payload, 10, 0);
        EXPECT_EQ(pool.cellSize(), c.cell) << "payload " << c.payload;
    }
}

TEST(CellPool, AtLeastTwoCellsPerBlock)
{
    CELL_POOL pool(8, 1, 0);
    EXPECT_EQ(pool.cellsPerBlock(), 2);
    EXPECT_EQ(pool.blockCount(), 0);
    CELL_POOL eager(8, 5, 1);
    EXPECT_EQ(eager.blockCount(), 1);
}

TEST(CellPool, BlocksAreMadeWhenFullAndReleasedWhenEmpty)
{
    CELL_POOL pool(16, 2, 0);
    void* a = pool.allocate();
    void* b = pool.allocate();
    EXPECT_EQ(pool.blockCount(), 1);
    void* c = pool.allocate();
    EXPECT_EQ(pool.blockCount(), 2);

    // Freeing both cells of the first block releases it.
    pool.free(a);
    EXPECT_EQ(pool.blockCount(), 2);
    pool.free(b);
    EXPECT_EQ(pool.blockCount(), 1);

    // A freed cell is handed out again before a new block is made.
    void* d = pool.allocate();
    EXPECT_EQ(pool.blockCount(), 1);
    EXPECT_NE(d, c);
    pool.free(c);
    pool.free(d);
    EXPECT_EQ(pool.blockCount(), 0);
    pool.free(nullptr);
}

TEST(CellPool, AKeptFirstBlockIsMadeAtOnceAndNeverReleased)
{
    CELL_POOL pool(16, 2, 0, true);
    EXPECT_EQ(pool.blockCount(), 1);
    void* a = pool.allocate();
    void* b = pool.allocate();
    void* c = pool.allocate();  // a second block
    EXPECT_EQ(pool.blockCount(), 2);
    pool.free(a);
    pool.free(b);
    EXPECT_EQ(pool.blockCount(), 2);  // the first stays
    pool.free(c);
    EXPECT_EQ(pool.blockCount(), 1);  // the second goes
    void* d = pool.allocate();
    void* e = pool.allocate();
    EXPECT_TRUE((d == a || d == b) && (e == a || e == b) && d != e);
    EXPECT_EQ(pool.blockCount(), 1);
    pool.free(d);
    pool.free(e);
    EXPECT_EQ(pool.blockCount(), 1);
}

TEST(CellPool, CellsAreDistinctAlignedAndKeepTheirBytes)
{
    CELL_POOL pool(24, 7, 0);
    std::vector<unsigned char*> cells;
    for (int i = 0; i < 50; ++i) {
        auto* p = static_cast<unsigned char*>(pool.allocate());
        ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(void*), 0u);
        std::memset(p, i, 24);
        cells.push_back(p);
    }
    EXPECT_EQ(std::set<unsigned char*>(cells.begin(), cells.end()).size(), cells.size());
    // Free every other cell, refill, and check nobody's bytes were touched.
    for (std::size_t i = 0; i < cells.size(); i += 2) {
        pool.free(cells[i]);
    }
    for (std::size_t i = 0; i < cells.size(); i += 2) {
        cells[i] = static_cast<unsigned char*>(pool.allocate());
        std::memset(cells[i], static_cast<int>(i), 24);
    }
    for (std::size_t i = 0; i < cells.size(); ++i) {
        for (int k = 0; k < 24; ++k) {
            ASSERT_EQ(cells[i][k], static_cast<unsigned char>(i)) << "cell " << i;
        }
    }
    EXPECT_EQ(pool.blockCount(), 8);
    for (unsigned char* p : cells) {
        pool.free(p);
    }
    EXPECT_EQ(pool.blockCount(), 0);
}

// A cell freed in an early full block is handed out before a new block is
// made, however many full blocks come after it.
TEST(CellPool, AFreedCellAmongFullBlocksIsHandedOutFirst)
{
    CELL_POOL pool(16, 4, 0);
    std::vector<void*> cells;
    for (int i = 0; i < 4 * 50; ++i)
        cells.push_back(pool.allocate());
    EXPECT_EQ(pool.blockCount(), 50);
    void* early = cells[5];
    pool.free(early);
    EXPECT_EQ(pool.allocate(), early);
    EXPECT_EQ(pool.blockCount(), 50);
    // Freed in two blocks: both cells come back, then a new block.
    pool.free(cells[1]);
    pool.free(cells[101]);
    std::set<void*> again{pool.allocate(), pool.allocate()};
    EXPECT_EQ(again, (std::set<void*>{cells[1], cells[101]}));
    EXPECT_EQ(pool.blockCount(), 50);
    void* fresh = pool.allocate();
    EXPECT_EQ(pool.blockCount(), 51);
    for (void* c : cells)
        pool.free(c);
    pool.free(fresh);
    EXPECT_EQ(pool.blockCount(), 0);
}
