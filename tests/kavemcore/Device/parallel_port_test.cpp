// The parallel port commands: a port is never created here.

#include "PrintCapture.h"

#include "Device/ParallelPort.h"
#include "mainlib/Console.h"
#include "sysdeck/Assert.h"
#include "glue_vc/Print.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> gAsserts;

AssertButton RecordAssert(const char*, const char* message, void*)
{
    gAsserts.emplace_back(message);
    return AssertButton::No;  // go on
}

class ParallelPorts : public ::testing::Test {
protected:
    void SetUp() override
    {
        gAsserts.clear();
        vt_test::CapturedPrint().clear();
        SetAssertBoxAsker(&RecordAssert, nullptr);
        SetPrintFunction(&vt_test::CapturePrint);
    }
    void TearDown() override
    {
        SetAssertBoxAsker(nullptr, nullptr);
        SetPrintFunction(nullptr);
    }
};

TEST_F(ParallelPorts, TheCommandNamesThePortItCouldNotCreate)
{
    const struct {
        const char* line;
        const char* printed;
    } cases[] = {
        {"createParallelPort", "Cannot create PP 0\n"},
        {"createParallelPort lpt2", "Cannot create PP 1\n"},
        {"createParallelPort LPT9", "Cannot create PP 0\n"},
    };
    for (const auto& c : cases) {
        vt_test::CapturedPrint().clear();
        gAsserts.clear();
        RunCommandLine(c.line, 0);
        EXPECT_EQ(vt_test::CapturedPrint(), c.printed) << c.line;
        ASSERT_EQ(gAsserts.size(), 1u) << c.line;
        EXPECT_NE(gAsserts[0].find("Device\\PARALLEL, line 71"), std::string::npos) << gAsserts[0];
    }
    // No row, no report.
    gAsserts.clear();
    EXPECT_EQ(CreateParallelPort(5), 0);
    EXPECT_TRUE(gAsserts.empty());
    EXPECT_EQ(FindParallelPortRow(1)->ioBase, 0x278);
}

TEST_F(ParallelPorts, TheSerialPortCommandIsAcceptedAndDoesNothing)
{
    for (const char* line : {"createSerialPort COM2 9600", "createSerialPort"}) {
        RunCommandLine(line, 0);
        EXPECT_EQ(vt_test::CapturedPrint(), "") << line;  // neither unknown nor refused
    }
    EXPECT_TRUE(gAsserts.empty());
}

}  // namespace
