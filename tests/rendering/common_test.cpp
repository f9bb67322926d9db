/*
 * Checks that SkipArchiveBytes moves a file forward in blocks of at most 1024 bytes, and that a
 * CVitrelAutoImpl object destroys itself on its last Release. CountingFile logs each requested
 * size before passing the read on, which makes the blocks visible. Counted sets a flag owned by
 * the test from its destructor, so the test can see the end of an object it may no longer touch.
 */
#include "rendering/common/SkipArchiveBytes.h"
#include "rendering/common/VitrelAutoImpl.h"
#include "viewer/gem/MemFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using rendering::SkipArchiveBytes;

namespace {

// A memory file that remembers the size of every read.
class CountingFile : public CMemFile {
public:
    using CMemFile::CMemFile;
    int64_t Read(void* buffer, int64_t count) override
    {
        reads.push_back(count);
        return CMemFile::Read(buffer, count);
    }
    std::vector<int64_t> reads;
};

}  // namespace

TEST(SkipArchiveBytes, ChunksOfAtMost1024AndTheCountRules)
{
    struct Case {
        int64_t count;
        size_t available;
        int result;
        std::vector<int64_t> reads;
        int64_t position;
    };
    // A negative count fails and zero succeeds, both without a read. With 1500 bytes for a count
    // of 2500, the second read gets only 476 of 1024, so no third follows.
    const Case cases[] = {
        {-1, 10, 0, {}, 0},
        {0, 10, 1, {}, 0},
        {2500, 3000, 1, {1024, 1024, 452}, 2500},
        {1024, 1024, 1, {1024}, 1024},
        {2500, 1500, 0, {1024, 1024}, 1500},  // a short read ends it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        CountingFile file(std::string(c.available, 'x'));
        EXPECT_EQ(SkipArchiveBytes(c.count, file), c.result);
        EXPECT_EQ(file.reads, c.reads);
        EXPECT_EQ(file.GetPosition(), c.position);
    }
}

namespace {

class Counted : public rendering::CVitrelAutoImpl {
public:
    explicit Counted(bool& destroyed) : destroyed_(destroyed) {}
    ~Counted() override { destroyed_ = true; }

private:
    bool& destroyed_;
};

}  // namespace

TEST(VitrelAutoImpl, CountFromZeroAndTheLastReleaseDestroys)
{
    bool destroyed = false;
    // Made with new because the last Release deletes it; the pointer is invalid after that.
    auto* object = new Counted(destroyed);
    EXPECT_EQ(object->RefCount(), 0);
    EXPECT_EQ(object->GetVersion(), 1);
    EXPECT_EQ(object->AddRef(), 1);
    EXPECT_EQ(object->AddRef(), 2);
    EXPECT_EQ(object->Release(), 1);
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(object->Release(), 0);
    EXPECT_TRUE(destroyed);
}
