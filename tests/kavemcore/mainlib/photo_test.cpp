// Named groups and the busy counts.

#include "mainlib/BusyCursor.h"
#include "mainlib/NamedGroup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class CountedGroup : public NAMED_GROUP {
public:
    CountedGroup(const char* name, int* deleted) : NAMED_GROUP(name), deleted_(deleted) {}
    ~CountedGroup() override { ++*deleted_; }

private:
    int* deleted_;
};

TEST(NamedGroupTest, KeepsItsOwnCopyOfTheName)
{
    char text[] = "run 1";
    NAMED_GROUP group(text);
    text[0] = 'X';
    EXPECT_EQ(group.getType(), 4864);
    EXPECT_STREQ(group.getName(), "run 1");
    group.setName("run 2");
    EXPECT_STREQ(group.getName(), "run 2");
    group.setName(nullptr);
    EXPECT_EQ(group.getName(), nullptr);
    NAMED_GROUP none(nullptr);
    EXPECT_EQ(none.getName(), nullptr);
    EXPECT_TRUE(group.flags & OBJECT_DELETE_UNLINKED);
}

TEST(NamedGroupTest, IsDeletedWithItsLastLink)
{
    int deleted = 0;
    auto* holder = new OBJECT;
    auto* other = new OBJECT;
    auto* group = new CountedGroup("cmd", &deleted);
    LinkObjects(holder, group);
    LinkObjects(other, group);
    delete holder;
    EXPECT_EQ(deleted, 0);
    delete other;
    EXPECT_EQ(deleted, 1);
}

class BusyCursorTest : public ::testing::Test {
protected:
    void TearDown() override { ResetBusyCounts(); }
};

TEST_F(BusyCursorTest, CameraBeforeMotorBeforeBusyBeforeArrow)
{
    ResetBusyCounts();
    EXPECT_EQ(GetBusyCursor(), BUSY_CURSOR_ARROW);
    ChangeBusyCount(1);
    EXPECT_EQ(GetBusyCursor(), BUSY_CURSOR_BUSY);
    ChangeBusyCount(-1);
    EXPECT_EQ(GetBusyCursor(), BUSY_CURSOR_ARROW);
    ChangeBusyCount(3);
    ChangeCameraBusyCount(1);
    EXPECT_EQ(GetBusyCursor(), BUSY_CURSOR_CAMERA);
    ChangeMotorBusyCount(1);
    EXPECT_EQ(GetBusyCursor(), BUSY_CURSOR_CAMERA);
    ChangeCameraBusyCount(-1);
    EXPECT_EQ(GetBusyCursor(), BUSY_CURSOR_MOTOR);
    ChangeMotorBusyCount(-1);
    EXPECT_EQ(GetBusyCursor(), BUSY_CURSOR_BUSY);
}

TEST_F(BusyCursorTest, ResetClearsEveryCount)
{
    ChangeBusyCount(5);
    ChangeMotorBusyCount(2);
    ChangeCameraBusyCount(1);
    ResetBusyCounts();
    EXPECT_EQ(GetBusyCursor(), BUSY_CURSOR_ARROW);
    ChangeBusyCount(1);  // counts start again from 0
    EXPECT_EQ(GetBusyCursor(), BUSY_CURSOR_BUSY);
    ChangeBusyCount(-1);
    EXPECT_EQ(GetBusyCursor(), BUSY_CURSOR_ARROW);
    RefreshBusyCursor();
    EXPECT_EQ(GetBusyCursor(), BUSY_CURSOR_ARROW);
}

}  // namespace
