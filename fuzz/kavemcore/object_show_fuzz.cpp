// The shown-object record over any bytes, read as a project reader reads
// it; a record that reads is sized and written again.
#include "FuzzSeeds.h"

#include "objects/ShownObjects.h"
#include "document/MemoryStream.h"
#include "mainlib/EngineError.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Record(OBJECT_SHOW& show)
{
    MEMORY_STREAM stream(64);
    show.getSize(stream);
    show.write(stream);
    return std::vector<uint8_t>(stream.data(), stream.data() + stream.size());
}

}  // namespace

void VtFuzzWriteSeeds(const std::string& dir)
{
    OBJECT_SHOW plain("segments");
    plain.addSegment(DEVORU(0, 0, 0), DEVORU(1, 2, 3), 5);
    plain.addSegment(DEVORU(-1, 0, 0), DEVORU(0, 0, 1), 0x1FF);
    VtFuzzWriteSeed(dir, "segments-only", Record(plain));
    OBJECT_SHOW box(nullptr);
    auto* faces = new FACE_SET;
    faces->makeBox(1, 2, 3);
    faces->linkNeighbours();
    box.setFaces(faces);
    VtFuzzWriteSeed(dir, "box-faces", Record(box));
    auto* tetra = new FACE_SET;
    tetra->makeTetrahedron(2);
    tetra->linkNeighbours();
    plain.setFaces(tetra);
    VtFuzzWriteSeed(dir, "segments-and-faces", Record(plain));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    MEMORY_STREAM stream(size);
    stream.write(data, static_cast<int>(size));
    OBJECT_SHOW show("old");
    show.addSegment(DEVORU(0, 0, 0), DEVORU(1, 1, 1), 1);
    try {
        show.read(stream);
    } catch (const _ErrorState&) {
        return 0;
    }
    MEMORY_STREAM out(64);
    show.getSize(out);
    show.write(out);
    return 0;
}
