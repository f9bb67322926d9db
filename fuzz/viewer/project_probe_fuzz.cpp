// The engine-project probe: directory scan and named-value lookup over
// arbitrary bytes.
#include "FuzzSeeds.h"

#include "viewer/gem/ProjectFileProbe.h"

#include <cstring>

namespace {

// Scans a project directory and looks up six named doubles, each working on the input bytes by
// itself. The seeds are images put together word by word, lowest byte first whatever the host's
// own order.
void PutWord(std::vector<uint8_t>& out, uint32_t w)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(w >> (8 * i)));
}

// A "TITLE 02" image with one other record and a named-value record
// holding the export basis.
std::vector<uint8_t> ProbeImage(uint32_t firstOffset)
{
    // The record body is built first because its directory entry needs the size.
    std::vector<uint8_t> values;
    PutWord(values, 0);
    PutWord(values, 1);
    const char name[] = "Export basis";
    // The length counts the closing zero: 12 characters and the zero make 13.
    PutWord(values, sizeof name);
    values.insert(values.end(), name, name + sizeof name);
    PutWord(values, 48);
    for (int k = 0; k < 6; ++k) {
        const double v = k + 0.5;
        uint8_t bytes[8];
        std::memcpy(bytes, &v, 8);
        values.insert(values.end(), bytes, bytes + 8);
    }
    std::vector<uint8_t> out(8);
    std::memcpy(out.data(), "TITLE 02", 8);
    PutWord(out, 2);
    PutWord(out, 0);
    const std::vector<uint8_t> other(12, 7);
    PutWord(out, firstOffset);
    PutWord(out, 1);
    PutWord(out, 0x1001);
    PutWord(out, uint32_t(other.size()));
    PutWord(out, firstOffset + uint32_t(other.size()));
    PutWord(out, 2);
    PutWord(out, NAMED_VALUES_RECORD_TYPE);
    PutWord(out, uint32_t(values.size()));
    out.insert(out.end(), other.begin(), other.end());
    out.insert(out.end(), values.begin(), values.end());
    return out;
}

}  // namespace

void VtFuzzWriteSeeds(const std::string& dir)
{
    // The 16 header bytes and two 16-byte entries put the first body at 48, and the second at 48 +
    // 12 = 60. With 64, both stored offsets lie 16 above the real positions.
    VtFuzzWriteSeed(dir, "probe", ProbeImage(48));
    VtFuzzWriteSeed(dir, "probe_rebased", ProbeImage(64));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<ProbeEntry> list;
    ScanProjectDirectory(&list, data, size);
    ProjectFileProbe probe(std::vector<uint8_t>(data, data + size));
    double basis[6] = {};
    probe.GetDoubles("Export basis", 6, basis);
    return 0;
}
