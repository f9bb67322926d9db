// The stored region block of a viewer inclusion, as the region manager
// loads it when a document opens.
#include "FuzzSeeds.h"

#include "tests/rendering/RegionFakes.h"
#include "rendering/InclusionsSerializer.h"
#include "rendering/common/Message.h"
#include "rendering/inclusions/RegionManager.h"
#include "rendering/inclusions/VitrelStreamLt.h"

#include <cstdint>
#include <string>
#include <vector>

void VtFuzzWriteSeeds(const std::string& dir)
{
    // A block as the manager saves it: region items with a grey JPEG crop
    // and a contour.
    rendering::CInclusionsSerializer record;
    for (int i = 0; i < 2; ++i) {
        rendering::CInclusionExpRegionItem* r = record.AddRegionItem();
        std::vector<uint8_t> grey(16 * 8);
        for (size_t p = 0; p < grey.size(); ++p)
            grey[p] = uint8_t(p * 3);
        r->photoImage.SetPixels(grey.data(), 16, 8, 1, 16, rendering::CInclusionImage::kJpegGrey, false);
        r->shortWord = uint16_t(7 + i);
        const uint32_t crop[4] = {8, 16, 16, 8};
        std::copy(crop, crop + 4, r->regionRect);
        const std::vector<std::pair<double, double>> outline = {{10, 18}, {20, 18}, {15, 22}};
        r->Contours().AddContour()->SetFromOutline(&outline, 0, 0);
    }
    CMemFile file;
    rendering::CVitrelStreamLt stream(file, 1);
    record.Write(&stream);
    VtFuzzWriteSeed(dir, "region-block", file.bytes());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    rendering::SetMessagePresenter([](const std::string&) {});
    region_fakes::FakeInclusion inclusion(1);
    const GUID& key = rendering::CInclusionTextureRegionManager::RegionDataId();
    inclusion.named[std::string(reinterpret_cast<const char*>(&key), 16)].assign(data, data + size);
    region_fakes::FakeInclusionAutomation inclusions;
    inclusions.inclusions = {&inclusion};
    region_fakes::FakePhotoCollection photos;
    region_fakes::FakeAutomation automation;
    automation.photos = &photos;
    automation.inclusions = &inclusions;
    {
        rendering::CInclusionTextureRegionManager manager;
        manager.SetAutomation(&automation);
        manager.OnHostEvent(0);
        // What was loaded is saved again, as the next save would.
        manager.OnHostEvent(9);
        manager.OnHostEvent(1);
    }
    rendering::SetMessagePresenter({});
    return 0;
}
