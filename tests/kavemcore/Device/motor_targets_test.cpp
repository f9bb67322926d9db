// Motor target lists and the holder of station workers.

#include "Device/MotorTargets.h"

#include "glue_vc/PtrArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

namespace motor_targets_test {

// Builds motor target lists and reads them back by index and by motor number, then checks that a
// copy, and a holder made from a list, stay as they were when the original changes. Motor names,
// the bulk freeing of lists and the priority step of a worker thread are checked apart. The tests
// share no state.
TEST(MotorTargetList, ItemsPositionsAndCopies)
{
    MotorTargetList list;
    list.add(1, 90);
    list.add(12, 2.5);
    list.add(1, 45);
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.item(1)->motor, 12);
    EXPECT_EQ(list.item(3), nullptr);
    EXPECT_EQ(list.item(-1), nullptr);
    double position = -1;
    EXPECT_EQ(list.position(1, &position), 1);
    EXPECT_EQ(position, 90);  // the first item of the motor
    EXPECT_EQ(list.position(7, &position), 0);
    EXPECT_EQ(position, 90);

    MotorTargetList copy(list);
    list.data()[0].position = 0;
    EXPECT_EQ(copy.data()[0].position, 90);
}

TEST(MotorTargetList, NamesAndFreeingLists)
{
    // Numbers 0 and 16 lie just outside the named motors and give the fallback text, not a null
    // pointer.
    EXPECT_EQ(std::string(MotorName(0)), "n/a");
    EXPECT_EQ(std::string(MotorName(1)), "Rx");
    EXPECT_EQ(std::string(MotorName(13)), "Sharpness");
    EXPECT_EQ(std::string(MotorName(15)), "LMx");
    EXPECT_EQ(std::string(MotorName(16)), "n/a");
    PtrArray lists;
    lists.add(new MotorTargetList);
    lists.add(new MotorTargetList);
    FreeMotorTargetLists(lists);  // freed under AddressSanitizer's eye
    EXPECT_EQ(lists.getCount(), 0);
}

TEST(MotorTargetHolder, KeepsItsOwnCopy)
{
    MotorTargetList list;
    list.add(7, 1.5);
    std::unique_ptr<MotorTargetHolder> holder(MakeMotorTargetHolder(4, list));
    // Added after the holder was made, so the holder's count must still be 1.
    list.add(8, 2);
    EXPECT_EQ(holder->kind(), 4);
    EXPECT_EQ(holder->state(), 0);
    EXPECT_EQ(holder->list().count(), 1);
    EXPECT_EQ(holder->extraData(), nullptr);
    holder->setState(3);
    EXPECT_EQ(holder->state(), 3);
    std::unique_ptr<MotorTargetHolder> empty(MakeMotorTargetHolder(2));
    EXPECT_EQ(empty->list().count(), 0);
    WorkerDoNothing();
}

TEST(StationWorkerSteps, LowerPriorityMovesOnlyTheCallingThread)
{
    // On Linux the nice value belongs to a thread, so the thread's own id is asked for.
    const auto nice = [] { return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid())); };
    const int before = nice();
    int inside = 0;
    std::thread worker([&] {
        WorkerLowerPriority();
        inside = nice();
    });
    // The join makes the worker's write to inside visible here.
    worker.join();
    // One step below the process, at most the lowest.
    EXPECT_EQ(inside, std::min(before + 1, 19));
    EXPECT_EQ(nice(), before);
}

}  // namespace motor_targets_test
