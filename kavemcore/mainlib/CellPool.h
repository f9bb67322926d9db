#pragma once
// A pool of fixed-size cells handed out from blocks of cells. Serves the
// object link graph and other small records that are made and freed often.
// Not synchronised: users that share a pool lock around it.

#include "KavemApi.h"

#include <cstddef>

class KAVEM_API CELL_POOL {
public:
    // payloadSize: the bytes a caller gets per cell; cellsPerBlock is at
    // least 2. makeFirstBlock != 0 makes the first block at once; keep
    // makes it too and never releases it while the pool lives.
    CELL_POOL(std::size_t payloadSize, int cellsPerBlock, int makeFirstBlock, bool keep = false);
    CELL_POOL(const CELL_POOL&) = delete;
    CELL_POOL& operator=(const CELL_POOL&) = delete;
    // Releases every block, whether or not its cells were freed.
    ~CELL_POOL();

    // A free cell's payload (aligned for pointers).
    void* allocate();
    // Gives a cell back; a block whose cells are all free is released,
    // unless it is the kept one.
    // payload must come from allocate() of this pool; null is ignored.
    void free(void* payload);

    // A cell: a header pointing to its block, then the payload, rounded up
    // to a whole number of pointers and large enough to link a free cell.
    std::size_t cellSize() const { return cellSize_; }
    int cellsPerBlock() const { return cellsPerBlock_; }
    // Number of blocks in the ring.
    int blockCount() const;

private:
    struct Block;
    Block* makeBlock();
    void releaseBlock(Block* block);
    void listWithFree(Block* block);
    void unlistWithFree(Block* block);

    Block* current_;
    Block* withFree_;  // the blocks with a free cell
    Block* kept_ = nullptr;
    int cellsPerBlock_;
    std::size_t cellSize_;
};
