// The parallel port commands, the "ParallelPort" class and the printer
// port client.

#include "FakePort.h"
#include "PrintCapture.h"

#include "Device/DeviceRegistry.h"
#include "Device/ParallelPort.h"
#include "Device/PortWriter.h"
#include "mainlib/Console.h"
#include "sysdeck/Assert.h"
#include "glue_vc/Print.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs the port commands and the printer start against fake ports, with assertion messages and
// prints caught in global buffers that the fixture empties before each test. A command picks a
// port number, the number picks a registered instance such as pp0, and a missing instance shows up
// as an assertion. The printer client is kept between calls, so tests that start it also close it.
// Fake ports are locals and are removed from the registry before they go out of scope.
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
        // Takes the place of the assertion box, which would otherwise wait for an answer.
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
    // No name gives port 0, names match in either case, and LPT9, which has no row, falls back to
    // port 0.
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
        // The buffer is not cleared between the lines, so it must stay empty over both.
        EXPECT_EQ(vt_test::CapturedPrint(), "") << line;  // neither unknown nor refused
    }
    EXPECT_TRUE(gAsserts.empty());
}

// The printer texts in code page 866.
const std::string kTrying = "\x8f\xae\xaf\xeb\xe2\xaa\xa0 \xaf\xe0\xae\xa8\xad\xa8\xe6\xa8\xa0\xab\xa8\xa7\xa8\xe0\xae\xa2\xa0\xe2\xec "
                            "\xaf\xe0\xa8\xad\xe2\xa5\xe0\n";
const std::string kDone = "\xaf\xe0\xae\xe8\xab\xa0 \xe3\xe1\xaf\xa5\xe8\xad\xae\n";
const std::string kFailed = "\xe3\xe1\xaf\xa5\xe5\xae\xac \xad\xa5 \xe3\xa2\xa5\xad\xe7\xa0\xab\xa0\xe1\xec\n";

TEST_F(ParallelPorts, ARegisteredInstanceMakesThePort)
{
    // LPT2 is port number 1 and so needs the instance pp1; port 0 still fails below.
    vt_test::FakePort port("pp1");
    port.add();
    RunCommandLine("createParallelPort LPT2", 0);
    EXPECT_EQ(vt_test::CapturedPrint(), "");
    EXPECT_TRUE(gAsserts.empty());
    EXPECT_EQ(CreateParallelPort(1), 1);
    EXPECT_EQ(CreateParallelPort(0), 0) << "pp0 is not there";
    port.remove();
}

TEST_F(ParallelPorts, TheClassLivesWithTheLibrary)
{
    DEVICE_CLASS* portClass = FindDeviceClass("ParallelPort");
    ASSERT_NE(portClass, nullptr);
    EXPECT_EQ(portClass->create(), 0) << "no pp0";
    EXPECT_EQ(gAsserts.size(), 1u);
    // While the class is away, the printer port cannot be found either. The class is shared by the
    // process, so it is registered again for the tests that follow.
    UnregisterParallelPortClass();
    EXPECT_EQ(FindDeviceClass("ParallelPort"), nullptr);
    EXPECT_EQ(FindPrinterPortDevice(), 0);
    RegisterParallelPortClass();
    EXPECT_NE(FindDeviceClass("ParallelPort"), nullptr);
}

TEST_F(ParallelPorts, ThePrinterStartOpensPp0)
{
    vt_test::FakePort port("pp0");
    port.add();
    EXPECT_EQ(StartDropPrinter(), 1);
    EXPECT_EQ(vt_test::CapturedPrint(), kTrying + kDone);
    PORT_WRITER* client = PrinterPortClient();
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->port(), &port);
    EXPECT_EQ(PrinterPortDevice(), &port);
    EXPECT_EQ(client->pending(), 0);
    EXPECT_EQ(port.calls(), (std::vector<std::string>{"register", "enable 1"}));
    EXPECT_EQ(client->onWriteDone(0, 0, 0, 0), -1) << "a completion lowers the count";
    client->onWriteDone(0, 0, 0, 0);
    // The count simply goes down with each completion and is not held at zero.
    EXPECT_EQ(client->pending(), -2);

    vt_test::CapturedPrint().clear();
    // The return value counts the starts; the client of the first one is kept.
    EXPECT_EQ(StartDropPrinter(), 2);
    EXPECT_EQ(vt_test::CapturedPrint(), "") << "a second start does nothing";
    EXPECT_EQ(PrinterPortClient(), client);

    ClosePrinterPort();
    EXPECT_EQ(PrinterPortClient(), nullptr);
    // Closing disables the port before ending and releasing it, and the client is gone afterwards.
    EXPECT_EQ(port.calls(), (std::vector<std::string>{"register", "enable 1", "enable 0", "end", "release"}));
    port.remove();
}

TEST_F(ParallelPorts, ThePrinterStartFailsWithoutAPort)
{
    // Either no pp0 is registered, or it is there but made with accept false.
    const struct {
        bool register_;
        bool accept;
    } cases[] = {{false, true}, {true, false}};
    for (const auto& c : cases) {
        vt_test::CapturedPrint().clear();
        vt_test::FakePort port("pp0", c.accept);
        if (c.register_)
            port.add();
        // A failed start returns 1 as well, so failure shows only in the text and the missing
        // client.
        EXPECT_EQ(StartDropPrinter(), 1);
        EXPECT_EQ(vt_test::CapturedPrint(), kTrying + kFailed) << c.register_;
        EXPECT_EQ(PrinterPortClient(), nullptr);
        vt_test::CapturedPrint().clear();
        StartDropPrinter();
        // A failed start is not tried again or reported twice until the port is closed.
        EXPECT_EQ(vt_test::CapturedPrint(), "");
        // Resets the count of starts, so the next case begins at 1 again.
        ClosePrinterPort();
        port.remove();
    }
    // Only the unregistered port raises an assertion; the one that refuses is reported by the
    // printed text alone.
    EXPECT_EQ(gAsserts.size(), 1u) << "the missing pp0 is reported";
}

}  // namespace
