// The rough-window chunk in a project container, each chunk read into a
// record of its own; the records are dropped afterwards.
#include "FuzzSeeds.h"

#include "viewer/gem/InclusionContour.h"
#include "viewer/gem/RoughWindow.h"
#include "viewer/gem/RoughWindowChunk.h"
#include "viewer/gem/VitrelStream.h"
#include "viewer/photo/DistortionMaps.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Reads each rough-window chunk into a record of its own and writes two such records as the seed.
// Serializers get the bare address of a record, so the records have to outlive ForEachChunkFinish
// in both directions.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetGemLogSink([](const std::string&) {});
    std::vector<std::unique_ptr<RoughWindowRecord>> records;
    CMemFile file(std::vector<uint8_t>(data, data + size));
    CVitrelStream in(file, 0);
    try {
        if (in.ReadHeader()) {
            AttachChunkSerializers(in, [&](int type) -> ISerializable* {
                if (type != CHUNK_ROUGH_WINDOW)
                    return nullptr;
                // Each record is allocated by itself, so its address stays the same when the
                // vector grows while earlier serializers still point to their records.
                records.push_back(std::make_unique<RoughWindowRecord>());
                return new CRoughWindowSerializer(records.back().get());
            });
            in.ReadChunks();
        }
    } catch (const CVitrelStreamException&) {
    }
    in.ForEachChunkFinish();
    return 0;
}

void VtFuzzWriteSeeds(const std::string& dir)
{
    // Both records are locals of the whole function, so they are still there when the stream
    // writes and finishes its chunks.
    RoughWindowRecord plain;
    plain.header1 = 3;
    plain.depth = 250;
    plain.sideNormal = DEVORU(0, 0, 1);
    RoughWindowRecord outlined;
    outlined.header1 = 1;
    outlined.visible = 0;
    // Gives the points (0, 0), (10, -1), (20, -2) and (30, -3).
    for (int i = 0; i < 4; ++i)
        outlined.figure->AddPoint(i * 10, -i, -1);
    const double identity[1] = {-1.0};
    outlined.transformation = MakePhotoTransformation(identity, sizeof identity);

    CMemFile file;
    CVitrelStream out(file, CVitrelStream::STATE_WRITE);
    out.AddChunk(new CRoughWindowSerializer(&plain));
    out.AddChunk(new CRoughWindowSerializer(&outlined));
    out.WriteFile();
    out.ForEachChunkFinish();
    VtFuzzWriteSeed(dir, "two_windows", file.bytes());
}
