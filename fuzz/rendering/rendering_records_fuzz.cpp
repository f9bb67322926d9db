// The rendering plug-in's readers: the lighting text and the inclusion
// record. The first byte picks the reader.
#include "FuzzSeeds.h"

#include "gemrender/GraphicInterface.h"
#include "gemrender/LightingPresets.h"
#include "rendering/InclusionsSerializer.h"
#include "rendering/inclusions/InclusionAtlas.h"
#include "rendering/common/Message.h"
#include "gemrender/lighting/LightingText.h"
#include "viewer/gem/VitrelStream.h"

#include <cstdint>
#include <string>

using gemrender::Archive;

// Lighting seeds come in pairs, the preset's text as stored and the same scene read and written
// again, so both forms are covered. The inclusion seed is one record holding empty items beside
// filled ones. In the entry point an even first byte reads lighting text and writes back what was
// read, and an odd one reads an inclusion record and builds the atlas from it.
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
    // The first four items stay as they are made, so the record also covers items without
    // contents.
    rendering::CInclusionsSerializer record;
    record.AddGeometryItem();
    record.AddRegionItem();
    record.AddTextureItem();
    record.AddTextureRegionLink();
    // Items with contents: a mesh, images of both storages, a contour and
    // links.
    rendering::CInclusionExpGeomItem* g = record.AddGeometryItem();
    g->SetName("seed");
    TEXTURED_POLYHEDRON& m = g->mesh;
    // A single triangle: three vertices, three bones joining 0-1, 1-2 and 2-0, and one side over
    // them. The texture coordinates have one entry, for that one side.
    m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    m.bones = {{0, 1, 0, 0}, {1, 2, 0, 0}, {2, 0, 0, 0}};
    m.sides = {InclusionSide{{0, 1, 2, 0}, DEVORU(0, 0, 1), 0}};
    m.textureCoordinates = {{{0, 0}, {1, 0}, {0, 1}, {0, 0}}};
    m.flags = 1;
    rendering::CInclusionExpRegionItem* r = record.AddRegionItem();
    const std::vector<uint8_t> grey(4 * 3, 90);
    // One byte a pixel, so a row of 4 takes 4 bytes and the three rows use all 12 of the buffer.
    r->photoImage.SetPixels(grey.data(), 4, 3, 1, 4, rendering::CInclusionImage::kRawGrey, false);
    const std::vector<std::pair<double, double>> outline = {{0, 0}, {2, 1}};
    r->Contours().AddContour()->SetFromOutline(&outline, 0, 0);
    rendering::CInclusionExpTextureItem* t = record.AddTextureItem();
    const std::vector<uint8_t> rgb(8 * 8 * 3, 140);
    // Three bytes a pixel make rows of 8 x 3 = 24 bytes, 192 in all.
    t->image2.SetPixels(rgb.data(), 8, 8, 2, 24, rendering::CInclusionImage::kJpegColour, false);
    record.AddTextureRegionLink()->links = {{0, 1}};
    CMemFile file;
    CVitrelStream stream(file, CVitrelStream::STATE_WRITE);
    // Every item must be filled by now, as the file's bytes are taken right after this call.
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
        // Text that yields no scene is not written back; there is nothing to store.
        if (auto scene = rendering::ReadLightingText(in)) {
            Archive out = Archive::Storing();
            rendering::WriteLightingText(*scene, out);
        }
        return 0;
    }
    rendering::SetMessagePresenter([](const std::string&) {});
    CMemFile file(bytes);
    CVitrelStream stream(file, 0);
    rendering::CInclusionsSerializer record;
    // Reading and atlas building share one block, so a record that breaks off with a tag mismatch
    // never reaches the atlas. The catch lets control go on to the line that takes the silent
    // presenter out again.
    try {
        record.Read(&stream);
        // What was read goes on into the atlas, as an upload would take it.
        rendering::BuildInclusionAtlas(record);
    } catch (const rendering::SectionTagMismatch&) {
    }
    rendering::SetMessagePresenter({});
    return 0;
}
