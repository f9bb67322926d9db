// The engine's event log and its text file.

#include "mainlib/EventLog.h"
#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

namespace {

// Builds a path in the temporary folder; an empty TMPDIR counts as unset and falls back to /tmp.
std::string Scratch(const char* name)
{
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name;
}

std::vector<std::string> CrlfLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t at = 0;
    // Each step jumps over the two end characters, so at finishes behind the last pair. It equals
    // the size only if no unfinished line follows.
    for (size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(text.substr(at, end - at));
    EXPECT_EQ(at, text.size()) << "every line ends in CR LF";
    return lines;
}

TEST(EventLog, AfterFreeingTheFileHoldsTheClearAndTheWriteEvents)
{
    LogEvent("before");
    FreeEventLog();
    // Freeing drops "before" but logs an event of its own, so the count is 1 and not 0.
    EXPECT_EQ(GetEventCount(), 1);
    const std::string path = Scratch("events-free.txt");
    ASSERT_EQ(WriteEventList(path.c_str(), EVENT_LIST_FILE_TYPE), 0);
    EXPECT_EQ(GetEventCount(), 2);
    const std::vector<std::string> lines = CrlfLines(platform::readFile(path).value_or(""));
    ASSERT_EQ(lines.size(), 3u);
    // The write event is logged before the list goes out, so the file already counts and contains
    // it.
    EXPECT_EQ(lines[0], "All event count 2");
    // The time may be negative and has exactly eight decimals; its value is left open, as the
    // clock is not controlled here.
    const std::regex timed(R"(\(-?\d+\.\d{8}\) (.*))");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[1], m, timed)) << lines[1];
    EXPECT_EQ(m[1], "Clear event log");
    ASSERT_TRUE(std::regex_match(lines[2], m, timed)) << lines[2];
    EXPECT_EQ(m[1], "Writing to file: " + path);
}

TEST(EventLog, RefusedWritesLogNothingAndLeaveNoFile)
{
    FreeEventLog();
    const std::string path = Scratch("events-refused.txt");
    EXPECT_EQ(WriteEventList(path.c_str(), 7), EVENT_LIST_BAD_TYPE);
    EXPECT_FALSE(platform::readFile(path).has_value());
    EXPECT_EQ(WriteEventList("/nonexistent-folder/events.txt", EVENT_LIST_FILE_TYPE), EVENT_LIST_CANNOT_WRITE);
    EXPECT_EQ(WriteEventList(nullptr, EVENT_LIST_FILE_TYPE), EVENT_LIST_CANNOT_WRITE);
    // Only the clear event remains; none of the three refusals added one.
    EXPECT_EQ(GetEventCount(), 1);
}

TEST(EventLog, NothingIsLoggedWhileOff)
{
    FreeEventLog();
    SetEventLogEnabled(false);
    EXPECT_EQ(LogEvent("hidden"), 0);
    SetEventLogEnabled(true);
    // LogEvent answers the new event count: the clear event and this one make 2, while the hidden
    // one answered 0.
    EXPECT_EQ(LogEvent("seen"), 2);
}

uint32_t gTick = 0;
uint32_t TestTick()
{
    return gTick;
}

TEST(EventLog, TimesCountInSecondsFromTheStartStamp)
{
    // The clock must be in place before the start stamp is taken, and the stamp before the first
    // event.
    SetEventLogClock(&TestTick);
    gTick = 0xFFFFFF00u;  // the difference is taken across the wrap
    StartEventLogClock();
    FreeEventLog();
    // The sum wraps to 978, but the unsigned difference from the start is still 1234 milliseconds,
    // printed as 1.23400000.
    gTick += 1234;
    LogEvent("later");
    const std::string path = Scratch("events-times.txt");
    ASSERT_EQ(WriteEventList(path.c_str(), EVENT_LIST_FILE_TYPE), 0);
    SetEventLogClock(nullptr);
    const std::vector<std::string> lines = CrlfLines(platform::readFile(path).value_or(""));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "(0.00000000) Clear event log");
    EXPECT_EQ(lines[2], "(1.23400000) later");
    EXPECT_EQ(lines[3], "(1.23400000) Writing to file: " + path);
}

}  // namespace
