// The rendering plug-in's readers: the lighting text and the inclusion
// record. The first byte picks the reader.
#include "FuzzSeeds.h"

#include "gemrender/GraphicInterface.h"
#include "gemrender/LightingPresets.h"
#include "rendering/InclusionsSerializer.h"
#include "rendering/lighting/LightingText.h"
#include "viewer/gem/VitrelStream.h"

#include <cstdint>
#include <string>

using gemrender::Archive;

void VtFuzzWriteSeeds(const std::string& dir)
{
    for (const auto& [key, text] : gemrender::GetLightingPresets()) {
        VtFuzzWriteSeed(dir, "lighting-preset-" + std::to_string(key), VtFuzzTagged(0, text.data(), text.size()));
        Archive in = Archive::Loading(text);
        if (auto scene = rendering::ReadLightingText(in)) {
            Archive out = Archive::Storing();
            rendering::WriteLightingText(*scene, out);
            VtFuzzWriteSeed(dir, "lighting-written-" + std::to_string(key),
                            VtFuzzTagged(0, out.Bytes().data(), out.Bytes().size()));
        }
    }
    rendering::CInclusionsSerializer record;
    record.AddGeometryItem();
    record.AddRegionItem();
    record.AddTextureItem();
    record.AddTextureRegionLink();
    CMemFile file;
    CVitrelStream stream(file, CVitrelStream::STATE_WRITE);
    record.Write(&stream);
    VtFuzzWriteSeed(dir, "inclusion-record", VtFuzzTagged(1, file.bytes().data(), file.bytes().size()));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0) {
        Archive in = Archive::Loading(bytes);
        if (auto scene = rendering::ReadLightingText(in)) {
            Archive out = Archive::Storing();
            rendering::WriteLightingText(*scene, out);
        }
        return 0;
    }
    gemrender::SetNotificationHook([](const std::string&) {});
    CMemFile file(bytes);
    CVitrelStream stream(file, 0);
    rendering::CInclusionsSerializer record;
    try {
        record.Read(&stream);
    } catch (const rendering::SectionTagMismatch&) {
    }
    gemrender::SetNotificationHook(nullptr);
    return 0;
}
