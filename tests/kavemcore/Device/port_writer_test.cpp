// The write channel through a port device: its buffer, its attachment and
// its blocking write.

#include "FakePort.h"

#include "Device/MotorSystem.h"
#include "Device/PortWriter.h"
#include "glue_vc/Print.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using vt_test::FakePort;

// Checks how a PORT_WRITER sends bytes through a port device, with FakePort recording each call
// made to it. Attaching registers the writer, allocates its aligned buffer and enables notices; a
// write then copies the bytes in, hands the buffer over and blocks until the device confirms or
// the engine clock runs out. Printed errors are gathered in gErrors, which CaptureError appends to
// under this mutex. The fixture installs that hook before each writer test and removes it
// afterwards.
std::mutex gErrorsMutex;
std::string gErrors;

int CaptureError(const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    // Text beyond 511 characters is cut, while the returned length is that of the uncut message.
    const int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::lock_guard<std::mutex> lock(gErrorsMutex);
    gErrors += text;
    return n;
}

// An engine whose clock runs 1000 times faster: 10 s are 10 ms.
class FastClock : public ENGINE_SYSTEM {
public:
    bool motorExists(int) override { return false; }
    bool atPowerOffPosition(int) override { return false; }
    void runPowerOffTable(void (*)(void*), void*) override {}
    void exerciseMotors(int) override {}
    void setSaveModeTime() override {}
    double timeScale() override { return 1000; }
};

class PortWriters : public ::testing::Test {
protected:
    void SetUp() override
    {
        gErrors.clear();
        SetErrorPrintFunction(&CaptureError);
    }
    void TearDown() override
    {
        SetErrorPrintFunction(nullptr);
        // A test may have installed an engine that lives on its own stack, so the global pointer
        // must not outlast the test.
        SetEngineSystem(nullptr);
    }
};

TEST(TransferBuffers, LayOutAsTheDeviceAsks)
{
    // Twice the alignment is added to the larger of the minimum and payload plus header: 6144 + 4
    // + 2 * 16 = 6180, and 8000 + 32 = 8032.
    const struct {
        PORT_BUFFER_NEEDS needs;
        int payload;
        int blockSize;
    } cases[] = {
        {{0, 0, 4, 16}, 6144, 6180},
        {{8000, 0, 4, 16}, 6144, 8032},  // the minimum wins
        {{0, 0, 0, 1}, 6144, 6146},
        {{0, 0, 12, 64}, 6144, 6284},
    };
    for (const auto& c : cases) {
        TRANSFER_BUFFER buffer;
        buffer.reserved = 77;
        ASSERT_TRUE(AllocTransferBuffer(&buffer, c.payload, c.needs));
        EXPECT_EQ(buffer.reserved, 77) << "the reserved word is not touched";
        EXPECT_EQ(buffer.blockSize, c.blockSize);
        const auto block = reinterpret_cast<uintptr_t>(buffer.block);
        const auto start = reinterpret_cast<uintptr_t>(buffer.start);
        const uintptr_t a = c.needs.alignment;
        EXPECT_EQ(start % a, 0u);
        EXPECT_GE(start, block);
        EXPECT_LT(start - block, a) << "the first boundary at or after the block";
        EXPECT_EQ(buffer.data, buffer.start + c.needs.headerSize);
        // The usable end is rounded down to a boundary. Start and end each lose less than one
        // alignment, which the two added ones cover, so the payload still fits.
        const uintptr_t end = (block + c.blockSize) / a * a;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer.data) + buffer.capacity, end);
        EXPECT_GE(buffer.capacity, c.payload);
        EXPECT_EQ(buffer.used, 0);
        FreeTransferBuffer(&buffer);
        EXPECT_EQ(buffer.block, nullptr);
        FreeTransferBuffer(&buffer);  // twice is harmless
    }
    TRANSFER_BUFFER bad;
    EXPECT_FALSE(AllocTransferBuffer(&bad, 6144, {0, 0, 4, 12})) << "no power of two";
    EXPECT_EQ(bad.block, nullptr);
    EXPECT_FALSE(AllocTransferBuffer(&bad, 6144, {0, 0, 4, 0}));
    // Adding the alignment to this minimum would overflow a 32-bit int, so the size has to be
    // checked before it is used.
    EXPECT_FALSE(AllocTransferBuffer(&bad, 6144, {INT32_MAX, 0, 4, 16})) << "too big";
}

TEST_F(PortWriters, ARefusingDeviceLeavesTheWriterDetached)
{
    FakePort port("fake", false);
    PORT_WRITER writer;
    writer.attach(&port);
    EXPECT_EQ(writer.port(), nullptr);
    EXPECT_FALSE(writer.write("x", 1));
    EXPECT_EQ(port.calls(), std::vector<std::string>{"register"}) << "nothing else is asked of it";
    EXPECT_EQ(writer.buffer().block, nullptr);
    EXPECT_EQ(gErrors, "");
}

TEST_F(PortWriters, AWriteReturnsAfterTheDevicesCompletion)
{
    // The writer is on the heap so that it can be deleted while the port still exists and its last
    // calls can be compared.
    auto* writer = new PORT_WRITER;
    FakePort port;
    writer->attach(&port);
    ASSERT_EQ(writer->port(), &port);
    EXPECT_EQ(writer->pending(), 0);
    EXPECT_EQ(port.calls(), (std::vector<std::string>{"register", "enable 1"}));
    EXPECT_GE(writer->buffer().capacity, PORT_WRITER::kPayload);

    const char page = 0x0c;
    EXPECT_TRUE(writer->write(&page, 1));
    EXPECT_EQ(writer->pending(), 0);
    // The device gets the aligned start, header room included, but the count covers the payload
    // only.
    EXPECT_EQ(port.lastStart, writer->buffer().start);
    EXPECT_EQ(port.lastCount, 1);
    EXPECT_EQ(port.lastBuffer, &writer->buffer());
    EXPECT_EQ(port.lastBytes, std::string(1, page));
    port.joinThreads();
    EXPECT_NE(port.noticeThread, std::this_thread::get_id()) << "confirmed from the device's thread";

    const std::string full(PORT_WRITER::kPayload, 'a');
    EXPECT_TRUE(writer->write(full.data(), static_cast<int>(full.size())));
    EXPECT_EQ(port.lastBytes, full);

    delete writer;  // LSan: the block is freed
    EXPECT_EQ(port.calls(), (std::vector<std::string>{"register", "enable 1", "write 1", "write 6144",
                                                      "enable 0", "end", "release"}));
    EXPECT_EQ(gErrors, "");
}

TEST_F(PortWriters, AWriteLongerThanTheBufferIsRefused)
{
    FakePort port;
    PORT_WRITER writer;
    writer.attach(&port);
    // The capacity can exceed kPayload through rounding, so one byte too many is measured from the
    // capacity.
    const std::string tooLong(writer.buffer().capacity + 1, 'b');
    EXPECT_FALSE(writer.write(tooLong.data(), static_cast<int>(tooLong.size())));  // ASan: nothing past the block
    EXPECT_NE(gErrors.find("refused"), std::string::npos) << gErrors;
    EXPECT_EQ(writer.pending(), 0);
    EXPECT_EQ(port.lastCount, -1) << "the device is not asked";
    EXPECT_FALSE(writer.write("x", -1));
}

TEST_F(PortWriters, ASilentDeviceMakesTheWriteFailAfterTheTimeOut)
{
    // The clock is declared first and so destroyed last: the writer and the port go while the
    // engine is still valid.
    FastClock clock;
    SetEngineSystem(&clock);
    FakePort port("fake", true, false);
    PORT_WRITER writer;
    writer.attach(&port);
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_FALSE(writer.write("x", 1));
    // A wait of 10 real seconds would break this limit; on the fast clock it takes about 10 ms.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(5)) << "engine-clock seconds";
    EXPECT_NE(gErrors.find("did not confirm"), std::string::npos) << gErrors;
    // The time-out does not take the write back. It stays counted until a notice arrives, which
    // then returns the new count, 0.
    EXPECT_EQ(writer.pending(), 1);
    EXPECT_EQ(writer.onWriteDone(0, 0, 0, 0), 0) << "a late notice still lowers pending";
}

}  // namespace
