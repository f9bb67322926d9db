#include "mainlib/CellPool.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define CELL_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define CELL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define CELL_POISON(p, n) ((void)(p), (void)(n))
#define CELL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

// The blocks form a ring. Every cell begins with a pointer to its block;
// a free cell's first payload word links to the next free cell of the block.
// The blocks with a free cell are also on a list of their own, so that an
// allocation never walks the full ones.
struct CELL_POOL::Block {
    Block* prev;
    Block* next;
    unsigned char* cells;
    int freeCount;
    unsigned char* freeHead;  // cell (header address), null when none is free
    Block* freePrev;
    Block* freeNext;
};

namespace {

constexpr std::size_t kHeader = sizeof(void*);

inline unsigned char*& nextFree(unsigned char* cell)
{
    return *reinterpret_cast<unsigned char**>(cell + kHeader);
}

inline void*& header(unsigned char* cell)
{
    return *reinterpret_cast<void**>(cell);
}

}  // namespace

CELL_POOL::CELL_POOL(std::size_t payloadSize, int cellsPerBlock, int makeFirstBlock, bool keep)
    : current_(nullptr), withFree_(nullptr), cellsPerBlock_(cellsPerBlock < 2 ? 2 : cellsPerBlock)
{
    // Header plus payload, in whole pointers; the payload holds at least
    // the free-list link.
    std::size_t payload = payloadSize < kHeader ? kHeader : payloadSize;
    payload = (payload + kHeader - 1) / kHeader * kHeader;
    cellSize_ = kHeader + payload;
    if (makeFirstBlock || keep) {
        current_ = makeBlock();
    }
    if (keep)
        kept_ = current_;
}

CELL_POOL::~CELL_POOL()
{
    kept_ = nullptr;
    while (current_) {
        releaseBlock(current_);
    }
}

int CELL_POOL::blockCount() const
{
    if (!current_) {
        return 0;
    }
    int n = 1;
    for (const Block* b = current_->next; b != current_; b = b->next) {
        ++n;
    }
    return n;
}

// A new block, put into the ring just before the current block, with all
// its cells free and chained in order.
CELL_POOL::Block* CELL_POOL::makeBlock()
{
    Block* block = new Block;
    block->cells = new unsigned char[cellSize_ * static_cast<std::size_t>(cellsPerBlock_)];
    block->freeCount = cellsPerBlock_;
    block->freeHead = block->cells;
    listWithFree(block);
    for (int i = 0; i < cellsPerBlock_; ++i) {
        unsigned char* cell = block->cells + cellSize_ * static_cast<std::size_t>(i);
        header(cell) = block;
        nextFree(cell) = i + 1 < cellsPerBlock_ ? cell + cellSize_ : nullptr;
        CELL_POISON(cell + 2 * kHeader, cellSize_ - 2 * kHeader);
    }
    if (current_) {
        block->next = current_;
        block->prev = current_->prev;
        current_->prev->next = block;
        current_->prev = block;
    } else {
        block->next = block;
        block->prev = block;
    }
    return block;
}

void CELL_POOL::listWithFree(Block* block)
{
    block->freePrev = nullptr;
    block->freeNext = withFree_;
    if (withFree_)
        withFree_->freePrev = block;
    withFree_ = block;
}

void CELL_POOL::unlistWithFree(Block* block)
{
    if (block->freePrev)
        block->freePrev->freeNext = block->freeNext;
    else
        withFree_ = block->freeNext;
    if (block->freeNext)
        block->freeNext->freePrev = block->freePrev;
    block->freePrev = nullptr;
    block->freeNext = nullptr;
}

void CELL_POOL::releaseBlock(Block* block)
{
    if (block->freeCount > 0)
        unlistWithFree(block);
    if (block->next == block) {
        current_ = nullptr;
    } else {
        block->prev->next = block->next;
        block->next->prev = block->prev;
        current_ = block->next;
    }
    CELL_UNPOISON(block->cells, cellSize_ * static_cast<std::size_t>(cellsPerBlock_));
    delete[] block->cells;
    delete block;
}

void* CELL_POOL::allocate()
{
    Block* block = current_ && current_->freeCount > 0 ? current_ : withFree_;
    if (!block) {
        block = makeBlock();
    }
    current_ = block;
    unsigned char* cell = block->freeHead;
    block->freeHead = nextFree(cell);
    if (--block->freeCount == 0)
        unlistWithFree(block);
    CELL_UNPOISON(cell + kHeader, cellSize_ - kHeader);
    return cell + kHeader;
}

void CELL_POOL::free(void* payload)
{
    if (!payload) {
        return;
    }
    unsigned char* cell = static_cast<unsigned char*>(payload) - kHeader;
    Block* block = static_cast<Block*>(header(cell));
    if (++block->freeCount == cellsPerBlock_ && block != kept_) {
        releaseBlock(block);
        return;
    }
    if (block->freeCount == 1)
        listWithFree(block);
    nextFree(cell) = block->freeHead;
    block->freeHead = cell;
    CELL_POISON(cell + 2 * kHeader, cellSize_ - 2 * kHeader);
}
