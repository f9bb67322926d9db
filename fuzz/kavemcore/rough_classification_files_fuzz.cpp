// The judges of the rough classification panel's browsers: the parameter
// appraiser text (first byte even) and the price list (odd) of the rest of
// the input as a file.
#include "FuzzSeeds.h"

#include "ui/rough/RoughClassificationFiles.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

const char* const kAppraiser =
    "[Appraiser]\nVersion: 4\nTitle: \"Seed\"\nSerialNumber: 1\n[Ranges]\nTable 50 60\n[end]\n[end]\n"
    "[Notes]\nfree text\n[end]\n"
    "[Appraiser]\nVersion: 3\nTitle: Second\nSerialNumber: 2\n[end]\n";
const char* const kPriceList = "; list\nVersion: 2\nTitle: \"Round list\"\nSerialNumber: 7\nGroupMass: 1\n";

}  // namespace

void VtFuzzWriteSeeds(const std::string& dir)
{
    VtFuzzWriteSeed(dir, "appraiser", std::string("\0", 1) + kAppraiser);
    VtFuzzWriteSeed(dir, "price_list", std::string("\1", 1) + kPriceList);
    VtFuzzWriteSeed(dir, "nested_open", std::string("\0", 1) + "[Appraiser]\nVersion: 5\n[A]\n[B]\n[C]\n");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    const std::string path = VtFuzzScratchFile("judge", ".txt");
    if (VtFuzzWriteScratch(path, data + 1, size - 1)) {
        if (data[0] % 2 == 0) {
            IsParameterAppraiserText(path.c_str());
        } else {
            std::string title;
            IsPriceListFile(path.c_str(), &title);
        }
    }
    std::remove(path.c_str());
    return 0;
}
