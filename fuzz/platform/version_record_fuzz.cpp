// The version record reader: the input read as an ELF image.
#include "ElfImage.h"
#include "FuzzSeeds.h"

#include "platform/VersionRecord.h"

#include <cstdint>
#include <string>

// Makes one image for each word size, with the version section between two others so that it is
// neither first nor last. The entry point passes the input straight from memory and ignores the
// version found, as only the reading matters.
void VtFuzzWriteSeeds(const std::string& dir)
{
    for (bool is64 : {true, false}) {
        const std::vector<unsigned char> image =
            vt_test::MakeElfImage({{".text", std::vector<unsigned char>(24, 0xC3)},
                                   {".vt_version", vt_test::VersionRecordBytes(1, 8, 2, 0)},
                                   {".data", {1, 2, 3, 4}}},
                                  is64);
        VtFuzzWriteSeed(dir, is64 ? "elf64" : "elf32", std::string(image.begin(), image.end()));
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::FileVersion version;
    platform::readElfVersion(data, size, &version);
    return 0;
}
