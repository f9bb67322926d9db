#pragma once
// Clocks, sleeping, processor count, memory size and 16-byte identifiers.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Milliseconds since an arbitrary start, wrapping at 2^32 like a tick count.
uint32_t tickCount();
// A high-resolution counter and its ticks per second.
int64_t perfCounter();
int64_t perfFrequency();
void sleepMs(uint32_t ms);
unsigned processorCount();
// Bytes of physical memory; 0 when the system does not say.
int64_t physicalMemoryBytes();

struct Guid {
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    uint8_t data4[8] = {};

    friend bool operator==(const Guid&, const Guid&) = default;
    bool isNull() const { return *this == Guid{}; }
};

// A new random (version 4) identifier.
Guid newGuid();
// "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}"
std::string guidToString(const Guid& g);
// Parses exactly that form (hex digits of either case); anything else,
// including missing braces or extra characters, is rejected.
std::optional<Guid> parseGuid(std::string_view text);

}  // namespace platform
