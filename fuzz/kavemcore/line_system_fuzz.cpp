// The line system's file text: a read that succeeds gives a text that
// reads back to the same text.
#include "FuzzSeeds.h"

#include "Device/LineSystem.h"

#include <cstdint>
#include <cstdlib>
#include <string>

// One seed is the text of a system filled value by value, the other a short hand-written file with
// a [Line] and a [Laser] section. An input that cannot be parsed is passed over.
void VtFuzzWriteSeeds(const std::string& dir)
{
    LINE_SYSTEM system;
    const int flag = 1;
    system.setValue(LINE_USE_RXHXHZ, LINE_VALUE_INTEGER, &flag);
    for (int id = LINE_MAIN_LENGTH; id <= LINE_HZ_MAX_SPEED; ++id) {
        // Steps of an eighth are exact in a double: an id 8 above 0x30000 would get 0.125 * 8 - 1
        // = 0.
        const double v = 0.125 * (id - 0x30000) - 1;
        system.setValue(id, LINE_VALUE_REAL, &v);
    }
    VtFuzzWriteSeed(dir, "values", system.text());
    VtFuzzWriteSeed(dir, "laser", "[Line]\r\nMainLength= 650\r\n[Laser]\r\nWorkingFrame= 90 0 0 1 2 3\r\n");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    LINE_SYSTEM system;
    std::string why;
    if (!system.parse(std::string(reinterpret_cast<const char*>(data), size), &why))
        return 0;
    const std::string text = system.text();
    LINE_SYSTEM again;
    // The comparison starts from the first written text, so an input may be laid out differently
    // from what text() writes.
    if (!again.parse(text, nullptr) || again.text() != text)
        std::abort();
    return 0;
}
