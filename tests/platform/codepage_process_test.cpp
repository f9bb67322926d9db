// Code page 866 both ways, and outside programs started with an argument
// list.

#include "platform/CodePage866.h"
#include "platform/Process.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CodePage866, ConvertsBothWays)
{
    const struct {
        unsigned char byte;
        const char* utf8;
        char32_t unicode;
    } cases[] = {
        {'A', "A", U'A'},          {0x80, "\xD0\x90", 0x0410},  // capital A
        {0xAF, "\xD0\xBF", 0x043F}, {0xE0, "\xD1\x80", 0x0440},
        {0xF8, "\xC2\xB0", 0x00B0},  // degree sign
        {0xB0, "\xE2\x96\x91", 0x2591},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::string(platform::cp866ToUtf8(c.byte)), c.utf8) << int(c.byte);
        EXPECT_EQ(platform::cp866FromUnicode(c.unicode), c.byte) << int(c.byte);
    }
    EXPECT_EQ(std::string(platform::cp866ToUtf8(0)), "");
    EXPECT_EQ(platform::cp866FromUnicode(0x20AC), -1);  // the euro sign has no byte
}

TEST(Process, RunsWithArgumentsAsTheyStandAndWaits)
{
    // The argument is one word, blanks and quotes included.
    EXPECT_EQ(platform::runProcess("/bin/sh", {"sh", "-c", "test \"$1\" = 'a b;c' && exit 3", "sh", "a b;c"}), 3);
    EXPECT_EQ(platform::runProcess("/no/such/program", {"x"}), -1);
    EXPECT_FALSE(platform::startProcess("/no/such/program", {"x"}));
    EXPECT_TRUE(platform::startProcess("/bin/sh", {"sh", "-c", "exit 0"}));
}

}  // namespace
