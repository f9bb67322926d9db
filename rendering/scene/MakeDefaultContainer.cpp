// Build step: writes the plug-in's default rendering container from its
// text sources and the renderer's own record writers.
//   MakeDefaultContainer <out> <lighting text> <HDR settings XML>
#include "gemrender/Archive.h"
#include "gemrender/Crystal.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace gemrender;

namespace {

void putU32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(char((v >> (8 * i)) & 0xFF));
}

void putDouble(std::string& out, double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 0; i < 8; ++i)
        out.push_back(char((bits >> (8 * i)) & 0xFF));
}

bool readFile(const char* path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

// The observer: size, angle in degrees and viewing distance.
std::string observerRecord()
{
    std::string r = "Obsrver0";
    putDouble(r, 150.0);
    putDouble(r, 7.121102);
    putDouble(r, 600.0);
    return r;
}

// Simulation settings, version 2: ray depths, illuminant, aperture, facing,
// spectral sampling and the constant-index flag.
std::string optionsRecord()
{
    std::string r = "Simulat2";
    for (int pair = 0; pair < 3; ++pair) {
        putU32(r, 2);
        putU32(r, 8);
    }
    putU32(r, 0);  // illuminant
    putU32(r, 1);  // aperture present
    for (double v : {25.0, -2.5, 2.0, 4.5})
        putDouble(r, v);
    putU32(r, 0);  // facing only
    putDouble(r, 0.0);
    putDouble(r, 0.0);
    putU32(r, 1);  // three-band sampling
    putU32(r, 0);  // constant index
    return r;
}

// An inclusion record without items.
std::string emptyInclusionRecord()
{
    std::string r;
    for (uint32_t v : {2u, 0u, 0u, 0u})
        putU32(r, v);
    r.append("IOE", 4);
    return r;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <out> <lighting text> <HDR settings XML>\n", argv[0]);
        return 2;
    }
    std::string lighting, xml;
    if (!readFile(argv[2], lighting) || !readFile(argv[3], xml)) {
        std::fprintf(stderr, "cannot read the container's sources\n");
        return 1;
    }
    CIsotropicCrystal diamond;
    Archive crystal = Archive::Storing();
    if (WriteCrystalRecord(crystal, &diamond) <= 0) {
        std::fprintf(stderr, "the crystal record could not be written\n");
        return 1;
    }
    const std::vector<std::pair<uint32_t, std::string>> records = {
        {0x2703, lighting},        {0x2706, observerRecord()},     {0x2709, crystal.Bytes()},
        {0x2704, optionsRecord()}, {0x2713, xml},                  {0x2715, emptyInclusionRecord()},
    };
    std::string out = "TITLE 02";
    putU32(out, uint32_t(records.size()));
    putU32(out, 0);
    uint32_t offset = uint32_t(out.size() + 16 * records.size());
    uint32_t id = 1;
    for (const auto& [type, bytes] : records) {
        putU32(out, offset);
        putU32(out, id++);
        putU32(out, type);
        putU32(out, uint32_t(bytes.size()));
        offset += uint32_t(bytes.size());
    }
    for (const auto& record : records)
        out += record.second;
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file.write(out.data(), std::streamsize(out.size()));
    return file ? 0 : 1;
}
