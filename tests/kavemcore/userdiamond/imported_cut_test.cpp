// The reference-counted base and the shared prototype holder of imported
// cuts.

#include "Diamond/ImportedCut.h"
#include "Diamond/UserDiamond/UserDiamond.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// A user diamond that counts its generations and tells when it is deleted.
class COUNTED_DIAMOND : public USERDIAMOND {
public:
    // The flag belongs to the test and outlives the object, so it can still be read once the
    // destructor has set it.
    explicit COUNTED_DIAMOND(bool* deleted) : deleted_(deleted) {}
    ~COUNTED_DIAMOND() override { *deleted_ = true; }
    // Counts the call and then lets the base class do the real work, so the holder goes through
    // its normal course.
    int initVertex() override
    {
        ++generations;
        return USERDIAMOND::initVertex();
    }
    // Atomic because in the concurrent test any of the threads may be the one that generates.
    std::atomic<int> generations{0};

private:
    bool* deleted_;
};

class COUNTED_OBJECT : public REF_COUNTED {
public:
    explicit COUNTED_OBJECT(bool* deleted) : deleted_(deleted) {}
    ~COUNTED_OBJECT() override { *deleted_ = true; }

private:
    bool* deleted_;
};

}  // namespace

TEST(RefCounted, StartsAtOneAndTheLastReleaseDestroys)
{
    bool deleted = false;
    auto* object = new COUNTED_OBJECT(&deleted);
    EXPECT_EQ(object->refCount(), 1);
    EXPECT_EQ(object->retain(), 2);
    EXPECT_EQ(object->release(), 1);
    EXPECT_FALSE(deleted);
    // release() returns the count that is left. At 0 the object is already gone, so only the flag
    // may be looked at.
    EXPECT_EQ(object->release(), 0);
    EXPECT_TRUE(deleted);
}

TEST(CutPrototype, HoldersStartAtZeroAndOwnTheirPrototype)
{
    bool deleted = false;
    auto* holder = new CUT_PROTOTYPE(new COUNTED_DIAMOND(&deleted));
    // Unlike the plain counted object above, a holder starts with no reference. Its creator must
    // retain it before any release.
    EXPECT_EQ(holder->refCount(), 0);
    EXPECT_FALSE(holder->geometryReady());
    EXPECT_EQ(holder->retain(), 1);
    EXPECT_EQ(holder->retain(), 2);
    EXPECT_EQ(holder->release(), 1);
    EXPECT_FALSE(deleted);
    EXPECT_EQ(holder->release(), 0);
    EXPECT_TRUE(deleted);
}

TEST(CutPrototype, GeometryIsComputedOnceUnlessForced)
{
    bool deleted = false;
    // The holder owns the model. This pointer is kept only to read the counter and is valid until
    // the last release.
    auto* model = new COUNTED_DIAMOND(&deleted);
    auto* holder = new CUT_PROTOTYPE(model);
    holder->retain();
    holder->computeGeometry(false);
    holder->computeGeometry(false);
    EXPECT_TRUE(holder->geometryReady());
    EXPECT_EQ(model->generations, 1);
    holder->computeGeometry(true);
    EXPECT_EQ(model->generations, 2);
    holder->release();
    EXPECT_TRUE(deleted);
}

TEST(CutPrototype, ConcurrentUsersComputeOnceAndSeeItDone)
{
    bool deleted = false;
    auto* model = new COUNTED_DIAMOND(&deleted);
    auto* holder = new CUT_PROTOTYPE(model);
    // The test's own reference keeps the count above zero. Without it, the first thread to release
    // would destroy the holder under the others.
    holder->retain();
    std::atomic<int> sawReadyBeforeDone{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                holder->retain();
                holder->computeGeometry(false);
                // Whichever thread did the computing, the geometry must be ready for each caller
                // by the time computeGeometry returns.
                if (!holder->geometryReady()) {
                    ++sawReadyBeforeDone;
                }
                holder->release();
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_EQ(model->generations, 1);
    EXPECT_EQ(sawReadyBeforeDone, 0);
    // The 8 * 50 = 400 pairs of retain and release cancel out, which leaves the reference taken
    // before the threads started.
    EXPECT_EQ(holder->refCount(), 1);
    EXPECT_FALSE(deleted);
    holder->release();
    EXPECT_TRUE(deleted);
}
