/*
 * Drives CaptureCallStack over hand-made frame chains, so that each reason for ending a walk can
 * be met on purpose. Frames builds the chains, CodeAddress supplies return addresses that pass as
 * code, and the fixture prepares the calling thread first.
 */
#include "glue_vc/CallStack.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <thread>

namespace {

// An address inside the program's code.
uintptr_t CodeAddress(int offset)
{
    // Nothing jumps to the result; distinct offsets only show which frame an entry came from.
    return reinterpret_cast<uintptr_t>(&CodeAddress) + static_cast<uintptr_t>(offset);
}

// Frames laid out by hand, {link to the next frame, return address}, rising
// with their index. Made as a local, so they lie on the thread's stack.
struct Frames {
    void link(int frame, int next, uintptr_t returnAddress)
    {
        // A negative next stores a null link, which ends the chain.
        words[2 * frame] = next < 0 ? 0 : reinterpret_cast<uintptr_t>(&words[2 * next]);
        words[2 * frame + 1] = returnAddress;
    }
    const void* operator[](int i) const { return &words[2 * i]; }

    // Two words a frame make room for six frames, 0 to 5.
    uintptr_t words[12] = {};
};

class CallStackTest : public ::testing::Test {
protected:
    // Preparation counts for the calling thread only, and GoogleTest runs SetUp on the thread of
    // the test body.
    void SetUp() override { PrepareCallStackCapture(); }
};

TEST_F(CallStackTest, FollowsTheFrameChainWhileReturnsLieInTheCode)
{
    Frames frames;
    frames.link(0, 1, CodeAddress(1));
    frames.link(1, 2, CodeAddress(2));
    frames.link(2, 3, CodeAddress(3));
    frames.link(3, 4, 0x10);  // outside the code: the walk ends
    frames.link(4, 5, CodeAddress(5));
    // The first value and the returns of frames 0 to 2 make 4; the return 0x10 is not stored.
    EXPECT_EQ(CaptureCallStack(frames[0], 0x1234), 4);
    EXPECT_EQ(CallStackCount, 4);
    EXPECT_EQ(CallStackBuffer[0], 0x1234u);
    EXPECT_EQ(CallStackBuffer[1], CodeAddress(1));
    EXPECT_EQ(CallStackBuffer[3], CodeAddress(3));

    // Without a first value the frames come first.
    EXPECT_EQ(CaptureCallStack(frames[1], 0), 2);
    EXPECT_EQ(CallStackBuffer[0], CodeAddress(2));

    uintptr_t entries[2] = {};
    EXPECT_EQ(CaptureCallStack(frames[0], entries, 2), 2);
    EXPECT_EQ(entries[1], CodeAddress(2));
    EXPECT_EQ(CaptureCallStack(frames[0], entries, 0), 0);
}

TEST_F(CallStackTest, StopsAtFramesThatDoNotRise)
{
    Frames frames;
    frames.link(0, 1, CodeAddress(1));
    frames.link(1, 0, CodeAddress(2));  // back to frame 0
    // Frame 1's return is stored before its link is refused, hence 2.
    EXPECT_EQ(CaptureCallStack(frames[0], 0), 2);
    frames.link(1, 1, CodeAddress(2));  // to itself
    EXPECT_EQ(CaptureCallStack(frames[0], 0), 2);
}

TEST_F(CallStackTest, StopsAtFramesOutsideTheStack)
{
    // The return address is valid, so only the frame's place on the heap can stop the walk.
    auto heap = std::make_unique<uintptr_t[]>(4);
    heap[0] = 0;
    heap[1] = CodeAddress(1);
    EXPECT_EQ(CaptureCallStack(heap.get(), 7), 1);
    EXPECT_EQ(CaptureCallStack(nullptr, 7), 1);
    Frames frames;
    frames.link(0, 1, CodeAddress(1));
    // A misaligned frame.
    EXPECT_EQ(CaptureCallStack(reinterpret_cast<const char*>(frames[0]) + 1, 0), 0);
}

TEST_F(CallStackTest, AThreadNotPreparedKeepsOnlyTheFirstValue)
{
    int count = -1;
    // The new thread's chain is sound, so the missing preparation alone limits the capture to the
    // value 9.
    std::thread([&count] {
        Frames frames;
        frames.link(0, 1, CodeAddress(1));
        frames.link(1, -1, CodeAddress(2));
        count = CaptureCallStack(frames[0], 9);
    }).join();
    EXPECT_EQ(count, 1);
}

TEST_F(CallStackTest, TheArraysNeverOverflow)
{
    Frames frames;
    for (int i = 0; i < 5; ++i) {
        frames.link(i, i + 1, CodeAddress(i + 1));
    }
    // The last frame has a null link, yet its return address still counts, which makes six
    // entries.
    frames.link(5, -1, CodeAddress(6));
    uintptr_t entries[3] = {};
    EXPECT_EQ(CaptureCallStack(frames[0], entries, 3), 3);
    EXPECT_EQ(CaptureCallStack(frames[0], 0), 6);
}

}  // namespace
