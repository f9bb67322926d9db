// The stored record of a light ("FL01"). A record that reads is written
// again and must read back to the same bytes. Object references resolve to
// one plain object, which the light keeps as its (untraced) figure.
#include "FuzzSeeds.h"
#include "RecordFuzzing.h"

#include "mainlib/Stream.h"
#include "ui/painters/FineLight.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace rf = record_fuzzing;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetPrintFunction(nullptr);
    return 0;
}

void VtFuzzWriteSeeds(const std::string& dir)
{
    SetPrintFunction(nullptr);
    FINE_LIGHT light;
    VtFuzzWriteSeed(dir, "fl01", rf::RecordBytes(light));
    light.setName("");
    light.size = 0.5;
    light.step = 0.2;
    light.colourMask = 0xFF;
    light.placement = BASIS(SPIN(DEVORU(0, 1, 0), 0.5), DEVORU(1, 2, 3), 2.0, 1);
    VtFuzzWriteSeed(dir, "fl01-turned", rf::RecordBytes(light));
    light.figure.set(&rf::Target());
    VtFuzzWriteSeed(dir, "fl01-figure", rf::RecordBytes(light));
    light.figure.set(nullptr);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    rf::RecordStream record(size + 1);
    record.write(data, static_cast<int>(size));
    FINE_LIGHT light;
    try {
        light.read(record);
    } catch (const _ErrorState&) {
        return 0;
    }
    const std::string once = rf::RecordBytes(light);
    rf::RecordStream again(once.size() + 1);
    again.write(once.data(), static_cast<int>(once.size()));
    FINE_LIGHT copy;
    copy.read(again);
    if (rf::RecordBytes(copy) != once)
        std::abort();
    light.figure.set(nullptr);
    copy.figure.set(nullptr);
    return 0;
}
