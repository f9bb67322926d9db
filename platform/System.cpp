/*
 * Thin wrappers over the steady clock, thread sleep and system queries, plus random 128-bit
 * identifiers and their text form. Both clock readings come from the steady clock, so setting the
 * wall clock does not move them. guidToString writes the layout that parseGuid accepts, so a
 * change to one must be made to the other.
 */
#include "platform/System.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cerrno>
#include <random>
#include <sys/random.h>
#include <thread>

namespace platform {

uint32_t tickCount() {
    using namespace std::chrono;
    // The cast keeps the low 32 bits, so the count wraps after about 49.7 days; an unsigned
    // difference of two readings stays right across one wrap.
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

int64_t perfCounter() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t perfFrequency() { return 1000000000; }

void sleepMs(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

unsigned processorCount() {
    unsigned n = std::thread::hardware_concurrency();
    return n ? n : 1;
}

int64_t physicalMemoryBytes() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long size = ::sysconf(_SC_PAGESIZE);
    return pages > 0 && size > 0 ? int64_t(pages) * size : 0;
}

Guid newGuid() {
    // All 128 bits from the system's random source.
    unsigned char bytes[16];
    size_t got = 0;
    while (got < sizeof bytes) {
        // getrandom may return fewer bytes than asked or be interrupted; both just go round again.
        // Another error fills the rest from random_device, which also ends the loop.
        const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n > 0) {
            got += size_t(n);
        } else if (n < 0 && errno != EINTR) {
            std::random_device device;  // the kernel's pool through the library
            for (; got < sizeof bytes; ++got) bytes[got] = static_cast<unsigned char>(device());
        }
    }
    uint64_t a = 0, b = 0;
    for (int i = 0; i < 8; ++i) {
        a = a << 8 | bytes[i];
        b = b << 8 | bytes[8 + i];
    }
    Guid g;
    g.data1 = uint32_t(a >> 32);
    g.data2 = uint16_t(a >> 16);
    // The top four bits become the version: low bits ABCD turn into 4BCD. Below, the top two bits
    // of data4[0] become the variant, so FF turns into BF; 122 bits stay random.
    g.data3 = uint16_t((a & 0x0FFF) | 0x4000);
    for (int i = 0; i < 8; ++i) g.data4[i] = uint8_t(b >> (56 - 8 * i));
    g.data4[0] = uint8_t((g.data4[0] & 0x3F) | 0x80);
    return g;
}

std::string guidToString(const Guid& g) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", unsigned(g.data1),
                  unsigned(g.data2), unsigned(g.data3), g.data4[0], g.data4[1], g.data4[2], g.data4[3],
                  g.data4[4], g.data4[5], g.data4[6], g.data4[7]);
    return buf;
}

static int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Does no range check, so the caller must have checked the length of s first.
static bool readHex(std::string_view s, size_t pos, size_t digits, uint64_t& out) {
    out = 0;
    for (size_t i = 0; i < digits; ++i) {
        int v = hexValue(s[pos + i]);
        if (v < 0) return false;
        out = out * 16 + uint64_t(v);
    }
    return true;
}

std::optional<Guid> parseGuid(std::string_view s) {
    // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
    if (s.size() != 38 || s[0] != '{' || s[37] != '}' || s[9] != '-' || s[14] != '-' || s[19] != '-' ||
        s[24] != '-')
        return std::nullopt;
    Guid g;
    uint64_t v;
    if (!readHex(s, 1, 8, v)) return std::nullopt;
    g.data1 = uint32_t(v);
    if (!readHex(s, 10, 4, v)) return std::nullopt;
    g.data2 = uint16_t(v);
    if (!readHex(s, 15, 4, v)) return std::nullopt;
    g.data3 = uint16_t(v);
    // Offsets of the eight byte pairs; the step from 22 to 25 skips the dash at 24.
    static const size_t pos[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int i = 0; i < 8; ++i) {
        if (!readHex(s, pos[i], 2, v)) return std::nullopt;
        g.data4[i] = uint8_t(v);
    }
    return g;
}

}  // namespace platform
