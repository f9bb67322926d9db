// The device description file as a host reads it: every "Engine" and
// "Photo" section handed to callbacks that read and write their data.
#include "FuzzSeeds.h"
#include "DeviceDataSeeds.h"

#include "Device/DriversFile.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

// Writes the input to a temporary file and scans it twice, with this callback for both section
// kinds. The callback reads a text, a number and an array from the section's data and sets one
// value, so reading and writing are both run. It returns whether the number came out nonzero,
// which lets the input itself vary the callback's answer.
bool Visit(HWData_Interface* data, void*)
{
    char name[32];
    int number = 0;
    double values[4];
    int count = 0;
    data->get("Name=", "%s", static_cast<int>(sizeof name), name);
    data->get("Offset=", "%i %x", &number, &number);
    // The last argument is the room in values; it must not exceed the array's four elements.
    data->get("Values=", "%af", values, &count, 4);
    data->set("Seen=", "s", "1");
    return number != 0;
}

}  // namespace

void VtFuzzWriteSeeds(const std::string& dir)
{
    const std::string photo =
        VtDeviceDataSeedBlock({{"Name=", "cam1"}, {"Offset=", "5 1f"}, {"Values=", "1 2.5 -3"}}, " ");
    const std::string engine = VtDeviceDataSeedBlock({{"Name=", "\"motor one\""}, {"Debug=", "1"}}, " ");
    VtFuzzWriteSeed(dir, "sections",
                    "; stations\nDevice= Photo Left\n" + photo + "EndDevice\nDevice= Engine\n" + engine +
                        "EndDevice\n");
    VtFuzzWriteSeed(dir, "engine_blocks",
                    "Device= Engine Sim\nTable: Main\n" + engine + "Table: Rx\n" +
                        VtDeviceDataSeedBlock({{"Converter=", "0 0.01 0"}, {"WorkArea=", "-10 10"}}, "") +
                        "State: \"Init Hx\"\n Move Hx 1 Rx -2\n Set 6 257\n Wait 0.5\n Init Hx Rx\nEnd\n"
                        "Zone: Safe 1\n Rx -10 10\n 9 -5 5\nEnd\nPath: Round\n Rx 0\nEnd\nEndDevice\n");
    VtFuzzWriteSeed(dir, "broken", "Device= Photo A\nEndDevice\nDevice= Photo B\n BeginData\n  Name= b \\\n x\n");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    // A local array and not a literal, because mkstemp writes the chosen name over the X
    // characters; each call needs them fresh.
    char path[] = "/tmp/drivers_fuzz_XXXXXX";
    const int fd = ::mkstemp(path);
    if (fd < 0)
        return 0;
    // An empty input counts as written without a call to write. After a short write the scans are
    // skipped, but the file is still closed and removed.
    const bool written = size == 0 || ::write(fd, data, size) == static_cast<ssize_t>(size);
    ::close(fd);
    if (written) {
        ScanDriversFile(path, nullptr, nullptr, &Visit, nullptr, &Visit, nullptr);
        // The second scan names one station, in lower case where the seed has "Photo Left"; the
        // first passes null for both names.
        ScanDriversFile(path, "photo", "left", &Visit, nullptr, &Visit, nullptr);
    }
    ::unlink(path);
    return 0;
}
