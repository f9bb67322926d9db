#include "platform/System.h"

#include <gtest/gtest.h>
#include <set>

using namespace platform;

TEST(Guid, TextFormRoundTrips) {
    Guid g;
    g.data1 = 0x0123ABCD;
    g.data2 = 0x4567;
    g.data3 = 0x89EF;
    uint8_t d4[8] = {0, 1, 2, 3, 0xA4, 0xB5, 0xC6, 0xFF};
    std::copy(d4, d4 + 8, g.data4);
    EXPECT_EQ(guidToString(g), "{0123ABCD-4567-89EF-0001-0203A4B5C6FF}");
    EXPECT_EQ(parseGuid("{0123ABCD-4567-89EF-0001-0203A4B5C6FF}"), g);
    EXPECT_EQ(parseGuid("{0123abcd-4567-89ef-0001-0203a4b5c6ff}"), g);
}

TEST(Guid, MalformedTextIsRejected) {
    const char* bad[] = {
        "",
        "0123ABCD-4567-89EF-0001-0203A4B5C6FF",
        "{0123ABCD-4567-89EF-0001-0203A4B5C6FF",
        "{0123ABCD-4567-89EF-0001-0203A4B5C6FF}x",
        "{0123ABCD-4567-89EF-00010-203A4B5C6FF}",
        "{0123ABCG-4567-89EF-0001-0203A4B5C6FF}",
        "{0123ABCD+4567-89EF-0001-0203A4B5C6FF}",
        "{ 123ABCD-4567-89EF-0001-0203A4B5C6FF}",
        "{0123ABCD-4567-89EF-0001-0203A4B5C6F }",
    };
    for (const char* b : bad) EXPECT_FALSE(parseGuid(b)) << b;
}

TEST(Guid, NewIdentifiersAreDistinctAndParse) {
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        Guid g = newGuid();
        EXPECT_FALSE(g.isNull());
        std::string s = guidToString(g);
        EXPECT_EQ(parseGuid(s), g);
        seen.insert(s);
    }
    EXPECT_EQ(seen.size(), 100u);
}

TEST(Clock, CountersMoveForward) {
    uint32_t t0 = tickCount();
    int64_t p0 = perfCounter();
    sleepMs(5);
    EXPECT_GE(uint32_t(tickCount() - t0), 4u);
    EXPECT_GE(perfCounter() - p0, perfFrequency() / 1000 * 4);
    EXPECT_GE(processorCount(), 1u);
}
